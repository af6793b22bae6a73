// zel_JetInterface's Access-type files: written as SQLite databases, read as
// SQLite or, through mdbtools, as Jet files.

#include "zel_JetInterface_detail.h"

#include "win_codepage.h"
#include "win_file.h"
#include "win_path.h"

#include <mdbtools.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace zel_JetInterface_cpp {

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
    if (sqlite3_open_v2(win::ToOsPath(file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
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
    MdbHandle* mdb = mdb_open(win::ToOsPath(file).c_str(), MDB_NOFLAGS);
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
            const bool number = col->col_type == MDB_DOUBLE || col->col_type == MDB_FLOAT ||
                                col->col_type == MDB_NUMERIC || col->col_type == MDB_MONEY;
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
            create += (j ? ", " : "") + quoted(sheet.cells.at({0, j}).text) +
                      (type == zel_JetInterface::Number ? " REAL" : " TEXT");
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

}  // namespace zel_JetInterface_cpp
