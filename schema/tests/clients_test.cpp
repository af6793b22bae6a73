// Client records: registering in databases that another client (a process of
// its own) holds, the compatibility of the multi-user modes, stale records,
// deregistration, and which records count as this client's own.

#include "admin_test_support.h"

#include "PClass.h"
#include "PQuery.h"
#include "VSession.h"
#include "ow_Database.h"
#include "ow_DatabaseDetail.h"
#include "ow_DatabaseServices.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_LockObject.h"
#include "vc_Environment.h"
#include "win_system.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace dbtest;

namespace {

using Record = std::map<std::string, std::string>;

// Keeps the messages shown to the user while it is registered.
class Shown : public zel_ErrorManager {
public:
    Shown() : m_before(ow_GlobalContext::instance().errorManager())
    {
        ow_GlobalContext::instance().setErrorManager(this);
    }
    ~Shown() override { ow_GlobalContext::instance().setErrorManager(m_before); }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    void showMessage(const wchar_t* text) override { texts.push_back(text ? text : L""); }
    std::vector<std::wstring> texts;

private:
    zel_ErrorManager* m_before;
};

class ClientRecordTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        for (const char* database : {"plant.def", "parts.art", "net.sys", "shared.prj"})
            makeAdministeredDatabase(database);
        setOwnMode(1);
    }

    // This client's multi-user mode, as the environment gives it.
    void setOwnMode(int mode)
    {
        ::setenv("MULTIUSER", std::to_string(mode).c_str(), 1);
        vc_Environment::reload();
    }

    std::string stopFile() { return dir.file("stop-" + std::to_string(++m_stops)); }

    // A session of the tests (not one of the system's: its name is not the
    // product's) on the database, for writing and reading records directly.
    class TestSession {
    public:
        TestSession(ow_Database* db, const std::string& database)
            : m_db(db), m_database(database),
              m_session(std::make_unique<VSession>("tests", database.c_str(), "tests", 0, 0, &std::set_terminate))
        {}
        ~TestSession()
        {
            m_db->dropAccessData(vc_String(m_database.c_str()));
            m_session.reset();
        }

    private:
        ow_Database* m_db;
        std::string m_database;
        std::unique_ptr<VSession> m_session;
    };

    // The client records of the database with their stored properties.
    std::vector<Record> records(const std::string& database)
    {
        TestSession session(db, database);
        std::vector<Record> result;
        const PLinkVstr found = PClassObject<ow_LockObject>::Pointer()->select(database.c_str(), 0, PPredicate());
        for (std::size_t i = 0; i < found.size(); ++i) {
            auto* record = static_cast<ow_LockObject*>(found[i].get());
            Record values;
            for (const char* property : {"Computername", "Username", "Multiusermode", "Processid"}) {
                vc_String value;
                if (ow_DatabaseModel::current().propertyValue(record, property, value))
                    values[property] = value.asChar();
            }
            result.push_back(values);
        }
        return result;
    }

    // Writes client records as other clients would have left them.
    void writeRecords(const std::string& database, const std::vector<Record>& wanted)
    {
        TestSession session(db, database);
        db->setDefaultDatabase(name(database));
        for (const Record& values : wanted) {
            auto* record = new (PClassObject<ow_LockObject>::Pointer()) ow_LockObject();
            for (const auto& [property, value] : values)
                ow_DatabaseModel::current().setPropertyText(record, name(property), name(value));
        }
        dom->commit();
    }

    // What otherClients answers, inside a session of the tests.
    bool othersAllow(const std::string& database, std::string* user = nullptr)
    {
        TestSession session(db, database);
        zel_UcString computer, who;
        const bool allowed = db->otherClients(name(database), computer, who);
        if (user)
            *user = vc_String(who.asWChar()).asChar();
        return allowed;
    }

    std::string pid() const { return std::to_string(win::GetCurrentProcessId()); }

    ScopedEnv multiUser{"MULTIUSER", std::nullopt};
    int m_stops = 0;
};

TEST_F(ClientRecordTest, ADatabaseWithoutRecordsTakesTheRecordOfThisClient)
{
    const std::string database = local("shared.prj");
    EXPECT_TRUE(db->registerClient(name(database)));
    EXPECT_TRUE(db->isShared(name(database)));
    ASSERT_EQ(db->registrationList.count(), 1u);
    EXPECT_EQ(std::string(db->registrationList.at(0)->asChar()), database + ";1");

    const std::vector<Record> stored = records(database);
    ASSERT_EQ(stored.size(), 1u);
    // Linux does not set COMPUTERNAME: the host name stands in.
    EXPECT_EQ(stored[0].at("Computername"), vc_String(win::GetHostName()).asChar());
    EXPECT_EQ(stored[0].at("Username"), vc_Environment::userName().asChar());
    EXPECT_EQ(stored[0].at("Multiusermode"), "1");
    EXPECT_EQ(stored[0].at("Processid"), pid());
    // The short session of the registration is gone again.
    EXPECT_FALSE(db->isSessionOpen());

    EXPECT_TRUE(db->unregisterClient(name(database), false));
    EXPECT_TRUE(records(database).empty());
    EXPECT_EQ(db->registrationList.count(), 0u);
}

