// The area assignment of owu_AreaManager on real persistent drawings: symbols,
// connection lines and assignment areas with outlines, the simulated CAD host
// (the assignment works on the stored geometry and asks the host nothing),
// and link rules that admit every link, so what is linked is what the
// geometry decided.

#include "FakeCadHost.h"
#include "db_test_support.h"
#include "schema_fixture.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "owu_AreaManager.h"
#include "vc_Heap.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"
#include "vskr_XRefData.h"
#include "zel_CadDrawing.h"
#include "zel_Line.h"
#include "zel_ObjectManagerRules.h"
#include "zel_Point.h"
#include "zel_PolyLine.h"
#include "zel_String.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"
#include "zel_XAssignArea.h"
#include "zel_XCadEvent.h"
#include "zel_XConnection.h"
#include "zel_XObjectGraphic.h"

#include "win_test_support.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace areatest {
namespace {

using schematest::newPersistent;

const auto kConnectionCourse = SCHEMA_MEMBER(zel_XConnection, pPolyline);

class AdmitEveryLink : public zel_ObjectManagerRules {
public:
    int mayLink(zel_PropertyObject*, zel_PropertyObject*) override { return 8; }
};

zel_Line* persistentLine(double x1, double y1, double x2, double y2)
{
    return new (PClassObject<zel_Line>::Pointer()) zel_Line(zel_Point(x1, y1, 0), zel_Point(x2, y2, 0));
}

void rectangle(zel_PolyLine& outline, double x0, double y0, double x1, double y1)
{
    outline.append(persistentLine(x0, y0, x1, y0));
    outline.append(persistentLine(x1, y0, x1, y1));
    outline.append(persistentLine(x1, y1, x0, y1));
    outline.append(persistentLine(x0, y1, x0, y0));
}

class AreaManagerTest : public dbtest::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        m_previousRules = &zel_ObjectManagerRules::current();
        zel_ObjectManagerRules::install(&m_rules);
        m_host.attach();
        m_drawing = newPersistent<zel_CadDrawing>();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        EXPECT_EQ(m_host.transcript(), "") << "the assignment asks the host nothing";
        m_host.detach();
        zel_ObjectManagerRules::install(m_previousRules);
        zel_UpdateManager::instance()->flush(false);
        SessionTest::TearDown();
    }

    // A new plant object; what it is filed under from the start is no assignment.
    zel_WorldObject* plant(const char* type)
    {
        auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 1);
        m_filed[object] = structureMajors(object);
        return object;
    }
    // An assignment area of the drawing with its own object of that type.
    zel_XAssignArea* area(const char* type, double x0, double y0, double x1, double y1)
    {
        auto* graphic = newPersistent<zel_XAssignArea>();
        rectangle(graphic->outline(), x0, y0, x1, y1);
        plant(type)->addObjectGraphic(graphic);
        m_drawing->addXCadObject(graphic);
        return graphic;
    }
    // A symbol of the drawing at the point, showing a new object of that type.
    zel_XObjectGraphic* symbol(const char* type, double x, double y)
    {
        auto* graphic = newPersistent<zel_XObjectGraphic>();
        graphic->setOrigin(zel_Point(x, y, 0));
        plant(type)->addObjectGraphic(graphic);
        m_drawing->addXCadObject(graphic);
        return graphic;
    }
    // A connection line of the drawing through the points.
    zel_XConnection* line(const char* type, std::vector<std::pair<double, double>> points)
    {
        auto* graphic = newPersistent<zel_XConnection>();
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            (graphic->*kConnectionCourse)
                .append(persistentLine(points[i].first, points[i].second, points[i + 1].first, points[i + 1].second));
        plant(type)->addObjectGraphic(graphic);
        m_drawing->addXCadObject(graphic);
        return graphic;
    }

    static zel_PropertyObject* objectOf(zel_XObjectGraphic* graphic) { return graphic->graphicObject(); }
    static std::set<zel_PropertyObject*> structureMajors(zel_PropertyObject* object)
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectMajorObjects(found, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::set<zel_PropertyObject*> out;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            if (!dynamic_cast<zel_CadDrawing*>(found.at(i)))  // the drawings showing it are no areas
                out.insert(found.at(i));
        return out;
    }
    // The structure owners the graphic's object got since it was made.
    std::set<zel_PropertyObject*> majors(zel_XObjectGraphic* graphic)
    {
        zel_PropertyObject* object = objectOf(graphic);
        std::set<zel_PropertyObject*> out = structureMajors(object);
        for (zel_PropertyObject* filed : m_filed[object])
            out.erase(filed);
        return out;
    }
    static std::set<zel_PropertyObject*> objects(std::initializer_list<zel_XObjectGraphic*> graphics)
    {
        std::set<zel_PropertyObject*> out;
        for (zel_XObjectGraphic* g : graphics)
            out.insert(objectOf(g));
        return out;
    }
    int run(std::initializer_list<zel_XObjectGraphic*> changed)
    {
        vc_Collection<zel_XObjectGraphic> list;
        for (zel_XObjectGraphic* g : changed)
            list.append(g);
        return m_manager.updateAreas(m_drawing, list, 1);
    }

    owu_AreaManager m_manager;
    zel_CadDrawing* m_drawing = nullptr;
    cadtest::FakeCadHost m_host;
    AdmitEveryLink m_rules;
    zel_ObjectManagerRules* m_previousRules = nullptr;
    std::map<zel_PropertyObject*, std::set<zel_PropertyObject*>> m_filed;
};

