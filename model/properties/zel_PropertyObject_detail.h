#pragma once
// What the sources of zel_PropertyObject share (zel_PropertyObject.cpp,
// zel_PropertyObject_values.cpp, zel_PropertyObject_change.cpp): the option
// bits, the standard value of a property and the access test.

#include "zel_PropertyObject.h"

class ow_Property;
class ow_PropertyManager;
class zel_String;

namespace zel_PropertyObject_cpp {

// Option bits of pOptions.
constexpr int kKindBits = 0x3f;
constexpr int kCheckOutMark = 0x1000;
constexpr int kWriteProtected = 0x2000;
constexpr int kRevisionFlags = 0xc000;
constexpr int kActiveCheckOut = 0x20000;
constexpr int kAccessControlled = 0x100000;
constexpr int k3dLocked = 0x200000;

// The definition's standard value of a property for the object's type; none
// without a property manager (zel_PropertyObject_values.cpp).
ow_Property* standardValueOf(ow_PropertyManager* manager, const char* name, const zel_String& type);

// Whether the object's "P_access" list refuses the user (zel_PropertyObject.cpp).
bool userIsRefused(zel_PropertyObject* object);

}  // namespace zel_PropertyObject_cpp

using namespace zel_PropertyObject_cpp;
