// Connecting and disconnecting databases by name, as the benchmark does it:
// the administrator login, a database that exists, one that does not, the
// project database with its managers, access records and the default database.

#include "db_test_support.h"

#include "ObjectListHolder.h"
#include "PDOM.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TrackingManagers.h"
#include "ow_accessData.h"
#include "vc_Environment.h"

#include "win_fake_resolver.h"

#include <gtest/gtest.h>

using namespace dbtest;

namespace {

class ConnectTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        makeDatabase("bench.prj");
    }
    bool connect(const wchar_t* name) { return db->connectDatabase(vc_String(name)); }
    bool disconnect(const wchar_t* name) { return db->disconnectDatabase(vc_String(name)); }
    bool connected(const wchar_t* name) { return db->isConnected(vc_String(name)); }
};

TEST_F(ConnectTest, ConnectAndDisconnectByName)
{
    EXPECT_FALSE(connected(L"bench.prj"));
    EXPECT_TRUE(connect(L"bench.prj"));
    EXPECT_TRUE(connected(L"bench.prj"));
    // Connected already: true at once.
    EXPECT_TRUE(connect(L"bench.prj"));
    EXPECT_TRUE(disconnect(L"bench.prj"));
    EXPECT_FALSE(connected(L"bench.prj"));
    // Not connected: nothing to do.
    EXPECT_TRUE(disconnect(L"bench.prj"));
    // And again, as the benchmark's loop does.
    EXPECT_TRUE(connect(L"bench.prj"));
    EXPECT_TRUE(disconnect(L"bench.prj"));
}

TEST_F(ConnectTest, ADatabaseThatDoesNotExistIsNotConnected)
{
    EXPECT_FALSE(connect(L"nothere.prj"));
    EXPECT_FALSE(connected(L"nothere.prj"));
    EXPECT_TRUE(disconnect(L"nothere.prj"));
    // The session goes on.
    EXPECT_TRUE(db->isSessionOpen());
    EXPECT_TRUE(connect(L"bench.prj"));
    EXPECT_TRUE(disconnect(L"bench.prj"));
}

TEST_F(ConnectTest, TheNodeOfThisComputerNamesTheSameDatabase)
{
    const vc_String withNode = vc_String(L"bench.prj@") + db->localHostName();
    EXPECT_TRUE(db->connectDatabase(withNode));
    EXPECT_TRUE(connected(L"bench.prj"));
    EXPECT_TRUE(db->disconnectDatabase(withNode));
    EXPECT_FALSE(connected(L"bench.prj"));
}

TEST_F(ConnectTest, AdministratorLoginDecidesOverTheConnection)
{
    addDbaUser("bench.prj", "voskare", "s3cret pw");
    {
        ScopedEnv right("DBA_PASSWORD", std::string("s3cret pw"));
        vc_Environment::reload();
        ASSERT_TRUE(db->setDbaLogin());
        EXPECT_TRUE(connect(L"bench.prj"));
        EXPECT_TRUE(disconnect(L"bench.prj"));
    }
    {
        ScopedEnv wrong("DBA_PASSWORD", std::string("guess"));
        vc_Environment::reload();
        ASSERT_TRUE(db->setDbaLogin());
        EXPECT_FALSE(connect(L"bench.prj"));
        EXPECT_FALSE(connected(L"bench.prj"));
    }
    // Neither password ever reaches the error file.
    const std::string errors = errorFile();
    EXPECT_EQ(errors.find("s3cret"), std::string::npos);
    EXPECT_EQ(errors.find("guess"), std::string::npos);
}

TEST_F(ConnectTest, NoPasswordConfiguredLeavesTheLoginAlone)
{
    EXPECT_FALSE(db->setDbaLogin());
    EXPECT_TRUE(connect(L"bench.prj"));
    EXPECT_TRUE(disconnect(L"bench.prj"));
}

TEST_F(ConnectTest, DisconnectDropsTheDatabasesAccessRecords)
{
    ASSERT_TRUE(connect(L"bench.prj"));
    ow_accessData* record = db->accessData(vc_String(L"bench.prj"));
    ASSERT_NE(record, nullptr);
    EXPECT_GE(db->accessRecords().indexOf(record), 0);
    const uint32_t before = db->accessRecords().count();
    ASSERT_TRUE(disconnect(L"bench.prj"));
    EXPECT_EQ(db->accessRecords().count(), before - 1);
    for (uint32_t i = 0; i < db->accessRecords().count(); ++i)
        EXPECT_STRNE(db->accessRecords().at(i)->name.asChar(), "bench.prj");
    // A database that is not connected keeps the records there are.
    const uint32_t now = db->accessRecords().count();
    EXPECT_TRUE(disconnect(L"bench.prj"));
    EXPECT_EQ(db->accessRecords().count(), now);
}

