// The article choice and the multi-table dialog drawn by the Qt presenter on
// Qt's screenless platform: the table is a real item view with the rows of
// the shown sheet, a click on a sheet tab shows that sheet's rows, and OK
// gives the current row back. The pictures are kept beside the test program
// (artefacts/Tabellesheet.png, artefacts/MultiListTable.png).

#include "info_test_support.h"
#include "table_view_test_world.h"

#include "info_qt_application.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ui_QtPresenter.h"
#include "zel_LangInterface.h"
#include "zel_MultiTableDialog.h"
#include "zel_TableSheetDialog.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zel_TableSheetDialog_qt_test {

class SheetDialogsQtTest : public tableviewtest::TableViewWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        TableViewWorld::SetUp();
        infotest::qtApplication();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        const std::filesystem::path english = infotest::englishLanguageFile();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(english.c_str())));
        auto* definition = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String("P_SHEET"), zel_String("ZEL-PUMP"));
        definition->setDataType(ow_PropertyDataType::TEXT);
        ASSERT_TRUE(all[10]->propertyManager()->addDefinition(definition));
        const wchar_t* sheets[] = {L"Centrifugal pumps", L"Piston pumps", L"Centrifugal pumps", L"Screw pumps"};
        for (int i = 0; i < 10; ++i)
            all[std::size_t(10 + i)]->setPropertyText(vc_String(L"P_SHEET"), vc_String(sheets[i % 4]), false);
        presenter = std::make_unique<ui::QtPresenter>(core);
        core.setPresenter(presenter.get());
        core.useRealTime(true);
    }
    void TearDown() override
    {
        core.useRealTime(false);
        core.setPresenter(nullptr);
        presenter.reset();
        layouts.reset();
        TableViewWorld::TearDown();
    }
    // Runs act on the modal dialog once it is shown; a guard closes it.
    void during(const std::function<void(zel_TableDialog&, QWidget&)>& act)
    {
        actTimer = std::make_unique<VTimer>([this, act] {
            auto* dialog = kit_cast<zel_TableDialog>(VNotifier::instance().modalTop());
            ASSERT_NE(dialog, nullptr);
            QWidget* window = presenter->widget(dialog->handle());
            ASSERT_NE(window, nullptr);
            act(*dialog, *window);
        });
        actTimer->startOnce(50);
        guard = std::make_unique<VTimer>([] {
            if (VWindow* top = VNotifier::instance().modalTop())
                kit_cast<zel_InfoObject>(top)->close();
        });
        guard->startOnce(10000);
    }
    QTableView* grid(zel_TableDialog& dialog)
    {
        return qobject_cast<QTableView*>(presenter->widget(dialog.tableView()->table()->handle()));
    }
    std::filesystem::path picture(const char* name)
    {
        const std::filesystem::path path = infotest::artefactFolder() / name;
        std::filesystem::remove(path);
        return path;
    }

    std::unique_ptr<wintest::ScopedEnv> layouts;
    std::unique_ptr<ui::QtPresenter> presenter;
    std::unique_ptr<VTimer> actTimer, guard;
};

TEST_F(SheetDialogsQtTest, TheArticleChoiceShowsTheSheetClickedInARealTable)
{
    vc_Collection<zel_PropertyObject> result, everything;
    pick(result, {10, 11});
    pick(everything, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19});
    const std::filesystem::path shot = picture("Tabellesheet.png");
    int firstRows = -1, sheetRows = -1;
    bool saved = false;
    QSize size;
    during([&](zel_TableDialog& dialog, QWidget& window) {
        size = window.size();
        QTableView* table = grid(dialog);
        ASSERT_NE(table, nullptr);
        firstRows = table->model()->rowCount();
        // The "Centrifugal pumps" tab.
        auto* tab = presenter->widget(dialog.sheetButton(2)->handle());
        ASSERT_NE(tab, nullptr);
        QTest::mouseClick(tab, Qt::LeftButton, {}, QPoint(5, 5));
        QApplication::processEvents();
        sheetRows = table->model()->rowCount();
        saved = presenter->savePicture(dialog.handle(), shot.wstring());
        dialog.tableView()->setCurrentRow(1);
        auto* ok = qobject_cast<QPushButton*>(presenter->widget(dialog.okButton()->handle()));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    zel_TableSheetDlg dialog;
    zel_PropertyObject* chosen = dialog.chooseObject(result, everything, zel_UcString(L"Default"), "ZEL-PUMP");
    EXPECT_EQ(firstRows, 2);
    EXPECT_EQ(sheetRows, 5);
    EXPECT_EQ(chosen, all[12]);
    EXPECT_TRUE(saved);
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_LE(size.width(), 1280 * 3 / 4);
    EXPECT_LE(size.height(), 800 * 3 / 4);
}

TEST_F(SheetDialogsQtTest, TheMultiTableDialogShowsTheListOfTheStartSheet)
{
    std::vector<std::unique_ptr<vc_Collection<zel_PropertyObject>>> owned;
    zel_MultiTableDlg::Lists lists;
    for (int i = 0; i < 12; ++i) {
        owned.push_back(std::make_unique<vc_Collection<zel_PropertyObject>>());
        pick(*owned.back(), {i % 10, 10 + i % 10, 20 + i % 10});
        lists.append(owned.back().get());
    }
    const std::filesystem::path shot = picture("MultiListTable.png");
    int rows = -1;
    bool saved = false;
    during([&](zel_TableDialog& dialog, QWidget&) {
        QTableView* table = grid(dialog);
        ASSERT_NE(table, nullptr);
        rows = table->model()->rowCount();
        saved = presenter->savePicture(dialog.handle(), shot.wstring());
        dialog.close();
    });
    zel_MultiTableDlg dialog;
    vc_String base = zel_LangInterface::langStr(L"INFO_PATHSHEETNAME");
    base += L" ";
    dialog.showLists(zel_LangInterface::langStr(L"TITLE_OBJPATHS").wstr().c_str(), base, lists, zel_UcString(L""), 1,
                     1);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(dialog.currentList(), 1);
    EXPECT_FALSE(dialog.wasAccepted());
    EXPECT_TRUE(saved);
}

}  // namespace zel_TableSheetDialog_qt_test
