// The check at the points where connection markers meet: the drawing-wide pass over the markers grouped by
// position, the check of one point (at most 100 markers; 3D line ends turned towards the part they meet; two
// lines that continue each other made one run; the joint parts generated; every pair that may be connected
// connected), and the test and combination of two 3D connection lines.

#include "ConnectUtil.h"
#include "ConnectionPointUtil.h"

#include "CadEntityInterface.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_ModelGuards.h"
#include "ow_UtilityContext.h"
#include "owu_Connection.h"
#include "owu_ConnectionManager.h"
#include "vc_String.h"
#include "zel_Angle.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_ObjectManager.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_Vector.h"
#include "zel_XCadEvent.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <numbers>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

constexpr const char* kManagerUnit = "UCONNMGR";
constexpr const char* kConnectUnit = "UCONNECT";
// More markers than this at one point are refused as a drawing error.
constexpr int kMostMarkersAtPoint = 100;
// Two directions count as straight through when their angle is within this of pi.
constexpr double kStraightTolerance = 0.01;

bool is3dLineType(zel_PropertyObject* object)
{
    for (const char* code : {"ZEL-3DCL", "QBR-3DDL", "QBR-3DCL", "QBR-3DTL"})
        if (typeIs(object, code))
            return true;
    return false;
}

bool isMarker(zel_XCadObject* object)
{
    return object->is_instance_of(PClassObject<zel_XConnectionMarker>::Pointer());
}

zel_XConnection* asLine(zel_XObjectGraphic* graphic)
{
    return graphic && graphic->is_instance_of(PClassObject<zel_XConnection>::Pointer())
               ? static_cast<zel_XConnection*>(graphic)
               : nullptr;
}

// A 3D graphic (a graphic type of 20 or from 100 on) that is a connection line.
bool is3dLine(zel_XObjectGraphic* graphic)
{
    return asLine(graphic) && graphic->isParametric();
}

// A marker on a connection-point location ("VCS-CPLC").
bool isLocationMarker(zel_XConnectionMarker* marker)
{
    zel_ConnectionPoint* point = marker->getConnectionPoint();
    return isValid(point) && typeIs(point, "VCS-CPLC");
}

zel_XObjectGraphic* validGraphicOf(zel_XConnectionMarker* marker)
{
    zel_XObjectGraphic* graphic = marker->objectGraphic();
    return isValid(graphic) ? graphic : nullptr;
}

bool mayConnect(zel_PropertyObject* first, zel_PropertyObject* second, zel_XConnectionMarker* firstMarker,
                zel_XConnectionMarker* secondMarker)
{
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    return objects && isValid(first) && isValid(second) &&
           objects->mayConnect(first, second, firstMarker, secondMarker);
}

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

// The two warnings of a point where too many markers meet: the point to the error file and the console, the
// object to the CAD host.
void warnTooManyMarkers(zel_XConnectionMarker* first, zel_XCadEvent& host)
{
    zel_ReportScope report;
    if (!isValid(first)) {
        report->reportWithUser(text(L"WARNING_MAX_CM_ON_POINT").asWChar());
        return;
    }
    const zel_Point& origin = first->getOrigin();
    vc_String located;
    located.format(L"%s : %.02lf,%.02lf,%.02lf", text(L"WARNING_MAX_CM_ON_POINT2"), origin.x(), origin.y(), origin.z());
    report->reportWithUser(zel_LangInterface::langStr(located).asWChar());
    host.showError(zel_UcString(text(L"WARNING_MAX_CM_ON_POINT").asWChar()), first->getGraphicObject());
}

// The angle between the two markers' directions; false when either has none.
bool angleBetween(zel_XConnectionMarker* a, zel_XConnectionMarker* b, double& angle)
{
    zel_Vector first;
    zel_Vector second;
    if (!a->getDirection(first) || !b->getDirection(second))
        return false;
    angle = double(first.angleTo(second));
    return true;
}

