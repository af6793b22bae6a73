// The records of open and closed check sessions on stored objects: the
// identity order of an open session's objects, who recorded which entry, the
// texts the records are made with, their sub objects and how they leave
// their manager.

#include "project_test_support.h"

#include "PBiLink.h"
#include "PClass.h"
#include "ow_CheckPrjManager.h"
#include "ow_CheckSession.h"
#include "ow_Database.h"
#include "ow_OutSession.h"
#include "ow_SessionRecords.h"
#include "vc_Collection.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XPropertyText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// The stored list as it is, for tests that need an unsorted list or must
// look at the raw order.
struct OpenRecord : ow_OutSession {
    using ow_OutSession::pCheckObjects;
    using ow_OutSession::pChgInd;
    using ow_OutSession::pLinkInd;
};
struct ClosedRecord : ow_CheckSession {
    using ow_CheckSession::pCheckObjects;
    using ow_CheckSession::pNewObj;
};

LinkVstr<zel_PropertyObject>& listOf(ow_OutSession* session)
{
    return static_cast<OpenRecord*>(session)->pCheckObjects;
}

std::vector<uint64_t> keysOf(ow_OutSession* session)
{
    std::vector<uint64_t> keys;
    const auto& list = listOf(session);
    for (std::size_t i = 0; i < list.size(); ++i)
        keys.push_back(ow_session::orderKey(list[i]));
    return keys;
}

class CheckSessionRecordsTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        manager = project->getCheckPrjManager();
        ASSERT_NE(manager, nullptr);
        session = manager->createOutSession(zel_String("s1"), zel_UcString(L"anna"), zel_String("work@host7"));
        ASSERT_NE(session, nullptr);
    }

    std::vector<zel_WorldObject*> objects(int n)
    {
        std::vector<zel_WorldObject*> made;
        for (int i = 0; i < n; ++i)
            made.push_back(world("ZEL-PUMP"));
        return made;
    }

    ow_CheckPrjManager* manager = nullptr;
    ow_OutSession* session = nullptr;
};

// --- the identity order -----------------------------------------------------------------------------------------

TEST(CheckSessionOrder, FirstWordFirstBothUnsigned)
{
    auto key = [](uint32_t first, uint32_t second) {
        return ow_session::orderKey(PLink::fromLoid((uint64_t(second) << 32) | first));
    };
    struct Case {
        uint32_t first1, second1, first2, second2;
    };
    // Each pair: the first sorts before the second.
    const Case cases[] = {
        {5, 9, 6, 1},                    // the first words decide
        {7, 1, 7, 2},                    // equal first words: the second words
        {0x7fffffff, 0, 0x80000000, 0},  // the top bit counts as a large number, not a sign
        {1, 0xffffffff, 2, 0},
        {0x80000000, 0x7fffffff, 0x80000000, 0x80000000},
    };
    for (const Case& c : cases)
        EXPECT_LT(key(c.first1, c.second1), key(c.first2, c.second2)) << c.first1 << " " << c.second1;
}

TEST_F(CheckSessionRecordsTest, ObjectsAreKeptInIdentityOrderOnceEach)
{
    std::vector<zel_WorldObject*> made = objects(12);
    // Added in a shuffled order, some twice.
    const int order[] = {7, 2, 11, 0, 5, 2, 9, 1, 7, 10, 3, 8, 6, 4, 0};
    for (int i : order)
        EXPECT_TRUE(session->addCheckObject(made[i]));
    EXPECT_EQ(session->checkObjectCount(), 12u);
    EXPECT_TRUE(session->isSorted());
    const std::vector<uint64_t> keys = keysOf(session);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (zel_WorldObject* object : made) {
        long position = -1;
        EXPECT_TRUE(session->findCheckObject(object, position));
        EXPECT_EQ(keysOf(session)[std::size_t(position)], ow_session::orderKey(PLink(object)));
    }
    zel_WorldObject* other = world("ZEL-PUMP");
    EXPECT_FALSE(session->containsCheckObject(other));
}

TEST_F(CheckSessionRecordsTest, TheFirstSearchSortsAnUnsortedListAndDropsRepeats)
{
    std::vector<zel_WorldObject*> made = objects(5);
    auto& list = listOf(session);
    // An older list: in the order added, with repeats, not marked sorted.
    session->dirty();
    for (int i : {4, 1, 3, 1, 0, 4, 2})
        list.add(made[i]);
    session->setSorted(false);
    ASSERT_EQ(list.size(), 7u);

    EXPECT_TRUE(session->containsCheckObject(made[3]));
    EXPECT_TRUE(session->isSorted());
    EXPECT_EQ(list.size(), 5u);
    const std::vector<uint64_t> keys = keysOf(session);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
}

