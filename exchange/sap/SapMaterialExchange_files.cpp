// The request file the material-side SAP runs hand to the bridge, and the
// result file the bridge leaves, turned into exchange items. Cells are
// separated by ";"; inside a cell "|" stands for a line break and "¦" for
// a ";".

#include "SapMaterialExchange.h"

#include "ErpLineTable.h"
#include "vc_FileReader.h"
#include "vc_FileWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace SapMaterialExchange_files_cpp {

const wchar_t kUnitProperty[] = L"UNIT";
// The stored form of "no value".
const wchar_t kNoValue[] = L"999999999";
const wchar_t kMarkingText[] = L"G\u00fcltig f\u00fcr Kennzeichnungsnummern: ";

using ErpLineTable::joined;
using ErpLineTable::wordsOf;

vc_String replaced(const vc_String& text, const wchar_t* from, const wchar_t* to)
{
    return joined(wordsOf(text, from), to);
}

// A line break becomes "|" whether it came as CR LF or as LF alone: the
// reader turns "|" back into CR LF, so a carriage return kept in the cell
// would double with every round trip.
vc_String escaped(const vc_String& value)
{
    return replaced(replaced(replaced(value, L"\r\n", L"\n"), L"\n", L"|"), L";", L"\u00a6");
}

vc_String unescaped(const vc_String& cell)
{
    return replaced(replaced(cell, L"|", L"\r\n"), L"\u00a6", L";");
}

// Trimmed, with the stored "no value" made empty.
vc_String cleaned(vc_String text)
{
    text.trim();
    if (text == kNoValue)
        text.clear();
    return text;
}

// The access letters count as capitals anywhere in the text.
struct Access {
    bool read = false;
    bool write = false;
    bool useDefault = false;
};

struct Column {
    vc_String field;
    vc_String property;
    Access access;
    vc_String defaultValue;
};

std::vector<Column> columnsOf(SapMaterialExchange& sap, const vc_String& fields, bool withDefaults)
{
    std::vector<Column> columns;
    for (const vc_String& field : wordsOf(fields, L";")) {
        Column column;
        column.field = field;
        column.property = sap.sapPropertyName(field);
        const vc_String letters = sap.sapAccessRights(field);
        column.access.read = letters.find(L'R') >= 0;
        column.access.write = letters.find(L'W') >= 0;
        column.access.useDefault = letters.find(L'D') >= 0;
        if (withDefaults)
            column.defaultValue = sap.sapDefaultValue(field);
        columns.push_back(std::move(column));
    }
    return columns;
}

// The last column whose SAP field (or property) is the name; -1 when none.
int lastColumn(const std::vector<Column>& columns, const wchar_t* name, bool byProperty)
{
    int found = -1;
    for (size_t i = 0; i < columns.size(); ++i)
        if ((byProperty ? columns[i].property : columns[i].field) == name)
            found = int(i);
    return found;
}

bool isUnitColumn(const std::vector<Column>& columns, size_t index)
{
    return index < columns.size() && columns[index].property == kUnitProperty;
}

// The last entry of the item for the property; null when there is none.
const ErpPair* entryFor(const SapExchangeLine& item, const vc_String& property)
{
    const ErpPair* found = nullptr;
    for (uint32_t i = 0; i < item.count(); ++i) {
        const ErpPair* entry = item.at(i);
        if (entry && entry->field == property)
            found = entry;
    }
    return found;
}

vc_String orDefault(const vc_String& cell, const Column& column)
{
    return cell.isEmpty() && column.access.useDefault ? column.defaultValue : cell;
}

// The numbered fields of a run kind: the cell becomes the line number with
// the suffix.
bool numberedCell(int runKind, const vc_String& field, int lineNumber, vc_String& cell)
{
    const wchar_t* suffix = nullptr;
    if (runKind == 16 && field == L"EIKTXD")
        suffix = L"D";
    else if (runKind == 16 && field == L"EIKTXE")
        suffix = L"E";
    else if ((runKind == 16 || runKind == 2) && field == L"POTX1")
        suffix = L"";
    if (!suffix)
        return false;
    cell = vc_String(std::to_wstring(lineNumber) + suffix);
    return true;
}

