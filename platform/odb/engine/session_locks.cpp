// The session's locks: the default lock, the lock tables of its databases,
// locks taken, raised and lowered, and the activity of the lock tables.

#include "engine/session.h"
#include "engine/session_detail.h"

#include "PError.h"
#include "PObject.h"
#include "engine/admin.h"
#include "engine/node.h"
#include "engine/vblock.h"
#include "engine/work_pool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <sys/random.h>
#include <unistd.h>
#include <unordered_set>

namespace odb {

// --- locks -----------------------------------------------------------------------------------------

void Session::setDefaultLock(int mode)
{
    if (mode < NOLOCK || mode > WLOCK)
        throw PError(PError::BadArgument, "lock mode " + std::to_string(mode) + " does not exist");
    m_defaultLock = mode;
}

void Session::attachLocks(Database& db)
{
    db.locks = db.store->openLockTable();
    ConnectionNames names;
    names.client = m_name;
    names.session = m_product;
    names.label = m_product;
    names.transaction = m_transaction;
    try {
        db.locks->connect(names);
    } catch (const PError& e) {
        // A connection that only reads takes no locks, so it needs no row in
        // the lock table: when the row cannot be written (a full disk, a file
        // system mounted read-only) it reads all the same, only unseen by the
        // activity lists of other clients.
        if (!db.lockFree || e.get_error_number() != PError::CommitFailed)
            throw;
    }
}

void Session::lockLoids(Database& db, const Loid* loids, std::size_t n, int mode)
{
    if (mode <= NOLOCK || db.lockFree || n == 0)
        return;
    db.locks->acquire(loids, n, mode);
    // What is read next must be what the lock protects: the latest state,
    // a dead writer's decided commit included.
    settleLocked(db, loids, n);
    db.store->renewSnapshot();
}

void Session::settleLocked(Database& db, const Loid* loids, std::size_t n) noexcept
{
    std::string root;
    try {
        // Almost never one: the look costs a step of a kept statement.
        if (!db.store->holdsIntents())
            return;
        root = dbPath();
    } catch (...) {
        return;  // the commit settles again before it writes
    }
    db.store->settleHolding(root, loids, n);
}

void Session::refreshIfStale(Cod& cod)
{
    cod.db->store->renewSnapshot();
    int32_t cls = 0;
    std::string stored;
    if (!cod.db->store->read(cod.loid, cls, stored))
        throw PError(PError::NoSuchObject, "object " + loidText(cod.loid) + " was deleted from database " +
                                               cod.db->name + " by another session");
    if (stateStamp(stored.data(), stored.size()) == cod.stamp)
        return;  // still what this session read or wrote
    // Another session stored a change. The object is read again unless it
    // differs in memory from what was read: then this session changed it
    // without marking it (an object being destroyed unlinks its two-way
    // links first, say), and that change stands.
    std::string mine;
    encode(classInfo(cod.cls), cod.obj, mine);
    if (stateStamp(mine.data(), mine.size()) != cod.stamp)
        return;
    rereadInPlace(cod, cls, reinterpret_cast<const unsigned char*>(stored.data()), stored.size());
}

void Session::lockCod(Cod& cod, int mode)
{
    Database& db = *cod.db;
    if (db.lockFree || mode <= cod.lock)
        return;
    if (cod.isNew()) {
        cod.lock = uint8_t(mode);  // no row until it is stored
        return;
    }
    // Read while locked and locked since: nobody else can have changed it.
    const bool fresh = cod.lock > NOLOCK && (cod.state & kCodFresh);
    const uint8_t before = cod.lock;
    db.locks->acquire(&cod.loid, 1, mode);
    if (!fresh && cod.obj && !cod.isTouched()) {
        // Read without a lock, the object may have been changed and stored
        // by another session since: a change made on that old state would
        // silently undo theirs.
        try {
            settleLocked(db, &cod.loid, 1);
            refreshIfStale(cod);
        } catch (...) {
            try {
                db.locks->lower(&cod.loid, 1, before);
            } catch (const PError&) {
            }
            throw;
        }
    }
    cod.lock = uint8_t(mode);
    cod.state |= kCodFresh;
}

void Session::upgradeLock(Cod& cod, int mode)
{
    if (mode < NOLOCK || mode > WLOCK)
        throw PError(PError::BadArgument, "lock mode " + std::to_string(mode) + " does not exist");
    lockCod(cod, mode);
}

namespace {
// In memory a lock is lowered before its row: Cod::lock may claim less than
// the table holds, never more.
void lowerInMemory(Cod& c, int mode) noexcept
{
    c.lock = uint8_t(mode);
    if (mode == NOLOCK)
        c.state &= ~kCodFresh;
}
}  // namespace

std::vector<Loid> Session::unappliedLoids(const Database* db) const
{
    std::vector<Loid> out;
    for (const Unapplied& u : m_unapplied)
        if (!db || u.db == db)
            out.insert(out.end(), u.loids.begin(), u.loids.end());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Loid> Session::downgradeLocks(const std::vector<Cod*>& cods, int mode)
{
    if (mode < NOLOCK)
        mode = NOLOCK;
    std::vector<Loid> kept;
    std::vector<std::pair<Database*, std::vector<Loid>>> rows;
    const std::vector<Loid> pending = unappliedLoids(nullptr);
    for (Cod* c : cods) {
        if (c->lock <= mode)
            continue;
        if (c->isTouched() || std::binary_search(pending.begin(), pending.end(), c->loid)) {
            // Objects with changes keep their write locks until they are stored.
            kept.push_back(c->loid);
            continue;
        }
        lowerInMemory(*c, mode);
        auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == c->db; });
        if (it == rows.end()) {
            rows.emplace_back(c->db, std::vector<Loid>());
            it = rows.end() - 1;
        }
        it->second.push_back(c->loid);
    }
    for (auto& [db, loids] : rows)
        if (!db->lockFree)
            db->locks->lower(loids.data(), loids.size(), mode);
    return kept;
}

