// The orientation of rectangular duct and trench lines: which segments and
// vertices of a line record are flipped, how placed pieces and a distributor
// turn the whole line over, and the width/height exchange at a T node.

#include "overlay_nodes_support.h"

namespace overlaytest {
namespace orientation_test {

using nodes_support::flags;
using nodes_support::handRecord;
using nodes_support::placeOnSegment;

class OrientationTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        duct.definition = vc_String(L"QBR-3DDL");
        round.definition = vc_String(L"QBR-3DDL");
        round.round = true;
    }
    // A duct along +X that then rises along +Z.
    std::unique_ptr<sMLData> rising() { return handRecord({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, &duct); }
    // A distributor with three connection points whose markers face along the directions; its first
    // point's marker and the third's are handed back.
    zel_WorldObject* distributor(const zel_Vector& d0, const zel_Vector& d1, const zel_Vector& d2,
                                 zel_XConnectionMarker** third)
    {
        std::vector<zel_XConnectionMarker*> markers;
        zel_WorldObject* owner = nullptr;
        partWithGraphic(
            "VCS-VNTR",
            {{"1", "VCS-CPX1", {0, 0, 0}, d0}, {"2", "VCS-CPX2", {0, 0, 0}, d1}, {"3", "VCS-CPX3", {0, 0, 0}, d2}},
            &markers, &owner);
        *third = markers.at(2);
        return owner;
    }
    sMLConfigData duct;
    sMLConfigData round;
};

TEST_F(OrientationTest, TheGeometryFlipsWhatLeavesTheHorizontalPlane)
{
    struct Case {
        const char* name;
        std::vector<zel_Point> points;
        bool roundConfig;
        const char* expected;
    };
    const Case cases[] = {
        {"+X then +Y", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false, "seg 00 vtx 000"},
        {"+X then up +Z", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, false, "seg 01 vtx 011"},
        {"round: +X then up +Z", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, true, "seg 01 vtx 011"},
        {"up +Z then +X", {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}}, false, "seg 01 vtx 000"},
        {"+X, up +Z, +X", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {4, 0, 2}}, false, "seg 010 vtx 0111"},
        {"one segment", {{0, 0, 0}, {2, 0, 0}}, false, "seg 0 vtx 00"},
    };
    for (const Case& c : cases) {
        auto record = handRecord(c.points, c.roundConfig ? &round : &duct);
        controller().computeFlipFlags(record.get());
        EXPECT_EQ(flags(*record), c.expected) << c.name;
    }
}

TEST_F(OrientationTest, LinesOfOtherTypesAreNotOriented)
{
    sMLConfigData pipe;
    pipe.definition = vc_String(L"ZEL-3DCL");
    auto record = handRecord({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, &pipe);
    controller().computeFlipFlags(record.get());
    EXPECT_EQ(flags(*record), "seg 00 vtx 000");
}

TEST_F(OrientationTest, APlacedPieceThatDisagreesTurnsEveryFlagOver)
{
    struct Case {
        const char* type;
        const char* value;  // null: the piece has no PARAMETER_DS
        int segment;
        const char* expected;
    };
    const Case cases[] = {
        {"VCS-VSGR", "1", 0, "seg 10 vtx 100"},  // segment 0 is not flipped: mismatch
        {"QBR-TREN", "0", 1, "seg 10 vtx 100"},  // segment 1 is flipped: mismatch
        {"VCS-VSGR", "0", 0, "seg 01 vtx 011"},  // agrees
        {"VCS-VSGR", "1", 1, "seg 01 vtx 011"},  // agrees
        {"VCS-VSGR", nullptr, 0, "seg 01 vtx 011"},
        {"ZEL-PIPE", "1", 0, "seg 01 vtx 011"},   // not a duct or trench piece
        {"VCS-VSGR", "1", -1, "seg 01 vtx 011"},  // on no segment
    };
    for (const Case& c : cases) {
        auto record = rising();
        zel_WorldObject* piece = world(c.type);
        if (c.value)
            setText(piece, "PARAMETER_DS", c.value);
        placeOnSegment(*record, piece, c.segment);
        controller().computeFlipFlags(record.get());
        EXPECT_EQ(flags(*record), c.expected) << c.type << " " << (c.value ? c.value : "-") << " " << c.segment;
    }
}

TEST_F(OrientationTest, TwoMismatchesInvertOnlyOnce)
{
    auto record = rising();
    for (int segment : {0, 1}) {
        zel_WorldObject* piece = world("VCS-VSGR");
        setText(piece, "PARAMETER_DS", segment == 0 ? "1" : "0");
        placeOnSegment(*record, piece, segment);
    }
    controller().computeFlipFlags(record.get());
    EXPECT_EQ(flags(*record), "seg 10 vtx 100");
}

TEST_F(OrientationTest, TheDistributorsSwapAndItsPositionAcrossYEachTurnTheLineOver)
{
    struct Case {
        const char* name;
        const char* swap;  // null: no SWAP property
        bool onLine;       // the third point's marker is one of the line's placed markers
        zel_Vector third;
        bool across;
        const char* expected;
    };
    const zel_Vector up(0, 0, 1);
    const zel_Vector side(0, 1, 0);
    const Case cases[] = {
        {"swap 1 only", "1", false, up, false, "seg 10 vtx 100"},
        {"across Y only", nullptr, true, up, true, "seg 10 vtx 100"},
        {"swap 1 and across Y cancel", "1", true, up, true, "seg 01 vtx 011"},
        {"swap 0, in the plane", "0", true, side, false, "seg 01 vtx 011"},
        {"across Y but off the line", nullptr, false, up, false, "seg 01 vtx 011"},
    };
    for (const Case& c : cases) {
        auto record = rising();
        zel_XConnectionMarker* third = nullptr;
        zel_WorldObject* owner = distributor({1, 0, 0}, {-1, 0, 0}, c.third, &third);
        if (c.swap)
            setText(owner, "SWAP", c.swap);
        placeOnSegment(*record, owner, 0);
        sMLPlacedMarkerData end;
        end.marker = third;
        if (c.onLine)
            record->placedMarkers.append(&end);
        EXPECT_EQ(controller().vntrAcrossY(record.get()), c.across) << c.name;
        controller().orientLine(record.get());
        EXPECT_EQ(flags(*record), c.expected) << c.name;
        record->placedMarkers.clear();
    }
}

TEST_F(OrientationTest, OnlyTheFirstDistributorIsLookedAt)
{
    auto record = rising();
    zel_XConnectionMarker* third = nullptr;
    placeOnSegment(*record, distributor({1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, &third), 0);
    zel_WorldObject* second = distributor({1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, &third);
    setText(second, "SWAP", "1");
    placeOnSegment(*record, second, 1);
    controller().orientLine(record.get());
    EXPECT_EQ(flags(*record), "seg 01 vtx 011");
}

TEST_F(OrientationTest, ADistributorWithoutThreePointsIsNotAcrossY)
{
    auto record = rising();
    std::vector<zel_XConnectionMarker*> markers;
    zel_WorldObject* owner = nullptr;
    partWithGraphic("VCS-VNTR", {{"1", "VCS-CPX1", {0, 0, 0}, {1, 0, 0}}, {"2", "VCS-CPX2", {0, 0, 0}, {0, 0, 1}}},
                    &markers, &owner);
    placeOnSegment(*record, owner, 0);
    sMLPlacedMarkerData end;
    end.marker = markers.at(1);
    record->placedMarkers.append(&end);
    EXPECT_FALSE(controller().vntrAcrossY(record.get()));
    record->placedMarkers.clear();
}

TEST_F(OrientationTest, SwapDimensionsExchangesWidthAndHeight)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"400x200", L"200x400"}, {L"1x2x3", L"3x1x2"}, {L"100", L"100"}, {L"x50", L"50x"}};
    for (const auto& [given, expected] : cases) {
        vc_String size(given);
        owu_MLController::swapDimensions(size);
        EXPECT_EQ(size, vc_String(expected)) << cadtest::narrow(zel_UcString(given));
    }
}

