// Client records: every client writes one record into each database it opens,
// after reading the records of the others, and leaves when a client in an
// incompatible multi-user mode holds the database.

#include "ow_Database.h"

#include "ow_DatabaseAdmin.h"
#include "ow_DatabaseDetail.h"
#include "ow_DatabaseServices.h"
#include "zel_ChangeNotices.h"

#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "VSession.h"
#include "ow_KernelState.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "win_system.h"
#include "zel_ErrorManager.h"
#include "zel_UcString.h"

#include <exception>
#include <mutex>
#include <set>
#include <string>

using odbase::kUnit;

namespace {

const char kComputerName[] = "Computername";
const char kUserName[] = "Username";
const char kMultiUserMode[] = "Multiusermode";
const char kProcessId[] = "Processid";

// The records this process wrote. A record counts as this client's own only
// when this very process wrote it: a process id and a computer name can be
// given by anyone (another machine that sets COMPUTERNAME to ours, a process
// that got our id after we ended), the records of this process's life cannot.
std::mutex g_ownRecordsLock;
std::set<odb::Loid>& ownRecords()
{
    // Never destroyed: a database object that is static itself ends its
    // session, and forgets its record, at exit.
    static auto& records = *new std::set<odb::Loid>;
    return records;
}

bool isWrittenHere(const PObject* record)
{
    const odb::Loid loid = record->getloid();
    std::lock_guard<std::mutex> lock(g_ownRecordsLock);
    return ownRecords().count(loid) != 0;
}

void noteWrittenHere(const PObject* record)
{
    std::lock_guard<std::mutex> lock(g_ownRecordsLock);
    ownRecords().insert(record->getloid());
}

void forgetRecord(odb::Loid loid)
{
    std::lock_guard<std::mutex> lock(g_ownRecordsLock);
    ownRecords().erase(loid);
}

// This machine's name in records: COMPUTERNAME when it is set, else the
// host name (Linux does not set the variable).
vc_String computerName()
{
    return vc_String(win::GetComputerName());
}

vc_String processId()
{
    return vc_String(std::to_wstring(win::GetCurrentProcessId()));
}

// The client records of a database, in the order the query returns them.
PLinkVstr clientRecords(const std::string& database)
{
    return ow_DatabaseManagers::current().clientRecords(vc_String(database.c_str()));
}

// Whether this client wrote the record: its process id and computer name are
// ours and this process wrote it. Both values must be present.
bool isOwnRecord(const zel_PersistentObject* record, bool hasProcessId, const vc_String& recordProcessId,
                 bool hasComputer, const vc_String& recordComputer)
{
    return hasProcessId && hasComputer && recordProcessId.asInt() == int(win::GetCurrentProcessId()) &&
           recordComputer == computerName() && isWrittenHere(record);
}

// Whether a client in mode recordMode may share the database with this
// client in ownMode. Two clients in multi-user mode 2 share any database;
// the modes 1 and 2 meet on the session's definition, article and system
// databases only; every other combination (mode 0, exclusive work, and any
// value outside the known modes) conflicts.
bool compatible(int recordMode, int ownMode, bool sessionDatabase)
{
    const auto known = [](int mode) { return mode == 1 || mode == 2; };
    if (!known(recordMode) || !known(ownMode))
        return false;
    if (recordMode == 2 && ownMode == 2)
        return true;
    return sessionDatabase;
}

// Whether a record of the list other than skip, and not one before from
// (those are gone), holds the process id text. A record that cannot be read
// may hold it.
bool processIdHeldElsewhere(const PLinkVstr& records, std::size_t from, odb::Loid skip, const vc_String& text)
{
    const odb::Loid* loids = records.loids();
    for (std::size_t j = from; j < records.size(); ++j) {
        if (loids[j] == skip)
            continue;
        try {
            const auto* other = records[j].as<zel_PersistentObject>();
            vc_String value;
            if (other && ow_DatabaseModel::current().propertyValue(other, kProcessId, value) && value == text)
                return true;
        } catch (...) {
            return true;
        }
    }
    return false;
}

// Deletes a client record together with its process id value, which no
// other object stores once no other record holds that id: process ids come
// and go, and each would otherwise stay in the database for good.
void deleteRecord(zel_PersistentObject* record, const PLinkVstr& records, std::size_t from)
{
    ow_DatabaseModel& model = ow_DatabaseModel::current();
    vc_String processId;
    ow_PropertyDefinition* processIds = nullptr;
    if (model.propertyValue(record, kProcessId, processId))
        processIds = model.propertyDefinition(record, kProcessId);
    const odb::Loid loid = record->getloid();
    delete record;
    forgetRecord(loid);
    if (processIds != nullptr && !processIdHeldElsewhere(records, from, loid, processId))
        model.deleteDefinitionValue(processIds, processId);
}

// Begins a short session on the database for a client that has none.
VSession* beginTemporarySession(const std::string& database, const zel_String& product)
{
    return new VSession(database.c_str(), product.asChar(), 0, &std::set_terminate);
}

}  // namespace

