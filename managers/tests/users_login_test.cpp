// The login on real databases with an open session: names without regard to
// capitals, passwords against their hashes, users bound to the account the
// process runs under (a stand-in account for the tests), the store-password
// flag, the initial administrator without a user database, the web guest,
// and the account of the process taken from its real uid.

#include "users_test_support.h"

#include "QBRDatabaseMgr.h"
#include "engine/password.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Environment.h"
#include "zel_WorldObject.h"

#include <pwd.h>
#include <unistd.h>

#include <string>

namespace userstest {
namespace {

using managerstest::ScopedEnv;

class FakeAccount : public ow_OsAccount {
public:
    vc_String processAccountName() const override { return vc_String(name.c_str()); }
    std::wstring name;
};

class LoginTest : public UsersDbTest {
protected:
    void SetUp() override
    {
        UsersDbTest::SetUp();
        ow_OsAccount::install(&account);
        anna = user(L"anna", L"u-anna");
        anna->setPassword(vc_String(L"Secret-1"));
        set(anna, "SAVETIME", L"600");
        bob = user(L"bob", L"u-bob");
        bob->setPassword(vc_String(L"bobs-own"));
        set(bob, "NTSECURITY", L"1");
    }
    void TearDown() override
    {
        ow_OsAccount::install(nullptr);
        UsersDbTest::TearDown();
    }
    std::string currentName() { return vc_String(um().currentUserName().asWChar()).asChar(); }

