#pragma once
// gi_SessLst: one entry of the check-in dialog's list of check-out sessions:
// a session of the work copy, where its entries begin in the work copy's
// change lists, and the objects of the check-in that it checked out, with
// their identities. The dialog makes one entry per session that it finds
// (ow_CheckPrjManager::nextTargetSession fills the objects and ids), fills
// the positions from the session and keeps the entries in a
// vc_Collection<gi_SessLst>, whose clearAndDestroy deletes them.

#include <cstdint>

#include "vc_Collection.h"
#include "vc_sortColl.h"

class zel_PropertyObject;

class gi_SessLst {
public:
    gi_SessLst() = default;
    // Deletes the identity doubles, which are the entry's own; the session
    // and the objects are stored objects and stay.
    ~gi_SessLst();
    gi_SessLst(const gi_SessLst&) = delete;
    gi_SessLst& operator=(const gi_SessLst&) = delete;

    // The session's pNewInd, pDelInd, pLinkInd and pChgInd: where its
    // entries begin in the manager's new-object, deletion, link and change
    // lists.
    int32_t newPosition = 0;
    int32_t deletedPosition = 0;
    int32_t linkPosition = 0;
    int32_t changePosition = 0;
    // The check-out session (ow_OutSession) of the entry; null until found.
    zel_PropertyObject* session = nullptr;
    // The objects of the check-in that the session checked out, moved here
    // from the dialog's pool.
    vc_SSPCollection<zel_PropertyObject> objects;
    // One per object: its pLoid1 in the low four bytes, pLoid2 in the high
    // four, in the eight bytes of a double; sorted.
    vc_SortCollection<double> objectIds;
};
