// The object manipulator on real databases, with no CAD host and with a
// recording fake host: what is recorded, the approval of erased graphics, the
// copy step's blocks, its refusal and its progress.

#include "managers_test_support.h"

#include "CadEntityInterface.h"
#include "ObjectListHolder.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_KernelState.h"
#include "ow_ObjectManipulator.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace managerstest;

namespace {

// The host as a log of the calls it receives.
class CommandHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    void undoCommand() override { calls.push_back("undo"); }
    void progressStart(const zel_UcString&, int low, int high) override
    {
        calls.push_back("start " + std::to_string(low) + " " + std::to_string(high));
    }
    void progressSet(int position) override { positions.push_back(position); }
    void progressEnd() override { calls.push_back("end"); }
    std::vector<std::string> calls;
    std::vector<int> positions;
};

class CommandEntities : public CadEntityInterface {
public:
    int getScaleFactors(const zel_UcString&, double&, double&, double&) override { return 0; }
    int getRotation(const zel_UcString&, zel_Angle&) override { return 0; }
    int getInsertionPoint(const zel_UcString&, zel_Point&) override { return 0; }
    int getAssignAreas(const zel_UcString&, vc_Collection<zel_PolyLine>&, vc_Collection<zel_XAssignArea>&) override
    {
        return 0;
    }
    int finishUpdate() override
    {
        ++finished;
        return 1;
    }
    int finished = 0;
};

// An error manager whose approval and copy choice are scripted.
class DrawingHooks : public zel_ErrorManager {
public:
    DrawingHooks() { ow_GlobalContext::instance().setErrorManager(this); }
    ~DrawingHooks() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    bool approveDeletion(vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>*) override
    {
        ++approvals;
        approved.clear();
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            approved.push_back(objects.at(i));
        return approve;
    }
    bool chooseCopyObjects(vc_Collection<zel_PropertyObject>& owners, vc_Collection<zel_PropertyObject>& objectsToCopy,
                           vc_String& chosenOptions, bool, vc_SSPCollection<zel_PersistentObject>&) override
    {
        ++choices;
        chosenOptions = options.c_str();
        offered = owners.count();
        for (zel_PropertyObject* object : choose)
            objectsToCopy.append(object);
        return copy;
    }
    void showMessage(const wchar_t* text) override { messages.push_back(text ? text : L""); }
    bool approve = true;
    bool copy = true;
    int approvals = 0;
    int choices = 0;
    std::uint32_t offered = 0;
    std::vector<zel_PropertyObject*> approved;
    std::vector<zel_PropertyObject*> choose;
    std::wstring options;  // the copy options the user chose
    std::vector<std::wstring> messages;
};

class ManipulatorTest : public ManagersDbTest {
public:
    void SetUp() override
    {
        ManagersDbTest::SetUp();
        db = getDatabaseMgr()->getDatabase();
        db->setDefaultDatabase(vc_String(L"plant.prj"));
        m_dom->set_default_db("plant.prj");
        pump = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-PUMP"), 2);
        first = graphicOf(pump);
        second = graphicOf(pump);
        valve = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-VALV"), 2);
        only = graphicOf(valve);
        manipulator.reset();
    }
    void TearDown() override
    {
        ow_UtilityContext::instance().setCadApplication(nullptr);
        ow_UtilityContext::instance().setCadEntityInterface(nullptr);
        ManagersDbTest::TearDown();
    }
    zel_XObjectGraphic* graphicOf(zel_WorldObject* owner)
    {
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
        owner->addObjectGraphic(graphic);
        return graphic;
    }
    zel_XObjectGraphic* copyOf(zel_XObjectGraphic*)
    {
        return new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
    }
    void attachHost()
    {
        ow_UtilityContext::instance().setCadApplication(&host);
        ow_UtilityContext::instance().setCadEntityInterface(&entities);
    }

    ow_Database* db = nullptr;
    ow_ObjectManipulator manipulator;
    CommandHost host;
    CommandEntities entities;
    zel_WorldObject* pump = nullptr;
    zel_WorldObject* valve = nullptr;
    zel_XObjectGraphic* first = nullptr;
    zel_XObjectGraphic* second = nullptr;
    zel_XObjectGraphic* only = nullptr;
};

