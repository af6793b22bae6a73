// bench_drawing: the walks over a CAD drawing's CAD-side objects at 10k and
// 100k objects in one drawing, beside a reference measured in the same run:
// the plain walk that lists the drawing's objects (getXCadObjects, no repeat
// check). Timed: the drawing's objects gathered for deletion
// (collectGraphics into an empty list and into a list that holds half of
// them already), its objects as sub objects (collectSubObjects 0x10), the
// plant objects it shows (collectPlacedObjects), and the release of as many
// graphic-entry handles (zel_GraphicEntry::deleteAll).
//
// The figure that matters is how the time grows: a walk that checks each new
// object against the whole list so far grows with the square of the count
// (100 times the time for 10 times the objects); these grow linearly.
//
// Usage: bench_drawing [<count> ...]   (default: 10000 100000)

#include "PClass.h"
#include "bench_database.h"
#include "bench_support.h"
#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "VSession.h"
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

struct Figures {
    long count = 0;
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

    {
        const auto start = Clock::now();
        vc_Collection<zel_XCadObject> objects;
        drawing->getXCadObjects(objects);
        f.walkMs = msSince(start);
        check(objects.count() == std::uint32_t(count), "the plain walk", objects.count(), count);
    }
    {
        const auto start = Clock::now();
        vc_Collection<zel_PersistentObject> objects;
        vc_Collection<vc_LinkAction> actions;
        drawing->collectGraphics(objects, actions);
        f.graphicsMs = msSince(start);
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
        f.graphicsHalfMs = msSince(start);
        check(objects.count() >= std::uint32_t(count), "collectGraphics on half", objects.count(), count);
        actions.clearAndDestroy();
    }
    {
        const auto start = Clock::now();
        vc_Collection<zel_PropertyObject> subs;
        drawing->collectSubObjects(subs, 0x10, zel_TypeNumberList(), zel_TypeNumberList());
        f.subsMs = msSince(start);
        check(subs.count() == std::uint32_t(count), "collectSubObjects", subs.count(), count);
    }
    {
        const auto start = Clock::now();
        vc_Collection<zel_PropertyObject> placed;
        drawing->collectPlacedObjects(placed);
        f.placedMs = msSince(start);
        check(placed.count() == std::uint32_t(count), "collectPlacedObjects", placed.count(), count);
    }
    {
        vc_Collection<zel_GraphicEntry> handles;
        for (long i = 0; i < count; ++i)
            handles.append(new zel_GraphicEntry);
        const auto start = Clock::now();
        zel_GraphicEntry::deleteAll(handles);
        f.handlesMs = msSince(start);
        check(handles.count() == 0, "deleteAll", handles.count(), count);
    }
    dom.commit();
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_drawing", {10000, 100000}, counts))
        return 2;

    std::vector<Figures> figures;
    bench::inProjectDatabase("bench_drawing", "drawing", [&](PDOM& dom) {
        for (long count : counts)
            figures.push_back(run(dom, count));
    });

    std::printf("bench_drawing (%s build): walks over the CAD-side objects of one drawing\n", BENCH_BUILD_TYPE);
    std::printf("%10s %10s %12s %14s %10s %10s %12s %14s\n", "objects", "walk ms", "graphics ms", "graphics½ ms",
                "subs ms", "placed ms", "handles ms", "graphics/walk");
    for (const Figures& f : figures)
        std::printf("%10ld %10.1f %12.1f %14.1f %10.1f %10.1f %12.1f %14.1f\n", f.count, f.walkMs, f.graphicsMs,
                    f.graphicsHalfMs, f.subsMs, f.placedMs, f.handlesMs, f.graphicsMs / f.walkMs);
    if (figures.size() >= 2) {
        const Figures& a = figures.front();
        const Figures& b = figures.back();
        const double size = double(b.count) / double(a.count);
        std::printf("time ratio %ld/%ld objects: walk %.1f, graphics %.1f, graphics on half %.1f, subs %.1f, "
                    "placed %.1f, handles %.1f (size ratio %.1f; linear gives about the size ratio, quadratic its "
                    "square)\n",
                    b.count, a.count, b.walkMs / a.walkMs, b.graphicsMs / a.graphicsMs,
                    b.graphicsHalfMs / a.graphicsHalfMs, b.subsMs / a.subsMs, b.placedMs / a.placedMs,
                    b.handlesMs / a.handlesMs, size);
    }
    return 0;
}
