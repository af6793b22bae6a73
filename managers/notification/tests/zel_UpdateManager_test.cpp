#include "zel_UpdateManager.h"

#include "managers_test_support.h"

#include "FakeCadHost.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "win_codepage.h"
#include "zel_CadDrawing.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using managerstest::ManagersDbTest;
using managerstest::ScopedEnv;
using managerstest::setClock;
using managerstest::storedNumber;
using Transcript = std::vector<std::string>;

// A plain manager that counts the calls of its first virtual operation.
class CountingManager : public zel_UpdateManager {
public:
    void actionQueued() override { ++queued; }
    int queued = 0;
};

// The objects of a test by label, and the labels of objects by address.
class Labels {
public:
    void add(const void* object, const std::string& label) { m_labels[object] = label; }
    std::string of(const void* object) const
    {
        if (!object)
            return "-";
        const auto found = m_labels.find(object);
        return found == m_labels.end() ? "?" : found->second;
    }

private:
    std::map<const void*, std::string> m_labels;
};

// An observer that writes every callback it receives into the transcript.
struct Observer {
    std::string name;
    Transcript* transcript;
    const Labels* labels;
    bool fails = false;

    void write(const std::string& line) const
    {
        transcript->push_back(name + " " + line);
        if (fails)
            throw std::runtime_error("observer failed");
    }
    std::string label(const void* object) const { return labels->of(object); }
    static Observer& of(void* context) { return *static_cast<Observer*>(context); }

    static bool update(void* context, const vc_Collection<vc_LinkAction>& links,
                       const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& created,
                       const vc_Collection<vc_DeleteAction>& deletes)
    {
        Observer& self = of(context);
        std::string line = "update";
        for (uint32_t i = 0; i < created.count(); ++i)
            line += " +" + self.label(created.at(i)->object());
        for (uint32_t i = 0; i < changes.count(); ++i) {
            const vc_ChangeAction* c = changes.at(i);
            line += " " + self.label(c->object()) + "." + c->propertyName().copyAsUTF8() + "=" +
                    c->oldValue().copyAsUTF8() + ">" + c->newValue().copyAsUTF8();
        }
        for (uint32_t i = 0; i < links.count(); ++i) {
            const vc_LinkAction* l = links.at(i);
            line += " " + self.label(l->object()) + (l->removed() ? "-" : "+") + self.label(l->linkedObject()) + ":" +
                    std::to_string(l->linkKind());
        }
        for (uint32_t i = 0; i < deletes.count(); ++i) {
            line += " x" + self.label(deletes.at(i)->object());
            // The values from before the changes the deletion dropped.
            std::string kept;
            for (const vc_DeleteAction::EarlierValue& e : deletes.at(i)->earlierValues())
                kept += (kept.empty() ? "" : ",") + e.propertyName.copyAsUTF8() + "=" + e.oldValue.copyAsUTF8();
            if (!kept.empty())
                line += "(" + kept + ")";
        }
        self.write(line);
        return true;
    }
    static bool opened(void* context, zel_Project* project)
    {
        of(context).write("opened " + of(context).label(project));
        return true;
    }
    static bool closed(void* context)
    {
        of(context).write("closed");
        return true;
    }
    static bool notified(void* context, const wchar_t* text, vc_Collection<zel_WorldObject>& objects)
    {
        of(context).write("notify " + win::wideToUtf8(text ? text : L"") + " " + std::to_string(objects.count()));
        return true;
    }
    static bool removed(void* context, const vc_Collection<vc_Action>& actions)
    {
        std::string line = "removed";
        for (uint32_t i = 0; i < actions.count(); ++i)
            line += " " + of(context).label(actions.at(i)->object());
        of(context).write(line);
        return true;
    }
    static bool drawingOpened(void* context, zel_CadDrawing* drawing)
    {
        of(context).write("drawing opened " + of(context).label(drawing));
        return true;
    }
    static bool drawingClosed(void* context, zel_CadDrawing* drawing)
    {
        of(context).write("drawing closed " + of(context).label(drawing));
        return true;
    }
    static bool drawingSaved(void* context, zel_CadDrawing* drawing)
    {
        of(context).write("drawing saved " + of(context).label(drawing));
        return true;
    }
    static bool drawingActivated(void* context, zel_CadDrawing* drawing)
    {
        of(context).write("drawing activated " + of(context).label(drawing));
        return true;
    }
    static bool drawingDeactivated(void* context, zel_CadDrawing* drawing)
    {
        of(context).write("drawing deactivated " + of(context).label(drawing));
        return true;
    }
    static std::string commandList(const vc_Collection<vc_CommandAction>& commands)
    {
        std::string text;
        for (uint32_t i = 0; i < commands.count(); ++i)
            text += " " + commands.at(i)->name().copyAsUTF8();
        return text;
    }
    static bool begun(void* context, const vc_Collection<vc_CommandAction>& commands)
    {
        of(context).write("begun" + commandList(commands));
        return true;
    }
    static bool ended(void* context, const vc_Collection<vc_CommandAction>& commands)
    {
        of(context).write("ended" + commandList(commands));
        return true;
    }
    static bool purged(void* context, const vc_Collection<zel_PropertyObject>& objects)
    {
        std::string line = "purged";
        for (uint32_t i = 0; i < objects.count(); ++i)
            line += " " + of(context).label(objects.at(i));
        of(context).write(line);
        return true;
    }
};

class UpdateManagerTest : public ManagersDbTest {
protected:
    void SetUp() override
    {
        ManagersDbTest::SetUp();
        // A session without the system database, as the benchmark's: projects
        // are announced there.
        getDatabaseMgr()->getDatabase()->setSystemDbName(vc_String(L"elsewhere"));
        zel_UpdateManager::setCurrent(nullptr);
        manager = new CountingManager();
        zel_UpdateManager::setCurrent(manager);
        x = object("X");
        y = object("Y");
        // Their creation was announced; no observer is registered yet, so
        // this flush hands those notices to nobody and the tests start with
        // an empty queue.
        manager->flush(false);
    }
    void TearDown() override
    {
        zel_UpdateManager::setCurrent(nullptr);
        ow_KernelState::instance().setCommitting(false);
        ow_KernelState::instance().setFlushRunning(false);
        ow_UserManager::instance()->setAutosaveInterval(0);
        getDatabaseMgr()->getDatabase()->setSystemDbName(vc_String(L"plant"));
        ManagersDbTest::TearDown();
    }

    zel_PropertyObject* object(const std::string& label, const char* database = "plant.sys")
    {
        zel_PropertyObject* made = newObject(database);
        labels.add(made, label);
        return made;
    }
    zel_Project* project(const std::string& label, const char* database = "plant.prj")
    {
        zel_Project* made = newProject(database);
        labels.add(made, label);
        return made;
    }
    Observer& observer(const std::string& name)
    {
        observers.push_back(std::make_unique<Observer>(Observer{name, &transcript, &labels}));
        return *observers.back();
    }
    // An observer of everything the main registry offers.
    Observer& watchAll(const std::string& name)
    {
        Observer& o = observer(name);
        manager->addObserver(&o, &Observer::update, &Observer::opened, &Observer::closed, &Observer::notified,
                             &Observer::removed);
        return o;
    }
    Transcript take()
    {
        Transcript taken;
        taken.swap(transcript);
        return taken;
    }

    CountingManager* manager = nullptr;
    Labels labels;
    Transcript transcript;
    std::vector<std::unique_ptr<Observer>> observers;
    zel_PropertyObject* x = nullptr;
    zel_PropertyObject* y = nullptr;
};

// --- a script of notices ------------------------------------------------------------------------------

