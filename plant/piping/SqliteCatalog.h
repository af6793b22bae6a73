#pragma once
// SqliteCatalog: the parts catalogue of the pipe specifications in an SQLite
// file, as the catalogue selection of a host with a catalogue asks it.
//
// Schema (made by create mode; a file opened for reading must have it):
//   entries(id INTEGER PRIMARY KEY, pipe_spec TEXT, type_code TEXT, ordinal INTEGER)
//       one catalogue entry of a pipe specification and a part type; entries
//       of one specification and type are tried by ascending ordinal (then id)
//   entry_values(entry_id INTEGER, name TEXT, value TEXT)
//       the entry's property values; an entry without a name has the empty value
//   entry_points(entry_id INTEGER, point_name TEXT, point_type TEXT)
//       the connection points of the entry (name and type code)
//   point_values(entry_id INTEGER, point_name TEXT, name TEXT, value TEXT)
//       the values of those points
// Texts are stored as UTF-8.
//
// Selection: the first entry of the piping class (every class for "*")
// and of the part's type code that matches every criterion of a query, the
// queries tried in order. A
// query is the words "0" and "1", then criteria of three words (name,
// operator, value). "=" holds when the entry's value equals the value or one
// of its "||" alternatives, "<>" when it equals none of them. A query of
// another form (other first words, an incomplete criterion, an unknown
// operator) matches nothing. Every name and value reaches SQL as a bound
// parameter; no SQL text is ever built from them.
//
// Filling: the part gets every value of the entry (setPropertyValue, and
// setPropertyText where its type lacks the property); each point of the entry
// is the part's point of that name, made (createConnectionPoint) when the part
// has none, and gets the point's values.
//
// Listing (query): for each entry of the catalogue and the type code that one
// of the queries selects (the same matching as the selection; in entry order),
// one list with a token string "value;column" for every requested column the
// entry has a value for.
//
// Entries of a catalogue are also found by one of their values (an entry
// identifier such as "CATALOG_GUID", or a configuration's "CFGGUID"), and their
// values can be changed in place (the catalogue update after an ERP exchange
// and the item numbers of Movex need a catalogue opened for update).
//
// A file that cannot be opened makes every selection answer false and every
// listing empty; why is said once, through the registered error manager.
//
// The file is outside input and is read as data only:
// - the four names must be tables of the file (no views, no virtual tables);
//   views of the file are never run, nor are its triggers (not on an update
//   either: the update changes only the values it is asked to), and its
//   schema may call no function that is not harmless (trusted_schema off);
// - a file of Read or Update mode is opened read only; Update mode opens it
//   for writing anew (and checks it again, its pages and indexes whole) at its
//   first change; a damaged file (or damage a change runs into) is no longer
//   used and why is said once, naming the file; a file whose
//   last change was cut short (its journal beside it) is first put back as
//   it was before that change, as SQLite does when it opens it for writing;
// - every operation is bounded (Limits): a value longer than maxValueBytes,
//   an operation taking longer than maxTime, or more than maxEntries entries
//   of one piping class and type make the operation fail; the file is then
//   no longer used (it answers as one that cannot be opened) and why is said
//   once, through the registered error manager; a file that another program
//   holds (while it commits) is waited for up to 2 s, then the operation
//   fails (said once) and the file stays in use.

#include "CatalogSelector.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The bounds of every operation on a catalogue file.
struct SqliteCatalogLimits {
    std::size_t maxValueBytes = 1u << 20;      // the longest text or row (UTF-8 bytes)
    std::chrono::milliseconds maxTime{10000};  // the longest one operation may take
    std::size_t maxEntries = 100000;           // the most entries of one piping class and type
};

class SqliteCatalog : public CatalogSelector {
public:
    // Read: an existing catalogue, read only. Create: made with its schema when missing. Update: an
    // existing catalogue, readable and writable.
    enum class Mode { Read, Create, Update };
    using Limits = SqliteCatalogLimits;
    using Values = std::vector<std::pair<std::wstring, std::wstring>>;  // name, value
    struct Point {
        std::wstring name;
        std::wstring type;
        Values values;
    };

