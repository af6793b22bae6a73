// owu_MLController: the selection texts that tell the catalogue which part is
// wanted, the nominal size that holds at a vertex of a line, and the outside
// diameter of a nominal size.
//
// A selection is a ";" token string: the words "0" and "1", then triples of
// criterion name, "=" and value, the names as the line's configuration gives
// them.

#include "owu_ConnectionManager.h"
#include "owu_MLController.h"

#include "owu_MLSupport.h"

#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_XConnectionMarker.h"

#include <cmath>
#include <cstdio>
#include <numbers>

namespace overlay_selection {

using owu_overlay::kTolerance;

// More than ends of one station, lying closer than the tolerance to each other, can be out of station order.
constexpr double kOrderSlack = 1e-6;

// One criterion through the piping manager's builder: a value from the line's data that holds the word
// separator or the alternatives' bar becomes a criterion no entry meets, never criteria of its own.
void addTriple(vc_TokenString& selection, const vc_String& name, const vc_String& value)
{
    owu_ConnectionManager::addCriterion(selection, name, vc_String(L"="), value);
}

bool isKind(int kind)
{
    return kind >= 0 && kind < kMLElementKinds;
}

// Whether the placed end may give the size at the vertex at all (before its distance and part are asked).
bool maySupply(const sMLPlacedMarkerData* end, const sMLData* line, const sMLVertexData* vertex, bool skipEndNodes)
{
    if (!end || end->direction == 3 || end->dn.isEmpty())
        return false;
    if (skipEndNodes) {
        if (end->station < kTolerance && !end->isStart)
            return false;
        if (end->station > line->length - kTolerance && end->isStart)
            return false;
    }
    if (end->isStart == 0)
        return end->station < vertex->station + kTolerance;
    if (end->isStart == 1)
        return end->station > vertex->station - kTolerance;
    return false;
}

// The part's outside-diameter property for the end: "DIAMETER_O" with the marker's name, else "DIAMETER_O";
// null when the part has neither. The caller releases it on the part.
zel_Property* diameterProperty(const sMLPlacedMarkerData* end, zel_PropertyObject*& part)
{
    part = end->owner ? end->owner->object : nullptr;
    if (!isValid(part))
        return nullptr;
    zel_Property* property = nullptr;
    if (isValid(end->marker)) {
        const zel_UcString named((std::wstring(L"DIAMETER_O") + end->marker->name().asWChar()).c_str());
        property = part->getProperty(named);
    }
    if (!property)
        property = part->getProperty(zel_UcString(L"DIAMETER_O"));
    return property;
}

struct SteelTube {
    const wchar_t* size;
    double outside;
};

// The outside diameters of steel tubes of the nominal sizes DN 10 to DN 600 (series 1 of EN 10220).
constexpr SteelTube kSteelTubes[] = {
    {L"10", 17.2},   {L"15", 21.3},   {L"20", 26.9},   {L"25", 33.7},   {L"32", 42.4},   {L"40", 48.3},   {L"50", 60.3},
    {L"65", 76.1},   {L"80", 88.9},   {L"100", 114.3}, {L"125", 139.7}, {L"150", 168.3}, {L"200", 219.1}, {L"250", 273},
    {L"300", 323.9}, {L"350", 355.6}, {L"400", 406.4}, {L"450", 457},   {L"500", 508},   {L"600", 610},
};

}  // namespace overlay_selection

using namespace overlay_selection;

bool owu_MLController::buildSelection(vc_TokenString& selection, sMLData* line, int kind, const vc_String& size1,
                                      const vc_String& size2)
{
    selection = vc_TokenString();
    if (!isValidData(line) || !isKind(kind))
        return false;
    selection.addWord(vc_String(L"0"));
    selection.addWord(vc_String(L"1"));
    const sMLConfigData& config = *line->config;
    for (int slot = 0; slot < kMLParameterSlots; ++slot) {
        const vc_String& name = config.selectProperty[kind][slot];
        if (name.isEmpty())
            continue;
        vc_String value;
        if (slot == ML_SLOT_DN && !size1.isEmpty())
            value = size1;
        else if (slot == ML_SLOT_DN1 && !size1.isEmpty())
            value = size1;
        else if (slot == ML_SLOT_DN2 && !size2.isEmpty())
            value = size2;
        else
            value = getPropertyValueOf(line->lineObject, name);
        if (!value.isEmpty())
            addTriple(selection, name, value);
    }
    if (kind == ML_CONNECTION && !m_nextFixedLength.isEmpty()) {
        addTriple(selection, vc_String(L"LENGTH"), m_nextFixedLength);
        m_nextFixedLength = vc_String();
    }
    return true;
}

const vc_String& owu_MLController::partPropertyName(sMLData* line, int kind, int slot)
{
    static const vc_String none;
    if (!isValidData(line) || !isKind(kind) || slot < 0 || slot >= kMLParameterSlots)
        return none;
    return line->config->partProperty[kind][slot];
}

