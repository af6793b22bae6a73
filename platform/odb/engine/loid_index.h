#pragma once
// The cache's index of one database: object number -> descriptor. Object
// numbers are handed out densely from 1, so the index is a table of pages
// of 4096 entries, indexed by the number itself: a look-up is two array
// reads, neighbouring objects share cache lines, and a million objects
// cost 8 MB. Numbers from 2^32 on (which only a damaged numbering gives)
// go to a hash map beside it.

#include "engine/flat_map.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace odb {

struct Cod;

class LoidIndex {
public:
    LoidIndex() = default;
    LoidIndex(const LoidIndex&) = delete;
    LoidIndex& operator=(const LoidIndex&) = delete;
    ~LoidIndex() { clear(); }

    std::size_t size() const noexcept { return m_count; }

    Cod* find(uint64_t number) const noexcept
    {
        if (number < kFar) {
            const std::size_t page = std::size_t(number >> kPageBits);
            return page < m_pages.size() && m_pages[page] ? m_pages[page][number & kPageMask] : nullptr;
        }
        return m_far.find(number);
    }

    // Fetches the entry of number into the processor's cache, so that a find
    // made a little later does not wait for memory (only a hint: it reads
    // the page table, which is small and stays in the cache).
    void prefetch(uint64_t number) const noexcept
    {
        if (number >= kFar)
            return;
        const std::size_t page = std::size_t(number >> kPageBits);
        if (page < m_pages.size() && m_pages[page])
            __builtin_prefetch(m_pages[page] + (number & kPageMask));
    }

    // Inserts or replaces (number > 0, cod not null).
    void insert(uint64_t number, Cod* cod)
    {
        if (number >= kFar) {
            const std::size_t before = m_far.size();
            m_far.insert(number, cod);
            m_count += m_far.size() - before;
            return;
        }
        const std::size_t page = std::size_t(number >> kPageBits);
        if (page >= m_pages.size()) {
            m_pages.resize(page + 1, nullptr);
            m_used.resize(page + 1, 0);
        }
        if (!m_pages[page]) {
            m_pages[page] = static_cast<Cod**>(std::calloc(kPageSize, sizeof(Cod*)));
            if (!m_pages[page])
                throw std::bad_alloc();
        }
        Cod*& slot = m_pages[page][number & kPageMask];
        if (!slot) {
            ++m_used[page];
            ++m_count;
        }
        slot = cod;
    }

    bool erase(uint64_t number) noexcept
    {
        if (number >= kFar) {
            if (!m_far.erase(number))
                return false;
            --m_count;
            return true;
        }
        const std::size_t page = std::size_t(number >> kPageBits);
        if (page >= m_pages.size() || !m_pages[page] || !m_pages[page][number & kPageMask])
            return false;
        m_pages[page][number & kPageMask] = nullptr;
        --m_count;
        if (--m_used[page] == 0) {
            std::free(m_pages[page]);
            m_pages[page] = nullptr;
        }
        return true;
    }

    // Calls f(number, cod) for every entry, numbers ascending below 2^32;
    // f must not change the index.
    template <class F>
    void forEach(F&& f) const
    {
        for (std::size_t page = 0; page < m_pages.size(); ++page) {
            Cod* const* entries = m_pages[page];
            if (!entries)
                continue;
            for (std::size_t i = 0; i < kPageSize; ++i)
                if (entries[i])
                    f((uint64_t(page) << kPageBits) | i, entries[i]);
        }
        m_far.forEach([&](uint64_t number, Cod* cod) { f(number, cod); });
    }

    void clear() noexcept
    {
        for (Cod** page : m_pages)
            std::free(page);
        m_pages.clear();
        m_used.clear();
        m_far.clear();
        m_count = 0;
    }

    void compact()
    {
        while (!m_pages.empty() && !m_pages.back()) {
            m_pages.pop_back();
            m_used.pop_back();
        }
        m_pages.shrink_to_fit();
        m_used.shrink_to_fit();
        m_far.compact();
    }

private:
    static constexpr int kPageBits = 12;
    static constexpr std::size_t kPageSize = std::size_t(1) << kPageBits;
    static constexpr uint64_t kPageMask = kPageSize - 1;
    static constexpr uint64_t kFar = uint64_t(1) << 32;

    std::vector<Cod**> m_pages;
    std::vector<uint16_t> m_used;  // entries per page (at most 4096)
    FlatMap<Cod> m_far;
    std::size_t m_count = 0;
};

}  // namespace odb
