// The configuration reader: the suite's INI file as the environment reads it
// (sections, the chosen environment section, folders, switches, database
// names, the administrator's password setting).

#include "fuzz_support.h"
#include "vc_Environment.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Nothing of the user's is read or written: every folder is the run's own.
    const std::string& scratch = fuzz::scratchFolder();
    ::setenv("VOSKARE_INI", (scratch + "/voskare.ini").c_str(), 1);
    ::setenv("HOME", scratch.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (scratch + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (scratch + "/data").c_str(), 1);
    ::unsetenv("DBA_PASSWORD");
    ::unsetenv("DBA_PASSWORD_FILE");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile(fuzz::scratchFolder() + "/voskare.ini", data, size);
    vc_Environment::reload();
    (void)vc_Environment::voskareInitFile();
    (void)vc_Environment::actualSection();
    for (const wchar_t* name : {L"ROOT_PATH", L"MULTIUSER", L"SELECT_ON_WOCOUNT", L"DEF_DB", L"LANGUAGE"})
        (void)vc_Environment::getEnvironment(name);
    (void)vc_Environment::getEntry(L"GLOBAL", L"DEFAULT_DOMAIN");
    (void)vc_Environment::rootPath();
    (void)vc_Environment::globalCfgPath();
    (void)vc_Environment::configPath();
    (void)vc_Environment::prjPath();
    (void)vc_Environment::tempPath();
    (void)vc_Environment::language();
    (void)vc_Environment::multiUser();
    (void)vc_Environment::getUnitSystem();
    (void)vc_Environment::sysdbName();
    (void)vc_Environment::articledbName();
    (void)vc_Environment::defaultdbName();
    (void)vc_Environment::defaultHost();
    (void)vc_Environment::schemaFile();
    (void)vc_Environment::releaseSysObjects();
    (void)vc_Environment::fastReleaseObjectCount();
    (void)vc_Environment::dbaAccount();
    (void)vc_Environment::dbaPassword();
    vc_Environment::setEnvSection(L"");
    vc_Environment::setEnvSection(L"PLANT");
    (void)vc_Environment::getEnvironment(L"ROOT_PATH");
    return 0;
}
