// The named calculations' special branches: the ordered table of (type test,
// keyword, calculation) rows that the keyword dispatcher tries before it
// offers a keyword to the group of its letter, and the calculations of the
// piping and isometric values (tags, pipe numbers, counts, nominal sizes,
// pressure ratings, standards), of prices, layers and object counts, and of
// power factors and specification texts, of currents and powers, of cable
// tray fill and sub-object weight, of reactive power compensation, of
// cable and route lengths, of route and way end points, of equipment
// designations and drives, and of pipe and beam end angles.

#include "OCALCMGR_detail.h"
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

namespace {

// A branch's calculation. Null means "not mine after all": the dispatcher
// goes on at the row the branch names (its resume row).
using Calculation = zel_Property* (*)(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value);

struct Branch {
    const wchar_t* types;    // ";"-separated type codes tested exactly; empty: any type
    const wchar_t* keyword;  // the whole keyword, exact
    Calculation calculation;
};

bool typeListed(const wchar_t* types, const std::wstring& type)
{
    if (!types || !*types)
        return true;
    for (const std::wstring& code : vc_split(types, L';', vc_Pieces::allOrNone))
        if (code == type)
            return true;
    return false;
}

// --- gathered lists ------------------------------------------------------------------------------------

// Values gathered in order; each word kept once (exact comparison), joined
// with " / ".
class Gathered {
public:
    void add(const std::wstring& word)
    {
        for (const std::wstring& known : m_words)
            if (known == word)
                return;
        m_words.push_back(word);
    }
    bool empty() const { return m_words.empty(); }
    std::wstring joined() const { return zel_Formula::join(m_words, L" / "); }

private:
    std::vector<std::wstring> m_words;
};

// Whether the property's format puts it on the sheet "PGR_OLD"; the sheet
// list splits at its own separator and at ":".
bool onOldSheet(zel_Property* property)
{
    const zel_PropertyFormat* format = property->propertyFormat();
    if (!format)
        return false;
    const zel_TokenString& sheets = format->sheets();
    const std::wstring text = ws(zel_String(sheets.asChar()));
    std::wstring separators = L":" + ws(sheets.separator());
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find_first_of(separators, start);
        const std::wstring word = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        if (word == L"PGR_OLD")
            return true;
        if (end == std::wstring::npos)
            break;
        start = end + 1;
    }
    return false;
}

// The numbered pass: first (i = 0) and base + i for i = 1 to 99; values that
// exist, are not empty, not the stored empty number and not on the old
// sheet.
void gatherNumbered(zel_PropertyObject* object, const std::wstring& first, const std::wstring& base,
                    Gathered& gathered)
{
    for (int i = 0; i <= 99; ++i) {
        zel_Property* property = fetch(object, i == 0 ? first : base + std::to_wstring(i));
        if (!property)
            continue;
        const std::wstring text = valueOf(property);
        if (!text.empty() && text != L"999999999" && !onOldSheet(property))
            gathered.add(text);
        release(object, property);
    }
}

