// Bench program of the benchmark's extraction.
//
// For demo projects of N world objects (areas, structure and composite
// trees, mixed types of the benchmark's list and some others, two stored
// properties each) it measures, from a freshly connected database each time:
//   - the extraction the benchmark runs: the project made current, then
//     collectObjectsBySpec with the benchmark's object spec, in objects per
//     second;
//   - the engine's raw group read of the same objects (one greadobjs of the
//     LOIDs the extraction found), the reference taken in the same run.
// Rates are given per N, so that a cost not linear in N shows.
//
// The demo databases are made once per N (in a child process, so the
// measuring process starts clean) and kept in the data folder for later
// runs. The program sets up an environment of its own there (INI file,
// database folders, per-user values, DBA password file) and reads nothing of
// the user's.
//
//   bench_extract [--sizes=10000,100000,1000000] [--reps=K] [--data=DIR] [--rebuild]
// Options of Google Benchmark (--benchmark_...) are accepted and ignored.

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VskrBenchTypes.h"
#include "demo_project.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_DatabaseServices.h"
#include "tool_common.h"
#include "vc_Collection.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "schema_registration.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef BENCH_BUILD_TYPE
#define BENCH_BUILD_TYPE "unknown"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}


// The program's own world in the data folder.
void setUpEnvironment(const fs::path& data)
{
    for (const char* folder : {"db", "prj", "config", "home"})
        fs::create_directories(data / folder);
    const fs::path ini = data / "voskare.ini";
    if (!fs::exists(ini))
        std::ofstream(ini) << "[GLOBAL]\nPRJ_PATH=" << (data / "prj").string()
                           << "\nDEF_DB=plant\nART_DB=parts\nSYS_DB=net\n";
    // The administrator's password: random, in a file private from the start.
    const fs::path password = data / "dba-password";
    if (!fs::exists(password) && !tools::makeSecretFile(password.string())) {
        std::fprintf(stderr, "the password file %s cannot be made\n", password.c_str());
        std::exit(1);
    }
    ::setenv("VOSKARE_INI", ini.c_str(), 1);
    ::setenv("VERSANT_DB", (data / "db").c_str(), 1);
    ::setenv("VERSANT_DBID", (data / "db").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (data / "config").c_str(), 1);
    ::setenv("HOME", (data / "home").c_str(), 1);
    ::setenv("DBA_PASSWORD_FILE", password.c_str(), 1);
    ::unsetenv("VERSANT_DBID_NODE");
    ::unsetenv("DBA_PASSWORD");
}

void makeDatabase(const std::string& name)
{
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    if (database.databaseExists(vc_String(name.c_str())))
        return;
    dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", name.c_str());
    dom->utility(O_UTIL_CREATEDB, "", name.c_str());
}

std::string dbNameFor(long n)
{
    return "extract" + std::to_string(n);
}

fs::path expectedFile(const fs::path& data, long n)
{
    return data / (dbNameFor(n) + ".expected");
}

