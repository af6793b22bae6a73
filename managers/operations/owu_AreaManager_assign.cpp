// The area assignment of owu_AreaManager: which plant objects lie in which
// assignment areas of a schematic drawing, worked out on the 2-D corner
// points of the drawing's graphics, and the links between the objects and
// their areas' objects.
//
// The points stay sorted (x, then y, then z) so that an area looks only at
// the points between the corners of its bounding box, found by two binary
// searches; equal points are counted in one run.

#include "owu_AreaManager.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Heap.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "zel_CadDrawing.h"
#include "zel_GeoObject.h"
#include "zel_GlobalValues.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Point.h"
#include "zel_PolyLine.h"
#include "zel_PropertyObject.h"
#include "zel_XAssignArea.h"
#include "zel_XCadObject.h"
#include "zel_XConnection.h"
#include "zel_XObjectGraphic.h"

#include <cstdlib>
#include <cwchar>
#include <typeinfo>
#include <vector>

namespace areaassign {

constexpr double kPointTolerance = 1.1e-10;
// Up to this many changed areas restrict a run by type to the points where they are or were.
constexpr std::uint32_t kRestrictLimit = 10;
const wchar_t* const kStoredRectangle = L"AREAMGR_DATA";

bool quintarOn()
{
    return settings::Quintar.on();
}

// Where points outside the changed regions go: far from any drawing, the
// program's lower-left placeholder among the global values. The list only
// points at it; nothing changes it through the list.
zel_Point& placeholderPoint()
{
    return const_cast<zel_Point&>(zel_GlobalValues::lowerLeftPlaceholder());
}

zel_ObjectWithGraphic* objectOf(zel_XObjectGraphic* graphic)
{
    return graphic ? graphic->graphicObject() : nullptr;
}

// Whether major is a direct structure owner of object.
bool isStructureMajor(zel_PropertyObject* object, zel_PropertyObject* major)
{
    vc_Collection<zel_PropertyObject> majors;
    object->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    return majors.indexOf(major) != -1;
}

void extentsOf(const zel_PolyLine& outline, zel_Point& lower, zel_Point& upper)
{
    outline.getExtents(lower, upper);
}

void widen(zel_Point& lower, zel_Point& upper, double by)
{
    lower = zel_Point(lower.x() - by, lower.y() - by, lower.z());
    upper = zel_Point(upper.x() + by, upper.y() + by, upper.z());
}

// The four ","-separated numbers of a stored rectangle; false for any other number of words.
bool parseRectangle(const vc_String& text, zel_Point& lower, zel_Point& upper)
{
    std::wstring words[4];
    int count = 0;
    std::wstring current;
    const std::wstring all = text.wstr();
    for (std::size_t i = 0; i <= all.size(); ++i) {
        if (i == all.size() || all[i] == L',') {
            if (count >= 4)
                return false;
            words[count++] = current;
            current.clear();
        } else {
            current += all[i];
        }
    }
    if (count != 4 || all.empty())
        return false;
    double v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = std::wcstod(words[i].c_str(), nullptr);
    lower = zel_Point(v[0], v[1], 0);
    upper = zel_Point(v[2], v[3], 0);
    return true;
}

// The drawing's assignment areas (exactly that class) and its object graphics (that class and below).
void splitDrawing(zel_CadDrawing* drawing, vc_Collection<zel_XAssignArea>& areas,
                  vc_Collection<zel_XObjectGraphic>* graphics)
{
    vc_Collection<zel_XCadObject> objects;
    drawing->getXCadObjects(objects);
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_XCadObject* object = objects.at(i);
        if (!object)
            continue;
        if (typeid(*object) == typeid(zel_XAssignArea))
            areas.append(static_cast<zel_XAssignArea*>(object));
        if (graphics)
            if (auto* graphic = dynamic_cast<zel_XObjectGraphic*>(object))
                graphics->append(graphic);
    }
}

std::int32_t activeReferenceAreas()
{
    vskr_XRefList* references = ow_UtilityContext::instance().crossRefRecords();
    return references ? references->areaCount() : 0;
}

}  // namespace areaassign

// --- entry points --------------------------------------------------------------------------------------------

