// bench_wirewalk: the connection walks of the wire calculations over a
// stored network of 1k and 10k cables, each with one wire, that run from
// junction to junction in a ring (the last cable leads back to the first
// junction), beside a reference measured in the same run: the plain walk
// over the same connection points with a hash set, which reaches the same
// objects. Timed: the net of wires from the first wire
// (zel_CalculationManager::collectWireNet), and the wiring walk from the
// first junction over cables and their ends
// (owu_WiringUtility::collectWiredObjects).
//
// The figure that matters is how the time grows: a walk that checks each new
// object against the whole list so far, or enters objects again on a cycle,
// grows with the square of the count (100 times the time for 10 times the
// objects) or does not end; these grow linearly and end on the ring.
//
// Usage: bench_wirewalk [<count> ...]   (default: 1000 10000)

#include "PClass.h"
#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "VSession.h"
#include "bench_database.h"
#include "bench_support.h"
#include "engine/store.h"
#include "ow_Database.h"
#include "owu_WiringUtility.h"
#include "schema_registration.h"
#include "vc_Collection.h"
#include "zel_CalculationManager.h"
#include "zel_ConnectionPoint.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include <unistd.h>

#ifndef BENCH_BUILD_TYPE
#define BENCH_BUILD_TYPE "unknown"
#endif

namespace {

using bench::Clock;
using bench::msSince;

struct Figures {
    long count = 0;
    double plainMs = 0;
    double wireNetMs = 0;
    double wiredMs = 0;
};

void check(bool ok, const char* what, std::size_t got, long count)
{
    if (!ok) {
        std::fprintf(stderr, "bench_wirewalk: %s gave %zu for %ld cables\n", what, got, count);
        std::exit(1);
    }
}

zel_WorldObject* object(const char* type, const std::wstring& name)
{
    auto* made = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
    made->setType(type);
    made->setName(zel_UcString(name.c_str()));
    return made;
}

zel_ConnectionPoint* point(zel_WorldObject* owner, const wchar_t* name)
{
    auto* made = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
    made->setName(zel_UcString(name));
    owner->addConnectionPoint(made);
    return made;
}

// The plain walk: every object reached over connection points, each once.
std::size_t plainWalk(zel_WorldObject* start, std::size_t& wires)
{
    std::unordered_set<zel_PropertyObject*> seen{start};
    std::vector<zel_ObjectWithGraphic*> pending{start};
    wires = 0;
    while (!pending.empty()) {
        zel_ObjectWithGraphic* at = pending.back();
        pending.pop_back();
        if (at->type() == zel_String("ZEL-WIRE"))
            ++wires;
        vc_Collection<zel_ConnectionPoint> points;
        at->getConnectionPoints(points);
        for (std::uint32_t i = 0; i < points.count(); ++i) {
            vc_Collection<zel_ConnectionPoint> partners;
            points.at(i)->getConnectedPoints(partners);
            for (std::uint32_t j = 0; j < partners.count(); ++j) {
                zel_ObjectWithGraphic* owner = partners.at(j)->getGraphicObject();
                if (owner && seen.insert(owner).second)
                    pending.push_back(owner);
            }
        }
    }
    return seen.size();
}

Figures run(PDOM& dom, long count)
{
    Figures f;
    f.count = count;
    std::vector<zel_WorldObject*> junctions;
    for (long i = 0; i < count; ++i)
        junctions.push_back(object("ZEL-JBOX", L"J" + std::to_wstring(i)));
    zel_WorldObject* firstWire = nullptr;
    for (long i = 0; i < count; ++i) {
        zel_WorldObject* cable = object("ZEL-ECAB", L"W" + std::to_wstring(i));
        zel_WorldObject* wire = object("ZEL-WIRE", L"W" + std::to_wstring(i) + L".1");
        cable->addSubObject(wire, ow_LinkKind::COMPOSITE);
        point(wire, L"1")->connect(point(junctions[i], L"A"));
        point(wire, L"2")->connect(point(junctions[(i + 1) % count], L"B"));
        if (!firstWire)
            firstWire = wire;
    }
    dom.commit();

    {
        std::size_t wires = 0;
        const auto start = Clock::now();
        const std::size_t reached = plainWalk(junctions.front(), wires);
        f.plainMs = msSince(start);
        check(wires == std::size_t(count) && reached == std::size_t(2 * count), "the plain walk", wires, count);
    }
    {
        const auto start = Clock::now();
        vc_Collection<zel_PropertyObject> net;
        zel_CalculationManager::collectWireNet(firstWire, net);
        f.wireNetMs = msSince(start);
        check(net.count() == std::uint32_t(count), "collectWireNet", net.count(), count);
    }
    {
        const auto start = Clock::now();
        vc_Collection<zel_PropertyObject> cables;
        vc_Collection<zel_PropertyObject> reached;
        owu_WiringUtility::collectWiredObjects(junctions.front(), cables, reached);
        f.wiredMs = msSince(start);
        check(cables.count() == std::uint32_t(count) && reached.count() == std::uint32_t(count),
              "collectWiredObjects", cables.count(), count);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_wirewalk", {1000, 10000}, counts))
        return 2;

    std::vector<Figures> figures;
    bench::inProjectDatabase("bench_wirewalk", "wires", [&](PDOM& dom) {
        for (long count : counts)
            figures.push_back(run(dom, count));
    });

    std::printf("bench_wirewalk (%s build): connection walks over a ring of cables with one wire each\n",
                BENCH_BUILD_TYPE);
    std::printf("%10s %10s %12s %12s %14s %14s\n", "cables", "plain ms", "wire net ms", "wired ms", "net/plain",
                "wired/plain");
    for (const Figures& f : figures)
        std::printf("%10ld %10.1f %12.1f %12.1f %14.1f %14.1f\n", f.count, f.plainMs, f.wireNetMs, f.wiredMs,
                    f.wireNetMs / f.plainMs, f.wiredMs / f.plainMs);
    if (figures.size() >= 2) {
        const Figures& a = figures.front();
        const Figures& b = figures.back();
        std::printf("time ratio %ld/%ld cables: plain %.1f, wire net %.1f, wired %.1f (size ratio %.1f; linear "
                    "gives about the size ratio, quadratic its square)\n",
                    b.count, a.count, b.plainMs / a.plainMs, b.wireNetMs / a.wireNetMs, b.wiredMs / a.wiredMs,
                    double(b.count) / double(a.count));
    }
    return 0;
}