std::vector<Loid> Session::downgradeAllLocks(int mode)
{
    if (mode < NOLOCK)
        mode = NOLOCK;
    std::vector<Loid> kept;
    std::vector<Cod*> touched;
    for (Loid l : m_touched) {
        Cod* c = find(l);
        if (c && c->loid == l && c->isTouched() && std::find(touched.begin(), touched.end(), c) == touched.end())
            touched.push_back(c);
    }
    for (Cod* c : touched)
        if (c->lock > mode)
            kept.push_back(c->loid);
    // The objects of a decided commit that a database has not applied yet
    // stay locked until it has: nobody may change what it will write.
    const std::vector<Loid> pending = unappliedLoids(nullptr);
    forEachCod([&](Cod* c) {
        if (!c->isTouched() && c->lock > mode && !std::binary_search(pending.begin(), pending.end(), c->loid))
            lowerInMemory(*c, mode);
    });
    kept.insert(kept.end(), pending.begin(), pending.end());
    // Every database gets its turn; the first failure is raised after.
    std::exception_ptr failure;
    for (const auto& db : m_dbs) {
        if (db->lockFree)
            continue;
        std::vector<Loid> keep;
        for (Cod* c : touched)
            if (c->db == db.get() && !c->isNew())
                keep.push_back(c->loid);
        const std::vector<Loid> mine = unappliedLoids(db.get());
        keep.insert(keep.end(), mine.begin(), mine.end());
        try {
            db->locks->lowerAll(mode, keep);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return kept;
}

void Session::activity(const std::string& dbName, std::vector<LockRecord>* locks,
                       std::vector<ConnectionRecord>* connections)
{
    Database* db = dbName.empty() ? m_default : findDb(dbName);
    if (!db && dbName.empty())
        throw PError(PError::NotConnected, "the session has no default database");
    if (!db) {
        activityOfFile(dbName, locks, connections);
        return;
    }
    db->locks->activity(locks, connections);
}

void Session::activityOfFile(const std::string& dbName, std::vector<LockRecord>* locks,
                             std::vector<ConnectionRecord>* connections)
{
    const std::string root = dbPath();
    if (root.empty())
        throw PError(PError::NoSuchDatabase, "database " + databaseBaseName(dbName) +
                                                 ": no database folder is set (VERSANT_DB or PDOM::setdbpath)");
    std::unique_ptr<Store> store = Store::open(root, dbName);
    store->openLockTable()->activity(locks, connections);
}
}  // namespace odb
