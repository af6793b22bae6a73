#include "ow_Database.h"

#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "VSession.h"
#include "odb_c.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Environment.h"
#include "win_system.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_PersistentObject.h"
#include "zel_String.h"

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const char kUnit[] = "ODBASE";

// Use count per object of the fast-release accounting; guarded by the
// database object's layer lock. Keyed by identity only: the objects are
// never touched through it.
std::map<const zel_PersistentObject*, int32_t>& objectUse()
{
    static std::map<const zel_PersistentObject*, int32_t> uses;
    return uses;
}

// The object that holds a value embedded in it, else the object itself.
const PObject* topObject(const PObject* object)
{
    const uintptr_t header = object->_v_header();
    if (header & 1u)
        return reinterpret_cast<const PObject*>(header & ~uintptr_t(1));
    return object;
}

ow_KernelState& kernelState()
{
    return ow_GlobalContext::instance().kernelState();
}

}  // namespace

bool ow_Database::isSessionOpen() const
{
    return VSession::current() != nullptr || kernelState().isSessionForcedOpen();
}

void ow_Database::commit()
{
    if (!dom || !VSession::current())
        return;
    try {
        dom->checkpointcommit();
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return;
    }
    // Locks of committed objects go back, so that another session waiting
    // for one of them can go on.
    try {
        PLinkVstr notDowngraded;
        dom->downgradelocks(PLinkVstr(), NOLOCK, &notDowngraded);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    clearObjectUse();
}

// --- fast-release accounting ---------------------------------------------------------------------

void ow_Database::trackObjectUse(zel_PersistentObject* object, bool released)
{
    if (!object || !object->is_persistent())
        return;
    const int limit = vc_Environment::fastReleaseObjectCount();
    if (limit == 0)
        return;
    ow_KernelState& state = kernelState();
    if (state.isSpare20() || state.isCalculationOff())
        return;
    {
        win::CriticalSectionLock lock(m_layerLock);
        auto& uses = objectUse();
        auto it = uses.find(object);
        if (it == uses.end()) {
            uses.emplace(object, released ? 0 : 1);
        } else if (released) {
            if (--it->second == 0)
                ++m_zeroUseCount;
        } else {
            if (++it->second == 1)
                --m_zeroUseCount;
        }
    }
    if (!m_releasing && limit != -1 && m_zeroUseCount > limit)
        releaseObjects();
}

void ow_Database::clearObjectUse()
{
    win::CriticalSectionLock lock(m_layerLock);
    objectUse().clear();
    m_zeroUseCount = 0;
}

void ow_Database::releaseObjects()
{
    vc_Collection<zel_PersistentObject> inUse;
    try {
        collectCachedObjects(vc_String(), inUse);
        dropUnusedObjects(inUse);
        commit();
    } catch (...) {
    }
    m_releasing = true;
    for (zel_PersistentObject* object = inUse.first(); object; object = inUse.next()) {
        try {
            object->prepareChange();
        } catch (...) {
        }
    }
    m_releasing = false;
}

bool ow_Database::collectCachedObjects(const vc_String& name, vc_Collection<zel_PersistentObject>& objects)
{
    PClass* base = PClassObject<zel_PersistentObject>::Pointer();
    o_resetcoditer(O_CODITER_DIRTY);
    while (o_object cod = o_nextcod()) {
        try {
            PLink link(cod);
            // A deleted object is freed by the next commit: it must not be
            // taken up again after one.
            if (link.is_deleted())
                continue;
            PObject* object = o_objectof(cod);
            if (!object || !object->is_instance_of(base))
                continue;
            auto* persistent = static_cast<zel_PersistentObject*>(object);
            if (!name.isEmpty() && databaseNameOf(persistent).compare(name, 0) != 0)
                continue;
            objects.append(persistent);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
    }
    return true;
}

void ow_Database::dropUnusedObjects(vc_Collection<zel_PersistentObject>& objects)
{
    for (int32_t i = int32_t(objects.count()) - 1; i >= 0; --i) {
        win::CriticalSectionLock lock(m_layerLock);
        const auto& uses = objectUse();
        auto it = uses.find(objects.at(uint32_t(i)));
        if (it != uses.end() && it->second == 0)
            objects.removeAt(uint32_t(i));
    }
}

void ow_Database::setReleasing(bool releasing)
{
    m_releasing = releasing;
}

// --- identity ----------------------------------------------------------------------------------------

void ow_Database::lockHolderText(const zel_PersistentObject* object, int16_t& lockMode, vc_String& text)
{
    text.clear();
    if (!object || !dom || !VSession::current())
        return;
    const odb::Loid loid = topObject(object)->getloid();
    std::vector<o_lockinfo> locks;
    std::vector<o_transinfo> transactions;
    std::vector<o_connectinfo> connections;
    try {
        // The activity of the database that holds the object.
        char* name = PLink::fromLoid(loid).findremoteobj();
        const std::string database = name ? name : "";
        std::free(name);
        dom->getactivityinfo(database.c_str(), nullptr, &locks, &transactions, &connections);
    } catch (const PError& e) {
        lockMode = 1;
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return;
    }
    if (locks.empty()) {
        lockMode = 0;
        return;
    }
    // The session's own lock on the object blocks nobody: the holder wanted is
    // another session.
    o_uid own;
    dom->gettransid(own);
    const o_lockinfo* held = nullptr;
    for (const o_lockinfo& lock : locks)
        if (odb::fromUid(lock.object) == loid && odb::fromUid(lock.transaction) != odb::fromUid(own)) {
            held = &lock;
            break;
        }
    if (!held)
        return;
    lockMode = int16_t(held->mode);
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
            text = zel_LangInterface::langStr(vc_String("CHECK_CLIENT"));
            text += L" ";
            text += c.client.c_str();
            text += L", PID: ";
            text += std::to_wstring(c.pid).c_str();
        }
}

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
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    if (name.find(L'@') < 0) {
        name += L"@";
        name += localHostName();
    }
    return name;
}

zel_String ow_Database::loidText(const PObject* object)
{
    char buffer[28] = "";
    if (!object || !dom || !VSession::current())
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

vc_String ow_Database::localHostName()
{
    static const vc_String host(win::GetHostName());
    return host;
}
