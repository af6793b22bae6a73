#pragma once
// The lines of the plant-numbering exchange files (".toe"): one line of 147
// characters per plant object, fields of fixed width without separators.
//
// Positions are counted in characters, and the program that reads the file
// counts bytes or code units. So the line goes out with one byte per
// character in a narrow file (Windows-1252, whatever the process's narrow
// code page: a UTF-8 file would shift every field after a non-ASCII letter)
// and one UTF-16 unit per character in a Unicode file; a character the
// encoding cannot hold in one unit becomes "?". Line breaks and other control
// characters inside a value become blanks, so that one object stays one line.

#include "vc_String.h"

class vc_FileWriter;
class zel_PropertyObject;

// The length of an exchange line.
constexpr int kOjmExchangeLineLength = 147;

// Writes the line of object (the date of writing is today's, local time).
void writeOjmExchangeLine(vc_FileWriter& writer, zel_PropertyObject* object);
// The line of object for the given date, as writeOjmExchangeLine writes it.
vc_String ojmExchangeLine(zel_PropertyObject* object, int day, int month, int year);

// line with value appended in width characters: its first characters, or
// the value padded with blanks on the right.
vc_String appendFixedField(const vc_String& line, const vc_String& value, int width);

// "IDENT_NO" from its second character on, without blanks.
vc_String ojmIdentNumber(zel_PropertyObject* object);
// "OJM_AREANO" of five or more words: its third and fourth characters, "*",
// the third word, "*", the fifth word; otherwise empty.
vc_String ojmAreaText(zel_PropertyObject* object);
// The last four characters of an "OJM_CALCPLANTNOFUNC" longer than four.
vc_String ojmFunctionDigits(zel_PropertyObject* object);
// "E*" and the plant number of the object's area, in the two forms of short
// and long plant numbers; empty without an area.
vc_String ojmPlantText(zel_PropertyObject* object);
