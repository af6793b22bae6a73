// Locks: what is taken and when it is given back, lock-free sessions, rows of
// ended processes, threads joined to the session, and locks between real
// processes (clients of tests/client_helper.cpp).

#include "multi_client.h"
#include "odb_fixture.h"
#include "store_test_support.h"

#include "PError.h"
#include "VSession.h"
#include "engine/activity.h"
#include "engine/session.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using ::testing::HasSubstr;

namespace {

using odbtest::errorOf;

std::string errorText(const std::function<void()>& f)
{
    try {
        f();
    } catch (const PError& e) {
        return e.description();
    }
    return "";
}

// Runs SQL on a database file past the session; the first column of the
// last row as an integer (-1 without rows).
long long sqlValueOn(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    long long last = -1;
    sqlite3_stmt* st = nullptr;
    const char* tail = sql.c_str();
    while (tail && *tail) {
        if (sqlite3_prepare_v2(db, tail, -1, &st, &tail) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
            break;
        }
        if (!st)
            break;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            last = sqlite3_column_int64(st, 0);
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return last;
}

}  // namespace

// One process; the lock table is looked at through the activity report.
class LockTest : public OdbTest {
protected:
    void SetUp() override
    {
        OdbTest::SetUp();
        m_dom->set_default_lock(NOLOCK);
    }

    // A tst_Root stored in alpha, no lock held on it.
    PLink stored(int p4 = 0)
    {
        tst_Root* r = newPersistent<tst_Root>();
        r->p4 = p4;
        const PLink l(r);
        m_dom->commit();
        return l;
    }

    // The locks this process holds in a database, by LOID.
    std::map<uint64_t, int> held(const char* db = "alpha")
    {
        o_activityfilter mine;
        mine.pid = ::getpid();
        std::vector<o_lockinfo> locks;
        m_dom->getactivityinfo(db, &mine, &locks, nullptr, nullptr);
        std::map<uint64_t, int> out;
        for (const o_lockinfo& l : locks)
            out[odb::fromUid(l.object)] = l.mode;
        return out;
    }

    static int lockOf(const PLink& l)
    {
        const odb::Cod* c = odb::Session::require().find(l.loid());
        return c ? c->lock : -1;
    }

    std::string file(const char* db = "alpha") const { return m_root + "/" + db + "/db.sqlite"; }
};

using Held = std::map<uint64_t, int>;

TEST_F(LockTest, LocksAreRaisedAndLoweredAsAsked)
{
    const PLink a = stored(), b = stored();
    EXPECT_EQ(held(), Held{});

    m_dom->upgradelock(a.get(), RLOCK);
    EXPECT_EQ(held(), (Held{{a.loid(), RLOCK}}));
    m_dom->upgradelock(a.get(), ULOCK);
    m_dom->upgradelock(a.get(), RLOCK);  // never lowers
    m_dom->upgradelock(b.get(), WLOCK);
    EXPECT_EQ(held(), (Held{{a.loid(), ULOCK}, {b.loid(), WLOCK}}));
    EXPECT_EQ(lockOf(a), ULOCK);

    PLinkVstr justA;
    justA.add(a);
    m_dom->downgradelocks(justA, RLOCK);
    EXPECT_EQ(held(), (Held{{a.loid(), RLOCK}, {b.loid(), WLOCK}}));
    m_dom->downgradelocks(PLinkVstr(), NOLOCK);
    EXPECT_EQ(held(), Held{});
    EXPECT_EQ(lockOf(a), NOLOCK);
    EXPECT_EQ(lockOf(b), NOLOCK);

    // Changed objects keep their write locks until they are stored, and are
    // named as not downgraded.
    a->dirty();
    m_dom->upgradelock(b.get(), ULOCK);
    PLinkVstr left;
    left.add(b);  // emptied first
    m_dom->downgradelocks(PLinkVstr(), NOLOCK, &left);
    EXPECT_EQ(held(), (Held{{a.loid(), WLOCK}}));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].loid(), a.loid());
    left.release();
    m_dom->downgradelocks(justA, NOLOCK, &left);
    EXPECT_EQ(left.size(), 1u);
    EXPECT_EQ(lockOf(a), WLOCK);

    const struct {
        const char* what;
        std::function<void()> call;
    } bad[] = {
        {"mode 4", [&] { m_dom->upgradelock(b.get(), o_lockmode(4)); }},
        {"mode -1", [&] { m_dom->upgradelock(b.get(), o_lockmode(-1)); }},
        {"default mode 7", [&] { m_dom->set_default_lock(o_lockmode(7)); }},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.call), PError::BadArgument);
    }
    m_dom->rollback();
}

