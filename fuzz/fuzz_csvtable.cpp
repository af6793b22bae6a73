// The table text reader of the CSV import: any bytes as a file read to their
// end in whole lines; a line splits into no more cells than it has ";" and one,
// and a line without double quotes into exactly that many, which join back
// to it; the lines join into records in their order, nothing lost and
// nothing added, and a file without double quotes has a record per line;
// a header cell's column name is a part of the cell without parentheses;
// and a cell the writer guards never begins the way a spreadsheet formula
// does.

#include "fuzz_support.h"

#include "cm_TableText.h"
#include "vc_String.h"
#include "zel_CSVImport.h"
#include "zel_FileReader.h"
#include "zel_UcString.h"

#include <algorithm>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::scratchFolder() + "/table.csv";
    fuzz::writeFile(path, data, size);
    zel_FileReader reader(zel_UcString(path.c_str()));
    fuzz::require(reader.isOpen(), "a regular file does not open");
    size_t lines = 0;
    bool header = true;
    std::vector<std::wstring> all;
    std::wstring line;
    while (reader.readWholeLine(line)) {
        all.push_back(line);
        fuzz::require(++lines <= size + 1, "more lines than bytes");
        const std::vector<std::wstring> cells = cm_TableText::splitLine(line);
        const size_t separators = static_cast<size_t>(std::count(line.begin(), line.end(), L';'));
        fuzz::require(!cells.empty() && cells.size() <= separators + 1, "more cells than separators allow");
        size_t text = 0;
        for (const std::wstring& cell : cells)
            text += cell.size();
        fuzz::require(text + cells.size() - 1 <= line.size(), "the cells hold more than the line");
        // Without quotes every ";" starts a cell, and the cells join back.
        if (line.find(L'"') == std::wstring::npos) {
            fuzz::require(cells.size() == separators + 1, "not one cell more than separators");
            fuzz::require(cm_TableText::joinCells(cells) == line, "the cells do not join back to the line");
        }
        for (const std::wstring& cell : cells) {
            const std::wstring name = cm_TableText::headerName(cell);
            fuzz::require(name.find_first_of(L"()") == std::wstring::npos, "a column name holds a parenthesis");
            fuzz::require(name.empty() || cell.find(name) != std::wstring::npos, "a column name not in its cell");
            fuzz::require(!cm_TableText::looksLikeFormula(cm_TableText::guarded(cell)), "a guarded cell runs");
            (void)cm_TableText::valuePart(cell);
        }
        if (header && !line.empty()) {
            header = false;
            std::vector<std::wstring> names;
            std::vector<std::wstring> written;
            const bool named = zel_CSVImport::splitHeader(line, names, written);
            fuzz::require(names.size() == written.size() && written == cells, "the header's cells are not its own");
            fuzz::require(named ==
                              std::none_of(names.begin(), names.end(), [](const std::wstring& n) { return n.empty(); }),
                          "a header without names reads as named");
        }
    }

    const std::vector<cm_TableText::Record> records = cm_TableText::records(all);
    std::wstring fromLines;
    std::wstring fromRecords;
    for (const std::wstring& line : all)
        fromLines += line + L'\n';
    bool quotes = false;
    for (size_t r = 0; r < records.size(); ++r) {
        fuzz::require(r == 0 ? records[r].line == 0 : records[r].line > records[r - 1].line,
                      "records out of the lines' order");
        fuzz::require(records[r].line < all.size() &&
                          records[r].text.compare(0, all[records[r].line].size(), all[records[r].line]) == 0,
                      "a record does not begin with its first line");
        fromRecords += records[r].text + L'\n';
        quotes = quotes || records[r].text.find(L'"') != std::wstring::npos;
        const size_t separators = static_cast<size_t>(std::count(records[r].text.begin(), records[r].text.end(), L';'));
        fuzz::require(cm_TableText::splitLine(records[r].text).size() <= separators + 1,
                      "a record has more cells than separators allow");
    }
    fuzz::require(fromRecords == fromLines, "the records do not hold the lines");
    fuzz::require(quotes || records.size() == all.size(), "a file without quotes joined lines");
    // A quoted cell reads back as the text it was made of (unless a quote
    // stands before a ";" in it: the reader takes that for the export's
    // unquoted quote that ends a cell).
    for (size_t r = 0; r < records.size() && r < 4; ++r) {
        if (records[r].text.find(L"\";") != std::wstring::npos)
            continue;
        const std::vector<std::wstring> back = cm_TableText::splitLine(cm_TableText::quoted(records[r].text));
        fuzz::require(back.size() == 1 && back.front() == records[r].text, "a quoted text does not read back");
    }
    return 0;
}
