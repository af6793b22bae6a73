// The token strings, narrow and wide: words, the empty-word flag, inserting,
// removing, joining, sorting and the position searches. Every case runs on
// both forms.

#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include "win_codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

std::wstring widen(const char* ascii)
{
    return win::utf8ToWide(ascii ? ascii : "");
}

template <class L>
struct Form;

template <>
struct Form<zel_TokenString> {
    using Str = zel_String;
    static zel_TokenString make(const char* text, const char* separator) { return zel_TokenString(text, separator); }
    static zel_String str(const char* text) { return zel_String(text); }
    static std::string text(const zel_String& s) { return std::string(s.asChar(), std::size_t(s.length())); }
};

template <>
struct Form<zel_UcTokenString> {
    using Str = zel_UcString;
    static zel_UcTokenString make(const char* text, const char* separator)
    {
        return zel_UcTokenString(widen(text).c_str(), widen(separator).c_str());
    }
    static zel_UcString str(const char* text) { return zel_UcString(widen(text).c_str()); }
    static std::string text(const zel_UcString& s) { return win::wideToUtf8(s.asWChar()); }
};

template <class L>
class TokenStringTest : public ::testing::Test {
protected:
    using F = Form<L>;

    static L make(const char* text, const char* separator = ";") { return F::make(text, separator); }
    static typename F::Str str(const char* text) { return F::str(text); }
    static std::string text(const typename F::Str& s) { return F::text(s); }
    static std::vector<std::string> words(const L& list)
    {
        std::vector<std::string> result;
        for (int i = 0; i < list.wordNumber(); ++i)
            result.push_back(F::text(list.word(i)));
        return result;
    }
};

using Forms = ::testing::Types<zel_TokenString, zel_UcTokenString>;
TYPED_TEST_SUITE(TokenStringTest, Forms);

using Words = std::vector<std::string>;

TYPED_TEST(TokenStringTest, Words)
{
    struct Case {
        const char* text;
        const char* separator;
        bool multi;
        Words words;
    };
    const Case cases[] = {
        {"a;;b", ";", false, {"a", "", "b"}},
        {";a", ";", false, {"", "a"}},
        {"a;", ";", false, {"a", ""}},
        {"", ";", false, {}},
        {"a", ";", false, {"a"}},
        {"abc", "", false, {}},  // a non-empty text with an empty separator
        {"a,b;c", ",;", true, {"a", "b", "c"}},
        {"a,b;c", ",;", false, {"a,b;c"}},
        {"a;;;b", ";;", false, {"a", ";b"}},  // occurrences never overlap
        {"a / b / c", " / ", false, {"a", "b", "c"}},
    };
    for (const auto& c : cases) {
        TypeParam list = this->make(c.text, c.separator);
        list.multiToken(c.multi);
        EXPECT_EQ(this->words(list), c.words) << "'" << c.text << "' with '" << c.separator << "'";
    }
}

TYPED_TEST(TokenStringTest, WordOutsideTheList)
{
    const TypeParam list = this->make("a;b;c");
    EXPECT_EQ(this->text(list.word(5)), "");
    EXPECT_EQ(this->text(list.word(-1)), "a");
    EXPECT_EQ(this->text(this->make("abc", "").word(0)), "");
}

TYPED_TEST(TokenStringTest, EmptyWordFlag)
{
    TypeParam list = this->make("");
    list.addWord(this->str(""));
    EXPECT_EQ(list.wordNumber(), 1);
    EXPECT_EQ(list.length(), 0);
    list.addWord(this->str("x"));
    EXPECT_EQ(this->text(list), ";x");
    EXPECT_EQ(this->words(list), (Words{"", "x"}));

    // The copy keeps the flag; assign clears it.
    TypeParam flagged = this->make("");
    flagged.addWord(this->str(""));
    const TypeParam copy(flagged);
    EXPECT_EQ(copy.wordNumber(), 1);
    flagged.assign(this->str(""));
    EXPECT_EQ(flagged.wordNumber(), 0);
}

