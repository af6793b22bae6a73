#pragma once
// ErpInterface: the working object of every exchange with an ERP system, and
// the rest of the system's view of the ERP settings (the section
// "SAP-INITIALISIERUNG" of the configuration). One object serves one
// operation: the caller makes it on the stack, uses it and lets it go. It
// carries what a run needs besides the objects exchanged: the line tables
// read from the table files the parameter file names, the time to wait for a
// result file, the folder of backup copies, the encoding of the exchange
// files and the command being run.
//
// The base collection holds the lines of the assign table; the object owns
// the lines of its four tables. The command list owns the commands for the
// life of the program; `currentCommand` points into it.
//
// Used on the user-interface thread (and the benchmark worker when a
// connection asks a setting); the command list and the shared login block
// are process-wide and not guarded.

#include "ErpPair.h"

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <cstdint>

class vc_FileReader;
class zel_Property;
class zel_PropertyObject;
class zel_String;
class zel_TokenString;

// One ERP command of the settings ("MENU_SAP_CMD_..." entries) and its
// command file. A plain record; `ErpInterface::customCommands` fills it.
struct CustomSAPCommand {
    vc_String key;
    vc_String menuText;
    vc_String helpText;
    vc_String commandFile;
    vc_TokenString objectTypes;
    vc_TokenString objectFilter;
    int32_t number = 0;
    bool onlyTreeCmd = false;
    bool onlyTreeCmdTwo = false;
    bool sum = false;
    bool exportFlagSet = false;
    bool continueOnNoResult = false;
    bool noWait = false;
    bool askLogin = false;
    bool cccSkipOld = false;
    vc_String sumPrefix;
    vc_String sumAddTo;
    vc_String watchField;
    vc_String refreshField;
    vc_String interfaceType;
    vc_TokenString rollbackFields;
    vc_TokenString rollbackFieldsCopy;
    vc_TokenString exportFlags;
    vc_TokenString catalogueUpdateProperties;

    CustomSAPCommand();
};

// A record (ErpPair.h): the pairs of value, field and unit of one object or
// result row.
// A record list: one record per object or result row; its owner destroys the
// records and their pairs.
using ErpRecordList = vc_Collection<ErpRecord>;
// A record list that destroys its records and their pairs at destroy and
// when it goes.
struct ErpOwnedRecords : ErpRecordList {
    ~ErpOwnedRecords() override { destroy(); }
    void destroy();
};

class ErpInterface : public vc_Collection<vc_TokenString> {
public:
    ErpInterface();
    ~ErpInterface();
    ErpInterface(const ErpInterface&) = delete;
    ErpInterface& operator=(const ErpInterface&) = delete;

    // --- the object and its settings ------------------------------------------------------------------------

    // Each reads its entries straight from the section "SAP-INITIALISIERUNG"
    // (a missing one is empty text); the environment's current section is
    // never switched. Comparisons are exact.
    bool isSapOn();
    vc_String sapLogin();
    // The stored, scrambled form; only unscrambleErpPassword reads it.
    vc_String sapPasswordEntry();
    vc_String sapSystem();
    vc_String sapDefaultPath();
    bool isSapUpdateOnOpen();
    bool isSapFastUpdate();
    bool useChangeManager();
    vc_String sapEntry(const vc_String& key);
    vc_String sapFilePath(const vc_String& key);
    // name unchanged when it holds a colon or begins with "/" (a drive, or
    // the root of this system's file tree); else base, "\" and name.
    static vc_String resolvePath(const vc_String& base, const vc_String& name);
    // The user manager's name of the logged-in user, else the "P_name" of
    // the user's object (the system database connected only for the look-up).
    vc_String currentUserName();
    // The application's close gives back what the runs keep open for the
    // login; the login never goes through shared memory, so nothing is kept.
    static void closeSapSharedMemory();

    // --- the exchange tables ------------------------------------------------------------------------------

    void readAssignTable(const vc_String& path);
    void readConfigTable(const vc_String& path);
    void readDefaultTable(const vc_String& path);
    vc_String internalFieldName(const vc_String& externalName);
    vc_String internalFieldNames(const vc_String& externalName, const vc_String& separator);
    vc_String externalFieldName(const vc_String& internalName);
    vc_String assignLine(const vc_String& externalName);
    vc_String fieldAccess(const vc_String& externalName);
    vc_String defaultValue(const vc_String& externalName);
    bool isReadField(const vc_String& externalName);
    bool isWriteField(const vc_String& externalName);
    bool hasDefault(const vc_String& externalName);
    // The value of the record's first pair of that field name (compared
    // exactly), and its replacement; empty, and nothing, without one.
    static vc_String resultValue(ErpRecord* record, const vc_String& name);
    static void setResultValue(ErpRecord* record, const vc_String& name, const vc_String& value);
    // The record's first pair whose field name equals the name without
    // regard to case; null without one or without a record.
    static ErpPair* findPairByName(ErpRecord* record, const vc_String& name);
    static vc_String importValue(const vc_String& text);
    vc_String exportValue(const vc_String& text, const vc_String& externalName);
    static void cleanValue(vc_String& text);

