// The RTF document engine: fields, tables, content repetition, joins,
// patterns, custom properties and how files are written.

#include "rtfDocumentEngine.h"

#include "fifo_watchdog.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace rtf_document_engine_test {

namespace fs = std::filesystem;

class RtfEngine : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string templ = (fs::temp_directory_path() / "rtf-engine-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
    }
    void TearDown() override
    {
        std::error_code error;
        fs::remove_all(dir, error);
    }
    std::wstring write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
        return path(name);
    }
    std::wstring path(const std::string& name) const
    {
        const std::string full = dir + "/" + name;
        return std::wstring(full.begin(), full.end());
    }
    std::string dir;
    rtfDocumentEngine engine;
};

const char* const kHeader = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
                            "{\\*\\userprops {\\propname reportProp_1}\\proptype30{\\staticval hasTableOnly}}\n";

TEST_F(RtfEngine, FieldsPropertiesAndWordFormats)
{
    const std::wstring doc = write("t.rtf", std::string(kHeader) + "{\\header $HEAD$\\par}\\pard Name: $P_name$\\par "
                                                                   "Esc \\{ $DESCRIPTION$ \\par}");
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    EXPECT_EQ(engine.getActivDocName(), doc);
    EXPECT_EQ(engine.getAllKeywords(false), L"HEAD$P_name$DESCRIPTION$");
    EXPECT_EQ(engine.getAllKeywords(true), L"P_name$DESCRIPTION$") << "content leaves out headers";
    EXPECT_EQ(engine.getCustomDocPropty(L"reportProp_1"), L"hasTableOnly");
    EXPECT_EQ(engine.getCustomDocPropty(L"other"), L"");

    for (const char* name : {"a.doc", "a.DOCX", "a.docm"}) {
        write(name, std::string(kHeader) + "}");
        EXPECT_EQ(engine.openRtfFile(path(name), false, true), -1) << name;
    }
    EXPECT_EQ(engine.openRtfFile(path("missing.rtf"), false, true), -1);
    EXPECT_EQ(engine.getActivDocName(), doc) << "a failed open leaves the active document";
}

TEST_F(RtfEngine, ReplacedTextIsEscapedAndReadsBack)
{
    const std::wstring doc = write("t.rtf", std::string(kHeader) + "\\pard A=$A$;B=$B$;A=$A$\\par}");
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    EXPECT_EQ(engine.replace(L"$A$", L"x\\y{z}\u00e4", false, false), 1);
    EXPECT_EQ(engine.replace(L"$B$", L"line1\nline2", false, false), 1);
    ASSERT_EQ(engine.saveRtfFile(), 0);
    EXPECT_EQ(rtfText::plainText(rtfText::readFile(doc)), L"A=x\\y{z}\u00e4;B=line1\nline2;A=$A$\n")
        << "only the first occurrence, the text as text";
}