TEST_F(LockTest, CommitAndRollbackReleaseCheckpointCommitKeeps)
{
    const PLink a = stored(1), gone = stored(2);
    a->dirty();
    static_cast<tst_Root*>(gone.get())->deleteobj();
    tst_Root* fresh = newPersistent<tst_Root>();
    const PLink n(fresh);
    // A new object needs no row before it is stored: nobody else knows it.
    EXPECT_EQ(held(), (Held{{a.loid(), WLOCK}, {gone.loid(), WLOCK}}));
    EXPECT_EQ(lockOf(n), WLOCK);

    m_dom->checkpointcommit();
    EXPECT_EQ(held(), (Held{{a.loid(), WLOCK}, {n.loid(), WLOCK}}));  // the deleted object's lock went with it
    PLinkVstr objects;
    objects.add(n);
    m_dom->xactwithvstr(objects, 18, 0);
    EXPECT_EQ(held(), (Held{{a.loid(), WLOCK}, {n.loid(), WLOCK}}));

    m_dom->commit();
    EXPECT_EQ(held(), Held{});
    EXPECT_EQ(lockOf(a), NOLOCK);
    EXPECT_EQ(lockOf(n), NOLOCK);

    a->dirty();
    n->dirty();
    EXPECT_EQ(held(), (Held{{a.loid(), WLOCK}, {n.loid(), WLOCK}}));
    m_dom->rollback();
    EXPECT_EQ(held(), Held{});

    // Ending the session gives back whatever it held.
    m_dom->upgradelock(a.get(), ULOCK);
    endSession();
    beginSession();
    EXPECT_EQ(held(), Held{});
}

TEST_F(LockTest, ReadsTakeTheDefaultLockFirst)
{
    const PLink a = stored(1), b = stored(2);
    reopen();
    m_dom->set_default_lock(RLOCK);
    EXPECT_EQ(static_cast<tst_Root*>(a.get())->p4, 1);
    EXPECT_EQ(held(), (Held{{a.loid(), RLOCK}}));

    PLinkVstr group;
    group.add(a);
    group.add(b);
    group.add(PLink::fromLoid(odb::makeLoid(101, 999999)));  // no such object: no lock stays behind
    m_dom->greadobjs(group, "alpha", ULOCK);
    EXPECT_EQ(held(), (Held{{a.loid(), ULOCK}, {b.loid(), ULOCK}}));

    EXPECT_EQ(errorOf([&] { PLink::fromLoid(odb::makeLoid(101, 888888)).get(); }), PError::NoSuchObject);
    EXPECT_EQ(held(), (Held{{a.loid(), ULOCK}, {b.loid(), ULOCK}}));

    // A released object's row stays until the locks are given back.
    m_dom->releaseobjs(group);
    EXPECT_EQ(held().size(), 2u);
    m_dom->commit();
    EXPECT_EQ(held(), Held{});

    m_dom->set_default_lock(NOLOCK);
    m_dom->refreshobj(a.get(), NOLOCK);
    EXPECT_EQ(held(), Held{});
    m_dom->refreshobj(a.get(), ULOCK);
    EXPECT_EQ(held(), (Held{{a.loid(), ULOCK}}));
}

TEST_F(LockTest, LockFreeSessionsAndDatabasesTakeNoLocks)
{
    const PLink a = stored(1);
    endSession();
    m_session = std::make_unique<VSession>("DummyTr", "alpha", "VOSKARE", VSession::kLockFree, 0, nullptr);
    tst_Root* r = static_cast<tst_Root*>(a.get());
    r->dirty();
    m_dom->upgradelock(r, WLOCK);
    tst_Root* made = newPersistent<tst_Root>();
    EXPECT_EQ(lockOf(a), NOLOCK);
    EXPECT_EQ(lockOf(PLink(made)), NOLOCK);
    m_dom->checkpointcommit();
    EXPECT_EQ(held(), Held{});

    // In a session that locks, a database connected lock-free takes none.
    reopen();
    m_dom->connectdb("beta", VSession::kLockFree);
    m_dom->set_default_db("beta");
    tst_Root* inBeta = newPersistent<tst_Root>();
    m_dom->checkpointcommit();
    inBeta->dirty();
    m_dom->upgradelock(a.get(), ULOCK);
    EXPECT_EQ(held("beta"), Held{});
    EXPECT_EQ(held("alpha"), (Held{{a.loid(), ULOCK}}));
    m_dom->commit();
}

namespace {

// Makes this process the root of a user and mount namespace of its own, so
// that it can mount a small file system; false where the machine does not
// allow that.
bool ownMountNamespace()
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    // What is mounted here stays here.
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    return true;
}

// Writes a file until the file system has no room left.
bool fillUp(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string chunk(4096, 'x');
    while (::write(fd, chunk.data(), chunk.size()) > 0) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

}  // namespace

