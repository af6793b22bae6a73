// Commits over several databases: all of them written or none, also when the
// writer is killed in the middle, on the embedded files and on a server; and
// the savepoint that a commit of single objects leaves in place.

#include "odb_fixture.h"
#include "pg_test_server.h"

#include "PError.h"
#include "engine/dbid_registry.h"
#include "engine/lock_manager.h"
#include "engine/pg_store.h"
#include "engine/session.h"
#include "engine/store.h"
#include "intent_support.h"
#include "store_test_support.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace odb;

namespace {

// Where the two databases of a test live.
enum class Place { Files, ServerAndFile, Servers };

std::string placeName(const ::testing::TestParamInfo<Place>& info)
{
    switch (info.param) {
    case Place::Files:
        return "Files";
    case Place::ServerAndFile:
        return "ServerAndFile";
    case Place::Servers:
        return "Servers";
    }
    return "?";
}

constexpr uint16_t kAlpha = 101, kBeta = 102;

// p4 of stored tst_Root rows by LOID, read past any session.
std::map<Loid, int> storedP4s(Store& store, std::vector<Loid> loids)
{
    std::sort(loids.begin(), loids.end());
    std::map<Loid, int> out;
    const ClassInfo& info = classInfo(PClassObject<tst_Root>::Pointer());
    store.readMany(loids.data(), loids.size(), [&](Loid l, int32_t, const void* data, size_t size) {
        AttrValue v;
        readAttribute(info, static_cast<const unsigned char*>(data), size, 5, v);
        o_4b x;
        std::memcpy(&x, v.data, sizeof x);
        out[l] = x;
    });
    return out;
}

// Rows of a table of an embedded database file (0 when it has no such table).
int64_t rowsIn(const std::string& file, const char* table)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    int64_t n = 0;
    sqlite3_stmt* st = nullptr;
    const std::string sql = std::string("SELECT count(*) FROM ") + table;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return n;
}

// The first column of every row a query gives on an embedded database file.
std::vector<std::string> textsIn(const std::string& file, const std::string& sql)
{
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// A temporary root with "alpha" and "beta", each a file or on the test server.
class MultiCommit : public ::testing::TestWithParam<Place> {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "odb_multi_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
        m_dom = std::make_unique<PDOM>(0, nullptr);
        m_dom->setdbpath(m_root.c_str());
        m_dom->setdbidpath(m_root.c_str());
        const Place place = GetParam();
        if (place != Place::Files) {
            ODB_NEED_PG_SERVER();
            DbidRegistry(m_root).allocate("alpha", "group", 1, test::PgTestServer::shared().freshDatabase());
            if (place == Place::Servers)
                DbidRegistry(m_root).allocate("beta", "group", 1, test::PgTestServer::shared().freshDatabase());
        }
        Store::create(m_root, "alpha", kAlpha);
        Store::create(m_root, "beta", kBeta);
    }
    void TearDown() override
    {
        m_session.reset();
        m_dom.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    void begin()
    {
        m_session = std::make_unique<VSession>("tester", "alpha", "VOSKARE", 0, 0, nullptr);
        m_dom->set_default_lock(NOLOCK);
        m_dom->connectdb("beta");
    }
    // Makes n objects with p4 = value in db.
    std::vector<Loid> make(const char* db, int n, int value)
    {
        m_dom->set_default_db(db);
        std::vector<Loid> out;
        for (int i = 0; i < n; ++i) {
            tst_Root* r = newPersistent<tst_Root>();
            r->p4 = value;
            out.push_back(PLink(r).loid());
        }
        return out;
    }
    std::string file(const char* db) const { return databaseFile(m_root, db); }

    std::string m_root;
    std::unique_ptr<PDOM> m_dom;
    std::unique_ptr<VSession> m_session;
};

INSTANTIATE_TEST_SUITE_P(Places, MultiCommit, ::testing::Values(Place::Files, Place::ServerAndFile, Place::Servers),
                         placeName);

// The writer process: started, its lines awaited, killed.
class Writer {
public:
    Writer(const std::string& root, int objects, int round)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string n = std::to_string(objects), r = std::to_string(round);
        const char* argv[] = {ODB_MULTI_COMMIT_HELPER, root.c_str(), n.c_str(), r.c_str(), nullptr};
        if (posix_spawn(&m_pid, ODB_MULTI_COMMIT_HELPER, &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        m_out = fds[0];
    }
    ~Writer()
    {
        kill();
        if (m_out >= 0)
            ::close(m_out);
    }
    // Waits for a line (false when it does not come within the bound).
    bool saw(const std::string& line, int timeoutMs)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_pid > 0 && m_got.find(line + "\n") == std::string::npos) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{m_out, POLLIN, 0};
            if (::poll(&p, 1, int(left.count())) <= 0)
                return false;
            char buf[64];
            const ssize_t k = ::read(m_out, buf, sizeof buf);
            if (k <= 0)
                return false;
            m_got.append(buf, size_t(k));
        }
        return m_pid > 0;
    }
    pid_t pid() const { return m_pid; }
    void kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_got;
};

