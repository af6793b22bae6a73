// Database users: the password only ever as a salted hash (set, checked,
// never read back), new uids in registry form, and the access-control moves
// that changes of "ADMINISTRATOR" and "P_windowsid" ask for, with a client of
// the tests in place of the access-control server.

#include "managers_test_support.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_User.h"
#include "ow_accessData.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using managerstest::ManagersDbTest;

struct UserFields : ow_User {
    static constexpr auto narrow = &UserFields::pPasswd;
    static constexpr auto wide = &UserFields::pUcPasswd;
};

// What the access-control client of the tests was asked, and its answers.
struct AccessScript {
    int initAnswer = 0;
    int moveAnswer = 0;
    std::vector<std::string> calls;
};
AccessScript* g_script = nullptr;

class ScriptedClient : public ow_AccessControlClient {
public:
    int initialize() override
    {
        g_script->calls.push_back("init");
        return g_script->initAnswer;
    }
    int moveWindowsUserToGroup(const vc_String& account, bool administrator) override
    {
        g_script->calls.push_back(std::string("move ") + account.asChar() + (administrator ? " admin" : " user"));
        return g_script->moveAnswer;
    }
    vc_String errorText(int code) override { return vc_String((L"code " + std::to_wstring(code)).c_str()); }
};

class UserTest : public ManagersDbTest {
protected:
    void SetUp() override
    {
        ManagersDbTest::SetUp();
        g_script = &script;
        ow_AccessControlClient::setFactory(
            []() -> std::unique_ptr<ow_AccessControlClient> { return std::make_unique<ScriptedClient>(); });
    }
    void TearDown() override
    {
        ow_AccessControlClient::setFactory(nullptr);
        g_script = nullptr;
        ManagersDbTest::TearDown();
    }
    ow_User* newUser()
    {
        m_dom->set_default_db("plant.sys");
        return new (PClassObject<ow_User>::Pointer()) ow_User();
    }
    // Sets a property through the user's setProperty, the road of every
    // change of an existing value (a new value is made silently first).
    static void set(ow_User* user, const wchar_t* name, const wchar_t* text)
    {
        zel_Property* value = user->getProperty(zel_UcString(name));
        if (value == nullptr) {
            user->setPropertyText(vc_String(name), vc_String(L""), false);
            value = user->getProperty(zel_UcString(name));
        }
        ASSERT_NE(value, nullptr);
        value->setValue(text);
        user->setProperty(value, true);
        user->deleteProperty(value);
    }
    AccessScript script;
};

TEST_F(UserTest, PasswordsAreKeptAsSaltedHashesOnly)
{
    ow_User* user = newUser();
    user->setPassword(vc_String(L"s3cret;\u00e4"));
    commit();
    const std::string stored = vc_String((user->*UserFields::wide).asWChar()).copyAsUTF8();
    EXPECT_EQ(stored.find("s3cret"), std::string::npos);
    EXPECT_EQ(stored.rfind("$", 0), 0u) << stored;
    EXPECT_STREQ((user->*UserFields::narrow).asChar(), "");
    EXPECT_TRUE(user->checkPassword(vc_String(L"s3cret;\u00e4")));
    EXPECT_FALSE(user->checkPassword(vc_String(L"s3cret;a")));
    EXPECT_FALSE(user->checkPassword(vc_String(L"")));

    // Two users with one password share no stored value (a fresh salt each).
    ow_User* other = newUser();
    other->setPassword(vc_String(L"s3cret;\u00e4"));
    EXPECT_NE(vc_String((other->*UserFields::wide).asWChar()).copyAsUTF8(), stored);

    // No password locks the account: nothing matches it, not even nothing.
    user->setPassword(vc_String(L""));
    EXPECT_TRUE(user->hasPassword());
    EXPECT_FALSE(user->checkPassword(vc_String(L"")));
    EXPECT_FALSE(user->checkPassword(vc_String(L"!")));
}

