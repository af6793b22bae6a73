// bench_marker_index: the connection-marker index of the connection update on drawings of 1k to 16k
// markers, beside a plain sort of as many origins measured in the same run.
//
// The drawing: pipes side by side, each a line with its two end markers and a branch of a valve on its
// middle, so that every line is broken in two by the update and the index takes the pieces' end markers in
// place of the line's. Timed, each on the same drawing:
//   plain sort   std::sort of the markers' origins (x, y, z) as plain values: the reference;
//   index        the index filled from the drawing and sorted, then every marker looked up by its point
//                and by itself;
//   update       the update's cutting of all lines (connectLinesAtMarkers): the index keeps its order
//                across the cuts and is sorted once at the end;
//   sort per cut the same cuts one line at a time (findMarkersOnLine, cutLineAtMarkers), the index sorted
//                anew after every cut, as the update did before (up to 4000 markers: it grows with the square).
// The breaks themselves are handed pieces made beforehand, so the figures are the index's own.
//
// The figure that matters is how the time grows with the drawing: the update grows as the plain sort does
// (n log n); sorting after every cut grows with the square of the drawing.
//
// Usage: bench_marker_index [<markers> ...]   (default: 1000 2000 4000 8000 16000)

#include "ConnectionPointUtil.h"
#include "PClass.h"
#include "bench_database.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_Line.h"
#include "zel_ObjectManager.h"
#include "zel_PolyLine.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_Vector.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using bench::Clock;
using bench::msSince;

using bench::make;

struct Fields : zel_XConnection {
    static constexpr auto polyline = &Fields::pPolyline;
};

// The utility with the breaks handed the pieces made for them, one line after the other.
class PreparedCuts : public ConnectionPointUtil {
public:
    std::vector<std::pair<zel_XConnection*, zel_XConnection*>> pieces;
    std::size_t next = 0;

protected:
    int breakLineAt(zel_XConnection*& line, const zel_Point&, zel_XConnection*& first,
                    zel_XConnection*& second) override
    {
        if (next >= pieces.size())
            return 0;
        first = pieces[next].first;
        second = pieces[next].second;
        ++next;
        line = nullptr;
        return 1;
    }
};

struct Drawing {
    zel_CadDrawing* drawing = nullptr;
    std::vector<zel_XConnection*> lines;
    std::vector<std::pair<zel_XConnection*, zel_XConnection*>> pieces;
    std::vector<zel_XConnectionMarker*> markers;
};

zel_XConnection* lineOf(zel_WorldObject* owner, const zel_Point& from, const zel_Point& to,
                        std::vector<zel_XConnectionMarker*>* markers)
{
    auto* line = make<zel_XConnection>();
    (line->*Fields::polyline).append(make<zel_Line>(from, to));
    owner->addObjectGraphic(line);
    for (int end : {1, 2}) {
        auto* marker = make<zel_XConnectionMarker>();
        marker->setLineEnd(end);
        line->zel_XObjectGraphic::addConnectionMarker(marker, zel_String(end == 1 ? "1" : "2"));
        marker->setOrigin(end == 1 ? from : to);
        if (markers)
            markers->push_back(marker);
    }
    return line;
}

// Pipes of length 10, each with a valve's branch at its middle: three markers a pipe.
Drawing makeDrawing(long markers)
{
    Drawing d;
    d.drawing = make<zel_CadDrawing>();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    const long lines = std::max(1L, markers / 3);
    for (long i = 0; i < lines; ++i) {
        // Side by side along x, so that the strip searched along a pipe holds its own markers only.
        const double x = double(i) * 20.0;
        const double y = double(i % 50) * 5.0;
        context.setCurrentDrawing(d.drawing);
        auto* pipe = make<zel_WorldObject>(zel_String("ZEL-PIPE"), 2);
        d.lines.push_back(lineOf(pipe, zel_Point(x, y, 0), zel_Point(x + 10, y, 0), &d.markers));
        auto* valve = make<zel_WorldObject>(zel_String("ZEL-VALV"), 2);
        auto* graphic = make<zel_XObjectGraphic>();
        valve->addObjectGraphic(graphic);
        auto* branch = make<zel_XConnectionMarker>();
        graphic->addConnectionMarker(branch, zel_String("1"));
        branch->setParametricMarker(true);
        branch->setConnVector(zel_Vector(0, 1, 0));
        branch->setOrigin(zel_Point(x + 5, y, 0));
        d.markers.push_back(branch);
        // The pieces lie in no drawing until the break hands them back.
        context.setCurrentDrawing(nullptr);
        d.pieces.push_back({lineOf(pipe, zel_Point(x, y, 0), zel_Point(x + 5, y, 0), nullptr),
                            lineOf(pipe, zel_Point(x + 5, y, 0), zel_Point(x + 10, y, 0), nullptr)});
    }
    context.setCurrentDrawing(nullptr);
    return d;
}

void check(bool ok, const char* what, long markers)
{
    if (!ok) {
        std::fprintf(stderr, "bench_marker_index: %s went wrong on %ld markers\n", what, markers);
        std::exit(1);
    }
}

std::vector<zel_XConnectionMarker*> sortedEntries(const ConnectionPointUtil& index)
{
    std::vector<zel_XConnectionMarker*> entries;
    for (int32_t i = 0; i < index.markerCount(); ++i)
        entries.push_back(index.markerAt(i));
    std::sort(entries.begin(), entries.end());
    return entries;
}

constexpr long kLargestSortedPerCut = 4000;