// A disk that is full: a session that only reads still connects (it takes no
// locks, so it needs no row in the lock table) and reads what is stored; one
// that takes locks cannot record its connection and is refused. The disk is a
// small file system of a child process's own, filled up.
TEST_F(LockTest, AReadOnlyConnectionWorksOnAFullDisk)
{
    const PLink a = stored(42);
    endSession();
    const std::string small = m_root + "/small";
    std::filesystem::create_directory(small);
    const pid_t child = odb::test::forkChild([&] {
        if (!ownMountNamespace())
            return 77;
        if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=1m") != 0)
            return 77;
        std::filesystem::copy(m_root + "/alpha", small + "/alpha");
        m_dom->setdbpath(small.c_str());
        // Another client has the database open, as the one that writes it
        // would: its shared-memory file and log are there.
        sqlite3* holder = nullptr;
        if (sqlite3_open((small + "/alpha/db.sqlite").c_str(), &holder) != SQLITE_OK ||
            sqlite3_exec(holder, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) != SQLITE_OK)
            return 2;
        if (!fillUp(small + "/filler"))
            return 3;
        // The disk is full for a session that takes locks.
        std::string refused;
        const int writing = errorOf([&] { VSession s("DummyTr", "alpha", "VOSKARE", 0x800000, 0, nullptr); }, &refused);
        if (writing != PError::CommitFailed) {
            std::fprintf(stderr, "a locking session on the full disk: error %d %s\n", writing, refused.c_str());
            return 4;
        }
        std::string why;
        int p4 = -1;
        const int reading = errorOf(
            [&] {
                VSession s("DummyTr", "alpha", "VOSKARE", VSession::kLockFree, 0, nullptr);
                p4 = static_cast<tst_Root*>(a.get())->p4;
            },
            &why);
        if (reading != 0) {
            std::fprintf(stderr, "the reading session on the full disk: error %d %s\n", reading, why.c_str());
            return 5;
        }
        sqlite3_close(holder);
        return p4 == 42 ? 0 : 6;
    });
    const int code = odb::test::waitChild(child);
    if (code == 77)
        GTEST_SKIP() << "no small file system can be mounted here (user namespaces are not allowed)";
    EXPECT_EQ(code, 0);
    beginSession();
}

// Rows that other processes left behind, written straight into the file:
// which of them give way to a lock request.
TEST_F(LockTest, RowsOfEndedProcessesGiveWay)
{
    const PLink a = stored();
    const odb::ProcessIdentity& me = odb::ProcessIdentity::self();
    const long long parent = ::getppid();
    int64_t parentStarted = 0;
    ASSERT_TRUE(odb::processStartTime(parent, parentStarted));

    // A process that has ended and was collected, and one that has ended
    // and was not (a zombie).
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(ended, &status, 0), ended);
    const pid_t zombie = ::fork();
    if (zombie == 0)
        ::_exit(0);
    int64_t zombieStarted = 0;
    for (int i = 0; i < 400 && odb::processStartTime(zombie, zombieStarted); ++i)
        ::usleep(5000);  // until it has exited; its start time is still read
    ASSERT_NE(zombieStarted, 0);

    const struct Case {
        const char* what;
        long long pid;
        long long started;
        std::string boot;
        std::string host;
        bool alive;
    } cases[] = {
        {"a live process", parent, parentStarted, me.boot, me.host, true},
        {"another machine's process", 1, 0, me.boot, "elsewhere", true},
        {"an ended process", ended, 12345, me.boot, me.host, false},
        {"a zombie", zombie, zombieStarted, me.boot, me.host, false},
        {"a pid reused by a later process", parent, parentStarted - 1, me.boot, me.host, false},
        {"a process of an earlier boot", parent, parentStarted, "00000000-earlier-boot", me.host, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sqlValueOn(file(), "INSERT INTO odb_conn(id, pid, started, boot, host, user, program, client, session, label,"
                           " trans, connected) VALUES(900, " +
                               std::to_string(c.pid) + ", " + std::to_string(c.started) + ", '" + c.boot + "', '" +
                               c.host +
                               "', 'someone', 'other', 'Other client', 'VOSKARE', 'VOSKARE', 77, 0);"
                               "INSERT INTO odb_lock(loid, conn, mode) VALUES(" +
                               std::to_string(a.loid()) + ", 900, 3)");
        const std::string text = errorText([&] { m_dom->upgradelock(a.get(), RLOCK); });
        if (c.alive) {
            EXPECT_THAT(text, HasSubstr("Other client"));
            EXPECT_THAT(text, HasSubstr("PID " + std::to_string(c.pid)));
            EXPECT_EQ(sqlValueOn(file(), "SELECT count(*) FROM odb_conn WHERE id=900"), 1);
        } else {
            EXPECT_EQ(text, "");
            EXPECT_EQ(sqlValueOn(file(), "SELECT count(*) FROM odb_conn WHERE id=900"), 0);
            EXPECT_EQ(sqlValueOn(file(), "SELECT count(*) FROM odb_lock WHERE conn=900"), 0);
        }
        sqlValueOn(file(), "DELETE FROM odb_lock WHERE conn=900; DELETE FROM odb_conn WHERE id=900");
        m_dom->downgradelocks(PLinkVstr(), NOLOCK);
    }
    ::waitpid(zombie, &status, 0);

    // A lock row whose connection row is gone holds nothing.
    sqlValueOn(file(), "INSERT INTO odb_lock(loid, conn, mode) VALUES(" + std::to_string(a.loid()) + ", 901, 3)");
    a->dirty();
    EXPECT_EQ(sqlValueOn(file(), "SELECT count(*) FROM odb_lock WHERE conn=901"), 0);
    m_dom->commit();
}

