// The exchange of changes between clients in multi-user update mode: each
// client publishes its queued actions into the inboxes of the other clients
// registered with the system database's update manager, and receives at every
// flush what the others recorded in its own inbox.
//
// Texts travel as UTF-8 with ";" escaped, so values holding ";" or characters
// outside any code page arrive unchanged; deleted objects travel by their
// 64-bit LOID. An inbox that cannot be changed when a client publishes keeps
// nothing lost: the notices wait in the publishing process and go with its
// next publish.

#include "ow_AppUpdateManager.h"

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_DBUpdateManager.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_KernelState.h"
#include "ow_UpdateNotices.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "win_codepage.h"
#include "zel_ErrorReport.h"
#include "zel_String.h"

#include <atomic>
#include <bit>
#include <map>
#include <mutex>
#include <vector>

namespace {

const char kExchangeUnit[] = "owappupdtmgr";

// True while this process publishes; a publish that starts meanwhile returns.
std::atomic<bool> g_publishing{false};

// Notices that an inbox could not take, by the inbox's LOID.
std::mutex g_pendingLock;
std::map<odb::Loid, ow_UpdateNotices>& pending()
{
    static std::map<odb::Loid, ow_UpdateNotices> waiting;
    return waiting;
}

std::string utf8(const vc_String& text)
{
    return text.copyAsUTF8();
}

vc_String fromUtf8(const std::string& text)
{
    return vc_String(win::utf8ToWide(text));
}

void reportFailure(const PError* error, int line)
{
    if (error != nullptr)
        reportCaughtDatabaseError(*error, kExchangeUnit, line);
    else
        reportCaughtException(kExchangeUnit, line);
}

class RefreshCount {
public:
    RefreshCount() { ow_KernelState::instance().countRefresh(true); }
    ~RefreshCount() { ow_KernelState::instance().countRefresh(false); }
    RefreshCount(const RefreshCount&) = delete;
    RefreshCount& operator=(const RefreshCount&) = delete;
};

bool isLive(zel_PropertyObject* object)
{
    return object != nullptr && theDatabase().isValidObject(object, true);
}

zel_PropertyObject* readLive(const PLink& link)
{
    try {
        if (link.is_null())
            return nullptr;
        auto* object = static_cast<zel_PropertyObject*>(link.get());
        return isLive(object) ? object : nullptr;
    } catch (...) {
        return nullptr;
    }
}

// The queues of a flush as notices; objects that carry the deleted mark are
// left out of links, changes and creations, deletions always go.
ow_UpdateNotices noticesOf(const vc_Collection<vc_LinkAction>& links, const vc_Collection<vc_ChangeAction>& changes,
                           const vc_Collection<vc_Action>& created, const vc_Collection<vc_DeleteAction>& deletes)
{
    ow_UpdateNotices notices;
    for (std::uint32_t i = 0; i < links.count(); ++i) {
        const vc_LinkAction* action = links.at(i);
        zel_PropertyObject* object = action ? action->object() : nullptr;
        if (!isLive(object))
            continue;
        zel_PropertyObject* linked = action->linkedObject();
        notices.links.push_back(
            {PLink(object), linked ? PLink(linked) : PLink(), o_2b(action->linkKind()), o_2b(action->removed())});
    }
    for (std::uint32_t i = 0; i < changes.count(); ++i) {
        const vc_ChangeAction* action = changes.at(i);
        zel_PropertyObject* object = action ? action->object() : nullptr;
        if (!isLive(object))
            continue;
        notices.changes.push_back(
            {PLink(object), ow_UpdateNotices::joinFields(
                                {utf8(action->propertyName()), utf8(action->oldValue()), utf8(action->newValue())})});
    }
    for (std::uint32_t i = 0; i < created.count(); ++i) {
        zel_PropertyObject* object = created.at(i) ? created.at(i)->object() : nullptr;
        if (isLive(object))
            notices.created.push_back(PLink(object));
    }
    for (std::uint32_t i = 0; i < deletes.count(); ++i) {
        const vc_DeleteAction* action = deletes.at(i);
        if (action == nullptr)
            continue;
        // The LOID's eight bytes, as they are: never a floating-point value.
        notices.deletions.push_back(
            {std::bit_cast<o_8b>(action->loid()), utf8(action->loidText()) + ";" + utf8(action->handles())});
    }
    return notices;
}

}  // namespace

