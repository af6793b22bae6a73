// The persistent object base: the change protocol (session, lock-free mode,
// transient, dirty and new objects, the lock counter, the update manager's
// hooks, the commit thread), refresh, copies, deletion, the fast-release
// accounting and the reports.

#include "values_test_support.h"

#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace valuestest {
namespace {

// A value whose change is always refused.
class tst_Refusing : public tst_Value {
public:
    bool prepareChange() override { return false; }
};

// A receiver of change notices that records the hooks and may let changes
// pass.
class RecordingUpdates : public zel_ChangeNotices {
public:
    explicit RecordingUpdates(bool letPass) : m_letPass(letPass) {}
    bool changeStarting() override
    {
        ++starting;
        return m_letPass;
    }
    void lockWaitStarting() override { ++waitStarting; }
    void lockWaitEnded() override { ++waitEnded; }

    int starting = 0;
    int waitStarting = 0;
    int waitEnded = 0;

private:
    bool m_letPass;
};

// Makes a receiver current for the test and none afterwards.
RecordingUpdates* g_updates = nullptr;
zel_ChangeNotices* recordingUpdates()
{
    return g_updates;
}
class UpdatesGuard {
public:
    explicit UpdatesGuard(RecordingUpdates* updates)
    {
        g_updates = updates;
        zel_ChangeNotices::setProvider(&recordingUpdates);
    }
    ~UpdatesGuard()
    {
        zel_ChangeNotices::setProvider(nullptr);
        g_updates = nullptr;
    }
};

// A lasting error manager, so that reports through zel_Object::reportError
// reach the error file.
class ManagerGuard {
public:
    ManagerGuard() { ow_GlobalContext::instance().setErrorManager(&m_manager); }
    ~ManagerGuard() { ow_GlobalContext::instance().setErrorManager(nullptr); }

private:
    zel_ErrorManager m_manager{false};
};

class PersistentBase : public ValuesDbTest {
protected:
    // A stored, clean object of a new session (objects of the session
    // before are gone).
    tst_Value* storedValue(int32_t value = 0) { return storedValues(1, value)[0]; }
    std::vector<tst_Value*> storedValues(int n, int32_t value = 0)
    {
        std::vector<odb::Loid> ids;
        for (int i = 0; i < n; ++i) {
            auto* v = newPersistent<tst_Value>();
            v->pValue = value;
            ids.push_back(v->getloid());
        }
        // The database object's commit also empties its object-use map, which
        // knows objects by address only.
        getDatabaseMgr()->getDatabase()->commit();
        reopen();
        std::vector<tst_Value*> values;
        for (odb::Loid id : ids)
            values.push_back(PLink::fromLoid(id).as<tst_Value>());
        return values;
    }
};

TEST_F(PersistentBase, NewPersistentObjectsAreDirtyAtOnce)
{
    auto* v = newPersistent<tst_Value>();
    EXPECT_TRUE(v->is_dirty());
    EXPECT_TRUE(v->checkPersistent());
    EXPECT_EQ(v->lockCounter(), 0);
}

TEST_F(PersistentBase, TransientObjectsChangeFreely)
{
    tst_Value v;
    EXPECT_FALSE(v.checkPersistent());
    EXPECT_TRUE(v.prepareChange());
    EXPECT_EQ(v.lockCounter(), 0);
}

TEST_F(PersistentBase, WithoutSessionEveryChangePasses)
{
    endSession();
    tst_Value v;
    EXPECT_TRUE(v.prepareChange());
    EXPECT_EQ(v.lockCounter(), 0);
    EXPECT_FALSE(getDatabaseMgr()->getDatabase()->isSessionOpen());
    // A session forced open counts as open, but transient objects still pass.
    ow_KernelState::instance().setSessionForcedOpen(true);
    EXPECT_TRUE(getDatabaseMgr()->getDatabase()->isSessionOpen());
    EXPECT_TRUE(v.prepareChange());
    EXPECT_FALSE(v.checkPersistent());
    ow_KernelState::instance().setSessionForcedOpen(false);
}

TEST_F(PersistentBase, DirtyMarkRaisesTheLockCounterOnce)
{
    tst_Value* v = storedValue();
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->is_dirty());
    EXPECT_TRUE(v->set(1));
    EXPECT_TRUE(v->is_dirty());
    EXPECT_EQ(v->lockCounter(), 1);
    // Already dirty: no lock, no second raise.
    EXPECT_TRUE(v->set(2));
    EXPECT_EQ(v->lockCounter(), 1);
    m_dom->checkpointcommit();
    EXPECT_TRUE(v->set(3));
    EXPECT_EQ(v->lockCounter(), 2);
    // The counter is stored with the object.
    const odb::Loid id = v->getloid();
    reopen();
    EXPECT_EQ(PLink::fromLoid(id).as<tst_Value>()->lockCounter(), 2);
}

