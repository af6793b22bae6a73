// The delete command's own dialogs drawn by the Qt presenter on Qt's
// screenless platform: real check boxes with the options' defaults, and the
// user's choice read back. The pictures (delete_options.png,
// delete_question.png) are kept beside the test program.

#include "info_qt_application.h"
#include "info_test_support.h"

#include "kit.h"
#include "mi_DeleteDialogs.h"
#include "ui_QtPresenter.h"
#include "zel_InfoObject.h"
#include "zel_LangInterface.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace delete_dialogs_qt_test_cpp {

class DeleteDialogsQtTest : public infotest::InfoProjectTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        infotest::qtApplication();
        presenter = std::make_unique<ui::QtPresenter>(core);
        core.setPresenter(presenter.get());
        rewriteIni("VRF_PATH=" + infotest::layerLayouts() + "\n");
        // The system's own texts, so that the pictures show them.
        const std::filesystem::path source(__FILE__);
        zel_LangInterface::loadFile(
            vc_String((source.parent_path() / "../../../app/lang/ENGLISH.lng").lexically_normal().c_str()));
    }
    void TearDown() override
    {
        core.setPresenter(nullptr);
        presenter.reset();
        InfoProjectTest::TearDown();
    }
    // Once the dialog is shown: its picture saved, its check boxes counted
    // (the checked ones too), the named check box clicked, then OK or
    // cancel. A dialog that never shows is ended after a while.
    void answerWhenShown(const char* file, const wchar_t* toggle, bool confirm)
    {
        // Both timers belong to the test: one that has not fired when the
        // test ends goes with it, instead of firing into a later test.
        QTimer::singleShot(100, &timers, [this, file, toggle, confirm] {
            auto* dialog = dynamic_cast<zel_InfoObject*>(VWindow::fromHandle(core.topModal()));
            if (dialog == nullptr)
                return;
            QApplication::processEvents();
            if (QWidget* window = presenter->widget(dialog->handle())) {
                picture = window->grab().toImage();
                picture.save(QCoreApplication::applicationDirPath() + "/" + file);
                for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
                    boxes += box->isVisible() ? 1 : 0;
                    checked += box->isVisible() && box->isChecked() ? 1 : 0;
                }
            }
            if (toggle != nullptr)
                if (VWindow* box = dialog->findControl(vc_String(toggle)))
                    core.click(box->handle());
            if (confirm)
                dialog->okPressed();
            else
                dialog->cancelPressed();
        });
        QTimer::singleShot(10000, &timers, [this] {
            if (auto* dialog = dynamic_cast<zel_InfoObject*>(VWindow::fromHandle(core.topModal())))
                dialog->cancelPressed();
        });
    }

    std::unique_ptr<ui::QtPresenter> presenter;
    QObject timers;
    QImage picture;
    int boxes = 0;
    int checked = 0;
};

TEST_F(DeleteDialogsQtTest, TheOptionsDialogShowsTheDefaultsAndGivesBackTheChoice)
{
    zel_DeleteOptionsDialog dialog;
    vc_Collection<zel_PropertyObject> none;
    dialog.setObjects(none);
    answerWhenShown("delete_options.png", L"readonlyfiles", true);
    ASSERT_TRUE(dialog.run());
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 480);
    EXPECT_EQ(boxes, 7);
    EXPECT_EQ(checked, 2) << "the files of documents and of project folders";
    bool groups, structure, files, readOnly, changed, cad, extra, folders, spdf;
    dialog.getOptions(&groups, &structure, &files, &readOnly, &changed, &cad, &extra, &folders, &spdf);
    EXPECT_TRUE(files);
    EXPECT_TRUE(readOnly) << "clicked";
    EXPECT_TRUE(folders);
    EXPECT_FALSE(groups || structure || changed || cad || spdf);
}

TEST_F(DeleteDialogsQtTest, TheQuestionDialogCancelledRefuses)
{
    zel_DeleteQuestionPrompt dialog;
    vc_Collection<zel_PropertyObject> none;
    dialog.setObjects(none, nullptr);
    answerWhenShown("delete_question.png", nullptr, false);
    EXPECT_FALSE(dialog.run());
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(checked, 1) << "composite sub objects go with their owners";
    EXPECT_TRUE(dialog.withCompositeSubs());
}

}  // namespace delete_dialogs_qt_test_cpp
