// The session: the one database session of the process (see the header), with its connected databases, its
// cache of objects, its transaction and its locks.
//
// The cache. Every object the session holds, read or made, has one descriptor (Cod) in front of it in one block
// of the session's arena (ObjectArena): the descriptor, the block header, then the object with its vectors
// decoded inline. A database's LoidIndex finds the descriptor of an object number; a link followed faults the
// object in (faultIn) under the session's default lock, read through the database's Store and activated by its
// stored class (the stored class ids map to the program's classes per database, checked against their layouts).
// A group read (groupRead) takes the objects missing from the cache sorted by LOID, database by database: it
// locks them first, then reads them in one request to the store, whose rows a large read activates here while
// the store reads on alongside. New objects take their LOIDs from blocks of kLoidBlock numbers reserved from
// their database, so that making an object costs no round trip.
//
// The transaction. A change marks the descriptor dirty, takes the write lock and puts the LOID in the touched
// list. commit first makes sure that every touched object's class can be encoded (so that nothing is written
// when one cannot be), then writes each database's objects in one write of its store, new ones many at a time;
// a database written stays written when a later one fails, and the others keep their changes. rollback reads
// the changed objects again in place, drops the new ones and releases the locks. A savepoint keeps an encoded
// image of each touched object, which undoSavepoint decodes back into place; without a savepoint undoSavepoint
// goes back to the transaction's beginning and keeps the locks.
//
// Locks are the lock manager's, shared with other processes through each database's lock table; a descriptor's
// lock field mirrors what the session holds, and kCodFresh tells that no other session can have changed the
// object since it was read. Every call runs under the engine's mutex: the session is shared by the threads.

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

namespace {

std::string g_dbPath;
std::string g_dbidPath;
bool g_dbPathSet = false;
bool g_dbidPathSet = false;

std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}

// A session's transaction id: random, so that no other session, in this
// process or another, ever had it.
uint64_t newTransactionId()
{
    uint64_t id = 0;
    if (::getrandom(&id, sizeof id, 0) != ssize_t(sizeof id)) {
        static uint64_t counter = 0;
        id = (uint64_t(::getpid()) << 32) ^ uint64_t(std::time(nullptr)) ^ (++counter << 20);
    }
    return id ? id : 1;
}

}  // namespace

namespace session_detail {

void releaseVectors(const ClassInfo& info, char* obj) noexcept
{
    for (uint32_t off : info.vectorOffsets) {
        vblockFree(vectorAt(obj, off));
        std::memset(obj + off, 0, sizeof(void*));
    }
}

}  // namespace session_detail

// Set while the session keeps blocks of new objects: PObject's constructor
// looks them up only then.
std::atomic<std::size_t> g_newBlockCount{0};
std::atomic<std::uint64_t> g_cacheChanges{1};

std::uint64_t cacheChanges() noexcept
{
    return g_cacheChanges.load(std::memory_order_relaxed);
}

// Transient and raw blocks keep 16 bytes in front of the object (the
// header in the last 8), so the object stays 16-byte aligned.
constexpr std::size_t kHeapPrefix = 16;

void* allocateBlock(std::size_t size, uint32_t flags)
{
    if (size > 0xFFFFFFF0u)
        throw PError(PError::NoMemory, "an object of " + std::to_string(size) + " bytes is too large");
    char* raw = static_cast<char*>(std::calloc(1, kHeapPrefix + (size ? size : 1)));
    if (!raw)
        throw PError(PError::NoMemory, "no memory for an object of " + std::to_string(size) + " bytes");
    BlockHeader* h = blockOf(raw + kHeapPrefix);
    h->flags = flags;
    h->size = uint32_t(size);
    return raw + kHeapPrefix;
}

void freeBlock(void* p) noexcept
{
    if (p)
        std::free(static_cast<char*>(p) - kHeapPrefix);
}

// --- environment and lifetime -------------------------------------------------------------

void Session::setDbPath(const std::string& path)
{
    EngineLock lock(engineMutex());
    g_dbPath = path;
    g_dbPathSet = true;
}

