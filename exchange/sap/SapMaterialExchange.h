#pragma once
// SapMaterialExchange: the object the material-side SAP runs work on
// (material export and import, reservations, clean-up, change, the SAP
// exchange of the main view). It holds the three exchange tables the run's
// parameter file names: the assignment table (property name; SAP field;
// optionally a property of the reference object and a text), the default
// table (SAP field; default value) and the configuration table (SAP field;
// access letters R, W, D). The caller makes one for a single run and
// destroys it when the run has returned; the object owns the table lines.
//
// Used on the user-interface thread; a run blocks it while the bridge runs.

#include "ErpPair.h"

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

class zel_PropertyObject;

// An exchange line: the entries (value, property and unit, ErpPair.h) of one
// object, sum line or catalogue item; an item list owns its lines and their
// entries.
using SapExchangeLine = ErpRecord;
using SapItemList = vc_Collection<SapExchangeLine>;

class SapMaterialExchange {
public:
    SapMaterialExchange();
    ~SapMaterialExchange();
    SapMaterialExchange(const SapMaterialExchange&) = delete;
    SapMaterialExchange& operator=(const SapMaterialExchange&) = delete;

    // --- exchange tables and settings ---------------------------------------------------------------------

    void readAssignTable(const vc_String& file);
    void readDefaultTable(const vc_String& file);
    void readConfigTable(const vc_String& file);
    vc_String sapAssignmentLine(const vc_String& sapField);
    vc_String sapPropertyName(const vc_String& sapField);
    vc_String sapFieldName(const vc_String& propertyName);
    vc_String sapDefaultValue(const vc_String& sapField);
    vc_String sapAccessRights(const vc_String& sapField);
    vc_String sapLogin();
    bool isSapOn();
    // An entry of the section "SAP-INITIALISIERUNG", read from that section
    // directly so that the environment's current section is never switched;
    // empty when missing.
    static vc_String sapSetting(const wchar_t* key);

    // --- run modes and parameter files --------------------------------------------------------------------

    bool readSapParameterFile(int runMode, vc_String& parameterFile, vc_String& fields, vc_String& requestFile,
                              vc_String& resultFile, vc_String& assignFile, vc_String& defaultFile,
                              vc_String& configFile);
    bool writeBridgeIniFile(const vc_String& file, const vc_String& fields, const vc_String& filter);

    // --- the bridge run frame -----------------------------------------------------------------------------

    // The bridge step every material-side run shares: the wait step
    // "WAIT_FOR_ERP" (with showProgress), the bridge (SapBridge) started with
    // the parameter file, the login, the password and the run's mode code
    // (none when empty), its end awaited. False, with the message
    // "INFO_ERROR_ON_PROGRAM" (after closing the wait display with
    // "WAIT_READY" when showProgress), when the bridge could not start.
    bool runBridge(const vc_String& parameterFile, const vc_String& runModeCode, bool showProgress = true);

    // The text shown for a progress key: its language text, looked up once
    // more as a key when shorter than 40 characters.
    static vc_String waitText(const vc_String& key);
    // The wait display of a run, each call skipped when no error manager is
    // registered: opened with the start text (and shown as step 0), a step,
    // closed with a final text. The arguments are language keys.
    static void showWaitStart(const wchar_t* key);
    static void showWaitStep(const wchar_t* key, int step);
    static void showWaitEnd(const wchar_t* key);
    // The password the material-side runs hand to the bridge: the stored
    // "SAP_PWD" turned back with the login name. It goes to SapBridge only.
    vc_String bridgePassword();

    // --- the material request and result files ------------------------------------------------------------

    // The tag column is the last whose property is tagProperty: in a summed
    // reservation (kind 8) its markings make way for "*" and go into the
    // order text.
    bool writeMaterialRequest(int runKind, zel_PropertyObject* reference, const vc_String& file,
                              const vc_String& fields, const SapItemList& items,
                              const vc_String& tagProperty = vc_String(L"PLANT_BMK"));
    bool readMaterialResult(int runKind, zel_PropertyObject* reference, const vc_String& file, SapItemList& items);

    // --- material export and import, the main view's exchange --------------------------------------------

    bool exportMaterialsToSap();
    bool importMaterialsFromSap();
    bool exportMaterialsToSapViaErrorManager();
    bool importMaterialsFromSapViaErrorManager();
    // The request writer of the view's exchange: writeMaterialRequest with
    // the project's "SAP_TAGGING" property name as the tag column,
    // "PLANT_BMK" without project or value.
    bool writeTaggedMaterialRequest(int runMode, zel_PropertyObject* project, const vc_String& file,
                                    const vc_String& fields, const SapItemList& items);
    // The steps the four catalogue runs share: the catalogue choice and the
    // catalogue update go to the selector library, or, for the view's
    // exchange, to the registered error manager.
    bool runCatalogExchange(int runMode, bool viaErrorManager);

    // --- reservations, material export, clean-up and change ----------------------------------------------

    bool createReservations(vc_Collection<zel_PropertyObject>& objects, int kind);
    bool reserveMaterials(vc_Collection<zel_PropertyObject>& objects);
    void buildObjectItems(zel_PropertyObject* project, vc_Collection<zel_PropertyObject>& objects,
                          const vc_TokenString& names, SapItemList& items);
    void writeItemsToObjects(SapItemList& items);
    bool exportNewMaterials(vc_Collection<zel_PropertyObject>& objects);
    bool cleanReservations(vc_Collection<zel_PropertyObject>& objects);
    bool changeMaterials(vc_Collection<zel_PropertyObject>& objects);
    bool exportAndReserve(vc_Collection<zel_PropertyObject>& objects, int kind);

    // Which of the given objects an object run sends; the others leave the
    // caller's collection.
    enum class SapSelection { all, openReservation, toReserve, toExport };
    // What tells the object runs apart.
    struct SapObjectRun {
        int runMode;      // parameter file, request and result
        int requestMode;  // the request writer's own rules
        int resultMode;
        const wchar_t* bridgeMode;  // RUNNINGMODE of the bridge
        const wchar_t* startText;   // wait text of step 0
        SapSelection selection;
        bool stopWhenNoneLeft;            // true: an empty selection ends the run at once
        bool withProject;                 // the first object's project is the reference object
        const wchar_t* const* sumValues;  // null-ended names summed after SUMLOIDS;SUM, null: no summing
        bool showSumStep;                 // step 1 shown although nothing is summed
    };
    bool runObjectExchange(const SapObjectRun& run, vc_Collection<zel_PropertyObject>& objects);
    // Destroys the items with their entries and empties the list.
    static void clearItems(SapItemList& items);

    // --- state --------------------------------------------------------------------------------------------

    vc_Collection<vc_TokenString> assignTable;
    vc_Collection<vc_TokenString> defaultTable;
    vc_Collection<vc_TokenString> configTable;
};
