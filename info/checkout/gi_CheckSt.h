#pragma once
// gi_CheckSt: the status and revision dialog. In status mode ("CheckStatus")
// the user reads what changed at an object since the check-out, chooses the
// users to be notified, writes that choice into the objects and may mail
// the status text; in revision mode ("CheckRevision") the user also enters
// a revision sign and comment, and OK revises the objects, makes their
// reports again and exports them (createRevisions). Report creation opens it
// in revision mode before making a report and then reads the choices.
//
// The caller creates it on the dialog parent, opens it once, reads the
// outcome (wasCancelled, wasAccepted, noRevisionChosen, inBackground,
// onServer, readOutFailed) and deletes it.

#include "gi_CheckOut.h"

#include "vc_Collection.h"
#include "vc_String.h"

#include <cstdint>
#include <string>
#include <vector>

class VCheckBox;
class ow_Document;

class gi_CheckSt : public gi_CheckOut {
    V_CLASS(gi_CheckSt)
public:
    gi_CheckSt();
    explicit gi_CheckSt(VWindow* parent);
    ~gi_CheckSt() override;

    // The dialog for the object, or for a selection (which replaces the
    // object list): "CheckRevision" in revision mode, else "CheckStatus".
    void open(zel_PropertyObject* object, bool revisionMode) override;
    void openForObjects(const vc_Collection<zel_PropertyObject>& list, bool revisionMode);

    // The outcome of the run.
    bool noRevisionChosen() const { return noRevision != 0; }
    bool inBackground();
    bool onServer();

    // What changed at the first listed object since the check-out, as the
    // second sheet and the mail show it; empty without project or check-out
    // manager.
    vc_String statusText();
    // The revision step: true when every object was revised.
    bool createRevisions();

    // The proposal for the objects' current revision signs: the latest of
    // their next signs; different is set when those are not all equal.
    static vc_String proposeRevision(const std::vector<vc_String>& currentSigns, bool& different);
    // Whether revision sign a comes after b: a longer sign is later, signs
    // of one length follow their text order ("Z" before "AA").
    static bool isLaterRevision(const vc_String& a, const vc_String& b);

    void setUpControls() override;
    void selectSheet1() override { showSecondSheet(); }
    virtual void showSecondSheet();
    void okPressed() override;
    int close() override;

    // Handlers of the controls.
    void onBackgroundClicked();
    void onServerClicked();
    void onAutoNotify();
    void onApplyNotification();
    void onSendMail();
    void onNoRevision();

    // The members, in the order of their description.
    std::vector<std::wstring> notifyUsers;  // the users to notify (";" list of names)
    int32_t noRevision = 0;
    VCheckBox* useOldControl = nullptr;
    bool templateChangeAllowed = false;
    bool templatePropertiesDiffer = false;
    vc_String newTemplatePath;
    int32_t readOutFailed = 0;

    // ===== the status and revision dialog =====
    // The date of the status mail (seconds since 1970); 0: the time of
    // sending. A fixed date makes the mail comparable byte for byte.
    int64_t mailDate = 0;
    // The users to notify as one ";" list.
    vc_String notifyUserList() const;
    // Objects revised by an earlier OK of this dialog: another OK after a
    // partial failure does not revise them again.
    const vc_SSPCollection<zel_PropertyObject>& revisedObjects() const { return revisedSet; }

private:
    void initMembers();
    void checkReportTemplate();
    void applyTemplateChange(ow_Document* document, std::vector<std::pair<std::wstring, std::wstring>>* changed);
    bool templateChangeWanted();
    void storeSettings();
    void loadLayout(bool revisionMode);
    // The objects of the list and, when "subobj" is checked, all their
    // sub-objects through composite and structure links.
    void collectTargetSet(vc_SSPCollection<zel_PropertyObject>& set, bool withSubObjects);
    vc_String forceRevValue;
    vc_SSPCollection<zel_PropertyObject> revisedSet;
};
