#include "zel_ObjectSorter.h"

#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_String.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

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

}  // namespace

void zel_ObjectSorter::sortParallelLists(vc_Collection<zel_String>& names, vc_Collection<int>& ids,
                                         vc_Collection<int>& types, vc_Collection<zel_String>& owners,
                                         vc_Collection<zel_String>& created, vc_Collection<zel_String>& versions)
{
    std::vector<uint32_t> order(names.count());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&names](uint32_t a, uint32_t b) {
        return std::strcmp(names.at(a)->asChar(), names.at(b)->asChar()) < 0;
    });
    reorder(names, order);
    reorder(ids, order);
    reorder(types, order);
    reorder(owners, order);
    reorder(created, order);
    reorder(versions, order);
}

void zel_ObjectSorter::sortWords(vc_TokenString& words)
{
    std::vector<vc_String> list;
    for (int i = 0; i < words.wordNumber(); ++i)
        list.push_back(words.word(i));
    std::stable_sort(list.begin(), list.end(),
                     [](const vc_String& a, const vc_String& b) { return a.wstr() < b.wstr(); });
    vc_TokenString sorted(vc_String(), words.token());
    for (const vc_String& word : list)
        sorted.addWord(word);
    words.assign(sorted);
}
