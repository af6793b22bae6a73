#include "zel_JetInterface.h"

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
#include <filesystem>
#include <limits>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zel_JetInterface_cpp {

namespace fs = std::filesystem;
using Cell = zel_JetInterface::Cell;
using Sheet = zel_JetInterface::Sheet;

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
    const std::wstring ext = win::UpperCase(fs::path(file).extension().wstring());
    return ext.rfind(L".XLS", 0) == 0;
}

std::string narrowPath(const std::wstring& path) { return fs::path(path).string(); }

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

// --- reading an .xlsx file ----------------------------------------------------------------------
//
// A workbook is a ZIP archive of XML parts. The reader takes in only what it
// needs: the shared strings, the workbook's relations, the workbook and each
// sheet the workbook lists. It trusts none of the sizes the archive
// declares: a part is read in pieces up to the most it may take, which is
// the least of
//   - XLSX_MAX_ENTRY_MB for one part (default 256),
//   - what XLSX_MAX_TOTAL_MB (default 1024) leaves of all parts read,
//   - XLSX_MAX_RATIO (default 100) times its compressed size, for parts
//     beyond kRatioFreeBytes (small parts of repeated markup pack tightly),
// and a part that declares more, inflates to more, or ends short of what it
// declares is an error. So is every part the workbook needs that is missing
// or does not parse (vc_XmlParser: no part with entities of its own is
// read), and a cell that names a shared string the workbook does not hold.
// The reading fails whole or not at all: a damaged workbook is never read
// as one with fewer texts or sheets.

constexpr uint64_t kMegabyte = 1024 * 1024;
constexpr uint64_t kRatioFreeBytes = kMegabyte;
constexpr std::size_t kReadPiece = 64 * 1024;

struct WorkbookLimits {
    uint64_t partBytes;
    uint64_t totalBytes;
    uint64_t ratio;
};

WorkbookLimits workbookLimits()
{
    return {static_cast<uint64_t>(settings::XlsxMaxEntryMb.read()) * kMegabyte,
            static_cast<uint64_t>(settings::XlsxMaxTotalMb.read()) * kMegabyte,
            static_cast<uint64_t>(settings::XlsxMaxRatio.read())};
}

