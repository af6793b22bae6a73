#pragma once
// ow_CheckSession: the record of a closed check session, kept by the project's
// check-out manager in its pClosedSessions. Its lists have the form of the
// manager's; the From positions are those of the closed session, the To
// positions the sizes of the manager's lists when it was closed.

#include "PBiLink.h"
#include "PLink.h"
#include "VEList.h"
#include "odb_types.h"
#include "zel_PropertyObject.h"

class ow_CheckPrjManager;
class zel_String;

class ow_CheckSession : public zel_PropertyObject {
public:
    // Nothing recorded, all positions 0, linked to no manager.
    ow_CheckSession();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_CheckSession(_V_ACT* act);
    ow_CheckSession(const ow_CheckSession&) = delete;
    ow_CheckSession& operator=(const ow_CheckSession&) = delete;
    ~ow_CheckSession() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_PropertyObject> pCheckObjects;
    LinkVstr<zel_PropertyObject> pNewObj;
    VEList<o_double> pDelObj;
    VEList<o_double> pMajObj;
    VEList<o_double> pSubObj;
    VEList<o_2b> pLinkTyp;
    VEList<o_double> pChgObj;
    LinkVstr<zel_String> pChgStr;
    o_4b pNewIndFrom;
    o_4b pDelIndFrom;
    o_4b pLinkIndFrom;
    o_4b pChgIndFrom;
    o_4b pNewIndTo;
    o_4b pDelIndTo;
    o_4b pLinkIndTo;
    o_4b pChgIndTo;
    // Inverse ow_CheckPrjManager::pClosedSessions.
    BiLink<ow_CheckPrjManager> pCheckPrjMgr;

private:
    friend class ow_CheckPrjManager;  // registers an inverse pair
};

template <>
PClass* PClassObject<ow_CheckSession>::Pointer();
