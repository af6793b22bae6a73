// Stand-ins for operations of the object model that the database object
// calls; see the header.

#include "ow_ModelStandins.h"

#include "engine/password.h"

#include "ow_DatabaseDetail.h"
#include "ow_ModelGuards.h"

#include "PBiLink.h"
#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "ow_KernelState.h"
#include "ow_NamedContainer.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_User.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "win_guid.h"
#include "zel_ErrorReport.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyObject.h"
#include "zel_TableLine.h"
#include "zel_WorldObject.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The stored members of the classes, reached the way a derived class may.
struct PropertyObjectFields : zel_PropertyObject {
    static constexpr auto name = &PropertyObjectFields::pName;
    static constexpr auto ucName = &PropertyObjectFields::pUcName;
    static constexpr auto type = &PropertyObjectFields::pType;
    static constexpr auto typeNr = &PropertyObjectFields::pTypeNr;
    static constexpr auto properties = &PropertyObjectFields::pProperties;
};
struct PropertyFields : ow_Property {
    static constexpr auto value = &PropertyFields::pValue;
    static constexpr auto ucValue = &PropertyFields::pUcValue;
    static constexpr auto definition = &PropertyFields::pPropDef;
};
struct DefinitionFields : ow_PropertyDefinition {
    static constexpr auto name = &DefinitionFields::pName;
    static constexpr auto objectType = &DefinitionFields::pObjectType;
    static constexpr auto values = &DefinitionFields::pProperties;
};
struct PropertyManagerFields : ow_PropertyManager {
    static constexpr auto definitions = &PropertyManagerFields::pPropDefs;
};
struct WorldObjectFields : zel_WorldObject {
    static constexpr auto worldObjects = &WorldObjectFields::pWorldObjects;
};
struct TableLineFields : zel_TableLine {
    static constexpr auto collection = &TableLineFields::pPropertyCollect;
};
struct UserFields : ow_User {
    static constexpr auto password = &UserFields::pPasswd;
    static constexpr auto ucPassword = &UserFields::pUcPasswd;
};
struct ObjectManagerFields : zel_ObjectManager {
    static constexpr auto defaultObjects = &ObjectManagerFields::pDefaultObjects;
};
struct NetworkFields : ow_DbNetwork {
    static constexpr auto loid = &NetworkFields::pLoid;
};

// A new persistent T in the database that holds near (the default
// database when near is transient).
template <class T>
T* createBeside(const zel_PersistentObject* near)
{
    ow_model::DefaultDatabaseSwitch here(near);
    return new (PClassObject<T>::Pointer()) T();
}

// The property name of a stored value: the name of its definition.
const char* valueName(const ow_Property* value)
{
    const ow_PropertyDefinition* definition = (value->*PropertyFields::definition).get();
    return definition ? (definition->*DefinitionFields::name).asChar() : "";
}

vc_String valueText(const ow_Property* value)
{
    const zel_UcString& wide = value->*PropertyFields::ucValue;
    if (wide.length() > 0)
        return vc_String(wide.asWChar());
    return vc_String((value->*PropertyFields::value).asChar());
}

// The index of the object's stored value of that name; -1 when it has none.
long indexOfProperty(const zel_PropertyObject* object, const char* name)
{
    const LinkVstr<ow_Property>& values = object->*PropertyObjectFields::properties;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ow_Property* value = values[i].get();
        if (value && std::strcmp(valueName(value), name) == 0)
            return long(i);
    }
    return -1;
}

// The definition of name for the object's type in its database's property
// manager, made there when missing.
ow_PropertyDefinition* definitionFor(zel_PropertyObject* object, const char* name)
{
    const char* type = (object->*PropertyObjectFields::type).asChar();
    ow_accessData* record = theDatabase().accessDataOf(object);
    ow_PropertyManager* manager = record ? record->propertyManager : nullptr;
    if (manager) {
        const LinkVstr<ow_PropertyDefinition>& definitions = manager->*PropertyManagerFields::definitions;
        for (std::size_t i = 0; i < definitions.size(); ++i) {
            ow_PropertyDefinition* definition = definitions[i].get();
            if (definition && std::strcmp((definition->*DefinitionFields::name).asChar(), name) == 0 &&
                std::strcmp((definition->*DefinitionFields::objectType).asChar(), type) == 0)
                return definition;
        }
    }
    auto* definition = createBeside<ow_PropertyDefinition>(object);
    definition->*DefinitionFields::name = name;
    definition->*DefinitionFields::objectType = type;
    if (manager && manager->prepareChange())
        (manager->*PropertyManagerFields::definitions).add(definition);
    return definition;
}

