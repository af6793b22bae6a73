// Bench program of making world objects in bulk through the object model.
//
// For demo projects of N world objects (the demo generator's own making:
// areas, structure and composite filings, mixed types, two stored values
// each, committed in parts) it prints, for every N and in one run:
//   - creation: the whole making, from the empty database to the last
//     commit and the disconnection that delivers the queued change notices,
//     in objects per second, and the same per second of its commits alone;
//   - the reference: the engine's floor, the very rows the making stored
//     (its object table, read back from the made file before the clock
//     starts) inserted into a fresh SQLite file of the same table, indexes
//     and settings, one transaction per part as the making commits, with
//     the same prepared statement for every row, in rows per second;
//   - two ratios: the time per made object over the time per inserted row
//     of the reference (the making's seconds / objects against the
//     reference's seconds / rows; above 1: making an object costs more than
//     storing a row), and the whole making over the reference storing the
//     same rows (an object makes two rows or more, so this one is the cost
//     per object against the rows it stores).
// Every repetition makes the database afresh in a child process (the
// measuring process holds nothing of an earlier one); the figures are the
// median of the repetitions, the spread beside them.
//
//   bench_create [--sizes=10000,100000,1000000] [--reps=3] [--data=DIR]
//
// The program keeps its own world in the data folder (INI file, database
// folders, per-user values, DBA password file) and reads nothing of the
// user's; the made databases are removed after each measurement.

#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "bench_demo_environment.h"
#include "bench_machine.h"
#include "bench_support.h"
#include "demo_project.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "schema_registration.h"
#include "tool_common.h"
#include "vc_String.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::secondsSince;

using bench_demo::makeDatabase;

// What one repetition measured, as the child hands it back.
struct Run {
    double seconds = 0;        // the whole making
    double commitSeconds = 0;  // of it, in the commits
    double rawSeconds = 0;     // the reference
    long long objects = 0;
    long long rows = 0;  // stored rows, the reference's too
};

struct Row {
    std::int64_t pos;
    std::int64_t loid;
    std::int64_t cls;
    std::string data;
};

void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

std::vector<Row> readRows(const fs::path& file)
{
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT pos, loid, cls, data FROM obj ORDER BY pos", -1, &st, nullptr), db, "select");
    std::vector<Row> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(st, 3));
        rows.push_back(Row{sqlite3_column_int64(st, 0), sqlite3_column_int64(st, 1), sqlite3_column_int64(st, 2),
                           std::string(bytes, std::size_t(sqlite3_column_bytes(st, 3)))});
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

// The rows stored into a fresh file of the engine's table and settings, in
// transactions of part rows each; seconds.
double storeRaw(const fs::path& file, const std::vector<Row>& rows, std::size_t part)
{
    fs::remove(file);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
    const auto t0 = Clock::now();
    sqlite3* db = nullptr;
    check(sqlite3_open(file.c_str(), &db), db, "open");
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA cache_size=-8192",
          "CREATE TABLE obj(pos INTEGER PRIMARY KEY, loid INTEGER NOT NULL, cls INTEGER NOT NULL, data BLOB NOT NULL)",
          "CREATE UNIQUE INDEX obj_loid ON obj(loid)", "CREATE INDEX obj_cls ON obj(cls)"})
        check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO obj(pos, loid, cls, data) VALUES(?, ?, ?, ?)", -1, &insert, nullptr), db,
          "insert");
    for (std::size_t begin = 0; begin < rows.size(); begin += part) {
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
        for (std::size_t i = begin; i < std::min(rows.size(), begin + part); ++i) {
            sqlite3_bind_int64(insert, 1, rows[i].pos);
            sqlite3_bind_int64(insert, 2, rows[i].loid);
            sqlite3_bind_int64(insert, 3, rows[i].cls);
            sqlite3_bind_blob(insert, 4, rows[i].data.data(), int(rows[i].data.size()), SQLITE_STATIC);
            check(sqlite3_step(insert), db, "step");
            sqlite3_reset(insert);
        }
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
    const double seconds = secondsSince(t0);
    fs::remove(file);
    fs::remove(file.string() + "-wal");
    fs::remove(file.string() + "-shm");
    return seconds;
}

