// A table whose rows are handed over on demand (Core::setRowsOnDemand): the
// grid shows the rows handed over as they are, asks the table's source for a
// row it shows that is not there yet (a batch from it, with their colours
// and fills, each row asked once), and rows handed over anew while the
// source works are the ones shown; a plain setRows drops the source.

#include "kit.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "ui_QtTable.h"

#include "ui_qt_application.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QTableView>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace ui_QtTable_onDemand_test_cpp {

class KitTable : public VControl {
public:
    KitTable(const VFrame& frame, VWindow* parent)
    {
        setKind(ui::ControlKind::Table);
        create(parent, frame, ui::style::Visible | ui::style::TabStop);
    }
};

constexpr int kRows = 5000;
constexpr int kHandedOver = 100;

class QtTableOnDemandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        uitest::qtApplication("ui_qt_tests");
        core.reset();
        presenter = std::make_unique<ui::QtPresenter>(core);
        core.setPresenter(presenter.get());
        dialog = std::make_unique<VDialog>(VFrame{0, 0, 320, 300}, nullptr, 0u);
        table = std::make_unique<KitTable>(VFrame{0, 0, 300, 280}, dialog.get());
    }
    void TearDown() override
    {
        table.reset();
        dialog.reset();
        core.setPresenter(nullptr);
        presenter.reset();
        core.reset();
    }

    // The first rows handed over ("A<r>"), the others from the source
    // ("S<r>", colour 0x112233, fill 0x445566).
    void handOver(std::function<void(int)> whileAsked = nullptr)
    {
        std::vector<std::vector<std::wstring>> rows(kRows);
        std::vector<unsigned char> pending(kRows, 1);
        for (int r = 0; r < kHandedOver; ++r) {
            rows[static_cast<std::size_t>(r)] = {L"A" + std::to_wstring(r), L"a"};
            pending[static_cast<std::size_t>(r)] = 0;
        }
        core.setRowsOnDemand(table->handle(), {L"Name", L"Medium"}, {90, 70}, std::move(rows), std::move(pending),
                             [this, whileAsked](int first, std::vector<ui::TableRow>& out) {
                                 asked.push_back({first, static_cast<int>(out.size())});
                                 if (whileAsked)
                                     whileAsked(first);
                                 for (std::size_t i = 0; i < out.size(); ++i) {
                                     const int r = first + static_cast<int>(i);
                                     out[i].texts = {L"S" + std::to_wstring(r), L"s"};
                                     out[i].colours = {0x112233, 0x112233};
                                     out[i].fills = {0x445566, 0x445566};
                                 }
                             });
        ui::TableCells cells;
        cells.textColours.assign(kRows, {});
        cells.fills.assign(kRows, {});
        core.setTableCells(table->handle(), cells);
    }
    QTableView* grid() const { return qobject_cast<QTableView*>(presenter->widget(table->handle())); }
    QVariant cell(int row, int column, int role = Qt::DisplayRole) const
    {
        return grid()->model()->index(row, column).data(role);
    }

    ui::Core& core = ui::Core::instance();
    std::unique_ptr<ui::QtPresenter> presenter;
    std::unique_ptr<VDialog> dialog;
    std::unique_ptr<KitTable> table;
    std::vector<std::pair<int, int>> asked;
};

TEST_F(QtTableOnDemandTest, TheGridAsksForTheRowsNotHandedOverOnceEach)
{
    handOver();
    dialog->show();
    QApplication::processEvents();
    ASSERT_NE(grid(), nullptr);
    ASSERT_EQ(grid()->model()->rowCount(), kRows);
    EXPECT_TRUE(asked.empty()) << "the rows in view were handed over";
    EXPECT_EQ(cell(10, 0).toString(), QStringLiteral("A10"));

    EXPECT_EQ(cell(3000, 0).toString(), QStringLiteral("S3000"));
    EXPECT_EQ(cell(3000, 1, Qt::ForegroundRole).value<QBrush>().color(), QColor(0x11, 0x22, 0x33));
    EXPECT_EQ(cell(3063, 1, Qt::BackgroundRole).value<QBrush>().color(), QColor(0x44, 0x55, 0x66));
    EXPECT_EQ(cell(3063, 0).toString(), QStringLiteral("S3063"));
    ASSERT_EQ(asked.size(), 1u) << "a batch of rows at a time";
    EXPECT_EQ(asked[0], std::make_pair(3000, 64));
    // A batch stops at the rows there already and at the end.
    EXPECT_EQ(cell(2990, 0).toString(), QStringLiteral("S2990"));
    EXPECT_EQ(asked.back(), std::make_pair(2990, 10));
    EXPECT_EQ(cell(kHandedOver - 1, 0).toString(), QStringLiteral("A99"));
    EXPECT_EQ(cell(kRows - 1, 0).toString(), QStringLiteral("S4999"));
    EXPECT_EQ(asked.back(), std::make_pair(kRows - 1, 1));
    EXPECT_EQ(core.tableRow(table->handle(), kRows), nullptr);
    EXPECT_EQ(core.tableRow(table->handle(), -1), nullptr);

    // The plain hand-over drops the source.
    asked.clear();
    core.setRows(table->handle(), {L"Name", L"Medium"}, {90, 70}, {{L"only", L"one"}});
    QApplication::processEvents();
    EXPECT_EQ(cell(0, 0).toString(), QStringLiteral("only"));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(core.info(table->handle())->rowsPending.empty());
}

TEST_F(QtTableOnDemandTest, RowsHandedOverWhileTheSourceWorksAreTheOnesShown)
{
    handOver([this](int) {
        // The table publishes again while it is asked (the new rows come
        // with their texts).
        std::vector<std::vector<std::wstring>> rows(kRows, std::vector<std::wstring>{L"new", L"n"});
        core.setRows(table->handle(), {L"Name", L"Medium"}, {90, 70}, std::move(rows));
    });
    dialog->show();
    QApplication::processEvents();
    EXPECT_EQ(cell(2000, 0).toString(), QStringLiteral("new"));
    EXPECT_EQ(cell(2001, 0).toString(), QStringLiteral("new"));
    EXPECT_EQ(asked.size(), 1u);
}

}  // namespace ui_QtTable_onDemand_test_cpp
