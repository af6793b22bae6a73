// The calculation manager's keyword groups: the named calculations of a calculated property without formula
// by the first letter of its keyword, each group a table of small cases (densities, edge points, areas,
// cabinets, terminals and plant numbers, joint types, pipe specifications, measuring and connection points).

#include "OCALCMGR_detail.h"
#include "vc_Split.h"
#include "vc_Text.h"

#include "ow_GlobalContext.h"
#include "vc_Settings.h"
#include "zel_ErrorManager.h"
#include "zel_GraphicKey.h"
#include "zel_LangInterface.h"
#include "zel_Line.h"
#include "zel_Magnitude.h"
#include "zel_ObjectSorter.h"
#include "zel_Point.h"
#include "zel_Project.h"
#include "zel_PropertyFormat.h"
#include "zel_UcTokenString.h"
#include "zel_Vector.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

using namespace calcmgr;

namespace {

// The texts of a property of the direct sub objects of the types, in walk
// order.
zel_Formula::Words subTexts(zel_PropertyObject* object, int kinds, const char* types, const wchar_t* property)
{
    vc_Collection<zel_PropertyObject> subs;
    directSubs(object, kinds, zel_TokenString(types, ";"), subs);
    zel_Formula::Words texts;
    for (uint32_t i = 0; i < subs.count(); ++i)
        if (subs.at(i))
            texts.push_back(subs.at(i)->getPropertyValue(property).wstr());
    return texts;
}

// NORMDENS of a medium, corrected to the pressure and temperature of a gas:
// NORMDENS x PRESSURE x (TEMPERATURE + 273.15) / 101300 / 273.15, as the
// plant data have always been computed (not the ideal gas law).
zel_Property* density(zel_PropertyObject* medium, zel_PropertyObject* conditions, zel_Property* value)
{
    zel_Property* state = fetch(medium, L"STATE");
    zel_Property* normal = fetch(medium, L"NORMDENS");
    if (state && normal) {
        if (valueOf(state) == L"GAS") {
            zel_Property* pressure = fetch(conditions, L"PRESSURE");
            zel_Property* temperature = fetch(conditions, L"TEMPERATURE");
            if (pressure && temperature) {
                const double result = normal->doubleValue() * pressure->doubleValue() *
                                      (temperature->doubleValue() + 273.15) / 101300.0 / 273.15;
                value->setValueText(zel_UcString(result).asWChar());
            }
            release(conditions, pressure);
            release(conditions, temperature);
        } else {
            value->setValueText(normal->value());
        }
    }
    release(medium, state);
    release(medium, normal);
    return value;
}

zel_Property* keywordGroupD(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    if (keyword != L"DENSITY")
        return nullptr;
    const std::wstring type = ws(object->type());
    if (type == L"ZEL-MEDI" || type == L"ZEL-MEDC")
        return density(object, object, value);
    if (type != L"ZEL-PLIN")
        return nullptr;
    vc_Collection<zel_PropertyObject> media;
    directMajors(object, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-MEDI", ";"), media);
    if (media.count() != 1 || !media.at(0))
        return nullptr;
    return density(media.at(0), object, value);
}

// Three magnitude properties of the object as a point in metres; false when one is missing.
bool readPoint(zel_PropertyObject* object, const std::wstring& x, const std::wstring& y, const std::wstring& z,
               zel_Point& point)
{
    return zel_CalculationManager::readPointInMetres(point, object, x.c_str(), y.c_str(), z.c_str());
}

// The coordinate of the point where the start line (or the line of index
// n - 1) meets the line of index n.
zel_Property* edgePoint(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const std::wstring axis = keyword.substr(0, 11);
    if (axis != L"EDGEPOINT_X" && axis != L"EDGEPOINT_Y" && axis != L"EDGEPOINT_Z")
        return nullptr;
    const wchar_t last = keyword[11];
    const int n = (last >= L'0' && last <= L'9') ? int(last - L'0') : 0;
    const auto end = [](const wchar_t* stem, const wchar_t* coordinate, int index) {
        return std::wstring(stem) + coordinate + std::to_wstring(index);
    };
    zel_Point a1, a2, b1, b2;
    bool read = n == 1 ? readPoint(object, L"STARTPOINT1_X", L"STARTPOINT1_Y", L"STARTPOINT1_Z", a1) &&
                             readPoint(object, L"STARTPOINT2_X", L"STARTPOINT2_Y", L"STARTPOINT2_Z", a2)
                       : readPoint(object, end(L"ENDPOINT1_", L"X", n - 1), end(L"ENDPOINT1_", L"Y", n - 1),
                                   end(L"ENDPOINT1_", L"Z", n - 1), a1) &&
                             readPoint(object, end(L"ENDPOINT2_", L"X", n - 1), end(L"ENDPOINT2_", L"Y", n - 1),
                                       end(L"ENDPOINT2_", L"Z", n - 1), a2);
    read =
        read &&
        readPoint(object, end(L"ENDPOINT1_", L"X", n), end(L"ENDPOINT1_", L"Y", n), end(L"ENDPOINT1_", L"Z", n), b1) &&
        readPoint(object, end(L"ENDPOINT2_", L"X", n), end(L"ENDPOINT2_", L"Y", n), end(L"ENDPOINT2_", L"Z", n), b2);
    // Both lines without end.
    zel_Point at;
    if (!read || !zel_Line(a1, a2).intersect(zel_Line(b1, b2), at, EXTEND_BOTH, EXTEND_BOTH))
        return nullptr;
    const double coordinate = axis.back() == L'X' ? at.x() : axis.back() == L'Y' ? at.y() : at.z();
    value->setMagnitudeValue(zel_Magnitude(coordinate, zel_UcString(L"m")));
    return value;
}

zel_Property* keywordGroupE(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const std::wstring type = ws(object->type());
    if (keyword == L"ELEC_TYPE_DESC" && type != L"ZEL-WIRE" && type != L"ZEL-COLL" && settings::Quintar.on()) {
        zel_UcTokenString descriptions(L"", L":");
        for (const std::wstring& description :
             subTexts(object, ow_LinkKind::CONNECTED, "ZEL-WIRE;ZEL-COLL", L"ELEC_TYPE_DESC"))
            descriptions.addWord(uc(description));
        descriptions.sort(true);
        value->setValue(descriptions);
        return value;
    }
    if (keyword.size() == 12 && keyword.rfind(L"EDGEPOINT_", 0) == 0 && type == L"QBR-BNDP")
        return edgePoint(object, keyword, value);
    return nullptr;
}

// Signal counts by electrical type, and the plant number or function of the
// group's cabinet or function object.
zel_Property* keywordGroupN(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    static const struct {
        const wchar_t* keyword;
        const wchar_t* type;
    } kSignals[] = {{L"NUMSIG_DI", L"DI"},       {L"NUMSIG_CNT", L"COUNTER"},     {L"NUMSIG_DO", L"DO"},
                    {L"NUMSIG_AI", L"AI"},       {L"NUMSIG_AO", L"AO"},           {L"NUMSIG_ASI", L"ASI"},
                    {L"NUMSIG_ETHERNET", L"ET"}, {L"NUMSIG_PROFIBUS_DP", L"PDP"}, {L"NUMSIG_PROFIBUS_PA", L"PPA"}};
    for (const auto& signal : kSignals) {
        if (keyword != signal.keyword)
            continue;
        vc_Collection<zel_PropertyObject> signals;
        directSubs(object, kStructureComposite, zel_TokenString("ZEL-PSIG;ZEL-LSIG", ";"), signals);
        int count = 0;
        for (uint32_t i = 0; i < signals.count(); ++i)
            if (signals.at(i) && signals.at(i)->getPropertyValue(L"ELEC_TYPE").wstr() == signal.type)
                ++count;
        value->setIntValue(count);
        return value;
    }
    if (keyword != L"NEXTGROUP" || ws(object->type()) != L"ZEL-GSGP")
        return nullptr;
    vc_Collection<zel_PropertyObject> owners;
    directMajors(object, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-CABI;VCS-AKSF", ";"), owners);
    vc_String text;
    for (uint32_t i = 0; i < owners.count(); ++i) {
        zel_PropertyObject* owner = owners.at(i);
        if (owner && ws(owner->type()) == L"ZEL-CABI")
            text = owner->getPropertyValue(L"OJM_PLANTNO");
        else if (owner && ws(owner->type()) == L"VCS-AKSF")
            text = owner->getPropertyValue(L"OJM_FUNCTION");
    }
    value->setValue(text.asWChar());
    return value;
}

// The text of the property of the last major object (structure links) of
// the types that has one of the named properties for its type.
vc_String lastOwnerText(zel_PropertyObject* object, const char* types,
                        std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> propertyByType, bool& found)
{
    vc_Collection<zel_PropertyObject> owners;
    directMajors(object, ow_LinkKind::STRUCTURE, zel_TokenString(types, ";"), owners);
    vc_String text;
    found = false;
    for (uint32_t i = 0; i < owners.count(); ++i) {
        zel_PropertyObject* owner = owners.at(i);
        if (!owner)
            continue;
        for (const auto& [type, property] : propertyByType) {
            if (ws(owner->type()) == type) {
                text = owner->getPropertyValue(property);
                found = true;
            }
        }
    }
    return text;
}

// --- areas, cabinets, terminals and plant numbers ---------------------------------------------------

std::wstring text(zel_PropertyObject* object, const wchar_t* name)
{
    return object ? object->getPropertyValue(name).wstr() : std::wstring();
}

zel_PropertyObject* firstOwner(zel_PropertyObject* object, const char* types)
{
    vc_Collection<zel_PropertyObject> owners;
    directMajors(object, ow_LinkKind::STRUCTURE, zel_TokenString(types, ";"), owners);
    return owners.count() ? owners.at(0) : nullptr;
}

// OJM_PLANTNO and OJM_AREA_NO of an area, the number in brackets when a
// cabinet marked "J" lies above it at any depth.
std::wstring areaNumber(zel_PropertyObject* area)
{
    vc_Collection<zel_PropertyObject> owners;
    area->collectObjectsBySpec(owners, zel_TokenString(" ;MAJOR;STRUCTURE;;", ";"), 0);
    bool marked = false;
    for (uint32_t i = 0; i < owners.count() && !marked; ++i)
        marked = owners.at(i) && ws(owners.at(i)->type()) == L"ZEL-CABI" && text(owners.at(i), L"OJM_ISCVC") == L"J";
    const std::wstring number = text(area, L"OJM_AREA_NO");
    return text(area, L"OJM_PLANTNO") + (marked ? L"[" + number + L"]" : number);
}

// The function or aggregate designation of the first owner that carries one.
zel_Property* designationFromOwners(zel_PropertyObject* object, const wchar_t* property, zel_Property* value)
{
    static const char* const kCircuits = "VCE-SGRP;ZEL-PCIR;ZEL-LCIR;ZEL-FCIR;ZEL-GCIR;ZEL-LOOP;ZEL-MCIR;ZEL-SCIR";
    zel_PropertyObject* owner = firstOwner(object, "VCS-AKSA;ZEL-TROW;ZEL-COLL");
    if (!owner)
        owner = firstOwner(object, kCircuits);
    if (owner)
        value->setValue(uc(text(owner, property)));
    return value;
}

zel_Property* areaInstallation(zel_PropertyObject* object, zel_Property* value)
{
    const std::wstring type = ws(object->type());
    if (type == L"ZEL-AREA") {
        value->setValue(uc(L"+" + areaNumber(object)));
        return value;
    }
    if (type == L"ZEL-TROW") {
        if (zel_PropertyObject* area = firstOwner(object, "ZEL-AREA")) {
            const std::wstring device = text(object, L"DEVICE");
            const bool dash = !device.empty() && device[0] != L'-';
            value->setValue(uc(text(area, L"OJM_AREA_INS") + (dash ? L"-" : L"") + device));
        }
        return value;
    }
    if (type == L"ZEL-TERM") {
        if (zel_PropertyObject* row = firstOwner(object, "ZEL-TROW;ZEL-COLL"))
            value->setValue(uc(text(row, L"OJM_AREA_INS") + L":" + text(object, L"TERM_ID")));
        return value;
    }
    std::wstring result = text(object, L"OJM_CAREANO");
    if (result.empty())
        result = text(object, L"OJM_AREANO");
    if (result.empty()) {
        zel_PropertyObject* owner = firstOwner(object, "ZEL-AREA");
        if (!owner)
            owner = firstOwner(object, "VCS-AKSA");
        if (!owner)
            return value;
        result = text(owner, L"OJM_AREA_INS");
    }
    if (!result.empty() && result[0] != L'+')
        result = L"+" + result;
    value->setValue(uc(result));
    return value;
}

zel_Property* plantNumberFunction(zel_PropertyObject* object, zel_Property* value)
{
    const std::wstring function = text(object, L"OJM_FUNCTION") + text(object, L"OJM_AGGREGATE");
    if (firstOwner(object, "VCE-AKSG")) {
        value->setValue(uc(function + text(object, L"OJM_AKSGCOUNTER")));
        return value;
    }
    const std::wstring type = ws(object->type());
    if (type == L"VCE-EPNT") {
        value->setValue(uc(text(object, L"OJM_TCODE") + L"-" + text(object, L"OJM_TCOUNTER")));
        return value;
    }
    const std::wstring mark = text(object, L"OJM_AKS_BMK");
    const std::wstring prefix = text(object, L"OJM_AKS_PREFIX");
    const std::wstring device = text(object, L"DEVICE");
    std::wstring result;
    if (!mark.empty())
        result = function + mark;
    else if (prefix == L"-" || prefix.empty()) {
        if (text(object, L"OJM_TCODE").empty() && type != L"ZEL-RLAY")
            result = function;
        else if (!device.empty() && device[0] == L'-')
            result = function + device;
        else
            result = function + L"-" + device;
    } else {
        result = function + prefix + device;
    }
    if (!result.empty() && result[0] != L'=')
        result = L"=" + result;
    value->setValue(uc(result));
    return value;
}

zel_Property* keywordGroupA(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    if (keyword != L"AREA_NO" || ws(object->type()) != L"ZEL-AREA")
        return nullptr;
    value->setValue(uc(areaNumber(object)));
    return value;
}

zel_Property* keywordGroupO(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const std::wstring type = ws(object->type());
    if (keyword == L"OJM_AREA_INS")
        return areaInstallation(object, value);
    if (keyword == L"OJM_SHEETCOUNTER" && type == L"CadDrawing") {
        int count = 0;
        auto* project = dynamic_cast<zel_Project*>(ow_GlobalContext::instance().currentProject());
        if (project) {
            vc_Collection<zel_PropertyObject> drawings;
            project->collectObjectsOfTypes(zel_TokenString("CadDrawing", ";"), drawings);
            const std::wstring number = text(object, L"INT_DRAWINGNO");
            for (uint32_t i = 0; i < drawings.count(); ++i)
                if (drawings.at(i) && text(drawings.at(i), L"INT_DRAWINGNO") == number)
                    ++count;
        }
        value->setIntValue(count);
        return value;
    }
    if (keyword == L"OJM_FUNCTION") {
        if (type != L"ZEL-ECAB")
            return designationFromOwners(object, L"OJM_FUNCTION", value);
        vc_Collection<zel_PropertyObject> owners;
        directMajors(object, ow_LinkKind::STRUCTURE, zel_TokenString("VCE-AKSG;VCS-AKSA", ";"), owners);
        if (owners.count() > 1)
            zel_ObjectSorter(zel_TokenString("OJM_FUNCTION;ASC", ";")).sort(owners);
        if (owners.count() && owners.at(0))
            value->setValue(uc(text(owners.at(0), L"OJM_FUNCTION")));
        return value;
    }
    if (keyword == L"OJM_AGGREGATE") {
        if (type != L"VCS-AKSA")
            return designationFromOwners(object, L"OJM_AGGREGATE", value);
        const std::wstring number = text(object, L"AKSAGGRNO");
        value->setValue(uc(number.size() == 3 ? text(object, L"NEXTAKSAGGR") + number : number));
        return value;
    }
    if (keyword == L"OJM_CALCPLANTNOFUNC")
        return plantNumberFunction(object, value);
    return nullptr;
}

// --- joint types ---------------------------------------------------------------------------------------

// Whether a joint property's format puts it on the sheet of old values.
bool isOldJoint(zel_Property* value)
{
    const zel_PropertyFormat* format = value->propertyFormat();
    return format && zel_TokenString(format->sheets()).findWord(zel_String("PGR_OLD")) >= 0;
}

std::wstring translatedJoint(zel_PropertyObject* object, zel_Property* value)
{
    return ws(zel_PropertyFormat::translatedValue(object->type().asChar(), value->name().asChar(),
                                                  value->value().asWChar(),
                                                  zel_PropertyFormat::currentLanguage().asWChar()));
}

zel_Property* jointTypes(zel_PropertyObject* object, bool second, zel_Property* value)
{
    const std::wstring suffix = second ? L"_INT" : L"";
    const std::wstring kEmpty = L"999999999";
    zel_Formula::Words entries;
    for (int n = 1; n < 100; ++n) {
        const std::wstring number = std::to_wstring(n);
        std::wstring raw, shown, extended, standard;
        bool useExtended = false;
        if (zel_Property* joint = fetch(object, L"JOINTYPE" + number + suffix)) {
            if (!isOldJoint(joint)) {
                raw = valueOf(joint);
                shown = translatedJoint(object, joint);
            }
            release(object, joint);
        }
        if (zel_Property* ex = fetch(object, L"JOINTYPE_EX" + number + suffix)) {
            extended = translatedJoint(object, ex);
            if (second) {
                zel_Property* plain = fetch(object, L"JOINTYPE_EX" + number);
                useExtended = plain && !valueOf(plain).empty() && !plain->isEmpty();
                release(object, plain);
            } else {
                useExtended = !valueOf(ex).empty() && valueOf(ex) != kEmpty;
            }
            release(object, ex);
        }
        if (zel_Property* st = fetch(object, L"STANDARD" + number)) {
            if (!isOldJoint(st))
                standard = valueOf(st);
            release(object, st);
        }
        const bool hasStandard = !standard.empty() && standard != kEmpty;
        const bool hasJoint = !shown.empty() && raw != kEmpty;
        if (!hasJoint && !hasStandard)
            continue;
        std::wstring entry = hasStandard ? standard : std::wstring();
        if (useExtended)
            entry += L" " + extended;
        else if (hasJoint)
            entry += L" " + shown;
        entries.push_back(entry);
    }
    zel_Formula::Words once;
    for (const std::wstring& entry : vc_split(zel_Formula::join(entries, L"/"), L'/', vc_Pieces::allOrNone))
        if (std::find(once.begin(), once.end(), entry) == once.end())
            once.push_back(entry);
    value->setValue(uc(zel_Formula::join(once, L"/")));
    return value;
}

// One joint type "JOINTYPE[_EX]n_INT" in the project's second language.
zel_Property* jointTypeInLanguage(zel_PropertyObject* object, const std::wstring& keyword, const wchar_t* stem,
                                  zel_Property* value)
{
    for (int n = 1; n < 100; ++n) {
        const std::wstring name = stem + std::to_wstring(n);
        if (keyword != name + L"_INT")
            continue;
        zel_Property* joint = fetch(object, name);
        zel_PropertyObject* project = object->project();
        zel_Property* answer = nullptr;
        if (joint && project) {
            const vc_String language = project->getPropertyValue(L"LANGUAGE2");
            value->setValue(language.wstr().empty() ? joint->formattedValue()
                                                    : joint->formattedValueIn(language.asWChar()));
            answer = value;
        }
        release(object, joint);
        return answer;
    }
    return nullptr;
}

zel_Property* keywordGroupJ(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    if (keyword == L"JOINTYPECALC" || keyword == L"JOINTYPECALC_INT")
        return jointTypes(object, keyword == L"JOINTYPECALC_INT", value);
    if (keyword.find(L"_INT") == std::wstring::npos)
        return nullptr;
    if (keyword.rfind(L"JOINTYPE_EX", 0) == 0)
        return jointTypeInLanguage(object, keyword, L"JOINTYPE_EX", value);
    if (keyword.rfind(L"JOINTYPE", 0) == 0)
        return jointTypeInLanguage(object, keyword, L"JOINTYPE", value);
    return nullptr;
}

// --- pipe specifications, measuring points, connection points ------------------------------------------

// The world objects the object is a composite part of; a fitting's own
// hosts stand in for the fitting.
void hostObjects(zel_PropertyObject* object, vc_Collection<zel_PropertyObject>& hosts)
{
    directMajors(object, ow_LinkKind::COMPOSITE, zel_TokenString("", ";"), hosts);
    if (hosts.count() && hosts.at(0) && ws(hosts.at(0)->type()) == L"ZEL-PFIT") {
        zel_PropertyObject* fitting = hosts.at(0);
        hosts.clear();
        directMajors(fitting, ow_LinkKind::COMPOSITE, zel_TokenString("", ";"), hosts);
    }
}

// One coordinate of the point as text, with 20 decimals as every double the
// values write ("1.50000000000000000000"); the fallback "0.0" of a point not
// found stays apart from a coordinate 0.
std::wstring coordinateText(const zel_Point& point, wchar_t axis)
{
    const double coordinate = axis == L'X' ? double(point.x()) : axis == L'Y' ? double(point.y()) : double(point.z());
    return ws(zel_UcString(coordinate));
}

// Where the two end directions of an arc meet: the lines from the markers
// "1" and "2" along their vectors, each taken on its segment or behind the
// marker; "0.0" when a marker, position or vector is missing or the lines
// do not meet so.
std::wstring arcReferenceText(zel_WorldObject* arc, wchar_t axis)
{
    vc_Collection<zel_XObjectGraphic> graphics;
    arc->getObjectGraphics(graphics);
    zel_XObjectGraphic* graphic = nullptr;
    for (uint32_t g = 0; g < graphics.count() && !graphic; ++g)
        if (graphics.at(g) && graphics.at(g)->reality() == zel_GraphicKey::Real3D)
            graphic = graphics.at(g);
    if (!graphic)
        return L"0.0";
    zel_XConnectionMarker* first = graphic->findConnectionMarker(zel_String("1"));
    zel_XConnectionMarker* second = graphic->findConnectionMarker(zel_String("2"));
    zel_Point a, b;
    if (!first || !second || !first->getValidOrigin(a) || !second->getValidOrigin(b))
        return L"0.0";
    const zel_Vector& va = first->connVector();
    const zel_Vector& vb = second->connVector();
    if (va.length() == 0.0 || vb.length() == 0.0)
        return L"0.0";
    const zel_Line lineA(a, a + va);
    const zel_Line lineB(b, b + vb);
    zel_Point meeting;
    if (!lineA.intersect(lineB, meeting, TRIM_EXTEND_START, TRIM_EXTEND_START))
        return L"0.0";
    return coordinateText(meeting, axis);
}

zel_Property* keywordGroupP(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    if (keyword == L"PIPE_SPEC") {
        const zel_Formula::Words texts = subTexts(object, ow_LinkKind::STRUCTURE, "ZEL-PSPC", L"PIPE_SPEC");
        const zel_Formula::Words words =
            sortedWords(vc_split(zel_Formula::join(texts, L"/"), L'/', vc_Pieces::allOrNone), true);
        value->setValueText(zel_Formula::join(words, L"/").c_str());
        return value;
    }
    if (keyword == L"PLANT_BMK") {
        vc_Collection<zel_PropertyObject> owners;
        directMajors(object, ow_LinkKind::COMPOSITE, zel_TokenString("", ";"), owners);
        directMajors(object, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-MEAS", ";"), owners);
        const std::wstring code = text(object, L"CODE");
        const std::wstring result =
            owners.count() ? text(owners.at(0), L"PLANT_BMK") + L"-" + code : text(object, L"PLANT_NO") + code;
        value->setValueText(result.c_str());
        return value;
    }
    const bool axisOk =
        !keyword.empty() && (keyword.back() == L'X' || keyword.back() == L'Y' || keyword.back() == L'Z');
    if (vc_startsWithNoCase(keyword, L"PARAMETER_DCP")) {
        const std::wstring suffix = keyword.substr(13);
        long long point = 0;
        if (suffix.size() < 2 || !axisOk || !zel_Formula::leadingInteger(suffix.substr(0, suffix.size() - 1), point) ||
            point <= 0)
            return nullptr;
        vc_Collection<zel_PropertyObject> hosts;
        hostObjects(object, hosts);
        const zel_String name(std::to_string(point).c_str());
        zel_XConnectionMarker* marker = nullptr;
        for (uint32_t i = 0; i < hosts.count() && !marker; ++i) {
            auto* host = dynamic_cast<zel_WorldObject*>(hosts.at(i));
            if (!host)
                continue;
            vc_Collection<zel_XObjectGraphic> graphics;
            host->getObjectGraphics(graphics);
            for (uint32_t g = 0; g < graphics.count() && !marker; ++g)
                if (graphics.at(g) && graphics.at(g)->reality() == zel_GraphicKey::Real3D)
                    marker = graphics.at(g)->findConnectionMarker(name);
        }
        zel_Point position(0, 0, 0);
        if (marker)
            marker->getValidOrigin(position);
        value->setValueText(marker ? coordinateText(position, keyword.back()).c_str() : L"0.0");
        return value;
    }
    if (vc_startsWithNoCase(keyword, L"PARAMETER_REF")) {
        vc_Collection<zel_PropertyObject> hosts;
        hostObjects(object, hosts);
        zel_WorldObject* arcObject = nullptr;
        for (uint32_t i = 0; i < hosts.count() && !arcObject; ++i)
            if (hosts.at(i) && ws(hosts.at(i)->type()) == L"ZEL-PARC")
                arcObject = dynamic_cast<zel_WorldObject*>(hosts.at(i));
        if (!arcObject || keyword.size() != 14 || !axisOk)
            return nullptr;
        value->setValueText(arcReferenceText(arcObject, keyword.back()).c_str());
        return value;
    }
    return nullptr;
}

// Group designations from the owners above.
zel_Property* keywordGroupG(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    if (keyword != L"GS_GROUP")
        return nullptr;
    vc_Collection<zel_PropertyObject> owners;
    directMajors(object, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-GSGP;VCS-AKSA", ";"), owners);
    std::wstring text;
    for (uint32_t i = 0; i < owners.count(); ++i) {
        zel_PropertyObject* owner = owners.at(i);
        if (owner && ws(owner->type()) == L"ZEL-GSGP")
            text = owner->getPropertyValue(L"GS_GROUP").wstr();
        else if (owner && ws(owner->type()) == L"VCS-AKSA")
            text = owner->getPropertyValue(L"OJM_FUNCTION").wstr() + owner->getPropertyValue(L"OJM_AGGREGATE").wstr();
    }
    value->setValue(uc(text));
    return value;
}

// Isometric drawing numbers of a pipeline's runs, and identification numbers.
zel_Property* keywordGroupI(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    const std::wstring type = ws(object->type());
    if (keyword == L"INT_DRAWINGNO" && type == L"ZEL-PLIN") {
        zel_Formula::Words numbers = subTexts(object, ow_LinkKind::STRUCTURE, "ZEL-PRUN", L"INT_DRAWINGNO");
        numbers.erase(std::remove(numbers.begin(), numbers.end(), std::wstring()), numbers.end());
        value->setValueText(zel_Formula::join(sortedWords(numbers, true), L"\n").c_str());
        return value;
    }
    if (keyword == L"IDENT_NO") {
        value->setValue(object
                            ->getPropertyValue(type == L"ZEL-PWLD" ? L"VODUZU-REPEAT-WELD-IDENTIFIER"
                                                                   : L"VODUZU-REPEAT-PART-NUMBER")
                            .asWChar());
        return value;
    }
    return nullptr;
}

// KKS groups from the owners, and the order text of three lines.
zel_Property* keywordGroupK(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    if (keyword == L"KKS_GROUP") {
        vc_Collection<zel_PropertyObject> owners;
        directMajors(object, kStructureComposite, zel_TokenString("", ";"), owners);
        zel_PropertyObject* chosen = nullptr;
        const wchar_t* property = L"KKS_GROUP";
        for (const auto& [type, name] : {std::pair{L"ZEL-KKSG", L"KKS_GROUP"}, std::pair{L"ZEL-PLIN", L"NEXTGROUP"}}) {
            for (uint32_t i = 0; i < owners.count() && !chosen; ++i)
                if (owners.at(i) && ws(owners.at(i)->type()) == type) {
                    chosen = owners.at(i);
                    property = name;
                }
            if (chosen)
                break;
        }
        if (!chosen && owners.count())
            chosen = owners.at(0);
        if (chosen)
            value->setValue(chosen->getPropertyValue(property).asWChar());
        return value;
    }
    if (keyword == L"KQD_SAP_ORDERTEXT") {
        const std::wstring alternative = object->getPropertyValue(L"ORDER_TEXTALT").wstr();
        const std::wstring middle = alternative.empty() ? object->getPropertyValue(L"ORDER_TEXT2").wstr() : alternative;
        value->setValue(uc(object->getPropertyValue(L"ORDER_TEXT1").wstr() + L"\n" + middle + L"\n" +
                           object->getPropertyValue(L"KQD_ORDER_TEXT3").wstr()));
        return value;
    }
    return nullptr;
}

// File names, supply cabinets and SAP order texts.
zel_Property* keywordGroupS(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    if (keyword == L"SHORTFILE") {
        // The last folder separator of either kind: file paths here use "/", stored Windows paths "\\".
        const std::wstring path = object->getPropertyValue(L"P_filename").wstr();
        const std::size_t cut = path.find_last_of(L"\\/");
        value->setValueText(cut == std::wstring::npos ? path.c_str() : path.substr(cut + 1).c_str());
        return value;
    }
    if (keyword == L"SUPP_CABI") {
        bool found = false;
        const vc_String text = lastOwnerText(object, "ZEL-PCIR;ZEL-CABI;VCS-AKSF;ZEL-LDST",
                                             {{L"ZEL-PCIR", L"SUPP_CABI"},
                                              {L"ZEL-CABI", L"OJM_PLANTNO"},
                                              {L"ZEL-LDST", L"OJM_PLANTNO"},
                                              {L"VCS-AKSF", L"OJM_FUNCTION"}},
                                             found);
        if (found)
            value->setValue(text.asWChar());
        return value;
    }
    if (keyword == L"SAP_ORDERTEXT") {
        const std::wstring alternative = object->getPropertyValue(L"ORDER_TEXTALT").wstr();
        const std::wstring second = object->getPropertyValue(L"ORDER_TEXT2").wstr();
        std::wstring text;
        if (alternative.empty()) {
            // The entry is read from its section directly: the environment's
            // current section is left alone.
            const bool tbs = settings::SapSystem.is(L"YOK_TBS");
            text = object->getPropertyValue(L"ORDER_TEXT1").wstr() + (tbs ? L"\n" : L"\n\t\t\t") + second;
        } else {
            text = alternative + L"\n" + second;
        }
        value->setValue(uc(text));
        return value;
    }
    return nullptr;
}

// The cabinet a circuit, or an object under a circuit, is used in.
zel_Property* keywordGroupU(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    if (keyword != L"USEDCABI")
        return nullptr;
    const std::wstring type = ws(object->type());
    if (type == L"ZEL-PCIR") {
        vc_Collection<zel_PropertyObject> owners;
        directMajors(object, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-CABI", ";"), owners);
        if (owners.count() && owners.at(0)) {
            value->setValue(owners.at(0)->getPropertyValue(L"OJM_PLANTNO").asWChar());
            return value;
        }
        directMajors(object, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-PCIR", ";"), owners);
        if (owners.count() && owners.at(0)) {
            value->setValue(owners.at(0)->getPropertyValue(L"USEDCABI").asWChar());
            return value;
        }
        return nullptr;
    }
    if (type == L"ZEL-TROW" || type == L"ZEL-AREA" || type == L"ZEL-WIRE")
        return nullptr;
    const vc_String own = object->getPropertyValue(L"USERUSEDCABI");
    if (!own.wstr().empty()) {
        value->setValue(own.asWChar());
        return value;
    }
    vc_Collection<zel_PropertyObject> circuits;
    directMajors(object, ow_LinkKind::STRUCTURE,
                 zel_TokenString("ZEL-PCIR:ZEL-SCIR:ZEL-MCIR:ZEL-LCIR:ZEL-FCIR:ZEL-GCIR:ZEL-LOOP:VCE-SGRP", ":"),
                 circuits);
    if (circuits.count() && circuits.at(0))
        value->setValue(circuits.at(0)->getPropertyValue(L"SUPP_CABI").asWChar());
    return value;
}

// The conductor cross-section of a wire from the cable it is a core of: the
// second cross-section for the cores that cable types and group numbers
// single out, else the normal one.
zel_Property* keywordGroupW(zel_PropertyObject* object, const std::wstring& keyword, zel_Property* value)
{
    if (keyword != L"WIRE_AREA")
        return nullptr;
    if (ws(object->name()) == L"SCREEN") {
        value->setValue(L"0.00");
        return value;
    }
    vc_Collection<zel_PropertyObject> cables;
    directMajors(object, ow_LinkKind::COMPOSITE, zel_TokenString("ZEL-ECAB", ";"), cables);
    zel_PropertyObject* cable = cables.count() ? cables.at(0) : nullptr;
    if (!cable)
        return value;
    const std::wstring type = cable->getPropertyValue(L"TYPE").wstr();
    const std::wstring wire = object->getPropertyValue(L"WIRE_NUM").wstr();
    const std::wstring group = cable->getPropertyValue(L"OJM_WIRE_GROUPNUM").wstr();
    const bool yy = type.find(L"YY") != std::wstring::npos;
    const bool second = (yy && wire == L"00" && group == L"4") || (yy && wire == L"01" && group == L"3") ||
                        (type.find(L"YCY") != std::wstring::npos && wire == L"00");
    const vc_String area = cable->getPropertyValue(second ? L"OJM_WIRE_KAREA" : L"OJM_WIRE_AREA");
    value->setMagnitudeValue(zel_Magnitude(zel_UcString(area.asWChar()), zel_UcString(L"mm2")));
    return value;
}

}  // namespace

zel_Property* zel_CalculationManager::keywordGroup(char letter, zel_PropertyObject* object, const zel_String& keyword,
                                                   zel_Property* value)
{
    const std::wstring name = ws(keyword);
    switch (letter) {
    case 'D':
        return keywordGroupD(object, name, value);
    case 'E':
        return keywordGroupE(object, name, value);
    case 'A':
        // "OJM_…" keywords are offered to A; their calculations live with the O group.
        if (zel_Property* answer = keywordGroupA(object, name, value))
            return answer;
        return name.rfind(L"OJM_", 0) == 0 ? keywordGroupO(object, name, value) : nullptr;
    case 'O':
        return keywordGroupO(object, name, value);
    case 'G':
        // "KQD_…" keywords are offered to G; their calculations live with the K group.
        if (zel_Property* answer = keywordGroupG(object, name, value))
            return answer;
        return name.rfind(L"KQD_", 0) == 0 ? keywordGroupK(object, name, value) : nullptr;
    case 'J':
        return keywordGroupJ(object, name, value);
    case 'I':
        return keywordGroupI(object, name, value);
    case 'K':
        return keywordGroupK(object, name, value);
    case 'N':
        return keywordGroupN(object, name, value);
    case 'P':
        return keywordGroupP(object, name, value);
    case 'S':
        return keywordGroupS(object, name, value);
    case 'U':
        return keywordGroupU(object, name, value);
    case 'W':
        return keywordGroupW(object, name, value);
    default:
        // The groups of B, C, F, H, L, M, Q, R, T, V, X, Y and Z have no
        // keyword: no value, and the dispatcher goes on with the second
        // language.
        return nullptr;
    }
}
