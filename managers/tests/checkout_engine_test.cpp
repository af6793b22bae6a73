// Check-out and check-in end to end on real databases: a sub-tree of a
// project is checked out into a work copy in a second database, changed
// there (also by a second process), checked in, and the source project is
// compared with the expected result object by object. Also: a check-in
// killed at any point can be run again and ends in the same result.

#include "engine/work_pool.h"
#include "formula_test_support.h"
#include "project_test_support.h"
#include "zel_ConnectionPoint.h"

#include "ObjectPairMap.h"
#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_CheckEntries.h"
#include "ow_CheckOutRun.h"
#include "ow_CheckPrjManager.h"
#include "ow_CheckSession.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_OutSession.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "vc_Environment.h"
#include "zel_Article.h"
#include "zel_GraphicEntry.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"
#include "zel_XLayoutGraphic.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <map>
#include <set>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

const char kWorkDb[] = "work.out";
const char kMasterDb[] = "plant.def";

std::string g_cardinality;
ow_check::LinkRule cardinalityOf(const char* /*major*/, const char* /*sub*/)
{
    return {g_cardinality, ""};
}

using Snapshot = std::map<std::wstring, std::wstring>;

std::wstring nameOf(zel_PropertyObject* object)
{
    return object ? std::wstring(object->name().asWChar()) : L"?";
}

class CheckOutEngineTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        makeDatabase(kWorkDb);
        ASSERT_TRUE(db->connectDatabase(vc_String(kWorkDb)));
        g_cardinality.clear();
        installed = ow_check::setCardinalityLookup(&cardinalityOf);
    }
    void TearDown() override
    {
        ow_check::setCardinalityLookup(installed);
        ProjectTest::TearDown();
    }
    // The program's lookup, back after the test.
    ow_check::CardinalityLookup installed = nullptr;

    zel_WorldObject* named(const char* type, const wchar_t* name, zel_WorldObject* under = nullptr)
    {
        zel_WorldObject* object = world(type);
        object->setName(zel_UcString(name));
        if (under)
            under->addSubObject(object, ow_LinkKind::STRUCTURE);
        return object;
    }

    // A new plant object in the work copy's database (of the current project).
    zel_WorldObject* newInWorkCopy(const char* type, const wchar_t* name)
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(kWorkDb));
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
        db->setDefaultDatabase(previous);
        object->setName(zel_UcString(name));
        return object;
    }

    zel_Project* newWorkCopy()
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(kWorkDb));
        zel_Project* work = newProject();
        work->setName(zel_UcString(L"work copy"));
        db->setDefaultDatabase(previous);
        return work;
    }

    // The source plant: P-1 with M-1, V-1, V-2 below it, and X-1 on its own.
    void buildPlant()
    {
        pump = named("ZEL-PUMP", L"P-1");
        named("ZEL-MOTOR", L"M-1", pump);
        named("ZEL-VALVE", L"V-1", pump)->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN25"), false);
        named("ZEL-VALVE", L"V-2", pump);
        named("ZEL-PUMP", L"X-1")->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN10"), false);
        pump->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN50"), false);
        zel_UpdateManager::instance()->flush(false);
        db->commit();
    }

    // Every plant object of a database (sessions left out), by name: type,
    // "SIZE", check-out mark and the names of its structure sub objects.
    Snapshot snapshot(const char* database)
    {
        Snapshot result;
        PLinkVstr links = PClassObject<zel_WorldObject>::Pointer()->select(database, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            zel_WorldObject* object = Link<zel_WorldObject>(links[i]).get();
            const std::string type = object->type().asChar();
            if (type.rfind("VCS-", 0) == 0)
                continue;
            // A deleted object waits in its database's waste basket.
            if (object->isDeleted()) {
                result[L"deleted " + nameOf(object)] = L"";
                continue;
            }
            vc_Collection<zel_PropertyObject> subs;
            object->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
            std::set<std::wstring> subNames;
            for (uint32_t j = 0; j < subs.count(); ++j)
                subNames.insert(nameOf(subs.at(j)));
            std::wstring text = std::wstring(vc_String(type.c_str()).asWChar()) + L" SIZE=" +
                                object->getPropertyValue(L"SIZE").asWChar() +
                                (object->hasCheckOutMark() ? L" out" : L"") + L" subs=";
            for (const std::wstring& sub : subNames)
                text += sub + L",";
            const std::wstring name = nameOf(object);
            EXPECT_EQ(result.count(name), 0u) << "twice: " << vc_String(name.c_str()).asChar();
            result[name] = text;
        }
        return result;
    }

    static std::string show(const Snapshot& snap)
    {
        std::string text;
        for (const auto& [name, line] : snap)
            text += std::string(vc_String(name.c_str()).asChar()) + ": " + vc_String(line.c_str()).asChar() + "\n";
        return text;
    }

    zel_WorldObject* objectOf(uint64_t loid)
    {
        zel_PersistentObject* found = db->objectFromUid(uint32_t(loid), uint32_t(loid >> 32));
        return found ? static_cast<zel_WorldObject*>(found) : nullptr;
    }

    // The copy in the work copy of a source object.
    zel_WorldObject* copyOf(const wchar_t* name)
    {
        PLinkVstr links = PClassObject<zel_WorldObject>::Pointer()->select(kWorkDb, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            zel_WorldObject* object = Link<zel_WorldObject>(links[i]).get();
            if (nameOf(object) == name)
                return object;
        }
        return nullptr;
    }

    // Closes the session (nothing current, nothing registered) so that
    // another process can work on the databases, and opens it again.
    void closeSession()
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        zel_UpdateManager::instance()->flush(false);
        db->commit();
        db->closeSession(false);
    }
    void reopenSession()
    {
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(kWorkDb)));
        project = static_cast<zel_Project*>(objectOf(projectLoid));
        work = static_cast<zel_Project*>(objectOf(workLoid));
        target = static_cast<ow_OutSession*>(static_cast<zel_PersistentObject*>(objectOf(targetLoid)));
    }

    // The work done in the work copy: P-1 gets a size with "|" in it, M-1
    // is deleted, V-2 leaves P-1, a new valve N-1 comes under P-1.
    void changeWorkCopy()
    {
        ow_GlobalContext::instance().setCurrentProject(work, false);
        zel_WorldObject* p = copyOf(L"P-1");
        ASSERT_NE(p, nullptr);
        p->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN|80"), false);
        zel_WorldObject* m = copyOf(L"M-1");
        ASSERT_NE(m, nullptr);
        ASSERT_TRUE(m->prepareChange());
        delete m;
        p->removeSubObject(copyOf(L"V-2"), ow_LinkKind::STRUCTURE);
        zel_WorldObject* fresh = newInWorkCopy("ZEL-VALVE", L"N-1");
        p->addSubObject(fresh, ow_LinkKind::STRUCTURE);
        zel_UpdateManager::instance()->flush(false);
        db->commit();
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    }

    // Runs body in a child process on a session of its own; the child's exit
    // status, or -signal when a signal ended it.
    int inChild(const std::function<int()>& body)
    {
        closeSession();
        // The engine's work pool is emptied for the fork (the sanitizers'
        // allocator is not fork-safe: a worker's lock held at the fork would
        // stay held in the child).
        const std::size_t workers = odb::workerThreads();
        odb::setWorkerThreads(1);
        const pid_t child = ::fork();
        if (child != 0)
            odb::setWorkerThreads(workers);
        if (child == 0) {
            int code = 90;
            try {
                db->openSession();
                if (db->connectDatabase(vc_String(kWorkDb))) {
                    project = static_cast<zel_Project*>(objectOf(projectLoid));
                    work = static_cast<zel_Project*>(objectOf(workLoid));
                    target = static_cast<ow_OutSession*>(static_cast<zel_PersistentObject*>(objectOf(targetLoid)));
                    code = body();
                }
                db->closeSession(true);
            } catch (...) {
                code = 91;
            }
            ::_exit(code);
        }
        // Bounded: a child still running after two minutes hangs, and is
        // killed (it then counts as ended by its signal).
        int status = 0;
        for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; waited += 10) {
            if (waited >= 120000) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                break;
            }
            ::usleep(10000);
        }
        reopenSession();
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    }

    // A new work copy with P-1 and what is below it checked out into it.
    void checkOutPump()
    {
        work = newWorkCopy();
        db->commit();
        vc_Collection<zel_PropertyObject> chosen;
        chosen.append(pump);
        target = ow_CheckOutRun::checkOut(project, chosen, work, zel_UcString(L"tester"));
        ASSERT_NE(target, nullptr);
    }

    // Builds the plant, checks P-1 out and changes the work copy (V-1's
    // size from a second process).
    void checkOutAndChange()
    {
        buildPlant();
        before = snapshot(kMasterDb);
        checkOutPump();
        if (HasFatalFailure())
            return;
        projectLoid = project->databaseLoid();
        workLoid = work->databaseLoid();
        targetLoid = target->databaseLoid();
        EXPECT_EQ(snapshot(kWorkDb).size(), 5u) << show(snapshot(kWorkDb));  // with the project
        changeWorkCopy();
        const int child = inChild([this] {
            ow_GlobalContext::instance().setCurrentProject(work, false);
            zel_WorldObject* valve = copyOf(L"V-1");
            if (!valve)
                return 2;
            valve->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN30"), false);
            zel_UpdateManager::instance()->flush(false);
            ow_GlobalContext::instance().setCurrentProject(nullptr, false);
            db->commit();
            return 0;
        });
        ASSERT_EQ(child, 0);
    }

    // The source plant after the check-in of checkOutAndChange.
    Snapshot checkedIn() const
    {
        Snapshot want = before;
        // The deleted object waits in the source's waste basket.
        want.erase(L"M-1");
        want[L"deleted M-1"] = L"";
        want[L"P-1"] = L"ZEL-PUMP SIZE=DN|80 subs=N-1,V-1,";
        want[L"V-1"] = L"ZEL-VALVE SIZE=DN30 subs=";
        want[L"N-1"] = L"ZEL-VALVE SIZE= subs=";
        want[L"plant01"] = L"Project SIZE= subs=P-1,V-2,X-1,";  // V-2 is top-level now
        return want;
    }

    zel_WorldObject* pump = nullptr;
    zel_Project* work = nullptr;
    ow_OutSession* target = nullptr;
    uint64_t projectLoid = 0;
    uint64_t workLoid = 0;
    uint64_t targetLoid = 0;
    Snapshot before;
};

