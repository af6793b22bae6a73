#pragma once
// zel_ObjectSorter, stand-in: the two sorting services of the object sorter
// that the database lists use. The object sorter of the property-object layer
// replaces this file.

class vc_TokenString;
class zel_String;
template <class T> class vc_Collection;

class zel_ObjectSorter {
public:
    zel_ObjectSorter() = default;

    // Reorders the six lists together so that the names ascend in byte order;
    // equal names keep one entry each. The lists are of the same length.
    void sortParallelLists(vc_Collection<zel_String>& names, vc_Collection<int>& ids, vc_Collection<int>& types,
                           vc_Collection<zel_String>& owners, vc_Collection<zel_String>& created,
                           vc_Collection<zel_String>& versions);
    // Reorders the words ascending in character-code order.
    void sortWords(vc_TokenString& words);
};
