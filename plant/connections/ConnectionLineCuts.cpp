// Cutting connection lines at the connection markers that lie on them: a component placed onto a line (or a
// line drawn through components) leaves the line ending at the component's markers. The markers on a line
// are found through the marker index, each with how its direction meets the line (against it, along it, or
// neither) and its distance along the line; markers at one place form a group, and each group trims, cuts or
// breaks the line. A connection-point location on the line gets a marker of the line's own instead.

#include "ConnectionPointUtil.h"
#include "owu_ConnectionSupport.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "owu_Connection.h"
#include "owu_MLController.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_GeoObject.h"
#include "zel_ObjectManager.h"
#include "zel_PolyLine.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using owu_connections::kReportMode;
using owu_connections::kTolerance;
using owu_connmgr::kUnit;

// How far the box around a segment reaches beyond it.
constexpr double kBoxMargin = 0.01;
// A marker points along (or against) a segment when its direction lies within this angle of it.
constexpr double kDirectionAngle = 0.1 - 1.1e-10;
// The link kind under which a connection point lists its markers.
constexpr int kPointMarkers = 0x400;

// The group flags of the marker kinds: against the line 4, along it 2, neither 1.
int flagOfKind(int kind)
{
    switch (kind) {
    case 1:
        return 4;
    case 2:
        return 2;
    case 3:
        return 1;
    default:
        return 0;
    }
}

bool isExactLine(zel_PersistentObject* object)
{
    return object && typeid(*object) == typeid(zel_XConnection);
}

bool same(const zel_Point& a, const zel_Point& b)
{
    return ConnectionPointUtil::comparePoints(a, b) == 0;
}

// The object manager's connection rule for the line's object and the marker's; none without a session.
bool mayConnect(zel_PropertyObject* lineObject, zel_PropertyObject* other, zel_XConnectionMarker* marker)
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    return manager && manager->mayConnect(lineObject, other, nullptr, marker);
}

// A flange with one marker only sits on the line without interrupting it.
bool isSingleFlangeMarker(zel_XConnectionMarker* marker)
{
    zel_XObjectGraphic* graphic = marker->objectGraphic();
    if (!graphic || !typeIs(marker->getGraphicObject(), "ZEL-PFLG"))
        return false;
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    return markers.count() == 1;
}

// Whether one of the points connected to the location has a marker on the line.
bool locationReachesLine(zel_ConnectionPoint* location, zel_XConnection* line)
{
    ow_Database& db = theDatabase();
    vc_Collection<zel_ConnectionPoint> connected;
    location->getConnectedPoints(connected);
    for (uint32_t i = 0; i < connected.count(); ++i) {
        zel_ConnectionPoint* point = connected.at(i);
        if (!point || !db.isValidObject(point, true))
            continue;
        vc_Collection<zel_PropertyObject> markers;
        point->collectSubObjects(markers, kPointMarkers, zel_TypeNumberList(), zel_TypeNumberList());
        for (uint32_t k = 0; k < markers.count(); ++k) {
            auto* marker = dynamic_cast<zel_XConnectionMarker*>(markers.at(k));
            if (marker && db.isValidObject(marker, true) && marker->objectGraphic() == line)
                return true;
        }
    }
    return false;
}

// The source's value of the property, when it has one, becomes the target's.
void passProperty(zel_PropertyObject* source, zel_PropertyObject* target, const wchar_t* name)
{
    zel_OwnedProperty value(source, zel_UcString(name));
    if (!value)
        return;
    if (zel_OwnedProperty present{target, zel_UcString(name)}) {
        present.reset();
        target->setProperty(value.get(), true);
    } else {
        target->setPropertyFrom(value.get());
    }
}