// One repetition in a child process: the demo of n objects made into a fresh
// database, then the reference on its rows.
Run measureOnce(const fs::path& data, long n)
{
    const std::string name = "create" + std::to_string(n);
    int channel[2];
    if (::pipe(channel) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        int status = 0;
        Run run;
        try {
            ow_Database& database = *getDatabaseMgr()->getDatabase();
            const vc_String wide(name.c_str());
            if (database.databaseExists(wide))
                dom->utility(O_UTIL_REMOVEDB, "-rmdir", name.c_str());
            dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", name.c_str());
            dom->utility(O_UTIL_CREATEDB, "", name.c_str());
            database.openSession();
            if (!database.connectDatabase(wide) || !database.setDefaultDatabase(wide))
                throw PError(PError::NotConnected, "the new database " + name + " cannot be connected");
            demo::ProjectShape shape;
            shape.objects = n;
            const auto t0 = Clock::now();
            const demo::BuildResult made = demo::buildProject("Demo", shape, {});
            database.disconnectDatabase(wide);
            run.seconds = secondsSince(t0);
            run.commitSeconds = made.commitSeconds;
            run.objects = made.objects;
            database.closeSession(true);
            const std::vector<Row> rows = readRows(data / "db" / name / "db.sqlite");
            run.rows = static_cast<long long>(rows.size());
            run.rawSeconds = storeRaw(data / "raw.sqlite", rows, std::size_t(shape.commitEvery));
            dom->utility(O_UTIL_REMOVEDB, "-rmdir", name.c_str());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "making %s failed: %s\n", name.c_str(), e.what());
            status = 1;
        }
        if (::write(channel[1], &run, sizeof run) != ssize_t(sizeof run))
            status = 1;
        ::close(channel[1]);
        std::fflush(stdout);
        std::_Exit(status);
    }
    ::close(channel[1]);
    Run run;
    const bool got = ::read(channel[0], &run, sizeof run) == ssize_t(sizeof run);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the demo of %ld objects could not be made\n", n);
        std::exit(1);
    }
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string grouped(double value)
{
    std::string digits = std::to_string(static_cast<long long>(value + 0.5));
    for (int i = int(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(std::size_t(i), ",");
    return digits;
}

const char* const kUsage = "usage: bench_create [--sizes=10000,100000,1000000] [--reps=3] [--data=DIR]\n"
                           "  --sizes=N,...  the demo projects' sizes in world objects (each 1 to 10000000)\n"
                           "  --reps=K       repetitions of each size, the median is printed (default 3)\n"
                           "  --data=DIR     the folder of the bench's own environment\n"
                           "  -h, --help     this text\n"
                           "Options of Google Benchmark (--benchmark_...) are accepted and ignored.\n";

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> sizes = {10000, 100000, 1000000};
    int reps = 3;
    fs::path data = fs::path(argv[0]).parent_path() / "bench_create_data";
    const int ended = bench::readOptions(argc, argv, "bench_create", kUsage, [&](const std::string& a) -> std::string {
        long value = 0;
        if (a.rfind("--sizes=", 0) == 0) {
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
        } else {
            return "unknown option";
        }
        return {};
    });
    if (ended >= 0)
        return ended;
    data = fs::absolute(data);
    bench::printMachine();
    bench_demo::setUpEnvironment(data);
    ::unsetenv("VOSKARE_DB_SERVER");
    zel_startUp();
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    database.initDatabaseEnvironment();
    for (const char* name : {"plant.def", "parts.art", "net.sys"})
        makeDatabase(name);

    std::printf("bench_create (%s build, SQLite %s), median of %d runs, each in a fresh process\n", BENCH_BUILD_TYPE,
                sqlite3_libversion(), reps);
    std::printf("ratios: time per made object / time per inserted row of the reference (above 1: an object costs "
                "more than a row);\n        the whole making / the reference storing the same rows (one object "
                "makes several rows, so this is the ratio per object)\n\n");
    std::printf("%12s %16s %16s %22s %14s %22s %16s\n", "objects N", "us/obj / us/row", "making / rows",
                "reference: rows/s", "creation/s", "  (min - max)", "per s of commits");
    bool reached = false;
    for (long n : sizes) {
        std::vector<double> rates, commitRates, rawRates, ratios, wholeRatios;
        long long rows = 0;
        for (int r = 0; r < reps; ++r) {
            const Run run = measureOnce(data, n);
            rates.push_back(double(run.objects) / run.seconds);
            commitRates.push_back(run.commitSeconds > 0 ? double(run.objects) / run.commitSeconds : 0);
            rawRates.push_back(double(run.rows) / run.rawSeconds);
            // Within one repetition: the making and its reference ran on the same machine moments apart.
            ratios.push_back((run.seconds / double(run.objects)) / (run.rawSeconds / double(run.rows)));
            wholeRatios.push_back(run.seconds / run.rawSeconds);
            rows = run.rows;
        }
        const double rate = median(rates);
        const double raw = median(rawRates);
        std::printf("%12s %16.2f %16.2f %22s %14s %10s - %-10s %16s   (%lld stored rows, %.2f per object)\n",
                    grouped(double(n)).c_str(), median(ratios), median(wholeRatios), grouped(raw).c_str(),
                    grouped(rate).c_str(), grouped(*std::min_element(rates.begin(), rates.end())).c_str(),
                    grouped(*std::max_element(rates.begin(), rates.end())).c_str(),
                    grouped(median(commitRates)).c_str(), rows, double(rows) / double(n));
        std::fflush(stdout);
        if (n >= 1000000)
            reached = rate >= 1e5;
    }
    if (sizes.back() >= 1000000)
        std::printf("\ncreation >= 100k objects/s at 1M: %s\n", reached ? "met" : "NOT met");
    return 0;
}
