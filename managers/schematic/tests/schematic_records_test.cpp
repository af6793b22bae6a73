// The records the schematic drawings keep beside the object model, on stored
// objects: the area manager's run data and its two entry points, the
// cross-reference marker list with its update-manager registration, the
// search of the object manager's default objects by use count, and the
// object an action record remembers.

#include "db_test_support.h"
#include "schema_fixture.h"

#include "PClass.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_UtilityContext.h"
#include "owu_AreaManager.h"
#include "vc_Action.h"
#include "vc_String.h"
#include "vskr_XRefMarkerList.h"
#include "zel_CadDrawing.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Point.h"
#include "zel_String.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"
#include "zel_XAssignArea.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

#include "vc_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using schematest::newPersistent;

const auto kOptions = SCHEMA_MEMBER(zel_PropertyObject, pOptions);
const auto kDrawingObjects = SCHEMA_MEMBER(zel_CadDrawing, pXCadObjects);

// The CAD host's application: the system has none of its own.
struct Host : zel_XCadEvent {
    double mapLength(double length) override { return length; }
};

class SchematicRecordsTest : public dbtest::SessionTest {
protected:
    void TearDown() override
    {
        ow_UtilityContext::instance().setCadApplication(nullptr);
        zel_UpdateManager::instance()->flush(false);
        SessionTest::TearDown();
    }

    void attachHost() { ow_UtilityContext::instance().setCadApplication(&m_host); }
    // Moved into a delete pool: no longer a usable object for the database object.
    static void discard(zel_PropertyObject* object) { object->*kOptions |= 0x10000; }
    static zel_CadDrawing* drawingWithArea()
    {
        auto* drawing = newPersistent<zel_CadDrawing>();
        (drawing->*kDrawingObjects).add(newPersistent<zel_XAssignArea>());
        return drawing;
    }
    static zel_WorldObject* world(const char* type)
    {
        return new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
    }

    Host m_host;
};

// --- the area manager ------------------------------------------------------------------------------------

TEST_F(SchematicRecordsTest, ANewAreaManagerHoldsNothing)
{
    vc_test::HeapWatch watch;
    {
        owu_AreaManager manager;
        EXPECT_EQ(watch.requests(), 1u);  // the point list's slots, nothing else
        EXPECT_EQ(watch.lastBytes(), 256 * sizeof(void*));
        EXPECT_EQ(manager.count(), 0u);
        EXPECT_EQ(manager.pointOwners().count(), 0);
        EXPECT_EQ(manager.areas(), nullptr);
        EXPECT_EQ(manager.areaCount(), 0);
        EXPECT_EQ(manager.recordCount(), 0);
        EXPECT_EQ(manager.recordCapacity(), 0);
        EXPECT_EQ(manager.recordStep(), 256);
        EXPECT_EQ(manager.state(), 0);
        EXPECT_EQ(manager.record(0), nullptr);
    }
    EXPECT_EQ(watch.requests(), 1u);

    owu_AreaManager* shared = ow_UtilityContext::instance().assignAreaService();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, ow_UtilityContext::instance().assignAreaService());
}

