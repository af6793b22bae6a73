#pragma once
// What the bench programs that work in one throwaway project database share:
// the database made, opened and removed around the timed runs, and the clock
// (bench_clock.h).

#include "PClass.h"
#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "VSession.h"
#include "bench_clock.h"
#include "engine/store.h"
#include "ow_Database.h"
#include "schema_registration.h"
#include "vc_String.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include <unistd.h>

namespace bench {

// A new persistent object of the class, made as the system makes its objects.
template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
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

// The three databases of a bench that works as the system does, "bench.sys",
// "bench.prj" and "bench.def" (ids firstDbid and the two after it), made in
// the workspace's "db" folder (makeWorkspace), with a session open on them and
// the data of each reachable while the object lives. The system is started
// before.
class SystemDatabases {
public:
    SystemDatabases(const std::filesystem::path& workspace, const char* program, uint16_t firstDbid)
        : m_made((workspace / "db").string(), firstDbid), m_session(program, "bench.sys", "VOSKARE", 0, 0, nullptr)
    {
        m_made.dom.connectdb("bench.prj");
        m_made.dom.connectdb("bench.def");
        ow_Database* db = getDatabaseMgr()->getDatabase();
        db->setSystemDbName(vc_String(L"bench"));
        db->setProjectDbName(vc_String(L"bench"));
        db->setDefinitionDbName(vc_String(L"bench"));
        db->accessData(db->systemDbName());
        db->accessData(db->projectDbName());
        db->accessData(db->definitionDbName());
    }
    SystemDatabases(const SystemDatabases&) = delete;
    SystemDatabases& operator=(const SystemDatabases&) = delete;

    PDOM& dom() { return m_made.dom; }
    VSession& session() { return m_session; }

private:
    // The databases exist before the session opens on them.
    struct Made {
        Made(const std::string& root, uint16_t firstDbid)
        {
            dom.setdbpath(root.c_str());
            odb::Store::create(root, "bench.sys", firstDbid);
            odb::Store::create(root, "bench.prj", uint16_t(firstDbid + 1));
            odb::Store::create(root, "bench.def", uint16_t(firstDbid + 2));
        }
        PDOM dom{0, nullptr};
    };

    Made m_made;
    VSession m_session;
};

}  // namespace bench
