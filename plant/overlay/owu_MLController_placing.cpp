// Moving and turning new parts onto the centre line: an arc onto a vertex
// (sized by the angle it has to cover), a further arc against the free end
// of the arc before it, a straight piece between two points, and the
// re-placing of the parts of a moved line. Every movement goes through the
// CAD host's entity interface, on the entity of the graphic's first handle;
// a part taken from the catalogue stands at the drawing's origin.

#include "owu_MLController.h"
#include "owu_MLSupport.h"

#include "ow_GlobalContext.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cmath>

namespace overlay_placing {

using namespace owu_overlay;

// The graphic's connection markers in their link order.
inline std::vector<zel_XConnectionMarker*> markersOf(zel_XObjectGraphic* graphic)
{
    vc_Collection<zel_XConnectionMarker> list;
    graphic->getConnectionMarkers(list);
    std::vector<zel_XConnectionMarker*> found;
    for (uint32_t i = 0; i < list.count(); ++i)
        found.push_back(list.at(i));
    return found;
}

inline zel_Vector between(const zel_Point& from, const zel_Point& to)
{
    return zel_Vector(to - from);
}

// The direction the host needs beside v to fix a frame: v with its components turned round, which is never
// parallel to v unless v is null.
inline zel_Vector referenceDirection(const zel_Vector& v)
{
    if (std::fabs(v.x()) > kTolerance || std::fabs(v.y()) > kTolerance)
        return zel_Vector(v.y(), v.x(), v.z());
    return zel_Vector(v.z(), v.x(), v.y());
}

// The text of an angle as the cut-angle property keeps it (radians, full precision).
inline vc_String angleText(double radians)
{
    vc_String text;
    text.format(L"%.15g", radians);
    return text;
}

// The cut angle goes into the part's object, and the graphic takes the object's values over, before the
// part is turned, so that a parametric arc already has its final sweep when its markers are read.
inline bool writeCutAngle(owu_MLController& c, zel_XObjectGraphic* graphic, sMLData* line, double cutAngle)
{
    zel_PropertyObject* object = graphic->getGraphicObject();
    if (!isValid(object))
        return false;
    const vc_String& name = c.partPropertyName(line, c.m_arcKind, ML_SLOT_CUT_ANGLE);
    if (name.length() > 0)
        object->setPropertyValue(name, angleText(cutAngle));
    graphic->writeProperties();
    return true;
}

}  // namespace overlay_placing

using namespace owu_overlay;
using namespace overlay_placing;

bool owu_MLController::placeArc(zel_XObjectGraphic* graphic, sMLData* line, int vertex, double cutAngle)
{
    if (!isValid(graphic) || !isValidData(line) || !isVertexIndex(line, vertex))
        return false;
    CadEntityInterface* cad = entities();
    zel_UcString handle;
    graphic->getHandle(handle);
    const zel_Point corner = line->vertices[vertex].point;

    if (vertex == 0 || vertex == line->vertexCount - 1) {
        // A new part stands at the origin: its position vector is the way to the end vertex.
        if (cad)
            cad->moveEntity(handle, zel_Vector(corner));
        refreshPlacedMarkers(graphic);
        m_placedGraphics.appendIfAbsent(graphic);
        return true;
    }

    const std::vector<zel_XConnectionMarker*> markers = markersOf(graphic);
    if (markers.size() < 2 || !isValid(graphic->getGraphicObject())) {
        showError(text(L"E2026_TRANSFORM_FAILED"), nullptr);
        return false;
    }
    for (zel_XConnectionMarker* m : markers)
        if (isValid(m))
            m->setOriginValid(false);

    writeCutAngle(*this, graphic, line, cutAngle);

    zel_Point reference;
    if (!graphicReferencePoint(graphic, reference))
        return false;

    guarded(__LINE__, [&] {
        zel_XConnectionMarker* first = markers[0];
        zel_XConnectionMarker* second = markers[1];
        if (!isValid(first) || !isValid(second))
            return;
        const zel_Point origin = first->getOrigin();
        const zel_Vector d0 = directionOf(first);
        const zel_Vector d1 = directionOf(second);
        const zel_Vector in = between(line->vertices[vertex - 1].point, corner).unit();
        const zel_Vector out = between(line->vertices[vertex + 1].point, corner).unit();
        const double radius = reference.distance(origin) / std::tan(cutAngle / 2);
        const double tangent = radius / std::tan(line->vertices[vertex].angle / 2);
        const zel_Point start = corner + in.scaled(-tangent);
        if (cad)
            cad->transformEntity(handle, origin, d0, d1, start, against(in), against(out), 0);
        graphic->applyLayerSettings();
    });
    refreshPlacedMarkers(graphic);
    m_placedGraphics.appendIfAbsent(graphic);
    return true;
}

