#pragma once
// How the engine's tests register their classes with the binding, as the
// system's schema sources do: the four functions of a class object and the
// steps of an attribute descriptor. The system's schema has them in
// app/values/zel_SchemaSupport.h; the engine and its tests never include the
// system's code, so they keep this one copy of their own.

#include "PClass.h"
#include "PObject.h"

#include <new>

namespace odbtest::schema {

// --- the functions every class object holds ----------------------------------------------------

template <class T>
void destroyObject(void* p)
{
    if (p)
        delete static_cast<T*>(p);
}

// Two-way link types have no virtual destructor: run it, then free.
template <class T>
void destroyValue(void* p)
{
    if (!p)
        return;
    static_cast<T*>(p)->~T();
    PObject::operator delete(p);
}

template <class T>
void* constructInPlace(void* mem)
{
    return mem ? new (mem) T(static_cast<_V_ACT*>(nullptr)) : nullptr;
}

template <class T>
PObject* adjustToPObject(void* obj)
{
    return obj ? static_cast<PObject*>(static_cast<T*>(obj)) : nullptr;
}

template <class T>
o_classlayout* buildLayout()
{
    PClass* cls = PClassObject<T>::Pointer();
    _V_Context ctx(_V_CLASS, cls->name(), nullptr, cls, cls, 0, 0, nullptr);
    if (PClass::write_w_slots) {
        T::_V_pclass_init(&ctx, nullptr);
        return nullptr;
    }
    if (cls->alist_empty() && T::_V_pclass_init(&ctx, nullptr) != 0)
        return nullptr;
    o_classlayout* layout = nullptr;
    if (classlayout_allocator(&layout) != 0 || !layout)
        return nullptr;
    layout->size = o_4b(cls->size());
    layout->attrcount = cls->get_attrcount();
    layout->alist = cls->get_alist();
    return layout;
}

// --- descriptor steps ------------------------------------------------------------------------

// The prototype a descriptor works on when it is given no object.
template <class C>
struct Prototype {
    explicit Prototype(void* obj) : self(static_cast<C*>(obj))
    {
        if (!self) {
            void* mem = PObject::operator new(sizeof(C), static_cast<_V_ACT*>(nullptr));
            if (mem)
                own = self = new (mem) C(static_cast<_V_ACT*>(nullptr));
        }
    }
    ~Prototype()
    {
        if (own)
            PObject::operator delete(own, static_cast<_V_ACT*>(nullptr));
    }
    Prototype(const Prototype&) = delete;
    Prototype& operator=(const Prototype&) = delete;

    C* self;
    C* own = nullptr;
};

inline int position(const void* self, const void* part)
{
    return int(static_cast<const char*>(part) - static_cast<const char*>(self));
}

inline int describeBase(_V_Context* ctx, const void* self, void* part, const char* baseName,
                        int (*describe)(_V_Context*, void*))
{
    const int pos = position(self, part);
    const _V_flag kind = (ctx->kind == _V_CLASS || ctx->kind == _V_BASE) ? _V_BASE : _V_EMBEDDED_BASE;
    _V_Context base(kind, baseName, nullptr, ctx->class_a, ctx->class_b, ctx->offset_a + pos, ctx->offset_b + pos, ctx);
    return describe(&base, part);
}

inline int describeEmbedded(_V_Context* ctx, const void* self, void* member, const char* typeName, const char* attr,
                            PClass* valueClass, int (*describe)(_V_Context*, void*))
{
    const int pos = position(self, member);
    _V_Context e(_V_EMBEDDED, typeName, attr, ctx->class_a, valueClass, ctx->offset_a + pos, ctx->offset_b + pos, ctx);
    return describe(&e, member);
}

inline int attribute(_V_Context* ctx, const void* self, const void* member, const char* name, int width, int count,
                     const char* typeName)
{
    if (PClass::write_w_slots)
        return 0;
    return PClass::insert_into_alist(name, position(self, member), ctx, width, count, typeName);
}

inline void setCount(_V_Context* ctx, PClass* cls, int count)
{
    if (ctx->kind == _V_CLASS && !PClass::write_w_slots)
        cls->set_attrcount(count);
}

inline bool superPass(_V_Context* ctx)
{
    return PClass::write_w_slots && ctx->kind == _V_CLASS;
}

}  // namespace odbtest::schema

// The class object of T, registered under NAME with the signature SIGNATURE;
// DESTROY is destroyObject or destroyValue.
#define ODBTEST_CLASS_OBJECT(T, NAME, SIGNATURE, DESTROY)                                                              \
    template <>                                                                                                        \
    PClass* PClassObject<T>::Pointer()                                                                                 \
    {                                                                                                                  \
        static int cells[5] = {-1, -1, -1, -1, 0};                                                                     \
        static PClass cls(NAME, "", "", sizeof(T), &cells[0], &cells[1], &cells[2], &cells[3], &cells[4], SIGNATURE,   \
                          &odbtest::schema::DESTROY<T>, &odbtest::schema::buildLayout<T>,                              \
                          &odbtest::schema::constructInPlace<T>, &odbtest::schema::adjustToPObject<T>);                \
        return &cls;                                                                                                   \
    }
