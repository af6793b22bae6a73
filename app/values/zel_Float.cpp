#include "zel_Float.h"

#include "vc_Text.h"
#include "zel_Angle.h"

#include "PClass.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <limits>
#include <new>
#include <string>

zel_Float::zel_Float(const char* text) : value(text ? std::atof(text) : 0.0) {}

zel_Float::zel_Float(const wchar_t* text) : value(text ? std::wcstod(text, nullptr) : 0.0) {}

namespace {

// a - q*b with q = a/b truncated toward zero. The quotient is meant as a
// 32-bit integer; one beyond that range has no 32-bit value, so it is
// truncated as a double instead of overflowing.
double remainderOf(double a, double b)
{
    const double q = std::trunc(a / b);
    if (q >= double(INT32_MIN) && q <= double(INT32_MAX))
        return a - double(int32_t(q)) * b;
    return a - q * b;
}

}  // namespace

zel_Float zel_Float::operator%(const zel_Float& b) const noexcept
{
    if (std::fabs(b.value) < zel_Tolerance)
        return b;
    return remainderOf(value, b.value);
}

zel_Float zel_Float::remainderByDouble(double b) const noexcept
{
    if (std::fabs(b) < zel_Tolerance)
        return *this;
    return remainderOf(value, b);
}

int zel_Float::sign() const noexcept
{
    if (std::fabs(value) < zel_Tolerance)
        return 0;
    return value < 0 ? -1 : 1;
}

zel_Float zel_Float::round() const noexcept
{
    const double down = std::floor(value);
    return value - down < 0.5 ? down : std::ceil(value);
}

zel_Float zel_Float::abs() const noexcept
{
    return std::fabs(value);
}

bool zel_Float::isZero() const noexcept
{
    return std::fabs(value) <= zel_Tolerance;
}

bool zel_Float::absAtMost(double limit) const noexcept
{
    return std::fabs(value) <= limit;
}

zel_Float zel_Float::sqrt() const noexcept
{
    return std::sqrt(value);
}

zel_Float zel_Float::sin() const noexcept
{
    return std::sin(value);
}

zel_Float zel_Float::cos() const noexcept
{
    return std::cos(value);
}

zel_Float zel_Float::tan() const noexcept
{
    return std::tan(value);
}

zel_Angle zel_Float::atan() const noexcept
{
    return zel_Angle(std::atan(value));
}

zel_Angle zel_Float::asin() const noexcept
{
    return zel_Angle(std::asin(value));
}

zel_Angle zel_Float::acos() const noexcept
{
    return zel_Angle(std::acos(value));
}

zel_Angle zel_Float::atan2(const zel_Float& x) const noexcept
{
    if (std::fabs(value) <= zel_Tolerance && std::fabs(x.value) <= zel_Tolerance)
        return zel_Angle(0.0);
    return zel_Angle(std::atan2(value, x.value));
}

// --- feet and inches -----------------------------------------------------------------------------