std::string Session::dbPath()
{
    EngineLock lock(engineMutex());
    return g_dbPathSet ? g_dbPath : envOr("VERSANT_DB", "");
}

void Session::setDbidPath(const std::string& path)
{
    EngineLock lock(engineMutex());
    g_dbidPath = path;
    g_dbidPathSet = true;
}

std::string Session::dbidPath()
{
    EngineLock lock(engineMutex());
    return g_dbidPathSet ? g_dbidPath : envOr("VERSANT_DBID", dbPath());
}

void Session::noSession()
{
    throw PError(PError::NoSession, "no database session is open");
}

Session& Session::begin(const std::string& name, const std::string& product, int options)
{
    EngineLock lock(engineMutex());
    if (s_current)
        throw PError(PError::NotSupported, "a database session is open already");
    s_current = new Session(name, product, options);
    return *s_current;
}

void Session::end() noexcept
{
    EngineLock lock(engineMutex());
    delete s_current;
    s_current = nullptr;
}

Session::Session(std::string name, std::string product, int options)
    : m_name(std::move(name)), m_product(std::move(product)), m_options(options), m_transaction(newTransactionId())
{
    static uint64_t sessions = 0;
    m_serial = ++sessions;
    noteCacheChange();
}

Session::~Session()
{
    noteCacheChange();
    leaveUnapplied(nullptr);
    // Our connection rows and locks go first: the changes are dropped.
    for (const auto& db : m_dbs)
        if (db->locks)
            db->locks->disconnect();
    // The objects' vectors that grew out of their objects go one by one; the
    // objects and descriptors go with the arena.
    forEachCod([&](Cod* c) {
        if (!c->obj)
            return;
        if (const ClassInfo* info = tryClassInfo(c->cls))
            releaseVectors(*info, c->obj);
    });
    for (const auto& db : m_dbs)
        db->index.clear();
    g_newBlockCount.fetch_sub(m_newBlocks.size());
    m_newBlocks.clear();
    m_newLow = UINTPTR_MAX;
    m_newHigh = 0;
    m_lastNew = nullptr;
}

// --- descriptors --------------------------------------------------------------------------

Cod* Session::newObjectBlock(ObjectArena& arena, std::size_t size)
{
    if (size > 0xFFFFFFF0u - kBlockPrefix)
        throw PError(PError::NoMemory, "an object of " + std::to_string(size) + " bytes is too large");
    char* block = static_cast<char*>(arena.allocate(kBlockPrefix + (size ? size : 1)));
    Cod* cod = new (block) Cod;
    auto* h = reinterpret_cast<BlockHeader*>(block + sizeof(Cod));
    h->flags = kBlockPersistent;
    h->size = uint32_t(size);
    cod->obj = block + kBlockPrefix;
    return cod;
}

void Session::freeObjectBlock(ObjectArena& arena, Cod* cod) noexcept
{
    noteCacheChange();
    auto* h = reinterpret_cast<BlockHeader*>(reinterpret_cast<char*>(cod) + sizeof(Cod));
    // The descriptor and the header stay readable (isLive reads them).
    arena.release(cod, kBlockPrefix + (h->size ? h->size : 1), kBlockPrefix);
}

void Session::insertCod(Cod* cod)
{
    cod->db->index.insert(loidNumber(cod->loid), cod);
    if (cod->obj && std::find(m_pobjOffsets.begin(), m_pobjOffsets.end(), cod->selfOffset) == m_pobjOffsets.end())
        m_pobjOffsets.push_back(cod->selfOffset);
}

void Session::dropNewBlock(Cod& cod) noexcept
{
    if (!cod.obj)
        return;
    if (&cod == m_lastNew)
        m_lastNew = nullptr;
    auto it = m_newBlocks.find(reinterpret_cast<uintptr_t>(static_cast<char*>(cod.obj)));
    if (it != m_newBlocks.end() && it->second == &cod) {
        m_newBlocks.erase(it);
        g_newBlockCount.fetch_sub(1);
        if (m_newBlocks.empty()) {
            m_newLow = UINTPTR_MAX;
            m_newHigh = 0;
        }
    }
}

