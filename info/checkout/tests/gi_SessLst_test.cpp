// The check-in dialog's list of check-out sessions on stored sessions of a
// work copy: one entry per session that holds objects of the check-in, each
// with its own objects and their identities, the project going with the
// first session found.

#include "info_test_support.h"

#include "gi_SessLst.h"
#include "ow_CheckPrjManager.h"
#include "ow_OutSession.h"
#include "vc_Collection.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

uint64_t bitsOf(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::set<uint64_t> idsOf(const gi_SessLst& entry)
{
    std::set<uint64_t> ids;
    for (uint32_t i = 0; i < entry.objectIds.count(); ++i)
        ids.insert(bitsOf(*entry.objectIds.at(i)));
    return ids;
}

std::set<zel_PropertyObject*> objectsOf(const vc_SSPCollection<zel_PropertyObject>& set)
{
    std::set<zel_PropertyObject*> objects;
    for (uint32_t i = 0; i < set.count(); ++i)
        objects.insert(set.at(i));
    return objects;
}

class SessionListTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        manager = project->getCheckPrjManager();
        ASSERT_NE(manager, nullptr);
    }

    ow_OutSession* session(const wchar_t* name, std::initializer_list<zel_PropertyObject*> objects)
    {
        ow_OutSession* made = manager->createTargetSession(zel_UcString(name), zel_UcString(L"anna"), zel_String("w"));
        for (zel_PropertyObject* object : objects)
            made->addCheckObject(object);
        return made;
    }
    // A work-copy object whose identity words name an object of the source.
    zel_WorldObject* copy()
    {
        zel_WorldObject* source = worldIn(nullptr, "ZEL-PUMP");
        zel_WorldObject* object = world("ZEL-PUMP");
        object->setLoidFromObject(source);
        return object;
    }

    // The dialog's walk: a new entry per call until no session is found;
    // the last, sessionless entry goes at once.
    void collectEntries(vc_SSPCollection<zel_PropertyObject>& pool, vc_Collection<gi_SessLst>& entries)
    {
        for (;;) {
            auto* entry = new gi_SessLst;
            auto* found = manager->nextTargetSession(pool, entry->objects, entry->objectIds);
            if (!found) {
                EXPECT_EQ(entry->objects.count(), 0u);
                delete entry;
                return;
            }
            entry->session = found;
            found->getIndexes(entry->newPosition, entry->deletedPosition, entry->linkPosition, entry->changePosition);
            entries.append(entry);
        }
    }

    ow_CheckPrjManager* manager = nullptr;
};

TEST(SessionListEntry, ANewEntryHasNoSessionNoObjectsAndNoIds)
{
    const gi_SessLst entry;
    EXPECT_EQ(entry.session, nullptr);
    EXPECT_EQ(entry.objects.count(), 0u);
    EXPECT_EQ(entry.objectIds.count(), 0u);
}

// The ids are the entry's own (the sanitizer build sees a leak otherwise);
// the objects it refers to stay.
TEST_F(SessionListTest, DeletingAnEntryFreesItsIdsAndLeavesItsObjects)
{
    zel_WorldObject* a = copy();
    ow_OutSession* s = session(L"s", {a});
    vc_SSPCollection<zel_PropertyObject> pool;
    pool.insert(a);
    auto* entry = new gi_SessLst;
    ASSERT_EQ(manager->nextTargetSession(pool, entry->objects, entry->objectIds), s);
    entry->session = s;
    ASSERT_EQ(entry->objectIds.count(), 1u);
    delete entry;
    EXPECT_TRUE(s->containsCheckObject(a));
}

TEST_F(SessionListTest, EachSessionGetsItsOwnObjectsNewestFirst)
{
    zel_WorldObject* a1 = copy();
    zel_WorldObject* a2 = copy();
    zel_WorldObject* b1 = copy();
    zel_WorldObject* unrelated = copy();
    ow_OutSession* older = session(L"older", {a1, a2});
    manager->recordNewObject(world("ZEL-PUMP"));  // the newer session begins further on
    ow_OutSession* newer = session(L"newer", {b1});

    vc_SSPCollection<zel_PropertyObject> pool;
    for (zel_PropertyObject* object : std::initializer_list<zel_PropertyObject*>{a1, a2, b1, project, unrelated})
        pool.insert(object);
    vc_Collection<gi_SessLst> entries;
    collectEntries(pool, entries);

    ASSERT_EQ(entries.count(), 2u);
    const gi_SessLst& first = *entries.at(0);
    const gi_SessLst& second = *entries.at(1);
    EXPECT_EQ(first.session, newer);
    // The project goes with the first session that takes objects.
    EXPECT_EQ(objectsOf(first.objects), (std::set<zel_PropertyObject*>{b1, project}));
    EXPECT_EQ(idsOf(first), (std::set<uint64_t>{b1->loidWords(), project->loidWords()}));
    EXPECT_EQ(second.session, older);
    EXPECT_EQ(objectsOf(second.objects), (std::set<zel_PropertyObject*>{a1, a2}));
    EXPECT_EQ(idsOf(second), (std::set<uint64_t>{a1->loidWords(), a2->loidWords()}));
    // The ids are kept in order.
    ASSERT_EQ(second.objectIds.count(), 2u);
    EXPECT_LE(*second.objectIds.at(0), *second.objectIds.at(1));

    int n = 0, d = 0, l = 0, c = 0;
    newer->getIndexes(n, d, l, c);
    EXPECT_EQ(first.newPosition, n);
    older->getIndexes(n, d, l, c);
    EXPECT_EQ(second.newPosition, n);
    EXPECT_NE(first.newPosition, second.newPosition);

    // What no session holds stays in the pool.
    EXPECT_EQ(objectsOf(pool), (std::set<zel_PropertyObject*>{unrelated}));
    entries.clearAndDestroy();
}

TEST_F(SessionListTest, DeletedSessionsLeaveTheManagerAndNothingFoundLeavesThePool)
{
    zel_WorldObject* a = copy();
    zel_WorldObject* b = copy();
    ow_OutSession* kept = session(L"kept", {a});
    ow_OutSession* gone = session(L"gone", {b});
    gone->setDeleted(true);
    ASSERT_EQ(manager->targetSessionCount(), 2u);

    vc_SSPCollection<zel_PropertyObject> pool;
    pool.insert(b);
    pool.insert(project);
    gi_SessLst entry;
    // Only the deleted session holds b: nothing is found, the project stays
    // in the pool with b.
    EXPECT_EQ(manager->nextTargetSession(pool, entry.objects, entry.objectIds), nullptr);
    EXPECT_EQ(entry.objects.count(), 0u);
    EXPECT_EQ(entry.objectIds.count(), 0u);
    EXPECT_EQ(objectsOf(pool), (std::set<zel_PropertyObject*>{b, project}));
    EXPECT_EQ(kept->targetManager(), manager);

    pool.insert(a);
    EXPECT_EQ(manager->nextTargetSession(pool, entry.objects, entry.objectIds), kept);
    EXPECT_EQ(objectsOf(entry.objects), (std::set<zel_PropertyObject*>{a, project}));
    // The deleted session was dropped from the manager's list on the way.
    EXPECT_EQ(manager->targetSessionCount(), 1u);
}

}  // namespace
