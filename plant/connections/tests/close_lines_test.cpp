// Closing the connection lines at a removed or moved symbol, on real databases against the simulated CAD
// host: where the loose ends go (the meeting point of the end segments, the middle of a straight run, just
// short of either with the gap-leaving variant), which lines take part, the meeting point of two end
// segments on its own, and the whole update after a symbol moved away from two pipes.

#include "line_test_world.h"

#include "ConnectUtil.h"
#include "ConnectionPointUtil.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "zel_Arc.h"
#include "zel_ConnectionPoint.h"
#include "zel_Line.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PolyLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace linetest {
namespace {

void join(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    a->addIndependentMarker(b);
    b->addIndependentMarker(a);
}

// The line's vertices, each within a nanometre of the one expected.
::testing::AssertionResult runsThrough(zel_XConnection* line, std::vector<zel_Point> points)
{
    const zel_PolyLine& course = line->getPolyline();
    std::vector<zel_Point> vertices;
    for (int32_t i = 0; i < course.segmentCount(); ++i)
        vertices.push_back(course.segment(i)->getStartPoint());
    if (course.segmentCount() > 0)
        vertices.push_back(course.lastSegment()->getEndPoint());
    bool same = vertices.size() == points.size();
    for (std::size_t i = 0; same && i < points.size(); ++i)
        same = vertices[i].distance(points[i]) < 1e-9;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the course is " << courseOf(line);
}

class CloseLinesTest : public LineWorldTest {
protected:
    // A symbol with a marker per point; each line's end at the point is joined to that marker (a line end
    // is its end marker: 1 start, 2 end).
    struct Attached {
        zel_XConnection* line;
        int end;
    };
    zel_XObjectGraphic* symbolJoining(std::initializer_list<zel_Point> at, std::vector<Attached> lines,
                                      const char* pointType = "")
    {
        std::vector<Port> ports;
        for (const zel_Point& p : at)
            ports.push_back({p, zel_Vector(1, 0, 0)});
        std::vector<zel_XConnectionMarker*> markers;
        zel_XObjectGraphic* symbol = component("ZEL-VALV", ports, &markers, pointType);
        for (std::size_t i = 0; i < lines.size() && i < markers.size(); ++i)
            join(markers[i], lines[i].end == 1 ? lines[i].line->getStartMarker() : lines[i].line->getEndMarker());
        return symbol;
    }
};

TEST_F(CloseLinesTest, TheLooseEndsGoWhereTheirEndSegmentsMeet)
{
    struct Case {
        const char* title;
        bool leaveGap;
        zel_Point horizontalEnd;
        zel_Point verticalEnd;
    } cases[] = {
        {"to the corner", false, zel_Point(0, 0, 0), zel_Point(0, 0, 0)},
        {"leaving a gap", true, zel_Point(-0.001, 0, 0), zel_Point(0, 0.001, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_XConnection* horizontal = drawnLine({zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)});
        zel_XConnection* vertical = drawnLine({zel_Point(0, 10, 0), zel_Point(0, 1, 0)});
        zel_XObjectGraphic* symbol =
            symbolJoining({zel_Point(-1, 0, 0), zel_Point(0, 1, 0)}, {{horizontal, 2}, {vertical, 2}});
        ConnectUtil utility;
        EXPECT_EQ(utility.closeLinesAtRemovedGraphic(symbol, false, c.leaveGap), 1);
        EXPECT_TRUE(runsThrough(horizontal, {zel_Point(-10, 0, 0), c.horizontalEnd}));
        EXPECT_TRUE(runsThrough(vertical, {zel_Point(0, 10, 0), c.verticalEnd}));
        EXPECT_EQ(horizontal->getEndMarker()->compareOriginToPoint(c.horizontalEnd), 0) << "the line read itself back";
    }
}

TEST_F(CloseLinesTest, TwoLinesOfAStraightRunMeetInTheMiddle)
{
    for (bool leaveGap : {false, true}) {
        SCOPED_TRACE(leaveGap ? "leaving a gap" : "closed");
        zel_XConnection* left = drawnLine({zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)});
        zel_XConnection* right = drawnLine({zel_Point(1, 0, 0), zel_Point(10, 0, 0)});
        zel_XObjectGraphic* symbol = symbolJoining({zel_Point(-1, 0, 0), zel_Point(1, 0, 0)}, {{left, 2}, {right, 1}});
        ConnectUtil utility;
        EXPECT_EQ(utility.closeLinesAtRemovedGraphic(symbol, false, leaveGap), 1);
        const double gap = leaveGap ? 0.001 : 0;
        EXPECT_TRUE(runsThrough(left, {zel_Point(-10, 0, 0), zel_Point(-gap, 0, 0)}));
        EXPECT_TRUE(runsThrough(right, {zel_Point(gap, 0, 0), zel_Point(10, 0, 0)}));
    }
}

// Three lines: all go to one point when their end segments all meet there; otherwise only the two that
// continue each other are joined, and the third end stays loose.
TEST_F(CloseLinesTest, ThreeLinesMeetAtOnePointOrOnlyTheStraightPairIsJoined)
{
    {
        SCOPED_TRACE("all three meet");
        zel_XConnection* left = drawnLine({zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)});
        zel_XConnection* top = drawnLine({zel_Point(0, 10, 0), zel_Point(0, 1, 0)});
        zel_XConnection* right = drawnLine({zel_Point(1, 0, 0), zel_Point(10, 0, 0)});
        zel_XObjectGraphic* symbol = symbolJoining({zel_Point(-1, 0, 0), zel_Point(0, 1, 0), zel_Point(1, 0, 0)},
                                                   {{left, 2}, {top, 2}, {right, 1}});
        ConnectUtil utility;
        EXPECT_EQ(utility.closeLinesAtRemovedGraphic(symbol, false, false), 1);
        EXPECT_TRUE(runsThrough(left, {zel_Point(-10, 0, 0), zel_Point(0, 0, 0)}));
        EXPECT_TRUE(runsThrough(top, {zel_Point(0, 10, 0), zel_Point(0, 0, 0)}));
        EXPECT_TRUE(runsThrough(right, {zel_Point(0, 0, 0), zel_Point(10, 0, 0)}));
    }
    for (bool leaveGap : {false, true}) {
        SCOPED_TRACE(leaveGap ? "one runs beside them, leaving gaps" : "one runs beside them");
        zel_XConnection* left = drawnLine({zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)});
        zel_XConnection* beside = drawnLine({zel_Point(10, 2, 0), zel_Point(0.5, 2, 0)});
        zel_XConnection* right = drawnLine({zel_Point(1, 0, 0), zel_Point(10, 0, 0)});
        zel_XObjectGraphic* symbol = symbolJoining({zel_Point(-1, 0, 0), zel_Point(0.5, 2, 0), zel_Point(1, 0, 0)},
                                                   {{left, 2}, {beside, 2}, {right, 1}});
        ConnectUtil utility;
        EXPECT_EQ(utility.closeLinesAtRemovedGraphic(symbol, false, leaveGap), 1);
        const double gap = leaveGap ? 0.002 : 0;
        EXPECT_TRUE(runsThrough(left, {zel_Point(-10, 0, 0), zel_Point(-gap, 0, 0)}));
        EXPECT_TRUE(runsThrough(right, {zel_Point(gap, 0, 0), zel_Point(10, 0, 0)}));
        EXPECT_TRUE(runsThrough(beside, {zel_Point(10, 2, 0), zel_Point(0.5, 2, 0)}));
    }
}

