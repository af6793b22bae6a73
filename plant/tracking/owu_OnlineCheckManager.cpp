// The online check manager's life cycle, the project's switch and the
// configuration of a newly opened project.
#include "owu_OnlineCheckManager.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_UpdateManager.h"

namespace olc_manager {

bool updated(void* context, const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
             const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes)
{
    if (!context)
        return false;
    return static_cast<owu_OnlineCheckManager*>(context)->onUpdate(links, changes, created, deletes);
}

bool projectOpened(void* context, zel_Project* project)
{
    if (!context)
        return false;
    static_cast<owu_OnlineCheckManager*>(context)->configure(project);
    return true;
}

}  // namespace olc_manager

owu_OnlineCheckManager::owu_OnlineCheckManager()
{
    zel_UpdateManager::instance()->addObserver(this, &olc_manager::updated, &olc_manager::projectOpened, nullptr,
                                               nullptr, nullptr);
}

owu_OnlineCheckManager::~owu_OnlineCheckManager()
{
    zel_UpdateManager::instance()->removeObserver(this);
    config.clear();
    pending.clear();
}

void owu_OnlineCheckManager::configure(zel_Project* project)
{
    if (project && theDatabase().isValidObject(project, true) && readSwitch())
        enabled = config.load();
}

bool owu_OnlineCheckManager::readSwitch()
{
    enabled = false;
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    if (!project)
        return false;
    zel_OwnedProperty value(project, zel_UcString(L"ONLINECHECK"));
    if (!value)
        return false;
    const bool off = vc_String(value->value().asWChar()) == L"OFF";
    value.reset();
    if (off)
        config.clear();
    else
        enabled = true;
    return enabled;
}