// --- sorted points ------------------------------------------------------------------------------------------

TEST_F(AreaManagerTest, PointsSortByXThenYAndASearchFindsTheFirstOfEqualPoints)
{
    zel_Point p[] = {{1, 1, 0}, {0, 5, 0}, {1, 1, 0}, {3, 0, 0}, {1, 1 + 1e-11, 0}};
    for (int i = 0; i < 5; ++i) {
        m_manager.append(&p[i]);
        m_manager.pointOwners().append(i);
    }
    m_manager.sortPoints();
    ASSERT_EQ(m_manager.state(), 2);
    EXPECT_EQ(m_manager.at(0), &p[1]);
    EXPECT_EQ(m_manager.at(4), &p[3]);
    EXPECT_EQ(m_manager.pointOwners().at(0), 1);  // the owners move with their points
    EXPECT_EQ(m_manager.pointOwners().at(4), 3);

    const struct {
        const char* name;
        zel_Point sought;
        std::int32_t start;
        int code;
        std::int32_t position;
    } cases[] = {
        {"hit: the first of the run, even below start", {1, 1, 0}, 3, 1, 1},
        {"equal within the tolerance", {1, 1 - 1e-11, 0}, 0, 1, 1},
        {"miss between", {2, 0, 0}, 0, 2, 4},
        {"miss before all", {-1, 0, 0}, 0, 2, 0},
        {"miss after all", {9, 9, 0}, 0, 2, 5},
        {"negative start counts as 0", {0, 5, 0}, -4, 1, 0},
    };
    for (const auto& c : cases) {
        std::int32_t position = -7;
        EXPECT_EQ(m_manager.findPoint(c.sought, c.start, position), c.code) << c.name;
        EXPECT_EQ(position, c.position) << c.name;
    }

    // Owners that do not match the points: not sorted, every search fails.
    m_manager.pointOwners().append(9);
    m_manager.sortPoints();
    EXPECT_EQ(m_manager.state(), 0);
    std::int32_t position = 0;
    EXPECT_EQ(m_manager.findPoint(p[0], 0, position), 0);
    EXPECT_EQ(position, -1);
}