TEST_F(UpdateManagerTest, AScriptOfNoticesReplaysIntoTheExpectedTranscript)
{
    // Made first: their own creation notices go to nobody.
    zel_Project* p = project("P");
    auto* w = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    labels.add(w, "W");
    manager->flush(false);
    watchAll("A");
    watchAll("B");
    Observer& c = observer("C");
    manager->addCommandObserver(&c, &Observer::begun, &Observer::ended);
    Observer& d = observer("D");
    manager->addDrawingObserver(&d, &Observer::drawingOpened, &Observer::drawingClosed, nullptr, nullptr,
                                &Observer::drawingSaved);
    vc_Collection<zel_WorldObject> none;

    const std::vector<std::function<void()>> script = {
        [&] { manager->projectOpened(p); },
        [&] { manager->objectCreated(x); },
        [&] { manager->beginCommand(L"OBJECT_LINK", x); },
        [&] { manager->linkAdded(x, y, 8); },
        [&] { manager->drawingOpened(w); },
        [&] { manager->endCommand(L"OBJECT_LINK", x); },
        [&] { manager->flush(false); },
        [&] { manager->propertyRemoved(y, "N"); },
        [&] { manager->propertyChanged(y, "N", L"", L"7", 0); },
        [&] { manager->notify(L"checked", none); },
        [&] { manager->flush(false); },
        [&] { manager->drawingClosed(w); },
        [&] { manager->projectClosed(); },
        [&] { manager->flush(false); },
    };
    for (const auto& step : script)
        step();

    EXPECT_EQ(take(), (Transcript{
                          "B opened P",
                          "A opened P",
                          "D drawing opened W",
                          "C begun OBJECT_LINK",
                          "B update +X X+Y:8",
                          "A update +X X+Y:8",
                          "C ended OBJECT_LINK",
                          "B notify checked 0",
                          "A notify checked 0",
                          "B update Y.N=>7",
                          "A update Y.N=>7",
                          "A removed Y",
                          "B removed Y",
                          "D drawing closed W",
                          "B closed",
                          "A closed",
                          "B update",
                          "A update",
                      }));
}

// --- queued notices and their delivery ------------------------------------------------------------------

TEST_F(UpdateManagerTest, AFlushDeliversTheQueuedNoticesNewestObserverFirst)
{
    zel_PropertyObject* w = object("W");
    manager->flush(false);
    watchAll("A");
    watchAll("B");
    const int queuedBefore = manager->queued;
    manager->objectCreated(x);
    manager->propertyChanged(y, "P_name", L"old", L"new", 0);
    manager->propertyChanged(y, "LEN", "1", "2", 3);
    manager->linkAdded(x, y, 8);
    manager->linkRemoved(x, y, 4);
    manager->objectDeleted(w, false, false);
    manager->propertyRemoved(y, "LEN");
    EXPECT_EQ(manager->queued - queuedBefore, 7);
    manager->flush(false);

    const std::string update = "update +X Y.P_name=old>new Y.LEN=1>2 X+Y:8 X-Y:4 xW";
    EXPECT_EQ(take(), (Transcript{"B " + update, "A " + update, "A removed Y", "B removed Y"}));
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"B update", "A update"})) << "the queues were emptied";
}

TEST_F(UpdateManagerTest, TheModeDecidesWhichObjectsAreQueued)
{
    watchAll("A");
    zel_PropertyObject* transient = newTransient();
    labels.add(transient, "T");

    manager->objectCreated(transient);  // mode 1: persistent objects only
    manager->objectCreated(x);
    manager->flush(false);
    manager->setMode(2);
    manager->objectCreated(transient);
    manager->flush(false);
    manager->setMode(0);
    EXPECT_FALSE(manager->isEnabled());
    manager->objectCreated(x);
    manager->propertyChanged(x, "N", L"a", L"b", 0);
    manager->beginCommand(L"EDIT_PROP", x);
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"A update +X", "A update +T", "A update"}));

    manager->suspend(true);
    EXPECT_TRUE(manager->isSuspended());
    EXPECT_FALSE(manager->isEnabled());
    manager->suspend(false);
    EXPECT_EQ(manager->mode(), 1);
}

TEST_F(UpdateManagerTest, NoticesAnnouncedDuringAFlushWaitForTheNextOne)
{
    Observer& a = watchAll("A");
    struct Reentry {
        CountingManager* manager;
        zel_PropertyObject* object;
        zel_PropertyObject* made;
        bool done = false;
    } reentry{manager, y, x};
    // An observer that changes objects (and flushes) while it is told.
    auto changer = [](void* context, const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>&,
                      const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>&) {
        auto& r = *static_cast<Reentry*>(context);
        if (r.done)
            return true;
        r.done = true;
        r.manager->propertyChanged(r.object, "P_viewstring", L"a", L"b", 0);
        r.manager->propertyChanged(r.object, "COLOR", L"red", L"blue", 0);
        r.manager->objectCreated(r.made);
        r.manager->beginCommand(L"OBJECT_LINK", r.object);
        r.manager->flush(false);  // returns at once
        return true;
    };
    manager->addObserver(&reentry, changer, nullptr, nullptr, nullptr, nullptr);
    manager->objectCreated(x);
    const int queuedBefore = manager->queued;
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"A update +X"}));
    EXPECT_EQ(manager->queued, queuedBefore + 1) << "only the hand-over of the second set";

    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"A update +X Y.COLOR=red>blue"}))
        << "the tree text and the command announced during the flush are lost";
    (void)a;
}

TEST_F(UpdateManagerTest, HeldUpdatesDeliverNothing)
{
    watchAll("A");
    manager->holdUpdates(false);  // at 0 stays at 0
    manager->holdUpdates(true);
    manager->holdUpdates(true);
    manager->objectCreated(x);
    const int queued = manager->queued;
    manager->flush(false);
    EXPECT_EQ(manager->queued, queued + 1);
    manager->holdUpdates(false);
    manager->flush(false);
    EXPECT_TRUE(take().empty());
    manager->holdUpdates(false);
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"A update +X"}));
}

TEST_F(UpdateManagerTest, ObserversRegisterOnceAndNullCallbacksAreSkipped)
{
    Observer& a = observer("A");
    Observer& b = observer("B");
    manager->addObserver(&a, &Observer::update, nullptr, nullptr, nullptr, nullptr);
    manager->addObserver(&a, nullptr, nullptr, nullptr, nullptr, &Observer::removed);  // ignored
    manager->addObserver(&b, nullptr, nullptr, nullptr, nullptr, &Observer::removed);
    manager->removeObserver(&transcript);  // never registered
    manager->propertyRemoved(x, "N");
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"A update", "B removed X"}));

    manager->removeObserver(&a);
    manager->flush(false);
    EXPECT_TRUE(take().empty());
}

TEST_F(UpdateManagerTest, AFailingObserverIsReportedAndTheNextOneFollows)
{
    watchAll("A");
    watchAll("B").fails = true;
    watchAll("C");
    manager->objectCreated(x);
    manager->propertyRemoved(x, "N");
    manager->flush(false);
    EXPECT_EQ(take(),
              (Transcript{"C update +X", "B update +X", "A update +X", "A removed X", "B removed X", "C removed X"}));
    EXPECT_NE(errorFile().find("( OUPDTMGR / 1973 )"), std::string::npos) << errorFile();
    EXPECT_NE(errorFile().find("( OUPDTMGR / 2058 )"), std::string::npos);
}

// --- deletions ---------------------------------------------------------------------------------------------

TEST_F(UpdateManagerTest, OnceQueuesOneDeletionPerObjectBetweenFlushes)
{
    watchAll("A");
    // A millisecond apart: the merge keeps a deletion that is newer than another.
    manager->objectDeleted(x, false, true);
    manager->objectDeleted(y, false, false);
    setClock(1709629622, 1);
    manager->objectDeleted(x, false, true);
    manager->objectDeleted(y, false, false);
    manager->flush(false);
    manager->objectDeleted(x, false, true);
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"A update xX xY xY", "A update xX"}));
}

TEST_F(UpdateManagerTest, PurgingLeavesTheRecordsWithoutTheObject)
{
    watchAll("A");
    Observer& lists = observer("L");
    manager->addObjectListObserver(&lists, &Observer::purged);
    manager->objectCreated(x);
    manager->propertyChanged(x, "N", L"1", L"2", 0);
    manager->linkAdded(y, x, 8);
    manager->objectDeleted(x, true, false);
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"L purged X", "A update +- -.N=1>2 Y+-:8 x-"}));
}

TEST_F(UpdateManagerTest, SwitchedOffAPurgeStillForgetsTheObject)
{
    watchAll("A");
    Observer& lists = observer("L");
    manager->addObjectListObserver(&lists, &Observer::purged);
    manager->propertyChanged(x, "N", L"1", L"2", 0);
    manager->setMode(0);
    const int queued = manager->queued;
    manager->objectDeleted(x, true, false);
    manager->objectDeleted(y, false, false);
    EXPECT_EQ(manager->queued, queued);
    manager->setMode(1);
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"L purged X", "A update -.N=1>2"}));
}

