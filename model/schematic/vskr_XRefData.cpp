#include "vskr_XRefData.h"

#include "CadEntityInterface.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UtilityContext.h"
#include "vc_Exception.h"
#include "vc_Heap.h"
#include "zel_Angle.h"
#include "zel_CadDrawing.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Point.h"
#include "zel_PolyLine.h"
#include "zel_UcString.h"
#include "zel_XAssignArea.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <string>

namespace {

constexpr double kTolerance = 1.1e-10;

bool readable(const zel_PropertyObject* object)
{
    return getDatabaseMgr()->getDatabase()->isValidObject(object, true);
}

// The reference shows its drawing as it is: scale 1, no rotation, inserted
// at the origin. Each query is asked only when the one before answered.
bool placedUntransformed(CadEntityInterface& entities, const zel_UcString& handle)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if (!entities.getScaleFactors(handle, x, y, z))
        return false;
    zel_Angle rotation;
    if (!entities.getRotation(handle, rotation))
        return false;
    zel_Point insertion;
    if (!entities.getInsertionPoint(handle, insertion))
        return false;
    for (const double factor : {x, y, z})
        if (!(std::fabs(factor - 1.0) < kTolerance))
            return false;
    if (!(std::fabs(double(rotation)) < kTolerance))
        return false;
    return insertion == zel_Point(0.0, 0.0, 0.0);
}

void deleteBoundaries(vc_Collection<zel_PolyLine>& boundaries, std::uint32_t from)
{
    for (std::uint32_t i = from; i < boundaries.count(); ++i)
        delete boundaries.at(i);
}

}  // namespace

// --- the record --------------------------------------------------------------------------------------------

void vskr_XRefData::reset()
{
    freeAreas();
    m_graphic = nullptr;
    m_drawing = nullptr;
    m_inUse = 0;
    m_untransformed = 0;
}

bool vskr_XRefData::isValid() const
{
    return readable(m_graphic) && readable(m_drawing);
}

bool vskr_XRefData::isUntransformed() const
{
    return isValid() && m_untransformed != 0;
}

void vskr_XRefData::freeAreas()
{
    for (std::int32_t i = 0; i < m_areaCount; ++i)
        delete m_areas[i].m_boundary;
    vc_detail::heapFree(m_areas);
    m_areas = nullptr;
    m_areaCount = 0;
}

int vskr_XRefData::compute()
{
    m_untransformed = 0;
    try {
        CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
        if (!entities || !isValid())
            return 0;
        zel_UcString handle;
        m_graphic->getHandle(handle);
        try {
            if (placedUntransformed(*entities, handle))
                m_untransformed = 1;
        } catch (vc_Exception* e) {
            delete e;
        } catch (...) {
            // A placement the host cannot give only leaves the reference transformed.
        }

        vc_Collection<zel_PolyLine> boundaries;
        vc_Collection<zel_XAssignArea> areas;
        int answered = 0;
        try {
            answered = entities->getAssignAreas(handle, boundaries, areas);
        } catch (vc_Exception* e) {
            delete e;
            answered = 0;
        } catch (...) {
            answered = 0;
        }
        if (!answered) {
            deleteBoundaries(boundaries, 0);
            return 0;
        }

        const std::uint32_t count = areas.count();
        vskr_XRefArea* entries = nullptr;
        if (count != 0) {
            entries = static_cast<vskr_XRefArea*>(vc_detail::heapAlloc(count * sizeof(vskr_XRefArea)));
            if (!entries) {
                // The areas read before stay; the new boundaries have no entry to own them.
                deleteBoundaries(boundaries, 0);
                return 0;
            }
        }
        freeAreas();
        for (std::uint32_t i = 0; i < count; ++i) {
            zel_PolyLine* boundary = boundaries.at(i);
            entries[i] = vskr_XRefArea{areas.at(i), boundary, boundary ? double(boundary->getArea()) : 0.0, this};
        }
        // A boundary without an area has nobody to own it.
        deleteBoundaries(boundaries, count);
        m_areas = entries;
        m_areaCount = static_cast<std::int32_t>(count);
        return 2;
    } catch (vc_Exception* e) {
        // The scratch lists could not be had.
        delete e;
        return 0;
    } catch (...) {
        return 0;
    }
}

// --- the list ------------------------------------------------------------------------------------------------

vskr_XRefList::~vskr_XRefList()
{
    deleteAll();
}

void vskr_XRefList::purge()
{
    for (std::uint32_t i = count(); i-- > 0;) {
        vskr_XRefData* record = at(i);
        if (!record) {
            removeAt(i);
            continue;
        }
        if (record->isValid())
            continue;
        removeAt(i);
        delete record;
    }
}

int vskr_XRefList::recompute(const vc_Collection<zel_XCadObject>& graphics)
{
    purge();
    int result = 1;
    for (std::uint32_t i = 0; i < count(); ++i) {
        vskr_XRefData* record = at(i);
        const zel_XCadObject* graphic = record->m_graphic;
        for (std::uint32_t j = 0; j < graphics.count(); ++j) {
            if (graphics.at(j) != graphic)
                continue;
            if (record->compute() == 2)
                result = 2;
        }
    }
    return result;
}

std::int32_t vskr_XRefList::areaCount() const
{
    std::int32_t total = 0;
    for (std::uint32_t i = 0; i < count(); ++i) {
        const vskr_XRefData* record = at(i);
        if (record && record->m_inUse == 1)
            total += record->m_areaCount;
    }
    return total;
}

