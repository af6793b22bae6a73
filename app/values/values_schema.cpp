// The registration of the persistent base and the persistent strings with the
// database binding: class objects and attribute descriptors.

#include "zel_PersistentObject.h"
#include "zel_SchemaSupport.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

using namespace zel_schema;

ZEL_PERSISTENT_CLASS_OBJECT(zel_PersistentObject, 1)
ZEL_PERSISTENT_CLASS_OBJECT(zel_UcString, 2)
ZEL_PERSISTENT_CLASS_OBJECT(zel_UcTokenString, 3)
ZEL_PERSISTENT_CLASS_OBJECT(zel_String, 5)
ZEL_PERSISTENT_CLASS_OBJECT(zel_TokenString, 8)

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
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {});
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
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {PClassObject<zel_PersistentObject>::Pointer()});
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
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {PClassObject<zel_PersistentObject>::Pointer()});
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
        rc = describeString(ctx, s, s->pToken, "pToken");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pMultiToken, "pMultiToken", 1, 1, "char");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFirstNullPlaced, "pFirstNullPlaced", 1, 1, "char");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_String>::Pointer()});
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
        rc = describeUcString(ctx, s, s->pToken, "pToken");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pMultiToken, "pMultiToken", 1, 1, "char");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFirstNullPlaced, "pFirstNullPlaced", 1, 1, "char");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_UcString>::Pointer()});
    return rc;
}

// --- the persistent strings as embedded values ------------------------------------------------------------

int zel_schema::describeString(_V_Context* ctx, const void* self, zel_String& member, const char* attr)
{
    return describeRegistered(ctx, self, member, attr);
}

int zel_schema::describeUcString(_V_Context* ctx, const void* self, zel_UcString& member, const char* attr)
{
    return describeRegistered(ctx, self, member, attr);
}

int zel_schema::describeTokenString(_V_Context* ctx, const void* self, zel_TokenString& member, const char* attr)
{
    return describeRegistered(ctx, self, member, attr);
}
