#pragma once
// Cached object descriptors and the memory blocks behind binding objects.

#include "odb_types.h"

#include <cassert>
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

// The database of a descriptor, as a two-byte number: the slot the database
// holds in a table of the process's databases while it lives (see
// DatabaseSlot). Reads and writes like a Database*.
class CodDatabase {
public:
    CodDatabase() noexcept = default;
    CodDatabase(const CodDatabase&) = delete;
    CodDatabase& operator=(const CodDatabase&) = delete;
    // db null or a live database (one that holds its slot).
    CodDatabase& operator=(Database* db) noexcept;
    operator Database*() const noexcept;
    Database* operator->() const noexcept { return *this; }
    Database& operator*() const noexcept { return *static_cast<Database*>(*this); }

private:
    uint16_t m_slot = 0;  // 0: none
};

// A database's place in the table CodDatabase reads: taken when the database
// is made, given back when it goes.
class DatabaseSlot {
public:
    // Raises PError::NoMemory when every slot is taken.
    explicit DatabaseSlot(Database* db);
    ~DatabaseSlot();
    DatabaseSlot(const DatabaseSlot&) = delete;
    DatabaseSlot& operator=(const DatabaseSlot&) = delete;
    uint16_t number() const noexcept { return m_slot; }

    static constexpr std::size_t kSlots = 4096;

private:
    uint16_t m_slot;
};

extern Database* g_databaseSlots[DatabaseSlot::kSlots];

static_assert((DatabaseSlot::kSlots & (DatabaseSlot::kSlots - 1)) == 0, "slot numbers are masked");

// Masked: a descriptor read at an address that may hold anything (the live
// object check) still reads inside the table.
inline CodDatabase::operator Database*() const noexcept
{
    return g_databaseSlots[m_slot & (DatabaseSlot::kSlots - 1)];
}

// The object of a descriptor: it lies right behind the descriptor and its
// block header (see Session::newObjectBlock), so one byte tells whether
// there is one. Reads and writes like a char*.
class CodObject {
public:
    CodObject() noexcept = default;
    CodObject(const CodObject&) = delete;
    CodObject& operator=(const CodObject&) = delete;
    // p null or the memory right behind the block header.
    CodObject& operator=(char* p) noexcept
    {
        m_present = 1;
        assert(p == nullptr || p == static_cast<char*>(*this));
        m_present = p != nullptr;
        return *this;
    }
    CodObject& operator=(std::nullptr_t) noexcept
    {
        m_present = 0;
        return *this;
    }
    inline operator char*() const noexcept;

private:
    uint8_t m_present = 0;
};

// One object of the session. A descriptor lives in one block with its object
// (see ObjectArena): the descriptor, the block header, the object's memory.
// obj is the start of the object's memory (null for an object deleted with
// `delete`, whose destructors ran: its block stays, as a tombstone, until
// the commit or rollback erases the descriptor). Descriptors are never
// copied: obj is found from the descriptor's own address.
struct Cod {
    Loid loid = 0;
    PClass* cls = nullptr;
    uint32_t state = 0;
    uint32_t stamp = 0;         // fingerprint of the stored state last read or written (stateStamp)
    uint32_t selfOffset = 0;    // of the object's own PObject part in obj
    uint32_t mark[2] = {0, 0};  // walk marks (odb::WalkMarks)
    uint8_t lock = 0;
    CodObject obj;
    CodDatabase db;

    bool isNew() const noexcept { return state & kCodNew; }
    bool isDirty() const noexcept { return state & kCodDirty; }
    bool isDeleted() const noexcept { return state & kCodDeleted; }
    // New, changed or deleted: the commit has something to do for it.
    bool isTouched() const noexcept { return state & (kCodNew | kCodDirty | kCodDeleted); }
};
static_assert(sizeof(void*) != 8 || sizeof(Cod) == 40, "a descriptor and its block header stay 48 bytes");

// The fingerprint of an encoded object (Cod::stamp): tells whether the stored
// row still is what the session last read or wrote.
inline uint32_t stateStamp(const void* data, std::size_t n) noexcept
{
    // Four lanes of 8 bytes each, mixed independently: every activation
    // takes one, and a single chain of multiplies over the whole row would
    // wait on itself at every word.
    const auto* p = static_cast<const unsigned char*>(data);
    uint64_t lane[4] = {0x9E3779B97F4A7C15ull ^ n, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0x27D4EB2F165667C5ull};
    auto mix = [](uint64_t h, uint64_t w) noexcept {
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    };
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        uint64_t w[4];
        std::memcpy(w, p + i, 32);
        for (int k = 0; k < 4; ++k)
            lane[k] = mix(lane[k], w[k]);
    }
    for (int k = 0; i + 8 <= n; i += 8, ++k) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        lane[k] = mix(lane[k], w);
    }
    uint64_t tail = 0;
    if (i < n)
        std::memcpy(&tail, p + i, n - i);
    uint64_t h = mix(mix(mix(lane[0], lane[1]), lane[2]), lane[3]);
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

inline CodObject::operator char*() const noexcept
{
    if (!m_present)
        return nullptr;
    // The descriptor, then the block header, then the object.
    const char* self = reinterpret_cast<const char*>(this);
    return const_cast<char*>(self) - offsetof(Cod, obj) + sizeof(Cod) + sizeof(BlockHeader);
}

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

inline bool headerIsCod(uintptr_t h) noexcept
{
    return h != 0 && (h & kHeaderTagMask) == 0;
}
inline Cod* headerCod(uintptr_t h) noexcept
{
    return reinterpret_cast<Cod*>(h);
}
inline bool headerIsEmbedded(uintptr_t h) noexcept
{
    return (h & kHeaderTagMask) == kHeaderEmbedded;
}
inline PObject* headerOwner(uintptr_t h) noexcept
{
    return reinterpret_cast<PObject*>(h & ~kHeaderTagMask);
}
inline bool headerIsTransientClass(uintptr_t h) noexcept
{
    return (h & kHeaderTagMask) == kHeaderTransientClass;
}

}  // namespace odb
