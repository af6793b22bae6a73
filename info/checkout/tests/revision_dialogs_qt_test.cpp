// The status and revision dialog and the configuration export drawn by the
// Qt presenter on Qt's screenless platform: real check boxes and buttons,
// the status text on the second sheet, the object's reports in a list. The
// pictures (check_status.png, check_revision.png, check_konfig_export.png)
// are kept beside the test program.

#include "info_test_support.h"

#include "PClass.h"
#include "gi_CheckSt.h"
#include "gi_KonfigExport.h"
#include "info_qt_application.h"
#include "kit.h"
#include "ow_Document.h"
#include "ui_QtPresenter.h"
#include "vc_Environment.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace revision_dialogs_qt_test {

class RevisionDialogsQtTest : public infotest::InfoProjectTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        infotest::qtApplication();
        presenter = std::make_unique<ui::QtPresenter>(core);
        core.setPresenter(presenter.get());
        rewriteIni("VRF_PATH=" + infotest::layerLayouts() + "\n[REVISION_EXPORT]\nEXPORTPATH=" + dir.file("export") +
                   "\n");
    }
    void TearDown() override
    {
        core.setPresenter(nullptr);
        presenter.reset();
        InfoProjectTest::TearDown();
    }
    // Grabs the top dialog once it is shown (after the action), saves the
    // picture and ends the run through end.
    void grabWhenShown(const char* file, std::function<void(QWidget*)> look, std::function<void()> end)
    {
        // The timer belongs to the test: unfired, it goes with it.
        QTimer::singleShot(100, &timers, [this, file, look, end] {
            VWindow* dialog = VWindow::fromHandle(core.topModal());
            if (dialog == nullptr)
                return;
            QApplication::processEvents();
            if (QWidget* window = presenter->widget(dialog->handle())) {
                picture = window->grab().toImage();
                picture.save(QCoreApplication::applicationDirPath() + "/" + file);
                look(window);
            }
            end();
        });
    }
    static int visible(QWidget* window, const char* className)
    {
        int count = 0;
        for (QWidget* child : window->findChildren<QWidget*>())
            count += child->isVisible() && child->inherits(className) ? 1 : 0;
        return count;
    }
    std::unique_ptr<ui::QtPresenter> presenter;
    QObject timers;
    QImage picture;
};

TEST_F(RevisionDialogsQtTest, TheRevisionLayoutShowsItsOptions)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    pipe->setPropertyText(vc_String(L"REVISION"), vc_String(L"B"), false);
    gi_CheckSt dialog;
    int boxes = 0;
    int buttons = 0;
    grabWhenShown(
        "check_revision.png",
        [&](QWidget* window) {
            boxes = visible(window, "QCheckBox");
            buttons = visible(window, "QPushButton");
        },
        [&] { dialog.cancelPressed(); });
    const infotest::ModalGuard guard(dialog);
    dialog.open(pipe, true);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 580);
    EXPECT_GE(boxes, 5) << "sub-objects, force, old template, background, server, notify";
    EXPECT_GE(buttons, 6);
    EXPECT_EQ(dialog.findControl(vc_String(L"REVISION"))->text(), L"C");
}

TEST_F(RevisionDialogsQtTest, TheStatusLayoutShowsTheStatusTextOnItsSecondSheet)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    gi_CheckSt dialog;
    bool protocolShown = false;
    QTimer::singleShot(50, [&] {
        if (core.topModal() != 0)
            dialog.selectSheet1();
    });
    grabWhenShown(
        "check_status.png",
        [&](QWidget*) {
            VWindow* protocol = dialog.findControl(vc_String(L"protocol"));
            protocolShown = protocol != nullptr && !protocol->isHidden();
        },
        [&] { dialog.cancelPressed(); });
    const infotest::ModalGuard guard(dialog);
    dialog.open(pipe, false);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(protocolShown);
}

TEST_F(RevisionDialogsQtTest, TheExportListsTheObjectsReports)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    pipe->setPropertyText(vc_String(L"SC_FULLCODE"), vc_String(L"=A1+PIPE-1"), false);
    auto* report = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    report->setType("ZEL-REPO");
    project->addWorldObject(report);
    report->setFileName(zel_UcString(L"pipes.rtf"));
    report->setPropertyText(vc_String(L"P_name"), vc_String(L"Pipe list"), false);
    pipe->addSubObject(report, ow_LinkKind::STRUCTURE);
    gi_KonfigExport dialog;
    int rows = -1;
    grabWhenShown(
        "check_konfig_export.png",
        [&](QWidget* window) {
            for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
                if (view->isVisible() && view->model() != nullptr)
                    rows = view->model()->rowCount();
        },
        [&] { dialog.cancelPressed(); });
    const infotest::ModalGuard guard(dialog);
    zel_UcTokenString texts(L"", L"|");
    dialog.open(pipe, nullptr, false, texts, false);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(rows, 1) << "one report in a real list";
}

}  // namespace revision_dialogs_qt_test
