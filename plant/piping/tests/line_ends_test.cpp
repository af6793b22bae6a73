// Connection-line ends at generated joints: which line ends follow a joint, the inner markers of the
// chain, and the moves of the outer lines' ends onto them.

#include "manager_run_support.h"

#include "ow_GraphicEntry.h"
#include "zel_GraphicKey.h"

namespace pipingtest {
namespace {

class LineEndsTest : public ManagerTest {
protected:
    // A line of the type in the current drawing (or not), 3D or 2D; its start and end markers.
    std::vector<zel_XConnectionMarker*> lineOf(const char* type, bool threeD, bool inDrawing = true,
                                               zel_WorldObject** object = nullptr, double length = 5)
    {
        zel_XConnection* l = line(length, object, type);
        if (threeD) {
            auto* entry = make<ow_GraphicEntry>();
            entry->setGraphicKey(zel_GraphicKey(zel_UcString(L"DIN"), zel_UcString(L"3D"), zel_String("")));
            l->setGraphicEntry(entry);
        }
        (inDrawing ? drawing : make<zel_CadDrawing>())->addXCadObject(l);
        vc_Collection<zel_XConnectionMarker> markers;
        l->getConnectionMarkers(markers);
        return {markers.at(0), markers.at(1)};
    }
};

TEST_F(LineEndsTest, WhichLineEndsFollowTheJoint)
{
    owu_ConnectionManager& m = manager();
    EXPECT_FALSE(m.lineEndFollowsJoint(nullptr));
    EXPECT_FALSE(m.lineEndFollowsJoint(make<zel_XConnectionMarker>()));

    for (const char* type : {"ZEL-3DCL", "QBR-3DDL", "QBR-3DCL", "QBR-3DTL"}) {
        SCOPED_TRACE(type);
        std::vector<zel_XConnectionMarker*> l = lineOf(type, true);
        EXPECT_TRUE(m.lineEndFollowsJoint(l[0]));
        EXPECT_TRUE(m.lineEndFollowsJoint(l[1]));
    }
    // A 2D pipe always follows.
    std::vector<zel_XConnectionMarker*> flat = lineOf("ZEL-PIPE", false);
    EXPECT_TRUE(m.lineEndFollowsJoint(flat[0]));
    EXPECT_TRUE(m.lineEndFollowsJoint(flat[1]));
    // A line in another drawing than the current one stays.
    EXPECT_FALSE(m.lineEndFollowsJoint(lineOf("ZEL-3DCL", true, false)[0]));
    EXPECT_FALSE(m.lineEndFollowsJoint(lineOf("ZEL-PIPE", false, false)[0]));
    // Lines of other objects, and graphics that are no lines.
    EXPECT_FALSE(m.lineEndFollowsJoint(lineOf("ZEL-SIGL", false)[0]));
    zel_XObjectGraphic* symbolGraphic = symbol("ZEL-3DCL");
    drawing->addXCadObject(symbolGraphic);
    EXPECT_FALSE(m.lineEndFollowsJoint(marker(symbolGraphic, "1")));
}

// A 3D pipe follows at an end without its wall parameter (none, empty or zero).
TEST_F(LineEndsTest, A3dPipeFollowsOnlyWhereItHasNoEndParameter)
{
    owu_ConnectionManager& m = manager();
    const struct {
        const char* wa;  // null: not set
        const char* we;
        bool start;
        bool end;
    } cases[] = {
        {nullptr, nullptr, true, true}, {"0.05", nullptr, false, true}, {"0", "0.05", true, false},
        {"", "", true, true},           {"1e-11", "-0.2", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.wa ? c.wa : "-") + " " + (c.we ? c.we : "-"));
        zel_WorldObject* pipe = nullptr;
        std::vector<zel_XConnectionMarker*> l = lineOf("ZEL-PIPE", true, true, &pipe);
        if (c.wa)
            setText(pipe, "PARAMETER_WA", c.wa);
        if (c.we)
            setText(pipe, "PARAMETER_WE", c.we);
        EXPECT_EQ(m.lineEndFollowsJoint(l[0]), c.start);
        EXPECT_EQ(m.lineEndFollowsJoint(l[1]), c.end);
    }
    // A marker of a 3D pipe at neither end does not follow.
    zel_WorldObject* pipe = nullptr;
    std::vector<zel_XConnectionMarker*> l = lineOf("ZEL-PIPE", true, true, &pipe);
    l[0]->setLineEnd(0);
    EXPECT_FALSE(m.lineEndFollowsJoint(l[0]));
}

TEST_F(LineEndsTest, InnerMarkersAreTheNearestOnesInside)
{
    owu_ConnectionManager& m = manager();
    EXPECT_EQ(m.firstInnerMarker(), nullptr);
    EXPECT_EQ(m.lastInnerMarker(), nullptr);
    std::vector<zel_XConnectionMarker*> a = lineOf("ZEL-3DCL", true);
    std::vector<zel_XConnectionMarker*> b = lineOf("ZEL-3DCL", true);
    ConnectionChainNode* n1 = node(world("ZEL-3DCL"));
    ConnectionChainNode* n2 = node(world("ZEL-PGSK"));  // no markers
    ConnectionChainNode* n3 = node(world("ZEL-PFLG"));
    ConnectionChainNode* n4 = node(world("ZEL-3DCL"));
    n1->marker1 = a[0];  // outer markers are never inner ones
    n1->marker2 = a[1];
    n3->marker1 = b[0];
    n3->marker2 = b[1];
    n4->marker1 = a[0];
    setChain({n1, n2, n3, n4});
    EXPECT_EQ(m.firstInnerMarker(), b[0]);
    EXPECT_EQ(m.lastInnerMarker(), b[1]);

    // A chain of a single node has none.
    m.endRun();
    ConnectionChainNode* only = node(world("ZEL-PIPE"));
    only->marker1 = a[0];
    only->marker2 = a[1];
    setChain({only});
    EXPECT_EQ(m.firstInnerMarker(), nullptr);
    EXPECT_EQ(m.lastInnerMarker(), nullptr);
    EXPECT_EQ(m.adjustConnectionLineEnds(), 1);
}

// The line at the start ends at its end marker (line end 2), the one at the end starts there (line end
// 1): each moves that end onto the face of the joint part next to it.
TEST_F(LineEndsTest, OuterLinesMoveOntoTheJointFaces)
{
    host.attach();
    owu_ConnectionManager& m = manager();
    std::vector<zel_XConnectionMarker*> first = lineOf("ZEL-3DCL", true);
    std::vector<zel_XConnectionMarker*> last = lineOf("ZEL-3DCL", true);
    std::vector<zel_XConnectionMarker*> flange;
    partWithGraphic("ZEL-PFLG",
                    {{"1", "VCS-CPX1", zel_Point(5.25, 0, 0), zel_Vector(-1, 0, 0)},
                     {"2", "VCS-CPX2", zel_Point(5.5, 0, 0), zel_Vector(1, 0, 0)}},
                    &flange);
    ConnectionChainNode* n1 = node(first[1]->getGraphicObject(), first[1]->objectGraphic());
    ConnectionChainNode* n2 = node(flange[0]->getGraphicObject(), flange[0]->objectGraphic());
    ConnectionChainNode* n3 = node(last[0]->getGraphicObject(), last[0]->objectGraphic());
    n1->marker2 = first[1];
    n2->marker1 = flange[0];
    n2->marker2 = flange[1];
    n3->marker1 = last[0];
    setChain({n1, n2, n3});
    host.clearCalls();
    EXPECT_EQ(m.adjustConnectionLineEnds(), 1);
    const std::vector<std::string> moves = callsStartingWith("moveLineSection");
    ASSERT_EQ(moves.size(), 2u);
    // The first line's end goes to the flange's first face, the last line's start to its second.
    EXPECT_NE(moves[0].find("(5.25,0,0)"), std::string::npos) << moves[0];
    EXPECT_NE(moves[1].find("(5.5,0,0)"), std::string::npos) << moves[1];
}

TEST_F(LineEndsTest, WhatIsLeftAlone)
{
    host.attach();
    owu_ConnectionManager& m = manager();
    EXPECT_EQ(m.adjustConnectionLineEnds(), 0);  // no chain

    std::vector<zel_XConnectionMarker*> first = lineOf("ZEL-3DCL", true);
    std::vector<zel_XConnectionMarker*> last = lineOf("ZEL-3DCL", true);
    std::vector<zel_XConnectionMarker*> elsewhere = lineOf("ZEL-3DCL", true, false);

    // Two nodes: the inner marker from each side is the other outer marker.
    ConnectionChainNode* a = node(world("ZEL-3DCL"), first[1]->objectGraphic());
    ConnectionChainNode* b = node(world("ZEL-3DCL"), last[0]->objectGraphic());
    a->marker2 = first[1];
    b->marker1 = last[0];
    setChain({a, b});
    host.clearCalls();
    EXPECT_EQ(m.adjustConnectionLineEnds(), 1);
    EXPECT_TRUE(callsStartingWith("moveLineSection").empty());

    // An outer line of another drawing stays; an inner marker without a valid position moves nothing.
    m.endRun();
    std::vector<zel_XConnectionMarker*> flange;
    partWithGraphic("ZEL-PFLG",
                    {{"1", "VCS-CPX1", zel_Point(5.25, 0, 0), zel_Vector(-1, 0, 0)},
                     {"2", "VCS-CPX2", zel_Point(5.5, 0, 0), zel_Vector(1, 0, 0)}},
                    &flange);
    flange[1]->setOriginValid(false);
    ConnectionChainNode* n1 = node(world("ZEL-3DCL"), elsewhere[1]->objectGraphic());
    ConnectionChainNode* n2 = node(world("ZEL-PFLG"), flange[0]->objectGraphic());
    ConnectionChainNode* n3 = node(world("ZEL-3DCL"), last[0]->objectGraphic());
    n1->marker2 = elsewhere[1];
    n2->marker1 = flange[0];
    n2->marker2 = flange[1];
    n3->marker1 = last[0];
    setChain({n1, n2, n3});
    host.clearCalls();
    EXPECT_EQ(m.adjustConnectionLineEnds(), 1);
    EXPECT_TRUE(callsStartingWith("moveLineSection").empty());

    // An outer marker without a graphic: nothing to do.
    n1->marker2 = make<zel_XConnectionMarker>();
    EXPECT_EQ(m.adjustConnectionLineEnds(), 0);
}

}  // namespace
}  // namespace pipingtest