// The line gets a location marker of its own where the location's marker is, pointing as that one points.
void addLocationMarker(zel_XConnection* line, zel_XConnectionMarker* marker, zel_ConnectionPoint* location)
{
    const zel_Point origin = marker->getOrigin();
    zel_Point towards(0, 0, 0);
    zel_Point across(0, 0, 0);
    zel_Vector v;
    if (marker->getDirection(v)) {
        const double length = v.length();
        if (length > 0)
            v = zel_Vector(v.x() / length, v.y() / length, v.z() / length);
        zel_Vector w(v.y(), -v.x(), v.z());
        if (std::fabs(v.x()) < kTolerance && std::fabs(v.y()) < kTolerance)
            w.setX(1);
        towards = origin - v;
        across = origin - w;
    }
    zel_XConnectionMarker* made =
        line->createConnectionMarker(zel_String("VCS-CPLC"), origin, towards, across, false, 0, 0, 0);
    if (!made)
        return;
    zel_ConnectionPoint* point = made->getConnectionPoint();
    if (!point)
        return;
    passProperty(location, point, L"LCJOINTYPE");
    passProperty(location, point, L"LCJOINTYPE_INT");
}

template <class T>
void eraseAt(std::vector<T>& list, std::size_t position)
{
    list.erase(list.begin() + std::ptrdiff_t(position));
}

}  // namespace

// --- the pieces a cut asks for ------------------------------------------------------------------------------

int ConnectionPointUtil::breakLineAt(zel_XConnection*& line, const zel_Point& point, zel_XConnection*& first,
                                     zel_XConnection*& second)
{
    return owu_Connection().breakAtPoint(line, point, first, second);
}

int ConnectionPointUtil::cutLineBetween(zel_XConnection*& line, const zel_Point& from, const zel_Point& to,
                                        zel_XConnection*& first, zel_XConnection*& second)
{
    return owu_Connection().cutBetweenPoints(line, from, to, first, second);
}

int ConnectionPointUtil::dropLine(zel_XConnection* line, vc_Collection<zel_XCadObject>& graphics)
{
    return removeLine(line, graphics);
}

// --- geometry ------------------------------------------------------------------------------------------------

bool ConnectionPointUtil::pointInBox(const zel_Point& low, const zel_Point& high, const zel_Point& point)
{
    return point.x() >= low.x() - kTolerance && point.x() <= high.x() + kTolerance &&
           point.y() >= low.y() - kTolerance && point.y() <= high.y() + kTolerance;
}

int ConnectionPointUtil::comparePoints(const zel_Point& a, const zel_Point& b)
{
    return a.compare(b, kTolerance);
}

int ConnectionPointUtil::markerDirectionKind(const zel_Point& segmentStart, const zel_Point& segmentEnd,
                                             zel_XConnectionMarker* marker)
{
    if (!marker)
        return 0;
    int kind = 0;
    ow_model::guardAccess(
        marker, kUnit, __LINE__,
        [&] {
            if (!marker->objectGraphic())
                return;
            zel_Vector direction;
            if (!marker->getDirection(direction)) {
                kind = 3;
                return;
            }
            const zel_Point along = segmentEnd - segmentStart;
            const zel_Point against = segmentStart - segmentEnd;
            if (double(direction.angleTo(along)) < kDirectionAngle)
                kind = 2;
            else if (double(direction.angleTo(against)) < kDirectionAngle)
                kind = 1;
            else
                kind = 3;
        },
        kReportMode);
    return kind;
}

// --- the markers on a line -----------------------------------------------------------------------------------

