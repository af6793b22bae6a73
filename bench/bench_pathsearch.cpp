// Bench program of the connection path search.
//
// Stores ladders of stored parts with connection points: two rails of tees
// ("ZEL-TEE", points 1 and 2 along the rail, 3 to the rung) joined at every
// rung by a pipe, so that every square is a closed loop and the simple
// routes from one corner to the opposite one number 2^(rungs-1). It prints,
// in one run and best of the rounds:
//   - on small ladders with the search's bounds lifted: the search
//     (zel_SearchConnectionPathCmd::search, every route with its order)
//     beside the reference, the plain recursive enumeration of the same
//     routes by the same reads (partners, owners, flow directions), ordered
//     the same way; both must give the same routes in the same order;
//   - on a large ladder with the default bounds: the search, which stops at
//     its bound of routes and says so, beside the small ladders' time per
//     route; then towards an end that no route reaches, where the bound of
//     the work stops it;
//   - along a long chain of pipes: the search, one route as deep as the
//     chain, which needs no call stack of that depth.
//
//   bench_pathsearch [--rounds=3] [--chain=20000] [--large=60]

#include "PClass.h"
#include "PDOM.h"
#include "VSession.h"
#include "bench_database.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "ow_GlobalContext.h"
#include "schema_registration.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_SearchConnectionPathCmd.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::secondsSince;
using Route = std::vector<zel_PropertyObject*>;

struct Builder {
    PDOM& dom;
    zel_WorldObject* part(const char* type)
    {
        dom.set_default_db("bench.prj");
        return new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
    }
    zel_ConnectionPoint* point(zel_WorldObject* owner, const char* name)
    {
        if (zel_ConnectionPoint* found = owner->findConnectionPoint(zel_String(name)))
            return found;
        dom.set_default_db("bench.prj");
        auto* made = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
        made->setName(zel_UcString(name));
        owner->addConnectionPoint(made);
        return made;
    }
    void join(zel_WorldObject* a, const char* pa, zel_WorldObject* b, const char* pb)
    {
        point(a, pa)->connect(point(b, pb));
    }
};

// The corners of a ladder of the number of rungs.
std::pair<zel_WorldObject*, zel_WorldObject*> ladder(Builder& make, int rungs)
{
    std::vector<zel_WorldObject*> top, bottom;
    for (int i = 0; i < rungs; ++i) {
        top.push_back(make.part("ZEL-TEE"));
        bottom.push_back(make.part("ZEL-TEE"));
        zel_WorldObject* rung = make.part("ZEL-PIPE");
        make.join(top.back(), "3", rung, "1");
        make.join(rung, "2", bottom.back(), "3");
        if (i > 0) {
            make.join(top[i - 1], "2", top[i], "1");
            make.join(bottom[i - 1], "2", bottom[i], "1");
        }
    }
    return {top.front(), bottom.back()};
}

// The reference: the routes by the plain recursive definition (no junction
// limit, no drawing, flow honoured), with the same reads.
struct Reference {
    zel_PropertyObject* end = nullptr;
    std::vector<Route> routes;
    std::unordered_set<zel_PropertyObject*> visited;

