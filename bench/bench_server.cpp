// Bench program of the server back end: the same store work on the embedded
// SQLite file and on a PostgreSQL server (over its Unix socket and over TCP on
// loopback), in one run, side by side.
//
//   - fill: a database of N objects (demo-like rows: 24 classes, 120 to 400
//     bytes each) written as a session's commit hands new objects over (256
//     rows a call of insertMany, 5,000 rows a write transaction); objects
//     per second, and the server's rate as a share of the embedded rate;
//   - extraction: those objects read back from a freshly opened store, the two ways the
//     engine reads many objects: the group read of every LOID (readMany, the
//     path of PDOM::greadobjs and the extraction's collect) and the class scan
//     of every class (scanClasses, the path of every query); objects per
//     second, and the server's rate as a share of the embedded rate;
//   - locks: lock acquire + release (LockTable::acquire write, lower to 0) on
//     objects of each client's own, with 1, 2, 4 and 8 client processes at
//     once; the rate of all clients together;
//   - commits: one changed object per write transaction, same clients.
//
// The server is a throwaway one started by the program (durable: fsync on,
// like a real server), or the one --server names ("host=... port=...
// dbname=..."; its password, if any, from PGPASSFILE). Everything is made in
// a scratch folder and on the server in a fresh database, and removed.
//
//   bench_server [--sizes=100000[,1000000]] [--large] [--reps=K] [--ops=N] [--server=LOCATION]
// --large adds 1M objects. Options of Google Benchmark (--benchmark_...) are
// accepted and ignored.

#include "bench_machine.h"
#include "bench_options.h"
#include "engine/dbid_registry.h"
#include "engine/lock_manager.h"
#include "engine/pg_store.h"
#include "engine/store.h"
#include "odb_types.h"
#include "pg_test_server.h"

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef BENCH_BUILD_TYPE
#define BENCH_BUILD_TYPE "unknown"
#endif

