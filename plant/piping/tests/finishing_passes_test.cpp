// The finishing passes over hand-built chains: the markers of the nodes, the joining of graphics at their
// markers (pipes stay where they are), the marker connections along the chain, the grouping of the run's
// graphics, loose flanges at collars and the connection of the chain's points.

#include "manager_run_support.h"

namespace pipingtest {
namespace {

class FinishingPassesTest : public ManagerTest {
protected:
    // A part of the type with a graphic and a marker on each named point, at x; the markers in order.
    std::vector<zel_XConnectionMarker*> placed(const char* type, std::vector<const char*> names, double x,
                                               zel_WorldObject** object = nullptr)
    {
        std::vector<Port> ports;
        for (size_t i = 0; i < names.size(); ++i)
            ports.push_back({names[i], nullptr, zel_Point(x + double(i), 0, 0), zel_Vector(1, 0, 0)});
        std::vector<zel_XConnectionMarker*> markers;
        zel_XObjectGraphic* graphic = partWithGraphic(type, ports, &markers, object);
        drawing->addXCadObject(graphic);
        for (size_t i = 0; i < markers.size(); ++i)
            markers[i]->setPositionIndex(int(i));
        return markers;
    }
    static std::string handleOf(zel_XConnectionMarker* marker)
    {
        zel_UcString handle;
        marker->objectGraphic()->getHandle(handle);
        return cadtest::narrow(handle);
    }
};

TEST_F(FinishingPassesTest, AssignMarkersTakesTheFirstMarkerOfEachEnd)
{
    owu_ConnectionManager& m = manager();
    zel_WorldObject* start = nullptr;
    zel_WorldObject* end = nullptr;
    std::vector<zel_XConnectionMarker*> s = placed("ZEL-PIPE", {"1", "2"}, 0, &start);
    std::vector<zel_XConnectionMarker*> e = placed("ZEL-PIPE", {"1", "2"}, 10, &end);
    // Two middle parts with a marker on one of their two points only.
    zel_WorldObject* front = part("ZEL-PFLG", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    zel_WorldObject* back = part("ZEL-PFLG", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    std::vector<zel_XConnectionMarker*> f = placed("ZEL-PFLG", {"1"}, 3, &front);
    std::vector<zel_XConnectionMarker*> b = placed("ZEL-PFLG", {"2"}, 6, &back);

    m.startMarker = s[1];
    m.endMarker = e[0];
    ConnectionChainNode* n1 = node(start, s[1]->objectGraphic(), nullptr, pointOf(start, "2"));
    ConnectionChainNode* n2 = node(front, f[0]->objectGraphic(), pointOf(front, "1"), pointOf(front, "2"));
    ConnectionChainNode* n3 = node(back, b[0]->objectGraphic(), pointOf(back, "1"), pointOf(back, "2"));
    ConnectionChainNode* n4 = node(end, e[0]->objectGraphic(), pointOf(end, "1"), nullptr);
    setChain({n1, n2, n3, n4});
    EXPECT_EQ(m.assignMarkers(), 1);
    EXPECT_EQ(n1->marker2, s[1]);
    EXPECT_EQ(n1->marker1, nullptr);
    EXPECT_EQ(n2->marker1, f[0]);
    EXPECT_EQ(n2->marker2, nullptr);
    EXPECT_EQ(n3->marker1, nullptr);
    EXPECT_EQ(n3->marker2, b[0]);
    EXPECT_EQ(n4->marker1, e[0]);
    EXPECT_EQ(n4->marker2, nullptr);
}

// Each generated graphic goes to the last marker2 seen before it; a pipe is never moved.
TEST_F(FinishingPassesTest, JoinChainGraphicsMovesPartsButNotPipes)
{
    host.attach();
    owu_ConnectionManager& m = manager();
    std::vector<zel_XConnectionMarker*> s = placed("ZEL-PIPE", {"1", "2"}, 0);
    std::vector<zel_XConnectionMarker*> f = placed("ZEL-PFLG", {"1", "2"}, 3);
    zel_WorldObject* gasket = world("ZEL-PGSK");
    std::vector<zel_XConnectionMarker*> v = placed("ZEL-PVLV", {"1", "2"}, 6);
    std::vector<zel_XConnectionMarker*> e = placed("ZEL-PIPE", {"1", "2"}, 9);

    ConnectionChainNode* n1 = node(world("ZEL-PIPE"), s[1]->objectGraphic());
    ConnectionChainNode* n2 = node(world("ZEL-PFLG"), f[0]->objectGraphic());
    ConnectionChainNode* n3 = node(gasket);  // no graphic, no markers
    ConnectionChainNode* n4 = node(world("ZEL-PVLV"), v[0]->objectGraphic());
    ConnectionChainNode* n5 = node(world("ZEL-PIPE"), e[0]->objectGraphic());
    n1->marker2 = s[1];
    n2->marker1 = f[0];
    n2->marker2 = f[1];
    n4->marker1 = v[0];
    n4->marker2 = v[1];
    n5->marker1 = e[0];
    setChain({n1, n2, n3, n4, n5});
    host.clearCalls();
    EXPECT_EQ(m.joinChainGraphics(), 1);
    const std::vector<std::string> joins = callsStartingWith("joinAtMarkers");
    ASSERT_EQ(joins.size(), 2u);
    EXPECT_EQ(joins[0], "joinAtMarkers " + handleOf(f[0]) + " " + handleOf(s[1]) + " 0 1 0 0");
    // The gasket between has no marker2: the valve goes to the flange's.
    EXPECT_EQ(joins[1], "joinAtMarkers " + handleOf(v[0]) + " " + handleOf(f[1]) + " 0 1 0 0");
}

TEST_F(FinishingPassesTest, JoinGraphicAtMarkerNeedsBothGraphicsAndTheHost)
{
    owu_ConnectionManager& m = manager();
    std::vector<zel_XConnectionMarker*> a = placed("ZEL-PFLG", {"1", "2"}, 0);
    std::vector<zel_XConnectionMarker*> b = placed("ZEL-PVLV", {"1", "2"}, 3);
    EXPECT_EQ(m.joinGraphicAtMarker(b[0], a[1]), 0);  // no host
    host.attach();
    EXPECT_EQ(m.joinGraphicAtMarker(nullptr, a[1]), 0);
    EXPECT_EQ(m.joinGraphicAtMarker(make<zel_XConnectionMarker>(), a[1]), 0);
    EXPECT_TRUE(callsStartingWith("joinAtMarkers").empty());
    host.failing.insert("joinAtMarkers");
    EXPECT_EQ(m.joinGraphicAtMarker(b[0], a[1]), 0);
    EXPECT_EQ(callsStartingWith("joinAtMarkers").size(), 1u);
}

TEST_F(FinishingPassesTest, ConnectChainMarkersConnectsFacingMarkers)
{
    host.attach();
    allowConnection("ZEL-PIPE;ZEL-PFLG");
    allowConnection("ZEL-PFLG;ZEL-PFLG");
    allowConnection("ZEL-PIPE;ZEL-3DCL");
    allowConnection("ZEL-PFLG;ZEL-3DCL");
    owu_ConnectionManager& m = manager();
    zel_WorldObject* start = nullptr;
    zel_WorldObject* end = nullptr;
    std::vector<zel_XConnectionMarker*> s = placed("ZEL-PIPE", {"1", "2"}, 0, &start);
    std::vector<zel_XConnectionMarker*> f = placed("ZEL-PFLG", {"1", "2"}, 2);
    zel_WorldObject* gasket = world("ZEL-PGSK");
    std::vector<zel_XConnectionMarker*> g = placed("ZEL-PFLG", {"1", "2"}, 4);
    std::vector<zel_XConnectionMarker*> e = placed("ZEL-PIPE", {"1", "2"}, 6, &end);
    std::vector<zel_XConnectionMarker*> l = placed("ZEL-3DCL", {"1", "2"}, 8);

    ConnectionChainNode* n1 = node(start, s[1]->objectGraphic());
    ConnectionChainNode* n2 = node(f[0]->getGraphicObject(), f[0]->objectGraphic());
    ConnectionChainNode* n3 = node(gasket);  // between the flanges, without markers
    ConnectionChainNode* n4 = node(g[0]->getGraphicObject(), g[0]->objectGraphic());
    ConnectionChainNode* n5 = node(end, e[0]->objectGraphic());
    n1->marker2 = s[1];
    n2->marker1 = f[0];
    n2->marker2 = f[1];
    n4->marker1 = g[0];
    n4->marker2 = g[1];
    n5->marker1 = e[0];
    setChain({n1, n2, n3, n4, n5});
    m.lineMarker1 = l[0];
    EXPECT_EQ(m.connectChainMarkers(), 1);
    EXPECT_TRUE(linked(s[1], f[0]));
    EXPECT_TRUE(linked(f[1], g[0]));
    EXPECT_TRUE(linked(g[1], e[0]));
    EXPECT_FALSE(linked(f[0], f[1]));
    // The 3D line meets the start's marker and the first inner marker.
    EXPECT_TRUE(linked(l[0], s[1]));
    EXPECT_TRUE(linked(l[0], f[0]));
    EXPECT_FALSE(linked(l[0], e[0]));
}

TEST_F(FinishingPassesTest, ConnectChainMarkersRefusesAChainOfOnePart)
{
    allowConnection("ZEL-PIPE;ZEL-PIPE");
    owu_ConnectionManager& m = manager();
    zel_WorldObject* pipe = nullptr;
    std::vector<zel_XConnectionMarker*> p = placed("ZEL-PIPE", {"1", "2"}, 0, &pipe);
    std::vector<zel_XConnectionMarker*> q = placed("ZEL-PIPE", {"1", "2"}, 3);
    ConnectionChainNode* n1 = node(pipe, p[1]->objectGraphic());
    ConnectionChainNode* n2 = node(q[0]->getGraphicObject(), q[0]->objectGraphic());
    ConnectionChainNode* n3 = node(pipe, p[0]->objectGraphic());
    n1->marker2 = p[1];
    n2->marker1 = q[0];
    n2->marker2 = q[1];
    n3->marker1 = p[0];
    setChain({n1, n2, n3});
    EXPECT_EQ(m.connectChainMarkers(), 0);
    EXPECT_FALSE(linked(p[1], q[0]));
    EXPECT_FALSE(linked(q[1], p[0]));

    m.endRun();
    EXPECT_EQ(m.connectChainMarkers(), 0);  // no chain
}

TEST_F(FinishingPassesTest, ConnectMarkerPairFollowsTheConnectionRules)
{
    allowConnection("ZEL-PIPE;ZEL-PVLV");
    owu_ConnectionManager& m = manager();
    std::vector<zel_XConnectionMarker*> a = placed("ZEL-PIPE", {"1", "2"}, 0);
    std::vector<zel_XConnectionMarker*> b = placed("ZEL-PVLV", {"1", "2"}, 3);
    std::vector<zel_XConnectionMarker*> c = placed("ZEL-PUMP", {"1", "2"}, 6);
    m.connectMarkerPair(a[0], c[0], true);  // no rule lets pipes meet pumps
    EXPECT_FALSE(linked(a[0], c[0]));
    m.connectMarkerPair(a[1], nullptr, true);
    m.connectMarkerPair(a[1], make<zel_XConnectionMarker>(), true);
    m.connectMarkerPair(a[1], b[0], true);
    EXPECT_TRUE(linked(a[1], b[0]));
    EXPECT_TRUE(linked(b[0], a[1]));
}

TEST_F(FinishingPassesTest, GroupGeneratedGraphicsNeedsACompleteChainAndTheSwitch)
{
    host.attach();
    owu_ConnectionManager& m = manager();
    std::vector<zel_XConnectionMarker*> s = placed("ZEL-PFLG", {"1", "2"}, 0);
    std::vector<zel_XConnectionMarker*> e = placed("ZEL-PFLG", {"1", "2"}, 3);
    ConnectionChainNode* n1 = node(s[0]->getGraphicObject(), s[0]->objectGraphic());
    ConnectionChainNode* n2 = node(e[0]->getGraphicObject(), e[0]->objectGraphic());
    setChain({n1, n2});
    m.generateGroup = true;
    EXPECT_EQ(m.groupGeneratedGraphics(), 0);  // the ends have no markers
    n1->marker2 = s[1];
    n2->marker1 = e[0];
    m.generateGroup = false;
    EXPECT_EQ(m.groupGeneratedGraphics(), 1);
    EXPECT_TRUE(callsStartingWith("groupEntities").empty());
}

// The group is named after the first grouped graphic; graphics outside pipe lines stay out of it.
TEST_F(FinishingPassesTest, GroupGeneratedGraphicsNamesTheGroupAfterTheFirstGraphic)
{
    host.attach();
    owu_ConnectionManager& m = manager();
    zel_WorldObject* pipeLine = world("ZEL-PLIN");
    zel_WorldObject* objects[4] = {};
    std::vector<std::vector<zel_XConnectionMarker*>> markers;
    const char* types[] = {"ZEL-PFLG", "ZEL-PVLV", "ZEL-PFLG", "ZEL-PFLG"};
    for (int i = 0; i < 4; ++i) {
        markers.push_back(placed(types[i], {"1", "2"}, 3.0 * i, &objects[i]));
        if (i != 1)
            pipeLine->addSubObject(objects[i], ow_LinkKind::STRUCTURE);
    }
    ASSERT_TRUE(owu_ConnectionManager::belongsToPipeLine(markers[0][0]->objectGraphic()));

    std::vector<ConnectionChainNode*> nodes;
    for (int i = 0; i < 4; ++i) {
        nodes.push_back(node(objects[i], markers[size_t(i)][0]->objectGraphic()));
        nodes.back()->marker1 = markers[size_t(i)][0];
        nodes.back()->marker2 = markers[size_t(i)][1];
    }
    nodes.front()->marker1 = nullptr;
    nodes.back()->marker2 = nullptr;
    setChain(nodes);
    m.generateGroup = true;
    host.clearCalls();
    m.groupGeneratedGraphics();
    const std::string first = handleOf(markers[0][1]);
    EXPECT_EQ(callsStartingWith("groupEntities"),
              std::vector<std::string>{"groupEntities " + first + "," + handleOf(markers[2][0]) + "," +
                                       handleOf(markers[3][0]) + " \"$VC_" + first + "\" 0"});

    // One qualifying graphic makes no group.
    m.endRun();
    ConnectionChainNode* a = node(objects[0], markers[0][0]->objectGraphic());
    ConnectionChainNode* b = node(objects[1], markers[1][0]->objectGraphic());
    a->marker2 = markers[0][1];
    b->marker1 = markers[1][0];
    setChain({a, b});
    host.clearCalls();
    EXPECT_EQ(m.groupGeneratedGraphics(), 1);
    EXPECT_TRUE(callsStartingWith("groupEntities").empty());
}

class LooseFlangeTest : public FinishingPassesTest {
protected:
    // A collar with points "1", "2" and "3" and their markers; its marker "3" meets a flange's marker.
    void SetUp() override
    {
        FinishingPassesTest::SetUp();
        collarMarkers = placed("ZEL-PBND", {"1", "2", "3"}, 0, &collar);
        flangeMarkers = placed("ZEL-PFLG", {"1", "2"}, 5, &flange);
        collarMarkers[2]->addIndependentMarker(flangeMarkers[0]);
        flangeMarkers[0]->addIndependentMarker(collarMarkers[2]);
        pipeMarkers = placed("ZEL-PIPE", {"1", "2"}, 10, &pipe);
    }
    zel_WorldObject* collar = nullptr;
    zel_WorldObject* flange = nullptr;
    zel_WorldObject* pipe = nullptr;
    std::vector<zel_XConnectionMarker*> collarMarkers;
    std::vector<zel_XConnectionMarker*> flangeMarkers;
    std::vector<zel_XConnectionMarker*> pipeMarkers;
};

// A collar at the head of the chain whose end towards the chain is its point "2": it gets its point "1"
// as the other end, and the flange goes in front of it and becomes the head.
TEST_F(LooseFlangeTest, FlangeInFrontOfACollarBecomesTheHead)
{
    owu_ConnectionManager& m = manager();
    ConnectionChainNode* c = node(collar, collarMarkers[0]->objectGraphic(), nullptr, pointOf(collar, "2"));
    ConnectionChainNode* p = node(pipe, pipeMarkers[0]->objectGraphic(), pointOf(pipe, "1"), nullptr);
    m.linkNodes(c, p);
    ConnectionChainNode* head = c;
    EXPECT_EQ(m.insertLooseFlanges(head), 1);
    std::vector<ConnectionChainNode*> chain = walk(head);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0]->part, flange);
    EXPECT_EQ(chain[0]->graphic, flangeMarkers[0]->objectGraphic());
    EXPECT_EQ(chain[0]->end1, flangeMarkers[0]->getConnectionPoint());
    EXPECT_EQ(chain[0]->end2, flangeMarkers[0]->getConnectionPoint());
    EXPECT_EQ(chain[0]->jointType1, L"ALL");
    EXPECT_EQ(chain[1], c);
    EXPECT_EQ(c->end1, pointOf(collar, "1"));
    EXPECT_EQ(chain[2], p);

    // The flange is in the chain now: a second pass inserts nothing.
    EXPECT_EQ(m.insertLooseFlanges(head), 0);
    EXPECT_EQ(walk(head).size(), 3u);
    m.deleteChain(head);
    EXPECT_EQ(head, nullptr);
}

TEST_F(LooseFlangeTest, FlangeAfterACollarAtTheEnd)
{
    owu_ConnectionManager& m = manager();
    ConnectionChainNode* p = node(pipe, pipeMarkers[1]->objectGraphic(), nullptr, pointOf(pipe, "2"));
    ConnectionChainNode* c = node(collar, collarMarkers[0]->objectGraphic(), pointOf(collar, "2"), nullptr);
    m.linkNodes(p, c);
    ConnectionChainNode* head = p;
    EXPECT_EQ(m.insertLooseFlanges(head), 1);
    std::vector<ConnectionChainNode*> chain = walk(head);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0], p);
    EXPECT_EQ(chain[1], c);
    EXPECT_EQ(c->end2, pointOf(collar, "1"));
    EXPECT_EQ(chain[2]->part, flange);
    EXPECT_EQ(chain[2]->jointType2, L"ALL");
    EXPECT_EQ(chain[2]->next, nullptr);
    m.deleteChain(head);
}

