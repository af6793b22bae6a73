#pragma once
// zel_PropertyFormat: how the values of one property are shown: the display
// unit and the number pattern for the metric and for the imperial unit
// system, and the sheets (property groups) the property appears on. Formats
// are kept database-wide in the global elements under the property name,
// "_" and the object-type code, or under the property name alone; the name
// is the inherited one.
//
// The imperial fields apply while the global context's unit system is
// imperial. The setters of the single fields write through the strings'
// own change rule and mark nothing.

#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

class zel_Property;

class zel_PropertyFormat : public zel_PropertyObject {
public:
    // The number pattern "@.@@", no unit.
    zel_PropertyFormat();
    // Empty fields (no "@.@@"), then the assignment.
    zel_PropertyFormat(const zel_PropertyFormat& other);
    // Activation: builds the links and embedded values and writes no stored scalar.
    explicit zel_PropertyFormat(_V_ACT* act);
    ~zel_PropertyFormat() noexcept(false) override;
    // The property-object contents, the wide units, the patterns and the
    // sheets; not the narrow unit of older databases.
    zel_PropertyFormat& operator=(const zel_PropertyFormat& other);

    // The unit and the pattern of the current unit system.
    const zel_UcString& unit() const;
    void setUnit(const zel_UcString& unit);
    const zel_String& format() const;
    void setFormat(const zel_String& pattern);
    const zel_UcString& ucUnit() const { return pUcUnit; }
    void setUcUnit(const zel_UcString& unit) { pUcUnit = unit; }
    const zel_String& metricFormat() const { return pFormat; }
    void setMetricFormat(const zel_String& pattern) { pFormat = pattern; }
    const zel_UcString& ucUnitImperial() const { return pUcUnitImperial; }
    void setUcUnitImperial(const zel_UcString& unit) { pUcUnitImperial = unit; }
    const zel_String& imperialFormat() const { return pFormatImperial; }
    void setImperialFormat(const zel_String& pattern) { pFormatImperial = pattern; }
    const zel_TokenString& sheets() const { return pSheets; }
    void setSheets(const zel_TokenString& sheets);
    // The digit places after the point of the metric pattern; the code of a
    // special pattern; 2 for a pattern that cannot be read.
    int decimalPlaces() const;

    // The translation of a listed value through the language texts (the
    // language upper-cased in the first two keys); the value itself when
    // no key has a text. Reads no field of the format.
    zel_UcString translateValue(const char* objectType, const char* propertyName, const wchar_t* value,
                                const wchar_t* language) const;
    zel_UcString translateValue(const char* objectType, const char* propertyName, const wchar_t* value) const;
    zel_UcString translateValue(const char* objectType, const char* propertyName, const char* value) const;
    static vc_String currentLanguage();
    // The same without a format object.
    static zel_UcString translatedValue(const char* objectType, const char* propertyName, const wchar_t* value,
                                        const wchar_t* language);

    // The value shaped by the pattern, without unit and translation.
    zel_UcString displayText(zel_Property* value) const;
    // The full display text: units, "---" for empty values, translated
    // list values.
    zel_UcString formattedValue(zel_Property* value, const wchar_t* language) const;
    zel_UcString formattedValue(zel_Property* value) const;

    // The updates of older databases.
    bool upgradeUnit();
    bool completeImperial();

    static int _V_pclass_init(_V_Context* ctx, void* obj);

protected:
    zel_String pUnit;
    // The unit shown unless the unit system is imperial.
    zel_UcString pUcUnit;
    zel_String pFormat;
    zel_TokenString pSheets;
    zel_UcString pUcUnitImperial;
    zel_String pFormatImperial;
};

template <>
PClass* PClassObject<zel_PropertyFormat>::Pointer();
