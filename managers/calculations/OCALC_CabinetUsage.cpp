// The named calculations of cabinet usage: the cabinets terminal rows,
// terminals and wires use, the cabinet reached over cables, area numbers,
// the cabinets that feed a cabinet, and the circuit groups of relays that
// switch together.

#include "OCALC_named.h"

#include "owu_ElectricUtil.h"
#include "vc_Split.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

using namespace calcmgr;

namespace calcmgr::named {

namespace {

// The value of a property the object has, non-empty; empty otherwise.
std::wstring presentText(zel_PropertyObject* object, const wchar_t* name)
{
    zel_Property* found = fetch(object, name);
    if (!found)
        return std::wstring();
    std::wstring text = valueOf(found);
    release(object, found);
    return text;
}

bool has(zel_PropertyObject* object, const wchar_t* name)
{
    zel_Property* found = fetch(object, name);
    const bool present = found != nullptr;
    release(object, found);
    return present;
}

// The used cabinet of the wire's one cable, when it has one.
std::wstring cableUsedCabinet(zel_PropertyObject* wire)
{
    const std::vector<zel_PropertyObject*> cables = majorsOf(wire, ow_LinkKind::COMPOSITE, "ZEL-ECAB");
    return cables.size() == 1 ? presentText(cables.front(), L"USEDCABI") : std::wstring();
}

}  // namespace

zel_Property* rowUsedCabinet(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    const std::vector<zel_PropertyObject*> circuits =
        majorsOf(object, ow_LinkKind::STRUCTURE, "ZEL-PCIR;ZEL-LCIR;VCE-SGRP");
    if (!circuits.empty()) {
        value->setValue(circuits.front()->getPropertyValue(L"SUPP_CABI").wstr().c_str());
        return value;
    }
    const std::vector<zel_PropertyObject*> nodes = majorsOf(object, ow_LinkKind::STRUCTURE, "ZEL-RNOD");
    if (!nodes.empty()) {
        value->setValue(nodes.front()->getPropertyValue(L"USEDCABI").wstr().c_str());
        return value;
    }
    std::vector<std::wstring> words;
    const auto addTerminalsOf = [&](zel_PropertyObject* row) {
        for (zel_PropertyObject* terminal : subsOf(row, ow_LinkKind::STRUCTURE, "ZEL-TERM")) {
            const std::wstring used = presentText(terminal, L"USEDCABI");
            if (!used.empty())
                words.push_back(used);
        }
    };
    addTerminalsOf(object);
    if (words.empty()) {
        const std::vector<zel_PropertyObject*> areas = majorsOf(object, ow_LinkKind::STRUCTURE, "ZEL-AREA");
        if (areas.size() == 1)
            for (zel_PropertyObject* row : subsOf(areas.front(), ow_LinkKind::STRUCTURE, "ZEL-TROW"))
                addTerminalsOf(row);
    }
    if (words.empty()) {
        const std::wstring own = presentText(object, L"OJM_ID3");
        if (!own.empty())
            words.push_back(own);
    }
    value->setValue(zel_Formula::join(sortedOnce(words), L"  ").c_str());
    return value;
}

zel_Property* terminalUsedCabinet(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    for (zel_PropertyObject* wire : subsOf(object, ow_LinkKind::CONNECTED, "ZEL-WIRE")) {
        const std::wstring used = presentText(wire, L"USEDCABI");
        if (!used.empty()) {
            value->setValue(used.c_str());
            break;
        }
    }
    return value;
}

zel_Property* wireUsedCabinet(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    std::wstring used = cableUsedCabinet(object);
    if (used.empty()) {
        vc_Collection<zel_PropertyObject> net;
        zel_CalculationManager::collectWireNet(object, net);
        for (zel_PropertyObject* wire : listOf(net)) {
            used = cableUsedCabinet(wire);
            if (!used.empty())
                break;
        }
    }
    if (!used.empty())
        value->setValue(used.c_str());
    return value;
}

zel_Property* cabinetOverCables(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    vc_SSPCollection<zel_PropertyObject> visited;
    if (zel_PropertyObject* cabinet = owu_ElectricUtil().feedingCabinet(object, visited))
        copyFrom(cabinet, L"OJM_PLANTNO", value);
    return value;
}

zel_Property* areaNumber(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    const wchar_t* name = typeIs(object, "ZEL-CABI") ? L"OJM_PLANTNO" : L"OJM_CALCPLANTNO";
    value->setValue((L"+" + presentText(object, name)).c_str());
    return value;
}

zel_Property* feedingCabinets(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    // The used cabinets of the terminal rows, "=" before each row's value; a
    // row that uses several cabinets gets "=" before the first only.
    std::wstring joined;
    bool any = false;
    for (zel_PropertyObject* area : subsOf(object, ow_LinkKind::STRUCTURE, "ZEL-AREA"))
        for (zel_PropertyObject* row : subsOf(area, ow_LinkKind::STRUCTURE, "ZEL-TROW")) {
            const std::wstring used = presentText(row, L"USEDCABI");
            if (used.empty())
                continue;
            joined += (any ? L"  =" : L"=") + used;
            any = true;
        }
    const std::vector<std::wstring> words = any ? sortedOnce(vc_split(joined, L"  ")) : std::vector<std::wstring>();

    std::vector<std::wstring> entries;
    if (zel_PropertyObject* project = object->project())
        for (zel_PropertyObject* cabinet : subsOf(project, ow_LinkKind::STRUCTURE, "ZEL-CABI")) {
            const std::wstring text = L"=" + cabinet->getPropertyValue(L"OJM_PLANTNO").wstr();
            for (const std::wstring& word : words)
                if (word == text)
                    entries.push_back(text + L"\t\t\t" + cabinet->getPropertyValue(L"OJM_LOCANO").wstr());
        }
    std::wstring result;
    for (const std::wstring& entry : sortedOnce(entries))
        result += (result.empty() ? L"\t" : L"\t\t\t") + entry;
    value->setValue(result.c_str());
    return value;
}

zel_Property* switchedCircuits(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    std::vector<zel_PropertyObject*> relays;
    const std::vector<zel_PropertyObject*> groups = majorsOf(object, ow_LinkKind::STRUCTURE, "VCE-SGRP");
    if (!groups.empty())
        relays = subsOf(groups.front(), ow_LinkKind::STRUCTURE, "ZEL-RLAY");
    if (!relays.empty()) {
        const std::vector<zel_PropertyObject*> relayGroups =
            majorsOf(relays.front(), ow_LinkKind::STRUCTURE, "ZEL-GSGP;VCS-AKSA");
        if (!relayGroups.empty())
            for (zel_PropertyObject* relay : subsOf(relayGroups.front(), ow_LinkKind::STRUCTURE, "ZEL-RLAY"))
                relays.push_back(relay);
    }
    std::wstring own;
    if (has(object, L"CIRCUIT_NO") && has(object, L"GROUP"))
        own = object->getPropertyValue(L"CIRCUIT_NO").wstr() + object->getPropertyValue(L"GROUP").wstr();
    std::vector<std::wstring> words;
    for (zel_PropertyObject* relay : relays) {
        zel_Property* group = fetch(relay, L"CIRCGROUP");
        if (!group)
            continue;
        const std::wstring text = valueOf(group);
        release(relay, group);
        if (text != own)
            words.push_back(text);
    }
    value->setValue(zel_Formula::join(sortedOnce(words), L" ").c_str());
    return value;
}

}  // namespace calcmgr::named