TEST_F(ManipulatorTest, TheProcessInstanceIsRegistered)
{
    EXPECT_EQ(ow_GlobalContext::instance().objectManipulator(), &ow_ObjectManipulator::instance());
}

TEST_F(ManipulatorTest, NothingRecordedNothingAsked)
{
    DrawingHooks hooks;
    EXPECT_TRUE(manipulator.processEvents(true));
    attachHost();
    EXPECT_TRUE(manipulator.processEvents(true));
    EXPECT_EQ(hooks.approvals, 0);
    EXPECT_EQ(hooks.choices, 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(entities.finished, 1);
}

TEST_F(ManipulatorTest, RecordingFollowsTheEnabledSwitchAndKeepsNoDuplicates)
{
    manipulator.setEnabled(false);
    EXPECT_FALSE(manipulator.objectErased(first));
    EXPECT_FALSE(manipulator.requestErasedCheck());
    EXPECT_FALSE(manipulator.isErasedCheckPending());
    EXPECT_EQ(manipulator.erasedObjects().count(), 0u);
    manipulator.setEnabled(true);
    EXPECT_TRUE(manipulator.requestErasedCheck());
    EXPECT_TRUE(manipulator.objectErased(first));
    EXPECT_TRUE(manipulator.objectErased(first));
    EXPECT_EQ(manipulator.erasedObjects().count(), 1u);
    EXPECT_FALSE(manipulator.objectErased(pump));
    EXPECT_FALSE(manipulator.addCopyPair(first, nullptr));
    EXPECT_TRUE(manipulator.graphicChanged(second));
    EXPECT_TRUE(manipulator.graphicChanged(second));
    EXPECT_EQ(manipulator.touchedGraphics().count(), 1u);
    EXPECT_TRUE(manipulator.objectModified(second));
    EXPECT_EQ(manipulator.changedGraphics().count(), 1u);
    EXPECT_GE(ObjectListHolder::objectList().indexOf(pump), 0);
    manipulator.reset();
    EXPECT_EQ(manipulator.erasedObjects().count(), 0u);
    EXPECT_EQ(manipulator.touchedGraphics().count(), 0u);
    EXPECT_EQ(ObjectListHolder::objectList().count(), 0u);
    EXPECT_TRUE(manipulator.isEnabled());
}

TEST_F(ManipulatorTest, ErasingTheLastGraphicOffersThePlantObjectForDeletion)
{
    struct Case {
        const char* what;
        std::vector<zel_XObjectGraphic * ManipulatorTest::*> erased;
        bool ownerOffered;
    };
    const Case cases[] = {
        {"one of two graphics", {&ManipulatorTest::first}, false},
        {"both graphics", {&ManipulatorTest::first, &ManipulatorTest::second}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingHooks hooks;
        manipulator.reset();
        for (auto member : c.erased)
            ASSERT_TRUE(manipulator.objectErased(this->*member));
        EXPECT_TRUE(manipulator.processEvents(true));
        EXPECT_EQ(hooks.approvals, 1);
        const bool offered = std::find(hooks.approved.begin(), hooks.approved.end(), pump) != hooks.approved.end();
        EXPECT_EQ(offered, c.ownerOffered);
        EXPECT_EQ(hooks.approved.size(), c.erased.size() + (c.ownerOffered ? 1 : 0));
    }
}

TEST_F(ManipulatorTest, ARefusedDeletionAsksTheHostToUndo)
{
    // The error manager of this system refuses every deletion.
    zel_ErrorManager refusing;
    ow_GlobalContext::instance().setErrorManager(&refusing);
    ASSERT_TRUE(manipulator.objectErased(only));
    EXPECT_FALSE(manipulator.processEvents(true));
    attachHost();
    ASSERT_TRUE(manipulator.objectErased(only));
    EXPECT_FALSE(manipulator.processEvents(true));
    EXPECT_EQ(host.calls, std::vector<std::string>{"undo"});
    EXPECT_EQ(entities.finished, 0);
    ow_GlobalContext::instance().setErrorManager(nullptr);
}

TEST(ManipulatorBlocks, ABlockEndsWhereTheFirstSourceComesAgain)
{
    int a = 0, b = 0, c = 0;
    auto* A = reinterpret_cast<zel_PersistentObject*>(&a);
    auto* B = reinterpret_cast<zel_PersistentObject*>(&b);
    auto* C = reinterpret_cast<zel_PersistentObject*>(&c);
    struct Case {
        std::vector<zel_PersistentObject*> sources;
        int length;
    };
    const Case cases[] = {
        {{A, B, A, B, A, B}, 2},
        {{A, B, C}, 3},
        {{A, B, C, B, C}, 5},
        {{A}, 1},
    };
    for (const Case& t : cases) {
        vc_Collection<zel_PersistentObject> sources;
        for (zel_PersistentObject* source : t.sources)
            sources.append(source);
        EXPECT_EQ(ow_ObjectManipulator::blockLength(sources), t.length);
    }
}

TEST_F(ManipulatorTest, ARefusedCopyDeletesTheCopiesAndUndoes)
{
    zel_ErrorManager refusing;
    ow_GlobalContext::instance().setErrorManager(&refusing);
    attachHost();
    zel_XObjectGraphic* copy = copyOf(first);
    ASSERT_TRUE(manipulator.addCopyPair(first, copy));
    EXPECT_FALSE(manipulator.processEvents(true));
    EXPECT_EQ(manipulator.copies().count(), 0u);
    EXPECT_EQ(manipulator.sources().count(), 1u);
    EXPECT_FALSE(db->isValidObject(copy, false));
    EXPECT_EQ(host.calls, std::vector<std::string>{"undo"});
    ow_GlobalContext::instance().setErrorManager(nullptr);
}

TEST_F(ManipulatorTest, ChosenPlantObjectsAreCopiedOncePerBlock)
{
    DrawingHooks hooks;
    // The host copied the two graphics of the pump twice: two blocks of two pairs.
    for (int block = 0; block < 2; ++block) {
        ASSERT_TRUE(manipulator.addCopyPair(first, copyOf(first)));
        ASSERT_TRUE(manipulator.addCopyPair(second, copyOf(second)));
    }
    hooks.choose = {pump, first};  // a source among the chosen is not copied
    const std::size_t before = PClassObject<zel_WorldObject>::Pointer()->select("plant.prj", 1, PPredicate()).size();
    attachHost();
    ASSERT_TRUE(manipulator.processEvents(true));
    EXPECT_EQ(hooks.choices, 1);
    EXPECT_EQ(hooks.offered, 1u);  // the pump, once
    EXPECT_EQ(PClassObject<zel_WorldObject>::Pointer()->select("plant.prj", 1, PPredicate()).size(), before + 2);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"start 0 100", "end"}));
    ASSERT_FALSE(host.positions.empty());
    EXPECT_EQ(host.positions.back(), 100);
    EXPECT_TRUE(std::is_sorted(host.positions.begin(), host.positions.end()));
    EXPECT_EQ(entities.finished, 1);

    // Without a host the copy runs the same way.
    ow_UtilityContext::instance().setCadApplication(nullptr);
    manipulator.reset();
    ASSERT_TRUE(manipulator.addCopyPair(first, copyOf(first)));
    EXPECT_TRUE(manipulator.processEvents(false));
}