TEST_F(UpdateManagerTest, ADeletedRecordCapturesTheObjectsIdentity)
{
    std::string loidText;
    double loid = 0.0;
    int64_t key = 0;
    struct Capture {
        std::string* text;
        double* loid;
        int64_t* key;
    } capture{&loidText, &loid, &key};
    auto update = [](void* context, const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>&,
                     const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>& deletes) {
        auto& c = *static_cast<Capture*>(context);
        *c.text = deletes.at(0)->loidText().copyAsUTF8();
        *c.loid = deletes.at(0)->loid();
        *c.key = deletes.at(0)->objectKey();
        return true;
    };
    manager->addObserver(&capture, update, nullptr, nullptr, nullptr, nullptr);
    const odb::Loid expected = static_cast<PObject*>(x)->getloid();
    manager->objectDeleted(x, true, false);
    manager->flush(false);

    EXPECT_EQ(loidText, getDatabaseMgr()->getDatabase()->loidText(x).asChar());
    EXPECT_FALSE(loidText.empty());
    uint64_t bits = 0;
    std::memcpy(&bits, &loid, sizeof bits);
    EXPECT_EQ(bits, expected);
    EXPECT_EQ(key, 0) << "purged";
}

// --- records that outlive their objects -------------------------------------------------------------------------

TEST_F(UpdateManagerTest, ARecordNeverLeadsToAnObjectThatIsGone)
{
    const odb::Loid loid = static_cast<PObject*>(x)->getloid();
    commit();
    struct Seen {
        bool objectGone = false;
        int64_t key = 0;
    } seen;
    auto update = [](void* context, const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>& changes,
                     const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>&) {
        auto& s = *static_cast<Seen*>(context);
        s.objectGone = changes.at(0)->object() == nullptr;
        s.key = changes.at(0)->objectKey();
        return true;
    };
    manager->addObserver(&seen, update, nullptr, nullptr, nullptr, nullptr);
    manager->propertyChanged(x, "N", L"1", L"2", 0);
    // The object leaves the cache before the flush: its memory is freed.
    PLinkVstr release;
    release.add(x);
    m_dom->releaseobjs(release);
    manager->flush(false);

    EXPECT_TRUE(seen.objectGone);
    EXPECT_EQ(seen.key, static_cast<int64_t>(loid));
    zel_PropertyObject* again = vc_Action::objectOfKey(seen.key);
    ASSERT_NE(again, nullptr) << "the key leads to the object read in anew";
    EXPECT_EQ(static_cast<PObject*>(again)->getloid(), loid);
}

// --- commands --------------------------------------------------------------------------------------------------

TEST_F(UpdateManagerTest, CommandsReachTheirObserversAroundTheUpdates)
{
    watchAll("A");
    Observer& c = observer("C");
    manager->addCommandObserver(&c, &Observer::begun, &Observer::ended);
    {
        zel_CommandActionScope scope(L"EDIT_PROP", x);
        manager->propertyChanged(x, "N", L"1", L"2", 0);
    }
    manager->beginCommand(L"OBJECT_INSERT", y);
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"C begun EDIT_PROP OBJECT_INSERT", "A update X.N=1>2", "C ended EDIT_PROP"}));

    // The open command stays queued, announced once.
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"A update"}));
    manager->endCommand(L"OBJECT_INSERT", y);
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"A update", "C ended OBJECT_INSERT"}));
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"A update"})) << "an ended command is delivered once";
}

TEST_F(UpdateManagerTest, EndingACommandStampsTheNewestOpenOneThatMatches)
{
    Observer& c = observer("C");
    manager->addCommandObserver(&c, nullptr, &Observer::ended);
    manager->beginCommand(L"OBJECT_LINK", x);
    manager->beginCommand(L"OBJECT_LINK", x);
    manager->beginCommand(nullptr, y);
    const int queued = manager->queued;
    manager->endCommand(L"OBJECT_LINK", y);  // no match
    manager->endCommand(L"", x);             // no match: the names differ
    EXPECT_EQ(manager->queued, queued + 2) << "called also without a match";
    manager->flush(false);
    EXPECT_EQ(take(), Transcript{});

    setClock(1709629700, 0);
    manager->endCommand(L"OBJECT_LINK", x);
    manager->endCommand(nullptr, y);  // no name finds the command with an empty name
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"C ended OBJECT_LINK "}));
    // The inner command is gone; ending again ends the outer one.
    manager->endCommand(L"OBJECT_LINK", x);
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"C ended OBJECT_LINK"}));
}

// Two nested commands of one name and object, both ended before a flush: the
// second end finds the inner one ended and stamps the outer one, so both
// reach the observers as ended.
TEST_F(UpdateManagerTest, NestedCommandsOfOneNameEndedBeforeAFlushBothEnd)
{
    Observer& c = observer("C");
    manager->addCommandObserver(&c, nullptr, &Observer::ended);
    manager->beginCommand(L"OBJECT_LINK", x);
    manager->beginCommand(L"OBJECT_LINK", x);
    manager->endCommand(L"OBJECT_LINK", x);
    manager->endCommand(L"OBJECT_LINK", x);
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"C ended OBJECT_LINK OBJECT_LINK"}));
    manager->flush(false);
    EXPECT_EQ(take(), Transcript{}) << "no command is left open";
}

// --- the current manager ----------------------------------------------------------------------------------------------

TEST_F(UpdateManagerTest, ANewCurrentManagerTakesOverRegistrationsAndQueues)
{
    watchAll("A");
    Observer& c = observer("C");
    manager->addCommandObserver(&c, &Observer::begun, nullptr);
    Observer& d = observer("D");
    manager->addDrawingObserver(&d, &Observer::drawingOpened, nullptr, nullptr, nullptr, nullptr);
    Observer& lists = observer("L");
    manager->addObjectListObserver(&lists, &Observer::purged);
    manager->setMode(2);
    manager->objectCreated(x);
    manager->beginCommand(L"OBJECT_INSERT", x);
    manager->objectDeleted(y, true, false);

    auto* next = new CountingManager();
    zel_UpdateManager::setCurrent(next);
    manager = next;
    EXPECT_EQ(zel_UpdateManager::instance(), next);
    EXPECT_EQ(next->mode(), 2);
    next->flush(false);
    next->drawingOpened(nullptr);
    EXPECT_EQ(take(), (Transcript{"C begun OBJECT_INSERT", "A update +X x-", "D drawing opened -"}))
        << "object-list observers stay with the old manager";
}

TEST_F(UpdateManagerTest, ThereIsAlwaysACurrentManager)
{
    zel_UpdateManager::setCurrent(nullptr);
    zel_UpdateManager* plain = zel_UpdateManager::instance();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(zel_UpdateManager::instance(), plain);
    EXPECT_EQ(plain->mode(), 1);
    manager = nullptr;
}

// --- direct notices ----------------------------------------------------------------------------------------------------

TEST_F(UpdateManagerTest, DrawingAndTextNoticesGoOutAtOnce)
{
    Observer& d1 = observer("D1");
    Observer& d2 = observer("D2");
    for (Observer* o : {&d1, &d2})
        manager->addDrawingObserver(o, &Observer::drawingOpened, &Observer::drawingClosed, &Observer::drawingClosed,
                                    &Observer::drawingClosed, &Observer::drawingSaved);
    watchAll("A");
    m_dom->set_default_db("plant.sys");
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    labels.add(drawing, "W");

    manager->drawingClosed(nullptr);
    manager->drawingActivated(nullptr);
    manager->drawingDeactivated(nullptr);
    manager->drawingOpened(nullptr);
    manager->drawingSaved(nullptr);
    manager->drawingClosed(drawing);
    manager->setMode(0);
    manager->drawingActivated(drawing);
    manager->drawingSaved(drawing);
    vc_Collection<zel_WorldObject> objects;
    manager->notify(L"renumbered", objects);
    EXPECT_EQ(take(), (Transcript{"D2 drawing opened -", "D1 drawing opened -", "D2 drawing saved -",
                                  "D1 drawing saved -", "D2 drawing closed W", "D1 drawing closed W",
                                  "D2 drawing saved W", "D1 drawing saved W", "A notify renumbered 0"}));
}

TEST_F(UpdateManagerTest, ACadHostObservesFromItsConstructionToItsDestruction)
{
    zel_Project* p = project("P");
    m_dom->set_default_db("plant.sys");
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    manager->flush(false);
    ow_GlobalContext& context = ow_GlobalContext::instance();
    context.setCurrentProject(p, false);
    context.setCurrentDrawing(drawing);
    const std::vector<std::string> handled = {"beginBatch", "lockHostInterface", "unlockHostInterface", "endBatch"};
    {
        cadtest::FakeCadHost host;
        host.attach();
        manager->propertyChanged(x, "DESCRIPTION", L"a", L"b", 0);
        manager->flush(false);
        EXPECT_EQ(host.events(), handled);

        // A new current manager takes the host's registration over.
        host.clearEvents();
        manager = new CountingManager();
        zel_UpdateManager::setCurrent(manager);
        manager->propertyChanged(x, "DESCRIPTION", L"b", L"c", 0);
        manager->flush(false);
        EXPECT_EQ(host.events(), handled);
        host.detach();
    }
    // Gone, the host is no observer any more.
    manager->propertyChanged(x, "DESCRIPTION", L"c", L"d", 0);
    manager->flush(false);
    context.setCurrentDrawing(nullptr);
    context.setCurrentProject(nullptr, false);
}

