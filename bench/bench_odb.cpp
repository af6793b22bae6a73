// Bench program of the object database engine.
//
// For trees of N small objects (fan-out 10 by default) it measures, each from
// a freshly connected session or connection, and prints beside the raw SQLite
// figure for the same rows taken in the same run:
//   - group reads: the tree walked level by level, one PDOM::greadobjs per
//     level, against plain point lookups of the same LOIDs in the same order;
//     without locks (what the system asks for), and again with read locks;
//   - group read of every object in one call, against the same point lookups;
//   - link faults: the tree walked by dereferencing links one by one, against
//     point lookups in the walk's order; again with read locks; and once
//     without locks inside one read transaction of the database's connection
//     (a what-if: every fault otherwise begins and ends a read transaction of
//     its own);
//   - commit: N objects made and committed, against plain inserts of the
//     same rows in one transaction;
//   - resident memory per cached object, against the decoded object's own
//     bytes;
//   - a plain full scan, for scale.
// Rates are given per N, so that a cost not linear in N shows.
//
// The tree databases are built once per N and kept in the data folder
// (beside the program by default) for later runs.
//
//   bench_odb [--sizes=10000,100000,1000000] [--fanout=10] [--reps=K]
//             [--data=DIR] [--rebuild] [--only=raw,group,all,fault,memory,commit]
// Between sessions the freed heap goes back to the system, so that every
// measurement starts as a fresh process does, paying the page faults of the
// memory it fills.
// Options of Google Benchmark (--benchmark_...) are accepted and ignored.

#include "bench_machine.h"
#include "bench_schema.h"

#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "VSession.h"
#include "engine/codec.h"
#include "engine/registry.h"
#include "engine/session.h"
#include "engine/store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#ifndef BENCH_BUILD_TYPE
#define BENCH_BUILD_TYPE "unknown"
#endif

namespace {

using odb::Loid;
using Clock = std::chrono::steady_clock;

constexpr uint16_t kTreeDbid = 901;
constexpr uint16_t kScratchDbid = 902;
constexpr const char* kShapeKey = "bench_shape";

double secondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// --- options ---------------------------------------------------------------------------------

struct Options {
    std::vector<std::size_t> sizes{10000, 100000};
    std::size_t fanout = 10;
    int reps = 0;  // 0: 3 up to 100k objects, 1 above
    std::string data;
    bool rebuild = false;
    std::set<std::string> only;

    bool wants(const char* part) const { return only.empty() || only.count(part) != 0; }
};

bool startsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

std::vector<std::string> splitList(const std::string& s)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t comma = s.find(',', start);
        const std::string item = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!item.empty())
            out.push_back(item);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return out;
}

std::size_t parseCount(const std::string& text)
{
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    std::size_t mult = 1;
    if (end && (*end == 'k' || *end == 'K'))
        mult = 1000, ++end;
    else if (end && (*end == 'm' || *end == 'M'))
        mult = 1000000, ++end;
    if (text.empty() || !end || *end != '\0' || v == 0)
        throw std::runtime_error("not a positive count: " + text);
    return std::size_t(v) * mult;
}

std::string programFolder()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

Options parseOptions(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (startsWith(a, "--benchmark_"))
            continue;
        if (startsWith(a, "--sizes=")) {
            o.sizes.clear();
            for (const std::string& s : splitList(a.substr(8)))
                o.sizes.push_back(parseCount(s));
        } else if (startsWith(a, "--fanout=")) {
            o.fanout = parseCount(a.substr(9));
        } else if (startsWith(a, "--reps=")) {
            o.reps = int(parseCount(a.substr(7)));
        } else if (startsWith(a, "--data=")) {
            o.data = a.substr(7);
        } else if (a == "--rebuild") {
            o.rebuild = true;

        } else if (startsWith(a, "--only=")) {
            for (const std::string& s : splitList(a.substr(7)))
                o.only.insert(s);
        } else if (a == "--help" || a == "-h") {
            std::printf("bench_odb [--sizes=10000,100000,1000000] [--fanout=10] [--reps=K] [--data=DIR]\n"
                        "          [--rebuild] [--only=raw,group,all,fault,memory,commit]\n");
            std::exit(0);
        } else {
            throw std::runtime_error("unknown option " + a);
        }
    }
    if (o.sizes.empty())
        throw std::runtime_error("no sizes given");
    if (o.fanout < 2)
        throw std::runtime_error("the fan-out must be at least 2");
    if (o.data.empty())
        o.data = programFolder() + "/bench_odb_data";
    return o;
}

