// Closing connection lines at a symbol that was removed, or moved away from their ends: the lines that
// ended at the symbol's markers are joined up, at the point where their end segments meet, or, for lines
// that continue each other in a straight run, in the middle between their ends. The gap-leaving variant
// stops just short of the meeting point, so that the ends do not touch.

#include "ConnectUtil.h"
#include "owu_ConnectionSupport.h"

#include "CadGeometryInterface.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_ExtendMode.h"
#include "zel_GeoObject.h"
#include "zel_PolyLine.h"
#include "zel_UcString.h"
#include "zel_Vector.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using owu_connect::kUnit;
using owu_connections::kPi;
using owu_connections::kReportMode;

// The lines the unit's reports have always named.
constexpr int32_t kLineReadPartner = 246;
constexpr int32_t kLineReadSymbolMarker = 249;
constexpr int32_t kLineJoinAtPoint = 874;
constexpr int32_t kLineJoinInRun = 996;
constexpr int32_t kLineGapAtPoint = 1119;
constexpr int32_t kLineGapInRun = 1247;

constexpr double kTolerance = 1e-4;
constexpr double kShortest = 1.1e-10;
// Two end segments continue each other when they lie within this angle of the line joining their ends.
constexpr double kRunAngle = 0.1;
// The share of the way to the meeting point that the gap-leaving variant goes.
constexpr double kGapToPoint = 0.999;
constexpr double kGapInRun = 0.499;

// The segment of the line at the marker's end: the first at its start, else the last.
const zel_GeoObject* endSegment(zel_XConnection* line, zel_XConnectionMarker* marker)
{
    if (!line || !marker)
        return nullptr;
    const zel_PolyLine& course = line->getPolyline();
    return marker->getLineEnd() == 1 ? course.firstSegment() : course.lastSegment();
}

// The direction out of the line at that end.
zel_Point endDirection(const zel_GeoObject* segment, int lineEnd)
{
    return lineEnd == 1 ? segment->getStartPoint() - segment->getEndPoint()
                        : segment->getEndPoint() - segment->getStartPoint();
}

bool unitOf(const zel_Point& vector, zel_Point& unit)
{
    const double length = vector.length();
    if (length <= kShortest)
        return false;
    unit = vector * (1.0 / length);
    return true;
}

// Whether the vector lies along the direction, either way round.
bool inRun(const zel_Point& vector, const zel_Point& direction)
{
    const double angle = double(vector.angleTo(direction));
    return angle < kRunAngle || std::fabs(angle - kPi) < kRunAngle;
}

zel_Point toward(const zel_Point& from, const zel_Point& to, double share)
{
    return from + zel_Vector((to - from) * share);
}

// The line's end at its marker goes to the point, and the line reads its course back.
void moveEnd(CadGeometryInterface& geometry, zel_XConnection* line, zel_XConnectionMarker* marker,
             const zel_Point& target)
{
    const int end = marker->getLineEnd() == 1 ? 0 : 1;
    geometry.moveLineEnd(line->getQualifiedHandle(), end, target);
    line->readGeometryFromCad();
}

zel_Point positionOf(zel_XConnectionMarker* marker)
{
    zel_Point position;
    marker->getValidOrigin(position);
    return position;
}