bool ow_Database::registerClient(const vc_String& name)
{
    const vc_String database = resolvedName(name);
    const std::string narrow = odbase::ascii(database);
    bool registered = false;
    VSession* temporary = nullptr;
    try {
        if (!isSessionOpen()) {
            if (!prepareDatabase(database))
                return false;
            temporary = beginTemporarySession(narrow, m_productName);
            m_session = temporary;
        }
        try {
            odbase::client().set_default_lock(NOLOCK);
            const vc_String previous = defaultDatabaseName();
            setDefaultDatabase(database);

            // Alone on the database: every record there is left by a client
            // that has gone.
            if (!isOpenedElsewhere(database))
                unregisterClient(database, true);

            zel_UcString computer;
            zel_UcString user;
            registered = otherClients(database, computer, user);
            if (registered) {
                zel_ChangeNotices::current()->setMode(0);
                zel_PersistentObject* record = nullptr;
                try {
                    // Without the managers' client records nobody is told of this client.
                    record = ow_DatabaseManagers::current().newClientRecord();
                    if (record) {
                        noteWrittenHere(record);
                        ow_DatabaseModel& model = ow_DatabaseModel::current();
                        model.setPropertyText(record, vc_String(kComputerName), computerName());
                        model.setPropertyText(record, vc_String(kUserName), vc_Environment::userName());
                        model.setPropertyText(record, vc_String(kMultiUserMode),
                                              vc_String(std::to_wstring(int(vc_Environment::multiUser()))));
                        model.setPropertyText(record, vc_String(kProcessId), processId());
                    }
                } catch (const PError& e) {
                    reportCaughtDatabaseError(e, kUnit, __LINE__);
                } catch (...) {
                    reportCaughtException(kUnit, __LINE__);
                }
                zel_ChangeNotices::current()->setMode(1);
                commit();
                // A client that registered at the same moment shows now.
                registered = otherClients(database, computer, user);
                if (!registered && record) {
                    deleteRecord(record, clientRecords(narrow), 0);
                    // An open session writes the deletion with its next
                    // commit; a short one ends before that, and the record
                    // would be left behind to block the other client.
                    if (temporary) {
                        odbase::client().checkpointcommit();
                        zel_ChangeNotices::changesSettled();
                    }
                }
            }

            if (!registered) {
                zel_ReportScope scope(false);
                if (scope) {
                    const vc_String text =
                        odbase::langTextWith("ERROR_OPENBYUSER", database, vc_String(user.asWChar()));
                    if (odbase::kernelState().isFlushRunning()) {
                        scope->showFormatted(L"%s", text.asWChar());
                    } else {
                        // Logged with the user mark, and told to the user: it is why the database is
                        // not connected or the session cannot save.
                        scope->writeErrorFile(text.asWChar());
                        scope->showMessage(text.asWChar());
                    }
                }
            }

            registrationList.append(new vc_TokenString(database + L";" + (registered ? L"1" : L"0"), vc_String(L";")));
            for (int32_t i = int32_t(m_accessRecords.count()) - 1; i >= 0; --i) {
                ow_accessData* record = m_accessRecords.at(uint32_t(i));
                if (sameDatabase(record->name, database))
                    record->registered = registered;
            }
            setDefaultDatabase(previous);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }

        zel_ChangeNotices::current()->setMode(1);
        zel_ChangeNotices::current()->refreshObjectManager();
        if (registered)
            commit();
    } catch (...) {
        registered = false;
    }
    if (temporary) {
        // The access record made meanwhile points at managers that leave the
        // cache with the short session: it goes with it.
        dropAccessData(database);
        delete temporary;
        m_session = nullptr;
    }
    updateReadOnlyState();
    return registered;
}

