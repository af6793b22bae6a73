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

// Object numbers are reserved from a database in blocks of this many.
constexpr uint32_t kLoidBlock = 1024;
// A descriptor, then the block header, then the object: see ObjectArena.
constexpr std::size_t kBlockPrefix = sizeof(Cod) + sizeof(BlockHeader);
static_assert(kBlockPrefix % ObjectArena::kAlign == 0, "objects keep 16-byte alignment");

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

inline std::size_t align8(std::size_t n) noexcept { return (n + 7) & ~std::size_t(7); }

inline VBlock* vectorAt(char* obj, uint32_t offset) noexcept
{
    VBlock* b;
    std::memcpy(&b, obj + offset, sizeof b);
    return b;
}

// Sorts LOIDs ascending: a radix sort for many (a group read of a whole
// project's objects sorts a million in a few milliseconds), std::sort for few.
void sortLoids(std::vector<Loid>& loids)
{
    if (loids.size() < 4096) {
        std::sort(loids.begin(), loids.end());
        return;
    }
    std::vector<Loid> buffer(loids.size());
    for (unsigned shift = 0; shift < 64; shift += 8) {
        std::size_t counts[256] = {};
        for (Loid l : loids)
            ++counts[(l >> shift) & 0xff];
        if (counts[(loids[0] >> shift) & 0xff] == loids.size())
            continue;  // the same byte everywhere
        std::size_t position = 0;
        for (std::size_t& c : counts) {
            const std::size_t here = c;
            c = position;
            position += here;
        }
        for (Loid l : loids)
            buffer[counts[(l >> shift) & 0xff]++] = l;
        loids.swap(buffer);
    }
}

void releaseVectors(const ClassInfo& info, char* obj) noexcept
{
    for (uint32_t off : info.vectorOffsets) {
        vblockFree(vectorAt(obj, off));
        std::memset(obj + off, 0, sizeof(void*));
    }
}

}  // namespace

// Set while the session keeps blocks of new objects: PObject's constructor
// looks them up only then.
std::atomic<std::size_t> g_newBlockCount{0};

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
    : m_name(std::move(name)), m_product(std::move(product)), m_options(options),
      m_transaction(newTransactionId())
{
    static uint64_t sessions = 0;
    m_serial = ++sessions;
}

Session::~Session()
{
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
    // Every persistent object of the session lies in the arena, right after
    // its descriptor and block header; memory of the arena is never given
    // back while the session lives, so reading a header there is safe.
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if (!a)
        return false;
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
    if (codAt(a))
        return true;
    for (uint32_t d : m_pobjOffsets) {
        if (d == 0 || a < d)
            continue;
        const Cod* c = codAt(a - d);
        if (c && c->selfOffset == d)
            return true;
    }
    return false;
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
            throw PError(PError::DatabaseInUse, "database " + db.name +
                                                    " holds changes of this session; commit or roll back first");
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
        throw PError(PError::UnknownClass,
                     "database " + db.name + " holds objects of class " + entry.name + ", which this program does not know");
    case Database::ClassState::Mismatch:
        break;
    }
    throw PError(PError::SchemaMismatch,
                 "the stored layout of class " + entry.name + " in database " + db.name + " differs from the program's");
}

// --- objects -------------------------------------------------------------------------------------

Loid Session::nextLoid(Database& db)
{
    if (db.nextLoid == db.endLoid) {
        const Loid first = db.store->reserveLoids(kLoidBlock);
        db.nextLoid = first;
        db.endLoid = first + kLoidBlock;
    }
    return db.nextLoid++;
}

void* Session::allocateNew(std::size_t size, PClass* cls)
{
    Database* db = m_default;
    if (!db)
        throw PError(PError::NotConnected, std::string("no default database for a new object of class ") +
                                               (cls && cls->name() ? cls->name() : "(null)"));
    const Loid loid = nextLoid(*db);
    // The cache holds an object of that number only when the database's
    // numbers were damaged after they were reserved: the new object must not
    // take the place of the other.
    if (find(loid))
        throw PError(PError::DuplicateLoid, "object " + loidText(loid) + " of database " + db->name +
                                                " exists already; no new object takes its number");
    Cod* cod = newObjectBlock(size);
    void* mem = cod->obj;
    cod->loid = loid;
    cod->cls = cls;
    cod->db = db;
    cod->state = kCodNew | kCodDirty | kCodInDirtyList;
    insertCod(cod);
    m_newBlocks.emplace(reinterpret_cast<uintptr_t>(mem), cod);
    m_lastNew = cod;
    g_newBlockCount.fetch_add(1);
    const uintptr_t start = reinterpret_cast<uintptr_t>(mem);
    m_newLow = std::min(m_newLow, start);
    m_newHigh = std::max(m_newHigh, start + blockOf(mem)->size);
    m_touched.push_back(loid);
    // Nobody else can know the object before it is stored: the write lock
    // needs no row until then (see commitDatabase).
    if (!db->lockFree)
        cod->lock = WLOCK;
    cod->state |= kCodFresh;
    return mem;
}

void Session::abandonNew(void* p) noexcept
{
    Cod* cod = blockCod(blockOf(p));
    if (!cod)
        return;
    dropNewBlock(*cod);
    cod->obj = nullptr;
    eraseCod(cod);
}

uintptr_t Session::classify(const PObject* p)
{
    if (m_newBlocks.empty())
        return 0;
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    if (a < m_newLow || a >= m_newHigh)
        return 0;
    // Blocks do not overlap: an address inside the last one made is in no
    // other.
    Cod* cod = m_lastNew;
    char* const last = cod ? static_cast<char*>(cod->obj) : nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(last);
    if (!last || a < start || a >= start + blockOf(last)->size) {
        auto it = m_newBlocks.upper_bound(a);
        if (it == m_newBlocks.begin())
            return 0;
        --it;
        start = it->first;
        if (a >= start + blockOf(reinterpret_cast<void*>(start))->size)
            return 0;
        cod = it->second;
    }
    if (!(cod->state & kCodTaken)) {
        cod->state |= kCodTaken;
        cod->selfOffset = uint32_t(a - start);
        if (std::find(m_pobjOffsets.begin(), m_pobjOffsets.end(), cod->selfOffset) == m_pobjOffsets.end())
            m_pobjOffsets.push_back(cod->selfOffset);
        return reinterpret_cast<uintptr_t>(cod);
    }
    return (start + cod->selfOffset) | kHeaderEmbedded;
}

void Session::announce(PObject* p, PClass* cls)
{
    const uintptr_t h = p->_v_header();
    if (h == 0 || headerIsTransientClass(h)) {
        p->_v_set_header(reinterpret_cast<uintptr_t>(cls) | kHeaderTransientClass);
        return;
    }
    if (!headerIsCod(h))
        return;
    Cod* cod = headerCod(h);
    // A new object takes the most derived class its constructors announce.
    if (cod->isNew() && cod->cls != cls && objectOf(*cod) == p && isSubclass(cls, cod->cls))
        cod->cls = cls;
}

