// The explorer settings dialog drawn by the Qt presenter on Qt's screenless
// platform: its switches as real check boxes and its sizes as real scroll
// bars over the settings' values. The picture (explorer_settings.png) is kept
// beside the test program.

#include "info_test_support.h"

#include "info_qt_application.h"
#include "kit.h"
#include "ow_UtilityContext.h"
#include "ui_QtPresenter.h"
#include "vc_String.h"
#include "zel_LangInterface.h"
#include "zel_TokenString.h"
#include "zel_XExplorerInfo.h"
#include "zel_XExplorerSys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace explorer_dialog_qt_test {

class ShownSettings : public zel_XExplorerSys {
public:
    ShownSettings()
    {
        setCrosshairMode(2);
        setSnapBoxRange(5);
        setIconSize(7);
        setObjectMemorySize(12);
        setObjectSnapModes(kEndpointSnap | kMidpointSnap);
        setAngleList(zel_TokenString("0;45;90;135;7.5", ";"));
    }
};

class ExplorerDialogQtTest : public infotest::InfoTest {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        InfoTest::SetUp();
        infotest::qtApplication();
        // The shipped English texts, so that the picture shows the captions.
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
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

TEST_F(ExplorerDialogQtTest, TheSettingsAreDrawnAsCheckBoxesAndScrollBars)
{
    auto settings = std::make_unique<ShownSettings>();
    QImage picture;
    int checkedBoxes = 0;
    int boxes = 0;
    std::vector<int> barValues;
    zel_XExplorerInfo dialog;
    QTimer::singleShot(100, [&] {
        QApplication::processEvents();
        if (QWidget* window = presenter->widget(dialog.handle())) {
            picture = window->grab().toImage();
            picture.save(QCoreApplication::applicationDirPath() + "/explorer_settings.png");
            for (QCheckBox* box : window->findChildren<QCheckBox*>()) {
                boxes += box->isVisible() ? 1 : 0;
                checkedBoxes += box->isChecked() ? 1 : 0;
            }
            // The dialog's three bars start at 2 (the step line's arrows are a bar of their own).
            for (QScrollBar* bar : window->findChildren<QScrollBar*>())
                if (bar->isVisible() && bar->minimum() == 2)
                    barValues.push_back(bar->value());
            // The user moves the memory bar: the core hears of it.
            for (QScrollBar* bar : window->findChildren<QScrollBar*>())
                if (bar->minimum() == 2 && bar->maximum() == 20)
                    bar->setValue(17);
        }
        dialog.okPressed();
    });
    const infotest::ModalGuard guard(dialog);  // a failing test still ends
    EXPECT_EQ(dialog.open(settings.get()), settings.get());
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), 600);
    EXPECT_LE(picture.height(), 800) << "readable at 1280 x 800";
    EXPECT_EQ(boxes, 30);
    // End and mid point, 45 and 90 and the big cursor.
    EXPECT_EQ(checkedBoxes, 5);
    std::sort(barValues.begin(), barValues.end());
    EXPECT_EQ(barValues, (std::vector<int>{5, 7, 12}));
    EXPECT_EQ(settings->getObjectMemorySize(), 17);
}

}  // namespace explorer_dialog_qt_test
