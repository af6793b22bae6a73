#include "win_locale.h"
#include "win_registry.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

namespace {

// A scratch per-user folder and a chosen numeric locale of the environment.
class UserLocaleTest : public ::testing::Test {
protected:
    wintest::TempDir dir;
    wintest::ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
    wintest::ScopedEnv all{"LC_ALL", std::nullopt};
    wintest::ScopedEnv numeric{"LC_NUMERIC", std::string("C")};
};

TEST_F(UserLocaleTest, TheCLocaleCountsAsTheWindowsDefault)
{
    EXPECT_EQ(win::GetUserLocaleInfo(win::LOCALE_SDECIMAL), L".");
    EXPECT_EQ(win::GetUserLocaleInfo(win::LOCALE_STHOUSAND), L",");
    wintest::ScopedEnv utf8("LC_ALL", std::string("C.UTF-8"));
    EXPECT_EQ(win::GetUserLocaleInfo(win::LOCALE_STHOUSAND), L",");
}

TEST_F(UserLocaleTest, TheUsersOwnSeparatorsComeFirstAndAreReadAtEveryCall)
{
    ASSERT_TRUE(win::RegSetString(L"Control Panel\\International", L"sDecimal", L","));
    ASSERT_TRUE(win::RegSetString(L"Control Panel\\International", L"sThousand", L"\u00A0"));
    EXPECT_EQ(win::GetUserLocaleInfo(win::LOCALE_SDECIMAL), L",");
    EXPECT_EQ(win::GetUserLocaleInfo(win::LOCALE_STHOUSAND), L"\u00A0");

    // An emptied choice is no choice: the locale's separator again.
    ASSERT_TRUE(win::RegSetString(L"Control Panel\\International", L"sDecimal", L""));
    EXPECT_EQ(win::GetUserLocaleInfo(win::LOCALE_SDECIMAL), L".");
}

TEST_F(UserLocaleTest, AnUnknownLocaleNameFallsBackToTheDefault)
{
    wintest::ScopedEnv unknown("LC_ALL", std::string("xx_NOWHERE.UTF-8"));
    EXPECT_EQ(win::GetUserLocaleInfo(win::LOCALE_SDECIMAL), L".");
    EXPECT_EQ(win::GetUserLocaleInfo(win::LOCALE_STHOUSAND), L",");
    EXPECT_EQ(win::GetUserLocaleInfo(static_cast<win::LocaleInfoType>(0x1234)), L"");
}

}  // namespace
