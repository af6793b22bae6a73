// Terminal rows assigned to terminal rows (the child row's terminals join the
// owner row, numbered behind the terminals of the device before it, and the
// rows behind it follow) and to areas (linked; recalculated and numbered
// behind the device's other terminals when the row had no area before).
//
// Numbers are decimal texts padded with "0" to at least three characters;
// rows of protective earth ("PE", and "PA" for the area rule) take "000"
// throughout. Every number given otherwise is one no other terminal of the
// device holds: a terminal whose own number would collide (an empty or zero
// number, a duplicate) takes the next number above the highest in use.

#include "giu_SpecialLink.h"
#include "giu_SpecialLinkSupport.h"

#include "ow_GlobalContext.h"
#include "owu_ElectricSupport.h"
#include "owu_ElectricUtil.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectSorter.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace giu_speciallink_rows {

using giu_speciallink::objectManager;

void subObjects(zel_PropertyObject* object, int kinds, const char* type, vc_Collection<zel_PropertyObject>& result)
{
    object->collectSubObjectsBySpec(result, kinds, zel_TokenString(type, ","), zel_TokenString("", ","));
}

void majorObjects(zel_PropertyObject* object, int kinds, const char* type, vc_Collection<zel_PropertyObject>& result)
{
    object->collectMajorObjectsBySpec(result, kinds, zel_TokenString(type, ","), zel_TokenString("", ","));
}

std::vector<zel_PropertyObject*> listOf(const vc_Collection<zel_PropertyObject>& objects)
{
    std::vector<zel_PropertyObject*> result;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        result.push_back(objects.at(i));
    return result;
}

// A row's terminals: its direct structure sub objects of type "ZEL-TERM".
std::vector<zel_PropertyObject*> terminalsOf(zel_PropertyObject* row, bool sorted)
{
    vc_Collection<zel_PropertyObject> terminals;
    subObjects(row, ow_LinkKind::STRUCTURE, "ZEL-TERM", terminals);
    if (sorted) {
        zel_ObjectSorter sorter(zel_TokenString("TERM_ID;ASC", ";"));
        sorter.sort(terminals);
    }
    return listOf(terminals);
}

int numberOf(const std::wstring& text)
{
    return zel_UcString(text.c_str()).asInt();
}

// The property's number (intValue); negative numbers never count.
int termNumber(zel_PropertyObject* terminal)
{
    std::wstring text;
    return propertyText(terminal, L"TERM_ID", text) ? std::max(0, numberOf(text)) : 0;
}

void write(zel_PropertyObject* object, const wchar_t* name, const std::wstring& text)
{
    owu_electric::storeText(object, name, text);
}

std::wstring padded(int number)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"%03d", number);
    return text;
}

bool isFixedRow(zel_PropertyObject* row, bool alsoPA)
{
    std::wstring device;
    if (!propertyText(row, L"DEVICE", device))
        return false;
    return device == L"PE" || (alsoPA && device == L"PA");
}

// The numbers in use among the device's terminals; a wanted number already
// taken (or not above 0) becomes the next one above the highest in use.
class Numbers {
public:
    void use(int number)
    {
        if (number > 0)
            m_used.insert(number);
    }
    int highest() const { return m_used.empty() ? 0 : *m_used.rbegin(); }
    int take(int wanted)
    {
        const int number = wanted > 0 && m_used.count(wanted) == 0 ? wanted : highest() + 1;
        m_used.insert(number);
        return number;
    }

private:
    std::set<int> m_used;
};

// Renumbers a terminal by an offset: "TERM_ID" becomes offset + its number,
// "BRIDGE_ID" (when set) offset + its number, both "000" in fixed numbering.
// A bridge id keeps its group together: every terminal of the call with the
// same old bridge id gets the same new one; one that would be no number of
// its own or one of the device's other bridges takes the terminal's new
// number instead.
struct OffsetNumbering {
    int offset = 0;
    bool fixed = false;
    int last = 0;
    Numbers numbers;
    std::set<std::wstring> otherBridges;
    std::map<std::wstring, std::wstring> bridges;

    void renumber(zel_PropertyObject* terminal)
    {
        std::wstring id;
        std::wstring newId;
        if (propertyText(terminal, L"TERM_ID", id)) {
            newId = fixed ? L"000" : padded(numbers.take(offset + numberOf(id)));
            write(terminal, L"TERM_ID", newId);
            std::wstring stored;
            if (propertyText(terminal, L"TERM_ID", stored))
                last = numberOf(stored);
        }
        std::wstring bridge;
        if (!propertyText(terminal, L"BRIDGE_ID", bridge) || (bridge.empty() && !fixed))
            return;
        if (fixed) {
            write(terminal, L"BRIDGE_ID", L"000");
            return;
        }
        auto known = bridges.find(bridge);
        if (known == bridges.end()) {
            const int number = numberOf(bridge);
            std::wstring made = padded(offset + number);
            if (number <= 0 || otherBridges.count(made) != 0)
                made = newId.empty() ? made : newId;
            known = bridges.emplace(bridge, made).first;
        }
        write(terminal, L"BRIDGE_ID", known->second);
    }
};

