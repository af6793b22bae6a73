#pragma once
// The drawings shown as references in the current drawing.
//
// A reference is a graphic of the current drawing (an object graphic) whose
// object is a CAD drawing. For each the cross-reference services keep a
// vskr_XRefData: the assignment areas of the referenced drawing with their
// boundaries and sizes, and whether the reference is placed untransformed,
// so that the referenced drawing's coordinates are the current drawing's.
// The records live in one vskr_XRefList for the whole run, handed out by the
// utility context (crossRefRecords); the area assignment, the connection
// utilities and the drawing commands read it.
//
// Ownership: the list owns its records (purge, removeDrawing and deleteAll
// delete them, and so does its destruction); a record owns its area array and
// the boundary polylines in it. The graphic, the drawing and the areas are
// persistent objects that a record only points to; before it uses them it
// asks the database object whether they can still be read.
//
// Geometry comes from the CAD host's entity interface; without a host (as in
// the benchmark) a record cannot be computed and keeps no areas.

#include <cstdint>

#include "vc_Collection.h"

class zel_PolyLine;
class zel_PropertyObject;
class zel_UcString;
class zel_XAssignArea;
class zel_XCadObject;
class zel_XConnectionMarker;
class zel_XObjectGraphic;
class vskr_XRefData;

// One assignment area of a referenced drawing.
struct vskr_XRefArea {
    zel_XAssignArea* m_area;   // persistent, never deleted here
    zel_PolyLine* m_boundary;  // transient, owned by the entry
    double m_size;             // the area inside the boundary
    vskr_XRefData* m_owner;    // the record that holds the entry; null for an area of the current drawing
};

class vskr_XRefData {
public:
    // Nothing set, untransformed.
    vskr_XRefData() = default;
    // Frees the areas.
    ~vskr_XRefData() { reset(); }
    vskr_XRefData(const vskr_XRefData&) = delete;
    vskr_XRefData& operator=(const vskr_XRefData&) = delete;

    // Frees the areas, forgets graphic and drawing and clears both flags.
    void reset();
    // Both the graphic and the drawing can still be read.
    bool isValid() const;
    // m_untransformed of a valid record; false otherwise.
    bool isUntransformed() const;
    // Reads the placement and the areas from the CAD host: 2 when the areas
    // were read anew, 0 when they were not (they stay as they were). Never
    // throws.
    int compute();
    // Deletes the boundaries and frees the array.
    void freeAreas();

    zel_XObjectGraphic* m_graphic = nullptr;
    // The referenced drawing: the graphic's object, a CAD drawing.
    zel_PropertyObject* m_drawing = nullptr;
    // From the C heap; null when there are none.
    vskr_XRefArea* m_areas = nullptr;
    std::int32_t m_areaCount = 0;
    // 1 for a record the cross-reference services added; the list's queries
    // pass over any other.
    unsigned char m_inUse = 0;
    // 1 when placed with scale 1, rotation 0 and insertion point at the origin.
    unsigned char m_untransformed = 1;
};

class vskr_XRefList : public vc_Collection<vskr_XRefData> {
public:
    vskr_XRefList() = default;
    // Deletes the records (and with them their boundaries).
    ~vskr_XRefList() override;
    vskr_XRefList(const vskr_XRefList&) = delete;
    vskr_XRefList& operator=(const vskr_XRefList&) = delete;

    // From the last record to the first: drops null slots, and removes and
    // deletes every record that is no longer valid.
    void purge();
    // purge, then compute every record whose graphic is among graphics: 2 when
    // one of them read its areas anew, else 1.
    int recompute(const vc_Collection<zel_XCadObject>& graphics);
    // The areas of the records in use.
    std::int32_t areaCount() const;
    // Copies the areas of the records in use, in list order, into consecutive
    // elements of target (sized with areaCount); the number copied.
    std::int32_t copyAreas(vskr_XRefArea* target) const;
    // Appends the readable connection markers of the referenced drawings of
    // the records in use; 1.
    int collectConnectionMarkers(vc_Collection<zel_XConnectionMarker>& markers) const;
    // The first entity handle of the graphic of the first record that shows
    // the drawing: 1, or 0 (handle empty) when no record shows it.
    int referenceHandle(const zel_PropertyObject* drawing, zel_UcString& handle) const;
    // Removes and deletes the first record that shows the drawing: 1, or 0.
    int removeDrawing(const zel_PropertyObject* drawing);
    // False for null.
    bool containsDrawing(const zel_PropertyObject* drawing) const;
    // Empties target (deleting nothing) and appends the valid records in use,
    // in order; they stay this list's. The result is this list's count.
    std::uint32_t validReferences(vc_Collection<vskr_XRefData>& target) const;
    // The first valid record in use that shows the drawing, or null.
    vskr_XRefData* findValid(const zel_PropertyObject* drawing) const;
    // Deletes every record.
    void deleteAll();

    // Refills the list from the current drawing: every object graphic (of exactly that class) with an entity
    // that shows a CAD drawing and that the host reports as an external reference gets a record. False,
    // the list untouched, without a current drawing.
    bool rebuild();
    // Appends a record for the graphic when it shows a CAD drawing and the host can describe the reference:
    // true when one was appended.
    bool addXRef(zel_XObjectGraphic* graphic);
    // Removes and deletes the first record of the drawing the graphic shows: true when one was removed.
    bool removeXRefsOf(zel_XObjectGraphic* graphic);
};
