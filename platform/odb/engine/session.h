#pragma once
// The session: connected databases, the object cache, the transaction and
// the locks. One per process, shared by its threads; every call runs under
// the engine's recursive mutex (engineMutex), which also guards the class
// registry. Locks are shared with other processes through each database's
// lock table (engine/lock_manager.h); Cod::lock mirrors what the session
// holds.

#include "PObject.h"
#include "engine/cod.h"
#include "engine/codec.h"
#include "engine/flat_map.h"
#include "engine/lock_manager.h"
#include "engine/loid_index.h"
#include "engine/object_arena.h"
#include "engine/registry.h"
#include "engine/store.h"
#include "engine/vector_pool.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace odb {

// A connected database.
struct Database {
    DatabaseSlot slot{this};  // first: the descriptors read it until the end
    std::string name;         // the base name (without "@node")
    uint16_t dbid = 0;
    int options = 0;
    bool lockFree = false;  // the session takes no locks in it
    std::unique_ptr<Store> store;
    std::unique_ptr<LockTable> locks;  // after store: closed before it
    Loid nextLoid = 0;                 // the reserved block not yet handed out
    Loid endLoid = 0;
    std::unordered_map<PClass*, int32_t> classIds;  // program class -> stored id

    enum class ClassState : uint8_t { Ok, Unknown, Mismatch };
    struct StoredClassEntry {
        std::string name;
        PClass* cls = nullptr;
        ClassState state = ClassState::Unknown;
    };
    std::unordered_map<int32_t, StoredClassEntry> stored;
    LoidIndex index;  // the session's objects of this database, by object number
};

inline CodDatabase& CodDatabase::operator=(Database* db) noexcept
{
    m_slot = db ? db->slot.number() : 0;
    return *this;
}

// One object as a query filter sees it: in memory when the session has it,
// else its stored blob.
struct ObjectAccess {
    Loid loid = 0;
    const ClassInfo* info = nullptr;
    const char* obj = nullptr;
    const unsigned char* blob = nullptr;
    std::size_t size = 0;

    // The attribute at index of info->attrs; false for an o_ptr.
    bool read(std::size_t index, AttrValue& out) const
    {
        return obj ? readAttribute(*info, obj, index, out) : readAttribute(*info, blob, size, index, out);
    }
};

// A non-owning reference to a callable (no allocation per call).
template <class Sig>
class FunctionRef;
template <class R, class... A>
class FunctionRef<R(A...)> {
public:
    template <class F>
    FunctionRef(F&& f) noexcept
        : m_obj(const_cast<void*>(static_cast<const void*>(&f))),
          m_call([](void* o, A... a) -> R { return (*static_cast<std::remove_reference_t<F>*>(o))(a...); })
    {}
    R operator()(A... a) const { return m_call(m_obj, a...); }

private:
    void* m_obj;
    R (*m_call)(void*, A...);
};

class Session {
public:
    // The database environment, kept for the process.
    static void setDbPath(const std::string& path);
    static std::string dbPath();
    static void setDbidPath(const std::string& path);
    static std::string dbidPath();

    // Inline, as require: every link followed asks for the session.
    static Session* current() noexcept { return s_current; }
    // NoSession without one.
    static Session& require()
    {
        if (!s_current) [[unlikely]]
            noSession();
        return *s_current;
    }
    // NotSupported when a session is open already. options: kLockFree.
    static Session& begin(const std::string& name, const std::string& product, int options = 0);
    // Drops the changes and releases every cached object.
    static void end() noexcept;

    const std::string& name() const noexcept { return m_name; }
    const std::string& product() const noexcept { return m_product; }

    // Option of a session or a connected database: take no locks at all.
    static constexpr int kLockFree = 0x100;

    // --- databases ------------------------------------------------------------------
    Database& connect(const std::string& name, int options);
    void disconnect(const std::string& name);
    Database* findDb(const std::string& name) const;
    // NotConnected when it is not connected.
    Database& requireDb(const std::string& name) const;
    Database* dbOf(Loid loid) const noexcept;
    bool connected(const std::string& name) const { return findDb(name) != nullptr; }
    Database* defaultDb() const noexcept { return m_default; }
    void setDefaultDb(Database* db) noexcept { m_default = db; }
    Database* preferredDb() const noexcept { return m_preferred; }
    void setPreferredDb(Database* db) noexcept { m_preferred = db; }
    // The stored class id of cls in db (defined when new). SchemaMismatch
    // when the database keeps a different layout.
    int32_t classIdFor(Database& db, PClass* cls);
    // The program class of a stored class id; UnknownClass / SchemaMismatch.
    PClass* classForId(Database& db, int32_t id);
    // The program's class of a stored class loaded already; UnknownClass or
    // SchemaMismatch as classForId.
    static PClass* storedClass(const Database& db, const Database::StoredClassEntry& entry);

