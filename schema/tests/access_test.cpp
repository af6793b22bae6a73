// Access records with their managers, registrations, the read-only switch,
// the check thread, waste baskets, stale application update managers and
// the look-ups of the system database.

#include "db_test_support.h"

#include "ObjectListHolder.h"
#include "PBiLink.h"
#include "PDOM.h"
#include "PQuery.h"
#include "ow_AppUpdateManager.h"
#include "ow_ArticleManager.h"
#include "ow_DBUpdateManager.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_GraphicEntryManager.h"
#include "ow_KernelState.h"
#include "ow_PropertyManager.h"
#include "ow_TypeManager.h"
#include "ow_WasteBasket.h"
#include "ow_accessData.h"
#include "zel_ClipBoardManager.h"
#include "zel_String.h"
#include "zel_UpdateManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <string>

using namespace dbtest;

namespace {

std::string narrowed(const wchar_t* text)
{
    return std::string(text, text + std::wcslen(text));
}

template <class T>
size_t stored(const char* database)
{
    return PClassObject<T>::Pointer()->select(database, 0, PPredicate()).size();
}

struct NetworkAccess : ow_DbNetwork {
    static void setLoid(ow_DbNetwork* entry, const char* loid) { entry->*(&NetworkAccess::pLoid) = loid; }
};

class AccessTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        makeDatabase("work.prj");
        ASSERT_TRUE(db->connectDatabase(vc_String(L"work.prj")));
    }
    template <class T>
    T* makeIn(const wchar_t* database)
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(vc_String(database));
        T* object = new (PClassObject<T>::Pointer()) T;
        db->setDefaultDatabase(previous);
        return object;
    }
};

TEST_F(AccessTest, ANewDatabaseGetsItsManagersStoredInIt)
{
    ow_accessData* record = db->accessData(vc_String(L"work.prj"));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(db->sameDatabase(record->name, vc_String(L"work.prj")));
    for (zel_PersistentObject* manager : std::initializer_list<zel_PersistentObject*>{
             record->propertyManager, record->graphicEntryManager, record->articleManager, record->typeManager,
             record->globalElements}) {
        ASSERT_NE(manager, nullptr);
        EXPECT_STREQ(db->databaseNameOf(manager).asChar(), ("work.prj@" + host()).c_str());
    }
    EXPECT_NE(record->wasteBasket, nullptr);
    EXPECT_TRUE(db->isDefaultDatabase(db->definitionDbName()));
    // The same record under another name of the same database.
    const vc_String withNode = vc_String(L"work.prj@") + db->localHostName();
    EXPECT_EQ(db->accessData(withNode), record);

    // Looked up again after the record was dropped: the stored ones are found.
    ow_PropertyManager* manager = record->propertyManager;
    db->dropAccessData(vc_String(L"work.prj"));
    ow_accessData* again = db->accessData(vc_String(L"work.prj"));
    EXPECT_EQ(again->propertyManager, manager);
    db->commit();
    EXPECT_EQ(stored<ow_PropertyManager>("work.prj"), 1u);
    EXPECT_EQ(stored<ow_GlobalElements>("work.prj"), 1u);
}

// An object's record is its database's, asked object after object of
// several databases in turn (the look-up remembers the last database's), and
// the record that replaces a dropped one once it is dropped, also when the
// next object asked for is of the same database.
TEST_F(AccessTest, EachObjectGetsItsDatabasesRecordAlsoAfterTheRecordWasDropped)
{
    makeDatabase("other.prj");
    ASSERT_TRUE(db->connectDatabase(vc_String(L"other.prj")));
    auto* work = makeIn<zel_String>(L"work.prj");
    auto* workToo = makeIn<zel_String>(L"work.prj");
    auto* other = makeIn<zel_String>(L"other.prj");
    ow_accessData* workRecord = db->accessData(vc_String(L"work.prj"));
    ow_accessData* otherRecord = db->accessData(vc_String(L"other.prj"));
    ASSERT_NE(workRecord, otherRecord);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(db->accessDataOf(work), workRecord);
        EXPECT_EQ(db->accessDataOf(workToo), workRecord);
        EXPECT_EQ(db->accessDataOf(other), otherRecord);
        EXPECT_EQ(db->accessDataOf(work), workRecord);
    }
    for (const wchar_t* dropped : {L"work.prj", L"other.prj"}) {
        SCOPED_TRACE(narrowed(dropped));
        zel_String* of = std::wstring(dropped) == L"work.prj" ? work : other;
        ASSERT_EQ(db->accessDataOf(of), db->accessData(vc_String(dropped)));
        db->dropAccessData(vc_String(dropped));
        ow_accessData* renewed = db->accessDataOf(of);
        EXPECT_EQ(renewed, db->accessData(vc_String(dropped)));
        ASSERT_NE(renewed, nullptr);
        EXPECT_TRUE(db->sameDatabase(renewed->name, vc_String(dropped)));
        EXPECT_GE(db->accessRecords().indexOf(renewed), 0);
    }
    db->clearAccessData();
    ow_accessData* afresh = db->accessDataOf(other);
    ASSERT_NE(afresh, nullptr);
    EXPECT_TRUE(db->sameDatabase(afresh->name, vc_String(L"other.prj")));
}

