// Bench program of the benchmark's extraction.
//
// For demo projects of N world objects (areas, structure and composite
// trees, mixed types of the benchmark's list and some others, two stored
// properties each) it prints, side by side for every N, in one run:
//   - cold extraction: a freshly connected database, then the benchmark's
//     own road (find the project, make it current, collectObjectsBySpec
//     with the benchmark's object spec), in objects per second; once as the
//     benchmark runs it (top-level objects from a database query above
//     45000 stored world objects, else from a walk) and once with the walk
//     forced (SELECT_ON_WOCOUNT=-1);
//   - the references, plain SQLite on the same file in the same process,
//     each from a fresh connection: the same rows read by
//     "SELECT ... WHERE loid IN (...)" in batches of 500 LOIDs, in random
//     order and in sorted order (the LOID index, then the row), the same
//     rows by their row keys in random order (the row alone, as a file
//     without the LOID index would give them), and a full scan of the
//     object table;
//   - the walk over cached objects: the same extraction again in the same
//     session, every object in memory;
//   - memory per cached object: resident set growth during the cold
//     extraction divided by the objects extracted;
//   - the demo generator's creation rate, the disconnection that delivers
//     the change notices of the making included, and the objects it made
//     per second of its commits (measured when the demo is made: --rebuild
//     makes it again in this run).
//   - the first cold extraction of a fresh process: what the benchmark
//     program shows its user, nothing read or allocated for objects before
//     it; the program starts itself again for each N (the same environment
//     and data folder, the same processors) and times the benchmark's road
//     once there, before it measures anything itself, with the processor
//     time of the process over it and what its threads waited for each
//     other;
//   - beside it, in alternating fresh processes (--pairs of them), the
//     hand-written reader (bench_plain_reader.h): plain SQLite reading every
//     row into objects of its own and walking the project once, the least
//     work any extraction must do; the ratio of each pair, the rates and the
//     processor times, min / median / max;
// Then the ratios the engine aims at, each with its verdict.
//
// The demo databases are made once per N (in a child process, so the
// measuring process starts clean) and kept in the data folder for later
// runs. The program sets up an environment of its own there (INI file,
// database folders, per-user values, DBA password file) and reads nothing of
// the user's.
//
// With --server the same timed road runs on demo projects held on a
// PostgreSQL server, beside the embedded figures of the same run: the program
// starts a throwaway server (the tests' harness, fsync on), makes the demo
// databases there through VOSKARE_DB_SERVER (one reached over the server's
// Unix socket, one over TCP on loopback; made in every run, the server goes
// with the program) and prints each rate and its share of the embedded rate.
// Sizes default to 100k there; --large adds 1M (slow to make).
//
//   bench_extract [--sizes=10000,100000,1000000] [--reps=K] [--pairs=K] [--first-only] [--data=DIR] [--rebuild]
//   bench_extract --first-cold=N [--data=DIR]   (one first cold extraction, as the program runs it for N)
//   bench_extract --plain=N [--data=DIR]        (the hand-written reader once on the N demo)
//   bench_extract --server [--large] [--sizes=...] [--reps=K] [--data=DIR]
// BENCH_EXTRACT_MARKS=1 prints each cold extraction's span on the monotonic
// clock (to cut a perf profile to it).
// Options of Google Benchmark (--benchmark_...) are accepted and ignored.

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VskrBenchTypes.h"
#include "bench_demo_environment.h"
#include "bench_machine.h"
#include "bench_plain_reader.h"
#include "bench_support.h"
#include "demo_project.h"
#include "engine/dbid_registry.h"
#include "engine/session.h"
#include "engine/work_pool.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_GlobalContext.h"
#include "pg_test_server.h"
#include "schema_registration.h"
#include "tool_common.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::secondsSince;

std::size_t residentBytes()
{
    std::ifstream in("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    in >> size >> resident;
    return resident * std::size_t(::sysconf(_SC_PAGESIZE));
}

// The most memory the process has held (its peak resident set).
std::size_t peakResidentBytes()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::size_t(std::strtoull(line.c_str() + 6, nullptr, 10)) * 1024;
    return 0;
}

std::string cpuName()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("model name", 0) == 0) {
            const std::size_t colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    return "unknown";
}

using bench_demo::makeDatabase;
using bench_demo::setUpEnvironment;

std::string dbNameFor(long n)
{
    return "extract" + std::to_string(n);
}

fs::path expectedFile(const fs::path& data, long n)
{
    return data / (dbNameFor(n) + ".expected");
}

// "<seconds> <objects> <when> <seconds in commits>" of the demo's making
// (files of earlier runs end after <when>).
fs::path madeFile(const fs::path& data, long n)
{
    return data / (dbNameFor(n) + ".made");
}

// Made objects per second in all and in the commits alone, 0 where not known.
struct MadeRates {
    double whole = 0;
    double commits = 0;
};

MadeRates madeRates(const fs::path& file)
{
    MadeRates rates;
    double seconds = 0, commitSeconds = 0;
    long long objects = 0, when = 0;
    std::ifstream made(file);
    if (!(made >> seconds >> objects) || seconds <= 0)
        return rates;
    rates.whole = double(objects) / seconds;
    if (made >> when >> commitSeconds && commitSeconds > 0)
        rates.commits = double(objects) / commitSeconds;
    return rates;
}

fs::path sqliteFile(const fs::path& data, long n)
{
    return data / "db" / dbNameFor(n) / "db.sqlite";
}

