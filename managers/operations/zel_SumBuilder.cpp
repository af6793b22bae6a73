// Sum lines of objects grouped by the values of grouping properties.

#include "zel_SumBuilder.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_PropertyDefinition.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"

#include <algorithm>
#include <cstring>

namespace {

zel_UcString idTextOf(zel_PropertyObject* object)
{
    return zel_UcString(vc_String(theDatabase().loidText(object).asChar()).asWChar());
}

// A copy of the value owned by the line.
zel_Property* copyFor(zel_PropertyObject* line, const zel_Property& value)
{
    auto* copy = new zel_Property(value);
    copy->setOwner(line);
    return copy;
}

void addText(zel_PropertyObject* line, const char* name, const zel_UcString& text)
{
    line->setPropertyFrom(new zel_Property(name, text, line));
}

void appendId(zel_PropertyObject* line, zel_PropertyObject* object)
{
    if (zel_Property* ids = line->getStoredProperty(zel_String("SUMLOIDS"))) {
        std::wstring text = ids->value().asWChar();
        text += L",";
        text += idTextOf(object).asWChar();
        ids->setValue(text.c_str());
        line->deleteProperty(ids);
    }
}

void countOneMore(zel_PropertyObject* line)
{
    if (zel_Property* sum = line->getStoredProperty(zel_String("SUM"))) {
        sum->setIntValue(sum->intValue() + 1);
        line->deleteProperty(sum);
    }
}

}  // namespace

zel_SumBuilder::zel_SumBuilder() = default;

zel_SumBuilder::zel_SumBuilder(const zel_UcTokenString& groupNames)
{
    setGroupProperties(groupNames);
}

zel_SumBuilder::~zel_SumBuilder() noexcept(false)
{
    clearCache();
}

void zel_SumBuilder::rebuildNames(const zel_UcTokenString& names)
{
    m_names.clear();
    for (int i = 0; i < names.wordNumber(); ++i)
        m_names.push_back(vc_narrow(names.word(i)));
}

void zel_SumBuilder::setGroupProperties(const zel_UcTokenString& groupNames)
{
    zel_UcTokenString::operator=(groupNames);
    rebuildNames(groupNames);
}

void zel_SumBuilder::setSecondGroupList(const zel_UcTokenString& names)
{
    m_secondList = names;
    rebuildNames(names);
}

bool zel_SumBuilder::isGroupName(const std::string& name) const
{
    return std::find(m_names.begin(), m_names.end(), name) != m_names.end();
}

zel_Property* zel_SumBuilder::cachedProperty(zel_PropertyObject* object, const zel_String& name)
{
    if (!object)
        return nullptr;
    std::vector<zel_Property*>& values = m_cache[object];
    const char* wanted = name.asChar();
    const auto at = std::lower_bound(values.begin(), values.end(), wanted, [](zel_Property* value, const char* key) {
        return std::strcmp(value->name().asChar(), key) < 0;
    });
    if (at != values.end() && std::strcmp((*at)->name().asChar(), wanted) == 0)
        return *at;
    zel_Property* value = object->getProperty(zel_UcString(wanted));
    if (value)
        values.insert(at, value);
    return value;
}

void zel_SumBuilder::clearCache()
{
    for (auto& [object, values] : m_cache) {
        // A table line's values are its own.
        if (dynamic_cast<zel_TableLine*>(object))
            continue;
        for (auto it = values.rbegin(); it != values.rend(); ++it) {
            zel_Property* value = *it;
            object->deleteProperty(value);
        }
    }
    m_cache.clear();
}

bool zel_SumBuilder::sameGroup(int position, zel_PropertyObject* a, zel_PropertyObject* b)
{
    if (!a || !b)
        return false;
    for (int i = position; i < m_groupCount && i < int(m_names.size()); ++i) {
        const zel_String name(m_names[std::size_t(i)].c_str());
        zel_Property* first = cachedProperty(a, name);
        zel_Property* second = cachedProperty(b, name);
        if (!first && !second)
            continue;
        if (!first || !second || !first->isEqual(*second))
            return false;
    }
    return true;
}

