#pragma once
// gi_CheckIn: the dialog that brings the changes of a checked-out work copy
// back into the project database it came from ("CheckIn"), or brings them
// there and keeps the work copy checked out ("CheckInOut").
//
// The user opens it on an object of the work copy, starts the run, watches
// the numbered steps in the protocol, decides the conflicts the analysis
// found in the conflict table (which side wins each line), and lets the run
// carry the changes over. After a plain check-in the work copy may be
// deleted.
//
// The start searches the objects and refuses a run that no check-out
// session holds anything of. The run is then a step machine on the dialog's
// one-shot timer, one step per tick (gi_CheckIn_run.cpp): the search's
// estimate, document check, analysis, wait for the choice, transfer
// (gi_CheckIn_transfer.cpp), hand-over of the sessions. An
// abort undoes the session's uncommitted changes and winds the steps down.
//
// The working sets of a run belong to the dialog (one run at a time per
// dialog) and are cleared at each start.

#include "gi_CheckOut.h"

#include "gi_SessLst.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_CheckInConflicts.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class ow_Document;
class ow_OutSession;
class VPopupMenu;
class zel_Project;
class zel_PropertyObject;
class zel_TableLine;
class zel_TableView;

// The option bits of a check-in run (`options`).
namespace gi_CheckInOption {
constexpr int32_t Always = 0x01;         // set, not read
constexpr int32_t MajorObjects = 0x02;   // major objects are collected too
constexpr int32_t Documents = 0x10;      // documents and drawings go along
constexpr int32_t CopyServerNew = 0x20;  // new server objects go into the work copy (keep mode)
}  // namespace gi_CheckInOption

class gi_CheckIn : public gi_CheckOut {
    V_CLASS(gi_CheckIn)
public:
    gi_CheckIn();
    explicit gi_CheckIn(VWindow* parent);
    ~gi_CheckIn() override;

    // The entry: loads "CheckInOut" (keep checked out) or "CheckIn" of
    // "igendlgf.vrf" for the object, sets the controls up and runs the
    // dialog modally. The document handed in changes hands with its server
    // twin (it may be null). Nothing for a null object; an object whose
    // project has no check-out session (it is no work copy) gets
    // "INFO_NOTHINGCHECKEDOUT" and no dialog.
    // (Virtual so that callers' tests can record the call.)
    virtual void open(zel_PropertyObject* object, bool keepCheckedOut, zel_PropertyObject* document);
    void open(zel_PropertyObject* object, bool keepCheckedOut) override { open(object, keepCheckedOut, nullptr); }
    // open without the modal run (the callers' tests and the screenshots
    // drive the dialog themselves); false when the layout is missing.
    bool prepare(zel_PropertyObject* object, bool keepCheckedOut, zel_PropertyObject* document);

    // The dialog's size right after its layout was loaded; 100 x 100 before.
    std::pair<int, int> minimumSize() const;
    // Resizing below the minimum size lays the controls out at the minimum.
    int sizeChanged(int width, int height) override;

    void showFirstSheet() override;
    void setUpControls() override;
    void selectSheet1() override;
    void selectSheet2() override;

    // ----- the run ----------------------------------------------------------
    void onStart() override;
    void onTick() override;
    void onAbort() override;
    void endRun(bool success) override;
    void onApplyChoice();
    void onLogicAnalysis();
    // After a plain check-in: asks whether to delete the work copy.
    void onClose();

    // ----- the conflict table -------------------------------------------------
    void showConflictMenu();
    void showClientObject();
    void showServerObject();
    void chooseClient();
    void chooseServer();
    // The context menu's entries, as showConflictMenu shows them.
    std::unique_ptr<VPopupMenu> buildConflictMenu();

    // One step of the run (the counter's); true when the step's message goes
    // to the protocol.
    bool step();
    // The messages of steps 1 and 2: the objects found with the estimated
    // time; the documents with their size (above 4999 kB in MB, kb then
    // becoming the MB).
    static vc_String searchMessage(long long found);
    // The server database a session of the work copy names ("database@node"),
    // on the node this client reaches it by: "CHECKOUT_SERVER", else the
    // default domain's VERSANT_DBID_NODE, else this client's, whenever the
    // name's node is not this client's.
    static vc_String serverDatabaseOf(const zel_String& named);
    static vc_String documentMessage(long long documents, int32_t& kb);
    // The search of the start: the option bits, collectObjects, and the
    // number of found objects that the work copy's check-out sessions hold
    // (what the run will check in; also kept for step 1's estimate).
    long long searchCheckedOut();
    // The objects of the check-in, its documents and revisions.
    void collectObjects();
    // Step 2: every document keeps its file in the database; the total of
    // the stored files in kB (into fileSizeKb). False when one does not.
    bool sumDrawingSizes();
    // Step 4: the conflicts and the wait for the choice.
    void analyse();
    void findConflicts();