// --- the machine and the process -----------------------------------------------------------------

std::string cpuModel()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
        if (startsWith(line, "model name")) {
            const std::size_t colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    return "unknown";
}

std::size_t residentBytes()
{
    std::ifstream in("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    in >> size >> resident;
    return resident * std::size_t(::sysconf(_SC_PAGESIZE));
}

std::size_t heapInUse()
{
    const struct mallinfo2 mi = ::mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

// --- the tree ----------------------------------------------------------------------------------

// Heap numbering: node k's children are k*F+1 .. k*F+F (those below N), so
// index order is level order. The objects are made in depth-first order,
// so the members of one level lie spread over the whole file, as objects
// made over a project's life do.
struct Tree {
    std::size_t n;
    std::size_t f;

    std::size_t firstChild(std::size_t k) const { return k * f + 1; }
    std::size_t childEnd(std::size_t k) const { return std::min(n, k * f + f + 1); }

    std::vector<uint32_t> preorder() const
    {
        std::vector<uint32_t> out;
        out.reserve(n);
        std::vector<uint32_t> stack{0};
        while (!stack.empty()) {
            const uint32_t k = stack.back();
            stack.pop_back();
            out.push_back(k);
            const std::size_t end = childEnd(k);
            for (std::size_t c = end; c-- > firstChild(k);)
                stack.push_back(uint32_t(c));
        }
        return out;
    }

    // [start, end) of each level in index order.
    std::vector<std::pair<std::size_t, std::size_t>> levels() const
    {
        std::vector<std::pair<std::size_t, std::size_t>> out;
        std::size_t start = 0, width = 1;
        while (start < n) {
            out.emplace_back(start, std::min(n, start + width));
            start += width;
            width *= f;
        }
        return out;
    }
};

// Makes the tree's objects in the default database of the session.
void makeTree(const Tree& t)
{
    std::vector<bench_Node*> byIndex(t.n, nullptr);
    char name[32];
    for (uint32_t k : t.preorder()) {
        bench_Node* node = newBenchNode();
        std::snprintf(name, sizeof name, "node-%07u", k);
        node->pName.assign(name);
        node->pNumber = o_4b(k);
        node->pValue = double(k) * 0.25;
        if (k != 0)
            node->pParent = byIndex[(k - 1) / t.f];
        byIndex[k] = node;
    }
}

std::string treeName(std::size_t n)
{
    return "tree" + std::to_string(n);
}

std::string shapeText(const Tree& t)
{
    const odb::ClassInfo& info = odb::classInfo(PClassObject<bench_Node>::Pointer());
    return "nodes=" + std::to_string(t.n) + " fanout=" + std::to_string(t.f) + "\n" + info.signature;
}

// A session on one database, ended (and the freed heap handed back to the
// system, so that the next measurement starts from the same footing) when
// it goes.
struct SessionScope {
    explicit SessionScope(const std::string& db)
        : session(std::make_unique<VSession>("bench", db.c_str(), "VOSKARE", 0, 0, nullptr))
    {}
    ~SessionScope()
    {
        session.reset();
        ::malloc_trim(0);
    }
    std::unique_ptr<VSession> session;
};

long minorFaults()
{
    struct rusage ru;
    ::getrusage(RUSAGE_SELF, &ru);
    return ru.ru_minflt;
}

// Builds the tree database of t unless a complete one is there already.
// Returns true when it was built now.
bool prepareTree(const Options& o, const Tree& t)
{
    const std::string name = treeName(t.n);
    const std::string shape = shapeText(t);
    if (odb::databaseExists(o.data, name) && !o.rebuild) {
        try {
            auto store = odb::Store::open(o.data, name);
            std::string stored;
            if (store->readMeta(kShapeKey, stored) && stored == shape && store->count() == t.n)
                return false;
        } catch (const PError&) {
        }
    }
    if (odb::databaseExists(o.data, name))
        odb::Store::remove(o.data, name);
    odb::Store::create(o.data, name, kTreeDbid);
    {
        SessionScope s(name);
        makeTree(t);
        dom->commit();
    }
    auto store = odb::Store::open(o.data, name);
    store->writeMeta(kShapeKey, shape);
    return true;
}

// The stored rows of a tree, as the raw scan gives them.
struct Rows {
    std::vector<Loid> loids;  // ascending
    std::vector<int32_t> cls;
    std::string bytes;
    std::vector<std::size_t> ends;

    std::size_t size() const { return loids.size(); }
    const char* data(std::size_t i) const { return bytes.data() + (i ? ends[i - 1] : 0); }
    std::size_t length(std::size_t i) const { return ends[i] - (i ? ends[i - 1] : 0); }
};

Rows readRows(const std::string& root, const std::string& name)
{
    Rows r;
    auto store = odb::Store::open(root, name);
    store->rawReadAll([&](Loid loid, int32_t cls, const void* data, std::size_t size) {
        r.loids.push_back(loid);
        r.cls.push_back(cls);
        r.bytes.append(static_cast<const char*>(data), size);
        r.ends.push_back(r.bytes.size());
    });
    return r;
}

// --- measurements --------------------------------------------------------------------------------

struct Figures {
    // objects per second (0: not measured)
    double groupLevels = 0, groupLevelsLocked = 0, groupAll = 0, faults = 0, faultsLocked = 0;
    double faultsOneSnapshot = 0, create = 0, commit = 0, createCommit = 0;
    double rawScan = 0, rawPointGroup = 0, rawPointSorted = 0, rawPointWalk = 0, rawInsert = 0;
    // bytes per object
    double memoryRss = 0, memoryHeap = 0, sqliteCache = 0, decodedBytes = 0, storedBytes = 0;
    std::size_t levels = 0;
    double groupPageFaults = 0;  // minor page faults per object in the level walk
};

void checkSql(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void keepBest(double& best, double rate)
{
    best = std::max(best, rate);
}

double rawScanRate(const std::string& root, const std::string& name, std::size_t n)
{
    auto store = odb::Store::open(root, name);
    std::size_t rows = 0;
    const auto t0 = Clock::now();
    store->rawReadAll([&](Loid, int32_t, const void*, std::size_t) { ++rows; });
    const double s = secondsSince(t0);
    if (rows != n)
        throw std::runtime_error("the raw scan found " + std::to_string(rows) + " rows, not " + std::to_string(n));
    return double(n) / s;
}

double rawPointRate(const std::string& root, const std::string& name, const std::vector<Loid>& seq)
{
    auto store = odb::Store::open(root, name);
    std::size_t rows = 0;
    const auto t0 = Clock::now();
    store->rawPointReads(seq.data(), seq.size(), [&](Loid, int32_t, const void*, std::size_t) { ++rows; });
    const double s = secondsSince(t0);
    if (rows != seq.size())
        throw std::runtime_error("raw point reads found " + std::to_string(rows) + " of " + std::to_string(seq.size()) +
                                 " rows");
    return double(rows) / s;
}

// The tree walked level by level: one group read per level, then the next
// level's links gathered from the objects read.
double groupWalkRate(const std::string& name, Loid root, std::size_t n, o_lockmode lock, std::size_t* levelsOut,
                     double* faultsOut)
{
    SessionScope s(name);
    std::size_t visited = 0, levels = 0;
    const long faults0 = minorFaults();
    const auto t0 = Clock::now();
    PLinkVstr level;
    level.add(PLink::fromLoid(root));
    std::vector<Loid> next;
    while (level.size()) {
        dom->greadobjs(level, name.c_str(), lock);
        ++levels;
        next.clear();
        const std::size_t m = level.size();
        for (std::size_t i = 0; i < m; ++i) {
            const bench_Node* node = static_cast<bench_Node*>(level[i].get());
            const PLinkVstr& children = node->pChildren.links();
            next.insert(next.end(), children.loids(), children.loids() + children.size());
        }
        visited += m;
        level.set_bytes(next.data(), next.size() * sizeof(Loid));
    }
    const double sec = secondsSince(t0);
    *faultsOut = double(minorFaults() - faults0) / double(n);
    if (visited != n)
        throw std::runtime_error("the level walk visited " + std::to_string(visited) + " objects, not " +
                                 std::to_string(n));
    *levelsOut = levels;
    return double(n) / sec;
}

// The tree walked by dereferencing links one by one, in level order, each
// fault taking the session's default lock. With oneSnapshot the walk runs
// inside one snapshot of the store (a what-if: each fault otherwise begins and
// ends a read transaction of its own; a lock taken renews the snapshot).
double faultWalkRate(const std::string& name, Loid root, std::size_t n, o_lockmode lock, bool oneSnapshot)
{
    SessionScope s(name);
    dom->set_default_lock(lock);
    odb::Store* store = nullptr;
    if (oneSnapshot) {
        store = odb::Session::require().requireDb(name).store.get();
        store->beginSnapshot();
    }
    const auto t0 = Clock::now();
    std::vector<bench_Node*> queue;
    queue.reserve(n);
    queue.push_back(static_cast<bench_Node*>(PLink::fromLoid(root).get()));
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const bench_Node* node = queue[i];
        const std::size_t m = node->pChildren.size();
        for (std::size_t c = 0; c < m; ++c)
            queue.push_back(node->pChildren.relative(c));
    }
    const double sec = secondsSince(t0);
    if (store)
        store->endSnapshot();
    if (queue.size() != n)
        throw std::runtime_error("the link walk visited " + std::to_string(queue.size()) + " objects, not " +
                                 std::to_string(n));
    return double(n) / sec;
}

// Every object read with one group read; the memory the session grows by,
// and a check that the stored tree is the one the references assume.
void loadAllAndMeasure(const std::string& name, const Rows& rows, const std::vector<Loid>& loidOfIndex, Figures& fig,
                       bool timed)
{
    PLinkVstr all;
    all.set_bytes(rows.loids.data(), rows.loids.size() * sizeof(Loid));
    SessionScope s(name);
    const std::size_t rss0 = residentBytes();
    const std::size_t heap0 = heapInUse();
    const sqlite3_int64 sql0 = sqlite3_memory_used();
    const auto t0 = Clock::now();
    dom->greadobjs(all, name.c_str(), NOLOCK);
    const double sec = secondsSince(t0);
    const std::size_t rss1 = residentBytes();
    const std::size_t heap1 = heapInUse();
    const sqlite3_int64 sql1 = sqlite3_memory_used();
    const double n = double(rows.size());
    if (timed)
        keepBest(fig.groupAll, n / sec);
    if (fig.memoryRss == 0) {
        const double sqlite = double(sql1 - sql0);
        fig.sqliteCache = sqlite / n;
        fig.memoryRss = (double(rss1) - double(rss0) - sqlite) / n;
        fig.memoryHeap = (double(heap1) - double(heap0) - sqlite) / n;
    }
    // Index order must map onto LOID order as the references assume.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bench_Node* node = static_cast<bench_Node*>(all[i].get());
        const std::size_t k = std::size_t(node->pNumber);
        if (k >= loidOfIndex.size() || loidOfIndex[k] != rows.loids[i])
            throw std::runtime_error("the stored tree is not in the expected order; run with --rebuild");
    }
}

// N objects made and committed into an empty database.
void commitRates(const Options& o, const Tree& t, Figures& fig)
{
    const std::string name = "scratch";
    if (odb::databaseExists(o.data, name))
        odb::Store::remove(o.data, name);
    odb::Store::create(o.data, name, kScratchDbid);
    {
        SessionScope s(name);
        const auto t0 = Clock::now();
        makeTree(t);
        const double made = secondsSince(t0);
        const auto t1 = Clock::now();
        dom->commit();
        const double committed = secondsSince(t1);
        keepBest(fig.create, double(t.n) / made);
        keepBest(fig.commit, double(t.n) / committed);
        keepBest(fig.createCommit, double(t.n) / (made + committed));
    }
    odb::Store::remove(o.data, name);
}

// The same rows inserted with plain SQLite into a new file of the engine's
// table layout and settings, in one transaction.
double rawInsertRate(const std::string& folder, const Rows& rows)
{
    const std::string path = folder + "/raw_insert.sqlite";
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
    sqlite3* db = nullptr;
    checkSql(db, sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), "open");
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> closer(db, &sqlite3_close_v2);
    auto exec = [&](const char* sql) { checkSql(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql); };
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("PRAGMA cache_size=-32768");
    exec("CREATE TABLE obj(loid INTEGER PRIMARY KEY, cls INTEGER NOT NULL, data BLOB NOT NULL);"
         "CREATE INDEX obj_cls ON obj(cls);");
    sqlite3_stmt* put = nullptr;
    checkSql(
        db, sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO obj(loid, cls, data) VALUES(?1, ?2, ?3)", -1, &put, nullptr),
        "prepare");
    const auto t0 = Clock::now();
    exec("BEGIN IMMEDIATE");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        sqlite3_bind_int64(put, 1, sqlite3_int64(rows.loids[i]));
        sqlite3_bind_int(put, 2, rows.cls[i]);
        sqlite3_bind_blob(put, 3, rows.data(i), int(rows.length(i)), SQLITE_STATIC);
        checkSql(db, sqlite3_step(put), "insert");
        sqlite3_reset(put);
    }
    exec("COMMIT");
    const double sec = secondsSince(t0);
    sqlite3_finalize(put);
    closer.reset();
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(path + suffix);
    return double(rows.size()) / sec;
}

