// Source unit owglobalobjs: the global elements of a database: the sorted
// lists of formats, unit elements, table labels, object tables, connection
// points and connection-point types, their caches, the look-ups with the
// fall-back to the definition database, the adders and removers, and the
// stored layout. The maintenance passes are in ow_GlobalElementsMaintenance.cpp.

#include "ow_GlobalElements.h"

#include "ow_GlobalElementsDetail.h"

#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_ModelGuards.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectTable.h"
#include "zel_PropertyFormat.h"
#include "zel_SchemaSupport.h"
#include "zel_String.h"
#include "zel_TableLabel.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UnitElement.h"

#include <cstring>
#include <cwctype>
#include <mutex>
#include <vector>

using namespace zel_schema;

namespace owglobal {

int compareUnits(const zel_UcString& a, const zel_UcString& b)
{
    const o_u2b* x = a.units();
    const o_u2b* y = b.units();
    const int n = a.length();
    const int m = b.length();
    const int common = n < m ? n : m;
    for (int i = 0; i < common; ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return n == m ? 0 : (n < m ? -1 : 1);
}

int compareUnitsNoCase(const zel_UcString& a, const zel_UcString& b)
{
    const o_u2b* x = a.units();
    const o_u2b* y = b.units();
    const int n = a.length();
    const int m = b.length();
    const int common = n < m ? n : m;
    for (int i = 0; i < common; ++i) {
        const wint_t p = wint_t(vc_upperChar(wchar_t(x[i])));
        const wint_t q = wint_t(vc_upperChar(wchar_t(y[i])));
        if (p != q)
            return p < q ? -1 : 1;
    }
    return n == m ? 0 : (n < m ? -1 : 1);
}

std::string narrowName(const zel_PropertyObject* object)
{
    return vc_String(object->name().asWChar()).asChar();
}

void report(int32_t line)
{
    reportCaughtException(kUnit, line);
}

namespace {

struct HeldCache {
    const ow_GlobalElements* owner;
    uint64_t session;  // the transaction id of the session the owner was read in
    o_ptr* slot;
    void* cache;
    void (*destroy)(void*);
};

std::mutex g_cacheLock;
std::vector<HeldCache>& heldCaches()
{
    // Never destroyed: freed caches are freed here, the rest go with the process.
    static auto* held = new std::vector<HeldCache>;
    return *held;
}

// Whether the entry's owner is the object that holds it, still read in the
// session it was adopted in. Its slot is read only then: a session that ended
// freed its objects, and an address the session freed may hold another object
// of another class and size by now.
bool ownerStays(const HeldCache& entry, uint64_t session)
{
    if (entry.session != session)
        return false;
    bool ofClass = false;
    bool deleted = false;
    if (!odb::isLiveObjectOf(entry.owner, PClassObject<ow_GlobalElements>::Pointer(), ofClass, deleted) || !ofClass)
        return false;
    // An owner that holds another cache now left this one behind. An empty
    // slot may be a cache held aside for a moment.
    return *entry.slot == nullptr || *entry.slot == entry.cache;
}

}  // namespace

void adoptCache(const ow_GlobalElements* owner, o_ptr* slot, void* cache, void (*destroy)(void*))
{
    const o_uid id = dom ? dom->gettransid() : o_uid{};
    const uint64_t session = uint64_t(id.word[1]) << 32 | id.word[0];
    std::lock_guard<std::mutex> lock(g_cacheLock);
    std::vector<HeldCache>& held = heldCaches();
    for (std::size_t i = held.size(); i-- > 0;) {
        const HeldCache& entry = held[i];
        if (!ownerStays(entry, session)) {
            entry.destroy(entry.cache);
            held.erase(held.begin() + std::ptrdiff_t(i));
        }
    }
    held.push_back({owner, session, slot, cache, destroy});
}

void dropCache(o_ptr* slot, void (*destroy)(void*))
{
    void* cache = *slot;
    *slot = nullptr;
    if (!cache)
        return;
    {
        std::lock_guard<std::mutex> lock(g_cacheLock);
        std::vector<HeldCache>& held = heldCaches();
        for (std::size_t i = 0; i < held.size(); ++i) {
            if (held[i].cache == cache) {
                held.erase(held.begin() + std::ptrdiff_t(i));
                break;
            }
        }
    }
    destroy(cache);
}

}  // namespace owglobal

// --- construction ---------------------------------------------------------------------------------------

ow_GlobalElements::ow_GlobalElements()
    : pFormatList(nullptr), pElementList(nullptr), pLabelList(nullptr), pTableList(nullptr)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_GlobalElements>::Pointer()->vppConstruct(this);
}

