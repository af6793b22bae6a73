// owu_MLController: the orientation of duct and trench lines. A rectangular
// cross-section has a width and a height, so each segment and vertex of a
// line record says whether the section is turned by a quarter (flipped)
// against the default orientation: the default keeps the width horizontal,
// across the course. The geometry decides first; duct and trench pieces
// already standing on the line ("PARAMETER_DS") and a distributor
// ("VCS-VNTR", its "SWAP" and its position) may turn the whole line over.

#include "owu_MLController.h"

#include "owu_MLSupport.h"

#include "zel_ConnectionPoint.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_XConnectionMarker.h"

#include <cmath>

namespace overlay_orientation {

using owu_overlay::kPointTolerance;

const zel_Vector kZ(0, 0, 1);
const zel_Vector kX(1, 0, 0);
const zel_Vector kY(0, 1, 0);

bool isDuctOrTrench(const vc_String& typeCode)
{
    return typeCode == vc_String(L"QBR-3DDL") || typeCode == vc_String(L"QBR-3DTL");
}

// The first placed object of the line whose object is a distributor, or null.
sMLPlacedObjectData* firstDistributor(sMLData* line)
{
    for (uint32_t i = 0; i < line->placedObjects.count(); ++i) {
        sMLPlacedObjectData* placed = line->placedObjects.at(i);
        if (placed && isValid(placed->object) && typeIs(placed->object, "VCS-VNTR"))
            return placed;
    }
    return nullptr;
}

// The markers of a connection point.
void markersOf(zel_ConnectionPoint* point, vc_Collection<zel_XConnectionMarker>& markers)
{
    constexpr int kPointMarkers = 0x400;
    vc_Collection<zel_PropertyObject> found;
    point->collectSubObjects(found, kPointMarkers, zel_TypeNumberList(), zel_TypeNumberList());
    for (uint32_t i = 0; i < found.count(); ++i)
        if (auto* marker = dynamic_cast<zel_XConnectionMarker*>(found.at(i)); marker && isValid(marker))
            markers.append(marker);
}

}  // namespace overlay_orientation

void owu_MLController::invertFlipFlags(sMLData* line)
{
    if (!line)
        return;
    for (sMLSegmentData& segment : line->segments)
        segment.flipped = segment.flipped ? 0 : 1;
    for (sMLVertexData& vertex : line->vertices)
        vertex.flipped = vertex.flipped ? 0 : 1;
}

void owu_MLController::swapDimensions(vc_String& size)
{
    const std::wstring text(size.asWChar());
    const std::size_t p = text.rfind(L'x');
    // A text without "x" is no rectangular section: it stays as it is.
    if (p == std::wstring::npos)
        return;
    const std::wstring swapped = text.substr(p + 1) + L"x" + text.substr(0, p);
    size = vc_String(swapped.c_str());
}

void owu_MLController::computeFlipFlags(sMLData* line)
{
    using namespace overlay_orientation;
    if (!line || !line->config)
        return;
    if (!isDuctOrTrench(line->config->definition) && !line->config->round)
        return;
    const int segments = std::min<int>(line->segmentCount, int(line->segments.size()));
    zel_Vector prevB;
    zel_Vector prevA;
    for (int i = 0; i < segments; ++i) {
        if (i + 1 >= int(line->vertices.size()))
            break;
        const zel_Vector b(line->vertices[std::size_t(i) + 1].point - line->vertices[std::size_t(i)].point);
        zel_Vector c = b.cross(kZ);
        if (c.length() < kPointTolerance)
            c = kX;
        if (i == 0) {
            prevB = b;
            prevA = c.unit();
            continue;
        }
        zel_Vector a = b.cross(prevB).cross(prevA);
        if (a.length() < kPointTolerance)
            a = prevA;
        a = a.unit();
        c = c.unit();
        if (std::fabs(std::fabs(a.dot(c)) - 1) > kPointTolerance)
            line->segments[std::size_t(i)].flipped = 1;
        if (std::fabs(std::fabs(a.dot(prevA)) - 1) < kPointTolerance) {
            line->vertices[std::size_t(i)].flipped = 1;
            if (i == segments - 1)
                line->vertices[std::size_t(i) + 1].flipped = 1;
        }
        prevB = b;
        prevA = a;
    }

    // The pieces standing on the line tell how the line really lies; one that disagrees turns it all over.
    bool mismatch = false;
    guarded(__LINE__, [&] {
        for (uint32_t i = 0; i < line->placedObjects.count() && !mismatch; ++i) {
            sMLPlacedObjectData* placed = line->placedObjects.at(i);
            if (!placed || !placed->segment || !isValid(placed->object))
                continue;
            if (!typeIs(placed->object, "VCS-VSGR") && !typeIs(placed->object, "QBR-TREN"))
                continue;
            std::wstring value;
            if (!propertyText(placed->object, L"PARAMETER_DS", value))
                continue;
            const bool flipped = placed->segment->flipped != 0;
            if ((flipped && value == L"0") || (!flipped && value == L"1"))
                mismatch = true;
        }
    });
    if (mismatch)
        invertFlipFlags(line);
}

