// zel_JetInterface: one workbook or Access-type database held in memory as
// its sheets. Here the interface's tables, records and cells and the files'
// opening and saving; .xlsx workbooks are read and written in
// zel_JetInterface_xlsx.cpp, Access-type files in zel_JetInterface_access.cpp.

#include "zel_JetInterface_detail.h"

#include "ProcessRunner.h"
#include "owu_Pdf.h"
#include "owu_PdfWorkFolder.h"
#include "vc_Settings.h"
#include "vc_XmlParser.h"
#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"
#include "win_sync.h"
#include "zel_XlsxTemplate.h"

#include <libxml/tree.h>
#include <mdbtools.h>
#include <sqlite3.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zel_JetInterface_cpp {

std::wstring& driverName()
{
    static std::wstring name;
    return name;
}
bool& driverSet()
{
    static bool set = false;
    return set;
}

bool isSpreadsheetName(const std::wstring& file)
{
    const std::wstring ext = win::UpperCase(win::SplitPath(file).ext);
    return ext.rfind(L".XLS", 0) == 0;
}

// The file named by an open or create text.
// The file named, in native form (the path module turns the system's "\"
// paths and drives into the file system's): the one name by which the
// interface reads and writes it.
std::wstring fileOf(const wchar_t* name, const wchar_t* connect)
{
    if (name && *name)
        return win::ToNativePath(name);
    std::wstring text = connect ? connect : L"";
    const std::wstring key = L"DATABASE=";
    const std::wstring up = win::UpperCase(text);
    const std::size_t at = up.find(key);
    if (at != std::wstring::npos)
        text = text.substr(at + key.size());
    return text.empty() ? text : win::ToNativePath(text);
}

std::wstring columnName(int column)
{
    std::wstring name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.insert(name.begin(), static_cast<wchar_t>(L'A' + (c - 1) % 26));
    return name;
}

}  // namespace zel_JetInterface_cpp

namespace jetfile = zel_JetInterface_cpp;

zel_JetInterface* zel_JetInterface::jetInter()
{
    static zel_JetInterface instance;
    return &instance;
}

void zel_JetInterface::setDriver(const wchar_t* driver)
{
    jetfile::driverSet() = driver != nullptr;
    jetfile::driverName() = driver ? driver : L"";
}

const wchar_t* zel_JetInterface::getDriver()
{
    return jetfile::driverSet() ? jetfile::driverName().c_str() : nullptr;
}

int zel_JetInterface::fail(int number, const std::wstring& text)
{
    lastErrorNumber = number;
    lastError = text;
    return number;
}

bool zel_JetInterface::cellPosition(const std::wstring& name, int& row, int& column)
{
    std::size_t i = 0;
    long col = 0;
    while (i < name.size() && i < 4 && std::iswalpha(name[i]))
        col = col * 26 + (std::towupper(name[i++]) - L'A' + 1);
    if (col == 0 || i == name.size())
        return false;
    long r = 0;
    for (; i < name.size(); ++i) {
        if (!std::iswdigit(name[i]) || r > 10000000)
            return false;
        r = r * 10 + (name[i] - L'0');
    }
    if (r < 1)
        return false;
    row = static_cast<int>(r - 1);
    column = static_cast<int>(col - 1);
    return true;
}

bool zel_JetInterface::readFile(const std::wstring& file, std::vector<Sheet>& sheets, std::wstring& error)
{
    if (jetfile::isSpreadsheetName(file))
        return jetfile::readXlsx(file, sheets, error);
    // Only a regular file is read, whichever kind it turns out to be.
    std::wstring why;
    const int fd = win::OpenFileToRead(file, win::kReadFileLimit, &why);
    if (fd < 0) {
        error = L"The database cannot be read: " + why;
        return false;
    }
    char magic[16] = {};
    const ssize_t got = ::read(fd, magic, sizeof magic);
    ::close(fd);
    if (got == ssize_t(sizeof magic) && std::string(magic, 15) == "SQLite format 3")
        return jetfile::readSqlite(file, sheets, error);
    return jetfile::readJet(file, sheets, error);
}

