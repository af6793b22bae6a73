// Placing new parts on the centre line: arcs onto vertices and against the arc before, straight pieces
// between two points, the re-placing of a moved vertex's parts. Parts are made by the object manager and
// inserted by the host at the origin, as catalogue parts are; the host's log shows every movement.

#include "overlay_placing_support.h"

#include "ow_GlobalContext.h"

#include <cstdlib>
#include <sstream>

namespace overlaytest {
namespace placing_test {

using namespace placing_support;
using M = SimulatedCadHost::BlockMarker;

// The numbers of a logged call after its handle ("transformEntity E5 (0,0,0) (1,0,0) ... 0").
std::vector<double> numbersOf(const std::string& call)
{
    std::string s = call;
    for (char& c : s)
        if (c == '(' || c == ')' || c == ',')
            c = ' ';
    std::istringstream in(s);
    std::string word;
    in >> word >> word;  // the operation and the handle
    std::vector<double> found;
    while (in >> word)
        found.push_back(std::strtod(word.c_str(), nullptr));
    return found;
}

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-3) << what << " number " << i;
}

class Placing : public OverlayPlacingTest {
protected:
    // An elbow whose legs end 100 from its corner: R = 100 at a cut angle of 90 degrees.
    void defineElbow100()
    {
        zel_WorldObject* definition =
            defineCatalogPart("ZEL-PELB", L"ELBOW100", {M{{0, 0, 0}, {-1, 0, 0}}, M{{100, 100, 0}, {0, 1, 0}}},
                              {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        setText(definition, "CUT_ANGLE", "0");
    }
    // A new part of the type, its graphic inserted by the host at the origin.
    zel_XObjectGraphic* newPart(const wchar_t* type)
    {
        zel_WorldObject* part = objectManager->createObject(type);
        EXPECT_NE(part, nullptr);
        return part ? part->placeDefaultGraphic() : nullptr;
    }
    std::string handleOf(zel_XObjectGraphic* graphic)
    {
        zel_UcString handle;
        graphic->getHandle(handle);
        return cadtest::narrow(handle);
    }
};

TEST_F(Placing, ArcAtAnEndVertexIsOnlyMovedByThePositionOfTheVertex)
{
    defineElbow100();
    std::unique_ptr<sMLData> line = record({zel_Point(0, 0, 0), zel_Point(1000, 0, 0), zel_Point(1000, 700, 0)});
    zel_XObjectGraphic* arc = newPart(L"ZEL-PELB");
    ASSERT_NE(arc, nullptr);
    host.clearCalls();

    EXPECT_TRUE(controller().placeArc(arc, line.get(), 2, degrees(45)));

    EXPECT_EQ(callsStartingWith("moveEntity"),
              std::vector<std::string>{"moveEntity " + handleOf(arc) + " (1000,700,0)"});
    EXPECT_TRUE(callsStartingWith("transformEntity").empty());
    EXPECT_EQ(valueOf(arc->getGraphicObject(), "CUT_ANGLE"), "0") << "the cut angle is not written at an end";
    EXPECT_TRUE(controller().m_placedGraphics.indexOf(arc) >= 0);
}

// For a right-angle vertex the start of the arc lies the tangent length R / tan(90/2) = R before the vertex,
// R being the corner distance over tan(c/2).
TEST_F(Placing, ArcAtAnInnerVertexStartsTheTangentLengthBeforeIt)
{
    struct Case {
        double cut;    // degrees
        double start;  // x of the start point on the first segment
    };
    const double r45 = 100 / std::tan(degrees(45) / 2);
    for (const Case& c : {Case{90, 900}, Case{45, 1000 - r45}}) {
        SCOPED_TRACE(c.cut);
        defineElbow100();
        std::unique_ptr<sMLData> line = record({zel_Point(0, 0, 0), zel_Point(1000, 0, 0), zel_Point(1000, 700, 0)});
        zel_XObjectGraphic* arc = newPart(L"ZEL-PELB");
        ASSERT_NE(arc, nullptr);
        host.clearCalls();

        EXPECT_TRUE(controller().placeArc(arc, line.get(), 1, degrees(c.cut)));

        const std::vector<std::string> moves = callsStartingWith("transformEntity " + handleOf(arc));
        ASSERT_EQ(moves.size(), 1u);
        // From the first marker with both directions out of the arc, to the start point facing back along
        // the incoming segment and towards the next vertex.
        expectNear(numbersOf(moves[0]), {0, 0, 0, -1, 0, 0, 0, 1, 0, c.start, 0, 0, -1, 0, 0, 0, 1, 0, 0}, moves[0]);
        EXPECT_NEAR(std::atof(valueOf(arc->getGraphicObject(), "CUT_ANGLE").c_str()), degrees(c.cut), 1e-12);
        EXPECT_TRUE(controller().m_placedGraphics.indexOf(arc) >= 0);
        resetController();
        host.clearCalls();
    }
}

TEST_F(Placing, ArcWithoutTwoMarkersAtAnInnerVertexIsAnError)
{
    defineCatalogPart("ZEL-POLT", L"OUTLET", {M{{0, 0.1, 0}, {0, -1, 0}}}, {{"1", "VCS-CPX1"}});
    std::unique_ptr<sMLData> line = record({zel_Point(0, 0, 0), zel_Point(1000, 0, 0), zel_Point(1000, 700, 0)});
    zel_XObjectGraphic* part = newPart(L"ZEL-POLT");
    ASSERT_NE(part, nullptr);
    host.clearCalls();

    EXPECT_FALSE(controller().placeArc(part, line.get(), 1, degrees(90)));
    EXPECT_EQ(controller().m_errorCount, 1);
    EXPECT_EQ(callsStartingWith("showError").size(), 1u);
    EXPECT_TRUE(callsStartingWith("transformEntity").empty());
    EXPECT_FALSE(controller().placeArc(part, line.get(), 3, degrees(90))) << "no vertex 3";
    EXPECT_EQ(controller().m_errorCount, 1);
}

// Two arcs at one vertex: the first from the vertex geometry, the second against the free (second) end of
// the first, its first marker turned onto that end's direction.
TEST_F(Placing, SecondArcIsChainedToTheFreeEndOfTheFirst)
{
    defineElbow100();
    std::unique_ptr<sMLData> line = record({zel_Point(0, 0, 0), zel_Point(1000, 0, 0), zel_Point(1000, 700, 0)});
    zel_XObjectGraphic* first = newPart(L"ZEL-PELB");
    zel_XObjectGraphic* second = newPart(L"ZEL-PELB");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(controller().placeArc(first, line.get(), 1, degrees(90)));
    // Where the first arc's free end now is, as the host has it.
    zel_XConnectionMarker* freeEnd = first->findConnectionMarker(zel_String("2"));
    ASSERT_NE(freeEnd, nullptr);
    freeEnd->setOriginValid(false);
    const zel_Point q = freeEnd->getOrigin();
    EXPECT_EQ(text(q), "(1000,100,0)");
    host.clearCalls();

    EXPECT_TRUE(controller().chainArc(second, line.get(), 1, degrees(90), first));

    const std::vector<std::string> moves = callsStartingWith("transformEntity " + handleOf(second));
    ASSERT_EQ(moves.size(), 1u);
    // e1: the free end's direction (out of the first arc, now +y); the first arc's first-end direction (out
    // of it: -x), negated twice, as the target's second direction.
    expectNear(numbersOf(moves[0]), {0, 0, 0, -1, 0, 0, 0, 1, 0, 1000, 100, 0, 0, 1, 0, -1, 0, 0, 0}, moves[0]);
    EXPECT_NEAR(std::atof(valueOf(second->getGraphicObject(), "CUT_ANGLE").c_str()), degrees(90), 1e-12);
    EXPECT_TRUE(controller().m_placedGraphics.indexOf(second) >= 0);
    EXPECT_FALSE(controller().chainArc(second, line.get(), 1, degrees(90), nullptr)) << "no previous arc";
}

// A straight piece whose entity takes its end points is not turned; a block (which takes neither) is moved
// and turned by its first marker, the second directions being the reference directions: for a course along
// x the y axis, for a vertical course (z, x, y).
TEST_F(Placing, StraightPieceIsStretchedOrTurnedByItsFirstMarker)
{
    definePipingParts();
    struct Case {
        zel_Point a, b;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {zel_Point(2, 0, 0), zel_Point(7, 0, 0), {0, 0, 0, -1, 0, 0, 0, -1, 0, 2, 0, 0, -5, 0, 0, 0, -5, 0, 0}},
        {zel_Point(1, 1, 0), zel_Point(1, 1, 4), {0, 0, 0, -1, 0, 0, 0, -1, 0, 1, 1, 0, 0, 0, -4, -4, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        zel_XObjectGraphic* pipe = newPart(L"ZEL-PIPE");
        ASSERT_NE(pipe, nullptr);
        host.clearCalls();
        EXPECT_TRUE(controller().stretchStraight(pipe, c.a, c.b));
        EXPECT_EQ(callsStartingWith("setStartPoint").size(), 1u);
        EXPECT_EQ(callsStartingWith("setEndPoint").size(), 1u);
        const std::vector<std::string> moves = callsStartingWith("transformEntity " + handleOf(pipe));
        ASSERT_EQ(moves.size(), 1u);
        expectNear(numbersOf(moves[0]), c.expected, moves[0]);
        EXPECT_TRUE(controller().m_placedGraphics.indexOf(pipe) >= 0);
    }

    // An entity that is a line takes both ends: it is not transformed.
    zel_XObjectGraphic* pipe = newPart(L"ZEL-PIPE");
    ASSERT_NE(pipe, nullptr);
    zel_PolyLine course;
    course.append(connectiontest::make<zel_Line>(zel_Point(0, 0, 0), zel_Point(1, 0, 0)));
    const std::string entity = cadtest::polylineEntity(host, course);
    pipe->getHandles().assign(entity.c_str());
    host.clearCalls();
    EXPECT_TRUE(controller().stretchStraight(pipe, zel_Point(2, 0, 0), zel_Point(7, 0, 0)));
    EXPECT_TRUE(callsStartingWith("transformEntity").empty());
    EXPECT_EQ(cadtest::pointOf(host, entity), "(2,0,0)");
    EXPECT_FALSE(controller().stretchStraight(nullptr, zel_Point(0, 0, 0), zel_Point(1, 0, 0)));
}

TEST_F(Placing, MovedVertexGetsItsPartsReplacedAtARightAngleCut)
{
    defineElbow100();
    std::unique_ptr<sMLData> before = record({zel_Point(0, 0, 0), zel_Point(1000, 0, 0), zel_Point(1000, 700, 0)});
    std::unique_ptr<sMLData> after = record({zel_Point(0, 0, 0), zel_Point(1200, 0, 0), zel_Point(1200, 700, 0)});
    zel_XObjectGraphic* arc = newPart(L"ZEL-PELB");
    ASSERT_NE(arc, nullptr);
    auto* placed = new sMLPlacedObjectData();
    placed->graphic = arc;
    placed->object = arc->getGraphicObject();
    placed->lineData = before.get();
    placed->kind = ML_ARC;
    before->placedObjects.append(placed);
    before->vertices[1].firstPlaced = placed;
    host.clearCalls();

    EXPECT_TRUE(controller().replaceVertexParts(before.get(), 1, after.get(), 1));

    EXPECT_NEAR(std::atof(valueOf(arc->getGraphicObject(), "CUT_ANGLE").c_str()), M_PI / 2, 1e-12);
    const std::vector<std::string> moves = callsStartingWith("transformEntity " + handleOf(arc));
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_NEAR(numbersOf(moves[0])[9], 1100, 1e-9) << moves[0];

    EXPECT_FALSE(controller().replaceVertexParts(before.get(), 5, after.get(), 1));
    EXPECT_EQ(controller().m_errorCount, 1) << "an unknown vertex is an error";
    EXPECT_FALSE(controller().replaceVertexParts(nullptr, 1, after.get(), 1));
    EXPECT_EQ(controller().m_errorCount, 1) << "a missing record is not";
}

}  // namespace placing_test
}  // namespace overlaytest
