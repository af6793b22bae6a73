#include "PBiLink.h"

#include "PError.h"
#include "engine/registry.h"
#include "engine/session.h"
#include "engine/twoway.h"

#include <exception>
#include <mutex>
#include <string>

using odb::Cod;
using odb::Loid;
using odb::Session;
using odb::TwoWayAccess;

namespace {

// The descriptor of the persistent object holding a two-way link, and the
// link's offset in it; false for a link in a transient object.
bool ownerOf(const PObject* link, Cod*& cod, uint32_t& offset)
{
    const uintptr_t h = link->_v_header();
    if (!odb::headerIsEmbedded(h))
        return false;
    const PObject* owner = odb::headerOwner(h);
    const uintptr_t oh = owner ? owner->_v_header() : 0;
    if (!odb::headerIsCod(oh))
        return false;
    cod = odb::headerCod(oh);
    if (!cod->obj)
        return false;
    offset = uint32_t(reinterpret_cast<const char*>(link) - cod->obj);
    return true;
}

// The object on the other side; 40413 when it cannot be had.
Cod& fetchTarget(Session& s, Loid loid)
{
    int err = 0;
    Cod* c = s.tryFault(loid, err);
    if (!c)
        throw PError(PError::LinkTargetMissing, "the object " + odb::loidText(loid) +
                                                    " on the other side of a two-way link cannot be had (error " +
                                                    std::to_string(err) + ")");
    return *c;
}

// The object on the other side, or null when it is gone (a dangling link).
Cod* fetchIfThere(Session& s, Loid loid)
{
    int err = 0;
    return loid ? s.tryFault(loid, err) : nullptr;
}

uint32_t inverseOf(const Cod& holder, uint32_t offset, const Cod& target)
{
    const int inv = bilink_rel_tab ? bilink_rel_tab->get_offset(holder.cls, target.cls, int(offset)) : -1;
    if (inv < 0)
        throw PError(PError::BadArgument, std::string("no inverse is registered for the two-way link at offset ") +
                                              std::to_string(offset) + " of class " + holder.cls->name() +
                                              " toward class " + target.cls->name());
    return uint32_t(inv);
}

// Whether the two-way link at offset of the object is a vector.
bool vectorAt(const Cod& cod, uint32_t offset)
{
    const odb::BiLinkMember* m = odb::classInfo(cod.cls).bilinkAt(offset);
    if (!m)
        throw PError(PError::BadArgument, std::string("class ") + cod.cls->name() + " has no two-way link at offset " +
                                              std::to_string(offset));
    return m->vector;
}

PLink& linkAt(Cod& cod, uint32_t offset)
{
    return TwoWayAccess::link(*reinterpret_cast<PBiLink*>(cod.obj + offset));
}

PLinkVstr& linksAt(Cod& cod, uint32_t offset)
{
    return TwoWayAccess::links(*reinterpret_cast<PBiLinkVstr*>(cod.obj + offset));
}

void removeAll(PLinkVstr& v, Loid loid)
{
    for (std::size_t i = v.size(); i-- > 0;)
        if (v[i].loid() == loid)
            v.remove_at(i);
}

// Takes the reference to owner out of the attribute at offset of target.
void removeBack(Session& s, Cod& target, uint32_t offset, Loid owner)
{
    if (vectorAt(target, offset)) {
        PLinkVstr& v = linksAt(target, offset);
        if (v.index_of(PLink::fromLoid(owner)) < 0)
            return;
        s.markDirty(target);
        removeAll(v, owner);
    } else {
        PLink& l = linkAt(target, offset);
        if (l.loid() != owner)
            return;
        s.markDirty(target);
        l.clear();
    }
}

// Puts a reference to owner into the attribute at offset of target; the
// caller knows it is not there yet (each side mirrors the other, so no scan
// is needed). A single link that referred to another object takes that
// object's back reference with it.
void addBack(Session& s, Cod& target, uint32_t offset, Cod& owner)
{
    if (vectorAt(target, offset)) {
        s.markDirty(target);
        linksAt(target, offset).add(PLink::fromLoid(owner.loid));
        return;
    }
    PLink& l = linkAt(target, offset);
    const Loid prev = l.loid();
    if (prev == owner.loid)
        return;
    s.markDirty(target);
    if (Cod* p = fetchIfThere(s, prev)) {
        const uint32_t back = inverseOf(target, offset, *p);
        removeBack(s, *p, back, target.loid);
    }
    linkAt(target, offset) = PLink::fromLoid(owner.loid);
}

// Whether owner's vector at offset already links to target: asked of the
// cheaper side (a single link, or the shorter vector).
bool alreadyLinked(Cod& owner, uint32_t offset, Cod& target, uint32_t inv)
{
    const PLinkVstr& mine = linksAt(owner, offset);
    if (!vectorAt(target, inv))
        return linkAt(target, inv).loid() == owner.loid;
    const PLinkVstr& theirs = linksAt(target, inv);
    return theirs.size() < mine.size() ? theirs.index_of(PLink::fromLoid(owner.loid)) >= 0
                                       : mine.index_of(PLink::fromLoid(target.loid)) >= 0;
}

// Appends target to owner's vector at offset (both sides).
void addLink(Session& s, Cod& owner, uint32_t offset, Loid to)
{
    Cod& target = fetchTarget(s, to);
    const uint32_t inv = inverseOf(owner, offset, target);
    if (alreadyLinked(owner, offset, target, inv))
        return;
    s.markDirty(owner);
    linksAt(owner, offset).add(PLink::fromLoid(to));
    if (&target == &owner && inv == offset)
        return;  // its own inverse, linked to itself: one entry
    addBack(s, target, inv, owner);
}

void setLink(Session& s, Cod& owner, uint32_t offset, Loid to)
{
    PLink& link = linkAt(owner, offset);
    const Loid old = link.loid();
    if (old == to)
        return;
    Cod* target = to ? &fetchTarget(s, to) : nullptr;
    const uint32_t invNew = target ? inverseOf(owner, offset, *target) : 0;
    Cod* previous = fetchIfThere(s, old);
    const uint32_t invOld = previous ? inverseOf(owner, offset, *previous) : 0;
    s.markDirty(owner);
    if (previous)
        removeBack(s, *previous, invOld, owner.loid);
    linkAt(owner, offset) = PLink::fromLoid(to);
    if (target)
        addBack(s, *target, invNew, owner);
}

void removeAt(Session& s, Cod& owner, uint32_t offset, std::size_t i)
{
    PLinkVstr& v = linksAt(owner, offset);
    if (i >= v.size())
        throw PError(PError::BadArgument, "two-way link position " + std::to_string(i) + " past the end");
    const Loid l = v[i].loid();
    Cod* target = fetchIfThere(s, l);
    const uint32_t inv = target ? inverseOf(owner, offset, *target) : 0;
    s.markDirty(owner);
    linksAt(owner, offset).remove_at(i);
    if (target)
        removeBack(s, *target, inv, owner.loid);
}

Loid loidOf(const PObject* object)
{
    return object ? PLink(object).loid() : 0;
}

}  // namespace

