#pragma once
// Two-way links: values embedded in their owner that keep an inverse
// attribute in the linked object in step.
//
// A two-way link knows its owner and its offset in it through its header
// (embedded values carry the owner's address). Setting, adding or removing
// also changes the inverse attribute of the object on the other side (found
// in the relation table by owner class, target class and offset) and marks
// both objects dirty. An attribute may be its own inverse. A two-way link in
// a transient object behaves as a plain link.
//
// Errors: an object to link to that cannot be had raises 40413 and changes
// nothing; destroying a two-way link removes the back references and raises
// 40413 afterwards when one of the objects could not be had. Clearing or
// removing a link whose object is gone (a dangling link) succeeds.

#include "PClass.h"
#include "PLink.h"
#include "PObject.h"

#include <cstddef>

struct _V_ACT;
struct _V_Context;
namespace odb {
struct TwoWayAccess;
}

class PBiLink : public PObject {
public:
    PBiLink() = default;
    explicit PBiLink(_V_ACT* a) noexcept : PObject(a), ulink(a) {}
    // A copy starts unlinked; assignment links to the other's object.
    PBiLink(const PBiLink&) : PObject(), ulink() {}
    PBiLink& operator=(const PBiLink& other);
    ~PBiLink() noexcept(false);

    // Links to object (null unlinks); the previous object loses its back
    // reference.
    void set(const PObject* object);
    void add_link_to(const PObject* object) { set(object); }
    // Unlinks when the link refers to object.
    void remove_link_to(const PObject* object);
    void clear() { set(nullptr); }

    bool is_null() const noexcept { return ulink.is_null(); }
    const PLink& link() const noexcept { return ulink; }
    // The linked object (faulted in), null when unlinked.
    PObject* relative() const { return ulink.get(); }

    // Registers `ulink` (a link, width 8, count 1) and the PObject part.
    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    friend struct odb::TwoWayAccess;
    PLink ulink;
};

template <class T>
class BiLink : public PBiLink {
public:
    BiLink() = default;
    explicit BiLink(_V_ACT* a) noexcept : PBiLink(a) {}
    BiLink(const BiLink&) = default;
    BiLink& operator=(const BiLink& other)
    {
        PBiLink::operator=(other);
        return *this;
    }
    BiLink& operator=(const T* object)
    {
        set(static_cast<const PObject*>(object));
        return *this;
    }

    // The object, checked to be a T (see PLink::get_typed).
    T* get() const { return static_cast<T*>(ulink.get_typed(odb::linkClass<T>())); }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

class PBiLinkVstr : public PObject {
public:
    PBiLinkVstr() = default;
    explicit PBiLinkVstr(_V_ACT* a) noexcept : PObject(a), uvstr(a) {}
    // A copy starts empty; assignment links to the other's objects.
    PBiLinkVstr(const PBiLinkVstr&) : PObject(), uvstr() {}
    PBiLinkVstr& operator=(const PBiLinkVstr& other);
    ~PBiLinkVstr() noexcept(false);

    std::size_t size() const noexcept { return uvstr.size(); }
    bool is_empty() const noexcept { return uvstr.size() == 0; }
    const PLink& operator[](std::size_t i) const noexcept { return uvstr[i]; }
    const PLinkVstr& links() const noexcept { return uvstr; }

    // Appends object unless it is there already.
    void add(const PObject* object);
    void add_link_to(const PObject* object) { add(object); }
    // Removes the link to object; false when there is none.
    bool remove(const PObject* object);
    void remove_link_to(const PObject* object) { remove(object); }
    // Removes the link at position i; the later links move up one place.
    void shift_over_index(std::size_t i);
    // Removes every link.
    void clear();
    // The position of the link to object, -1 when there is none.
    long locate_index_of(const PObject* object) const;
    bool contains(const PObject* object) const { return locate_index_of(object) >= 0; }
    // The object at position i (faulted in).
    PObject* relative(std::size_t i) const { return uvstr[i].get(); }

    // Registers `uvstr` (a link vector, width 8, count -1) and the PObject part.
    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    friend struct odb::TwoWayAccess;
    PLinkVstr uvstr;
};

template <class T>
class BiLinkVstr : public PBiLinkVstr {
public:
    BiLinkVstr() = default;
    explicit BiLinkVstr(_V_ACT* a) noexcept : PBiLinkVstr(a) {}
    BiLinkVstr(const BiLinkVstr&) = default;
    BiLinkVstr& operator=(const BiLinkVstr& other)
    {
        PBiLinkVstr::operator=(other);
        return *this;
    }

    void add(const T* object) { PBiLinkVstr::add(static_cast<const PObject*>(object)); }
    bool remove(const T* object) { return PBiLinkVstr::remove(static_cast<const PObject*>(object)); }
    // The object at position i, checked to be a T (see PLink::get_typed).
    T* relative(std::size_t i) const { return static_cast<T*>(uvstr[i].get_typed(odb::linkClass<T>())); }
    T* operator()(std::size_t i) const { return relative(i); }

    static int _V_pclass_init(_V_Context* ctx, void* obj);
};

template <>
PClass* PClassObject<PBiLink>::Pointer();
template <>
PClass* PClassObject<PBiLinkVstr>::Pointer();

namespace odb::detail {
// The descriptor shared by BiLink<T> and BiLinkVstr<T>: the prototype, the
// count 2, the base part and the super-class list PObject, base.
template <class Own, class Base>
int describeTwoWayType(_V_Context* ctx, void* obj, const char* baseName)
{
    Own* self = static_cast<Own*>(obj);
    Own* proto = nullptr;
    if (!self) {
        void* mem = PObject::operator new(sizeof(Own), static_cast<_V_ACT*>(nullptr));
        if (!mem)
            return 8804;
        proto = self = new (mem) Own(static_cast<_V_ACT*>(nullptr));
    }
    if (ctx->kind == _V_CLASS && !PClass::write_w_slots)
        PClassObject<Own>::Pointer()->set_attrcount(2);
    const _V_flag kind = (ctx->kind == _V_CLASS || ctx->kind == _V_BASE) ? _V_BASE : _V_EMBEDDED_BASE;
    _V_Context base(kind, baseName, nullptr, ctx->class_a, ctx->class_b, ctx->offset_a, ctx->offset_b, ctx);
    const int rc = Base::_V_pclass_init(&base, static_cast<Base*>(self));
    if (rc == 0 && PClass::write_w_slots && ctx->kind == _V_CLASS) {
        PClass::insert_into_super_list(ctx, 0, PClassObject<PObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<Base>::Pointer());
    }
    if (proto)
        PObject::operator delete(proto, static_cast<_V_ACT*>(nullptr));
    return rc;
}
}  // namespace odb::detail

template <class T>
int BiLink<T>::_V_pclass_init(_V_Context* ctx, void* obj)
{
    return odb::detail::describeTwoWayType<BiLink<T>, PBiLink>(ctx, obj, "PBiLink");
}

template <class T>
int BiLinkVstr<T>::_V_pclass_init(_V_Context* ctx, void* obj)
{
    return odb::detail::describeTwoWayType<BiLinkVstr<T>, PBiLinkVstr>(ctx, obj, "PBiLinkVstr");
}