// Files the cables and wires at a terminal anew: a wire of exactly one
// cable files its cable, any other wire itself.
void fileCablesAt(zel_PropertyObject* terminal)
{
    owu_ElectricUtil util;
    vc_Collection<zel_PropertyObject> wires;
    subObjects(terminal, ow_LinkKind::CONNECTED, "ZEL-WIRE", wires);
    for (zel_PropertyObject* wire : listOf(wires)) {
        vc_Collection<zel_PropertyObject> cables;
        majorObjects(wire, ow_LinkKind::COMPOSITE, "ZEL-ECAB", cables);
        util.fileCabinetInternalCable(cables.count() == 1 ? cables.at(0) : wire);
    }
}

// The "VCE-RCAB" object of the first cabinet above the row that has exactly one.
zel_PropertyObject* cabinetCableGroup(zel_PropertyObject* row)
{
    vc_Collection<zel_PropertyObject> above;
    row->collectObjectsBySpec(above, zel_TokenString(" ;MAJOR;STRUCTURE;;", ";"), 0);
    for (zel_PropertyObject* object : listOf(above)) {
        if (!typeIs(object, "ZEL-CABI"))
            continue;
        vc_Collection<zel_PropertyObject> groups;
        subObjects(object, ow_LinkKind::STRUCTURE, "VCE-RCAB", groups);
        if (groups.count() == 1)
            return groups.at(0);
    }
    return nullptr;
}

bool contains(const std::vector<zel_PropertyObject*>& list, zel_PropertyObject* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

}  // namespace giu_speciallink_rows

zel_PropertyObject* giu_SpecialLink::cableAtTerminal(zel_PropertyObject* terminal)
{
    using namespace giu_speciallink_rows;
    auto* graphic = dynamic_cast<zel_ObjectWithGraphic*>(terminal);
    if (graphic == nullptr)
        return nullptr;
    vc_Collection<zel_ConnectionPoint> points;
    graphic->getConnectionPoints(points);
    for (std::uint32_t i = 0; i < points.count(); ++i) {
        vc_Collection<zel_ConnectionPoint> connected;
        points.at(i)->getConnectedPoints(connected);
        for (std::uint32_t j = 0; j < connected.count(); ++j) {
            zel_PropertyObject* owner = connected.at(j)->getGraphicObject();
            if (!typeIs(owner, "ZEL-WIRE"))
                continue;
            vc_Collection<zel_PropertyObject> cables;
            majorObjects(owner, ow_LinkKind::COMPOSITE, "ZEL-ECAB", cables);
            if (cables.count() > 0)
                return cables.at(0);
        }
    }
    return nullptr;
}