void odb::TwoWayAccess::unlinkAll(Session& s, Cod& cod)
{
    const ClassInfo& info = classInfo(cod.cls);
    for (const BiLinkMember& m : info.bilinks) {
        if (m.vector) {
            const PLinkVstr& v = linksAt(cod, m.offset);
            for (std::size_t i = 0; i < v.size(); ++i)
                if (!v[i].is_null())
                    inverseOf(cod, m.offset, fetchTarget(s, v[i].loid()));
        } else if (Loid l = linkAt(cod, m.offset).loid()) {
            inverseOf(cod, m.offset, fetchTarget(s, l));
        }
    }
    for (const BiLinkMember& m : info.bilinks) {
        if (m.vector) {
            for (std::size_t i = linksAt(cod, m.offset).size(); i-- > 0;)
                removeAt(s, cod, m.offset, i);
        } else {
            setLink(s, cod, m.offset, 0);
        }
    }
}

// --- PBiLink ------------------------------------------------------------------------------------

PBiLink& PBiLink::operator=(const PBiLink& other)
{
    if (this != &other) {
        const Loid to = other.ulink.loid();
        odb::EngineLock lock(odb::engineMutex());
        Cod* owner;
        uint32_t offset;
        if (!ownerOf(this, owner, offset))
            ulink = PLink::fromLoid(to);
        else
            setLink(Session::require(), *owner, offset, to);
    }
    return *this;
}