TEST_F(CheckSessionRecordsTest, SearchOfAnEmptyListAndInsertionPositions)
{
    long position = 99;
    EXPECT_FALSE(session->findCheckObject(world("ZEL-PUMP"), position));
    EXPECT_EQ(position, 0);

    std::vector<zel_WorldObject*> made = objects(3);
    std::sort(made.begin(), made.end(), [](zel_WorldObject* a, zel_WorldObject* b) {
        return ow_session::orderKey(PLink(a)) < ow_session::orderKey(PLink(b));
    });
    session->addCheckObject(made[0]);
    session->addCheckObject(made[2]);
    EXPECT_FALSE(session->findCheckObject(made[1], position));
    EXPECT_EQ(position, 1);  // where it would go
    session->addCheckObject(made[1]);
    EXPECT_TRUE(session->findCheckObject(made[1], position));
    EXPECT_EQ(position, 1);
}

TEST_F(CheckSessionRecordsTest, EntriesOfDeletedObjectsAreDroppedBySearchAndCollectionButCountUntilThen)
{
    std::vector<zel_WorldObject*> made = objects(4);
    for (zel_WorldObject* object : made)
        session->addCheckObject(object);
    made[1]->remove();
    made[2]->remove();
    // Unread entries still count: the session has dependents.
    EXPECT_EQ(session->checkObjectCount(), 4u);
    EXPECT_TRUE(session->hasDependents());

    vc_Collection<zel_PropertyObject> subs;
    session->collectSubObjects(subs, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_EQ(subs.count(), 0u);  // only structure links
    session->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_EQ(subs.count(), 2u);
    EXPECT_EQ(session->checkObjectCount(), 2u);
    EXPECT_TRUE(session->containsCheckObject(made[0]));
    EXPECT_TRUE(session->containsCheckObject(made[3]));

    made[0]->remove();
    made[3]->remove();
    EXPECT_TRUE(session->hasDependents());
    EXPECT_FALSE(session->containsCheckObject(made[0]));
    EXPECT_EQ(session->checkObjectCount(), 0u);
    EXPECT_FALSE(session->hasDependents());
}

TEST_F(CheckSessionRecordsTest, SubObjectsLeaveOutOtherTypesAndObjectsWithoutKind)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* valve = world("ZEL-VALVE");
    zel_WorldObject* plain = world("ZEL-PUMP");
    plain->setKindCode(0);
    session->addCheckObject(pump);
    session->addCheckObject(valve);
    session->addCheckObject(plain);
    // The type-number list is the second one; the first is not read, for an open and a closed record alike.
    auto* closed = new (PClassObject<ow_CheckSession>::Pointer()) ow_CheckSession(zel_UcString(L"c"));
    for (zel_WorldObject* object : {pump, valve, plain})
        closed->addCheckObject(object);
    for (zel_PropertyObject* record :
         {static_cast<zel_PropertyObject*>(session), static_cast<zel_PropertyObject*>(closed)}) {
        vc_Collection<zel_PropertyObject> subs;
        record->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), types({"ZEL-VALVE"}));
        ASSERT_EQ(subs.count(), 1u);
        EXPECT_EQ(subs.at(0), valve);
        subs.clear();
        record->collectSubObjects(subs, ow_LinkKind::STRUCTURE, types({"ZEL-VALVE"}), zel_TypeNumberList());
        EXPECT_EQ(subs.count(), 2u);
        subs.clear();
        record->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        EXPECT_EQ(subs.count(), 2u);
    }
}

TEST_F(CheckSessionRecordsTest, ObjectsMoveToAnotherSessionAndInvalidEntriesGo)
{
    ow_OutSession* other = manager->createTargetSession(zel_UcString(L"in"), zel_UcString(L"bert"), zel_String("w2"));
    ASSERT_NE(other, nullptr);
    std::vector<zel_WorldObject*> made = objects(4);
    for (zel_WorldObject* object : made)
        session->addCheckObject(object);
    made[3]->remove();

    vc_SSPCollection<zel_PropertyObject> moving;
    moving.insert(made[0]);
    moving.insert(made[2]);
    EXPECT_TRUE(session->removeCheckObjects(moving, other));
    EXPECT_EQ(session->checkObjectCount(), 1u);
    EXPECT_TRUE(session->containsCheckObject(made[1]));
    EXPECT_TRUE(other->containsCheckObject(made[0]));
    EXPECT_TRUE(other->containsCheckObject(made[2]));

    vc_SSPCollection<zel_PropertyObject> last;
    last.insert(made[1]);
    EXPECT_FALSE(session->removeCheckObjects(last, nullptr));
    EXPECT_EQ(session->checkObjectCount(), 0u);
}