TEST_F(PersistentBase, LockCounterWrapsAt8Bits)
{
    tst_Value* v = storedValue();
    v->forceLockCounter(255);
    m_dom->checkpointcommit();
    EXPECT_TRUE(v->prepareChange());
    EXPECT_EQ(v->lockCounter(), 0);
}

TEST_F(PersistentBase, LockFreeModeChangesNothingInTheSession)
{
    tst_Value* v = storedValue();
    ow_KernelState::instance().setLockFree(true);
    EXPECT_TRUE(v->prepareChange());
    ow_KernelState::instance().setLockFree(false);
    EXPECT_FALSE(v->is_dirty());
    EXPECT_EQ(v->lockCounter(), 0);
}

TEST_F(PersistentBase, UpdateManagerHooks)
{
    RecordingUpdates recording(false);
    auto* updates = &recording;
    UpdatesGuard guard(updates);
    tst_Value* v = storedValue();
    EXPECT_TRUE(v->prepareChange());
    EXPECT_EQ(updates->starting, 1);
    EXPECT_EQ(updates->waitStarting, 1);
    EXPECT_EQ(updates->waitEnded, 1);
    // An object that needs nothing does not reach the update manager.
    EXPECT_TRUE(v->prepareChange());
    EXPECT_EQ(updates->starting, 1);
}

TEST_F(PersistentBase, UpdateManagerMayLetAChangePassWithoutLocks)
{
    RecordingUpdates recording(true);
    auto* updates = &recording;
    UpdatesGuard guard(updates);
    tst_Value* v = storedValue();
    EXPECT_TRUE(v->prepareChange());
    EXPECT_FALSE(v->is_dirty());
    EXPECT_EQ(v->lockCounter(), 0);
    EXPECT_EQ(updates->waitStarting, 0);
}

TEST_F(PersistentBase, WaitsWhileTheCommitThreadCommits)
{
    tst_Value* v = storedValue();
    std::atomic<bool> released{false};
    ow_KernelState::instance().setCommitting(true);
    std::thread committer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        released = true;
        ow_KernelState::instance().setCommitting(false);
    });
    EXPECT_TRUE(v->prepareChange());
    EXPECT_TRUE(released.load());
    committer.join();
}

TEST_F(PersistentBase, RefreshInSingleUserModeDoesNothing)
{
    tst_Value* v = storedValue();
    vc_SSPCollection<zel_PersistentObject> refreshed;
    EXPECT_EQ(v->refresh(refreshed), 2);
    EXPECT_EQ(refreshed.count(), 0u);
}

TEST_F(PersistentBase, CopiesAndTargets)
{
    tst_Value* v = storedValue(5);
    v->forceLockCounter(9);
    zel_PersistentObject* clone = v->clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_FALSE(clone->is_persistent());
    EXPECT_STREQ(clone->class_name(), "zel_PersistentObject");
    EXPECT_EQ(clone->lockCounter(), 0);
    EXPECT_EQ(v->cloneOrSelf(clone), clone);
    zel_PersistentObject* another = v->cloneOrSelf(nullptr);
    ASSERT_NE(another, nullptr);
    EXPECT_NE(another, clone);
    delete clone;
    delete another;

    zel_PersistentObject* stored = v->copyPersistent();
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->is_persistent());
    EXPECT_TRUE(stored->is_dirty());
    EXPECT_EQ(stored->lockCounter(), 0);  // the copy has a counter of its own
    EXPECT_EQ(v->copyPersistentOrSelf(stored), stored);
    EXPECT_NE(v->copyPersistentOrSelf(nullptr), nullptr);
    EXPECT_EQ(v->takeOverValues(stored, true, true, true), 0);
    EXPECT_FALSE(v->clean(true, 0));
}

TEST_F(PersistentBase, CopyPersistentWithoutSessionReportsAndGivesNull)
{
    ManagerGuard manager;
    tst_Value v;
    endSession();
    EXPECT_EQ(v.copyPersistent(), nullptr);
    EXPECT_EQ(errorLines("   OPERSOBJ(346)caught database exception: "), 1) << errorFile();
}