// The two ways of joining differ only in where the ends go.
int joinEnds(ConnectUtil& utility, std::vector<zel_XConnection*>& lines, std::vector<zel_XConnectionMarker*>& markers,
             bool leaveGap)
{
    ow_UtilityContext& context = ow_UtilityContext::instance();
    if (!context.cadApplication())
        return 0;
    if (lines.size() != markers.size())
        return 0;
    if (lines.size() < 2)
        return 1;
    CadGeometryInterface* geometry = context.cadGeometryInterface();
    if (!geometry)
        return 0;

    const int32_t atPointLine = leaveGap ? kLineGapAtPoint : kLineJoinAtPoint;
    const int32_t inRunLine = leaveGap ? kLineGapInRun : kLineJoinInRun;
    zel_Point meeting;
    bool common = false;
    try {
        common = utility.commonMeetingPoint(lines, markers, meeting) == 1;
        if (common) {
            for (std::size_t i = 0; i < lines.size(); ++i) {
                if (!endSegment(lines[i], markers[i]))
                    continue;
                const zel_Point target =
                    leaveGap ? toward(positionOf(markers[i]), meeting, kGapToPoint) : zel_Point(meeting);
                moveEnd(*geometry, lines[i], markers[i], target);
            }
            return 1;
        }
    } catch (...) {
        reportCaughtException(kUnit, atPointLine);
        return 0;
    }

    try {
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            for (std::size_t j = i + 1; j < lines.size(); ++j) {
                const zel_GeoObject* first = endSegment(lines[i], markers[i]);
                const zel_GeoObject* second = endSegment(lines[j], markers[j]);
                if (!first || !second)
                    continue;
                const zel_Point from = positionOf(markers[i]);
                const zel_Point to = positionOf(markers[j]);
                const zel_Point between = to - from;
                if (!inRun(between, endDirection(first, markers[i]->getLineEnd())) ||
                    !inRun(between, endDirection(second, markers[j]->getLineEnd())))
                    continue;
                if (leaveGap) {
                    moveEnd(*geometry, lines[i], markers[i], toward(from, to, kGapInRun));
                    moveEnd(*geometry, lines[j], markers[j], toward(to, from, kGapInRun));
                } else {
                    const zel_Point middle = toward(from, to, 0.5);
                    moveEnd(*geometry, lines[i], markers[i], middle);
                    moveEnd(*geometry, lines[j], markers[j], middle);
                }
            }
        }
    } catch (...) {
        reportCaughtException(kUnit, inRunLine);
        return 0;
    }
    return 1;
}

}  // namespace

int ConnectUtil::closeLinesAtGraphic(zel_XObjectGraphic* symbol, vc_Collection<zel_XCadObject>& graphics,
                                     bool movedOnly, bool leaveGap)
{
    ow_GlobalContext& global = ow_GlobalContext::instance();
    ow_UtilityContext& context = ow_UtilityContext::instance();
    if (!global.currentDrawing() || !global.currentProject() || !context.cadApplication() ||
        !context.cadEntityInterface())
        return 0;
    ow_Database& db = theDatabase();
    if (!db.isValidObject(symbol, true))
        return 0;
    if (dynamic_cast<zel_XConnection*>(symbol))
        return 1;

    std::vector<zel_XConnection*> lines;
    std::vector<zel_XConnectionMarker*> markers;
    vc_Collection<zel_XConnectionMarker> own;
    symbol->getConnectionMarkers(own);
    for (uint32_t r = 0; r < own.count(); ++r) {
        zel_XConnectionMarker* symbolMarker = own.at(r);
        if (!db.isValidObject(symbolMarker, true))
            continue;
        ow_model::guardAccess(
            symbolMarker, kUnit, kLineReadSymbolMarker,
            [&] {
                // A location's lines run past it: they are not the symbol's to close.
                const bool location = typeIs(symbolMarker->getConnectionPoint(), "VCS-CPLC");
                vc_Collection<zel_XConnectionMarker> partners;
                symbolMarker->getIndependentMarkers(partners);
                for (uint32_t m = 0; m < partners.count(); ++m) {
                    zel_XConnectionMarker* partner = partners.at(m);
                    if (!db.isValidObject(partner, true))
                        continue;
                    ow_model::guardAccess(
                        partner, kUnit, kLineReadPartner,
                        [&] {
                            // Only the lines whose end the symbol left behind.
                            if (movedOnly && symbolMarker->compareOrigin(partner) == 0)
                                return;
                            auto* line = dynamic_cast<zel_XConnection*>(partner->objectGraphic());
                            if (!line || !db.isValidObject(line, true) || location)
                                return;
                            graphics.appendIfAbsent(line);
                            lines.push_back(line);
                            markers.push_back(partner);
                        },
                        kReportMode);
                }
            },
            kReportMode);
    }
    if (!lines.empty()) {
        if (leaveGap)
            joinLineEndsLeavingGap(lines, markers);
        else
            joinLineEnds(lines, markers);
    }
    return 1;
}