void giu_SpecialLink::assignTerminalRowToRow(zel_PropertyObject* ownerRow, zel_PropertyObject* childRow)
{
    using namespace giu_speciallink_rows;
    zel_ObjectManager* objects = objectManager();
    if (ownerRow == nullptr || childRow == nullptr || objects == nullptr)
        return;
    const bool older = settings::TRow2TRow.text() == vc_String(L"OLD");
    owu_ElectricUtil util;
    vc_Collection<zel_PropertyObject> rowList;
    util.deviceTerminalRows(ownerRow, rowList, true);
    const std::vector<zel_PropertyObject*> rows = listOf(rowList);
    const auto at = std::find(rows.begin(), rows.end(), ownerRow);
    const bool placed = at != rows.end();
    const std::size_t position = placed ? static_cast<std::size_t>(at - rows.begin()) : 0;

    const std::vector<zel_PropertyObject*> moving = terminalsOf(childRow, true);
    const bool fixed = isFixedRow(ownerRow, false);
    const bool renumberBehind = !older && placed && !fixed;

    // The rows behind the owner, each terminal once: terminals of the child
    // (however the walk meets them) are numbered with the child.
    std::vector<std::pair<zel_PropertyObject*, std::vector<zel_PropertyObject*>>> behind;
    if (renumberBehind) {
        for (std::size_t r = position + 1; r < rows.size(); ++r) {
            if (rows[r] == childRow || rows[r] == ownerRow)
                continue;
            std::vector<zel_PropertyObject*> terminals;
            for (zel_PropertyObject* terminal : terminalsOf(rows[r], true))
                if (!contains(moving, terminal))
                    terminals.push_back(terminal);
            behind.emplace_back(rows[r], terminals);
        }
    }

    // Write protection and the link rules hold for every link made here: when
    // one is refused, nothing changes.
    for (zel_PropertyObject* terminal : moving)
        if (objects->mayLink(ownerRow, terminal) == 0)
            return;
    for (const auto& [row, terminals] : behind)
        for (zel_PropertyObject* terminal : terminals)
            if (objects->mayLink(row, terminal) == 0)
                return;

    OffsetNumbering numbering;
    numbering.fixed = fixed;
    std::vector<zel_PropertyObject*> before;
    if (older) {
        vc_Collection<zel_PropertyObject> all;
        util.deviceTerminals(ownerRow, all, true);
        before = listOf(all);
    } else if (placed) {
        for (std::size_t r = 0; r <= position; ++r)
            for (zel_PropertyObject* terminal : terminalsOf(rows[r], false))
                before.push_back(terminal);
    }
    for (zel_PropertyObject* terminal : before) {
        numbering.offset = std::max(numbering.offset, termNumber(terminal));
        if (contains(moving, terminal))
            continue;
        numbering.numbers.use(termNumber(terminal));
        std::wstring bridge;
        if (propertyText(terminal, L"BRIDGE_ID", bridge) && !bridge.empty())
            numbering.otherBridges.insert(bridge);
    }

    // The owner's own terminals keep their numbers, also when the owner is
    // not among the device's rows.
    for (zel_PropertyObject* terminal : terminalsOf(ownerRow, false))
        if (!contains(moving, terminal))
            numbering.numbers.use(termNumber(terminal));

    if (fixed) {
        if (zel_PropertyObject* group = cabinetCableGroup(ownerRow)) {
            for (zel_PropertyObject* terminal : moving) {
                zel_PropertyObject* cable = cableAtTerminal(terminal);
                if (cable != nullptr && util.fileCabinetInternalCable(cable) && objects->mayLink(group, cable) != 0)
                    group->addSubObject(cable, ow_LinkKind::STRUCTURE);
            }
        }
    }

    for (zel_PropertyObject* terminal : moving) {
        numbering.renumber(terminal);
        ownerRow->addSubObject(terminal, ow_LinkKind::STRUCTURE);
        fileCablesAt(terminal);
    }

    // The rows behind continue after the highest number given so far; a run
    // of bridged terminals keeps one bridge, the new number of its first.
    int last = std::max(numbering.last, numbering.numbers.highest());
    for (const auto& [row, terminals] : behind) {
        std::wstring previousBridge;
        std::wstring groupId;
        for (zel_PropertyObject* terminal : terminals) {
            const std::wstring id = padded(++last);
            write(terminal, L"TERM_ID", id);
            std::wstring bridge;
            if (propertyText(terminal, L"BRIDGE_ID", bridge) && !bridge.empty()) {
                if (bridge != previousBridge) {
                    previousBridge = bridge;
                    groupId = id;
                }
                write(terminal, L"BRIDGE_ID", groupId);
            } else {
                previousBridge.clear();
            }
            row->addSubObject(terminal, ow_LinkKind::STRUCTURE);
            fileCablesAt(terminal);
        }
    }
}

void giu_SpecialLink::assignTerminalRowToArea(zel_PropertyObject* area, zel_PropertyObject* childRow)
{
    using namespace giu_speciallink_rows;
    zel_ObjectManager* objects = objectManager();
    if (area == nullptr || childRow == nullptr || objects == nullptr)
        return;
    if (objects->mayLink(area, childRow) == 0)
        return;
    vc_Collection<zel_PropertyObject> areas;
    majorObjects(childRow, ow_LinkKind::STRUCTURE, "ZEL-AREA", areas);
    const bool hadArea = areas.count() > 0;
    area->addSubObject(childRow, ow_LinkKind::STRUCTURE);
    if (hadArea)
        return;

    vc_Collection<zel_PropertyObject> below;
    childRow->collectObjectsBySpec(below, zel_TokenString(" ;SUB;COMPOSITE,STRUCTURE;;", ";"), 0);
    vc_SSPCollection<zel_PropertyObject> done;
    for (zel_PropertyObject* object : listOf(below)) {
        object->recalculate(done, true, true, true);
        if (!typeIs(object, "ZEL-TERM"))
            continue;
        vc_Collection<zel_PropertyObject> wires;
        subObjects(object, ow_LinkKind::CONNECTED, "ZEL-WIRE", wires);
        for (zel_PropertyObject* wire : listOf(wires))
            wire->recalculate(done, true, true, true);
    }

    const std::vector<zel_PropertyObject*> own = terminalsOf(childRow, false);
    owu_ElectricUtil util;
    vc_Collection<zel_PropertyObject> device;
    util.deviceTerminals(childRow, device, true);
    OffsetNumbering numbering;
    numbering.fixed = isFixedRow(childRow, true);
    for (zel_PropertyObject* terminal : listOf(device)) {
        if (contains(own, terminal))
            continue;
        numbering.offset = std::max(numbering.offset, termNumber(terminal));
        numbering.numbers.use(termNumber(terminal));
        std::wstring bridge;
        if (propertyText(terminal, L"BRIDGE_ID", bridge) && !bridge.empty())
            numbering.otherBridges.insert(bridge);
    }
    for (zel_PropertyObject* terminal : own)
        numbering.renumber(terminal);
}
