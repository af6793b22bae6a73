#pragma once
// The scratch world of the managers-layer tests: an INI file of their own
// whose project folder (error file) lies in a temporary folder, a few
// language texts, a clock of the tests' own for the action records, and a
// database folder with a system database "plant.sys" (the session's), a
// project database "plant.prj" and a definition database "plant.def", all
// connected and named so to the database object.

#include "win_test_support.h"

#include "PDOM.h"
#include "VSession.h"
#include "odb_types.h"
#include "vc_Action.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

class zel_Project;
class zel_PropertyObject;

namespace managerstest {

using wintest::readBytes;
using wintest::ScopedEnv;
using wintest::TempDir;
using wintest::writeBytes;

// The test clock: the records' time stamps and the autosave read it.
void setClock(int64_t seconds, uint16_t milliseconds);
vc_ActionTime clockTime();

class ManagersWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Entries added to the [GLOBAL] section of the INI file.
    virtual std::string extraIni() const { return ""; }
    std::string errorFile() const { return readBytes(dir.file("prj/voskare.err")); }

    TempDir dir;
    ScopedEnv home{"HOME", dir.file("home")};
    ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
    ScopedEnv data{"XDG_DATA_HOME", dir.file("data")};
    ScopedEnv tmp{"TMPDIR", dir.path()};
    ScopedEnv computer{"COMPUTERNAME", std::string("host7")};
    // The user's administrator password (in the environment, as the demo's
    // environment sets it) would give the database object a login that the
    // tests' databases, made without users, refuse.
    ScopedEnv password{"DBA_PASSWORD", std::nullopt};
    ScopedEnv passwordFile{"DBA_PASSWORD_FILE", std::nullopt};
    std::optional<ScopedEnv> ini;
};

class ManagersDbTest : public ManagersWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new persistent property object in the named database (the system
    // database by default).
    zel_PropertyObject* newObject(const char* database = "plant.sys");
    zel_Project* newProject(const char* database = "plant.prj");
    // A transient property object, deleted with the test.
    zel_PropertyObject* newTransient();

    // Commits and begins the session anew, so objects are read from the store.
    void reopen();
    void commit();

    std::string root() const { return dir.file("db"); }

    std::unique_ptr<PDOM> m_dom;
    std::unique_ptr<VSession> m_session;

private:
    void beginSession();
    std::vector<std::unique_ptr<zel_PropertyObject>> m_transients;
};

// The stored 16-bit type number of a property object, as a value that tests
// can change and read back.
o_2b& storedNumber(zel_PropertyObject* object);

}  // namespace managerstest
