// Source unit UCONNECT: small operations of the connect utility on connection lines, connection markers and
// connection points: continuing a line's end through the symbol it is attached to, highlighting what a line
// is connected to, picking the usable markers out of a list, giving one connection point the connections of
// another, and choosing one of two objects.

#include "ConnectUtil.h"
#include "owu_ConnectionSupport.h"

#include "CadGeometryInterface.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_GeoObject.h"
#include "zel_ObjectManagerRules.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PolyLine.h"
#include "zel_PropertyObject.h"
#include "zel_Vector.h"
#include "zel_XCadEvent.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <cstring>

namespace {

using owu_connect::kUnit;
using owu_connections::kPi;
using owu_connections::kReportMode;

// Reports of a failure with one element name no object.

// How far (radians) another marker of the symbol may lie off the line's direction and still be in line.
constexpr double kInLine = 0.01;
// The share of the way to the opposite marker that a line end stopping short of it goes.
constexpr double kShortOfMarker = 0.999;
// A segment shorter than this has no direction.
constexpr double kNoLength = 1.1e-10;

bool originOf(zel_XCadObject* object, zel_Point& origin)
{
    object->getOrigin();
    return object->getValidOrigin(origin) != 0;
}

bool isConstructionSet(zel_PropertyObject* object)
{
    return std::strcmp(object->type().asChar(), "ZEL-CSET") == 0;
}

// One owner goes under the other by the kind the object manager gives; a construction set is never the major.
void assignOwners(zel_PropertyObject* a, zel_PropertyObject* b)
{
    zel_ObjectManagerRules& rules = zel_ObjectManagerRules::current();
    if (!isConstructionSet(a))
        if (const int kind = rules.mayAssign(a, b)) {
            a->addSubObject(b, kind);
            return;
        }
    if (!isConstructionSet(b))
        if (const int kind = rules.mayAssign(b, a))
            b->addSubObject(a, kind);
}

}  // namespace

int ConnectUtil::alignLineEndThroughGraphic(zel_XConnectionMarker* a, zel_XConnectionMarker* b, bool stopShort)
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    if (!context.cadApplication() || !context.cadEntityInterface())
        return 0;
    if (!isValid(a) || !isValid(b))
        return 0;
    int result = 0;
    const bool done = ow_model::guardAccess(
        nullptr, kUnit, __LINE__,
        [&] {
            zel_XObjectGraphic* lineGraphic = a->objectGraphic();
            zel_XObjectGraphic* symbol = b->objectGraphic();
            if (!isValid(lineGraphic) || !isValid(symbol))
                return;
            auto* line = dynamic_cast<zel_XConnection*>(lineGraphic);
            if (!line)
                return;
            result = 1;

            vc_Collection<zel_XConnectionMarker> markers;
            symbol->getConnectionMarkers(markers);
            if (markers.count() <= 1)
                return;
            // The line's direction at the end a sits at.
            const int lineEnd = a->getLineEnd();
            const zel_PolyLine& course = line->getPolyline();
            const zel_GeoObject* segment = lineEnd == 1 ? course.firstSegment() : course.lastSegment();
            if (!segment)
                return;
            const zel_Point direction = segment->getEndPoint() - segment->getStartPoint();
            if (direction.length() <= kNoLength)
                return;
            zel_Point at;
            if (!originOf(b, at))
                return;

            zel_XConnectionMarker* inLine = nullptr;
            zel_Point offset;
            for (uint32_t i = 0; i < markers.count() && !inLine; ++i) {
                zel_XConnectionMarker* other = markers.at(i);
                if (other == b)
                    continue;
                ow_model::guardAccess(
                    nullptr, kUnit, __LINE__,
                    [&] {
                        zel_Point position;
                        if (!isValid(other) || !originOf(other, position))
                            return;
                        const zel_Point v = position - at;
                        const double angle = direction.angleTo(v);
                        if (angle < kInLine || std::fabs(std::fabs(angle) - kPi) < kInLine) {
                            inLine = other;
                            offset = v;
                        }
                    },
                    kReportMode);
            }
            if (!inLine)
                return;

            zel_Point target;
            if (stopShort)
                target = at + zel_Vector(offset * kShortOfMarker);
            else
                originOf(inLine, target);
            CadGeometryInterface* geometry = context.cadGeometryInterface();
            if (!geometry)
                return;
            if (geometry->moveLineEnd(line->getQualifiedHandle(), lineEnd == 2 ? 1 : 0, target))
                line->readGeometryFromCad();
        },
        kReportMode);
    return done ? result : 0;
}

int ConnectUtil::highlightLineNeighbours(zel_XConnection* line, int flags)
{
    if (!isValid(line))
        return 0;
    const bool done = ow_model::guardAccess(
        nullptr, kUnit, __LINE__,
        [&] {
            for (const int end : {1, 2}) {
                if (!(flags & end))
                    continue;
                zel_XConnectionMarker* marker = end == 1 ? line->getStartMarker() : line->getEndMarker();
                if (!isValid(marker))
                    continue;
                vc_Collection<zel_XConnectionMarker> partners;
                marker->getIndependentMarkers(partners);
                for (uint32_t i = 0; i < partners.count(); ++i) {
                    zel_XConnectionMarker* partner = partners.at(i);
                    if (!isValid(partner))
                        continue;
                    zel_XObjectGraphic* graphic = partner->objectGraphic();
                    if (isValid(graphic))
                        graphic->highlightEntities();
                }
            }
        },
        kReportMode);
    return done ? 1 : 0;
}

int ConnectUtil::collectValidMarkers(zel_XConnectionMarker** markers, int count,
                                     vc_Collection<zel_XConnectionMarker>& valid)
{
    if (!markers)
        return 0;
    valid.clear();
    for (int i = 0; i < count; ++i) {
        zel_XConnectionMarker* marker = markers[i];
        if (!marker)
            continue;
        ow_model::guardAccess(
            nullptr, kUnit, __LINE__,
            [&] {
                if (isValid(marker) && isValid(marker->objectGraphic()))
                    valid.append(marker);
            },
            kReportMode);
    }
    return 1;
}

int ConnectUtil::shareConnections(zel_ConnectionPoint* a, zel_ConnectionPoint* b)
{
    if (!isValid(a) || !isValid(b) || !zel_ObjectManagerRules::current().hasObjectManager())
        return 0;
    vc_Collection<zel_ConnectionPoint> partners;
    ow_model::guardAccess(
        nullptr, kUnit, __LINE__, [&] { b->getConnectedPoints(partners); }, kReportMode);
    bool shared = false;
    for (uint32_t i = 0; i < partners.count(); ++i) {
        zel_ConnectionPoint* partner = partners.at(i);
        ow_model::guardAccess(
            nullptr, kUnit, __LINE__,
            [&] {
                if (!isValid(partner))
                    return;
                a->connect(partner);
                shared = true;
            },
            kReportMode);
    }
    // The owners are the same for every point b is connected to: they are put one under the other once.
    if (shared)
        ow_model::guardAccess(
            nullptr, kUnit, __LINE__,
            [&] {
                zel_ObjectWithGraphic* ownerA = a->getGraphicObject();
                zel_ObjectWithGraphic* ownerB = b->getGraphicObject();
                if (isValid(ownerA) && isValid(ownerB))
                    assignOwners(ownerA, ownerB);
            },
            kReportMode);
    return 1;
}

zel_PropertyObject* ConnectUtil::preferredObject(zel_PropertyObject* x, zel_PropertyObject* y)
{
    return x && y ? x : nullptr;
}
