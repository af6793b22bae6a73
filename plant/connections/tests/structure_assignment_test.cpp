// Structure assignment through connections on real databases, with the session's object manager and its link
// rules: the majority vote over the neighbours' structure majors (ties, the types never taken, pipe lines,
// plants, lines), the objects that are never or only sometimes assigned, the connection lock and the
// auto-lock switch, the lock's first value with its definition and format, the majors two connected objects
// hand each other and take back, and the auto-lock setting.

#include "project_test_support.h"

#include "ConnectUtil.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyDefinition.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace projecttest {
namespace {
namespace structure_assignment_test {

constexpr int S = ow_LinkKind::STRUCTURE;
constexpr int C = ow_LinkKind::COMPOSITE;

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

using Objects = std::vector<zel_PropertyObject*>;

Objects majorsOf(zel_PropertyObject* object, int kind)
{
    vc_Collection<zel_PropertyObject> found;
    object->collectMajorObjects(found, kind, zel_TypeNumberList(), zel_TypeNumberList());
    Objects list;
    for (std::uint32_t i = 0; i < found.count(); ++i)
        list.push_back(found.at(i));
    return list;
}

// The stored value's text, "<none>" without one.
std::string valueOf(zel_PropertyObject* object, const wchar_t* name)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (!value)
        return "<none>";
    std::string text;
    for (const wchar_t* c = value->value().asWChar(); *c; ++c)
        text += char(*c);
    object->deleteProperty(value);
    return text;
}

void put(zel_PropertyObject* object, const char* name, const char* value)
{
    object->setPropertyText(vc_String(name), vc_String(value), false);
}

// The helpers are public: the case tables reach them through a reference to the fixture.
class StructureTest : public ProjectTest {
public:
    using ProjectTest::world;

protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        objects = make<zel_ObjectManager>();
        ow_GlobalContext::instance().setObjectManager(objects);
        zel_ObjectManager::discardSessionTables();
        m_previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&errors);
        // Every component may go by a structure link under the structure objects of these types.
        for (const char* member : {"ZEL-PUMP", "ZEL-VALV", "ZEL-PIPE", "ZEL-POLT", "ZEL-CABI"})
            rule((std::string("ZEL-AREA,ZEL-UNIT,ZEL-PLIN,ZEL-PLNT,Project,CadDrawing,ZEL-CSET,VCS-CPOS,VCS-PUNT;") +
                  member + ";;STRUCTURE")
                     .c_str());
        ConnectUtil::autoLock = false;
    }
    void TearDown() override
    {
        ConnectUtil::autoLock = false;
        ow_GlobalContext::instance().setErrorManager(m_previousErrors);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        zel_ObjectManager::discardSessionTables();
        ProjectTest::TearDown();
    }

public:
    void rule(const char* definition)
    {
        objects->addLinkType(zel_TokenString(definition, ";"));
        zel_ObjectManager::discardSessionTables();
    }
    // A structure object.
    zel_WorldObject* major(const char* type)
    {
        zel_WorldObject* object = world(type);
        object->setKindCode(1);
        return object;
    }
    // A component with a symbol graphic and one marker, or a line with a marker at each end.
    zel_XObjectGraphic* component(const char* type, zel_WorldObject** object = nullptr, bool asLine = false,
                                  std::initializer_list<const char*> points = {"1", "2"})
    {
        zel_WorldObject* owner = world(type);
        zel_XObjectGraphic* graphic = asLine ? make<zel_XConnection>() : make<zel_XObjectGraphic>();
        owner->addObjectGraphic(graphic);
        for (const char* point : points) {
            auto* m = make<zel_XConnectionMarker>();
            if (asLine)
                m->setLineEnd(point[0] - '0');
            graphic->addConnectionMarker(m, zel_String(point));
        }
        if (object)
            *object = owner;
        return graphic;
    }
    // A connection point of the object of that name and type.
    static zel_ConnectionPoint* point(zel_WorldObject* object, const char* name, const char* type)
    {
        zel_ConnectionPoint* made = object->createConnectionPoint(zel_String(name), zel_String(type));
        EXPECT_NE(made, nullptr);
        if (made && made->type() != zel_String(type))
            made->setType(type);
        return made;
    }
    static zel_XConnectionMarker* markerOf(zel_XObjectGraphic* graphic, const char* name)
    {
        return graphic->findConnectionMarker(zel_String(name));
    }
    static void link(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
    {
        a->addIndependentMarker(b);
        b->addIndependentMarker(a);
    }
    // A neighbour of the type under the majors, connected at the graphic's marker "1".
    zel_WorldObject* neighbour(zel_XObjectGraphic* graphic, std::initializer_list<zel_PropertyObject*> majors,
                               const char* type = "ZEL-VALV")
    {
        zel_WorldObject* object = nullptr;
        zel_XObjectGraphic* theirs = component(type, &object);
        for (zel_PropertyObject* m : majors)
            EXPECT_EQ(m->addSubObject(object, S), 1);
        link(markerOf(graphic, "1"), markerOf(theirs, "1"));
        return object;
    }

    zel_ObjectManager* objects = nullptr;
    zel_ErrorManager errors;

private:
    zel_ErrorManager* m_previousErrors = nullptr;
};