std::wstring zipReason(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::wstring text = win::utf8ToWide(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

class WorkbookArchive {
public:
    explicit WorkbookArchive(const std::wstring& file) : m_file(file), m_limits(workbookLimits()) {}
    ~WorkbookArchive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    WorkbookArchive(const WorkbookArchive&) = delete;
    WorkbookArchive& operator=(const WorkbookArchive&) = delete;

    // Only a regular file is opened (win::OpenFileToRead: a FIFO is not
    // waited for), and the archive is read through that same descriptor.
    bool open(std::wstring& error)
    {
        std::wstring why;
        const int fd = win::OpenFileToRead(m_file, win::kReadFileLimit, &why);
        if (fd < 0) {
            error = L"The workbook cannot be opened: " + why;
            return false;
        }
        int code = 0;
        m_zip = zip_fdopen(fd, ZIP_RDONLY, &code);
        if (!m_zip) {
            ::close(fd);
            error = L"The workbook cannot be opened: " + m_file + L" is no ZIP archive (" + zipReason(code) + L")";
            return false;
        }
        return true;
    }

    enum class Part { Read, Missing, Failed };

    // The part's bytes; Missing when the archive has no part of that name,
    // Failed (with the reason in error) when it cannot be read whole within
    // the limits.
    Part read(const std::string& name, std::string& bytes, std::wstring& error)
    {
        bytes.clear();
        const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
        if (index < 0)
            return Part::Missing;
        const std::wstring part = what(name);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0) {
            error = part + L" cannot be read: " + win::utf8ToWide(zip_strerror(m_zip));
            return Part::Failed;
        }
        std::wstring limit;
        const uint64_t most = mostFor(st, limit);
        if ((st.valid & ZIP_STAT_SIZE) && st.size > most) {
            error = part + L" declares " + std::to_wstring(st.size) + L" bytes, more than " + limit + L".";
            return Part::Failed;
        }
        zip_file_t* entry = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
        if (!entry) {
            error = part + L" cannot be read: " + win::utf8ToWide(zip_strerror(m_zip));
            return Part::Failed;
        }
        std::string piece(kReadPiece, '\0');
        for (;;) {
            const zip_int64_t got = zip_fread(entry, piece.data(), piece.size());
            if (got < 0) {
                error = part + L" is damaged: " + win::utf8ToWide(zip_file_strerror(entry));
                zip_fclose(entry);
                bytes.clear();
                return Part::Failed;
            }
            if (got == 0)
                break;
            if (bytes.size() + static_cast<uint64_t>(got) > most) {
                error = part + L" inflates to more than " + limit + L".";
                zip_fclose(entry);
                bytes.clear();
                return Part::Failed;
            }
            bytes.append(piece.data(), static_cast<std::size_t>(got));
        }
        const int closed = zip_fclose(entry);
        if (closed != 0) {
            error = part + L" is damaged: " + zipReason(closed);
            bytes.clear();
            return Part::Failed;
        }
        if ((st.valid & ZIP_STAT_SIZE) && bytes.size() != st.size) {
            error = part + L" ends after " + std::to_wstring(bytes.size()) + L" of the " + std::to_wstring(st.size)
                    + L" bytes it declares.";
            bytes.clear();
            return Part::Failed;
        }
        m_used += bytes.size();
        return Part::Read;
    }

    // The part read and parsed; null with the reason in error when it is
    // missing, cannot be read or does not parse.
    vc_XmlDocument document(const std::string& name, std::wstring& error)
    {
        std::string bytes;
        switch (read(name, bytes, error)) {
        case Part::Missing:
            error = what(name) + L" is missing.";
            return {};
        case Part::Failed:
            return {};
        case Part::Read:
            break;
        }
        return vc_XmlParser::parse(bytes, what(name), error, true);
    }

    std::wstring what(const std::string& name) const { return m_file + L": " + win::utf8ToWide(name); }

private:
    // The most the part may take and the words for the limit that sets it.
    uint64_t mostFor(const zip_stat_t& st, std::wstring& limit) const
    {
        const auto megabytes = [](uint64_t bytes) { return std::to_wstring(bytes / kMegabyte) + L" MB"; };
        uint64_t most = m_limits.partBytes;
        limit = L"the " + megabytes(most) + L" a part may hold (XLSX_MAX_ENTRY_MB)";
        const uint64_t left = m_limits.totalBytes > m_used ? m_limits.totalBytes - m_used : 0;
        if (left < most) {
            most = left;
            limit = L"the " + std::to_wstring(left) + L" bytes left of the " + megabytes(m_limits.totalBytes)
                    + L" all parts may hold (XLSX_MAX_TOTAL_MB)";
        }
        if (st.valid & ZIP_STAT_COMP_SIZE) {
            const uint64_t packed = std::max<uint64_t>(st.comp_size, 1);
            const uint64_t byRatio = packed > std::numeric_limits<uint64_t>::max() / m_limits.ratio
                                         ? std::numeric_limits<uint64_t>::max()
                                         : std::max(packed * m_limits.ratio, kRatioFreeBytes);
            if (byRatio < most) {
                most = byRatio;
                limit = std::to_wstring(byRatio) + L" bytes, the most a part of " + std::to_wstring(st.comp_size)
                        + L" compressed bytes may inflate to (XLSX_MAX_RATIO " + std::to_wstring(m_limits.ratio)
                        + L")";
            }
        }
        return most;
    }

    std::wstring m_file;
    WorkbookLimits m_limits;
    zip_t* m_zip = nullptr;
    uint64_t m_used = 0;
};

bool named(xmlNodePtr node, const char* name)
{
    return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0;
}

std::string attribute(xmlNodePtr node, const char* name) { return vc_XmlParser::attribute(node, name); }

// The relationship id attribute of a sheet element ("r:id").
std::string relationId(xmlNodePtr node)
{
    for (xmlAttrPtr a = node->properties; a; a = a->next)
        if (xmlStrcmp(a->name, BAD_CAST "id") == 0 && a->ns)
            return vc_XmlParser::attributeText(a);
    return {};
}

// The text of every "t" element below the node, in order.
void collectText(xmlNodePtr node, std::string& text)
{
    for (xmlNodePtr c = node->children; c; c = c->next) {
        if (named(c, "t"))
            text += vc_XmlParser::text(c);
        else if (c->type == XML_ELEMENT_NODE && !named(c, "rPh"))
            collectText(c, text);
    }
}

// The cells of a sheet's part into the sheet; false (with the reason) when
// a cell names a shared string that is not there.
bool readSheetCells(xmlDocPtr doc, const std::vector<std::wstring>& shared, const std::wstring& part, Sheet& sheet,
                    std::wstring& error)
{
    for (xmlNodePtr d = xmlDocGetRootElement(doc)->children; d; d = d->next) {
        if (!named(d, "sheetData"))
            continue;
        for (xmlNodePtr row = d->children; row; row = row->next) {
            if (!named(row, "row"))
                continue;
            for (xmlNodePtr c = row->children; c; c = c->next) {
                if (!named(c, "c"))
                    continue;
                int r = 0, col = 0;
                if (!zel_JetInterface::cellPosition(win::utf8ToWide(attribute(c, "r")), r, col))
                    continue;
                const std::string type = attribute(c, "t");
                std::string value;
                bool hasValue = false;
                for (xmlNodePtr v = c->children; v; v = v->next) {
                    if (named(v, "v")) {
                        value = vc_XmlParser::text(v);
                        hasValue = true;
                    } else if (named(v, "is")) {
                        collectText(v, value);
                        hasValue = true;
                    }
                }
                if (!hasValue)
                    continue;
                Cell cell;
                if (type == "s") {
                    char* end = nullptr;
                    const long index = std::strtol(value.c_str(), &end, 10);
                    if (end == value.c_str() || index < 0 || static_cast<std::size_t>(index) >= shared.size()) {
                        error = part + L": the cell " + win::utf8ToWide(attribute(c, "r")) + L" names the shared string "
                                + win::utf8ToWide(value) + L", which the workbook does not hold.";
                        return false;
                    }
                    cell.text = shared[static_cast<std::size_t>(index)];
                } else if (type == "str" || type == "inlineStr" || type == "e") {
                    cell.text = win::utf8ToWide(value);
                } else if (type == "b") {
                    cell.text = value == "1" ? L"TRUE" : L"FALSE";
                } else {
                    cell.isNumber = true;
                    cell.number = std::strtod(value.c_str(), nullptr);
                    cell.text = win::utf8ToWide(value);
                }
                sheet.cells[{r, col}] = cell;
            }
        }
    }
    return true;
}

bool readXlsx(const std::wstring& file, std::vector<Sheet>& sheets, std::wstring& error)
{
    WorkbookArchive archive(file);
    if (!archive.open(error))
        return false;
    // The shared strings: a workbook without any has no such part.
    std::vector<std::wstring> shared;
    std::string bytes;
    switch (archive.read("xl/sharedStrings.xml", bytes, error)) {
    case WorkbookArchive::Part::Failed:
        return false;
    case WorkbookArchive::Part::Missing:
        break;
    case WorkbookArchive::Part::Read: {
        const vc_XmlDocument doc = vc_XmlParser::parse(bytes, archive.what("xl/sharedStrings.xml"), error, true);
        if (!doc)
            return false;
        for (xmlNodePtr si = xmlDocGetRootElement(doc.get())->children; si; si = si->next)
            if (named(si, "si")) {
                std::string text;
                collectText(si, text);
                shared.push_back(win::utf8ToWide(text));
            }
        break;
    }
    }
    std::map<std::string, std::string> targets;
    switch (archive.read("xl/_rels/workbook.xml.rels", bytes, error)) {
    case WorkbookArchive::Part::Failed:
        return false;
    case WorkbookArchive::Part::Missing:
        break;
    case WorkbookArchive::Part::Read: {
        const vc_XmlDocument doc = vc_XmlParser::parse(bytes, archive.what("xl/_rels/workbook.xml.rels"), error, true);
        if (!doc)
            return false;
        for (xmlNodePtr r = xmlDocGetRootElement(doc.get())->children; r; r = r->next)
            if (named(r, "Relationship"))
                targets[attribute(r, "Id")] = attribute(r, "Target");
        break;
    }
    }
    const vc_XmlDocument book = archive.document("xl/workbook.xml", error);
    if (!book) {
        error = L"The file is no workbook: " + error;
        return false;
    }
    std::vector<Sheet> read;
    for (xmlNodePtr n = xmlDocGetRootElement(book.get())->children; n; n = n->next) {
        if (!named(n, "sheets"))
            continue;
        for (xmlNodePtr s = n->children; s; s = s->next) {
            if (!named(s, "sheet"))
                continue;
            Sheet sheet;
            sheet.name = win::utf8ToWide(attribute(s, "name"));
            const auto relation = targets.find(relationId(s));
            if (relation == targets.end()) {
                error = archive.what("xl/workbook.xml") + L": the sheet \"" + sheet.name
                        + L"\" names no part of the workbook.";
                return false;
            }
            std::string target = relation->second;
            if (target.rfind("/", 0) == 0)
                target = target.substr(1);
            else
                target = "xl/" + target;
            sheet.part = target;
            const vc_XmlDocument doc = archive.document(target, error);
            if (!doc || !readSheetCells(doc.get(), shared, archive.what(target), sheet, error))
                return false;
            read.push_back(std::move(sheet));
        }
    }
    for (Sheet& sheet : read)
        sheets.push_back(std::move(sheet));
    return true;
}

// --- Access-type files: SQLite written, SQLite or Jet read -------------------------------------

std::string quoted(const std::wstring& name)
{
    std::string text = "\"";
    for (char c : win::wideToUtf8(name)) {
        if (c == '"')
            text += '"';
        text += c;
    }
    return text + "\"";
}

bool readSqlite(const std::wstring& file, std::vector<Sheet>& sheets, std::wstring& error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(narrowPath(file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        error = L"The database cannot be opened: " + file;
        return false;
    }
    std::vector<std::wstring> names;
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY rowid", -1, &st,
                                 nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(st) == SQLITE_ROW)
        names.push_back(win::utf8ToWide(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    for (const std::wstring& name : names) {
        Sheet sheet;
        sheet.name = name;
        const std::string sql = "SELECT * FROM " + quoted(name) + " ORDER BY rowid";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            ok = false;
            break;
        }
        const int n = sqlite3_column_count(st);
        for (int j = 0; j < n; ++j) {
            sheet.cells[{0, j}].text = win::utf8ToWide(sqlite3_column_name(st, j));
            const char* declared = sqlite3_column_decltype(st, j);
            const std::string type = declared ? declared : "";
            sheet.fieldTypes.push_back(type == "REAL" ? zel_JetInterface::Number : zel_JetInterface::Text);
        }
        int row = 1;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int j = 0; j < n; ++j) {
                const int kind = sqlite3_column_type(st, j);
                if (kind == SQLITE_NULL)
                    continue;
                Cell& cell = sheet.cells[{row, j}];
                if (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER) {
                    cell.isNumber = true;
                    cell.number = sqlite3_column_double(st, j);
                }
                if (kind == SQLITE_FLOAT) {
                    // SQLite's own text of a real keeps a ".0" on whole numbers ("4711.0"); the
                    // cell reads as the number was written, as a number of this session does.
                    wchar_t number[64];
                    std::swprintf(number, 64, L"%.15g", cell.number);
                    cell.text = number;
                    continue;
                }
                const unsigned char* text = sqlite3_column_text(st, j);
                cell.text = text ? win::utf8ToWide(reinterpret_cast<const char*>(text)) : L"";
            }
            ++row;
        }
        sqlite3_finalize(st);
        sheets.push_back(std::move(sheet));
    }
    sqlite3_close(db);
    if (!ok)
        error = L"The database cannot be read: " + file;
    return ok;
}

