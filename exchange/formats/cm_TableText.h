#pragma once
// cm_TableText: the ";"-separated table text in which object data leaves the
// system for a spreadsheet program and comes back (the table data export,
// the CSV import and its import log). One header line whose cells read
// "Title (name)", a "Unit (NAME_UNIT)" column after every magnitude column,
// then one line per object. Cells are read as a spreadsheet writes them: a
// cell in double quotes may hold ";", doubled quotes and line breaks (see
// splitLine and records).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class zel_PropertyObject;

namespace cm_TableText {

// The cells of a line, empty ones included: a line without double quotes
// gives k + 1 cells for k separators. A cell that begins with a double
// quote and has one that ends it (before a ";" or the line's end) is the
// text between them, a doubled quote inside read as one and a ";" inside
// kept in the cell: the export's "'text" comes back as 'text, a
// spreadsheet's "a;""b""" as a;"b". A lone quote inside the cell is kept, so
// is a cell whose quote is never ended ("12 stays "12).
std::vector<std::wstring> splitLine(std::wstring_view line);

// The file's records, each a line or more. A line that ends inside a quoted
// cell (a spreadsheet's cell that holds line breaks) goes on with the lines
// after it up to the one where the cell ends, each line break kept in the
// cell as "\n"; a quoted cell that no later line ends leaves its line as it
// is, read as splitLine reads it. line: the index of the record's first line.
struct Record {
    std::wstring text;
    std::size_t line = 0;
};
std::vector<Record> records(const std::vector<std::wstring>& lines);

// The text as one quoted cell, a quote inside doubled: splitLine and records
// give back the text itself, its ";" and line breaks included; not a text
// with a quote right before a ";" (read as a quote that ends the cell, as
// the export writes a text's last quote without doubling it).
std::wstring quoted(const std::wstring& text);
std::wstring joinCells(const std::vector<std::wstring>& cells);

// The property name a header cell names: the text inside its last pair of
// parentheses, or inside the pair before when the last one holds a positive
// number ("Length (P_length) (2)"); empty when the cell names none.
std::wstring headerName(std::wstring_view cell);

// The header cell of a column and of the unit column after a magnitude.
std::wstring headerCell(const std::wstring& title, const std::wstring& name);
std::wstring unitHeaderCell();

// A spreadsheet runs a cell that begins with "=", "+", "-", "@", a tab or a
// carriage return as a formula; such a cell gets an apostrophe in front,
// which the spreadsheet shows as text and the import takes off again.
bool looksLikeFormula(std::wstring_view text);
std::wstring guarded(const std::wstring& text);

// The value part of a display text: without its last blank-separated word
// when it has two or more, else the whole text.
std::wstring valuePart(const std::wstring& text);

// Every CR LF pair becomes the two characters "\" and "n"; lone LFs too when
// asked.
std::wstring escapeLineBreaks(const std::wstring& text, bool loneLineFeeds);

// Whether each column is a magnitude column: the first object in row order
// that has the column's property decides.
std::vector<bool> magnitudeColumns(const std::vector<zel_PropertyObject*>& objects,
                                   const std::vector<std::wstring>& names);

// The text a table shows for the object's property of the name: its
// formatted value; the "P_not_exist" text when the object has no such
// property, the "P_no_rights" text when the user may not read it.
std::wstring displayText(zel_PropertyObject* object, const std::wstring& name);

// The one table text writer, for the table data export and the table view's
// export alike: the header line ("title (name)" cells, a unit column after
// each magnitude column), then one line per object in the order given (an
// empty entry writes no line), the columns in the order given. A text or
// memo cell is "'text" in double quotes, a magnitude column's value is the
// text without its unit word and the unit cell its view unit, any other
// cell the text guarded against a formula; an object without the property
// leaves its cells empty. CR LF in a memo becomes "\n"; lone LFs too with
// loneLineFeeds. onRow, when given, hears each row's index before it is
// written (a wait dialog's progress).
std::string tableText(const std::vector<zel_PropertyObject*>& objects, const std::vector<std::wstring>& names,
                      const std::vector<std::wstring>& titles, bool loneLineFeeds,
                      const std::function<void(std::size_t)>& onRow = nullptr);

// The file's lines as they are stored: narrow text in the ANSI code page,
// each line ended by CR LF.
std::string ansiLines(const std::vector<std::wstring>& lines);

// Writes a file for the user whole or not at all: never through a symbolic
// link, never over anything but a regular file; a failed write leaves the
// old file as it was. The path may use "\" as its separator.
bool writeUserFile(const std::wstring& path, const std::string& bytes);

}  // namespace cm_TableText
