// vskr_demodb: makes the demo database of the benchmark.
//
//   vskr_demodb [-objects <count>] [-seed <number>] <database> <project>
//
// Reads the environment as the benchmark does (the INI file named by
// VOSKARE_INI, the database folders of VERSANT_DB and VERSANT_DBID), makes
// the definition, article and system databases of the INI file and the demo
// database when they are missing, fills the demo database with a project of
// <count> world objects (10000 unless told) and stores the two names as the
// benchmark's last used ones. A project of that name that exists already is
// left as it is (exit status 0, nothing made).

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "demo_project.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_ModelStandins.h"
#include "tool_common.h"
#include "vc_Environment.h"
#include "zel_Project.h"

#include <chrono>
#include <cstdio>

namespace {

const wchar_t kBenchSettings[] = L"VSKRBench";

void makeDatabaseIfMissing(ow_Database& database, const vc_String& name)
{
    if (name.isEmpty() || database.databaseExists(name))
        return;
    const std::string narrow = name.asChar();
    dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", narrow.c_str());
    dom->utility(O_UTIL_CREATEDB, "", narrow.c_str());
    tools::say("made database " + narrow.substr(0, narrow.find('@')));
}

bool projectExists(const vc_String& dbName, const vc_String& projectName)
{
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select(dbName.asChar(), 1, PPredicate());
    for (std::size_t i = 0; i < projects.size(); ++i) {
        auto* project = static_cast<zel_Project*>(projects[i].get());
        if (project != nullptr && odbase::nameOf(project) == projectName)
            return true;
    }
    return false;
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
    return tools::run("vskr_demodb", "[-objects <count>] [-seed <number>] <database> <project>", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        demo::ProjectShape shape;
        std::size_t i = 0;
        for (; i + 1 < a.size() && (a[i] == "-objects" || a[i] == "-seed"); i += 2) {
            if (a[i] == "-objects")
                shape.objects = countArgument(a[i + 1], "the object count");
            else
                shape.seed = std::uint32_t(countArgument(a[i + 1], "the seed"));
        }
        if (a.size() != i + 2)
            throw tools::UsageError{"the arguments are the options, the database and the project"};
        const vc_String dbName(tools::databaseArgument(a[i]).c_str());
        const vc_String projectName(tools::plainArgument(a[i + 1], "the project name").c_str());

        ow_Database& database = *getDatabaseMgr()->getDatabase();
        database.initDatabaseEnvironment();
        for (const vc_String& name : {database.definitionDbName(), database.articleDbName(),
                                      database.systemDbName(), dbName})
            makeDatabaseIfMissing(database, name);

        database.openSession();
        if (!database.connectDatabase(dbName))
            throw PError(PError::NotConnected, "cannot connect the database " + std::string(dbName.asChar()));
        database.setDefaultDatabase(dbName);
        if (projectExists(dbName, projectName)) {
            tools::say("the project " + std::string(projectName.asChar()) + " exists already; nothing made");
        } else {
            const auto start = std::chrono::steady_clock::now();
            const demo::BuildResult made = demo::buildProject(a[i + 1], shape, [](std::int64_t done, std::int64_t all) {
                std::printf("\r%lld of %lld objects", static_cast<long long>(done), static_cast<long long>(all));
                std::fflush(stdout);
            });
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("\n");
            tools::say("made project " + a[i + 1] + " in " + a[i] + ": " + std::to_string(made.objects) +
                       " world objects, " + std::to_string(made.extracted) + " of them extracted by the benchmark, in " +
                       std::to_string(int(seconds + 0.5)) + " s");
        }
        database.disconnectDatabase(dbName);
        database.closeSession(true);

        vc_Environment::setRegUserVar(kBenchSettings, L"DBNAME", dbName);
        vc_Environment::setRegUserVar(kBenchSettings, L"PRJNAME", projectName);
    });
}
