// Stand-ins: what the property objects read of a stored value, until the
// stored values are built.

#include "ow_Property.h"

#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"

namespace {

struct ValueDefinitionFields : ow_PropertyDefinition {
    static constexpr auto name = &ValueDefinitionFields::pName;
};

}  // namespace

const zel_String& ow_Property::name() const
{
    const ow_PropertyDefinition* owner = pPropDef.get();
    return owner ? owner->*ValueDefinitionFields::name : ow_GlobalContext::instance().emptyString();
}

vc_String ow_Property::valueText() const
{
    if (pUcValue.length() > 0)
        return vc_String(pUcValue.asWChar());
    return vc_String(pValue.asChar());
}

ow_PropertyDefinition* ow_Property::definition() const
{
    return pPropDef.get();
}
