// The electrical values among the named calculations' special branches:
// power factors and specification texts, currents and powers, cable tray
// fill and sub-object weight, and reactive power compensation.

#include "OCALCMGR_detail.h"
#include "OCALC_NamedBranches_detail.h"
#include "OCALC_named.h"

#include "ow_GlobalContext.h"
#include "vc_Split.h"
#include "zel_Project.h"
#include "zel_PropertyFormat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

using namespace calcmgr;

namespace namedbranches_power {

// --- power factor and specification texts ----------------------------------------------------------

const double kEmptyNumber = 999999999.0;

// COS_PHI of a circuit: the effective power over the apparent (or, for a
// sub-circuit, the second apparent) power; 0 when that is 0. Null when a
// power is missing or empty.
zel_Property* powerFactor(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    const bool sub = ws(object->type()) == L"ZEL-SCIR";
    zel_Property* effective = fetch(object, L"EFF_PWR");
    zel_Property* apparent = fetch(object, sub ? L"FICT_PWR2" : L"FICT_PWR");
    zel_Property* answer = nullptr;
    if (effective && apparent && effective->doubleValue() != kEmptyNumber && apparent->doubleValue() != kEmptyNumber) {
        if (apparent->doubleValue() != 0.0) {
            value->setValueText(effective->value().asWChar());
            *value /= *apparent;
        } else {
            value->setDoubleValue(0.0);
        }
        answer = value;
    }
    release(object, effective);
    release(object, apparent);
    return answer;
}

// The formatted texts of the named properties, or false (nothing read) when
// one of them is missing.
bool formattedTexts(zel_PropertyObject* object, std::initializer_list<const wchar_t*> names,
                    std::vector<std::wstring>& texts)
{
    texts.clear();
    for (const wchar_t* name : names) {
        zel_Property* property = fetch(object, name);
        if (!property)
            return false;
        texts.push_back(ws(property->formattedValue()));
        release(object, property);
    }
    return true;
}

zel_Property* cableSpecificationOjm(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    std::vector<std::wstring> t;
    if (!formattedTexts(
            object,
            {L"TYPE", L"OJM_WIRE_GROUPS", L"OJM_WIRE_GROUPNUM", L"OJM_WIRE_AREA", L"OJM_WIRE_KAREA", L"OJM_WIRE_SPEC"},
            t))
        return nullptr;
    const auto shown = [](const std::wstring& text) { return !text.empty() && text != L"---"; };
    std::wstring result;
    if (shown(t[0]))
        result += t[0];
    if (shown(t[1]) && t[1] != L"0 x" && t[1] != L"1 x")
        result += t[1];
    if (shown(t[2]))
        result += t[2];
    if (shown(t[3]))
        result += t[3];
    if (shown(t[4]))
        result += L"/" + t[4];
    if (shown(t[5]))
        result += t[5];
    value->setValue(result.c_str());
    return value;
}

zel_Property* specification(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    std::vector<std::wstring> t;
    std::wstring result;
    if (ws(object->type()) == L"ZEL-ECAB") {
        if (!formattedTexts(object, {L"TYPE", L"WIRE_NUM", L"WIRE_AREA", L"WIRE_PENAREA", L"WIRE_SPEC"}, t))
            return nullptr;
        static const wchar_t* const joins[] = {L"", L" ", L" ", L" + ", L" "};
        for (std::size_t i = 0; i < t.size(); ++i)
            if (t[i] != L"---")
                result += joins[i] + t[i];
    } else {
        if (!formattedTexts(
                object,
                {L"COLL_NUM", L"COLL_PAR1", L"COLL_HEIGHT", L"COLL_WIDTH", L"PEN_NUM", L"PEN_HEIGHT", L"PEN_WIDTH"}, t))
            return nullptr;
        zel_Property* material = fetch(object, L"MATERIAL");
        if (!material)
            return nullptr;
        result = t[0] + L" " + t[1] + L" " + t[2] + L" x " + t[3];
        if (t[4] != L"---")
            result += L" + " + t[4] + L" " + t[5] + L" x " + t[6];
        result += L" " + valueOf(material);
        release(object, material);
    }
    value->setValue(result.c_str());
    return value;
}

// --- currents and powers ------------------------------------------------------------------------------
//
// Built with the value arithmetic of the result property, so the result
// keeps the data type and unit of its own definition; no unit is converted.

using named::Given;

bool threePhase(const std::wstring& kind)
{
    return kind == L"DS3" || kind == L"DS4" || kind == L"DS5" || kind == L"DS6" || kind == L"DS7";
}

// The object's supply kind: "NOMAC_DC", or "AC_DC" when it has no "NOMAC_DC".
const wchar_t* supplyKindName(zel_PropertyObject* object)
{
    zel_Property* own = fetch(object, L"NOMAC_DC");
    const bool has = own != nullptr;
    release(object, own);
    return has ? L"NOMAC_DC" : L"AC_DC";
}

// result := power / voltage, and / sqrt(3) on a three-phase supply. Null
// unless all three are given.
zel_Property* currentFrom(zel_PropertyObject* object, const wchar_t* powerName, const wchar_t* voltageName,
                          const wchar_t* kindName, zel_Property* value)
{
    Given power(object, powerName);
    Given kind(object, kindName);
    Given voltage(object, voltageName);
    if (!power.given() || !kind.given() || !voltage.given())
        return nullptr;
    value->setValueText(power->value().asWChar());
    *value /= *voltage;
    if (threePhase(valueOf(&*kind)))
        *value /= std::sqrt(3.0);
    return value;
}

bool isHeater(const std::wstring& type)
{
    return type == L"ZEL-HEAT" || type == L"ZEL-HTCB" || type == L"ZEL-HPAD";
}

zel_Property* current(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const std::wstring type = ws(object->type());
    if (keyword == L"CURRENT" || keyword == L"MOT_CURR" || keyword == L"NOMCURR")
        return currentFrom(object, isHeater(type) ? L"EFF_PWR" : L"FICT_PWR",
                           keyword == L"NOMCURR" ? L"NOMVOLT" : L"VOLTAGE", supplyKindName(object), value);
    if (keyword == L"PR_CURRENT")
        return type == L"ZEL-RECT" ? currentFrom(object, L"FICT_PWR", L"PR_VOLTAGE", L"PR_NOMAC_DC", value)
                                   : currentFrom(object, L"FICT_PWRT", L"PR_NOMVOLT", L"PR_NOMAC_DC", value);
    // SE_CURRENT of a rectifier and SE_NOMCURR of any object.
    return currentFrom(object, L"FICT_PWR", L"SE_NOMVOLT", L"SE_NOMAC_DC", value);
}

// sqrt(a^2 + sign * b^2) into the result, a's value first.
void rootOfSquares(zel_Property* value, zel_Property& a, zel_Property& b, bool add)
{
    value->setValueText(a.value().asWChar());
    zel_Property factor(*value);
    *value *= factor;
    zel_Property square(b);
    zel_Property same(b);
    square *= same;
    if (add)
        *value += square;
    else
        *value -= square;
    value->squareRoot();
}

bool isCircuit(const std::wstring& type)
{
    return type == L"ZEL-PCIR" || type == L"VCE-SGRP" || type == L"ZEL-GCIR" || type == L"ZEL-MCIR" ||
           type == L"ZEL-FICR";
}

zel_Property* apparentPower(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    const std::wstring type = ws(object->type());
    if (isCircuit(type)) {
        // sqrt(P^2 + Q^2): the reactive power squared first.
        Given active(object, L"EFF_PWR");
        Given reactive(object, L"REACT_PWR");
        if (!active.given() || !reactive.given())
            return nullptr;
        rootOfSquares(value, *reactive, *active, true);
        return value;
    }
    Given active(object, L"EFF_PWR");
    Given factor(object, L"COS_PHI");
    Given kind(object, supplyKindName(object));
    Given efficiency(object, L"EL_EFFICIENCE");
    if (!active.given() || !factor.given() || !kind.given())
        return nullptr;
    value->setValueText(active->value().asWChar());
    if (valueOf(&*kind) != L"GS" && factor->doubleValue() != 0.0) {
        if ((type == L"ZEL-MOTR" || type == L"ZEL-DRIV") && efficiency.given()) {
            zel_Property product(*factor);
            product *= *efficiency;
            *value /= product;
        } else {
            *value /= *factor;
        }
    }
    return value;
}

zel_Property* secondApparentPower(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    Given active(object, L"EFF_PWR2");
    Given reactive(object, L"REACT_PWR2");
    if (!active.given() || !reactive.given())
        return nullptr;
    rootOfSquares(value, *reactive, *active, true);
    return value;
}

// 6.283185 stands for 2 pi, as the plant data have always been computed.
const wchar_t* const kTwoPi = L"6.283185";

zel_Property* reactivePower(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    const std::wstring type = ws(object->type());
    if (type == L"ZEL-CAPA") {
        // -2 pi U^2 f C
        Given voltage(object, L"VOLTAGE");
        Given frequency(object, L"FREQUENCY");
        Given capacity(object, L"CAPACITY");
        if (!voltage.given() || !frequency.given() || !capacity.given())
            return nullptr;
        value->setValueText((std::wstring(L"-") + kTwoPi).c_str());
        zel_Property square(*voltage);
        zel_Property same(*voltage);
        square *= same;
        *value *= square;
        *value *= *frequency;
        *value *= *capacity;
        return value;
    }
    if (type == L"ZEL-INDU") {
        // U^2 / (2 pi f L)
        Given voltage(object, L"VOLTAGE");
        Given frequency(object, L"FREQUENCY");
        Given inductivity(object, L"INDUCTIVITY");
        if (!voltage.given() || !frequency.given() || !inductivity.given())
            return nullptr;
        zel_Property divisor(*value);
        divisor.setValueText(kTwoPi);
        divisor *= *frequency;
        divisor *= *inductivity;
        value->setValueText(voltage->value().asWChar());
        zel_Property factor(*value);
        *value *= factor;
        *value /= divisor;
        return value;
    }
    // sqrt(S^2 - P^2)
    Given active(object, L"EFF_PWR");
    Given apparent(object, L"FICT_PWR");
    if (!active.given() || !apparent.given())
        return nullptr;
    rootOfSquares(value, *apparent, *active, false);
    return value;
}

// --- cable tray fill and sub-object weight ------------------------------------------------------------

const char* const kCableTypes = "ZEL-ECAB;ZEL-ACAB;ZEL-SCAB;ZEL-CCAB;ZEL-MCAB;ZEL-COAX";

std::wstring numberText(double number)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.20lf", number);
    return vc_String(text).wstr();
}