TEST_F(SchematicRecordsTest, RecordsGrowByTheirStepAndKeepAtMostAThousandCandidates)
{
    owu_AreaManager manager;
    std::vector<zel_XObjectGraphic> graphics(300);
    for (int i = 0; i < 256; ++i)
        ASSERT_NE(manager.addRecord(&graphics[std::size_t(i)]), nullptr) << i;
    EXPECT_EQ(manager.recordCapacity(), 256);
    owu_AreaManager::GraphicRecord* first = manager.record(0);
    EXPECT_EQ(first->m_graphic, &graphics[0]);
    EXPECT_EQ(first->m_assigned, nullptr);
    EXPECT_EQ(first->m_hits, 0);
    EXPECT_EQ(first->m_candidateCount, 0);

    // The next record needs more room, which the heap refuses: nothing changes.
    {
        vc_test::RefuseHeapRequest refuse;
        EXPECT_EQ(manager.addRecord(&graphics[256]), nullptr);
    }
    EXPECT_EQ(manager.recordCount(), 256);
    EXPECT_EQ(manager.recordCapacity(), 256);
    owu_AreaManager::GraphicRecord* made = manager.addRecord(&graphics[256]);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(manager.recordCapacity(), 512);
    EXPECT_EQ(manager.recordCount(), 257);
    EXPECT_EQ(manager.record(256)->m_graphic, &graphics[256]);
    EXPECT_EQ(manager.record(257), nullptr);
    EXPECT_EQ(manager.record(-1), nullptr);

    vskr_XRefArea area{};
    for (int i = 0; i < owu_AreaManager::kCandidateRoom; ++i)
        ASSERT_TRUE(manager.addCandidate(*made, &area)) << i;
    EXPECT_FALSE(manager.addCandidate(*made, &area));
    EXPECT_EQ(made->m_candidateCount, 1000);
    ASSERT_TRUE(manager.addCandidate(*manager.record(3), &area));

    // A new run: points, owners and records go, with their candidates; the areas stay.
    zel_Point corner(1, 2, 3);
    manager.append(&corner);
    manager.pointOwners().append(3);
    manager.setState(2);
    auto* areas = static_cast<vskr_XRefArea*>(vc_detail::heapAlloc(2 * sizeof(vskr_XRefArea)));
    manager.setAreas(areas, 2);
    manager.startRun();
    EXPECT_EQ(manager.count(), 0u);
    EXPECT_EQ(manager.pointOwners().count(), 0);
    EXPECT_EQ(manager.recordCount(), 0);
    EXPECT_EQ(manager.state(), 0);
    EXPECT_EQ(manager.areas(), areas);
    EXPECT_EQ(manager.areaCount(), 2);
    owu_AreaManager::GraphicRecord* again = manager.addRecord(&graphics[5]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_candidateCount, 0);
    EXPECT_EQ(again->m_candidates, nullptr);
    ASSERT_TRUE(manager.addCandidate(*again, &area));
}  // the sanitizer sees whatever the manager's end leaves behind

TEST_F(SchematicRecordsTest, WithoutHostNothingIsAssigned)
{
    owu_AreaManager manager;
    auto* graphic = newPersistent<zel_XObjectGraphic>();
    manager.addRecord(graphic);
    zel_CadDrawing* drawing = drawingWithArea();
    vc_Collection<zel_PropertyObject> objects;
    objects.append(graphic);
    vc_Collection<zel_PropertyObject> none;

    EXPECT_EQ(manager.assignGraphic(drawing, graphic, 1), 0);
    EXPECT_EQ(manager.assignObjects(drawing, objects, 1), 0);
    EXPECT_EQ(manager.assignObjects(drawing, none, 1), 0);
    vc_Collection<zel_XObjectGraphic> list;
    list.append(graphic);
    EXPECT_EQ(manager.updateAreas(drawing, list, 0), 0);
    EXPECT_EQ(manager.recordCount(), 1);
    EXPECT_EQ(manager.record(0)->m_graphic, graphic);
}

TEST_F(SchematicRecordsTest, EntryPointsWithAHost)
{
    attachHost();
    owu_AreaManager manager;
    zel_CadDrawing* withArea = drawingWithArea();
    zel_CadDrawing* bare = newPersistent<zel_CadDrawing>();
    auto* graphic = newPersistent<zel_XObjectGraphic>();
    auto* gone = newPersistent<zel_XObjectGraphic>();
    discard(gone);
    zel_WorldObject* plain = world("ZEL-PUMP");
    auto list = [](std::initializer_list<zel_PropertyObject*> objects) {
        auto c = std::make_unique<vc_Collection<zel_PropertyObject>>();
        for (zel_PropertyObject* o : objects)
            c->append(o);
        return c;
    };

    struct Case {
        const char* name;
        int result;
        std::function<int()> run;
    };
    const Case cases[] = {
        {"graphic, no drawing", 0, [&] { return manager.assignGraphic(nullptr, graphic, 1); }},
        {"unusable graphic", 0, [&] { return manager.assignGraphic(withArea, gone, 1); }},
        {"graphic, no area anywhere", 1, [&] { return manager.assignGraphic(bare, graphic, 1); }},
        {"graphic in a drawing with an area", 1, [&] { return manager.assignGraphic(withArea, graphic, 1); }},
        {"objects, no drawing", 0, [&] { return manager.assignObjects(nullptr, *list({graphic}), 1); }},
        {"no objects", 1, [&] { return manager.assignObjects(withArea, *list({}), 1); }},
        // No object graphic among them: the assignment gets an empty list.
        {"objects without graphics", 1,
         [&] {
             return manager.assignObjects(withArea, *list({plain, nullptr}), 1);
         }},
        {"objects with a graphic", 1,
         [&] {
             return manager.assignObjects(withArea, *list({plain, graphic}), 1);
         }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.result) << c.name;
}

TEST_F(SchematicRecordsTest, WithKeepZeroTheAssignmentDropsGraphicsItCannotUse)
{
    attachHost();
    owu_AreaManager manager;
    zel_CadDrawing* drawing = drawingWithArea();
    auto* good = newPersistent<zel_XObjectGraphic>();
    auto* gone = newPersistent<zel_XObjectGraphic>();
    discard(gone);
    for (int keep : {1, 0}) {
        vc_Collection<zel_XObjectGraphic> graphics;
        graphics.append(gone);
        graphics.append(good);
        graphics.append(gone);
        manager.updateAreas(drawing, graphics, keep);
        if (keep) {
            EXPECT_EQ(graphics.count(), 3u);
        } else {
            ASSERT_EQ(graphics.count(), 1u);
            EXPECT_EQ(graphics.at(0), good);
        }
    }
}

// --- the cross-reference marker list ----------------------------------------------------------------------

// Whether the update manager holds a registration for the list: a further
// registration of the same context is ignored while one is there.
bool registered(vskr_XRefMarkerList& list)
{
    static int probed = 0;
    probed = 0;
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    updates->addObserver(
        &list,
        [](void*, const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>&,
           const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>&) {
            ++probed;
            return true;
        },
        nullptr, nullptr, nullptr, nullptr);
    newPersistent<zel_ObjectWithGraphic>();  // a created object: a notice for the flush
    updates->flush(false);
    if (probed == 0)
        return true;
    updates->removeObserver(&list);
    return false;
}

TEST_F(SchematicRecordsTest, ANewMarkerListIsEmptyAndNeitherLoadedNorSorted)
{
    vskr_XRefMarkerList list;
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.keys().count(), 0u);
    EXPECT_FALSE(list.isLoaded());
    EXPECT_FALSE(list.isSorted());
    EXPECT_FALSE(registered(list));

    vskr_XRefMarkerList* shared = ow_UtilityContext::instance().crossRefMarkers();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, ow_UtilityContext::instance().crossRefMarkers());
}