PBiLink::~PBiLink() noexcept(false)
{
    const Loid l = ulink.loid();
    if (!l)
        return;
    const bool unwinding = std::uncaught_exceptions() > 0;
    bool missing = false;
    {
        odb::EngineLock lock(odb::engineMutex());
        Session* s = Session::current();
        Cod* owner;
        uint32_t offset;
        if (!s || !ownerOf(this, owner, offset))
            return;
        try {
            if (Cod* target = fetchIfThere(*s, l))
                removeBack(*s, *target, inverseOf(*owner, offset, *target), owner->loid);
            else
                missing = true;
            if (!owner->isDeleted())
                s->markDirty(*owner);
        } catch (...) {
            if (!unwinding)
                throw;
        }
        ulink.clear();
    }
    if (missing && !unwinding)
        throw PError(PError::LinkTargetMissing,
                     "the object " + odb::loidText(l) + " on the other side of a two-way link cannot be had");
}

void PBiLink::set(const PObject* object)
{
    const Loid to = loidOf(object);
    odb::EngineLock lock(odb::engineMutex());
    Cod* owner;
    uint32_t offset;
    if (!ownerOf(this, owner, offset)) {
        ulink = PLink::fromLoid(to);
        return;
    }
    setLink(Session::require(), *owner, offset, to);
}

void PBiLink::remove_link_to(const PObject* object)
{
    if (object && ulink.loid() == loidOf(object))
        set(nullptr);
}

int PBiLink::_V_pclass_init(_V_Context* ctx, void* obj)
{
    PBiLink* self = static_cast<PBiLink*>(obj);
    PBiLink* proto = nullptr;
    if (!self) {
        void* mem = PObject::operator new(sizeof(PBiLink), static_cast<_V_ACT*>(nullptr));
        if (!mem)
            return PError::NoMemory;
        proto = self = new (mem) PBiLink(static_cast<_V_ACT*>(nullptr));
    }
    const _V_flag kind = (ctx->kind == _V_CLASS || ctx->kind == _V_BASE) ? _V_BASE : _V_EMBEDDED_BASE;
    _V_Context base(kind, "PObject", nullptr, ctx->class_a, ctx->class_b, ctx->offset_a, ctx->offset_b, ctx);
    int rc = PObject::_V_pclass_init(&base, static_cast<PObject*>(self));
    if (rc == 0 && !PClass::write_w_slots) {
        const int pos = int(reinterpret_cast<char*>(&self->ulink) - reinterpret_cast<char*>(self));
        rc = PClass::insert_into_alist("ulink", pos, ctx, 8, 1, "PObject");
        if (rc == 0)
            odb::recordBiLinkMember(ctx, false);
    }
    if (proto)
        PObject::operator delete(proto, static_cast<_V_ACT*>(nullptr));
    return rc;
}

// --- PBiLinkVstr ----------------------------------------------------------------------------------

PBiLinkVstr& PBiLinkVstr::operator=(const PBiLinkVstr& other)
{
    if (this == &other)
        return *this;
    odb::EngineLock lock(odb::engineMutex());
    const PLinkVstr wanted = other.uvstr;
    Cod* owner;
    uint32_t offset;
    if (!ownerOf(this, owner, offset)) {
        uvstr = wanted;
        return *this;
    }
    clear();
    Session& s = Session::require();
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (!wanted[i].is_null())
            addLink(s, *owner, offset, wanted[i].loid());
    return *this;
}

