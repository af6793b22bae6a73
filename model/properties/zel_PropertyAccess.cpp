// Source unit OPROP: the property value's definition and format, its typed
// reading and writing, the checks against the value list and the limits,
// whether it may be edited, and its texts for display.

#include "zel_Property.h"

#include "ow_ContextServices.h"
#include "ow_FormattedNumber.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_PropertyDetail.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_UcTokenString.h"
#include "zel_XCadEvent.h"
#include "zel_XObjectGraphic.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// A number's stored text ("%.20lf") as a value without a format shows it:
// the shortest fixed text that reads back as the same number ("12.5", not
// "12.50000000000000000000"). A text that is no plain number stays as it is.
zel_UcString shownNumber(const zel_UcString& stored)
{
    const wchar_t* text = stored.asWChar();
    wchar_t* end = nullptr;
    const double number = std::wcstod(text, &end);
    if (end == text || *end != 0 || !std::isfinite(number))
        return stored;
    char buffer[400];
    const auto done = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    if (done.ec != std::errc())
        return stored;
    return zel_UcString(std::wstring(buffer, done.ptr).c_str());
}

// Objects of this type take definitions and formats from the type their
// property "P_originaltype" names.
const char kSpaceObjectType[] = "VCS-SPCE";

// The language text is data: its "%s" and "%ls" take the texts in order,
// "%%" gives "%", and any other "%" stands as it is. At most limit characters.
std::wstring fillMessageTexts(const std::wstring& pattern, const std::vector<std::wstring>& texts, std::size_t limit)
{
    std::wstring out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const wchar_t c = pattern[i];
        if (c == L'%' && i + 1 < pattern.size()) {
            if (pattern[i + 1] == L'%') {
                out += L'%';
                ++i;
                continue;
            }
            std::size_t skip = 0;
            if (pattern[i + 1] == L's')
                skip = 1;
            else if (pattern[i + 1] == L'l' && i + 2 < pattern.size() && pattern[i + 2] == L's')
                skip = 2;
            if (skip > 0) {
                if (next < texts.size())
                    out += texts[next];
                ++next;
                i += skip;
                continue;
            }
        }
        out += c;
    }
    if (out.size() > limit)
        out.resize(limit);
    return out;
}

// "%f" without the trailing zeros, one digit after the point kept.
std::wstring shortMagnitudeNumber(double number)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", number);
    std::string text = buffer;
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        while (text.size() > point + 2 && text.back() == '0')
            text.pop_back();
    }
    return std::wstring(text.begin(), text.end());
}

}  // namespace

// --- definition and format ---------------------------------------------------------------------------

ow_PropertyDefinition* zel_Property::definition() const
{
    const zel_String& ownName = name();
    if (m_owner && std::strcmp(ownName.asChar(), "P_originaltype") != 0 && m_owner->type() == kSpaceObjectType) {
        if (ow_PropertyManager* manager = m_owner->propertyManager()) {
            const vc_String original = m_owner->getPropertyValue(L"P_originaltype");
            if (ow_PropertyDefinition* taken = manager->definition(ownName.asChar(), zel_String(original.asChar())))
                return taken;
        }
    }
    if (!m_property)
        return m_ownDefinition;
    return m_property->definition();
}

int zel_Property::dataType() const
{
    if (m_owner && m_owner->type() == kSpaceObjectType)
        if (const ow_PropertyDefinition* owning = definition())
            return owning->dataType();
    if (!m_property)
        return m_ownDefinition ? m_ownDefinition->dataType() : 0;
    return m_property->dataType();
}

int zel_Property::accessType() const
{
    if (!m_property)
        return m_ownDefinition ? m_ownDefinition->accessType() : ow_PropertyAccessType::READONLY;
    return m_property->accessType();
}

const zel_UcString& zel_Property::definitionUnit() const
{
    const ow_PropertyDefinition* owning = definition();
    return owning ? owning->ucUnit() : ow_GlobalContext::instance().emptyUcString();
}

zel_PropertyFormat* zel_Property::propertyFormat() const
{
    ow_PropertyDefinition* owning = definition();
    if (!owning)
        return nullptr;
    ow_GlobalElements* elements = m_owner ? m_owner->globalElements() : nullptr;
    zel_PropertyFormat* format = owning->propertyFormat(elements);
    if (!format && elements && m_owner->type() == kSpaceObjectType) {
        const vc_String original = m_owner->getPropertyValue(L"P_originaltype");
        format = elements->format(name() + "_" + zel_String(original.asChar()));
    }
    return format;
}