// The circuits of the types a cable lies in (its direct structure majors).
uint32_t circuitCount(zel_PropertyObject* cable, const char* types)
{
    vc_Collection<zel_PropertyObject> circuits;
    directMajors(cable, ow_LinkKind::STRUCTURE, zel_TokenString(types, ";"), circuits);
    return circuits.count();
}

// The fill ratio of a carrier: the squared diameters of its cables over the
// usable part of its cross-section. Null (the result "0") when a carrier
// property is missing.
zel_Property* trayFill(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const bool ojm = keyword == L"OJM_CAPACITY";
    const bool lower = keyword == L"CAPACITY_L";
    vc_Collection<zel_PropertyObject> cables;
    if (ojm)
        directSubs(object, kStructureComposite, zel_TokenString("ZEL-ECAB", ";"), cables);
    else
        directSubs(object, ow_LinkKind::COMPOSITE, zel_TokenString(kCableTypes, ";"), cables);
    value->setValueText(L"0");
    double sum = 0.0;
    for (uint32_t i = 0; i < cables.count(); ++i) {
        zel_PropertyObject* cable = cables.at(i);
        if (!cable)
            continue;
        if (lower && circuitCount(cable, "ZEL-LCIR") != 1)
            continue;
        if (!ojm && !lower) {
            vc_Collection<zel_PropertyObject> circuits;
            directMajors(cable, ow_LinkKind::STRUCTURE,
                         zel_TokenString("ZEL-SCIR;ZEL-PCIR;ZEL-MCIR;ZEL-GCIR;ZEL-LCIR", ";"), circuits);
            if (circuits.count() > 1 ||
                (circuits.count() == 1 && circuits.at(0) && ws(circuits.at(0)->type()) == L"ZEL-LCIR"))
                continue;
        }
        int count = 1;
        if (!ojm && ws(cable->type()) == L"ZEL-SCAB") {
            if (zel_Property* number = fetch(cable, L"CABL_NUM")) {
                count = number->intValue();
                release(cable, number);
            }
        }
        if (zel_Property* diameter = fetch(cable, L"DIAMETER")) {
            const double d = diameter->doubleValue();
            sum += d * d * count;
            release(cable, diameter);
        }
    }
    const wchar_t* names[] = {L"WIDTH", L"HEIGHT", ojm ? L"COUNTER" : L"LOW_AREA", ojm ? L"OJM_RESERVE" : L"RESERVE",
                              ojm ? L"OJM_FILL_FACT" : L"FILL_FACT"};
    double factors[5] = {};
    bool all = true;
    for (int i = 0; i < 5; ++i) {
        zel_Property* property = fetch(object, names[i]);
        all = all && property;
        if (property)
            factors[i] = property->doubleValue();
        release(object, property);
    }
    if (!all)
        return nullptr;
    const double share = keyword == L"CAPACITY_H" ? 1.0 - factors[2] : factors[2];
    const double area = factors[0] * factors[1] * share * (1.0 - factors[3]) * factors[4];
    if (area != 0.0)
        value->setValueText(numberText(sum / area).c_str());
    return value;
}

