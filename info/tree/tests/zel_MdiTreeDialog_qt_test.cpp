// The project tree window drawn by the Qt presenter on Qt's screenless
// platform inside the main view: the menu bar, the tool bar with the box of
// tree definitions, the tree above the two tables, the main table listing
// the tree's selection. The picture (project_tree_window.png) is kept beside
// the test program in artefacts/.

#include "tree_test_world.h"

#include "giu_GuiContext.h"
#include "info_qt_application.h"
#include "menu_nodes_qt.h"
#include "ui_QtMenuBar.h"
#include "ui_QtPresenter.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Table.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_VoskareView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The menu bar the main view shows for its active tree window: the window's
// own menus, then the main view's Window and Help menus in place of the
// entries that stand for them.
using infotest::menuNodesOf;

std::vector<ui::MenuNode> menuBarOf(zel_VoskareView& main)
{
    std::vector<ui::MenuNode> bar = menuNodesOf(*main.installedMenu());
    if (bar.size() >= 2) {
        bar[bar.size() - 2].children = menuNodesOf(*main.windowMenu());
        bar[bar.size() - 1].children = menuNodesOf(*main.helpMenu());
    }
    return bar;
}

class MdiTreeDialogQtTest : public treetest::TreeWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        TreeWorld::SetUp();
        // The menus are compared by their shipped texts.
        const std::filesystem::path texts =
            std::filesystem::path(__FILE__).parent_path() / "../../../app/lang/ENGLISH.lng";
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.wstring().c_str())));
        giu_GuiContext& context = giu_GuiContext::instance();
        context.clearTreeDefinitions();
        for (const wchar_t* definition : {treetest::kStructureTree, treetest::kConnectedTree})
            context.addTreeDefinition(new zel_UcTokenString(definition, L";"));
        zel_MdiTreeDialog::resetLastTreeSelection();
    }
    void TearDown() override
    {
        giu_GuiContext::instance().clearTreeDefinitions();
        TreeWorld::TearDown();
    }
};

TEST_F(MdiTreeDialogQtTest, TheWindowShowsItsBarsTreeAndTables)
{
    infotest::qtApplication();
    const QString artefacts = QCoreApplication::applicationDirPath() + "/artefacts";
    QDir().mkpath(artefacts);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        zel_VoskareView main(VFrame{0, 0, 1280, 800}, L"Plant design");
        main.show();
        QWidget* frame = presenter.widget(main.handle());
        ASSERT_NE(frame, nullptr);
        zel_MdiTreeDialog* window = main.openTreeWindow(project);
        ASSERT_NE(window, nullptr);
        QMenuBar* bar = ui::showMenuBar(frame, menuBarOf(main));
        ASSERT_NE(bar, nullptr);
        // The window fills the view below the menu bar.
        const auto size = main.clientSize();
        const int top = bar->sizeHint().height();
        window->move(VFrame{0, top, size.first, size.second - top});
        window->treeView()->treeControl()->expandAll();
        window->treeView()->treeControl()->selectObject(unit1);
        window->treeView()->notifySelectionChanged();
        window->dragVerticalSash(300);
        QApplication::processEvents();

        QStringList menus;
        for (QAction* action : bar->actions())
            menus << action->text();
        EXPECT_EQ(menus, (QStringList{"File", "Edit", "Tree", "Extra", "Window", "Help"}));

        auto* box = qobject_cast<QComboBox*>(presenter.widget(window->definitionBox()->handle()));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->count(), 2);
        EXPECT_TRUE(box->isVisible());
        auto* onlySub = qobject_cast<QPushButton*>(presenter.widget(window->toolButton(L"ONLYSUB")->handle()));
        ASSERT_NE(onlySub, nullptr);
        EXPECT_TRUE(onlySub->isVisible());
        // The whole bar fits the width of the screen the layouts are made for.
        auto* help = presenter.widget(window->toolButton(L"HELP")->handle());
        ASSERT_NE(help, nullptr);
        EXPECT_LE(help->mapTo(frame, QPoint(help->width(), 0)).x(), 1280);
        for (const wchar_t* name : {L"ONLYSUB", L"SUBN", L"INSPECTOR", L"VIEWER", L"TREESORTED", L"SEARCHPROJECT"}) {
            QWidget* button = presenter.widget(window->toolButton(name)->handle());
            EXPECT_LT(button->mapTo(frame, QPoint(button->width(), 0)).x(), help->mapTo(frame, QPoint(0, 0)).x());
        }

        // The main table lists the sub-objects of the tree's selection.
        auto* table = qobject_cast<QTableView*>(presenter.widget(window->tableView()->table()->handle()));
        ASSERT_NE(table, nullptr);
        QStringList rows;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            rows << table->model()->index(r, 0).data().toString();
        rows.sort();
        EXPECT_EQ(rows, (QStringList{"Pipe 1", "Pipe 2", "Pipe 3", "Pump 1"}));
        EXPECT_TRUE(table->isVisible());
        // The tree lies above the tables, the second table left of the main one.
        QWidget* tree = presenter.widget(window->treeView()->handle());
        QWidget* second = presenter.widget(window->secondTableView()->handle());
        QWidget* mainTable = presenter.widget(window->tableView()->handle());
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(second, nullptr);
        ASSERT_NE(mainTable, nullptr);
        EXPECT_LT(tree->geometry().bottom(), mainTable->geometry().top());
        // The tree's own view fills the tree pane.
        QWidget* nodes = presenter.widget(window->treeView()->treeControl()->handle());
        ASSERT_NE(nodes, nullptr);
        EXPECT_NE(qobject_cast<QAbstractItemView*>(nodes), nullptr);
        EXPECT_EQ(nodes->height(), tree->height());
        EXPECT_LT(second->geometry().right(), mainTable->geometry().left());
        EXPECT_GT(second->width(), 100);

        EXPECT_TRUE(presenter.savePicture(main.handle(), (artefacts + "/project_tree_window.png").toStdWString()));
    }
    core.setPresenter(nullptr);
}

}  // namespace
