// The database server's tools: their command lines, removing, creating and
// emptying databases, the client's directories and nodes, and the other
// sessions of a database.

#include "admin_test_support.h"

#include "PClass.h"
#include "PDOM.h"
#include "PQuery.h"
#include "ow_Database.h"
#include "ow_DbVersion.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_LockObject.h"
#include "vc_Environment.h"
#include "zel_String.h"

#include "win_fake_resolver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

using namespace dbtest;

namespace {

class ToolTest : public AdminTest {
protected:
    std::size_t count(PClass* cls, const std::string& database)
    {
        return cls->select(database.c_str(), 0, PPredicate()).size();
    }
    ow_KernelState& state() { return ow_GlobalContext::instance().kernelState(); }
};

TEST_F(ToolTest, RemovingADatabaseAsksForItsTransactionsFirst)
{
    useFakeTools();
    makeDatabase("gone.prj");
    const std::string gone = local("gone.prj");
    EXPECT_EQ(db->deleteDatabase(name(gone)), 1);
    EXPECT_FALSE(listed("gone.prj"));
    EXPECT_FALSE(state().isStatisticsRunning());
    EXPECT_EQ(toolCalls(), "vstats\n-database\n" + gone + "\n-transactions\n--\n" + "vstats\n-database\n" +
                               db->definitionDbName().asChar() + "\n-transactions\n--\n");
}

// The tools are started with a small environment of their own: the
// administrator's password of this process never reaches them.
TEST_F(ToolTest, ToolsGetNoSecretOfTheirCaller)
{
    useFakeTools();
    const std::string seen = dir.file("fake/environment.txt");
    writeBytes(dir.file("fake/vstats"), "#!/bin/sh\nenv > '" + seen + "'\n");
    ASSERT_STREQ(std::getenv("DBA_PASSWORD"), kDbaPassword);
    makeDatabase("gone.prj");
    EXPECT_EQ(db->deleteDatabase(name(local("gone.prj"))), 1);
    const std::string environment = readBytes(seen);
    EXPECT_NE(environment.find("PATH="), std::string::npos) << environment;
    EXPECT_EQ(environment.find(kDbaPassword), std::string::npos);
    EXPECT_EQ(environment.find("DBA_PASSWORD"), std::string::npos);
}

TEST_F(ToolTest, WithInternalAddressesTheToolsSeeTheHostName)
{
    useFakeTools();
    setSettings("USE_INTERNAL_IPS=ON\n");
    wintest::FakeResolver names;  // no name service needed
    names.add("localhost", {127, 0, 0, 1});
    ow_Database own;  // reads the switch when it is made
    makeDatabase("gone.prj");
    EXPECT_EQ(own.deleteDatabase(name("gone.prj@127.0.0.1")), 1);
    const std::string expected = "gone.prj@localhost";
    EXPECT_EQ(toolCalls().substr(0, toolCalls().find("--\n")), "vstats\n-database\n" + expected + "\n-transactions\n");
}

TEST_F(ToolTest, ADatabaseInUseIsNotRemovedAndKeepsItsCacheRow)
{
    openSession();
    makeAdministeredDatabase("busy.prj");
    const std::string busy = local("busy.prj");
    ASSERT_TRUE(db->connectDatabase(name(busy)));
    ASSERT_TRUE(db->databaseExists(name(busy)));
    const uint32_t rows = db->databaseListCache.names.count();
    ASSERT_GE(rows, 1u);

    // In use is no want of the right to remove it: 0, as any other refusal.
    EXPECT_EQ(db->deleteDatabase(name(busy)), 0);
    EXPECT_TRUE(listed("busy.prj"));
    EXPECT_EQ(db->databaseListCache.names.count(), rows);
    EXPECT_FALSE(state().isStatisticsRunning());

    ASSERT_TRUE(db->disconnectDatabase(name(busy)));
    EXPECT_EQ(db->deleteDatabase(name(busy)), 1);
    EXPECT_EQ(db->databaseListCache.names.count(), rows - 1);
    // Anything else the client refuses is 0.
    EXPECT_EQ(db->deleteDatabase(name(busy)), 0);
}

// Files the user may not delete: the client refuses for want of the right
// (-1, for which the program names the database's administrator), and the
// database stays with its cache row until they may go.
TEST_F(ToolTest, ADatabaseTheUserMayNotDeleteIsRefusedForWantOfTheRight)
{
    openSession();
    makeAdministeredDatabase("kept.prj");
    const std::string kept = local("kept.prj");
    ASSERT_TRUE(db->databaseExists(name(kept)));
    const uint32_t rows = db->databaseListCache.names.count();
    ASSERT_GE(rows, 1u);
    {
        DatabaseKeptFromDeletion keep(dir.file("db/kept.prj"));
        if (!keep.held())
            GTEST_SKIP() << "nothing here keeps a folder's entries from being deleted";
        EXPECT_EQ(db->deleteDatabase(name(kept)), -1);
        EXPECT_TRUE(listed("kept.prj"));
        EXPECT_EQ(db->databaseListCache.names.count(), rows);
        EXPECT_FALSE(state().isStatisticsRunning());
    }
    EXPECT_EQ(db->deleteDatabase(name(kept)), 1);
    EXPECT_FALSE(listed("kept.prj"));
}

TEST_F(ToolTest, ANewDatabaseIsCreatedWithItsSchemaAndConnected)
{
    openSession();
    const std::string fresh = local("fresh.prj");
    ASSERT_TRUE(db->createOrEmptyDatabase(zel_String(fresh.c_str())));
    EXPECT_TRUE(listed("fresh.prj"));
    EXPECT_TRUE(db->isConnected(name(fresh)));
    // Connected, its version was checked and this client registered.
    EXPECT_EQ(count(PClassObject<ow_DbVersion>::Pointer(), fresh), 1u);
    EXPECT_EQ(count(PClassObject<ow_LockObject>::Pointer(), fresh), 1u);

    // Created already: emptied of every persistent object instead.
    EXPECT_TRUE(db->createOrEmptyDatabase(zel_String(fresh.c_str())));
    EXPECT_EQ(count(PClassObject<ow_DbVersion>::Pointer(), fresh), 0u);
    EXPECT_EQ(count(PClassObject<ow_LockObject>::Pointer(), fresh), 0u);
}

TEST_F(ToolTest, EmptyingRunsTheRemovalToolOnTheDatabase)
{
    openSession();
    makeAdministeredDatabase("full.prj");
    useFakeTools();
    const std::string full = local("full.prj");
    EXPECT_TRUE(db->createOrEmptyDatabase(zel_String(full.c_str())));
    EXPECT_EQ(toolCalls(), "dropinst\n-D\n" + full + "\n-y\nzel_PersistentObject\n--\n");
    // A database that neither can be created nor connected is left alone.
    setSchemaSetting(dir.file("missing.sch"));
    EXPECT_FALSE(db->createOrEmptyDatabase(zel_String(local("nothere.prj").c_str())));
    EXPECT_EQ(toolCalls(), "dropinst\n-D\n" + full + "\n-y\nzel_PersistentObject\n--\n");
}

TEST_F(ToolTest, TheClientsDirectoriesAndNodes)
{
    const std::string database = local("data.prj");
    EXPECT_EQ(std::string(db->databaseDirectory(zel_String(database.c_str()), true).asChar()), root());
    EXPECT_EQ(std::string(db->databaseDirectory(zel_String(database.c_str()), false).asChar()), root() + "\\data.prj");
    EXPECT_EQ(std::string(db->nodeDbidDirectory(zel_String(host().c_str())).asChar()), root());
    // The build's node tool names this computer.
    EXPECT_EQ(std::string(db->dbidNodeName().asChar()), host());
}

TEST_F(ToolTest, TheNodeOfTheDatabaseIdFileIsTheFirstLineTheToolPrints)
{
    useFakeTools("node7\nsecond line\n");
    EXPECT_EQ(std::string(db->dbidNodeName().asChar()), "node7");
    EXPECT_EQ(std::string(db->dbidNodeName(0).asChar()), "node7");
    useFakeTools("");
    EXPECT_EQ(std::string(db->dbidNodeName().asChar()), "");
    setToolsFolder(dir.file("notools"));
    EXPECT_EQ(std::string(db->dbidNodeName().asChar()), "");
}

TEST_F(ToolTest, TheSysinfoFileNamesTheThreeDatabaseSettings)
{
    ScopedEnv client("VERSANT_ROOT", dir.file("client"));
    setSettings("VERSANT_DBID_NODE=node7\n");
    // The client installation has no lib folder yet.
    EXPECT_FALSE(db->writeSysinfo());
    ::mkdir(dir.file("client").c_str(), 0755);
    ::mkdir(dir.file("client/lib").c_str(), 0755);
    EXPECT_TRUE(db->writeSysinfo());
    EXPECT_EQ(readBytes(dir.file("client/lib/sysinfo")),
              "VERSANT_DBID_NODE node7\r\nVERSANT_DBID " + root() + "\r\nVERSANT_DB " + root() + "\r\n");
}

TEST_F(ToolTest, OtherSessionsAreThoseOfOtherUsersOrHosts)
{
    openSession();
    makeAdministeredDatabase("team.prj");
    const std::string team = local("team.prj");
    OtherClient other(team, 1, dir.file("stop"));
    ASSERT_EQ(other.registered(), std::optional<bool>(true));
    const std::string me = vc_Environment::userName().asChar();

    // The other client runs as this user on this computer: not another session.
    zel_String user(me.c_str()), host(this->host().c_str());
    EXPECT_EQ(db->countOtherSessions(zel_String(team.c_str()), user, host), 0);
    EXPECT_EQ(std::string(user.asChar()), me);

    // For anybody else, the other client and the connection of the count itself are.
    zel_String someone("someone"), elsewhere("elsewhere");
    EXPECT_EQ(db->countOtherSessions(zel_String(team.c_str()), someone, elsewhere), 2);
    EXPECT_EQ(std::string(someone.asChar()), me);
    EXPECT_EQ(std::string(elsewhere.asChar()), this->host());
    // The database was connected for the count only.
    EXPECT_FALSE(db->isConnected(name(team)));

    zel_String unchanged("x");
    EXPECT_EQ(db->countOtherSessions(zel_String("nothere.prj"), unchanged, unchanged), 0);
    EXPECT_EQ(std::string(unchanged.asChar()), "x");
    other.stop();
}

}  // namespace
