// PgStore's reads: one row, group reads by ranges in pages (on two
// connections for a large one), COPY rows in the server's binary form, class
// scans, counts and the integrity check.

#include "engine/pg_store.h"
#include "engine/pg_store_detail.h"

#include "PError.h"
#include "engine/activity.h"
#include "engine/lock_manager.h"

#include <libpq-fe.h>

#include <endian.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <future>
#include <set>
#include <thread>
#include <unordered_map>

namespace odb {

// --- reads ---------------------------------------------------------------------------------

bool PgStore::read(Loid loid, int32_t& cls, std::string& blob)
{
    enterRead();
    Result r =
        m_conn->run("read", "SELECT cls, data FROM @.obj WHERE loid = $1", {pg::text(bigText(int64_t(loid)))}, true);
    if (!r.ok())
        failReadOn(*m_conn, "cannot read object " + loidText(loid));
    if (r.rows() == 0)
        return false;
    cls = r.int4(0, 0);
    size_t size;
    const char* data = r.bytes(0, 1, size);
    blob.assign(data, size);
    return true;
}

namespace {
// Ranges of a group read. A run of LOIDs asked for, each at most kPgRunGap
// after the one before and at least kPgMinRun of them, is read as one range
// (the server walks its index over the run instead of descending for each);
// any other LOID is a range of its own. A read with neighbours reads every
// row between two LOIDs asked for at most kPgNeighbourGap apart: the rows
// stored among the ones asked for, which the caller wants soon (the server
// keeps its rows in LOID order, so they are the objects made among them).
constexpr Loid kPgRunGap = 4;
constexpr size_t kPgMinRun = 32;
constexpr Loid kPgNeighbourGap = 32;
constexpr size_t kPgMinNeighbourRun = 2;
// The LOIDs one request of a group read covers at most, asked for or
// stepped over, and the ranges it holds at most: the statement stays some
// hundred kilobytes. The rows stream in as the server writes them, so a
// first request needs to be no smaller than the rest; between two requests
// the server waits for the next one.
constexpr uint64_t kPgPageSpan = 262144;
constexpr uint64_t kPgFirstPageSpan = kPgPageSpan;
constexpr size_t kPgPageRanges = 20000;
// A request covering at least this many LOIDs (asked for or stepped over)
// goes as two streams, the lower half of its ranges on the store's
// connection and the upper half on a second one reading the same snapshot:
// the server writes one stream per connection, and that writing, not the
// client's reading, is what a large read waits for. Below it the set-up (a
// round trip on each) costs more than it gains.
constexpr uint64_t kPgSplitSpan = 16384;
// How long a large read waits for the second connection, started when the
// store opened, to be made before it reads on one.
constexpr int kPgSideWaitMs = 5000;

// Ranges (lo, hi) for one request.
struct RangePage {
    std::vector<Loid> lo, hi;
};

// A paged read that ends early (an error, a sink that throws) drops the page
// it sent ahead, so that the connection is ready for the next statement.
struct DropAhead {
    pg::Connection& c;
    bool& ahead;
    ~DropAhead()
    {
        if (ahead)
            c.dropAhead();
    }
};
}  // namespace

// --- COPY rows in the server's binary form -------------------------------------------------
// A signature and two int32 (flags, the length of a header extension) open the
// stream; each row is an int16 count of fields, then per field an int32 length
// (-1 for NULL) and its bytes; an int16 -1 ends it.

namespace {
constexpr char kCopySignature[] = "PGCOPY\n\377\r\n";  // and its NUL: 11 bytes
constexpr size_t kCopySignatureSize = 11;
constexpr size_t kCopyHeaderSize = kCopySignatureSize + 8;
}  // namespace

void PgCopyRows::damaged(const std::string& why) const
{
    throw PError(PError::CorruptDatabase, m_what + ": the server sent rows that cannot be read (" + why + ")");
}

void PgCopyRows::feed(const char* data, size_t size, const RowSink& sink)
{
    if (m_carry.empty()) {
        const size_t used = parse(data, size, sink);
        m_carry.assign(data + used, size - used);
        return;
    }
    m_carry.append(data, size);
    const size_t used = parse(m_carry.data(), m_carry.size(), sink);
    m_carry.erase(0, used);
}

void PgCopyRows::finish() const
{
    if (!m_ended)
        damaged(m_carry.empty() ? "they end without their last mark" : "they end in the middle of a row");
}

size_t PgCopyRows::parse(const char* p, size_t n, const RowSink& sink)
{
    size_t at = 0;
    while (at < n) {
        const size_t left = n - at;
        if (m_ended)
            damaged("there is more after their last mark");
        if (!m_header) {
            if (left < kCopyHeaderSize)
                return at;
            if (std::memcmp(p + at, kCopySignature, kCopySignatureSize) != 0)
                damaged("not the binary COPY form");
            // Bit 16 of the flags: each row has an OID first; never asked for.
            if (readBe32(p + at + kCopySignatureSize) & (1u << 16))
                damaged("rows with OIDs");
            const uint64_t extension = readBe32(p + at + kCopySignatureSize + 4);
            if (left - kCopyHeaderSize < extension)
                return at;
            at += kCopyHeaderSize + size_t(extension);
            m_header = true;
            continue;
        }
        if (left < 2)
            return at;
        const uint16_t fields = uint16_t((uint8_t(p[at]) << 8) | uint8_t(p[at + 1]));
        if (fields == 0xFFFF) {
            at += 2;
            m_ended = true;
            continue;
        }
        if (fields != 3)
            damaged("a row of " + std::to_string(fields) + " fields, not 3");
        // loid int8, cls int4, data bytea: 2 + (4 + 8) + (4 + 4) + 4 bytes before the data.
        constexpr size_t kFixed = 2 + 12 + 8 + 4;
        if (left < kFixed)
            return at;
        const char* row = p + at;
        if (readBe32(row + 2) != 8)
            damaged("a LOID that is not 8 bytes");
        if (readBe32(row + 14) != 4)
            damaged("a class that is not 4 bytes");
        const uint32_t length = readBe32(row + 22);
        if (length > uint32_t(INT32_MAX))
            damaged("an object without data");
        if (left - kFixed < length)
            return at;
        const Loid loid = Loid(readBe64(row + 6));
        const int32_t cls = int32_t(readBe32(row + 18));
        at += kFixed + length;
        sink(loid, cls, row + kFixed, length);
    }
    return at;
}

void PgStore::readMany(const Loid* loids, size_t n, const RowSink& sink)
{
    readRows(loids, n, sink, false);
}

void PgStore::readManyWithNeighbours(const Loid* loids, size_t n, const RowSink& sink)
{
    readRows(loids, n, sink, true);
}

void PgStore::readRows(const Loid* loids, size_t n, const RowSink& sink, bool neighbours)
{
    if (n == 0)
        return;
    // LOIDs out of order are read in LOID order (the server's own), each once.
    std::vector<Loid> sorted;
    if (!std::is_sorted(loids, loids + n)) {
        sorted.assign(loids, loids + n);
        std::sort(sorted.begin(), sorted.end());
        sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
        loids = sorted.data();
        n = sorted.size();
    }
    const Loid gap = neighbours ? kPgNeighbourGap : kPgRunGap;
    const size_t minRun = neighbours ? kPgMinNeighbourRun : kPgMinRun;
    std::vector<RangePage> pages(1);
    uint64_t span = 0;                     // of the last page
    uint64_t pageSpan = kPgFirstPageSpan;  // the last page's most
    auto add = [&](Loid lo, Loid hi) {
        // A range wider than a page goes in pieces of a page each.
        while (true) {
            const uint64_t width = uint64_t(hi - lo) + 1;
            const uint64_t room = pageSpan - std::min(span, pageSpan);
            if ((width > room || pages.back().lo.size() >= kPgPageRanges) && !pages.back().lo.empty()) {
                pages.emplace_back();
                span = 0;
                pageSpan = std::min(kPgPageSpan, 4 * pageSpan);
                continue;
            }
            const uint64_t take = std::min<uint64_t>(width, pageSpan);
            pages.back().lo.push_back(lo);
            pages.back().hi.push_back(lo + Loid(take - 1));
            span += take;
            if (take == width)
                return;
            lo += Loid(take);
        }
    };
    // With neighbours, the run each LOID asked for lies in (its first LOID's
    // index): the rows stepped over are reported once the run has found a
    // row asked for, as the file's scans do.
    std::vector<uint32_t> runOf;
    if (neighbours)
        runOf.resize(n);
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && loids[j] - loids[j - 1] <= gap)
            ++j;
        if (neighbours)
            std::fill(runOf.begin() + std::ptrdiff_t(i), runOf.begin() + std::ptrdiff_t(j), uint32_t(i));
        if (j - i >= minRun) {
            add(loids[i], loids[j - 1]);
        } else {
            for (size_t k = i; k < j; ++k)
                if (k == i || loids[k] != loids[k - 1])
                    add(loids[k], loids[k]);
        }
        i = j;
    }
    ReadScope scope(*this);
    // One statement per page, whatever mix of runs and single LOIDs it
    // holds: for each range in turn a walk of the LOID index over it, so the
    // rows come in LOID order without a sort on the server (the rows are
    // matched with the LOIDs asked for whatever their order). The rows come
    // by COPY in the binary form, taken as they arrive: the server writes on
    // while the rows before go to the sink, and nothing is collected into a
    // result first. COPY takes no parameters: the ranges are numbers this
    // code writes.
    auto statement = [](const RangePage& page) {
        std::string lo, hi;
        lo.reserve(page.lo.size() * 21);
        hi.reserve(page.hi.size() * 21);
        for (size_t i = 0; i < page.lo.size(); ++i) {
            lo += (i ? "," : "") + bigText(int64_t(page.lo[i]));
            hi += (i ? "," : "") + bigText(int64_t(page.hi[i]));
        }
        return "COPY (SELECT o.loid, o.cls, o.data FROM unnest('{" + lo + "}'::int8[], '{" + hi +
               "}'::int8[]) AS r(lo, hi) CROSS JOIN LATERAL (SELECT loid, cls, data FROM @.obj "
               "WHERE loid BETWEEN r.lo AND r.hi ORDER BY loid) AS o) TO STDOUT (FORMAT binary)";
    };
    size_t next = 0;          // the next LOID asked for, as the rows come in LOID order
    size_t found = SIZE_MAX;  // the index of the last LOID asked for whose row came
    const RowSink onRow = [&](Loid loid, int32_t cls, const void* data, size_t size) {
        if (next > 0 && loid < loids[next - 1])
            next = size_t(std::lower_bound(loids, loids + n, loid) - loids);
        while (next < n && loids[next] < loid)
            ++next;
        const bool asked = next < n && loids[next] == loid;
        if (asked) {
            found = next;
        } else {
            // A row stepped over (it lies between two LOIDs of a run):
            // with neighbours it is reported once its run has found a row
            // asked for, unless it is damaged (that is for a read asking
            // for it to report).
            if (!neighbours || next == 0 || found == SIZE_MAX || runOf[found] != runOf[next - 1] ||
                loidDbid(loid) != m_dbid || loidNumber(loid) == 0)
                return;
        }
        sink(loid, cls, data, size);
    };
    const std::string what = pgDbText(m_name) + " cannot read objects";
    for (const RangePage& page : pages) {
        uint64_t span = 0;
        for (size_t i = 0; i < page.lo.size(); ++i)
            span += uint64_t(page.hi[i] - page.lo[i]) + 1;
        // Inside a write only this connection sees the write's rows.
        pg::Connection* other = span >= kPgSplitSpan && !m_write ? side() : nullptr;
        // The ranges up to half the span (the range across it cut there) on
        // this connection, the rest on the other: the rows come in LOID
        // order, this stream's, then the other's.
        RangePage lower, upper;
        if (other) {
            uint64_t taken = 0;
            for (size_t i = 0; i < page.lo.size(); ++i) {
                const uint64_t width = uint64_t(page.hi[i] - page.lo[i]) + 1;
                if (taken >= span / 2) {
                    upper.lo.push_back(page.lo[i]);
                    upper.hi.push_back(page.hi[i]);
                } else if (taken + width <= span / 2 || width == 1) {
                    lower.lo.push_back(page.lo[i]);
                    lower.hi.push_back(page.hi[i]);
                } else {
                    const Loid cut = page.lo[i] + Loid(span / 2 - taken);
                    lower.lo.push_back(page.lo[i]);
                    lower.hi.push_back(cut - 1);
                    upper.lo.push_back(cut);
                    upper.hi.push_back(page.hi[i]);
                }
                taken += width;
            }
        }
        // The other connection reads this transaction's snapshot: in a
        // transaction of its own begun with it (or the one it has, begun
        // with it for a read this one is inside of).
        struct SideScope {
            pg::Connection* c = nullptr;
            ~SideScope()
            {
                if (c)
                    c->rollbackQuietly();
            }
        } sideScope;
        pg::Connection::CopyRead high;
        if (other) {
            bool ok = true;
            if (!other->inTransaction()) {
                Result snap = m_conn->exec("SELECT pg_export_snapshot()");
                expectOk(*m_conn, snap, "cannot read objects");
                const std::string id = snap.text(0, 0);
                if (id.empty() || id.find_first_not_of("0123456789ABCDEFabcdef-") != std::string::npos)
                    throw PError(PError::CorruptDatabase, what + ": the server named its snapshot \"" + id + "\"");
                Result b = other->exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY; SET TRANSACTION SNAPSHOT '" +
                                       id + "'");
                sideScope.c = other;
                ok = b.ok();
            }
            ok = ok && other->beginCopy(high, statement(upper));
            if (!ok && other->lost()) {
                // The server ended the second connection (an idle session's
                // time limit, an administrator): nothing of it was read, and
                // the read goes on one.
                sideScope.c = nullptr;
                high.conn = nullptr;
                m_side.reset();
                other = nullptr;
            } else if (!ok) {
                failReadOn(*other, "cannot read objects");
            }
        }
        if (!other) {
            pg::Connection::CopyRead copy;
            if (!m_conn->beginCopy(copy, statement(page)))
                failReadOn(*m_conn, "cannot read objects");
            PgCopyRows rows(what);
            const char* data;
            size_t size;
            while (m_conn->copyData(copy, data, size))
                rows.feed(data, size, onRow);
            if (copy.failed)
                failReadOn(*m_conn, "cannot read objects");
            rows.finish();
            continue;
        }
        pg::Connection::CopyRead low;
        if (!m_conn->beginCopy(low, statement(lower)))
            failReadOn(*m_conn, "cannot read objects");
        const char* data;
        size_t size;
        {
            PgCopyRows rows(what);
            int pieces = 0;
            while (m_conn->copyData(low, data, size)) {
                rows.feed(data, size, onRow);
                if (++pieces % kPgDrainRows == 0)
                    other->drainCopy(high);
            }
            if (low.failed)
                failReadOn(*m_conn, "cannot read objects");
            rows.finish();
        }
        PgCopyRows rows(what);
        while (other->copyData(high, data, size))
            rows.feed(data, size, onRow);
        if (high.failed)
            failReadOn(*other, "cannot read objects");
        rows.finish();
    }
}

