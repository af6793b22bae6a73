#pragma once
// The installation's database-id registry: the file dbid.sqlite in the
// registry folder hands out the 16-bit database ids that make LOIDs unique
// across databases, and records who made each database and when. Several
// processes may use it at once; every change is one IMMEDIATE transaction.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace odb {

struct DbidRecord {
    uint16_t dbid = 0;
    std::string name;    // the database's name (without "@node")
    int64_t created = 0; // seconds since 1970
    std::string owner;   // the user who made it
    std::string kind;    // "group", "personal", ...
    int32_t version = 0;
};

class DbidRegistry {
public:
    static constexpr const char* kFileName = "dbid.sqlite";

    // The registry folder: VERSANT_DBID when set, else the database root.
    static std::string folderFor(const std::string& dbRoot);

    // Opens the registry in folder, making the file when it is missing. A
    // missing folder raises BadArgument; a file that is not a registry raises
    // CorruptDatabase.
    explicit DbidRegistry(const std::string& folder);
    ~DbidRegistry();
    DbidRegistry(const DbidRegistry&) = delete;
    DbidRegistry& operator=(const DbidRegistry&) = delete;

    // Registers the database and returns its new id (1..65535). Ids go round
    // in order, so a freed id comes back as late as possible; an id is never
    // handed out while it is registered. A name registered already or a bad
    // name raises BadArgument; no free id left raises CommitFailed.
    uint16_t allocate(const std::string& name, const std::string& kind = "group", int32_t version = 1);

    std::optional<DbidRecord> lookup(const std::string& name);
    std::optional<DbidRecord> lookup(uint16_t dbid);
    // False when the name was not registered.
    bool remove(const std::string& name);
    // Every record, by id.
    std::vector<DbidRecord> list();

    const std::string& path() const { return m_path; }

private:
    void setUp();
    [[noreturn]] void fail(int number, const std::string& what);
    void begin();
    void commit();
    void rollback();

    sqlite3* m_db = nullptr;
    std::string m_path;
};

// The user name for records: USER, else LOGNAME, else the password entry.
std::string currentUserName();

}  // namespace odb
