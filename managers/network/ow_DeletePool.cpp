// ow_DeletePool: its construction, its stored layout, taking objects,
// recovering them and deleting them for good.

#include "ow_DeletePool.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DeletedSet.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_SchemaListTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_UcString.h"
#include "zel_UpdateManager.h"
#include "zel_XCadObject.h"

#include <unordered_set>

using namespace zel_schema;

namespace {

const char kDeletePoolUnit[] = "owdelpool";
const wchar_t kDeletePoolAccessFailure[] = L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB";

bool isLive(const zel_PropertyObject* object, bool strict)
{
    return object && theDatabase().isValidObject(object, strict);
}

// The language text of key, then "  ( ", the source unit, " / ", the line
// and " )".
void reportKey(const wchar_t* key, int line)
{
    zel_ReportScope scope;
    if (scope)
        scope->reportFormatted(L"%s  ( %s / %d )", zel_LangInterface::langStr(vc_String(key)).asWChar(),
                               vc_String(kDeletePoolUnit).asWChar(), line);
}

zel_PropertyObject* asPropertyObject(zel_PersistentObject* object)
{
    return dynamic_cast<zel_PropertyObject*>(object);
}

}  // namespace

ow_DeletePool::ow_DeletePool(int kind)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_DeletePool>::Pointer()->vppConstruct(this);
    pType = "DeletePool";
    if (!vpp_o_during_scap_p()) {
        setDeleted(true);
        setKind(kind);
    }
}

ow_DeletePool::ow_DeletePool(_V_ACT* act)
    : zel_PropertyObject(act), pDeletedObjects(act), pMajorObjs(act), pSubObjs(act), pLinkTyp(act)
{}

ow_DeletePool::~ow_DeletePool() noexcept(false)
{
    deleteHeldObjects();
}

void ow_DeletePool::setKind(int kind)
{
    setOption(0x40000, kind == 1);
}

bool ow_DeletePool::holds(const zel_PropertyObject* object) const
{
    try {
        return object && object->checkPersistent() && pDeletedObjects.contains(object);
    } catch (const PError&) {
        return false;
    }
}

void ow_DeletePool::takeObjects(vc_Collection<zel_PropertyObject>& objects)
{
    if (objects.count() == 0 || !prepareChange())
        return;
    vc_Collection<vc_LinkAction> actions;
    // The walk runs over a working list of its own, because the objects that
    // go with an object (its graphics and connection points) are appended as
    // it is prepared; those are walked too, and handed to the caller at the end.
    vc_Collection<zel_PersistentObject> work;
    for (uint32_t i = 0; i < objects.count(); ++i)
        work.append(objects.at(i));
    const uint32_t given = work.count();

    // The objects' steps ask the growing list whether it holds an object; the index answers that without a
    // walk over the list, so that a large deletion costs in step with its size.
    ow_model::DeletedSetIndex index(work);
    for (uint32_t i = 0; i < work.count(); ++i) {
        zel_PropertyObject* object = asPropertyObject(work.at(i));
        // Not live by the strict check: gone, or already in a pool.
        if (!isLive(object, true))
            continue;
        if (dynamic_cast<ow_DbNetwork*>(object)) {
            reportKey(L"ERROR_IN_CATCH", __LINE__);
            continue;
        }
        try {
            object->setBeingPooled(true);
            zel_UpdateManager::instance()->objectDeleted(object, false, false);
            object->collectGraphics(work, actions);
            pDeletedObjects.add(object);
            object->setDeleted(true);
            object->setBeingPooled(false);
        } catch (const PError& e) {
            object->setBeingPooled(false);
            reportObjectDatabaseError(vc_String(kDeletePoolAccessFailure), e, this, 0, kDeletePoolUnit, __LINE__);
        }
    }
    std::unordered_set<const zel_PropertyObject*> handedOver;
    for (uint32_t i = 0; i < objects.count(); ++i)
        handedOver.insert(objects.at(i));
    for (uint32_t i = given; i < work.count(); ++i)
        if (zel_PropertyObject* added = asPropertyObject(work.at(i)); added && handedOver.insert(added).second)
            objects.append(added);

    for (uint32_t i = 0; i < actions.count(); ++i) {
        const vc_LinkAction* action = actions.at(i);
        if (!action || action->removed() != 1)
            continue;
        try {
            pMajorObjs.add(action->object());
            pSubObjs.add(action->linkedObject());
            pLinkTyp.add(o_2b(action->linkKind()));
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(kDeletePoolAccessFailure), e, this, 0, kDeletePoolUnit, __LINE__);
        }
    }
    actions.clearAndDestroy();
}

