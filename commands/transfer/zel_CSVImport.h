#pragma once
// zel_CSVImport: brings edited object data back from a table text file. For
// every data line it finds the object whose LOID stands in the first cell
// and writes each further cell into that object's property of the column's
// name, where the value differs and the property may be written. Between
// reading and writing the user chooses whether the changes are first
// compared with the database values and reviewed (verifyChanges, which
// leaves an import log in the temporary folder that the writing pass then
// reads), written at once, or dropped. A ".xml" file goes to the
// spreadsheet XML import instead.
//
// Only objects of the current project are imported: a LOID of a user, a
// network entry or another project's object counts as not found. A line
// that is shorter than the header changes only the cells it has. A value
// the object refuses to store is reported, and the pass reports failure.

#include "zel_Command.h"

#include "vc_String.h"

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class owu_VerificationData;
class zel_Property;
class zel_PropertyObject;

class zel_CSVImport : public zel_Command {
public:
    zel_CSVImport() = default;
    ~zel_CSVImport() override = default;

    int step() override;

    bool chooseFile();
    // The checking pass: the file is readable, its first column the LOIDs,
    // every line's object found (or the user goes on).
    bool readFile();
    // The writing pass (apply mode) or the collecting pass (collect mode).
    bool applyFile();
    // A header line's column names (empty where a cell names none) and its
    // cells as written; false when a cell names no property.
    static bool splitHeader(const std::wstring& line, std::vector<std::wstring>& names,
                            std::vector<std::wstring>& cells);
    // Fills the unnamed columns from the labels of the object's properties;
    // "Unit" and "Einheit" name unit columns.
    static void resolveHeaderByLabels(const std::vector<std::wstring>& cells, std::vector<std::wstring>& names,
                                      zel_PropertyObject* object);
    bool verifyChanges();
    // Writes the import log; its full path.
    vc_String writeImportLog(owu_VerificationData& grid, const std::vector<std::wstring>& names);

    // The spreadsheet XML import of a ".xml" file, built with the file's
    // path; without one such a file is refused.
    using XmlImportFactory = std::function<zel_Command*(const vc_String& file)>;
    static void setXmlImportFactory(XmlImportFactory factory);
    static bool hasXmlImportFactory();

    // The clock of the import log's name (the current time unless set).
    void setClock(std::function<std::time_t()> clock) { m_clock = std::move(clock); }

    // The file to import; set before the run, it is not asked for.
    void setFileName(const vc_String& file) { m_fileName = file; }
    const vc_String& fileName() const { return m_fileName; }
    int lineCount() const { return m_lineCount; }
    int foundCount() const { return m_foundCount; }
    bool errorsFound() const { return m_errorsFound; }
    bool showLogMessage() const { return m_showLogMessage; }
    const vc_String& logFileName() const { return m_logFileName; }
    const std::vector<std::wstring>& headerNames() const { return m_headerNames; }
    // Values the last apply pass could not store.
    int writeFailures() const { return m_writeFailures; }

    // The object of a first cell: resolved by its LOID, of the current
    // project; null when none. collect removes double quotes first.
    static zel_PropertyObject* findObject(const std::wstring& cell, bool collect);

    // What the table imports share (the spreadsheet XML import too).
    //
    // Writes one cell into the property where the value differs and the
    // property may be written: with a unit, compared and stored as a
    // magnitude; an apostrophe before the text is dropped. A written quick
    // link property links the object to the one object it names. 1 written,
    // 0 unchanged, -1 refused by the object (reported).
    static int writeValue(zel_PropertyObject* object, zel_Property* property, const std::wstring& cell,
                          const std::wstring* unit, const std::wstring& name);
    // An error box of the main view with the two language texts.
    static void errorBox(const wchar_t* captionKey, const wchar_t* textKey);
    // "ImportLog_<file name without folder and extension>_<local time>" and
    // the extension.
    static std::wstring importLogName(const vc_String& file, std::time_t when, const wchar_t* extension);
    // Where a new import log goes: the user's own temporary folder
    // (vc_Environment::ownTempPath), under importLogName, or with "_2",
    // "_3" ... before the extension while something (a file, a folder, a
    // link, also one that leads nowhere) holds the name. name gets the name
    // chosen; empty when no folder or no free name can be had, after an
    // error box naming the folder, with the import's caption.
    static std::wstring importLogPath(const vc_String& file, std::time_t when, const wchar_t* extension,
                                      std::wstring& name, const wchar_t* captionKey);
    // The error box for a log that could not be written at path.
    static void importLogFailed(const std::wstring& path, const wchar_t* captionKey);

    // The error manager's progress report while it lives; nothing without a
    // registered manager.
    class Progress {
    public:
        Progress();
        ~Progress();
        Progress(const Progress&) = delete;
        Progress& operator=(const Progress&) = delete;
        // "n / count    <text of key>" at n * 15 / count.
        void step(int n, int count, const wchar_t* key);

    private:
        struct Scope;
        std::unique_ptr<Scope> m_scope;
    };

private:
    struct CsvImportRow {
        std::vector<std::wstring> values;
        std::vector<bool> magnitude;
    };

    void writeCell(zel_PropertyObject* object, zel_Property* property, const std::wstring& cell,
                   const std::wstring* unit, const std::wstring& name);
    static void quickLink(zel_PropertyObject* object, zel_Property& written);
    std::time_t now() const { return m_clock ? m_clock() : std::time(nullptr); }

    vc_String m_fileName;
    int m_lineCount = 0;
    std::vector<zel_PropertyObject*> m_objects;
    std::vector<std::wstring> m_loids;
    int m_foundCount = 0;
    int m_columnCount = 0;
    std::vector<std::wstring> m_headerNames;
    std::vector<std::wstring> m_headerCells;
    std::map<std::wstring, CsvImportRow> m_rows;
    bool m_applyMode = true;
    bool m_showLogMessage = false;
    vc_String m_logFileName;
    bool m_errorsFound = false;
    int m_writeFailures = 0;
    // The objects of the file the last apply pass found in the project.
    int m_appliedObjects = 0;
    std::function<std::time_t()> m_clock;
};
