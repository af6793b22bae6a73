// The back-end independent part of Store: the write handle, the checks every
// back end shares, and the choice of back end for a database.
#include "engine/store.h"

#include "PError.h"
#include "engine/cod.h"
#include "engine/dbid_registry.h"
#include "engine/pg_store.h"
#include "engine/session.h"
#include "engine/sqlite_store.h"
#include "engine/work_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

namespace odb {

namespace {
std::string storeText(const std::string& name)
{
    return "database \"" + name + "\"";
}

std::mutex& noticeLock()
{
    static std::mutex lock;
    return lock;
}

StoreNotice& noticeReceiver()
{
    static StoreNotice receiver;
    return receiver;
}
}  // namespace

void setStoreNotice(StoreNotice receiver)
{
    std::lock_guard<std::mutex> guard(noticeLock());
    noticeReceiver() = std::move(receiver);
}

void storeNotice(const std::string& text)
{
    StoreNotice receiver;
    {
        std::lock_guard<std::mutex> guard(noticeLock());
        receiver = noticeReceiver();
    }
    if (receiver)
        receiver(text);
}

namespace {
// The registry folder that serves root: the session's (PDOM::setdbidpath)
// for its own root.
std::string registryFolderOf(const std::string& root)
{
    return root == Session::dbPath() ? Session::dbidPath() : DbidRegistry::folderFor(root);
}

// Where the registry says the database lives: empty for the file under root.
std::string locationOf(const std::string& root, const std::string& base)
{
    return DbidRegistry::locationIn(registryFolderOf(root), base);
}

// A database registered to live under root whose file is not there: the
// registration outlived its file (the file was removed by hand, or a make of
// an older release was interrupted). Says so, and how to repair it.
[[noreturn]] void registeredWithoutFile(const std::string& root, const std::string& base, const DbidRecord& record)
{
    throw PError(PError::NoSuchDatabase,
                 storeText(base) + " is registered (id " + std::to_string(record.dbid) + ") but its file " +
                     databaseFile(root, base) +
                     " is missing; if the database is gone, removing it (removedb) clears the registration");
}
}  // namespace

void Store::create(const std::string& root, const std::string& name, uint16_t dbid)
{
    const std::string base = checkDatabaseName(name);
    createAt(root, base, dbid, locationOf(root, base));
}

void Store::createAt(const std::string& root, const std::string& name, uint16_t dbid, const std::string& location)
{
    if (location.empty())
        SqliteStore::create(root, name, dbid);
    else
        PgStore::create(location, checkDatabaseName(name), dbid);
}

std::optional<std::string> Store::placeOf(const std::string& root, const std::string& name)
{
    const std::string base = checkDatabaseName(name);
    if (databaseExists(root, base))
        return std::string();
    const std::optional<DbidRecord> record = DbidRegistry::recordIn(registryFolderOf(root), base);
    if (!record || record->location.empty())
        return std::nullopt;
    return record->location;
}

std::unique_ptr<Store> Store::open(const std::string& root, const std::string& name)
{
    const std::string base = checkDatabaseName(name);
    // A database file under the root is the database; only without one is
    // the registry asked.
    if (databaseExists(root, base)) {
        std::unique_ptr<Store> store = SqliteStore::open(root, base);
        store->settleOpened(root);
        return store;
    }
    const std::string folder = registryFolderOf(root);
    const std::optional<DbidRecord> record = DbidRegistry::recordIn(folder, base);
    if (record && record->location.empty())
        registeredWithoutFile(root, base, *record);
    return openAt(root, base, record ? record->location : std::string());
}

std::unique_ptr<Store> Store::openAt(const std::string& root, const std::string& name, const std::string& location)
{
    std::unique_ptr<Store> store = openUnsettled(root, name, location);
    store->settleOpened(root);
    return store;
}

std::unique_ptr<Store> Store::openUnsettled(const std::string& root, const std::string& name,
                                            const std::string& location)
{
    if (location.empty())
        return SqliteStore::open(root, name);
    return PgStore::open(location, checkDatabaseName(name));
}

void Store::remove(const std::string& root, const std::string& name)
{
    const std::string base = checkDatabaseName(name);
    const std::string location = databaseExists(root, base) ? std::string() : locationOf(root, base);
    removeAt(root, base, location);
}

void Store::removeAt(const std::string& root, const std::string& name, const std::string& location)
{
    if (location.empty())
        SqliteStore::remove(root, name);
    else
        PgStore::remove(location, checkDatabaseName(name));
}

Store::~Store() = default;

int64_t Store::createdAt()
{
    std::string value;
    return readMeta("created", value) ? std::strtoll(value.c_str(), nullptr, 10) : 0;
}

void Store::writeFailed() noexcept
{
    if (m_write) {
        m_write->m_store = nullptr;
        m_write = nullptr;
    }
}

void Store::checkOwnLoid(Loid loid) const
{
    if (loidDbid(loid) != m_dbid || loidNumber(loid) == 0)
        throw PError(PError::BadArgument, storeText(m_name) + ": " + loidText(loid) + " is not an object of it");
}

// --- writes ------------------------------------------------------------------------------

Store::Write Store::beginWrite()
{
    if (m_write)
        throw PError(PError::NotSupported, storeText(m_name) + ": a write transaction is open already");
    leaveSnapshot();
    openWrite();
    return Write(this);
}

Store::Write::Write(Store* store) : m_store(store)
{
    store->m_write = this;
}

Store::Write::Write(Write&& other) noexcept : m_store(other.m_store)
{
    other.m_store = nullptr;
    if (m_store)
        m_store->m_write = this;
}

Store::Write::~Write()
{
    rollback();
}

Store& Store::Write::open() const
{
    if (!m_store)
        throw PError(PError::NotSupported, "the write transaction has ended");
    return *m_store;
}

void Store::Write::put(Loid loid, int32_t cls, const void* data, size_t size, Loid near)
{
    Store& s = open();
    s.checkOwnLoid(loid);
    s.writePut(loid, cls, data, size, near);
}

void Store::Write::insert(Loid loid, int32_t cls, const void* data, size_t size, Loid near)
{
    Store& s = open();
    s.checkOwnLoid(loid);
    s.writeInsert(loid, cls, data, size, near);
}

void Store::Write::insertMany(const NewRow* rows, size_t n)
{
    Store& s = open();
    // The rows before one of another database are written before it is refused.
    size_t own = 0;
    while (own < n && loidDbid(rows[own].loid) == s.m_dbid && loidNumber(rows[own].loid) != 0)
        ++own;
    s.writeInsertMany(rows, own);
    if (own < n)
        s.checkOwnLoid(rows[own].loid);
}

bool Store::Write::remove(Loid loid)
{
    return open().writeRemove(loid);
}

void Store::Write::prepare(const Intent& head, const IntentRow* rows, size_t n)
{
    Store& s = open();
    for (size_t i = 0; i < n; ++i)
        s.checkOwnLoid(rows[i].loid);
    s.writeIntent(head, rows, n);
}

void Store::Write::decide(const std::string& id)
{
    open().writeDecision(id);
}

void Store::Write::commit()
{
    Store& s = open();
    s.writeCommit();
    s.m_write = nullptr;
    m_store = nullptr;
}

void Store::Write::rollback()
{
    if (!m_store)
        return;
    Store& s = *m_store;
    s.writeRollback();
    s.m_write = nullptr;
    m_store = nullptr;
}

// --- reads on a worker -------------------------------------------------------------------

namespace {

// Rows handed from the thread that reads them to the one that takes them:
// a ring of batches of row copies. The reader fills a batch, publishes it
// and goes on with the next free one; the taker takes the batches in order
// and gives each back when done. Either side that has nothing to do spins a
// little (a batch is usually a few microseconds away), then sleeps.
class RowPipe {
public:
    // Enough rows in flight (some thousands) that the taker seldom runs dry
    // while the reader waits to be scheduled again on a busy machine.
    static constexpr size_t kSlots = 64;
    // A batch is handed over at this many bytes or rows: small enough that
    // the taker starts early and the ring stays in the cache, large enough
    // that hand-overs cost little beside the rows.
    static constexpr size_t kBatchBytes = 16 << 10;
    // A batch passes kBatchBytes by its last row: room reserved beyond it
    // for a row of common size.
    static constexpr size_t kBatchSlack = 1 << 10;
    explicit RowPipe(bool readerStamps) : m_readerStamps(readerStamps) {}
    static constexpr size_t kBatchRows = 96;
    // The first batch is short: the taker starts sooner.
    static constexpr size_t kFirstRows = 16;

