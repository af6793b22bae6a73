// SqliteCatalog: the catalogue file, its schema, matching a query against the entries and filling a part.

#include "SqliteCatalog.h"

#include "ow_GlobalContext.h"
#include "vc_Split.h"
#include "win_codepage.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS entries(id INTEGER PRIMARY KEY, pipe_spec TEXT NOT NULL, "
    "type_code TEXT NOT NULL, ordinal INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS entries_by_spec ON entries(pipe_spec, type_code, ordinal);"
    "CREATE TABLE IF NOT EXISTS entry_values(entry_id INTEGER NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS entry_values_by_name ON entry_values(entry_id, name);"
    "CREATE TABLE IF NOT EXISTS entry_points(entry_id INTEGER NOT NULL, point_name TEXT NOT NULL, "
    "point_type TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS point_values(entry_id INTEGER NOT NULL, point_name TEXT NOT NULL, "
    "name TEXT NOT NULL, value TEXT NOT NULL);";

struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement prepare(sqlite3* db, const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (!db)
        return nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return nullptr;
    }
    return Statement(statement);
}

void bindText(sqlite3_stmt* statement, int index, const std::wstring& text)
{
    const std::string bytes = win::wideToUtf8(text);
    sqlite3_bind_text(statement, index, bytes.c_str(), int(bytes.size()), SQLITE_TRANSIENT);
}

std::wstring columnText(sqlite3_stmt* statement, int column)
{
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (!text)
        return {};
    return win::utf8ToWide(
        std::string_view(reinterpret_cast<const char*>(text), std::size_t(sqlite3_column_bytes(statement, column))));
}

void setValue(zel_PropertyObject& object, const std::wstring& name, const std::wstring& value)
{
    const vc_String key(name);
    if (!object.setPropertyValue(key, value.c_str()))
        object.setPropertyText(key, vc_String(value), false);
}

}  // namespace

// One operation of the catalogue: the time bound runs from the outermost one.
class SqliteCatalog::Operation {
public:
    explicit Operation(SqliteCatalog& catalog) : m_catalog(catalog)
    {
        if (m_catalog.m_operations++ == 0) {
            m_catalog.m_deadline = std::chrono::steady_clock::now() + m_catalog.m_limits.maxTime;
            m_catalog.m_failed = m_catalog.m_broken;
        }
    }
    ~Operation() { --m_catalog.m_operations; }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

private:
    SqliteCatalog& m_catalog;
};

SqliteCatalog::SqliteCatalog(const std::string& path, Mode mode, const Limits& limits)
    : m_path(path), m_mode(mode), m_limits(limits)
{
    Operation operation(*this);
    // Read and Update mode read the file read only; only a change opens it for writing.
    const int flags = mode == Mode::Create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    m_db = openChecked(flags, mode == Mode::Create, m_openError);
    m_writable = m_db != nullptr && mode == Mode::Create;
}