// The cardinality of structure links decides the flag recorded with them;
// with "1:1" an added link must still be applied as an addition and a removed
// one as a removal.
class CheckOutCardinalityTest : public CheckOutEngineTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CheckOutCardinalityTest, CheckInBringsEveryChangeToTheSourceProject)
{
    g_cardinality = GetParam();
    checkOutAndChange();
    if (HasFatalFailure())
        return;
    ASSERT_EQ(ow_CheckOutRun::checkIn(work, target, false), ow_CheckOutRun::Result::CheckedIn);
    const Snapshot master = snapshot(kMasterDb);
    const Snapshot want = checkedIn();
    EXPECT_EQ(show(master), show(want));

    // The work copy is done with: no session, empty lists, the new valve
    // now names its source-side copy.
    ow_CheckPrjManager* manager = work->getCheckPrjManager();
    EXPECT_EQ(manager->targetSessionCount(), 0u);
    EXPECT_EQ(manager->changeCount(), 0);
    EXPECT_EQ(manager->linkCount(), 0);
    zel_WorldObject* fresh = copyOf(L"N-1");
    ASSERT_NE(fresh, nullptr);
    zel_PropertyObject* partner = objectFromLoidWords(fresh);
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(std::string(partner->databaseName().asChar()).rfind(kMasterDb, 0), 0u);
    EXPECT_EQ(nameOf(partner), L"N-1");
    EXPECT_EQ(project->getCheckPrjManager()->sourceSessionCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cardinalities, CheckOutCardinalityTest, ::testing::Values("", "1:n", "1:1"));

// The objects new in the work copy are copied with the source project current,
// as if the user worked there, and the work copy is current again afterwards;
// neither project is told of the switch.
namespace quiet_switch {
ow_CheckOutRun::TransferCopy g_programCopy = nullptr;
std::vector<zel_PropertyObject*> g_currentWhileCopying;
void recordingCopy(const vc_Collection<zel_PropertyObject>& sources, vc_Collection<zel_PropertyObject>& copies,
                   zel_Project* target)
{
    g_currentWhileCopying.push_back(ow_GlobalContext::instance().currentProject());
    g_programCopy(sources, copies, target);
}
}  // namespace quiet_switch

TEST_F(CheckOutEngineTest, NewObjectsAreCopiedWithTheSourceProjectCurrent)
{
    checkOutAndChange();
    if (HasFatalFailure())
        return;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    context.setCurrentProject(work, false);
    quiet_switch::g_currentWhileCopying.clear();
    quiet_switch::g_programCopy = ow_CheckOutRun::installTransferCopy(&quiet_switch::recordingCopy);
    ASSERT_NE(quiet_switch::g_programCopy, nullptr) << "the program installs its copy";
    const ow_CheckOutRun::Result result = ow_CheckOutRun::checkIn(work, target, false);
    ow_CheckOutRun::installTransferCopy(quiet_switch::g_programCopy);
    EXPECT_EQ(result, ow_CheckOutRun::Result::CheckedIn);
    EXPECT_EQ(quiet_switch::g_currentWhileCopying, std::vector<zel_PropertyObject*>{project});
    EXPECT_EQ(context.currentProject(), work);
    EXPECT_EQ(show(snapshot(kMasterDb)), show(checkedIn()));
    context.setCurrentProject(nullptr, false);
}

// A checked-in change is applied with the server project current: in the
// server's update mode ("UPDATEMODE") the changed object's sub objects are
// recalculated there, so a stale calculated value below it is calculated
// again; without the update mode it stays as it was.
struct RecalculationCase {
    const char* name;
    const wchar_t* updateMode;
    const wchar_t* total;
};

class CheckInRecalculationTest : public CheckOutEngineTest, public ::testing::WithParamInterface<RecalculationCase> {};

TEST_P(CheckInRecalculationTest, ACheckedInChangeRecalculatesTheServersSubObjectsInItsUpdateMode)
{
    const RecalculationCase& c = GetParam();
    buildPlant();
    zel_WorldObject* valve = nullptr;
    PLinkVstr links = PClassObject<zel_WorldObject>::Pointer()->select(kMasterDb, true, PPredicate());
    for (std::size_t i = 0; i < links.size() && !valve; ++i)
        if (zel_WorldObject* object = Link<zel_WorldObject>(links[i]).get(); nameOf(object) == L"V-1")
            valve = object;
    ASSERT_NE(valve, nullptr);
    // "TOTAL" is calculated from "POS". The pump's "SIZE" is a defined value:
    // a value without a definition is answered from the values alone, and
    // its change recalculates nothing.
    ASSERT_NE(
        formulatest::defineProperty(valve, "TOTAL", formulatest::TEXT, ow_PropertyAccessType::CALCULATE, L"POS+`!`"),
        nullptr);
    ASSERT_NE(formulatest::defineProperty(pump, "SIZE", formulatest::TEXT), nullptr);
    valve->setPropertyText(vc_String(L"POS"), vc_String(L"A"), false);
    valve->setPropertyText(vc_String(L"TOTAL"), vc_String(L"stale"), false);
    // Read once, the result "A!" is stored; "POS" then changes without a
    // recalculation, so the stored result is stale.
    ASSERT_EQ(valve->getPropertyValue(L"TOTAL").wstr(), L"A!");
    {
        zel_Property input("POS", L"B", valve);
        valve->setProperty(&input, false);
    }
    project->setPropertyText(vc_String(L"UPDATEMODE"), vc_String(c.updateMode), false);
    db->commit();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    changeWorkCopy();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(ow_CheckOutRun::checkIn(work, target, false), ow_CheckOutRun::Result::CheckedIn);
    // The recalculation drops the stored result; the read calculates it again.
    EXPECT_EQ(valve->getPropertyValue(L"TOTAL").wstr(), c.total);
}

INSTANTIATE_TEST_SUITE_P(UpdateMode, CheckInRecalculationTest,
                         ::testing::Values(RecalculationCase{"on", L"1", L"B!"}, RecalculationCase{"off", L"0", L"A!"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The work copy records its changes while it is current: the entries with
// their references and texts.
TEST_F(CheckOutEngineTest, WorkCopyRecordsItsChanges)
{
    g_cardinality = "1:1";
    checkOutAndChange();
    if (HasFatalFailure())
        return;
    ow_CheckPrjManager* manager = work->getCheckPrjManager();
    // P-1 "DN50" -> "DN|80", then V-1 from the second process.
    ASSERT_EQ(manager->changeCount(), 2);
    std::wstring name, oldValue, newValue;
    ASSERT_TRUE(ow_check::parseChange(manager->changeTextAt(0), name, oldValue, newValue));
    EXPECT_EQ(name, L"SIZE");
    EXPECT_EQ(oldValue, L"DN50");
    EXPECT_EQ(newValue, L"DN|80");
    zel_PropertyObject* source = objectFromLoidWords(copyOf(L"P-1"));
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(manager->changeObjectAt(0), source->databaseLoid());
    // M-1's deletion, by its source reference.
    ASSERT_EQ(manager->deletionCount(), 1u);
    // Links: V-2 removed, N-1 added (new object at position 1); both flagged 1:1 and still read the right way.
    ASSERT_EQ(manager->linkCount(), 2);
    EXPECT_TRUE(ow_check::isRemoval(manager->linkValueAt(0)));
    EXPECT_FALSE(ow_check::isRemoval(manager->linkValueAt(1)));
    EXPECT_EQ(ow_check::linkKindOf(manager->linkValueAt(1)), ow_LinkKind::STRUCTURE);
    EXPECT_EQ(ow_check::linkMagnitude(manager->linkValueAt(1)), ow_LinkKind::STRUCTURE | ow_check::kOneToOneFlag);
    EXPECT_EQ(manager->subAt(1), ow_check::newObjectRef(1));
    EXPECT_EQ(manager->newObjectCount(), 2u);
}

// Two check-outs into one work copy; both objects deleted there and a new
// object under the second; checking in the first session deletes only its
// own object, through the object deleter, and brings no new object of the
// other.
TEST_F(CheckOutEngineTest, DeletionStepDeletesOnlyTheSelection)
{
    buildPlant();
    work = newWorkCopy();
    db->commit();
    zel_PropertyObject* other = nullptr;
    {
        PLinkVstr links = PClassObject<zel_WorldObject>::Pointer()->select(kMasterDb, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i)
            if (nameOf(Link<zel_WorldObject>(links[i]).get()) == L"X-1")
                other = Link<zel_WorldObject>(links[i]).get();
    }
    ASSERT_NE(other, nullptr);
    vc_Collection<zel_PropertyObject> first;
    first.append(pump);
    ow_OutSession* firstTarget = ow_CheckOutRun::checkOut(project, first, work, zel_UcString(L"tester"));
    vc_Collection<zel_PropertyObject> second;
    second.append(other);
    ow_OutSession* secondTarget = ow_CheckOutRun::checkOut(project, second, work, zel_UcString(L"tester"));
    ASSERT_NE(firstTarget, nullptr);
    ASSERT_NE(secondTarget, nullptr);

    ow_GlobalContext::instance().setCurrentProject(work, false);
    zel_WorldObject* fresh = newInWorkCopy("ZEL-VALVE", L"N-9");
    copyOf(L"X-1")->addSubObject(fresh, ow_LinkKind::STRUCTURE);
    zel_UpdateManager::instance()->flush(false);
    // X-1's copy first, so that its deletion entry lies inside the first session's range too.
    for (const wchar_t* name : {L"X-1", L"M-1"}) {
        zel_WorldObject* copy = copyOf(name);
        ASSERT_NE(copy, nullptr);
        ASSERT_TRUE(copy->prepareChange());
        delete copy;
    }
    zel_UpdateManager::instance()->flush(false);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    ASSERT_EQ(work->getCheckPrjManager()->deletionCount(), 2u);

    ASSERT_EQ(ow_CheckOutRun::checkIn(work, firstTarget, false), ow_CheckOutRun::Result::CheckedIn);
    Snapshot master = snapshot(kMasterDb);
    EXPECT_EQ(master.count(L"M-1"), 0u) << show(master);
    // The object deleter took it, into the waste basket, from where it can be restored.
    EXPECT_EQ(master.count(L"deleted M-1"), 1u) << show(master);
    EXPECT_EQ(master.count(L"X-1"), 1u) << show(master);
    EXPECT_EQ(master.count(L"N-9"), 0u) << show(master);

    ASSERT_EQ(ow_CheckOutRun::checkIn(work, secondTarget, false), ow_CheckOutRun::Result::CheckedIn);
    master = snapshot(kMasterDb);
    EXPECT_EQ(master.count(L"X-1"), 0u) << show(master);
    EXPECT_EQ(master.count(L"N-9"), 1u) << show(master);
}

// A check-in killed (SIGKILL) at each point of its run leaves both databases
// consistent: the source project either untouched or fully checked in, and a
// second run ends in the expected result without doing anything twice.
class CheckInCrashTest : public CheckOutEngineTest, public ::testing::WithParamInterface<int> {};

int g_killAt = 0;
void killAtStep(void* /*context*/, int step)
{
    if (step == g_killAt)
        ::raise(SIGKILL);
}

TEST_P(CheckInCrashTest, KilledCheckInCanBeRunAgain)
{
    checkOutAndChange();
    if (HasFatalFailure())
        return;
    g_killAt = GetParam();
    const int child = inChild([this] {
        ow_CheckOutRun::checkIn(work, target, false, &killAtStep, nullptr);
        return 3;  // not killed: the step was never reached
    });
    ASSERT_EQ(child, -SIGKILL);

    const Snapshot want = checkedIn();
    Snapshot untouched = before;
    for (auto& [name, line] : untouched)
        if (name != L"X-1" && name != L"plant01") {
            const std::size_t subs = line.find(L" subs=");
            line.insert(subs, L" out");
        }
    const Snapshot afterCrash = snapshot(kMasterDb);
    if (GetParam() == ow_CheckOutRun::AppliedToSource)
        EXPECT_EQ(show(afterCrash), show(untouched));
    else
        EXPECT_EQ(show(afterCrash), show(want));
    ASSERT_NE(target, nullptr) << "the work copy keeps its session until the check-in is complete";

    ASSERT_EQ(ow_CheckOutRun::checkIn(work, target, false), ow_CheckOutRun::Result::CheckedIn);
    EXPECT_EQ(show(snapshot(kMasterDb)), show(want));
    EXPECT_EQ(work->getCheckPrjManager()->targetSessionCount(), 0u);
    EXPECT_NE(objectFromLoidWords(copyOf(L"N-1")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Steps, CheckInCrashTest,
                         ::testing::Values(int(ow_CheckOutRun::AppliedToSource), int(ow_CheckOutRun::SourceCommitted),
                                           int(ow_CheckOutRun::WorkCopyUpdated)));

}  // namespace

namespace {

// The users named in "NOTIFICATION" of a checked-in object get a mail with
// its status report; a name that is no address gets none.
TEST_F(CheckOutEngineTest, CheckInMailsTheNamedRecipients)
{
    const std::string script = dir.file("fake-sendmail");
    dbtest::writeBytes(script, "#!/bin/sh\n"
                               "out=\"$(dirname \"$0\")\"\n"
                               "printf '%s ' \"$@\" >> \"$out/mail-args\"\n"
                               "printf '\\n' >> \"$out/mail-args\"\n"
                               "cat >> \"$out/mail-input\"\n");
    ::chmod(script.c_str(), 0755);
    rewriteIni("MAIL_PROGRAM=" + script + "\n");
    buildPlant();
    pump->setPropertyText(vc_String(L"NOTIFICATION"), vc_String(L"anna@example.com; -oQ/tmp/x"), false);
    db->commit();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    changeWorkCopy();
    ASSERT_EQ(ow_CheckOutRun::checkIn(work, target, false), ow_CheckOutRun::Result::CheckedIn);
    EXPECT_EQ(dbtest::readBytes(dir.file("mail-args")), "-i -- anna@example.com \n");
    const std::string mail = dbtest::readBytes(dir.file("mail-input"));
    EXPECT_NE(mail.find("To: anna@example.com\r\n"), std::string::npos) << mail;
    EXPECT_NE(mail.find("Subject: "), std::string::npos) << mail;
    EXPECT_NE(mail.find("SIZE"), std::string::npos) << mail;
    EXPECT_NE(mail.find("DN50"), std::string::npos) << mail;
    EXPECT_NE(mail.find("DN|80"), std::string::npos) << mail;
}

// Without a program the mail is a file in the outbox of the settings.
TEST_F(CheckOutEngineTest, CheckInMailGoesToTheOutboxByDefault)
{
    rewriteIni("MAIL_OUTBOX=" + dir.file("outbox") + "\n");
    buildPlant();
    pump->setPropertyText(vc_String(L"NOTIFICATION"), vc_String(L"anna@example.com"), false);
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    changeWorkCopy();
    ASSERT_EQ(ow_CheckOutRun::checkIn(work, target, false), ow_CheckOutRun::Result::CheckedIn);
    DIR* folder = ::opendir(dir.file("outbox").c_str());
    ASSERT_NE(folder, nullptr);
    int messages = 0;
    while (dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".eml") {
            ++messages;
            EXPECT_NE(dbtest::readBytes(dir.file("outbox/" + name)).find("DN|80"), std::string::npos);
        }
    }
    ::closedir(folder);
    EXPECT_EQ(messages, 1);
}

}  // namespace

namespace {

// The source project changes a checked-out object too: a property set to
// another value on both sides is a conflict (one row, from the newest
// work-copy change, with the author of the source change); the same value on
// both sides is none.
TEST_F(CheckOutEngineTest, ValueConflictsWithTheSourceProject)
{
    buildPlant();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    // Checking the same objects out again into the same work copy copies nothing.
    vc_Collection<zel_PropertyObject> chosen;
    chosen.append(pump);
    EXPECT_EQ(ow_CheckOutRun::checkOut(project, chosen, work, zel_UcString(L"tester")), nullptr);
    EXPECT_EQ(snapshot(kWorkDb).size(), 5u);

    ow_CheckPrjManager* source = project->getCheckPrjManager();
    ow_GlobalContext::instance().setCurrentProject(project, false);
    pump->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN60"), false);
    pump->setPropertyText(vc_String(L"COLOR"), vc_String(L"red"), false);
    zel_UpdateManager::instance()->flush(false);
    ASSERT_EQ(source->changeCount(), 2);

    ow_GlobalContext::instance().setCurrentProject(work, false);
    zel_WorldObject* copy = copyOf(L"P-1");
    copy->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN70"), false);
    // Flushed apart: the update manager merges changes of one property
    // within one flush.
    zel_UpdateManager::instance()->flush(false);
    copy->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN|80"), false);
    copy->setPropertyText(vc_String(L"COLOR"), vc_String(L"red"), false);
    zel_UpdateManager::instance()->flush(false);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);

    ow_CheckPrjManager* manager = work->getCheckPrjManager();
    ow_CheckPrjManager::RefSet selected = {pump->databaseLoid()};
    std::vector<std::wstring> rows;
    manager->collectValueConflicts(0, 0, source, selected, rows);
    ASSERT_EQ(rows.size(), 1u);
    const uint64_t ref = pump->databaseLoid();
    const std::wstring host = vc_String(source->sourceSessionAt(0)->getPropertyValue(L"HOSTNAME")).asWChar();
    EXPECT_EQ(rows[0], L"SIZE|DN70|DN%7C80|DN60|" + std::to_wstring(int32_t(uint32_t(ref))) + L"|" +
                           std::to_wstring(int32_t(uint32_t(ref >> 32))) + L"|1|0|tester||" + host)
        << "who changed the source, and no time: the source changed it itself";
    std::wstring user, author;
    EXPECT_FALSE(manager->entryAuthor(1, 0, user, author)) << "the work copy has no source session";

    // Applied as recorded, the work copy wins.
    ASSERT_EQ(ow_CheckOutRun::checkIn(work, target, false), ow_CheckOutRun::Result::CheckedIn);
    EXPECT_EQ(snapshot(kMasterDb)[L"P-1"], L"ZEL-PUMP SIZE=DN|80 subs=M-1,V-1,V-2,");
}

}  // namespace

namespace {

// New objects linked among themselves in the work copy arrive linked.
TEST_F(CheckOutEngineTest, NewObjectsKeepTheirLinksAmongThemselves)
{
    buildPlant();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    ow_GlobalContext::instance().setCurrentProject(work, false);
    zel_WorldObject* upper = newInWorkCopy("ZEL-VALVE", L"N-1");
    zel_WorldObject* lower = newInWorkCopy("ZEL-MOTOR", L"N-2");
    copyOf(L"P-1")->addSubObject(upper, ow_LinkKind::STRUCTURE);
    upper->addSubObject(lower, ow_LinkKind::STRUCTURE);
    zel_UpdateManager::instance()->flush(false);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);

    ASSERT_EQ(ow_CheckOutRun::checkIn(work, target, false), ow_CheckOutRun::Result::CheckedIn);
    const Snapshot master = snapshot(kMasterDb);
    EXPECT_EQ(master.at(L"P-1"), L"ZEL-PUMP SIZE=DN50 subs=M-1,N-1,V-1,V-2,") << show(master);
    EXPECT_EQ(master.at(L"N-1"), L"ZEL-VALVE SIZE= subs=N-2,") << show(master);
    EXPECT_EQ(master.count(L"N-2"), 1u);
}

}  // namespace

namespace {

// The check-in of a selection: the session that holds the selected copies,
// and the new objects that go with them.
TEST_F(CheckOutEngineTest, SelectionFindsItsSessionAndNewObjects)
{
    buildPlant();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    ow_GlobalContext::instance().setCurrentProject(work, false);
    zel_WorldObject* fresh = newInWorkCopy("ZEL-VALVE", L"N-1");
    copyOf(L"P-1")->addSubObject(fresh, ow_LinkKind::STRUCTURE);
    zel_UpdateManager::instance()->flush(false);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);

    ow_CheckPrjManager* manager = work->getCheckPrjManager();
    using ObjectSet = ow_CheckPrjManager::ObjectSet;
    auto members = [](const vc_SSPCollection<zel_PropertyObject>& set) {
        ObjectSet out;
        for (uint32_t i = 0; i < set.count(); ++i)
            out.insert(set.at(i));
        return out;
    };
    auto idsOf = [](vc_SortCollection<double>& ids) {
        ow_CheckPrjManager::RefSet out;
        for (uint32_t i = 0; i < ids.count(); ++i) {
            uint64_t words = 0;
            std::memcpy(&words, ids.at(i), sizeof words);
            out.insert(words);
        }
        ids.clearAndDestroy();
        return out;
    };
    vc_SSPCollection<zel_PropertyObject> selection;
    vc_SSPCollection<zel_PropertyObject> taken;
    vc_SortCollection<double> ids;
    // The work-copy project alone is held by no session: nothing moves.
    selection.insert(work);
    EXPECT_EQ(manager->nextTargetSession(selection, taken, ids), nullptr);
    EXPECT_EQ(taken.count(), 0u);
    EXPECT_EQ(members(selection), ObjectSet{work});

    // With a copy taken, the project goes along.
    selection.insert(copyOf(L"P-1"));
    selection.insert(fresh);
    EXPECT_EQ(manager->nextTargetSession(selection, taken, ids), target);
    EXPECT_EQ(members(taken), (ObjectSet{copyOf(L"P-1"), work}));
    const ow_CheckPrjManager::RefSet references = idsOf(ids);
    EXPECT_EQ(references, (ow_CheckPrjManager::RefSet{pump->databaseLoid(), project->databaseLoid()}));
    EXPECT_EQ(members(selection), ObjectSet{fresh});

    int n, d, l, c;
    target->getIndexes(n, d, l, c);
    ow_CheckPrjManager::ObjectSet result;
    manager->collectSessionNewObjects(l, n, members(selection), result, references);
    EXPECT_EQ(result, ow_CheckPrjManager::ObjectSet{fresh});
    result.clear();
    manager->collectNewObjects(l, n, members(selection), result);
    EXPECT_EQ(result, ow_CheckPrjManager::ObjectSet{fresh});
}

}  // namespace

namespace {

// Keep mode: the source project's own changes since the check-out come into
// the work copy (the newest value of a property wins), the work copy's
// changes go to the source, and the objects stay checked out.
TEST_F(CheckOutEngineTest, KeepModeBringsTheSourceChangesIntoTheWorkCopy)
{
    buildPlant();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    ow_CheckPrjManager* source = project->getCheckPrjManager();
    ow_GlobalContext::instance().setCurrentProject(project, false);
    pump->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN55"), false);
    pump->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN60"), false);
    vc_Collection<zel_PropertyObject> subs;
    pump->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    for (uint32_t i = 0; i < subs.count(); ++i)
        if (nameOf(subs.at(i)) == L"V-2")
            pump->removeSubObject(subs.at(i), ow_LinkKind::STRUCTURE);
    zel_UpdateManager::instance()->flush(false);
    ow_GlobalContext::instance().setCurrentProject(work, false);
    copyOf(L"V-1")->setPropertyText(vc_String(L"SIZE"), vc_String(L"DN30"), false);
    zel_UpdateManager::instance()->flush(false);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    const int sourceLinks = source->linkCount();
    ASSERT_EQ(sourceLinks, 1);

    ow_CheckPrjManager* manager = work->getCheckPrjManager();
    ow_CheckPrjManager::RefSet selected;
    for (const wchar_t* name : {L"P-1", L"M-1", L"V-1", L"V-2"})
        selected.insert(copyOf(name)->loidWords());
    const ow_CheckPrjManager::SkipSet none;
    ObjectPairMap pairs;
    manager->applyLinkChanges(false, 1, selected, none, none, pairs, target);
    manager->applyValueChanges(1, selected, none, none, target, false);

    // The steps leave the work copy's manager registered, as the check-in dialog expects.
    manager->stopRecording();
    EXPECT_EQ(ow_CheckPrjManager::linkMark(), sourceLinks);
    const Snapshot copies = snapshot(kWorkDb);
    EXPECT_EQ(copies.at(L"P-1"), L"ZEL-PUMP SIZE=DN60 subs=M-1,V-1,") << show(copies);
    const Snapshot master = snapshot(kMasterDb);
    EXPECT_EQ(master.at(L"V-1"), L"ZEL-VALVE SIZE=DN30 out subs=") << show(master);
    EXPECT_EQ(master.at(L"P-1"), L"ZEL-PUMP SIZE=DN60 out subs=M-1,V-1,") << show(master);
    ow_CheckPrjManager::setLinkMark(0);
}

}  // namespace

namespace {

// The check-in stamps ("CHECKIN_USER", "CHECKIN_TIME") go only to objects
// that store the fields: a standard value that the type's definition gives
// every object is no stored value, and an object that only sees it gets no
// stamp stored onto it.
TEST_F(CheckOutEngineTest, CheckInStampsOnlyObjectsThatStoreTheFields)
{
    buildPlant();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    const auto master = [](const wchar_t* name) -> zel_WorldObject* {
        PLinkVstr links = PClassObject<zel_WorldObject>::Pointer()->select(kMasterDb, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            zel_WorldObject* object = Link<zel_WorldObject>(links[i]).get();
            if (nameOf(object) == name)
                return object;
        }
        return nullptr;
    };
    zel_WorldObject* stamped = master(L"V-1");
    zel_WorldObject* plain = master(L"V-2");
    ASSERT_NE(stamped, nullptr);
    ASSERT_NE(plain, nullptr);
    for (const char* name : {"CHECKIN_USER", "CHECKIN_TIME"}) {
        ow_Property* value = plain->propertyManager()->makeProperty(name, "ZEL-VALVE", zel_UcString(L"none"));
        ASSERT_NE(value, nullptr) << name;
        value->definition()->setStandardProperty(zel_UcString(L"none"), false);
        value->definition()->setDefaultProperty(true);
        stamped->setPropertyText(vc_String(name), vc_String(L"-"), false);
    }
    long position = 0;
    ASSERT_FALSE(plain->findPropertyIndex("CHECKIN_USER", position));
    ASSERT_EQ(plain->getPropertyValue(L"CHECKIN_USER").wstr(), L"none");
    db->commit();

    ow_CheckPrjManager* manager = work->getCheckPrjManager();
    ow_CheckPrjManager::RefSet selected;
    for (const wchar_t* name : {L"V-1", L"V-2"})
        selected.insert(copyOf(name)->loidWords());
    const ow_CheckPrjManager::SkipSet none;
    manager->applyValueChanges(0, selected, none, none, target, true);
    manager->stopRecording();

    EXPECT_EQ(stamped->getPropertyValue(L"CHECKIN_USER").wstr(), vc_Environment::userName().wstr());
    EXPECT_NE(stamped->getPropertyValue(L"CHECKIN_TIME").wstr(), L"-");
    for (const char* name : {"CHECKIN_USER", "CHECKIN_TIME"})
        EXPECT_FALSE(plain->findPropertyIndex(name, position)) << name;
    EXPECT_EQ(plain->getPropertyValue(L"CHECKIN_USER").wstr(), L"none");
    // Without the protocol nothing is stamped.
    stamped->setPropertyText(vc_String(L"CHECKIN_USER"), vc_String(L"-"), false);
    manager->applyValueChanges(0, selected, none, none, target, false);
    manager->stopRecording();
    EXPECT_EQ(stamped->getPropertyValue(L"CHECKIN_USER").wstr(), L"-");
    ow_CheckPrjManager::setLinkMark(0);
}

// A registration outlives its manager when the manager goes with its session
// without its destructor, or its place comes to hold another object: the
// next notice takes the registration out without using the memory there as a
// manager. A live manager of the session keeps its own.
int g_countedNotices = 0;
bool countNotice(void*, const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>&,
                 const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>&)
{
    ++g_countedNotices;
    return true;
}

TEST_F(CheckOutEngineTest, RecordingRegistrationBelongsToItsManagerAndSession)
{
    buildPlant();
    projectLoid = project->databaseLoid();
    const vc_Collection<vc_LinkAction> links;
    const vc_Collection<vc_ChangeAction> changes;
    const vc_Collection<vc_Action> created;
    const vc_Collection<vc_DeleteAction> deletes;
    const auto deliver = [&](void* context) {
        return ow_CheckPrjManager::updateCallback(context, links, changes, created, deletes);
    };
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    // Whether the update manager still lists a registration at the address:
    // another registration there is refused while one is listed.
    const auto listed = [&](void* context) {
        updates->addObserver(context, &countNotice, nullptr, nullptr, nullptr, nullptr);
        g_countedNotices = 0;
        objectOf(projectLoid)->setPropertyText(vc_String(L"SIZE"), vc_String(L"1"), false);
        updates->flush(false);
        const bool counted = g_countedNotices != 0;
        if (counted)
            updates->removeObserver(context);
        return !counted;
    };

    // A live manager of this session records and stays registered until it stops.
    ow_CheckPrjManager* manager = project->getCheckPrjManager();
    manager->startRecording();
    EXPECT_TRUE(ow_CheckPrjManager::isRecording(manager));
    EXPECT_TRUE(deliver(manager));
    EXPECT_TRUE(ow_CheckPrjManager::isRecording(manager));
    EXPECT_TRUE(listed(manager));
    // A commit goes on in the same session: the registration stays.
    db->commit();
    EXPECT_TRUE(ow_CheckPrjManager::isRecording(manager));
    EXPECT_TRUE(deliver(manager));
    EXPECT_TRUE(listed(manager));
    manager->stopRecording();
    EXPECT_FALSE(ow_CheckPrjManager::isRecording(manager));
    EXPECT_FALSE(listed(manager));
    EXPECT_FALSE(deliver(manager));

    // The registration's place holds a live object of another class: the
    // project is not taken for a manager.
    auto* notManager = reinterpret_cast<ow_CheckPrjManager*>(static_cast<zel_PropertyObject*>(project));
    notManager->startRecording();
    EXPECT_FALSE(ow_CheckPrjManager::isRecording(notManager));
    EXPECT_FALSE(deliver(notManager));
    EXPECT_FALSE(listed(notManager));

    // The manager's session ended with it still registered: in the next
    // session the first notice takes the registration out, whatever lies at
    // its place now.
    manager->startRecording();
    void* stale = manager;
    closeSession();
    reopenSession();
    ASSERT_NE(objectOf(projectLoid), nullptr);
    ASSERT_NE(static_cast<zel_Project*>(objectOf(projectLoid))->getCheckPrjManager(), nullptr);
    EXPECT_FALSE(ow_CheckPrjManager::isRecording(stale));
    objectOf(projectLoid)->setPropertyText(vc_String(L"SIZE"), vc_String(L"2"), false);
    updates->flush(false);
    EXPECT_FALSE(listed(stale));
    EXPECT_FALSE(deliver(stale));
}

}  // namespace

namespace {

// Closing a session: an object whose source restores saved LOID words has
// the source lists' references moved to them, and leaves the session for the
// closed one.
TEST_F(CheckOutEngineTest, ClosingASessionMovesRestoredReferences)
{
    buildPlant();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    ow_CheckPrjManager* source = project->getCheckPrjManager();
    ow_OutSession* origin = source->sourceSessionAt(0);
    const uint64_t old = pump->loidWords();
    source->recordChange(pump, vc_String("SIZE"), vc_String("a"), vc_String("b"));
    pump->setPropertyText(vc_String(L"SAVE_LOID1"), vc_String(L"7"), false);
    pump->setPropertyText(vc_String(L"SAVE_LOID2"), vc_String(L"9"), false);
    ow_CheckSession* closed = source->createClosedSession(origin, 0, 0, 0, 0);
    ASSERT_NE(closed, nullptr);
    vc_Collection<zel_PropertyObject> objects;
    objects.append(copyOf(L"P-1"));
    ASSERT_EQ(origin->checkObjectCount(), 4u);
    EXPECT_TRUE(source->checkInSessionObjects(origin, objects, closed));
    EXPECT_EQ(source->changeObjectAt(0), ow_check::refOfWords(7, 9));
    EXPECT_NE(source->changeObjectAt(0), old);
    EXPECT_EQ(origin->checkObjectCount(), 3u);
    EXPECT_FALSE(origin->containsCheckObject(pump));
    EXPECT_TRUE((closed->*SCHEMA_MEMBER(ow_CheckSession, pCheckObjects)).contains(pump));
}

}  // namespace

namespace {

// --- link and article conflicts, article entries ------------------------------------------------------------

std::wstring articleNameOf(zel_WorldObject* object)
{
    if (!object)
        return L"?";
    zel_Article* handle = object->getArticle();
    const std::wstring name =
        handle && handle->article() ? std::wstring(handle->article()->name().asWChar()) : std::wstring();
    zel_WorldObject::deleteArticle(handle);
    return name;
}

ow_Article* articleRecordOf(zel_WorldObject* object)
{
    zel_Article* handle = object ? object->getArticle() : nullptr;
    ow_Article* record = handle ? handle->article() : nullptr;
    zel_WorldObject::deleteArticle(handle);
    return record;
}

std::wstring wordsOf(uint64_t ref, const wchar_t* separator)
{
    return std::to_wstring(int32_t(uint32_t(ref))) + separator + std::to_wstring(int32_t(uint32_t(ref >> 32)));
}

// The session's object manager with its link definitions; the check-out
// lists ask its rules through the lookup the program installs at start-up.
class CheckOutRuleTest : public CheckOutEngineTest {
protected:
    void SetUp() override
    {
        CheckOutEngineTest::SetUp();
        ow_check::setCardinalityLookup(installed);
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
        zel_ObjectManager::discardSessionTables();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        CheckOutEngineTest::TearDown();
    }
    void rule(const char* definition)
    {
        objects->addLinkType(zel_TokenString(definition, ";"));
        zel_ObjectManager::discardSessionTables();
    }
    // The source object of the name.
    zel_WorldObject* sourceNamed(const wchar_t* name)
    {
        PLinkVstr links = PClassObject<zel_WorldObject>::Pointer()->select(kMasterDb, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            zel_WorldObject* object = Link<zel_WorldObject>(links[i]).get();
            if (nameOf(object) == name)
                return object;
        }
        return nullptr;
    }
    std::set<std::wstring> majorNames(zel_WorldObject* object)
    {
        vc_Collection<zel_PropertyObject> majors;
        object->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::set<std::wstring> names;
        for (uint32_t i = 0; i < majors.count(); ++i)
            names.insert(nameOf(majors.at(i)));
        return names;
    }
    // Pumps P-1 (with motor M-1), X-1 and Y-1, all checked out.
    void checkOutPumps()
    {
        pump = named("ZEL-PUMP", L"P-1");
        named("ZEL-MOTOR", L"M-1", pump);
        named("ZEL-PUMP", L"X-1");
        named("ZEL-PUMP", L"Y-1");
        zel_UpdateManager::instance()->flush(false);
        db->commit();
        work = newWorkCopy();
        db->commit();
        vc_Collection<zel_PropertyObject> chosen;
        for (const wchar_t* name : {L"P-1", L"X-1", L"Y-1"})
            chosen.append(sourceNamed(name));
        target = ow_CheckOutRun::checkOut(project, chosen, work, zel_UcString(L"tester"));
        ASSERT_NE(target, nullptr);
    }
    // The objects of the work copy's session by their source references.
    ow_CheckPrjManager::RefSet selection()
    {
        ow_CheckPrjManager::RefSet selected;
        vc_Collection<zel_PropertyObject> copies;
        target->collectCheckObjects(copies);
        for (uint32_t i = 0; i < copies.count(); ++i)
            selected.insert(copies.at(i)->loidWords());
        return selected;
    }
    std::vector<std::wstring> linkConflicts()
    {
        int n, d, ownLinks, c;
        target->getIndexes(n, d, ownLinks, c);
        ow_OutSession* origin = ow_CheckPrjManager::sourceSessionOf(target);
        int sourceLinks = 0;
        if (origin)
            origin->getIndexes(n, d, sourceLinks, c);
        std::vector<std::wstring> rows;
        work->getCheckPrjManager()->collectLinkConflicts(sourceLinks, ownLinks, project->getCheckPrjManager(),
                                                         selection(), rows);
        return rows;
    }
    // Links M-1 under the pump of the name on one side; a name of "-" takes
    // it away from P-1 only.
    void moveMotor(bool inWorkCopy, const wchar_t* under)
    {
        ow_GlobalContext::instance().setCurrentProject(inWorkCopy ? work : project, false);
        auto find = [&](const wchar_t* name) { return inWorkCopy ? copyOf(name) : sourceNamed(name); };
        zel_WorldObject* motor = find(L"M-1");
        ASSERT_NE(motor, nullptr);
        if (std::wstring(under) == L"-")
            find(L"P-1")->removeSubObject(motor, ow_LinkKind::STRUCTURE);
        else
            ASSERT_EQ(find(under)->addSubObject(motor, ow_LinkKind::STRUCTURE), 1);
        zel_UpdateManager::instance()->flush(false);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    }
    zel_ObjectManager* objects = nullptr;
};

TEST_F(CheckOutRuleTest, TheProgramInstallsTheLookupAtStartUp)
{
    ASSERT_NE(installed, nullptr);
    rule("ZEL-PUMP;ZEL-MOTOR;1:1;STRUCTURE;");
    const ow_check::LinkRule answer = installed("ZEL-PUMP", "ZEL-MOTOR");
    EXPECT_EQ(answer.cardinality, "1:1");
    EXPECT_EQ(answer.majorTypes, "ZEL-PUMP");
    EXPECT_EQ(installed("ZEL-TANK", "ZEL-MOTOR").cardinality, "");
    ow_GlobalContext::instance().setObjectManager(nullptr);
    EXPECT_EQ(installed("ZEL-PUMP", "ZEL-MOTOR").cardinality, "") << "no object manager, no rule";
}

// With the program's rules a "1:1" move in the work copy is recorded with
// its flag as a removal and an addition, and the check-in run moves the
// motor in the source project too.
TEST_F(CheckOutRuleTest, OneToOneMoveIsCheckedInAsAMove)
{
    rule("ZEL-PUMP;ZEL-MOTOR;1:1;STRUCTURE;");
    checkOutPumps();
    ASSERT_FALSE(HasFatalFailure());
    moveMotor(true, L"X-1");
    ASSERT_FALSE(HasFatalFailure());
    ow_CheckPrjManager* manager = work->getCheckPrjManager();
    ASSERT_EQ(manager->linkCount(), 2);
    EXPECT_EQ(manager->linkValueAt(0), -(ow_LinkKind::STRUCTURE | ow_check::kOneToOneFlag));
    EXPECT_EQ(manager->linkValueAt(1), ow_LinkKind::STRUCTURE | ow_check::kOneToOneFlag);

    ASSERT_EQ(ow_CheckOutRun::checkIn(work, target, false), ow_CheckOutRun::Result::CheckedIn);
    EXPECT_EQ(majorNames(sourceNamed(L"M-1")), std::set<std::wstring>{L"X-1"});
}

// Both sides move M-1 away from P-1: a conflict when the rule lets the motor
// hang under one pump only and the two sides chose different pumps.
struct LinkConflictCase {
    const char* what;
    const char* relation;      // of pumps over motors; "" no rule
    const wchar_t* workMajor;  // "-": only taken away from P-1
    const wchar_t* sourceMajor;
    bool conflict;
};

class CheckOutLinkConflictTest : public CheckOutRuleTest, public ::testing::WithParamInterface<LinkConflictCase> {};

TEST_P(CheckOutLinkConflictTest, RowWhenTheSourceChoseAnotherMajor)
{
    const LinkConflictCase& c = GetParam();
    if (*c.relation)
        rule((std::string("ZEL-PUMP;ZEL-MOTOR;") + c.relation + ";STRUCTURE;").c_str());
    checkOutPumps();
    ASSERT_FALSE(HasFatalFailure());
    moveMotor(false, c.sourceMajor);
    moveMotor(true, c.workMajor);
    ASSERT_FALSE(HasFatalFailure());

    const std::vector<std::wstring> rows = linkConflicts();
    if (!c.conflict) {
        EXPECT_TRUE(rows.empty()) << vc_String(rows.front().c_str()).asChar();
        return;
    }
    ASSERT_EQ(rows.size(), 1u);
    ow_CheckPrjManager* source = project->getCheckPrjManager();
    ow_CheckPrjManager* manager = work->getCheckPrjManager();
    const uint64_t motor = sourceNamed(L"M-1")->databaseLoid();
    // The newest entries on both sides: the additions.
    const int own = manager->linkCount() - 1;
    const int theirs = source->linkCount() - 1;
    EXPECT_EQ(manager->subAt(std::size_t(own)), motor);
    EXPECT_EQ(source->subAt(std::size_t(theirs)), motor);
    const std::wstring host = vc_String(source->sourceSessionAt(0)->getPropertyValue(L"HOSTNAME")).asWChar();
    EXPECT_EQ(rows[0], wordsOf(sourceNamed(c.workMajor)->databaseLoid(), L"<") + L"<" +
                           wordsOf(sourceNamed(c.sourceMajor)->databaseLoid(), L"<") + L"<" + wordsOf(motor, L"<") +
                           L"<" + std::to_wstring(own) + L"<" + std::to_wstring(theirs) + L"<tester<<" + host);
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckOutLinkConflictTest,
                         ::testing::Values(LinkConflictCase{"one to one, other pumps", "1:1", L"X-1", L"Y-1", true},
                                           LinkConflictCase{"one to many, other pumps", "1:n", L"X-1", L"Y-1", true},
                                           LinkConflictCase{"same pump on both sides", "1:1", L"X-1", L"X-1", false},
                                           LinkConflictCase{"no rule", "", L"X-1", L"Y-1", false},
                                           LinkConflictCase{"work copy only took it away", "1:1", L"-", L"Y-1", false},
                                           LinkConflictCase{"source only took it away", "1:1", L"X-1", L"-", false}));

// The user's decision on a 1:1 conflict reaches the check-in as the skip
// set: left out, the source keeps its pump; applied in normal check mode, the
// rule moves the motor to the work copy's pump.
class CheckOutConflictDecisionTest : public CheckOutRuleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CheckOutConflictDecisionTest, TheDecisionGoesThroughTheSkipSet)
{
    const bool workCopyWins = GetParam();
    rule("ZEL-PUMP;ZEL-MOTOR;1:1;STRUCTURE;");
    checkOutPumps();
    ASSERT_FALSE(HasFatalFailure());
    moveMotor(false, L"Y-1");
    moveMotor(true, L"X-1");
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<std::wstring> rows = linkConflicts();
    ASSERT_EQ(rows.size(), 1u);
    // Word 6: the work copy's entry.
    std::wstring row = rows[0];
    for (int word = 0; word < 6; ++word)
        row = row.substr(row.find(L'<') + 1);
    const int position = std::stoi(row.substr(0, row.find(L'<')));

