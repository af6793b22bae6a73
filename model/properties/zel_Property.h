#pragma once
// zel_Property: a transient value of one property of an owner object, as it
// passes between the object model, the calculations and the dialogs. It is
// not stored: it refers to its owner and to a stored value object
// (ow_Property, pooled by the property's definition) without owning either.
// Setting a value only changes this handle (it takes the definition's value
// object of the new text); the owner stores it through
// zel_PropertyObject::setProperty.
//
// The stored text is the value alone, or the value followed by
// "$VIEWUNIT=...", "$FORMULA=..." and "$VIEWFORMAT=..." parts (in that order,
// each at most once) and a closing "$". "999999999" marks a missing value
// (typed and shown as "---"). The four text members only cache the last
// decoding.

#include "PLink.h"
#include "vc_String.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

class ow_Property;
class ow_PropertyDefinition;
class zel_Magnitude;
class zel_PropertyFormat;
class zel_PropertyObject;
template <class T>
class vc_Collection;

class zel_Property {
public:
    // No owner, no value object.
    zel_Property();
    // The owner's value of the stored value object.
    zel_Property(zel_PropertyObject* owner, ow_Property* stored);
    zel_Property(zel_PropertyObject* owner, const Link<ow_Property>& stored);
    // The value object of (name, owner's type code, text) from the owner's
    // property manager, made there when new. Where no value object can be
    // had (an owner outside any database) the value keeps the text.
    zel_Property(const char* name, const char* text, zel_PropertyObject* owner);
    zel_Property(const char* name, const wchar_t* text, zel_PropertyObject* owner);
    zel_Property(const char* name, const zel_UcString& text, zel_PropertyObject* owner);
    zel_Property(const zel_String& name, const char* text, zel_PropertyObject* owner);
    zel_Property(const zel_String& name, const wchar_t* text, zel_PropertyObject* owner);
    zel_Property(const zel_String& name, const zel_UcString& text, zel_PropertyObject* owner);
    // Numbers: a definition whose data type was never chosen becomes REAL,
    // INTEGER or MAGNITUDE (with the magnitude's unit).
    zel_Property(const char* name, double value, zel_PropertyObject* owner);
    zel_Property(const zel_String& name, double value, zel_PropertyObject* owner);
    zel_Property(const char* name, int value, zel_PropertyObject* owner);
    zel_Property(const zel_String& name, int value, zel_PropertyObject* owner);
    zel_Property(const char* name, const zel_Magnitude& value, zel_PropertyObject* owner);
    zel_Property(const zel_String& name, const zel_Magnitude& value, zel_PropertyObject* owner);
    // Owner, value object, read-only flag and edit state; not the texts. A
    // copied counter starts empty (the definition's value for "").
    zel_Property(const zel_Property& other);
    zel_Property& operator=(const zel_Property& other);
    // Virtual: a list value is released through this class like any other.
    virtual ~zel_Property() = default;

    // --- the list of a list value (zel_ListProperty); a plain value has none -----------------------

    // Whether the list deletes its objects when the value is destroyed; nothing here.
    virtual void setOwnsElements(bool owns);
    // The list of a list value; null here.
    virtual vc_Collection<zel_PropertyObject>* valueList() const;
    // Replaces the list of a list value by a copy of the pointers; nothing here.
    virtual void setValueList(const vc_Collection<zel_PropertyObject>& objects);
    // The name the property objects' list built-ins use for valueList.
    vc_Collection<zel_PropertyObject>* objects() const { return valueList(); }

    // --- owner, value object, flags ------------------------------------------------------------------

    zel_PropertyObject* owner() const { return m_owner; }
    void setOwner(zel_PropertyObject* owner);
    ow_Property* storedProperty() const { return m_property; }
    // The stored value's name; without a value object the name it was made with, else the shared empty text.
    const zel_String& name() const;
    // The whole stored text, parts included; the shared empty text without a value object.
    const zel_UcString& storedUcValue() const;
    void setReadOnly(bool readOnly) { m_readOnly = readOnly ? 1 : 0; }
    // Whether the value was marked read-only itself (isReadOnly asks more).
    bool readOnlyMark() const { return m_readOnly != 0; }
    void setEditState(int state) { m_editState = state; }
    // 2 for EDITABLEONETIME unless set to 3; else the state set, 1 for none.
    int editState() const;

    // --- the stored text ------------------------------------------------------------------------------

    // True without a value object, or when the stored text holds a "$".
    bool isEncoded() const;
    const zel_UcString& value();
    // The view unit of the text, else the format's unit for the current unit system.
    zel_UcString viewUnit();
    // The view format of the text, else the format's pattern for the current unit system.
    zel_String viewFormat();
    // The formula part (formulaPart 1), else the definition's formula (0).
    const zel_UcString& formula(int* formulaPart = nullptr);
    // The formula; one that begins with "|" names a property of the owner
    // whose value ("|#": formatted value) it takes.
    const zel_UcString& resolvedFormula(int* formulaPart = nullptr);
    bool hasFormulaPart() const;
    // Sets a new text (a text ending in "$" brings its own parts); a value
    // set outside a running calculation loses the formula of its own.
    void setValue(const wchar_t* text);
    void setValue(const zel_UcString& text) { setValue(text.asWChar()); }
    void setViewUnit(const zel_UcString& unit);
    // The empty marker; a MAGNITUDE value in its view unit.
    bool isEmpty();
    // Writes the stored text to the targets of a PROPAGATE rule.
    void propagate();
    // The owner's property of that name; null without owner.
    zel_Property* ownerProperty(const zel_UcString& name);
    int moveToOwner(zel_PropertyObject* object);

