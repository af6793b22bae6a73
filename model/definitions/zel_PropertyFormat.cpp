// Source unit OPROPFORMAT: property formats, their units and patterns for
// both unit systems, the translation of listed values and the display texts
// of property values, and their stored layout.

#include "zel_PropertyFormat.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_FormattedNumber.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_accessData.h"
#include "vc_String.h"
#include "zel_LangInterface.h"
#include "zel_Magnitude.h"
#include "zel_Property.h"
#include "zel_SchemaSupport.h"
#include "zel_UcTokenString.h"
#include "zel_UnitElement.h"

#include <string>

using namespace zel_schema;

namespace {

bool imperialUnitsShown()
{
    return ow_GlobalContext::instance().isImperial();
}

zel_UcString printedNumber(double number)
{
    return zel_UcString(number);
}

zel_UcString patternedNumber(const zel_String& pattern, const zel_UcString& unit, double number)
{
    ow_FormattedNumber shaped(pattern.asChar());
    shaped.setUnit(unit);
    return zel_UcString(shaped.format(zel_Float(number)).asChar());
}

}  // namespace

zel_PropertyFormat::zel_PropertyFormat()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_PropertyFormat>::Pointer()->vppConstruct(this);
    pFormat = "@.@@";
}

zel_PropertyFormat::zel_PropertyFormat(const zel_PropertyFormat& other) : zel_PropertyObject()
{
    if (!vpp_o_during_scap_p())
        PClassObject<zel_PropertyFormat>::Pointer()->vppConstruct(this);
    *this = other;
}

zel_PropertyFormat::zel_PropertyFormat(_V_ACT* act)
    : zel_PropertyObject(act), pUnit(act), pUcUnit(act), pFormat(act), pSheets(act), pUcUnitImperial(act),
      pFormatImperial(act)
{}

zel_PropertyFormat::~zel_PropertyFormat() noexcept(false) {}

zel_PropertyFormat& zel_PropertyFormat::operator=(const zel_PropertyFormat& other)
{
    if (&other == this || !prepareChange())
        return *this;
    copyContents(other);
    pUcUnit = other.pUcUnit;
    pFormat = other.pFormat;
    pUcUnitImperial = other.pUcUnitImperial;
    pFormatImperial = other.pFormatImperial;
    pSheets = other.pSheets;
    return *this;
}

const zel_UcString& zel_PropertyFormat::unit() const
{
    return imperialUnitsShown() ? pUcUnitImperial : pUcUnit;
}

void zel_PropertyFormat::setUnit(const zel_UcString& unit)
{
    if (!prepareChange())
        return;
    if (imperialUnitsShown())
        pUcUnitImperial = unit;
    else
        pUcUnit = unit;
}

const zel_String& zel_PropertyFormat::format() const
{
    return imperialUnitsShown() ? pFormatImperial : pFormat;
}

void zel_PropertyFormat::setFormat(const zel_String& pattern)
{
    if (!prepareChange())
        return;
    if (imperialUnitsShown())
        pFormatImperial = pattern;
    else
        pFormat = pattern;
}

void zel_PropertyFormat::setSheets(const zel_TokenString& sheets)
{
    if (prepareChange())
        pSheets = sheets;
}

int zel_PropertyFormat::decimalPlaces() const
{
    ow_FormattedNumber number;
    return number.setPattern(pFormat);
}

// --- translation ------------------------------------------------------------------------------------------

zel_UcString zel_PropertyFormat::translateValue(const char* objectType, const char* propertyName, const wchar_t* value,
                                                const wchar_t* language) const
{
    return translatedValue(objectType, propertyName, value, language);
}

