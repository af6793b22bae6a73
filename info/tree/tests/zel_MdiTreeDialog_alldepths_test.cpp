// The project tree window's table switched to all depths while a screen
// shows the windows: every object below the selected node in the table, its
// rows handed to the screen once.

#include "info_test_support.h"

#include "giu_GuiContext.h"
#include "mdi_tree_test_support.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ui_Presenter.h"
#include "vc_String.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Table.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_VoskareView.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A screen that counts the row lists handed to one table: each publication
// replaces the table's rows by a list of its own.
struct RowCountingPresenter : ui::Presenter {
    void windowChanged(ui::Handle handle, ui::Change change) override
    {
        if (handle != table || change != ui::Change::Rows)
            return;
        const ui::WindowInfo* info = ui::Core::instance().info(handle);
        const void* rows = info != nullptr && !info->rows.empty() ? info->rows.data() : nullptr;
        if (rows != nullptr && rows != lastRows)
            ++publications;
        lastRows = rows;
    }
    void timersChanged() override {}
    void wake() override {}
    void runModalLoop(ui::Handle) override {}
    void modalEnded(ui::Handle) override {}
    int messageBox(ui::Handle, const std::wstring&, const std::wstring&, std::uint32_t) override { return 1; }
    bool chooseFile(ui::Handle, const ui::FileChoice&, std::wstring&) override { return false; }

    ui::Handle table = 0;
    const void* lastRows = nullptr;
    int publications = 0;
};

class AllDepthsTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        mditreetest::loadShippedTexts();
        giu_GuiContext::instance().setAppMode(0);
        mditreetest::useDefinitions({L"Structure;SUB;STRUCTURE;;;"});
        main = std::make_unique<zel_VoskareView>(VFrame{0, 0, 1280, 800}, L"main");
        main->show();
    }
    void TearDown() override
    {
        core.setPresenter(nullptr);
        main.reset();
        mditreetest::forgetDefinitions();
        InfoProjectTest::TearDown();
    }

    zel_WorldObject* named(const char* type, const wchar_t* name, zel_WorldObject* above)
    {
        zel_WorldObject* object = world(type);
        object->setName(zel_UcString(name));
        if (above != nullptr)
            above->addSubObject(object, ow_LinkKind::STRUCTURE);
        return object;
    }
    // Handles what the window posted, a bounded number of rounds.
    void settle()
    {
        for (int round = 0; round < 50 && core.processMessages() != 0; ++round) {
        }
    }

    std::unique_ptr<zel_VoskareView> main;
};

TEST_F(AllDepthsTest, TheTableShowsEveryDepthAndItsRowsGoToTheScreenOnce)
{
    zel_WorldObject* area = named("ZEL-AREA", L"A", nullptr);
    zel_WorldObject* first = named("ZEL-PIPE", L"B1", area);
    named("ZEL-VALV", L"C1", first);
    named("ZEL-PIPE", L"B2", area);
    zel_MdiTreeDialog* window = main->openTreeWindow(area);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->tableView(), nullptr);
    ASSERT_NE(window->tableView()->table(), nullptr);
    ASSERT_TRUE(window->onlySub());
    zel_TreeControl* tree = window->treeView()->treeControl();
    ASSERT_NE(tree->selectObject(area), 0u);
    window->treeView()->notifySelectionChanged();
    settle();

    RowCountingPresenter screen;
    screen.table = window->tableView()->table()->handle();
    core.setPresenter(&screen);
    window->toggleAllLevels();
    settle();
    core.setPresenter(nullptr);

    EXPECT_TRUE(window->allLevels());
    EXPECT_EQ(screen.publications, 1);
    const ui::WindowInfo* info = core.info(screen.table);
    ASSERT_NE(info, nullptr);
    std::vector<std::wstring> names;
    for (const std::vector<std::wstring>& row : info->rows)
        names.push_back(row.empty() ? L"" : row.front());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"B1", L"B2", L"C1"}));
}

}  // namespace