int ConnectionPointUtil::findMarkersOnLine(zel_XConnection* line, std::vector<zel_XConnectionMarker*>& markers,
                                           std::vector<int>& kinds, std::vector<double>& distances)
{
    markers.clear();
    kinds.clear();
    distances.clear();
    if (!line)
        return 0;
    zel_PropertyObject* lineObject = nullptr;
    ow_model::guardAccess(
        line, kUnit, __LINE__, [&] { lineObject = line->graphicObject(); }, kReportMode);
    if (!lineObject)
        return 0;
    if (!m_ordered && !sortMarkerIndex())
        return 0;

    const zel_PolyLine& course = line->getPolyline();
    const double total = course.getLength();
    double run = 0;
    std::vector<zel_XConnectionMarker*> candidates;
    const int32_t segments = course.segmentCount();
    for (int32_t s = 0; s < segments; ++s) {
        const zel_GeoObject* segment = course.segment(s);
        if (!segment)
            continue;
        const zel_Point start = segment->getStartPoint();
        const zel_Point end = segment->getEndPoint();
        run += double(segment->getLength());
        const zel_Point low(std::min(start.x(), end.x()) - kBoxMargin, std::min(start.y(), end.y()) - kBoxMargin, 0);
        const zel_Point high(std::max(start.x(), end.x()) + kBoxMargin, std::max(start.y(), end.y()) + kBoxMargin, 0);
        if (!markersBetween(low.x(), high.x(), candidates)) {
            markers.clear();
            kinds.clear();
            distances.clear();
            return 0;
        }
        // A marker whose direction meets the segment, where the rule lets the two objects connect.
        auto take = [&](zel_XConnectionMarker* marker, const zel_Point& origin) {
            if (!mayConnect(lineObject, marker->getGraphicObject(), marker))
                return;
            const int kind = markerDirectionKind(start, end, marker);
            if (kind == 0)
                return;
            markers.push_back(marker);
            kinds.push_back(kind);
            distances.push_back(run - end.distance(origin));
        };
        for (std::size_t j = 0; j < candidates.size(); ++j) {
            zel_XConnectionMarker* marker = candidates[j];
            ow_model::guardAccess(
                marker, kUnit, __LINE__,
                [&] {
                    const zel_Point origin = marker->getOrigin();
                    if (!pointInBox(low, high, origin))
                        return;
                    if (!same(origin, start)) {
                        if (same(origin, end) || segment->locatePoint(origin) == 0)
                            return;
                        take(marker, origin);
                        // The markers of the same place go with it.
                        while (j + 1 < candidates.size()) {
                            zel_XConnectionMarker* next = candidates[j + 1];
                            const zel_Point at = next->getOrigin();
                            if (!same(at, origin))
                                break;
                            ++j;
                            take(next, at);
                        }
                    } else if (s > 0) {
                        // An inner vertex of the line: neither along nor against.
                        if (!mayConnect(lineObject, marker->getGraphicObject(), marker))
                            return;
                        const double distance = run - end.distance(origin);
                        if (std::fabs(total - distance) > kTolerance && std::fabs(distance) > kTolerance) {
                            markers.push_back(marker);
                            kinds.push_back(3);
                            distances.push_back(distance);
                        }
                    }
                },
                kReportMode);
        }
    }
    return int(markers.size());
}

int ConnectionPointUtil::sortByDistance(std::vector<zel_XConnectionMarker*>& markers, std::vector<int>& kinds,
                                        std::vector<double>& distances)
{
    const std::size_t n = std::min({markers.size(), kinds.size(), distances.size()});
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (distances[i] > distances[j]) {
                std::swap(markers[i], markers[j]);
                std::swap(kinds[i], kinds[j]);
                std::swap(distances[i], distances[j]);
            }
    return 1;
}

void ConnectionPointUtil::dropSingleFlangeMarkers(std::vector<zel_XConnectionMarker*>& markers)
{
    for (std::size_t k = markers.size(); k-- > 0;) {
        zel_XConnectionMarker* marker = markers[k];
        if (!marker)
            continue;
        bool drop = false;
        ow_model::guardAccess(
            marker, kUnit, __LINE__, [&] { drop = isSingleFlangeMarker(marker); }, kReportMode);
        if (drop)
            eraseAt(markers, k);
    }
}

// --- cutting ---------------------------------------------------------------------------------------------

// Markers at one place of the line, with the flags of their kinds.
struct ConnectionPointUtil::CutGroup {
    zel_Point at;
    int flags;
};