TEST_F(AccessTest, DatabasesOutsideTheSessionShareOneRecordWithTransientManagers)
{
    ow_accessData* shared = db->accessData(vc_String());
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(shared->name.isEmpty());
    ASSERT_NE(shared->propertyManager, nullptr);
    EXPECT_FALSE(shared->propertyManager->is_persistent());
    EXPECT_FALSE(shared->globalElements->is_persistent());
    EXPECT_EQ(db->accessData(vc_String(L"elsewhere.prj")), shared);
    EXPECT_EQ(db->accessData(vc_String()), shared);
    EXPECT_FALSE(shared->registered);
    EXPECT_FALSE(shared->multiUserDatabase);
}

TEST_F(AccessTest, ClearingTheRecordsKeepsTheStoredManagers)
{
    db->accessData(vc_String(L"work.prj"));
    db->accessData(vc_String());
    db->commit();
    db->clearAccessData();
    EXPECT_EQ(db->accessRecords().count(), 0u);
    EXPECT_EQ(stored<ow_TypeManager>("work.prj"), 1u);
    EXPECT_EQ(stored<ow_ArticleManager>("work.prj"), 1u);
}

TEST_F(AccessTest, RegistrationsDecideSharedAndWritable)
{
    db->registrationList.clearAndDestroy();
    EXPECT_TRUE(db->isWritable());
    EXPECT_FALSE(db->isShared(vc_String(L"work.prj")));
    db->registrationList.append(new vc_TokenString(vc_String(L"work.prj;1"), vc_String(L";")));
    db->registrationList.append(new vc_TokenString(vc_String(L"other.prj;0"), vc_String(L";")));
    EXPECT_TRUE(db->isShared(vc_String(L"work.prj")));
    EXPECT_FALSE(db->isShared(vc_String(L"other.prj")));
    EXPECT_FALSE(db->isWritable());
}