    ow_CheckPrjManager* manager = work->getCheckPrjManager();
    const ow_CheckPrjManager::SkipSet skip = {workCopyWins ? -(position + 1) : position + 1};
    const ow_CheckPrjManager::SkipSet none;
    ObjectPairMap pairs;
    manager->applyLinkChanges(false, 0, selection(), skip, none, pairs, target);
    manager->stopRecording();
    EXPECT_EQ(majorNames(sourceNamed(L"M-1")), (std::set<std::wstring>{workCopyWins ? L"X-1" : L"Y-1"}));
}

INSTANTIATE_TEST_SUITE_P(Sides, CheckOutConflictDecisionTest, ::testing::Bool());

// Articles given and taken in the work copy arrive with the check-in: the
// source objects link the equal shared articles of their own database. (An
// article's name is the object's name too: objects are found by reference.)
class CheckOutArticleTest : public CheckOutRuleTest {
protected:
    void give(zel_WorldObject* object, const wchar_t* name)
    {
        ASSERT_NE(object, nullptr);
        object->setArticle(zel_Article(zel_UcString(name), object->type(), object->getArticleManager()), false);
    }
    // The plant with its objects' references (the names are lost with articles).
    void buildPlantAndRemember()
    {
        buildPlant();
        for (const wchar_t* name : {L"P-1", L"M-1", L"V-1", L"V-2", L"X-1"})
            refs[name] = sourceNamed(name)->databaseLoid();
    }
    zel_WorldObject* source(const wchar_t* name) { return objectOf(refs.at(name)); }
    zel_WorldObject* copy(const wchar_t* name)
    {
        PLinkVstr links = PClassObject<zel_WorldObject>::Pointer()->select(kWorkDb, true, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i) {
            zel_WorldObject* object = Link<zel_WorldObject>(links[i]).get();
            if (object->loidWords() == refs.at(name))
                return object;
        }
        return nullptr;
    }
    std::map<std::wstring, uint64_t> refs;
};

TEST_F(CheckOutArticleTest, ArticleChangesAreCheckedIn)
{
    buildPlantAndRemember();
    give(source(L"P-1"), L"Pump A");
    give(source(L"V-1"), L"Valve A");
    give(source(L"V-2"), L"Valve A");
    zel_UpdateManager::instance()->flush(false);
    db->commit();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(articleNameOf(copy(L"V-1")), L"Valve A") << "copies keep their articles";

    ow_GlobalContext::instance().setCurrentProject(work, false);
    give(copy(L"P-1"), L"Pump B");
    copy(L"V-1")->removeArticle(false, false);
    give(copy(L"M-1"), L"Motor B");
    zel_UpdateManager::instance()->flush(false);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);

