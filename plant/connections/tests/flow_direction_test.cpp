// Flow direction on real databases against the simulated CAD host: which connection points take part in the
// walk, the lines found around a flow-dependent symbol (also through a symbol between), the ends settled from
// the lines' flow definitions, the symbol turned by the host, and the direction vector shown for a graphic.

#include "project_test_support.h"

#include "FakeCadHost.h"

#include "FlowDirectionUtil.h"
#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_Line.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_WorldObject.h"
#include "zel_XCadEvent.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace projecttest {
namespace {
namespace flow_direction_test {

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

struct LineFields : zel_XConnection {
    using zel_XConnection::pPolyline;
};

std::string pointText(const zel_Point& p)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%g,%g,%g)", std::round(p.x() * 1e6) / 1e6 + 0.0,
                  std::round(p.y() * 1e6) / 1e6 + 0.0, std::round(p.z() * 1e6) / 1e6 + 0.0);
    return text;
}

zel_ConnectionPoint* typedPoint(const char* type)
{
    auto* point = make<zel_ConnectionPoint>();
    point->setType(type);
    return point;
}

void link(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    a->addIndependentMarker(b);
    b->addIndependentMarker(a);
}

std::vector<zel_XConnectionMarker*> markersOf(zel_XObjectGraphic* graphic)
{
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    std::vector<zel_XConnectionMarker*> out;
    for (std::uint32_t i = 0; i < markers.count(); ++i)
        out.push_back(markers.at(i));
    return out;
}

class FlowDirectionTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        ow_GlobalContext::instance().setCurrentDrawing(make<zel_CadDrawing>());
        // A valve's markers face away from each other; an elbow's stand at a right angle.
        host.defineBlock(L"VALVE", {{{-5, 0, 0}, {-1, 0, 0}, L"CONNECT", 1}, {{5, 0, 0}, {1, 0, 0}, L"CONNECT", 2}});
        host.defineBlock(L"ELBOW", {{{-5, 0, 0}, {-1, 0, 0}, L"CONNECT", 1}, {{0, 5, 0}, {0, 1, 0}, L"CONNECT", 2}});
        host.defineBlock(L"STUB", {{{-5, 0, 0}, {-1, 0, 0}, L"CONNECT", 1}});
        host.attach();
    }
    void TearDown() override
    {
        host.detach();
        ow_GlobalContext::instance().setCurrentDrawing(nullptr);
        ProjectTest::TearDown();
    }

    // A symbol of the block at the point, turned by the degrees, with a connection marker of the point type
    // for each of the block's markers; its object's "FLOWDEPEND" as given.
    zel_XObjectGraphic* symbol(const wchar_t* block, const zel_Point& at, double degrees = 0, int flowDepend = 1,
                               std::vector<const char*> types = {"VCS-CPX1", "VCS-CPX2"})
    {
        zel_WorldObject* owner = world("ZEL-VALV");
        owner->setPropertyText(vc_String("FLOWDEPEND"), vc_String(std::to_string(flowDepend).c_str()), false);
        zel_UcString handle;
        EXPECT_EQ(
            host.insertBlock(zel_UcString(block), zel_UcString(L"valve.dwg"), at, 1.0, degrees * M_PI / 180, handle),
            1);
        auto* graphic = make<zel_XObjectGraphic>();
        owner->addObjectGraphic(graphic);
        graphic->appendHandle(handle);
        const std::vector<const cad::Entity*> entities = host.drawing().markersOf(std::wstring(handle.asWChar()));
        for (std::size_t i = 0; i < entities.size(); ++i) {
            auto* marker = make<zel_XConnectionMarker>();
            marker->setSubGraphic(true);
            marker->appendHandle(zel_UcString(entities[i]->handle.c_str()));
            marker->setPositionIndex(int(i));
            // The direction in the block's own coordinates, as the block defines it.
            const bool upwards = std::wstring(block) == L"ELBOW" && i == 1;
            marker->setConnVector(upwards ? zel_Vector(0, 1, 0) : zel_Vector(i == 0 ? -1 : 1, 0, 0));
            zel_ConnectionPoint* point = typedPoint(i < types.size() ? types[i] : "VCS-CPX1");
            point->setName(zel_UcString(std::to_string(i + 1).c_str()));
            owner->addConnectionPoint(point);
            marker->setConnectionPoint(point);
            graphic->addConnectionMarker(marker, zel_String(std::to_string(i + 1).c_str()));
            marker->updateOrigin();
        }
        host.clearCalls();
        return graphic;
    }
    // A pipe's line from a to b with its owner's "FLOWDEF", drawn in the host's drawing, its ends on points of
    // the types "VCS-CPX1" and "VCS-CPX2".
    zel_XConnection* line(const zel_Point& a, const zel_Point& b, int flowDef)
    {
        zel_WorldObject* owner = world("ZEL-PIPE");
        owner->setPropertyText(vc_String("FLOWDEF"), vc_String(std::to_string(flowDef).c_str()), false);
        for (const char* name : {"1", "2"}) {
            zel_ConnectionPoint* point = typedPoint(*name == '1' ? "VCS-CPX1" : "VCS-CPX2");
            point->setName(zel_UcString(name));
            owner->addConnectionPoint(point);
        }
        auto* l = make<zel_XConnection>();
        (l->*(&LineFields::pPolyline)).append(make<zel_Line>(a, b));
        owner->addObjectGraphic(l);
        zel_UcString handle;
        EXPECT_EQ(host.drawPolyline(l->polyline(), zel_UcString(L"0"), handle), 1);
        l->appendHandle(handle);
        EXPECT_EQ(l->ensureMarkers(), 1);
        host.clearCalls();
        return l;
    }
    // Every marker of the line joined with the symbol's marker that stands where it does.
    static void joinAtOrigins(zel_XObjectGraphic* a, zel_XObjectGraphic* b)
    {
        for (zel_XConnectionMarker* m : markersOf(a))
            for (zel_XConnectionMarker* n : markersOf(b))
                if (pointText(m->getOrigin()) == pointText(n->getOrigin()))
                    link(m, n);
    }
    // Where the entity of the symbol's first marker stands in the drawing.
    std::string firstMarkerAt(zel_XObjectGraphic* graphic) const
    {
        const std::string block = graphic->getHandles().asChar();
        for (const cad::Entity* m : host.drawing().markersOf(std::wstring(block.begin(), block.end())))
            if (m->markerNumber == 1)
                return pointText(zel_Point(m->insertion.x, m->insertion.y, m->insertion.z));
        return "<none>";
    }
    bool called(const std::string& operation) const
    {
        for (const std::string& call : host.calls())
            if (call.rfind(operation + " ", 0) == 0)
                return true;
        return false;
    }

    cadtest::FakeCadHost host;
    FlowDirectionUtil flow;
};

// --- point types -------------------------------------------------------------------------------------------

