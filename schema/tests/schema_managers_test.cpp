// The persistent classes of the database network, sessions, maintenance and
// managers, stored and read back across a reconnect: their values, links and
// lists, the two-way links of the check-out records and of the update
// managers with the partner side, and their release.

#include "schema_fixture.h"

#include "PError.h"
#include "ow_AppUpdateManager.h"
#include "ow_CheckManager.h"
#include "ow_CheckPrjManager.h"
#include "ow_CheckSession.h"
#include "ow_DBUpdateManager.h"
#include "ow_DbNetwork.h"
#include "ow_DbVersion.h"
#include "ow_DeletePool.h"
#include "ow_LockObject.h"
#include "ow_LogiContainer.h"
#include "ow_NamedContainer.h"
#include "ow_OutSession.h"
#include "ow_User.h"
#include "ow_WasteBasket.h"
#include "zel_Action.h"
#include "zel_BinData.h"
#include "zel_ClipBoard.h"
#include "zel_ClipBoardManager.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace schematest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const auto kName = SCHEMA_MEMBER(zel_PropertyObject, pName);
const auto kType = SCHEMA_MEMBER(zel_PropertyObject, pType);

std::wstring wide(const zel_UcString& s)
{
    return s.asWChar();
}

zel_String* storedText(const char* text)
{
    return new (PClassObject<zel_String>::Pointer()) zel_String(text);
}

// An object identity packed into a double, the first word low.
o_double packed(uint32_t first, uint32_t second)
{
    const uint64_t bits = (uint64_t(second) << 32) | first;
    o_double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

uint64_t bitsOf(o_double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

std::vector<uint64_t> bitsOf(const VEList<o_double>& list)
{
    std::vector<uint64_t> out;
    for (o_double d : list)
        out.push_back(bitsOf(d));
    return out;
}

using ManagersSchemaTest = SchemaDbTest;

// --- records of a type code of their own -------------------------------------------------------------

TEST_F(ManagersSchemaTest, NewRecordsStartWithTheirFirstValues)
{
    const odb::Loid ids[] = {loidOf(newPersistent<ow_User>()),       loidOf(newPersistent<ow_WasteBasket>()),
                             loidOf(newPersistent<ow_DeletePool>()), loidOf(newPersistent<ow_LockObject>()),
                             loidOf(newPersistent<ow_DbVersion>()),  loidOf(newPersistent<zel_ClipBoard>()),
                             loidOf(newPersistent<ow_DbNetwork>())};
    reconnect();

    const char* const types[] = {"VCS-USER", "WasteBasket", "DeletePool", "LockObject"};
    for (int i = 0; i < 4; ++i) {
        zel_PropertyObject* record = load<zel_PropertyObject>(ids[i]);
        ASSERT_NE(record, nullptr) << types[i];
        EXPECT_STREQ((record->*kType).asChar(), types[i]);
    }
    ow_DbVersion* version = load<ow_DbVersion>(ids[4]);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->*SCHEMA_MEMBER(ow_DbVersion, m_currentVersion), 0.0);
    EXPECT_EQ(version->*SCHEMA_MEMBER(ow_DbVersion, m_needMinVersion), 9.001);
    zel_ClipBoard* clipboard = load<zel_ClipBoard>(ids[5]);
    ASSERT_NE(clipboard, nullptr);
    EXPECT_EQ(wide(clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pUcUserName)), L"DefaultUser");
    EXPECT_EQ(clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pPasteAsComponent), 0);
    ow_DbNetwork* entry = load<ow_DbNetwork>(ids[6]);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->*SCHEMA_MEMBER(ow_DbNetwork, pStatus), 0);
    EXPECT_EQ(entry->*SCHEMA_MEMBER(ow_DbNetwork, pSearched), 0);
}

// --- the database network, users and containers ----------------------------------------------------

