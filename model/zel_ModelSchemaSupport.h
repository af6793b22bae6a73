#pragma once
// What the schema sources of the model layer share, on top of
// zel_SchemaSupport.h: the class objects of the persistent classes and of the
// two-way link types, the descriptor steps for the embedded values the model
// classes hold, and the super-class list. For the schema sources only.

#include "PBiLink.h"
#include "zel_SchemaSupport.h"

#include <cstdint>
#include <initializer_list>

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
inline constexpr uint64_t kModelSchemaSignature = 0x564F534B00000000ull;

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

// A two-way link has no virtual operations: the object is its PObject part.
template <class T>
PObject* twoWayLinkAsPObject(void* object)
{
    return static_cast<PObject*>(static_cast<T*>(object));
}

// Step 4 for the embedded values of the model classes.
int describeString(_V_Context* ctx, const void* self, zel_String& member, const char* attr);
int describeUcString(_V_Context* ctx, const void* self, zel_UcString& member, const char* attr);
int describeTokenString(_V_Context* ctx, const void* self, zel_TokenString& member, const char* attr);
int describePoint(_V_Context* ctx, const void* self, zel_Point& member, const char* attr);
int describeVector(_V_Context* ctx, const void* self, zel_Vector& member, const char* attr);
int describePolyLine(_V_Context* ctx, const void* self, zel_PolyLine& member, const char* attr);
int describeBinData(_V_Context* ctx, const void* self, zel_BinData& member, const char* attr);
int describeFloat(_V_Context* ctx, const void* self, zel_Float& member, const char* attr);

// Step 4 for an embedded two-way link or two-way link vector, registered under
// its type's registered name.
template <class L>
int describeTwoWayLink(_V_Context* ctx, const void* self, L& member, const char* attr)
{
    PClass* cls = PClassObject<L>::Pointer();
    return describeEmbedded(ctx, self, &member, cls->name(), attr, cls, &L::_V_pclass_init);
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

// Step 5: PObject at the place of the class's PObject part, then every
// ancestor from the root down to the direct base.
void writeSuperClasses(_V_Context* ctx, const void* self, const PObject* pobjectPart,
                       std::initializer_list<PClass*> ancestors);

}  // namespace zel_schema

// The class object of a persistent class, number its place in the
// registration order.
#define ZEL_PERSISTENT_CLASS_OBJECT(T, NUMBER)                                                                         \
    template <>                                                                                                        \
    PClass* PClassObject<T>::Pointer()                                                                                 \
    {                                                                                                                  \
        static int cells[5] = {-1, -1, -1, -1, 0};                                                                     \
        static PClass cls(#T, "", "", sizeof(T), &cells[0], &cells[1], &cells[2], &cells[3], &cells[4],                \
                          zel_schema::kModelSchemaSignature | NUMBER, &zel_schema::destroyObject<T>,                   \
                          &zel_schema::buildLayout<T>, &zel_schema::constructInPlace<T>,                               \
                          &zel_schema::adjustToPObject<T>);                                                            \
        return &cls;                                                                                                   \
    }

// The class object of a two-way link type.
#define ZEL_TWO_WAY_LINK_CLASS_OBJECT(T, NUMBER)                                                                       \
    template <>                                                                                                        \
    PClass* PClassObject<T>::Pointer()                                                                                 \
    {                                                                                                                  \
        static int cells[5] = {-1, -1, -1, -1, 0};                                                                     \
        static PClass cls(#T, "", "", sizeof(T), &cells[0], &cells[1], &cells[2], &cells[3], &cells[4],                \
                          zel_schema::kModelSchemaSignature | NUMBER, &zel_schema::destroyTwoWayLink<T>,               \
                          &zel_schema::buildLayout<T>, &zel_schema::constructInPlace<T>,                               \
                          &zel_schema::twoWayLinkAsPObject<T>);                                                        \
        return &cls;                                                                                                   \
    }
