#pragma once
// Shared by the source files of the global elements only: the keys and
// orders of the cached lists, and small helpers over link lists.

#include "ow_GlobalElements.h"

#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_ModelGuards.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "zel_ObjectTable.h"
#include "zel_PropertyFormat.h"
#include "zel_TableLabel.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace owglobal {

inline constexpr char kUnit[] = "owglobalobjs";

// Ordinal order of the UTF-16 code units, with and without letter case.
int compareUnits(const zel_UcString& a, const zel_UcString& b);
int compareUnitsNoCase(const zel_UcString& a, const zel_UcString& b);
// The narrow text of an object's wide name.
std::string narrowName(const zel_PropertyObject* object);
// "ERROR_IN_CATCH  ( owglobalobjs / line )": the description of a database
// error is not part of these reports.
void report(int32_t line);

// The caches of stored objects, kept apart from the objects: the session
// frees a stored object without running its destructor when it releases it
// from its cache (or re-reads it, which clears the cache pointers), so the
// caches it held are found here and freed later. A cache is forgotten when
// the session it was adopted in has ended, when its owner's place holds no
// live global elements, or when the owner no longer holds it.
void adoptCache(const ow_GlobalElements* owner, o_ptr* slot, void* cache, void (*destroy)(void*));
// Takes the slot's cache out of the registry (when it is there) and frees it.
void dropCache(o_ptr* slot, void (*destroy)(void*));

template <class T>
void destroyCache(void* cache)
{
    delete static_cast<vc_Collection<T>*>(cache);
}

// Binary search of a sorted collection: the element, or null with the
// position at which the key belongs.
template <class T, class Key, class Compare>
T* searchSorted(const vc_Collection<T>& list, const Key& key, int32_t& position, Compare&& compare)
{
    int32_t lo = 0;
    int32_t hi = int32_t(list.count()) - 1;
    position = 0;
    while (hi >= lo) {
        position = (lo + hi) / 2;
        T* element = list.at(uint32_t(position));
        const int c = compare(key, element);
        if (c == 0)
            return element;
        if (c < 0) {
            hi = position - 1;
        } else {
            lo = position + 1;
            position = position + 1;
        }
    }
    return nullptr;
}

template <class T>
void insertLink(LinkVstr<T>& links, std::size_t position, T* element)
{
    if (position >= links.size())
        links.add(element);
    else
        links.insert(position, PLink(element));
}

// Deletes every linked object, from the last to the first, and empties the list.
template <class T>
void deleteLinked(LinkVstr<T>& links, int32_t databaseErrorLine, int32_t otherLine)
{
    for (std::size_t i = links.size(); i-- > 0;) {
        if (links[i].is_null())
            continue;
        try {
            delete links[i].get();
        } catch (const PError&) {
            report(databaseErrorLine);
        } catch (...) {
            report(otherLine);
        }
    }
    links.set_size_bytes(0);
}

}  // namespace owglobal

template <>
struct ow_GlobalElements::ListOf<zel_PropertyFormat> {
    static LinkVstr<zel_PropertyFormat>& links(ow_GlobalElements& e) { return e.pFormats; }
    static o_ptr& cache(ow_GlobalElements& e) { return e.pFormatList; }
    static zel_UcString keyOf(const zel_PropertyFormat* f) { return f->name(); }
    static int compare(const zel_UcString& key, const zel_PropertyFormat* f)
    {
        return owglobal::compareUnits(key, f->name());
    }
    static constexpr int32_t kUnreadableLine = 319;
    static constexpr bool kGroupReadFailuresPass = true;
    static constexpr bool kNoteRemoval = false;
    static constexpr bool kImportsDefinitions = false;
    static constexpr bool kNoteAdd = true;
};

template <>
struct ow_GlobalElements::ListOf<zel_UnitElement> {
    static LinkVstr<zel_UnitElement>& links(ow_GlobalElements& e) { return e.pElements; }
    static o_ptr& cache(ow_GlobalElements& e) { return e.pElementList; }
    static zel_UcString keyOf(const zel_UnitElement* u) { return u->ucCalcUnit(); }
    static int compare(const zel_UcString& key, const zel_UnitElement* u)
    {
        return owglobal::compareUnits(key, u->ucCalcUnit());
    }
    static constexpr int32_t kUnreadableLine = 788;
    static constexpr bool kGroupReadFailuresPass = false;
    static constexpr bool kNoteRemoval = true;
    static constexpr bool kImportsDefinitions = true;
    static constexpr bool kNoteAdd = false;
};

