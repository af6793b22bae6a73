// The straight pieces of a centre line. Once the arcs, T and X elements
// stand on the line, the free stretches between the placed parts (the runs)
// are filled: each run with one piece stretched from its start to its end,
// or, where the line's major object prescribes fixed lengths, piece by piece
// with the longest fixed length that fits, each lengthened through its
// "ADD_LENGTH" where the part allows it. A run ends where the line enters a
// placed part and starts where it leaves one.

#include "owu_MLController.h"
#include "owu_MLSupport.h"

#include "zel_PolyLine.h"
#include "zel_Property.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <optional>

namespace overlay_straights {

using namespace owu_overlay;

constexpr double kInchesPerUnit = 39.37007874015748;

inline bool samePoint(const zel_Point& a, const zel_Point& b)
{
    return std::fabs(a.x() - b.x()) <= kEqualPoint && std::fabs(a.y() - b.y()) <= kEqualPoint &&
           std::fabs(a.z() - b.z()) <= kEqualPoint;
}

inline zel_PropertyObject* ownerObject(const sMLPlacedMarkerData* end)
{
    return end && end->owner && isValid(end->owner->object) ? end->owner->object : nullptr;
}

// The type code recorded for a run end: that of the part the run meets there, the line object's where the
// run meets a vertex.
inline zel_String endType(sMLData* line, const sMLPlacedMarkerData* end)
{
    if (zel_PropertyObject* object = ownerObject(end))
        return object->type();
    return line->lineObject->type();
}

inline void removeRun(sMLData* line, MLRuns& runs, std::size_t k)
{
    runs.startPoints.erase(runs.startPoints.begin() + k);
    runs.startSizes.erase(runs.startSizes.begin() + k);
    runs.startMarkers.erase(runs.startMarkers.begin() + k);
    runs.endPoints.erase(runs.endPoints.begin() + k);
    runs.endSizes.erase(runs.endSizes.begin() + k);
    runs.endMarkers.erase(runs.endMarkers.begin() + k);
    if (k < line->runSegments.size())
        line->runSegments.erase(line->runSegments.begin() + k);
    // Two type codes per run, its start's and its end's.
    if (2 * k + 1 < line->runTypes.size())
        line->runTypes.erase(line->runTypes.begin() + 2 * k, line->runTypes.begin() + 2 * k + 2);
}

}  // namespace overlay_straights

using namespace owu_overlay;
using namespace overlay_straights;

bool owu_MLController::isStartTrimmed(sMLData* line)
{
    return isValidData(line) && std::fabs(line->rangeStart) >= kTolerance;
}

bool owu_MLController::isEndTrimmed(sMLData* line)
{
    return isValidData(line) && std::fabs(line->rangeEnd - line->length) >= kTolerance;
}