int owu_AreaManager::updateAreas(zel_CadDrawing* drawing, vc_Collection<zel_XObjectGraphic>& graphics, int keep)
{
    if (!drawing || !ow_UtilityContext::instance().cadApplication())
        return 0;
    if (graphics.count() == 0)
        return 1;
    vc_Collection<zel_XAssignArea> areas;
    areaassign::splitDrawing(drawing, areas, nullptr);
    if (areas.count() == 0 && areaassign::activeReferenceAreas() == 0)
        return 1;
    if (keep == 0) {
        ow_Database* database = getDatabaseMgr()->getDatabase();
        for (std::uint32_t i = graphics.count(); i-- > 0;)
            if (!graphics.at(i) || !database->isValidObject(graphics.at(i), true))
                graphics.removeAt(i);
    }
    m_quintar = areaassign::quintarOn();

    vc_Collection<zel_XAssignArea> changedAreas;
    vc_Collection<zel_XCadObject> changed;
    for (std::uint32_t i = 0; i < graphics.count(); ++i) {
        zel_XObjectGraphic* graphic = graphics.at(i);
        if (!graphic)
            continue;
        changed.append(graphic);
        if (typeid(*graphic) == typeid(zel_XAssignArea))
            changedAreas.append(static_cast<zel_XAssignArea*>(graphic));
    }
    bool referencesReread = false;
    if (vskr_XRefList* references = ow_UtilityContext::instance().crossRefRecords())
        referencesReread = references->recompute(changed) == 2;

    if (changedAreas.count() > 0 || referencesReread) {
        vc_Collection<zel_XAssignArea> drawingAreas;
        vc_Collection<zel_XObjectGraphic> all;
        areaassign::splitDrawing(drawing, drawingAreas, &all);
        if (m_quintar) {
            // Restricted only when some changed area marks where to look.
            const bool restrict = changedAreas.count() > 0 && changedAreas.count() <= areaassign::kRestrictLimit;
            assignByType(all, drawingAreas, changedAreas, restrict);
        } else {
            assignByContainment(all, drawingAreas);
        }
    } else if (m_quintar) {
        assignByType(graphics, areas, changedAreas, false);
    } else {
        assignByContainment(graphics, areas);
    }
    return 1;
}

int owu_AreaManager::assignDrawing()
{
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (!drawing || !ow_UtilityContext::instance().cadApplication())
        return 0;
    m_quintar = areaassign::quintarOn();
    vc_Collection<zel_XAssignArea> areas;
    vc_Collection<zel_XObjectGraphic> graphics;
    areaassign::splitDrawing(drawing, areas, &graphics);
    if (m_quintar)
        assignByType(graphics, areas, vc_Collection<zel_XAssignArea>(), false);
    else
        assignByContainment(graphics, areas);
    return 1;
}

int owu_AreaManager::assignArea(zel_XAssignArea* area, const vc_String& typeCode)
{
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (!area || !drawing || !ow_UtilityContext::instance().cadApplication())
        return 0;
    m_quintar = areaassign::quintarOn();
    vc_Collection<zel_XAssignArea> areas;
    vc_Collection<zel_XObjectGraphic> all;
    areaassign::splitDrawing(drawing, areas, &all);
    vc_Collection<zel_XObjectGraphic> graphics;
    for (std::uint32_t i = 0; i < all.count(); ++i) {
        zel_ObjectWithGraphic* object = areaassign::objectOf(all.at(i));
        if (typeCode.isEmpty() || (object && object->type() == zel_String(typeCode.wstr().c_str())))
            graphics.append(all.at(i));
    }
    vc_Collection<zel_XAssignArea> one;
    one.append(area);
    assignByContainment(graphics, one);
    return 1;
}

