// The walks of property objects over their sub and major objects: the
// direct objects, the deep walks (depth first or level by level) and the
// set walks.
//
// The deep walks visit large projects (the benchmark extracts every object
// of one), so they stay linear in the number of objects: the list walk
// keeps an address index of its result instead of searching the list for
// each object, each level reuses a scratch list of the walk instead of
// allocating one, and the result grows geometrically.
//
// The walks by words, with the sort of what they found, are in zel_PropertyObjectWalks_spec.cpp.

#include "zel_PropertyObject.h"
#include "zel_PropertyObjectWalks_detail.h"

#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PObject.h"
#include "engine/work_pool.h"
#include "ow_TypeManager.h"
#include "ow_WalkList.h"
#include "ow_WorkingArray.h"
#include "vc_AddressSet.h"
#include "vc_Collection.h"
#include "vc_SaveRestore.h"
#include "vc_Text.h"
#include "vc_ValueCollection.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <sys/mman.h>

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

    // The marks of the walk, caught up with the list, for the parts of a level that claim objects on several
    // threads at once (WalkMarks::claim); null when the walk has no mark of its own (its objects then go into an
    // address set, on the caller's thread alone).
    odb::WalkMarks* sharedMarks()
    {
        catchUp();
        return m_marks.active() ? &m_marks : nullptr;
    }

    bool holds(const zel_PropertyObject* object)
    {
        catchUp();
        const int marked = m_marks.marked(object);
        return marked >= 0 ? marked == 1 : m_seen.contains(object);
    }

    // True when the list does not hold the object yet, which then counts as
    // held: the caller appends it to the list right away and calls
    // appended(). One look at the object instead of a question and, after the
    // append, the indexing of the new entry.
    bool claim(const zel_PropertyObject* object)
    {
        catchUp();
        const int marked = m_marks.mark(object);
        if (marked >= 0)
            return marked == 1;
        ++m_unmarked;
        return m_seen.insert(object);
    }
    void appended() { ++m_indexed; }
    // How many objects claim met that carry no mark of the walk (no walk mark of its own, or no descriptor).
    std::size_t unmarked() const { return m_unmarked; }

private:
    void catchUp()
    {
        const std::uint32_t count = m_result.count();
        if (count == m_indexed)
            return;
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
    }

    const ObjectList& m_result;
    odb::WalkMarks m_marks;
    vc_AddressSet m_seen;
    std::uint32_t m_indexed = 0;
    std::size_t m_unmarked = 0;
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

// The direct objects one way (down: collectSubObjects, up: collectMajorObjects) and the walk on from each of
// them: the sub and the major walks differ only in these, called on each object so that an override is met.
using StepWalk = void (zel_PropertyObject::*)(ObjectList&, int, const zel_TypeNumberList&, const zel_TypeNumberList&);
using ListWalk = void (zel_PropertyObject::*)(ObjectList&, int, const zel_TypeNumberList&, const zel_TypeNumberList&,
                                              int);
using SetWalk = void (zel_PropertyObject::*)(vc_SSPCollection<zel_PropertyObject>&, int, const zel_TypeNumberList&,
                                             const zel_TypeNumberList&, int);

// Appends the direct objects the list does not hold yet, each followed by its own walk while depth allows.
void appendWalkingOn(ObjectList& result, ResultIndex& index, const ObjectList& direct, ListWalk walk, int linkKinds,
                     const zel_TypeNumberList& listA, const zel_TypeNumberList& listB, int depth)
{
    for (std::uint32_t i = 0; i < direct.count(); ++i) {
        zel_PropertyObject* object = direct.at(i);
        if (!object || index.holds(object))
            continue;
        appendGrowing(result, object);
        if (depth != 1)
            (object->*walk)(result, linkKinds, listA, listB, nextDepth(depth));
    }
}

