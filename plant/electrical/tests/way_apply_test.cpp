// Applying a way: the network way object with its plant number and members,
// the jumper wires in the cabinets of their areas, and re-tracing ways
// along the wires as they are now.

#include "way_test_world.h"

#include "ow_KernelState.h"
#include "qbr_OjmWayTools.h"
#include "vc_TokenString.h"
#include "zel_ConnectionPoint.h"

namespace electrictest {
namespace way_apply_test {

using waytest::WayTest;

class WayApplyTest : public WayTest {
protected:
    // A1 "1": X1 001 (end device E1 at "A"), 002 leaves at "E" for A2;
    // A2 "2": Y1 001 arrives, Y2 001 leaves for A3; A3 "3": Z1 001 arrives.
    void SetUp() override
    {
        WayTest::SetUp();
        a1 = area(L"A1", L"1");
        a2 = area(L"A2", L"2");
        a3 = area(L"A3", L"3");
        x1 = row(a1, L"X1");
        y1 = row(a2, L"Y1");
        y2 = row(a2, L"Y2");
        z1 = row(a3, L"Z1");
        x1t1 = terminal(x1, L"001");
        x1t2 = terminal(x1, L"002");
        y1t1 = terminal(y1, L"001");
        y2t1 = terminal(y2, L"001");
        z1t1 = terminal(z1, L"001");
        e1 = endDevice(L"=E1");
        plainWire(e1, L"1", x1t1, L"A");
        plainWire(x1t2, L"E", y1t1, L"A");
        plainWire(y2t1, L"E", z1t1, L"A");
    }

    static std::vector<zel_PropertyObject*> membersOf(zel_PropertyObject* way)
    {
        vc_Collection<zel_PropertyObject> subs;
        way->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<zel_PropertyObject*> result;
        for (uint32_t i = 0; i < subs.count(); ++i)
            result.push_back(subs.at(i));
        return result;
    }
    static std::vector<zel_PropertyObject*> wiresUnder(zel_PropertyObject* group) { return membersOf(group); }
    // "own point;partner point>partner" for each connection of the object.
    static std::vector<std::wstring> connectionsOf(zel_PropertyObject* object)
    {
        vc_Collection<zel_PropertyObject> objects;
        vc_Collection<vc_TokenString> descriptions;
        object->collectConnectionPoints(objects, descriptions);
        std::vector<std::wstring> result;
        for (uint32_t i = 0; i < objects.count(); ++i)
            result.push_back(waytest::text(*descriptions.at(i)) + L">" + nameOf(objects.at(i)) +
                             valueOf(objects.at(i), "TERM_ID"));
        descriptions.clearAndDestroy();
        return result;
    }
    // The way objects under nothing yet: found through the members' majors.
    zel_PropertyObject* wayOf(zel_PropertyObject* member)
    {
        vc_Collection<zel_PropertyObject> majors;
        member->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        for (uint32_t i = 0; i < majors.count(); ++i)
            if (typeIs(majors.at(i), "ZEL-NDSW"))
                return majors.at(i);
        return nullptr;
    }

