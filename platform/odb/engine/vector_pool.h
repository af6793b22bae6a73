#pragma once
// Vectors shared by the cached objects that hold the same bytes.
//
// Many objects read from a database hold equal vectors: the same list of
// pooled property values, the same type text. A session decodes such a
// vector once into a shared block and hands every object that holds those
// bytes the same block (copy on write: PVstr copies a shared block out
// before any write through it, see vblock.h). The pool counts the holds it
// hands out of each block, and each block counts the holds let go of; the
// pool frees a block nobody holds when it next grows, and every block when
// it goes (with its session).
//
// The codec shares a vector attribute only while sharing it saves memory:
// while the objects read lately often held bytes met before (see decode).
//
// Called under the engine's lock only (the holds may be let go of anywhere).

#include "engine/vblock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace odb {

struct SharedVBlock {
    // Holds let go of (vblockFree, anywhere); the block is held while this
    // is short of the holds the pool handed out (counted in its slot, under
    // the engine's lock: no locked instruction on the block as it is shared).
    std::atomic<uint32_t> drops;
    uint32_t hash;
    VBlock block;  // then the bytes and a terminating 0
};
static_assert(sizeof(std::atomic<uint32_t>) == 4, "a shared block's head is 8 bytes");
static_assert(sizeof(SharedVBlock) == 16, "a shared block's bytes stay 8-byte aligned");

inline SharedVBlock* sharedHead(VBlock* b) noexcept
{
    return reinterpret_cast<SharedVBlock*>(reinterpret_cast<char*>(b) - 8);
}

class VectorPool {
public:
    VectorPool() = default;
    VectorPool(const VectorPool&) = delete;
    VectorPool& operator=(const VectorPool&) = delete;
    ~VectorPool();

    // The shared block of the n bytes at p (n > 0), with one more hold: the
    // block kept already when one holds those bytes, else a new one. Raises
    // PError::NoMemory.
    VBlock* share(const unsigned char* p, uint32_t n, uint32_t hash, bool& found);
    // Fetches the slot where share() starts looking for bytes of this
    // fingerprint into the processor's cache.
    void prefetch(uint32_t hash) const noexcept
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
    }
    // Fetches the block in that slot (the bytes share() compares after the
    // slot's own), once the slot itself is in the cache. Vectors of up to 8
    // bytes are compared in the slot alone.
    void prefetchBlock(uint32_t hash) const noexcept
    {
        if (!m_slots.empty()) {
            const Slot& s = m_slots[hash & (m_slots.size() - 1)];
            if (s.block && s.size > kHeadBytes)
                __builtin_prefetch(&s.block->block);
        }
    }
    // The fingerprint share() takes.
    static uint32_t hash(const unsigned char* p, uint32_t n) noexcept;

    // Blocks kept (held or waiting to be freed) and the bytes they take.
    std::size_t blocks() const noexcept { return m_count; }
    std::size_t bytes() const noexcept { return m_bytes; }

private:
    static constexpr uint32_t kHeadBytes = 8;
    // A block as the pool's table holds it: what share() compares before it
    // reads the block (the whole vector when it has up to kHeadBytes bytes),
    // and the holds handed out.
    struct Slot {
        SharedVBlock* block = nullptr;  // null: free
        uint64_t head = 0;              // the first kHeadBytes bytes, zero-padded
        uint32_t hash = 0;
        uint32_t size = 0;
        uint32_t taken = 0;  // holds handed out (wraps with SharedVBlock::drops)
    };
    static uint64_t headOf(const unsigned char* p, uint32_t n) noexcept;
    // Frees the blocks nobody holds and makes room for more.
    void rebuild();

    std::vector<Slot> m_slots;  // open addressing, a power of two
    std::size_t m_count = 0;
    std::size_t m_bytes = 0;
};

}  // namespace odb
