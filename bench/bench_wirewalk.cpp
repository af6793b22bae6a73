// bench_wirewalk: the connection walks of the wire calculations over a
// stored network of 1k and 10k cables, each with one wire, that run from
// junction to junction in a ring (the last cable leads back to the first
// junction), beside a reference measured in the same run: the plain walk
// over the same connection points with a hash set, which reaches the same
// objects. Timed: the net of wires from the first wire
// (zel_CalculationManager::collectWireNet), and the wiring walk from the
// first junction over cables and their ends
// (owu_ElectricUtil::collectCableNetwork). A second network of the same
// count: a ring of nodes joined by lines, each node with a branch line to a
// motor, entered from a symbol; timed: what lies at the symbol's point
// (zel_CalculationManager::collectPointTargets, the walk through lines and
// nodes), beside the plain walk over that network.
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
#include "bench_machine.h"
#include "bench_support.h"
#include "bench_wiring.h"
#include "engine/store.h"
#include "ow_Database.h"
#include "owu_ElectricUtil.h"
#include "schema_registration.h"
#include "vc_Collection.h"
#include "vc_String.h"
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

namespace {

using bench::Clock;
using bench::msSince;

struct Figures {
    long count = 0;
    double plainMs = 0;
    double wireNetMs = 0;
    double wiredMs = 0;
    double plainRingMs = 0;
    double pointMs = 0;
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
    return bench::wiredObject(type, name);
}

zel_ConnectionPoint* point(zel_WorldObject* owner, const wchar_t* name)
{
    return bench::wiredPoint(owner, name);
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
        owu_ElectricUtil().collectCableNetwork(junctions.front(), cables, reached);
        f.wiredMs = msSince(start);
        check(cables.count() == std::uint32_t(count) && reached.count() == std::uint32_t(count), "collectCableNetwork",
              cables.count(), count);
    }

    // The ring of nodes "ACAB" (in at A, out at B and C): C leads on to the
    // next node's A, B to a motor; the last line closes the ring at the
    // first node, which the walk has entered already.
    zel_WorldObject* symbol = object("ZEL-SYMB", L"S");
    const auto line = [&](zel_WorldObject* a, const wchar_t* pa, zel_WorldObject* b, const wchar_t* pb) {
        zel_WorldObject* made = object("ZEL-LINE", L"L");
        point(made, L"1")->connect(point(a, pa));
        point(made, L"2")->connect(point(b, pb));
    };
    std::vector<zel_WorldObject*> nodes;
    for (long i = 0; i < count; ++i) {
        zel_WorldObject* node = object("ZEL-NODE", L"N" + std::to_wstring(i));
        node->setPropertyText(vc_String("NODE_TYPE"), vc_String(L"ACAB"), false);
        nodes.push_back(node);
        line(node, L"B", object("ZEL-MOTR", L"M" + std::to_wstring(i)), L"1");
    }
    line(symbol, L"A", nodes.front(), L"A");
    for (long i = 0; i < count; ++i)
        line(nodes[i], L"C", nodes[(i + 1) % count], L"A");
    dom.commit();
    {
        std::size_t wires = 0;
        const auto start = Clock::now();
        const std::size_t reached = plainWalk(symbol, wires);
        f.plainRingMs = msSince(start);
        check(reached == std::size_t(4 * count + 2), "the plain walk of the ring", reached, count);
    }
    {
        const auto start = Clock::now();
        vc_Collection<zel_ConnectionPoint> nearPoints;
        vc_Collection<zel_PropertyObject> nearObjects;
        vc_Collection<zel_ConnectionPoint> farPoints;
        vc_Collection<zel_PropertyObject> farObjects;
        zel_CalculationManager::collectPointTargets(symbol, zel_String("A"), nearPoints, nearObjects, farPoints,
                                                    farObjects);
        f.pointMs = msSince(start);
        check(farObjects.count() == std::uint32_t(count), "collectPointTargets", farObjects.count(), count);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_wirewalk", {1000, 10000}, counts))
        return 2;
    bench::printMachine();

    std::vector<Figures> figures;
    bench::inProjectDatabase("bench_wirewalk", "wires", [&](PDOM& dom) {
        for (long count : counts)
            figures.push_back(run(dom, count));
    });

    std::printf("bench_wirewalk (%s build): connection walks over a ring of cables with one wire each\n",
                BENCH_BUILD_TYPE);
    std::printf("%10s %10s %12s %14s %10s %12s %12s %12s %14s %10s %12s\n", "cables", "net/plain", "wired/plain",
                "plain cables/s", "plain ms", "wire net ms", "wired ms", "point/ring", "ring cables/s", "ring ms",
                "point ms");
    for (const Figures& f : figures)
        std::printf("%10ld %10.1f %12.1f %14s %10.1f %12.1f %12.1f %12.1f %14s %10.1f %12.1f\n", f.count,
                    f.wireNetMs / f.plainMs, f.wiredMs / f.plainMs, bench::rateMs(double(f.count), f.plainMs).c_str(),
                    f.plainMs, f.wireNetMs, f.wiredMs, f.pointMs / f.plainRingMs,
                    bench::rateMs(double(f.count), f.plainRingMs).c_str(), f.plainRingMs, f.pointMs);
    if (figures.size() >= 2) {
        const Figures& a = figures.front();
        const Figures& b = figures.back();
        std::printf("time ratio %ld/%ld cables: plain %.1f, wire net %.1f, wired %.1f, plain ring %.1f, point "
                    "targets %.1f (size ratio %.1f; linear gives about the size ratio, quadratic its square)\n",
                    b.count, a.count, b.plainMs / a.plainMs, b.wireNetMs / a.wireNetMs, b.wiredMs / a.wiredMs,
                    b.plainRingMs / a.plainRingMs, b.pointMs / a.pointMs, double(b.count) / double(a.count));
    }
    return 0;
}
