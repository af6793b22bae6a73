// The check manager over stored check-project managers: taking an open
// session out of the managers' lists and finding the manager that holds it.

#include "project_test_support.h"

#include "PClass.h"
#include "ow_CheckManager.h"
#include "ow_CheckPrjManager.h"
#include "ow_OutSession.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "zel_Project.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CheckManagerTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        second = newProject();
        first = project->getCheckPrjManager();
        other = second->getCheckPrjManager();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(other, nullptr);
        checks = new (PClassObject<ow_CheckManager>::Pointer()) ow_CheckManager();
        checks->dirty();
        checks->projectManagers().add(first);
        checks->projectManagers().add(other);
    }

    ow_OutSession* checkOut(ow_CheckPrjManager* manager, const char* name)
    {
        return manager->createOutSession(zel_String(name), zel_UcString(L"u"), zel_String("w@h"));
    }
    ow_OutSession* checkIn(ow_CheckPrjManager* manager, const wchar_t* name)
    {
        return manager->createTargetSession(zel_UcString(name), zel_UcString(L"u"), zel_String("w@h"));
    }

    zel_Project* second = nullptr;
    ow_CheckPrjManager* first = nullptr;
    ow_CheckPrjManager* other = nullptr;
    ow_CheckManager* checks = nullptr;
};

TEST_F(CheckManagerTest, ASessionIsTakenOutOfTheListOfItsKind)
{
    ow_OutSession* out = checkOut(other, "out");
    ow_OutSession* in = checkIn(other, L"in");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    // Kept: not deleted.
    EXPECT_TRUE(checks->removeSession(in, false));
    EXPECT_EQ(other->targetSessionCount(), 0u);
    EXPECT_EQ(other->sourceSessionCount(), 1u);
    EXPECT_TRUE(checks->removeSession(out, false));
    EXPECT_EQ(other->sourceSessionCount(), 0u);
    // Nobody lists them any more.
    EXPECT_FALSE(checks->removeSession(out, false));
    EXPECT_FALSE(checks->removeSession(nullptr, false));
}

TEST_F(CheckManagerTest, TheTypeCodeAloneChoosesTheList)
{
    // A record listed among the check-outs but typed as a check-in is looked
    // for among the check-ins only, and so is not found.
    ow_OutSession* odd = checkOut(first, "odd");
    ASSERT_NE(odd, nullptr);
    odd->setType("VCS-CISS");
    EXPECT_FALSE(checks->removeSession(odd, false));
    EXPECT_EQ(first->sourceSessionCount(), 1u);
}

TEST_F(CheckManagerTest, TheManagerOfASessionIsFoundFromTheLastListed)
{
    ow_OutSession* a = checkOut(first, "a");
    ow_OutSession* b = checkIn(other, L"b");
    EXPECT_EQ(checks->managerOfSession(a), first);
    EXPECT_EQ(checks->managerOfSession(b), other);
    ow_OutSession* loose = checkOut(first, "loose");
    first->removeSourceSession(loose, false);
    EXPECT_EQ(checks->managerOfSession(loose), nullptr);
}

TEST_F(CheckManagerTest, AnEntryThatCannotBeReadIsDroppedWhileSearching)
{
    ow_OutSession* b = checkIn(other, L"b");
    ASSERT_EQ(checks->projectManagers().size(), 2u);
    // The first project's manager goes; its entry dangles.
    first->remove();
    EXPECT_EQ(checks->managerOfSession(nullptr), nullptr);
    EXPECT_EQ(checks->projectManagers().size(), 1u);
    EXPECT_EQ(checks->managerOfSession(b), other);
    // Removing goes on past entries that cannot be read.
    EXPECT_TRUE(checks->removeSession(b, true));
}