// The modes of another client (a process of its own, holding the database)
// and of this client, on a project database and on the session's own
// databases.
TEST_F(ClientRecordTest, CompatibilityOfTheMultiUserModesWithAnotherClient)
{
    struct Case {
        int other;
        int own;
        const char* database;
        bool shares;
    };
    const Case cases[] = {
        {2, 2, "shared.prj", true},  {1, 2, "shared.prj", false}, {2, 1, "shared.prj", false},
        {1, 1, "shared.prj", false}, {0, 2, "shared.prj", false}, {2, 0, "shared.prj", false},
        {1, 1, "plant.def", true},   {2, 1, "parts.art", true},   {1, 2, "net.sys", true},
        {2, 2, "net.sys", true},     {0, 1, "plant.def", false},  {1, 0, "parts.art", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.database) + " other " + std::to_string(c.other) + " own " + std::to_string(c.own));
        const std::string database = local(c.database);
        OtherClient other(database, c.other, stopFile());
        ASSERT_EQ(other.registered(), std::optional<bool>(true));
        setOwnMode(c.own);

        const std::string errorsBefore = errorFile();
        Shown shown;
        EXPECT_EQ(db->registerClient(name(database)), c.shares);
        EXPECT_EQ(db->isShared(name(database)), c.shares);
        // A client that does not share the database keeps no record there.
        EXPECT_EQ(records(database).size(), c.shares ? 2u : 1u);
        const std::string reported = errorFile().substr(errorsBefore.size());
        if (c.shares) {
            EXPECT_EQ(reported.find("is open by"), std::string::npos);
        } else {
            const std::string expected = "Database " + database + " is open by " + vc_Environment::userName().asChar() +
                                         "@" + vc_String(win::GetHostName()).asChar();
            EXPECT_NE(reported.find(expected), std::string::npos) << reported;
            // The user is told who holds the database, not only the error file.
            ASSERT_EQ(shown.texts.size(), 1u);
            EXPECT_EQ(vc_String(shown.texts[0].c_str()).copyAsUTF8(), expected);
        }
        if (c.shares) {
            EXPECT_TRUE(shown.texts.empty());
        }

        // Deregistering takes this client's record only; the other's stays
        // until the other leaves.
        EXPECT_EQ(db->unregisterClient(name(database), false), c.shares);
        EXPECT_EQ(records(database).size(), 1u);
        EXPECT_EQ(db->registrationList.count(), 0u);
        other.stop();
        EXPECT_TRUE(records(database).empty());
        setOwnMode(1);
    }
}

TEST_F(ClientRecordTest, TheOnlySessionOnADatabaseRemovesTheRecordsLeftThere)
{
    const std::string database = local("shared.prj");
    writeRecords(database,
                 {{{"Computername", "ws-1"}, {"Username", "ann"}, {"Multiusermode", "0"}, {"Processid", "11"}},
                  {{"Computername", "ws-2"}, {"Username", "bob"}, {"Multiusermode", "2"}, {"Processid", "12"}}});
    ASSERT_EQ(records(database).size(), 2u);

    EXPECT_TRUE(db->registerClient(name(database)));
    const std::vector<Record> stored = records(database);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at("Processid"), pid());
    EXPECT_TRUE(db->unregisterClient(name(database), false));
}

TEST_F(ClientRecordTest, TheFirstRecordOfAnotherClientDecides)
{
    const std::string database = local("shared.prj");
    setOwnMode(2);
    // Records are walked in the order they were written.
    writeRecords(database,
                 {{{"Computername", "ws-1"}, {"Username", "ann"}, {"Multiusermode", "2"}, {"Processid", "11"}},
                  {{"Computername", "ws-2"}, {"Username", "bob"}, {"Multiusermode", "0"}, {"Processid", "12"}}});
    EXPECT_TRUE(othersAllow(database));
}

TEST_F(ClientRecordTest, ARecordWithoutModeConflictsAndNamesItsClient)
{
    const std::string database = local("plant.def");
    struct Case {
        Record record;
        const char* user;
    };
    const Case cases[] = {
        {{{"Computername", "ws-9"}, {"Username", "carl"}, {"Processid", "99"}}, "carl@ws-9"},
        {{{"Computername", "ws-9"}, {"Username", ""}, {"Processid", "99"}, {"Multiusermode", "0"}}, "Unknown@ws-9"},
        {{{"Processid", "99"}, {"Multiusermode", "0"}}, "Unknown"},
    };
    for (const Case& c : cases) {
        writeRecords(database, {c.record});
        std::string user;
        EXPECT_FALSE(othersAllow(database, &user));
        EXPECT_EQ(user, c.user);
        // Alone on the database again: the next registration clears it.
        ASSERT_TRUE(db->registerClient(name(database)));
        ASSERT_TRUE(db->unregisterClient(name(database), false));
    }
}

