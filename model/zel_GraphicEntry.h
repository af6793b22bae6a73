#pragma once
// zel_GraphicEntry: the transient handle through which callers work with a shared graphic entry of an
// object: the entry, the graphic-entry manager of the owner's database and the owning object. Deleting a
// handle never touches the entry.
//
// Only what the objects with graphics hand out and take back is declared here
// (zel_GraphicEntry_standins.cpp); the handle's editing operations belong to the graphic entries' own issue.

class ow_GraphicEntry;
class ow_GraphicEntryManager;
class zel_ObjectWithGraphic;
class zel_PersistentObject;
template <class T>
class vc_Collection;

class zel_GraphicEntry {
public:
    zel_GraphicEntry(ow_GraphicEntry* entry, ow_GraphicEntryManager* manager, zel_ObjectWithGraphic* owner)
        : m_entry(entry), m_manager(manager), m_owner(owner)
    {}
    zel_GraphicEntry(const zel_GraphicEntry&) = delete;
    zel_GraphicEntry& operator=(const zel_GraphicEntry&) = delete;

    ow_GraphicEntry* entry() const { return m_entry; }
    ow_GraphicEntryManager* manager() const { return m_manager; }
    zel_ObjectWithGraphic* owner() const { return m_owner; }

    // False when the pointer holds null; otherwise deletes the handle, nulls the pointer and answers true.
    // A failure is reported ("ERROR_IN_CATCH") and answers false with the pointer unchanged. The object is
    // the one on whose behalf the call runs; it is not used.
    static bool deleteEntry(zel_PersistentObject* object, zel_GraphicEntry** handle);
    // Deletes every handle from the last to the first and empties the collection; false when any deletion
    // answered false (a null element counts).
    static bool deleteAll(zel_PersistentObject* object, vc_Collection<zel_GraphicEntry>& handles);

private:
    ow_GraphicEntry* m_entry;
    ow_GraphicEntryManager* m_manager;
    zel_ObjectWithGraphic* m_owner;
};
