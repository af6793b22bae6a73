#include "vc_Action.h"
#include "vc_CommandAction.h"

#include "managers_test_support.h"

#include "PLink.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "zel_PropertyObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using managerstest::ManagersDbTest;
using managerstest::setClock;

constexpr int64_t kT = 1709629622;

TEST(ActionTime, OrdersBySecondsThenMilliseconds)
{
    struct Case {
        vc_ActionTime a;
        vc_ActionTime b;
        int expected;
    };
    const Case cases[] = {
        {{kT, 5, 0, 0}, {kT, 5, 60, 1}, 0},  // zone and daylight flag are never compared
        {{kT, 4, 0, 0}, {kT, 5, 0, 0}, -1},
        {{kT, 999, 0, 0}, {kT + 1, 0, 0, 0}, -1},
        {{kT + 1, 0, 0, 0}, {kT, 999, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.compare(c.b), c.expected);
        EXPECT_EQ(c.b.compare(c.a), -c.expected);
    }
    EXPECT_FALSE(vc_ActionTime{}.isSet());
    EXPECT_TRUE((vc_ActionTime{0, 1, 0, 0}.isSet()));
    EXPECT_TRUE((vc_ActionTime{1, 0, 0, 0}.isSet()));
}

class Records : public ManagersDbTest {};

TEST_F(Records, RecordsOfTheSameMillisecondAreEachNotOlderThanTheOther)
{
    zel_PropertyObject* a = newObject();
    zel_PropertyObject* b = newObject();
    setClock(kT, 7);
    const vc_Action first(a);
    const vc_LinkAction link(b, a, 8, 0);
    const vc_Action other(b);
    EXPECT_TRUE(first.isSameObjectNotOlder(vc_Action(first)));
    EXPECT_FALSE(first.isSameObjectNotOlder(other));
    EXPECT_TRUE(first.isLinkedObjectNotOlder(link));
    EXPECT_FALSE(other.isLinkedObjectNotOlder(link));

    setClock(kT, 8);
    const vc_Action later(a);
    EXPECT_TRUE(later.isSameObjectNotOlder(first));
    EXPECT_FALSE(first.isSameObjectNotOlder(later));
    EXPECT_FALSE(first.isLinkedObjectNotOlder(vc_LinkAction(b, a, 8, 1)));
}

TEST_F(Records, KeysAreTheObjectsIdentity)
{
    zel_PropertyObject* a = newObject();
    vc_LinkAction link(a, a, 4, 1);
    const int64_t identity = static_cast<int64_t>(static_cast<PObject*>(a)->getloid());
    EXPECT_EQ(link.objectKey(), identity);
    EXPECT_EQ(link.linkedKey(), identity);
    EXPECT_EQ(link.object(), a);
    EXPECT_EQ(vc_Action::objectOfKey(identity), a);

    // Resetting the object keeps the key, until it is reset too.
    link.setObject(nullptr);
    link.setLinkedObject(nullptr);
    EXPECT_EQ(link.object(), nullptr);
    EXPECT_EQ(link.objectKey(), identity);
    EXPECT_EQ(link.linkedKey(), identity);
    link.setObjectKey(0);
    EXPECT_EQ(link.objectKey(), 0);
    EXPECT_EQ(vc_Action::objectOfKey(0), nullptr);

    // A transient object has no identity to keep.
    zel_PropertyObject* transient = newTransient();
    const vc_Action plain(transient);
    EXPECT_EQ(plain.objectKey(), 0);
    EXPECT_EQ(plain.object(), transient);
}

TEST_F(Records, ARecordOfADeletedObjectLeadsNowhere)
{
    zel_PropertyObject* a = newObject();
    commit();
    const vc_Action record(a);
    const int64_t key = record.objectKey();
    delete a;
    EXPECT_EQ(record.object(), nullptr);
    EXPECT_EQ(vc_Action::objectOfKey(key), nullptr);

    // An object made at the freed address is another object.
    std::vector<zel_PropertyObject*> made;
    for (int i = 0; i < 16; ++i)
        made.push_back(newObject());
    for (zel_PropertyObject* m : made)
        EXPECT_FALSE(record.isObject(m));
    EXPECT_EQ(record.object(), nullptr);
    commit();
    EXPECT_EQ(vc_Action::objectOfKey(key), nullptr);
}

TEST_F(Records, ADeleteRecordFromValuesHasNoObjectAndCopiesDeeply)
{
    vc_DeleteAction reported(vc_String(L"1058.0.2049"), 12.5, vc_String(L"1A;1B"));
    EXPECT_EQ(reported.object(), nullptr);
    EXPECT_EQ(reported.objectKey(), 0);
    EXPECT_FALSE(reported.time().isSet());
    EXPECT_EQ(reported.loidText().copyAsUTF8(), "1058.0.2049");
    EXPECT_EQ(reported.loid(), 12.5);
    EXPECT_EQ(reported.handles().copyAsUTF8(), "1A;1B");
    EXPECT_TRUE(reported.tagNumber().isEmpty());
    EXPECT_TRUE(reported.name().isEmpty());
    EXPECT_FALSE(reported.isTracked());

    // The change tracking hands its lists over.
    vc_Collection<vc_String> names;
    vc_Collection<vc_String> values;
    names.append(new vc_String(L"P_type"));
    values.append(new vc_String(L"ZEL-PIPE"));
    reported.setPropertyLists(names, values);
    reported.setTracked(true);

    const vc_DeleteAction copy(reported);
    vc_Collection<vc_String> seenNames;
    vc_Collection<vc_String> seenValues;
    copy.getPropertyLists(seenNames, seenValues);
    ASSERT_EQ(seenNames.count(), 1u);
    EXPECT_NE(seenNames.at(0), names.at(0)) << "the copy has strings of its own";
    EXPECT_EQ(seenValues.at(0)->copyAsUTF8(), "ZEL-PIPE");
    EXPECT_TRUE(copy.isTracked());
    EXPECT_EQ(copy.handles().copyAsUTF8(), "1A;1B");
}

TEST_F(Records, ADeleteRecordCapturesWhatItCanOfTheObject)
{
    zel_PropertyObject* a = newObject();
    setClock(kT, 40);
    const vc_DeleteAction record(a);
    EXPECT_EQ(record.object(), a);
    EXPECT_EQ(record.time().millitm, 40);
    const odb::Loid loid = static_cast<PObject*>(a)->getloid();
    uint64_t bits = 0;
    const double stored = record.loid();
    std::memcpy(&bits, &stored, sizeof bits);
    EXPECT_EQ(bits, loid);
    EXPECT_EQ(record.loidText().copyAsUTF8(), getDatabaseMgr()->getDatabase()->loidText(a).asChar());
    // Without a project that names a tag-number property nothing more.
    EXPECT_TRUE(record.tagNumber().isEmpty());
    EXPECT_TRUE(record.name().isEmpty());
    EXPECT_FALSE(record.isTracked());

    const vc_DeleteAction transient(newTransient());
    EXPECT_EQ(transient.loid(), 0.0);
    EXPECT_TRUE(transient.loidText().isEmpty());
}

// --- commands ----------------------------------------------------------------------------------------

class Commands : public ManagersDbTest {};

TEST_F(Commands, TheWindowIsClosedAtBothEndsToTheMillisecond)
{
    zel_PropertyObject* a = newObject();
    setClock(kT, 500);
    vc_CommandAction command(L"EDIT_PROP", a);
    struct Case {
        int64_t seconds;
        uint16_t milliseconds;
        bool whileOpen;
        bool afterEnd;
    };
    // Ended at kT + 2 s 100 ms.
    const Case cases[] = {
        {kT, 499, false, false},     {kT, 500, true, true},    {kT, 999, true, true},
        {kT - 1, 900, false, false}, {kT + 1, 0, true, true},  {kT + 2, 100, true, true},
        {kT + 2, 101, true, false},  {kT + 3, 0, true, false}, {kT + 100000, 0, true, false},
    };
    auto coveredAt = [&](const Case& c) {
        setClock(c.seconds, c.milliseconds);
        return command.covers(vc_Action(a));
    };
    for (const Case& c : cases)
        EXPECT_EQ(coveredAt(c), c.whileOpen) << c.seconds - kT << " s " << c.milliseconds << " ms, open";
    setClock(kT + 2, 100);
    command.stampEnd();
    EXPECT_TRUE(command.hasEnded());
    for (const Case& c : cases)
        EXPECT_EQ(coveredAt(c), c.afterEnd) << c.seconds - kT << " s " << c.milliseconds << " ms, ended";
}

TEST_F(Commands, MatchesByObjectAndName)
{
    zel_PropertyObject* a = newObject();
    zel_PropertyObject* b = newObject();
    const vc_CommandAction named(L"OBJECT_LINK", a);
    const vc_CommandAction unnamed(nullptr, a);
    EXPECT_TRUE(named.matches(L"OBJECT_LINK", a));
    EXPECT_FALSE(named.matches(L"OBJECT_LINK", b));
    EXPECT_FALSE(named.matches(L"OBJECT_INSERT", a));
    EXPECT_FALSE(named.matches(nullptr, a)) << "without a name only an empty name";
    EXPECT_TRUE(unnamed.matches(nullptr, a));
    EXPECT_TRUE(unnamed.matches(L"", a));
    EXPECT_TRUE(unnamed.name().isEmpty());

    const vc_CommandAction copy(named);
    EXPECT_TRUE(vc_CommandAction::isSameCommand(named, copy));
    setClock(kT, 1);
    EXPECT_FALSE(vc_CommandAction::isSameCommand(named, vc_CommandAction(L"OBJECT_LINK", a)));
}

TEST_F(Commands, ACopyStartsWithEmptyListsAndTheCommandOwnsItsRecords)
{
    zel_PropertyObject* a = newObject();
    auto* command = new vc_CommandAction(L"OBJECT_INSERT", a);
    command->clearNew();
    command->addCreatedAction(new vc_Action(a));
    command->addChangeAction(new vc_ChangeAction(a, "N", L"1", L"2", 0));
    command->addLinkAction(new vc_LinkAction(a, a, 8, 0));
    command->addDeleteAction(new vc_DeleteAction(a));
    EXPECT_FALSE(command->isEmpty());
    EXPECT_EQ(command->createdCount() + command->changeCount() + command->linkCount() + command->deleteCount(), 4u);
    EXPECT_EQ(command->changeAt(0)->newValue().copyAsUTF8(), "2");

    const vc_CommandAction copy(*command);
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_FALSE(copy.isNew());
    EXPECT_EQ(copy.name().copyAsUTF8(), "OBJECT_INSERT");
    delete command;  // deletes its four records (the leak check sees it)
}

TEST_F(Commands, FindsActionsOnTheDefinitionDatabase)
{
    zel_PropertyObject* plain = newObject("plant.sys");
    zel_PropertyObject* definition = newObject("plant.def");
    vc_CommandAction command(L"OBJECT_LINK", plain);
    command.addChangeAction(new vc_ChangeAction(plain, "N", L"1", L"2", 0));
    command.addCreatedAction(new vc_Action(plain));
    EXPECT_FALSE(command.touchesDefinitionDatabase());

    for (int list = 0; list < 4; ++list) {
        vc_CommandAction one(L"OBJECT_LINK", plain);
        if (list == 0)
            one.addChangeAction(new vc_ChangeAction(definition, "N", L"1", L"2", 0));
        if (list == 1)
            one.addCreatedAction(new vc_Action(definition));
        if (list == 2)
            one.addLinkAction(new vc_LinkAction(definition, plain, 8, 0));
        if (list == 3)
            one.addDeleteAction(new vc_DeleteAction(definition));
        EXPECT_TRUE(one.touchesDefinitionDatabase()) << "list " << list;
    }
    // A record whose object was reset does not count.
    auto* forgotten = new vc_Action(definition);
    forgotten->setObject(nullptr);
    command.addCreatedAction(forgotten);
    EXPECT_FALSE(command.touchesDefinitionDatabase());
}

}  // namespace
