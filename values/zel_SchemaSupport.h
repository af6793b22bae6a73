#pragma once
// The fixed shape of the registration of a persistent class with the database
// binding, for the schema sources only: the four functions of a class object
// (destroy callback, class-layout builder, in-place constructor, offset
// adjuster) and the steps of an attribute descriptor (_V_pclass_init).
//
// A descriptor of class C with direct base B, called with a context of kind k
// and an object pointer (null: it makes and releases its own prototype):
//   1. prototype (8804 when none can be made);
//   2. with k 0 in the attribute pass: write C's attribute count;
//   3. describe the B part (kind 1 below a class, kind 3 below an embedded value);
//   4. attributes in declaration order: plain ones in the attribute pass only,
//      embedded values in both passes;
//   5. with k 0 in the super-class pass: PObject, then every ancestor down to B.
// The first nonzero result ends the descriptor.

#include "PClass.h"
#include "PObject.h"

#include <cstdint>
#include <new>

namespace zel_schema {

// Persistent classes are deleted through their virtual destructor.
template <class T>
void destroyObject(void* p)
{
    if (p)
        delete static_cast<T*>(p);
}

template <class T>
void* constructInPlace(void* memory)
{
    return memory ? new (memory) T(static_cast<_V_ACT*>(nullptr)) : nullptr;
}

template <class T>
PObject* adjustToPObject(void* object)
{
    return object ? static_cast<PObject*>(static_cast<T*>(object)) : nullptr;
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

// The object a descriptor describes: the one it was given, or a prototype
// built with the activation constructor and released with the descriptor.
template <class C>
class Prototype {
public:
    explicit Prototype(void* object) : m_self(static_cast<C*>(object))
    {
        if (m_self)
            return;
        void* memory = PObject::operator new(sizeof(C), static_cast<_V_ACT*>(nullptr));
        if (memory)
            m_own = m_self = new (memory) C(static_cast<_V_ACT*>(nullptr));
    }
    ~Prototype()
    {
        if (m_own)
            PObject::operator delete(m_own, static_cast<_V_ACT*>(nullptr));
    }
    Prototype(const Prototype&) = delete;
    Prototype& operator=(const Prototype&) = delete;

    C* get() const { return m_self; }

private:
    C* m_self = nullptr;
    C* m_own = nullptr;
};

inline int position(const void* self, const void* part)
{
    return int(static_cast<const char*>(part) - static_cast<const char*>(self));
}

// Step 2.
inline void setCount(_V_Context* ctx, PClass* cls, int count)
{
    if (ctx->kind == _V_CLASS && !PClass::write_w_slots)
        cls->set_attrcount(count);
}

// Step 3.
inline int describeBase(_V_Context* ctx, const void* self, void* part, const char* baseName,
                        int (*describe)(_V_Context*, void*))
{
    const int pos = position(self, part);
    const _V_flag kind = (ctx->kind == _V_CLASS || ctx->kind == _V_BASE) ? _V_BASE : _V_EMBEDDED_BASE;
    _V_Context base(kind, baseName, nullptr, ctx->class_a, ctx->class_b, ctx->offset_a + pos, ctx->offset_b + pos,
                    ctx);
    return describe(&base, part);
}

// Step 4, a plain attribute (scalar, vector, link, link vector, o_ptr).
inline int attribute(_V_Context* ctx, const void* self, const void* member, const char* name, int width, int count,
                     const char* typeName)
{
    if (PClass::write_w_slots)
        return 0;
    return PClass::insert_into_alist(name, position(self, member), ctx, width, count, typeName);
}

// Step 4, an embedded value.
inline int describeEmbedded(_V_Context* ctx, const void* self, void* member, const char* typeName,
                            const char* attrName, PClass* valueClass, int (*describe)(_V_Context*, void*))
{
    const int pos = position(self, member);
    _V_Context embedded(_V_EMBEDDED, typeName, attrName, ctx->class_a, valueClass, ctx->offset_a + pos,
                        ctx->offset_b + pos, ctx);
    return describe(&embedded, member);
}

// Step 5 applies.
inline bool superPass(_V_Context* ctx)
{
    return PClass::write_w_slots && ctx->kind == _V_CLASS;
}

}  // namespace zel_schema