TEST_F(ManagersSchemaTest, NetworkUsersAndContainersKeepTheirValues)
{
    ow_DbNetwork* entry = newPersistent<ow_DbNetwork>();
    entry->*kType = "VCS-DB";
    entry->*SCHEMA_MEMBER(ow_DbNetwork, pStatus) = 2;
    entry->*SCHEMA_MEMBER(ow_DbNetwork, pSearched) = 1;
    entry->*SCHEMA_MEMBER(ow_DbNetwork, pLoid) = "401.0.7";

    ow_User* user = newPersistent<ow_User>();
    user->*kName = "anna";
    user->*SCHEMA_MEMBER(ow_User, pPasswd) = "$y$narrow";
    user->*SCHEMA_MEMBER(ow_User, pUcPasswd) = L"$y$wide";

    ow_NamedContainer* named = newPersistent<ow_NamedContainer>();
    ow_LogiContainer* logistic = newPersistent<ow_LogiContainer>();
    auto* error = new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString("E1|pump", "|");
    (named->*SCHEMA_MEMBER(ow_NamedContainer, pObjects)).add(entry);
    (named->*SCHEMA_MEMBER(ow_NamedContainer, pObjects)).add(user);
    (logistic->*SCHEMA_MEMBER(ow_NamedContainer, pObjects)).add(named);
    logistic->*SCHEMA_MEMBER(ow_LogiContainer, m_pCheckObject) = user;
    (logistic->*SCHEMA_MEMBER(ow_LogiContainer, m_pTokErrorList)).add(error);
    const odb::Loid ids[] = {loidOf(entry), loidOf(user), loidOf(named), loidOf(logistic), loidOf(error)};
    reconnect();

    entry = load<ow_DbNetwork>(ids[0]);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ((entry->*kType).asChar(), "VCS-DB");
    EXPECT_EQ(entry->*SCHEMA_MEMBER(ow_DbNetwork, pStatus), 2);
    EXPECT_EQ(entry->*SCHEMA_MEMBER(ow_DbNetwork, pSearched), 1);
    EXPECT_STREQ((entry->*SCHEMA_MEMBER(ow_DbNetwork, pLoid)).asChar(), "401.0.7");

    user = load<ow_User>(ids[1]);
    ASSERT_NE(user, nullptr);
    EXPECT_STREQ((user->*kName).asChar(), "anna");
    EXPECT_STREQ((user->*SCHEMA_MEMBER(ow_User, pPasswd)).asChar(), "$y$narrow");
    EXPECT_EQ(wide(user->*SCHEMA_MEMBER(ow_User, pUcPasswd)), L"$y$wide");

    named = load<ow_NamedContainer>(ids[2]);
    ASSERT_NE(named, nullptr);
    EXPECT_THAT(loidsOf(named->*SCHEMA_MEMBER(ow_NamedContainer, pObjects)), ElementsAre(ids[0], ids[1]));
    logistic = load<ow_LogiContainer>(ids[3]);
    ASSERT_NE(logistic, nullptr);
    EXPECT_THAT(loidsOf(logistic->*SCHEMA_MEMBER(ow_NamedContainer, pObjects)), ElementsAre(ids[2]));
    EXPECT_EQ((logistic->*SCHEMA_MEMBER(ow_LogiContainer, m_pCheckObject)).loid(), ids[1]);
    const auto& errors = logistic->*SCHEMA_MEMBER(ow_LogiContainer, m_pTokErrorList);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_STREQ(errors[0].get()->word(1).asChar(), "pump");
}

// --- check-out records -------------------------------------------------------------------------------------

const auto kMgrProject = SCHEMA_MEMBER(ow_CheckPrjManager, pProject);
const auto kMgrSource = SCHEMA_MEMBER(ow_CheckPrjManager, pCheckSource);
const auto kMgrTarget = SCHEMA_MEMBER(ow_CheckPrjManager, pCheckTarget);
const auto kMgrClosed = SCHEMA_MEMBER(ow_CheckPrjManager, pClosedSessions);
const auto kOutSource = SCHEMA_MEMBER(ow_OutSession, pCheckSourcePrjMgr);
const auto kOutTarget = SCHEMA_MEMBER(ow_OutSession, pCheckTargetPrjMgr);
const auto kClosedMgr = SCHEMA_MEMBER(ow_CheckSession, pCheckPrjMgr);
const auto kProjectMgr = SCHEMA_MEMBER(zel_Project, pCheckPrjMgr);

class CheckOutTest : public SchemaDbTest {
protected:
    // A project with its check-out manager, one check-out and one check-in
    // record and one closed session, stored.
    void makeRecords()
    {
        zel_Project* project = newPersistent<zel_Project>();
        ow_CheckPrjManager* manager = newPersistent<ow_CheckPrjManager>();
        ow_OutSession* out = newPersistent<ow_OutSession>();
        ow_OutSession* in = newPersistent<ow_OutSession>();
        ow_CheckSession* closed = newPersistent<ow_CheckSession>();
        out->*kType = "VCS-COSS";
        in->*kType = "VCS-CISS";
        manager->*kMgrProject = project;
        (manager->*kMgrSource).add(out);
        (manager->*kMgrTarget).add(in);
        (manager->*kMgrClosed).add(closed);
        projectId = loidOf(project);
        managerId = loidOf(manager);
        outId = loidOf(out);
        inId = loidOf(in);
        closedId = loidOf(closed);
    }

