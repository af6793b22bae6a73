// Client records: which multi-user modes share a database with another
// client that holds it (a process of its own), and how records that other
// clients left are read.

#include "admin_test_support.h"

#include "PClass.h"
#include "PDOM.h"
#include "PQuery.h"
#include "VSession.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_LockObject.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "win_system.h"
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

class ClientLockTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        for (const char* database : {"plant.def", "parts.art", "net.sys", "work.prj"})
            makeAdministeredDatabase(database);
    }
    void setOwnMode(int mode)
    {
        ::setenv("MULTIUSER", std::to_string(mode).c_str(), 1);
        vc_Environment::reload();
    }
    std::string stopFile() { return dir.file("stop-" + std::to_string(++m_stops)); }

    std::size_t recordCount(const std::string& database)
    {
        VSession session("tests", database.c_str(), "tests", 0, 0, &std::set_terminate);
        const std::size_t n = PClassObject<ow_LockObject>::Pointer()->select(database.c_str(), 0, PPredicate()).size();
        db->dropAccessData(name(database));
        return n;
    }

    void writeRecord(const std::string& database, const Record& values)
    {
        VSession session("tests", database.c_str(), "tests", 0, 0, &std::set_terminate);
        db->setDefaultDatabase(name(database));
        auto* record = new (PClassObject<ow_LockObject>::Pointer()) ow_LockObject(zel_UcString(L"client"));
        for (const auto& [property, value] : values)
            ow_DatabaseModel::current().setPropertyText(record, name(property), name(value));
        dom->commit();
        db->dropAccessData(name(database));
    }

    // What reading the other clients answers, and the client it names.
    bool othersAllow(const std::string& database, std::string& user)
    {
        VSession session("tests", database.c_str(), "tests", 0, 0, &std::set_terminate);
        zel_UcString computer, who;
        const bool allowed = db->otherClients(name(database), computer, who);
        user = vc_String(who.asWChar()).asChar();
        db->dropAccessData(name(database));
        return allowed;
    }

    ScopedEnv multiUser{"MULTIUSER", std::nullopt};
    int m_stops = 0;
};

// Modes: 0 exclusive, 1 single user, 2 multi-user. Mode 2 meets mode 2
// anywhere; 1 and 2 meet on the session's definition, article and system
// databases only; mode 0 meets nobody.
TEST_F(ClientLockTest, ConflictMatrixWithASecondProcess)
{
    struct Case {
        int other;
        int own;
        const char* database;
        bool shares;
    };
    const Case cases[] = {
        {2, 2, "work.prj", true},  {2, 1, "work.prj", false},  {1, 2, "work.prj", false}, {1, 1, "work.prj", false},
        {0, 2, "work.prj", false}, {2, 0, "work.prj", false},  {0, 0, "work.prj", false}, {2, 2, "net.sys", true},
        {2, 1, "net.sys", true},   {1, 2, "plant.def", true},  {1, 1, "parts.art", true}, {0, 1, "plant.def", false},
        {1, 0, "net.sys", false},  {0, 2, "parts.art", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.database) + ": other " + std::to_string(c.other) + ", own " + std::to_string(c.own));
        const std::string database = local(c.database);
        OtherClient other(database, c.other, stopFile());
        ASSERT_EQ(other.registered(), std::optional<bool>(true));
        setOwnMode(c.own);

        const std::string before = errorFile();
        EXPECT_EQ(db->registerClient(name(database)), c.shares);
        EXPECT_EQ(recordCount(database), c.shares ? 2u : 1u);
        const bool reported = errorFile().substr(before.size()).find("is open by") != std::string::npos;
        EXPECT_EQ(reported, !c.shares);

        db->unregisterClient(name(database), false);
        EXPECT_EQ(recordCount(database), 1u);
        other.stop();
        // The other client took its own record with it.
        EXPECT_EQ(recordCount(database), 0u);
        setOwnMode(1);
    }
}

// Records as other clients left them: a mode outside 1 and 2, or none,
// conflicts everywhere; the conflict names the record's user and computer.
TEST_F(ClientLockTest, ModesOutOfRangeOrMissingConflictEverywhere)
{
    setOwnMode(2);
    struct Case {
        Record record;
        const char* database;
        bool allowed;
        const char* user;
    };
    const Case cases[] = {
        {{{"Computername", "ws-1"}, {"Username", "ann"}, {"Multiusermode", "2"}, {"Processid", "7"}},
         "work.prj",
         true,
         ""},
        {{{"Computername", "ws-1"}, {"Username", "ann"}, {"Multiusermode", "3"}, {"Processid", "7"}},
         "net.sys",
         false,
         "ann@ws-1"},
        {{{"Computername", "ws-1"}, {"Username", "ann"}, {"Multiusermode", "-1"}, {"Processid", "7"}},
         "plant.def",
         false,
         "ann@ws-1"},
        {{{"Computername", "ws-1"}, {"Username", "ann"}, {"Multiusermode", "x"}, {"Processid", "7"}},
         "work.prj",
         false,
         "ann@ws-1"},
        {{{"Computername", "ws-2"}, {"Username", "bob"}, {"Processid", "8"}}, "net.sys", false, "bob@ws-2"},
        {{{"Username", ""}, {"Multiusermode", "0"}, {"Processid", "8"}}, "work.prj", false, "Unknown"},
        {{{"Computername", "ws-3"}, {"Multiusermode", "0"}}, "work.prj", false, "Unknown@ws-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.user);
        const std::string database = local(c.database);
        writeRecord(database, c.record);
        std::string user;
        EXPECT_EQ(othersAllow(database, user), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(user, c.user);
        }
        // No other connection is active: the records left are stale and go.
        ASSERT_TRUE(db->registerClient(name(database)));
        ASSERT_TRUE(db->unregisterClient(name(database), false));
        EXPECT_EQ(recordCount(database), 0u);
    }
}

// The record of this very process never conflicts, whatever its mode; a
// record that only claims our process id and computer name does.
TEST_F(ClientLockTest, OnlyThisProcesssOwnRecordIsPassedOver)
{
    setOwnMode(0);
    const std::string database = local("work.prj");
    OtherClient other(database, 2, stopFile());
    ASSERT_EQ(other.registered(), std::optional<bool>(true));
    setOwnMode(2);
    ASSERT_TRUE(db->registerClient(name(database)));
    // Registering again: our own record (mode 2) is passed over, the other decides.
    EXPECT_TRUE(db->registerClient(name(database)));
    db->unregisterClient(name(database), false);
    db->unregisterClient(name(database), false);
    other.stop();

    writeRecord(database, {{"Computername", vc_String(win::GetHostName()).asChar()},
                           {"Username", "me"},
                           {"Multiusermode", "2"},
                           {"Processid", std::to_string(win::GetCurrentProcessId())}});
    setOwnMode(1);
    std::string user;
    EXPECT_FALSE(othersAllow(database, user));
}

}  // namespace