// --- the notices ---------------------------------------------------------------------------------------------

void ow_UpdateNotices::append(const ow_UpdateNotices& later)
{
    links.insert(links.end(), later.links.begin(), later.links.end());
    changes.insert(changes.end(), later.changes.begin(), later.changes.end());
    created.insert(created.end(), later.created.begin(), later.created.end());
    deletions.insert(deletions.end(), later.deletions.begin(), later.deletions.end());
}

std::string ow_UpdateNotices::joinFields(const std::vector<std::string>& fields)
{
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += ';';
        for (char c : fields[i]) {
            if (c == '\\' || c == ';')
                text += '\\';
            text += c;
        }
    }
    return text;
}

std::vector<std::string> ow_UpdateNotices::splitFields(const std::string& text)
{
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            fields.back() += text[++i];
        } else if (c == ';') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

// --- the application update manager ---------------------------------------------------------------------------

bool ow_AppUpdateManager::hasTransactionId(uint64_t id) const
{
    return uint32_t(pTransId1) == uint32_t(id & 0xffffffffu) && uint32_t(pTransId2) == uint32_t(id >> 32);
}

int ow_AppUpdateManager::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_PropertyObject::refresh(refreshed);
    if (result != 1)
        return result;
    // Another client changed the register: the registers this client holds
    // in memory may be out of date as well. The set keeps the walk from
    // coming back here.
    for (std::size_t i = 0; i < pDBUpdtMgrs.size(); ++i) {
        if (!pDBUpdtMgrs[i].is_pinned())
            continue;
        try {
            if (ow_DBUpdateManager* manager = pDBUpdtMgrs.relative(i))
                manager->refresh(refreshed);
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, this, 0, kExchangeUnit,
                                      __LINE__);
        } catch (...) {
            reportObjectError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), this, 0, kExchangeUnit, __LINE__);
        }
    }
    return result;
}

bool ow_AppUpdateManager::attachToDBUpdateManager()
{
    ow_Database& db = theDatabase();
    ow_DBUpdateManager* manager = nullptr;
    try {
        {
            ow_DirtyHelper guard;
            const PLinkVstr found =
                PClassObject<ow_DBUpdateManager>::Pointer()->select(db.systemDbName().asAsciiChar(), 0, PPredicate());
            if (found.size() > 0)
                manager = static_cast<ow_DBUpdateManager*>(found[0].get());
        }
        if (manager == nullptr) {
            const vc_String previous = db.defaultDatabaseName();
            db.setDefaultDatabase(db.systemDbName());
            try {
                manager = new (PClassObject<ow_DBUpdateManager>::Pointer()) ow_DBUpdateManager();
            } catch (...) {
                db.setDefaultDatabase(previous);
                throw;
            }
            db.setDefaultDatabase(previous);
        }
        manager->addAppManager(this);
        return true;
    } catch (const PError& e) {
        reportFailure(&e, __LINE__);
    } catch (...) {
        reportFailure(nullptr, __LINE__);
    }
    return manager != nullptr;
}

bool ow_AppUpdateManager::detachFromDBUpdateManagers()
{
    if (!theDatabase().isValidObject(this, true))
        return true;
    std::vector<ow_DBUpdateManager*> managers;
    for (std::size_t i = 0; i < pDBUpdtMgrs.size(); ++i) {
        try {
            if (ow_DBUpdateManager* manager = pDBUpdtMgrs.relative(i))
                managers.push_back(manager);
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, this, 0, kExchangeUnit,
                                      __LINE__);
        }
    }
    for (ow_DBUpdateManager* manager : managers)
        manager->removeAppManager(this);
    return true;
}

ow_DBUpdateManager* ow_AppUpdateManager::dbUpdateManagerOf(const vc_String& database)
{
    for (std::size_t i = 0; i < pDBUpdtMgrs.size(); ++i) {
        try {
            ow_DBUpdateManager* manager = pDBUpdtMgrs.relative(i);
            if (manager != nullptr && theDatabase().databaseNameOf(manager) == database)
                return manager;
        } catch (const PError& e) {
            reportObjectDatabaseError(vc_String(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), e, this, 0, kExchangeUnit,
                                      __LINE__);
        }
    }
    return nullptr;
}

