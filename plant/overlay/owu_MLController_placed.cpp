// owu_MLController: the parts that already stand on a line. Their
// connection markers are found on the line's straight segments, paired per
// part graphic, hung on the vertex or segment where the part sits, and all
// used ends kept in order of station.
//
// A line is rebuilt several times per overlay, so the work is kept in step
// with the line's length and the drawing's size: the drawing's markers are
// filtered once per call, each segment finds the candidates that may lie on
// it through a grid of the candidates' plan positions, and the sorts and the
// pairing are n log n.

#include "owu_MLController.h"

#include "owu_ConnectionManager.h"
#include "owu_MLSupport.h"

#include "ow_GlobalContext.h"
#include "vc_Settings.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_GeoObject.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PolyLine.h"
#include "zel_Property.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwctype>
#include <new>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

namespace overlay_placed {

using owu_overlay::kPointTolerance;
using owu_overlay::kTolerance;

bool isCode(const zel_String& code, const char* other)
{
    return std::strcmp(code.asChar(), other) == 0;
}

// A marker of the drawing that may stand on the line, with the origin read once.
struct Candidate {
    zel_XConnectionMarker* marker = nullptr;
    zel_Point origin;
    int order = 0;  // position in the walk over the drawing, from its last object to its first
};

// Whether the marker belongs to a part the line may take: every test that does not depend on the segment.
bool isCandidate(sMLConfigData* config, zel_XConnection* line, zel_XConnectionMarker* marker)
{
    zel_PropertyObject* markerObject = marker->getGraphicObject();
    if (!isValid(markerObject))
        return false;
    const zel_UcString& name = marker->name();
    bool wanted = std::wcscmp(name.asWChar(), L"1") == 0 || std::wcscmp(name.asWChar(), L"2") == 0;
    if (!wanted) {
        const vc_String code(markerObject->type().asChar());
        for (int kind : {ML_T_ELEMENT, ML_X_ELEMENT})
            if ((!config->elementType[kind].isEmpty() && config->elementType[kind] == code) ||
                config->typeElements[kind].hasWord(code))
                wanted = true;
    }
    if (!wanted)
        return false;
    zel_XObjectGraphic* graphic = marker->objectGraphic();
    if (!isValid(graphic) || graphic == line)
        return false;
    zel_PropertyObject* part = graphic->getGraphicObject();
    if (!isValid(part))
        return false;
    if (isCode(part->type(), "ZEL-PFLG")) {
        vc_Collection<zel_XConnectionMarker> markers;
        graphic->getConnectionMarkers(markers);
        if (markers.count() != 2)
            return false;
    }
    if (isCode(part->type(), "VCS-IOBJ") || isCode(part->type(), "VCS-ISTP"))
        return false;
    zel_ConnectionPoint* point = marker->getConnectionPoint();
    if (isValid(point) && isCode(point->type(), "VCS-CPLC"))
        return false;
    return true;
}

// The candidates by cell of a square grid in the plan. A segment asks the cells its box covers; when that
// is more cells than there are candidates it simply looks at all of them.
class PlanGrid {
public:
    PlanGrid(const std::vector<Candidate>& candidates, double cell) : m_candidates(candidates), m_cell(cell)
    {
        for (std::size_t k = 0; k < candidates.size(); ++k)
            m_cells[key(cellOf(candidates[k].origin.x()), cellOf(candidates[k].origin.y()))].push_back(int(k));
    }
    // The candidates whose cell the box touches, in walk order.
    void query(double lowX, double lowY, double highX, double highY, std::vector<int>& out) const
    {
        out.clear();
        const long long x0 = cellOf(lowX), x1 = cellOf(highX), y0 = cellOf(lowY), y1 = cellOf(highY);
        const double cells = (double(x1 - x0) + 1) * (double(y1 - y0) + 1);
        if (!(cells <= double(m_candidates.size()))) {
            out.resize(m_candidates.size());
            std::iota(out.begin(), out.end(), 0);
            return;
        }
        for (long long x = x0; x <= x1; ++x)
            for (long long y = y0; y <= y1; ++y)
                if (auto found = m_cells.find(key(x, y)); found != m_cells.end())
                    out.insert(out.end(), found->second.begin(), found->second.end());
        std::sort(out.begin(), out.end());
    }

private:
    long long cellOf(double v) const { return (long long)std::floor(v / m_cell); }
    static unsigned long long key(long long x, long long y)
    {
        return (static_cast<unsigned long long>(x) << 32) ^ static_cast<unsigned long long>(y & 0xffffffffLL);
    }
    const std::vector<Candidate>& m_candidates;
    double m_cell;
    std::unordered_map<unsigned long long, std::vector<int>> m_cells;
};

// The configuration variable "PREFIX_WITH_DN", read at the first need and kept for the program's life.
bool prefixWithDN()
{
    static const bool prefix = settings::PrefixWithDn.on();
    return prefix;
}

// The value text of a property of a valid object; empty for an object that is not valid or lacks it.
vc_String validValueOf(zel_PropertyObject* object, const wchar_t* name)
{
    return isValid(object) ? getPropertyValueOf(object, name) : vc_String();
}

// Takes the object out of the chain it hangs on, if any. An arc part inside a segment is hung on its segment
// and then on its vertex; the chains share the one pair of links, so left in the first chain it would
// splice the two chains together.
void unhang(sMLPlacedObjectData* placed)
{
    sMLPlacedObjectData** head = placed->segment  ? &placed->segment->firstPlaced
                                 : placed->vertex ? &placed->vertex->firstPlaced
                                                  : nullptr;
    if (!head)
        return;
    if (placed->previous)
        placed->previous->next = placed->next;
    else if (*head == placed)
        *head = placed->next;
    if (placed->next)
        placed->next->previous = placed->previous;
    placed->next = nullptr;
    placed->previous = nullptr;
    placed->segment = nullptr;
    placed->vertex = nullptr;
}

}  // namespace overlay_placed

