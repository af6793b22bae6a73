#include "ow_DatabaseStandins.h"

#include "PBiLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_AppUpdateManager.h"
#include "ow_DBUpdateManager.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_WasteBasket.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyObject.h"
#include "zel_UpdateManager.h"

#include <atomic>

namespace {

// The stored members of the classes, reached the way a derived class may.
struct PropertyObjectFields : zel_PropertyObject {
    static constexpr auto options = &PropertyObjectFields::pOptions;
    static constexpr auto accessStruct = &PropertyObjectFields::pAccessStruct;
};
struct AppUpdateManagerFields : ow_AppUpdateManager {
    static constexpr auto transId1 = &AppUpdateManagerFields::pTransId1;
    static constexpr auto transId2 = &AppUpdateManagerFields::pTransId2;
    static constexpr auto databaseManagers = &AppUpdateManagerFields::pDBUpdtMgrs;
};
struct DBUpdateManagerFields : ow_DBUpdateManager {
    static constexpr auto applicationManagers = &DBUpdateManagerFields::pAppMgrs;
};
struct GlobalElementsFields : ow_GlobalElements {
    static constexpr auto formats = &GlobalElementsFields::pFormats;
    static constexpr auto elements = &GlobalElementsFields::pElements;
    static constexpr auto labels = &GlobalElementsFields::pLabels;
    static constexpr auto tables = &GlobalElementsFields::pTables;
    static constexpr auto points = &GlobalElementsFields::pPoints;
};

// Removes the links to objects that no longer exist; true when one went.
bool dropGone(PLinkVstr& links)
{
    bool dropped = false;
    for (std::size_t i = links.size(); i-- > 0;) {
        bool gone = true;
        try {
            gone = links[i].is_null() || links[i].is_deleted();
        } catch (...) {
        }
        if (gone) {
            links.remove_at(i);
            dropped = true;
        }
    }
    return dropped;
}

}  // namespace

namespace odbase {

void flushUpdates(bool commitFirst)
{
    zel_UpdateManager::instance()->flush(commitFirst);
}

void projectClosed()
{
    zel_UpdateManager::instance()->projectClosed();
}

void refreshObjectManager()
{
    zel_UpdateManager::instance()->refreshObjectManager();
}

void setUpdateMode(int mode)
{
    zel_UpdateManager::instance()->setMode(mode);
}

int updateMode()
{
    return zel_UpdateManager::instance()->mode();
}

ow_AppUpdateManager* appUpdateManager()
{
    return zel_UpdateManager::instance()->appUpdateManager();
}

void setAppUpdateManager(ow_AppUpdateManager* manager)
{
    zel_UpdateManager::instance()->setAppUpdateManager(manager);
}

void applyPendingObjectCounts(zel_ObjectManager*) {}

void dropInvalidObjects(ow_GlobalElements* elements)
{
    if (!elements)
        return;
    PLinkVstr* lists[] = {&(elements->*GlobalElementsFields::formats), &(elements->*GlobalElementsFields::elements),
                          &(elements->*GlobalElementsFields::labels), &(elements->*GlobalElementsFields::tables),
                          &(elements->*GlobalElementsFields::points)};
    for (PLinkVstr* list : lists) {
        PLinkVstr kept = *list;
        if (dropGone(kept) && elements->prepareChange())
            *list = kept;
    }
}

void emptyBasket(ow_WasteBasket* basket)
{
    if (basket)
        basket->purge();
}

void transactionIdOf(const ow_AppUpdateManager* manager, uint32_t& low, uint32_t& high)
{
    low = static_cast<uint32_t>(manager->*AppUpdateManagerFields::transId1);
    high = static_cast<uint32_t>(manager->*AppUpdateManagerFields::transId2);
}

void setTransactionIdOf(ow_AppUpdateManager* manager, uint32_t low, uint32_t high)
{
    if (!manager->prepareChange())
        return;
    manager->*AppUpdateManagerFields::transId1 = static_cast<o_4b>(low);
    manager->*AppUpdateManagerFields::transId2 = static_cast<o_4b>(high);
}

BiLinkVstr<ow_DBUpdateManager>& databaseManagersOf(ow_AppUpdateManager* manager)
{
    return manager->*AppUpdateManagerFields::databaseManagers;
}

BiLinkVstr<ow_AppUpdateManager>& applicationManagersOf(ow_DBUpdateManager* manager)
{
    return manager->*DBUpdateManagerFields::applicationManagers;
}

void removeAppUpdateManager(ow_DBUpdateManager* databaseManager, ow_AppUpdateManager* manager)
{
    if (!databaseManager->prepareChange() || !manager->prepareChange())
        return;
    applicationManagersOf(databaseManager).remove(manager);
    getDatabaseMgr()->getDatabase()->markChangedAndCommit();
}

const int32_t* optionsField(const zel_PropertyObject* object)
{
    return &(object->*PropertyObjectFields::options);
}

void* const* accessStructField(const zel_PropertyObject* object)
{
    return &(object->*PropertyObjectFields::accessStruct);
}

bool isDeleted(const zel_PropertyObject* object)
{
    return (object->*PropertyObjectFields::options & 0x10000) != 0;
}

}  // namespace odbase