// Makes the demo database name of N objects in a child process, on the
// server location when one is given, else in its file; the number of
// objects the extraction must find goes to <data>/<name>.expected, the time
// the making took to <data>/<name>.made, for later runs. True when it was
// made in this run.
bool buildDemo(const fs::path& data, long n, bool rebuild, const std::string& name, const std::string& server)
{
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    const vc_String wide(name.c_str());
    if (database.databaseExists(wide) && fs::exists(data / (name + ".expected")) && !rebuild)
        return false;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 0;
        try {
            // Where the new database lives: a server location, or the file.
            if (server.empty())
                ::unsetenv("VOSKARE_DB_SERVER");
            else
                ::setenv("VOSKARE_DB_SERVER", server.c_str(), 1);
            // Made afresh: the database layer's list of databases would still
            // name the one just removed, so the tools are asked directly.
            if (database.databaseExists(wide))
                dom->utility(O_UTIL_REMOVEDB, "-rmdir", name.c_str());
            dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", name.c_str());
            dom->utility(O_UTIL_CREATEDB, "", name.c_str());
            database.openSession();
            // The demo goes into its own database or nowhere.
            if (!database.connectDatabase(wide) || !database.setDefaultDatabase(wide))
                throw PError(PError::NotConnected, "the new database " + name + " cannot be connected");
            // Timed: the whole making, every commit included, and the
            // disconnection, which delivers the change notices the making
            // queued.
            const auto t0 = Clock::now();
            demo::ProjectShape shape;
            shape.objects = n;
            const demo::BuildResult made = demo::buildProject("Demo", shape, {});
            database.disconnectDatabase(wide);
            const double seconds = secondsSince(t0);
            std::printf("N=%ld: demo database %s made in %.1f s (%lld world objects, %lld to extract)\n", n,
                        name.c_str(), seconds, static_cast<long long>(made.objects),
                        static_cast<long long>(made.extracted));
            database.closeSession(true);
            std::ofstream(data / (name + ".expected")) << made.extracted << "\n";
            std::ofstream(data / (name + ".made"))
                << seconds << " " << made.objects << " " << std::time(nullptr) << " " << made.commitSeconds << "\n";
        } catch (const PError& e) {
            std::fprintf(stderr, "making %s failed: error %d %s\n", name.c_str(), int(e.get_error_number()), e.what());
            status = 1;
        }
        std::fflush(stdout);
        std::_Exit(status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the demo database of %ld objects could not be made\n", n);
        std::exit(1);
    }
    return true;
}

zel_Project* findProject(const std::string& dbName)
{
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select(dbName.c_str(), 1, PPredicate());
    for (std::size_t i = 0; i < projects.size(); ++i) {
        auto* project = static_cast<zel_Project*>(projects[i].get());
        if (project != nullptr && vc_String((project)->name().asWChar()) == vc_String("Demo"))
            return project;
    }
    return nullptr;
}

struct Figures {
    double coldRate = 0;        // best of the repetitions
    double cachedRate = 0;      // best of the repetitions
    double bytesPerObject = 0;  // the least of the repetitions
    std::size_t extracted = 0;
    std::vector<odb::Loid> loids;  // what the extraction found
    // What one cold extraction asked of the store: objects faulted in one by
    // one, group reads and the objects they brought.
    odb::Session::ReadCounts reads;
    // Of the first repetition: the process's processor time, and what the
    // threads waited for each other.
    double cpuSeconds = 0;
    odb::ThreadWaits waits;
};

double processSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

odb::ThreadWaits waitsSince(const odb::ThreadWaits& before)
{
    const odb::ThreadWaits now = odb::threadWaits();
    odb::ThreadWaits d;
    d.forRowsNs = now.forRowsNs - before.forRowsNs;
    d.forRoomNs = now.forRoomNs - before.forRoomNs;
    d.forOthersNs = now.forOthersNs - before.forOthersNs;
    d.sleeps = now.sleeps - before.sleeps;
    return d;
}

odb::Session::ReadCounts readCountsNow()
{
    const odb::Session* session = odb::Session::current();
    return session ? session->readCounts() : odb::Session::ReadCounts{};
}

// A fresh session: the heap of the previous one goes back to the system.
void freshSession(const std::string& dbName)
{
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    if (database.isSessionOpen())
        database.closeSession(false);
    ::malloc_trim(0);
    database.openSession();
    if (!database.connectDatabase(vc_String(dbName.c_str()))) {
        std::fprintf(stderr, "cannot connect %s\n", dbName.c_str());
        std::exit(1);
    }
}

// The project's top-level objects come from a database query above 45000
// stored world objects (SELECT_ON_WOCOUNT) and from a walk over the type
// masters below; walkOnly takes the walk at every size ("-1").
Figures measure(long n, int reps, bool walkOnly, const std::string& dbName)
{
    if (walkOnly)
        ::setenv("SELECT_ON_WOCOUNT", "-1", 1);
    else
        ::unsetenv("SELECT_ON_WOCOUNT");
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    const zel_TokenString spec(benchObjectSpec().c_str(), ";");
    Figures best;
    for (int rep = 0; rep < reps; ++rep) {
        freshSession(dbName);
        const std::size_t rssBefore = residentBytes();
        const odb::Session::ReadCounts readsBefore = readCountsNow();
        const odb::ThreadWaits waitsBefore = odb::threadWaits();
        const double cpuBefore = processSeconds();
        // The benchmark's road: find, make current, extract.
        const auto t0 = Clock::now();
        zel_Project* project = findProject(dbName);
        if (!project) {
            std::fprintf(stderr, "no project Demo in %s\n", dbName.c_str());
            std::exit(1);
        }
        project->resetSelectionDecision();
        ow_GlobalContext::instance().setCurrentProject(project, true);
        vc_Collection<zel_PropertyObject> objects;
        project->collectObjectsBySpec(objects, spec, 0);
        const double coldSeconds = secondsSince(t0);
        const double cpuSeconds = processSeconds() - cpuBefore;
        const odb::ThreadWaits waits = waitsSince(waitsBefore);
        // BENCH_EXTRACT_MARKS=1: the cold extraction's span on the monotonic
        // clock, in seconds, as `perf record -k CLOCK_MONOTONIC` stamps its
        // samples (for `perf report --time=<from>,<to>`).
        if (std::getenv("BENCH_EXTRACT_MARKS") != nullptr)
            std::fprintf(
                stderr, "cold extraction: %.6f,%.6f\n", std::chrono::duration<double>(t0.time_since_epoch()).count(),
                std::chrono::duration<double>(
                    (t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(coldSeconds)))
                        .time_since_epoch())
                    .count());
        const std::size_t rssAfter = residentBytes();
        const std::size_t count = std::size_t(objects.count());
        const odb::Session::ReadCounts readsAfter = readCountsNow();

        // The same walk again: every object is in memory now.
        vc_Collection<zel_PropertyObject> again;
        const auto t1 = Clock::now();
        project->collectObjectsBySpec(again, spec, 0);
        const double cachedSeconds = secondsSince(t1);
        if (again.count() != objects.count()) {
            std::fprintf(stderr, "N=%ld: the walk over cached objects found %u objects, the cold one %u\n", n,
                         unsigned(again.count()), unsigned(objects.count()));
            std::exit(1);
        }

        if (rep == 0) {
            best.cpuSeconds = cpuSeconds;
            best.waits = waits;
            best.reads.faults = readsAfter.faults - readsBefore.faults;
            best.reads.groupReads = readsAfter.groupReads - readsBefore.groupReads;
            best.reads.groupObjects = readsAfter.groupObjects - readsBefore.groupObjects;
            best.reads.sharedReads = readsAfter.sharedReads - readsBefore.sharedReads;
            best.loids.reserve(count);
            for (std::size_t i = 0; i < count; ++i)
                best.loids.push_back(PLink(objects[i]).loid());
        }
        ow_GlobalContext::instance().setCurrentProject(nullptr, true);
        best.extracted = count;
        objects.clear();
        again.clear();

        const double bytes = rssAfter > rssBefore ? double(rssAfter - rssBefore) / double(count) : 0.0;
        best.coldRate = std::max(best.coldRate, double(count) / coldSeconds);
        best.cachedRate = std::max(best.cachedRate, double(count) / cachedSeconds);
        best.bytesPerObject = rep == 0 ? bytes : std::min(best.bytesPerObject, bytes);
    }
    database.disconnectDatabase(vc_String(dbName.c_str()));
    database.closeSession(false);
    ::malloc_trim(0);
    return best;
}