bool readJet(const std::wstring& file, std::vector<Sheet>& sheets, std::wstring& error)
{
    MdbHandle* mdb = mdb_open(narrowPath(file).c_str(), MDB_NOFLAGS);
    if (!mdb) {
        error = L"The Access file cannot be opened: " + file;
        return false;
    }
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        mdb_close(mdb);
        error = L"The Access file cannot be read: " + file;
        return false;
    }
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type != MDB_TABLE || mdb_is_system_table(entry))
            continue;
        MdbTableDef* def = mdb_read_table(entry);
        if (!def)
            continue;
        mdb_read_columns(def);
        mdb_rewind_table(def);
        Sheet sheet;
        sheet.name = win::utf8ToWide(entry->object_name);
        const unsigned n = def->num_cols;
        std::vector<std::vector<char>> buffers(n, std::vector<char>(MDB_BIND_SIZE));
        std::vector<int> lengths(n);
        for (unsigned j = 0; j < n; ++j) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def->columns, j));
            sheet.cells[{0, static_cast<int>(j)}].text = win::utf8ToWide(col->name);
            const bool number = col->col_type == MDB_DOUBLE || col->col_type == MDB_FLOAT
                                || col->col_type == MDB_NUMERIC || col->col_type == MDB_MONEY;
            sheet.fieldTypes.push_back(number ? zel_JetInterface::Number : zel_JetInterface::Text);
            mdb_bind_column(def, static_cast<int>(j + 1), buffers[j].data(), &lengths[j]);
        }
        int row = 1;
        while (mdb_fetch_row(def)) {
            for (unsigned j = 0; j < n; ++j) {
                if (lengths[j] <= 0)
                    continue;
                Cell& cell = sheet.cells[{row, static_cast<int>(j)}];
                cell.text = win::utf8ToWide(std::string(buffers[j].data(), std::strlen(buffers[j].data())));
                if (sheet.fieldTypes[j] == zel_JetInterface::Number) {
                    cell.isNumber = true;
                    cell.number = std::strtod(buffers[j].data(), nullptr);
                }
            }
            ++row;
        }
        mdb_free_tabledef(def);
        sheets.push_back(std::move(sheet));
    }
    mdb_close(mdb);
    return true;
}

