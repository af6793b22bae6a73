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

#include "owu_IntList.h"
#include "vc_Collection.h"
#include "vskr_XRefData.h"

class zel_CadDrawing;
class zel_Point;
class zel_PropertyObject;
class zel_XObjectGraphic;

class owu_AreaManager : public vc_Collection<zel_Point> {
public:
    // A graphic being placed.
    struct GraphicRecord {
        vskr_XRefArea* m_assigned;  // the area found for it, null until then
        zel_XObjectGraphic* m_graphic;
        std::int32_t m_hits;        // corner points inside the area being tested
        std::int32_t m_pointCount;  // corner points it put into the point list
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
    // The assignment of a run: with keep 0 it first drops from graphics those
    // the database object does not accept; 1 when it ran or there was
    // nothing to assign, 0 when nothing could be done.
    int assignList(zel_CadDrawing* drawing, vc_Collection<zel_XObjectGraphic>& graphics, int keep);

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

    owu_IntList m_pointOwners;
    vskr_XRefArea* m_areas = nullptr;
    std::int32_t m_areaCount = 0;
    GraphicRecord* m_records = nullptr;
    std::int32_t m_recordCapacity = 0;
    std::int32_t m_recordCount = 0;
    std::int32_t m_recordStep = 256;
    std::int32_t m_state = 0;
};
