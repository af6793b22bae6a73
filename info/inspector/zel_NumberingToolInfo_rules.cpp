#include "zel_NumberingToolInfo_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <limits>

namespace zel_NumberingToolInfo_rules_cpp {

// The whole part of v as a 64-bit number, saturated at the type's limits.
long long wholePart(double v)
{
    if (std::isnan(v))
        return 0;
    const double t = std::trunc(v);
    if (t >= 9.2e18)
        return std::numeric_limits<long long>::max();
    if (t <= -9.2e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(t);
}

std::uint64_t magnitude(long long v)
{
    return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

int digitsInBase(std::uint64_t v, int base)
{
    int digits = 1;
    while (v >= static_cast<std::uint64_t>(base)) {
        v /= static_cast<std::uint64_t>(base);
        ++digits;
    }
    return digits;
}

// The number of steps between the first and the last of n members.
long long steps(int n)
{
    return static_cast<long long>(n) - 1;
}

bool validLetter(long long index)
{
    return index >= 0 && index <= zel_NumberingRules::kLastLetterIndex;
}

// Plain decimal digits of a magnitude of at least zero.
std::wstring decimalText(double a)
{
    char buffer[400];
    if (a == 0 || (a >= 1e-4 && a < 1e6)) {
        std::snprintf(buffer, sizeof buffer, "%g", a);
    } else if (a >= 1e6) {
        std::snprintf(buffer, sizeof buffer, "%.0f", a);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.6f", a);
        std::string text(buffer);
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return std::wstring(text.begin(), text.end());
    }
    const std::string text(buffer);
    return std::wstring(text.begin(), text.end());
}

}  // namespace zel_NumberingToolInfo_rules_cpp

namespace zntr = zel_NumberingToolInfo_rules_cpp;

namespace zel_NumberingRules {

std::wstring letterSequence(long long index, bool small)
{
    std::wstring text;
    if (index < 0)
        return text;
    long long x = index + 1;
    while (x > 0) {
        long long r = x % 26;
        if (r == 0)
            r = 26;
        text.insert(text.begin(), static_cast<wchar_t>((small ? 96 : 64) + r));
        x = (x - r) / 26;
    }
    return text;
}

int decimalDigits(long long value)
{
    return zntr::digitsInBase(zntr::magnitude(value), 10);
}

std::wstring numberText(double v, const NumberFormat& format)
{
    const int base = format.base == 2 || format.base == 8 || format.base == 16 ? format.base : 10;
    std::wstring text;
    const bool negative = v < 0;
    const long long whole = zntr::wholePart(v);
    if (format.addZeros && (!negative || base == 10)) {
        const std::uint64_t widest =
            std::max(zntr::magnitude(zntr::wholePart(format.begin)), zntr::magnitude(zntr::wholePart(format.end)));
        const int d = zntr::digitsInBase(widest, base);
        const int lead = d == 1 ? 1 : d <= 7 ? d - 1 : 6;
        const int width = lead + std::max(format.zeroPattern, 0);
        if (negative)
            text += L'-';
        const int own = zntr::digitsInBase(zntr::magnitude(whole), base);
        if (width + 1 > own)
            text.append(static_cast<std::size_t>(width + 1 - own), L'0');
    } else if (negative && base == 10) {
        text += L'-';
    }
    const auto pattern = static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole));
    char buffer[256];
    switch (base) {
    case 10:
        text += zntr::decimalText(std::fabs(v));
        return text;
    case 8:
        std::snprintf(buffer, sizeof buffer, "%o", pattern);
        break;
    case 16:
        std::snprintf(buffer, sizeof buffer, format.upperCase ? "%X" : "%x", pattern);
        break;
    default: {
        std::string bits;
        std::uint32_t rest = pattern;
        do {
            bits.insert(bits.begin(), static_cast<char>('0' + (rest & 1u)));
            rest >>= 1;
        } while (rest != 0);
        std::snprintf(buffer, sizeof buffer, "%s", bits.c_str());
        break;
    }
    }
    for (const char* c = buffer; *c != 0; ++c)
        text += static_cast<wchar_t>(*c);
    return text;
}

std::wstring zeroPatternsJoined(long long begin, long long end, const wchar_t* separator)
{
    const int d = zntr::digitsInBase(std::max(zntr::magnitude(begin), zntr::magnitude(end)), 10);
    std::wstring joined;
    auto add = [&](int zeros) {
        if (!joined.empty())
            joined += separator;
        joined.append(static_cast<std::size_t>(zeros), L'0');
    };
    if (d > 1)
        add(d - 1);
    for (int zeros = d; zeros <= 6; ++zeros)
        add(zeros);
    return joined;
}

double derivedIncrement(double begin, double end, double current, int n)
{
    if (n < 2)
        return current;
    return (end - begin) / static_cast<double>(zntr::steps(n));
}

double derivedEnd(double begin, double increment, int n)
{
    return n < 2 ? begin : begin + increment * static_cast<double>(zntr::steps(n));
}

double derivedBegin(double end, double increment, int n)
{
    return n < 2 ? end : end - increment * static_cast<double>(zntr::steps(n));
}

std::optional<long long> derivedLetterIncrement(long long first, long long end, int n)
{
    long long d = end - first;
    if (n != 1)
        d /= zntr::steps(n);
    if (first + d * zntr::steps(n) != end)
        return std::nullopt;
    return d;
}

std::optional<long long> derivedLetterEnd(long long first, long long increment, int n)
{
    const long long e = first + increment * zntr::steps(n);
    if (!zntr::validLetter(e))
        return std::nullopt;
    return e;
}

std::optional<long long> derivedLetterFirst(long long end, long long increment, int n)
{
    const long long f = end - increment * zntr::steps(n);
    if (!zntr::validLetter(f))
        return std::nullopt;
    return f;
}

std::optional<Letters> lettersAfterIncrementChange(long long first, long long increment, long long end, int n)
{
    if (std::optional<long long> f = derivedLetterFirst(end, increment, n))
        return Letters{*f, increment, end};
    const long long e = first + increment * zntr::steps(n);
    if (e > kLastLetterIndex)
        return std::nullopt;
    return Letters{first, increment, e};
}

}  // namespace zel_NumberingRules
