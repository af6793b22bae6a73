// Bench program of the object copier.
//
// Deep copies of stored plant structures of about 3,000 and 30,000 objects
// (or the sizes given)
// (a plant, areas below it through structure links, in each area 49 pumps
// with one composite motor each) through zel_ObjectCopier::
// copyObjectWithSubObjects, which collects the sub objects, copies each,
// builds the pair map and lets every copy re-make its links among the
// copies. It prints, per size and in one run:
//   - the copier's time for the copy and its commit, per object;
//   - the reference: the same objects copied without the copier's engine:
//     each copy made as a new object of its type with the plain constructor,
//     named and given the source's stored values one by one through the
//     ordinary value calls, then linked by hand through a hash map from
//     source to copy (the same structure and composite links), with its
//     commit; and its rate, objects per second;
//   - from each size to the next and from the first to the last, the ratio
//     of the time per object (1.0 is linear) and the growth exponent of the
//     time (1 linear, 2 quadratic) with a verdict, for both.
// Each figure is the median of the rounds. Each copy is checked: as many
// objects as the source, the same link counts, and the same objects' types,
// names and stored values.
//
// The ratio is the copier's time over the reference's (above 1: the copier
// is slower).
//
//   bench_copy [--sizes=3000,30000[,...]] [--small=N --large=N] [--rounds=3]
// Options of Google Benchmark (--benchmark_...) are accepted and ignored.

#include "PClass.h"
#include "PDOM.h"
#include "VSession.h"
#include "bench_database.h"
#include "bench_growth.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "schema_registration.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "zel_ObjectCopier.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::secondsSince;

constexpr int kPumpsPerArea = 49;

zel_WorldObject* make(PDOM& dom, const char* type, const std::wstring& name)
{
    dom.set_default_db("bench.prj");
    auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
    object->setName(zel_UcString(name.c_str()));
    return object;
}

// A plant of about size objects; answers the plant.
zel_WorldObject* buildPlant(PDOM& dom, int size)
{
    zel_WorldObject* plant = make(dom, "ZEL-PLNT", L"plant");
    const int areas = std::max(1, size / (1 + 2 * kPumpsPerArea));
    for (int a = 0; a < areas; ++a) {
        zel_WorldObject* area = make(dom, "ZEL-AREA", L"A" + std::to_wstring(a));
        plant->addSubObject(area, ow_LinkKind::STRUCTURE);
        for (int p = 0; p < kPumpsPerArea; ++p) {
            const std::wstring name = std::to_wstring(a) + L"_" + std::to_wstring(p);
            zel_WorldObject* pump = make(dom, "ZEL-PUMP", L"P" + name);
            pump->setPropertyText(vc_String(L"POWER"), vc_String(std::to_wstring(p % 13).c_str()), false);
            area->addSubObject(pump, ow_LinkKind::STRUCTURE);
            zel_WorldObject* motor = make(dom, "ZEL-MOTO", L"M" + name);
            pump->addSubObject(motor, ow_LinkKind::COMPOSITE);
        }
    }
    return plant;
}

// Every object of the structure, depth first, and the number of links among them.
void walk(zel_WorldObject* object, std::vector<zel_WorldObject*>& all, long& links)
{
    all.push_back(object);
    vc_Collection<zel_PropertyObject> subs;
    object->collectSubObjects(subs, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                              zel_TypeNumberList());
    links += subs.count();
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        walk(static_cast<zel_WorldObject*>(subs.at(i)), all, links);
}

