// The registration of the persistent base and the persistent strings with the
// database binding: class objects and attribute descriptors.

#include "zel_PersistentObject.h"
#include "zel_SchemaSupport.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

using namespace zel_schema;

namespace {

// The schema signature: the upper half is the schema's, the lower half the
// class's number in the registration order.
constexpr uint64_t kSchemaSignature = 0x564F534B00000000ull;

}  // namespace

#define ZEL_CLASS_OBJECT(T, NUMBER)                                                                          \
    template <>                                                                                              \
    PClass* PClassObject<T>::Pointer()                                                                       \
    {                                                                                                        \
        static int cells[5] = {-1, -1, -1, -1, 0};                                                           \
        static PClass cls(#T, "", "", sizeof(T), &cells[0], &cells[1], &cells[2], &cells[3], &cells[4],     \
                          kSchemaSignature | NUMBER, &destroyObject<T>, &buildLayout<T>,                     \
                          &constructInPlace<T>, &adjustToPObject<T>);                                        \
        return &cls;                                                                                         \
    }

ZEL_CLASS_OBJECT(zel_PersistentObject, 1)
ZEL_CLASS_OBJECT(zel_UcString, 2)
ZEL_CLASS_OBJECT(zel_UcTokenString, 3)
ZEL_CLASS_OBJECT(zel_String, 5)
ZEL_CLASS_OBJECT(zel_TokenString, 8)

#undef ZEL_CLASS_OBJECT

// --- attribute descriptors -----------------------------------------------------------------------------

int zel_PersistentObject::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_PersistentObject> p(obj);
    zel_PersistentObject* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_PersistentObject>::Pointer(), 2);
    int rc = describeBase(ctx, s, static_cast<PObject*>(s), "PObject", &PObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPersOptions, "pPersOptions", 1, 1, "char");
    if (rc == 0 && superPass(ctx))
        PClass::insert_into_super_list(ctx, position(s, static_cast<PObject*>(s)), PClassObject<PObject>::Pointer());
    return rc;
}

int zel_String::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_String> p(obj);
    zel_String* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_String>::Pointer(), 3);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pStr, "pStr", 8, -1, "char");
    if (rc == 0 && superPass(ctx)) {
        PClass::insert_into_super_list(ctx, position(s, static_cast<PObject*>(s)), PClassObject<PObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<zel_PersistentObject>::Pointer());
    }
    return rc;
}

int zel_UcString::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_UcString> p(obj);
    zel_UcString* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_UcString>::Pointer(), 3);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->m_pStr, "m_pStr", 8, -1, "o_u2b");
    if (rc == 0 && superPass(ctx)) {
        PClass::insert_into_super_list(ctx, position(s, static_cast<PObject*>(s)), PClassObject<PObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<zel_PersistentObject>::Pointer());
    }
    return rc;
}

int zel_TokenString::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_TokenString> p(obj);
    zel_TokenString* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_TokenString>::Pointer(), 8);
    int rc = describeBase(ctx, s, static_cast<zel_String*>(s), "zel_String", &zel_String::_V_pclass_init);
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pToken, "zel_String", "pToken", PClassObject<zel_String>::Pointer(),
                              &zel_String::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pMultiToken, "pMultiToken", 1, 1, "char");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFirstNullPlaced, "pFirstNullPlaced", 1, 1, "char");
    if (rc == 0 && superPass(ctx)) {
        PClass::insert_into_super_list(ctx, position(s, static_cast<PObject*>(s)), PClassObject<PObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<zel_PersistentObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<zel_String>::Pointer());
    }
    return rc;
}

int zel_UcTokenString::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_UcTokenString> p(obj);
    zel_UcTokenString* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_UcTokenString>::Pointer(), 8);
    int rc = describeBase(ctx, s, static_cast<zel_UcString*>(s), "zel_UcString", &zel_UcString::_V_pclass_init);
    if (rc == 0)
        rc = describeEmbedded(ctx, s, &s->pToken, "zel_UcString", "pToken", PClassObject<zel_UcString>::Pointer(),
                              &zel_UcString::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pMultiToken, "pMultiToken", 1, 1, "char");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFirstNullPlaced, "pFirstNullPlaced", 1, 1, "char");
    if (rc == 0 && superPass(ctx)) {
        PClass::insert_into_super_list(ctx, position(s, static_cast<PObject*>(s)), PClassObject<PObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<zel_PersistentObject>::Pointer());
        PClass::insert_into_super_list(ctx, 0, PClassObject<zel_UcString>::Pointer());
    }
    return rc;
}