bool owu_MLController::chainArc(zel_XObjectGraphic* graphic, sMLData* line, int vertex, double cutAngle,
                                zel_XObjectGraphic* previous)
{
    if (!isValid(graphic) || !isValidData(line) || !isVertexIndex(line, vertex) || !isValid(previous) ||
        !isValid(graphic->getGraphicObject()))
        return false;
    writeCutAngle(*this, graphic, line, cutAngle);
    bool placed = false;
    guarded(__LINE__, [&] {
        const std::vector<zel_XConnectionMarker*> before = markersOf(previous);
        const std::vector<zel_XConnectionMarker*> mine = markersOf(graphic);
        if (before.size() < 2 || mine.size() < 2)
            throw PError(0, "an arc without two connection markers");
        const zel_Point target = before[1]->getOrigin();
        const zel_Vector e1 = directionOf(before[1]);
        const zel_Vector e0 = directionOf(before[0]).scaled(-1);
        const zel_Point origin = mine[0]->getOrigin();
        const zel_Vector d0 = directionOf(mine[0]);
        const zel_Vector d1 = directionOf(mine[1]);
        zel_UcString handle;
        graphic->getHandle(handle);
        if (CadEntityInterface* cad = entities())
            cad->transformEntity(handle, origin, d0, d1, target, e1, e0.scaled(-1), 0);
        refreshPlacedMarkers(graphic);
        graphic->applyLayerSettings();
        m_placedGraphics.appendIfAbsent(graphic);
        placed = true;
    });
    return placed;
}

bool owu_MLController::stretchStraight(zel_XObjectGraphic* graphic, const zel_Point& start, const zel_Point& end)
{
    if (!isValid(graphic))
        return false;
    zel_UcString handle;
    graphic->getHandle(handle);
    CadEntityInterface* cad = entities();
    bool moved = false;
    if (cad) {
        const bool first = cad->setStartPoint(handle, start) != 0;
        const bool last = cad->setEndPoint(handle, end) != 0;
        moved = first || last;
    }
    if (!moved && cad) {
        const std::vector<zel_XConnectionMarker*> markers = markersOf(graphic);
        if (!markers.empty() && isValid(markers[0])) {
            const zel_Point origin = markers[0]->getOrigin();
            const zel_Vector d0 = directionOf(markers[0]);
            const zel_Vector w = between(start, end);
            cad->transformEntity(handle, origin, d0, referenceDirection(d0), start, against(w),
                                 referenceDirection(against(w)), 0);
        }
    }
    refreshPlacedMarkers(graphic);
    m_placedGraphics.appendIfAbsent(graphic);
    return true;
}

bool owu_MLController::fitToSegment(zel_XObjectGraphic* graphic, sMLData* line, int segment)
{
    if (!isValid(graphic) || !isValidData(line) || !isSegmentIndex(line, segment))
        return false;
    if (CadEntityInterface* cad = entities()) {
        zel_UcString handle;
        graphic->getHandle(handle);
        cad->setStartPoint(handle, line->vertices[segment].point);
        cad->setEndPoint(handle, line->vertices[segment + 1].point);
    }
    refreshPlacedMarkers(graphic);
    m_placedGraphics.appendIfAbsent(graphic);
    return true;
}

bool owu_MLController::replaceVertexParts(sMLData* oldLine, int oldVertex, sMLData* newLine, int newVertex)
{
    if (!isValidData(oldLine) || !isValidData(newLine) || !ow_GlobalContext::instance().currentDrawing())
        return false;
    if (!isVertexIndex(oldLine, oldVertex) || !isVertexIndex(newLine, newVertex)) {
        showError(text(L"E2026_TRANSFORM_FAILED"), nullptr);
        return false;
    }
    for (sMLPlacedObjectData* placed = oldLine->vertices[oldVertex].firstPlaced; placed; placed = placed->next)
        placeArc(placed->graphic, newLine, newVertex, M_PI / 2);
    return true;
}

bool owu_MLController::refitSegmentParts(sMLData* oldLine, int oldSegment, sMLData* newLine, int newSegment)
{
    if (!isValidData(oldLine) || !isValidData(newLine) || !ow_GlobalContext::instance().currentDrawing() ||
        !isSegmentIndex(oldLine, oldSegment) || !isSegmentIndex(newLine, newSegment))
        return false;
    for (sMLPlacedObjectData* placed = oldLine->segments[oldSegment].firstPlaced; placed; placed = placed->next)
        fitToSegment(placed->graphic, newLine, newSegment);
    return true;
}
