// Objects remembered while a project database is open, and the update of
// their entries in the database network of the system database.

#include "ow_Database.h"

#include "ow_DatabaseDetail.h"
#include "ow_DatabaseStandins.h"
#include "ow_ModelStandins.h"

#include "PError.h"
#include "PLink.h"
#include "ow_DbNetwork.h"
#include "ow_KernelState.h"
#include "ow_NamedContainer.h"
#include "vc_Collection.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_WorldObject.h"

#include <atomic>

using odbase::kUnit;

namespace {

// Set while an update run works: a disconnection or session close started
// from within the run must not work on the same lists.
std::atomic<bool> g_updateRunning{false};

}  // namespace

void ow_Database::rememberObject(zel_WorldObject* object, bool structural)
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

void ow_Database::rememberContainer(ow_NamedContainer* container)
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
            vc_SSPCollection<zel_PersistentObject> refreshed;
            vc_SSPCollection<zel_PersistentObject> done;
            for (std::size_t i = 0; i < rememberedObjects.size(); ++i) {
                try {
                    if (rememberedObjects[i].is_deleted())
                        continue;
                    zel_PropertyObject* object = rememberedObjects[i].get();
                    if (!isValidObject(object, true))
                        continue;
                    ow_DbNetwork* entry = odbase::databaseEntryOf(object);
                    if (entry && static_cast<zel_PersistentObject*>(entry) != object && entry->refresh(refreshed) != 0)
                        odbase::updateFromObject(entry, done, object, rememberedFlags.at(uint32_t(i)) ? 1 : 0);
                } catch (...) {
                    // One object that cannot be had leaves the others to go on.
                }
            }

            vc_SSPCollection<zel_PersistentObject> refreshedEntries;
            const vc_TokenString identifiers(vc_String(rememberedIdentifiers.asChar()), vc_String(L"|"));
            for (int i = 0; i < identifiers.wordNumber(); ++i) {
                ow_DbNetwork* entry = findDbNetworkByLoid(zel_String(identifiers.word(i).asChar()));
                if (entry && entry->refresh(refreshedEntries) != 0)
                    odbase::updateFromObject(entry, done, nullptr, 1);
            }

            for (std::size_t i = 0; i < rememberedNetworkEntries.size(); ++i) {
                try {
                    if (rememberedNetworkEntries[i].is_deleted())
                        continue;
                    auto* container = rememberedNetworkEntries[i].as<ow_NamedContainer>();
                    if (!container || !isValidObject(container, true))
                        continue;
                    ow_DbNetwork* entry = odbase::databaseEntryOf(container);
                    if (entry && entry->refresh(refreshed) != 0)
                        odbase::updateFromObject(entry, done, container, 0);
                } catch (...) {
                    // As above: only this container is skipped.
                }
            }
            odbase::flushUpdates(false);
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
