// The controls of an object with graphics drawn by the Qt presenter on Qt's
// screenless platform: the copy and insert options are real check boxes
// with their start marks, the step lines real edit widgets, and a pressed
// option moves the marks of its group. The picture is kept beside the test
// program (artefacts/GraphicObject.png).

#include "info_test_support.h"

#include "info_qt_application.h"
#include "kit.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"
#include "zel_ObjectWithGraphicInfo.h"
#include "zel_WorldObject.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace graphic_object_dialog_qt_test_cpp {

class GraphicInfoQtTest : public infotest::InfoProjectTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(GraphicInfoQtTest, TheOptionsAreRealCheckBoxesWithTheirStartMarks)
{
    infotest::qtApplication();
    wintest::ScopedEnv layouts("VRF_PATH", (std::filesystem::path(__FILE__).parent_path() / "fixtures").string());
    const std::filesystem::path english = infotest::englishLanguageFile();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
    const std::filesystem::path picture = infotest::artefactFolder() / "GraphicObject.png";
    std::filesystem::remove(picture);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    {
        zel_WorldObject* pump = world("ZEL-PUMP");
        pump->setPropertyText(vc_String(L"P_comment"), vc_String(L"Feed pump of the first stage"), false);
        zel_ObjectWithGraphicInfo info;
        info.loadDialog(L"graphic_object.vrf", L"GraphicObject");
        ASSERT_NE(info.loadedDialog(), nullptr);
        info.setUpControls(pump);
        std::string marksBefore;
        std::string marksAfter;
        bool saved = false;
        QSize size;
        const auto marks = [&] {
            std::string text;
            for (const wchar_t* name : {L"insertleft", L"insertmiddle", L"copyfree", L"copyaxis"}) {
                auto* box = qobject_cast<QCheckBox*>(presenter.widget(info.findControl(name)->handle()));
                text += box == nullptr ? "?" : box->isChecked() ? "1" : "0";
            }
            return text;
        };
        VTimer act([&] {
            QWidget* window = presenter.widget(info.loadedDialog()->handle());
            ASSERT_NE(window, nullptr);
            size = window->size();
            marksBefore = marks();
            auto* axis = qobject_cast<QCheckBox*>(presenter.widget(info.findControl(L"copyaxis")->handle()));
            ASSERT_NE(axis, nullptr);
            // On the box itself: a box without text has no label to press.
            QTest::mouseClick(axis, Qt::LeftButton, {}, QPoint(6, axis->height() / 2));
            marksAfter = marks();
            saved = presenter.savePicture(info.loadedDialog()->handle(), picture.wstring());
            info.close();
        });
        act.startOnce(50);
        VTimer guard([&info] {
            if (VNotifier::instance().modalTop() != nullptr)
                info.close();
        });
        guard.startOnce(10000);
        info.showModal();
        EXPECT_EQ(marksBefore, "0110") << "insert in the middle, free copy";
        EXPECT_EQ(marksAfter, "0101") << "along an axis";
        EXPECT_EQ(info.copyMode(), 1);
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
        EXPECT_LE(size.width(), 1280 * 3 / 4);
        EXPECT_LE(size.height(), 800 * 3 / 4);
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

}  // namespace graphic_object_dialog_qt_test_cpp
