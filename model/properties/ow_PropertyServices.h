#pragma once
// The property services the global context hands out (ow_GlobalContext::
// ensurePropertyFormat ...): display formats for values that have none,
// object uids, language variants of properties and the update of a
// definition from a catalogue line. The object model installs them with its
// context services.

struct ow_ConfigSetEntry;
class vc_String;
class vc_TokenString;
class zel_Property;
class zel_PropertyObject;
template <class T>
class vc_Collection;

namespace ow_propertyServices {

// The value's definition becomes read-only text; a value without a display
// format gets one ("<name>_<type>", sheet "PGR_GENERAL") in the definition
// database.
void ensurePropertyFormat(zel_Property* value);
// "P_uid" becomes a new GUID in registry form.
void assignNewUid(zel_PropertyObject* object);
// The object's "P_uid"; one made from the object's name when it has none.
void uidOf(zel_PropertyObject* object, vc_String& text);
// Adds the language variant "<base>@<language>" of a property (word 0 the
// base): an editable value of the base's data type with a display format
// of the base's patterns; false when the object, the current project, the
// base, its definition or its format is missing.
bool addLanguageVariant(zel_PropertyObject* object, const vc_TokenString& name);
// Updates the value's definition and display format from a catalogue line
// (words: 0 value, 3 imperial unit, 4 unit, 5/6 limits, 7 steps, 8/9
// imperial/metric pattern, 10 access, 11 formula, 12 data type, 13 sheets).
void defineProperty(zel_Property* value, const vc_TokenString& line, bool steps);
// Appends the configuration sets of the files of the active modules that
// pass the filters (empty: any), sorted by module, sub type and name; with
// compare, those the current project holds with the same three names are
// left out. The objects read from the files are deleted again.
void listConfigSets(vc_Collection<ow_ConfigSetEntry>& entries, bool compare, const vc_String& module,
                    const vc_String& subType);

}  // namespace ow_propertyServices