// Whether a server database's lock table still counts a connection of the
// process as live. A killed client's session on a server ends once the
// server notices (under load, after the statement it was running): until
// then the server keeps its locks, as it must. Read without settling
// anything: the test opens the databases itself, in its own order.
bool connectedOnServer(const std::string& root, const char* database, pid_t pid)
{
    const std::optional<std::string> place = Store::placeOf(root, database);
    if (!place || place->empty())
        return false;  // a file: a client that is gone counts as gone at once
    std::vector<ConnectionRecord> connections;
    PgStore::open(*place, database)->openLockTable()->activity(nullptr, &connections);
    return std::any_of(connections.begin(), connections.end(),
                       [pid](const ConnectionRecord& c) { return c.pid == int64_t(pid); });
}

tst_Root* rootAt(Loid loid)
{
    return static_cast<tst_Root*>(PLink::fromLoid(loid).get());
}

std::vector<Loid> loidsOfRound(const std::string& root, int round)
{
    std::vector<Loid> out;
    std::ifstream in(root + "/loids-" + std::to_string(round));
    unsigned long long l;
    while (in >> l)
        out.push_back(Loid(l));
    return out;
}

}  // namespace

// A writer changes every object of both databases in each commit and is
// killed at a random moment; each open afterwards sees the same value in
// both (the commit whole or not at all). A client that has both databases
// open across the kill (some of its objects read before it) then adds to
// some of the objects (of beta, the one that holds the intent; in every
// other round of alpha too) and commits: what every later open sees is the
// writer's last decided value plus the client's addition.
TEST_P(MultiCommit, AWriterKilledAtAnyMomentLeavesBothDatabasesWrittenOrNeither)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // VOSKARE_KILL_ROUNDS runs more rounds by hand (CI's figure otherwise).
    const char* asked = std::getenv("VOSKARE_KILL_ROUNDS");
    const int rounds = asked && std::atoi(asked) > 0 ? std::atoi(asked) : GetParam() == Place::Files ? 20 : 10;
    const int objects = GetParam() == Place::Files ? 1000 : 300;
    constexpr size_t kClientObjects = 10;
    int interrupted = 0, decided = 0, values = 0;
    for (int round = 1; round <= rounds; ++round) {
        begin();
        {
            Writer writer(m_root, objects, round);
            ASSERT_TRUE(writer.saw("ready", 60000)) << "round " << round;
            // Half of the client's objects are in its memory before the kill,
            // read without a lock.
            std::vector<Loid> early = loidsOfRound(m_root, round);
            std::sort(early.begin(), early.end());
            for (size_t i = 0; i < early.size(); ++i)
                if (i % 2 == 0 && (i < kClientObjects || (i >= size_t(objects) && i < objects + kClientObjects)))
                    rootAt(early[i]);
            // The kill falls anywhere in the second commit of all values or
            // just after it: one commit takes about as long as the first.
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(writer.saw("committed 1", 60000)) << "round " << round;
            const auto took =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, took.count() * 5 / 4)(random)));
            const pid_t killed = writer.pid();
            writer.kill();
            // The client below meets the writer gone, once its servers let it go.
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            const auto connected = [&] {
                return connectedOnServer(m_root, "alpha", killed) || connectedOnServer(m_root, "beta", killed);
            };
            while (connected() && std::chrono::steady_clock::now() < bound)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ASSERT_FALSE(connected()) << "round " << round << ": the killed writer's session stayed";
        }
        if (GetParam() != Place::Servers && rowsIn(file("beta"), "odb_intent") > 0) {
            ++interrupted;  // killed between the decision's two sides
            // After the decision: what the client adds to must be the decided value.
            if (GetParam() == Place::Files)
                for (const std::string& id : textsIn(file("beta"), "SELECT id FROM odb_intent"))
                    if (!textsIn(file("alpha"), "SELECT id FROM odb_decision WHERE done = 1 AND id = '" + id + "'")
                             .empty())
                        ++decided;
        }
        const std::vector<Loid> loids = loidsOfRound(m_root, round);
        ASSERT_EQ(loids.size(), size_t(2 * objects));
        std::vector<Loid> inAlpha, inBeta;
        for (Loid l : loids)
            (loidDbid(l) == kAlpha ? inAlpha : inBeta).push_back(l);
        std::sort(inAlpha.begin(), inAlpha.end());
        std::sort(inBeta.begin(), inBeta.end());
        // The client's commit: the first objects of beta, and of alpha in
        // even rounds, each read under its write lock and added to.
        const size_t ofAlpha = round % 2 ? 0 : kClientObjects;
        const int added = 1000 * round;
        const auto add = [&](Loid l) {
            tst_Root* r = rootAt(l);
            // The killed writer's locks on a server go with its server
            // session, which the server ends once it notices the client is
            // gone (after the statement under way): a conflict until then.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            for (;;) {
                try {
                    r->dirty();
                    break;
                } catch (const PError& e) {
                    if (e.get_error_number() != PError::LockConflict || std::chrono::steady_clock::now() > end)
                        throw;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
            r->p4 += added;
        };
        for (size_t i = 0; i < kClientObjects; ++i)
            add(inBeta[i]);
        for (size_t i = 0; i < ofAlpha; ++i)
            add(inAlpha[i]);
        m_dom->commit();
        m_session.reset();
        // Each database opened on its own, beta (the one holding the intent
        // when both are files) first as well as second.
        std::map<Loid, int> a, b;
        if (round % 2) {
            b = storedP4s(*Store::open(m_root, "beta"), inBeta);
            a = storedP4s(*Store::open(m_root, "alpha"), inAlpha);
        } else {
            a = storedP4s(*Store::open(m_root, "alpha"), inAlpha);
            b = storedP4s(*Store::open(m_root, "beta"), inBeta);
        }
        ASSERT_EQ(a.size(), inAlpha.size());
        ASSERT_EQ(b.size(), inBeta.size());
        const int value = a.rbegin()->second;
        for (size_t i = 0; i < inAlpha.size(); ++i)
            ASSERT_EQ(a[inAlpha[i]], i < ofAlpha ? value + added : value)
                << "round " << round << ", alpha " << loidText(inAlpha[i]);
        for (size_t i = 0; i < inBeta.size(); ++i)
            ASSERT_EQ(b[inBeta[i]], i < kClientObjects ? value + added : value)
                << "round " << round << ", beta " << loidText(inBeta[i]) << " (alpha holds " << value << ")";
        values += value;
        if (GetParam() != Place::Servers) {
            EXPECT_EQ(rowsIn(file("beta"), "odb_intent"), 0) << "round " << round;
        }
    }
    RecordProperty("interrupted", interrupted);
    RecordProperty("decided", decided);
    RecordProperty("commits", values);
    EXPECT_GE(values, rounds);  // every round got past its first commit of all
}