void Session::deleted(Cod& cod) noexcept
{
    // The destructors ran; the descriptor stays as a tombstone until commit
    // or rollback, so the row is removed and links to it fail. Its block (the
    // dead object's memory with it) goes with the descriptor.
    dropNewBlock(cod);
    if (cod.obj)
        ObjectArena::poison(cod.obj, blockOf(cod.obj)->size);
    cod.obj = nullptr;
    cod.state = (cod.state & ~kCodKeepMemory) | kCodDeleted;
    touch(cod);
}

Cod& Session::activate(Database& db, Loid loid, int32_t classId, const unsigned char* blob, std::size_t n)
{
    return activate(db, loid, classId, blob, n, stateStamp(blob, n));
}

Cod& Session::activate(Database& db, Loid loid, int32_t classId, const unsigned char* blob, std::size_t n,
                       uint32_t stamp)
{
    PClass* cls = classForId(db, classId);
    const ClassInfo& info = classInfo(cls);
    Cod* cod = makeObject(db, m_arena, m_vectors, nullptr, loid, cls, info, blob, n, stamp);
    insertCod(cod);
    return *cod;
}

Cod* Session::makeObject(Database& db, ObjectArena& arena, VectorPool& pool, ThreadSharing* sharing, Loid loid,
                         PClass* cls, const ClassInfo& info, const unsigned char* blob, std::size_t n, uint32_t stamp)
{
    if (!cls->constructFn())
        throw PError(PError::UnknownClass, "class " + info.name + " has no in-place constructor");
    StepFigures* figures = sharing ? sharing->of(info) : nullptr;
    PooledHashes hashes;
    const std::size_t extent = decodeExtent(info, blob, n, &pool, &hashes, figures);
    const std::size_t base = align8(info.size);
    Cod* cod = newObjectBlock(arena, base + extent);
    char* mem = cod->obj;
    try {
        cls->constructFn()(mem);
        decode(info, mem, blob, n, extent ? mem + base : nullptr, &pool, &hashes, figures);
    } catch (...) {
        freeObjectBlock(arena, cod);
        throw;
    }
    for (uint32_t off : info.ptrOffsets)
        std::memset(mem + off, 0, sizeof(void*));
    const uintptr_t self = reinterpret_cast<uintptr_t>(mem + info.ownPObject);
    for (const EmbeddedPart& e : info.embedded) {
        const uintptr_t h = self | kHeaderEmbedded;
        std::memcpy(mem + e.offset, &h, sizeof h);
    }
    const uintptr_t own = reinterpret_cast<uintptr_t>(cod);
    std::memcpy(mem + info.ownPObject, &own, sizeof own);
    cod->loid = loid;
    cod->cls = cls;
    cod->db = &db;
    cod->selfOffset = info.ownPObject;
    cod->stamp = stamp;
    return cod;
}

void Session::rereadInPlace(Cod& cod, int32_t classId, const unsigned char* blob, std::size_t n)
{
    PClass* cls = classForId(*cod.db, classId);
    if (cls != cod.cls)
        throw PError(PError::SchemaMismatch, "object " + loidText(cod.loid) + " is stored as class " +
                                                 cls->name() + ", not as " + cod.cls->name());
    const ClassInfo& info = classInfo(cls);
    decodeExtent(info, blob, n);  // nothing changes when the blob is bad
    releaseVectors(info, cod.obj);
    decode(info, cod.obj, blob, n, nullptr);
    cod.stamp = stateStamp(blob, n);
}

Cod* Session::tryFault(Loid loid, int& error) noexcept
{
    try {
        error = 0;
        return &fault(loid);
    } catch (const PError& e) {
        error = e.get_error_number();
    } catch (...) {
        error = PError::NoMemory;
    }
    return nullptr;
}

Cod& Session::faultIn(Loid loid)
{
    if (Cod* c = find(loid)) {
        if (c->isDeleted() || !c->obj)
            throw PError(PError::NoSuchObject, "object " + loidText(loid) + " was deleted");
        return *c;
    }
    if (loid == 0)
        throw PError(PError::NoSuchObject, "the null link has no object");
    if (!m_forward.empty()) {
        auto f = m_forward.find(loid);
        if (f != m_forward.end())
            return fault(f->second);
    }
    Database* db = dbOf(loid);
    if (!db)
        throw PError(PError::NotConnected, "object " + loidText(loid) + ": its database (id " +
                                               std::to_string(loidDbid(loid)) + ") is not connected");
    const int mode = db->lockFree ? NOLOCK : m_defaultLock;
    lockLoids(*db, &loid, 1, mode);
    int32_t cls = 0;
    std::string blob;
    Cod* cod = nullptr;
    try {
        ++m_reads.faults;
        if (m_faultLog)
            m_faultLog->push_back(loid);
        if (db->store->read(loid, cls, blob))
            cod = &activate(*db, loid, cls, reinterpret_cast<const unsigned char*>(blob.data()), blob.size());
    } catch (...) {
        if (mode > NOLOCK)
            db->locks->lower(&loid, 1, NOLOCK);
        throw;
    }
    if (!cod) {
        if (mode > NOLOCK)
            db->locks->lower(&loid, 1, NOLOCK);
        throw PError(PError::NoSuchObject, "object " + loidText(loid) + " does not exist in database " + db->name);
    }
    if (mode > NOLOCK) {
        cod->lock = uint8_t(mode);
        cod->state |= kCodFresh;
    }
    return *cod;
}

void Session::touch(Cod& cod)
{
    if (!(cod.state & kCodInDirtyList)) {
        cod.state |= kCodInDirtyList;
        m_touched.push_back(cod.loid);
    }
}

void Session::markDirty(Cod& cod)
{
    if (cod.isDeleted() || !cod.obj)
        throw PError(PError::NoSuchObject, "object " + loidText(cod.loid) + " was deleted");
    lockCod(cod, WLOCK);
    cod.state |= kCodDirty;
    touch(cod);
}

void Session::place(Cod& cod, Loid anchor)
{
    if (anchor == 0 || cod.isDeleted() || !cod.obj)
        return;
    if (!cod.isNew())
        markDirty(cod);
    m_placed[cod.loid] = anchor;
}

void Session::deleteobj(Cod& cod)
{
    if (cod.isDeleted())
        throw PError(PError::NoSuchObject, "object " + loidText(cod.loid) + " was deleted already");
    lockCod(cod, WLOCK);
    cod.state |= kCodDeleted | kCodKeepMemory;
    touch(cod);
}