// The set walk from one object: only an object new to the set is walked on.
void collectSet(zel_PropertyObject& from, StepWalk step, SetWalk walk, vc_SSPCollection<zel_PropertyObject>& set,
                int linkKinds, const zel_TypeNumberList& listA, const zel_TypeNumberList& listB, int depth)
{
    ScratchLevel level;
    ObjectList& direct = level.list();
    (from.*step)(direct, linkKinds, listA, listB);
    for (std::uint32_t i = 0; i < direct.count(); ++i) {
        zel_PropertyObject* object = direct.at(i);
        if (object && set.insert(object) && depth != 1)
            (object->*walk)(set, linkKinds, listA, listB, nextDepth(depth));
    }
}

using ow_model::WorkingArray;

}  // namespace

// --- the direct objects: nothing in this class ---------------------------------------------------

void zel_PropertyObject::collectSubObjects(vc_Collection<zel_PropertyObject>&, int, const zel_TypeNumberList&,
                                           const zel_TypeNumberList&)
{}

void zel_PropertyObject::collectMajorObjects(vc_Collection<zel_PropertyObject>&, int, const zel_TypeNumberList&,
                                             const zel_TypeNumberList&)
{}

// --- deep walks ------------------------------------------------------------------------------------

namespace zel_PropertyObjectWalks_cpp {

// Set while the walks run for a caller that sorts what they found (collectObjectsBySpec): an unlimited deep walk
// may then take the objects level by level instead of depth first, and find the same set.
thread_local bool t_anyOrder = false;

}  // namespace zel_PropertyObjectWalks_cpp

namespace {

struct WorldObjectSubLists : zel_WorldObject {
    using zel_WorldObject::pCompositeSubObjects;
    using zel_WorldObject::pWorldObjects;
};
// A world object's structure and composite sub-object lists (through member pointers of the class that
// declares them, so no object is taken for a class it is not).
const PLinkVstr& subsOf(const zel_WorldObject* object)
{
    return (object->*(&WorldObjectSubLists::pWorldObjects)).links();
}
const PLinkVstr& partsOf(const zel_WorldObject* object)
{
    return (object->*(&WorldObjectSubLists::pCompositeSubObjects)).links();
}

// The link kinds whose sub-objects a plain world object finds in its structure and composite lists alone.
constexpr int kTreeKinds = ow_LinkKind::PROJECT | ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE;

// The links looked up at once by the level walk: a few hundred objects' descriptors and first lines stay in the
// cache until they are met.
constexpr std::size_t kMetBatch = 256;

// The work of one level: its plain world objects, whose lists were gathered, with where each one's links begin in
// loids, and its objects of other classes, each of which walks on with its own deep walk.
struct Level {
    WorkingArray<zel_WorldObject*> owners;
    WorkingArray<std::size_t> begins;
    WorkingArray<odb::Loid> loids;
    std::vector<zel_PropertyObject*> others;