zel_TokenString zel_Property::sheets()
{
    if (const zel_PropertyFormat* format = propertyFormat())
        return format->sheets();
    if (m_owner && m_owner->is_instance_of(PClassObject<zel_XObjectGraphic>::Pointer()))
        return zel_TokenString("PGR_VSKR_GRAPHIC", ",");
    return zel_TokenString("", ",");
}

void zel_Property::setSheets(const zel_TokenString& sheets)
{
    if (zel_PropertyFormat* format = propertyFormat())
        format->setSheets(sheets);
}

bool zel_Property::isCounter() const
{
    return vc_String(name().asChar()).compareN(vc_String(L"COUNTER_"), 8, 1) == 0;
}

bool zel_Property::isRevisionProperty() const
{
    const ow_PropertyDefinition* owning = definition();
    return owning && owning->isRevisionProperty();
}

bool zel_Property::isHidden() const
{
    return m_property && m_property->isHidden();
}

int zel_Property::decimalPlaces()
{
    const zel_String pattern = viewFormat();
    if (pattern.length() > 0) {
        ow_FormattedNumber number;
        return number.setPattern(pattern);
    }
    if (const zel_PropertyFormat* format = propertyFormat())
        return format->decimalPlaces();
    return 0;
}

// --- typed reading and writing --------------------------------------------------------------------------

int zel_Property::intValue()
{
    return value().asInt();
}

double zel_Property::doubleValue()
{
    return value().asDouble();
}

bool zel_Property::boolValue()
{
    const int type = dataType();
    if (type == ow_PropertyDataType::REAL || type == ow_PropertyDataType::MAGNITUDE)
        return doubleValue() != 0.0;
    return intValue() != 0;
}

zel_Magnitude zel_Property::magnitude()
{
    const zel_UcString text = value();
    return zel_Magnitude(text, definitionUnit());
}

bool zel_Property::valueInUnit(const zel_UcString& unit, double& number)
{
    if (definitionUnit() == unit) {
        number = doubleValue();
        return true;
    }
    zel_Magnitude converted = magnitude();
    const double result = converted.valueIn(unit);
    if (!converted.isUnitKnown())
        return false;
    number = result;
    return true;
}

void zel_Property::setIntValue(int value)
{
    setValue(zel_UcString(value));
}

void zel_Property::setDoubleValue(double value)
{
    setValue(zel_UcString(value));
}

void zel_Property::setBoolValue(unsigned char value)
{
    setValue(zel_UcString(int(value)));
}

void zel_Property::setMagnitudeValue(const zel_Magnitude& value)
{
    zel_Magnitude copy(value);
    setDoubleValue(copy.valueIn(definitionUnit()));
}

void zel_Property::setMagnitudeValue(double value, const zel_UcString& unit)
{
    setMagnitudeValue(zel_Magnitude(value, unit));
}

void zel_Property::setValueText(const wchar_t* text, int)
{
    const std::wstring given = text ? text : L"";
    if (value() == given.c_str())
        return;
    const int type = dataType();
    if (type != ow_PropertyDataType::REAL && type != ow_PropertyDataType::MAGNITUDE &&
        type != ow_PropertyDataType::INTEGER) {
        setValue(given.c_str());
        return;
    }
    std::wstring normalised = zel_propertytext::normalisedDecimal(given);
    if (type == ow_PropertyDataType::INTEGER) {
        bool digits = true;
        for (wchar_t c : normalised)
            digits = digits && c >= L'0' && c <= L'9';
        if (digits || (!given.empty() && given[0] == L'0'))
            normalised = std::to_wstring(zel_UcString(normalised.c_str()).asInt());
    }
    setValue(normalised.c_str());
}

// --- checks -----------------------------------------------------------------------------------------------

