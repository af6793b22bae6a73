#pragma once
// zel_ListToRtf: the list and report generator. It fills a template for one
// object and writes the result as a plain text file (RTF text, CSV or XML,
// by the output file's extension) through its own file writer, or, while a
// document driver of the RTF document interface is active, as a document.
//
// A template carries fields between "$" signs. A field whose value is a plain
// value is replaced by that value; a field whose value is a list of objects is
// replaced by one copy of a row template per object, each filled for its
// object the same way, to any depth. Row templates can sort their objects and
// sum them into lines of equal values.
//
// One generator is made on the stack for one report, prepared by its setters,
// run once by generate and destroyed; it is not shared between threads.

#include "owu_ObjectTranslator.h"
#include "owu_ReportTools.h"
#include "vc_Collection.h"
#include "vc_FileReader.h"
#include "vc_FileWriter.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_Object.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>

class rtfInterface;
class zel_ObjectSorter;
class zel_PropertyObject;
class zel_UcTokenString;

class zel_ListToRtf : public zel_Object {
public:
    // The readiness codes of status: every operation that produces output
    // returns at once unless it is Ready.
    enum Status {
        Ready = 0,
        CannotOpenTemplate = 2,      // the template and "rtf\default.rtf"
        CannotOpenTemplateFile = 3,  // the template to expand and its fallback in "rtf\default\"
        CannotOpenOutput = 4,        // the output file (and "output.rtf" for the constructor)
    };

    // --- the generator object --------------------------------------------------------------------

    explicit zel_ListToRtf(bool pdfOutput = false);
    // Default options; of the other generator only the PDF flag.
    zel_ListToRtf(const zel_ListToRtf& other);
    // Opens the template (else "rtf\default.rtf") and the output, as Unicode
    // text (else "output.rtf"); a failure sets status and is reported.
    zel_ListToRtf(const wchar_t* templateName, const wchar_t* outputName);
    // Disconnects the databases the run connected, closes the files, shows
    // the translators' logs and releases the value cache.
    ~zel_ListToRtf() override;
    // Refused with its message; changes nothing.
    zel_ListToRtf& operator=(const zel_ListToRtf& other);

    void setUnicodeOutput(bool unicode) { unicodeOutput = unicode; }
    void setLanguageMode(int mode) { languageMode = mode; }
    void setLogoFile(const vc_String& file) { logoFile = file; }
    void setRecalcAnswer(int answer) { recalcAnswer = answer; }
    // Null empties the language; a non-empty one sets the language mode 3.
    void setReportLanguage(const wchar_t* language);
    // Stores the object and its "DOC_TYPE".
    void setReportObject(zel_PropertyObject* object);
    // The preset objects: a copy of the list without the world objects whose
    // option bit 2 is clear; then setReportObject.
    void setObjects(zel_PropertyObject* reportObject, vc_Collection<zel_PropertyObject> list);

    // The reader of the template being expanded (else "rtf\default\" and the
    // name): status Ready, or CannotOpenTemplateFile.
    void openTemplateFile(const wchar_t* templateName);
    // The template reader (else "rtf\default.rtf"): status Ready, or
    // CannotOpenTemplate.
    void openTemplate(const wchar_t* templateName);
    // Creates the output's folder when nothing is there, opens the writer and
    // sets the output kind from the extension; status Ready, or
    // CannotOpenOutput.
    void openOutputFile(const wchar_t* outputName);
    void closeFiles();

    int getStatus() const { return status; }

    // --- the run -----------------------------------------------------------------------------------

    // The list of the object from the template into the output file: plain
    // text without a document driver, a document with one.
    void generate(zel_PropertyObject* object, const zel_UcString& templateName, const zel_UcString& templateFolder,
                  const zel_UcString& outputName);
    // The object's export file (the configuration variable "ZEL_EXPORTFILE")
    // from the template "<exportName>.exp" of the object template folder.
    void writeExportFile(zel_PropertyObject* object, const zel_UcString& exportName);

    // The run's last clean-up of the finished document: the fields with a
    // reference ("$...<...>$") that no list filled are removed, in one pass
    // over the document. The number removed.
    static int removeLeftoverFields(rtfInterface& documents);

    // --- text expansion ---------------------------------------------------------------------------