TEST_F(CloseLinesTest, LinesThatDoNotMeetOrStandAloneStayAsTheyAre)
{
    {
        SCOPED_TRACE("two parallel lines side by side");
        zel_XConnection* left = drawnLine({zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)});
        zel_XConnection* right = drawnLine({zel_Point(1, 2, 0), zel_Point(10, 2, 0)});
        zel_XObjectGraphic* symbol = symbolJoining({zel_Point(-1, 0, 0), zel_Point(1, 2, 0)}, {{left, 2}, {right, 1}});
        EXPECT_EQ(ConnectUtil().closeLinesAtRemovedGraphic(symbol, false, false), 1);
        EXPECT_TRUE(runsThrough(left, {zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)}));
        EXPECT_TRUE(runsThrough(right, {zel_Point(1, 2, 0), zel_Point(10, 2, 0)}));
    }
    {
        SCOPED_TRACE("one line");
        zel_XConnection* only = drawnLine({zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)});
        zel_XObjectGraphic* symbol = symbolJoining({zel_Point(-1, 0, 0)}, {{only, 2}});
        host.clearCalls();
        EXPECT_EQ(ConnectUtil().closeLinesAtRemovedGraphic(symbol, false, false), 1);
        EXPECT_TRUE(runsThrough(only, {zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)}));
        EXPECT_EQ(host.transcript().find("moveLineEnd"), std::string::npos);
    }
}