// What a host reports of its drawings reaches the drawing observers of the manager current at the time, in
// the order the user's actions make; the manager's mode lets through what it always does.
TEST_F(UpdateManagerTest, AHostsDrawingReportsReachTheCurrentManagersDrawingObservers)
{
    m_dom->set_default_db("plant.sys");
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    drawing->setName(zel_UcString(L"W"));
    labels.add(drawing, "W");
    Observer& d = observer("D");
    manager->addDrawingObserver(&d, &Observer::drawingOpened, &Observer::drawingClosed, &Observer::drawingActivated,
                                &Observer::drawingDeactivated, &Observer::drawingSaved);
    cadtest::FakeCadHost host;
    host.openDocument(drawing);
    host.saveDocument();
    host.closeDocument();
    host.saveDocument();  // nothing open: nothing to report
    host.closeDocument();
    const Transcript all{"D drawing opened W", "D drawing activated W", "D drawing saved W", "D drawing deactivated W",
                         "D drawing closed W"};
    EXPECT_EQ(take(), all);
    EXPECT_EQ(host.events(), (std::vector<std::string>{"drawingOpened W", "drawingActivated W", "drawingSaved W",
                                                       "drawingDeactivated W", "drawingClosed W"}));

    // Opening another drawing closes the open one first.
    auto* other = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
    labels.add(other, "V");
    host.openDocument(drawing);
    host.openDocument(other);
    EXPECT_EQ(host.openDocumentDrawing(), other);
    EXPECT_EQ(take(), (Transcript{"D drawing opened W", "D drawing activated W", "D drawing deactivated W",
                                  "D drawing closed W", "D drawing opened V", "D drawing activated V"}));
    host.closeDocument();
    take();

    // A new current manager takes the observer over; with notification off only opened and saved go out.
    manager = new CountingManager();
    zel_UpdateManager::setCurrent(manager);
    manager->setMode(0);
    host.openDocument(drawing);
    host.saveDocument();
    host.closeDocument();
    EXPECT_EQ(take(), (Transcript{"D drawing opened W", "D drawing saved W"}));
}

TEST_F(UpdateManagerTest, AProjectIsAnnouncedOnceUntilItsClosingIsAnnounced)
{
    watchAll("A");
    watchAll("B");
    zel_Project* p = project("P");
    zel_Project* q = project("Q");
    ow_Database* db = getDatabaseMgr()->getDatabase();

    EXPECT_EQ(manager->projectOpened(p), 1);
    EXPECT_EQ(manager->projectOpened(q), 0) << "while one is remembered";
    EXPECT_EQ(manager->projectOpened(static_cast<zel_Project*>(nullptr)), 0);
    manager->projectClosed();
    manager->projectClosed();  // nothing remembered any more
    EXPECT_EQ(manager->projectOpened(q), 1);
    EXPECT_EQ(take(), (Transcript{"B opened P", "A opened P", "B closed", "A closed", "B opened Q", "A opened Q"}));

    // A project of another database stays while a project database is open,
    // and is forgotten silently when none is.
    manager->projectClosed();
    take();
    zel_Project* other = project("R", "plant.def");
    manager->projectOpened(other);
    manager->projectClosed();
    EXPECT_EQ(manager->projectOpened(p), 0);
    db->setProjectDbName(vc_String());
    manager->projectClosed();
    EXPECT_EQ(manager->projectOpened(p), 1);
    EXPECT_EQ(take(), (Transcript{"B opened R", "A opened R", "B opened P", "A opened P"}));
}

TEST_F(UpdateManagerTest, AProjectThatIsGoneIsForgottenWithoutNotice)
{
    watchAll("A");
    zel_Project* p = project("P");
    manager->projectOpened(p);
    commit();
    PLinkVstr release;
    release.add(p);
    m_dom->releaseobjs(release);
    zel_Project* q = project("Q");
    EXPECT_EQ(manager->projectOpened(q), 1) << "the gone project holds the place no more";
    manager->projectClosed();
    EXPECT_EQ(take(), (Transcript{"A opened P", "A opened Q", "A closed"}));
}

TEST_F(UpdateManagerTest, WhileTheSystemDatabaseIsConnectedNoProjectIsAnnounced)
{
    watchAll("A");
    getDatabaseMgr()->getDatabase()->setSystemDbName(vc_String(L"plant"));
    EXPECT_EQ(manager->projectOpened(project("P")), 0);
    EXPECT_TRUE(take().empty());
}

// --- commits -------------------------------------------------------------------------------------------------------

class CommittingFlush : public UpdateManagerTest {
protected:
    // x changed in memory since the last commit?
    bool pending() { return static_cast<PObject*>(x)->is_dirty() != 0; }
    void change()
    {
        commit();
        static_cast<PObject*>(x)->dirty();
        ASSERT_TRUE(pending());
    }
};

TEST_F(CommittingFlush, CommitsFirstUnlessSwitchedOff)
{
    change();
    manager->flush(false);
    EXPECT_TRUE(pending());
    manager->flush(true);
    EXPECT_FALSE(pending());

    {
        ScopedEnv setting("COMMIT_BEFORE_UPDATE", std::string("OFF"));
        change();
        manager->flush(true);
        EXPECT_TRUE(pending()) << "OFF";
    }
    // "OFF" exactly: any other value, "off" among them, commits.
    {
        ScopedEnv setting("COMMIT_BEFORE_UPDATE", std::string("off"));
        manager->flush(true);
        EXPECT_FALSE(pending()) << "off";
    }
    ScopedEnv empty("COMMIT_BEFORE_UPDATE", std::string(""));
    manager->flush(true);
    EXPECT_FALSE(pending()) << "an empty value counts as on";
}

TEST_F(CommittingFlush, AutosavesAtTheUsersInterval)
{
    ow_UserManager::instance()->setAutosaveInterval(60);
    change();
    setClock(1709629622 + 60, 0);
    manager->flush(false);
    EXPECT_TRUE(pending()) << "not later than the interval";
    setClock(1709629622 + 61, 0);
    manager->flush(false);
    EXPECT_FALSE(pending());
    change();
    setClock(1709629622 + 100, 0);
    manager->flush(false);
    EXPECT_TRUE(pending()) << "the interval starts again at the autosave";

    // Never during a check run, with a CAD host or without an interval.
    setClock(1709629622 + 1000, 0);
    ow_KernelState::instance().setCheckRun(true);
    manager->flush(false);
    ow_KernelState::instance().setCheckRun(false);
    EXPECT_TRUE(pending());
    struct Host : zel_XCadEvent {
        double mapLength(double length) override { return length; }
    } host;
    ow_UtilityContext::instance().setCadApplication(&host);
    manager->flush(false);
    ow_UtilityContext::instance().setCadApplication(nullptr);
    EXPECT_TRUE(pending());
    ow_UserManager::instance()->setAutosaveInterval(0);
    manager->flush(false);
    EXPECT_TRUE(pending());
    ow_UserManager::instance()->setAutosaveInterval(60);
    manager->flush(false);
    EXPECT_FALSE(pending());
}

TEST_F(CommittingFlush, TheWaitForTheBackgroundCommitIsBounded)
{
    watchAll("A");
    zel_UpdateManager::setCommitWaitLimit(std::chrono::milliseconds(150));
    ow_KernelState::instance().setCommitting(true);
    manager->objectCreated(x);
    change();
    const int queued = manager->queued;
    manager->flush(true);
    EXPECT_TRUE(take().empty()) << "nothing delivered while the commit runs";
    EXPECT_TRUE(pending()) << "and nothing committed";
    EXPECT_EQ(manager->queued, queued + 1) << "asked again for later";
    EXPECT_FALSE(ow_KernelState::instance().isFlushRunning());

    ow_KernelState::instance().setCommitting(false);
    manager->flush(true);
    zel_UpdateManager::setCommitWaitLimit(std::chrono::milliseconds(10000));
    EXPECT_EQ(take(), (Transcript{"A update +X"}));
    EXPECT_FALSE(pending());
}

// --- merging the queues ---------------------------------------------------------------------------------------

// A queue written as notices, one a line: "<ms> <notice>" with the notices
// "+X" created, "X.N=a>b" changed, "X+Y:8" / "X-Y:8" link added / removed,
// "xX" deleted, "!X" deleted and purged. Objects X, Y and Z; the clock runs
// at the given millisecond of one second.
struct MergeCase {
    const char* name;
    std::vector<std::string> notices;
    std::string delivered;
};

