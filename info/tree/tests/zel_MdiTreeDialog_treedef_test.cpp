// The project tree window's Tree > "Edit tree definitions" on a stored
// project, headless: the editor opens on the window's definition, and after
// OK the files are read again and every open tree window reloads (a kept
// name stays current, a removed one falls back to the root type's default).

#include "info_test_support.h"
#include "tree_definition_files.h"

#include "PClass.h"
#include "giu_GuiContext.h"
#include "mdi_tree_test_support.h"
#include "ow_GlobalContext.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectManager.h"
#include "zel_TreeDialog.h"
#include "zel_VoskareView.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zel_mditreedialog_treedef_test {

std::string nameOf(const zel_MdiTreeDialog& window)
{
    return vc_String(window.currentDefinition().word(0).asWChar()).copyAsUTF8();
}

class MdiTreeDefinitionsTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        mditreetest::loadShippedTexts();
        giu_GuiContext::instance().setAppMode(0);
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        files = std::make_unique<infotest::TreeFormatFolder>();
        files->file("alpha.tdf", {"Alpha", "STRUCTURE", "", ""});
        files->file("beta.tdf", {"Beta", "PROJECT", "ZEL-PIPE", ""});
        files->file("gone.tdf", {"Gone", "COMPOSITE", "", ""});
        previous = ow_GlobalContext::instance().cmdSystem();
        ow_GlobalContext::instance().setCmdSystem(&reading);
        reading.runCommand("zel_ReadTreeFormatCmd", nullptr, nullptr);
        reading.ran.clear();
        main = std::make_unique<zel_VoskareView>(VFrame{0, 0, 1280, 800}, L"main");
        main->show();
        pipe = world("ZEL-PIPE");
        pipe->setName(zel_UcString(L"P1"));
    }
    void TearDown() override
    {
        core.script().clear();
        main.reset();
        ow_GlobalContext::instance().setCmdSystem(previous);
        mditreetest::forgetDefinitions();
        files.reset();
        layouts.reset();
        InfoProjectTest::TearDown();
    }
    static int rowOf(const zel_MdiTreeDialog& window, const char* name)
    {
        for (std::uint32_t i = 0; i < window.definitions().count(); ++i)
            if (vc_String(window.definitions().at(i)->word(0).asWChar()).copyAsUTF8() == name &&
                int(i) > window.separatorIndex())
                return int(i);
        return -1;
    }

    std::unique_ptr<wintest::ScopedEnv> layouts;
    std::unique_ptr<infotest::TreeFormatFolder> files;
    infotest::TreeFormatReadingCommands reading;
    VirtualCmdSystem* previous = nullptr;
    std::unique_ptr<zel_VoskareView> main;
    zel_WorldObject* pipe = nullptr;
};

TEST_F(MdiTreeDefinitionsTest, AfterTheEditorEveryOpenTreeWindowReloadsItsDefinitions)
{
    zel_MdiTreeDialog* first = main->openTreeWindow(pipe);
    zel_MdiTreeDialog* second = main->openTreeWindow(pipe);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first->onDefinitionChosen(rowOf(*first, "Alpha"));
    second->onDefinitionChosen(rowOf(*second, "Gone"));
    ASSERT_EQ(nameOf(*first), "Alpha");
    ASSERT_EQ(nameOf(*second), "Gone");

    std::wstring shown;
    infotest::whenEditorShows(core, [&](mfc_TreeDefinitionDialog& editor) {
        shown = editor.field(0)->text();
        ASSERT_TRUE(core.chooseRow(editor.definitionList()->handle(), 2));  // Gone
        core.click(editor.findControl(vc_String(L"removebutton"))->handle());
        core.chooseRow(editor.definitionList()->handle(), 0);  // Alpha again
    });
    EXPECT_EQ(first->onEditTreeDefinitions(), 1);
    EXPECT_TRUE(core.script().empty()) << "the editor opened";
    EXPECT_EQ(shown, L"Alpha");
    EXPECT_EQ(files->names(), (std::vector<std::string>{"alpha.tdf", "beta.tdf"}));
    EXPECT_EQ(reading.ran, std::vector<std::string>{"zel_ReadTreeFormatCmd"});
    EXPECT_EQ(nameOf(*first), "Alpha");
    EXPECT_EQ(first->definitions().count(), 2u) << "the recent entries are gone";
    EXPECT_EQ(nameOf(*second), "Beta") << "the removed one falls back to the pipe's default";
    EXPECT_EQ(second->definitionBox()->rows().size(), 2u);
}

// The editor run from a tree dialog: the project tree windows reload as
// well (a definition removed there falls back to the root type's default).
TEST_F(MdiTreeDefinitionsTest, TheEditorOfATreeDialogReloadsTheProjectTreeWindowsToo)
{
    zel_MdiTreeDialog* window = main->openTreeWindow(pipe);
    ASSERT_NE(window, nullptr);
    window->onDefinitionChosen(rowOf(*window, "Gone"));
    ASSERT_EQ(nameOf(*window), "Gone");
    zel_TreeDialog dialog;
    ASSERT_TRUE(dialog.prepare(pipe));
    auto* manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
    ow_GlobalContext::instance().setObjectManager(manager);
    infotest::whenEditorShows(core, [&](mfc_TreeDefinitionDialog& editor) {
        ASSERT_TRUE(core.chooseRow(editor.definitionList()->handle(), 2));  // Gone
        core.click(editor.findControl(vc_String(L"removebutton"))->handle());
        core.chooseRow(editor.definitionList()->handle(), 0);
    });
    dialog.onEditDefinitions();
    ow_GlobalContext::instance().setObjectManager(nullptr);
    EXPECT_TRUE(core.script().empty()) << "the editor opened";
    EXPECT_EQ(files->names(), (std::vector<std::string>{"alpha.tdf", "beta.tdf"}));
    EXPECT_EQ(nameOf(*window), "Beta") << "the project tree window reloaded its definitions";
    EXPECT_EQ(window->definitionBox()->rows().size(), 2u);
}

}  // namespace zel_mditreedialog_treedef_test
