// ow_WasteBasket: its construction, its stored layout, putting objects into
// pools, taking them back and purging.

#include "ow_WasteBasket.h"

#include "PDOM.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DeletePool.h"
#include "vc_Collection.h"
#include "vc_SaveRestore.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_SchemaSupport.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"

#include <string>

using namespace zel_schema;

namespace {

const char kWasteBasketUnit[] = "owastebasket";
const wchar_t kWasteBasketAccessFailure[] = L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB";

bool g_collectIntoLastPool = false;

}  // namespace

ow_WasteBasket::ow_WasteBasket()
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_WasteBasket>::Pointer()->vppConstruct(this);
    pType = "WasteBasket";
}

ow_WasteBasket::ow_WasteBasket(_V_ACT* act) : zel_PropertyObject(act), pObjectPools(act) {}

ow_WasteBasket::~ow_WasteBasket() noexcept(false)
{
    try {
        purge();
    } catch (...) {
    }
    delete m_transientPools;
    m_transientPools = nullptr;
}

bool ow_WasteBasket::collectIntoLastPool()
{
    return g_collectIntoLastPool;
}

// --- the pool list ----------------------------------------------------------------------------------

std::size_t ow_WasteBasket::poolCount() const
{
    if (!checkPersistent())
        return m_transientPools ? m_transientPools->size() : 0;
    return pObjectPools.size();
}

ow_DeletePool* ow_WasteBasket::poolAt(std::size_t position) const
{
    if (!checkPersistent())
        return m_transientPools && position < m_transientPools->size() ? (*m_transientPools)[position] : nullptr;
    return position < pObjectPools.size() ? pObjectPools[position].get() : nullptr;
}

void ow_WasteBasket::appendPool(ow_DeletePool* pool)
{
    if (!checkPersistent()) {
        if (!m_transientPools)
            m_transientPools = new std::vector<ow_DeletePool*>;
        m_transientPools->push_back(pool);
        return;
    }
    pObjectPools.add(pool);
}

void ow_WasteBasket::removePoolAt(std::size_t position)
{
    if (!checkPersistent()) {
        if (m_transientPools && position < m_transientPools->size())
            m_transientPools->erase(m_transientPools->begin() + long(position));
        return;
    }
    pObjectPools.remove_at(position);
}

void ow_WasteBasket::clearPools()
{
    if (m_transientPools)
        m_transientPools->clear();
    if (checkPersistent())
        pObjectPools.release();
}

ow_DeletePool* ow_WasteBasket::newPool(int kind)
{
    // A stored basket keeps stored pools, in its own database; a transient
    // one keeps transient pools.
    if (!checkPersistent())
        return new ow_DeletePool(kind);
    ow_Database& db = theDatabase();
    const vc_String target = db.databaseNameOf(this);
    const vc_String previous = db.defaultDatabaseName();
    const bool switched = !target.isEmpty() && !db.sameDatabase(target, previous) && db.setDefaultDatabase(target);
    ow_DeletePool* pool = nullptr;
    try {
        pool = new (PClassObject<ow_DeletePool>::Pointer()) ow_DeletePool(kind);
    } catch (...) {
        if (switched)
            db.setDefaultDatabase(previous);
        throw;
    }
    if (switched)
        db.setDefaultDatabase(previous);
    return pool;
}

// --- putting objects -----------------------------------------------------------------------------------

void ow_WasteBasket::putObjects(vc_Collection<zel_PropertyObject>& objects, int kind, bool blockRecover)
{
    if (objects.count() == 0 || !prepareChange())
        return;
    ow_DeletePool* pool = nullptr;
    if (g_collectIntoLastPool && poolCount() > 0) {
        try {
            pool = poolAt(poolCount() - 1);
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(kWasteBasketAccessFailure), e, this, 0, kWasteBasketUnit, __LINE__);
            pool = nullptr;
        }
    }
    if (!pool) {
        try {
            pool = newPool(kind);
            if (blockRecover)
                pool->blockRecovery();
            appendPool(pool);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kWasteBasketUnit, __LINE__);
            pool = nullptr;
        }
    }
    // For this put only, whichever way it ends.
    const vc_SaveRestore collecting(g_collectIntoLastPool, true);
    if (!pool) {
        // No pool to hold them: the objects are deleted at once.
        objects.clearAndDestroy();
        return;
    }
    pool->setName(zel_UcString((L"Pool - " + std::to_wstring(poolCount())).c_str()));
    pool->takeObjects(objects);
    zel_UpdateManager::instance()->linkAdded(this, pool, ow_LinkKind::STRUCTURE);
}

