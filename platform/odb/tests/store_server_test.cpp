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

#include <libpq-fe.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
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
    // Made before the fork: between the fork and the exec the child of a
    // threaded process calls nothing that may take a lock (no allocation).
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int nul = ::open("/dev/null", O_RDWR);
        ::dup2(nul, 1);
        ::dup2(nul, 2);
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

// --- many rows at once on the server ---------------------------------------------------------------

namespace {

constexpr uint16_t kBulkDbid = 1201;

Loid bulkLoid(uint64_t n)
{
    return makeLoid(kBulkDbid, n);
}

// The data of row n: size bytes naming the row.
std::string bulkData(uint64_t n, size_t size)
{
    std::string d = "row-" + std::to_string(n) + ":";
    if (d.size() < size)
        d.append(size - d.size(), char('a' + n % 26));
    d.resize(size);
    return d;
}

size_t bulkSize(uint64_t n)
{
    return 20 + n % 50;
}

std::vector<uint64_t> bulkNumbers(uint64_t from, uint64_t to, uint64_t step = 1)
{
    std::vector<uint64_t> v;
    for (uint64_t n = from; n <= to; n += step)
        v.push_back(n);
    return v;
}

void appendNumbers(std::vector<uint64_t>& v, uint64_t n)
{
    v.push_back(n);
}
void appendNumbers(std::vector<uint64_t>& v, const std::vector<uint64_t>& more)
{
    v.insert(v.end(), more.begin(), more.end());
}

// Numbers and lists of numbers, one after the other.
template <class... Parts>
std::vector<uint64_t> together(const Parts&... parts)
{
    std::vector<uint64_t> v;
    (appendNumbers(v, parts), ...);
    return v;
}

// New rows for the numbers: class n % 7, data bulkData(n, size), size
// bulkSize(n) unless given; one row may be given empty data (no bytes, no
// pointer).
struct NewRows {
    explicit NewRows(const std::vector<uint64_t>& numbers, size_t size = 0, size_t emptyAt = SIZE_MAX)
    {
        data.reserve(numbers.size());
        for (uint64_t n : numbers)
            data.push_back(bulkData(n, size ? size : bulkSize(n)));
        for (size_t k = 0; k < numbers.size(); ++k) {
            Store::NewRow row;
            row.loid = bulkLoid(numbers[k]);
            row.cls = int32_t(numbers[k] % 7);
            if (k == emptyAt) {
                data[k].clear();
            } else {
                row.data = data[k].data();
                row.size = data[k].size();
            }
            rows.push_back(row);
        }
    }
    std::vector<std::string> data;
    std::vector<Store::NewRow> rows;
};

// A store of its own on the shared test server.
class ServerBulkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ODB_NEED_PG_SERVER();
        location = odb::test::PgTestServer::shared().freshDatabase();
        store = open("bulk");
    }
    std::unique_ptr<Store> open(const std::string& name)
    {
        if (!PgStore::exists(location, name))
            PgStore::create(location, name, kBulkDbid);
        return PgStore::open(location, name);
    }
    // Every stored row, in LOID order, as "number class data".
    static std::vector<std::string> storedRows(Store& s)
    {
        std::vector<std::string> out;
        s.rawReadAll([&](Loid l, int32_t cls, const void* data, size_t size) {
            out.push_back(std::to_string(loidNumber(l)) + " " + std::to_string(cls) + " " +
                          std::string(static_cast<const char*>(data), size));
        });
        return out;
    }
    // Every row the reads give, in their order, as "number class data".
    static RowSink collect(std::vector<std::string>& out)
    {
        return [&out](Loid l, int32_t cls, const void* data, size_t size) {
            out.push_back(std::to_string(loidNumber(l)) + " " + std::to_string(cls) + " " +
                          std::string(static_cast<const char*>(data), size));
        };
    }
    static std::string rowText(uint64_t n)
    {
        return std::to_string(n) + " " + std::to_string(n % 7) + " " + bulkData(n, bulkSize(n));
    }

    std::string location;
    std::unique_ptr<Store> store;
};

}  // namespace

// Rows handed over many at a time are stored as they were given, whatever the number of rows, around the rows and bytes one
// statement takes, over several calls of one write.
TEST_F(ServerBulkTest, ManyRowsAtOnceAreStoredAsGiven)
{
    struct Case {
        const char* what;
        std::vector<uint64_t> numbers;
        std::vector<size_t> calls;  // rows a call of insertMany, in turn; the rest in one more
        size_t size = 0;            // of each row's data; 0: bulkSize
        size_t emptyAt = SIZE_MAX;
    };
    const std::vector<Case> cases = {
        {"no row", {}, {}},
        {"one row", {7}, {}},
        {"two rows, the second with empty data", {3, 4}, {}, 0, 1},
        {"a statement's rows less one", bulkNumbers(1, 4095), {}},
        {"a statement's rows", bulkNumbers(1, 4096), {}},
        {"a statement's rows and one", bulkNumbers(1, 4097), {}},
        {"two statements and some, numbers apart", bulkNumbers(5, 3 * 9000, 3), {}},
        {"calls of 256 rows in one write, as a session's commit hands them over",
         bulkNumbers(1, 1500),
         {256, 256, 256}},
        {"rows larger than a statement's bytes together", bulkNumbers(1, 3), {}, 3 << 20},
    };
    // Each case's rows in a range of numbers of its own.
    uint64_t offset = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        offset += 100000;
        std::vector<uint64_t> numbers;
        for (uint64_t n : c.numbers)
            numbers.push_back(offset + n);
        const NewRows rows(numbers, c.size, c.emptyAt);
        Store* many = store.get();
        {
            auto w = many->beginWrite();
            size_t at = 0;
            for (size_t k : c.calls) {
                w.insertMany(rows.rows.data() + at, k);
                at += k;
            }
            w.insertMany(rows.rows.data() + at, rows.rows.size() - at);
            w.commit();
        }
        std::vector<std::string> expected;
        for (size_t k = 0; k < numbers.size(); ++k)
            expected.push_back(std::to_string(numbers[k]) + " " + std::to_string(numbers[k] % 7) + " " + rows.data[k]);
        std::vector<std::string> stored;
        for (const std::string& r : storedRows(*many))
            if (std::stoull(r) > offset && std::stoull(r) < offset + 100000)
                stored.push_back(r);
        EXPECT_EQ(stored, expected);
    }
}