    ASSERT_EQ(ow_CheckOutRun::checkIn(work, target, false), ow_CheckOutRun::Result::CheckedIn);
    const struct {
        const wchar_t* object;
        const wchar_t* article;
    } want[] = {{L"P-1", L"Pump B"}, {L"V-1", L""}, {L"M-1", L"Motor B"}, {L"V-2", L"Valve A"}, {L"X-1", L""}};
    for (const auto& w : want) {
        SCOPED_TRACE(vc_String(w.object).asChar());
        zel_WorldObject* object = source(w.object);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(articleNameOf(object), w.article);
        if (ow_Article* record = articleRecordOf(object)) {
            EXPECT_EQ(std::string(record->databaseName().asChar()).rfind(kMasterDb, 0), 0u);
        }
    }
}

// An article entry of an object that is not being checked in stays where it
// is.
TEST_F(CheckOutArticleTest, OnlySelectedObjectsTakeTheirArticles)
{
    buildPlantAndRemember();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    ow_GlobalContext::instance().setCurrentProject(work, false);
    give(copy(L"P-1"), L"Pump B");
    give(copy(L"V-1"), L"Valve B");
    zel_UpdateManager::instance()->flush(false);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);

    ObjectPairMap pairs;
    const ow_CheckPrjManager::SkipSet none;
    work->getCheckPrjManager()->applyLinkChanges(false, 0, {refs.at(L"V-1")}, none, none, pairs, target);
    work->getCheckPrjManager()->stopRecording();
    EXPECT_EQ(articleNameOf(source(L"V-1")), L"Valve B");
    EXPECT_EQ(articleNameOf(source(L"P-1")), L"");
}