// Makes the demo database of N objects in a child process; the number of
// objects the extraction must find goes to <data>/<db>.expected for later
// runs.
void buildDemo(const fs::path& data, long n, bool rebuild)
{
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    const std::string name = dbNameFor(n);
    const vc_String wide(name.c_str());
    if (database.databaseExists(wide) && fs::exists(expectedFile(data, n)) && !rebuild)
        return;
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 0;
        try {
            if (database.databaseExists(wide))
                dom->utility(O_UTIL_REMOVEDB, "-f", name.c_str());
            makeDatabase(name);
            database.openSession();
            database.connectDatabase(wide);
            database.setDefaultDatabase(wide);
            const auto t0 = Clock::now();
            demo::ProjectShape shape;
            shape.objects = n;
            const demo::BuildResult made = demo::buildProject("Demo", shape, {});
            std::printf("N=%ld: demo database %s made in %.1f s (%lld world objects, %lld to extract)\n",
                        n, name.c_str(), secondsSince(t0), static_cast<long long>(made.objects),
                        static_cast<long long>(made.extracted));
            database.disconnectDatabase(wide);
            database.closeSession(true);
            std::ofstream(expectedFile(data, n)) << made.extracted << "\n";
        } catch (const PError& e) {
            std::fprintf(stderr, "making %s failed: error %d %s\n", name.c_str(), int(e.get_error_number()),
                         e.what());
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
    double extractRate = 0;
    double groupReadRate = 0;
    std::size_t extracted = 0;
};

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
Figures measure(long n, int reps, bool walkOnly)
{
    if (walkOnly)
        ::setenv("SELECT_ON_WOCOUNT", "-1", 1);
    else
        ::unsetenv("SELECT_ON_WOCOUNT");
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    const std::string dbName = dbNameFor(n);
    const zel_TokenString spec(benchObjectSpec().c_str(), ";");
    Figures best;
    for (int rep = 0; rep < reps; ++rep) {
        // The benchmark's road: connect, find, make current, extract.
        freshSession(dbName);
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
        const double extractSeconds = secondsSince(t0);
        // The identities outlive the session; the objects do not.
        std::vector<odb::Loid> ids;
        ids.reserve(std::size_t(objects.count()));
        for (std::size_t i = 0; i < std::size_t(objects.count()); ++i)
            ids.push_back(PLink(objects[i]).loid());
        ow_GlobalContext::instance().setCurrentProject(nullptr, true);
        best.extracted = std::size_t(objects.count());
        objects.clear();

        // The reference: one group read of the same objects.
        freshSession(dbName);
        PLinkVstr again;
        for (odb::Loid id : ids)
            again.add(PLink::fromLoid(id));
        const auto t1 = Clock::now();
        dom->greadobjs(again, dbName.c_str(), NOLOCK, 0, 0);
        const double readSeconds = secondsSince(t1);

        best.extractRate = std::max(best.extractRate, double(best.extracted) / extractSeconds);
        best.groupReadRate = std::max(best.groupReadRate, double(ids.size()) / readSeconds);
    }
    database.disconnectDatabase(vc_String(dbName.c_str()));
    database.closeSession(false);
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    zel_startUp();
    std::vector<long> sizes = {10000, 100000};
    int reps = 3;
    bool rebuild = false;
    fs::path data = fs::path(argv[0]).parent_path() / "bench_extract_data";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--sizes=", 0) == 0) {
            sizes.clear();
            std::string list = a.substr(8);
            for (std::size_t p = 0; p <= list.size();) {
                const std::size_t q = std::min(list.find(',', p), list.size());
                sizes.push_back(std::stol(list.substr(p, q - p)));
                p = q + 1;
            }
        } else if (a.rfind("--reps=", 0) == 0) {
            reps = std::max(1, std::stoi(a.substr(7)));
        } else if (a.rfind("--data=", 0) == 0) {
            data = a.substr(7);
        } else if (a == "--rebuild") {
            rebuild = true;
        } else if (a.rfind("--benchmark_", 0) != 0) {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    setUpEnvironment(fs::absolute(data));
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    database.initDatabaseEnvironment();
    for (const char* name : {"plant.def", "parts.art", "net.sys"})
        makeDatabase(name);

    std::printf("bench_extract (%s build), data in %s\n", BENCH_BUILD_TYPE, fs::absolute(data).c_str());
    for (long n : sizes)
        buildDemo(fs::absolute(data), n, rebuild);

    std::printf("\nExtraction of a demo project (best of %d, each from a freshly connected database)\n", reps);
    std::printf("%-10s %-6s %10s %10s %16s %20s %7s\n", "N", "top", "extracted", "expected", "extraction /s",
                "raw group read /s", "ratio");
    std::vector<Figures> all[2];
    for (long n : sizes) {
        for (int walkOnly = 0; walkOnly < 2; ++walkOnly) {
            const Figures f = measure(n, reps, walkOnly != 0);
            all[walkOnly].push_back(f);
            long expected = -1;
            std::ifstream(expectedFile(fs::absolute(data), n)) >> expected;
            const char* mode = walkOnly ? "walk" : (n > 45000 ? "query" : "walk");
            std::printf("%-10ld %-6s %10zu %10ld %16.0f %20.0f %7.2f%s\n", n, walkOnly ? "walk*" : mode, f.extracted,
                        expected, f.extractRate, f.groupReadRate, f.extractRate / f.groupReadRate,
                        long(f.extracted) == expected ? "" : "  WRONG COUNT");
            std::fflush(stdout);
        }
    }
    std::printf("\ntop: how the project's top-level objects were chosen (as the benchmark does: a database query\n"
                "above 45000 stored world objects, else a walk); walk*: the walk forced (SELECT_ON_WOCOUNT=-1).\n");
    for (int walkOnly = 0; walkOnly < 2; ++walkOnly) {
        std::printf("Linearity%s (extraction rate / rate at N=%ld):", walkOnly ? ", walk*" : "", sizes.front());
        for (std::size_t i = 0; i < all[walkOnly].size(); ++i)
            std::printf("  N=%ld x%.2f", sizes[i], all[walkOnly][i].extractRate / all[walkOnly].front().extractRate);
        std::printf("\n");
    }
    return 0;
}
