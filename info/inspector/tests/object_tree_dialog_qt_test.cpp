// The property-object dialog with its object tree drawn by the Qt presenter
// on Qt's screenless platform: the tree is a real item view showing the
// object and its component, and the sheet line shows the group tabs. The
// picture is kept beside the test program (artefacts/ZElObject_tree.png).

#include "info_test_support.h"

#include "info_qt_application.h"
#include "kit.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObjectInfo.h"
#include "zel_SheetTabLine.h"
#include "zel_TreeView.h"
#include "zel_WorldObject.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace object_tree_dialog_qt_test_cpp {

class ObjectTreeQtTest : public infotest::InfoProjectTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(ObjectTreeQtTest, TheDialogDrawsItsObjectTreeAsAnItemView)
{
    infotest::qtApplication();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    const std::filesystem::path english = infotest::englishLanguageFile();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
    const std::filesystem::path picture = infotest::artefactFolder() / "ZElObject_tree.png";
    std::filesystem::remove(picture);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        zel_WorldObject* pump = world("ZEL-PUMP");
        pump->setName(zel_UcString(L"P-100"));
        zel_WorldObject* motor = world("ZEL-MOTOR");
        motor->setName(zel_UcString(L"M-100"));
        pump->addSubObject(motor, ow_LinkKind::COMPOSITE);
        zel_PropertyObjectInfo info;
        bool saved = false;
        int treeRows = -1;
        std::size_t tabs = 0;
        VTimer act([&] {
            ASSERT_NE(info.treeView(), nullptr);
            QWidget* tree = presenter.widget(info.treeView()->handle());
            ASSERT_NE(tree, nullptr);
            auto* view = qobject_cast<QAbstractItemView*>(tree);
            if (view == nullptr)
                view = tree->findChild<QAbstractItemView*>();
            if (view != nullptr && view->model() != nullptr) {
                const QModelIndex root = view->model()->index(0, 0);
                treeRows = view->model()->rowCount() + view->model()->rowCount(root);
            }
            if (info.sheetLine() != nullptr)
                tabs = info.sheetLine()->sheetCount();
            saved = presenter.savePicture(info.loadedDialog()->handle(), picture.wstring());
            info.close();
        });
        act.startOnce(50);
        VTimer guard([&info] {
            if (VNotifier::instance().modalTop() != nullptr)
                info.close();
        });
        guard.startOnce(10000);
        info.open(pump);
        EXPECT_EQ(treeRows, 2) << "the pump and its motor below it";
        EXPECT_GE(tabs, 2u) << "the sheet line has at least the two fixed tabs";
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

}  // namespace object_tree_dialog_qt_test_cpp