sqlite3* SqliteCatalog::openChecked(int flags, bool create, std::string& why, bool recovering)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(m_path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Closed once the statements still held here are finalized.
    auto refuse = [&](const std::string& reason) -> sqlite3* {
        why = reason;
        sqlite3_close_v2(db);
        return nullptr;
    };
    // The file's schema is data: its views and triggers never run (a view can be endless, a trigger would
    // write whatever its maker wanted on our update), and it may call harmless functions only.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    const int length = int(std::min<std::size_t>(std::max<std::size_t>(m_limits.maxValueBytes, 1024), 1u << 30));
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, length);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_progress_handler(db, 100, &SqliteCatalog::progress, this);
    // Another program's change being committed holds the file for a moment.
    sqlite3_busy_timeout(db, 2000);
    if (create) {
        char* message = nullptr;
        if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string reason = message ? message : "the schema cannot be made";
            sqlite3_free(message);
            return refuse(reason);
        }
    }
    // The four names must be tables of the file: a view or a virtual table of that name is refused.
    {
        Statement kinds = prepare(db, "SELECT type, sql FROM main.sqlite_master WHERE name = ? COLLATE NOCASE");
        if (!kinds && sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK && (flags & SQLITE_OPEN_READONLY) &&
            !recovering) {
            // A change cut short (a program that ended while it wrote) left its journal: SQLite puts the
            // file back as it was before that change when the file is opened for writing and read. Then the
            // file is opened read only again.
            kinds.reset();
            sqlite3_close_v2(db);
            sqlite3* recovered = openChecked(SQLITE_OPEN_READWRITE, false, why, true);
            if (!recovered)
                return nullptr;
            sqlite3_close_v2(recovered);
            return openChecked(flags, create, why, true);
        }
        if (!kinds)
            return refuse(std::string("not a catalogue: ") + sqlite3_errmsg(db));
        for (const char* table : {"entries", "entry_values", "entry_points", "point_values"}) {
            sqlite3_reset(kinds.get());
            sqlite3_bind_text(kinds.get(), 1, table, -1, SQLITE_STATIC);
            const int step = sqlite3_step(kinds.get());
            if (step != SQLITE_ROW && step != SQLITE_DONE)
                return refuse(std::string("the schema cannot be read: ") + sqlite3_errmsg(db));
            const std::string type = step == SQLITE_ROW && sqlite3_column_text(kinds.get(), 0)
                                         ? reinterpret_cast<const char*>(sqlite3_column_text(kinds.get(), 0))
                                         : std::string();
            std::string sql = step == SQLITE_ROW && sqlite3_column_text(kinds.get(), 1)
                                  ? reinterpret_cast<const char*>(sqlite3_column_text(kinds.get(), 1))
                                  : std::string();
            sql = sql.substr(0, 32);
            std::transform(sql.begin(), sql.end(), sql.begin(),
                           [](unsigned char c) { return std::isspace(c) ? ' ' : char(std::toupper(c)); });
            if (type.empty())
                return refuse(std::string("not a catalogue: it has no table \"") + table + "\"");
            if (type != "table")
                return refuse(std::string("not a catalogue: \"") + table + "\" is " + (type == "index" ? "an " : "a ") +
                              type + ", not a table");
            if (sql.rfind("CREATE VIRTUAL", 0) == 0)
                return refuse(std::string("not a catalogue: \"") + table + "\" is a virtual table");
        }
    }
    // A file that is no catalogue (or no database at all) is refused here, not at the first selection.
    if (!prepare(db, "SELECT id, pipe_spec, type_code, ordinal FROM entries LIMIT 0") ||
        !prepare(db, "SELECT rowid, entry_id, name, value FROM entry_values LIMIT 0") ||
        !prepare(db, "SELECT rowid, entry_id, point_name, point_type FROM entry_points LIMIT 0") ||
        !prepare(db, "SELECT rowid, entry_id, point_name, name, value FROM point_values LIMIT 0"))
        return refuse(std::string("not a catalogue: ") + sqlite3_errmsg(db));
    // A damaged file takes a change and answers it as stored, yet reads back another value (an index that
    // no longer matches its table finds no row to update, and a second row is added): a file opened for
    // writing is checked whole before its first change.
    if ((flags & SQLITE_OPEN_READWRITE) && !recovering) {
        Statement check = prepare(db, "PRAGMA integrity_check(1)");
        if (!check)
            return refuse(std::string("it cannot be checked: ") + sqlite3_errmsg(db));
        const int step = sqlite3_step(check.get());
        const unsigned char* answer = step == SQLITE_ROW ? sqlite3_column_text(check.get(), 0) : nullptr;
        if (step == SQLITE_INTERRUPT)
            return refuse("checking it took longer than " + std::to_string(m_limits.maxTime.count()) + " ms");
        if (!answer)
            return refuse(std::string("it is damaged: ") + sqlite3_errmsg(db));
        const std::string result = reinterpret_cast<const char*>(answer);
        if (result != "ok")
            return refuse("it is damaged: " + result);
    }
    return db;
}

int SqliteCatalog::progress(void* catalog)
{
    auto* self = static_cast<SqliteCatalog*>(catalog);
    return self->m_broken || (self->m_operations > 0 && std::chrono::steady_clock::now() > self->m_deadline);
}

bool SqliteCatalog::writable()
{
    if (!isOpen())
        return false;
    if (m_writable)
        return true;
    if (m_mode != Mode::Update)
        return false;
    std::string why;
    sqlite3* db = openChecked(SQLITE_OPEN_READWRITE, false, why);
    if (!db) {
        fault(why);
        return false;
    }
    sqlite3_close_v2(m_db);
    m_db = db;
    m_writable = true;
    return true;
}

