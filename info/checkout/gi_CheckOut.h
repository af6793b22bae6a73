#pragma once
// gi_CheckOut: the dialog that takes a part of a project out of the project
// database into a work copy in another project database ("CheckOut"), or
// copies the objects into another database ("CheckCopy"). The user picks the
// target database (and, when copying, a project in it), sets the options of
// the transfer, starts the run and watches its protocol.
//
// The check-in dialog and the status dialog derive from this class and reuse
// its members, its control set-up, its button handlers and its timer: the
// members are protected, the set-up, the first sheet and the tick virtual,
// and a derived class may put a timer of its own in place of `timer`.
//
// The run (onStart, onTick, onAbort, endRun) and the worker come in their
// own files and in their own section at the end of the class.
//
// The run talks to the worker through three files: the parameter file (one
// KEY=value line each, written and read here), the status file ("OK" and a
// zero byte at first, the worker's "EXIT ..." line at its end) and the
// message file. They live in a private temporary folder of the process with
// names nobody can foresee (mkstemp).

#include "zel_InfoObject.h"

#include "vc_Collection.h"
#include "vc_String.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class VTimer;
namespace win {
class HostProbe;
}
class ow_CheckPrjManager;
class ow_OutSession;
class zel_Project;
class zel_PropertyObject;

// Appends CR LF to a protocol or message text.
void appendLineEnd(vc_String& text);

// The current local date and time in the protocol's 24 characters:
// "Mon Dec 21 08:05:09 2026" (English three-letter weekday and month, the
// day in two digits).
vc_String protocolStamp();
// The same for a given moment (seconds since the epoch, local time).
vc_String protocolStamp(long long secondsSinceEpoch);
// A time-stamped protocol line: the language text of the key, a blank, the
// stamp of now and CR LF.
vc_String stampedProtocolLine(const wchar_t* key);

// The option bits of a run (`options`; DIALOG_STATUS of the parameter file).
namespace gi_CheckOutOption {
constexpr int32_t SubObjects = 0x0001;        // "subobj": structure sub objects too
constexpr int32_t MajorObjects = 0x0002;      // always: the major objects of the set
constexpr int32_t LockObjects = 0x0004;       // "lockobj": mark the objects checked out
constexpr int32_t EditDocuments = 0x0020;     // "docuedit": documents for editing
constexpr int32_t Connections = 0x0080;       // "connections" (always when checking out)
constexpr int32_t ResetAccess = 0x0100;       // "resetpacl"
constexpr int32_t ResetObjectRev = 0x0200;    // "resetobjrev"
constexpr int32_t ResetDocumentRev = 0x0400;  // "resetdocurev": revision records keep their files
constexpr int32_t ResetCreator = 0x0800;      // "resetcreator"
constexpr int32_t NoReports = 0x1000;         // "noreport": report documents stay out
constexpr int32_t AutoMerge = 0x2000;         // "automerge"
constexpr int32_t NoDrawingSubs = 0x4000;     // "nodrawingsub": drawings below drawings stay out
}  // namespace gi_CheckOutOption

// The parameter file between the dialog and the worker.
struct gi_CheckOutParameters {
    vc_String serverDbName;    // SERVER_DB_NAME
    vc_String clientDbName;    // CLIENT_DB_NAME
    vc_String projectLoid;     // PROJECT_LOID
    vc_String outSessionLoid;  // OUTSESSION_LOID
    vc_String addString;       // ADD_STRING
    vc_String messageFile;     // MSG_FILE
    vc_String statusFile;      // STATUS_FILE
    vc_String clientDomain;    // CLIENT_DOMAIN
    vc_String doString;        // DO_STRING
    vc_String recheckObjects;  // RECHECK_OBJECTS
    int32_t dialogStatus = 0;  // DIALOG_STATUS

    // Copy mode: word 0 of DO_STRING is "COPY"; the target project is word 1.
    bool copyMode() const;
    vc_String targetProject() const;

    // Writes the keys in their fixed order, one KEY=value line each; false
    // when the file cannot be written (an old file then stays).
    bool write(const vc_String& path) const;
    // Reads the file: each line split at its first "=", unknown keys
    // ignored, the last of a repeated key kept. False when the file cannot
    // be read (the values then stay as they were).
    bool read(const vc_String& path);
    // The same on text (lines separated by LF or CR LF).
    void readText(const std::string& text);
};

// One record of ADD_STRING: a link between object A, which the work copy
// holds already, and object B, which the run brings.
struct gi_CheckOutLinkRecord {
    uint32_t a0 = 0, a1 = 0;  // A's identity words
    vc_String aType;
    uint32_t b0 = 0, b1 = 0;  // B's identity words
    vc_String bType;
    int32_t position = 0;    // B's position in the dialog's object set
    int32_t linkKind = 0;    // 8, 4, 32 or -8
    vc_String word8, word9;  // connection description words (kind 32)

