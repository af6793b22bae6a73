// Source unit owu_Constructor: the selector of property owners.

#include "owu_ObjectSelector.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "zel_PropertyObject.h"

bool owu_ObjectSelector::selectPropertyOwners(const zel_PersistentObject* value, PLinkVstr& owners) const
{
    try {
        const vc_String database = theDatabase().databaseNameOf(value);
        if (database.isEmpty())
            return false;
        // A query may clean the session's changed objects: they are marked
        // changed again afterwards.
        ow_DirtyHelper guard;
        const PPredicate holdsValue(PAttribute("zel_PropertyObject::pProperties") == PBuffer(value));
        owners = PClassObject<zel_PropertyObject>::Pointer()->select(database.asChar(), 1, holdsValue);
        return true;
    } catch (...) {
        return false;
    }
}