TEST_F(SchematicRecordsTest, TheCallbackNeedsTheListAsContext)
{
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> created;
    vc_Collection<vc_DeleteAction> deletes;
    EXPECT_FALSE(vskr_XRefMarkerList::onUpdate(nullptr, links, changes, created, deletes));
    vskr_XRefMarkerList list;
    EXPECT_TRUE(vskr_XRefMarkerList::onUpdate(&list, links, changes, created, deletes));
}

TEST_F(SchematicRecordsTest, AttachRegistersOnceAndClearsTheFlags)
{
    vskr_XRefMarkerList list;
    list.setLoaded(true);
    list.setSorted(true);
    EXPECT_EQ(list.attach(), &list);
    EXPECT_FALSE(list.isLoaded());
    EXPECT_FALSE(list.isSorted());
    list.setLoaded(true);
    list.setSorted(true);
    list.attach();
    EXPECT_FALSE(list.isLoaded());
    EXPECT_FALSE(list.isSorted());
    EXPECT_TRUE(registered(list));
    // One detach takes the one registration out.
    list.detach();
    EXPECT_FALSE(registered(list));
}

// The keys are the list's and go with it; the markers are persistent objects that stay.
TEST_F(SchematicRecordsTest, DetachResetAndTheEndDeleteTheKeysButNoMarker)
{
    auto* a = newPersistent<zel_ObjectWithGraphic>();
    auto* b = newPersistent<zel_ObjectWithGraphic>();
    auto fill = [&](vskr_XRefMarkerList& list) {
        list.append(a);
        list.keys().append(new vc_String(L"K1"));
        list.append(b);
        list.keys().append(new vc_String(L"K2"));
        list.setLoaded(true);
        list.setSorted(true);
    };
    struct Case {
        const char* name;
        bool attached;
        std::function<void(vskr_XRefMarkerList&)> empty;
    };
    const Case cases[] = {
        {"detach", false, [](vskr_XRefMarkerList& l) { l.detach(); }},
        {"detach attached", true, [](vskr_XRefMarkerList& l) { l.detach(); }},
        {"reset", false, [](vskr_XRefMarkerList& l) { l.reset(); }},
        {"reset attached", true, [](vskr_XRefMarkerList& l) { l.reset(); }},
    };
    for (const Case& c : cases) {
        vskr_XRefMarkerList list;
        if (c.attached)
            list.attach();
        fill(list);
        c.empty(list);
        EXPECT_EQ(list.count(), 0u) << c.name;
        EXPECT_EQ(list.keys().count(), 0u) << c.name;
        EXPECT_FALSE(list.isLoaded()) << c.name;
        EXPECT_FALSE(list.isSorted()) << c.name;
        EXPECT_FALSE(registered(list)) << c.name;
    }
    {
        vskr_XRefMarkerList list;
        list.attach();
        fill(list);
    }
    vskr_XRefMarkerList probe;  // may take the address of the list just gone
    EXPECT_FALSE(registered(probe));
    ow_Database* database = getDatabaseMgr()->getDatabase();
    EXPECT_TRUE(database->isValidObject(a, true));
    EXPECT_TRUE(database->isValidObject(b, true));
}

