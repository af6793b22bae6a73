// The keys of a tree view as the user presses them on the Qt presenter
// (Qt's screenless platform): Enter, Ctrl+C, Ctrl+V and Delete reach the
// view's commands through the presenter and the core, each doing what its
// menu entry does.

#include "tree_events_support.h"

#include "info_qt_application.h"
#include "ui_QtPresenter.h"
#include "vc_Environment.h"
#include "zel_ClipBoardManager.h"

#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zel_TreeView_keys_qt_test_cpp {

class TreeKeysQtTest : public treeevents::EventWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        EventWorld::SetUp();
        infotest::qtApplication();
        presenter = std::make_unique<ui::QtPresenter>(ui::Core::instance());
        ui::Core::instance().setPresenter(presenter.get());
        // The views' dialog made anew, now with widgets of its own.
        host = std::make_unique<VDialog>(VFrame{0, 0, 400, 600}, nullptr, std::wstring(L"Trees"));
        host->show();
    }
    void TearDown() override
    {
        views.clear();
        host.reset();
        ui::Core::instance().setPresenter(nullptr);
        presenter.reset();
        EventWorld::TearDown();
    }
    QWidget* treeWidget(zel_TreeView* view)
    {
        QWidget* widget = presenter->widget(view->treeControl()->handle());
        EXPECT_NE(qobject_cast<QTreeView*>(widget), nullptr);
        return widget;
    }
    static int heldCount(zel_PropertyObject* parent, const char* type)
    {
        vc_Collection<zel_PropertyObject> subs;
        parent->collectSubObjects(subs, treeevents::kLinked, zel_TypeNumberList(), zel_TypeNumberList());
        int n = 0;
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            n += subs.at(i)->type() == zel_String(type) ? 1 : 0;
        return n;
    }
    std::unique_ptr<ui::QtPresenter> presenter;
};

TEST_F(TreeKeysQtTest, EnterCopyPasteAndDeleteRunTheirEntries)
{
    zel_TreeView* view = buildView(treetest::kStructureTree, 3);
    QWidget* tree = treeWidget(view);
    ASSERT_NE(tree, nullptr);

    view->treeControl()->selectObject(pipe2);
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(mainView.edited, (std::vector<zel_PropertyObject*>{pipe2})) << "Enter edits the object";

    const zel_UcString user(vc_Environment::userName().asWChar());
    zel_ClipBoardManager* clipBoards = ow_GlobalContext::instance().clipBoardManager();
    clipBoards->clear(user);
    view->treeControl()->selectObject(valve);
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(clipBoards->isEmpty(user)) << "Ctrl+C copies into the project clipboard";
    view->treeControl()->selectObject(area2);
    QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(heldCount(area2, "ZEL-VALV"), 1) << "Ctrl+V pastes the copy";

    view->treeControl()->selectObject(pipe3);
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_EQ(commands.ran, (std::vector<std::string>{"zel_DeleteCmd"})) << "Delete runs the delete entry";
    EXPECT_FALSE(holds(unit1, pipe3, ow_LinkKind::STRUCTURE));
}

}  // namespace zel_TreeView_keys_qt_test_cpp