Figures measure(const Options& o, std::size_t n)
{
    const Tree t{n, o.fanout};
    const std::string name = treeName(n);
    Figures fig;

    const auto tb = Clock::now();
    const bool built = prepareTree(o, t);
    std::printf("N=%zu: database %s %s (%.1f s)\n", n, (o.data + "/" + name).c_str(), built ? "built" : "reused",
                secondsSince(tb));
    std::fflush(stdout);

    // The stored rows (this scan also brings the file into the system's cache).
    const Rows rows = readRows(o.data, name);
    if (rows.size() != n)
        throw std::runtime_error("database " + name + " holds " + std::to_string(rows.size()) + " objects");

    // Objects were made in depth-first order with ascending LOIDs: the i-th
    // made has the i-th smallest LOID.
    std::vector<Loid> loidOfIndex(n);
    {
        const std::vector<uint32_t> pre = t.preorder();
        for (std::size_t i = 0; i < n; ++i)
            loidOfIndex[pre[i]] = rows.loids[i];
    }
    const Loid root = loidOfIndex[0];
    // What the level walk asks SQLite for: each level's LOIDs, sorted.
    std::vector<Loid> groupSeq;
    groupSeq.reserve(n);
    for (const auto& [b, e] : t.levels()) {
        const std::size_t from = groupSeq.size();
        groupSeq.insert(groupSeq.end(), loidOfIndex.begin() + long(b), loidOfIndex.begin() + long(e));
        std::sort(groupSeq.begin() + long(from), groupSeq.end());
    }

    // The decoded object's own bytes: the class's size and its vectors
    // decoded into the same block.
    {
        const odb::ClassInfo& info = odb::classInfo(PClassObject<bench_Node>::Pointer());
        double decoded = 0, stored = 0;
        for (std::size_t i = 0; i < n; ++i) {
            decoded +=
                double(((info.size + 7) & ~std::size_t(7)) +
                       odb::decodeExtent(info, reinterpret_cast<const unsigned char*>(rows.data(i)), rows.length(i)));
            stored += double(rows.length(i));
        }
        fig.decodedBytes = decoded / double(n);
        fig.storedBytes = stored / double(n);
    }

    const int reps = o.reps > 0 ? o.reps : (n <= 100000 ? 3 : 1);
    for (int r = 0; r < reps; ++r) {
        if (o.wants("raw")) {
            keepBest(fig.rawScan, rawScanRate(o.data, name, n));
            keepBest(fig.rawPointGroup, rawPointRate(o.data, name, groupSeq));
            keepBest(fig.rawPointSorted, rawPointRate(o.data, name, rows.loids));
            keepBest(fig.rawPointWalk, rawPointRate(o.data, name, loidOfIndex));
        }
        if (o.wants("group")) {
            keepBest(fig.groupLevels, groupWalkRate(name, root, n, NOLOCK, &fig.levels, &fig.groupPageFaults));
            double unused = 0;
            keepBest(fig.groupLevelsLocked, groupWalkRate(name, root, n, RLOCK, &fig.levels, &unused));
        }
        if (o.wants("all") || o.wants("memory"))
            loadAllAndMeasure(name, rows, loidOfIndex, fig, o.wants("all"));
        if (o.wants("fault")) {
            keepBest(fig.faults, faultWalkRate(name, root, n, NOLOCK, false));
            keepBest(fig.faultsLocked, faultWalkRate(name, root, n, RLOCK, false));
            keepBest(fig.faultsOneSnapshot, faultWalkRate(name, root, n, NOLOCK, true));
        }
        if (o.wants("commit")) {
            commitRates(o, t, fig);
            keepBest(fig.rawInsert, rawInsertRate(o.data, rows));
        }
    }
    return fig;
}

