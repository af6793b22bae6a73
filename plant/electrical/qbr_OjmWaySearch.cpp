// The cable way search: the navigation over areas, rows, terminals and wires,
// the two endpoints and the walk over the areas.

#include "qbr_OjmWaySearch.h"

#include "ow_TypeManager.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "vc_ValueCollection.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"

#include <cstring>

namespace qbr_waysearch {

// The one-element type list of the code; false without type manager.
bool typeList(zel_PropertyObject* object, const char* code, zel_TypeNumberList& list)
{
    ow_TypeManager* types = object ? object->typeManager() : nullptr;
    if (!types)
        return false;
    list.append(types->typeNumber(zel_String(code)));
    return true;
}

void directSubs(zel_PropertyObject* object, int kind, const char* code, vc_Collection<zel_PropertyObject>& result)
{
    zel_TypeNumberList list;
    if (typeList(object, code, list))
        object->collectSubObjectsDeep(result, kind, list, list, 1);
}

zel_PropertyObject* firstMajor(zel_PropertyObject* object, const char* code)
{
    zel_TypeNumberList list;
    if (!typeList(object, code, list))
        return nullptr;
    vc_Collection<zel_PropertyObject> majors;
    object->collectMajorObjectsDeep(majors, ow_LinkKind::STRUCTURE, list, list, 1);
    return majors.count() ? majors.at(0) : nullptr;
}

// The language text of the key to the registered error manager, if any.
void tell(const wchar_t* key)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->showMessage(zel_LangInterface::langStr(vc_String(key)).asWChar());
}

}  // namespace qbr_waysearch

// --- navigation -------------------------------------------------------------------------------------------------

void qbr_OjmWaySearch::rowsOf(zel_PropertyObject* area, vc_Collection<zel_PropertyObject>& rows)
{
    qbr_waysearch::directSubs(area, ow_LinkKind::STRUCTURE, "ZEL-TROW", rows);
}

void qbr_OjmWaySearch::terminalsOf(zel_PropertyObject* row, vc_Collection<zel_PropertyObject>& terminals)
{
    qbr_waysearch::directSubs(row, ow_LinkKind::STRUCTURE, "ZEL-TERM", terminals);
}

void qbr_OjmWaySearch::wiresAt(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& wires)
{
    qbr_waysearch::directSubs(object, ow_LinkKind::CONNECTED, "ZEL-WIRE", wires);
}

zel_PropertyObject* qbr_OjmWaySearch::rowOf(zel_PropertyObject* terminal)
{
    return qbr_waysearch::firstMajor(terminal, "ZEL-TROW");
}

zel_PropertyObject* qbr_OjmWaySearch::areaOf(zel_PropertyObject* row)
{
    return qbr_waysearch::firstMajor(row, "ZEL-AREA");
}

bool qbr_OjmWaySearch::rowAndArea(zel_PropertyObject* terminal, zel_PropertyObject*& row, zel_PropertyObject*& area)
{
    row = rowOf(terminal);
    area = row ? areaOf(row) : nullptr;
    return row && area;
}

zel_PropertyObject* qbr_OjmWaySearch::otherEnd(zel_PropertyObject* wire, zel_PropertyObject* passOver)
{
    if (!wire)
        return nullptr;
    vc_Collection<zel_PropertyObject> objects;
    vc_Collection<vc_TokenString> descriptions;
    wire->collectConnectionPoints(objects, descriptions);
    descriptions.clearAndDestroy();
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i) && objects.at(i) != passOver)
            return objects.at(i);
    return nullptr;
}

zel_PropertyObject* qbr_OjmWaySearch::nextAlongWires(zel_PropertyObject* current, zel_PropertyObject*& previousWire,
                                                     std::set<zel_PropertyObject*>& visited)
{
    vc_Collection<zel_PropertyObject> wires;
    wiresAt(current, wires);
    if (wires.count() == 0)
        return nullptr;
    zel_PropertyObject* wire = wires.at(0);
    if (wire == previousWire) {
        if (wires.count() < 2)
            return nullptr;
        wire = wires.at(1);
    }
    previousWire = wire;
    zel_PropertyObject* end = otherEnd(wire, current);
    if (!end || !visited.insert(end).second)
        return nullptr;
    return end;
}

zel_PropertyObject* qbr_OjmWaySearch::nextWire(zel_PropertyObject* terminal, zel_PropertyObject* wire)
{
    vc_Collection<zel_PropertyObject> wires;
    wiresAt(terminal, wires);
    if (wires.count() < 2)
        return nullptr;
    return wires.at(0) == wire ? wires.at(1) : wires.at(0);
}

