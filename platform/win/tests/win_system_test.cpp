#include "win_system.h"

#include "win_test_support.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

using wintest::ScopedEnv;

TEST(EnvironmentVariables, SetGetAndDelete)
{
    ScopedEnv guard("VOSKARE_TEST_VAR", std::nullopt);
    std::wstring value = L"stale";
    EXPECT_FALSE(win::GetEnvironmentVariable(L"VOSKARE_TEST_VAR", value));
    EXPECT_EQ(value, L"");

    ASSERT_TRUE(win::SetEnvironmentVariable(L"VOSKARE_TEST_VAR", L"C:\\Pr\u00FCfung; x=y"));
    EXPECT_TRUE(win::GetEnvironmentVariable(L"VOSKARE_TEST_VAR", value));
    EXPECT_EQ(value, L"C:\\Pr\u00FCfung; x=y");
    EXPECT_STREQ(std::getenv("VOSKARE_TEST_VAR"), "C:\\Pr\xC3\xBC"
                                                  "fung; x=y")
        << "programs we start see UTF-8";

    ASSERT_TRUE(win::SetEnvironmentVariable(L"VOSKARE_TEST_VAR", L""));
    EXPECT_TRUE(win::GetEnvironmentVariable(L"VOSKARE_TEST_VAR", value)) << "set but empty is still set";
    EXPECT_EQ(value, L"");

    EXPECT_TRUE(win::DeleteEnvironmentVariable(L"VOSKARE_TEST_VAR"));
    EXPECT_FALSE(win::GetEnvironmentVariable(L"VOSKARE_TEST_VAR", value));
}

TEST(EnvironmentVariables, BadNamesAreRefused)
{
    std::wstring value;
    EXPECT_FALSE(win::SetEnvironmentVariable(L"", L"x"));
    EXPECT_FALSE(win::SetEnvironmentVariable(L"A=B", L"x"));
    EXPECT_FALSE(win::GetEnvironmentVariable(L"", value));
    EXPECT_FALSE(win::DeleteEnvironmentVariable(L"A=B"));
}

TEST(ComputerName, IsTheVariableWhenSetElseTheHostName)
{
    {
        ScopedEnv name("COMPUTERNAME", std::string("PLANT-PC"));
        EXPECT_EQ(win::GetComputerName(), L"PLANT-PC");
    }
    {
        ScopedEnv name("COMPUTERNAME", std::nullopt);
        EXPECT_FALSE(win::GetHostName().empty());
        EXPECT_EQ(win::GetComputerName(), win::GetHostName());
    }
    {
        ScopedEnv name("COMPUTERNAME", std::string(""));
        EXPECT_EQ(win::GetComputerName(), win::GetHostName());
    }
}

TEST(UserAndProcess, NamesTheAccountAndProcess)
{
    const passwd* account = ::getpwuid(::geteuid());
    ASSERT_NE(account, nullptr);
    const std::string name = account->pw_name;
    EXPECT_EQ(win::GetUserName(), std::wstring(name.begin(), name.end()));
    {
        ScopedEnv user("USER", std::string("someone-else"));
        EXPECT_EQ(win::GetUserName(), std::wstring(name.begin(), name.end())) << "the account, not a variable";
    }
    EXPECT_EQ(win::GetCurrentProcessId(), static_cast<uint32_t>(::getpid()));
}

TEST(UserAndProcess, HomeFollowsTheVariable)
{
    ScopedEnv home("HOME", std::string("/some/home"));
    EXPECT_EQ(win::GetHomeDirectory(), L"/some/home");
}

}  // namespace
