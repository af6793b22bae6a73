#pragma once
// ow_DirtyHelper: a scope guard around work that may clean the session's
// modified objects as a side effect (queries, connecting and checking
// databases). It remembers the objects of the object cache that are modified
// ("dirty") when it is made and, when the scope ends and those objects are no
// longer all dirty, or their number changed, marks every remembered object
// modified again, so that the next commit still writes them. Objects that
// became dirty inside the scope are left as they are.
//
// Comparing the sets, not only their sizes: one object cleaned and another
// changed inside the scope leave the number alone, and the cleaned one's
// change would be lost.
//
// The guard reports nothing and never throws: an object that can no longer
// be reached or marked is passed over.

#include <cstdint>

#include "PLink.h"

class ow_DirtyHelper {
public:
    ow_DirtyHelper();
    virtual ~ow_DirtyHelper();
    ow_DirtyHelper(const ow_DirtyHelper&) = delete;
    ow_DirtyHelper& operator=(const ow_DirtyHelper&) = delete;

private:
    int32_t m_countAtStart = 0;
    int32_t m_countAtEnd = 0;
    // One link to each object that was dirty at the start, in the cache's order.
    PLinkVstr m_objects;
};