// --- the majority vote -----------------------------------------------------------------------------------------

TEST_F(StructureTest, AnObjectGoesUnderTheMajorMostNeighboursShareForEachTypeAlone)
{
    struct World {
        zel_WorldObject* a1;
        zel_WorldObject* a2;
        zel_WorldObject* u1;
        zel_WorldObject* p1;
    };
    struct Case {
        const char* name;
        std::function<void(StructureTest&, zel_XObjectGraphic*, zel_WorldObject*, World&)> arrange;
        std::function<Objects(World&)> expected;
        bool marked;  // the vote made a link
    } cases[] = {
        {"two of three neighbours under one area",
         [](StructureTest& t, zel_XObjectGraphic* g, zel_WorldObject*, World& w) {
             t.neighbour(g, {w.a1});
             t.neighbour(g, {w.a1});
             t.neighbour(g, {w.a2});
         },
         [](World& w) { return Objects{w.a1}; }, true},
        {"a tie between two areas",
         [](StructureTest& t, zel_XObjectGraphic* g, zel_WorldObject*, World& w) {
             t.neighbour(g, {w.a1});
             t.neighbour(g, {w.a2});
         },
         [](World&) { return Objects{}; }, false},
        {"a tie between areas, a unit of its own",
         [](StructureTest& t, zel_XObjectGraphic* g, zel_WorldObject*, World& w) {
             t.neighbour(g, {w.a1, w.u1});
             t.neighbour(g, {w.a2});
         },
         [](World& w) { return Objects{w.u1}; }, true},
        {"one neighbour under an area, a unit and a pipe line",
         [](StructureTest& t, zel_XObjectGraphic* g, zel_WorldObject*, World& w) {
             t.neighbour(g, {w.a1, w.u1, w.p1});
         },
         [](World& w) {
             return Objects{w.a1, w.u1, w.p1};
         },
         true},
        {"the types never taken",
         [](StructureTest& t, zel_XObjectGraphic* g, zel_WorldObject*, World&) {
             t.neighbour(g, {t.major("Project"), t.major("CadDrawing"), t.major("ZEL-CSET"), t.major("VCS-CPOS"),
                             t.major("VCS-PUNT")});
         },
         [](World&) { return Objects{}; }, false},
        {"a major the rules refuse",
         [](StructureTest& t, zel_XObjectGraphic* g, zel_WorldObject*, World&) {
             t.neighbour(g, {t.major("ZEL-SITE")});
         },
         [](World&) { return Objects{}; }, false},
        {"no pipe line for a fitting's part",
         [](StructureTest& t, zel_XObjectGraphic* g, zel_WorldObject* o, World& w) {
             zel_WorldObject* fitting = t.world("ZEL-PFIT");
             ASSERT_EQ(fitting->addSubObject(o, C), 1);
             t.neighbour(g, {w.p1, w.a1});
         },
         [](World& w) { return Objects{w.a1}; }, true},
        {"already under the winner",
         [](StructureTest& t, zel_XObjectGraphic* g, zel_WorldObject* o, World& w) {
             ASSERT_EQ(w.a1->addSubObject(o, S), 1);
             t.neighbour(g, {w.a1});
         },
         [](World& w) { return Objects{w.a1}; }, false},
        {"a second area beside one it has",
         [](StructureTest& t, zel_XObjectGraphic* g, zel_WorldObject* o, World& w) {
             ASSERT_EQ(w.a2->addSubObject(o, S), 1);
             t.neighbour(g, {w.a1});
         },
         [](World& w) {
             return Objects{w.a2, w.a1};
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w{major("ZEL-AREA"), major("ZEL-AREA"), major("ZEL-UNIT"), major("ZEL-PLIN")};
        zel_WorldObject* o = nullptr;
        zel_XObjectGraphic* g = component("ZEL-PUMP", &o);
        c.arrange(*this, g, o, w);
        ConnectUtil utility;
        EXPECT_EQ(utility.assignStructureFromConnections(g), 1);
        EXPECT_EQ(majorsOf(o, S), c.expected(w));
        // A link the vote made is marked as made by a connection.
        EXPECT_EQ(valueOf(o, L"P_linkonconnection"), c.marked ? "S" : "<none>");
    }
}

TEST_F(StructureTest, ALineTakesNoSecondMajorOfATypeItHasAndIsNotMarked)
{
    zel_WorldObject* a1 = major("ZEL-AREA");
    zel_WorldObject* a2 = major("ZEL-AREA");
    zel_WorldObject* u1 = major("ZEL-UNIT");
    zel_WorldObject* o = nullptr;
    zel_XObjectGraphic* l = component("ZEL-PIPE", &o, true);
    ASSERT_EQ(a2->addSubObject(o, S), 1);
    neighbour(l, {a1, u1});
    neighbour(l, {a1});
    EXPECT_EQ(ConnectUtil().assignStructureFromConnections(l), 1);
    EXPECT_EQ(majorsOf(o, S), (Objects{a2, u1}));
    EXPECT_EQ(valueOf(o, L"P_linkonconnection"), "<none>");
}

TEST_F(StructureTest, APlantAboveTheObjectsMajorsIsTakenOnlyWithoutTheCheck)
{
    for (const char* setting : {"", "ON"}) {
        SCOPED_TRACE(setting);
        std::optional<wintest::ScopedEnv> check;
        if (*setting)
            check.emplace("CHECK_MAJOR_PLNT_ATTACH", setting);
        zel_WorldObject* plant = major("ZEL-PLNT");
        zel_WorldObject* area = major("ZEL-AREA");
        ASSERT_EQ(plant->addSubObject(area, S), 1);
        zel_WorldObject* o = nullptr;
        zel_XObjectGraphic* g = component("ZEL-PUMP", &o);
        ASSERT_EQ(area->addSubObject(o, S), 1);
        neighbour(g, {plant});
        EXPECT_EQ(ConnectUtil().assignStructureFromConnections(g), 1);
        const Objects expected = *setting ? Objects{area} : Objects{area, plant};
        EXPECT_EQ(majorsOf(o, S), expected);
    }
}

TEST_F(StructureTest, CabinetsAreNeverAssignedAndPotentialsOnlyAtAConnectedLocation)
{
    struct Case {
        const char* name;
        const char* type;
        std::function<void(StructureTest&, zel_WorldObject*)> arrange;
        bool assigned;
    } cases[] = {
        {"a pump", "ZEL-PUMP", [](StructureTest&, zel_WorldObject*) {}, true},
        {"a cabinet", "ZEL-CABI", [](StructureTest&, zel_WorldObject*) {}, false},
        {"a potential without point 2", "ZEL-POLT", [](StructureTest&, zel_WorldObject*) {}, false},
        {"a potential whose point 2 is no location", "ZEL-POLT",
         [](StructureTest&, zel_WorldObject* o) { point(o, "2", "VCS-CP01"); }, false},
        {"a potential at an unconnected location", "ZEL-POLT",
         [](StructureTest&, zel_WorldObject* o) { point(o, "2", "VCS-CPLC"); }, false},
        {"a potential at a connected location", "ZEL-POLT",
         [](StructureTest& t, zel_WorldObject* o) {
             point(o, "2", "VCS-CPLC")->connect(point(t.world("ZEL-VALV"), "1", "VCS-CP01"));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zel_WorldObject* area = major("ZEL-AREA");
        zel_WorldObject* o = nullptr;
        // Only the marker "1": a potential's point "2" is the case's.
        zel_XObjectGraphic* g = component(c.type, &o, false, {"1"});
        c.arrange(*this, o);
        neighbour(g, {area});
        EXPECT_EQ(ConnectUtil().assignStructureFromConnections(g), 1);
        EXPECT_EQ(majorsOf(o, S), c.assigned ? Objects{area} : Objects{});
    }
    EXPECT_EQ(ConnectUtil().assignStructureFromConnections(nullptr), 0);
    EXPECT_EQ(ConnectUtil().assignStructureFromConnections(make<zel_XObjectGraphic>()), 0);
}

TEST_F(StructureTest, TheGraphicsAroundOneAreAssignedToo)
{
    zel_WorldObject* area = major("ZEL-AREA");
    zel_WorldObject* pump = nullptr;
    zel_WorldObject* valve = nullptr;
    zel_XObjectGraphic* pumpGraphic = component("ZEL-PUMP", &pump);
    zel_XObjectGraphic* valveGraphic = component("ZEL-VALV", &valve);
    // The valve sits between the pump and a pipe under the area.
    link(markerOf(pumpGraphic, "1"), markerOf(valveGraphic, "1"));
    zel_WorldObject* pipe = nullptr;
    zel_XObjectGraphic* pipeGraphic = component("ZEL-PIPE", &pipe);
    ASSERT_EQ(area->addSubObject(pipe, S), 1);
    link(markerOf(valveGraphic, "2"), markerOf(pipeGraphic, "1"));
    ASSERT_EQ(area->addSubObject(pump, S), 1);

    vc_Collection<zel_XCadObject> graphics;
    graphics.append(make<zel_XConnectionMarker>());  // not an object graphic: passed over
    graphics.append(pumpGraphic);
    EXPECT_EQ(ConnectUtil().assignStructureForGraphics(graphics), 1);
    // The pump's graphic and the valve's around it were assigned; the valve's neighbours share the area.
    EXPECT_EQ(majorsOf(valve, S), Objects{area});
}

TEST_F(StructureTest, TheNeighboursMajorsAreCollectedOncePerObjectOrOncePerConnection)
{
    zel_WorldObject* a1 = major("ZEL-AREA");
    zel_WorldObject* u1 = major("ZEL-UNIT");
    zel_WorldObject* o = nullptr;
    zel_XObjectGraphic* g = component("ZEL-PUMP", &o);
    zel_WorldObject* first = neighbour(g, {a1, u1, major("CadDrawing")});
    zel_WorldObject* second = neighbour(g, {a1});

    ConnectUtil utility;
    vc_Collection<zel_PropertyObject> candidates;
    vc_Collection<zel_PropertyObject> connected;
    const auto list = [](const vc_Collection<zel_PropertyObject>& objects) {
        Objects found;
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            found.push_back(objects.at(i));
        return found;
    };
    // Marker mode: one candidate per neighbour and major, the drawing left out.
    EXPECT_EQ(utility.collectConnectedStructure(g, candidates, connected, false), 1);
    EXPECT_EQ(list(candidates), (Objects{a1, u1, a1}));
    EXPECT_EQ(list(connected), (Objects{first, second}));
    // Object mode: the neighbours from the last to the first, their majors likewise, each once.
    EXPECT_EQ(utility.collectConnectedStructure(g, candidates, connected, true), 1);
    EXPECT_EQ(list(candidates), (Objects{a1, u1}));
    EXPECT_EQ(list(connected), (Objects{second, first}));
    // An invalid graphic empties the lists.
    EXPECT_EQ(utility.collectConnectedStructure(nullptr, candidates, connected, true), 0);
    EXPECT_EQ(candidates.count(), 0u);
    EXPECT_EQ(connected.count(), 0u);
}

// --- the lock ------------------------------------------------------------------------------------------------------

TEST_F(StructureTest, ALockedObjectIsNotReassignedButTakesTheDirectLinkOfItsOnlyNeighbour)
{
    // The link dependence puts a pump directly under the valve it is connected to.
    rule("ZEL-VALV;ZEL-PUMP;;STRUCTURE");
    zel_WorldObject* area = major("ZEL-AREA");
    zel_WorldObject* o = nullptr;
    zel_XObjectGraphic* g = component("ZEL-PUMP", &o);
    put(o, "P_cplock", "1");
    ASSERT_EQ(valueOf(o, L"P_cplock"), "1");
    zel_WorldObject* valve = neighbour(g, {area});
    EXPECT_EQ(ConnectUtil().assignStructureFromConnections(g), 1);
    // Under the valve, not under the area its neighbour shares.
    EXPECT_EQ(majorsOf(o, S), Objects{valve});
    EXPECT_EQ(valueOf(o, L"P_linkonconnection"), "S");

    // Unlocked, the vote adds the area.
    put(o, "P_cplock", "0");
    EXPECT_EQ(ConnectUtil().assignStructureFromConnections(g), 1);
    EXPECT_EQ(majorsOf(o, S), (Objects{valve, area}));
}

TEST_F(StructureTest, WithAutoLockTheFirstVoteLocksTheObjectEvenWithoutALink)
{
    ConnectUtil::autoLock = true;
    const vc_String defaultBefore = theDatabase().defaultDatabaseName();
    zel_WorldObject* a1 = major("ZEL-AREA");
    zel_WorldObject* a2 = major("ZEL-AREA");
    zel_WorldObject* o = nullptr;
    zel_XObjectGraphic* g = component("ZEL-PUMP", &o);
    neighbour(g, {a1});
    neighbour(g, {a2});
    EXPECT_EQ(ConnectUtil().assignStructureFromConnections(g), 1);
    EXPECT_EQ(majorsOf(o, S), Objects{});
    EXPECT_EQ(valueOf(o, L"P_cplock"), "1");
    EXPECT_EQ(theDatabase().defaultDatabaseName(), defaultBefore);

    // A third neighbour would break the tie, but the object is locked now.
    neighbour(g, {a1});
    EXPECT_EQ(ConnectUtil().assignStructureFromConnections(g), 1);
    EXPECT_EQ(majorsOf(o, S), Objects{});

    // Without auto-lock nothing locks.
    ConnectUtil::autoLock = false;
    zel_WorldObject* free = nullptr;
    zel_XObjectGraphic* freeGraphic = component("ZEL-PUMP", &free);
    neighbour(freeGraphic, {a1});
    EXPECT_EQ(ConnectUtil().assignStructureFromConnections(freeGraphic), 1);
    EXPECT_EQ(majorsOf(free, S), Objects{a1});
    EXPECT_NE(valueOf(free, L"P_cplock"), "1");
}

TEST_F(StructureTest, TheFirstLockOfATypeMakesItsDefinitionAndFormatInTheDefinitionDatabase)
{
    ConnectUtil::autoLock = true;
    ow_Database& database = theDatabase();
    const vc_String definitions = database.definitionDbName();
    ASSERT_FALSE(definitions.isEmpty());
    ow_GlobalElements* elements = database.accessData(definitions)->globalElements;
    ASSERT_NE(elements, nullptr);
    const zel_String formatName("P_cplock_ZEL-VALV");
    ASSERT_EQ(elements->format(formatName), nullptr);

    zel_WorldObject* area = major("ZEL-AREA");
    zel_WorldObject* o = nullptr;
    zel_XObjectGraphic* g = component("ZEL-VALV", &o);
    neighbour(g, {area}, "ZEL-PUMP");
    // New objects go elsewhere meanwhile: the format goes to the definitions all the same.
    ASSERT_TRUE(database.setDefaultDatabase(database.articleDbName()));
    const vc_String defaultBefore = database.defaultDatabaseName();
    EXPECT_EQ(ConnectUtil().assignStructureFromConnections(g), 1);
    EXPECT_EQ(majorsOf(o, S), Objects{area});
    EXPECT_EQ(database.defaultDatabaseName(), defaultBefore);
    database.setDefaultDatabase(definitions);

    zel_PropertyFormat* format = elements->format(formatName);
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(database.databaseNameOf(format), definitions);
    EXPECT_STREQ(format->sheets().asChar(), "PGR_VOSKARE");
    EXPECT_EQ(format->ucUnit().length(), 0);
    EXPECT_EQ(format->ucUnitImperial().length(), 0);

    zel_Property* lock = o->getProperty(zel_UcString(L"P_cplock"));
    ASSERT_NE(lock, nullptr);
    ow_PropertyDefinition* definition = lock->definition();
    ASSERT_NE(definition, nullptr);
    EXPECT_STREQ(definition->accessTypeName().asChar(), "EDITABLE");
    EXPECT_STREQ(definition->dataTypeName().asChar(), "TEXT");
    EXPECT_STREQ(definition->step().asChar(), "0%Nicht gesperrt:1%Gesperrt");
    o->deleteProperty(lock);

    // A second object of the type finds the format and makes none.
    zel_WorldObject* second = nullptr;
    zel_XObjectGraphic* secondGraphic = component("ZEL-VALV", &second);
    neighbour(secondGraphic, {area}, "ZEL-PUMP");
    EXPECT_EQ(ConnectUtil().assignStructureFromConnections(secondGraphic), 1);
    EXPECT_EQ(valueOf(second, L"P_cplock"), "1");
}

TEST_F(StructureTest, ReleasingALockSetsItToZero)
{
    zel_WorldObject* o = nullptr;
    zel_XObjectGraphic* g = component("ZEL-PUMP", &o);
    EXPECT_EQ(ConnectUtil().releaseConnectionLock(markerOf(g, "1")), 1);
    EXPECT_EQ(valueOf(o, L"P_cplock"), "<none>");
    put(o, "P_cplock", "1");
    EXPECT_EQ(ConnectUtil().releaseConnectionLock(markerOf(g, "1")), 1);
    EXPECT_EQ(valueOf(o, L"P_cplock"), "0");
    EXPECT_EQ(ConnectUtil().releaseConnectionLock(make<zel_XConnectionMarker>()), 0);
    EXPECT_EQ(ConnectUtil().releaseConnectionLock(nullptr), 0);
}

// --- the auto-lock setting -----------------------------------------------------------------------------------------

TEST_F(StructureTest, TheAutoLockComesFromTheProjectElseFromTheConfiguration)
{
    struct Case {
        const char* name;
        bool withProject;
        const char* projectLock;  // null: the project has no "CPLOCK"
        const char* configured;   // null: "CP_AutoLock" unset
        bool before;
        bool after;
    } cases[] = {
        {"no project", false, "1", "1", false, false},
        {"no project, switched on before", false, nullptr, nullptr, true, true},
        {"the project's lock on", true, "1", "0", false, true},
        {"the project's lock off", true, "0", "1", true, false},
        {"configured on", true, nullptr, "1", false, true},
        {"configured otherwise", true, nullptr, "YES", true, false},
        {"not configured", true, nullptr, nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<wintest::ScopedEnv> configured;
        if (c.configured)
            configured.emplace("CP_AutoLock", c.configured);
        zel_Project* current = newProject();
        if (c.projectLock)
            put(current, "CPLOCK", c.projectLock);
        ow_GlobalContext::instance().setCurrentProject(c.withProject ? current : nullptr, false);
        ConnectUtil::autoLock = c.before;
        ConnectUtil::readAutoLockSetting();
        EXPECT_EQ(ConnectUtil::autoLock, c.after);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    }
}

// --- majors handed on and taken back ---------------------------------------------------------------------------------

TEST_F(StructureTest, ConnectedObjectsHandEachOtherTheirMajors)
{
    struct Case {
        const char* name;
        bool aHasArea;
        bool bHasUnit;
        bool bInFitting;  // b is a fitting's part and takes no pipe line
        int result;
    } cases[] = {
        {"nothing to hand on", false, false, false, 1},
        {"a hands its area and pipe line to b", true, false, false, 3},
        {"b hands its unit to a", false, true, false, 2},
        {"both hand on", true, true, false, 2},
        {"a fitting's part takes the area only", true, false, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zel_WorldObject* area = major("ZEL-AREA");
        zel_WorldObject* pipeLine = major("ZEL-PLIN");
        zel_WorldObject* unit = major("ZEL-UNIT");
        zel_WorldObject* shared = major("ZEL-AREA");
        zel_WorldObject* a = world("ZEL-PUMP");
        zel_WorldObject* b = world("ZEL-VALV");
        ASSERT_EQ(shared->addSubObject(a, S), 1);
        ASSERT_EQ(shared->addSubObject(b, S), 1);
        ASSERT_EQ(major("Project")->addSubObject(a, S), 1);
        if (c.aHasArea) {
            ASSERT_EQ(area->addSubObject(a, S), 1);
            ASSERT_EQ(pipeLine->addSubObject(a, S), 1);
        }
        if (c.bHasUnit) {
            ASSERT_EQ(unit->addSubObject(b, S), 1);
        }
        if (c.bInFitting) {
            ASSERT_EQ(world("ZEL-PFIT")->addSubObject(b, C), 1);
        }
        const Objects aBefore = majorsOf(a, S);
        const Objects bBefore = majorsOf(b, S);
        EXPECT_EQ(ConnectUtil().shareStructureMajors(a, false, b, false), c.result);

        Objects aExpected = aBefore;
        Objects bExpected = bBefore;
        if (c.aHasArea) {
            bExpected.push_back(area);
            if (!c.bInFitting)
                bExpected.push_back(pipeLine);
        }
        if (c.bHasUnit)
            aExpected.push_back(unit);
        // The project never goes across, nor the major both share.
        EXPECT_EQ(majorsOf(a, S), aExpected);
        EXPECT_EQ(majorsOf(b, S), bExpected);
        EXPECT_EQ(valueOf(b, L"P_linkonconnection"), c.aHasArea ? "S" : "<none>");
        EXPECT_EQ(valueOf(a, L"P_linkonconnection"), c.bHasUnit ? "S" : "<none>");
    }
    zel_WorldObject* alone = world("ZEL-PUMP");
    EXPECT_EQ(ConnectUtil().shareStructureMajors(alone, false, alone, false), 1);
    EXPECT_EQ(ConnectUtil().shareStructureMajors(alone, false, nullptr, false), 0);
    ow_GlobalContext::instance().setObjectManager(nullptr);
    EXPECT_EQ(ConnectUtil().shareStructureMajors(alone, false, world("ZEL-VALV"), false), 0);
}

TEST_F(StructureTest, ADisconnectionTakesBackWhatTheConnectionLinked)
{
    struct Case {
        const char* name;
        const char* linked;        // "P_linkonconnection" of x; null: none
        bool keepsStructureMajor;  // x stays under an area of its own
        int result;
        bool underShared;  // x still under y's area afterwards
        bool inComposite;  // x still in its composite major afterwards
    } cases[] = {
        {"no mark", nullptr, false, 1, true, true},
        {"an empty mark", "", false, 1, true, true},
        {"linked by structure", "S", false, 2, false, true},
        {"linked by composite, no structure major left", "C", false, 2, true, false},
        {"linked by composite, a structure major left", "C", true, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zel_WorldObject* shared = major("ZEL-AREA");
        zel_WorldObject* x = world("ZEL-PUMP");
        zel_WorldObject* y = world("ZEL-VALV");
        ASSERT_EQ(shared->addSubObject(y, S), 1);
        ASSERT_EQ(shared->addSubObject(x, S), 1);
        zel_WorldObject* whole = world("ZEL-SKID");
        ASSERT_EQ(whole->addSubObject(x, C), 1);
        if (c.keepsStructureMajor) {
            ASSERT_EQ(major("ZEL-UNIT")->addSubObject(x, S), 1);
        }
        if (c.linked)
            put(x, "P_linkonconnection", c.linked);
        if (std::string(c.name).find("composite") != std::string::npos)
            shared->removeSubObject(x, S);
        EXPECT_EQ(ConnectUtil().releaseStructureMajors(x, y), c.result);
        const Objects structure = majorsOf(x, S);
        const bool underShared = std::find(structure.begin(), structure.end(), shared) != structure.end();
        if (std::string(c.name).find("composite") == std::string::npos) {
            EXPECT_EQ(underShared, c.underShared);
        }
        EXPECT_EQ(majorsOf(x, C), c.inComposite ? Objects{whole} : Objects{});
        if (c.linked && *c.linked) {
            EXPECT_EQ(valueOf(x, L"P_linkonconnection"), "");
        }
    }
}

TEST_F(StructureTest, TheLinkMarkAndThePipeLineRule)
{
    zel_WorldObject* o = world("ZEL-PUMP");
    ConnectUtil utility;
    utility.setLinkOnConnection(o, S);
    EXPECT_EQ(valueOf(o, L"P_linkonconnection"), "S");
    utility.setLinkOnConnection(o, C);
    EXPECT_EQ(valueOf(o, L"P_linkonconnection"), "C");
    utility.setLinkOnConnection(o, S);
    EXPECT_EQ(valueOf(o, L"P_linkonconnection"), "S");

    EXPECT_TRUE(utility.mayInheritPipeLine(o));
    EXPECT_FALSE(utility.mayInheritPipeLine(nullptr));
    for (const char* whole : {"ZEL-SKID", "ZEL-PFIT", "ZEL-MWAY"}) {
        zel_WorldObject* part = world("ZEL-VALV");
        ASSERT_EQ(world(whole)->addSubObject(part, C), 1);
        EXPECT_EQ(utility.mayInheritPipeLine(part), std::string(whole) == "ZEL-SKID") << whole;
    }
}

}  // namespace structure_assignment_test
}  // namespace
}  // namespace projecttest
