// ow_PropertyDefinition: its construction and its stored layout.

#include "ow_PropertyDefinition.h"

#include "zel_SchemaSupport.h"

using namespace zel_schema;

namespace {

// The limits of a new definition: none in practice.
constexpr o_double kNoLowerLimit = -9090909090.909092;
constexpr o_double kNoUpperLimit = 9090909090.909092;

}  // namespace

ow_PropertyDefinition::ow_PropertyDefinition()
    : pNameNr(-1), pDataType(0), pAccessType(0), pMin(kNoLowerLimit), pMax(kNoUpperLimit), pOptions(0), pRights(nullptr)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_PropertyDefinition>::Pointer()->vppConstruct(this);
}

ow_PropertyDefinition::ow_PropertyDefinition(_V_ACT* act)
    : zel_PersistentObject(act), pName(act), pObjectType(act), pUnit(act), pUcUnit(act), pRule(act), pFormula(act),
      pUcFormula(act), pStep(act), pStandardProperty(act), pProperties(act), pPropertyStrings(act),
      pUcPropertyStrings(act)
{}

ow_PropertyDefinition::~ow_PropertyDefinition() noexcept(false) {}

int ow_PropertyDefinition::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_PropertyDefinition> p(obj);
    ow_PropertyDefinition* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_PropertyDefinition>::Pointer(), 42);
    int rc = describeBase(ctx, s, static_cast<zel_PersistentObject*>(s), "zel_PersistentObject",
                          &zel_PersistentObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pName, "pName");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNameNr, "pNameNr", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pObjectType, "pObjectType");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDataType, "pDataType", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pUnit, "pUnit");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcUnit, "pUcUnit");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pAccessType, "pAccessType", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pRule, "pRule");
    if (rc == 0)
        rc = describeString(ctx, s, s->pFormula, "pFormula");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcFormula, "pUcFormula");
    if (rc == 0)
        rc = describeTokenString(ctx, s, s->pStep, "pStep");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pMin, "pMin", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pMax, "pMax", 8, 1, "o_double");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pOptions, "pOptions", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pStandardProperty, "pStandardProperty", 8, 1, "ow_Property");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pRights, "pRights", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pProperties, "pProperties", 8, -1, "ow_Property");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPropertyStrings, "pPropertyStrings", 8, -1, "zel_TokenString");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pUcPropertyStrings, "pUcPropertyStrings", 8, -1, "zel_UcTokenString");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s), {PClassObject<zel_PersistentObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_PropertyDefinition, 29)
