// Commits over several databases: all of them written or none, also when the
// writer is killed in the middle, on the embedded files and on a server; and
// the savepoint that a commit of single objects leaves in place.

#include "odb_fixture.h"
#include "pg_test_server.h"

#include "PError.h"
#include "engine/dbid_registry.h"
#include "engine/session.h"
#include "engine/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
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

// A temporary root with "alpha" and "beta", each a file or on the test server.
class MultiCommit : public ::testing::TestWithParam<Place> {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/odb_multi_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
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
// both (the commit whole or not at all).
TEST_P(MultiCommit, AWriterKilledAtAnyMomentLeavesBothDatabasesWrittenOrNeither)
{
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int rounds = GetParam() == Place::Files ? 20 : 10;
    const int objects = GetParam() == Place::Files ? 1000 : 300;
    int interrupted = 0, values = 0;
    for (int round = 1; round <= rounds; ++round) {
        {
            Writer writer(m_root, objects, round);
            ASSERT_TRUE(writer.saw("ready", 60000)) << "round " << round;
            // The kill falls anywhere in the second commit of all values or
            // just after it: one commit takes about as long as the first.
            const auto start = std::chrono::steady_clock::now();
            ASSERT_TRUE(writer.saw("committed 1", 60000)) << "round " << round;
            const auto took =
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, took.count() * 5 / 4)(random)));
            writer.kill();
        }
        if (GetParam() != Place::Servers && rowsIn(file("beta"), "odb_intent") > 0)
            ++interrupted;  // killed between the decision's two sides
        const std::vector<Loid> loids = loidsOfRound(m_root, round);
        ASSERT_EQ(loids.size(), size_t(2 * objects));
        std::vector<Loid> inAlpha, inBeta;
        for (Loid l : loids)
            (loidDbid(l) == kAlpha ? inAlpha : inBeta).push_back(l);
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
        const int value = a.begin()->second;
        for (const auto& [l, v] : a)
            ASSERT_EQ(v, value) << "round " << round << ", alpha " << loidText(l);
        for (const auto& [l, v] : b)
            ASSERT_EQ(v, value) << "round " << round << ", beta " << loidText(l) << " (alpha holds " << value << ")";
        values += value;
        if (GetParam() != Place::Servers) {
            EXPECT_EQ(rowsIn(file("beta"), "odb_intent"), 0) << "round " << round;
        }
    }
    RecordProperty("interrupted", interrupted);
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

namespace {

// An intent of a process that is gone (another boot of this machine).
Store::Intent goneIntent(const std::string& coordinator, const std::string& location)
{
    Store::Intent in;
    in.id = Store::newCommitId();
    in.coordinator = coordinator;
    in.location = location;
    const ProcessIdentity& me = ProcessIdentity::self();
    in.owner.pid = me.pid;
    in.owner.started = me.started;
    in.owner.host = me.host;
    in.owner.boot = "an earlier boot";
    in.made = 1;
    return in;
}

}  // namespace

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
        char tmpl[] = "/tmp/odb_multi_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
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
