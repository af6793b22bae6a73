// The check dialog after a database copy drawn by the Qt presenter on Qt's
// screenless platform: its switches as real check boxes, the ERP switch only
// with the YOK web-service interface. The picture (check_objects.png) is
// kept beside the test program.

#include "info_test_support.h"

#include "gi_CheckObjects.h"
#include "info_qt_application.h"
#include "kit.h"
#include "ui_QtPresenter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace database_copy_check_qt_test {

class CheckObjectsQtTest : public infotest::InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        InfoTest::SetUp();
        infotest::qtApplication();
        presenter = std::make_unique<ui::QtPresenter>(core);
        core.setPresenter(presenter.get());
        useLayouts(infotest::layerLayouts());
    }
    void TearDown() override
    {
        core.setPresenter(nullptr);
        presenter.reset();
        InfoTest::TearDown();
    }
    std::unique_ptr<ui::QtPresenter> presenter;
};

TEST_F(CheckObjectsQtTest, TheSwitchesAreCheckBoxesAndOkTakesThem)
{
    QImage picture;
    int shownBoxes = 0;
    gi_CheckObjects check(nullptr);
    QTimer::singleShot(100, [&] {
        auto* dialog = kit_cast<gi_CheckObjects>(VWindow::fromHandle(core.topModal()));
        if (dialog == nullptr)
            return;
        QApplication::processEvents();
        if (QWidget* window = presenter->widget(dialog->handle())) {
            picture = window->grab().toImage();
            picture.save(QCoreApplication::applicationDirPath() + "/check_objects.png");
            for (QCheckBox* box : window->findChildren<QCheckBox*>())
                shownBoxes += box->isVisible() ? 1 : 0;
        }
        kit_cast<VCheckBox>(dialog->findControl(vc_String(L"resetobjrev")))->setChecked(false);
        kit_cast<VCheckBox>(dialog->findControl(vc_String(L"resetpacl")))->setChecked(true);
        dialog->okPressed();
    });
    const infotest::ModalGuard guard(check);  // a failing test still ends
    check.show();
    EXPECT_NE(check.wasAccepted(), 0);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 300);
    EXPECT_EQ(shownBoxes, 5) << "the ERP switch is hidden without the YOK interface";
    EXPECT_FALSE(check.resetObjectRevision());
    EXPECT_TRUE(check.resetAccessLists());
    EXPECT_FALSE(check.resetErpData());
}

}  // namespace database_copy_check_qt_test