// A 3D line that meets a part at an angle is turned at its end into the direction of the part's marker.
void alignLineEnd(zel_XObjectGraphic* line, zel_XConnectionMarker* atLine, zel_XConnectionMarker* atPart,
                  CadEntityInterface& entities)
{
    zel_Vector lineDirection;
    zel_Vector partDirection;
    if (!atLine->getDirection(lineDirection) || !atPart->getDirection(partDirection))
        return;
    const double angle = double(partDirection.angleTo(lineDirection));
    if (std::fabs(angle - std::numbers::pi) <= kStraightTolerance)
        return;
    // Only a line's start or end can be turned.
    const int end = atLine->getLineEnd();
    if (end != 1 && end != 2)
        return;
    zel_UcString handle;
    line->getHandle(handle);
    entities.setLineEndDirection(handle, end - 1, partDirection);
}

// The check of one point, inside the guard of checkMarkersAtPoint.
int checkPoint(ConnectUtil& utility, zel_XConnectionMarker** markers, int count, zel_XConnection*& newLine,
               bool withGeneration, zel_XCadEvent& host, CadEntityInterface& entities)
{
    if (host.hostKind() == 1) {
        zel_UcString open(L"NO");
        host.getVariable(0, zel_UcString(L"IS_DRAWING_OPEN"), open);
        if (!(open == L"YES"))
            return 0;
    }
    if (count > kMostMarkersAtPoint) {
        warnTooManyMarkers(markers ? markers[0] : nullptr, host);
        return 0;
    }
    if (!markers || count < 2)
        return 0;
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        if (!isValid(markers[i]) || !validGraphicOf(markers[i]))
            return 0;
        changed = changed || markers[i]->isConnectionChanged();
    }
    if (!changed)
        return 1;
    for (int i = 0; i < count; ++i)
        markers[i]->setConnectionChanged(false);

    // The alignment and the combination of 3D lines look at the markers that are not on locations.
    std::vector<zel_XConnectionMarker*> plain;
    for (int i = 0; i < count; ++i)
        if (!isLocationMarker(markers[i]))
            plain.push_back(markers[i]);
    if (plain.size() == 2) {
        zel_XConnectionMarker* mi = plain[0];
        zel_XConnectionMarker* ml = plain[1];
        zel_XObjectGraphic* gi = validGraphicOf(mi);
        zel_XObjectGraphic* gl = validGraphicOf(ml);
        const bool lineI = is3dLine(gi);
        const bool lineL = is3dLine(gl);
        if (lineI && !lineL) {
            alignLineEnd(gi, mi, ml, entities);
        } else if (lineL && !lineI) {
            alignLineEnd(gl, ml, mi, entities);
        } else if (lineI && lineL) {
            double angle = 0;
            if (angleBetween(mi, ml, angle) && std::fabs(angle - std::numbers::pi) < kStraightTolerance)
                if (const int combined = utility.combineCollinear3dLines(mi, ml, newLine))
                    return combined;
        }
    }

    if (withGeneration)
        if (owu_ConnectionManager* manager = ow_UtilityContext::instance().connectionManager())
            if (manager->generateAtNode(markers, count, false) != 0)
                return 1;

    // Two plain lines of one type and one structure that meet end to end become one run.
    if (count == 2) {
        zel_XObjectGraphic* g0 = validGraphicOf(markers[0]);
        zel_XObjectGraphic* g1 = validGraphicOf(markers[1]);
        zel_XConnection* line0 = asLine(g0);
        zel_XConnection* line1 = asLine(g1);
        if (line0 && line1 && !g0->isParametric() && !g1->isParametric()) {
            zel_PropertyObject* o0 = markers[0]->getGraphicObject();
            zel_PropertyObject* o1 = markers[1]->getGraphicObject();
            if (isValid(o0) && isValid(o1) && o0->type() == o1->type() && utility.haveSameStructureOwners(o0, o1)) {
                if (!mayConnect(o0, o1, markers[0], markers[1]))
                    return 1;
                const int end0 = markers[0]->getLineEnd();
                const int end1 = markers[1]->getLineEnd();
                return owu_Connection().combine(line0, line1, end0, end1, newLine, true) ? 2 : 0;
            }
        }
    }

    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            zel_XConnectionMarker* a = markers[i];
            zel_XConnectionMarker* b = markers[j];
            if (!utility.areMarkersConnected(a, b) && mayConnect(a->getGraphicObject(), b->getGraphicObject(), a, b))
                utility.connectMarkers(a, b, false);
        }
    return 1;
}

