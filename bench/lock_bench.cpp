// Bench program of locks and commits between processes.
//
// One database in a scratch folder; every client works on objects of its
// own (no conflicts), so the figures show what the shared lock table costs,
// and what two processes writing the same file cost each other. Measured,
// with one client and with two clients at once (a second process doing the
// same work at the same time):
//   - lock acquire + release: PDOM::upgradelock to update, then
//     PDOM::downgradelocks of that object to 0 (two lock-table transactions);
//   - commit latency: an object changed (PObject::dirty, which takes the
//     write lock) and PDOM::commit (object write, then lock release);
// beside the reference measured in the same run: a plain SQLite write
// transaction of one row (BEGIN IMMEDIATE, INSERT, COMMIT) on a file of the
// same settings (WAL, synchronous NORMAL). Also, for scale, a group read of
// many objects with read locks against the same read without locks.
//
//   lock_bench [--locks=N] [--commits=N] [--objects=N] [--data=DIR]
// Options of Google Benchmark (--benchmark_...) are accepted and ignored.

#include "bench_machine.h"
#include "bench_options.h"
#include "bench_schema.h"

#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "VSession.h"
#include "engine/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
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
constexpr uint16_t kDbid = 911;
constexpr const char* kDb = "lockbench";

double microsSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

struct Options {
    int locks = 5000;
    int commits = 1000;
    int objects = 20000;  // for the group read
    std::string data;
};

const char* const kUsage = "usage: lock_bench [--locks=N] [--commits=N] [--objects=N] [--data=DIR]\n"
                           "  --locks=N    lock acquire + release pairs per client (default 5000)\n"
                           "  --commits=N  one-object commits per client (default 1000)\n"
                           "  --objects=N  objects of the group read with and without read locks (default 20000)\n"
                           "  --data=DIR   the scratch folder (default: a new one below /tmp)\n"
                           "  -h, --help   this text\n"
                           "Options of Google Benchmark (--benchmark_...) are accepted and ignored.\n";

// The options, or the exit code when the program is not to run (the usage
// asked for: 0; an argument refused: 2).
int parseOptions(int argc, char** argv, Options& o)
{
    return bench::readOptions(argc, argv, "lock_bench", kUsage, [&](const std::string& a) -> std::string {
        long value = 0;
        const auto count = [&](std::size_t from, int& into) -> std::string {
            if (!bench::readCount(a.substr(from), 10000000, value))
                return "takes a count from 1 to 10000000";
            into = int(value);
            return {};
        };
        if (a.rfind("--locks=", 0) == 0)
            return count(8, o.locks);
        if (a.rfind("--commits=", 0) == 0)
            return count(10, o.commits);
        if (a.rfind("--objects=", 0) == 0)
            return count(10, o.objects);
        if (a.rfind("--data=", 0) == 0) {
            o.data = a.substr(7);
            return o.data.empty() ? "takes a folder" : "";
        }
        return "unknown option";
    });
}

