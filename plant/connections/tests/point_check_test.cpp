// The check where connection markers meet, on real databases and the simulated CAD host: the refusals and the
// limit of 100 markers at one point, the turn of a 3D line's end towards the part it meets, the tests that two
// 3D lines must pass to become one, and the passes over markers sorted by origin: which points each pass
// checks, and how the first pass carries the combination of lines through the sorted markers and the
// graphics of the update without sorting again.
//
// Connecting the pairs at a point, combining runs and generating joint parts are other operations'; these
// tests look only at what the check itself decides.

#include "project_test_support.h"

#include "FakeCadHost.h"

#include "ConnectUtil.h"
#include "ConnectionPointUtil.h"
#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_Line.h"
#include "zel_PolyLine.h"
#include "zel_Property.h"
#include "zel_Vector.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace projecttest {
namespace {
namespace point_check_test {

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

struct LineFields : zel_XConnection {
    using zel_XConnection::pPolyline;
};

class Warnings : public zel_ErrorManager {
public:
    void reportWithUser(const wchar_t* text) override { reported.push_back(cadtest::narrow(zel_UcString(text))); }
    void reportWithCallStack(const zel_UcString& text) override { withCallStack.push_back(cadtest::narrow(text)); }
    std::vector<std::string> reported;
    std::vector<std::string> withCallStack;
};

using Markers = std::vector<zel_XConnectionMarker*>;

void put(zel_PropertyObject* object, const char* name, const char* value)
{
    object->setPropertyText(vc_String(name), vc_String(value), false);
}

void drop(zel_PropertyObject* object, const char* name)
{
    object->removePropertyValue(name);
}

// The helpers are public: the case tables reach them through a reference to the fixture.
class PointCheckTest : public ProjectTest {
public:
    using ProjectTest::world;

protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        m_previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&warnings);
    }
    void TearDown() override
    {
        host.detach();
        ConnectionPointUtil::instance().setRunCombiningOff(false);
        ow_GlobalContext::instance().setErrorManager(m_previousErrors);
        ProjectTest::TearDown();
    }

public:
    static ow_GraphicEntry* entry(int graphicType)
    {
        auto* e = make<ow_GraphicEntry>();
        e->setGraphicType(graphicType);
        return e;
    }
    // A marker of the graphic on its point of that name ("name;type" gives the point a type), at the point
    // and leaving it in the direction; line end 1 or 2 on a line.
    static zel_XConnectionMarker* marker(zel_XObjectGraphic* on, const char* point, const zel_Point& at,
                                         const zel_Vector& direction, int lineEnd = 0)
    {
        auto* m = make<zel_XConnectionMarker>();
        if (lineEnd)
            m->setLineEnd(lineEnd);
        on->addConnectionMarker(m, zel_String(point));
        m->setOrigin(at);
        m->setParametricMarker(true);
        m->setConnVector(direction);
        return m;
    }
    // A symbol of a new object of the type with one marker.
    zel_XConnectionMarker* symbol(const zel_Point& at, const zel_Vector& direction, const char* type = "ZEL-PUMP",
                                  const char* point = "1")
    {
        zel_WorldObject* owner = world(type);
        auto* g = make<zel_XObjectGraphic>();
        owner->addObjectGraphic(g);
        return marker(g, point, at, direction);
    }
    // A location marker ("VCS-CPLC") on a graphic of its own.
    zel_XConnectionMarker* location(const zel_Point& at)
    {
        zel_XConnectionMarker* m = symbol(at, zel_Vector(0, 0, 1), "ZEL-POLT", "EXTERNAL_1");
        m->getConnectionPoint()->setType("VCS-CPLC");
        return m;
    }
    // A straight line of a new object from one point to the other, with its start and end markers; a 3D
    // line has a graphic entry of type 20. The entity handle when given.
    zel_XConnection* line(const zel_Point& from, const zel_Point& to, bool in3d, const char* type = "ZEL-3DCL",
                          const char* handle = "", zel_WorldObject** object = nullptr)
    {
        zel_WorldObject* owner = world(type);
        auto* l = in3d ? make<zel_XConnection>(entry(20)) : make<zel_XConnection>();
        (l->*(&LineFields::pPolyline)).append(make<zel_Line>(from, to));
        owner->addObjectGraphic(l);
        const zel_Vector along(to.x() - from.x(), to.y() - from.y(), to.z() - from.z());
        marker(l, "1", from, zel_Vector(-along.x(), -along.y(), -along.z()), 1);
        marker(l, "2", to, along, 2);
        if (*handle)
            l->getHandles().assign(handle);
        if (object)
            *object = owner;
        return l;
    }

