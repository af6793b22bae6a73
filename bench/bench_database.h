#pragma once
// What the bench programs that work in one throwaway project database share:
// the database made, opened and removed around the timed runs, and the clock.

#include "PClass.h"
#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "VSession.h"
#include "engine/store.h"
#include "ow_Database.h"
#include "schema_registration.h"
#include "vc_String.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>

#include <unistd.h>

namespace bench {

using Clock = std::chrono::steady_clock;

// A new persistent object of the class, made as the system makes its objects.
template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Starts the system, makes the database "<project>.prj" in a folder of its
// own below the temporary folder, opens a session on it with the project's
// data reachable, hands body the database object, and removes the folder
// again afterwards.
template <class Body>
void inProjectDatabase(const char* program, const char* project, Body&& body)
{
    zel_startUp();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / (std::string(program) + "." + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    const std::string file = std::string(project) + ".prj";
    odb::Store::create(root.string(), file, 511);
    {
        PDOM dom(0, nullptr);
        dom.setdbpath(root.string().c_str());
        VSession session(program, file.c_str(), "VOSKARE", 0, 0, nullptr);
        ow_Database* db = getDatabaseMgr()->getDatabase();
        db->setProjectDbName(vc_String(project));
        db->accessData(db->projectDbName());
        body(dom);
        db->clearAccessData();
        db->setProjectDbName(vc_String());
    }
    std::filesystem::remove_all(root);
}

}  // namespace bench