TEST_F(FlowDirectionTest, FlowPointTypesAreTheEndsTheCentreAndTheNumberedPoints)
{
    struct Case {
        const char* type;
        bool flow;
        bool numbered;
    } cases[] = {
        {"VCS-CPX1", true, false},   {"VCS-CPX2", true, false},  {"VCS-CPCL", true, false},  {"VCS-CP07", true, true},
        {"vcs-cp12", true, true},    {"Vcs-cP99", true, true},   {"VCS-CP1", false, false},  {"VCS-CPAB", false, false},
        {"VCS-CP123", false, false}, {"VCS-CP0A", false, false}, {"VCS-CPSY", false, false}, {"VCS-CPLC", false, false},
        {"vcs-cpx1", false, false},  {"XCS-CP01", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(FlowDirectionUtil::isFlowPointType(typedPoint(c.type)), c.flow);
        EXPECT_EQ(FlowDirectionUtil::isNumberedPointType(zel_String(c.type)), c.numbered);
    }
    EXPECT_FALSE(FlowDirectionUtil::isFlowPointType(nullptr));
}

// --- the lines around a symbol -----------------------------------------------------------------------------

TEST_F(FlowDirectionTest, TheLinesAreFoundOnBothSidesAlsoThroughASymbolBetween)
{
    // line 1 ends at G; G's second marker meets H's first; H's second marker starts line 2.
    zel_XConnection* line1 = line(zel_Point(0, 0, 0), zel_Point(45, 0, 0), 1);
    zel_XObjectGraphic* g = symbol(L"VALVE", zel_Point(50, 0, 0));
    zel_XObjectGraphic* h = symbol(L"VALVE", zel_Point(60, 0, 0));
    zel_XConnection* line2 = line(zel_Point(65, 0, 0), zel_Point(100, 0, 0), 0);
    joinAtOrigins(line1, g);
    joinAtOrigins(g, h);
    joinAtOrigins(h, line2);
    const std::vector<zel_XConnectionMarker*> gm = markersOf(g);

    zel_XConnectionMarker* side1 = nullptr;
    zel_XConnectionMarker* side2 = nullptr;
    zel_XConnection* l1 = nullptr;
    zel_XConnection* l2 = nullptr;
    zel_XConnectionMarker* m1 = nullptr;
    zel_XConnectionMarker* m2 = nullptr;
    ASSERT_EQ(flow.findFlowLines(g, side1, side2, l1, l2, m1, m2, nullptr), 1);
    EXPECT_EQ(side1, gm[0]);
    EXPECT_EQ(l1, line1);
    EXPECT_EQ(m1, line1->getEndMarker());
    EXPECT_EQ(side2, gm[1]) << "G's own marker towards H";
    EXPECT_EQ(l2, line2);
    EXPECT_EQ(m2, line2->getStartMarker()) << "the line's marker at H";

    // Without walking through H, H is only the side facing it.
    ASSERT_EQ(flow.findNeighbourLines(g, side1, side2, l1, l2, m1, m2), 1);
    EXPECT_EQ(side1, gm[0]);
    EXPECT_EQ(l1, line1);
    EXPECT_EQ(side2, gm[1]);
    EXPECT_EQ(l2, nullptr);
    EXPECT_EQ(m2, nullptr);
}

TEST_F(FlowDirectionTest, OneLineOnlyTakesTheOtherSideFromTheFacingMarker)
{
    struct Case {
        const char* title;
        const wchar_t* block;
        std::vector<const char*> types;
        int found;
    } cases[] = {
        {"a valve: the marker facing away", L"VALVE", {"VCS-CPX1", "VCS-CPX2"}, 1},
        {"an elbow: no marker faces the line's", L"ELBOW", {"VCS-CPX1", "VCS-CPX2"}, 0},
        {"a graphic with one marker is not searched", L"STUB", {"VCS-CPX1"}, 0},
        {"a numbered point of small letters takes part", L"VALVE", {"vcs-cp07", "VCS-CP08"}, 1},
        {"a point of seven characters does not", L"VALVE", {"VCS-CP1", "VCS-CPX2"}, 0},
        {"nor one whose number is letters", L"VALVE", {"VCS-CPAB", "VCS-CPX2"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_XConnection* line1 = line(zel_Point(0, 0, 0), zel_Point(45, 0, 0), 1);
        zel_XObjectGraphic* g = symbol(c.block, zel_Point(50, 0, 0), 0, 1, c.types);
        joinAtOrigins(line1, g);
        zel_XConnectionMarker* side1 = nullptr;
        zel_XConnectionMarker* side2 = nullptr;
        zel_XConnection* l1 = nullptr;
        zel_XConnection* l2 = nullptr;
        zel_XConnectionMarker* m1 = nullptr;
        zel_XConnectionMarker* m2 = nullptr;
        EXPECT_EQ(flow.findFlowLines(g, side1, side2, l1, l2, m1, m2, nullptr), c.found);
        if (c.found) {
            EXPECT_EQ(side1, markersOf(g)[0]);
            EXPECT_EQ(side2, markersOf(g)[1]);
            EXPECT_EQ(l1, line1);
            EXPECT_EQ(l2, nullptr);
        }
        EXPECT_EQ(flow.findNeighbourLines(g, side1, side2, l1, l2, m1, m2), c.found);
    }
}

// --- turning a symbol ---------------------------------------------------------------------------------------

TEST_F(FlowDirectionTest, ASymbolBetweenTwoLinesIsTurnedToTheSettledFlow)
{
    // The valve sits between (45,0) and (55,0); its first marker stands left at 0 degrees and right at 180. A
    // line "from G" starts at the valve, one "to G" ends there.
    struct Case {
        const char* title;
        double degrees;
        bool line1FromG;
        bool line2FromG;
        int flow1;
        int flow2;
        int result;
        const char* firstMarkerAfter;
    } cases[] = {
        {"line 1 starts at G, line 2 ends there: first marker towards line 1", 180, true, false, 1, 1, 2, "(45,0,0)"},
        {"the same, the valve agrees already", 0, true, false, 1, 1, 1, "(45,0,0)"},
        {"line 1 ends at G, line 2 starts there: towards line 2", 0, false, true, 1, 1, 2, "(55,0,0)"},
        {"only line 1 defines the flow: line 2's own direction does not count", 180, true, true, 1, 0, 2, "(45,0,0)"},
        {"only line 2 defines it", 180, false, false, 0, 1, 2, "(45,0,0)"},
        {"both end at G with both flows defined: left alone", 180, false, false, 1, 1, 1, "(55,0,0)"},
        {"no flow defined: left alone", 180, true, false, 0, 0, 1, "(55,0,0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_XConnection* line1 = c.line1FromG ? line(zel_Point(45, 0, 0), zel_Point(0, 0, 0), c.flow1)
                                              : line(zel_Point(0, 0, 0), zel_Point(45, 0, 0), c.flow1);
        zel_XConnection* line2 = c.line2FromG ? line(zel_Point(55, 0, 0), zel_Point(100, 0, 0), c.flow2)
                                              : line(zel_Point(100, 0, 0), zel_Point(55, 0, 0), c.flow2);
        zel_XObjectGraphic* g = symbol(L"VALVE", zel_Point(50, 0, 0), c.degrees);
        joinAtOrigins(line1, g);
        joinAtOrigins(line2, g);
        EXPECT_EQ(flow.updateFlowDirection(g, 0), c.result) << host.transcript();
        EXPECT_EQ(firstMarkerAt(g), c.firstMarkerAfter);
        EXPECT_EQ(called("orientToFlow"), c.result == 2 || std::string(c.title).find("agrees") != std::string::npos);
        EXPECT_FALSE(called("orientToFlowAtMarkers"));
    }
}

TEST_F(FlowDirectionTest, AChainOfTwoFlowDependentSymbolsIsTurnedSymbolBySymbol)
{
    zel_XConnection* line1 = line(zel_Point(0, 0, 0), zel_Point(45, 0, 0), 1);
    zel_XObjectGraphic* g = symbol(L"VALVE", zel_Point(50, 0, 0));
    zel_XObjectGraphic* h = symbol(L"VALVE", zel_Point(60, 0, 0));
    zel_XConnection* line2 = line(zel_Point(65, 0, 0), zel_Point(100, 0, 0), 0);
    joinAtOrigins(line1, g);
    joinAtOrigins(g, h);
    joinAtOrigins(h, line2);
    vc_Collection<zel_XCadObject> changed;
    changed.append(line1);
    changed.append(g);
    changed.append(h);
    EXPECT_EQ(flow.updateFlowDirections(changed, 0), 1);
    // Each symbol's first marker now stands on the side where the next line starts.
    EXPECT_EQ(firstMarkerAt(g), "(55,0,0)");
    EXPECT_EQ(firstMarkerAt(h), "(65,0,0)");
}

TEST_F(FlowDirectionTest, AHostOfKindOneIsAskedAtTheMarkers)
{
    zel_XConnection* line1 = line(zel_Point(45, 0, 0), zel_Point(0, 0, 0), 1);
    zel_XObjectGraphic* g = symbol(L"VALVE", zel_Point(50, 0, 0), 180);
    joinAtOrigins(line1, g);
    host.setHostKind(1);
    EXPECT_EQ(flow.updateFlowDirection(g, 0), 2);
    EXPECT_TRUE(called("orientToFlowAtMarkers"));
    host.setHostKind(0);
}

TEST_F(FlowDirectionTest, WhatIsNotToBeTurned)
{
    zel_XConnection* line1 = line(zel_Point(45, 0, 0), zel_Point(0, 0, 0), 1);
    zel_XObjectGraphic* still = symbol(L"VALVE", zel_Point(50, 0, 0), 180, 0);
    joinAtOrigins(line1, still);
    EXPECT_EQ(flow.updateFlowDirection(nullptr, 0), 0);
    EXPECT_EQ(flow.updateFlowDirection(still, 0), 1) << "not flow-dependent";
    zel_XObjectGraphic* alone = symbol(L"VALVE", zel_Point(150, 0, 0), 180);
    EXPECT_EQ(flow.updateFlowDirection(alone, 0), 0) << "no line found";
    EXPECT_EQ(flow.updateObjectFlow(nullptr, 0), 0);
    EXPECT_EQ(flow.updateObjectFlow(line1, 0), 1);
    EXPECT_FALSE(called("orientToFlow"));
    // Without a host nothing is asked.
    zel_XObjectGraphic* g = symbol(L"VALVE", zel_Point(50, 0, 0), 180);
    joinAtOrigins(line1, g);
    host.detach();
    EXPECT_EQ(flow.updateFlowDirection(g, 0), 0);
    host.attach();
    EXPECT_EQ(firstMarkerAt(g), "(55,0,0)");
}

// --- the direction vector ------------------------------------------------------------------------------------

TEST_F(FlowDirectionTest, TheDirectionVectorRunsFromTheFirstMarkerToTheSecond)
{
    zel_XObjectGraphic* g = symbol(L"VALVE", zel_Point(50, 0, 0));
    EXPECT_EQ(flow.showConnectionVector(g), 1);
    const auto& calls = host.calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "drawVector (45,0,0) (55,0,0) 71 1"), calls.end())
        << host.transcript();
    host.clearCalls();
    // Neither 3D nor flow-dependent, or one marker only: nothing to show.
    EXPECT_EQ(flow.showConnectionVector(symbol(L"VALVE", zel_Point(80, 0, 0), 0, 0)), 1);
    EXPECT_EQ(flow.showConnectionVector(symbol(L"STUB", zel_Point(90, 0, 0))), 1);
    EXPECT_FALSE(called("drawVector"));
    EXPECT_EQ(flow.showConnectionVector(make<zel_XObjectGraphic>()), 0) << "no plant object";
    EXPECT_EQ(flow.showConnectionVector(nullptr), 0);
}

// --- renewing lines ------------------------------------------------------------------------------------------

TEST_F(FlowDirectionTest, RenewingLinesGivesThemNewEntities)
{
    zel_XConnection* l = line(zel_Point(0, 0, 0), zel_Point(45, 0, 0), 1);
    zel_ObjectWithGraphic* owner = l->graphicObject();
    owner->setKindCode(1);
    const std::string before = l->getHandles().asChar();
    vc_Collection<zel_XObjectGraphic> lines;
    lines.append(l);
    lines.append(nullptr);
    EXPECT_EQ(flow.renewConnections(lines), 1);
    vc_Collection<zel_XObjectGraphic> graphics;
    owner->getObjectGraphics(graphics);
    ASSERT_EQ(graphics.count(), 1u);
    EXPECT_NE(graphics.at(0), l);
    EXPECT_NE(std::string(graphics.at(0)->getHandles().asChar()), before);
    EXPECT_FALSE(cadtest::exists(host, before));
}

}  // namespace flow_direction_test
}  // namespace
}  // namespace projecttest
