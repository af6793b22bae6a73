// Source unit OMAGNITUDE: magnitudes, their reading from user texts, their
// units and their arithmetic.

#include "zel_Magnitude.h"

#include "vc_Split.h"
#include "vc_Text.h"
#include "zel_PropertyDetail.h"
#include "zel_SelectionManager.h"

#include <string>
#include <vector>

namespace {

// "%lf" and "%d" reading, as the persistent strings read numbers.
double magnitudeNumberOf(const std::wstring& text)
{
    return zel_UcString(text.c_str()).asDouble();
}

int magnitudeIntegerOf(const std::wstring& text)
{
    return zel_UcString(text.c_str()).asInt();
}

// "a/b" as a number: exactly two pieces. A zero denominator is no fraction:
// its part reads as 0, as any other fraction that does not parse.
bool fractionValue(const std::wstring& text, double& value)
{
    const std::vector<std::wstring> pieces = vc_split(text, L'/');
    if (pieces.size() != 2)
        return false;
    const double denominator = magnitudeNumberOf(pieces[1]);
    if (denominator == 0.0)
        return false;
    value = magnitudeNumberOf(pieces[0]) / denominator;
    return true;
}

double fractionValueOrZero(const std::wstring& text)
{
    double value = 0.0;
    return fractionValue(text, value) ? value : 0.0;
}

// "3 1/2": a whole number and a fraction; 0 unless exactly two words.
double wholeAndFractionValue(const std::wstring& text)
{
    const std::vector<std::wstring> words = vc_split(text, L' ');
    if (words.size() != 2)
        return 0.0;
    double value = magnitudeIntegerOf(words[0]);
    double part = 0.0;
    if (fractionValue(words[1], part))
        value += part;
    return value;
}

// The leading run of '9' and '.' holds exactly nine '9'.
bool holdsEmptyMarker(const std::wstring& text)
{
    int nines = 0;
    for (wchar_t c : text) {
        if (c == L'9')
            ++nines;
        else if (c != L'.')
            break;
    }
    return nines == 9;
}

}  // namespace

double zel_Magnitude::parseValueText(const wchar_t* text)
{
    const std::wstring v = text ? text : L"";
    if (v == L"---")
        return kEmpty;
    if (!v.empty() && v[0] == L'9' && holdsEmptyMarker(v))
        return kEmpty;
    const std::wstring s = vc_trimmed(v, L" ");
    const bool feet = s.find(L'\'') != std::wstring::npos;
    const bool inch = s.find(L'"') != std::wstring::npos;
    const bool slash = s.find(L'/') != std::wstring::npos;
    const bool blank = s.find(L' ') != std::wstring::npos;
    const bool point = s.find(L'.') != std::wstring::npos;
    if (!feet && !inch && !slash && !blank)
        return magnitudeNumberOf(zel_propertytext::normalisedDecimal(v));
    if (feet) {
        const std::vector<std::wstring> pieces = vc_split(s, L'\'');
        if (pieces.size() != 2)
            return 0.0;
        const double wholeFeet = magnitudeIntegerOf(pieces[0]);
        const std::wstring& rest = pieces[1];
        double inches = 0.0;
        if (point || !slash) {
            inches = magnitudeNumberOf(rest);
        } else if (blank) {
            const std::wstring r = rest.substr(std::min(rest.size(), rest.find_first_not_of(L' ')));
            const std::vector<std::wstring> words = vc_split(r, L' ');
            if (words.size() == 2) {
                double part = 0.0;
                inches = fractionValue(words[1], part) ? magnitudeIntegerOf(words[0]) + part : 0.0;
            } else {
                inches = fractionValueOrZero(r);
            }
        }
        return wholeFeet + inches / 12.0;
    }
    if (!inch && !slash)  // blanks only: no number
        return 0.0;
    if (!inch) {  // a slash, no marks
        return blank ? wholeAndFractionValue(s) : fractionValueOrZero(s);
    }
    if (!blank) {
        const std::vector<std::wstring> pieces = vc_split(s, L'"');
        if (pieces.size() != 2)
            return 0.0;
        return slash ? fractionValueOrZero(pieces[0]) : magnitudeNumberOf(pieces[0]);
    }
    return wholeAndFractionValue(s);
}

zel_Magnitude::zel_Magnitude() : m_value(0.0), m_unitKnown(1) {}

zel_Magnitude::zel_Magnitude(const zel_Magnitude& other) : zel_PersistentObject(), m_value(0.0), m_unitKnown(1)
{
    *this = other;
}

zel_Magnitude::zel_Magnitude(const zel_UcString& text) : m_value(0.0), m_unitKnown(1)
{
    const std::wstring s = zel_propertytext::normalisedDecimal(text.asWChar());
    const std::size_t blankAt = s.find(L' ');
    m_value = magnitudeNumberOf(s.substr(0, blankAt));
    if (blankAt != std::wstring::npos)
        m_unit = s.substr(blankAt + 1).c_str();
    toBaseUnit();
}

zel_Magnitude::zel_Magnitude(const zel_UcString& value, const zel_UcString& unit) : m_value(0.0), m_unitKnown(1)
{
    m_value = parseValueText(value.asWChar());
    m_unit = unit;
    toBaseUnit();
}

