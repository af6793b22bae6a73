// The text-selection dialog and the value-list dialog drawn by the Qt
// presenter on Qt's screenless platform: the dictionary's entries stand in a
// two-column item view, a row the user picks there fills both texts; the
// value list starts on its current row. The pictures are kept beside the
// test binary (artefacts/select_text_dialog.png, artefacts/value_list_dialog.png).

#include "info_qt_application.h"
#include "info_test_support.h"

#include "kit.h"
#include "mfc_editListFromFile.h"
#include "mfc_selectText.h"
#include "ui_QtPresenter.h"
#include "win_codepage.h"
#include "win_test_support.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace zel_LanguageTexts_qt_test {

class SelectTextQt : public infotest::InfoTest {
protected:
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        InfoTest::SetUp();
        useLayouts(infotest::layerLayouts());
        wintest::writeBytes(dir.file("words.dic"), "German;English\nPumpe;pump\nPumpenventil;pump valve\n"
                                                   "Tank;tank\nBehälter;vessel\n");
    }
};

TEST_F(SelectTextQt, TheEntriesShowInAnItemViewAndAPickedRowFillsTheTexts)
{
    infotest::qtApplication();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        mfc_SelectTextDialog dialog(nullptr, vc_String(win::utf8ToWide(dir.file("words.dic"))), vc_String(L"GERMAN"),
                                    vc_String(L"ENGLISH"), vc_String(L""));
        ASSERT_TRUE(dialog.isLoaded());
        dialog.show();
        QApplication::processEvents();

        auto* view = qobject_cast<QTreeWidget*>(presenter.widget(dialog.entryList()->handle()));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->columnCount(), 2);
        EXPECT_EQ(view->headerItem()->text(1), QString("ENGLISH"));
        ASSERT_EQ(view->topLevelItemCount(), 4);
        EXPECT_EQ(view->topLevelItem(3)->text(0), QString::fromUtf8("Behälter"));

        // The user picks the third row in the view.
        view->topLevelItem(2)->setSelected(true);
        QApplication::processEvents();
        EXPECT_EQ(dialog.entryList()->chosenRow(), 2);
        auto* first = qobject_cast<QLineEdit*>(presenter.widget(dialog.firstText()->handle()));
        auto* second = qobject_cast<QLineEdit*>(presenter.widget(dialog.secondText()->handle()));
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->text(), QString("Tank"));
        EXPECT_EQ(second->text(), QString("tank"));
        EXPECT_EQ(dialog.answer().wstr(), L"Tank;tank");

        // Narrowing refills the view by the typed text.
        dialog.firstText()->setText(L"pump");
        dialog.narrow();
        QApplication::processEvents();
        EXPECT_EQ(view->topLevelItemCount(), 2);

        const QImage picture = presenter.widget(dialog.handle())->grab().toImage();
        EXPECT_FALSE(picture.isNull());
        const std::string path = (infotest::artefactFolder() / "select_text_dialog.png").string();
        EXPECT_TRUE(picture.save(QString::fromStdString(path)));
        dialog.hide();
    }
    core.setPresenter(nullptr);
}

TEST_F(SelectTextQt, TheValueListShowsItsRowsAndStartsOnTheCurrentOne)
{
    infotest::qtApplication();
    ui::QtPresenter presenter(core);
    core.setPresenter(&presenter);
    {
        zel_FileEditLine::ListChoice choice;
        choice.titles = {L"Nominal size", L"Material", L"Pressure"};
        choice.widths = {120, 200, 120};
        choice.rows = {{L"50", L"1.4571", L"PN16"}, {L"80", L"P235GH", L"PN40"}, {L"100", L"P235GH", L"PN40"}};
        choice.current = L"80";
        mfc_ListFromFileDialog dialog(nullptr, choice);
        ASSERT_TRUE(dialog.isLoaded());
        dialog.show();
        QApplication::processEvents();
        auto* view = qobject_cast<QTreeWidget*>(presenter.widget(dialog.rowList()->handle()));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->columnCount(), 3);
        EXPECT_EQ(view->columnWidth(1), 200);
        ASSERT_EQ(view->topLevelItemCount(), 3);
        ASSERT_EQ(view->selectedItems().size(), 1);
        EXPECT_EQ(view->indexOfTopLevelItem(view->selectedItems().front()), 1);
        const QImage picture = presenter.widget(dialog.handle())->grab().toImage();
        const std::string path = (infotest::artefactFolder() / "value_list_dialog.png").string();
        EXPECT_TRUE(picture.save(QString::fromStdString(path)));
        dialog.hide();
    }
    core.setPresenter(nullptr);
}

}  // namespace zel_LanguageTexts_qt_test
