#include "engine/object_arena.h"

#include "PError.h"

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define ODB_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ODB_ARENA_ASAN 1
#endif
#endif
#ifdef ODB_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace odb {

namespace {

constexpr std::size_t kMaxChunk = 8 * 1024 * 1024;
// Chunks made ready beside a read are sized in steps of this.
constexpr std::size_t kPrepareUnit = 2 * 1024 * 1024;

void* mapZeroed(std::size_t bytes)
{
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        throw PError(PError::NoMemory, "no memory for objects (" + std::to_string(bytes) + " bytes)");
    return p;
}

}  // namespace

void ObjectArena::poison(const void* p, std::size_t n) noexcept
{
#ifdef ODB_ARENA_ASAN
    ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

void ObjectArena::unpoison(const void* p, std::size_t n) noexcept
{
#ifdef ODB_ARENA_ASAN
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

bool ObjectArena::readable(const void* p, std::size_t n) noexcept
{
#ifdef ODB_ARENA_ASAN
    return __asan_region_is_poisoned(const_cast<void*>(p), n) == nullptr;
#else
    (void)p;
    (void)n;
    return true;
#endif
}

ObjectArena::~ObjectArena()
{
    for (const auto& [start, bytes] : m_regions) {
        unpoison(reinterpret_cast<void*>(start), bytes);
        ::munmap(reinterpret_cast<void*>(start), bytes);
    }
}

void ObjectArena::newChunk(std::size_t atLeast)
{
    std::size_t bytes = m_chunkBytes;
    while (bytes < atLeast)
        bytes *= 2;
    if (m_preparing && atLeast <= m_prepareBytes) {
        char* ready = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_readyMutex);
            if (!m_ready.empty()) {
                ready = m_ready.front();
                m_ready.erase(m_ready.begin());
            }
        }
        if (ready) {
            addChunk(ready, m_prepareBytes);
            return;
        }
    }
    // Small pages: on a virtual machine whose host takes back the memory its
    // guest frees (free page reporting), a huge page's first touch costs the
    // guest far more than 512 small ones: in alternated runs of the 1M
    // extraction the objects' first touch in huge pages was a quarter to a
    // third slower, the kernel zeroing and making ready each 2 MB page.
    char* chunk = static_cast<char*>(mapZeroed(bytes));
    addChunk(chunk, bytes);
}

void ObjectArena::beginPreparing(std::size_t bytes)
{
    m_preparing = true;
    // Chunks grow to kMaxChunk; a read of many objects has its chunks made
    // ready at about an eighth of what it needs, not below the size the
    // arena makes next (a chunk taken ready stands in for that one).
    m_prepareBytes = std::max(m_chunkBytes, std::min(kMaxChunk, bytes / 8 / kPrepareUnit * kPrepareUnit));
    m_prepareLeft = bytes;
    m_ready.reserve(kReadyChunks);  // handed over without allocating
}

bool ObjectArena::prepareChunk()
{
    // Several threads may prepare at once: each takes its chunk's place in
    // the ready queue and its share of the budget under the lock first.
    bool full;
    {
        std::lock_guard<std::mutex> lock(m_readyMutex);
        full = m_ready.size() + m_inPreparation >= kReadyChunks;
        if (!full) {
            if (m_prepareLeft < m_prepareBytes)
                return false;
            m_prepareLeft -= m_prepareBytes;
            ++m_inPreparation;
        }
    }
    if (full) {
        // The arena's thread takes one within some milliseconds. (Not asleep
        // with the lock held: it would keep the arena's thread waiting.)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        return true;
    }
    void* p = ::mmap(nullptr, m_prepareBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        std::lock_guard<std::mutex> lock(m_readyMutex);
        --m_inPreparation;
        return false;  // the arena's thread maps its own
    }
    char* chunk = static_cast<char*>(p);
    // Nobody else sees the chunk yet: a write to each page is a first touch.
    bool populated = false;
#ifdef MADV_POPULATE_WRITE
    populated = ::madvise(chunk, m_prepareBytes, MADV_POPULATE_WRITE) == 0;
#endif
    if (!populated)
        for (std::size_t at = 0; at < m_prepareBytes; at += 4096)
            static_cast<volatile char*>(chunk)[at] = 0;
    std::lock_guard<std::mutex> lock(m_readyMutex);
    m_ready.push_back(chunk);  // within the room reserved: no allocation
    --m_inPreparation;
    return true;
}

