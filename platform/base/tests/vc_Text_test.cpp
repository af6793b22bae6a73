#include "vc_Text.h"

#include "vc_String.h"
#include "win_codepage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace vc_Text_test_cpp {

// Sets the process locale for the time of one test and puts the old one back.
class ProcessLocale {
public:
    explicit ProcessLocale(const char* name) : m_old(std::setlocale(LC_ALL, nullptr))
    {
        m_set = std::setlocale(LC_ALL, name) != nullptr;
    }
    ~ProcessLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;
    bool set() const { return m_set; }

private:
    std::string m_old;
    bool m_set = false;
};

struct Folded {
    std::wstring upper, lower;
    bool equal, found;
    std::wstring trimmed;
};

Folded foldAll()
{
    return {vc_upper(L"Müller-Ærø ǅ"), vc_lower(L"MÜLLER-ÆRØ"), vc_equalsNoCase(L"straße", L"STRAßE"),
            vc_findNoCase(L"Rohr ÖLLEITUNG 12", L"ölleitung") == 5, vc_trimmed(L"\u3000 name\t\r\n")};
}

class vc_TextCodePage : public ::testing::Test {
protected:
    void SetUp() override { m_saved = win::ansiCodePage(); }
    void TearDown() override { win::setAnsiCodePage(m_saved); }

private:
    unsigned m_saved = win::CP_UTF8;
};

}  // namespace vc_Text_test_cpp

using vc_Text_test_cpp::Folded;
using vc_Text_test_cpp::ProcessLocale;
using vc_Text_test_cpp::vc_TextCodePage;

// Copies of these helpers once called towupper, which follows the process
// locale: under the C locale of a tool "ü" stayed "ü", under the user's UTF-8
// locale of the Qt program it became "Ü". Unicode case is the one rule now.
TEST(vc_Text, CaseIsTheSameUnderTheCLocaleAndAUtf8Locale)
{
    Folded underC, underUtf8;
    {
        ProcessLocale c("C");
        ASSERT_TRUE(c.set());
        underC = vc_Text_test_cpp::foldAll();
        EXPECT_TRUE(vc_String(L"müller").compare(vc_String(L"MÜLLER"), 0) == 0);
    }
    {
        ProcessLocale utf8("C.UTF-8");
        if (!utf8.set())
            GTEST_SKIP() << "no C.UTF-8 locale installed";
        underUtf8 = vc_Text_test_cpp::foldAll();
    }
    for (const Folded* f : {&underC, &underUtf8}) {
        EXPECT_EQ(f->upper, L"MÜLLER-ÆRØ Ǆ");
        EXPECT_EQ(f->lower, L"müller-ærø");
        EXPECT_TRUE(f->equal);
        EXPECT_TRUE(f->found);
        EXPECT_EQ(f->trimmed, L"name");
    }
    EXPECT_EQ(underC.upper, underUtf8.upper);
}

TEST(vc_Text, CaseBlindComparingFollowsTheUpperCasedUnits)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    };
    const Case cases[] = {
        {L"abc", L"ABC", 0}, {L"ä", L"Ä", 0}, {L"abc", L"abd", -1}, {L"ab", L"abc", -1},
        {L"b", L"A", 1},     {L"", L"", 0},   {L"_", L"a", 1},  // '_' (0x5F) meets 'A' (0x41)
    };
    for (const Case& c : cases) {
        const int got = vc_compareNoCase(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << "a=" << static_cast<const void*>(c.a);
        const int vc = vc_String(c.a).compare(vc_String(c.b), 0);
        EXPECT_EQ((vc > 0) - (vc < 0), c.sign) << "vc_String::compare agrees";
    }
    EXPECT_TRUE(vc_startsWithNoCase(L"Ölrohr.DWG", L"öl"));
    EXPECT_TRUE(vc_endsWithNoCase(L"Ölrohr.DWG", L".dwg"));
    EXPECT_FALSE(vc_endsWithNoCase(L"dwg", L".dwg"));
    EXPECT_EQ(vc_findNoCase(L"abcABC", L"C", 3), 5u);
    EXPECT_EQ(vc_findNoCase(L"abc", L"", 3), 3u);
    EXPECT_EQ(vc_findNoCase(L"abc", L"", 4), std::wstring_view::npos);
    EXPECT_EQ(vc_findNoCase(L"abc", L"abcd"), std::wstring_view::npos);
}