bool zel_Property::checkValue(zel_UcString& text)
{
    ow_PropertyDefinition* owning = definition();
    if (!owning)
        return false;
    const bool magnitudeType = owning->dataType() == ow_PropertyDataType::MAGNITUDE;
    double number = 0.0;
    if (magnitudeType) {
        zel_Magnitude given(text, owning->ucUnit());
        number = given.valueIn(viewUnit());
    }
    const zel_TokenString steps = owning->step();
    const int stepCount = steps.wordNumber();
    const int access = accessType();

    // A property that edits a linked object's property checks against the
    // list when the linked definition is editable.
    bool linkedEditable = false;
    if (stepCount > 1 && access == ow_PropertyAccessType::LINKSUBPROP) {
        zel_UcTokenString pieces(resolvedFormula(), L"()");
        pieces.multiToken(true);
        const zel_UcTokenString arguments(pieces.word(1), L",");
        const vc_String type(arguments.word(0).asWChar());
        const vc_String linkedName(arguments.word(2).asWChar());
        if (m_owner) {
            if (ow_PropertyManager* manager = m_owner->propertyManager()) {
                const ow_PropertyDefinition* linked =
                    manager->definition(linkedName.asChar(), zel_String(type.asChar()));
                linkedEditable = linked && linked->accessType() == ow_PropertyAccessType::EDITABLE;
            }
        }
    }
    const bool applies =
        access == ow_PropertyAccessType::EDITABLE || access == ow_PropertyAccessType::EDITABLEONETIME ||
        access == ow_PropertyAccessType::LISTFROMFILE || access == ow_PropertyAccessType::NOOVERWRITE || linkedEditable;
    if (!applies || stepCount <= 1)
        return true;

    const std::wstring given = text.asWChar();
    for (int i = 0; i < stepCount; ++i) {
        const zel_UcString step(steps.word(i).asChar());
        const zel_UcTokenString parts(step, L"%");
        bool accepted = false;
        if (parts.wordNumber() == 2) {
            const zel_UcString first = parts.word(0);
            const double listed = first.asDouble();
            if (text == first) {
                accepted = true;
            } else if (listed != 0.0) {
                accepted = text.asDouble() == listed;
            } else {
                accepted = text.asDouble() == 0.0 && (given == L"0" || given.rfind(L"0.0", 0) == 0);
            }
            if (!accepted) {
                const zel_UcString translated = zel_PropertyFormat::translatedValue(
                    m_owner ? m_owner->type().asChar() : "", name().asChar(), first.asWChar(),
                    zel_PropertyFormat::currentLanguage().asWChar());
                if (translated == text) {
                    accepted = true;
                    text = first;
                }
            }
        } else {
            accepted = text == step;
        }
        if (!accepted && magnitudeType) {
            const double d = step.asDouble() - number;
            accepted = (d < 0 ? -d : d) < zel_Tolerance;
        }
        if (accepted)
            return true;
    }
    if (access == ow_PropertyAccessType::LISTFROMFILE || (!given.empty() && given[0] == L'$'))
        return true;
    if (!given.empty() && given != L"999999999") {
        const std::wstring shown = magnitudeType ? shortMagnitudeNumber(number) : given;
        const std::wstring message =
            fillMessageTexts(zel_LangInterface::langStr(vc_String(L"ERROR_PROPVALUE_OUTOF_STEPS")).asWChar(),
                             {zel_LangInterface::langStr(vc_String(name().asChar())).asWChar(),
                              zel_LangInterface::langStr(vc_String(m_owner ? m_owner->type().asChar() : "")).asWChar(),
                              shown, zel_UcString(steps.asChar()).asWChar()},
                             499);
        if (zel_XCadEvent* host = ow_UtilityContext::instance().cadApplication()) {
            host->message(zel_UcString(message.c_str()));
        } else {
            zel_ReportScope registered(false);
            if (registered)
                registered->showFormatted(L"%s", message.c_str());
        }
    }
    return false;
}

int zel_Property::checkLimits(const zel_UcString& text)
{
    const ow_PropertyDefinition* owning = definition();
    if (!owning)
        return 0;
    const int type = dataType();
    if (type == ow_PropertyDataType::INTEGER || type == ow_PropertyDataType::REAL) {
        const double number = text.asDouble();
        if (number < owning->minimum())
            return 1;
        if (number > owning->maximum())
            return 2;
        return 0;
    }
    if (type == ow_PropertyDataType::MAGNITUDE) {
        const zel_Magnitude given(text);
        const zel_Magnitude low(owning->minimum(), owning->ucUnit());
        const zel_Magnitude high(owning->maximum(), owning->ucUnit());
        if (double(low.value()) > double(given.value()) + zel_Tolerance)
            return 1;
        if (double(high.value()) < double(given.value()) - zel_Tolerance)
            return 2;
        return 0;
    }
    if (type == ow_PropertyDataType::BOOL) {
        const int n = text.asInt();
        return n != 0 && n != 1 ? 1 : 0;
    }
    return 0;
}

void zel_Property::stepList(vc_Collection<zel_String>& steps, int& index, const zel_UcString& text)
{
    const ow_PropertyDefinition* owning = definition();
    if (!owning)
        return;
    const int type = dataType();
    const bool numeric = type == ow_PropertyDataType::REAL || type == ow_PropertyDataType::MAGNITUDE;
    const zel_TokenString& list = owning->step();
    for (int i = 0; i < list.wordNumber(); ++i) {
        const zel_String step = list.word(i);
        steps.append(new zel_String(step));
        const zel_UcString first = zel_UcTokenString(zel_UcString(step.asChar()), L"%").word(0);
        if (numeric ? first.asDouble() == text.asDouble() : first == text)
            index = i;
    }
}

