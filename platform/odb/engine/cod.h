#pragma once
// Cached object descriptors and the memory blocks behind binding objects.

#include "odb_types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class PClass;
class PObject;

namespace odb {

struct Database;

enum CodState : uint32_t {
    kCodNew = 1u << 0,          // made in this session, not yet stored
    kCodDirty = 1u << 1,        // changed since it was read or stored
    kCodDeleted = 1u << 2,      // deleted in this session
    kCodInDirtyList = 1u << 3,  // in the session's list of touched objects
    kCodTaken = 1u << 4,        // a new object's own PObject part is constructed
    kCodImaged = 1u << 5,       // the current savepoint holds an image of it
    kCodKeepMemory = 1u << 6,   // deleteobj: memory kept until commit or rollback
    kCodFresh = 1u << 7,        // read while locked and locked since: no other session changed it
};

// One object of the session. A descriptor lives in one block with its object
// (see ObjectArena): the descriptor, the block header, the object's memory.
// obj is the start of the object's memory (null for an object deleted with
// `delete`, whose destructors ran: its block stays, as a tombstone, until
// the commit or rollback erases the descriptor).
struct Cod {
    Loid loid = 0;
    char* obj = nullptr;
    PClass* cls = nullptr;
    Database* db = nullptr;
    uint32_t state = 0;
    uint32_t stamp = 0;       // fingerprint of the stored state last read or written (stateStamp)
    uint32_t selfOffset = 0;  // of the object's own PObject part in obj
    uint32_t mark[2] = {0, 0};  // walk marks (odb::WalkMarks)
    uint8_t lock = 0;

    bool isNew() const noexcept { return state & kCodNew; }
    bool isDirty() const noexcept { return state & kCodDirty; }
    bool isDeleted() const noexcept { return state & kCodDeleted; }
    // New, changed or deleted: the commit has something to do for it.
    bool isTouched() const noexcept { return state & (kCodNew | kCodDirty | kCodDeleted); }
};
static_assert(sizeof(void*) != 8 || sizeof(Cod) == 56, "a descriptor and its block header stay 64 bytes");

// The fingerprint of an encoded object (Cod::stamp): tells whether the stored
// row still is what the session last read or wrote.
inline uint32_t stateStamp(const void* data, std::size_t n) noexcept
{
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    uint64_t tail = 0;
    if (i < n)
        std::memcpy(&tail, p + i, n - i);
    h = (h ^ tail) * 0x94D049BB133111EBull;
    h ^= h >> 29;
    return uint32_t(h ^ (h >> 32));
}

// Every allocation the binding makes for an object sits behind this header.
// A persistent block's descriptor lies right in front of its header (see
// blockCod).
struct BlockHeader {
    uint32_t flags;
    uint32_t size;  // bytes after the header
};
static_assert(sizeof(BlockHeader) == 8, "a descriptor and its block header stay 64 bytes");
static_assert((sizeof(Cod) + sizeof(BlockHeader)) % 16 == 0,
              "objects keep 16-byte alignment (see ObjectArena::kAlign)");

enum BlockFlags : uint32_t {
    kBlockTransient = 1,
    kBlockPersistent = 2,  // a new or activated persistent object, in one block with its descriptor
    kBlockRaw = 4,         // prototypes and other raw memory
};

inline BlockHeader* blockOf(void* p) noexcept
{
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(p) - sizeof(BlockHeader));
}

// The descriptor of a persistent block (in front of its header); null for
// transient and raw blocks.
inline Cod* blockCod(BlockHeader* h) noexcept
{
    return (h->flags & kBlockPersistent) ? reinterpret_cast<Cod*>(reinterpret_cast<char*>(h) - sizeof(Cod)) : nullptr;
}

// Zero-filled, 16-byte aligned memory for a transient or raw object of size
// bytes behind a header; raises PError::NoMemory when none can be had.
// Persistent objects come from the session (Session::allocateNew,
// activation).
void* allocateBlock(std::size_t size, uint32_t flags);
// Frees a transient or raw block.
void freeBlock(void* p) noexcept;

// Header words of PObject.
constexpr uintptr_t kHeaderEmbedded = 1;
constexpr uintptr_t kHeaderTransientClass = 2;
constexpr uintptr_t kHeaderTagMask = 3;

inline bool headerIsCod(uintptr_t h) noexcept { return h != 0 && (h & kHeaderTagMask) == 0; }
inline Cod* headerCod(uintptr_t h) noexcept { return reinterpret_cast<Cod*>(h); }
inline bool headerIsEmbedded(uintptr_t h) noexcept { return (h & kHeaderTagMask) == kHeaderEmbedded; }
inline PObject* headerOwner(uintptr_t h) noexcept
{
    return reinterpret_cast<PObject*>(h & ~kHeaderTagMask);
}
inline bool headerIsTransientClass(uintptr_t h) noexcept
{
    return (h & kHeaderTagMask) == kHeaderTransientClass;
}

}  // namespace odb
