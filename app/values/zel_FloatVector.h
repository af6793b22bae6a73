#pragma once
// zel_FloatVector: a numeric vector of zel_Float numbers, the right-hand
// sides and rows of the small linear algebra of the geometry values.
//
// The elements are separate heap objects held in a collection that the vector
// owns; size is kept equal to the collection's count. A transient value,
// never stored.

#include "vc_Collection.h"
#include "zel_Float.h"

#include <cstdint>

class zel_FloatVector {
public:
    zel_FloatVector();
    // n elements of 0.
    explicit zel_FloatVector(int32_t n);
    zel_FloatVector(const zel_FloatVector& other);
    ~zel_FloatVector();

    // Copies the first min(size, other size) values; the size stays.
    zel_FloatVector& operator=(const zel_FloatVector& other);

    // Frees the elements and makes n elements of 0.
    void resize(int32_t n);
    // The i-th element; outside the elements null, with the collection's
    // error flag set.
    zel_Float* element(int32_t i) const;
    int32_t size() const { return m_size; }
    // The error flag of the last element access.
    bool noError() const { return m_elements.noError(); }

    // A vector of the other's size: the element-wise sum or difference when
    // both sizes are equal, all zeros otherwise.
    zel_FloatVector operator+(const zel_FloatVector& other) const;
    zel_FloatVector operator-(const zel_FloatVector& other) const;
    zel_FloatVector operator*(double factor) const;
    zel_FloatVector& operator+=(const zel_FloatVector& other);
    zel_FloatVector& operator-=(const zel_FloatVector& other);
    zel_FloatVector& operator*=(double factor);

    // Sum of the element-wise products over the elements both vectors have.
    zel_Float dot(const zel_FloatVector& other) const;
    zel_Float length() const;

private:
    // The value at i, 0 outside the elements.
    double valueAt(int32_t i) const;
    void fill(int32_t n);

    vc_Collection<zel_Float> m_elements;
    int32_t m_size;
};