zel_PropertyObject* qbr_OjmWaySearch::leavingWire(zel_PropertyObject* terminal)
{
    if (!terminal)
        return nullptr;
    vc_Collection<zel_PropertyObject> objects;
    vc_Collection<vc_TokenString> descriptions;
    terminal->collectConnectionPoints(objects, descriptions);
    const vc_String wanted(startIsEndDevice ? L"E" : L"A");
    zel_PropertyObject* found = nullptr;
    for (std::uint32_t i = 0; i < objects.count() && i < descriptions.count() && !found; ++i)
        if (descriptions.at(i) && descriptions.at(i)->word(0) == wanted)
            found = objects.at(i);
    descriptions.clearAndDestroy();
    return found;
}

bool qbr_OjmWaySearch::isOnWay(zel_PropertyObject* object)
{
    return object && !object->getPropertyValue(L"NDS_WAY").isEmpty();
}

zel_PropertyObject* qbr_OjmWaySearch::firstFreeTerminal(zel_PropertyObject* row)
{
    vc_Collection<zel_PropertyObject> terminals;
    terminalsOf(row, terminals);
    for (std::uint32_t i = 0; i < terminals.count(); ++i)
        if (terminals.at(i) && !isOnWay(terminals.at(i)))
            return terminals.at(i);
    return nullptr;
}

zel_PropertyObject* qbr_OjmWaySearch::followTerminals(zel_PropertyObject* endDevice, zel_PropertyObject* firstTerminal,
                                                      zel_PropertyObject* firstWire, std::vector<WayHop>* hops)
{
    // The wires may close a loop through the terminals: each terminal is
    // passed once, and the walk ends at the last new one.
    std::set<zel_PropertyObject*> visited{endDevice, firstTerminal};
    zel_PropertyObject* current = firstTerminal;
    zel_PropertyObject* wire = firstWire;
    zel_PropertyObject* last = current;
    for (;;) {
        last = current;
        zel_PropertyObject* next = nextWire(last, wire);
        if (!next)
            break;
        wire = next;
        current = otherEnd(wire, last);
        if (!current || !visited.insert(current).second)
            break;
        zel_PropertyObject* row = nullptr;
        zel_PropertyObject* area = nullptr;
        if (hops && rowAndArea(current, row, area))
            hops->push_back(WayHop{area, row, current, {}});
    }
    return last;
}

// --- the search -------------------------------------------------------------------------------------------------

bool qbr_OjmWaySearch::search()
{
    wayCounter = 0;
    ways.clear();
    bestDepth.clear();
    wayDetails.clear();
    bounded = false;
    if (!start || !goal)
        return false;
    startRow = nullptr;
    goalRow = nullptr;
    goalTerminal = nullptr;
    zel_PropertyObject* startArea = nullptr;
    bool isEndDevice = false;
    if (!resolveEndpoint(start, true, startArea, isEndDevice))
        return false;
    startIsEndDevice = isEndDevice;
    zel_PropertyObject* goalArea = nullptr;
    bool goalIsEndDevice = false;
    if (!resolveEndpoint(goal, false, goalArea, goalIsEndDevice))
        return false;
    if (!findWays(startArea, goalArea))
        return false;
    return buildWayDetails();
}

bool qbr_OjmWaySearch::resolveEndpoint(zel_PropertyObject* object, bool isStart, zel_PropertyObject*& area,
                                       bool& isEndDevice)
{
    if (!object || !object->typeManager())
        return false;
    if (typeIs(object, "ZEL-TROW")) {
        isEndDevice = false;
        area = areaOf(object);
        if (!area)
            return false;
        (isStart ? startRow : goalRow) = object;
        return true;
    }
    if (!typeIs(object, "ZEL-ENDD"))
        return false;
    isEndDevice = true;
    vc_Collection<zel_PropertyObject> wires;
    wiresAt(object, wires);
    if (wires.count() == 0)
        return false;
    if (isOnWay(object)) {
        qbr_waysearch::tell(L"INFO_NDS_EXIT_CONNECTED");
        return false;
    }
    zel_PropertyObject* terminal = otherEnd(wires.at(0), object);
    if (!terminal)
        return false;
    if (isOnWay(terminal)) {
        qbr_waysearch::tell(L"INFO_NDS_TERMINAL_CONNECTED");
        return false;
    }
    terminal = followTerminals(object, terminal, wires.at(0), nullptr);
    zel_PropertyObject* row = nullptr;
    if (!rowAndArea(terminal, row, area))
        return false;
    if (isStart) {
        startRow = row;
    } else {
        goalRow = row;
        goalTerminal = terminal;
    }
    return true;
}

