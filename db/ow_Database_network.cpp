// Objects remembered while a project database is open, and the update of
// their entries in the database network of the system database.

#include "ow_Database.h"

#include "ow_DatabaseDetail.h"
#include "ow_DatabaseServices.h"

#include "PError.h"
#include "PLink.h"
#include "ow_KernelState.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_PersistentObject.h"

#include <atomic>

using odbase::kUnit;

namespace {

// Set while an update run works: a disconnection or session close started
// from within the run must not work on the same lists.
std::atomic<bool> g_updateRunning{false};

}  // namespace

void ow_Database::rememberObject(zel_PersistentObject* object, bool structural)
{
    if (!object || !object->checkPersistent() || m_projectDbName.isEmpty())
        return;
    const long index = rememberedObjects.index_of(PLink(object));
    if (index < 0) {
        rememberedObjects.add(object);
        rememberedFlags.append(structural);
    } else if (structural) {
        rememberedFlags.replaceAt(uint32_t(index), true);
    }
}

void ow_Database::rememberContainer(zel_PersistentObject* container)
{
    if (!container || !container->checkPersistent() || m_projectDbName.isEmpty())
        return;
    if (!rememberedNetworkEntries.contains(container))
        rememberedNetworkEntries.add(container);
}

void ow_Database::rememberNetworkLoid(const zel_String& loid)
{
    if (rememberedIdentifiers.length() > 0)
        rememberedIdentifiers += "|";
    rememberedIdentifiers += loid;
}

void ow_Database::updateNetworkEntries()
{
    if ((rememberedObjects.size() == 0 && rememberedNetworkEntries.size() == 0) || g_updateRunning.exchange(true))
        return;

    bool connectedHere = false;
    if (!isConnected(m_systemDbName))
        connectedHere = connectDatabase(m_systemDbName);
    const vc_String previous = defaultDatabaseName();
    setDefaultDatabase(m_systemDbName);

    if (!odbase::kernelState().isReadOnly()) {
        try {
            ow_DatabaseManagers::current().updateNetworkEntries(*this);
            zel_ChangeNotices::current()->flush(false);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
    }

    rememberedObjects.release();
    rememberedFlags.clear();
    rememberedIdentifiers.clear();
    rememberedNetworkEntries.release();

    if (connectedHere)
        disconnectDatabase(m_systemDbName);
    setDefaultDatabase(previous);
    g_updateRunning = false;
}
