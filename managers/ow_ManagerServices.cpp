// The managers' start-up: the update manager becomes the receiver of change
// notices, and the managers answer what the database object and the global
// context ask of them.

#include "ow_ManagerServices.h"
#include "ow_ObjectManipulator.h"
#include "ow_UndoStepper.h"
#include "zel_FormulaEngine.h"
#include "zel_RootProjectPaths.h"

#include "ow_DatabaseDetail.h"
#include "ow_DatabaseServices.h"
#include "zel_ModelServices.h"

#include "PBiLink.h"
#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "odb_activity.h"
#include "ow_AppUpdateManager.h"
#include "ow_CheckOutRun.h"
#include "ow_ContextServices.h"
#include "ow_DBUpdateManager.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DbVersion.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_LockObject.h"
#include "ow_NamedContainer.h"
#include "ow_StoredInstances.h"
#include "ow_User.h"
#include "ow_UserManager.h"
#include "ow_WasteBasket.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "vc_TokenString.h"
#include "win_hostprobe.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectCopier.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cstring>
#include <vector>

using odbase::kUnit;

namespace {

constexpr int kReplayCheckMode = 2;

// The database does not know the class as this release stores it: its schema
// has to be loaded first. The engine also says so with a stored layout that
// differs from the program's.
bool needsSchema(const PError& e)
{
    return e.get_error_number() == PError::UnknownClass || e.get_error_number() == PError::SchemaMismatch;
}

// A new version record in the named database; null when it cannot be made.
ow_DbVersion* newVersionRecord(ow_Database& db, const vc_String& name)
{
    const vc_String previous = db.defaultDatabaseName();
    db.setDefaultDatabase(name);
    ow_DbVersion* record = nullptr;
    try {
        zel_ChangeNotices::current()->setMode(0);
        record = new (PClassObject<ow_DbVersion>::Pointer()) ow_DbVersion();
        // Every database of this system is made by this program with data of
        // the current version: one that has no record yet gets its record at
        // that version. Only databases that already carry an older record go
        // through the update chain.
        if (!record->setVersions(ow_DbVersion::kProgramVersion, record->neededVersion()))
            record = nullptr;
    } catch (...) {
        record = nullptr;
    }
    zel_ChangeNotices::current()->setMode(1);
    db.setDefaultDatabase(previous);
    return record;
}

// The user manager object of the system database; null when there is none.
zel_WorldObject* findUserManager(const vc_String& systemDb)
{
    PLinkVstr found;
    {
        ow_DirtyHelper guard;
        const PPredicate isManager(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("VCS-UMGR"));
        found = PClassObject<zel_WorldObject>::Pointer()->select(odbase::ascii(systemDb).c_str(), 0, isManager);
    }
    return found.size() > 0 ? static_cast<zel_WorldObject*>(found[0].get()) : nullptr;
}

// The structure list of a plant object, reached the way a derived class may.
struct UserManagerFields : zel_WorldObject {
    static constexpr auto worldObjects = &UserManagerFields::pWorldObjects;
};

bool holdsUser(zel_WorldObject* manager)
{
    const BiLinkVstr<zel_WorldObject>& list = manager->*UserManagerFields::worldObjects;
    for (std::size_t i = 0; i < list.size(); ++i) {
        try {
            zel_WorldObject* sub = list.relative(i);
            if (sub && std::strcmp(sub->type().asChar(), "VCS-USER") == 0)
                return true;
        } catch (const PError&) {
            // An entry that cannot be had is passed over.
        }
    }
    return false;
}

class DatabaseManagers final : public ow_DatabaseManagers {
public:
    // --- waste baskets ---------------------------------------------------------------------------------------------
    ow_WasteBasket* newWasteBasket() override { return new ow_WasteBasket; }
    void deleteWasteBasket(ow_WasteBasket* basket) override { delete basket; }
    void emptyBasket(ow_WasteBasket* basket) override
    {
        if (basket)
            basket->purge();
    }

