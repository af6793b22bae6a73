#include "win_codepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Every test leaves the process-wide code page as it found it.
class CodePage : public ::testing::Test {
protected:
    void SetUp() override { m_saved = win::ansiCodePage(); }
    void TearDown() override { win::setAnsiCodePage(m_saved); }

private:
    unsigned m_saved = win::CP_UTF8;
};

std::string bytes(std::initializer_list<unsigned> list)
{
    std::string s;
    for (unsigned b : list)
        s.push_back(static_cast<char>(b));
    return s;
}

}  // namespace

TEST_F(CodePage, DefaultIsUtf8AndOnly1252And65001CanBeChosen)
{
    // The test runner does not set VOSKARE_ANSI_CODEPAGE.
    ASSERT_TRUE(win::setAnsiCodePage(win::CP_UTF8));
    EXPECT_EQ(win::ansiCodePage(), 65001u);
    EXPECT_FALSE(win::setAnsiCodePage(437));
    EXPECT_FALSE(win::setAnsiCodePage(0));
    EXPECT_EQ(win::ansiCodePage(), 65001u);
    EXPECT_TRUE(win::setAnsiCodePage(1252));
    EXPECT_EQ(win::ansiCodePage(), 1252u);
}

TEST_F(CodePage, AnsiConversionFollowsTheChosenCodePage)
{
    const std::wstring text = L"Stra\u00DFe \u20AC5";
    win::setAnsiCodePage(win::CP_UTF8);
    EXPECT_EQ(win::wideToAnsi(text), "Stra\xC3\x9F"
                                     "e \xE2\x82\xAC"
                                     "5");
    win::setAnsiCodePage(win::CP_1252);
    EXPECT_EQ(win::wideToAnsi(text), "Stra\xDF"
                                     "e \x80"
                                     "5");
    EXPECT_EQ(win::ansiToWide("Stra\xDF"
                              "e \x80"
                              "5"),
              text);
}

TEST_F(CodePage, ExplicitCodePageOverridesTheAnsiOne)
{
    win::setAnsiCodePage(win::CP_1252);
    EXPECT_EQ(win::toWide("\xC3\xA4", win::CP_UTF8), L"\u00E4");
    EXPECT_EQ(win::fromWide(L"\u00E4", win::CP_UTF8), "\xC3\xA4");
    win::setAnsiCodePage(win::CP_UTF8);
    EXPECT_EQ(win::toWide("\xE4", win::CP_1252), L"\u00E4");
}

// The variable is read once, at the first conversion of the process, so each
// case runs in a fresh process of its own.
TEST(CodePageDeathTest, EnvironmentChoosesTheCodePageAtStart)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* value;
        int expected;  // exit code: 0 for 65001, 1 for 1252
    };
    for (const Case c : {Case{"1252", 1}, Case{"65001", 0}, Case{"437", 0}, Case{"", 0}}) {
        setenv("VOSKARE_ANSI_CODEPAGE", c.value, 1);
        EXPECT_EXIT(std::exit(win::ansiCodePage() == 1252 ? 1 : 0), ::testing::ExitedWithCode(c.expected), "")
            << "VOSKARE_ANSI_CODEPAGE=" << c.value;
    }
    unsetenv("VOSKARE_ANSI_CODEPAGE");
}

// ---- UTF-8 ------------------------------------------------------------------

