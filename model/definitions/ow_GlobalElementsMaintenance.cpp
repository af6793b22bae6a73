// Source unit owglobalobjs: the maintenance of the global elements: the
// consistency pass, the re-sorting of the formats, the refresh, the
// revalidation after a rollback, and the updates from the definition
// database.

#include "ow_GlobalElements.h"

#include "ow_GlobalElementsDetail.h"

#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_ModelGuards.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ObjectTable.h"
#include "zel_PropertyFormat.h"
#include "zel_String.h"
#include "zel_TableLabel.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace {

// The entries of a list read for a check: the object of each entry, null
// where the entry is empty or gone. false when an entry failed to read for
// a passing reason (nothing can be said of the order then).
template <class T>
bool readEntries(const LinkVstr<T>& links, std::vector<T*>& objects)
{
    objects.clear();
    bool readable = true;
    for (std::size_t i = 0; i < links.size(); ++i) {
        T* object = nullptr;
        if (!links[i].is_null()) {
            try {
                object = links[i].get();
            } catch (const PError& e) {
                readable = readable && ow_model::isGoneForGood(e);
            } catch (...) {
                readable = false;
            }
        }
        objects.push_back(object);
    }
    return readable;
}

// Drops the empty and gone entries (with repair); true when there were any.
// Entries that fail to read for a passing reason count as wrong and stay.
template <class T>
bool dropEmptyEntries(ow_GlobalElements* owner, LinkVstr<T>& links, bool repair, std::vector<std::size_t>* dropped)
{
    bool wrong = false;
    for (std::size_t i = links.size(); i-- > 0;) {
        bool gone = links[i].is_null();
        if (!gone) {
            try {
                gone = links[i].get() == nullptr;
            } catch (const PError& e) {
                wrong = true;
                gone = ow_model::isGoneForGood(e);
            } catch (...) {
                wrong = true;
            }
        }
        if (!gone)
            continue;
        wrong = true;
        if (!repair)
            continue;
        owner->dirty();
        links.remove_at(i);
        if (dropped)
            dropped->push_back(i);
    }
    return wrong;
}

// Whether every entry sorts strictly after the one before it.
template <class T, class Compare>
bool inOrder(const std::vector<T*>& objects, Compare&& compare)
{
    const T* previous = nullptr;
    for (T* object : objects) {
        if (!object)
            continue;
        if (previous && compare(previous, object) >= 0)
            return false;
        previous = object;
    }
    return true;
}

// Puts the object at its place in the sorted list; false, and the list as it
// was, when an entry of its key is there already.
template <class T, class Compare>
bool placeSorted(std::vector<T*>& sorted, T* object, Compare&& compare)
{
    std::size_t lo = 0, hi = sorted.size();
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        const int c = compare(object, sorted[mid]);
        if (c == 0)
            return false;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    sorted.insert(sorted.begin() + std::ptrdiff_t(lo), object);
    return true;
}

// The entries in their old order, each at its place; a later entry of a key
// already placed is left out (not deleted).
template <class T, class Compare>
std::vector<T*> sortedEntries(const std::vector<T*>& objects, Compare&& compare)
{
    std::vector<T*> sorted;
    for (T* object : objects) {
        if (object)
            placeSorted(sorted, object, compare);
    }
    return sorted;
}

template <class T>
void setLinksInOrder(LinkVstr<T>& links, const std::vector<T*>& objects)
{
    links.set_size_bytes(0);
    for (T* object : objects)
        links.add(object);
}

int compareFormats(const zel_PropertyFormat* a, const zel_PropertyFormat* b)
{
    return owglobal::compareUnits(a->name(), b->name());
}

int compareElements(const zel_UnitElement* a, const zel_UnitElement* b)
{
    return owglobal::compareUnits(a->ucCalcUnit(), b->ucCalcUnit());
}

int compareLabels(const zel_TableLabel* a, const zel_TableLabel* b)
{
    return owglobal::compareUnitsNoCase(a->name(), b->name());
}

int compareTables(const zel_ObjectTable* a, const zel_ObjectTable* b)
{
    return std::strcmp(owglobal::narrowName(a).c_str(), owglobal::narrowName(b).c_str());
}

int comparePoints(const zel_ConnectionPoint* a, const zel_ConnectionPoint* b)
{
    return std::strcmp(a->type().asChar(), b->type().asChar());
}