TEST_F(PersistentBase, DeleteAndRemove)
{
    tst_Value* v = storedValue();
    const odb::Loid id = v->getloid();
    v->remove();
    EXPECT_TRUE(PLink::fromLoid(id).is_deleted());
    reopen();
    EXPECT_TRUE(PLink::fromLoid(id).is_deleted());

    // A refused change deletes nothing.
    auto* refusing = new (PClassObject<tst_Value>::Pointer()) tst_Refusing();
    const odb::Loid kept = refusing->getloid();
    refusing->remove();
    refusing->deleteObject();
    EXPECT_FALSE(PLink::fromLoid(kept).is_deleted());
}

TEST_F(PersistentBase, DeletingTwiceReportsTheDatabaseError)
{
    ManagerGuard manager;
    tst_Value* v = storedValue();
    v->deleteObject();
    v->deleteObject();
    EXPECT_EQ(errorLines("   OPERSOBJ(205)caught database exception: "), 1) << errorFile();
}

TEST_F(PersistentBase, HoldsLinkTo)
{
    auto* a = newPersistent<tst_Value>();
    auto* b = newPersistent<tst_Value>();
    PLinkVstr links;
    links.add(a);
    EXPECT_TRUE(zel_PersistentObject::holdsLinkTo(a, links));
    EXPECT_FALSE(zel_PersistentObject::holdsLinkTo(b, links));
    tst_Value transient;
    EXPECT_FALSE(zel_PersistentObject::holdsLinkTo(&transient, links));
    EXPECT_FALSE(zel_PersistentObject::holdsLinkTo(nullptr, links));
}

TEST_F(PersistentBase, ReportErrorNeedsARegisteredManager)
{
    tst_Value v;
    v.reportError("unheard");
    EXPECT_EQ(errorLines("unheard"), 0);
    ManagerGuard manager;
    v.reportError("heard");
    v.reportError(nullptr);
    EXPECT_EQ(errorLines("heard"), 1) << errorFile();
}

TEST_F(PersistentBase, DatabaseNameAndLoidText)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    auto* named = newPersistent<tst_Named>();
    const std::string name = db->databaseNameOf(named).copyAsUTF8();
    EXPECT_EQ(name.substr(0, 6), "alpha@");
    // An embedded string lies in the database of its object.
    EXPECT_EQ(db->databaseNameOf(&named->pUcName).copyAsUTF8(), name);
    EXPECT_STREQ(db->loidText(named).asChar(), db->loidText(&named->pName).asChar());
    EXPECT_EQ(std::string(db->loidText(named).asChar()).substr(0, 4), "301.");
    tst_Value transient;
    EXPECT_TRUE(db->databaseNameOf(&transient).isEmpty());
    EXPECT_STREQ(db->loidText(&transient).asChar(), "");
}

// --- the fast-release accounting ---------------------------------------------------------------------

class FastRelease : public PersistentBase {
protected:
    std::string extraIni() const override { return "FAST_RELEASE_OBJECT_COUNT=2\n"; }
};

TEST_F(FastRelease, FinishedObjectsPastTheCountAreCommittedEarly)
{
    const std::vector<tst_Value*> values = storedValues(4);
    tst_Value* const finished[3] = {values[0], values[1], values[2]};
    tst_Value* inUse = values[3];
    for (tst_Value* v : finished)
        ASSERT_TRUE(v->set(1));
    ASSERT_TRUE(inUse->set(1));

    finished[0]->noteChangeDone();
    finished[1]->noteChangeDone();
    EXPECT_TRUE(finished[0]->is_dirty());  // two finished objects: not more than the count
    finished[2]->noteChangeDone();
    // The third one starts the release: everything was committed, and the
    // object still in use was taken up again.
    for (tst_Value* v : finished)
        EXPECT_FALSE(v->is_dirty());
    EXPECT_TRUE(inUse->is_dirty());
    EXPECT_EQ(inUse->lockCounter(), 2);
}

TEST_F(FastRelease, ObjectsNeverHeldStayOutOfTheCount)
{
    const std::vector<tst_Value*> values = storedValues(3);
    tst_Value* a = values[0];
    tst_Value* b = values[1];
    tst_Value* c = values[2];
    ASSERT_TRUE(a->set(1));
    // Released without being held: they enter with count 0 and add nothing.
    b->noteChangeDone();
    c->noteChangeDone();
    b->noteChangeDone();
    EXPECT_TRUE(a->is_dirty());
    vc_Collection<zel_PersistentObject> dirty;
    ow_Database* db = getDatabaseMgr()->getDatabase();
    db->collectCachedObjects(vc_String(), dirty);
    ASSERT_EQ(dirty.count(), 1u);
    EXPECT_EQ(dirty.at(0), a);
    db->collectCachedObjects(vc_String("beta"), dirty);
    EXPECT_EQ(dirty.count(), 1u);
}

}  // namespace
}  // namespace valuestest