bool owu_MLController::collectRuns(sMLData* line, MLRuns& runs)
{
    runs.clear();
    if (line) {
        line->runSegments.clear();
        line->runTypes.clear();
    }
    if (!isValidData(line))
        return false;

    std::vector<sMLPlacedMarkerData*> relevant;
    for (uint32_t i = 0; i < line->placedMarkers.count(); ++i) {
        sMLPlacedMarkerData* end = line->placedMarkers.at(i);
        if (!end || !isValid(end->marker))
            continue;
        const zel_PropertyObject* object = ownerObject(end);
        bool counts = typeIs(object, kBendingPoint);
        if (!counts && end->direction != 3)
            counts = (end->station > kTolerance && end->station < line->length - kTolerance) ||
                     (end->station < kTolerance && end->isStart == 1) ||
                     (end->station > line->length - kTolerance && end->isStart == 0);
        if (counts)
            relevant.push_back(end);
    }

    // Each run end records the type code of what the run meets there (endType), so that a run between
    // two bending points can be told by its two ends.
    const zel_String lineType = line->lineObject->type();
    auto startRun = [&](const zel_Point& at, const vc_String& size, sMLPlacedMarkerData* marker, int segment,
                        const zel_String& type) {
        runs.startPoints.push_back(at);
        runs.startSizes.push_back(size);
        runs.startMarkers.push_back(marker);
        line->runSegments.push_back(segment);
        line->runTypes.push_back(type);
    };
    auto endRun = [&](const zel_Point& at, const vc_String& size, sMLPlacedMarkerData* marker, const zel_String& type) {
        runs.endPoints.push_back(at);
        runs.endSizes.push_back(size);
        runs.endMarkers.push_back(marker);
        line->runTypes.push_back(type);
    };

    if (relevant.empty()) {
        for (int s = 0; s < line->segmentCount; ++s) {
            startRun(line->vertices[s].point, line->dn, nullptr, s, lineType);
            endRun(line->vertices[s + 1].point, line->dn, nullptr, lineType);
        }
        clipRuns(line, runs);
        return true;
    }

    int depth = 0;
    int pending = 0;
    int group = 0;
    bool open = false;
    bool started = false;
    for (std::size_t i = 0; i < relevant.size();) {
        sMLPlacedMarkerData* p = relevant[i];
        const zel_Point origin = p->marker->getOrigin();
        std::size_t next = i + 1;
        while (next < relevant.size() && relevant[next]->marker->getOrigin().distance(origin) <= kTolerance)
            ++next;
        int value = 0;
        for (std::size_t m = i; m < next; ++m) {
            if (relevant[m]->isStart == 1)
                ++value;
            else if (group > 0)
                --value;
            else
                ++pending;
        }
        if (group > 0)
            pending = depth;
        depth += value;
        ++group;

        if (pending == 0 && depth > 0 &&
            ((p->fromSegmentStart > kTolerance && p->toSegmentEnd > kTolerance) || started)) {
            if (!started) {
                const int segment = isSegmentIndex(line, p->segmentIndex) ? p->segmentIndex : 0;
                startRun(line->vertices[segment].point, p->dn, nullptr, segment, lineType);
                started = true;
            }
            endRun(origin, p->dn, p, endType(line, p));
            open = false;
        }
        if (pending > 0 && depth == 0 && p->toSegmentEnd > kTolerance) {
            startRun(origin, p->dn, p, p->segmentIndex, endType(line, p));
            started = true;
            open = true;
        }
        i = next;
    }
    if (open)
        endRun(line->vertices[line->vertexCount - 1].point, runs.startSizes.back(), nullptr, lineType);

    clipRuns(line, runs);
    return true;
}

bool owu_MLController::clipRuns(sMLData* line, MLRuns& runs)
{
    if (!isStartTrimmed(line) && !isEndTrimmed(line))
        return true;
    if (runs.startPoints.size() != runs.endPoints.size())
        return false;
    const zel_PolyLine& course = line->line->getPolyline();
    auto stationOf = [&](const zel_Point& point, double& station) {
        zel_Float length = 0;
        const bool on = course.lengthTo(point, length);
        station = length;
        return on;
    };

    double station = 0;
    for (std::size_t k = runs.size(); k-- > 0;)
        if (stationOf(runs.startPoints[k], station) && station > line->rangeEnd - kTolerance)
            removeRun(line, runs, k);
    for (std::size_t k = runs.size(); k-- > 0;)
        if (stationOf(runs.endPoints[k], station) && station < line->rangeStart + kTolerance)
            removeRun(line, runs, k);
    for (std::size_t k = 0; k < runs.size(); ++k) {
        if (stationOf(runs.startPoints[k], station) && station < line->rangeStart + kTolerance)
            runs.startPoints[k] = course.pointAtLength(line->rangeStart, true);
        if (stationOf(runs.endPoints[k], station) && station > line->rangeEnd + kTolerance)
            runs.endPoints[k] = course.pointAtLength(line->rangeEnd, true);
    }
    return true;
}

zel_XObjectGraphic* owu_MLController::selectStraight(sMLData* line, const vc_String& size)
{
    if (!isValidData(line))
        return nullptr;
    const vc_String used = m_arcKind == ML_DUCTARC ? line->dn : size;
    vc_TokenString selection;
    if (!buildSelection(selection, line, ML_CONNECTION, used, used))
        return nullptr;
    const int flipped = isSegmentIndex(line, line->currentSegment) ? line->segments[line->currentSegment].flipped : 0;
    return createCatalogPart(line->catalog, line->config->elementType[ML_CONNECTION], selection, true, flipped);
}

zel_XObjectGraphic* owu_MLController::placeStraight(sMLData* line, const zel_Point& start, const zel_Point& end,
                                                    const vc_String& size)
{
    if (!isValidData(line))
        return nullptr;
    zel_XObjectGraphic* graphic = selectStraight(line, size);
    if (isValid(graphic))
        stretchStraight(graphic, start, end);
    return graphic;
}