TYPED_TEST(TokenStringTest, AddWord)
{
    TypeParam list = this->make("");
    list.addWord(this->str("a"));
    list.addWord(this->str("b"));
    EXPECT_EQ(this->text(list), "a;b");
    TypeParam multi = this->make("x", ",;");
    multi.multiToken(true);
    multi.addWord(this->str("y"));
    EXPECT_EQ(this->text(multi), "x,y");  // the first character of the separator
}

TYPED_TEST(TokenStringTest, FindWord)
{
    EXPECT_EQ(this->make("ab;b").findWord(this->str("b")), 1);
    EXPECT_EQ(this->make("ab;b").findWord(this->str("x")), -1);
    EXPECT_EQ(this->make("ab;c").findWord(this->str("b")), -1);
    EXPECT_EQ(this->make("a;;b").findWord(this->str("")), 1);
    EXPECT_EQ(this->make("xa;ab").findWord(this->str("a*"), true), 1);
    EXPECT_EQ(this->make("xa;AB").findWord(this->str("a*"), true), -1);  // case-sensitive
    EXPECT_EQ(this->make("x1;y2").findWord(this->str("?#"), true), 0);
}

TYPED_TEST(TokenStringTest, InsWord)
{
    struct Case {
        const char* text;
        int index;
        const char* word;
        const char* after;
    };
    const Case cases[] = {
        {"a;b", 0, "x", "x;a;b"}, {"a;b", 1, "x", "a;x;b"},
        {"a;b", 5, "x", "a;b;x"}, {"a;", 1, "x", "a;;x"},  // word 1 is the empty word at the very end: appended
        {"", 3, "x", "x"},        {";a", 0, "x", "x;;a"},
    };
    for (const auto& c : cases) {
        TypeParam list = this->make(c.text);
        EXPECT_TRUE(list.insWord(c.index, this->str(c.word)));
        EXPECT_EQ(this->text(list), c.after) << c.text << " at " << c.index;
    }
    TypeParam list = this->make("a;b");
    EXPECT_FALSE(list.insWord(-1, this->str("x")));
    EXPECT_EQ(this->text(list), "a;b");

    // On an empty list an empty word sets the flag; a further word follows
    // the empty word whatever the index.
    TypeParam empty = this->make("");
    EXPECT_TRUE(empty.insWord(0, this->str("")));
    EXPECT_EQ(empty.wordNumber(), 1);
    EXPECT_TRUE(empty.insWord(0, this->str("x")));
    EXPECT_EQ(this->text(empty), ";x");
}

TYPED_TEST(TokenStringTest, WithoutWordAndDelWord)
{
    const TypeParam abc = this->make("a;b;c");
    EXPECT_EQ(this->text(abc.withoutWord(0)), "b;c");
    EXPECT_EQ(this->text(abc.withoutWord(1)), "a;c");
    EXPECT_EQ(this->text(abc.withoutWord(2)), "a;b");
    EXPECT_EQ(this->text(abc.withoutWord(7)), "a;b;c");
    EXPECT_EQ(this->text(abc), "a;b;c");
    EXPECT_EQ(this->text(this->make("a").withoutWord(0)), "");
    TypeParam multi = this->make("a,b;c", ",;");
    multi.multiToken(true);
    EXPECT_EQ(this->text(multi.withoutWord(1)), "a,c");
    EXPECT_EQ(this->text(multi.withoutWord(2)), "a,b");

    TypeParam one = this->make("a");
    EXPECT_FALSE(one.delWord(-1));
    EXPECT_FALSE(one.delWord(1));
    EXPECT_TRUE(one.delWord(0));
    EXPECT_EQ(one.wordNumber(), 0);

    TypeParam gaps = this->make("a;;b;");
    gaps.removeEmptyWords();
    EXPECT_EQ(this->text(gaps), "a;b");
}