// Copied text and layout graphics, and property texts, never offer their
// plant object to the copy hook; the other graphics offer theirs once.
TEST_F(ManipulatorTest, OnlyRealGraphicsOfferTheirPlantObjectsForCopying)
{
    DrawingHooks hooks;
    struct Case {
        const char* what;
        int reality;
        std::uint32_t offered;  // the pump, and the valve unless its graphic is text or layout
    };
    const Case cases[] = {
        {"text", zel_GraphicKey::Text, 1}, {"layout", zel_GraphicKey::Layout, 1}, {"2D", zel_GraphicKey::Real2D, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_GraphicKey key;
        key.setReality(c.reality);
        const vc_Collection<zel_TokenString> none;
        auto* entry = new (PClassObject<ow_GraphicEntry>::Pointer())
            ow_GraphicEntry(key, zel_UcString(L"valve.dwg"), zel_String("ZEL-VALV"), 0, zel_UcString(L""), 1.0, 1.0,
                            1.0, none, zel_String(""));
        only->setGraphicEntry(entry);
        ASSERT_EQ(only->reality(), c.reality);
        manipulator.reset();
        hooks.offered = 0;
        ASSERT_TRUE(manipulator.addCopyPair(first, copyOf(first)));
        ASSERT_TRUE(manipulator.addCopyPair(only, copyOf(only)));
        EXPECT_TRUE(manipulator.processEvents(false));
        EXPECT_EQ(hooks.offered, c.offered);
    }
}

TEST_F(ManipulatorTest, TheChosenCopyOptionsActOnTheCopiesAndLeaveRevisionObjectsOut)
{
    DrawingHooks hooks;
    ASSERT_TRUE(manipulator.addCopyPair(first, copyOf(first)));
    pump->setPropertyText(vc_String(L"REVISION"), vc_String(L"B"), false);
    auto* revision = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("VCS-OREV"), 2);
    hooks.choose = {pump, revision};
    hooks.options = L"resetObjectRevision";
    auto storedObjects = [] {
        std::vector<zel_WorldObject*> found;
        PLinkVstr links = PClassObject<zel_WorldObject>::Pointer()->select("plant.prj", 1, PPredicate());
        for (std::size_t i = 0; i < links.size(); ++i)
            found.push_back(Link<zel_WorldObject>(links[i]).get());
        return found;
    };
    const std::vector<zel_WorldObject*> before = storedObjects();

    ASSERT_TRUE(manipulator.processEvents(true));
    std::vector<zel_WorldObject*> made;
    for (zel_WorldObject* object : storedObjects())
        if (std::find(before.begin(), before.end(), object) == before.end())
            made.push_back(object);
    ASSERT_EQ(made.size(), 1u) << "the revision object is not copied";
    EXPECT_EQ(std::string(made[0]->type().asChar()), "ZEL-PUMP");
    EXPECT_TRUE(made[0]->getPropertyValue(L"REVISION").isEmpty());
    EXPECT_EQ(pump->getPropertyValue(L"REVISION"), vc_String(L"B"));
}

