// The not-placed objects dialog drawn by the Qt presenter on Qt's screenless
// platform: the object tree is a real tree item view of the world, the
// table of the not-placed objects a table item view with their rows, the
// definition choice a combo box; choosing a unit in the tree lists what is
// below it. The picture of the table sheet is kept beside the test program
// (artefacts/Zeichnungsabgleich.png).

#include "info_qt_application.h"
#include "info_test_support.h"
#include "not_placed_world.h"

#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_PropertyValueBox.h"
#include "zel_Table.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"

#include <QApplication>
#include <QComboBox>
#include <QTableView>
#include <QTreeView>

#include <cstdlib>
#include <filesystem>

namespace not_placed_dialog_qt_test {

class NotPlacedDialogQt : public nptest::NotPlacedWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(NotPlacedDialogQt, TreeAndTableAreItemViewsAndTheTreeChoiceFillsTheTable)
{
    infotest::qtApplication();
    const std::filesystem::path english = infotest::englishLanguageFile();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
    VNotifier::instance().setResourceFolder(
        win::JoinPath(std::wstring(vc_String(infotest::layerLayouts().c_str()).wstr()), L"bitmaps"));
    giveEntry(pump, threeD, 0, L"pump.dwg");
    giveEntry(valve, threeD, 0, L"valve.dwg");
    const std::filesystem::path picture = infotest::artefactFolder() / "Zeichnungsabgleich.png";
    std::filesystem::remove(picture);
    ui::Core& core = ui::Core::instance();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        bool combo = false, saved = false, treeShown = false, tableShown = false, endHidden = false;
        int topRows = -1, tableRows = -1;
        std::vector<std::string> listed;
        QSize size;
        VTimer act([&] {
            auto* dialog = kit_cast<zel_NonplacedDialog>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            dialog->selectSheet1();
            QApplication::processEvents();
            QWidget* window = presenter.widget(dialog->handle());
            ASSERT_NE(window, nullptr);
            size = window->size();
            combo = qobject_cast<QComboBox*>(presenter.widget(dialog->treeTypeList()->handle())) != nullptr;
            auto* tree = qobject_cast<QTreeView*>(presenter.widget(dialog->treeView()->treeControl()->handle()));
            ASSERT_NE(tree, nullptr);
            treeShown = tree->isVisible();
            QAbstractItemModel* model = tree->model();
            topRows = model->rowCount(QModelIndex());
            const QModelIndex root = model->index(0, 0, QModelIndex());
            QModelIndex unit2;
            for (int row = 0; row < model->rowCount(root); ++row)
                if (model->index(row, 0, root).data().toString() == "Unit 2")
                    unit2 = model->index(row, 0, root);
            ASSERT_TRUE(unit2.isValid());
            tree->setCurrentIndex(unit2);
            QApplication::processEvents();
            listed = nptest::names(dialog->notPlacedObjects());
            auto* table = qobject_cast<QTableView*>(presenter.widget(dialog->objectTable()->table()->handle()));
            ASSERT_NE(table, nullptr);
            tableShown = table->isVisible();
            tableRows = table->model()->rowCount();
            endHidden = presenter.widget(dialog->findControl(L"endbutton")->handle())->isHidden();
            saved = presenter.savePicture(dialog->handle(), picture.wstring());
            core.click(dialog->okButton()->handle());
        });
        act.startOnce(50);
        VTimer guard([] {
            if (VWindow* top = VNotifier::instance().modalTop())
                kit_cast<zel_NonplacedDialog>(top)->close();
        });
        guard.startOnce(10000);
        zel_NonplacedDialog dialog;
        dialog.open(area);
        EXPECT_TRUE(combo);
        EXPECT_TRUE(treeShown);
        EXPECT_EQ(topRows, 1);
        EXPECT_EQ(listed, (std::vector<std::string>{"Valve"}));
        EXPECT_TRUE(tableShown);
        EXPECT_TRUE(endHidden) << "the end button stays hidden on every sheet of a plain run";
        EXPECT_EQ(tableRows, 1);
        EXPECT_TRUE(dialog.wasAccepted());
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
        EXPECT_LE(size.width(), 1280);
        EXPECT_LE(size.height(), 800);
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

}  // namespace not_placed_dialog_qt_test
