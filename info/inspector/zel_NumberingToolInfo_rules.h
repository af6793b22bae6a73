#pragma once
// The text rules and parameter derivations of the numbering and fill tool,
// free of any control so that the dialog, its preview and the apply pass
// share one form of them.
//
// A counting sequence has n members: member j (from 0) is begin + j * step,
// and the end is member n - 1. Letter sequences count through indexes: 0
// is "A", 25 "Z", 26 "AA", 701 "ZZ", 702 "AAA", 18277 "ZZZ".

#include <optional>
#include <string>

namespace zel_NumberingRules {

// The highest letter index the tool computes ("ZZZ").
constexpr long long kLastLetterIndex = 18277;
// The letter lists hold the indexes 0 ("A") to 701 ("ZZ").
constexpr int kLetterListLines = 702;

// The letter text of an index; empty below 0. Small letters with small.
std::wstring letterSequence(long long index, bool small);

// How a number entry writes its values.
struct NumberFormat {
    int base = 10;           // 10, 2, 8 or 16
    bool upperCase = false;  // hexadecimal digits in capitals
    bool addZeros = false;   // leading zeros
    int zeroPattern = 0;     // position chosen in the zero list
    double begin = 0;        // the entry's begin and end decide the width
    double end = 0;
};

// The text of value v: leading zeros when asked for (negative values in
// base 2, 8 and 16 get none), then the digits. Base 10 writes plain digits
// at any magnitude (six significant digits as with "%g" below a million,
// every integer digit above); bases 8 and 16 write the whole part as a
// 32-bit unsigned number, base 2 its 32-bit pattern.
std::wstring numberText(double v, const NumberFormat& format);

// The zero patterns offered for a begin and end value (their whole parts):
// D - 1 zeros when D > 1, then D, D + 1, ... 6 zeros, where D is the
// number of decimal digits of the larger magnitude.
std::wstring zeroPatternsJoined(long long begin, long long end, const wchar_t* separator);
int decimalDigits(long long value);

// Number derivations for n objects. With fewer than two objects there is
// no step between members: the derived increment keeps the value it had
// and begin and end coincide.
double derivedIncrement(double begin, double end, double current, int n);
double derivedEnd(double begin, double increment, int n);
double derivedBegin(double end, double increment, int n);

// Letter derivations; none when the parameters do not fit (an index
// outside 0 to 18277, or a distance that is not a whole multiple of the
// number of steps).
struct Letters {
    long long first = 0;
    long long increment = 1;
    long long end = 0;
};
std::optional<long long> derivedLetterIncrement(long long first, long long end, int n);
std::optional<long long> derivedLetterEnd(long long first, long long increment, int n);
std::optional<long long> derivedLetterFirst(long long end, long long increment, int n);
// A changed increment keeps the end and moves the first letter when that
// fits, otherwise it keeps the first and moves the end.
std::optional<Letters> lettersAfterIncrementChange(long long first, long long increment, long long end, int n);

}  // namespace zel_NumberingRules