TEST_F(CloseLinesTest, ALocationsLinesRunPastItAndAreLeftAlone)
{
    auto* kind = make<zel_ConnectionPoint>();
    kind->setType("VCS-CPLC");
    ASSERT_TRUE(world("ZEL-VALV")->globalElements()->addConnectionPoint(kind));
    zel_XConnection* left = drawnLine({zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)});
    zel_XConnection* right = drawnLine({zel_Point(1, 0, 0), zel_Point(10, 0, 0)});
    zel_XObjectGraphic* location =
        symbolJoining({zel_Point(-1, 0, 0), zel_Point(1, 0, 0)}, {{left, 2}, {right, 1}}, "VCS-CPLC");
    vc_Collection<zel_XCadObject> graphics;
    EXPECT_EQ(ConnectUtil().closeLinesAtGraphic(location, graphics, false, false), 1);
    EXPECT_EQ(graphics.count(), 0u);
    EXPECT_TRUE(runsThrough(left, {zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)}));
    EXPECT_TRUE(runsThrough(right, {zel_Point(1, 0, 0), zel_Point(10, 0, 0)}));
}

// A moved symbol: only the lines whose end it left behind are closed, and they join the update's graphics.
TEST_F(CloseLinesTest, AMovedSymbolClosesOnlyTheLinesItLeftBehind)
{
    zel_XConnection* left = drawnLine({zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)});
    zel_XConnection* top = drawnLine({zel_Point(0, 10, 0), zel_Point(0, 1, 0)});
    zel_XConnection* touching = drawnLine({zel_Point(20, 5, 0), zel_Point(5, 5, 0)});
    zel_XObjectGraphic* symbol = symbolJoining({zel_Point(-1, 5, 0), zel_Point(0, 6, 0), zel_Point(5, 5, 0)},
                                               {{left, 2}, {top, 2}, {touching, 2}});
    vc_Collection<zel_XCadObject> graphics;
    graphics.append(symbol);
    graphics.append(left);
    EXPECT_EQ(ConnectUtil().closeLinesAtGraphic(symbol, graphics, true, false), 1);
    ASSERT_EQ(graphics.count(), 3u);
    EXPECT_EQ(graphics.at(0), symbol);
    EXPECT_EQ(graphics.at(1), left);
    EXPECT_EQ(graphics.at(2), top);
    EXPECT_TRUE(runsThrough(left, {zel_Point(-10, 0, 0), zel_Point(0, 0, 0)}));
    EXPECT_TRUE(runsThrough(top, {zel_Point(0, 10, 0), zel_Point(0, 0, 0)}));
    EXPECT_TRUE(runsThrough(touching, {zel_Point(20, 5, 0), zel_Point(5, 5, 0)}));
}