bool zel_Property::isReadOnly()
{
    if (m_readOnly)
        return true;
    if (m_owner && m_owner->isReadOnly())
        return true;
    ow_ManagerServices& users = ow_ManagerServices::current();
    if (!users.mayEditProperty(this))
        return true;
    if (m_owner && m_owner->objectState() == 0 && !users.mayCreateAccounts())
        return true;
    switch (accessType()) {
    case ow_PropertyAccessType::READONLY:
    case ow_PropertyAccessType::CALCULATE:
    case ow_PropertyAccessType::LINKABLE:
    case ow_PropertyAccessType::CALCALWAYS:
    case ow_PropertyAccessType::FIRSTLINK:
    case ow_PropertyAccessType::DIRECTMAJOR:
    case ow_PropertyAccessType::CALCONDEMAND:
    case ow_PropertyAccessType::READONLYOVERWRITE:
        return true;
    case ow_PropertyAccessType::EDITABLEONETIME:
        return !isEmpty() && (!m_property || storedUcValue().length() > 0);
    default:
        return false;
    }
}

// --- texts for display ----------------------------------------------------------------------------------

zel_UcString zel_Property::label()
{
    if (ow_PropertyDefinition* owning = definition())
        if (const wchar_t* translated = owning->translatedName())
            return zel_UcString(translated);
    const std::string full = name().asChar();
    const std::string base = full.rfind("HIDE_", 0) == 0 ? full.substr(5) : full;
    vc_String key(base.c_str());
    vc_String text;
    if (m_owner) {
        key = vc_String(base.c_str()) + L"_" + vc_String(m_owner->type().asChar());
        text = zel_LangInterface::langStr(key);
    }
    if ((text.isEmpty() || text == key) && m_owner && m_owner->type() == kSpaceObjectType) {
        key = vc_String(base.c_str()) + L"_" + m_owner->getPropertyValue(L"P_originaltype");
        text = zel_LangInterface::langStr(key);
    }
    if (text.isEmpty() || text == key)
        text = zel_LangInterface::langStr(vc_String(base.c_str()));
    if (text.isEmpty() || text == key)
        text = vc_String(full.c_str());
    return zel_UcString(text.asWChar());
}

zel_UcString zel_Property::formattedValue()
{
    if (const zel_PropertyFormat* format = propertyFormat())
        return format->formattedValue(this);
    const int type = dataType();
    if (isEmpty()) {
        if (type == ow_PropertyDataType::MAGNITUDE && ow_KernelState::instance().isDashWithUnit()) {
            decodeValue(m_value, m_viewUnit, m_formula, m_viewFormat);
            if (m_viewUnit.length() > 0)
                return zel_UcString(L"--- ") + m_viewUnit;
            if (definitionUnit().length() > 0)
                return zel_UcString(L"--- ") + definitionUnit();
        }
        return zel_UcString(L"---");
    }
    if (type == ow_PropertyDataType::MAGNITUDE) {
        decodeValue(m_value, m_viewUnit, m_formula, m_viewFormat);
        if (m_viewUnit.length() > 0 && m_viewFormat.length() > 0) {
            zel_PropertyFormat shown;
            shown.setUnit(m_viewUnit);
            shown.setFormat(m_viewFormat);
            return shown.formattedValue(this);
        }
    }
    const zel_UcString text =
        type == ow_PropertyDataType::REAL || type == ow_PropertyDataType::MAGNITUDE ? shownNumber(value()) : value();
    if (definitionUnit().length() > 0)
        return text + L" " + definitionUnit();
    return text;
}

zel_UcString& zel_Property::formattedValueTo(zel_UcString& text)
{
    text = formattedValue();
    return text;
}

zel_UcString zel_Property::formattedValueIn(const wchar_t* language)
{
    if (const zel_PropertyFormat* format = propertyFormat())
        return format->formattedValue(this, language);
    if (isEmpty())
        return zel_UcString(L"---");
    const int type = dataType();
    const zel_UcString text =
        type == ow_PropertyDataType::REAL || type == ow_PropertyDataType::MAGNITUDE ? shownNumber(value()) : value();
    if (definitionUnit().length() > 0)
        return text + L" " + definitionUnit();
    return text;
}

zel_UcString zel_Property::displayText()
{
    if (const zel_PropertyFormat* format = propertyFormat())
        return format->displayText(this);
    if (isEmpty())
        return zel_UcString(L"---");
    return value();
}
