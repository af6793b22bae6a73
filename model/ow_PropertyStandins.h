#pragma once
// Stand-ins for operations of the stored values, their definitions and the
// property manager that the property object and its transient values call:
// the name and text of a stored value, the definition of a name for an
// object type, the pooled value object of a text and the standard value.
//
// Each is the least the property object needs. The stored value
// (ow_Property::name), the definition (ow_PropertyDefinition::valueFor,
// setAccessType) and the property manager (makeProperty, standardProperty,
// isStandardValue) replace them with their own operations. Not done here:
// copying a missing definition from the definition database, the hidden
// test of rule-controlled definitions, the manager's repair of dangling
// entries.

#include "vc_String.h"

class ow_Property;
class ow_PropertyDefinition;
class ow_PropertyManager;
class zel_String;
class zel_UcString;

namespace propstand {

// The property name of a stored value: its definition's name; the shared
// empty text without definition.
const zel_String& valueName(const ow_Property* value);
// The stored text: the wide text, else the narrow one.
vc_String valueText(const ow_Property* value);
ow_PropertyDefinition* definitionOf(const ow_Property* value);

// Fields of a definition.
int dataType(const ow_PropertyDefinition* definition);
int accessType(const ow_PropertyDefinition* definition);
int optionsOf(const ow_PropertyDefinition* definition);
void setAccessType(ow_PropertyDefinition* definition, int accessType);
const zel_UcString& formulaOf(const ow_PropertyDefinition* definition);

// The definition's pooled value object of the text, made in the
// definition's database when the pool has none; null when the definition
// cannot be changed or is transient.
ow_Property* valueFor(ow_PropertyDefinition* definition, const wchar_t* text);
// The definition of (type, name) in the manager's sorted list; null when none.
ow_PropertyDefinition* definition(ow_PropertyManager* manager, const char* name, const char* type);
// The value object of (name, type, text): the definition is made with only
// its name and type when the manager has none. Null without a manager,
// for a transient one, or when it cannot be changed.
ow_Property* makeProperty(ow_PropertyManager* manager, const char* name, const char* type, const wchar_t* text);
// The standard value of (name, type) when the definition is a default
// property (option 0x004) and has one; else null.
ow_Property* standardProperty(ow_PropertyManager* manager, const char* name, const char* type);
// Whether the standard value of (name, type) has exactly the text.
bool isStandardValue(ow_PropertyManager* manager, const char* name, const char* type, const wchar_t* text);

}  // namespace propstand