// --- listing records ----------------------------------------------------------------------------------------

int owu_MLController::renewLine(zel_XCadObject* line)
{
    if (!m_configLoaded)
        loadConfiguration();
    if (!ow_GlobalContext::instance().currentDrawing())
        return 1;
    sMLData* old = findData(line);
    deleteData(old);
    sMLData* record = createData(line);
    if (!record)
        return 0;
    g_mlLineData.append(record);
    buildPlacedObjects(record);
    return 2;
}

sMLData* owu_MLController::addLine(zel_XCadObject* line)
{
    if (!m_configLoaded)
        loadConfiguration();
    if (!ow_GlobalContext::instance().currentDrawing())
        return nullptr;
    sMLData* record = createData(line);
    if (!record)
        return nullptr;
    g_mlLineData.append(record);
    buildPlacedObjects(record);
    return record;
}

bool owu_MLController::refreshLineData(zel_XCadObject* line)
{
    if (!isOverlayLine(line))
        return true;
    sMLData* old = findData(line);
    deleteData(old);
    return addLine(line) != nullptr;
}

// --- markers on the line --------------------------------------------------------------------------------------

bool owu_MLController::collectLineMarkers(sMLData* line, MLLineMarkers& found)
{
    using namespace overlay_placed;
    found.clear();
    zel_CadDrawing* drawing = ow_GlobalContext::instance().currentDrawing();
    if (!isValidData(line) || !drawing)
        return false;

    // The drawing's markers that the line may take, once for all segments, from the last object to the first.
    vc_Collection<zel_XCadObject> objects;
    guarded(__LINE__, [&] { drawing->getXCadObjects(objects); });
    std::vector<Candidate> candidates;
    for (uint32_t k = objects.count(); k-- > 0;) {
        zel_XCadObject* object = objects.at(k);
        if (!isValid(object))
            continue;
        auto* marker = dynamic_cast<zel_XConnectionMarker*>(object);
        if (!marker)
            continue;
        guarded(__LINE__, [&] {
            if (isCandidate(line->config, line->line, marker))
                candidates.push_back(Candidate{marker, marker->getOrigin(), int(candidates.size())});
        });
    }
    if (candidates.empty())
        return true;

    const zel_PolyLine& course = line->line->getPolyline();
    const int segmentCount = course.segmentCount();
    // Cells about as large as the segments, so a segment looks at a few cells.
    double extent = 0;
    int lines = 0;
    for (int i = 0; i < segmentCount; ++i)
        if (const zel_GeoObject* segment = course.segment(i)) {
            const zel_Point& s = segment->getStartPoint();
            const zel_Point& e = segment->getEndPoint();
            extent += std::max(std::fabs(s.x() - e.x()), std::fabs(s.y() - e.y()));
            ++lines;
        }
    const double cell = std::max(lines ? extent / lines : 1.0, 1e-3);
    const PlanGrid grid(candidates, cell);

    std::vector<int> nearby;
    double running = 0;
    for (int i = 0; i < segmentCount; ++i) {
        const zel_GeoObject* segment = course.segment(i);
        if (!segment)
            continue;
        running += segment->getLength();
        // An arc never places a point: markers are found on straight segments only.
        if (segment->getType() != zel_GeoObject::kLine)
            continue;
        const zel_Point s = segment->getStartPoint();
        const zel_Point e = segment->getEndPoint();
        const zel_Point lower(std::min(s.x(), e.x()) - kPointTolerance, std::min(s.y(), e.y()) - kPointTolerance, 0);
        const zel_Point upper(std::max(s.x(), e.x()) + kPointTolerance, std::max(s.y(), e.y()) + kPointTolerance, 0);
        grid.query(lower.x() - kTolerance, lower.y() - kTolerance, upper.x() + kTolerance, upper.y() + kTolerance,
                   nearby);
        for (int k : nearby) {
            const Candidate& candidate = candidates[std::size_t(k)];
            guarded(__LINE__, [&] {
                if (!isInPlanBox(lower, upper, candidate.origin))
                    return;
                const int place = segment->locatePoint(candidate.origin);
                if (place == 0)
                    return;
                const int direction = markerDirection(s, e, candidate.marker);
                if (direction == 0)
                    return;
                // A start point after the first segment was taken as the end of the segment before.
                if (place == 2 && i != 0)
                    return;
                const double toEnd = e.distance(candidate.origin);
                found.stations.push_back(running - toEnd);
                found.directions.push_back(direction);
                found.markers.push_back(candidate.marker);
                found.segmentIndexes.push_back(i);
                found.fromSegmentStart.push_back(s.distance(candidate.origin));
                found.toSegmentEnd.push_back(toEnd);
            });
        }
    }
    return true;
}