// Keep mode brings the source's article changes into the work copy.
TEST_F(CheckOutArticleTest, KeepModeBringsTheSourceArticleIntoTheWorkCopy)
{
    buildPlantAndRemember();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    ow_GlobalContext::instance().setCurrentProject(project, false);
    give(source(L"P-1"), L"Pump C");
    zel_UpdateManager::instance()->flush(false);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);

    ObjectPairMap pairs;
    const ow_CheckPrjManager::SkipSet none;
    work->getCheckPrjManager()->applyLinkChanges(false, 1, selection(), none, none, pairs, target);
    work->getCheckPrjManager()->stopRecording();
    EXPECT_EQ(articleNameOf(copy(L"P-1")), L"Pump C");
    ow_CheckPrjManager::setLinkMark(0);
}

// Both sides give an object an article: a row when the articles differ,
// naming both article records and the object.
TEST_F(CheckOutArticleTest, ArticleConflictsWithTheSourceProject)
{
    buildPlantAndRemember();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    ow_GlobalContext::instance().setCurrentProject(project, false);
    give(source(L"P-1"), L"Pump C");
    give(source(L"V-1"), L"Valve C");
    zel_UpdateManager::instance()->flush(false);
    ow_GlobalContext::instance().setCurrentProject(work, false);
    give(copy(L"P-1"), L"Pump A");
    give(copy(L"P-1"), L"Pump B");
    give(copy(L"V-1"), L"Valve C");
    give(copy(L"V-2"), L"Valve B");
    zel_UpdateManager::instance()->flush(false);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);

    const std::vector<std::wstring> rows = linkConflicts();
    ASSERT_EQ(rows.size(), 1u);
    ow_CheckPrjManager* manager = work->getCheckPrjManager();
    ow_CheckPrjManager* sourceManager = project->getCheckPrjManager();
    const uint64_t ref = refs.at(L"P-1");
    int own = -1;
    for (int i = 0; i < manager->linkCount(); ++i)
        if (manager->majorAt(std::size_t(i)) == ref && manager->linkValueAt(std::size_t(i)) > 0)
            own = i;
    int theirs = -1;
    for (int i = 0; i < sourceManager->linkCount(); ++i)
        if (sourceManager->majorAt(std::size_t(i)) == ref && sourceManager->linkValueAt(std::size_t(i)) > 0)
            theirs = i;
    ASSERT_GE(own, 0);
    ASSERT_GE(theirs, 0);
    EXPECT_EQ(rows[0], wordsOf(articleRecordOf(copy(L"P-1"))->databaseLoid(), L">") + L">" +
                           wordsOf(articleRecordOf(source(L"P-1"))->databaseLoid(), L">") + L">" + wordsOf(ref, L">") +
                           L">" + std::to_wstring(own) + L">" + std::to_wstring(theirs));
}

