// ow_CheckManager: its construction and its stored layout.

#include "ow_CheckManager.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_ModelGuards.h"
#include "ow_OutSession.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_SchemaSupport.h"
#include "zel_UpdateManager.h"

#include <string>

using namespace zel_schema;

ow_CheckManager::ow_CheckManager()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_CheckManager>::Pointer()->vppConstruct(this);
}

ow_CheckManager::ow_CheckManager(_V_ACT* act) : zel_PropertyObject(act), pProjectMgr(act) {}

ow_CheckManager::~ow_CheckManager() noexcept(false) {}

namespace {

const char kCheckManagerUnit[] = "owcheckmgr";

// The project of an object the database accepts; null otherwise.
zel_PropertyObject* projectOf(zel_PropertyObject* object)
{
    if (object == nullptr || !theDatabase().isValidObject(object, false))
        return nullptr;
    return object->project();
}

// The manager of an entry; an entry that names none counts as a database error.
ow_CheckPrjManager* managerAt(LinkVstr<ow_CheckPrjManager>& managers, std::size_t i)
{
    ow_CheckPrjManager* manager = managers[i].get();
    if (manager == nullptr)
        throw PError(PError::NoSuchObject, "a check manager entry names no manager");
    return manager;
}

}  // namespace

bool ow_CheckManager::update(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                             const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes)
{
    zel_PropertyObject* project = nullptr;
    for (std::uint32_t i = 0; project == nullptr && i < changes.count(); ++i)
        project = projectOf(changes.at(i)->object());
    for (std::uint32_t i = 0; project == nullptr && i < links.count(); ++i) {
        project = projectOf(links.at(i)->object());
        if (project == nullptr)
            project = projectOf(links.at(i)->linkedObject());
    }
    for (std::uint32_t i = 0; project == nullptr && i < created.count(); ++i)
        project = projectOf(created.at(i)->object());

    if (project != nullptr) {
        if (ow_CheckPrjManager* manager = prjManagerOf(project, false))
            manager->recordActions(links, changes, created, deletes);
        return true;
    }
    if (deletes.count() == 0)
        return true;
    for (std::size_t i = 0; i < pProjectMgr.size(); ++i)
        ow_model::guardAccess(this, kCheckManagerUnit, __LINE__,
                              [&] { managerAt(pProjectMgr, i)->recordActions(links, changes, created, deletes); });
    return true;
}

ow_CheckPrjManager* ow_CheckManager::prjManagerOf(zel_PropertyObject*, bool)
{
    return nullptr;
}

bool ow_CheckManager::removeSession(ow_OutSession* session, bool deleteSession)
{
    const bool checkOut = session != nullptr && std::string(session->type().asChar()) == "VCS-COSS";
    for (std::size_t i = 0; i < pProjectMgr.size(); ++i) {
        bool removed = false;
        ow_model::guardAccess(this, kCheckManagerUnit, __LINE__, [&] {
            ow_CheckPrjManager* manager = managerAt(pProjectMgr, i);
            removed = checkOut ? manager->removeSourceSession(session, deleteSession)
                               : manager->removeTargetSession(session, deleteSession);
        });
        if (removed)
            return true;
    }
    return false;
}

ow_CheckPrjManager* ow_CheckManager::managerOfSession(const ow_OutSession* session)
{
    for (std::size_t i = pProjectMgr.size(); i-- > 0;) {
        if (i >= pProjectMgr.size())
            continue;
        ow_CheckPrjManager* manager = nullptr;
        try {
            manager = pProjectMgr[i].get();
        } catch (...) {
            dirty();
            pProjectMgr.remove_at(i);
            reportCaughtException(kCheckManagerUnit, __LINE__);
            continue;
        }
        if (manager != nullptr && manager->hasOutSession(session))
            return manager;
    }
    return nullptr;
}

void ow_CheckManager::detach()
{
    if (pProjectMgr.size() > 0)
        zel_UpdateManager::instance()->removeObserver(this);
}

int ow_CheckManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_CheckManager> p(obj);
    ow_CheckManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_CheckManager>::Pointer(), 18);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pProjectMgr, "pProjectMgr", 8, -1, "ow_CheckPrjManager");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_CheckManager, 69)