vc_TokenString owu_MLController::buildArcSelection(sMLData* line, sMLVertexData* vertex, double angle)
{
    vc_TokenString selection;
    vc_String size;
    double diameter = 0;
    nominalSizeAt(line, vertex, size, diameter);
    if (vertex && vertex->flipped && line && line->config && !line->config->round &&
        (typeIs(line->lineObject, "QBR-3DDL") || typeIs(line->lineObject, "QBR-3DTL")))
        swapDimensions(size);
    if (!buildSelection(selection, line, m_arcKind, size, vc_String()))
        return selection;
    const sMLConfigData& config = *line->config;
    if (angle > owu_overlay::kEqualPoint) {
        char degrees[64];
        std::snprintf(degrees, sizeof degrees, "%.1f", angle * 180.0 / std::numbers::pi);
        addTriple(selection, config.selectProperty[m_arcKind][ML_SLOT_ANGLE], vc_String(degrees));
    }
    if (m_arcKind == ML_ARC) {
        vc_String factor;
        if (isValid(line->majorObject)) {
            factor = getPropertyValueOf(line->majorObject, config.partProperty[ML_ARC][ML_SLOT_RAD_FACTOR]);
            if (factor.find(L'.') < 0)
                factor += L".0";
        } else {
            factor = vc_String(L"1.5");
        }
        addTriple(selection, config.selectProperty[ML_ARC][ML_SLOT_RAD_FACTOR], factor);
    }
    return selection;
}

// The size is that of the nearest suitable end of a placed part: an end that leaves a part towards the vertex
// (an end marker before it, a start marker after it). The ends are sorted by station, so the search starts at
// the vertex's station and walks outwards on both sides, stopping on each side once the distance exceeds the
// best found; of two ends at the same distance the earlier in the list wins, as in a walk over all of them.
// The order holds up to the tolerance only (ends closer than it are put end markers first), so a side stops
// only when it is farther than the best by more than any such displacement can be.
bool owu_MLController::nominalSizeAt(sMLData* line, sMLVertexData* vertex, vc_String& size, double& diameter)
{
    size = vc_String();
    diameter = 0;
    if (!isValidData(line) || !vertex)
        return false;

    const vc_Collection<sMLPlacedMarkerData>& ends = line->placedMarkers;
    const int count = int(ends.count());
    const double at = vertex->station;

    // The first end at or after the vertex's station.
    int lo = 0;
    int hi = count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const sMLPlacedMarkerData* end = ends.at(uint32_t(mid));
        if (end && end->station < at)
            lo = mid + 1;
        else
            hi = mid;
    }

    double best = line->length + 100;
    int bestIndex = -1;
    const sMLPlacedMarkerData* winner = nullptr;
    bool winnerHasProperty = false;
    double winnerDiameter = 0;

    auto consider = [&](int index, double distance) {
        const sMLPlacedMarkerData* end = ends.at(uint32_t(index));
        if (!maySupply(end, line, vertex, m_skipEndNodes))
            return;
        if (!(distance < best || (distance == best && index < bestIndex)))
            return;
        zel_PropertyObject* part = nullptr;
        zel_Property* property = nullptr;
        guarded(__LINE__, [&] { property = diameterProperty(end, part); });
        if (!property && !m_skipEndNodes)
            return;
        const bool hasProperty = property != nullptr;
        double value = 0;
        if (hasProperty) {
            guarded(__LINE__, [&] { value = property->doubleValue(); });
            part->deleteProperty(property);
        }
        best = distance;
        bestIndex = index;
        winner = end;
        winnerHasProperty = hasProperty;
        winnerDiameter = value;
    };

    for (int i = lo - 1; i >= 0; --i) {
        const sMLPlacedMarkerData* end = ends.at(uint32_t(i));
        if (!end)
            continue;
        if (end->station < at - best - kOrderSlack)
            break;
        consider(i, std::fabs(end->station - at));
    }
    for (int i = lo; i < count; ++i) {
        const sMLPlacedMarkerData* end = ends.at(uint32_t(i));
        if (!end)
            continue;
        if (end->station > at + best + kOrderSlack)
            break;
        consider(i, std::fabs(end->station - at));
    }

    if (winner) {
        size = winner->dn;
        diameter = winnerHasProperty ? winnerDiameter : outsideDiameter(size);
    } else {
        size = line->dn;
        diameter = outsideDiameter(size);
    }
    return true;
}

bool owu_MLController::vertexDN(sMLData* line, int index, vc_String& size, double& diameter)
{
    size = vc_String();
    diameter = 0;
    if (!isValidData(line) || !isVertexIndex(line, index) || index >= int(line->vertices.size()))
        return false;
    return nominalSizeAt(line, &line->vertices[std::size_t(index)], size, diameter);
}

double owu_MLController::outsideDiameter(const vc_String& size)
{
    if (size.isEmpty())
        return 0;
    vc_String text(size);
    text.toUpper();
    double diameter = 0;
    if (text.length() >= 3) {
        if (text.left(2) == vc_String(L"DN")) {
            text = text.mid(2);
        } else if (text.left(2) == vc_String(L"OD")) {
            std::wstring rest = text.mid(2).wstr();
            for (wchar_t& c : rest)
                if (c == L',')
                    c = L'.';
            diameter = vc_String(rest).asDouble();
        }
    }
    if (text.find(L'\'') < 0 && text.find(L'"') < 0 && text.find(L'/') < 0)
        for (const SteelTube& tube : kSteelTubes)
            if (text.wstr() == tube.size)
                return tube.outside;
    return diameter;
}