// --- the passes over the sorted markers ------------------------------------------------------------------------

// One point: the positions of its markers (valid, in order), and the position after its last one.
struct MeetingPoint {
    std::vector<int32_t> positions;
    int32_t end = 0;
};

class MarkerRun {
public:
    MarkerRun(zel_XConnectionMarker** markers, int32_t count) : m_markers(markers), m_count(count) {}

    // The next valid entry from position on (count when none); an invalid one becomes null.
    int32_t nextEntry(int32_t position)
    {
        for (; position < m_count; ++position) {
            if (!m_markers[position])
                continue;
            if (isValid(m_markers[position]))
                return position;
            m_markers[position] = nullptr;
        }
        return m_count;
    }
    // The point that begins at the (valid) entry of position.
    MeetingPoint pointAt(int32_t position)
    {
        MeetingPoint point;
        point.positions.push_back(position);
        int32_t last = position;
        int32_t next = nextEntry(position + 1);
        while (next < m_count && m_markers[last]->compareOrigin(m_markers[next]) == 0) {
            point.positions.push_back(next);
            last = next;
            next = nextEntry(next + 1);
        }
        point.end = next;
        return point;
    }
    zel_XConnectionMarker* at(int32_t position) const { return m_markers[position]; }
    int32_t count() const { return m_count; }

    // The markers of the point, one after the other.
    std::vector<zel_XConnectionMarker*> markersOf(const MeetingPoint& point) const
    {
        std::vector<zel_XConnectionMarker*> group;
        for (int32_t position : point.positions)
            group.push_back(m_markers[position]);
        return group;
    }

private:
    zel_XConnectionMarker** m_markers;
    int32_t m_count;
};

// Where each marker stands in the sorted markers, made on first need and kept up to date with every entry the
// combinations change; a position is given only while the entry still holds that marker.
class MarkerPositions {
public:
    explicit MarkerPositions(zel_XConnectionMarker** markers, int32_t count) : m_markers(markers), m_count(count) {}

    int32_t find(zel_XConnectionMarker* marker)
    {
        if (!marker)
            return -1;
        fill();
        const auto found = m_positions.find(marker);
        return found != m_positions.end() && m_markers[found->second] == marker ? found->second : -1;
    }
    void clear(int32_t position)
    {
        if (position < 0)
            return;
        fill();
        const auto found = m_positions.find(m_markers[position]);
        if (found != m_positions.end() && found->second == position)
            m_positions.erase(found);
        m_markers[position] = nullptr;
    }
    void put(int32_t position, zel_XConnectionMarker* marker)
    {
        fill();
        m_markers[position] = marker;
        m_positions[marker] = position;
    }

private:
    void fill()
    {
        if (m_filled)
            return;
        m_filled = true;
        m_positions.reserve(std::size_t(m_count));
        for (int32_t i = 0; i < m_count; ++i)
            if (m_markers[i])
                m_positions.emplace(m_markers[i], i);
    }

    zel_XConnectionMarker** m_markers;
    int32_t m_count;
    bool m_filled = false;
    std::unordered_map<zel_XConnectionMarker*, int32_t> m_positions;
};

// The lines that leave the graphics of the update and the new lines that join them, in the order the
// combinations make them; carried out on the collection in one go. Taking a line out removes its first
// entry at that time, as a removal from the collection itself would.
class GraphicsChanges {
public:
    void remove(zel_XCadObject* graphic) { m_changes.emplace_back(graphic, false); }
    void append(zel_XCadObject* graphic) { m_changes.emplace_back(graphic, true); }

