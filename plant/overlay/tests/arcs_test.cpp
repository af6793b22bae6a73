// The arcs at the vertices: the split of a deflection into catalogue bends, the order of the catalogue's
// angles, and which vertices get bends at all, with the messages of the step.

#include "overlay_placing_support.h"

#include <functional>
#include <string>

namespace overlaytest {
namespace arcs_test {

using namespace placing_support;

class Arcs : public OverlayPlacingTest {
protected:
    void SetUp() override
    {
        OverlayPlacingTest::SetUp();
        angles.angles = {L"90.0", L"45.0", L"30.0", L"15.0"};
        recorder.inner = &angles;
    }
    // A line with one inner vertex whose interior angle is pi minus the deflection (given in degrees).
    std::unique_ptr<sMLData> bentLine(double deflection)
    {
        std::unique_ptr<sMLData> r = record({zel_Point(0, 0, 0), zel_Point(10, 0, 0), zel_Point(10, 10, 0)});
        r->vertices[1].angle = M_PI - degrees(deflection);
        return r;
    }
    std::string shown(const char* kind, const wchar_t* key)
    {
        return std::string(kind) + " " + cadtest::narrow(owu_MLController::text(key));
    }
    AngleCatalog angles;
};

// With minCutAngle 0.3 and cutAngleTolerance 0.05 (radians), as every line has them by default.
TEST_F(Arcs, DeflectionIsSplitIntoCatalogueBends)
{
    struct Bend {
        double catalogue, cut;  // degrees
    };
    struct Case {
        const char* name;
        std::vector<std::wstring> catalogue;
        double deflection;
        std::vector<Bend> bends;
    };
    const std::vector<std::wstring> full = {L"90.0", L"45.0", L"30.0", L"15.0"};
    const Case cases[] = {
        {"right angle: one whole bend", full, 90, {{90, 90}}},
        {"a rest below the tolerance is absorbed", full, 92, {{90, 92}}},
        {"a rest below the minimum shares the last bend", full, 100, {{90, 45}, {90, 55}}},
        {"a whole bend and the smallest that covers the rest", full, 135, {{90, 90}, {45, 45}}},
        // The rest is a difference of angles: one a hair above a bend's angle is that bend's, not the next one's.
        {"a rest a hair above a bend's angle takes that bend", full, 120 + 1e-10, {{90, 90}, {30, 30}}},
        {"below the minimum cut angle: one cut bend", full, 12, {{15, 12}}},
        {"nearly straight: no bend", full, 2, {}},
        {"a rest no bend covers stays uncovered", {L"15.0"}, 25, {{15, 7.5}}},
        {"angles are ordered as numbers, not texts", {L"5", L"45"}, 90, {{45, 45}, {45, 45}}},
        {"the catalogue's order does not matter",
         {L"15.0", L"90.0", L"30.0", L"45.0", L"90"},
         135,
         {{90, 90}, {45, 45}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        angles.angles = c.catalogue;
        std::unique_ptr<sMLData> line = bentLine(c.deflection);
        std::vector<double> catalogued, cuts;
        const int n = controller().splitArc(line.get(), &line->vertices[1], catalogued, cuts);
        ASSERT_EQ(n, int(c.bends.size()));
        ASSERT_EQ(catalogued.size(), c.bends.size());
        ASSERT_EQ(cuts.size(), c.bends.size());
        for (std::size_t j = 0; j < c.bends.size(); ++j) {
            EXPECT_NEAR(inDegrees(catalogued[j]), c.bends[j].catalogue, 1e-9) << "bend " << j;
            EXPECT_NEAR(inDegrees(cuts[j]), c.bends[j].cut, 1e-9) << "bend " << j;
        }
    }
    EXPECT_EQ(controller().m_errorCount, 0);
}

TEST_F(Arcs, CatalogueWithoutAnglesIsAnError)
{
    angles.angles.clear();
    std::unique_ptr<sMLData> line = bentLine(90);
    std::vector<double> catalogued, cuts;
    EXPECT_EQ(controller().splitArc(line.get(), &line->vertices[1], catalogued, cuts), 0);
    EXPECT_EQ(controller().m_errorCount, 1);
    EXPECT_EQ(callsStartingWith("showError"),
              std::vector<std::string>{shown("showError", L"E2051_ARC_IN_CATALOG_NOT_FOUND")});
}

TEST_F(Arcs, AngleColumnIsAskedForTheArcTypeAndGivenInRadiansLargestFirst)
{
    angles.angles = {L"30.0", L"90.0", L"30"};
    std::vector<double> found;
    controller().catalogAngles(vc_String(L"ZEL-PELB"), vc_String(kCatalog), vc_TokenString(vc_String(L"0;1")),
                               vc_String(L"ANGLE"), found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NEAR(found[0], M_PI / 2, 1e-12);
    EXPECT_NEAR(found[1], M_PI / 6, 1e-12);
    ASSERT_EQ(recorder.asked.size(), 1u);
    EXPECT_EQ(recorder.asked[0], "query ZEL-PELB: 0;1 | ANGLE");
}

TEST_F(Arcs, InsertSortedOrdersByValueAndKeepsEachValueOnce)
{
    std::vector<vc_String> texts = {L"5", L"45", L"90.0", L"45.0", L"30", L"90"};
    owu_MLController::insertSorted(texts);
    std::vector<std::string> narrow;
    for (const vc_String& t : texts)
        narrow.push_back(t.asChar());
    EXPECT_EQ(narrow, (std::vector<std::string>{"90.0", "45", "30", "5"}));
}

TEST_F(Arcs, CountWholeArcsLeavesSmallDeflectionsWhole)
{
    int n = -1;
    double rest = -1;
    EXPECT_EQ(owu_MLController::countWholeArcs(degrees(200), 0.3, 0.05, degrees(90), n, rest), 2);
    EXPECT_NEAR(inDegrees(rest), 20, 1e-9);
    EXPECT_EQ(owu_MLController::countWholeArcs(0.29, 0.3, 0.05, degrees(15), n, rest), 0);
    EXPECT_DOUBLE_EQ(rest, 0.29);
    EXPECT_EQ(owu_MLController::countWholeArcs(0.04, 0.01, 0.05, degrees(1), n, rest), 0);
    EXPECT_DOUBLE_EQ(rest, 0.04);
}

// Vertices at or outside the section, inside a pipeline's bending range or already carrying a bend get
// nothing: no catalogue question, no message.
TEST_F(Arcs, VerticesThatNeedNoBendAreLeftWithoutMessage)
{
    struct Case {
        const char* name;
        std::function<void(sMLData&)> arrange;
    };
    zel_WorldObject* bendingLine = pipeline();
    const Case cases[] = {
        {"vertex at the section's start", [](sMLData& r) { r.rangeStart = r.vertices[1].station; }},
        {"vertex after the section's end", [](sMLData& r) { r.rangeEnd = 5; }},
        {"bend already there",
         [](sMLData& r) {
             auto* placed = new sMLPlacedObjectData();
             placed->kind = ML_ARC;
             placed->lineData = &r;
             r.placedObjects.append(placed);
             r.vertices[1].firstPlaced = placed;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<sMLData> line = bentLine(90);
        c.arrange(*line);
        host.clearCalls();
        recorder.asked.clear();
        EXPECT_TRUE(controller().generateArcs(line.get()));
        EXPECT_TRUE(recorder.asked.empty());
        EXPECT_TRUE(callsStartingWith("show").empty());
    }

    // Between two bending points of a pipeline (one end of each on the line): segments 0 to 2.
    std::unique_ptr<sMLData> line = record(
        {zel_Point(0, 0, 0), zel_Point(10, 0, 0), zel_Point(10, 10, 0), zel_Point(20, 10, 0)}, nullptr, bendingLine);
    for (int s : {0, 2}) {
        standOn(line.get(), "QBR-BNDP", s, line->vertices[s].station + 2, line->vertices[s].station + 3);
        // Only the start end of each lies on the line.
        for (uint32_t i = line->placedMarkers.count(); i-- > 0;)
            if (line->placedMarkers.at(i)->isStart == 0)
                line->placedMarkers.removeAt(i);
    }
    std::vector<int> starts, ends;
    EXPECT_TRUE(controller().bendingRanges(line.get(), starts, ends));
    EXPECT_EQ(starts, std::vector<int>{0});
    EXPECT_EQ(ends, std::vector<int>{2});
    host.clearCalls();
    recorder.asked.clear();
    EXPECT_TRUE(controller().generateArcs(line.get()));
    EXPECT_TRUE(recorder.asked.empty());
    EXPECT_TRUE(callsStartingWith("show").empty());
}

TEST_F(Arcs, NearlyStraightVertexGetsTheNotGeneratedWarning)
{
    std::unique_ptr<sMLData> line = bentLine(2);
    EXPECT_TRUE(controller().generateArcs(line.get()));
    EXPECT_EQ(callsStartingWith("show"), std::vector<std::string>{shown("showWarning", L"W2010_ARC_NOT_GENERATED")});
    EXPECT_EQ(controller().m_errorCount, 0);

    host.clearCalls();
    angles.angles.clear();
    line = bentLine(90);
    EXPECT_TRUE(controller().generateArcs(line.get()));
    EXPECT_EQ(callsStartingWith("show"),
              (std::vector<std::string>{shown("showError", L"E2051_ARC_IN_CATALOG_NOT_FOUND"),
                                        shown("showWarning", L"W2010_ARC_NOT_GENERATED")}));
    EXPECT_FALSE(controller().generateArcs(nullptr));
}

}  // namespace arcs_test
}  // namespace overlaytest

namespace overlaytest {
namespace arcs_test {

// The whole step on a line record built from the drawing, with the world's catalogue (elbows of 90, 45, 30
// and 15 degrees): a right angle gets one 90 bend on the vertex, 135 degrees a 90 bend and a 45 bend
// chained to it; each bend is announced.
TEST_F(Arcs, BendsAreTakenFromTheCatalogueAndPlaced)
{
    recorder.inner = sqlite.get();
    definePipingParts();
    fillPipeCatalogue();
    auto* loaded = new sMLConfigData();
    fillPipeConfig(*loaded);
    g_mlConfigs.append(loaded);
    controller().m_configLoaded = true;

    struct Case {
        const char* name;
        zel_Point last;
        std::size_t bends;
    };
    const double d = std::sqrt(0.5);
    const Case cases[] = {{"right angle", zel_Point(10, 10, 0), 1},
                          {"135 degrees", zel_Point(10 - 5 * d, -5 * d, 0), 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double y = 100.0 * double(&c - cases);
        zel_XConnection* l = centreLine({zel_Point(0, y, 0), zel_Point(10, y, 0), c.last + zel_Vector(0, y, 0)});
        sMLData* line = controller().createData(l);
        ASSERT_NE(line, nullptr);
        controller().buildPlacedObjects(line);
        host.clearCalls();

        EXPECT_TRUE(controller().generateArcs(line));

        EXPECT_EQ(callsStartingWith("showInfo"),
                  std::vector<std::string>(c.bends, shown("showInfo", L"I2050_ARC_GENERATED")));
        EXPECT_EQ(callsStartingWith("transformEntity").size(), c.bends);
        EXPECT_EQ(controller().m_errorCount, 0);
        controller().deleteData(line);
    }
}

}  // namespace arcs_test
}  // namespace overlaytest