    // ----- the transfer (gi_CheckIn_transfer.cpp) -----------------------------
    // Step 7: the engine's check-in of every session entry with the choices
    // (ow_CheckOutRun::checkIn): the new objects are copied, the links,
    // deletions and values replayed, the sessions closed (or, keeping the
    // work copy checked out, handed over to new session records, which the
    // entries then hold).
    void copyNewObjects();
    // Step 7 too, keeping the work copy checked out with "copyservernew": the server's new objects since the
    // check-out come into the work copy as checked-out copies of the first session (documents only with their
    // files in the database; the others are named in the protocol).
    void copyServerNewObjects();
    // Step 11, kept checked out with stamps on (the server project's "PROTOCOLCHECKOUT"): the work copy's
    // objects of the sessions, with the new ones of both sides, that carry a stored "CHECKIN_USER" or
    // "CHECKIN_TIME" get the user and the time, as their server twins did; the stamps are not recorded.
    void stampWorkCopy();
    // Step 11: the stored files of changed documents go to their twins.
    void transferDocuments();
    // An as-built server keeps of the work copy's new documents only those released for it ("AS_BUILT_REL"
    // "1", a PDF among them marked "CREATED_BY_CHECKIN" in "P_checkindata"); the server copies of the others
    // are deleted again, unless the server made them itself; kept checked out, their work-copy documents are
    // listed in asBuiltList.
    void keepReleasedDocuments();
    // Step 13. Kept checked out on an as-built server, the documents of asBuiltList are new again: they leave
    // the session, forget their deleted server copies and are recorded as new below their major objects, so
    // that a later check-in copies them again.
    void finishSessions();
    void offerAsBuiltAgain();
    void releaseSessions();
    void cleanWorkCopy();
    // The question whether to delete the work copy now; true on Yes.
    bool confirmClean();

    // The yes/no question of the clean-up; 1002 means yes. Tests answer it.
    using YesNo = int (*)(const vc_String& text);
    static void setYesNoDialog(YesNo ask);

    // Read access for tests and the callers.
    bool isWaitingForChoice() const { return waitingForChoice; }
    zel_TableView* conflictView() const { return conflictTable; }
    const vc_Collection<zel_TableLine>& lines() const { return conflictLines; }
    const vc_SSPCollection<zel_PropertyObject>& foundObjects() const { return foundSet; }
    const vc_SSPCollection<zel_PropertyObject>& documentObjects() const { return documentSet; }
    const vc_SSPCollection<zel_PropertyObject>& revisionObjects() const { return revisionSet; }
    bool cleanOffered() const { return m_cleanOffered; }
    long long checkedOutCount() const { return m_checkedOutCount; }

public:
    // The data of the dialog, in the order of its description.
    zel_TableView* conflictTable = nullptr;
    // The conflict lines of the run (owned).
    vc_Collection<zel_TableLine> conflictLines;
    // One entry per check-out session the work copy's objects came from (owned).
    vc_Collection<gi_SessLst> sessionList;
    bool keepCheckedOut = false;
    bool waitingForChoice = false;
    ow_OutSession* newOutSession = nullptr;
    ow_OutSession* checkSession = nullptr;
    zel_PropertyObject* givenDocument = nullptr;
    bool serverIsAsBuilt = false;
    int minimumWidth = -1;
    int minimumHeight = -1;

    // The working sets of a run.
    vc_SSPCollection<zel_PropertyObject> foundSet;
    vc_SSPCollection<zel_PropertyObject> documentSet;
    vc_SSPCollection<zel_PropertyObject> revisionSet;
    std::set<zel_PropertyObject*> newWorkSet;
    std::set<zel_PropertyObject*> newServerSet;
    // The new server objects copied into the work copy (their server side).
    std::set<zel_PropertyObject*> serverCopiedSet;
    // Work-copy documents whose server copies the as-built server did not keep (kept checked out only).
    std::vector<zel_PropertyObject*> asBuiltList;
    // The four sets of the choice: the work copy's and the server's value
    // changes to leave out, and the link sets (position + 1 to leave out,
    // -(position + 1) to apply in normal check mode).
    std::set<int> skippedWorkValues;
    std::set<int> skippedServerValues;
    std::set<int> workLinkChoices;
    std::set<int> serverLinkChoices;

private:
    void initCheckIn();
    // The control of that name; null when the layout lacks it.
    VWindow* control(const wchar_t* name);
    void enableNamed(const wchar_t* name, bool enabled);
    // A check box that the layout lacks counts as unchecked.
    bool boxChecked(const wchar_t* name);
    // While the steps run, only "abortimport" takes input.
    void captureInput(bool on);
    void setUpConflictTable();
    void clearRun();
    void clearConflictLines();
    // Reads the protocol control, appends the text and writes it back.
    void addToProtocol(const vc_String& text);
    void disconnectServer();
    // CR LF, the text of the key, "...." and CR LF to the protocol; the
    // run winds down.
    void abortWith(const wchar_t* key);
    // The server's project database cannot be connected (or lacks the work
    // copy's project, by the key): the reason to the error file and in a
    // box, the run aborted; answers the protocol's lines of it.
    vc_String stopWithoutServer(const wchar_t* key);
    void hideExtendedCheck();
    void showCleanButton();
    // Undoes the session's changes back to the last commit.
    void undoRun();
    // The selected lines of the table (else its current line).
    void chosenLines(vc_Collection<zel_PropertyObject>& lines);
    void markSide(bool server);
    // The changed object of the current line; with server its server twin.
    zel_PropertyObject* currentLineObject(bool server);
    // The refusal of the entry when the object's project has no check-out
    // session; the message of a check-in with nothing checked out.
    static bool refusedAsNothingCheckedOut(zel_PropertyObject* object);
    static void tellNothingCheckedOut();

    // One table per session entry (same order as sessionList); the line
    // of a conflict line: its entry and row.
    std::vector<std::unique_ptr<zel_CheckInConflicts>> m_conflicts;
    std::map<const zel_TableLine*, std::pair<int, int>> m_lineSource;
    // The lines as the table shows them.
    vc_Collection<zel_PropertyObject> m_shownLines;
    ow_CheckPrjManager* m_serverManager = nullptr;
    zel_Project* m_serverProject = nullptr;
    bool m_captured = false;
    bool m_cleanOffered = false;
    bool m_finished = false;
    // What searchCheckedOut found the sessions hold.
    long long m_checkedOutCount = 0;
    static YesNo s_yesNo;
};