// What one client measured.
struct Figures {
    double lockPairsPerSecond = 0;
    double commitMedianUs = 0;  // dirty + commit of one object
    double commitP95Us = 0;
    double dirtyMedianUs = 0;  // the dirty alone (write lock, check of the stored state)
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

// The objects a client works on: made by the client itself in its session.
std::vector<PLink> makeObjects(int count)
{
    std::vector<PLink> out;
    for (int i = 0; i < count; ++i) {
        bench_Node* n = newBenchNode();
        n->pNumber = i;
        out.emplace_back(n);
    }
    dom->commit();
    return out;
}

Figures runClient(const Options& o)
{
    Figures f;
    VSession session("lockbench", kDb, "VOSKARE", 0x800000, 0, nullptr);
    dom->set_default_lock(NOLOCK);
    const std::vector<PLink> objects = makeObjects(64);

    for (int i = 0; i < 200; ++i) {  // warm up
        dom->upgradelock(objects[std::size_t(i) % objects.size()].get(), ULOCK);
        dom->downgradelocks(PLinkVstr(), NOLOCK);
    }
    PLinkVstr one;
    const auto t0 = Clock::now();
    for (int i = 0; i < o.locks; ++i) {
        const PLink& l = objects[std::size_t(i) % objects.size()];
        dom->upgradelock(l.get(), ULOCK);
        one.release();
        one.add(l);
        dom->downgradelocks(one, NOLOCK);
    }
    f.lockPairsPerSecond = double(o.locks) / (microsSince(t0) / 1e6);

    std::vector<double> total, dirty;
    total.reserve(std::size_t(o.commits));
    dirty.reserve(std::size_t(o.commits));
    for (int i = 0; i < o.commits; ++i) {
        auto* n = static_cast<bench_Node*>(objects[std::size_t(i) % objects.size()].get());
        const auto c0 = Clock::now();
        n->dirty();
        dirty.push_back(microsSince(c0));
        n->pNumber += 1;
        dom->commit();
        total.push_back(microsSince(c0));
    }
    f.commitMedianUs = percentile(total, 0.5);
    f.commitP95Us = percentile(total, 0.95);
    f.dirtyMedianUs = percentile(dirty, 0.5);
    return f;
}

// The reference: one-row write transactions on a plain SQLite file set up as
// the database files are.
double referenceWritesPerSecond(const std::string& file, int count)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file);
    sqlite3_busy_timeout(db, 10000);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE IF NOT EXISTS t(k INTEGER PRIMARY KEY, v INTEGER)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt *begin, *put, *commit;
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO t(k, v) VALUES(?1, ?2)", -1, &put, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    const long long base = ::getpid() * 1000000LL;
    const auto t0 = Clock::now();
    for (int i = 0; i < count; ++i) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        sqlite3_bind_int64(put, 1, base + i % 64);
        sqlite3_bind_int64(put, 2, i);
        sqlite3_step(put);
        sqlite3_reset(put);
        sqlite3_step(commit);
        sqlite3_reset(commit);
    }
    const double rate = double(count) / (microsSince(t0) / 1e6);
    for (sqlite3_stmt* st : {begin, put, commit})
        sqlite3_finalize(st);
    sqlite3_close(db);
    return rate;
}

// Group read of every object, with and without read locks: microseconds per object.
void groupReadFigures(const Options& o, double& unlocked, double& locked)
{
    std::vector<PLink> all;
    {
        VSession session("lockbench", kDb, "VOSKARE", 0x800000, 0, nullptr);
        dom->set_default_lock(NOLOCK);
        all = makeObjects(o.objects);
    }
    PLinkVstr links;
    for (const PLink& l : all)
        links.add(l);
    for (int withLocks = 0; withLocks < 2; ++withLocks) {
        VSession session("lockbench", kDb, "VOSKARE", 0x800000, 0, nullptr);
        dom->set_default_lock(NOLOCK);
        const auto t0 = Clock::now();
        dom->greadobjs(links, kDb, withLocks ? RLOCK : NOLOCK);
        (withLocks ? locked : unlocked) = microsSince(t0) / double(o.objects);
        dom->commit();
    }
}

