// zel_XlsxTemplate's cells of a sheet: the book's values put into the
// sheet's XML where they differ from what was read.

#include "zel_XlsxTemplate_detail.h"

#include "win_codepage.h"

namespace zel_XlsxTemplate_cpp {

// --- the cells of a sheet -----------------------------------------------------------------------

// Text as XML 1.0 takes it: control characters other than tab and line
// ends have no place in it.
std::string xmlText(const std::wstring& text)
{
    std::wstring clean;
    clean.reserve(text.size());
    for (wchar_t c : text)
        if (c >= 0x20 || c == L'\t' || c == L'\n' || c == L'\r')
            clean += c;
    return win::wideToUtf8(clean);
}

bool sameValue(const Cell& a, const Cell& b)
{
    if (a.isNumber != b.isNumber)
        return false;
    return a.isNumber ? a.number == b.number : a.text == b.text;
}

bool hasValue(const Cell& cell)
{
    return cell.isNumber || !cell.text.empty();
}

class SheetCells {
public:
    SheetCells(xmlDocPtr doc, xmlNodePtr sheetData) : m_doc(doc), m_data(sheetData)
    {
        int last = -1;
        for (xmlNodePtr row = m_data->children; row; row = row->next) {
            if (!named(row, "row"))
                continue;
            const std::string r = attribute(row, "r");
            int number = r.empty() ? last + 1 : std::atoi(r.c_str()) - 1;
            if (number < 0)
                number = last + 1;
            if (r.empty())
                xmlSetProp(row, BAD_CAST "r", BAD_CAST std::to_string(number + 1).c_str());
            m_rows[number] = row;
            last = number;
        }
    }

    // Sets the cell's value (none: the value goes, the cell and its style stay).
    void set(int row, int column, const Cell* value)
    {
        xmlNodePtr c = cell(row, column, value != nullptr);
        if (!c)
            return;
        for (xmlNodePtr v = c->children; v;) {
            xmlNodePtr next = v->next;
            if (named(v, "v") || named(v, "is") || named(v, "f")) {
                if (named(v, "f"))
                    formulaRemoved = true;
                xmlUnlinkNode(v);
                xmlFreeNode(v);
            }
            v = next;
        }
        xmlUnsetProp(c, BAD_CAST "t");
        if (!value)
            return;
        xmlNodePtr extension = child(c, "extLst");
        xmlNodePtr added = nullptr;
        if (value->isNumber) {
            char number[40];
            std::snprintf(number, sizeof number, "%.17g", value->number);
            added = xmlNewDocNode(m_doc, c->ns, BAD_CAST "v", nullptr);
            xmlNodeAddContent(added, BAD_CAST number);
        } else {
            xmlSetProp(c, BAD_CAST "t", BAD_CAST "inlineStr");
            added = xmlNewDocNode(m_doc, c->ns, BAD_CAST "is", nullptr);
            const std::string text = xmlText(value->text);
            xmlNodePtr t = xmlNewChild(added, c->ns, BAD_CAST "t", nullptr);
            xmlNodeAddContent(t, BAD_CAST text.c_str());
            if (!text.empty() && (text.front() == ' ' || text.back() == ' ' || text.find('\n') != std::string::npos))
                xmlNodeSetSpacePreserve(t, 1);
        }
        if (extension)
            xmlAddPrevSibling(extension, added);
        else
            xmlAddChild(c, added);
    }

    // The range the sheet's cells cover ("A1" when none).
    std::string dimension()
    {
        int top = -1, bottom = -1, left = -1, right = -1;
        for (auto& [number, row] : m_rows)
            for (auto& [column, c] : cellsOf(number, row)) {
                (void)c;
                top = top < 0 ? number : std::min(top, number);
                bottom = std::max(bottom, number);
                left = left < 0 ? column : std::min(left, column);
                right = std::max(right, column);
            }
        if (top < 0)
            return "A1";
        const std::string from = cellName(top, left);
        const std::string to = cellName(bottom, right);
        return from == to ? from : from + ":" + to;
    }

