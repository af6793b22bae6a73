// Waits on a database server that end in what the client asked for: an open
// that meets another client's upgrade of the tables waits for it to end,
// telling the user why, and a lock request that meets a lock about to be
// given back gets it rather than a conflict.
#include "engine/dbid_registry.h"
#include "engine/pg_store.h"
#include "engine/store.h"

#include "PError.h"
#include "multi_client.h"
#include "pg_test_server.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace odb;

namespace {

// A plain connection of the test to the server, for what no client does.
class Raw {
public:
    explicit Raw(const std::string& location) : m_c(PQconnectdb(location.c_str()))
    {
        EXPECT_EQ(PQstatus(m_c), CONNECTION_OK) << PQerrorMessage(m_c);
    }
    ~Raw() { PQfinish(m_c); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    bool run(const std::string& sql)
    {
        PGresult* r = PQexec(m_c, sql.c_str());
        const ExecStatusType s = PQresultStatus(r);
        const bool ok = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
        EXPECT_TRUE(ok) << sql << ": " << PQerrorMessage(m_c);
        PQclear(r);
        return ok;
    }

private:
    PGconn* m_c;
};

// The store's notes for the user while it lives.
class Notices {
public:
    Notices()
    {
        setStoreNotice([this](const std::string& text) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_texts.push_back(text);
        });
    }
    ~Notices() { setStoreNotice(nullptr); }
    std::vector<std::string> texts() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_texts;
    }
    bool any(const std::string& part) const
    {
        for (const std::string& t : texts())
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_texts;
};

}  // namespace

// Another client holds the upgrade of older tables (a large database takes
// minutes; a client killed in the middle leaves its statement running on the
// server): an open waits while it runs and says so, then finds the tables
// upgraded, or upgrades them itself when that upgrade was given up.
TEST(ServerWaits, AnOpenWaitsForAnotherClientsUpgradeOfTheTablesAndSaysSo)
{
    ODB_NEED_PG_SERVER();
    struct Case {
        const char* name;
        bool finished;  // the other upgrade commits, else it is given up
    };
    const Case cases[] = {{"the other upgrade finishes", true}, {"the other upgrade is given up", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string location = odb::test::PgTestServer::shared().freshDatabase();
        PgStore::create(location, "plant", 7);
        Raw setup(location);
        ASSERT_TRUE(setup.run("UPDATE plant.meta SET value = '1' WHERE key = 'tables'"));

        // The other upgrader: the lock, a second and a half of work, the end.
        const std::string lock = "SELECT pg_advisory_xact_lock(" + std::to_string(PgStore::advisorySpace("plant")) +
                                 ", " + std::to_string(PgStore::kUpgradeLockKey) + ")";
        std::promise<void> holding;
        std::thread other([&] {
            Raw upgrader(location);
            upgrader.run("BEGIN");
            upgrader.run(lock);
            holding.set_value();
            upgrader.run("SELECT pg_sleep(1.5)");
            if (c.finished)
                upgrader.run("UPDATE plant.meta SET value = '2' WHERE key = 'tables'");
            upgrader.run(c.finished ? "COMMIT" : "ROLLBACK");
        });
        ASSERT_EQ(holding.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);

        Notices notices;
        std::unique_ptr<Store> store;
        std::string error;
        try {
            store = PgStore::open(location, "plant");
        } catch (const PError& e) {
            error = e.description();
        }
        other.join();
        ASSERT_TRUE(store) << error;
        EXPECT_TRUE(notices.any("database \"plant\" is being upgraded by another client; waiting for it to finish"))
            << "the user is told why the open waits";
        EXPECT_EQ(notices.any("upgrading its tables"), !c.finished) << "and whether this client upgrades them";
        std::string tables;
        ASSERT_TRUE(store->readMeta("tables", tables));
        EXPECT_EQ(tables, "2");
        EXPECT_EQ(store->dbid(), 7);
    }
}

// Two clients that each take a write lock on one object and commit, over and
// over: the one that asks while the other holds it waits for its release and
// gets it, instead of meeting the other's next lock every time.
TEST(ServerWaits, TwoClientsLockingOneObjectInALoopBothGetIt)
{
    ODB_NEED_PG_SERVER();
    const std::string location = odb::test::PgTestServer::shared().freshDatabase();
    odb::test::TempDir root;
    DbidRegistry(root.path()).allocate("alpha", "group", 1, location);
    PgStore::create(location, "alpha", 101);

    ClientProcess first(root.path()), second(root.path());
    ASSERT_EQ(first.ask("begin first alpha 0"), "ok");
    ASSERT_EQ(second.ask("begin second alpha 0"), "ok");
    ASSERT_EQ(first.ask("deflock 0"), "ok");
    ASSERT_EQ(second.ask("deflock 0"), "ok");
    const std::string x = std::to_string(first.value("new 5"));
    ASSERT_EQ(first.ask("commit"), "ok");
    ASSERT_EQ(second.value("get " + x), 5);

    constexpr int kRounds = 40;
    const std::string cycle = "cycle " + x + " " + std::to_string(kRounds);
    // Every round waits at most a few hundred milliseconds for the other.
    std::string firstAnswer;
    std::thread other([&] { firstAnswer = first.ask(cycle, 60000); });
    const std::string secondAnswer = second.ask(cycle, 60000);
    other.join();
    ASSERT_EQ(firstAnswer.rfind("ok ", 0), 0u) << firstAnswer;
    ASSERT_EQ(secondAnswer.rfind("ok ", 0), 0u) << secondAnswer;
    const int firstGot = std::stoi(firstAnswer.substr(3));
    const int secondGot = std::stoi(secondAnswer.substr(3));
    EXPECT_GE(firstGot, kRounds / 4) << "first " << firstGot << ", second " << secondGot << " of " << kRounds;
    EXPECT_GE(secondGot, kRounds / 4) << "first " << firstGot << ", second " << secondGot << " of " << kRounds;
    EXPECT_EQ(first.ask("end"), "ok");
    EXPECT_EQ(second.ask("end"), "ok");
}
