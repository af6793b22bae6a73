// The named calculations' special branches: the ordered table of (type test,
// keyword, calculation) rows that the keyword dispatcher tries before it
// offers a keyword to the group of its letter, and the calculations of the
// piping and isometric values (tags, pipe numbers, counts, nominal sizes,
// pressure ratings, standards), of prices, layers and object counts, of
// cable and route lengths, of route and way end points, of equipment
// designations and drives, and of pipe and beam end angles. The electrical
// values are in OCALC_NamedBranches_power.cpp.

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
void gatherNumbered(zel_PropertyObject* object, const std::wstring& first, const std::wstring& base, Gathered& gathered)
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
                // The first object on the same side beyond, however many there are.
                const std::vector<zel_PropertyObject*> beyond = below(device, side);
                if (!beyond.empty())
                    device = beyond[0];
            }
        }
    }
    zel_Property* designation = fetch(device, L"FULLDIN_BMK");
    value->setValue(designation ? valueOf(designation).c_str() : L"");
    release(device, designation);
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