    void clear()
    {
        owners.clear();
        begins.clear();
        loids.clear();
        others.clear();
    }
    bool empty() const { return owners.empty() && others.empty(); }
};

struct LevelWalk {
    PClass* worldClass;
    bool structure;
    bool composite;
};

// Takes objects met (marked and appended) into the next level: the list handles of the plain world objects are
// fetched in one pass, the lists of those that have any (an empty list has no block) in the next, their links
// gathered in the last. Reads the objects only (their class from their descriptor, their lists).
void takeInto(const LevelWalk& walk, zel_PropertyObject* const* objects, std::size_t n, Level& next,
              std::vector<zel_WorldObject*>& plain)
{
    plain.clear();
    for (std::size_t i = 0; i < n; ++i) {
        zel_PropertyObject* object = objects[i];
        if (object->whatSlot() != walk.worldClass) {
            next.others.push_back(object);
            continue;
        }
        auto* world = static_cast<zel_WorldObject*>(object);
        __builtin_prefetch(&subsOf(world));
        __builtin_prefetch(&partsOf(world));
        plain.push_back(world);
    }
    std::size_t kept = 0;
    for (zel_WorldObject* world : plain) {
        const void* subs = walk.structure ? subsOf(world)._v_block() : nullptr;
        const void* parts = walk.composite ? partsOf(world)._v_block() : nullptr;
        if (!subs && !parts)
            continue;
        if (subs)
            __builtin_prefetch(subs);
        if (parts)
            __builtin_prefetch(parts);
        plain[kept++] = world;
    }
    for (std::size_t k = 0; k < kept; ++k) {
        zel_WorldObject* world = plain[k];
        next.owners.push_back(world);
        next.begins.push_back(next.loids.size());
        const PLinkVstr* lists[2] = {walk.structure ? &subsOf(world) : nullptr,
                                     walk.composite ? &partsOf(world) : nullptr};
        for (const PLinkVstr* links : lists) {
            if (!links || !links->_v_block())
                continue;
            const odb::Loid* from = links->loids();
            next.loids.insert(next.loids.end(), from, from + links->size());
        }
    }
}

// The owners [k0, k1) of a level, a batch of whole lists of kMetBatch links or a little more from k0: the end of
// the batch.
std::size_t batchEnd(const Level& level, std::size_t k0, std::size_t k1)
{
    std::size_t end = k0 + 1;
    while (end < k1 && level.begins[end] - level.begins[k0] < kMetBatch)
        ++end;
    return end;
}

// Whether the look-up answered every link of owner k of a batch that starts at link base.
bool answeredAll(const Level& level, std::size_t k, std::size_t base, const PObject* const* found)
{
    for (std::size_t i = level.begins[k]; i < level.begins[k + 1]; ++i)
        if (!found[i - base] && level.loids[i] != 0)
            return false;
    return true;
}

// A level of this many links or more is walked on the worker pool, in parts of about kPartLinks links.
constexpr std::size_t kPooledLevel = 4096;
constexpr std::size_t kPartLinks = 2048;
constexpr std::size_t kMaxParts = 256;

// One part of a level walked on the worker pool, and what it leaves to the caller. Its objects are claimed with
// the walk's marks (exactly one part claims an object); what it met goes to the result and its share of the next
// level is gathered here, both taken over by the caller when every part is done.
struct alignas(64) LevelPart {
    std::vector<zel_PropertyObject*> met;       // claimed: the result's new entries
    std::vector<zel_PropertyObject*> unmarked;  // found but without a mark to claim: met on the caller
    std::vector<std::size_t> unanswered;        // owners whose links the look-up could not all answer
    Level next;
    std::vector<PObject*> found;
    std::vector<zel_WorldObject*> plain;
    std::vector<zel_PropertyObject*> batch;