TEST(vc_Text, TrimmingTakesTheCharactersItIsGiven)
{
    EXPECT_EQ(vc_trimmed(L" \t a b \r\n"), L"a b");
    EXPECT_EQ(vc_trimmed(L" \t a b \r\n", L" \t"), L"a b \r\n");
    EXPECT_EQ(vc_trimmed(L"   "), L"");
    EXPECT_EQ(vc_trimmed(std::string_view(" x\r\n")), "x");
    EXPECT_EQ(vc_trimmed(std::string_view("--x-"), "-"), "x");
}

TEST_F(vc_TextCodePage, NarrowTextIsFoldedInTheAnsiCodePage)
{
    ASSERT_TRUE(win::setAnsiCodePage(win::CP_UTF8));
    EXPECT_EQ(vc_upper(std::string_view("m\xC3\xBCller")), "M\xC3\x9CLLER");
    EXPECT_EQ(vc_lower(std::string_view("M\xC3\x9CLLER")), "m\xC3\xBCller");
    // Bytes that are no UTF-8 keep their value; the ASCII letters still fold.
    EXPECT_EQ(vc_upper(std::string_view("ab\xFF")), "AB\xFF");
    EXPECT_TRUE(vc_equalsNoCase(std::string_view("m\xC3\xBCller"), std::string_view("M\xC3\x9CLLER")));

    ASSERT_TRUE(win::setAnsiCodePage(win::CP_1252));
    EXPECT_EQ(vc_upper(std::string_view("m\xFCller \xFF")), "M\xDCLLER \x9F");  // ÿ: Ÿ is 0x9F in 1252
    // The micro sign's capital is Greek, which Windows-1252 lacks: it stays.
    EXPECT_EQ(vc_upper(std::string_view("5 \xB5m")), "5 \xB5M");
}

TEST_F(vc_TextCodePage, ConversionsGoThroughTheCodePages)
{
    ASSERT_TRUE(win::setAnsiCodePage(win::CP_UTF8));
    EXPECT_EQ(vc_wide("\xC3\xA4"), L"ä");
    EXPECT_EQ(vc_wide(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(vc_narrow(L"ä"), "\xC3\xA4");
    EXPECT_EQ(vc_narrow(static_cast<const wchar_t*>(nullptr)), "");
    ASSERT_TRUE(win::setAnsiCodePage(win::CP_1252));
    EXPECT_EQ(vc_wide("\xE4"), L"ä");
    EXPECT_EQ(vc_narrow(L"ä€\u4E2D"), "\xE4\x80?");
    // UTF-8 whatever the ANSI code page.
    EXPECT_EQ(vc_toUtf8(L"ä"), "\xC3\xA4");
    EXPECT_EQ(vc_fromUtf8("\xC3\xA4"), L"ä");
}

TEST_F(vc_TextCodePage, AsciiIsTheSameInEveryCodePage)
{
    for (const unsigned page : {win::CP_UTF8, win::CP_1252}) {
        ASSERT_TRUE(win::setAnsiCodePage(page));
        EXPECT_EQ(vc_toAscii(L"P-100 Öl\u20AC\U0001F600\t"), "P-100 ?l??\t");
        EXPECT_EQ(vc_toAscii(static_cast<const wchar_t*>(nullptr)), "");
        EXPECT_EQ(vc_toAscii(std::wstring_view()), "");
    }
}