int compareTypeKeys(const zel_String* a, const zel_String* b)
{
    return std::strcmp(a->asChar(), b->asChar());
}

}  // namespace

template <class T>
bool ow_GlobalElements::reorder()
{
    auto& links = ListOf<T>::links(*this);
    std::vector<T*> objects;
    if (!readEntries(links, objects))
        return false;
    const auto compare = [](const T* a, const T* b) { return ListOf<T>::compare(ListOf<T>::keyOf(a), b); };
    dirty();
    setLinksInOrder(links, sortedEntries(objects, compare));
    dropCacheOf<T>();
    return true;
}

bool ow_GlobalElements::clean(bool repair, int)
{
    // Empty entries are reported, and dropped only with repair. A list out of
    // order is rebuilt whether or not repair is asked: its lookups halve it
    // and would miss entries, so the rebuild is what makes them find again.
    bool wrong = false;
    wrong |= dropEmptyEntries(this, pFormats, repair, nullptr);
    wrong |= dropEmptyEntries(this, pElements, repair, nullptr);
    wrong |= dropEmptyEntries(this, pLabels, repair, nullptr);
    wrong |= dropEmptyEntries(this, pTables, repair, nullptr);
    wrong |= dropEmptyEntries(this, pPoints, repair, nullptr);
    // The two type-name lists stay paired: an entry dropped from one takes
    // its partner along.
    std::vector<std::size_t> dropped;
    wrong |= dropEmptyEntries(this, pTypeAndNames, repair, &dropped);
    for (std::size_t i : dropped)
        if (i < pConnPntTypes.size())
            pConnPntTypes.remove_at(i);
    dropped.clear();
    wrong |= dropEmptyEntries(this, pConnPntTypes, repair, &dropped);
    for (std::size_t i : dropped)
        if (i < pTypeAndNames.size())
            pTypeAndNames.remove_at(i);

    // Formats out of order are sorted anew (later formats of a name leave the
    // database); that alone does not make the answer true.
    std::vector<zel_PropertyFormat*> formats;
    if (readEntries(pFormats, formats) && !inOrder(formats, compareFormats))
        resortFormats(true);
    std::vector<zel_UnitElement*> elements;
    if (readEntries(pElements, elements) && !inOrder(elements, compareElements)) {
        wrong = true;
        reorder<zel_UnitElement>();
    }
    std::vector<zel_TableLabel*> labels;
    if (readEntries(pLabels, labels) && !inOrder(labels, compareLabels)) {
        wrong = true;
        reorder<zel_TableLabel>();
    }
    std::vector<zel_ObjectTable*> tables;
    if (readEntries(pTables, tables) && !inOrder(tables, compareTables)) {
        wrong = true;
        reorder<zel_ObjectTable>();
    }
    std::vector<zel_ConnectionPoint*> points;
    if (readEntries(pPoints, points) && !inOrder(points, comparePoints)) {
        wrong = true;
        dirty();
        setLinksInOrder(pPoints, sortedEntries(points, comparePoints));
    }
    std::vector<zel_String*> keys;
    std::vector<zel_String*> types;
    if (readEntries(pTypeAndNames, keys) && readEntries(pConnPntTypes, types) && keys.size() == types.size() &&
        !inOrder(keys, compareTypeKeys)) {
        wrong = true;
        // Keys and types move together.
        std::vector<std::pair<zel_String*, zel_String*>> pairs;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            if (!keys[i] || !types[i])
                continue;
            std::size_t lo = 0, hi = pairs.size();
            bool present = false;
            while (lo < hi) {
                const std::size_t mid = (lo + hi) / 2;
                const int c = compareTypeKeys(keys[i], pairs[mid].first);
                if (c == 0) {
                    present = true;
                    break;
                }
                if (c < 0)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            if (!present)
                pairs.insert(pairs.begin() + std::ptrdiff_t(lo), {keys[i], types[i]});
        }
        dirty();
        pTypeAndNames.set_size_bytes(0);
        pConnPntTypes.set_size_bytes(0);
        for (const auto& [key, type] : pairs) {
            pTypeAndNames.add(key);
            pConnPntTypes.add(type);
        }
    }
    return wrong;
}

