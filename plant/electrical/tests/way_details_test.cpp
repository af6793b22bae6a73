// The details of the ways found and the cells of the way dialogs: the hops of
// the start and goal chains, the jumpers between rows, and the "pc" marks.

#include "way_test_world.h"

namespace electrictest {
namespace way_details_test {

using waytest::WayTest;

// Three areas in a line, each in its cabinet:
//   A1 "1": X1 with 001 (the end device E1 at its "A") and 002 (leaves for A2)
//   A2 "2": Y1 with 001 (arrives from A1); the row exitRow (Y2, or Y1 itself)
//           with 001 / 002 leaving for A3
//   A3 "3": Z1 with 001 (arrives from A2) and 002 (the end device E2 at its "A")
// The wires between areas leave at point leave ("E" for a search that
// starts at an end device, "A" for one that starts at a terminal row) and
// arrive at "A".
struct Chain {
    waytest::Area a1, a2, a3;
    zel_WorldObject *x1 = nullptr, *y1 = nullptr, *y2 = nullptr, *z1 = nullptr;
    zel_WorldObject *e1 = nullptr, *e2 = nullptr;
    zel_WorldObject *x1t1 = nullptr, *y1t1 = nullptr, *exit = nullptr, *z1t1 = nullptr, *z1t2 = nullptr;
};

class WayDetailsTest : public WayTest {
protected:
    Chain chain(const wchar_t* leave, bool exitFromArrivalRow)
    {
        Chain c;
        c.a1 = area(L"A1", L"1");
        c.a2 = area(L"A2", L"2");
        c.a3 = area(L"A3", L"3");
        c.x1 = row(c.a1, L"X1");
        c.y1 = row(c.a2, L"Y1");
        c.z1 = row(c.a3, L"Z1");
        c.x1t1 = terminal(c.x1, L"001");
        zel_WorldObject* x1t2 = terminal(c.x1, L"002");
        c.y1t1 = terminal(c.y1, L"001");
        if (exitFromArrivalRow) {
            c.y2 = c.y1;
            c.exit = terminal(c.y1, L"002");
        } else {
            c.y2 = row(c.a2, L"Y2");
            c.exit = terminal(c.y2, L"001");
        }
        c.z1t1 = terminal(c.z1, L"001");
        c.z1t2 = terminal(c.z1, L"002");
        c.e1 = endDevice(L"=E1");
        c.e2 = endDevice(L"=E2");
        plainWire(c.e1, L"1", c.x1t1, L"A");
        plainWire(x1t2, leave, c.y1t1, L"A");
        plainWire(c.exit, leave, c.z1t1, L"A");
        plainWire(c.e2, L"1", c.z1t2, L"A");
        return c;
    }

