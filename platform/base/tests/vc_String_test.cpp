#include "vc_String.h"

#include "vc_StringPrint.h"
#include "win_codepage.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Restores the process-wide ANSI code page after tests that change it.
class vc_StringCodePage : public ::testing::Test {
protected:
    void SetUp() override { m_saved = win::ansiCodePage(); }
    void TearDown() override { win::setAnsiCodePage(m_saved); }

private:
    unsigned m_saved = win::CP_UTF8;
};

}  // namespace

// ---- construction and narrow forms ----------------------------------------------

TEST_F(vc_StringCodePage, NarrowTextIsReadInTheAnsiCodePage)
{
    win::setAnsiCodePage(win::CP_UTF8);
    EXPECT_EQ(vc_String("M\xC3\xBCller").wstr(), L"M\u00FCller");
    win::setAnsiCodePage(win::CP_1252);
    EXPECT_EQ(vc_String("M\xFCller").wstr(), L"M\u00FCller");
    EXPECT_EQ(vc_String("\x80").wstr(), L"\u20AC");
}

TEST_F(vc_StringCodePage, AsCharGivesTheAnsiFormWithDefaultCharacters)
{
    const vc_String s(L"\u00C4rger \u4E2D");
    win::setAnsiCodePage(win::CP_1252);
    EXPECT_STREQ(s.asChar(), "\xC4rger ?");
    EXPECT_STREQ(s.asAsciiChar(), "\xC4rger ?");
    const vc_String t(L"\u00C4rger \u4E2D");
    win::setAnsiCodePage(win::CP_UTF8);
    EXPECT_STREQ(t.asChar(), "\xC3\x84rger \xE4\xB8\xAD");
}

