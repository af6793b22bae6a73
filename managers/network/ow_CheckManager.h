#pragma once
// ow_CheckManager: the dispatcher over the check-project managers.

#include "PLink.h"
#include "zel_PropertyObject.h"

class ow_CheckPrjManager;
class ow_OutSession;
class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
template <class T>
class vc_Collection;

class ow_CheckManager : public zel_PropertyObject {
public:
    // No manager.
    ow_CheckManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_CheckManager(_V_ACT* act);
    ow_CheckManager(const ow_CheckManager&) = delete;
    ow_CheckManager& operator=(const ow_CheckManager&) = delete;
    ~ow_CheckManager() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // The check-project managers served, in list order.
    LinkVstr<ow_CheckPrjManager>& projectManagers() { return pProjectMgr; }
    // The update callback: a notice about a project goes to that project's
    // check-project manager (prjManagerOf); one about no project that holds
    // deletions goes to every listed manager, first to last. Always true.
    bool update(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes);
    // The check-project manager of a project; this system keeps none here
    // (the project's own manager records through its own registration): null.
    ow_CheckPrjManager* prjManagerOf(zel_PropertyObject* project, bool create);
    // Asks the managers, first to last, to take the session out of their
    // lists (a check-out record, "VCS-COSS", from their check-outs, any
    // other from their check-ins), deleting it with deleteSession; true at
    // the first that did.
    bool removeSession(ow_OutSession* session, bool deleteSession);
    // The last listed manager that holds the session, null when none.
    // Entries that cannot be read are dropped from the list.
    ow_CheckPrjManager* managerOfSession(const ow_OutSession* session);
    // Takes the check manager out of the update manager's observers when it
    // serves any manager.
    void detach();

protected:
    LinkVstr<ow_CheckPrjManager> pProjectMgr;
};

template <>
PClass* PClassObject<ow_CheckManager>::Pointer();
