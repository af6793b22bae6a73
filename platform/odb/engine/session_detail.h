#pragma once
// What the sources of the session (session*.cpp) share: the block layout of
// the cache's objects, their vectors, and the count of new blocks that
// PObject's constructor looks at.

#include "engine/session.h"

#include "engine/cod.h"
#include "engine/object_arena.h"
#include "engine/vblock.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace odb {

extern std::atomic<std::size_t> g_newBlockCount;
// See cacheChanges (PObject.h): raised by every change it names.
extern std::atomic<std::uint64_t> g_cacheChanges;
inline void noteCacheChange() noexcept
{
    g_cacheChanges.fetch_add(1, std::memory_order_relaxed);
}

namespace session_detail {

// Object numbers are reserved from a database in blocks of this many.
constexpr uint32_t kLoidBlock = 1024;
// A descriptor, then the block header, then the object: see ObjectArena.
constexpr std::size_t kBlockPrefix = sizeof(Cod) + sizeof(BlockHeader);
static_assert(kBlockPrefix % ObjectArena::kAlign == 0, "objects keep 16-byte alignment");

inline std::size_t align8(std::size_t n) noexcept
{
    return (n + 7) & ~std::size_t(7);
}

inline VBlock* vectorAt(char* obj, uint32_t offset) noexcept
{
    VBlock* b;
    std::memcpy(&b, obj + offset, sizeof b);
    return b;
}

void releaseVectors(const ClassInfo& info, char* obj) noexcept;

}  // namespace session_detail

using namespace session_detail;

}  // namespace odb
