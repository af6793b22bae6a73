// The delete command on a real network of databases: what construction
// sorts out, what the step asks and refuses, the command's registered name,
// and the rights sort.

#include "ed1_world.h"

#include "CmdSystem.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

namespace ed1_delete_test_cpp {

using ed1test::DeleteWorld;

class DeleteCommandTest : public DeleteWorld {
protected:
    void SetUp() override
    {
        DeleteWorld::SetUp();
        makeProject();
        ASSERT_TRUE(db->connectDatabase(full));
        root = static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(rootLoid.c_str())));
        ASSERT_NE(root, nullptr);
    }
    // A plant object below the root project, in the project database.
    zel_PropertyObject* plantObject(const wchar_t* objectName)
    {
        const std::string loid = makeObject("QBR-PUMP", objectName, rootLoid);
        ensureConnected();
        return static_cast<zel_PropertyObject*>(db->objectFromLoid(zel_String(loid.c_str())));
    }
    void ensureConnected()
    {
        if (!db->isConnected(full)) {
            ASSERT_TRUE(db->connectDatabase(full));
        }
    }
    bool gone(zel_PropertyObject* object) { return !db->isValidObject(object, true); }

    zel_PropertyObject* root = nullptr;
};

TEST_F(DeleteCommandTest, NothingToDeleteEndsAtOnceWithoutAQuestion)
{
    zel_DeleteCmd none;
    EXPECT_EQ(none.run(), 4);
    vc_Collection<zel_PropertyObject> empty;
    zel_DeleteCmd emptyList(empty, false, false, false);
    EXPECT_EQ(emptyList.run(), 4);
    zel_DeleteCmd nullObject(static_cast<zel_PropertyObject*>(nullptr), false);
    EXPECT_EQ(nullObject.run(), 4);
    EXPECT_TRUE(ask().asked.empty());
    EXPECT_TRUE(console.lines.empty());
}

TEST_F(DeleteCommandTest, TheRegisteredNameDeletesWhatTheQuestionDialogConfirms)
{
    zel_PropertyObject* pump = plantObject(L"P-1");
    ASSERT_NE(pump, nullptr);
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(commands, nullptr);
    ask().question.confirm = false;
    commands->runCommand("zel_DeleteCmd", pump, nullptr);
    EXPECT_FALSE(gone(pump)) << "the question dialog was cancelled";
    EXPECT_EQ(ask().question.given, 1u);
    EXPECT_EQ(ask().released, 1) << "the dialog is given back also when cancelled";

    ask().question.confirm = true;
    commands->runCommand("zel_DeleteCmd", pump, nullptr);
    EXPECT_TRUE(gone(pump));
    EXPECT_EQ(ask().released, 2);
}

// Without dialogs of the main view's own, the command asks one question of
// its own instead of refusing every deletion.
TEST_F(DeleteCommandTest, WithoutOutsideDialogsTheCommandAsksItsOwnQuestion)
{
    ask().useOwnDialogs = true;
    zel_PropertyObject* first = plantObject(L"P-1");
    zel_PropertyObject* second = plantObject(L"P-2");
    vc_Collection<zel_PropertyObject> list;
    list.append(first);
    list.append(second);
    ask().yesNoAnswers = {false};
    EXPECT_EQ(zel_DeleteCmd(list, false, false, false).run(), 4);
    EXPECT_FALSE(gone(first));
    ask().yesNoAnswers = {true};
    EXPECT_EQ(zel_DeleteCmd(list, false, false, false).run(), 1);
    EXPECT_TRUE(gone(first));
    EXPECT_TRUE(gone(second));
    EXPECT_EQ(ask().asked, (std::vector<std::string>{"yesno|Delete the 2 objects?", "yesno|Delete the 2 objects?"}));
}

TEST_F(DeleteCommandTest, OneObjectWithoutTheRightStopsTheWholeDeletion)
{
    zel_PropertyObject* first = plantObject(L"P-1");
    zel_PropertyObject* locked = plantObject(L"P-2");
    locked->setWriteProtected(true);
    vc_Collection<zel_PropertyObject> list;
    list.append(first);
    list.append(locked);
    {
        zel_DeleteCmd command(list, false, false, false);
        EXPECT_EQ(command.noRightObjects().count(), 1u);
        EXPECT_EQ(command.run(), 4);
    }
    EXPECT_FALSE(gone(first));
    EXPECT_EQ(console.lines, (std::vector<std::string>{"report|You have no right to delete objects of the type"}));
    EXPECT_TRUE(ask().asked.empty()) << "no dialog before the refusal";

    console.lines.clear();
    EXPECT_EQ(zel_DeleteCmd(list, true, false, false).run(), 4);
    EXPECT_TRUE(console.lines.empty()) << "silent";
    EXPECT_FALSE(gone(first));

    // Skipping the rights check at construction still leaves the last sort.
    EXPECT_EQ(zel_DeleteCmd(list, false, false, true).run(), 4);
    EXPECT_FALSE(gone(first));
    EXPECT_EQ(console.lines, (std::vector<std::string>{"report|You have no right to delete objects of the type"}));
}

TEST_F(DeleteCommandTest, SettingTheRightsCheckAfterConstructionChangesNothing)
{
    zel_PropertyObject* locked = plantObject(L"P-2");
    locked->setWriteProtected(true);
    zel_DeleteCmd command(locked, false);
    command.setSkipRightsCheck(true);
    EXPECT_EQ(command.noRightObjects().count(), 1u);
    EXPECT_EQ(command.run(), 4);
}

TEST_F(DeleteCommandTest, ProjectsGoLastAndTheirContentsWithThem)
{
    zel_Project* project = nullptr;
    zel_PropertyObject* inside = nullptr;
    inDatabase(full, [&] {
        project = new (PClassObject<zel_Project>::Pointer()) zel_Project();
        project->setName(zel_UcString(L"Unit 2"));
        inside = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        inside->setType("QBR-PUMP");
        project->addWorldObject(static_cast<zel_WorldObject*>(inside));
    });
    ensureConnected();
    zel_PropertyObject* outside = plantObject(L"P-9");
    vc_Collection<zel_PropertyObject> list;
    list.append(project);
    list.append(inside);
    list.append(root);
    list.append(outside);
    zel_DeleteCmd::orderForDeletion(list);
    ASSERT_EQ(list.count(), 2u) << "the root project and what lies in the project leave the list";
    EXPECT_EQ(list.at(0), outside);
    EXPECT_EQ(list.at(1), project);
    EXPECT_EQ(zel_DeleteCmd::deleteOneObject(nullptr), 0);
}

}  // namespace ed1_delete_test_cpp