    odb::Loid projectId = 0, managerId = 0, outId = 0, inId = 0, closedId = 0;
};

TEST_F(CheckOutTest, AddingARecordSetsOnlyItsOwnInverse)
{
    makeRecords();
    ow_OutSession* out = load<ow_OutSession>(outId);
    ow_OutSession* in = load<ow_OutSession>(inId);
    EXPECT_EQ(loidOf((out->*kOutSource).get()), managerId);
    EXPECT_TRUE((out->*kOutTarget).is_null());
    EXPECT_EQ(loidOf((in->*kOutTarget).get()), managerId);
    EXPECT_TRUE((in->*kOutSource).is_null());
    reconnect();

    ow_CheckPrjManager* manager = load<ow_CheckPrjManager>(managerId);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(loidOf((manager->*kMgrProject).get()), projectId);
    EXPECT_THAT(loidsOf(manager->*kMgrSource), ElementsAre(outId));
    EXPECT_THAT(loidsOf(manager->*kMgrTarget), ElementsAre(inId));
    EXPECT_THAT(loidsOf(manager->*kMgrClosed), ElementsAre(closedId));
    EXPECT_EQ(loidOf((load<zel_Project>(projectId)->*kProjectMgr).get()), managerId);
    EXPECT_EQ(loidOf((load<ow_OutSession>(outId)->*kOutSource).get()), managerId);
    EXPECT_TRUE((load<ow_OutSession>(outId)->*kOutTarget).is_null());
    EXPECT_EQ(loidOf((load<ow_OutSession>(inId)->*kOutTarget).get()), managerId);
    EXPECT_EQ(loidOf((load<ow_CheckSession>(closedId)->*kClosedMgr).get()), managerId);
}

TEST_F(CheckOutTest, ManagerKeepsItsRecordedChanges)
{
    makeRecords();
    ow_CheckPrjManager* manager = load<ow_CheckPrjManager>(managerId);
    zel_PropertyObject* created = newPersistent<zel_PropertyObject>();
    auto* narrow = storedText("P_name|a|b");
    auto* wideText = new (PClassObject<zel_UcString>::Pointer()) zel_UcString(L"P_name|\u00e4|b");
    (manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pNewObj)).add(created);
    (manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pDelObj)).add(packed(5, 7));
    // A packed identity may be a NaN pattern; it is kept bit for bit.
    (manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pMajObj)).add(packed(0xFFFFFFFF, 0x7FF80001));
    (manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pSubObj)).add(packed(9, 0));
    (manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pLinkTyp)).add(8);
    (manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pChgObj)).add(packed(1, 2));
    (manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pChgObj)).insert(0, packed(3, 4));
    (manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pChgStr)).add(narrow);
    (manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pUcChgStr)).add(wideText);
    const odb::Loid createdId = loidOf(created);
    const std::vector<odb::Loid> texts = loidsOf({narrow, wideText});
    reconnect();

    manager = load<ow_CheckPrjManager>(managerId);
    ASSERT_NE(manager, nullptr);
    // A new manager's list of created objects starts with an empty entry.
    EXPECT_THAT(loidsOf(manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pNewObj)), ElementsAre(0u, createdId));
    EXPECT_THAT(bitsOf(manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pDelObj)), ElementsAre(0x0000000700000005ull));
    EXPECT_THAT(bitsOf(manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pMajObj)), ElementsAre(0x7FF80001FFFFFFFFull));
    EXPECT_THAT(bitsOf(manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pSubObj)), ElementsAre(9u));
    EXPECT_THAT(valuesOf(manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pLinkTyp)), ElementsAre(8));
    EXPECT_THAT(bitsOf(manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pChgObj)),
                ElementsAre(0x0000000400000003ull, 0x0000000200000001ull));
    EXPECT_EQ(loidsOf(manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pChgStr))[0], texts[0]);
    const auto& wideTexts = manager->*SCHEMA_MEMBER(ow_CheckPrjManager, pUcChgStr);
    ASSERT_EQ(wideTexts.size(), 1u);
    EXPECT_EQ(wide(*wideTexts[0].get()), L"P_name|\u00e4|b");
}

