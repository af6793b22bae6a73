// vskr_demodb: makes the demo database of the benchmark.
//
//   vskr_demodb [-objects <count>] [-seed <number>] [-commit <count>] <database> <project>
//
// Reads the environment as the benchmark does (the INI file named by
// VOSKARE_INI, the database folders of VERSANT_DB and VERSANT_DBID), makes
// the definition, article and system databases of the INI file and the demo
// database when they are missing, fills the demo database with a project of
// <count> world objects (10000 unless told; committed -commit objects at a
// time, 200000 unless told) and stores the two names as the benchmark's last
// used ones. A project of that name that exists already is left as it is
// (exit status 0, nothing made).
//
// An INI file without the name of one of the three databases is refused
// before anything is made (exit status 1).
//
// A run that was killed leaves no project of that name (it takes its name
// with its last object), only an incomplete one: the next run removes it and
// makes the project again. Runs on the same installation take turns, so
// programs started together neither fail on each other's databases nor make
// the project twice.

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "demo_project.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "schema_registration.h"
#include "tool_common.h"
#include "vc_Environment.h"
#include "zel_Project.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace {

const wchar_t kBenchSettings[] = L"VSKRBench";

// Makes the database when it is missing, and creates it when it is made but
// not created yet: a run killed between the two steps left it so, and the
// creation is what makes it connectable.
void makeDatabaseIfMissing(ow_Database& database, const vc_String& name)
{
    if (name.isEmpty())
        return;
    const std::string narrow = name.asChar();
    bool made = false;
    if (!database.databaseExists(name)) {
        try {
            dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", narrow.c_str());
            made = true;
        } catch (const PError&) {
            // Made meanwhile by another program: the database is there all the same.
            if (!database.databaseExists(name))
                throw;
        }
    }
    // Nothing to do for a database that is created already.
    dom->utility(O_UTIL_CREATEDB, "", narrow.c_str());
    if (made)
        tools::say("made database " + narrow.substr(0, narrow.find('@')));
}

// Holds an exclusive lock on a file in the database folder for the life of
// the run: generators started together take turns.
class RunLock {
public:
    RunLock()
    {
        o_envinfo info = {};
        dom->oscp("", "-d", &info);
        if (info.dbroot[0] == '\0')
            throw PError(PError::BadArgument, "no database folder is set (VERSANT_DB)");
        const std::string path = std::string(info.dbroot) + "/.vskr_demodb.lock";
        m_fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            throw PError(PError::CommitFailed, "the lock " + path + " cannot be opened: " + std::strerror(errno));
        while (::flock(m_fd, LOCK_EX) != 0)
            if (errno != EINTR)
                throw PError(PError::CommitFailed, "the lock " + path + " cannot be taken: " + std::strerror(errno));
    }
    ~RunLock() { ::close(m_fd); }
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

private:
    int m_fd = -1;
};

bool projectExists(const vc_String& dbName, const vc_String& projectName)
{
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select(dbName.asChar(), 1, PPredicate());
    for (std::size_t i = 0; i < projects.size(); ++i) {
        auto* project = static_cast<zel_Project*>(projects[i].get());
        if (project != nullptr && vc_String((project)->name().asWChar()) == projectName)
            return true;
    }
    return false;
}

// The INI file names the definition, article and system databases the demo
// needs: an empty name would make a database of the bare suffix (".art"),
// or none that the session can open on.
void requireDatabaseNames()
{
    std::string missing;
    const std::pair<const char*, vc_String> names[] = {{"DEF_DB", vc_Environment::defaultdbName()},
                                                       {"ART_DB", vc_Environment::articledbName()},
                                                       {"SYS_DB", vc_Environment::sysdbName()}};
    for (const auto& [key, name] : names)
        if (name.isEmpty())
            missing += std::string(missing.empty() ? "" : ", ") + key;
    if (!missing.empty())
        throw PError(PError::BadArgument, "the INI file " + vc_Environment::voskareInitFile().copyAsUTF8() +
                                              " names no database in " + missing + "; nothing made");
}

std::int64_t countArgument(const std::string& text, const char* what)
{
    std::size_t used = 0;
    long long value = -1;
    try {
        value = std::stoll(text, &used);
    } catch (...) {
    }
    if (used != text.size() || value < 1 || value > 100000000)
        throw tools::UsageError{std::string(what) + " must be a number from 1 to 100000000"};
    return value;
}

}  // namespace

int main(int argc, char** argv)
{
    zel_startUp();
    return tools::run("vskr_demodb", "[-objects <count>] [-seed <number>] [-commit <count>] <database> <project>", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        demo::ProjectShape shape;
        std::size_t i = 0;
        for (; i + 1 < a.size() && (a[i] == "-objects" || a[i] == "-seed" || a[i] == "-commit"); i += 2) {
            if (a[i] == "-objects")
                shape.objects = countArgument(a[i + 1], "the object count");
            else if (a[i] == "-commit")
                shape.commitEvery = countArgument(a[i + 1], "the objects per commit");
            else
                shape.seed = std::uint32_t(countArgument(a[i + 1], "the seed"));
        }
        if (a.size() != i + 2)
            throw tools::UsageError{"the arguments are the options, the database and the project"};
        const vc_String dbName(tools::databaseArgument(a[i]).c_str());
        const vc_String projectName(tools::plainArgument(a[i + 1], "the project name").c_str());

        requireDatabaseNames();
        ow_Database& database = *getDatabaseMgr()->getDatabase();
        database.initDatabaseEnvironment();
        const RunLock turn;
        for (const vc_String& name :
             {database.definitionDbName(), database.articleDbName(), database.systemDbName(), dbName})
            makeDatabaseIfMissing(database, name);

        database.openSession();
        if (!database.connectDatabase(dbName))
            throw PError(PError::NotConnected, "cannot connect the database " + std::string(dbName.asChar()));
        database.setDefaultDatabase(dbName);
        if (projectExists(dbName, projectName)) {
            tools::say("the project " + std::string(projectName.asChar()) + " exists already; nothing made");
        } else {
            if (demo::removeIncompleteProject(a[i + 1]) > 0)
                tools::say("removed the incomplete project " + a[i + 1] + " of an interrupted run");
            const auto start = std::chrono::steady_clock::now();
            const demo::BuildResult made = demo::buildProject(a[i + 1], shape, [](std::int64_t done, std::int64_t all) {
                std::printf("\r%lld of %lld objects", static_cast<long long>(done), static_cast<long long>(all));
                std::fflush(stdout);
            });
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("\n");
            tools::say("made project " + a[i + 1] + " in " + a[i] + ": " + std::to_string(made.objects) +
                       " world objects, " + std::to_string(made.extracted) +
                       " of them extracted by the benchmark, in " + std::to_string(int(seconds + 0.5)) + " s");
        }
        database.disconnectDatabase(dbName);
        database.closeSession(true);

        vc_Environment::setRegUserVar(kBenchSettings, L"DBNAME", dbName);
        vc_Environment::setRegUserVar(kBenchSettings, L"PRJNAME", projectName);
    });
}
