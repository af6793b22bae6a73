#pragma once
// Tables printed to PDF through Qt's PDF writer: the print form of the
// table views. Cells are given row by row (row 0 the column titles), the
// column widths and row heights in screen pixels; rows that do not fit on a
// page continue on the next one under the titles again. A title, when
// given, heads every page.

#include <string>
#include <vector>

namespace ui {

struct PrintedTable {
    int rows = 0;
    int columns = 0;
    std::vector<std::wstring> cells;
    std::vector<int> widths;
    std::vector<int> heights;
    std::wstring title;
    bool landscape = false;
    // The pages drawn, from 1; lastPage 0 draws to the end.
    int firstPage = 1;
    int lastPage = 0;
};

// Writes the table as an A4 PDF file at path, whole or not at all: the file
// there stays as it was until the new one is complete, and a symbolic link
// at path is replaced by the file, never written through. False when the
// file could not be written.
bool writeTablePdf(const std::wstring& path, const PrintedTable& table);
// The same for the chosen pages: the number of pages written; 0 when the
// table has none of them (no file is written), -1 when the file could not
// be written.
int writeTablePdfPages(const std::wstring& path, const PrintedTable& table);

}  // namespace ui