    // Fills the template for the object into the writer, rows of list fields
    // included.
    void expandTemplateToFile(zel_PropertyObject* object, const zel_UcString& templateName,
                              const zel_UcString& templateFolder);
    void closeOutputFile();

    // --- documents ---------------------------------------------------------------------------------

    // Fills a copy of the template for the object in the document interface;
    // force fills a table-only or content-only template as it is.
    void expandTemplateInDocument(zel_PropertyObject* object, const zel_UcString& templateName,
                                  const zel_UcString& templateFolder, bool force);
    // Fills the active table-only or content-only template for all objects:
    // the table row or the content repeated once per object.
    void expandTableTemplate(const vc_Collection<zel_PropertyObject>& list, const vc_TokenString& fields,
                             const zel_UcString& templateFolder);
    bool getTableOnly() const { return tableOnly; }
    bool getContentOnly() const { return contentOnly; }

    // --- row templates, groups and order -----------------------------------------------------------

    // For one list field: the row template names with their object groups,
    // the sum lines made (appended), the final object list (appended) and
    // whether the reference is a "FILEREFERENCE".
    void resolveTemplateReference(const zel_UcString& expression, const zel_UcString& attachedText,
                                  const vc_String& folder, const vc_Collection<zel_PropertyObject>& objects,
                                  vc_Collection<vc_String>& names,
                                  vc_Collection<vc_Collection<zel_PropertyObject>>& groups,
                                  vc_Collection<zel_PropertyObject>& sumLines,
                                  vc_Collection<zel_PropertyObject>& finalList, bool& fileReference);

    // The objects of a list value in a defined order. A list value may come
    // in any order (a walk of the model hands its objects over in the order
    // they lie in memory, which differs from run to run), so the objects are
    // taken by their database identity (LOID), the order they were stored
    // in; objects without one (sum lines, objects not stored) follow in the
    // order they came. The row templates' sort fields and sort clauses then
    // order the list from there.
    static vc_Collection<zel_PropertyObject> inStoredOrder(const vc_Collection<zel_PropertyObject>& list);

    // --- sorting and sums of list rows -------------------------------------------------------------

    // True when the row template has a "SORT" or "SORTHIDE" field: result
    // then holds the objects sorted.
    bool sortObjects(const vc_TokenString& templateText, const vc_Collection<zel_PropertyObject>& objects,
                     vc_Collection<zel_PropertyObject>& result);
    // True when the row template has a "SUM" or "SUMHIDE" field: result then
    // holds one sum line per group (owned by the caller).
    bool sumObjects(const vc_TokenString& templateText, const vc_Collection<zel_PropertyObject>& objects,
                    vc_Collection<zel_PropertyObject>& result, const vc_String& extraExpressions);
    static bool sameFieldValue(zel_Property* a, zel_Property* b);
    // The sorter of a list reads each key under the name the attribute
    // exchange of the project of the list's first object gives it for the
    // object's type in a report of this generator's document type.
    void mapSortKeys(zel_ObjectSorter& sorter, zel_PropertyObject* first) const;

    // --- field expressions ------------------------------------------------------------------------

    // The value of one field for the object: a transient property the caller
    // releases through the object's deleteProperty, or null; fieldText gets
    // the text attached to the field.
    zel_Property* evaluateField(zel_PropertyObject* object, const zel_UcString& expression, zel_UcString& fieldText);
    // The name under which a property is asked for: after the attribute
    // exchange and, in the translating language modes, the translation.
    vc_String reportPropertyName(const vc_String& name, const vc_String& typeCode);
    // A cached value's record: an object's properties sorted by narrow name.
    using ValueRecord = vc_Collection<zel_Property>;
    // Binary search: whether the name is in the record; position is its
    // index, or the index at which it keeps the order.
    static bool findCachedValue(const ValueRecord& record, const char* name, int& position);
    // Frees the cache records of the objects, or of every object for null.
    void releaseValueCache(const vc_Collection<zel_PropertyObject>* objects);

    // --- inserted files ---------------------------------------------------------------------------

