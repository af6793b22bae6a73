// bench_waysearch: the cable way search over meshed grids of 100 to 400
// areas, beside the plain walk over the same network measured in the same run.
//
// The network: a w x h grid of areas ("ZEL-AREA"), one terminal row each;
// every pair of neighbouring areas is joined by a wire between point "A" of a
// terminal in each, so the search from a terminal row can cross every wire
// both ways and each square of the grid is a closed loop. The search runs
// from the row of one corner to the row of the opposite corner. Timed:
//   search      qbr_OjmWaySearch::search: the endpoints, the walk over the
//               areas, the details of every way found, and buildResultLists;
//   reference   the plain breadth-first walk over the same areas through the
//               same navigation (rows of an area, their terminals, the wires
//               at each, the far terminal's row and area), each area once:
//               the floor of any search that looks at every area.
// A chain of as many areas is searched end to end as well: the deepest walk,
// which a recursive search would have to take one stack frame per area for.
//
// The figure that matters is the search's time per area as the grid grows:
// about 1x means the search costs in step with the network; the rule it
// follows (an area is expanded again whenever a shorter path reaches it)
// would grow faster than that on a mesh without its bounds.
//
// Usage: bench_waysearch [<areas> ...]   (default: 100 200 400; each a grid
// of 10 x areas/10)

#include "PClass.h"
#include "PDOM.h"
#include "bench_database.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "bench_wiring.h"
#include "qbr_OjmWaySearch.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"
#include "zel_ConnectionPoint.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using bench::Clock;
using bench::msSince;

struct Figures {
    long areas = 0;
    double referenceMs = 0;
    double searchMs = 0;
    std::size_t ways = 0;
    bool bounded = false;
    double chainReferenceMs = 0;
    double chainSearchMs = 0;
};

void check(bool ok, const char* what, std::size_t got, long areas)
{
    if (!ok) {
        std::fprintf(stderr, "bench_waysearch: %s gave %zu for %ld areas\n", what, got, areas);
        std::exit(1);
    }
}

zel_WorldObject* object(const char* type, const std::wstring& name)
{
    return bench::wiredObject(type, name);
}

zel_ConnectionPoint* point(zel_WorldObject* owner, const wchar_t* name)
{
    return bench::wiredPoint(owner, name);
}

struct Network {
    std::vector<zel_WorldObject*> areas;
    std::vector<zel_WorldObject*> rows;
};

// Areas with one row each; join(a, b) wires a new terminal of each at "A".
Network areasOf(long count, const std::wstring& prefix)
{
    Network net;
    for (long i = 0; i < count; ++i) {
        zel_WorldObject* area = object("ZEL-AREA", prefix + std::to_wstring(i));
        area->setPropertyText(vc_String("AREA_NO"), vc_String(std::to_wstring(i).c_str()), false);
        zel_WorldObject* row = object("ZEL-TROW", L"X" + std::to_wstring(i));
        row->setPropertyText(vc_String("DEVICE"), vc_String((L"X" + std::to_wstring(i)).c_str()), false);
        area->addSubObject(row, ow_LinkKind::STRUCTURE);
        net.areas.push_back(area);
        net.rows.push_back(row);
    }
    return net;
}

void join(Network& net, long a, long b)
{
    zel_WorldObject* ta = object("ZEL-TERM", L"T");
    zel_WorldObject* tb = object("ZEL-TERM", L"T");
    net.rows[a]->addSubObject(ta, ow_LinkKind::STRUCTURE);
    net.rows[b]->addSubObject(tb, ow_LinkKind::STRUCTURE);
    zel_WorldObject* wire = object("ZEL-WIRE", L"W");
    point(wire, L"1")->connect(point(ta, L"A"));
    point(wire, L"2")->connect(point(tb, L"A"));
    point(ta, L"E");
    point(tb, L"E");
}

// The plain walk: every area reached from the first, each once.
std::size_t plainWalk(zel_PropertyObject* first)
{
    std::unordered_set<zel_PropertyObject*> seen{first};
    std::deque<zel_PropertyObject*> pending{first};
    while (!pending.empty()) {
        zel_PropertyObject* area = pending.front();
        pending.pop_front();
        vc_Collection<zel_PropertyObject> rows;
        qbr_OjmWaySearch::rowsOf(area, rows);
        for (std::uint32_t r = 0; r < rows.count(); ++r) {
            vc_Collection<zel_PropertyObject> terminals;
            qbr_OjmWaySearch::terminalsOf(rows.at(r), terminals);
            for (std::uint32_t t = 0; t < terminals.count(); ++t) {
                vc_Collection<zel_PropertyObject> wires;
                qbr_OjmWaySearch::wiresAt(terminals.at(t), wires);
                for (std::uint32_t w = 0; w < wires.count(); ++w) {
                    zel_PropertyObject* row = nullptr;
                    zel_PropertyObject* next = nullptr;
                    if (qbr_OjmWaySearch::rowAndArea(qbr_OjmWaySearch::otherEnd(wires.at(w), terminals.at(t)), row,
                                                     next) &&
                        seen.insert(next).second)
                        pending.push_back(next);
                }
            }
        }
    }
    return seen.size();
}