    struct Row {
        Loid loid;
        int32_t cls;
        uint32_t size;
        uint32_t offset;  // rows start within the batch's first kBatchBytes
        uint32_t stamp;   // stateStamp of the row's bytes
    };
    struct Batch {
        std::vector<unsigned char> bytes;
        std::vector<Row> rows;
        bool handBack = false;  // the reader waits until the taker is done with it
        uint64_t firstRow = 0;  // the rows read before the batch's first
    };

    // Thrown through the reader's read when the taker has failed.
    struct Stopped {};

    // Who reads: the worker, or the caller when the worker was too slow to
    // start (decided once).
    static constexpr int kWorkerReads = 1;
    static constexpr int kCallerReads = 2;
    bool claim(int who)
    {
        int nobody = 0;
        return m_reads.compare_exchange_strong(nobody, who, std::memory_order_acq_rel);
    }
    bool claimed() const { return m_reads.load(std::memory_order_acquire) != 0; }
    bool byWorker() const { return m_reads.load(std::memory_order_acquire) == kWorkerReads; }

    // --- the reader's side
    void add(Loid loid, int32_t cls, const void* data, size_t size, bool handBack)
    {
        if (m_stop.load(std::memory_order_relaxed))
            throw Stopped{};
        if (!m_open) {
            // A full ring is left to drain by half before the reader goes
            // on: one wake-up per half ring, not one per batch. A reader
            // that may take rows itself (readManyShared) makes objects of
            // the batches it is ahead by meanwhile, instead of waiting.
            const uint64_t at = m_published.load(std::memory_order_relaxed);
            if (at - m_taken.load(std::memory_order_acquire) >= kSlots) {
                while (at - m_taken.load(std::memory_order_acquire) > kSlots / 2 && !stopped()) {
                    if (helpOnce())
                        continue;
                    waitUntil(WaitFor::Room, [&] {
                        return at - m_taken.load(std::memory_order_acquire) <= kSlots / 2 || stopped() || canHelp();
                    });
                }
            }
            if (stopped())
                throw Stopped{};
            m_open = &m_slots[at % kSlots];
            m_open->bytes.clear();
            m_open->rows.clear();
            m_open->handBack = false;
            m_open->firstRow = m_rowsAdded;
            // Room for a whole batch at once: a slot's first use in a read
            // would otherwise grow its lists step by step, each step copying
            // what it held into fresh memory.
            m_open->bytes.reserve(kBatchBytes + kBatchSlack);
            m_open->rows.reserve(kBatchRows);
        }
        Batch& b = *m_open;
        ++m_rowsAdded;
        const size_t offset = b.bytes.size();
        const auto* bytes = static_cast<const unsigned char*>(data);
        b.bytes.insert(b.bytes.end(), bytes, bytes + size);
        // In a large read the reader has time to spare and the bytes at hand.
        b.rows.push_back(Row{loid, cls, uint32_t(size), uint32_t(offset), m_readerStamps ? stateStamp(data, size) : 0});
        if (handBack) {
            b.handBack = true;
            const uint64_t at = publish();
            waitUntil(WaitFor::Room, [&] { return m_taken.load(std::memory_order_acquire) == at || stopped(); });
            if (stopped())
                throw Stopped{};
        } else if (b.rows.size() >= (m_published.load(std::memory_order_relaxed) == 0 ? kFirstRows : kBatchRows) ||
                   b.bytes.size() >= kBatchBytes) {
            publish();
        }
    }

