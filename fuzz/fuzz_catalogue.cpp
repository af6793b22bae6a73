// The SQLite catalogue of the piping articles: any file opened as the
// catalogue is refused or answers within its bounds. An input that starts
// like an SQLite file is the file itself; any other input is SQL text run on
// a new database to make the file (so that the seeds are views, recursive
// views, triggers, virtual tables, slow computed columns and long values
// spelled out, and mutations of them are new schemas), bounded in time and
// size, kept in its own file (no ATTACH, no VACUUM INTO, no PRAGMA).
//
// The file is then opened as a catalogue and listed, selected from,
// searched and, opened for update, changed: every operation ends within its
// time bound, no value over the length bound and no more entries than the
// bound are handed out, and a change that is answered as stored reads back
// as stored (no trigger of the file changes it).

#include "SqliteCatalog.h"
#include "fuzz_support.h"
#include "vc_TokenString.h"
#include "zel_String.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#define CAT_REQUIRE(x) fuzz::require((x), #x)

namespace {

SqliteCatalog::Limits limits()
{
    SqliteCatalog::Limits bounds;
    bounds.maxValueBytes = 64 * 1024;
    bounds.maxTime = std::chrono::milliseconds(150);
    bounds.maxEntries = 200;
    return bounds;
}

// What one input may take at most: each operation its bound, and a margin for a loaded machine.
constexpr auto kInputBound = std::chrono::seconds(20);

int deadlineHandler(void* deadline)
{
    return std::chrono::steady_clock::now() > *static_cast<std::chrono::steady_clock::time_point*>(deadline);
}

int authorize(void*, int action, const char*, const char*, const char*, const char*)
{
    return action == SQLITE_ATTACH || action == SQLITE_DETACH || action == SQLITE_PRAGMA ? SQLITE_DENY : SQLITE_OK;
}

// Makes the file from the SQL text; false when the text cannot be run here.
bool makeFile(const std::string& path, std::string sql)
{
    std::string lower = sql;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // A file elsewhere (VACUUM INTO, ATTACH) is never written.
    if (lower.find("vacuum") != std::string::npos || lower.find("attach") != std::string::npos)
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_exec(db, "PRAGMA page_size = 1024; PRAGMA max_page_count = 4096;", nullptr, nullptr, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1 << 20);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_set_authorizer(db, &authorize, nullptr);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    sqlite3_progress_handler(db, 100, &deadlineHandler, &deadline);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    return true;
}

vc_TokenString query(const char* text)
{
    return vc_TokenString(vc_String(text), vc_String(L";"));
}

void checkRows(const std::vector<std::vector<vc_TokenString>>& rows)
{
    CAT_REQUIRE(rows.size() <= limits().maxEntries);
    for (const auto& row : rows)
        for (const vc_TokenString& cell : row)
            CAT_REQUIRE(cell.wstr().size() <= limits().maxValueBytes + 16);
}

void readAll(SqliteCatalog& catalog, std::vector<long long>& found)
{
    const char* const types[] = {"ZEL-PFLG", "ZEL-PGSK"};
    const char* const queries[] = {"0;1", "0;1;DN;=;DN50", "0;1;DN;<>;DN50||DN80;NAME;=;F1"};
    for (const char* type : types) {
        vc_Collection<vc_TokenString> list;
        std::vector<vc_TokenString> texts;
        for (const char* q : queries)
            texts.push_back(query(q));
        for (vc_TokenString& t : texts)
            list.append(&t);
        std::vector<std::vector<vc_TokenString>> rows;
        for (const wchar_t* spec : {L"P1", L"*"}) {
            rows.clear();
            catalog.query(zel_String(type), vc_String(spec), list, vc_TokenString(vc_String(L"NAME;DN;DESCRIPTION")),
                          rows);
            checkRows(rows);
            for (const vc_TokenString& q : texts) {
                const long long entry = catalog.findEntry(spec, vc_String(type).wstr(), q);
                if (entry)
                    found.push_back(entry);
            }
        }
        texts.clear();
        list.clear();
    }
    for (const std::wstring& text : {std::wstring(), std::wstring(L"F"), std::wstring(L"%_")}) {
        const auto articles = catalog.articles(text, 50);
        CAT_REQUIRE(articles.size() <= 50);
        for (const auto& article : articles) {
            CAT_REQUIRE(article.description.size() <= limits().maxValueBytes);
            found.push_back(article.id);
        }
    }
    if (const long long byName = catalog.findEntryByValue(L"*", L"", L"NAME", L"F1"))
        found.push_back(byName);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    if (found.size() > 8)
        found.resize(8);
    for (const long long entry : found) {
        for (const auto& [name, value] : catalog.entryValues(entry))
            CAT_REQUIRE(name.size() <= limits().maxValueBytes && value.size() <= limits().maxValueBytes);
        std::wstring value;
        catalog.findValue(entry, L"NAME", value);
        (void)catalog.pipeSpecOf(entry);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::scratchFolder() + "/catalogue.sqlite";
    std::remove(path.c_str());
    for (const char* side : {"-journal", "-wal", "-shm"})
        std::remove((path + side).c_str());
    static const char kHeader[] = "SQLite format 3";
    if (size >= sizeof kHeader && std::memcmp(data, kHeader, sizeof kHeader) == 0)
        fuzz::writeFile(path, data, size);
    else if (!makeFile(path, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;

    const auto start = std::chrono::steady_clock::now();
    std::vector<long long> found;
    {
        SqliteCatalog catalog(path, SqliteCatalog::Mode::Read, limits());
        readAll(catalog, found);
        if (!catalog.isOpen()) {
            // Refused or failed: it stays so, and answers at once.
            std::vector<long long> none;
            readAll(catalog, none);
            CAT_REQUIRE(none.empty());
        }
    }
    {
        SqliteCatalog catalog(path, SqliteCatalog::Mode::Update, limits());
        const long long entry = found.empty() ? 0 : found.front();
        const bool changed =
            entry != 0 && catalog.setEntryValues(entry, {{L"NAME", L"changed"}, {L"FUZZ_NEW", L"made"}});
        const long long added = catalog.addEntry(L"P1", L"ZEL-PFLG", {{L"NAME", L"added"}});
        SqliteCatalog again(path, SqliteCatalog::Mode::Read, limits());
        std::wstring value;
        if (changed && again.isOpen() && again.findValue(entry, L"FUZZ_NEW", value) && again.isOpen()) {
            CAT_REQUIRE(value == L"made");
            CAT_REQUIRE(again.findValue(entry, L"NAME", value) || !again.isOpen());
            CAT_REQUIRE(value == L"changed" || !again.isOpen());
        }
        if (added != 0 && again.isOpen()) {
            // (Rows of the file that name the new id beforehand stay its values too.)
            const SqliteCatalog::Values values = again.entryValues(added);
            const std::pair<std::wstring, std::wstring> name(L"NAME", L"added");
            CAT_REQUIRE(!again.isOpen() || std::find(values.begin(), values.end(), name) != values.end());
        }
    }
    CAT_REQUIRE(std::chrono::steady_clock::now() - start < kInputBound);
    return 0;
}
