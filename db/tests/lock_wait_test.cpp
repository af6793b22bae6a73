// The change protocol against another process that holds a lock: the dirty
// loop and the update lock wait and retry while the other session holds the
// object and go on once it commits; while texts are refreshed silently they
// give up at once. The other session is a child process forked while this
// one has no session open.

#include "values_test_support.h"

#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"

#include "forked_child.h"

#include <gtest/gtest.h>

#include <functional>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace valuestest {
namespace {

using testsupport::Child;

class LockWait : public ValuesDbTest {
protected:
    // A stored object; the session is closed afterwards so that a child can
    // be forked.
    odb::Loid storeValue()
    {
        auto* v = newPersistent<tst_Value>();
        const odb::Loid id = v->getloid();
        m_session->commit();
        endSession();
        return id;
    }

    // A child that changes the object (which write-locks it), tells 'L',
    // keeps the lock for holdMs and commits, then tells 'C'.
    static std::function<void(Child&)> holder(odb::Loid id, int32_t value, int holdMs)
    {
        return [=](Child& self) {
            VSession session("holder", "alpha", "VOSKARE", 0, 0, nullptr);
            session.set_default_lock(NOLOCK);
            auto* v = PLink::fromLoid(id).as<tst_Value>();
            if (!v || !v->set(value))
                ::_exit(3);
            self.tell('L');
            ::usleep(useconds_t(holdMs) * 1000);
            session.commit();
            self.tell('C');
        };
    }

    // Reads take no lock, as in the system's multi-user sessions.
    tst_Value* open(odb::Loid id)
    {
        beginSession();
        m_session->set_default_lock(NOLOCK);
        return PLink::fromLoid(id).as<tst_Value>();
    }
};

TEST_F(LockWait, TheDirtyLoopWaitsForTheOtherSessionAndStartsFromItsCommit)
{
    const odb::Loid id = storeValue();
    // The holder keeps its lock until the waiting session has written its
    // fifth-round line, and a few rounds longer.
    const std::string errors = dir.file("prj/voskare.err");
    Child child([id, errors](Child& self) {
        VSession session("holder", "alpha", "VOSKARE", 0, 0, nullptr);
        session.set_default_lock(NOLOCK);
        auto* v = PLink::fromLoid(id).as<tst_Value>();
        if (!v || !v->set(42))
            ::_exit(3);
        self.tell('L');
        for (int i = 0; i < 600 && readBytes(errors).find("Waiting for a change") == std::string::npos; ++i)
            ::usleep(50 * 1000);
        ::usleep(1500 * 1000);
        session.commit();
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor('L'));
    tst_Value* v = open(id);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->pValue, 0);

    EXPECT_TRUE(v->prepareChange());
    EXPECT_EQ(child.join(), 0);
    // The change starts from the state the other session committed.
    EXPECT_EQ(v->pValue, 42);
    EXPECT_EQ(v->lockCounter(), 2);
    // The fifth wait round wrote one line, the later ones none.
    EXPECT_EQ(errorLines("Waiting for a change"), 1) << errorFile();
    v->pValue = 43;
    m_session->commit();
    endSession();
    EXPECT_EQ(open(id)->pValue, 43);
}

TEST_F(LockWait, WhileRefreshingAConflictGivesTheChangeUpAtOnce)
{
    const odb::Loid id = storeValue();
    Child child(holder(id, 42, 20000));
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor('L'));
    tst_Value* v = open(id);
    ASSERT_NE(v, nullptr);

    ow_KernelState::instance().countRefresh(true);
    const bool prepared = v->prepareChange();
    ow_KernelState::instance().countRefresh(false);
    EXPECT_FALSE(prepared);
    EXPECT_TRUE(child.running());  // nothing waited for the holder
    EXPECT_FALSE(v->is_dirty());
    EXPECT_EQ(v->lockCounter(), 0);
    EXPECT_EQ(errorLines("Change given up"), 1) << errorFile();
    EXPECT_EQ(errorLines("Waiting for a change"), 0);
}

TEST_F(LockWait, TheLockHolderIsTheOtherSession)
{
    const odb::Loid id = storeValue();
    Child child(holder(id, 1, 20000));
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor('L'));
    tst_Value* v = open(id);
    ASSERT_NE(v, nullptr);
    ow_Database* db = getDatabaseMgr()->getDatabase();
    int16_t mode = -1;
    vc_String text(L"stale");
    db->lockHolderText(v, mode, text);
    EXPECT_EQ(mode, WLOCK);
    EXPECT_EQ(text.copyAsUTF8(), "Client holder, PID: " + std::to_string(child.pid()));

    // Nobody locks a new object of this session's own: no holder.
    auto* mine = newPersistent<tst_Value>();
    m_session->commit();
    mode = -1;
    db->lockHolderText(mine, mode, text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_NE(mode, WLOCK);
}

class LockWaitUpdateMode : public LockWait {
protected:
    std::string extraIni() const override { return "MULTIUSER=2\n"; }
};

TEST_F(LockWaitUpdateMode, TheUpdateLockWaitsForTheOtherSession)
{
    const odb::Loid id = storeValue();
    Child child(holder(id, 7, 700));
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor('L'));
    tst_Value* v = open(id);
    ASSERT_NE(v, nullptr);

    EXPECT_TRUE(v->prepareChange());
    EXPECT_EQ(child.join(), 0);
    EXPECT_TRUE(v->is_dirty());
    EXPECT_EQ(v->pValue, 7);
    EXPECT_EQ(v->lockCounter(), 2);
}