TEST_F(CheckOutTest, SessionRecordsKeepTheirValues)
{
    makeRecords();
    zel_PropertyObject* object = newPersistent<zel_PropertyObject>();
    ow_OutSession* out = load<ow_OutSession>(outId);
    (out->*SCHEMA_MEMBER(ow_OutSession, pCheckObjects)).add(object);
    out->*SCHEMA_MEMBER(ow_OutSession, pNewInd) = 1;
    out->*SCHEMA_MEMBER(ow_OutSession, pDelInd) = 2;
    out->*SCHEMA_MEMBER(ow_OutSession, pLinkInd) = 3;
    out->*SCHEMA_MEMBER(ow_OutSession, pChgInd) = 4;
    out->*SCHEMA_MEMBER(ow_OutSession, pDatabase) = "target.prj@host7";

    ow_CheckSession* closed = load<ow_CheckSession>(closedId);
    auto* text = storedText("changed");
    (closed->*SCHEMA_MEMBER(ow_CheckSession, pCheckObjects)).add(object);
    (closed->*SCHEMA_MEMBER(ow_CheckSession, pNewObj)).add(object);
    (closed->*SCHEMA_MEMBER(ow_CheckSession, pDelObj)).add(packed(11, 12));
    (closed->*SCHEMA_MEMBER(ow_CheckSession, pMajObj)).add(packed(13, 14));
    (closed->*SCHEMA_MEMBER(ow_CheckSession, pSubObj)).add(packed(15, 16));
    (closed->*SCHEMA_MEMBER(ow_CheckSession, pLinkTyp)).add(-3);
    (closed->*SCHEMA_MEMBER(ow_CheckSession, pChgObj)).add(packed(17, 18));
    (closed->*SCHEMA_MEMBER(ow_CheckSession, pChgStr)).add(text);
    const std::vector<o_4b ow_CheckSession::*> positions = {
        SCHEMA_MEMBER(ow_CheckSession, pNewIndFrom),  SCHEMA_MEMBER(ow_CheckSession, pDelIndFrom),
        SCHEMA_MEMBER(ow_CheckSession, pLinkIndFrom), SCHEMA_MEMBER(ow_CheckSession, pChgIndFrom),
        SCHEMA_MEMBER(ow_CheckSession, pNewIndTo),    SCHEMA_MEMBER(ow_CheckSession, pDelIndTo),
        SCHEMA_MEMBER(ow_CheckSession, pLinkIndTo),   SCHEMA_MEMBER(ow_CheckSession, pChgIndTo)};
    for (std::size_t i = 0; i < positions.size(); ++i)
        closed->*positions[i] = o_4b(100 + i);
    const odb::Loid objectId = loidOf(object);
    const odb::Loid textId = loidOf(text);
    reconnect();

    out = load<ow_OutSession>(outId);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ((out->*kType).asChar(), "VCS-COSS");
    EXPECT_THAT(loidsOf(out->*SCHEMA_MEMBER(ow_OutSession, pCheckObjects)), ElementsAre(objectId));
    EXPECT_EQ(out->*SCHEMA_MEMBER(ow_OutSession, pNewInd), 1);
    EXPECT_EQ(out->*SCHEMA_MEMBER(ow_OutSession, pDelInd), 2);
    EXPECT_EQ(out->*SCHEMA_MEMBER(ow_OutSession, pLinkInd), 3);
    EXPECT_EQ(out->*SCHEMA_MEMBER(ow_OutSession, pChgInd), 4);
    EXPECT_STREQ((out->*SCHEMA_MEMBER(ow_OutSession, pDatabase)).asChar(), "target.prj@host7");

    closed = load<ow_CheckSession>(closedId);
    ASSERT_NE(closed, nullptr);
    EXPECT_THAT(loidsOf(closed->*SCHEMA_MEMBER(ow_CheckSession, pCheckObjects)), ElementsAre(objectId));
    EXPECT_THAT(loidsOf(closed->*SCHEMA_MEMBER(ow_CheckSession, pNewObj)), ElementsAre(objectId));
    EXPECT_THAT(bitsOf(closed->*SCHEMA_MEMBER(ow_CheckSession, pDelObj)), ElementsAre(bitsOf(packed(11, 12))));
    EXPECT_THAT(bitsOf(closed->*SCHEMA_MEMBER(ow_CheckSession, pMajObj)), ElementsAre(bitsOf(packed(13, 14))));
    EXPECT_THAT(bitsOf(closed->*SCHEMA_MEMBER(ow_CheckSession, pSubObj)), ElementsAre(bitsOf(packed(15, 16))));
    EXPECT_THAT(valuesOf(closed->*SCHEMA_MEMBER(ow_CheckSession, pLinkTyp)), ElementsAre(-3));
    EXPECT_THAT(bitsOf(closed->*SCHEMA_MEMBER(ow_CheckSession, pChgObj)), ElementsAre(bitsOf(packed(17, 18))));
    EXPECT_THAT(loidsOf(closed->*SCHEMA_MEMBER(ow_CheckSession, pChgStr)), ElementsAre(textId));
    for (std::size_t i = 0; i < positions.size(); ++i)
        EXPECT_EQ(closed->*positions[i], o_4b(100 + i)) << i;
}