    // --- attribute exchange and object filters ------------------------------------------------------------

    void readAttributeExchange();
    vc_String exchangeAttributeName(const wchar_t* name, const vc_String& objectText);
    bool matchesFilter(zel_PropertyObject* object, const zel_String& condition);
    bool matchesFilter(zel_PropertyObject* object, const vc_String& condition);

    // --- file helpers -------------------------------------------------------------------------------------

    // What waitForResultFile needs of its surroundings: the clock it waits
    // on, the wait cursor and the question for a file when none came. The
    // default waits on the tick counter, shows no cursor and has nobody to
    // ask (a headless run answers "no file"); the user interface installs
    // its own, tests a virtual clock.
    class WaitHost {
    public:
        virtual ~WaitHost();
        virtual uint32_t tickCount();
        virtual void sleep(uint32_t milliseconds);
        virtual void setBusy(bool busy);
        // An existing file the user picks: title, initial folder and a filter
        // of "|"-ended description and pattern pairs; false when cancelled.
        virtual bool chooseFile(const vc_String& title, const vc_String& initialFolder, const vc_String& filter,
                                vc_String& path);
    };
    // Installs the host (the caller keeps it; null: the default) and returns
    // the one it replaces (null for the default).
    static WaitHost* setWaitHost(WaitHost* host);

    // The plain password of the stored, scrambled one. It goes to the bridge
    // only, never into a log, a message, a command line or an environment.
    static vc_String unscrambleErpPassword(const vc_String& stored, const vc_String& login);
    void newGuidText(vc_String& out);
    void expandPlaceholders(vc_String& first, vc_String& second);
    // Looks for the file (wildcards allowed) for up to resultWaitTime ms;
    // without it and not quiet, the wait host may let the user pick one.
    bool waitForResultFile(vc_String& path, bool quiet);
    // Moves the file to its ".bak" (in logPath when set): only over a plain
    // file or nothing, never through a link; a failed move leaves both.
    void backupFile(const vc_String& path);
    bool ensureFolder(const vc_String& path);
    int pathKind(const vc_String& path);
    void ensureFolderOfFile(const wchar_t* path);

    // --- the parameter file -------------------------------------------------------------------------------

    bool readParameterFile(vc_String key, vc_String& parameterFile, vc_String& fields, vc_String& requestFile,
                           vc_String& resultFile, vc_String& assignFile, vc_String& defaultFile, vc_String& configFile,
                           zel_TokenString& filter, vc_String& sumKey, bool& abap);
    bool writeBridgeIni(const vc_String& path, const vc_String& fields, const vc_String& filter);
    vc_String sapFilePathUpperKey(const vc_String& key);
    vc_String keyFileValue(const vc_String& path, const vc_String& key, const vc_String& defaultValue);
    // The file the settings entry key names, completed against
    // SAP_DEFAULT_PATH; for an empty entry the user is asked (the language
    // text of questionKey) and the answer is taken as it is. False when the
    // question is declined or nobody can be asked.
    bool erpFileFromSettings(const vc_String& key, const wchar_t* questionKey, vc_String& path);
    // The parameter file of the settings entry key (the user asked for one
    // when the entry is empty), opened in reader. False, parameterFile
    // empty, when there is none or it cannot be opened.
    bool openParameterFile(const vc_String& key, vc_String& parameterFile, vc_FileReader& reader);

    // --- request and result lines -------------------------------------------------------------------------

    // Appends one record per object: a pair per field of the ";"-list (then
    // the fields of the object's type in typeFields, "type;field;..." entries
    // joined by "|") that the object has. A "UNIT" after a field adds the
    // unit to its pair; descriptive records begin with the type's text and
    // code and give a magnitude's pair its unit. The caller owns the records.
    void buildRequestLines(zel_PropertyObject* project, vc_Collection<zel_PropertyObject>& objects,
                           const vc_TokenString& fields, ErpRecordList& records, bool descriptive,
                           const vc_TokenString* typeFields, bool formatted);
    // The header line fields, then one row per record in its column order;
    // the current command's sums and the requester column filled in. False
    // when the file cannot be written; the earlier file then stays.
    bool writeRequestFile(zel_PropertyObject* project, const vc_String& path, const vc_String& fields,
                          ErpRecordList& records);
    // Appends a record per result row (comment and empty lines skipped) of
    // the readable columns, each value imported whole into the pair of its
    // column's field, units joined to the field before them. False when the
    // file cannot be read.
    bool readResultFile(zel_PropertyObject* project, const vc_String& path, ErpRecordList& records);
    // Writes the values of each record into the objects whose LOIDs (","
    // between them) its first pair holds.
    void writeBackResults(zel_PropertyObject* project, ErpRecordList& records);

    // --- the command list and command files ---------------------------------------------------------------