void Session::eraseCod(Cod* cod) noexcept
{
    noteCacheChange();
    if (cod->db && cod->db->index.find(loidNumber(cod->loid)) == cod)
        cod->db->index.erase(loidNumber(cod->loid));
    if (cod->obj)
        dropNewBlock(*cod);
    // A lock row of a released object stays until the locks are lowered
    // (commit, rollback, downgradelocks of every object).
    freeObjectBlock(cod);
}

void Session::freeObject(Cod& cod) noexcept
{
    if (!cod.obj)
        return;
    noteCacheChange();
    if (const ClassInfo* info = tryClassInfo(cod.cls))
        releaseVectors(*info, cod.obj);
    dropNewBlock(cod);
    cod.obj = nullptr;
}

std::size_t Session::cachedCount() const noexcept
{
    std::size_t n = 0;
    for (const auto& db : m_dbs)
        n += db->index.size();
    return n;
}

bool Session::isLive(const void* p) const noexcept
{
    return liveCod(p) != nullptr;
}

const Cod* Session::liveCod(const void* p) const noexcept
{
    // Every persistent object of the session lies in the arena, right after
    // its descriptor and block header; memory of the arena is never given
    // back while the session lives, so reading a header there is safe.
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if (!a)
        return nullptr;
    auto codAt = [&](uintptr_t start) -> const Cod* {
        // Objects start 16-byte aligned behind their prefix.
        if (start < kBlockPrefix || start % ObjectArena::kAlign != 0)
            return nullptr;
        const char* block = reinterpret_cast<const char*>(start - kBlockPrefix);
        if (!m_arena.owns(block, kBlockPrefix) || !ObjectArena::readable(block, kBlockPrefix))
            return nullptr;
        const auto* cod = reinterpret_cast<const Cod*>(block);
        const auto* h = reinterpret_cast<const BlockHeader*>(block + sizeof(Cod));
        if (h->flags != kBlockPersistent || cod->loid == 0 || cod->obj != reinterpret_cast<const char*>(start))
            return nullptr;
        // The descriptor finds its object by its own address: what decides
        // is that its database's index holds this very descriptor.
        const Database* db = cod->db;
        return db && db->index.find(loidNumber(cod->loid)) == cod ? cod : nullptr;
    };
    // The start of an object's memory, or its own PObject part.
    if (const Cod* c = codAt(a))
        return c;
    for (uint32_t d : m_pobjOffsets) {
        if (d == 0 || a < d)
            continue;
        const Cod* c = codAt(a - d);
        if (c && c->selfOffset == d)
            return c;
    }
    return nullptr;
}

// --- databases -------------------------------------------------------------------------------

Database& Session::connect(const std::string& name, int options)
{
    const std::string base = checkDatabaseName(name);
    if (findDb(base))
        throw PError(PError::AlreadyConnected, "database " + base + " is connected already");
    const std::string root = dbPath();
    if (root.empty())
        throw PError(PError::NoSuchDatabase,
                     "database " + base + ": no database folder is set (VERSANT_DB or PDOM::setdbpath)");
    auto db = std::make_unique<Database>();
    db->store = Store::open(root, base);
    admitConnection(*db->store);  // made-only databases and the login
    db->name = base;
    db->dbid = db->store->dbid();
    db->options = options;
    db->lockFree = ((options | m_options) & kLockFree) != 0;
    for (const auto& other : m_dbs)
        if (other->dbid == db->dbid)
            throw PError(PError::AlreadyConnected, "database " + base + " has the id " + std::to_string(db->dbid) +
                                                       " of the connected database " + other->name);
    attachLocks(*db);
    if (m_snapshotDepth > 0)
        db->store->beginSnapshot();
    m_dbs.push_back(std::move(db));
    return *m_dbs.back();
}

