#pragma once
// The fixed shape of the registration of a persistent class with the database
// binding, for the schema sources of every layer (and the bench's own schema):
// the four functions of a class object (destroy callback, class-layout
// builder, in-place constructor, offset adjuster), the class objects of the
// system's schema, and the steps of an attribute descriptor (_V_pclass_init).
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

#include "PBiLink.h"
#include "PClass.h"
#include "PObject.h"

#include <cstdint>
#include <initializer_list>
#include <new>

class zel_BinData;
class zel_Float;
class zel_Point;
class zel_PolyLine;
class zel_String;
class zel_TokenString;
class zel_UcString;
class zel_Vector;

namespace zel_schema {

// The upper half of a schema signature is the schema's, the lower half the
// number of the class or type in the registration order.
inline constexpr uint64_t kSchemaSignature = 0x564F534B00000000ull;

// --- the functions of a class object ------------------------------------------------------------

// Persistent classes are deleted through their virtual destructor.
template <class T>
void destroyObject(void* p)
{
    if (p)
        delete static_cast<T*>(p);
}

// Two-way link types have no virtual destructor: theirs runs, then the
// storage goes back to the binding.
template <class T>
void destroyTwoWayLink(void* p)
{
    if (!p)
        return;
    static_cast<T*>(p)->~T();
    PObject::operator delete(p);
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

// A two-way link has no virtual operations: the object is its PObject part.
template <class T>
PObject* twoWayLinkAsPObject(void* object)
{
    return static_cast<PObject*>(static_cast<T*>(object));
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

// --- descriptor steps ---------------------------------------------------------------------------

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

// The byte offset of a member as the compiler lays the class out, taken on
// an object activated in local memory: activation reaches no database and
// writes nothing, so this may run during static initialisation.
template <class C, class M>
int memberOffset(M C::*member)
{
    alignas(C) unsigned char memory[sizeof(C)] = {};
    const C* object = new (memory) C(static_cast<_V_ACT*>(nullptr));
    return position(object, &(object->*member));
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
    _V_Context base(kind, baseName, nullptr, ctx->class_a, ctx->class_b, ctx->offset_a + pos, ctx->offset_b + pos, ctx);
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
inline int describeEmbedded(_V_Context* ctx, const void* self, void* member, const char* typeName, const char* attrName,
                            PClass* valueClass, int (*describe)(_V_Context*, void*))
{
    const int pos = position(self, member);
    _V_Context embedded(_V_EMBEDDED, typeName, attrName, ctx->class_a, valueClass, ctx->offset_a + pos,
                        ctx->offset_b + pos, ctx);
    return describe(&embedded, member);
}

// Step 4 for an embedded value, list or two-way link with a class object of
// its own, registered under its type's registered name.
template <class V>
int describeRegistered(_V_Context* ctx, const void* self, V& member, const char* attr)
{
    PClass* cls = PClassObject<V>::Pointer();
    return describeEmbedded(ctx, self, &member, cls->name(), attr, cls, &V::_V_pclass_init);
}

// Step 4 for the embedded values of the values layer.
int describeString(_V_Context* ctx, const void* self, zel_String& member, const char* attr);
int describeUcString(_V_Context* ctx, const void* self, zel_UcString& member, const char* attr);
int describeTokenString(_V_Context* ctx, const void* self, zel_TokenString& member, const char* attr);
int describePoint(_V_Context* ctx, const void* self, zel_Point& member, const char* attr);
int describeVector(_V_Context* ctx, const void* self, zel_Vector& member, const char* attr);
int describePolyLine(_V_Context* ctx, const void* self, zel_PolyLine& member, const char* attr);
int describeBinData(_V_Context* ctx, const void* self, zel_BinData& member, const char* attr);
// zel_Float has no class object: a plain number embedded where it is used.
int describeFloat(_V_Context* ctx, const void* self, zel_Float& member, const char* attr);

// Step 5 applies.
inline bool superPass(_V_Context* ctx)
{
    return PClass::write_w_slots && ctx->kind == _V_CLASS;
}

// Step 5: PObject at the place of the class's PObject part, then every
// ancestor from the root down to the direct base.
inline void writeSuperClasses(_V_Context* ctx, const void* self, const PObject* pobjectPart,
                              std::initializer_list<PClass*> ancestors)
{
    if (!superPass(ctx))
        return;
    PClass::insert_into_super_list(ctx, position(self, pobjectPart), PClassObject<PObject>::Pointer());
    for (PClass* ancestor : ancestors)
        PClass::insert_into_super_list(ctx, 0, ancestor);
}

template <class C>
void writeSuperClasses(_V_Context* ctx, C* self, std::initializer_list<PClass*> ancestors)
{
    writeSuperClasses(ctx, self, static_cast<const PObject*>(self), ancestors);
}

}  // namespace zel_schema

// --- class objects --------------------------------------------------------------------------------

// The class object of T, registered under NAME with the signature SIGNATURE
// and the four functions given.
#define ZEL_CLASS_OBJECT_OF(T, NAME, SIGNATURE, DESTROY, CONSTRUCT, ADJUST)                                            \
    template <>                                                                                                        \
    PClass* PClassObject<T>::Pointer()                                                                                 \
    {                                                                                                                  \
        static int cells[5] = {-1, -1, -1, -1, 0};                                                                     \
        static PClass cls(NAME, "", "", sizeof(T), &cells[0], &cells[1], &cells[2], &cells[3], &cells[4], SIGNATURE,   \
                          DESTROY, &zel_schema::buildLayout<T>, CONSTRUCT, ADJUST);                                    \
        return &cls;                                                                                                   \
    }

// The class object of a persistent class of the system's schema, number its
// place in the registration order.
#define ZEL_PERSISTENT_CLASS_OBJECT(T, NUMBER)                                                                         \
    ZEL_CLASS_OBJECT_OF(T, #T, zel_schema::kSchemaSignature | NUMBER, &zel_schema::destroyObject<T>,                   \
                        &zel_schema::constructInPlace<T>, &zel_schema::adjustToPObject<T>)

// The class object of a two-way link type of the system's schema.
#define ZEL_TWO_WAY_LINK_CLASS_OBJECT(T, NUMBER)                                                                       \
    ZEL_CLASS_OBJECT_OF(T, #T, zel_schema::kSchemaSignature | NUMBER, &zel_schema::destroyTwoWayLink<T>,               \
                        &zel_schema::constructInPlace<T>, &zel_schema::twoWayLinkAsPObject<T>)
