#pragma once
// Vectors shared by the cached objects that hold the same bytes.
//
// Many objects read from a database hold equal vectors: the same list of
// pooled property values, the same type text. A session decodes such a
// vector once into a shared block and hands every object that holds those
// bytes the same block (copy on write: PVstr copies a shared block out
// before any write through it, see vblock.h). Each block counts its
// holders; the pool frees a block nobody holds when it next grows, and
// every block when it goes (with its session).
//
// The codec shares a vector attribute only while sharing it saves memory:
// while the objects read lately often held bytes met before (see decode).
//
// Called under the engine's lock only (the holds may drop anywhere).

#include "engine/vblock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace odb {

struct SharedVBlock {
    std::atomic<uint32_t> holds;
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
    // Fetches the block in that slot (the bytes share() compares first),
    // once the slot itself is in the cache.
    void prefetchBlock(uint32_t hash) const noexcept
    {
        if (!m_slots.empty())
            if (const SharedVBlock* s = m_slots[hash & (m_slots.size() - 1)])
                __builtin_prefetch(s);
    }
    // Takes over every block of other (left empty), held ones and all: the
    // pool of a thread that activated objects beside the session's. Blocks
    // with equal bytes may then be kept twice; share() hands out either.
    void adopt(VectorPool& other);

    // The fingerprint share() takes.
    static uint32_t hash(const unsigned char* p, uint32_t n) noexcept;

    // Blocks kept (held or waiting to be freed) and the bytes they take.
    std::size_t blocks() const noexcept { return m_count; }
    std::size_t bytes() const noexcept { return m_bytes; }

private:
    // Frees the blocks nobody holds and makes room for more.
    void rebuild();

    std::vector<SharedVBlock*> m_slots;  // open addressing, a power of two
    std::size_t m_count = 0;
    std::size_t m_bytes = 0;
};

}  // namespace odb
