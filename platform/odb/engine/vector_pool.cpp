#include "engine/vector_pool.h"

#include "PError.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace odb {

namespace {

uint64_t hashBytes(const unsigned char* p, uint32_t n) noexcept
{
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    auto mix = [&h](uint64_t w) {
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    };
    uint32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        mix(w);
    }
    if (i < n) {
        uint64_t w = 0;
        std::memcpy(&w, p + i, n - i);
        mix(w);
    }
    // Every input bit reaches every output bit (the low bits index tables).
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

std::size_t spaceOf(uint32_t n) noexcept
{
    return sizeof(SharedVBlock) + n + 1;
}

}  // namespace

VectorPool::~VectorPool()
{
    for (SharedVBlock* s : m_slots)
        std::free(s);
}

uint32_t VectorPool::hash(const unsigned char* p, uint32_t n) noexcept
{
    const uint64_t h = hashBytes(p, n);
    return uint32_t(h ^ (h >> 32));
}

VBlock* VectorPool::share(const unsigned char* p, uint32_t n, uint32_t hash, bool& found)
{
    if (!m_slots.empty()) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            SharedVBlock* s = m_slots[i];
            if (!s)
                break;
            if (s->hash == hash && s->block.size == n && std::memcmp(s->block.bytes(), p, n) == 0) {
                s->holds.fetch_add(1, std::memory_order_relaxed);
                found = true;
                return &s->block;
            }
        }
    }
    found = false;
    if ((m_count + 1) * 2 > m_slots.size())
        rebuild();
    auto* s = static_cast<SharedVBlock*>(std::malloc(spaceOf(n)));
    if (!s)
        throw PError(PError::NoMemory, "no memory for a vector of " + std::to_string(n) + " bytes");
    new (&s->holds) std::atomic<uint32_t>(1);
    s->hash = hash;
    s->block.size = n;
    s->block.cap = (n & ~(kVBlockInline | kVBlockShared)) | kVBlockInline | kVBlockShared;
    std::memcpy(s->block.bytes(), p, n);
    s->block.bytes()[n] = 0;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i])
        i = (i + 1) & mask;
    m_slots[i] = s;
    ++m_count;
    m_bytes += spaceOf(n);
    return &s->block;
}

void VectorPool::adopt(VectorPool& other)
{
    if (other.m_count == 0)
        return;
    // Room for both at once; rebuild() keeps the held blocks of this pool.
    std::size_t size = m_slots.empty() ? 16 : m_slots.size();
    while (size < (m_count + other.m_count + 1) * 2)
        size *= 2;
    std::vector<SharedVBlock*> slots(size, nullptr);
    for (SharedVBlock* s : m_slots)
        if (s) {
            std::size_t i = s->hash & (size - 1);
            while (slots[i])
                i = (i + 1) & (size - 1);
            slots[i] = s;
        }
    for (SharedVBlock*& s : other.m_slots) {
        if (!s)
            continue;
        std::size_t i = s->hash & (size - 1);
        while (slots[i])
            i = (i + 1) & (size - 1);
        slots[i] = s;
        s = nullptr;
    }
    m_slots.swap(slots);
    m_count += other.m_count;
    m_bytes += other.m_bytes;
    other.m_slots.clear();
    other.m_count = 0;
    other.m_bytes = 0;
}

void VectorPool::rebuild()
{
    // Holds only drop outside the engine's lock, and share() runs under it:
    // a block nobody holds now is held by nobody later, and the blocks held
    // in the second pass are at most those counted in the first.
    std::size_t held = 0;
    for (SharedVBlock* s : m_slots)
        if (s && s->holds.load(std::memory_order_acquire) != 0)
            ++held;
    std::size_t size = 16;
    while (size < (held + 1) * 4)
        size *= 2;
    std::vector<SharedVBlock*> slots(size, nullptr);
    std::size_t kept = 0;
    for (SharedVBlock* s : m_slots) {
        if (!s)
            continue;
        if (s->holds.load(std::memory_order_acquire) == 0) {
            m_bytes -= spaceOf(s->block.size);
            std::free(s);
            continue;
        }
        std::size_t i = s->hash & (size - 1);
        while (slots[i])
            i = (i + 1) & (size - 1);
        slots[i] = s;
        ++kept;
    }
    m_slots.swap(slots);
    m_count = kept;
}

}  // namespace odb