void SqliteCatalog::failedChange()
{
    // Damage found on the way is a refusal of the file, not of this change alone: the file is no longer
    // used and the user is told which file it is.
    const int code = sqlite3_extended_errcode(m_db) & 0xFF;
    const std::string why = sqlite3_errmsg(m_db);
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
        fault("it is damaged: " + why);
}

bool SqliteCatalog::row(sqlite3_stmt* statement)
{
    const int step = sqlite3_step(statement);
    if (step == SQLITE_ROW)
        return !m_broken;
    if (step == SQLITE_DONE)
        return false;
    m_failed = true;
    if (step == SQLITE_BUSY || step == SQLITE_LOCKED) {
        // Held by another program's change for longer than the wait: this operation fails, the file stays.
        if (!m_busyReported) {
            m_busyReported = true;
            report("CATALOG_FILE_NOT_READ", "another program holds it");
        }
        return false;
    }
    if (step == SQLITE_INTERRUPT)
        fault("an operation took longer than " + std::to_string(m_limits.maxTime.count()) + " ms");
    else if (step == SQLITE_TOOBIG)
        fault("it holds a value longer than " + std::to_string(sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, -1)) +
              " bytes");
    else
        fault(sqlite3_errmsg(m_db));
    return false;
}

void SqliteCatalog::fault(const std::string& why)
{
    m_failed = true;
    if (m_broken)
        return;
    m_broken = true;
    m_openError = why;
    if (m_reported)
        return;
    m_reported = true;
    report("CATALOG_FILE_NOT_READ", why);
}

void SqliteCatalog::report(const char* key, const std::string& why) const
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
        const std::wstring text = std::wstring(zel_LangInterface::langStr(vc_String(key)).asWChar()) + L" " +
                                  win::utf8ToWide(m_path) + L": " + win::utf8ToWide(why);
        errors->reportWarning(text.c_str());
    }
}

SqliteCatalog::~SqliteCatalog()
{
    if (m_db)
        sqlite3_close_v2(m_db);
}

long long SqliteCatalog::addEntry(const std::wstring& pipeSpec, const std::wstring& typeCode, const Values& values,
                                  const std::vector<Point>& points)
{
    Operation operation(*this);
    if (!writable())
        return 0;
    if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return 0;
    auto fail = [&] {
        failedChange();
        return 0LL;
    };
    Statement entry =
        prepare(m_db, "INSERT INTO entries(pipe_spec, type_code, ordinal) SELECT ?1, ?2, "
                      "COALESCE(MAX(ordinal), 0) + 1 FROM entries WHERE pipe_spec = ?1 AND type_code = ?2");
    if (!entry)
        return fail();
    bindText(entry.get(), 1, pipeSpec);
    bindText(entry.get(), 2, typeCode);
    if (sqlite3_step(entry.get()) != SQLITE_DONE)
        return fail();
    const long long id = sqlite3_last_insert_rowid(m_db);

    Statement value = prepare(m_db, "INSERT INTO entry_values(entry_id, name, value) VALUES(?, ?, ?)");
    Statement point = prepare(m_db, "INSERT INTO entry_points(entry_id, point_name, point_type) VALUES(?, ?, ?)");
    Statement pointValue =
        prepare(m_db, "INSERT INTO point_values(entry_id, point_name, name, value) VALUES(?, ?, ?, ?)");
    if (!value || !point || !pointValue)
        return fail();
    for (const auto& [name, text] : values) {
        sqlite3_reset(value.get());
        sqlite3_bind_int64(value.get(), 1, id);
        bindText(value.get(), 2, name);
        bindText(value.get(), 3, text);
        if (sqlite3_step(value.get()) != SQLITE_DONE)
            return fail();
    }
    for (const Point& p : points) {
        sqlite3_reset(point.get());
        sqlite3_bind_int64(point.get(), 1, id);
        bindText(point.get(), 2, p.name);
        bindText(point.get(), 3, p.type);
        if (sqlite3_step(point.get()) != SQLITE_DONE)
            return fail();
        for (const auto& [name, text] : p.values) {
            sqlite3_reset(pointValue.get());
            sqlite3_bind_int64(pointValue.get(), 1, id);
            bindText(pointValue.get(), 2, p.name);
            bindText(pointValue.get(), 3, name);
            bindText(pointValue.get(), 4, text);
            if (sqlite3_step(pointValue.get()) != SQLITE_DONE)
                return fail();
        }
    }
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    return id;
}