    // The process-wide command list, read from the settings on the first call
    // and kept, with the command files as they were then, until the program ends.
    vc_Collection<CustomSAPCommand>& customCommands();
    // Forgets the list read, so that the next customCommands reads the
    // settings again (the tests' way to read other ones). Pointers into the
    // list, currentCommand among them, are left dangling.
    static void forgetCustomCommands();
    void readCommandFile(CustomSAPCommand& command);
    // Make the first command of that number (the list is not filled here) or
    // key (filled when it is not yet) the current command; null when none fits.
    CustomSAPCommand* selectCommandByNumber(int32_t number);
    CustomSAPCommand* selectCommandByKey(const vc_String& key);

    // --- the observation file -----------------------------------------------------------------------------

    // The texts appended to observedFields and noOverwrite belong to the
    // caller.
    void readObservationFile(vc_Collection<vc_String>& observedFields, vc_TokenString& watchField,
                             vc_TokenString& rollbackFields, vc_TokenString& rollbackFieldsCopy,
                             vc_Collection<vc_String>* noOverwrite, vc_TokenString* warningCondition);

    // --- the general SAP exchange run ---------------------------------------------------------------------

    bool runSapExchange(vc_Collection<zel_PropertyObject>& objects, int32_t commandNumber, CustomSAPCommand* command);

    // --- the catalogue update -----------------------------------------------------------------------------

    void removeOutdatedCatalogObjects(vc_Collection<zel_PropertyObject>& selected,
                                      vc_Collection<zel_PropertyObject>& ignored);
    void updateCatalogObjects(const vc_TokenString& properties, zel_PropertyObject* project, ErpRecordList& results);

    // --- the SAP bridge step of the requisition and customer runs -------------------------------------------

    // The wait step "WAIT_FOR_ERP", then the bridge with the parameter file,
    // the exchange folder, the login and the stored password (SapBridge:
    // never on a command line). False, with the wait ended and the user
    // told, when it could not be started.
    bool runSapBridge(const vc_String& parameterFile);

    // --- purchase requisition runs (the SAP interface) ------------------------------------------------------

    bool createRequisitionMaterials(vc_Collection<zel_PropertyObject>& objects);
    bool createRequisitions(vc_Collection<zel_PropertyObject>& objects, bool commercialSplit);
    bool deleteRequisitions(vc_Collection<zel_PropertyObject>& objects);
    bool writeRequisitionRequestFile(int runCode, zel_PropertyObject* reference, const vc_String& path,
                                     const vc_String& header, ErpRecordList& lines);
    bool readRequisitionResultFile(int runCode, zel_PropertyObject* reference, const vc_String& path,
                                   ErpRecordList& lines);
    // The first entry of the line whose field name equals the name without
    // regard to case; null without one or without a line.
    static ErpPair* findRequestEntry(ErpRecord* line, const vc_String& name);

    // --- requisitions with attachment positions (the SAP interface) ---------------------------------------

    // The main objects (requisition and position numbers both 0) and the
    // attachments of their "ZEL-ECAE" majors are sent; the positions SAP
    // gives the attachments are gathered on the main object. The deletion
    // sends the objects that have a requisition number. Objects that fail
    // the parameter file's FILTER are taken out of the caller's collection.
    bool createAttachmentRequisitions(vc_Collection<zel_PropertyObject>& objects, bool commercialSplit);
    bool deleteAttachmentRequisitions(vc_Collection<zel_PropertyObject>& objects);
    // Appends each main object and then its attachments to transfer, and per
    // main object a group ("," list: its "P_loid", then its attachments'),
    // or a null place for a main object without "P_loid". The groups belong
    // to the caller.
    void collectAttachmentGroups(vc_Collection<zel_PropertyObject>& objects,
                                 vc_Collection<zel_PropertyObject>& transfer, vc_Collection<vc_TokenString>& groups);
    // Writes the result lines into their objects, then the attachments'
    // positions and errors onto their main objects.
    void writeAttachmentPositions(zel_PropertyObject* reference, ErpRecordList& results,
                                  vc_Collection<vc_TokenString>& groups);
    // One error notice when any result line carries an error number or text.
    void reportTransferErrors(ErpRecordList& results);
    void removeFilteredObjects(vc_Collection<zel_PropertyObject>& objects, const zel_String& filter);
    bool writeAttachmentRequestFile(int runCode, zel_PropertyObject* reference, const vc_String& path,
                                    const vc_String& header, ErpRecordList& lines);
    bool readAttachmentResultFile(int runCode, zel_PropertyObject* reference, const vc_String& path,
                                  ErpRecordList& lines);
    vc_String personnelNumberOfCurrentUser();

    // --- state --------------------------------------------------------------------------------------------

    vc_Collection<vc_TokenString> configTable;
    vc_Collection<vc_TokenString> defaultTable;
    vc_Collection<vc_TokenString> attributeTable;
    uint32_t resultWaitTime = 0;  // milliseconds
    vc_String logPath;            // ends with "\" once set
    bool unicodeExchange = false;
    CustomSAPCommand* currentCommand = nullptr;
};
