// Walks through graphics that are connected marker to marker, without a connection line between them: one
// level of neighbours, and the depth-first walk to the flow-dependent components that the flow direction
// turns; and the extent of a graphic in the drawing.

#include "ConnectionPointUtil.h"
#include "owu_ConnectionSupport.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "zel_GeoObject.h"
#include "zel_PolyLine.h"
#include "zel_XAssignArea.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>
#include <vector>

namespace {

using owu_connections::hostAttached;
using owu_connections::kReportMode;
using owu_connmgr::kUnit;

std::vector<zel_XConnectionMarker*> markersOf(zel_XObjectGraphic* graphic)
{
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    std::vector<zel_XConnectionMarker*> list;
    list.reserve(markers.count());
    for (uint32_t i = 0; i < markers.count(); ++i)
        list.push_back(markers.at(i));
    return list;
}

std::vector<zel_XConnectionMarker*> partnersOf(zel_XConnectionMarker* marker)
{
    vc_Collection<zel_XConnectionMarker> partners;
    marker->getIndependentMarkers(partners);
    std::vector<zel_XConnectionMarker*> list;
    list.reserve(partners.count());
    for (uint32_t i = 0; i < partners.count(); ++i)
        list.push_back(partners.at(i));
    return list;
}

}  // namespace

int ConnectionPointUtil::collectMarkerConnectedGraphics(zel_XObjectGraphic* graphic,
                                                        vc_Collection<zel_XObjectGraphic>& graphics)
{
    ow_Database& db = theDatabase();
    if (!hostAttached() || !db.isValidObject(graphic, true))
        return 0;
    for (zel_XConnectionMarker* marker : markersOf(graphic)) {
        if (!db.isValidObject(marker, true))
            continue;
        ow_model::guardAccess(
            marker, kUnit, __LINE__,
            [&] {
                for (zel_XConnectionMarker* partner : partnersOf(marker)) {
                    if (!db.isValidObject(partner, true))
                        continue;
                    zel_XObjectGraphic* other = partner->objectGraphic();
                    if (db.isValidObject(other, true))
                        graphics.appendIfAbsent(other);
                }
            },
            kReportMode);
    }
    return 1;
}

// Depth first, as a recursion over the graphics would walk them, but on a stack of its own: a long run of
// components joined marker to marker does not run the thread's stack out. Each marker is visited once, so
// rings of components end.
int ConnectionPointUtil::collectFlowDependentGraphics(zel_XObjectGraphic* graphic,
                                                      vc_Collection<zel_XObjectGraphic>& graphics,
                                                      vc_Collection<zel_XConnectionMarker>* visited)
{
    ow_Database& db = theDatabase();
    if (!hostAttached() || !db.isValidObject(graphic, true))
        return 0;
    vc_Collection<zel_XConnectionMarker> ownVisited;
    vc_Collection<zel_XConnectionMarker>& seenList = visited ? *visited : ownVisited;
    // The visited list is the caller's; the set answers "seen already" without walking it.
    std::unordered_set<zel_XConnectionMarker*> seen;
    for (uint32_t i = 0; i < seenList.count(); ++i)
        seen.insert(seenList.at(i));
    auto visit = [&](zel_XConnectionMarker* marker) {
        if (!seen.insert(marker).second)
            return false;
        seenList.append(marker);
        return true;
    };
    std::unordered_set<zel_XObjectGraphic*> collected;
    for (uint32_t i = 0; i < graphics.count(); ++i)
        collected.insert(graphics.at(i));

    struct Frame {
        std::vector<zel_XConnectionMarker*> markers;
        std::size_t nextMarker = 0;
        zel_XConnectionMarker* marker = nullptr;
        std::vector<zel_XConnectionMarker*> partners;
        std::size_t nextPartner = 0;
    };
    std::vector<Frame> stack;
    auto enter = [&](zel_XObjectGraphic* g) {
        Frame frame;
        ow_model::guardAccess(
            g, kUnit, __LINE__, [&] { frame.markers = markersOf(g); }, kReportMode);
        stack.push_back(std::move(frame));
    };
    enter(graphic);
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.nextPartner < frame.partners.size()) {
            zel_XConnectionMarker* partner = frame.partners[frame.nextPartner++];
            zel_XObjectGraphic* next = nullptr;
            ow_model::guardAccess(
                frame.marker, kUnit, __LINE__,
                [&] {
                    if (!visit(partner) || !db.isValidObject(partner, true))
                        return;
                    zel_XObjectGraphic* other = partner->objectGraphic();
                    // A connection line ends the walk.
                    if (!db.isValidObject(other, true) || typeid(*other) == typeid(zel_XConnection))
                        return;
                    if (other->flowDependency() != 0 && collected.insert(other).second)
                        graphics.append(other);
                    next = other;
                },
                kReportMode);
            if (next)
                enter(next);
            continue;
        }
        if (frame.nextMarker < frame.markers.size()) {
            zel_XConnectionMarker* marker = frame.markers[frame.nextMarker++];
            frame.partners.clear();
            frame.nextPartner = 0;
            frame.marker = marker;
            if (!visit(marker) || !db.isValidObject(marker, true))
                continue;
            ow_model::guardAccess(
                marker, kUnit, __LINE__, [&] { frame.partners = partnersOf(marker); }, kReportMode);
            continue;
        }
        stack.pop_back();
    }
    return 1;
}