    // --- objects -----------------------------------------------------------------------
    // Persistent `new`: a zero-filled block with a fresh LOID in the default
    // database, new and dirty.
    void* allocateNew(std::size_t size, PClass* cls);
    // The constructor of a new object threw.
    void abandonNew(void* p) noexcept;
    // The header of a PObject being constructed at p.
    uintptr_t classify(const PObject* p);
    void announce(PObject* p, PClass* cls);
    // `delete` of a persistent object, after its destructors ran.
    void deleted(Cod& cod) noexcept;

    // Inlined everywhere: walks call it once for every link they follow.
    [[gnu::always_inline]] Cod* find(Loid loid) const noexcept
    {
        Database* db = m_lastDb;
        if (!db || db->dbid != loidDbid(loid)) {
            db = dbOf(loid);
            if (!db)
                return nullptr;
            m_lastDb = db;
        }
        return db->index.find(loidNumber(loid));
    }
    // Fetches what find(loid) reads into the processor's cache ahead of it
    // (a hint for look-ups of many LOIDs in a row; changes nothing).
    void prefetchFind(Loid loid) const noexcept
    {
        const Database* db = m_lastDb;
        if (db && db->dbid == loidDbid(loid))
            db->index.prefetch(loidNumber(loid));
    }
    // The object of loid in memory, faulted in when needed. NoSuchObject,
    // NotConnected, UnknownClass, SchemaMismatch, CorruptDatabase. Inline
    // for an object in memory (one look-up, the common case of a link
    // followed); everything else, the answers of a deleted object included,
    // in faultIn.
    [[gnu::always_inline]] Cod& fault(Loid loid)
    {
        Cod* c = find(loid);
        if (c && !c->isDeleted() && c->obj) [[likely]]
            return *c;
        return faultIn(loid);
    }
    // As fault, with the database of the LOID checked first.
    Cod* tryFault(Loid loid, int& error) noexcept;
    static PObject* objectOf(const Cod& cod) noexcept
    {
        return cod.obj ? reinterpret_cast<PObject*>(cod.obj + cod.selfOffset) : nullptr;
    }
    // The descriptor of a persistent object or of the owner of an embedded
    // value; null for transient objects.
    // Inline: each dirty test and dirty mark asks for it.
    static Cod* codOf(const PObject* p) noexcept
    {
        if (!p)
            return nullptr;
        uintptr_t h = p->_v_header();
        if (headerIsEmbedded(h)) {
            const PObject* owner = headerOwner(h);
            h = owner ? owner->_v_header() : 0;
        }
        return headerIsCod(h) ? headerCod(h) : nullptr;
    }
    bool isLive(const void* p) const noexcept;
    // The descriptor of the live object p is (as isLive), else null.
    const Cod* liveCod(const void* p) const noexcept;

    // Marks the object changed and takes a write lock (LockConflict when
    // another session holds the object; a clean object that another session
    // changed since it was read is read again first).
    void markDirty(Cod& cod);
    void deleteobj(Cod& cod);
    // Asks for the object to be stored beside the other objects placed near
    // anchor (a LOID, 0: no wish), from its next write on; a stored object is
    // marked changed so that it moves at the next commit.
    void place(Cod& cod, Loid anchor);
    // Releases a clean object from the cache; CannotRelease for touched ones.
    void release(Cod& cod);
    void releaseAll(const std::vector<Loid>& loids);
    void refresh(Cod& cod, int lockMode);
    // Reads the objects of the LOIDs not yet in memory, batched per database.
    // With neighbours and no lock asked for, the objects stored among them
    // that the read steps over are read too (Store::readManyWithNeighbours),
    // each unless it is in memory already; one that cannot be read is left
    // for whoever asks for it, with no error here.
    void groupRead(const Loid* loids, std::size_t n, int lockMode, bool neighbours = false);

