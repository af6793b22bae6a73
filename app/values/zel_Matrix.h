#pragma once
// zel_Matrix: a matrix of zel_Float numbers, applied to column vectors (the
// image of v is M·v). The elements are stored row by row in a collection the
// matrix owns: element (r, c) is element r·columns + c. A transient value,
// never stored.

#include "vc_Collection.h"
#include "zel_Float.h"

#include <cstdint>

class zel_FloatVector;

class zel_Matrix {
public:
    // 0 × 0.
    zel_Matrix();
    // The rows × columns identity: ones on the main diagonal, zeros elsewhere.
    zel_Matrix(int32_t rows, int32_t columns);
    zel_Matrix(const zel_Matrix& other);
    ~zel_Matrix();

    // Takes the other's counts and elements.
    zel_Matrix& operator=(const zel_Matrix& other);

    // Frees the elements and makes the identity of the new counts.
    void resize(int32_t rows, int32_t columns);
    int32_t rows() const { return m_rows; }
    int32_t columns() const { return m_columns; }
    // A position outside the matrix changes nothing.
    void set(int32_t r, int32_t c, double value);
    // 0 outside the matrix.
    zel_Float get(int32_t r, int32_t c) const;
    // Row r as a vector of as many elements as there are columns; all zeros
    // when r is not a row.
    zel_FloatVector row(int32_t r) const;

    // Element-wise when both have the same counts; otherwise a copy of this.
    zel_Matrix operator+(const zel_Matrix& other) const;
    zel_Matrix operator-(const zel_Matrix& other) const;
    zel_Matrix operator*(double factor) const;
    // The product this·other when this has as many columns as other has rows;
    // otherwise a copy of this.
    zel_Matrix operator*(const zel_Matrix& other) const;
    zel_Matrix& operator*=(const zel_Matrix& other);
    zel_Matrix& operator*=(double factor);

    zel_Matrix transpose() const;

    // The solution x of this·x = b for a square matrix, by Gaussian
    // elimination with partial pivoting; a copy of b for a matrix that is not
    // square. A singular matrix is not reported: its zero pivots are divided
    // with the tolerant division, so the solution has huge components.
    zel_FloatVector solve(const zel_FloatVector& b) const;

private:
    bool inside(int32_t r, int32_t c) const { return r >= 0 && r < m_rows && c >= 0 && c < m_columns; }
    zel_Float& at(int32_t r, int32_t c) const { return *m_elements.at(uint32_t(r * m_columns + c)); }
    void fillIdentity(int32_t rows, int32_t columns);

    vc_Collection<zel_Float> m_elements;
    int32_t m_rows;
    int32_t m_columns;
};