    void applyTo(vc_Collection<zel_XCadObject>& graphics)
    {
        if (m_changes.empty())
            return;
        std::vector<zel_XCadObject*> entries;
        entries.reserve(graphics.count() + m_changes.size());
        std::unordered_map<zel_XCadObject*, std::deque<std::size_t>> places;
        for (std::uint32_t i = 0; i < graphics.count(); ++i) {
            entries.push_back(graphics.at(i));
            places[graphics.at(i)].push_back(i);
        }
        std::vector<bool> gone(entries.size(), false);
        for (const auto& [graphic, appended] : m_changes) {
            if (appended) {
                places[graphic].push_back(entries.size());
                entries.push_back(graphic);
                gone.push_back(false);
                continue;
            }
            const auto found = places.find(graphic);
            if (found == places.end() || found->second.empty())
                continue;
            gone[found->second.front()] = true;
            found->second.pop_front();
        }
        graphics.clear();
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!gone[i])
                graphics.append(entries[i]);
        m_changes.clear();
    }

private:
    std::vector<std::pair<zel_XCadObject*, bool>> m_changes;
};

// The marker at the other end of a line than the given one.
zel_XConnectionMarker* farEnd(zel_XConnection* line, zel_XConnectionMarker* marker)
{
    zel_XConnectionMarker* start = line->getStartMarker();
    return start == marker ? line->getEndMarker() : start;
}

struct FarEnd {
    int32_t position = -1;
    zel_Point origin;
};

FarEnd locate(MarkerPositions& positions, zel_XConnectionMarker* marker)
{
    FarEnd end;
    end.position = positions.find(marker);
    if (end.position >= 0)
        end.origin = marker->getOrigin();
    return end;
}

bool liesAt(zel_XConnectionMarker* marker, const FarEnd& end)
{
    return end.position >= 0 && marker->compareOriginToPoint(end.origin) == 0;
}

}  // namespace

// --- the drawing-wide pass ----------------------------------------------------------------------------------------

int ConnectionPointUtil::combineLinesAtMeetingEnds(zel_XConnectionMarker** markers, int32_t count,
                                                   vc_Collection<zel_XCadObject>& graphics,
                                                   const MarkerGroupCheck& check)
{
    if (!markers || count <= 0)
        return 0;
    MarkerRun run(markers, count);
    MarkerPositions positions(markers, count);
    GraphicsChanges changes;
    // New line ends that do not lie where the far ends lay: put back after the pass.
    std::vector<std::pair<int32_t, zel_XConnectionMarker*>> misplaced;
    int combined = 0;
    struct Apply {
        GraphicsChanges& changes;
        vc_Collection<zel_XCadObject>& graphics;
        ~Apply() { changes.applyTo(graphics); }
    } apply{changes, graphics};

    for (int32_t i = 0; (i = run.nextEntry(i)) < count;) {
        const MeetingPoint point = run.pointAt(i);
        i = point.end;
        if (point.positions.size() != 2)
            continue;
        zel_XConnectionMarker* m1 = run.at(point.positions[0]);
        zel_XConnectionMarker* m2 = run.at(point.positions[1]);
        if (!m1->isConnectionChanged() && !m2->isConnectionChanged())
            continue;
        zel_XConnection* l1 = asLine(validGraphicOf(m1));
        zel_XConnection* l2 = asLine(validGraphicOf(m2));
        if (!l1 || !l2 || l1 == l2)
            continue;
        const FarEnd end1 = locate(positions, farEnd(l1, m1));
        const FarEnd end2 = locate(positions, farEnd(l2, m2));
        zel_XConnectionMarker* group[2] = {m1, m2};
        zel_XConnection* newLine = nullptr;
        if (check(group, 2, newLine) != 2)
            continue;
        // The two lines are gone: their entries with them.
        ++combined;
        positions.clear(point.positions[0]);
        positions.clear(point.positions[1]);
        positions.clear(end1.position);
        positions.clear(end2.position);
        changes.remove(l1);
        changes.remove(l2);
        if (!isValid(newLine))
            continue;
        changes.append(newLine);
        zel_XConnectionMarker* start = newLine->getStartMarker();
        zel_XConnectionMarker* last = newLine->getEndMarker();
        const FarEnd* forStart = &end1;
        const FarEnd* forLast = &end2;
        // A new line that runs the other way round has its start where the second line ended.
        if (isValid(start) && isValid(last) && !liesAt(start, end1) && liesAt(start, end2) && liesAt(last, end1))
            std::swap(forStart, forLast);
        for (const auto& [marker, end] : {std::pair{start, forStart}, std::pair{last, forLast}}) {
            if (end->position < 0 || !isValid(marker))
                continue;
            if (liesAt(marker, *end))
                positions.put(end->position, marker);
            else
                misplaced.emplace_back(end->position, marker);
        }
    }
    for (const auto& [position, marker] : misplaced)
        if (!markers[position])
            markers[position] = marker;
    return combined;
}

