// The tree dialog drawn by the Qt presenter on Qt's screenless platform,
// on the sheet that shows the tree above the list: the tree is a real item
// view of the world, the definition choice a combo box, the command column
// push buttons; choosing a node in the item view fills the list with what
// lies below it. The picture is kept beside the test program
// (artefacts/Treedialog.png).

#include "info_qt_application.h"
#include "info_test_support.h"
#include "tree_test_world.h"

#include "giu_GuiContext.h"
#include "ui_QtPresenter.h"
#include "win_path.h"
#include "win_system.h"
#include "zel_LangInterface.h"
#include "zel_PropertyValueBox.h"
#include "zel_TableView.h"
#include "zel_TreeDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include <cstdlib>
#include <filesystem>

namespace zel_TreeDialog_qt_test {

class TreeDialogQt : public treetest::TreeWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

// The entries of the popup menu that the request showed, read and closed by
// a zero-timer in the popup's own loop; empty when no popup came.
QStringList popupBy(const std::function<void()>& ask)
{
    QStringList entries;
    QObject guard;
    QTimer::singleShot(0, &guard, [&entries] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (popup == nullptr)
            return;
        for (const QAction* action : popup->actions())
            if (!action->isSeparator())
                entries << action->text();
        popup->close();
    });
    ask();
    QApplication::processEvents();
    return entries;
}

TEST_F(TreeDialogQt, TreeAndListShareTheSheetAndTheChoiceInTheTreeFillsTheList)
{
    infotest::qtApplication();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    const std::filesystem::path english = infotest::englishLanguageFile();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
    VNotifier::instance().setResourceFolder(
        win::JoinPath(std::wstring(vc_String(infotest::layerLayouts().c_str()).wstr()), L"bitmaps"));
    giu_GuiContext::instance().clearTreeDefinitions();
    giu_GuiContext::instance().addTreeDefinition(new zel_UcTokenString(treetest::kStructureTree, L";"));
    giu_GuiContext::instance().addTreeDefinition(new zel_UcTokenString(treetest::kConnectedTree, L";"));
    const std::filesystem::path picture = infotest::artefactFolder() / "Treedialog.png";
    std::filesystem::remove(picture);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        bool combo = false, saved = false, treeShown = false;
        int topRows = -1, buttons = 0;
        std::vector<std::string> listed;
        QSize size;
        VTimer act([&] {
            auto* dialog = kit_cast<zel_TreeDialog>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            dialog->selectSheet2();
            QApplication::processEvents();
            QWidget* window = presenter.widget(dialog->handle());
            ASSERT_NE(window, nullptr);
            size = window->size();
            combo = qobject_cast<QComboBox*>(presenter.widget(dialog->definitionChoice()->handle())) != nullptr;
            for (const wchar_t* name : {L"searchword", L"onlysub", L"opentreebutton", L"exporttocsv", L"okbutton"})
                if (VWindow* control = dialog->findControl(name))
                    if (qobject_cast<QPushButton*>(presenter.widget(control->handle())) != nullptr)
                        ++buttons;
            auto* tree = qobject_cast<QTreeView*>(presenter.widget(dialog->treeView()->treeControl()->handle()));
            ASSERT_NE(tree, nullptr);
            treeShown = tree->isVisible();
            QAbstractItemModel* model = tree->model();
            topRows = model->rowCount(QModelIndex());
            const QModelIndex plant = model->index(0, 0, QModelIndex());
            const QModelIndex area2 = model->index(1, 0, plant);
            tree->setCurrentIndex(area2);
            QApplication::processEvents();
            listed = TreeWorld::names(dialog->objects());
            saved = presenter.savePicture(dialog->handle(), picture.wstring());
            core.click(dialog->okButton()->handle());
        });
        act.startOnce(50);
        VTimer guard([] {
            if (VWindow* top = VNotifier::instance().modalTop())
                kit_cast<zel_TreeDialog>(top)->close();
        });
        guard.startOnce(10000);
        zel_TreeDialog dialog;
        dialog.loadTreeDialog(project);
        EXPECT_TRUE(combo);
        EXPECT_EQ(buttons, 5);
        EXPECT_TRUE(treeShown);
        EXPECT_EQ(topRows, 1);
        EXPECT_EQ(listed, (std::vector<std::string>{"Switch 1", "Instrument 1", "Instrument 2"}));
        EXPECT_TRUE(dialog.wasAccepted());
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
        EXPECT_LE(size.width(), 1280 * 3 / 4);
        EXPECT_LE(size.height(), 800 * 3 / 4);
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
    giu_GuiContext::instance().clearTreeDefinitions();
}

TEST_F(TreeDialogQt, ARightClickAndTheMenuKeysOnAnItemShowItsPopup)
{
    infotest::qtApplication();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
    giu_GuiContext::instance().clearTreeDefinitions();
    giu_GuiContext::instance().addTreeDefinition(new zel_UcTokenString(treetest::kStructureTree, L";"));
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        QStringList byMouse, byMenuKey, byShiftF10;
        zel_PropertyObject* selected = nullptr;
        VTimer act([&] {
            auto* dialog = kit_cast<zel_TreeDialog>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            dialog->selectSheet2();
            QApplication::processEvents();
            auto* tree = qobject_cast<QTreeView*>(presenter.widget(dialog->treeView()->treeControl()->handle()));
            ASSERT_NE(tree, nullptr);
            const QModelIndex plant = tree->model()->index(0, 0, QModelIndex());
            const QModelIndex area2 = tree->model()->index(1, 0, plant);
            ASSERT_TRUE(area2.isValid());
            byMouse = popupBy([&] {
                const QPoint at = tree->visualRect(area2).center();
                QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
                QApplication::sendEvent(tree->viewport(), &event);
            });
            selected = dialog->treeView()->selectedObject();
            tree->setCurrentIndex(plant);
            byMenuKey = popupBy([&] {
                QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), tree->mapToGlobal(QPoint(1, 1)));
                QApplication::sendEvent(tree, &event);
            });
            byShiftF10 = popupBy([&] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
                QApplication::sendEvent(tree, &press);
            });
            core.click(dialog->okButton()->handle());
        });
        act.startOnce(50);
        VTimer guard([] {
            if (VWindow* top = VNotifier::instance().modalTop())
                kit_cast<zel_TreeDialog>(top)->close();
        });
        guard.startOnce(10000);
        zel_TreeDialog dialog;
        dialog.loadTreeDialog(project);
        EXPECT_FALSE(byMouse.isEmpty()) << "the right click shows the object's popup";
        EXPECT_EQ(selected, area2) << "and selects the object it was on";
        EXPECT_FALSE(byMenuKey.isEmpty());
        EXPECT_EQ(byShiftF10, byMenuKey) << "the current object's popup both times";
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
    giu_GuiContext::instance().clearTreeDefinitions();
}

}  // namespace zel_TreeDialog_qt_test
