#pragma once
// Stand-ins for operations of the object model that the database object's
// client-record, version, user and network code calls: stored properties by
// name, names and type codes of property objects, the structure list of
// plant objects, table-line properties, users, the object manager's object
// creation and the database-network entries.
//
// Each is the least these callers need. The property-object layer, the plant
// objects, the object manager and the database-network layer replace them
// with their own operations (getProperty, setPropertyText, setName, setType,
// addSubObject, createObject, updateFromObject ...).

#include "vc_String.h"

#include <vector>

class ow_DbNetwork;
class ow_NamedContainer;
class ow_PropertyDefinition;
class ow_User;
class zel_ObjectManager;
class zel_PersistentObject;
class zel_PropertyObject;
class zel_TableLine;
class zel_WorldObject;
template <class T>
class vc_SSPCollection;

namespace odbase {

// --- property objects ---------------------------------------------------------------------------
// The object-type code (pType).
const char* typeOf(const zel_PropertyObject* object);
void setTypeOf(zel_PropertyObject* object, const char* type);
// The name, narrow and wide together (pName, pUcName).
vc_String nameOf(const zel_PropertyObject* object);
void setNameOf(zel_PropertyObject* object, const vc_String& name);

// The text of the object's stored property name; false when it has none.
bool propertyValue(const zel_PropertyObject* object, const char* name, vc_String& value);
// The definition of the object's stored property name; null when it has none.
ow_PropertyDefinition* propertyDefinition(const zel_PropertyObject* object, const char* name);
// Sets a stored property by name: an existing one takes the stored value of
// the new text; a new one takes the definition of the name and the object's
// type code from the property manager of the object's database (made when
// missing) and goes into the name-sorted list. 1 when a property was added,
// 0 otherwise (also when the object cannot be changed).
int setPropertyText(zel_PropertyObject* object, const vc_String& name, const vc_String& value);
// Takes the stored value of that text out of the definition's value list;
// true when one was removed.
bool removeDefinitionValue(ow_PropertyDefinition* definition, const vc_String& text);

// --- plant objects --------------------------------------------------------------------------------
// Adds child below parent as a structure object (link kind 8).
void addSubObject(zel_WorldObject* parent, zel_WorldObject* child);
// The objects below a plant object (pWorldObjects) in list order; entries
// that cannot be had are passed over.
std::vector<zel_PropertyObject*> subObjectsOf(zel_WorldObject* object);

// --- table lines (transient) ---------------------------------------------------------------------------
struct TableLineProperty {
    vc_String name;
    vc_String value;
    bool readOnly = false;
};
// Appends a property to the line's own transient collection.
void addTableLineProperty(zel_TableLine* line, const vc_String& name, const vc_String& value, bool readOnly);
// The line's collection, in the order added; empty when it has none.
const std::vector<TableLineProperty>& tableLineProperties(const zel_TableLine* line);
// Frees the line's collection and the line (until the table line frees its
// collection itself, lines are deleted through here).
void deleteTableLine(zel_TableLine* line);

// --- users and the object manager ------------------------------------------------------------------------
void setUserPassword(ow_User* user, const vc_String& password);
// A new GUID in registry text form as the user's "P_uid".
void assignNewUid(ow_User* user);
// A new persistent object of the type in the default database, made from the
// object manager's default object of that type; null without one.
zel_PropertyObject* createObject(zel_ObjectManager* manager, const char* type);

// --- the database network ------------------------------------------------------------------------------------
// The "VCS-DB" entry of the system database that stands for the database
// holding the object; null when there is none.
ow_DbNetwork* databaseEntryOf(const zel_PersistentObject* object);
// Brings an entry in line with its object (name and LOID; without an object,
// the one its LOID names); does nothing for an entry in done; false when the
// entry's database is not connected.
bool updateFromObject(ow_DbNetwork* entry, vc_SSPCollection<zel_PersistentObject>& done,
                      zel_PropertyObject* object, int mode);

}  // namespace odbase
