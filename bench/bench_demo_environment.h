#pragma once
// The world of a bench program that makes demo databases in a data folder of
// its own: the INI file, the database folders, the per-user places and the
// administrator's password file there, and nothing of the user's read.

#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "tool_common.h"
#include "vc_Environment.h"
#include "vc_String.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace bench_demo {

inline void setUpEnvironment(const std::filesystem::path& data)
{
    namespace fs = std::filesystem;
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
    // Anything made before main may have read the environment already (the
    // standard INI location, not this one): it is read again.
    vc_Environment::reload();
}

// A database of the engine, made when it is missing.
inline void makeDatabase(const std::string& name)
{
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    if (database.databaseExists(vc_String(name.c_str())))
        return;
    dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", name.c_str());
    dom->utility(O_UTIL_CREATEDB, "", name.c_str());
}

}  // namespace bench_demo
