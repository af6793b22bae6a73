// The line format of default-object files: words, keywords, escapes.

#include "zel_DefaultObjectFormat.h"

#include "vc_String.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include <string>
#include <vector>

namespace defobj_format_test {

using K = zel_DefaultObjectLineKind;

TEST(DefObjFormat, WordsSplitAtSeparatorsThatAreNotEscaped)
{
    struct Case {
        const wchar_t* line;
        std::vector<std::wstring> words;
    };
    const Case cases[] = {
        {L"ATTRIBUTE;DN;100", {L"ATTRIBUTE", L"DN", L"100"}},
        {L"ATTRIBUTE;DN;100;", {L"ATTRIBUTE", L"DN", L"100", L""}},
        {L"A;;B", {L"A", L"", L"B"}},
        {L"", {L""}},
        {L"ATTRIBUTE;NOTE;a\\;b;", {L"ATTRIBUTE", L"NOTE", L"a;b", L""}},
        // An even run before ";" is doubled backslashes, and the ";" separates.
        {L"ATTRIBUTE;P;C:\\DIR\\\\;mm", {L"ATTRIBUTE", L"P", L"C:\\DIR\\", L"mm"}},
        // Paths keep their backslashes, also a leading pair.
        {L"GRAPHIC;\\\\SERVER\\A.DWG;3D", {L"GRAPHIC", L"\\\\SERVER\\A.DWG", L"3D"}},
        {L"GRAPHIC;\\PIPES\\N.DWG;3D", {L"GRAPHIC", L"\\PIPES\\N.DWG", L"3D"}},
    };
    for (const Case& c : cases) {
        const zel_DefaultObjectLine line(c.line);
        ASSERT_EQ(line.wordCount(), int(c.words.size())) << c.line;
        for (size_t i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(line.word(int(i)), c.words[i]) << c.line << " word " << i;
        EXPECT_EQ(line.word(int(c.words.size())), L"") << "a word beyond the end is empty";
    }
}

TEST(DefObjFormat, ValuesTurnBackslashNIntoLineBreaks)
{
    const zel_DefaultObjectLine line(L"ATTRIBUTE;NOTE;line 1\\nline 2;x\\ny");
    EXPECT_EQ(line.value(2), L"line 1\nline 2");
    EXPECT_EQ(line.word(2), L"line 1\\nline 2") << "only values know line breaks";
    EXPECT_EQ(line.valueToEnd(2), L"line 1\nline 2;x\ny");
    EXPECT_EQ(zel_DefaultObjectLine(L"ATTRIBUTE;P;C:\\\\new").value(2), L"C:\\new");
}

TEST(DefObjFormat, EncodedTextsReadBackUnchanged)
{
    const std::wstring texts[] = {
        L"plain",
        L"a;b;c",
        L"two\nlines",
        L"C:\\new\\dir",
        L"ends with \\",
        L"\\\\SERVER\\X",
        L"\\;",
        L"back\\\\\\nslash",
        L"semi;\\;\\\\;",
        L"",
        L"\\n literal",
        L"\n",
        L";",
        L"x\\",
        L"\\",
    };
    for (const std::wstring& text : texts) {
        const std::wstring written = zel_DefaultObjectFormat::encodeWord(text, true);
        const zel_DefaultObjectLine line(L"ATTRIBUTE;NAME;" + written + L";mm");
        ASSERT_EQ(line.wordCount(), 4) << written;
        EXPECT_EQ(line.value(2), text) << written;
        EXPECT_EQ(line.word(3), L"mm") << written;
        EXPECT_EQ(written.find(L'\n'), std::wstring::npos);
    }
    // Names and paths (no line breaks) round-trip too.
    for (const std::wstring& text :
         {std::wstring(L"\\PIPES\\NAME.DWG"), std::wstring(L"a;b\\"), std::wstring(L"\\n")}) {
        const zel_DefaultObjectLine line(L"GRAPHIC;" + zel_DefaultObjectFormat::encodeWord(text, false) + L";3D");
        EXPECT_EQ(line.word(1), text);
        EXPECT_EQ(line.word(2), L"3D");
    }
}

TEST(DefObjFormat, KeywordsFollowTheirMatchingRules)
{
    struct Case {
        const wchar_t* line;
        K block;
        K content;
    };
    const Case cases[] = {
        {L"OBJECT;ZEL-PIPE", K::Object, K::Other},
        {L"object.x;ZEL-PIPE;;;Insertcmd;1.0.2", K::Object, K::Other},
        {L"OBJECT.A;ZEL-PIPE", K::Object, K::Other},
        {L"Structure;ZEL-PIPE", K::Structure, K::Other},
        {L"ENDCOMPOSITE;", K::EndComposite, K::Other},
        {L"endstructure", K::EndStructure, K::Other},
        {L"ATTRIBUTE;P1;5;", K::Other, K::Attribute},
        {L"Attribute;P1;5;", K::Other, K::Other},
        {L"GRAPHICPROP;a,b,0", K::Other, K::GraphicProp},
        {L"graphic;x", K::Other, K::Other},
        {L"ENDARTICLE;", K::Other, K::Other},
        {L"TIMESTAMP;2024-01-01 00:00:00", K::Other, K::TimeStamp},
    };
    for (const Case& c : cases) {
        const zel_DefaultObjectLine line(c.line);
        EXPECT_EQ(line.blockKind(), c.block) << c.line;
        EXPECT_EQ(line.contentKind(), c.content) << c.line;
    }
}

TEST(DefObjFormat, CommentsAreEmptyOrMarkedLinesButNotBlankOnes)
{
    EXPECT_TRUE(zel_DefaultObjectLine(L"").isComment());
    EXPECT_TRUE(zel_DefaultObjectLine(L"  ; note").isComment());
    EXPECT_TRUE(zel_DefaultObjectLine(L"# note").isComment());
    EXPECT_FALSE(zel_DefaultObjectLine(L"   ").isComment());
    EXPECT_FALSE(zel_DefaultObjectLine(L"ATTRIBUTE;#;1").isComment());
}

TEST(DefObjFormat, VariantLinesKeepEverythingAfterTheKeyword)
{
    EXPECT_EQ(zel_DefaultObjectLine(L"GRAPHICVARIANT;a;b\\;c;").afterKeyword(), L"a;b\\;c;");
    EXPECT_EQ(zel_DefaultObjectLine(L"GRAPHICVARIANT").afterKeyword(), L"");
}

// The lines of a file as the readers see them, each with its number.
std::vector<std::wstring> linesOf(const std::string& bytes, std::vector<int>* numbers = nullptr,
                                  std::vector<bool>* tooLong = nullptr)
{
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("defobj_lines_" + std::to_string(::getpid()) + ".def");
    std::ofstream(file, std::ios::binary) << bytes;
    zel_DefaultObjectFileReader reader;
    std::vector<std::wstring> lines;
    EXPECT_TRUE(reader.open(vc_String(file.wstring())));
    zel_DefaultObjectLine line;
    while (reader.next(line)) {
        lines.push_back(line.text());
        if (numbers)
            numbers->push_back(reader.lineNumber());
        if (tooLong)
            tooLong->push_back(reader.lastLineTooLong());
    }
    std::filesystem::remove(file);
    return lines;
}

TEST(DefObjFileLines, TheLastLineCountsWithOrWithoutLineEnd)
{
    EXPECT_EQ(linesOf("A\r\nB"), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(linesOf("A\r\nB\r\n"), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(linesOf("A\r\n\r\nB\r\n"), (std::vector<std::wstring>{L"A", L"", L"B"}));
    EXPECT_EQ(linesOf(""), std::vector<std::wstring>{});
    // UTF-16 with its mark, the same lines.
    EXPECT_EQ(linesOf(std::string("\xFF\xFE"
                                  "A\0\r\0\n\0\xE4\0",
                                  10)),
              (std::vector<std::wstring>{L"A", L"\u00E4"}));
}

TEST(DefObjFileLines, ALineLongerThanALineMayBeIsOneBlankLineAndReadingGoesOn)
{
    const std::string longLine = "ATTRIBUTE;X;" + std::string(25000, 'x');
    // Exactly as long as a line may be: the base reader hands it out in two pieces.
    const std::string joined = "ATTRIBUTE;Y;" + std::string(10000 - 12, 'y');
    std::vector<int> numbers;
    std::vector<bool> tooLong;
    const std::vector<std::wstring> lines =
        linesOf("A\r\n" + longLine + "\r\nB\r\n" + joined + "\r\n", &numbers, &tooLong);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], L" ");
    EXPECT_EQ(tooLong, (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(lines[2], L"B");
    EXPECT_EQ(lines[3].size(), 10000u) << "a line within the limit is joined from its pieces";
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4}));
}

// Files the writer marks use the escapes; every other file is of the old
// format and reads as the old reader read it. A library value ending in a
// backslash before its ";" keeps it and the next word stays the next word.
TEST(DefObjFileLines, EscapesHoldOnlyInFilesThatTheWriterMarked)
{
    struct Word {
        int line;  // index among the lines read
        int word;
        bool asValue;
        std::wstring text;
    };
    struct Case {
        const char* title;
        std::string bytes;
        std::vector<int> numbers;
        std::vector<Word> words;
    };
    const Case cases[] = {
        {"an old file",
         "OBJECT;ZEL-PLNT;;\r\nATTRIBUTE;FOLDER;C:\\PLANT\\;0;\r\nATTRIBUTE;NOTE;a\\nb\\;c;\r\n",
         {1, 2, 3},
         {{1, 2, true, L"C:\\PLANT\\"},
          {1, 3, false, L"0"},
          {2, 2, true, L"a\nb\\"},
          {2, 3, false, L"c"},
          {2, 2, false, L"a\\nb\\"}}},
        {"a file of the writer",
         "#ESCAPES=1\r\nOBJECT;ZEL-PLNT;;\r\nATTRIBUTE;FOLDER;C:\\PLANT\\\\;0;\r\nATTRIBUTE;NOTE;a\\nb\\;c;\r\n",
         {2, 3, 4},
         {{1, 2, true, L"C:\\PLANT\\"}, {1, 3, false, L"0"}, {2, 2, true, L"a\nb;c"}, {2, 3, false, L""}}},
        {"the mark further down is a comment",
         "OBJECT;ZEL-PLNT;;\r\n#ESCAPES=1\r\nATTRIBUTE;N;a\\;b\r\n",
         {1, 2, 3},
         {{2, 2, true, L"a\\"}, {2, 3, true, L"b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("defobj_marked_" + std::to_string(::getpid()) + ".def");
        std::ofstream(file, std::ios::binary) << c.bytes;
        zel_DefaultObjectFileReader reader;
        ASSERT_TRUE(reader.open(vc_String(file.wstring())));
        std::vector<zel_DefaultObjectLine> lines;
        std::vector<int> numbers;
        zel_DefaultObjectLine line;
        while (reader.next(line)) {
            lines.push_back(line);
            numbers.push_back(reader.lineNumber());
        }
        std::filesystem::remove(file);
        EXPECT_EQ(numbers, c.numbers);
        for (const Word& w : c.words) {
            ASSERT_LT(size_t(w.line), lines.size());
            const zel_DefaultObjectLine& l = lines[size_t(w.line)];
            EXPECT_EQ(w.asValue ? l.value(w.word) : l.word(w.word), w.text) << "line " << w.line << " word " << w.word;
        }
    }
}

}  // namespace defobj_format_test
