// The object sorter's keys and its sorts of string collections. The sorts of
// property objects are the object model's (model/properties/zel_ObjectSorterObjects.cpp).

#include "zel_ObjectSorter.h"

#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <vector>

namespace {

// The order in which binary insertion places the items: each item, in the
// given order, goes to the position the search ends at among those placed so
// far, before an equal one when the search meets one. compare answers <0,
// 0 or >0 for (new item, placed item).
std::vector<uint32_t> insertionOrder(uint32_t count, const std::function<int(uint32_t, uint32_t)>& compare)
{
    std::vector<uint32_t> placed;
    placed.reserve(count);
    for (uint32_t item = 0; item < count; ++item) {
        long lo = 0;
        long hi = long(placed.size()) - 1;
        long position = 0;
        while (lo <= hi) {
            const long mid = (lo + hi) / 2;
            position = mid;
            const int c = compare(item, placed[std::size_t(mid)]);
            if (c == 0)
                break;
            if (c < 0) {
                hi = mid - 1;
            } else {
                lo = mid + 1;
                position = mid + 1;
            }
        }
        placed.insert(placed.begin() + position, item);
    }
    return placed;
}

template <class T>
void reorder(vc_Collection<T>& list, const std::vector<uint32_t>& order)
{
    std::vector<T*> items;
    items.reserve(order.size());
    for (uint32_t index : order)
        items.push_back(list.at(index));
    for (uint32_t i = 0; i < items.size(); ++i)
        list.replaceAt(i, items[i]);
}

int compareWide(const wchar_t* a, const wchar_t* b)
{
    return std::wcscmp(a, b);
}
int collateWide(const wchar_t* a, const wchar_t* b)
{
    return std::wcscoll(a, b);
}
int compareNarrow(const char* a, const char* b)
{
    return std::strcmp(a, b);
}
int collateNarrow(const char* a, const char* b)
{
    return std::strcoll(a, b);
}

const wchar_t* wideOf(const vc_String* s)
{
    return s ? s->asWChar() : L"";
}
const wchar_t* wideOf(const zel_UcString* s)
{
    return s ? s->asWChar() : L"";
}
const char* narrowOf(const zel_String* s)
{
    return s ? s->asChar() : "";
}

}  // namespace

zel_ObjectSorter::zel_ObjectSorter() : zel_TokenString("", ";") {}

zel_ObjectSorter::zel_ObjectSorter(const zel_TokenString& keys) : zel_TokenString("", ";")
{
    setKeys(keys);
}

zel_ObjectSorter::~zel_ObjectSorter() noexcept(false)
{
    if (m_release)
        m_release(*this);
}

void zel_ObjectSorter::setKeys(const zel_TokenString& keys)
{
    zel_TokenString::operator=(keys);
    m_words.clear();
    const int count = wordNumber();
    for (int i = 0; i < count; ++i)
        m_words.push_back(word(i));
    m_ascending.assign(m_words.size(), -1);
}

bool zel_ObjectSorter::isAscending(int orderWord)
{
    if (orderWord < 0 || orderWord >= int(m_words.size()))
        return true;
    signed char& flag = m_ascending[std::size_t(orderWord)];
    if (flag < 0) {
        const char* w = m_words[std::size_t(orderWord)].asChar();
        flag = std::strcmp(w, "DSC") == 0 || std::strcmp(w, "-") == 0 ? 0 : 1;
    }
    return flag != 0;
}

// --- string collections ------------------------------------------------------------------------------------

void zel_ObjectSorter::sortTokenWords(vc_TokenString& words)
{
    std::vector<vc_String> list;
    for (int i = 0; i < words.wordNumber(); ++i)
        list.push_back(words.word(i));
    const auto order = insertionOrder(uint32_t(list.size()), [&list](uint32_t a, uint32_t b) {
        return std::wcscmp(list[a].asWChar(), list[b].asWChar());
    });
    vc_TokenString sorted(vc_String(), words.token());
    for (uint32_t index : order)
        sorted.addWord(list[index]);
    words.assign(sorted);
}

void zel_ObjectSorter::sortTokenListsByWord(vc_Collection<zel_UcTokenString>& lists, int index)
{
    std::vector<zel_UcString> words;
    for (uint32_t i = 0; i < lists.count(); ++i)
        words.push_back(lists.at(i) ? lists.at(i)->word(index) : zel_UcString());
    reorder(lists, insertionOrder(lists.count(), [&words](uint32_t a, uint32_t b) {
                return std::wcscmp(words[a].asWChar(), words[b].asWChar());
            }));
}

void zel_ObjectSorter::sortTokenListsByWordLocale(vc_Collection<zel_UcTokenString>& lists, int index)
{
    std::vector<zel_UcString> words;
    for (uint32_t i = 0; i < lists.count(); ++i)
        words.push_back(lists.at(i) ? lists.at(i)->word(index) : zel_UcString());
    reorder(lists, insertionOrder(lists.count(), [&words](uint32_t a, uint32_t b) {
                return std::wcscoll(words[a].asWChar(), words[b].asWChar());
            }));
}

void zel_ObjectSorter::sortStrings(vc_Collection<vc_String>& texts)
{
    reorder(texts, insertionOrder(texts.count(), [&texts](uint32_t a, uint32_t b) {
                return compareWide(wideOf(texts.at(a)), wideOf(texts.at(b)));
            }));
}

void zel_ObjectSorter::sortStringsLocale(vc_Collection<vc_String>& texts)
{
    reorder(texts, insertionOrder(texts.count(), [&texts](uint32_t a, uint32_t b) {
                return collateWide(wideOf(texts.at(a)), wideOf(texts.at(b)));
            }));
}

void zel_ObjectSorter::sortNarrowStrings(vc_Collection<zel_String>& texts)
{
    reorder(texts, insertionOrder(texts.count(), [&texts](uint32_t a, uint32_t b) {
                return compareNarrow(narrowOf(texts.at(a)), narrowOf(texts.at(b)));
            }));
}

void zel_ObjectSorter::sortNarrowStringsLocale(vc_Collection<zel_String>& texts)
{
    reorder(texts, insertionOrder(texts.count(), [&texts](uint32_t a, uint32_t b) {
                return collateNarrow(narrowOf(texts.at(a)), narrowOf(texts.at(b)));
            }));
}

void zel_ObjectSorter::sortWideStrings(vc_Collection<zel_UcString>& texts)
{
    reorder(texts, insertionOrder(texts.count(), [&texts](uint32_t a, uint32_t b) {
                return compareWide(wideOf(texts.at(a)), wideOf(texts.at(b)));
            }));
}

void zel_ObjectSorter::sortWideStringsLocale(vc_Collection<zel_UcString>& texts)
{
    reorder(texts, insertionOrder(texts.count(), [&texts](uint32_t a, uint32_t b) {
                return collateWide(wideOf(texts.at(a)), wideOf(texts.at(b)));
            }));
}

void zel_ObjectSorter::sortParallelLists(vc_Collection<zel_String>& names, vc_Collection<int>& ids,
                                         vc_Collection<int>& types, vc_Collection<zel_String>& owners,
                                         vc_Collection<zel_String>& created, vc_Collection<zel_String>& versions)
{
    const auto order = insertionOrder(names.count(), [&names](uint32_t a, uint32_t b) {
        return compareNarrow(narrowOf(names.at(a)), narrowOf(names.at(b)));
    });
    reorder(names, order);
    reorder(ids, order);
    reorder(types, order);
    reorder(owners, order);
    reorder(created, order);
    reorder(versions, order);
}
