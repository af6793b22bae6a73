// Overlay runs from end to end on the simulated CAD host with the SQLite catalogue: an L-shaped pipe line
// drawn through a valve and a flange gets its bend, its straight pieces and keeps both parts (the host's
// drawing and the run's messages against golden files), and lines that meet at one point get a tee, an
// outlet or a cross.

#include "overlay_controller_support.h"

#include "cad_DrawingDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace overlaytest {
namespace end_to_end_test {

using connectiontest::language;
using controller_support::messageLog;

class OverlayEndToEnd : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        writePipeConfig();
        definePipingParts();
        fillPipeCatalogue();
        addEntry(L"ZEL-PELB",
                 {{L"NAME", L"ELB-50-90.0"}, {L"DN", L"50"}, {L"ANGLE", L"90.0"}, {L"RAD_FACTOR", L"1.5"}});
        addEntry(L"ZEL-PIPE", {{L"NAME", L"PIPE-50"}, {L"DN", L"50"}});
        run = pipeline();
        run->setName(zel_UcString(L"PL-1"));
        setText(run, "RAD_FACTOR", "1.5");
    }

    // How many objects of each type the drawing's graphics show (the line's own object left out).
    std::map<std::string, int> partsInDrawing()
    {
        std::map<std::string, int> counts;
        vc_Collection<zel_XCadObject> objects;
        drawing->getXCadObjects(objects);
        for (uint32_t i = 0; i < objects.count(); ++i) {
            auto* graphic = dynamic_cast<zel_XObjectGraphic*>(objects.at(i));
            if (!graphic || dynamic_cast<zel_XConnection*>(graphic) || !isValid(graphic))
                continue;
            if (zel_PropertyObject* object = graphic->getGraphicObject(); isValid(object))
                ++counts[object->type().asChar()];
        }
        return counts;
    }
    int shown(const char* prefix, const char* key) const
    {
        return int(callsStartingWith(std::string(prefix) + " " + language(key)).size());
    }

    zel_WorldObject* run = nullptr;
};

TEST_F(OverlayEndToEnd, AnLShapedLineThroughAValveAndAFlangeGetsItsBendAndStraightsAndKeepsBoth)
{
    // The line runs 6 along x, then 5 along y; the valve stands on the first leg, the flange on the second.
    zel_WorldObject* lineObject = nullptr;
    zel_XConnection* line = centreLine({{0, 0, 0}, {6, 0, 0}, {6, 5, 0}}, "ZEL-3DCL", "100", &lineObject, run);
    inlinePart("ZEL-PVLV", zel_Point(2, 0, 0), zel_Vector(1, 0, 0), 0.4);
    inlinePart("ZEL-PFLG", zel_Point(6, 2.5, 0), zel_Vector(0, 1, 0), 0.1);
    host.clearCalls();
    vc_Collection<zel_XCadObject> input;
    input.append(line);

    EXPECT_EQ(controller().overlayLines(input), 1);

    const std::map<std::string, int> parts = partsInDrawing();
    EXPECT_EQ(parts.count("ZEL-PELB") ? parts.at("ZEL-PELB") : 0, 1);
    EXPECT_EQ(parts.count("ZEL-PIPE") ? parts.at("ZEL-PIPE") : 0, 4);  // two runs on each leg
    EXPECT_EQ(parts.count("ZEL-PVLV") ? parts.at("ZEL-PVLV") : 0, 1);
    EXPECT_EQ(parts.count("ZEL-PFLG") ? parts.at("ZEL-PFLG") : 0, 1);
    EXPECT_EQ(controller().m_errorCount, 0);
    EXPECT_EQ(shown("showInfo", "I2021_ML_END"), 1);
    EXPECT_EQ(shown("showInfo", "I2050_ARC_GENERATED"), 1);
    // The line's kept record now sees the finished line: the bend, the pipes and the two parts.
    sMLData* kept = controller().findData(line);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->placedObjects.count(), 7u);

    expectGolden("l_line_drawing.txt", cad::dumpDrawing(host.drawing()));
    expectGolden("l_line_messages.txt", messageLog(host));
}