    void clear()
    {
        met.clear();
        unmarked.clear();
        unanswered.clear();
        next.clear();
    }
};

// Walks the owners [k0, k1) of a level in one part: reads only, but for the marks it claims and the part's own
// lists. Runs on any thread of the pool while the caller holds the engine.
void walkPart(const LevelWalk& walk, const Level& level, std::size_t k0, std::size_t k1,
              const PLinkVstr::ResidentReader& reader, odb::WalkMarks& marks, LevelPart& part)
{
    for (std::size_t k = k0; k < k1;) {
        const std::size_t end = batchEnd(level, k, k1);
        const std::size_t base = level.begins[k];
        const std::size_t count = level.begins[end] - base;
        part.found.resize(count);  // every entry is written by the look-up
        reader.objects(level.loids.data() + base, count, part.found.data());
        part.batch.clear();
        for (; k < end; ++k) {
            if (!answeredAll(level, k, base, part.found.data())) {
                part.unanswered.push_back(k);
                continue;
            }
            for (std::size_t i = level.begins[k] - base; i < level.begins[k + 1] - base; ++i) {
                auto* object = static_cast<zel_WorldObject*>(part.found[i]);
                if (!object)
                    continue;
                const int claimed = marks.claim(object);
                if (claimed > 0) {
                    part.met.push_back(object);
                    part.batch.push_back(object);
                } else if (claimed < 0) {
                    part.unmarked.push_back(object);
                }
            }
        }
        takeInto(walk, part.batch.data(), part.batch.size(), part.next, part.plain);
    }
}

// Appends a part's share of a level to the level.
void appendLevel(Level& level, const Level& share)
{
    const std::size_t offset = level.loids.size();
    level.owners.insert(level.owners.end(), share.owners.begin(), share.owners.end());
    for (std::size_t begin : share.begins)
        level.begins.push_back(begin + offset);
    level.loids.insert(level.loids.end(), share.loids.begin(), share.loids.end());
    level.others.insert(level.others.end(), share.others.begin(), share.others.end());
}

// An unlimited deep walk, level by level. A level is the links of the structure and composite lists of its
// plain world objects (of class zel_WorldObject itself, whose collectSubObjects answers those kinds from the two
// lists), gathered one list after another, and its objects of other classes. The links are looked up a batch
// (kMetBatch links) at a time in one hold of the engine, so the cache misses of many objects overlap; the objects
// found are met (tested and marked, appended), then taken in three passes over the batch, each of which fetches
// ahead what the next one reads: their list handles, then the lists of those that have any, whose links go into
// the next level. Each object is thus read once, while what the look-up fetched is still in the cache, and an
// object whose lists are both empty (most objects: the leaves) is done when it is met.
// A large level is walked in parts on the worker pool, so that the misses of several cores overlap as well: the
// parts only read and claim marks; the caller then appends what they met, joins their shares of the next level
// and takes the rest.
// Whatever the look-up cannot answer from memory (a link whose object is not in memory, deleted or of another
// class) is left to the object's own collectSubObjects on the caller, with its reads, faults and reports; objects
// of other classes walk on with their own deep walk, as the depth-first walk would. The same objects are found
// as depth first.
class LevelWalker {
public:
    LevelWalker(ObjectList& result, ResultIndex& index, int linkKinds, const zel_TypeNumberList& listA,
                const zel_TypeNumberList& listB, int depth)
        : m_walk{PClassObject<zel_WorldObject>::Pointer(), (linkKinds & ow_LinkKind::STRUCTURE) != 0,
                 (linkKinds & ow_LinkKind::COMPOSITE) != 0},
          m_result(result), m_index(index), m_linkKinds(linkKinds), m_listA(listA), m_listB(listB), m_depth(depth)
    {}

    void walk(const std::vector<zel_PropertyObject*>& first, bool firstMarked)
    {
        takeFirstLevel(first, firstMarked);
        std::swap(m_level, m_next);
        while (!m_level.empty()) {
            m_next.clear();
            for (zel_PropertyObject* object : m_level.others)
                object->collectSubObjectsDeep(m_result, m_linkKinds, m_listA, m_listB, nextDepth(m_depth));
            m_level.begins.push_back(m_level.loids.size());
            if (!walkOnPool())
                walkHere();
            std::swap(m_level, m_next);
        }
    }

private:
    void take(zel_PropertyObject* const* objects, std::size_t n) { takeInto(m_walk, objects, n, m_next, m_plain); }
    // The objects met so far into the next level.
    void takeMet()
    {
        take(m_met.data(), m_met.size());
        m_met.clear();
    }

    void meet(zel_PropertyObject* object)
    {
        if (!object || !m_index.claim(object))
            return;
        appendGrowing(m_result, object);
        m_index.appended();
        m_met.push_back(object);
        if (m_met.size() == kMetBatch)
            takeMet();
    }

    // The objects of an owner whose links the look-up could not all answer, from its own collectSubObjects.
    void meetDirect(zel_WorldObject* owner)
    {
        ScratchLevel scratch;
        ObjectList& direct = scratch.list();
        owner->collectSubObjects(direct, m_linkKinds, m_listA, m_listB);
        for (std::uint32_t i = 0; i < direct.count(); ++i)
            meet(direct.at(i));
    }

