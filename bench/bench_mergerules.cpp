// Bench program of the merge by rules files.
//
// A project of N pumps (and as many valves), of which N/10 are pasted again
// as new objects of the same names; a rules file with one line per type,
// keyed by "P_name". It prints, per size and in one run:
//   - the merge's time (owu_PropertyObjectMerge::mergeObjects, nothing
//     deleted), per new object;
//   - the reference: the plain walk the rules describe, every candidate of
//     the type tried in project order for every rule and new object (the
//     same values read and compared with zel_Property::isEqual);
//   - the ratio of the time per new object at the large size to that at the
//     small one (1.0 is linear in the project's size).
// Both must find the same pairs; a difference fails the run.
//
//   bench_mergerules [--small=1000] [--large=10000] [--rounds=3]

#include "PClass.h"
#include "PDOM.h"
#include "VSession.h"
#include "bench_database.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "ow_GlobalContext.h"
#include "owu_PropertyObjectMerge.h"
#include "schema_registration.h"
#include "vc_EnvironmentScope.h"
#include "vc_String.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::secondsSince;

zel_WorldObject* make(PDOM& dom, zel_Project* project, const char* type, const std::wstring& name)
{
    dom.set_default_db("bench.prj");
    auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
    object->setName(zel_UcString(name.c_str()));
    project->addWorldObject(object);
    return object;
}

// The pairs the rules describe, found by trying every candidate.
std::vector<std::pair<zel_PropertyObject*, zel_PropertyObject*>>
plainWalk(zel_Project* project, const vc_Collection<zel_PropertyObject>& objects)
{
    std::vector<std::pair<zel_PropertyObject*, zel_PropertyObject*>> pairs;
    std::vector<zel_PropertyObject*> mergedAway;
    auto isNew = [&](zel_PropertyObject* o) {
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            if (objects.at(i) == o)
                return true;
        return false;
    };
    for (const char* type : {"ZEL-PUMP", "ZEL-VALV"}) {
        for (std::uint32_t i = 0; i < objects.count(); ++i) {
            zel_PropertyObject* object = objects.at(i);
            if (std::string(object->type().asChar()) != type)
                continue;
            vc_Collection<zel_PropertyObject> candidates;
            project->collectObjectsOfTypes(zel_TokenString(type, ";"), candidates);
            zel_Property* mine = object->getProperty(zel_UcString(L"P_name"));
            for (std::uint32_t c = 0; c < candidates.count(); ++c) {
                zel_PropertyObject* candidate = candidates.at(c);
                if (candidate == object || isNew(candidate))
                    continue;
                zel_Property* theirs = candidate->getProperty(zel_UcString(L"P_name"));
                const bool equal = mine && theirs && mine->isEqual(*theirs);
                if (theirs)
                    candidate->deleteProperty(theirs);
                if (equal) {
                    pairs.emplace_back(object, candidate);
                    break;
                }
            }
            if (mine)
                object->deleteProperty(mine);
        }
    }
    return pairs;
}

struct Figures {
    int size = 0;
    std::uint32_t pasted = 0;
    double merge = 1e30;
    double reference = 1e30;
};

}  // namespace

int main(int argc, char** argv)
{
    int small = 1000;
    int large = 10000;
    int rounds = 3;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--small=", 8) == 0)
            small = std::max(10, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--large=", 8) == 0)
            large = std::max(10, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
    }
    bench::printMachine();

    const fs::path data = bench::makeWorkspace("bench-mergerules");
    if (data.empty())
        return 1;
    fs::create_directories(data / "cfg");
    std::ofstream(data / "cfg" / "PRJCOPY.MRG") << "ZEL-PUMP;P_name\nZEL-VALV;P_name\n";
    zel_startUp();

    int status = 0;
    std::vector<Figures> figures;
    {
        bench::SystemDatabases databases(data, "bench_mergerules", 421);
        PDOM& dom = databases.dom();
        VSession& session = databases.session();
        vc_EnvironmentScope config(vc_String(L"CONFIG_PATH"), vc_String((data / "cfg").wstring().c_str()));

        for (int size : {small, large}) {
            dom.set_default_db("bench.prj");
            auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project();
            project->setName(zel_UcString((L"Project " + std::to_wstring(size)).c_str()));
            for (int i = 0; i < size; ++i) {
                make(dom, project, "ZEL-PUMP", L"P" + std::to_wstring(i));
                make(dom, project, "ZEL-VALV", L"V" + std::to_wstring(i));
            }
            vc_Collection<zel_PropertyObject> pasted;
            for (int i = 0; i < size; i += 10) {
                pasted.append(make(dom, project, "ZEL-PUMP", L"P" + std::to_wstring(i)));
                pasted.append(make(dom, project, "ZEL-VALV", L"V" + std::to_wstring(i)));
            }
            session.commit();
            ow_GlobalContext::instance().setCurrentProject(project, false);
            Figures f;
            f.size = size;
            f.pasted = pasted.count();
            for (int r = 0; r < rounds; ++r) {
                Clock::time_point t0 = Clock::now();
                owu_PropertyObjectMerge merge;
                merge.mergeObjects(pasted, vc_String(L"\\PRJCOPY.MRG"), nullptr, true, false, false, false);
                f.merge = std::min(f.merge, secondsSince(t0));

                t0 = Clock::now();
                const auto pairs = plainWalk(project, pasted);
                f.reference = std::min(f.reference, secondsSince(t0));

                bool same = pairs.size() == pasted.count();
                for (const auto& [object, candidate] : pairs)
                    same = same && merge.mergedInto(object) == candidate;
                if (!same) {
                    std::fprintf(stderr, "size %d: the merge and the plain walk found different pairs\n", size);
                    status = 1;
                }
            }
            ow_GlobalContext::instance().setCurrentProject(nullptr, false);
            figures.push_back(f);
        }
    }

    std::printf("bench_mergerules (%s build), best of %d rounds, 2 rules keyed by P_name\n", BENCH_BUILD_TYPE, rounds);
    std::printf("ratio: merge time / reference time (above 1: slower)\n");
    std::printf("%10s %8s %8s %14s %12s %14s %14s %16s\n", "objects", "pasted", "ratio", "reference /s", "merge s",
                "reference s", "merge us/new", "reference us/new");
    for (const Figures& f : figures) {
        const double n = double(std::max<std::uint32_t>(f.pasted, 1));
        std::printf("%10d %8u %8.3f %14s %12.4f %14.4f %14.2f %16.2f\n", 2 * f.size, f.pasted, f.merge / f.reference,
                    bench::rate(n, f.reference).c_str(), f.merge, f.reference, 1e6 * f.merge / n,
                    1e6 * f.reference / n);
    }
    if (figures.size() == 2) {
        const double mergeGrowth = (figures[1].merge / figures[1].pasted) / (figures[0].merge / figures[0].pasted);
        const double refGrowth =
            (figures[1].reference / figures[1].pasted) / (figures[0].reference / figures[0].pasted);
        std::printf("time per new object, large over small: merge %.2f, reference %.2f (1.00 is linear)\n", mergeGrowth,
                    refGrowth);
    }
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return status;
}
