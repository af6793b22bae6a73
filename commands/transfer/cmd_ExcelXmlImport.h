#pragma once
// cmd_ExcelXmlImport: brings edited object data back from a worksheet saved
// as an Excel 2003 XML spreadsheet. The first column holds the LOIDs, the
// header row names the properties ("Label (NAME)", as the table data export
// writes it, or a property's label); every further cell is written into
// its row object's property where the value differs. Between reading and
// writing the user chooses whether the rows are first compared with the
// database values and reviewed (verify, which leaves an import log in the
// temporary folder that the writing step then reads), written at once, or
// dropped.
//
// It shares the CSV import's rules: only objects of the current project,
// a cell that is not there never clears a value, a value the object refuses
// is reported, and a quick link property links only when exactly one object
// matches. A damaged file is refused before anything is written.

#include "zel_Command.h"

#include "vc_String.h"

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class owu_VerificationData;
class vc_XmlData;
class vc_XmlElement;
class zel_PropertyObject;

class cmd_ExcelXmlImport : public zel_Command {
public:
    cmd_ExcelXmlImport();
    explicit cmd_ExcelXmlImport(const vc_String& file);
    ~cmd_ExcelXmlImport() override;

    int step() override;

    bool selectFile();
    // Reads and locates the table and checks the header and the rows'
    // objects; false ends the import.
    bool readAndCheck();
    // The review of the changes and the import log; false ends the import.
    bool verify();
    // Writes the values; always false (the last step).
    bool apply();

    // One row: its values by column (a cell skipped through ss:Index or
    // missing at the end is an empty value, marked as missing in present)
    // and the types of its Data cells.
    void readRow(const vc_XmlElement* row, std::vector<std::wstring>& values, std::vector<std::wstring>& types,
                 std::vector<bool>* present = nullptr) const;
    void parseHeader(const std::vector<std::wstring>& values);
    void resolveLabels(zel_PropertyObject* object);
    // "2024-03-15" as the date text of the properties; other texts unchanged.
    static std::wstring convertDate(const std::wstring& text);

    // The clock of the import log's name (the current time unless set).
    void setClock(std::function<std::time_t()> clock) { m_clock = std::move(clock); }

    const vc_String& fileName() const { return m_fileName; }
    bool problems() const { return m_problems; }
    int rowCount() const { return m_rowCount; }
    int columnCount() const { return m_columnCount; }
    const std::vector<std::wstring>& headerNames() const { return m_headerNames; }
    const std::vector<std::wstring>& headerTexts() const { return m_headerTexts; }
    bool logWritten() const { return m_logWritten; }
    const vc_String& logFileName() const { return m_logFileName; }
    // Values the apply step could not store.
    int writeFailures() const { return m_writeFailures; }

private:
    // Reads the file into the document and locates its first table; false
    // after an error box.
    bool locate(const vc_String& path, bool checkApplication);
    std::time_t now() const { return m_clock ? m_clock() : std::time(nullptr); }
    // The steps of verify.
    bool readFileValues(const std::vector<vc_XmlElement*>& rows, owu_VerificationData& grid,
                        std::vector<std::pair<std::wstring, int>>& loids, std::vector<std::vector<bool>>& presence,
                        std::vector<zel_PropertyObject*>& objects);
    const vc_XmlElement* exportDatabaseValues(const std::vector<zel_PropertyObject*>& objects,
                                              const std::vector<std::wstring>& withoutUnits, vc_XmlData& database);
    bool compareWithDatabase(const vc_XmlElement* exportedTable, owu_VerificationData& grid,
                             const std::vector<std::pair<std::wstring, int>>& loids,
                             const std::vector<std::vector<bool>>& presence);
    void writeReviewedValues(const std::vector<vc_XmlElement*>& rows, int columns, owu_VerificationData& grid);
    bool writeImportLog();

    vc_String m_fileName;
    bool m_problems = false;
    int m_rowCount = 0;
    int m_columnCount = 0;
    std::unique_ptr<vc_XmlData> m_document;
    vc_XmlElement* m_table = nullptr;
    std::vector<std::wstring> m_headerNames;
    std::vector<std::wstring> m_headerTexts;
    bool m_logWritten = false;
    vc_String m_logFileName;
    int m_writeFailures = 0;
    std::function<std::time_t()> m_clock;
};
