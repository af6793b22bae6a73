#include "VskrInfoDemo.h"

#include "PClass.h"
#include "PLink.h"
#include "PQuery.h"
#include "ow_Database.h"
#include "QBRDatabaseMgr.h"
#include "zel_Project.h"
#include "zel_RootProject.h"
#include "zel_SelectionManager.h"

namespace vskrinfo {

int fileProjectsBelowRoot(const vc_String& database)
{
    ow_Database& db = theDatabase();
    const bool wasConnected = db.isConnected(database);
    if (!wasConnected && !db.connectDatabase(database))
        return -1;
    const vc_String oldProjectDb = db.projectDbName();
    db.setProjectDbName(database);
    db.setDefaultDatabase(db.projectDbName());
    int filed = -1;
    if (zel_RootProject* root = zel_SelectionManager::instance().storeObject()) {
        filed = 0;
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select(db.projectDbName().asChar(), 1, PPredicate());
        for (std::size_t i = 0; i < projects.size(); ++i) {
            auto* project = static_cast<zel_Project*>(projects[i].get());
            if (project == nullptr || project->rootProject() == root)
                continue;
            root->adoptProject(project);
            ++filed;
        }
        db.commit();
    }
    db.setProjectDbName(oldProjectDb);
    if (!wasConnected)
        db.disconnectDatabase(database);
    return filed;
}

}  // namespace vskrinfo