class QueueMerge : public UpdateManagerTest {
protected:
    zel_PropertyObject* named(char label) { return label == 'X' ? x : label == 'Y' ? y : z; }
    void announce(const std::string& line)
    {
        const size_t space = line.find(' ');
        setClock(1709629700, static_cast<uint16_t>(std::stoi(line.substr(0, space))));
        const std::string notice = line.substr(space + 1);
        if (notice[0] == '+') {
            manager->objectCreated(named(notice[1]));
        } else if (notice[0] == 'x' || notice[0] == '!') {
            manager->objectDeleted(named(notice[1]), notice[0] == '!', false);
        } else if (notice[1] == '.') {
            const size_t eq = notice.find('='), gt = notice.find('>');
            const std::string property = notice.substr(2, eq - 2);
            const std::wstring oldValue(notice.begin() + eq + 1, notice.begin() + gt);
            const std::wstring newValue(notice.begin() + gt + 1, notice.end());
            manager->propertyChanged(named(notice[0]), property.c_str(), oldValue.c_str(), newValue.c_str(), 0);
        } else {
            const int kind = std::stoi(notice.substr(notice.find(':') + 1));
            if (notice[1] == '+')
                manager->linkAdded(named(notice[0]), named(notice[2]), kind);
            else
                manager->linkRemoved(named(notice[0]), named(notice[2]), kind);
        }
    }
    void SetUp() override
    {
        UpdateManagerTest::SetUp();
        z = object("Z");
        manager->flush(false);
    }
    zel_PropertyObject* z = nullptr;
};

TEST_F(QueueMerge, EachQueueReachesTheObserversMerged)
{
    const std::vector<MergeCase> cases = {
        {"created and changed three times", {"1 +X", "2 X.N=a>b", "3 X.N=b>c", "4 X.M=1>2"}, "update +X"},
        {"a change of another object stays", {"1 +X", "2 Y.N=a>b", "3 X.N=b>c"}, "update +X Y.N=a>b"},
        {"the latest change of a property stands for the earlier ones, from the first old value",
         {"1 X.P_name=a>b", "2 X.Q=1>2", "3 X.P_name=b>c", "4 X.P_name=c>d"},
         "update X.Q=1>2 X.P_name=a>d"},
        {"changes of other objects keep their order",
         {"1 X.A=1>2", "2 Y.A=1>2", "3 X.B=1>2", "4 Z.A=5>6"},
         "update X.A=1>2 Y.A=1>2 X.B=1>2 Z.A=5>6"},
        {"names differing only in case are different properties",
         {"1 X.n=a>b", "2 X.N=1>2", "3 X.n=b>c", "4 X.N=2>3"},
         "update X.n=a>c X.N=1>3"},
        {"a name and a longer one beginning with it are different properties",
         {"1 X.P=a>b", "2 X.P_x=1>2", "3 X.P=b>c", "4 Y.P=5>6", "5 X.P_x=2>3"},
         "update X.P=a>c Y.P=5>6 X.P_x=1>3"},
        {"names of one length with the same ends and middle are different properties",
         {"1 X.P_xbcde=a>b", "2 X.P_ybcde=1>2", "3 X.P_xbcde=b>c", "4 X.P_ybcde=2>3"},
         "update X.P_xbcde=a>c X.P_ybcde=1>3"},
        {"creations drop their objects' changes from before and after them; others merge",
         {"1 X.N=a>b", "2 +X", "3 Y.N=1>2", "4 X.N=b>c", "5 Y.N=2>3", "6 +Z", "7 Z.M=p>q", "8 Y.M=5>6"},
         "update +X +Z Y.N=1>3 Y.M=5>6"},
        {"an object created twice reaches the observers once",
         {"1 +X", "2 X.N=a>b", "3 +X", "4 Y.N=1>2"},
         "update +X Y.N=1>2"},
        {"one record alone is left", {"1 X.N=a>b"}, "update X.N=a>b"},
        {"a link added and removed again reaches nobody", {"1 X+Y:8", "2 X-Y:8"}, "update"},
        {"removed and added again reaches nobody", {"1 X-Y:8", "2 X+Y:8"}, "update"},
        {"added, removed and added again is the last addition",
         {"1 X+Y:8", "2 X-Y:8", "3 X+Y:8", "4 Y+Z:4"},
         "update X+Y:8 Y+Z:4"},
        {"links of other kinds do not cancel", {"1 X+Y:8", "2 X-Y:4"}, "update X+Y:8 X-Y:4"},
        {"links in other directions do not cancel", {"1 X+Y:8", "2 Y-X:8"}, "update X+Y:8 Y-X:8"},
        {"only additions: duplicates are not merged", {"1 X+Y:8", "2 X+Y:8"}, "update X+Y:8 X+Y:8"},
        {"only removals: duplicates are not merged", {"1 X-Y:8", "2 X-Y:8"}, "update X-Y:8 X-Y:8"},
        {"with another link removed, duplicate additions merge",
         {"1 X+Y:8", "2 X+Y:8", "3 Y-Z:8"},
         "update X+Y:8 Y-Z:8"},
        {"a deletion drops the changes before it and keeps the later ones",
         {"1 X.N=a>b", "2 xX", "3 X.M=c>d"},
         "update X.M=c>d xX(N=a)"},
        {"a change in the deletion's millisecond is not newer", {"5 X.N=a>b", "5 xX"}, "update xX(N=a)"},
        {"a deletion keeps the first old value of each property it dropped",
         {"1 X.N=a>b", "2 X.M=1>2", "3 X.N=b>c", "4 Y.N=p>q", "5 xX"},
         "update Y.N=p>q xX(N=a,M=1)"},
        {"a deletion drops its object's creation", {"1 +X", "2 X.N=a>b", "3 xX"}, "update xX(N=a)"},
        {"a creation after the deletion stays", {"1 xX", "2 +X"}, "update +X xX"},
        {"two deletions of one object in one millisecond give one record", {"1 xX", "1 xY", "1 xX"}, "update xX xY"},
        {"a later deletion of the object stays", {"1 xX", "2 xX"}, "update xX xX"},
        {"links lose an object deleted after them", {"1 X+Y:8", "2 Z+X:4", "3 xY"}, "update X+-:8 Z+X:4 xY"},
        {"a link made after the deletion keeps its object", {"1 xY", "2 X+Y:8"}, "update X+Y:8 xY"},
        {"purged deletions in one millisecond each stay",
         {"7 X.N=a>b", "7 Y.N=c>d", "7 !X", "7 !Y"},
         "update -.N=a>b -.N=c>d x- x-"},
        {"a created object's changes go while another object is deleted and changed",
         {"1 +X", "2 X.N=a>b", "3 Y.N=1>2", "4 xY", "5 X.M=c>d", "6 Z.N=p>q", "7 Y.M=5>6"},
         "update +X Z.N=p>q Y.M=5>6 xY(N=1)"},
        {"a created and deleted object's changes are kept by the deletion, another's go",
         {"1 +X", "2 X.N=a>b", "3 +Z", "4 Z.N=p>q", "5 X.N=b>c", "6 xX"},
         "update +Z xX(N=a)"},
        {"with two objectless deletions a created object's changes still go",
         {"1 +X", "2 X.N=a>b", "3 Y.N=1>2", "4 !Y", "5 Z.N=p>q", "6 !Z", "7 X.M=c>d"},
         "update +X -.N=1>2 -.N=p>q x- x-"},
        {"changes of a created object purged later stay, without it",
         {"1 +X", "2 X.N=a>b", "3 Y.N=1>2", "4 !X", "5 Y.N=2>3"},
         "update +- -.N=a>b Y.N=1>3 x-"},
    };
    watchAll("A");
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The deleted objects of a case come back as fresh ones for the next.
        x = object("X");
        y = object("Y");
        z = object("Z");
        manager->flush(false);
        take();
        for (const std::string& notice : c.notices)
            announce(notice);
        manager->flush(false);
        EXPECT_EQ(take(), (Transcript{"A " + c.delivered}));
    }
}

