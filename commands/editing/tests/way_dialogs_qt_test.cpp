// Our way dialogs drawn by the Qt presenter on Qt's screenless platform and
// run by the way search: the details of one way, the results of several
// ways with each way's table in item views, and the name of the new way.
// The pictures (way_details.png, way_results.png, way_select.png) are kept
// beside the test program.
#include "cm_WayDialogs.h"
#include "dialog_capture_qt.h"
#include "info_qt_application.h"
#include "info_test_support.h"
#include "kit.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "win_test_support.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace way_dialogs_qt_test_cpp {

// A way's table from rows of cells; the cells are the table's.
struct OwnedTable {
    cm_WayDialogs::Table table;
    explicit OwnedTable(const std::vector<std::vector<std::wstring>>& rows)
    {
        for (const auto& row : rows) {
            auto* cells = new vc_Collection<vc_String>;
            for (const std::wstring& cell : row)
                cells->append(new vc_String(cell.c_str()));
            table.append(cells);
        }
    }
    ~OwnedTable()
    {
        for (std::uint32_t i = 0; i < table.count(); ++i)
            table.at(i)->clearAndDestroy();
        table.clearAndDestroy();
    }
};

class WayDialogsQtTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }
    void SetUp() override
    {
        infotest::qtApplication();
        core.reset();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        core.setPresenter(&presenter);
        core.useRealTime(true);
    }
    void TearDown() override
    {
        core.useRealTime(false);
        core.setPresenter(nullptr);
        layouts.reset();
        core.reset();
    }

    ui::Core& core = ui::Core::instance();
    ui::QtPresenter presenter{core};
    infotest::DialogCapture capture{presenter, core};
    std::unique_ptr<wintest::ScopedEnv> layouts;
    cm_OwnWayDialogs dialogs;
};

TEST_F(WayDialogsQtTest, TheDetailsShowTheWaysTable)
{
    OwnedTable way(
        {{L"1", L"X1", L"001"}, {L"2", L"Y1", L"001", L"pc"}, {L"2", L"Y2", L"001", L"pc"}, {L"3", L"Z1", L"001"}});
    int rows = -1;
    capture.whenShown("way_details.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<cm_WayDetailsDialog&>(shown);
        rows = capture.itemRows(dialog.table());
        core.click(dialog.okButton()->handle());
    });
    EXPECT_EQ(dialogs.waydetailsdialog(vc_String(L"Weg 1"), way.table), 1);
    capture.expectPicture();
    EXPECT_EQ(rows, 4);
}

TEST_F(WayDialogsQtTest, TheResultsShowTheChosenWaysTableAndOkTakesIt)
{
    OwnedTable first({{L"0", L"N0", L"0>1"}, {L"1", L"N1", L"0>1"}, {L"2", L"N2", L"1>2"}, {L"3", L"N3", L"2>3"}});
    OwnedTable second({{L"0", L"N0", L"0>3"}, {L"3", L"N3", L"0>3"}});
    vc_Collection<vc_String> names;
    vc_Collection<vc_String> numbers;
    vc_Collection<cm_WayDialogs::Table> tables;
    vc_String n1(L"Weg 1"), n2(L"Weg 2"), c1(L"0"), c2(L"1");
    names.append(&n1);
    names.append(&n2);
    numbers.append(&c1);
    numbers.append(&c2);
    tables.append(&first.table);
    tables.append(&second.table);
    int wayRows = -1;
    int firstRows = -1;
    int secondRows = -1;
    capture.whenShown("way_results.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<cm_WayResultsDialog&>(shown);
        wayRows = capture.itemRows(dialog.ways());
        firstRows = capture.itemRows(dialog.table());
        dialog.ways()->setChosenRow(1);
        dialog.showWay(1);
        QApplication::processEvents();
        secondRows = capture.itemRows(dialog.table());
        core.click(dialog.okButton()->handle());
    });
    int chosen = -1;
    EXPECT_EQ(dialogs.wayresultsdialog(names, numbers, tables, chosen), 1);
    capture.expectPicture();
    EXPECT_EQ(wayRows, 2);
    EXPECT_EQ(firstRows, 4) << "the first way shows at first";
    EXPECT_EQ(secondRows, 2);
    EXPECT_EQ(chosen, 2) << "ways count from 1";
}

TEST_F(WayDialogsQtTest, TheNameIsTypedAndCancelKeepsIt)
{
    capture.whenShown("way_select.png", [&](zel_InfoObject& shown) {
        auto& dialog = dynamic_cast<cm_WaySelectDialog&>(shown);
        dialog.nameLine()->setText(L"=W-100");
        core.click(dialog.okButton()->handle());
    });
    vc_String name;
    EXPECT_EQ(dialogs.waySelectdialog(name), 1);
    capture.expectPicture();
    EXPECT_EQ(name.wstr(), L"=W-100");

    capture.whenShown("way_select_cancel.png", [](zel_InfoObject&) {});
    vc_String kept(L"before");
    EXPECT_EQ(dialogs.waySelectdialog(kept), 0);
    EXPECT_EQ(kept.wstr(), L"before");
}

}  // namespace way_dialogs_qt_test_cpp