TEST_F(RtfEngine, PropertyTableRowsAreRepeatedAndFilledByRepetition)
{
    const std::wstring doc = write(
        "t.rtf", std::string(kHeader) + "\\pard Head\\par\n"
                                        "\\trowd\\cellx1000\\cellx2000\\intbl Pipe\\cell Len\\cell\\row\n"
                                        "\\trowd\\cellx1000\\cellx2000\\intbl $P_name$\\cell $LENGTH$\\cell\\row\n"
                                        "\\pard End\\par}");
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    ASSERT_EQ(engine.initPropertyTable(2), 0);
    // Filled out of order and with texts of different lengths: each
    // repetition keeps its own bounds.
    EXPECT_EQ(engine.replaceTableText(3, 2, L"$P_name$", L"PIPE-3"), 0);
    EXPECT_EQ(engine.replaceTableText(3, 0, L"$P_name$", L"A much longer name"), 0);
    EXPECT_EQ(engine.replaceTableText(3, 1, L"$P_name$", L"P2"), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(engine.replaceTableText(3, i, L"$LENGTH$", std::to_wstring(i * 10)), 0);
    EXPECT_EQ(engine.replaceTableText(3, 1, L"$LENGTH$", L"again"), -1) << "each marker once per repetition";
    EXPECT_EQ(engine.replaceTableText(3, 3, L"$P_name$", L"x"), -1) << "no fourth repetition";
    engine.releasePropertyTable();
    ASSERT_EQ(engine.saveAsRtfFile(path("out.rtf")), 0);
    const auto rows = rtfText::tableRows(rtfText::readFile(path("out.rtf")));
    const std::vector<std::vector<std::wstring>> expected = {
        {L"Pipe", L"Len"}, {L"A much longer name", L"0"}, {L"P2", L"10"}, {L"PIPE-3", L"20"}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(engine.getActivDocName(), path("out.rtf"));
}

TEST_F(RtfEngine, ContentRepetitionJoinsAndPatterns)
{
    const std::wstring row = write("row.rtf", std::string(kHeader) + "\\pard [$N$]\\par}");
    const std::wstring main = write("main.rtf", std::string(kHeader) + "\\pard Start $L<row.rtf>$ $X<y>$ end\\par}");
    ASSERT_EQ(engine.openRtfFile(row, false, true), 0);
    ASSERT_EQ(engine.initDocContent(1), 0);
    engine.replace(L"$N$", L"1", false, false);
    engine.replace(L"$N$", L"2", false, false);
    EXPECT_EQ(rtfText::plainText(engine.sourceOf(row)), L"[1]\n[2]\n");

    ASSERT_EQ(engine.openRtfFile(main, false, true), 0);
    EXPECT_EQ(engine.replaceWithContents(L"$L<row.rtf>$", row), 1);
    EXPECT_EQ(engine.replaceWithContents(L"$L<row.rtf>$", row), 0) << "no marker left";
    // The pattern removes the fields with a reference in angle brackets and
    // keeps the text between two fields.
    engine.replace(L"$*[<]*[>]$", L"", true, true);
    EXPECT_EQ(rtfText::plainText(engine.sourceOf(main)), L"Start [1]\n[2]\n  end\n");

    engine.switchToParent(row);
    EXPECT_EQ(engine.getActivDocName(), row);
    EXPECT_EQ(engine.closeRtfFile2(row, false), 0);
    EXPECT_EQ(engine.getActivDocName(), main);

    // Appending a file, and the doubled line break at the end removed once.
    const std::wstring tail = write("tail.rtf", std::string(kHeader) + "\\pard Tail\\par \\par }");
    engine.appendContentFile(tail);
    EXPECT_EQ(engine.delDoubleLineBreakAtEnd(), 1);
    EXPECT_EQ(engine.delDoubleLineBreakAtEnd(), 0);
    EXPECT_EQ(rtfText::plainText(engine.sourceOf(main)), L"Start [1]\n[2]\n  end\nTail\n");
}

// The pattern replace as it was first written, the reference the table and
// the random cases are checked against: a backtracking search from every
// start, one edit per match, the search going on after what was put in.
namespace reference {

bool matchAt(const std::wstring& text, std::size_t at, const std::wstring& pattern, std::size_t p, std::size_t& end)
{
    if (p == pattern.size()) {
        end = at;
        return true;
    }
    if (pattern[p] == L'*') {
        for (std::size_t i = at; i <= text.size(); ++i) {
            if (matchAt(text, i, pattern, p + 1, end))
                return true;
            if (i < text.size() && text[i] == L'$')
                return false;
        }
        return false;
    }
    wchar_t literal = pattern[p];
    std::size_t next = p + 1;
    if (literal == L'[' && p + 2 < pattern.size() && pattern[p + 2] == L']') {
        literal = pattern[p + 1];
        next = p + 3;
    }
    return at < text.size() && text[at] == literal && matchAt(text, at + 1, pattern, next, end);
}

// The body (no braces in it) with the pattern replaced; count gets the
// number of matches.
std::wstring replaced(std::wstring body, const std::wstring& pattern, const std::wstring& by, bool all, int& count)
{
    count = 0;
    for (std::size_t from = 0; from < body.size();) {
        std::size_t at = std::wstring::npos;
        std::size_t end = 0;
        for (std::size_t i = from; i < body.size(); ++i)
            if (matchAt(body, i, pattern, 0, end)) {
                at = i;
                break;
            }
        if (at == std::wstring::npos)
            break;
        body.replace(at, end - at, by);
        ++count;
        if (!all)
            break;
        from = at + by.size();
    }
    return body;
}

}  // namespace reference

const char* const kPlainHeader = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";

// The pattern replace on a body of plain characters: the body afterwards
// and the number of matches.
std::pair<std::wstring, int> patternReplaced(rtfDocumentEngine& engine, const std::wstring& name,
                                             const std::wstring& body, const std::wstring& pattern,
                                             const std::wstring& by, bool all)
{
    const std::string header = kPlainHeader;
    std::string bytes = header;
    for (wchar_t c : body)
        bytes += char(c);
    std::ofstream(std::string(name.begin(), name.end()), std::ios::binary) << bytes << "}";
    if (engine.openRtfFile(name, false, true) != 0)
        return {L"<not opened>", -1};
    const int count = engine.replace(pattern, by, all, true);
    const std::wstring source = engine.sourceOf(name);
    return {source.substr(header.size(), source.size() - header.size() - 1), count};
}

// The fields with a reference in angle brackets are the list run's leftover
// markers: "$*[<]*[>]$" takes them, field by field, and nothing between two
// fields. Other patterns follow the same rules.
TEST_F(RtfEngine, PatternReplaceFindsWhatTheBacktrackingSearchFound)
{
    const struct {
        const wchar_t* body;
        const wchar_t* pattern;
        const wchar_t* by;
        bool all;
        const wchar_t* expected;
        int count;
    } cases[] = {
        {L"A $L<row.rtf>$ B $X<y>$ end", L"$*[<]*[>]$", L"", true, L"A  B  end", 2},
        {L"$x$ $L<r>$", L"$*[<]*[>]$", L"", true, L"$x$ ", 1},
        {L"$a<b$c>$", L"$*[<]*[>]$", L"", true, L"$a<b$c>$", 0},
        {L"$<>$$<>$", L"$*[<]*[>]$", L"", true, L"", 2},
        {L"$<x>y>$", L"$*[<]*[>]$", L"", true, L"", 1},
        {L"$<$>$", L"$*[<]*[>]$", L"", true, L"$<$>$", 0},
        {L"$<<<<<<<<$>>>$", L"$*[<]*[>]$", L"", true, L"$<<<<<<<<$>>>$", 0},
        {L"$P<a>$$Q<b>$", L"$*[<]*[>]$", L"#", false, L"#$Q<b>$", 1},
        {L"a-b a$b ab", L"a*b", L"X", true, L"X a$b X", 2},
        {L"a-b a$b ab", L"a*b", L"LONGER", true, L"LONGER a$b LONGER", 2},
        {L"abxcx", L"*x", L"Y", false, L"Ycx", 1},
        {L"abxcx", L"*x", L"Y", true, L"YY", 2},
        {L"x**y", L"[*][*]", L"-", true, L"x-y", 1},
        {L"[a] [b]", L"[[]*[]]", L"()", true, L"() ()", 2},
        {L"aaa", L"aa", L"b", true, L"ba", 1},
        {L"$$", L"$", L"!", true, L"!!", 2},
        {L"ab$cd", L"b*c", L"?", true, L"ab$cd", 0},
        {L"ab$cd", L"b[$]*d", L"?", true, L"a?", 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("body ") + std::string(c.body, c.body + std::wcslen(c.body)) + " pattern " +
                     std::string(c.pattern, c.pattern + std::wcslen(c.pattern)));
        int count = 0;
        EXPECT_EQ(reference::replaced(c.body, c.pattern, c.by, c.all, count), c.expected) << "the table itself";
        EXPECT_EQ(count, c.count);
        const auto [body, replaced] =
            patternReplaced(engine, path("p" + std::to_string(n++) + ".rtf"), c.body, c.pattern, c.by, c.all);
        EXPECT_EQ(body, c.expected);
        EXPECT_EQ(replaced, c.count);
    }
}

// Random bodies and patterns of the characters that matter: the one-pass
// search finds what the backtracking search found, match for match.
TEST_F(RtfEngine, PatternReplaceAgreesWithTheBacktrackingSearchOnRandomCases)
{
    std::mt19937 random(20240611);
    const wchar_t letters[] = L"$<>ab*";
    const std::vector<std::wstring> tokens = {L"*", L"$", L"[<]", L"[>]", L"<", L"a", L"b", L"[$]", L"[*]", L"ab"};
    for (int round = 0; round < 400; ++round) {
        std::wstring body;
        for (int i = int(random() % 24); i > 0; --i)
            body += letters[random() % 6];
        std::wstring pattern;
        bool literal = false;
        for (int i = 1 + int(random() % 5); i > 0; --i) {
            const std::wstring& token = tokens[random() % tokens.size()];
            literal = literal || token != L"*";
            pattern += token;
        }
        if (!literal)
            pattern += L"a";  // a pattern of stars alone matches the empty text everywhere
        const wchar_t* const replacements[] = {L"", L"#", L"###"};
        const std::wstring by = replacements[random() % 3];
        const bool all = random() % 4 != 0;
        SCOPED_TRACE(std::string(body.begin(), body.end()) + " / " + std::string(pattern.begin(), pattern.end()));
        int count = 0;
        const std::wstring expected = reference::replaced(body, pattern, by, all, count);
        const auto [found, replaced] = patternReplaced(engine, path("r.rtf"), body, pattern, by, all);
        ASSERT_EQ(found, expected);
        ASSERT_EQ(replaced, count);
    }
}

// A pattern that matches the empty text is taken once at each place and the
// search goes on, instead of finding the same empty match for ever; a long
// pattern or text needs no deep recursion.
TEST_F(RtfEngine, PatternReplaceEndsOnEmptyMatchesAndLongPatterns)
{
    EXPECT_EQ(patternReplaced(engine, path("e.rtf"), L"ab", L"*", L"-", true),
              (std::pair<std::wstring, int>{L"-a-b", 2}));
    const std::wstring longBody(200000, L'a');
    EXPECT_EQ(patternReplaced(engine, path("l.rtf"), longBody, longBody, L"x", true),
              (std::pair<std::wstring, int>{L"x", 1}));
    const std::wstring unmatched = L"$" + longBody + L"<" + longBody + L"$";
    EXPECT_EQ(patternReplaced(engine, path("m.rtf"), unmatched, L"$*[<]*[>]$", L"", true),
              (std::pair<std::wstring, int>{unmatched, 0}));
}

TEST_F(RtfEngine, InsertFileTakesTheBodyOfAnRtfFileOrTheTextOfAnyOther)
{
    const std::wstring main = write("main.rtf", std::string(kHeader) + "\\pard <$F$|$G$>\\par}");
    const std::wstring part = write("part.rtf", std::string(kHeader) + "\\pard\\b Bold\\b0\\par}");
    const std::wstring text = write("note.txt", "a{b}\r\nc");
    ASSERT_EQ(engine.openRtfFile(main, false, true), 0);
    EXPECT_EQ(engine.insertFile(-1, L"$F$", part, 1000, nullptr), 0);
    EXPECT_EQ(engine.insertFile(-1, L"$G$", text, 1000, nullptr), 0);
    EXPECT_NE(engine.sourceOf(main).find(L"\\b Bold"), std::wstring::npos) << "RTF is inserted as RTF";
    EXPECT_EQ(rtfText::plainText(engine.sourceOf(main)), L"<Bold\n|a{b}\nc>\n");
    EXPECT_EQ(engine.insertFile(-1, L"$F$", part, 1000, nullptr), -1) << "no marker left";
}

// Hidden text is searched until the search is told otherwise: then every
// search passes by the places that begin in hidden text ("\\v" up to "\\v0",
// "\\plain" or the end of its group), and finds them again once told.
TEST_F(RtfEngine, HiddenTextIsPassedByWhenItIsNotSearched)
{
    const std::wstring main =
        write("main.rtf", std::string(kHeader) + "\\pard {\\v $A$} $A$ {\\v\\b $B$} \\v $C$\\v0  $D$ {\\v0 $E$} "
                                                 "\\v $P$\\plain $Q$ \\\\v $R$ {\\v $X<y>$} $Z<y>$\\par}");
    const std::wstring part = write("part.rtf", std::string(kHeader) + "\\pard Part\\par}");
    const std::wstring note = write("note.txt", "note");
    ASSERT_EQ(engine.openRtfFile(main, false, true), 0);
    engine.searchInHiddenText(false);
    const struct {
        const wchar_t* marker;
        int replaced;
    } cases[] = {
        {L"$A$", 1}, {L"$B$", 0}, {L"$C$", 0}, {L"$D$", 1}, {L"$E$", 1}, {L"$P$", 0}, {L"$Q$", 1}, {L"$R$", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine.replace(c.marker, L"#", false, false), c.replaced) << vc_String(c.marker).asChar();
    EXPECT_NE(engine.sourceOf(main).find(L"{\\v $A$}"), std::wstring::npos) << "the hidden one stays";
    EXPECT_EQ(engine.replace(L"$*[<]*[>]$", L"", true, true), 1) << "only the shown field with a reference";
    EXPECT_EQ(engine.insertFile(-1, L"$B$", note, 1000, nullptr), -1);
    EXPECT_EQ(engine.replaceWithContents(L"$C$", part), 0);

    engine.searchInHiddenText(true);
    EXPECT_EQ(engine.replace(L"$A$", L"#", false, false), 1);
    EXPECT_EQ(engine.insertFile(-1, L"$B$", note, 1000, nullptr), 0);
    EXPECT_EQ(engine.replaceWithContents(L"$C$", part), 1);
    EXPECT_EQ(engine.replace(L"$*[<]*[>]$", L"", true, true), 1);
    EXPECT_EQ(engine.replace(L"$P$", L"#", true, false), 1);
}

// A replacement is text, whatever it says: what once read as a directive to
// insert a file is written as it stands, by every replacing operation.
TEST_F(RtfEngine, AReplacementThatNamesAFileIsText)
{
    const std::string secret = "{\\rtf1 \\pard SECRET\\par}";
    const std::wstring file = write("secret.rtf", secret);
    const std::wstring doc = write("t.rtf", std::string(kHeader) + "\\pard $A$\\par\n"
                                                                   "\\trowd\\cellx1000\\intbl $B$\\cell\\row\n}");
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    const std::wstring value = L"<INSERTFILE>" + file;
    EXPECT_EQ(engine.replace(L"$A$", value, false, false), 1);
    ASSERT_EQ(engine.initPropertyTable(0), 0);
    EXPECT_EQ(engine.replaceTableText(1, 0, L"$B$", value), 0);
    engine.releasePropertyTable();
    const std::wstring plain = rtfText::plainText(engine.sourceOf(doc));
    EXPECT_EQ(plain, value + L"\n" + value + L"\t\n");
    EXPECT_EQ(plain.find(L"SECRET"), std::wstring::npos);
}

// Only a regular file of at most the limit is inserted; anything else is
// refused with its reason and leaves the document as it was. A FIFO is not
// waited for, /dev/zero not read.
TEST_F(RtfEngine, InsertFileTakesOnlyARegularFileWithinTheLimit)
{
    const std::string fifo = dir + "/pipe.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(fifo, dir + "/link.txt");
    fs::create_symlink("/dev/zero", dir + "/zero.txt");
    write("ten.txt", "0123456789");
    const std::wstring doc = write("t.rtf", std::string(kHeader) + "\\pard [$F$]\\par}");
    const struct {
        std::wstring file;
        std::uint64_t limit;
        const wchar_t* why;
    } refused[] = {
        {path("pipe.txt"), 1000, L"is a pipe"},
        {path("link.txt"), 1000, L"is a pipe"},
        {L"/dev/zero", 1000, L"is a device"},
        {path("zero.txt"), 1000, L"is a device"},
        {L"/dev/null", 1000, L"is a device"},
        {path(""), 1000, L"is a folder"},
        {path("ten.txt"), 9, L"is larger than 9 bytes"},
        {path("missing.txt"), 1000, L"cannot be opened"},
    };
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    const std::wstring before = engine.sourceOf(doc);
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.file.begin(), c.file.end()));
        std::wstring why;
        int result = 0;
        EXPECT_TRUE(rtftest::returnsWithoutWaiting(
            fifo, [&] { result = engine.insertFile(-1, L"$F$", c.file, c.limit, &why); }));
        EXPECT_EQ(result, -1);
        EXPECT_NE(why.find(c.why), std::wstring::npos) << std::string(why.begin(), why.end());
        EXPECT_EQ(engine.sourceOf(doc), before);
    }
    EXPECT_EQ(engine.insertFile(-1, L"$F$", path("ten.txt"), 10, nullptr), 0) << "a file of the limit itself";
    EXPECT_EQ(rtfText::plainText(engine.sourceOf(doc)), L"[0123456789]\n");
}