TEST_F(ConnectTest, DisconnectingTheDefaultDatabaseMakesTheDefinitionDatabaseTheDefault)
{
    ASSERT_TRUE(connect(L"bench.prj"));
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"bench.prj")));
    EXPECT_TRUE(db->isDefaultDatabase(vc_String(L"bench.prj")));
    ASSERT_TRUE(disconnect(L"bench.prj"));
    EXPECT_TRUE(db->isDefaultDatabase(db->definitionDbName()));
    EXPECT_FALSE(db->setDefaultDatabase(vc_String()));
}

// Managers that count how many of them live.
int g_liveManagers = 0;
struct CountedTracking : ow_ChangeTracking {
    CountedTracking() { ++g_liveManagers; }
    ~CountedTracking() override { --g_liveManagers; }
    void configure(zel_Project*) override {}
    void reset() override {}
    bool captureDeletedObject(zel_PropertyObject*, vc_DeleteAction*) override { return false; }
    void projectStateChanged() override {}
};
struct CountedChecking : ow_OnlineChecking {
    CountedChecking() { ++g_liveManagers; }
    ~CountedChecking() override { --g_liveManagers; }
    void configure(zel_Project*) override {}
};

// The database layer alone: the project database brings the list holder's
// managers, made by the maker the plant layer installs (none here: none is
// made); its clipboard manager comes from the managers' layer, absent here.
// Connecting another database makes none; closing the session deletes them.
TEST_F(ConnectTest, TheProjectDatabaseBringsTheListManagers)
{
    db->setProjectDbName(vc_String(L"bench"));
    ASSERT_TRUE(connect(L"bench.prj"));
    EXPECT_EQ(ObjectListHolder::instance().mocManager(), nullptr);
    EXPECT_EQ(ObjectListHolder::instance().onlineCheckManager(), nullptr);
    EXPECT_EQ(ow_GlobalContext::instance().clipBoardManager(), nullptr);
    EXPECT_TRUE(db->isDefaultDatabase(db->definitionDbName()));
    ASSERT_TRUE(disconnect(L"bench.prj"));

    ow_TrackingManagers::install([]() -> ow_ChangeTracking* { return new CountedTracking; },
                                 []() -> ow_OnlineChecking* { return new CountedChecking; });
    makeDatabase("bench.sys");
    ASSERT_TRUE(connect(L"bench.sys"));
    EXPECT_EQ(ObjectListHolder::instance().mocManager(), nullptr);
    ASSERT_TRUE(connect(L"bench.prj"));
    EXPECT_NE(dynamic_cast<CountedTracking*>(ObjectListHolder::instance().mocManager()), nullptr);
    EXPECT_NE(dynamic_cast<CountedChecking*>(ObjectListHolder::instance().onlineCheckManager()), nullptr);
    ASSERT_TRUE(disconnect(L"bench.prj"));
    ASSERT_TRUE(connect(L"bench.prj"));
    EXPECT_EQ(g_liveManagers, 2);
    db->closeSession(false);
    EXPECT_EQ(g_liveManagers, 0);
    EXPECT_EQ(ObjectListHolder::instance().mocManager(), nullptr);
    ow_TrackingManagers::install(nullptr, nullptr);
}

TEST_F(ConnectTest, ViewerModeEndsWhenTheDatabaseLeaves)
{
    ASSERT_TRUE(connect(L"bench.prj"));
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    state.setViewerMode(true);
    state.setReadOnly(true);
    ASSERT_TRUE(disconnect(L"bench.prj"));
    EXPECT_FALSE(state.isViewerMode());
    EXPECT_FALSE(state.isReadOnly());
    EXPECT_FALSE(state.isLockFree());
}

TEST_F(ConnectTest, WithInternalAddressesTheClientGetsTheAddressAsNode)
{
    wintest::FakeResolver names;  // no name service needed
    names.add("localhost", {127, 0, 0, 1});
    rewriteIni("USE_INTERNAL_IPS=ON\n");
    ow_Database own;
    EXPECT_TRUE(own.connectDatabase(vc_String(L"bench.prj@localhost")));
    EXPECT_TRUE(db->isConnected(vc_String(L"bench.prj@127.0.0.1")));
    EXPECT_TRUE(own.disconnectDatabase(vc_String(L"bench.prj@localhost")));
    EXPECT_FALSE(db->isConnected(vc_String(L"bench.prj@127.0.0.1")));
}

}  // namespace