TEST_F(CheckOutTest, DeletingTheManagerReleasesEveryPartner)
{
    makeRecords();
    ow_CheckManager* dispatcher = newPersistent<ow_CheckManager>();
    (dispatcher->*SCHEMA_MEMBER(ow_CheckManager, pProjectMgr)).add(load<ow_CheckPrjManager>(managerId));
    const odb::Loid dispatcherId = loidOf(dispatcher);
    reconnect();

    delete load<ow_CheckPrjManager>(managerId);
    reconnect();

    EXPECT_TRUE(PLink::fromLoid(managerId).is_deleted());
    EXPECT_TRUE((load<zel_Project>(projectId)->*kProjectMgr).is_null());
    // Its open sessions go with it; closed sessions are history and stay.
    EXPECT_TRUE(PLink::fromLoid(outId).is_deleted());
    EXPECT_TRUE(PLink::fromLoid(inId).is_deleted());
    EXPECT_TRUE((load<ow_CheckSession>(closedId)->*kClosedMgr).is_null());
    // A plain link vector keeps its entry: deleting does not reach it.
    EXPECT_THAT(loidsOf(load<ow_CheckManager>(dispatcherId)->*SCHEMA_MEMBER(ow_CheckManager, pProjectMgr)),
                ElementsAre(managerId));
}

TEST_F(CheckOutTest, DeletingARecordTakesItOutOfTheManager)
{
    makeRecords();
    reconnect();

    delete load<ow_OutSession>(outId);
    delete load<ow_CheckSession>(closedId);
    reconnect();

    ow_CheckPrjManager* manager = load<ow_CheckPrjManager>(managerId);
    ASSERT_NE(manager, nullptr);
    EXPECT_THAT(loidsOf(manager->*kMgrSource), IsEmpty());
    EXPECT_THAT(loidsOf(manager->*kMgrTarget), ElementsAre(inId));
    EXPECT_THAT(loidsOf(manager->*kMgrClosed), IsEmpty());
    EXPECT_EQ(loidOf((manager->*kMgrProject).get()), projectId);
}

TEST_F(CheckOutTest, ManagerThatCannotBeReadRaises40413)
{
    m_dom->connectdb("beta");
    m_dom->set_default_db("beta");
    ow_CheckPrjManager* far = newPersistent<ow_CheckPrjManager>();
    m_dom->set_default_db("alpha");
    ow_CheckSession* closed = newPersistent<ow_CheckSession>();
    (far->*kMgrClosed).add(closed);
    closedId = loidOf(closed);
    reconnect();  // beta is not connected again

    closed = load<ow_CheckSession>(closedId);
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(errorOf([&] { delete closed; }), PError::LinkTargetMissing);
}

// --- update managers -------------------------------------------------------------------------------------

const auto kAppMgrs = SCHEMA_MEMBER(ow_DBUpdateManager, pAppMgrs);
const auto kDbMgrs = SCHEMA_MEMBER(ow_AppUpdateManager, pDBUpdtMgrs);

