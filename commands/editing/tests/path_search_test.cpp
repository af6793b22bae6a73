// The connection path search on small graphs of stored parts and connection
// points: chains, loops and tees, flow directions, barriers, the paired
// points of "ZEL-PVLM", cross references, the drawing restriction, the
// junction limit, the points on request, the order of the routes, the
// bounds of the walk and the start and end candidates.

#include "path_world.h"

#include "vc_Environment.h"
#include "win_system.h"

#include <algorithm>
#include <set>

namespace pathtest {
namespace {

class PathSearchTest : public PathWorld {};

TEST_F(PathSearchTest, AChainGivesOneRouteWithItsPointsOnRequest)
{
    const auto parts = chain(L"ABC");
    zel_WorldObject *a = parts[0], *c = parts[2];
    EXPECT_EQ(search({a}, {c}), (Routes{"A B C"}));
    EXPECT_EQ(search({c}, {a}), (Routes{"C B A"}));
    EXPECT_EQ(search({a}, {c}, [](auto& cmd) { cmd.setIncludePoints(true); }), (Routes{"A A.2 B.1 B B.2 C.1 C"}));
    // A start that is also the end is left out; an object without graphics
    // takes no part.
    EXPECT_EQ(search({a}, {a}), Routes{});
    EXPECT_EQ(search({a, c}, {c, a}), (Routes{"A B C", "C B A"}));
    zel_PropertyObject* plain = newObject(project(), "ZEL-NOTE");
    EXPECT_EQ(search({plain}, {c}), Routes{});

    // The routes of a second search are added to those of the first.
    zel_SearchConnectionPathCmd command;
    command.setStartObjects(list({a}));
    command.setEndObjects(list({c}));
    command.search();
    command.search();
    EXPECT_EQ(routes(command.paths()), (Routes{"A B C", "A B C"}));
    EXPECT_FALSE(command.wasCut());
}

TEST_F(PathSearchTest, LoopsAndTeesGiveEverySimpleRoute)
{
    // A ring A-B-C-D-A: both ways round; every object at most once.
    const auto ring = chain(L"ABCD");
    join(ring[3], "2", ring[0], "1");
    EXPECT_EQ(search({ring[0]}, {ring[2]}), (Routes{"A D C", "A B C"}))
        << "equal lengths: the later route goes before the earlier";
    EXPECT_EQ(search({ring[0]}, {ring[1]}), (Routes{"A B", "A D C B"}));

    // A tee T: S - T.1, T.2 - P - E.1, T.3 - Q - E.2; and a dead end.
    zel_WorldObject* s = part(L"S");
    zel_WorldObject* t = part(L"T", "ZEL-TEE");
    zel_WorldObject* p = part(L"P");
    zel_WorldObject* q = part(L"Q");
    zel_WorldObject* e = part(L"E");
    zel_WorldObject* dead = part(L"X");
    join(s, "2", t, "1");
    join(t, "2", p, "1");
    join(p, "2", e, "1");
    join(t, "3", q, "1");
    join(q, "2", e, "2");
    join(t, "4", dead, "1");
    EXPECT_EQ(search({s}, {e}), (Routes{"S T Q E", "S T P E"}));
    // Two starts and one end: found pair by pair, not ordered.
    EXPECT_EQ(search({s, p}, {e}), (Routes{"S T P E", "S T Q E", "P T Q E", "P E"}));
}

TEST_F(PathSearchTest, FlowDirectionsLetRoutesRunAlongADirectedLineOnly)
{
    // W is drawn as a directed line: its point S at the line's start, E at its end.
    zel_WorldObject* x = part(L"X");
    zel_WorldObject* w = part(L"W");
    zel_WorldObject* y = part(L"Y");
    join(x, "1", w, "S");
    join(w, "E", y, "1");
    marker(point(w, "S"), 1);
    marker(point(w, "E"), 2);

    const struct {
        const char* what;
        bool ignoreFlow;
        Routes along;
        Routes against;
    } cases[] = {
        {"flow honoured", false, {"X W Y"}, {}},
        {"flow ignored", true, {"X W Y"}, {"Y W X"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto configure = [&](zel_SearchConnectionPathCmd& cmd) { cmd.setIgnoreFlow(c.ignoreFlow); };
        EXPECT_EQ(search({x}, {y}, configure), c.along);
        EXPECT_EQ(search({y}, {x}, configure), c.against);
    }

    zel_SearchConnectionPathCmd command;
    EXPECT_EQ(command.flowDirection(point(w, "S")), 1);
    EXPECT_EQ(command.flowDirection(point(w, "E")), 2);
    EXPECT_EQ(command.flowDirection(point(x, "1")), 0);
    command.setIgnoreFlow(true);
    EXPECT_EQ(command.flowDirection(point(w, "E")), 0);

    // A marker on a connection line without flow definition frees the point.
    zel_WorldObject* lineOwner = part(L"Line", "ZEL-PLIN");
    auto* line = makeIn<zel_XConnection>(project());
    lineOwner->addObjectGraphic(line);
    zel_XConnectionMarker* onLine = marker(point(w, "E"), 2);
    struct Graphic : zel_XObjectGraphic {
        using zel_XObjectGraphic::pConnectionMarker;
    };
    (line->*(&Graphic::pConnectionMarker)).add(onLine);
    EXPECT_EQ(zel_SearchConnectionPathCmd().flowDirection(point(w, "E")), 0);
    EXPECT_EQ(search({y}, {x}), Routes{}) << "W is still left through its start";
    (line->*(&Graphic::pConnectionMarker)).add(marker(point(w, "S"), 1));
    EXPECT_EQ(search({y}, {x}), (Routes{"Y W X"}));
}

TEST_F(PathSearchTest, BarriersStopRoutesButMayEndThem)
{
    zel_WorldObject* a = part(L"A");
    zel_WorldObject* v = part(L"V", "ZEL-VALV");
    zel_WorldObject* b = part(L"B");
    join(a, "2", v, "1");
    join(v, "2", b, "1");
    auto barriers = [](std::vector<const wchar_t*> codes) {
        return [codes](zel_SearchConnectionPathCmd& cmd) {
            std::vector<zel_UcString> texts(codes.begin(), codes.end());
            vc_Collection<zel_UcString> list;
            for (zel_UcString& t : texts)
                list.append(&t);
            cmd.setBarrierTypes(list);
        };
    };
    EXPECT_EQ(search({a}, {b}, barriers({L"ZEL-PUMP"})), (Routes{"A V B"}));
    EXPECT_EQ(search({a}, {b}, barriers({L"ZEL-PUMP", L"ZEL-VALV"})), Routes{});
    EXPECT_EQ(search({a}, {v}, barriers({L"ZEL-VALV"})), (Routes{"A V"}));
    // The list is replaced, not added to.
    zel_SearchConnectionPathCmd command;
    barriers({L"ZEL-VALV"})(command);
    barriers({})(command);
    command.setStartObjects(list({a}));
    command.setEndObjects(list({b}));
    command.search();
    EXPECT_EQ(routes(command.paths()), (Routes{"A V B"}));
}

TEST_F(PathSearchTest, APairedValveIsPassedOnlyBetweenPairedPoints)
{
    // M has four numbered points (codes ending in a number or X1/X2), each
    // connected to a pipe Pn.
    zel_WorldObject* m = part(L"M", "ZEL-PVLM");
    std::vector<zel_WorldObject*> pipes;
    const char* codes[] = {"CPX1", "CPX2", "CP13", "CP14"};
    for (int n = 1; n <= 4; ++n) {
        pipes.push_back(part((L"P" + std::to_wstring(n)).c_str()));
        point(m, std::to_string(n).c_str(), codes[n - 1]);
        join(m, std::to_string(n).c_str(), pipes.back(), "1");
    }
    const struct {
        int from;
        int to;
        bool passes;
    } pairs[] = {{1, 2, true},  {2, 1, true},  {3, 4, true},  {4, 3, true},
                 {1, 3, false}, {2, 3, false}, {1, 4, false}, {4, 1, false}};
    for (const auto& c : pairs) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        const Routes found = search({pipes[c.from - 1]}, {pipes[c.to - 1]});
        EXPECT_EQ(found.size(), c.passes ? 1u : 0u);
    }

    // Two counted points (the others unconnected): passed freely.
    zel_WorldObject* free = part(L"F", "ZEL-PVLM");
    zel_WorldObject* in = part(L"In");
    zel_WorldObject* out = part(L"Out");
    point(free, "1", "CPX1");
    point(free, "3", "CP13");
    point(free, "2", "CPX2");
    join(free, "1", in, "1");
    join(free, "3", out, "1");
    EXPECT_EQ(search({in}, {out}), (Routes{"In F Out"}));

    // A point whose name is no number cannot be entered when more than two count.
    zel_WorldObject* named4 = part(L"N", "ZEL-PVLM");
    std::vector<zel_WorldObject*> around;
    for (const char* name : {"A", "2", "3", "4"}) {
        around.push_back(part((L"R" + vc_String(name).wstr()).c_str()));
        point(named4, name, "CP11");
        join(named4, name, around.back(), "1");
    }
    EXPECT_EQ(search({around[0]}, {around[1]}), Routes{});
    EXPECT_EQ(search({around[1]}, {around[0]}), Routes{}) << "2 pairs with 1, not with A";
    EXPECT_EQ(search({around[2]}, {around[3]}), (Routes{"R3 N R4"}));
}

TEST_F(PathSearchTest, ACrossReferenceIsLeftThroughThePointItWasEnteredBy)
{
    // One point joined to the line on this sheet and to the partner reference.
    zel_WorldObject* a = part(L"A");
    zel_WorldObject* ref = part(L"Ref", "ZEL-CREF");
    zel_WorldObject* b = part(L"B");
    join(a, "2", ref, "1");
    join(ref, "1", b, "1");
    EXPECT_EQ(search({a}, {b}, [](auto& cmd) { cmd.setIncludePoints(true); }), (Routes{"A A.2 Ref.1 Ref Ref.1 B.1 B"}));
    // Any other object with a single point ends the route there.
    zel_WorldObject* c = part(L"C");
    zel_WorldObject* one = part(L"One", "ZEL-PIPE");
    zel_WorldObject* d = part(L"D");
    join(c, "2", one, "1");
    join(one, "1", d, "1");
    EXPECT_EQ(search({c}, {d}), Routes{});
}

TEST_F(PathSearchTest, TheDrawingRestrictionFollowsOnlyPointsDrawnInTheCurrentDrawing)
{
    const auto parts = chain(L"ABC");
    marker(point(parts[0], "2"), 0, true);
    marker(point(parts[1], "1"), 0, true);
    marker(point(parts[1], "2"), 0, true);
    zel_XConnectionMarker* last = marker(point(parts[2], "1"), 0, false);

    // No drawing open: every connection is followed.
    EXPECT_EQ(search({parts[0]}, {parts[2]}), (Routes{"A B C"}));
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    EXPECT_EQ(search({parts[0]}, {parts[2]}), Routes{}) << "C.1 is drawn elsewhere";
    EXPECT_EQ(search({parts[0]}, {parts[2]}, [](auto& cmd) { cmd.setIgnoreDrawing(true); }), (Routes{"A B C"}));
    drawing->addXCadObject(last);
    EXPECT_EQ(search({parts[0]}, {parts[2]}), (Routes{"A B C"}));
}

TEST_F(PathSearchTest, TheJunctionLimitCountsThePointsWithSeveralPartners)
{
    // S.2 is joined to P and Q (a junction); P.2 to E.1 and F.1 (a second).
    zel_WorldObject* s = part(L"S");
    zel_WorldObject* p = part(L"P");
    zel_WorldObject* q = part(L"Q");
    zel_WorldObject* e = part(L"E");
    zel_WorldObject* f = part(L"F");
    join(s, "2", p, "1");
    join(s, "2", q, "1");
    join(p, "2", e, "1");
    join(p, "2", f, "1");
    join(q, "2", e, "2");
    const struct {
        int limit;
        Routes expected;
    } cases[] = {
        {0, {"S Q E", "S P E"}}, {-1, {"S Q E", "S P E"}}, {1, {}}, {2, {"S Q E"}}, {3, {"S Q E", "S P E"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        EXPECT_EQ(search({s}, {e}, [&](auto& cmd) { cmd.setMaxBranchings(c.limit); }), c.expected);
    }
    // Under the drawing restriction only partners drawn there (with an
    // owner) make a junction.
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    for (auto [owner, name] : {std::pair{s, "2"}, {p, "1"}, {q, "1"}, {p, "2"}, {q, "2"}, {e, "1"}, {e, "2"}})
        marker(point(owner, name), 0, true);
    EXPECT_EQ(search({s}, {e}, [](auto& cmd) { cmd.setMaxBranchings(2); }), (Routes{"S Q E", "S P E"}))
        << "S.2 counts two drawn partners, P.2 only one";
    EXPECT_EQ(search({s}, {e}, [](auto& cmd) { cmd.setMaxBranchings(1); }), Routes{});
}

TEST_F(PathSearchTest, TheConstructionReadsTheJunctionLimitAndTheBounds)
{
    const struct {
        const char* junctions;
        int expected;
    } cases[] = {{"", 0}, {"3", 3}, {"x", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.junctions);
        wintest::ScopedEnv limit("WAYSEARCH_MAX_ITERATIONS", c.junctions);
        zel_SearchConnectionPathCmd command(6);
        EXPECT_EQ(command.maxBranchings(), c.expected);
        EXPECT_EQ(command.outputFlags(), 6u);
    }
    zel_SearchConnectionPathCmd plain;
    EXPECT_EQ(plain.outputFlags(), 1u);
    EXPECT_EQ(plain.maxRoutes(), zel_SearchConnectionPathCmd::kDefaultMaxRoutes);
    EXPECT_EQ(plain.maxSteps(), zel_SearchConnectionPathCmd::kDefaultMaxSteps);
    wintest::ScopedEnv routes("PATHSEARCH_MAX_ROUTES", "5");
    wintest::ScopedEnv steps("PATHSEARCH_MAX_STEPS", "0");
    zel_SearchConnectionPathCmd set;
    EXPECT_EQ(set.maxRoutes(), 5);
    EXPECT_EQ(set.maxSteps(), 0);
}

TEST_F(PathSearchTest, RoutesInOnePipelineAreOrderedByPipelineChangesElseByLength)
{
    // S and E lie in pipeline L1. The first route found passes L2's pipe
    // (three changes), the second is longer but stays in L1 (one).
    zel_WorldObject* l1 = part(L"L1", "ZEL-PLIN");
    zel_WorldObject* l2 = part(L"L2", "ZEL-PLIN");
    zel_WorldObject* s = part(L"S", "ZEL-PIPE", l1);
    zel_WorldObject* other = part(L"O", "ZEL-PIPE", l2);
    zel_WorldObject* m1 = part(L"M1", "ZEL-PIPE", l1);
    zel_WorldObject* m2 = part(L"M2", "ZEL-PIPE", l1);
    zel_WorldObject* e = part(L"E", "ZEL-PIPE", l1);
    join(s, "1", other, "1");
    join(other, "2", e, "1");
    join(s, "2", m1, "1");
    join(m1, "2", m2, "1");
    join(m2, "2", e, "2");
    EXPECT_EQ(search({s}, {e}), (Routes{"S M1 M2 E", "S O E"}));

    // The same graph outside one pipeline: the shorter first.
    zel_WorldObject* t = part(L"T");
    zel_WorldObject* o2 = part(L"O2");
    zel_WorldObject* n1 = part(L"N1");
    zel_WorldObject* n2 = part(L"N2");
    zel_WorldObject* f = part(L"F");
    join(t, "1", n1, "1");
    join(n1, "2", n2, "1");
    join(n2, "2", f, "2");
    join(t, "2", o2, "1");
    join(o2, "2", f, "1");
    EXPECT_EQ(search({t}, {f}), (Routes{"T O2 F", "T N1 N2 F"}));
    // Several starts or ends: the order found.
    EXPECT_EQ(search({t, s}, {f}), (Routes{"T N1 N2 F", "T O2 F"}));
}

// A ladder of n rungs: two rails of pipes, joined at every rung by a pipe.
class PathBoundsTest : public PathWorld {
protected:
    void ladder(int rungs)
    {
        std::vector<zel_WorldObject*> top, bottom;
        for (int i = 0; i < rungs; ++i) {
            top.push_back(part((L"T" + std::to_wstring(i)).c_str(), "ZEL-TEE"));
            bottom.push_back(part((L"B" + std::to_wstring(i)).c_str(), "ZEL-TEE"));
            zel_WorldObject* rung = part((L"R" + std::to_wstring(i)).c_str());
            join(top.back(), "3", rung, "1");
            join(rung, "2", bottom.back(), "3");
            if (i > 0) {
                join(top[i - 1], "2", top[i], "1");
                join(bottom[i - 1], "2", bottom[i], "1");
            }
        }
        first = top.front();
        last = bottom.back();
    }
    zel_WorldObject* first = nullptr;
    zel_WorldObject* last = nullptr;
};

TEST_F(PathBoundsTest, TheBoundsCutTheSearchKeepTheRoutesFoundAndTellTheUser)
{
    ladder(5);
    // Between opposite corners of a ladder of n rungs: 2^(n-1) simple routes.
    zel_SearchConnectionPathCmd full;
    full.setStartObjects(list({first}));
    full.setEndObjects(list({last}));
    full.setMaxRoutes(0);
    full.setMaxSteps(0);
    full.search();
    const Routes all = routes(full.paths());
    ASSERT_EQ(all.size(), 16u);
    EXPECT_FALSE(full.wasCut());
    EXPECT_FALSE(reports.has("INFO_PATHSEARCHCUT"));

    const struct {
        const char* what;
        long routes;
        long steps;
        bool cut;
        int found;  // -1: some of the routes
    } cases[] = {
        {"exactly as many routes as there are", 16, 0, false, 16},
        {"fewer routes", 10, 0, true, 10},
        {"little work", 0, 40, true, -1},
        {"enough work", 0, full.stepsTaken(), false, 16},
        {"one step less", 0, full.stepsTaken() - 1, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reports.events.clear();
        zel_SearchConnectionPathCmd command;
        command.setStartObjects(list({first}));
        command.setEndObjects(list({last}));
        command.setMaxRoutes(c.routes);
        command.setMaxSteps(c.steps);
        command.search();
        EXPECT_EQ(command.wasCut(), c.cut);
        EXPECT_EQ(reports.has("INFO_PATHSEARCHCUT"), c.cut);
        if (c.found >= 0)
            EXPECT_EQ(command.paths().count(), static_cast<std::uint32_t>(c.found));
        else
            EXPECT_LE(command.paths().count(), 16u);
        // What was kept are routes of the full search.
        for (const std::string& route : routes(command.paths()))
            EXPECT_NE(std::find(all.begin(), all.end(), route), all.end()) << route;
    }
}

// The routes of the recursive definition, in the order it meets them
// (flow and drawing play no part here).
void recursiveRoutes(zel_ConnectionPoint* point, zel_PropertyObject* end, std::vector<std::string>& route,
                     std::set<zel_PropertyObject*>& visited, Routes& found)
{
    vc_Collection<zel_ConnectionPoint> partners;
    point->getConnectedPoints(partners);
    for (std::uint32_t i = 0; i < partners.count(); ++i) {
        zel_ObjectWithGraphic* owner = partners.at(i)->getGraphicObject();
        if (owner == end) {
            std::string text;
            for (const std::string& entry : route)
                text += entry + " ";
            found.push_back(text + narrow(end->name()));
            continue;
        }
        if (owner == nullptr || visited.count(owner) != 0)
            continue;
        vc_Collection<zel_ConnectionPoint> exits;
        owner->getConnectionPoints(exits);
        for (std::uint32_t x = 0; x < exits.count(); ++x) {
            if (exits.at(x) == partners.at(i))
                continue;
            route.push_back(narrow(owner->name()));
            visited.insert(owner);
            recursiveRoutes(exits.at(x), end, route, visited, found);
            visited.erase(owner);
            route.pop_back();
        }
    }
}

TEST_F(PathBoundsTest, TheWalkMeetsTheRoutesInTheOrderOfTheRecursiveDefinition)
{
    ladder(4);
    // A second start that reaches nothing keeps the routes in the order found.
    zel_WorldObject* lonely = part(L"Lonely");
    Routes expected;
    vc_Collection<zel_ConnectionPoint> points;
    first->getConnectionPoints(points);
    for (std::uint32_t i = 0; i < points.count(); ++i) {
        std::vector<std::string> route{narrow(first->name())};
        std::set<zel_PropertyObject*> visited{first};
        recursiveRoutes(points.at(i), last, route, visited, expected);
    }
    ASSERT_EQ(expected.size(), 8u);
    EXPECT_EQ(search({first, lonely}, {last}), expected);
}

TEST_F(PathBoundsTest, ALongChainNeedsNoDeepCallStack)
{
    // Deeper than the call stack would allow one frame per object under the
    // sanitizers' larger frames; the walk keeps its own stack.
    const int length = 1000;
    std::vector<zel_WorldObject*> parts;
    for (int i = 0; i < length; ++i) {
        parts.push_back(part((L"C" + std::to_wstring(i)).c_str()));
        if (i > 0)
            join(parts[i - 1], "2", parts[i], "1");
    }
    zel_SearchConnectionPathCmd command;
    command.setStartObjects(list({parts.front()}));
    command.setEndObjects(list({parts.back()}));
    command.search();
    ASSERT_EQ(command.paths().count(), 1u);
    EXPECT_EQ(command.paths().at(0)->count(), static_cast<std::uint32_t>(length));
}

TEST_F(PathSearchTest, CandidatesAreConnectedObjectsThatFlowAllowsAsEnds)
{
    // X - W(directed S->E) - Y; Z unconnected; the line object Line is
    // drawn as a connection line.
    zel_WorldObject* x = part(L"X");
    zel_WorldObject* w = part(L"W");
    zel_WorldObject* y = part(L"Y");
    zel_WorldObject* z = part(L"Z");
    point(z, "1");
    zel_WorldObject* lineObject = part(L"Line");
    join(x, "1", w, "S");
    join(w, "E", y, "1");
    join(lineObject, "1", y, "2");
    lineObject->addObjectGraphic(makeIn<zel_XConnection>(project()));
    marker(point(w, "S"), 1);
    marker(point(w, "E"), 2);

    const auto members = list({x, w, y, z, lineObject});
    zel_SearchConnectionPathCmd command;
    zel_SearchConnectionPathCmd::Objects starts, ends;
    command.filterCandidates(members, starts, true);
    command.filterCandidates(members, ends, false);
    EXPECT_EQ(nptest::names(starts), (std::vector<std::string>{"X", "W"}));
    EXPECT_EQ(nptest::names(ends), (std::vector<std::string>{"W", "Y"}));
    // Appended once, after what the list held.
    command.filterCandidates(members, starts, true);
    EXPECT_EQ(nptest::names(starts), (std::vector<std::string>{"X", "W"}));
    command.setIgnoreFlow(true);
    zel_SearchConnectionPathCmd::Objects free;
    command.filterCandidates(members, free, true);
    EXPECT_EQ(nptest::names(free), (std::vector<std::string>{"X", "W", "Y"}));

    // The current drawing's objects: none without a drawing.
    zel_SearchConnectionPathCmd::Objects drawn;
    command.drawingCandidates(drawn, true);
    EXPECT_EQ(drawn.count(), 0u);
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    for (zel_WorldObject* drawnPart : {x, y}) {
        giveEntry(drawnPart, threeD);
        giveGraphic(drawnPart, threeD, true);
    }
    command.drawingCandidates(drawn, false);
    std::vector<std::string> drawnNames = nptest::names(drawn);
    std::sort(drawnNames.begin(), drawnNames.end());
    EXPECT_EQ(drawnNames, (std::vector<std::string>{"X", "Y"})) << "in the drawing's order";

    // By point type: connected or not.
    point(z, "1")->setType("CP-Z");
    point(x, "1")->setType("CP-Z");
    zel_SearchConnectionPathCmd::Objects typed;
    zel_SearchConnectionPathCmd::filterByPointType(members, vc_String(L"CP-Q;CP-Z"), false, typed);
    EXPECT_EQ(nptest::names(typed), (std::vector<std::string>{"Z"}));
    typed.clear();
    zel_SearchConnectionPathCmd::filterByPointType(members, vc_String(L"CP-Z"), true, typed);
    EXPECT_EQ(nptest::names(typed), (std::vector<std::string>{"X"}));
}

}  // namespace
}  // namespace pathtest
