#pragma once
// owu_XlsWriter: writes a list of objects as the rows of one table of a
// workbook or an Access-type file through zel_JetInterface. Each object is a
// row; its columns are the property names of the column set of its type (or
// "STANDARD"); the header gets readable titles and, for values with a unit,
// a unit column after the number. Title cells take values of a report
// object, its project or a title object.
//
// Made for one file and one table, set up (setTarget), run once (write, or
// step by step as the report's settings sheet is written) and destroyed.
// Not shared between threads.

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"

#include <string>
#include <vector>

class zel_Property;
class zel_PropertyObject;

class owu_XlsWriter {
public:
    owu_XlsWriter();
    // The report output's writer: header and objects copied, every name and
    // column set copied into entries of its own. Numbers follow the user's
    // separators unless "XLS_REPORT_LOCALISATION" is "OFF".
    owu_XlsWriter(vc_Collection<zel_PropertyObject>& objects, const vc_TokenString& header,
                  vc_Collection<vc_String>& columnSetNames, vc_Collection<vc_TokenString>& columnSets);
    // The spreadsheet export's writer: one column set "STANDARD".
    owu_XlsWriter(vc_Collection<zel_PropertyObject>& objects, const vc_TokenString& header,
                  const vc_TokenString& properties);
    owu_XlsWriter(const owu_XlsWriter&) = delete;
    owu_XlsWriter& operator=(const owu_XlsWriter&) = delete;
    // Frees the column sets and sets the Jet interface's driver to none.
    ~owu_XlsWriter();

    void setTarget(const vc_String& file, const vc_String& table, bool unitColumns, const wchar_t* startRow,
                   const wchar_t* startColumn, const wchar_t* titleCells, zel_PropertyObject* reportObject,
                   zel_PropertyObject* titleObject, bool noHeader, bool alwaysUnitColumns, bool firstObjectIsHeader,
                   const vc_String& picture);
    void setHeader(const vc_String& header);
    void clearObjects();

    // The whole run; with replace the table is made anew. True when the
    // columns, rows, title cells, closing the table, the PDF (when asked
    // for) and writing the file succeeded.
    bool write(bool replace, const wchar_t* pdfFile);

    bool openDatabase();
    bool createDatabase();
    bool openTable();
    bool newTable();
    bool deleteTable();
    bool closeTable();
    bool createColumns();
    bool writeRows();
    bool writeTitleCells();
    void closeDatabase();
    void exportAsPdf(const wchar_t* file);
    // One row per token string, its words as texts in column order.
    bool writeTextRows(vc_Collection<vc_TokenString>& rows);

    vc_String lastErrorText();
    int lastErrorNumber();

    // What the run left (tests and callers read it).
    const vc_TokenString& headerTitles() const { return header; }
    const vc_String& table() const { return tableName; }
    const vc_String& file() const { return fileName; }
    // Whether writing the file when it was closed failed; whether the PDF
    // export failed.
    bool closeFailed() const { return fileWriteFailed; }
    bool pdfExportFailed() const { return pdfFailed; }
    // The words of column set i.
    std::vector<std::wstring> columnSet(std::uint32_t i) const;

private:
    void setDefaults();
    bool isSpreadsheet() const;
    bool driverActive() const;
    vc_TokenString* standardSet() const;
    vc_TokenString* setFor(zel_PropertyObject* object) const;
    void localiseHeader();
    void adoptExistingColumns();
    std::vector<std::wstring> tableFields(int size);
    int fieldCode(zel_Property* property) const;
    int textLimit() const;

    bool databaseOpen = false;
    bool tableIsNew = false;
    bool unitColumns = true;
    bool firstObjectIsHeader = false;
    vc_String tableName;
    vc_String fileName;
    vc_String fileType;
    vc_TokenString header;
    vc_TokenString titleCells;
    zel_PropertyObject* reportObject = nullptr;
    zel_PropertyObject* titleObject = nullptr;
    int startRow = 0;
    int startColumn = 0;
    bool noHeader = false;
    bool alwaysUnitColumns = false;
    bool plainNumbers = true;
    vc_Collection<vc_String> columnSetNames;
    vc_Collection<vc_TokenString> columnSets;
    vc_Collection<zel_PropertyObject> objects;
    bool fileWriteFailed = false;
    bool pdfFailed = false;
};