// The table of a sheet begins at its first cell (Access-type tables always do).
int columnsOf(const Sheet& sheet)
{
    int n = 0;
    while (sheet.cells.count({0, n}))
        ++n;
    return n;
}

bool writeSqlite(const std::string& path, const std::vector<Sheet>& sheets, std::wstring& error)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        error = L"The database cannot be written.";
        return false;
    }
    bool ok = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const Sheet& sheet : sheets) {
        if (!ok)
            break;
        const int n = columnsOf(sheet);
        if (n == 0)
            continue;
        std::string create = "CREATE TABLE " + quoted(sheet.name) + " (";
        std::string insert = "INSERT INTO " + quoted(sheet.name) + " VALUES (";
        for (int j = 0; j < n; ++j) {
            const int type = j < static_cast<int>(sheet.fieldTypes.size()) ? sheet.fieldTypes[j] : 0;
            create += (j ? ", " : "") + quoted(sheet.cells.at({0, j}).text)
                      + (type == zel_JetInterface::Number ? " REAL" : " TEXT");
            insert += j ? ", ?" : "?";
        }
        ok = sqlite3_exec(db, (create + ")").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_stmt* st = nullptr;
        ok = ok && sqlite3_prepare_v2(db, (insert + ")").c_str(), -1, &st, nullptr) == SQLITE_OK;
        int last = 0;
        for (const auto& [at, cell] : sheet.cells)
            last = std::max(last, at.first);
        for (int row = 1; ok && row <= last; ++row) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            for (int j = 0; j < n; ++j) {
                auto found = sheet.cells.find({row, j});
                if (found == sheet.cells.end())
                    continue;
                if (found->second.isNumber)
                    sqlite3_bind_double(st, j + 1, found->second.number);
                else
                    sqlite3_bind_text(st, j + 1, win::wideToUtf8(found->second.text).c_str(), -1, SQLITE_TRANSIENT);
            }
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        sqlite3_finalize(st);
    }
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    if (!ok)
        error = L"The database cannot be written.";
    return ok;
}

