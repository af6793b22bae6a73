#include "ow_DirtyHelper.h"

#include "odb_c.h"

#include <algorithm>
#include <vector>

namespace {

// Walks the dirty objects of the object cache; visit gets each one's link.
template <class Visit>
void walkDirtyObjects(Visit visit)
{
    o_resetcoditer(O_CODITER_DIRTY);
    while (o_object cod = o_nextcod())
        visit(PLink(cod));
}

}  // namespace

ow_DirtyHelper::ow_DirtyHelper()
{
    try {
        walkDirtyObjects([this](const PLink& link) {
            m_objects.add(link);
            ++m_countAtStart;
        });
    } catch (...) {
        // The guard keeps what it found so far.
    }
}

ow_DirtyHelper::~ow_DirtyHelper()
{
    std::vector<odb::Loid> stillDirty;
    try {
        walkDirtyObjects([&](const PLink& link) {
            stillDirty.push_back(link.loid());
            ++m_countAtEnd;
        });
    } catch (...) {
        return;
    }
    bool changed = m_countAtEnd != m_countAtStart;
    if (!changed) {
        std::sort(stillDirty.begin(), stillDirty.end());
        for (std::size_t i = 0; i < m_objects.size() && !changed; ++i)
            changed = !std::binary_search(stillDirty.begin(), stillDirty.end(), m_objects[i].loid());
    }
    if (!changed)
        return;
    for (std::size_t i = 0; i < m_objects.size(); ++i) {
        try {
            if (PObject* object = m_objects[i].get())
                object->dirty();
        } catch (...) {
        }
    }
}