// A run between two bending points of a pipeline lies in a bending range: the bend there is made by
// bending the pipe, so the stretch gets no straight piece of its own.
bool owu_MLController::isInBendingRange(sMLData* line, int run, const std::vector<int>& starts,
                                        const std::vector<int>& ends)
{
    if (!line || run < 0 || std::size_t(run) >= line->runSegments.size() ||
        2 * std::size_t(run) + 1 >= line->runTypes.size())
        return false;
    if (line->runTypes[2 * run] != kBendingPoint || line->runTypes[2 * run + 1] != kBendingPoint)
        return false;
    const int segment = line->runSegments[run];
    for (std::size_t k = 0; k < starts.size() && k < ends.size(); ++k)
        if (starts[k] <= segment && segment <= ends[k])
            return true;
    return false;
}

// The straight runs are filled in repetitions. Without fixed lengths one repetition fills every run. With
// fixed lengths each repetition places one piece at the start of the current run and rebuilds the record,
// so that the rest of the run becomes the current run. A repetition that placed nothing (no piece, no
// joint) and left the current run where it was would only repeat itself: the filling ends there.
bool owu_MLController::generateStraights(sMLData*& line)
{
    if (!isValidData(line))
        return false;
    std::vector<int> starts;
    std::vector<int> ends;
    bool bends = false;
    if (typeIs(line->majorObject, "ZEL-PLIN") && isValid(line->majorObject))
        bends = bendingRanges(line, starts, ends);
    const double factor = m_fixedLengthsInMm ? 1000.0 : kInchesPerUnit;

    std::size_t k = 0;
    std::optional<zel_Point> lastStart;
    bool repeat = false;
    bool joint = true;
    bool first = true;
    // Where the previous repetition found the current run, and whether it made anything.
    std::optional<std::pair<std::size_t, zel_Point>> previousPlace;
    bool previousMade = true;

    while (first || repeat) {
        first = false;
        bool made = false;

        if (joint && m_fixedLengths.count() > 0 && !bends) {
            if (joinRunEnds(line)) {
                repeat = true;
                made = true;
            }
            joint = false;
        }

        if (repeat && !rebuildLineData(line))
            return false;

        MLRuns runs;
        if (!collectRuns(line, runs) || runs.size() == 0 || k >= runs.size()) {
            repeat = false;
            break;
        }
        if (lastStart && samePoint(*lastStart, runs.startPoints[k])) {
            ++k;
            if (k >= runs.size()) {
                repeat = false;
                break;
            }
        }
        // The progress guard: nothing made last time and the current run unmoved means no end.
        if (!previousMade && !made && previousPlace && previousPlace->first == k &&
            samePoint(previousPlace->second, runs.startPoints[k])) {
            repeat = false;
            break;
        }
        previousPlace.emplace(k, runs.startPoints[k]);

        const std::size_t fixedRun = placeFreeRuns(line, runs, k, starts, ends, bends, lastStart, made);
        previousMade = made;
        if (fixedRun == runs.size())
            continue;

        // One piece of a fixed length at the start of the run.
        const zel_Point a = runs.startPoints[fixedRun];
        const zel_Point b = runs.endPoints[fixedRun];
        const vc_String* chosen = longestFixedLength(zel_Vector(b - a).length() * factor);
        if (!chosen) {
            repeat = true;
            continue;
        }
        m_nextFixedLength = *chosen;
        zel_XObjectGraphic* graphic = placeStraight(line, a, b, runs.startSizes[fixedRun]);
        if (!graphic) {
            showWarning(g_mlNotGeneratedKey, nullptr);
            repeat = false;
            break;
        }
        previousMade = true;
        showInfo(g_mlGeneratedKey, graphic);
        attachPlacedObjects(line);
        flushPlacedGraphics();

        vc_Collection<zel_XConnectionMarker> markers;
        graphic->getConnectionMarkers(markers);
        zel_XConnectionMarker* far = markers.count() > 1 ? markers.at(1) : nullptr;
        if (!isValid(far))
            continue;
        const zel_Point u = lengthenToRunEnd(graphic, far, b, factor);

        if (connectGeneratedPart(graphic, line, true) && (!isValid(graphic) || graphic->isDeleted())) {
            repeat = true;
            joint = true;
            if (!rebuildLineData(line))
                return false;
            continue;
        }
        if (samePoint(u, b))
            repeat = runs.size() != k + 1;
        else
            repeat = true;
    }
    return true;
}