    // Moves new objects to another database: each gets a LOID of it, and
    // every link to it in memory follows. Returns the LOIDs that could not
    // move (stored already, deleted, or not in memory).
    std::vector<Loid> migrate(const std::vector<Loid>& loids, Database& to);
    // The objects of db reachable from the given ones through links and link
    // vectors, the given ones of db first, each once, in the order found;
    // levels > 0 follows at most that many links from a given object, else
    // any number. Objects not in memory are faulted in; a link to an object
    // that no longer exists, or one of another database, is not followed.
    std::vector<Loid> closure(const std::vector<Loid>& loids, Database& db, int levels);

    // --- snapshots -----------------------------------------------------------------------
    // While one is asked for (they nest), the reads of every connected
    // database come from one read transaction of it (Store::beginSnapshot).
    // Locks, refreshes and rollbacks read the latest committed state all the
    // same. serial() tells sessions apart for the binding's scope objects.
    void beginSnapshot();
    void endSnapshot() noexcept;
    uint64_t serial() const noexcept { return m_serial; }

    // --- transactions --------------------------------------------------------------------
    void commit(bool releaseLocks);
    // Commits only these objects (the touched ones among them).
    void commitObjects(const std::vector<Loid>& loids);
    void rollback();
    void savepoint();
    void undoSavepoint();
    // The session's transaction id: one for the session's life, unique
    // across sessions and processes (other clients keep it to tell whether
    // this session still runs).
    o_uid transactionId() const noexcept;

    // --- locks ----------------------------------------------------------------------------
    // The mode taken on objects as they are read (0: none).
    int defaultLock() const noexcept { return m_defaultLock; }
    // BadArgument outside 0..3.
    void setDefaultLock(int mode);
    bool lockFree(const Database& db) const noexcept { return db.lockFree; }
    // Takes at least mode on the object (LockConflict, LockTimeout). A
    // clean object that another session changed since it was read is read
    // again in place; NoSuchObject when another session deleted it.
    void upgradeLock(Cod& cod, int mode);
    // Lower the locks to mode. Objects with changes keep their write locks
    // until they are stored: their LOIDs are returned.
    std::vector<Loid> downgradeLocks(const std::vector<Cod*>& cods, int mode);
    std::vector<Loid> downgradeAllLocks(int mode);
    // The lock and connection rows of a database (rows of ended processes
    // removed first): a connected one, or else the database of that name in
    // the database folder.
    void activity(const std::string& dbName, std::vector<LockRecord>* locks,
                  std::vector<ConnectionRecord>* connections);
    // As activity, without a session.
    static void activityOfFile(const std::string& dbName, std::vector<LockRecord>* locks,
                               std::vector<ConnectionRecord>* connections);

    // --- iteration and queries -----------------------------------------------------------
    // Sorted LOIDs of the cached objects (all, or only the touched ones).
    std::vector<Loid> cachedLoids(bool touchedOnly) const;
    // The objects of cls (and its subclasses when deep) in db that pass the
    // filter, in LOID order, as this session sees them.
    std::vector<Loid> scanExtent(Database& db, PClass* cls, bool deep, FunctionRef<bool(const ObjectAccess&)> filter);
    // The number of stored objects of cls (and its subclasses when deep) in
    // db, as committed: the session's own new and deleted objects do not count.
    uint64_t storedCount(Database& db, PClass* cls, bool deep);
    // Whether more than threshold objects of the class are stored, counting
    // only as far as the answer needs.
    bool storedCountAbove(Database& db, PClass* cls, bool deep, uint64_t threshold);

    std::size_t cachedCount() const noexcept;
    void compactCache();

    // What the session read from its databases: objects faulted in one by
    // one, group reads (one per database asked) and the objects they read,
    // and the group reads whose rows were activated on several threads.
    struct ReadCounts {
        uint64_t faults = 0;
        uint64_t groupReads = 0;
        uint64_t groupObjects = 0;
        uint64_t sharedReads = 0;
    };
    const ReadCounts& readCounts() const noexcept { return m_reads; }
    // The vectors shared by the objects read (see vector_pool.h).
    const VectorPool& vectorPool() const noexcept { return m_vectors; }
    // While a log is set, the LOIDs of the objects faulted in one by one are
    // appended to it (for tests and diagnostics); null stops it.
    void logFaults(std::vector<Loid>* log) noexcept { m_faultLog = log; }

