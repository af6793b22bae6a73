// Commit with its retries and the end of the program when it cannot be made,
// the lock-free and not-writable cases, savepoints, the multi-user commit and
// the fast-release accounting.

#include "db_test_support.h"

#include "engine/admin.h"
#include "engine/store.h"
#include "intent_support.h"

#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "VSession.h"
#include "odb_activity.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_String.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

using namespace dbtest;

namespace {

// The write locks the session holds on its default database.
size_t ownWriteLocks()
{
    std::vector<o_lockinfo> locks;
    dom->getactivityinfo(nullptr, nullptr, &locks, nullptr, nullptr);
    const o_uid own = dom->gettransid();
    size_t count = 0;
    for (const o_lockinfo& lock : locks)
        if (odb::fromUid(lock.transaction) == odb::fromUid(own) && lock.mode == WLOCK)
            ++count;
    return count;
}

class CommitTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        ow_Database::setCommitRetryDelay(std::chrono::milliseconds(1));
    }
    void TearDown() override
    {
        ow_Database::setCommitRetryDelay(std::chrono::milliseconds(5000));
        SessionTest::TearDown();
    }
};

TEST_F(CommitTest, CommitWritesTheChangesAndGivesTheLocksBack)
{
    zel_String* text = newText("first");
    db->commit();
    EXPECT_FALSE(db->hasChangedObjects());
    EXPECT_EQ(storedTexts("plant.def"), 1u);
    *text = "second";
    EXPECT_GE(ownWriteLocks(), 1u);
    ow_KernelState::instance().setChangesPending(true);
    db->commit();
    EXPECT_FALSE(ow_KernelState::instance().isChangesPending());
    EXPECT_EQ(ownWriteLocks(), 0u);
    EXPECT_FALSE(db->hasChangedObjects());
}

TEST_F(CommitTest, LockFreeCommitInAnotherModuleWritesNothing)
{
    newText("pending");
    ow_KernelState::instance().setLockFree(true);
    ow_KernelState::instance().setChangesPending(true);
    db->commit();
    EXPECT_FALSE(ow_KernelState::instance().isChangesPending());
    EXPECT_TRUE(db->hasChangedObjects());
    ow_KernelState::instance().setLockFree(false);
    db->commit();
    EXPECT_EQ(storedTexts("plant.def"), 1u);
}

// The message the program shows the user (the information program's manager
// puts it in a box); the base manager prints it on the console.
class ShownMessages : public zel_ErrorManager {
public:
    void showMessage(const wchar_t* text) override { shown += text; }
    std::wstring shown;
};

TEST_F(CommitTest, NothingIsSavedWhileARegistrationConflicts)
{
    newText("pending");
    db->registrationList.append(new vc_TokenString(vc_String(L"plant.def;0"), vc_String(L";")));
    EXPECT_FALSE(db->isWritable());
    testing::internal::CaptureStdout();
    db->commit();
    const std::string shown = testing::internal::GetCapturedStdout();
    EXPECT_NE(shown.find("Data not saved"), std::string::npos);
    EXPECT_TRUE(db->hasChangedObjects());
    {
        ShownMessages messages;
        ow_GlobalContext::instance().setErrorManager(&messages);
        db->commit();
        ow_GlobalContext::instance().setErrorManager(nullptr);
        EXPECT_EQ(messages.shown, L"Data not saved: another client works in the database");
    }
    EXPECT_TRUE(db->hasChangedObjects());
    db->registrationList.clearAndDestroy();
    db->commit();
    EXPECT_FALSE(db->hasChangedObjects());
}

// The database's log file is on a full disk from now on: its descriptor is
// replaced by one of /dev/full.
void fillTheDiskUnderTheLog(const std::string& root)
{
    const std::string log = root + "/plant.def";
    const int full = ::open("/dev/full", O_RDWR);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
        if (!ec && target.rfind(log, 0) == 0 && target.size() > 4 && target.substr(target.size() - 4) == "-wal")
            ::dup2(full, std::stoi(entry.path().filename().string()));
    }
}

// The commit cannot write.
void commitOnFullDisk(ow_Database* db, const std::string& root, const std::string& scratch)
{
    newText("lost");
    fillTheDiskUnderTheLog(root);
    // The dying child takes its scratch folder with it; the open files stay.
    std::filesystem::remove_all(scratch);
    db->commit();
}

