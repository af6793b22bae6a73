// Object identity: database names of objects, validity of kept pointers,
// LOID texts, transaction ids, lock holders, other sessions, threads.

#include "ow_Database.h"

#include "ow_DatabaseDetail.h"
#include "ow_DatabaseServices.h"

#include "PDOM.h"
#include "PError.h"
#include "VSession.h"
#include "odb_activity.h"
#include "ow_accessData.h"
#include "win_memory.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_Object.h"
#include "zel_PersistentObject.h"
#include "zel_UcString.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using odbase::kUnit;

namespace {

// The object that holds a value embedded in it, else the object itself.
const PObject* topObject(const PObject* object)
{
    const uintptr_t header = object->_v_header();
    if (header & 1u)
        return reinterpret_cast<const PObject*>(header & ~uintptr_t(1));
    return object;
}

// The header word of an object that may have been released, read without
// touching the memory through the pointer.
bool readHeader(const PObject* object, uintptr_t& header)
{
    return win::ReadProcessMemory(object, &header, sizeof header);
}

// A transient object's header is 0 or its announced class with bit 2; a
// persistent object's is its descriptor, an embedded value's its owner.
bool isTransientHeader(uintptr_t header)
{
    return header == 0 || (header & 3u) == 2u;
}

// Whether the memory of a kept object can be used: a live object of the
// session (its cache knows it), or a transient object. A released persistent
// object is neither, and its memory is never read through the pointer.
// live says which of the two it was: the memory of a live object is the
// cache's own and is read directly, without probing it.
bool isUsableMemory(const PObject* object, bool* live = nullptr)
{
    if (live)
        *live = false;
    if (odb::isLiveObject(object)) {
        if (live)
            *live = true;
        return true;
    }
    uintptr_t header = 0;
    return readHeader(object, header) && isTransientHeader(header);
}

}  // namespace

vc_String ow_Database::databaseNameOf(const zel_PersistentObject* object)
{
    if (!object || !object->checkPersistent())
        return vc_String();
    vc_String name;
    try {
        // An embedded value lies in the database of the object that holds it.
        if (char* remote = PLink::fromLoid(topObject(object)->getloid()).findremoteobj()) {
            name = remote;
            std::free(remote);
        }
    } catch (const PError& e) {
        name.clear();
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        name.clear();
        reportCaughtException(kUnit, __LINE__);
    }
    if (vc_TokenString(name, vc_String(L"@")).wordNumber() < 2) {
        name += L"@";
        name += localHostName();
    }
    return name;
}

bool ow_Database::isValidObject(const zel_PersistentObject* object, bool checkDeleted)
{
    bool lasting = false;
    return isValidObject(object, checkDeleted, lasting);
}

std::uint64_t ow_Database::validityChanges() const
{
    // Both counts only grow: their sum changes whenever one does.
    return odb::cacheChanges() + odbase::accessRecordChanges();
}

bool ow_Database::isValidObject(const zel_PersistentObject* object, bool checkDeleted, bool& lasting)
{
    lasting = false;
    if (!object)
        return false;
    bool live = false;
    // A live object's class and the session's deleted mark come with the
    // look that finds it live (the checks below would look it up twice more).
    bool ofPersistentClass = false;
    bool deleted = false;
    try {
        live = odb::isLiveObjectOf(object, PClassObject<zel_PersistentObject>::Pointer(), ofPersistentClass, deleted);
        uintptr_t header = 0;
        if (!live && !(readHeader(object, header) && isTransientHeader(header)))
            return false;
        // A transient object may have been released: its fields are probed
        // before they are read. A live object's are read as they are.
        const ow_DatabaseModel& model = ow_DatabaseModel::current();
        const int32_t* optionsAt = model.optionsField(object);
        void* const* recordAt = model.accessStructField(object);
        if (!optionsAt || !recordAt)
            return false;
        void* record = nullptr;
        if (live) {
            record = *recordAt;
        } else {
            int32_t options = 0;
            if (!win::ReadProcessMemory(optionsAt, &options, sizeof options))
                return false;
            if (!win::ReadProcessMemory(recordAt, &record, sizeof record))
                return false;
        }
        // The record is one of ours only when the list holds it: the list is
        // compared by address, so an unknown pointer is never followed.
        if (record) {
            if (reinterpret_cast<uintptr_t>(record) == uintptr_t(0xCCCCCCCCCCCCCCCCull))
                return false;
            if (m_accessRecords.indexOf(static_cast<const ow_accessData*>(record)) < 0)
                return false;
        }
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return false;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return false;
    }
    if (live) {
        // What isValidPersistent asks of a live object: one of the persistent
        // classes, not deleted in the session.
        if (!ofPersistentClass || deleted)
            return false;
        if (checkDeleted && ow_DatabaseModel::current().isPropertyObject(object) &&
            ow_DatabaseModel::current().isDeleted(object))
            return false;
        lasting = true;
        return true;
    }
    return isValidPersistent(object, checkDeleted);
}

bool ow_Database::isValidPersistent(const zel_PersistentObject* object, bool checkDeleted)
{
    bool live = false;
    if (!object || !isUsableMemory(object, &live))
        return false;
    const PClass* cls = object->whatSlot();
    if (!cls || (!live && win::IsBadReadPtr(cls, 32)))
        return false;

    PLink link;
    try {
        if (!object->checkPersistent())
            return true;
        link = PLink(topObject(object));
        if (!link.isinstanceof(PClassObject<zel_PersistentObject>::Pointer()))
            link.clear();
    } catch (...) {
        link.clear();
    }
    try {
        if (link.is_null() || link.is_deleted())
            return false;
    } catch (...) {
        return false;
    }
    if (checkDeleted && ow_DatabaseModel::current().isPropertyObject(object) &&
        ow_DatabaseModel::current().isDeleted(object))
        return false;
    return true;
}

