// The project tree commands: the tree window that stays registered with the
// command system is built once and shown again (and closed with
// "CLOSE_TREE_IN_CAD" "ON"); without the switch the main view's outside
// tree dialog is taken once and kept; the modal tree picks a project first.

#include "project_selection_world.h"

#include "CmdSystem.h"
#include "kit_Window.h"
#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_Project.h"
#include "zel_SelectProjectCmd.h"
#include "zel_TreeDialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace project_tree_test {

using selectiontest::ScriptedViewScope;

class OutsideTree : public zel_OutsideTreeDialog {
public:
    void showTree(zel_PropertyObject* root, int mode, const wchar_t* text) override
    {
        shown.push_back(root);
        EXPECT_EQ(mode, 0);
        EXPECT_EQ(std::wstring(text), L"");
    }
    zel_TreeView* treeView() override { return nullptr; }
    void showObject(zel_PropertyObject*) override {}
    std::vector<zel_PropertyObject*> shown;
};

class TreeCommandTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
    }
    void TearDown() override
    {
        if (zel_TreeDialog* window = CmdSystem::treeWindow()) {
            CmdSystem::setTreeWindow(nullptr);
            delete window;
        }
        delete static_cast<zel_OutsideTreeDialog*>(CmdSystem::outsideTreeDialog());
        CmdSystem::setOutsideTreeDialog(nullptr);
        layouts.reset();
        InfoProjectTest::TearDown();
    }
    // Closes the next modal window the command shows; counts the showings.
    void closeWhenShown()
    {
        core.script().then([this] {
            auto* shownWindow = dynamic_cast<zel_InfoObject*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(shownWindow, nullptr);
            ++showings;
            shownWindow->close();
        });
    }

    std::unique_ptr<wintest::ScopedEnv> layouts;
    int showings = 0;
};

TEST_F(TreeCommandTest, WithoutAMainViewOrAProjectTheTreeIsNotOpened)
{
    zel_OpenTreeCmd noView;
    ow_GlobalContext::instance().setCurrentProject(project, false);
    EXPECT_EQ(noView.run(), 1);
    ScriptedViewScope scope;
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    zel_OpenTreeCmd noProject;
    EXPECT_EQ(noProject.run(), 1);
    EXPECT_TRUE(scope.view().calls.empty());
    EXPECT_EQ(CmdSystem::treeWindow(), nullptr);
}

TEST_F(TreeCommandTest, TheOutsideTreeDialogIsTakenOnceAndShowsTheCurrentProject)
{
    ScriptedViewScope scope;
    auto* outside = new OutsideTree;
    scope.view().treeDialog = [outside]() -> void* { return static_cast<zel_OutsideTreeDialog*>(outside); };
    ow_GlobalContext::instance().setCurrentProject(project, false);
    for (int run = 0; run < 2; ++run) {
        zel_OpenTreeCmd command;
        EXPECT_EQ(command.run(), 1);
    }
    EXPECT_EQ(scope.view().calls, std::vector<std::string>{"newTreeDialog"});
    EXPECT_EQ(outside->shown, (std::vector<zel_PropertyObject*>{project, project}));
}

TEST_F(TreeCommandTest, WithTheSwitchOnTheRegisteredTreeWindowIsReusedAndClosedOnRequest)
{
    ScriptedViewScope scope;
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"), vc_String(L"1"));
    ow_GlobalContext::instance().setCurrentProject(project, false);
    closeWhenShown();
    {
        zel_OpenTreeCmd command;
        EXPECT_EQ(command.run(), 1);
    }
    zel_TreeDialog* window = CmdSystem::treeWindow();
    ASSERT_NE(window, nullptr) << "registered and kept";
    EXPECT_EQ(showings, 1);
    closeWhenShown();
    {
        zel_OpenTreeCmd command;
        EXPECT_EQ(command.run(), 1);
    }
    EXPECT_EQ(showings, 2);
    EXPECT_EQ(CmdSystem::treeWindow(), window) << "the same window again, not a second one";

    rewriteIni("CLOSE_TREE_IN_CAD=ON\n");
    closeWhenShown();
    zel_OpenTreeCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(showings, 3);
    EXPECT_EQ(CmdSystem::treeWindow(), nullptr) << "closed and unregistered";
    EXPECT_TRUE(scope.view().calls.empty()) << "the outside dialog is not asked for";
}

TEST_F(TreeCommandTest, TheModalTreeShowsTheCurrentProjectAndWithoutAChosenOneNothing)
{
    ow_GlobalContext::instance().setCurrentProject(project, false);
    closeWhenShown();
    {
        zel_ProjectTreeCmd command;
        EXPECT_EQ(command.run(), 1);
    }
    EXPECT_EQ(showings, 1);

    // No project and nobody to choose one: the selection gives up and no
    // tree is shown.
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    zel_ProjectTreeCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_NE(dynamic_cast<zel_SelectProjectCmd*>(command.child()), nullptr) << "the selection ran as its child";
    EXPECT_EQ(showings, 1);
}

}  // namespace project_tree_test