TEST_F(CheckManagerTest, ANoticeOfDeletionsOnlyReachesEveryManager)
{
    ASSERT_NE(checkOut(first, "a"), nullptr);
    ASSERT_NE(checkOut(other, "b"), nullptr);
    zel_WorldObject* gone = world("ZEL-PUMP");
    gone->setLoids(0x41, 0x42);  // it came from a source object
    vc_Collection<vc_LinkAction> links;
    vc_Collection<vc_ChangeAction> changes;
    vc_Collection<vc_Action> created;
    vc_ObjectCollection<vc_DeleteAction> deletes;
    deletes.append(new vc_DeleteAction(gone));
    EXPECT_TRUE(checks->update(links, changes, created, deletes));
    EXPECT_EQ(first->deletionCount(), 1u);
    EXPECT_EQ(other->deletionCount(), 1u);

    // A notice about an object of a project goes to that project's manager
    // only through the manager's own registration, not through this one.
    vc_ObjectCollection<vc_ChangeAction> changed;
    changed.append(new vc_ChangeAction(gone, "SIZE", L"1", L"2", 0));
    EXPECT_TRUE(checks->update(links, changed, created, deletes));
    EXPECT_EQ(first->deletionCount(), 1u);
    EXPECT_EQ(other->deletionCount(), 1u);
    EXPECT_EQ(first->changeCount(), 0);
}

TEST_F(CheckManagerTest, DetachingAnEmptyCheckManagerChangesNothing)
{
    auto* empty = new (PClassObject<ow_CheckManager>::Pointer()) ow_CheckManager();
    empty->detach();
    EXPECT_EQ(empty->projectManagers().size(), 0u);
    EXPECT_EQ(empty->prjManagerOf(project, true), nullptr);
}

// With fast release on (a release after two finished objects), a session
// asked to list an object it lists already ends the change it began: the
// next release commits it with the others instead of taking it up again as
// an object still being changed.
class CheckManagerFastReleaseTest : public CheckManagerTest {
protected:
    std::string extraIni() const override { return "FAST_RELEASE_OBJECT_COUNT=2\n"; }
};

TEST_F(CheckManagerFastReleaseTest, AnObjectListedAgainEndsTheSessionsChange)
{
    ow_OutSession* out = checkOut(first, "out");
    ASSERT_NE(out, nullptr);
    zel_WorldObject* listed = world("ZEL-PUMP");
    std::vector<zel_WorldObject*> others;
    for (int i = 0; i < 6; ++i)
        others.push_back(world("ZEL-VALV"));
    out->takeOverCheckObject(listed);
    db->commit();
    db->clearObjectUse();
    ASSERT_FALSE(out->is_dirty());
    out->takeOverCheckObject(listed);
    EXPECT_EQ(out->checkObjectCount(), 1u);
    // Other objects finish their changes; the releases they start commit
    // every object no longer in use.
    for (zel_WorldObject* other : others)
        ASSERT_EQ(other->setPropertyText(vc_String(L"REVISION"), vc_String(L"B"), false), 1);
    EXPECT_FALSE(out->is_dirty());
    EXPECT_TRUE(out->containsCheckObject(listed));
}

}  // namespace

// Taking a session out of a manager's list begins changes of the session and
// of the managers asked; each ends, whether the manager held the session or
// not, so the next release commits them instead of taking them up again.
TEST_F(CheckManagerFastReleaseTest, TakingASessionOutEndsTheChangesItBegan)
{
    ow_OutSession* out = checkOut(first, "out");
    ow_OutSession* in = checkIn(other, L"in");
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    std::vector<zel_WorldObject*> others;
    for (int i = 0; i < 6; ++i)
        others.push_back(world("ZEL-VALV"));
    db->commit();
    db->clearObjectUse();
    ASSERT_FALSE(out->is_dirty());
    ASSERT_FALSE(first->is_dirty());
    // Each asks both managers: the first that holds it takes it out.
    ASSERT_TRUE(checks->removeSession(in, false));
    ASSERT_TRUE(checks->removeSession(out, false));
    // Asked again: no manager holds them; the changes end all the same.
    EXPECT_FALSE(checks->removeSession(out, false));
    EXPECT_FALSE(first->removeTargetSession(in, false));
    for (zel_WorldObject* changed : others)
        ASSERT_EQ(changed->setPropertyText(vc_String(L"REVISION"), vc_String(L"B"), false), 1);
    for (zel_PersistentObject* kept : std::vector<zel_PersistentObject*>{out, in, first, other})
        EXPECT_FALSE(kept->is_dirty());
    EXPECT_EQ(first->sourceSessionCount(), 0u);
    EXPECT_EQ(other->targetSessionCount(), 0u);
}