ow_GlobalElements::ow_GlobalElements(_V_ACT* act)
    : zel_PropertyObject(act), pFormats(act), pElements(act), pLabels(act), pTables(act), pPoints(act),
      pTypeAndNames(act), pConnPntTypes(act)
{}

ow_GlobalElements::~ow_GlobalElements() noexcept(false)
{
    if (isTransient()) {
        if (vc_Collection<zel_PropertyFormat>* formats = cacheOf<zel_PropertyFormat>()) {
            for (uint32_t i = formats->count(); i-- > 0;) {
                zel_PropertyFormat* format = formats->at(i);
                if (format && !format->checkPersistent()) {
                    formats->removeAt(i);
                    delete format;
                }
            }
        }
    }
    freeCaches();
}

bool ow_GlobalElements::isTransient() const
{
    return !checkPersistent();
}

void ow_GlobalElements::freeCaches()
{
    dropCacheOf<zel_PropertyFormat>();
    dropCacheOf<zel_UnitElement>();
    dropCacheOf<zel_TableLabel>();
    dropCacheOf<zel_ObjectTable>();
}

ow_GlobalElements* ow_GlobalElements::definitionElements() const
{
    ow_Database& db = theDatabase();
    const vc_String& name = db.definitionDbName();
    if (name.isEmpty())
        return nullptr;
    ow_accessData* record = db.accessData(name);
    ow_GlobalElements* master = record ? record->globalElements : nullptr;
    return master == this ? nullptr : master;
}

// --- the cached lists -------------------------------------------------------------------------------------

template <class T>
bool ow_GlobalElements::addElement(T* element, bool replace)
{
    if (!element || !prepareChange())
        return false;
    ow_PropertyDefinition::forgetFormatsLookedUp();
    bool added = false;
    const bool persistent = !isTransient();
    do {
        if (persistent && !element->checkPersistent())
            break;
        int32_t position = 0;
        const auto key = ListOf<T>::keyOf(element);
        if (T* listed = findListed<T>(key, position)) {
            if (!replace || listed == element)
                break;
            validCache<T>()->removeAt(uint32_t(position));
            if (persistent)
                ListOf<T>::links(*this).remove_at(std::size_t(position));
            delete listed;
            findListed<T>(key, position);
        }
        T* entered = element;
        if (persistent) {
            ow_Database& db = theDatabase();
            // An element of another database is listed as a copy made here;
            // the given one stays with its own database's lists.
            if (db.databaseNameOf(element) != db.databaseNameOf(this))
                entered = copyHere(*element);
        }
        validCache<T>()->insertAt(uint32_t(position), entered);
        if (persistent)
            owglobal::insertLink(ListOf<T>::links(*this), std::size_t(position), entered);
        added = true;
    } while (false);
    if (ListOf<T>::kNoteAdd)
        noteChangeDone();
    return added;
}

template <class T, class Key>
T* ow_GlobalElements::lookUp(const Key& key)
{
    int32_t position = 0;
    if (T* listed = findListed<T>(key, position))
        return listed;
    ow_GlobalElements* master = definitionElements();
    if (!master)
        return nullptr;
    T* found = master->lookUp<T>(key);
    if (!found)
        return nullptr;
    T* copy = copyHere(*found);
    if (addElement(copy, false))
        return copy;
    delete copy;
    return nullptr;
}

// --- look-ups -------------------------------------------------------------------------------------------------

zel_PropertyFormat* ow_GlobalElements::format(const zel_String& name)
{
    return lookUp<zel_PropertyFormat>(zel_UcString(name.asChar()));
}

zel_UnitElement* ow_GlobalElements::unitElement(const zel_UcString& calcUnit)
{
    return lookUp<zel_UnitElement>(calcUnit);
}

zel_TableLabel* ow_GlobalElements::tableLabel(const zel_UcString& name)
{
    zel_TableLabel* label = lookUp<zel_TableLabel>(name);
    if (label && label->getTableProperties().length() == 0)
        label->setTableProperties(zel_TokenString("P_name", ";"));
    return label;
}

