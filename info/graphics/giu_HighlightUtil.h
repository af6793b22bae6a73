#pragma once
// giu_HighlightUtil: shows objects found in the database in the drawing open
// in the CAD host. The entities of the objects' graphics in the current
// drawing are collected and handed to the host, which highlights (or zooms
// to) them and waits for a key; the view the host showed before is saved
// under "$VC_VIEW1" and brought back afterwards.
//
// Inputs are plant objects with graphics (all their object graphics count)
// and object graphics (each counts for itself); other objects add nothing, and
// so do graphics in other drawings. Every caller checks for an attached CAD
// host first; without one the operations do nothing and answer 0.
//
// The class keeps nothing between calls: callers make a local instance.

#include "vc_Collection.h"

class zel_PropertyObject;
class zel_UcString;
class zel_XCadObject;

class giu_HighlightUtil {
public:
    // The view the host keeps during a call.
    static constexpr const wchar_t* kViewName = L"$VC_VIEW1";
    // The key that keeps the zoomed view instead of restoring the saved one.
    static constexpr int kKeepViewKey = 86;

    // Highlights the entities of the objects' graphics (with the handles of
    // the property texts of text graphics) and waits for a key: its code, 0
    // when the wait did not return. flag goes to the host's wait unchanged.
    int highlightObjects(const vc_Collection<zel_PropertyObject>& objects, bool flag);
    // The same in its zoom form: every graphic of the current drawing is
    // marked, only their own handles count. 0.
    int zoomToObjects(const vc_Collection<zel_PropertyObject>& objects, bool flag);
    // Highlights the object with everything below it through structure and
    // composite links, after asking the user (in the host) to press space.
    // 0 without a host.
    int highlightSubtree(zel_PropertyObject* object);
    // Collects, as zoomToObjects does, the handles and graphics of the object
    // and its structure and composite sub-objects into the caller's lists
    // (the handle texts are the caller's to delete). False without host or object.
    bool collectHandles(zel_PropertyObject* object, vc_Collection<zel_UcString>& handles,
                        vc_Collection<zel_XCadObject>& cadObjects);
    // Empties both lists (deleting the handle texts) and collects each object into them. True.
    bool collectHandlesOfAll(const vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_UcString>& handles,
                             vc_Collection<zel_XCadObject>& cadObjects);

private:
    enum class Mode { Highlight, Zoom };
    static void collect(const vc_Collection<zel_PropertyObject>& objects, Mode mode,
                        vc_Collection<zel_UcString>& handles, vc_Collection<zel_XCadObject>& cadObjects);
    static int show(const zel_UcString* prompt, vc_Collection<zel_UcString>& handles,
                    vc_Collection<zel_XCadObject>& cadObjects, bool flag);
};
