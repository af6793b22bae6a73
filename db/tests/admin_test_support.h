#pragma once
// The scratch world of the administration tests (client records, versions,
// lists, creation, profiles and server tools): the database tests' world with
// a schema file of the program's classes, the database tools of the build,
// an administrator password, and a second client run as a process of its own.

#include "db_test_support.h"

#include "vc_String.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace win {
class Process;
}

namespace dbtest {

// The administrator's password of these tests (the setting DBA_PASSWORD).
extern const char kDbaPassword[];

class AdminTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string extraIni() const override;

    // The schema file of the program's classes.
    std::string schemaFile() const { return dir.file("voskare.sch"); }
    // The settings of these tests, each written to the INI file at once:
    // SCHEMA_FILE (the schema file unless set), DB_TOOLS_PATH (the build's
    // tools unless set) and further lines.
    void setSchemaSetting(const std::string& value);
    void setToolsFolder(const std::string& folder);
    void setSettings(const std::string& lines);
    // Fake tools that write their arguments, one per line and "--" after the
    // last, to <folder>/calls.log; "oscp" prints oscpPrints.
    void useFakeTools(const std::string& oscpPrints = "node7\n");
    std::string toolCalls() const { return readBytes(dir.file("fake/calls.log")); }

    // The session on the definition database with the article and system
    // databases, as the program opens it (the three databases are made first).
    void openSession();
    // A database made and created, with the administrator account that the
    // preparation adds when the system first uses a database.
    void makeAdministeredDatabase(const std::string& database);

    vc_String name(const std::string& text) const { return vc_String(text.c_str()); }
    // The database name with this computer as node.
    std::string local(const std::string& database) const { return database + "@" + host(); }
    // Whether the database list knows the database.
    bool listed(const std::string& database) const;
    // Runs f while capturing standard output, where the messages go.
    template <class F>
    std::string shown(F f);

private:
    std::string m_schemaSetting;
    std::string m_toolsFolder;
    std::string m_settings;
};

// A second client of the system: a process of its own that opens a short
// session on a database, registers there in the multi-user mode given and
// stays until it is told to go, keeping the database connected.
class OtherClient {
public:
    OtherClient(const std::string& database, int multiUserMode, const std::string& stopFile);
    ~OtherClient();
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // Whether it registered; nullopt when it did not report in time.
    std::optional<bool> registered() const { return m_registered; }
    // Deregisters, ends its session and waits for the process to end.
    void stop();

private:
    std::unique_ptr<win::Process> m_process;
    std::string m_stopFile;
    std::optional<bool> m_registered;
};

// Keeps a database's files from being deleted while it lives, as files of
// another user are kept from this one: a plain user's database folder loses
// its write bits; root, whom those do not stop, gets the immutable flag on
// the database file (which leaves the database readable). held() is false
// where neither stops a deletion (a file system without the flag): the test
// then has nothing to show.
class DatabaseKeptFromDeletion {
public:
    // The database's folder below the database root.
    explicit DatabaseKeptFromDeletion(const std::string& folder);
    ~DatabaseKeptFromDeletion() { release(); }
    DatabaseKeptFromDeletion(const DatabaseKeptFromDeletion&) = delete;
    DatabaseKeptFromDeletion& operator=(const DatabaseKeptFromDeletion&) = delete;

    bool held() const { return m_held; }
    // The files as they were.
    void release();

private:
    std::string m_folder;
    std::string m_immutable;  // the file given the flag
    unsigned m_mode = 0;      // the folder's mode before its write bits went
    bool m_held = false;
};

template <class F>
std::string AdminTest::shown(F f)
{
    ::testing::internal::CaptureStdout();
    f();
    return ::testing::internal::GetCapturedStdout();
}

}  // namespace dbtest
