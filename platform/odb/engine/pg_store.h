#pragma once
// The server back end of the store: a database on a PostgreSQL server, for
// many users on many machines. The server is named by a location text of
// libpq keywords, "host=/run/postgresql port=5432 dbname=plant"; each of our
// databases is one schema (named like the database) in that server database,
// holding the same tables as the embedded file: objects, classes, meta data,
// connections and locks, and the administration's tables. Object numbers come
// from a sequence; transactions are the server's, so a client that dies
// mid-commit leaves nothing half-written.
//
// Each row of the object table keeps a position, as the embedded file does:
// the cluster number of the anchor an object was placed near, above its
// object number (only the number for an object placed nowhere). The position
// index holds a project's objects together whatever order the server's pages
// came to hold them in (CLUSTER obj USING obj_pos puts the pages in that
// order). The tables carry a version of their own ("tables" in meta): an
// open of a database with older tables upgrades them in place.
//
// A store holds a second connection to its server beside its own, for the
// second stream of its large reads, and its lock table a third.
//
// Authentication is the server's own (peer over a Unix socket, SCRAM over
// TCP). A password is never part of the location: libpq takes it from the
// password file (PGPASSFILE, ~/.pgpass, owner-only) or a service file
// (PGSERVICEFILE, "service=name" in the location).

#include "engine/store.h"

#include <functional>
#include <future>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace odb {

// The keywords a location may give, checked: BadArgument for an unknown
// keyword, a password, an empty location or a value holding blanks or quotes.
std::vector<std::pair<std::string, std::string>> parseServerLocation(const std::string& location);

class PgStore;

namespace pg {
class Connection;
}

// The rows of "COPY (SELECT loid, cls, data ...) TO STDOUT (FORMAT binary)"
// as the server sends them, in pieces: each whole row goes to the sink, a
// row cut between two pieces waits for the next one. Everything is checked
// against what was given: a stream that is not such rows (a damaged or
// hostile server) throws CorruptDatabase, naming what, never reading past
// its bytes.
class PgCopyRows {
public:
    explicit PgCopyRows(std::string what) : m_what(std::move(what)) {}
    void feed(const char* data, size_t size, const RowSink& sink);
    // The stream has ended: throws unless it ended after its last row.
    void finish() const;

private:
    size_t parse(const char* p, size_t n, const RowSink& sink);
    [[noreturn]] void damaged(const std::string& why) const;

    std::string m_what;
    std::string m_carry;  // a row begun in an earlier piece
    bool m_header = false;
    bool m_ended = false;
};

class PgStore final : public Store {
public:
    static void create(const std::string& location, const std::string& name, uint16_t dbid);
    static std::unique_ptr<Store> open(const std::string& location, const std::string& name);
    static void remove(const std::string& location, const std::string& name);
    // Whether the database's schema exists on the server.
    static bool exists(const std::string& location, const std::string& name);
    // The first key of the database's two-key advisory locks on its server;
    // the second is kUpgradeLockKey for the lock an upgrader of the tables
    // holds for its transaction.
    static int32_t advisorySpace(const std::string& name);
    static constexpr int32_t kUpgradeLockKey = -2;

    ~PgStore() override;

    bool onServer() const override { return true; }
    // The connection is the client library's, which any one thread at a
    // time may use: a group read on a worker takes the server's rows off the
    // socket as they come while the caller makes objects of those before.
    bool readsFromAnyThread() const override { return true; }
    void setBusyTimeout(int ms) override;
    bool readMeta(const std::string& key, std::string& value) override;
    void writeMeta(const std::string& key, const std::string& value) override;
    std::vector<StoredClass> classes() override;
    int32_t defineClass(const std::string& name, const std::string& layout) override;
    void redefineClass(const std::string& name, const std::string& layout) override;
    Loid reserveLoids(uint32_t count) override;
    bool read(Loid loid, int32_t& cls, std::string& blob) override;
    void readMany(const Loid* loids, size_t n, const RowSink& sink) override;
    void readManyWithNeighbours(const Loid* loids, size_t n, const RowSink& sink) override;
    void scanClasses(const std::vector<int32_t>& classIds, const RowSink& sink) override;
    bool exists(Loid loid) override;
    size_t count() override;
    size_t countClass(int32_t classId) override;
    size_t countClassUpTo(int32_t classId, size_t limit) override;
    void rawReadAll(const RowSink& sink) override;
    void rawPointReads(const Loid* loids, size_t n, const RowSink& sink) override;
    void checkIntegrity() override;