bool ow_AppUpdateManager::publishUpdates(const vc_Collection<vc_LinkAction>& links,
                                         const vc_Collection<vc_ChangeAction>& changes,
                                         const vc_Collection<vc_Action>& created,
                                         const vc_Collection<vc_DeleteAction>& deletes)
{
    bool anyPending = false;
    {
        std::lock_guard<std::mutex> lock(g_pendingLock);
        anyPending = !pending().empty();
    }
    const bool queued = links.count() != 0 || changes.count() != 0 || created.count() != 0 || deletes.count() != 0;
    if ((!queued && !anyPending) || g_publishing.exchange(true))
        return true;
    struct Clear {
        ~Clear() { g_publishing = false; }
    } clear;

    ow_Database& db = theDatabase();
    const ow_UpdateNotices notices = noticesOf(links, changes, created, deletes);
    // The other clients read the objects named here: they must be stored.
    db.commit();
    std::vector<ow_DBUpdateManager*> managers;
    for (std::size_t i = 0; i < pDBUpdtMgrs.size(); ++i) {
        try {
            if (ow_DBUpdateManager* manager = pDBUpdtMgrs.relative(i))
                managers.push_back(manager);
        } catch (const PError& e) {
            reportFailure(&e, __LINE__);
        }
    }
    for (ow_DBUpdateManager* manager : managers) {
        try {
            manager->distributeUpdates(this, notices);
        } catch (const PError& e) {
            reportFailure(&e, __LINE__);
        } catch (...) {
            reportFailure(nullptr, __LINE__);
        }
    }
    db.commit();
    return true;
}

bool ow_AppUpdateManager::recordUpdates(const ow_UpdateNotices& notices)
{
    if (notices.empty())
        return true;
    vc_SSPCollection<zel_PersistentObject> done;
    refresh(done);
    if (!prepareChange())
        return false;
    ow_Database& db = theDatabase();
    const vc_String previous = db.defaultDatabaseName();
    db.setDefaultDatabase(db.databaseNameOf(this));
    try {
        for (const ow_UpdateNotices::Link& link : notices.links) {
            pMajorObjs.add(link.object);
            pSubObjs.add(link.linked);
            pLinkTyp.add(link.kind);
            pActionTyp.add(link.removed);
        }
        for (const ow_UpdateNotices::Change& change : notices.changes) {
            pChangeObject.add(change.object);
            pAttribute.add(new (PClassObject<zel_String>::Pointer()) zel_String(change.text.c_str()));
        }
        for (const PLink& object : notices.created)
            pNewObject.add(object);
        for (const ow_UpdateNotices::Deletion& deletion : notices.deletions) {
            pDelObjectId.add(deletion.loid);
            pLoidAndAcadHandles.add(new (PClassObject<zel_String>::Pointer()) zel_String(deletion.text.c_str()));
        }
    } catch (...) {
        db.setDefaultDatabase(previous);
        throw;
    }
    db.setDefaultDatabase(previous);
    return true;
}

void ow_AppUpdateManager::dropInbox()
{
    if (!prepareChange())
        return;
    deleteTexts();
    pAttribute.set_size_bytes(0);
    pLoidAndAcadHandles.set_size_bytes(0);
}

void ow_AppUpdateManager::deleteTexts()
{
    for (LinkVstr<zel_String>* strings : {&pAttribute, &pLoidAndAcadHandles}) {
        for (std::size_t i = 0; i < strings->size(); ++i) {
            try {
                if (zel_String* stored = (*strings)[i].get())
                    static_cast<PObject*>(stored)->deleteobj();
            } catch (...) {
                // A text that is gone already needs no deleting.
            }
        }
    }
}

void ow_AppUpdateManager::inboxCounts(std::size_t& links, std::size_t& changes, std::size_t& created,
                                      std::size_t& deletes) const
{
    links = pMajorObjs.size();
    changes = pChangeObject.size();
    created = pNewObject.size();
    deletes = pLoidAndAcadHandles.size();
}