int owu_AreaManager::markObjectsInAreas(const vc_String& areaType, const vc_String& propertyName,
                                        const vc_String& objectType)
{
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (!drawing || !ow_UtilityContext::instance().cadApplication() || propertyName.isEmpty())
        return 0;
    m_quintar = areaassign::quintarOn();
    auto typeMatches = [](zel_ObjectWithGraphic* object, const vc_String& type) {
        return object && (type.isEmpty() || object->type() == zel_String(type.wstr().c_str()));
    };
    vc_Collection<zel_XAssignArea> allAreas;
    vc_Collection<zel_XObjectGraphic> allGraphics;
    areaassign::splitDrawing(drawing, allAreas, &allGraphics);
    vc_Collection<zel_XAssignArea> areas;
    for (std::uint32_t i = 0; i < allAreas.count(); ++i)
        if (typeMatches(areaassign::objectOf(allAreas.at(i)), areaType))
            areas.append(allAreas.at(i));
    vc_Collection<zel_XObjectGraphic> graphics;
    for (std::uint32_t i = 0; i < allGraphics.count(); ++i)
        if (typeMatches(areaassign::objectOf(allGraphics.at(i)), objectType))
            graphics.append(allGraphics.at(i));
    if (areas.count() == 0 || graphics.count() == 0)
        return 1;

    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        areaassign::objectOf(graphics.at(i))->setPropertyText(propertyName, vc_String(), false);
    if (!findContainingAreas(graphics, areas))
        return 1;
    for (std::int32_t r = 0; r < m_recordCount; ++r) {
        const GraphicRecord& record = m_records[r];
        if (!record.m_assigned)
            continue;
        zel_ObjectWithGraphic* object = areaassign::objectOf(record.m_graphic);
        if (object && object != areaassign::objectOf(record.m_assigned->m_area))
            object->setPropertyText(propertyName, vc_String(L"1"), false);
    }
    return 1;
}

int owu_AreaManager::collectCrossingAreas(zel_XAssignArea* area, vc_Collection<zel_PropertyObject>& result)
{
    result.clear();
    if (!area)
        return 0;
    const zel_PolyLine& own = area->getPolyline();
    zel_Point ownLower, ownUpper;
    area->getBoundingBox(ownLower, ownUpper);
    for (std::int32_t a = 0; a < m_areaCount; ++a) {
        const vskr_XRefArea& other = m_areas[a];
        if (other.m_area == area || !other.m_boundary)
            continue;
        zel_Point lower, upper;
        areaassign::extentsOf(*other.m_boundary, lower, upper);
        if (upper.x() < ownLower.x() || lower.x() > ownUpper.x() || upper.y() < ownLower.y() ||
            lower.y() > ownUpper.y())
            continue;
        bool crosses = false;
        for (std::int32_t i = 0; !crosses && i < own.segmentCount(); ++i) {
            const zel_GeoObject* mine = own.segment(i);
            for (std::int32_t j = 0; mine && !crosses && j < other.m_boundary->segmentCount(); ++j) {
                const zel_GeoObject* theirs = other.m_boundary->segment(j);
                zel_Point at;
                crosses = theirs && mine->intersect(*theirs, at, EXTEND_NONE, EXTEND_NONE);
            }
        }
        if (crosses)
            if (zel_ObjectWithGraphic* object = areaassign::objectOf(other.m_area))
                result.appendIfAbsent(object);
    }
    return std::int32_t(result.count());
}

// --- areas and points ------------------------------------------------------------------------------------------

bool owu_AreaManager::loadAreas(const vc_Collection<zel_XAssignArea>& areas)
{
    setAreas(nullptr, 0);
    vskr_XRefList* references = ow_UtilityContext::instance().crossRefRecords();
    const std::int32_t referenced = references ? references->areaCount() : 0;
    const std::int32_t total = referenced + std::int32_t(areas.count());
    if (total == 0)
        return true;
    auto* loaded = static_cast<vskr_XRefArea*>(vc_detail::heapAlloc(std::size_t(total) * sizeof(vskr_XRefArea)));
    if (!loaded)
        return false;
    std::int32_t count = references ? references->copyAreas(loaded) : 0;
    for (std::uint32_t i = 0; i < areas.count(); ++i) {
        zel_XAssignArea* area = areas.at(i);
        if (!area)
            continue;
        zel_PolyLine& outline = area->outline();
        loaded[count++] = vskr_XRefArea{area, &outline, double(outline.getArea()), nullptr};
    }
    // Largest first; equal sizes keep no particular order.
    for (std::int32_t gap = count / 2; gap > 0; gap /= 2)
        for (std::int32_t i = gap; i < count; ++i)
            for (std::int32_t j = i - gap; j >= 0 && loaded[j].m_size < loaded[j + gap].m_size; j -= gap)
                std::swap(loaded[j], loaded[j + gap]);
    setAreas(loaded, count);
    return true;
}