TEST_F(CheckSessionRecordsTest, FindByLoidDropsUnreadableEntriesAndFallsBackToTheProject)
{
    std::vector<zel_WorldObject*> made = objects(3);
    made[0]->setLoids(0x11, 0x22);
    made[1]->setLoids(0x33, 0x44);
    for (zel_WorldObject* object : made)
        session->addCheckObject(object);
    made[2]->remove();
    EXPECT_EQ(session->findByLoid(0x33, 0x44), made[1]);
    EXPECT_EQ(session->checkObjectCount(), 2u);
    project->setLoids(0x55, 0x66);
    EXPECT_EQ(session->findByLoid(0x55, 0x66), project);
    EXPECT_EQ(session->findByLoid(0x55, 0x67), nullptr);
    // A second word of 0 is no identity.
    made[0]->setLoids(0x77, 0);
    EXPECT_EQ(session->findByLoid(0x77, 0), nullptr);
}

TEST_F(CheckSessionRecordsTest, SetsOfObjectsGoInAndOutByObjectOrByTheirIdentityWords)
{
    std::vector<zel_WorldObject*> made = objects(4);
    zel_WorldObject* plain = world("ZEL-PUMP");
    plain->setKindCode(0);
    vc_Collection<zel_PropertyObject> offered;
    for (zel_PropertyObject* o : std::initializer_list<zel_PropertyObject*>{made[0], nullptr, plain, made[1], made[0]})
        offered.append(o);
    session->addCheckObjects(offered);
    EXPECT_EQ(session->checkObjectCount(), 2u);  // no null, no object without kind, no repeat

    vc_SSPCollection<zel_PropertyObject> more;
    more.insert(made[2]);
    more.insert(made[3]);
    session->addCheckObjectsFromSet(more);
    EXPECT_EQ(session->checkObjectCount(), 4u);

    // Work copies whose identity words name source objects take those out.
    zel_WorldObject* copyOf2 = world("ZEL-PUMP");
    copyOf2->setLoidFromObject(made[2]);
    vc_SSPCollection<zel_PropertyObject> copies;
    copies.insert(copyOf2);
    ow_OutSession* other = manager->createTargetSession(zel_UcString(L"in"), zel_UcString(L"u"), zel_String("w"));
    EXPECT_TRUE(session->removeCheckObjectsByLoid(copies, other));
    EXPECT_FALSE(session->containsCheckObject(made[2]));
    EXPECT_TRUE(other->containsCheckObject(made[2]));

    vc_SSPCollection<zel_PropertyObject> dropping;
    dropping.insert(made[0]);
    dropping.insert(plain);  // not held: nothing happens for it
    session->dropCheckObjects(dropping);
    EXPECT_EQ(session->checkObjectCount(), 2u);

    made[3]->remove();
    vc_SSPCollection<zel_PropertyObject> held;
    session->collectCheckObjectSet(held);
    ASSERT_EQ(held.count(), 1u);
    EXPECT_EQ(held.at(0), made[1]);
    EXPECT_EQ(session->checkObjectCount(), 1u);  // the unreadable entry went
}

// The list walk for callers that keep what cannot be read: readable objects in
// list order, the answer the number of entries, the unreadable one kept.
TEST_F(CheckSessionRecordsTest, CollectingKeepsTheListOrderAndCountsEveryEntry)
{
    std::vector<zel_WorldObject*> made = objects(3);
    for (zel_WorldObject* object : made)
        session->addCheckObject(object);
    made[1]->remove();
    vc_Collection<zel_PropertyObject> held;
    EXPECT_EQ(session->collectCheckObjects(held), 3u);
    ASSERT_EQ(held.count(), 2u);
    const auto& list = listOf(session);
    EXPECT_EQ(PLink(held.at(0)), PLink(list[0]));
    EXPECT_EQ(PLink(held.at(1)), PLink(list[2]));
    EXPECT_EQ(session->checkObjectCount(), 3u);
}

// At a check-in the source objects of the work copy's objects leave the
// server's session for the closed record; only those the session held go
// there, and entries of objects gone are swept.
TEST_F(CheckSessionRecordsTest, TheSourcesOfCheckedInCopiesGoIntoTheClosedRecord)
{
    std::vector<zel_WorldObject*> made = objects(4);
    for (zel_WorldObject* object : made)
        session->addCheckObject(object);
    zel_WorldObject* notHeld = world("ZEL-PUMP");
    auto* closed = new (PClassObject<ow_CheckSession>::Pointer()) ow_CheckSession(zel_UcString(L"c"));
    vc_SSPCollection<zel_PropertyObject> copies;
    for (zel_WorldObject* source : {made[0], notHeld}) {
        zel_WorldObject* copy = world("ZEL-PUMP");
        copy->setLoidFromObject(source);
        copies.insert(copy);
    }
    made[3]->remove();
    EXPECT_TRUE(session->removeCheckObjectsByLoid(copies, closed));
    EXPECT_EQ(session->checkObjectCount(), 2u);
    EXPECT_FALSE(session->containsCheckObject(made[0]));
    EXPECT_TRUE(closed->containsCheckObject(made[0]));
    EXPECT_FALSE(closed->containsCheckObject(notHeld));
    EXPECT_EQ(closed->checkObjectCount(), 1u);
}