    struct Lists {
        std::vector<std::wstring> names;
        std::vector<int> jumpers;
        std::vector<std::vector<std::wstring>> cells;
    };
    Lists resultsOf(qbr_OjmWaySearch& engine)
    {
        vc_Collection<vc_String> names;
        vc_ValueCollection<int> counts;
        vc_Collection<vc_Collection<vc_Collection<vc_String>>> lines;
        const std::int64_t n = engine.buildResultLists(names, counts, lines);
        Lists result;
        EXPECT_EQ(n, std::int64_t(engine.wayDetails.size()));
        EXPECT_EQ(names.count(), std::uint32_t(n));
        EXPECT_EQ(counts.count(), std::uint32_t(n));
        for (uint32_t i = 0; i < names.count(); ++i) {
            result.names.push_back(waytest::text(*names.at(i)));
            result.jumpers.push_back(counts.at(i));
        }
        result.cells = cellsOf(lines);
        destroy(names, lines);
        return result;
    }
};

TEST_F(WayDetailsTest, CellsOfOneWayForEachKindOfStartAndGoal)
{
    struct Case {
        const char* what;
        const wchar_t* leave;
        bool exitFromArrivalRow;
        bool startAtDevice;
        bool goalAtDevice;
        std::vector<std::wstring> cells;
        int jumpers;
    };
    const std::vector<Case> cases = {
        {"end device to terminal row: the device's line and its terminal first, no goal chain",
         L"E",
         false,
         true,
         false,
         {L"=E1|AUSLASS|1", L"1|X1|001", L"2|Y1|001|pc", L"2|Y2|001|pc", L"3|Z1|001"},
         1},
        {"end device to end device: ends at the goal terminal without goal chain",
         L"E",
         false,
         true,
         true,
         {L"=E1|AUSLASS|1", L"1|X1|001", L"2|Y1|001|pc", L"2|Y2|001|pc", L"3|Z1|001|pc", L"3|Z1|002|pc"},
         2},
        {"terminal row to end device: the goal chain and the device's line last",
         L"A",
         false,
         false,
         true,
         {L"1|X1|001", L"2|Y1|001|pc", L"2|Y2|001|pc", L"3|Z1|001|pc", L"3|Z1|002|pc", L"=E2|AUSLASS|1"},
         2},
        {"leaving from the row of arrival needs no jumper",
         L"A",
         true,
         false,
         false,
         {L"1|X1|001", L"2|Y1|001", L"3|Z1|001"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chain w = chain(c.leave, c.exitFromArrivalRow);
        qbr_OjmWaySearch engine;
        engine.start = c.startAtDevice ? static_cast<zel_PropertyObject*>(w.e1) : w.x1;
        engine.goal = c.goalAtDevice ? static_cast<zel_PropertyObject*>(w.e2) : w.z1;
        ASSERT_TRUE(engine.search());
        const Lists lists = resultsOf(engine);
        EXPECT_EQ(lists.names, std::vector<std::wstring>{L"Weg 1"});
        ASSERT_EQ(lists.cells.size(), 1u);
        EXPECT_EQ(lists.cells[0], c.cells);
        EXPECT_EQ(lists.jumpers, std::vector<int>{c.jumpers});
    }
}

TEST_F(WayDetailsTest, HopsCarryTheJumperBetweenArrivalAndDeparture)
{
    Chain w = chain(L"E", false);
    qbr_OjmWaySearch engine;
    engine.start = w.e1;
    engine.goal = w.e2;
    ASSERT_TRUE(engine.search());
    const std::vector<WayHop>& hops = engine.wayDetails.at(vc_String(L"Weg 1"));
    ASSERT_EQ(hops.size(), 6u);
    EXPECT_EQ(hops[0].area, w.e1);
    EXPECT_EQ(hops[0].row, nullptr);
    using Pair = std::pair<zel_PropertyObject*, zel_PropertyObject*>;
    EXPECT_EQ(hops[2].jumpers, (std::vector<Pair>{{w.y1t1, w.exit}}));
    EXPECT_EQ(hops[2].area, w.a2.area);
    EXPECT_EQ(hops[4].jumpers, (std::vector<Pair>{{w.z1t1, w.z1t2}}));
    for (std::size_t i : {0u, 1u, 3u, 5u})
        EXPECT_TRUE(hops[i].jumpers.empty()) << i;
}

TEST_F(WayDetailsTest, SeveralWaysInNameOrderWithTheirOwnCells)
{
    // The long way is found first, then the direct one; from the start row
    // the way leaves at the row's first free terminal.
    std::vector<zel_WorldObject*> rows = network(4, {{0, 1}, {0, 3}, {1, 2}, {2, 3}});
    qbr_OjmWaySearch engine;
    engine.start = rows.front();
    engine.goal = rows.back();
    ASSERT_TRUE(engine.search());
    const Lists lists = resultsOf(engine);
    EXPECT_EQ(lists.names, (std::vector<std::wstring>{L"Weg 1", L"Weg 2"}));
    EXPECT_EQ(lists.jumpers, (std::vector<int>{0, 0}));
    EXPECT_EQ(lists.cells, (std::vector<std::vector<std::wstring>>{{L"0|N0|0>1", L"1|N1|0>1", L"2|N2|1>2", L"3|N3|2>3"},
                                                                   {L"0|N0|0>1", L"3|N3|0>3"}}));
}

TEST_F(WayDetailsTest, AClosedWireLoopEndsTheGoalChain)
{
    // The goal device hangs at 007, which two wires join to 008 and back:
    // the chain from the goal terminal would turn between them forever.
    Chain w = chain(L"A", false);
    zel_WorldObject* g = terminal(w.z1, L"007");
    zel_WorldObject* h = terminal(w.z1, L"008");
    plainWire(g, L"A", h, L"A");
    plainWire(h, L"E", g, L"A");
    zel_WorldObject* device = endDevice(L"=E3");
    plainWire(device, L"1", g, L"E");
    qbr_OjmWaySearch engine;
    engine.start = w.x1;
    engine.goal = device;
    ASSERT_TRUE(engine.search());
    EXPECT_EQ(engine.goalTerminal, h);
    const Lists lists = resultsOf(engine);
    ASSERT_EQ(lists.cells.size(), 1u);
    EXPECT_EQ(lists.cells[0], (std::vector<std::wstring>{L"1|X1|001", L"2|Y1|001|pc", L"2|Y2|001|pc", L"3|Z1|001|pc",
                                                         L"3|Z1|008|pc", L"3|Z1|007"}));
}

}  // namespace way_details_test
}  // namespace electrictest
