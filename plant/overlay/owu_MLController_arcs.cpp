// The arcs at the vertices of a centre line. The catalogue offers bends only
// at certain angles, so the deflection at each vertex is split into a
// sequence of catalogue bends, each cut to the angle it covers on the line:
// as many of the largest bend as fit whole, then the smallest bend that
// covers the rest. A rest too small for a bend of its own is absorbed by the
// last whole bend, or shared with it when it is below the smallest cut
// angle. The first bend is placed on the vertex, the others chained to it.

#include "owu_ConnectionManager.h"
#include "owu_MLController.h"
#include "owu_MLSupport.h"

#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cmath>

namespace overlay_arcs {

using namespace owu_overlay;

inline bool isBendingPoint(const sMLPlacedObjectData* placed)
{
    return placed && isValid(placed->object) && typeIs(placed->object, kBendingPoint);
}

}  // namespace overlay_arcs

using namespace owu_overlay;
using namespace overlay_arcs;

bool owu_MLController::generateArcs(sMLData* line)
{
    if (!isValidData(line))
        return false;
    std::vector<int> starts;
    std::vector<int> ends;
    bool ranges = false;
    if (typeIs(line->majorObject, "ZEL-PLIN") && isValid(line->majorObject))
        ranges = bendingRanges(line, starts, ends);

    for (int i = 1; i < line->vertexCount - 1; ++i) {
        sMLVertexData& vertex = line->vertices[i];
        if (ranges && starts.size() == ends.size()) {
            bool inside = false;
            for (std::size_t k = 0; k < starts.size() && !inside; ++k)
                inside = starts[k] < i && i <= ends[k];
            if (inside)
                continue;
        }
        if (!(vertex.station > line->rangeStart + kTolerance && vertex.station < line->rangeEnd - kTolerance))
            continue;
        bool hasArc = false;
        for (sMLPlacedObjectData* placed = vertex.firstPlaced; placed && !hasArc; placed = placed->next)
            hasArc = placed->kind == m_arcKind;
        if (hasArc)
            continue;

        std::vector<double> catalogued;
        std::vector<double> cuts;
        const int bends = splitArc(line, &vertex, catalogued, cuts);
        if (bends <= 0) {
            showWarning(text(L"W2010_ARC_NOT_GENERATED"), nullptr);
            continue;
        }
        zel_XObjectGraphic* previous = nullptr;
        for (int j = 0; j < bends; ++j) {
            zel_XObjectGraphic* graphic = j == 0 ? placeFirstArc(line, i, catalogued[j], cuts[j])
                                                 : placeNextArc(line, i, catalogued[j], cuts[j], previous);
            if (!graphic) {
                showWarning(text(L"W2010_ARC_NOT_GENERATED"), nullptr);
                return false;
            }
            showInfo(text(L"I2050_ARC_GENERATED"), graphic);
            previous = graphic;
        }
    }
    return true;
}

int owu_MLController::splitArc(sMLData* line, sMLVertexData* vertex, std::vector<double>& catalogued,
                               std::vector<double>& cuts)
{
    catalogued.clear();
    cuts.clear();
    if (!isValidData(line) || !vertex)
        return 0;

    vc_TokenString selection = buildArcSelection(line, vertex, 0);
    const vc_String& type = line->config->elementType[m_arcKind];
    if (isValid(m_pipeClass)) {
        guarded(__LINE__, [&] {
            std::wstring name = L"SELTYPE_" + type.wstr();
            std::replace(name.begin(), name.end(), L'-', L'_');
            const vc_String value = getPropertyValueOf(m_pipeClass, name.c_str());
            if (value.length() > 0)
                owu_ConnectionManager::addCriterion(selection, m_selTypeProp, vc_String(L"="), value);
        });
    }

    std::vector<double> angles;
    catalogAngles(type, line->catalog, selection, line->config->selectProperty[m_arcKind][ML_SLOT_ANGLE], angles);
    if (angles.empty()) {
        showError(text(L"E2051_ARC_IN_CATALOG_NOT_FOUND"), nullptr);
        return 0;
    }

    const double deflection = std::fabs(M_PI - vertex->angle);
    const double largest = angles.front();
    const double tolerance = line->cutAngleTolerance;
    const double minimum = line->minCutAngle;
    int whole = 0;
    double rest = deflection;
    countWholeArcs(deflection, minimum, tolerance, largest, whole, rest);

    for (int j = 0; j < whole; ++j) {
        catalogued.push_back(largest);
        cuts.push_back(largest);
    }
    if (whole > 0 && tolerance > rest)
        cuts.back() = largest + rest;
    if (whole > 0 && tolerance < rest && rest < minimum) {
        // A rest below the smallest cut angle cannot stand alone: the last whole bend gives half of its
        // sweep to it.
        const double half = cuts.back() / 2;
        cuts.back() = half;
        rest += half;
    }
    if (rest > tolerance) {
        double best = 360;
        int chosen = -1;
        for (int k = int(angles.size()) - 1; k >= 0; --k) {
            const double difference = angles[k] - rest;
            // A bend of exactly the rest covers it, whatever the last digit of the subtraction says.
            if (difference >= -kTolerance && difference < best) {
                best = difference;
                chosen = k;
            }
        }
        if (chosen >= 0) {
            catalogued.push_back(angles[chosen]);
            cuts.push_back(rest);
        }
    }
    return int(catalogued.size());
}