    std::vector<std::string> callsOf(const std::string& operation) const
    {
        std::vector<std::string> found;
        for (const std::string& call : host.calls())
            if (call.rfind(operation, 0) == 0)
                found.push_back(call);
        return found;
    }
    static bool anyChanged(const Markers& markers)
    {
        for (zel_XConnectionMarker* m : markers)
            if (m && m->isConnectionChanged())
                return true;
        return false;
    }
    static void setChanged(const Markers& markers, bool on)
    {
        for (zel_XConnectionMarker* m : markers)
            m->setConnectionChanged(on);
    }

    cadtest::FakeCadHost host;
    Warnings warnings;

private:
    zel_ErrorManager* m_previousErrors = nullptr;
};

const zel_Point kAt(1, 2, 3);

// --- one point: when the check refuses, passes or clears the marks -------------------------------------------

TEST_F(PointCheckTest, APointIsCheckedOnlyWithHostOpenDrawingAndChangedMarkersOfGraphics)
{
    struct Case {
        const char* name;
        std::function<void(PointCheckTest&, Markers&)> arrange;
        int result;
        bool marksCleared;
    } cases[] = {
        {"two changed markers", [](PointCheckTest&, Markers&) {}, 1, true},
        {"without host", [](PointCheckTest& t, Markers&) { t.host.detach(); }, 0, false},
        {"host of kind 1, drawing not open", [](PointCheckTest& t, Markers&) { t.host.setHostKind(1); }, 0, false},
        {"host of kind 1, drawing open",
         [](PointCheckTest& t, Markers&) {
             t.host.setHostKind(1);
             t.host.drawing().setVariable(L"IS_DRAWING_OPEN", L"YES");
         },
         1, true},
        {"one marker", [](PointCheckTest&, Markers& m) { m.pop_back(); }, 0, false},
        {"a null marker", [](PointCheckTest&, Markers& m) { m.push_back(nullptr); }, 0, false},
        {"a marker without graphic",
         [](PointCheckTest&, Markers& m) {
             auto* loose = make<zel_XConnectionMarker>();
             loose->setOrigin(kAt);
             m.push_back(loose);
         },
         0, false},
        {"one marker changed", [](PointCheckTest&, Markers& m) { m[0]->setConnectionChanged(false); }, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.attach();
        Markers markers{symbol(kAt, zel_Vector(1, 0, 0)), symbol(kAt, zel_Vector(-1, 0, 0))};
        c.arrange(*this, markers);
        const Markers given(markers.begin(), markers.begin() + std::min<std::size_t>(markers.size(), 2));
        ConnectUtil utility;
        zel_XConnection* newLine = reinterpret_cast<zel_XConnection*>(this);
        EXPECT_EQ(utility.checkMarkersAtPoint(markers.data(), int(markers.size()), newLine, true), c.result);
        EXPECT_EQ(newLine, nullptr);
        EXPECT_EQ(anyChanged(given), !c.marksCleared);
        host.detach();
        host.setHostKind(0);
        host.drawing().removeVariable(L"IS_DRAWING_OPEN");
    }
}

TEST_F(PointCheckTest, APointWithoutChangedMarkerIsLeftAlone)
{
    host.attach();
    zel_XConnection* l = line(zel_Point(0, 0, 0), kAt, true, "ZEL-3DCL", "A1");
    Markers markers{l->getEndMarker(), symbol(kAt, zel_Vector(0, 1, 0))};
    setChanged(markers, false);
    host.clearCalls();
    zel_XConnection* newLine = nullptr;
    EXPECT_EQ(ConnectUtil().checkMarkersAtPoint(markers.data(), 2, newLine, true), 1);
    // The end meets the symbol at an angle, yet nothing is turned.
    EXPECT_TRUE(callsOf("setLineEndDirection").empty());
    EXPECT_EQ(ConnectUtil().checkMarkersAtPoint(nullptr, 2, newLine, true), 0);
}

// --- at most 100 markers at one point ----------------------------------------------------------------------------

TEST_F(PointCheckTest, AHundredMarkersAreCheckedAndOneMoreIsRefusedWithBothWarnings)
{
    host.attach();
    zel_WorldObject* owner = world("ZEL-PUMP");
    auto* g = make<zel_XObjectGraphic>();
    owner->addObjectGraphic(g);
    Markers markers;
    for (int i = 0; i < 101; ++i)
        markers.push_back(marker(g, std::to_string(i + 1).c_str(), zel_Point(1.234, 2.5, -3), zel_Vector(1, 0, 0)));

    struct Case {
        int count;
        bool firstNull;
        int result;
        std::vector<std::string> reported;
        std::vector<std::string> shown;
    } cases[] = {
        {100, false, 1, {}, {}},
        {101, false, 0, {"WARNING_MAX_CM_ON_POINT2 : 1.23,2.50,-3.00"}, {"showError WARNING_MAX_CM_ON_POINT"}},
        {101, true, 0, {"WARNING_MAX_CM_ON_POINT"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.firstNull ? " first null" : ""));
        setChanged(markers, true);
        warnings.reported.clear();
        host.clearCalls();
        Markers given(markers.begin(), markers.begin() + c.count);
        if (c.firstNull)
            given[0] = nullptr;
        zel_XConnection* newLine = nullptr;
        EXPECT_EQ(ConnectUtil().checkMarkersAtPoint(given.data(), c.count, newLine, true), c.result);
        EXPECT_EQ(warnings.reported, c.reported);
        EXPECT_EQ(callsOf("showError"), c.shown);
        // A refused point keeps its marks for the next update; a checked one is done.
        EXPECT_EQ(markers[1]->isConnectionChanged(), c.result == 0);
    }
}

// --- 3D line ends meeting a part -----------------------------------------------------------------------------------

TEST_F(PointCheckTest, AThreeDLineEndIsTurnedTowardsAPartItMeetsAtAnAngle)
{
    struct Case {
        const char* name;
        double dx, dy;      // the part's marker direction where the line ends at the point
        bool lineFirst;     // the line's marker comes first at the point
        bool atStart;       // the part meets the line's start (the direction mirrored in x)
        bool withLocation;  // a location marker meets there too
        bool lineIn3d;
        const char* expected;  // the turn, or "" for none
    } cases[] = {
        {"straight through", -1, 0, true, false, false, true, ""},
        {"within 0.01 rad", -std::cos(0.009), std::sin(0.009), true, false, false, true, ""},
        {"by more than 0.01 rad", -std::cos(0.02), std::sin(0.02), true, false, false, true,
         "setLineEndDirection A1 1 "},
        {"at a right angle", 0, 1, true, false, false, true, "setLineEndDirection A1 1 (0,1,0)"},
        {"the line second", 0, 1, false, false, false, true, "setLineEndDirection A1 1 (0,1,0)"},
        {"at the line's start", 0, 1, true, true, false, true, "setLineEndDirection A1 0 (0,1,0)"},
        {"straight through at the start", -1, 0, true, true, false, true, ""},
        {"a location marker beside", 0, 1, true, false, true, true, "setLineEndDirection A1 1 (0,1,0)"},
        {"a 2D line", 0, 1, true, false, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.attach();
        // The line runs along x to (or from) the point; straight through, the part's marker points back
        // along the line.
        const zel_Point other =
            c.atStart ? zel_Point(kAt.x() + 10, kAt.y(), kAt.z()) : zel_Point(kAt.x() - 10, kAt.y(), kAt.z());
        zel_XConnection* l =
            c.atStart ? line(kAt, other, c.lineIn3d, "ZEL-3DCL", "A1") : line(other, kAt, c.lineIn3d, "ZEL-3DCL", "A1");
        zel_XConnectionMarker* atLine = c.atStart ? l->getStartMarker() : l->getEndMarker();
        // Mirrored for the start; + 0.0 keeps a zero from turning into -0.
        const double dx = (c.atStart ? -c.dx : c.dx) + 0.0;
        zel_XConnectionMarker* part = symbol(kAt, zel_Vector(dx, c.dy, 0), "ZEL-VALV");
        Markers markers = c.lineFirst ? Markers{atLine, part} : Markers{part, atLine};
        if (c.withLocation)
            markers.insert(markers.begin() + 1, location(kAt));
        host.clearCalls();
        zel_XConnection* newLine = nullptr;
        EXPECT_EQ(ConnectUtil().checkMarkersAtPoint(markers.data(), int(markers.size()), newLine, true), 1);
        const std::vector<std::string> turns = callsOf("setLineEndDirection");
        if (!*c.expected) {
            EXPECT_TRUE(turns.empty()) << turns.front();
        } else {
            ASSERT_EQ(turns.size(), 1u);
            EXPECT_EQ(turns[0].rfind(c.expected, 0), 0u) << turns[0];
        }
        host.detach();
    }
}

TEST_F(PointCheckTest, TwoThreeDLinesAtAnAngleAreNeitherTurnedNorCombined)
{
    host.attach();
    zel_XConnection* a = line(zel_Point(0, 0, 0), kAt, true, "ZEL-3DCL", "A1");
    zel_XConnection* b = line(kAt, zel_Point(kAt.x(), kAt.y() + 10, kAt.z()), true, "ZEL-3DCL", "B1");
    Markers markers{a->getEndMarker(), b->getStartMarker()};
    host.clearCalls();
    zel_XConnection* newLine = nullptr;
    EXPECT_EQ(ConnectUtil().checkMarkersAtPoint(markers.data(), 2, newLine, true), 1);
    EXPECT_TRUE(callsOf("setLineEndDirection").empty());
    EXPECT_EQ(newLine, nullptr);
}

TEST_F(PointCheckTest, AFailureInTheCheckIsReportedAndAnswersZero)
{
    host.attach();
    zel_XConnection* l = line(zel_Point(0, 0, 0), kAt, true, "ZEL-3DCL", "A1");
    Markers markers{l->getEndMarker(), symbol(kAt, zel_Vector(0, 1, 0))};
    host.throwing.insert("setLineEndDirection");
    zel_XConnection* newLine = nullptr;
    EXPECT_EQ(ConnectUtil().checkMarkersAtPoint(markers.data(), 2, newLine, true), 0);
    EXPECT_EQ(callsOf("setLineEndDirection").size(), 1u);
    // The marks cleared before the failure stay cleared.
    EXPECT_FALSE(anyChanged(markers));
    ASSERT_EQ(warnings.withCallStack.size(), 1u);
    EXPECT_EQ(warnings.withCallStack[0].rfind("UCONNECT (line 2039) ", 0), 0u) << warnings.withCallStack[0];
}

// --- two 3D lines in line ------------------------------------------------------------------------------------------

TEST_F(PointCheckTest, TwoThreeDLinesMayBecomeOneOnlyWhenSizeLengthLineCatalogueAndAnglesAgree)
{
    struct Case {
        const char* name;
        std::function<void(PointCheckTest&, zel_WorldObject*, zel_WorldObject*)> arrange;
        bool combinable;
    } cases[] = {
        {"all agree", [](PointCheckTest&, zel_WorldObject*, zel_WorldObject*) {}, true},
        {"other DN", [](PointCheckTest&, zel_WorldObject*, zel_WorldObject* b) { put(b, "DN", "80"); }, false},
        {"no DN on one", [](PointCheckTest&, zel_WorldObject* a, zel_WorldObject*) { drop(a, "DN"); }, false},
        {"no allowed length on one",
         [](PointCheckTest&, zel_WorldObject*, zel_WorldObject* b) { drop(b, "ALLOWEDLENGTH"); }, false},
        {"an empty allowed length",
         [](PointCheckTest&, zel_WorldObject* a, zel_WorldObject*) { put(a, "ALLOWEDLENGTH", ""); }, false},
        {"an allowed length marked empty",
         [](PointCheckTest&, zel_WorldObject*, zel_WorldObject* b) { put(b, "ALLOWEDLENGTH", "999999999"); }, false},
        {"the smaller allowed length short of both lines",
         [](PointCheckTest&, zel_WorldObject*, zel_WorldObject* b) { put(b, "ALLOWEDLENGTH", "19.5"); }, false},
        {"the smaller allowed length just the two lines",
         [](PointCheckTest&, zel_WorldObject*, zel_WorldObject* b) { put(b, "ALLOWEDLENGTH", "20"); }, true},
        {"two pipe lines",
         [](PointCheckTest& t, zel_WorldObject* a, zel_WorldObject* b) {
             t.world("ZEL-PLIN")->addSubObject(a, ow_LinkKind::STRUCTURE);
             t.world("ZEL-PLIN")->addSubObject(b, ow_LinkKind::STRUCTURE);
         },
         false},
        {"one pipe line for both",
         [](PointCheckTest& t, zel_WorldObject* a, zel_WorldObject* b) {
             zel_WorldObject* pipeLine = t.world("ZEL-PLIN");
             pipeLine->addSubObject(a, ow_LinkKind::STRUCTURE);
             pipeLine->addSubObject(b, ow_LinkKind::STRUCTURE);
         },
         true},
        {"a pipe line for one",
         [](PointCheckTest& t, zel_WorldObject* a, zel_WorldObject*) {
             t.world("ZEL-PLIN")->addSubObject(a, ow_LinkKind::STRUCTURE);
         },
         true},
        {"a catalogue entry for one",
         [](PointCheckTest&, zel_WorldObject* a, zel_WorldObject*) { put(a, "CATALOG_ID", "C-1"); }, false},
        {"two catalogue entries",
         [](PointCheckTest&, zel_WorldObject* a, zel_WorldObject* b) {
             put(a, "CATALOG_ID", "C-1");
             put(b, "CATALOG_ID", "C-2");
         },
         false},
        {"one catalogue entry for both",
         [](PointCheckTest&, zel_WorldObject* a, zel_WorldObject* b) {
             put(a, "CATALOG_ID", "C-1");
             put(b, "CATALOG_ID", "C-1");
         },
         true},
        {"an end angle on the first",
         [](PointCheckTest&, zel_WorldObject* a, zel_WorldObject*) { put(a, "PARAMETER_WXYE", "5"); }, false},
        {"an end angle on the second",
         [](PointCheckTest&, zel_WorldObject*, zel_WorldObject* b) { put(b, "PARAMETER_WXZA", "-1.5"); }, false},
        {"end angles of zero",
         [](PointCheckTest&, zel_WorldObject* a, zel_WorldObject* b) {
             put(a, "PARAMETER_WXYA", "0");
             put(b, "PARAMETER_WXZE", "0");
         },
         true},
        {"run combining off",
         [](PointCheckTest&, zel_WorldObject*, zel_WorldObject*) {
             ConnectionPointUtil::instance().setRunCombiningOff(true);
         },
         false},
        {"run combining off without host",
         [](PointCheckTest& t, zel_WorldObject*, zel_WorldObject*) {
             ConnectionPointUtil::instance().setRunCombiningOff(true);
             t.host.detach();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.attach();
        zel_WorldObject* a = nullptr;
        zel_WorldObject* b = nullptr;
        zel_XConnection* first = line(zel_Point(0, 0, 0), zel_Point(10, 0, 0), true, "ZEL-3DCL", "", &a);
        zel_XConnection* second = line(zel_Point(10, 0, 0), zel_Point(20, 0, 0), true, "QBR-3DCL", "", &b);
        for (zel_WorldObject* o : {a, b}) {
            put(o, "DN", "50");
            put(o, "ALLOWEDLENGTH", "30");
        }
        c.arrange(*this, a, b);
        ConnectUtil utility;
        EXPECT_EQ(utility.mayCombine3dLines(first->getEndMarker(), second->getStartMarker()), c.combinable);
        if (!c.combinable) {
            zel_XConnection* newLine = reinterpret_cast<zel_XConnection*>(this);
            EXPECT_EQ(utility.combineCollinear3dLines(first->getEndMarker(), second->getStartMarker(), newLine), 0);
            EXPECT_EQ(newLine, nullptr);
        }
        ConnectionPointUtil::instance().setRunCombiningOff(false);
        host.detach();
    }
    // Markers of anything but lines never combine.
    EXPECT_FALSE(ConnectUtil().mayCombine3dLines(symbol(kAt, zel_Vector(1, 0, 0)), symbol(kAt, zel_Vector(-1, 0, 0))));
    EXPECT_FALSE(ConnectUtil().mayCombine3dLines(nullptr, nullptr));
}

// --- the drawing-wide check ------------------------------------------------------------------------------------------

TEST_F(PointCheckTest, TheDrawingWidePassNeedsADrawingAndEndsWithAnEmptyIndex)
{
    host.attach();
    vc_Collection<zel_XCadObject> graphics;
    zel_XConnection* l = line(zel_Point(0, 0, 0), kAt, true);
    graphics.append(l);
    ConnectionPointUtil& points = ConnectionPointUtil::instance();
    EXPECT_EQ(points.checkConnectionsAtPoints(nullptr, graphics, 1), 0);
    // The marker index of a drawing without markers is empty: the pass is done at once and changes nothing.
    zel_CadDrawing* drawing = make<zel_CadDrawing>();
    for (int selection : {1, 2}) {
        EXPECT_EQ(points.checkConnectionsAtPoints(drawing, graphics, selection), 1);
        ASSERT_EQ(graphics.count(), 1u);
        EXPECT_EQ(graphics.at(0), l);
    }
}

// --- the passes over the sorted markers --------------------------------------------------------------------------

// A check that records the points it is given and answers 1.
struct Recorder {
    ConnectionPointUtil::MarkerGroupCheck check()
    {
        return [this](zel_XConnectionMarker** group, int count, zel_XConnection*& newLine) {
            newLine = nullptr;
            points.emplace_back(group, group + count);
            return 1;
        };
    }
    std::vector<Markers> points;
};

TEST_F(PointCheckTest, EachPassChecksItsOwnKindOfPoint)
{
    // Points along x, in the order of their origins; a null entry inside a point is passed over.
    zel_XConnection* l1 = line(zel_Point(0, 0, 0), zel_Point(10, 0, 0), false, "ZEL-PIPE");
    zel_XConnection* l2 = line(zel_Point(10, 0, 0), zel_Point(20, 0, 0), false, "ZEL-PIPE");
    zel_XConnection* l3 = line(zel_Point(20, 0, 0), zel_Point(30, 0, 0), false, "ZEL-PIPE");
    zel_XConnection* l4 = line(zel_Point(30, 0, 0), zel_Point(40, 0, 0), false, "ZEL-PIPE");
    zel_XConnection* self = line(zel_Point(50, 0, 0), zel_Point(50, 0, 0), false, "ZEL-PIPE");
    zel_XConnectionMarker* valveAt20 = symbol(zel_Point(20, 0, 0), zel_Vector(1, 0, 0), "ZEL-VALV");
    zel_XConnectionMarker* pumpAt40 = symbol(zel_Point(40, 0, 0), zel_Vector(-1, 0, 0));
    zel_XConnectionMarker* alone = symbol(zel_Point(60, 0, 0), zel_Vector(1, 0, 0));
    l3->getEndMarker()->setConnectionChanged(false);
    l4->getStartMarker()->setConnectionChanged(false);
    Markers sorted{
        l1->getStartMarker(),  // 0: alone
        l1->getEndMarker(),
        nullptr,
        l2->getStartMarker(),  // 10: two lines, changed
        l2->getEndMarker(),
        l3->getStartMarker(),
        valveAt20,  // 20: three
        l3->getEndMarker(),
        l4->getStartMarker(),  // 30: two lines, not changed
        l4->getEndMarker(),
        pumpAt40,  // 40: a line and a part
        self->getStartMarker(),
        self->getEndMarker(),  // 50: both ends of one line
        alone,                 // 60
    };
    vc_Collection<zel_XCadObject> graphics;
    Recorder first;
    EXPECT_EQ(
        ConnectionPointUtil::combineLinesAtMeetingEnds(sorted.data(), int32_t(sorted.size()), graphics, first.check()),
        0);
    EXPECT_EQ(first.points, (std::vector<Markers>{{l1->getEndMarker(), l2->getStartMarker()}}));

    Recorder others;
    ConnectionPointUtil::checkMeetingPoints(sorted.data(), int32_t(sorted.size()), others.check());
    EXPECT_EQ(others.points, (std::vector<Markers>{{l2->getEndMarker(), l3->getStartMarker(), valveAt20},
                                                   {l4->getEndMarker(), pumpAt40}}));
    EXPECT_EQ(graphics.count(), 0u);
}

// A check that combines the two lines meeting at a point into a new line from the one's far end to the
// other's, as combining runs does; the new line may run the other way round or lie elsewhere, or none may
// come back.
class Combiner {
public:
    enum class Made { Forward, Reversed, Elsewhere, None };
    Combiner(std::function<zel_XConnection*(const zel_Point&, const zel_Point&)> make, Made made)
        : m_make(std::move(make)), m_made(made)
    {}
    ConnectionPointUtil::MarkerGroupCheck check()
    {
        return [this](zel_XConnectionMarker** group, int count, zel_XConnection*& newLine) {
            newLine = nullptr;
            ++calls;
            if (count != 2)
                return 1;
            const zel_Point from = farOrigin(group[0]);
            const zel_Point to = farOrigin(group[1]);
            if (m_made == Made::None)
                return 2;
            if (m_made == Made::Elsewhere)
                newLine = m_make(zel_Point(from.x(), from.y() + 5, 0), zel_Point(to.x(), to.y() + 5, 0));
            else
                newLine = m_made == Made::Forward ? m_make(from, to) : m_make(to, from);
            made.push_back(newLine);
            return 2;
        };
    }
    int calls = 0;
    std::vector<zel_XConnection*> made;

private:
    static zel_Point farOrigin(zel_XConnectionMarker* m)
    {
        auto* l = static_cast<zel_XConnection*>(m->objectGraphic());
        zel_XConnectionMarker* start = l->getStartMarker();
        return (start == m ? l->getEndMarker() : start)->getOrigin();
    }
    std::function<zel_XConnection*(const zel_Point&, const zel_Point&)> m_make;
    Made m_made;
};

TEST_F(PointCheckTest, CombinedLinesLeaveTheMarkersAndTheGraphicsAndTheNewLineTakesTheirFarEnds)
{
    using Made = Combiner::Made;
    const auto newLine = [this](const zel_Point& from, const zel_Point& to) {
        return line(from, to, false, "ZEL-PIPE");
    };
    struct Case {
        Made made;
        int calls;  // a new line in place meets the third line and is combined again
    } cases[] = {{Made::Forward, 2}, {Made::Reversed, 2}, {Made::Elsewhere, 1}, {Made::None, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.made));
        zel_XConnection* l1 = line(zel_Point(0, 0, 0), zel_Point(10, 0, 0), false, "ZEL-PIPE");
        zel_XConnection* l2 = line(zel_Point(10, 0, 0), zel_Point(20, 0, 0), false, "ZEL-PIPE");
        zel_XConnection* l3 = line(zel_Point(20, 0, 0), zel_Point(30, 0, 0), false, "ZEL-PIPE");
        zel_XConnectionMarker* pump = symbol(zel_Point(40, 0, 0), zel_Vector(1, 0, 0));
        Markers sorted{l1->getStartMarker(),
                       l1->getEndMarker(),
                       l2->getStartMarker(),
                       l2->getEndMarker(),
                       l3->getStartMarker(),
                       l3->getEndMarker(),
                       pump};
        const Markers before = sorted;
        vc_Collection<zel_XCadObject> graphics;
        for (zel_XCadObject* g : {static_cast<zel_XCadObject*>(l1), static_cast<zel_XCadObject*>(pump),
                                  static_cast<zel_XCadObject*>(l2), static_cast<zel_XCadObject*>(l3)})
            graphics.append(g);
        Combiner combiner(newLine, c.made);
        EXPECT_EQ(ConnectionPointUtil::combineLinesAtMeetingEnds(sorted.data(), int32_t(sorted.size()), graphics,
                                                                 combiner.check()),
                  c.calls);
        EXPECT_EQ(combiner.calls, c.calls);

        std::vector<zel_XCadObject*> left;
        for (std::uint32_t i = 0; i < graphics.count(); ++i)
            left.push_back(graphics.at(i));
        switch (c.made) {
        case Made::Forward:
        case Made::Reversed: {
            // The first new line was combined with the third line again: only the last one is left.
            ASSERT_EQ(combiner.made.size(), 2u);
            zel_XConnection* last = combiner.made[1];
            EXPECT_EQ(left, (std::vector<zel_XCadObject*>{pump, last}));
            zel_XConnectionMarker* at0 = c.made == Made::Forward ? last->getStartMarker() : last->getEndMarker();
            zel_XConnectionMarker* at30 = c.made == Made::Forward ? last->getEndMarker() : last->getStartMarker();
            EXPECT_EQ(sorted, (Markers{at0, nullptr, nullptr, nullptr, nullptr, at30, pump}));
            break;
        }
        case Made::Elsewhere: {
            // A new line whose ends lie elsewhere is put in the far ends' places only after the pass, so it
            // meets the third line in no combination; the caller sorts it into place.
            ASSERT_EQ(combiner.made.size(), 1u);
            zel_XConnection* made = combiner.made[0];
            EXPECT_EQ(left, (std::vector<zel_XCadObject*>{pump, l3, made}));
            EXPECT_EQ(sorted, (Markers{made->getStartMarker(), nullptr, nullptr, made->getEndMarker(), before[4],
                                       before[5], pump}));
            break;
        }
        case Made::None:
            EXPECT_EQ(left, (std::vector<zel_XCadObject*>{pump, l3}));
            EXPECT_EQ(sorted, (Markers{nullptr, nullptr, nullptr, nullptr, before[4], before[5], pump}));
            break;
        }
    }
}

TEST_F(PointCheckTest, ALongRunIsCombinedPointByPointInOnePass)
{
    // Forty lines end to end; each combination's new line meets the next line at the next point in the
    // order, so one pass makes one line of them all, looking at each point once.
    const int lines = 40;
    Markers sorted;
    vc_Collection<zel_XCadObject> graphics;
    for (int i = 0; i < lines; ++i) {
        zel_XConnection* l = line(zel_Point(10.0 * i, 0, 0), zel_Point(10.0 * (i + 1), 0, 0), false, "ZEL-PIPE");
        sorted.push_back(l->getStartMarker());
        sorted.push_back(l->getEndMarker());
        graphics.append(l);
    }
    Combiner combiner([this](const zel_Point& from, const zel_Point& to) { return line(from, to, false, "ZEL-PIPE"); },
                      Combiner::Made::Forward);
    EXPECT_EQ(ConnectionPointUtil::combineLinesAtMeetingEnds(sorted.data(), int32_t(sorted.size()), graphics,
                                                             combiner.check()),
              lines - 1);
    EXPECT_EQ(combiner.calls, lines - 1);
    ASSERT_EQ(graphics.count(), 1u);
    zel_XConnection* run = combiner.made.back();
    EXPECT_EQ(graphics.at(0), run);
    EXPECT_EQ(sorted.front(), run->getStartMarker());
    EXPECT_EQ(sorted.back(), run->getEndMarker());
    for (std::size_t i = 1; i + 1 < sorted.size(); ++i)
        EXPECT_EQ(sorted[i], nullptr) << i;
}

}  // namespace point_check_test
}  // namespace
}  // namespace projecttest