// The reference: each object made anew as an object of its type (the plain
// constructor, in the session's default database), named and given the
// source's stored values one by one, then the links re-made by hand. None of
// the copier's roads is taken: no copy constructor, no copyPersistent, no
// pair map of the copier.
zel_WorldObject* copyByHand(zel_WorldObject* plant)
{
    std::vector<zel_WorldObject*> all;
    long links = 0;
    walk(plant, all, links);
    std::unordered_map<zel_WorldObject*, zel_WorldObject*> copyOf;
    copyOf.reserve(all.size());
    for (zel_WorldObject* source : all) {
        auto* copy = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(source->type(), source->kindCode());
        copy->setName(source->name());
        vc_Collection<zel_Property> values;
        source->getStoredProperties(values);
        for (std::uint32_t i = 0; i < values.count(); ++i) {
            zel_Property* value = values.at(i);
            copy->setPropertyText(vc_String(value->name().asChar()), vc_String(value->storedUcValue().asWChar()),
                                  false);
        }
        source->deletePropertyList(values);
        copyOf[source] = copy;
    }
    for (zel_WorldObject* source : all) {
        zel_WorldObject* copy = copyOf[source];
        for (int kind : {ow_LinkKind::STRUCTURE, ow_LinkKind::COMPOSITE}) {
            vc_Collection<zel_PropertyObject> subs;
            source->collectSubObjects(subs, kind, zel_TypeNumberList(), zel_TypeNumberList());
            for (std::uint32_t i = 0; i < subs.count(); ++i)
                copy->addSubObject(copyOf[static_cast<zel_WorldObject*>(subs.at(i))], kind);
        }
    }
    return copyOf[plant];
}

struct Figures {
    std::size_t objects = 0;
    double copier = 0;  // medians of the rounds, in seconds
    double reference = 0;
};

// What a copy must take over of an object: its type, its name and its
// stored values (name and text, sorted), as one text.
std::wstring contents(zel_WorldObject* object)
{
    vc_Collection<zel_Property> values;
    object->getStoredProperties(values);
    std::vector<std::wstring> pairs;
    for (std::uint32_t i = 0; i < values.count(); ++i)
        pairs.push_back(vc_String(values.at(i)->name().asChar()).wstr() + L"=" +
                        values.at(i)->storedUcValue().asWChar());
    object->deletePropertyList(values);
    std::sort(pairs.begin(), pairs.end());
    std::wstring text = vc_String(object->type().asChar()).wstr() + L"|" + object->name().asWChar();
    for (const std::wstring& pair : pairs)
        text += L"|" + pair;
    return text;
}

// Whether the copy is another set of objects with as many links as the
// source, and the same objects' contents (a copy may list its sub objects
// in another order): a yardstick that skipped part of the work shows here.
bool sameShape(zel_WorldObject* source, zel_WorldObject* copy, std::size_t& objects)
{
    std::vector<zel_WorldObject*> a;
    std::vector<zel_WorldObject*> b;
    long linksA = 0;
    long linksB = 0;
    walk(source, a, linksA);
    walk(copy, b, linksB);
    objects = a.size();
    if (a.size() != b.size() || linksA != linksB || source == copy)
        return false;
    std::vector<std::wstring> contentsA;
    std::vector<std::wstring> contentsB;
    for (std::size_t i = 0; i < a.size(); ++i) {
        contentsA.push_back(contents(a[i]));
        contentsB.push_back(contents(b[i]));
    }
    std::sort(contentsA.begin(), contentsA.end());
    std::sort(contentsB.begin(), contentsB.end());
    return contentsA == contentsB;
}

constexpr const char* kUsage =
    "usage: bench_copy [--sizes=3000,30000[,...]] [--small=N --large=N] [--rounds=3]\n"
    "  --sizes=N,...  the structures' sizes in objects (each 1 to 10000000); default --small and --large\n"
    "  --small=N      the smaller size (default 3000)\n"
    "  --large=N      the larger size (default 30000)\n"
    "  --rounds=N     rounds per size, the median is printed (default 3)\n"
    "  -h, --help     this text\n"
    "Options of Google Benchmark (--benchmark_...) are accepted and ignored.\n";

// The whole text as a count from 1 to 10,000,000; false for anything else.
bool readCount(const char* text, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= 1 && value <= 10000000;
}

}  // namespace

