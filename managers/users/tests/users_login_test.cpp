// The login on real databases with an open session: names without regard to
// capitals, passwords against their hashes, users bound to the account the
// process runs under (a stand-in account for the tests), the store-password
// flag, the initial administrator without a user database, the web guest,
// and the account of the process taken from its real uid.

#include "users_test_support.h"

#include "db_test_support.h"

#include "PClass.h"
#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "engine/password.h"
#include "odb_admin.h"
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

// One process, two logins: the second user's rights, groups, directory and
// autosave are its own, whatever the first held. Anna is an administrator who
// may add users and edit the dictionary, in the group "Design", with an
// autosave interval; Bob stores no right, no group and no interval.
TEST_F(LoginTest, ASecondLoginInTheProcessHasNothingOfTheFirstUser)
{
    set(anna, "ADMINISTRATOR", L"1");
    set(anna, "ADDUSERS", L"1");
    set(anna, "EDITDICT", L"1");
    hold(group(L"Design", L"g-design"), anna);
    const struct {
        const char* label;
        const wchar_t* name;
        const wchar_t* password;
        int admitted;
        const char* current;
        int rights;  // administrator, may add users and edit the dictionary
        std::vector<std::string> groups;
        std::vector<std::string> directory;
        int64_t autosave;
    } cases[] = {
        {"another user", L"bob", L"", 1, "bob", 0, {}, {"anna", "bob"}, 0},
        {"a refused login", L"anna", L"wrong", 0, "", 0, {}, {}, 0},
        {"the same user again", L"anna", L"Secret-1", 1, "anna", 1, {"Design"}, {"anna", "bob"}, 600},
    };
    account.name = L"bob";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ow_UserManagerTestAccess::reset();
        ASSERT_EQ(::login(vc_String(L"anna"), vc_String(L"Secret-1"), false), 1);
        ASSERT_EQ(um().isAdministrator(), 1);
        ASSERT_EQ(words(um().groupNames()), std::vector<std::string>{"Design"});

        EXPECT_EQ(::login(vc_String(c.name), vc_String(c.password), false), c.admitted);
        EXPECT_EQ(currentName(), c.current);
        EXPECT_EQ(um().isAdministrator(), c.rights);
        EXPECT_EQ(um().hasRight(ow_UserManager::ADDUSERS), c.rights);
        EXPECT_EQ(um().hasRight(ow_UserManager::EDITDICT), c.rights);
        EXPECT_EQ(um().hasRight(ow_UserManager::USE_INPUTFORMS), 1) << "on unless a user turns it off";
        EXPECT_EQ(words(um().groupNames()), c.groups);
        EXPECT_EQ(words(um().allUserNames()), c.directory);
        EXPECT_EQ(um().autosaveInterval(), c.autosave);
        vc_Collection<vc_String>* names = nullptr;
        vc_Collection<vc_String>* values = nullptr;
        um().rightLists(names, values);
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names->count(), c.rights != 0 ? 1u : 0u) << "EDITDICT alone, for Anna";
        EXPECT_EQ(um().rightDisplayList().wordNumber() != 0, c.rights != 0);
    }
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

// Login without an open session: the login opens the process's session for
// the check and closes it again. The world is the database layer's: a
// definition database "plant.def" and a system database "net.sys" holding the
// user directory, written in a session of the test's own that is closed
// before the login.
class SessionLoginTest : public dbtest::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ow_OsAccount::install(&account);
        ow_UserManagerTestAccess::reset();
    }
    void TearDown() override
    {
        ow_OsAccount::install(nullptr);
        ow_UserManagerTestAccess::reset();
        SessionTest::TearDown();
    }
    // The user directory in the system database: anna with her password and bob bound to an account.
    void writeUsers()
    {
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        db->setDefaultDatabase(db->systemDbName());
        auto* directory = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
        directory->setType("VCS-UMGR");
        directory->setName(zel_UcString(L"Users"));
        auto* anna = new (PClassObject<ow_User>::Pointer()) ow_User();
        anna->setName(zel_UcString(L"anna"));
        anna->setPropertyText(vc_String(L"P_uid"), vc_String(L"u-anna"), false);
        anna->setPassword(vc_String(L"Secret-1"));
        directory->addSubObject(anna, ow_LinkKind::STRUCTURE);
        auto* bob = new (PClassObject<ow_User>::Pointer()) ow_User();
        bob->setName(zel_UcString(L"bob"));
        bob->setPassword(vc_String(L"bobs-own"));
        bob->setPropertyText(vc_String(L"NTSECURITY"), vc_String(L"1"), false);
        directory->addSubObject(bob, ow_LinkKind::STRUCTURE);
    }
    void closeOwnSession()
    {
        db->commit();
        db->closeSession(true);
        ASSERT_FALSE(db->isSessionOpen());
    }
    std::string currentName() { return vc_String(ow_UserManager::instance()->currentUserName().asWChar()).asChar(); }

    FakeAccount account;
};

