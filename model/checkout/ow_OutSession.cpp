// ow_OutSession: its construction and its stored layout.

#include "ow_OutSession.h"

#include "QBRDatabaseMgr.h"
#include "ow_CheckPrjManager.h"
#include "ow_Database.h"
#include "ow_SessionRecords.h"
#include "vc_DateTime.h"
#include "zel_Project.h"
#include "zel_SchemaLinkTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_UcString.h"

#include <cstring>
#include <string>

using namespace zel_schema;

ow_OutSession::ow_OutSession() : pNewInd(0), pDelInd(0), pLinkInd(0), pChgInd(0)
{
    if (!vpp_o_during_scap_p())
        PClassObject<ow_OutSession>::Pointer()->vppConstruct(this);
}

ow_OutSession::ow_OutSession(const zel_UcString& name, const zel_String& type, const zel_UcString& user,
                             const zel_String& database, const zel_UcString& project)
    : pNewInd(0), pDelInd(0), pLinkInd(0), pChgInd(0)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_OutSession>::Pointer()->vppConstruct(this);
    setName(name);
    setType(type.asChar());
    pDatabase = database;
    zel_String created;
    ow_session::writeSessionProperties(*this, L"ACTIV", vc_String(user.asWChar()), database.asChar(),
                                       vc_String(project.asWChar()),
                                       creationDateTime() != 0 ? vc_String(getCreationDateTimeText(created).asChar())
                                                               : vc_DateTime::getTimeStampString(vc_DateTime::now()));
}

ow_OutSession::ow_OutSession(_V_ACT* act)
    : zel_WorldObject(act), pCheckObjects(act), pDatabase(act), pCheckSourcePrjMgr(act), pCheckTargetPrjMgr(act)
{}

ow_OutSession::~ow_OutSession() noexcept(false)
{
    leaveManager();
    // The objects go back to the identities they had before the check-out,
    // or to none.
    for (std::size_t i = 0; i < pCheckObjects.size(); ++i) {
        try {
            zel_PropertyObject* object = pCheckObjects[i].get();
            if (!object)
                continue;
            uint64_t oldWords = 0;
            uint64_t newWords = 0;
            if (!object->restoreSavedLoid(oldWords, newWords))
                object->setLoids(0, 0);
        } catch (...) {
            // An object that cannot be read keeps what it has.
        }
    }
}

ow_CheckPrjManager* ow_OutSession::sourceManager() const
{
    return pCheckSourcePrjMgr.get();
}

ow_CheckPrjManager* ow_OutSession::targetManager() const
{
    return pCheckTargetPrjMgr.get();
}

void ow_OutSession::getPositions(int& newObjects, int& deletions, int& links, int& changes) const
{
    newObjects = pNewInd;
    deletions = pDelInd;
    links = pLinkInd;
    changes = pChgInd;
}

void ow_OutSession::setPositions(int newObjects, int deletions, int links, int changes)
{
    if (!prepareChange())
        return;
    dirty();
    pNewInd = newObjects;
    pDelInd = deletions;
    pLinkInd = links;
    pChgInd = changes;
    noteChangeDone();
}

bool ow_OutSession::addCheckObject(zel_PropertyObject* object)
{
    if (!object || !prepareChange())
        return false;
    insertCheckLink(PLink(object));
    return true;
}

bool ow_OutSession::holdsCheckObject(const zel_PropertyObject* object) const
{
    return object && pCheckObjects.contains(object);
}

zel_PropertyObject* ow_OutSession::findCheckObject(o_4b first, o_4b second)
{
    return findByLoid(first, second);
}

void ow_OutSession::collectCheckObjects(vc_Collection<zel_PropertyObject>& objects)
{
    for (std::size_t i = pCheckObjects.size(); i-- > 0;) {
        try {
            if (zel_PropertyObject* object = pCheckObjects[i].get())
                objects.append(object);
        } catch (...) {
        }
    }
}

bool ow_OutSession::removeCheckObjects(const vc_Collection<zel_PropertyObject>& objects)
{
    if (objects.count() != 0 && prepareChange()) {
        dirty();
        for (uint32_t i = 0; i < objects.count(); ++i)
            if (zel_PropertyObject* object = objects.at(i))
                pCheckObjects.remove(object);
        noteChangeDone();
    }
    return pCheckObjects.size() != 0;
}

