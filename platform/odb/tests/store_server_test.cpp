// Clients on other machines sharing a database on a server. Where the
// machine allows it (root, network namespaces), the server runs in a network
// namespace of its own and two clients in a second one, joined by a virtual
// Ethernet link: two hosts. Otherwise the clients reach the server over TCP
// on the loopback interface, the way another machine reaches it over the
// network. Either way they find the database through the registry, log in
// by SCRAM with the password of the owner-only password file, and share
// locks, the activity list and committed changes.
#include "engine/admin.h"
#include "engine/dbid_registry.h"
#include "engine/lock_manager.h"
#include "engine/pg_store.h"
#include "engine/store.h"

#include "PError.h"
#include "multi_client.h"
#include "odb_fixture.h"
#include "pg_test_server.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace odb;
using odbtest::errorOf;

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

// Runs a program (argument vector, no shell), its output dropped; its exit
// code, or -1.
int runProgram(const std::vector<std::string>& argv)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int nul = ::open("/dev/null", O_RDWR);
        ::dup2(nul, 1);
        ::dup2(nul, 2);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two hosts: network namespaces "server" (10.213.7.1) and "clients"
// (10.213.7.2) joined by a veth pair. ok() is false, with the reason, when
// the machine does not allow it.
class TwoHosts {
public:
    TwoHosts()
    {
        const std::string tag = std::to_string(::getpid());
        m_server = "odbsrv" + tag;
        m_clients = "odbcli" + tag;
        if (::geteuid() != 0) {
            m_why = "network namespaces need root";
            return;
        }
        const std::string a = "odbs" + tag.substr(tag.size() > 8 ? tag.size() - 8 : 0);
        const std::string b = "odbc" + tag.substr(tag.size() > 8 ? tag.size() - 8 : 0);
        const std::vector<std::vector<std::string>> steps = {
            {"ip", "netns", "add", m_server},
            {"ip", "netns", "add", m_clients},
            {"ip", "link", "add", a, "type", "veth", "peer", "name", b},
            {"ip", "link", "set", a, "netns", m_server},
            {"ip", "link", "set", b, "netns", m_clients},
            {"ip", "-n", m_server, "addr", "add", "10.213.7.1/24", "dev", a},
            {"ip", "-n", m_clients, "addr", "add", "10.213.7.2/24", "dev", b},
            {"ip", "-n", m_server, "link", "set", "lo", "up"},
            {"ip", "-n", m_clients, "link", "set", "lo", "up"},
            {"ip", "-n", m_server, "link", "set", a, "up"},
            {"ip", "-n", m_clients, "link", "set", b, "up"},
        };
        for (const auto& step : steps) {
            if (runProgram(step) != 0) {
                m_why = "\"" + step[0] + " " + step[1] + " " + step[2] + " ...\" failed (no network namespaces here)";
                return;
            }
            m_made = true;
        }
        m_ok = true;
    }
    ~TwoHosts()
    {
        if (m_made) {
            runProgram({"ip", "netns", "del", m_server});
            runProgram({"ip", "netns", "del", m_clients});
        }
    }
    bool ok() const { return m_ok; }
    const std::string& why() const { return m_why; }
    std::string serverNs() const { return "/run/netns/" + m_server; }
    std::string clientsNs() const { return "/run/netns/" + m_clients; }

private:
    std::string m_server, m_clients, m_why;
    bool m_made = false, m_ok = false;
};

// Runs f with this thread in the network namespace nsPath (processes it
// starts stay there), then comes back.
template <class F>
void inNamespace(const std::string& nsPath, F&& f)
{
    const int home = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    const int ns = ::open(nsPath.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(home, 0);
    ASSERT_GE(ns, 0);
    ASSERT_EQ(::setns(ns, CLONE_NEWNET), 0);
    f();
    ASSERT_EQ(::setns(home, CLONE_NEWNET), 0);
    ::close(ns);
    ::close(home);
}

// The clients' side of the tests: two clients started by start (which may
// place them on another host), the database at clientLocation for them and
// at localLocation for this process.
void twoClientsShare(const std::string& clientLocation, const std::string& localLocation,
                     const std::function<void(std::unique_ptr<ClientProcess>&, std::unique_ptr<ClientProcess>&,
                                              const std::string&)>& start);

}  // namespace