TEST_F(AreaManagerTest, PointsOfSymbolsLinesAndAreasLoadAsTheirKindsSay)
{
    zel_XObjectGraphic* pump = symbol("ZEL-PUMP", 1, 2);
    zel_XObjectGraphic* title = symbol("VCS-TITL", 3, 3);
    zel_XObjectGraphic* sheet = symbol("CadDrawing", 4, 4);
    auto* orphan = newPersistent<zel_XObjectGraphic>();  // shows no object
    zel_XConnection* pipe = line("ZEL-PIPE", {{0, 0}, {5, 0}, {5, 5}});
    zel_XAssignArea* room = area("ZEL-ROOM", 0, 0, 10, 10);
    vc_Collection<zel_XObjectGraphic> graphics;
    for (zel_XObjectGraphic* g :
         {pump, title, sheet, orphan, static_cast<zel_XObjectGraphic*>(pipe), static_cast<zel_XObjectGraphic*>(room)})
        graphics.append(g);

    m_manager.loadPoints(graphics);
    ASSERT_EQ(m_manager.recordCount(), 3);
    EXPECT_EQ(m_manager.record(0)->m_graphic, pump);
    EXPECT_EQ(m_manager.record(0)->m_pointCount, 1);
    EXPECT_EQ(m_manager.record(1)->m_graphic, pipe);
    EXPECT_EQ(m_manager.record(1)->m_pointCount, 3);  // two segments: both starts and the last end
    EXPECT_EQ(m_manager.record(2)->m_graphic, room);
    EXPECT_EQ(m_manager.record(2)->m_pointCount, 5);
    EXPECT_EQ(m_manager.count(), 9u);
    EXPECT_EQ(m_manager.pointOwners().count(), 9);
    EXPECT_EQ(m_manager.at(0), &pump->storedOrigin());  // borrowed, not copied
}

// --- plain containment --------------------------------------------------------------------------------------

TEST_F(AreaManagerTest, ContainmentPutsEachObjectUnderTheSmallestAreaHoldingAllItsPoints)
{
    zel_XAssignArea* plantArea = area("ZEL-AREA", 0, 0, 100, 100);
    zel_XAssignArea* room = area("ZEL-ROOM", 10, 10, 40, 40);
    zel_XObjectGraphic* inRoom = symbol("ZEL-PUMP", 20, 20);
    zel_XObjectGraphic* onRoomEdge = symbol("ZEL-PUMP", 10, 25);
    zel_XObjectGraphic* inPlantArea = symbol("ZEL-PUMP", 60, 60);
    zel_XObjectGraphic* outside = symbol("ZEL-PUMP", 200, 200);
    zel_XObjectGraphic* title = symbol("VCS-TITL", 20, 30);
    zel_XConnection* pipeInRoom = line("ZEL-PIPE", {{15, 15}, {30, 15}, {30, 30}});
    zel_XConnection* pipeLeaving = line("ZEL-PIPE", {{20, 35}, {20, 150}});

    // A changed area: the whole drawing is evaluated.
    EXPECT_EQ(run({room}), 1);

    const auto roomObject = objects({room});
    const auto plantObject = objects({plantArea});
    EXPECT_EQ(majors(inRoom), roomObject);
    EXPECT_EQ(majors(onRoomEdge), roomObject);
    EXPECT_EQ(majors(inPlantArea), plantObject);
    EXPECT_EQ(majors(pipeInRoom), roomObject);
    EXPECT_EQ(majors(room), plantObject) << "an area inside a bigger one is an item like any other";
    for (zel_XObjectGraphic* none :
         {outside, title, static_cast<zel_XObjectGraphic*>(pipeLeaving), static_cast<zel_XObjectGraphic*>(plantArea)})
        EXPECT_TRUE(majors(none).empty());
}

TEST_F(AreaManagerTest, AChangedSymbolAloneIsEvaluatedAgainstAllAreas)
{
    area("ZEL-AREA", 0, 0, 100, 100);
    zel_XAssignArea* room = area("ZEL-ROOM", 10, 10, 40, 40);
    zel_XObjectGraphic* moved = symbol("ZEL-PUMP", 20, 20);
    zel_XObjectGraphic* untouched = symbol("ZEL-PUMP", 30, 30);

    EXPECT_EQ(run({moved}), 1);
    EXPECT_EQ(majors(moved), objects({room}));
    EXPECT_TRUE(majors(untouched).empty()) << "only the changed graphics take part";
    EXPECT_TRUE(majors(room).empty());
}