    // The first level, a batch at a time so that what one pass fetches is still in the cache for the next; a
    // large one whose objects all have descriptors (firstMarked: their class is read without the engine) in parts
    // on the pool (taking objects only reads them), whose shares follow each other in the parts' order as the
    // batches' would.
    void takeFirst(const std::vector<zel_PropertyObject*>& first, std::size_t from, std::size_t to, Level& into,
                   std::vector<zel_WorldObject*>& scratch) const
    {
        for (std::size_t at = from; at < to; at += kMetBatch)
            takeInto(m_walk, first.data() + at, std::min(kMetBatch, to - at), into, scratch);
    }

    void takeFirstLevel(const std::vector<zel_PropertyObject*>& first, bool firstMarked)
    {
        if (firstMarked && first.size() >= kPooledLevel && odb::workerThreads() >= 2) {
            const std::size_t partCount = std::min(kMaxParts, (first.size() + kPartLinks - 1) / kPartLinks);
            m_parts.resize(partCount);
            odb::forEachChunk(partCount, 1, [&](std::size_t begin, std::size_t end) {
                for (std::size_t p = begin; p < end; ++p) {
                    m_parts[p].clear();
                    takeFirst(first, first.size() * p / partCount, first.size() * (p + 1) / partCount, m_parts[p].next,
                              m_parts[p].plain);
                }
            });
            for (std::size_t p = 0; p < partCount; ++p)
                appendLevel(m_next, m_parts[p].next);
        } else {
            takeFirst(first, 0, first.size(), m_next, m_plain);
        }
    }

    // The owners whose links memory could not all answer. What their links lead to and memory does not hold is
    // read with one request for the level; each owner is then looked up again and met as any other. One still
    // not answered (an object that could not be read, deleted, of another class), or whose database has no access
    // record, takes its own collectSubObjects, with its faults and reports. A request that fails is left to
    // those.
    void settle()
    {
        if (m_unanswered.empty())
            return;
        m_asked.clear();
        m_askedBegins.clear();
        for (std::size_t k : m_unanswered) {
            m_askedBegins.push_back(m_asked.size());
            if (m_level.owners[k]->accessData())
                m_asked.insert(m_asked.end(), m_level.loids.begin() + long(m_level.begins[k]),
                               m_level.loids.begin() + long(m_level.begins[k + 1]));
        }
        m_askedBegins.push_back(m_asked.size());
        m_found.resize(m_asked.size());  // every entry is written by the look-up
        if (!m_asked.empty())
            PLinkVstr::resident_objects(m_asked.data(), m_asked.size(), m_walk.worldClass, m_found.data());
        m_missing.clear();
        for (std::size_t i = 0; i < m_asked.size(); ++i)
            if (!m_found[i] && m_asked[i] != 0)
                m_missing.push_back(m_asked[i]);
        if (!m_missing.empty() && dom) {
            PLinkVstr links;
            links.set_bytes(m_missing.data(), m_missing.size() * sizeof(odb::Loid));
            try {
                dom->greadobjs(links, nullptr, dom->get_default_lock());
            } catch (const PError&) {
            }
            PLinkVstr::resident_objects(m_asked.data(), m_asked.size(), m_walk.worldClass, m_found.data());
        }
        for (std::size_t j = 0; j < m_unanswered.size(); ++j) {
            zel_WorldObject* owner = m_level.owners[m_unanswered[j]];
            const std::size_t from = m_askedBegins[j];
            const std::size_t to = m_askedBegins[j + 1];
            bool answered = to - from == m_level.begins[m_unanswered[j] + 1] - m_level.begins[m_unanswered[j]];
            for (std::size_t i = from; answered && i < to; ++i)
                answered = m_found[i] || m_asked[i] == 0;
            if (!answered) {
                meetDirect(owner);
                continue;
            }
            for (std::size_t i = from; i < to; ++i)
                meet(static_cast<zel_WorldObject*>(m_found[i]));
        }
        m_unanswered.clear();
    }