void owu_MLController::orientLine(sMLData* line)
{
    using namespace overlay_orientation;
    if (!line)
        return;
    computeFlipFlags(line);
    bool swap = false;
    guarded(__LINE__, [&] {
        sMLPlacedObjectData* distributor = firstDistributor(line);
        if (!distributor)
            return;
        zel_OwnedProperty value(distributor->object, zel_UcString(L"SWAP"));
        if (!value)
            return;
        swap = value->intValue() == 1;
    });
    if (swap)
        invertFlipFlags(line);
    if (vntrAcrossY(line))
        invertFlipFlags(line);
}

bool owu_MLController::vntrAcrossY(sMLData* line)
{
    using namespace overlay_orientation;
    if (!line)
        return false;
    bool across = false;
    guarded(__LINE__, [&] {
        sMLPlacedObjectData* distributor = firstDistributor(line);
        if (!distributor)
            return;
        auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(distributor->object);
        if (!owner)
            return;
        vc_Collection<zel_ConnectionPoint> points;
        owner->getConnectionPoints(points);
        if (points.count() != 3 || !isValid(points.at(0)) || !isValid(points.at(2)))
            return;
        vc_Collection<zel_XConnectionMarker> first;
        vc_Collection<zel_XConnectionMarker> third;
        markersOf(points.at(0), first);
        markersOf(points.at(2), third);
        if (first.count() == 0 || third.count() == 0)
            return;
        zel_XConnectionMarker* m0 = first.at(0);
        zel_XConnectionMarker* m2 = third.at(0);
        zel_Vector d0;
        zel_Vector d2;
        m0->getDirection(d0);
        m2->getDirection(d2);
        const zel_Vector n = d0.cross(d2);
        bool onLine = false;
        for (uint32_t i = 0; i < line->placedMarkers.count() && !onLine; ++i)
            if (sMLPlacedMarkerData* entry = line->placedMarkers.at(i))
                onLine = entry->marker == m2;
        if (onLine && n.length() > 0 && std::fabs(std::fabs(n.dot(kY)) - 1) < kPointTolerance)
            across = true;
    });
    return across;
}

int owu_MLController::checkBranchOrientation(sMLData* ra, sMLData* rb, sMLData* rc, const zel_Vector& u,
                                             const zel_Vector& w, int vertexA, int /*vertexB*/, int /*vertexC*/,
                                             vc_String& s1, vc_String& s2, vc_String& s3)
{
    using namespace overlay_orientation;
    if (!ra || !rb || !rc || !ra->config || !rb->config || !rc->config)
        return 0;
    if (ra->config->round || rb->config->round || rc->config->round)
        return 0;
    orientLine(ra);
    const int segment = vertexA > 0 ? vertexA - 1 : 0;
    if (segment >= int(ra->segments.size()))
        return 0;
    const int f = ra->segments[std::size_t(segment)].flipped ? 1 : 0;
    zel_Vector h = u.cross(kZ);
    if (h.length() < kPointTolerance)
        h = kX;
    if (f)
        h = h.cross(u);
    const zel_Vector n = u.cross(w).unit();
    h = h.unit();
    // The branch plane stands across the side direction: the branch leaves through the section's height
    // side, so the T element's width and height are the other way round.
    if (n.cross(h).length() < kPointTolerance) {
        swapDimensions(s1);
        swapDimensions(s2);
        swapDimensions(s3);
    }
    return f;
}
