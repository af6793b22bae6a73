// The keys of a tree view as the user presses them on the Qt presenter
// (Qt's screenless platform): Enter, Ctrl+C, Ctrl+V and Delete reach the
// view's commands through the presenter and the core, each doing what its
// menu entry does.

#include "tree_test_world.h"

#include "giu_GuiContext.h"
#include "info_qt_application.h"
#include "ui_QtPresenter.h"
#include "vc_Environment.h"
#include "zel_ClipBoardManager.h"
#include "zel_InfoManager.h"
#include "zel_ObjectManager.h"

#include <QTest>
#include <QTreeView>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace zel_TreeView_keys_qt_test_cpp {

// The main view as the tree's Enter reaches it.
class EditingView : public zel_InfoManager {
public:
    EditingView() : zel_InfoManager(false) {}
    bool editObject(zel_PropertyObject* object, int, int) override
    {
        edited.push_back(object);
        return false;
    }
    std::vector<zel_PropertyObject*> edited;
};

class TreeKeysQtTest : public treetest::TreeWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        TreeWorld::SetUp();
        ow_GlobalContext& context = ow_GlobalContext::instance();
        // The world's managers, as the program's start-up makes them.
        ASSERT_EQ(context.objectManager(), nullptr);
        ASSERT_EQ(context.clipBoardManager(), nullptr);
        context.setObjectManager(new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager);
        context.setClipBoardManager(new (PClassObject<zel_ClipBoardManager>::Pointer()) zel_ClipBoardManager);
        giu_GuiContext::instance().setMainView(&mainView);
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
        for (int key : {ui::kKeyControl, ui::kKeyShift})
            ui::Core::instance().setKeyDown(key, false);
        giu_GuiContext::instance().setMainView(nullptr);
        ow_GlobalContext::instance().setClipBoardManager(nullptr);
        ow_GlobalContext::instance().setObjectManager(nullptr);
        TreeWorld::TearDown();
    }
    static bool holds(zel_PropertyObject* parent, zel_PropertyObject* child)
    {
        vc_Collection<zel_PropertyObject> subs;
        parent->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        return subs.find(child) != nullptr;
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
        parent->collectSubObjects(subs, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, zel_TypeNumberList(),
                                  zel_TypeNumberList());
        int n = 0;
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            n += subs.at(i)->type() == zel_String(type) ? 1 : 0;
        return n;
    }
    std::unique_ptr<ui::QtPresenter> presenter;
    EditingView mainView;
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
    EXPECT_FALSE(holds(unit1, pipe3));
}

}  // namespace zel_TreeView_keys_qt_test_cpp