    // Walks the level on the pool; false when it is to be walked here (a small level, a single thread, a walk
    // without marks of its own).
    bool walkOnPool()
    {
        const std::size_t owners = m_level.owners.size();
        const std::size_t links = m_level.loids.size();
        if (links < kPooledLevel || odb::workerThreads() < 2)
            return false;
        odb::WalkMarks* marks = m_index.sharedMarks();
        if (!marks)
            return false;
        const std::size_t partCount = std::min(kMaxParts, (links + kPartLinks - 1) / kPartLinks);
        if (m_parts.size() < partCount)
            m_parts.resize(partCount);
        // Part p takes the owners from starts[p]: about as many links each.
        std::vector<std::size_t> starts(partCount + 1, owners);
        starts[0] = 0;
        for (std::size_t p = 1, k = 0; p < partCount; ++p) {
            const std::size_t from = links * p / partCount;
            while (k < owners && m_level.begins[k] < from)
                ++k;
            starts[p] = k;
        }
        {
            const PLinkVstr::ResidentReader reader(m_walk.worldClass);
            odb::forEachChunk(partCount, 1, [&](std::size_t begin, std::size_t end) {
                for (std::size_t p = begin; p < end; ++p) {
                    m_parts[p].clear();
                    walkPart(m_walk, m_level, starts[p], starts[p + 1], reader, *marks, m_parts[p]);
                }
            });
        }
        for (std::size_t p = 0; p < partCount; ++p) {
            LevelPart& part = m_parts[p];
            for (zel_PropertyObject* object : part.met) {
                appendGrowing(m_result, object);
                m_index.appended();
            }
            appendLevel(m_next, part.next);
        }
        for (std::size_t p = 0; p < partCount; ++p) {
            for (zel_PropertyObject* object : m_parts[p].unmarked)
                meet(object);
            m_unanswered.insert(m_unanswered.end(), m_parts[p].unanswered.begin(), m_parts[p].unanswered.end());
        }
        settle();
        takeMet();
        return true;
    }

    // Walks the level on this thread, a batch of links at a time.
    void walkHere()
    {
        const std::size_t owners = m_level.owners.size();
        for (std::size_t k0 = 0; k0 < owners;) {
            const std::size_t k1 = batchEnd(m_level, k0, owners);
            const std::size_t base = m_level.begins[k0];
            const std::size_t count = m_level.begins[k1] - base;
            m_found.resize(count);  // every entry is written by the look-up
            PLinkVstr::resident_objects(m_level.loids.data() + base, count, m_walk.worldClass, m_found.data());
            for (std::size_t k = k0; k < k1; ++k) {
                if (!answeredAll(m_level, k, base, m_found.data())) {
                    m_unanswered.push_back(k);
                    continue;
                }
                for (std::size_t i = m_level.begins[k] - base; i < m_level.begins[k + 1] - base; ++i)
                    meet(static_cast<zel_WorldObject*>(m_found[i]));
            }
            takeMet();
            k0 = k1;
        }
        settle();
        takeMet();
    }

    const LevelWalk m_walk;
    ObjectList& m_result;
    ResultIndex& m_index;
    const int m_linkKinds;
    const zel_TypeNumberList& m_listA;
    const zel_TypeNumberList& m_listB;
    const int m_depth;
    Level m_level, m_next;
    std::vector<zel_PropertyObject*> m_met;  // objects met and not yet taken
    std::vector<zel_WorldObject*> m_plain;
    std::vector<PObject*> m_found;
    std::vector<LevelPart> m_parts;
    std::vector<std::size_t> m_unanswered;  // owners of the level whose links memory could not all answer
    std::vector<odb::Loid> m_asked, m_missing;
    std::vector<std::size_t> m_askedBegins;
};

void walkLevels(ObjectList& result, ResultIndex& index, const std::vector<zel_PropertyObject*>& first, bool firstMarked,
                int linkKinds, const zel_TypeNumberList& listA, const zel_TypeNumberList& listB, int depth)
{
    LevelWalker walker(result, index, linkKinds, listA, listB, depth);
    walker.walk(first, firstMarked);
}

}  // namespace