TEST_F(LockTest, OlderDatabaseFilesGetTheTablesWhenOpened)
{
    endSession();
    sqlValueOn(file(), "DROP TABLE odb_lock; DROP TABLE odb_conn; UPDATE meta SET value=1 WHERE key='format'");
    beginSession();
    EXPECT_EQ(sqlValueOn(file(), "SELECT value FROM meta WHERE key='format'"), odb::Store::kFormatVersion);
    const PLink a = stored();
    m_dom->upgradelock(a.get(), ULOCK);
    EXPECT_EQ(held(), (Held{{a.loid(), ULOCK}}));
}

TEST_F(LockTest, AThreadJoinedToTheSessionSharesItsLocks)
{
    const PLink a = stored(1), b = stored(2);
    m_dom->upgradelock(a.get(), ULOCK);
    std::thread worker([&] {
        VSession* s = VSession::set_session("VOSKARE", 0);
        EXPECT_EQ(s, VSession::current());
        EXPECT_TRUE(VSession::joined());
        s->set_default_lock(NOLOCK);
        // The session's own locks never stand in its way, whichever thread asks.
        EXPECT_EQ(errorOf([&] { m_dom->upgradelock(a.get(), WLOCK); }), 0);
        EXPECT_EQ(errorOf([&] {
                      b->dirty();
                      static_cast<tst_Root*>(b.get())->p4 = 20;
                  }),
                  0);
        VSession::current()->checkpointcommit();
        EXPECT_EQ(VSession::set_session(nullptr, 0), nullptr);
        EXPECT_FALSE(VSession::joined());
    });
    worker.join();
    EXPECT_FALSE(VSession::joined());
    o_activityfilter mine;
    mine.pid = ::getpid();
    std::vector<o_lockinfo> locks;
    std::vector<o_connectinfo> connections;
    m_dom->getactivityinfo("alpha", &mine, &locks, nullptr, &connections);
    ASSERT_EQ(connections.size(), 1u);
    ASSERT_EQ(locks.size(), 2u);
    for (const o_lockinfo& l : locks) {
        EXPECT_EQ(l.mode, WLOCK);
        EXPECT_EQ(l.connection, connections[0].id);
    }
    m_dom->commit();
    EXPECT_EQ(held(), Held{});
}

// --- between processes ----------------------------------------------------------------------------

// This process works as the system does (default lock 0); other clients are
// helper processes on the same database folder.
class MultiClientTest : public LockTest {
protected:
    // A client with a session on alpha (default lock 0).
    std::unique_ptr<ClientProcess> client(const std::string& name, int options = 0)
    {
        auto c = std::make_unique<ClientProcess>(m_root);
        EXPECT_EQ(c->ask("begin " + name + " alpha " + std::to_string(options)), "ok");
        EXPECT_EQ(c->ask("deflock 0"), "ok");
        return c;
    }
    static std::string id(const PLink& l) { return std::to_string(l.loid()); }
    tst_Root* root(const PLink& l) { return static_cast<tst_Root*>(l.get()); }
};