// --- who recorded an entry ---------------------------------------------------------------------------------------

TEST_F(CheckSessionRecordsTest, AnOpenSessionClaimsEveryEntryFromItsStart)
{
    session->setIndexes(0, 0, 5, 10);
    struct Case {
        int kind;
        int32_t position;
        bool claimed;
    };
    const Case cases[] = {{1, 10, true}, {1, 9, false},  {1, 100000, true}, {2, 5, true},
                          {2, 4, false}, {3, 50, false}, {0, 50, false}};
    for (const Case& c : cases) {
        vc_String user(L"?"), host(L"?");
        EXPECT_EQ(session->authorOf(c.kind, c.position, user, host), c.claimed) << c.kind << " " << c.position;
        if (c.claimed) {
            EXPECT_EQ(user, L"anna");
            EXPECT_EQ(host, L"host7");
        }
    }
}

// The end of the stretch is the lists' length when the record was made: the
// entry there is the next session's first.
TEST_F(CheckSessionRecordsTest, AClosedRecordClaimsItsStretchUpToItsEnd)
{
    auto* closed = new (PClassObject<ow_CheckSession>::Pointer()) ow_CheckSession(
        zel_UcString(L"c1"), zel_String("VCS-COSS"), zel_String("carl"), zel_String("db@hx"), zel_UcString(L"P1"));
    closed->setFromIndexes(0, 0, 3, 7);
    closed->setToIndexes(0, 0, 6, 9);
    struct Case {
        int kind;
        int32_t position;
        bool claimed;
    };
    const Case cases[] = {{2, 5, true}, {2, 6, false}, {2, 3, true},  {2, 2, false}, {1, 6, false},
                          {1, 7, true}, {1, 8, true},  {1, 9, false}, {3, 7, false}};
    for (const Case& c : cases) {
        vc_String user, host;
        EXPECT_EQ(closed->authorOf(c.kind, c.position, user, host), c.claimed) << c.kind << " " << c.position;
        if (c.claimed) {
            EXPECT_EQ(user, L"carl");
            EXPECT_EQ(host, L"hx");
        }
    }
}

// --- the texts a record is made with --------------------------------------------------------------------------

TEST_F(CheckSessionRecordsTest, TheHostComesFromTheLocalDatabaseName)
{
    const std::string here = theDatabase().localHostName().copyAsUTF8();
    struct Case {
        const char* database;
        std::string host;
    };
    const Case cases[] = {{"work@pc12", "pc12"}, {"work", here}, {"work@", ""}, {"work@pc12@x", "pc12"}};
    for (const Case& c : cases) {
        ow_OutSession* open = manager->createOutSession(zel_String("s"), zel_UcString(L"u"), zel_String(c.database));
        ASSERT_NE(open, nullptr);
        auto* closed = new (PClassObject<ow_CheckSession>::Pointer()) ow_CheckSession(
            zel_UcString(L"c"), zel_String("VCS-COSS"), zel_String("u"), zel_String(c.database), zel_UcString(L"P"));
        for (zel_PropertyObject* record :
             {static_cast<zel_PropertyObject*>(open), static_cast<zel_PropertyObject*>(closed)}) {
            EXPECT_EQ(record->getPropertyValue(L"HOSTNAME").copyAsUTF8(), c.host) << c.database;
            EXPECT_EQ(record->getPropertyValue(L"LOCAL_DB").copyAsUTF8(), c.database);
        }
        EXPECT_EQ(open->getPropertyValue(L"STATE"), L"ACTIV");
        EXPECT_EQ(closed->getPropertyValue(L"STATE"), L"CLOSED");
    }
}

TEST_F(CheckSessionRecordsTest, TheDateIsDayMonthYearWithoutLeadingZeros)
{
    const std::string date = session->getPropertyValue(L"DATE").copyAsUTF8();
    int day = 0, month = 0, year = 0;
    ASSERT_EQ(std::sscanf(date.c_str(), "%d.%d.%d", &day, &month, &year), 3) << date;
    EXPECT_EQ(date, std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year));
    EXPECT_FALSE(session->getPropertyValue(L"TIME").isEmpty());
}