void Session::disconnect(const std::string& name)
{
    Database& db = requireDb(name);
    for (Loid l : m_touched) {
        Cod* c = find(l);
        if (c && c->db == &db && c->isTouched())
            throw PError(PError::DatabaseInUse,
                         "database " + db.name + " holds changes of this session; commit or roll back first");
    }
    leaveUnapplied(&db);
    std::vector<Cod*> cods;
    db.index.forEach([&](uint64_t, Cod* c) { cods.push_back(c); });
    for (Cod* c : cods) {
        freeObject(*c);
        eraseCod(c);
    }
    m_lastDb = nullptr;
    if (db.locks)
        db.locks->disconnect();
    if (m_default == &db)
        m_default = nullptr;
    if (m_preferred == &db)
        m_preferred = nullptr;
    for (auto it = m_forward.begin(); it != m_forward.end();)
        it = loidDbid(it->second) == db.dbid ? m_forward.erase(it) : std::next(it);
    m_dbs.erase(std::find_if(m_dbs.begin(), m_dbs.end(), [&](const auto& d) { return d.get() == &db; }));
}

Database* Session::findDb(const std::string& name) const
{
    // A database of another machine is never one of ours.
    if (name.find('@') != std::string::npos && !isLocalNode(nodeOfName(name)))
        return nullptr;
    const std::string base = databaseBaseName(name);
    for (const auto& db : m_dbs)
        if (db->name == base)
            return db.get();
    return nullptr;
}

Database& Session::requireDb(const std::string& name) const
{
    Database* db = findDb(name);
    if (!db)
        throw PError(PError::NotConnected, "database " + databaseBaseName(name) + " is not connected");
    return *db;
}

Database* Session::dbOf(Loid loid) const noexcept
{
    const uint16_t id = loidDbid(loid);
    for (const auto& db : m_dbs)
        if (db->dbid == id)
            return db.get();
    return nullptr;
}

void Session::loadStoredClasses(Database& db)
{
    for (const StoredClass& sc : db.store->classes()) {
        Database::StoredClassEntry e;
        e.name = sc.name;
        e.cls = findClass(sc.name);
        if (const ClassInfo* info = e.cls ? tryClassInfo(e.cls) : nullptr) {
            e.state = info->signature == sc.layout ? Database::ClassState::Ok : Database::ClassState::Mismatch;
            if (e.state == Database::ClassState::Ok)
                db.classIds[e.cls] = sc.id;
        }
        db.stored[sc.id] = std::move(e);
    }
}

int32_t Session::classIdFor(Database& db, PClass* cls)
{
    auto it = db.classIds.find(cls);
    if (it != db.classIds.end())
        return it->second;
    const ClassInfo& info = classInfo(cls);
    const int32_t id = db.store->defineClass(info.name, info.signature);
    db.classIds[cls] = id;
    db.stored[id] = Database::StoredClassEntry{info.name, cls, Database::ClassState::Ok};
    return id;
}

PClass* Session::classForId(Database& db, int32_t id)
{
    auto it = db.stored.find(id);
    if (it == db.stored.end()) {
        loadStoredClasses(db);
        it = db.stored.find(id);
        if (it == db.stored.end())
            throw PError(PError::CorruptDatabase,
                         "database " + db.name + " holds objects of an undefined class id " + std::to_string(id));
    }
    return storedClass(db, it->second);
}

PClass* Session::storedClass(const Database& db, const Database::StoredClassEntry& entry)
{
    switch (entry.state) {
    case Database::ClassState::Ok:
        return entry.cls;
    case Database::ClassState::Unknown:
        throw PError(PError::UnknownClass, "database " + db.name + " holds objects of class " + entry.name +
                                               ", which this program does not know");
    case Database::ClassState::Mismatch:
        break;
    }
    throw PError(PError::SchemaMismatch, "the stored layout of class " + entry.name + " in database " + db.name +
                                             " differs from the program's");
}

// --- snapshots -------------------------------------------------------------------------------------

void Session::beginSnapshot()
{
    if (m_snapshotDepth++ == 0)
        for (const auto& db : m_dbs)
            db->store->beginSnapshot();
}

void Session::endSnapshot() noexcept
{
    if (m_snapshotDepth == 0 || --m_snapshotDepth > 0)
        return;
    for (const auto& db : m_dbs)
        db->store->endSnapshot();
}