    waytest::Area a1, a2, a3;
    zel_WorldObject *x1 = nullptr, *y1 = nullptr, *y2 = nullptr, *z1 = nullptr;
    zel_WorldObject *x1t1 = nullptr, *y1t1 = nullptr, *y2t1 = nullptr, *z1t1 = nullptr, *e1 = nullptr;
    zel_WorldObject* x1t2 = nullptr;
};

TEST_F(WayApplyTest, TheChosenWayBecomesANetworkWayObjectWithItsJumper)
{
    qbr_OjmWaySearch engine;
    engine.start = e1;
    engine.goal = z1;
    ASSERT_TRUE(engine.search());
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    state.setInteractiveSelection(false);
    ASSERT_TRUE(engine.applyWay(1, vc_String(L"W-100")));
    EXPECT_FALSE(state.isInteractiveSelection());

    zel_PropertyObject* way = wayOf(e1);
    ASSERT_NE(way, nullptr);
    EXPECT_EQ(valueOf(way, "OJM_PLANTNO"), L"W-100");
    EXPECT_EQ(membersOf(way), (std::vector<zel_PropertyObject*>{e1, x1t1, y1t1, y2t1, z1t1}));

    // One jumper, in the cabinet of A2, from the arrival terminal's "A" to
    // the departure terminal's "E".
    EXPECT_TRUE(wiresUnder(a1.group).empty());
    EXPECT_TRUE(wiresUnder(a3.group).empty());
    const std::vector<zel_PropertyObject*> jumpers = wiresUnder(a2.group);
    ASSERT_EQ(jumpers.size(), 1u);
    EXPECT_EQ(jumpers[0]->type(), zel_String("ZEL-WIRE"));
    EXPECT_EQ(valueOf(jumpers[0], "WIRE_NUM"), L"pc");
    EXPECT_EQ(connectionsOf(jumpers[0]), (std::vector<std::wstring>{L"1;A>001001", L"2;E>001001"}));
    vc_Collection<zel_PropertyObject> atArrival;
    qbr_OjmWaySearch::wiresAt(y1t1, atArrival);
    EXPECT_GE(atArrival.indexOf(jumpers[0]), 0);
    vc_Collection<zel_PropertyObject> atDeparture;
    qbr_OjmWaySearch::wiresAt(y2t1, atDeparture);
    EXPECT_GE(atDeparture.indexOf(jumpers[0]), 0);
}

TEST_F(WayApplyTest, AppliedWayIsRetracedAlongItsWires)
{
    qbr_OjmWaySearch engine;
    engine.start = e1;
    engine.goal = z1;
    ASSERT_TRUE(engine.search());
    ASSERT_TRUE(engine.applyWay(1, vc_String(L"W-100")));
    zel_PropertyObject* way = wayOf(e1);
    ASSERT_NE(way, nullptr);
    // From the end device the wire reaches X1 001, which has no other wire:
    // the way keeps its first member and gets what the trace reached.
    qbr_OjmWayTools tools;
    ASSERT_TRUE(tools.retraceWay(way));
    EXPECT_EQ(membersOf(way), (std::vector<zel_PropertyObject*>{e1, x1t1}));
    // Once X1 001 is wired on to Y1 001, the trace follows: from Y1 001 by
    // its first wire back to X1 002, which has no other.
    plainWire(x1t1, L"E", y1t1, L"E");
    ASSERT_TRUE(tools.retraceWay(way));
    EXPECT_EQ(membersOf(way), (std::vector<zel_PropertyObject*>{e1, x1t1, y1t1, x1t2}));
}

TEST_F(WayApplyTest, ApplyingFailsWithoutWriteForAPositionBeyondTheWays)
{
    qbr_OjmWaySearch engine;
    engine.start = e1;
    engine.goal = z1;
    ASSERT_TRUE(engine.search());
    for (long position : {0L, 2L, -1L}) {
        SCOPED_TRACE(position);
        EXPECT_FALSE(engine.applyWay(position, vc_String(L"W")));
    }
    EXPECT_EQ(wayOf(e1), nullptr);
    EXPECT_TRUE(wiresUnder(a2.group).empty());
    // A way without hops.
    engine.wayDetails.begin()->second.clear();
    EXPECT_FALSE(engine.applyWay(1, vc_String(L"W")));
    EXPECT_EQ(wayOf(e1), nullptr);
}

TEST_F(WayApplyTest, ApplyingFailsWhenNoWayObjectCanBeCreated)
{
    qbr_OjmWaySearch engine;
    engine.start = e1;
    engine.goal = z1;
    ASSERT_TRUE(engine.search());
    objects->removeDefinitionObject(objects->definitionObject("ZEL-NDSW"));
    EXPECT_FALSE(engine.applyWay(1, vc_String(L"W")));
    EXPECT_EQ(wayOf(e1), nullptr);
    EXPECT_FALSE(ow_GlobalContext::instance().kernelState().isInteractiveSelection());
}

TEST_F(WayApplyTest, JumpersGoToTheirAreasCabinetOrAreLeftOut)
{
    // A hand-made way: two jumpers in A2, one in an area without cabinet.
    zel_WorldObject* loose = make("ZEL-AREA", L"loose");
    zel_WorldObject* lr = make("ZEL-TROW", L"L");
    link(loose, lr);
    zel_WorldObject* l1 = terminal(lr, L"001");
    zel_WorldObject* l2 = terminal(lr, L"002");
    zel_WorldObject* y1t2 = terminal(y1, L"002");
    zel_WorldObject* y2t2 = terminal(y2, L"002");
    qbr_OjmWaySearch engine;
    engine.wayDetails[vc_String(L"Weg 1")] = {
        WayHop{loose, lr, l1, {{l1, l2}}},
        WayHop{a2.area, y1, y1t1, {{y1t1, y2t1}, {y1t2, y2t2}}},
    };
    ASSERT_TRUE(engine.applyWay(1, vc_String(L"W-2")));
    const std::vector<zel_PropertyObject*> jumpers = wiresUnder(a2.group);
    ASSERT_EQ(jumpers.size(), 2u);
    EXPECT_EQ(connectionsOf(jumpers[0]), (std::vector<std::wstring>{L"1;A>001001", L"2;E>001001"}));
    EXPECT_EQ(connectionsOf(jumpers[1]), (std::vector<std::wstring>{L"1;A>002002", L"2;E>002002"}));
    vc_Collection<zel_PropertyObject> atL1;
    qbr_OjmWaySearch::wiresAt(l1, atL1);
    EXPECT_EQ(atL1.count(), 0u);
    zel_PropertyObject* way = wayOf(l1);
    ASSERT_NE(way, nullptr);
    EXPECT_EQ(membersOf(way), (std::vector<zel_PropertyObject*>{l1, y1t1}));

    EXPECT_FALSE(engine.addJumper(nullptr, y1t1, a2.area));
    EXPECT_FALSE(engine.addJumper(y2t1, y1t1, loose));
}

TEST_F(WayApplyTest, RetracingEndsAtAClosedLoopAndKeepsTheFirstMember)
{
    // Two terminals joined by two wires: the trace would go back and forth.
    zel_WorldObject* way = wayObject(L"W-7");
    zel_WorldObject* t1 = terminal(x1, L"011");
    zel_WorldObject* t2 = terminal(x1, L"012");
    plainWire(t1, L"A", t2, L"A");
    plainWire(t1, L"E", t2, L"E");
    zel_WorldObject* stale = terminal(x1, L"013");
    link(way, t1);
    link(way, stale);
    qbr_OjmWayTools tools;
    ASSERT_TRUE(tools.retraceWay(way));
    EXPECT_EQ(membersOf(way), (std::vector<zel_PropertyObject*>{t1, t2}));

    // A first member without wires stays alone.
    zel_WorldObject* lonely = wayObject(L"W-8");
    zel_WorldObject* t3 = terminal(x1, L"014");
    link(lonely, t3);
    link(lonely, stale);
    ASSERT_TRUE(tools.retraceWay(lonely));
    EXPECT_EQ(membersOf(lonely), (std::vector<zel_PropertyObject*>{t3}));
}

TEST_F(WayApplyTest, RetracingRefusesOtherObjectsAndCountsTheWaysUnderAnObject)
{
    qbr_OjmWayTools tools;
    zel_WorldObject* empty = wayObject(L"W-0");
    EXPECT_FALSE(tools.retraceWay(empty));
    EXPECT_FALSE(tools.retraceWay(x1));
    EXPECT_FALSE(tools.retraceWay(nullptr));

    zel_WorldObject* holder = make("ZEL-PLNT", L"P");
    std::int64_t count = -1;
    EXPECT_TRUE(tools.retraceWays(holder, count));
    EXPECT_EQ(count, 0);

    zel_WorldObject* w1 = wayObject(L"W-1");
    link(w1, e1);
    zel_WorldObject* w2 = wayObject(L"W-2");
    link(w2, y2t1);
    link(holder, w1);
    link(holder, w2);
    link(holder, empty);
    EXPECT_TRUE(tools.retraceWays(holder, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(membersOf(w1), (std::vector<zel_PropertyObject*>{e1, x1t1}));
    EXPECT_EQ(membersOf(w2), (std::vector<zel_PropertyObject*>{y2t1, z1t1}));
}

}  // namespace way_apply_test
}  // namespace electrictest
