#pragma once
// zel_Float: the number type of the object model.
//
// A double that persistent classes embed as an attribute (8 bytes, stored as
// "value") and that every geometric and unit calculation uses as a plain
// value. Comparisons and divisions work with one fixed tolerance, so that
// geometric code treats nearly equal numbers as equal and never divides by
// zero: equal means |a - b| < 1.1e-10, and a divisor whose magnitude is at
// most 1.1e-10 is replaced by +1.1e-10.
//
// The comparison and arithmetic operators take the number on the left. A
// plain double on the left (2.0 < f) compares without tolerance, through the
// conversion to double.
//
// format writes the value as text: decimals, or feet and inches for imperial
// lengths (see format below).

#include <type_traits>

struct _V_ACT;
struct _V_Context;
class zel_Angle;

// The one tolerance of every tolerant operation.
inline constexpr double zel_Tolerance = 1.1e-10;

template <class T>
concept zel_Arithmetic = std::is_arithmetic_v<T>;

class zel_Float {
public:
    constexpr zel_Float() noexcept : value(0.0) {}
    constexpr zel_Float(double v) noexcept : value(v) {}
    // Text that is no number gives 0 (C atof, wcstod).
    explicit zel_Float(const char* text);
    explicit zel_Float(const wchar_t* text);
    // Activation: an embedded number keeps what the database put there.
    explicit zel_Float(_V_ACT*) noexcept {}

    constexpr operator double() const noexcept { return value; }

    // --- comparison with tolerance ---------------------------------------------------------------
    bool operator==(const zel_Float& b) const noexcept { return isEqual(b.value); }
    bool operator!=(const zel_Float& b) const noexcept { return !isEqual(b.value); }
    bool operator<=(const zel_Float& b) const noexcept { return value <= b.value + zel_Tolerance; }
    bool operator>=(const zel_Float& b) const noexcept { return b.value <= value + zel_Tolerance; }
    bool operator<(const zel_Float& b) const noexcept { return value < b.value - zel_Tolerance; }
    bool operator>(const zel_Float& b) const noexcept { return value > b.value + zel_Tolerance; }
    // Plain numbers on the right take the same rules; the templates keep an
    // int literal (f > 0) from being ambiguous with the built-in comparison.
    template <zel_Arithmetic T>
    bool operator==(T b) const noexcept
    {
        return isEqual(double(b));
    }
    template <zel_Arithmetic T>
    bool operator!=(T b) const noexcept
    {
        return !isEqual(double(b));
    }
    template <zel_Arithmetic T>
    bool operator<=(T b) const noexcept
    {
        return value <= double(b) + zel_Tolerance;
    }
    template <zel_Arithmetic T>
    bool operator>=(T b) const noexcept
    {
        return double(b) <= value + zel_Tolerance;
    }
    template <zel_Arithmetic T>
    bool operator<(T b) const noexcept
    {
        return value < double(b) - zel_Tolerance;
    }
    template <zel_Arithmetic T>
    bool operator>(T b) const noexcept
    {
        return value > double(b) + zel_Tolerance;
    }

    // --- arithmetic (plain double arithmetic; division guarded) ------------------------------------
    zel_Float operator+(const zel_Float& b) const noexcept { return value + b.value; }
    zel_Float operator-(const zel_Float& b) const noexcept { return value - b.value; }
    zel_Float operator*(const zel_Float& b) const noexcept { return value * b.value; }
    zel_Float operator/(const zel_Float& b) const noexcept { return divide(value, b.value); }
    // A divisor below the tolerance gives the divisor itself.
    zel_Float operator%(const zel_Float& b) const noexcept;
    template <zel_Arithmetic T>
    zel_Float operator+(T b) const noexcept
    {
        return value + double(b);
    }
    template <zel_Arithmetic T>
    zel_Float operator-(T b) const noexcept
    {
        return value - double(b);
    }
    template <zel_Arithmetic T>
    zel_Float operator*(T b) const noexcept
    {
        return value * double(b);
    }
    template <zel_Arithmetic T>
    zel_Float operator/(T b) const noexcept
    {
        return divide(value, double(b));
    }
    // A divisor below the tolerance gives this number unchanged.
    template <zel_Arithmetic T>
    zel_Float operator%(T b) const noexcept
    {
        return remainderByDouble(double(b));
    }

    zel_Float& operator+=(const zel_Float& b) noexcept
    {
        value += b.value;
        return *this;
    }
    zel_Float& operator-=(const zel_Float& b) noexcept
    {
        value -= b.value;
        return *this;
    }
    zel_Float& operator*=(const zel_Float& b) noexcept
    {
        value *= b.value;
        return *this;
    }
    zel_Float& operator/=(const zel_Float& b) noexcept
    {
        value = divide(value, b.value);
        return *this;
    }
    template <zel_Arithmetic T>
    zel_Float& operator+=(T b) noexcept
    {
        value += double(b);
        return *this;
    }
    template <zel_Arithmetic T>
    zel_Float& operator-=(T b) noexcept
    {
        value -= double(b);
        return *this;
    }
    template <zel_Arithmetic T>
    zel_Float& operator*=(T b) noexcept
    {
        value *= double(b);
        return *this;
    }
    template <zel_Arithmetic T>
    zel_Float& operator/=(T b) noexcept
    {
        value = divide(value, double(b));
        return *this;
    }

    // --- helpers ------------------------------------------------------------------------------------
    // 0 within the tolerance of zero, else -1 or 1.
    int sign() const noexcept;
    // Halves go up: 2.5 gives 3, -2.5 gives -2.
    zel_Float round() const noexcept;
    zel_Float abs() const noexcept;
    bool isZero() const noexcept;
    bool absAtMost(double limit) const noexcept;
    zel_Float sqrt() const noexcept;
    zel_Float sin() const noexcept;
    zel_Float cos() const noexcept;
    zel_Float tan() const noexcept;
    zel_Angle atan() const noexcept;
    zel_Angle asin() const noexcept;
    zel_Angle acos() const noexcept;
    // The angle of the point (x, this); 0 when both are within the tolerance of zero.
    zel_Angle atan2(const zel_Float& x) const noexcept;

    // Writes the value into buffer (at most size - 1 characters and a 0) and
    // returns buffer. code >= 0: that many decimals. For a feet unit ("feet",
    // "ft", "fuss") or an inch unit ("inch", "in", "zoll", "´´"), any case:
    //   -1 .. -9        feet and inches with fractions and marks (1' 4 1/2"),
    //                   denominators up to 1, 2, 4 .. 256;
    //   -100 .. -105    feet and decimal inches with marks, 0 to 5 decimals;
    //   -1001 .. -1009  fractions as -1 .. -9, without marks (1 4 1/2).
    // Any other code or unit: two decimals. Decimal points are always ".".
    wchar_t* format(int code, wchar_t* buffer, int size, const wchar_t* unit) const;

    static int _V_pclass_init(_V_Context* ctx, void* obj);

private:
    bool isEqual(double b) const noexcept { return (value - b < 0 ? b - value : value - b) < zel_Tolerance; }
    static double divide(double a, double b) noexcept
    {
        return (b < 0 ? -b : b) > zel_Tolerance ? a / b : a / zel_Tolerance;
    }
    zel_Float remainderByDouble(double b) const noexcept;

    double value;
};

static_assert(sizeof(zel_Float) == 8, "zel_Float is stored as 8 bytes");
