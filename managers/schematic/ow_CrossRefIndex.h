#pragma once
// ow_CrossRefIndex: the cross-reference markers of the current project (plant objects of type "ZEL-CREF"
// placed on drawing sheets) sorted by their grouping key, and the connections between the markers of each
// group: every outgoing marker (connection point "OUT") is connected, point to point, to the incoming marker
// (point "IN") that follows it in the order drawing number, sheet, x position.
//
// Grouping key: the marker's "MARKERNAME", followed by the LOID text of its scope object when "CREFMODE"
// names a type (the first major object of that type, over composite and structure links; only the direct
// major objects for "CadDrawing"). An empty "CREFMODE" or "999999999" means the whole project; a mode whose
// type none of the majors has gives an empty key, and such a marker is in no group.
//
// The index is the markers list the utility context hands out (crossRefMarkers); it is filled on first use
// from the current project and filled anew whenever another project has become current. Markers are
// persistent objects the index never deletes and never reads before the database says they are still there:
// the update callback compares deleted objects with the index entries by identity only.

#include <cstdint>

#include "vc_Collection.h"
#include "vc_String.h"
#include "vskr_XRefMarkerList.h"

class zel_CadDrawing;
class zel_ConnectionPoint;
class zel_ObjectWithGraphic;
class zel_PropertyObject;
class zel_String;
class zel_XCadObject;

class ow_CrossRefIndex : public vskr_XRefMarkerList {
public:
    ow_CrossRefIndex() = default;
    ~ow_CrossRefIndex() override = default;

    // The index of the utility context.
    static ow_CrossRefIndex* instance();

    // --- the index ----------------------------------------------------------------------------------------

    // Fills the index from the current project unless it holds that project's markers already: true when
    // loaded. False without a current project.
    bool load();
    // Sorts markers and keys by key (dropping empty entries first); true when sorted.
    bool sortByKey();
    // Bisection over the sorted keys: 1 found (the first of equal keys, or with insert the one met), 2 not
    // found with insert (position to insert at), 0 otherwise.
    int findKey(const vc_String& key, std::uint32_t& position, bool insert);
    // Enters the marker with a copy of the key; false for none or an empty key.
    bool addEntry(zel_ObjectWithGraphic* marker, const vc_String& key);
    // Re-keys one marker: drops unreadable entries, the marker's own, and enters it with the new key unless
    // that is empty. Not loaded: loads instead.
    void updateEntry(zel_ObjectWithGraphic* marker, const vc_String& oldKey, const vc_String& newKey);
    // For "ZEL-CREF": drops the entries whose marker is gone and reconnects their groups.
    void purgeDeleted(const zel_String& type);
    // The marker's grouping key.
    static vc_String markerKey(zel_ObjectWithGraphic* marker);
    // The markers of the key, in index order; empty for no key, "999999999", or when one is not groupable.
    void groupByKey(const vc_String& key, vc_Collection<zel_ObjectWithGraphic>& group);
    void groupOf(zel_ObjectWithGraphic* marker, vc_Collection<zel_ObjectWithGraphic>& group);
    // The first index position of the marker (by address), or -1.
    std::int32_t positionOf(const zel_ObjectWithGraphic* marker) const;

    // --- connecting ---------------------------------------------------------------------------------------

    // Connects the markers of one group; false for two markers that are not two.
    bool connectGroup(const vc_Collection<zel_ObjectWithGraphic>& group);
    void reconnectGroupOf(zel_ObjectWithGraphic* marker);
    void markerKeyChanged(zel_ObjectWithGraphic* marker, const vc_String& oldKey, const vc_String& newKey);
    void markerRemoved(zel_ObjectWithGraphic* marker);
    // For "ZEL-CREF": reconnects the marker's group when it is indexed or the index is empty.
    bool reconnectMarker(zel_ObjectWithGraphic* marker);
    // For "ZEL-CREF": indexes the marker under its grouping key and reconnects its group.
    void registerMarker(zel_ObjectWithGraphic* marker);
    // Each group of the markers once.
    void reconnectMarkers(const vc_Collection<zel_ObjectWithGraphic>& markers);
    void reconnectKeys(const vc_Collection<vc_String>& keys);
    // Every group of the index (groups with a marker that is not groupable, and the key "999999999", are
    // left untouched, as everywhere else).
    void reconnectAll();
    // False without a current drawing or when the index cannot be loaded; else reconnects all.
    bool refresh();
    // The groups of the markers shown in the current drawing; false without one.
    bool reconnectDrawing();
    // The cross-reference markers shown by the current drawing's object graphics brought up to date after
    // the drawing changed: each is indexed under its grouping key as it is now (the group it left is joined
    // again without it), its group is reconnected and its graphics are updated. False without a current
    // drawing or when the index cannot be loaded.
    bool updateDrawingCrossReferences();
    // The groups of the markers that own one of the graphics.
    bool reconnectGraphics(const vc_Collection<zel_XCadObject>& graphics);

    // --- reactions to changes -----------------------------------------------------------------------------

    // The update manager's notices: created markers, changed names and scopes, deleted markers.
    bool handleUpdate(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                      const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes) override;
    // A changed sheet or drawing number reorders all groups; a changed key of a marker moves it.
    void propertyChanged(zel_PropertyObject* object, const vc_String& name, const vc_String& oldValue,
                         const vc_String& newValue);

    // --- markers ------------------------------------------------------------------------------------------

    // 1 with the "OUT" point, -1 with the "IN" point, 0 with neither; the point goes to point.
    static int markerDirection(zel_ObjectWithGraphic* marker, zel_ConnectionPoint*& point);
    static bool hasDirection(zel_ObjectWithGraphic* marker, int& direction);
    static bool isMarkerConnected(zel_ObjectWithGraphic* marker);
    // Disconnects the point from every "IN" and "OUT" point: 0 without point, 1 nothing done, 2 done.
    static int disconnectCrossRefs(zel_ConnectionPoint* point);
    static void makeIncoming(zel_ObjectWithGraphic* marker);
    static void makeOutgoing(zel_ObjectWithGraphic* marker);
    static void clearMarkerName(zel_PropertyObject* object, const zel_String& type);
    // Not groupable: a marker whose first graphic lies in no drawing and carries a source LOID.
    static bool isGroupable(zel_ObjectWithGraphic* marker);
    // -1, 0 or 1 by drawing number, sheet, x position.
    static int compareMarkers(zel_ObjectWithGraphic* a, zel_ObjectWithGraphic* b);
    // The sheet and upper-case drawing number of the first graphic's drawing; false without "SHEET".
    static bool markerSheet(zel_ObjectWithGraphic* marker, int& sheet, vc_String& drawingNumber);
    static bool markerXPosition(zel_ObjectWithGraphic* marker, double& x);
    // Whether the marker can still be read (never reads a gone object).
    static bool isReadable(const zel_ObjectWithGraphic* marker);

private:
    void removeEntry(std::uint32_t position);
    void connectRun(std::uint32_t from, std::uint32_t to);

    // The project the index was filled from, by address and identity.
    zel_PropertyObject* m_project = nullptr;
    std::int64_t m_projectIdentity = 0;
};
