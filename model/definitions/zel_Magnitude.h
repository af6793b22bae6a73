#pragma once
// zel_Magnitude: a number with a unit text, the value of a MAGNITUDE
// property while it is read, checked, converted or formatted. It reads the
// texts users type (a decimal comma or point, feet and inches, fractions,
// "---" for no value), brings itself into the base unit of its unit and
// converts into other units through the database's unit elements (found by
// the selection manager).
//
// 999999999 is the empty marker: every operation keeps it. A transient value
// only, although it is a persistent base class by descent.

#include "zel_Float.h"
#include "zel_PersistentObject.h"
#include "zel_UcString.h"

class zel_Magnitude : public zel_PersistentObject {
public:
    static constexpr double kEmpty = 999999999.0;

    // 0, no unit.
    zel_Magnitude();
    // Number and unit taken, nothing converted.
    zel_Magnitude(const zel_Magnitude& other);
    // A number, a blank and a unit ("25,4 mm"), brought into the base unit.
    explicit zel_Magnitude(const zel_UcString& text);
    // A value text as users type it and a unit, brought into the base unit.
    zel_Magnitude(const zel_UcString& value, const zel_UcString& unit);
    zel_Magnitude(const zel_Float& value, const zel_UcString& unit);
    zel_Magnitude(double value, const zel_UcString& unit);
    ~zel_Magnitude() noexcept(false) override;

    // The number only; the other's unit only where this one has none.
    zel_Magnitude& operator=(const zel_Magnitude& other);
    void assign(const zel_Magnitude& other) { *this = other; }

    bool isEmpty() const { return double(m_value) == kEmpty; }
    // The unit becomes its element's base unit, the number follows.
    void toBaseUnit();
    // The number is taken to be in this unit, then brought into the base unit.
    void setUnit(const zel_UcString& unit);
    // The number in another unit; the magnitude keeps its number and unit.
    double valueIn(const zel_UcString& unit);
    bool isUnitKnown() const { return m_unitKnown != 0; }
    zel_UcString& unitTo(zel_UcString& unit) const;
    const zel_UcString& unit() const { return m_unit; }
    const zel_Float& value() const { return m_value; }
    void setValue(const zel_Float& value);
    // "," read as "."; nothing converted.
    void setValueText(const zel_UcString& text);
    // "%.20lf"; with one blank and the unit; directly followed by the unit.
    zel_UcString valueText() const;
    zel_UcString text() const;
    zel_UcString compactText() const;

    bool operator==(const zel_Magnitude& other) const;
    bool operator!=(const zel_Magnitude& other) const { return !(*this == other); }

    // Reads a value text as users type it; 999999999 for "---" and the
    // empty marker. Fractions with a zero denominator read as 0.
    static double parseValueText(const wchar_t* text);

private:
    friend zel_Magnitude operator*(const zel_Magnitude& a, const zel_Magnitude& b);
    friend zel_Magnitude operator/(const zel_Magnitude& a, const zel_Magnitude& b);

    zel_Float m_value;
    zel_UcString m_unit;
    char m_unitKnown;
};

// Arithmetic: a new magnitude, the unit of the magnitude operand (of the left
// one for two); an empty operand, or a factor equal to the empty marker,
// gives the empty marker. Divisions are guarded as zel_Float's.
zel_Magnitude operator*(double x, const zel_Magnitude& m);
zel_Magnitude operator*(const zel_Magnitude& m, double x);
zel_Magnitude operator/(const zel_Magnitude& m, double x);
zel_Magnitude operator/(double x, const zel_Magnitude& m);
zel_Magnitude operator*(const zel_Magnitude& a, const zel_Magnitude& b);  // unit "a*b"
zel_Magnitude operator/(const zel_Magnitude& a, const zel_Magnitude& b);  // unit "a/(b)"
zel_Magnitude operator+(const zel_Magnitude& a, const zel_Magnitude& b);
zel_Magnitude operator-(const zel_Magnitude& a, const zel_Magnitude& b);
