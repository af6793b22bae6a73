// bench_drawing: the walks over a CAD drawing's CAD-side objects with n
// objects in one drawing, at each count given (default 10k, 100k, 300k),
// beside a reference measured in the same run: the plain walk that lists the
// drawing's objects (getXCadObjects, no repeat check). Timed: the drawing's
// objects gathered for deletion (collectGraphics into an empty list and into
// a list that holds half of them already), its objects as sub objects
// (collectSubObjects 0x10), the plant objects it shows
// (collectPlacedObjects), and the release of as many graphic-entry handles
// (zel_GraphicEntry::deleteAll). Each walk runs three times at each count;
// the median is shown, as nanoseconds per object.
//
// The figure that matters is how the time grows: a walk that checks each new
// object against the whole list so far grows with the square of the count;
// these should grow like the count. The growth exponent between the smallest
// and the largest count (1 linear, 2 quadratic) is printed for each walk and
// for the reference: what the reference shows beyond 1 is the memory
// hierarchy (objects that no longer fit in the caches), not the walks.
//
// Usage: bench_drawing [<count> ...]   (default: 10000 100000 300000)

#include "PClass.h"
#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "VSession.h"
#include "bench_database.h"
#include "bench_growth.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "engine/store.h"
#include "ow_Database.h"
#include "ow_GraphicEntry.h"
#include "schema_registration.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicEntry.h"
#include "zel_WorldObject.h"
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

// The drawing's list as it is stored: the fixture links the graphics without the membership operation's
// notices and preparation, which are not what this bench measures.
struct DrawingObjects : zel_CadDrawing {
    static constexpr auto list = &DrawingObjects::pXCadObjects;
};

constexpr int kRepeats = 3;

struct Figures {
    long count = 0;
    // Medians over the repeats, in milliseconds.
    double walkMs = 0;
    double graphicsMs = 0;
    double graphicsHalfMs = 0;
    double subsMs = 0;
    double placedMs = 0;
    double handlesMs = 0;
};

void check(bool ok, const char* what, std::uint32_t got, long count)
{
    if (!ok) {
        std::fprintf(stderr, "bench_drawing: %s gave %u for %ld objects\n", what, got, count);
        std::exit(1);
    }
}

Figures run(PDOM& dom, long count)
{
    Figures f;
    f.count = count;
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    for (long i = 0; i < count; ++i) {
        auto* owner = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        owner->setType("ZEL-PUMP");
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic;
        owner->addObjectGraphic(graphic);
        (drawing->*DrawingObjects::list).add(graphic);
    }
    dom.commit();

    std::vector<double> walk, graphics, graphicsHalf, subs, placed, handles;
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        {
            const auto start = Clock::now();
            vc_Collection<zel_XCadObject> objects;
            drawing->getXCadObjects(objects);
            walk.push_back(msSince(start));
            check(objects.count() == std::uint32_t(count), "the plain walk", objects.count(), count);
        }
        {
            const auto start = Clock::now();
            vc_Collection<zel_PersistentObject> objects;
            vc_Collection<vc_LinkAction> actions;
            drawing->collectGraphics(objects, actions);
            graphics.push_back(msSince(start));
            check(objects.count() >= std::uint32_t(count), "collectGraphics", objects.count(), count);
            actions.clearAndDestroy();
        }
        {
            vc_Collection<zel_XCadObject> all;
            drawing->getXCadObjects(all);
            vc_Collection<zel_PersistentObject> objects;
            for (std::uint32_t i = 0; i < all.count(); i += 2)
                objects.append(all.at(i));
            vc_Collection<vc_LinkAction> actions;
            const auto start = Clock::now();
            drawing->collectGraphics(objects, actions);
            graphicsHalf.push_back(msSince(start));
            check(objects.count() >= std::uint32_t(count), "collectGraphics on half", objects.count(), count);
            actions.clearAndDestroy();
        }
        {
            const auto start = Clock::now();
            vc_Collection<zel_PropertyObject> found;
            drawing->collectSubObjects(found, 0x10, zel_TypeNumberList(), zel_TypeNumberList());
            subs.push_back(msSince(start));
            check(found.count() == std::uint32_t(count), "collectSubObjects", found.count(), count);
        }
        {
            const auto start = Clock::now();
            vc_Collection<zel_PropertyObject> found;
            drawing->collectPlacedObjects(found);
            placed.push_back(msSince(start));
            check(found.count() == std::uint32_t(count), "collectPlacedObjects", found.count(), count);
        }
        {
            vc_Collection<zel_GraphicEntry> entries;
            for (long i = 0; i < count; ++i)
                entries.append(new zel_GraphicEntry);
            const auto start = Clock::now();
            zel_GraphicEntry::deleteAll(entries);
            handles.push_back(msSince(start));
            check(entries.count() == 0, "deleteAll", entries.count(), count);
        }
    }
    dom.commit();
    f.walkMs = bench::median(walk);
    f.graphicsMs = bench::median(graphics);
    f.graphicsHalfMs = bench::median(graphicsHalf);
    f.subsMs = bench::median(subs);
    f.placedMs = bench::median(placed);
    f.handlesMs = bench::median(handles);
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_drawing", {10000, 100000, 300000}, counts))
        return 2;
    bench::printMachine();

    std::vector<Figures> figures;
    bench::inProjectDatabase("bench_drawing", "drawing", [&](PDOM& dom) {
        for (long count : counts)
            figures.push_back(run(dom, count));
    });

    std::printf("bench_drawing (%s build): walks over the CAD-side objects of one drawing, "
                "ns per object (median of %d runs)\n",
                BENCH_BUILD_TYPE, kRepeats);
    std::printf("%10s %14s %12s %10s %12s %14s %10s %10s %12s\n", "objects", "graphics/walk", "walk obj/s", "walk",
                "graphics", "graphics½", "subs", "placed", "handles");
    for (const Figures& f : figures) {
        const double ns = 1e6 / double(f.count);
        std::printf("%10ld %14.1f %12s %10.1f %12.1f %14.1f %10.1f %10.1f %12.1f\n", f.count, f.graphicsMs / f.walkMs,
                    bench::rateMs(double(f.count), f.walkMs).c_str(), f.walkMs * ns, f.graphicsMs * ns,
                    f.graphicsHalfMs * ns, f.subsMs * ns, f.placedMs * ns, f.handlesMs * ns);
    }
    if (figures.size() >= 2) {
        const Figures& a = figures.front();
        const Figures& b = figures.back();
        std::printf("growth from %ld to %ld objects (time exponent: 1 linear, 2 quadratic; the reference walk "
                    "shows what the memory hierarchy alone adds):\n",
                    a.count, b.count);
        const struct {
            const char* name;
            double Figures::*ms;
        } walks[] = {{"walk (reference)", &Figures::walkMs},
                     {"graphics", &Figures::graphicsMs},
                     {"graphics on half", &Figures::graphicsHalfMs},
                     {"subs", &Figures::subsMs},
                     {"placed", &Figures::placedMs},
                     {"handles", &Figures::handlesMs}};
        for (const auto& w : walks) {
            const double e = bench::growthExponent(double(a.count), a.*w.ms, double(b.count), b.*w.ms);
            std::printf("  %-18s per object x%5.2f  exponent %.2f  %s\n", w.name,
                        (b.*w.ms / double(b.count)) / (a.*w.ms / double(a.count)), e, bench::growthVerdict(e));
        }
    }
    return 0;
}
