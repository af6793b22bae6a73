#pragma once
// zel_JetInterface: the one current database and table of the process
// through which reports and the spreadsheet export write their tables.
//
// A database is a workbook (".xls*": written through libxlsxwriter as an
// .xlsx file, read back through libzip and libxml2) or an Access-type file.
// Access-type files are read through mdbtools' library when they are Jet
// files; no library writes Jet files on Linux, so an Access-type file is
// written as an SQLite database under the same name (and read back as one).
//
// A workbook that was opened (a template's copy) is written back through
// zel_XlsxTemplate: its sheets are filled in place and keep their styles,
// merged cells, drawings and pictures. A workbook made anew is written whole.
//
// The whole database is held in memory while it is open: a sheet is a grid
// of cells, and a table is the part of a sheet that begins at the start
// position (a header row of field names unless the table has none, then one
// row per line). closeDB writes the file when anything changed: into a new
// file beside it that then replaces the old one, so that a failed write
// leaves the old file; a link or anything but a regular file in its place is
// refused.
//
// Every result 0 means success; getLastError and getLastErrorNumber tell
// why an operation failed. One instance per process (jetInter), used on the
// thread of its callers.

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The type of a field value that getFieldValue reports (a FieldType code).
using jet_Datatype = int;

class zel_JetInterface {
public:
    // Field type codes.
    enum FieldType { Text = 0, Integer = 2, Number = 4, Boolean = 5, DateTime = 6, Memo = 8 };

    struct Cell {
        bool isNumber = false;
        double number = 0.0;
        std::wstring text;
    };
    struct Sheet {
        std::wstring name;
        std::map<std::pair<int, int>, Cell> cells;  // (row, column) from 0
        std::vector<int> fieldTypes;                // of the table's fields, where known
        std::wstring image;                         // the sheet's exchange image
        int imageRow = 0, imageColumn = 0;          // where it goes without a place in the template
        std::string part;                           // the sheet's part in the workbook read, if any
    };

    static zel_JetInterface* jetInter();
    // The file of the database or workbook opened or made last (it stays
    // after closeDB); empty when none was.
    const std::wstring& lastDbName() const { return file; }

    // The process-wide driver name: "EXCEL", an ADO provider or none (null).
    static void setDriver(const wchar_t* driver);
    static const wchar_t* getDriver();

    // name: the file; with an empty name the file is the connect text, with
    // or without a leading "Excel 8.0;DATABASE=". openDB reads an existing
    // file; createDB starts an empty database of that name (written at
    // closeDB). Either closes a database that is still open, unsaved.
    int openDB(const wchar_t* name, bool exclusive, bool readOnly, const wchar_t* connect);
    int createDB(const wchar_t* text);
    int closeDB();

    int openTable(const wchar_t* name);
    int newTable(const wchar_t* name);
    int deleteTable(const wchar_t* name);
    int closeTable();

    // The current table's field names, ";"-separated, cut to size-1
    // characters; 0 when a table is current.
    int getTableFields(wchar_t* buffer, int size);
    int createTableField(const wchar_t* name, int type, int size);
    int writeTable();
    int openTableRecord();

    // Reading the current table line by line: firstRecord and nextRecord
    // make the first and the following line current (non-zero when there is
    // none); getFields is the number of fields; getFieldValue gives a
    // field's text of the current line, cut to size-1 characters, and its
    // type (Number or Text), non-zero for an empty field or no line.
    int firstRecord();
    int nextRecord();
    int getFields();
    int getFieldValue(int position, wchar_t* buffer, int size, jet_Datatype& type);

    int newLine();
    int editLine();
    // Makes current the first line whose field holds the text; non-zero
    // when there is none (or no such field).
    int findRecord(const wchar_t* text, int field, int unused);
    int setField(int position, const wchar_t* text, int type);
    int setField(int position, const wchar_t* text);
    int setField(int position, double value);
    int writeLine();

    // A cell of the current sheet by its name ("B3").
    int setCell(const wchar_t* cell, double value);
    int setCell(const wchar_t* cell, const wchar_t* text);

    void setStartPosition(int row, int column, bool noHeader);
    void setExchangeImage(const wchar_t* file);
    // Writes the workbook and converts it through LibreOffice (headless),
    // when it is installed; else fails.
    int exportAsPDF(const wchar_t* file);

    const wchar_t* getLastError() const { return lastError.c_str(); }
    int getLastErrorNumber() const { return lastErrorNumber; }

    // What is open (tests and the report output read the sheets).
    bool isOpen() const { return open; }
    const std::vector<Sheet>& sheets() const { return book; }

    // Reads a file as openDB does into sheets; false with the error text.
    static bool readFile(const std::wstring& file, std::vector<Sheet>& sheets, std::wstring& error);
    // "B3" -> (2, 1); false for no cell name.
    static bool cellPosition(const std::wstring& name, int& row, int& column);

private:
    zel_JetInterface() = default;
    int fail(int number, const std::wstring& text);
    Sheet* findSheet(const std::wstring& name);
    Sheet* current();
    void locateTable();
    int fieldCount() const;
    int setValue(int position, const Cell& cell);
    bool save(std::wstring& error);

    bool open = false;
    bool dirty = false;
    bool spreadsheet = true;
    std::wstring file;
    std::vector<Sheet> book;
    std::vector<Sheet> readBook;  // the workbook's sheets as opened (none for a new one)
    bool fromFile = false;        // the workbook was opened from its file
    int table = -1;               // index into book
    int line = -1;                // current line of the table, from 0
    int lineCount = 0;            // lines of the current table
    int tableRow = 0, tableColumn = 0;
    bool tableNoHeader = false;
    int startRow = 0, startColumn = 0;
    bool noHeader = false;
    std::wstring image;
    std::wstring lastError;
    int lastErrorNumber = 0;
};