TEST_F(UserTest, NewUidsAreBracedUpperCaseGuids)
{
    ow_User* user = newUser();
    user->newUid();
    const std::string first = user->getPropertyValue(L"P_uid").asChar();
    user->newUid();
    const std::string second = user->getPropertyValue(L"P_uid").asChar();
    const std::regex guid("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    EXPECT_TRUE(std::regex_match(first, guid)) << first;
    EXPECT_TRUE(std::regex_match(second, guid)) << second;
    EXPECT_NE(first, second);
}

TEST_F(UserTest, AUidIsMadeOnFirstDemandWithItsFormatInTheSystemDatabase)
{
    ow_User* user = newUser();
    user->setName(zel_UcString(L"anna"));
    ow_Database* db = getDatabaseMgr()->getDatabase();
    // Whatever database is the default, the format goes to the system database.
    m_dom->set_default_db("plant.prj");
    EXPECT_EQ(user->uid(), L"anna");
    EXPECT_EQ(db->defaultDatabaseName(), L"plant.prj");
    ow_accessData* record = db->accessData(db->systemDbName());
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->globalElements, nullptr);
    zel_PropertyFormat* format = record->globalElements->format(zel_String("P_uid_VCS-USER"));
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(format->databaseName(), db->systemDbName());
    EXPECT_STREQ(format->sheets().asChar(), "PGR_GENERAL");

    zel_Property* value = user->getStoredProperty(zel_String("P_uid"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->propertyFormat(), format);
    user->deleteProperty(value);

    // The second demand reads the stored id; a new id keeps the one format.
    user->setName(zel_UcString(L"bert"));
    EXPECT_EQ(user->uid(), L"anna");
    user->newUid();
    EXPECT_NE(user->uid(), L"anna");
    EXPECT_EQ(record->globalElements->format(zel_String("P_uid_VCS-USER")), format);
    EXPECT_EQ(db->defaultDatabaseName(), L"plant.prj");
}

TEST_F(UserTest, ACopyKeepsThePasswordButNotTheIdentity)
{
    ow_User* user = newUser();
    user->setName(zel_UcString(L"anna"));
    user->setPassword(vc_String(L"pw-1"));
    user->newUid();
    set(user, L"P_windowsid", L"PLANT\\anna");
    ow_User* copy = user->copyPersistent();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, user);
    EXPECT_STREQ(copy->type().asChar(), "VCS-USER");
    EXPECT_TRUE(copy->checkPassword(vc_String(L"pw-1")));
    const std::string uid = copy->getPropertyValue(L"P_uid").asChar();
    EXPECT_EQ(uid.size(), 38u);
    EXPECT_NE(uid, std::string(user->getPropertyValue(L"P_uid").asChar()));
    EXPECT_STREQ(copy->getPropertyValue(L"P_windowsid").asChar(), "");
    EXPECT_STREQ(user->getPropertyValue(L"P_windowsid").asChar(), "PLANT\\anna");
}

// What the user was shown (the error file keeps it too).
class ShownWarnings : public zel_ErrorManager {
public:
    ShownWarnings() { ow_GlobalContext::instance().setErrorManager(this); }
    ~ShownWarnings() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void reportAndShow(const zel_UcString& text) override { shown.push_back(vc_String(text.asWChar()).asChar()); }
    std::vector<std::string> shown;
};