void ow_GlobalElements::resortFormats(bool force)
{
    dropCacheOf<zel_PropertyFormat>();
    if (force)
        dirty();
    else if (!prepareChange())
        return;
    const vc_String database = theDatabase().databaseNameOf(this);
    if (dom && !database.isEmpty() && pFormats.size() > 0)
        dom->greadobjs(pFormats, database.asChar(), dom->get_default_lock());
    const LinkVstr<zel_PropertyFormat> old = pFormats;
    std::vector<zel_PropertyFormat*> kept;
    PLinkVstr duplicates;
    for (std::size_t i = 0; i < old.size(); ++i) {
        zel_PropertyFormat* format = nullptr;
        if (old[i].is_null())
            continue;
        try {
            format = old[i].get();
        } catch (const PError& e) {
            if (!ow_model::isGoneForGood(e)) {
                // A format that fails to read for a passing reason would fall
                // out of the list: the list stays as it was.
                owglobal::report(3317);
                return;
            }
        } catch (...) {
            owglobal::report(3317);
            return;
        }
        if (format && !placeSorted(kept, format, compareFormats))
            duplicates.add(format);
    }
    setLinksInOrder(pFormats, kept);
    if (duplicates.size() == 0)
        return;
    try {
        dom->gdeleteobjs(duplicates, database.asChar());
    } catch (...) {
        owglobal::report(3330);
    }
}

int ow_GlobalElements::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_PropertyObject::refresh(refreshed);
    if (result == 1)
        freeCaches();
    return result;
}

void ow_GlobalElements::revalidateLists()
{
    vc_SSPCollection<zel_PersistentObject> refreshed;
    refresh(refreshed);
    ow_Database& db = theDatabase();
    const auto revalidate = [&db](auto* cache, bool propertyObjects) {
        if (!cache)
            return;
        for (uint32_t i = cache->count(); i-- > 0;) {
            const zel_PersistentObject* element = cache->at(i);
            const bool valid = propertyObjects ? db.isValidObject(element, true) : db.isValidPersistent(element, true);
            if (!valid)
                cache->removeAt(i);
        }
    };
    revalidate(cacheOf<zel_PropertyFormat>(), true);
    revalidate(cacheOf<zel_UnitElement>(), false);
    revalidate(cacheOf<zel_TableLabel>(), true);
    revalidate(cacheOf<zel_ObjectTable>(), true);
}

void ow_GlobalElements::updateFromDefinition()
{
    if (!definitionElements())
        return;
    updateFormatsFromDefinition();
    updateElementsFromDefinition();
    updatePointsFromDefinition();
    removeAllTypeNames();
    importDefinitionTypeNames();
}

void ow_GlobalElements::updateFormatsFromDefinition()
{
    ow_GlobalElements* master = definitionElements();
    if (!master)
        return;
    const vc_Collection<zel_PropertyFormat> formats = *validCache<zel_PropertyFormat>();
    for (uint32_t i = 0; i < formats.count(); ++i) {
        zel_PropertyFormat* format = formats.at(i);
        if (zel_PropertyFormat* theirs = master->format(zel_String(owglobal::narrowName(format).c_str())))
            *format = *theirs;
    }
}

void ow_GlobalElements::updateElementsFromDefinition()
{
    ow_GlobalElements* master = definitionElements();
    if (!master)
        return;
    const vc_Collection<zel_UnitElement> elements = *validCache<zel_UnitElement>();
    for (uint32_t i = 0; i < elements.count(); ++i) {
        zel_UnitElement* element = elements.at(i);
        if (zel_UnitElement* theirs = master->unitElement(element->ucCalcUnit()))
            *element = *theirs;
    }
}

void ow_GlobalElements::updatePointsFromDefinition()
{
    ow_GlobalElements* master = definitionElements();
    if (!master || pPoints.size() == 0)
        return;
    for (std::size_t i = 0; i < pPoints.size(); ++i) {
        zel_ConnectionPoint* point = nullptr;
        try {
            point = pPoints[i].get();
        } catch (...) {
        }
        if (!point)
            continue;
        if (zel_ConnectionPoint* theirs = master->connectionPoint(point->type()))
            *point = *theirs;
    }
}

void ow_GlobalElements::importUserTableLabels()
{
    ow_GlobalElements* master = definitionElements();
    if (!master)
        return;
    vc_Collection<zel_TableLabel> labels;
    master->tableLabels(labels);
    for (uint32_t i = 0; i < labels.count(); ++i) {
        const zel_UcString& name = labels.at(i)->name();
        if (std::wcsncmp(name.asWChar(), L"USER_", 5) == 0)
            tableLabel(name);
    }
}