// The record a check-in closes a session with carries the same texts as any
// closed record: the host of the session's database, the day and the time of
// the closing beside the session's user, database and project.
TEST_F(CheckSessionRecordsTest, AClosedRecordOfACheckInCarriesHostDateAndTime)
{
    session->setPropertyText(vc_String(L"LOCAL_PRJ"), vc_String(L"Plant 4"), false);
    ow_CheckSession* closed = manager->createClosedSession(session, 1, 2, 3, 4);
    ASSERT_NE(closed, nullptr);
    auto* made = new (PClassObject<ow_CheckSession>::Pointer())
        ow_CheckSession(zel_UcString(L"c"), zel_String("VCS-COSS"), zel_String("anna"), zel_String("work@host7"),
                        zel_UcString(L"Plant 4"));
    struct Case {
        const wchar_t* name;
        const char* value;  // null: the same as a record made with the full constructor
    };
    const Case cases[] = {{L"STATE", "CLOSED"},        {L"USERNAME", "anna"},     {L"HOSTNAME", "host7"},
                          {L"LOCAL_DB", "work@host7"}, {L"LOCAL_PRJ", "Plant 4"}, {L"DATE", nullptr}};
    for (const Case& c : cases) {
        const std::string value = closed->getPropertyValue(c.name).copyAsUTF8();
        SCOPED_TRACE(vc_String(c.name).asChar());
        EXPECT_FALSE(value.empty());
        EXPECT_EQ(value, c.value ? std::string(c.value) : made->getPropertyValue(c.name).copyAsUTF8());
    }
    // The time of day in the same form (the two may lie a tick apart).
    const std::string time = closed->getPropertyValue(L"TIME").copyAsUTF8();
    EXPECT_FALSE(time.empty());
    EXPECT_EQ(time.size(), made->getPropertyValue(L"TIME").copyAsUTF8().size());
    EXPECT_EQ(closed->name(), session->name());
    EXPECT_STREQ(closed->type().asChar(), "VCS-COSS");
    EXPECT_EQ(closed->checkPrjManager(), manager);
}