// The first cold extraction of a fresh process: this program started again
// with --first-cold=N measures the road once and prints
// "first-cold <objects> <objects/s> <peak bytes> <CPU s> <waits ns for rows,
// for room, for others> <sleeps>" on its last line (the peak: the most memory
// that process held, its start included). With --plain=N it runs the
// hand-written reader once instead and prints "plain <objects> <objects/s>
// <peak bytes> <CPU s>". Rate 0 when it failed.
struct FirstCold {
    double rate = 0;
    long extracted = -1;
    double peakBytes = 0;
    double cpuSeconds = 0;
    odb::ThreadWaits waits;
};

// Runs this program again with arg and returns what it printed; empty when it failed.
std::string outputOfFreshProcess(const fs::path& data, const std::string& arg, long n)
{
    int out[2];
    if (::pipe(out) != 0)
        return {};
    std::fflush(stdout);
    const std::string dataArg = "--data=" + data.string();
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        char* const args[] = {const_cast<char*>("bench_extract"), const_cast<char*>(arg.c_str()),
                              const_cast<char*>(dataArg.c_str()), nullptr};
        ::execv("/proc/self/exe", args);
        std::_Exit(127);
    }
    ::close(out[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        text.append(buffer, std::size_t(got));
    }
    ::close(out[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "N=%ld: the fresh process of %s failed\n", n, arg.c_str());
        return {};
    }
    return text;
}

FirstCold firstColdInFreshProcess(const fs::path& data, long n)
{
    const std::string text = outputOfFreshProcess(data, "--first-cold=" + std::to_string(n), n);
    FirstCold first;
    const std::size_t at = text.rfind("first-cold ");
    unsigned long long rows = 0, room = 0, others = 0, sleeps = 0;
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, "first-cold %ld %lf %lf %lf %llu %llu %llu %llu", &first.extracted, &first.rate,
                    &first.peakBytes, &first.cpuSeconds, &rows, &room, &others, &sleeps) != 8)
        return {};
    first.waits.forRowsNs = rows;
    first.waits.forRoomNs = room;
    first.waits.forOthersNs = others;
    first.waits.sleeps = sleeps;
    return first;
}

// The hand-written reader in a fresh process: as the first cold extraction,
// nothing read or allocated before it.
FirstCold plainInFreshProcess(const fs::path& data, long n)
{
    const std::string text = outputOfFreshProcess(data, "--plain=" + std::to_string(n), n);
    FirstCold plain;
    const std::size_t at = text.rfind("plain ");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, "plain %ld %lf %lf %lf", &plain.extracted,
                                               &plain.rate, &plain.peakBytes, &plain.cpuSeconds) != 4)
        return {};
    return plain;
}

std::vector<std::string> listedTypeCodes()
{
    return std::vector<std::string>(std::begin(kBenchTypeCodes), std::end(kBenchTypeCodes));
}

// --- the SQLite references ------------------------------------------------------------------------------

struct Reference {
    double inRandom = 0;
    double inSorted = 0;
    double inRandomByRow = 0;  // the same rows by their row keys, no LOID index
    double fullScan = 0;
    std::size_t rows = 0;  // of the full scan
};

sqlite3* openPlain(const fs::path& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s: %s\n", file.c_str(), db ? sqlite3_errmsg(db) : "?");
        std::exit(1);
    }
    return db;
}

// Steps a statement to its end; the bytes of every row are touched.
std::size_t drain(sqlite3_stmt* st, std::size_t& bytes)
{
    std::size_t rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(st, 2));
        const int size = sqlite3_column_bytes(st, 2);
        bytes += std::size_t(size) + (data && size > 0 ? data[size - 1] : 0) + std::size_t(sqlite3_column_int(st, 1));
        ++rows;
    }
    return rows;
}

// The rows of the keys in batches of 500 ("IN (?1, ..., ?500)"), in the
// order given, in one read transaction; keyColumn is "loid" (through the
// LOID index) or "pos" (the table's own key, where the rows lie).
double inBatches(const fs::path& file, const std::vector<odb::Loid>& loids, const char* keyColumn = "loid")
{
    constexpr std::size_t kBatch = 500;
    sqlite3* db = openPlain(file);
    std::string sql = std::string("SELECT loid, cls, data FROM obj WHERE ") + keyColumn + " IN (";
    for (std::size_t i = 0; i < kBatch; ++i)
        sql += (i ? ",?" : "?") + std::to_string(i + 1);
    sql += ")";
    const auto t0 = Clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* full = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &full, nullptr);
    std::size_t rows = 0, bytes = 0;
    for (std::size_t at = 0; at < loids.size(); at += kBatch) {
        const std::size_t n = std::min(kBatch, loids.size() - at);
        sqlite3_reset(full);
        for (std::size_t i = 0; i < kBatch; ++i) {
            // A short last batch repeats its first LOID: IN reads it once.
            const odb::Loid l = loids[at + (i < n ? i : 0)];
            sqlite3_bind_int64(full, int(i + 1), sqlite3_int64(l));
        }
        rows += drain(full, bytes);
    }
    sqlite3_finalize(full);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = secondsSince(t0);
    sqlite3_close(db);
    if (rows != loids.size()) {
        std::fprintf(stderr, "the reference read %zu rows of %zu\n", rows, loids.size());
        std::exit(1);
    }
    return double(rows) / seconds;
}