    // --- update managers of the network ----------------------------------------------------------------------------
    void installAppUpdateManager(ow_Database& db) override
    {
        try {
            auto* manager = new (PClassObject<ow_AppUpdateManager>::Pointer()) ow_AppUpdateManager;
            // The transaction id tells later sessions whether this client still runs.
            uint32_t low = 0;
            uint32_t high = 0;
            db.transactionId(low, high);
            manager->setTransactionId(low, high);
            manager->attachToDBUpdateManager();
            zel_ChangeNotices::current()->setAppUpdateManager(manager);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
    }

    bool dropAppUpdateManager() override
    {
        ow_AppUpdateManager* manager = zel_ChangeNotices::current()->appUpdateManager();
        if (!manager)
            return false;
        zel_ChangeNotices::current()->setAppUpdateManager(nullptr);
        // Other clients stop writing into it; what it still holds goes with it.
        manager->detachFromDBUpdateManagers();
        manager->dropInbox();
        delete manager;
        return true;
    }

    void removeStaleUpdateManagers() override;

    // --- client records ------------------------------------------------------------------------------------------------
    PLinkVstr clientRecords(const vc_String& database) override
    {
        ow_DirtyHelper guard;
        return PClassObject<ow_LockObject>::Pointer()->select(odbase::ascii(database).c_str(), 0, PPredicate());
    }
    zel_PersistentObject* newClientRecord() override
    {
        return new (PClassObject<ow_LockObject>::Pointer()) ow_LockObject();
    }

    // --- clipboards --------------------------------------------------------------------------------------------------
    zel_ClipBoardManager* clipBoardManager(ow_Database& db, const vc_String& database) override
    {
        return ow_storedOrNewInstance<zel_ClipBoardManager>(db, database);
    }

    // --- the object manager ----------------------------------------------------------------------------------------------
    void applyPendingObjectCounts(zel_ObjectManager* manager) override
    {
        if (manager)
            manager->flushUseCounts();
    }

    // --- the data version -------------------------------------------------------------------------------------------
    int checkDatabaseVersion(ow_Database& db, const vc_String& name, unsigned char& newer) override;

    // --- users -------------------------------------------------------------------------------------------------------------
    bool hasUserObjects(const vc_String& systemDatabase) override
    {
        try {
            zel_WorldObject* manager = findUserManager(systemDatabase);
            return manager && holdsUser(manager);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
        // When it cannot be told, the login must not take the installation
        // for one without users.
        return true;
    }

    zel_WorldObject* userManagerObject(ow_Database& db) override;

    zel_WorldObject* findUserManagerObject(const vc_String& systemDatabase) override
    {
        try {
            return findUserManager(systemDatabase);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
        return nullptr;
    }

    // --- the database network ---------------------------------------------------------------------------------------------
    ow_DbNetwork* findDbNetworkByLoid(const vc_String& systemDatabase, const vc_String& loid) override
    {
        try {
            const PPredicate predicate =
                PPredicate(PAttribute("ow_DbNetwork::pLoid.zel_String::pStr") == PBuffer(loid.asChar()));
            return ow_firstStoredInstance<ow_DbNetwork>(odbase::ascii(systemDatabase), predicate);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
        return nullptr;
    }

    void findDbNetworksByLoid(const vc_String& systemDatabase, const vc_String& loid,
                              std::vector<zel_PersistentObject*>& found) override
    {
        ow_DirtyHelper guard;
        const PLinkVstr selected = PClassObject<ow_DbNetwork>::Pointer()->select(
            odbase::ascii(systemDatabase).c_str(), 0,
            PPredicate(PAttribute("ow_DbNetwork::pLoid.zel_String::pStr") == PBuffer(loid.asChar())));
        for (std::size_t i = 0; i < selected.size(); ++i)
            if (auto* entry = static_cast<ow_DbNetwork*>(selected[i].get()))
                found.push_back(entry);
    }

    zel_PersistentObject* findDbNetworkByName(const vc_String& systemDatabase, const vc_String& name) override
    {
        ow_DirtyHelper guard;
        const PLinkVstr selected =
            PClassObject<ow_DbNetwork>::Pointer()->select(odbase::ascii(systemDatabase).c_str(), 0, PPredicate());
        for (std::size_t i = 0; i < selected.size(); ++i)
            if (auto* entry = static_cast<ow_DbNetwork*>(selected[i].get()))
                if (vc_String(entry->name().asWChar()) == name)
                    return entry;
        return nullptr;
    }

    void updateNetworkEntries(ow_Database& db) override;

    bool checkHosts(bool (*stopRequested)()) override
    {
        win::PingHostProbe probe;
        return ow_DbNetwork::checkHosts(probe, stopRequested);
    }
    bool checkDatabases(bool (*stopRequested)()) override { return ow_DbNetwork::checkDatabases(stopRequested); }
};

void DatabaseManagers::removeStaleUpdateManagers()
{
    std::vector<o_transinfo> transactions;
    try {
        odbase::client().getactivityinfo(nullptr, nullptr, nullptr, &transactions, nullptr);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return;
    }
    ow_AppUpdateManager* own = zel_ChangeNotices::current()->appUpdateManager();
    if (!own)
        return;

    auto isActive = [&](const ow_AppUpdateManager& manager) {
        for (const o_transinfo& t : transactions)
            if (manager.hasTransactionId(odb::fromUid(t.id)))
                return true;
        return false;
    };

    std::vector<ow_AppUpdateManager*> stale;
    for (std::size_t d = 0; d < own->databaseManagers().size(); ++d) {
        ow_DBUpdateManager* databaseManager = nullptr;
        try {
            databaseManager = own->databaseManagers().relative(d);
            if (!databaseManager)
                continue;
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
            continue;
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
            continue;
        }
        // The list shrinks as managers leave it: walk a copy of it.
        const PLinkVstr links = databaseManager->applicationManagers().links();
        for (std::size_t a = 0; a < links.size(); ++a) {
            ow_AppUpdateManager* manager = nullptr;
            bool active = false;
            try {
                manager = static_cast<ow_AppUpdateManager*>(links[a].get());
                if (!manager || manager == own)
                    continue;
                active = isActive(*manager);
            } catch (const PError& e) {
                reportCaughtDatabaseError(e, kUnit, __LINE__);
                continue;
            } catch (...) {
                reportCaughtException(kUnit, __LINE__);
                continue;
            }
            if (active)
                continue;
            if (std::find(stale.begin(), stale.end(), manager) == stale.end())
                stale.push_back(manager);
            try {
                databaseManager->removeAppManager(manager);
            } catch (const PError& e) {
                reportCaughtDatabaseError(e, kUnit, __LINE__);
            } catch (...) {
                reportCaughtException(kUnit, __LINE__);
            }
        }
    }
    for (ow_AppUpdateManager* manager : stale) {
        try {
            delete manager;
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(kUnit, __LINE__);
        }
    }
}

int DatabaseManagers::checkDatabaseVersion(ow_Database& db, const vc_String& name, unsigned char& newer)
{
    newer = 0;
    const std::string database = odbase::ascii(name);
    PLinkVstr records;
    try {
        ow_DirtyHelper guard;
        records = PClassObject<ow_DbVersion>::Pointer()->select(database.c_str(), 0, PPredicate());
    } catch (const PError& e) {
        if (needsSchema(e))
            return -1;
        reportCaughtDatabaseError(e, kUnit, __LINE__);
        return 0;
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
        return 0;
    }

    try {
        ow_DbVersion* record = nullptr;
        if (records.size() == 0) {
            record = newVersionRecord(db, name);
            if (!record)
                return -1;
        } else {
            record = static_cast<ow_DbVersion*>(records[0].get());
        }
        bool isNewer = false;
        const int answer = record->checkVersion(isNewer, nullptr);
        newer = isNewer ? 1 : 0;
        return answer;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    return 0;
}

zel_WorldObject* DatabaseManagers::userManagerObject(ow_Database& db)
{
    const vc_String systemDb = db.systemDbName();
    const vc_String definitionDb = db.definitionDbName();
    zel_WorldObject* manager = nullptr;
    vc_String previous;
    bool switched = false;
    try {
        manager = findUserManager(systemDb);
        if (manager && holdsUser(manager))
            return manager;
        if (definitionDb.isEmpty())
            return nullptr;
        zel_ObjectManager* objects = ow_firstStoredInstance<zel_ObjectManager>(odbase::ascii(definitionDb));
        if (!objects)
            return nullptr;
        ow_GlobalContext::instance().setObjectManager(objects);

        // What follows is stored in the system database.
        previous = db.defaultDatabaseName();
        db.setDefaultDatabase(systemDb);
        switched = true;

        if (!manager) {
            manager = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
            manager->setName(zel_UcString(zel_LangInterface::langStr(vc_String(L"TEXT_USERMANAGER")).asWChar()));
            manager->setType("VCS-UMGR");
        }

        auto* user = static_cast<ow_User*>(objects->createObject(zel_UcString(L"VCS-USER")));
        if (!user) {
            db.setDefaultDatabase(previous);
            return nullptr;
        }
        // The flag as the user has it, stored or as its type's standard value.
        if (zel_OwnedProperty administrator{user, zel_UcString(L"ADMINISTRATOR")}) {
            administrator->setIntValue(1);
            user->setProperty(administrator.get(), true);
        }
        user->setName(zel_UcString(L"Administrator"));
        // The settings hold the hash of the initial password, never the password itself.
        user->setPasswordHash(settings::AdminInitialPasswordHash.text().copyAsUTF8());
        user->newUid();

        ow_KernelState& state = odbase::kernelState();
        const int32_t checkMode = state.checkMode();
        state.setCheckMode(kReplayCheckMode);
        try {
            manager->addSubObject(user, ow_LinkKind::STRUCTURE);
        } catch (...) {
            state.setCheckMode(checkMode);
            throw;
        }
        state.setCheckMode(checkMode);

        db.setDefaultDatabase(previous);
        return manager;
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, kUnit, __LINE__);
    } catch (...) {
        reportCaughtException(kUnit, __LINE__);
    }
    if (switched)
        db.setDefaultDatabase(previous);
    return manager;
}

void DatabaseManagers::updateNetworkEntries(ow_Database& db)
{
    // The entries re-read in this run (each once), and the entries brought up
    // to date (each once, whichever remembered object reached it first).
    vc_SSPCollection<zel_PersistentObject> refreshed;
    vc_SSPCollection<zel_PersistentObject> done;
    // An entry another session has deleted meanwhile is left alone.
    const auto present = [](zel_PropertyObject* entry, vc_SSPCollection<zel_PersistentObject>& pass) {
        return entry->refresh(pass) != 0;
    };

    // The entry of each remembered plant object, as the object itself finds
    // it (a root project by its database's name), updated naming the
    // database the object was read from: an entry that no database entry
    // holds still gets the object's values.
    for (std::size_t i = 0; i < db.rememberedObjects.size(); ++i) {
        try {
            if (db.rememberedObjects[i].is_deleted())
                continue;
            auto* object = db.rememberedObjects[i].as<zel_PropertyObject>();
            if (!db.isValidObject(object, true) || !object->is_instance_of(PClassObject<zel_WorldObject>::Pointer(), 1))
                continue;
            zel_WorldObject* found = static_cast<zel_WorldObject*>(object)->getDatabaseObject();
            if (!found || found == object || !found->is_instance_of(PClassObject<ow_DbNetwork>::Pointer(), 1) ||
                !present(found, refreshed))
                continue;
            ow_DbNetwork::updateEntry(static_cast<ow_DbNetwork*>(found), db.databaseNameOf(object), done, object,
                                      db.rememberedFlags.at(uint32_t(i)) ? 1 : 0, -1);
        } catch (...) {
            // One object that cannot be had leaves the others to go on.
        }
    }

    // The identifiers re-read their entries in a pass of their own.
    vc_SSPCollection<zel_PersistentObject> refreshedById;
    const vc_TokenString identifiers(vc_String(db.rememberedIdentifiers.asChar()), vc_String(L"|"));
    for (int i = 0; i < identifiers.wordNumber(); ++i) {
        ow_DbNetwork* entry = db.findDbNetworkByLoid(zel_String(identifiers.word(i).asChar()));
        if (entry && present(entry, refreshedById))
            ow_DbNetwork::updateEntry(entry, vc_String(), done, nullptr, 1, -1);
    }

    for (std::size_t i = 0; i < db.rememberedNetworkEntries.size(); ++i) {
        try {
            if (db.rememberedNetworkEntries[i].is_deleted())
                continue;
            auto* container = db.rememberedNetworkEntries[i].as<ow_NamedContainer>();
            if (!container || !db.isValidObject(container, true))
                continue;
            ow_DbNetwork* entry = container->databaseEntry();
            if (entry && present(entry, refreshed))
                ow_DbNetwork::updateEntry(entry, db.databaseNameOf(container), done, container, 0, -1);
        } catch (...) {
            // As above: only this container is skipped.
        }
    }
}

// --- what the global context asks -----------------------------------------------------------------------------

class ContextManagers final : public ow_ManagerServices {
public:
    void evaluateProjectRights(zel_PropertyObject* project) override
    {
        ow_UserManager::instance()->evaluateProjectRights(project);
    }
    void loadWindowsAccounts() override { ow_UserManager::instance()->loadWindowsAccounts(); }
    const zel_UcString& currentUserName() override { return ow_UserManager::instance()->currentUserName(); }
    const wchar_t* currentUserUid() override { return ow_UserManager::instance()->currentUserUid(); }
    vc_String currentUserLoid() override
    {
        ow_UserManager* users = ow_UserManager::instance();
        if (users == nullptr || users->currentUserLoid().length() == 0)
            return vc_String();
        return vc_String(users->currentUserLoid().asChar());
    }
    vc_TokenString& selectorTokens() override { return ow_UserManager::instance()->selectorTokens(); }
    void rightLists(vc_Collection<vc_String>*& names, vc_Collection<vc_String>*& values) override
    {
        ow_UserManager::instance()->rightLists(names, values);
    }
    void releaseUpdateManager() override { zel_UpdateManager::setCurrent(nullptr); }
    bool mayEditProperty(zel_Property* value) override
    {
        return ow_UserManager::instance()->mayWriteProperty(value) != 0;
    }
    bool mayCreateAccounts() override { return ow_UserManager::instance()->mayCreateAccount() != 0; }
    bool mayCreate(const char* type) override { return ow_UserManager::instance()->mayCreate(zel_String(type)) != 0; }
    void setMayCreate(const char* type, bool on) override { ow_UserManager::instance()->setMayCreate(type, on); }
    zel_PropertyObject* createObject(const char* type) override
    {
        zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
        return objects ? objects->createObject(zel_UcString(type)) : nullptr;
    }
    bool deleteObjects(vc_Collection<zel_PropertyObject>& objects, bool atOnce, bool withFiles) override
    {
        zel_ObjectDeleter deleter(atOnce);
        deleter.setOptions(withFiles, withFiles, withFiles);
        if (!withFiles)
            deleter.setFolderOptions(false, false);
        return deleter.deleteObjects(objects, 0, false, false, false) != 0;
    }
    vc_String userUid(zel_PropertyObject* user) override
    {
        auto* account = dynamic_cast<ow_User*>(user);
        return account ? account->uid() : vc_String();
    }
    bool holdsRightOf(int mask) override { return ow_UserManager::instance()->holdsRightOf(mask); }
    bool maySeeSheet(const char* typeCode, const char* sheet) override
    {
        return ow_UserManager::instance()->mayReadGroup(zel_String(typeCode), zel_String(sheet)) != 0;
    }
    bool isAccessDenied(zel_PropertyObject* object, const vc_String& accessList) override
    {
        return ow_UserManager::instance()->isAccessDenied(object, accessList);
    }
    PLinkVstr selectTaskContainers(const vc_String& database) override
    {
        const PPredicate tasks(PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("CTN-TASK"));
        return PClassObject<ow_NamedContainer>::Pointer()->select(odbase::ascii(database).c_str(), 1, tasks);
    }
    bool containerBelongsToProject(zel_PropertyObject* container, bool emptyCounts,
                                   zel_PropertyObject* project) override
    {
        auto* named = dynamic_cast<ow_NamedContainer*>(container);
        return named && named->belongsToProject(emptyCounts, project);
    }
};

zel_ChangeNotices* updateManager()
{
    return zel_UpdateManager::instance();
}

// The check-in's copy of new work-copy objects is the copier's check copy;
// the run gives the objects their identities itself.
void checkInCopy(const vc_Collection<zel_PropertyObject>& sources, vc_Collection<zel_PropertyObject>& copies,
                 zel_Project* target)
{
    zel_ObjectCopier copier;
    copier.copyForCheckTransfer(sources, copies, target, vc_String(), 0);
}

}  // namespace

void ow_startUpManagers()
{
    static DatabaseManagers database;
    static ContextManagers context;
    zel_startUpModel();
    ow_DatabaseManagers::install(&database);
    ow_ManagerServices::install(&context);
    zel_ChangeNotices::setProvider(&updateManager);
    ow_CheckOutRun::installTransferCopy(&checkInCopy);
    ow_GlobalContext::instance().setObjectManipulator(&ow_ObjectManipulator::instance());
    zel_ObjectManager::installRules();
    zel_installRootProjectPaths();
    ow_GlobalContext::instance().setUndoStepper(&ow_UndoStepper::instance());
    // The formula engine of calculated properties; program-wide, never
    // destroyed: objects ask it until the very end.
    static zel_CalculationManager* calculations = new zel_FormulaEngine;
    ow_GlobalContext::instance().setCalculationManager(calculations);
}
