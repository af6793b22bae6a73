#pragma once
// owu_ObjectExport: the object through which one report is made. A caller
// builds it on its stack for one report, lets it read the report's definition
// file ("start.tpl" or another ".tpl"), prepares its languages, sets a few
// switches, runs the report and destroys it. In between it carries every
// setting of the report: the document to make, the current table's
// definition, the column sets, the report languages and the objects.
//
// A definition file is a list of key lines "KEY=value". The settings of
// table 1 stand under plain keys, those of table n+1 under "KEY_n"; the
// tables end at the first missing "QUERY_n". Every other key that is no
// table key is a column set: an object-type code (or "STANDARD") and the ";"
// list of the properties that are the columns of its rows.
//
// The fields are public: the report run, the spreadsheet and Word outputs and
// the report creation read and set them directly.

#include "owu_ObjectTranslator.h"
#include "owu_ReportTools.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_String.h"

#include <vector>

class zel_Property;
class zel_PropertyObject;

class owu_ObjectExport {
public:
    owu_ObjectExport();
    // Shows the translator's log when objects were translated. The objects
    // referred to are not deleted.
    ~owu_ObjectExport();
    owu_ObjectExport(const owu_ObjectExport&) = delete;
    owu_ObjectExport& operator=(const owu_ObjectExport&) = delete;

    // --- report languages -------------------------------------------------
    // Mode 1 no translation; 0 and 3 translate key values and objects; 3 into
    // languageText (mode 3 without a text is mode 1).
    void prepareLanguages(int mode, const wchar_t* languageText);
    // Translates the object for the report once per export object; prepares
    // the translator from the object's project at the first call.
    void translateForReport(zel_PropertyObject* object);

    // --- report objects ---------------------------------------------------
    void setSelectedObjects(const vc_Collection<zel_PropertyObject>& objects);
    void takeReportObjects(zel_PropertyObject* reportDocument);
    void addApplicationProperty(const vc_String& outputPath);
    void selectUserReportContainer();

    // --- definition files -------------------------------------------------
    // Appends every key line of the file (key upper-cased) in file order;
    // true in every case.
    static bool readDefinitionLines(const vc_String& path, std::vector<vc_String>& keys,
                                    std::vector<vc_String>& values);
    bool readStartTemplate(const vc_String& reportName, const vc_String& templateFile, const vc_String& outputFile);
    bool readStartTemplateForObject(const vc_String& reportName, const vc_String& templateFile,
                                    const vc_String& outputFile, zel_PropertyObject* object);
    bool readTemplate(const vc_String& reportName, const vc_String& templateFile, const vc_String& outputFile);
    bool readTemplateForObject(const vc_String& reportName, const vc_String& templateFile, const vc_String& outputFile,
                               zel_PropertyObject* object);
    void findCompanyLogo();

    // --- table definitions ------------------------------------------------
    // Loads the settings of the keys KEY_n (table n+1); false, with nothing
    // changed but the per-table resets, when there is no QUERY_n.
    bool loadTableDefinition(int n);
    // Index of the first definition key equal to key; -1 when none.
    int findDefinitionKey(const vc_String& key) const;
    bool isTableKey(int index) const;
    static bool isTableKeyText(const vc_String& key);
    // The value with every word passed through the attribute exchange (and,
    // in translation modes 0 and 3, the translator's language property
    // names); each character of separators separates words.
    vc_String exchangeAttributeNames(const vc_String& value, const vc_String& separators);
    vc_String noteColumnSetName(const vc_String& name);
    bool isApplicationAvailable() const;
    void startReportAddIn(zel_PropertyObject* object);

    // The columns of a row of an object of the type for table tableNumber:
    // the first set named typeCode or typeCode_(tableNumber-1), else the last
    // "STANDARD" set; without "P_loid" and "SUM" (none without such a set).
    std::vector<vc_String> rowColumns(const zel_String& typeCode, int tableNumber) const;

    // --- table rows -------------------------------------------------------
    // Prepares the objects of a table (or a sub-list) in place: translates,
    // filters, files them into the report container, merges (sumRows) and
    // sorts. listProperty owns the collection (may be null).
    void prepareTableObjects(zel_Property* listProperty, const vc_TokenString& filter, const vc_TokenString& sort,
                             int tableNumber, vc_Collection<zel_PropertyObject>& objects);
    // Sets objects to the prepared sub-rows of one table object (null when it
    // has none) and returns the list property that owns them, which the
    // caller releases with object->deleteProperty; null when none.
    zel_Property* collectSubListObjects(zel_PropertyObject* object, int tableNumber,
                                        vc_Collection<zel_PropertyObject>*& objects);
    // Replaces the objects by table lines, one per group of objects with
    // equal column values (the caller owns the lines from then on).
    void mergeRows(vc_Collection<zel_PropertyObject>& objects, int tableNumber);
    static bool isSameRowValue(zel_Property* property, zel_Property* rowProperty);