void ConnectionPointUtil::checkMeetingPoints(zel_XConnectionMarker** markers, int32_t count,
                                             const MarkerGroupCheck& check)
{
    if (!markers || count <= 0)
        return;
    MarkerRun run(markers, count);
    for (int32_t i = 0; (i = run.nextEntry(i)) < count;) {
        const MeetingPoint point = run.pointAt(i);
        i = point.end;
        if (point.positions.size() <= 2)
            continue;
        std::vector<zel_XConnectionMarker*> group = run.markersOf(point);
        zel_XConnection* newLine = nullptr;
        check(group.data(), int(group.size()), newLine);
    }
    for (int32_t i = 0; (i = run.nextEntry(i)) < count;) {
        const MeetingPoint point = run.pointAt(i);
        i = point.end;
        if (point.positions.size() != 2)
            continue;
        std::vector<zel_XConnectionMarker*> group = run.markersOf(point);
        zel_XObjectGraphic* g0 = validGraphicOf(group[0]);
        zel_XObjectGraphic* g1 = validGraphicOf(group[1]);
        if (!g0 || !g1 || g0 == g1 || (asLine(g0) && asLine(g1)))
            continue;
        zel_XConnection* newLine = nullptr;
        check(group.data(), 2, newLine);
    }
}

int ConnectionPointUtil::checkConnectionsAtPoints(zel_CadDrawing* drawing, vc_Collection<zel_XCadObject>& graphics,
                                                  int selection)
{
    if (!drawing)
        return 0;
    int result = 0;
    ow_model::guardAccess(
        nullptr, kManagerUnit, 1164,
        [&] {
            vc_Collection<zel_XCadObject> objects;
            drawing->getXCadObjects(objects);
            const bool drawing3d = drawing->has3dGraphicKey();
            // Walked from the last object to the first: 3D-locked objects of a 3D drawing leave the list, the
            // markers of 3D connection lines go to a list of their own.
            std::vector<zel_XCadObject*> kept;
            vc_Collection<zel_XCadObject> lineMarkers;
            for (std::uint32_t i = objects.count(); i-- > 0;) {
                zel_XCadObject* object = objects.at(i);
                if (isValid(object)) {
                    zel_PropertyObject* owner = object->getGraphicObject();
                    const bool ownerValid = isValid(owner);
                    if (drawing3d && ownerValid && owner->is3dLocked())
                        continue;
                    if (ownerValid && isMarker(object) && is3dLineType(owner)) {
                        lineMarkers.append(object);
                        continue;
                    }
                }
                kept.push_back(object);
            }
            vc_Collection<zel_XCadObject> others;
            for (auto it = kept.rbegin(); it != kept.rend(); ++it)
                others.append(*it);

            fillMarkerIndex(selection == 2 ? lineMarkers : others, true);
            sortMarkerIndex();
            if (markerCount() == 0) {
                result = 1;
                return;
            }
            ConnectUtil utility;
            const MarkerGroupCheck check = [&utility](zel_XConnectionMarker** group, int size, zel_XConnection*& line) {
                return utility.checkMarkersAtPoint(group, size, line, true);
            };
            if (combineLinesAtMeetingEnds(m_index.data(), m_indexCount, graphics, check) != 0) {
                // The combined lines left null entries (and perhaps a new end out of place): one sort mends both.
                m_indexSorted = 0;
                sortMarkerIndex();
            }
            checkMeetingPoints(m_index.data(), m_indexCount, check);
            result = 1;
        },
        2);
    return result;
}

// --- one point -----------------------------------------------------------------------------------------------------

