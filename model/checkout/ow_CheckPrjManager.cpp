// Source unit owcheckprjmgr: ow_CheckPrjManager, its life cycle, the
// recording switch and the clearing of its change lists.

#include "ow_CheckPrjManager.h"

#include "PDOM.h"
#include "PError.h"
#include "ow_CheckSession.h"
#include "ow_ModelGuards.h"
#include "ow_OutSession.h"
#include "ow_TypeManager.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_SchemaListTypes.h"
#include "zel_SchemaSupport.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <mutex>
#include <string>
#include <unordered_map>

using namespace zel_schema;

namespace {

const char kCheckPrjManagerUnit[] = "owcheckprjmgr";

// The objects an out session holds checked out.
struct OutSessionAccess : ow_OutSession {
    using ow_OutSession::pCheckObjects;
};
std::size_t checkObjectCount(ow_OutSession* session)
{
    return (session->*(&OutSessionAccess::pCheckObjects)).size();
}

bool listHolds(const zel_TypeNumberList& list, o_2b number)
{
    for (std::uint32_t i = 0; i < list.count(); ++i)
        if (list.at(i) == number)
            return true;
    return false;
}

// The managers registered with the update manager, by address: the session
// each registered in and its identity then. A stored object is freed with its
// session (and may be dropped from the cache) without its destructor, so a
// registration can outlive its manager; startRecording and stopRecording are
// the only writers.
struct Recording {
    uint64_t session;
    odb::Loid identity;
};
std::mutex g_recordingLock;
std::unordered_map<const void*, Recording>& recordings()
{
    static auto* table = new std::unordered_map<const void*, Recording>();
    return *table;
}

uint64_t currentSession()
{
    return dom ? odb::fromUid(dom->gettransid()) : 0;
}

// Whether context is the manager that registered there, in the session it
// registered in. The memory at context is read only when a live manager of
// the session starts there.
bool stillRecording(const void* context)
{
    Recording recording{};
    {
        std::lock_guard<std::mutex> lock(g_recordingLock);
        const auto found = recordings().find(context);
        if (found == recordings().end())
            return false;
        recording = found->second;
    }
    if (recording.session != currentSession())
        return false;
    bool ofClass = false;
    bool deleted = false;
    if (!odb::isLiveObjectOf(context, PClassObject<ow_CheckPrjManager>::Pointer(), ofClass, deleted) || !ofClass ||
        deleted)
        return false;
    return static_cast<const ow_CheckPrjManager*>(context)->getloid() == recording.identity;
}

}  // namespace

ow_CheckPrjManager::ow_CheckPrjManager()
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_CheckPrjManager>::Pointer()->vppConstruct(this);
    // Position 0 stays empty, so the first new object recorded is number 1.
    pNewObj.add(PLink());
}

ow_CheckPrjManager::ow_CheckPrjManager(zel_Project* project)
{
    if (vpp_o_during_scap_p())
        return;
    PClassObject<ow_CheckPrjManager>::Pointer()->vppConstruct(this);
    pNewObj.add(PLink());
    if (project)
        pProject.set(project);
}

ow_CheckPrjManager::ow_CheckPrjManager(_V_ACT* act)
    : zel_PropertyObject(act), pNewObj(act), pDelObj(act), pMajObj(act), pSubObj(act), pLinkTyp(act), pChgObj(act),
      pChgStr(act), pUcChgStr(act), pProject(act), pCheckSource(act), pCheckTarget(act), pClosedSessions(act)
{}

ow_CheckPrjManager::~ow_CheckPrjManager() noexcept(false)
{
    stopRecording();
    freeNewObjectCache();
    freeDeletionCache();
    if (!checkPersistent())
        return;
    clearChangeLists();
    // The out sessions go with the manager; closed sessions are history and stay.
    for (BiLinkVstr<ow_OutSession>* sessions : {&pCheckSource, &pCheckTarget}) {
        for (std::size_t i = sessions->size(); i-- > 0;) {
            ow_model::guardAccess(this, kCheckPrjManagerUnit, __LINE__, [&] {
                if (i < sessions->size())
                    delete sessions->relative(i);
            });
        }
    }
    ow_model::guardAccess(this, kCheckPrjManagerUnit, __LINE__, [&] {
        if (pProject.get())
            pProject.set(nullptr);
    });
}

zel_Project* ow_CheckPrjManager::project()
{
    zel_Project* owner = nullptr;
    ow_model::guardAccess(this, kCheckPrjManagerUnit, __LINE__, [&] { owner = pProject.get(); });
    return owner;
}

