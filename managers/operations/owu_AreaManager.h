#pragma once
// owu_AreaManager: the one object that works out, in schematic drawings,
// which assignment area each object graphic lies in, in the current drawing
// or in a drawing shown as a reference, and assigns the graphic's plant
// object to the area's plant object.
//
// It keeps the data of one run: the corner points of the graphics being
// placed (the collection itself, by pointer: it owns none of them), beside
// them the position of the record of the graphic each point belongs to, the
// areas of the run, and one record per graphic with the areas that hold all
// its corner points. Between runs it keeps the data of the last one.
//
// There is one, built before the application starts and destroyed at exit,
// handed out by ow_UtilityContext::assignAreaService. The CAD-side objects
// call it when they are updated; without a CAD host both entry points do
// nothing and yield 0. The area arrays and the records come from the C heap
// and belong to the manager; graphics, areas and drawings are persistent
// objects it only points to, and the boundaries of referenced areas belong
// to their reference records.

#include <cstdint>
#include <vector>

#include "owu_IntList.h"
#include "vc_Collection.h"
#include "vskr_XRefData.h"

class vc_String;
class zel_CadDrawing;
class zel_PolyLine;
class zel_Point;
class zel_PropertyObject;
class zel_XAssignArea;
class zel_XObjectGraphic;

class owu_AreaManager : public vc_Collection<zel_Point> {
public:
    // A graphic being placed.
    struct GraphicRecord {
        vskr_XRefArea* m_assigned;  // the area found for it, null until then
        zel_XObjectGraphic* m_graphic;
        std::int32_t m_hits;           // corner points inside the area being tested
        std::int32_t m_pointCount;     // corner points it put into the point list
        vskr_XRefArea** m_candidates;  // areas holding all its corner points, in the order tested
        std::int32_t m_candidateCount;
    };
    // Room for areas per graphic; a further area is not recorded.
    static constexpr std::int32_t kCandidateRoom = 1000;

    // No points, records or areas.
    owu_AreaManager();
    // Frees every record's candidates, the records and the areas.
    ~owu_AreaManager() override;
    owu_AreaManager(const owu_AreaManager&) = delete;
    owu_AreaManager& operator=(const owu_AreaManager&) = delete;

    // Assigns one graphic of the drawing: 0 for a null drawing, a graphic the
    // database object does not accept, or without a CAD host; otherwise the
    // result of the assignment. The CAD-side objects pass keep 1.
    int assignGraphic(zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int keep);
    // Assigns the object graphics among the objects: 0 for a null drawing or
    // without a CAD host, 1 for an empty collection, otherwise the result of
    // the assignment for the graphics (perhaps none).
    int assignObjects(zel_CadDrawing* drawing, const vc_Collection<zel_PropertyObject>& objects, int keep);
    // The assignment after the graphics were placed, moved or changed: 0 for
    // a null drawing or without a CAD host, else 1. With keep 0 it first drops
    // from graphics those the database object does not accept (the list
    // changes). When an area is among them, or a referenced drawing's areas
    // were read anew, the whole drawing is evaluated, otherwise the graphics
    // alone: by plain containment (each object under the smallest area that
    // holds all its points), or with "QUINTAR" "ON" by type (under the
    // smallest area of every area type, and objects partly inside linked with
    // the area both ways), then only where at most ten changed areas are or
    // were.
    int updateAreas(zel_CadDrawing* drawing, vc_Collection<zel_XObjectGraphic>& graphics, int keep);

    // Every graphic of the open drawing against all its areas, by the method
    // "QUINTAR" selects: 0 without an open drawing or a CAD host, else 1.
    int assignDrawing();
    // The graphics of the open drawing whose object has the type code (all
    // for an empty code) against the one area, by plain containment: 0
    // without an area, an open drawing or a CAD host, else 1.
    int assignArea(zel_XAssignArea* area, const vc_String& typeCode);
    // In the open drawing: the property on the objects of objectType's
    // graphics is emptied, then set to "1" on each that lies completely inside
    // an area whose object has areaType (empty types take all). 0 without an
    // open drawing, a CAD host or a property name, else 1; nothing changes
    // when there are no such areas or graphics.
    int markObjectsInAreas(const vc_String& areaType, const vc_String& propertyName, const vc_String& objectType);
    // Empties result and appends, each once, the objects of the areas of the
    // last run (other than area) whose outline crosses area's; their number,
    // 0 without area.
    int collectCrossingAreas(zel_XAssignArea* area, vc_Collection<zel_PropertyObject>& result);

