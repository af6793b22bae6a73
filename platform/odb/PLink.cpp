#include "PLink.h"

#include "PError.h"
#include "engine/registry.h"
#include "engine/session.h"
#include "engine/work_pool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

using odb::Cod;
using odb::Session;

PLink::PLink(const PObject* object) : m_loid(0)
{
    if (!object)
        return;
    const uintptr_t h = object->_v_header();
    if (!odb::headerIsCod(h))
        throw PError(PError::BadArgument, odb::headerIsEmbedded(h)
                                              ? "a link cannot refer to a value embedded in another object"
                                              : "a link cannot refer to a transient object");
    m_loid = odb::headerCod(h)->loid;
}

PLink::PLink(o_object cod) noexcept : m_loid(cod ? cod->loid : 0) {}

bool PLink::is_deleted() const
{
    if (!m_loid)
        return false;
    odb::EngineLock lock(odb::engineMutex());
    Session* s = Session::current();
    if (!s)
        return true;
    if (const Cod* c = s->find(m_loid))
        return c->isDeleted() || !c->obj;
    odb::Database* db = s->dbOf(m_loid);
    if (!db) {
        // A migrated new object answers for its old LOID.
        int err = 0;
        return s->tryFault(m_loid, err) == nullptr;
    }
    return !db->store->exists(m_loid);
}

bool PLink::is_pinned() const
{
    if (!m_loid)
        return false;
    odb::EngineLock lock(odb::engineMutex());
    Session* s = Session::current();
    const Cod* c = s ? s->find(m_loid) : nullptr;
    return c && c->obj && !c->isDeleted();
}

PObject* PLink::get() const
{
    if (!m_loid)
        return nullptr;
    odb::EngineLock lock(odb::engineMutex());
    return Session::objectOf(Session::require().fault(m_loid));
}

namespace {

// Out of line: building the message takes a large frame that every link
// followed would otherwise set up.
[[noreturn, gnu::noinline, gnu::cold]] void throwNotOfClass(odb::Loid loid, const PClass* found, const PClass* cls)
{
    const uint64_t number = odb::loidNumber(loid);
    throw PError(PError::CorruptDatabase, "object " + std::to_string(odb::loidDbid(loid)) + "." +
                                              std::to_string(number >> 32) + "." + std::to_string(uint32_t(number)) +
                                              " is of class " + (found && found->name() ? found->name() : "(unknown)") +
                                              ", not the " + (cls->name() ? cls->name() : "(unknown)") +
                                              " a link to it stands for");
}

}  // namespace

PObject* PLink::get_typed(PClass* cls) const
{
    if (!m_loid)
        return nullptr;
    odb::EngineLock lock(odb::engineMutex());
    const Cod& c = Session::require().fault(m_loid);
    // The class is known from the descriptor: exact matches cost one compare,
    // subclasses one bit test.
    if (cls && c.cls != cls && !odb::isSubclass(c.cls, cls)) [[unlikely]]
        throwNotOfClass(m_loid, c.cls, cls);
    return Session::objectOf(c);
}

PObject* PLink::as(PClass* cls) const
{
    if (!m_loid)
        return nullptr;
    odb::EngineLock lock(odb::engineMutex());
    const Cod& c = Session::require().fault(m_loid);
    // The class comes from the descriptor found, not from the object again.
    if (!cls || !(c.cls == cls || odb::isSubclass(c.cls, cls)))
        return nullptr;
    return Session::objectOf(c);
}

bool PLink::isinstanceof(PClass* cls) const
{
    return as(cls) != nullptr;
}

char* PLink::findremoteobj() const
{
    if (!m_loid)
        return nullptr;
    odb::EngineLock lock(odb::engineMutex());
    Session* s = Session::current();
    odb::Database* db = s ? s->dbOf(m_loid) : nullptr;
    if (!db)
        return nullptr;
    char* text = static_cast<char*>(std::malloc(db->name.size() + 1));
    if (!text)
        throw PError(PError::NoMemory, "no memory for a database name");
    std::memcpy(text, db->name.c_str(), db->name.size() + 1);
    return text;
}

void PLink::releaseobj()
{
    if (!m_loid)
        return;
    odb::EngineLock lock(odb::engineMutex());
    Session* s = Session::current();
    if (Cod* c = s ? s->find(m_loid) : nullptr)
        s->release(*c);
}

bool PLinkVstr::remove(const PLink& link)
{
    const long i = index_of(link);
    if (i < 0)
        return false;
    remove_at(std::size_t(i));
    return true;
}