// A move of a Windows account that was not made is shown to the user, not
// only written to the error file: without a server on this platform, with a
// server that cannot be used, and with one that refuses the move.
TEST_F(UserTest, AMoveThatWasNotMadeIsShownToTheUser)
{
    struct Case {
        const char* what;
        bool builtIn;
        int initAnswer;
        int moveAnswer;
        std::string shown;
    };
    const std::string cannotInit = zel_LangInterface::langStr(vc_String(L"SYSWARNING_INIT_VSKRAcServer")).asChar();
    const std::string notMoved =
        std::string(zel_LangInterface::langStr(vc_String(L"SYSWARNING_MOVING_WDUSER_TOGROUP")).asChar()) + " code 17";
    const Case cases[] = {
        {"no server on this platform", true, 0, 0, cannotInit},
        {"the server cannot be used", false, 3, 0, cannotInit},
        {"the server refuses the move", false, 0, 17, notMoved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ow_User* user = newUser();
        set(user, L"P_windowsid", L"PLANT\\erik");
        if (c.builtIn)
            ow_AccessControlClient::setFactory(nullptr);
        script.initAnswer = c.initAnswer;
        script.moveAnswer = c.moveAnswer;
        {
            ShownWarnings warnings;
            set(user, L"ADMINISTRATOR", L"1");
            EXPECT_EQ(warnings.shown, std::vector<std::string>{c.shown});
        }
        EXPECT_STREQ(user->getPropertyValue(L"ADMINISTRATOR").asChar(), "1");
        ow_AccessControlClient::setFactory(
            []() -> std::unique_ptr<ow_AccessControlClient> { return std::make_unique<ScriptedClient>(); });
    }
}

TEST_F(UserTest, AdministratorAndWindowsAccountMoveTheAccount)
{
    struct Step {
        const wchar_t* property;
        const wchar_t* value;
        std::vector<std::string> calls;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"administrator without a Windows account moves nobody", {{L"ADMINISTRATOR", L"1", {}}}},
        {"a Windows account without the administrator flag moves nobody", {{L"P_windowsid", L"PLANT\\anna", {}}}},
        {"a Windows account of a user who is no administrator",
         {{L"ADMINISTRATOR", L"0", {}}, {L"P_windowsid", L"PLANT\\anna", {"init", "move PLANT\\anna user"}}}},
        {"the administrator flag of a user with a Windows account",
         {{L"P_windowsid", L"PLANT\\bert", {}},
          {L"ADMINISTRATOR", L"1", {"init", "move PLANT\\bert admin"}},
          {L"ADMINISTRATOR", L"0", {"init", "move PLANT\\bert user"}}}},
        {"an empty Windows account moves nobody", {{L"ADMINISTRATOR", L"1", {}}, {L"P_windowsid", L"", {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ow_User* user = newUser();
        for (const Step& step : c.steps) {
            script.calls.clear();
            set(user, step.property, step.value);
            EXPECT_EQ(script.calls, step.calls) << vc_String(step.property).asChar();
        }
    }
}

TEST_F(UserTest, AccessControlFailuresAreReportedAndChangeNothingElse)
{
    struct Case {
        int initAnswer;
        int moveAnswer;
        std::vector<std::string> calls;
        const char* reported;
    };
    const Case cases[] = {
        {3, 0, {"init"}, "SYSWARNING_INIT_VSKRAcServer"},
        {0, 17, {"init", "move PLANT\\carl admin"}, "SYSWARNING_MOVING_WDUSER_TOGROUP code 17"},
    };
    for (const Case& c : cases) {
        ow_User* user = newUser();
        set(user, L"P_windowsid", L"PLANT\\carl");
        script.initAnswer = c.initAnswer;
        script.moveAnswer = c.moveAnswer;
        script.calls.clear();
        ::testing::internal::CaptureStdout();
        set(user, L"ADMINISTRATOR", L"1");
        const std::string shown = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(script.calls, c.calls);
        EXPECT_NE(shown.find(c.reported), std::string::npos) << shown;
        // The property is set whatever the server said.
        EXPECT_STREQ(user->getPropertyValue(L"ADMINISTRATOR").asChar(), "1");
    }
}

// The program's own client: no access-control server runs here, so a move is reported as not done.
TEST_F(UserTest, WithoutAServerTheMoveIsReportedAsNotDone)
{
    ow_AccessControlClient::setFactory(nullptr);
    ow_User* user = newUser();
    set(user, L"P_windowsid", L"PLANT\\dora");
    ::testing::internal::CaptureStdout();
    set(user, L"ADMINISTRATOR", L"1");
    const std::string shown = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(shown.find("SYSWARNING_INIT_VSKRAcServer"), std::string::npos) << shown;
    EXPECT_STREQ(user->getPropertyValue(L"ADMINISTRATOR").asChar(), "1");
}

}  // namespace