    static std::vector<zel_ConnectionPoint*> partners(zel_ConnectionPoint* point)
    {
        vc_Collection<zel_ConnectionPoint> points;
        point->getConnectedPoints(points);
        std::vector<zel_ConnectionPoint*> out;
        for (std::uint32_t i = 0; i < points.count(); ++i)
            out.push_back(points.at(i));
        return out;
    }
    static std::vector<zel_ConnectionPoint*> points(zel_ObjectWithGraphic* object)
    {
        vc_Collection<zel_ConnectionPoint> list;
        object->getConnectionPoints(list);
        std::vector<zel_ConnectionPoint*> out;
        for (std::uint32_t i = 0; i < list.count(); ++i)
            out.push_back(list.at(i));
        return out;
    }
    void follow(zel_ConnectionPoint* point, Route& route)
    {
        for (zel_ConnectionPoint* q : partners(point)) {
            zel_ObjectWithGraphic* owner = q->getGraphicObject();
            if (owner == nullptr)
                continue;
            if (owner == end) {
                routes.push_back(route);
                routes.back().push_back(end);
                continue;
            }
            if (visited.count(owner) != 0 || q->flowDirection() == 2)
                continue;
            const bool crossReference = std::strcmp(owner->type().asChar(), "ZEL-CREF") == 0;
            for (zel_ConnectionPoint* x : points(owner)) {
                if ((x == q && !crossReference) || x->flowDirection() == 1)
                    continue;
                route.push_back(owner);
                visited.insert(owner);
                follow(x, route);
                visited.erase(owner);
                route.pop_back();
            }
        }
    }
    void search(zel_ObjectWithGraphic* start, zel_ObjectWithGraphic* to)
    {
        end = to;
        for (zel_ConnectionPoint* first : points(start)) {
            Route route{start};
            visited = {start};
            follow(first, route);
        }
        // The order of the routes: by length, a route placed before the
        // equal ones placed earlier.
        std::vector<Route> ordered;
        std::vector<long> keys;
        for (Route& r : routes) {
            const long key = static_cast<long>(r.size());
            long lower = 0, upper = static_cast<long>(keys.size()) - 1, at = -1;
            while (lower <= upper) {
                const long middle = (lower + upper) / 2;
                if (key == keys[middle]) {
                    at = middle;
                    break;
                }
                if (key < keys[middle])
                    upper = middle - 1;
                else
                    lower = middle + 1;
            }
            if (at < 0)
                at = lower;
            ordered.insert(ordered.begin() + at, std::move(r));
            keys.insert(keys.begin() + at, key);
        }
        routes = std::move(ordered);
    }
};

bool sameRoutes(const zel_SearchConnectionPathCmd::Paths& found, const std::vector<Route>& expected)
{
    if (found.count() != expected.size())
        return false;
    for (std::uint32_t p = 0; p < found.count(); ++p) {
        const auto& route = *found.at(p);
        if (route.count() != expected[p].size())
            return false;
        for (std::uint32_t i = 0; i < route.count(); ++i)
            if (route.at(i) != expected[p][i])
                return false;
    }
    return true;
}