void Session::release(Cod& cod)
{
    if (cod.isTouched())
        throw PError(PError::CannotRelease,
                     "object " + loidText(cod.loid) + " has changes of this session and cannot be released");
    freeObject(cod);
    eraseCod(&cod);
}

void Session::releaseAll(const std::vector<Loid>& loids)
{
    std::vector<Cod*> cods;
    for (Loid l : loids) {
        Cod* c = find(l);
        if (!c)
            continue;
        if (c->isTouched())
            throw PError(PError::CannotRelease,
                         "object " + loidText(l) + " has changes of this session and cannot be released");
        cods.push_back(c);
    }
    for (Cod* c : cods)
        if (find(c->loid) == c)  // a LOID may be listed twice
            release(*c);
}

void Session::refresh(Cod& cod, int lockMode)
{
    if (cod.isDeleted() || !cod.obj)
        throw PError(PError::NoSuchObject, "object " + loidText(cod.loid) + " was deleted");
    if (cod.isTouched())
        return;  // the session's own changes stay
    // Lock first, then read: what is read is what the lock protects.
    Database& db = *cod.db;
    const int mode = db.lockFree ? NOLOCK : lockMode;
    const bool newLock = mode > cod.lock;
    if (newLock)
        db.locks->acquire(&cod.loid, 1, mode);
    // A refresh reads the latest committed state, inside a snapshot too.
    db.store->renewSnapshot();
    int32_t cls = 0;
    std::string blob;
    if (!db.store->read(cod.loid, cls, blob)) {
        if (newLock)
            db.locks->lower(&cod.loid, 1, cod.lock);
        throw PError(PError::NoSuchObject,
                     "object " + loidText(cod.loid) + " no longer exists in database " + db.name);
    }
    rereadInPlace(cod, cls, reinterpret_cast<const unsigned char*>(blob.data()), blob.size());
    if (newLock)
        cod.lock = uint8_t(mode);
    if (cod.lock > NOLOCK)
        cod.state |= kCodFresh;
}

// The memory made ready for a large group read, at most, per LOID: somewhat
// more than a typical object takes with its descriptor and inline vectors
// (a chunk made ready but not taken goes back at the read's end).
constexpr std::size_t kPreparedBytesPerObject = 512;

bool Session::readAhead(Database& db, Loid loid, int32_t classId, const unsigned char* blob, std::size_t n,
                        uint32_t stamp) noexcept
{
    if (!m_forward.empty() && m_forward.count(loid))
        return false;
    try {
        activate(db, loid, classId, blob, n, stamp);
    } catch (...) {
        return false;
    }
    ++m_reads.groupObjects;
    return true;
}

namespace {

// The threads that activate a large group read: the pool's (the caller and
// its workers) but the one that reads.
std::size_t sharedReadParts()
{
    const std::size_t threads = workerThreads();
    return threads > 2 ? threads - 1 : 1;
}

// The rows of a large group read activated on the caller alone before the
// rest is shared out, so that the codec decides on them, over a few windows
// of its figures, which vectors are worth sharing (the threads then only
// read those decisions): a quarter of what makes a read large.
std::size_t learnRows() noexcept
{
    return std::max<std::size_t>(Store::largeReadMin() / 4, 1);
}

}  // namespace

bool Session::readShared(Database& db, const std::vector<Loid>& todo, std::size_t from, std::size_t to, int mode,
                         bool around, std::vector<Loid>& found, const StampedRowSink& alone,
                         const std::vector<int32_t>& known)
{
    const std::size_t count = sharedReadParts();
    if (count < 2)
        return false;
    // What one thread made: its own arena and pool (but the caller's, part
    // 0, which makes its objects in the session's), the objects not yet in
    // the cache with their rows' places in the read, the rows it left for
    // later, and its first failure.
    struct Made {
        Cod* cod;
        uint64_t row;
    };
    struct Left {
        uint64_t row;
        Loid loid;
        int32_t cls;
        uint32_t stamp;
        bool asked;
        std::string bytes;
    };
    struct Part {
        ObjectArena arena;
        VectorPool vectors;
        ThreadSharing sharing;
        std::vector<Made> made;
        std::vector<Left> left;
        std::size_t next = 0;  // where the next LOID asked for is looked for first
        uint64_t failedRow = UINT64_MAX;
        std::exception_ptr failure;
    };
    std::vector<std::unique_ptr<Part>> parts;
    for (std::size_t p = 0; p < count; ++p) {
        parts.push_back(std::make_unique<Part>());
        parts.back()->next = from;
        parts.back()->made.reserve((to - from) / count + 64);
    }
    // Nothing the threads share is written while they run: the cache's
    // index, the stored classes and the sharing figures are only read; each
    // writes its own part.
    const Store::PartRowSink take = [&](std::size_t p, bool byCaller, uint64_t row, Loid loid, int32_t classId,
                                        const void* data, std::size_t size, uint32_t stamp) {
        Part& part = *parts[p];
        if (byCaller) {
            // The first rows, before the others start: as on one thread.
            try {
                alone(loid, classId, data, size, stamp);
            } catch (...) {
                part.failedRow = row;
                part.failure = std::current_exception();
                throw;
            }
            return;
        }
        if (db.index.find(loidNumber(loid)))
            return;
        bool asked = true;
        if (around) {
            std::size_t& next = part.next;
            if (next < to && todo[next] == loid) {
                ++next;
            } else {
                const auto at =
                    std::lower_bound(todo.begin() + std::ptrdiff_t(from), todo.begin() + std::ptrdiff_t(to), loid);
                next = std::size_t(at - todo.begin());
                asked = next < to && *at == loid;
                if (asked)
                    ++next;
            }
            if (!asked && !m_forward.empty() && m_forward.count(loid))
                return;
        }
        const auto* blob = static_cast<const unsigned char*>(data);
        // A class id not loaded yet is left for the caller, after the read:
        // loading the stored classes takes the store.
        const auto it = db.stored.find(classId);
        if (it == db.stored.end()) {
            part.left.push_back(
                Left{row, loid, classId, stamp, asked, std::string(reinterpret_cast<const char*>(blob), size)});
            return;
        }
        Cod* cod = nullptr;
        try {
            PClass* cls = storedClass(db, it->second);
            cod = makeObject(db, p == 0 ? m_arena : part.arena, p == 0 ? m_vectors : part.vectors, &part.sharing,
                             loid, cls, classInfo(cls), blob, size, stamp);
        } catch (...) {
            if (!asked)
                return;  // a neighbour that cannot be read is left out
            if (row < part.failedRow) {
                part.failedRow = row;
                part.failure = std::current_exception();
            }
            throw;
        }
        part.made.push_back(Made{cod, row});
        if (asked && mode > NOLOCK) {
            cod->lock = uint8_t(mode);
            cod->state |= kCodFresh;
        }
    };
    std::exception_ptr error;
    bool shared = false;
    try {
        shared = db.store->readManyShared(todo.data() + from, to - from, take, count, learnRows(), known, around);
    } catch (...) {
        error = std::current_exception();
    }
    // A failure of an object leaves in memory what a read on one thread
    // leaves: the objects of the rows before the failing one (the threads
    // may have made some after it).
    uint64_t failedRow = UINT64_MAX;
    for (const auto& part : parts)
        if (part->failedRow < failedRow) {
            failedRow = part->failedRow;
            error = part->failure;
        }
    // What every thread made goes to the session, also after a failure.
    for (std::size_t p = 0; p < count; ++p) {
        Part& part = *parts[p];
        if (p > 0) {
            m_arena.adopt(part.arena);
            m_vectors.adopt(part.vectors);
        }
        for (const Made& m : part.made) {
            // After the failure, or read twice (a neighbour of two threads'
            // rows, one copy stays): given back.
            if (m.row > failedRow || db.index.find(loidNumber(m.cod->loid))) {
                freeObject(*m.cod);
                freeObjectBlock(m.cod);
                continue;
            }
            insertCod(m.cod);
            ++m_reads.groupObjects;
            if (m.cod->lock > NOLOCK)
                found.push_back(m.cod->loid);
        }
    }
    if (!shared && !error)
        return false;
    ++m_reads.sharedReads;
    // The rows left for later, in the read's order; after a failure, those
    // before it.
    std::vector<const Left*> left;
    for (const auto& part : parts)
        for (const Left& row : part->left)
            if (row.row < failedRow)
                left.push_back(&row);
    std::sort(left.begin(), left.end(), [](const Left* a, const Left* b) { return a->row < b->row; });
    for (const Left* row : left) {
        if (find(row->loid))
            continue;
        const auto* blob = reinterpret_cast<const unsigned char*>(row->bytes.data());
        if (!row->asked) {
            readAhead(db, row->loid, row->cls, blob, row->bytes.size(), row->stamp);
            continue;
        }
        Cod& cod = activate(db, row->loid, row->cls, blob, row->bytes.size(), row->stamp);
        ++m_reads.groupObjects;
        if (mode > NOLOCK) {
            cod.lock = uint8_t(mode);
            cod.state |= kCodFresh;
            found.push_back(row->loid);
        }
    }
    if (error)
        std::rethrow_exception(error);
    return true;
}