// A session made from a record (the keep-mode hand-over of a check-in)
// carries the record's user, database and project, not the current project's
// name, and goes into the list of its kind.
TEST_F(CheckSessionRecordsTest, ASessionMadeFromARecordTakesItsUserDatabaseAndProject)
{
    session->setPropertyText(vc_String(L"LOCAL_PRJ"), vc_String(L"Plant 4"), false);
    ASSERT_NE(std::string(vc_String(project->name().asWChar()).asChar()), "Plant 4");
    struct Case {
        const char* what;
        std::function<ow_OutSession*()> make;
        const char* type;
        bool target;
    };
    const Case cases[] = {
        {"out session", [&] { return manager->createOutSessionFrom(session); }, "VCS-COSS", false},
        {"target session", [&] { return manager->createTargetSessionFrom(session); }, "VCS-CISS", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ow_OutSession* made = c.make();
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(made->type().asChar(), c.type);
        EXPECT_EQ(made->name(), session->name());
        EXPECT_EQ(made->getPropertyValue(L"USERNAME").copyAsUTF8(), "anna");
        EXPECT_EQ(made->getPropertyValue(L"LOCAL_DB").copyAsUTF8(), "work@host7");
        EXPECT_EQ(made->getPropertyValue(L"LOCAL_PRJ").copyAsUTF8(), "Plant 4");
        made->addCheckObject(world("ZEL-PUMP"));
        vc_Collection<zel_PropertyObject> listed;
        manager->collectSubObjects(listed, ow_LinkKind::STRUCTURE, types({c.type}), zel_TypeNumberList());
        EXPECT_GE(listed.indexOf(made), 0);
    }
}

// --- leaving ---------------------------------------------------------------------------------------------------------

TEST_F(CheckSessionRecordsTest, ADeletedSessionLeavesItsManagerAndGivesItsObjectsTheirIdentitiesBack)
{
    std::vector<zel_WorldObject*> made = objects(2);
    made[0]->setLoids(0x10, 0x20);
    made[1]->setLoids(0x30, 0x40);
    session->addCheckObject(made[0]);
    session->addCheckObject(made[1]);
    ASSERT_TRUE(manager->hasOutSession(session));
    ASSERT_EQ(manager->sourceSessionCount(), 1u);

    ASSERT_TRUE(manager->removeSourceSession(session, true));
    EXPECT_EQ(manager->sourceSessionCount(), 0u);
    // Without saved identities the objects come from no source any more.
    EXPECT_EQ(made[0]->loid2(), 0);
    EXPECT_EQ(made[1]->loid1(), 0);
}

TEST_F(CheckSessionRecordsTest, TheBackLinkCheckFindsASessionItsManagerDoesNotList)
{
    EXPECT_FALSE(session->clean(false, 0));
    zel_WorldObject* gone = world("ZEL-PUMP");
    session->addCheckObject(gone);
    gone->remove();
    EXPECT_TRUE(session->clean(false, 0));
    EXPECT_EQ(session->checkObjectCount(), 1u);  // only reported
    EXPECT_TRUE(session->clean(true, 0));
    EXPECT_EQ(session->checkObjectCount(), 0u);
    EXPECT_FALSE(session->clean(false, 0));
    EXPECT_EQ(session->checkPrjManager(), manager);
}

// The manager's lists as they are, to lose an entry without touching the
// session's link back (as a broken store would).
struct ManagerLists : ow_CheckPrjManager {
    using ow_CheckPrjManager::pCheckSource;
    using ow_CheckPrjManager::pCheckTarget;
    using ow_CheckPrjManager::pClosedSessions;
};
struct RawLinks : PBiLinkVstr {
    using PBiLinkVstr::uvstr;
};

void loseEntry(PBiLinkVstr& list, const PObject* session)
{
    const long at = list.locate_index_of(session);
    ASSERT_GE(at, 0);
    static_cast<RawLinks&>(list).uvstr.remove_at(std::size_t(at));
}

// The back-link check of both kinds of record: reported always; repaired by
// dropping the link, or in the thorough mode (2) by listing the record again.
TEST_F(CheckSessionRecordsTest, ARecordItsManagerLostIsDroppedOrListedAgain)
{
    auto& lists = static_cast<ManagerLists&>(*manager);
    ow_OutSession* target =
        manager->createTargetSession(zel_UcString(L"s2"), zel_UcString(L"anna"), zel_String("work@host7"));
    ow_CheckSession* closed = manager->createClosedSession(session, 0, 0, 0, 0);
    ASSERT_NE(target, nullptr);
    ASSERT_NE(closed, nullptr);
    struct Record {
        const char* what;
        PBiLinkVstr& list;
        zel_PropertyObject* record;
    };
    const Record records[] = {{"check-out", lists.pCheckSource, session},
                              {"check-in", lists.pCheckTarget, target},
                              {"closed", lists.pClosedSessions, closed}};
    for (const Record& r : records) {
        SCOPED_TRACE(r.what);
        EXPECT_FALSE(r.record->clean(true, 2));  // listed: nothing to find
        loseEntry(r.list, r.record);
        EXPECT_TRUE(r.record->clean(false, 2));  // only reported
        EXPECT_FALSE(r.list.contains(r.record));
        EXPECT_EQ(r.record->checkPrjManager(), manager);

        EXPECT_TRUE(r.record->clean(true, 2));
        EXPECT_TRUE(r.list.contains(r.record));
        EXPECT_EQ(r.record->checkPrjManager(), manager);
        EXPECT_FALSE(r.record->clean(false, 1));

        loseEntry(r.list, r.record);
        EXPECT_TRUE(r.record->clean(true, 1));
        EXPECT_FALSE(r.list.contains(r.record));
        EXPECT_EQ(r.record->checkPrjManager(), nullptr);
        EXPECT_FALSE(r.record->clean(false, 1));
    }
    EXPECT_EQ(manager->sourceSessionCount(), 0u);
    EXPECT_EQ(manager->targetSessionCount(), 0u);
    EXPECT_EQ(manager->closedSessionCount(), 0u);
}

// --- closed records ------------------------------------------------------------------------------------------------

TEST_F(CheckSessionRecordsTest, AClosedRecordShowsItselfAsClosed)
{
    auto* closed = new (PClassObject<ow_CheckSession>::Pointer()) ow_CheckSession(
        zel_UcString(L"c"), zel_String("VCS-COSS"), zel_String("u"), zel_String("d"), zel_UcString(L"P"));
    zel_String* shown = closed->typeCopy();
    EXPECT_STREQ(shown->asChar(), "SESS_CLOSED");
    delete shown;
    EXPECT_STREQ(closed->type().asChar(), "VCS-COSS");
}

TEST_F(CheckSessionRecordsTest, AClosedRecordTakesRealObjectsOnlyRepeatsIncluded)
{
    auto* closed = new (PClassObject<ow_CheckSession>::Pointer()) ow_CheckSession(zel_UcString(L"c"));
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* plain = world("ZEL-PUMP");
    plain->setKindCode(0);
    auto* marker = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker();
    auto* text = new (PClassObject<zel_XPropertyText>::Pointer()) zel_XPropertyText();

    vc_Collection<zel_PropertyObject> offered;
    for (zel_PropertyObject* o : std::initializer_list<zel_PropertyObject*>{pump, nullptr, plain, marker, text, pump})
        offered.append(o);
    EXPECT_EQ(closed->addCheckObjects(offered), 6u);
    EXPECT_EQ(closed->checkObjectCount(), 2u);  // the pump, twice
    EXPECT_TRUE(closed->containsCheckObject(pump));
    EXPECT_FALSE(closed->containsCheckObject(marker));
    EXPECT_FALSE(closed->containsCheckObject(plain));
}

TEST_F(CheckSessionRecordsTest, AClosedRecordDropsUnreadableEntriesWhenListingItsObjects)
{
    auto* closed = new (PClassObject<ow_CheckSession>::Pointer()) ow_CheckSession(zel_UcString(L"c"));
    std::vector<zel_WorldObject*> made = objects(4);
    for (zel_WorldObject* object : made)
        closed->addCheckObject(object);
    made[0]->remove();
    made[1]->remove();
    vc_Collection<zel_PropertyObject> subs;
    closed->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_EQ(subs.count(), 2u);
    EXPECT_EQ(subs.at(0), made[2]);
    EXPECT_EQ(subs.at(1), made[3]);
    EXPECT_EQ(closed->checkObjectCount(), 2u);
}

TEST_F(CheckSessionRecordsTest, TheLastPositionOfANewObject)
{
    auto* closed = new (PClassObject<ow_CheckSession>::Pointer()) ow_CheckSession(zel_UcString(L"c"));
    std::vector<zel_WorldObject*> made = objects(2);
    auto& news = static_cast<ClosedRecord*>(closed)->pNewObj;
    closed->dirty();
    for (int i : {0, 1, 0, 1, 1})
        news.add(made[i]);
    EXPECT_EQ(closed->indexOfNewObject(made[0]), 2);
    EXPECT_EQ(closed->indexOfNewObject(made[1]), 4);
    EXPECT_EQ(closed->indexOfNewObject(world("ZEL-PUMP")), -1);
}

// The check-in asks for one session at a time: the newest that holds any
// selected object takes its own, the older ones keep theirs for the next call.
TEST_F(CheckSessionRecordsTest, TheSearchForATargetSessionStopsAtTheNewestThatHoldsSelectedObjects)
{
    std::vector<zel_WorldObject*> made = objects(3);
    for (zel_WorldObject* object : made)
        object->setLoidFromObject(object);  // originals name themselves
    ow_OutSession* older = manager->createTargetSession(zel_UcString(L"a"), zel_UcString(L"u"), zel_String("w"));
    ow_OutSession* newer = manager->createTargetSession(zel_UcString(L"b"), zel_UcString(L"u"), zel_String("w"));
    older->addCheckObject(made[0]);
    older->addCheckObject(made[1]);
    newer->addCheckObject(made[2]);

    vc_SSPCollection<zel_PropertyObject> selection;
    for (zel_PropertyObject* object :
         {static_cast<zel_PropertyObject*>(made[0]), static_cast<zel_PropertyObject*>(made[1]),
          static_cast<zel_PropertyObject*>(made[2]), static_cast<zel_PropertyObject*>(project)})
        selection.insert(object);
    struct Step {
        ow_OutSession* found;
        std::set<zel_PropertyObject*> taken;
    };
    const Step steps[] = {
        {newer, {made[2], project}},
        {older, {made[0], made[1]}},
        {nullptr, {}},
    };
    for (const Step& step : steps) {
        vc_SSPCollection<zel_PropertyObject> taken;
        vc_SortCollection<double> ids;
        EXPECT_EQ(manager->nextTargetSession(selection, taken, ids), step.found);
        std::set<zel_PropertyObject*> got;
        for (uint32_t i = 0; i < taken.count(); ++i)
            got.insert(taken.at(i));
        EXPECT_EQ(got, step.taken);
        EXPECT_EQ(ids.count(), taken.count());
        ids.clearAndDestroy();
    }
    EXPECT_EQ(selection.count(), 0u);
}

TEST_F(CheckSessionRecordsTest, ADeletedClosedRecordLeavesItsManager)
{
    ow_CheckSession* closed = manager->createClosedSession(session, 0, 0, 0, 0);
    ASSERT_NE(closed, nullptr);
    ASSERT_EQ(manager->closedSessionCount(), 1u);
    EXPECT_EQ(closed->checkPrjManager(), manager);
    EXPECT_FALSE(closed->clean(false, 0));
    closed->remove();
    EXPECT_EQ(manager->closedSessionCount(), 0u);

    // Deleted with its destructors, while still listed.
    ow_CheckSession* second = manager->createClosedSession(session, 0, 0, 0, 0);
    ASSERT_EQ(manager->closedSessionCount(), 1u);
    delete second;
    EXPECT_EQ(manager->closedSessionCount(), 0u);
    zel_WorldObject* object = world("ZEL-PUMP");
    object->setLoids(0x51, 0x52);
    session->addCheckObject(object);
    delete session;
    EXPECT_EQ(manager->sourceSessionCount(), 0u);
    EXPECT_EQ(object->loid2(), 0);
}

// The 8-byte identities in a closed record's lists are stored bit for bit:
// patterns that as floating-point numbers would be NaN, negative zero or
// denormal come back unchanged after the record was written and read again.
TEST_F(CheckSessionRecordsTest, IdentitiesInAClosedRecordSurviveStoringBitForBit)
{
    ow_CheckSession* closed = manager->createClosedSession(session, 0, 0, 0, 0);
    ASSERT_NE(closed, nullptr);
    const uint64_t refs[] = {0x7ff8000000000001ull, 0xfff0000000000003ull, 0x8000000000000000ull, 0x0000000000000001ull,
                             0x0000041200000010ull};
    for (uint64_t ref : refs)
        manager->addClosedPair(closed, world("ZEL-PUMP"), ref);
    const uint64_t managerLoid = manager->databaseLoid();
    const uint64_t closedLoid = closed->databaseLoid();
    db->commit();
    db->closeSession(false);
    db->openSession();
    auto* again =
        static_cast<ow_CheckPrjManager*>(db->objectFromUid(uint32_t(managerLoid), uint32_t(managerLoid >> 32)));
    auto* record = static_cast<ow_CheckSession*>(db->objectFromUid(uint32_t(closedLoid), uint32_t(closedLoid >> 32)));
    ASSERT_NE(again, nullptr);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(again->closedPairCount(record), std::size(refs));
    for (std::size_t i = 0; i < std::size(refs); ++i)
        EXPECT_EQ(again->closedPairOriginal(record, i), refs[i]) << i;
    EXPECT_EQ(record->checkPrjManager(), again);
}

// --- every change the list begins is ended -------------------------------------------------------------------

// With the fast-release accounting on (count only), a session that an
// operation took up for change and did not let go again would never be
// released early: each operation on the list must end what it began.
class CheckSessionChangeCountTest : public CheckSessionRecordsTest {
protected:
    std::string extraIni() const override { return "FAST_RELEASE_OBJECT_COUNT=-1\n"; }

    // Whether the session is still held after the operation, starting from a
    // commit (which empties the accounting).
    template <class Operation>
    bool heldAfter(Operation operation)
    {
        db->commit();
        operation();
        vc_Collection<zel_PersistentObject> changed;
        db->collectCachedObjects(vc_String(), changed);
        db->dropUnusedObjects(changed);
        return changed.indexOf(session) >= 0;
    }
};

TEST_F(CheckSessionChangeCountTest, EveryListOperationEndsTheChangeItBegan)
{
    std::vector<zel_WorldObject*> made = objects(4);
    session->addCheckObject(made[0]);
    session->addCheckObject(made[1]);
    struct Case {
        const char* what;
        std::function<void()> operation;
    };
    const Case cases[] = {
        {"a new object", [&] { session->addCheckObject(made[2]); }},
        {"an object already listed", [&] { session->addCheckObject(made[0]); }},
        {"an object handed over, already listed", [&] { session->takeOverCheckObject(made[1]); }},
        {"several objects, one listed",
         [&] {
             vc_Collection<zel_PropertyObject> more;
             more.append(made[1]);
             more.append(made[3]);
             session->addCheckObjects(more);
         }},
        {"the first search of an unsorted list",
         [&] {
             session->setSorted(false);
             session->containsCheckObject(made[1]);
         }},
        // Four entries in identity order: the search for the first reads the
        // second first, whose object is gone.
        {"a search that drops the entry of a deleted object",
         [&] {
             made[1]->remove();
             session->containsCheckObject(made[0]);
         }},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(heldAfter(c.operation)) << c.what;
    EXPECT_EQ(session->checkObjectCount(), 3u);
    EXPECT_TRUE(session->containsCheckObject(made[0]));
    EXPECT_FALSE(session->containsCheckObject(made[1]));
}

// The manager's listing of its sessions drops one that holds nothing any
// more; the manager's change for it ends there too.
// The manager's own operations on its sessions end the changes they take:
// the listing that drops a session holding nothing any more, and the closing
// of a session's objects at check-in.
TEST_F(CheckSessionChangeCountTest, TheManagersSessionOperationsEndTheirChanges)
{
    const auto managerHeldAfter = [&](const std::function<void()>& operation) {
        db->commit();
        operation();
        vc_Collection<zel_PersistentObject> changed;
        db->collectCachedObjects(vc_String(), changed);
        db->dropUnusedObjects(changed);
        return changed.indexOf(manager) >= 0;
    };
    EXPECT_FALSE(managerHeldAfter([&] {
        vc_Collection<zel_PropertyObject> copies;
        auto* closed = new (PClassObject<ow_CheckSession>::Pointer()) ow_CheckSession(zel_UcString(L"c"));
        manager->checkInSessionObjects(session, copies, closed);
    })) << "closing a session's objects";
    EXPECT_FALSE(managerHeldAfter([&] {
        vc_Collection<zel_PropertyObject> listed;
        manager->collectSubObjects(listed, ow_LinkKind::STRUCTURE, types({"VCS-COSS"}), zel_TypeNumberList());
        EXPECT_LT(listed.indexOf(session), 0);
    })) << "the listing that drops an empty session";
    EXPECT_EQ(manager->sourceSessionCount(), 0u);
}

}  // namespace