zel_UcString zel_PropertyFormat::translatedValue(const char* objectType, const char* propertyName, const wchar_t* value,
                                                 const wchar_t* language)
{
    vc_String upper(language ? language : L"");
    upper.toUpper();
    const vc_String type(objectType ? objectType : "");
    const vc_String name(propertyName ? propertyName : "");
    const vc_String text(value ? value : L"");
    const vc_String keys[] = {upper + L"_" + type + L"_" + name + L"_" + text, upper + L"_" + name + L"_" + text,
                              type + L"_" + name + L"_" + text, name + L"_" + text};
    for (const vc_String& key : keys) {
        const vc_String translated = zel_LangInterface::langStr(key);
        if (translated != key)
            return zel_UcString(translated.asWChar());
    }
    return zel_UcString(text.asWChar());
}

zel_UcString zel_PropertyFormat::translateValue(const char* objectType, const char* propertyName,
                                                const wchar_t* value) const
{
    return translateValue(objectType, propertyName, value, currentLanguage().asWChar());
}

zel_UcString zel_PropertyFormat::translateValue(const char* objectType, const char* propertyName,
                                                const char* value) const
{
    return translateValue(objectType, propertyName, vc_String(value ? value : "").asWChar());
}

vc_String zel_PropertyFormat::currentLanguage()
{
    return ow_GlobalContext::instance().language();
}

// --- display texts ------------------------------------------------------------------------------------------

zel_UcString zel_PropertyFormat::displayText(zel_Property* value) const
{
    if (!value)
        return zel_UcString(L"");
    if (value->isEmpty())
        return zel_UcString(L"---");
    zel_UcString text = value->value();
    zel_UcString unit = value->viewUnit();
    if (unit.length() == 0)
        unit = pUcUnit;
    zel_String pattern = value->viewFormat();
    if (pattern.length() == 0)
        pattern = pFormat;
    const int type = value->dataType();
    if (pattern.length() > 0) {
        if (type == ow_PropertyDataType::REAL) {
            text = patternedNumber(pattern, unit, value->doubleValue());
        } else if (type == ow_PropertyDataType::MAGNITUDE) {
            const double number = unit.length() > 0 ? value->magnitude().valueIn(unit) : value->doubleValue();
            text = patternedNumber(pattern, unit, number);
        }
    } else if (unit.length() > 0 && type == ow_PropertyDataType::MAGNITUDE) {
        text = printedNumber(value->magnitude().valueIn(unit));
    }
    return text;
}

zel_UcString zel_PropertyFormat::formattedValue(zel_Property* value, const wchar_t* language) const
{
    if (!value)
        return zel_UcString(L"");
    const int type = value->dataType();
    if (value->isEmpty()) {
        if (type == ow_PropertyDataType::MAGNITUDE && ow_KernelState::instance().isDashWithUnit()) {
            const zel_UcString viewUnit = value->viewUnit();
            if (viewUnit.length() > 0)
                return zel_UcString(L"--- ") + viewUnit;
            const zel_UcString& definitionUnit = value->definitionUnit();
            if (definitionUnit.length() > 0)
                return zel_UcString(L"--- ") + definitionUnit;
        }
        return zel_UcString(L"---");
    }
    zel_UcString unit = value->viewUnit();
    if (unit.length() == 0)
        unit = pUcUnit;

    // A value list of two entries or more shows the translation of the
    // first listed value that matches and carries a "%".
    ow_Property* stored = value->storedProperty();
    ow_PropertyDefinition* definition = stored ? stored->definition() : nullptr;
    if (definition && definition->step().length() > 0 && definition->step().wordNumber() >= 2) {
        const bool numeric = type == ow_PropertyDataType::REAL || type == ow_PropertyDataType::MAGNITUDE;
        const double compared = numeric ? value->magnitude().valueIn(unit) : 0.0;
        const zel_UcString& text = value->value();
        const zel_TokenString& steps = definition->step();
        for (int i = 0; i < steps.wordNumber(); ++i) {
            const zel_UcTokenString entry(zel_UcString(steps.word(i).asChar()), L"%");
            const zel_UcString first = entry.word(0);
            const bool matches = numeric ? first.asDouble() == compared : first == text;
            if (matches && entry.wordNumber() >= 2)
                return translateValue(definition->objectType().asChar(), value->name().asChar(), first.asWChar(),
                                      language);
        }
    }

    if (type == ow_PropertyDataType::REAL || type == ow_PropertyDataType::MAGNITUDE) {
        zel_String pattern = value->viewFormat();
        if (pattern.length() == 0)
            pattern = pFormat;
        if (pattern.length() > 0 && type == ow_PropertyDataType::REAL)
            return patternedNumber(pattern, unit, value->doubleValue());
        if (pattern.length() > 0) {
            double number = value->doubleValue();
            zel_UcString label = value->definitionUnit();
            if (unit.length() > 0) {
                number = value->magnitude().valueIn(unit);
                label = unit;
            }
            const zel_UcString shaped = patternedNumber(pattern, unit, number);
            if (zel_Property::isEmptyMarker(shaped.asWChar()))
                return zel_UcString(L"---");
            return shaped + L" " + label;
        }
        if (type == ow_PropertyDataType::MAGNITUDE && unit.length() > 0) {
            zel_Magnitude magnitude = value->magnitude();
            const double number = magnitude.valueIn(unit);
            if (magnitude.isUnitKnown())
                return printedNumber(number) + L" " + unit;
            zel_UcString own;
            return printedNumber(double(magnitude.value())) + L" " + magnitude.unitTo(own);
        }
        if (type == ow_PropertyDataType::MAGNITUDE)
            return printedNumber(value->doubleValue()) + L" " + value->definitionUnit();
    }
    return value->value();
}