// The specific masses of the composite parts, added up.
zel_Property* partsWeight(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    vc_Collection<zel_PropertyObject> parts;
    directSubs(object, ow_LinkKind::COMPOSITE, zel_TokenString("", ";"), parts);
    value->setValueText(L"0");
    for (uint32_t i = 0; i < parts.count(); ++i) {
        zel_PropertyObject* part = parts.at(i);
        zel_Property* mass = part ? fetch(part, L"SPECMASS") : nullptr;
        if (!mass)
            continue;
        *value += *mass;
        release(part, mass);
    }
    return value;
}

// --- reactive power compensation -------------------------------------------------------------------------

const char* const kConsumerTypes =
    "ZEL-MOTR;ZEL-ILLU;ZEL-LOAD;ZEL-DRIV;ZEL-UPSB;ZEL-LDST;ZEL-TREL;ZEL-RECT;ZEL-DEVC;ZEL-DIST;ZEL-TRNS;ZEL-COLL";

// The single direct structure major of the first list, filtered by the
// second (empty: every major counts); null unless there is exactly one.
zel_PropertyObject* singleMajor(zel_PropertyObject* object, const char* first, const char* filter)
{
    vc_Collection<zel_PropertyObject> majors;
    object->collectMajorObjectsBySpec(majors, ow_LinkKind::STRUCTURE, zel_TokenString(first, ";"),
                                      zel_TokenString(filter, ";"));
    return majors.count() == 1 ? majors.at(0) : nullptr;
}

