#pragma once
// Internal to the world object's filing and recalculation (zel_WorldObjectLinks.cpp,
// zel_WorldObjectCalculated.cpp).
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

#include <vector>

#include "zel_PropertyObject.h"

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

// An empty type list (every type admitted) for the walks up and down of a
// filing and its passes: only read, it spares the heap blocks a fresh list
// costs for each argument of every walk.
const zel_TypeNumberList& anyType();

}  // namespace zel_filing