int zel_JetInterface::openDB(const wchar_t* name, bool, bool, const wchar_t* connect)
{
    if (open)
        closeDB();
    const std::wstring path = jetfile::fileOf(name, connect);
    if (path.empty())
        return fail(1, L"No database is named.");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(win::ToOsPath(path), ec)))
        return fail(2, L"The database does not exist: " + path);
    std::vector<Sheet> sheets;
    std::wstring error;
    if (!readFile(path, sheets, error))
        return fail(3, error);
    book = std::move(sheets);
    file = path;
    spreadsheet = jetfile::isSpreadsheetName(path);
    fromFile = spreadsheet;
    readBook = fromFile ? book : std::vector<Sheet>();
    open = true;
    dirty = false;
    table = -1;
    return 0;
}

int zel_JetInterface::createDB(const wchar_t* text)
{
    if (open)
        closeDB();
    const std::wstring path = jetfile::fileOf(nullptr, text);
    if (path.empty())
        return fail(1, L"No database is named.");
    std::error_code ec;
    const std::filesystem::path osPath(win::ToOsPath(path));
    const std::filesystem::file_status st = std::filesystem::symlink_status(osPath, ec);
    if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st))
        return fail(4, L"The database cannot be made in place of what is there: " + path);
    if (!std::filesystem::is_directory(osPath.parent_path().empty() ? std::filesystem::path(".")
                                                                    : osPath.parent_path()))
        return fail(5, L"The folder of the database does not exist: " + path);
    book.clear();
    readBook.clear();
    fromFile = false;
    file = path;
    spreadsheet = jetfile::isSpreadsheetName(path);
    open = true;
    dirty = true;
    table = -1;
    return 0;
}

bool zel_JetInterface::save(std::wstring& error)
{
    // The new file is made in a private folder, then put in the old one's
    // place whole (win::WriteFileAtomically): never through a link, never
    // over anything but a regular file.
    owu_PdfWorkFolder work;
    if (!work.ok()) {
        error = L"No private temporary folder can be made to write: " + file;
        return false;
    }
    const std::string made = win::ToOsPath(work.file(spreadsheet ? L"book.xlsx" : L"book.db").wstr());
    // A workbook that was opened is filled in place, so that a template keeps
    // its look; one made anew is written whole.
    const bool written = !spreadsheet ? jetfile::writeSqlite(made, book, error)
                         : fromFile   ? zel_XlsxTemplate::fill(file, readBook, book, made, error)
                                      : jetfile::writeXlsx(made, book, error);
    if (!written)
        return false;
    std::string bytes;
    std::wstring why;
    if (!win::ReadFileBytes(win::FromOsPath(made), bytes, win::kReadFileLimit, &why)) {
        error = L"The file cannot be written: " + why;
        return false;
    }
    win::ReplaceOptions options;
    options.link = win::ReplaceOptions::Link::Refuse;
    // A read-only workbook was replaced before as well (a rename needs only
    // the folder's rights); that stays so.
    options.refuseWriteProtected = false;
    if (!win::WriteFileAtomically(file, bytes, options)) {
        error = L"The file is not replaced (a link, no regular file, or it cannot be written): " + file;
        return false;
    }
    return true;
}

int zel_JetInterface::closeDB()
{
    if (!open)
        return 0;
    int result = 0;
    std::wstring error;
    if (dirty && !save(error))
        result = fail(6, error);
    open = false;
    dirty = false;
    book.clear();
    readBook.clear();
    fromFile = false;
    table = -1;
    line = -1;
    return result;
}

zel_JetInterface::Sheet* zel_JetInterface::findSheet(const std::wstring& name)
{
    for (Sheet& sheet : book)
        if (win::UpperCase(sheet.name) == win::UpperCase(name))
            return &sheet;
    return nullptr;
}

zel_JetInterface::Sheet* zel_JetInterface::current()
{
    return open && table >= 0 && table < static_cast<int>(book.size()) ? &book[static_cast<std::size_t>(table)]
                                                                       : nullptr;
}

