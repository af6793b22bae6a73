// Stand-ins for the stored values, their definitions and the property
// manager; see the header.

#include "ow_PropertyStandins.h"

#include "ow_ModelGuards.h"
#include "PClass.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cstring>
#include <cwchar>
#include <string>

namespace {

// The stored members, reached the way a derived class may.
struct PropertyFields : ow_Property {
    static constexpr auto value = &PropertyFields::pValue;
    static constexpr auto ucValue = &PropertyFields::pUcValue;
    static constexpr auto definition = &PropertyFields::pPropDef;
};
struct DefinitionFields : ow_PropertyDefinition {
    static constexpr auto name = &DefinitionFields::pName;
    static constexpr auto objectType = &DefinitionFields::pObjectType;
    static constexpr auto dataType = &DefinitionFields::pDataType;
    static constexpr auto accessType = &DefinitionFields::pAccessType;
    static constexpr auto ucFormula = &DefinitionFields::pUcFormula;
    static constexpr auto options = &DefinitionFields::pOptions;
    static constexpr auto standard = &DefinitionFields::pStandardProperty;
    static constexpr auto pool = &DefinitionFields::pProperties;
};
struct ManagerFields : ow_PropertyManager {
    static constexpr auto definitions = &ManagerFields::pPropDefs;
};

// A new persistent T in the database that holds near (the default
// database when near is transient).
template <class T>
T* createBeside(const zel_PersistentObject* near)
{
    ow_model::DefaultDatabaseSwitch here(near);
    return new (PClassObject<T>::Pointer()) T();
}

// Compares (type, name) with a definition's key, byte by byte.
int compareKey(const char* type, const char* name, const ow_PropertyDefinition* definition)
{
    const int c = std::strcmp(type, (definition->*DefinitionFields::objectType).asChar());
    return c != 0 ? c : std::strcmp(name, (definition->*DefinitionFields::name).asChar());
}

// Binary search of the manager's list by (type, name): found, with the
// position or the insert position. Entries that cannot be read are passed
// over as if absent (the manager's own search repairs them).
bool findDefinition(ow_PropertyManager* manager, const char* type, const char* name, std::size_t& position)
{
    const LinkVstr<ow_PropertyDefinition>& list = manager->*ManagerFields::definitions;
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

namespace propstand {

const zel_String& valueName(const ow_Property* value)
{
    const ow_PropertyDefinition* definition = value ? (value->*PropertyFields::definition).get() : nullptr;
    return definition ? definition->*DefinitionFields::name : ow_GlobalContext::instance().emptyString();
}

vc_String valueText(const ow_Property* value)
{
    if (!value)
        return vc_String();
    const zel_UcString& wide = value->*PropertyFields::ucValue;
    if (wide.length() > 0)
        return vc_String(wide.asWChar());
    return vc_String((value->*PropertyFields::value).asChar());
}

ow_PropertyDefinition* definitionOf(const ow_Property* value)
{
    return value ? (value->*PropertyFields::definition).get() : nullptr;
}

int dataType(const ow_PropertyDefinition* definition)
{
    return definition ? definition->*DefinitionFields::dataType : 0;
}

int accessType(const ow_PropertyDefinition* definition)
{
    return definition ? definition->*DefinitionFields::accessType : 0;
}

int optionsOf(const ow_PropertyDefinition* definition)
{
    return definition ? definition->*DefinitionFields::options : 0;
}

void setAccessType(ow_PropertyDefinition* definition, int accessType)
{
    if (definition && definition->*DefinitionFields::accessType != accessType && definition->prepareChange())
        definition->*DefinitionFields::accessType = accessType;
}

const zel_UcString& formulaOf(const ow_PropertyDefinition* definition)
{
    return definition ? definition->*DefinitionFields::ucFormula : ow_GlobalContext::instance().emptyUcString();
}

ow_Property* valueFor(ow_PropertyDefinition* definition, const wchar_t* text)
{
    // Links reach persistent objects only: a transient definition (of the
    // transient managers outside any database) pools no values.
    if (!definition || !definition->checkPersistent())
        return nullptr;
    LinkVstr<ow_Property>& pool = definition->*DefinitionFields::pool;
    const vc_String wanted(text);
    for (std::size_t i = 0; i < pool.size(); ++i) {
        ow_Property* value = pool[i].get();
        if (value && valueText(value) == wanted)
            return value;
    }
    if (!definition->prepareChange())
        return nullptr;
    auto* value = createBeside<ow_Property>(definition);
    value->*PropertyFields::value = wanted.asChar();
    value->*PropertyFields::ucValue = wanted.asWChar();
    value->*PropertyFields::definition = definition;
    pool.add(value);
    return value;
}

ow_PropertyDefinition* definition(ow_PropertyManager* manager, const char* name, const char* type)
{
    if (!manager)
        return nullptr;
    std::size_t position = 0;
    if (!findDefinition(manager, type, name, position))
        return nullptr;
    return (manager->*ManagerFields::definitions)[position].get();
}

ow_Property* makeProperty(ow_PropertyManager* manager, const char* name, const char* type, const wchar_t* text)
{
    if (!manager || !manager->checkPersistent())
        return nullptr;
    std::size_t position = 0;
    ow_PropertyDefinition* found = nullptr;
    if (findDefinition(manager, type, name, position)) {
        found = (manager->*ManagerFields::definitions)[position].get();
    } else {
        if (!manager->prepareChange())
            return nullptr;
        found = createBeside<ow_PropertyDefinition>(manager);
        found->*DefinitionFields::name = name;
        found->*DefinitionFields::objectType = type;
        (manager->*ManagerFields::definitions).insert(position, PLink(found));
        manager->noteChangeDone();
    }
    return valueFor(found, text);
}

ow_Property* standardProperty(ow_PropertyManager* manager, const char* name, const char* type)
{
    const ow_PropertyDefinition* found = definition(manager, name, type);
    if (!found || (found->*DefinitionFields::options & 0x004) == 0)
        return nullptr;
    return (found->*DefinitionFields::standard).get();
}

bool isStandardValue(ow_PropertyManager* manager, const char* name, const char* type, const wchar_t* text)
{
    const ow_Property* standard = standardProperty(manager, name, type);
    return standard && std::wcscmp((standard->*PropertyFields::ucValue).asWChar(), text) == 0;
}

}  // namespace propstand