// The whole update after a symbol was moved away from the two pipes that ended at it: it closes them up where
// they meet, and the check at that point makes them one run where the object manager lets pipes connect to
// pipes; without that rule the two ends meet there, neither connected nor combined.
TEST_F(CloseLinesTest, PipesAMovedSymbolLeftBehindMeetAndBecomeOneRunWhereTheRulesLetPipesConnect)
{
    for (bool pipesConnect : {true, false}) {
        SCOPED_TRACE(pipesConnect ? "pipes connect to pipes" : "pipes connect to valves only");
        if (!pipesConnect) {
            manager->clearConnectionTypes();
            manager->addConnectionType(zel_TokenString("ZEL-PIPE;ZEL-VALV", ";"));
            zel_ObjectManager::discardSessionTables();
        }
        // Each case on a row of its own, away from what the one before left.
        const double y = pipesConnect ? 0 : 100;
        zel_XConnection* left = drawnLine({zel_Point(-10, y, 0), zel_Point(-1, y, 0)});
        zel_XConnection* right = drawnLine({zel_Point(1, y, 0), zel_Point(10, y, 0)});
        zel_XObjectGraphic* symbol = symbolJoining({zel_Point(-1, y, 0), zel_Point(1, y, 0)}, {{left, 2}, {right, 1}});
        symbol->getHandles().assign(cadtest::entityAt(host, 0, y, 0).c_str());
        // The symbol went 5 down: its markers lie there now.
        vc_Collection<zel_XConnectionMarker> markers;
        symbol->getConnectionMarkers(markers);
        for (std::uint32_t i = 0; i < markers.count(); ++i)
            markers.at(i)->setOrigin(markers.at(i)->getOrigin() + zel_Vector(0, -5, 0));
        zel_ObjectWithGraphic* leftOwner = left->graphicObject();
        zel_ObjectWithGraphic* rightOwner = right->graphicObject();

        vc_Collection<zel_XCadObject> graphics;
        graphics.append(symbol);
        ASSERT_EQ(ConnectionPointUtil::instance().updateConnections(drawing, graphics, 0, 0), 1);

        std::vector<std::string> row;
        for (const cad::Entity* e : host.drawing().entities())
            if (e->isLinear() && e->vertices.front().y == y) {
                std::string course;
                for (const cad::Point& p : e->vertices)
                    course += text(zel_Point(p.x, p.y - y, p.z));
                row.push_back(course);
            }
        ow_Database& db = theDatabase();
        if (pipesConnect) {
            // Which way the run goes depends on which of the two ends the check takes first.
            ASSERT_EQ(row.size(), 1u);
            EXPECT_TRUE(row[0] == "(-10,0,0)(0,0,0)(10,0,0)" || row[0] == "(10,0,0)(0,0,0)(-10,0,0)") << row[0];
            EXPECT_FALSE(db.isValidObject(left, true));
            EXPECT_FALSE(db.isValidObject(right, true));
            // One of the two owners owns the run, the other went with its last line.
            EXPECT_NE(db.isValidObject(leftOwner, true), db.isValidObject(rightOwner, true));
        } else {
            EXPECT_EQ(row, (std::vector<std::string>{"(-10,0,0)(0,0,0)", "(0,0,0)(10,0,0)"}));
            EXPECT_EQ(left->getEndMarker()->getIndependentMarkerCount(), 0);
            EXPECT_EQ(right->getStartMarker()->getIndependentMarkerCount(), 0);
        }
        for (std::uint32_t i = 0; i < markers.count(); ++i)
            EXPECT_EQ(markers.at(i)->getIndependentMarkerCount(), 0);
    }
}

TEST_F(CloseLinesTest, ClosingNeedsDrawingProjectHostAndASymbol)
{
    zel_XConnection* left = drawnLine({zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)});
    zel_XConnection* right = drawnLine({zel_Point(1, 0, 0), zel_Point(10, 0, 0)});
    zel_XObjectGraphic* symbol = symbolJoining({zel_Point(-1, 0, 0), zel_Point(1, 0, 0)}, {{left, 2}, {right, 1}});
    ow_GlobalContext& context = ow_GlobalContext::instance();
    ConnectUtil utility;

    context.setCurrentProject(nullptr, false);
    EXPECT_EQ(utility.closeLinesAtRemovedGraphic(symbol, false, false), 0);
    context.setCurrentProject(project, false);
    context.setCurrentDrawing(nullptr);
    EXPECT_EQ(utility.closeLinesAtRemovedGraphic(symbol, false, false), 0);
    context.setCurrentDrawing(drawing);
    host.detach();
    EXPECT_EQ(utility.closeLinesAtRemovedGraphic(symbol, false, false), 0);
    std::vector<zel_XConnection*> lines{left, right};
    std::vector<zel_XConnectionMarker*> markers{left->getEndMarker(), right->getStartMarker()};
    EXPECT_EQ(utility.joinLineEnds(lines, markers), 0) << "no host";
    host.attach();
    EXPECT_EQ(utility.closeLinesAtRemovedGraphic(nullptr, false, false), 0);
    EXPECT_EQ(utility.closeLinesAtRemovedGraphic(left, false, false), 1) << "a line is no symbol";
    EXPECT_TRUE(runsThrough(left, {zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)}));

    std::vector<zel_XConnectionMarker*> oneMarker{left->getEndMarker()};
    EXPECT_EQ(utility.joinLineEnds(lines, oneMarker), 0) << "lists of unequal length";
    std::vector<zel_XConnection*> oneLine{left};
    EXPECT_EQ(utility.joinLineEndsLeavingGap(oneLine, oneMarker), 1) << "a single end stays loose";
    EXPECT_TRUE(runsThrough(left, {zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)}));
}

