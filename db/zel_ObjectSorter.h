#pragma once
// zel_ObjectSorter: orders property objects by the values of named
// properties, each ascending or descending, by the texts of those values, or
// by creation time; and sorts plain string collections.
//
// The sorter's own text is its key list, read in pairs: a key (a property
// name) and its order word ("DSC" or "-" descending, any other word
// ascending), e.g. "P_name;ASC;P_type;DSC". A key after the first pair that
// has no order word behind it is not compared; a single key alone sorts
// ascending. During one sort each object's value of a key is asked once
// (getProperty) and kept in a cache until the next sort or the sorter's end.
//
// Every sort places the elements one by one by binary search into the
// result, so it needs no strict weak ordering of the values (the property
// comparisons are not one); equal elements keep no particular order.
//
// The object sorts belong to the object model (their definitions are in the
// model's library); the string sorts use none of the sorter's state and serve
// the database layer as well.

#include "zel_TokenString.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class vc_String;
class vc_TokenString;
class zel_Property;
class zel_PropertyObject;
class zel_String;
class zel_UcString;
class zel_UcTokenString;
template <class T>
class vc_Collection;

class zel_ObjectSorter : public zel_TokenString {
public:
    // No keys.
    zel_ObjectSorter();
    // The keys of the list (its text and separator).
    explicit zel_ObjectSorter(const zel_TokenString& keys);
    ~zel_ObjectSorter() noexcept(false) override;
    zel_ObjectSorter(const zel_ObjectSorter&) = delete;
    zel_ObjectSorter& operator=(const zel_ObjectSorter&) = delete;

    // Replaces the keys and forgets the order flags read so far.
    void setKeys(const zel_TokenString& keys);
    // Compares creation times (objects with graphics; 0 for others) instead
    // of keys.
    void setCreationTimeOrder() { m_creationTime = true; }
    // The name of the property that holds a key's value for objects of a
    // type (a report's attribute exchange gives it); an empty name leaves
    // the value missing. Without a mapping a key is the property's name.
    using KeyMapping = std::function<std::wstring(const zel_String& key, const zel_String& typeCode)>;
    void setKeyMapping(KeyMapping mapping) { m_mapping = std::move(mapping); }

    // --- objects (the object model) ----------------------------------------------------------------

    // Sorts in place by the keys: 0, or -1 (collection unchanged) when there
    // is no key and more than one object. A missing value comes first in
    // either order; null objects compare equal to every object.
    int sort(vc_Collection<zel_PropertyObject>& objects);
    // Sorts in place by the value texts of the keys joined (every word a key;
    // "P_viewstring" the object's tree text), ordinal comparison; null
    // objects are dropped. 0.
    int sortByText(vc_Collection<zel_PropertyObject>& objects);
    // The same in natural order (runs of digits by their value).
    int sortByTextLocale(vc_Collection<zel_PropertyObject>& objects);

    // --- string collections (no state of the sorter) -----------------------------------------------

    void sortTokenWords(vc_TokenString& words);
    void sortTokenListsByWord(vc_Collection<zel_UcTokenString>& lists, int index);
    void sortTokenListsByWordLocale(vc_Collection<zel_UcTokenString>& lists, int index);
    void sortStrings(vc_Collection<vc_String>& texts);
    void sortStringsLocale(vc_Collection<vc_String>& texts);
    void sortNarrowStrings(vc_Collection<zel_String>& texts);
    void sortNarrowStringsLocale(vc_Collection<zel_String>& texts);
    void sortWideStrings(vc_Collection<zel_UcString>& texts);
    void sortWideStringsLocale(vc_Collection<zel_UcString>& texts);
    // Orders names by strcmp; the elements of the five other lists (of the
    // same length) move to the same positions.
    void sortParallelLists(vc_Collection<zel_String>& names, vc_Collection<int>& ids, vc_Collection<int>& types,
                           vc_Collection<zel_String>& owners, vc_Collection<zel_String>& created,
                           vc_Collection<zel_String>& versions);

private:
    int compare(int word, zel_PropertyObject* a, zel_PropertyObject* b);
    int compareSingle(zel_PropertyObject* a, zel_PropertyObject* b);
    bool isAscending(int orderWord);
    // The value of the object for key word i, from the cache or asked once.
    zel_Property* propertyOf(zel_PropertyObject* object, int word);
    // The text of an object for sortByText: the keys' value texts joined.
    std::wstring textOf(zel_PropertyObject* object);
    void releaseValues();
    int sortTexts(vc_Collection<zel_PropertyObject>& objects, bool natural);

    std::vector<zel_String> m_words;
    std::vector<signed char> m_ascending;  // -1 not read yet
    std::map<std::pair<zel_PropertyObject*, int>, std::vector<zel_Property*>> m_values;
    // Set by the object sorts, which fill the value cache: the values are
    // released through their objects, which only the object model knows.
    void (*m_release)(zel_ObjectSorter&) = nullptr;
    int m_wordsInUse = 0;
    bool m_creationTime = false;
    KeyMapping m_mapping;
};
