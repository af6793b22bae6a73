// bench_pipeline: the pipe-line connection search behind "PLINECONNECTION"
// and "PLINEDNINFO" over stored pipe lines of 1k, 2k, 4k and 8k pipes in a
// row in one P&ID drawing (each joint shown by a marker of each point), with
// a valve at the far end, beside a reference measured in the same run: the
// plain walk over the same connection points with a hash set, reading each
// point's markers and their drawing's view type as the search does. Timed:
// the preparation (the pipe line found, its objects shown in the P&ID
// collected) and the search from the first pipe's free end to the valve,
// with the texts of both keywords. Every object is read into memory before
// the timed runs; each figure is the least of three runs.
//
// The figure that matters is how the time grows: a search that recurses per
// object with a copy of the line's objects grows with the square of the
// length (4 times the time for twice the pipes) and runs out of stack on
// long lines; this one grows linearly.
//
// Usage: bench_pipeline [<count> ...]   (default: 1000 2000 4000 8000)

#include "PClass.h"
#include "PDOM.h"
#include "PipeLineConnectionCheck.h"
#include "bench_database.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_CalculationManager.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using bench::Clock;
using bench::msSince;

struct Figures {
    long count = 0;
    double plainMs = 0;
    double prepareMs = 0;
    double searchMs = 0;
};

void check(bool ok, const char* what, const std::wstring& got, long count)
{
    if (!ok) {
        std::fprintf(stderr, "bench_pipeline: %s gave \"%ls\" for %ld pipes\n", what, got.c_str(), count);
        std::exit(1);
    }
}

zel_WorldObject* object(const char* type, const std::wstring& name)
{
    auto* made = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
    made->setType(type);
    made->setName(zel_UcString(name.c_str()));
    // Numbered as stored plant objects are.
    made->typeNumber();
    return made;
}

zel_ConnectionPoint* point(zel_WorldObject* owner, const wchar_t* name, zel_CadDrawing* drawing)
{
    auto* made = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
    made->setName(zel_UcString(name));
    owner->addConnectionPoint(made);
    auto* marker = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker;
    drawing->addXCadObject(marker);
    made->addSubObject(marker, 0x400);
    return made;
}

// A member of the line with a symbol in the drawing.
zel_WorldObject* member(zel_WorldObject* line, const char* type, const std::wstring& name, zel_CadDrawing* drawing)
{
    zel_WorldObject* made = object(type, name);
    line->addSubObject(made, ow_LinkKind::STRUCTURE);
    auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic();
    made->addObjectGraphic(graphic);
    drawing->addXCadObject(graphic);
    return made;
}

// The reference: every object reached over points shown in the view type,
// each once, with the reads the search makes of a point.
std::size_t plainWalk(zel_CalculationManager* engine, zel_ConnectionPoint* start, const char* viewType)
{
    std::unordered_set<zel_PropertyObject*> seen;
    std::vector<zel_ConnectionPoint*> pending{start};
    while (!pending.empty()) {
        zel_ConnectionPoint* at = pending.back();
        pending.pop_back();
        vc_Collection<zel_ConnectionPoint> partners;
        at->getConnectedPoints(partners);
        for (std::uint32_t j = 0; j < partners.count(); ++j) {
            zel_ConnectionPoint* partner = partners.at(j);
            vc_Collection<zel_PropertyObject> markers;
            partner->collectSubObjects(markers, 0x400, zel_TypeNumberList(), zel_TypeNumberList());
            bool shown = false;
            for (std::uint32_t m = 0; m < markers.count() && !shown; ++m)
                shown = std::string(engine->drawingViewType(dynamic_cast<zel_XCadObject*>(markers.at(m))).asChar()) ==
                        viewType;
            zel_ObjectWithGraphic* owner = partner->getGraphicObject();
            if (!shown || !owner || !seen.insert(owner).second)
                continue;
            vc_Collection<zel_ConnectionPoint> points;
            owner->getConnectionPoints(points);
            for (std::uint32_t i = 0; i < points.count(); ++i)
                if (points.at(i) != partner)
                    pending.push_back(points.at(i));
        }
    }
    return seen.size();
}

