// The check-out and copy dialogs drawn by the Qt presenter on Qt's
// screenless platform: the target databases in a real combo box, the
// options as real check boxes, and the protocol sheet with the run's text
// in a real multi-line edit. The pictures are kept beside the test program
// (artefacts/CheckOut.png, CheckOut-protocol.png, CheckCopy.png).

#include "checkout_world.h"

#include "gi_CheckOut.h"
#include "info_qt_application.h"
#include "kit.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace checkout_dialog_qt_test {

class CheckOutDialogQtTest : public cotest::CheckOutWorldTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
};

TEST_F(CheckOutDialogQtTest, TheDialogsShowTheirListsOptionsAndProtocol)
{
    infotest::qtApplication();
    const std::filesystem::path english = infotest::englishLanguageFile();
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
    for (const char* name : {"alpha.prj", "beta.prj"})
        makeDatabase(name);
    wintest::ScopedEnv checkDb("DEFAULT_CHECKDB", std::string("beta.prj"));
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    core.useRealTime(true);
    zel_WorldObject* pump = named("ZEL-PUMP", L"P-1");
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy);
        const std::string layout = copy ? "CheckCopy" : "CheckOut";
        const std::filesystem::path picture = infotest::artefactFolder() / (layout + ".png");
        const std::filesystem::path protocolPicture = infotest::artefactFolder() / (layout + "-protocol.png");
        std::filesystem::remove(picture);
        std::filesystem::remove(protocolPicture);
        gi_CheckOut dialog;
        bool realControls = false;
        int databases = 0;
        QString chosen;
        bool saved = false;
        bool protocolShown = false;
        QString protocolText;
        QSize size;
        VTimer act([&] {
            QWidget* window = presenter.widget(dialog.loadedDialog()->handle());
            ASSERT_NE(window, nullptr);
            size = window->size();
            auto* list = qobject_cast<QComboBox*>(presenter.widget(dialog.findControl(vc_String(L"dblist"))->handle()));
            auto* subobj =
                qobject_cast<QCheckBox*>(presenter.widget(dialog.findControl(vc_String(L"subobj"))->handle()));
            auto* connections =
                qobject_cast<QCheckBox*>(presenter.widget(dialog.findControl(vc_String(L"connections"))->handle()));
            realControls = list != nullptr && subobj != nullptr && connections != nullptr && connections->isChecked();
            if (list != nullptr) {
                databases = list->count();
                chosen = list->currentText();
            }
            saved = presenter.savePicture(dialog.loadedDialog()->handle(), picture.wstring());
            // The run's sheet with its protocol.
            dialog.appendProtocol(vc_String(L"Check-out started"));
            dialog.appendProtocol(vc_String(L"12 objects selected"));
            dialog.selectSheet(1);
            VWindow* protocol = dialog.findControl(vc_String(L"protocol"));
            auto* edit = qobject_cast<QPlainTextEdit*>(presenter.widget(protocol->handle()));
            protocolShown = edit != nullptr && edit->isVisible();
            if (edit != nullptr)
                protocolText = edit->toPlainText();
            saved = presenter.savePicture(dialog.loadedDialog()->handle(), protocolPicture.wstring()) && saved;
            dialog.close();
        });
        act.startOnce(50);
        VTimer guard([&dialog] {
            if (VNotifier::instance().modalTop() != nullptr)
                dialog.close();
        });
        guard.startOnce(10000);
        dialog.open(pump, copy);
        EXPECT_TRUE(realControls);
        EXPECT_EQ(databases, 2);
        EXPECT_TRUE(chosen.startsWith("beta.prj")) << chosen.toStdString();
        EXPECT_TRUE(protocolShown);
        // The rows went to the widget one by one.
        EXPECT_EQ(protocolText.toStdString(), "\nCheck-out started\n12 objects selected");
        EXPECT_TRUE(saved);
        EXPECT_TRUE(std::filesystem::exists(picture));
        EXPECT_TRUE(std::filesystem::exists(protocolPicture));
        EXPECT_LE(size.width(), 1280 * 3 / 4);
        EXPECT_LE(size.height(), 800 * 3 / 4);
    }
    core.useRealTime(false);
    core.setPresenter(nullptr);
}

}  // namespace checkout_dialog_qt_test
