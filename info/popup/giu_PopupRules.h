#pragma once
// The rules the popup sections share (defined with the object sections in
// giu_PopupUtil_sections.cpp): the session state and the user's rights as
// the entries ask them. Switches are read from their settings (vc_Settings.h).

#include "PClass.h"
#include "ow_UserManager.h"
#include "vc_String.h"
#include "zel_PersistentObject.h"

#include <initializer_list>

class zel_PropertyObject;

namespace giu_PopupUtil_sections_cpp {

// The rules below say why they refuse: a rule that greys an entry leaves its
// reason here (a read-only session, a right the user lacks, a checked-out or
// write-protected object), and the builder shows it with the greyed entry.
// The builder clears it before it asks an entry's rule.
void clearRefusal();
const vc_String& refusal();
// Leaves the language text of key as the reason (its "%s" the argument, when
// given) and answers false.
bool refuse(const wchar_t* key, const vc_String& argument = vc_String());

// True in a read-only session (the reason left then).
bool readOnlySession();
bool hasRight(ow_UserManager::Right right);
// Whether the user holds one of the rights; when not, the reason names them all.
bool hasAnyRight(std::initializer_list<ow_UserManager::Right> rights);
bool isAdministrator();
// Whether the user may change the object with one of the rights, as the
// object's own rule (zel_PropertyObject::mayEdit) says: never in a read-only
// session, for an object with the check-out mark or a read-only object.
bool mayEdit(zel_PropertyObject* object, std::initializer_list<ow_UserManager::Right> rights);
vc_String text(const wchar_t* key);

// Whether the object is one of the class or of a class derived from it
// (isKind), or of the class itself (isExactly); false for null.
template <class T>
bool isKind(zel_PersistentObject* object)
{
    return object != nullptr && object->is_instance_of(PClassObject<T>::Pointer(), 1);
}

template <class T>
bool isExactly(zel_PersistentObject* object)
{
    return object != nullptr && object->is_instance_of(PClassObject<T>::Pointer(), 0);
}

}  // namespace giu_PopupUtil_sections_cpp
