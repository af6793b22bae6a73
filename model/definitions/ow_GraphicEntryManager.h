#pragma once
// ow_GraphicEntryManager: the pool of the shared graphic entries of one
// database. It keeps them in one list sorted by the graphic-entry order
// (ow_GraphicEntry::compare), no two equal, and finds the stored entry equal
// to a given one by binary search. Whoever changes or assigns an entry works
// on a private copy and asks graphicEntryFor for the shared equal entry; the
// copy stays the caller's.
//
// Links may point to entries deleted elsewhere: a search that meets one drops
// it, clean drops them all. The manager never deletes an entry of its list.

#include "PLink.h"
#include "zel_PropertyObject.h"

class ow_GraphicEntry;

class ow_GraphicEntryManager : public zel_PropertyObject {
public:
    ow_GraphicEntryManager();
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit ow_GraphicEntryManager(_V_ACT* act);
    ow_GraphicEntryManager(const ow_GraphicEntryManager&) = delete;
    ow_GraphicEntryManager& operator=(const ow_GraphicEntryManager&) = delete;
    ~ow_GraphicEntryManager() noexcept(false) override;

    // True when an equal entry is listed (position = its index); false
    // otherwise (position = the index that keeps the list sorted).
    bool findEntry(ow_GraphicEntry* entry, int& position);
    // The shared entry equal to entry: the listed one, or a copy stored in
    // the manager's database and listed. Null when the manager may not change
    // now (or, transient, cannot list the copy); the caller then keeps its
    // own entry. The given entry is never stored.
    ow_GraphicEntry* graphicEntryFor(ow_GraphicEntry* entry);
    // Lists the entry (a copy in the manager's database when it lies in
    // another one; the given entry is then deleted). False, nothing changed,
    // when it is null, the manager may not change, or an equal one is listed.
    bool insertEntry(ow_GraphicEntry* entry);
    // Drops dead links (unreadable ones too with repair) and rebuilds a list
    // that is out of order without duplicates, whatever repair says.
    bool clean(bool repair, int checkLinks) override;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    LinkVstr<ow_GraphicEntry> pGraEntries;
};

template <>
PClass* PClassObject<ow_GraphicEntryManager>::Pointer();