void Session::groupRead(const Loid* loids, std::size_t n, int lockMode, bool neighbours)
{
    std::vector<Loid> todo;
    todo.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Loid l = loids[i];
        if (l == 0)
            continue;
        if (Cod* c = find(l)) {
            if (lockMode > 0 && !c->isDeleted() && c->obj)
                lockCod(*c, lockMode);
            continue;
        }
        if (!m_forward.empty() && m_forward.count(l))
            continue;
        todo.push_back(l);
    }
    if (todo.empty())
        return;
    if (!std::is_sorted(todo.begin(), todo.end()))
        sortLoids(todo);
    todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
    // Every database first, so nothing is read when one is missing.
    for (std::size_t i = 0; i < todo.size();) {
        if (!dbOf(todo[i]))
            throw PError(PError::NotConnected, "object " + loidText(todo[i]) + ": its database (id " +
                                                   std::to_string(loidDbid(todo[i])) + ") is not connected");
        const uint16_t id = loidDbid(todo[i]);
        while (i < todo.size() && loidDbid(todo[i]) == id)
            ++i;
    }
    for (std::size_t i = 0; i < todo.size();) {
        const uint16_t id = loidDbid(todo[i]);
        std::size_t j = i;
        while (j < todo.size() && loidDbid(todo[j]) == id)
            ++j;
        Database& db = *dbOf(todo[i]);
        const int mode = db.lockFree ? NOLOCK : lockMode;
        // Lock first, then read; LOIDs that turn out not to exist give their
        // locks back.
        lockLoids(db, todo.data() + i, j - i, mode);
        std::vector<Loid> found;
        if (mode > NOLOCK)
            found.reserve(j - i);
        ++m_reads.groupReads;
        // Neighbours only where no lock is asked for: a row read ahead takes none.
        const bool around = neighbours && mode == NOLOCK;
        // The rows of todo[a, b), activated here while the store reads them.
        auto readAlongside = [&](std::size_t a, std::size_t b, bool shared) {
            // The store reads on a worker while the rows already read are
            // activated here. Activation uses the store only for a class id not
            // yet known (classForId loads the stored classes then): the worker
            // waits for such a row to be taken before it reads on.
            std::vector<int32_t> known;
            const bool alongside = b - a >= Store::kAlongsideMin;
            auto learnClasses = [&] {
                known.clear();
                known.reserve(db.stored.size());
                for (const auto& entry : db.stored)
                    known.push_back(entry.first);
                std::sort(known.begin(), known.end());
            };
            if (alongside)
                learnClasses();
            // A read of many objects has the first touch of their fresh memory
            // (the kernel's zero fill, which may come at well under 1 GB/s to one
            // thread) done on the other workers: the chunks the arena takes next
            // are made ready beside the read (the objects are made here as before).
            const std::size_t wanted = (b - a) * kPreparedBytesPerObject;
            // Only for large reads (whose chunks are made ready in huge pages):
            // below that, waking the workers costs about what it saves.
            const bool prepare =
                alongside && b - a >= Store::largeReadMin() && wanted >= 4 * m_arena.nextChunkBytes();
            const std::function<bool()> prepareChunk = [this] { return m_arena.prepareChunk(); };
            if (prepare)
                m_arena.beginPreparing(wanted);
            struct EndPreparing {
                ObjectArena* arena;
                ~EndPreparing()
                {
                    if (arena)
                        arena->endPreparing();
                }
            } endPreparing{prepare ? &m_arena : nullptr};
            std::size_t next = a;  // rows come mostly in LOID order: the next LOID asked for is checked first
            auto asked = [&](Loid loid) {
                if (next < b && todo[next] == loid) {
                    ++next;
                    return true;
                }
                if (next < b && todo[next] > loid && (next == a || todo[next - 1] < loid))
                    return false;
                const auto at = std::lower_bound(todo.begin() + std::ptrdiff_t(a), todo.begin() + std::ptrdiff_t(b), loid);
                next = std::size_t(at - todo.begin());
                if (next < b && *at == loid) {
                    ++next;
                    return true;
                }
                return false;
            };
            const StampedRowSink take = [&](Loid loid, int32_t cls, const void* data, std::size_t size, uint32_t stamp) {
                if (find(loid))
                    return;
                if (around && !asked(loid)) {
                    if (readAhead(db, loid, cls, static_cast<const unsigned char*>(data), size, stamp) && alongside &&
                        !std::binary_search(known.begin(), known.end(), cls))
                        learnClasses();
                    return;
                }
                Cod& cod = activate(db, loid, cls, static_cast<const unsigned char*>(data), size, stamp);
                // A class new to the reader: activation has loaded the stored
                // classes, which the reader may now take as known.
                if (alongside && !std::binary_search(known.begin(), known.end(), cls))
                    learnClasses();
                ++m_reads.groupObjects;
                if (mode > NOLOCK) {
                    cod.lock = uint8_t(mode);
                    cod.state |= kCodFresh;
                    found.push_back(loid);
                }
            };
            // A large read activates on several threads (readShared), its
            // first rows here as above, so that the codec's sharing figures
            // are learnt from them.
            if (shared && readShared(db, todo, a, b, mode, around, found, take, known))
                return;
            db.store->readManyAlongside(todo.data() + a, b - a, take, known, prepare ? &prepareChunk : nullptr,
                                        around);
        };
        readAlongside(i, j, j - i >= Store::largeReadMin() && j - i > learnRows() + Store::kAlongsideMin &&
                                sharedReadParts() >= 2);
        if (mode > NOLOCK && found.size() < j - i) {
            std::sort(found.begin(), found.end());
            std::vector<Loid> missing;
            std::set_difference(todo.begin() + std::ptrdiff_t(i), todo.begin() + std::ptrdiff_t(j), found.begin(),
                                found.end(), std::back_inserter(missing));
            db.locks->lower(missing.data(), missing.size(), NOLOCK);
        }
        i = j;
    }
}

