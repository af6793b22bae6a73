#pragma once
// MaintenanceErpInterface: the plant-maintenance exchange with SAP. Plant
// objects go to SAP as equipment records (one E record each) with their
// characteristics (M records); SAP's answer is written back into the
// objects, and deletion objects ("QBR-SDEL") that SAP confirms as deleted
// are deleted here. Each exchange runs the bridge twice: a first pass that
// answers the request, and a confirmation pass once the answer has been
// taken over.
//
// A run given the path of a parameter file is a batch run: its texts go to
// standard output instead of the wait display, and it may write a result
// table of the fields a field-list file names. One object serves one run;
// the menu makes it on the stack and lets it go afterwards.

#include "ErpInterface.h"

#include "vc_String.h"
#include "vc_TokenString.h"

class zel_PropertyObject;

class MaintenanceErpInterface : public ErpInterface {
public:
    // What a plant-maintenance parameter file names.
    struct PmParameters {
        vc_String equipmentFields;  // E_FIELDS: ";" list
        vc_String characteristics;  // "P_loid;" and the M_FIELDS lists
        vc_String classes;          // M_FIELDS_CLASSES elements joined by "|"
        vc_String requestFile;      // CAEFILE
        vc_String resultFile;       // SAPFILE
        vc_String defaultFile;      // DEFAULTFILE
        vc_String configFile;       // KONFIGFILE
        vc_String login;            // SAP_LOGIN
        vc_String storedPassword;   // SAP_PWD, scrambled; never shown
    };

    // The run codes of the request and result files.
    static constexpr int kNewModify = 32;
    static constexpr int kDelete = 256;

    MaintenanceErpInterface();
    ~MaintenanceErpInterface();

    // The optional texts are null when absent. A parameter file makes the
    // run a batch run; a result table replaces the error collection; the
    // field list is read only with a result table; a given user and a given
    // (plain) password replace those of the parameter file or the settings.
    bool runPmNewModify(vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>* errors,
                        const wchar_t* parameterFile = nullptr, const wchar_t* resultTable = nullptr,
                        const wchar_t* fieldListFile = nullptr, const wchar_t* user = nullptr,
                        const wchar_t* password = nullptr);
    bool runPmDelete(vc_Collection<zel_PropertyObject>& objects, const wchar_t* parameterFile = nullptr,
                     const wchar_t* resultTable = nullptr, const wchar_t* fieldListFile = nullptr,
                     const wchar_t* user = nullptr, const wchar_t* password = nullptr);
    // The request of a deletion of the objects that have an equipment in
    // SAP, written to requestFile without a bridge run.
    bool exportPmDeleteRequest(vc_Collection<zel_PropertyObject>& objects, const wchar_t* parameterFile,
                               const vc_String& requestFile);
    // Releases the objects for sending; always true.
    bool markForTransfer(vc_Collection<zel_PropertyObject>& objects);
    // ";" and each writable field of the configuration table with ";"; the
    // text is left alone when the parameter file cannot be read.
    void pmWritableFields(vc_String& list);
    // Appends the object of each result line with an error message.
    void collectPmErrorObjects(ErpRecordList& lines, vc_Collection<zel_PropertyObject>* errors);

    // --- the exchange files ---

    // path: in the given path or empty, out the path read (empty on failure).
    bool readPmParameterFile(const vc_String& key, vc_String& path, PmParameters& parameters);
    bool writePmRequestFile(int runCode, zel_PropertyObject* project, const vc_String& path,
                            const vc_String& equipmentFields, const vc_String& characteristics,
                            const vc_TokenString& classes, ErpRecordList& lines);
    // Appends to lines; one line per LOID, where the LOID first occurs.
    bool readPmResultFile(int runCode, zel_PropertyObject* project, const vc_String& path, ErpRecordList& lines);
    void readPmFieldList(const vc_String& path);
    void writePmResultTable(const vc_String& path, ErpRecordList& lines);

    // The names of the batch result table (separator ";").
    vc_TokenString fieldList;

private:
    bool runPm(vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_PropertyObject>* errors, bool deletion,
               const wchar_t* parameterFile, const wchar_t* resultTable, const wchar_t* fieldListFile,
               const wchar_t* user, const wchar_t* password);
};
