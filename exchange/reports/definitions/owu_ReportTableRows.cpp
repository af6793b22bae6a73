#include "owu_ObjectExport.h"

#include "ObjectEvalUtil.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_NamedContainer.h"
#include "ow_PropertyDefinition.h"
#include "zel_ObjectSorter.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableLine.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace owu_ReportTableRows_cpp {

void commitWhenOpen()
{
    ow_Database& database = theDatabase();
    if (database.isSessionOpen())
        database.commit();
}

bool filterHolds(zel_PropertyObject* object, const vc_TokenString& filter)
{
    ObjectEvalUtil evaluation;
    const int alternatives = filter.wordNumber();
    for (int a = 0; a < alternatives; ++a) {
        const vc_TokenString conditions(filter.word(a), vc_String(L"&"));
        bool holds = true;
        const int count = conditions.wordNumber();
        for (int c = 0; c < count && holds; ++c) {
            const vc_TokenString condition(conditions.word(c), vc_String(L";"));
            holds =
                evaluation.compareProperties(object, condition.word(0), object, condition.word(2), condition.word(1));
        }
        if (holds)
            return true;
    }
    return false;
}

// --- grouping of rows ------------------------------------------------------
//
// Two values count equal (isSameRowValue) by data type or by their formatted
// texts, which is no equivalence: a text "5" equals the numbers 5 and 5.0,
// which need not equal each other's text. Values of the plain kinds below are
// given a key that two plain values share exactly when they count equal, so
// a row of plain values is found by its key; any other value is compared
// with the rows one by one, as before.

bool parsesAsNumber(const std::wstring& text, double& number)
{
    if (text.empty())
        return false;
    wchar_t* end = nullptr;
    number = std::wcstod(text.c_str(), &end);
    return end && *end == 0 && end != text.c_str();
}

// "E" an empty text (and a missing value), "T:" a text that is no number,
// "N:" an unformatted integer or real number; none for anything else.
std::optional<std::wstring> plainKey(zel_Property* value)
{
    if (!value)
        return std::wstring(L"E");
    const int type = value->dataType();
    const bool text = type == ow_PropertyDataType::TEXT || type == ow_PropertyDataType::MEMO;
    const bool number = type == ow_PropertyDataType::INTEGER || type == ow_PropertyDataType::REAL;
    if (!text && !number)
        return std::nullopt;
    const std::wstring own = value->value().asWChar();
    const std::wstring shown = value->formattedValue().asWChar();
    double parsed = 0;
    if (text) {
        if (own.empty())
            return shown == L"---" ? std::optional<std::wstring>(L"E") : std::nullopt;
        if (own == L"---" || own != shown || parsesAsNumber(own, parsed))
            return std::nullopt;
        return L"T:" + own;
    }
    if (own.empty() || own != shown || !parsesAsNumber(own, parsed) || parsed != value->doubleValue())
        return std::nullopt;
    if (parsed == 0)
        parsed = 0;  // one key for 0 and -0
    std::uint64_t bits = 0;
    std::memcpy(&bits, &parsed, sizeof bits);
    return L"N:" + std::to_wstring(bits);
}

struct Row {
    zel_TableLine* line = nullptr;
    std::vector<zel_Property*> compared;  // owned by the line
    std::vector<zel_Property*> added;     // owned by the line
    int count = 1;
};

// The rows that share one list of compared columns: those found by key and
// those that hold a value without a key.
struct ColumnGroup {
    std::vector<vc_String> columns;  // the compared columns, in order
    std::unordered_map<std::wstring, std::size_t> byKey;
    std::vector<std::size_t> unkeyed;
    std::vector<std::size_t> rows;
};

// One object's values, each read once while the object is placed.
class ObjectValues {
public:
    explicit ObjectValues(zel_PropertyObject* object) : m_object(object) {}
    ~ObjectValues()
    {
        for (auto& entry : m_values)
            if (entry.second)
                m_object->deleteProperty(entry.second);
    }
    ObjectValues(const ObjectValues&) = delete;
    ObjectValues& operator=(const ObjectValues&) = delete;