TEST_F(MultiClientTest, TheSecondWriterIsRefusedAndThenStartsFromTheCommittedValue)
{
    const PLink x = stored(0);
    auto other = client("other");
    EXPECT_EQ(other->value("get " + id(x)), 0);  // it has read x before anyone changed it
    EXPECT_EQ(root(x)->p4, 0);

    // We change x first; the other client is refused while we hold it.
    root(x)->dirty();
    root(x)->p4 = 1;
    EXPECT_EQ(other->error("set " + id(x) + " 5"), PError::LockConflict);
    EXPECT_EQ(other->error("lock " + id(x) + " 2"), PError::LockConflict);
    m_dom->commit();

    // Once we committed and released, its lock brings our value in: its
    // change starts from 1, not from the 0 it had read.
    EXPECT_EQ(other->error("lock " + id(x) + " 3"), 0);
    EXPECT_EQ(other->value("get " + id(x)), 1);
    EXPECT_EQ(other->ask("set " + id(x) + " 2"), "ok");

    // The other way round: we are refused now, and our stale copy (1) is
    // brought up to date when we get the lock.
    EXPECT_EQ(errorOf([&] { root(x)->dirty(); }), PError::LockConflict);
    EXPECT_EQ(root(x)->p4, 1);
    EXPECT_EQ(other->ask("commit"), "ok");
    root(x)->dirty();
    EXPECT_EQ(root(x)->p4, 2);
    root(x)->p4 = 3;
    m_dom->commit();
    EXPECT_EQ(other->value("refresh " + id(x)), 3);
}