void owu_AreaManager::addOutline(zel_XObjectGraphic* graphic, const zel_PolyLine& outline)
{
    const std::int32_t segments = outline.segmentCount();
    if (segments == 0)
        return;
    GraphicRecord* record = addRecord(graphic);
    if (!record)
        return;
    const std::int32_t owner = m_recordCount - 1;
    for (std::int32_t i = 0; i < segments; ++i) {
        const zel_GeoObject* segment = outline.segment(i);
        if (!segment)
            continue;
        append(const_cast<zel_Point*>(&segment->getStartPoint()));
        m_pointOwners.append(owner);
        ++record->m_pointCount;
        if (i == segments - 1) {
            append(const_cast<zel_Point*>(&segment->getEndPoint()));
            m_pointOwners.append(owner);
            ++record->m_pointCount;
        }
    }
}

void owu_AreaManager::loadPoints(const vc_Collection<zel_XObjectGraphic>& graphics)
{
    startRun();
    for (std::uint32_t i = 0; i < graphics.count(); ++i) {
        zel_XObjectGraphic* graphic = graphics.at(i);
        if (!graphic)
            continue;
        const std::type_info& kind = typeid(*graphic);
        if (kind == typeid(zel_XObjectGraphic)) {
            zel_ObjectWithGraphic* object = graphic->graphicObject();
            if (!object || graphic->reality() == 3)
                continue;
            const zel_String& type = object->type();
            if (type == zel_String("VCS-TITL") || type == zel_String("CadDrawing"))
                continue;
            if (!addRecord(graphic))
                continue;
            append(&graphic->getOrigin());
            m_pointOwners.append(m_recordCount - 1);
            m_records[m_recordCount - 1].m_pointCount = 1;
        } else if (kind == typeid(zel_XConnection)) {
            addOutline(graphic, static_cast<zel_XConnection*>(graphic)->polyline());
        } else if (kind == typeid(zel_XAssignArea)) {
            addOutline(graphic, static_cast<zel_XAssignArea*>(graphic)->outline());
        }
    }
    // The areas of the referenced drawings take part as items of their own.
    for (std::int32_t a = 0; a < m_areaCount; ++a)
        if (m_areas[a].m_owner && m_areas[a].m_boundary)
            addOutline(m_areas[a].m_area, *m_areas[a].m_boundary);
}

void owu_AreaManager::sortPoints()
{
    m_state = 0;
    const std::int32_t n = std::int32_t(count());
    if (n == 0 || m_pointOwners.count() != n)
        return;
    for (std::int32_t gap = n / 2; gap > 0; gap /= 2)
        for (std::int32_t i = gap; i < n; ++i)
            for (std::int32_t j = i - gap;
                 j >= 0 && at(std::uint32_t(j))->compare(*at(std::uint32_t(j + gap)), areaassign::kPointTolerance) > 0;
                 j -= gap) {
                zel_Point* p = at(std::uint32_t(j));
                replaceAt(std::uint32_t(j), at(std::uint32_t(j + gap)));
                replaceAt(std::uint32_t(j + gap), p);
                std::swap(m_pointOwners.at(j), m_pointOwners.at(j + gap));
            }
    m_state = 2;
}