// A commit over both databases writes both and leaves neither an intent nor
// a decision behind; a commit of one database alone writes no intent.
TEST_P(MultiCommit, ACommitOverTwoDatabasesWritesBothAndLeavesNoTrace)
{
    begin();
    const std::vector<Loid> a = make("alpha", 3, 7), b = make("beta", 2, 7);
    m_dom->commit();
    std::vector<Loid> solo = make("beta", 1, 4);
    m_dom->commit();
    m_session.reset();
    auto sa = Store::open(m_root, "alpha");
    auto sb = Store::open(m_root, "beta");
    EXPECT_EQ(storedP4s(*sa, a).size(), 3u);
    EXPECT_EQ(storedP4s(*sb, b).size(), 2u);
    EXPECT_EQ(storedP4s(*sb, solo).size(), 1u);
    EXPECT_TRUE(sa->intents().empty());
    EXPECT_TRUE(sb->intents().empty());
    if (GetParam() == Place::Files) {
        EXPECT_EQ(rowsIn(file("alpha"), "odb_decision"), 0);
        EXPECT_EQ(rowsIn(file("beta"), "odb_intent_row"), 0);
    }
}

using odbtest::goneIntent;
using odbtest::noteIntent;
using odbtest::StoredRow;
using odbtest::storedRow;

