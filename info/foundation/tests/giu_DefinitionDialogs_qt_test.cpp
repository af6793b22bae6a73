// The database initialisation dialog drawn by the Qt presenter on Qt's
// screenless platform: its options are real check boxes that open on the
// headless defaults, a click on one and OK give the option words, and the
// picture is kept beside the test program (artefacts/InitDatabase.png).

#include "info_test_support.h"

#include "giu_DefinitionDialogs.h"
#include "info_qt_application.h"
#include "kit.h"
#include "mfc_initdialog.h"
#include "ui_QtPresenter.h"
#include "vc_TokenString.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace giu_definitiondialogs_qt_test {

using infotest::InfoTest;

class InitDialogQtTest : public InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(InitDialogQtTest, TheOptionsAreCheckBoxesOnTheScreen)
{
    infotest::qtApplication();
    useLayouts(infotest::layerLayouts());
    const std::filesystem::path picture = infotest::artefactFolder() / "InitDatabase.png";
    std::filesystem::remove(picture);
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    // The presenter's loop runs the timers by the real clock.
    core.useRealTime(true);
    {
        std::wstring opened;
        QSize size;
        bool saved = false;
        VTimer act([&] {
            auto* dialog = kit_cast<mfc_InitDialog>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            QWidget* window = presenter.widget(dialog->handle());
            ASSERT_NE(window, nullptr);
            size = window->size();
            for (const wchar_t* name : mfc_InitDialog::kBoxNames) {
                auto* box = qobject_cast<QCheckBox*>(presenter.widget(dialog->findControl(vc_String(name))->handle()));
                ASSERT_NE(box, nullptr) << vc_String(name).copyAsUTF8();
                EXPECT_TRUE(box->isVisible());
                EXPECT_FALSE(box->text().isEmpty());
                opened += box->isChecked() ? L'1' : L'0';
            }
            saved = presenter.savePicture(dialog->handle(), picture.wstring());
            auto* system =
                qobject_cast<QCheckBox*>(presenter.widget(dialog->findControl(vc_String(L"systemdatabase"))->handle()));
            QTest::mouseClick(system, Qt::LeftButton, {}, QPoint(6, system->height() / 2));
            auto* ok = qobject_cast<QPushButton*>(presenter.widget(dialog->okButton()->handle()));
            ASSERT_NE(ok, nullptr);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        act.startOnce(50);
        // A failed step above leaves the dialog open: it is closed, so that
        // the test fails instead of waiting.
        VTimer guard([] {
            if (VWindow* top = VNotifier::instance().modalTop())
                kit_cast<mfc_InitDialog>(top)->close();
        });
        guard.startOnce(10000);
        giu_DefinitionDialogs dialogs;
        vc_TokenString options(vc_String(L""), vc_String(L";"));
        EXPECT_EQ(dialogs.initDialog(options), 0);
        EXPECT_EQ(opened, L"1100000");
        EXPECT_EQ(options.wstr(), L"1;1;0;0;0;1;0") << "the clicked box and OK";
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
        // Readable at 1280 x 800: the whole dialog fits well within the screen.
        EXPECT_GE(size.width(), 400);
        EXPECT_LE(size.width(), 1280 / 2);
        EXPECT_LE(size.height(), 800 / 2);
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

}  // namespace giu_definitiondialogs_qt_test