int ConnectionPointUtil::cutLineAtMarkers(zel_XConnection* line, std::vector<zel_XConnectionMarker*>& markers,
                                          std::vector<int>& kinds, std::vector<double>& distances,
                                          vc_Collection<zel_XCadObject>& graphics)
{
    if (!line || markers.size() != kinds.size() || markers.size() != distances.size())
        return 0;

    takeOutPlaceMarkers(line, markers, kinds, distances);

    // The centre-line overlay keeps a line of its own from parts of another kind: it takes them out of the
    // lists (and under the line's structures instead).
    if (owu_MLController* overlay = ow_UtilityContext::instance().centreLineController())
        overlay->filterConnections(line, markers, kinds, distances);
    sortByDistance(markers, kinds, distances);

    const std::vector<CutGroup> groups = groupsAlongLine(markers, kinds);
    // Cutting many lines in a row keeps the index in its ordered form, begun by the caller; a single cut
    // begins it here, and sorts the index at its end.
    const bool ownOrder = !m_ordered;
    if (groups.empty()) {
        if (ownOrder)
            sortMarkerIndex();
        return 1;
    }
    if (ownOrder)
        beginOrderedIndex();

    cutAtGroups(line, groups, graphics);

    // Someone may have asked for a position meanwhile, which brings the array back: it is sorted again.
    if (ownOrder || !m_ordered)
        sortMarkerIndex();
    return 1;
}

// Single flanges take no part; a location gets a marker of the line's own and cuts nothing.
void ConnectionPointUtil::takeOutPlaceMarkers(zel_XConnection* line, std::vector<zel_XConnectionMarker*>& markers,
                                              std::vector<int>& kinds, std::vector<double>& distances)
{
    for (std::size_t k = markers.size(); k-- > 0;) {
        zel_XConnectionMarker* marker = markers[k];
        if (!marker)
            continue;
        ow_model::guardAccess(
            marker, kUnit, __LINE__,
            [&] {
                if (!marker->objectGraphic())
                    return;
                bool removed = false;
                if (isSingleFlangeMarker(marker)) {
                    eraseAt(markers, k);
                    eraseAt(kinds, k);
                    eraseAt(distances, k);
                    removed = true;
                }
                zel_ConnectionPoint* point = marker->getConnectionPoint();
                if (!typeIs(point, "VCS-CPLC"))
                    return;
                if (!locationReachesLine(point, line))
                    addLocationMarker(line, marker, point);
                if (!removed) {
                    eraseAt(markers, k);
                    eraseAt(kinds, k);
                    eraseAt(distances, k);
                }
            },
            kReportMode);
    }
}

// The markers, sorted by distance, in groups of those at one place; a marker whose origin cannot be read (or is
// no number) starts none.
std::vector<ConnectionPointUtil::CutGroup>
ConnectionPointUtil::groupsAlongLine(std::vector<zel_XConnectionMarker*>& markers, const std::vector<int>& kinds)
{
    std::vector<CutGroup> groups;
    auto originOf = [&](std::size_t k, zel_Point& origin) {
        bool read = false;
        ow_model::guardAccess(
            markers[k], kUnit, __LINE__,
            [&] {
                if (markers[k]) {
                    origin = markers[k]->getOrigin();
                    read = true;
                }
            },
            kReportMode);
        return read;
    };
    for (std::size_t k = 0; k < markers.size();) {
        zel_Point at;
        if (!originOf(k, at) || std::isnan(at.x()) || std::isnan(at.y()) || std::isnan(at.z())) {
            ++k;
            continue;
        }
        CutGroup group{at, flagOfKind(kinds[k])};
        std::size_t next = k + 1;
        for (zel_Point other; next < markers.size() && originOf(next, other) && other.isNear(at, kTolerance); ++next)
            group.flags |= flagOfKind(kinds[next]);
        groups.push_back(group);
        k = next;
    }
    return groups;
}