// The table begins at the start position (always the first cell of an
// Access-type table); its lines end at the first line without a value.
void zel_JetInterface::locateTable()
{
    tableRow = spreadsheet ? startRow : 0;
    tableColumn = spreadsheet ? startColumn : 0;
    tableNoHeader = spreadsheet && noHeader;
    line = -1;
    lineCount = 0;
    const Sheet* sheet = current();
    if (!sheet)
        return;
    const int first = tableRow + (tableNoHeader ? 0 : 1);
    const int width = tableNoHeader ? -1 : fieldCount();
    for (int row = first;; ++row) {
        auto it = sheet->cells.lower_bound({row, tableColumn});
        bool any = false;
        for (; it != sheet->cells.end() && it->first.first == row; ++it)
            if (width < 0 || it->first.second < tableColumn + width) {
                any = true;
                break;
            }
        if (!any)
            break;
        lineCount = row - first + 1;
    }
}

int zel_JetInterface::fieldCount() const
{
    if (!open || table < 0 || tableNoHeader)
        return 0;
    const Sheet& sheet = book[static_cast<std::size_t>(table)];
    int n = 0;
    for (auto it = sheet.cells.find({tableRow, tableColumn});
         it != sheet.cells.end() && it->first == std::pair{tableRow, tableColumn + n}; ++it)
        ++n;
    return n;
}

int zel_JetInterface::openTable(const wchar_t* name)
{
    if (!open)
        return fail(10, L"No database is open.");
    for (std::size_t i = 0; i < book.size(); ++i)
        if (win::UpperCase(book[i].name) == win::UpperCase(name ? name : L"")) {
            table = static_cast<int>(i);
            locateTable();
            if (!tableNoHeader && fieldCount() == 0 && spreadsheet) {
                table = -1;
                return fail(11, L"The sheet holds no table: " + std::wstring(name));
            }
            return 0;
        }
    return fail(11, L"There is no table " + std::wstring(name ? name : L""));
}

int zel_JetInterface::newTable(const wchar_t* name)
{
    if (!open)
        return fail(10, L"No database is open.");
    if (!name || !*name)
        return fail(12, L"A table needs a name.");
    // A new table replaces one of the same name. A sheet of the workbook
    // keeps its place in it (its look), and the cells above the table's
    // start (a template's titles) stay.
    Sheet* sheet = findSheet(name);
    if (!sheet) {
        book.push_back(Sheet());
        sheet = &book.back();
    }
    Sheet fresh;
    fresh.part = sheet->part;
    if (!fresh.part.empty())
        for (const auto& [at, cell] : sheet->cells)
            if (at.first < startRow)
                fresh.cells.emplace(at, cell);
    *sheet = std::move(fresh);
    sheet->name = name;
    sheet->image = image;
    sheet->imageRow = startRow;
    sheet->imageColumn = startColumn;
    table = static_cast<int>(sheet - book.data());
    locateTable();
    dirty = true;
    return 0;
}

int zel_JetInterface::deleteTable(const wchar_t* name)
{
    if (!open)
        return fail(10, L"No database is open.");
    Sheet* sheet = findSheet(name ? name : L"");
    if (!sheet)
        return fail(11, L"There is no table " + std::wstring(name ? name : L""));
    book.erase(book.begin() + (sheet - book.data()));
    table = -1;
    dirty = true;
    return 0;
}

int zel_JetInterface::closeTable()
{
    if (!open)
        return fail(10, L"No database is open.");
    table = -1;
    line = -1;
    return 0;
}

int zel_JetInterface::getTableFields(wchar_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return fail(13, L"No buffer.");
    buffer[0] = 0;
    Sheet* sheet = current();
    if (!sheet)
        return fail(14, L"No table is open.");
    std::wstring text;
    const int n = fieldCount();
    for (int j = 0; j < n; ++j) {
        if (j)
            text += L";";
        text += sheet->cells[{tableRow, tableColumn + j}].text;
    }
    text = text.substr(0, static_cast<std::size_t>(size - 1));
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return 0;
}

