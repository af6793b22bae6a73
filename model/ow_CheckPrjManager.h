#pragma once
// ow_CheckPrjManager: the check-out and check-in manager of one project: what
// has changed in the project since its sessions began. The lists of one kind
// run side by side: the entries at one position belong to one recorded event.
// Objects in the o_double lists are identities packed into eight bytes, the
// first word low.
//
// The project makes its manager on first need (zel_Project::getCheckPrjManager).
// The manager records the update manager's notices only while it is
// registered there (startRecording to stopRecording): the global context
// registers the manager of the current project. Position 0 of pNewObj holds an
// empty link, so the first new object recorded gets position 1.

#include <cstdint>

#include "PBiLink.h"
#include "PLink.h"
#include "VEList.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"

class ow_CheckSession;
class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class ow_OutSession;
class zel_String;
class zel_UcString;

class ow_CheckPrjManager : public zel_PropertyObject {
public:
    // Nothing recorded, linked to no project and no session.
    ow_CheckPrjManager();
    // The same, linked to the project (which then names this manager).
    explicit ow_CheckPrjManager(zel_Project* project);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_CheckPrjManager(_V_ACT* act);
    ow_CheckPrjManager(const ow_CheckPrjManager&) = delete;
    ow_CheckPrjManager& operator=(const ow_CheckPrjManager&) = delete;
    // Stops recording, empties the change lists and deletes the out sessions
    // (closed sessions stay).
    ~ow_CheckPrjManager() noexcept(false) override;

    zel_Project* project() override;
    // STRUCTURE: the out sessions of the project as source ("VCS-COSS" in
    // list A) followed by the closed sessions, then the out sessions of the
    // work copy ("VCS-CISS" in list A). Out sessions without checked-out
    // objects are dropped on the way.
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                           const zel_TypeNumberList& listA, const zel_TypeNumberList& listB) override;

    // --- recording ----------------------------------------------------------------------------------

    // Registers the manager with the update manager (once) / takes it out.
    void startRecording();
    void stopRecording();
    // The update callback of the registration: the notice goes to
    // recordActions of the manager that context is; false for null.
    static bool updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                               const vc_Collection<vc_ChangeAction>& changes,
                               const vc_Collection<vc_Action>& created,
                               const vc_Collection<vc_DeleteAction>& deletes);
    // Records one update notice. Always true. A manager without any session
    // empties its lists; one without an out session records nothing.
    bool recordActions(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                       const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes);

    // --- lists and sessions ---------------------------------------------------------------------------

    // Back to the lists of a new manager (the empty link at position 0 of
    // pNewObj, every other list empty); the sessions stay. Always 0.
    int clearChangeLists();
    // Drops out sessions that cannot be read or hold no checked-out object;
    // clears the change lists when none is left.
    void pruneSessions();
    // Whether the session is one of pCheckSource or pCheckTarget.
    bool hasOutSession(const ow_OutSession* session);
    int32_t changeCount() const { return int32_t(pChgObj.size()); }
    int32_t linkCount() const { return int32_t(pMajObj.size()); }
    void listSizes(int32_t& newObjects, int32_t& deletions, int32_t& links, int32_t& changes) const;
    // The narrow change texts of an old database as wide texts; false when the
    // manager cannot be changed or the conversion fails.
    bool convertChangeTextsToWide();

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
    // The out sessions of one vector for the type code when list A names it.
    void collectOutSessions(BiLinkVstr<ow_OutSession>& sessions, const char* typeCode, bool withClosed,
                            vc_Collection<zel_PropertyObject>& result, const zel_TypeNumberList& listA);
    static const int s_pairCheckSource;
    static const int s_pairCheckTarget;
    static const int s_pairClosedSessions;
};

template <>
PClass* PClassObject<ow_CheckPrjManager>::Pointer();
