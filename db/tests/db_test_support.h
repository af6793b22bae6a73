#pragma once
// The scratch world of the database-layer tests: an INI file of their own, a
// database root and registry in a temporary folder (VERSANT_DB, VERSANT_DBID),
// a home, configuration and data folder of their own, a few language texts,
// and real databases made and created with the engine's administration.
//
// The database object is the process's one (getDatabaseMgr); every test
// reads the environment anew and leaves the object as it found it: session
// closed, names, registrations and caches emptied, kernel bits cleared.

#include "win_test_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

class ow_Database;

class zel_String;

namespace dbtest {

using wintest::readBytes;
using wintest::ScopedEnv;
using wintest::TempDir;
using wintest::writeBytes;

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Entries added to the [GLOBAL] section of the INI file.
    virtual std::string extraIni() const { return ""; }
    // Writes the INI file again with more entries and reads it anew.
    void rewriteIni(const std::string& extra);

    // Makes and creates a database as the engine's administration does.
    void makeDatabase(const std::string& name);
    // Adds a user with a password and the DBA role to a database.
    void addDbaUser(const std::string& database, const std::string& user, const std::string& password);

    std::string root() const { return dir.file("db"); }
    std::string errorFile() const { return readBytes(dir.file("prj/voskare.err")); }
    // The local host name as the database object sees it.
    std::string host() const;

    ow_Database* db = nullptr;
    TempDir dir;
    ScopedEnv home{"HOME", dir.file("home")};
    ScopedEnv homeDrive{"HOMEDRIVE", std::nullopt};
    ScopedEnv homePath{"HOMEPATH", std::nullopt};
    ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
    ScopedEnv data{"XDG_DATA_HOME", dir.file("data")};
    ScopedEnv tmp{"TMPDIR", dir.file("tmp")};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.file("runtime")};
    ScopedEnv versantDb{"VERSANT_DB", dir.file("db")};
    ScopedEnv versantDbid{"VERSANT_DBID", dir.file("db")};
    ScopedEnv dbidNode{"VERSANT_DBID_NODE", std::nullopt};
    ScopedEnv password{"DBA_PASSWORD", std::nullopt};
    ScopedEnv passwordFile{"DBA_PASSWORD_FILE", std::nullopt};
    ScopedEnv computer{"COMPUTERNAME", std::nullopt};
    ScopedEnv ini{"VOSKARE_INI", dir.file("voskare.ini")};
};

// Ends the engine's login, which is the process's and not a session's: the
// database object logs in as the administrator when it is first used with a
// password configured, and a world whose databases were made without users
// refuses that login. DbTest ends it after every test.
void dropLogin();

// A new persistent text in the default database.
zel_String* newText(const char* text);
// The texts stored in a database.
size_t storedTexts(const std::string& database);

// A test with the three databases of the INI file (plant.def, parts.art,
// net.sys) made, and the session opened on the definition database.
class SessionTest : public DbTest {
protected:
    void SetUp() override;
};

}  // namespace dbtest