TEST_F(CommitTest, ACommitThatCannotBeWrittenEndsTheProgramNamingWhatIsLost)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(commitOnFullDisk(db, root(), dir.path()), ::testing::ExitedWithCode(1),
                "could not be saved and are lost: 1 objects not written \\(plant.def");
}

// The program ends with changes that cannot be written: the commit at exit
// fails too, after the thread's own state is gone. It reports what is lost
// and ends with 1 instead of tripping over destroyed state.
void exitOnFullDisk(ow_Database* db, const std::string& root, const std::string& scratch)
{
    newText("lost");
    // The thread has walked its changed objects before (and keeps the walk).
    if (!db->hasChangedObjects())
        std::_Exit(3);
    fillTheDiskUnderTheLog(root);
    std::filesystem::remove_all(scratch);
    std::exit(0);
}

TEST_F(CommitTest, ACommitThatFailsAtExitIsReportedAndSetsTheExitCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitOnFullDisk(db, root(), dir.path()), ::testing::ExitedWithCode(1),
                "could not be saved and are lost: 1 objects not written \\(plant.def");
}

// A commit over several databases that can never be settled (its deciding
// database is no database name) holds an object: a commit that writes it is
// refused, the user is told which object and what the administrator can do,
// and the program goes on with the changes kept; once the administrator has
// set that commit aside (its rows kept in a file), the next commit saves
// them. So for the commit and for the multi-user commit of mode 2.
TEST_F(CommitTest, ACommitHeldByACommitThatCannotBeSettledIsRefusedAndTheProgramGoesOn)
{
    struct Road {
        const char* what;
        const char* ini;
        void (ow_Database::*commit)();
    };
    const Road roads[] = {
        {"the commit", "MULTIUSER=0\n", &ow_Database::commit},
        {"the multi-user commit of mode 2", "MULTIUSER=2\n", &ow_Database::commitMultiUser},
    };
    int round = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        rewriteIni(road.ini);
        zel_String* text = newText("first");
        db->commit();
        const odb::Loid loid = PLink(text).loid();
        const odb::Store::Intent held = odbtest::goneIntent("../elsewhere");
        {
            std::unique_ptr<odb::Store> store = odb::Store::open(root(), "plant.def");
            odbtest::noteIntent(*store, held, {odbtest::storedRow(*store, loid)});
        }
        *text = "second";
        testing::internal::CaptureStdout();
        for (int i = 0; i < 2; ++i) {
            ow_KernelState::instance().setLocksTaken(true);
            (db->*road.commit)();
        }
        const std::string shown = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(db->hasChangedObjects());
        const std::string told = "object " + odb::loidText(loid) + " of this commit";
        const std::string remedy = "vsettle -d plant.def -setaside " + held.id;
        EXPECT_NE(shown.find(told), std::string::npos) << shown;
        EXPECT_NE(shown.find(remedy), std::string::npos) << shown;
        EXPECT_EQ(shown.find(remedy), shown.rfind(remedy)) << "shown once for the same cause:\n" << shown;
        EXPECT_NE(errorFile().find(remedy), std::string::npos);
        const std::string keep = dir.file("held-commit-" + std::to_string(++round) + ".txt");
        odb::setAsideCommit("plant.def", held.id, keep);
        EXPECT_NE(readBytes(keep).find("row " + odb::loidText(loid) + " class zel_String"), std::string::npos);
        ow_KernelState::instance().setLocksTaken(true);
        (db->*road.commit)();
        EXPECT_FALSE(db->hasChangedObjects());
        EXPECT_STREQ(static_cast<zel_String*>(PLink::fromLoid(loid).get())->asChar(), "second");
    }
    rewriteIni("MULTIUSER=0\n");
    EXPECT_EQ(storedTexts("plant.def"), 2u);
}

TEST_F(CommitTest, SavepointsUndoTheChangesSinceThem)
{
    zel_String* text = newText("before");
    db->commit();
    ASSERT_TRUE(db->setSavepoint());
    *text = "after";
    newText("new since");
    ASSERT_TRUE(db->undoToSavepoint());
    EXPECT_STREQ(text->asChar(), "before");
    db->commit();
    EXPECT_EQ(storedTexts("plant.def"), 1u);
    ow_KernelState::instance().setLockFree(true);
    EXPECT_TRUE(db->undoToSavepoint());
}