int zel_JetInterface::createTableField(const wchar_t* name, int type, int)
{
    Sheet* sheet = current();
    if (!sheet)
        return fail(14, L"No table is open.");
    if (tableNoHeader)
        return 0;
    const int n = fieldCount();
    if (lineCount > 0 && !spreadsheet)
        return fail(15, L"A field cannot be added to a table with lines.");
    Cell cell;
    cell.text = name ? name : L"";
    if (cell.text.empty())
        cell.text = L"F" + std::to_wstring(n + 1);
    sheet->cells[{tableRow, tableColumn + n}] = cell;
    sheet->fieldTypes.resize(static_cast<std::size_t>(n + 1), Text);
    sheet->fieldTypes[static_cast<std::size_t>(n)] = type;
    dirty = true;
    return 0;
}

int zel_JetInterface::writeTable()
{
    return current() ? 0 : fail(14, L"No table is open.");
}
int zel_JetInterface::openTableRecord()
{
    return current() ? 0 : fail(14, L"No table is open.");
}

int zel_JetInterface::firstRecord()
{
    if (!current())
        return fail(14, L"No table is open.");
    if (lineCount <= 0) {
        line = -1;
        return fail(21, L"The table has no lines.");
    }
    line = 0;
    return 0;
}

int zel_JetInterface::nextRecord()
{
    if (!current() || line < 0)
        return fail(16, L"No line is current.");
    if (line + 1 >= lineCount)
        return fail(22, L"There is no further line.");
    ++line;
    return 0;
}

int zel_JetInterface::getFields()
{
    return fieldCount();
}

int zel_JetInterface::getFieldValue(int position, wchar_t* buffer, int size, jet_Datatype& type)
{
    if (!buffer || size <= 0)
        return fail(19, L"No buffer for the field.");
    buffer[0] = 0;
    const Sheet* sheet = current();
    if (!sheet || line < 0)
        return fail(16, L"No line is current.");
    if (position < 0 || (!tableNoHeader && position >= fieldCount()))
        return fail(19, L"No field " + std::to_wstring(position));
    auto it = sheet->cells.find({tableRow + (tableNoHeader ? 0 : 1) + line, tableColumn + position});
    if (it == sheet->cells.end() || (!it->second.isNumber && it->second.text.empty()))
        return fail(23, L"The field is empty.");
    std::wstring text = it->second.text;
    if (text.empty()) {
        // A number written in this session has no text yet.
        wchar_t number[64];
        std::swprintf(number, 64, L"%.15g", it->second.number);
        text = number;
    }
    type = it->second.isNumber ? Number : Text;
    text = text.substr(0, static_cast<std::size_t>(size - 1));
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return 0;
}

int zel_JetInterface::newLine()
{
    if (!current())
        return fail(14, L"No table is open.");
    line = lineCount++;
    return 0;
}

int zel_JetInterface::editLine()
{
    if (!current() || line < 0)
        return fail(16, L"No line is current.");
    return 0;
}

int zel_JetInterface::findRecord(const wchar_t* text, int field, int)
{
    Sheet* sheet = current();
    if (!sheet || field < 0 || (!tableNoHeader && field >= fieldCount()))
        return fail(17, L"No such field.");
    const int first = tableRow + (tableNoHeader ? 0 : 1);
    const std::wstring wanted = text ? text : L"";
    for (int i = 0; i < lineCount; ++i) {
        auto it = sheet->cells.find({first + i, tableColumn + field});
        if (it != sheet->cells.end() && it->second.text == wanted) {
            line = i;
            return 0;
        }
    }
    return fail(18, L"No line holds " + wanted);
}