    // Records are joined by "@", the words of one record by ";"; missing
    // words read as empty (numbers 0).
    static std::vector<gi_CheckOutLinkRecord> parse(const vc_String& text);
    vc_String text() const;
};

class gi_CheckOut : public zel_InfoObject {
    V_CLASS(gi_CheckOut)
public:
    gi_CheckOut();
    explicit gi_CheckOut(VWindow* parent);
    ~gi_CheckOut() override;

    // The entries: the dialog for one object or for a selection, as a
    // check-out (copyMode false) or a copy. Nothing happens for a null
    // object or an empty selection; a project that is itself a work copy
    // gets "INFO_ALREADYCHECKEDOUT" and no dialog.
    // (Virtual so that callers' tests can record the call.)
    virtual void open(zel_PropertyObject* object, bool copyMode);
    void openForObjects(const vc_Collection<zel_PropertyObject>& objects, bool copyMode);
    // Whether the project holds a check-session record (it is a work copy).
    static bool hasCheckSession(zel_Project* project);
    // The target database the user chose, as listed.
    const vc_String& getClientDbName() const { return clientDbName; }

    // Sheet 0 shows; the Quintar controls stay hidden unless "QUINTAR" is on.
    void selectSheet0() override { showFirstSheet(); }
    virtual void showFirstSheet();
    // The controls of the layout: standard controls, database list, option
    // boxes, handlers. The check-in and status dialogs call it from theirs.
    virtual void setUpControls();

    // ----- the lists and the option boxes --------------------------------
    void fillDatabaseList();
    void onDatabaseSelected();
    void fillProjectList();
    void onDocuEdit();
    void onDocuRead();
    // The option bits from the check boxes (a missing box counts unchecked).
    int32_t readOptions();
    void onShowProtocol();
    void onChangeWork();
    // The file the editor button writes ("protocol.txt" in the private
    // temporary folder); empty when there is no folder.
    static vc_String protocolFilePath();

    // The settings of the lists: the default check-out database
    // ("DEFAULT_CHECKDB") and the default server ("DEFAULT_SERVER").
    static vc_String defaultCheckDb();
    static vc_String defaultServer();
    // How a server is asked whether it answers (the ping of the system
    // while null); tests install their own.
    static void setHostProbe(win::HostProbe* probe);
    // The wait for a server's answer, the probe's second included.
    static constexpr uint32_t kPingTimeoutMs = 4000;
    // The estimate of a check-out's or a check-in's copy of that many
    // objects, in seconds, at this system's pace: the step texts show it in
    // seconds below two minutes, else in minutes.
    static uint32_t estimatedSeconds(uint64_t objects);

    // ----- object selection ----------------------------------------------
    void selectObjects();
    bool sumDocumentSizes(vc_String& names);
    void separateKnownObjects();
    void buildLinkString();

    // ----- protocol and the worker's files -------------------------------
    // A new row of the protocol control: CR LF, then the line.
    void appendProtocol(const vc_String& line);
    // The language text of the key, a blank, the stamp and CR LF.
    void appendStampedProtocol(const wchar_t* key);
    // Writes the text over the start of the existing status file.
    void writeStatusFile(const vc_String& text);
    // Creates the status file ("OK" and a zero byte) and the message file
    // under new private names (statusFile, messageFile); false when either
    // cannot be made.
    bool createRunFiles();
    // A new private file name for the run's files in the process's private
    // temporary folder (made empty, mode 0600); empty when none can be made.
    static vc_String privateTempFile(const char* prefix);
    // The process's private temporary folder (mode 0700, made on first use
    // below the environment's temporary folder); empty when none can be made.
    static vc_String privateTempFolder();

    // ----- the run (its own files) ---------------------------------------
    virtual void onStart();
    virtual void onTick();
    virtual void onAbort();
    virtual void endRun(bool success);
    void releasePasteContainer();

    // Read access for the worker, the derived dialogs and tests.
    const vc_SSPCollection<zel_PropertyObject>& checkOutObjects() const { return checkOutSet; }
    const vc_SSPCollection<zel_PropertyObject>& fileObjects() const { return fileSet; }
    const vc_SSPCollection<zel_PropertyObject>& lockObjects() const { return lockSet; }
    const vc_SSPCollection<zel_PropertyObject>& lockedObjects() const { return lockedSet; }
    const vc_SSPCollection<zel_PropertyObject>& knownObjects() const { return knownSet; }
    const vc_SSPCollection<zel_PropertyObject>& recheckObjects() const { return recheckSet; }
    // Empties the six working sets (each run does at its start).
    void clearWorkingSets();
    // The protocol control's text (protocolText without the control).
    vc_String protocol();

protected:
    void initMembers();
    // The guard of the entries: a work copy is not checked out again.
    static bool refusedAsWorkCopy(zel_PropertyObject* object);
    // A private file holding the logged-in user's identity for the
    // engineering module; empty when it cannot be written.
    static vc_String writeUserFile();
    // The check box of that name; null when the layout lacks it.
    VCheckBox* checkBox(const wchar_t* name);
    void setChecked(const wchar_t* name, bool checked);
    bool isChecked(const wchar_t* name);
    void enableControl(const wchar_t* name, bool enabled);
    void hideQuintarControls();
    static bool quintarOn();

