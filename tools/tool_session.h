#pragma once
// What the tools that open a session of the object model share: the session
// ended on every way out, and a project found by its name.

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "ow_Database.h"
#include "vc_String.h"
#include "zel_Project.h"

namespace tools {

// Ends the open session without a commit when it goes out of scope: left
// open, the database manager would end it at exit, after the engine's own
// statics.
struct SessionEnd {
    explicit SessionEnd(ow_Database& session) : database(session) {}
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;
    ~SessionEnd()
    {
        if (database.isSessionOpen())
            database.closeSession(false);
    }
    ow_Database& database;
};

// The project of that name in the database; null when there is none.
inline zel_Project* projectNamed(const vc_String& dbName, const vc_String& name)
{
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select(dbName.asChar(), 1, PPredicate());
    for (std::size_t i = 0; i < projects.size(); ++i) {
        auto* project = static_cast<zel_Project*>(projects[i].get());
        if (project != nullptr && vc_String(project->name().asWChar()) == name)
            return project;
    }
    return nullptr;
}

// Connects the database of the open session and finds the project of that
// name in it; throws the tool's error when either fails.
inline zel_Project* connectedProject(ow_Database& database, const vc_String& dbName, const vc_String& name)
{
    if (!database.connectDatabase(dbName))
        throw PError(PError::NotConnected, "cannot connect the database " + std::string(dbName.asChar()));
    zel_Project* project = projectNamed(dbName, name);
    if (project == nullptr)
        throw PError(PError::BadArgument,
                     "no project " + std::string(name.asChar()) + " in " + std::string(dbName.asChar()));
    return project;
}

}  // namespace tools