    FakeAccount account;
    ow_User* anna = nullptr;
    ow_User* bob = nullptr;
};

TEST_F(LoginTest, NamesPasswordsAndAccountBindingsDecide)
{
    const struct {
        const char* label;
        const wchar_t* name;
        const wchar_t* password;
        const wchar_t* osAccount;
        int expected;
        const char* current;
    } cases[] = {
        {"name and password", L"anna", L"Secret-1", L"someone", 1, "anna"},
        {"the name in other capitals", L"ANNA", L"Secret-1", L"someone", 1, "anna"},
        {"a wrong password", L"anna", L"secret-1", L"someone", 0, ""},
        {"an empty password", L"anna", L"", L"someone", 0, ""},
        {"an unknown name", L"zed", L"Secret-1", L"someone", 0, ""},
        {"a password user whose name is the account", L"anna", L"", L"anna", 0, ""},
        {"bound to the account, any password", L"bob", L"", L"BOB", 1, "bob"},
        {"bound, another account, its own password", L"bob", L"bobs-own", L"carl", 0, ""},
        {"bound, no account known", L"bob", L"bobs-own", L"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ow_UserManagerTestAccess::reset();
        account.name = c.osAccount;
        EXPECT_EQ(::login(vc_String(c.name), vc_String(c.password), false), c.expected);
        EXPECT_EQ(currentName(), c.current);
    }
}

TEST_F(LoginTest, AnAdmittedUserBecomesCurrentWithItsUidAndAutosave)
{
    ASSERT_EQ(::login(vc_String(L"Anna"), vc_String(L"Secret-1"), false), 1);
    EXPECT_EQ(std::wstring(um().currentUserUid()), L"u-anna");
    EXPECT_EQ(um().autosaveInterval(), 600);
    EXPECT_EQ(um().currentUserLoid(), theDatabase().loidText(anna));
}

TEST_F(LoginTest, OfTwoNamesDifferingInCapitalsTheFirstDecides)
{
    ow_User* second = user(L"ANNA", L"u-other");
    second->setPassword(vc_String(L"other"));
    EXPECT_EQ(::login(vc_String(L"anna"), vc_String(L"other"), false), 0);
    EXPECT_EQ(::login(vc_String(L"ANNA"), vc_String(L"Secret-1"), false), 1);
    EXPECT_EQ(std::wstring(um().currentUserUid()), L"u-anna");
}

TEST_F(LoginTest, StoringAPasswordNeedsTheAccountTheUserIsBoundTo)
{
    // A password user cannot be taken over by naming it with a new password.
    account.name = L"anna";
    EXPECT_EQ(::login(vc_String(L"anna"), vc_String(L"taken-over"), true), 0);
    EXPECT_FALSE(anna->checkPassword(vc_String(L"taken-over")));
    EXPECT_TRUE(anna->checkPassword(vc_String(L"Secret-1")));

    // Nor a bound user from another account.
    account.name = L"carl";
    EXPECT_EQ(::login(vc_String(L"bob"), vc_String(L"new-one"), true), 0);
    EXPECT_TRUE(bob->checkPassword(vc_String(L"bobs-own")));

    // The bound user's own account stores it, and the user takes the account's name.
    account.name = L"Bob";
    EXPECT_EQ(::login(vc_String(L"BOB"), vc_String(L"new-one"), true), 1);
    EXPECT_TRUE(bob->checkPassword(vc_String(L"new-one")));
    EXPECT_EQ(std::string(vc_String(bob->name().asWChar()).asChar()), "Bob");
}

TEST_F(LoginTest, WithoutAUserDatabaseOnlyTheInitialAdministratorEnters)
{
    delete userManager;
    userManager = nullptr;
    ASSERT_EQ(theDatabase().userManagerObject(), nullptr);
    const std::string hash = odb::hashPassword("first-login");
    {
        // No setting: nobody.
        EXPECT_EQ(::login(vc_String(L"ADMINISTRATOR"), vc_String(L"first-login"), false), 0);
    }
    ScopedEnv setting("ADMIN_INITIAL_PASSWORD_HASH", hash);
    const struct {
        const wchar_t* name;
        const wchar_t* password;
        int expected;
    } cases[] = {
        {L"ADMINISTRATOR", L"first-login", 1},
        {L"administrator", L"first-login", 1},
        {L"AdMiNiStRaToR", L"first-login", 1},
        {L"ADMINISTRATOR", L"First-login", 0},
        {L"ADMINISTRATOR", L"", 0},
        {L"anna", L"first-login", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        ow_UserManagerTestAccess::reset();
        EXPECT_EQ(::login(vc_String(c.name), vc_String(c.password), false), c.expected);
        EXPECT_EQ(um().isAdministrator(), c.expected);
        EXPECT_EQ(std::wstring(um().currentUserUid()), L"");  // no identity
    }
    // The setting holds the hash: the hash itself is no password.
    EXPECT_EQ(::login(vc_String(L"ADMINISTRATOR"), vc_String(hash.c_str()), false), 0);
}

TEST_F(LoginTest, WithoutASessionOrASystemDatabaseOnlyTheInitialAdministratorEnters)
{
    // No session, and the environment names no system database.
    m_session.reset();
    ASSERT_FALSE(theDatabase().isSessionOpen());
    ScopedEnv setting("ADMIN_INITIAL_PASSWORD_HASH", odb::hashPassword("first-login"));
    EXPECT_EQ(::login(vc_String(L"anna"), vc_String(L"Secret-1"), false), 0);
    EXPECT_EQ(::login(vc_String(L"Administrator"), vc_String(L"wrong"), false), 0);
    EXPECT_EQ(::login(vc_String(L"Administrator"), vc_String(L"first-login"), false), 1);
    EXPECT_EQ(um().isAdministrator(), 1);
    EXPECT_FALSE(theDatabase().isSessionOpen());
}

TEST_F(LoginTest, TheWebGuestIsLookedUpLikeAnyUserOnceTheSystemDatabaseIsConnected)
{
    ow_User* guest = user(L"WebGuest", L"u-guest");
    guest->setPassword(vc_String(L"guest-pw"));
    ASSERT_FALSE(um().isWebGuestAllowed());
    EXPECT_EQ(::login(vc_String(L"WebGuest"), vc_String(L"guest-pw"), false), 1);
    EXPECT_FALSE(ow_KernelState::instance().isLockFree());
}

// The users' accounts in the global context, read from the system database
// of the section the last login chose.
class WindowsAccountsTest : public UsersDbTest {
protected:
    std::string extraIni() const override { return "SYS_DB=plant\nDEF_DB=plant\n"; }
    void TearDown() override
    {
        vc_Environment::setEnvSection(section);
        UsersDbTest::TearDown();
    }
    vc_String section = vc_Environment::actualSection();
};

TEST_F(WindowsAccountsTest, TheAccountIsTheTextBetweenTheAngleBrackets)
{
    ow_User* anna = user(L"anna", L"u-anna");
    set(anna, "P_windowsid", L"Anna Berg <CORP\\anna>");
    ow_User* bert = user(L"bert", L"u-bert");
    set(bert, "P_windowsid", L"no brackets");
    ow_GlobalContext& context = ow_GlobalContext::instance();

    // Without the domain of the last login nothing is read.
    EXPECT_EQ(um().loadWindowsAccounts(), 0);
    ow_GlobalContext::UcStringMap before;
    context.copyUserWindowsIds(before);
    EXPECT_EQ(before.count(zel_UcString(L"u-anna")), 0u);

    ASSERT_TRUE(vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_DOMAIN"), vc_String(L"GLOBAL")));
    EXPECT_EQ(um().loadWindowsAccounts(), 1);
    zel_UcString account;
    context.userWindowsId(zel_UcString(L"u-anna"), account);
    EXPECT_EQ(std::wstring(account.asWChar()), L"CORP\\anna");
    context.userWindowsId(zel_UcString(L"u-bert"), account);
    EXPECT_EQ(std::wstring(account.asWChar()), L"");
    zel_UcString uid;
    context.userUidOfWindowsId(uid, zel_UcString(L"CORP\\anna"));
    EXPECT_EQ(std::wstring(uid.asWChar()), L"u-anna");
}

TEST(OsAccountTest, TheAccountComesFromTheRealUidNotFromTheEnvironment)
{
    ScopedEnv user("USER", std::string("intruder"));
    ScopedEnv logname("LOGNAME", std::string("intruder"));
    const passwd* entry = ::getpwuid(::getuid());
    const std::string expected = entry && entry->pw_name ? entry->pw_name : "";
    EXPECT_EQ(std::string(ow_OsAccount::current().processAccountName().asChar()), expected);
    EXPECT_NE(std::string(ow_OsAccount::current().processAccountName().asChar()), "intruder");
}

}  // namespace
}  // namespace userstest