// A move the host fails ends the joining with 0, reported with the step that failed; moves made stay.
TEST_F(CloseLinesTest, AFailedMoveIsReportedByTheStepItFailedIn)
{
    struct Case {
        const char* title;
        bool leaveGap;
        bool straightPair;
        const char* report;
    } cases[] = {
        {"at the meeting point", false, false, "( UCONNECT / 874 )"},
        {"in a straight run", false, true, "( UCONNECT / 996 )"},
        {"at the meeting point, leaving a gap", true, false, "( UCONNECT / 1119 )"},
        {"in a straight run, leaving a gap", true, true, "( UCONNECT / 1247 )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<zel_XConnection*> lines{drawnLine({zel_Point(-10, 0, 0), zel_Point(-1, 0, 0)})};
        if (c.straightPair)
            lines.push_back(drawnLine({zel_Point(10, 2, 0), zel_Point(0.5, 2, 0)}));
        else
            lines.push_back(drawnLine({zel_Point(0, 10, 0), zel_Point(0, 1, 0)}));
        lines.push_back(drawnLine({zel_Point(1, 0, 0), zel_Point(10, 0, 0)}));
        std::vector<zel_XConnectionMarker*> markers{lines[0]->getEndMarker(), lines[1]->getEndMarker(),
                                                    lines[2]->getStartMarker()};
        Reports reports;
        ReportsScope registered(reports);
        host.throwing.insert("moveLineEnd");
        ConnectUtil utility;
        EXPECT_EQ(c.leaveGap ? utility.joinLineEndsLeavingGap(lines, markers) : utility.joinLineEnds(lines, markers),
                  0);
        host.throwing.clear();
        EXPECT_TRUE(reports.any(c.report)) << (reports.texts.empty() ? "nothing reported" : reports.texts.front());
    }
}

TEST_F(CloseLinesTest, WhereTwoEndSegmentsMeet)
{
    struct Case {
        const char* title;
        zel_Point startA, endA;
        int lineEndA;
        zel_Point startB, endB;
        int lineEndB;
        int found;
        zel_Point at;
    } cases[] = {
        {"both prolonged beyond their ends", zel_Point(0, 0, 0), zel_Point(5, 0, 0), 2, zel_Point(10, 5, 0),
         zel_Point(10, 1, 0), 2, 1, zel_Point(10, 0, 0)},
        {"one prolonged before its start", zel_Point(5, 0, 0), zel_Point(0, 0, 0), 1, zel_Point(10, 5, 0),
         zel_Point(10, 1, 0), 2, 1, zel_Point(10, 0, 0)},
        {"the crossing lies behind the end", zel_Point(0, 0, 0), zel_Point(5, 0, 0), 1, zel_Point(10, 5, 0),
         zel_Point(10, 1, 0), 2, 0, zel_Point()},
        {"one straight line: the middle", zel_Point(0, 0, 0), zel_Point(5, 0, 0), 2, zel_Point(10, 0, 0),
         zel_Point(7, 0, 0), 2, 1, zel_Point(6, 0, 0)},
        {"side by side", zel_Point(0, 0, 0), zel_Point(5, 0, 0), 2, zel_Point(7, 1, 0), zel_Point(10, 1, 0), 1, 0,
         zel_Point()},
        {"parallel, ends at one place", zel_Point(0, 0, 0), zel_Point(5, 0, 0), 2, zel_Point(10, 0, 0),
         zel_Point(5, 0, 0), 2, 0, zel_Point()},
        {"a line end that is neither", zel_Point(0, 0, 0), zel_Point(5, 0, 0), 0, zel_Point(10, 5, 0),
         zel_Point(10, 1, 0), 2, 0, zel_Point()},
        {"a segment without length", zel_Point(5, 0, 0), zel_Point(5, 0, 0), 2, zel_Point(10, 5, 0),
         zel_Point(10, 1, 0), 2, 0, zel_Point()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_Point at(-99, -99, -99);
        const zel_Line a(c.startA, c.endA);
        const zel_Line b(c.startB, c.endB);
        EXPECT_EQ(ConnectUtil::endSegmentsMeetingPoint(&a, c.lineEndA, &b, c.lineEndB, at), c.found);
        if (c.found) {
            EXPECT_LT(at.distance(c.at), 1e-9) << text(at);
        }
    }
    zel_Point at;
    const zel_Line line(zel_Point(0, 0, 0), zel_Point(5, 0, 0));
    EXPECT_EQ(ConnectUtil::endSegmentsMeetingPoint(nullptr, 2, &line, 2, at), 0) << "a missing segment";
}

// An end segment that is an arc meets another as the arc itself does (an
// arc's intersection in space gives none), not as the chord between its end
// points, whose prolongation would cross the other segment: the ends of two
// lines that meet at a symbol through an arc are not pulled to that crossing.
TEST_F(CloseLinesTest, AnArcEndSegmentMeetsAsTheArcNotAsItsChord)
{
    const zel_Arc bend(zel_Point(10, 5, 0), zel_Point(10, 1, 0), zel_Point(10, 3, 0));
    const zel_Line straight(zel_Point(0, 0, 0), zel_Point(5, 0, 0));
    const zel_Line chord(zel_Point(10, 5, 0), zel_Point(10, 1, 0));
    zel_Point at;
    ASSERT_EQ(ConnectUtil::endSegmentsMeetingPoint(&straight, 2, &chord, 2, at), 1) << "the chord would meet";
    EXPECT_EQ(ConnectUtil::endSegmentsMeetingPoint(&straight, 2, &bend, 2, at), 0);
    EXPECT_EQ(ConnectUtil::endSegmentsMeetingPoint(&bend, 2, &straight, 2, at), 0);

    // Through the search for the common meeting point of the lines at a symbol.
    zel_XConnection* left = drawnLine({zel_Point(-5, 0, 0), zel_Point(5, 0, 0)});
    zel_XConnection* curved = drawnLine({zel_Point(10, 9, 0), zel_Point(10, 5, 0), zel_Point(10, 1, 0)});
    zel_PolyLine course;
    course.append(new zel_Line(zel_Point(10, 9, 0), zel_Point(10, 5, 0)));
    course.append(new zel_Arc(zel_Point(10, 5, 0), zel_Point(10, 1, 0), zel_Point(10, 3, 0)));
    ASSERT_TRUE(curved->setPolyline(course));
    std::vector<zel_XConnection*> lines{left, curved};
    std::vector<zel_XConnectionMarker*> markers{left->getEndMarker(), curved->getEndMarker()};
    ConnectUtil utility;
    EXPECT_EQ(utility.commonMeetingPoint(lines, markers, at), 0);
    // The same lines with a straight last segment meet where the chord would.
    std::vector<zel_XConnection*> straightLines{
        left, drawnLine({zel_Point(10, 9, 0), zel_Point(10, 5, 0), zel_Point(10, 1, 0)})};
    std::vector<zel_XConnectionMarker*> straightMarkers{left->getEndMarker(), straightLines[1]->getEndMarker()};
    ASSERT_EQ(utility.commonMeetingPoint(straightLines, straightMarkers, at), 1);
    EXPECT_LT(at.distance(zel_Point(10, 0, 0)), 1e-9) << text(at);
}

}  // namespace
}  // namespace linetest
