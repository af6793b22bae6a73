// Linking the selected object below an additional owner on the tree world:
// the owner picked in the main view's alternative tree dialog or, with the
// per-user value "INVOKE_OLD_SYNC_DRAWING" = "1", in the tree dialog the
// commands keep for the next time; what a cancelled or empty choice, the
// object itself as owner and a refused link leave.

#include "tree_commands_support.h"

#include "giu_PopupDataCommands.h"
#include "mdi_tree_test_support.h"
#include "zel_TreeDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zel_TreeView_owners_additional_test_cpp {

using treeevents::kLinked;

// The main view's alternative tree dialog: answers with the object the test
// sets and records what it was shown.
class FakeTreeDialogs : public giu_AlternativeTreeDialogs, public giu_AlternativeTreeDialog {
public:
    giu_AlternativeTreeDialog* newTreeDialog() override
    {
        ++made;
        return this;
    }
    void deleteTreeDialog(giu_AlternativeTreeDialog* dialog) override
    {
        EXPECT_EQ(dialog, this);
        ++released;
    }
    void show(zel_PropertyObject* root, int mode, const zel_UcString& text) override
    {
        shown.push_back({root, mode});
        EXPECT_STREQ(text.asWChar(), L"");
        interactiveWhileShown = ow_KernelState::instance().isInteractiveSelection();
    }
    bool wasAccepted() override { return accept; }
    zel_PropertyObject* chosenObject() override { return chosen; }
    void assign(zel_PropertyObject*, zel_PropertyObject*) override { ADD_FAILURE() << "the tree view links itself"; }

    std::vector<std::pair<zel_PropertyObject*, int>> shown;
    zel_PropertyObject* chosen = nullptr;
    bool accept = true;
    bool interactiveWhileShown = false;
    int made = 0;
    int released = 0;
};

class AdditionalOwner : public treecmds::TreeCommandWorld {
protected:
    void SetUp() override
    {
        TreeCommandWorld::SetUp();
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"), vc_String());
    }
    void TearDown() override
    {
        giu_AlternativeTreeDialogs::install(nullptr);
        zel_TreeView::setRegisteredTreeDialog(nullptr);
        giu_GuiContext::instance().setMainView(nullptr);
        frame.reset();
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"), vc_String());
        mditreetest::forgetDefinitions();
        TreeCommandWorld::TearDown();
    }
    // The tree dialog opens on the main view: one with a window.
    void useTreeDialog()
    {
        frame = std::make_unique<zel_InfoManager>(true);
        giu_GuiContext::instance().setMainView(frame.get());
        mditreetest::useDefinitions({treetest::kStructureTree});
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SYNC_DRAWING"), vc_String(L"1"));
    }
    // The next tree dialog run: the path's last object selected, then
    // ended with "end" (or quit).
    void answerTreeDialog(std::vector<zel_PropertyObject*> path, bool end = true)
    {
        ui::Core& core = ui::Core::instance();
        core.script().then([this, path, end, &core] {
            auto* dialog = dynamic_cast<zel_TreeDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            ran.push_back(dialog);
            titles.push_back(dialog->text());
            selectionModes.push_back(dialog->selectionMode());
            vc_Collection<zel_PropertyObject> objects;
            for (zel_PropertyObject* object : path)
                objects.append(object);
            dialog->treeView()->buildTree(3);
            dialog->treeView()->selectPath(objects);
            EXPECT_EQ(dialog->selectedObject(), path.back());
            core.click(dialog->findControl(end ? L"endbutton" : L"quitbutton")->handle());
        });
    }
    FakeTreeDialogs dialogs;
    std::unique_ptr<zel_InfoManager> frame;
    std::vector<zel_TreeDialog*> ran;
    std::vector<std::wstring> titles;
    std::vector<bool> selectionModes;
};

TEST_F(AdditionalOwner, TheAlternativeDialogsChoiceBecomesAnOwner)
{
    giu_AlternativeTreeDialogs::install(&dialogs);
    zel_TreeView* view = selecting(pipe1);
    wintest::ScopedEnv quintar("QUINTAR", std::string("ON"));
    dialogs.chosen = unit2;
    view->selectAdditionalOwner();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0], std::make_pair(static_cast<zel_PropertyObject*>(project), 1));
    EXPECT_EQ(dialogs.released, 1);
    EXPECT_TRUE(holds(unit2, pipe1, kLinked));
    EXPECT_TRUE(holds(unit1, pipe1, kLinked)) << "an additional owner: the first one stays";
    EXPECT_FALSE(dialogs.interactiveWhileShown) << "the flag is set only for the link";
    EXPECT_FALSE(ow_KernelState::instance().isInteractiveSelection());
}