bool ow_AppUpdateManager::receiveUpdates(vc_Collection<vc_LinkAction>& links, vc_Collection<vc_ChangeAction>& changes,
                                         vc_Collection<vc_Action>& created, vc_Collection<vc_DeleteAction>& deletes)
{
    vc_SSPCollection<zel_PersistentObject> done;
    refresh(done);
    if (pMajorObjs.size() == 0 && pChangeObject.size() == 0 && pNewObject.size() == 0 &&
        pLoidAndAcadHandles.size() == 0)
        return true;
    // An inbox locked elsewhere keeps its notices for the next flush.
    if (!prepareChange())
        return false;

    vc_SSPCollection<zel_PersistentObject> refreshed;
    for (std::size_t i = 0; i < pMajorObjs.size(); ++i) {
        zel_PropertyObject* object = readLive(pMajorObjs[i]);
        zel_PropertyObject* linked = i < pSubObjs.size() ? readLive(pSubObjs[i]) : nullptr;
        if (object == nullptr && linked == nullptr)
            continue;
        const int kind = i < pLinkTyp.size() ? pLinkTyp.at(i) : 0;
        const int removed = i < pActionTyp.size() ? pActionTyp.at(i) : 0;
        for (zel_PropertyObject* o : {object, linked})
            if (o != nullptr)
                o->refresh(refreshed);
        links.append(new vc_LinkAction(object, linked, kind, removed));
    }
    pMajorObjs.set_size_bytes(0);
    pSubObjs.set_size_bytes(0);
    pLinkTyp.clear();
    pActionTyp.clear();

    for (std::size_t i = 0; i < pChangeObject.size(); ++i) {
        zel_PropertyObject* object = readLive(pChangeObject[i]);
        if (object == nullptr || i >= pAttribute.size())
            continue;
        std::string text;
        try {
            const zel_String* stored = pAttribute[i].get();
            if (stored == nullptr)
                continue;
            text = stored->asChar();
        } catch (...) {
            continue;
        }
        std::vector<std::string> fields = ow_UpdateNotices::splitFields(text);
        fields.resize(3);
        object->refresh(refreshed);
        changes.append(new vc_ChangeAction(object, fields[0].c_str(), fromUtf8(fields[1]).asWChar(),
                                           fromUtf8(fields[2]).asWChar(), 0));
    }
    pChangeObject.set_size_bytes(0);
    const auto dropStrings = [](LinkVstr<zel_String>& strings) {
        for (std::size_t i = strings.size(); i-- > 0;) {
            try {
                if (zel_String* stored = strings[i].get())
                    static_cast<PObject*>(stored)->deleteobj();
            } catch (const PError& e) {
                reportFailure(&e, __LINE__);
            } catch (...) {
                reportFailure(nullptr, __LINE__);
            }
        }
        strings.set_size_bytes(0);
    };
    dropStrings(pAttribute);

    for (std::size_t i = 0; i < pNewObject.size(); ++i)
        if (zel_PropertyObject* object = readLive(pNewObject[i]))
            created.append(new vc_Action(object));
    pNewObject.set_size_bytes(0);

    for (std::size_t i = 0; i < pLoidAndAcadHandles.size(); ++i) {
        try {
            const zel_String* stored = pLoidAndAcadHandles[i].get();
            if (stored == nullptr)
                continue;
            const std::string text = stored->asChar();
            const std::size_t at = text.find(';');
            const std::string loidText = text.substr(0, at);
            const std::string handles = at == std::string::npos ? std::string() : text.substr(at + 1);
            const o_8b loid = i < pDelObjectId.size() ? pDelObjectId.at(i) : 0;
            deletes.append(new vc_DeleteAction(fromUtf8(loidText), std::bit_cast<double>(loid), fromUtf8(handles)));
        } catch (const PError& e) {
            reportFailure(&e, __LINE__);
        } catch (...) {
            reportFailure(nullptr, __LINE__);
        }
    }
    dropStrings(pLoidAndAcadHandles);
    pDelObjectId.clear();

    theDatabase().markChangedAndCommit();
    return true;
}

// --- the database update manager ----------------------------------------------------------------------------------

