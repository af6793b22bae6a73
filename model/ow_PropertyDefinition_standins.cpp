// Stand-ins: the access type and the value pool of a definition, until the
// definitions are built.

#include "ow_PropertyDefinition.h"

#include "PClass.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"

namespace {

struct PooledValueFields : ow_Property {
    static constexpr auto value = &PooledValueFields::pValue;
    static constexpr auto ucValue = &PooledValueFields::pUcValue;
    static constexpr auto definition = &PooledValueFields::pPropDef;
};

}  // namespace

void ow_PropertyDefinition::setAccessType(int accessType)
{
    if (pAccessType != accessType && prepareChange())
        pAccessType = accessType;
}

ow_Property* ow_PropertyDefinition::valueFor(const wchar_t* text)
{
    // Links reach persistent objects only: a transient definition (of the
    // transient managers outside any database) pools no values.
    if (!checkPersistent())
        return nullptr;
    const vc_String wanted(text);
    for (std::size_t i = 0; i < pProperties.size(); ++i) {
        ow_Property* value = pProperties[i].get();
        if (value && value->valueText() == wanted)
            return value;
    }
    if (!prepareChange())
        return nullptr;
    ow_model::DefaultDatabaseSwitch here(this);
    auto* value = new (PClassObject<ow_Property>::Pointer()) ow_Property();
    value->*PooledValueFields::value = wanted.asChar();
    value->*PooledValueFields::ucValue = wanted.asWChar();
    value->*PooledValueFields::definition = this;
    pProperties.add(value);
    return value;
}

bool ow_PropertyDefinition::removeValue(const vc_String& text)
{
    if (!prepareChange())
        return false;
    for (std::size_t i = 0; i < pProperties.size(); ++i) {
        const ow_Property* value = pProperties[i].get();
        if (value && value->valueText() == text) {
            pProperties.remove_at(i);
            return true;
        }
    }
    return false;
}