// What an open does with the intents it finds, by whether the coordinator
// decided and whether the writer still lives.
TEST_P(MultiCommit, AnOpenSettlesTheIntentsOfWritersThatAreGone)
{
    begin();
    const std::vector<Loid> b = make("beta", 1, 5);
    m_dom->commit();
    m_session.reset();
    // Each intent below rewrites the beta row with p4 = 6.
    std::string orig, blob;
    int32_t cls = 0;
    {
        auto sb = Store::open(m_root, "beta");
        ASSERT_TRUE(sb->read(b[0], cls, orig));
        blob = orig;
        AttrValue v;
        readAttribute(classInfo(PClassObject<tst_Root>::Pointer()), reinterpret_cast<const unsigned char*>(blob.data()),
                      blob.size(), 5, v);
        ASSERT_EQ(std::memcmp(v.data, "\x05\0\0\0", 4), 0);
        blob[size_t(v.data - reinterpret_cast<const unsigned char*>(blob.data()))] = 6;
    }
    const std::string alphaLocation = GetParam() == Place::Files ? std::string() : Store::open(m_root, "alpha")->path();
    struct Case {
        const char* what;
        bool decided;
        bool ownerGone;
        int p4After;  // what beta holds after the next open
        bool kept;    // the intent is still there
    };
    const Case cases[] = {
        {"decided, writer gone: applied", true, true, 6, false},
        {"undecided, writer gone: dropped", false, true, 5, false},
        {"undecided, writer still writing: left to it", false, false, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store::Intent in = goneIntent("alpha", alphaLocation);
        if (!c.ownerGone) {
            in.owner.boot = ProcessIdentity::self().boot;
            Store::beginOwnIntent(in.id);
        }
        {
            auto sb = Store::open(m_root, "beta");
            Store::IntentRow row;
            row.loid = b[0];
            row.cls = cls;
            row.data = blob.data();
            row.size = blob.size();
            auto w = sb->beginWrite();
            w.prepare(in, &row, 1);
            w.commit();
        }
        if (c.decided) {
            auto sa = Store::open(m_root, "alpha");
            auto w = sa->beginWrite();
            w.decide(in.id);
            w.commit();
        }
        auto sb = Store::open(m_root, "beta");
        EXPECT_EQ(storedP4s(*sb, b)[b[0]], c.p4After);
        EXPECT_EQ(sb->intents().size(), c.kept ? 1u : 0u);
        if (!c.decided && c.ownerGone) {
            // Settled as undone for good: a late decision is refused.
            auto sa = Store::open(m_root, "alpha");
            auto w = sa->beginWrite();
            EXPECT_EQ(odbtest::errorOf([&] { w.decide(in.id); }), PError::CommitFailed);
        }
        if (!c.ownerGone) {
            Store::endOwnIntent(in.id);
            sb->dropIntent(in.id);
        }
        auto w = sb->beginWrite();
        w.put(b[0], cls, orig.data(), orig.size());
        w.commit();
    }
}

namespace {

// The row of a tst_Root with p4 set to value.
StoredRow withP4(StoredRow row, int value)
{
    AttrValue v;
    const auto* blob = reinterpret_cast<const unsigned char*>(row.data.data());
    EXPECT_TRUE(readAttribute(classInfo(PClassObject<tst_Root>::Pointer()), blob, row.data.size(), 5, v));
    const o_4b x = value;
    std::memcpy(&row.data[size_t(v.data - blob)], &x, sizeof x);
    return row;
}

void decideOn(const std::string& root, const char* name, const std::string& id)
{
    auto store = Store::open(root, name);
    auto w = store->beginWrite();
    w.decide(id);
    w.commit();
}

// Runs SQL on an embedded database file from a connection of its own.
bool execInFile(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK;
    ok = ok && sqlite3_busy_timeout(db, 10000) == SQLITE_OK &&
         sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Runs SQL on the server database of location.
bool execOnServer(const std::string& location, const std::string& sql)
{
    PGconn* c = PQconnectdb(location.c_str());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok)
            ADD_FAILURE() << sql << ": " << PQerrorMessage(c);
        PQclear(r);
    }
    PQfinish(c);
    return ok;
}

// The store's notes for the user while it lives.
class StoreNotices {
public:
    StoreNotices()
    {
        setStoreNotice([this](const std::string& text) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_texts.push_back(text);
        });
    }
    ~StoreNotices() { setStoreNotice(nullptr); }
    bool any(const std::string& part) const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const std::string& t : m_texts)
            if (t.find(part) != std::string::npos)
                return true;
        return false;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::string> m_texts;
};

}  // namespace

