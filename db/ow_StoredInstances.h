#pragma once
// The first instance of a persistent class stored in a database, selected
// under the dirty guard (the query sees the session's own changes without
// marking anything). Used by the layers whose classes the database object's
// records are made of.

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "vc_String.h"

#include <string>

template <class T>
T* ow_firstStoredInstance(const std::string& database, const PPredicate& predicate = PPredicate())
{
    ow_DirtyHelper guard;
    PLinkVstr found = PClassObject<T>::Pointer()->select(database.c_str(), 0, predicate);
    return found.size() > 0 ? static_cast<T*>(found[0].get()) : nullptr;
}

// The first instance of T stored in the named database, else a new one made
// there; the session's default database stays what it was.
template <class T>
T* ow_storedOrNewInstance(ow_Database& db, const vc_String& database)
{
    if (T* found = ow_firstStoredInstance<T>(database.asAsciiChar()))
        return found;
    const vc_String previous = db.defaultDatabaseName();
    db.setDefaultDatabase(database);
    T* made = new (PClassObject<T>::Pointer()) T;
    db.setDefaultDatabase(previous);
    return made;
}
