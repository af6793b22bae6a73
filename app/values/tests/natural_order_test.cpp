// The natural order of texts: digit runs by value, the rest by upper-case
// codes (switch off) or by the locale's collation (switch on).

#include "zel_String.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Switches the natural order's locale collation for one test and restores
// the switch and the C library's locale categories afterwards.
class CollationGuard {
public:
    CollationGuard(bool on, const char* locale) : m_was(useLocaleCollation.load())
    {
        m_collate = std::setlocale(LC_COLLATE, nullptr);
        m_ctype = std::setlocale(LC_CTYPE, nullptr);
        m_localeSet = std::setlocale(LC_COLLATE, locale) != nullptr && std::setlocale(LC_CTYPE, locale) != nullptr;
        useLocaleCollation = on;
    }
    ~CollationGuard()
    {
        useLocaleCollation = m_was;
        std::setlocale(LC_COLLATE, m_collate.c_str());
        std::setlocale(LC_CTYPE, m_ctype.c_str());
    }
    bool localeSet() const { return m_localeSet; }

private:
    bool m_was;
    bool m_localeSet = false;
    std::string m_collate;
    std::string m_ctype;
};

struct NarrowCase {
    const char* a;
    const char* b;
    int expected;  // the sign
};

TEST(NaturalOrder, NarrowWithoutCollation)
{
    CollationGuard guard(false, "C");
    const NarrowCase cases[] = {
        {"file10", "file9", 1},
        {"file9", "file10", -1},
        {"a7", "a007", 0},  // equal values, the walk goes on past both runs
        {"a7b", "a007c", -1},
        {"abc", "ABC", 0},  // upper-case codes
        {"Item 10", "item 9", 1},
        {"b", "abc", 1},
        {"abc", "abcd", -1},  // only the first has ended
        {"abcd", "abc", 1},
        {"", "", 0},
        {"", "a", -1},
        {"12", "12", 0},
        {"x2y10", "x2y9", 1},
        {"1a", "a", -1},           // a digit against a letter compares codes: '1' < 'A'
        {"\xE9", "z", 1},          // bytes compare as 0 to 255
        {"x4294967296", "x0", 0},  // narrow runs are valued in 32 bits and wrap
    };
    for (const NarrowCase& c : cases)
        EXPECT_EQ(sign(compareNatural(c.a, c.b)), c.expected) << c.a << " / " << c.b;
}

TEST(NaturalOrder, NullTextsCountAsEmpty)
{
    EXPECT_EQ(compareNatural(static_cast<const char*>(nullptr), ""), 0);
    EXPECT_LT(compareNatural(static_cast<const char*>(nullptr), "a"), 0);
    EXPECT_EQ(compareNatural(static_cast<const wchar_t*>(nullptr), L"", false), 0);
}

struct WideCase {
    const wchar_t* a;
    const wchar_t* b;
    bool caseSensitive;
    int expected;
};

TEST(NaturalOrder, WideWithoutCollation)
{
    CollationGuard guard(false, "C");
    const WideCase cases[] = {
        {L"Item 10", L"item 9", false, 1},
        {L"B", L"b", false, 0},
        {L"B", L"b", true, -1},  // raw codes
        {L"a7", L"a007", true, 0},
        {L"x4294967296", L"x0", false, 1},  // wide runs are valued in 64 bits
        {L"x18446744073709551616", L"x0", false, 0},
        {L"", L"", false, 0},
        {L"ab", L"a", false, 1},
    };
    for (const WideCase& c : cases)
        EXPECT_EQ(sign(compareNatural(c.a, c.b, c.caseSensitive)), c.expected);
}

TEST(NaturalOrder, WithLocaleCollation)
{
    CollationGuard guard(true, "C");
    ASSERT_TRUE(guard.localeSet());
    // The narrow collation is case-sensitive, the wide one without the flag is not.
    EXPECT_GT(compareNatural("abc", "ABC"), 0);
    EXPECT_EQ(compareNatural(L"abc", L"ABC", false), 0);
    EXPECT_GT(compareNatural(L"abc", L"ABC", true), 0);
    // Digit runs still count by value; the pending text before them is collated first.
    EXPECT_GT(compareNatural("file10", "file9"), 0);
    EXPECT_LT(compareNatural("filf1", "filg0"), 0);
    EXPECT_EQ(compareNatural("a7", "a007"), 0);
    // When a text ends the rests are collated whole.
    EXPECT_LT(compareNatural("ab", "abc"), 0);
    EXPECT_LT(compareNatural("x1a", "x1b"), 0);
}

TEST(NaturalOrder, WideCaseFoldingBeyondAscii)
{
    CollationGuard guard(false, "C.UTF-8");
    if (!guard.localeSet())
        GTEST_SKIP() << "no C.UTF-8 locale";
    EXPECT_EQ(compareNatural(L"\u00e9t\u00e9 2", L"\u00c9T\u00c9 2", false), 0);
    EXPECT_NE(compareNatural(L"\u00e9t\u00e9", L"\u00c9T\u00c9", true), 0);
}

TEST(NaturalOrder, StringOperatorsFollowIt)
{
    CollationGuard guard(false, "C");
    EXPECT_TRUE(zel_String("file10") > zel_String("file9"));
    EXPECT_TRUE(zel_String("b") > "abc");
    EXPECT_TRUE("abc" < zel_String("b"));
    EXPECT_FALSE(zel_String("a") < static_cast<const char*>(nullptr));
    EXPECT_FALSE(zel_String("a") > static_cast<const char*>(nullptr));
    EXPECT_TRUE(zel_UcString(L"Item 10") > zel_UcString(L"item 9"));
    EXPECT_TRUE(zel_UcString(L"a7") <= zel_UcString(L"a007"));
    EXPECT_TRUE(zel_UcString(L"a7") >= zel_UcString(L"a007"));
    EXPECT_FALSE(zel_UcString(L"B") < zel_UcString(L"b"));
    EXPECT_TRUE(zel_UcString(L"b").greaterExact(zel_UcString(L"B")));
    EXPECT_FALSE(zel_UcString(L"B").greaterExact(zel_UcString(L"b")));
}

}  // namespace
