// Terminals: the bridged neighbours of a terminal in its row, the terminal
// rows and terminals of a device, and the wires on one potential.
#include "owu_ElectricUtil.h"

#include "owu_ElectricSupport.h"
#include "zel_ObjectSorter.h"

#include <unordered_set>
#include <vector>

using namespace owu_electric;

namespace electric_terminals {

void sortBy(vc_Collection<zel_PropertyObject>& objects, const char* keys)
{
    zel_ObjectSorter sorter(zel_TokenString(keys, ";"));
    sorter.sort(objects);
}

// The rows a terminal sits in, or the row itself.
void ownRows(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& rows)
{
    if (typeIs(object, "ZEL-TERM"))
        majorsOf(object, ow_LinkKind::STRUCTURE, "ZEL-TROW", rows);
    else if (typeIs(object, "ZEL-TROW"))
        rows.append(object);
}

// The device designation of a row: "OJM_AKS_BMK" when its priority is "0",
// else "DEVICE", with its cabinet "USEDCABI".
struct Designation {
    std::wstring key;
    std::wstring cabinet;
    bool operator==(const Designation&) const = default;
};

Designation designationOf(zel_PropertyObject* row)
{
    if (!row)
        return {};
    const bool byMark = getPropertyValueOf(row, L"OJM_AKS_PRIORITY").wstr() == L"0";
    return {getPropertyValueOf(row, byMark ? L"OJM_AKS_BMK" : L"DEVICE").wstr(),
            getPropertyValueOf(row, L"USEDCABI").wstr()};
}

Designation referenceOf(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> rows;
    ownRows(object, rows);
    return designationOf(rows.count() ? rows.at(0) : nullptr);
}

// The rows among the candidates that carry the reference designation.
void matchingRows(const vc_Collection<zel_PropertyObject>& candidates, const Designation& reference,
                  vc_Collection<zel_PropertyObject>& rows)
{
    for (std::uint32_t i = 0; i < candidates.count(); ++i) {
        zel_PropertyObject* candidate = candidates.at(i);
        if (typeIs(candidate, "ZEL-TROW") && designationOf(candidate) == reference)
            rows.append(candidate);
    }
}

void cabinetsAbove(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& cabinets)
{
    vc_Collection<zel_PropertyObject> holders;
    bySpec(object, " ;MAJOR;STRUCTURE;;ZEL-TROW,ZEL-AREA,ZEL-CABI;", holders);
    for (std::uint32_t i = 0; i < holders.count(); ++i)
        if (typeIs(holders.at(i), "ZEL-CABI"))
            cabinets.append(holders.at(i));
}

void terminalsOfRows(const vc_Collection<zel_PropertyObject>& rows, vc_Collection<zel_PropertyObject>& terminals)
{
    for (std::uint32_t i = 0; i < rows.count(); ++i)
        subsOf(rows.at(i), ow_LinkKind::STRUCTURE, "ZEL-TERM", terminals);
}

}  // namespace electric_terminals

using namespace electric_terminals;

void owu_ElectricUtil::bridgedTerminals(zel_PropertyObject* terminal, vc_Collection<zel_PropertyObject>& terminals)
{
    std::wstring bridge;
    propertyText(terminal, L"BRIDGE_ID", bridge);
    if (bridge.empty())
        return;
    vc_Collection<zel_PropertyObject> rows;
    majorsOf(terminal, ow_LinkKind::STRUCTURE, "ZEL-TROW", rows);
    if (rows.count() != 1)
        return;
    vc_Collection<zel_PropertyObject> row;
    subsOf(rows.at(0), ow_LinkKind::STRUCTURE, "ZEL-TERM", row);
    sortBy(row, "TERM_ID;ASC");
    const std::int32_t at = row.indexOf(terminal);
    if (at < 0)
        return;
    const auto bridged = [&](zel_PropertyObject* other) {
        std::wstring id;
        return propertyText(other, L"BRIDGE_ID", id) && !id.empty() && id == bridge;
    };
    for (std::int32_t i = at - 1; i >= 0 && bridged(row.at(std::uint32_t(i))); --i)
        terminals.append(row.at(std::uint32_t(i)));
    for (std::uint32_t i = std::uint32_t(at) + 1; i < row.count() && bridged(row.at(i)); ++i)
        terminals.append(row.at(i));
}

