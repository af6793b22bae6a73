// Clients on two machines sharing a database on a server. The machines are
// the test process (which hosts the throwaway server) and client processes
// that reach it over TCP on the loopback interface, the way a second machine
// reaches it over the network: they find the database through the
// registry, log in by SCRAM with the password of the owner-only password
// file, and share locks, the activity list and committed changes.
#include "engine/dbid_registry.h"
#include "engine/lock_manager.h"
#include "engine/store.h"

#include "PError.h"
#include "multi_client.h"
#include "odb_fixture.h"
#include "pg_test_server.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

using namespace odb;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old, m_had = true;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            ::setenv(m_name, m_old.c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    const char* m_name;
    std::string m_old;
    bool m_had = false;
};

}  // namespace

TEST(ServerClients, TwoClientsShareLocksActivityAndCommittedChanges)
{
    ODB_NEED_PG_SERVER();
    auto& server = odb::test::PgTestServer::shared();
    odb::test::TempDir root;
    // The clients' password comes from the password file, over TCP.
    ScopedEnv passFile("PGPASSFILE", server.passFile());
    DbidRegistry(root.path()).allocate("alpha", "group", 1, server.freshDatabase(true));
    Store::create(root.path(), "alpha", 101);

    ClientProcess first(root.path()), second(root.path());
    ASSERT_EQ(first.ask("begin first alpha 0"), "ok");
    ASSERT_EQ(second.ask("begin second alpha 0"), "ok");
    ASSERT_EQ(first.ask("deflock 0"), "ok");
    ASSERT_EQ(second.ask("deflock 0"), "ok");
    const std::string x = std::to_string(first.value("new 5"));
    ASSERT_EQ(first.ask("commit"), "ok");
    EXPECT_EQ(second.value("get " + x), 5);

    // A lock conflict between the machines.
    EXPECT_EQ(first.error("lock " + x + " 3"), 0);
    EXPECT_EQ(second.error("lock " + x + " 3"), PError::LockConflict);
    EXPECT_EQ(second.error("set " + x + " 9"), PError::LockConflict);

    // The activity list names both clients and the lock.
    {
        auto store = Store::open(root.path(), "alpha");
        auto table = store->openLockTable();
        std::vector<ConnectionRecord> connections;
        std::vector<LockRecord> locks;
        table->activity(&locks, &connections);
        std::set<std::string> clients;
        for (const ConnectionRecord& c : connections)
            clients.insert(c.client);
        EXPECT_EQ(clients, (std::set<std::string>{"first", "second"}));
        ASSERT_EQ(locks.size(), 1u);
        EXPECT_EQ(std::to_string(locks[0].loid), x);
        EXPECT_EQ(locks[0].mode, WLOCK);
    }

    // A change is seen by the other client once it is committed, not before.
    ASSERT_EQ(first.ask("set " + x + " 7"), "ok");
    EXPECT_EQ(second.value("refresh " + x), 5);
    ASSERT_EQ(first.ask("commit"), "ok");
    EXPECT_EQ(second.value("refresh " + x), 7);
    EXPECT_EQ(second.error("lock " + x + " 3"), 0);  // the commit released the lock
    ASSERT_EQ(second.ask("set " + x + " 8"), "ok");
    ASSERT_EQ(second.ask("commit"), "ok");
    EXPECT_EQ(first.value("refresh " + x), 8);

    // A client that dies holding a lock: its lock goes with its session.
    EXPECT_EQ(second.error("lock " + x + " 3"), 0);
    second.kill();
    int error = -1;
    for (int i = 0; i < 100 && error != 0; ++i) {
        error = first.error("lock " + x + " 3");
        if (error != 0)
            ::usleep(50 * 1000);
    }
    EXPECT_EQ(error, 0);
    EXPECT_EQ(first.ask("end"), "ok");
}