TYPED_TEST(TokenStringTest, WordBounds)
{
    const TypeParam list = this->make("x");
    struct Case {
        int index;
        bool found;
        int start, end;
    };
    const Case cases[] = {{0, true, 0, 1}, {1, true, 2, 4}, {2, true, 5, -1}, {3, false, 0, 0}, {-2, true, 0, 1}};
    for (const auto& c : cases) {
        int start = 0;
        int end = 0;
        bool found = false;
        if constexpr (std::is_same_v<TypeParam, zel_TokenString>)
            found = list.wordBounds("a;bc;d", c.index, start, end);
        else
            found = list.wordBounds(L"a;bc;d", c.index, start, end);
        EXPECT_EQ(found, c.found) << c.index;
        if (c.found) {
            EXPECT_EQ(start, c.start) << c.index;
            EXPECT_EQ(end, c.end) << c.index;
        }
    }
}

TYPED_TEST(TokenStringTest, ReplaceToken)
{
    TypeParam list = this->make("a;b");
    list.replaceToken(this->str(", "));
    EXPECT_EQ(this->text(list), "a, b");
    EXPECT_EQ(this->text(list.separator()), "");
    EXPECT_EQ(list.wordNumber(), 0);
}

TYPED_TEST(TokenStringTest, Sort)
{
    struct Case {
        const char* text;
        bool unique;
        const char* sorted;
    };
    const Case cases[] = {
        {"b;a;b", true, "a;b"},
        {"b;a;b", false, "a;b;b"},
        {"ab;a;abc", false, "a;ab;abc"},
        {"ab;a;abc", true, "a;ab;abc"},
        {"b;;a", false, ";a;b"},
        {"B;a;b", false, "B;a;b"},  // code-unit order
        {"", false, ""},
    };
    for (const auto& c : cases) {
        TypeParam list = this->make(c.text);
        list.sort(c.unique);
        EXPECT_EQ(this->text(list), c.sorted) << c.text;
        EXPECT_EQ(this->text(list.separator()), ";");
    }
    TypeParam multi = this->make("c,b;a", ",;");
    multi.multiToken(true);
    multi.sort(true);
    EXPECT_EQ(this->text(multi), "c,b;a");
}

TYPED_TEST(TokenStringTest, Search)
{
    const TypeParam list = this->make("a;c;e");
    int position = -1;
    EXPECT_TRUE(list.search(this->str("c"), position));
    EXPECT_EQ(position, 1);
    EXPECT_FALSE(list.search(this->str("d"), position));
    EXPECT_EQ(position, 2);
    EXPECT_FALSE(list.search(this->str("f"), position));
    EXPECT_EQ(position, 3);
    const TypeParam empty = this->make("");
    EXPECT_TRUE(empty.search(this->str(""), position));
    EXPECT_EQ(position, 0);
    EXPECT_FALSE(empty.search(this->str("a"), position));
}

TYPED_TEST(TokenStringTest, AssignmentCopiesSeparatorAndFlags)
{
    TypeParam source = this->make("a,b", ",");
    source.multiToken(true);
    TypeParam target = this->make("x;y");
    target = source;
    EXPECT_EQ(this->text(target), "a,b");
    EXPECT_EQ(this->text(target.separator()), ",");
    EXPECT_TRUE(target.multiToken());
    target.setSeparator(this->str("|"));
    EXPECT_EQ(this->text(target.separator()), "|");
}

TYPED_TEST(TokenStringTest, CloneIsAPlainStringWithTheText)
{
    const TypeParam list = this->make("a;b");
    zel_PersistentObject* copy = list.clone();
    ASSERT_NE(copy, nullptr);
    const char* expected = std::is_same_v<TypeParam, zel_TokenString> ? "zel_String" : "zel_UcString";
    EXPECT_STREQ(copy->class_name(), expected);
    EXPECT_EQ(this->text(*static_cast<typename TestFixture::F::Str*>(copy)), "a;b");
    delete copy;
}