Figures run(PDOM& dom, zel_CalculationManager* engine, long count)
{
    Figures f;
    f.count = count;
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    {
        zel_GraphicKey key(zel_UcString(L"n"), zel_UcString(L"r"), zel_String("ZELEPID"));
        vc_Collection<zel_GraphicKey> keys;
        keys.append(&key);
        drawing->setGraphicKeys(keys);
    }
    zel_WorldObject* line = object("ZEL-PLIN", L"PL" + std::to_wstring(count));
    zel_WorldObject* start = member(line, "ZEL-PIPE", L"P0", drawing);
    start->setPropertyText(vc_String("DN"), vc_String(L"100"), false);
    zel_ConnectionPoint* startPoint = point(start, L"1", drawing);
    zel_WorldObject* previous = start;
    for (long i = 1; i < count; ++i) {
        zel_WorldObject* next = member(line, "ZEL-PIPE", L"P" + std::to_wstring(i), drawing);
        point(previous, L"2", drawing)->connect(point(next, L"1", drawing));
        previous = next;
    }
    zel_WorldObject* valve = member(line, "ZEL-VALV", L"V", drawing);
    valve->setPropertyText(vc_String("PLANT_BMK"), vc_String(L"V-END"), false);
    valve->setPropertyText(vc_String("DN"), vc_String(L"80"), false);
    point(previous, L"2", drawing)->connect(point(valve, L"in", drawing));
    // The search starts at a stub joined to the first pipe's free end.
    zel_WorldObject* stub = member(line, "ZEL-PIPE", L"S", drawing);
    zel_ConnectionPoint* from = point(stub, L"1", drawing);
    from->connect(startPoint);
    dom.commit();

    // Faults every object in once, so that neither side pays for the reads
    // from the store; then the least of three runs of each.
    plainWalk(engine, from, "ZELEPID");
    f.plainMs = f.prepareMs = f.searchMs = 1e300;
    for (int round = 0; round < 3; ++round) {
        auto t0 = Clock::now();
        const std::size_t reached = plainWalk(engine, from, "ZELEPID");
        f.plainMs = std::min(f.plainMs, msSince(t0));
        check(reached == std::size_t(count + 1), "the plain walk", std::to_wstring(reached), count);

        PipeLineConnectionCheck search(engine);
        search.setObject(stub);
        search.parseArguments(zel_UcTokenString(L"ZEL-VALV,ZELEPID,1", L","));
        search.addObject(stub);
        t0 = Clock::now();
        search.preparePipeLine();
        f.prepareMs = std::min(f.prepareMs, msSince(t0));
        check(search.lineObjects(false).size() == std::size_t(count + 2), "the preparation",
              std::to_wstring(search.lineObjects(false).size()), count);

        t0 = Clock::now();
        search.searchRoutes(false);
        const std::wstring target = search.connectionText(0, false);
        const std::wstring sizes = search.nominalSizeText(0, false);
        f.searchMs = std::min(f.searchMs, msSince(t0));
        check(target == L"V-END/in", "the connection text", target, count);
        check(sizes == L"100 - 80", "the nominal-size text", sizes, count);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_pipeline", {1000, 2000, 4000, 8000}, counts))
        return 2;
    bench::printMachine();

    std::vector<Figures> figures;
    bench::inProjectDatabase("bench_pipeline", "pipes", [&](PDOM& dom) {
        zel_CalculationManager* engine = ow_GlobalContext::instance().calculationManager();
        for (long count : counts)
            figures.push_back(run(dom, engine, count));
    });

    std::printf("bench_pipeline (%s build): pipe-line connection search along a row of pipes to a valve\n",
                BENCH_BUILD_TYPE);
    std::printf("%10s %14s %14s %14s %10s %12s %12s %14s\n", "pipes", "prepare/plain", "search/plain", "plain pipes/s",
                "plain ms", "prepare ms", "search ms", "search us/pipe");
    for (const Figures& f : figures)
        std::printf("%10ld %14.1f %14.1f %14s %10.1f %12.1f %12.1f %14.2f\n", f.count, f.prepareMs / f.plainMs,
                    f.searchMs / f.plainMs, bench::rateMs(double(f.count), f.plainMs).c_str(), f.plainMs, f.prepareMs,
                    f.searchMs, 1000.0 * f.searchMs / double(f.count));
    for (std::size_t i = 1; i < figures.size(); ++i) {
        const Figures& a = figures[i - 1];
        const Figures& b = figures[i];
        std::printf("time ratio %ld/%ld pipes: plain %.1f, prepare %.1f, search %.1f (size ratio %.1f; linear "
                    "gives about the size ratio, quadratic its square)\n",
                    b.count, a.count, b.plainMs / a.plainMs, b.prepareMs / a.prepareMs, b.searchMs / a.searchMs,
                    double(b.count) / double(a.count));
    }
    return 0;
}