    // Opens the file as the mode says, with the bounds.
    explicit SqliteCatalog(const std::string& path, Mode mode = Mode::Read, const Limits& limits = Limits());
    ~SqliteCatalog() override;
    SqliteCatalog(const SqliteCatalog&) = delete;
    SqliteCatalog& operator=(const SqliteCatalog&) = delete;

    bool isOpen() const { return m_db != nullptr && !m_broken; }
    // Why the file could not be opened or can no longer be read (empty when it is open).
    const std::string& openError() const { return m_openError; }

    // Adds an entry after the entries of its specification and type; its id, or 0 when it cannot be stored.
    long long addEntry(const std::wstring& pipeSpec, const std::wstring& typeCode, const Values& values,
                       const std::vector<Point>& points = {});

    // The id of the first entry of the piping class (any class for "*") and type that matches the query; 0 for none.
    long long findEntry(const std::wstring& pipeSpec, const std::wstring& typeCode, const vc_TokenString& query);

    // The first entry (by ordinal, then id) of the piping class pipeSpec (any for "*") and, unless typeCode is
    // empty, of that type whose value of name equals value; 0 for none.
    long long findEntryByValue(const std::wstring& pipeSpec, const std::wstring& typeCode, const std::wstring& name,
                               const std::wstring& value);
    // The entry's value of the name; false when the entry has none.
    bool findValue(long long entry, const std::wstring& name, std::wstring& value);
    // Every value of the entry, in the order they were stored; empty for no entry.
    Values entryValues(long long entry);
    // The piping class of the entry; empty for no entry.
    std::wstring pipeSpecOf(long long entry);
    // Sets the values of the entry (a name it lacks is added), all or none; false when they cannot be stored.
    bool setEntryValues(long long entry, const Values& values);

    // An entry as the catalogue selector lists it: its description is its
    // value "DESCRIPTION" (empty without one).
    struct Article {
        long long id = 0;
        std::wstring pipeSpec;
        std::wstring typeCode;
        std::wstring description;
    };
    // The entries whose type code, piping class or one of whose values holds
    // the text (ASCII letters compared without case; empty: every entry), by
    // piping class, type, ordinal and id; at most limit of them. The text is
    // matched literally (its "%" and "_" are no wildcards).
    std::vector<Article> articles(const std::wstring& text, std::size_t limit);
    // Gives the part the entry's values and points, as a selection does.
    void fillFrom(zel_PropertyObject& part, long long entry) { fill(part, entry); }

    bool select(zel_PropertyObject& part, const vc_Collection<vc_TokenString>& queries,
                const vc_String& pipeSpecName) override;
    void query(const zel_String& typeCode, const vc_String& catalogName, const vc_Collection<vc_TokenString>& queries,
               const vc_TokenString& columns, std::vector<std::vector<vc_TokenString>>& result) override;

private:
    class Operation;
    friend class Operation;

    // Opens the file with the flags, bounded and checked; null with the reason in why. A read-only opening of
    // a file whose last change was cut short lets SQLite put it back first (unless already recovering).
    sqlite3* openChecked(int flags, bool create, std::string& why, bool recovering = false);
    // Update mode: the connection, opened for writing at the first change.
    bool writable();
    // Rolls a change back that a statement failed; damage found on the way is a fault.
    void failedChange();
    // The statement's next row; a failure other than the end is a fault.
    bool row(sqlite3_stmt* statement);
    // The file cannot be read further: no longer used, said once.
    void fault(const std::string& why);
    // Says the language text of the key, the file and why through the registered error manager.
    void report(const char* key, const std::string& why) const;
    static int progress(void* catalog);

    // The entries of the pipe_spec value and the type code, by ordinal (then id).
    std::vector<long long> entriesOf(const std::wstring& pipeSpec, const std::wstring& typeCode);
    bool matches(long long entry, const vc_TokenString& query);
    std::wstring entryValue(long long entry, const std::wstring& name);
    void fill(zel_PropertyObject& part, long long entry);
    void reportUnopened();

    sqlite3* m_db = nullptr;
    std::string m_path;
    Mode m_mode;
    Limits m_limits;
    std::string m_openError;
    bool m_reported = false;
    bool m_writable = false;
    bool m_broken = false;  // no longer used
    bool m_failed = false;  // the running operation failed
    bool m_busyReported = false;
    int m_operations = 0;  // nesting of the operations running
    std::chrono::steady_clock::time_point m_deadline;
};