int ow_DBUpdateManager::refresh(vc_SSPCollection<zel_PersistentObject>& refreshed)
{
    const int result = zel_PropertyObject::refresh(refreshed);
    if (result != 1)
        return result;
    for (std::size_t i = 0; i < pAppMgrs.size(); ++i) {
        if (!pAppMgrs[i].is_pinned())
            continue;
        try {
            if (ow_AppUpdateManager* manager = pAppMgrs.relative(i))
                manager->refresh(refreshed);
        } catch (...) {
            // An inbox that cannot be read now is read when it is used.
        }
    }
    return result;
}

void ow_DBUpdateManager::addAppManager(ow_AppUpdateManager* manager)
{
    if (manager == nullptr || !prepareChange() || !manager->prepareChange())
        return;
    if (!pAppMgrs.contains(manager))
        pAppMgrs.add(manager);
    theDatabase().markChangedAndCommit();
}

void ow_DBUpdateManager::removeAppManager(ow_AppUpdateManager* manager)
{
    if (manager == nullptr || !prepareChange() || !manager->prepareChange())
        return;
    pAppMgrs.remove(manager);
    theDatabase().markChangedAndCommit();
}

bool ow_DBUpdateManager::clean(bool repair, int mode)
{
    bool result = zel_PropertyObject::clean(repair, mode);
    // Inboxes whose side of the link had lost this register: with mode 2 they are linked again on both sides.
    std::vector<ow_AppUpdateManager*> remembered;
    for (std::size_t i = pAppMgrs.size(); i-- > 0;) {
        ow_AppUpdateManager* manager = nullptr;
        bool readable = true;
        try {
            manager = pAppMgrs.relative(i);
            readable = manager != nullptr;
        } catch (...) {
            readable = false;
        }
        if (!readable) {
            result = true;
            if (repair && prepareChange())
                pAppMgrs.shift_over_index(i);
            continue;
        }
        if (mode != 0 && !manager->databaseManagers().contains(this)) {
            result = true;
            if (prepareChange()) {
                pAppMgrs.shift_over_index(i);
                if (mode == 2)
                    remembered.push_back(manager);
            }
        }
    }
    if (repair && !remembered.empty() && prepareChange())
        for (ow_AppUpdateManager* manager : remembered)
            if (manager->prepareChange())
                pAppMgrs.add(manager);
    return result;
}

void ow_DBUpdateManager::distributeUpdates(ow_AppUpdateManager* publisher, const ow_UpdateNotices& notices)
{
    vc_SSPCollection<zel_PersistentObject> done;
    refresh(done);
    std::vector<odb::Loid> reached;
    for (std::size_t i = 0; i < pAppMgrs.size(); ++i) {
        ow_AppUpdateManager* inbox = nullptr;
        bool recorded = false;
        odb::Loid id = pAppMgrs[i].loid();
        try {
            inbox = pAppMgrs.relative(i);
            if (inbox == nullptr || inbox == publisher)
                continue;
            reached.push_back(id);
            ow_UpdateNotices all;
            {
                std::lock_guard<std::mutex> lock(g_pendingLock);
                auto it = pending().find(id);
                if (it != pending().end())
                    all = it->second;
            }
            all.append(notices);
            {
                // An inbox its client holds right now is not waited for:
                // under the refresh count a lock conflict gives up at once,
                // and the notices wait for the next publish.
                RefreshCount quick;
                recorded = inbox->recordUpdates(all);
            }
            std::lock_guard<std::mutex> lock(g_pendingLock);
            if (recorded)
                pending().erase(id);
            else
                pending()[id] = all;
        } catch (...) {
            // A register entry that cannot be read or written: the register
            // cleans itself; when that removed the entry, the next one now
            // holds this position.
            const std::size_t before = pAppMgrs.size();
            clean(true, 1);
            if (pAppMgrs.size() < before && i < pAppMgrs.size())
                --i;
        }
    }
    // Inboxes that left the register wait for nothing any more.
    std::lock_guard<std::mutex> lock(g_pendingLock);
    for (auto it = pending().begin(); it != pending().end();) {
        bool known = false;
        for (std::size_t i = 0; i < pAppMgrs.size() && !known; ++i)
            known = pAppMgrs[i].loid() == it->first;
        it = known ? std::next(it) : pending().erase(it);
    }
}