std::int32_t vskr_XRefList::copyAreas(vskr_XRefArea* target) const
{
    if (!target)
        return 0;
    std::int32_t copied = 0;
    for (std::uint32_t i = 0; i < count(); ++i) {
        const vskr_XRefData* record = at(i);
        if (!record || record->m_inUse != 1)
            continue;
        for (std::int32_t k = 0; k < record->m_areaCount; ++k)
            target[copied++] = record->m_areas[k];
    }
    return copied;
}

int vskr_XRefList::collectConnectionMarkers(vc_Collection<zel_XConnectionMarker>& markers) const
{
    markers.reserve(1000);
    vc_Collection<zel_XCadObject> objects;
    for (std::uint32_t i = 0; i < count(); ++i) {
        const vskr_XRefData* record = at(i);
        if (!record || record->m_inUse != 1 || !record->m_drawing)
            continue;
        // A drawing that can no longer be read has no objects to give.
        if (!readable(record->m_drawing))
            continue;
        auto* drawing = dynamic_cast<zel_CadDrawing*>(record->m_drawing);
        if (!drawing)
            continue;
        objects.clear();
        drawing->getXCadObjects(objects);
        for (std::uint32_t k = 0; k < objects.count(); ++k) {
            zel_XCadObject* object = objects.at(k);
            if (!readable(object))
                continue;
            if (auto* marker = dynamic_cast<zel_XConnectionMarker*>(object))
                markers.append(marker);
        }
    }
    return 1;
}

int vskr_XRefList::referenceHandle(const zel_PropertyObject* drawing, zel_UcString& handle) const
{
    handle = L"";
    for (std::uint32_t i = 0; i < count(); ++i) {
        const vskr_XRefData* record = at(i);
        if (!record || record->m_drawing != drawing)
            continue;
        if (record->m_graphic)
            record->m_graphic->getHandle(handle);
        return 1;
    }
    return 0;
}

int vskr_XRefList::removeDrawing(const zel_PropertyObject* drawing)
{
    for (std::uint32_t i = 0; i < count(); ++i) {
        vskr_XRefData* record = at(i);
        if (!record || record->m_drawing != drawing)
            continue;
        removeAt(i);
        delete record;
        return 1;
    }
    return 0;
}

bool vskr_XRefList::containsDrawing(const zel_PropertyObject* drawing) const
{
    if (!drawing)
        return false;
    for (std::uint32_t i = 0; i < count(); ++i) {
        const vskr_XRefData* record = at(i);
        if (record && record->m_drawing == drawing)
            return true;
    }
    return false;
}

std::uint32_t vskr_XRefList::validReferences(vc_Collection<vskr_XRefData>& target) const
{
    target.clear();
    for (std::uint32_t i = 0; i < count(); ++i) {
        vskr_XRefData* record = at(i);
        if (record && record->m_inUse == 1 && record->isValid())
            target.append(record);
    }
    return count();
}

vskr_XRefData* vskr_XRefList::findValid(const zel_PropertyObject* drawing) const
{
    for (std::uint32_t i = 0; i < count(); ++i) {
        vskr_XRefData* record = at(i);
        if (record && record->m_inUse == 1 && record->m_drawing == drawing && record->isValid())
            return record;
    }
    return nullptr;
}

void vskr_XRefList::deleteAll()
{
    clearAndDestroy();
}

// --- the module-level list ---------------------------------------------------------------------------------

namespace {
// Built before the application starts; its destruction at exit deletes the
// records and their boundaries.
vskr_XRefList g_crossRefRecords;
}  // namespace

vskr_XRefList* ow_UtilityContext::crossRefRecords() const
{
    return &g_crossRefRecords;
}

// --- the list of the current drawing ---------------------------------------------------------------------

namespace {

// The CAD drawing a graphic shows, or null when it shows anything else.
zel_PropertyObject* xrefShownDrawing(zel_XObjectGraphic* graphic)
{
    zel_ObjectWithGraphic* object = graphic ? graphic->graphicObject() : nullptr;
    return object && std::string(object->type().asChar()) == "CadDrawing" ? object : nullptr;
}

}  // namespace

bool vskr_XRefList::rebuild()
{
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (!drawing)
        return false;
    deleteAll();
    vc_Collection<zel_XCadObject> objects;
    drawing->getXCadObjects(objects);
    CadEntityInterface* entities = ow_UtilityContext::instance().cadEntityInterface();
    for (std::uint32_t i = 0; entities && i < objects.count(); ++i) {
        zel_XCadObject* object = objects.at(i);
        if (!object || !object->is_instance_of(PClassObject<zel_XObjectGraphic>::Pointer(), 0))
            continue;
        auto* graphic = static_cast<zel_XObjectGraphic*>(object);
        zel_UcString handle;
        if (graphic->getHandle(handle).length() == 0 || !xrefShownDrawing(graphic))
            continue;
        int isXRef = 0;
        if (entities->queryXRef(handle, isXRef) != 0 && isXRef != 0)
            addXRef(graphic);
    }
    return true;
}

bool vskr_XRefList::addXRef(zel_XObjectGraphic* graphic)
{
    zel_PropertyObject* drawing = xrefShownDrawing(graphic);
    if (!drawing)
        return false;
    auto* record = new vskr_XRefData();
    record->m_graphic = graphic;
    record->m_drawing = drawing;
    record->m_inUse = 1;
    record->m_untransformed = 1;
    if (record->compute() == 0) {
        delete record;
        return false;
    }
    append(record);
    return true;
}

bool vskr_XRefList::removeXRefsOf(zel_XObjectGraphic* graphic)
{
    zel_PropertyObject* drawing = xrefShownDrawing(graphic);
    if (!drawing)
        return false;
    return removeDrawing(drawing) != 0;
}