TEST_F(MultiClientTest, LockModesBetweenProcesses)
{
    const PLink x = stored(0);
    auto other = client("other");
    const struct Case {
        int held;
        int wanted;
        bool granted;
    } cases[] = {
        {RLOCK, RLOCK, true},  {RLOCK, ULOCK, true},  {RLOCK, WLOCK, false},
        {ULOCK, RLOCK, true},  {ULOCK, ULOCK, false}, {ULOCK, WLOCK, false},
        {WLOCK, RLOCK, false}, {WLOCK, ULOCK, false}, {WLOCK, WLOCK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("held " + std::to_string(c.held) + ", wanted " + std::to_string(c.wanted));
        ASSERT_EQ(other->ask("lock " + id(x) + " " + std::to_string(c.held)), "ok");
        EXPECT_EQ(errorOf([&] { m_dom->upgradelock(x.get(), o_lockmode(c.wanted)); }),
                  c.granted ? 0 : PError::LockConflict);
        m_dom->downgradelocks(PLinkVstr(), NOLOCK);
        ASSERT_EQ(other->ask("downgrade 0"), "ok");
    }

    // A client reading with read locks (a session's default) holds off writers.
    ASSERT_EQ(other->ask("end"), "ok");
    ASSERT_EQ(other->ask("begin other alpha 0"), "ok");  // default lock: read
    EXPECT_EQ(other->value("get " + id(x)), 0);
    EXPECT_EQ(errorOf([&] { root(x)->dirty(); }), PError::LockConflict);
    EXPECT_EQ(errorOf([&] { m_dom->upgradelock(x.get(), ULOCK); }), 0);
    m_dom->downgradelocks(PLinkVstr(), NOLOCK);
}

TEST_F(MultiClientTest, WhatGivesALockBack)
{
    const PLink x = stored(0);
    auto other = client("other");
    const struct Case {
        const char* action;
        bool released;
    } cases[] = {
        {"checkpoint", false}, {"downgrade 2", false}, {"downgrade 0", true},
        {"commit", true},      {"rollback", true},     {"end", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        ASSERT_EQ(other->ask("lock " + id(x) + " 3"), "ok");
        EXPECT_EQ(errorOf([&] { m_dom->upgradelock(x.get(), ULOCK); }), PError::LockConflict);
        ASSERT_EQ(other->ask(c.action), "ok");
        EXPECT_EQ(errorOf([&] { m_dom->upgradelock(x.get(), ULOCK); }), c.released ? 0 : PError::LockConflict);
        m_dom->downgradelocks(PLinkVstr(), NOLOCK);
        if (std::string(c.action) == "end") {
            ASSERT_EQ(other->ask("begin other alpha 0"), "ok");
        }
        ASSERT_EQ(other->ask("downgrade 0"), "ok");
    }

    // A changed object keeps its write lock through a downgrade of every lock.
    ASSERT_EQ(other->ask("set " + id(x) + " 4"), "ok");
    ASSERT_EQ(other->ask("downgrade 0"), "ok");
    EXPECT_EQ(errorOf([&] { m_dom->upgradelock(x.get(), RLOCK); }), PError::LockConflict);
    ASSERT_EQ(other->ask("commit"), "ok");
}

// Making many objects in one transaction, as the demo generator does: the
// checkpoint stores them with their write locks in one go, so others see
// them locked from the moment they can see them at all, and changes to them
// afterwards write no lock again; the commit gives every lock back.
TEST_F(MultiClientTest, ObjectsMadeInOneTransactionAreLockedForOthersFromTheirCheckpointOn)
{
    const PLink parent = stored(0);
    auto other = client("other");
    root(parent)->dirty();
    std::vector<PLink> made;
    for (int i = 0; i < 300; ++i) {
        tst_Root* r = newPersistent<tst_Root>();
        r->p4 = 1000 + i;
        root(parent)->pList.add(r);
        made.emplace_back(r);
    }
    // Unknown to the other client before they are stored.
    EXPECT_EQ(other->error("get " + id(made[7])), PError::NoSuchObject);

    m_dom->checkpointcommit();
    Held expected{{parent.loid(), WLOCK}};
    for (const PLink& l : made)
        expected[l.loid()] = WLOCK;
    EXPECT_EQ(held(), expected);
    for (const PLink& l : {made.front(), made[150], made.back(), parent}) {
        SCOPED_TRACE(id(l));
        EXPECT_EQ(other->error("lock " + id(l) + " 1"), PError::LockConflict);
        EXPECT_EQ(other->error("set " + id(l) + " 5"), PError::LockConflict);
    }
    // Readers without locks see what was stored.
    EXPECT_EQ(other->value("get " + id(made[150])), 1150);

    // Changed again: the locks are held, nothing to take.
    for (const PLink& l : {made[3], parent}) {
        EXPECT_EQ(lockOf(l), WLOCK);
        root(l)->dirty();
    }
    root(made[3])->p4 = 7;
    root(parent)->pList.add(made[3]);
    EXPECT_EQ(held(), expected);

    m_dom->commit();
    EXPECT_EQ(held(), Held{});
    EXPECT_EQ(other->error("lock " + id(made[3]) + " 3"), 0);
    EXPECT_EQ(other->value("get " + id(made[3])), 7);
    ASSERT_EQ(other->ask("downgrade 0"), "ok");
}

TEST_F(MultiClientTest, AKilledHolderLeavesNothingBehind)
{
    const PLink x = stored(0);
    // Who finds the ended process first: an activity report, a lock request
    // that meets its lock, or another session connecting.
    const char* finders[] = {"activity report", "lock request", "connect"};
    for (const char* finder : finders) {
        SCOPED_TRACE(finder);
        auto holder = client("holder");
        const pid_t pid = holder->pid();
        ASSERT_EQ(holder->ask("lock " + id(x) + " 3"), "ok");
        EXPECT_THAT(errorText([&] { root(x)->dirty(); }), HasSubstr("PID " + std::to_string(pid)));
        holder->kill();
        const std::string rowsOfHolder = "SELECT count(*) FROM odb_conn WHERE pid=" + std::to_string(pid);
        EXPECT_EQ(sqlValueOn(file(), rowsOfHolder), 1);  // nobody has looked yet

        const std::string finderName = finder;
        if (finderName == "activity report") {
            std::vector<o_lockinfo> locks;
            std::vector<o_connectinfo> connections;
            m_dom->getactivityinfo(nullptr, nullptr, &locks, nullptr, &connections);
            EXPECT_TRUE(locks.empty());
            ASSERT_EQ(connections.size(), 1u);
            EXPECT_EQ(connections[0].pid, ::getpid());
        } else if (finderName == "lock request") {
            EXPECT_EQ(errorOf([&] { m_dom->upgradelock(x.get(), WLOCK); }), 0);
        } else {
            auto newcomer = client("newcomer");
        }
        EXPECT_EQ(sqlValueOn(file(), rowsOfHolder), 0);
        EXPECT_EQ(sqlValueOn(file(), "SELECT count(*) FROM odb_lock WHERE conn NOT IN (SELECT id FROM odb_conn)"), 0);
        root(x)->dirty();
        m_dom->commit();
    }
}

// A lock given back while a request waits goes to that request; one that
// stays held is reported after the wait, naming its holder. The request's
// place in the queue is gone either way and no activity list shows it.
TEST_F(MultiClientTest, ARequestWaitsAMomentForALockBeingGivenBack)
{
    const PLink x = stored(0);
    auto other = client("other");
    const std::string places = "SELECT count(*) FROM odb_lock WHERE conn < 0";

    ASSERT_EQ(other->ask("lock " + id(x) + " 3"), "ok");
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_EQ(other->ask("commit"), "ok");
    });
    EXPECT_EQ(errorOf([&] { m_dom->upgradelock(x.get(), WLOCK); }), 0) << "given back within the wait";
    release.join();
    EXPECT_EQ(sqlValueOn(file(), places), 0);
    EXPECT_EQ(other->error("lock " + id(x) + " 1"), PError::LockConflict) << "ours now, for the other in turn";
    EXPECT_EQ(sqlValueOn(file(), places), 0);
    m_dom->commit();

    ASSERT_EQ(other->ask("lock " + id(x) + " 3"), "ok");
    EXPECT_THAT(errorText([&] { m_dom->upgradelock(x.get(), RLOCK); }),
                HasSubstr("PID " + std::to_string(other->pid())));
    EXPECT_EQ(sqlValueOn(file(), places), 0);
    std::vector<o_lockinfo> locks;
    m_dom->getactivityinfo(nullptr, nullptr, &locks, nullptr, nullptr);
    EXPECT_EQ(locks.size(), 1u) << "the other's lock, no place in a queue";
    ASSERT_EQ(other->ask("commit"), "ok");
}