void PgStore::startSide()
{
    // Made beside whatever the caller does next: a login over TCP takes
    // milliseconds of the server's and the client's time.
    const std::string location = m_path, name = m_name;
    m_sideComing = std::async(std::launch::async, [location, name]() -> std::unique_ptr<pg::Connection> {
        try {
            // With the settings of this connection that its reads need.
            return std::make_unique<pg::Connection>(location, name, "-c jit=off -c work_mem=64MB", "voskare-odb-reads");
        } catch (...) {
            return nullptr;  // the reads go on one connection
        }
    });
}

pg::Connection* PgStore::side()
{
    if (m_sideComing.valid()) {
        // Waited for once; a connection slower than that joins when it is made.
        const auto wait = std::chrono::milliseconds(m_sideWaited ? 0 : kPgSideWaitMs);
        m_sideWaited = true;
        if (m_sideComing.wait_for(wait) == std::future_status::ready)
            m_side = m_sideComing.get();
    }
    // A second connection the server has dropped is given up: one is enough.
    if (m_side && m_side->lost())
        m_side.reset();
    return m_side.get();
}

void PgStore::pageRows(const char* name, const char* statement, const std::vector<std::string>& params, bool checkLoid,
                       const RowSink& sink)
{
    (void)name;
    ReadScope scope(*this);
    // The first page small (the caller waits for it), the next ones four
    // times the one before up to kPgPageRows.
    size_t limit = kPgFirstPageRows;
    auto pageAfter = [&](int64_t after, size_t rows) {
        std::vector<Param> p;
        for (const std::string& s : params)
            p.push_back(pg::text(s));
        p.push_back(pg::text(bigText(after)));
        p.push_back(pg::text(std::to_string(rows)));
        return p;
    };
    bool ahead = false;  // the next page was sent ahead
    const DropAhead dropAhead{*m_conn, ahead};
    Result r = m_conn->once(statement, pageAfter(INT64_MIN, limit), true);
    for (;;) {
        if (!r.ok())
            failReadOn(*m_conn, "cannot read objects");
        const bool last = size_t(r.rows()) < limit;
        limit = std::min(kPgPageRows, 4 * limit);
        // The next page starts after this one's last row: the server reads
        // it while the sink goes through this one.
        if (!last)
            ahead = m_conn->sendAhead(statement, pageAfter(r.int8(r.rows() - 1, 0), limit));
        for (int row = 0; row < r.rows(); ++row) {
            if (ahead && row % kPgDrainRows == 0)
                m_conn->drainAhead();
            const Loid loid = Loid(r.int8(row, 0));
            if (checkLoid && (loidDbid(loid) != m_dbid || loidNumber(loid) == 0))
                throw PError(PError::CorruptDatabase,
                             pgDbText(m_name) + " is damaged: it stores an object " + loidText(loid) + " not of it");
            size_t size;
            const char* data = r.bytes(row, 2, size);
            sink(loid, r.int4(row, 1), data, size);
        }
        if (last)
            return;
        const int64_t after = r.int8(r.rows() - 1, 0);
        if (ahead) {
            ahead = false;
            r = m_conn->takeAhead();
        } else {
            r = m_conn->once(statement, pageAfter(after, limit), true);
        }
    }
}