// A record counts as this client's own only when this process wrote it: the
// same process id on another computer, or our process id and computer name
// in a record this process did not write (a process that had our id before,
// another machine that calls itself ours), is another client.
TEST_F(ClientRecordTest, OnlyRecordsThisProcessWroteAreItsOwn)
{
    const std::string database = local("shared.prj");
    const std::string here = vc_String(win::GetHostName()).asChar();
    for (const std::string& computer : {std::string("elsewhere"), here}) {
        SCOPED_TRACE(computer);
        writeRecords(database,
                     {{{"Computername", computer}, {"Username", "me"}, {"Multiusermode", "0"}, {"Processid", pid()}}});
        std::string user;
        EXPECT_FALSE(othersAllow(database, &user));
        EXPECT_EQ(user, "me@" + computer);
        ASSERT_TRUE(db->registerClient(name(database)));
        ASSERT_TRUE(db->unregisterClient(name(database), false));
    }
}

TEST_F(ClientRecordTest, OwnRecordsAreRecognisedWithTheComputerNameGiven)
{
    ScopedEnv computer("COMPUTERNAME", "WS-042");
    const std::string database = local("shared.prj");
    setOwnMode(2);
    OtherClient other(database, 2, stopFile());
    ASSERT_EQ(other.registered(), std::optional<bool>(true));

    ASSERT_TRUE(db->registerClient(name(database)));
    int own = 0;
    for (const Record& record : records(database))
        if (record.count("Computername") && record.at("Computername") == "WS-042" && record.at("Processid") == pid())
            ++own;
    EXPECT_EQ(own, 1);
    // Registering again passes over the own record: the other client decides.
    EXPECT_TRUE(db->registerClient(name(database)));
    // Deregistering removes one own record at a time while the other is there.
    EXPECT_TRUE(db->unregisterClient(name(database), false));
    EXPECT_TRUE(db->unregisterClient(name(database), false));
    EXPECT_EQ(records(database).size(), 1u);
    other.stop();
}

TEST_F(ClientRecordTest, DeregisteringWithoutRegistrationChangesNothing)
{
    const std::string database = local("shared.prj");
    writeRecords(database,
                 {{{"Computername", "ws-1"}, {"Username", "ann"}, {"Multiusermode", "1"}, {"Processid", "11"}}});
    EXPECT_FALSE(db->unregisterClient(name(database), false));
    EXPECT_EQ(records(database).size(), 1u);
    // With force the records go.
    EXPECT_TRUE(db->unregisterClient(name(database), true));
    EXPECT_TRUE(records(database).empty());
}

TEST_F(ClientRecordTest, DeregisteringADatabaseTheOpenSessionHasNotConnectedKeepsTheEntry)
{
    const std::string database = local("shared.prj");
    ASSERT_TRUE(db->registerClient(name(database)));
    TestSession session(db, local("plant.def"));
    EXPECT_TRUE(db->unregisterClient(name(database), false));
    EXPECT_TRUE(db->isShared(name(database)));
    EXPECT_EQ(db->registrationList.count(), 1u);
}

// The client record a connection writes and the disconnection deletes is
// the session's own bookkeeping, stored as it goes: a database connected and
// disconnected again leaves no change waiting that closing or exit would ask
// the user about.
TEST_F(ClientRecordTest, ConnectingAndDisconnectingLeaveNoChangeWaiting)
{
    const std::string database = local("shared.prj");
    db->openSession();
    ASSERT_TRUE(db->isSessionOpen());
    db->commit();
    ASSERT_FALSE(zel_ChangeNotices::userChangeWaiting());
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(db->connectDatabase(name(database)));
        EXPECT_TRUE(db->isShared(name(database)));
        EXPECT_FALSE(zel_ChangeNotices::userChangeWaiting()) << "after connecting";
        ASSERT_TRUE(db->disconnectDatabase(name(database)));
        EXPECT_FALSE(zel_ChangeNotices::userChangeWaiting()) << "after disconnecting";
    }
    db->closeSession(false);
    EXPECT_TRUE(records(database).empty());
}

TEST_F(ClientRecordTest, AConflictMakesTheSessionReadOnlyExceptInTheProjectManager)
{
    const std::string database = local("shared.prj");
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    for (const char* module : {"Voskare-Veltrin", "Halvard"}) {
        SCOPED_TRACE(module);
        ow_GlobalContext::instance().setApplicationName(zel_String(module));
        OtherClient other(database, 0, stopFile());
        ASSERT_EQ(other.registered(), std::optional<bool>(true));
        EXPECT_FALSE(db->registerClient(name(database)));
        EXPECT_FALSE(db->isWritable());
        EXPECT_EQ(state.isReadOnly(), std::string(module) != "Halvard");
        // Once the conflict is deregistered the session may write again.
        db->unregisterClient(name(database), false);
        EXPECT_TRUE(db->isWritable());
        EXPECT_FALSE(state.isReadOnly());
        other.stop();
    }
}

TEST_F(ClientRecordTest, ARefusedDatabaseIsNotRegistered)
{
    // The database list does not know it: preparation refuses it.
    EXPECT_FALSE(db->registerClient(name(local("nothere.prj"))));
    EXPECT_EQ(db->registrationList.count(), 0u);
    EXPECT_FALSE(db->unregisterClient(name(local("nothere.prj")), true));
}

}  // namespace
