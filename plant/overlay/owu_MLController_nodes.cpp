// owu_MLController: branch nodes. Where three lines of one type end at one
// point the overlay makes a T element or an outlet there, where four end it
// makes an X element; a line end that already carries a branch part is not
// free, and then nothing is made at that node.

#include "owu_MLController.h"

#include "owu_MLNodeRecords.h"
#include "owu_MLSupport.h"

#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <cmath>
#include <utility>
#include <vector>

namespace overlay_branch_nodes {

using owu_overlay::kTolerance;

// The markers of the lines of the record's type whose ends lie at the record's start (or end).
void appendNodeMarkers(sMLData* line, bool atStart, std::vector<zel_XConnectionMarker*>& node)
{
    for (uint32_t i = 0; i < line->placedMarkers.count(); ++i) {
        sMLPlacedMarkerData* entry = line->placedMarkers.at(i);
        if (!entry || !isValid(entry->marker) || !entry->owner || !isValid(entry->owner->object))
            continue;
        const bool there = atStart ? entry->station < kTolerance : entry->station > line->length - kTolerance;
        if (there && isValid(line->lineObject) && entry->owner->object->type() == line->lineObject->type())
            node.push_back(entry->marker);
    }
}

// The number of leading markers of the node list whose lines are free there.
std::size_t countFree(owu_MLController& controller, const std::vector<zel_XConnectionMarker*>& node)
{
    std::size_t n = 0;
    while (n < node.size() && controller.isFreeLineEnd(node[n]))
        ++n;
    return n;
}

void generateAt(owu_MLController& controller, const std::vector<zel_XConnectionMarker*>& node)
{
    if (node.size() != 3 && node.size() != 4)
        return;
    std::vector<zel_XConnection*> lines;
    for (zel_XConnectionMarker* marker : node) {
        auto* line = dynamic_cast<zel_XConnection*>(marker->objectGraphic());
        if (!line)
            return;
        lines.push_back(line);
    }
    const zel_Point point = node[0]->getOrigin();
    if (lines.size() == 3)
        controller.generateTNode(point, lines[0], lines[1], lines[2]);
    else
        controller.generateXNode(point, lines[0], lines[1], lines[2], lines[3]);
}

}  // namespace overlay_branch_nodes

bool owu_MLController::isBranchKind(int kind)
{
    return kind == ML_T_ELEMENT || kind == ML_OUTLET || kind == ML_X_ELEMENT;
}

bool owu_MLController::processBranchNodes(sMLData* line)
{
    using namespace overlay_branch_nodes;
    if (!isValidData(line))
        return false;
    const bool startTrimmed = isStartTrimmed(line);
    const bool endTrimmed = isEndTrimmed(line);
    if (startTrimmed && endTrimmed)
        return true;
    return guarded(__LINE__, [&] {
        vc_Collection<zel_XConnectionMarker> ends;
        line->line->getConnectionMarkers(ends);
        if (ends.count() < 2 || !isValid(ends.at(0)) || !isValid(ends.at(1)))
            return;
        std::vector<zel_XConnectionMarker*> start{ends.at(0)};
        std::vector<zel_XConnectionMarker*> end{ends.at(1)};
        if (!startTrimmed)
            appendNodeMarkers(line, true, start);
        if (!endTrimmed)
            appendNodeMarkers(line, false, end);
        // Both nodes are judged before either gets a part: a part made at one end must not make the
        // other end look taken.
        // Only a node of three or four lines can get a part; the others need no record of their lines.
        const auto judged = [](const std::vector<zel_XConnectionMarker*>& n) { return n.size() == 3 || n.size() == 4; };
        const bool startFree = judged(start) && countFree(*this, start) == start.size();
        const bool endFree = judged(end) && countFree(*this, end) == end.size();
        if (!startTrimmed && startFree)
            generateAt(*this, start);
        if (!endTrimmed && endFree)
            generateAt(*this, end);
    });
}

bool owu_MLController::isFreeLineEnd(zel_XConnectionMarker* marker)
{
    if (!isValid(marker))
        return false;
    bool free = false;
    sMLData* record = nullptr;
    const bool read = guarded(__LINE__, [&] {
        record = createData(marker->objectGraphic());
        if (!record || !buildPlacedObjects(record))
            return;
        const int end = marker->getLineEnd();
        if (end == 1 || end == 2) {
            free = true;
            for (uint32_t i = 0; i < record->placedMarkers.count() && free; ++i) {
                const sMLPlacedMarkerData* entry = record->placedMarkers.at(i);
                if (!entry || !entry->owner || !isBranchKind(entry->owner->kind))
                    continue;
                // A branch part that leaves the line towards the start (or the end) holds that end.
                if (end == 1 && entry->direction == 2 && !entry->isStart)
                    free = false;
                if (end == 2 && entry->direction == 1 && entry->isStart)
                    free = false;
            }
        }
    });
    // Also after a caught error: the record goes, and the end counts as taken.
    if (record)
        deleteData(record);
    return read && free;
}