int ConnectUtil::checkMarkersAtPoint(zel_XConnectionMarker** markers, int count, zel_XConnection*& newLine,
                                     bool withGeneration)
{
    newLine = nullptr;
    ow_UtilityContext& context = ow_UtilityContext::instance();
    zel_XCadEvent* host = context.cadApplication();
    CadEntityInterface* entities = context.cadEntityInterface();
    if (!host || !entities)
        return 0;
    int result = 0;
    ow_model::guardAccess(
        nullptr, kConnectUnit, 2039,
        [&] { result = checkPoint(*this, markers, count, newLine, withGeneration, *host, *entities); }, 2);
    return result;
}

// --- 3D connection lines -------------------------------------------------------------------------------------------

namespace {

// The allowed length in the unit; false when the object lacks it or it is empty.
bool allowedLength(zel_PropertyObject* object, const zel_UcString& unit, double& length)
{
    zel_OwnedProperty property(object, zel_UcString(L"ALLOWEDLENGTH"));
    if (!property)
        return false;
    const bool given = !property->isEmpty() && property->value().length() > 0;
    if (given)
        length = property->magnitude().valueIn(unit);
    return given;
}

// The first structure major that is a pipe line, or null.
zel_PropertyObject* pipeLineOf(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> majors;
    object->collectMajorObjects(majors, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    for (std::uint32_t i = 0; i < majors.count(); ++i)
        if (isValid(majors.at(i)) && typeIs(majors.at(i), "ZEL-PLIN"))
            return majors.at(i);
    return nullptr;
}

bool hasEndAngle(zel_PropertyObject* object)
{
    for (const char* name : {"PARAMETER_WXYE", "PARAMETER_WXYA", "PARAMETER_WXZE", "PARAMETER_WXZA"}) {
        zel_Property* angle = object->getStoredProperty(zel_String(name));
        if (!angle)
            continue;
        const double value = angle->doubleValue();
        object->deleteProperty(angle);
        if (value != 0)
            return true;
    }
    return false;
}

}  // namespace

bool ConnectUtil::mayCombine3dLines(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    if (!isValid(a) || !isValid(b))
        return false;
    zel_XConnection* lineA = asLine(validGraphicOf(a));
    zel_XConnection* lineB = asLine(validGraphicOf(b));
    if (!lineA || !lineB)
        return false;
    zel_PropertyObject* objectA = a->getGraphicObject();
    zel_PropertyObject* objectB = b->getGraphicObject();
    if (!isValid(objectA) || !isValid(objectB))
        return false;

    std::wstring sizeA;
    std::wstring sizeB;
    if (!propertyText(objectA, L"DN", sizeA) || !propertyText(objectB, L"DN", sizeB) || sizeA != sizeB)
        return false;

    zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication();
    const zel_UcString unit(host && host->usesInches() ? L"inch" : L"m");
    double allowedA = 0;
    double allowedB = 0;
    if (!allowedLength(objectA, unit, allowedA) || !allowedLength(objectB, unit, allowedB))
        return false;
    if (std::min(allowedA, allowedB) < lineA->getLength() + lineB->getLength())
        return false;

    zel_PropertyObject* pipeLineA = pipeLineOf(objectA);
    zel_PropertyObject* pipeLineB = pipeLineOf(objectB);
    if (pipeLineA && pipeLineB && pipeLineA != pipeLineB)
        return false;

    std::wstring catalogueA;
    std::wstring catalogueB;
    const bool listedA = propertyText(objectA, L"CATALOG_ID", catalogueA);
    const bool listedB = propertyText(objectB, L"CATALOG_ID", catalogueB);
    if (listedA != listedB || (listedA && catalogueA != catalogueB))
        return false;

    if (hasEndAngle(objectA) || hasEndAngle(objectB))
        return false;

    return !host || !ConnectionPointUtil::instance().isRunCombiningOff();
}

int ConnectUtil::combineCollinear3dLines(zel_XConnectionMarker* a, zel_XConnectionMarker* b, zel_XConnection*& newLine)
{
    newLine = nullptr;
    if (!mayCombine3dLines(a, b))
        return 0;
    zel_XConnection* lineA = asLine(validGraphicOf(a));
    zel_XConnection* lineB = asLine(validGraphicOf(b));
    const int endA = a->getLineEnd();
    const int endB = b->getLineEnd();
    return owu_Connection().combine(lineA, lineB, endA, endB, newLine, false) ? 2 : 0;
}