    // Object selection helpers.
    void joinObject(zel_PropertyObject* object);
    void collectSubObjects(zel_PropertyObject* object);
    void filterDrawingObjects(vc_Collection<zel_PropertyObject>& candidates);
    void addDocumentGroups(vc_SSPCollection<zel_PropertyObject>& set);
    void addDrawingStructure(vc_SSPCollection<zel_PropertyObject>& set);
    void addDrawingStructureOf(zel_PropertyObject* object, vc_SSPCollection<zel_PropertyObject>& result,
                               vc_SSPCollection<zel_PropertyObject>& visited);
    void addCompositeObjects(vc_SSPCollection<zel_PropertyObject>& set);
    void addDocumentsByRevision(const vc_Collection<zel_PropertyObject>& candidates,
                                vc_SSPCollection<zel_PropertyObject>& target);
    void addGraphicObjects(vc_SSPCollection<zel_PropertyObject>& set);
    // The project's check-out manager (made when missing); null without project.
    ow_CheckPrjManager* manager();

public:
    // The data of the dialog, in the order of its description; reached by
    // the run, the worker and the derived dialogs.
    std::unique_ptr<VTimer> timer;
    zel_Project* project = nullptr;
    ow_CheckPrjManager* checkManager = nullptr;
    ow_OutSession* outSession = nullptr;
    vc_String stepText;
    vc_String protocolText;
    int32_t stepCounter = 0;
    int32_t options = 0;
    int32_t fileSizeKb = 0;
    bool copyMode = false;
    bool serverIsLocal = false;
    bool serverIsRemote = false;
    bool useExternalWorker = false;
    bool abortRequested = false;
    bool stampProjectTime = true;
    bool serverFromSetting = false;
    bool documentChoiceEnabled = true;
    void* pasteContainer = nullptr;
    vc_String clientDbName;
    vc_String exitValue;
    vc_String addString;
    vc_String messageFile;
    vc_String statusFile;
    vc_Collection<zel_PropertyObject> objects;

    // The working sets of a run. They belong to the dialog (one run at a
    // time per dialog) and are cleared at the start of each run.
    vc_SSPCollection<zel_PropertyObject> checkOutSet;
    vc_SSPCollection<zel_PropertyObject> fileSet;
    vc_SSPCollection<zel_PropertyObject> lockSet;
    vc_SSPCollection<zel_PropertyObject> lockedSet;
    vc_SSPCollection<zel_PropertyObject> knownSet;
    vc_SSPCollection<zel_PropertyObject> recheckSet;

private:
    void enter(bool copy);
    // The objects the sub-object walk of one selection went through.
    vc_SSPCollection<zel_PropertyObject> m_walked;

    // ===== the run, the worker and the copy mode =====
public:
    // The worker in this thread: reads the parameter file (and deletes it),
    // builds the work copy, writes protocol lines into the protocol control
    // and, at a successful end, the exit text into the status file. The
    // result is gi_CheckOutWorker::run's (1 when the file cannot be read).
    int runWorker(const vc_String& parameterFile);

    // The run's steps, one per tick (onTick): 1 when stepText holds text
    // for the protocol.
    int step();
    // Whether the worker must run as a program of its own (useExternalWorker).
    void chooseWorker();
    // The out session of the run with the objects to check out; false when
    // it cannot be made.
    bool createSession();
    // The parameter file and the run's files, then the worker in this thread
    // or as a process of its own.
    void startWorker();
    // True while the worker goes on; reads its messages and its exit line.
    bool pollWorker();
    // The session's objects and the project read again after the worker.
    void refreshSessionObjects();
    // Whether a worker process was started and still runs.
    bool workerProcessRunning() const;

private:
    // The steps of step, by the step counter (5 does nothing but count on).
    int stepSelectObjects();
    int stepSumDocuments();
    int stepMarkObjects();
    int stepCreateSession();
    int stepStartWorker();
    int stepAwaitWorker();
    // The abort's count-down, one step back per tick.
    int countDown();
    // The marks of this run taken off again (objects of lockSet).
    void releaseMarks();
    // The check-run mark of the objects the run was started for: set while the run works on them, so that the
    // trees show them as taking part in a running check-out.
    void markRunObjects(bool on);
    // Ends a step that failed: its keys, "ERROR_CHECK", and the count-down
    // from this step, which takes the session and the marks back.
    int failStep(std::initializer_list<const wchar_t*> keys);
    // stepText gets the language text of the key.
    void addText(const wchar_t* key);
    void armTimer(int milliseconds);
    // The text appended to the protocol control's text as it stands.
    void appendToProtocolControl(const vc_String& text);
    struct WorkerProcess;
    std::shared_ptr<WorkerProcess> m_worker;
    int m_savedMultiUser = 0;
};