// The repetitions keep their bounds through every kind of edit: files put
// in, texts replaced before them.
TEST_F(RtfEngine, InsertFileFillsTheRepetitionOfThePropertyTable)
{
    const std::wstring doc =
        write("t.rtf", std::string(kHeader) + "\\trowd\\cellx1000\\cellx2000\\intbl $F$\\cell $G$\\cell\\row\n}");
    write("one.txt", "one");
    write("two.txt", "two");
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    ASSERT_EQ(engine.initPropertyTable(2), 0);
    EXPECT_EQ(engine.insertFile(1, L"$F$", path("two.txt"), 100, nullptr), 0);
    EXPECT_EQ(engine.replace(L"$G$", L"a much longer text", false, false), 1) << "the first one, in the first row";
    EXPECT_EQ(engine.replace(L"$G$", L"", true, false), 2) << "and the others";
    EXPECT_EQ(engine.insertFile(0, L"$F$", path("one.txt"), 100, nullptr), 0);
    EXPECT_EQ(engine.replaceTableText(3, 2, L"$F$", L"three"), 0);
    EXPECT_EQ(engine.insertFile(3, L"$F$", path("one.txt"), 100, nullptr), -1) << "no fourth repetition";
    engine.releasePropertyTable();
    const std::vector<std::vector<std::wstring>> rows = {
        {L"one", L"a much longer text"}, {L"two", L""}, {L"three", L""}};
    EXPECT_EQ(rtfText::tableRows(engine.sourceOf(doc)), rows);
}