// The console of the error manager: kept, not printed.
class QuietErrors : public zel_ErrorManager {
public:
    void showText(const wchar_t*) override { ++told; }
    int told = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 3;
    int chainLength = 20000;
    int largeRungs = 60;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else if (std::strncmp(argv[i], "--chain=", 8) == 0)
            chainLength = std::max(2, std::atoi(argv[i] + 8));
        else if (std::strncmp(argv[i], "--large=", 8) == 0)
            largeRungs = std::max(2, std::atoi(argv[i] + 8));
    }
    bench::printMachine();
    const fs::path data = bench::makeWorkspace("bench-pathsearch");
    if (data.empty())
        return 1;
    zel_startUp();
    int status = 0;
    QuietErrors errors;
    ow_GlobalContext::instance().setErrorManager(&errors);
    {
        bench::SystemDatabases databases(data, "bench_pathsearch", 431);
        PDOM& dom = databases.dom();
        VSession& session = databases.session();
        Builder make{dom};

        std::printf("bench_pathsearch (%s build), best of %d rounds\n", BENCH_BUILD_TYPE, rounds);
        std::printf("ladders, bounds lifted, beside the plain recursive enumeration:\n");
        std::printf("%6s %8s %10s %8s %14s %12s %14s %14s\n", "rungs", "routes", "steps", "ratio", "ref routes/s",
                    "search s", "reference s", "search us/rt");
        double perRouteSmall = 0;
        for (int rungs : {10, 12, 14}) {
            auto [first, last] = ladder(make, rungs);
            session.commit();
            double best = 1e30, bestReference = 1e30;
            std::uint32_t found = 0;
            long steps = 0;
            for (int r = 0; r < rounds; ++r) {
                Clock::time_point t0 = Clock::now();
                zel_SearchConnectionPathCmd command;
                vc_Collection<zel_PropertyObject> one;
                one.append(first);
                command.setStartObjects(one);
                one.clear();
                one.append(last);
                command.setEndObjects(one);
                command.setMaxRoutes(0);
                command.setMaxSteps(0);
                command.search();
                best = std::min(best, secondsSince(t0));
                found = command.paths().count();
                steps = command.stepsTaken();

                t0 = Clock::now();
                Reference reference;
                reference.search(first, last);
                bestReference = std::min(bestReference, secondsSince(t0));
                if (!sameRoutes(command.paths(), reference.routes) || command.wasCut() ||
                    found != (1u << (rungs - 1))) {
                    std::fprintf(stderr, "%d rungs: the search and the reference differ\n", rungs);
                    status = 1;
                }
            }
            perRouteSmall = 1e6 * best / found;
            std::printf("%6d %8u %10ld %8.2f %14s %12.4f %14.4f %14.2f\n", rungs, found, steps, best / bestReference,
                        bench::rate(double(found), bestReference).c_str(), best, bestReference, perRouteSmall);
        }

        {
            auto [first, last] = ladder(make, largeRungs);
            session.commit();
            double best = 1e30;
            std::uint32_t found = 0;
            long steps = 0;
            bool cut = false;
            errors.told = 0;
            for (int r = 0; r < rounds; ++r) {
                const Clock::time_point t0 = Clock::now();
                zel_SearchConnectionPathCmd command;
                vc_Collection<zel_PropertyObject> one;
                one.append(first);
                command.setStartObjects(one);
                one.clear();
                one.append(last);
                command.setEndObjects(one);
                command.search();
                best = std::min(best, secondsSince(t0));
                found = command.paths().count();
                steps = command.stepsTaken();
                cut = command.wasCut();
            }
            if (!cut || errors.told != rounds) {
                std::fprintf(stderr, "%d rungs: the bound did not stop the search or the user was not told\n",
                             largeRungs);
                status = 1;
            }
            std::printf("ladder of %d rungs (2^%d routes), default bounds (%ld routes, %ld steps): %u routes, "
                        "%ld steps, cut %s, told %s, %.4f s, %.2f us per route (%.2f on the small ladders)\n",
                        largeRungs, largeRungs - 1, zel_SearchConnectionPathCmd::kDefaultMaxRoutes,
                        zel_SearchConnectionPathCmd::kDefaultMaxSteps, found, steps, cut ? "yes" : "no",
                        errors.told == rounds ? "yes" : "no", best, 1e6 * best / std::max(found, 1u), perRouteSmall);

            // An end no route reaches: every simple walk from the corner is
            // tried until the work bound stops it.
            zel_WorldObject* lonely = make.part("ZEL-PIPE");
            make.point(lonely, "1");
            session.commit();
            best = 1e30;
            errors.told = 0;
            for (int r = 0; r < rounds; ++r) {
                const Clock::time_point t0 = Clock::now();
                zel_SearchConnectionPathCmd command;
                vc_Collection<zel_PropertyObject> one;
                one.append(first);
                command.setStartObjects(one);
                one.clear();
                one.append(lonely);
                command.setEndObjects(one);
                command.search();
                best = std::min(best, secondsSince(t0));
                steps = command.stepsTaken();
                cut = command.wasCut() && command.paths().count() == 0;
            }
            if (!cut || errors.told != rounds) {
                std::fprintf(stderr, "%d rungs, no route: the work bound did not stop the search\n", largeRungs);
                status = 1;
            }
            std::printf("the same ladder to an end no route reaches: %ld steps, cut %s, %.4f s, %.3f us per step\n",
                        steps, cut ? "yes" : "no", best, 1e6 * best / std::max(steps, 1L));
        }

        {
            std::vector<zel_WorldObject*> chain;
            for (int i = 0; i < chainLength; ++i) {
                chain.push_back(make.part("ZEL-PIPE"));
                if (i > 0)
                    make.join(chain[i - 1], "2", chain[i], "1");
            }
            session.commit();
            double best = 1e30;
            std::uint32_t length = 0;
            for (int r = 0; r < rounds; ++r) {
                const Clock::time_point t0 = Clock::now();
                zel_SearchConnectionPathCmd command;
                vc_Collection<zel_PropertyObject> one;
                one.append(chain.front());
                command.setStartObjects(one);
                one.clear();
                one.append(chain.back());
                command.setEndObjects(one);
                command.search();
                best = std::min(best, secondsSince(t0));
                length = command.paths().count() == 1 ? command.paths().at(0)->count() : 0;
            }
            if (length != static_cast<std::uint32_t>(chainLength)) {
                std::fprintf(stderr, "chain of %d: no route of its length\n", chainLength);
                status = 1;
            }
            std::printf("chain of %d pipes: one route of %u entries, %.4f s, %.2f us per part\n", chainLength, length,
                        best, 1e6 * best / chainLength);
        }
    }
    ow_GlobalContext::instance().setErrorManager(nullptr);
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return status;
}
