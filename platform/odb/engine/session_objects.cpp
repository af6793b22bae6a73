// The session's objects: new objects and their LOIDs, activation and faults,
// changes, places and deletion, refreshes, and moves of objects between
// databases with their links.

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
    noteCacheChange();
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
        throw PError(PError::SchemaMismatch, "object " + loidText(cod.loid) + " is stored as class " + cls->name() +
                                                 ", not as " + cod.cls->name());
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
    noteCacheChange();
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
    // A refresh reads the latest committed state, inside a snapshot too;
    // under a lock that is a dead writer's decided commit too.
    if (mode > NOLOCK)
        settleLocked(db, &cod.loid, 1);
    db.store->renewSnapshot();
    int32_t cls = 0;
    std::string blob;
    if (!db.store->read(cod.loid, cls, blob)) {
        if (newLock)
            db.locks->lower(&cod.loid, 1, cod.lock);
        throw PError(PError::NoSuchObject, "object " + loidText(cod.loid) + " no longer exists in database " + db.name);
    }
    rereadInPlace(cod, cls, reinterpret_cast<const unsigned char*>(blob.data()), blob.size());
    if (newLock)
        cod.lock = uint8_t(mode);
    if (cod.lock > NOLOCK)
        cod.state |= kCodFresh;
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
        noteCacheChange();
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

}  // namespace odb
