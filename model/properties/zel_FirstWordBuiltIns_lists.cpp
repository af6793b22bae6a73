// The property list of an object and the unit variants of another property's
// value ("P_propertylist", "P_nounit", "P_nounitasreal", "P_nonull",
// "P_onlyunit"), and nominal sizes in metres ("P_dn2value")
// (zel_FirstWordBuiltIns.h).

#include "zel_FirstWordBuiltIns.h"

#include "PError.h"
#include "ow_FormattedNumber.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "vc_SaveRestore.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_CalculationManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_ListProperty.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <charconv>
#include <cstdlib>
#include <string>

namespace firstword {
namespace lists {

const char kPropertyObjectUnit[] = "OPROPOBJ";
const char kAccessFailure[] = "WARNING_ACCESSFAILURESUBOBJECT_IN_DB";
// Limits at or beyond these stand for no limit (the definitions' defaults).
constexpr double kNoLowerLimit = -9090909090.909092;
constexpr double kNoUpperLimit = 9090909090.909092;

// The shortest text that reads back as the same number.
std::wstring numberText(double number)
{
    char buffer[64];
    const auto done = std::to_chars(buffer, buffer + sizeof buffer, number);
    return vc_String(std::string(buffer, done.ptr).c_str()).wstr();
}

// The asking object's property named by the text; null without one.
zel_Property* sourceOf(zel_PropertyObject* object, const std::wstring& name)
{
    return object->getProperty(zel_UcString(name.c_str()));
}

void add(zel_TableLine* line, const char* key, const std::wstring& value)
{
    line->setPropertyText(vc_String(key), vc_String(value), false);
}

// One line of "P_propertylist": what a property sheet shows of the value.
zel_TableLine* lineOf(zel_Property* value)
{
    auto* line = new zel_TableLine();
    add(line, "NAME", vc_wide(value->name()));
    add(line, "LABEL", vc_wide(value->label()));
    add(line, "VALUE", vc_wide(value->value()));
    add(line, "FORMATEDVALUE", vc_wide(value->formattedValue()));
    const std::wstring sheets = vc_wide(value->sheets());
    add(line, "SHEETNAMES", sheets);
    const std::wstring firstSheet = sheets.substr(0, sheets.find(L':'));
    add(line, "TRANSLATEDSHEETNAME", zel_LangInterface::langStr(vc_String(firstSheet)).wstr());
    add(line, "FORMULA", vc_wide(value->formula()));
    if (const zel_PropertyFormat* format = value->propertyFormat()) {
        add(line, "FORMAT", vc_wide(format->format()));
        add(line, "SHOWUNIT", vc_wide(format->unit()));
        add(line, "FORMAT_METRIC", vc_wide(format->metricFormat()));
        add(line, "SHOWUNIT_METRIC", vc_wide(format->ucUnit()));
        add(line, "FORMAT_IMPERIAL", vc_wide(format->imperialFormat()));
        add(line, "SHOWUNIT_IMPERIAL", vc_wide(format->ucUnitImperial()));
    }
    if (const ow_PropertyDefinition* definition = value->definition()) {
        add(line, "BASEUNIT", vc_wide(definition->ucUnit()));
        add(line, "DATATYPE", vc_String(ow_PropertyDataType::keyword(definition->dataType())).wstr());
        add(line, "ACCESSTYPE", vc_wide(definition->accessTypeName()));
        add(line, "STEP", vc_wide(definition->step()));
        const double minimum = definition->minimum();
        const double maximum = definition->maximum();
        add(line, "MINVALUE", minimum <= kNoLowerLimit ? std::wstring(L"-oo") : numberText(minimum));
        add(line, "MAXVALUE", maximum >= kNoUpperLimit ? std::wstring(L"+oo") : numberText(maximum));
    }
    return line;
}

}  // namespace lists

zel_Property* propertyList(zel_PropertyObject* object, const std::wstring&)
{
    auto* answer = new zel_ListProperty("P_propertylist", L"", object);
    answer->setOwnsElements(false);
    vc_Collection<zel_Property> values;
    object->getProperties(values, 255);
    vc_Collection<zel_PropertyObject> lines;
    for (uint32_t i = 0; i < values.count(); ++i)
        if (zel_Property* value = values.at(i))
            lines.append(lists::lineOf(value));
    object->deletePropertyList(values);
    answer->setValueList(lines);
    // The lines are made for this answer alone: they go with it.
    answer->setOwnsElements(true);
    return answer;
}

zel_Property* noUnit(zel_PropertyObject* object, const std::wstring& name)
{
    zel_Property* source = lists::sourceOf(object, restAfter(name, 1));
    if (!source)
        return nullptr;
    const std::wstring shown = vc_wide(source->formattedValue());
    object->deleteProperty(source);
    const std::wstring number = shown.substr(0, shown.find(L' '));
    return new zel_Property(vc_narrow(name.c_str()).c_str(), number.c_str(), object);
}

zel_Property* noUnitAsReal(zel_PropertyObject* object, const std::wstring& name)
{
    zel_Property* source = lists::sourceOf(object, restAfter(name, 1));
    if (!source)
        return nullptr;
    zel_Magnitude magnitude = source->magnitude();
    const double number = magnitude.valueIn(source->definitionUnit());
    const bool fromMagnitude = source->dataType() == ow_PropertyDataType::MAGNITUDE;
    object->deleteProperty(source);
    auto* answer = new zel_Property(vc_narrow(name.c_str()).c_str(), number, object);
    // The number leaves its unit behind: the answer's definition becomes a
    // plain REAL, for later requests too.
    if (ow_PropertyDefinition* definition = answer->definition()) {
        const int type = definition->dataType();
        if (fromMagnitude && type != ow_PropertyDataType::REAL && type != ow_PropertyDataType::INTEGER)
            definition->setDataType(ow_PropertyDataType::REAL);
    }
    return answer;
}

zel_Property* noNull(zel_PropertyObject* object, const std::wstring& name)
{
    zel_Property* source = lists::sourceOf(object, restAfter(name, 1));
    if (!source)
        return nullptr;
    const zel_UcString shown = source->formattedValue();
    object->deleteProperty(source);
    zel_String pointed(shown.asWChar());
    ow_FormattedNumber::delocalize(pointed);
    const bool zero = std::atof(pointed.asChar()) == 0.0;
    return new zel_Property(vc_narrow(name.c_str()).c_str(), zero ? zel_UcString(L" ") : shown, object);
}

zel_Property* onlyUnit(zel_PropertyObject* object, const std::wstring& name)
{
    // Empty magnitudes show as "--- " and their unit here.
    ow_KernelState& state = ow_KernelState::instance();
    const vc_SaveRestoreBy dashes(state.setDashWithUnit(true), [&state](bool was) { state.setDashWithUnit(was); });
    std::wstring shown;
    zel_Property* source = nullptr;
    try {
        source = lists::sourceOf(object, restAfter(name, 1));
        if (!source)
            return nullptr;
        shown = vc_wide(source->formattedValue());
    } catch (const PError& error) {
        reportObjectDatabaseError(vc_String(lists::kAccessFailure), error, object, 0, lists::kPropertyObjectUnit, 2013);
        if (source)
            object->deleteProperty(source);
        return nullptr;
    } catch (...) {
        reportObjectError(vc_String(lists::kAccessFailure), object, 0, lists::kPropertyObjectUnit, 2013);
        if (source)
            object->deleteProperty(source);
        return nullptr;
    }
    object->deleteProperty(source);
    const std::size_t blank = shown.find(L' ');
    const std::wstring unit = blank == std::wstring::npos ? std::wstring() : shown.substr(blank + 1);
    return new zel_Property("P_onlyunit", unit.c_str(), object);
}

zel_Property* dn2value(zel_PropertyObject* object, const std::wstring& name)
{
    zel_CalculationManager* calculations = ow_GlobalContext::instance().calculationManager();
    if (!calculations)
        return nullptr;
    zel_Property* source = lists::sourceOf(object, wordOf(name, 1));
    if (!source)
        return nullptr;
    auto* answer = new zel_Property(vc_narrow(name.c_str()).c_str(), L"0", object);
    if (!source->isEmpty())
        answer->setDoubleValue(calculations->nominalSizeToMillimetres(source->value()) / 1000.0);
    object->deleteProperty(source);
    return answer;
}

}  // namespace firstword