    // After the last row, or with what the read threw (rows before it are
    // handed over first).
    void finish(std::exception_ptr error)
    {
        if (m_open && !stopped())
            publish();
        m_open = nullptr;
        m_error = error;
        m_finished.store(true, std::memory_order_seq_cst);
        wake();
    }

    bool stopped() const { return m_stop.load(std::memory_order_acquire); }

    // --- the taker's side: every row in order, then what the read threw.
    void take(const StampedRowSink& sink)
    {
        uint64_t next = 0;
        for (;;) {
            if (m_published.load(std::memory_order_acquire) == next) {
                if (m_finished.load(std::memory_order_acquire)) {
                    if (m_published.load(std::memory_order_acquire) == next)
                        break;
                    continue;
                }
                waitUntil(WaitFor::Rows, [&] {
                    return m_published.load(std::memory_order_acquire) != next ||
                           m_finished.load(std::memory_order_acquire);
                });
                continue;
            }
            const Batch& b = m_slots[next % kSlots];
            try {
                for (const Row& r : b.rows) {
                    const unsigned char* data = b.bytes.data() + r.offset;
                    sink(r.loid, r.cls, data, r.size, m_readerStamps ? r.stamp : stateStamp(data, r.size));
                }
            } catch (...) {
                m_stop.store(true, std::memory_order_seq_cst);
                wake();
                throw;
            }
            m_taken.store(++next, std::memory_order_seq_cst);
            // The reader waits for half the ring, or for a row it handed
            // back (the last batch published).
            if (m_published.load(std::memory_order_relaxed) - next <= kSlots / 2)
                wake();
        }
        if (m_error)
            std::rethrow_exception(m_error);
    }