int owu_MLController::markerDirection(const zel_Point& segmentStart, const zel_Point& segmentEnd,
                                      zel_XConnectionMarker* marker)
{
    if (!marker || !marker->objectGraphic())
        return 0;
    zel_Vector m;
    if (!marker->getDirection(m))
        return 3;
    const zel_Vector unit = m.unit();
    const zel_Vector d = zel_Vector(segmentEnd - segmentStart).unit();
    constexpr double kQuarter = 0.78539816339744830962 - owu_overlay::kEqualPoint;
    if (unit.angle(d) < kQuarter)
        return 2;
    if (unit.angle(d.scaled(-1)) < kQuarter)
        return 1;
    return 3;
}

bool owu_MLController::isInPlanBox(const zel_Point& lower, const zel_Point& upper, const zel_Point& point)
{
    constexpr double t = owu_overlay::kTolerance;
    return lower.x() <= point.x() + t && point.x() <= upper.x() + t && lower.y() <= point.y() + t &&
           point.y() <= upper.y() + t;
}

void owu_MLController::sortLineMarkers(MLLineMarkers& found)
{
    const std::size_t n = found.size();
    if (n < 2 || found.stations.size() != n)
        return;
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return found.stations[a] < found.stations[b]; });
    auto permute = [&](auto& list) {
        std::remove_reference_t<decltype(list)> sorted;
        sorted.reserve(n);
        for (std::size_t k : order)
            sorted.push_back(list[k]);
        list = std::move(sorted);
    };
    permute(found.stations);
    permute(found.directions);
    permute(found.markers);
    permute(found.segmentIndexes);
    permute(found.fromSegmentStart);
    permute(found.toSegmentEnd);
}