std::vector<SqliteCatalog::Article> SqliteCatalog::articles(const std::wstring& text, std::size_t limit)
{
    Operation operation(*this);
    std::vector<Article> found;
    if (!isOpen() || limit == 0)
        return found;
    std::wstring pattern = L"%";
    for (const wchar_t c : text) {
        if (c == L'%' || c == L'_' || c == L'\\')
            pattern.push_back(L'\\');
        pattern.push_back(c);
    }
    pattern.push_back(L'%');
    Statement statement = prepare(
        m_db, "SELECT e.id, e.pipe_spec, e.type_code, "
              "(SELECT d.value FROM entry_values d WHERE d.entry_id = e.id AND d.name = 'DESCRIPTION' LIMIT 1) "
              "FROM entries e WHERE e.type_code LIKE ?1 ESCAPE '\\' OR e.pipe_spec LIKE ?1 ESCAPE '\\' OR EXISTS "
              "(SELECT 1 FROM entry_values v WHERE v.entry_id = e.id AND v.value LIKE ?1 ESCAPE '\\') "
              "ORDER BY e.pipe_spec, e.type_code, e.ordinal, e.id LIMIT ?2");
    if (!statement)
        return found;
    bindText(statement.get(), 1, pattern);
    sqlite3_bind_int64(statement.get(), 2, static_cast<sqlite3_int64>(std::min<std::size_t>(limit, 1u << 30)));
    while (row(statement.get()))
        found.push_back({sqlite3_column_int64(statement.get(), 0), columnText(statement.get(), 1),
                         columnText(statement.get(), 2), columnText(statement.get(), 3)});
    return found;
}

std::wstring SqliteCatalog::entryValue(long long entry, const std::wstring& name)
{
    Operation operation(*this);
    Statement statement =
        isOpen() ? prepare(m_db, "SELECT value FROM entry_values WHERE entry_id = ? AND name = ? LIMIT 1") : nullptr;
    if (!statement)
        return {};
    sqlite3_bind_int64(statement.get(), 1, entry);
    bindText(statement.get(), 2, name);
    if (!row(statement.get()))
        return {};
    return columnText(statement.get(), 0);
}

bool SqliteCatalog::matches(long long entry, const vc_TokenString& query)
{
    const int words = query.wordNumber();
    if (words < 2 || (words - 2) % 3 != 0 || !(query.word(0) == L"0") || !(query.word(1) == L"1"))
        return false;
    for (int i = 2; i < words; i += 3) {
        const std::wstring name = query.word(i).wstr();
        const std::wstring op = query.word(i + 1).wstr();
        if (op != L"=" && op != L"<>")
            return false;
        const std::wstring value = entryValue(entry, name);
        bool equal = false;
        for (const std::wstring& alternative : vc_split(query.word(i + 2).wstr(), L"||"))
            if (alternative == value) {
                equal = true;
                break;
            }
        if (equal != (op == L"="))
            return false;
    }
    return true;
}

std::vector<long long> SqliteCatalog::entriesOf(const std::wstring& pipeSpec, const std::wstring& typeCode)
{
    Operation operation(*this);
    std::vector<long long> candidates;
    if (!isOpen())
        return candidates;
    Statement statement = prepare(m_db, "SELECT id FROM entries WHERE (?1 = '*' OR pipe_spec = ?1) AND type_code = ?2 "
                                        "ORDER BY ordinal, id");
    if (!statement)
        return candidates;
    bindText(statement.get(), 1, pipeSpec);
    bindText(statement.get(), 2, typeCode);
    while (row(statement.get())) {
        if (candidates.size() >= m_limits.maxEntries) {
            fault("it holds more than " + std::to_string(m_limits.maxEntries) + " entries of the class \"" +
                  win::wideToUtf8(pipeSpec) + "\" and the type " + win::wideToUtf8(typeCode));
            return {};
        }
        candidates.push_back(sqlite3_column_int64(statement.get(), 0));
    }
    if (m_failed)
        candidates.clear();
    return candidates;
}