bool ow_OutSession::takeHeldObjects(const std::function<bool(zel_PropertyObject*)>& takeIfSelected,
                                    const std::function<void()>& takeFirstProject)
{
    bool any = false;
    for (std::size_t i = pCheckObjects.size(); i-- > 0;) {
        zel_PropertyObject* object = nullptr;
        try {
            object = pCheckObjects[i].get();
        } catch (...) {
            if (prepareChange()) {
                dirty();
                pCheckObjects.remove_at(i);
            }
            continue;
        }
        if (object && takeIfSelected(object))
            any = true;
    }
    // The project goes with its objects, so that the check-in reaches them from it.
    if (any)
        takeFirstProject();
    return any;
}

bool ow_OutSession::takeSelectedObjects(std::set<zel_PropertyObject*>& selection, std::set<zel_PropertyObject*>& taken,
                                        std::set<uint64_t>& references)
{
    return takeHeldObjects(
        [&](zel_PropertyObject* object) {
            if (selection.erase(object) == 0)
                return false;
            taken.insert(object);
            references.insert(object->loidWords());
            return true;
        },
        [&] {
            for (zel_PropertyObject* object : selection) {
                if (object && object->kindCode() == 4) {
                    taken.insert(object);
                    references.insert(object->loidWords());
                    selection.erase(object);
                    break;
                }
            }
        });
}

namespace {

// The identity words of an object as the check-in's id list keeps them:
// pLoid1 in the low four bytes, pLoid2 in the high four, bit for bit.
double* newIdentityDouble(zel_PropertyObject* object)
{
    const uint64_t words = object->loidWords();
    double packed = 0.0;
    static_assert(sizeof packed == sizeof words);
    std::memcpy(&packed, &words, sizeof packed);
    return new double(packed);
}

}  // namespace

bool ow_OutSession::takeSelectedObjects(vc_SSPCollection<zel_PropertyObject>& pool,
                                        vc_SSPCollection<zel_PropertyObject>& objects,
                                        vc_SortCollection<double>& objectIds)
{
    auto take = [&](uint32_t position) {
        zel_PropertyObject* object = pool.removeAt(position);
        objects.insert(object);
        objectIds.insert(newIdentityDouble(object));
    };
    return takeHeldObjects(
        [&](zel_PropertyObject* object) {
            const int32_t position = pool.indexOf(object);
            if (position < 0)
                return false;
            take(uint32_t(position));
            return true;
        },
        [&] {
            for (uint32_t i = 0; i < pool.count(); ++i) {
                zel_PropertyObject* object = pool.at(i);
                if (object && object->kindCode() == 4) {
                    take(i);
                    break;
                }
            }
        });
}

bool ow_OutSession::releaseSourceObjects(const vc_Collection<zel_PropertyObject>& objects,
                                         ow_CheckSession* checkSession)
{
    if (!prepareChange())
        return false;
    dirty();
    for (uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* source = objects.at(i) ? objectFromLoidWords(objects.at(i)) : nullptr;
        if (!source || !pCheckObjects.contains(source))
            continue;
        pCheckObjects.remove(source);
        if (checkSession)
            ow_CheckPrjManager::addToClosedSession(checkSession, source);
    }
    ow_Database& db = *getDatabaseMgr()->getDatabase();
    for (std::size_t i = pCheckObjects.size(); i-- > 0;) {
        bool valid = false;
        try {
            valid = db.isValidObject(pCheckObjects[i].get(), false);
        } catch (...) {
            valid = false;
        }
        if (!valid)
            pCheckObjects.remove_at(i);
    }
    noteChangeDone();
    return pCheckObjects.size() != 0;
}

void ow_OutSession::dropCheckLink(const PLink& link)
{
    PLinkVstr& links = pCheckObjects;
    if (!links.contains(link) || !prepareChange())
        return;
    dirty();
    links.remove(link);
    noteChangeDone();
}

int ow_OutSession::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_OutSession> p(obj);
    ow_OutSession* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_OutSession>::Pointer(), 52);
    int rc =
        describeBase(ctx, s, static_cast<zel_WorldObject*>(s), "zel_WorldObject", &zel_WorldObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pCheckObjects, "pCheckObjects", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNewInd, "pNewInd", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pDelInd, "pDelInd", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pLinkInd, "pLinkInd", 4, 1, "o_4b");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChgInd, "pChgInd", 4, 1, "o_4b");
    if (rc == 0)
        rc = describeString(ctx, s, s->pDatabase, "pDatabase");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pCheckSourcePrjMgr, "pCheckSourcePrjMgr");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pCheckTargetPrjMgr, "pCheckTargetPrjMgr");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer(),
                           PClassObject<zel_ObjectWithGraphic>::Pointer(), PClassObject<zel_WorldObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_OutSession, 65)
