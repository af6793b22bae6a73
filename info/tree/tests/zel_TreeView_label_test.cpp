// The tree label of a type edited from the tree: the columns chosen in the
// column label editor become the label "TREE" followed by the type code,
// made when there is none; with "change all" every tree label takes them; a
// cancelled editor or a read-only session changes nothing.

#include "tree_events_support.h"

#include "PClass.h"
#include "ow_GlobalElements.h"
#include "zel_LabelDialog.h"
#include "zel_TableLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace zel_TreeView_label_test_cpp {

class TreeLabel : public treeevents::EventWorld {
protected:
    void SetUp() override
    {
        // The editor's layout comes from the layer's layout files.
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        EventWorld::SetUp();
    }
    void TearDown() override
    {
        EventWorld::TearDown();
        layouts.reset();
    }
    static zel_LabelDialog* editor()
    {
        const std::vector<ui::Handle> stack = ui::Core::instance().modalStack();
        return stack.empty() ? nullptr : dynamic_cast<zel_LabelDialog*>(VWindow::fromHandle(stack.back()));
    }
    // Chooses the first offered property and ends the editor with OK, or
    // cancels it.
    void scriptEditor(bool ok, bool changeAll, std::wstring* chosen)
    {
        core.script().then([this, ok, changeAll, chosen] {
            zel_LabelDialog* dialog = editor();
            ASSERT_NE(dialog, nullptr);
            if (!ok) {
                core.click(dialog->cancelButton()->handle());
                return;
            }
            ASSERT_FALSE(dialog->availableTexts().empty());
            dialog->selectAvailable(0, true);
            dialog->addColumns();
            if (chosen != nullptr)
                *chosen = dialog->chosenTexts().back();
            if (changeAll)
                core.click(dialog->changeAllBox()->handle());
            core.click(dialog->okButton()->handle());
        });
    }
    zel_TableLabel* label(const wchar_t* name) { return pump->globalElements()->tableLabel(zel_UcString(name)); }
    zel_TableLabel* storedLabel(const wchar_t* name, const char* columns)
    {
        auto* made = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
        made->setName(zel_UcString(name));
        made->setTableProperties(zel_TokenString(columns, ":"));
        pump->globalElements()->addTableLabel(made);
        return made;
    }
    static std::string columns(zel_TableLabel* label)
    {
        return label != nullptr ? std::string(label->getTableProperties().asChar()) : "(none)";
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

TEST_F(TreeLabel, TheChosenColumnsBecomeTheTypesTreeLabel)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    ASSERT_NE(view->treeControl()->selectObject(pump), 0u);
    ASSERT_EQ(label(L"TREEZEL-PUMP"), nullptr);
    std::wstring chosen;
    scriptEditor(true, false, &chosen);
    view->editTreeLabel();
    zel_TableLabel* made = label(L"TREEZEL-PUMP");
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(columns(made).empty());
    EXPECT_NE(chosen, L"");
}

TEST_F(TreeLabel, ChangeAllGivesEveryTreeLabelTheColumnsAndNoOtherLabel)
{
    zel_TableLabel* own = storedLabel(L"TREEZEL-PUMP", "");
    zel_TableLabel* other = storedLabel(L"TREEZEL-UNIT", "OLD");
    zel_TableLabel* table = storedLabel(L"Default", "OLD");
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    ASSERT_NE(view->treeControl()->selectObject(pump), 0u);
    scriptEditor(true, true, nullptr);
    view->editTreeLabel();
    EXPECT_NE(columns(own), "");
    EXPECT_EQ(columns(other), columns(own));
    EXPECT_EQ(columns(table), "OLD");
}

TEST_F(TreeLabel, ACancelledEditorOrAReadOnlySessionChangesNothing)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    ASSERT_NE(view->treeControl()->selectObject(pump), 0u);
    scriptEditor(false, false, nullptr);
    view->editTreeLabel();
    EXPECT_EQ(label(L"TREEZEL-PUMP"), nullptr);

    ow_KernelState::instance().setReadOnly(true);
    view->editTreeLabel();  // no editor is opened: nothing is scripted
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(label(L"TREEZEL-PUMP"), nullptr);
}

}  // namespace zel_TreeView_label_test_cpp