    // The value of an INSERTFILE or INSERTLANGUAGEFILE field: the path of
    // the file whose content takes the field's place, found inside the
    // folders such files may come from. Only a value of this kind, which
    // only those keywords of a template make, inserts a file; every other
    // value is text, whatever it says.
    class FileInsertion;
    // The most bytes an inserted file may have: the configuration variable
    // "REPORT_INSERTFILE_MAX_KB" (kilobytes), else 16 MB.
    static std::uint64_t insertFileLimit();
    // A file that is not inserted (outside the folders, no regular file, too
    // large), told to the error manager's console output.
    static void reportRefusedFile(const std::wstring& why);

    // --- report dictionaries and translation ------------------------------------------------------

    // The text translated through the report dictionaries, or unchanged.
    void translateReportText(vc_String& text);
    // The object's values translated into its language properties, once per
    // object and run.
    void prepareTranslation(zel_PropertyObject* object);

    // --- caches, escapes and the report container -------------------------------------------------

    // The keyword list of a template document (null path: the active
    // document), cached; null for a path not read yet.
    const wchar_t* documentKeywordList(const wchar_t* path, bool contentOnly);
    // A custom property of the active document, cached.
    const wchar_t* customDocumentProperty(const wchar_t* name);
    // The RTF escapes of the umlauts decoded; the text lives until the next
    // call on this thread.
    static const wchar_t* decodeUmlauts(const wchar_t* text);
    // The markup characters of an XML output's value replaced by references.
    void escapeMarkup(zel_UcTokenString& text) const;
    // The objects added to the user's report container, when one is
    // registered.
    static void addToReportContainer(const vc_Collection<zel_PropertyObject>* objects);

    // Read by the tests.
    int getDepth() const { return depth; }
    int getTableNumber() const { return tableNumber; }
    int getLanguageMode() const { return languageMode; }
    const vc_String& getReportLanguage() const { return reportLanguage; }
    const vc_String& getDocType() const { return docType; }
    const vc_String& getOutputExtension() const { return outputExtension; }
    bool getPdfOutput() const { return pdfOutput; }
    bool getFullPropNameInCache() const { return fullPropNameInCache; }
    bool outputIsRtf() const { return isRtfOutput; }
    bool outputIsCsv() const { return isCsvOutput; }
    bool outputIsXml() const { return isXmlOutput; }
    const vc_Collection<zel_PropertyObject>& presetObjects() const { return objects; }
    std::size_t cachedObjectCount() const { return valueCache.size(); }

    // The document properties a finished document gets from its report
    // object: the properties "PROP_DOCUPDATE" names (separated by ":"; "---",
    // "999999999" and empty words skipped), with the report object's values,
    // at the same positions. The lists get new entries the caller owns.
    static void documentUpdateProperties(zel_PropertyObject* reportObject, vc_Collection<vc_String>& names,
                                         vc_Collection<vc_String>& values);

private:
    void setDefaults();
    // The message of a language key to the error manager's console output,
    // when one is registered.
    static void reportConsoleMessage(const wchar_t* key);

    // The expansion of one field of a template (text expansion).
    // The value of a field for the object, as both expansions ask it: a
    // field naming "P_tableobjects." asks "P_treeobjects." instead, and in
    // the main template of a run with preset objects it is asked of each of
    // them, their lists merged (a failure on one is reported under the line,
    // the others go on). owner gets the object that releases the result.
    zel_Property* evaluateExpandedField(zel_PropertyObject* object, std::wstring& text, int reportLine,
                                        zel_PropertyObject*& owner, zel_UcString& attached,
                                        vc_Collection<zel_PropertyObject>& merged, bool& usesTableObjects);
    void expandField(zel_PropertyObject* object, const zel_UcString& field, const zel_UcString& templateName,
                     const zel_UcString& templateFolder, bool& afterEmptyList);