// The powers the unit compensates: of its circuit when that feeds
// consumers, else of the distributor above the circuit. False when the
// circuit, the distributor or a power is missing.
struct CompensatedLoad {
    double active = 0.0;
    double reactive = 0.0;
};

bool compensatedLoad(zel_PropertyObject* unit, bool filtered, CompensatedLoad& load)
{
    const char* circuits = "ZEL-MCIR;ZEL-PCIR;ZEL-SCIR";
    zel_PropertyObject* circuit = singleMajor(unit, circuits, filtered ? circuits : "");
    if (!circuit)
        return false;
    vc_Collection<zel_PropertyObject> consumers;
    directSubs(circuit, ow_LinkKind::STRUCTURE, zel_TokenString(kConsumerTypes, ";"), consumers);
    zel_PropertyObject* source = circuit;
    std::wstring type = ws(circuit->type());
    bool ownActive = type == L"ZEL-PCIR" || type == L"ZEL-MCIR";
    if (!consumers.count()) {
        source = filtered ? singleMajor(circuit, "ZEL-COLL;ZEL-DIST;ZEL-UPSB", "ZEL-COLL;ZEL-DIST;ZEL-UPSB")
                          : singleMajor(circuit, "ZEL-COLL;ZEL-DIST;ZEL-UPSB;ZEL-FICR", "");
        if (!source)
            return false;
        ownActive = ws(source->type()) == L"ZEL-FICR";
    }
    zel_Property* reactive = fetch(source, L"REACT_PWRC");
    zel_Property* active = fetch(source, ownActive ? L"EFF_PWR" : L"EFF_PWR2");
    const bool found = reactive && active;
    if (found) {
        load.active = active->doubleValue();
        load.reactive = reactive->doubleValue();
    }
    release(source, reactive);
    release(source, active);
    return found;
}

// P / sqrt(P^2 + Q^2) of the compensated load; 0 for no load.
zel_Property* compensatedPowerFactor(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    CompensatedLoad load;
    if (!compensatedLoad(object, false, load))
        return nullptr;
    const double apparent = std::sqrt(load.active * load.active + load.reactive * load.reactive);
    value->setDoubleValue(apparent != 0.0 ? load.active / apparent : 0.0);
    return value;
}

// The reactive power the unit must supply for the load to reach the unit's
// power factor k at the same active power: Q - P tan(arccos k).
zel_Property* compensationPower(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    CompensatedLoad load;
    zel_Property* target = fetch(object, L"COMP_COSPHI");
    const bool known = target && compensatedLoad(object, true, load);
    const double k = target ? target->doubleValue() : 0.0;
    release(object, target);
    // No power factor reaches beyond 1, and none of 0 can be reached.
    if (!known || k == 0.0 || std::fabs(k) > 1.0)
        return nullptr;
    const double remaining = load.active * std::sqrt(1.0 - k * k) / k;
    value->setValueText(numberText(load.reactive - remaining).c_str());
    return value;
}

}  // namespace namedbranches_power