void ObjectArena::endPreparing() noexcept
{
    m_preparing = false;
    std::vector<char*> ready;
    {
        std::lock_guard<std::mutex> lock(m_readyMutex);
        std::swap(ready, m_ready);
    }
    for (char* chunk : ready)
        ::munmap(chunk, m_prepareBytes);
}

void ObjectArena::addChunk(char* chunk, std::size_t bytes)
{
    m_regions.emplace(reinterpret_cast<uintptr_t>(chunk), bytes);
    m_reserved += bytes;
    // The rest of the old chunk is left unused: it is smaller than a block
    // that did not fit.
    m_next = chunk;
    m_end = chunk + bytes;
    if (m_chunkBytes < kMaxChunk)
        m_chunkBytes *= 2;
}

void* ObjectArena::allocate(std::size_t bytes)
{
    bytes = rounded(bytes ? bytes : 1);
    if (bytes > kLargeBlock) {
        void* p = mapZeroed(bytes);
        m_regions.emplace(reinterpret_cast<uintptr_t>(p), bytes);
        m_reserved += bytes;
        return p;
    }
    const std::size_t cls = bytes / kAlign;
    if (cls < m_free.size() && m_free[cls]) {
        FreeBlock* b = m_free[cls];
        m_free[cls] = b->next;
        unpoison(b, bytes);
        std::memset(static_cast<void*>(b), 0, bytes);
        return b;
    }
    if (std::size_t(m_end - m_next) < bytes)
        newChunk(bytes);
    void* p = m_next;
    m_next += bytes;
    return p;
}

void ObjectArena::release(void* p, std::size_t bytes, std::size_t readablePrefix) noexcept
{
    if (!p)
        return;
    bytes = rounded(bytes ? bytes : 1);
    if (bytes > kLargeBlock) {
        auto it = m_regions.find(reinterpret_cast<uintptr_t>(p));
        if (it != m_regions.end()) {
            m_reserved -= it->second;
            unpoison(p, it->second);
            ::munmap(p, it->second);
            m_regions.erase(it);
        }
        return;
    }
    const std::size_t cls = bytes / kAlign;
    if (cls >= m_free.size())
        m_free.resize(cls + 1, nullptr);
    std::memset(p, 0, readablePrefix < bytes ? readablePrefix : bytes);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = m_free[cls];
    m_free[cls] = b;
    if (readablePrefix < bytes)
        poison(static_cast<char*>(p) + readablePrefix, bytes - readablePrefix);
}

void ObjectArena::adopt(ObjectArena& other)
{
    m_regions.insert(other.m_regions.begin(), other.m_regions.end());
    m_reserved += other.m_reserved;
    if (m_free.size() < other.m_free.size())
        m_free.resize(other.m_free.size(), nullptr);
    for (std::size_t cls = 0; cls < other.m_free.size(); ++cls) {
        FreeBlock* b = other.m_free[cls];
        while (b) {
            FreeBlock* next = b->next;
            b->next = m_free[cls];
            m_free[cls] = b;
            b = next;
        }
    }
    other.m_regions.clear();
    other.m_free.clear();
    other.m_reserved = 0;
    other.m_next = other.m_end = nullptr;
}

bool ObjectArena::owns(const void* p, std::size_t n) const noexcept
{
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    auto it = m_regions.upper_bound(a);
    if (it == m_regions.begin())
        return false;
    --it;
    return a >= it->first && a + n <= it->first + it->second && a + n >= a;
}

}  // namespace odb