// Each group in turn trims, cuts or breaks the line: a component's inlet (a marker against the line) with its
// outlet further on (along it) cuts the stretch between them out, an outlet alone trims the line's start, an
// inlet without an outlet after it the line's end, a marker of neither kind breaks the line; a line trimmed to
// nothing is dropped. The later groups work on the line's last piece.
void ConnectionPointUtil::cutAtGroups(zel_XConnection* line, const std::vector<CutGroup>& groups,
                                      vc_Collection<zel_XCadObject>& graphics)
{
    zel_XConnection* current = line;
    // A piece's end moved: its end markers take their new places in the index.
    auto moved = [&](zel_XConnection* piece) {
        reenterMarker(piece->getStartMarker());
        reenterMarker(piece->getEndMarker());
    };
    // The pieces of a break or cut take the line's place in the collection and its end markers' places in
    // the index; the later groups work on the second piece.
    auto split = [&](auto&& ask) {
        zel_XConnectionMarker* oldStart = current->getStartMarker();
        zel_XConnectionMarker* oldEnd = current->getEndMarker();
        zel_XConnection* old = current;
        zel_XConnection* first = nullptr;
        zel_XConnection* second = nullptr;
        ask(current, first, second);
        if (!first || !second)
            return;
        graphics.appendIfAbsent(first);
        graphics.appendIfAbsent(second);
        graphics.remove(old);
        current = second;
        removeMarker(oldStart);
        removeMarker(oldEnd);
        for (zel_XConnection* piece : {first, second}) {
            addMarker(piece->getStartMarker());
            addMarker(piece->getEndMarker());
        }
    };

    for (std::size_t g = 0; g < groups.size() && current; ++g) {
        const zel_Point at = groups[g].at;
        const int flags = groups[g].flags;
        bool stop = false;
        ow_model::guardAccess(
            current, kUnit, __LINE__,
            [&] {
                const zel_Point start = current->startPoint();
                const zel_Point end = current->endPoint();
                if (flags & 4) {
                    // The component's outlet further on: the last group along the line before the next inlet.
                    std::optional<std::size_t> partner;
                    for (std::size_t h = g + 1; h < groups.size(); ++h) {
                        const int later = groups[h].flags;
                        if ((later & 2) && !(later & 4))
                            partner = h;
                        else if (partner && (later & 4) && !(later & 2))
                            break;
                    }
                    if (!partner) {
                        stop = true;
                        if (flags & 2) {
                            split([&](zel_XConnection*& l, zel_XConnection*& a, zel_XConnection*& b) {
                                return breakLineAt(l, at, a, b);
                            });
                        } else if (same(at, start)) {
                            dropLine(current, graphics);
                            current = nullptr;
                        } else if (!same(at, end)) {
                            current->moveEndPoint(at);
                            moved(current);
                        }
                        return;
                    }
                    const zel_Point outlet = groups[*partner].at;
                    if (flags & 2) {
                        if (same(outlet, end)) {
                            dropLine(current, graphics);
                            current = nullptr;
                            stop = true;
                            return;
                        }
                        if (!same(outlet, start)) {
                            current->moveStartPoint(outlet);
                            moved(current);
                        }
                    } else {
                        split([&](zel_XConnection*& l, zel_XConnection*& a, zel_XConnection*& b) {
                            return cutLineBetween(l, at, outlet, a, b);
                        });
                    }
                    g = *partner;
                } else if (flags & 2) {
                    if (same(at, end)) {
                        dropLine(current, graphics);
                        current = nullptr;
                        stop = true;
                        return;
                    }
                    if (!same(at, start)) {
                        current->moveStartPoint(at);
                        moved(current);
                    }
                } else if (flags == 1 && !current->isParametric()) {
                    split([&](zel_XConnection*& l, zel_XConnection*& a, zel_XConnection*& b) {
                        return breakLineAt(l, at, a, b);
                    });
                }
            },
            kReportMode);
        if (stop)
            break;
    }
}