    // --- document helpers ---
    // Document mode of generate: the parts filled, joined and saved.
    void generateDocument(zel_PropertyObject* object, const zel_UcString& templateName,
                          const zel_UcString& templateFolder, const zel_UcString& outputName);
    void expandDocumentField(zel_PropertyObject* object, const std::wstring& field, const zel_UcString& templateFolder);
    // The rows of a list field into the document in place of its marker;
    // repetition is the table or content repetition, -1 outside one.
    void expandDocumentList(const vc_Collection<zel_PropertyObject>& list, const std::wstring& expression,
                            const std::wstring& rowTemplate, const zel_UcString& templateFolder,
                            const std::wstring& marker, bool filtered, int repetition);
    // The steps of expandDocumentList.
    std::wstring referencedRowTemplate(zel_PropertyObject* row, const std::wstring& referenceProperty,
                                       const std::wstring& folder);
    void appendReferencedRow(const std::wstring& rowName, const zel_UcString& templateFolder,
                             const std::wstring& collectorPart, bool inTable, bool& declared);
    void placeRowsDocument(const std::wstring& marker, const std::wstring& parent);
    // The marker replaced by the content of the file (in the repetition of
    // the property table, or anywhere for -1): a file that is refused
    // leaves the field empty, as a field without a value, and is reported.
    void insertDocumentFile(const std::wstring& marker, const std::wstring& path, int tableRows, int repetition);
    std::wstring documentTemplatePath(const zel_UcString& templateName, const zel_UcString& templateFolder) const;
    // A document of the run: tempFolder, the base of the entry, the suffix
    // ("_cont", "_tmp") and outputExtension.
    std::wstring documentPart(const std::wstring& entry, const wchar_t* suffix) const;
    std::wstring mainTemplateFolder() const;
    // --- end of document helpers ---

    // --- listgen helpers ---
    // Brings the calculated values of the object and its sub-objects up to
    // date before a list reads them, as recalcAnswer decides.
    void recalculateForReport(zel_PropertyObject* object);
    // The texts of the templates read during the run, by path: a row
    // template is read from its file once, not once per row.
    std::map<std::wstring, std::wstring> templateTexts;
    // --- end of listgen helpers ---

    // --- fields helpers ---
    // The user object of the login user in the system database (connected
    // for the run when needed); null when there is none.
    zel_PropertyObject* currentUserObject();
    // The object of the LOID when the current user may read it; else null.
    zel_PropertyObject* readableObjectOfLoid(const std::wstring& loid);
    // "FILE", "INSERTFILE" and "INSERTLANGUAGEFILE".
    zel_Property* fileField(zel_PropertyObject* object, const std::wstring& keyword, const std::wstring& argument,
                            const std::wstring& mappedArgument);
    // The steps of evaluateField: a keyword call with an argument, and a
    // plain field through the value cache.
    zel_Property* keywordField(zel_PropertyObject* object, const std::wstring& whole, const vc_TokenString& call,
                               const vc_String& typeCode, zel_UcString& fieldText, bool& answered);
    zel_Property* cachedField(zel_PropertyObject* object, const std::wstring& name, bool tableLine);
    // --- end of fields helpers ---

    vc_Collection<zel_PropertyObject> objects;
    int depth = 0;
    vc_FileReader templateReader;
    vc_FileReader sourceReader;
    vc_FileWriter writer;
    vc_Collection<vc_String> contentFiles;
    vc_String keywordList;
    vc_String keywordTemplate;
    vc_String tempFolder;
    bool tableOnly = false;
    bool contentOnly = false;
    int status = Ready;
    int tableNumber = 1;
    int recalcAnswer = -1;
    zel_PropertyObject* reportObject = nullptr;
    owu_ReportTools reportTools;
    vc_String docType;
    int languageMode = 1;
    vc_String secondLanguage;
    vc_String reportLanguage;
    owu_ObjectTranslator translator;
    owu_ObjectTranslator dictTranslator;
    vc_Collection<zel_String> connectedDatabases;
    std::set<zel_PropertyObject*> translatedObjects;
    std::map<vc_String, vc_String> documentKeywords;
    std::map<vc_String, vc_String> documentProperties;
    bool unicodeOutput = false;
    bool isRtfOutput = false;
    bool isCsvOutput = false;
    bool isXmlOutput = false;
    vc_String outputExtension;
    bool fullPropNameInCache = true;
    bool pdfOutput = false;
    vc_String logoFile;
    std::map<zel_PropertyObject*, ValueRecord*> valueCache;
};

class zel_ListToRtf::FileInsertion : public zel_Property {
public:
    FileInsertion(const std::wstring& path, zel_PropertyObject* owner) : zel_Property("INSERTFILE", path.c_str(), owner)
    {}
    std::wstring path()
    {
        const wchar_t* text = value().asWChar();
        return text ? text : L"";
    }
};