int owu_MLController::countWholeArcs(double deflection, double minCutAngle, double tolerance, double largestAngle,
                                     int& count, double& rest)
{
    if (deflection < tolerance + kTolerance || deflection < minCutAngle + kTolerance || largestAngle <= 0) {
        count = 0;
        rest = deflection;
        return count;
    }
    count = int(std::floor(deflection / largestAngle + kTolerance));
    rest = deflection - count * largestAngle;
    return count;
}

void owu_MLController::catalogAngles(const vc_String& type, const vc_String& catalog, const vc_TokenString& selection,
                                     const vc_String& column, std::vector<double>& angles)
{
    angles.clear();
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_ErrorManager* manager = context.errorManager();
    if (!manager)
        return;
    vc_TokenString asked(selection);
    vc_Collection<vc_TokenString> selections;
    selections.append(&asked);
    std::vector<std::vector<vc_TokenString>> result;
    vc_Collection<vc_String> noNames;
    vc_Collection<vc_String> noValues;
    vc_Collection<vc_String>* names = nullptr;
    vc_Collection<vc_String>* values = nullptr;
    guarded(__LINE__, [&] { context.rightLists(names, values); });
    vc_String language;
    if (zel_PropertyObject* project = context.currentProject(); isValid(project))
        language = getPropertyValueOf(project, L"LANGUAGE");
    const vc_TokenString columns(column, vc_String(L";"));
    guarded(__LINE__, [&] {
        manager->queryCatalog(zel_String(type.asWChar()), catalog, selections, result, names ? *names : noNames,
                              values ? *values : noValues, context.currentUserName(), vc_String(),
                              context.selectorTokens(), language, columns);
    });
    selections.clear();

    std::vector<vc_String> texts;
    for (const std::vector<vc_TokenString>& entry : result)
        for (const vc_TokenString& value : entry)
            if (value.word(1) == column)
                texts.push_back(value.word(0));
    insertSorted(texts);
    for (const vc_String& t : texts)
        angles.push_back(t.asDouble() * M_PI / 180);
}

// The values are ordered as numbers, so that 45 comes before 5, and each value is kept once ("90" and
// "90.0" are one angle): the split takes the first as its largest bend.
void owu_MLController::insertSorted(std::vector<vc_String>& texts)
{
    std::stable_sort(texts.begin(), texts.end(),
                     [](const vc_String& a, const vc_String& b) { return a.asDouble() > b.asDouble(); });
    texts.erase(std::unique(texts.begin(), texts.end(),
                            [](const vc_String& a, const vc_String& b) { return a.asDouble() == b.asDouble(); }),
                texts.end());
}

zel_XObjectGraphic* owu_MLController::placeFirstArc(sMLData* line, int vertex, double catalogAngle, double cutAngle)
{
    if (!isValidData(line) || !isVertexIndex(line, vertex))
        return nullptr;
    vc_TokenString selection = buildArcSelection(line, &line->vertices[vertex], catalogAngle);
    zel_XObjectGraphic* graphic =
        createCatalogPart(line->catalog, line->config->elementType[m_arcKind], selection, true, 0);
    if (!isValid(graphic))
        return nullptr;
    placeArc(graphic, line, vertex, cutAngle);
    if (m_fixedLengths.count() > 0)
        connectGeneratedPart(graphic, line, false);
    return graphic;
}

zel_XObjectGraphic* owu_MLController::placeNextArc(sMLData* line, int vertex, double catalogAngle, double cutAngle,
                                                   zel_XObjectGraphic* previous)
{
    if (!isValidData(line) || !isVertexIndex(line, vertex))
        return nullptr;
    vc_TokenString selection = buildArcSelection(line, &line->vertices[vertex], catalogAngle);
    zel_XObjectGraphic* graphic =
        createCatalogPart(line->catalog, line->config->elementType[m_arcKind], selection, true, 0);
    if (!isValid(graphic))
        return nullptr;
    chainArc(graphic, line, vertex, cutAngle, previous);
    return graphic;
}

bool owu_MLController::bendingRanges(sMLData* line, std::vector<int>& starts, std::vector<int>& ends)
{
    starts.clear();
    ends.clear();
    if (!line)
        return false;
    bool found = false;
    for (uint32_t i = 0; i < line->placedObjects.count() && !found; ++i)
        found = isBendingPoint(line->placedObjects.at(i));
    if (!found)
        return false;
    bool toStarts = true;
    for (uint32_t i = 0; i < line->placedMarkers.count(); ++i) {
        const sMLPlacedMarkerData* end = line->placedMarkers.at(i);
        if (!end || !isBendingPoint(end->owner))
            continue;
        (toStarts ? starts : ends).push_back(end->segmentIndex);
        toStarts = !toStarts;
    }
    return true;
}