// The definition's stored value of that text, made when missing. Objects
// with the same value share it.
ow_Property* storedValue(ow_PropertyDefinition* definition, const vc_String& text)
{
    LinkVstr<ow_Property>& values = definition->*DefinitionFields::values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        ow_Property* value = values[i].get();
        if (value && valueText(value) == text)
            return value;
    }
    auto* value = createBeside<ow_Property>(definition);
    value->*PropertyFields::value = text.asChar();
    value->*PropertyFields::ucValue = text.asWChar();
    value->*PropertyFields::definition = definition;
    if (definition->prepareChange())
        values.add(value);
    return value;
}

std::vector<odbase::TableLineProperty>* collectionOf(const zel_TableLine* line)
{
    return static_cast<std::vector<odbase::TableLineProperty>*>(line->*TableLineFields::collection);
}

// The database id at the start of a LOID text ("1058.0.2049").
std::string databaseIdOf(const char* loidText)
{
    const char* dot = std::strchr(loidText, '.');
    return dot ? std::string(loidText, std::size_t(dot - loidText)) : std::string(loidText);
}

}  // namespace

namespace odbase {

// --- property objects ---------------------------------------------------------------------------

const char* typeOf(const zel_PropertyObject* object)
{
    return (object->*PropertyObjectFields::type).asChar();
}

void setTypeOf(zel_PropertyObject* object, const char* type)
{
    if (!object->prepareChange())
        return;
    object->*PropertyObjectFields::type = type;
    object->*PropertyObjectFields::typeNr = 0;
}

vc_String nameOf(const zel_PropertyObject* object)
{
    return vc_String((object->*PropertyObjectFields::ucName).asWChar());
}

void setNameOf(zel_PropertyObject* object, const vc_String& name)
{
    if (!object->prepareChange())
        return;
    object->*PropertyObjectFields::name = name.asChar();
    object->*PropertyObjectFields::ucName = name.asWChar();
}

bool propertyValue(const zel_PropertyObject* object, const char* name, vc_String& value)
{
    const long index = indexOfProperty(object, name);
    if (index < 0)
        return false;
    value = valueText((object->*PropertyObjectFields::properties)[std::size_t(index)].get());
    return true;
}

ow_PropertyDefinition* propertyDefinition(const zel_PropertyObject* object, const char* name)
{
    const long index = indexOfProperty(object, name);
    if (index < 0)
        return nullptr;
    const ow_Property* value = (object->*PropertyObjectFields::properties)[std::size_t(index)].get();
    return (value->*PropertyFields::definition).get();
}

int setPropertyText(zel_PropertyObject* object, const vc_String& name, const vc_String& value)
{
    if (!object || !object->prepareChange())
        return 0;
    const std::string narrowName = name.asChar();
    LinkVstr<ow_Property>& values = object->*PropertyObjectFields::properties;
    const long index = indexOfProperty(object, narrowName.c_str());
    if (index >= 0) {
        ow_Property* current = values[std::size_t(index)].get();
        if (valueText(current) != value) {
            ow_PropertyDefinition* definition = (current->*PropertyFields::definition).get();
            values[std::size_t(index)] = storedValue(definition, value);
        }
        return 0;
    }
    ow_Property* stored = storedValue(definitionFor(object, narrowName.c_str()), value);
    std::size_t position = 0;
    while (position < values.size() && std::strcmp(valueName(values[position].get()), narrowName.c_str()) < 0)
        ++position;
    values.insert(position, PLink(stored));
    return 1;
}

bool removeDefinitionValue(ow_PropertyDefinition* definition, const vc_String& text)
{
    if (!definition || !definition->prepareChange())
        return false;
    LinkVstr<ow_Property>& values = definition->*DefinitionFields::values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const ow_Property* value = values[i].get();
        if (value && valueText(value) == text) {
            values.remove_at(i);
            return true;
        }
    }
    return false;
}

// --- plant objects --------------------------------------------------------------------------------

void addSubObject(zel_WorldObject* parent, zel_WorldObject* child)
{
    if (!parent->prepareChange() || !child->prepareChange())
        return;
    (parent->*WorldObjectFields::worldObjects).add(child);
}

std::vector<zel_PropertyObject*> subObjectsOf(zel_WorldObject* object)
{
    std::vector<zel_PropertyObject*> objects;
    const BiLinkVstr<zel_WorldObject>& list = object->*WorldObjectFields::worldObjects;
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            if (zel_WorldObject* sub = list.relative(i))
                objects.push_back(sub);
        } catch (const PError&) {
            // An entry that cannot be had is passed over.
        }
    }
    return objects;
}

