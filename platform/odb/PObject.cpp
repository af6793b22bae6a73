#include "PObject.h"

#include "PClass.h"
#include "PError.h"
#include "engine/session.h"
#include "engine/twoway.h"

#include <atomic>
#include <mutex>

namespace odb {
extern std::atomic<std::size_t> g_newBlockCount;

void announceClass(PObject* object, PClass* cls)
{
    EngineLock lock(engineMutex());
    if (Session* s = Session::current()) {
        s->announce(object, cls);
        return;
    }
    const uintptr_t h = object->_v_header();
    if (h == 0 || headerIsTransientClass(h))
        object->_v_set_header(reinterpret_cast<uintptr_t>(cls) | kHeaderTransientClass);
}

bool isLiveObject(const void* p)
{
    EngineLock lock(engineMutex());
    Session* s = Session::current();
    return s && s->isLive(p);
}

bool isLiveObjectOf(const void* p, PClass* cls, bool& ofClass, bool& deleted)
{
    EngineLock lock(engineMutex());
    const Session* s = Session::current();
    const Cod* c = s ? s->liveCod(p) : nullptr;
    if (!c)
        return false;
    deleted = c->isDeleted() || !c->obj;
    ofClass = !cls || c->cls == cls || isSubclass(c->cls, cls);
    return true;
}

EngineHold::EngineHold() noexcept
{
    engineMutex().lock();
}

EngineHold::~EngineHold()
{
    engineMutex().unlock();
}

// --- walk marks ------------------------------------------------------------------------------

namespace {
constexpr int kMarkSlots = int(sizeof(Cod::mark) / sizeof(Cod::mark[0]));
std::atomic<bool> g_markTaken[kMarkSlots];
uint32_t g_markEpoch[kMarkSlots];  // the last mark handed out per slot (its owner's to change)

// The descriptor of an object that can carry a mark.
Cod* markable(const PObject* object) noexcept
{
    if (!object)
        return nullptr;
    const uintptr_t h = object->_v_header();
    return headerIsCod(h) ? headerCod(h) : nullptr;
}
}  // namespace

WalkMarks::WalkMarks() noexcept
{
    for (int slot = 0; slot < kMarkSlots; ++slot) {
        bool expected = false;
        if (g_markTaken[slot].compare_exchange_strong(expected, true, std::memory_order_acquire)) {
            m_slot = slot;
            renew();
            return;
        }
    }
}

WalkMarks::~WalkMarks()
{
    if (m_slot >= 0)
        g_markTaken[m_slot].store(false, std::memory_order_release);
}

void WalkMarks::renew() noexcept
{
    if (m_slot < 0)
        return;
    if (++g_markEpoch[m_slot] == 0) {
        // Every mark was handed out once: the old ones go before any is
        // given again.
        EngineLock lock(engineMutex());
        if (Session* s = Session::current())
            s->forEachCod([&](Cod* c) { c->mark[m_slot] = 0; });
        g_markEpoch[m_slot] = 1;
    }
    m_epoch = g_markEpoch[m_slot];
}

int WalkMarks::mark(const PObject* object) noexcept
{
    Cod* c = m_slot >= 0 ? markable(object) : nullptr;
    if (!c)
        return -1;
    if (c->mark[m_slot] == m_epoch)
        return 0;
    c->mark[m_slot] = m_epoch;
    return 1;
}

int WalkMarks::claim(const PObject* object) noexcept
{
    Cod* c = m_slot >= 0 ? markable(object) : nullptr;
    if (!c)
        return -1;
    uint32_t& word = c->mark[m_slot];
    uint32_t seen = __atomic_load_n(&word, __ATOMIC_RELAXED);
    if (seen == m_epoch)
        return 0;
    // Only this walk writes its slot, and only its epoch: a failed exchange
    // means another thread of the walk claimed the object first.
    return __atomic_compare_exchange_n(&word, &seen, m_epoch, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED) ? 1 : 0;
}

int WalkMarks::marked(const PObject* object) const noexcept
{
    const Cod* c = m_slot >= 0 ? markable(object) : nullptr;
    if (!c)
        return -1;
    return c->mark[m_slot] == m_epoch ? 1 : 0;
}
}  // namespace odb

using odb::Cod;
using odb::Session;

namespace {

// The header of a PObject constructed at p: the object's own part or an
// embedded value of a new persistent object under construction, else 0.
uintptr_t classifyHeader(const PObject* p)
{
    if (odb::g_newBlockCount.load(std::memory_order_relaxed) == 0)
        return 0;
    odb::EngineLock lock(odb::engineMutex());
    Session* s = Session::current();
    return s ? s->classify(p) : 0;
}

// The descriptor of an object itself (not of an embedded value's owner).
Cod* ownCod(const PObject* p)
{
    const uintptr_t h = p->_v_header();
    return odb::headerIsCod(h) ? odb::headerCod(h) : nullptr;
}

}  // namespace

PObject::PObject() : m_header(classifyHeader(this)) {}

PObject::PObject(const PObject&) : m_header(classifyHeader(this)) {}

// --- allocation ----------------------------------------------------------------------------