TEST_F(vc_StringCodePage, CopyAsUtf8DoesNotDependOnTheAnsiCodePage)
{
    win::setAnsiCodePage(win::CP_1252);
    EXPECT_EQ(vc_String(L"\u00E9\U0001F600").copyAsUTF8(), "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(vc_String, NarrowFormFollowsEveryChange)
{
    vc_String s(L"abc");
    EXPECT_STREQ(s.asChar(), "abc");
    s += L"d";
    EXPECT_STREQ(s.asChar(), "abcd");
    s.toUpper();
    EXPECT_STREQ(s.asChar(), "ABCD");
    s = "x";
    EXPECT_STREQ(s.asChar(), "x");
    s.format(L"%d", 42);
    EXPECT_STREQ(s.asChar(), "42");
    s.clear();
    EXPECT_STREQ(s.asChar(), "");
    vc_String moved(std::move(s));
    EXPECT_STREQ(s.asChar(), "");
}

TEST(vc_String, NullAndCountedConstruction)
{
    EXPECT_TRUE(vc_String(static_cast<const wchar_t*>(nullptr)).isEmpty());
    EXPECT_TRUE(vc_String(static_cast<const char*>(nullptr)).isEmpty());
    EXPECT_EQ(vc_String(L"abcdef", 3), L"abc");
    EXPECT_EQ(vc_String(L"ab", 10), L"ab");
    EXPECT_EQ(vc_String("abcdef", 2), L"ab");
    EXPECT_EQ(vc_String(L'x'), L"x");
}

TEST(vc_String, ConcurrentReadersShareOneNarrowForm)
{
    const vc_String s(L"shared text \u00E4");
    std::vector<std::thread> readers;
    std::vector<const char*> seen(8);
    for (int i = 0; i < 8; ++i)
        readers.emplace_back([&, i] { seen[i] = s.asChar(); });
    for (auto& t : readers)
        t.join();
    for (const char* p : seen)
        EXPECT_EQ(p, seen[0]);
}

// ---- numbers ---------------------------------------------------------------------

struct NumberCase {
    const wchar_t* text;
    int asInt;
    double asDouble;
    bool isNum;
};

class vc_StringNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(vc_StringNumbers, ReadsAndClassifies)
{
    const NumberCase& c = GetParam();
    const vc_String s(c.text);
    EXPECT_EQ(s.asInt(), c.asInt);
    EXPECT_DOUBLE_EQ(s.asDouble(), c.asDouble);
    EXPECT_EQ(s.isNum(), c.isNum);
}

INSTANTIATE_TEST_SUITE_P(vc_String, vc_StringNumbers,
                         ::testing::Values(NumberCase{L"", 0, 0.0, false}, NumberCase{L"42", 42, 42.0, true},
                                           NumberCase{L"-7", -7, -7.0, true}, NumberCase{L"+3", 3, 3.0, true},
                                           NumberCase{L"  12", 12, 12.0, true}, NumberCase{L"12 ", 12, 12.0, true},
                                           NumberCase{L"12abc", 12, 12.0, false}, NumberCase{L"abc", 0, 0.0, false},
                                           NumberCase{L"2.5", 2, 2.5, true}, NumberCase{L".5", 0, 0.5, true},
                                           NumberCase{L"5.", 5, 5.0, true}, NumberCase{L"1.5e3", 1, 1500.0, true},
                                           NumberCase{L"1e", 1, 1.0, false}, NumberCase{L"1.2.3", 1, 1.2, false},
                                           NumberCase{L"1,5", 1, 1.0, false}, NumberCase{L"-", 0, 0.0, false},
                                           NumberCase{L".", 0, 0.0, false}, NumberCase{L"--1", 0, 0.0, false},
                                           NumberCase{L"1 2", 1, 1.0, false}, NumberCase{L"\t-0.25\n", 0, -0.25, true},
                                           NumberCase{L"99999999999", INT_MAX, 99999999999.0, true},
                                           NumberCase{L"-99999999999", INT_MIN, -99999999999.0, true},
                                           NumberCase{L"\u0663", 0, 0.0, false}));  // Arabic-Indic three

TEST(vc_String, AsDoubleSaturatesOnHugeExponents)
{
    EXPECT_TRUE(std::isinf(vc_String(L"1e999").asDouble()));
    EXPECT_EQ(vc_String(L"1e-999").asDouble(), 0.0);
}

// ---- pieces, search and trimming -------------------------------------------------------

TEST(vc_String, LeftMidRightClampToTheText)
{
    const vc_String s(L"abcdef");
    EXPECT_EQ(s.left(2), L"ab");
    EXPECT_EQ(s.left(0), L"");
    EXPECT_EQ(s.left(-1), L"");
    EXPECT_EQ(s.left(99), L"abcdef");
    EXPECT_EQ(s.mid(2), L"cdef");
    EXPECT_EQ(s.mid(2, 2), L"cd");
    EXPECT_EQ(s.mid(-3, 2), L"ab");
    EXPECT_EQ(s.mid(6), L"");
    EXPECT_EQ(s.mid(4, 99), L"ef");
    EXPECT_EQ(s.right(2), L"ef");
    EXPECT_EQ(s.right(99), L"abcdef");
    EXPECT_EQ(s.right(0), L"");
}

TEST(vc_String, FindAndStrstr)
{
    const vc_String s(L"a.prj@node.prj");
    EXPECT_EQ(s.find(L".prj"), 1);
    EXPECT_EQ(s.find(L".prj", 2), 10);
    EXPECT_EQ(s.find(L"x"), -1);
    EXPECT_EQ(s.find(L'@'), 5);
    EXPECT_EQ(s.find(L'@', 6), -1);
    EXPECT_EQ(s.find(L"", 3), 3);
    EXPECT_EQ(s.find(L"a", 99), -1);
    EXPECT_TRUE(s.strstr(L"@node"));
    EXPECT_FALSE(s.strstr(L"NODE"));
    EXPECT_TRUE(s.strstr(L""));
}

TEST(vc_String, TrimRemovesWhiteSpaceAtBothEnds)
{
    vc_String s(L" \t a b \r\n");
    EXPECT_EQ(s.trim(), L"a b");
    vc_String blank(L"   ");
    EXPECT_EQ(blank.trim(), L"");
}

TEST(vc_String, CaseConversionCoversLettersBeyondAscii)
{
    vc_String s(L"m\u00FCller-\u00E9");
    EXPECT_EQ(s.toUpper(), L"M\u00DCLLER-\u00C9");
    EXPECT_EQ(s.toLower(), L"m\u00FCller-\u00E9");
}

// ---- comparison -----------------------------------------------------------------------

TEST(vc_String, CompareWithAndWithoutCase)
{
    const vc_String a(L"Abc"), b(L"aBC"), c(L"abd");
    EXPECT_EQ(a.compare(b, 0), 0);
    EXPECT_NE(a.compare(b, 1), 0);
    EXPECT_LT(a.compare(c, 0), 0);
    EXPECT_GT(c.compare(a, 0), 0);
    EXPECT_LT(vc_String(L"ab").compare(L"abc", 1), 0);
    EXPECT_EQ(vc_String(L"\u00E4x").compare(L"\u00C4X", 0), 0);
}

TEST(vc_String, CompareNLooksAtTheFirstUnitsOnly)
{
    const vc_String name(L"COUNTER_PUMP");
    EXPECT_EQ(name.compareN(L"COUNTER_", 8, 1), 0);
    EXPECT_NE(name.compareN(L"counter_", 8, 1), 0);
    EXPECT_EQ(name.compareN(L"counter_", 8, 0), 0);
    EXPECT_NE(vc_String(L"COUNT").compareN(L"COUNTER_", 8, 1), 0);
    EXPECT_EQ(name.compareN(L"X", 0, 1), 0);
}

TEST(vc_String, OperatorsUseCodeUnitOrder)
{
    const vc_String upperB(L"B"), lowerA(L"a");
    EXPECT_TRUE(upperB < lowerA);  // 'B' (0x42) before 'a' (0x61)
    EXPECT_TRUE(lowerA > upperB);
    EXPECT_TRUE(vc_String(L"file10") < vc_String(L"file9"));
    EXPECT_TRUE(vc_String(L"ab") < vc_String(L"abc"));
    EXPECT_TRUE(vc_String(L"ab") <= vc_String(L"ab"));
    EXPECT_TRUE(vc_String(L"ab") >= vc_String(L"ab"));
    EXPECT_TRUE(vc_String(L"ab") == vc_String(L"ab"));
    EXPECT_FALSE(vc_String(L"ab") == vc_String(L"AB"));
    EXPECT_TRUE(vc_String(L"ab") != vc_String(L"AB"));
    EXPECT_TRUE(vc_String(L"ab") == L"ab");
    EXPECT_TRUE(L"ab" == vc_String(L"ab"));
    EXPECT_TRUE(vc_String(L"ab") == "ab");
    EXPECT_TRUE(vc_String(L"a") < L"b");
    EXPECT_TRUE(L"a" <= vc_String(L"b"));
}

TEST(vc_String, NullTextPointerEqualsNothing)
{
    const wchar_t* nullWide = nullptr;
    const char* nullNarrow = nullptr;
    const vc_String empty;
    EXPECT_FALSE(empty == nullWide);
    EXPECT_TRUE(empty != nullWide);
    EXPECT_FALSE(empty < nullWide);
    EXPECT_FALSE(empty >= nullWide);
    EXPECT_FALSE(nullNarrow == empty);
    EXPECT_TRUE(empty != nullNarrow);
}

TEST(vc_String, Concatenation)
{
    const vc_String s(L"ab");
    EXPECT_EQ(s + L"cd", L"abcd");
    EXPECT_EQ(L"x" + s, L"xab");
    EXPECT_EQ(s + "\xC3\xA9", L"ab\u00E9");
    EXPECT_EQ(s + L'!', L"ab!");
    EXPECT_EQ(s + s, L"abab");
    vc_String self(L"xy");
    self += self;
    EXPECT_EQ(self, L"xyxy");
    self = self.asWChar() + 2;  // assigning a piece of its own text
    EXPECT_EQ(self, L"xy");
    EXPECT_EQ(s + static_cast<const wchar_t*>(nullptr), L"ab");
}

// ---- wildcard match ----------------------------------------------------------------------

struct WildCase {
    const wchar_t* text;
    const wchar_t* pattern;
    bool caseSensitive;
    bool matches;
};

class vc_StringWildCard : public ::testing::TestWithParam<WildCase> {};

TEST_P(vc_StringWildCard, Matches)
{
    const WildCase& c = GetParam();
    EXPECT_EQ(vc_String(c.text).wildCardCheck(c.pattern, c.caseSensitive), c.matches)
        << "text '" << vc_String(c.text).asChar() << "' pattern '" << vc_String(c.pattern).asChar() << "'";
}

INSTANTIATE_TEST_SUITE_P(
    vc_String, vc_StringWildCard,
    ::testing::Values(WildCase{L"abbc", L"a*c", true, true}, WildCase{L"abbd", L"a*c", true, false},
                      WildCase{L"aba", L"*a", true, false},  // first 'a' taken, no backtracking
                      WildCase{L"xa", L"*a", true, true}, WildCase{L"ab", L"a*?", true, true},
                      WildCase{L"abc", L"a*?", true, false}, WildCase{L"a", L"a*?", true, false},
                      WildCase{L"a", L"a?", true, false}, WildCase{L"ab", L"a?", true, true},
                      WildCase{L"7x", L"#%", true, true}, WildCase{L"x7", L"#%", true, false},
                      WildCase{L"7\u00E4", L"#%", true, true},  // a letter beyond ASCII
                      WildCase{L"ab", L"a|b", true, true}, WildCase{L"a|b", L"a|b", true, false},
                      WildCase{L"", L"", true, true}, WildCase{L"a", L"", true, false}, WildCase{L"", L"*", true, true},
                      WildCase{L"anything", L"*", true, true}, WildCase{L"ABC", L"a?c", false, true},
                      WildCase{L"ABC", L"a?c", true, false}, WildCase{L"\u00C4RGER", L"\u00E4*", false, true},
                      WildCase{L"PROJ.prj", L"*.prj", true, true}, WildCase{L"PROJ.PRJ", L"*.prj", true, false},
                      WildCase{L"PROJ.PRJ", L"*.prj", false, true}, WildCase{L"a.prj@host", L"*.prj@*", true, true},
                      WildCase{L"ZEL-PUMP", L"ZEL-*", true, true}, WildCase{L"abc", L"abc*", true, true},
                      WildCase{L"abcd", L"abc", true, false}, WildCase{L"ab", L"abc", true, false},
                      WildCase{L"", L"?", true, false}, WildCase{L"", L"#", true, false}));

// ---- formatting ---------------------------------------------------------------------------

TEST(vc_StringFormat, PercentSTakesWideText)
{
    vc_String s;
    s.format(L"Connection to project '%s' in database '%s'...", L"P\u00E4", L"db@node");
    EXPECT_EQ(s, L"Connection to project 'P\u00E4' in database 'db@node'...");
    s.format(L"%c%c", L'\u00E4', L'b');
    EXPECT_EQ(s, L"\u00E4b");
}

TEST_F(vc_StringCodePage, NarrowArgumentsGoThroughTheAnsiCodePage)
{
    win::setAnsiCodePage(win::CP_1252);
    vc_String s;
    s.format(L"%S|%hs|%ls|%ws|%hc", "\xE4", "\xF6", L"\u00FC", L"w", 'x');
    EXPECT_EQ(s, L"\u00E4|\u00F6|\u00FC|w|x");
    win::setAnsiCodePage(win::CP_UTF8);
    s.format(L"%S", "\xC3\xA4");
    EXPECT_EQ(s, L"\u00E4");
}

TEST_F(vc_StringCodePage, NarrowFormatTakesNarrowTextForPercentS)
{
    win::setAnsiCodePage(win::CP_UTF8);
    vc_String s;
    s.format("\xC3\xA9t\xC3\xA9 %s %S %c %d%%", "\xC3\xA4", L"\u00F6", 'z', 5);
    EXPECT_EQ(s, L"\u00E9t\u00E9 \u00E4 \u00F6 z 5%");
}

TEST(vc_StringFormat, NumbersAndWindowsLengthModifiers)
{
    vc_String s;
    s.format(L"%d|%5d|%-4d|%05d|%x|%X|%o|%u", -12, 7, 7, 42, 255, 255, 8, 3000000000u);
    EXPECT_EQ(s, L"-12|    7|7   |00042|ff|FF|10|3000000000");
    s.format(L"%I64d %I64u %lld %I32d %Id %zu", -9000000000LL, 18000000000ULL, 1LL << 40, -5,
             static_cast<std::ptrdiff_t>(-6), static_cast<std::size_t>(7));
    EXPECT_EQ(s, L"-9000000000 18000000000 1099511627776 -5 -6 7");
    s.format(L"%.2f|%.20lf|%e|%g", 9.765625, 2.5, 1500.0, 0.5);
    EXPECT_EQ(s, L"9.77|2.50000000000000000000|1.500000e+03|0.5");
    s.format(L"%hd|%hhu", 70000, 257);
    EXPECT_EQ(s, L"4464|1");
}

TEST(vc_StringFormat, WidthAndPrecisionOfTexts)
{
    vc_String s;
    s.format(L"[%5s][%-5s][%.2s][%*s][%-*s][%.*s]", L"ab", L"ab", L"abcdef", 4, L"x", 3, L"y", 1, L"zz");
    EXPECT_EQ(s, L"[   ab][ab   ][ab][   x][y  ][z]");
    s.format(L"[%*d]", -4, 7);  // a negative width aligns left
    EXPECT_EQ(s, L"[7   ]");
}

TEST(vc_StringFormat, PercentSignsAndOddConversions)
{
    vc_String s;
    s.format(L"100%% sure");
    EXPECT_EQ(s, L"100% sure");
    s.format(L"%s", static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(s, L"(null)");
    s.format(L"50%");
    EXPECT_EQ(s, L"50");
    s.format(L"%k%d", 3);  // not a conversion: stands as written, takes no argument
    EXPECT_EQ(s, L"%k3");
    int written = -1;
    s.format(L"ab%ncd", &written);
    EXPECT_EQ(s, L"abcd");
    EXPECT_EQ(written, -1);  // a format never writes into memory
}

TEST(vc_StringFormat, LongOutputsAreNeverCut)
{
    const std::wstring big(100000, L'\u00E4');
    vc_String s;
    s.format(L"<%s>%s<%d>", big.c_str(), big.c_str(), 1);
    ASSERT_EQ(s.length(), 200000 + 5);
    EXPECT_EQ(s.left(2), L"<\u00E4");
    EXPECT_EQ(s.right(3), L"<1>");
    s.format(L"%5000d|%.600f", 1, 1.0);
    EXPECT_EQ(s.length(), 5000 + 1 + 602);
    EXPECT_EQ(s.mid(4999, 2), L"1|");
}

TEST(vc_StringFormat, StringArgumentsTravelAsTheirText)
{
    const vc_String name(L"Pumpe 1");
    const wchar_t buffer[] = L"buf";
    vc_String s;
    s.format(L"%s|%s|%.4s|%s", name, vc_String(L"tmp"), name, buffer);
    EXPECT_EQ(s, L"Pumpe 1|tmp|Pump|buf");
    const vc_String question(L"Delete %s?");
    s.format(question, name);  // a language text used as the format
    EXPECT_EQ(s, L"Delete Pumpe 1?");
}

TEST(vc_StringFormat, OwnTextAsFormat)
{
    vc_String s(L"value %d");
    s.format(s.asWChar(), 9);
    EXPECT_EQ(s, L"value 9");
}
