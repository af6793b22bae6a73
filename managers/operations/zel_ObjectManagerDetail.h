#pragma once
// What the object manager's source files share: its source unit, its reports
// and the reading of properties of default and definition objects.

#include "vc_String.h"

#include <cstdint>

class zel_PropertyObject;

namespace objmgr {

inline constexpr const char kUnit[] = "OBJMGR";

// The language text of key, then "  ( ", the unit, " / ", the line and " )".
void reportKey(const wchar_t* key, int32_t line);
// The language text of key as a message to the user.
void message(const wchar_t* key);
void message(const vc_String& text);
// The language text of key in the status line.
void hint(const wchar_t* key);
// The value text of a property; empty when the object has none.
vc_String property(zel_PropertyObject* object, const wchar_t* name);
// Whether the object has the property at all.
bool hasProperty(zel_PropertyObject* object, const wchar_t* name);
// Case-insensitive equality of two wide texts.

}  // namespace objmgr