// A collar in the middle of a chain whose ends are "1" towards the front: the flange goes in between.
TEST_F(LooseFlangeTest, FlangeInTheMiddleKeepsBothDirections)
{
    owu_ConnectionManager& m = manager();
    ConnectionChainNode* p = node(pipe, pipeMarkers[1]->objectGraphic(), nullptr, pointOf(pipe, "2"));
    ConnectionChainNode* c =
        node(collar, collarMarkers[0]->objectGraphic(), pointOf(collar, "1"), pointOf(collar, "2"));
    ConnectionChainNode* q = node(world("ZEL-PIPE"), pipeMarkers[0]->objectGraphic(), pointOf(pipe, "1"), nullptr);
    m.linkNodes(p, c);
    m.linkNodes(c, q);
    ConnectionChainNode* head = p;
    EXPECT_EQ(m.insertLooseFlanges(head), 1);
    std::vector<ConnectionChainNode*> chain = walk(head);
    ASSERT_EQ(chain.size(), 4u);
    EXPECT_EQ(chain[0], p);
    EXPECT_EQ(chain[1]->part, flange);
    EXPECT_EQ(chain[2], c);
    EXPECT_EQ(chain[3], q);
    m.deleteChain(head);
}

TEST_F(LooseFlangeTest, WhatIsNotACollarWithThreeMarkersGetsNoFlange)
{
    owu_ConnectionManager& m = manager();
    // A collar graphic with two markers only.
    zel_WorldObject* shortCollar = nullptr;
    std::vector<zel_XConnectionMarker*> two = placed("ZEL-PBRD", {"1", "3"}, 20, &shortCollar);
    two[1]->addIndependentMarker(flangeMarkers[0]);
    ConnectionChainNode* a = node(shortCollar, two[0]->objectGraphic(), nullptr, pointOf(shortCollar, "1"));
    // The three-marker collar without a graphic in its node.
    ConnectionChainNode* b = node(collar, nullptr, pointOf(collar, "1"), nullptr);
    m.linkNodes(a, b);
    ConnectionChainNode* head = a;
    EXPECT_EQ(m.insertLooseFlanges(head), 0);
    EXPECT_EQ(walk(head).size(), 2u);

    // A collar whose ends are neither "1" nor "2" has no side for the flange: nothing is inserted.
    ConnectionChainNode* c = node(collar, collarMarkers[0]->objectGraphic(), pointOf(collar, "3"), nullptr);
    ConnectionChainNode* single = c;
    EXPECT_EQ(m.insertLooseFlange(single, c, flangeMarkers[0]), 0);
    EXPECT_EQ(walk(single).size(), 1u);
    EXPECT_EQ(m.insertLooseFlange(single, c, nullptr), 0);
    m.deleteChain(single);
    m.deleteChain(head);
}