long long SqliteCatalog::findEntry(const std::wstring& pipeSpec, const std::wstring& typeCode,
                                   const vc_TokenString& query)
{
    Operation operation(*this);
    for (long long id : entriesOf(pipeSpec, typeCode)) {
        const bool match = matches(id, query);
        if (m_failed)
            return 0;
        if (match)
            return id;
    }
    return 0;
}

std::wstring SqliteCatalog::pipeSpecOf(long long entry)
{
    Operation operation(*this);
    Statement statement = isOpen() ? prepare(m_db, "SELECT pipe_spec FROM entries WHERE id = ?") : nullptr;
    if (!statement)
        return std::wstring();
    sqlite3_bind_int64(statement.get(), 1, entry);
    return row(statement.get()) ? columnText(statement.get(), 0) : std::wstring();
}

SqliteCatalog::Values SqliteCatalog::entryValues(long long entry)
{
    Operation operation(*this);
    Values values;
    Statement statement =
        isOpen() ? prepare(m_db, "SELECT name, value FROM entry_values WHERE entry_id = ? ORDER BY rowid") : nullptr;
    if (!statement)
        return values;
    sqlite3_bind_int64(statement.get(), 1, entry);
    while (row(statement.get()))
        values.emplace_back(columnText(statement.get(), 0), columnText(statement.get(), 1));
    if (m_failed)
        values.clear();
    return values;
}

bool SqliteCatalog::findValue(long long entry, const std::wstring& name, std::wstring& value)
{
    Operation operation(*this);
    value.clear();
    Statement statement =
        isOpen() ? prepare(m_db, "SELECT value FROM entry_values WHERE entry_id = ? AND name = ? LIMIT 1") : nullptr;
    if (!statement)
        return false;
    sqlite3_bind_int64(statement.get(), 1, entry);
    bindText(statement.get(), 2, name);
    if (!row(statement.get()))
        return false;
    value = columnText(statement.get(), 0);
    return true;
}

long long SqliteCatalog::findEntryByValue(const std::wstring& pipeSpec, const std::wstring& typeCode,
                                          const std::wstring& name, const std::wstring& value)
{
    Operation operation(*this);
    if (!isOpen())
        return 0;
    Statement statement =
        prepare(m_db, "SELECT e.id FROM entries e JOIN entry_values v ON v.entry_id = e.id "
                      "WHERE (?1 = '*' OR e.pipe_spec = ?1) AND (?2 = '' OR e.type_code = ?2) AND v.name = ?3 "
                      "AND v.value = ?4 ORDER BY e.ordinal, e.id LIMIT 1");
    if (!statement)
        return 0;
    bindText(statement.get(), 1, pipeSpec);
    bindText(statement.get(), 2, typeCode);
    bindText(statement.get(), 3, name);
    bindText(statement.get(), 4, value);
    if (!row(statement.get()))
        return 0;
    return sqlite3_column_int64(statement.get(), 0);
}

