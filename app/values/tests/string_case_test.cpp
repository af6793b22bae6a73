// Letter case and white space of the persistent strings: the same whatever
// locale the process runs in, as vc_String's and vc_Text's.

#include "vc_String.h"
#include "win_codepage.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace string_case_test_cpp {

// Sets the process locale for one test and puts the old one back.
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

struct Seen {
    std::wstring upperWide, lowerWide, trimmedWide;
    std::string upperNarrow, lowerNarrow;
    int natural;
    bool wildcard;
};

Seen seen()
{
    zel_UcString up(L"Müller-Ærø");
    up.toUpper();
    zel_UcString down(L"MÜLLER-ÆRØ");
    down.toLower();
    zel_UcString spaced(L"\u3000 Ölrohr\t\u2003");
    spaced.trimLeft();
    spaced.trimRight();
    zel_String narrowUp("m\xC3\xBCller");
    narrowUp.toUpper();
    zel_String narrowDown("M\xC3\x9CLLER");
    narrowDown.toLower();
    return {up.asWChar(),
            down.asWChar(),
            spaced.asWChar(),
            narrowUp.asChar(),
            narrowDown.asChar(),
            compareNatural(L"ölrohr 10", L"ÖLROHR 10"),
            zel_UcString(L"Ölrohr-12").wildCardCheck(zel_UcString(L"öl*"), false)};
}

}  // namespace string_case_test_cpp

using string_case_test_cpp::ProcessLocale;
using string_case_test_cpp::Seen;

// The persistent strings once mapped case with the C library's towupper and
// toupper, which follow the process locale: a tool without a locale left "ü"
// as it was, the Qt program (the user's UTF-8 locale) made it "Ü". They follow
// vc_String's Unicode rule now, in both.
TEST(StringCase, PersistentStringsFoldTheSameUnderTheCLocaleAndAUtf8Locale)
{
    const unsigned codePage = win::ansiCodePage();
    ASSERT_TRUE(win::setAnsiCodePage(win::CP_UTF8));
    Seen underC{}, underUtf8{};
    {
        ProcessLocale c("C");
        ASSERT_TRUE(c.set());
        underC = string_case_test_cpp::seen();
    }
    bool utf8 = false;
    {
        ProcessLocale l("C.UTF-8");
        utf8 = l.set();
        if (utf8)
            underUtf8 = string_case_test_cpp::seen();
    }
    win::setAnsiCodePage(codePage);
    for (const Seen* s : {&underC, &underUtf8}) {
        if (s == &underUtf8 && !utf8)
            break;
        EXPECT_EQ(s->upperWide, L"MÜLLER-ÆRØ");
        EXPECT_EQ(s->lowerWide, L"müller-ærø");
        EXPECT_EQ(s->trimmedWide, L"Ölrohr");
        EXPECT_EQ(s->upperNarrow, "M\xC3\x9CLLER");
        EXPECT_EQ(s->lowerNarrow, "m\xC3\xBCller");
        EXPECT_EQ(s->natural, 0);
        EXPECT_TRUE(s->wildcard);
    }
    // The rule of vc_String, which never followed the locale.
    EXPECT_EQ(vc_String(L"Müller-Ærø").toUpper().wstr(), underC.upperWide);
}