// Graphic entries and layout graphics linked or unlinked in the work copy
// arrive with the check-in: the source objects link the equal shared entries
// of their own database, and take or give up the layout graphics.
class CheckOutGraphicsTest : public CheckOutArticleTest {
protected:
    // Links to object the shared entry of its database for a 2D graphic of file.
    static void link(zel_WorldObject* object, const wchar_t* file)
    {
        ASSERT_NE(object, nullptr);
        zel_GraphicKey key;
        key.setReality(1);
        const vc_Collection<zel_TokenString> none;
        ow_GraphicEntry local(key, zel_UcString(file), zel_String("ZEL-PUMP"), 1, zel_UcString(L""), 1.0, 1.0, 1.0,
                              none, zel_String(""));
        ow_GraphicEntry* shared = object->graphicEntryManager()->graphicEntryFor(&local);
        ASSERT_NE(shared, nullptr);
        object->linkGraphicEntry(shared);
    }
    static void unlinkAll(zel_WorldObject* object)
    {
        ASSERT_NE(object, nullptr);
        for (const auto& [file, entry] : entriesOf(object))
            object->unlinkGraphicEntry(entry);
    }
    // The file of each linked entry with the entry, in list order.
    static std::vector<std::pair<std::wstring, ow_GraphicEntry*>> entriesOf(zel_WorldObject* object)
    {
        std::vector<std::pair<std::wstring, ow_GraphicEntry*>> out;
        vc_Collection<zel_GraphicEntry> handles;
        object->getGraphicEntries(&handles);
        for (uint32_t i = 0; i < handles.count(); ++i)
            out.emplace_back(handles.at(i)->graphicFileName().asWChar(), handles.at(i)->entry());
        zel_GraphicEntry::deleteAll(handles);
        return out;
    }
    static std::vector<std::wstring> filesOf(zel_WorldObject* object)
    {
        std::vector<std::wstring> files;
        if (object)
            for (const auto& [file, entry] : entriesOf(object))
                files.push_back(file);
        return files;
    }
    zel_XLayoutGraphic* layoutIn(const char* database)
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(database));
        auto* graphic = new (PClassObject<zel_XLayoutGraphic>::Pointer()) zel_XLayoutGraphic();
        db->setDefaultDatabase(previous);
        return graphic;
    }
    // A connection point of object, made in database.
    zel_ConnectionPoint* pointIn(const char* database, zel_WorldObject* object)
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(database));
        auto* point = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
        db->setDefaultDatabase(previous);
        if (object)
            object->addConnectionPoint(point);
        return point;
    }
    static std::vector<zel_XLayoutGraphic*> layoutsOf(zel_WorldObject* object)
    {
        vc_Collection<zel_XLayoutGraphic> found;
        object->getLayoutGraphics(found);
        std::vector<zel_XLayoutGraphic*> out;
        for (uint32_t i = 0; i < found.count(); ++i)
            out.push_back(found.at(i));
        return out;
    }
    void inWorkCopy(const std::function<void()>& change)
    {
        ow_GlobalContext::instance().setCurrentProject(work, false);
        change();
        zel_UpdateManager::instance()->flush(false);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    }
};