bool PLinkVstr::all_cached() const
{
    const std::size_t n = size();
    if (n == 0)
        return true;
    const odb::Loid* l = loids();
    odb::EngineLock lock(odb::engineMutex());
    Session* s = Session::current();
    if (!s)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (l[i] == 0)
            continue;
        const Cod* c = s->find(l[i]);
        if (!c)
            return false;
        // The caller is about to use these objects (a walk asks before it
        // takes a list's objects): their descriptors and the start of their
        // memory are fetched now, all at once, instead of one miss at a time.
        __builtin_prefetch(c);
        __builtin_prefetch(reinterpret_cast<const char*>(c) + 64);
        __builtin_prefetch(reinterpret_cast<const char*>(c) + 128);
    }
    return true;
}

namespace {

// The look-ups of many links are a pipeline, so that their cache misses
// overlap: the index entry of link i + kLag is fetched, the index is read for
// link i and its descriptor fetched, while the descriptor of link i - kLag,
// fetched that many steps before, is read and judged. Each entry and
// descriptor is fetched once and read while it is still in the cache,
// however long the list (a pass over all the links first would see the first
// ones evicted again on a list of many thousands). On a large cache the index
// itself (8 bytes an object) no longer stays in the processor's cache.
constexpr std::size_t kLag = 16;

// The caller reads each object next: on a list short enough that their first
// lines stay in the processor's cache, they are fetched too. Only the first
// (the object's header, which every use of it reads): what else a caller
// reads depends on the class, and lines fetched for nothing slow a walk over
// many objects. On a longer list they would be evicted again before the
// caller comes to them.
constexpr std::size_t kFetchedObjects = 16384;

template <typename Prefetch, typename Find, typename Judge>
void lookUpPipelined(std::size_t n, Prefetch&& prefetch, Find&& find, Judge&& judge)
{
    if (n <= 2) {
        // Nothing to overlap (a search that looks up one value at a time):
        // the pipeline's rounds would cost more than the look-ups.
        for (std::size_t i = 0; i < n; ++i)
            find(i);
        for (std::size_t i = 0; i < n; ++i)
            judge(i);
        return;
    }
    for (std::size_t i = 0; i < n && i < kLag; ++i)
        prefetch(i);
    for (std::size_t i = 0; i < n + kLag; ++i) {
        if (i + kLag < n)
            prefetch(i + kLag);
        if (i < n)
            find(i);
        if (i >= kLag)
            judge(i - kLag);
    }
}

// The descriptor found for a link, fetched for its judging (it may straddle
// two cache lines).
inline void fetchFound(const Cod* c)
{
    if (c) {
        __builtin_prefetch(c);
        __builtin_prefetch(reinterpret_cast<const char*>(c) + sizeof(Cod) - 1);
    }
}

// Keeps the descriptor found for a link in its output slot until the link is
// judged, fetches it meanwhile, and counts a link whose object is not in
// memory.
inline void holdFound(Cod* c, odb::Loid link, PObject*& slot, std::size_t& missing)
{
    if (link && !c)
        ++missing;
    slot = reinterpret_cast<PObject*>(c);
    fetchFound(c);
}

// The object of a descriptor found for a link when it is alive and of the
// class asked for (ofClass, asked last), else null; its first line fetched
// when fetchObject.
template <typename OfClass>
PObject* liveObject(const Cod* c, OfClass&& ofClass, bool fetchObject)
{
    if (!c || c->isDeleted() || !c->obj || !ofClass(c->cls))
        return nullptr;
    if (fetchObject)
        __builtin_prefetch(c->obj);
    return Session::objectOf(*c);
}

}  // namespace

std::size_t PLinkVstr::resident_objects(PClass* cls, PObject** out) const
{
    return resident_objects(loids(), size(), cls, out);
}

std::size_t PLinkVstr::resident_objects(const odb::Loid* l, std::size_t n, PClass* cls, PObject** out)
{
    if (n == 0)
        return 0;
    odb::EngineLock lock(odb::engineMutex());
    Session* s = Session::current();
    if (!s) {
        std::fill(out, out + n, nullptr);
        return n;
    }
    const bool fetchObjects = n <= kFetchedObjects;
    std::size_t missing = 0;
    // From here to the judging, out[i] holds the descriptor found for link i.
    lookUpPipelined(
        n, [&](std::size_t i) { s->prefetchFind(l[i]); },
        [&](std::size_t i) { holdFound(l[i] ? s->find(l[i]) : nullptr, l[i], out[i], missing); },
        [&](std::size_t i) {
            const Cod* c = reinterpret_cast<const Cod*>(out[i]);
            out[i] = liveObject(
                c, [&](PClass* of) { return !cls || of == cls || odb::isSubclass(of, cls); }, fetchObjects);
        });
    return missing;
}

