// The table look-up of calculated properties ("FROMTABLE=table,keys,result"):
// the first line of an object table whose key columns match properties of
// the object gives the value of its result column.

#include "OCALCMGR_detail.h"
#include "OCALC_named.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_PropertyDefinition.h"
#include "vc_Split.h"
#include "zel_ObjectTable.h"
#include "zel_PropertyFormat.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace calcmgr;

std::wstring zel_CalculationManager::tableNameOf(zel_PropertyObject* object, const std::wstring& word)
{
    if (word.size() < 2)
        return word;
    const bool formatted = word[1] == L'#';
    const std::wstring name = word.substr(formatted ? 2 : 1);
    std::wstring found;
    if (zel_Property* property = fetch(object, name)) {
        found = formatted ? ws(property->formattedValue()) : valueOf(property);
        release(object, property);
    }
    return found.empty() ? word : found;
}

int zel_CalculationManager::matchInterval(double value, const std::wstring& cell)
{
    const zel_Formula::Words parts = vc_split(cell, L':', vc_Pieces::allOrNone);
    if (parts.size() != 2 || parts[0].empty() || parts[1].empty())
        return -1;
    const std::wstring& left = parts[0];
    const std::wstring& right = parts[1];
    const wchar_t first = left.front();
    const wchar_t last = right.back();
    if (first != L'[' && first != L']')
        return 0;  // an interval that never matches
    if (last != L'[' && last != L']')
        return -1;
    const std::size_t again = left.find(first, 1);
    const std::size_t end = right.find(last);
    if (again != std::wstring::npos && end != right.size() - 1)
        return -1;
    const double lower =
        zel_Formula::readDouble(left.substr(1, again == std::wstring::npos ? std::wstring::npos : again - 1));
    const double upper = zel_Formula::readDouble(right.substr(0, end));
    const bool aboveLower = first == L'[' ? lower <= value : lower < value;
    const bool belowUpper = last == L']' ? value <= upper : value < upper;
    return aboveLower && belowUpper ? 1 : 0;
}

zel_Property* zel_CalculationManager::fromTable(zel_PropertyObject* object, const zel_String&, zel_Property* value)
{
    if (!object || !value)
        return nullptr;
    const zel_Formula::Words arguments = named::argumentsOf(ws(value->resolvedFormula(nullptr)), L"FROMTABLE");
    if (arguments.size() < 2)
        return nullptr;
    const std::wstring tableName = tableNameOf(object, arguments[0]);
    // The table of the name in the database where new objects are stored.
    zel_ObjectTable probe;
    zel_ObjectTable* table = probe.findTable(zel_String(tableName.c_str()), theDatabase().defaultDatabaseName());
    if (!table)
        return nullptr;

    // The key columns by column index, each once; names the header lacks
    // are one column of empty cells.
    struct Key {
        int column;
        zel_Property* property;
    };
    std::vector<Key> keys;
    for (const std::wstring& name : vc_split(arguments[1], L':', vc_Pieces::allOrNone)) {
        const int column = table->columnIndex(zel_String((name).c_str()));
        if (std::any_of(keys.begin(), keys.end(), [&](const Key& key) { return key.column == column; }))
            continue;
        keys.push_back({column, fetch(object, name)});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.column < b.column; });

    const auto cellOf = [](zel_TokenString* line, int column) {
        return column < 0 || column >= line->wordNumber() ? std::wstring() : ws(line->word(column));
    };
    vc_Collection<zel_TokenString> lines;
    table->getLines(lines);
    zel_TokenString* matched = nullptr;
    for (uint32_t i = 0; i < lines.count() && !matched; ++i) {
        zel_TokenString* line = lines.at(i);
        if (!line)
            continue;
        bool all = true;
        for (const Key& key : keys) {
            if (!key.property) {
                all = false;
                break;
            }
            const std::wstring cell = cellOf(line, key.column);
            if (cell == L"*")
                continue;
            const int type = key.property->dataType();
            if (isNumberType(type)) {
                const int interval = matchInterval(key.property->doubleValue(), cell);
                if (interval >= 0) {
                    all = interval == 1;
                    if (!all)
                        break;
                    continue;
                }
            }
            const bool equal = type == ow_PropertyDataType::MAGNITUDE
                                   ? std::fabs(zel_Formula::readDouble(cell) - key.property->doubleValue()) < 1.1e-10
                                   : key.property->isEqualToText(uc(cell));
            if (!equal) {
                all = false;
                break;
            }
        }
        if (all)
            matched = line;
    }
    for (Key& key : keys)
        release(object, key.property);

    const int resultColumn = arguments.size() > 2 ? table->columnIndex(zel_String(arguments[2].c_str())) : -1;
    if (!matched || resultColumn < 0) {
        value->setValue(L"");
        return nullptr;
    }
    // A property with a value list shows the cell in the user's language, as its list entries do.
    std::wstring result = cellOf(matched, resultColumn);
    ow_PropertyDefinition* definition = value->definition();
    zel_PropertyFormat* format = value->propertyFormat();
    if (definition && definition->step().asChar()[0] != '\0' && format)
        result = ws(format->translateValue(object->type().asChar(), value->name().asChar(), result.c_str()));
    value->setValue(result.c_str());
    return value;
}

namespace calcmgr::named {

zel_Formula::Words argumentsOf(const std::wstring& formula, const wchar_t* keyword)
{
    const zel_Formula::Words parts = vc_split(formula, L'=', vc_Pieces::allOrNone);
    if (parts.size() > 1 && parts[0] == keyword)
        return vc_split(formula.substr(parts[0].size() + 1), L',', vc_Pieces::allOrNone);
    return vc_split(formula, L',', vc_Pieces::allOrNone);
}

}  // namespace calcmgr::named