    // --- recalculation ----------------------------------------------------
    // answer: -1 undecided, 1 recalculate, other: do not; read and written.
    void recalculateForReport(zel_PropertyObject* object, int& answer);

    // --- spreadsheet output -------------------------------------------------
    // Writes the prepared objects of table tableNumber (from 1) into the
    // spreadsheet (one sheet, or one per object for spec sheets); the first
    // table (continuing false) also writes the settings sheet "VOSKARE_SYS".
    bool writeSpreadsheetReport(vc_Collection<zel_PropertyObject>& objects, bool continuing,
                                zel_PropertyObject* reportDocument, zel_PropertyObject* object, int tableNumber);

    // --- word-processor output ----------------------------------------------
    // Fills the document template for the object (the first selected object
    // when there are any) into the output file with a list generator, as a
    // document when the document format is one of the document driver's.
    // False, and the report document marked "DOC_HASNOFILE" = "1", when the
    // generator made no document (an exception, or a template or output it
    // could not open). The document driver is none afterwards.
    bool writeWordReport(zel_PropertyObject* reportDocument, zel_PropertyObject* object, int recalcAnswer);

    // --- the report run -------------------------------------------------------
    // Produces the report of the definition file read before: as a job for
    // the outside report generator, as a word-processor document or as a
    // spreadsheet filled table by table. recalcAnswer: -1 undecided.
    bool runReport(zel_PropertyObject* object, zel_PropertyObject* reportDocument, int recalcAnswer);

private:
    // The spreadsheet filled table by table; opened gets the network
    // entries whose databases the query on the selection connected.
    bool writeSpreadsheetTables(zel_PropertyObject* object, zel_PropertyObject* reportDocument,
                                std::vector<zel_PropertyObject*>& opened);
    // Adds this report to the job file of the report generator and starts it.
    bool writeReportJob(zel_PropertyObject* object, zel_PropertyObject* reportDocument);
    // One line of the usage log in the project folder.
    void writeUsageLine() const;

public:
    // --- fields -------------------------------------------------------------
    bool languagesPrepared = false;
    vc_Collection<zel_PropertyObject> selectedObjects;  // not owned
    int translationMode = 1;
    vc_String translationLanguage;
    owu_ReportTools reportTools;
    vc_String exchangeObjectType;
    owu_ObjectTranslator translator;
    vc_SSPCollection<zel_PropertyObject> translatedObjects;
    vc_String reportName;
    vc_String templateFile;
    vc_String documentTemplate;
    vc_String outputFile;
    vc_String unitMode{L"IMPLICITLY"};
    vc_String tableName;
    vc_String documentExtension{L"rtf"};
    vc_String fileNamePrefix;
    vc_String fileNamePrefixPattern;
    vc_String query;
    vc_String applicationCode;
    vc_String addInSingle;
    vc_String addInMulti;
    vc_String startRow;
    vc_String startColumn;
    vc_String documentType{L"ZEL-REPO"};
    vc_String title;
    vc_String pdfWorkFile;
    vc_TokenString addColumns{vc_String(), vc_String(L",")};
    bool noHeader = false;
    bool sumRows = false;
    bool specSheet = false;
    bool queryOnSelection = false;
    bool pdfOutput = false;
    bool recalcWithoutAsking = false;
    bool askRecalc = false;
    vc_TokenString header{vc_String(), vc_String(L";")};
    vc_TokenString sort{vc_String(), vc_String(L";")};
    vc_TokenString propertyFilter{vc_String(), vc_String(L",")};
    vc_String subQuery;
    vc_TokenString subPropertyFilter{vc_String(), vc_String(L",")};
    vc_TokenString subSort{vc_String(), vc_String(L";")};
    std::vector<vc_String> columnSetNames;
    std::vector<vc_TokenString> columnSets;          // parallel to columnSetNames, separator ";"
    std::vector<vc_TokenString> documentProperties;  // name and value, separator ":"
    std::vector<vc_String> definitionKeys;
    std::vector<vc_String> definitionValues;
    zel_PropertyObject* sourceObject = nullptr;  // not owned
    bool noCounter = false;
    bool forceCounter = false;
    bool reportJob = false;
    bool tempDoc = false;
    bool exportDoc = false;
    bool unicodeOutput = false;
    bool clientMode = false;
    vc_String logoFile;
    vc_String revisionNumber;
    vc_String revisionLoid;
    vc_TokenString documentGroupStatement{vc_String(), vc_String(L";")};

private:
    bool readDefinition(const vc_String& reportName, const vc_String& templateFile, const vc_String& outputFile,
                        bool startTemplate);
    // Steps of readDefinition: the defaults, and the two keys whose value
    // takes the source object's values.
    void clearDefinition(bool startTemplate);
    void readFileNamePrefix(const vc_String& value, bool startTemplate);
    void readDocumentGroup(const vc_String& value);
    void appendColumnSet(const vc_String& name, const vc_String& value);
    void recutColumnSets(int n, const vc_String& standardValue);
    bool noCounterSetByFile = false;
};