    bool formulaRemoved = false;

private:
    std::map<int, xmlNodePtr>& cellsOf(int number, xmlNodePtr row)
    {
        auto found = m_cells.find(number);
        if (found != m_cells.end())
            return found->second;
        std::map<int, xmlNodePtr>& cells = m_cells[number];
        int last = -1;
        for (xmlNodePtr c = row->children; c; c = c->next) {
            if (!named(c, "c"))
                continue;
            int r = 0, column = last + 1;
            if (!zel_JetInterface::cellPosition(win::utf8ToWide(attribute(c, "r")), r, column) || r != number)
                column = last + 1;
            xmlSetProp(c, BAD_CAST "r", BAD_CAST cellName(number, column).c_str());
            cells[column] = c;
            last = column;
        }
        return cells;
    }

    xmlNodePtr cell(int number, int column, bool make)
    {
        auto rowAt = m_rows.find(number);
        if (rowAt == m_rows.end()) {
            if (!make)
                return nullptr;
            xmlNodePtr row = xmlNewDocNode(m_doc, m_data->ns, BAD_CAST "row", nullptr);
            xmlNewProp(row, BAD_CAST "r", BAD_CAST std::to_string(number + 1).c_str());
            auto after = m_rows.upper_bound(number);
            if (after != m_rows.end())
                xmlAddPrevSibling(after->second, row);
            else
                xmlAddChild(m_data, row);
            rowAt = m_rows.emplace(number, row).first;
        }
        std::map<int, xmlNodePtr>& cells = cellsOf(number, rowAt->second);
        auto found = cells.find(column);
        if (found != cells.end())
            return found->second;
        if (!make)
            return nullptr;
        // The row's "spans" only hints at its cells; one that no longer
        // holds them would mislead a reader.
        xmlUnsetProp(rowAt->second, BAD_CAST "spans");
        xmlNodePtr c = xmlNewDocNode(m_doc, m_data->ns, BAD_CAST "c", nullptr);
        xmlNewProp(c, BAD_CAST "r", BAD_CAST cellName(number, column).c_str());
        auto after = cells.upper_bound(column);
        if (after != cells.end())
            xmlAddPrevSibling(after->second, c);
        else if (xmlNodePtr extension = child(rowAt->second, "extLst"))
            xmlAddPrevSibling(extension, c);
        else
            xmlAddChild(rowAt->second, c);
        cells[column] = c;
        return c;
    }

    xmlDocPtr m_doc;
    xmlNodePtr m_data;
    std::map<int, xmlNodePtr> m_rows;
    std::map<int, std::map<int, xmlNodePtr>> m_cells;
};

// Puts the book's values of the sheet into its XML where they differ from
// what was read.
void fillCells(xmlDocPtr doc, const Sheet* read, const Sheet& sheet, bool& formulaRemoved)
{
    xmlNodePtr root = xmlDocGetRootElement(doc);
    xmlNodePtr data = child(root, "sheetData");
    if (!data) {
        data = xmlNewDocNode(doc, root->ns, BAD_CAST "sheetData", nullptr);
        // sheetData follows the sheet's views, formats and columns.
        xmlNodePtr before = nullptr;
        for (xmlNodePtr c = root->children; c && !before; c = c->next)
            if (c->type == XML_ELEMENT_NODE && !named(c, "sheetPr") && !named(c, "dimension") &&
                !named(c, "sheetViews") && !named(c, "sheetFormatPr") && !named(c, "cols"))
                before = c;
        if (before)
            xmlAddPrevSibling(before, data);
        else
            xmlAddChild(root, data);
    }
    SheetCells cells(doc, data);
    static const std::map<std::pair<int, int>, Cell> kNone;
    const auto& was = read ? read->cells : kNone;
    for (const auto& [at, cell] : sheet.cells) {
        const auto old = was.find(at);
        const bool had = old != was.end() && hasValue(old->second);
        if (!hasValue(cell)) {
            if (had)
                cells.set(at.first, at.second, nullptr);
        } else if (!had || !sameValue(old->second, cell)) {
            cells.set(at.first, at.second, &cell);
        }
    }
    for (const auto& [at, cell] : was)
        if (hasValue(cell) && !sheet.cells.count(at))
            cells.set(at.first, at.second, nullptr);
    if (xmlNodePtr dimension = child(root, "dimension"))
        xmlSetProp(dimension, BAD_CAST "ref", BAD_CAST cells.dimension().c_str());
    formulaRemoved = formulaRemoved || cells.formulaRemoved;
}

}  // namespace zel_XlsxTemplate_cpp