TEST_F(FinishingPassesTest, ConnectChainPointsJoinsFacingPoints)
{
    owu_ConnectionManager& m = manager();
    zel_WorldObject* a = part("ZEL-PIPE", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    zel_WorldObject* b = part("ZEL-PFLG", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    zel_WorldObject* c = part("ZEL-PIPE", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    setChain({node(a, nullptr, nullptr, pointOf(a, "2")), node(b, nullptr, pointOf(b, "1"), nullptr),
              node(c, nullptr, pointOf(c, "1"), nullptr)});
    EXPECT_EQ(m.connectChainPoints(), 1);
    EXPECT_TRUE(pointOf(a, "2")->isConnectedTo(pointOf(b, "1")));
    EXPECT_FALSE(pointOf(b, "2")->isConnectedTo(pointOf(c, "1")));
}

TEST_F(FinishingPassesTest, InsertWeldAtAnObjectWithoutPointsDoesNothing)
{
    owu_ConnectionManager& m = manager();
    zel_WorldObject* owner = nullptr;
    zel_XObjectGraphic* graphic = symbol("ZEL-PVLV", &owner);
    EXPECT_EQ(m.insertWeldAtObject(graphic), 0);
    EXPECT_EQ(m.insertWeldAtObject(nullptr), 0);
    EXPECT_TRUE(catalog.asked.empty());
}

}  // namespace
}  // namespace pipingtest
