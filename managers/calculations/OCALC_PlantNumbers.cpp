// The named calculations of plant-number and list texts: the device and
// supply text, the halves of a plant number, the calculated plant number,
// terminal ranges and the summary lists of cabinets and supplies.

#include "OCALC_named.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using namespace calcmgr;

namespace calcmgr::named {

namespace {

std::wstring plainText(zel_PropertyObject* object, const wchar_t* name)
{
    return object->getPropertyValue(name).wstr();
}

std::vector<zel_PropertyObject*> subsOf(zel_PropertyObject* object, const char* types)
{
    return named::subsOf(object, ow_LinkKind::STRUCTURE, types);
}

std::vector<zel_PropertyObject*> majorsOf(zel_PropertyObject* object, const char* types)
{
    return named::majorsOf(object, ow_LinkKind::STRUCTURE, types);
}

// A summary list: sorted by character codes, each entry once, joined.
std::wstring summary(std::vector<std::wstring> entries, const wchar_t* separator)
{
    return zel_Formula::join(sortedOnce(std::move(entries)), separator);
}

// The non-empty values of that name of the area's terminal rows.
std::wstring rowValues(zel_PropertyObject* area, const wchar_t* name)
{
    std::vector<std::wstring> entries;
    for (zel_PropertyObject* row : subsOf(area, "ZEL-TROW")) {
        const std::wstring text = plainText(row, name);
        if (!text.empty())
            entries.push_back(text);
    }
    return summary(entries, L"  ");
}

}  // namespace

zel_Property* deviceAndSupply(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    const std::wstring device = plainText(object, L"OJM_CIRCDEVICE");
    const std::wstring supply = plainText(object, L"SUPPLY");
    value->setValue((supply == L"EVU" || supply == L"AEVV" ? device : device + L"-" + supply).c_str());
    return value;
}

zel_Property* plantNumberHalf(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const std::wstring number = plainText(object, L"OJM_PLANTNO");
    if (number.size() > 5)
        value->setValue(keyword == L"OJM_TEXT1" ? (L"+" + number.substr(0, 5)).c_str() : number.substr(5).c_str());
    else if (keyword == L"OJM_TEXT2")
        value->setValue((L"+" + number).c_str());
    return value;
}

zel_Property* relayPlantNumber(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    // Without a function plant number the relay skips the general rule.
    return copyFrom(object, L"OJM_CALCPLANTNOFUNC", value) ? value : nullptr;
}

zel_Property* plantNumber(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    // A relay reaches this row only when it has no function plant number:
    // it goes on past the plant-number and list rows.
    if (typeIs(object, "ZEL-RLAY"))
        return nullptr;
    const bool priorityOff = [&] {
        zel_Property* priority = fetch(object, L"OJM_AKS_PRIORITY");
        const bool off = priority && valueOf(priority) == L"0";
        release(object, priority);
        return off;
    }();
    const std::wstring own = plainText(object, L"OJM_PLANTNO");
    if (!own.empty()) {
        value->setValue(own.c_str());
        return value;
    }
    if (typeIs(object, "VCE-EPNT") && copyFrom(object, L"OJM_CALCPLANTNOFUNC", value))
        return value;
    const std::vector<zel_PropertyObject*> circuits = majorsOf(object, "ZEL-PCIR;ZEL-LCIR;VCE-SGRP");
    const bool row = typeIs(object, "ZEL-TROW");
    if (circuits.empty() || priorityOff) {
        if (row && majorsOf(object, "VCS-AKSA;VCS-AKSF").empty())
            value->setValue((plainText(object, L"AREA_NO") + plainText(object, L"DEVICE")).c_str());
        else
            value->setValue(plainText(object, L"OJM_CALCPLANTNOFUNC").c_str());
        return value;
    }
    if (copyFrom(object, L"OJM_CALCPLANTNOCIR", value))
        return value;
    zel_PropertyObject* circuit = circuits.front();
    if (row)
        value->setValue(
            (plainText(circuit, L"CIRCUIT") + plainText(circuit, L"GROUP") + plainText(object, L"DEVICE")).c_str());
    else
        value->setValue((plainText(circuit, L"CIRCUIT") + L"-" + plainText(object, L"DEVICE")).c_str());
    return value;
}

zel_Property* areaTerminalRanges(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    std::vector<std::wstring> entries;
    for (zel_PropertyObject* row : subsOf(object, "ZEL-TROW")) {
        zel_Property* device = fetch(row, L"DEVICE");
        const std::wstring range = plainText(row, L"KLL_FROM_TO");
        if (device && !range.empty())
            entries.push_back(valueOf(device) + L" " + range);
        release(row, device);
    }
    value->setValue(summary(entries, L",").c_str());
    return value;
}

zel_Property* terminalRange(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    const std::vector<zel_PropertyObject*> terminals = subsOf(object, "ZEL-TERM");
    if (terminals.empty()) {
        value->setValue(L"000 - 000");
        return value;
    }
    long lowest = 0;
    long highest = 0;
    int width = 0;
    for (std::size_t i = 0; i < terminals.size(); ++i) {
        zel_Property* id = fetch(terminals[i], L"TERM_ID");
        if (!id)
            continue;
        width = int(valueOf(id).size());
        const long number = id->intValue();
        release(terminals[i], id);
        if (i == 0) {
            lowest = highest = number;
        } else {
            lowest = std::min(lowest, number);
            highest = std::max(highest, number);
        }
    }
    // The width is bounded so a long identifier cannot make the text unbounded.
    width = std::min(width, 64);
    char text[160];
    std::snprintf(text, sizeof text, "%0*ld - %0*ld", width, lowest, width, highest);
    value->setValue(vc_String(text).wstr().c_str());
    return value;
}

zel_Property* areaUsedCabinets(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    value->setValue(rowValues(object, L"USEDCABI").c_str());
    return value;
}

zel_Property* circuitUsedCabinets(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    vc_Collection<zel_PropertyObject> found;
    object->collectObjectsBySpec(
        found, zel_TokenString(" ;MAJOR;COMPOSITE,STRUCTURE;;;ZEL-CABI,ZEL-LDST,VCS-AKSF,VCS-AKSG", ";"), 0);
    std::vector<std::wstring> entries;
    for (zel_PropertyObject* major : listOf(found)) {
        if (!typeIs(major, "ZEL-CABI") && !typeIs(major, "ZEL-LDST"))
            continue;
        const std::wstring number = plainText(major, L"OJM_PLANTNO");
        if (!number.empty())
            entries.push_back(number);
    }
    value->setValue(summary(entries, L"  ").c_str());
    return value;
}

zel_Property* areaSupplies(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    value->setValue(rowValues(object, L"SUPPLY").c_str());
    return value;
}

}  // namespace calcmgr::named
