// The information dialog of a property object drawn by the Qt presenter on
// Qt's screenless platform: the property table is a real item view with one
// row per property, and OK stores the edited name. The picture is kept
// beside the test program (artefacts/ZElObject.png).

#include "info_test_support.h"

#include "info_qt_application.h"
#include "kit.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObjectInfo.h"
#include "zel_TableView.h"
#include "zel_WorldObject.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace property_object_dialog_qt_test_cpp {

class PropertyObjectDialogQtTest : public infotest::InfoProjectTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(PropertyObjectDialogQtTest, TheDialogShowsItsPropertyTableAndStoresTheName)
{
    infotest::qtApplication();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    const std::filesystem::path english = infotest::englishLanguageFile();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
    const std::filesystem::path picture = infotest::artefactFolder() / "ZElObject.png";
    std::filesystem::remove(picture);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        zel_WorldObject* pump = world("ZEL-PUMP");
        pump->setName(zel_UcString(L"P-100"));
        pump->setPropertyText(vc_String(L"P_comment"), vc_String(L"Feed pump of the first stage"), false);
        zel_PropertyObjectInfo info;
        bool saved = false;
        bool itemView = false;
        int rows = 0;
        QSize size;
        VTimer act([&] {
            QWidget* window = presenter.widget(info.loadedDialog()->handle());
            ASSERT_NE(window, nullptr);
            size = window->size();
            ASSERT_NE(info.tableView(), nullptr);
            QWidget* table = presenter.widget(info.tableView()->handle());
            itemView = table != nullptr && (qobject_cast<QAbstractItemView*>(table) != nullptr ||
                                            table->findChild<QAbstractItemView*>() != nullptr);
            rows = static_cast<int>(info.tableLines().count());
            info.findControl(L"name")->setText(L"P-101");
            saved = presenter.savePicture(info.loadedDialog()->handle(), picture.wstring());
            auto* ok = qobject_cast<QPushButton*>(presenter.widget(info.okButton()->handle()));
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        act.startOnce(50);
        VTimer guard([&info] {
            if (VNotifier::instance().modalTop() != nullptr)
                info.close();
        });
        guard.startOnce(10000);
        EXPECT_EQ(info.open(pump), pump);
        EXPECT_TRUE(itemView) << "the property table is a real item view";
        EXPECT_GT(rows, 0);
        EXPECT_EQ(info.wasAccepted(), 1);
        EXPECT_EQ(std::wstring(pump->name().asWChar()), L"P-101");
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
        EXPECT_LE(size.width(), 1280 * 3 / 4);
        EXPECT_LE(size.height(), 800 * 3 / 4);
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

}  // namespace property_object_dialog_qt_test_cpp