void PgStore::scanClasses(const std::vector<int32_t>& classIds, const RowSink& sink)
{
    std::vector<int32_t> ids(classIds);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    if (ids.empty())
        return;
    std::string list = "{";
    for (size_t i = 0; i < ids.size(); ++i)
        list += (i ? "," : "") + std::to_string(ids[i]);
    list += "}";
    // Evaluated on the server: the rows of those classes, in LOID order, a
    // page at a time.
    pageRows("scanClasses",
             "SELECT loid, cls, data FROM @.obj WHERE cls = ANY($1::int4[]) AND loid > $2 ORDER BY loid LIMIT $3",
             {list}, true, sink);
}

bool PgStore::exists(Loid loid)
{
    enterRead();
    Result r = m_conn->run("exists", "SELECT 1 FROM @.obj WHERE loid = $1", {pg::text(bigText(int64_t(loid)))});
    if (!r.ok())
        failReadOn(*m_conn, "cannot read object " + loidText(loid));
    return r.rows() > 0;
}

size_t PgStore::count()
{
    enterRead();
    Result r = m_conn->exec("SELECT count(*) FROM @.obj");
    expectOk(*m_conn, r, "cannot count its objects");
    return size_t(r.integer(0, 0));
}

size_t PgStore::countClass(int32_t classId)
{
    enterRead();
    Result r =
        m_conn->run("countClass", "SELECT count(*) FROM @.obj WHERE cls = $1", {pg::text(std::to_string(classId))});
    expectOk(*m_conn, r, "cannot count the objects of a class");
    return size_t(r.integer(0, 0));
}

