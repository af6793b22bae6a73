// The walks of property objects over their sub and major objects, and the
// object spec that chooses a walk by words.
//
// The deep walks visit large projects (the benchmark extracts every object
// of one), so they stay linear in the number of objects: the list walk
// keeps an address index of its result instead of searching the list for
// each object, each level reuses a scratch list of the walk instead of
// allocating one, and the result grows geometrically.

#include "zel_PropertyObject.h"

#include "PDOM.h"
#include "PLink.h"
#include "PObject.h"
#include "ow_TypeManager.h"
#include "vc_AddressSet.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_TokenString.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using ObjectList = vc_Collection<zel_PropertyObject>;

// The index of one result list of a list walk: whether the list holds an
// object, answered from the walk's mark in the object's descriptor (objects
// that carry no mark from an address set) instead of a search of the list.
// It catches up with the list before each question, so objects that an
// override appended directly (the project's shortcut) count as well, and so
// do the entries the caller's list held before the walk.
class ResultIndex {
public:
    explicit ResultIndex(const ObjectList& result) : m_result(result) {}

    const ObjectList& result() const { return m_result; }

    bool holds(const zel_PropertyObject* object)
    {
        const std::uint32_t count = m_result.count();
        if (count < m_indexed) {
            // The list was shortened under the walk: index it afresh.
            m_marks.renew();
            m_seen.clear();
            m_indexed = 0;
        }
        for (; m_indexed < count; ++m_indexed) {
            const zel_PropertyObject* entry = m_result.at(m_indexed);
            if (entry && m_marks.mark(entry) < 0)
                m_seen.insert(entry);
        }
        const int marked = m_marks.marked(object);
        return marked >= 0 ? marked == 1 : m_seen.contains(object);
    }

private:
    const ObjectList& m_result;
    odb::WalkMarks m_marks;
    vc_AddressSet m_seen;
    std::uint32_t m_indexed = 0;
};

// The index of the list walk running on this thread. A walk into the same
// list that starts inside it (every level of one walk) shares it; a walk into
// another list gets an index of its own for its duration.
thread_local ResultIndex* t_index = nullptr;

class IndexScope {
public:
    explicit IndexScope(const ObjectList& result)
    {
        if (t_index && &t_index->result() == &result) {
            m_index = t_index;
            return;
        }
        m_own = std::make_unique<ResultIndex>(result);
        m_outer = t_index;
        m_index = t_index = m_own.get();
    }
    ~IndexScope()
    {
        if (m_own)
            t_index = m_outer;
    }
    IndexScope(const IndexScope&) = delete;
    IndexScope& operator=(const IndexScope&) = delete;

    ResultIndex& operator*() const { return *m_index; }

private:
    ResultIndex* m_index = nullptr;
    ResultIndex* m_outer = nullptr;
    std::unique_ptr<ResultIndex> m_own;
};

// The lists of the direct objects of one level. Levels of a walk nest, so
// the lists form a stack; each is emptied and reused by the next object on
// its level.
struct ScratchStack {
    std::vector<std::unique_ptr<ObjectList>> lists;
    std::size_t used = 0;
};
thread_local ScratchStack t_scratch;

// A list that once took a huge level is given back rather than kept.
constexpr std::uint32_t kKeptScratchCount = 1u << 16;

class ScratchLevel {
public:
    ScratchLevel()
    {
        ScratchStack& stack = t_scratch;
        if (stack.used == stack.lists.size())
            stack.lists.push_back(nullptr);
        std::unique_ptr<ObjectList>& slot = stack.lists[stack.used++];
        if (!slot)
            slot = std::make_unique<ObjectList>();
        slot->clear();
        m_list = slot.get();
    }
    ~ScratchLevel()
    {
        ScratchStack& stack = t_scratch;
        --stack.used;
        if (m_list->count() > kKeptScratchCount)
            stack.lists[stack.used].reset();
        else
            m_list->clear();
    }
    ScratchLevel(const ScratchLevel&) = delete;
    ScratchLevel& operator=(const ScratchLevel&) = delete;

    ObjectList& list() const { return *m_list; }

private:
    ObjectList* m_list = nullptr;
};

// One level less; 0 and below walk on without limit.
int nextDepth(int depth)
{
    return depth == INT_MIN ? depth : depth - 1;
}

// Appends, doubling the room whenever the count reaches a power of two, so a
// growing result is copied O(n) times in all rather than every 256 entries.
void appendGrowing(ObjectList& result, zel_PropertyObject* object)
{
    const std::uint32_t count = result.count();
    if (count >= vc_Collection<zel_PropertyObject>::kGrowthStep && (count & (count - 1)) == 0 &&
        count <= UINT32_MAX / 2)
        result.reserve(count * 2);
    result.append(object);
}

