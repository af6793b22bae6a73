// zel_WorldObject::calculatedValue: the linked and calculated values of plant
// objects, computed by the global calculation manager.

#include "zel_WorldObject.h"

#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "vc_String.h"
#include "zel_CalculationManager.h"
#include "zel_Property.h"

namespace {

bool isLinkedAccess(int access)
{
    return access == ow_PropertyAccessType::LINKABLE || access == ow_PropertyAccessType::FIRSTLINK ||
           access == ow_PropertyAccessType::DIRECTMAJOR || access == ow_PropertyAccessType::QUICKLINK ||
           access == ow_PropertyAccessType::QUICKCOMPLINK || access == ow_PropertyAccessType::MAJORQUICKLINK;
}

bool isCalculatedAccess(int access)
{
    return access == ow_PropertyAccessType::CALCULATE || access == ow_PropertyAccessType::CALCALWAYS ||
           access == ow_PropertyAccessType::CALCONDEMAND || access == ow_PropertyAccessType::LINKSUBPROP ||
           access == ow_PropertyAccessType::LINKMAJPROP;
}

}  // namespace

zel_Property* zel_WorldObject::calculatedValue(const zel_UcString& name, zel_Property* value)
{
    zel_CalculationManager* calculations = ow_GlobalContext::instance().calculationManager();
    if (!value || !calculations || !value->storedProperty())
        return value;
    const int access = value->accessType();
    const zel_String narrow(vc_String(name.asWChar()).asChar());
    if (isLinkedAccess(access)) {
        calculations->linkedValue(this, narrow, value);
        return value;
    }
    if (!isCalculatedAccess(access) && !value->hasFormulaPart())
        return value;
    // The calculation works on a value of its own: when it computes nothing,
    // the stored value is answered unchanged.
    auto* calculated = new zel_Property(*value);
    if (calculations->calculate(this, narrow, calculated) != calculated) {
        delete calculated;
        return value;
    }
    deleteProperty(value);
    return calculated;
}