zel_Magnitude::zel_Magnitude(const zel_Float& value, const zel_UcString& unit)
    : m_value(value), m_unit(unit), m_unitKnown(1)
{
    toBaseUnit();
}

zel_Magnitude::zel_Magnitude(double value, const zel_UcString& unit) : m_value(value), m_unit(unit), m_unitKnown(1)
{
    toBaseUnit();
}

zel_Magnitude::~zel_Magnitude() noexcept(false) {}

zel_Magnitude& zel_Magnitude::operator=(const zel_Magnitude& other)
{
    if (&other == this || !prepareChange())
        return *this;
    m_value = other.m_value;
    if (m_unit.length() == 0)
        m_unit = other.m_unit;
    return *this;
}

void zel_Magnitude::toBaseUnit()
{
    if (!prepareChange())
        return;
    zel_UcString unit = m_unit;
    zel_Float mul(1.0);
    zel_Float add(0.0);
    const bool found = zel_SelectionManager::instance().unitFactors(unit, mul, add);
    if (found) {
        m_unit = unit;
        if (!isEmpty())
            m_value = double(m_value) * double(mul) + double(add);
    }
    m_unitKnown = found ? 1 : 0;
}

void zel_Magnitude::setUnit(const zel_UcString& unit)
{
    if (!prepareChange())
        return;
    m_unit = unit;
    toBaseUnit();
}

double zel_Magnitude::valueIn(const zel_UcString& unit)
{
    const auto withoutBlanks = [](const wchar_t* text) {
        std::wstring s;
        for (; text && *text; ++text)
            if (*text != L' ')
                s += *text;
        return s;
    };
    if (withoutBlanks(m_unit.asWChar()) == withoutBlanks(unit.asWChar())) {
        m_unitKnown = 1;
        return double(m_value);
    }
    zel_Float factor(1.0);
    zel_Float offset(0.0);
    m_unitKnown = zel_SelectionManager::instance().conversionFactors(*this, unit, factor, offset) ? 1 : 0;
    if (isEmpty())
        return kEmpty;
    return double(m_value) * double(factor) + double(offset);
}

zel_UcString& zel_Magnitude::unitTo(zel_UcString& unit) const
{
    unit = m_unit;
    return unit;
}

void zel_Magnitude::setValue(const zel_Float& value)
{
    if (prepareChange())
        m_value = value;
}

void zel_Magnitude::setValueText(const zel_UcString& text)
{
    if (!prepareChange())
        return;
    std::wstring s = text.asWChar();
    for (wchar_t& c : s)
        if (c == L',')
            c = L'.';
    m_value = magnitudeNumberOf(s);
}

zel_UcString zel_Magnitude::valueText() const
{
    return zel_UcString(double(m_value));
}

zel_UcString zel_Magnitude::text() const
{
    return zel_UcString(double(m_value)) + L" " + m_unit;
}

zel_UcString zel_Magnitude::compactText() const
{
    return zel_UcString(double(m_value)) + m_unit;
}

bool zel_Magnitude::operator==(const zel_Magnitude& other) const
{
    const double d = double(m_value) - double(other.m_value);
    return (d < 0 ? -d : d) < zel_Tolerance && m_unit == other.m_unit;
}

namespace {

zel_Magnitude combinedMagnitude(const zel_Magnitude& m, double number, bool emptyOperand)
{
    zel_Magnitude result(m);
    if (m.isEmpty())
        return result;
    result.setValue(emptyOperand ? zel_Magnitude::kEmpty : number);
    return result;
}

}  // namespace

zel_Magnitude operator*(double x, const zel_Magnitude& m)
{
    return combinedMagnitude(m, double(m.value()) * x, x == zel_Magnitude::kEmpty);
}

zel_Magnitude operator*(const zel_Magnitude& m, double x)
{
    return x * m;
}

zel_Magnitude operator/(const zel_Magnitude& m, double x)
{
    return combinedMagnitude(m, double(m.value() / zel_Float(x)), x == zel_Magnitude::kEmpty);
}

zel_Magnitude operator/(double x, const zel_Magnitude& m)
{
    // The quotient keeps the magnitude's unit: no reciprocal unit is formed.
    return combinedMagnitude(m, double(zel_Float(x) / m.value()), x == zel_Magnitude::kEmpty);
}

zel_Magnitude operator*(const zel_Magnitude& a, const zel_Magnitude& b)
{
    zel_Magnitude result = combinedMagnitude(a, double(a.value()) * double(b.value()), b.isEmpty());
    if (!a.isEmpty())
        result.m_unit = a.m_unit + L"*" + b.m_unit;
    return result;
}

zel_Magnitude operator/(const zel_Magnitude& a, const zel_Magnitude& b)
{
    zel_Magnitude result = combinedMagnitude(a, double(a.value() / b.value()), b.isEmpty());
    if (!a.isEmpty())
        result.m_unit = a.m_unit + L"/(" + b.m_unit + L")";
    return result;
}

zel_Magnitude operator+(const zel_Magnitude& a, const zel_Magnitude& b)
{
    return combinedMagnitude(a, double(a.value()) + double(b.value()), b.isEmpty());
}

zel_Magnitude operator-(const zel_Magnitude& a, const zel_Magnitude& b)
{
    return combinedMagnitude(a, double(a.value()) - double(b.value()), b.isEmpty());
}