TEST_F(AdditionalOwner, ChoicesThatLinkNothing)
{
    giu_AlternativeTreeDialogs::install(&dialogs);
    struct Case {
        const char* what;
        zel_PropertyObject* chosen;
        bool accept;
    };
    const Case cases[] = {
        {"the object itself", pipe1, true},
        {"a cancelled choice", unit2, false},
        {"no object chosen", nullptr, true},
        {"an owner the rules refuse (its own part)", coupling, true},
    };
    for (const Case& c : cases) {
        dialogs.chosen = c.chosen;
        dialogs.accept = c.accept;
        const int before = subCount(unit2, kLinked);
        const int own = subCount(pipe1, kLinked);
        zel_TreeView* view = selecting(c.chosen == coupling ? pump : pipe1);
        view->selectAdditionalOwner();
        EXPECT_EQ(subCount(unit2, kLinked), before) << c.what;
        EXPECT_EQ(subCount(pipe1, kLinked), own) << c.what;
        EXPECT_EQ(subCount(coupling, kLinked), 0) << c.what;
        EXPECT_EQ(dialogs.released, dialogs.made) << c.what;
    }
    // Without an alternative dialog nothing is chosen; in a read-only
    // session nothing is asked.
    giu_AlternativeTreeDialogs::install(nullptr);
    selecting(pipe1)->selectAdditionalOwner();
    giu_AlternativeTreeDialogs::install(&dialogs);
    const int asked = dialogs.made;
    ow_KernelState::instance().setReadOnly(true);
    selecting(pipe1)->selectAdditionalOwner();
    EXPECT_EQ(dialogs.made, asked);
}

TEST_F(AdditionalOwner, TheKeptTreeDialogPicksTheOwnerAndServesTheNextCall)
{
    useTreeDialog();
    const std::wstring title = text(L"TITLE_SELECT_ADDITIONAL_OWNER");
    answerTreeDialog({project, area1});
    selecting(instrument1)->selectAdditionalOwner();
    EXPECT_TRUE(holds(area1, instrument1, kLinked));
    zel_TreeDialog* kept = zel_TreeView::registeredTreeDialog();
    ASSERT_NE(kept, nullptr) << "the dialog stays for the next command";
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0], kept);
    EXPECT_EQ(titles[0], title);
    EXPECT_TRUE(selectionModes[0]);
    EXPECT_NE(kept->text(), title) << "its own title given back";
    EXPECT_FALSE(kept->selectionMode());

    // The next call, from another view, runs the same dialog again.
    answerTreeDialog({project, area2});
    selecting(valve)->selectAdditionalOwner();
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1], kept);
    EXPECT_EQ(titles[1], title);
    EXPECT_TRUE(holds(area2, valve, kLinked));

    // Quit is no choice.
    answerTreeDialog({project, area2}, false);
    selecting(pump)->selectAdditionalOwner();
    EXPECT_FALSE(holds(area2, pump, kLinked));
    EXPECT_EQ(zel_TreeView::registeredTreeDialog(), kept);
}

TEST_F(AdditionalOwner, FromTheKeptDialogsOwnTreeAFreshDialogPicks)
{
    useTreeDialog();
    answerTreeDialog({project, area1});
    selecting(instrument1)->selectAdditionalOwner();
    zel_TreeDialog* kept = zel_TreeView::registeredTreeDialog();
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(holds(area1, instrument1, kLinked));

    // The command chosen in the kept dialog's own tree.
    vc_Collection<zel_PropertyObject> path;
    for (zel_PropertyObject* object :
         {static_cast<zel_PropertyObject*>(project), static_cast<zel_PropertyObject*>(area2),
          static_cast<zel_PropertyObject*>(instrument2)})
        path.append(object);
    kept->treeView()->selectPath(path);
    ASSERT_EQ(kept->treeView()->selectedObject(), instrument2);
    answerTreeDialog({project, area1});
    kept->treeView()->selectAdditionalOwner();
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_NE(ran[1], kept) << "a dialog of its own";
    EXPECT_EQ(zel_TreeView::registeredTreeDialog(), kept);
    EXPECT_TRUE(holds(area1, instrument2, kLinked));
}

}  // namespace zel_TreeView_owners_additional_test_cpp

namespace zel_TreeView_owners_additional_test_cpp {

// The popup menu's owner command picks and links without a tree view.
TEST_F(AdditionalOwner, WithoutATreeViewThePickAndTheLinkFollowTheObjectManager)
{
    useTreeDialog();
    answerTreeDialog({project, area1});
    const vc_String title(L"Owner");
    zel_PropertyObject* owner = zel_TreeView::pickOwnerInTreeDialog(project, title, nullptr);
    EXPECT_EQ(owner, area1);
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], L"Owner");
    zel_TreeView::linkBelowOwner(owner, instrument1, nullptr);
    EXPECT_TRUE(holds(area1, instrument1, kLinked));
    // A link the rules refuse (the owner below its own part) is skipped.
    zel_TreeView::linkBelowOwner(coupling, pump, nullptr);
    EXPECT_FALSE(holds(coupling, pump, kLinked));
    zel_TreeView::linkBelowOwner(area1, area1, nullptr);
    EXPECT_FALSE(holds(area1, area1, kLinked));
}

}  // namespace zel_TreeView_owners_additional_test_cpp