// --- LOID texts ---------------------------------------------------------------------------------------------------

zel_String ow_Database::loidText(const PObject* object)
{
    char buffer[28] = "";
    if (!object || !odbase::hasClient() || !isSessionOpen())
        return zel_String(buffer);
    try {
        const odb::Loid loid = topObject(object)->getloid();
        if (loid)
            dom->printloid(PLink::fromLoid(loid), buffer);
    } catch (const PError& e) {
        buffer[0] = 0;
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        buffer[0] = 0;
        reportCaughtException(kUnit, __LINE__);
    }
    return zel_String(buffer);
}

void ow_Database::printLoid(const PLink& object, char* buffer)
{
    if (!buffer || !odbase::hasClient() || !isSessionOpen())
        return;
    try {
        dom->printloid(object, buffer);
    } catch (const PError& e) {
        vc_String message;
        message.format(L"%s   %hs(%d)caught database exception: %hs", dateTimeText().asWChar(), kUnit, __LINE__,
                       e.description());
        zel_Object::reportError(zel_UcString(message.asWChar()));
    }
}

PLink ow_Database::linkFromLoid(const char* text)
{
    if (!text || !*text || !odbase::hasClient() || !isSessionOpen())
        return PLink();
    try {
        const PLink link = dom->scanloid(text);
        if (link.as<zel_PersistentObject>())
            return link;
    } catch (...) {
    }
    return PLink();
}

zel_PersistentObject* ow_Database::objectFromLoid(const zel_String& text)
{
    try {
        return linkFromLoid(text.asChar()).as<zel_PersistentObject>();
    } catch (...) {
        return nullptr;
    }
}

zel_PersistentObject* ow_Database::objectFromUid(uint32_t low, uint32_t high)
{
    if (!odbase::hasClient() || !isSessionOpen())
        return nullptr;
    try {
        o_uid uid;
        uid.word[0] = low;
        uid.word[1] = high;
        const o_object cod = dom->getcod(uid);
        zel_PersistentObject* object = PLink(cod).as<zel_PersistentObject>();
        return ow_DatabaseModel::current().isPropertyObject(object) ? object : nullptr;
    } catch (...) {
        return nullptr;
    }
}

bool ow_Database::transactionId(uint32_t& low, uint32_t& high)
{
    low = 0;
    high = 0;
    if (!odbase::hasClient())
        return true;
    o_uid id;
    dom->gettransid(id);
    low = id.word[0];
    high = id.word[1];
    return true;
}

// --- locks and sessions -------------------------------------------------------------------------------------------------

void ow_Database::lockHolderText(const zel_PersistentObject* object, int16_t& lockMode, vc_String& text)
{
    text.clear();
    if (!object)
        return;
    const odb::Loid loid = topObject(object)->getloid();
    std::vector<o_lockinfo> locks;
    std::vector<o_transinfo> transactions;
    std::vector<o_connectinfo> connections;
    o_uid own;
    if (odbase::hasClient()) {
        try {
            // The activity of the database that holds the object, which need
            // not be the default database.
            char* name = loid ? PLink::fromLoid(loid).findremoteobj() : nullptr;
            const std::string database = name ? name : "";
            std::free(name);
            dom->getactivityinfo(database.c_str(), nullptr, &locks, &transactions, &connections);
            dom->gettransid(own);
        } catch (const PError& e) {
            lockMode = 1;
            reportCaughtDatabaseError(e, kUnit, __LINE__);
            return;
        }
    }
    if (locks.empty()) {
        lockMode = 0;
        return;
    }
    // The session's own lock blocks nobody: the holder wanted is another session.
    const o_lockinfo* held = nullptr;
    for (const o_lockinfo& lock : locks)
        if (odb::fromUid(lock.object) == loid && odb::fromUid(lock.transaction) != odb::fromUid(own)) {
            held = &lock;
            break;
        }
    if (!held)
        return;
    lockMode = static_cast<int16_t>(held->mode);
    if (lockMode == 0)
        return;
    int32_t connection = 0;
    for (const o_transinfo& transaction : transactions)
        if (odb::fromUid(transaction.id) == odb::fromUid(held->transaction)) {
            connection = transaction.connection;
            break;
        }
    if (connection == 0)
        return;
    for (const o_connectinfo& c : connections)
        if (c.id == connection) {
            text = zel_LangInterface::langStr(vc_String(L"CHECK_CLIENT"));
            text += L" ";
            text += vc_String(c.client.c_str());
            text += L", PID: ";
            text += vc_String(std::to_wstring(c.pid));
        }
}

bool ow_Database::isOpenedElsewhere(const vc_String& name)
{
    const vc_String database = resolvedName(name);
    if (!odbase::hasClient())
        return false;
    try {
        std::vector<o_connectinfo> connections;
        dom->getactivityinfo(odbase::ascii(database).c_str(), nullptr, nullptr, nullptr, &connections);
        int sessions = 0;
        for (const o_connectinfo& c : connections)
            if (c.session == m_productName.asChar())
                ++sessions;
        return sessions >= 2;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return true;
}

bool ow_Database::isProjectDatabaseName(const vc_String& name) const
{
    const vc_TokenString database(vc_TokenString(name, vc_String(L"@")).word(0), vc_String(L"."));
    vc_String extension = database.word(database.wordNumber() - 1);
    return extension.toLower() == L"prj";
}

void ow_Database::attachThread()
{
    if (VSession* session = VSession::set_session(m_productName.asChar(), 0))
        session->set_default_lock(NOLOCK);
}

void ow_Database::detachThread()
{
    VSession::set_session(nullptr, 0);
}
