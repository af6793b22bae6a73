#pragma once
// Internal to the collection templates: every slot block they obtain passes
// through here. The pointer and value collections use the C heap (their blocks
// are resized in place and shared in layout with the suite's libraries); the
// value array uses the global array allocation operator.
//
// The probe lets the unit tests watch the sizes asked for and refuse one
// request on purpose, so that the out-of-memory paths can be exercised. It is
// per thread: arming it in a test never disturbs another thread's collections.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace vc_detail {

struct HeapProbe {
    long grantsBeforeRefusal = -1;  // requests still granted before one is refused; < 0: none refused
    unsigned long requests = 0;     // requests seen on this thread
    std::size_t lastBytes = 0;      // size of the latest request
};

inline constinit thread_local HeapProbe heapProbe{};

// Records the request and decides whether it may go to the heap.
inline bool admitRequest(std::size_t bytes) noexcept
{
    HeapProbe& probe = heapProbe;
    ++probe.requests;
    probe.lastBytes = bytes;
    if (probe.grantsBeforeRefusal < 0)
        return true;
    if (probe.grantsBeforeRefusal == 0) {
        probe.grantsBeforeRefusal = -1;
        return false;
    }
    --probe.grantsBeforeRefusal;
    return true;
}

inline void* heapAlloc(std::size_t bytes) noexcept
{
    return admitRequest(bytes) ? std::malloc(bytes) : nullptr;
}

// Like realloc: on failure the old block stays valid and unchanged.
inline void* heapRealloc(void* block, std::size_t bytes) noexcept
{
    return admitRequest(bytes) ? std::realloc(block, bytes) : nullptr;
}

inline void heapFree(void* block) noexcept
{
    std::free(block);
}

inline void* arrayBlockAlloc(std::size_t bytes) noexcept
{
    return admitRequest(bytes) ? ::operator new[](bytes, std::nothrow) : nullptr;
}

inline void arrayBlockFree(void* block) noexcept
{
    ::operator delete[](block);
}

}  // namespace vc_detail