bool writeXlsx(const std::string& path, const std::vector<Sheet>& sheets, std::wstring& error)
{
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) {
        error = L"The workbook cannot be written.";
        return false;
    }
    std::set<std::wstring> used;
    bool ok = true;
    for (const Sheet& sheet : sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(book, zel_XlsxTemplate::sheetName(sheet.name, used).c_str());
        if (!ws) {
            ok = false;
            continue;
        }
        for (const auto& [at, cell] : sheet.cells) {
            if (at.first >= LXW_ROW_MAX || at.second >= LXW_COL_MAX)
                continue;
            if (cell.isNumber)
                worksheet_write_number(ws, at.first, static_cast<lxw_col_t>(at.second), cell.number, nullptr);
            else if (!cell.text.empty())
                worksheet_write_string(ws, at.first, static_cast<lxw_col_t>(at.second),
                                       win::wideToUtf8(cell.text).c_str(), nullptr);
        }
        if (!sheet.image.empty() && fs::is_regular_file(sheet.image))
            worksheet_insert_image(ws, static_cast<lxw_row_t>(sheet.imageRow),
                                   static_cast<lxw_col_t>(sheet.imageColumn), narrowPath(sheet.image).c_str());
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        ok = false;
    if (!ok)
        error = L"The workbook cannot be written.";
    return ok;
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

const wchar_t* zel_JetInterface::getDriver() { return jetfile::driverSet() ? jetfile::driverName().c_str() : nullptr; }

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
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)))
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
    const std::filesystem::file_status st = std::filesystem::symlink_status(path, ec);
    if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st))
        return fail(4, L"The database cannot be made in place of what is there: " + path);
    if (!std::filesystem::is_directory(std::filesystem::path(path).parent_path().empty() ? std::filesystem::path(".") : std::filesystem::path(path).parent_path()))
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
    for (auto it = sheet.cells.find({tableRow, tableColumn}); it != sheet.cells.end()
                                                             && it->first == std::pair{tableRow, tableColumn + n};
         ++it)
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

int zel_JetInterface::writeTable() { return current() ? 0 : fail(14, L"No table is open."); }
int zel_JetInterface::openTableRecord() { return current() ? 0 : fail(14, L"No table is open."); }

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

int zel_JetInterface::getFields() { return fieldCount(); }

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

int zel_JetInterface::setField(int position, const wchar_t* text) { return setField(position, text, Text); }

int zel_JetInterface::setField(int position, double value)
{
    Cell cell;
    cell.isNumber = true;
    cell.number = value;
    return setValue(position, cell);
}

int zel_JetInterface::writeLine() { return line >= 0 && current() ? 0 : fail(16, L"No line is current."); }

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

void zel_JetInterface::setExchangeImage(const wchar_t* picture) { image = picture ? picture : L""; }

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
                        L"not accepted: " + ProcessRunner::officeProgramSetting());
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
