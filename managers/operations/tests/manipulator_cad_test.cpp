// The object manipulator's CAD-side steps on real databases, with the
// recording host and without any host: the marker rules of erasing and
// deleting, new handles of entities, the scan for entities gone from the
// drawing, the copy in reset-creator mode, and the redrawing at the end of
// the processing.

#include "managers_test_support.h"

#include "FakeCadHost.h"
#include "ObjectListHolder.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DeletedSet.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_KernelState.h"
#include "ow_ObjectManipulator.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectDeleter.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XAssignArea.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"
#include "zel_XPropertyText.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace managerstest;

namespace {

// Approves every deletion and copies nothing more than the host's entities.
class ApprovingHooks : public zel_ErrorManager {
public:
    ApprovingHooks() { ow_GlobalContext::instance().setErrorManager(this); }
    ~ApprovingHooks() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    bool approveDeletion(vc_Collection<zel_PropertyObject>&, vc_Collection<zel_PropertyObject>*) override
    {
        ++approvals;
        return true;
    }
    bool chooseCopyObjects(vc_Collection<zel_PropertyObject>&, vc_Collection<zel_PropertyObject>&, vc_String&, bool,
                           vc_SSPCollection<zel_PersistentObject>&) override
    {
        ++choices;
        return true;
    }
    void showMessage(const wchar_t*) override {}
    int approvals = 0;
    int choices = 0;
};

class ManipulatorCadTest : public ManagersDbTest {
public:
    void SetUp() override
    {
        ManagersDbTest::SetUp();
        db = getDatabaseMgr()->getDatabase();
        db->setDefaultDatabase(vc_String(L"plant.prj"));
        m_dom->set_default_db("plant.prj");
        drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        pump = plant("ZEL-PUMP");
        valve = plant("ZEL-VALV");
        manipulator.reset();
    }
    void TearDown() override
    {
        host.detach();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ManagersDbTest::TearDown();
    }
    static zel_WorldObject* plant(const char* type)
    {
        return new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
    }
    // A graphic of the owner in the drawing, with an entity of the host when drawn.
    zel_XObjectGraphic* graphicOf(zel_WorldObject* owner, bool drawn = true)
    {
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
        owner->addObjectGraphic(graphic);
        drawing->addXCadObject(graphic);
        if (drawn)
            graphic->appendHandle(zel_UcString(cadtest::entityAt(host, 0, 0, 0).c_str()));
        return graphic;
    }
    static std::string handleOf(zel_XCadObject* object)
    {
        zel_UcString handle;
        return cadtest::narrow(object->getHandle(handle));
    }
    // Not deleted: neither gone nor put into a delete pool.
    bool valid(zel_PersistentObject* object) { return db->isValidObject(object, true); }
    bool hostWasTold(const std::string& line) const
    {
        const auto& calls = host.calls();
        return std::find(calls.begin(), calls.end(), line) != calls.end();
    }
    std::size_t plantObjectCount()
    {
        return PClassObject<zel_WorldObject>::Pointer()->select("plant.prj", 1, PPredicate()).size();
    }