// A row that cannot be stored fails the whole write: nothing of it is kept,
// neither the rows of its own statement nor those of earlier calls, and the
// error names the row, as an insert of that row alone does.
TEST_F(ServerBulkTest, ARowThatClashesInTheMiddleOfManyRollsBackTheWholeWrite)
{
    {
        auto w = store->beginWrite();
        const std::string d = bulkData(10, bulkSize(10));
        w.put(bulkLoid(10), 3, d.data(), d.size());
        w.commit();
    }
    const std::vector<std::string> before = storedRows(*store);
    struct Case {
        const char* what;
        std::vector<uint64_t> numbers;  // of the rows of the last call
        uint64_t clash;                 // the number the error names
    };
    std::vector<uint64_t> twice = bulkNumbers(1000, 1300);
    twice.push_back(1100);  // the same new object twice in one call
    const std::vector<Case> cases = {
        {"the first row", together(10, bulkNumbers(11, 600)), 10},
        {"in the middle", together(bulkNumbers(1, 9), 10, bulkNumbers(11, 600)), 10},
        {"the last row", together(bulkNumbers(1000, 1300), 10), 10},
        {"in a later statement of the call", together(bulkNumbers(1000, 6000), 10, bulkNumbers(6001, 6010)), 10},
        {"a row given twice", twice, 1100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NewRows earlier(bulkNumbers(20000, 20300));
        const NewRows rows(c.numbers);
        auto w = store->beginWrite();
        w.insertMany(earlier.rows.data(), earlier.rows.size());
        std::string text;
        EXPECT_EQ(errorOf([&] { w.insertMany(rows.rows.data(), rows.rows.size()); }, &text), PError::DuplicateLoid);
        EXPECT_NE(text.find(loidText(bulkLoid(c.clash))), std::string::npos) << text;
        EXPECT_FALSE(w.isOpen());
        EXPECT_EQ(storedRows(*store), before);
        // The store goes on: a write after the failed one stores its rows.
        const NewRows next(bulkNumbers(30000, 30010));
        auto again = store->beginWrite();
        again.insertMany(next.rows.data(), next.rows.size());
        again.rollback();
    }
    EXPECT_EQ(storedRows(*store), before);
}

// The reads of many rows, with neighbours or without, give each stored row
// asked for once, in LOID order, also where a run is longer than one
// request reads, where runs and single LOIDs mix and where the LOIDs come out
// of order or repeated. With neighbours, the rows stored between LOIDs asked
// for come too, never one outside what was asked for.
TEST_F(ServerBulkTest, ReadsOfManyRowsGiveEachStoredRowAskedForOnceInLoidOrder)
{
    // Numbers 1..40000: every 4th stored, and every 7th; 0-mod-28 both. And
    // some far on, where a run of many LOIDs asked for goes over into the
    // next request.
    std::vector<uint64_t> stored;
    for (uint64_t n = 1; n <= 40000; ++n)
        if (n % 4 == 0 || n % 7 == 0)
            stored.push_back(n);
    for (uint64_t n = 262100; n <= 262200; ++n)
        stored.push_back(n);
    {
        const NewRows rows(stored);
        auto w = store->beginWrite();
        w.insertMany(rows.rows.data(), rows.rows.size());
        w.commit();
    }
    const std::set<uint64_t> have(stored.begin(), stored.end());
    std::vector<uint64_t> repeated = bulkNumbers(100, 400, 2);
    repeated.insert(repeated.begin() + 50, repeated[50]);
    std::vector<uint64_t> backwards = bulkNumbers(1, 3000, 5);
    std::reverse(backwards.begin(), backwards.end());
    backwards.push_back(2000);
    struct Case {
        const char* what;
        std::vector<uint64_t> asked;
    };
    const std::vector<Case> cases = {
        {"none", {}},
        {"one", {28}},
        {"one not stored", {29}},
        {"every number, a run longer than one request", bulkNumbers(1, 40000)},
        {"every 4th, runs", bulkNumbers(4, 40000, 4)},
        {"every 30th, neighbours' runs longer than one request", bulkNumbers(3, 40000, 30)},
        {"every 97th, single LOIDs", bulkNumbers(5, 40000, 97)},
        {"runs and single LOIDs mixed",
         together(bulkNumbers(1, 500), bulkNumbers(600, 5000, 50), bulkNumbers(9000, 9400, 2), 12000)},
        {"numbers not stored between stored ones", bulkNumbers(1, 3000, 4 * 7 + 1)},
        {"repeats", repeated},
        {"out of order, with a repeat", backwards},
        {"past the last stored", bulkNumbers(39990, 40100)},
        {"one run over more LOIDs than one request covers", bulkNumbers(2, 270000, 2)},
        {"every 30th over more LOIDs than one request covers", bulkNumbers(3, 270000, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Loid> asked;
        for (uint64_t n : c.asked)
            asked.push_back(bulkLoid(n));
        const std::set<uint64_t> wanted(c.asked.begin(), c.asked.end());
        std::vector<std::string> expected;
        for (uint64_t n : wanted)
            if (have.count(n))
                expected.push_back(rowText(n));
        std::vector<std::string> rows;
        store->readMany(asked.data(), asked.size(), collect(rows));
        EXPECT_EQ(rows, expected);

        std::vector<std::string> around;
        store->readManyWithNeighbours(asked.data(), asked.size(), collect(around));
        std::vector<std::string> askedOnes;
        std::set<uint64_t> seen;
        for (const std::string& r : around) {
            const uint64_t n = std::stoull(r);
            EXPECT_TRUE(seen.insert(n).second) << "row " << n << " twice";
            EXPECT_TRUE(have.count(n)) << n;
            EXPECT_EQ(r, rowText(n));
            EXPECT_GE(n, *wanted.begin());
            EXPECT_LE(n, *wanted.rbegin());
            if (wanted.count(n))
                askedOnes.push_back(r);
        }
        EXPECT_TRUE(std::is_sorted(around.begin(), around.end(), [](const std::string& a, const std::string& b) {
            return std::stoull(a) < std::stoull(b);
        }));
        EXPECT_EQ(askedOnes, expected);
    }
    // A scan of classes pages through the same rows: each row of them once,
    // in LOID order, over pages of growing size.
    for (const std::vector<int32_t>& classes : {std::vector<int32_t>{3}, std::vector<int32_t>{1, 3, 5, 6}}) {
        std::vector<std::string> expected, rows;
        for (uint64_t n : stored)
            if (std::count(classes.begin(), classes.end(), int32_t(n % 7)))
                expected.push_back(rowText(n));
        store->scanClasses(classes, collect(rows));
        EXPECT_EQ(rows, expected);
    }
}

// A read with neighbours brings every stored row between LOIDs asked for
// close together once the run has found a row asked for; LOIDs far apart
// bring only their own rows.
TEST_F(ServerBulkTest, AReadWithNeighboursBringsTheRowsBetweenCloseLoids)
{
    const std::vector<uint64_t> stored = bulkNumbers(1, 3000);
    {
        const NewRows rows(stored);
        auto w = store->beginWrite();
        w.insertMany(rows.rows.data(), rows.rows.size());
        w.commit();
    }
    struct Case {
        const char* what;
        std::vector<uint64_t> asked;
        std::vector<uint64_t> expected;
    };
    const std::vector<Case> cases = {
        {"every 10th: everything between the first and the last", bulkNumbers(5, 2995, 10), bulkNumbers(5, 2995)},
        {"two close, one far", {100, 120, 1000}, together(bulkNumbers(100, 120), 1000)},
        {"far apart", {100, 500, 2900}, {100, 500, 2900}},
        {"a run starting past the last row", {2990, 3010, 3020}, bulkNumbers(2990, 3000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Loid> asked;
        for (uint64_t n : c.asked)
            asked.push_back(bulkLoid(n));
        std::vector<std::string> rows, expected;
        for (uint64_t n : c.expected)
            expected.push_back(rowText(n));
        store->readManyWithNeighbours(asked.data(), asked.size(), collect(rows));
        EXPECT_EQ(rows, expected);
    }
    // A run none of whose LOIDs is stored brings nothing.
    {
        auto w = store->beginWrite();
        for (uint64_t n = 1000; n <= 1100; ++n)
            if (n % 10 == 0)
                w.remove(bulkLoid(n));
        w.commit();
    }
    const std::vector<Loid> gone = {bulkLoid(1000), bulkLoid(1010), bulkLoid(1020)};
    std::vector<std::string> rows;
    store->readManyWithNeighbours(gone.data(), gone.size(), collect(rows));
    EXPECT_TRUE(rows.empty()) << rows.size();
}

// The sink may read from the store while a read of many rows goes on: its
// own reads come in between the requests of the read, which stays whole.
TEST_F(ServerBulkTest, TheSinkMayReadFromTheStoreInTheMiddleOfAReadOfManyRows)
{
    const std::vector<uint64_t> stored = bulkNumbers(1, 70000, 2);
    {
        const NewRows rows(stored, 8);
        auto w = store->beginWrite();
        w.insertMany(rows.rows.data(), rows.rows.size());
        w.commit();
    }
    std::vector<Loid> asked;
    for (uint64_t n : stored)
        asked.push_back(bulkLoid(n));
    for (bool neighbours : {false, true}) {
        SCOPED_TRACE(neighbours ? "with neighbours" : "without");
        size_t got = 0, reread = 0;
        const RowSink sink = [&](Loid l, int32_t cls, const void* data, size_t size) {
            EXPECT_EQ(std::string(static_cast<const char*>(data), size), bulkData(loidNumber(l), 8));
            EXPECT_EQ(l, asked[got]);
            ++got;
            if (got % 9000 == 1) {
                int32_t c = -1;
                std::string blob;
                ASSERT_TRUE(store->read(bulkLoid(69999), c, blob));
                EXPECT_EQ(blob, bulkData(69999, 8));
                EXPECT_EQ(c, int32_t(69999 % 7));
                std::vector<std::string> few;
                const Loid some[] = {bulkLoid(3), bulkLoid(5)};
                store->readMany(some, 2, collect(few));
                EXPECT_EQ(few.size(), 2u);
                ++reread;
            }
            (void)cls;
        };
        if (neighbours)
            store->readManyWithNeighbours(asked.data(), asked.size(), sink);
        else
            store->readMany(asked.data(), asked.size(), sink);
        EXPECT_EQ(got, asked.size());
        EXPECT_EQ(reread, (asked.size() + 8999) / 9000);
    }
}

// Changed objects go to the server many at a time: what the write stores,
// and what reads inside it see, is what one statement each would give, in
// the order of the write's steps.
TEST_F(ServerBulkTest, ChangedObjectsStoreAndReadAsWrittenInTheirOrder)
{
    const NewRows base(bulkNumbers(1, 20));
    {
        auto w = store->beginWrite();
        w.insertMany(base.rows.data(), base.rows.size());
        w.commit();
    }
    std::map<uint64_t, std::string> expected;
    for (uint64_t n = 1; n <= 20; ++n)
        expected[n] = rowText(n);
    auto text = [](uint64_t n, int32_t cls, const std::string& d) {
        return std::to_string(n) + " " + std::to_string(cls) + " " + d;
    };
    auto stored = [&] {
        std::vector<std::string> rows;
        for (const auto& [n, t] : expected)
            rows.push_back(t);
        return rows;
    };
    {
        auto w = store->beginWrite();
        // Many changed and new objects, past what one statement takes.
        for (uint64_t n = 1; n <= 9000; ++n) {
            const std::string d = "changed-" + std::to_string(n);
            w.put(bulkLoid(n), 2, d.data(), d.size());
            expected[n] = text(n, 2, d);
        }
        // One object put again: its last state is stored.
        w.put(bulkLoid(5), 4, "again", 5);
        expected[5] = text(5, 4, "again");
        w.put(bulkLoid(6), 4, nullptr, 0);
        expected[6] = text(6, 4, "");
        // Reads inside the write see the changes.
        int32_t cls = -1;
        std::string blob;
        ASSERT_TRUE(store->read(bulkLoid(5), cls, blob));
        EXPECT_EQ(blob, "again");
        EXPECT_EQ(cls, 4);
        w.put(bulkLoid(7), 3, "seven", 5);
        expected[7] = text(7, 3, "seven");
        EXPECT_EQ(store->count(), 9000u);
        // A remove after a put removes the object.
        w.put(bulkLoid(9001), 1, "short-lived", 11);
        EXPECT_TRUE(w.remove(bulkLoid(9001)));
        w.put(bulkLoid(8), 1, "eight", 5);
        EXPECT_TRUE(w.remove(bulkLoid(8)));
        expected.erase(8);
        // A new object under a number just put is refused.
        w.put(bulkLoid(9100), 1, "put", 3);
        EXPECT_EQ(errorOf([&] { w.insert(bulkLoid(9100), 1, "new", 3); }), PError::DuplicateLoid);
        EXPECT_FALSE(w.isOpen());
    }
    // The refused insert rolled the whole write back.
    {
        std::vector<std::string> rows;
        for (uint64_t n = 1; n <= 20; ++n)
            rows.push_back(rowText(n));
        EXPECT_EQ(storedRows(*store), rows);
    }
    // The same write again, committed.
    {
        auto w = store->beginWrite();
        for (uint64_t n = 1; n <= 9000; ++n) {
            const std::string d = "changed-" + std::to_string(n);
            w.put(bulkLoid(n), 2, d.data(), d.size());
        }
        w.put(bulkLoid(5), 4, "again", 5);
        w.put(bulkLoid(6), 4, nullptr, 0);
        w.put(bulkLoid(7), 3, "seven", 5);
        w.put(bulkLoid(8), 1, "eight", 5);
        EXPECT_TRUE(w.remove(bulkLoid(8)));
        w.commit();
    }
    EXPECT_EQ(storedRows(*store), stored());
    // Puts rolled back leave nothing.
    {
        auto w = store->beginWrite();
        w.put(bulkLoid(1), 6, "gone", 4);
        w.put(bulkLoid(50000), 6, "gone", 4);
        w.rollback();
    }
    EXPECT_EQ(storedRows(*store), stored());
}

// --- the rows of a binary COPY, as the server sends them -------------------------------------

namespace {

// The bytes of a binary COPY stream of (loid, cls, data) rows, built field by
// field so that a test can damage any part of it.
struct CopyStream {
    std::string bytes;

    CopyStream& header(uint32_t flags = 0, const std::string& extension = "")
    {
        bytes.append("PGCOPY\n\377\r\n", 11);
        be32(flags);
        be32(uint32_t(extension.size()));
        bytes += extension;
        return *this;
    }
    CopyStream& row(uint64_t loid, int32_t cls, const std::string& data)
    {
        be16(3);
        be32(8);
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes += char(uint8_t(loid >> shift));
        be32(4);
        be32(uint32_t(cls));
        be32(uint32_t(data.size()));
        bytes += data;
        return *this;
    }
    CopyStream& trailer()
    {
        be16(0xFFFF);
        return *this;
    }
    CopyStream& be16(uint16_t v)
    {
        bytes += char(uint8_t(v >> 8));
        bytes += char(uint8_t(v));
        return *this;
    }
    CopyStream& be32(uint32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes += char(uint8_t(v >> shift));
        return *this;
    }
    CopyStream& raw(const std::string& s)
    {
        bytes += s;
        return *this;
    }
};

// Feeds the stream in pieces of at most piece bytes, then ends it; the rows
// as "loid cls data".
std::vector<std::string> copyRows(const std::string& stream, size_t piece, std::vector<std::string>* before = nullptr)
{
    std::vector<std::string> rows;
    PgCopyRows parser("database \"t\" cannot read objects");
    const RowSink sink = [&](Loid l, int32_t cls, const void* data, size_t size) {
        rows.push_back(std::to_string(uint64_t(l)) + " " + std::to_string(cls) + " " +
                       std::string(static_cast<const char*>(data), size));
    };
    try {
        for (size_t at = 0; at < stream.size(); at += piece) {
            // Each piece a buffer of its own, as libpq hands them over: a
            // read past it shows under the address sanitizer.
            const std::string one = stream.substr(at, piece);
            parser.feed(one.data(), one.size(), sink);
        }
        parser.finish();
    } catch (...) {
        if (before)
            *before = rows;
        throw;
    }
    return rows;
}

}  // namespace

// The rows come out whole and in their order however the stream is cut into
// pieces: every row within a piece, a row over many pieces, a header
// extension skipped, empty data and a negative class kept.
TEST(ServerCopyRows, RowsComeWholeHoweverTheStreamIsCut)
{
    const std::string large(70000, 'x');
    const std::string stream = CopyStream()
                                   .header(0, "ext")
                                   .row(0x0005000000000001ull, 3, "abc")
                                   .row(0x0005000000000002ull, -2, "")
                                   .row(0x0005000000000003ull, 7, large)
                                   .row(0xFFFFFFFFFFFFFFFFull, 0, std::string("a\0b", 3))
                                   .trailer()
                                   .bytes;
    const std::vector<std::string> expected = {
        std::to_string(0x0005000000000001ull) + " 3 abc",
        std::to_string(0x0005000000000002ull) + " -2 ",
        std::to_string(0x0005000000000003ull) + " 7 " + large,
        std::to_string(0xFFFFFFFFFFFFFFFFull) + " 0 " + std::string("a\0b", 3),
    };
    for (size_t piece : {stream.size(), size_t(1), size_t(2), size_t(7), size_t(19), size_t(26), size_t(4096)}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(copyRows(stream, piece), expected);
    }
    // No row at all.
    EXPECT_TRUE(copyRows(CopyStream().header().trailer().bytes, 1).empty());
}

// A stream that is not rows of ours gives a clear error, the rows before the
// damage and none after it, never a read past what came (however cut).
TEST(ServerCopyRows, ADamagedStreamIsAnErrorNeverAReadPastIt)
{
    const std::string good = CopyStream().row(11, 1, "one").bytes;
    struct Case {
        const char* what;
        std::string stream;
        size_t rowsBefore;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"not the COPY signature", CopyStream().raw("PGCOPY\n\377\r\n!").be32(0).be32(0).trailer().bytes, 0,
         "binary COPY form"},
        {"rows with OIDs", CopyStream().header(1u << 16).row(11, 1, "one").trailer().bytes, 0, "OIDs"},
        {"a header extension longer than the stream",
         CopyStream().raw(CopyStream().header().bytes.substr(0, 15)).be32(4096).raw("abc").bytes, 0, "end"},
        {"a row of two fields", CopyStream().header().raw(good).be16(2).be32(8).bytes, 1, "2 fields"},
        {"a LOID of 4 bytes",
         CopyStream().header().be16(3).be32(4).be32(11).be32(4).be32(1).be32(0).be32(0).trailer().bytes, 0, "LOID"},
        {"a class of 8 bytes",
         CopyStream().header().raw(good.substr(0, 14)).be32(8).be32(0).be32(1).be32(0).trailer().bytes, 0, "class"},
        {"an object whose data is NULL",
         CopyStream().header().raw(good).raw(good.substr(0, 22)).be32(0xFFFFFFFFu).trailer().bytes, 1, "without data"},
        {"data longer than the stream",
         CopyStream().header().raw(good).raw(good.substr(0, 22)).be32(0x7FFFFFFF).raw("ab").bytes, 1,
         "middle of a row"},
        {"a row cut short", CopyStream().header().raw(good).raw(good.substr(0, 9)).bytes, 1, "middle of a row"},
        {"no end mark", CopyStream().header().raw(good).bytes, 1, "last mark"},
        {"more after the end mark", CopyStream().header().raw(good).trailer().raw(good).bytes, 1, "more after"},
        {"empty", std::string(), 0, "last mark"},
    };
    for (const Case& c : cases) {
        for (size_t piece : {size_t(1), size_t(5), std::max<size_t>(c.stream.size(), 1)}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            std::vector<std::string> before;
            std::string text;
            EXPECT_EQ(errorOf([&] { copyRows(c.stream, piece, &before); }, &text), PError::CorruptDatabase);
            EXPECT_NE(text.find("database \"t\" cannot read objects"), std::string::npos) << text;
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
            EXPECT_EQ(before.size(), c.rowsBefore);
        }
    }
}

// --- positions and the tables' version ---------------------------------------------------------

namespace {

// Runs SQL on the server database of location (the store's schema named
// "bulk" as the first of the search path); each row's columns joined by
// blanks, NULL as "-". A statement the server refuses fails the test.
std::vector<std::string> sqlRows(const std::string& location, const std::string& sql)
{
    std::vector<std::string> out;
    PGconn* c = PQconnectdb(location.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        ADD_FAILURE() << "cannot connect: " << PQerrorMessage(c);
        PQfinish(c);
        return out;
    }
    PGresult* r = PQexec(c, ("SET search_path = bulk; " + sql).c_str());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        ADD_FAILURE() << sql << ": " << PQerrorMessage(c);
    for (int i = 0; status == PGRES_TUPLES_OK && i < PQntuples(r); ++i) {
        std::string row;
        for (int k = 0; k < PQnfields(r); ++k)
            row += std::string(k ? " " : "") + (PQgetisnull(r, i, k) ? "-" : PQgetvalue(r, i, k));
        out.push_back(row);
    }
    PQclear(r);
    PQfinish(c);
    return out;
}

// Each stored row as "number cluster": the cluster of its position, or "-"
// for a row without one; "!" when the position does not hold the row's number.
std::vector<std::string> placements(const std::string& location)
{
    return sqlRows(location, "SELECT loid & 281474976710655, CASE WHEN pos IS NULL THEN '-' "
                             "WHEN pos & 281474976710655 <> loid & 281474976710655 THEN '!' "
                             "ELSE (pos >> 48)::text END FROM obj ORDER BY loid");
}

std::string clusterOf(const std::string& location, Loid anchor)
{
    const auto rows = sqlRows(location, "SELECT id FROM obj_cluster WHERE anchor = " + std::to_string(int64_t(anchor)));
    return rows.size() == 1 ? rows[0] : "none";
}

}  // namespace

// Where each write puts a row: an object placed near an anchor takes the
// anchor's cluster (one per anchor, the same in later writes and after a
// reopen), a put without an anchor leaves a stored object where it is and
// places a new one by its number, and a put near another anchor moves the
// object there. Single puts and puts sent many at a time, inserts one by one
// and many at a time place alike; reads give the rows as before, in LOID order.
TEST_F(ServerBulkTest, RowsPlacedNearAnAnchorKeepItsClusterInTheirPosition)
{
    const Loid anchorA = makeLoid(7, 1), anchorB = makeLoid(7, 2);
    const std::string d = "data";
    {
        auto w = store->beginWrite();
        w.insert(bulkLoid(1), 1, d.data(), d.size());           // nowhere
        w.insert(bulkLoid(2), 1, d.data(), d.size(), anchorA);  // A, alone
        NewRows many(bulkNumbers(10, 13));
        many.rows[1].near = anchorA;
        many.rows[2].near = anchorB;
        many.rows[3].near = anchorA;
        w.insertMany(many.rows.data(), many.rows.size());  // 10 nowhere, 11 A, 12 B, 13 A
        w.commit();
    }
    const std::string a = clusterOf(location, anchorA), b = clusterOf(location, anchorB);
    ASSERT_NE(a, "none");
    ASSERT_NE(b, "none");
    EXPECT_NE(a, b);
    EXPECT_EQ(placements(location),
              (std::vector<std::string>{"1 0", "2 " + a, "10 0", "11 " + a, "12 " + b, "13 " + a}));

    store = open("bulk");  // the clusters come from the server, not from what this client noted
    {
        auto w = store->beginWrite();
        w.put(bulkLoid(1), 2, d.data(), d.size(), anchorB);   // the first put goes alone: moves to B
        w.put(bulkLoid(2), 2, d.data(), d.size());            // the rest go together: stays in A
        w.put(bulkLoid(10), 2, d.data(), d.size(), anchorA);  // moves to A
        w.put(bulkLoid(12), 2, d.data(), d.size(), anchorA);  // moves from B to A
        w.put(bulkLoid(13), 2, d.data(), d.size());
        w.put(bulkLoid(13), 3, d.data(), d.size(), anchorB);  // put twice: the anchor of either put
        w.put(bulkLoid(11), 2, d.data(), d.size(), anchorB);
        w.put(bulkLoid(11), 3, d.data(), d.size());
        w.put(bulkLoid(20), 2, d.data(), d.size());  // new, nowhere
        w.commit();
    }
    EXPECT_EQ(placements(location),
              (std::vector<std::string>{"1 " + b, "2 " + a, "10 " + a, "11 " + b, "12 " + a, "13 " + b, "20 0"}));
    EXPECT_EQ(storedRows(*store), (std::vector<std::string>{"1 2 data", "2 2 data", "10 2 data", "11 3 data",
                                                            "12 2 data", "13 3 data", "20 2 data"}));
}

// A write rolled back takes the cluster numbers it gave new anchors with it:
// a later write near the same anchor places its objects by the number the
// server keeps for it, not by one this client noted.
TEST_F(ServerBulkTest, AClusterTakenInAWriteRolledBackIsNotUsedAfterIt)
{
    const Loid anchor = makeLoid(7, 3);
    const std::string d = "data";
    for (const bool throughFailure : {false, true}) {
        SCOPED_TRACE(throughFailure ? "rolled back by a failing insert" : "rolled back");
        const uint64_t n = throughFailure ? 40 : 30;
        {
            auto w = store->beginWrite();
            w.insert(bulkLoid(n), 1, d.data(), d.size(), anchor + n);
            if (throughFailure) {
                w.insert(bulkLoid(n + 1), 1, d.data(), d.size());
                EXPECT_EQ(errorOf([&] { w.insert(bulkLoid(n + 1), 1, d.data(), d.size()); }), PError::DuplicateLoid);
            } else {
                w.rollback();
            }
        }
        EXPECT_EQ(clusterOf(location, anchor + n), "none");
        {
            auto w = store->beginWrite();
            w.insert(bulkLoid(n), 1, d.data(), d.size(), anchor + n);
            w.commit();
        }
        const std::string c = clusterOf(location, anchor + n);
        ASSERT_NE(c, "none");
        const auto rows =
            sqlRows(location, "SELECT pos >> 48 FROM obj WHERE loid = " + std::to_string(int64_t(bulkLoid(n))));
        EXPECT_EQ(rows, std::vector<std::string>{c});
    }
}

// Tables of the first version (no positions, no clusters, no version of
// their own in meta) are upgraded when a client opens them: every row stays
// as it was, each placed by its number; writes place rows from then on; a
// row an older program writes without a position afterwards takes one when
// it is next put. Tables of a newer version are refused, untouched.
TEST_F(ServerBulkTest, TablesOfTheFirstVersionAreUpgradedInPlaceWithEveryRow)
{
    {
        auto w = store->beginWrite();
        const NewRows base(bulkNumbers(1, 300));
        w.insertMany(base.rows.data(), base.rows.size());
        w.commit();
    }
    store.reset();
    // The tables as the first version made them.
    sqlRows(location, "DROP INDEX obj_pos; ALTER TABLE obj DROP COLUMN pos; DROP TABLE obj_cluster; "
                      "DELETE FROM meta WHERE key = 'tables'; INSERT INTO obj(loid, cls, data) VALUES(" +
                          std::to_string(int64_t(bulkLoid(400))) + ", 5, 'old')");
    ASSERT_TRUE(sqlRows(location, "SELECT 1 FROM information_schema.columns WHERE table_schema = 'bulk' "
                                  "AND table_name = 'obj' AND column_name = 'pos'")
                    .empty());
    std::vector<std::string> expected;
    for (uint64_t n = 1; n <= 300; ++n)
        expected.push_back(rowText(n));
    expected.push_back("400 5 old");

    store = open("bulk");
    EXPECT_EQ(sqlRows(location, "SELECT value FROM meta WHERE key = 'tables'"), std::vector<std::string>{"2"});
    EXPECT_EQ(storedRows(*store), expected);
    const auto placed = placements(location);
    ASSERT_EQ(placed.size(), 301u);
    EXPECT_TRUE(
        std::all_of(placed.begin(), placed.end(), [](const std::string& p) { return p.substr(p.find(' ')) == " 0"; }));
    std::vector<std::string> some;
    store->readMany(std::vector<Loid>{bulkLoid(300), bulkLoid(1), bulkLoid(400)}.data(), 3, collect(some));
    EXPECT_EQ(some, (std::vector<std::string>{rowText(1), rowText(300), "400 5 old"}));

    // Reopened: nothing to upgrade, nothing changed.
    store = open("bulk");
    EXPECT_EQ(storedRows(*store), expected);

    // Writes after the upgrade, and a row written as the first version writes them.
    const Loid anchor = makeLoid(7, 9);
    {
        auto w = store->beginWrite();
        w.put(bulkLoid(2), 1, "moved", 5, anchor);
        w.insert(bulkLoid(500), 1, "new", 3, anchor);
        w.commit();
    }
    sqlRows(location, "INSERT INTO obj(loid, cls, data) VALUES(" + std::to_string(int64_t(bulkLoid(600))) +
                          ", 5, 'older program')");
    const std::string c = clusterOf(location, anchor);
    ASSERT_NE(c, "none");
    auto placedNow = placements(location);
    EXPECT_EQ(placedNow[1], "2 " + c);
    EXPECT_EQ(placedNow[placedNow.size() - 2], "500 " + c);
    EXPECT_EQ(placedNow.back(), "600 -");
    {
        auto w = store->beginWrite();
        w.put(bulkLoid(600), 5, "changed", 7);
        w.commit();
    }
    EXPECT_EQ(placements(location).back(), "600 0");

    // Newer tables than this program's: refused, and left as they are.
    store.reset();
    sqlRows(location, "UPDATE meta SET value = '3' WHERE key = 'tables'");
    EXPECT_EQ(errorOf([&] { PgStore::open(location, "bulk"); }), PError::CorruptDatabase);
    EXPECT_EQ(sqlRows(location, "SELECT value FROM meta WHERE key = 'tables'"), std::vector<std::string>{"3"});
}

// A large read goes as two streams on two connections: both give the rows of
// one state of the database, the one the read's transaction sees, whatever
// another client commits meanwhile; in a snapshot, the one of the snapshot.
// A sink that reads much from the store meanwhile gets its own rows right,
// and the read goes on. Inside a write the read sees the write's rows.
TEST_F(ServerBulkTest, ALargeReadInTwoStreamsGivesOneStateOfTheDatabase)
{
    const std::vector<uint64_t> stored = bulkNumbers(1, 60001, 2);  // odd numbers: a span of 60000
    {
        const NewRows rows(stored, 8);
        auto w = store->beginWrite();
        w.insertMany(rows.rows.data(), rows.rows.size());
        w.commit();
    }
    std::vector<Loid> asked;
    for (uint64_t n = 1; n <= 60001; ++n)
        asked.push_back(bulkLoid(n));
    std::vector<std::string> before;
    for (uint64_t n : stored)
        before.push_back(std::to_string(n) + " " + std::to_string(n % 7) + " " + bulkData(n, 8));

    auto other = open("bulk");
    auto change = [&](const std::string& tag) {
        // Rows of both halves changed, and new ones among them.
        auto w = other->beginWrite();
        for (uint64_t n : {uint64_t(3), uint64_t(4), uint64_t(30001), uint64_t(59998), uint64_t(59999)})
            w.put(bulkLoid(n), 1, tag.data(), tag.size());
        w.commit();
    };
    for (const bool neighbours : {false, true}) {
        SCOPED_TRACE(neighbours ? "with neighbours" : "without");
        store->beginSnapshot();
        std::vector<std::string> few;
        store->readMany(asked.data(), 1, collect(few));  // the snapshot begins
        change(neighbours ? "second" : "first");
        std::vector<std::string> got, nested;
        size_t seen = 0;
        const RowSink into = collect(got);
        const RowSink sink = [&](Loid l, int32_t cls, const void* data, size_t size) {
            into(l, cls, data, size);
            if (++seen == 20000) {
                // A large read of its own, in the same snapshot.
                store->readMany(asked.data() + 20000, 30000, collect(nested));
            }
        };
        if (neighbours)
            store->readManyWithNeighbours(asked.data(), asked.size(), sink);
        else
            store->readMany(asked.data(), asked.size(), sink);
        EXPECT_EQ(got, before);
        EXPECT_EQ(nested, std::vector<std::string>(before.begin() + 10000, before.begin() + 25000));
        store->endSnapshot();

        // Out of the snapshot the read gives what the other client committed.
        got.clear();
        store->readMany(asked.data(), asked.size(), collect(got));
        ASSERT_EQ(got.size(), before.size() + 2);
        EXPECT_EQ(got[1], "3 1 " + std::string(neighbours ? "second" : "first"));
        EXPECT_EQ(got[2], "4 1 " + std::string(neighbours ? "second" : "first"));
        EXPECT_EQ(got[got.size() - 2], "59999 1 " + std::string(neighbours ? "second" : "first"));
        {
            // Restore the state of the next round.
            auto w = store->beginWrite();
            EXPECT_TRUE(w.remove(bulkLoid(4)));
            EXPECT_TRUE(w.remove(bulkLoid(59998)));
            const NewRows rows(std::vector<uint64_t>{3, 30001, 59999}, 8);
            for (const Store::NewRow& r : rows.rows)
                w.put(r.loid, r.cls, r.data, r.size);
            w.commit();
        }
    }
    // Inside a write: the write's own rows, in both halves.
    auto w = store->beginWrite();
    w.put(bulkLoid(2), 1, "mine", 4);
    w.put(bulkLoid(60000), 1, "mine", 4);
    std::vector<std::string> got;
    store->readMany(asked.data(), asked.size(), collect(got));
    ASSERT_EQ(got.size(), before.size() + 2);
    EXPECT_EQ(got[1], "2 1 mine");
    EXPECT_EQ(got[got.size() - 2], "60000 1 mine");
    w.rollback();
}

// The server may end the second connection while it is idle (an idle
// session's time limit, an administrator): the next large read goes on the
// store's own connection and gives every row, and so do the reads after it.
TEST_F(ServerBulkTest, ALargeReadGoesOnOneConnectionWhenTheServerEndedTheSecond)
{
    const std::vector<uint64_t> stored = bulkNumbers(1, 40001, 2);
    {
        const NewRows rows(stored, 8);
        auto w = store->beginWrite();
        w.insertMany(rows.rows.data(), rows.rows.size());
        w.commit();
    }
    std::vector<Loid> asked;
    for (uint64_t n = 1; n <= 40001; ++n)
        asked.push_back(bulkLoid(n));
    std::vector<std::string> expected;
    for (uint64_t n : stored)
        expected.push_back(std::to_string(n) + " " + std::to_string(n % 7) + " " + bulkData(n, 8));
    std::vector<std::string> got;
    store->readMany(asked.data(), asked.size(), collect(got));
    ASSERT_EQ(got, expected);

    const std::string ended = "SELECT count(pg_terminate_backend(pid, 5000)) FROM pg_stat_activity "
                              "WHERE application_name = 'voskare-odb-reads' AND datname = current_database()";
    ASSERT_EQ(sqlRows(location, ended), std::vector<std::string>{"1"});
    for (const bool neighbours : {false, true}) {
        SCOPED_TRACE(neighbours ? "with neighbours" : "without");
        got.clear();
        if (neighbours)
            store->readManyWithNeighbours(asked.data(), asked.size(), collect(got));
        else
            store->readMany(asked.data(), asked.size(), collect(got));
        EXPECT_EQ(got, expected);
    }
}