int ConnectionPointUtil::collectMarkersOfGraphics(vc_Collection<zel_XCadObject>& graphics,
                                                  vc_Collection<zel_XConnectionMarker>& markers)
{
    ow_Database& db = theDatabase();
    for (uint32_t i = 0; i < graphics.count(); ++i) {
        auto* graphic = dynamic_cast<zel_XObjectGraphic*>(graphics.at(i));
        if (!graphic || !db.isValidObject(graphic, true))
            continue;
        ow_model::guardAccess(
            graphic, kUnit, __LINE__,
            [&] {
                for (zel_XConnectionMarker* marker : markersOf(graphic))
                    if (db.isValidObject(marker, true))
                        markers.append(marker);
            },
            kReportMode);
    }
    return 1;
}

void ConnectionPointUtil::extendBox(double x, double y, double z, double& minX, double& minY, double& minZ,
                                    double& maxX, double& maxY, double& maxZ)
{
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    minZ = std::min(minZ, z);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
    maxZ = std::max(maxZ, z);
}

int ConnectionPointUtil::graphicExtent(zel_XCadObject* graphic, double& minX, double& minY, double& minZ, double& maxX,
                                       double& maxY, double& maxZ)
{
    if (!graphic)
        return 0;
    bool any = false;
    auto take = [&](const zel_Point& p) {
        if (!any) {
            minX = maxX = p.x();
            minY = maxY = p.y();
            minZ = maxZ = p.z();
            any = true;
            return;
        }
        extendBox(p.x(), p.y(), p.z(), minX, minY, minZ, maxX, maxY, maxZ);
    };
    auto* objectGraphic = dynamic_cast<zel_XObjectGraphic*>(graphic);
    if (!objectGraphic)
        return 0;

    const zel_PolyLine* course = nullptr;
    if (!objectGraphic->isParametric()) {
        if (auto* line = dynamic_cast<zel_XConnection*>(objectGraphic))
            course = &line->getPolyline();
        else if (auto* area = dynamic_cast<zel_XAssignArea*>(objectGraphic))
            course = &area->getPolyline();
    }
    if (course) {
        const int32_t segments = course->segmentCount();
        const zel_GeoObject* last = nullptr;
        for (int32_t i = 0; i < segments; ++i)
            if (const zel_GeoObject* segment = course->segment(i)) {
                take(segment->getStartPoint());
                last = segment;
            }
        if (last)
            take(last->getEndPoint());
        return any ? 1 : 0;
    }
    for (zel_XConnectionMarker* marker : markersOf(objectGraphic)) {
        ow_model::guardAccess(
            marker, kUnit, __LINE__,
            [&] {
                zel_Point origin;
                if (marker->getValidOrigin(origin))
                    take(origin);
            },
            kReportMode);
    }
    return any ? 1 : 0;
}