    // --- several takers (readManyShared): each takes whole batches, the
    // next one not yet taken, until every batch is done or one of them has
    // failed; then the first failure (by batch), else what the read threw,
    // is for the caller to raise (rethrow). Part 0 takes the batches alone
    // until it has taken soloRows rows (shareFrom) or has returned; the
    // others start only then, also when the read ends earlier: what part 0
    // does alone may write what the others read.
    void takePart(size_t part, const Store::PartRowSink& sink)
    {
        if (part != 0) {
            waitUntil(WaitFor::Rows, [&] { return m_forAll.load(std::memory_order_acquire) || stopped(); });
            takeBatches(part, sink);
            return;
        }
        try {
            takeBatches(part, sink);
        } catch (...) {
            shareNow();
            throw;
        }
        shareNow();
    }
    void shareFrom(uint64_t soloRows) { m_soloRows = soloRows; }
    // The reader takes rows as part `part` with sink, when it is ahead of
    // the other parts (the ring full) once every part takes batches.
    void readerTakes(size_t part, const Store::PartRowSink& sink)
    {
        m_readerPart = part;
        m_readerSink = &sink;
    }

    // After every takePart has returned.
    void rethrow()
    {
        if (m_takerError)
            std::rethrow_exception(m_takerError);
        if (m_error)
            std::rethrow_exception(m_error);
    }

    // The taker failed before the reader started.
    void stop()
    {
        m_stop.store(true, std::memory_order_seq_cst);
        wake();
    }

private:
    void shareNow()
    {
        m_forAll.store(true, std::memory_order_seq_cst);
        wake();
    }

    void takeBatches(size_t part, const Store::PartRowSink& sink)
    {
        for (;;) {
            if (stopped())
                return;
            const uint64_t at = m_claimed.fetch_add(1, std::memory_order_relaxed);
            waitUntil(WaitFor::Rows, [&] {
                return m_published.load(std::memory_order_acquire) > at || m_finished.load(std::memory_order_acquire) ||
                       stopped();
            });
            if (m_published.load(std::memory_order_acquire) <= at)
                return;  // finished (or stopped) before this batch
            if (!takeBatch(part, at, sink))
                return;
        }
    }

    // The reader's own help: a batch published and not yet claimed by
    // anyone, once every part takes batches.
    bool canHelp() const
    {
        return m_readerSink && m_forAll.load(std::memory_order_acquire) &&
               m_claimed.load(std::memory_order_acquire) < m_published.load(std::memory_order_relaxed);
    }
    bool helpOnce()
    {
        if (!m_readerSink || !m_forAll.load(std::memory_order_acquire))
            return false;
        // Only the reader publishes: what it sees published stays so.
        const uint64_t published = m_published.load(std::memory_order_relaxed);
        uint64_t at = m_claimed.load(std::memory_order_relaxed);
        while (at < published)
            if (m_claimed.compare_exchange_weak(at, at + 1, std::memory_order_relaxed)) {
                takeBatch(m_readerPart, at, *m_readerSink);
                return true;
            }
        return false;
    }

    // Takes batch `at` (claimed, published) as part; false when a row failed.
    bool takeBatch(size_t part, uint64_t at, const Store::PartRowSink& sink)
    {
        const Batch& b = m_slots[at % kSlots];
        const bool alone = part == 0 && !m_forAll.load(std::memory_order_relaxed);
        try {
            uint64_t row = b.firstRow;
            for (const Row& r : b.rows) {
                const unsigned char* data = b.bytes.data() + r.offset;
                sink(part, alone, row++, r.loid, r.cls, data, r.size,
                     m_readerStamps ? r.stamp : stateStamp(data, r.size));
            }
        } catch (...) {
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (!m_takerError || at < m_takerErrorAt) {
                    m_takerError = std::current_exception();
                    m_takerErrorAt = at;
                }
            }
            m_stop.store(true, std::memory_order_seq_cst);
            wake();
            return false;
        }
        done(at);
        if (alone && b.firstRow + b.rows.size() >= m_soloRows)
            shareNow();
        return true;
    }

