// bench_graphics: a delete pool taking in the object graphics of a large drawing, at 1k, 10k and 100k
// graphics, beside a reference measured in the same run: the plain walk that reads every graphic's markers
// and their connection points (the objects the pool's steps touch), without taking anything.
//
// Every graphic belongs to its own plant object and has two markers at two connection points. The pool is
// handed the graphics; each graphic's step adds its two markers to the growing list of deleted objects and
// lets go of its plant object, and each marker's step leaves its connection point. Timed: the pool's whole
// takeObjects.
//
// The figure that matters is how the time grows: a step that asks the whole growing list whether it holds
// an object already grows with the square of the count (100 times the time for 10 times the graphics);
// this one grows as the reference does.
//
// Usage: bench_graphics [<count> ...]   (default: 1000 10000 100000)

#include "PClass.h"
#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "VSession.h"
#include "bench_database.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "engine/store.h"
#include "ow_Database.h"
#include "ow_DeletePool.h"
#include "schema_registration.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_String.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using bench::Clock;
using bench::msSince;

struct Figures {
    long count = 0;
    double walkMs = 0;
    double deleteMs = 0;
};

void check(bool ok, const char* what, std::uint32_t got, long count)
{
    if (!ok) {
        std::fprintf(stderr, "bench_graphics: %s gave %u for %ld graphics\n", what, got, count);
        std::exit(1);
    }
}

Figures run(PDOM& dom, long count)
{
    Figures f;
    f.count = count;
    vc_Collection<zel_XObjectGraphic> graphics;
    for (long i = 0; i < count; ++i) {
        auto* owner = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        owner->setType("ZEL-PUMP");
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
        owner->addObjectGraphic(graphic);
        for (const char* point : {"IN", "OUT"})
            graphic->addConnectionMarker(new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker,
                                         zel_String(point));
        graphics.append(graphic);
    }
    dom.commit();

    {
        const auto start = Clock::now();
        std::uint32_t points = 0;
        for (std::uint32_t i = 0; i < graphics.count(); ++i) {
            vc_Collection<zel_XConnectionMarker> markers;
            graphics.at(i)->getConnectionMarkers(markers);
            for (std::uint32_t j = 0; j < markers.count(); ++j)
                points += markers.at(j)->getConnectionPoint() != nullptr;
        }
        f.walkMs = msSince(start);
        check(points == std::uint32_t(2 * count), "the plain walk", points, count);
    }
    {
        vc_Collection<zel_PropertyObject> objects;
        for (std::uint32_t i = 0; i < graphics.count(); ++i)
            objects.append(graphics.at(i));
        auto* pool = new (PClassObject<ow_DeletePool>::Pointer()) ow_DeletePool;
        const auto start = Clock::now();
        pool->takeObjects(objects);
        f.deleteMs = msSince(start);
        check(objects.count() == std::uint32_t(3 * count), "the delete pool", objects.count(), count);
    }
    dom.commit();
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_graphics", {1000, 10000, 100000}, counts))
        return 2;
    bench::printMachine();

    std::vector<Figures> figures;
    bench::inProjectDatabase("bench_graphics", "graphics", [&](PDOM& dom) {
        for (long count : counts)
            figures.push_back(run(dom, count));
    });

    std::printf("bench_graphics (%s build): a delete pool taking in a drawing's object graphics\n", BENCH_BUILD_TYPE);
    std::printf("%10s %14s %16s %10s %12s\n", "graphics", "delete/walk", "walk graphics/s", "walk ms", "delete ms");
    for (const Figures& f : figures)
        std::printf("%10ld %14.1f %16s %10.1f %12.1f\n", f.count, f.deleteMs / f.walkMs,
                    bench::rateMs(double(f.count), f.walkMs).c_str(), f.walkMs, f.deleteMs);
    for (std::size_t i = 1; i < figures.size(); ++i) {
        const Figures& a = figures[i - 1];
        const Figures& b = figures[i];
        std::printf("time ratio %ld/%ld graphics: walk %.1f, delete %.1f (size ratio %.1f; linear gives about "
                    "the size ratio, quadratic its square)\n",
                    b.count, a.count, b.walkMs / a.walkMs, b.deleteMs / a.deleteMs, double(b.count) / double(a.count));
    }
    return 0;
}
