#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace ow_model {

// The allocator of a walk's large working arrays (the levels' links, the sort's keys, the selection's candidates:
// megabytes at a million objects). Fresh memory costs a page fault per 4 KB at its first touch, and a walk's arrays are fresh each time
// (a large walk gives them back to the system when done), so a large array is mapped on its own in huge pages:
// one fault per 2 MB, and its memory goes back to the system as soon as it is freed. Small arrays come from the
// heap.
template <class T>
struct WorkingAllocator {
    using value_type = T;

    WorkingAllocator() noexcept = default;
    template <class U>
    WorkingAllocator(const WorkingAllocator<U>&) noexcept
    {}

    T* allocate(std::size_t n)
    {
        if (n > kMaxBytes / sizeof(T))
            throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kMappedFrom) {
            if (void* p = std::malloc(bytes ? bytes : 1))
                return static_cast<T*>(p);
            throw std::bad_alloc();
        }
        const std::size_t mapped = roundedUp(bytes);
        // Mapped with a huge page's worth to spare, so that the array can start on a huge page's boundary.
        void* p = ::mmap(nullptr, mapped + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        char* start = static_cast<char*>(p);
        char* aligned = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(start) + kHugePage - 1) &
                                                ~std::uintptr_t(kHugePage - 1));
        if (aligned != start)
            ::munmap(start, std::size_t(aligned - start));
        if (const std::size_t after = std::size_t(start + mapped + kHugePage - (aligned + mapped)))
            ::munmap(aligned + mapped, after);
#ifdef MADV_HUGEPAGE
        ::madvise(aligned, mapped, MADV_HUGEPAGE);
#endif
        return reinterpret_cast<T*>(aligned);
    }

    void deallocate(T* p, std::size_t n) noexcept
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kMappedFrom)
            std::free(p);
        else
            ::munmap(p, roundedUp(bytes));
    }

    // Elements made without a value are left as they are (default-initialized): a buffer written whole before it
    // is read (the sort's, the candidates') would be zeroed first for nothing.
    template <class U>
    void construct(U* p) noexcept(noexcept(U()))
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const WorkingAllocator&, const WorkingAllocator&) noexcept
    {
        return true;
    }
    friend bool operator!=(const WorkingAllocator&, const WorkingAllocator&) noexcept
    {
        return false;
    }

private:
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;
    static constexpr std::size_t kMappedFrom = std::size_t(1) << 20;
    static constexpr std::size_t kMaxBytes = std::size_t(1) << 46;

    static std::size_t roundedUp(std::size_t bytes)
    {
        return (bytes + kHugePage - 1) & ~(kHugePage - 1);
    }
};

template <class T>
using WorkingArray = std::vector<T, WorkingAllocator<T>>;

}  // namespace ow_model