// The readers of documents take regular files only: a FIFO is refused at
// once instead of keeping the run waiting for a writer, a device is not read.
TEST_F(RtfEngine, DocumentsAreReadOnlyFromRegularFiles)
{
    const std::string fifo = dir + "/pipe.rtf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::symlink(fifo.c_str(), (dir + "/pipe.png").c_str()), 0);
    const std::wstring pipe = path("pipe.rtf");
    const std::wstring doc = write("t.rtf", std::string(kHeader) + "\\pard $L$ {\\pict\\pngblip 00}\\par}");
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    const std::wstring before = engine.sourceOf(doc);
    const struct {
        const char* what;
        std::function<bool()> refused;
    } readers[] = {
        {"openRtfFile", [&] { return engine.openRtfFile(pipe, false, true) == -1; }},
        {"readFile", [&] { return rtfText::readFile(pipe).empty(); }},
        {"appendContentFile", [&] { return engine.appendContentFile(pipe) == -1; }},
        {"replaceWithContents", [&] { return engine.replaceWithContents(L"$L$", pipe) == 1; }},
        {"replaceLogo", [&] { return engine.replaceLogo(path("pipe.png")) == -1; }},
    };
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.what);
        bool refused = false;
        EXPECT_TRUE(rtftest::returnsWithoutWaiting(fifo, [&] { refused = reader.refused(); }));
        EXPECT_TRUE(refused);
    }
    EXPECT_EQ(engine.getActivDocName(), doc);
    EXPECT_EQ(rtfText::plainText(engine.sourceOf(doc)), L" \n") << "the marker goes, nothing comes in";
    EXPECT_NE(engine.sourceOf(doc).find(L"\\pngblip 00}"), std::wstring::npos) << "the logo stays";
}