std::vector<vc_String> requestCells(int runKind, const std::vector<Column>& columns, const SapExchangeLine& item,
                                    int lineNumber)
{
    std::vector<vc_String> cells(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        const Column& column = columns[c];
        const ErpPair* entry = entryFor(item, column.property);
        cells[c] = orDefault(entry && column.access.write ? cleaned(escaped(entry->value)) : vc_String(), column);
        size_t filled = c;
        if (isUnitColumn(columns, c + 1)) {
            // The unit travels in the entry of the value before it, under the
            // unit column's own letters, and is never escaped.
            const Column& unit = columns[++c];
            cells[c] = orDefault(entry && unit.access.write ? cleaned(entry->unit) : vc_String(), unit);
            filled = c;
        }
        numberedCell(runKind, columns[filled].field, lineNumber, cells[filled]);
    }
    return cells;
}

}  // namespace SapMaterialExchange_files_cpp

bool SapMaterialExchange::writeMaterialRequest(int runKind, zel_PropertyObject* /*reference*/, const vc_String& file,
                                               const vc_String& fields, const SapItemList& items,
                                               const vc_String& tagProperty)
{
    using namespace SapMaterialExchange_files_cpp;
    vc_FileWriter writer;
    // The bridge must never read half a request: a failed write leaves the
    // earlier file as it was and answers false.
    if (!writer.openReplacing(file, false))
        return false;

    const std::vector<Column> columns = columnsOf(*this, fields, true);
    const int matnrColumn = lastColumn(columns, L"MATNR", false);
    const int markingColumn = lastColumn(columns, tagProperty.asWChar(), true);
    const int orderTextColumn = lastColumn(columns, L"SAP_ORDERTEXT", true);
    const bool onlyWithMaterial = (runKind == 1 || runKind == 64) && matnrColumn >= 0;

    bool written = writer.writeLine(fields);
    int lineNumber = 1;
    for (uint32_t i = 0; i < items.count(); ++i) {
        const SapExchangeLine* item = items.at(i);
        if (!item)
            continue;
        std::vector<vc_String> cells = requestCells(runKind, columns, *item, lineNumber);
        if (runKind == 8 && markingColumn >= 0) {
            // The reservation names its marking numbers in the order text.
            const vc_String markings = cells[markingColumn];
            cells[markingColumn] = vc_String(L"*");
            if (orderTextColumn >= 0) {
                vc_String& text = cells[orderTextColumn];
                if (!text.isEmpty())
                    text += L"||";
                text += kMarkingText;
                text += markings;
            }
        }
        if (onlyWithMaterial && cells[matnrColumn].isEmpty())
            continue;
        written = writer.writeLine(joined(cells, L";")) && written;
        ++lineNumber;
    }
    return writer.close() && written;
}

bool SapMaterialExchange::readMaterialResult(int /*runKind*/, zel_PropertyObject* reference, const vc_String& file,
                                             SapItemList& items)
{
    using namespace SapMaterialExchange_files_cpp;
    vc_FileReader reader;
    if (!reader.open(file))
        return false;

    std::vector<Column> columns = columnsOf(*this, reader.getLine(), false);
    std::vector<bool> conditionHolds;
    for (const Column& column : columns)
        conditionHolds.push_back(ErpLineTable::conditionHolds(sapAssignmentLine(column.field), reference));
    // Cells beyond the header have the empty field name.
    Column beyond;
    beyond.property = sapPropertyName(vc_String());
    {
        const vc_String letters = sapAccessRights(vc_String());
        beyond.access.read = letters.find(L'R') >= 0;
    }
    const bool beyondHolds = ErpLineTable::conditionHolds(sapAssignmentLine(vc_String()), reference);

    while (!reader.eof()) {
        const vc_String line = reader.getLine();
        // Blank lines are data lines: each gives an item without entries.
        if (vc_FileReader::isCommentLine(line))
            continue;
        const std::vector<vc_String> cells = wordsOf(line, L";");
        auto* item = new SapExchangeLine();
        for (size_t c = 0; c < cells.size(); ++c) {
            const Column& column = c < columns.size() ? columns[c] : beyond;
            const bool holds = c < columns.size() ? conditionHolds[c] : beyondHolds;
            // A value not taken leaves value and property empty; a readable
            // unit still travels in its place.
            const bool taken = column.access.read && holds;
            ErpPair entry;
            if (taken)
                entry = ErpPair(unescaped(cells[c]), column.property);
            bool carries = taken;
            if (isUnitColumn(columns, c + 1)) {
                const Column& unit = columns[++c];
                if (unit.access.read) {
                    if (c < cells.size())
                        entry.unit = cells[c];
                    carries = true;
                }
            }
            if (carries)
                item->append(new ErpPair(std::move(entry)));
        }
        items.append(item);
    }
    reader.close();
    return true;
}