    zel_Property* operator()(const vc_String& name)
    {
        auto found = m_values.find(name.wstr());
        if (found != m_values.end())
            return found->second;
        zel_Property* value = m_object->getProperty(zel_UcString(name.asWChar()));
        m_values.emplace(name.wstr(), value);
        return value;
    }

private:
    zel_PropertyObject* m_object;
    std::map<std::wstring, zel_Property*> m_values;
};

std::optional<std::wstring> tupleKey(const std::vector<zel_Property*>& values)
{
    std::wstring tuple;
    for (zel_Property* value : values) {
        const std::optional<std::wstring> one = plainKey(value);
        if (!one)
            return std::nullopt;
        tuple += std::to_wstring(one->size());
        tuple += L':';
        tuple += *one;
    }
    return tuple;
}

bool belongsTo(const Row& row, ObjectValues& values)
{
    for (zel_Property* rowValue : row.compared) {
        zel_Property* own = values(vc_String(rowValue->name().asChar()));
        if (!owu_ObjectExport::isSameRowValue(own, rowValue))
            return false;
    }
    return true;
}

}  // namespace owu_ReportTableRows_cpp

bool owu_ObjectExport::isSameRowValue(zel_Property* property, zel_Property* rowProperty)
{
    if (!rowProperty)
        return !property;
    if (!property)
        return rowProperty->value().length() == 0;
    return property->isEqual(*rowProperty) || property->formattedValue() == rowProperty->formattedValue();
}

void owu_ObjectExport::prepareTableObjects(zel_Property* listProperty, const vc_TokenString& filter,
                                           const vc_TokenString& sortKeys, int tableNumber,
                                           vc_Collection<zel_PropertyObject>& objects)
{
    using namespace owu_ReportTableRows_cpp;
    for (std::uint32_t i = objects.count(); i-- > 0;)
        translateForReport(objects.at(i));

    if (filter.wordNumber() > 0) {
        for (std::uint32_t i = objects.count(); i-- > 0;) {
            zel_PropertyObject* object = objects.at(i);
            if (object && !filterHolds(object, filter))
                objects.removeAt(i);
        }
    }

    if (ow_NamedContainer* container = ow_GlobalContext::instance().reportContainer()) {
        try {
            for (std::uint32_t i = 0; i < objects.count(); ++i)
                if (objects.at(i))
                    container->addObject(objects.at(i));
        } catch (...) {
            // Filing the objects is a convenience of the user's; the report goes on.
        }
    }

    if (sumRows) {
        commitWhenOpen();
        mergeRows(objects, tableNumber);
        if (listProperty)
            listProperty->setOwnsElements(true);
    }

    if (sortKeys.wordNumber() > 0 && objects.count() > 0) {
        zel_TokenString keys(zel_String(sortKeys.asWChar()), ";");
        zel_ObjectSorter sorter(keys);
        commitWhenOpen();
        sorter.sort(objects);
    }
}

zel_Property* owu_ObjectExport::collectSubListObjects(zel_PropertyObject* object, int tableNumber,
                                                      vc_Collection<zel_PropertyObject>*& objects)
{
    objects = nullptr;
    if (!object || subQuery.isEmpty())
        return nullptr;
    zel_Property* list = object->getProperty(zel_UcString(subQuery.asWChar()));
    if (!list)
        return nullptr;
    if (!list->valueList()) {
        object->deleteProperty(list);
        return nullptr;
    }
    objects = list->valueList();
    const vc_TokenString filter = subPropertyFilter;
    const vc_TokenString keys = subSort;
    prepareTableObjects(list, filter, keys, tableNumber, *objects);
    return list;
}