// The parts placed at the ends of the runs joined to the line where they can be; true when one was.
bool owu_MLController::joinRunEnds(sMLData* line)
{
    MLRuns runs;
    collectRuns(line, runs);
    bool joined = false;
    for (const std::vector<sMLPlacedMarkerData*>* ends : {&runs.startMarkers, &runs.endMarkers}) {
        for (sMLPlacedMarkerData* end : *ends) {
            if (!end || !end->owner || !isValid(end->owner->graphic))
                continue;
            zel_XObjectGraphic* graphic = end->owner->graphic;
            if (connectGeneratedPart(graphic, line, false)) {
                m_placedGraphics.appendIfAbsent(graphic);
                joined = true;
            }
        }
        if (joined)
            flushPlacedGraphics();
    }
    return joined;
}

// The line's record made again from the line, with its range and its placed objects; false when it cannot be.
bool owu_MLController::rebuildLineData(sMLData*& line)
{
    sMLData* renewed = createData(line->line);
    if (!renewed)
        return false;
    renewed->rangeStart = line->rangeStart;
    renewed->rangeEnd = line->rangeEnd;
    deleteData(line);
    line = renewed;
    buildPlacedObjects(line);
    return true;
}

// Without fixed lengths every run from the current one on gets one piece stretched over it (a run in a bending
// range none); made tells whether one was placed. With fixed lengths the first run from the current one outside
// a bending range is left to the caller: its index, or the number of runs when there is none.
std::size_t owu_MLController::placeFreeRuns(sMLData* line, const MLRuns& runs, std::size_t k,
                                            const std::vector<int>& starts, const std::vector<int>& ends, bool bends,
                                            std::optional<zel_Point>& lastStart, bool& made)
{
    for (std::size_t i = k; i < runs.size(); ++i) {
        lastStart = runs.startPoints[i];
        line->currentSegment = i < line->runSegments.size() ? line->runSegments[i] : 0;
        if (bends && starts.size() == ends.size() && isInBendingRange(line, int(i), starts, ends))
            continue;
        if (m_fixedLengths.count() == 0) {
            zel_XObjectGraphic* graphic =
                placeStraight(line, runs.startPoints[i], runs.endPoints[i], runs.startSizes[i]);
            if (graphic) {
                made = true;
                showInfo(g_mlGeneratedKey, graphic);
            } else {
                showWarning(g_mlNotGeneratedKey, nullptr);
            }
            continue;
        }
        return i;
    }
    return runs.size();
}

// The longest fixed length that fits into the length (in the unit of the fixed lengths); null when none does.
const vc_String* owu_MLController::longestFixedLength(double length) const
{
    const vc_String* chosen = nullptr;
    double chosenValue = 0;
    for (uint32_t f = 0; f < m_fixedLengths.count(); ++f) {
        const vc_String* candidate = m_fixedLengths.at(f);
        if (!candidate)
            continue;
        const double value = candidate->asDouble();
        if (value > 0 && value <= length && (!chosen || value > chosenValue)) {
            chosen = candidate;
            chosenValue = value;
        }
    }
    return chosen;
}

// A piece of a fixed length shorter than the run is lengthened through its "ADD_LENGTH" up to the run's end b,
// where the part allows it; a part whose far marker does not move keeps no added length. Where the far marker
// then lies (the origin when the part has no "ADD_LENGTH").
zel_Point owu_MLController::lengthenToRunEnd(zel_XObjectGraphic* graphic, zel_XConnectionMarker* far,
                                             const zel_Point& b, double factor)
{
    const zel_Point p = far->getOrigin();
    zel_Point u(0, 0, 0);
    const double rest = zel_Vector(b - p).length() * factor;
    zel_PropertyObject* object = graphic->getGraphicObject();
    zel_OwnedProperty added(object,
                            rest > 0 && isValid(object) ? object->getProperty(zel_UcString(L"ADD_LENGTH")) : nullptr);
    if (added) {
        added->setMagnitudeValue(rest, zel_UcString(m_fixedLengthsInMm ? L"mm" : L"inch"));
        object->setProperty(added.get(), true);
        added.reset();
        m_placedGraphics.appendIfAbsent(graphic);
        flushPlacedGraphics();
        far->setOriginValid(false);
        const zel_Point w = far->getOrigin();
        if (!samePoint(w, p)) {
            u = w;
        } else {
            object->setPropertyValue(vc_String(L"ADD_LENGTH"), L"0.0");
            m_placedGraphics.appendIfAbsent(graphic);
            flushPlacedGraphics();
            u = p;
        }
    }
    return u;
}
