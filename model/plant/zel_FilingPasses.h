#pragma once
// Internal to the world object's filing and recalculation (zel_WorldObjectLinks.cpp,
// zel_WorldObjectCalculated.cpp), and to the makers of many objects that put
// the recalculations of their filings off (DeferredPasses below).
//
// Filing a world object below another recalculates the new sub-object and its
// majors twice: once when its counters are assigned, once more when the link
// is complete. When nothing ran between the two (no other recalculation, so
// no nested filing; no object graphics to mark; no report job releasing
// objects), the second pass would do exactly what the first did: every tree
// text is the empty marker already, no calculation cache is left to clear,
// the same relatives are visited, and its change notices repeat the first
// pass's ones, which the queue's merge folds into one each (the same object,
// name and texts, in the same order among the other records). A filing opens
// a RepeatScope; the first complete pass over the sub-object is remembered,
// and the second one, once the filing expects it, stands on it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "vc_Collection.h"
#include "zel_PropertyObject.h"

class zel_WorldObject;

namespace zel_filing {

struct PassRecord {
    const zel_PropertyObject* sub = nullptr;
    bool recorded = false;  // a complete pass over sub ran in this filing
    bool stale = false;     // something else ran since: the next pass runs in full
    bool expected = false;  // the filing's own repeat comes next
    std::vector<zel_PropertyObject*> visited;
};

class RepeatScope {
public:
    explicit RepeatScope(const zel_PropertyObject* sub);
    ~RepeatScope();
    RepeatScope(const RepeatScope&) = delete;
    RepeatScope& operator=(const RepeatScope&) = delete;

    // The next pass over the sub-object repeats the remembered one.
    void expectRepeat() { m_record.expected = true; }

private:
    PassRecord m_record;
    PassRecord* m_outer;
};

// The record of the innermost open filing on this thread; null outside one.
PassRecord* currentPasses();

// A making of many objects files object after object, and every filing's
// whole pass climbs the chain of majors again: a part of a few hundred
// thousand objects walked the same areas and units once per filing. While a
// DeferredPasses is open, a whole pass is only recorded; the recorded passes
// run when the scope ends (or earlier, whenever something would see what
// they change: another recalculation, a calculated value, a tree text), each
// object visited once (zel_WorldObject::recalculateOnceEach). The stored
// values and what the observers get after the merge of the queue are those
// of the passes one by one. Only opened when no pass could reach sub objects
// (no update mode) and no report job releases objects between passes.
class DeferredPasses {
public:
    // on false: nothing is put off (a scope inside an open one shares it).
    explicit DeferredPasses(bool on);
    ~DeferredPasses();
    DeferredPasses(const DeferredPasses&) = delete;
    DeferredPasses& operator=(const DeferredPasses&) = delete;

private:
    bool m_owner;
};

// Whether the passes of a making may wait: not when a pass reaches sub
// objects (the current project in update mode), when a report job commits
// the objects of each pass, when every filing commits
// ("UPDATE_AFTER_ADDWORLDOBJECT" "ON") or when fast release may commit and
// drop objects between two changes.
bool passesMayWait();

// While open inside a DeferredPasses, every pass runs at once, after the
// ones put off before: around the removal of an object the scope made (a
// recorded pass must not outlive its object).
class PassesNow {
public:
    PassesNow();
    ~PassesNow();
    PassesNow(const PassesNow&) = delete;
    PassesNow& operator=(const PassesNow&) = delete;
};

// Records the whole pass that would start at the object now; false when no
// scope is open (or its passes are running): the pass runs now.
bool deferWholePass(zel_WorldObject* object);
// Runs the passes recorded so far, before anything that would see them.
void runDeferredPasses();

// A list lent from the thread's lists of its kind, one per depth of nested
// use (kept for the next walks): every filing walks up and down its objects
// and recalculates a chain of majors, and a list made for each step cost a
// heap block each. A list lent out is as a new one (empty, with the cursor
// and error flag of a new one); one that grew large is not kept.
template <class List>
class Lent {
public:
    Lent() : m_depth(t_depth)
    {
        if (t_lists.size() <= m_depth)
            t_lists.resize(m_depth + 1);
        std::unique_ptr<List>& slot = t_lists[m_depth];
        if (!slot)
            slot = std::make_unique<List>(8);
        // An empty list deletes nothing.
        slot->clear();
        slot->clearAndDestroy();
        ++t_depth;
    }
    ~Lent()
    {
        --t_depth;
        std::unique_ptr<List>& slot = t_lists[m_depth];
        // A list has at most a few hundred slots more than it held.
        if (slot->count() > kKept)
            slot.reset();
        else
            slot->clear();
    }
    Lent(const Lent&) = delete;
    Lent& operator=(const Lent&) = delete;

    List& list() { return *t_lists[m_depth]; }

private:
    static constexpr std::uint32_t kKept = 1024;
    std::size_t m_depth;
    static inline thread_local std::size_t t_depth = 0;
    static inline thread_local std::vector<std::unique_ptr<List>> t_lists;
};

using LentObjects = Lent<vc_Collection<zel_PropertyObject>>;

// An empty type list (every type admitted) for the walks up and down of a
// filing and its passes: only read, it spares the heap blocks a fresh list
// costs for each argument of every walk.
const zel_TypeNumberList& anyType();

}  // namespace zel_filing
