#pragma once
// vskr_XRefMarkerList: the cross-reference markers of the current project
// (plant objects of type "ZEL-CREF" that point from one drawing sheet to
// another) with a key text per marker, by which the cross-reference services
// find a marker's partners.
//
// The inherited collection holds the markers; m_keys holds each marker's key
// at the same position, and every change that moves, adds or removes a marker
// does the same to its key. The markers are persistent objects the list never
// deletes; the keys are vc_Strings made with new that belong to the list and
// are deleted by it (destruction, detach, reset).
//
// There is one, built before the application starts and destroyed at exit,
// handed out by ow_UtilityContext::crossRefMarkers: the cross-reference index
// (ow_CrossRefIndex), which keeps its markers, keys and connections. The cross-reference
// services fill it (loaded) and sort it by key (sorted); the list itself only
// attaches to and detaches from the update manager's notices.

#include <cstdint>

#include "vc_Collection.h"

class vc_Action;
class vc_ChangeAction;
class vc_DeleteAction;
class vc_LinkAction;
class vc_String;
class zel_ObjectWithGraphic;

class vskr_XRefMarkerList : public vc_Collection<zel_ObjectWithGraphic> {
public:
    // No markers, no keys, neither loaded nor sorted.
    vskr_XRefMarkerList();
    // Deletes the keys and detaches from the update manager; no marker is deleted.
    ~vskr_XRefMarkerList() override;
    vskr_XRefMarkerList(const vskr_XRefMarkerList&) = delete;
    vskr_XRefMarkerList& operator=(const vskr_XRefMarkerList&) = delete;

    // Registers the list with the current update manager, its notices going
    // to onUpdate (once: a second registration is ignored), and marks it
    // neither loaded nor sorted. Returns the list.
    vskr_XRefMarkerList* attach();
    // Deletes the keys, forgets the markers and resets.
    void detach();
    // Removes the list from the update manager's observers, forgets the
    // markers, deletes the keys, marks it neither loaded nor sorted.
    void reset();

    // The update manager's callback: context is the list. False for a null
    // context; otherwise what handleUpdate answers. Does not catch.
    static bool onUpdate(void* context, const vc_Collection<vc_LinkAction>& links,
                         const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>& created,
                         const vc_Collection<vc_DeleteAction>& deletes);
    // Brings the list and the markers in line with one notice; true. A bare list keeps nothing up to date:
    // the cross-reference index (ow_CrossRefIndex) does.
    virtual bool handleUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                              const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes);

    // The keys, at the markers' positions.
    vc_Collection<vc_String>& keys() { return m_keys; }
    const vc_Collection<vc_String>& keys() const { return m_keys; }
    // Filled from the current project; cleared, the services fill it anew.
    bool isLoaded() const { return m_loaded != 0; }
    void setLoaded(bool loaded) { m_loaded = loaded ? 1 : 0; }
    // In ascending order of the keys; cleared, the services sort before a search.
    bool isSorted() const { return m_sorted != 0; }
    void setSorted(bool sorted) { m_sorted = sorted ? 1 : 0; }

private:
    vc_Collection<vc_String> m_keys;
    unsigned char m_loaded = 0;
    unsigned char m_sorted = 0;
    // Whether attach registered the list, so that the reset at exit leaves an
    // update manager alone that the list never joined.
    bool m_registered = false;
};
