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
#include "ow_DatabaseServices.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_PersistentObject.h"

using odbase::kUnit;

namespace {

// The record accessDataOf last found, and the database id of the object it
// was found for: every object of a database has that database's record, and a
// table of a million rows of one database asks for each (the look-up builds
// the database's name and compares it with every record's without case).
struct DbidRecord {
    const ow_Database* owner = nullptr;
    bool known = false;
    std::uint16_t dbid = 0;
    ow_accessData* record = nullptr;
};

DbidRecord& lastDbidRecord()
{
    static DbidRecord last;
    return last;
}

void releaseRecord(ow_accessData* record)
{
    ow_DatabaseManagers::current().deleteWasteBasket(record->wasteBasket);
    record->wasteBasket = nullptr;
    if (record->name.isEmpty())
        ow_DatabaseModel::current().releaseTransientManagers(*record);
    delete record;
}

}  // namespace

namespace {
std::uint64_t g_recordChanges = 0;
}  // namespace

void odbase::forgetAccessRecordOfDbid()
{
    lastDbidRecord() = DbidRecord{};
    ++g_recordChanges;
}

std::uint64_t odbase::accessRecordChanges()
{
    return g_recordChanges;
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
        zel_ChangeNotices::current()->setMode(0);
        ow_DatabaseModel::current().fillStoredManagers(*this, *record);
        zel_ChangeNotices::current()->setMode(1);
        record->wasteBasket = ow_DatabaseManagers::current().newWasteBasket();
        m_accessRecords.append(record);
        return record;
    }

    for (uint32_t i = 0; i < m_accessRecords.count(); ++i) {
        ow_accessData* record = m_accessRecords.at(i);
        if (record->name.isEmpty())
            return record;
    }
    auto* shared = new ow_accessData;
    ow_DatabaseModel::current().fillTransientManagers(*shared);
    shared->wasteBasket = ow_DatabaseManagers::current().newWasteBasket();
    m_accessRecords.append(shared);
    return shared;
}

ow_accessData* ow_Database::accessDataOf(const zel_PersistentObject* object)
{
    if (!isSessionOpen() || !object || !object->checkPersistent())
        return accessData(vc_String());
    // An embedded value lies in the database of the object that holds it.
    const uintptr_t header = object->_v_header();
    const PObject* top = (header & 1u) ? reinterpret_cast<const PObject*>(header & ~uintptr_t(1)) : object;
    const std::uint16_t dbid = odb::loidDbid(top->getloid());
    DbidRecord& last = lastDbidRecord();
    if (last.known && last.owner == this && last.dbid == dbid)
        return last.record;
    ow_accessData* record = accessData(databaseNameOf(object));
    // Only a database's own record: the shared one stands for a name not found.
    if (record != nullptr && !record->name.isEmpty() && dbid != 0) {
        last.owner = this;
        last.known = true;
        last.dbid = dbid;
        last.record = record;
    }
    return record;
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
    odbase::forgetAccessRecordOfDbid();
}

void ow_Database::dropAccessData(const vc_String& name)
{
    try {
        for (int32_t i = int32_t(m_accessRecords.count()) - 1; i >= 0; --i) {
            ow_accessData* record = m_accessRecords.at(uint32_t(i));
            if (!sameDatabase(record->name, name))
                continue;
            m_accessRecords.removeAt(uint32_t(i));
            odbase::forgetAccessRecordOfDbid();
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
    return ow_DatabaseManagers::current().findDbNetworkByLoid(m_systemDbName, vc_String(loid.asChar()));
}

zel_ClipBoardManager* ow_Database::systemClipBoardManager()
{
    if (!isConnected(m_systemDbName))
        return nullptr;
    return ow_DatabaseManagers::current().clipBoardManager(*this, m_systemDbName);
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
