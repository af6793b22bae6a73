#pragma once
// Stand-ins for behaviour of later layers that the database object calls:
// the object manager, the global elements,
// waste baskets, the update managers of the network, and the option bits and
// access record of property objects. Each is the least the database object
// needs; each forwards to its class once the class carries the operation
// (the update manager's already do).

#include <cstdint>

class ow_AppUpdateManager;
class ow_DBUpdateManager;
class ow_GlobalElements;
class ow_WasteBasket;
class zel_ObjectManager;
class zel_PropertyObject;
template <class T>
class BiLinkVstr;

namespace odbase {

// --- the update manager (zel_UpdateManager): forwarded ---
// Hands the queued change actions to the observers.
void flushUpdates(bool commitFirst);
// After the current project was cleared.
void projectClosed();
// Lets the object manager of the session apply its pending counts.
void refreshObjectManager();
// The notification mode: 0 off, 1 persistent objects only, other values all.
void setUpdateMode(int mode);
int updateMode();
// The application update manager installed in multi-user update mode (null
// uninstalls it).
ow_AppUpdateManager* appUpdateManager();
void setAppUpdateManager(ow_AppUpdateManager* manager);

// --- the object manager ---
// Adds the pending increments to the default objects' counts; no increments
// are kept yet.
void applyPendingObjectCounts(zel_ObjectManager* manager);

// --- the global elements ---
// Removes from the object lists every object that is gone.
void dropInvalidObjects(ow_GlobalElements* elements);

// --- waste baskets and update managers ---
// Purges the basket (forwarded).
void emptyBasket(ow_WasteBasket* basket);
// The transaction id an application update manager keeps (low word first).
void transactionIdOf(const ow_AppUpdateManager* manager, uint32_t& low, uint32_t& high);
void setTransactionIdOf(ow_AppUpdateManager* manager, uint32_t low, uint32_t high);
BiLinkVstr<ow_DBUpdateManager>& databaseManagersOf(ow_AppUpdateManager* manager);
BiLinkVstr<ow_AppUpdateManager>& applicationManagersOf(ow_DBUpdateManager* manager);
// Takes the application update manager out of the database update
// manager's list, when both accept the change, and commits.
void removeAppUpdateManager(ow_DBUpdateManager* databaseManager, ow_AppUpdateManager* manager);

// --- property objects ---
// The option word and the cached access record (pOptions, pAccessStruct).
const int32_t* optionsField(const zel_PropertyObject* object);
void* const* accessStructField(const zel_PropertyObject* object);
// Moved into a delete pool: option bit 0x10000.
bool isDeleted(const zel_PropertyObject* object);

}  // namespace odbase
