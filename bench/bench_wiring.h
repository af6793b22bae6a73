#pragma once
// What the bench programs over wired plant objects share: plant objects of a
// type code and their connection points, made as the system makes them.

#include "PClass.h"
#include "zel_ConnectionPoint.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <string>

namespace bench {

// A new stored plant object of the type, with that name.
inline zel_WorldObject* wiredObject(const char* type, const std::wstring& name)
{
    auto* made = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
    made->setType(type);
    made->setName(zel_UcString(name.c_str()));
    return made;
}

// A new connection point of that name on the object.
inline zel_ConnectionPoint* wiredPoint(zel_WorldObject* owner, const wchar_t* name)
{
    auto* made = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
    made->setName(zel_UcString(name));
    owner->addConnectionPoint(made);
    return made;
}

}  // namespace bench
