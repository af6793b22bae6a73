// The named calculations of cable sizing (conductivity, attenuation, the
// smallest cross-sections by voltage drop, capacity and strength, the
// temperature and accumulation factors, the permissible current), the fuses
// text, and the designations of where a cable's ends go.

#include "OCALC_named.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "owu_ElectricUtil.h"
#include "zel_ObjectTable.h"

#include <cmath>
#include <string>
#include <vector>

using namespace calcmgr;

namespace calcmgr::named {

namespace {

// The table of the name in the database where new objects are stored.
zel_ObjectTable* tableNamed(const char* name)
{
    zel_ObjectTable probe;
    return probe.findTable(zel_String(name), theDatabase().defaultDatabaseName());
}

using Line = std::vector<std::wstring>;

std::vector<Line> linesOf(zel_ObjectTable* table)
{
    vc_Collection<zel_TokenString> lines;
    table->getLines(lines);
    std::vector<Line> result;
    for (uint32_t i = 0; i < lines.count(); ++i) {
        zel_TokenString* line = lines.at(i);
        if (!line)
            continue;
        Line words;
        for (int w = 0; w < line->wordNumber(); ++w)
            words.push_back(ws(line->word(w)));
        result.push_back(words);
    }
    return result;
}

std::wstring cell(const Line& line, int column)
{
    return column >= 0 && std::size_t(column) < line.size() ? line[std::size_t(column)] : std::wstring();
}

// Whether a cross-section cell names the area: as numbers when both read as
// one ("2.5" and "2.50" are the same section), else as texts.
bool sameArea(const std::wstring& cellText, const std::wstring& area)
{
    wchar_t* endCell = nullptr;
    wchar_t* endArea = nullptr;
    const double a = std::wcstod(cellText.c_str(), &endCell);
    const double b = std::wcstod(area.c_str(), &endArea);
    if (!cellText.empty() && !area.empty() && *endCell == L'\0' && *endArea == L'\0')
        return a == b;
    return cellText == area;
}

// The lines of the capacity table for the installation kind and conductor
// count, and, when an area is given, of that cross-section.
std::vector<Line> capacityLines(zel_ObjectTable* table, const std::wstring& installation, const std::wstring& count,
                                const std::wstring* area)
{
    // The table selects the lines of the installation kind and count; the cross-section is then matched as
    // a number.
    vc_Collection<zel_TokenString> found;
    table->findLines(zel_TokenString(zel_String("CAB_INST;COUNT"), ";"),
                     zel_TokenString(zel_String(vc_String((installation + L";" + count).c_str()).asChar()), ";"),
                     found);
    const int areaColumn = table->columnIndex(zel_String("AREA"));
    std::vector<Line> selected;
    for (uint32_t i = 0; i < found.count(); ++i) {
        zel_TokenString* line = found.at(i);
        if (!line)
            continue;
        Line words;
        for (int w = 0; w < line->wordNumber(); ++w)
            words.push_back(ws(line->word(w)));
        if (!area || sameArea(cell(words, areaColumn), *area))
            selected.push_back(std::move(words));
    }
    return selected;
}

// The number of loaded conductors of the supply kind.
std::wstring conductorCount(const std::wstring& kind)
{
    return kind == L"2WS" || kind == L"3WS" ? L"2" : L"3";
}

zel_Property* admittance(zel_PropertyObject* object, zel_Property* value)
{
    Given material(object, L"MATERIAL");
    if (!material.given())
        return nullptr;
    if (material.text() == L"CU")
        value->setValueText(L"56000000");
    else if (material.text() == L"AL")
        value->setValueText(L"35000000");
    return value;
}

zel_Property* attenuation(zel_PropertyObject* object, zel_Property* value)
{
    Given perLength(object, L"COAX_ATTE");
    Given length(object, L"LENGTH");
    if (!perLength.present() || !length.present())
        return nullptr;
    value->setValueText(perLength->value().asWChar());
    *value *= *length;
    return value;
}

zel_Property* fuses(zel_PropertyObject* object, zel_Property* value)
{
    vc_Collection<zel_PropertyObject> found;
    directSubs(object, ow_LinkKind::COMPOSITE, zel_TokenString("ZEL-FUSE", ";"), found);
    if (!found.count() || !found.at(0))
        return nullptr;
    Given type(found.at(0), L"FUSE_TYPE");
    Given current(found.at(0), L"NOMCURR");
    if (!type.given() || !current.given())
        return nullptr;
    value->setValueText(
        (std::to_wstring(found.count()) + L" x " + type.text() + L" " + ws(current->formattedValue())).c_str());
    return value;
}

zel_Property* dropArea(zel_PropertyObject* object, zel_Property* value)
{
    vc_Collection<zel_PropertyObject> circuits;
    directMajors(object, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-PCIR;ZEL-SCIR;ZEL-MCIR;ZEL-GCIR", ";"), circuits);
    if (circuits.count() != 1 || !circuits.at(0))
        return value;
    zel_PropertyObject* circuit = circuits.at(0);
    const std::wstring kind = object->getPropertyValue(L"AC_DC").wstr();
    value->setValueText(kind == L"GS" || kind == L"2WS" || kind == L"3WS" ? L"2" : L"1.73205");
    if (typeIs(circuit, "ZEL-MCIR")) {
        Given start(circuit, L"START_CURR");
        Given parallel(circuit, L"PARALLEL");
        if (start.given() && parallel.given()) {
            *value *= *start;
            *value /= *parallel;
        }
    } else {
        Given current(object, L"CURRENT");
        if (current.given())
            *value *= *current;
    }
    Given factor(circuit, L"COS_PHI");
    if (factor.present() && kind != L"GS")
        *value *= *factor;
    Given length(object, L"LENGTH");
    Given conductivity(object, L"ADMITTANCE");
    Given loss(object, L"ABS_LOSS");
    if (!length.present() || !conductivity.present() || !loss.present())
        return nullptr;
    *value *= *length;
    *value /= *conductivity;
    *value /= *loss;
    return value;
}

zel_Property* capacityArea(zel_PropertyObject* object, zel_Property* value)
{
    zel_ObjectTable* table = tableNamed("MINAREA2");
    Given installation(object, L"CAB_INST");
    Given kind(object, L"AC_DC");
    Given current(object, L"CURRENT");
    Given accumulation(object, L"ACCUFACT");
    Given temperature(object, L"TEMPFACT");
    if (!table || !installation.given() || !kind.given() || !current.given() || !accumulation.given() ||
        !temperature.given())
        return nullptr;
    const std::vector<Line> lines = capacityLines(table, installation.text(), conductorCount(kind.text()), nullptr);
    double load = current->doubleValue();
    const double factor = accumulation->doubleValue() * temperature->doubleValue();
    if (factor != 0.0)
        load /= factor;
    if (!lines.empty())
        value->setValueText(cell(lines.front(), 2).c_str());
    for (const Line& line : lines)
        if (zel_Formula::readDouble(cell(line, 3)) > load) {
            value->setValueText(cell(line, 2).c_str());
            return value;
        }
    return nullptr;
}

zel_Property* largestArea(zel_PropertyObject* object, zel_Property* value)
{
    Given drop(object, L"MIN_AREA1");
    Given capacity(object, L"MINAREA2");
    Given strength(object, L"AREA_MECH");
    if (!drop.present() || !capacity.present() || !strength.present())
        return nullptr;
    const double a = drop->doubleValue();
    const double b = capacity->doubleValue();
    const double c = strength->doubleValue();
    const Given& chosen = a > b && c < a ? drop : c < b ? capacity : strength;
    value->setValueText(chosen->value().asWChar());
    return value;
}

zel_Property* temperatureFactor(zel_PropertyObject* object, zel_Property* value)
{
    Given cable(object, L"CAB_TEMP");
    Given ambient(object, L"AMBIENTTEMP");
    if (!cable.given() || !ambient.given())
        return nullptr;
    const double factor = std::sqrt((cable->doubleValue() - ambient->doubleValue()) / (cable->doubleValue() - 30.0));
    // A cable temperature of 30, or one below the ambient one, has no
    // factor: a non-finite number would be stored as text and read back as 0.
    if (!std::isfinite(factor))
        return nullptr;
    value->setDoubleValue(factor);
    return value;
}

// The permissible current of a cross-section from the capacity table; the
// area is matched as a number, so "2.5", "2.50" and "10" find their lines.
zel_Property* permissibleCurrent(zel_PropertyObject* object, const wchar_t* areaName, bool derated, zel_Property* value)
{
    zel_ObjectTable* table = tableNamed("MINAREA2");
    Given installation(object, L"CAB_INST");
    Given kind(object, L"AC_DC");
    Given area(object, areaName);
    if (!table || !installation.given() || !kind.given() || !area.given())
        return nullptr;
    const std::wstring areaText = area.text();
    const std::vector<Line> lines = capacityLines(table, installation.text(), conductorCount(kind.text()), &areaText);
    if (lines.size() != 1)
        return nullptr;
    if (!derated) {
        value->setValueText(cell(lines.front(), 3).c_str());
        return value;
    }
    Given temperature(object, L"TEMPFACT");
    Given accumulation(object, L"ACCUFACT");
    if (!temperature.present() || !accumulation.present())
        return nullptr;
    value->setValueText(cell(lines.front(), 3).c_str());
    *value *= *temperature;
    *value *= *accumulation;
    return value;
}

zel_Property* accumulationFactor(zel_PropertyObject* object, zel_Property* value)
{
    zel_ObjectTable* table = tableNamed("ACUFACT");
    Given accumulation(object, L"ACCUMULATION");
    if (!table || !accumulation.given())
        return nullptr;
    const double wanted = accumulation->doubleValue();
    for (const Line& line : linesOf(table))
        if (zel_Formula::readDouble(cell(line, 0)) == wanted) {
            value->setValueText(cell(line, 1).c_str());
            return value;
        }
    return nullptr;
}

}  // namespace

zel_Property* cableSizing(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    if (keyword == L"ADMITTANCE")
        return admittance(object, value);
    if (keyword == L"ATTENUATION")
        return attenuation(object, value);
    if (keyword == L"EQUIPMENT")
        return fuses(object, value);
    if (keyword == L"MIN_AREA1")
        return dropArea(object, value);
    if (keyword == L"MINAREA2")
        return capacityArea(object, value);
    if (keyword == L"MINAREA3")
        return largestArea(object, value);
    if (keyword == L"TEMPFACT")
        return temperatureFactor(object, value);
    if (keyword == L"CABMAXCURR")
        return permissibleCurrent(object, L"MINAREA2", false, value);
    if (keyword == L"CURRMAX")
        return permissibleCurrent(object, L"WIRE_AREA", true, value);
    if (keyword == L"ACCUFACT")
        return accumulationFactor(object, value);
    return nullptr;
}

// --- cable end designations ----------------------------------------------------------------------

zel_Property* cableEndDesignation(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const bool toSide = keyword == L"TO" || keyword == L"CABLE_LOC_TO";
    const bool location = keyword == L"CABLE_LOC_FROM" || keyword == L"CABLE_LOC_TO";
    vc_Collection<zel_PropertyObject> connected;
    directSubs(object, ow_LinkKind::CONNECTED, zel_TokenString("", ";"), connected);
    const uint32_t needed = toSide ? 2 : 1;
    const auto copy = [&](zel_PropertyObject* source, const wchar_t* name) {
        Given found(source, name);
        if (!found.present())
            return false;
        value->setValueText(found.text().c_str());
        return true;
    };
    if (connected.count() < needed) {
        vc_Collection<zel_PropertyObject> wires;
        directSubs(object, ow_LinkKind::COMPOSITE, zel_TokenString("ZEL-WIRE", ";"), wires);
        static const wchar_t* const wireNames[] = {L"DEV_FROM", L"DEV_TO", L"LOC_FROM", L"LOC_TO"};
        const wchar_t* name = wireNames[(location ? 2 : 0) + (toSide ? 1 : 0)];
        return wires.count() && wires.at(0) && copy(wires.at(0), name) ? value : nullptr;
    }
    zel_PropertyObject* end = connected.at(needed - 1);
    if (!end)
        return nullptr;
    if (typeIs(end, "ZEL-CABI") || typeIs(end, "ZEL-OUTL"))
        return copy(end, L"DEVICE") ? value : nullptr;
    if (!location && copy(end, L"AREA_BMK"))
        return value;
    return copy(end, L"AREA_NO") ? value : nullptr;
}

zel_Property* wiringEndPlantNumber(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    zel_PropertyObject* end1 = nullptr;
    zel_PropertyObject* end2 = nullptr;
    owu_ElectricUtil().cableEnds(object, end1, end2);
    zel_PropertyObject* end = keyword == L"OJM_FROM" ? end1 : end2;
    if (end) {
        Given number(end, typeIs(end, "ZEL-CABI") ? L"OJM_PLANTNO" : L"OJM_CALCPLANTNO");
        // Taken as a user would type it, like the other end designations.
        if (number.present())
            value->setValueText(number.text().c_str());
    }
    return value;
}

}  // namespace calcmgr::named
