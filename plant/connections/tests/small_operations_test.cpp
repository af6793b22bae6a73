// The small operations of the connect utility on real databases against the simulated CAD host: a line's end
// continued through the symbol it is attached to (to the opposite marker or just short of it, markers off the
// line's direction, a symbol of one marker), the graphics at a line's ends highlighted, the usable markers of
// a list, a point given the connections of another with the owners put one under the other, and the choice
// of one of two objects.

#include "project_test_support.h"

#include "FakeCadHost.h"

#include "ConnectUtil.h"
#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_Line.h"
#include "zel_ObjectManagerRules.h"
#include "zel_Project.h"
#include "zel_UcString.h"
#include "zel_Vector.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace projecttest {
namespace small_operations_test {

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

struct LineFields : zel_XConnection {
    using zel_XConnection::pPolyline;
};

std::string text(const zel_Point& p)
{
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%g,%g,%g)", p.x(), p.y(), p.z());
    return buffer;
}

std::string type(zel_PropertyObject* object)
{
    return object->type().asChar();
}

class SmallOperationsTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        m_previousRules = zel_ObjectManagerRules::installed();
        drawing = make<zel_CadDrawing>();
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
    }
    void TearDown() override
    {
        host.detach();
        zel_ObjectManagerRules::install(m_previousRules);
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ProjectTest::TearDown();
    }

    // A symbol of a new valve with markers at the points, named "1", "2" ... in order.
    zel_XObjectGraphic* symbol(const std::vector<zel_Point>& markers)
    {
        zel_WorldObject* owner = world("ZEL-VALV");
        auto* g = make<zel_XObjectGraphic>();
        owner->addObjectGraphic(g);
        int number = 0;
        for (const zel_Point& at : markers) {
            auto* m = make<zel_XConnectionMarker>();
            g->addConnectionMarker(m, zel_String(std::to_string(++number).c_str()));
            m->setOrigin(at);
        }
        drawing->addXCadObject(g);
        return g;
    }
    static zel_XConnectionMarker* markerOf(zel_XObjectGraphic* g, const char* name)
    {
        return g->findConnectionMarker(zel_String(name));
    }
    // A pipe line along the points, drawn by the host (attached here), with its markers at both ends.
    zel_XConnection* line(const std::vector<zel_Point>& points)
    {
        if (!host.isAttached())
            host.attach();
        zel_WorldObject* owner = world("ZEL-PIPE");
        auto* l = make<zel_XConnection>();
        owner->addObjectGraphic(l);
        zel_PolyLine& course = l->*(&LineFields::pPolyline);
        const zel_Point* previous = nullptr;
        for (const zel_Point& p : points) {
            if (previous)
                course.append(make<zel_Line>(*previous, p));
            previous = &p;
        }
        zel_UcString handle;
        EXPECT_EQ(host.drawPolyline(l->polyline(), zel_UcString(L"0"), handle), 1);
        l->appendHandle(handle);
        for (int end : {1, -1}) {
            zel_UcString vertex;
            host.findLineEndEntity(handle, end, vertex);
            auto* m = make<zel_XConnectionMarker>();
            m->setLineEnd(end == 1 ? 1 : 2);
            m->setSubGraphic(true);
            m->appendHandle(vertex);
            l->addConnectionMarker(m, zel_String(end == 1 ? "1" : "2"));
        }
        drawing->addXCadObject(l);
        lineHandle = handle.asWChar();
        return l;
    }
    // The line entity's vertices in the host's drawing.
    std::string drawnCourse() const
    {
        const cad::Entity* e = host.drawing().entity(lineHandle);
        if (!e)
            return "<none>";
        std::string out;
        for (const cad::Point& p : e->vertices)
            out += text(zel_Point(p.x, p.y, p.z));
        return out;
    }
    // The line's own course as the system holds it.
    static std::string courseOf(zel_XConnection* l)
    {
        const zel_PolyLine& course = l->polyline();
        std::string out = text(course.firstSegment()->getStartPoint());
        for (int32_t i = 0; i < course.segmentCount(); ++i)
            out += text(course.segment(i)->getEndPoint());
        return out;
    }

    cadtest::FakeCadHost host;
    zel_CadDrawing* drawing = nullptr;
    zel_ObjectManagerRules* m_previousRules = nullptr;
    std::wstring lineHandle;
    ConnectUtil utility;
};

