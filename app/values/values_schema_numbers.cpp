// The schema of the unit elements and the binary data: their class objects
// and attribute descriptors. (zel_Float has no class object; its descriptor
// lives with the number itself.)

#include "zel_BinData.h"
#include "zel_Float.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

// --- embedded values ----------------------------------------------------------------------------

int zel_schema::describeBinData(_V_Context* ctx, const void* self, zel_BinData& member, const char* attr)
{
    return describeRegistered(ctx, self, member, attr);
}

int zel_schema::describeFloat(_V_Context* ctx, const void* self, zel_Float& member, const char* attr)
{
    return describeEmbedded(ctx, self, &member, "zel_Float", attr, nullptr, &zel_Float::_V_pclass_init);
}

// --- descriptors --------------------------------------------------------------------------------

int zel_UnitElement::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_UnitElement> p(obj);
    zel_UnitElement* s = p.get();
    if (!s)
        return 8804;
    // 2 of the base, 3 for each text, 1 for each number.
    setCount(ctx, PClassObject<zel_UnitElement>::Pointer(), 16);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pBaseUnit, "pBaseUnit");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcBaseUnit, "pUcBaseUnit");
    if (rc == 0)
        rc = describeString(ctx, s, s->pCalcUnit, "pCalcUnit");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcCalcUnit, "pUcCalcUnit");
    if (rc == 0)
        rc = describeFloat(ctx, s, s->pMulFactor, "pMulFactor");
    if (rc == 0)
        rc = describeFloat(ctx, s, s->pAddFactor, "pAddFactor");
    if (rc == 0)
        writeSuperClasses(ctx, s, {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

int zel_BinData::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_BinData> p(obj);
    zel_BinData* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_BinData>::Pointer(), 3);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pBinaryData, "pBinaryData", 8, -1, "char");
    if (rc == 0)
        writeSuperClasses(ctx, s, {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

// --- class objects ------------------------------------------------------------------------------

ZEL_PERSISTENT_CLASS_OBJECT(zel_BinData, 19)
ZEL_PERSISTENT_CLASS_OBJECT(zel_UnitElement, 40)