TEST_F(ManagersSchemaTest, UpdateManagersKeepTheirValuesAndEachOther)
{
    ow_DBUpdateManager* database = newPersistent<ow_DBUpdateManager>();
    ow_AppUpdateManager* first = newPersistent<ow_AppUpdateManager>();
    ow_AppUpdateManager* second = newPersistent<ow_AppUpdateManager>();
    zel_PropertyObject* major = newPersistent<zel_PropertyObject>();
    zel_PropertyObject* sub = newPersistent<zel_PropertyObject>();
    auto* attribute = storedText("P_name");
    auto* handles = storedText("401.0.9;2A");
    first->*SCHEMA_MEMBER(ow_AppUpdateManager, pTransId1) = 77;
    first->*SCHEMA_MEMBER(ow_AppUpdateManager, pTransId2) = -1;
    (first->*SCHEMA_MEMBER(ow_AppUpdateManager, pMajorObjs)).add(major);
    (first->*SCHEMA_MEMBER(ow_AppUpdateManager, pSubObjs)).add(sub);
    (first->*SCHEMA_MEMBER(ow_AppUpdateManager, pLinkTyp)).add(8);
    (first->*SCHEMA_MEMBER(ow_AppUpdateManager, pActionTyp)).add(2);
    (first->*SCHEMA_MEMBER(ow_AppUpdateManager, pChangeObject)).add(sub);
    (first->*SCHEMA_MEMBER(ow_AppUpdateManager, pAttribute)).add(attribute);
    (first->*SCHEMA_MEMBER(ow_AppUpdateManager, pNewObject)).add(major);
    // A deleted object's LOID as a 64-bit integer: the first word in the low half.
    const o_8b deletedId = o_8b((uint64_t(22) << 32) | 21u);
    (first->*SCHEMA_MEMBER(ow_AppUpdateManager, pDelObjectId)).add(deletedId);
    (first->*SCHEMA_MEMBER(ow_AppUpdateManager, pLoidAndAcadHandles)).add(handles);
    (database->*kAppMgrs).add(first);
    (second->*kDbMgrs).add(database);  // from the other side
    const odb::Loid ids[] = {loidOf(database), loidOf(first),     loidOf(second), loidOf(major),
                             loidOf(sub),      loidOf(attribute), loidOf(handles)};
    reconnect();

    database = load<ow_DBUpdateManager>(ids[0]);
    ASSERT_NE(database, nullptr);
    EXPECT_THAT(loidsOf(database->*kAppMgrs), ElementsAre(ids[1], ids[2]));
    first = load<ow_AppUpdateManager>(ids[1]);
    ASSERT_NE(first, nullptr);
    EXPECT_THAT(loidsOf(first->*kDbMgrs), ElementsAre(ids[0]));
    EXPECT_EQ(first->*SCHEMA_MEMBER(ow_AppUpdateManager, pTransId1), 77);
    EXPECT_EQ(first->*SCHEMA_MEMBER(ow_AppUpdateManager, pTransId2), -1);
    EXPECT_THAT(loidsOf(first->*SCHEMA_MEMBER(ow_AppUpdateManager, pMajorObjs)), ElementsAre(ids[3]));
    EXPECT_THAT(loidsOf(first->*SCHEMA_MEMBER(ow_AppUpdateManager, pSubObjs)), ElementsAre(ids[4]));
    EXPECT_THAT(valuesOf(first->*SCHEMA_MEMBER(ow_AppUpdateManager, pLinkTyp)), ElementsAre(8));
    EXPECT_THAT(valuesOf(first->*SCHEMA_MEMBER(ow_AppUpdateManager, pActionTyp)), ElementsAre(2));
    EXPECT_THAT(loidsOf(first->*SCHEMA_MEMBER(ow_AppUpdateManager, pChangeObject)), ElementsAre(ids[4]));
    EXPECT_THAT(loidsOf(first->*SCHEMA_MEMBER(ow_AppUpdateManager, pAttribute)), ElementsAre(ids[5]));
    EXPECT_THAT(loidsOf(first->*SCHEMA_MEMBER(ow_AppUpdateManager, pNewObject)), ElementsAre(ids[3]));
    EXPECT_THAT(valuesOf(first->*SCHEMA_MEMBER(ow_AppUpdateManager, pDelObjectId)), ElementsAre(deletedId));
    EXPECT_THAT(loidsOf(first->*SCHEMA_MEMBER(ow_AppUpdateManager, pLoidAndAcadHandles)), ElementsAre(ids[6]));
    EXPECT_THAT(loidsOf(load<ow_AppUpdateManager>(ids[2])->*kDbMgrs), ElementsAre(ids[0]));

    // A stale application manager goes, and the database's list with it.
    delete first;
    reconnect();
    EXPECT_THAT(loidsOf(load<ow_DBUpdateManager>(ids[0])->*kAppMgrs), ElementsAre(ids[2]));
}

// --- maintenance, actions, object manager and clipboard ------------------------------------------------

