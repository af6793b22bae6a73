// The details of the ways found: the hops a cable passes, with the jumpers
// to set, and the name list, jumper counts and cells of the way dialogs.

#include "qbr_OjmWaySearch.h"

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_ValueCollection.h"
#include "zel_PropertyObject.h"

namespace qbr_waysearch_details {}  // namespace qbr_waysearch_details

bool qbr_OjmWaySearch::startChain(zel_PropertyObject* endDevice, zel_PropertyObject*& row,
                                  zel_PropertyObject*& terminal, std::vector<WayHop>& hops)
{
    row = nullptr;
    terminal = nullptr;
    if (!endDevice || !endDevice->typeManager())
        return false;
    hops.push_back(WayHop{endDevice, nullptr, nullptr, {}});
    vc_Collection<zel_PropertyObject> wires;
    wiresAt(endDevice, wires);
    if (wires.count() == 0)
        return false;
    zel_PropertyObject* first = otherEnd(wires.at(0), endDevice);
    if (!first)
        return false;
    zel_PropertyObject* firstRow = nullptr;
    zel_PropertyObject* firstArea = nullptr;
    if (rowAndArea(first, firstRow, firstArea))
        hops.push_back(WayHop{firstArea, firstRow, first, {}});
    terminal = followTerminals(endDevice, first, wires.at(0), &hops);
    row = rowOf(terminal);
    return true;
}

bool qbr_OjmWaySearch::buildWayDetails()
{
    std::vector<WayHop> startHops;
    zel_PropertyObject* firstRow = nullptr;
    zel_PropertyObject* firstTerminal = nullptr;
    if (!typeIs(start, "ZEL-TROW"))
        startChain(start, firstRow, firstTerminal, startHops);
    else
        firstRow = start;

    for (const auto& [name, areas] : ways) {
        std::vector<WayHop> hops;
        // The last start hop comes again from the first step.
        if (startHops.size() >= 2)
            hops.assign(startHops.begin(), startHops.end() - 1);
        zel_PropertyObject* row = firstRow;
        zel_PropertyObject* terminal = firstTerminal;
        zel_PropertyObject* area = areas.empty() ? nullptr : areas.front();
        for (std::size_t i = 1; i < areas.size(); ++i) {
            if (!stepToArea(area, areas[i], row, terminal, hops))
                return false;
            area = areas[i];
        }
        WayHop last{area, row, terminal, {}};
        if (goalTerminal && goalTerminal != terminal)
            last.jumpers.emplace_back(terminal, goalTerminal);
        hops.push_back(last);
        if (goalTerminal && (goalRow != row || goalTerminal != terminal))
            hops.push_back(WayHop{area, goalRow, goalTerminal, {}});
        if (typeIs(start, "ZEL-TROW") && goalTerminal)
            goalChain(hops);
        wayDetails[name] = std::move(hops);
    }
    return true;
}

bool qbr_OjmWaySearch::stepToArea(zel_PropertyObject* currentArea, zel_PropertyObject* nextArea,
                                  zel_PropertyObject*& currentRow, zel_PropertyObject*& currentTerminal,
                                  std::vector<WayHop>& hops)
{
    if (!currentArea || !currentArea->typeManager())
        return false;
    vc_Collection<zel_PropertyObject> rows;
    rowsOf(currentArea, rows);
    for (std::uint32_t r = 0; r < rows.count(); ++r) {
        zel_PropertyObject* row = rows.at(r);
        vc_Collection<zel_PropertyObject> terminals;
        terminalsOf(row, terminals);
        for (std::uint32_t t = 0; t < terminals.count(); ++t) {
            zel_PropertyObject* leaving = terminals.at(t);
            if (isOnWay(leaving))
                continue;
            vc_Collection<zel_PropertyObject> wires;
            wiresAt(leaving, wires);
            for (std::uint32_t w = 0; w < wires.count(); ++w) {
                zel_PropertyObject* wire = wires.at(w);
                zel_PropertyObject* farTerminal = otherEnd(wire, leaving);
                zel_PropertyObject* farRow = nullptr;
                zel_PropertyObject* farArea = nullptr;
                if (!farTerminal || !rowAndArea(farTerminal, farRow, farArea) || farArea != nextArea)
                    continue;
                bool jumper = false;
                if (row == currentRow) {
                    if (!currentTerminal)
                        currentTerminal = firstFreeTerminal(currentRow);
                } else {
                    jumper = true;
                    if (!currentTerminal) {
                        if (wires.count() >= 2) {
                            zel_PropertyObject* joined = findJumperTerminal(leaving, wire, currentRow);
                            if (!joined)
                                continue;
                            currentTerminal = joined;
                        } else {
                            currentTerminal = firstFreeTerminal(currentRow);
                            if (!currentTerminal)
                                continue;
                        }
                    } else if (wires.count() >= 2) {
                        // Another wire already joins the two terminals.
                        if (findJumperTerminal(leaving, wire, currentRow) != currentTerminal)
                            continue;
                        jumper = false;
                    }
                }
                WayHop hop{currentArea, currentRow, currentTerminal, {}};
                if (jumper)
                    hop.jumpers.emplace_back(currentTerminal, leaving);
                hops.push_back(hop);
                if (jumper)
                    hops.push_back(WayHop{currentArea, row, leaving, {}});
                currentRow = farRow;
                currentTerminal = farTerminal;
                return true;
            }
        }
    }
    return true;
}

