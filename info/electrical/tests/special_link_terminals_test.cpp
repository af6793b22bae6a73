// Free terminal points, the new terminal behind a full bridge group (with
// the row renumbered, shown as tables of "name TERM_ID BRIDGE_ID"), bridge
// groups renumbered by their first terminal, and wires laid parallel to the
// wires of another cable.

#include "special_link_test_world.h"

#include "giu_SpecialLink.h"
#include "zel_ConnectionPoint.h"
#include "zel_String.h"

#include <gtest/gtest.h>

namespace electrictest {
namespace special_link_terminals_test {

using Table = std::vector<std::wstring>;

class SpecialLinkTerminalsTest : public SpecialLinkTest {
protected:
    zel_WorldObject* bare(const wchar_t* name) { return make("ZEL-TERM", name); }
    // Takes the terminal's point with a wire of its own.
    void occupy(zel_WorldObject* terminal, const wchar_t* pointName)
    {
        connect(make("ZEL-WIRE", L"busy"), L"1", terminal, pointName);
    }
    static std::wstring nameOfPoint(zel_ConnectionPoint* point)
    {
        return point == nullptr ? L"-" : std::wstring(point->name().asWChar());
    }
    static std::wstring ownerOf(zel_ConnectionPoint* point)
    {
        return point == nullptr ? L"-" : nameOf(point->getGraphicObject());
    }
};

TEST_F(SpecialLinkTerminalsTest, FreePointOfATerminal)
{
    giu_SpecialLink links;
    zel_WorldObject* none = bare(L"none");
    EXPECT_EQ(nameOfPoint(links.freeTerminalPoint(none)), L"A");  // made

    zel_WorldObject* aTaken = bare(L"aTaken");
    occupy(aTaken, L"A");
    EXPECT_EQ(nameOfPoint(links.freeTerminalPoint(aTaken)), L"E");  // made
    ASSERT_NE(aTaken->findConnectionPoint(zel_String("E")), nullptr);

    zel_WorldObject* aFree = bare(L"aFree");
    point(aFree, L"A");
    point(aFree, L"E");
    occupy(aFree, L"E");
    EXPECT_EQ(nameOfPoint(links.freeTerminalPoint(aFree)), L"A");

    zel_WorldObject* full = bare(L"full");
    occupy(full, L"A");
    occupy(full, L"E");
    EXPECT_EQ(links.freeTerminalPoint(full), nullptr);
    EXPECT_EQ(links.freeTerminalPoint(nullptr), nullptr);
}

TEST_F(SpecialLinkTerminalsTest, NewTerminalBehindAFullTerminalJoinsItsBridgeAndTheRowMovesUp)
{
    definition("ZEL-TERM", {"TERM_ID", "BRIDGE_ID"});
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    zel_WorldObject* full = terminal(row, L"09", L"");
    full->setName(zel_UcString(L"t09"));
    terminal(row, L"010")->setName(zel_UcString(L"t010"));
    terminal(row, L"8")->setName(zel_UcString(L"t8"));
    occupy(full, L"A");
    occupy(full, L"E");

    zel_ConnectionPoint* free = giu_SpecialLink().freePointNearTerminal(point(full, L"E"));
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(nameOfPoint(free), L"A");
    zel_PropertyObject* added = free->getGraphicObject();
    EXPECT_TRUE(isUnder(added, row));
    // The new terminal "10" bridges with "09", whose run takes its number;
    // "010" moves up, "8" (below 10) stays.
    Table expected{nameOf(added) + L" 10 09", L"t010 011 -", L"t09 09 09", L"t8 8 -"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(numbering(row), expected);
}

TEST_F(SpecialLinkTerminalsTest, NoNewTerminalUnderABuildingOrInAProtectedRow)
{
    definition("ZEL-TERM", {"TERM_ID", "BRIDGE_ID"});
    for (const bool building : {true, false}) {
        zel_WorldObject* row = make("ZEL-TROW", L"X1");
        zel_WorldObject* full = terminal(row, L"001", L"");
        occupy(full, L"A");
        occupy(full, L"E");
        if (building)
            link(make("ZEL-BLDG", L"B1"), row);
        else
            row->setWriteProtected(true);
        EXPECT_EQ(giu_SpecialLink().freePointNearTerminal(point(full, L"A")), nullptr) << building;
        EXPECT_EQ(numbering(row), (Table{L"001 001 -"})) << building;
    }
}

TEST_F(SpecialLinkTerminalsTest, NoNewTerminalWithoutAnObjectManagerOrADefinition)
{
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    zel_WorldObject* full = terminal(row, L"001", L"");
    occupy(full, L"A");
    occupy(full, L"E");
    EXPECT_EQ(giu_SpecialLink().freePointNearTerminal(point(full, L"A")), nullptr);  // nothing to create from
    definition("ZEL-TERM", {"TERM_ID", "BRIDGE_ID"});
    ow_GlobalContext::instance().setObjectManager(nullptr);
    EXPECT_EQ(giu_SpecialLink().freePointNearTerminal(point(full, L"A")), nullptr);
    EXPECT_EQ(numbering(row), (Table{L"001 001 -"}));
}

TEST_F(SpecialLinkTerminalsTest, BridgeRunsTakeTheNumberOfTheirFirstTerminal)
{
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    terminal(row, L"001", L"B");
    terminal(row, L"002", L"B");
    terminal(row, L"003", L"");
    terminal(row, L"004", L"B");  // the same id after a break: a run of its own
    terminal(row, L"005", L"X");
    terminal(row, L"006", L"X");
    giu_SpecialLink().renumberBridges(row);
    EXPECT_EQ(numbering(row),
              (Table{L"001 001 001", L"002 002 001", L"003 003 -", L"004 004 004", L"005 005 005", L"006 006 005"}));
}

TEST_F(SpecialLinkTerminalsTest, ParallelWiresEndAtTheTerminalsOfTheWireWithTheSameNumber)
{
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    zel_WorldObject* t1 = terminal(row, L"001");
    zel_WorldObject* t2 = terminal(row, L"002");
    zel_WorldObject* oldCable = make("ZEL-ECAB", L"K1");
    zel_WorldObject* w1 = wire(oldCable, L"w1", t1, L"E", nullptr, nullptr);
    zel_WorldObject* w2 = wire(oldCable, L"w2", t2, L"E", nullptr, nullptr);
    set(w1, "WIRE_NUM", L"1");
    set(w2, "WIRE_NUM", L"");
    zel_WorldObject* newCable = make("ZEL-ECAB", L"K2");
    zel_WorldObject* n1 = make("ZEL-WIRE", L"n1");
    zel_WorldObject* n2 = make("ZEL-WIRE", L"n2");
    zel_WorldObject* n3 = make("ZEL-WIRE", L"n3");
    for (zel_WorldObject* w : {n1, n2, n3})
        link(newCable, w, ow_LinkKind::COMPOSITE);
    set(n1, "WIRE_NUM", L"2");  // no partner
    set(n2, "WIRE_NUM", L"1");
    set(n3, "WIRE_NUM", L"");                                       // empty equals empty
    point(n2, L"1")->connect(point(make("ZEL-MOTR", L"M"), L"U"));  // its end "1" is taken: "2" is used

    giu_SpecialLink().copyWireConnections(oldCable, newCable);
    EXPECT_EQ(n1->findConnectionPoint(zel_String("1")), nullptr);
    vc_Collection<zel_ConnectionPoint> at;
    point(t1, L"A")->getConnectedPoints(at);
    ASSERT_EQ(at.count(), 1u);
    EXPECT_EQ(ownerOf(at.at(0)) + L"." + nameOfPoint(at.at(0)), L"n2.2");
    vc_Collection<zel_ConnectionPoint> at2;
    point(t2, L"A")->getConnectedPoints(at2);
    ASSERT_EQ(at2.count(), 1u);
    EXPECT_EQ(ownerOf(at2.at(0)) + L"." + nameOfPoint(at2.at(0)), L"n3.1");
}

TEST_F(SpecialLinkTerminalsTest, ParallelWireWithBothEndsTakenStaysUnconnected)
{
    zel_WorldObject* t1 = terminal(make("ZEL-TROW", L"X1"), L"001");
    zel_WorldObject* existing = make("ZEL-WIRE", L"w1");
    connect(existing, L"1", t1, L"E");
    zel_WorldObject* added = make("ZEL-WIRE", L"n1");
    zel_WorldObject* motor = make("ZEL-MOTR", L"M");
    connect(added, L"1", motor, L"U");
    connect(added, L"2", motor, L"V");
    zel_String name("unchanged");
    zel_String other("unchanged");
    EXPECT_EQ(giu_SpecialLink().terminalForParallelWire(existing, name, other), t1);
    EXPECT_EQ(std::string(name.asChar()), "A");
    EXPECT_EQ(std::string(other.asChar()), "E");
    giu_SpecialLink().connectParallelWire(existing, added);
    vc_Collection<zel_ConnectionPoint> at;
    point(t1, L"A")->getConnectedPoints(at);
    EXPECT_EQ(at.count(), 0u);
}

TEST_F(SpecialLinkTerminalsTest, BridgedTerminalBeforeIsPreferredToOneAfter)
{
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    zel_WorldObject* before = terminal(row, L"001", L"001");
    zel_WorldObject* full = terminal(row, L"002", L"001");
    zel_WorldObject* after = terminal(row, L"003", L"001");
    occupy(full, L"A");
    occupy(full, L"E");
    zel_ConnectionPoint* free = giu_SpecialLink().freePointNearTerminal(point(full, L"E"));
    EXPECT_EQ(ownerOf(free) + L"." + nameOfPoint(free), L"001.A");
    occupy(before, L"A");
    occupy(before, L"E");
    free = giu_SpecialLink().freePointNearTerminal(point(full, L"E"));
    EXPECT_EQ(ownerOf(free) + L"." + nameOfPoint(free), L"003.A");
    EXPECT_EQ(numbering(row), (Table{L"001 001 001", L"002 002 001", L"003 003 001"}));
    (void)after;
}

TEST_F(SpecialLinkTerminalsTest, FullBridgeGroupGetsANewTerminalBehindItsLast)
{
    definition("ZEL-TERM", {"TERM_ID", "BRIDGE_ID"});
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    zel_WorldObject* first = terminal(row, L"001", L"001");
    zel_WorldObject* second = terminal(row, L"002", L"001");
    for (zel_WorldObject* t : {first, second}) {
        occupy(t, L"A");
        occupy(t, L"E");
    }
    terminal(row, L"003")->setName(zel_UcString(L"t3"));
    zel_ConnectionPoint* free = giu_SpecialLink().freePointNearTerminal(point(first, L"A"));
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(nameOfPoint(free), L"A");
    Table expected{L"001 001 001", L"002 002 001", nameOf(free->getGraphicObject()) + L" 003 001", L"t3 004 -"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(numbering(row), expected);
}

}  // namespace special_link_terminals_test
}  // namespace electrictest