// Four clients, two on each of two objects, each taking a write lock and
// committing over and over: each one that asks while the other holds the
// object waits for its release and gets it, instead of meeting the other's
// next lock nearly every time.
TEST_F(MultiClientTest, ClientsLockingOneObjectInALoopEachGetItInTurn)
{
    const PLink x = stored(0);
    const PLink y = stored(0);
    m_dom->commit();
    std::vector<std::unique_ptr<ClientProcess>> clients;
    for (const char* name : {"one", "two", "three", "four"})
        clients.push_back(client(name));
    constexpr int kRounds = 25;
    std::vector<std::string> answers(clients.size());
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < clients.size(); ++i)
        runs.emplace_back([&, i] {
            answers[i] = clients[i]->ask("cycle " + id(i < 2 ? x : y) + " " + std::to_string(kRounds), 60000);
        });
    for (std::thread& t : runs)
        t.join();
    int total = 0;
    std::string all;
    for (const std::string& a : answers)
        all += a + "; ";
    for (const std::string& a : answers) {
        ASSERT_EQ(a.rfind("ok ", 0), 0u) << a;
        const int got = std::stoi(a.substr(3));
        EXPECT_GE(got, kRounds / 2) << all;
        total += got;
    }
    EXPECT_GE(total, int(clients.size()) * kRounds * 9 / 10) << all;
    EXPECT_EQ(sqlValueOn(file(), "SELECT count(*) FROM odb_lock WHERE conn < 0"), 0);
}

TEST_F(MultiClientTest, ALockFreeClientNeitherTakesNorHonoursLocksAndTheLastCommitWins)
{
    const PLink x = stored(0);
    auto free = client("free", VSession::kLockFree);
    root(x)->dirty();
    root(x)->p4 = 1;
    EXPECT_EQ(free->ask("set " + id(x) + " 7"), "ok");  // our write lock does not hold it up
    EXPECT_EQ(free->ask("commit"), "ok");
    o_activityfilter theirs;
    theirs.pid = free->pid();
    std::vector<o_lockinfo> locks;
    m_dom->getactivityinfo(nullptr, &theirs, &locks, nullptr, nullptr);
    EXPECT_TRUE(locks.empty());
    m_dom->commit();  // ours came last
    EXPECT_EQ(free->value("refresh " + id(x)), 1);
}

TEST_F(MultiClientTest, ReadersSeeTheLastCommittedStateWithoutWaiting)
{
    const PLink x = stored(0);
    auto writer = client("writer");
    ASSERT_EQ(writer->ask("set " + id(x) + " 9"), "ok");
    m_dom->refreshobj(x.get(), NOLOCK);
    EXPECT_EQ(root(x)->p4, 0);  // not committed yet
    ASSERT_EQ(writer->ask("checkpoint"), "ok");
    m_dom->refreshobj(x.get(), NOLOCK);
    EXPECT_EQ(root(x)->p4, 9);  // committed, still locked
    EXPECT_EQ(errorOf([&] { root(x)->dirty(); }), PError::LockConflict);
    ASSERT_EQ(writer->ask("commit"), "ok");
    root(x)->dirty();
    m_dom->rollback();
}

TEST_F(MultiClientTest, AnObjectBeingDestroyedIsNotReadAgainUnderneath)
{
    // Destroying an object unlinks its two-way links, which marks it changed
    // halfway through its destructors. Another client's change stored
    // meanwhile must not be read into the half-destroyed object.
    tst_Node* n = newPersistent<tst_Node>();
    tst_Root* r = newPersistent<tst_Root>();
    tst_Root* peer = newPersistent<tst_Root>();
    r->pParent = n;
    r->pPeers.add(peer);  // unlinked (and emptied) before pParent is
    const PLink ln(n), lr(r), lp(peer);
    m_dom->commit();
    auto other = client("other");
    ASSERT_EQ(other->ask("set " + id(lr) + " 5"), "ok");
    ASSERT_EQ(other->ask("commit"), "ok");

    delete r;
    EXPECT_EQ(static_cast<tst_Node*>(ln.get())->pChildren.size(), 0u);
    EXPECT_EQ(static_cast<tst_Root*>(lp.get())->pPeers.size(), 0u);
    m_dom->commit();
    EXPECT_EQ(other->error("refresh " + id(lr)), PError::NoSuchObject);
}

