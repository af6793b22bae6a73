#pragma once
// The heap blocks behind PVstr handles: {uint32 size, uint32 capacity,
// bytes...}. The bytes start 8 bytes into the block; one 0 byte follows the
// size (texts end there), except in a link vector decoded inside its
// object. The capacity's top bit marks a block the handle does not own: one
// that lives inside its object's memory (decoded with the object) or one
// shared by the objects that hold the same bytes (see vector_pool.h). Such a
// block is never freed through the handle and is copied out before its size
// changes; a shared block (the next bit too) is copied out before any write.

#include <cstddef>
#include <cstdint>

namespace odb {

struct VBlock {
    uint32_t size;
    uint32_t cap;  // bytes available for data, the terminating 0 not counted
    unsigned char* bytes() noexcept { return reinterpret_cast<unsigned char*>(this + 1); }
    const unsigned char* bytes() const noexcept { return reinterpret_cast<const unsigned char*>(this + 1); }
};
static_assert(sizeof(VBlock) == 8, "vector data stays 8-byte aligned");

constexpr uint32_t kVBlockInline = 0x80000000u;
// With kVBlockInline: the block is shared (held by a SharedVBlock).
constexpr uint32_t kVBlockShared = 0x40000000u;
// The largest vector in bytes.
constexpr std::size_t kVBlockMaxSize = 0x7FFFFFF0u;

inline bool vblockInline(const VBlock* b) noexcept
{
    return b->cap & kVBlockInline;
}
inline bool vblockShared(const VBlock* b) noexcept
{
    return (b->cap & (kVBlockInline | kVBlockShared)) == (kVBlockInline | kVBlockShared);
}
// The capacity of a block the handle owns (an inline or shared block's is
// its size, or less: it is only a hint for growing a copy).
inline uint32_t vblockCapacity(const VBlock* b) noexcept
{
    return vblockInline(b) ? b->cap & ~(kVBlockInline | kVBlockShared) : b->cap;
}

// The bytes an inline block of n data bytes takes inside an object's memory
// at most (header, data, the terminating 0 when terminated, rounded to 8).
// A link vector (whole LOIDs, never read as a text) needs no terminating 0,
// which would cost it 8 bytes.
inline std::size_t vblockInlineSpace(std::size_t n, bool terminated = true) noexcept
{
    return (sizeof(VBlock) + n + (terminated ? 1 : 0) + 7) & ~std::size_t(7);
}

// Inside an object, the blocks of vectors whose elements are at most 4
// bytes wide (texts, 16-bit units) are packed at 4-byte boundaries: the
// header's words need no more, and a text of 7 bytes then takes 16 bytes
// where it took 24. Link vectors and vectors of 8-byte elements keep their
// data 8-byte aligned.
inline std::size_t vblockInlineAlign(std::size_t elemSize) noexcept
{
    return elemSize > 4 ? 8 : 4;
}

// Where the block of a vector of n data bytes goes in an object's inline
// area whose first free byte is at offset at (from an 8-byte aligned
// start); end is where the next free byte is then.
inline std::size_t vblockInlinePlace(std::size_t at, std::size_t n, bool terminated, std::size_t align,
                                     std::size_t& end) noexcept
{
    const std::size_t start = (at + align - 1) & ~(align - 1);
    end = start + sizeof(VBlock) + n + (terminated ? 1 : 0);
    return start;
}

// A heap block for n bytes (capacity at least n); raises PError::NoMemory.
VBlock* vblockAllocate(std::size_t n, std::size_t capacity);
// Frees a heap block, or lets go of one hold on a shared block; does
// nothing for null or a block inside an object.
void vblockFree(VBlock* b) noexcept;
// A heap block of the handle's own with the bytes of b (and its terminating
// 0 when b has one); lets go of b when it is shared. For a write into a
// shared block; raises PError::NoMemory.
VBlock* vblockUnshare(VBlock* b);

}  // namespace odb
