#pragma once
// ow_OutSession: the record of an open check session, kept by the project's
// check-out manager in its pCheckSource (check-out, "VCS-COSS") or
// pCheckTarget (check-in, "VCS-CISS"). The four positions are the sizes of the
// manager's lists when the session began.

#include "PBiLink.h"
#include "PLink.h"
#include "odb_types.h"
#include "zel_String.h"
#include "zel_WorldObject.h"

class ow_CheckPrjManager;
class zel_PropertyObject;

class ow_OutSession : public zel_WorldObject {
public:
    // No object, all positions 0, linked to no manager.
    ow_OutSession();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_OutSession(_V_ACT* act);
    ow_OutSession(const ow_OutSession&) = delete;
    ow_OutSession& operator=(const ow_OutSession&) = delete;
    ~ow_OutSession() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_PropertyObject> pCheckObjects;
    o_4b pNewInd;
    o_4b pDelInd;
    // Position in the manager's link lists (pMajObj, pSubObj, pLinkTyp).
    o_4b pLinkInd;
    o_4b pChgInd;
    zel_String pDatabase;
    // Inverse ow_CheckPrjManager::pCheckSource.
    BiLink<ow_CheckPrjManager> pCheckSourcePrjMgr;
    // Inverse ow_CheckPrjManager::pCheckTarget.
    BiLink<ow_CheckPrjManager> pCheckTargetPrjMgr;

private:
    friend class ow_CheckPrjManager;  // registers an inverse pair
};

template <>
PClass* PClassObject<ow_OutSession>::Pointer();