// --- the default objects by use count ---------------------------------------------------------------------

TEST_F(SchematicRecordsTest, DefaultObjectsAreFoundByTheirUseCount)
{
    auto withCount = [&](const wchar_t* count) {
        zel_WorldObject* object = world("ZEL-PUMP");
        if (count)
            object->setPropertyText(vc_String(L"DEFAULTOBJECTCOUNT"), vc_String(count), false);
        EXPECT_EQ(object->defaultObjectCount(), count ? vc_String(count).asInt() : 0);
        return object;
    };
    zel_WorldObject* two = withCount(L"2");
    zel_WorldObject* five = withCount(L"5");
    zel_WorldObject* nine = withCount(L"9");
    zel_WorldObject* uncounted = withCount(nullptr);
    EXPECT_EQ(two->defaultObjectCount(), 2);
    EXPECT_EQ(uncounted->defaultObjectCount(), 0);

    vc_Collection<zel_PropertyObject> sorted;
    for (zel_WorldObject* o : {two, five, nine})
        sorted.append(o);
    struct Case {
        int count;
        int found;
        int position;
    };
    for (const Case& c : {Case{5, 1, 1}, Case{6, 0, 2}, Case{10, 0, 3}, Case{1, 0, 0}, Case{2, 1, 0}}) {
        int32_t position = -1;
        EXPECT_EQ(zel_ObjectManager::findUseCountPosition(sorted, c.count, position, nullptr), c.found) << c.count;
        EXPECT_EQ(position, c.position) << c.count;
    }

    // Offsets beside the list: (2, 3, 9) with (0, 4, 0) are the keys (2, 7, 9).
    zel_WorldObject* three = withCount(L"3");
    vc_Collection<zel_PropertyObject> offsetList;
    for (zel_WorldObject* o : {two, three, nine})
        offsetList.append(o);
    const int32_t offsets[] = {0, 4, 0};
    int32_t position = -1;
    EXPECT_EQ(zel_ObjectManager::findUseCountPosition(offsetList, 7, position, offsets), 1);
    EXPECT_EQ(position, 1);
    EXPECT_EQ(zel_ObjectManager::findUseCountPosition(offsetList, 3, position, offsets), 0);
    EXPECT_EQ(position, 1);

    // An object without the count counts 0; so does an element that is no world object.
    vc_Collection<zel_PropertyObject> withZero;
    withZero.append(uncounted);
    withZero.append(newPersistent<zel_XObjectGraphic>());
    withZero.append(five);
    EXPECT_EQ(zel_ObjectManager::findUseCountPosition(withZero, 0, position, nullptr), 1);
    EXPECT_EQ(zel_ObjectManager::findUseCountPosition(withZero, 5, position, nullptr), 1);
    EXPECT_EQ(position, 2);

    vc_Collection<zel_PropertyObject> empty;
    EXPECT_EQ(zel_ObjectManager::findUseCountPosition(empty, 4, position, nullptr), 0);
    EXPECT_EQ(position, 0);
}

// --- the object an action remembers ---------------------------------------------------------------------

TEST_F(SchematicRecordsTest, AnActionRemembersItsObjectAfterThePointerIsCleared)
{
    zel_WorldObject* stored = world("ZEL-PUMP");
    vc_Action action(stored);
    EXPECT_EQ(action.rememberedObject(), stored);
    action.setObject(nullptr);
    EXPECT_EQ(action.object(), nullptr);
    EXPECT_EQ(action.rememberedObject(), stored);

    // A later object replaces the remembered one.
    zel_WorldObject* later = world("ZEL-PIPE");
    action.setObject(later);
    action.setObject(nullptr);
    EXPECT_EQ(action.rememberedObject(), later);

    // A transient object has no identity to be found by once the pointer is gone.
    zel_PropertyObject transient;
    vc_Action fleeting(&transient);
    EXPECT_EQ(fleeting.rememberedObject(), &transient);
    fleeting.setObject(nullptr);
    EXPECT_EQ(fleeting.rememberedObject(), nullptr);

    EXPECT_EQ(vc_Action().rememberedObject(), nullptr);
}

}  // namespace