void Session::rewriteLinks(const std::unordered_map<Loid, Loid>& moved)
{
    auto follow = [&](unsigned char* at) {
        Loid l;
        std::memcpy(&l, at, sizeof l);
        auto it = l ? moved.find(l) : moved.end();
        if (it != moved.end())
            std::memcpy(at, &it->second, sizeof(Loid));
    };
    forEachCod([&](Cod* c) {
        if (!c->obj)
            return;
        const ClassInfo* info = tryClassInfo(c->cls);
        if (!info)
            return;
        for (const AttrInfo& a : info->attrs) {
            if (a.kind == AttrKind::Link) {
                follow(reinterpret_cast<unsigned char*>(c->obj + a.offset));
            } else if (a.kind == AttrKind::LinkVector) {
                VBlock* b = vectorAt(c->obj, a.offset);
                if (b && vblockShared(b)) {
                    // Shared with other objects: a copy of its own before a write.
                    bool names = false;
                    for (uint32_t k = 0; k + sizeof(Loid) <= b->size && !names; k += sizeof(Loid)) {
                        Loid l;
                        std::memcpy(&l, b->bytes() + k, sizeof l);
                        names = l && moved.count(l);
                    }
                    if (names) {
                        b = vblockUnshare(b);
                        std::memcpy(c->obj + a.offset, &b, sizeof b);
                    }
                }
                if (b)
                    for (uint32_t k = 0; k + sizeof(Loid) <= b->size; k += sizeof(Loid))
                        follow(b->bytes() + k);
            }
        }
    });
}

std::vector<Loid> Session::migrate(const std::vector<Loid>& loids, Database& to)
{
    std::vector<Loid> failed;
    std::unordered_map<Loid, Loid> moved;
    for (Loid old : loids) {
        Cod* cod = find(old);
        if (!cod || !cod->isNew() || cod->isDeleted() || !cod->obj) {
            if (old)
                failed.push_back(old);
            continue;
        }
        if (cod->db == &to)
            continue;
        const Loid fresh = nextLoid(to);
        cod->db->index.erase(loidNumber(old));
        cod->loid = fresh;
        cod->db = &to;
        insertCod(cod);
        moved[old] = fresh;
        m_touched.push_back(fresh);
        auto placed = m_placed.find(old);
        if (placed != m_placed.end()) {
            const Loid anchor = placed->second;
            m_placed.erase(placed);
            m_placed.emplace(fresh, anchor);
        }
        auto img = m_images.find(old);
        if (img != m_images.end()) {
            Image kept = std::move(img->second);
            m_images.erase(img);
            m_images.emplace(fresh, std::move(kept));
        }
    }
    if (moved.empty())
        return failed;
    // Links kept outside the cache (in transient objects) follow through the
    // forwarding table.
    for (auto& f : m_forward) {
        auto it = moved.find(f.second);
        if (it != moved.end())
            f.second = it->second;
    }
    for (const auto& m : moved)
        m_forward[m.first] = m.second;
    rewriteLinks(moved);
    return failed;
}