// --- placed objects ----------------------------------------------------------------------------------------------

bool owu_MLController::buildPlacedObjects(sMLData* line)
{
    if (!isValidData(line))
        return false;
    MLLineMarkers found;
    if (!collectLineMarkers(line, found))
        return false;
    sortLineMarkers(found);
    const std::size_t n = found.size();

    // The graphic of each entry (null when it cannot be read), and the entries of each graphic in order.
    std::vector<zel_XObjectGraphic*> graphics(n, nullptr);
    std::unordered_map<zel_XObjectGraphic*, std::vector<std::size_t>> byGraphic;
    for (std::size_t k = 0; k < n; ++k) {
        guarded(__LINE__, [&] { graphics[k] = found.markers[k]->objectGraphic(); });
        if (graphics[k])
            byGraphic[graphics[k]].push_back(k);
    }
    std::unordered_map<zel_XObjectGraphic*, std::size_t> cursor;
    std::vector<bool> cleared(n, false);

    auto fillEnd = [&](sMLPlacedMarkerData& end, std::size_t k, sMLPlacedObjectData* owner) {
        end.marker = found.markers[k];
        end.fromSegmentStart = found.fromSegmentStart[k];
        end.toSegmentEnd = found.toSegmentEnd[k];
        end.station = found.stations[k];
        end.direction = found.directions[k];
        end.segmentIndex = found.segmentIndexes[k];
        zel_ConnectionPoint* point = nullptr;
        guarded(__LINE__, [&] { point = end.marker->getConnectionPoint(); });
        end.dn = connectionPointDN(line, point);
        end.owner = owner;
    };

    for (std::size_t i = 0; i < n; ++i) {
        if (cleared[i] || !graphics[i])
            continue;
        zel_XObjectGraphic* graphic = graphics[i];
        // The first later entry of the same graphic with another marker. Entries up to i and paired ones
        // are never asked again, so the cursor passes them for good.
        const std::vector<std::size_t>& entries = byGraphic[graphic];
        std::size_t& from = cursor[graphic];
        while (from < entries.size() && (entries[from] <= i || cleared[entries[from]]))
            ++from;
        std::size_t partner = n;
        for (std::size_t p = from; p < entries.size(); ++p) {
            const std::size_t j = entries[p];
            if (j > i && !cleared[j] && found.markers[j] != found.markers[i]) {
                partner = j;
                break;
            }
        }
        cleared[i] = true;
        if (partner != n)
            cleared[partner] = true;

        auto* placed = new (std::nothrow) sMLPlacedObjectData;
        if (!placed)
            return false;
        placed->startMarker.isStart = 1;
        placed->endMarker.isStart = 0;
        placed->startMarker.owner = placed;
        placed->endMarker.owner = placed;
        if (partner != n) {
            fillEnd(placed->startMarker, i, placed);
            fillEnd(placed->endMarker, partner, placed);
            placed->startMarker.partner = &placed->endMarker;
            placed->endMarker.partner = &placed->startMarker;
        } else {
            fillEnd(found.directions[i] == 1 ? placed->startMarker : placed->endMarker, i, placed);
        }
        placed->graphic = graphic;
        guarded(__LINE__, [&] { placed->object = graphic->getGraphicObject(); });
        placed->lineData = line;
        classifyPlacedObject(placed);
        attachToSegment(placed);
        attachToVertex(placed);
        line->placedObjects.append(placed);
        if (placed->startMarker.marker)
            line->placedMarkers.append(&placed->startMarker);
        if (placed->endMarker.marker)
            line->placedMarkers.append(&placed->endMarker);
    }
    sortPlacedMarkers(line->placedMarkers);
    return true;
}

