// The object sorter's sorts of property objects: by the keys' values, by the
// texts of the values, or by creation time.

#include "zel_ObjectSorter.h"

#include "vc_Collection.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableLine.h"
#include "zel_UcString.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The insertion position of an element among those placed: compare answers
// <0, 0 or >0 for (new element, placed element at the index); an equal one
// met by the search gets the new element before it.
template <class Compare>
std::size_t sorterPositionAmong(std::size_t count, Compare compare)
{
    long lo = 0;
    long hi = long(count) - 1;
    long position = 0;
    while (lo <= hi) {
        const long mid = (lo + hi) / 2;
        position = mid;
        const int c = compare(std::size_t(mid));
        if (c == 0)
            break;
        if (c < 0) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
            position = mid + 1;
        }
    }
    return std::size_t(position);
}

void replaceSortedElements(vc_Collection<zel_PropertyObject>& objects, const std::vector<zel_PropertyObject*>& sorted)
{
    while (objects.count() > 0)
        objects.removeAt(objects.count() - 1);
    for (zel_PropertyObject* object : sorted)
        objects.append(object);
}

}  // namespace

void zel_ObjectSorter::releaseValues()
{
    m_release = [](zel_ObjectSorter& sorter) { sorter.releaseValues(); };
    for (auto& [key, values] : m_values) {
        zel_PropertyObject* object = key.first;
        // A table line's values belong to the line.
        const bool tableLine = object && object->is_instance_of(PClassObject<zel_TableLine>::Pointer());
        if (tableLine)
            continue;
        for (zel_Property* value : values)
            if (value && object)
                object->deleteProperty(value);
            else
                delete value;
    }
    m_values.clear();
}

zel_Property* zel_ObjectSorter::propertyOf(zel_PropertyObject* object, int word)
{
    if (!object || word < 0 || word >= int(m_words.size()))
        return nullptr;
    std::string mappedName;
    const char* name = m_words[std::size_t(word)].asChar();
    if (m_mapping) {
        const std::wstring mapped = m_mapping(m_words[std::size_t(word)], object->type());
        if (mapped.empty())
            return nullptr;
        mappedName = zel_String(mapped.c_str()).asChar();
        name = mappedName.c_str();
    }
    std::vector<zel_Property*>& values = m_values[{object, word}];
    const std::size_t position = sorterPositionAmong(
        values.size(), [&](std::size_t i) { return std::strcmp(name, values[i]->name().asChar()); });
    if (position < values.size() && std::strcmp(values[position]->name().asChar(), name) == 0)
        return values[position];
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (value)
        values.insert(values.begin() + long(position), value);
    return value;
}

int zel_ObjectSorter::compare(int word, zel_PropertyObject* a, zel_PropertyObject* b)
{
    if (!a || !b)
        return 0;
    int next = word + 1;
    bool ascending = true;
    if (next < m_wordsInUse) {
        ascending = isAscending(next);
        next = word + 2;
    }
    zel_Property* va = propertyOf(a, word);
    zel_Property* vb = propertyOf(b, word);
    if (va || vb) {
        // A missing value comes first, ascending and descending alike.
        if (!va)
            return -1;
        if (!vb)
            return 1;
        if (!va->isEqual(*vb)) {
            const int c = vb->isLess(*va) ? 1 : -1;
            return ascending ? c : -c;
        }
    }
    return next < m_wordsInUse - 1 ? compare(next, a, b) : 0;
}

int zel_ObjectSorter::compareSingle(zel_PropertyObject* a, zel_PropertyObject* b)
{
    if (!a || !b)
        return 0;
    auto timeOf = [](zel_PropertyObject* object) -> int64_t {
        return object->is_instance_of(PClassObject<zel_ObjectWithGraphic>::Pointer())
                   ? static_cast<zel_ObjectWithGraphic*>(object)->creationDateTime()
                   : 0;
    };
    const int64_t ta = timeOf(a);
    const int64_t tb = timeOf(b);
    if (ta != tb)
        return tb < ta ? 1 : -1;
    return 0;
}

int zel_ObjectSorter::sort(vc_Collection<zel_PropertyObject>& objects)
{
    releaseValues();
    if (objects.count() <= 1)
        return 0;
    m_wordsInUse = m_creationTime ? 1 : wordNumber();
    if (m_wordsInUse == 0)
        return -1;
    std::vector<zel_PropertyObject*> result{objects.at(0)};
    for (uint32_t i = 1; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        const std::size_t position = sorterPositionAmong(result.size(), [&](std::size_t at) {
            return m_creationTime ? compareSingle(object, result[at]) : compare(0, object, result[at]);
        });
        result.insert(result.begin() + long(position), object);
    }
    replaceSortedElements(objects, result);
    return 0;
}

std::wstring zel_ObjectSorter::textOf(zel_PropertyObject* object)
{
    auto valueText = [this, object](int word) -> std::wstring {
        zel_Property* value = propertyOf(object, word);
        return value ? std::wstring(value->value().asWChar()) : std::wstring();
    };
    auto isTreeKey = [this](int word) { return std::strcmp(m_words[std::size_t(word)].asChar(), "P_viewstring") == 0; };
    const int count = int(m_words.size());
    if (count == 1)
        return isTreeKey(0) ? std::wstring(object->treeText().asWChar()) : valueText(0);
    std::wstring text;
    for (int i = 0; i < count; ++i) {
        if (isTreeKey(i))
            text = object->treeText().asWChar();
        else
            text += valueText(i);
    }
    return text;
}

int zel_ObjectSorter::sortTexts(vc_Collection<zel_PropertyObject>& objects, bool natural)
{
    releaseValues();
    if (objects.count() < 2)
        return 0;
    std::vector<std::wstring> texts;
    std::vector<zel_PropertyObject*> sorted;
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (!object)
            continue;
        const std::wstring text = textOf(object);
        const std::size_t position = sorterPositionAmong(texts.size(), [&](std::size_t at) {
            if (!natural)
                return std::wcscmp(text.c_str(), texts[at].c_str());
            if (text == texts[at])
                return 0;
            return compareNatural(text.c_str(), texts[at].c_str(), true) > 0 ? 1 : -1;
        });
        texts.insert(texts.begin() + long(position), text);
        sorted.insert(sorted.begin() + long(position), object);
    }
    replaceSortedElements(objects, sorted);
    return 0;
}

int zel_ObjectSorter::sortByText(vc_Collection<zel_PropertyObject>& objects)
{
    return sortTexts(objects, false);
}

int zel_ObjectSorter::sortByTextLocale(vc_Collection<zel_PropertyObject>& objects)
{
    return sortTexts(objects, true);
}