int main(int argc, char** argv)
{
    long small = 3000;
    long large = 30000;
    long rounds = 3;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        auto refuse = [&](const char* why) {
            std::fprintf(stderr, "bench_copy: %s: %s\n%s", arg, why, kUsage);
            return 2;
        };
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strncmp(arg, "--small=", 8) == 0) {
            if (!readCount(arg + 8, small))
                return refuse("takes a count from 1 to 10000000");
        } else if (std::strncmp(arg, "--large=", 8) == 0) {
            if (!readCount(arg + 8, large))
                return refuse("takes a count from 1 to 10000000");
        } else if (std::strncmp(arg, "--rounds=", 9) == 0) {
            if (!readCount(arg + 9, rounds) || rounds > 1000)
                return refuse("takes a count from 1 to 1000");
        } else if (std::strncmp(arg, "--sizes=", 8) == 0) {
            for (const char* p = arg + 8;;) {
                char* end = nullptr;
                const long size = std::strtol(p, &end, 10);
                if (end == p || size < 1 || size > 10000000 || (*end != ',' && *end != '\0') ||
                    (*end == ',' && end[1] == '\0'))
                    return refuse("takes counts from 1 to 10000000 separated by commas");
                sizes.push_back(int(size));
                if (*end == '\0')
                    break;
                p = end + 1;
            }
        } else if (std::strncmp(arg, "--benchmark_", 12) != 0) {
            return refuse("unknown option");
        }
    }
    if (sizes.empty())
        sizes = {int(small), int(large)};

    bench::printMachine();
    const fs::path data = bench::makeWorkspace("bench-copy");
    if (data.empty())
        return 1;
    zel_startUp();

    int status = 0;
    std::vector<Figures> figures;
    {
        bench::SystemDatabases databases(data, "bench_copy", 411);
        PDOM& dom = databases.dom();
        VSession& session = databases.session();

        for (int size : sizes) {
            zel_WorldObject* plant = buildPlant(dom, size);
            session.commit();
            Figures f;
            std::vector<double> copierTimes;
            std::vector<double> referenceTimes;
            for (int r = 0; r < rounds; ++r) {
                dom.set_default_db("bench.prj");
                Clock::time_point t0 = Clock::now();
                zel_ObjectCopier copier;
                zel_WorldObject* copy = copier.copyObjectWithSubObjects(plant, false, vc_String(L""));
                session.commit();
                copierTimes.push_back(secondsSince(t0));
                if (!copy || !sameShape(plant, copy, f.objects)) {
                    std::fprintf(stderr, "copier: the copy of %d objects differs from its source\n", size);
                    status = 1;
                }

                dom.set_default_db("bench.prj");
                t0 = Clock::now();
                zel_WorldObject* byHand = copyByHand(plant);
                session.commit();
                referenceTimes.push_back(secondsSince(t0));
                std::size_t objects = 0;
                if (!byHand || !sameShape(plant, byHand, objects)) {
                    std::fprintf(stderr, "reference: the copy of %d objects differs from its source\n", size);
                    status = 1;
                }
            }
            f.copier = bench::median(copierTimes);
            f.reference = bench::median(referenceTimes);
            figures.push_back(f);
        }
    }

    std::printf("bench_copy (%s build), median of %ld rounds, copy and commit; ratio: copier time / reference "
                "time (above 1: the copier is slower)\n",
                BENCH_BUILD_TYPE, rounds);
    std::printf("%10s %8s %14s %14s %14s %16s %16s\n", "objects", "ratio", "reference /s", "copier s", "reference s",
                "copier us/obj", "reference us/obj");
    for (const Figures& f : figures) {
        const double n = double(std::max<std::size_t>(f.objects, 1));
        std::printf("%10zu %8.2f %14s %14.4f %14.4f %16.2f %16.2f\n", f.objects, f.copier / f.reference,
                    bench::rate(n, f.reference).c_str(), f.copier, f.reference, 1e6 * f.copier / n,
                    1e6 * f.reference / n);
    }
    // Growth from each size to the next, and from the first to the last.
    auto growth = [](const Figures& a, const Figures& b) {
        if (!a.objects || !b.objects)
            return;
        const double na = double(a.objects);
        const double nb = double(b.objects);
        const double copier = bench::growthExponent(na, a.copier, nb, b.copier);
        const double reference = bench::growthExponent(na, a.reference, nb, b.reference);
        std::printf("%zu to %zu objects, time per object: copier x%.2f (exponent %.2f, %s), reference x%.2f "
                    "(exponent %.2f, %s)\n",
                    a.objects, b.objects, (b.copier / nb) / (a.copier / na), copier, bench::growthVerdict(copier),
                    (b.reference / nb) / (a.reference / na), reference, bench::growthVerdict(reference));
    };
    for (std::size_t i = 1; i < figures.size(); ++i)
        growth(figures[i - 1], figures[i]);
    if (figures.size() > 2)
        growth(figures.front(), figures.back());
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return status;
}