namespace {

using Clock = std::chrono::steady_clock;
using odb::Loid;
constexpr uint16_t kDbid = 917;
constexpr int kClasses = 24;
// The fill: rows a write transaction, rows a call of insertMany.
constexpr long kFillCommitRows = 5000;
constexpr size_t kFillCallRows = 256;

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

struct Options {
    std::vector<long> sizes{100000};
    int reps = 3;
    int ops = 2000;
    std::string server;
};

const char* const kUsage =
    "usage: bench_server [--sizes=100000[,1000000]] [--large] [--reps=K] [--ops=N] [--server=LOCATION]\n"
    "  --sizes=N,...      the databases' sizes in objects (default 100000)\n"
    "  --large            add 1,000,000 objects\n"
    "  --reps=K           repetitions of each figure, the median is printed (default 3)\n"
    "  --ops=N            lock and commit operations per client (at least 10, default 2000)\n"
    "  --server=LOCATION  a running server (\"host=... port=... dbname=...\") instead of a throwaway one\n"
    "  -h, --help         this text\n"
    "Options of Google Benchmark (--benchmark_...) are accepted and ignored.\n";

// The options, or the exit code when the program is not to run (the usage
// asked for: 0; an argument refused: 2).
int parse(int argc, char** argv, Options& o)
{
    return bench::readOptions(argc, argv, "bench_server", kUsage, [&](const std::string& a) -> std::string {
        long value = 0;
        if (a.rfind("--sizes=", 0) == 0) {
            if (!bench::countList(a.substr(8), o.sizes))
                return "takes counts from 1 to 10000000 separated by commas";
        } else if (a == "--large") {
            o.sizes.push_back(1000000);
        } else if (a.rfind("--reps=", 0) == 0) {
            if (!bench::readCount(a.substr(7), 1000, value))
                return "takes a count from 1 to 1000";
            o.reps = int(value);
        } else if (a.rfind("--ops=", 0) == 0) {
            if (!bench::readCount(a.substr(6), 10000000, value) || value < 10)
                return "takes a count from 10 to 10000000";
            o.ops = int(value);
        } else if (a.rfind("--server=", 0) == 0) {
            o.server = a.substr(9);
        } else {
            return "unknown option";
        }
        return {};
    });
}

// A place where databases of one kind are made: a root folder whose registry
// sends them to a server location, or keeps them in files.
struct Place {
    std::string label;
    std::string root;
    std::string location;  // empty: the embedded file
};

std::string scratchFolder(const std::string& tag)
{
    std::string t = "/tmp/bench-server-" + tag + "-XXXXXX";
    if (!::mkdtemp(t.data()))
        throw std::runtime_error("no scratch folder");
    return t;
}

// Makes database name in place with n objects; returns the fill rate.
double fill(const Place& p, const std::string& name, long n)
{
    odb::DbidRegistry(p.root).allocate(name, "group", 1, p.location);
    odb::Store::create(p.root, name, kDbid);
    auto s = odb::Store::open(p.root, name);
    std::vector<int32_t> cls;
    for (int c = 0; c < kClasses; ++c)
        cls.push_back(s->defineClass("Bench" + std::to_string(c), "layout" + std::to_string(c)));
    std::mt19937 rng(7);
    std::string blob(400, 'x');
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = char('a' + i % 26);
    std::vector<size_t> sizes(static_cast<size_t>(n));
    for (size_t& size : sizes)
        size = 120 + rng() % 280;
    const auto t0 = Clock::now();
    const Loid first = s->reserveLoids(uint32_t(n));
    // As a session's commit hands new objects to the store: a few hundred
    // rows a call, many calls a write transaction.
    std::vector<odb::Store::NewRow> rows;
    for (long done = 0; done < n;) {
        auto w = s->beginWrite();
        const long end = std::min(n, done + kFillCommitRows);
        while (done < end) {
            rows.clear();
            for (; done < end && rows.size() < kFillCallRows; ++done) {
                odb::Store::NewRow r;
                r.loid = first + Loid(done);
                r.cls = cls[size_t(done) % kClasses];
                r.data = blob.data();
                r.size = sizes[size_t(done)];
                rows.push_back(r);
            }
            w.insertMany(rows.data(), rows.size());
        }
        w.commit();
    }
    return double(n) / secondsSince(t0);
}

struct Extraction {
    double groupRead = 0;  // objects per second, best of reps
    double classScan = 0;
};

Extraction extract(const Place& p, const std::string& name, long n, int reps)
{
    Extraction e;
    for (int r = 0; r < reps; ++r) {
        {
            const auto t0 = Clock::now();
            auto s = odb::Store::open(p.root, name);
            const Loid first = odb::makeLoid(kDbid, 1);
            std::vector<Loid> all(static_cast<size_t>(n));
            for (long i = 0; i < n; ++i)
                all[size_t(i)] = first + Loid(i);
            size_t got = 0, bytes = 0;
            s->readMany(all.data(), all.size(), [&](Loid, int32_t, const void*, size_t size) {
                ++got;
                bytes += size;
            });
            const double sec = secondsSince(t0);
            if (got != size_t(n))
                throw std::runtime_error(p.label + ": the group read found " + std::to_string(got) + " objects");
            e.groupRead = std::max(e.groupRead, double(n) / sec);
        }
        {
            const auto t0 = Clock::now();
            auto s = odb::Store::open(p.root, name);
            std::vector<int32_t> ids;
            for (const odb::StoredClass& c : s->classes())
                ids.push_back(c.id);
            size_t got = 0;
            s->scanClasses(ids, [&](Loid, int32_t, const void*, size_t) { ++got; });
            const double sec = secondsSince(t0);
            if (got != size_t(n))
                throw std::runtime_error(p.label + ": the class scan found " + std::to_string(got) + " objects");
            e.classScan = std::max(e.classScan, double(n) / sec);
        }
    }
    return e;
}

// clients processes at once, each ops times: a lock acquire + release
// (locks) or a one-object commit; the rate of all of them together.
double clientsRate(const Place& p, const std::string& name, int clients, int ops, bool locks)
{
    int ready[2], go[2];
    if (::pipe(ready) != 0 || ::pipe(go) != 0)
        throw std::runtime_error("no pipes");
    std::vector<pid_t> pids;
    for (int c = 0; c < clients; ++c) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            int code = 0;
            try {
                auto s = odb::Store::open(p.root, name);
                auto table = s->openLockTable();
                table->connect({"bench" + std::to_string(c), "bench", "BENCH", 0});
                const Loid mine = odb::makeLoid(kDbid, 1 + uint64_t(c) * 7);
                (void)!::write(ready[1], "r", 1);
                char x;
                (void)!::read(go[0], &x, 1);
                for (int i = 0; i < ops; ++i) {
                    if (locks) {
                        table->acquire(&mine, 1, WLOCK);
                        table->lower(&mine, 1, NOLOCK);
                    } else {
                        auto w = s->beginWrite();
                        w.put(mine, 1, &i, sizeof i);
                        w.commit();
                    }
                }
                table->disconnect();
            } catch (const std::exception& e) {
                std::fprintf(stderr, "client %d: %s\n", c, e.what());
                code = 1;
            }
            ::_exit(code);
        }
        pids.push_back(pid);
    }
    for (int c = 0; c < clients; ++c) {
        char x;
        (void)!::read(ready[0], &x, 1);
    }
    const auto t0 = Clock::now();
    const std::string goes(size_t(clients), 'g');
    (void)!::write(go[1], goes.data(), goes.size());
    bool ok = true;
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const double sec = secondsSince(t0);
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
    if (!ok)
        throw std::runtime_error(p.label + ": a client failed");
    return double(clients) * ops / sec;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        Options o;
        const int ended = parse(argc, argv, o);
        if (ended >= 0)
            return ended;
        bench::printMachine();
        std::unique_ptr<odb::test::PgTestServer> own;
        std::string socketLoc, tcpLoc;
        if (o.server.empty()) {
            odb::test::PgTestServer::Options durable;
            durable.durable = true;
            own = odb::test::PgTestServer::start(durable);
            if (!own->available()) {
                std::fprintf(stderr, "bench_server: no server: %s\n", own->why().c_str());
                return 1;
            }
            ::setenv("PGPASSFILE", own->passFile().c_str(), 1);
            const std::string db = own->freshDatabase();
            socketLoc = own->socketLocation(db.substr(db.rfind('=') + 1));
            tcpLoc = own->tcpLocation(db.substr(db.rfind('=') + 1));
        } else {
            socketLoc = o.server;
        }
        std::printf("bench_server (%s build); server %s\n", BENCH_BUILD_TYPE,
                    own ? "started by the program (PostgreSQL, fsync on)" : o.server.c_str());

        std::vector<Place> places;
        places.push_back({"embedded file", scratchFolder("file"), ""});
        places.push_back({"server, socket", scratchFolder("sock"), socketLoc});
        if (!tcpLoc.empty())
            places.push_back({"server, TCP", scratchFolder("tcp"), tcpLoc});

        std::printf("\nExtraction (objects/s, best of %d, each from a freshly opened store)\n", o.reps);
        std::printf("%-16s %10s %12s %12s %12s %8s %8s %8s\n", "where", "objects", "fill/s", "group read", "class scan",
                    "fill %", "gr %", "scan %");
        int serial = 0;
        bool fillAim = true, readAim = true;
        for (long n : o.sizes) {
            Extraction base;
            double baseFill = 0;
            for (const Place& p : places) {
                const std::string name = "x" + std::to_string(++serial);
                const double fillRate = fill(p, name, n);
                const Extraction e = extract(p, name, n, o.reps);
                if (p.location.empty()) {
                    base = e;
                    baseFill = fillRate;
                }
                std::printf("%-16s %10ld %12.0f %12.0f %12.0f %7.0f%% %7.0f%% %7.0f%%\n", p.label.c_str(), n, fillRate,
                            e.groupRead, e.classScan, 100 * fillRate / baseFill, 100 * e.groupRead / base.groupRead,
                            100 * e.classScan / base.classScan);
                if (!p.location.empty()) {
                    fillAim = fillAim && fillRate >= 1e5;
                    readAim = readAim && e.groupRead >= 0.8 * base.groupRead && e.classScan >= 0.8 * base.classScan;
                }
                std::fflush(stdout);
                odb::Store::remove(p.root, name);
            }
        }

        std::printf("\nAims\n");
        std::printf("  server fill >= 100k objects/s, socket and TCP:                    %s\n",
                    fillAim ? "met" : "NOT met");
        std::printf("  server group read and class scan >= 0.8 x embedded:             %s\n",
                    readAim ? "met" : "NOT met");

        std::printf("\nClients at once, each %d operations on objects of its own (operations/s, all clients)\n", o.ops);
        std::printf("%-16s %-22s %10s %10s %10s %10s\n", "where", "operation", "1", "2", "4", "8");
        for (const Place& p : places) {
            const std::string name = "c" + std::to_string(++serial);
            fill(p, name, 64);
            for (bool locks : {true, false}) {
                std::printf("%-16s %-22s", p.label.c_str(), locks ? "lock acquire+release" : "one-object commit");
                for (int clients : {1, 2, 4, 8})
                    std::printf(" %10.0f", clientsRate(p, name, clients, locks ? o.ops : o.ops / 2, locks));
                std::printf("\n");
                std::fflush(stdout);
            }
            odb::Store::remove(p.root, name);
        }
        for (const Place& p : places) {
            std::error_code ec;
            std::filesystem::remove_all(p.root, ec);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_server: %s\n", e.what());
        return 1;
    }
    return 0;
}