TEST_F(OrientationTest, InvertFlipFlagsTurnsEverySegmentAndVertex)
{
    auto record = rising();
    record->segments[1].flipped = 1;
    record->vertices[0].flipped = 1;
    owu_MLController::invertFlipFlags(record.get());
    EXPECT_EQ(flags(*record), "seg 10 vtx 011");
}

TEST_F(OrientationTest, ABranchOrientationWithARoundLineChangesNothing)
{
    auto a = handRecord({{0, 0, 0}, {2, 0, 0}}, &duct);
    auto b = handRecord({{2, 0, 0}, {4, 0, 0}}, &round);
    auto c = handRecord({{2, 0, 0}, {2, 0, 2}}, &duct);
    vc_String s1(L"400x200"), s2(L"400x200"), s3(L"300x100");
    EXPECT_EQ(
        controller().checkBranchOrientation(a.get(), b.get(), c.get(), {-1, 0, 0}, {0, 0, 1}, 1, 0, 0, s1, s2, s3), 0);
    EXPECT_EQ(s1, vc_String(L"400x200"));
    EXPECT_EQ(s3, vc_String(L"300x100"));
    EXPECT_EQ(flags(*a), "seg 0 vtx 00");
}

TEST_F(OrientationTest, ABranchAcrossTheSideDirectionExchangesTheSizes)
{
    struct Case {
        const char* name;
        std::vector<zel_Point> main;
        int vertex;
        zel_Vector u;
        zel_Vector w;
        int result;
        const wchar_t* s1;
    };
    const Case cases[] = {
        // Horizontal run along X: the side direction is Y. A branch straight up leaves through the height.
        {"horizontal run, branch up", {{0, 0, 0}, {2, 0, 0}}, 1, {1, 0, 0}, {0, 0, 1}, 0, L"200x400"},
        {"horizontal run, branch sideways", {{0, 0, 0}, {2, 0, 0}}, 1, {1, 0, 0}, {0, 1, 0}, 0, L"400x200"},
        // The rising segment is flipped: its side direction is X turned about the run, and the result is 1.
        {"rising run, branch along X", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, 2, {0, 0, 1}, {1, 0, 0}, 1, L"200x400"},
        {"rising run, branch along Y", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, 2, {0, 0, 1}, {0, 1, 0}, 1, L"400x200"},
    };
    for (const Case& c : cases) {
        auto a = handRecord(c.main, &duct);
        auto b = handRecord({{5, 0, 0}, {6, 0, 0}}, &duct);
        auto br = handRecord({{5, 0, 0}, {5, 1, 0}}, &duct);
        vc_String s1(L"400x200"), s2(L"400x200"), s3(L"400x200");
        EXPECT_EQ(controller().checkBranchOrientation(a.get(), b.get(), br.get(), c.u, c.w, c.vertex, 0, 0, s1, s2, s3),
                  c.result)
            << c.name;
        EXPECT_EQ(s1, vc_String(c.s1)) << c.name;
        EXPECT_EQ(s2, vc_String(c.s1)) << c.name;
        EXPECT_EQ(s3, vc_String(c.s1)) << c.name;
    }
}

}  // namespace orientation_test
}  // namespace overlaytest
