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

void ow_OutSession::getIndexes(int& newObjects, int& deletions, int& links, int& changes) const
{
    newObjects = pNewInd;
    deletions = pDelInd;
    links = pLinkInd;
    changes = pChgInd;
}

void ow_OutSession::setIndexes(int newObjects, int deletions, int links, int changes)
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
    noteChangeDone();
    return true;
}

std::size_t ow_OutSession::collectCheckObjects(vc_Collection<zel_PropertyObject>& objects)
{
    for (std::size_t i = 0; i < pCheckObjects.size(); ++i) {
        try {
            if (zel_PropertyObject* object = pCheckObjects[i].get())
                objects.append(object);
        } catch (...) {
        }
    }
    return pCheckObjects.size();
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

bool ow_OutSession::takeOwnObjects(vc_SSPCollection<zel_PropertyObject>& pool,
                                   vc_SSPCollection<zel_PropertyObject>& taken, vc_SortCollection<double>& objectIds)
{
    auto take = [&](uint32_t position) {
        zel_PropertyObject* object = pool.removeAt(position);
        taken.insert(object);
        objectIds.insert(newIdentityDouble(object));
    };
    bool any = false;
    for (std::size_t i = pCheckObjects.size(); i-- > 0;) {
        zel_PropertyObject* object = nullptr;
        try {
            object = pCheckObjects[i].get();
        } catch (...) {
            if (prepareChange()) {
                dirty();
                pCheckObjects.remove_at(i);
                noteChangeDone();
            }
            continue;
        }
        if (!object)
            continue;
        if (const int32_t position = pool.indexOf(object); position >= 0) {
            take(uint32_t(position));
            any = true;
        }
    }
    if (!any)
        return false;
    // The project goes with its objects, so that the check-in reaches them from it.
    for (uint32_t i = 0; i < pool.count(); ++i) {
        zel_PropertyObject* object = pool.at(i);
        if (object && object->kindCode() == 4) {
            take(i);
            break;
        }
    }
    return true;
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