int owu_AreaManager::findPoint(const zel_Point& point, std::int32_t start, std::int32_t& position) const
{
    if (m_state != 2) {
        position = -1;
        return 0;
    }
    std::int32_t low = start > 0 ? start : 0;
    std::int32_t high = std::int32_t(count()) - 1;
    while (low <= high) {
        const std::int32_t mid = low + (high - low) / 2;
        const int order = at(std::uint32_t(mid))->compare(point, areaassign::kPointTolerance);
        if (order == 0) {
            std::int32_t first = mid;
            while (first > 0 && at(std::uint32_t(first - 1))->compare(point, areaassign::kPointTolerance) == 0)
                --first;
            position = first;
            return 1;
        }
        if (order < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    position = low;
    return 2;
}

bool owu_AreaManager::isInBox(const zel_Point& lower, const zel_Point& upper, const zel_Point& p) const
{
    const double t = m_quintar ? 0.01 : areaassign::kPointTolerance;
    return lower.x() <= p.x() + t && p.x() <= upper.x() + t && lower.y() <= p.y() + t && p.y() <= upper.y() + t;
}

void owu_AreaManager::candidateRange(const zel_Point& lower, const zel_Point& upper, std::int32_t& first,
                                     std::int32_t& end) const
{
    first = 0;
    end = 0;
    if (findPoint(lower, 0, first) == 0)
        return;
    std::int32_t last = 0;
    const int found = findPoint(upper, first - 1, last);
    if (found == 1) {
        // Every point equal to the upper corner is a candidate too.
        while (last + 1 < std::int32_t(count()) &&
               at(std::uint32_t(last + 1))->compare(upper, areaassign::kPointTolerance) == 0)
            ++last;
        ++last;
    }
    end = last < std::int32_t(count()) ? last : std::int32_t(count());
}

std::int32_t owu_AreaManager::countPointsInArea(vskr_XRefArea& area)
{
    if (m_state != 2 || !area.m_boundary)
        return 0;
    zel_Point lower, upper;
    areaassign::extentsOf(*area.m_boundary, lower, upper);
    areaassign::widen(lower, upper, m_quintar ? 0.1 : areaassign::kPointTolerance);
    std::int32_t first = 0, end = 0;
    candidateRange(lower, upper, first, end);
    const zel_XObjectGraphic* own = area.m_area;
    std::int32_t hits = 0;
    for (std::int32_t i = first; i < end; ++i) {
        GraphicRecord& item = m_records[m_pointOwners.at(i)];
        if (item.m_graphic == own)
            continue;
        const zel_Point& p = *at(std::uint32_t(i));
        if (!isInBox(lower, upper, p) || !area.m_boundary->containsPoint(p))
            continue;
        ++item.m_hits;
        ++hits;
        // The same place, held by further graphics: inside as well.
        while (i + 1 < std::int32_t(count()) &&
               at(std::uint32_t(i + 1))->compare(p, areaassign::kPointTolerance) == 0) {
            ++i;
            GraphicRecord& next = m_records[m_pointOwners.at(i)];
            if (next.m_graphic == own)
                continue;
            ++next.m_hits;
            ++hits;
        }
    }
    return hits;
}

void owu_AreaManager::markPointsInBox(const zel_Point& lowerCorner, const zel_Point& upperCorner,
                                      std::vector<std::int32_t>& counts) const
{
    zel_Point lower(lowerCorner), upper(upperCorner);
    areaassign::widen(lower, upper, 0.1);
    std::int32_t first = 0, end = 0;
    candidateRange(lower, upper, first, end);
    for (std::int32_t i = first; i < end; ++i)
        if (isInBox(lower, upper, *at(std::uint32_t(i))))
            ++counts[std::size_t(i)];
}

void owu_AreaManager::restrictToChangedAreas(const vc_Collection<zel_XAssignArea>& changedAreas)
{
    std::vector<std::int32_t> counts(count(), 0);
    for (std::uint32_t i = 0; i < changedAreas.count(); ++i) {
        zel_XAssignArea* area = changedAreas.at(i);
        if (!area)
            continue;
        zel_Point lower, upper;
        area->getBoundingBox(lower, upper);
        markPointsInBox(lower, upper, counts);
        if (areaassign::parseRectangle(area->getPropertyValue(areaassign::kStoredRectangle), lower, upper))
            markPointsInBox(lower, upper, counts);
        area->setPropertyText(vc_String(areaassign::kStoredRectangle), vc_String(), false);
    }
    bool replaced = false;
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (counts[i] == 0) {
            replaceAt(std::uint32_t(i), &areaassign::placeholderPoint());
            replaced = true;
        }
    if (replaced)
        sortPoints();
}

void owu_AreaManager::resetHits()
{
    for (std::int32_t r = 0; r < m_recordCount; ++r)
        m_records[r].m_hits = 0;
}

// --- the two methods ---------------------------------------------------------------------------------------

bool owu_AreaManager::findContainingAreas(const vc_Collection<zel_XObjectGraphic>& graphics,
                                          const vc_Collection<zel_XAssignArea>& areas)
{
    startRun();
    if (!loadAreas(areas))
        return false;
    loadPoints(graphics);
    sortPoints();
    // Largest first, so an item inside several areas ends with the smallest.
    for (std::int32_t a = 0; a < m_areaCount; ++a) {
        if (countPointsInArea(m_areas[a]) > 0)
            for (std::int32_t r = 0; r < m_recordCount; ++r)
                if (m_records[r].m_pointCount > 0 && m_records[r].m_hits == m_records[r].m_pointCount)
                    m_records[r].m_assigned = &m_areas[a];
        resetHits();
    }
    return true;
}

void owu_AreaManager::assignByContainment(const vc_Collection<zel_XObjectGraphic>& graphics,
                                          const vc_Collection<zel_XAssignArea>& areas)
{
    if (!findContainingAreas(graphics, areas))
        return;
    for (std::int32_t r = 0; r < m_recordCount; ++r) {
        const GraphicRecord& record = m_records[r];
        if (!record.m_assigned)
            continue;
        zel_ObjectWithGraphic* areaObject = areaassign::objectOf(record.m_assigned->m_area);
        zel_ObjectWithGraphic* object = areaassign::objectOf(record.m_graphic);
        if (areaObject && object && areaObject != object && !areaassign::isStructureMajor(object, areaObject))
            areaObject->attachObject(object);
    }
}

void owu_AreaManager::assignByType(const vc_Collection<zel_XObjectGraphic>& graphics,
                                   const vc_Collection<zel_XAssignArea>& areas,
                                   const vc_Collection<zel_XAssignArea>& changedAreas, bool restrict)
{
    startRun();
    if (!loadAreas(areas))
        return;
    loadPoints(graphics);
    sortPoints();
    if (restrict)
        restrictToChangedAreas(changedAreas);

    for (std::int32_t a = 0; a < m_areaCount; ++a) {
        vskr_XRefArea& area = m_areas[a];
        zel_ObjectWithGraphic* areaObject = areaassign::objectOf(area.m_area);
        if (countPointsInArea(area) > 0) {
            for (std::int32_t r = 0; r < m_recordCount; ++r) {
                GraphicRecord& record = m_records[r];
                if (record.m_hits == 0)
                    continue;
                if (record.m_hits == record.m_pointCount) {
                    addCandidate(record, &area);
                    continue;
                }
                // Partly inside: the object and the area's object are linked both ways.
                zel_ObjectWithGraphic* object = areaassign::objectOf(record.m_graphic);
                if (!areaObject || !object || areaObject == object)
                    continue;
                if (!areaassign::isStructureMajor(object, areaObject))
                    areaObject->attachObject(object);
                if (!areaassign::isStructureMajor(areaObject, object))
                    object->attachObject(areaObject);
            }
        }
        resetHits();
    }

    // Of the areas holding an item completely, the smallest of every area type takes its object.
    for (std::int32_t r = 0; r < m_recordCount; ++r) {
        GraphicRecord& record = m_records[r];
        if (!record.m_graphic)
            continue;
        zel_ObjectWithGraphic* object = areaassign::objectOf(record.m_graphic);
        std::vector<vskr_XRefArea*> remaining(record.m_candidates, record.m_candidates + record.m_candidateCount);
        while (!remaining.empty()) {
            vskr_XRefArea* choice = remaining.front();
            zel_ObjectWithGraphic* first = areaassign::objectOf(choice->m_area);
            const zel_String type = first ? first->type() : zel_String();
            std::vector<vskr_XRefArea*> others;
            for (std::size_t k = 1; k < remaining.size(); ++k) {
                vskr_XRefArea* candidate = remaining[k];
                zel_ObjectWithGraphic* candidateObject = areaassign::objectOf(candidate->m_area);
                const zel_String candidateType = candidateObject ? candidateObject->type() : zel_String();
                if (!(candidateType == type)) {
                    others.push_back(candidate);
                    continue;
                }
                if (candidateObject != object && candidate->m_size < choice->m_size)
                    choice = candidate;
            }
            remaining.swap(others);
            zel_ObjectWithGraphic* chosen = areaassign::objectOf(choice->m_area);
            if (chosen && object && chosen != object)
                chosen->attachObject(object);
        }
    }
}