TEST_F(ManagersSchemaTest, MaintenanceRecordsKeepTheirValues)
{
    ow_WasteBasket* basket = newPersistent<ow_WasteBasket>();
    ow_DeletePool* pool = newPersistent<ow_DeletePool>();
    zel_PropertyObject* gone = newPersistent<zel_PropertyObject>();
    zel_PropertyObject* major = newPersistent<zel_PropertyObject>();
    (basket->*SCHEMA_MEMBER(ow_WasteBasket, pObjectPools)).add(pool);
    (pool->*SCHEMA_MEMBER(ow_DeletePool, pDeletedObjects)).add(gone);
    (pool->*SCHEMA_MEMBER(ow_DeletePool, pMajorObjs)).add(major);
    (pool->*SCHEMA_MEMBER(ow_DeletePool, pSubObjs)).add(gone);
    (pool->*SCHEMA_MEMBER(ow_DeletePool, pLinkTyp)).add(16);

    ow_DbVersion* version = newPersistent<ow_DbVersion>();
    version->*SCHEMA_MEMBER(ow_DbVersion, m_currentVersion) = 18.0;
    version->*SCHEMA_MEMBER(ow_DbVersion, m_needMinVersion) = 17.001;

    zel_Action* action = newPersistent<zel_Action>();
    action->*SCHEMA_MEMBER(zel_Action, pActType) = 1;
    action->*SCHEMA_MEMBER(zel_Action, pAction) = "a;b;c";
    action->*SCHEMA_MEMBER(zel_Action, pLoid) = "401.0.3";
    action->*SCHEMA_MEMBER(zel_Action, pObj1) = major;
    action->*SCHEMA_MEMBER(zel_Action, pObj2) = gone;

    const odb::Loid ids[] = {loidOf(basket), loidOf(pool),    loidOf(gone),
                             loidOf(major),  loidOf(version), loidOf(action)};
    reconnect();

    basket = load<ow_WasteBasket>(ids[0]);
    ASSERT_NE(basket, nullptr);
    EXPECT_THAT(loidsOf(basket->*SCHEMA_MEMBER(ow_WasteBasket, pObjectPools)), ElementsAre(ids[1]));
    pool = load<ow_DeletePool>(ids[1]);
    ASSERT_NE(pool, nullptr);
    EXPECT_THAT(loidsOf(pool->*SCHEMA_MEMBER(ow_DeletePool, pDeletedObjects)), ElementsAre(ids[2]));
    EXPECT_THAT(loidsOf(pool->*SCHEMA_MEMBER(ow_DeletePool, pMajorObjs)), ElementsAre(ids[3]));
    EXPECT_THAT(loidsOf(pool->*SCHEMA_MEMBER(ow_DeletePool, pSubObjs)), ElementsAre(ids[2]));
    EXPECT_THAT(valuesOf(pool->*SCHEMA_MEMBER(ow_DeletePool, pLinkTyp)), ElementsAre(16));

    version = load<ow_DbVersion>(ids[4]);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->*SCHEMA_MEMBER(ow_DbVersion, m_currentVersion), 18.0);
    EXPECT_EQ(version->*SCHEMA_MEMBER(ow_DbVersion, m_needMinVersion), 17.001);

    action = load<zel_Action>(ids[5]);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->*SCHEMA_MEMBER(zel_Action, pActType), 1);
    EXPECT_STREQ((action->*SCHEMA_MEMBER(zel_Action, pAction)).asChar(), "a;b;c");
    EXPECT_STREQ((action->*SCHEMA_MEMBER(zel_Action, pLoid)).asChar(), "401.0.3");
    EXPECT_EQ((action->*SCHEMA_MEMBER(zel_Action, pObj1)).loid(), ids[3]);
    EXPECT_EQ((action->*SCHEMA_MEMBER(zel_Action, pObj2)).loid(), ids[2]);
}