void ow_WasteBasket::putObject(zel_PropertyObject* object, int kind, bool blockRecover)
{
    if (!object || !prepareChange())
        return;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    putObjects(objects, kind, blockRecover);
}

bool ow_WasteBasket::beginCollecting(bool flag)
{
    if (flag) {
        try {
            appendPool(newPool(0));
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kWasteBasketUnit, __LINE__);
        }
    }
    g_collectIntoLastPool = flag;
    return flag;
}

// --- taking objects back ---------------------------------------------------------------------------------

bool ow_WasteBasket::dropDeletePools(vc_Collection<zel_PropertyObject>& objects, int kind)
{
    if (objects.count() == 0 || poolCount() == 0 || !prepareChange())
        return false;
    vc_Collection<zel_PropertyObject> wanted(objects);
    std::size_t oldest = poolCount();
    for (std::size_t i = poolCount(); i-- > 0 && wanted.count() > 0;) {
        try {
            ow_DeletePool* pool = poolAt(i);
            if (!pool || pool->kind() != kind)
                continue;
            for (uint32_t w = wanted.count(); w-- > 0;)
                if (pool->holds(wanted.at(w)))
                    wanted.removeAt(w);
            oldest = i;
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(kWasteBasketAccessFailure), e, this, 0, kWasteBasketUnit, __LINE__);
        }
    }
    if (wanted.count() > 0)
        return false;

    // Every newer deletion of the kind comes back too, newest first.
    for (std::size_t i = poolCount(); i-- > oldest;) {
        try {
            ow_DeletePool* pool = poolAt(i);
            if (!pool || pool->kind() != kind)
                continue;
            pool->recover();
            removePoolAt(i);
            delete pool;
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(kWasteBasketAccessFailure), e, this, 0, kWasteBasketUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kWasteBasketUnit, __LINE__);
        }
    }
    return true;
}

void ow_WasteBasket::removePool(ow_DeletePool* pool)
{
    if (!pool || !prepareChange())
        return;
    for (std::size_t i = 0; i < poolCount(); ++i) {
        ow_DeletePool* candidate = nullptr;
        try {
            candidate = poolAt(i);
        } catch (const PError&) {
            continue;
        }
        if (candidate != pool)
            continue;
        removePoolAt(i);
        zel_UpdateManager::instance()->linkRemoved(this, pool, ow_LinkKind::STRUCTURE);
        delete pool;
        return;
    }
}

void ow_WasteBasket::purge()
{
    if (poolCount() == 0 || !prepareChange())
        return;
    ow_Database& db = theDatabase();
    for (std::size_t i = poolCount(); i-- > 0;) {
        try {
            ow_DeletePool* pool = poolAt(i);
            // The plain check: every pool carries the deleted mark. A
            // transient pool is this basket's own memory and always goes.
            if (!pool || (pool->checkPersistent() && !db.isValidObject(pool, false)))
                continue;
            zel_UpdateManager::instance()->linkRemoved(this, pool, ow_LinkKind::STRUCTURE);
            delete pool;
        } catch (...) {
            // A pool that cannot be had or deleted is passed over.
        }
    }
    clearPools();
}

bool ow_WasteBasket::takeObjectOut(zel_PropertyObject* object)
{
    if (!object)
        return true;
    if (!prepareChange())
        return false;
    for (std::size_t i = poolCount(); i-- > 0;) {
        try {
            ow_DeletePool* pool = poolAt(i);
            if (pool && pool->takeObjectOut(object))
                return true;
        } catch (const PError&) {
        }
    }
    return false;
}

void ow_WasteBasket::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                       const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    zel_PropertyObject::collectSubObjects(result, linkKinds, listA, listB);
    if (!(linkKinds & ow_LinkKind::STRUCTURE))
        return;
    if (checkPersistent())
        readLinkedObjects(pObjectPools);
    for (std::size_t i = 0; i < poolCount(); ++i) {
        ow_DeletePool* pool = nullptr;
        try {
            pool = poolAt(i);
        } catch (const PError&) {
            continue;
        }
        if (pool && (listB.count() == 0 || listB.indexOf(pool->typeNumber()) >= 0))
            result.append(pool);
    }
}

int ow_WasteBasket::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_WasteBasket> p(obj);
    ow_WasteBasket* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_WasteBasket>::Pointer(), 18);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pObjectPools, "pObjectPools", 8, -1, "ow_DeletePool");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_WasteBasket, 49)
