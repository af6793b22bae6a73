#pragma once
// What the user manager reads of the object model: the objects a user,
// group, role or project holds through structure links and the objects that
// hold it, the uids of users and groups, and property values read as
// integers, truths, shown texts and property groups.
//
// Users, groups, roles, their states and account objects are plant objects
// of the system database; the walks over them read the structure links of
// the plant objects themselves (they are few, and the system database need
// not carry a type manager). A project is asked through its own walk with
// the type code, so a large project is never listed whole to find its
// project links.

#include "vc_String.h"

#include <vector>

class ow_GlobalElements;
class zel_Property;
class zel_PropertyObject;

class PError;

namespace owusr {

// The source unit the user manager's reports name.
inline constexpr const char kUnit[] = "owusrmgr";

using ObjectList = std::vector<zel_PropertyObject*>;

// An entry of a walk or list that could not be read: reported
// ("WARNING_ACCESSFAILURESUBOBJECT_IN_DB") with the line, and passed over.
void reportAccessFailure(const PError& error, zel_PropertyObject* object, int line);

// The objects directly under object through structure links, in link order,
// of the type code (every type for null). An entry that cannot be read is
// reported ("WARNING_ACCESSFAILURESUBOBJECT_IN_DB") and passed over.
ObjectList subObjects(zel_PropertyObject* object, const char* type);
// The objects that hold object through structure links, in link order.
ObjectList majorObjects(zel_PropertyObject* object, const char* type);
// The first object under object through a structure link; null when none.
zel_PropertyObject* firstSubObject(zel_PropertyObject* object);

// The object's "P_uid". An object without one first gets a read-only text
// property "P_uid" holding its name; empty when that cannot be made.
vc_String uidOf(zel_PropertyObject* object);

// Readings of one property value. A number text is read up to its first
// character that is not part of a number; empty, non-numeric texts and the
// empty-number marker "999999999" read as 0.
int intValue(zel_Property* value);
// The value as shown: "---" when empty, else the value text.
vc_String formattedValue(zel_Property* value);
// The value text.
vc_String valueText(zel_Property* value);
// The user's name of a right: the language text of "<right>_VCS-USER".
vc_String rightLabel(const char* right);

// An access value "GACCOUNT": write alone means read and write. Any other
// value is taken as it is stored: databases hold true as -1, which grants
// every access.
inline int accessBits(int value)
{
    return value == 2 ? 3 : value;
}
// A switch "CREATEACCOUNT", "DELETEACCOUNT", "LINKACCOUNT": on for any
// non-zero value.
inline bool switchOn(int value)
{
    return value != 0;
}

// The property group of a format: its sheet list up to the first ":". found is false when the database has no format for the name.
vc_String formatGroup(ow_GlobalElements* elements, const char* propertyName, const char* type, bool& found);
// The property group of a property value: of the format of its name and its
// owner's type in the owner's database; empty without owner or format.
vc_String propertyGroupOf(zel_Property* value);

}  // namespace owusr