// --- report ----------------------------------------------------------------------------------------

std::string grouped(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.0f", v);
    const std::size_t len = std::strlen(buf);
    std::string out;
    for (std::size_t i = 0; i < len; ++i) {
        if (i && (len - i) % 3 == 0)
            out.push_back(',');
        out.push_back(buf[i]);
    }
    return out;
}

void row(const char* figure, std::size_t n, double value, const char* refName, double ref)
{
    if (value <= 0)
        return;
    const std::string refText = ref > 0 ? grouped(ref) : std::string("-");
    char ratio[16] = "-";
    if (ref > 0)
        std::snprintf(ratio, sizeof ratio, "%.2f", value / ref);
    std::printf("%-34s %9zu %13s   %-30s %13s %7s\n", figure, n, grouped(value).c_str(), refName, refText.c_str(),
                ratio);
}

void report(const Options& o, const std::vector<std::pair<std::size_t, Figures>>& all)
{
    std::printf("\nObject database engine: trees of fan-out %zu, %s build, SQLite %s, %ld CPUs, %s\n", o.fanout,
                BENCH_BUILD_TYPE, sqlite3_libversion(), ::sysconf(_SC_NPROCESSORS_ONLN), cpuModel().c_str());
    std::printf("Rates in objects/s (best of the repetitions), memory in bytes per object; ratio = value / "
                "reference.\n\n");
    std::printf("%-34s %9s %13s   %-30s %13s %7s\n", "figure", "N", "value", "reference (raw SQLite)", "ref value",
                "ratio");
    for (const auto& [n, f] : all) {
        row("group read, level by level", n, f.groupLevels, "point reads, same LOIDs", f.rawPointGroup);
        row("  the same with read locks", n, f.groupLevelsLocked, "point reads, same LOIDs", f.rawPointGroup);
        row("group read, all in one call", n, f.groupAll, "point reads, LOID order", f.rawPointSorted);
        row("link faults, one by one", n, f.faults, "point reads, walk order", f.rawPointWalk);
        row("  the same with read locks", n, f.faultsLocked, "point reads, walk order", f.rawPointWalk);
        row("  what-if: in one read transaction", n, f.faultsOneSnapshot, "point reads, walk order", f.rawPointWalk);
        row("create + commit", n, f.createCommit, "inserts, same rows", f.rawInsert);
        row("  create alone", n, f.create, "-", 0);
        row("  commit alone", n, f.commit, "inserts, same rows", f.rawInsert);
        row("full scan, no decoding", n, f.rawScan, "-", 0);
        row("memory per cached object (RSS)", n, f.memoryRss, "decoded object's own bytes", f.decodedBytes);
        row("memory per cached object (heap)", n, f.memoryHeap, "decoded object's own bytes", f.decodedBytes);
    }
    std::printf("\n");
    for (const auto& [n, f] : all)
        std::printf("N=%zu: %zu levels; %.0f stored bytes per object; %.3f page faults per object in the level "
                    "walk; SQLite's own memory grew by %.0f bytes per object while loading all (left out of the "
                    "memory figures)\n",
                    n, f.levels, f.storedBytes, f.groupPageFaults, f.sqliteCache);

    // Linearity: the rate at each N beside the rate at the smallest N.
    std::printf("\nLinearity: objects/s per N (x = rate / rate at N=%zu; flat means cost linear in N)\n",
                all.front().first);
    std::printf("%-34s", "figure");
    for (const auto& [n, f] : all)
        std::printf(" %19zu", n);
    std::printf("\n");
    auto line = [&](const char* figure, double Figures::*field) {
        if (all.front().second.*field <= 0)
            return;
        std::printf("%-34s", figure);
        const double base = all.front().second.*field;
        for (const auto& [n, f] : all) {
            char cell[40];
            std::snprintf(cell, sizeof cell, "%s x%.2f", grouped(f.*field).c_str(), f.*field / base);
            std::printf(" %19s", cell);
        }
        std::printf("\n");
    };
    line("group read, level by level", &Figures::groupLevels);
    line("group read, with read locks", &Figures::groupLevelsLocked);
    line("group read, all in one call", &Figures::groupAll);
    line("link faults, one by one", &Figures::faults);
    line("link faults, with read locks", &Figures::faultsLocked);
    line("link faults in one transaction", &Figures::faultsOneSnapshot);
    line("create + commit", &Figures::createCommit);
    line("raw point reads, same LOIDs", &Figures::rawPointGroup);
    line("raw full scan", &Figures::rawScan);

    bool any = false;
    for (const auto& [n, f] : all)
        if (f.groupLevels > 0 && f.rawPointGroup > 0) {
            if (!any)
                std::printf("\nAim: group reads at least half the raw point-lookup rate:");
            any = true;
            std::printf("  N=%zu %s (%.2f)", n, f.groupLevels >= 0.5 * f.rawPointGroup ? "met" : "NOT met",
                        f.groupLevels / f.rawPointGroup);
        }
    if (any)
        std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        const Options o = parseOptions(argc, argv);
        std::filesystem::create_directories(o.data);
        PDOM database(0, nullptr);
        dom->setdbpath(o.data.c_str());
        dom->setdbidpath(o.data.c_str());

        char date[32];
        const std::time_t now = std::time(nullptr);
        std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", std::localtime(&now));
        std::printf("bench_odb %s, data in %s\n", date, o.data.c_str());
        bench::printMachine();

        std::vector<std::pair<std::size_t, Figures>> all;
        for (std::size_t n : o.sizes)
            all.emplace_back(n, measure(o, n));
        report(o, all);
        return 0;
    } catch (const PError& e) {
        std::fprintf(stderr, "bench_odb: error %d: %s\n", e.get_error_number(), e.description());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_odb: %s\n", e.what());
    }
    return 1;
}