// The list run names row templates lower-cased, as the system compares file
// names without case: the document is the one whose name matches but for case.
TEST_F(RtfEngine, DocumentsAreFoundWhateverTheCaseOfTheirName)
{
    fs::create_directories(dir + "/Templates/Rows");
    write("Templates/Rows/PipeRow.rtf", std::string(kHeader) + "\\pard $P_NAME$\\par}");
    const std::wstring lower = path("templates/rows/piperow.rtf");
    ASSERT_EQ(engine.openRtfFile(lower, true, false), 0);
    EXPECT_EQ(engine.getAllKeywords(true), L"P_NAME$");
    EXPECT_FALSE(rtfText::readFile(path("TEMPLATES/ROWS/PIPEROW.RTF")).empty());
    EXPECT_EQ(engine.openRtfFile(path("templates/rows/nosuch.rtf"), true, false), -1);
}

TEST_F(RtfEngine, SavingNeverFollowsALinkAndKeepsTheOldFileOnFailure)
{
    const std::wstring doc = write("t.rtf", std::string(kHeader) + "\\pard x\\par}");
    const std::string victim = dir + "/victim.txt";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, dir + "/link.rtf");
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    EXPECT_EQ(engine.saveAsRtfFile(path("link.rtf")), -1);
    std::ifstream in(victim);
    std::string kept;
    in >> kept;
    EXPECT_EQ(kept, "keep");
    EXPECT_EQ(engine.saveAsRtfFile(path("nofolder/x.rtf")), -1);
    EXPECT_EQ(engine.getActivDocName(), doc) << "a failed save keeps the name";
    EXPECT_EQ(engine.saveAsRtfFile(path("out.docx")), -1) << "Word formats are not written";
}

TEST_F(RtfEngine, PdfExportFailsCleanlyWithoutAConverter)
{
    const std::wstring doc = write("t.rtf", std::string(kHeader) + "\\pard x\\par}");
    ASSERT_EQ(engine.openRtfFile(doc, false, true), 0);
    // The office program the settings name is not there.
    write("voskare.ini", "[GLOBAL]\nPRJ_PATH=" + dir + "\n[QBR_PDF]\nOFFICE_PROGRAM=" + dir + "/no-such-office\n");
    {
        wintest::ScopedEnv ini("VOSKARE_INI", dir + "/voskare.ini");
        vc_Environment::reload();
        EXPECT_EQ(engine.exportAsPDF(path("out.pdf")), -1);
    }
    vc_Environment::reload();
    EXPECT_FALSE(fs::exists(dir + "/out.pdf"));
    std::size_t left = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        left += entry.path().filename().string().rfind(".pdf-", 0) == 0;
    EXPECT_EQ(left, 0u);
}

}  // namespace rtf_document_engine_test