bool zel_PropertyObject::walksByLevels(int linkKinds, const zel_TypeNumberList& listB, int depth)
{
    return t_anyOrder && depth <= 0 && (linkKinds & ~kTreeKinds) == 0 && listB.count() == 0;
}

void zel_PropertyObject::collectSubObjectsDeep(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                               const zel_TypeNumberList& listA, const zel_TypeNumberList& listB,
                                               int depth)
{
    IndexScope index(result);
    ScratchLevel level;
    ObjectList& direct = level.list();
    collectSubObjects(direct, linkKinds, listA, listB);
    if (walksByLevels(linkKinds, listB, depth)) {
        std::vector<zel_PropertyObject*> first;
        first.reserve(direct.count());
        const std::size_t unmarkedBefore = (*index).unmarked();
        // The selection met these objects a while ago: their first lines and descriptors are fetched ahead, so
        // that the misses of many overlap.
        ow_model::visitAhead(
            direct.count(),
            [&](std::size_t i) {
                if (const zel_PropertyObject* object = direct.at(std::uint32_t(i)))
                    __builtin_prefetch(object);
            },
            [&](std::size_t i) { PLinkVstr::fetch_descriptor(direct.at(std::uint32_t(i))); },
            [&](std::size_t i) {
                zel_PropertyObject* object = direct.at(std::uint32_t(i));
                if (!object || !(*index).claim(object))
                    return;
                appendGrowing(result, object);
                (*index).appended();
                first.push_back(object);
            });
        walkLevels(result, *index, first, (*index).unmarked() == unmarkedBefore, linkKinds, listA, listB, depth);
        return;
    }
    appendWalkingOn(result, *index, direct, &zel_PropertyObject::collectSubObjectsDeep, linkKinds, listA, listB, depth);
}

void zel_PropertyObject::collectMajorObjectsDeep(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                                 const zel_TypeNumberList& listA, const zel_TypeNumberList& listB,
                                                 int depth)
{
    IndexScope index(result);
    ScratchLevel level;
    ObjectList& direct = level.list();
    collectMajorObjects(direct, linkKinds, listA, listB);
    appendWalkingOn(result, *index, direct, &zel_PropertyObject::collectMajorObjectsDeep, linkKinds, listA, listB,
                    depth);
}

void zel_PropertyObject::collectSubObjectSet(vc_SSPCollection<zel_PropertyObject>& set, int linkKinds,
                                             const zel_TypeNumberList& listA, const zel_TypeNumberList& listB,
                                             int depth)
{
    collectSet(*this, &zel_PropertyObject::collectSubObjects, &zel_PropertyObject::collectSubObjectSet, set, linkKinds,
               listA, listB, depth);
}

void zel_PropertyObject::collectMajorObjectSet(vc_SSPCollection<zel_PropertyObject>& set, int linkKinds,
                                               const zel_TypeNumberList& listA, const zel_TypeNumberList& listB,
                                               int depth)
{
    collectSet(*this, &zel_PropertyObject::collectMajorObjects, &zel_PropertyObject::collectMajorObjectSet, set,
               linkKinds, listA, listB, depth);
}

// --- group reads ---------------------------------------------------------------------------------------

void zel_PropertyObject::readLinkedObjects(const PLinkVstr& links)
{
    if (links.size() == 0)
        return;
    dom->greadobjs(links, nullptr, dom->get_default_lock());
}
