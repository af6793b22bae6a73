// bench_value_owners: which property objects hold the stored values of a property definition, on projects of
// 2k to 16k objects holding 500 distinct values (each run adds its objects and a definition of its own to the
// same project), as the definition's tidy-up asks it. Timed on the same
// stored project:
//   per value  one query of the property objects per value (the selector's selectPropertyOwners for each
//              value in turn, as the tidy-up asked before): the reference;
//   one query  one query of the property objects for all values, each object's own list read once
//              (selectPropertyOwnersOfValues).
// Both find the same owners (checked). The figure that matters is how each grows: the query per value reads
// every object once per value, the one query once.
//
// Usage: bench_value_owners [<objects> ...]   (default: 2000 4000 8000 16000)

#include "PClass.h"
#include "PLink.h"
#include "bench_database.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "owu_ObjectSelector.h"
#include "vc_String.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cstdio>
#include <string>
#include <vector>

namespace bench_value_owners {

using bench::Clock;
using bench::make;
using bench::msSince;

constexpr int kValues = 500;

struct Figures {
    long objects = 0;
    double perValueMs = 0;
    double oneQueryMs = 0;
    bool same = true;
};

Figures run(PDOM& dom, long objects, int round)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    const std::string name = "DN" + std::to_string(round);
    auto* definition = make<ow_PropertyDefinition>(zel_String(name.c_str()), zel_String("ZEL-PIPE"));
    db->accessData(db->projectDbName())->propertyManager->addDefinition(definition);
    for (long i = 0; i < objects; ++i) {
        auto* object = make<zel_PropertyObject>();
        object->setType("ZEL-PIPE");
        object->setPropertyText(vc_String(name.c_str()), vc_String(std::to_wstring(i % kValues)), false);
    }
    std::vector<const zel_PersistentObject*> values;
    for (int v = 0; v < kValues; ++v)
        values.push_back(definition->valueFor(zel_UcString(std::to_wstring(v).c_str())));
    dom.commit();

    Figures f;
    f.objects = objects;
    const owu_ObjectSelector selector;
    std::vector<PLinkVstr> each(values.size());
    Clock::time_point start = Clock::now();
    for (std::size_t v = 0; v < values.size(); ++v)
        selector.selectPropertyOwners(values[v], each[v]);
    f.perValueMs = msSince(start);

    std::vector<PLinkVstr> all;
    start = Clock::now();
    selector.selectPropertyOwnersOfValues(values, all);
    f.oneQueryMs = msSince(start);

    f.same = all.size() == each.size();
    for (std::size_t v = 0; f.same && v < each.size(); ++v) {
        f.same = all[v].size() == each[v].size();
        for (std::size_t k = 0; f.same && k < each[v].size(); ++k)
            f.same = all[v][k] == each[v][k];
    }
    return f;
}

}  // namespace bench_value_owners

int main(int argc, char** argv)
{
    using namespace bench_value_owners;
    std::vector<long> counts;
    if (!bench::readCounts(argc, argv, "bench_value_owners", {2000, 4000, 8000, 16000}, counts))
        return 2;
    bench::printMachine();
    std::vector<Figures> figures;
    bench::inProjectDatabase("bench_value_owners", "owners", [&](PDOM& dom) {
        int round = 0;
        for (long count : counts)
            figures.push_back(run(dom, count, round++));
    });
    std::printf("bench_value_owners (%s build): owners of %d stored values of a definition\n", BENCH_BUILD_TYPE,
                kValues);
    std::printf("ratio: one query per value (the reference) over one query for all values; the reference's rate "
                "in values per second\n");
    std::printf("%8s %14s %16s %14s %14s %6s\n", "objects", "per value/one", "per value val/s", "per value ms",
                "one query ms", "same");
    bool same = true;
    for (const Figures& f : figures) {
        std::printf(
            "%8ld %14.1f %16s %14.2f %14.2f %6s\n", f.objects, f.oneQueryMs > 0 ? f.perValueMs / f.oneQueryMs : 0.0,
            bench::rateMs(double(kValues), f.perValueMs).c_str(), f.perValueMs, f.oneQueryMs, f.same ? "yes" : "NO");
        same = same && f.same;
    }
    return same ? 0 : 1;
}
