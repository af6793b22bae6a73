#pragma once
// ow_FormattedNumber: a number as the user sees it, following a display
// pattern of a property definition.
//
// Pattern language:
//   #   a digit place written only when the number has a digit there
//   @   a digit place always written ("0" when the number has none there)
//   .   the decimal point (at most one; digit places on both sides)
//   ,   between integer places: a thousands separator written only between
//       digits; right after the last digit place: divides the value by 1000
//       per comma (not written); any comma after the last place is not written
//   other characters are text: in front of the number, behind it, or between
//   integer places (written only between digits)
// The integer part of the pattern repeats for numbers with more digits: with
// #,### every three digits get a separator.
//
// Imperial length patterns (whole pattern): A1 .. A256 (feet, inches and
// fractions with marks), E, E.E .. E.EEEEE (feet and decimal inches), F1 ..
// F256 (fractions without marks), for values whose unit has the base unit m.
//
// The result uses the user's decimal and thousands separators, unless the
// kernel state asks for plain numbers (exports). Failures give the texts
// "Invalid format", "Conversion error" and "Invalid conversion" as result.
// A transient value of one thread.

#include "zel_Float.h"
#include "zel_String.h"
#include "zel_UcString.h"

class ow_FormattedNumber {
public:
    // Value 0, pattern "@.@", no unit.
    ow_FormattedNumber();
    explicit ow_FormattedNumber(const char* pattern);
    explicit ow_FormattedNumber(const zel_Float& value);
    ~ow_FormattedNumber();

    // The unit in which the values are given; it only chooses the imperial forms.
    void setUnit(const zel_UcString& unit);
    // Stores the pattern and empties the result. Answers the format code of an
    // imperial pattern name (-1 .. -1009), else the number of digit places
    // after the point; an invalid pattern sets the result to "Invalid format"
    // and answers 2.
    int setPattern(const zel_String& pattern);

    // Formats the value with the stored pattern; the result lives until the
    // next call.
    const zel_String& format(const zel_Float& value);
    // Stores the pattern and formats the stored value.
    const zel_String& format(const zel_String& pattern);

    // A number text in the user's form back to one with a decimal point.
    static void delocalize(zel_String& number);
    // A number text with "." and "," put into the user's form (the user's
    // decimal and thousands separators, at most 3 characters each); nothing
    // while the kernel state asks for plain numbers (an export writes them).
    static void localize(zel_String& number);

private:
    void formatValue();
    bool formatImperial(int code);

    zel_Float value;
    zel_String pattern;
    zel_UcString unit;
    char work[128];
    zel_String text;
};