TEST_F(AccessTest, ReadOnlyFollowsTheRegistrationsButLeavesOthersBitAlone)
{
    db->registrationList.clearAndDestroy();
    // Set by other code: not cleared here as long as this code never set it
    // in the process (a fresh one for this case).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::filesystem::remove_all(dir.path());
            ow_KernelState::instance().setReadOnly(true);
            db->updateReadOnlyState();
            std::_Exit(ow_KernelState::instance().isReadOnly() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");

    db->registrationList.append(new vc_TokenString(vc_String(L"work.prj;0"), vc_String(L";")));
    db->updateReadOnlyState();
    EXPECT_TRUE(ow_KernelState::instance().isReadOnly());
    db->registrationList.clearAndDestroy();
    db->updateReadOnlyState();
    EXPECT_FALSE(ow_KernelState::instance().isReadOnly());

    // The project manager never changes it.
    ow_GlobalContext::instance().setApplicationName(zel_String("Halvard"));
    db->registrationList.append(new vc_TokenString(vc_String(L"work.prj;0"), vc_String(L";")));
    db->updateReadOnlyState();
    EXPECT_FALSE(ow_KernelState::instance().isReadOnly());
}

TEST_F(AccessTest, TheCheckThreadRunsInTheProjectManagerOnly)
{
    ObjectListHolder& holder = ObjectListHolder::instance();
    db->stopCheckThread();  // the one of the session, when any
    db->startCheckThread();
    db->stopCheckThread();
    EXPECT_EQ(holder.checkThreadState(), ObjectListHolder::Running);  // never started

    ow_GlobalContext::instance().setApplicationName(zel_String("Halvard"));
    db->startCheckThread();
    db->startCheckThread();  // one thread only
    db->stopCheckThread();
    EXPECT_EQ(holder.checkThreadState(), ObjectListHolder::Stopped);
    db->stopCheckThread();  // nothing to stop
}

TEST_F(AccessTest, WasteBasketsBelongToConnectedDatabases)
{
    EXPECT_EQ(db->wasteBasket(vc_String(L"elsewhere.prj")), nullptr);
    EXPECT_TRUE(db->emptyWasteBasket(vc_String(L"elsewhere.prj")));
    ow_WasteBasket* basket = db->wasteBasket(vc_String(L"work.prj"));
    ASSERT_NE(basket, nullptr);
    EXPECT_FALSE(basket->is_persistent());
    EXPECT_TRUE(db->emptyWasteBasket(vc_String(L"work.prj")));
}

TEST_F(AccessTest, StaleApplicationUpdateManagersAreRemoved)
{
    auto* databaseManager = makeIn<ow_DBUpdateManager>(L"plant.def");
    auto* own = makeIn<ow_AppUpdateManager>(L"plant.def");
    auto* stale = makeIn<ow_AppUpdateManager>(L"plant.def");
    auto* alive = makeIn<ow_AppUpdateManager>(L"plant.def");
    uint32_t low = 0, high = 0;
    db->transactionId(low, high);
    own->setTransactionId(low, high);
    alive->setTransactionId(low, high);  // a transaction that still runs
    stale->setTransactionId(4711, 17);
    for (ow_AppUpdateManager* m : {own, stale, alive})
        databaseManager->applicationManagers().add(m);
    db->commit();
    zel_UpdateManager::instance()->setAppUpdateManager(own);

    db->removeStaleUpdateManagers();
    db->commit();
    const PLinkVstr left = databaseManager->applicationManagers().links();
    EXPECT_EQ(left.size(), 2u);
    EXPECT_TRUE(left.contains(PLink(own)));
    EXPECT_TRUE(left.contains(PLink(alive)));
    EXPECT_EQ(stored<ow_AppUpdateManager>("plant.def"), 2u);
    zel_UpdateManager::instance()->setAppUpdateManager(nullptr);
}

TEST_F(AccessTest, NetworkEntriesAreFoundByTheLoidTheyStandFor)
{
    ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
    auto* first = makeIn<ow_DbNetwork>(db->systemDbName().asWChar());
    auto* second = makeIn<ow_DbNetwork>(db->systemDbName().asWChar());
    NetworkAccess::setLoid(first, "12.0.7");
    NetworkAccess::setLoid(second, "12.0.8");
    db->commit();
    EXPECT_EQ(db->findDbNetworkByLoid(zel_String("12.0.8")), second);
    EXPECT_EQ(db->findDbNetworkByLoid(zel_String("12.0.9")), nullptr);
}

TEST_F(AccessTest, TheSystemClipboardManagerIsMadeOnce)
{
    EXPECT_EQ(db->systemClipBoardManager(), nullptr);  // system database not connected
    ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
    zel_ClipBoardManager* manager = db->systemClipBoardManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(db->systemClipBoardManager(), manager);
    db->commit();
    EXPECT_EQ(stored<zel_ClipBoardManager>(db->systemDbName().asChar()), 1u);
    EXPECT_TRUE(db->isDefaultDatabase(db->definitionDbName()));
}

TEST_F(AccessTest, ChangedObjectsAreSeen)
{
    db->commit();
    EXPECT_FALSE(db->hasChangedObjects());
    new (PClassObject<zel_String>::Pointer()) zel_String("new");
    EXPECT_TRUE(db->hasChangedObjects());
    db->commit();
    EXPECT_FALSE(db->hasChangedObjects());
}

TEST_F(AccessTest, TheDefaultDatabaseIsKnownWithAndWithoutNode)
{
    EXPECT_TRUE(db->isDefaultDatabase(vc_String(L"plant.def")));
    EXPECT_TRUE(db->isDefaultDatabase(vc_String(L"plant.def@") + db->localHostName()));
    EXPECT_FALSE(db->isDefaultDatabase(vc_String(L"work.prj")));
}

// Connecting the project database with every layer started.
class ProjectConnectTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        makeDatabase("bench.prj");
    }
    bool connect(const wchar_t* name) { return db->connectDatabase(vc_String(name)); }
    bool disconnect(const wchar_t* name) { return db->disconnectDatabase(vc_String(name)); }
};

TEST_F(ProjectConnectTest, TheProjectDatabaseBringsAndTakesItsManagers)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    db->setProjectDbName(vc_String(L"bench"));
    ASSERT_STREQ(db->projectDbName().asChar(), "bench.prj");
    ASSERT_TRUE(connect(L"bench.prj"));
    zel_ClipBoardManager* clipboard = context.clipBoardManager();
    EXPECT_NE(clipboard, nullptr);
    EXPECT_NE(ObjectListHolder::instance().mocManager(), nullptr);
    EXPECT_NE(ObjectListHolder::instance().onlineCheckManager(), nullptr);
    // Made in the project database, which stays the default it was.
    EXPECT_STREQ(db->databaseNameOf(reinterpret_cast<zel_PersistentObject*>(clipboard)).asChar(),
                 ("bench.prj@" + host()).c_str());
    EXPECT_TRUE(db->isDefaultDatabase(db->definitionDbName()));

    ASSERT_TRUE(disconnect(L"bench.prj"));
    EXPECT_EQ(context.clipBoardManager(), nullptr);
    EXPECT_EQ(context.currentProject(), nullptr);

    // Connected again, the stored clipboard manager is found, not made anew.
    ASSERT_TRUE(connect(L"bench.prj"));
    EXPECT_NE(context.clipBoardManager(), nullptr);
    ASSERT_TRUE(disconnect(L"bench.prj"));
}

}  // namespace