std::vector<Loid> Session::closure(const std::vector<Loid>& loids, Database& db, int levels)
{
    std::vector<Loid> found;
    std::vector<int> depth;
    std::unordered_set<Loid> seen;
    const auto reach = [&](Loid l, int d) {
        if (l && dbOf(l) == &db && seen.insert(l).second) {
            found.push_back(l);
            depth.push_back(d);
        }
    };
    for (Loid l : loids)
        reach(l, 0);
    for (std::size_t i = 0; i < found.size(); ++i) {
        Cod* cod = nullptr;
        try {
            cod = &fault(found[i]);
        } catch (const PError& e) {
            if (e.get_error_number() != PError::NoSuchObject)
                throw;
        }
        if (!cod || (levels > 0 && depth[i] >= levels))
            continue;
        const ClassInfo* info = tryClassInfo(cod->cls);
        if (!info || !cod->obj)
            continue;
        const int next = depth[i] + 1;
        for (const AttrInfo& a : info->attrs) {
            if (a.kind == AttrKind::Link) {
                Loid l;
                std::memcpy(&l, cod->obj + a.offset, sizeof l);
                reach(l, next);
            } else if (a.kind == AttrKind::LinkVector) {
                if (const VBlock* b = vectorAt(cod->obj, a.offset))
                    for (uint32_t k = 0; k + sizeof(Loid) <= b->size; k += sizeof(Loid)) {
                        Loid l;
                        std::memcpy(&l, b->bytes() + k, sizeof l);
                        reach(l, next);
                    }
            }
        }
    }
    // A given object that no longer exists is not part of the answer.
    std::vector<Loid> result;
    result.reserve(found.size());
    for (Loid l : found)
        if (Cod* c = find(l); c && c->obj && !c->isDeleted())
            result.push_back(l);
    return result;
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

// --- transactions ---------------------------------------------------------------------------------

namespace {
// New objects handed to the store in one call, at most so many or so many
// bytes of them.
constexpr std::size_t kInsertBatch = 256;
constexpr std::size_t kInsertBatchBytes = std::size_t(1) << 18;
}  // namespace

void Session::lockMadeObjects(Database& db, const std::vector<Cod*>& cods, bool releaseLocks)
{
    // New objects that stay locked after the commit get their rows before
    // they become visible to others.
    if (!releaseLocks && !db.lockFree) {
        std::vector<Loid> fresh;
        for (Cod* c : cods)
            if (c->isNew() && !c->isDeleted() && c->lock > NOLOCK)
                fresh.push_back(c->loid);
        if (!fresh.empty())
            db.locks->acquireMade(fresh.data(), fresh.size());
    }
}

void Session::commitDatabase(Database& db, const std::vector<Cod*>& cods, bool releaseLocks,
                             const std::string* decision)
{
    lockMadeObjects(db, cods, releaseLocks);
    try {
        Store::Write w = db.store->beginWrite();
        std::string buf;
        // New objects go to the store many at a time, in their order: their
        // encoded bytes one after the other in pending, their rows in fresh.
        std::string pending;
        std::vector<Store::NewRow> fresh;
        std::vector<size_t> ends;
        const auto insertPending = [&] {
            if (fresh.empty())
                return;
            size_t at = 0;
            for (size_t k = 0; k < fresh.size(); ++k) {
                fresh[k].data = pending.data() + at;
                at = ends[k];
            }
            // Handed over once, whatever the store says of them.
            std::vector<Store::NewRow> rows;
            rows.swap(fresh);
            ends.clear();
            w.insertMany(rows.data(), rows.size());
            pending.clear();
            rows.clear();
            fresh.swap(rows);
        };
        for (Cod* c : cods) {
            try {
                if (c->isDeleted()) {
                    if (!c->isNew()) {
                        insertPending();
                        w.remove(c->loid);
                    }
                    continue;
                }
                const int32_t id = classIdFor(db, c->cls);
                Loid near = 0;
                if (!m_placed.empty()) {
                    auto p = m_placed.find(c->loid);
                    if (p != m_placed.end())
                        near = p->second;
                }
                if (c->isNew()) {
                    // A new object never replaces a stored one (DuplicateLoid).
                    // Encoded where it waits for the store.
                    const std::size_t at = pending.size();
                    try {
                        encodeAppend(classInfo(c->cls), c->obj, pending);
                    } catch (...) {
                        pending.resize(at);
                        throw;
                    }
                    c->stamp = stateStamp(pending.data() + at, pending.size() - at);
                    Store::NewRow row;
                    row.loid = c->loid;
                    row.cls = id;
                    row.size = pending.size() - at;
                    row.near = near;
                    fresh.push_back(row);
                    ends.push_back(pending.size());
                    if (fresh.size() >= kInsertBatch || pending.size() >= kInsertBatchBytes)
                        insertPending();
                } else {
                    encode(classInfo(c->cls), c->obj, buf);
                    c->stamp = stateStamp(buf.data(), buf.size());
                    insertPending();
                    w.put(c->loid, id, buf.data(), buf.size(), near);
                }
            } catch (...) {
                // The objects before this one are written first: a failure of
                // theirs comes before this one's, as when each is written in turn.
                if (w.isOpen())
                    insertPending();
                throw;
            }
        }
        insertPending();
        if (decision)
            w.decide(*decision);
        w.commit();
        if (!m_placed.empty())
            for (Cod* c : cods)
                m_placed.erase(c->loid);
    } catch (...) {
        // Class ids defined inside the failed write are gone with it.
        db.classIds.clear();
        db.stored.clear();
        throw;
    }
    afterCommitted(db, cods, releaseLocks);
}

void Session::afterCommitted(Database& db, const std::vector<Cod*>& cods, bool releaseLocks)
{
    // Locks of objects removed from the database go with them.
    if (!releaseLocks && !db.lockFree) {
        std::vector<Loid> gone;
        for (Cod* c : cods)
            if (c->isDeleted() && !c->isNew())
                gone.push_back(c->loid);
        try {
            db.locks->lower(gone.data(), gone.size(), NOLOCK);
        } catch (const PError&) {
            // The objects are gone; their rows lock nothing and leave with
            // the session's next release of every lock.
        }
    }
    finishCommitted(cods);
}

void Session::finishCommitted(const std::vector<Cod*>& cods)
{
    for (Cod* c : cods) {
        if (c->isDeleted()) {
            freeObject(*c);
            eraseCod(c);
            continue;
        }
        c->state &= ~(kCodNew | kCodDirty | kCodInDirtyList | kCodKeepMemory | kCodImaged);
        dropNewBlock(*c);
    }
}

void Session::commit(bool releaseLocks)
{
    // Group the touched objects by database, in LOID order.
    std::vector<Loid> loids = m_touched;
    std::sort(loids.begin(), loids.end());
    loids.erase(std::unique(loids.begin(), loids.end()), loids.end());
    std::vector<std::pair<Database*, std::vector<Cod*>>> groups;
    for (Loid l : loids) {
        Cod* c = find(l);
        if (!c || !c->isTouched() || c->loid != l)
            continue;
        if (groups.empty() || groups.back().first != c->db)
            groups.emplace_back(c->db, std::vector<Cod*>());
        groups.back().second.push_back(c);
    }
    // Every object is encodable before anything is written.
    for (auto& g : groups)
        for (Cod* c : g.second)
            if (!c->isDeleted())
                classInfo(c->cls);
    try {
        commitGroups(groups, releaseLocks);
    } catch (...) {
        // Nothing was written: every change stays, and so does the savepoint.
        std::vector<Loid> rest;
        for (auto& g : groups)
            for (Cod* c : g.second)
                rest.push_back(c->loid);
        m_touched = std::move(rest);
        bumpTransaction();
        throw;
    }
    m_savepoint = false;
    m_images.clear();
    m_touched.clear();
    if (releaseLocks)
        releaseAllLocks();
    bumpTransaction();
}

void Session::commitGroups(const std::vector<std::pair<Database*, std::vector<Cod*>>>& groups, bool releaseLocks)
{
    // A commit after one whose intent could not be applied in a database
    // applies that first: this one's rows must come after it.
    for (const auto& g : groups)
        applyUnapplied(g.first);
    if (groups.size() == 1) {
        commitDatabase(*groups.front().first, groups.front().second, releaseLocks);
        return;
    }
    if (groups.empty())
        return;
    commitTogether(groups, releaseLocks);
}

void Session::prepareDatabase(Prepared& p, const Store::Intent& head, bool releaseLocks)
{
    Database& db = *p.db;
    lockMadeObjects(db, p.cods, releaseLocks);
    db.store->holdIntent(head.id);
    p.held = true;
    try {
        Store::Write w = db.store->beginWrite();
        std::string buf;
        std::vector<std::pair<size_t, size_t>> spans;
        for (Cod* c : p.cods) {
            Store::IntentRow row;
            row.loid = c->loid;
            if (c->isDeleted()) {
                if (c->isNew())
                    continue;  // never stored
                p.rows.push_back(row);
                spans.emplace_back(p.bytes.size(), 0);
                continue;
            }
            row.cls = classIdFor(db, c->cls);
            row.fresh = c->isNew();
            if (!m_placed.empty()) {
                auto at = m_placed.find(c->loid);
                if (at != m_placed.end())
                    row.near = at->second;
            }
            encode(classInfo(c->cls), c->obj, buf);
            p.stamps.emplace_back(c, stateStamp(buf.data(), buf.size()));
            spans.emplace_back(p.bytes.size(), buf.size());
            p.bytes += buf;
            p.rows.push_back(row);
        }
        for (size_t i = 0; i < p.rows.size(); ++i) {
            p.rows[i].data = p.bytes.data() + spans[i].first;
            p.rows[i].size = spans[i].second;
        }
        w.prepare(head, p.rows.data(), p.rows.size());
        w.commit();
        p.written = true;
    } catch (...) {
        db.classIds.clear();
        db.stored.clear();
        throw;
    }
}

void Session::commitTogether(const std::vector<std::pair<Database*, std::vector<Cod*>>>& groups, bool releaseLocks)
{
    // Two phases: each database but one (the coordinator) first holds the
    // commit's rows as an intent; the coordinator's objects and the decision
    // are then written in one transaction, which is the commit; last, each
    // intent is applied. A database on a server decides where there is one:
    // every client of the others' intents can reach it.
    size_t coordinator = 0;
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].first->store->onServer()) {
            coordinator = i;
            break;
        }
    Database& cdb = *groups[coordinator].first;
    Store::Intent head;
    head.id = Store::newCommitId();
    head.coordinator = cdb.name;
    head.location = cdb.store->onServer() ? cdb.store->path() : std::string();
    const ProcessIdentity& me = ProcessIdentity::self();
    head.owner.pid = me.pid;
    head.owner.started = me.started;
    head.owner.boot = me.boot;
    head.owner.host = me.host;
    head.made = int64_t(std::time(nullptr));

    std::vector<Prepared> parts;
    for (size_t i = 0; i < groups.size(); ++i)
        if (i != coordinator)
            parts.push_back(Prepared{groups[i].first, groups[i].second, {}, {}, {}, false, false});
    Store::beginOwnIntent(head.id);
    const auto undo = [&]() noexcept {
        bool written = false;
        for (const Prepared& p : parts)
            written = written || p.written;
        // The coordinator settles the outcome first: a commit whose answer
        // was lost (the server's connection broke at its end) may have been
        // written, and then the intents are applied, not dropped. When even
        // that cannot be had, they stay for the next open to settle.
        int outcome = -1;
        if (written) {
            try {
                outcome = cdb.store->settleDecision(head.id) ? 1 : 0;
            } catch (...) {
            }
        }
        for (Prepared& p : parts) {
            if (p.written && outcome >= 0) {
                try {
                    if (outcome == 1)
                        p.db->store->applyIntent(head.id, p.rows.data(), p.rows.size());
                    else
                        p.db->store->dropIntent(head.id);
                } catch (...) {
                    // Left for the next open of the database to settle.
                }
            }
            if (p.held)
                p.db->store->releaseIntent(head.id);
        }
        Store::endOwnIntent(head.id);
    };
    try {
        for (Prepared& p : parts)
            prepareDatabase(p, head, releaseLocks);
        commitDatabase(cdb, groups[coordinator].second, releaseLocks, &head.id);
    } catch (...) {
        undo();
        throw;
    }
    // Decided: the commit stands whatever comes now.
    bool allApplied = true;
    for (Prepared& p : parts) {
        for (const auto& [c, stamp] : p.stamps)
            c->stamp = stamp;
        bool applied = false;
        try {
            p.db->store->applyIntent(head.id, p.rows.data(), p.rows.size());
            applied = true;
        } catch (...) {
            allApplied = false;
        }
        if (!m_placed.empty())
            for (Cod* c : p.cods)
                m_placed.erase(c->loid);
        afterCommitted(*p.db, p.cods, releaseLocks);
        if (applied) {
            p.db->store->releaseIntent(head.id);
        } else {
            // Applied before the next write of this session to the database
            // (or by its next open when this session ends first).
            Unapplied u;
            u.db = p.db;
            u.id = head.id;
            for (const Store::IntentRow& r : p.rows)
                u.spans.emplace_back(size_t(static_cast<const char*>(r.data) - p.bytes.data()), r.size);
            u.rows = std::move(p.rows);
            u.bytes = std::move(p.bytes);
            m_unapplied.push_back(std::move(u));
        }
    }
    if (allApplied) {
        cdb.store->forgetDecision(head.id);
        Store::endOwnIntent(head.id);
    }
}