TEST(CodePageUtf8, RoundTripsEveryPlane)
{
    const std::wstring text = L"A\u00E9\u0416\u4E2D\U0001F600\U0010FFFF";
    const std::string utf8 = win::wideToUtf8(text);
    EXPECT_EQ(utf8, "A\xC3\xA9\xD0\x96\xE4\xB8\xAD\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    EXPECT_EQ(win::utf8ToWide(utf8), text);
}

struct InvalidUtf8Case {
    const char* name;
    std::string input;
    std::wstring expected;
};

class CodePageInvalidUtf8 : public ::testing::TestWithParam<InvalidUtf8Case> {};

TEST_P(CodePageInvalidUtf8, DecodesToReplacementCharacters)
{
    EXPECT_EQ(win::utf8ToWide(GetParam().input), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    CodePage, CodePageInvalidUtf8,
    ::testing::Values(InvalidUtf8Case{"LoneContinuation", bytes({'a', 0x80, 'b'}), L"a\uFFFDb"},
                      InvalidUtf8Case{"TruncatedAtEnd", bytes({'a', 0xE2, 0x82}), L"a\uFFFD"},
                      InvalidUtf8Case{"TruncatedBeforeAscii", bytes({0xE2, 0x82, 'x'}), L"\uFFFDx"},
                      InvalidUtf8Case{"OverlongSlash", bytes({0xC0, 0xAF}), L"\uFFFD\uFFFD"},
                      InvalidUtf8Case{"OverlongThreeBytes", bytes({0xE0, 0x80, 0xAF}), L"\uFFFD\uFFFD\uFFFD"},
                      InvalidUtf8Case{"EncodedSurrogate", bytes({0xED, 0xA0, 0x80}), L"\uFFFD\uFFFD\uFFFD"},
                      InvalidUtf8Case{"AboveUnicode", bytes({0xF4, 0x90, 0x80, 0x80}), L"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      InvalidUtf8Case{"ByteFF", bytes({0xFF, 'z'}), L"\uFFFDz"},
                      InvalidUtf8Case{"Latin1Text", bytes({'M', 0xFC, 'n'}), L"M\uFFFDn"},
                      InvalidUtf8Case{"EmbeddedZeroKept", std::string("a\0b", 3), std::wstring(L"a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

// Plain ASCII runs take a short way in both directions: the text around
// the first other character must come out the same as character by character.
TEST(CodePageUtf8, AsciiRunsAndTheCharactersAfterThemConvertBothWays)
{
    struct Case {
        std::string bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {"", L""},
        {"P_viewstring", L"P_viewstring"},
        {"\xC3\xA4", L"\u00E4"},
        {"Line 7 \xE2\x82\xAC", L"Line 7 \u20AC"},
        {"ab\xF0\x9F\x98\x80"
         "cd",
         L"ab\U0001F600cd"},
        {std::string("x\0\xC3\xA4y", 5), std::wstring(L"x\0\u00E4y", 4)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::toWide(c.bytes, win::CP_UTF8), c.text) << c.bytes;
        bool usedDefault = true;
        EXPECT_EQ(win::fromWide(c.text, win::CP_UTF8, &usedDefault), c.bytes) << c.bytes;
        EXPECT_FALSE(usedDefault) << c.bytes;
    }
}

TEST(CodePageUtf8, UnencodableWideValuesBecomeReplacementAndAreReported)
{
    std::wstring text = L"a";
    text.push_back(static_cast<wchar_t>(0xD800));    // lone surrogate
    text.push_back(static_cast<wchar_t>(0x110000));  // beyond Unicode
    bool usedDefault = false;
    EXPECT_EQ(win::fromWide(text, win::CP_UTF8, &usedDefault), "a\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_TRUE(usedDefault);
    win::fromWide(L"ok", win::CP_UTF8, &usedDefault);
    EXPECT_FALSE(usedDefault);
}

// File names keep every byte: what is not UTF-8 comes back as the same bytes,
// so two such names never become one, and UTF-8 reads as its characters.
TEST(CodePageOsBytes, NamesThatAreNotUtf8SurviveTheRoundTrip)
{
    const auto esc = [](unsigned b) { return static_cast<wchar_t>(0xDC00 + b); };
    struct Case {
        std::string bytes;
        std::wstring text;
    };
    const Case cases[] = {
        {"plain.txt", L"plain.txt"},
        {"caf\xC3\xA9.txt", L"caf\u00E9.txt"},
        {bytes({'c', 'a', 'f', 0xE9}), std::wstring(L"caf") + esc(0xE9)},
        {bytes({'c', 'a', 'f', 0xE8}), std::wstring(L"caf") + esc(0xE8)},
        {bytes({0xE2, 0x82, 'x'}), std::wstring() + esc(0xE2) + esc(0x82) + L"x"},
        {bytes({0xED, 0xB2, 0x80}), std::wstring() + esc(0xED) + esc(0xB2) + esc(0x80)},
        {bytes({0xC0, 0xAF, 0xFF}), std::wstring() + esc(0xC0) + esc(0xAF) + esc(0xFF)},
        {bytes({0xE4, 0xB8, 0xAD, 0xE4, 0xB8}), std::wstring(L"\u4E2D") + esc(0xE4) + esc(0xB8)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(win::osBytesToWide(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(win::wideToOsBytes(c.text), c.bytes) << c.bytes;
    }
    for (unsigned b = 0x80; b <= 0xFF; ++b)
        EXPECT_EQ(win::wideToOsBytes(win::osBytesToWide(bytes({'n', b}))), bytes({'n', b})) << b;
    // Only the escapes of bytes have a byte form; other lone surrogates do not.
    EXPECT_EQ(win::wideToOsBytes(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(win::wideToOsBytes(std::wstring(1, esc(0x7F))), "\xEF\xBF\xBD");
    // Text in general still shows what it cannot read as U+FFFD.
    EXPECT_EQ(win::utf8ToWide(bytes({'c', 'a', 'f', 0xE9})), L"caf\uFFFD");
}

// ---- Windows-1252 ---------------------------------------------------------------

TEST(CodePage1252, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    const std::wstring wide = win::toWide(all, win::CP_1252);
    ASSERT_EQ(wide.size(), all.size());
    EXPECT_EQ(wide[0x80 - 1], L'\u20AC');
    EXPECT_EQ(wide[0x9F - 1], L'\u0178');
    EXPECT_EQ(wide[0x81 - 1], L'\u0081');  // undefined byte keeps its value
    EXPECT_EQ(wide[0xFF - 1], L'\u00FF');
    bool usedDefault = true;
    EXPECT_EQ(win::fromWide(wide, win::CP_1252, &usedDefault), all);
    EXPECT_FALSE(usedDefault);
}

TEST(CodePage1252, UnrepresentableCharactersBecomeTheDefaultCharacter)
{
    bool usedDefault = false;
    EXPECT_EQ(win::fromWide(L"a\u0101\u4E2D\U0001F600z", win::CP_1252, &usedDefault), "a???z");
    EXPECT_TRUE(usedDefault);
}

// ---- UTF-16 -----------------------------------------------------------------------

TEST(CodePageUtf16, SupplementaryCharactersBecomeSurrogatePairs)
{
    const std::wstring text = L"a\U0001F600\u00E9";
    const std::u16string units = win::wideToUtf16(text);
    EXPECT_EQ(units, (std::u16string{u'a', 0xD83D, 0xDE00, 0x00E9}));
    EXPECT_EQ(win::utf16ToWide(units), text);
}

TEST(CodePageUtf16, LoneSurrogatesSurviveTheRoundTrip)
{
    // A high surrogate at the end, a low one alone, and a reversed pair.
    const std::u16string units{0xD800, u'x', 0xDC00, 0xDC00, 0xD800};
    const std::wstring wide = win::utf16ToWide(units);
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(static_cast<unsigned>(wide[0]), 0xD800u);
    EXPECT_EQ(win::wideToUtf16(wide), units);
}

TEST(CodePageUtf16, ValuesBeyondUnicodeBecomeReplacement)
{
    std::wstring text(1, static_cast<wchar_t>(0x110000));
    EXPECT_EQ(win::wideToUtf16(text), std::u16string(1, u'\uFFFD'));
}

TEST(CodePageUtf16, LittleEndianBytes)
{
    const std::string le = win::wideToUtf16le(L"A\u20AC\U0001F600");
    EXPECT_EQ(le, bytes({0x41, 0x00, 0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_EQ(win::utf16leToWide(le), L"A\u20AC\U0001F600");
    // An odd trailing byte is no unit.
    EXPECT_EQ(win::utf16leToWide(bytes({0x41, 0x00, 0x42})), L"A\uFFFD");
}