// Runs fn in this process and, when twoClients, the same in a child process
// at the same time; returns this process's figures and the child's.
template <class Fn>
std::pair<Figures, Figures> runClients(bool twoClients, Fn fn)
{
    if (!twoClients)
        return {fn(), Figures{}};
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
        throw std::runtime_error("no pipes");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot fork");
    if (pid == 0) {
        // The child: no session of the parent is open (sessions are made
        // after the fork), so it starts clean.
        char go = 0;
        Figures f;
        if (::read(toChild[0], &go, 1) == 1) {
            try {
                f = fn();
            } catch (const PError& e) {
                std::fprintf(stderr, "lock_bench (second client): error %d: %s\n", e.get_error_number(),
                             e.description());
            }
        }
        if (::write(fromChild[1], &f, sizeof f) != ssize_t(sizeof f))
            ::_exit(1);
        ::_exit(0);
    }
    if (::write(toChild[1], "g", 1) != 1)
        throw std::runtime_error("cannot start the second client");
    const Figures mine = fn();
    Figures theirs;
    if (::read(fromChild[0], &theirs, sizeof theirs) != ssize_t(sizeof theirs))
        std::fprintf(stderr, "lock_bench: the second client gave no figures\n");
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        ::close(fd);
    return {mine, theirs};
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder;
    try {
        Options o;
        const int ended = parseOptions(argc, argv, o);
        if (ended >= 0)
            return ended;
        bench::printMachine();
        if (o.data.empty()) {
            char tmpl[] = "/tmp/lock_bench_XXXXXX";
            if (!::mkdtemp(tmpl))
                throw std::runtime_error("no scratch folder");
            folder = tmpl;
            o.data = folder;
        }
        std::filesystem::create_directories(o.data);
        std::error_code ec;
        std::filesystem::remove_all(o.data + "/" + kDb, ec);
        PDOM database(0, nullptr);
        dom->setdbpath(o.data.c_str());
        odb::Store::create(o.data, kDb, kDbid);

        std::printf("lock_bench (%s build), data in %s\n", BENCH_BUILD_TYPE, o.data.c_str());
        std::printf("%d lock pairs and %d commits per client, each client on objects of its own\n\n", o.locks,
                    o.commits);

        const std::string refFile = o.data + "/reference.sqlite";
        const double ref1 = runClients(false, [&] {
                                Figures f;
                                f.lockPairsPerSecond = referenceWritesPerSecond(refFile, o.locks);
                                return f;
                            }).first.lockPairsPerSecond;
        const auto ref2 = runClients(true, [&] {
            Figures f;
            f.lockPairsPerSecond = referenceWritesPerSecond(refFile, o.locks);
            return f;
        });
        const Figures one = runClients(false, [&] { return runClient(o); }).first;
        const auto two = runClients(true, [&] { return runClient(o); });

        std::printf("%-44s %14s %14s\n", "", "one client", "two clients");
        std::printf("%-44s %14.0f %6.0f + %6.0f\n", "reference: SQLite 1-row write txn /s", ref1,
                    ref2.first.lockPairsPerSecond, ref2.second.lockPairsPerSecond);
        std::printf("%-44s %14.0f %6.0f + %6.0f\n", "lock acquire + release /s (2 txns)", one.lockPairsPerSecond,
                    two.first.lockPairsPerSecond, two.second.lockPairsPerSecond);
        std::printf("%-44s %14.2f %6.2f / %6.2f\n", "  ratio: pairs/s over the reference's txn/s",
                    one.lockPairsPerSecond / ref1, two.first.lockPairsPerSecond / ref2.first.lockPairsPerSecond,
                    two.second.lockPairsPerSecond / ref2.second.lockPairsPerSecond);
        std::printf("%-44s %14.0f %6.0f / %6.0f\n", "  per pair, us", 1e6 / one.lockPairsPerSecond,
                    1e6 / two.first.lockPairsPerSecond, 1e6 / two.second.lockPairsPerSecond);
        std::printf("%-44s %14.1f %6.1f / %6.1f\n", "commit of 1 object (dirty + commit) median us", one.commitMedianUs,
                    two.first.commitMedianUs, two.second.commitMedianUs);
        std::printf("%-44s %14.1f %6.1f / %6.1f\n", "  95th percentile us", one.commitP95Us, two.first.commitP95Us,
                    two.second.commitP95Us);
        std::printf("%-44s %14.1f %6.1f / %6.1f\n", "  of which dirty (write lock) median us", one.dirtyMedianUs,
                    two.first.dirtyMedianUs, two.second.dirtyMedianUs);

        double unlocked = 0, locked = 0;
        groupReadFigures(o, unlocked, locked);
        std::printf("\ngroup read of %d objects, us per object: %.2f without locks, %.2f with read locks\n", o.objects,
                    unlocked, locked);
        if (!folder.empty())
            std::filesystem::remove_all(folder, ec);
        return 0;
    } catch (const PError& e) {
        std::fprintf(stderr, "lock_bench: error %d: %s\n", e.get_error_number(), e.description());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lock_bench: %s\n", e.what());
    }
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    return 1;
}