// --- the lines of an update ------------------------------------------------------------------------------

int ConnectionPointUtil::collectChangedMarkerGroups(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics,
                                                    vc_Collection<zel_XConnectionMarker>& groups)
{
    if (!drawing)
        return 0;
    if (graphics.count() == 0)
        return 1;
    indexDrawingMarkers(drawing, true);
    groups.clear();
    const int32_t count = markerCount();
    for (int32_t i = 0; i < count;) {
        int32_t end = i + 1;
        zel_XConnectionMarker* first = markerAt(i);
        bool changed = false;
        ow_model::guardAccess(
            first, kUnit, __LINE__,
            [&] {
                changed = first->isConnectionChanged();
                for (; end < count && first->compareOrigin(markerAt(end)) == 0; ++end)
                    changed = markerAt(end)->isConnectionChanged() || changed;
            },
            kReportMode);
        if (changed) {
            for (int32_t k = i; k < end; ++k) {
                zel_XConnectionMarker* marker = markerAt(k);
                groups.append(marker);
                ow_model::guardAccess(
                    marker, kUnit, __LINE__, [&] { marker->setConnectionChanged(true); }, kReportMode);
            }
        }
        i = end;
    }
    return 1;
}

int ConnectionPointUtil::connectLinesAtMarkers(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics)
{
    if (!drawing || graphics.count() == 0)
        return 0;
    ow_Database& db = theDatabase();
    bool in3d = false;
    ow_model::guardAccess(
        drawing, kUnit, __LINE__, [&] { in3d = drawing->has3dGraphicKey(); }, kReportMode);
    auto takesPart = [&](zel_XCadObject* object) -> zel_XConnection* {
        if (!object || !db.isValidObject(object, true) || !isExactLine(object))
            return nullptr;
        auto* line = static_cast<zel_XConnection*>(object);
        return in3d && line->is3dLocked() ? nullptr : line;
    };

    std::vector<zel_XConnection*> lines;
    for (uint32_t i = 0; i < graphics.count(); ++i)
        if (zel_XConnection* line = takesPart(graphics.at(i)))
            lines.push_back(line);

    std::vector<zel_XConnectionMarker*> markers;
    std::vector<int> kinds;
    std::vector<double> distances;
    std::unordered_set<zel_XConnection*> cut;
    // The index stays in its ordered form across the lines; it is sorted once at the end.
    auto cutEach = [&](const std::vector<zel_XConnection*>& which, bool record) {
        for (zel_XConnection* line : which) {
            if (!db.isValidObject(line, true))
                continue;
            beginOrderedIndex();
            if (findMarkersOnLine(line, markers, kinds, distances) > 0) {
                if (record)
                    cut.insert(line);
                cutLineAtMarkers(line, markers, kinds, distances, graphics);
            }
        }
        endOrderedIndex();
    };

    if (!lines.empty()) {
        indexDrawingMarkers(drawing, true);
        cutEach(lines, true);
    }

    std::vector<zel_XConnection*> others;
    vc_Collection<zel_XCadObject> objects;
    drawing->getXCadObjects(objects);
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_XCadObject* object = objects.at(i);
        ow_model::guardAccess(
            object, kUnit, __LINE__,
            [&] {
                zel_XConnection* line = takesPart(object);
                if (line && cut.find(line) == cut.end())
                    others.push_back(line);
            },
            kReportMode);
    }
    // The markers that changed in this update cut the drawing's other lines too, when those are the many.
    if (others.size() > lines.size()) {
        vc_Collection<zel_XConnectionMarker> changed;
        collectChangedMarkerGroups(drawing, graphics, changed);
        if (changed.count() > 0) {
            vc_Collection<zel_XCadObject> changedObjects;
            for (uint32_t i = 0; i < changed.count(); ++i)
                changedObjects.append(changed.at(i));
            fillMarkerIndex(changedObjects, false);
            cutEach(others, false);
        }
    }
    return 1;
}
