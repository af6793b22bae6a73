#include "ow_DeletedSet.h"

#include <unordered_set>

namespace ow_model {

struct DeletedSetIndex::State {
    const vc_Collection<zel_PersistentObject>* collection = nullptr;
    std::unordered_set<const zel_PersistentObject*> members;
    std::uint32_t indexed = 0;

    // Takes in what was appended since the last question; starts again when the collection shrank.
    void catchUp()
    {
        const std::uint32_t n = collection->count();
        if (n < indexed) {
            members.clear();
            indexed = 0;
        }
        for (; indexed < n; ++indexed)
            members.insert(collection->at(indexed));
    }
};

namespace {

thread_local DeletedSetIndex::State* t_open = nullptr;

DeletedSetIndex::State* indexFor(const vc_Collection<zel_PersistentObject>& deleted)
{
    DeletedSetIndex::State* state = t_open;
    if (!state || state->collection != &deleted)
        return nullptr;
    state->catchUp();
    return state;
}

}  // namespace

DeletedSetIndex::DeletedSetIndex(const vc_Collection<zel_PersistentObject>& deleted)
    : m_state(std::make_unique<State>()), m_outer(t_open)
{
    m_state->collection = &deleted;
    t_open = m_state.get();
}

DeletedSetIndex::~DeletedSetIndex()
{
    t_open = m_outer;
}

bool inDeletedSet(const vc_Collection<zel_PersistentObject>& deleted, const zel_PersistentObject* object)
{
    if (DeletedSetIndex::State* state = indexFor(deleted))
        return state->members.count(object) != 0;
    return deleted.indexOf(object) >= 0;
}

bool appendToDeletedSet(vc_Collection<zel_PersistentObject>& deleted, zel_PersistentObject* object)
{
    if (DeletedSetIndex::State* state = indexFor(deleted)) {
        if (state->members.count(object) != 0)
            return false;
        deleted.append(object);
        return true;
    }
    return deleted.appendIfAbsent(object) != nullptr;
}

}  // namespace ow_model
