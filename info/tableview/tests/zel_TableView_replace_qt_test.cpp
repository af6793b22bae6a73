// The search-and-replace dialog drawn by the Qt presenter on Qt's
// screenless platform, in replace mode: real line edits, a check box and
// four buttons; its picture is kept beside the test binary
// (artefacts/search_replace_dialog.png).

#include "info_qt_application.h"
#include "info_test_support.h"

#include "ITABVIEW_replace_dialog.h"
#include "kit.h"
#include "ui_QtPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace zel_TableView_replace_qt_test_cpp {

class SearchReplaceQt : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
    }
};

TEST_F(SearchReplaceQt, TheDialogShowsItsTextsAndButtons)
{
    infotest::qtApplication();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        giu_SearchReplaceDialog dialog(nullptr);
        ASSERT_TRUE(dialog.isLoaded());
        dialog.setReplaceMode(1);
        dialog.findText()->setText(L"Water");
        dialog.replaceText()->setText(L"Ice");
        dialog.show();
        QApplication::processEvents();
        auto* find = qobject_cast<QLineEdit*>(presenter.widget(dialog.findText()->handle()));
        auto* replace = qobject_cast<QLineEdit*>(presenter.widget(dialog.replaceText()->handle()));
        ASSERT_NE(find, nullptr);
        ASSERT_NE(replace, nullptr);
        EXPECT_EQ(find->text(), QString("Water"));
        EXPECT_EQ(replace->text(), QString("Ice"));
        EXPECT_TRUE(replace->isVisible());
        EXPECT_NE(qobject_cast<QCheckBox*>(presenter.widget(dialog.findControl(vc_String(L"matchcase"))->handle())),
                  nullptr);
        for (const wchar_t* name : {L"findbutton", L"replacebutton", L"replaceallbutton", L"cancelbutton"}) {
            auto* button = qobject_cast<QPushButton*>(presenter.widget(dialog.findControl(vc_String(name))->handle()));
            ASSERT_NE(button, nullptr) << vc_String(name).asChar();
            EXPECT_TRUE(button->isVisible());
            EXPECT_FALSE(button->text().isEmpty());
        }
        QWidget* window = presenter.widget(dialog.handle());
        const QImage picture = window->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        // Readable at 1280 x 800.
        EXPECT_LE(picture.width(), 1280 / 2);
        EXPECT_LE(picture.height(), 800 / 2);
        const std::string path = (infotest::artefactFolder() / "search_replace_dialog.png").string();
        EXPECT_TRUE(picture.save(QString::fromStdString(path)));

        // Out of replace mode the replacement and its buttons go.
        dialog.setReplaceMode(0);
        QApplication::processEvents();
        EXPECT_FALSE(replace->isVisible());
        dialog.hide();
    }
    core.setPresenter(nullptr);
}

}  // namespace zel_TableView_replace_qt_test_cpp