TEST_F(ManagersSchemaTest, ObjectManagerAndClipboardKeepTheirValues)
{
    zel_ObjectManager* objects = newPersistent<zel_ObjectManager>();
    zel_WorldObject* template1 = newPersistent<zel_WorldObject>();
    zel_WorldObject* template2 = newPersistent<zel_WorldObject>();
    auto rule = [](const char* text) {
        return new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(text, ";");
    };
    zel_TokenString* rules[] = {rule("link"), rule("graphic"), rule("place"), rule("connect")};
    int selected = 0;
    objects->*SCHEMA_MEMBER(zel_ObjectManager, pSelectedObject) = &selected;
    (objects->*SCHEMA_MEMBER(zel_ObjectManager, pDefaultObjects)).add(template1);
    (objects->*SCHEMA_MEMBER(zel_ObjectManager, pDefinitionObjects)).add(template2);
    (objects->*SCHEMA_MEMBER(zel_ObjectManager, pLinkTypes)).add(rules[0]);
    (objects->*SCHEMA_MEMBER(zel_ObjectManager, pGraphicLinkTypes)).add(rules[1]);
    (objects->*SCHEMA_MEMBER(zel_ObjectManager, pPlaceCommands)).add(rules[2]);
    (objects->*SCHEMA_MEMBER(zel_ObjectManager, pConnectionTypes)).add(rules[3]);
    zel_TokenString& hidden = objects->*SCHEMA_MEMBER(zel_ObjectManager, pHiddenTypes);
    hidden.setSeparator(";");
    hidden.assign("PIPE;DUCT");

    zel_ClipBoardManager* clipboards = newPersistent<zel_ClipBoardManager>();
    zel_ClipBoard* clipboard = newPersistent<zel_ClipBoard>();
    auto* drawing = storedText("sheet1.dwg");
    auto* file = newPersistent<zel_BinData>();
    (clipboards->*SCHEMA_MEMBER(zel_ClipBoardManager, pClipBoards)).add(clipboard);
    clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pPasteAsComponent) = 1;
    (clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pClipList)).add(template1);
    (clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pDwgList)).add(drawing);
    (clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pFileList)).add(file);
    clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pUserName) = "anna";
    clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pUcUserName) = L"Anna \u00d6";

    const odb::Loid ids[] = {loidOf(objects),   loidOf(template1), loidOf(template2), loidOf(clipboards),
                             loidOf(clipboard), loidOf(drawing),   loidOf(file)};
    const std::vector<odb::Loid> ruleIds = loidsOf({rules[0], rules[1], rules[2], rules[3]});
    reconnect();

    objects = load<zel_ObjectManager>(ids[0]);
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->*SCHEMA_MEMBER(zel_ObjectManager, pSelectedObject), nullptr);
    EXPECT_THAT(loidsOf(objects->*SCHEMA_MEMBER(zel_ObjectManager, pDefaultObjects)), ElementsAre(ids[1]));
    EXPECT_THAT(loidsOf(objects->*SCHEMA_MEMBER(zel_ObjectManager, pDefinitionObjects)), ElementsAre(ids[2]));
    const std::vector<odb::Loid> readRules = {
        loidsOf(objects->*SCHEMA_MEMBER(zel_ObjectManager, pLinkTypes)).at(0),
        loidsOf(objects->*SCHEMA_MEMBER(zel_ObjectManager, pGraphicLinkTypes)).at(0),
        loidsOf(objects->*SCHEMA_MEMBER(zel_ObjectManager, pPlaceCommands)).at(0),
        loidsOf(objects->*SCHEMA_MEMBER(zel_ObjectManager, pConnectionTypes)).at(0)};
    EXPECT_EQ(readRules, ruleIds);
    EXPECT_STREQ((objects->*SCHEMA_MEMBER(zel_ObjectManager, pHiddenTypes)).word(1).asChar(), "DUCT");

    clipboards = load<zel_ClipBoardManager>(ids[3]);
    ASSERT_NE(clipboards, nullptr);
    EXPECT_THAT(loidsOf(clipboards->*SCHEMA_MEMBER(zel_ClipBoardManager, pClipBoards)), ElementsAre(ids[4]));
    clipboard = load<zel_ClipBoard>(ids[4]);
    ASSERT_NE(clipboard, nullptr);
    EXPECT_EQ(clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pPasteAsComponent), 1);
    EXPECT_THAT(loidsOf(clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pClipList)), ElementsAre(ids[1]));
    EXPECT_THAT(loidsOf(clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pDwgList)), ElementsAre(ids[5]));
    EXPECT_THAT(loidsOf(clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pFileList)), ElementsAre(ids[6]));
    EXPECT_STREQ((clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pUserName)).asChar(), "anna");
    EXPECT_EQ(wide(clipboard->*SCHEMA_MEMBER(zel_ClipBoard, pUcUserName)), L"Anna \u00d6");
}

}  // namespace
}  // namespace schematest