bool ow_CheckPrjManager::clean(bool repair, int checkLinks)
{
    bool broken = zel_PropertyObject::clean(repair, checkLinks);
    auto cleanVector = [&](auto& sessions, auto ownerOf) {
        for (std::size_t i = sessions.size(); i-- > 0;) {
            bool unreadable = false;
            bool foreign = false;
            try {
                auto* session = sessions.relative(i);
                unreadable = session == nullptr;
                foreign = session && checkLinks && ownerOf(session) != this;
            } catch (...) {
                unreadable = true;
            }
            if (!unreadable && !foreign)
                continue;
            broken = true;
            if ((foreign || repair) && prepareChange()) {
                dirty();
                sessions.shift_over_index(i);
            }
        }
    };
    cleanVector(pCheckSource, [](ow_OutSession* session) { return session->sourceManager(); });
    cleanVector(pCheckTarget, [](ow_OutSession* session) { return session->targetManager(); });
    cleanVector(pClosedSessions, [](ow_CheckSession* session) { return session->pCheckPrjMgr.get(); });
    try {
        zel_Project* owner = pProject.get();
        if (owner && checkLinks && owner->getCheckPrjManager() != this && prepareChange() && owner->prepareChange()) {
            dirty();
            owner->dirty();
            pProject.set(nullptr);
            pProject.set(owner);
        }
    } catch (...) {
        broken = true;
    }
    for (std::size_t i = pNewObj.size(); i-- > 0;) {
        try {
            (void)pNewObj[i].get();
        } catch (...) {
            if (prepareChange()) {
                dirty();
                pNewObj[i] = PLink();
            }
        }
    }
    if (pChgObj.size() != pUcChgStr.size() && prepareChange()) {
        broken = true;
        dirty();
        while (pChgObj.size() > pUcChgStr.size())
            pChgObj.remove_at(pChgObj.size() - 1);
        while (pUcChgStr.size() > pChgObj.size())
            pUcChgStr.remove_at(pUcChgStr.size() - 1);
    }
    if (pUcChgStr.size() != 0 && dom) {
        try {
            const std::string database = databaseName().asChar();
            dom->greadobjs(pUcChgStr, database.c_str(), dom->get_default_lock());
        } catch (...) {
        }
    }
    for (std::size_t i = pUcChgStr.size(); i-- > 0;) {
        try {
            (void)pUcChgStr[i].get();
        } catch (...) {
            broken = true;
            if (prepareChange()) {
                dirty();
                pUcChgStr[i] = PLink();
            }
        }
    }
    return broken;
}

void ow_CheckPrjManager::collectOutSessions(BiLinkVstr<ow_OutSession>& sessions, const char* typeCode, bool withClosed,
                                            vc_Collection<zel_PropertyObject>& result, const zel_TypeNumberList& listA)
{
    if (sessions.size() == 0)
        return;
    ow_TypeManager* types = typeManager();
    if (!types || !listHolds(listA, types->typeNumber(zel_String(typeCode))))
        return;
    for (std::size_t i = 0; i < sessions.size();) {
        bool dropped = false;
        try {
            ow_OutSession* session = sessions.relative(i);
            if (session && checkObjectCount(session) == 0) {
                // A session that holds nothing any more is over.
                if (prepareChange()) {
                    dirty();
                    sessions.remove(session);
                    noteChangeDone();
                    dropped = true;
                }
            } else if (session) {
                result.append(session);
            }
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, kCheckPrjManagerUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kCheckPrjManagerUnit, __LINE__);
        }
        if (!dropped)
            ++i;
    }
    if (!withClosed)
        return;
    for (std::size_t i = 0; i < pClosedSessions.size(); ++i) {
        try {
            if (ow_CheckSession* session = pClosedSessions.relative(i))
                result.append(session);
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, kCheckPrjManagerUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kCheckPrjManagerUnit, __LINE__);
        }
    }
}

void ow_CheckPrjManager::collectSubObjects(vc_Collection<zel_PropertyObject>& result, int linkKinds,
                                           const zel_TypeNumberList& listA, const zel_TypeNumberList& /*listB*/)
{
    if (!(linkKinds & ow_LinkKind::STRUCTURE))
        return;
    collectOutSessions(pCheckSource, "VCS-COSS", true, result, listA);
    collectOutSessions(pCheckTarget, "VCS-CISS", false, result, listA);
}