    // Calls f(cod) for every descriptor of the cache; f must not change it.
    template <class F>
    void forEachCod(F&& f) const
    {
        for (const auto& db : m_dbs)
            db->index.forEach([&](uint64_t, Cod* c) { f(c); });
    }

private:
    Session(std::string name, std::string product, int options);
    ~Session();

    [[noreturn, gnu::cold]] static void noSession();
    // fault for an object that is not in memory or is deleted.
    [[gnu::noinline]] Cod& faultIn(Loid loid);

    static inline Session* s_current = nullptr;  // the session of the process

    // A descriptor in one zero-filled block with size bytes of object memory
    // (cod->obj); NoMemory when none can be had.
    Cod* newObjectBlock(std::size_t size) { return newObjectBlock(m_arena, size); }
    static Cod* newObjectBlock(ObjectArena& arena, std::size_t size);
    // Gives the block of a descriptor back (its object's vectors are freed
    // already).
    void freeObjectBlock(Cod* cod) noexcept { freeObjectBlock(m_arena, cod); }
    static void freeObjectBlock(ObjectArena& arena, Cod* cod) noexcept;
    void insertCod(Cod* cod);
    // Takes the descriptor out of the cache and frees its block.
    void eraseCod(Cod* cod) noexcept;
    // Frees the object's vectors without running destructors; the object's
    // memory goes with its descriptor (eraseCod).
    void freeObject(Cod& cod) noexcept;
    Cod& activate(Database& db, Loid loid, int32_t classId, const unsigned char* blob, std::size_t n);
    // The same with the blob's stateStamp worked out already.
    Cod& activate(Database& db, Loid loid, int32_t classId, const unsigned char* blob, std::size_t n, uint32_t stamp);
    // The object made from the blob in memory of the given arena and pool,
    // not yet in the cache (insertCod puts it there). With sharing, the
    // codec decides which vectors to share on those figures, not on the
    // class's own (see decode): several threads may call it so at once, each
    // with an arena, a pool and figures of its own.
    Cod* makeObject(Database& db, ObjectArena& arena, VectorPool& pool, ThreadSharing* sharing, Loid loid, PClass* cls,
                    const ClassInfo& info, const unsigned char* blob, std::size_t n, uint32_t stamp);
    // A large group read of todo[from, to) (sorted, of db) read by
    // readManyShared and activated on several threads, its first rows by
    // alone on the caller (the sink of a read on one thread, known its
    // classes, as readManyAlongside takes them); false when it could not be
    // had (nothing read then). found as in groupRead.
    bool readShared(Database& db, const std::vector<Loid>& todo, std::size_t from, std::size_t to, int mode,
                    bool around, std::vector<Loid>& found, const StampedRowSink& alone,
                    const std::vector<int32_t>& known);
    // A neighbour of a group read in memory, as activate; false (nothing
    // changed) when it cannot be read.
    bool readAhead(Database& db, Loid loid, int32_t classId, const unsigned char* blob, std::size_t n,
                   uint32_t stamp) noexcept;
    void rereadInPlace(Cod& cod, int32_t classId, const unsigned char* blob, std::size_t n);
    void restoreImage(Cod& cod, const std::string& image);
    void touch(Cod& cod);
    void takeImage(Cod& cod);
    Loid nextLoid(Database& db);
    // Writes the objects of one database; with a decision, the coordinator's
    // part of a commit over several databases (Store's intents), the
    // decision written with them.
    void commitDatabase(Database& db, const std::vector<Cod*>& cods, bool releaseLocks,
                        const std::string* decision = nullptr);
    void lockMadeObjects(Database& db, const std::vector<Cod*>& cods, bool releaseLocks);
    void afterCommitted(Database& db, const std::vector<Cod*>& cods, bool releaseLocks);
    // Writes the groups (one per database, in LOID order): all of them or,
    // raising the failure, none.
    void commitGroups(const std::vector<std::pair<Database*, std::vector<Cod*>>>& groups, bool releaseLocks);
    // A participant of a commit over several databases: its rows, written
    // as an intent by prepareDatabase, and their bytes.
    struct Prepared {
        Database* db;
        std::vector<Cod*> cods;
        std::vector<Store::IntentRow> rows;
        std::string bytes;
        std::vector<std::pair<Cod*, uint32_t>> stamps;
        bool written;
        bool held;
    };
    void prepareDatabase(Prepared& p, const Store::Intent& head, bool releaseLocks);
    void commitTogether(const std::vector<std::pair<Database*, std::vector<Cod*>>>& groups, bool releaseLocks);
    // Intents of decided commits that a database could not apply at once
    // (its disk full, its server gone): applied before the session writes
    // to it again (applyUnapplied raises the failure then), tried again at
    // each release of locks (their objects keep their locks until then) and
    // once more when it is disconnected or the session ends (leaveUnapplied:
    // then the next open or write of the database applies what still fails;
    // another client's does so meanwhile too).
    struct Unapplied {
        Database* db = nullptr;
        std::string id;
        std::vector<Store::IntentRow> rows;  // their data in bytes, at spans
        std::string bytes;
        std::vector<std::pair<size_t, size_t>> spans;
        std::vector<Loid> loids;  // its objects, locked until it is applied
        void aim()
        {
            for (size_t i = 0; i < rows.size(); ++i) {
                rows[i].data = bytes.data() + spans[i].first;
                rows[i].size = spans[i].second;
            }
        }
    };
    void applyUnapplied(Database* only);
    // Applies what it can of every intent not applied yet; the others stay.
    void retryUnapplied() noexcept;
    // The objects of the intents not applied yet in db, whose locks stay.
    std::vector<Loid> unappliedLoids(const Database* db) const;
    void leaveUnapplied(Database* only) noexcept;
    // The objects are stored: clean now (locks are lowered by the caller).
    void finishCommitted(const std::vector<Cod*>& cods);
    void dropNewBlock(Cod& cod) noexcept;
    void loadStoredClasses(Database& db);
    void rewriteLinks(const std::unordered_map<Loid, Loid>& moved);
    void bumpTransaction() noexcept { ++m_transid; }
    // Locks: the table first, then Cod::lock; a stale clean object is read
    // again (see upgradeLock).
    void lockCod(Cod& cod, int mode);
    void refreshIfStale(Cod& cod);
    // Locks on LOIDs about to be read (lock first, then read: what is read
    // is then what the lock protects).
    void lockLoids(Database& db, const Loid* loids, std::size_t n, int mode);
    // After a lock on the LOIDs (sorted) was granted, before they are read:
    // the decided rows of a gone writer's commit that hold them are applied
    // first (Store::settleHolding), so the read is of the decided state.
    void settleLocked(Database& db, const Loid* loids, std::size_t n) noexcept;
    void attachLocks(Database& db);
    void releaseAllLocks() noexcept;

