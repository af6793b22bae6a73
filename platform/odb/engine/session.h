#pragma once
// The session: connected databases, the object cache, the transaction and
// the in-process locks. One per process, shared by its threads; every call
// runs under the engine's recursive mutex (engineMutex), which also guards
// the class registry.

#include "engine/cod.h"
#include "engine/codec.h"
#include "engine/flat_map.h"
#include "engine/lock_manager.h"
#include "engine/registry.h"
#include "engine/store.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class PObject;

namespace odb {

std::recursive_mutex& engineMutex();

// A connected database.
struct Database {
    std::string name;  // the base name (without "@node")
    uint16_t dbid = 0;
    int options = 0;
    std::unique_ptr<Store> store;
    Loid nextLoid = 0;  // the reserved block not yet handed out
    Loid endLoid = 0;
    std::unordered_map<PClass*, int32_t> classIds;  // program class -> stored id

    enum class ClassState : uint8_t { Ok, Unknown, Mismatch };
    struct StoredClassEntry {
        std::string name;
        PClass* cls = nullptr;
        ClassState state = ClassState::Unknown;
    };
    std::unordered_map<int32_t, StoredClassEntry> stored;
};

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
    {
    }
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

    static Session* current() noexcept;
    // NoSession without one.
    static Session& require();
    // NotSupported when a session is open already.
    static Session& begin(const std::string& name, const std::string& product);
    // Drops the changes and releases every cached object.
    static void end() noexcept;

    const std::string& name() const noexcept { return m_name; }
    const std::string& product() const noexcept { return m_product; }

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

    Cod* find(Loid loid) const noexcept;
    // The object of loid in memory, faulted in when needed. NoSuchObject,
    // NotConnected, UnknownClass, SchemaMismatch, CorruptDatabase.
    Cod& fault(Loid loid);
    // As fault, with the database of the LOID checked first.
    Cod* tryFault(Loid loid, int& error) noexcept;
    static PObject* objectOf(const Cod& cod) noexcept;
    // The descriptor of a persistent object or of the owner of an embedded
    // value; null for transient objects.
    static Cod* codOf(const PObject* p) noexcept;
    bool isLive(const void* p) const noexcept;

    // Marks the object changed (image for the savepoint first) and takes a
    // write lock.
    void markDirty(Cod& cod);
    void deleteobj(Cod& cod);
    // Releases a clean object from the cache; CannotRelease for touched ones.
    void release(Cod& cod);
    void releaseAll(const std::vector<Loid>& loids);
    void refresh(Cod& cod, int lockMode);
    // Reads the objects of the LOIDs not yet in memory, batched per database.
    void groupRead(const Loid* loids, std::size_t n, int lockMode);

    // Moves new objects to another database: each gets a LOID of it, and
    // every link to it in memory follows. Returns the LOIDs that could not
    // move (stored already, deleted, or not in memory).
    std::vector<Loid> migrate(const std::vector<Loid>& loids, Database& to);

    // --- transactions --------------------------------------------------------------------
    void commit(bool releaseLocks);
    // Commits only these objects (the touched ones among them).
    void commitObjects(const std::vector<Loid>& loids);
    void rollback();
    void savepoint();
    void undoSavepoint();
    o_uid transactionId() const noexcept;

    // --- locks ----------------------------------------------------------------------------
    int defaultLock() const noexcept { return m_defaultLock; }
    void setDefaultLock(int mode) noexcept { m_defaultLock = mode; }
    void upgradeLock(Cod& cod, int mode);
    void downgradeLocks(const std::vector<Cod*>& cods, int mode);
    void downgradeAllLocks(int mode);

    // --- iteration and queries -----------------------------------------------------------
    // Sorted LOIDs of the cached objects (all, or only the touched ones).
    std::vector<Loid> cachedLoids(bool touchedOnly) const;
    // The objects of cls (and its subclasses when deep) in db that pass the
    // filter, in LOID order, as this session sees them.
    std::vector<Loid> scanExtent(Database& db, PClass* cls, bool deep,
                                 FunctionRef<bool(const ObjectAccess&)> filter);

    std::size_t cachedCount() const noexcept { return m_cache.size(); }
    void compactCache();

private:
    Session(std::string name, std::string product);
    ~Session();

    Cod* newCod();
    void freeCod(Cod* cod) noexcept;
    void insertCod(Cod* cod);
    void eraseCod(Cod* cod) noexcept;
    // Frees the object's memory without running destructors.
    void freeObject(Cod& cod) noexcept;
    Cod& activate(Database& db, Loid loid, int32_t classId, const unsigned char* blob, std::size_t n);
    void rereadInPlace(Cod& cod, int32_t classId, const unsigned char* blob, std::size_t n);
    void restoreImage(Cod& cod, const std::string& image);
    void touch(Cod& cod);
    void takeImage(Cod& cod);
    Loid nextLoid(Database& db);
    void commitDatabase(Database& db, const std::vector<Cod*>& cods, bool releaseLocks);
    void finishCommitted(const std::vector<Cod*>& cods, bool releaseLocks);
    void dropNewBlock(Cod& cod) noexcept;
    void loadStoredClasses(Database& db);
    void rewriteLinks(const std::unordered_map<Loid, Loid>& moved);
    void bumpTransaction() noexcept { ++m_transid; }

    std::string m_name;
    std::string m_product;
    std::vector<std::unique_ptr<Database>> m_dbs;
    Database* m_default = nullptr;
    Database* m_preferred = nullptr;
    int m_defaultLock = RLOCK;
    uint32_t m_transid = 1;

    FlatMap<Cod> m_cache;                  // LOID -> descriptor
    FlatMap<Cod> m_live;                   // object memory -> descriptor
    std::vector<uint32_t> m_pobjOffsets;   // distinct offsets of own PObject parts
    std::map<uintptr_t, Cod*> m_newBlocks; // new objects' memory, for construction
    std::vector<Loid> m_touched;           // new, changed or deleted
    std::unordered_map<Loid, Loid> m_forward;  // migrated new objects

    struct Image {
        std::string blob;
        uint32_t state;
    };
    bool m_savepoint = false;
    uint64_t m_savepointSeq = 0;
    std::unordered_map<Loid, Image> m_images;
    uint64_t m_seq = 0;

    std::unique_ptr<LockManager> m_locks;

    std::vector<Cod*> m_codChunks;
    Cod* m_freeCods = nullptr;
};

}  // namespace odb