// Labels are one label per name whatever its letter case.
template <>
struct ow_GlobalElements::ListOf<zel_TableLabel> {
    static LinkVstr<zel_TableLabel>& links(ow_GlobalElements& e) { return e.pLabels; }
    static o_ptr& cache(ow_GlobalElements& e) { return e.pLabelList; }
    static zel_UcString keyOf(const zel_TableLabel* l) { return l->name(); }
    static int compare(const zel_UcString& key, const zel_TableLabel* l)
    {
        return owglobal::compareUnitsNoCase(key, l->name());
    }
    static constexpr int32_t kUnreadableLine = 1296;
    static constexpr bool kGroupReadFailuresPass = false;
    static constexpr bool kNoteRemoval = false;
    static constexpr bool kImportsDefinitions = false;
    static constexpr bool kNoteAdd = false;
};

template <>
struct ow_GlobalElements::ListOf<zel_ObjectTable> {
    static LinkVstr<zel_ObjectTable>& links(ow_GlobalElements& e) { return e.pTables; }
    static o_ptr& cache(ow_GlobalElements& e) { return e.pTableList; }
    static std::string keyOf(const zel_ObjectTable* t) { return owglobal::narrowName(t); }
    static int compare(const std::string& key, const zel_ObjectTable* t)
    {
        return std::strcmp(key.c_str(), owglobal::narrowName(t).c_str());
    }
    static constexpr int32_t kUnreadableLine = 1765;
    static constexpr bool kGroupReadFailuresPass = false;
    static constexpr bool kNoteRemoval = false;
    static constexpr bool kImportsDefinitions = false;
    static constexpr bool kNoteAdd = false;
};

// --- the cached lists (member templates both source files use) ------------------------------------------

template <class T>
vc_Collection<T>* ow_GlobalElements::cacheOf()
{
    return static_cast<vc_Collection<T>*>(ListOf<T>::cache(*this));
}

template <class T>
vc_Collection<T>* ow_GlobalElements::validCache()
{
    vc_Collection<T>* cache = cacheOf<T>();
    if (isTransient()) {
        // The cache is the transient object's list.
        if (!cache)
            ListOf<T>::cache(*this) = cache = new vc_Collection<T>;
        return cache;
    }
    if (!cache || cache->count() != ListOf<T>::links(*this).size())
        rebuildCache<T>();
    return cacheOf<T>();
}

template <class T>
void ow_GlobalElements::dropCacheOf()
{
    // The lists change: formats found by name may be gone or shadowed.
    ow_PropertyDefinition::forgetFormatsLookedUp();
    owglobal::dropCache(&ListOf<T>::cache(*this), &owglobal::destroyCache<T>);
}

template <class T>
void ow_GlobalElements::rebuildCache()
{
    dropCacheOf<T>();
    o_ptr& slot = ListOf<T>::cache(*this);
    auto& links = ListOf<T>::links(*this);
    const vc_String database = theDatabase().databaseNameOf(this);
    if (dom && !database.isEmpty() && links.size() > 0) {
        if (ListOf<T>::kGroupReadFailuresPass) {
            try {
                dom->greadobjs(links, database.asChar(), dom->get_default_lock());
            } catch (const PError&) {
                owglobal::report(297);
            } catch (...) {
                owglobal::report(301);
            }
        } else {
            dom->greadobjs(links, database.asChar(), dom->get_default_lock());
        }
    }
    auto* cache = new vc_Collection<T>;
    slot = cache;
    owglobal::adoptCache(this, &slot, cache, &owglobal::destroyCache<T>);
    for (std::size_t i = 0; i < links.size();) {
        T* element = nullptr;
        bool gone = links[i].is_null();
        if (!gone) {
            try {
                element = links[i].get();
                gone = element == nullptr;
            } catch (const PError& e) {
                owglobal::report(ListOf<T>::kUnreadableLine);
                gone = ow_model::isGoneForGood(e);
            } catch (...) {
                owglobal::report(ListOf<T>::kUnreadableLine);
            }
        }
        if (element) {
            cache->append(element);
            ++i;
            continue;
        }
        // An entry that failed to read for a passing reason stays listed;
        // the cache lacks it and the next use reads it again.
        if (!gone) {
            ++i;
            continue;
        }
        // A refresh while the object is made changeable discards the caches
        // that are attached: this one is held aside meanwhile.
        slot = nullptr;
        const bool changeable = prepareChange();
        slot = cache;
        if (!changeable) {
            ++i;
            continue;
        }
        links.remove_at(i);
        if (ListOf<T>::kNoteRemoval)
            noteChangeDone();
    }
    if (ListOf<T>::kImportsDefinitions)
        importDefinitionElements();
}

template <class T, class Key>
T* ow_GlobalElements::findListed(const Key& key, int32_t& position)
{
    vc_Collection<T>* cache = validCache<T>();
    return owglobal::searchSorted<T>(*cache, key, position,
                                     [](const Key& k, T* e) { return ListOf<T>::compare(k, e); });
}

template <class T>
T* ow_GlobalElements::copyHere(const T& source) const
{
    if (isTransient())
        return new T(source);
    ow_model::DefaultDatabaseSwitch here(this);
    return new (PClassObject<T>::Pointer()) T(source);
}
