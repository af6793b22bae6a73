// Choosing a table's columns through the label dialog (scripted runs on the
// headless core): the fixed columns stay in front, an accepted dialog
// rebuilds the filter buttons, a cancelled one leaves the columns and
// renames the buttons all the same.

#include "table_view_test_world.h"

#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_LabelDialog.h"
#include "zel_SelectListButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using tableviewtest::TableViewWorld;

class TableModelColumns : public TableViewWorld {
protected:
    void SetUp() override
    {
        TableViewWorld::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"zel_LabelDialog_PropertyGroups"), vc_String(L"0"));
    }
    void TearDown() override
    {
        host.reset();
        layouts.reset();
        TableViewWorld::TearDown();
    }
    // The pipes with name, medium (width 90) and size (width 70), the first
    // fixed columns fixed.
    zel_TableView* pipes(int fixed)
    {
        pick(rows, {0, 1, 2});
        zel_TableView* view = newView();
        view->setObjects(&rows, 1, true);
        zel_TableModel* model = view->tableModel();
        model->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;TV_SIZE", ";"));
        model->setColumnTitles(zel_UcTokenString(L"Name;Medium;Size", L";"), fixed);
        model->setColumnWidth(1, 90);
        model->setColumnWidth(2, 70);
        return view;
    }
    void run(zel_TableView* view, zel_LabelDialog& dialog, const std::function<void(zel_LabelDialog&)>& act, bool ok)
    {
        core.script().then([&] {
            act(dialog);
            if (ok)
                core.click(dialog.okButton()->handle());
            if (dialog.isRunningModal())
                core.click(dialog.cancelButton()->handle());
        });
        view->tableModel()->configureColumns(view->table(), dialog);
    }
    static std::vector<std::string> buttonNames(zel_TableModel* model)
    {
        std::vector<std::string> names;
        for (zel_SelectListButton* button : model->filterButtons(false))
            names.emplace_back(button->propertyName().asChar());
        return names;
    }

    std::unique_ptr<wintest::ScopedEnv> layouts;
    vc_Collection<zel_PropertyObject> rows;
};

TEST_F(TableModelColumns, CancelledKeepsColumnsButRenamesTheButtons)
{
    zel_TableView* view = pipes(2);
    zel_TableModel* model = view->tableModel();
    std::vector<zel_SelectListButton*> before = model->filterButtons(false);
    ASSERT_EQ(before.size(), 4u) << "the type button and one per column";
    before[1]->setPropertyName(zel_String("STALE"));
    zel_LabelDialog dialog(view);
    std::vector<std::wstring> offered;
    run(
        view, dialog, [&](zel_LabelDialog& d) { offered = d.chosenTexts(); }, false);
    EXPECT_FALSE(dialog.wasAccepted());
    EXPECT_EQ(offered.size(), 1u) << "only the columns after the fixed ones";
    EXPECT_EQ(columnsOf(*view), "P_name;TV_MEDIUM;TV_SIZE");
    EXPECT_EQ(model->columnWidth(2), 70);
    EXPECT_EQ(model->filterButtons(false), before) << "the same buttons";
    EXPECT_EQ(buttonNames(model), (std::vector<std::string>{"P_translatedtype", "P_name", "TV_MEDIUM", "TV_SIZE"}));
}

TEST_F(TableModelColumns, AcceptedKeepsTheFixedColumnInFrontAndRebuildsTheButtons)
{
    zel_TableView* view = pipes(1);
    zel_TableModel* model = view->tableModel();
    zel_SelectListButton* typeButton = model->filterButtons(false).front();
    zel_LabelDialog dialog(view);
    run(
        view, dialog,
        [&](zel_LabelDialog& d) {
            ASSERT_EQ(d.chosenTexts().size(), 2u);
            d.reverseColumns();
        },
        true);
    ASSERT_TRUE(dialog.wasAccepted());
    EXPECT_EQ(columnsOf(*view), "P_name;TV_SIZE;TV_MEDIUM");
    EXPECT_EQ(std::wstring(model->columnTitle(0).asWChar()), L"Name");
    EXPECT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->columnWidth(1), 70) << "the widths go with their columns";
    EXPECT_EQ(model->columnWidth(2), 90);
    ASSERT_EQ(model->filterButtons(false).size(), 4u);
    EXPECT_EQ(model->filterButtons(false).front(), typeButton) << "the type button stays";
    EXPECT_EQ(buttonNames(model), (std::vector<std::string>{"P_translatedtype", "P_name", "TV_SIZE", "TV_MEDIUM"}));
}

}  // namespace
