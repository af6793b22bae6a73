// Field expressions: keywords, property names and the value cache.

#include "zel_ListToRtf.h"

#include "ow_GlobalContext.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_String.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"

#include <cstring>
#include <string>

namespace zel_ListToRtf_fields {

std::wstring wide(const zel_UcString& text)
{
    const wchar_t* units = text.asWChar();
    return units ? units : L"";
}

// The words of a text split at the separator; with multi each of its
// characters separates on its own.
vc_TokenString split(const std::wstring& text, const wchar_t* separator, bool multi)
{
    vc_TokenString words{vc_String(text), vc_String(separator)};
    words.multiToken(multi);
    return words;
}

std::wstring wordOf(const vc_TokenString& words, int index)
{
    return words.word(index).wstr();
}

bool isTableLine(zel_PropertyObject* object)
{
    return dynamic_cast<zel_TableLine*>(object) != nullptr;
}

zel_Property* ask(zel_PropertyObject* object, const std::wstring& name)
{
    return object ? object->getProperty(zel_UcString(name.c_str())) : nullptr;
}

// A record starts small: most objects are asked for a handful of fields, and
// a list holds many objects. It doubles when full.
constexpr std::uint32_t kFirstRecordSlots = 4;

void makeRoom(zel_ListToRtf::ValueRecord& record)
{
    const std::uint32_t count = record.count();
    if (count >= kFirstRecordSlots && (count & (count - 1)) == 0)
        record.reserve(count * 2);
}

}  // namespace zel_ListToRtf_fields

using namespace zel_ListToRtf_fields;

vc_String zel_ListToRtf::reportPropertyName(const vc_String& name, const vc_String& typeCode)
{
    vc_String mapped = reportTools.exchangeName(name, typeCode, docType, 1);
    if (languageMode == 0 || languageMode == 3)
        mapped = translator.translatedPropertyName(typeCode, mapped);
    return mapped;
}

zel_Property* zel_ListToRtf::evaluateField(zel_PropertyObject* object, const zel_UcString& expression,
                                           zel_UcString& fieldText)
{
    fieldText = zel_UcString(L"");
    const std::wstring whole = wide(expression);
    if (whole == L"TABNUM") {
        auto* number = new zel_Property("TABNUM", tableNumber, object);
        ++tableNumber;
        return number;
    }
    if (!object)
        return nullptr;

    const vc_TokenString parts = split(whole, L"<>", true);
    const std::wstring valuePart = wordOf(parts, 0);
    const std::wstring attached = wordOf(parts, 1);
    const bool tableLine = isTableLine(object);
    reportTools.setProject(tableLine ? ow_GlobalContext::instance().currentProject() : object->project());
    const vc_String typeCode(object->type().asChar());

    // A plain field, read through the value cache.
    fieldText = zel_UcString(attached.c_str());
    const std::wstring name = reportPropertyName(vc_String(valuePart), typeCode).wstr();
    if (name.empty())
        return nullptr;
    if (languageMode == 0 && !secondLanguage.wstr().empty() && name.rfind(L"P_", 0) != 0)
        if (zel_Property* variant = ask(object, name + L"@" + secondLanguage.wstr()))
            return variant;

    ValueRecord*& record = valueCache[object];
    if (!record)
        record = new ValueRecord(kFirstRecordSlots);
    const zel_String narrow(name.c_str());
    int position = 0;
    zel_Property* cached = nullptr;
    if (findCachedValue(*record, narrow.asChar(), position)) {
        cached = record->at(std::uint32_t(position));
    } else {
        zel_Property* found = ask(object, name);
        if (!found)
            return nullptr;
        if (found->valueList() || (found->owner() != object && !tableLine))
            return found;
        if (fullPropNameInCache && std::strcmp(found->name().asChar(), narrow.asChar()) != 0) {
            auto* renamed = new zel_Property(narrow, found->displayText(), object);
            object->deleteProperty(found);
            found = renamed;
        }
        makeRoom(*record);
        record->insertAt(std::uint32_t(position), found);
        cached = found;
    }
    if (tableLine)
        return cached;
    auto* copy = new zel_Property();
    *copy = *cached;
    return copy;
}

bool zel_ListToRtf::findCachedValue(const ValueRecord& record, const char* name, int& position)
{
    int low = 0;
    int high = int(record.count()) - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const zel_Property* value = record.at(std::uint32_t(middle));
        const int order = std::strcmp(name, value ? value->name().asChar() : "");
        if (order == 0) {
            position = middle;
            return true;
        }
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    position = low;
    return false;
}

void zel_ListToRtf::releaseValueCache(const vc_Collection<zel_PropertyObject>* list)
{
    if (list) {
        for (std::uint32_t i = 0; i < list->count(); ++i) {
            zel_PropertyObject* object = list->at(i);
            if (!object)
                continue;
            auto entry = valueCache.find(object);
            if (entry == valueCache.end())
                continue;
            if (entry->second && !isTableLine(object))
                object->deletePropertyList(*entry->second);
            delete entry->second;
            valueCache.erase(entry);
        }
        return;
    }
    for (auto& [object, record] : valueCache) {
        if (object && record && !isTableLine(object))
            object->deletePropertyList(*record);
        delete record;
    }
    valueCache.clear();
}
