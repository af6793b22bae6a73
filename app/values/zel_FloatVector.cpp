#include "zel_FloatVector.h"

#include <algorithm>
#include <cmath>

zel_FloatVector::zel_FloatVector() : m_size(0) {}

zel_FloatVector::zel_FloatVector(int32_t n) : m_size(0)
{
    fill(n);
}

zel_FloatVector::zel_FloatVector(const zel_FloatVector& other) : m_size(0)
{
    fill(other.m_size);
    for (int32_t i = 0; i < m_size; ++i)
        *m_elements.at(uint32_t(i)) = other.valueAt(i);
}

zel_FloatVector::~zel_FloatVector()
{
    m_elements.clearAndDestroy();
}

zel_FloatVector& zel_FloatVector::operator=(const zel_FloatVector& other)
{
    if (this == &other)
        return *this;
    const int32_t n = std::min(m_size, other.m_size);
    for (int32_t i = 0; i < n; ++i)
        *m_elements.at(uint32_t(i)) = other.valueAt(i);
    return *this;
}

void zel_FloatVector::resize(int32_t n)
{
    m_elements.clearAndDestroy();
    m_size = 0;
    fill(n);
}

void zel_FloatVector::fill(int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        m_elements.append(new zel_Float(0.0));
    m_size = std::max<int32_t>(n, 0);
}

zel_Float* zel_FloatVector::element(int32_t i) const
{
    if (i < 0) {
        // Sets the error flag the same way as a position past the end.
        return m_elements.at(m_elements.count());
    }
    return m_elements.at(uint32_t(i));
}

double zel_FloatVector::valueAt(int32_t i) const
{
    const zel_Float* e = (i >= 0 && i < m_size) ? m_elements.at(uint32_t(i)) : nullptr;
    return e ? double(*e) : 0.0;
}

zel_FloatVector zel_FloatVector::operator+(const zel_FloatVector& other) const
{
    zel_FloatVector result(other.m_size);
    if (m_size == other.m_size)
        for (int32_t i = 0; i < m_size; ++i)
            *result.element(i) = valueAt(i) + other.valueAt(i);
    return result;
}

zel_FloatVector zel_FloatVector::operator-(const zel_FloatVector& other) const
{
    zel_FloatVector result(other.m_size);
    if (m_size == other.m_size)
        for (int32_t i = 0; i < m_size; ++i)
            *result.element(i) = valueAt(i) - other.valueAt(i);
    return result;
}

zel_FloatVector zel_FloatVector::operator*(double factor) const
{
    zel_FloatVector result(m_size);
    for (int32_t i = 0; i < m_size; ++i)
        *result.element(i) = valueAt(i) * factor;
    return result;
}

zel_FloatVector& zel_FloatVector::operator+=(const zel_FloatVector& other)
{
    return *this = *this + other;
}

zel_FloatVector& zel_FloatVector::operator-=(const zel_FloatVector& other)
{
    return *this = *this - other;
}

zel_FloatVector& zel_FloatVector::operator*=(double factor)
{
    return *this = *this * factor;
}

zel_Float zel_FloatVector::dot(const zel_FloatVector& other) const
{
    // Callers pass vectors of one size; a shorter partner contributes nothing
    // beyond its end instead of being read past it.
    double sum = 0.0;
    for (int32_t i = 0; i < m_size; ++i)
        sum += valueAt(i) * other.valueAt(i);
    return sum;
}

zel_Float zel_FloatVector::length() const
{
    double sum = 0.0;
    for (int32_t i = 0; i < m_size; ++i)
        sum += valueAt(i) * valueAt(i);
    return std::sqrt(sum);
}