// The whole search with the result lists; the number of ways.
std::size_t searchOnce(zel_PropertyObject* start, zel_PropertyObject* goal, bool& bounded)
{
    qbr_OjmWaySearch engine;
    engine.start = start;
    engine.goal = goal;
    if (!engine.search())
        return 0;
    vc_Collection<vc_String> names;
    vc_ValueCollection<int> counts;
    vc_Collection<vc_Collection<vc_Collection<vc_String>>> lines;
    const std::int64_t n = engine.buildResultLists(names, counts, lines);
    names.clearAndDestroy();
    for (std::uint32_t w = 0; w < lines.count(); ++w) {
        for (std::uint32_t l = 0; l < lines.at(w)->count(); ++l)
            lines.at(w)->at(l)->clearAndDestroy();
        lines.at(w)->clearAndDestroy();
    }
    lines.clearAndDestroy();
    bounded = engine.searchWasBounded();
    return std::size_t(n);
}

Figures run(PDOM& dom, long areas)
{
    Figures f;
    f.areas = areas;
    const long w = 10;
    const long h = areas / w;
    Network grid = areasOf(w * h, L"G");
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            if (x + 1 < w)
                join(grid, y * w + x, y * w + x + 1);
            if (y + 1 < h)
                join(grid, y * w + x, (y + 1) * w + x);
        }
    Network chain = areasOf(areas, L"C");
    for (long i = 0; i + 1 < areas; ++i)
        join(chain, i, i + 1);
    dom.commit();
    // Untimed: the objects read once, as both walks find them afterwards.
    plainWalk(grid.areas.front());
    plainWalk(chain.areas.front());
    {
        const auto start = Clock::now();
        const std::size_t reached = plainWalk(grid.areas.front());
        f.referenceMs = msSince(start);
        check(reached == std::size_t(w * h), "the plain walk of the grid", reached, areas);
    }
    {
        const auto start = Clock::now();
        f.ways = searchOnce(grid.rows.front(), grid.rows.back(), f.bounded);
        f.searchMs = msSince(start);
        check(f.ways > 0, "the search over the grid", f.ways, areas);
    }
    {
        const auto start = Clock::now();
        const std::size_t reached = plainWalk(chain.areas.front());
        f.chainReferenceMs = msSince(start);
        check(reached == std::size_t(areas), "the plain walk of the chain", reached, areas);
    }
    {
        bool bounded = false;
        const auto start = Clock::now();
        const std::size_t ways = searchOnce(chain.rows.front(), chain.rows.back(), bounded);
        f.chainSearchMs = msSince(start);
        check(ways == 1, "the search along the chain", ways, areas);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_waysearch", {100, 200, 400}, counts))
        return 2;
    bench::printMachine();
    std::vector<Figures> figures;
    bench::inProjectDatabase("bench_waysearch", "ways", [&](PDOM& dom) {
        for (long count : counts)
            figures.push_back(run(dom, count));
    });
    std::printf("bench_waysearch (%s build): the cable way search over meshed grids of areas (10 wide), corner to "
                "corner, and along a chain of as many areas\n",
                BENCH_BUILD_TYPE);
    std::printf("%8s %8s %8s %12s %14s %9s %10s %14s %12s %14s %16s %12s %12s\n", "areas", "ways", "bounded",
                "search/plain", "plain areas/s", "plain ms", "search ms", "search us/area", "chain/plain",
                "chain areas/s", "chain plain ms", "chain ms", "chain us/area");
    for (const Figures& f : figures)
        std::printf("%8ld %8zu %8s %12.1f %14s %9.1f %10.1f %14.1f %12.1f %14s %16.1f %12.1f %12.1f\n", f.areas, f.ways,
                    f.bounded ? "yes" : "no", f.searchMs / f.referenceMs,
                    bench::rateMs(double(f.areas), f.referenceMs).c_str(), f.referenceMs, f.searchMs,
                    1000.0 * f.searchMs / double(f.areas), f.chainSearchMs / f.chainReferenceMs,
                    bench::rateMs(double(f.areas), f.chainReferenceMs).c_str(), f.chainReferenceMs, f.chainSearchMs,
                    1000.0 * f.chainSearchMs / double(f.areas));
    if (figures.size() >= 2) {
        const Figures& a = figures.front();
        const Figures& b = figures.back();
        std::printf("time ratio %ld/%ld areas: plain %.1f, search %.1f, chain plain %.1f, chain search %.1f (size "
                    "ratio %.1f; in step with the network gives about the size ratio, quadratic its square)\n",
                    b.areas, a.areas, b.referenceMs / a.referenceMs, b.searchMs / a.searchMs,
                    b.chainReferenceMs / a.chainReferenceMs, b.chainSearchMs / a.chainSearchMs,
                    double(b.areas) / double(a.areas));
    }
    return 0;
}