    // --- the data of a run ---------------------------------------------------------------------------

    // Empties the point list, the point owners and the records (with their
    // candidates), as every run begins. The areas stay until the run
    // replaces them.
    void startRun();
    // A new record for the graphic, with no area, hits, points or candidates;
    // the array grows by recordStep records when full. Null, with nothing
    // changed, when the heap refuses.
    GraphicRecord* addRecord(zel_XObjectGraphic* graphic);
    // Records an area that holds all the record's corner points; false when
    // the record has room for no more or the heap refuses.
    bool addCandidate(GraphicRecord& record, vskr_XRefArea* area);
    // Takes over a new array of areas from the C heap (null for none) and
    // frees the one before.
    void setAreas(vskr_XRefArea* areas, std::int32_t count);

    // The corner points as a run loads them: a symbol its origin (not a title
    // block, a drawing or a text graphic, nor one without object), a
    // connection line or an area the start of each segment and the end of the
    // last; then the outlines of the referenced drawings' areas.
    void loadPoints(const vc_Collection<zel_XObjectGraphic>& graphics);
    // Sorts the points (x, then y, then z, tolerance 1.1e-10), their owners
    // along: state 2, or 0 for an empty list or owners that do not match.
    void sortPoints();
    // Binary search of a sorted list from max(start, 0): 1 and the first of
    // the equal run on a hit, 2 and the insertion position on a miss; 0 and
    // -1 on an unsorted list.
    int findPoint(const zel_Point& point, std::int32_t start, std::int32_t& position) const;
    // Whether p lies in the box widened by the box tolerance of the last run
    // (0.01 with "QUINTAR" "ON", else 1.1e-10); x and y only.
    bool isInBox(const zel_Point& lower, const zel_Point& upper, const zel_Point& p) const;

    const owu_IntList& pointOwners() const { return m_pointOwners; }
    owu_IntList& pointOwners() { return m_pointOwners; }
    const vskr_XRefArea* areas() const { return m_areas; }
    std::int32_t areaCount() const { return m_areaCount; }
    GraphicRecord* record(std::int32_t position) const;
    std::int32_t recordCount() const { return m_recordCount; }
    std::int32_t recordCapacity() const { return m_recordCapacity; }
    std::int32_t recordStep() const { return m_recordStep; }
    // 2 while the point list is sorted and matches the point owners, else 0.
    std::int32_t state() const { return m_state; }
    void setState(std::int32_t state) { m_state = state; }

private:
    void freeRecords();
    // The areas of the referenced drawings, then the given ones, largest
    // first; false (no areas) when the heap refuses.
    bool loadAreas(const vc_Collection<zel_XAssignArea>& areas);
    void addOutline(zel_XObjectGraphic* graphic, const zel_PolyLine& outline);
    // The bounds of the candidates for the box: [first, end).
    void candidateRange(const zel_Point& lower, const zel_Point& upper, std::int32_t& first, std::int32_t& end) const;
    std::int32_t countPointsInArea(vskr_XRefArea& area);
    void markPointsInBox(const zel_Point& lower, const zel_Point& upper, std::vector<std::int32_t>& counts) const;
    void restrictToChangedAreas(const vc_Collection<zel_XAssignArea>& changedAreas);
    // Gives every record whose corner points all lie in an area the smallest
    // such area (m_assigned); false when the areas cannot be loaded.
    bool findContainingAreas(const vc_Collection<zel_XObjectGraphic>& graphics,
                             const vc_Collection<zel_XAssignArea>& areas);
    void assignByContainment(const vc_Collection<zel_XObjectGraphic>& graphics,
                             const vc_Collection<zel_XAssignArea>& areas);
    void assignByType(const vc_Collection<zel_XObjectGraphic>& graphics, const vc_Collection<zel_XAssignArea>& areas,
                      const vc_Collection<zel_XAssignArea>& changedAreas, bool restrict);
    void resetHits();

    owu_IntList m_pointOwners;
    vskr_XRefArea* m_areas = nullptr;
    std::int32_t m_areaCount = 0;
    GraphicRecord* m_records = nullptr;
    std::int32_t m_recordCapacity = 0;
    std::int32_t m_recordCount = 0;
    std::int32_t m_recordStep = 256;
    std::int32_t m_state = 0;
    bool m_quintar = false;  // "QUINTAR" "ON" at the start of the run
};
