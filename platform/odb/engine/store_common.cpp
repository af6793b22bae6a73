// The back-end independent part of Store: the write handle, the checks every
// back end shares, and the choice of back end for a database.
#include "engine/store.h"

#include "PError.h"
#include "engine/dbid_registry.h"
#include "engine/pg_store.h"
#include "engine/session.h"
#include "engine/sqlite_store.h"

#include <cstdlib>

namespace odb {

namespace {
std::string storeText(const std::string& name) { return "database \"" + name + "\""; }
}  // namespace

namespace {
// Where the registry says the database lives: empty for the file under root.
// The session's registry folder (PDOM::setdbidpath) serves its own root.
std::string locationOf(const std::string& root, const std::string& base)
{
    const std::string folder = root == Session::dbPath() ? Session::dbidPath() : DbidRegistry::folderFor(root);
    return DbidRegistry::locationIn(folder, base);
}
}  // namespace

void Store::create(const std::string& root, const std::string& name, uint16_t dbid)
{
    const std::string base = checkDatabaseName(name);
    const std::string location = locationOf(root, base);
    if (location.empty())
        SqliteStore::create(root, base, dbid);
    else
        PgStore::create(location, base, dbid);
}

std::unique_ptr<Store> Store::open(const std::string& root, const std::string& name)
{
    const std::string base = checkDatabaseName(name);
    // A database file under the root is the database; only without one is
    // the registry asked.
    const std::string location = databaseExists(root, base) ? std::string() : locationOf(root, base);
    if (location.empty())
        return SqliteStore::open(root, base);
    return PgStore::open(location, base);
}

void Store::remove(const std::string& root, const std::string& name)
{
    const std::string base = checkDatabaseName(name);
    const std::string location = databaseExists(root, base) ? std::string() : locationOf(root, base);
    if (location.empty())
        SqliteStore::remove(root, base);
    else
        PgStore::remove(location, base);
}

Store::~Store() = default;

int64_t Store::createdAt()
{
    std::string value;
    return readMeta("created", value) ? std::strtoll(value.c_str(), nullptr, 10) : 0;
}

void Store::writeFailed() noexcept
{
    if (m_write) {
        m_write->m_store = nullptr;
        m_write = nullptr;
    }
}

void Store::checkOwnLoid(Loid loid) const
{
    if (loidDbid(loid) != m_dbid || loidNumber(loid) == 0)
        throw PError(PError::BadArgument, storeText(m_name) + ": " + loidText(loid) + " is not an object of it");
}

// --- writes ------------------------------------------------------------------------------

Store::Write Store::beginWrite()
{
    if (m_write)
        throw PError(PError::NotSupported, storeText(m_name) + ": a write transaction is open already");
    leaveSnapshot();
    openWrite();
    return Write(this);
}

Store::Write::Write(Store* store) : m_store(store) { store->m_write = this; }

Store::Write::Write(Write&& other) noexcept : m_store(other.m_store)
{
    other.m_store = nullptr;
    if (m_store)
        m_store->m_write = this;
}

Store::Write::~Write() { rollback(); }

Store& Store::Write::open() const
{
    if (!m_store)
        throw PError(PError::NotSupported, "the write transaction has ended");
    return *m_store;
}

void Store::Write::put(Loid loid, int32_t cls, const void* data, size_t size, Loid near)
{
    Store& s = open();
    s.checkOwnLoid(loid);
    s.writePut(loid, cls, data, size, near);
}

void Store::Write::insert(Loid loid, int32_t cls, const void* data, size_t size, Loid near)
{
    Store& s = open();
    s.checkOwnLoid(loid);
    s.writeInsert(loid, cls, data, size, near);
}

bool Store::Write::remove(Loid loid) { return open().writeRemove(loid); }

void Store::Write::commit()
{
    Store& s = open();
    s.writeCommit();
    s.m_write = nullptr;
    m_store = nullptr;
}

void Store::Write::rollback()
{
    if (!m_store)
        return;
    Store& s = *m_store;
    s.writeRollback();
    s.m_write = nullptr;
    m_store = nullptr;
}

}  // namespace odb