TEST_F(CheckOutGraphicsTest, GraphicEntryChangesAreCheckedIn)
{
    buildPlantAndRemember();
    link(source(L"V-1"), L"valve-a");
    link(source(L"V-2"), L"valve-a");
    link(source(L"P-1"), L"pump-a");
    zel_UpdateManager::instance()->flush(false);
    db->commit();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(filesOf(copy(L"V-1")), std::vector<std::wstring>{L"valve-a"}) << "copies keep their entries";

    inWorkCopy([&] {
        unlinkAll(copy(L"P-1"));
        link(copy(L"P-1"), L"pump-b");
        unlinkAll(copy(L"V-1"));
        link(copy(L"M-1"), L"motor-b");
        link(copy(L"M-1"), L"motor-c");
    });

    ASSERT_EQ(ow_CheckOutRun::checkIn(work, target, false), ow_CheckOutRun::Result::CheckedIn);
    const struct {
        const wchar_t* object;
        std::vector<std::wstring> files;
    } want[] = {
        {L"P-1", {L"pump-b"}}, {L"V-1", {}}, {L"M-1", {L"motor-b", L"motor-c"}}, {L"V-2", {L"valve-a"}}, {L"X-1", {}}};
    for (const auto& w : want) {
        SCOPED_TRACE(vc_String(w.object).asChar());
        zel_WorldObject* object = source(w.object);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(filesOf(object), w.files);
        for (const auto& [file, entry] : entriesOf(object))
            EXPECT_EQ(std::string(entry->databaseName().asChar()).rfind(kMasterDb, 0), 0u)
                << "the source links the shared entry of its own database";
    }
}