// --- table lines ------------------------------------------------------------------------------------------

void addTableLineProperty(zel_TableLine* line, const vc_String& name, const vc_String& value, bool readOnly)
{
    auto* collection = collectionOf(line);
    if (!collection) {
        collection = new std::vector<TableLineProperty>;
        line->*TableLineFields::collection = collection;
    }
    collection->push_back(TableLineProperty{name, value, readOnly});
}

const std::vector<TableLineProperty>& tableLineProperties(const zel_TableLine* line)
{
    static const std::vector<TableLineProperty> none;
    const auto* collection = collectionOf(line);
    return collection ? *collection : none;
}

void deleteTableLine(zel_TableLine* line)
{
    if (!line)
        return;
    if (auto* collection = collectionOf(line)) {
        delete collection;
        line->*TableLineFields::collection = nullptr;
    }
    delete line;
}

// --- users and the object manager ------------------------------------------------------------------------

void setUserPassword(ow_User* user, const vc_String& password)
{
    if (!user->prepareChange())
        return;
    // Only a salted hash is ever stored. Without a password the account is
    // locked ("!" matches no password) rather than open to anyone.
    std::string secret = password.copyAsUTF8();
    std::string stored = secret.empty() ? std::string("!") : odb::hashPassword(secret);
    odb::wipeSecret(secret);
    user->*UserFields::password = stored.c_str();
    user->*UserFields::ucPassword = L"";
}

void assignNewUid(ow_User* user)
{
    setPropertyText(user, vc_String(L"P_uid"), vc_String(win::NewGuidString()));
}

zel_PropertyObject* createObject(zel_ObjectManager* manager, const char* type)
{
    const LinkVstr<zel_WorldObject>& defaults = manager->*ObjectManagerFields::defaultObjects;
    zel_WorldObject* model = nullptr;
    for (std::size_t i = 0; i < defaults.size() && !model; ++i) {
        zel_WorldObject* candidate = defaults[i].get();
        if (candidate && std::strcmp(typeOf(candidate), type) == 0)
            model = candidate;
    }
    if (!model)
        return nullptr;
    // Users are the one kind of object the database layer creates this way.
    zel_WorldObject* object = std::strcmp(type, "VCS-USER") == 0
                                  ? static_cast<zel_WorldObject*>(new (PClassObject<ow_User>::Pointer()) ow_User())
                                  : new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
    object->*PropertyObjectFields::type = type;
    // Stored values are shared: the new object refers to the default object's.
    object->*PropertyObjectFields::properties = model->*PropertyObjectFields::properties;
    return object;
}

// --- the database network ------------------------------------------------------------------------------------

ow_DbNetwork* databaseEntryOf(const zel_PersistentObject* object)
{
    ow_Database& db = theDatabase();
    const std::string wanted = databaseIdOf(db.loidText(object).asChar());
    if (wanted.empty() || db.systemDbName().isEmpty())
        return nullptr;
    PLinkVstr entries;
    {
        ow_DirtyHelper guard;
        const PPredicate isDatabase(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("VCS-DB"));
        entries = PClassObject<ow_DbNetwork>::Pointer()->select(ascii(db.systemDbName()).c_str(), 0, isDatabase);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto* entry = static_cast<ow_DbNetwork*>(entries[i].get());
        if (entry && databaseIdOf((entry->*NetworkFields::loid).asChar()) == wanted)
            return entry;
    }
    return nullptr;
}

bool updateFromObject(ow_DbNetwork* entry, vc_SSPCollection<zel_PersistentObject>& done,
                      zel_PropertyObject* object, int)
{
    if (!entry || done.contains(entry))
        return true;
    ow_Database& db = theDatabase();
    const vc_String name = db.databaseNameOf(entry);
    if (name.isEmpty() || !db.isConnected(name))
        return false;
    if (!object) {
        // Without an object the entry stands for the one its LOID names.
        zel_PersistentObject* named = db.objectFromLoid(entry->*NetworkFields::loid);
        if (named && named->is_instance_of(PClassObject<zel_PropertyObject>::Pointer(), 1))
            object = static_cast<zel_PropertyObject*>(named);
    }
    if (!object || !entry->prepareChange())
        return true;
    // The entry keeps its own type code, by which it is found as a "VCS-DB" entry.
    setNameOf(entry, nameOf(object));
    entry->*NetworkFields::loid = db.loidText(object);
    done.insert(entry);
    done.insert(object);
    return true;
}

}  // namespace odbase
