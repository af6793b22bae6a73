#pragma once
// ow_CheckPrjManager: the check-out and check-in manager of one project: what
// has changed in the project since its sessions began. The lists of one kind
// run side by side: the entries at one position belong to one recorded event.
// Objects in the o_double lists are identities packed into eight bytes, the
// first word low.

#include "PBiLink.h"
#include "PLink.h"
#include "VEList.h"
#include "zel_PropertyObject.h"

class ow_CheckSession;
class ow_OutSession;
class zel_Project;
class zel_String;
class zel_UcString;

class ow_CheckPrjManager : public zel_PropertyObject {
public:
    // Nothing recorded, linked to no project and no session.
    ow_CheckPrjManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_CheckPrjManager(_V_ACT* act);
    ow_CheckPrjManager(const ow_CheckPrjManager&) = delete;
    ow_CheckPrjManager& operator=(const ow_CheckPrjManager&) = delete;
    ~ow_CheckPrjManager() noexcept(false) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<zel_PropertyObject> pNewObj;
    VEList<o_double> pDelObj;
    VEList<o_double> pMajObj;
    VEList<o_double> pSubObj;
    VEList<o_2b> pLinkTyp;
    VEList<o_double> pChgObj;
    LinkVstr<zel_String> pChgStr;
    // "name|old|new", recorded with the entry of pChgObj at the same position.
    LinkVstr<zel_UcString> pUcChgStr;
    // Inverse zel_Project::pCheckPrjMgr.
    BiLink<zel_Project> pProject;
    // Check-out records; inverse ow_OutSession::pCheckSourcePrjMgr.
    BiLinkVstr<ow_OutSession> pCheckSource;
    // Check-in records; inverse ow_OutSession::pCheckTargetPrjMgr.
    BiLinkVstr<ow_OutSession> pCheckTarget;
    // Inverse ow_CheckSession::pCheckPrjMgr.
    BiLinkVstr<ow_CheckSession> pClosedSessions;

private:
    friend class zel_Project;  // registers an inverse pair
    static const int s_pairCheckSource;
    static const int s_pairCheckTarget;
    static const int s_pairClosedSessions;
};

template <>
PClass* PClassObject<ow_CheckPrjManager>::Pointer();
