#include "PropertyValueUtil.h"

#include "ow_PropertyDefinition.h"
#include "zel_ErrorManager.h"
#include "zel_Float.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <cwchar>

namespace {

enum PvuDataType { kPvuInteger = 1, kPvuReal = 2, kPvuMagnitude = 3 };

// "---" (no value) and the empty-number marker are never limited.
bool isUnlimitedText(const zel_UcString& text)
{
    return std::wcscmp(text.asWChar(), L"---") == 0 || std::wcscmp(text.asWChar(), L"999999999") == 0;
}

void tellLimit(const wchar_t* key)
{
    zel_ReportScope scope(false);
    if (scope)
        scope->showFormatted(L"%s", zel_LangInterface::langStr(vc_String(key)).asWChar());
}

// Numbers: the limits are compared without tolerance.
bool limitNumber(const ow_PropertyDefinition* definition, zel_UcString& text)
{
    if (!definition)
        return false;
    bool limited = false;
    if (definition->hasMinimum() && text.asDouble() < definition->minimum()) {
        tellLimit(L"INFO_VALUELOWERMIN");
        text = zel_UcString(definition->minimum());
        limited = true;
    }
    if (definition->hasMaximum() && text.asDouble() > definition->maximum()) {
        tellLimit(L"INFO_VALUEHIGHERMAX");
        text = zel_UcString(definition->maximum());
        limited = true;
    }
    return limited;
}

// Magnitudes compare in their base unit, with the tolerance of stored floats.
bool limitMagnitude(const ow_PropertyDefinition* definition, zel_Magnitude& value)
{
    if (!definition)
        return false;
    bool limited = false;
    if (definition->hasMinimum()) {
        const zel_Magnitude minimum(zel_UcString(definition->minimum()), definition->ucUnit());
        if (double(minimum.value()) - double(value.value()) > zel_Tolerance) {
            tellLimit(L"INFO_VALUELOWERMIN");
            value.assign(minimum);
            limited = true;
        }
    }
    if (definition->hasMaximum()) {
        const zel_Magnitude maximum(zel_UcString(definition->maximum()), definition->ucUnit());
        if (double(value.value()) - double(maximum.value()) > zel_Tolerance) {
            tellLimit(L"INFO_VALUEHIGHERMAX");
            value.assign(maximum);
            limited = true;
        }
    }
    return limited;
}

}  // namespace

bool PropertyValueUtil::storeChecked(zel_PropertyObject* owner, zel_Property* property, zel_UcString& text)
{
    if (!owner || !property)
        return false;
    if (std::wcscmp(text.asWChar(), property->value().asWChar()) == 0)
        return false;

    const bool formatted = property->propertyFormat() != nullptr;
    const ow_PropertyDefinition* definition = property->definition();
    const int type = property->dataType();
    bool result = false;

    if (!formatted) {
        if (type == kPvuMagnitude) {
            if (isUnlimitedText(text))
                property->setValue(text);
            else
                property->setMagnitudeValue(zel_Magnitude(text));
            result = true;
        } else {
            property->setValue(text);
        }
    } else if (isUnlimitedText(text)) {
        property->setValue(text);
    } else if (type == kPvuInteger || type == kPvuReal) {
        result = limitNumber(definition, text);
        property->setValue(text);
    } else if (type == kPvuMagnitude) {
        zel_Magnitude value(text);
        result = limitMagnitude(definition, value);
        property->setMagnitudeValue(value);
    } else {
        property->setValue(text);
    }

    owner->setProperty(property, true);
    return result;
}