int zel_JetInterface::setValue(int position, const Cell& cell)
{
    Sheet* sheet = current();
    if (!sheet || line < 0)
        return fail(16, L"No line is current.");
    if (position < 0 || (!tableNoHeader && position >= fieldCount()))
        return fail(19, L"No field " + std::to_wstring(position));
    const std::pair at{tableRow + (tableNoHeader ? 0 : 1) + line, tableColumn + position};
    if (!cell.isNumber && cell.text.empty())
        sheet->cells.erase(at);
    else
        sheet->cells[at] = cell;
    dirty = true;
    return 0;
}

int zel_JetInterface::setField(int position, const wchar_t* text, int)
{
    Cell cell;
    cell.text = text ? text : L"";
    return setValue(position, cell);
}

int zel_JetInterface::setField(int position, const wchar_t* text)
{
    return setField(position, text, Text);
}

int zel_JetInterface::setField(int position, double value)
{
    Cell cell;
    cell.isNumber = true;
    cell.number = value;
    return setValue(position, cell);
}

int zel_JetInterface::writeLine()
{
    return line >= 0 && current() ? 0 : fail(16, L"No line is current.");
}

int zel_JetInterface::setCell(const wchar_t* name, double value)
{
    int row = 0, column = 0;
    Sheet* sheet = current();
    if (!sheet || !cellPosition(name ? name : L"", row, column))
        return fail(20, L"No such cell.");
    Cell& cell = sheet->cells[{row, column}];
    cell = Cell();
    cell.isNumber = true;
    cell.number = value;
    dirty = true;
    return 0;
}

int zel_JetInterface::setCell(const wchar_t* name, const wchar_t* text)
{
    int row = 0, column = 0;
    Sheet* sheet = current();
    if (!sheet || !cellPosition(name ? name : L"", row, column))
        return fail(20, L"No such cell.");
    Cell cell;
    cell.text = text ? text : L"";
    sheet->cells[{row, column}] = cell;
    dirty = true;
    return 0;
}

void zel_JetInterface::setStartPosition(int row, int column, bool withoutHeader)
{
    startRow = std::max(0, row);
    startColumn = std::max(0, column);
    noHeader = withoutHeader;
}

void zel_JetInterface::setExchangeImage(const wchar_t* picture)
{
    image = picture ? picture : L"";
}

int zel_JetInterface::exportAsPDF(const wchar_t* pdf)
{
    if (!open || !spreadsheet)
        return fail(30, L"No workbook is open.");
    const std::wstring target = pdf ? pdf : L"";
    if (target.empty())
        return fail(31, L"No PDF file is named.");
    std::wstring office;
    switch (ProcessRunner::findOfficeProgram(office)) {
    case ProcessRunner::Lookup::Found:
        break;
    case ProcessRunner::Lookup::NotSet:
        return fail(32, L"PDF files are made through LibreOffice, which is not installed.");
    case ProcessRunner::Lookup::RelativePath:
        return fail(32, L"The office program (OFFICE_PROGRAM of section QBR_PDF) is named by a relative path, which is "
                        L"not accepted: " +
                            ProcessRunner::officeProgramSetting());
    case ProcessRunner::Lookup::NotFound:
        return fail(32, L"The office program (OFFICE_PROGRAM of section QBR_PDF) was not found: " +
                            ProcessRunner::officeProgramSetting());
    }
    // The workbook as it is now, written into a private folder and
    // converted by the system's one office road.
    owu_PdfWorkFolder work;
    if (!work.ok())
        return fail(33, L"No private temporary folder can be made for the PDF file.");
    const std::wstring copy = work.file(L"sheet.xlsx").wstr();
    std::wstring error;
    // A workbook read from a file (a template) keeps its look in the PDF too.
    const bool written = fromFile ? zel_XlsxTemplate::fill(file, readBook, book, win::ToOsPath(copy), error)
                                  : jetfile::writeXlsx(win::ToOsPath(copy), book, error);
    if (!written)
        return fail(33, error);
    if (!OfficeConverter::libreOffice().exportPdf(OfficeConverter::Excel, copy, target))
        return fail(34, L"The PDF file cannot be made: " + target + L". " + OfficeConverter::lastFailure());
    return 0;
}
