#pragma once
// ow_DBUpdateManager: the update manager of a database: the application update
// managers of the clients that work in it.

#include "PBiLink.h"
#include "zel_PropertyObject.h"

class ow_AppUpdateManager;
class ow_UpdateNotices;

class ow_DBUpdateManager : public zel_PropertyObject {
public:
    // No application update manager.
    ow_DBUpdateManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_DBUpdateManager(_V_ACT* act);
    ow_DBUpdateManager(const ow_DBUpdateManager&) = delete;
    ow_DBUpdateManager& operator=(const ow_DBUpdateManager&) = delete;
    ~ow_DBUpdateManager() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // Reads the manager again; when it had changed, so are the application
    // update managers of it that are in memory (with the same set).
    int refresh(vc_SSPCollection<zel_PersistentObject>& refreshed) override;

    // The application update managers of the clients working in the database.
    BiLinkVstr<ow_AppUpdateManager>& applicationManagers() { return pAppMgrs; }
    // Links the application update manager in (both sides) when both accept
    // the change, and commits.
    void addAppManager(ow_AppUpdateManager* manager);
    // Takes the application update manager out of the list, when both
    // accept the change, and commits.
    void removeAppManager(ow_AppUpdateManager* manager);
    // Entries whose manager cannot be read go (with repair); with a mode
    // other than 0 so do entries whose manager does not point back.
    bool clean(bool repair, int mode) override;
    // Records the publisher's notices into every other registered inbox; an
    // inbox that cannot take them now gets them with a later publish.
    void distributeUpdates(ow_AppUpdateManager* publisher, const ow_UpdateNotices& notices);

protected:
    // Inverse ow_AppUpdateManager::pDBUpdtMgrs.
    BiLinkVstr<ow_AppUpdateManager> pAppMgrs;

private:
    static const int s_pairAppMgrs;
};

template <>
PClass* PClassObject<ow_DBUpdateManager>::Pointer();