// The merge of queues without a deletion leaves out what a deletion brings
// into it; a deletion of an object nothing else names must leave every
// other record as it was: scripts of creations and changes reach the
// observers alike with or without one more deletion at the end. (An object
// created twice is left out: where its one creation goes among the others
// depends on every record the merge sorts, the deletions as well.)
TEST_F(QueueMerge, ADeletionOfAnotherObjectChangesNothingElseInTheMerge)
{
    const std::vector<std::string> kinds = {"+X", "+Y", "+Z", "X.N", "X.M", "Y.N", "Y.M", "Z.N"};
    zel_PropertyObject* other = object("W");
    manager->flush(false);
    watchAll("A");
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int script = 0; script < 150; ++script) {
        std::vector<std::string> notices;
        const uint32_t length = 2 + next(9);
        std::string created;
        for (uint32_t i = 0; i < length; ++i) {
            std::string kind = kinds[next(uint32_t(kinds.size()))];
            if (kind[0] == '+' && created.find(kind[1]) != std::string::npos)
                kind = std::string(1, kind[1]) + ".P";
            else if (kind[0] == '+')
                created += kind[1];
            std::string notice = std::to_string(i + 1) + " " + kind;
            if (kind[0] != '+')
                notice += "=" + std::to_string(i) + ">" + std::to_string(i + 1);
            notices.push_back(notice);
        }
        std::string text;
        for (const std::string& notice : notices)
            text += notice + "; ";
        SCOPED_TRACE(text);
        std::vector<Transcript> delivered;
        for (const bool withDeletion : {false, true}) {
            for (const std::string& notice : notices)
                announce(notice);
            if (withDeletion) {
                setClock(1709629700, 900);
                manager->objectDeleted(other, false, false);
            }
            manager->flush(false);
            delivered.push_back(take());
        }
        ASSERT_EQ(delivered[0].size(), 1u);
        EXPECT_EQ(delivered[1], (Transcript{delivered[0][0] + " xW"}));
    }
}

// An object that left the cache (its memory freed without a deletion) and
// another one made at its address afterwards: the creation of the one that
// is gone is not the other's, so it drops none of the other's changes, and
// the other's own creation is no second creation of one object.
TEST_F(QueueMerge, TheCreationOfAnObjectGoneIsNotTheOneMadeAtItsAddress)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;  // X is the object that goes
        std::vector<std::string> after;   // Z is the one made at its address
        std::string delivered;
    };
    const std::vector<Case> cases = {
        {"a change of the new object stays", {"1 +X"}, {"2 Z.N=a>b"}, "update +- Z.N=a>b"},
        {"the new object's creation drops its changes", {"1 +X"}, {"2 Z.N=a>b", "3 +Z", "4 Z.M=c>d"}, "update +- +Z"},
        {"changes of the object gone stay, without it",
         {"1 +X", "2 X.N=a>b"},
         {"3 Z.N=c>d"},
         "update +- -.N=a>b Z.N=c>d"},
        {"with both created, only the new one's changes go",
         {"1 +X", "2 Y.N=p>q", "3 X.N=a>b"},
         {"4 +Z", "5 Z.N=c>d", "6 Y.N=q>r"},
         "update +- +Z -.N=a>b Y.N=p>r"},
    };
    watchAll("A");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        x = object("X");
        commit();
        manager->flush(false);
        take();
        for (const std::string& notice : c.before)
            announce(notice);
        // X leaves the cache; the next object of its class takes its memory.
        PLinkVstr release;
        release.add(x);
        m_dom->releaseobjs(release);
        manager->setMode(0);
        z = object("Z");
        manager->setMode(1);
        if (static_cast<void*>(z) != static_cast<void*>(x))
            GTEST_SKIP() << "the new object was not made at the address of the one gone";
        for (const std::string& notice : c.after)
            announce(notice);
        manager->flush(false);
        EXPECT_EQ(take(), (Transcript{"A " + c.delivered}));
    }
}

TEST_F(QueueMerge, LinksOfDeletedObjectsKeepTheirKeys)
{
    struct Seen {
        int64_t objectKey = 0;
        int64_t linkedKey = 0;
        bool linkedGone = false;
    } seen;
    auto update = [](void* context, const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>&,
                     const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>&) {
        auto& s = *static_cast<Seen*>(context);
        s.objectKey = links.at(0)->objectKey();
        s.linkedKey = links.at(0)->linkedKey();
        s.linkedGone = links.at(0)->linkedObject() == nullptr;
        return true;
    };
    manager->addObserver(&seen, update, nullptr, nullptr, nullptr, nullptr);
    announce("1 X-Y:8");
    announce("2 xY");
    manager->flush(false);
    EXPECT_TRUE(seen.linkedGone);
    EXPECT_EQ(seen.linkedKey, vc_objectIdentity(y)) << "the undo finds the child through it";
    EXPECT_EQ(seen.objectKey, vc_objectIdentity(x));
}

TEST_F(QueueMerge, PastTheThresholdALongRunIsMergedAFewTimesNotOncePerChange)
{
    ScopedEnv setting("CHGACTION_OPTIMIZE_COUNT", std::string("10"));
    manager = new CountingManager();
    zel_UpdateManager::setCurrent(manager);
    Observer& a = watchAll("A");
    (void)a;
    struct Case {
        const char* name;
        bool sameProperty;
        uint32_t mostMerges;
        size_t delivered;
    };
    // Distinct properties never merge: the queue doubles between merges
    // (at 11, 23, 47 ... 767 changes). Changes of one property merge into
    // one, so a merge comes every ten changes, each over a short queue.
    const std::vector<Case> cases = {
        {"distinct properties", false, 7, 1000},
        {"one property", true, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 1000; ++i) {
            const std::string property = c.sameProperty ? "N" : "N" + std::to_string(i);
            manager->propertyChanged(x, property.c_str(), L"a", L"b", 0);
        }
        EXPECT_LE(manager->earlyMerges(), c.mostMerges);
        EXPECT_GE(manager->earlyMerges(), 1u);
        manager->flush(false);
        EXPECT_EQ(manager->earlyMerges(), 0u) << "counted per flush";
        const Transcript seen = take();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(size_t(std::count(seen[0].begin(), seen[0].end(), '>')), c.delivered);
    }
}

// Objects created and then changed: a merge drops their changes but keeps
// every creation, and the merges must be spaced by what they leave, not come
// every threshold changes over the whole, growing list of creations. The
// observers see each object created once and none of its changes.
TEST_F(QueueMerge, PastTheThresholdCreationsWithTheirChangesAreMergedAFewTimes)
{
    ScopedEnv setting("CHGACTION_OPTIMIZE_COUNT", std::string("10"));
    manager = new CountingManager();
    zel_UpdateManager::setCurrent(manager);
    watchAll("A");
    constexpr int kObjects = 400;
    for (int i = 0; i < kObjects; ++i) {
        zel_PropertyObject* made = object("O" + std::to_string(i));
        manager->objectCreated(made);
        for (const char* property : {"N", "M", "N"})
            manager->propertyChanged(made, property, L"a", L"b", 0);
    }
    // 1,200 changes: once per ten changes would be 119 merges. Spaced by
    // what each merge leaves (the creations), the queues grow by a quarter
    // from one merge to the next (each object adds a creation and three
    // changes): about 22 merges, a number that grows with the logarithm.
    EXPECT_GE(manager->earlyMerges(), 1u);
    EXPECT_LE(manager->earlyMerges(), 30u);
    manager->flush(false);
    const Transcript seen = take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(std::count(seen[0].begin(), seen[0].end(), '+'), kObjects);
    EXPECT_EQ(seen[0].find('>'), std::string::npos) << seen[0];
}

TEST_F(QueueMerge, PastTheThresholdTheQueuesAreMergedAtOnce)
{
    // The addition and removal cancel in the merge that the third change
    // starts; at the flush only the two later additions are left, and
    // additions alone are not merged. Without that early merge the group
    // would end as its last addition.
    const std::vector<std::pair<const char*, std::string>> thresholds = {
        {"2", "update X.N=a>d X+Y:8 X+Y:8"},
        {"0", "update X.N=a>d X+Y:8"},
        {"", "update X.N=a>d X+Y:8"},
    };
    watchAll("A");
    for (const auto& [threshold, delivered] : thresholds) {
        SCOPED_TRACE(threshold);
        ScopedEnv setting("CHGACTION_OPTIMIZE_COUNT", std::string(threshold));
        // The new manager reads the setting and takes over the observer.
        manager = new CountingManager();
        zel_UpdateManager::setCurrent(manager);
        for (const char* notice : {"1 X+Y:8", "2 X-Y:8", "3 X.N=a>b", "4 X.N=b>c", "5 X.N=c>d", "6 X+Y:8", "7 X+Y:8"})
            announce(notice);
        manager->flush(false);
        EXPECT_EQ(take(), (Transcript{"A " + delivered}));
    }
}

