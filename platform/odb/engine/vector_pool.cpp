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
    for (const Slot& s : m_slots)
        std::free(s.block);
}

uint32_t VectorPool::hash(const unsigned char* p, uint32_t n) noexcept
{
    const uint64_t h = hashBytes(p, n);
    return uint32_t(h ^ (h >> 32));
}

uint64_t VectorPool::headOf(const unsigned char* p, uint32_t n) noexcept
{
    uint64_t head = 0;
    std::memcpy(&head, p, n < kHeadBytes ? n : kHeadBytes);
    return head;
}

VBlock* VectorPool::share(const unsigned char* p, uint32_t n, uint32_t hash, bool& found)
{
    const uint64_t head = headOf(p, n);
    if (!m_slots.empty()) {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = m_slots[i];
            if (!s.block)
                break;
            if (s.hash == hash && s.size == n && s.head == head &&
                (n <= kHeadBytes ||
                 std::memcmp(s.block->block.bytes() + kHeadBytes, p + kHeadBytes, n - kHeadBytes) == 0)) {
                ++s.taken;
                found = true;
                return &s.block->block;
            }
        }
    }
    found = false;
    if ((m_count + 1) * 2 > m_slots.size())
        rebuild();
    auto* b = static_cast<SharedVBlock*>(std::malloc(spaceOf(n)));
    if (!b)
        throw PError(PError::NoMemory, "no memory for a vector of " + std::to_string(n) + " bytes");
    new (&b->drops) std::atomic<uint32_t>(0);
    b->hash = hash;
    b->block.size = n;
    b->block.cap = (n & ~(kVBlockInline | kVBlockShared)) | kVBlockInline | kVBlockShared;
    std::memcpy(b->block.bytes(), p, n);
    b->block.bytes()[n] = 0;
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i].block)
        i = (i + 1) & mask;
    m_slots[i] = Slot{b, head, hash, n, 1};
    ++m_count;
    m_bytes += spaceOf(n);
    return &b->block;
}

void VectorPool::rebuild()
{
    // Holds are let go of outside the engine's lock, and handed out only
    // under it (here): a block nobody holds now is held by nobody later, and
    // the blocks held in the second pass are at most those counted in the
    // first.
    auto held = [](const Slot& s) { return s.taken != s.block->drops.load(std::memory_order_acquire); };
    std::size_t kept = 0;
    for (const Slot& s : m_slots)
        if (s.block && held(s))
            ++kept;
    std::size_t size = 16;
    while (size < (kept + 1) * 4)
        size *= 2;
    std::vector<Slot> slots(size);
    kept = 0;
    for (const Slot& s : m_slots) {
        if (!s.block)
            continue;
        if (!held(s)) {
            m_bytes -= spaceOf(s.block->block.size);
            std::free(s.block);
            continue;
        }
        std::size_t i = s.hash & (size - 1);
        while (slots[i].block)
            i = (i + 1) & (size - 1);
        slots[i] = s;
        ++kept;
    }
    m_slots.swap(slots);
    m_count = kept;
}

}  // namespace odb