// A client that had the databases open when a writer died between its
// decision and the application commits: its commit is what every later
// open sees, and the dead writer's decided rows are applied by that commit
// first, not put over it later.
TEST_P(MultiCommit, ACommitAfterAWriterDiedBeforeApplyingOutlivesTheSettling)
{
    struct Case {
        const char* what;
        bool intentObject;  // writes the object the intent holds (else another of beta)
        bool alsoAlpha;     // a commit over both databases
    };
    const Case cases[] = {
        {"the intent's object, in its database alone", true, false},
        {"the intent's object, over both databases", true, true},
        {"another object of the intent's database", false, false},
    };
    begin();
    const std::vector<Loid> a = make("alpha", 1, 5), b = make("beta", 2, 5);
    m_dom->commit();
    const std::string alphaLocation = GetParam() == Place::Files ? std::string() : Store::open(m_root, "alpha")->path();
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        const Store::Intent in = goneIntent("alpha", alphaLocation);
        noteIntent(*Store::open(m_root, "beta"), in,
                   {withP4(storedRow(*Store::open(m_root, "beta"), b[0]), 100 + round)});
        decideOn(m_root, "alpha", in.id);
        const Loid target = c.intentObject ? b[0] : b[1];
        tst_Root* t = rootAt(target);
        t->dirty();
        t->p4 = 200 + round;
        if (c.alsoAlpha) {
            tst_Root* x = rootAt(a[0]);
            x->dirty();
            x->p4 = 200 + round;
        }
        m_dom->commit();
        if (GetParam() != Place::Servers) {
            EXPECT_EQ(rowsIn(file("beta"), "odb_intent"), 0);  // settled by the commit, not left to an open
        }
        auto sb = Store::open(m_root, "beta");
        EXPECT_TRUE(sb->intents().empty());
        std::map<Loid, int> stored = storedP4s(*sb, b);
        EXPECT_EQ(stored[target], 200 + round);
        if (!c.intentObject) {
            EXPECT_EQ(stored[b[0]], 100 + round);
        }
        if (c.alsoAlpha) {
            EXPECT_EQ(storedP4s(*Store::open(m_root, "alpha"), a)[a[0]], 200 + round);
        }
    }
}

// A client that had the databases open when a writer died between its
// decision and the application locks the intent's object, reads it and adds
// to it: whatever road takes the lock, the change starts from the decided
// state (x: 5, decided 50, plus one: 51), never from the state before it.
TEST_P(MultiCommit, ALockAfterAWriterDiedReadsTheDecidedState)
{
    enum class Road { Dirty, UpgradeLock, GroupReadInMemory, GroupReadFromStore, Refresh, FaultUnderDefaultLock };
    struct Case {
        const char* what;
        Road road;
        bool alsoAlpha;  // the commit goes over both databases
    };
    const Case cases[] = {
        {"dirty() of an object read without a lock", Road::Dirty, false},
        {"upgradelock to a write lock", Road::UpgradeLock, true},
        {"greadobjs with a write lock, the object in memory", Road::GroupReadInMemory, false},
        {"greadobjs with a write lock, the object read from the store", Road::GroupReadFromStore, true},
        {"refreshobj with a write lock", Road::Refresh, false},
        {"a read under the default write lock", Road::FaultUnderDefaultLock, true},
    };
    begin();
    const std::vector<Loid> a = make("alpha", 1, 5), b = make("beta", 1, 5);
    m_dom->commit();
    const std::string alphaLocation = GetParam() == Place::Files ? std::string() : Store::open(m_root, "alpha")->path();
    const Loid x = b[0];
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int base = 1000 * ++round;
        // x holds base, read by this session without a lock.
        rootAt(x)->dirty();
        rootAt(x)->p4 = base;
        m_dom->commit();
        ASSERT_EQ(rootAt(x)->p4, base);
        const bool fromStore = c.road == Road::GroupReadFromStore || c.road == Road::FaultUnderDefaultLock;
        if (fromStore) {
            PLinkVstr out;
            out.add(PLink::fromLoid(x));
            m_dom->releaseobjs(out);
        }
        // A writer that is gone decided x = base + 50 and died before beta took it.
        const Store::Intent in = goneIntent("alpha", alphaLocation);
        noteIntent(*Store::open(m_root, "beta"), in, {withP4(storedRow(*Store::open(m_root, "beta"), x), base + 50)});
        decideOn(m_root, "alpha", in.id);
        PLinkVstr links;
        links.add(PLink::fromLoid(x));
        switch (c.road) {
        case Road::Dirty:
            rootAt(x)->dirty();
            break;
        case Road::UpgradeLock:
            m_dom->upgradelock(rootAt(x), WLOCK);
            break;
        case Road::GroupReadInMemory:
        case Road::GroupReadFromStore:
            m_dom->greadobjs(links, nullptr, WLOCK);
            break;
        case Road::Refresh:
            m_dom->refreshobj(rootAt(x), WLOCK);
            break;
        case Road::FaultUnderDefaultLock:
            m_dom->set_default_lock(WLOCK);
            rootAt(x);
            m_dom->set_default_lock(NOLOCK);
            break;
        }
        tst_Root* t = rootAt(x);
        EXPECT_EQ(t->p4, base + 50) << "the read under the lock";
        t->dirty();
        t->p4 += 1;
        if (c.alsoAlpha) {
            rootAt(a[0])->dirty();
            rootAt(a[0])->p4 = base;
        }
        m_dom->commit();
        auto sb = Store::open(m_root, "beta");
        EXPECT_TRUE(sb->intents().empty());
        EXPECT_EQ(storedP4s(*sb, b)[x], base + 51);
        if (c.alsoAlpha) {
            EXPECT_EQ(storedP4s(*Store::open(m_root, "alpha"), a)[a[0]], base);
        }
    }
}