bool qbr_OjmWaySearch::findWays(zel_PropertyObject* startArea, zel_PropertyObject* goalArea)
{
    bestDepth.clear();
    bestDepth[startArea] = 1;
    firstExpansion = true;
    neighbourCache.clear();
    expansions.clear();
    walk({startArea}, startArea, goalArea);
    neighbourCache.clear();
    expansions.clear();
    return !ways.empty();
}

bool qbr_OjmWaySearch::neighbourAreas(zel_PropertyObject* area, std::vector<zel_PropertyObject*>& result)
{
    if (!area || !area->typeManager())
        return false;
    vc_Collection<zel_PropertyObject> rows;
    rowsOf(area, rows);
    std::set<zel_PropertyObject*> seen(result.begin(), result.end());
    for (std::uint32_t r = 0; r < rows.count(); ++r) {
        zel_PropertyObject* row = rows.at(r);
        if (firstExpansion && row != startRow)
            continue;
        vc_Collection<zel_PropertyObject> terminals;
        terminalsOf(row, terminals);
        for (std::uint32_t t = 0; t < terminals.count(); ++t) {
            zel_PropertyObject* terminal = terminals.at(t);
            vc_Collection<zel_PropertyObject> wires;
            wiresAt(terminal, wires);
            if (wires.count() == 0)
                continue;
            zel_PropertyObject* farTerminal = otherEnd(leavingWire(terminal), terminal);
            zel_PropertyObject* farRow = nullptr;
            zel_PropertyObject* farArea = nullptr;
            if (!farTerminal || !rowAndArea(farTerminal, farRow, farArea))
                continue;
            if (seen.insert(farArea).second)
                result.push_back(farArea);
        }
    }
    return true;
}

void qbr_OjmWaySearch::walk(const std::vector<zel_PropertyObject*>& initialPath, zel_PropertyObject* current,
                            zel_PropertyObject* goalArea)
{
    // The depth-first walk on a stack of its own: one frame per area being
    // expanded, the path shared and grown and shrunk with the frames, copied
    // only for a way found.
    struct Frame {
        const std::vector<zel_PropertyObject*>* neighbours;
        std::size_t next;
    };
    std::vector<zel_PropertyObject*> path = initialPath;
    std::vector<Frame> frames;
    std::vector<zel_PropertyObject*> firstNeighbours;
    bool full = false;

    // Ends the area's turn at once (the goal, or no neighbours) or opens its frame.
    auto enter = [&](zel_PropertyObject* area) {
        if (area == goalArea) {
            ++wayCounter;
            vc_String name;
            name.format(L"Weg %d", wayCounter);
            ways[name] = path;
            if (ways.size() >= kMaxWays)
                full = bounded = true;
            return false;
        }
        const std::vector<zel_PropertyObject*>* neighbours = nullptr;
        if (firstExpansion) {
            if (!neighbourAreas(area, firstNeighbours))
                return false;
            neighbours = &firstNeighbours;
        } else {
            auto cached = neighbourCache.find(area);
            if (cached == neighbourCache.end()) {
                std::vector<zel_PropertyObject*> found;
                if (!neighbourAreas(area, found))
                    return false;
                cached = neighbourCache.emplace(area, std::move(found)).first;
            }
            neighbours = &cached->second;
        }
        firstExpansion = false;
        ++expansions[area];
        frames.push_back(Frame{neighbours, 0});
        return true;
    };

    enter(current);
    while (!frames.empty() && !full) {
        Frame& top = frames.back();
        if (top.next >= top.neighbours->size()) {
            frames.pop_back();
            if (!frames.empty())
                path.pop_back();
            continue;
        }
        zel_PropertyObject* n = (*top.neighbours)[top.next++];
        const std::uint64_t d = path.size();
        auto known = bestDepth.find(n);
        if (known != bestDepth.end()) {
            if (known->second <= d)
                continue;
            if (expansions[n] >= kMaxExpansions) {
                bounded = true;
                continue;
            }
            known->second = d;
        } else if (n != goalArea) {
            bestDepth[n] = d;
        }
        path.push_back(n);
        if (!enter(n))
            path.pop_back();
    }
}
