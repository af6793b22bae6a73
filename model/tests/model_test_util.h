#pragma once
// Small helpers the object-model tests share: a collection's objects as a
// vector (for matchers) and a list of type numbers from literals.

#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_PropertyObject.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace modeltest {

template <class Collection>
std::vector<zel_PropertyObject*> objectsOf(const Collection& list)
{
    std::vector<zel_PropertyObject*> objects;
    for (std::uint32_t i = 0; i < list.count(); ++i)
        objects.push_back(list.at(i));
    return objects;
}

inline zel_TypeNumberList typesOf(std::initializer_list<int> numbers)
{
    zel_TypeNumberList list;
    for (int n : numbers)
        list.append(o_2b(n));
    return list;
}

}  // namespace modeltest