// A participant that cannot apply its part of a decided commit (a trigger
// refuses, as a full disk would; beta a file or on a server): the commit stands, the writer says so and
// keeps its objects there locked, another client's open, or an open inside
// the writer, applies the part once it can (until then an open is told),
// and the locks go with the writer's next release.
TEST_P(MultiCommit, AParticipantThatCannotApplyItsPartKeepsItsObjectsLocked)
{
    const std::string betaLocation = GetParam() == Place::Servers ? Store::open(m_root, "beta")->path() : std::string();
    // Beta refuses to drop an intent, so to apply one, as a full disk would.
    const auto refuse = [&](bool on) {
        if (betaLocation.empty())
            return execInFile(file("beta"), on ? "CREATE TRIGGER refuse BEFORE DELETE ON odb_intent "
                                                 "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"
                                               : "DROP TRIGGER refuse");
        return execOnServer(betaLocation,
                            on ? "CREATE FUNCTION beta.refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                 "$$BEGIN RAISE EXCEPTION 'could not extend file: No space left on device'; END$$; "
                                 "CREATE TRIGGER refuse BEFORE DELETE ON beta.odb_intent "
                                 "FOR EACH ROW EXECUTE FUNCTION beta.refuse()"
                               : "DROP TRIGGER refuse ON beta.odb_intent; DROP FUNCTION beta.refuse()");
    };
    begin();
    const std::vector<Loid> a = make("alpha", 1, 1), b = make("beta", 1, 1);
    m_dom->commit();
    ASSERT_TRUE(refuse(true));
    // Another process: what its open of beta sees, and whether it may lock
    // beta's object.
    const auto other = [&](int p4, bool locked) {
        return odb::test::waitChild(odb::test::forkChild([&] {
            auto sb = Store::open(m_root, "beta");
            if (storedP4s(*sb, b)[b[0]] != p4)
                return 2;
            auto locks = sb->openLockTable();
            ConnectionNames names;
            names.client = "other";
            locks->connect(names);
            const int e = odbtest::errorOf([&] { locks->acquire(&b[0], 1, WLOCK); });
            locks->disconnect();
            return e == (locked ? PError::LockConflict : 0) ? 0 : 3;
        }));
    };
    {
        StoreNotices notices;
        for (Loid l : {a[0], b[0]}) {
            rootAt(l)->dirty();
            rootAt(l)->p4 = 2;
        }
        m_dom->commit();
        EXPECT_TRUE(notices.any("could not take its part yet"));
    }
    EXPECT_EQ(storedP4s(*Store::open(m_root, "alpha"), a)[a[0]], 2);
    EXPECT_EQ(other(1, true), 0) << "while beta refuses, its object stays locked";
    struct Applier {
        const char* what;
        bool inWriter;  // an open inside the writing process, else another client's
    };
    for (const Applier& by : {Applier{"another client's open", false}, Applier{"an open inside the writer", true}}) {
        SCOPED_TRACE(by.what);
        if (by.inWriter) {
            // Again: beta refuses, and the writer commits over both.
            ASSERT_TRUE(refuse(true));
            for (Loid l : {a[0], b[0]}) {
                rootAt(l)->dirty();
                rootAt(l)->p4 = 4;
            }
            m_dom->checkpointcommit();
            StoreNotices notices;
            EXPECT_EQ(storedP4s(*Store::open(m_root, "beta"), b)[b[0]], 2) << "beta still refuses: told";
            EXPECT_TRUE(notices.any("cannot be settled now"));
        }
        ASSERT_TRUE(refuse(false));
        const int decided = by.inWriter ? 4 : 2;
        if (by.inWriter) {
            EXPECT_EQ(storedP4s(*Store::open(m_root, "beta"), b)[b[0]], decided) << "the decided part, applied";
        }
        EXPECT_EQ(other(decided, true), 0) << "the objects stay locked until the writer's next release";
        m_dom->commit();  // the writer's next release finds its part applied
        EXPECT_EQ(other(decided, false), 0);
    }
    rootAt(b[0])->dirty();
    rootAt(b[0])->p4 = 3;
    m_dom->commit();
    auto sb = Store::open(m_root, "beta");
    EXPECT_EQ(storedP4s(*sb, b)[b[0]], 3);
    EXPECT_TRUE(sb->intents().empty());
}