// A snapshot: the objects a walk reads one by one come from one state of the
// database, while locks and refreshes read the latest state (so a change
// made under a lock never starts from an old one).
TEST_F(MultiClientTest, ASnapshotReadsOneStateButRefreshesAndLocksReadTheLatest)
{
    const PLink x = stored(0), y = stored(0), z = stored(0);
    for (PLink l : {x, y, z})
        l.releaseobj();
    auto other = client("other");
    {
        odb::ReadSnapshot snapshot;
        EXPECT_EQ(root(x)->p4, 0);  // the snapshot's state is taken here
        ASSERT_EQ(other->ask("set " + id(y) + " 5"), "ok");
        ASSERT_EQ(other->ask("set " + id(z) + " 6"), "ok");
        ASSERT_EQ(other->ask("commit"), "ok");
        EXPECT_EQ(root(y)->p4, 0);  // read after their commit, from the snapshot

        // A refresh reads what is stored now.
        ASSERT_EQ(other->ask("set " + id(x) + " 7"), "ok");
        ASSERT_EQ(other->ask("commit"), "ok");
        m_dom->refreshobj(x.get(), NOLOCK);
        EXPECT_EQ(root(x)->p4, 7);

        // A lock on an object read in the snapshot brings the latest state
        // in before anything is changed under it.
        m_dom->upgradelock(y.get(), WLOCK);
        EXPECT_EQ(root(y)->p4, 5);
        root(y)->dirty();
        root(y)->p4 = 8;
        m_dom->commit();
        EXPECT_EQ(other->value("refresh " + id(y)), 8);
    }
    // After the snapshot, reads see the latest state.
    EXPECT_EQ(root(z)->p4, 6);
}

// Each way of taking a lock on, or refreshing, an object read in a snapshot
// brings in the state another client committed since, so a change made
// under the lock starts from it and undoes nothing of theirs.
TEST_F(MultiClientTest, EveryLockOrRefreshOfAnObjectReadInASnapshotReadsTheLatestState)
{
    auto one = [](const PLink& l) {
        PLinkVstr links;
        links.add(l);
        return links;
    };
    struct Case {
        const char* what;
        std::function<void(const PLink&)> take;
    };
    const Case cases[] = {
        {"upgradelock to a write lock", [&](const PLink& l) { m_dom->upgradelock(l.get(), WLOCK); }},
        {"marked changed", [&](const PLink& l) { root(l)->dirty(); }},
        {"group read with a read lock", [&](const PLink& l) { m_dom->greadobjs(one(l), "alpha", RLOCK); }},
        {"group read with a write lock", [&](const PLink& l) { m_dom->greadobjs(one(l), "alpha", WLOCK); }},
        {"refresh with a read lock", [&](const PLink& l) { m_dom->refreshobj(l.get(), RLOCK); }},
        {"group refresh without a lock", [&](const PLink& l) { m_dom->refreshobjs(one(l), "alpha", NOLOCK); }},
    };
    auto other = client("other");
    int value = 10;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const PLink x = stored(0);
        PLink(x).releaseobj();
        ++value;
        {
            odb::ReadSnapshot snapshot;
            ASSERT_EQ(root(x)->p4, 0);  // read in the snapshot
            ASSERT_EQ(other->ask("set " + id(x) + " " + std::to_string(value)), "ok");
            ASSERT_EQ(other->ask("commit"), "ok");
            EXPECT_EQ(root(x)->p4, 0);
            k.take(x);
            EXPECT_EQ(root(x)->p4, value);
            root(x)->dirty();
            root(x)->p4 += 100;
            m_dom->commit();
        }
        EXPECT_EQ(other->value("refresh " + id(x)), value + 100);
    }
}

TEST_F(MultiClientTest, AGroupReadWithLocksInsideASnapshotReadsWhatTheLocksProtect)
{
    const PLink x = stored(0), y = stored(0);
    PLink(x).releaseobj();
    PLink(y).releaseobj();
    auto other = client("other");
    odb::ReadSnapshot snapshot;
    const PLink w = stored(0);
    PLink(w).releaseobj();
    EXPECT_EQ(root(w)->p4, 0);  // the snapshot begins
    ASSERT_EQ(other->ask("set " + id(x) + " 3"), "ok");
    ASSERT_EQ(other->ask("set " + id(y) + " 4"), "ok");
    ASSERT_EQ(other->ask("commit"), "ok");
    PLinkVstr both;
    both.add(x);
    both.add(y);
    m_dom->greadobjs(both, "alpha", RLOCK);
    EXPECT_EQ(root(x)->p4, 3);
    EXPECT_EQ(root(y)->p4, 4);
    EXPECT_EQ(other->error("set " + id(x) + " 9"), PError::LockConflict);
    m_dom->commit();
}
