#pragma once
// The demo generator's look-up of a database's one object of a class (its
// global elements, its object manager): the stored one, else a new one made
// in the default database.

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "vc_String.h"

namespace vskrinfo {

template <class T>
T* storedOrNew(const vc_String& database)
{
    T* object = nullptr;
    {
        PLinkVstr found = PClassObject<T>::Pointer()->select(database.asChar(), 0, PPredicate());
        if (!found.is_empty())
            object = found[0].as<T>();
        found.release();
    }
    if (object == nullptr)
        object = new (PClassObject<T>::Pointer()) T;
    return object;
}

}  // namespace vskrinfo
