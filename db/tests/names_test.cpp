// The database manager and the database object: the four database names,
// node names and addresses, comparing names, the clipboard database, the
// default database and the administrator login.

#include "db_test_support.h"

#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "vc_Environment.h"
#include "win_system.h"

#include "win_fake_resolver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace dbtest;

namespace {

// Host names are looked up in a table of the test's own, never on the network.
class NamesTest : public DbTest {
protected:
    NamesTest()
    {
        names.add("node7", {10, 1, 2, 7});
        names.add("far", {10, 9, 8, 7});
    }
    std::string extraIni() const override { return "DEFAULT_HOST=srv1\n"; }

    wintest::FakeResolver names;
};

TEST_F(NamesTest, SettersAddTheSuffixAndTheDefaultNode)
{
    struct Case {
        void (ow_Database::*set)(const vc_String&);
        const vc_String& (ow_Database::*get)() const;
        const wchar_t* input;
        const char* stored;
    };
    const Case cases[] = {
        {&ow_Database::setArticleDbName, &ow_Database::articleDbName, L"parts", "parts.art@srv1"},
        {&ow_Database::setArticleDbName, &ow_Database::articleDbName, L"parts@srv2", "parts.art@srv2"},
        // A name that has its suffix is kept as it is, without the default node.
        {&ow_Database::setArticleDbName, &ow_Database::articleDbName, L"parts.art", "parts.art"},
        {&ow_Database::setSystemDbName, &ow_Database::systemDbName, L"net", "net.sys@srv1"},
        {&ow_Database::setDefinitionDbName, &ow_Database::definitionDbName, L"plant", "plant.def@srv1"},
        {&ow_Database::setDefinitionDbName, &ow_Database::definitionDbName, L"plant.def@n2", "plant.def@n2"},
        {&ow_Database::setDefinitionDbName, &ow_Database::definitionDbName, L"", ""},
        {&ow_Database::setProjectDbName, &ow_Database::projectDbName, L"p1", "p1.prj"},
        {&ow_Database::setProjectDbName, &ow_Database::projectDbName, L"p1@n3", "p1.prj@n3"},
        {&ow_Database::setProjectDbName, &ow_Database::projectDbName, L"", ""},
    };
    ow_Database& object = *db;
    for (const Case& c : cases) {
        (object.*c.set)(vc_String(c.input));
        EXPECT_STREQ((object.*c.get)().asChar(), c.stored) << vc_String(c.input).asChar();
    }
}

TEST_F(NamesTest, EnvironmentStoresTheThreeNamesOfTheIniFile)
{
    EXPECT_STREQ(db->definitionDbName().asChar(), "plant.def@srv1");
    EXPECT_STREQ(db->articleDbName().asChar(), "parts.art@srv1");
    EXPECT_STREQ(db->systemDbName().asChar(), "net.sys@srv1");
}

TEST_F(NamesTest, WithInternalAddressesTheNodeIsStoredAsItsAddress)
{
    rewriteIni("USE_INTERNAL_IPS=ON\n");
    ow_Database own;  // reads the switch when it is made
    own.setSystemDbName(vc_String(L"net@node7"));
    EXPECT_STREQ(own.systemDbName().asChar(), "net.sys@10.1.2.7");
    ASSERT_GE(own.hostAddressCache.count(), 1u);
    EXPECT_STREQ(own.hostAddressCache.at(0)->asChar(), "node7;10.1.2.7");
    const int asked = names.forward;
    // Asked again, the cache answers, both ways.
    EXPECT_STREQ(own.addressOfHost(vc_String(L"node7")).asChar(), "10.1.2.7");
    EXPECT_EQ(own.hostAddressCache.count(), 1u);
    EXPECT_STREQ(own.hostOfAddress(vc_String(L"10.1.2.7")).asChar(), "node7");
    EXPECT_EQ(names.forward, asked);
    EXPECT_EQ(names.reverse, 0);
}

TEST_F(NamesTest, AnAddressNotInTheCacheIsLookedUpByItsFourParts)
{
    EXPECT_STREQ(db->hostOfAddress(vc_String(L"10.9.8.7")).asChar(), "far");
    EXPECT_EQ(names.reverse, 1);
    EXPECT_EQ(db->hostAddressCache.count(), 0u) << "only names to addresses are kept";
}

TEST_F(NamesTest, NamesThatCannotBeResolvedComeBackUnchanged)
{
    EXPECT_STREQ(db->addressOfHost(vc_String(L"no-such-host.invalid")).asChar(), "no-such-host.invalid");
    EXPECT_EQ(names.forward, 1);
    EXPECT_EQ(db->hostAddressCache.count(), 0u);
    EXPECT_STREQ(db->hostOfAddress(vc_String(L"10.1.2.99")).asChar(), "10.1.2.99");
    EXPECT_EQ(names.reverse, 1);
    // Five parts are no IPv4 address: no lookup.
    EXPECT_STREQ(db->hostOfAddress(vc_String(L"10.1.2.3.4")).asChar(), "10.1.2.3.4");
    EXPECT_EQ(names.reverse, 1);
}

TEST_F(NamesTest, SameDatabaseComparesNamesAndAddsTheLocalNode)
{
    const std::string local = host();
    struct Case {
        std::string a, b;
        bool same;
    };
    const Case cases[] = {
        {"a.prj@SRV", "A.PRJ@srv", true},   // both with node: letter case does not count
        {"a.prj", "a.prj@" + local, true},  // no node: this computer
        {"a.prj@" + local, "a.prj", true}, {"a.prj", "a.prj@elsewhere", false},
        {"a.prj", "A.PRJ", false},  // without nodes the texts compare exactly
        {"a.prj@x", "a.prj@y", false},     {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db->sameDatabase(vc_String(c.a.c_str()), vc_String(c.b.c_str())), c.same) << c.a << " / " << c.b;
}

TEST_F(NamesTest, LocalHostNameIsTheHostNameWithoutComputerName)
{
    // COMPUTERNAME is unset here: the host name stands in.
    EXPECT_EQ(host(), vc_String(win::GetHostName()).asChar());
    EXPECT_FALSE(host().empty());
}

TEST_F(NamesTest, ClipboardLivesInTheArticleDatabaseUnlessSwitchedOff)
{
    EXPECT_EQ(&db->clipboardDbName(), &db->articleDbName());
    rewriteIni("CLIPBOARD_IN_ARTDB=OFF\n");
    EXPECT_EQ(&db->clipboardDbName(), &db->systemDbName());
    rewriteIni("CLIPBOARD_IN_ARTDB=ON\n");
    EXPECT_EQ(&db->clipboardDbName(), &db->articleDbName());
}

TEST_F(NamesTest, TheManagerHandsOutOneDatabaseObjectNamedVoskare)
{
    EXPECT_EQ(getDatabaseMgr()->getDatabase(), getDatabaseMgr()->getDatabase());
    EXPECT_EQ(getDatabaseMgr(), getDatabaseMgr());
    EXPECT_STREQ(db->productName().asChar(), "VOSKARE");
}

}  // namespace

namespace {

// The first call makes the database object; threads asking at the same time
// all get that one object, and so does every later call.
TEST_F(NamesTest, ThreadsAskingAFreshManagerAtOnceGetOneDatabaseObject)
{
    QBRDatabaseMgr manager;
    constexpr int kThreads = 6;
    std::atomic<int> arrived{0};
    std::vector<ow_Database*> got(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            ++arrived;
            while (arrived < kThreads)
                std::this_thread::yield();
            got[std::size_t(t)] = manager.getDatabase();
        });
    for (auto& th : threads)
        th.join();
    ASSERT_NE(got[0], nullptr);
    for (ow_Database* database : got)
        EXPECT_EQ(database, got[0]);
    EXPECT_EQ(manager.getDatabase(), got[0]);
    EXPECT_NE(got[0], getDatabaseMgr()->getDatabase());
    // The process's database stays the process manager's, however many
    // other managers make one.
    EXPECT_EQ(&theDatabase(), getDatabaseMgr()->getDatabase());
}

// The process's database object is the process manager's, before and after
// another manager makes its own and is gone.
TEST_F(NamesTest, TheDatabaseIsTheProcessManagersWhateverOtherManagersMake)
{
    ow_Database* const process = getDatabaseMgr()->getDatabase();
    EXPECT_EQ(&theDatabase(), process);
    {
        QBRDatabaseMgr other;
        EXPECT_NE(other.getDatabase(), process);
        EXPECT_EQ(&theDatabase(), process);
    }
    EXPECT_EQ(&theDatabase(), process);
    EXPECT_EQ(getDatabaseMgr()->getDatabase(), process);
}

}  // namespace