// A graphic-entry entry of an object that is not being checked in stays
// where it is.
TEST_F(CheckOutGraphicsTest, OnlySelectedObjectsTakeTheirGraphicEntries)
{
    buildPlantAndRemember();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    inWorkCopy([&] {
        link(copy(L"P-1"), L"pump-b");
        link(copy(L"V-1"), L"valve-b");
    });

    ObjectPairMap pairs;
    const ow_CheckPrjManager::SkipSet none;
    work->getCheckPrjManager()->applyLinkChanges(false, 0, {refs.at(L"V-1")}, none, none, pairs, target);
    work->getCheckPrjManager()->stopRecording();
    EXPECT_EQ(filesOf(source(L"V-1")), std::vector<std::wstring>{L"valve-b"});
    EXPECT_EQ(filesOf(source(L"P-1")), std::vector<std::wstring>{});
}

// Keep mode brings the source's graphic-entry changes into the work copy.
TEST_F(CheckOutGraphicsTest, KeepModeBringsTheSourceGraphicEntryIntoTheWorkCopy)
{
    buildPlantAndRemember();
    link(source(L"V-1"), L"valve-a");
    zel_UpdateManager::instance()->flush(false);
    db->commit();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    ow_GlobalContext::instance().setCurrentProject(project, false);
    link(source(L"P-1"), L"pump-c");
    unlinkAll(source(L"V-1"));
    zel_UpdateManager::instance()->flush(false);
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);

    ObjectPairMap pairs;
    const ow_CheckPrjManager::SkipSet none;
    work->getCheckPrjManager()->applyLinkChanges(false, 1, selection(), none, none, pairs, target);
    work->getCheckPrjManager()->stopRecording();
    EXPECT_EQ(filesOf(copy(L"P-1")), std::vector<std::wstring>{L"pump-c"});
    EXPECT_EQ(filesOf(copy(L"V-1")), std::vector<std::wstring>{});
    for (const auto& [file, entry] : entriesOf(copy(L"P-1")))
        EXPECT_EQ(std::string(entry->databaseName().asChar()).rfind(kWorkDb, 0), 0u);
    ow_CheckPrjManager::setLinkMark(0);
}

// A connection made in the work copy between points of two objects goes to
// the source with either object that owns one of the points, never on its own.
struct PointCase {
    const wchar_t* selectedObject;
    bool connected;
};
class CheckOutPointTest : public CheckOutGraphicsTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(CheckOutPointTest, ConnectionsOfPointsGoWithTheObjectsThatOwnThem)
{
    buildPlantAndRemember();
    zel_ConnectionPoint* pumpPoint = pointIn(kMasterDb, source(L"P-1"));
    zel_ConnectionPoint* valvePoint = pointIn(kMasterDb, source(L"V-1"));
    zel_UpdateManager::instance()->flush(false);
    db->commit();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    // The work copy's counterparts of the two points, by their source references.
    zel_ConnectionPoint* pumpCopy = pointIn(kWorkDb, copy(L"P-1"));
    zel_ConnectionPoint* valveCopy = pointIn(kWorkDb, copy(L"V-1"));
    for (auto [counterpart, original] : {std::pair{pumpCopy, pumpPoint}, std::pair{valveCopy, valvePoint}}) {
        const uint64_t ref = original->databaseLoid();
        counterpart->setLoids(o_4b(uint32_t(ref)), o_4b(uint32_t(ref >> 32)));
    }
    zel_UpdateManager::instance()->flush(false);
    inWorkCopy([&] { pumpCopy->connect(valveCopy); });
    ASSERT_TRUE(pumpCopy->isConnectedTo(valveCopy));

    ObjectPairMap pairs;
    const ow_CheckPrjManager::SkipSet none;
    work->getCheckPrjManager()->applyLinkChanges(false, 0, {refs.at(GetParam().selectedObject)}, none, none, pairs,
                                                 target);
    work->getCheckPrjManager()->stopRecording();
    EXPECT_EQ(pumpPoint->isConnectedTo(valvePoint), GetParam().connected);
}

INSTANTIATE_TEST_SUITE_P(Owners, CheckOutPointTest,
                         ::testing::Values(PointCase{L"P-1", true}, PointCase{L"V-1", true}, PointCase{L"V-2", false}));

// A layout graphic given to a checked-out object and one taken from it: the
// source object takes the one and gives up the other.
TEST_F(CheckOutGraphicsTest, LayoutGraphicLinksAreCheckedIn)
{
    buildPlantAndRemember();
    zel_XLayoutGraphic* shown = layoutIn(kMasterDb);
    zel_XLayoutGraphic* added = layoutIn(kMasterDb);
    source(L"P-1")->addLayoutGraphic(shown);
    zel_UpdateManager::instance()->flush(false);
    db->commit();
    checkOutPump();
    ASSERT_FALSE(HasFatalFailure());
    // The work copy's counterparts of the two graphics, by their source references.
    zel_XLayoutGraphic* shownCopy = layoutIn(kWorkDb);
    zel_XLayoutGraphic* addedCopy = layoutIn(kWorkDb);
    for (auto [copyOfGraphic, original] : {std::pair{shownCopy, shown}, std::pair{addedCopy, added}}) {
        const uint64_t ref = original->databaseLoid();
        copyOfGraphic->setLoids(o_4b(uint32_t(ref)), o_4b(uint32_t(ref >> 32)));
    }
    copy(L"P-1")->addLayoutGraphic(shownCopy);
    zel_UpdateManager::instance()->flush(false);
    inWorkCopy([&] {
        EXPECT_TRUE(copy(L"P-1")->removeLayoutGraphic(shownCopy));
        copy(L"P-1")->addLayoutGraphic(addedCopy);
    });

    ASSERT_EQ(ow_CheckOutRun::checkIn(work, target, false), ow_CheckOutRun::Result::CheckedIn);
    EXPECT_EQ(layoutsOf(source(L"P-1")), std::vector<zel_XLayoutGraphic*>{added});
    EXPECT_EQ(shown->getViewportObject(), nullptr);
    EXPECT_EQ(added->getViewportObject(), source(L"P-1"));
}

}  // namespace
