#pragma once
// ow_DBUpdateManager: the update manager of a database: the application update
// managers of the clients that work in it.

#include "PBiLink.h"
#include "zel_PropertyObject.h"

class ow_AppUpdateManager;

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

    // --- stand-ins until the multi-user exchange is built (ow_DBUpdateManager_standins.cpp) ---
    // The application update managers of the clients working in the database.
    BiLinkVstr<ow_AppUpdateManager>& applicationManagers() { return pAppMgrs; }
    // Takes the application update manager out of the list, when both
    // accept the change, and commits.
    void removeAppUpdateManager(ow_AppUpdateManager* manager);

protected:
    // Inverse ow_AppUpdateManager::pDBUpdtMgrs.
    BiLinkVstr<ow_AppUpdateManager> pAppMgrs;

private:
    static const int s_pairAppMgrs;
};

template <>
PClass* PClassObject<ow_DBUpdateManager>::Pointer();
