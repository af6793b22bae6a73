// The cable way search: its endpoints, the walk over the areas and its rule
// for areas reached again, on hand-made networks and on meshed grids whose
// wires run both ways.

#include "way_test_world.h"

#include <algorithm>
#include <functional>
#include <set>
#include <utility>

namespace electrictest {
namespace way_search_test {

using waytest::Grid;
using waytest::WayTest;

// The rule of the walk on plain numbers, recursive with the path copied at
// every step as the rule is written: the ways it finds, by way name.
std::map<std::wstring, std::wstring> ruleWays(const std::vector<std::vector<int>>& neighbours,
                                              const std::vector<std::wstring>& names, int start, int goal)
{
    std::map<int, std::uint64_t> best{{start, 1}};
    std::map<std::wstring, std::wstring> ways;
    int counter = 0;
    std::function<void(std::vector<int>, int)> walk = [&](std::vector<int> path, int current) {
        if (current == goal) {
            std::wstring text;
            for (int a : path)
                text += (text.empty() ? L"" : L",") + names[a];
            ways[L"Weg " + std::to_wstring(++counter)] = text;
            return;
        }
        for (int n : neighbours[current]) {
            const std::uint64_t d = path.size();
            auto known = best.find(n);
            if (known != best.end()) {
                if (known->second <= d)
                    continue;
                known->second = d;
            } else if (n != goal) {
                best[n] = d;
            }
            path.push_back(n);
            walk(path, n);
            path.pop_back();
        }
    };
    walk({start}, start);
    return ways;
}

using WaySearchTest = WayTest;

TEST_F(WaySearchTest, StartAndGoalInOneAreaGiveOneWayOfThatArea)
{
    const waytest::Area a = area(L"A1", L"1");
    zel_WorldObject* r1 = row(a, L"X1");
    zel_WorldObject* r2 = row(a, L"X2");
    qbr_OjmWaySearch engine;
    engine.start = r1;
    engine.goal = r2;
    ASSERT_TRUE(engine.search());
    EXPECT_EQ(waysOf(engine), (std::map<std::wstring, std::wstring>{{L"Weg 1", L"A1"}}));
    EXPECT_EQ(engine.wayCounter, 1);
    EXPECT_EQ(engine.startRow, r1);
    EXPECT_EQ(engine.goalRow, r2);
    EXPECT_EQ(engine.goalTerminal, nullptr);
    EXPECT_FALSE(engine.startIsEndDevice);
}

TEST_F(WaySearchTest, WaysFollowTheRuleForAreasReachedAgain)
{
    struct Case {
        const char* what;
        int areas;
        std::vector<std::pair<int, int>> edges;
        std::map<std::wstring, std::wstring> ways;
    };
    const std::vector<Case> cases = {
        {"two branches of a ring",
         4,
         {{0, 1}, {0, 2}, {1, 3}, {2, 3}},
         {{L"Weg 1", L"N0,N1,N3"}, {L"Weg 2", L"N0,N2,N3"}}},
        {"the long way first, then the short one",
         4,
         {{0, 1}, {0, 3}, {1, 2}, {2, 3}},
         {{L"Weg 1", L"N0,N1,N2,N3"}, {L"Weg 2", L"N0,N3"}}},
        {"an area reached again at the same depth is not expanded again",
         5,
         {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {3, 4}},
         {{L"Weg 1", L"N0,N1,N3,N4"}}},
        {"an area reached again by a shorter path is",
         5,
         {{0, 1}, {0, 3}, {1, 2}, {2, 3}, {3, 4}},
         {{L"Weg 1", L"N0,N1,N2,N3,N4"}, {L"Weg 2", L"N0,N3,N4"}}},
        {"a wire back to the start", 3, {{0, 1}, {1, 0}, {1, 2}}, {{L"Weg 1", L"N0,N1,N2"}}},
        {"no wire leads to the goal", 3, {{0, 1}, {2, 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<zel_WorldObject*> rows = network(c.areas, c.edges);
        qbr_OjmWaySearch engine;
        engine.start = rows.front();
        engine.goal = rows.back();
        EXPECT_EQ(engine.search(), !c.ways.empty());
        EXPECT_EQ(waysOf(engine), c.ways);
        EXPECT_FALSE(engine.searchWasBounded());
    }
}

TEST_F(WaySearchTest, WaysAreOrderedByNameNotByDiscovery)
{
    // Eleven ways, one through each middle area.
    std::vector<std::pair<int, int>> edges;
    for (int m = 1; m <= 11; ++m) {
        edges.emplace_back(0, m);
        edges.emplace_back(m, 12);
    }
    std::vector<zel_WorldObject*> rows = network(13, edges);
    qbr_OjmWaySearch engine;
    engine.start = rows.front();
    engine.goal = rows.back();
    ASSERT_TRUE(engine.search());
    std::vector<std::wstring> names;
    for (const auto& entry : engine.ways)
        names.push_back(waytest::text(entry.first));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Weg 1", L"Weg 10", L"Weg 11", L"Weg 2", L"Weg 3", L"Weg 4", L"Weg 5",
                                                L"Weg 6", L"Weg 7", L"Weg 8", L"Weg 9"}));
    EXPECT_EQ(waysOf(engine)[L"Weg 10"], L"N0,N10,N12");
    EXPECT_EQ(engine.wayDetails.size(), 11u);
}

TEST_F(WaySearchTest, SearchOverMeshedAreasWithWireLoopsEndsWithTheWaysOfTheRule)
{
    // Every pair of neighbours is joined both ways: each square of the grid
    // is a loop of wires, and the walk meets areas again from all sides.
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{3, 3}, {4, 3}, {4, 4}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Grid g = grid(w, h);
        std::vector<std::wstring> names;
        for (const waytest::Area& a : g.areas)
            names.push_back(nameOf(a.area));
        qbr_OjmWaySearch engine;
        engine.start = g.rows.front();
        engine.goal = g.rows.back();
        ASSERT_TRUE(engine.search());
        const auto expected = ruleWays(g.neighbours, names, 0, w * h - 1);
        EXPECT_EQ(waysOf(engine), expected);
        EXPECT_EQ(std::size_t(engine.wayCounter), expected.size());
        EXPECT_EQ(engine.wayDetails.size(), expected.size());
        EXPECT_FALSE(engine.searchWasBounded());
        // Searched again, the engine starts from nothing.
        ASSERT_TRUE(engine.search());
        EXPECT_EQ(waysOf(engine), expected);
    }
}

TEST_F(WaySearchTest, ALargeMeshStopsAtTheBoundsWithWaysThatAreWaysOfTheNetwork)
{
    // On a 10 x 10 mesh the rule alone re-expands an area up to 45 times and
    // finds 74 ways of 55 areas on average; the walk expands an area at most
    // kMaxExpansions times.
    Grid g = grid(10, 10);
    std::vector<std::wstring> names;
    for (const waytest::Area& a : g.areas)
        names.push_back(nameOf(a.area));
    qbr_OjmWaySearch engine;
    engine.start = g.rows.front();
    engine.goal = g.rows.back();
    ASSERT_TRUE(engine.search());
    EXPECT_TRUE(engine.searchWasBounded());
    const auto all = ruleWays(g.neighbours, names, 0, 99);
    EXPECT_EQ(all.size(), 74u);
    ASSERT_FALSE(engine.ways.empty());
    EXPECT_LT(engine.ways.size(), all.size());
    EXPECT_EQ(engine.wayDetails.size(), engine.ways.size());
    // Until the first bound met, the walk is the rule's: the first way is the rule's.
    EXPECT_EQ(waysOf(engine).at(L"Weg 1"), all.at(L"Weg 1"));
    // Every way kept runs from the start to the goal over neighbours, each area once.
    std::map<zel_PropertyObject*, int> index;
    for (std::size_t i = 0; i < g.areas.size(); ++i)
        index[g.areas[i].area] = int(i);
    for (const auto& [name, areas] : engine.ways) {
        SCOPED_TRACE(name.asChar());
        ASSERT_GE(areas.size(), 2u);
        EXPECT_EQ(areas.front(), g.areas.front().area);
        EXPECT_EQ(areas.back(), g.areas.back().area);
        std::set<zel_PropertyObject*> seen(areas.begin(), areas.end());
        EXPECT_EQ(seen.size(), areas.size());
        for (std::size_t i = 1; i < areas.size(); ++i) {
            const std::vector<int>& next = g.neighbours[index.at(areas[i - 1])];
            EXPECT_NE(std::find(next.begin(), next.end(), index.at(areas[i])), next.end());
        }
    }
}

TEST_F(WaySearchTest, TheStartAreaLeavesOnlyByTheStartRowAndTheStartKindPicksThePoint)
{
    const waytest::Area a = area(L"A", L"1");
    const waytest::Area b = area(L"B", L"2");
    const waytest::Area c = area(L"C", L"3");
    const waytest::Area d = area(L"D", L"4");
    zel_WorldObject* r1 = row(a, L"X1");
    zel_WorldObject* r2 = row(a, L"X2");
    zel_WorldObject* rb = row(b, L"Y");
    zel_WorldObject* rc = row(c, L"Z");
    zel_WorldObject* rd = row(d, L"V");
    // r1's terminal leaves for B at "A" and for C at "E"; r2's for D at "A".
    zel_WorldObject* t1 = terminal(r1, L"001");
    plainWire(t1, L"A", terminal(rb, L"001"), L"E");
    plainWire(t1, L"E", terminal(rc, L"001"), L"E");
    plainWire(terminal(r2, L"001"), L"A", terminal(rd, L"001"), L"E");

    struct Case {
        bool endDevice;
        bool first;
        std::wstring areas;
    };
    for (const Case& c :
         std::vector<Case>{{false, true, L"B"}, {false, false, L"B,D"}, {true, true, L"C"}, {true, false, L"C"}}) {
        SCOPED_TRACE(std::to_string(c.endDevice) + std::to_string(c.first));
        qbr_OjmWaySearch engine;
        engine.startIsEndDevice = c.endDevice;
        engine.firstExpansion = c.first;
        engine.startRow = r1;
        std::vector<zel_PropertyObject*> found;
        ASSERT_TRUE(engine.neighbourAreas(a.area, found));
        vc_Collection<zel_PropertyObject> list;
        for (zel_PropertyObject* o : found)
            list.append(o);
        EXPECT_EQ(namesOf(list), c.areas);
    }
}

TEST_F(WaySearchTest, AnEndDeviceWalksThroughItsTerminalsAndEndsAClosedLoop)
{
    const waytest::Area a = area(L"A", L"1");
    const waytest::Area b = area(L"B", L"2");
    zel_WorldObject* r = row(a, L"X1");
    zel_WorldObject* t1 = terminal(r, L"001");
    zel_WorldObject* t2 = terminal(r, L"002");
    zel_WorldObject* r3 = row(a, L"X3");
    zel_WorldObject* t3 = terminal(r3, L"003");
    zel_WorldObject* device = endDevice(L"=E1");
    plainWire(device, L"1", t1, L"A");
    plainWire(t1, L"E", t2, L"E");
    // t2 and t3 joined by two wires: the walk would go back and forth between them.
    plainWire(t2, L"A", t3, L"A");
    plainWire(t3, L"E", t2, L"A");
    zel_WorldObject* goalRow = row(b, L"Y");
    plainWire(terminal(r3, L"004"), L"E", terminal(goalRow, L"001"), L"E");

    qbr_OjmWaySearch engine;
    zel_PropertyObject* found = nullptr;
    bool isEndDevice = false;
    ASSERT_TRUE(engine.resolveEndpoint(device, true, found, isEndDevice));
    EXPECT_TRUE(isEndDevice);
    EXPECT_EQ(found, a.area);
    EXPECT_EQ(engine.startRow, r3);

    // As the goal, the walk's last terminal is the goal terminal.
    ASSERT_TRUE(engine.resolveEndpoint(device, false, found, isEndDevice));
    EXPECT_EQ(engine.goalRow, r3);
    EXPECT_EQ(engine.goalTerminal, t3);

    engine.start = device;
    engine.goal = goalRow;
    ASSERT_TRUE(engine.search());
    EXPECT_TRUE(engine.startIsEndDevice);
    EXPECT_EQ(waysOf(engine), (std::map<std::wstring, std::wstring>{{L"Weg 1", L"A,B"}}));
}

TEST_F(WaySearchTest, EndpointsOnAWayAreRefusedWithTheirMessage)
{
    const waytest::Area a = area(L"A", L"1");
    zel_WorldObject* r = row(a, L"X1");
    zel_WorldObject* t = terminal(r, L"001");
    zel_WorldObject* device = endDevice(L"=E1");
    plainWire(device, L"1", t, L"A");
    zel_WorldObject* goalRow = row(a, L"X2");

    struct Case {
        zel_WorldObject* onWay;
        const wchar_t* key;
    };
    for (const Case& c : std::vector<Case>{{device, L"INFO_NDS_EXIT_CONNECTED"}, {t, L"INFO_NDS_TERMINAL_CONNECTED"}}) {
        SCOPED_TRACE(c.onWay == device ? "the end device" : "its terminal");
        set(device, "NDS_WAY", L"");
        set(t, "NDS_WAY", L"");
        set(c.onWay, "NDS_WAY", L"W-1");
        messages.shown.clear();
        qbr_OjmWaySearch engine;
        engine.start = device;
        engine.goal = goalRow;
        EXPECT_FALSE(engine.search());
        EXPECT_TRUE(engine.ways.empty());
        EXPECT_EQ(messages.shown, std::vector<std::wstring>{waytest::language(c.key)});
    }
    set(t, "NDS_WAY", L"");
    messages.shown.clear();
    qbr_OjmWaySearch engine;
    engine.start = device;
    engine.goal = goalRow;
    EXPECT_TRUE(engine.search());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WaySearchTest, SearchFailsSilentlyForMissingOrUnfitEndpoints)
{
    const waytest::Area a = area(L"A", L"1");
    zel_WorldObject* goodRow = row(a, L"X1");
    zel_WorldObject* lonelyRow = make("ZEL-TROW", L"nowhere");
    zel_WorldObject* deviceWithoutWire = endDevice(L"=E0");
    zel_WorldObject* deviceWithLooseWire = endDevice(L"=E2");
    plainWire(deviceWithLooseWire, L"1", nullptr, nullptr);
    zel_WorldObject* deviceAtLooseTerminal = endDevice(L"=E3");
    plainWire(deviceAtLooseTerminal, L"1", make("ZEL-TERM", L"loose"), L"A");
    zel_WorldObject* motor = make("ZEL-MOTR", L"M1");
    struct Case {
        const char* what;
        zel_PropertyObject* start;
        zel_PropertyObject* goal;
    };
    for (const Case& c : std::vector<Case>{{"no start", nullptr, goodRow},
                                           {"no goal", goodRow, nullptr},
                                           {"another type", motor, goodRow},
                                           {"a row without area", lonelyRow, goodRow},
                                           {"a goal row without area", goodRow, lonelyRow},
                                           {"an end device without wire", deviceWithoutWire, goodRow},
                                           {"a wire without other end", deviceWithLooseWire, goodRow},
                                           {"a terminal without row", deviceAtLooseTerminal, goodRow}}) {
        SCOPED_TRACE(c.what);
        qbr_OjmWaySearch engine;
        engine.start = c.start;
        engine.goal = c.goal;
        EXPECT_FALSE(engine.search());
        EXPECT_TRUE(engine.ways.empty());
        EXPECT_TRUE(engine.wayDetails.empty());
    }
    EXPECT_TRUE(messages.shown.empty());
}

}  // namespace way_search_test
}  // namespace electrictest