zel_UcString zel_PropertyFormat::formattedValue(zel_Property* value) const
{
    return formattedValue(value, currentLanguage().asWChar());
}

// --- updates of older databases -------------------------------------------------------------------------

bool zel_PropertyFormat::upgradeUnit()
{
    if (!prepareChange())
        return false;
    bool done = true;
    try {
        if (pUcUnit.length() == 0) {
            pUcUnit = pUnit.asChar();
            pUnit = "";
        }
    } catch (...) {
        done = false;
    }
    noteChangeDone();
    return done;
}

bool zel_PropertyFormat::completeImperial()
{
    if (!prepareChange())
        return false;
    bool done = true;
    try {
        zel_UcString mapped;
        if (pUcUnit.length() > 0)
            ow_GlobalContext::instance().mapUnit(pUcUnit, mapped);
        pUcUnitImperial = mapped;
        if (pFormatImperial.length() == 0) {
            ow_Database& db = theDatabase();
            ow_accessData* record = db.definitionDbName().isEmpty() ? nullptr : db.accessData(db.definitionDbName());
            const zel_UnitElement* element =
                record && record->globalElements ? record->globalElements->unitElement(pUcUnit) : nullptr;
            if (element && element->ucBaseUnit() == L"m")
                pFormatImperial = "A8";
            else
                pFormatImperial = pFormat;
        }
    } catch (...) {
        done = false;
    }
    noteChangeDone();
    return done;
}

// --- stored layout -----------------------------------------------------------------------------------------

int zel_PropertyFormat::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<zel_PropertyFormat> p(obj);
    zel_PropertyFormat* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<zel_PropertyFormat>::Pointer(), 40);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = describeString(ctx, s, s->pUnit, "pUnit");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcUnit, "pUcUnit");
    if (rc == 0)
        rc = describeString(ctx, s, s->pFormat, "pFormat");
    if (rc == 0)
        rc = describeTokenString(ctx, s, s->pSheets, "pSheets");
    if (rc == 0)
        rc = describeUcString(ctx, s, s->pUcUnitImperial, "pUcUnitImperial");
    if (rc == 0)
        rc = describeString(ctx, s, s->pFormatImperial, "pFormatImperial");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(zel_PropertyFormat, 32)
