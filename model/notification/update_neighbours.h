#pragma once
// What the change notification asks of its neighbours that do not offer it
// yet. Each function names the operation it stands for; until its owner has
// that operation, the function gives the least answer that keeps the caller
// correct ("the object has no such property", "nothing to do"). When the
// owner has it, the function forwards to it or its callers call it directly.

#include "vc_Collection.h"

class ow_AppUpdateManager;
class owu_MOCManager;
class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class vc_String;
class zel_ObjectManager;
class zel_Project;
class zel_PropertyObject;
class zel_XObjectGraphic;

namespace update_neighbours {

// zel_PropertyObject::project: the object's project; none yet.
zel_Project* projectOf(zel_PropertyObject* object);
// zel_PropertyObject::getProperty, zel_Property::value and
// zel_PropertyObject::deleteProperty: the value text of a property, false
// when the object has no such property; no object has one yet.
bool propertyValueText(zel_PropertyObject* object, const vc_String& name, vc_String& text);
// The same with zel_Property::formattedValue.
bool formattedPropertyValue(zel_PropertyObject* object, const vc_String& name, vc_String& text);
// zel_PropertyObject::name: empty yet.
vc_String objectName(zel_PropertyObject* object);
// zel_PropertyObject::databaseName: the name in the object's access record
// of the database object, empty without one.
vc_String databaseName(zel_PropertyObject* object);
// The CAD entity handles of an object graphic (its pHandles); empty yet.
vc_String graphicHandles(zel_XObjectGraphic* graphic);
// owu_MOCManager::captureDeletedObject: the change tracking's snapshot of a
// deleted object; it takes none yet.
bool captureDeletedObject(owu_MOCManager* manager, zel_PropertyObject* object, vc_DeleteAction* action);

}  // namespace update_neighbours
