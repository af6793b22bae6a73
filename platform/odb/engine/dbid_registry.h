#pragma once
// The installation's database-id registry: the file dbid.sqlite in the
// registry folder hands out the 16-bit database ids that make LOIDs unique
// across databases, and records who made each database and when. Several
// processes may use it at once; every change is one IMMEDIATE transaction.
// It also says where each database lives: the embedded file under the
// database root, or a database server.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace odb {

struct DbidRecord {
    uint16_t dbid = 0;
    std::string name;     // the database's name (without "@node")
    int64_t created = 0;  // seconds since 1970
    std::string owner;    // the user who made it
    std::string kind;     // "group", "personal", ...
    int32_t version = 0;
    // Where the database lives: empty for the embedded file under the
    // database root, else its server's location (engine/pg_store.h).
    std::string location;
    // A registration whose database is still being made: the database root
    // it is made in (its location when on a server); empty once the database
    // exists whole. Look-ups and lists never show such a registration.
    std::string makingIn;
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
    // location: see DbidRecord (checked: BadArgument for a bad one).
    uint16_t allocate(const std::string& name, const std::string& kind = "group", int32_t version = 1,
                      const std::string& location = std::string());

    // The location registered for the database in the registry of folder,
    // empty when it is not registered or there is no registry (the registry
    // is not made by asking).
    static std::string locationIn(const std::string& folder, const std::string& name);
    // The finished registration of the database in the registry of folder;
    // none when there is no registry (nor is one made by asking).
    static std::optional<DbidRecord> recordIn(const std::string& folder, const std::string& name);

    // As allocate, but the registration stays unfinished (see
    // DbidRecord::makingIn, where root is kept) until finish: its id is
    // taken, its name is not registered yet. A name with an unfinished
    // registration raises BadArgument like a registered one.
    uint16_t reserve(const std::string& name, const std::string& kind, int32_t version, const std::string& location,
                     const std::string& root);
    // Makes the unfinished registration of the name a registration; false
    // when the name has none.
    bool finish(const std::string& name);
    // The unfinished registrations, by id.
    std::vector<DbidRecord> unfinished();

    std::optional<DbidRecord> lookup(const std::string& name);
    std::optional<DbidRecord> lookup(uint16_t dbid);
    // False when the name was not registered. Removes an unfinished
    // registration of the name as well.
    bool remove(const std::string& name);
    // Every finished record, by id.
    std::vector<DbidRecord> list();

    const std::string& path() const { return m_path; }

private:
    uint16_t insert(const std::string& name, const std::string& kind, int32_t version, const std::string& location,
                    const std::string& makingIn);
    void setUp();
    // Runs the statement on the record of the name (?1) in a transaction of
    // its own; whether it changed a record. doing names the change in the
    // error ("register", "unregister").
    bool changeRecord(const std::string& name, const char* sql, const char* doing);
    // The records the statement selects.
    std::vector<DbidRecord> records(const std::string& sql);
    [[noreturn]] void fail(int number, const std::string& what);
    void begin();
    void commit();
    void rollback();

    // The registry file's connection (an SQLite handle, kept opaque here).
    void* m_handle = nullptr;
    std::string m_path;
};

// The server location new databases are made on: VOSKARE_DB_SERVER, empty
// (the embedded file) when it is not set.
std::string defaultServerLocation();

// The user name for records: USER, else LOGNAME, else the password entry.
std::string currentUserName();

}  // namespace odb
