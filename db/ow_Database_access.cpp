// The access records of the databases, and the small look-ups and
// housekeeping of the session: network entries by LOID, the system clipboard
// manager, changed objects, the default database.

#include "ow_Database.h"

#include "ow_DatabaseDetail.h"

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "odb_c.h"
#include "ow_ArticleManager.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalElements.h"
#include "ow_GraphicEntryManager.h"
#include "ow_PropertyManager.h"
#include "ow_TypeManager.h"
#include "ow_WasteBasket.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_PropertyObject.h"
#include "ow_DatabaseStandins.h"
#include "zel_UpdateManager.h"

using odbase::kUnit;

namespace {

// The first instance of T stored in the database; null when there is none.
template <class T>
T* firstInstance(const std::string& database, const PPredicate& predicate = PPredicate())
{
    ow_DirtyHelper guard;
    PLinkVstr found = PClassObject<T>::Pointer()->select(database.c_str(), 0, predicate);
    return found.size() > 0 ? static_cast<T*>(found[0].get()) : nullptr;
}

// A transient manager of the shared record goes with the record; the
// managers stored in a database belong to it.
template <class T>
void deleteTransient(T*& manager)
{
    if (manager && !manager->checkPersistent())
        delete manager;
    manager = nullptr;
}

void releaseRecord(ow_accessData* record)
{
    delete record->wasteBasket;
    record->wasteBasket = nullptr;
    if (record->name.isEmpty()) {
        deleteTransient(record->propertyManager);
        deleteTransient(record->graphicEntryManager);
        deleteTransient(record->articleManager);
        deleteTransient(record->typeManager);
        deleteTransient(record->globalElements);
    }
    delete record;
}

}  // namespace

// The manager of class T stored in the database, made there when it has none.
template <class T>
static T* storedManager(ow_Database& db, const vc_String& name)
{
    try {
        if (T* manager = firstInstance<T>(odbase::ascii(name)))
            return manager;
        const vc_String previous = db.defaultDatabaseName();
        db.setDefaultDatabase(name);
        T* manager = new (PClassObject<T>::Pointer()) T;
        db.setDefaultDatabase(previous);
        return manager;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return nullptr;
}

ow_accessData* ow_Database::accessData(const vc_String& name)
{
    for (uint32_t i = 0; i < m_accessRecords.count(); ++i) {
        ow_accessData* record = m_accessRecords.at(i);
        if (sameDatabase(record->name, name))
            return record;
    }

    if (!name.isEmpty() && isConnected(name)) {
        auto* record = new ow_accessData;
        record->name = name;
        record->registered = isShared(name);
        record->multiUserDatabase = vc_Environment::multiUser() == vc_MultiUser &&
                                    (sameDatabase(name, m_definitionDbName) || sameDatabase(name, m_systemDbName) ||
                                     sameDatabase(name, m_articleDbName));
        zel_UpdateManager::instance()->setMode(0);
        record->propertyManager = storedManager<ow_PropertyManager>(*this, name);
        record->graphicEntryManager = storedManager<ow_GraphicEntryManager>(*this, name);
        record->articleManager = storedManager<ow_ArticleManager>(*this, name);
        record->typeManager = storedManager<ow_TypeManager>(*this, name);
        record->globalElements = storedManager<ow_GlobalElements>(*this, name);
        zel_UpdateManager::instance()->setMode(1);
        record->wasteBasket = new ow_WasteBasket;
        m_accessRecords.append(record);
        return record;
    }

    for (uint32_t i = 0; i < m_accessRecords.count(); ++i) {
        ow_accessData* record = m_accessRecords.at(i);
        if (record->name.isEmpty())
            return record;
    }
    auto* shared = new ow_accessData;
    shared->propertyManager = new ow_PropertyManager;
    shared->graphicEntryManager = new ow_GraphicEntryManager;
    shared->articleManager = new ow_ArticleManager;
    shared->typeManager = new ow_TypeManager;
    shared->globalElements = new ow_GlobalElements;
    shared->wasteBasket = new ow_WasteBasket;
    m_accessRecords.append(shared);
    return shared;
}

ow_accessData* ow_Database::accessDataOf(const zel_PropertyObject* object)
{
    if (!isSessionOpen() || !object || !object->checkPersistent())
        return accessData(vc_String());
    return accessData(databaseNameOf(object));
}

bool ow_Database::isShared(const vc_String& name)
{
    for (uint32_t i = 0; i < registrationList.count(); ++i) {
        const vc_TokenString entry(*registrationList.at(i), vc_String(L";"));
        if (sameDatabase(entry.word(0), name))
            return entry.word(1).asInt() != 0;
    }
    return false;
}

bool ow_Database::isWritable() const
{
    for (uint32_t i = 0; i < registrationList.count(); ++i) {
        const vc_TokenString entry(*registrationList.at(i), vc_String(L";"));
        if (entry.word(1) != L"1")
            return false;
    }
    return true;
}

void ow_Database::clearAccessData()
{
    for (int32_t i = int32_t(m_accessRecords.count()) - 1; i >= 0; --i) {
        try {
            releaseRecord(m_accessRecords.at(uint32_t(i)));
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
    }
    m_accessRecords.clear();
}

void ow_Database::dropAccessData(const vc_String& name)
{
    try {
        for (int32_t i = int32_t(m_accessRecords.count()) - 1; i >= 0; --i) {
            ow_accessData* record = m_accessRecords.at(uint32_t(i));
            if (!sameDatabase(record->name, name))
                continue;
            m_accessRecords.removeAt(uint32_t(i));
            try {
                // Its managers stay: they belong to their database. Its
                // waste basket is its own.
                releaseRecord(record);
            } catch (...) {
                reportCaughtException(kUnit, __LINE__);
                continue;
            }
            return;
        }
    } catch (...) {
    }
}

// --- look-ups in the system database ---------------------------------------------------------------------------

ow_DbNetwork* ow_Database::findDbNetworkByLoid(const zel_String& loid)
{
    try {
        const PPredicate predicate =
            PPredicate(PAttribute("ow_DbNetwork::pLoid.zel_String::pStr") == PBuffer(loid.asChar()));
        return firstInstance<ow_DbNetwork>(odbase::ascii(m_systemDbName), predicate);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return nullptr;
}

zel_ClipBoardManager* ow_Database::systemClipBoardManager()
{
    if (!isConnected(m_systemDbName))
        return nullptr;
    if (zel_ClipBoardManager* manager = firstInstance<zel_ClipBoardManager>(odbase::ascii(m_systemDbName)))
        return manager;
    const vc_String previous = defaultDatabaseName();
    setDefaultDatabase(m_systemDbName);
    auto* manager = new (PClassObject<zel_ClipBoardManager>::Pointer()) zel_ClipBoardManager;
    setDefaultDatabase(previous);
    return manager;
}

bool ow_Database::hasChangedObjects()
{
    try {
        o_resetcoditer(O_CODITER_DIRTY);
        return o_nextcod() != nullptr;
    } catch (const PError& e) {
        odbase::reportAccessFailure(&e, __LINE__);
    } catch (...) {
        odbase::reportAccessFailure(nullptr, __LINE__);
    }
    return true;
}

bool ow_Database::isDefaultDatabase(const vc_String& name)
{
    if (odbase::hasClient() && name == vc_String(dom->get_default_db()))
        return true;
    return sameDatabase(defaultDatabaseName(), name);
}
