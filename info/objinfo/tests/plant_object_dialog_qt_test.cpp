// The information dialog of a plant object drawn by the Qt presenter on
// Qt's screenless platform: its comment fields are real edit widgets, the
// article controls real buttons and check boxes, and OK stores the comment.
// The picture is kept beside the test program (artefacts/ZElHTObject.png).

#include "info_test_support.h"

#include "info_qt_application.h"
#include "kit.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace plant_object_dialog_qt_test_cpp {

class ObjectDialogQtTest : public infotest::InfoProjectTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(ObjectDialogQtTest, TheDialogShowsItsCommentAndArticleControls)
{
    infotest::qtApplication();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    const std::filesystem::path english = infotest::englishLanguageFile();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
    const std::filesystem::path picture = infotest::artefactFolder() / "ZElHTObject.png";
    std::filesystem::remove(picture);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        zel_WorldObject* pump = world("ZEL-PUMP");
        pump->setPropertyText(vc_String(L"P_comment"), vc_String(L"Feed pump of the first stage"), false);
        pump->setPropertyText(vc_String(L"P_creationuser"), vc_String(L"anna"), false);
        zel_WorldObjectInfo info;
        bool saved = false;
        bool realControls = false;
        bool boxChecked = false;
        QSize size;
        VTimer act([&] {
            QWidget* window = presenter.widget(info.loadedDialog()->handle());
            ASSERT_NE(window, nullptr);
            size = window->size();
            auto* select = qobject_cast<QPushButton*>(presenter.widget(info.selectArticleButton()->handle()));
            auto* noArticle = qobject_cast<QCheckBox*>(presenter.widget(info.noArticleBox()->handle()));
            auto* canLink = qobject_cast<QCheckBox*>(presenter.widget(info.canLinkBox()->handle()));
            realControls = select != nullptr && noArticle != nullptr && canLink != nullptr;
            boxChecked = canLink != nullptr && canLink->isChecked();
            info.findControl(L"comment")->setText(L"Feed pump of the second stage");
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
        EXPECT_EQ(info.runObjectDialog(pump), pump);
        EXPECT_TRUE(realControls);
        EXPECT_TRUE(boxChecked) << "a new plant object may be linked";
        EXPECT_EQ(info.wasAccepted(), 1);
        EXPECT_EQ(pump->getPropertyValue(L"P_comment"), vc_String(L"Feed pump of the second stage"));
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
        EXPECT_LE(size.width(), 1280 * 3 / 4);
        EXPECT_LE(size.height(), 800 * 3 / 4);
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

}  // namespace plant_object_dialog_qt_test_cpp