TEST_F(AreaManagerTest, TheCadSideObjectsReachTheAreaManagerThroughTheGlobalContext)
{
    // What a full refresh of a graphic or a line from the drawing asks for.
    zel_XAssignArea* room = area("ZEL-ROOM", 10, 10, 40, 40);
    zel_XObjectGraphic* pump = symbol("ZEL-PUMP", 20, 20);
    zel_XConnection* pipe = line("ZEL-PIPE", {{15, 15}, {30, 15}});
    zel_XObjectGraphic* outside = symbol("ZEL-PUMP", 200, 200);
    ow_GlobalContext& global = ow_GlobalContext::instance();
    EXPECT_EQ(global.updateGraphicAreas(nullptr, pump, 1), 0);
    EXPECT_TRUE(majors(pump).empty());
    for (zel_XObjectGraphic* graphic : {pump, static_cast<zel_XObjectGraphic*>(pipe), outside})
        EXPECT_EQ(global.updateGraphicAreas(m_drawing, graphic, 1), 1);
    EXPECT_EQ(majors(pump), objects({room}));
    EXPECT_EQ(majors(pipe), objects({room}));
    EXPECT_TRUE(majors(outside).empty());
}

TEST_F(AreaManagerTest, AnObjectAlreadyUnderItsAreaIsNotLinkedAgain)
{
    zel_XAssignArea* room = area("ZEL-ROOM", 10, 10, 40, 40);
    zel_XObjectGraphic* pump = symbol("ZEL-PUMP", 20, 20);
    EXPECT_EQ(run({room}), 1);
    EXPECT_EQ(run({room}), 1);
    EXPECT_EQ(run({pump}), 1);
    vc_Collection<zel_PropertyObject> links;
    objectOf(pump)->collectMajorObjects(links, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    int toRoom = 0;
    for (std::uint32_t i = 0; i < links.count(); ++i)
        toRoom += links.at(i) == objectOf(room) ? 1 : 0;
    EXPECT_EQ(toRoom, 1);
}

TEST_F(AreaManagerTest, NothingIsAssignedInADrawingWithoutAreasOrWithoutObjects)
{
    zel_XObjectGraphic* pump = symbol("ZEL-PUMP", 20, 20);
    EXPECT_EQ(run({pump}), 1);
    EXPECT_TRUE(majors(pump).empty());

    // An area without an object of its own links nothing.
    auto* bare = newPersistent<zel_XAssignArea>();
    rectangle(bare->outline(), 0, 0, 50, 50);
    m_drawing->addXCadObject(bare);
    EXPECT_EQ(run({bare}), 1);
    EXPECT_TRUE(majors(pump).empty());
}

TEST_F(AreaManagerTest, AnAreaOfAReferencedDrawingHoldsGraphicsOfTheCurrentOne)
{
    // The referenced drawing's room, with the boundary its reference record read.
    auto* referenced = newPersistent<zel_CadDrawing>();
    auto* room = newPersistent<zel_XAssignArea>();
    zel_WorldObject* roomObject = plant("ZEL-ROOM");
    roomObject->addObjectGraphic(room);
    referenced->addXCadObject(room);
    auto* boundary = new zel_PolyLine;
    const double corners[5][2] = {{0, 0}, {50, 0}, {50, 50}, {0, 50}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        boundary->append(new zel_Line(zel_Point(corners[i][0], corners[i][1], 0),
                                      zel_Point(corners[i + 1][0], corners[i + 1][1], 0)));
    auto* record = new vskr_XRefData;
    record->m_graphic = newPersistent<zel_XObjectGraphic>();
    record->m_drawing = referenced;
    record->m_inUse = 1;
    record->m_areas = static_cast<vskr_XRefArea*>(vc_detail::heapAlloc(sizeof(vskr_XRefArea)));
    record->m_areas[0] = vskr_XRefArea{room, boundary, 2500, record};
    record->m_areaCount = 1;
    vskr_XRefList* references = ow_UtilityContext::instance().crossRefRecords();
    references->append(record);

    // The current drawing has no area of its own.
    zel_XObjectGraphic* inside = symbol("ZEL-PUMP", 20, 20);
    zel_XObjectGraphic* outside = symbol("ZEL-PUMP", 80, 20);
    EXPECT_EQ(run({inside, outside}), 1);
    EXPECT_EQ(majors(inside), std::set<zel_PropertyObject*>{roomObject});
    EXPECT_TRUE(majors(outside).empty());
    EXPECT_EQ(references->removeDrawing(referenced), 1);
}

// --- by type ("QUINTAR" "ON") -------------------------------------------------------------------------------

class AreaManagerByTypeTest : public AreaManagerTest {
protected:
    wintest::ScopedEnv m_quintar{"QUINTAR", std::string("ON")};
};

TEST_F(AreaManagerByTypeTest, AnObjectGoesUnderTheSmallestAreaOfEveryAreaType)
{
    zel_XAssignArea* plantArea = area("ZEL-AREA", 0, 0, 100, 100);
    zel_XAssignArea* bigRoom = area("ZEL-ROOM", 5, 5, 80, 80);
    zel_XAssignArea* smallRoom = area("ZEL-ROOM", 10, 10, 40, 40);
    zel_XObjectGraphic* pump = symbol("ZEL-PUMP", 20, 20);
    zel_XObjectGraphic* valve = symbol("ZEL-VALV", 60, 60);

    EXPECT_EQ(run({plantArea}), 1);
    EXPECT_EQ(majors(pump), objects({plantArea, smallRoom}));
    EXPECT_EQ(majors(valve), objects({plantArea, bigRoom}));
}

TEST_F(AreaManagerByTypeTest, ALinePartlyInsideAndItsAreaAreLinkedBothWays)
{
    zel_XAssignArea* room = area("ZEL-ROOM", 10, 10, 40, 40);
    zel_XConnection* pipe = line("ZEL-PIPE", {{20, 20}, {150, 20}});

    EXPECT_EQ(run({pipe}), 1);
    EXPECT_EQ(majors(pipe), objects({room}));
    // The way back is asked for as well, but it would close a ring in the plant structure, which the object
    // model refuses.
    EXPECT_TRUE(majors(room).empty());
}

TEST_F(AreaManagerTest, ALinePartlyInsideIsNotAssignedByContainment)
{
    area("ZEL-ROOM", 10, 10, 40, 40);
    zel_XConnection* pipe = line("ZEL-PIPE", {{20, 20}, {150, 20}});
    EXPECT_EQ(run({pipe}), 1);
    EXPECT_TRUE(majors(pipe).empty());
}

TEST_F(AreaManagerByTypeTest, ChangedAreasRestrictTheRunToWhereTheyAreOrWere)
{
    // The changed rooms lie far away; a symbol in an unchanged area takes part only where a changed area
    // was before (its stored rectangle) or when there are too many changed areas to restrict by.
    const struct {
        const char* name;
        const char* stored;  // "AREAMGR_DATA" of the first changed room
        int changedRooms;
        bool assigned;
    } cases[] = {
        {"stored rectangle over the symbol", "50.000000,50.000000,60.000000,60.000000", 1, true},
        {"three words are ignored", "50.000000,50.000000,60.000000", 1, false},
        {"no stored rectangle", "", 1, false},
        {"ten changed areas still restrict", "", 10, false},
        {"eleven changed areas: no restriction", "", 11, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_drawing = newPersistent<zel_CadDrawing>();
        zel_XAssignArea* unchanged = area("ZEL-AREA", 45, 45, 70, 70);
        zel_XObjectGraphic* pump = symbol("ZEL-PUMP", 55, 55);
        vc_Collection<zel_XObjectGraphic> changed;
        std::vector<zel_XAssignArea*> rooms;
        for (int i = 0; i < c.changedRooms; ++i) {
            rooms.push_back(area("ZEL-ROOM", 1000 + 20 * i, 0, 1010 + 20 * i, 10));
            changed.append(rooms.back());
        }
        rooms[0]->setPropertyText(vc_String(L"AREAMGR_DATA"), vc_String(c.stored), false);

        EXPECT_EQ(m_manager.updateAreas(m_drawing, changed, 1), 1);
        EXPECT_EQ(majors(pump) == objects({unchanged}), c.assigned);
        EXPECT_TRUE(rooms[0]->getPropertyValue(L"AREAMGR_DATA").isEmpty()) << "emptied after use";
    }
}

// --- the entries nothing in the system calls --------------------------------------------------------------

TEST_F(AreaManagerTest, OneAreaTakesTheGraphicsOfTheTypeAsked)
{
    zel_XAssignArea* room = area("ZEL-ROOM", 0, 0, 50, 50);
    zel_XObjectGraphic* pump = symbol("ZEL-PUMP", 20, 20);
    zel_XObjectGraphic* valve = symbol("ZEL-VALV", 30, 30);

    EXPECT_EQ(m_manager.assignArea(room, vc_String(L"ZEL-PUMP")), 0) << "no open drawing";
    ow_GlobalContext::instance().setCurrentDrawing(m_drawing);
    EXPECT_EQ(m_manager.assignArea(nullptr, vc_String()), 0);
    EXPECT_EQ(m_manager.assignArea(room, vc_String(L"ZEL-PUMP")), 1);
    EXPECT_EQ(majors(pump), objects({room}));
    EXPECT_TRUE(majors(valve).empty());

    EXPECT_EQ(m_manager.assignArea(room, vc_String()), 1);
    EXPECT_EQ(majors(valve), objects({room}));
}

TEST_F(AreaManagerTest, MarkingSetsThePropertyOnObjectsCompletelyInsideAnAreaOfTheType)
{
    area("ZEL-ROOM", 0, 0, 50, 50);
    area("ZEL-AREA", 100, 0, 150, 50);
    zel_XObjectGraphic* inRoom = symbol("ZEL-PUMP", 20, 20);
    zel_XObjectGraphic* inArea = symbol("ZEL-PUMP", 120, 20);
    zel_XObjectGraphic* valve = symbol("ZEL-VALV", 30, 30);
    objectOf(inArea)->setPropertyText(vc_String(L"P_inroom"), vc_String(L"1"), false);
    valve->graphicObject()->setPropertyText(vc_String(L"P_inroom"), vc_String(L"old"), false);
    const vc_String room(L"ZEL-ROOM"), pumps(L"ZEL-PUMP"), name(L"P_inroom");

    EXPECT_EQ(m_manager.markObjectsInAreas(room, name, pumps), 0) << "no open drawing";
    ow_GlobalContext::instance().setCurrentDrawing(m_drawing);
    EXPECT_EQ(m_manager.markObjectsInAreas(room, vc_String(), pumps), 0) << "no property name";
    EXPECT_EQ(m_manager.markObjectsInAreas(room, name, pumps), 1);
    EXPECT_EQ(objectOf(inRoom)->getPropertyValue(L"P_inroom"), vc_String(L"1"));
    EXPECT_TRUE(objectOf(inArea)->getPropertyValue(L"P_inroom").isEmpty());
    EXPECT_EQ(objectOf(valve)->getPropertyValue(L"P_inroom"), vc_String(L"old")) << "not of the type asked";
    EXPECT_TRUE(majors(inRoom).empty()) << "marking links nothing";
}

TEST_F(AreaManagerTest, CrossingAreasAreThoseWhoseOutlinesIntersect)
{
    zel_XAssignArea* first = area("ZEL-ROOM", 0, 0, 10, 10);
    zel_XAssignArea* crossing = area("ZEL-ROOM", 5, 5, 15, 15);
    area("ZEL-ROOM", 2, 2, 4, 4);          // inside, no crossing
    area("ZEL-ROOM", 100, 100, 110, 110);  // far away
    EXPECT_EQ(run({first}), 1);

    vc_Collection<zel_PropertyObject> found;
    found.append(objectOf(first));
    EXPECT_EQ(m_manager.collectCrossingAreas(first, found), 1);
    ASSERT_EQ(found.count(), 1u);
    EXPECT_EQ(found.at(0), objectOf(crossing));
    EXPECT_EQ(m_manager.collectCrossingAreas(nullptr, found), 0);
    EXPECT_EQ(found.count(), 0u);
}

}  // namespace
}  // namespace areatest