// Sorts the list by address in linear time (least-significant-digit radix
// sort on bytes; a byte that is the same in every address costs one counting
// pass and no move), then keeps one of each address.
void sortByIdentity(ObjectList& list)
{
    std::vector<std::uintptr_t> keys;
    keys.reserve(list.count());
    for (std::uint32_t i = 0; i < list.count(); ++i)
        if (zel_PropertyObject* object = list.at(i))
            keys.push_back(reinterpret_cast<std::uintptr_t>(object));
    if (keys.size() > 1) {
        std::vector<std::uintptr_t> buffer(keys.size());
        for (unsigned shift = 0; shift < sizeof(std::uintptr_t) * 8; shift += 8) {
            std::size_t counts[256] = {};
            for (std::uintptr_t key : keys)
                ++counts[(key >> shift) & 0xff];
            if (counts[(keys[0] >> shift) & 0xff] == keys.size())
                continue;
            std::size_t position = 0;
            for (std::size_t& count : counts) {
                const std::size_t here = count;
                count = position;
                position += here;
            }
            for (std::uintptr_t key : keys)
                buffer[counts[(key >> shift) & 0xff]++] = key;
            keys.swap(buffer);
        }
    }
    list.clear();
    list.reserve(static_cast<std::uint32_t>(keys.size()));
    std::uintptr_t previous = 0;
    for (std::uintptr_t key : keys) {
        if (key == previous)
            continue;
        list.append(reinterpret_cast<zel_PropertyObject*>(key));
        previous = key;
    }
}

void upperCase(std::string& text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
}

// The type numbers of the words of a text split at the separator, in order;
// an empty text has no word, an empty word gives the number of the empty
// code.
void appendTypeNumbersOf(ow_TypeManager* manager, const char* text, char separator, zel_TypeNumberList& numbers)
{
    if (!text || !*text)
        return;
    const char* start = text;
    for (;;) {
        const char* end = std::strchr(start, separator);
        const std::string code = end ? std::string(start, std::size_t(end - start)) : std::string(start);
        numbers.append(manager->typeNumber(zel_String(code.c_str())));
        if (!end)
            return;
        start = end + 1;
    }
}

}  // namespace

// --- the direct objects: nothing in this class ---------------------------------------------------

void zel_PropertyObject::collectSubObjects(vc_Collection<zel_PropertyObject>&, int, const zel_TypeNumberList&,
                                           const zel_TypeNumberList&)
{}

void zel_PropertyObject::collectMajorObjects(vc_Collection<zel_PropertyObject>&, int, const zel_TypeNumberList&,
                                             const zel_TypeNumberList&)
{}

// --- deep walks ------------------------------------------------------------------------------------

void zel_PropertyObject::collectSubObjectsDeep(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                               const zel_TypeNumberList& listA, const zel_TypeNumberList& listB,
                                               int depth)
{
    IndexScope index(result);
    ScratchLevel level;
    ObjectList& direct = level.list();
    collectSubObjects(direct, linkKinds, listA, listB);
    for (std::uint32_t i = 0; i < direct.count(); ++i) {
        zel_PropertyObject* object = direct.at(i);
        if (!object || (*index).holds(object))
            continue;
        appendGrowing(result, object);
        if (depth != 1)
            object->collectSubObjectsDeep(result, linkKinds, listA, listB, nextDepth(depth));
    }
}

void zel_PropertyObject::collectMajorObjectsDeep(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                                 const zel_TypeNumberList& listA, const zel_TypeNumberList& listB,
                                                 int depth)
{
    IndexScope index(result);
    ScratchLevel level;
    ObjectList& direct = level.list();
    collectMajorObjects(direct, linkKinds, listA, listB);
    for (std::uint32_t i = 0; i < direct.count(); ++i) {
        zel_PropertyObject* object = direct.at(i);
        if (!object || (*index).holds(object))
            continue;
        appendGrowing(result, object);
        if (depth != 1)
            object->collectMajorObjectsDeep(result, linkKinds, listA, listB, nextDepth(depth));
    }
}

void zel_PropertyObject::collectSubObjectSet(vc_SSPCollection<zel_PropertyObject>& set, int linkKinds,
                                             const zel_TypeNumberList& listA, const zel_TypeNumberList& listB,
                                             int depth)
{
    ScratchLevel level;
    ObjectList& direct = level.list();
    collectSubObjects(direct, linkKinds, listA, listB);
    for (std::uint32_t i = 0; i < direct.count(); ++i) {
        zel_PropertyObject* object = direct.at(i);
        if (object && set.insert(object) && depth != 1)
            object->collectSubObjectSet(set, linkKinds, listA, listB, nextDepth(depth));
    }
}