PLinkVstr::ResidentReader::ResidentReader(PClass* cls, bool fetchObjects)
{
    odb::engineMutex().lock();
    m_session = Session::current();
    m_cls = cls;
    m_fetchObjects = fetchObjects;
    try {
        m_number = cls ? odb::classNumber(cls) : 0;
    } catch (...) {
        odb::engineMutex().unlock();
        throw;
    }
}

PLinkVstr::ResidentReader::~ResidentReader()
{
    odb::engineMutex().unlock();
}

std::size_t PLinkVstr::ResidentReader::objects(const odb::Loid* l, std::size_t n, PObject** out) const noexcept
{
    const Session* s = m_session;
    if (!s) {
        std::fill(out, out + n, nullptr);
        return n;
    }
    // The database of the last look-up, kept here rather than in the session
    // (whose own memo of it is written by every find).
    const odb::Database* db = nullptr;
    auto indexOf = [&](odb::Loid loid) -> const odb::LoidIndex* {
        if (!db || db->dbid != odb::loidDbid(loid))
            db = s->dbOf(loid);
        return db ? &db->index : nullptr;
    };
    // A subclass test that reads only: a class whose layout (and with it its
    // lineage) is not built yet gets no answer here.
    auto ofClass = [&](PClass* c) {
        if (!m_cls || c == m_cls)
            return true;
        if (!c || !c->layoutFn())
            return false;
        const odb::ClassInfo* info = c->_v_info().load(std::memory_order_acquire);
        return info && info->usable && info->inLineage(m_number);
    };
    // As in resident_objects, with the index looked up here.
    const bool fetchObjects = m_fetchObjects && n <= kFetchedObjects;
    std::size_t missing = 0;
    lookUpPipelined(
        n,
        [&](std::size_t i) {
            if (l[i])
                if (const odb::LoidIndex* index = indexOf(l[i]))
                    index->prefetch(odb::loidNumber(l[i]));
        },
        [&](std::size_t i) {
            const odb::LoidIndex* index = l[i] ? indexOf(l[i]) : nullptr;
            holdFound(index ? index->find(odb::loidNumber(l[i])) : nullptr, l[i], out[i], missing);
        },
        [&](std::size_t i) {
            const Cod* c = reinterpret_cast<const Cod*>(out[i]);
            out[i] = liveObject(c, ofClass, fetchObjects);
        });
    return missing;
}

namespace {

// A list is looked up on the pool from this many links, in pieces of at least kPooledPiece.
constexpr std::size_t kPooledLookUp = std::size_t(1) << 15;
constexpr std::size_t kPooledPiece = std::size_t(1) << 13;

}  // namespace

std::size_t PLinkVstr::resident_objects_pooled(const odb::Loid* l, std::size_t n, PClass* cls, PObject** out)
{
    if (n < kPooledLookUp || odb::workerThreads() < 2)
        return resident_objects(l, n, cls, out);
    const ResidentReader reader(cls);
    std::atomic<std::size_t> missing{0};
    odb::forEachChunk(n, kPooledPiece, [&](std::size_t begin, std::size_t end) {
        const std::size_t here = reader.objects(l + begin, end - begin, out + begin);
        if (here)
            missing.fetch_add(here, std::memory_order_relaxed);
    });
    return missing.load(std::memory_order_relaxed);
}

void PLinkVstr::fetch_descriptor(const PObject* object) noexcept
{
    if (!object)
        return;
    const uintptr_t h = object->_v_header();
    if (!odb::headerIsCod(h))
        return;
    // A descriptor may straddle two cache lines.
    const char* c = reinterpret_cast<const char*>(odb::headerCod(h));
    __builtin_prefetch(c);
    __builtin_prefetch(c + sizeof(Cod) - 1);
}

long PLinkVstr::index_of(const PLink& link) const noexcept
{
    const std::size_t n = size();
    const odb::Loid* l = loids();
    for (std::size_t i = 0; i < n; ++i)
        if (l[i] == link.loid())
            return long(i);
    return -1;
}