zel_PropertyObject* qbr_OjmWaySearch::findJumperTerminal(zel_PropertyObject* terminal, zel_PropertyObject* wire,
                                                         zel_PropertyObject* currentRow)
{
    vc_Collection<zel_PropertyObject> wires;
    wiresAt(terminal, wires);
    for (std::uint32_t i = 0; i < wires.count(); ++i) {
        if (wires.at(i) == wire)
            continue;
        zel_PropertyObject* end = otherEnd(wires.at(i), terminal);
        if (!end)
            continue;
        zel_PropertyObject* row = rowOf(end);
        if (row && row == currentRow)
            return end;
    }
    return nullptr;
}

bool qbr_OjmWaySearch::goalChain(std::vector<WayHop>& hops)
{
    if (!goalTerminal || !goalTerminal->typeManager())
        return false;
    // A closed loop of wires ends the chain at the first object met again.
    std::set<zel_PropertyObject*> visited{goalTerminal};
    zel_PropertyObject* current = goalTerminal;
    zel_PropertyObject* previousWire = nullptr;
    zel_PropertyObject* lastEnd = nullptr;
    while (zel_PropertyObject* end = nextAlongWires(current, previousWire, visited)) {
        lastEnd = end;
        zel_PropertyObject* row = nullptr;
        zel_PropertyObject* area = nullptr;
        if (!rowAndArea(end, row, area))
            break;
        hops.push_back(WayHop{area, row, end, {}});
        current = end;
    }
    if (typeIs(lastEnd, "ZEL-ENDD"))
        hops.push_back(WayHop{lastEnd, nullptr, nullptr, {}});
    return true;
}

std::int64_t qbr_OjmWaySearch::buildResultLists(vc_Collection<vc_String>& names, vc_ValueCollection<int>& jumperCounts,
                                                vc_Collection<vc_Collection<vc_Collection<vc_String>>>& lines)
{
    // A missing row or terminal repeats the cell before it: one running text
    // and one jumper flag serve all ways.
    vc_String text;
    bool previousHadJumper = false;
    for (const auto& [name, hops] : wayDetails) {
        auto* wayLines = new vc_Collection<vc_Collection<vc_String>>;
        int jumpers = 0;
        for (const WayHop& hop : hops) {
            auto* cells = new vc_Collection<vc_String>;
            bool endDevice = false;
            if (hop.area) {
                endDevice = typeIs(hop.area, "ZEL-ENDD");
                text = getPropertyValueOf(hop.area, endDevice ? L"OJM_CALCPLANTNO" : L"AREA_NO");
            }
            cells->append(new vc_String(text));
            if (endDevice) {
                cells->append(new vc_String(L"AUSLASS"));
                cells->append(new vc_String(L"1"));
            } else {
                if (hop.row)
                    text = getPropertyValueOf(hop.row, L"DEVICE");
                cells->append(new vc_String(text));
                if (hop.terminal)
                    text = getPropertyValueOf(hop.terminal, L"TERM_ID");
                cells->append(new vc_String(text));
            }
            if (previousHadJumper) {
                cells->append(new vc_String(L"pc"));
                previousHadJumper = false;
            }
            if (!hop.jumpers.empty()) {
                cells->append(new vc_String(L"pc"));
                previousHadJumper = true;
                ++jumpers;
            } else {
                previousHadJumper = false;
            }
            wayLines->append(cells);
        }
        lines.append(wayLines);
        jumperCounts.append(jumpers);
        names.append(new vc_String(name));
    }
    return std::int64_t(wayDetails.size());
}