TEST_F(SessionLoginTest, WithBothDatabasesTheLoginOpensAndClosesTheSession)
{
    writeUsers();
    closeOwnSession();
    account.name = L"carl";
    const struct {
        const wchar_t* name;
        const wchar_t* password;
        int result;
        const char* current;
    } cases[] = {
        {L"ANNA", L"Secret-1", 1, "anna"},
        {L"anna", L"secret-1", 0, ""},
        {L"nobody", L"Secret-1", 0, ""},
        // Bound to another account than the process's: refused even with the right password.
        {L"bob", L"bobs-own", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        ow_UserManagerTestAccess::reset();
        EXPECT_EQ(::login(vc_String(c.name), vc_String(c.password), false), c.result);
        EXPECT_EQ(currentName(), c.current);
        EXPECT_FALSE(db->isSessionOpen()) << "the login closes the session it opened";
    }
    account.name = L"bob";
    EXPECT_EQ(::login(vc_String(L"bob"), vc_String(L"bobs-own"), false), 1);
    EXPECT_FALSE(db->isSessionOpen());
}

TEST_F(SessionLoginTest, ReloadingTheCurrentUserReadsItFromTheSystemDatabaseOfTheLastDomain)
{
    ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
    db->setDefaultDatabase(db->systemDbName());
    auto* directory = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
    directory->setType("VCS-UMGR");
    auto* anna = new (PClassObject<ow_User>::Pointer()) ow_User();
    anna->setName(zel_UcString(L"anna"));
    anna->setPropertyText(vc_String(L"P_uid"), vc_String(L"u-anna"), false);
    anna->setPropertyText(vc_String(L"SAVETIME"), vc_String(L"600"), false);
    directory->addSubObject(anna, ow_LinkKind::STRUCTURE);
    auto* other = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
    other->setName(zel_UcString(L"not a user"));
    const zel_String annaLoid = db->loidText(anna);
    const zel_String otherLoid = db->loidText(other);
    closeOwnSession();
    const std::string loidText = annaLoid.asChar();
    // The record stays where it is when a test throws it away.
    ow_UserManager& users = *ow_UserManager::instance();

    // Without the domain of the last login only the LOID is taken, and the
    // environment names the user by it.
    EXPECT_EQ(users.reloadCurrentUser(annaLoid), 0);
    EXPECT_EQ(std::string(users.currentUserLoid().asChar()), loidText);
    EXPECT_EQ(std::string(vc_Environment::userName().asChar()), loidText);
    EXPECT_EQ(currentName(), "");
    EXPECT_FALSE(db->isSessionOpen());

    ASSERT_TRUE(vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_DOMAIN"), vc_String(L"GLOBAL")));
    struct Case {
        const zel_String* loid;
        int result;
        const char* name;   // the record's
        const char* login;  // the environment's
        const wchar_t* uid;
        int64_t autosave;
        const char* directory;  // the names of all users, read only for a user
    };
    const std::string otherText = otherLoid.asChar();
    const Case cases[] = {
        {&annaLoid, 1, "anna", "anna", L"u-anna", 600, "anna"},
        // Another object is no user: the environment keeps the LOID.
        {&otherLoid, 0, "", otherText.c_str(), L"", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loid->asChar());
        ow_UserManagerTestAccess::reset();
        EXPECT_EQ(users.reloadCurrentUser(*c.loid), c.result);
        EXPECT_EQ(currentName(), c.name);
        EXPECT_EQ(std::string(vc_Environment::userName().asChar()), c.login);
        EXPECT_EQ(std::wstring(users.currentUserUid()), c.uid);
        EXPECT_EQ(users.autosaveInterval(), c.autosave);
        EXPECT_EQ(text(users.allUserNames()), c.directory);
        EXPECT_FALSE(db->isConnected(db->systemDbName())) << "the system database is disconnected again";
    }
}

TEST_F(SessionLoginTest, WithoutAUserDirectoryTheInitialAdministratorKeepsTheSessionOpen)
{
    closeOwnSession();
    ScopedEnv setting("ADMIN_INITIAL_PASSWORD_HASH", odb::hashPassword("first-login"));
    EXPECT_EQ(::login(vc_String(L"Administrator"), vc_String(L"wrong"), false), 0);
    EXPECT_TRUE(db->isSessionOpen());
    db->closeSession(false);
    EXPECT_EQ(::login(vc_String(L"Administrator"), vc_String(L"first-login"), false), 1);
    EXPECT_EQ(ow_UserManager::instance()->isAdministrator(), 1);
    EXPECT_TRUE(db->isSessionOpen()) << "the application goes on in this session";
}

TEST_F(SessionLoginTest, WithoutADefinitionDatabaseTheSessionRunsOnTheSystemDatabaseAlone)
{
    writeUsers();
    closeOwnSession();
    dom->utility(O_UTIL_REMOVEDB, "-rmdir", "plant.def");
    db->databaseListCache.clear();
    db->initDatabaseEnvironment();
    ASSERT_FALSE(db->databaseExists(db->definitionDbName()));
    account.name = L"carl";
    const struct {
        const wchar_t* name;
        const wchar_t* password;
        int result;
    } cases[] = {
        {L"anna", L"Secret-1", 1},
        {L"anna", L"Secret-2", 0},
        {L"nobody", L"x", 0},
        // The account binding is not consulted here: the password alone decides.
        {L"bob", L"bobs-own", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.name).asChar());
        ow_UserManagerTestAccess::reset();
        EXPECT_EQ(::login(vc_String(c.name), vc_String(c.password), false), c.result);
        EXPECT_FALSE(db->isSessionOpen());
    }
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