void Session::applyUnapplied(Database* only)
{
    for (size_t i = 0; i < m_unapplied.size();) {
        Unapplied& u = m_unapplied[i];
        if (only && u.db != only) {
            ++i;
            continue;
        }
        u.aim();
        u.db->store->applyIntent(u.id, u.rows.data(), u.rows.size());
        u.db->store->releaseIntent(u.id);
        Store::endOwnIntent(u.id);
        m_unapplied.erase(m_unapplied.begin() + std::ptrdiff_t(i));
    }
}

void Session::leaveUnapplied(Database* only) noexcept
{
    for (size_t i = 0; i < m_unapplied.size();) {
        Unapplied& u = m_unapplied[i];
        if (only && u.db != only) {
            ++i;
            continue;
        }
        bool applied = false;
        try {
            u.aim();
            applied = u.db->store->applyIntent(u.id, u.rows.data(), u.rows.size());
            (void)applied;
        } catch (...) {
            // The intent stays in the database; its next open applies it.
        }
        u.db->store->releaseIntent(u.id);
        Store::endOwnIntent(u.id);
        m_unapplied.erase(m_unapplied.begin() + std::ptrdiff_t(i));
    }
}

void Session::releaseAllLocks() noexcept
{
    // The work is done; a lock table that cannot be written now keeps rows
    // the next release removes (Cod::lock is lowered before the rows, so the
    // session never believes it holds a lock it has not).
    try {
        downgradeAllLocks(NOLOCK);
    } catch (...) {
    }
}

