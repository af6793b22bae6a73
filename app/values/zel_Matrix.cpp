#include "zel_Matrix.h"

#include "zel_FloatVector.h"

#include <algorithm>
#include <cmath>
#include <utility>

zel_Matrix::zel_Matrix() : m_rows(0), m_columns(0) {}

zel_Matrix::zel_Matrix(int32_t rows, int32_t columns) : m_rows(0), m_columns(0)
{
    fillIdentity(rows, columns);
}

zel_Matrix::zel_Matrix(const zel_Matrix& other) : m_rows(0), m_columns(0)
{
    *this = other;
}

zel_Matrix::~zel_Matrix()
{
    m_elements.clearAndDestroy();
}

zel_Matrix& zel_Matrix::operator=(const zel_Matrix& other)
{
    if (this == &other)
        return *this;
    resize(other.m_rows, other.m_columns);
    for (int32_t r = 0; r < m_rows; ++r)
        for (int32_t c = 0; c < m_columns; ++c)
            at(r, c) = other.at(r, c);
    return *this;
}

void zel_Matrix::resize(int32_t rows, int32_t columns)
{
    m_elements.clearAndDestroy();
    m_rows = 0;
    m_columns = 0;
    fillIdentity(rows, columns);
}

void zel_Matrix::fillIdentity(int32_t rows, int32_t columns)
{
    rows = std::max<int32_t>(rows, 0);
    columns = std::max<int32_t>(columns, 0);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            m_elements.append(new zel_Float(r == c ? 1.0 : 0.0));
    m_rows = rows;
    m_columns = columns;
}

void zel_Matrix::set(int32_t r, int32_t c, double value)
{
    if (inside(r, c))
        at(r, c) = value;
}

zel_Float zel_Matrix::get(int32_t r, int32_t c) const
{
    return inside(r, c) ? at(r, c) : zel_Float(0.0);
}

zel_FloatVector zel_Matrix::row(int32_t r) const
{
    zel_FloatVector result(m_columns);
    if (r >= 0 && r < m_rows)
        for (int32_t c = 0; c < m_columns; ++c)
            *result.element(c) = at(r, c);
    return result;
}

zel_Matrix zel_Matrix::operator+(const zel_Matrix& other) const
{
    zel_Matrix result(*this);
    if (m_rows == other.m_rows && m_columns == other.m_columns)
        for (int32_t r = 0; r < m_rows; ++r)
            for (int32_t c = 0; c < m_columns; ++c)
                result.at(r, c) += other.at(r, c);
    return result;
}

zel_Matrix zel_Matrix::operator-(const zel_Matrix& other) const
{
    zel_Matrix result(*this);
    if (m_rows == other.m_rows && m_columns == other.m_columns)
        for (int32_t r = 0; r < m_rows; ++r)
            for (int32_t c = 0; c < m_columns; ++c)
                result.at(r, c) -= other.at(r, c);
    return result;
}

zel_Matrix zel_Matrix::operator*(double factor) const
{
    zel_Matrix result(*this);
    for (int32_t r = 0; r < m_rows; ++r)
        for (int32_t c = 0; c < m_columns; ++c)
            result.at(r, c) *= factor;
    return result;
}

zel_Matrix zel_Matrix::operator*(const zel_Matrix& other) const
{
    if (m_columns != other.m_rows)
        return *this;
    zel_Matrix result(m_rows, other.m_columns);
    for (int32_t i = 0; i < m_rows; ++i)
        for (int32_t j = 0; j < other.m_columns; ++j) {
            double sum = 0.0;
            for (int32_t k = 0; k < m_columns; ++k)
                sum += double(at(i, k)) * double(other.at(k, j));
            result.at(i, j) = sum;
        }
    return result;
}

zel_Matrix& zel_Matrix::operator*=(const zel_Matrix& other)
{
    return *this = *this * other;
}

zel_Matrix& zel_Matrix::operator*=(double factor)
{
    return *this = *this * factor;
}

zel_Matrix zel_Matrix::transpose() const
{
    zel_Matrix result(m_columns, m_rows);
    for (int32_t r = 0; r < m_rows; ++r)
        for (int32_t c = 0; c < m_columns; ++c)
            result.at(c, r) = at(r, c);
    return result;
}

zel_FloatVector zel_Matrix::solve(const zel_FloatVector& b) const
{
    if (m_rows != m_columns)
        return b;
    const int32_t n = m_rows;
    zel_Matrix q(*this);
    // A right-hand side of another length is read as far as it goes and
    // padded with zeros, so the elimination never runs past its end.
    zel_FloatVector rhs(n);
    rhs = b;
    auto bv = [&rhs](int32_t i) -> zel_Float& { return *rhs.element(i); };

    for (int32_t i = 0; i < n; ++i) {
        int32_t p = i;
        for (int32_t j = i + 1; j < n; ++j)
            if (std::fabs(double(q.at(j, i))) > std::fabs(double(q.at(p, i))) + zel_Tolerance)
                p = j;
        if (p != i) {
            for (int32_t c = i; c < n; ++c)
                std::swap(q.at(i, c), q.at(p, c));
            std::swap(bv(i), bv(p));
        }
        for (int32_t j = i + 1; j < n; ++j) {
            bv(j) = bv(j) - bv(i) * q.at(j, i) / q.at(i, i);
            // Descending, so that Q(j, i) is changed last.
            for (int32_t c = n - 1; c >= i; --c)
                q.at(j, c) = q.at(j, c) - q.at(i, c) * q.at(j, i) / q.at(i, i);
        }
    }

    zel_FloatVector x(n);
    for (int32_t i = n - 1; i >= 0; --i) {
        zel_Float sum = bv(i);
        for (int32_t c = i + 1; c < n; ++c)
            sum -= q.at(i, c) * *x.element(c);
        *x.element(i) = sum / q.at(i, i);
    }
    return x;
}
