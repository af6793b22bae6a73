#pragma once
// The objects of one link list as a walk takes them: those in memory are
// found in one call to the engine (PLinkVstr::resident_objects) instead of
// one dereference each; when some are not in memory, the list's group read
// runs first and the list is looked at again. An entry left null (a null
// link, an object of another class, one that is gone or that the group read
// did not bring) is for the caller to take one by one, as it did before, so
// faults and errors stay what they were.

#include "PLink.h"
#include "PObject.h"

#include <cstddef>
#include <vector>

namespace ow_model {

class WalkList {
public:
    // readMissing(links) is called when some objects are not in memory.
    template <class ReadMissing>
    WalkList(const PLinkVstr& links, PClass* cls, ReadMissing&& readMissing) : m_size(links.size())
    {
        if (m_size == 0)
            return;
        if (m_size > kInline) {
            m_heap.resize(m_size);
            m_objects = m_heap.data();
        }
        if (links.resident_objects(cls, m_objects) != 0) {
            readMissing(links);
            links.resident_objects(cls, m_objects);
        }
    }
    // Without a group read: objects not in memory are left to the caller.
    WalkList(const PLinkVstr& links, PClass* cls) : WalkList(links, cls, [](const PLinkVstr&) {}) {}
    WalkList(const WalkList&) = delete;
    WalkList& operator=(const WalkList&) = delete;

    std::size_t size() const { return m_size; }
    // Null: take link i one by one.
    PObject* at(std::size_t i) const { return i < m_size ? m_objects[i] : nullptr; }

private:
    static constexpr std::size_t kInline = 16;
    std::size_t m_size = 0;
    PObject* m_inline[kInline] = {};
    std::vector<PObject*> m_heap;
    PObject** m_objects = m_inline;
};

}  // namespace ow_model

namespace ow_model {

// Runs visit(i) for i = 0 .. n-1 while fetching ahead what the visits read from memory that is likely not in
// the processor's cache: near(i) fetches the first things visit(i) reads (an object's fields) well ahead,
// far(i) what those point to (the object's lists) a little later, once the first have arrived. The misses of
// many objects then overlap instead of coming one object at a time. near and far only prefetch: nothing they
// do changes what visit sees.
template <class Near, class Far, class Visit>
void visitAhead(std::size_t n, Near&& near, Far&& far, Visit&& visit)
{
    constexpr std::size_t kNear = 16;
    constexpr std::size_t kFar = 8;
    for (std::size_t i = 0; i < n && i < kNear; ++i)
        near(i);
    for (std::size_t i = 0; i < n && i < kFar; ++i)
        far(i);
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kNear < n)
            near(i + kNear);
        if (i + kFar < n)
            far(i + kFar);
        visit(i);
    }
}

}  // namespace ow_model