    // The leading run of '9' and '.' of the text holds exactly nine '9'.
    static bool isEmptyMarker(const wchar_t* text);
    // Splits a text into value, view unit, formula and view format. A text
    // that is not encoded, or has an unknown part, is a value alone.
    static void splitValueText(const wchar_t* text, zel_UcString& value, zel_UcString& viewUnit, zel_UcString& formula,
                               zel_String& viewFormat);

    // --- definition, format, typed access ---------------------------------------------------------

    ow_PropertyDefinition* definition() const;
    // A definition held in memory only, for a value without a value object
    // (a table line's value that no property manager defines, such as a
    // choice between two texts): definition, data type and access type
    // answer from it. Not owned; copies share it.
    void setOwnDefinition(ow_PropertyDefinition* definition) { m_ownDefinition = definition; }
    int dataType() const;
    // The definition's access type; READONLY (1) without a value object.
    int accessType() const;
    const zel_UcString& definitionUnit() const;
    zel_PropertyFormat* propertyFormat() const;
    // The format's sheets; without format "PGR_VSKR_GRAPHIC" for an object
    // graphic's value, else none.
    zel_TokenString sheets();
    void setSheets(const zel_TokenString& sheets);
    bool isCounter() const;
    bool isRevisionProperty() const;
    bool isHidden() const;
    int decimalPlaces();

    int intValue();
    double doubleValue();
    bool boolValue();
    // The value in the definition's unit, brought into its base unit.
    zel_Magnitude magnitude();
    // The number in another unit; false when the unit cannot be converted.
    bool valueInUnit(const zel_UcString& unit, double& number);

    void setIntValue(int value);
    void setDoubleValue(double value);
    void setBoolValue(unsigned char value);
    // Stored as a plain number in the definition's unit.
    void setMagnitudeValue(const zel_Magnitude& value);
    void setMagnitudeValue(double value, const zel_UcString& unit);
    void setValueRaw(const wchar_t* text) { setValue(text); }
    // User text: numbers of REAL, MAGNITUDE and INTEGER properties normalised.
    void setValueText(const wchar_t* text, int unused = 0);

    // --- checks and editing ---------------------------------------------------------------------------

    // Whether the value is admitted by the definition's value list; a value
    // given as a list entry's translation becomes the entry's value.
    bool checkValue(zel_UcString& text);
    // 0 within the limits, 1 below, 2 above.
    int checkLimits(const zel_UcString& text);
    // The steps of the value list, and the index of the one the value matches.
    void stepList(vc_Collection<zel_String>& steps, int& index, const zel_UcString& text);
    bool isReadOnly();

    // --- texts for display --------------------------------------------------------------------------

    zel_UcString label();
    zel_UcString formattedValue();
    zel_UcString& formattedValueTo(zel_UcString& text);
    zel_UcString formattedValueIn(const wchar_t* language);
    zel_UcString displayText();

    // --- comparison, filters, arithmetic ---------------------------------------------------------------

    bool isLess(zel_Property& other);
    bool isEqual(zel_Property& other);
    bool isGreater(zel_Property& other) { return !isLess(other) && !isEqual(other); }
    bool isLessThanText(const zel_UcString& text);
    bool isEqualToText(const zel_UcString& text);
    bool isGreaterThanText(const zel_UcString& text) { return !isLessThanText(text) && !isEqualToText(text); }
    // Comparison codes: 0 "=", 1 "<", 2 ">", 3 ">=", 4 "<=", 5 "<>".
    bool matches(const zel_UcString& filter, int code);
    bool matchesFilter(zel_Property& filter);
    zel_Property& operator+=(zel_Property& other);
    zel_Property& operator-=(zel_Property& other);
    zel_Property& operator*=(zel_Property& other);
    zel_Property& operator/=(zel_Property& other);
    zel_Property& operator+=(const zel_UcString& text);
    zel_Property& operator*=(double factor);
    zel_Property& operator/=(double divisor);
    void squareRoot();

    // Points the value at the stored text as it is, parts included (the undo
    // writes back a recorded text).
    void storeText(const zel_UcString& text);

    // Stores the value text with its parts (view unit, formula, view format).
    void encodeValue(const zel_UcString& value, const zel_UcString& viewUnit, const zel_UcString& formula,
                     const zel_String& viewFormat);

private:
    friend zel_Property operator+(zel_Property& a, zel_Property& b);

    void makeValueObject(const char* name, const zel_UcString& text);
    void decodeValue(zel_UcString& value, zel_UcString& viewUnit, zel_UcString& formula, zel_String& viewFormat);
    // A number or integer result as its stored text.
    void setNumber(double number);
    void setInteger(long long number);
    void setTypeError();

    zel_PropertyObject* m_owner = nullptr;
    ow_Property* m_property = nullptr;
    ow_PropertyDefinition* m_ownDefinition = nullptr;
    char m_readOnly = 0;
    int m_editState = 0;
    zel_UcString m_value;
    // The name of a value without a value object (an owner outside any database).
    zel_String m_name;
    zel_UcString m_formula;
    zel_UcString m_viewUnit;
    zel_String m_viewFormat;
};

// The sum (numbers) or concatenation (texts) of two values as a new value.
zel_Property operator+(zel_Property& a, zel_Property& b);