namespace {

enum class LengthUnit { Other, Feet, Inch };

LengthUnit lengthUnitOf(const wchar_t* unit)
{
    if (!unit)
        return LengthUnit::Other;
    for (const wchar_t* feet : {L"feet", L"ft", L"fuss"})
        if (vc_equalsNoCase(unit, feet))
            return LengthUnit::Feet;
    for (const wchar_t* inch : {L"inch", L"in", L"zoll", L"\u00B4\u00B4"})
        if (vc_equalsNoCase(unit, inch))
            return LengthUnit::Inch;
    return LengthUnit::Other;
}

std::string printf2(const char* format, auto... args)
{
    const int n = std::snprintf(nullptr, 0, format, args...);
    if (n <= 0)
        return std::string();
    std::string out(std::size_t(n), '\0');
    std::snprintf(out.data(), out.size() + 1, format, args...);
    return out;
}

std::string decimals(double value, int count)
{
    return printf2("%.*lf", count, value);
}

// A length split into whole feet, whole inches and the rest of an inch.
struct FeetAndInches {
    int feet = 0;
    int inches = 0;
    double rest = 0;
};

// The whole inches must fit an int; a length beyond that has no such form.
bool split(double magnitude, LengthUnit unit, FeetAndInches& out)
{
    const double v = unit == LengthUnit::Feet ? 12.0 * magnitude : magnitude;
    if (!(v < double(std::numeric_limits<int>::max())))
        return false;
    if (unit == LengthUnit::Feet && v >= 12.0) {
        out.feet = int(std::trunc(v / 12.0));
        out.inches = int(std::trunc(v - 12.0 * out.feet));
        out.rest = v - 12.0 * out.feet - out.inches;
    } else {
        out.feet = 0;
        out.inches = int(std::trunc(v));
        out.rest = v - out.inches;
    }
    return true;
}

// The fraction n/d (d up to maxDenominator) nearest to rest; an exact one
// ends the search, and of equally near ones the first tried wins.
void nearestFraction(double rest, int maxDenominator, int& numerator, int& denominator)
{
    double best = std::numeric_limits<double>::infinity();
    numerator = 1;
    denominator = maxDenominator;
    for (int n = 1; n <= maxDenominator; ++n) {
        for (int d = n + 1; d <= maxDenominator; ++d) {
            const double candidate = double(n) / double(d);
            if (candidate == rest) {
                numerator = n;
                denominator = d;
                return;
            }
            const double diff = std::fabs(candidate - rest);
            if (diff < best) {
                best = diff;
                numerator = n;
                denominator = d;
            }
        }
    }
}

// Codes -1..-9 (marks) and -1001..-1009 (no marks). Works on the magnitude.
bool fractionForm(double magnitude, LengthUnit unit, int exponent, bool marks, std::string& out)
{
    magnitude = std::floor(1000.0 * magnitude + 0.001) / 1000.0;
    FeetAndInches s;
    if (!split(magnitude, unit, s))
        return false;
    const int maxDenominator = 1 << exponent;
    const int allInches = 12 * s.feet + s.inches;
    if (maxDenominator == 1 || s.rest == 0.0) {
        if (unit == LengthUnit::Feet)
            out = marks ? printf2("%d' %d\"", s.feet, s.inches) : printf2("%d %d", s.feet, s.inches);
        else
            out = marks ? printf2("%d\"", allInches) : printf2("%d", allInches);
        return true;
    }
    int n = 0;
    int d = 0;
    nearestFraction(s.rest, maxDenominator, n, d);
    if (unit == LengthUnit::Feet) {
        if (s.inches == 0)
            out = marks ? printf2("%d' %d/%d\"", s.feet, n, d) : printf2("%d %d/%d", s.feet, n, d);
        else
            out = marks ? printf2("%d' %d %d/%d\"", s.feet, s.inches, n, d)
                        : printf2("%d %d %d/%d", s.feet, s.inches, n, d);
    } else {
        out = marks ? printf2("%d %d/%d\"", allInches, n, d) : printf2("%d %d/%d", allInches, n, d);
    }
    return true;
}

// Codes -100..-105: decimal inches, no cutting to thousandths.
bool decimalInchForm(double magnitude, LengthUnit unit, int places, std::string& out)
{
    FeetAndInches s;
    if (!split(magnitude, unit, s))
        return false;
    if (unit == LengthUnit::Feet)
        out = printf2("%d' %.*f\"", s.feet, places, s.inches + s.rest);
    else
        out = printf2("%.*f\"", places, 12.0 * s.feet + s.inches + s.rest);
    return true;
}

// The feet-and-inch forms of a code; false when the code or the unit has
// none (the caller writes two decimals then). Negative lengths are written
// as their magnitude with "-" in front, so that no part of the form carries
// a sign of its own.
bool imperialForm(double value, int code, const wchar_t* unitName, std::string& out)
{
    const LengthUnit unit = lengthUnitOf(unitName);
    if (unit == LengthUnit::Other || !std::isfinite(value))
        return false;
    const double magnitude = std::fabs(value);
    bool made = false;
    if (code <= -1 && code >= -9)
        made = fractionForm(magnitude, unit, -code - 1, true, out);
    else if (code <= -100 && code >= -105)
        made = decimalInchForm(magnitude, unit, -code - 100, out);
    else if (code <= -1001 && code >= -1009)
        made = fractionForm(magnitude, unit, -code - 1001, false, out);
    if (made && value < 0)
        out.insert(0, 1, '-');
    return made;
}

}  // namespace

wchar_t* zel_Float::format(int code, wchar_t* buffer, int size, const wchar_t* unit) const
{
    if (!buffer || size <= 0)
        return buffer;
    std::string text;
    if (code >= 0)
        text = decimals(value, code);
    else if (!imperialForm(value, code, unit, text))
        text = decimals(value, 2);
    // Every form is ASCII; cut to the buffer.
    std::size_t n = 0;
    for (; n < text.size() && n + 1 < std::size_t(size); ++n)
        buffer[n] = wchar_t(static_cast<unsigned char>(text[n]));
    buffer[n] = 0;
    return buffer;
}

// The short form of a descriptor: a plain 8-byte value, no base, no class
// object, no count and no super-classes; one attribute at its start.
int zel_Float::_V_pclass_init(_V_Context* ctx, void* obj)
{
    // The value's one attribute sits at its start, so the prototype only has
    // to exist.
    void* prototype = obj ? nullptr : ::operator new(sizeof(zel_Float), std::nothrow);
    if (!obj && !prototype)
        return 8804;
    int rc = 0;
    if (!PClass::write_w_slots)
        rc = PClass::insert_into_alist("value", 0, ctx, 8, 1, "o_double");
    ::operator delete(prototype);
    return rc;
}
