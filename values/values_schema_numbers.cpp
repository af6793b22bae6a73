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

namespace {

// The upper half of the schema signature is the schema's; the lower half is
// the class's number in the registration order.
constexpr uint64_t kSchemaSignature = 0x564F534B00000000ull;

// Both classes derive directly from zel_PersistentObject.
template <class C>
void writeSuperClasses(_V_Context* ctx, C* self)
{
    if (!superPass(ctx))
        return;
    PClass::insert_into_super_list(ctx, position(self, static_cast<PObject*>(self)), PClassObject<PObject>::Pointer());
    PClass::insert_into_super_list(ctx, 0, PClassObject<zel_PersistentObject>::Pointer());
}

int describeString(_V_Context* ctx, const void* self, zel_String& member, const char* attr)
{
    return describeEmbedded(ctx, self, &member, "zel_String", attr, PClassObject<zel_String>::Pointer(),
                            &zel_String::_V_pclass_init);
}

int describeUcString(_V_Context* ctx, const void* self, zel_UcString& member, const char* attr)
{
    return describeEmbedded(ctx, self, &member, "zel_UcString", attr, PClassObject<zel_UcString>::Pointer(),
                            &zel_UcString::_V_pclass_init);
}

int describeFloat(_V_Context* ctx, const void* self, zel_Float& member, const char* attr)
{
    return describeEmbedded(ctx, self, &member, "zel_Float", attr, nullptr, &zel_Float::_V_pclass_init);
}

}  // namespace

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
        writeSuperClasses(ctx, s);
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
        writeSuperClasses(ctx, s);
    return rc;
}

// --- class objects ------------------------------------------------------------------------------

template <>
PClass* PClassObject<zel_BinData>::Pointer()
{
    static int cells[5] = {-1, -1, -1, -1, 0};
    static PClass cls("zel_BinData", "", "", sizeof(zel_BinData), &cells[0], &cells[1], &cells[2], &cells[3],
                      &cells[4], kSchemaSignature | 19, &destroyObject<zel_BinData>, &buildLayout<zel_BinData>,
                      &constructInPlace<zel_BinData>, &adjustToPObject<zel_BinData>);
    return &cls;
}

template <>
PClass* PClassObject<zel_UnitElement>::Pointer()
{
    static int cells[5] = {-1, -1, -1, -1, 0};
    static PClass cls("zel_UnitElement", "", "", sizeof(zel_UnitElement), &cells[0], &cells[1], &cells[2],
                      &cells[3], &cells[4], kSchemaSignature | 40, &destroyObject<zel_UnitElement>,
                      &buildLayout<zel_UnitElement>, &constructInPlace<zel_UnitElement>,
                      &adjustToPObject<zel_UnitElement>);
    return &cls;
}