// --- form-specific ----------------------------------------------------------------------------------------

TEST(UcTokenString, SortNatural)
{
    zel_UcTokenString list(L"x10;x9;X1", L";");
    list.sortNatural(false);
    EXPECT_STREQ(list.asWChar(), L"X1;x9;x10");
    zel_UcTokenString dup(L"a7;b;a007;A7", L";");
    dup.sortNatural(true);
    // Naturally equal words of other lengths keep their own places, except
    // against the last word of the result.
    EXPECT_STREQ(dup.asWChar(), L"a7;a007;b");
    int position = -1;
    EXPECT_FALSE(zel_UcTokenString(L"", L";").searchNatural(zel_UcString(L""), position));
    EXPECT_EQ(position, 0);
}

TEST(UcTokenString, ReplaceTokenWithNarrowAndNullJoiners)
{
    zel_UcTokenString list(L"a;b", L";");
    list.replaceToken(static_cast<const wchar_t*>(nullptr));
    list.replaceToken(static_cast<const char*>(nullptr));
    EXPECT_STREQ(list.asWChar(), L"a;b");
    list.replaceToken(" \xC3\xA9 ");
    EXPECT_STREQ(list.asWChar(), L"a \u00e9 b");
}

TEST(TokenString, MadeFromAWideListKeepsTextAndSeparatorAndClearsTheFlags)
{
    zel_UcTokenString wide(L"PIPE;\u00d6L-LEITUNG;;VALVE", L";");
    wide.multiToken(true);
    const zel_TokenString narrow(wide);
    EXPECT_EQ(std::string(narrow.asChar()), win::wideToAnsi(wide.asWChar()));
    EXPECT_STREQ(narrow.separator().asChar(), ";");
    EXPECT_FALSE(narrow.multiToken());
    EXPECT_EQ(narrow.wordNumber(), 4);
    EXPECT_EQ(std::string(narrow.word(1).asChar()), win::wideToAnsi(L"\u00d6L-LEITUNG"));
    EXPECT_STREQ(zel_TokenString(zel_UcTokenString()).asChar(), "");
}

TEST(TokenString, ReplaceTokenWithNullJoinsWithNothing)
{
    zel_TokenString list("a;b", ";");
    list.replaceToken(static_cast<const char*>(nullptr));
    EXPECT_STREQ(list.asChar(), "ab");
}

TEST(TokenString, SearchExactFindsNothingInAnEmptyList)
{
    zel_TokenString empty("", ";");
    int position = -1;
    EXPECT_FALSE(empty.searchExact(zel_String(""), position));
    EXPECT_EQ(position, 0);
    zel_TokenString list("b;a;b", ";");
    list.sortExact(true);
    EXPECT_STREQ(list.asChar(), "a;b");
}

// A list whose object may not change.
class RefusingTokenString : public zel_TokenString {
public:
    using zel_TokenString::zel_TokenString;
    bool prepareChange() override { return false; }
};

TEST(TokenString, RefusedChanges)
{
    RefusingTokenString list("a;b", ";");
    EXPECT_FALSE(list.insWord(0, zel_String("x")));
    EXPECT_FALSE(list.delWord(0));
    list.addWord(zel_String("x"));
    list.sort(false);
    list.replaceToken(",");
    list.setSeparator(",");
    list.multiToken(true);
    EXPECT_STREQ(list.asChar(), "a;b");
    EXPECT_STREQ(list.separator().asChar(), ";");
    EXPECT_FALSE(list.multiToken());
    // The empty-word flag of an empty list is written without asking.
    RefusingTokenString empty("", ";");
    empty.addWord(zel_String(""));
    EXPECT_EQ(empty.wordNumber(), 1);
}

}  // namespace