// --- iteration and queries ---------------------------------------------------------------------------

std::vector<Loid> Session::cachedLoids(bool touchedOnly) const
{
    std::vector<Loid> out;
    if (touchedOnly) {
        for (Loid l : m_touched) {
            Cod* c = find(l);
            if (c && c->loid == l && c->obj && !c->isDeleted() && c->isTouched())
                out.push_back(l);
        }
    } else {
        out.reserve(cachedCount());
        forEachCod([&](Cod* c) {
            if (c->obj && !c->isDeleted())
                out.push_back(c->loid);
        });
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

uint64_t Session::storedCount(Database& db, PClass* cls, bool deep)
{
    loadStoredClasses(db);
    uint64_t count = 0;
    for (const auto& [id, e] : db.stored) {
        if (e.cls && (deep ? isSubclass(e.cls, cls) : e.cls == cls))
            count += db.store->countClass(id);
    }
    return count;
}

bool Session::storedCountAbove(Database& db, PClass* cls, bool deep, uint64_t threshold)
{
    loadStoredClasses(db);
    if (threshold == UINT64_MAX)
        return false;
    // A store with no more rows in all than the threshold has no more of the
    // class either; otherwise one row of the class past the threshold decides.
    if (threshold < SIZE_MAX && db.store->holdsAtMost(size_t(threshold)))
        return false;
    const uint64_t wanted = threshold + 1;
    uint64_t count = 0;
    for (const auto& [id, e] : db.stored) {
        if (e.cls && (deep ? isSubclass(e.cls, cls) : e.cls == cls))
            count += db.store->countClassUpTo(id, size_t(std::min<uint64_t>(wanted - count, SIZE_MAX)));
        if (count >= wanted)
            return true;
    }
    return false;
}

std::vector<Loid> Session::scanExtent(Database& db, PClass* cls, bool deep,
                                      FunctionRef<bool(const ObjectAccess&)> filter)
{
    loadStoredClasses(db);
    std::vector<int32_t> ids;
    std::unordered_map<int32_t, const ClassInfo*> infos;
    for (const auto& [id, e] : db.stored) {
        if (!e.cls)
            continue;
        const bool match = deep ? isSubclass(e.cls, cls) : e.cls == cls;
        if (!match)
            continue;
        if (e.state == Database::ClassState::Mismatch)
            throw PError(PError::SchemaMismatch, "the stored layout of class " + e.name + " in database " + db.name +
                                                     " differs from the program's");
        ids.push_back(id);
        infos[id] = &classInfo(e.cls);
    }
    std::vector<Loid> stored;
    db.store->scanClasses(ids, [&](Loid loid, int32_t id, const void* data, std::size_t size) {
        ObjectAccess a;
        a.loid = loid;
        if (Cod* c = find(loid)) {
            if (c->isDeleted() || !c->obj || c->isNew())
                return;
            a.info = &classInfo(c->cls);
            a.obj = c->obj;
        } else {
            a.info = infos[id];
            a.blob = static_cast<const unsigned char*>(data);
            a.size = size;
        }
        if (filter(a))
            stored.push_back(loid);
    });
    // The store reports rows in the order it keeps them.
    std::sort(stored.begin(), stored.end());
    std::vector<Loid> fresh;
    for (Loid l : m_touched) {
        Cod* c = find(l);
        if (!c || c->loid != l || !c->isNew() || c->isDeleted() || !c->obj || c->db != &db)
            continue;
        if (!(deep ? isSubclass(c->cls, cls) : c->cls == cls))
            continue;
        ObjectAccess a;
        a.loid = l;
        a.info = &classInfo(c->cls);
        a.obj = c->obj;
        if (filter(a))
            fresh.push_back(l);
    }
    std::sort(fresh.begin(), fresh.end());
    fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
    std::vector<Loid> out;
    out.reserve(stored.size() + fresh.size());
    std::merge(stored.begin(), stored.end(), fresh.begin(), fresh.end(), std::back_inserter(out));
    return out;
}

void Session::compactCache()
{
    for (const auto& db : m_dbs)
        db->index.compact();
}

}  // namespace odb