void zel_PropertyObject::collectMajorObjectSet(vc_SSPCollection<zel_PropertyObject>& set, int linkKinds,
                                               const zel_TypeNumberList& listA, const zel_TypeNumberList& listB,
                                               int depth)
{
    ScratchLevel level;
    ObjectList& direct = level.list();
    collectMajorObjects(direct, linkKinds, listA, listB);
    for (std::uint32_t i = 0; i < direct.count(); ++i) {
        zel_PropertyObject* object = direct.at(i);
        if (object && set.insert(object) && depth != 1)
            object->collectMajorObjectSet(set, linkKinds, listA, listB, nextDepth(depth));
    }
}

// --- walks by words ----------------------------------------------------------------------------------

int zel_PropertyObject::linkKindsOf(const char* kinds)
{
    if (!kinds)
        return 0;
    static const struct {
        const char* keyword;
        int bit;
    } kKeywords[] = {
        {"COMPOSITE", ow_LinkKind::COMPOSITE},   {"STRUCTURE", ow_LinkKind::STRUCTURE},
        {"CONNECTED", ow_LinkKind::CONNECTED},   {"DOCUMENT", ow_LinkKind::DOCUMENT},
        {"PROJECT", ow_LinkKind::PROJECT},       {"GRAPHICENTRYLINK", ow_LinkKind::GRAPHICENTRYLINK},
        {"ARTICLELINK", ow_LinkKind::ARTICLELINK},
    };
    int mask = 0;
    for (const auto& entry : kKeywords)
        if (std::strstr(kinds, entry.keyword))
            mask |= entry.bit;
    return mask;
}

void zel_PropertyObject::collectObjectsByKeywords(vc_Collection<zel_PropertyObject>& result, const char* direction,
                                                  const char* kinds, const zel_TypeNumberList& listA,
                                                  const zel_TypeNumberList& listB, int depth)
{
    const int mask = linkKindsOf(kinds);
    if (direction && std::strcmp(direction, "MAJOR") == 0)
        collectMajorObjectsDeep(result, mask, listA, listB, depth);
    else
        collectSubObjectsDeep(result, mask, listA, listB, depth);
}

void zel_PropertyObject::collectObjectsBySpec(vc_Collection<zel_PropertyObject>& result, const zel_TokenString& spec,
                                              int depth)
{
    const zel_String codesA = spec.word(4);
    const zel_String codesB = spec.word(5);
    ow_TypeManager* manager = typeManager();
    if (!manager)
        return;
    zel_TypeNumberList listA;
    zel_TypeNumberList listB;
    appendTypeNumbersOf(manager, codesA.asChar(), ',', listA);
    appendTypeNumbersOf(manager, codesB.asChar(), ',', listB);
    std::string direction = spec.word(1).asChar();
    std::string kinds = spec.word(2).asChar();
    upperCase(direction);
    upperCase(kinds);

    ObjectList found;
    {
        // The objects the walk reads one by one come from one snapshot of the database.
        const odb::ReadSnapshot snapshot;
        collectObjectsByKeywords(found, direction.c_str(), kinds.c_str(), listA, listB, depth);
    }
    sortByIdentity(found);
    result.reserve(result.count() + found.count());
    result.appendAll(found);
}

bool zel_PropertyObject::typeNumbersOf(const zel_TokenString& codes, zel_TypeNumberList& numbers)
{
    ow_TypeManager* manager = typeManager();
    if (!manager)
        return false;
    const int count = codes.wordNumber();
    for (int i = 0; i < count; ++i)
        numbers.append(manager->typeNumber(codes.word(i)));
    return true;
}

void zel_PropertyObject::collectSubObjectsBySpec(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                                 const zel_TokenString& codesA, const zel_TokenString& codesB)
{
    zel_TypeNumberList listA;
    zel_TypeNumberList listB;
    if (typeNumbersOf(codesA, listA) && typeNumbersOf(codesB, listB))
        collectSubObjects(result, linkKinds, listA, listB);
}

void zel_PropertyObject::collectMajorObjectsBySpec(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                                   const zel_TokenString& codesA, const zel_TokenString& codesB)
{
    zel_TypeNumberList listA;
    zel_TypeNumberList listB;
    if (typeNumbersOf(codesA, listA) && typeNumbersOf(codesB, listB))
        collectMajorObjects(result, linkKinds, listA, listB);
}

// --- group reads ---------------------------------------------------------------------------------------

void zel_PropertyObject::readLinkedObjects(const PLinkVstr& links)
{
    if (links.size() == 0)
        return;
    dom->greadobjs(links, nullptr, dom->get_default_lock());
}