// A long run of changes past a small threshold, the merges it starts spaced out as the queue grows,
// reaches the observers as the same merged changes as without any merge before the flush.
TEST_F(QueueMerge, MergesPastTheThresholdLeaveTheDeliveredChangesAsTheyWere)
{
    std::vector<std::string> notices;
    for (int i = 0; i < 60; ++i) {
        const char object = "XYZ"[i % 3];
        const std::string property = "N" + std::to_string(i % 11);
        notices.push_back(std::to_string(i + 1) + " " + object + "." + property + "=" + std::to_string(i) + ">" +
                          std::to_string(i + 1));
    }
    watchAll("A");
    std::vector<Transcript> delivered;
    for (const char* threshold : {"0", "3", "7"}) {
        SCOPED_TRACE(threshold);
        ScopedEnv setting("CHGACTION_OPTIMIZE_COUNT", std::string(threshold));
        manager = new CountingManager();
        zel_UpdateManager::setCurrent(manager);
        // Twice: the second run starts from a delivered queue.
        for (int run = 0; run < 2; ++run) {
            for (const std::string& notice : notices)
                announce(notice);
            manager->flush(false);
            delivered.push_back(take());
            EXPECT_EQ(delivered.back(), delivered.front());
        }
    }
}

// A long run of creations past a small threshold, without deletions: the
// merges it starts leave the creations in their queue as they were queued
// and merge only the changes, so the observers get what one merge at the
// flush gives them. The changes between the merges are only of created
// objects (every one dropped), or of other objects as well (kept, merged
// by property).
TEST_F(QueueMerge, EarlyMergesOfCreationsDeliverWhatOneMergeAtTheFlushDoes)
{
    constexpr int kObjects = 30;
    std::vector<zel_PropertyObject*> made;
    for (int i = 0; i < kObjects; ++i)
        made.push_back(object("O" + std::to_string(i)));
    manager->flush(false);
    watchAll("A");
    take();
    for (const bool others : {false, true}) {
        SCOPED_TRACE(others ? "changes of other objects too" : "changes of created objects only");
        std::vector<Transcript> delivered;
        for (const char* threshold : {"0", "2", "5"}) {
            SCOPED_TRACE(threshold);
            ScopedEnv setting("CHGACTION_OPTIMIZE_COUNT", std::string(threshold));
            manager = new CountingManager();
            zel_UpdateManager::setCurrent(manager);
            for (int i = 0; i < kObjects; ++i) {
                // Created out of their making order, so the queue's order shows.
                zel_PropertyObject* o = made[(i * 7) % kObjects];
                manager->objectCreated(o);
                manager->propertyChanged(o, "N", L"a", L"b", 0);
                manager->propertyChanged(o, "M", L"c", L"d", 0);
                if (others && i % 2 == 0) {
                    const std::string property = "P" + std::to_string(i % 3);
                    const std::wstring before = std::to_wstring(i), after = std::to_wstring(i + 1);
                    manager->propertyChanged(i % 4 == 0 ? x : y, property.c_str(), before.c_str(), after.c_str(), 0);
                }
            }
            if (std::string(threshold) != "0") {
                EXPECT_GE(manager->earlyMerges(), 2u);
            }
            manager->flush(false);
            delivered.push_back(take());
            EXPECT_EQ(delivered.back(), delivered.front());
        }
        ASSERT_EQ(delivered.front().size(), 1u);
        std::string creations = "A update";
        for (int i = 0; i < kObjects; ++i)
            creations += " +O" + std::to_string((i * 7) % kObjects);
        // Each kept change is the latest of its property, with the first
        // one's old value, in the queue's order of the latest.
        const std::string kept = others ? " Y.P0=6>19 X.P2=8>21 Y.P1=10>23 X.P0=0>25 Y.P2=2>27 X.P1=4>29" : "";
        EXPECT_EQ(delivered.front().front(), creations + kept);
    }
}

// --- queued changes made into records ---------------------------------------------------------------------------

// A clock whose stamps carry a time zone and the daylight flag as well.
vc_ActionTime zonedClock()
{
    vc_ActionTime stamp = managerstest::clockTime();
    stamp.timezone = -60;
    stamp.dstflag = 1;
    return stamp;
}

std::string fieldsOf(const vc_ChangeAction& c)
{
    return std::to_string(reinterpret_cast<uintptr_t>(c.object())) + "|" + std::to_string(c.objectKey()) + "|" +
           std::to_string(c.time().time) + "." + std::to_string(c.time().millitm) + "/" +
           std::to_string(c.time().timezone) + "/" + std::to_string(c.time().dstflag) + "|" +
           c.propertyName().copyAsUTF8() + "|" + c.oldValue().copyAsUTF8() + "|" + c.newValue().copyAsUTF8() + "|" +
           std::to_string(c.index());
}

// A change is kept in another form until the flush; the observers get the
// record a change made at once would have been, field for field, also when
// the ANSI code page changed in between (narrow texts are read in the code
// page of their queuing).
TEST_F(UpdateManagerTest, AQueuedChangeReachesTheObserversAsTheRecordMadeAtOnce)
{
    struct Case {
        const char* name;
        std::function<vc_ChangeAction*(zel_PropertyObject*)> made;
        std::function<void(zel_PropertyObject*)> queue;
    };
    const std::vector<Case> cases = {
        {"wide values",
         [](zel_PropertyObject* o) { return new vc_ChangeAction(o, "P_TAG", L"Line 1", L"Line \u00e42", 3); },
         [this](zel_PropertyObject* o) { manager->propertyChanged(o, "P_TAG", L"Line 1", L"Line \u00e42", 3); }},
        {"null wide values",
         [](zel_PropertyObject* o) {
             return new vc_ChangeAction(o, "N", (const wchar_t*)nullptr, (const wchar_t*)nullptr, 0);
         },
         [this](zel_PropertyObject* o) {
             manager->propertyChanged(o, "N", (const wchar_t*)nullptr, (const wchar_t*)nullptr, 0);
         }},
        {"narrow values with a byte above 127",
         [](zel_PropertyObject* o) { return new vc_ChangeAction(o, "P_\xe4", "a\xe4", "\xc3\xa4", -1); },
         [this](zel_PropertyObject* o) { manager->propertyChanged(o, "P_\xe4", "a\xe4", "\xc3\xa4", -1); }},
        {"null narrow values",
         [](zel_PropertyObject* o) {
             return new vc_ChangeAction(o, "N", (const char*)nullptr, (const char*)nullptr, 0);
         },
         [this](zel_PropertyObject* o) {
             manager->propertyChanged(o, "N", (const char*)nullptr, (const char*)nullptr, 0);
         }},
        {"empty name, empty old wide value",
         [](zel_PropertyObject* o) { return new vc_ChangeAction(o, "", L"", L"x", 1); },
         [this](zel_PropertyObject* o) { manager->propertyChanged(o, "", L"", L"x", 1); }},
        {"empty new narrow value",
         [](zel_PropertyObject* o) { return new vc_ChangeAction(o, "P_\xe4", "\xe4", "", 2); },
         [this](zel_PropertyObject* o) { manager->propertyChanged(o, "P_\xe4", "\xe4", "", 2); }},
    };
    std::vector<std::string> seen;
    auto update = [](void* context, const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>& changes,
                     const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>&) {
        for (uint32_t i = 0; i < changes.count(); ++i)
            static_cast<std::vector<std::string>*>(context)->push_back(fieldsOf(*changes.at(i)));
        return true;
    };
    manager->addObserver(&seen, update, nullptr, nullptr, nullptr, nullptr);
    vc_ActionClock::setSource(&zonedClock);
    const unsigned codePage = win::ansiCodePage();
    for (const unsigned queuedIn : {win::CP_1252, win::CP_UTF8}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(queuedIn));
            win::setAnsiCodePage(queuedIn);
            setClock(1709629700, 250);
            std::unique_ptr<vc_ChangeAction> expected(c.made(x));
            c.queue(x);
            win::setAnsiCodePage(queuedIn == win::CP_1252 ? win::CP_UTF8 : win::CP_1252);
            seen.clear();
            manager->flush(false);
            EXPECT_EQ(seen, std::vector<std::string>{fieldsOf(*expected)});
        }
    }
    win::setAnsiCodePage(codePage);
    vc_ActionClock::setSource(&managerstest::clockTime);
}