    // Batch `at` is done: the batches done without a gap before them are
    // handed back to the reader in order.
    void done(uint64_t at)
    {
        m_doneAt[at % kSlots].store(at + 1, std::memory_order_release);
        for (;;) {
            uint64_t taken = m_taken.load(std::memory_order_acquire);
            if (m_doneAt[taken % kSlots].load(std::memory_order_acquire) != taken + 1)
                break;
            m_taken.compare_exchange_strong(taken, taken + 1, std::memory_order_seq_cst);
        }
        const uint64_t taken = m_taken.load(std::memory_order_seq_cst);
        if (m_published.load(std::memory_order_relaxed) - taken <= kSlots / 2)
            wake();
    }

    uint64_t publish()
    {
        m_open = nullptr;
        const uint64_t at = m_published.load(std::memory_order_relaxed) + 1;
        m_published.store(at, std::memory_order_seq_cst);
        wake();
        return at;
    }

    template <typename Ready>
    void waitUntil(WaitFor kind, Ready&& ready)
    {
        if (ready())
            return;
        const auto since = std::chrono::steady_clock::now();
        const auto waited = [&] {
            return std::uint64_t(
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - since).count());
        };
        for (int spin = 0; spin < 4000; ++spin) {
            if (ready()) {
                addWait(kind, waited(), false);
                return;
            }
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_sleepers.fetch_add(1, std::memory_order_seq_cst);
        m_wake.wait(lock, ready);
        m_sleepers.fetch_sub(1, std::memory_order_relaxed);
        addWait(kind, waited(), true);
    }

    // After a change the other side may sleep on: the change is stored
    // (sequentially consistent) before the sleepers are counted, and a
    // sleeper counts itself before it looks, so one of them sees the other.
    void wake()
    {
        if (m_sleepers.load(std::memory_order_seq_cst) == 0)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
        }
        m_wake.notify_all();
    }

    Batch m_slots[kSlots];
    const bool m_readerStamps;             // the reader works out the rows' stamps
    std::atomic<int> m_reads{0};           // kWorkerReads, kCallerReads, 0 undecided
    Batch* m_open = nullptr;               // the reader's batch being filled
    std::atomic<uint64_t> m_published{0};  // batches handed to the taker
    std::atomic<uint64_t> m_taken{0};      // batches the taker is done with
    std::atomic<bool> m_stop{false};       // the taker failed: read no further
    std::atomic<bool> m_finished{false};   // the reader is done
    std::exception_ptr m_error;            // what the read threw (set before m_finished)
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<int> m_sleepers{0};
    // Several takers: the next batch to claim, and per slot the number of
    // the last batch done there, plus one.
    std::atomic<uint64_t> m_claimed{0};
    uint64_t m_soloRows = 0;                           // taken by part 0 alone first
    std::atomic<bool> m_forAll{false};                 // every part takes batches now
    size_t m_readerPart = 0;                           // the reader's own part, where it takes rows
    const Store::PartRowSink* m_readerSink = nullptr;  // its sink, or none
    uint64_t m_rowsAdded = 0;                          // by the reader
    std::atomic<uint64_t> m_doneAt[kSlots] = {};
    std::exception_ptr m_takerError;  // the failure of the earliest batch (under m_mutex)
    uint64_t m_takerErrorAt = 0;
};

}  // namespace

namespace {
std::atomic<std::int64_t> g_alongsideWaitMicros{50};
std::atomic<size_t> g_largeReadMin{32768};
}  // namespace

size_t Store::largeReadMin() noexcept
{
    return g_largeReadMin.load(std::memory_order_relaxed);
}

size_t Store::setLargeReadMin(size_t loids) noexcept
{
    return g_largeReadMin.exchange(loids);
}

std::chrono::microseconds Store::setAlongsideWait(std::chrono::microseconds wait)
{
    return std::chrono::microseconds(g_alongsideWaitMicros.exchange(wait.count()));
}

bool Store::readManyAlongside(const Loid* loids, size_t n, const RowSink& sink, std::vector<int32_t>& ownClasses,
                              const std::function<bool()>* beside, bool neighbours)
{
    if (n < kAlongsideMin || !readsFromAnyThread()) {
        if (neighbours)
            readManyWithNeighbours(loids, n, sink);
        else
            readMany(loids, n, sink);
        return false;
    }
    return readManyAlongside(
        loids, n, [&](Loid loid, int32_t cls, const void* data, size_t size, uint32_t) { sink(loid, cls, data, size); },
        ownClasses, beside, neighbours);
}