struct Figures {
    long markers = 0;
    double plainMs = 0;
    double indexMs = 0;
    double updateMs = 0;
    double perCutMs = -1;
};

Figures run(PDOM& dom, long count)
{
    Figures f;
    Drawing d = makeDrawing(count);
    dom.commit();
    f.markers = long(d.markers.size());

    {
        std::vector<std::tuple<double, double, double, std::size_t>> origins;
        origins.reserve(d.markers.size());
        for (std::size_t i = 0; i < d.markers.size(); ++i) {
            const zel_Point& o = d.markers[i]->storedOrigin();
            origins.emplace_back(o.x(), o.y(), o.z(), i);
        }
        std::reverse(origins.begin(), origins.end());
        const auto start = Clock::now();
        std::sort(origins.begin(), origins.end());
        f.plainMs = msSince(start);
        check(std::is_sorted(origins.begin(), origins.end()), "the plain sort", count);
    }
    {
        ConnectionPointUtil index;
        const auto start = Clock::now();
        index.indexDrawingMarkers(d.drawing, false);
        int found = 0;
        for (zel_XConnectionMarker* marker : d.markers) {
            int32_t at = -1;
            found += index.findMarkerAt(marker->storedOrigin(), at, 0) == 1;
            found += index.indexOfMarker(marker, at, 0) == 1;
        }
        f.indexMs = msSince(start);
        check(found == int(2 * d.markers.size()), "the index", count);
    }

    std::vector<zel_XConnectionMarker*> afterUpdate;
    {
        PreparedCuts cuts;
        cuts.pieces = d.pieces;
        vc_Collection<zel_XCadObject> graphics;
        for (zel_XConnection* line : d.lines)
            graphics.append(line);
        const auto start = Clock::now();
        cuts.connectLinesAtMarkers(d.drawing, graphics);
        f.updateMs = msSince(start);
        check(cuts.next == d.lines.size() && graphics.count() == 2 * d.lines.size(), "the update", count);
        afterUpdate = sortedEntries(cuts);
    }
    // Sorting after every cut grows with the square of the drawing; beyond a few thousand markers it would
    // run for many minutes and show nothing more than its growth.
    if (count <= kLargestSortedPerCut) {
        PreparedCuts cuts;
        cuts.pieces = d.pieces;
        vc_Collection<zel_XCadObject> graphics;
        for (zel_XConnection* line : d.lines)
            graphics.append(line);
        std::vector<zel_XConnectionMarker*> markers;
        std::vector<int> kinds;
        std::vector<double> distances;
        const auto start = Clock::now();
        cuts.indexDrawingMarkers(d.drawing, false);
        for (zel_XConnection* line : d.lines)
            if (cuts.findMarkersOnLine(line, markers, kinds, distances) > 0)
                cuts.cutLineAtMarkers(line, markers, kinds, distances, graphics);
        f.perCutMs = msSince(start);
        check(cuts.next == d.lines.size(), "the cuts one by one", count);
        check(sortedEntries(cuts) == afterUpdate, "the same index after both", count);
    }
    dom.commit();
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_marker_index", {1000, 2000, 4000, 8000, 16000}, counts))
        return 2;
    bench::printMachine();

    std::vector<Figures> figures;
    bench::inProjectDatabase("bench_marker_index", "markers", [&](PDOM& dom) {
        auto* manager = make<zel_ObjectManager>();
        manager->addConnectionType(zel_TokenString("ZEL-PIPE;ZEL-VALV", ";"));
        manager->addConnectionType(zel_TokenString("ZEL-PIPE;ZEL-PIPE", ";"));
        ow_GlobalContext::instance().setObjectManager(manager);
        for (long count : counts)
            figures.push_back(run(dom, count));
        zel_ObjectManager::discardSessionTables();
        ow_GlobalContext::instance().setObjectManager(nullptr);
    });

    std::printf("bench_marker_index (%s build): the connection-marker index of the connection update\n",
                BENCH_BUILD_TYPE);
    std::printf("%8s %12s %14s %16s %10s %10s %10s %14s\n", "markers", "update/plain", "sort/cut/plain",
                "plain markers/s", "plain ms", "index ms", "update ms", "sort/cut ms");
    for (const Figures& f : figures) {
        const std::string plainRate = bench::rateMs(double(f.markers), f.plainMs);
        if (f.perCutMs >= 0)
            std::printf("%8ld %12.1f %14.1f %16s %10.2f %10.2f %10.2f %14.2f\n", f.markers, f.updateMs / f.plainMs,
                        f.perCutMs / f.plainMs, plainRate.c_str(), f.plainMs, f.indexMs, f.updateMs, f.perCutMs);
        else
            std::printf("%8ld %12.1f %14s %16s %10.2f %10.2f %10.2f %14s\n", f.markers, f.updateMs / f.plainMs, "-",
                        plainRate.c_str(), f.plainMs, f.indexMs, f.updateMs, "-");
    }
    for (std::size_t i = 1; i < figures.size(); ++i) {
        const Figures& a = figures[i - 1];
        const Figures& b = figures[i];
        std::printf("time ratio %ld/%ld markers: plain sort %.1f, index %.1f, update %.1f", b.markers, a.markers,
                    b.plainMs / a.plainMs, b.indexMs / a.indexMs, b.updateMs / a.updateMs);
        if (a.perCutMs > 0 && b.perCutMs > 0)
            std::printf(", sort per cut %.1f", b.perCutMs / a.perCutMs);
        std::printf(" (size ratio %.1f; n log n gives a little more than the size ratio, quadratic its square)\n",
                    double(b.markers) / double(a.markers));
    }
    return 0;
}