void owu_ObjectExport::mergeRows(vc_Collection<zel_PropertyObject>& objects, int tableNumber)
{
    using namespace owu_ReportTableRows_cpp;
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        translateForReport(objects.at(i));

    const vc_TokenString added(vc_String(addColumns.asWChar()), vc_String(L","));
    auto isAdded = [&](const vc_String& column) { return added.findWord(column) >= 0; };

    // An object joins the earliest row it matches among the rows begun before
    // it; that is the row whose scan would have taken it first. Rows are kept
    // per list of compared columns (one per column set in use), and found by
    // the key of their values where they have one.
    std::vector<Row> rows;
    std::vector<std::unique_ptr<ColumnGroup>> groups;
    std::map<std::wstring, ColumnGroup*> groupOfColumns;
    std::map<std::wstring, std::vector<vc_String>> columnsOfType;

    auto columnsFor = [&](zel_PropertyObject* object) -> const std::vector<vc_String>& {
        const std::wstring type = vc_String(object->type().asChar()).wstr();
        auto found = columnsOfType.find(type);
        if (found == columnsOfType.end())
            found = columnsOfType.emplace(type, rowColumns(object->type(), tableNumber)).first;
        return found->second;
    };

    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        ObjectValues values(object);

        std::size_t best = rows.size();
        for (auto& group : groups) {
            std::vector<zel_Property*> own;
            own.reserve(group->columns.size());
            for (const vc_String& column : group->columns)
                own.push_back(values(column));
            const std::optional<std::wstring> key = tupleKey(own);
            auto consider = [&](std::size_t row) {
                if (row < best && belongsTo(rows[row], values))
                    best = row;
            };
            if (key) {
                auto found = group->byKey.find(*key);
                if (found != group->byKey.end())
                    consider(found->second);
                for (std::size_t row : group->unkeyed) {
                    if (row >= best)
                        break;
                    consider(row);
                }
            } else {
                for (std::size_t row : group->rows) {
                    if (row >= best)
                        break;
                    consider(row);
                }
            }
        }

        if (best < rows.size()) {
            Row& row = rows[best];
            for (zel_Property* sum : row.added)
                if (zel_Property* more = values(vc_String(sum->name().asChar())))
                    *sum += *more;
            ++row.count;
            continue;
        }

        // A new row, begun by this object: its type and columns decide.
        Row row;
        row.line = new zel_TableLine();
        row.line->setType(object->type().asChar());
        // A row without columns to compare (no set of its type and no
        // "STANDARD" set) takes every later object.
        const std::vector<vc_String>& columns = columnsFor(object);
        std::vector<vc_String> compared;
        for (const vc_String& column : columns) {
            zel_Property* own = values(column);
            const zel_String name(column.asChar());
            if (!isAdded(column)) {
                if (own) {
                    auto* value = new zel_Property(name, own->value(), object);
                    row.line->setPropertyFrom(value);
                    row.compared.push_back(value);
                    compared.push_back(column);
                } else if (!column.isEmpty()) {
                    auto* value = new zel_Property(name, L"", object);
                    row.line->setPropertyFrom(value);
                    row.compared.push_back(value);
                    compared.push_back(column);
                }
            } else if (own) {
                auto* value = new zel_Property(name, own->value(), object);
                row.line->setPropertyFrom(value);
                row.added.push_back(value);
            }
        }
        std::wstring signature;
        for (const vc_String& column : compared) {
            signature += std::to_wstring(column.length());
            signature += L':';
            signature += column.wstr();
        }
        ColumnGroup*& group = groupOfColumns[signature];
        if (!group) {
            groups.push_back(std::make_unique<ColumnGroup>());
            group = groups.back().get();
            group->columns = compared;
        }
        const std::size_t index = rows.size();
        group->rows.push_back(index);
        const std::optional<std::wstring> key = tupleKey(row.compared);
        if (key)
            group->byKey.emplace(*key, index);
        else
            group->unkeyed.push_back(index);
        rows.push_back(row);
    }

    objects.clear();
    for (Row& row : rows) {
        row.line->setPropertyText(vc_String(L"SUM"), vc_String(std::to_wstring(row.count)), false);
        if (zel_Property* sum = row.line->getProperty(zel_UcString(L"SUM")))
            if (ow_PropertyDefinition* definition = sum->definition())
                if (definition->dataType() != ow_PropertyDataType::INTEGER)
                    definition->setDataType(ow_PropertyDataType::INTEGER);
        objects.append(row.line);
    }
}