    ow_Database* db = nullptr;
    ow_ObjectManipulator manipulator;
    cadtest::FakeCadHost host;
    zel_CadDrawing* drawing = nullptr;
    zel_WorldObject* pump = nullptr;
    zel_WorldObject* valve = nullptr;
};

TEST_F(ManipulatorCadTest, MarkersInsideTheirGraphicAreNeitherRecordedNorDeleted)
{
    struct Case {
        const char* what;
        bool subGraphic;
        bool recordedAsErased;
        bool survivesDeletion;
    };
    const Case cases[] = {
        {"a marker inside its graphic's entity", true, false, true},
        {"a marker of its own", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manipulator.reset();
        auto* marker = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker();
        marker->setSubGraphic(c.subGraphic);
        EXPECT_TRUE(manipulator.objectErased(marker));
        EXPECT_EQ(manipulator.erasedObjects().indexOf(marker) >= 0, c.recordedAsErased);
        EXPECT_TRUE(manipulator.objectDeleted(marker));
        EXPECT_EQ(valid(marker), c.survivesDeletion);
    }
}

TEST_F(ManipulatorCadTest, AnEntityWithANewHandle)
{
    // Without a host the stored handles still follow the entity.
    zel_XObjectGraphic* graphic = graphicOf(pump);
    const std::string old = handleOf(graphic);
    EXPECT_TRUE(manipulator.entityReplaced(graphic, zel_UcString("N1"), false));
    EXPECT_EQ(handleOf(graphic), "N1");
    EXPECT_EQ(manipulator.handledGraphics().count(), 1u);
    EXPECT_GE(manipulator.changedGraphics().indexOf(graphic), 0);

    // With the host: told once per graphic, with the old handle.
    host.attach();
    zel_XObjectGraphic* other = graphicOf(valve);
    const std::string before = handleOf(other);
    host.clearCalls();
    EXPECT_TRUE(manipulator.entityReplaced(other, zel_UcString("N2"), false));
    EXPECT_TRUE(manipulator.entityReplaced(other, zel_UcString("N3"), false));
    EXPECT_EQ(handleOf(other), "N3");
    EXPECT_EQ(std::count(host.calls().begin(), host.calls().end(), "graphicChanged " + before), 1);

    EXPECT_FALSE(manipulator.entityReplaced(nullptr, zel_UcString("N4"), false));
}

TEST_F(ManipulatorCadTest, EntitiesGoneFromTheDrawingTakeTheirObjectsAlong)
{
    struct Case {
        const char* what;
        bool withHost;
        bool checkRequested;
        bool firstGraphicGone;  // one of the pump's two graphics
        bool pumpGone;          // the pump's last graphic
        bool valveGone;         // the valve's only graphic
    };
    const Case cases[] = {
        {"no host: nothing can be compared", false, true, false, false, false},
        {"no check requested", true, false, false, false, false},
        {"the check", true, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApprovingHooks hooks;
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
        zel_WorldObject* owner = plant("ZEL-PUMP");
        zel_WorldObject* single = plant("ZEL-VALV");
        zel_XObjectGraphic* first = graphicOf(owner);
        zel_XObjectGraphic* second = graphicOf(owner);
        zel_XObjectGraphic* only = graphicOf(single);
        // The user erased the entities of the pump's first graphic and of the valve's graphic.
        host.eraseEntity(zel_UcString(handleOf(first).c_str()));
        host.eraseEntity(zel_UcString(handleOf(only).c_str()));
        if (c.withHost)
            host.attach();
        manipulator.reset();
        if (c.checkRequested) {
            ASSERT_TRUE(manipulator.requestErasedCheck());
        }
        EXPECT_TRUE(manipulator.processEvents(true));
        EXPECT_EQ(!valid(first), c.firstGraphicGone);
        EXPECT_TRUE(valid(second));
        EXPECT_EQ(!valid(owner), c.pumpGone);
        EXPECT_EQ(!valid(single), c.valveGone);
        EXPECT_FALSE(manipulator.isErasedCheckPending() && c.withHost);
        host.detach();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    }
}

TEST_F(ManipulatorCadTest, ResetCreatorCopiesStayWithTheirPlantObject)
{
    // The hooks would be asked in the normal mode; here they are not.
    ApprovingHooks hooks;
    zel_XObjectGraphic* graphic = graphicOf(pump);
    const std::size_t before = plantObjectCount();
    ow_UtilityContext& utility = ow_UtilityContext::instance();
    const int32_t entityCopy = utility.copyEntitiesWithObjects();

    for (bool withHost : {false, true}) {
        SCOPED_TRACE(withHost ? "with host" : "without host");
        // The host's copy of the entity, made while no drawing was current.
        auto* copy = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
        if (withHost)
            host.attach();
        manipulator.reset();
        manipulator.setCopyModes(true, false);
        ASSERT_TRUE(manipulator.addCopyPair(graphic, copy));
        EXPECT_TRUE(manipulator.processEvents(true));
        EXPECT_EQ(hooks.choices, 0);
        EXPECT_EQ(plantObjectCount(), before) << "no plant object is copied";
        EXPECT_TRUE(valid(pump));
        vc_Collection<zel_XCadObject> inDrawing;
        drawing->getXCadObjects(inDrawing);
        EXPECT_GE(inDrawing.indexOf(copy), 0) << "the copy joins the current drawing";
        EXPECT_EQ(utility.copyEntitiesWithObjects(), entityCopy) << "the entity-copy switch is put back";
        EXPECT_EQ(ow_KernelState::instance().skipMadeByMode(), 0);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        host.detach();
    }
    manipulator.setCopyModes(false, false);
}

// In reset-creator mode the host copied the texts it meant to: a copied
// graphic whose text the host left out gets no text copy of its own; in the
// normal mode it does, and the text-copy switch is on after either.
TEST_F(ManipulatorCadTest, OnlyTheNormalCopyCopiesTheTextsTheHostLeftOut)
{
    ApprovingHooks hooks;
    ow_UtilityContext& utility = ow_UtilityContext::instance();
    zel_XObjectGraphic* pumpGraphic = graphicOf(pump);
    zel_XObjectGraphic* valveGraphic = graphicOf(valve);
    new (PClassObject<zel_XPropertyText>::Pointer()) zel_XPropertyText(valveGraphic, zel_String("TAG"));
    const auto texts = [] {
        return PClassObject<zel_XPropertyText>::Pointer()->select("plant.prj", 1, PPredicate()).size();
    };
    struct Case {
        bool resetCreator;
        std::size_t newTexts;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.resetCreator ? "reset creator" : "normal");
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
        const std::size_t before = texts();
        manipulator.reset();
        manipulator.setCopyModes(c.resetCreator, false);
        auto* pumpCopy = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
        auto* valveCopy = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
        ASSERT_TRUE(manipulator.addCopyPair(pumpGraphic, pumpCopy));
        ASSERT_TRUE(manipulator.addCopyPair(valveGraphic, valveCopy));
        EXPECT_TRUE(manipulator.processEvents(true));
        vc_Collection<zel_XCadObject> copied;
        valveCopy->getPropertyTexts(copied);
        EXPECT_EQ(copied.count(), c.newTexts);
        EXPECT_EQ(texts(), before + c.newTexts);
        EXPECT_EQ(utility.isSubObjectCopyEnabled(), 1);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    }
    manipulator.setCopyModes(false, false);
}

TEST_F(ManipulatorCadTest, TheProcessingRedrawsCopiesAndChangedGraphicsThenFinishes)
{
    ApprovingHooks hooks;
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    zel_XObjectGraphic* changed = graphicOf(valve);
    zel_XObjectGraphic* source = graphicOf(pump);
    auto* copy = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
    copy->appendHandle(zel_UcString(cadtest::entityAt(host, 5, 0, 0).c_str()));

    // Without a host: the same steps on the stored data, nothing drawn.
    ASSERT_TRUE(manipulator.addCopyPair(source, copy));
    ASSERT_TRUE(manipulator.objectModified(changed));
    EXPECT_TRUE(manipulator.processEvents(true));
    EXPECT_TRUE(host.calls().empty());

    host.attach();
    manipulator.reset();
    ASSERT_TRUE(manipulator.addCopyPair(source, copy));
    ASSERT_TRUE(manipulator.objectModified(changed));
    host.clearCalls();
    EXPECT_TRUE(manipulator.processEvents(true));
    EXPECT_EQ(hooks.choices, 2);
    EXPECT_TRUE(hostWasTold("refreshEntity " + handleOf(copy)));
    EXPECT_TRUE(hostWasTold("refreshEntity " + handleOf(changed)));
    ASSERT_FALSE(host.calls().empty());
    EXPECT_EQ(host.calls().back(), "finishUpdate");
    EXPECT_EQ(ObjectListHolder::objectList().count(), 0u);
}

// A text the user edited in the drawing: with the host the edit reaches the shown property; the text is listed
// once however often it is reported. Without a host nothing is read and the property stays.
TEST_F(ManipulatorCadTest, AnEditedTextReachesItsPropertyAndIsListedOnce)
{
    pump->setPropertyText(vc_String("TAG"), vc_String("P-101"), false);
    for (bool withHost : {false, true}) {
        SCOPED_TRACE(withHost ? "with host" : "without host");
        manipulator.reset();
        auto* text =
            new (PClassObject<zel_XPropertyText>::Pointer()) zel_XPropertyText(graphicOf(pump), zel_String("TAG"));
        const std::string entity = cadtest::textEntityAt(host, 0, 0, 0, "P-202");  // as the user typed it
        text->getHandles().assign(entity.c_str());
        if (withHost)
            host.attach();
        host.clearCalls();
        EXPECT_TRUE(manipulator.objectModified(text));
        EXPECT_TRUE(manipulator.objectModified(text));
        EXPECT_EQ(manipulator.propertyTexts().count(), 1u);
        EXPECT_EQ(std::wstring(pump->getPropertyValue(L"TAG").asWChar()), withHost ? L"P-202" : L"P-101");
        const bool read = std::any_of(host.calls().begin(), host.calls().end(),
                                      [](const std::string& call) { return call.rfind("readText", 0) == 0; });
        EXPECT_EQ(read, withHost);
        host.detach();
        pump->setPropertyText(vc_String("TAG"), vc_String("P-101"), false);
    }
}

// The entity the host copied for a text still shows what the source showed when it was copied; the processing
// writes the copy's own text into it (only with a host).
TEST_F(ManipulatorCadTest, CopiedTextsWriteTheirTextIntoTheirEntities)
{
    ApprovingHooks hooks;
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    pump->setPropertyText(vc_String("TAG"), vc_String("P-101"), false);
    zel_XObjectGraphic* source = graphicOf(pump);
    auto* sourceText = new (PClassObject<zel_XPropertyText>::Pointer()) zel_XPropertyText(source, zel_String("TAG"));
    for (bool withHost : {false, true}) {
        SCOPED_TRACE(withHost ? "with host" : "without host");
        manipulator.reset();
        auto* copy = new (PClassObject<zel_XPropertyText>::Pointer()) zel_XPropertyText(source, zel_String("TAG"));
        const std::string entity = cadtest::textEntityAt(host, 5, 0, 0, "stale");
        copy->getHandles().assign(entity.c_str());
        if (withHost)
            host.attach();
        host.clearCalls();
        ASSERT_TRUE(manipulator.addCopyPair(sourceText, copy));
        EXPECT_TRUE(manipulator.processEvents(true));
        EXPECT_EQ(cadtest::shownText(host, entity), withHost ? "P-101" : "stale");
        EXPECT_EQ(hostWasTold("writeText " + entity + " \"P-101\""), withHost);
        host.detach();
    }
}

TEST_F(ManipulatorCadTest, TouchedConnectionsAreUpdatedOnlyInADrawingWithAHost)
{
    zel_XObjectGraphic* graphic = graphicOf(pump);
    ow_UtilityContext& utility = ow_UtilityContext::instance();
    const int32_t mode = utility.operationMode();
    struct Case {
        const char* what;
        bool withHost;
        bool withDrawing;
        int32_t mode;
        bool updated;
    };
    const Case cases[] = {
        {"no host", false, true, 1, false},
        {"no drawing", true, false, 1, false},
        {"while deletions are approved", true, true, 2, false},
        {"while gone entities are deleted", true, true, 0, false},
        {"a drawing with a host", true, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manipulator.reset();
        ASSERT_TRUE(manipulator.graphicChanged(graphic));
        if (c.withHost)
            host.attach();
        ow_GlobalContext::instance().setCurrentDrawing(c.withDrawing ? drawing : nullptr);
        utility.setOperationMode(c.mode);
        manipulator.updateTouchedConnections();
        EXPECT_EQ(manipulator.touchedGraphics().count() == 0, c.updated);
        utility.setOperationMode(mode);
        host.detach();
    }
}

TEST_F(ManipulatorCadTest, ACopyOfEntitiesNeedsAValidSource)
{
    zel_XObjectGraphic* graphic = graphicOf(pump);
    vc_Collection<zel_UcString> oldHandles;
    vc_Collection<zel_UcString> newHandles;
    EXPECT_EQ(manipulator.objectCopied(nullptr, oldHandles, newHandles, true), nullptr);
    manipulator.setEnabled(false);
    EXPECT_EQ(manipulator.objectCopied(graphic, oldHandles, newHandles, true), nullptr);
    manipulator.setEnabled(true);
    // A graphic makes no copy for the host's entities by itself: nothing is recorded.
    EXPECT_EQ(manipulator.objectCopied(graphic, oldHandles, newHandles, true), nullptr);
    EXPECT_EQ(manipulator.sources().count(), 0u);
}

TEST_F(ManipulatorCadTest, TheOwnersOfADrawingsGraphicsAndAreas)
{
    vc_Collection<zel_ObjectWithGraphic> owners;
    owners.append(pump);
    manipulator.collectDrawingPlantObjects(owners);
    EXPECT_EQ(owners.count(), 0u) << "no current drawing: an empty list";

    graphicOf(pump, false);
    graphicOf(pump, false);
    graphicOf(valve, false);
    zel_WorldObject* room = plant("ZEL-AREA");
    auto* area = new (PClassObject<zel_XAssignArea>::Pointer()) zel_XAssignArea();
    room->addObjectGraphic(area);
    drawing->addXCadObject(area);
    ow_GlobalContext::instance().setCurrentDrawing(drawing);

    manipulator.collectDrawingPlantObjects(owners);
    ASSERT_EQ(owners.count(), 2u) << "each plant object once, the area's owner not";
    EXPECT_GE(owners.indexOf(pump), 0);
    EXPECT_GE(owners.indexOf(valve), 0);
    manipulator.collectDrawingAreaOwners(owners);
    ASSERT_EQ(owners.count(), 1u);
    EXPECT_EQ(owners.at(0), room);
}

TEST_F(ManipulatorCadTest, AGraphicDeletedMeanwhileComesBackAtTheNextProcessing)
{
    ApprovingHooks hooks;
    const vc_String project = db->projectDbName();
    db->setProjectDbName(vc_String(L"plant.prj"));
    for (bool kind : {false, true}) {
        SCOPED_TRACE(kind ? "kind 1" : "kind 0");
        zel_WorldObject* owner = plant("ZEL-PUMP");
        zel_XObjectGraphic* graphic = graphicOf(owner);
        zel_ObjectDeleter deleter;
        ASSERT_EQ(deleter.deleteObject(graphic, 0, false, kind, false), 1);
        ASSERT_FALSE(valid(graphic)) << "in a delete pool";
        manipulator.reset();
        EXPECT_TRUE(manipulator.entityReplaced(graphic, zel_UcString("N9"), kind));
        EXPECT_EQ(manipulator.restoreList(kind).count(), 1u);
        EXPECT_EQ(manipulator.restoreList(!kind).count(), 0u);
        EXPECT_TRUE(manipulator.processEvents(true));
        EXPECT_TRUE(valid(graphic)) << "taken back out of the waste basket";
        EXPECT_EQ(graphic->graphicObject(), owner);
        EXPECT_EQ(manipulator.restoreList(kind).count(), 0u);
    }
    db->setProjectDbName(project);
}

struct ReplacedEntryFields : ow_GraphicEntry {
    using ow_GraphicEntry::pGraphicType;
};

struct ReplacedGraphicFields : zel_XObjectGraphic {
    using zel_XObjectGraphic::pConnectionMarker;
};

TEST_F(ManipulatorCadTest, TheMarkersOfAReplacedEntityGoUnlessTheGraphicIsParametric)
{
    struct Case {
        const char* what;
        int graphicType;
        bool markerKept;
        const char* told;  // the host's line, after the old handle for a plain graphic
    };
    const Case cases[] = {
        {"a plain graphic", 0, false, "graphicChanged "},
        {"a parametric 3D graphic", 20, true, "graphicChanged3d"},
    };
    host.attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* entry = new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry();
        entry->*(&ReplacedEntryFields::pGraphicType) = c.graphicType;
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic(entry);
        zel_WorldObject* owner = plant("ZEL-PUMP");
        owner->addObjectGraphic(graphic);
        graphic->appendHandle(zel_UcString(cadtest::entityAt(host, 0, 0, 0).c_str()));
        auto* marker = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker();
        (graphic->*(&ReplacedGraphicFields::pConnectionMarker)).add(marker);
        const std::string old = handleOf(graphic);
        manipulator.reset();
        host.clearCalls();
        EXPECT_TRUE(manipulator.entityReplaced(graphic, zel_UcString("R1"), false));
        EXPECT_EQ(valid(marker), c.markerKept);
        const std::string told = c.graphicType == 0 ? std::string(c.told) + old : c.told;
        EXPECT_TRUE(hostWasTold(told)) << host.transcript();
    }
}

TEST_F(ManipulatorCadTest, GraphicsConnectedToOneDeletedByTheObjectOperationsAreLeftToTheManipulator)
{
    struct Case {
        const char* what;
        bool inThePool;  // the delete-pool step, else the destructor
        int mode;
        bool registered;  // the manipulator is the global one
        bool partnerRecorded;
    };
    const Case cases[] = {
        {"pool, mode 2", true, 2, true, true},
        {"destructor, mode 2", false, 2, true, true},
        {"pool, mode 2, no global manipulator", true, 2, false, false},
        {"destructor, mode 2, no global manipulator", false, 2, false, false},
        {"pool, mode 1: updated at once instead", true, 1, true, false},
        {"destructor, mode 1", false, 1, true, false},
        {"pool, mode 0", true, 0, true, false},
    };
    ow_GlobalContext& global = ow_GlobalContext::instance();
    ow_UtilityContext& utility = ow_UtilityContext::instance();
    ow_ObjectManipulator* previous = global.objectManipulator();
    const int32_t mode = utility.operationMode();
    host.attach();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manipulator.reset();
        global.setObjectManipulator(c.registered ? &manipulator : nullptr);
        zel_XObjectGraphic* deleted = graphicOf(plant("ZEL-PUMP"));
        zel_XObjectGraphic* partner = graphicOf(plant("ZEL-VALV"));
        auto* out = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker();
        auto* in = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker();
        deleted->addConnectionMarker(out, zel_String("OUT"));
        partner->addConnectionMarker(in, zel_String("IN"));
        out->addSubObject(in, 0x20);
        in->addSubObject(out, 0x20);
        utility.setOperationMode(c.mode);
        if (c.inThePool) {
            vc_Collection<zel_PersistentObject> work;
            work.append(deleted);
            vc_Collection<vc_LinkAction> actions;
            ow_model::DeletedSetIndex index(work);
            deleted->collectGraphics(work, actions);
            actions.clearAndDestroy();
        } else {
            delete deleted;
        }
        utility.setOperationMode(mode);
        EXPECT_EQ(manipulator.touchedGraphics().indexOf(partner) >= 0, c.partnerRecorded);
        EXPECT_EQ(manipulator.touchedGraphics().count(), c.partnerRecorded ? 1u : 0u);
    }
    global.setObjectManipulator(previous);

    // A partner whose entity the user erased is not recorded.
    manipulator.reset();
    zel_XObjectGraphic* partner = graphicOf(valve);
    host.eraseEntity(zel_UcString(handleOf(partner).c_str()));
    EXPECT_FALSE(manipulator.addGraphicToUpdate(partner));
    EXPECT_EQ(manipulator.touchedGraphics().count(), 0u);
    EXPECT_FALSE(manipulator.addGraphicToUpdate(nullptr));
}

}  // namespace