// The error manager's lock-wait outputs, in the order they come. The first
// waiting message tells the holder to commit.
class LockWaitWatcher : public zel_ErrorManager {
public:
    explicit LockWaitWatcher(Child& holder) : m_holder(holder) {}
    void showLockWait(const wchar_t*) override
    {
        events.push_back("wait");
        m_holder.signal('W');
    }
    void endLockWait() override { events.push_back("end"); }
    void showLockPauseCursor(bool on) override { events.push_back(on ? "cursor on" : "cursor off"); }
    std::vector<std::string> events;

private:
    Child& m_holder;
};

TEST_F(LockWaitUpdateMode, EachPauseOfTheUpdateLockShowsTheStartingCursorUntilTheWorkIsTakenUp)
{
    const odb::Loid id = storeValue();
    // The holder keeps its lock until the waiting session shows its waiting
    // message.
    Child child([id](Child& self) {
        VSession session("holder", "alpha", "VOSKARE", 0, 0, nullptr);
        session.set_default_lock(NOLOCK);
        auto* v = PLink::fromLoid(id).as<tst_Value>();
        if (!v || !v->set(7))
            ::_exit(3);
        self.tell('L');
        self.await('W');
        session.commit();
    });
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor('L'));
    tst_Value* v = open(id);
    ASSERT_NE(v, nullptr);

    LockWaitWatcher watcher(child);
    ow_GlobalContext::instance().setErrorManager(&watcher);
    const bool prepared = v->prepareChange();
    ow_GlobalContext::instance().setErrorManager(nullptr);
    EXPECT_TRUE(prepared);
    EXPECT_EQ(child.join(), 0);
    EXPECT_EQ(v->pValue, 7);

    // Every round: the waiting message, then the cursor for the pause and
    // back once the own work is taken up; the wait is ended after the last.
    const std::vector<std::string>& e = watcher.events;
    ASSERT_GE(e.size(), 4u) << "no wait round";
    ASSERT_EQ(e.size() % 3, 1u);
    for (std::size_t i = 0; i + 1 < e.size(); i += 3) {
        EXPECT_EQ(e[i], "wait");
        EXPECT_EQ(e[i + 1], "cursor on");
        EXPECT_EQ(e[i + 2], "cursor off");
    }
    EXPECT_EQ(e.back(), "end");
}

TEST_F(LockWaitUpdateMode, WhileRefreshingTheUpdateLockIsGivenUpAtOnce)
{
    const odb::Loid id = storeValue();
    Child child(holder(id, 7, 20000));
    ASSERT_TRUE(child.started());
    ASSERT_TRUE(child.waitFor('L'));
    tst_Value* v = open(id);
    ASSERT_NE(v, nullptr);

    ow_KernelState::instance().countRefresh(true);
    const bool prepared = v->prepareChange();
    ow_KernelState::instance().countRefresh(false);
    EXPECT_FALSE(prepared);
    EXPECT_TRUE(child.running());
    EXPECT_FALSE(v->is_dirty());
    EXPECT_EQ(errorLines("Update lock given up"), 1) << errorFile();
}

class RefreshMultiUser : public LockWait {
protected:
    std::string extraIni() const override { return "MULTIUSER=1\n"; }
};

TEST_F(RefreshMultiUser, RefreshTellsWhetherAnotherSessionChangedTheObject)
{
    const odb::Loid id = storeValue();
    Child child([id](Child& self) {
        self.await('G');
        VSession session("changer", "alpha", "VOSKARE", 0, 0, nullptr);
        session.set_default_lock(NOLOCK);
        auto* v = PLink::fromLoid(id).as<tst_Value>();
        if (!v || !v->set(5))
            ::_exit(3);
        session.commit();
        self.tell('C');
    });
    ASSERT_TRUE(child.started());
    tst_Value* v = open(id);
    ASSERT_NE(v, nullptr);
    {
        vc_SSPCollection<zel_PersistentObject> refreshed;
        EXPECT_EQ(v->refresh(refreshed), 2);  // nobody changed it
        EXPECT_EQ(refreshed.count(), 1u);
    }
    child.signal('G');
    ASSERT_TRUE(child.waitFor('C'));
    EXPECT_EQ(child.join(), 0);

    vc_SSPCollection<zel_PersistentObject> refreshed;
    EXPECT_EQ(v->refresh(refreshed), 1);
    EXPECT_EQ(v->pValue, 5);
    EXPECT_EQ(v->lockCounter(), 1);
    // Refreshed once per pass; a dirty object is not re-read.
    EXPECT_EQ(v->refresh(refreshed), 2);
    EXPECT_TRUE(v->set(6));
    vc_SSPCollection<zel_PersistentObject> again;
    EXPECT_EQ(v->refresh(again), 2);
    EXPECT_EQ(v->pValue, 6);
}

TEST_F(LockWait, AnObjectDeletedByAnotherSessionEndsTheRetriesWithAReport)
{
    const odb::Loid id = storeValue();
    Child child([id](Child& self) {
        self.await('G');
        VSession session("deleter", "alpha", "VOSKARE", 0, 0, nullptr);
        session.set_default_lock(NOLOCK);
        auto* v = PLink::fromLoid(id).as<tst_Value>();
        if (!v)
            ::_exit(3);
        v->deleteObject();
        session.commit();
        self.tell('C');
    });
    ASSERT_TRUE(child.started());
    tst_Value* v = open(id);
    ASSERT_NE(v, nullptr);
    child.signal('G');
    ASSERT_TRUE(child.waitFor('C'));
    EXPECT_EQ(child.join(), 0);

    EXPECT_FALSE(v->prepareChange());
    EXPECT_EQ(errorLines("dirty_PERROR_CODE: "), 1) << errorFile();
}

}  // namespace
}  // namespace valuestest
