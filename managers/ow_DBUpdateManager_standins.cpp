// Stand-in: an application update manager leaving a database update manager,
// the least the removal of stale clients at the session's start needs. The
// multi-user exchange replaces it.

#include "ow_DBUpdateManager.h"

#include "ow_AppUpdateManager.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"

void ow_DBUpdateManager::removeAppUpdateManager(ow_AppUpdateManager* manager)
{
    if (!prepareChange() || !manager->prepareChange())
        return;
    pAppMgrs.remove(manager);
    getDatabaseMgr()->getDatabase()->markChangedAndCommit();
}
