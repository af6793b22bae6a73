#pragma once
// Folders of the process's own for a test program or a fuzz target
// (useOwnFolders below), for the test programs' generated main and the fuzz
// targets' driver.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Named apart: the test programs' main is compiled in a unity batch with
// their tests.
namespace voskare_own_folders {

inline pid_t g_owner = 0;
inline std::string* g_folder = nullptr;  // never destroyed: the removal at exit needs it

inline void removeOwnFolders()
{
    // A forked child that exits leaves its parent's folders alone.
    if (g_folder == nullptr || ::getpid() != g_owner)
        return;
    std::error_code ec;
    std::filesystem::remove_all(*g_folder, ec);
}

// A home, configuration, cache, data, state, runtime and temporary folder
// of this process's own, made fresh and removed at its end: what the user
// keeps in the own home (settings, the database client's files, a password
// file, the cache the temporary files fall back to), or what another test
// program does at the same time, never changes a result, and nothing is left
// there. The system's variables that name files or secrets of the user's
// are not taken over either; a test that needs one sets it.
inline void useOwnFolders()
{
    const char* given = std::getenv("TMPDIR");
    const std::string base = given != nullptr && *given == '/' ? given : "/tmp";
    // A short name: the tests' paths below it grow long (a local socket's
    // path may not pass 107 bytes, and messages shorten long names).
    std::string folder = base + "/vt-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) {
        std::fprintf(stderr, "no folder of the tests' own could be made in %s\n", base.c_str());
        std::exit(1);
    }
    // Others may pass through to a folder a test opens to them (a second
    // user's), never list or write what is there.
    ::chmod(folder.c_str(), 0711);
    g_folder = new std::string(folder);
    g_owner = ::getpid();
    std::atexit(removeOwnFolders);
    // The folder itself is the temporary folder, the others lie in it.
    ::setenv("TMPDIR", folder.c_str(), 1);
    const struct {
        const char* variable;
        const char* name;
    } folders[] = {{"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"},
                   {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "state"},   {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& f : folders) {
        const std::string path = folder + "/" + f.name;
        ::mkdir(path.c_str(), 0700);
        ::setenv(f.variable, path.c_str(), 1);
    }
    for (const char* variable : {"VOSKARE_INI", "DBA_PASSWORD", "DBA_PASSWORD_FILE", "VERSANT_DB", "VERSANT_DBID",
                                 "VERSANT_DBID_NODE", "VERSANT_ROOT", "VOSKARE_DB_SERVER", "HOMEDRIVE", "HOMEPATH"})
        ::unsetenv(variable);
}

}  // namespace voskare_own_folders
