// The database steps of a benchmark run: every call of the benchmark into the
// database layer and the object model is here.

#include "VskrBenchErrors.h"
#include "VskrBenchRun.h"
#include "VskrBenchTypes.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "win_time.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_TokenString.h"

#include <string>
#include <vector>

namespace {

// The name of a project.
vc_String projectNameOf(zel_Project* project)
{
    return vc_String(project->name().asWChar());
}

// The extraction: from the project's objects of the listed types, every
// object below them over structure and composite links, each once, at any
// depth (0).
void collectProjectObjects(zel_PropertyObject* project, vc_Collection<zel_PropertyObject>& objects,
                           const zel_TokenString& spec)
{
    project->collectObjectsBySpec(objects, spec, 0);
}

// The first project of the database whose name is the given one; null when
// none is. An entry that cannot be loaded or named is passed over; a database
// error of the selection itself goes to the caller.
zel_Project* findProject(const vc_String& dbName, const vc_String& projectName)
{
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select(dbName.asChar(), 1, PPredicate());
    for (std::size_t i = 0; i < projects.size(); ++i) {
        try {
            auto* candidate = static_cast<zel_Project*>(projects[i].get());
            if (candidate != nullptr && projectNameOf(candidate) == projectName)
                return candidate;
        } catch (...) {
        }
    }
    return nullptr;
}

// Each in its own guard: the run ends cleanly whatever state a failure left.
void clearCurrentProject()
{
    try {
        ow_GlobalContext::instance().setCurrentProject(nullptr, true);
    } catch (...) {
        reportCaughtException(kBenchSourceUnit, __LINE__);
    }
}

void disconnectQuietly(ow_Database& database, const vc_String& dbName)
{
    try {
        database.disconnectDatabase(dbName);
    } catch (...) {
        reportCaughtException(kBenchSourceUnit, __LINE__);
    }
}

}  // namespace

vc_String benchmarkObjectSpecText()
{
    return vc_String(benchObjectSpec().c_str());
}

void runBenchmarkSteps(VskrBenchRun& run)
{
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    database.setDbaLogin();
    run.begin();

    const vc_String& dbName = run.dbName();
    // The database layer tells why a connection fails only to the error
    // manager; the run shows that in its log pane too. The error file and
    // the console get what they always got.
    bool connected = false;
    std::vector<vc_String> reasons;
    {
        VskrBenchErrorListener listener;
        connected = database.connectDatabase(dbName);
        reasons = listener.texts();
    }
    if (!connected) {
        run.connectFailed(reasons);
        return;
    }

    zel_Project* found = nullptr;
    try {
        found = findProject(dbName, run.projectName());
    } catch (const PError& error) {
        char description[256];
        error.description(description, sizeof description);
        run.projectDatabaseError(description);
        database.disconnectDatabase(dbName);
        return;
    } catch (...) {
        run.projectUnknownError();
        database.disconnectDatabase(dbName);
        return;
    }
    if (found == nullptr) {
        run.projectMissing();
        database.disconnectDatabase(dbName);
        return;
    }

    // From here on a failure is reported to the error manager and in the
    // log, the current project is cleared and the database disconnected; the
    // run then ends without figures.
    try {
        ow_GlobalContext& context = ow_GlobalContext::instance();
        context.setCurrentProject(found, true);
        zel_PropertyObject* project = context.currentProject();

        const zel_TokenString spec(benchObjectSpec().c_str(), ";");
        vc_Collection<zel_PropertyObject> objects;
        callBenchmarkExtractionHook();
        const std::uint32_t startTick = win::GetTickCount();
        collectProjectObjects(project, objects, spec);
        const std::uint32_t endTick = win::GetTickCount();

        run.extracted(static_cast<std::int32_t>(objects.count()), startTick, endTick);
        context.setCurrentProject(nullptr, true);
        database.disconnectDatabase(dbName);
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, kBenchSourceUnit, __LINE__);
        char description[256];
        error.description(description, sizeof description);
        run.extractionFailed(description);
        clearCurrentProject();
        disconnectQuietly(database, dbName);
        return;
    } catch (...) {
        reportCaughtException(kBenchSourceUnit, __LINE__);
        run.extractionFailed(nullptr);
        clearCurrentProject();
        disconnectQuietly(database, dbName);
        return;
    }
    run.finish();
}