bool owu_MLController::generateTNode(const zel_Point& node, zel_XConnection* a, zel_XConnection* b, zel_XConnection* c)
{
    using namespace overlay_nodes;
    NodeRecords made(*this);
    if (!made.make({a, b, c}))
        return false;

    guarded(__LINE__, [&] {
        const auto& ends = made.ends;
        const zel_Point a0 = ends[0][0]->storedOrigin(), a1 = ends[0][1]->storedOrigin();
        const zel_Point b0 = ends[1][0]->storedOrigin(), b1 = ends[1][1]->storedOrigin();
        const zel_Point c0 = ends[2][0]->storedOrigin(), c1 = ends[2][1]->storedOrigin();
        const zel_Point as[2] = {a0, a1};
        const zel_Point bs[2] = {b0, b1};
        const zel_Point cs[2] = {c0, c1};
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 2; ++k)
                for (int l = 0; l < 2; ++l) {
                    const zel_Point& m = as[j];
                    if (m.distance(bs[k]) + m.distance(cs[l]) + m.distance(node) >= owu_overlay::kTolerance)
                        continue;
                    NodeLine la = nodeLine(made.records[0], ends[0][std::size_t(j)], j);
                    NodeLine lb = nodeLine(made.records[1], ends[1][std::size_t(k)], k);
                    NodeLine lc = nodeLine(made.records[2], ends[2][std::size_t(l)], l);
                    const vc_String catalog = firstCatalog({la, lb, lc});
                    if (catalog.isEmpty())
                        continue;
                    // A and B are the straight run, C the branch.
                    if (formRun(la, lb)) {
                    } else if (formRun(la, lc)) {
                        std::swap(lb, lc);
                    } else if (formRun(lb, lc)) {
                        NodeLine oldA = la;
                        la = lb;
                        lb = lc;
                        lc = oldA;
                    } else {
                        continue;
                    }
                    vc_String dnA, dnB, dnC;
                    double odA = 0, odB = 0, odC = 0;
                    vertexDN(la.record, la.vertex, dnA, odA);
                    vertexDN(lb.record, lb.vertex, dnB, odB);
                    vertexDN(lc.record, lc.vertex, dnC, odC);
                    const bool duct = isDuctOrTrench(la.record->lineObject);
                    int swap = 0;
                    if (duct)
                        swap = checkBranchOrientation(la.record, lb.record, lc.record, la.direction, lc.direction,
                                                      la.vertex, lb.vertex, lc.vertex, dnA, dnB, dnC);
                    const vc_String tType = elementType(la.record, ML_T_ELEMENT);

                    zel_XObjectGraphic* part = nullptr;
                    if (m_branchCatalogId.isEmpty()) {
                        part = createTElement(la.record, m, la.direction, lc.direction, lb.direction, dnA, dnB, dnC,
                                              catalog, tType, vc_String(), false);
                    } else {
                        part = branchFromTable(la.record, m, la.direction, lb.direction, lc.direction, dnA, dnB, dnC,
                                               catalog, tType);
                        if (!part) {
                            ++m_errorCount;
                            showWarning(text(L"W2053_OUTLET_NOT_GENERATED"), nullptr);
                            continue;
                        }
                    }
                    if (part) {
                        if (duct && swap == 1)
                            if (zel_PropertyObject* object = part->getGraphicObject(); isValid(object))
                                object->setPropertyText(vc_String(L"SWAP"), vc_String(L"1"), true);
                        showInfo(text(L"I2040_TELEMENT_GENERATED"), part);
                    }
                    // A branch thinner than both run ends may be an outlet.
                    if (!part && odA > odC && odB > odC) {
                        part = createOutlet(m, la.direction, lc.direction, dnC, dnA, catalog,
                                            elementType(la.record, ML_OUTLET), vc_String(), false);
                        if (part)
                            showInfo(text(L"I2041_OUTLET_GENERATED"), part);
                    }
                    // Last, an equal T in the main size; its catalogue miss is reported.
                    if (!part) {
                        part = createTElement(la.record, m, la.direction, lc.direction, lb.direction, dnA, dnA, dnA,
                                              catalog, tType, vc_String(), true);
                        if (part)
                            showInfo(text(L"I2040_TELEMENT_GENERATED"), part);
                    }
                    if (!part)
                        showWarning(text(L"W2053_OUTLET_NOT_GENERATED"), nullptr);
                }
    });
    return true;
}
