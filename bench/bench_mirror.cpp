// bench_mirror: the database network's mirror of a project database's
// objects (ow_DbNetwork::syncChildren) below one network entry, at 10k and
// 100k objects under one parent, beside a reference measured in the same run:
// the plain walk that any mirror must do (collect the sub objects and print
// each one's LOID). Each timed window covers the whole mirror run including
// its commit.
//
// The figure that matters is how the time grows: a run that finds each
// child by a search among the children grows with the square of the count
// (100 times the time for 10 times the objects); the mirror should grow like
// the count. The time per object at each count and the growth exponent from
// the smallest count to the largest (1 linear, 2 quadratic) are printed for
// the mirror, the second run and the reference walk.
//
// The documents are made as the creation path leaves them, with their type
// number: the first question for it would otherwise change and re-read every
// stored document inside whichever timed window asks first.
//
// Usage: bench_mirror [<count> ...]   (default: 10000 100000)

#include "PClass.h"
#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "VSession.h"
#include "bench_growth.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "engine/store.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "schema_registration.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The children of a plant object as they are stored: the fixture links them
// without the duplicate search of the ordinary link operation, which is not
// what this bench measures.
struct Children : zel_WorldObject {
    static constexpr auto list = &Children::pWorldObjects;
};

struct Figures {
    long count = 0;
    double walkMs = 0;
    double mirrorMs = 0;
    double resyncMs = 0;
    std::size_t made = 0;
};

Figures run(PDOM& dom, long count, int round)
{
    ow_Database& db = *getDatabaseMgr()->getDatabase();
    Figures f;
    f.count = count;

    // The project database's objects: one parent with count documents.
    dom.set_default_db("mirror.prj");
    auto* parent = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
    parent->setType("VCS-DGRP");
    parent->setName(zel_UcString((L"docs " + std::to_wstring(round)).c_str()));
    for (long i = 0; i < count; ++i) {
        auto* doc = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        doc->setType("ZEL-RDOC");
        doc->setName(zel_UcString((L"D-" + std::to_wstring(i)).c_str()));
        doc->typeNumber();
        (parent->*Children::list).add(doc);
    }
    dom.set_default_db("mirror.sys");
    dom.commit();

    const zel_TokenString mirror(ow_DbNetwork::mirrorTypes(), ",");
    const int kinds = ow_LinkKind::PROJECT | ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE;

    // Reference: the walk and the LOID of every object, nothing made.
    {
        const auto start = Clock::now();
        vc_Collection<zel_PropertyObject> subs;
        parent->collectSubObjectsBySpec(subs, kinds, mirror, mirror);
        std::size_t characters = 0;
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            characters += db.loidText(subs.at(i)).length();
        f.walkMs = msSince(start);
        if (subs.count() != std::uint32_t(count) || characters == 0) {
            std::fprintf(stderr, "bench_mirror: the walk found %u of %ld objects\n", subs.count(), count);
            std::exit(1);
        }
    }

    auto* entry = new (PClassObject<ow_DbNetwork>::Pointer()) ow_DbNetwork();
    entry->setType("VCS-DB");
    entry->setName(zel_UcString((L"mirror " + std::to_wstring(round)).c_str()));
    dom.commit();

    {
        const auto start = Clock::now();
        ow_DbNetwork::syncChildren(entry, parent, kinds, mirror, mirror, 0);
        dom.commit();
        f.mirrorMs = msSince(start);
    }
    vc_Collection<zel_PropertyObject> made;
    entry->subEntries(made);
    f.made = made.count();
    if (f.made != std::size_t(count)) {
        std::fprintf(stderr, "bench_mirror: the mirror made %zu of %ld entries\n", f.made, count);
        std::exit(1);
    }
    // A second run over the unchanged objects: every child is found, none made.
    {
        const auto start = Clock::now();
        ow_DbNetwork::syncChildren(entry, parent, kinds, mirror, mirror, 0);
        dom.commit();
        f.resyncMs = msSince(start);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_mirror", {10000, 100000}, counts))
        return 2;
    bench::printMachine();

    zel_startUp();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("bench_mirror." + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    odb::Store::create(root.string(), "mirror.sys", 501);
    odb::Store::create(root.string(), "mirror.prj", 502);
    std::vector<Figures> figures;
    {
        PDOM dom(0, nullptr);
        dom.setdbpath(root.string().c_str());
        VSession session("bench_mirror", "mirror.sys", "VOSKARE", 0, 0, nullptr);
        dom.connectdb("mirror.prj");
        ow_Database* db = getDatabaseMgr()->getDatabase();
        db->setSystemDbName(vc_String(L"mirror"));
        db->setProjectDbName(vc_String(L"mirror"));
        db->accessData(db->systemDbName());
        db->accessData(db->projectDbName());

        int round = 0;
        for (long count : counts)
            figures.push_back(run(dom, count, ++round));
        db->clearAccessData();
        db->setProjectDbName(vc_String());
    }
    std::filesystem::remove_all(root);

    std::printf("bench_mirror (%s build): mirror of n objects below one entry, with its commit\n", BENCH_BUILD_TYPE);
    std::printf("ratios: time over the plain walk's time (above 1: slower)\n");
    std::printf("%10s %12s %12s %12s %12s %12s %12s %12s %14s %12s %12s\n", "objects", "mirror/walk", "again/walk",
                "walk obj/s", "mirror obj/s", "walk ms", "mirror ms", "again ms", "walk us/obj", "mirror us/obj",
                "again us/obj");
    for (const Figures& f : figures)
        std::printf("%10ld %12.1f %12.1f %12s %12s %12.1f %12.1f %12.1f %14.2f %12.2f %12.2f\n", f.count,
                    f.mirrorMs / f.walkMs, f.resyncMs / f.walkMs, bench::rateMs(double(f.count), f.walkMs).c_str(),
                    bench::rateMs(double(f.count), f.mirrorMs).c_str(), f.walkMs, f.mirrorMs, f.resyncMs,
                    1e3 * f.walkMs / f.count, 1e3 * f.mirrorMs / f.count, 1e3 * f.resyncMs / f.count);
    if (figures.size() >= 2) {
        const Figures& a = figures.front();
        const Figures& b = figures.back();
        std::printf("growth from %ld to %ld objects (time exponent: 1 linear, 2 quadratic):\n", a.count, b.count);
        const struct {
            const char* name;
            double Figures::*ms;
        } parts[] = {
            {"walk (reference)", &Figures::walkMs}, {"mirror", &Figures::mirrorMs}, {"again", &Figures::resyncMs}};
        for (const auto& part : parts) {
            const double e = bench::growthExponent(double(a.count), a.*part.ms, double(b.count), b.*part.ms);
            std::printf("  %-18s per object x%5.2f  exponent %.2f  %s\n", part.name,
                        (b.*part.ms / double(b.count)) / (a.*part.ms / double(a.count)), e, bench::growthVerdict(e));
        }
    }
    return 0;
}