// --- a line's end through the symbol -------------------------------------------------------------------------

TEST_F(SmallOperationsTest, ALineEndGoesOnThroughTheSymbolToTheMarkerInLine)
{
    const double slightly = 10 * std::tan(0.009);
    const double tooFar = 10 * std::tan(0.011);
    struct Case {
        const char* what;
        std::vector<zel_Point> markers;  // of the symbol; its first is the one the line end is attached to
        bool atStart;                    // the line starts at the symbol, else it ends there
        bool stopShort;
        std::string course;                 // the line afterwards, in the system and in the drawing
        bool moved;                         // the line interface was asked to move the end
        std::vector<zel_Point> drawn = {};  // the line's course when not the plain one up to the symbol
    };
    const std::vector<Case> cases = {
        {"the end goes on to the opposite marker", {{15, 0, 0}, {25, 0, 0}}, false, false, "(0,0,0)(25,0,0)", true},
        {"stopping short of it", {{15, 0, 0}, {25, 0, 0}}, false, true, "(0,0,0)(24.99,0,0)", true},
        {"a start goes back through the symbol", {{15, 0, 0}, {5, 0, 0}}, true, false, "(5,0,0)(40,0,0)", true},
        {"the first marker in line wins",
         {{15, 0, 0}, {15, 8, 0}, {35, 0, 0}, {25, 0, 0}},
         false,
         false,
         "(0,0,0)(35,0,0)",
         true},
        {"a marker on the attached one's place is in line",
         {{15, 0, 0}, {15, 0, 0}, {25, 0, 0}},
         false,
         false,
         "(0,0,0)(15,0,0)",
         true},
        {"slightly off the direction is in line",
         {{15, 0, 0}, {25, slightly, 0}},
         false,
         false,
         "(0,0,0)" + text(zel_Point(25, slightly, 0)),
         true},
        {"0.01 rad off either way is not",
         {{15, 0, 0}, {15, 10, 0}, {25, tooFar, 0}, {5, tooFar, 0}},
         false,
         false,
         "(0,0,0)(15,0,0)",
         false},
        {"a symbol of one marker", {{15, 0, 0}}, false, false, "(0,0,0)(15,0,0)", false},
        // An end segment of no length has no direction: no marker is taken as in line (the plain angle rule
        // would take the first other marker wherever it lies).
        {"an end segment of no length moves nothing",
         {{15, 0, 0}, {15, 8, 0}, {25, 0, 0}},
         false,
         false,
         "(0,0,0)(15,0,0)(15,0,0)",
         false,
         {{0, 0, 0}, {15, 0, 0}, {15, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_XConnection* l = !c.drawn.empty() ? line(c.drawn)
                             : c.atStart      ? line({zel_Point(15, 0, 0), zel_Point(40, 0, 0)})
                                              : line({zel_Point(0, 0, 0), zel_Point(15, 0, 0)});
        zel_XObjectGraphic* valve = symbol(c.markers);
        zel_XConnectionMarker* end = c.atStart ? l->getStartMarker() : l->getEndMarker();
        host.clearCalls();
        EXPECT_EQ(utility.alignLineEndThroughGraphic(end, markerOf(valve, "1"), c.stopShort), 1);
        EXPECT_EQ(courseOf(l), c.course);
        EXPECT_EQ(drawnCourse(), c.course);
        EXPECT_EQ(host.transcript().find("moveLineEnd") != std::string::npos, c.moved) << host.transcript();
    }
}

TEST_F(SmallOperationsTest, ALineEndIsOnlyContinuedForALineAndWithAHost)
{
    zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(15, 0, 0)});
    zel_XObjectGraphic* valve = symbol({zel_Point(15, 0, 0), zel_Point(25, 0, 0)});
    zel_XObjectGraphic* other = symbol({zel_Point(0, 0, 0), zel_Point(-10, 0, 0)});
    zel_XConnectionMarker* end = l->getEndMarker();
    zel_XConnectionMarker* attached = markerOf(valve, "1");
    auto* loose = make<zel_XConnectionMarker>();  // a marker of no graphic
    struct Case {
        const char* what;
        zel_XConnectionMarker* a;
        zel_XConnectionMarker* b;
    } cases[] = {
        {"the end's marker is a symbol's", markerOf(other, "1"), attached},
        {"no line marker", nullptr, attached},
        {"no symbol marker", end, nullptr},
        {"a line marker without graphic", loose, attached},
        {"a symbol marker without graphic", end, loose},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utility.alignLineEndThroughGraphic(c.a, c.b, false), 0) << c.what;
    EXPECT_EQ(drawnCourse(), "(0,0,0)(15,0,0)");

    // A failure of the host while the end is moved is reported and gives 0.
    host.throwing.insert("moveLineEnd");
    EXPECT_EQ(utility.alignLineEndThroughGraphic(end, attached, false), 0);
    EXPECT_NE(errorFile().find("UCONNECT (line "), std::string::npos) << errorFile();
    host.throwing.clear();

    // Without the line interface the end stays, though the line is one.
    ow_UtilityContext::instance().setCadGeometryInterface(nullptr);
    EXPECT_EQ(utility.alignLineEndThroughGraphic(end, attached, false), 1);
    EXPECT_EQ(drawnCourse(), "(0,0,0)(15,0,0)");
    host.detach();
    EXPECT_EQ(utility.alignLineEndThroughGraphic(end, attached, false), 0);
    EXPECT_EQ(courseOf(l), "(0,0,0)(15,0,0)");
}

// --- highlighting a line's neighbours --------------------------------------------------------------------------

TEST_F(SmallOperationsTest, TheGraphicsAtTheChosenEndsAreHighlighted)
{
    zel_XConnection* l = line({zel_Point(0, 0, 0), zel_Point(15, 0, 0)});
    // At the start two symbols, one of them gone again; at the end one.
    struct Neighbour {
        zel_XObjectGraphic* graphic;
        std::string entity;
    };
    auto neighbour = [&](zel_XConnectionMarker* at, double x) {
        zel_XObjectGraphic* g = symbol({zel_Point(x, 0, 0)});
        const std::string entity = cadtest::entityAt(host, x, 0, 0);
        g->appendHandle(zel_UcString(entity.c_str()));
        at->addIndependentMarker(markerOf(g, "1"));
        return Neighbour{g, entity};
    };
    const Neighbour first = neighbour(l->getStartMarker(), 0);
    const Neighbour end = neighbour(l->getEndMarker(), 15);
    auto* gone = make<zel_XConnectionMarker>();
    l->getStartMarker()->addIndependentMarker(gone);
    delete gone;
    const std::string lineEntity = cadtest::narrow(lineHandle);

    struct Case {
        int flags;
        bool start;
        bool end;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        for (const std::string& h : {first.entity, end.entity})
            (void)host.drawing().unhighlight(std::wstring(h.begin(), h.end()));
        EXPECT_EQ(utility.highlightLineNeighbours(l, c.flags), 1);
        auto lit = [&](const std::string& h) {
            return host.drawing().entity(std::wstring(h.begin(), h.end()))->highlighted;
        };
        EXPECT_EQ(lit(first.entity), c.start);
        EXPECT_EQ(lit(end.entity), c.end);
        EXPECT_FALSE(lit(lineEntity)) << "the line itself is not";
    }
    EXPECT_EQ(utility.highlightLineNeighbours(nullptr, 3), 0);
}

// --- the usable markers of a list -------------------------------------------------------------------------------

TEST_F(SmallOperationsTest, OnlyMarkersWithAGraphicAreCollectedInArrayOrder)
{
    zel_XObjectGraphic* valve = symbol({zel_Point(0, 0, 0), zel_Point(1, 0, 0)});
    zel_XObjectGraphic* removed = symbol({zel_Point(5, 0, 0)});
    zel_XConnectionMarker* ofRemoved = markerOf(removed, "1");
    auto* loose = make<zel_XConnectionMarker>();
    delete removed;  // its markers go with it
    zel_XConnectionMarker* array[] = {markerOf(valve, "2"), nullptr, ofRemoved, loose, markerOf(valve, "1")};

    vc_Collection<zel_XConnectionMarker> valid;
    valid.append(loose);  // emptied first
    EXPECT_EQ(utility.collectValidMarkers(array, 5, valid), 1);
    ASSERT_EQ(valid.count(), 2u);
    EXPECT_EQ(valid.at(0), markerOf(valve, "2"));
    EXPECT_EQ(valid.at(1), markerOf(valve, "1"));

    EXPECT_EQ(utility.collectValidMarkers(array, 0, valid), 1);
    EXPECT_EQ(valid.count(), 0u);
    valid.append(loose);
    EXPECT_EQ(utility.collectValidMarkers(nullptr, 5, valid), 0);
    EXPECT_EQ(valid.count(), 1u) << "untouched";
}

// --- sharing connections ---------------------------------------------------------------------------------------------

// The object manager's assignment rule as a table of (major type, sub type) pairs, with the questions asked.
class PairRules : public zel_ObjectManagerRules {
public:
    bool hasObjectManager() const override { return true; }
    int mayAssign(zel_PropertyObject* major, zel_PropertyObject* sub) override
    {
        const std::string pair = type(major) + ">" + type(sub);
        asked.push_back(pair);
        auto found = kinds.find(pair);
        return found == kinds.end() ? 0 : found->second;
    }
    std::map<std::string, int> kinds;
    std::vector<std::string> asked;
};

class ShareConnectionsTest : public SmallOperationsTest {
protected:
    void SetUp() override
    {
        SmallOperationsTest::SetUp();
        zel_ObjectManagerRules::install(&rules);
    }
    // A point "1" of a new object of the type (a structure object with kind 1).
    zel_ConnectionPoint* point(const char* objectType, int kind = 2)
    {
        auto* owner = make<zel_WorldObject>(zel_String(objectType), kind);
        project->addWorldObject(owner);
        return owner->createConnectionPoint(zel_String("1"), zel_String("VCS-CPX1"));
    }
    static bool isSub(zel_PropertyObject* major, zel_PropertyObject* sub, int kind)
    {
        vc_Collection<zel_PropertyObject> subs;
        major->collectSubObjects(subs, kind, zel_TypeNumberList(), zel_TypeNumberList());
        int times = 0;
        for (uint32_t i = 0; i < subs.count(); ++i)
            times += subs.at(i) == sub ? 1 : 0;
        EXPECT_LE(times, 1) << "linked once";
        return times == 1;
    }
    static std::vector<zel_ConnectionPoint*> partnersOf(zel_ConnectionPoint* p)
    {
        vc_Collection<zel_ConnectionPoint> points;
        p->getConnectedPoints(points);
        std::vector<zel_ConnectionPoint*> out;
        for (uint32_t i = 0; i < points.count(); ++i)
            out.push_back(points.at(i));
        return out;
    }

    PairRules rules;
};

TEST_F(ShareConnectionsTest, APointTakesTheOtherPointsConnectionsAndTheOtherKeepsThem)
{
    zel_ConnectionPoint* a = point("ZEL-PUMP");
    zel_ConnectionPoint* b = point("ZEL-VALV");
    zel_ConnectionPoint* q1 = point("ZEL-PIPE");
    zel_ConnectionPoint* q2 = point("ZEL-PIPE");
    b->connect(q1);
    b->connect(q2);
    a->connect(q1);  // already connected to one of them

    EXPECT_EQ(utility.shareConnections(a, b), 1);
    EXPECT_EQ(partnersOf(a), (std::vector<zel_ConnectionPoint*>{q1, q2}));
    EXPECT_EQ(partnersOf(b), (std::vector<zel_ConnectionPoint*>{q1, q2}));
    EXPECT_EQ(partnersOf(q1), (std::vector<zel_ConnectionPoint*>{b, a}));
    EXPECT_FALSE(a->isConnectedTo(b)) << "a does not become b's partner";
    // The owners were asked about once, though b has two partners.
    EXPECT_EQ(rules.asked, (std::vector<std::string>{"ZEL-PUMP>ZEL-VALV", "ZEL-VALV>ZEL-PUMP"}));
}

TEST_F(ShareConnectionsTest, TheOwnersGoOneUnderTheOtherAsTheObjectManagerAllows)
{
    struct Case {
        const char* what;
        const char* typeA;
        const char* typeB;
        std::map<std::string, int> kinds;
        int link;  // 1 a's owner above b's, 2 b's above a's, 0 neither
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {"a's owner above", "ZEL-PLNT", "ZEL-PUMP", {{"ZEL-PLNT>ZEL-PUMP", 8}}, 1, {"ZEL-PLNT>ZEL-PUMP"}},
        {"b's owner above",
         "ZEL-PUMP",
         "ZEL-PLNT",
         {{"ZEL-PLNT>ZEL-PUMP", 8}},
         2,
         {"ZEL-PUMP>ZEL-PLNT", "ZEL-PLNT>ZEL-PUMP"}},
        {"a's owner first when both may",
         "ZEL-AREA",
         "ZEL-PLNT",
         {{"ZEL-AREA>ZEL-PLNT", 8}, {"ZEL-PLNT>ZEL-AREA", 8}},
         1,
         {"ZEL-AREA>ZEL-PLNT"}},
        {"neither way", "ZEL-PUMP", "ZEL-TANK", {}, 0, {"ZEL-PUMP>ZEL-TANK", "ZEL-TANK>ZEL-PUMP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rules.kinds = c.kinds;
        rules.asked.clear();
        zel_ConnectionPoint* a = point(c.typeA, 1);
        zel_ConnectionPoint* b = point(c.typeB, 1);
        b->connect(point("ZEL-PIPE"));
        EXPECT_EQ(utility.shareConnections(a, b), 1);
        zel_ObjectWithGraphic* ownerA = a->getGraphicObject();
        zel_ObjectWithGraphic* ownerB = b->getGraphicObject();
        EXPECT_EQ(isSub(ownerA, ownerB, 8), c.link == 1);
        EXPECT_EQ(isSub(ownerB, ownerA, 8), c.link == 2);
        EXPECT_EQ(rules.asked, c.asked);
    }
}

TEST_F(ShareConnectionsTest, AConstructionSetNeverBecomesTheMajor)
{
    rules.kinds = {{"ZEL-CSET>ZEL-PLNT", 8}, {"ZEL-PLNT>ZEL-CSET", 8}, {"ZEL-PLNT>ZEL-PUMP", 8}};
    zel_ConnectionPoint* a = point("ZEL-CSET", 1);
    zel_ConnectionPoint* b = point("ZEL-PLNT", 1);
    b->connect(point("ZEL-PIPE"));
    zel_ObjectWithGraphic* set = a->getGraphicObject();
    zel_ObjectWithGraphic* plant = b->getGraphicObject();
    auto* member = make<zel_WorldObject>(zel_String("ZEL-PUMP"), 2);
    project->addWorldObject(member);
    ASSERT_EQ(set->addSubObject(member, 8), 1);

    EXPECT_EQ(utility.shareConnections(a, b), 1);
    // The plant was asked to take the set, which puts the set's members under it.
    EXPECT_EQ(rules.asked, (std::vector<std::string>{"ZEL-PLNT>ZEL-CSET", "ZEL-PLNT>ZEL-PUMP"}));
    EXPECT_FALSE(isSub(set, plant, 8));
    EXPECT_TRUE(isSub(plant, member, 8));
}

TEST_F(ShareConnectionsTest, NothingWithoutBothPointsOrWithoutObjectManager)
{
    zel_ConnectionPoint* a = point("ZEL-PUMP");
    zel_ConnectionPoint* b = point("ZEL-VALV");
    zel_ConnectionPoint* q = point("ZEL-PIPE");
    b->connect(q);
    EXPECT_EQ(utility.shareConnections(nullptr, b), 0);
    EXPECT_EQ(utility.shareConnections(a, nullptr), 0);
    zel_ObjectManagerRules::install(nullptr);
    EXPECT_EQ(utility.shareConnections(a, b), 0);
    EXPECT_FALSE(a->isConnectedTo(q));
    // A point without partners: nothing to share, and the owners are not asked about.
    zel_ObjectManagerRules::install(&rules);
    EXPECT_EQ(utility.shareConnections(q, a), 1);
    EXPECT_TRUE(rules.asked.empty());
}

// --- one of two objects -------------------------------------------------------------------------------------------

TEST_F(SmallOperationsTest, ThePreferredObjectIsTheFirstOfTwo)
{
    zel_WorldObject* x = world("ZEL-PUMP");
    zel_WorldObject* y = world("ZEL-TANK");
    struct Case {
        zel_PropertyObject* x;
        zel_PropertyObject* y;
        zel_PropertyObject* chosen;
    } cases[] = {
        {x, y, x}, {y, x, y}, {x, x, x}, {nullptr, y, nullptr}, {x, nullptr, nullptr}, {nullptr, nullptr, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(utility.preferredObject(c.x, c.y), c.chosen);
}

}  // namespace small_operations_test
}  // namespace projecttest
