#include "vc_TokenString.h"

#include "vc_StringPrint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> wordsOf(const vc_TokenString& t)
{
    std::vector<std::wstring> words;
    for (int i = 0; i < t.wordNumber(); ++i)
        words.push_back(t.word(i).wstr());
    return words;
}

vc_TokenString list(const wchar_t* text, const wchar_t* separator = L";")
{
    return vc_TokenString(vc_String(text), vc_String(separator));
}

}  // namespace

// ---- word rules ---------------------------------------------------------------

struct SplitCase {
    const char* name;
    const wchar_t* text;
    const wchar_t* separator;
    bool multiToken;
    bool emptyWord;
    std::vector<std::wstring> words;
};

class vc_TokenStringSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(vc_TokenStringSplit, Words)
{
    const SplitCase& c = GetParam();
    vc_TokenString t = list(c.text, c.separator);
    t.multiToken(c.multiToken);
    if (c.emptyWord)
        t.addWord(L"");  // on an empty list: one empty word
    EXPECT_EQ(t.wordNumber(), static_cast<int>(c.words.size()));
    EXPECT_EQ(wordsOf(t), c.words);
}

INSTANTIATE_TEST_SUITE_P(
    vc_TokenString, vc_TokenStringSplit,
    ::testing::Values(SplitCase{"Plain", L"a;b;c", L";", false, false, {L"a", L"b", L"c"}},
                      SplitCase{"EmptyWordBetween", L"a;;b", L";", false, false, {L"a", L"", L"b"}},
                      SplitCase{"LeadingSeparator", L";a", L";", false, false, {L"", L"a"}},
                      SplitCase{"TrailingSeparator", L"a;", L";", false, false, {L"a", L""}},
                      SplitCase{"OnlySeparators", L";;", L";", false, false, {L"", L"", L""}},
                      SplitCase{"EmptyText", L"", L";", false, false, {}},
                      SplitCase{"EmptyTextWithEmptyWordFlag", L"", L";", false, true, {L""}},
                      SplitCase{"EmptySeparator", L"abc", L"", false, false, {}},
                      SplitCase{"OtherSeparatorInsideWords", L"a,b;c,d", L";", false, false, {L"a,b", L"c,d"}},
                      SplitCase{"SeparatorNotPresent", L"a;b", L"@", false, false, {L"a;b"}},
                      SplitCase{"MultiCharacterSeparatorIsOne", L"a;;b", L";;", false, false, {L"a", L"b"}},
                      SplitCase{"NoOverlapLeftToRight", L"a;;;b", L";;", false, false, {L"a", L";b"}},
                      SplitCase{"MultiToken", L"a,b;c", L",;", true, false, {L"a", L"b", L"c"}},
                      SplitCase{"MultiTokenAdjacent", L"a,;b", L",;", true, false, {L"a", L"", L"b"}},
                      SplitCase{
                          "NonAsciiSeparator", L"x#\u00A7#y#\u00A7#", L"#\u00A7#", false, false, {L"x", L"y", L""}},
                      SplitCase{"LineEndSeparator", L"one\r\ntwo", L"\r\n", false, false, {L"one", L"two"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(vc_TokenString, DefaultSeparatorIsSemicolon)
{
    EXPECT_EQ(vc_TokenString().token(), L";");
    EXPECT_EQ(vc_TokenString(vc_String(L"a;b")).wordNumber(), 2);
}

TEST(vc_TokenString, WordOutsideTheListIsEmpty)
{
    const vc_TokenString t = list(L"a;b;c");
    EXPECT_EQ(t.word(5), L"");
    EXPECT_EQ(t.word(3), L"");
    EXPECT_EQ(t.word(-1), L"a");
    EXPECT_EQ(list(L"abc", L"").word(0), L"");
}

// ---- finding ------------------------------------------------------------------------

struct FindCase {
    const wchar_t* text;
    const wchar_t* word;
    bool wildcard;
    int index;
};

class vc_TokenStringFind : public ::testing::TestWithParam<FindCase> {};

TEST_P(vc_TokenStringFind, Index)
{
    const FindCase& c = GetParam();
    EXPECT_EQ(list(c.text).findWord(c.word, c.wildcard), c.index);
}

INSTANTIATE_TEST_SUITE_P(vc_TokenString, vc_TokenStringFind,
                         ::testing::Values(FindCase{L"ab;b", L"b", false, 1}, FindCase{L"ab;b", L"x", false, -1},
                                           FindCase{L"ab;b", L"a", false, -1},  // part of a word only
                                           FindCase{L"xa;ab", L"a*", true, 1},
                                           FindCase{L"xa;AB", L"a*", true, -1},  // wildcard is case-sensitive
                                           FindCase{L"a;;b", L"", false, 1}, FindCase{L"a;b", L"", false, -1},
                                           FindCase{L"b;a;b", L"b", false, 0}, FindCase{L"", L"a", false, -1}));

TEST(vc_TokenString, HasWord)
{
    const vc_TokenString codes = list(L"ZEL-PUMP;ZEL-PIPE");
    EXPECT_TRUE(codes.hasWord(L"ZEL-PIPE"));
    EXPECT_FALSE(codes.hasWord(L"ZEL-PI"));
}

// ---- adding and inserting -------------------------------------------------------------

TEST(vc_TokenString, AddWordOnAnEmptyList)
{
    vc_TokenString t;
    t.addWord(L"");
    EXPECT_EQ(t.wordNumber(), 1);
    t.addWord(L"x");
    EXPECT_EQ(t, L";x");
    EXPECT_EQ(wordsOf(t), (std::vector<std::wstring>{L"", L"x"}));

    vc_TokenString u;
    u.addWord(L"first");
    u.addWord(L"");
    u.addWord(L"a;b");  // words are added unquoted
    EXPECT_EQ(u, L"first;;a;b");
    EXPECT_EQ(u.wordNumber(), 4);
}

TEST(vc_TokenString, AddWordWithMultiTokenUsesTheFirstSeparatorCharacter)
{
    vc_TokenString t = list(L"a", L",;");
    t.multiToken(true);
    t.addWord(L"b");
    EXPECT_EQ(t, L"a,b");
}

TEST(vc_TokenString, ResultLineWithAnEmptyFieldKeepsElevenFields)
{
    vc_TokenString line;
    const wchar_t* fields[] = {
        L"'2024-03-05 09:07:02", L"", L"db@node", L"My project", L"12000", L"1500", L"8000", L"1875", L"1250", L"'9.77",
        L"'2024-03-05 09:07:04"};
    for (const wchar_t* f : fields)
        line.addWord(f);
    EXPECT_EQ(line.wordNumber(), 11);
    EXPECT_EQ(line.word(1), L"");
    EXPECT_EQ(line, L"'2024-03-05 09:07:02;;db@node;My project;12000;1500;8000;1875;1250;'9.77;"
                    L"'2024-03-05 09:07:04");
}

struct InsertCase {
    const wchar_t* text;
    int index;
    const wchar_t* word;
    const wchar_t* expected;
};

class vc_TokenStringInsert : public ::testing::TestWithParam<InsertCase> {};

TEST_P(vc_TokenStringInsert, Text)
{
    const InsertCase& c = GetParam();
    vc_TokenString t = list(c.text);
    EXPECT_TRUE(t.insWord(c.index, c.word));
    EXPECT_EQ(t, c.expected);
}

INSTANTIATE_TEST_SUITE_P(vc_TokenString, vc_TokenStringInsert,
                         ::testing::Values(InsertCase{L"a;b", 0, L"x", L"x;a;b"}, InsertCase{L"a;b", 1, L"x", L"a;x;b"},
                                           InsertCase{L"a;b", 2, L"x", L"a;b;x"}, InsertCase{L"a;b", 5, L"x", L"a;b;x"},
                                           InsertCase{L"a;", 1, L"x", L"a;;x"}, InsertCase{L";a", 0, L"x", L"x;;a"},
                                           InsertCase{L"", 0, L"x", L"x"}, InsertCase{L"a;b", 0, L"", L";a;b"}));

TEST(vc_TokenString, InsertSpecialCases)
{
    vc_TokenString t = list(L"a;b");
    EXPECT_FALSE(t.insWord(-1, L"x"));
    EXPECT_EQ(t, L"a;b");

    vc_TokenString empty;
    EXPECT_TRUE(empty.insWord(0, L""));
    EXPECT_EQ(empty.wordNumber(), 1);
    EXPECT_TRUE(empty.insWord(0, L"x"));  // after the one empty word, wherever asked
    EXPECT_EQ(empty, L";x");
}

// ---- removing and replacing ----------------------------------------------------------

struct WithoutCase {
    const wchar_t* text;
    const wchar_t* separator;
    int index;
    const wchar_t* expected;
};

class vc_TokenStringWithout : public ::testing::TestWithParam<WithoutCase> {};

TEST_P(vc_TokenStringWithout, Text)
{
    const WithoutCase& c = GetParam();
    const vc_TokenString t = list(c.text, c.separator);
    EXPECT_EQ(t.withoutWord(c.index), c.expected);
    EXPECT_EQ(t, c.text);  // the list itself is unchanged
}

INSTANTIATE_TEST_SUITE_P(
    vc_TokenString, vc_TokenStringWithout,
    ::testing::Values(WithoutCase{L"a;b;c", L";", 0, L"b;c"}, WithoutCase{L"a;b;c", L";", 1, L"a;c"},
                      WithoutCase{L"a;b;c", L";", 2, L"a;b"}, WithoutCase{L"a;b;c", L";", 3, L"a;b;c"},
                      WithoutCase{L"a;b;c", L";", -1, L"a;b;c"}, WithoutCase{L"a", L";", 0, L""},
                      WithoutCase{L"a;;b", L";", 1, L"a;b"}, WithoutCase{L"a;", L";", 1, L"a"},
                      WithoutCase{L"loid;h1;h2", L";", 0, L"h1;h2"}, WithoutCase{L"a::b::c", L"::", 2, L"a::b"},
                      WithoutCase{L"a::b::c", L"::", 0, L"b::c"}));

TEST(vc_TokenString, DelWord)
{
    vc_TokenString t = list(L"only");
    EXPECT_FALSE(t.delWord(-1));
    EXPECT_FALSE(t.delWord(1));
    EXPECT_TRUE(t.delWord(0));
    EXPECT_EQ(t.wordNumber(), 0);

    vc_TokenString u = list(L"a;b;c");
    EXPECT_TRUE(u.delWord(1));
    EXPECT_EQ(u, L"a;c");

    vc_TokenString oneEmpty;
    oneEmpty.addWord(L"");
    EXPECT_TRUE(oneEmpty.delWord(0));
    EXPECT_EQ(oneEmpty.wordNumber(), 0);
}

TEST(vc_TokenString, ReplaceWord)
{
    vc_TokenString t = list(L"a;b;c");
    EXPECT_TRUE(t.replaceWord(1, L"#$#"));
    EXPECT_EQ(t, L"a;#$#;c");
    EXPECT_TRUE(t.replaceWord(2, L""));
    EXPECT_EQ(t, L"a;#$#;");
    EXPECT_FALSE(t.replaceWord(3, L"x"));
    EXPECT_FALSE(t.replaceWord(-1, L"x"));
    EXPECT_EQ(t.wordNumber(), 3);

    vc_TokenString one = list(L"x");
    EXPECT_TRUE(one.replaceWord(0, L""));
    EXPECT_EQ(one.wordNumber(), 1);  // still one word, now empty
    EXPECT_FALSE(vc_TokenString().replaceWord(0, L"x"));
}

TEST(vc_TokenString, ReplaceTokenJoinsTheWords)
{
    vc_TokenString t = list(L"a;b");
    t.replaceToken(L", ");
    EXPECT_EQ(t, L"a, b");
    EXPECT_EQ(t.token(), L"");
    EXPECT_EQ(t.wordNumber(), 0);

    // Replacing every occurrence of an escape by its character.
    vc_TokenString rtf = list(L"M\\'fcller \\'fc", L"\\'fc");
    rtf.replaceToken(L"\u00FC");
    EXPECT_EQ(rtf, L"M\u00FCller \u00FC");
    rtf.token(L"\\'e4");
    rtf.replaceToken(L"\u00E4");  // no occurrence: the text stays
    EXPECT_EQ(rtf, L"M\u00FCller \u00FC");

    vc_TokenString noSeparator = list(L"keep", L"");
    noSeparator.replaceToken(L"-");
    EXPECT_EQ(noSeparator, L"keep");
}

// ---- sorting -----------------------------------------------------------------------------

struct SortCase {
    const wchar_t* text;
    bool unique;
    const wchar_t* expected;
};

class vc_TokenStringSort : public ::testing::TestWithParam<SortCase> {};

TEST_P(vc_TokenStringSort, Text)
{
    const SortCase& c = GetParam();
    vc_TokenString t = list(c.text);
    t.sort(c.unique);
    EXPECT_EQ(t, c.expected);
}

INSTANTIATE_TEST_SUITE_P(vc_TokenString, vc_TokenStringSort,
                         ::testing::Values(SortCase{L"b;a;b", true, L"a;b"}, SortCase{L"b;a;b", false, L"a;b;b"},
                                           SortCase{L"ab;a;abc", false, L"a;ab;abc"},
                                           SortCase{L"ab;a;abc", true, L"a;ab;abc"},
                                           SortCase{L"b;B;a", false, L"B;a;b"}, SortCase{L"x10;x9", false, L"x10;x9"},
                                           SortCase{L"b;;a", false, L";a;b"}, SortCase{L"", true, L""}));

TEST(vc_TokenString, SortKeepsALoneEmptyWordAndLeavesMultiTokenLists)
{
    vc_TokenString empty;
    empty.addWord(L"");
    empty.sort(true);
    EXPECT_EQ(empty.wordNumber(), 1);

    vc_TokenString duplicates = list(L";");
    duplicates.sort(true);
    EXPECT_EQ(duplicates.wordNumber(), 1);

    vc_TokenString multi = list(L"b,a", L",;");
    multi.multiToken(true);
    multi.sort(false);
    EXPECT_EQ(multi, L"b,a");
}

// ---- value semantics ------------------------------------------------------------------------

TEST(vc_TokenString, CopyKeepsSeparatorAndFlagsAssignKeepsTheSeparator)
{
    vc_TokenString source(vc_String(L""), vc_String(L"@"));
    source.addWord(L"");
    const vc_TokenString copy(source);
    EXPECT_EQ(copy.token(), L"@");
    EXPECT_EQ(copy.wordNumber(), 1);

    vc_TokenString target;
    target = source;
    EXPECT_EQ(target.token(), L"@");
    EXPECT_TRUE(target.emptyWord());

    target.assign(L"");  // text only: the empty-word flag goes
    EXPECT_EQ(target.wordNumber(), 0);
    target = vc_String(L"x@y");
    EXPECT_EQ(target.token(), L"@");
    EXPECT_EQ(target.wordNumber(), 2);
}

TEST(vc_TokenString, ComparesAsItsText)
{
    EXPECT_TRUE(list(L"a;b") < list(L"b", L"@"));
    EXPECT_TRUE(list(L"a;b") == list(L"a;b", L"@"));
}