bool ow_DeletePool::isBlocked()
{
    return m_blockRecover || getPropertyValue(L"P_blockrecover") == vc_String(L"1");
}

void ow_DeletePool::blockRecovery()
{
    setPropertyText(vc_String(L"P_blockrecover"), vc_String(L"1"), false);
    if (getPropertyValue(L"P_blockrecover") != vc_String(L"1"))
        m_blockRecover = true;
}

bool ow_DeletePool::recover()
{
    if (pDeletedObjects.size() == 0 || !prepareChange())
        return true;
    if (!isBlocked()) {
        for (std::size_t i = 0; i < pDeletedObjects.size(); ++i) {
            try {
                zel_PropertyObject* object = pDeletedObjects[i].get();
                if (!object)
                    continue;
                object->setDeleted(false);
                zel_UpdateManager::instance()->objectCreated(object);
            } catch (const PError& e) {
                reportObjectDatabaseError(vc_String(kDeletePoolAccessFailure), e, this, 0, kDeletePoolUnit, __LINE__);
            } catch (...) {
                reportObjectError(vc_String(kDeletePoolAccessFailure), this, 0, kDeletePoolUnit, __LINE__);
            }
        }
        // Last cut first, so that lists get their entries back in their order.
        for (std::size_t i = pMajorObjs.size(); i-- > 0;) {
            try {
                zel_PropertyObject* major = pMajorObjs[i].get();
                zel_PropertyObject* sub = i < pSubObjs.size() ? pSubObjs[i].get() : nullptr;
                const int kind = i < pLinkTyp.size() ? int(pLinkTyp.at(i)) : 0;
                // An end still in another pool, or gone, stays unlinked.
                if (isLive(major, true) && isLive(sub, true))
                    major->addSubObject(sub, kind);
            } catch (...) {
                reportKey(L"Invalid object in ObjectList", __LINE__);
            }
        }
    }
    // Blocked or not, the pool lets go of its objects; a blocked pool's
    // objects stay in the database deleted and unlinked.
    pDeletedObjects.release();
    pMajorObjs.release();
    pSubObjs.release();
    return true;
}

bool ow_DeletePool::takeObjectOut(zel_PropertyObject* object)
{
    if (!object)
        return true;
    // A link names stored objects only: a transient object is in no pool.
    if (!prepareChange() || !object->checkPersistent())
        return false;
    for (std::size_t i = pDeletedObjects.size(); i-- > 0;) {
        if (!(pDeletedObjects[i] == PLink(object)))
            continue;
        object->setDeleted(false);
        pDeletedObjects.remove_at(i);
        return true;
    }
    return false;
}

void ow_DeletePool::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                      const zel_TypeNumberList& listA, const zel_TypeNumberList& listB)
{
    zel_PropertyObject::collectSubObjects(result, linkKinds, listA, listB);
    if (!(linkKinds & ow_LinkKind::STRUCTURE))
        return;
    readLinkedObjects(pDeletedObjects);
    vc_Collection<zel_PropertyObject> majors;
    for (std::size_t i = 0; i < pDeletedObjects.size(); ++i) {
        zel_PropertyObject* object = nullptr;
        try {
            object = pDeletedObjects[i].get();
        } catch (const PError&) {
            continue;
        }
        if (!object || dynamic_cast<zel_XCadObject*>(object))
            continue;
        if (listB.count() > 0 && listB.indexOf(object->typeNumber()) < 0)
            continue;
        majors.clear();
        object->collectMajorObjects(majors, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE, listA, listB);
        if (majors.count() == 0)
            result.appendIfAbsent(object);
    }
}

void ow_DeletePool::deleteHeldObjects()
{
    ow_UtilityContext& utility = ow_UtilityContext::instance();
    const int32_t mode = utility.operationMode();
    utility.setOperationMode(0);
    for (std::size_t i = pDeletedObjects.size(); i-- > 0;) {
        try {
            zel_PropertyObject* object = pDeletedObjects[i].get();
            if (isLive(object, false))
                delete object;
        } catch (...) {
            // Purging goes on with the next object.
        }
    }
    utility.setOperationMode(mode);
    try {
        pDeletedObjects.release();
        pMajorObjs.release();
        pSubObjs.release();
        pLinkTyp.clear();
    } catch (...) {
    }
}

int ow_DeletePool::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_DeletePool> p(obj);
    ow_DeletePool* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_DeletePool>::Pointer(), 23);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDeletedObjects, "pDeletedObjects", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pMajorObjs, "pMajorObjs", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pSubObjs, "pSubObjs", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pLinkTyp, "pLinkTyp");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_DeletePool, 51)