void Session::commitObjects(const std::vector<Loid>& loids)
{
    std::vector<Loid> sorted;
    for (Loid l : loids) {
        Cod* c = find(l);
        if (c && c->isTouched())
            sorted.push_back(c->loid);
    }
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::vector<std::pair<Database*, std::vector<Cod*>>> groups;
    for (Loid l : sorted) {
        Cod* c = find(l);
        if (groups.empty() || groups.back().first != c->db)
            groups.emplace_back(c->db, std::vector<Cod*>());
        groups.back().second.push_back(c);
    }
    commitGroups(groups, false);
    // The savepoint stays for the objects not committed: an undo takes them
    // back to it. The committed ones are stored; their images would undo
    // what is committed in memory only.
    for (auto& g : groups)
        for (Cod* c : g.second)
            m_images.erase(c->loid);
    std::vector<Loid> rest;
    for (Loid l : m_touched) {
        Cod* c = find(l);
        if (c && c->isTouched() && c->loid == l)
            rest.push_back(l);
    }
    m_touched = std::move(rest);
    bumpTransaction();
}

void Session::rollback()
{
    std::vector<Loid> loids = std::move(m_touched);
    m_touched.clear();
    for (const auto& db : m_dbs)
        db->store->renewSnapshot();
    for (Loid l : loids) {
        Cod* c = find(l);
        if (!c || c->loid != l || !(c->state & kCodInDirtyList))
            continue;
        if (c->isNew() || !c->obj) {
            // New objects go; objects deleted with `delete` are read again
            // when next used.
            freeObject(*c);
            eraseCod(c);
            continue;
        }
        int32_t cls = 0;
        std::string blob;
        bool reread = false;
        try {
            if (c->db->store->read(l, cls, blob)) {
                rereadInPlace(*c, cls, reinterpret_cast<const unsigned char*>(blob.data()), blob.size());
                reread = true;
            }
        } catch (const PError&) {
        }
        if (!reread) {
            // Gone from its database or unreadable: it leaves the cache.
            freeObject(*c);
            eraseCod(c);
            continue;
        }
        c->state &= ~(kCodDirty | kCodDeleted | kCodKeepMemory | kCodInDirtyList | kCodImaged);
    }
    m_forward.clear();
    m_placed.clear();
    m_savepoint = false;
    m_images.clear();
    releaseAllLocks();
    bumpTransaction();
}

void Session::takeImage(Cod& cod)
{
    Image img;
    img.state = cod.state & ~kCodImaged;
    if (cod.obj)
        encode(classInfo(cod.cls), cod.obj, img.blob);
    m_images[cod.loid] = std::move(img);
    cod.state |= kCodImaged;
}

void Session::savepoint()
{
    m_images.clear();
    std::vector<Loid> kept;
    for (Loid l : m_touched) {
        Cod* c = find(l);
        if (!c || c->loid != l || !c->isTouched())
            continue;
        kept.push_back(l);
        c->state &= ~kCodImaged;
        takeImage(*c);
    }
    m_touched = std::move(kept);
    m_savepoint = true;
}

void Session::restoreImage(Cod& cod, const std::string& image)
{
    const ClassInfo& info = classInfo(cod.cls);
    const auto* blob = reinterpret_cast<const unsigned char*>(image.data());
    if (cod.obj) {
        decodeExtent(info, blob, image.size());
        releaseVectors(info, cod.obj);
        decode(info, cod.obj, blob, image.size(), nullptr);
        return;
    }
    // Deleted with `delete` since: the object comes back in new memory.
    const int32_t id = classIdFor(*cod.db, cod.cls);
    const Loid loid = cod.loid;
    Database& db = *cod.db;
    const uint32_t state = cod.state;
    const uint8_t lock = cod.lock;
    db.index.erase(loidNumber(loid));
    freeObjectBlock(&cod);
    Cod& fresh = activate(db, loid, id, blob, image.size());
    fresh.state = state;
    fresh.lock = lock;
}

void Session::undoSavepoint()
{
    // Without a savepoint the transaction's beginning (the session's start,
    // the last commit or rollback) is the one to go back to: no object has an
    // image then, so the new ones go and the others are read as stored.
    if (!m_savepoint)
        m_images.clear();
    std::vector<Loid> loids = m_touched;
    for (Loid l : loids) {
        Cod* c = find(l);
        if (!c || c->loid != l)
            continue;
        auto img = m_images.find(l);
        if (img != m_images.end()) {
            const Image& im = img->second;
            if (!(im.state & kCodDeleted) || (im.state & kCodKeepMemory))
                restoreImage(*c, im.blob);
            Cod* now = find(l);
            if (now)
                now->state = im.state | kCodInDirtyList;
            continue;
        }
        if (c->isNew()) {
            freeObject(*c);
            eraseCod(c);
            continue;
        }
        // Clean at the savepoint: its state then is the stored one.
        if (!c->obj) {
            eraseCod(c);
            continue;
        }
        int32_t cls = 0;
        std::string blob;
        if (c->db->store->read(l, cls, blob)) {
            rereadInPlace(*c, cls, reinterpret_cast<const unsigned char*>(blob.data()), blob.size());
            c->state &= ~(kCodDirty | kCodDeleted | kCodKeepMemory | kCodInDirtyList | kCodImaged);
        } else {
            freeObject(*c);
            eraseCod(c);
        }
    }
    std::vector<Loid> kept;
    std::unordered_set<Loid> seen;
    for (Loid l : loids) {
        Cod* c = find(l);
        if (!c || c->loid != l || !seen.insert(l).second)
            continue;
        if (c->isTouched())
            kept.push_back(l);
        else
            c->state &= ~kCodInDirtyList;
    }
    m_touched = std::move(kept);
    // The savepoint stays where it was.
    savepoint();
}

o_uid Session::transactionId() const noexcept
{
    return toUid(m_transaction);
}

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
    // What is read next must be what the lock protects: the latest state.
    db.store->renewSnapshot();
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

std::vector<Loid> Session::downgradeLocks(const std::vector<Cod*>& cods, int mode)
{
    if (mode < NOLOCK)
        mode = NOLOCK;
    std::vector<Loid> kept;
    std::vector<std::pair<Database*, std::vector<Loid>>> rows;
    for (Cod* c : cods) {
        if (c->lock <= mode)
            continue;
        if (c->isTouched()) {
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
    forEachCod([&](Cod* c) {
        if (!c->isTouched() && c->lock > mode)
            lowerInMemory(*c, mode);
    });
    // Every database gets its turn; the first failure is raised after.
    std::exception_ptr failure;
    for (const auto& db : m_dbs) {
        if (db->lockFree)
            continue;
        std::vector<Loid> keep;
        for (Cod* c : touched)
            if (c->db == db.get() && !c->isNew())
                keep.push_back(c->loid);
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
        throw PError(PError::NoSuchDatabase,
                     "database " + databaseBaseName(dbName) + ": no database folder is set (VERSANT_DB or PDOM::setdbpath)");
    std::unique_ptr<Store> store = Store::open(root, dbName);
    store->openLockTable()->activity(locks, connections);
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
            throw PError(PError::SchemaMismatch, "the stored layout of class " + e.name + " in database " +
                                                     db.name + " differs from the program's");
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
