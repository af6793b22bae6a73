// The session's group reads: the objects missing from the cache, locked and
// read in one request to their store, a large read activated on the work
// pool while the store reads on.

#include "engine/session.h"
#include "engine/session_detail.h"

#include "PError.h"
#include "PObject.h"
#include "engine/admin.h"
#include "engine/node.h"
#include "engine/vblock.h"
#include "engine/work_pool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <sys/random.h>
#include <unistd.h>
#include <unordered_set>

namespace odb {

namespace {

// Sorts LOIDs ascending: a radix sort for many (a group read of a whole
// project's objects sorts a million in a few milliseconds), std::sort for few.
void sortLoids(std::vector<Loid>& loids)
{
    if (loids.size() < 4096) {
        std::sort(loids.begin(), loids.end());
        return;
    }
    std::vector<Loid> buffer(loids.size());
    for (unsigned shift = 0; shift < 64; shift += 8) {
        std::size_t counts[256] = {};
        for (Loid l : loids)
            ++counts[(l >> shift) & 0xff];
        if (counts[(loids[0] >> shift) & 0xff] == loids.size())
            continue;  // the same byte everywhere
        std::size_t position = 0;
        for (std::size_t& c : counts) {
            const std::size_t here = c;
            c = position;
            position += here;
        }
        for (Loid l : loids)
            buffer[counts[(l >> shift) & 0xff]++] = l;
        loids.swap(buffer);
    }
}

}  // namespace

// The memory made ready for a large group read, at most, per LOID: somewhat
// more than a typical object takes with its descriptor and inline vectors
// (a chunk made ready but not taken goes back at the read's end).
constexpr std::size_t kPreparedBytesPerObject = 512;

bool Session::readAhead(Database& db, Loid loid, int32_t classId, const unsigned char* blob, std::size_t n,
                        uint32_t stamp) noexcept
{
    if (!m_forward.empty() && m_forward.count(loid))
        return false;
    try {
        activate(db, loid, classId, blob, n, stamp);
    } catch (...) {
        return false;
    }
    ++m_reads.groupObjects;
    return true;
}

namespace {

// The parts that activate a large group read: one per thread of the pool
// (the caller and its workers); the worker that reads takes rows as the last
// part when it is ahead of the others, and after its read.
std::size_t sharedReadParts()
{
    const std::size_t threads = workerThreads();
    return threads >= 2 ? threads : 1;
}

// The rows of a large group read activated on the caller alone before the
// rest is shared out, so that the codec decides on them, over a few windows
// of its figures, which vectors are worth sharing (the threads then only
// read those decisions): a quarter of what makes a read large.
std::size_t learnRows() noexcept
{
    return std::max<std::size_t>(Store::largeReadMin() / 4, 1);
}

}  // namespace

bool Session::readShared(Database& db, const std::vector<Loid>& todo, std::size_t from, std::size_t to, int mode,
                         bool around, std::vector<Loid>& found, const StampedRowSink& alone,
                         const std::vector<int32_t>& known)
{
    const std::size_t count = sharedReadParts();
    if (count < 2)
        return false;
    // What one thread made: its own arena and pool (but the caller's, part
    // 0, which makes its objects in the session's), the objects not yet in
    // the cache with their rows' places in the read, the rows it left for
    // later, and its first failure.
    struct Made {
        Cod* cod;
        uint64_t row;
    };
    struct Left {
        uint64_t row;
        Loid loid;
        int32_t cls;
        uint32_t stamp;
        bool asked;
        std::string bytes;
    };
    struct Part {
        ObjectArena arena;
        VectorPool vectors;
        ThreadSharing sharing;
        std::vector<Made> made;
        std::vector<Left> left;
        std::size_t next = 0;  // where the next LOID asked for is looked for first
        uint64_t failedRow = UINT64_MAX;
        std::exception_ptr failure;
    };
    std::vector<std::unique_ptr<Part>> parts;
    for (std::size_t p = 0; p < count; ++p) {
        parts.push_back(std::make_unique<Part>());
        parts.back()->next = from;
        parts.back()->made.reserve((to - from) / count + 64);
    }
    // Nothing the threads share is written while they run: the cache's
    // index, the stored classes and the sharing figures are only read; each
    // writes its own part.
    const Store::PartRowSink take = [&](std::size_t p, bool byCaller, uint64_t row, Loid loid, int32_t classId,
                                        const void* data, std::size_t size, uint32_t stamp) {
        Part& part = *parts[p];
        if (byCaller) {
            // The first rows, before the others start: as on one thread.
            try {
                alone(loid, classId, data, size, stamp);
            } catch (...) {
                part.failedRow = row;
                part.failure = std::current_exception();
                throw;
            }
            return;
        }
        if (db.index.find(loidNumber(loid)))
            return;
        bool asked = true;
        if (around) {
            std::size_t& next = part.next;
            if (next < to && todo[next] == loid) {
                ++next;
            } else {
                const auto at =
                    std::lower_bound(todo.begin() + std::ptrdiff_t(from), todo.begin() + std::ptrdiff_t(to), loid);
                next = std::size_t(at - todo.begin());
                asked = next < to && *at == loid;
                if (asked)
                    ++next;
            }
            if (!asked && !m_forward.empty() && m_forward.count(loid))
                return;
        }
        const auto* blob = static_cast<const unsigned char*>(data);
        // A class id not loaded yet is left for the caller, after the read:
        // loading the stored classes takes the store.
        const auto it = db.stored.find(classId);
        if (it == db.stored.end()) {
            part.left.push_back(
                Left{row, loid, classId, stamp, asked, std::string(reinterpret_cast<const char*>(blob), size)});
            return;
        }
        Cod* cod = nullptr;
        try {
            PClass* cls = storedClass(db, it->second);
            cod = makeObject(db, p == 0 ? m_arena : part.arena, p == 0 ? m_vectors : part.vectors, &part.sharing, loid,
                             cls, classInfo(cls), blob, size, stamp);
        } catch (...) {
            if (!asked)
                return;  // a neighbour that cannot be read is left out
            if (row < part.failedRow) {
                part.failedRow = row;
                part.failure = std::current_exception();
            }
            throw;
        }
        part.made.push_back(Made{cod, row});
        if (asked && mode > NOLOCK) {
            cod->lock = uint8_t(mode);
            cod->state |= kCodFresh;
        }
    };
    std::exception_ptr error;
    bool shared = false;
    try {
        shared = db.store->readManyShared(todo.data() + from, to - from, take, count, learnRows(), known, around);
    } catch (...) {
        error = std::current_exception();
    }
    // A failure of an object leaves in memory what a read on one thread
    // leaves: the objects of the rows before the failing one (the threads
    // may have made some after it).
    uint64_t failedRow = UINT64_MAX;
    for (const auto& part : parts)
        if (part->failedRow < failedRow) {
            failedRow = part->failedRow;
            error = part->failure;
        }
    // What every thread made goes to the session, also after a failure.
    for (std::size_t p = 0; p < count; ++p) {
        Part& part = *parts[p];
        if (p > 0) {
            m_arena.adopt(part.arena);
            m_vectors.adopt(part.vectors);
        }
        for (const Made& m : part.made) {
            // After the failure, or read twice (a neighbour of two threads'
            // rows, one copy stays): given back.
            if (m.row > failedRow || db.index.find(loidNumber(m.cod->loid))) {
                freeObject(*m.cod);
                freeObjectBlock(m.cod);
                continue;
            }
            insertCod(m.cod);
            ++m_reads.groupObjects;
            if (m.cod->lock > NOLOCK)
                found.push_back(m.cod->loid);
        }
    }
    if (!shared && !error)
        return false;
    ++m_reads.sharedReads;
    // The rows left for later, in the read's order; after a failure, those
    // before it.
    std::vector<const Left*> left;
    for (const auto& part : parts)
        for (const Left& row : part->left)
            if (row.row < failedRow)
                left.push_back(&row);
    std::sort(left.begin(), left.end(), [](const Left* a, const Left* b) { return a->row < b->row; });
    for (const Left* row : left) {
        if (find(row->loid))
            continue;
        const auto* blob = reinterpret_cast<const unsigned char*>(row->bytes.data());
        if (!row->asked) {
            readAhead(db, row->loid, row->cls, blob, row->bytes.size(), row->stamp);
            continue;
        }
        Cod& cod = activate(db, row->loid, row->cls, blob, row->bytes.size(), row->stamp);
        ++m_reads.groupObjects;
        if (mode > NOLOCK) {
            cod.lock = uint8_t(mode);
            cod.state |= kCodFresh;
            found.push_back(row->loid);
        }
    }
    if (error)
        std::rethrow_exception(error);
    return true;
}

void Session::groupRead(const Loid* loids, std::size_t n, int lockMode, bool neighbours)
{
    std::vector<Loid> todo;
    todo.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Loid l = loids[i];
        if (l == 0)
            continue;
        if (Cod* c = find(l)) {
            if (lockMode > 0 && !c->isDeleted() && c->obj)
                lockCod(*c, lockMode);
            continue;
        }
        if (!m_forward.empty() && m_forward.count(l))
            continue;
        todo.push_back(l);
    }
    if (todo.empty())
        return;
    if (!std::is_sorted(todo.begin(), todo.end()))
        sortLoids(todo);
    todo.erase(std::unique(todo.begin(), todo.end()), todo.end());
    // Every database first, so nothing is read when one is missing.
    for (std::size_t i = 0; i < todo.size();) {
        if (!dbOf(todo[i]))
            throw PError(PError::NotConnected, "object " + loidText(todo[i]) + ": its database (id " +
                                                   std::to_string(loidDbid(todo[i])) + ") is not connected");
        const uint16_t id = loidDbid(todo[i]);
        while (i < todo.size() && loidDbid(todo[i]) == id)
            ++i;
    }
    for (std::size_t i = 0; i < todo.size();) {
        const uint16_t id = loidDbid(todo[i]);
        std::size_t j = i;
        while (j < todo.size() && loidDbid(todo[j]) == id)
            ++j;
        Database& db = *dbOf(todo[i]);
        const int mode = db.lockFree ? NOLOCK : lockMode;
        // Lock first, then read; LOIDs that turn out not to exist give their
        // locks back.
        lockLoids(db, todo.data() + i, j - i, mode);
        std::vector<Loid> found;
        if (mode > NOLOCK)
            found.reserve(j - i);
        ++m_reads.groupReads;
        // Neighbours only where no lock is asked for: a row read ahead takes none.
        const bool around = neighbours && mode == NOLOCK;
        // The rows of todo[a, b), activated here while the store reads them.
        auto readAlongside = [&](std::size_t a, std::size_t b, bool shared) {
            // The store reads on a worker while the rows already read are
            // activated here. Activation uses the store only for a class id not
            // yet known (classForId loads the stored classes then): the worker
            // waits for such a row to be taken before it reads on.
            std::vector<int32_t> known;
            const bool alongside = b - a >= Store::kAlongsideMin;
            auto learnClasses = [&] {
                known.clear();
                known.reserve(db.stored.size());
                for (const auto& entry : db.stored)
                    known.push_back(entry.first);
                std::sort(known.begin(), known.end());
            };
            if (alongside)
                learnClasses();
            // A read of many objects has the first touch of their fresh memory
            // (the kernel's zero fill, which may come at well under 1 GB/s to one
            // thread) done on the other workers: the chunks the arena takes next
            // are made ready beside the read (the objects are made here as before).
            const std::size_t wanted = (b - a) * kPreparedBytesPerObject;
            // Only for large reads (whose chunks are made ready whole):
            // below that, waking the workers costs about what it saves.
            const bool prepare = alongside && b - a >= Store::largeReadMin() && wanted >= 4 * m_arena.nextChunkBytes();
            const std::function<bool()> prepareChunk = [this] { return m_arena.prepareChunk(); };
            if (prepare)
                m_arena.beginPreparing(wanted);
            struct EndPreparing {
                ObjectArena* arena;
                ~EndPreparing()
                {
                    if (arena)
                        arena->endPreparing();
                }
            } endPreparing{prepare ? &m_arena : nullptr};
            std::size_t next = a;  // rows come mostly in LOID order: the next LOID asked for is checked first
            auto asked = [&](Loid loid) {
                if (next < b && todo[next] == loid) {
                    ++next;
                    return true;
                }
                if (next < b && todo[next] > loid && (next == a || todo[next - 1] < loid))
                    return false;
                const auto at =
                    std::lower_bound(todo.begin() + std::ptrdiff_t(a), todo.begin() + std::ptrdiff_t(b), loid);
                next = std::size_t(at - todo.begin());
                if (next < b && *at == loid) {
                    ++next;
                    return true;
                }
                return false;
            };
            const StampedRowSink take = [&](Loid loid, int32_t cls, const void* data, std::size_t size,
                                            uint32_t stamp) {
                if (find(loid))
                    return;
                if (around && !asked(loid)) {
                    if (readAhead(db, loid, cls, static_cast<const unsigned char*>(data), size, stamp) && alongside &&
                        !std::binary_search(known.begin(), known.end(), cls))
                        learnClasses();
                    return;
                }
                Cod& cod = activate(db, loid, cls, static_cast<const unsigned char*>(data), size, stamp);
                // A class new to the reader: activation has loaded the stored
                // classes, which the reader may now take as known.
                if (alongside && !std::binary_search(known.begin(), known.end(), cls))
                    learnClasses();
                ++m_reads.groupObjects;
                if (mode > NOLOCK) {
                    cod.lock = uint8_t(mode);
                    cod.state |= kCodFresh;
                    found.push_back(loid);
                }
            };
            // A large read activates on several threads (readShared), its
            // first rows here as above, so that the codec's sharing figures
            // are learnt from them.
            if (shared && readShared(db, todo, a, b, mode, around, found, take, known))
                return;
            db.store->readManyAlongside(todo.data() + a, b - a, take, known, prepare ? &prepareChunk : nullptr, around);
        };
        readAlongside(i, j,
                      j - i >= Store::largeReadMin() && j - i > learnRows() + Store::kAlongsideMin &&
                          sharedReadParts() >= 2);
        if (mode > NOLOCK && found.size() < j - i) {
            std::sort(found.begin(), found.end());
            std::vector<Loid> missing;
            std::set_difference(todo.begin() + std::ptrdiff_t(i), todo.begin() + std::ptrdiff_t(j), found.begin(),
                                found.end(), std::back_inserter(missing));
            db.locks->lower(missing.data(), missing.size(), NOLOCK);
        }
        i = j;
    }
}
}  // namespace odb