bool startsWith(const std::wstring& text, const wchar_t* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// Every property of the object, names in their order.
std::vector<std::wstring> propertyNames(zel_PropertyObject* object)
{
    vc_Collection<zel_Property> all;
    object->getProperties(all, 255);
    std::vector<std::wstring> names;
    names.reserve(all.count());
    for (uint32_t i = 0; i < all.count(); ++i)
        if (all.at(i))
            names.push_back(ws(all.at(i)->name()));
    object->deletePropertyList(all);
    return names;
}

// --- the branches -----------------------------------------------------------------------------------

zel_Property* tag(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    const std::wstring name = project ? project->getPropertyValue(L"TAG-PROPERTY").wstr() : std::wstring();
    if (!name.empty())
        value->setValue(object->getPropertyValue(name.c_str()).wstr().c_str());
    return value;
}

zel_Property* description(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    std::wstring text = object->getPropertyValue(L"TEXT_SHORT").wstr();
    if (text.empty())
        text = object->getPropertyValue(L"P_name").wstr();
    value->setValue(text.c_str());
    return value;
}

zel_Property* subCount(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    vc_Collection<zel_PropertyObject> below;
    object->collectObjectsBySpec(below, zel_TokenString(" ;SUB;STRUCTURE,COMPOSITE;;", ";"), 0);
    value->setIntValue(int(below.count()));
    return value;
}

// The pipeline a fitting belongs to: through the first connection line or
// pipe run connected below it, else (only when nothing is connected) through
// its first flange part's first connection line.
zel_PropertyObject* pipelineOfFitting(zel_PropertyObject* fitting)
{
    const auto firstOf = [](zel_PropertyObject* object, int kinds, const char* types, bool major) {
        vc_Collection<zel_PropertyObject> found;
        if (major)
            directMajors(object, kinds, zel_TokenString(types, ";"), found);
        else
            directSubs(object, kinds, zel_TokenString(types, ";"), found);
        return found.count() ? found.at(0) : nullptr;
    };
    zel_PropertyObject* connected = firstOf(fitting, ow_LinkKind::CONNECTED, "ZEL-3DCL;ZEL-PRUN", false);
    if (!connected) {
        zel_PropertyObject* flange = firstOf(fitting, ow_LinkKind::COMPOSITE, "ZEL-PFLG", false);
        connected = flange ? firstOf(flange, ow_LinkKind::CONNECTED, "ZEL-3DCL", false) : nullptr;
    }
    return connected ? firstOf(connected, ow_LinkKind::STRUCTURE, "ZEL-PLIN", true) : nullptr;
}

zel_Property* pipeValue(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const wchar_t* read = keyword == L"PIPE_NO" ? L"PIPE_NO" : keyword == L"PIPE_NAME" ? L"P_name" : L"PNAME_INT";
    if (zel_PropertyObject* pipeline = pipelineOfFitting(object))
        value->setValue(pipeline->getPropertyValue(read).wstr().c_str());
    return value;
}

zel_Property* orderNumber(zel_PropertyObject*, const std::wstring&, zel_Property* value)
{
    value->setValue(ow_GlobalContext::instance().changeOrderNumber());
    return value;
}

zel_Property* nominalSizes(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    Gathered gathered;
    gatherNumbered(object, L"DN", L"DN", gathered);
    if (gathered.empty()) {
        // Every property named DN…, as it stands: no empty-number or sheet rule here.
        for (const std::wstring& name : propertyNames(object)) {
            if (name == L"DNCALC" || !startsWith(name, L"DN") || name.find(L"WOP") != std::wstring::npos)
                continue;
            const std::wstring text = object->getPropertyValue(name.c_str()).wstr();
            if (!text.empty())
                gathered.add(text);
        }
    }
    value->setValue(gathered.joined().c_str());
    return value;
}

zel_Property* pressureRatings(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    vc_Collection<zel_Property> all;
    object->getProperties(all, 255);
    std::wstring listed;
    bool any = false;
    for (uint32_t i = 0; i < all.count(); ++i) {
        zel_Property* property = all.at(i);
        if (!property)
            continue;
        const std::wstring name = ws(property->name());
        if (name == L"PNCALC" || name == L"PNAME_INT" || name == L"PN_CHECK" || !startsWith(name, L"PN") ||
            name.find(L"WOP") != std::wstring::npos)
            continue;
        const std::wstring text = valueOf(property);
        if (text.empty() || property->isEmpty())
            continue;
        if (any)
            listed += L"\u00a7$";
        listed += text;
        any = true;
    }
    object->deletePropertyList(all);
    if (any) {
        zel_UcTokenString words(listed.c_str(), L"\u00a7$");
        words.sortNatural(true);
        words.replaceToken(L" / ");
        value->setValue(words.asWChar());
    }
    return value;
}

zel_Property* standards(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const std::wstring first = keyword == L"STANDARDCALC_INT" ? L"STANDARD_INT" : L"STANDARD";
    Gathered gathered;
    gatherNumbered(object, first, L"STANDARD", gathered);
    if (gathered.empty()) {
        // The plain value, whatever it holds, when the property exists.
        if (zel_Property* plain = fetch(object, first)) {
            gathered.add(valueOf(plain));
            release(object, plain);
        }
    }
    value->setValue(gathered.joined().c_str());
    return value;
}

// --- prices, layers, object count ---------------------------------------------------------------

// The applicable price: from the ERP system when selected, else a fixed price
// above 0, else the purchase price. Null (not taken) when none applies.
zel_Property* price(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    zel_Property* answer = nullptr;
    zel_Property* selected = fetch(object, L"SEL_PRICE");
    if (selected && selected->intValue() != 0) {
        if (zel_Property* erp = fetch(object, L"ERP_PRICE")) {
            value->setValue(erp->value());
            answer = value;
            release(object, erp);
        }
    } else {
        zel_Property* fixed = fetch(object, L"FIX_PRICE");
        if (fixed && fixed->doubleValue() > 0.0) {
            value->setValue(fixed->value());
            answer = value;
        } else if (zel_Property* purchase = fetch(object, L"PURCH_PRICE")) {
            value->setValue(purchase->value());
            answer = value;
            release(object, purchase);
        }
        release(object, fixed);
    }
    release(object, selected);
    return answer;
}

// The layer of the objects directly above: another object's layer before a
// pipe line's; later objects of the same kind win.
zel_Property* layer(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    vc_Collection<zel_PropertyObject> above;
    directMajors(object, kStructureComposite, zel_TokenString("", ";"), above);
    std::wstring pipeLine;
    std::wstring other;
    for (uint32_t i = 0; i < above.count(); ++i) {
        zel_PropertyObject* major = above.at(i);
        zel_Property* found = major ? fetch(major, L"LAYER") : nullptr;
        if (!found)
            continue;
        (ws(major->type()) == L"ZEL-PLIN" ? pipeLine : other) = valueOf(found);
        release(major, found);
    }
    value->setValue((other.empty() ? pipeLine : other).c_str());
    return value;
}

zel_Property* objectCounter(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    auto* project = dynamic_cast<zel_Project*>(object);
    if (!project)
        return nullptr;
    value->setIntValue(int(project->worldObjects().count()));
    return value;
}

// --- route and way end points ------------------------------------------------------------------------

const int kStructureConnected = ow_LinkKind::STRUCTURE | ow_LinkKind::CONNECTED;

std::vector<zel_PropertyObject*> subsOf(zel_PropertyObject* object, int kinds, const char* types)
{
    vc_Collection<zel_PropertyObject> found;
    directSubs(object, kinds, zel_TokenString(types, ";"), found);
    std::vector<zel_PropertyObject*> list;
    for (uint32_t i = 0; i < found.count(); ++i)
        if (found.at(i))
            list.push_back(found.at(i));
    return list;
}

// The point's plant number into the result, when the point has one.
void takePlantNumber(zel_PropertyObject* point, zel_Property* value)
{
    if (zel_Property* number = fetch(point, L"OJM_PLANTNO")) {
        value->setValue(number->value());
        release(point, number);
    }
}

zel_Property* routeEnd(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    std::vector<zel_PropertyObject*> points = subsOf(object, kStructureConnected, "ZEL-NPNT");
    if (keyword == L"OJM_ROUT_FROM") {
        if (!points.empty())
            takePlantNumber(points[0], value);
        return value;
    }
    std::vector<zel_PropertyObject*> distinct;
    for (zel_PropertyObject* point : points)
        if (std::find(distinct.begin(), distinct.end(), point) == distinct.end())
            distinct.push_back(point);
    if (distinct.size() == 2)
        takePlantNumber(distinct[1], value);
    return value;
}

zel_Property* usedNetworkPoints(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    std::vector<std::wstring> numbers;
    for (zel_PropertyObject* route : subsOf(object, ow_LinkKind::STRUCTURE, "ZEL-ROUT"))
        for (zel_PropertyObject* point : subsOf(route, ow_LinkKind::STRUCTURE, "ZEL-NPNT"))
            if (zel_Property* number = fetch(point, L"OJM_PLANTNO")) {
                numbers.push_back(valueOf(number));
                release(point, number);
            }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    value->setValue(zel_Formula::join(numbers, L"  ").c_str());
    return value;
}

// The open ends of a way: the network points its routes use an odd number
// of times, in the order they were last added.
zel_Property* wayEnd(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    std::vector<zel_PropertyObject*> ends;
    for (zel_PropertyObject* route : subsOf(object, ow_LinkKind::STRUCTURE, "ZEL-ROUT"))
        for (zel_PropertyObject* point : subsOf(route, kStructureConnected, "ZEL-NPNT")) {
            const auto found = std::find(ends.begin(), ends.end(), point);
            if (found != ends.end())
                ends.erase(found);
            else
                ends.push_back(point);
        }
    if (keyword == L"WAY_FROM" && !ends.empty())
        takePlantNumber(ends[0], value);
    if (keyword == L"WAY_TO" && ends.size() == 2)
        takePlantNumber(ends[1], value);
    return value;
}

// --- equipment designations and drives ------------------------------------------------------------------

// The vessel's full designation (or code), "-" and the part's own code;
// without a vessel the part's own designation, or "-" and its code.
zel_Property* fullDesignation(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const bool code = keyword == L"FULLCODE";
    vc_Collection<zel_PropertyObject> vessels;
    object->collectObjectsBySpec(vessels, zel_TokenString(" ;MAJOR;COMPOSITE,STRUCTURE;;;ZEL-TANK,ZEL-HEXC", ";"), 0);
    zel_Property* own = fetch(object, code || vessels.count() ? L"CODE" : L"DIN_BMK");
    if (vessels.count() && vessels.at(0)) {
        zel_PropertyObject* vessel = vessels.at(0);
        zel_Property* full = fetch(vessel, keyword);
        if (full && own)
            value->setValue((valueOf(full) + L"-" + valueOf(own)).c_str());
        release(vessel, full);
    } else if (own) {
        value->setValue(((code ? L"-" : L"") + valueOf(own)).c_str());
    }
    release(object, own);
    return value;
}

// The names of the drives that are parts of the object, sorted, each once.
zel_Property* drives(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    vc_Collection<zel_PropertyObject> found;
    directSubs(object, ow_LinkKind::COMPOSITE, zel_TokenString("ZEL-DRIV", ";"), found);
    std::vector<std::wstring> names;
    for (uint32_t i = 0; i < found.count(); ++i) {
        zel_Property* name = found.at(i) ? fetch(found.at(i), keyword == L"DRIVE" ? L"P_name" : L"PNAME_INT") : nullptr;
        if (!name)
            continue;
        names.push_back(valueOf(name));
        release(found.at(i), name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    value->setValue(zel_Formula::join(names, L";").c_str());
    return value;
}

// The equipment a pipe run comes from (DEV_FROM) or leads to (DEV_TO),
// followed across a pair of cross references to the next sheet.
zel_Property* pipeRunEquipment(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const int side = keyword == L"DEV_FROM" ? ow_LinkKind::CON_IN : ow_LinkKind::CON_OUT;
    const auto below = [](zel_PropertyObject* of, int kinds) {
        std::vector<zel_PropertyObject*> list;
        vc_Collection<zel_PropertyObject> found;
        directSubs(of, kinds, zel_TokenString("", ";"), found);
        for (uint32_t i = 0; i < found.count(); ++i)
            if (found.at(i))
                list.push_back(found.at(i));
        return list;
    };
    const auto isReference = [](zel_PropertyObject* of) { return ws(of->type()) == L"ZEL-CREF"; };
    std::vector<zel_PropertyObject*> first = below(object, side);
    if (first.empty()) {
        value->setValue(L"");
        return value;
    }
    zel_PropertyObject* device = first[0];
    if (isReference(device)) {
        std::vector<zel_PropertyObject*> connected = below(device, ow_LinkKind::CONNECTED);
        if (connected.size() > 1) {
            device = isReference(connected[0]) ? connected[0] : connected[1];
            connected = below(device, ow_LinkKind::CONNECTED);
            if (connected.size() > 1) {
                device = isReference(connected[0]) ? connected[1] : connected[0];
                const std::vector<zel_PropertyObject*> beyond = below(device, side);
                if (beyond.size() == 1)
                    device = beyond[0];
            }
        }
    }
    zel_Property* designation = fetch(device, L"FULLDIN_BMK");
    value->setValue(designation ? valueOf(designation).c_str() : L"");
    release(device, designation);
    return value;
}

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
    if (!formattedTexts(object, {L"TYPE", L"OJM_WIRE_GROUPS", L"OJM_WIRE_GROUPNUM", L"OJM_WIRE_AREA",
                                 L"OJM_WIRE_KAREA", L"OJM_WIRE_SPEC"},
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
        if (!formattedTexts(object, {L"COLL_NUM", L"COLL_PAR1", L"COLL_HEIGHT", L"COLL_WIDTH", L"PEN_NUM",
                                     L"PEN_HEIGHT", L"PEN_WIDTH"},
                            t))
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
            if (circuits.count() > 1 || (circuits.count() == 1 && circuits.at(0) &&
                                         ws(circuits.at(0)->type()) == L"ZEL-LCIR"))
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

// --- lengths and end angles ----------------------------------------------------------------------------

// The number of a property's value text ("%lf"), or nothing when the object
// has no such property.
bool numberOf(zel_PropertyObject* object, const wchar_t* name, double& number)
{
    zel_Property* property = fetch(object, name);
    if (!property)
        return false;
    number = zel_Formula::readDouble(valueOf(property));
    release(object, property);
    return true;
}

// The calculated length, else the entered one, else the rectangular end
// distance (each only above 0); then the addition, then the extra factor.
zel_Property* cableLength(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    double length = 0.0;
    double read = 0.0;
    for (const wchar_t* name : {L"LENGTH_CAL", L"OJM_LENGTH", L"OJM_DXDYDZLENGTH"})
        if (length == 0.0 && numberOf(object, name, read) && read > 0.0)
            length = read;
    if (numberOf(object, L"ADD_LENGTH", read))
        length += read;
    if (numberOf(object, L"L_FACTOR", read))
        length += length * read;
    value->setDoubleValue(length);
    return value;
}

const double kTolerance = 1.1e-10;

// The doubleValue of a property, or nothing when it is missing.
bool doubleOf(zel_PropertyObject* object, const wchar_t* name, double& number)
{
    zel_Property* property = fetch(object, name);
    if (!property)
        return false;
    number = property->doubleValue();
    release(object, property);
    return true;
}

// The angle between the X axis and the direction (1, tan -a, tan -b).
zel_Property* endAngle(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const bool start = keyword == L"PARAMETER_WA";
    double a = 0.0;
    double b = 0.0;
    if (!doubleOf(object, start ? L"PARAMETER_WXYA" : L"PARAMETER_WXYE", a) ||
        !doubleOf(object, start ? L"PARAMETER_WXZA" : L"PARAMETER_WXZE", b))
        return value;
    if (std::fabs(std::cos(a)) < kTolerance || std::fabs(std::cos(b)) < kTolerance) {
        value->setDoubleValue(0.0);
        return value;
    }
    const double ty = std::sin(-a) / std::cos(-a);
    const double tz = std::sin(-b) / std::cos(-b);
    value->setDoubleValue(std::acos(1.0 / std::sqrt(1.0 + ty * ty + tz * tz)));
    return value;
}

// The unit vector of the direction's projection onto the YZ plane; false
// when it is degenerate (the angle is then 0).
bool projectedDirection(double a, double b, double& y, double& z)
{
    if (std::fabs(std::cos(a)) < kTolerance || std::fabs(std::cos(b)) < kTolerance)
        return false;
    y = std::sin(-a) / std::cos(-a);
    z = std::sin(-b) / std::cos(-b);
    const double length = std::sqrt(y * y + z * z);
    if (length < kTolerance)
        return false;
    y /= length;
    z /= length;
    return true;
}

// The angle between the start and the end direction, projected onto the
// YZ plane; opposite directions count as parallel.
zel_Property* rotationAngle(zel_PropertyObject* object, const std::wstring&, zel_Property* value)
{
    double a1 = 0.0, b1 = 0.0, a2 = 0.0, b2 = 0.0;
    double y1 = 0.0, z1 = 0.0, y2 = 0.0, z2 = 0.0;
    if (!doubleOf(object, L"PARAMETER_WXYA", a1) || !doubleOf(object, L"PARAMETER_WXZA", b1))
        return value;
    if (!projectedDirection(a1, b1, y1, z1)) {
        value->setDoubleValue(0.0);
        return value;
    }
    if (!doubleOf(object, L"PARAMETER_WXYE", a2) || !doubleOf(object, L"PARAMETER_WXZE", b2))
        return value;
    if (!projectedDirection(a2, b2, y2, z2)) {
        value->setDoubleValue(0.0);
        return value;
    }
    const double c = y1 * y2 + z1 * z2;
    value->setDoubleValue(std::fabs(std::fabs(c) - 1.0) < kTolerance ? 0.0 : std::acos(c));
    return value;
}

// Half the outer diameter times the tangent of the end angle.
zel_Property* endLength(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    double diameter = 0.0;
    double angle = 0.0;
    if (!doubleOf(object, L"DIAMETER_O", diameter) ||
        !doubleOf(object, keyword == L"PARAMETER_LA" ? L"PARAMETER_WA" : L"PARAMETER_WE", angle))
        return value;
    if (diameter < kTolerance || std::fabs(angle) < kTolerance) {
        value->setDoubleValue(0.0);
        return value;
    }
    value->setDoubleValue(std::fabs(diameter / 2.0 / std::tan(1.5707963267948966 - std::fabs(angle))));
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

// The special branches in the order they are tried. Keywords whose
// calculations this system does not have yet are not listed: they go on to
// the keyword groups.
const Branch kBranches[] = {
    {L"", L"VODUZU-TAG", tag},
    {L"", L"VODUZU-PIPELINE-REFERENCE", tag},
    {L"", L"VODUZU-DESCRIPTION", description},
    {L"", L"SUB_COUNT", subCount},
    {L"ZEL-PFIT", L"PIPE_NO", pipeValue},
    {L"ZEL-PFIT", L"PIPE_NAME", pipeValue},
    {L"ZEL-PFIT", L"PIPE_NAME_INT", pipeValue},
    {L"Project", L"ORDER_NO", orderNumber},
    {L"ZEL-ECAB", L"DEVICE", named::cableDevice},
    {L"ZEL-ECAB", L"OJM_COORD", named::cableEndValue},
    {L"ZEL-ECAB", L"OJM_ROOM_NO", named::cableEndValue},
    {L"ZEL-ECAB", L"OJM_MEDUSE", named::cableEndValue},
    {L"ZEL-ECAB", L"MAXCABAREA", named::cableRoomValue},
    {L"ZEL-ECAB", L"MAXVOLTAGE", named::cableRoomValue},
    {L"ZEL-ECAB", L"SCREENPARAMETER", named::cableScreen},
    {L"ZEL-ROOM;ZEL-REGI", L"SCREENPARAMETER", named::roomScreen},
    {L"", L"OJM_BM_VS", named::deviceAndSupply},
    {L"", L"OJM_TEXT1", named::plantNumberHalf},
    {L"", L"OJM_TEXT2", named::plantNumberHalf},
    {L"", L"OJM_CALCCABLENO", named::cableNumber},
    {L"ZEL-RLAY", L"OJM_CALCPLANTNO", named::relayPlantNumber},
    {L"", L"OJM_CALCPLANTNO", named::plantNumber},
    {L"", L"DNCALC", nominalSizes},
    {L"", L"PNCALC", pressureRatings},
    {L"", L"STANDARDCALC", standards},
    {L"", L"STANDARDCALC_INT", standards},
    {L"ZEL-AREA", L"KLL_FROM_TO", named::areaTerminalRanges},
    {L"", L"KLL_FROM_TO", named::terminalRange},
    {L"ZEL-AREA", L"USEDCABI", named::areaUsedCabinets},
    {L"ZEL-PCIR;ZEL-LCIR", L"USEDCABI", named::circuitUsedCabinets},
    {L"ZEL-AREA", L"SUPPLY", named::areaSupplies},
    // Rows of the further calculations, in their order.
    {L"ZEL-TROW", L"USEDCABI", named::rowUsedCabinet},
    {L"ZEL-TERM", L"USEDCABI", named::terminalUsedCabinet},
    {L"ZEL-ECAB;ZEL-ROUT", L"LENGTH", cableLength},
    {L"ZEL-WIRE", L"USEDCABI", named::wireUsedCabinet},
    {L"", L"OJM_DXDYDZLENGTH", named::endDistance},
    {L"", L"OJM_ROUT_FROM", routeEnd},
    {L"", L"OJM_ROUT_TO", routeEnd},
    {L"", L"SWIT_CIRC", named::switchedCircuits},
    {L"", L"USEDRV", named::cabinetOverCables},
    {L"", L"USEDNPNT", usedNetworkPoints},
    {L"", L"WAY_FROM", wayEnd},
    {L"", L"WAY_TO", wayEnd},
    {L"ZEL-CABI;ZEL-RNOD", L"OJM_AREANO", named::areaNumber},
    {L"ZEL-CABI", L"OJM_CABIFROM", named::feedingCabinets},
    {L"", L"MAT_PRICE", price},
    {L"", L"INSTE_COST", price},
    {L"", L"INSTM_COST", price},
    {L"", L"COMM_COST", price},
    {L"", L"ENG_COST", price},
    {L"", L"LAYER", layer},
    {L"", L"Z_LENGTH", named::innerLengths},
    {L"", L"OBJECTCOUNTER", objectCounter},
    {L"", L"FULLDIN_BMK", fullDesignation},
    {L"", L"DRIVE", drives},
    {L"", L"DRIVE_INT", drives},
    {L"", L"FULLCODE", fullDesignation},
    {L"ZEL-PRUN", L"DEV_FROM", pipeRunEquipment},
    {L"ZEL-PRUN", L"DEV_TO", pipeRunEquipment},
    {L"ZEL-FICR;ZEL-PCIR;ZEL-MCIR;ZEL-GCIR;ZEL-SCIR", L"COS_PHI", powerFactor},
    {L"ZEL-ECAB", L"OJM_SPECTEXT", cableSpecificationOjm},
    {L"ZEL-ECAB;ZEL-COLL", L"SPECTEXT", specification},
    {L"", L"CURRENT", current},
    {L"", L"MOT_CURR", current},
    {L"", L"NOMCURR", current},
    {L"ZEL-RECT;ZEL-TRNS", L"PR_CURRENT", current},
    {L"ZEL-RECT", L"SE_CURRENT", current},
    {L"", L"SE_NOMCURR", current},
    {L"", L"FICT_PWR", apparentPower},
    {L"ZEL-SCIR;ZEL-DIST;ZEL-COLL;ZEL-UPSB", L"FICT_PWR2", secondApparentPower},
    {L"", L"REACT_PWR", reactivePower},
    {L"", L"ADMITTANCE", named::cableSizing},
    {L"", L"ATTENUATION", named::cableSizing},
    {L"", L"EQUIPMENT", named::cableSizing},
    {L"", L"MIN_AREA1", named::cableSizing},
    {L"", L"MINAREA2", named::cableSizing},
    {L"", L"MINAREA3", named::cableSizing},
    {L"", L"TEMPFACT", named::cableSizing},
    {L"", L"CABMAXCURR", named::cableSizing},
    {L"", L"CURRMAX", named::cableSizing},
    {L"", L"ACCUFACT", named::cableSizing},
    {L"", L"FROM", named::cableEndDesignation},
    {L"", L"TO", named::cableEndDesignation},
    {L"", L"CABLE_LOC_FROM", named::cableEndDesignation},
    {L"", L"CABLE_LOC_TO", named::cableEndDesignation},
    {L"", L"OJM_FROM", named::wiringEndPlantNumber},
    {L"", L"OJM_TO", named::wiringEndPlantNumber},
    {L"ZEL-ECAB", L"OJM_CABIFROM", named::cableEndCabinet},
    {L"", L"OJM_CABITO", named::cableEndCabinet},
    {L"ZEL-TERM", L"SUPP_CIRC", named::terminalSupplyCircuits},
    {L"ZEL-TERM", L"CIRCUIT_NO", named::terminalConnectedValues},
    {L"ZEL-TERM", L"SUPPLY", named::terminalConnectedValues},
    {L"ZEL-TROW", L"SUPP_CIRC", named::rowSupplyCircuits},
    {L"", L"WEIGHT_SP", partsWeight},
    {L"", L"CAPACITY_L", trayFill},
    {L"", L"OJM_CAPACITY", trayFill},
    {L"", L"CAPACITY_H", trayFill},
    {L"ZEL-COMP", L"COS_PHI", compensatedPowerFactor},
    {L"", L"COMP_REACT", compensationPower},
    {L"ZEL-PIPE;ZEL-BEAM", L"PARAMETER_WA", endAngle},
    {L"ZEL-PIPE;ZEL-BEAM", L"PARAMETER_WE", endAngle},
    {L"ZEL-PIPE", L"PARAMETER_RW", rotationAngle},
    {L"ZEL-PIPE;ZEL-BEAM", L"PARAMETER_LA", endLength},
    {L"ZEL-PIPE;ZEL-BEAM", L"PARAMETER_LE", endLength},
    {L"ZEL-TERM", L"BRIDGE_INFO", named::bridgeInfo},
    {L"", L"USED_CONTACTS", named::contacts},
    {L"", L"FREE_CONTACTS", named::contacts},
};

}  // namespace

zel_Property* zel_CalculationManager::calculateSpecialBranch(zel_PropertyObject* object, const zel_String& keyword,
                                                             zel_Property* value, bool& taken)
{
    taken = false;
    const std::wstring type = ws(object->type());
    if (type.find(L"WUB-") != std::wstring::npos) {
        // Objects of a roll plan have calculations of their own only.
        taken = true;
        return named::calculateRollProperty(object, value);
    }
    const std::wstring name = ws(keyword);
    for (const Branch& branch : kBranches) {
        if (name != branch.keyword || !typeListed(branch.types, type))
            continue;
        if (zel_Property* answer = branch.calculation(object, name, value)) {
            taken = true;
            return answer;
        }
    }
    return nullptr;
}

char zel_CalculationManager::keywordGroupLetter(const zel_String& keyword)
{
    const char* text = keyword.asChar();
    if (!text || !*text)
        return '\0';
    if (std::string(text).rfind("OJM_", 0) == 0)
        return 'A';
    if (std::string(text).rfind("KQD_", 0) == 0)
        return 'G';
    const char first = text[0];
    if (first >= 'a' && first <= 'z')
        return char(first - 'a' + 'A');
    if (first >= 'A' && first <= 'Z')
        return first;
    return '\0';
}