    std::vector<User> users() override;
    void addUser(const User& user) override;
    bool removeUser(const std::string& name) override;
    std::vector<ProfileRow> profile(int32_t type) override;
    void writeProfile(int32_t type, const std::vector<ProfileRow>& rows) override;
    std::vector<std::pair<std::string, std::string>> superClasses() override;
    void storeSuperClasses(const std::string& className, const std::string& supers) override;
    bool otherWriteInProgress() override;
    uint64_t storedBytes() override;

    std::unique_ptr<LockTable> openLockTable() override;
    void forgetDecision(const std::string& id) noexcept override;
    void holdIntent(const std::string& id) override;
    void releaseIntent(const std::string& id) noexcept override;

protected:
    void leaveSnapshot() noexcept override;
    void openWrite() override;
    void writePut(Loid loid, int32_t cls, const void* data, size_t size, Loid near) override;
    void writeInsert(Loid loid, int32_t cls, const void* data, size_t size, Loid near) override;
    void writeInsertMany(const NewRow* rows, size_t n) override;
    bool writeRemove(Loid loid) override;
    void writeCommit() override;
    void writeRollback() noexcept override;
    void writeIntent(const Intent& head, const IntentRow* rows, size_t n) override;
    bool writeDropIntent(const std::string& id) override;
    void writeDecision(const std::string& id) override;
    std::vector<Intent> intents() override;
    bool holdsIntents() override;
    void intentRows(const std::string& id, const std::function<void(const IntentRow&)>& sink) override;
    void intentLoids(const std::string& id, const std::function<void(Loid)>& sink) override;
    bool settleDecision(const std::string& id) override;
    bool isDecided(const std::string& id) override;
    bool intentOwnerGone(const Intent& intent) override;

private:
    class ReadScope;

    PgStore(std::unique_ptr<pg::Connection> conn, std::string name, std::string location);
    void loadMeta();
    // Brings tables of an older version up to this program's, in place, in
    // one transaction: nothing is lost, and a failure leaves them as they were.
    void upgradeTables();
    // Waits a little, outside a transaction, while another client's upgrade
    // of the tables runs (false when nobody holds the upgrade lock now),
    // telling the user at nextNotice; fails when the holder sits idle in its
    // transaction past the busy timeout.
    bool waitWhileUpgraded(std::chrono::steady_clock::time_point since,
                           std::chrono::steady_clock::time_point& nextNotice);
    // The position of a row of object loid placed near anchor (0: nowhere).
    int64_t positionFor(Loid loid, Loid near);
    void enterRead();
    void readRows(const Loid* loids, size_t n, const RowSink& sink, bool neighbours);
    void runOwnWrite(const std::function<void()>& body);
    // Makes the table (with sql) when the schema has none of that name, in the open write.
    void makeCommitTables(const char* table, const char* sql);
    [[noreturn]] void failWrite(const std::string& what);
    [[noreturn]] void failWrite(const std::string& what, int errorNumber);
    // Pages through rows of a query "... AND loid > $n ORDER BY loid LIMIT k".
    void pageRows(const char* name, const char* statement, const std::vector<std::string>& params, bool checkLoid,
                  const RowSink& sink);

    // Changed objects not yet sent, in the order first put, their bytes
    // one after the other (see writePut).
    struct PendingPut {
        Loid loid;
        int32_t cls;
        int64_t pos;
        size_t at, size;
    };
    void flushPuts();
    void dropPuts() noexcept;

    // The connection of the second stream of a large group read (see
    // readRows), made on a thread of its own when the store opens; null
    // until it is made or when it could not be.
    void startSide();
    pg::Connection* side();

    std::unique_ptr<pg::Connection> m_conn;
    std::future<std::unique_ptr<pg::Connection>> m_sideComing;
    std::unique_ptr<pg::Connection> m_side;
    bool m_sideWaited = false;
    std::vector<PendingPut> m_puts;
    std::unordered_map<Loid, size_t> m_putAt;
    std::string m_putData;
    // Cluster numbers of the anchors met, as the server holds them: numbers
    // taken in a write that is rolled back go with it.
    std::unordered_map<Loid, int64_t> m_clusters;
    bool m_wroteRows = false;  // the open write has sent rows of changed objects
    bool m_snapshotOpen = false;
    bool m_intentTableSeen = false;  // holdsIntents: tables once made are never dropped
    size_t m_written = 0;            // rows written since the last analyze
    size_t m_writtenBefore = 0;      // rows written before it
};

}  // namespace odb
