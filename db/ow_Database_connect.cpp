// Connecting and disconnecting databases by name.

#include "ow_Database.h"

#include "ow_DatabaseDetail.h"

#include "ObjectListHolder.h"
#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "ow_DatabaseServices.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TrackingManagers.h"
#include "ow_UtilityContext.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"

using odbase::kUnit;

namespace {

constexpr o_4b kLockFreeConnection = 0x100;
constexpr o_4b kLockingConnection = 0x200;

o_4b connectOptions()
{
    return odbase::kernelState().isLockFree() ? kLockFreeConnection : kLockingConnection;
}

// Disconnects after a refused check; what goes wrong is reported.
void dropConnection(const std::string& name)
{
    try {
        odbase::client().disconnectdb(name.c_str());
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
}

}  // namespace

vc_String ow_Database::resolvedName(const vc_String& name)
{
    vc_TokenString words(name, vc_String(L"@"));
    if (m_useInternalIps && words.wordNumber() >= 2)
        words.replaceWord(1, addressOfHost(words.word(1)));
    return vc_String(words);
}

bool ow_Database::connectDatabase(const vc_String& name)
{
    return connect(name.asChar());
}

bool ow_Database::disconnectDatabase(const vc_String& name)
{
    return disconnect(name.asChar());
}

bool ow_Database::connect(const char* narrowName)
{
    const vc_String name = resolvedName(vc_String(narrowName));
    if (isConnected(name))
        return true;
    odbase::client();
    if (!prepareDatabase(name))
        return false;

    const std::string clientName = odbase::ascii(name);
    const o_4b options = connectOptions();
    try {
        odbase::client().connectdb(clientName.c_str(), options);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return false;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return false;
    }

    unsigned char newer = 0;
    int version = checkDatabaseVersion(name, newer);
    if (version != 1)
        dropConnection(clientName);
    if (version == -1 && updateSchema(name, true)) {
        try {
            odbase::client().connectdb(clientName.c_str(), options);
            version = checkDatabaseVersion(name, newer);
        } catch (const PError& e) {
            odbase::reportAccessFailure(&e, __LINE__);
        } catch (...) {
            odbase::reportAccessFailure(nullptr, __LINE__);
        }
    }
    if (version != 1)
        return false;

    ow_KernelState& state = odbase::kernelState();
    if (!state.isLockFree() && !registerClient(name)) {
        dropConnection(clientName);
        return false;
    }

    if (name == m_projectDbName) {
        if (!state.isLockFree()) {
            try {
                ow_GlobalContext::instance().setClipBoardManager(
                    ow_DatabaseManagers::current().clipBoardManager(*this, name));
            } catch (const PError& e) {
                reportCaughtDatabaseError(e, kUnit, __LINE__);
            } catch (...) {
                reportCaughtException(kUnit, __LINE__);
            }
        }
        ObjectListHolder& holder = ObjectListHolder::instance();
        if (!holder.mocManager())
            holder.setMocManager(ow_TrackingManagers::makeChangeTracking());
        if (!holder.onlineCheckManager())
            holder.setOnlineCheckManager(ow_TrackingManagers::makeOnlineChecking());
    }
    return true;
}

bool ow_Database::disconnect(const char* narrowName)
{
    odbase::client();
    const vc_String name = resolvedName(vc_String(narrowName));
    if (!isConnected(name))
        return true;

    ow_GlobalContext& context = ow_GlobalContext::instance();
    ow_KernelState& state = odbase::kernelState();
    bool result = false;
    try {
        if (!state.isLockFree()) {
            if (name.find(vc_String(L".prj")) >= 0) {
                if (vc_Environment::releaseSysObjects() != 0)
                    commit();
                updateNetworkEntries();
            }
            emptyWasteBasket(name);
        }
        if (name == m_projectDbName) {
            context.setClipBoardManager(nullptr);
            context.setCurrentProject(nullptr, true);
            zel_ChangeNotices::current()->projectClosed();
        }
        if (!state.isLockFree()) {
            zel_ChangeNotices::current()->flush(false);
            commit();
            unregisterClient(name, true);
        }
        waitForBackgroundCommit();
        // Asked before the database leaves: afterwards the client has no
        // default database to compare with.
        const bool wasDefault = isDefaultDatabase(name);
        odbase::client().disconnectdb(odbase::ascii(name).c_str());
        result = true;
        if (wasDefault && isSessionOpen())
            setDefaultDatabase(m_definitionDbName);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        result = false;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        result = false;
    }

    if (result) {
        // The database's objects are gone from the cache: so are its managers.
        for (int32_t i = int32_t(m_accessRecords.count()) - 1; i >= 0; --i) {
            try {
                ow_accessData* record = m_accessRecords.at(uint32_t(i));
                if (!record || !sameDatabase(record->name, name))
                    continue;
                ow_DatabaseManagers::current().deleteWasteBasket(record->wasteBasket);
                record->wasteBasket = nullptr;
                m_accessRecords.removeAt(uint32_t(i));
                odbase::forgetAccessRecordOfDbid();
                delete record;
            } catch (const PError& e) {
                reportCaughtDatabaseError(e, kUnit, __LINE__);
            } catch (...) {
                reportCaughtException(kUnit, __LINE__);
            }
        }
    }

    if (state.isViewerMode()) {
        const bool drawingStays =
            ow_UtilityContext::instance().cadApplication() && context.currentDrawing() && name != m_projectDbName;
        if (!drawingStays) {
            state.setReadOnly(false);
            state.setLockFree(false);
            state.setViewerMode(false);
        }
    }
    return result;
}