TEST_F(CommitTest, MultiUserCommitDoesNothingWithoutLocksInModeOne)
{
    rewriteIni("MULTIUSER=1\n");
    newText("pending");
    db->commitMultiUser();
    EXPECT_TRUE(db->hasChangedObjects());
    ow_KernelState::instance().setLocksTaken(true);
    db->commitMultiUser();
    EXPECT_FALSE(db->hasChangedObjects());
    EXPECT_FALSE(ow_KernelState::instance().isLocksTaken());
    EXPECT_TRUE(ow_KernelState::instance().isDataChanged());
}

TEST_F(CommitTest, MultiUserCommitInModeTwoCommitsAtOnce)
{
    rewriteIni("MULTIUSER=2\n");
    newText("pending");
    ow_KernelState::instance().setLocksTaken(true);
    db->commitMultiUser();
    EXPECT_FALSE(db->hasChangedObjects());
    EXPECT_FALSE(ow_KernelState::instance().isLocksTaken());
    rewriteIni("MULTIUSER=0\n");
    newText("again");
    db->commitMultiUser();
    EXPECT_TRUE(db->hasChangedObjects());
}

// While a report job is written, the objects a recalculation changed are committed as one set, the object still
// being worked on left out; outside a report run, or without the setting, nothing is written. What was written is
// read back by a session opened afresh after the first one ended without its commit.
TEST_F(CommitTest, DuringAReportRunTheChangedObjectsButTheOneAtWorkAreCommitted)
{
    const struct {
        const char* name;
        const char* ini;
        bool reportRun;
        size_t stored;  // of the three texts, after the session ends without a commit
    } cases[] = {
        {"a report run with the setting", "RELEASE_OBJECTS_DURING_REPORT=ON\n", true, 2},
        {"no report run", "RELEASE_OBJECTS_DURING_REPORT=ON\n", false, 0},
        {"a report run without the setting", "", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rewriteIni(c.ini);
        const size_t before = storedTexts("plant.def");
        zel_String* done = newText("done");
        zel_String* atWork = newText("at work");
        zel_String* alsoDone = newText("also done");
        vc_Collection<zel_PersistentObject> changed;
        for (zel_String* text : {done, atWork, alsoDone})
            changed.append(text);
        ow_KernelState::instance().setWritingReportJob(c.reportRun);
        db->commitObjects(changed, atWork);
        ow_KernelState::instance().setWritingReportJob(false);
        EXPECT_EQ(done->is_dirty(), c.stored == 0);
        EXPECT_TRUE(atWork->is_dirty());
        EXPECT_TRUE(db->hasChangedObjects());
        db->closeSession(false);
        db->openSession();
        EXPECT_EQ(storedTexts("plant.def") - before, c.stored);
    }
}

class FastReleaseTest : public CommitTest {
protected:
    std::string extraIni() const override { return "FAST_RELEASE_OBJECT_COUNT=2\n"; }
};

TEST_F(FastReleaseTest, TheThirdFinishedObjectReleasesEarly)
{
    zel_String* a = newText("a");
    zel_String* b = newText("b");
    zel_String* c = newText("c");
    zel_String* busy = newText("busy");
    // Counted afresh: each object held once.
    db->clearObjectUse();
    for (zel_String* o : {a, b, c, busy})
        db->trackObjectUse(o, false);
    db->trackObjectUse(a, true);
    db->trackObjectUse(b, true);
    vc_Collection<zel_PersistentObject> changed;
    db->collectCachedObjects(vc_String(), changed);
    EXPECT_EQ(changed.count(), 4u);
    db->trackObjectUse(c, true);  // the third finished object: all committed
    // Only the object still in use is taken up again.
    changed.clear();
    db->collectCachedObjects(vc_String(), changed);
    ASSERT_EQ(changed.count(), 1u);
    EXPECT_EQ(changed.at(0), busy);
}

TEST_F(FastReleaseTest, AnObjectFirstReportedFinishedDoesNotCount)
{
    zel_String* a = newText("a");
    zel_String* b = newText("b");
    zel_String* c = newText("c");
    db->commit();
    a->dirty();
    // Released without ever being held: each enters with count 0 and counts nothing.
    db->trackObjectUse(a, true);
    db->trackObjectUse(b, true);
    db->trackObjectUse(c, true);
    EXPECT_TRUE(db->hasChangedObjects());
    // Counting only (-1) never releases.
    rewriteIni("FAST_RELEASE_OBJECT_COUNT=-1\n");
    for (zel_String* o : {a, b, c}) {
        db->trackObjectUse(o, false);
        db->trackObjectUse(o, true);
    }
    EXPECT_TRUE(db->hasChangedObjects());
}

}  // namespace