PBiLinkVstr::~PBiLinkVstr() noexcept(false)
{
    if (uvstr.size() == 0)
        return;
    const bool unwinding = std::uncaught_exceptions() > 0;
    Loid missing = 0;
    {
        odb::EngineLock lock(odb::engineMutex());
        Session* s = Session::current();
        Cod* owner;
        uint32_t offset;
        if (s && ownerOf(this, owner, offset)) {
            try {
                for (std::size_t i = 0; i < uvstr.size(); ++i) {
                    const Loid l = uvstr[i].loid();
                    if (!l)
                        continue;
                    if (Cod* target = fetchIfThere(*s, l))
                        removeBack(*s, *target, inverseOf(*owner, offset, *target), owner->loid);
                    else if (!missing)
                        missing = l;
                }
            } catch (...) {
                if (!unwinding)
                    throw;
            }
        }
        uvstr.release();
    }
    if (missing && !unwinding)
        throw PError(PError::LinkTargetMissing,
                     "the object " + odb::loidText(missing) + " on the other side of a two-way link cannot be had");
}

void PBiLinkVstr::add(const PObject* object)
{
    const Loid to = loidOf(object);
    if (!to)
        return;
    odb::EngineLock lock(odb::engineMutex());
    Cod* owner;
    uint32_t offset;
    if (!ownerOf(this, owner, offset)) {
        if (uvstr.index_of(PLink::fromLoid(to)) < 0)
            uvstr.add(PLink::fromLoid(to));
        return;
    }
    addLink(Session::require(), *owner, offset, to);
}

bool PBiLinkVstr::remove(const PObject* object)
{
    const Loid l = loidOf(object);
    odb::EngineLock lock(odb::engineMutex());
    const long i = l ? uvstr.index_of(PLink::fromLoid(l)) : -1;
    if (i < 0)
        return false;
    shift_over_index(std::size_t(i));
    return true;
}

void PBiLinkVstr::shift_over_index(std::size_t i)
{
    odb::EngineLock lock(odb::engineMutex());
    Cod* owner;
    uint32_t offset;
    if (!ownerOf(this, owner, offset)) {
        if (i >= uvstr.size())
            throw PError(PError::BadArgument, "two-way link position " + std::to_string(i) + " past the end");
        uvstr.remove_at(i);
        return;
    }
    removeAt(Session::require(), *owner, offset, i);
}

void PBiLinkVstr::clear()
{
    odb::EngineLock lock(odb::engineMutex());
    for (std::size_t i = uvstr.size(); i-- > 0;)
        shift_over_index(i);
}

long PBiLinkVstr::locate_index_of(const PObject* object) const
{
    return object ? uvstr.index_of(PLink(object)) : -1;
}

int PBiLinkVstr::_V_pclass_init(_V_Context* ctx, void* obj)
{
    PBiLinkVstr* self = static_cast<PBiLinkVstr*>(obj);
    PBiLinkVstr* proto = nullptr;
    if (!self) {
        void* mem = PObject::operator new(sizeof(PBiLinkVstr), static_cast<_V_ACT*>(nullptr));
        if (!mem)
            return PError::NoMemory;
        proto = self = new (mem) PBiLinkVstr(static_cast<_V_ACT*>(nullptr));
    }
    const _V_flag kind = (ctx->kind == _V_CLASS || ctx->kind == _V_BASE) ? _V_BASE : _V_EMBEDDED_BASE;
    _V_Context base(kind, "PObject", nullptr, ctx->class_a, ctx->class_b, ctx->offset_a, ctx->offset_b, ctx);
    int rc = PObject::_V_pclass_init(&base, static_cast<PObject*>(self));
    if (rc == 0 && !PClass::write_w_slots) {
        const int pos = int(reinterpret_cast<char*>(&self->uvstr) - reinterpret_cast<char*>(self));
        rc = PClass::insert_into_alist("uvstr", pos, ctx, 8, -1, "PObject");
        if (rc == 0)
            odb::recordBiLinkMember(ctx, true);
    }
    if (proto)
        PObject::operator delete(proto, static_cast<_V_ACT*>(nullptr));
    return rc;
}

template <>
PClass* PClassObject<PBiLink>::Pointer()
{
    static PClass cls("PBiLink", "", "", sizeof(PBiLink), nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                      nullptr, nullptr, nullptr);
    return &cls;
}

template <>
PClass* PClassObject<PBiLinkVstr>::Pointer()
{
    static PClass cls("PBiLinkVstr", "", "", sizeof(PBiLinkVstr), nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                      nullptr, nullptr, nullptr, nullptr);
    return &cls;
}