zel_ObjectTable* ow_GlobalElements::objectTable(const zel_String& name)
{
    return lookUp<zel_ObjectTable>(std::string(name.asChar()));
}

// --- adders ----------------------------------------------------------------------------------------------------

bool ow_GlobalElements::addFormat(zel_PropertyFormat* format)
{
    return addElement(format, false);
}

bool ow_GlobalElements::addUnitElement(zel_UnitElement* element)
{
    return addElement(element, false);
}

bool ow_GlobalElements::addTableLabel(zel_TableLabel* label)
{
    return addElement(label, false);
}

bool ow_GlobalElements::addObjectTable(zel_ObjectTable* table, bool replace)
{
    return addElement(table, replace);
}

// --- connection points and their types (no cache) -------------------------------------------------------

namespace {

// Binary search through the links; -1 as position when an entry could not
// be read (the caller then adds nothing).
template <class T, class Compare>
T* searchLinks(const LinkVstr<T>& links, int32_t& position, Compare&& compare)
{
    int32_t lo = 0;
    int32_t hi = int32_t(links.size()) - 1;
    position = 0;
    while (hi >= lo) {
        position = (lo + hi) / 2;
        T* element = nullptr;
        try {
            element = links[std::size_t(position)].get();
        } catch (...) {
            owglobal::report(2490);
            position = -1;
            return nullptr;
        }
        if (!element) {
            position = -1;
            return nullptr;
        }
        const int c = compare(element);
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

}  // namespace

zel_ConnectionPoint* ow_GlobalElements::connectionPoint(const zel_String& typeCode)
{
    if (pPoints.size() == 0)
        importDefinitionPoints();
    int32_t position = 0;
    const auto byType = [&](zel_ConnectionPoint* p) { return std::strcmp(typeCode.asChar(), p->type().asChar()); };
    if (zel_ConnectionPoint* point = searchLinks(pPoints, position, byType))
        return point;
    ow_GlobalElements* master = definitionElements();
    zel_ConnectionPoint* found = master ? master->connectionPoint(typeCode) : nullptr;
    if (!found)
        return nullptr;
    zel_ConnectionPoint* copy = copyHere(*found);
    if (addConnectionPoint(copy))
        return copy;
    delete copy;
    return nullptr;
}

bool ow_GlobalElements::addConnectionPoint(zel_ConnectionPoint* point)
{
    if (!point || !prepareChange())
        return false;
    // The binding links stored objects only.
    if (!point->checkPersistent())
        return false;
    int32_t position = 0;
    const auto byType = [&](zel_ConnectionPoint* p) { return std::strcmp(point->type().asChar(), p->type().asChar()); };
    if (searchLinks(pPoints, position, byType) || position < 0)
        return false;
    zel_ConnectionPoint* entered = point;
    if (!isTransient()) {
        ow_Database& db = theDatabase();
        if (db.databaseNameOf(point) != db.databaseNameOf(this))
            entered = copyHere(*point);
    }
    owglobal::insertLink(pPoints, std::size_t(position), entered);
    return true;
}

zel_String* ow_GlobalElements::connectionPointType(const zel_String& key)
{
    if (pTypeAndNames.size() == 0)
        importDefinitionTypeNames();
    int32_t position = 0;
    const auto byKey = [&](zel_String* k) { return std::strcmp(key.asChar(), k->asChar()); };
    if (searchLinks(pTypeAndNames, position, byKey)) {
        zel_String* type = nullptr;
        try {
            type = pConnPntTypes[std::size_t(position)].get();
        } catch (...) {
            owglobal::report(2590);
        }
        return type;
    }
    ow_GlobalElements* master = definitionElements();
    zel_String* found = master ? master->connectionPointType(key) : nullptr;
    if (!found)
        return nullptr;
    zel_String* keyCopy = copyHere(key);
    zel_String* typeCopy = copyHere(*found);
    if (addTypeName(keyCopy, typeCopy))
        return typeCopy;
    delete keyCopy;
    delete typeCopy;
    return nullptr;
}

bool ow_GlobalElements::addTypeName(zel_String* key, zel_String* type)
{
    if (!key || !type || !prepareChange())
        return false;
    // The binding links stored objects only.
    if (!key->checkPersistent() || !type->checkPersistent())
        return false;
    int32_t position = 0;
    const auto byKey = [&](zel_String* k) { return std::strcmp(key->asChar(), k->asChar()); };
    if (searchLinks(pTypeAndNames, position, byKey) || position < 0)
        return false;
    owglobal::insertLink(pTypeAndNames, std::size_t(position), key);
    owglobal::insertLink(pConnPntTypes, std::size_t(position), type);
    return true;
}

void ow_GlobalElements::addTypeNameFromTokens(const zel_TokenString& tokens)
{
    const zel_String key = tokens.word(0) + "_" + tokens.word(1);
    zel_String* keyText = copyHere(key);
    zel_String* typeText = copyHere(tokens.word(2));
    if (addTypeName(keyText, typeText))
        return;
    delete keyText;
    delete typeText;
}

// --- lists and removal -------------------------------------------------------------------------------------------

void ow_GlobalElements::unitElements(const vc_String& baseUnit, vc_Collection<zel_UnitElement>& elements)
{
    if (ow_GlobalElements* master = definitionElements()) {
        master->unitElements(baseUnit, elements);
        return;
    }
    const vc_Collection<zel_UnitElement>* cache = validCache<zel_UnitElement>();
    for (uint32_t i = 0; i < cache->count(); ++i) {
        zel_UnitElement* element = cache->at(i);
        if (baseUnit.isEmpty() || element->ucBaseUnit() == baseUnit.asWChar())
            elements.append(element);
    }
}

vc_Collection<zel_TableLabel>& ow_GlobalElements::tableLabels(vc_Collection<zel_TableLabel>& labels)
{
    labels = *validCache<zel_TableLabel>();
    return labels;
}

int32_t ow_GlobalElements::connectionPoints(vc_Collection<zel_ConnectionPoint>& points)
{
    for (std::size_t i = 0; i < pPoints.size(); ++i) {
        try {
            if (zel_ConnectionPoint* point = pPoints[i].get())
                points.append(point);
        } catch (...) {
            owglobal::report(2460);
        }
    }
    return int32_t(pPoints.size());
}

int32_t ow_GlobalElements::sheetNames(const zel_String* pattern, vc_Collection<zel_String>& names)
{
    const vc_Collection<zel_PropertyFormat>* formats = validCache<zel_PropertyFormat>();
    for (uint32_t i = 0; i < formats->count(); ++i) {
        zel_PropertyFormat* format = formats->at(i);
        if (pattern && owglobal::narrowName(format).find(pattern->asChar()) == std::string::npos)
            continue;
        const zel_TokenString& sheets = format->sheets();
        for (int w = 0; w < sheets.wordNumber(); ++w) {
            const std::string word = sheets.word(w).asChar();
            const std::string sheet = word.substr(0, word.find(':'));
            bool known = false;
            for (uint32_t k = 0; k < names.count() && !known; ++k)
                known = sheet == names.at(k)->asChar();
            if (!known)
                names.append(new zel_String(sheet.c_str()));
        }
    }
    return int32_t(names.count());
}

bool ow_GlobalElements::removeTableLabel(zel_TableLabel* label)
{
    if (!label || !prepareChange())
        return false;
    vc_Collection<zel_TableLabel>* cache = validCache<zel_TableLabel>();
    const int32_t position = cache->indexOf(label);
    if (position < 0)
        return false;
    cache->removeAt(uint32_t(position));
    if (!isTransient())
        pLabels.remove_at(std::size_t(position));
    return true;
}

template <class T>
void ow_GlobalElements::removeAll(int32_t databaseErrorLine, int32_t otherLine)
{
    if (!prepareChange())
        return;
    vc_Collection<T>* cache = cacheOf<T>();
    if (isTransient() && cache) {
        // The transient object's list is its cache.
        for (uint32_t i = cache->count(); i-- > 0;)
            delete cache->at(i);
    }
    dropCacheOf<T>();
    owglobal::deleteLinked(ListOf<T>::links(*this), databaseErrorLine, otherLine);
}

void ow_GlobalElements::removeAllFormats()
{
    removeAll<zel_PropertyFormat>(2105, 2109);
}

void ow_GlobalElements::removeAllUnitElements()
{
    removeAll<zel_UnitElement>(2163, 2167);
}

void ow_GlobalElements::removeAllTableLabels()
{
    removeAll<zel_TableLabel>(2221, 2225);
}

void ow_GlobalElements::removeAllObjectTables()
{
    removeAll<zel_ObjectTable>(2279, 2283);
}

void ow_GlobalElements::removeAllConnectionPoints()
{
    if (prepareChange())
        owglobal::deleteLinked(pPoints, 2525, 2529);
}

void ow_GlobalElements::removeAllTypeNames()
{
    if (!prepareChange())
        return;
    owglobal::deleteLinked(pTypeAndNames, 3047, 3051);
    owglobal::deleteLinked(pConnPntTypes, 3066, 3070);
}

// --- imports from the definition database ---------------------------------------------------------------------

void ow_GlobalElements::importDefinitionElements()
{
    ow_GlobalElements* master = definitionElements();
    if (!master)
        return;
    const vc_Collection<zel_UnitElement> theirs = *master->validCache<zel_UnitElement>();
    for (uint32_t i = 0; i < theirs.count(); ++i) {
        zel_UnitElement* element = theirs.at(i);
        int32_t position = 0;
        if (!element || findListed<zel_UnitElement>(element->ucCalcUnit(), position))
            continue;
        zel_UnitElement* copy = copyHere(*element);
        if (!addUnitElement(copy))
            delete copy;
    }
}

void ow_GlobalElements::importDefinitionPoints()
{
    ow_GlobalElements* master = definitionElements();
    if (!master)
        return;
    ow_model::DefaultDatabaseSwitch here(this);
    for (std::size_t i = 0; i < master->pPoints.size(); ++i) {
        zel_ConnectionPoint* point = nullptr;
        try {
            point = master->pPoints[i].get();
        } catch (...) {
        }
        if (!point)
            continue;
        int32_t position = 0;
        const auto byType = [&](zel_ConnectionPoint* p) {
            return std::strcmp(point->type().asChar(), p->type().asChar());
        };
        if (searchLinks(pPoints, position, byType) || position < 0)
            continue;
        zel_ConnectionPoint* copy = copyHere(*point);
        if (!addConnectionPoint(copy))
            delete copy;
    }
}

void ow_GlobalElements::importDefinitionTypeNames()
{
    ow_GlobalElements* master = definitionElements();
    if (!master)
        return;
    ow_model::DefaultDatabaseSwitch here(this);
    const std::size_t n = master->pTypeAndNames.size() < master->pConnPntTypes.size() ? master->pTypeAndNames.size()
                                                                                      : master->pConnPntTypes.size();
    for (std::size_t i = 0; i < n; ++i) {
        zel_String* key = nullptr;
        zel_String* type = nullptr;
        try {
            key = master->pTypeAndNames[i].get();
            type = master->pConnPntTypes[i].get();
        } catch (...) {
        }
        if (!key || !type)
            continue;
        int32_t position = 0;
        const auto byKey = [&](zel_String* k) { return std::strcmp(key->asChar(), k->asChar()); };
        if (searchLinks(pTypeAndNames, position, byKey) || position < 0)
            continue;
        zel_String* keyCopy = copyHere(*key);
        zel_String* typeCopy = copyHere(*type);
        if (addTypeName(keyCopy, typeCopy))
            continue;
        delete keyCopy;
        delete typeCopy;
    }
}

// --- stored layout -------------------------------------------------------------------------------------------------

int ow_GlobalElements::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_GlobalElements> p(obj);
    ow_GlobalElements* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_GlobalElements>::Pointer(), 28);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFormats, "pFormats", 8, -1, "zel_PropertyFormat");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pFormatList, "pFormatList", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pElements, "pElements", 8, -1, "zel_UnitElement");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pElementList, "pElementList", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLabels, "pLabels", 8, -1, "zel_TableLabel");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLabelList, "pLabelList", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTables, "pTables", 8, -1, "zel_ObjectTable");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTableList, "pTableList", 8, 1, "o_ptr");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pPoints, "pPoints", 8, -1, "zel_ConnectionPoint");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pTypeAndNames, "pTypeAndNames", 8, -1, "zel_String");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pConnPntTypes, "pConnPntTypes", 8, -1, "zel_String");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_GlobalElements, 54)