namespace {

void twoClientsShare(const std::string& clientLocation, const std::string& localLocation,
                     const std::function<void(std::unique_ptr<ClientProcess>&, std::unique_ptr<ClientProcess>&,
                                              const std::string&)>& start)
{
    odb::test::TempDir root;
    DbidRegistry(root.path()).allocate("alpha", "group", 1, clientLocation);
    PgStore::create(localLocation, "alpha", 101);

    std::unique_ptr<ClientProcess> firstP, secondP;
    start(firstP, secondP, root.path());
    ASSERT_TRUE(firstP && secondP);
    ClientProcess& first = *firstP;
    ClientProcess& second = *secondP;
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
        auto store = PgStore::open(localLocation, "alpha");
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

    // A checkpoint commit shows the change and keeps the lock.
    EXPECT_EQ(first.error("lock " + x + " 3"), 0);
    ASSERT_EQ(first.ask("set " + x + " 11"), "ok");
    ASSERT_EQ(first.ask("checkpoint"), "ok");
    EXPECT_EQ(second.value("refresh " + x), 11);
    EXPECT_EQ(second.error("lock " + x + " 3"), PError::LockConflict);
    ASSERT_EQ(first.ask("commit"), "ok");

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

}  // namespace

TEST(ServerClients, TwoClientsOverTcpShareLocksActivityAndCommittedChanges)
{
    ODB_NEED_PG_SERVER();
    auto& server = odb::test::PgTestServer::shared();
    // The clients' password comes from the password file, over TCP.
    ScopedEnv passFile("PGPASSFILE", server.passFile());
    const std::string location = server.freshDatabase(true);
    twoClientsShare(location, location, [](auto& a, auto& b, const std::string& root) {
        a = std::make_unique<ClientProcess>(root);
        b = std::make_unique<ClientProcess>(root);
    });
}

TEST(ServerClients, TwoHostsShareLocksActivityAndCommittedChanges)
{
    TwoHosts hosts;
    if (!hosts.ok())
        GTEST_SKIP() << "two hosts cannot be made here (" << hosts.why()
                     << "); the same test runs over loopback TCP (TwoClientsOverTcp...)";
    odb::test::PgTestServer::Options options;
    options.netns = hosts.serverNs();
    options.listen = "10.213.7.1";
    options.clientSubnet = "10.213.7.0/24";
    auto server = odb::test::PgTestServer::start(options);
    if (!server->available()) {
        if (odb::test::PgTestServer::required())
            FAIL() << "no PostgreSQL server could be started in a namespace: " << server->why();
        GTEST_SKIP() << "no PostgreSQL server could be started in a namespace: " << server->why();
    }
    ScopedEnv passFile("PGPASSFILE", server->passFile());
    // This process reaches the server through its socket (a file, in no
    // network namespace); the clients only over the link, from the other host.
    const std::string db = odb::test::PgTestServer::databaseOf(server->freshDatabase(true));
    twoClientsShare(server->tcpLocation(db), server->socketLocation(db),
                    [&](auto& a, auto& b, const std::string& root) {
                        inNamespace(hosts.clientsNs(), [&] {
                            a = std::make_unique<ClientProcess>(root);
                            b = std::make_unique<ClientProcess>(root);
                        });
                    });
}

// The administration calls on a database made on the server: made where
// VOSKARE_DB_SERVER says, created, its users and volumes kept there, a
// session connects it, and removing it takes it off the server too.
TEST(ServerClients, TheAdministrationWorksOnADatabaseOnTheServer)
{
    ODB_NEED_PG_SERVER();
    auto& server = odb::test::PgTestServer::shared();
    odb::test::TempDir root;
    const std::string location = server.freshDatabase();
    PDOM dom(0, nullptr);
    dom.setdbpath(root.path().c_str());
    dom.setdbidpath(root.path().c_str());
    {
        ScopedEnv where("VOSKARE_DB_SERVER", location);
        makeDatabase("plant", "group", false);
    }
    EXPECT_FALSE(databaseExists(root.path(), "plant"));  // no file on this machine
    EXPECT_EQ(errorOf([] { VSession s("early", "plant", "VOSKARE", 0, 0, nullptr); }), PError::NoSuchDatabase);
    createDatabase("plant");
    addVolume("plant", "data2", 100);
    addUser("plant", "anna", "secret-1", O_ROLE_DBA);
    const auto users = listUsers("plant");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].name, "anna");
    EXPECT_EQ(listVolumes("plant").size(), 2u);
    EXPECT_TRUE(databaseStatistics("plant", true).created);
    {
        setLogin("anna", "secret-1");
        VSession s("admin", "plant", "VOSKARE", 0, 0, nullptr);
        tst_Root* r = newPersistent<tst_Root>();
        r->p4 = 42;
        dom.commit();
        clearLogin();
    }
    EXPECT_EQ(databaseStatistics("plant", false).objects, 1u);
    removeDatabase("plant");
    EXPECT_FALSE(findDatabase("plant").has_value());
    EXPECT_FALSE(PgStore::exists(location, "plant"));
}