bool owu_MLController::classifyPlacedObject(sMLPlacedObjectData* placed)
{
    if (!placed)
        return false;
    placed->kind = ML_UNCLASSIFIED;
    if (!isValidPlacedObject(placed))
        return false;
    const vc_String code(placed->object->type().asChar());
    const sMLConfigData* config = placed->lineData->config;
    for (int kind = 0; kind < kMLElementKinds; ++kind)
        if (config->elementType[kind] == code || config->typeElements[kind].hasWord(code)) {
            placed->kind = kind;
            return true;
        }
    placed->kind = ML_UNMATCHED;
    return true;
}

bool owu_MLController::attachToSegment(sMLPlacedObjectData* placed)
{
    if (!isValidPlacedObject(placed))
        return false;
    // Hung on a segment before: out of that chain, not only forgotten.
    if (placed->segment)
        overlay_placed::unhang(placed);
    sMLData* line = placed->lineData;
    const sMLPlacedMarkerData& start = placed->startMarker;
    const sMLPlacedMarkerData& end = placed->endMarker;
    sMLSegmentData* target = nullptr;
    if (start.marker && end.marker) {
        if (start.segmentIndex == end.segmentIndex)
            target =
                isSegmentIndex(line, start.segmentIndex) ? &line->segments[std::size_t(start.segmentIndex)] : nullptr;
        else if (end.segmentIndex == start.segmentIndex + 1) {
            if (start.toSegmentEnd < owu_overlay::kTolerance && isSegmentIndex(line, end.segmentIndex))
                target = &line->segments[std::size_t(end.segmentIndex)];
            else if (end.fromSegmentStart < owu_overlay::kTolerance && isSegmentIndex(line, start.segmentIndex))
                target = &line->segments[std::size_t(start.segmentIndex)];
        }
    } else if (start.marker) {
        if (start.fromSegmentStart > owu_overlay::kTolerance && start.toSegmentEnd > owu_overlay::kTolerance &&
            isSegmentIndex(line, start.segmentIndex))
            target = &line->segments[std::size_t(start.segmentIndex)];
    }
    if (!target)
        return false;
    appendToSegmentChain(target, placed);
    return true;
}

bool owu_MLController::attachToVertex(sMLPlacedObjectData* placed)
{
    if (!isValidPlacedObject(placed))
        return false;
    if (placed->vertex)
        overlay_placed::unhang(placed);
    sMLData* line = placed->lineData;
    auto vertexAt = [&](int index) -> sMLVertexData* {
        return isVertexIndex(line, index) ? &line->vertices[std::size_t(index)] : nullptr;
    };
    const sMLPlacedMarkerData& start = placed->startMarker;
    const sMLPlacedMarkerData& end = placed->endMarker;
    constexpr double t = owu_overlay::kTolerance;
    if (start.marker && end.marker) {
        if (end.segmentIndex == start.segmentIndex + 1 && start.toSegmentEnd > t && end.fromSegmentStart > t)
            if (sMLVertexData* vertex = vertexAt(start.segmentIndex + 1)) {
                appendToVertexChain(vertex, placed);
                return true;
            }
        return false;
    }
    const sMLPlacedMarkerData* used = start.marker ? &start : end.marker ? &end : nullptr;
    if (!used)
        return false;
    const int s = used->segmentIndex;
    sMLVertexData* vertex = nullptr;
    if (used->fromSegmentStart < t)
        vertex = vertexAt(s);
    else if (used->toSegmentEnd < t)
        vertex = vertexAt(s + 1);
    if (vertex) {
        appendToVertexChain(vertex, placed);
        return true;
    }
    // An arc part of the line's kind strictly inside a segment hangs on the vertex it belongs to.
    if (placed->kind == m_arcKind)
        appendToVertexChain(vertexAt(used == &start ? s + 1 : s), placed);
    return false;
}