bool Store::readManyAlongside(const Loid* loids, size_t n, const StampedRowSink& stamped,
                              std::vector<int32_t>& ownClasses, const std::function<bool()>* beside, bool neighbours)
{
    const auto readMany = [this, neighbours](const Loid* l, size_t k, const RowSink& to) {
        if (neighbours)
            readManyWithNeighbours(l, k, to);
        else
            this->readMany(l, k, to);
    };
    // Rows read on the caller take their stamps here.
    const RowSink sink = [&](Loid loid, int32_t cls, const void* data, size_t size) {
        stamped(loid, cls, data, size, stateStamp(data, size));
    };
    if (n < kAlongsideMin || !readsFromAnyThread()) {
        readMany(loids, n, sink);
        return false;
    }
    RowPipe pipe(n >= largeReadMin());
    const std::function<void()> reader = [&] {
        if (!pipe.claim(RowPipe::kWorkerReads))
            return;  // the caller reads
        std::exception_ptr error;
        try {
            if (!pipe.stopped())
                readMany(loids, n, [&](Loid loid, int32_t cls, const void* data, size_t size) {
                    pipe.add(loid, cls, data, size, !std::binary_search(ownClasses.begin(), ownClasses.end(), cls));
                });
        } catch (const RowPipe::Stopped&) {
        } catch (...) {
            error = std::current_exception();
        }
        pipe.finish(error);
    };
    const std::function<void()> taker = [&] {
        // A worker that is slow to come (a busy machine) leaves the read to
        // the caller: never much later than reading alone.
        const auto since = std::chrono::steady_clock::now();
        // A larger read waits longer: 100 ns per LOID, a tenth of what a
        // row costs read and activated on the caller alone. A worker asleep
        // here took 40-120 µs to start (a virtual machine wakes an idle
        // processor slowly), so a shorter wait left about half the reads of
        // ten thousand rows to the caller; a worker that never comes costs
        // at most a tenth.
        const std::chrono::microseconds wait =
            std::max(std::chrono::microseconds(g_alongsideWaitMicros.load(std::memory_order_relaxed)),
                     std::chrono::microseconds(std::int64_t(n / 10)));
        while (!pipe.claimed()) {
            if (std::chrono::steady_clock::now() - since > wait) {
                if (pipe.claim(RowPipe::kCallerReads)) {
                    readMany(loids, n, sink);
                    return;
                }
                break;
            }
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        pipe.take(stamped);
    };
    if (!(beside ? runAlongside(reader, taker, *beside) : runAlongside(reader, taker))) {
        readMany(loids, n, sink);
        return false;
    }
    return pipe.byWorker();
}

bool Store::readManyShared(const Loid* loids, size_t n, const PartRowSink& take, size_t parts, size_t soloRows,
                           const std::vector<int32_t>& ownClasses, bool neighbours)
{
    if (parts < 2 || n < kAlongsideMin || !readsFromAnyThread())
        return false;
    // The takers work out the stamps: the reader is the one waited for,
    // or it takes rows itself as the last part when it is ahead.
    RowPipe pipe(false);
    pipe.shareFrom(soloRows);
    const size_t readerPart = parts - 1;
    pipe.readerTakes(readerPart, take);
    const std::function<void()> reader = [&] {
        std::exception_ptr error;
        try {
            const RowSink add = [&](Loid loid, int32_t cls, const void* data, size_t size) {
                pipe.add(loid, cls, data, size, !std::binary_search(ownClasses.begin(), ownClasses.end(), cls));
            };
            if (neighbours)
                readManyWithNeighbours(loids, n, add);
            else
                readMany(loids, n, add);
        } catch (const RowPipe::Stopped&) {
        } catch (...) {
            error = std::current_exception();
        }
        pipe.finish(error);
        // The batches not yet taken: the reader's thread is free for them now.
        pipe.takePart(readerPart, take);
    };
    std::atomic<size_t> nextPart{1};
    const std::function<bool()> step = [&] {
        const size_t part = nextPart.fetch_add(1, std::memory_order_relaxed);
        if (part < readerPart)
            pipe.takePart(part, take);
        return false;
    };
    const std::function<void()> main = [&] { pipe.takePart(0, take); };
    if (!runAlongside(reader, main, step))
        return false;
    pipe.rethrow();
    return true;
}

}  // namespace odb
