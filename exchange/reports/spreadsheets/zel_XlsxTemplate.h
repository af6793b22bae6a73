#pragma once
// zel_XlsxTemplate: writes the sheets of the Jet interface into a copy of the
// workbook they were read from, so that a template keeps its look.
//
// The copy is the template's archive with only the parts that must change
// put in anew; every other part (styles, themes, drawings, pictures, printer
// settings, ...) is carried over byte for byte. In a sheet's XML only the
// cells whose value changed are touched: a cell keeps its style index ("s"),
// gets its number or an inline string, and loses a formula it had; a value
// that went away leaves the cell with its style and no value. Rows and cells
// that are missing are made in their order. Merged ranges, column widths,
// the drawing and everything else of the sheet stay as they are. Sheets that
// are new get a part of their own, sheets that went away lose theirs.
//
// The exchange image of a sheet takes the place of the template's picture
// named "EXCHANGE_IMAGE" (its name or alternative text, in any case): the
// anchor stays, the picture it shows is the new one. A sheet without such a
// picture gets the image anchored at the table's first cell, in its drawing
// when it has one, else in a new drawing.

#include "zel_JetInterface.h"

#include <set>
#include <string>
#include <vector>

namespace zel_XlsxTemplate {

// Writes the book into made (a new file), starting from the workbook file
// templateFile as it was read into `read`. Sheets are matched by their part
// (Sheet::part). False, with the reason in error, when the template cannot
// be read as a workbook or the copy cannot be written; made is then removed.
bool fill(const std::wstring& templateFile, const std::vector<zel_JetInterface::Sheet>& read,
          const std::vector<zel_JetInterface::Sheet>& book, const std::string& made, std::wstring& error);

// A sheet name as a workbook takes it: at most 31 characters, none of
// []:*?/\, unique without regard to case among used (which it joins, in
// capitals). UTF-8.
std::string sheetName(const std::wstring& name, std::set<std::wstring>& used);

}  // namespace zel_XlsxTemplate