    std::string m_name;
    std::string m_product;
    std::vector<std::unique_ptr<Database>> m_dbs;
    Database* m_default = nullptr;
    Database* m_preferred = nullptr;
    int m_options = 0;
    int m_defaultLock = RLOCK;
    uint32_t m_transid = 1;  // counts the commits and rollbacks
    int m_snapshotDepth = 0;
    ReadCounts m_reads;
    std::vector<Loid>* m_faultLog = nullptr;
    uint64_t m_serial = 0;
    uint64_t m_transaction = 0;  // the session's id in the lock tables

    ObjectArena m_arena;                    // descriptors and their objects
    VectorPool m_vectors;                   // vectors shared by objects read
    mutable Database* m_lastDb = nullptr;   // the database of the last look-up
    std::vector<uint32_t> m_pobjOffsets;    // distinct offsets of own PObject parts
    std::map<uintptr_t, Cod*> m_newBlocks;  // new objects' memory, for construction
    // The span of addresses the blocks of m_newBlocks lie in (a bound, not
    // narrowed as blocks go; reset when none is left). Every PObject made
    // anywhere is classified, most of them temporaries on the stack or the
    // heap, far from any new object: those need no look-up in the map.
    uintptr_t m_newLow = UINTPTR_MAX;
    uintptr_t m_newHigh = 0;
    // The block of m_newBlocks made last (null when it left the map): the
    // values embedded in an object are made right after its block, so most
    // look-ups end there.
    Cod* m_lastNew = nullptr;
    std::vector<Loid> m_touched;               // new, changed or deleted
    std::unordered_map<Loid, Loid> m_forward;  // migrated new objects
    std::unordered_map<Loid, Loid> m_placed;   // touched objects' anchors (place)

    struct Image {
        std::string blob;
        uint32_t state;
    };
    bool m_savepoint = false;
    std::unordered_map<Loid, Image> m_images;
    std::vector<Unapplied> m_unapplied;
};

}  // namespace odb