zel_TableLine* zel_SumBuilder::newSumLine(zel_PropertyObject* object)
{
    if (!object)
        return nullptr;
    auto* line = new zel_TableLine();
    line->setPropertyFrom(new zel_Property("SUM", 1, line));
    addText(line, "SUMLOIDS", idTextOf(object));
    for (const std::string& name : m_names)
        if (zel_Property* value = cachedProperty(object, zel_String(name.c_str())))
            line->setPropertyFrom(copyFor(line, *value));
    return line;
}

zel_TableLine* zel_SumBuilder::newSumLineWithColumns(const zel_TokenString& columns, zel_PropertyObject* object)
{
    if (!object)
        return nullptr;
    auto* line = new zel_TableLine();
    for (int i = 0; i < columns.wordNumber(); ++i) {
        const std::string column = columns.word(i).asChar();
        if (column == "SUM") {
            line->setPropertyFrom(new zel_Property("SUM", 1, line));
        } else if (column == "SUMLOIDS") {
            addText(line, "SUMLOIDS", idTextOf(object));
        } else if (zel_OwnedProperty value{object, zel_UcString(column.c_str())}) {
            line->setPropertyFrom(copyFor(line, *value));
        }
    }
    for (const std::string& name : m_names) {
        zel_Property* value = cachedProperty(object, zel_String(name.c_str()));
        if (!value)
            continue;
        if (name.find('.') != std::string::npos) {
            auto* made = new zel_Property(name.c_str(), value->value(), object);
            made->setOwner(line);
            line->setPropertyFrom(made);
        } else {
            line->setPropertyFrom(copyFor(line, *value));
        }
    }
    return line;
}

void zel_SumBuilder::joinLine(const zel_TokenString* columns, zel_PropertyObject* line, zel_PropertyObject* object)
{
    if (!columns) {
        countOneMore(line);
        appendId(line, object);
        return;
    }
    for (int i = 0; i < columns->wordNumber(); ++i) {
        const std::string column = columns->word(i).asChar();
        if (column == "SUM") {
            countOneMore(line);
            continue;
        }
        if (column == "SUMLOIDS") {
            appendId(line, object);
            continue;
        }
        if (isGroupName(column))
            continue;
        zel_Property* total = line->getStoredProperty(zel_String(column.c_str()));
        if (!total)
            continue;
        if (zel_OwnedProperty value{object, zel_UcString(column.c_str())}) {
            switch (value->dataType()) {
            case ow_PropertyDataType::INTEGER:
                total->setIntValue(total->intValue() + value->intValue());
                break;
            case ow_PropertyDataType::REAL:
            case ow_PropertyDataType::MAGNITUDE:
                total->setDoubleValue(total->doubleValue() + value->doubleValue());
                break;
            default: {
                std::wstring text = total->value().asWChar();
                text += L",";
                text += value->value().asWChar();
                total->setValue(text.c_str());
            }
            }
        }
        line->deleteProperty(total);
    }
}

int zel_SumBuilder::build(const zel_TokenString* columns, const vc_Collection<zel_PropertyObject>& objects,
                          vc_Collection<zel_PropertyObject>& lines)
{
    clearCache();
    m_groupCount = wordNumber();
    if (m_groupCount == 0)
        return 0;
    auto makeLine = [&](zel_PropertyObject* object) -> zel_PropertyObject* {
        return columns ? newSumLineWithColumns(*columns, object) : newSumLine(object);
    };
    if (objects.count() > 0)
        if (zel_PropertyObject* line = makeLine(objects.at(0)))
            lines.append(line);
    for (std::uint32_t i = 1; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        zel_PropertyObject* joined = nullptr;
        for (std::uint32_t l = 0; l < lines.count() && !joined; ++l)
            if (sameGroup(0, object, lines.at(l)))
                joined = lines.at(l);
        if (joined)
            joinLine(columns, joined, object);
        else if (zel_PropertyObject* line = makeLine(object))
            lines.append(line);
    }
    clearCache();
    return int(lines.count());
}

int zel_SumBuilder::buildSums(const vc_Collection<zel_PropertyObject>& objects,
                              vc_Collection<zel_PropertyObject>& lines)
{
    return build(nullptr, objects, lines);
}

int zel_SumBuilder::buildSumsWithColumns(const zel_TokenString& columns,
                                         const vc_Collection<zel_PropertyObject>& objects,
                                         vc_Collection<zel_PropertyObject>& lines)
{
    return build(&columns, objects, lines);
}