// Each manager holds its merged records before its queued changes; a new
// current manager's own changes come before those it takes over.
TEST_F(UpdateManagerTest, ANewCurrentManagerKeepsItsChangesBeforeTheOnesItTakesOver)
{
    ScopedEnv setting("CHGACTION_OPTIMIZE_COUNT", std::string("2"));
    manager = new CountingManager();
    zel_UpdateManager::setCurrent(manager);
    zel_PropertyObject* w = object("W");
    manager->flush(false);
    watchAll("A");
    // Past the threshold: the first three are merged into records, the
    // fourth waits queued.
    manager->propertyChanged(x, "N", L"1", L"2", 0);
    manager->propertyChanged(y, "N", "p", "q", 0);
    manager->propertyChanged(x, "M", L"3", L"4", 0);
    manager->propertyChanged(y, "M", "r", "s", 0);
    EXPECT_EQ(manager->earlyMerges(), 1u);

    auto* next = new CountingManager();
    next->propertyChanged(w, "N", "u", "v", 0);
    next->propertyChanged(w, "M", L"7", L"8", 0);
    zel_UpdateManager::setCurrent(next);
    manager = next;
    next->flush(false);
    EXPECT_EQ(take(), (Transcript{"A update W.N=u>v W.M=7>8 X.N=1>2 Y.N=p>q X.M=3>4 Y.M=r>s"}));
}

// A purge reaches the changes still queued as well as the records.
TEST_F(UpdateManagerTest, APurgeForgetsTheObjectInRecordsAndQueuedChanges)
{
    ScopedEnv setting("CHGACTION_OPTIMIZE_COUNT", std::string("2"));
    manager = new CountingManager();
    zel_UpdateManager::setCurrent(manager);
    watchAll("A");
    manager->propertyChanged(x, "N", L"1", L"2", 0);
    manager->propertyChanged(y, "N", L"p", L"q", 0);
    manager->propertyChanged(x, "M", L"3", L"4", 0);
    manager->propertyChanged(x, "K", "5", "6", 0);
    manager->propertyChanged(y, "K", "7", "8", 0);
    manager->objectDeleted(x, true, false);
    manager->flush(false);
    EXPECT_EQ(take(), (Transcript{"A update -.N=1>2 Y.N=p>q -.M=3>4 -.K=5>6 Y.K=7>8 x-"}));
}

// Changes taken over from another queue keep their texts, narrow and wide,
// after the queue's own; a forgotten object leaves its changes without it
// and its key; the changes dropped while records are made leave the others
// in their order.
TEST_F(UpdateManagerTest, QueuedChangesTakenOverKeepTheirTextsAndOrder)
{
    zel_QueuedChanges first;
    zel_QueuedChanges later;
    first.add(x, "N", L"1", L"2", 0);
    first.add(y, "M", "p", "q", 1);
    later.add(y, "K", L"3", L"4", 2);
    later.add(x, "L", "r", "s", 3);
    later.add(x, "J", L"5", L"6", 4);
    first.append(later);
    EXPECT_TRUE(later.empty());
    ASSERT_EQ(first.count(), 5u);
    first.forget(y);
    vc_Collection<vc_ChangeAction> records;
    first.moveTo(records, [](uint32_t i) { return i == 4; });
    EXPECT_TRUE(first.empty());
    std::vector<std::string> made;
    for (uint32_t i = 0; i < records.count(); ++i) {
        const vc_ChangeAction* c = records.at(i);
        made.push_back(labels.of(c->object()) + "." + c->propertyName().copyAsUTF8() + "=" +
                       c->oldValue().copyAsUTF8() + ">" + c->newValue().copyAsUTF8() + ":" +
                       std::to_string(c->index()) + (c->objectKey() == 0 ? " no key" : ""));
    }
    records.clearAndDestroy();
    EXPECT_EQ(made, (std::vector<std::string>{"X.N=1>2:0", "-.M=p>q:1 no key", "-.K=3>4:2 no key", "X.L=r>s:3"}));
}

// A long queue, kept in blocks and with the texts it meets again kept once,
// gives back every change with its own texts in its order: narrow and wide,
// repeated, new, long and empty texts, past several blocks, after a long
// queue was taken over, and again after it was emptied and filled anew.
// A queue of records grows past several powers of two (where it makes room
// for twice as many): every record reaches the observers once, in order.
TEST_F(UpdateManagerTest, ALongQueueOfLinksKeepsEveryRecordInOrder)
{
    watchAll("A");
    for (const int count : {1023, 1024, 1025, 4097}) {
        SCOPED_TRACE(count);
        std::string expected = "A update";
        for (int i = 0; i < count; ++i) {
            manager->linkAdded(i % 3 ? x : y, i % 3 ? y : x, i);
            expected += i % 3 ? " X+Y:" : " Y+X:";
            expected += std::to_string(i);
        }
        manager->flush(false);
        EXPECT_EQ(take(), (Transcript{expected}));
    }
}

TEST_F(UpdateManagerTest, ALongQueueGivesBackEveryChangeWithItsOwnTexts)
{
    const auto text = [](const char* kind, int i) {
        // Texts met again (a few kinds), new ones, long ones and empty ones.
        std::string t = i % 5 == 0    ? kind + std::to_string(i)
                        : i % 11 == 0 ? std::string(100 + i % 7, char('a' + i % 26))
                        : i % 13 == 0 ? std::string()
                                      : kind + std::to_string(i % 7);
        return t;
    };
    const auto name = [](int i) {
        return std::string(i % 3 == 0   ? "P_viewstring"
                           : i % 3 == 1 ? "P_TAG"
                                        : "N") +
               (i % 17 == 0 ? std::to_string(i) : std::string());
    };
    const auto queue = [&](zel_QueuedChanges& q, int from, int to, std::vector<std::string>& expected) {
        for (int i = from; i < to; ++i) {
            zel_PropertyObject* object = i % 2 ? x : y;
            const std::string n = name(i), o = text("old", i), v = text("new", i);
            if (i % 4 == 0)
                q.add(object, n.c_str(), o.c_str(), v.c_str(), i);
            else
                q.add(object, n.c_str(), vc_String(o.c_str()).wstr().c_str(), vc_String(v.c_str()).wstr().c_str(), i);
            expected.push_back(labels.of(object) + "." + n + "=" + o + ">" + v + ":" + std::to_string(i));
        }
    };
    const auto given = [&](zel_QueuedChanges& q) {
        vc_Collection<vc_ChangeAction> records;
        q.moveTo(records);
        std::vector<std::string> made;
        for (uint32_t i = 0; i < records.count(); ++i) {
            const vc_ChangeAction* c = records.at(i);
            made.push_back(labels.of(c->object()) + "." + c->propertyName().copyAsUTF8() + "=" +
                           c->oldValue().copyAsUTF8() + ">" + c->newValue().copyAsUTF8() + ":" +
                           std::to_string(c->index()));
        }
        records.clearAndDestroy();
        return made;
    };
    zel_QueuedChanges first;
    zel_QueuedChanges later;
    std::vector<std::string> expected;
    queue(first, 0, 9000, expected);
    std::vector<std::string> expectedLater;
    queue(later, 9000, 14000, expectedLater);
    first.append(later);
    EXPECT_TRUE(later.empty());
    expected.insert(expected.end(), expectedLater.begin(), expectedLater.end());
    ASSERT_EQ(first.count(), 14000u);
    EXPECT_EQ(first.objectAt(13999), x);
    EXPECT_EQ(given(first), expected);
    EXPECT_TRUE(first.empty());
    // Filled anew: the texts kept before are gone, none is taken for a new one.
    expected.clear();
    queue(first, 20000, 20100, expected);
    EXPECT_EQ(given(first), expected);
}

}  // namespace

namespace {

// A name given again from the same address is often the same literal, but a
// caller may also reuse one buffer for other names: each change keeps the
// characters the buffer held when it was queued, also across a take-over and
// after the queue was emptied.
TEST_F(UpdateManagerTest, ANameBufferGivenAgainWithOtherCharactersKeepsEachName)
{
    const char* const names[] = {"P_TAG", "P_TAG", "P_TA", "P_TAGX", "Q_TAG", "P_TAG", "", "P_TAG", "P_TAG\xe4"};
    const auto given = [&](zel_QueuedChanges& q) {
        vc_Collection<vc_ChangeAction> records;
        q.moveTo(records);
        std::vector<std::string> made;
        for (uint32_t i = 0; i < records.count(); ++i)
            made.push_back(records.at(i)->propertyName().copyAsUTF8());
        records.clearAndDestroy();
        return made;
    };
    char buffer[16];
    const auto queue = [&](zel_QueuedChanges& q, std::vector<std::string>& expected) {
        for (const char* name : names) {
            std::strcpy(buffer, name);
            q.add(x, buffer, L"", L"v", 0);
            expected.push_back(vc_String(name).copyAsUTF8());
        }
    };
    zel_QueuedChanges first;
    zel_QueuedChanges later;
    std::vector<std::string> expected;
    queue(first, expected);
    queue(later, expected);
    first.append(later);
    queue(first, expected);
    EXPECT_EQ(given(first), expected);
    expected.clear();
    queue(first, expected);
    EXPECT_EQ(given(first), expected);
}

}  // namespace