bool ow_Database::otherClients(const vc_String& name, zel_UcString& computer, zel_UcString& user)
{
    const vc_String database = resolvedName(name);
    user = L"?";
    try {
        const PLinkVstr records = clientRecords(odbase::ascii(database));
        if (records.size() == 0)
            return true;
        const int ownMode = int(vc_Environment::multiUser());
        const bool sessionDatabase = sameDatabase(name, m_definitionDbName) || sameDatabase(name, m_articleDbName) ||
                                     sameDatabase(name, m_systemDbName);

        for (std::size_t i = 0; i < records.size(); ++i) {
            const zel_PersistentObject* record = nullptr;
            vc_String recordProcessId, recordComputer, recordMode;
            bool hasProcessId = false, hasComputer = false, hasMode = false;
            try {
                record = records[i].as<zel_PersistentObject>();
                if (!record)
                    continue;
                hasProcessId = ow_DatabaseModel::current().propertyValue(record, kProcessId, recordProcessId);
                hasComputer = ow_DatabaseModel::current().propertyValue(record, kComputerName, recordComputer);
            } catch (const PError&) {
                continue;  // a record that cannot be read says nothing
            } catch (...) {
                reportCaughtException(kUnit, __LINE__);
                return false;
            }
            computer = recordComputer.asWChar();
            if (isOwnRecord(record, hasProcessId, recordProcessId, hasComputer, recordComputer))
                continue;
            try {
                hasMode = ow_DatabaseModel::current().propertyValue(record, kMultiUserMode, recordMode);
            } catch (const PError&) {
                continue;
            } catch (...) {
                reportCaughtException(kUnit, __LINE__);
                return false;
            }
            // The first record of another client decides.
            if (compatible(hasMode ? recordMode.asInt() : 0, ownMode, sessionDatabase))
                return true;
            // A record without a user name names its client "Unknown".
            vc_String recordUser;
            ow_DatabaseModel::current().propertyValue(record, kUserName, recordUser);
            user = recordUser.isEmpty() ? L"Unknown" : recordUser.asWChar();
            if (computer.length() > 0) {
                user += L"@";
                user += computer;
            }
            return false;
        }
        return true;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return false;
}

bool ow_Database::unregisterClient(const vc_String& name, bool force)
{
    const vc_String database = resolvedName(name);
    const std::string narrow = odbase::ascii(database);
    bool result = false;

    if (isShared(database) || force) {
        VSession* temporary = nullptr;
        bool proceed = true;
        try {
            odbase::client();
            if (isSessionOpen()) {
                if (!isConnected(database))
                    return true;  // nothing to remove here; the entry stays
            } else {
                if (!prepareDatabase(database))
                    return false;
                temporary = beginTemporarySession(narrow, m_productName);
                m_session = temporary;
            }
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
            proceed = false;
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
            proceed = false;
        }

        if (proceed) {
            try {
                zel_ChangeNotices::current()->setMode(0);
                result = true;
                try {
                    const PLinkVstr records = clientRecords(narrow);
                    if (records.size() > 0) {
                        const bool onlyOwn = isOpenedElsewhere(database);
                        for (std::size_t i = 0; i < records.size(); ++i) {
                            try {
                                auto* record = records[i].as<zel_PersistentObject>();
                                if (!record)
                                    continue;
                                if (!onlyOwn) {
                                    // Every record goes: those before this one are gone already.
                                    deleteRecord(record, records, i + 1);
                                    continue;
                                }
                                vc_String recordProcessId, recordComputer;
                                const bool hasProcessId =
                                    ow_DatabaseModel::current().propertyValue(record, kProcessId, recordProcessId);
                                const bool hasComputer =
                                    ow_DatabaseModel::current().propertyValue(record, kComputerName, recordComputer);
                                if (!isOwnRecord(record, hasProcessId, recordProcessId, hasComputer, recordComputer))
                                    continue;
                                deleteRecord(record, records, 0);
                                break;
                            } catch (const PError&) {
                                // A record that cannot be had is gone already.
                            } catch (...) {
                                reportCaughtException(kUnit, __LINE__);
                            }
                        }
                    }
                } catch (const PError& e) {
                    reportCaughtDatabaseError(e, kUnit, __LINE__);
                    result = false;
                } catch (...) {
                    reportCaughtException(kUnit, __LINE__);
                    result = false;
                }
                zel_ChangeNotices::current()->setMode(1);
                zel_ChangeNotices::current()->refreshObjectManager();
                if (result) {
                    odbase::client().checkpointcommit();
                    // The commit stored all the session held: the deleted
                    // records leave no change waiting for the question on
                    // closing or exit.
                    zel_ChangeNotices::changesSettled();
                }
            } catch (const PError& e) {
                reportCaughtDatabaseError(e, kUnit, __LINE__);
                result = false;
            } catch (...) {
                reportCaughtException(kUnit, __LINE__);
                result = false;
            }
        }
        if (temporary) {
            dropAccessData(database);
            delete temporary;
            m_session = nullptr;
        }
    }

    for (uint32_t i = 0; i < registrationList.count(); ++i) {
        const vc_TokenString entry(*registrationList.at(i), vc_String(L";"));
        if (sameDatabase(entry.word(0), database)) {
            delete registrationList.removeAt(i);
            break;
        }
    }
    updateReadOnlyState();
    return result;
}