void* PObject::operator new(std::size_t size)
{
    return odb::allocateBlock(size, odb::kBlockTransient);
}

void* PObject::operator new(std::size_t size, PClass* cls)
{
    if (!cls)
        return odb::allocateBlock(size, odb::kBlockTransient);
    odb::EngineLock lock(odb::engineMutex());
    return Session::require().allocateNew(size, cls);
}

void* PObject::operator new(std::size_t size, _V_ACT*) noexcept
{
    try {
        return odb::allocateBlock(size, odb::kBlockRaw);
    } catch (...) {
        return nullptr;
    }
}

void PObject::operator delete(void* p)
{
    if (!p)
        return;
    odb::BlockHeader* h = odb::blockOf(p);
    if (h->flags & odb::kBlockPersistent) {
        // The session's memory: the object's descriptor keeps its block (a
        // tombstone) until the commit or rollback erases it.
        odb::EngineLock lock(odb::engineMutex());
        Session* s = Session::current();
        odb::Cod* cod = odb::blockCod(h);
        if (s && cod->obj == p)
            s->deleted(*cod);
        return;
    }
    odb::freeBlock(p);
}

void PObject::operator delete(void* p, PClass* cls)
{
    if (!p)
        return;
    if (odb::blockOf(p)->flags & odb::kBlockPersistent) {
        // The constructor of a new persistent object threw: its descriptor
        // and block go.
        odb::EngineLock lock(odb::engineMutex());
        if (Session* s = Session::current())
            s->abandonNew(p);
        return;
    }
    (void)cls;
    odb::freeBlock(p);
}

void PObject::operator delete(void* p, _V_ACT*)
{
    odb::freeBlock(p);
}

// --- state -------------------------------------------------------------------------------------

void PObject::dirty()
{
    odb::EngineLock lock(odb::engineMutex());
    Cod* cod = Session::codOf(this);
    Session* s = Session::current();
    if (cod && s)
        s->markDirty(*cod);
}

o_bool PObject::is_dirty() const
{
    odb::EngineLock lock(odb::engineMutex());
    const Cod* cod = Session::codOf(this);
    return cod && (cod->state & (odb::kCodNew | odb::kCodDirty | odb::kCodDeleted)) ? 1 : 0;
}

o_bool PObject::is_pinned() const
{
    odb::EngineLock lock(odb::engineMutex());
    const Cod* cod = Session::codOf(this);
    return cod && cod->obj && !cod->isDeleted() ? 1 : 0;
}

o_bool PObject::is_persistent() const
{
    return Session::codOf(this) != nullptr ? 1 : 0;
}

void PObject::deleteobj()
{
    odb::EngineLock lock(odb::engineMutex());
    Cod* cod = ownCod(this);
    if (!cod)
        throw PError(PError::BadArgument, "deleteobj: not a persistent object");
    Session& s = Session::require();
    if (cod->isDeleted())
        throw PError(PError::NoSuchObject, "deleteobj: the object was deleted already");
    odb::TwoWayAccess::unlinkAll(s, *cod);
    s.deleteobj(*cod);
}

PClass* PObject::whatSlot() const
{
    const uintptr_t h = m_header;
    if (odb::headerIsTransientClass(h))
        return reinterpret_cast<PClass*>(h & ~odb::kHeaderTagMask);
    if (odb::headerIsCod(h))
        return odb::headerCod(h)->cls;
    if (odb::headerIsEmbedded(h)) {
        odb::EngineLock lock(odb::engineMutex());
        const Cod* owner = Session::codOf(this);
        if (!owner || !owner->obj)
            return nullptr;
        const odb::ClassInfo* info = odb::tryClassInfo(owner->cls);
        if (!info)
            return nullptr;
        return info->embeddedClassAt(uint32_t(reinterpret_cast<const char*>(this) - owner->obj));
    }
    return nullptr;
}

o_bool PObject::is_instance_of(PClass* cls, o_bool subclasses) const
{
    PClass* mine = whatSlot();
    if (!mine || !cls)
        return 0;
    return (subclasses ? odb::isSubclass(mine, cls) : mine == cls) ? 1 : 0;
}

const char* PObject::class_name() const
{
    PClass* c = whatSlot();
    return c && c->name() ? c->name() : "";
}

PObject* PObject::as(PClass* cls) const
{
    if (!is_instance_of(cls, 1))
        throw PError(PError::BadArgument, std::string("an object of class ") + class_name() + " is not a " +
                                              (cls && cls->name() ? cls->name() : "(null)"));
    return const_cast<PObject*>(this);
}

odb::Loid PObject::getloid() const
{
    const Cod* cod = ownCod(this);
    return cod ? cod->loid : 0;
}

int PObject::_V_pclass_init(_V_Context* ctx, void*)
{
    odb::recordPObjectPart(ctx);
    return 0;
}

// The binding's own class objects: known by name, with no layout.
template <>
PClass* PClassObject<PObject>::Pointer()
{
    static PClass cls("PObject", "", "", sizeof(PObject), nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                      nullptr, nullptr, nullptr);
    return &cls;
}