// Intents that are damaged or come from a hostile file: none keeps an open
// out, none makes an open connect anywhere this installation keeps no
// database, none is written as objects. Each stays as it is, with a notice,
// while a sound intent beside it is settled; a commit of an object such an
// intent holds is refused (settled later, it would be undone).
TEST_P(MultiCommit, ADamagedOrHostileIntentNeitherStopsAnOpenNorIsWritten)
{
    enum class Row { Sound, OtherDatabase, Junk, UnknownClass };
    struct Case {
        const char* what;
        const char* coordinator;
        const char* location;  // null: where alpha lives
        bool decided;
        Row row;
    };
    const Case cases[] = {
        {"a coordinator outside the root", "../alpha", nullptr, false, Row::Sound},
        {"an empty coordinator", "", nullptr, false, Row::Sound},
        {"a location that is not keyword=value pairs", "alpha", "not pairs", false, Row::Sound},
        {"a server alpha does not live on", "alpha", "host=127.0.0.1 port=1", false, Row::Sound},
        {"a row of another database's object", "alpha", nullptr, true, Row::OtherDatabase},
        {"junk bytes for the object", "alpha", nullptr, true, Row::Junk},
        {"an unknown class id", "alpha", nullptr, true, Row::UnknownClass},
    };
    begin();
    const std::vector<Loid> a = make("alpha", 1, 5), b = make("beta", 2, 5);
    m_dom->commit();
    const std::string alphaLocation = GetParam() == Place::Files ? std::string() : Store::open(m_root, "alpha")->path();
    // Read before the intents are written: an open settles them.
    const std::string betaLocation = GetParam() == Place::Servers ? Store::open(m_root, "beta")->path() : std::string();
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        const Store::Intent bad = goneIntent(c.coordinator, c.location ? c.location : alphaLocation);
        const Store::Intent sound = goneIntent("alpha", alphaLocation);
        {
            auto sb = Store::open(m_root, "beta");
            StoredRow row = withP4(storedRow(*sb, b[0]), 100 + round);
            if (c.row == Row::Junk)
                row.data = "\x07junk";
            if (c.row == Row::UnknownClass)
                row.cls = 9999;
            noteIntent(*sb, bad, {row});
            noteIntent(*sb, sound, {withP4(storedRow(*sb, b[1]), 100 + round)});
        }
        if (c.row == Row::OtherDatabase) {
            // Written straight into the database: its writer refuses such a row.
            const std::string update =
                "UPDATE odb_intent_row SET loid = " + std::to_string(a[0]) + " WHERE id = '" + bad.id + "'";
            if (GetParam() == Place::Servers)
                ASSERT_TRUE(execOnServer(betaLocation, "SET search_path = beta; " + update));
            else
                ASSERT_TRUE(execInFile(file("beta"), update));
        }
        if (c.decided)
            decideOn(m_root, "alpha", bad.id);
        decideOn(m_root, "alpha", sound.id);
        StoreNotices notices;
        std::unique_ptr<Store> sb;
        std::string why;
        EXPECT_EQ(odbtest::errorOf([&] { sb = Store::open(m_root, "beta"); }, &why), 0) << why;
        ASSERT_TRUE(sb);
        EXPECT_TRUE(notices.any(bad.id));
        std::map<Loid, int> stored = storedP4s(*sb, b);
        EXPECT_EQ(stored[b[0]], 5);
        EXPECT_EQ(stored[b[1]], 100 + round);  // the sound one is settled all the same
        const std::vector<Store::Intent> left = sb->intents();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_EQ(left[0].id, bad.id);
        int32_t cls = 0;
        std::string blob;
        EXPECT_FALSE(sb->read(a[0], cls, blob));
        // A commit of the object the intent holds is refused, with its own
        // error (waiting does not end it) naming the object and the way out;
        // of another object it is not.
        rootAt(b[0])->dirty();
        rootAt(b[0])->p4 = 9;
        std::string refused;
        EXPECT_EQ(odbtest::errorOf([&] { m_dom->commit(); }, &refused),
                  c.row == Row::OtherDatabase ? 0 : PError::UnsettledCommit);
        if (c.row != Row::OtherDatabase) {
            EXPECT_NE(refused.find("object " + loidText(b[0]) + " of this commit"), std::string::npos) << refused;
            EXPECT_NE(refused.find("vsettle -d beta -setaside " + bad.id), std::string::npos) << refused;
        }
        m_dom->rollback();
        sb->dropIntent(bad.id);
        auto w = sb->beginWrite();
        const StoredRow five = withP4(storedRow(*sb, b[0]), 5);
        w.put(b[0], five.cls, five.data.data(), five.data.size());
        w.commit();
    }
}