void owu_ElectricUtil::deviceTerminalRows(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& rows,
                                          bool wholeDevice)
{
    if (!object)
        return;
    if (!wholeDevice) {
        ownRows(object, rows);
        return;
    }
    const Designation reference = referenceOf(object);
    vc_Collection<zel_PropertyObject> cabinets;
    cabinetsAbove(object, cabinets);
    vc_Collection<zel_PropertyObject> areas;
    for (std::uint32_t i = 0; i < cabinets.count(); ++i)
        bySpec(cabinets.at(i), " ;SUB;STRUCTURE;;ZEL-AREA;", areas);
    sortBy(areas, "OJM_AREA_NO;ASC");
    vc_Collection<zel_PropertyObject> candidates;
    for (std::uint32_t i = 0; i < areas.count(); ++i)
        if (typeIs(areas.at(i), "ZEL-AREA"))
            bySpec(areas.at(i), " ;SUB;STRUCTURE;;ZEL-TROW;", candidates);
    matchingRows(candidates, reference, rows);
}

void owu_ElectricUtil::deviceTerminals(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& terminals,
                                       bool wholeDevice)
{
    if (!object)
        return;
    vc_Collection<zel_PropertyObject> rows;
    if (!wholeDevice) {
        ownRows(object, rows);
    } else {
        const Designation reference = referenceOf(object);
        vc_Collection<zel_PropertyObject> cabinets;
        cabinetsAbove(object, cabinets);
        vc_Collection<zel_PropertyObject> candidates;
        for (std::uint32_t i = 0; i < cabinets.count(); ++i)
            bySpec(cabinets.at(i), " ;SUB;STRUCTURE;;ZEL-TROW,ZEL-AREA;", candidates);
        matchingRows(candidates, reference, rows);
    }
    terminalsOfRows(rows, terminals);
}

void owu_ElectricUtil::collectPotentialWires(zel_PropertyObject* wire, vc_Collection<zel_PropertyObject>& wires)
{
    // Depth first in the order of a recursive walk, with a work list of its
    // own: a wire is taken when it is not in the list yet, so every cycle
    // ends and a long chain cannot exhaust the call stack.
    std::unordered_set<zel_PropertyObject*> listed;
    for (std::uint32_t i = 0; i < wires.count(); ++i)
        listed.insert(wires.at(i));
    std::vector<zel_PropertyObject*> pending{wire};
    while (!pending.empty()) {
        zel_PropertyObject* at = pending.back();
        pending.pop_back();
        if (!typeIs(at, "ZEL-WIRE") || !listed.insert(at).second)
            continue;
        wires.append(at);
        vc_Collection<zel_PropertyObject> atTerminals;
        subsOf(at, ow_LinkKind::CONNECTED, "ZEL-TERM", atTerminals);
        vc_Collection<zel_PropertyObject> reached;
        for (std::uint32_t i = 0; i < atTerminals.count(); ++i) {
            bridgedTerminals(atTerminals.at(i), reached);
            reached.append(atTerminals.at(i));
        }
        std::vector<zel_PropertyObject*> next;
        for (std::uint32_t i = 0; i < reached.count(); ++i) {
            vc_Collection<zel_PropertyObject> connected;
            subsOf(reached.at(i), ow_LinkKind::CONNECTED, "ZEL-WIRE", connected);
            for (std::uint32_t j = 0; j < connected.count(); ++j)
                next.push_back(connected.at(j));
        }
        for (auto it = next.rbegin(); it != next.rend(); ++it)
            pending.push_back(*it);
    }
}
