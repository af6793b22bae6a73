// zel_SelectionManager: the root project of the current project database.

#include "zel_SelectionManager.h"

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "zel_ErrorManager.h"
#include "zel_RootProject.h"

zel_RootProject* zel_SelectionManager::storeObject()
{
    ow_Database& db = theDatabase();
    const vc_String name = db.projectDbName();
    if (name.isEmpty())
        return nullptr;
    try {
        PLinkVstr roots;
        {
            ow_DirtyHelper keepDirty;
            roots = PClassObject<zel_RootProject>::Pointer()->select(name.asChar(), 0, PPredicate());
        }
        if (roots.size() > 0)
            return static_cast<zel_RootProject*>(roots[0].get());
    } catch (const PError& error) {
        // Goes on as if the database held none.
        reportCaughtDatabaseError(error, "USELMGR", __LINE__);
    }
    // Only the one session that has the project database open makes its root
    // project, so that two sessions never make one each; a database this
    // session may not write gets none either.
    if (db.isOpenedElsewhere(name) || !db.isWritable())
        return nullptr;
    try {
        const vc_String previous = db.defaultDatabaseName();
        db.setDefaultDatabase(name);
        zel_RootProject* root = nullptr;
        try {
            root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
        } catch (...) {
            db.setDefaultDatabase(previous);
            throw;
        }
        db.setDefaultDatabase(previous);
        db.rememberObject(root, false);
        db.commit();
        return root;
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, "USELMGR", __LINE__);
    }
    return nullptr;
}
