#pragma once
// How a bench's time grows with its work: the median of repeated timings,
// and between two sizes the exponent of the growth (time ratio over size
// ratio on a log scale: 1 is linear, 2 quadratic) with a verdict in words.

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// log(t2 / t1) / log(n2 / n1); 0 when a figure is missing or the sizes are equal.
inline double growthExponent(double n1, double t1, double n2, double t2)
{
    if (n1 <= 0 || n2 <= 0 || t1 <= 0 || t2 <= 0 || n1 == n2)
        return 0;
    return std::log(t2 / t1) / std::log(n2 / n1);
}

// The exponent in words. At 1.10 the time per unit grows by a quarter per
// tenfold; at 1.30 it doubles per tenfold.
inline const char* growthVerdict(double exponent)
{
    if (exponent <= 1.10)
        return "linear";
    if (exponent <= 1.30)
        return "slightly above linear";
    if (exponent < 1.75)
        return "above linear";
    return "quadratic";
}

}  // namespace bench