// --- recording -----------------------------------------------------------------------------------------

void ow_CheckPrjManager::startRecording()
{
    {
        std::lock_guard<std::mutex> lock(g_recordingLock);
        // An entry left at this address by a manager gone with its session
        // now stands for this one.
        recordings()[this] = Recording{currentSession(), getloid()};
    }
    zel_ChangeNotices::current()->addObserver(this, &ow_CheckPrjManager::updateCallback, nullptr, nullptr, nullptr,
                                              nullptr);
}

void ow_CheckPrjManager::stopRecording()
{
    forgetRecording(this);
}

void ow_CheckPrjManager::forgetRecording(const void* manager)
{
    {
        std::lock_guard<std::mutex> lock(g_recordingLock);
        recordings().erase(manager);
    }
    zel_ChangeNotices::current()->removeObserver(const_cast<void*>(manager));
}

bool ow_CheckPrjManager::isRecording(const void* manager)
{
    return stillRecording(manager);
}

bool ow_CheckPrjManager::updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                                        const vc_Collection<vc_ChangeAction>& changes,
                                        const vc_Collection<vc_Action>& created,
                                        const vc_Collection<vc_DeleteAction>& deletes)
{
    if (!context)
        return false;
    // A registration whose manager ended with its session, or whose place
    // now holds another object, goes: the memory there is not the manager's.
    if (!stillRecording(context)) {
        forgetRecording(context);
        return false;
    }
    return static_cast<ow_CheckPrjManager*>(context)->recordActions(links, changes, created, deletes);
}

// --- lists and sessions ----------------------------------------------------------------------------------

int ow_CheckPrjManager::clearChangeLists()
{
    const bool fresh = pNewObj.size() == 0 || (pNewObj.size() == 1 && pNewObj[0].is_null());
    if (fresh && pUcChgStr.size() == 0 && pDelObj.size() == 0 && pMajObj.size() == 0 && pSubObj.size() == 0 &&
        pLinkTyp.size() == 0 && pChgObj.size() == 0)
        return 0;
    if (!prepareChange())
        return 0;
    dirty();
    const std::string database = databaseName().asChar();
    if (pUcChgStr.size() != 0) {
        try {
            if (dom) {
                dom->greadobjs(pUcChgStr, database.c_str(), dom->get_default_lock());
                dom->gdeleteobjs(pUcChgStr, database.c_str());
            } else {
                for (std::size_t i = 0; i < pUcChgStr.size(); ++i)
                    delete pUcChgStr[i].get();
            }
        } catch (const PError& error) {
            reportCaughtDatabaseError(error, kCheckPrjManagerUnit, __LINE__);
            // One by one, so that no text stays behind because of another.
            for (std::size_t i = 0; i < pUcChgStr.size(); ++i) {
                try {
                    delete pUcChgStr[i].get();
                } catch (...) {
                }
            }
        } catch (...) {
            reportCaughtException(kCheckPrjManagerUnit, __LINE__);
            for (std::size_t i = 0; i < pUcChgStr.size(); ++i) {
                try {
                    delete pUcChgStr[i].get();
                } catch (...) {
                }
            }
        }
        pUcChgStr.release();
    }
    try {
        pNewObj.release();
        pNewObj.add(PLink());
        pDelObj.clear();
        pMajObj.clear();
        pSubObj.clear();
        pChgObj.clear();
        pLinkTyp.clear();
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, kCheckPrjManagerUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kCheckPrjManagerUnit, __LINE__);
    }
    noteChangeDone();
    return 0;
}

void ow_CheckPrjManager::pruneSessions()
{
    for (BiLinkVstr<ow_OutSession>* sessions : {&pCheckSource, &pCheckTarget}) {
        for (std::size_t i = sessions->size(); i-- > 0;) {
            bool dead = false;
            try {
                ow_OutSession* session = sessions->relative(i);
                dead = !session || checkObjectCount(session) == 0;
            } catch (...) {
                reportCaughtException(kCheckPrjManagerUnit, __LINE__);
                dead = true;
            }
            if (!dead)
                continue;
            dirty();
            sessions->shift_over_index(i);
        }
    }
    if (pCheckSource.size() == 0 && pCheckTarget.size() == 0)
        clearChangeLists();
}