bool SqliteCatalog::setEntryValues(long long entry, const Values& values)
{
    Operation operation(*this);
    if (!writable() || sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    auto fail = [&] {
        failedChange();
        return false;
    };
    Statement update = prepare(m_db, "UPDATE entry_values SET value = ?3 WHERE entry_id = ?1 AND name = ?2");
    Statement insert = prepare(m_db, "INSERT INTO entry_values(entry_id, name, value) VALUES(?1, ?2, ?3)");
    if (!update || !insert)
        return fail();
    for (const auto& [name, text] : values) {
        sqlite3_reset(update.get());
        sqlite3_bind_int64(update.get(), 1, entry);
        bindText(update.get(), 2, name);
        bindText(update.get(), 3, text);
        if (sqlite3_step(update.get()) != SQLITE_DONE)
            return fail();
        if (sqlite3_changes(m_db) > 0)
            continue;
        sqlite3_reset(insert.get());
        sqlite3_bind_int64(insert.get(), 1, entry);
        bindText(insert.get(), 2, name);
        bindText(insert.get(), 3, text);
        if (sqlite3_step(insert.get()) != SQLITE_DONE)
            return fail();
    }
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail();
    return true;
}

void SqliteCatalog::query(const zel_String& typeCode, const vc_String& catalogName,
                          const vc_Collection<vc_TokenString>& queries, const vc_TokenString& columns,
                          std::vector<std::vector<vc_TokenString>>& result)
{
    Operation operation(*this);
    if (!isOpen()) {
        reportUnopened();
        return;
    }
    const std::wstring type = zel_UcString(typeCode.asChar()).asWChar();
    const int columnCount = columns.wordNumber();
    const std::size_t before = result.size();
    for (long long id : entriesOf(catalogName.wstr(), type)) {
        bool selected = false;
        for (uint32_t i = 0; i < queries.count() && !selected && !m_failed; ++i)
            selected = queries.at(i) && matches(id, *queries.at(i));
        if (m_failed)
            break;
        if (!selected)
            continue;
        std::vector<vc_TokenString> row;
        for (int c = 0; c < columnCount; ++c) {
            const vc_String column = columns.word(c);
            std::wstring value;
            if (!findValue(id, column.wstr(), value))
                continue;
            row.emplace_back(vc_String(value + L";" + column.wstr()), vc_String(L";"));
        }
        result.push_back(std::move(row));
    }
    // A listing cut short by a fault lists nothing rather than a part of the catalogue.
    if (m_failed)
        result.resize(before);
}

void SqliteCatalog::fill(zel_PropertyObject& part, long long entry)
{
    Operation operation(*this);
    if (!isOpen())
        return;
    Statement values = prepare(m_db, "SELECT name, value FROM entry_values WHERE entry_id = ? ORDER BY rowid");
    if (values) {
        sqlite3_bind_int64(values.get(), 1, entry);
        while (row(values.get()))
            setValue(part, columnText(values.get(), 0), columnText(values.get(), 1));
    }
    auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(&part);
    if (!owner)
        return;
    Statement points =
        prepare(m_db, "SELECT point_name, point_type FROM entry_points WHERE entry_id = ? ORDER BY rowid");
    Statement pointValues =
        prepare(m_db, "SELECT name, value FROM point_values WHERE entry_id = ? AND point_name = ? ORDER BY rowid");
    if (!points || !pointValues)
        return;
    sqlite3_bind_int64(points.get(), 1, entry);
    while (row(points.get())) {
        const std::wstring name = columnText(points.get(), 0);
        const std::wstring type = columnText(points.get(), 1);
        zel_ConnectionPoint* point = nullptr;
        vc_Collection<zel_ConnectionPoint> existing;
        owner->getConnectionPoints(existing);
        for (uint32_t i = 0; i < existing.count() && !point; ++i)
            if (existing.at(i) && vc_String(existing.at(i)->name().asWChar()).wstr() == name)
                point = existing.at(i);
        if (!point)
            point = owner->createConnectionPoint(zel_String(win::wideToUtf8(name).c_str()),
                                                 zel_String(win::wideToAnsi(type).c_str()));
        if (!point)
            continue;
        sqlite3_reset(pointValues.get());
        sqlite3_bind_int64(pointValues.get(), 1, entry);
        bindText(pointValues.get(), 2, name);
        while (row(pointValues.get()))
            setValue(*point, columnText(pointValues.get(), 0), columnText(pointValues.get(), 1));
    }
}

void SqliteCatalog::reportUnopened()
{
    if (m_reported)
        return;
    m_reported = true;
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (!errors)
        return;
    const std::wstring text = std::wstring(zel_LangInterface::langStr(vc_String("CATALOG_FILE_NOT_OPENED")).asWChar()) +
                              L" " + win::utf8ToWide(m_path) + L": " + win::utf8ToWide(m_openError);
    errors->reportWarning(text.c_str());
}

bool SqliteCatalog::select(zel_PropertyObject& part, const vc_Collection<vc_TokenString>& queries,
                           const vc_String& pipeSpecName)
{
    Operation operation(*this);
    if (!isOpen()) {
        reportUnopened();
        return false;
    }
    const std::wstring type = zel_UcString(part.type().asChar()).asWChar();
    for (uint32_t i = 0; i < queries.count(); ++i) {
        const vc_TokenString* query = queries.at(i);
        if (!query)
            continue;
        if (const long long entry = findEntry(pipeSpecName.wstr(), type, *query)) {
            fill(part, entry);
            return !m_failed;
        }
        if (m_failed)
            return false;
    }
    return false;
}
