// The delete entry of a project tree (Edit > Delete, the Delete key, the
// tree's popup) with the program's command system: the delete command asks
// its question from the shipped layout first and deletes only on OK.

#include "tree_test_world.h"

#include "kit.h"
#include "ow_GlobalContext.h"
#include "win_test_support.h"
#include "zel_InfoObject.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tree_delete_question_test {

class TreeDeleteQuestion : public treetest::TreeWorld {
protected:
    void SetUp() override
    {
        TreeWorld::SetUp();
        ASSERT_NE(previousCommands, nullptr) << "the start-up installs the command system";
        // The program's command system, not the tree world's stand-in.
        ow_GlobalContext::instance().setCmdSystem(previousCommands);
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        host->show();
    }
    void TearDown() override
    {
        layouts.reset();
        TreeWorld::TearDown();
    }
    // The next modal dialog: its layout's name and question kept, then OK or cancel.
    void answerQuestion(bool ok)
    {
        ui::Core& core = ui::Core::instance();
        core.script().then([this, ok, &core] {
            auto* dialog = dynamic_cast<zel_InfoObject*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr) << "no question was asked";
            ++asked;
            if (auto* text = dynamic_cast<VTextBox*>(dialog->findControl(vc_String(L"question"))))
                question = text->text();
            if (ok)
                dialog->okPressed();
            else
                dialog->cancelPressed();
        });
    }
    static bool holds(zel_PropertyObject* parent, zel_PropertyObject* child)
    {
        vc_Collection<zel_PropertyObject> subs;
        parent->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        return subs.find(child) != nullptr;
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
    int asked = 0;
    std::wstring question;
};

TEST_F(TreeDeleteQuestion, TheQuestionComesFirstAndOnlyOkDeletes)
{
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
    // One object: the question in the singular, no count.
    const std::wstring expected = zel_LangInterface::langStr(vc_String(L"YESNO_DELETEOBJECT")).wstr();
    ASSERT_EQ(expected.find(L"%d"), std::wstring::npos);
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    ASSERT_NE(view->treeControl()->selectObject(pipe3), 0u);

    answerQuestion(false);
    view->deleteSelected();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(question, expected);
    EXPECT_TRUE(holds(unit1, pipe3)) << "cancelled: nothing goes";

    answerQuestion(true);
    view->deleteSelected();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(holds(unit1, pipe3)) << "OK: the object goes";
}

}  // namespace tree_delete_question_test