bool ow_CheckPrjManager::hasOutSession(const ow_OutSession* session)
{
    for (BiLinkVstr<ow_OutSession>* sessions : {&pCheckSource, &pCheckTarget}) {
        for (std::size_t i = 0; i < sessions->size(); ++i) {
            bool equal = false;
            ow_model::guardAccess(this, kCheckPrjManagerUnit, __LINE__,
                                  [&] { equal = sessions->relative(i) == session; });
            if (equal)
                return true;
        }
    }
    return false;
}

void ow_CheckPrjManager::listSizes(int32_t& newObjects, int32_t& deletions, int32_t& links, int32_t& changes) const
{
    newObjects = int32_t(pNewObj.size());
    deletions = int32_t(pDelObj.size());
    links = int32_t(pMajObj.size());
    changes = int32_t(pChgObj.size());
}

bool ow_CheckPrjManager::convertChangeTextsToWide()
{
    if (!prepareChange())
        return false;
    if (pUcChgStr.size() != 0)
        return true;
    try {
        dirty();
        ow_model::DefaultDatabaseSwitch here(this);
        for (std::size_t i = 0; i < pChgStr.size(); ++i) {
            const zel_String* narrow = nullptr;
            try {
                narrow = pChgStr[i].get();
            } catch (...) {
            }
            if (!narrow) {
                // Keeps the positions parallel to pChgObj.
                pUcChgStr.add(PLink());
                continue;
            }
            pUcChgStr.add(new (PClassObject<zel_UcString>::Pointer()) zel_UcString(narrow->asChar()));
        }
        for (std::size_t i = 0; i < pChgStr.size(); ++i) {
            try {
                delete pChgStr[i].get();
            } catch (...) {
            }
        }
        pChgStr.release();
        return true;
    } catch (...) {
        return false;
    }
}

int ow_CheckPrjManager::_V_pclass_init(_V_Context* ctx, void* obj)
{
    Prototype<ow_CheckPrjManager> p(obj);
    ow_CheckPrjManager* s = p.get();
    if (!s)
        return 8804;
    setCount(ctx, PClassObject<ow_CheckPrjManager>::Pointer(), 43);
    int rc = describeBase(ctx, s, static_cast<zel_PropertyObject*>(s), "zel_PropertyObject",
                          &zel_PropertyObject::_V_pclass_init);
    if (rc == 0)
        rc = attribute(ctx, s, &s->pNewObj, "pNewObj", 8, -1, "zel_PropertyObject");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pDelObj, "pDelObj");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pMajObj, "pMajObj");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pSubObj, "pSubObj");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pLinkTyp, "pLinkTyp");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pChgObj, "pChgObj");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pChgStr, "pChgStr", 8, -1, "zel_String");
    if (rc == 0)
        rc = attribute(ctx, s, &s->pUcChgStr, "pUcChgStr", 8, -1, "zel_UcString");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pProject, "pProject");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pCheckSource, "pCheckSource");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pCheckTarget, "pCheckTarget");
    if (rc == 0)
        rc = describeRegistered(ctx, s, s->pClosedSessions, "pClosedSessions");
    if (rc == 0)
        writeSuperClasses(ctx, s, static_cast<PObject*>(s),
                          {PClassObject<zel_PersistentObject>::Pointer(), PClassObject<zel_PropertyObject>::Pointer()});
    return rc;
}

ZEL_PERSISTENT_CLASS_OBJECT(ow_CheckPrjManager, 68)

// The inverse pairs of the two-way links this class declares.
const int ow_CheckPrjManager::s_pairCheckSource = register_bilink_inverse(
    PClassObject<ow_CheckPrjManager>::Pointer(), PClassObject<ow_OutSession>::Pointer(),
    memberOffset(&ow_CheckPrjManager::pCheckSource), memberOffset(&ow_OutSession::pCheckSourcePrjMgr));
const int ow_CheckPrjManager::s_pairCheckTarget = register_bilink_inverse(
    PClassObject<ow_CheckPrjManager>::Pointer(), PClassObject<ow_OutSession>::Pointer(),
    memberOffset(&ow_CheckPrjManager::pCheckTarget), memberOffset(&ow_OutSession::pCheckTargetPrjMgr));
const int ow_CheckPrjManager::s_pairClosedSessions = register_bilink_inverse(
    PClassObject<ow_CheckPrjManager>::Pointer(), PClassObject<ow_CheckSession>::Pointer(),
    memberOffset(&ow_CheckPrjManager::pClosedSessions), memberOffset(&ow_CheckSession::pCheckPrjMgr));
