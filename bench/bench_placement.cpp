// Bench program of where the store keeps objects.
//
// P projects of N objects in all are made interleaved (commits of 500
// objects, each object of the next project in turn, as users working on
// several projects side by side), into two databases: one where the writer
// never says where an object belongs (objects lie in the order they were
// numbered), and one where each object is placed near its project
// (Store::Write::insert's near). For each N it prints, side by side, best of
// K, each read from a fresh connection:
//   - making the objects (objects/s, the commits included);
//   - reading one project's objects: one readMany of its LOIDs (objects/s);
//   - the same after a tenth of another project's objects moved into it
//     (written with the new place where placing is used);
//   - a full scan of the object table, for scale.
//
//   bench_placement [--sizes=200000,1000000] [--projects=10] [--reps=K] [--data=DIR]
// The databases are made again in every run, in the data folder (beside the
// program by default).

#include "bench_machine.h"
#include "engine/store.h"

#include "PError.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace odb;

namespace {

constexpr uint16_t kDbid = 4711;
constexpr std::size_t kCommit = 500;
constexpr std::size_t kRowBytes = 190;  // about a demo world object's

struct Options {
    std::vector<std::size_t> sizes = {200000};
    std::size_t projects = 10;
    int reps = 3;
    std::string data;
};

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string rowOf(uint64_t n)
{
    std::string row(kRowBytes, '\0');
    uint64_t x = n * 0x9E3779B97F4A7C15ull;
    for (char& c : row) {
        x ^= x >> 29;
        x *= 0xBF58476D1CE4E5B9ull;
        c = char('a' + x % 26);
    }
    return row;
}

// The objects: numbers from projects + 1 on, object i of project i % P.
// The projects themselves are numbers 1 .. P.
struct Layout {
    std::size_t n, projects;
    Loid anchor(std::size_t p) const { return makeLoid(kDbid, p + 1); }
    Loid object(std::size_t i) const { return makeLoid(kDbid, projects + 1 + i); }
    std::size_t projectOf(std::size_t i) const { return i % projects; }
};

struct Figures {
    double make = 0, readProject = 0, readMoved = 0, fullScan = 0;
};

// Makes the database; returns objects/s of the making.
double make(const std::string& root, const std::string& name, const Layout& l, bool placed)
{
    Store::create(root, name, kDbid);
    auto store = Store::open(root, name);
    const auto start = std::chrono::steady_clock::now();
    store->reserveLoids(uint32_t(l.projects + l.n));
    {
        auto w = store->beginWrite();
        for (std::size_t p = 0; p < l.projects; ++p) {
            const std::string row = rowOf(p);
            w.insert(l.anchor(p), 1, row.data(), row.size(), placed ? l.anchor(p) : 0);
        }
        w.commit();
    }
    for (std::size_t from = 0; from < l.n; from += kCommit) {
        auto w = store->beginWrite();
        for (std::size_t i = from; i < std::min(l.n, from + kCommit); ++i) {
            const std::string row = rowOf(i);
            w.insert(l.object(i), 2, row.data(), row.size(), placed ? l.anchor(l.projectOf(i)) : 0);
        }
        w.commit();
    }
    return double(l.n) / seconds(start);
}

// The best rate of reading these LOIDs (sorted) from a fresh connection.
double readRate(const std::string& root, const std::string& name, const std::vector<Loid>& loids, int reps)
{
    double best = 0;
    for (int r = 0; r < reps; ++r) {
        auto store = Store::open(root, name);
        std::size_t got = 0;
        const auto start = std::chrono::steady_clock::now();
        store->readMany(loids.data(), loids.size(), [&](Loid, int32_t, const void*, size_t) { ++got; });
        const double rate = double(got) / seconds(start);
        if (got != loids.size()) {
            std::fprintf(stderr, "bench_placement: read %zu of %zu objects\n", got, loids.size());
            std::exit(1);
        }
        best = std::max(best, rate);
    }
    return best;
}

double scanRate(const std::string& root, const std::string& name, int reps)
{
    double best = 0;
    for (int r = 0; r < reps; ++r) {
        auto store = Store::open(root, name);
        std::size_t got = 0;
        const auto start = std::chrono::steady_clock::now();
        store->rawReadAll([&](Loid, int32_t, const void*, size_t) { ++got; });
        best = std::max(best, double(got) / seconds(start));
    }
    return best;
}

Figures measure(const Options& o, std::size_t n, bool placed)
{
    const Layout l{n, o.projects};
    const std::string name = std::string(placed ? "placed" : "numbered") + std::to_string(n);
    if (databaseExists(o.data, name))
        Store::remove(o.data, name);
    Figures f;
    f.make = make(o.data, name, l, placed);

    std::vector<Loid> first;
    for (std::size_t i = 0; i < n; ++i)
        if (l.projectOf(i) == 0)
            first.push_back(l.object(i));
    f.readProject = readRate(o.data, name, first, o.reps);

    // A tenth of project 1's objects move to project 0.
    {
        auto store = Store::open(o.data, name);
        auto w = store->beginWrite();
        std::size_t k = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (l.projectOf(i) == 1 && k++ % 10 == 0) {
                const std::string row = rowOf(i + 1);
                w.put(l.object(i), 2, row.data(), row.size(), placed ? l.anchor(0) : 0);
                first.push_back(l.object(i));
            }
        w.commit();
    }
    std::sort(first.begin(), first.end());
    f.readMoved = readRate(o.data, name, first, o.reps);
    f.fullScan = scanRate(o.data, name, o.reps);
    Store::remove(o.data, name);
    return f;
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* key) -> const char* {
            const std::size_t k = std::strlen(key);
            return a.compare(0, k, key) == 0 ? a.c_str() + k : nullptr;
        };
        if (const char* v = value("--sizes=")) {
            o.sizes.clear();
            for (const char* p = v; *p;) {
                char* end = nullptr;
                const unsigned long long s = std::strtoull(p, &end, 10);
                if (end == p || s == 0)
                    return false;
                o.sizes.push_back(std::size_t(s));
                p = *end == ',' ? end + 1 : end;
                if (*end && *end != ',')
                    return false;
            }
        } else if (const char* v = value("--projects=")) {
            o.projects = std::size_t(std::strtoull(v, nullptr, 10));
            if (o.projects < 2)
                return false;
        } else if (const char* v = value("--reps=")) {
            o.reps = std::atoi(v);
            if (o.reps < 1)
                return false;
        } else if (const char* v = value("--data=")) {
            o.data = v;
        } else if (a.rfind("--benchmark_", 0) != 0) {
            return false;
        }
    }
    return !o.sizes.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: bench_placement [--sizes=200000,1000000] [--projects=10] [--reps=K] [--data=DIR]\n");
        return 2;
    }
    if (o.data.empty())
        o.data = (std::filesystem::path(argv[0]).parent_path() / "bench_placement_data").string();
    std::filesystem::create_directories(o.data);
    bench::printMachine();
    try {
        std::printf("bench_placement: %zu projects made interleaved, %zu-byte objects, commits of %zu, best of %d\n",
                    o.projects, kRowBytes, kCommit, o.reps);
        std::printf("ratio: placed rate / numbered rate (the numbered store is the reference; above 1: faster)\n");
        std::printf("%-46s %14s %14s %7s\n", "objects/s", "numbered", "placed", "ratio");
        for (std::size_t n : o.sizes) {
            const Figures plain = measure(o, n, false);
            const Figures placed = measure(o, n, true);
            std::printf("N = %zu\n", n);
            auto line = [](const char* what, double a, double b) {
                std::printf("  %-44s %14.0f %14.0f %7.2f\n", what, a, b, b / a);
            };
            line("making (commits included)", plain.make, placed.make);
            line("reading one project", plain.readProject, placed.readProject);
            line("the same after objects moved into it", plain.readMoved, placed.readMoved);
            line("full scan of the object table", plain.fullScan, placed.fullScan);
        }
    } catch (const PError& e) {
        std::fprintf(stderr, "bench_placement: %s\n", e.description());
        return 1;
    }
    return 0;
}