TEST_F(ManipulatorTest, DeletingASourceDropsAllItsPairs)
{
    DrawingHooks hooks;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(manipulator.addCopyPair(first, copyOf(first)));
    ASSERT_TRUE(manipulator.addCopyPair(second, copyOf(second)));
    EXPECT_TRUE(manipulator.objectDeleted(first));
    EXPECT_EQ(manipulator.sources().count(), 1u);
    EXPECT_EQ(manipulator.copies().count(), 1u);
    EXPECT_EQ(hooks.messages.size(), 3u);
    EXPECT_EQ(manipulator.erasedObjects().count(), 1u);
}

TEST_F(ManipulatorTest, MadeByPartsStayBehindWhenTheChosenOptionsSaySo)
{
    auto* motor = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-MOTR"), 2);
    ASSERT_EQ(pump->addSubObject(motor, ow_LinkKind::COMPOSITE), 1);
    motor->setPropertyText(vc_String(L"MADE_BY"), vc_String(L"motor works"), false);
    struct Case {
        const wchar_t* options;
        std::size_t copies;  // the pump, and its motor unless it stays behind
    };
    const Case cases[] = {
        {L"", 2},
        {L"skipMadeByObjs", 1},
        {L"resetVisibility;skipMadeByObjs", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vc_String(c.options).asChar()));
        DrawingHooks hooks;
        hooks.choose = {pump};
        hooks.options = c.options;
        manipulator.reset();
        ASSERT_TRUE(manipulator.addCopyPair(first, copyOf(first)));
        const std::size_t before =
            PClassObject<zel_WorldObject>::Pointer()->select("plant.prj", 1, PPredicate()).size();
        ASSERT_TRUE(manipulator.processEvents(true));
        EXPECT_EQ(PClassObject<zel_WorldObject>::Pointer()->select("plant.prj", 1, PPredicate()).size(),
                  before + c.copies);
        EXPECT_EQ(ow_KernelState::instance().skipMadeByMode(), 0) << "the mode is put back";
    }
}

}  // namespace