// The savepoint outlives a commit of single objects (a report's release):
// an undo then takes the objects not committed back to it, and keeps what
// was changed before it.
TEST(MultiCommitSavepoint, UndoAfterACommitOfSingleObjectsKeepsTheChangesBeforeTheSavepoint)
{
    struct Case {
        const char* what;
        bool releaseB;  // release {B} rather than {C}
    };
    for (const Case& c : {Case{"release of an object changed after the savepoint only", true},
                          Case{"release of an object not otherwise changed", false}}) {
        SCOPED_TRACE(c.what);
        std::string tmpl = (std::filesystem::temp_directory_path() / "odb_multi_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        const std::string root = tmpl;
        {
            PDOM dom(0, nullptr);
            dom.setdbpath(root.c_str());
            dom.setdbidpath(root.c_str());
            Store::create(root, "alpha", kAlpha);
            VSession session("tester", "alpha", "VOSKARE", 0, 0, nullptr);
            tst_Root* a = newPersistent<tst_Root>();
            tst_Root* b = newPersistent<tst_Root>();
            tst_Root* x = newPersistent<tst_Root>();
            a->p4 = b->p4 = x->p4 = 1;
            dom.commit();
            a->dirty();
            a->p4 = 2;  // before the savepoint
            dom.savepoint();
            b->dirty();
            b->p4 = 3;  // after it
            x->dirty();
            x->p4 = 4;
            PLinkVstr only;
            only.add(PLink(c.releaseB ? b : x));
            dom.xactwithvstr(only, 18, 0);
            dom.undosavepoint();
            EXPECT_EQ(a->p4, 2);
            EXPECT_TRUE(a->is_dirty());
            if (c.releaseB) {
                EXPECT_EQ(b->p4, 3);  // committed: stays
                EXPECT_EQ(x->p4, 1);
            } else {
                EXPECT_EQ(b->p4, 1);
                EXPECT_EQ(x->p4, 4);
            }
            dom.commit();
            auto store = Store::open(root, "alpha");
            std::map<Loid, int> stored = storedP4s(*store, {PLink(a).loid(), PLink(b).loid(), PLink(x).loid()});
            EXPECT_EQ(stored[PLink(a).loid()], 2);
            EXPECT_EQ(stored[PLink(b).loid()], c.releaseB ? 3 : 1);
            EXPECT_EQ(stored[PLink(x).loid()], c.releaseB ? 1 : 4);
        }
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
}
