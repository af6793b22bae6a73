// Stand-ins: the sorted definition list of a property manager and the value
// objects made through it, until the property manager is built.

#include "ow_PropertyManager.h"

#include "PClass.h"
#include "ow_ModelGuards.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"

#include <cstring>
#include <cwchar>

namespace {

struct ManagedDefinitionFields : ow_PropertyDefinition {
    static constexpr auto name = &ManagedDefinitionFields::pName;
    static constexpr auto objectType = &ManagedDefinitionFields::pObjectType;
    static constexpr auto standard = &ManagedDefinitionFields::pStandardProperty;
};

// Compares (type, name) with a definition's key, byte by byte.
int compareKey(const char* type, const char* name, const ow_PropertyDefinition* definition)
{
    const int c = std::strcmp(type, (definition->*ManagedDefinitionFields::objectType).asChar());
    return c != 0 ? c : std::strcmp(name, (definition->*ManagedDefinitionFields::name).asChar());
}

// Binary search of the list by (type, name): found, with the position or
// the insert position. Entries that cannot be read are passed over as if
// absent (the manager's own search repairs them).
bool findDefinition(const LinkVstr<ow_PropertyDefinition>& list, const char* type, const char* name,
                    std::size_t& position)
{
    std::size_t lo = 0;
    std::size_t hi = list.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const ow_PropertyDefinition* definition = list[mid].get();
        const int c = definition ? compareKey(type, name, definition) : 1;
        if (c == 0) {
            position = mid;
            return true;
        }
        if (c > 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    position = lo;
    return false;
}

}  // namespace

ow_PropertyDefinition* ow_PropertyManager::definition(const char* name, const char* type)
{
    std::size_t position = 0;
    if (!findDefinition(pPropDefs, type, name, position))
        return nullptr;
    return pPropDefs[position].get();
}

ow_Property* ow_PropertyManager::makeProperty(const char* name, const char* type, const wchar_t* text)
{
    if (!checkPersistent())
        return nullptr;
    std::size_t position = 0;
    ow_PropertyDefinition* found = nullptr;
    if (findDefinition(pPropDefs, type, name, position)) {
        found = pPropDefs[position].get();
    } else {
        if (!prepareChange())
            return nullptr;
        {
            ow_model::DefaultDatabaseSwitch here(this);
            found = new (PClassObject<ow_PropertyDefinition>::Pointer()) ow_PropertyDefinition();
        }
        found->*ManagedDefinitionFields::name = name;
        found->*ManagedDefinitionFields::objectType = type;
        pPropDefs.insert(position, PLink(found));
        noteChangeDone();
    }
    return found->valueFor(text);
}

ow_Property* ow_PropertyManager::standardProperty(const char* name, const char* type)
{
    const ow_PropertyDefinition* found = definition(name, type);
    if (!found || (found->options() & 0x004) == 0)
        return nullptr;
    return (found->*ManagedDefinitionFields::standard).get();
}

bool ow_PropertyManager::isStandardValue(const char* name, const char* type, const wchar_t* text)
{
    const ow_Property* standard = standardProperty(name, type);
    return standard && std::wcscmp(standard->valueText().asWChar(), text) == 0;
}