TEST_F(OverlayEndToEnd, ThreeLinesMeetingGetATeeOrAnOutletAndFourGetACross)
{
    struct Case {
        const char* name;
        std::vector<std::vector<zel_Point>> lines;  // each line ends at the node (0, 0, 0)
        std::vector<const char*> sizes;
        const char* part;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"equal tee",
         {{{-3, 0, 0}, {0, 0, 0}}, {{3, 0, 0}, {0, 0, 0}}, {{0, 3, 0}, {0, 0, 0}}},
         {"100", "100", "100"},
         "ZEL-PTEE",
         "I2040_TELEMENT_GENERATED"},
        {"reducing tee",
         {{{-3, 0, 0}, {0, 0, 0}}, {{3, 0, 0}, {0, 0, 0}}, {{0, 3, 0}, {0, 0, 0}}},
         {"100", "100", "50"},
         "ZEL-PTEE",
         "I2040_TELEMENT_GENERATED"},
        {"cross",
         {{{-3, 0, 0}, {0, 0, 0}}, {{0, 3, 0}, {0, 0, 0}}, {{3, 0, 0}, {0, 0, 0}}, {{0, -3, 0}, {0, 0, 0}}},
         {"100", "100", "100", "100"},
         "ZEL-PCRS",
         "I2041_XELEMENT_GENERATED"},
    };
    double offset = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetController();
        host.clearCalls();
        // Each case's node lies apart from the others'.
        offset += 20;
        vc_Collection<zel_XCadObject> input;
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            std::vector<zel_Point> points;
            for (const zel_Point& p : c.lines[i])
                points.emplace_back(p.x() + offset, p.y(), p.z());
            input.append(centreLine(points, "ZEL-3DCL", c.sizes[i], nullptr, run));
        }

        EXPECT_EQ(controller().overlayLines(input), 1);

        // The first line overlaid (the largest size first) makes the node's part; the others find the node
        // taken.
        EXPECT_EQ(shown("showInfo", c.message), 1);
        EXPECT_EQ(shown("showWarning", "W2053_OUTLET_NOT_GENERATED"), 0);
        EXPECT_EQ(shown("showWarning", "W2051_XELEMENT_NOT_GENERATED"), 0);
    }
}

TEST_F(OverlayEndToEnd, ABranchThinnerThanARunWithoutAReducingTeeGetsAnOutlet)
{
    // No tee of the branch's size: the outlet stands in for it.
    sqlite.reset();
    std::filesystem::remove(catalogPath);
    sqlite = std::make_unique<SqliteCatalog>(catalogPath, SqliteCatalog::Mode::Create);
    recorder.inner = sqlite.get();
    addEntry(L"ZEL-PIPE", {{L"NAME", L"PIPE-100"}, {L"DN", L"100"}});
    addEntry(L"ZEL-PIPE", {{L"NAME", L"PIPE-50"}, {L"DN", L"50"}});
    addEntry(L"ZEL-POLT", {{L"NAME", L"OLT-50"}, {L"DN", L"50"}, {L"LCDN", L"100"}});
    vc_Collection<zel_XCadObject> input;
    input.append(centreLine({{-3, 0, 0}, {0, 0, 0}}, "ZEL-3DCL", "100", nullptr, run));
    input.append(centreLine({{3, 0, 0}, {0, 0, 0}}, "ZEL-3DCL", "100", nullptr, run));
    input.append(centreLine({{0, 3, 0}, {0, 0, 0}}, "ZEL-3DCL", "50", nullptr, run));

    EXPECT_EQ(controller().overlayLines(input), 1);

    EXPECT_EQ(shown("showInfo", "I2041_OUTLET_GENERATED"), 1);
    const std::map<std::string, int> parts = partsInDrawing();
    EXPECT_EQ(parts.count("ZEL-POLT") ? parts.at("ZEL-POLT") : 0, 1);
    EXPECT_EQ(parts.count("ZEL-PTEE"), 0u);
}

}  // namespace end_to_end_test
}  // namespace overlaytest

namespace overlaytest {
namespace end_to_end_test {

// Corners turning either way: each gets its bend on the line, and every stretch between two bends its
// straight piece.
TEST_F(OverlayEndToEnd, CornersTurningEitherWayEachGetABendAndEveryStretchAPipe)
{
    zel_XConnection* line =
        centreLine({{0, 0, 0}, {4, 0, 0}, {4, -4, 0}, {8, -4, 0}, {8, 0, 0}, {12, 0, 0}, {12, 4, 0}}, "ZEL-3DCL", "100",
                   nullptr, run);
    vc_Collection<zel_XCadObject> input;
    input.append(line);

    EXPECT_EQ(controller().overlayLines(input), 1);

    const std::map<std::string, int> parts = partsInDrawing();
    EXPECT_EQ(parts.count("ZEL-PELB") ? parts.at("ZEL-PELB") : 0, 5);
    EXPECT_EQ(parts.count("ZEL-PIPE") ? parts.at("ZEL-PIPE") : 0, 6);
    EXPECT_EQ(controller().m_errorCount, 0);
    sMLData* kept = controller().findData(line);
    ASSERT_NE(kept, nullptr);
    for (int v = 1; v + 1 < kept->vertexCount; ++v) {
        int bends = 0;
        for (sMLPlacedObjectData* p = kept->vertices[std::size_t(v)].firstPlaced; p; p = p->next)
            bends += p->kind == ML_ARC ? 1 : 0;
        EXPECT_EQ(bends, 1) << "vertex " << v;
    }
}

}  // namespace end_to_end_test
}  // namespace overlaytest
