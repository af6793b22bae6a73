// The information dialog of a CAD drawing drawn by the Qt presenter on Qt's
// screenless platform: the plant-object layout with real widgets, its
// article controls off, and OK storing the comment. The picture is kept
// beside the test program (artefacts/ZElHTObject_drawing.png).

#include "info_test_support.h"

#include "PClass.h"
#include "info_qt_application.h"
#include "kit.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"
#include "zel_CadDrawing.h"
#include "zel_CadDrawingInfo.h"
#include "zel_LangInterface.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace drawing_info_dialog_qt_test_cpp {

class DrawingDialogQtTest : public infotest::InfoProjectTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(DrawingDialogQtTest, TheDrawingDialogKeepsItsArticleControlsOff)
{
    infotest::qtApplication();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    const std::filesystem::path english = infotest::englishLanguageFile();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
    const std::filesystem::path picture = infotest::artefactFolder() / "ZElHTObject_drawing.png";
    std::filesystem::remove(picture);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        drawing->setPropertyText(vc_String(L"P_comment"), vc_String(L"Flow sheet of the first stage"), false);
        zel_CadDrawingInfo info;
        bool saved = false;
        bool articleOff = false;
        bool realControls = false;
        VTimer act([&] {
            ASSERT_NE(presenter.widget(info.loadedDialog()->handle()), nullptr);
            auto* select = qobject_cast<QPushButton*>(presenter.widget(info.selectArticleButton()->handle()));
            auto* noArticle = qobject_cast<QCheckBox*>(presenter.widget(info.noArticleBox()->handle()));
            realControls = select != nullptr && noArticle != nullptr;
            articleOff = realControls && !select->isEnabled() && !noArticle->isEnabled();
            info.findControl(L"comment")->setText(L"Flow sheet of the second stage");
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
        EXPECT_EQ(info.open(drawing), drawing);
        EXPECT_TRUE(realControls);
        EXPECT_TRUE(articleOff) << "a drawing has no article";
        EXPECT_EQ(info.wasAccepted(), 1);
        EXPECT_EQ(drawing->getPropertyValue(L"P_comment"), vc_String(L"Flow sheet of the second stage"));
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

}  // namespace drawing_info_dialog_qt_test_cpp