double fullScan(const fs::path& file, std::size_t& rowsOut)
{
    sqlite3* db = openPlain(file);
    const auto t0 = Clock::now();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT loid, cls, data FROM obj", -1, &st, nullptr);
    std::size_t bytes = 0;
    const std::size_t rows = drain(st, bytes);
    sqlite3_finalize(st);
    const double seconds = secondsSince(t0);
    sqlite3_close(db);
    rowsOut = rows;
    return double(rows) / seconds;
}

// The row keys (positions) of the LOIDs, in the same order: worked out
// before the reference is timed, so that reference reads the rows at SQLite's
// plain rate without the LOID index the engine has to go through.
std::vector<odb::Loid> rowKeysOf(const fs::path& file, const std::vector<odb::Loid>& loids)
{
    sqlite3* db = openPlain(file);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT pos FROM obj WHERE loid = ?1", -1, &st, nullptr);
    std::vector<odb::Loid> keys;
    keys.reserve(loids.size());
    for (const odb::Loid loid : loids) {
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, sqlite3_int64(loid));
        if (sqlite3_step(st) != SQLITE_ROW) {
            std::fprintf(stderr, "the reference finds no row of %llu\n", static_cast<unsigned long long>(loid));
            std::exit(1);
        }
        keys.push_back(odb::Loid(sqlite3_column_int64(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return keys;
}

Reference measureReference(const fs::path& file, const std::vector<odb::Loid>& found, int reps)
{
    std::vector<odb::Loid> shuffled = found;
    std::mt19937_64 random(42);
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const std::vector<odb::Loid> shuffledRows = rowKeysOf(file, shuffled);
    std::vector<odb::Loid> sorted = found;
    std::sort(sorted.begin(), sorted.end());
    Reference r;
    for (int rep = 0; rep < reps; ++rep) {
        r.inRandom = std::max(r.inRandom, inBatches(file, shuffled));
        r.inSorted = std::max(r.inSorted, inBatches(file, sorted));
        r.inRandomByRow = std::max(r.inRandomByRow, inBatches(file, shuffledRows, "pos"));
        r.fullScan = std::max(r.fullScan, fullScan(file, r.rows));
    }
    return r;
}

// --- the report ----------------------------------------------------------------------------------------------

struct Column {
    long n = 0;
    long expected = -1;
    Figures road;
    Figures walk;
    FirstCold first;  // the first cold extraction of a fresh process, the road (the median of the pairs)
    // The pairs of fresh processes, alternated: the first cold extraction and
    // the hand-written reader.
    std::vector<FirstCold> firsts;
    std::vector<FirstCold> plains;
    Reference ref;
    MadeRates created;
    bool createdNow = false;
};

std::string grouped(double value)
{
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0f", value);
    std::string s = digits;
    std::string out;
    const std::size_t first = s.size() % 3 == 0 ? 3 : s.size() % 3;
    out = s.substr(0, first);
    for (std::size_t i = first; i < s.size(); i += 3)
        out += "," + s.substr(i, 3);
    return out;
}

void printRow(const char* label, const std::vector<Column>& columns, double (*value)(const Column&),
              const char* format = nullptr, bool count = false)
{
    std::printf("%-52s", label);
    for (const Column& c : columns) {
        const double v = value(c);
        if (count && v == 0) {
            std::printf(" %13s", "0");
        } else if (v <= 0) {
            std::printf(" %13s", "-");
        } else if (format) {
            char text[32];
            std::snprintf(text, sizeof text, format, v);
            std::printf(" %13s", text);
        } else {
            std::printf(" %13s", grouped(v).c_str());
        }
    }
    std::printf("\n");
}

// The pair whose rate is the median (the lower middle of an even count).
FirstCold medianByRate(std::vector<FirstCold> runs)
{
    if (runs.empty())
        return {};
    std::sort(runs.begin(), runs.end(), [](const FirstCold& a, const FirstCold& b) { return a.rate < b.rate; });
    return runs[(runs.size() - 1) / 2];
}

struct Spread {
    double min = 0, median = 0, max = 0;
};

Spread spreadOf(std::vector<double> values)
{
    Spread s;
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    s.min = values.front();
    s.max = values.back();
    const std::size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return s;
}

void printSpread(const char* label, const Spread& s, const char* format)
{
    char text[3][32];
    std::snprintf(text[0], sizeof text[0], format, s.min);
    std::snprintf(text[1], sizeof text[1], format, s.median);
    std::snprintf(text[2], sizeof text[2], format, s.max);
    std::printf("  %-50s %12s %12s %12s\n", label, text[0], text[1], text[2]);
}

// The pairs of fresh processes: each figure min / median / max over them.
void printPairs(const std::vector<Column>& columns)
{
    std::printf("\nFirst cold extraction of a fresh process beside the hand-written reader (plain SQLite, every\n"
                "row decoded into an object, the project walked once), in alternating fresh processes, %d worker\n"
                "threads on %d processors; min / median / max over the pairs:\n",
                int(odb::workerThreads()), bench::machineLoad().allowed);
    for (const Column& c : columns) {
        const std::size_t n = std::min(c.firsts.size(), c.plains.size());
        std::vector<double> first, plain, ratio, firstCpu, plainCpu, cpuRatio, rows, room, others, sleeps, firstPeak,
            plainPeak;
        for (std::size_t i = 0; i < n; ++i) {
            const FirstCold& f = c.firsts[i];
            const FirstCold& p = c.plains[i];
            if (f.rate <= 0 || p.rate <= 0)
                continue;
            first.push_back(f.rate);
            plain.push_back(p.rate);
            ratio.push_back(f.rate / p.rate);
            firstCpu.push_back(f.cpuSeconds);
            plainCpu.push_back(p.cpuSeconds);
            cpuRatio.push_back(f.cpuSeconds / p.cpuSeconds);
            rows.push_back(double(f.waits.forRowsNs) * 1e-6);
            room.push_back(double(f.waits.forRoomNs) * 1e-6);
            others.push_back(double(f.waits.forOthersNs) * 1e-6);
            sleeps.push_back(double(f.waits.sleeps));
            firstPeak.push_back(f.extracted > 0 ? f.peakBytes / double(f.extracted) : 0);
            plainPeak.push_back(p.extracted > 0 ? p.peakBytes / double(p.extracted) : 0);
        }
        const std::string head = "N=" + grouped(double(c.n)) + ", " + std::to_string(first.size()) + " pairs" +
                                 (first.size() < std::max(c.firsts.size(), c.plains.size()) ? " (some failed)" : "");
        std::printf("\n  %-50s %12s %12s %12s\n", head.c_str(), "min", "median", "max");
        printSpread("first cold / hand-written reader, each pair (>= 1)", spreadOf(ratio), "%.2f");
        printSpread("first cold extraction, objects/s", spreadOf(first), "%.0f");
        printSpread("hand-written reader, objects/s", spreadOf(plain), "%.0f");
        printSpread("processor time of the extraction, s", spreadOf(firstCpu), "%.3f");
        printSpread("processor time of the reader, s", spreadOf(plainCpu), "%.3f");
        printSpread("  extraction / reader, each pair (<= 1.5)", spreadOf(cpuRatio), "%.2f");
        printSpread("waits for rows (threads making objects), ms", spreadOf(rows), "%.1f");
        printSpread("waits for room (the reading thread), ms", spreadOf(room), "%.1f");
        printSpread("waits for the workers' shares (the caller), ms", spreadOf(others), "%.1f");
        printSpread("  waits that slept", spreadOf(sleeps), "%.0f");
        printSpread("peak bytes per object, extraction", spreadOf(firstPeak), "%.0f");
        printSpread("peak bytes per object, reader", spreadOf(plainPeak), "%.0f");
    }
    std::fflush(stdout);
}

// --- the road on a server ------------------------------------------------------------------------------

// A name registered on the server of an earlier run (a throwaway one, gone
// with its run) is dropped from the registry: it is made again on this
// run's server. A database in a file is never touched.
void forgetServerDatabase(const std::string& name)
{
    const char* folder = std::getenv("VERSANT_DBID");
    odb::DbidRegistry registry(folder ? folder : "");
    if (const auto record = registry.lookup(name); record && !record->location.empty())
        registry.remove(name);
}

struct ServerColumn {
    long n = 0;
    long expected = -1;
    Figures embedded, embeddedWalk;
    Figures socket, socketWalk;
    Figures tcp, tcpWalk;
    MadeRates fileCreate, socketCreate, tcpCreate;
};

MadeRates createRates(const fs::path& data, const std::string& name)
{
    return madeRates(data / (name + ".made"));
}

std::uint64_t requestsOf(const Figures& f)
{
    return f.reads.groupReads + f.reads.faults;
}

int runOnServer(const fs::path& data, const std::vector<long>& sizes, int reps, bool rebuild)
{
    odb::test::PgTestServer::Options options;
    options.durable = true;  // like a real server
    std::unique_ptr<odb::test::PgTestServer> server = odb::test::PgTestServer::start(options);
    if (!server->available()) {
        std::fprintf(stderr, "bench_extract: no PostgreSQL server could be started: %s\n", server->why().c_str());
        return 1;
    }
    ::setenv("PGPASSFILE", server->passFile().c_str(), 1);
    const std::string serverDb = odb::test::PgTestServer::databaseOf(server->freshDatabase());
    const std::string socketLocation = server->socketLocation(serverDb);
    const std::string tcpLocation = server->tcpLocation(serverDb);

    std::printf("bench_extract --server (%s build, %ld CPUs, %s, %zu worker threads), data in %s\n"
                "server: PostgreSQL started by the program (fsync on), Unix socket and TCP on 127.0.0.1\n",
                BENCH_BUILD_TYPE, ::sysconf(_SC_NPROCESSORS_ONLN), cpuName().c_str(), odb::workerThreads(),
                data.c_str());
    // Every demo of a run on a server is made in it (rebuilt or not).
    (void)rebuild;
    std::vector<ServerColumn> columns;
    for (long n : sizes) {
        ServerColumn c;
        c.n = n;
        // The embedded demo is made in this run too: its creation is the
        // reference of the server's.
        buildDemo(data, n, true, dbNameFor(n), std::string());
        std::ifstream(expectedFile(data, n)) >> c.expected;
        const std::string onSocket = "sock" + dbNameFor(n), onTcp = "tcp" + dbNameFor(n);
        for (const std::string& name : {onSocket, onTcp})
            forgetServerDatabase(name);
        buildDemo(data, n, true, onSocket, socketLocation);
        buildDemo(data, n, true, onTcp, tcpLocation);
        c.fileCreate = createRates(data, dbNameFor(n));
        c.socketCreate = createRates(data, onSocket);
        c.tcpCreate = createRates(data, onTcp);
        c.embedded = measure(n, reps, false, dbNameFor(n));
        c.embeddedWalk = measure(n, reps, true, dbNameFor(n));
        c.socket = measure(n, reps, false, onSocket);
        c.socketWalk = measure(n, reps, true, onSocket);
        c.tcp = measure(n, reps, false, onTcp);
        c.tcpWalk = measure(n, reps, true, onTcp);
        // The server goes with the program: so do its names in the registry.
        for (const std::string& name : {onSocket, onTcp})
            forgetServerDatabase(name);
        std::printf("N=%ld measured\n", n);
        std::fflush(stdout);
        columns.push_back(c);
    }

    std::printf(
        "\nCold extraction of a demo project, the benchmark's road (connect, find the project, make it\n"
        "current, extract): objects/s, best of %d, each from a fresh connection; the embedded file and\n"
        "the server databases hold the same demo; ratio: the server's rate / the embedded rate (aim >= 0.8);\n"
        "store requests of one cold extraction (group reads + objects faulted in one by one), server and file.\n\n",
        reps);
    std::printf("%-36s %9s %10s %13s %13s %7s %12s %9s %12s %9s\n", "road, server reached by", "N", "objects",
                "embedded/s", "server/s", "ratio", "group reads", "faults", "file groups", "faults");
    bool counts = true, aim = true, requests = true, created = true;
    for (const ServerColumn& c : columns) {
        struct Line {
            const char* label;
            const Figures& file;
            const Figures& server;
        };
        const Line lines[] = {
            {"benchmark's road, socket", c.embedded, c.socket},
            {"benchmark's road, TCP", c.embedded, c.tcp},
            {"walk forced (walk*), socket", c.embeddedWalk, c.socketWalk},
            {"walk forced (walk*), TCP", c.embeddedWalk, c.tcpWalk},
        };
        for (const Line& l : lines) {
            const double ratio = l.server.coldRate / l.file.coldRate;
            std::printf("%-36s %9s %10zu %13s %13s %7.2f %12llu %9llu %12llu %9llu\n", l.label,
                        grouped(double(c.n)).c_str(), l.server.extracted, grouped(l.file.coldRate).c_str(),
                        grouped(l.server.coldRate).c_str(), ratio,
                        static_cast<unsigned long long>(l.server.reads.groupReads),
                        static_cast<unsigned long long>(l.server.reads.faults),
                        static_cast<unsigned long long>(l.file.reads.groupReads),
                        static_cast<unsigned long long>(l.file.reads.faults));
            counts = counts && long(l.server.extracted) == c.expected && long(l.file.extracted) == c.expected;
            aim = aim && ratio >= 0.8;
            requests = requests && requestsOf(l.server) <= requestsOf(l.file);
        }
        // The demo made through the object model, in this run: in all, and
        // the objects per second of its commits alone (the store's fill).
        std::printf("%-36s %9s   embedded %s, socket %s (%.2f), TCP %s (%.2f)\n", "demo creation (obj/s, ratio)",
                    grouped(double(c.n)).c_str(), grouped(c.fileCreate.whole).c_str(),
                    grouped(c.socketCreate.whole).c_str(), c.socketCreate.whole / c.fileCreate.whole,
                    grouped(c.tcpCreate.whole).c_str(), c.tcpCreate.whole / c.fileCreate.whole);
        std::printf("%-36s %9s   embedded %s, socket %s (%.2f), TCP %s (%.2f)\n", "  its commits alone (obj/s, ratio)",
                    grouped(double(c.n)).c_str(), grouped(c.fileCreate.commits).c_str(),
                    grouped(c.socketCreate.commits).c_str(), c.socketCreate.commits / c.fileCreate.commits,
                    grouped(c.tcpCreate.commits).c_str(), c.tcpCreate.commits / c.fileCreate.commits);
        created = created && c.socketCreate.commits >= 1e5 && c.tcpCreate.commits >= 1e5;
    }
    std::printf("\nAims\n");
    std::printf("  same counts as the demo worked out, file and server, both ways:  %s\n", counts ? "met" : "NOT met");
    std::printf("  server cold extraction >= 0.8 x embedded, socket and TCP:       %s\n", aim ? "met" : "NOT met");
    std::printf("  server requests <= the embedded store's, every road:            %s\n", requests ? "met" : "NOT met");
    std::printf("  the demo's commits on the server >= 100k objects/s:              %s\n", created ? "met" : "NOT met");
    return counts ? 0 : 1;
}

const char* const kUsage =
    "usage: bench_extract [--sizes=10000,100000,1000000] [--reps=K] [--pairs=K] [--first-only] [--data=DIR]\n"
    "                     [--rebuild]\n"
    "       bench_extract --first-cold=N [--data=DIR]\n"
    "       bench_extract --plain=N [--data=DIR]\n"
    "       bench_extract --server [--large] [--sizes=...] [--reps=K] [--data=DIR]\n"
    "  --sizes=N,...    the demo projects' sizes in world objects (default 10000,100000; 100000 with --server)\n"
    "  --reps=K         repetitions of each timed road, the median is printed (default 3)\n"
    "  --pairs=K        pairs of fresh processes, the first cold extraction and the hand-written\n"
    "                   reader, alternated (default 3)\n"
    "  --first-only     only those pairs (and the demos), no figures of this process\n"
    "  --data=DIR       the folder that keeps the demo databases between runs\n"
    "  --rebuild        make the demo databases afresh (and time their making)\n"
    "  --first-cold=N   one first cold extraction of the N demo, as the program runs it\n"
    "  --plain=N        the hand-written reader once on the N demo\n"
    "  --server         the same road on a throwaway PostgreSQL server beside the embedded file\n"
    "  --large          add 1,000,000 objects\n"
    "  -h, --help       this text\n"
    "Options of Google Benchmark (--benchmark_...) are accepted and ignored.\n";

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> sizes = {10000, 100000};
    int reps = 3;
    bool rebuild = false;
    bool onServer = false;
    bool sizesGiven = false, large = false, firstOnly = false;
    long firstColdOnly = 0, plainOnly = 0, pairs = 3;
    fs::path data = fs::path(argv[0]).parent_path() / "bench_extract_data";
    const int ended = bench::readOptions(argc, argv, "bench_extract", kUsage, [&](const std::string& a) -> std::string {
        long value = 0;
        if (a.rfind("--sizes=", 0) == 0) {
            sizesGiven = true;
            if (!bench::countList(a.substr(8), sizes))
                return "takes counts from 1 to 10000000 separated by commas";
        } else if (a.rfind("--reps=", 0) == 0) {
            if (!bench::readCount(a.substr(7), 1000, value))
                return "takes a count from 1 to 1000";
            reps = int(value);
        } else if (a.rfind("--data=", 0) == 0) {
            data = a.substr(7);
            if (data.empty())
                return "takes a folder";
        } else if (a == "--rebuild") {
            rebuild = true;
        } else if (a == "--server") {
            onServer = true;
        } else if (a.rfind("--first-cold=", 0) == 0) {
            if (!bench::readCount(a.substr(13), 10000000, firstColdOnly))
                return "takes a count from 1 to 10000000";
        } else if (a.rfind("--plain=", 0) == 0) {
            if (!bench::readCount(a.substr(8), 10000000, plainOnly))
                return "takes a count from 1 to 10000000";
        } else if (a.rfind("--pairs=", 0) == 0) {
            if (!bench::readCount(a.substr(8), 1000, pairs))
                return "takes a count from 1 to 1000";
        } else if (a == "--first-only") {
            firstOnly = true;
        } else if (a == "--large") {
            large = true;
        } else {
            return "unknown option";
        }
        return {};
    });
    if (ended >= 0)
        return ended;
    data = fs::absolute(data);
    if (plainOnly > 0) {
        // The hand-written reader knows nothing of the engine: nothing is started for it.
        try {
            const bench::PlainExtraction plain =
                bench::plainExtraction(sqliteFile(data, plainOnly), L"Demo", listedTypeCodes());
            std::printf("plain %zu %.1f %zu %.4f\n", plain.objects, double(plain.objects) / plain.seconds,
                        peakResidentBytes(), plain.cpuSeconds);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        return 0;
    }
    // The process started again for one first cold extraction prints only its figures.
    if (firstColdOnly == 0)
        bench::printMachine();
    setUpEnvironment(data);
    // After the environment is set: start-up reads the INI file it names.
    zel_startUp();
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    database.initDatabaseEnvironment();
    for (const char* name : {"plant.def", "parts.art", "net.sys"})
        makeDatabase(name);
    if (firstColdOnly > 0) {
        // Nothing of the demo was read in this process before: the one
        // measurement is its first cold extraction.
        if (!database.databaseExists(vc_String(dbNameFor(firstColdOnly).c_str()))) {
            std::fprintf(stderr, "no demo database of %ld objects in %s\n", firstColdOnly, data.c_str());
            return 1;
        }
        const Figures first = measure(firstColdOnly, 1, false, dbNameFor(firstColdOnly));
        std::printf("first-cold %zu %.1f %zu %.4f %llu %llu %llu %llu\n", first.extracted, first.coldRate,
                    peakResidentBytes(), first.cpuSeconds, static_cast<unsigned long long>(first.waits.forRowsNs),
                    static_cast<unsigned long long>(first.waits.forRoomNs),
                    static_cast<unsigned long long>(first.waits.forOthersNs),
                    static_cast<unsigned long long>(first.waits.sleeps));
        return 0;
    }
    if (onServer) {
        if (!sizesGiven)
            sizes = {100000};
        if (large)
            sizes.push_back(1000000);
        return runOnServer(data, sizes, reps, rebuild);
    }

    std::printf("bench_extract (%s build, SQLite %s, %ld CPUs, %s, %zu worker threads), data in %s\n", BENCH_BUILD_TYPE,
                sqlite3_libversion(), ::sysconf(_SC_NPROCESSORS_ONLN), cpuName().c_str(), odb::workerThreads(),
                data.c_str());
    std::vector<Column> columns;
    for (long n : sizes) {
        Column c;
        c.n = n;
        c.createdNow = buildDemo(data, n, rebuild, dbNameFor(n), std::string());
        c.created = madeRates(madeFile(data, n));
        std::ifstream(expectedFile(data, n)) >> c.expected;
        columns.push_back(c);
    }

    // Each first cold extraction in a process of its own, before this one
    // has read anything, in pairs with the hand-written reader, also in a
    // process of its own; the pairs alternate which goes first.
    for (Column& c : columns) {
        for (long pair = 0; pair < pairs; ++pair) {
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == (pair % 2 == 0))
                    c.firsts.push_back(firstColdInFreshProcess(data, c.n));
                else
                    c.plains.push_back(plainInFreshProcess(data, c.n));
            }
        }
        c.first = medianByRate(c.firsts);
    }
    printPairs(columns);
    if (firstOnly) {
        bool counts = true;
        for (const Column& c : columns) {
            for (const FirstCold& f : c.firsts)
                counts = counts && f.extracted == c.expected;
            for (const FirstCold& f : c.plains)
                counts = counts && f.extracted == c.expected;
        }
        std::printf("\n  same counts as the demo worked out, both ways:                  %s\n",
                    counts ? "met" : "NOT met");
        return counts ? 0 : 1;
    }
    for (Column& c : columns) {
        c.road = measure(c.n, reps, false, dbNameFor(c.n));
        c.walk = measure(c.n, reps, true, dbNameFor(c.n));
        c.ref = measureReference(sqliteFile(data, c.n), c.road.loids, reps);
        std::printf("N=%ld measured\n", c.n);
        std::fflush(stdout);
    }

    std::printf("\nExtraction of a demo project: rates in objects/s, best of %d; each cold run and each reference\n"
                "from a fresh connection; references: plain SQLite on the same file, same rows, same run.\n\n",
                reps);
    std::printf("%-52s", "world objects N");
    for (const Column& c : columns)
        std::printf(" %13s", grouped(double(c.n)).c_str());
    std::printf("\n");
    printRow("objects extracted", columns, [](const Column& c) { return double(c.road.extracted); });
    printRow("  expected (worked out by the demo generator)", columns,
             [](const Column& c) { return double(c.expected); });
    printRow("  with the walk forced", columns, [](const Column& c) { return double(c.walk.extracted); });
    printRow("cold extraction, benchmark's road", columns, [](const Column& c) { return c.road.coldRate; });
    printRow("cold extraction, walk forced (walk*)", columns, [](const Column& c) { return c.walk.coldRate; });
    printRow("first cold extraction of a fresh process, road", columns, [](const Column& c) { return c.first.rate; });
    printRow("SQLite IN-batches of 500, random order", columns, [](const Column& c) { return c.ref.inRandom; });
    printRow("SQLite IN-batches of 500, sorted", columns, [](const Column& c) { return c.ref.inSorted; });
    printRow("SQLite IN-batches of 500 by row key, random", columns,
             [](const Column& c) { return c.ref.inRandomByRow; });
    printRow("SQLite full scan of the object table", columns, [](const Column& c) { return c.ref.fullScan; });
    printRow("walk over cached objects, benchmark's road", columns, [](const Column& c) { return c.road.cachedRate; });
    printRow("walk over cached objects, walk*", columns, [](const Column& c) { return c.walk.cachedRate; });
    printRow("bytes per cached object (RSS growth / objects)", columns,
             [](const Column& c) { return c.road.bytesPerObject; });
    printRow("  the same, walk*", columns, [](const Column& c) { return c.walk.bytesPerObject; });
    printRow("peak bytes per object, first cold process", columns, [](const Column& c) {
        return c.first.extracted > 0 ? c.first.peakBytes / double(c.first.extracted) : 0.0;
    });
    printRow("demo creation (objects/s)", columns, [](const Column& c) { return c.created.whole; });
    printRow("  made objects per second of its commits", columns, [](const Column& c) { return c.created.commits; });
    printRow(
        "store requests of a cold extraction, road: group reads", columns,
        [](const Column& c) { return double(c.road.reads.groupReads); }, nullptr, true);
    printRow(
        "  of them activated on several threads", columns,
        [](const Column& c) { return double(c.road.reads.sharedReads); }, nullptr, true);
    printRow(
        "  objects faulted in one by one", columns, [](const Column& c) { return double(c.road.reads.faults); },
        nullptr, true);
    printRow(
        "  objects extracted per request", columns,
        [](const Column& c) {
            return double(c.road.extracted) /
                   double(std::max<std::uint64_t>(1, c.road.reads.groupReads + c.road.reads.faults));
        },
        "%.1f");
    printRow(
        "  the same, walk*: group reads", columns, [](const Column& c) { return double(c.walk.reads.groupReads); },
        nullptr, true);
    printRow(
        "  objects faulted in one by one, walk*", columns, [](const Column& c) { return double(c.walk.reads.faults); },
        nullptr, true);

    std::printf("\nRatios (aim)\n");
    printRow(
        "cold, road / SQLite IN random (>= 1)", columns,
        [](const Column& c) { return c.road.coldRate / c.ref.inRandom; }, "%.2f");
    printRow(
        "cold, walk* / SQLite IN random (>= 1)", columns,
        [](const Column& c) { return c.walk.coldRate / c.ref.inRandom; }, "%.2f");
    printRow("  the reference: SQLite IN random, objects/s", columns, [](const Column& c) { return c.ref.inRandom; });
    printRow(
        "cold, road / SQLite IN random by row key", columns,
        [](const Column& c) { return c.road.coldRate / c.ref.inRandomByRow; }, "%.2f");
    printRow("  the reference: SQLite IN random by row key, obj/s", columns,
             [](const Column& c) { return c.ref.inRandomByRow; });
    printRow(
        "cold, road / SQLite full scan (>= 0.25 at 1M)", columns,
        [](const Column& c) { return c.road.coldRate / c.ref.fullScan; }, "%.2f");
    printRow(
        "cold, walk* / SQLite full scan", columns, [](const Column& c) { return c.walk.coldRate / c.ref.fullScan; },
        "%.2f");
    printRow(
        "first cold / SQLite full scan (>= 0.5 at 1M)", columns,
        [](const Column& c) { return c.first.rate / c.ref.fullScan; }, "%.2f");
    printRow("  the reference: SQLite full scan, objects/s", columns, [](const Column& c) { return c.ref.fullScan; });
    printRow(
        "first cold / cold road, best of the reps (>= 0.8)", columns,
        [](const Column& c) { return c.first.rate / c.road.coldRate; }, "%.2f");
    printRow("  the reference: cold road, best of the reps, obj/s", columns,
             [](const Column& c) { return c.road.coldRate; });
    const Column& first = columns.front();
    std::printf("%-52s", "cold, road: rate / rate at the smallest N (>= 0.7)");
    for (const Column& c : columns)
        std::printf(" %13.2f", c.road.coldRate / first.road.coldRate);
    std::printf("\n%-52s", "cold, walk*: rate / rate at the smallest N (>= 0.7)");
    for (const Column& c : columns)
        std::printf(" %13.2f", c.walk.coldRate / first.walk.coldRate);
    std::printf("\n");

    std::printf("\nAims\n");
    bool counts = true;
    for (const Column& c : columns) {
        counts = counts && long(c.road.extracted) == c.expected && long(c.walk.extracted) == c.expected;
        for (const FirstCold& f : c.firsts)
            counts = counts && f.extracted == c.expected;
        for (const FirstCold& f : c.plains)
            counts = counts && f.extracted == c.expected;
    }
    std::printf("  same counts as the demo worked out, every way:                  %s\n", counts ? "met" : "NOT met");
    auto verdict = [](bool ok) { return ok ? "met" : "NOT met"; };
    bool inRandom = true;
    for (const Column& c : columns)
        inRandom = inRandom && c.road.coldRate >= c.ref.inRandom;
    std::printf("  cold extraction >= SQLite IN-batches in random order, every N:  %s\n", verdict(inRandom));
    const Column& last = columns.back();
    if (last.n >= 1000000) {
        std::printf("  cold extraction >= 25%% of the full scan at 1M:                  %s (%.2f)\n",
                    verdict(last.road.coldRate >= 0.25 * last.ref.fullScan), last.road.coldRate / last.ref.fullScan);
        std::printf("  first cold extraction >= 0.5 x the full scan at 1M:             %s (%.2f)\n",
                    verdict(last.first.rate >= 0.5 * last.ref.fullScan), last.first.rate / last.ref.fullScan);
        std::printf("  first cold extraction >= 0.8 x the best cold one at 1M:         %s (%.2f)\n",
                    verdict(last.first.rate >= 0.8 * last.road.coldRate), last.first.rate / last.road.coldRate);
        std::printf("  rate at 1M >= 0.7 x rate at 10k:                                 %s (%.2f)\n",
                    verdict(last.road.coldRate >= 0.7 * first.road.coldRate), last.road.coldRate / first.road.coldRate);
        std::printf("  walk over cached objects >= 5M objects/s at 1M:                  %s (%s)\n",
                    verdict(last.road.cachedRate >= 5e6), grouped(last.road.cachedRate).c_str());
        std::printf("  <= 500 bytes per cached object at 1M:                            %s (%.0f)\n",
                    verdict(last.road.bytesPerObject <= 500), last.road.bytesPerObject);
        const double peak = last.first.extracted > 0 ? last.first.peakBytes / double(last.first.extracted) : 0.0;
        std::printf("  <= 600 bytes per object at the first cold extraction's peak:    %s (%.0f)\n",
                    verdict(peak > 0 && peak <= 600), peak);
        std::printf("  demo creation >= 100k objects/s at 1M:                           %s (%s)\n",
                    verdict(last.created.whole >= 1e5), grouped(last.created.whole).c_str());
    } else {
        std::printf("  (the aims at 1M need --sizes=...,1000000)\n");
    }
    std::printf("\nDemo creation: ");
    for (const Column& c : columns)
        std::printf("N=%ld %s  ", c.n, c.createdNow ? "made in this run" : "figure from when the demo was made");
    std::printf("\n");
    return 0;
}