size_t PgStore::countClassUpTo(int32_t classId, size_t limit)
{
    if (limit == 0)
        return 0;
    enterRead();
    const size_t bounded = std::min<size_t>(limit, size_t(INT64_MAX));
    Result r = m_conn->run("countClassUpTo", "SELECT count(*) FROM (SELECT 1 FROM @.obj WHERE cls = $1 LIMIT $2) AS c",
                           {pg::text(std::to_string(classId)), pg::text(std::to_string(bounded))});
    expectOk(*m_conn, r, "cannot count the objects of a class");
    return size_t(r.integer(0, 0));
}

void PgStore::rawReadAll(const RowSink& sink)
{
    pageRows("rawAll", "SELECT loid, cls, data FROM @.obj WHERE loid > $1 ORDER BY loid LIMIT $2", {}, false, sink);
}

void PgStore::rawPointReads(const Loid* loids, size_t n, const RowSink& sink)
{
    ReadScope scope(*this);
    for (size_t i = 0; i < n; ++i) {
        Result r = m_conn->run("read", "SELECT cls, data FROM @.obj WHERE loid = $1",
                               {pg::text(bigText(int64_t(loids[i])))}, true);
        if (!r.ok())
            failReadOn(*m_conn, "cannot read object " + loidText(loids[i]));
        if (r.rows() == 0)
            continue;
        size_t size;
        const char* data = r.bytes(0, 1, size);
        sink(loids[i], r.int4(0, 0), data, size);
    }
}

void PgStore::checkIntegrity()
{
    enterRead();
    // The server keeps its own pages sound; what can be wrong is ours: rows
    // of another database or of classes nobody defined.
    Result r = m_conn->once("SELECT count(*) FILTER (WHERE loid < $1 OR loid > $2), "
                            "count(*) FILTER (WHERE cls NOT IN (SELECT id FROM @.class)) FROM @.obj",
                            {pg::text(bigText(int64_t(makeLoid(m_dbid, 1)))),
                             pg::text(bigText(int64_t(makeLoid(m_dbid, kLoidNumberMask))))});
    expectOk(*m_conn, r, "cannot be checked");
    std::string findings;
    if (r.integer(0, 0) > 0)
        findings += r.text(0, 0) + " objects not of this database";
    if (r.integer(0, 1) > 0)
        findings += std::string(findings.empty() ? "" : "; ") + r.text(0, 1) + " objects of unknown classes";
    if (!findings.empty())
        throw PError(PError::CorruptDatabase, pgDbText(m_name) + " is damaged: " + findings);
}

}  // namespace odb
