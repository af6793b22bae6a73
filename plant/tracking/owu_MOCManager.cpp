// The change-tracking manager's life cycle and the update manager's
// callbacks, which forward to the one instance.
#include "owu_MOCManager.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_TypeManager.h"
#include "ow_UserManager.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UpdateManager.h"

namespace moc_lifecycle {

owu_MOCManager* of(void* context)
{
    return static_cast<owu_MOCManager*>(context);
}

bool update(void* context, const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
            const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes)
{
    if (!context)
        return false;
    return of(context)->onUpdate(links, changes, created, deletes);
}

bool projectOpened(void* context, zel_Project* project)
{
    if (!context)
        return false;
    of(context)->configure(project);
    return true;
}

bool projectClosed(void* context)
{
    if (!context)
        return false;
    of(context)->reset();
    return true;
}

}  // namespace moc_lifecycle

owu_MOCManager::owu_MOCManager()
{
    if (ow_UserManager* users = ow_UserManager::instance())
        m_userName = users->currentUserName().asWChar() ? users->currentUserName().asWChar() : L"";
    zel_UpdateManager::instance()->addObserver(this, &moc_lifecycle::update, &moc_lifecycle::projectOpened,
                                               &moc_lifecycle::projectClosed, nullptr, nullptr);
    m_userListPending = true;
    m_userListCleared = false;
    m_mailPending = false;
    m_notifyAll = false;
    m_modiTypeNumber = -1;
    m_activationTypes = vc_TokenString(vc_String(), vc_String(L";"));
    m_trackedTypes = vc_TokenString(vc_String(), vc_String(L";"));
    loadConfiguration();
}

owu_MOCManager::~owu_MOCManager()
{
    zel_UpdateManager* updates = zel_UpdateManager::instance();
    updates->removeObserver(this);
    updates->removeDrawingObserver(this);
    m_drawingObserverRegistered = false;
    if (!m_userListCleared) {
        m_userList.clear();
        m_userListCleared = true;
    }
    freePendingMail();
    m_mailAddresses.clearAndDestroy();
}

void owu_MOCManager::reset()
{
    m_trackingOn = false;
    m_notifyPropChange = false;
    m_notifyObjCreation = false;
    m_notifyObjDelete = false;
    m_notifyCatAttach = false;
    m_notifyCatDetach = false;
    m_trackedFieldsPresent = false;
    // recordDrawingEdit stays: the next load compares against it to keep the
    // drawing registration in step.
    m_drawingEdits.clear();
}

void owu_MOCManager::projectStateChanged()
{
    m_userListPending = true;
}

void owu_MOCManager::configure(zel_Project* project)
{
    if (!project || !theDatabase().isValidObject(project, true)) {
        m_trackingOn = false;
        return;
    }
    loadConfiguration();
    m_modiTypeNumber = -1;
    if (ow_TypeManager* types = project->typeManager()) {
        // Registers the code when the database has not met it yet: the
        // records made later carry that number.
        const int number = types->typeNumber(zel_String("VCS-MODI"));
        if (number != 0)
            m_modiTypeNumber = number;
    }
}