void owu_MLController::appendToSegmentChain(sMLSegmentData* segment, sMLPlacedObjectData* placed)
{
    if (!segment || !placed)
        return;
    overlay_placed::unhang(placed);
    sMLPlacedObjectData* last = segment->firstPlaced;
    while (last && last->next)
        last = last->next;
    if (last)
        last->next = placed;
    else
        segment->firstPlaced = placed;
    placed->previous = last;
    placed->segment = segment;
    placed->vertex = nullptr;
}

void owu_MLController::appendToVertexChain(sMLVertexData* vertex, sMLPlacedObjectData* placed)
{
    if (!vertex || !placed)
        return;
    overlay_placed::unhang(placed);
    sMLPlacedObjectData* last = vertex->firstPlaced;
    while (last && last->next)
        last = last->next;
    if (last)
        last->next = placed;
    else
        vertex->firstPlaced = placed;
    placed->previous = last;
    placed->vertex = vertex;
    placed->segment = nullptr;
}

void owu_MLController::sortPlacedMarkers(vc_Collection<sMLPlacedMarkerData>& ends)
{
    const uint32_t n = ends.count();
    if (n < 2)
        return;
    std::vector<sMLPlacedMarkerData*> sorted;
    sorted.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        sorted.push_back(ends.at(i));
    auto station = [](const sMLPlacedMarkerData* end) { return end ? end->station : 0.0; };
    // By station first (a strict weak order); then, within each run of stations that follow each other
    // closer than the tolerance, the end ends before the start ends.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const sMLPlacedMarkerData* a, const sMLPlacedMarkerData* b) {
        return station(a) < station(b);
    });
    for (std::size_t first = 0; first < sorted.size();) {
        std::size_t last = first + 1;
        while (last < sorted.size() && station(sorted[last]) - station(sorted[last - 1]) < owu_overlay::kTolerance)
            ++last;
        if (last - first > 1)
            std::stable_partition(sorted.begin() + std::ptrdiff_t(first), sorted.begin() + std::ptrdiff_t(last),
                                  [](const sMLPlacedMarkerData* end) { return !end || !end->isStart; });
        first = last;
    }
    for (uint32_t i = 0; i < n; ++i)
        ends.replaceAt(i, sorted[i]);
}

// --- nominal sizes of the ends -----------------------------------------------------------------------------------

vc_String owu_MLController::connectionPointDN(sMLData* line, zel_ConnectionPoint* point)
{
    using namespace overlay_placed;
    if (!line || !isValid(point))
        return vc_String();
    const zel_String& code = point->type();
    vc_String number;
    vc_String text;
    if (isCode(code, "VCS-CPX1") || isCode(code, "VCS-CPX2")) {
        text = validValueOf(point, L"DN");
    } else if (connectionPointNumber(code, number)) {
        const vc_String name = vc_String(L"DN") + number;
        text = validValueOf(point, name.asWChar());
    } else if (isCode(code, "VCS-CPSY")) {
        zel_PropertyObject* owner = point->getGraphicObject();
        if (isValid(owner))
            text = validValueOf(owner, L"DN");
    }
    if ((text.isEmpty() || text == vc_String(L"999999999")) && line->config)
        text = getPropertyValueOf(line->lineObject, line->config->dnProperty.asWChar());
    if (!text.isEmpty() && !std::iswalpha(wint_t(text.charAt(0))) && text.charAt(text.length() - 1) != L'\'' &&
        prefixWithDN())
        text = vc_String(L"DN") + text;
    return text;
}

// The numbered points' rule is the piping manager's: one reading of "VCS-CP" and two digits for both.
bool owu_MLController::connectionPointNumber(const zel_String& typeCode, vc_String& number)
{
    return owu_ConnectionManager::connectionPointNumber(vc_String(typeCode.asChar()), number);
}
