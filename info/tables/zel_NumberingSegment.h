#pragma once
// zel_NumberingSegment: one piece of the text that the numbering and fill tool
// of the object dialogs writes into a property of many objects. The tool keeps
// its segments as a singly linked list (first to last, it owns them) and
// concatenates the text of every segment for each object; how a segment's
// text is formed belongs to the tool, this is only the record.

#include "zel_Float.h"

class zel_NumberingSegment {
public:
    enum Kind { Text = 1, Number = 2, Letter = 3 };

    // Start, step and end 0.0, no next segment; the tool sets the rest.
    explicit zel_NumberingSegment(int kind) : m_kind(kind) {}
    ~zel_NumberingSegment() = default;

    int kind() const { return m_kind; }

    // First value of a number or letter segment.
    void setStart(const zel_Float& value) { m_start = value; }
    const zel_Float& start() const { return m_start; }
    // The n-th numbered object (counted from 0) gets start + n * step.
    void setStep(const zel_Float& value) { m_step = value; }
    const zel_Float& step() const { return m_step; }
    // Last value of a number segment: it decides the number of digits.
    void setEnd(const zel_Float& value) { m_end = value; }
    const zel_Float& end() const { return m_end; }

    // 1: a number is padded with leading zeros (a letter segment keeps the
    // tool's letter option here).
    void setLeadingZeros(int value) { m_leadingZeros = value; }
    int leadingZeros() const { return m_leadingZeros; }
    // Index of the entry chosen in one of the tool's lists, added to the
    // number of digits of a padded number.
    void setDigitChoice(int value) { m_digitChoice = value; }
    int digitChoice() const { return m_digitChoice; }

    // The following segment, or null for the last one (not owned here).
    void setNext(zel_NumberingSegment* next) { m_next = next; }
    zel_NumberingSegment* next() const { return m_next; }

    // Number base of a number segment: 10, 8, 16 or 2; hexadecimal digits in
    // capitals when upper case is set. Set by the tool.
    int base = 10;
    bool upperCase = false;

private:
    int m_kind;
    zel_Float m_start;
    zel_Float m_step;
    zel_Float m_end;
    int m_leadingZeros = 0;
    int m_digitChoice = 0;
    zel_NumberingSegment* m_next = nullptr;
};