int ConnectUtil::closeLinesAtRemovedGraphic(zel_XObjectGraphic* symbol, bool movedOnly, bool leaveGap)
{
    vc_Collection<zel_XCadObject> graphics;
    return closeLinesAtGraphic(symbol, graphics, movedOnly, leaveGap);
}

int ConnectUtil::joinLineEnds(std::vector<zel_XConnection*>& lines, std::vector<zel_XConnectionMarker*>& markers)
{
    return joinEnds(*this, lines, markers, false);
}

int ConnectUtil::joinLineEndsLeavingGap(std::vector<zel_XConnection*>& lines,
                                        std::vector<zel_XConnectionMarker*>& markers)
{
    return joinEnds(*this, lines, markers, true);
}

int ConnectUtil::commonMeetingPoint(std::vector<zel_XConnection*>& lines, std::vector<zel_XConnectionMarker*>& markers,
                                    zel_Point& point)
{
    if (lines.size() != markers.size())
        return 0;
    bool found = false;
    zel_Point last;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const zel_GeoObject* previous = endSegment(lines[i - 1], markers[i - 1]);
        if (!previous)
            continue;
        const zel_GeoObject* segment = endSegment(lines[i], markers[i]);
        if (!segment)
            return 0;
        zel_Point meeting;
        if (!endSegmentsMeetingPoint(segment, markers[i]->getLineEnd(), previous, markers[i - 1]->getLineEnd(),
                                     meeting))
            return 0;
        if (found && meeting.distance(last) > kTolerance)
            return 0;
        last = meeting;
        found = true;
    }
    if (!found)
        return 0;
    point = last;
    return 1;
}

int ConnectUtil::endSegmentsMeetingPoint(const zel_GeoObject* a, int lineEndA, const zel_GeoObject* b, int lineEndB,
                                         zel_Point& point)
{
    if (!a || !b)
        return 0;
    // The end of each segment at its line's end, and which way the segment may be prolonged from there.
    auto endOf = [](const zel_GeoObject& segment, int lineEnd, zel_Point& at, zel_ExtendMode& mode) {
        if (lineEnd == 1) {
            at = segment.getStartPoint();
            mode = TRIM_EXTEND_START;
            return true;
        }
        if (lineEnd == 2) {
            at = segment.getEndPoint();
            mode = TRIM_EXTEND_END;
            return true;
        }
        return false;
    };
    zel_Point atA;
    zel_Point atB;
    zel_ExtendMode modeA = EXTEND_NONE;
    zel_ExtendMode modeB = EXTEND_NONE;
    if (!endOf(*a, lineEndA, atA, modeA) || !endOf(*b, lineEndB, atB, modeB))
        return 0;
    zel_Point directionA;
    zel_Point directionB;
    if (!unitOf(a->getEndPoint() - a->getStartPoint(), directionA) ||
        !unitOf(b->getEndPoint() - b->getStartPoint(), directionB))
        return 0;
    if ((directionA - directionB).length() < kTolerance ||
        (directionA + zel_Vector(directionB)).length() < kTolerance) {
        // Parallel: they meet only when they lie on one line, in the middle between the two ends.
        zel_Point c;
        if (!unitOf(atB - atA, c))
            return 0;
        if ((c - directionA).length() < kTolerance || (c + zel_Vector(directionA)).length() < kTolerance) {
            point = toward(atA, atB, 0.5);
            return 1;
        }
        return 0;
    }
    zel_Point meeting;
    if (!a->intersect(*b, meeting, modeB, modeA))
        return 0;
    point = meeting;
    return 1;
}
