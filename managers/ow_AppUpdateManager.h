#pragma once
// ow_AppUpdateManager: the changes that one application records for the other
// clients in multi-user operation. The entries at one position of the link
// lists (pMajorObjs, pSubObjs, pLinkTyp, pActionTyp) belong to one link
// change, those of pChangeObject and pAttribute to one change.

#include "PBiLink.h"
#include "PLink.h"
#include "VEList.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"

#include <cstdint>

class ow_DBUpdateManager;
class zel_String;

class ow_AppUpdateManager : public zel_PropertyObject {
public:
    // Transaction id 0, nothing recorded, known to no database update manager.
    ow_AppUpdateManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_AppUpdateManager(_V_ACT* act);
    ow_AppUpdateManager(const ow_AppUpdateManager&) = delete;
    ow_AppUpdateManager& operator=(const ow_AppUpdateManager&) = delete;
    ~ow_AppUpdateManager() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

    // --- stand-ins until the multi-user exchange is built (ow_AppUpdateManager_standins.cpp) ---
    // The transaction identifier of the client that records here, low word
    // first: it tells later sessions whether this client still runs.
    void transactionId(uint32_t& low, uint32_t& high) const;
    void setTransactionId(uint32_t low, uint32_t high);
    // The database update managers that know this manager.
    BiLinkVstr<ow_DBUpdateManager>& databaseManagers() { return pDBUpdtMgrs; }

protected:
    // The transaction identifier, low word first.
    o_4b pTransId1;
    o_4b pTransId2;
    LinkVstr<zel_PropertyObject> pMajorObjs;
    LinkVstr<zel_PropertyObject> pSubObjs;
    VEList<o_2b> pLinkTyp;
    VEList<o_2b> pActionTyp;
    LinkVstr<zel_PropertyObject> pChangeObject;
    LinkVstr<zel_String> pAttribute;
    LinkVstr<zel_PropertyObject> pNewObject;
    // The identity of each deleted object, eight bytes as a double.
    VEList<o_double> pDelObjectId;
    LinkVstr<zel_String> pLoidAndAcadHandles;
    // Inverse ow_DBUpdateManager::pAppMgrs.
    BiLinkVstr<ow_DBUpdateManager> pDBUpdtMgrs;

private:
    friend class ow_DBUpdateManager;  // registers an inverse pair
};

template <>
PClass* PClassObject<ow_AppUpdateManager>::Pointer();
