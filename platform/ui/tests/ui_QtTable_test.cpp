// The kit's table grid on Qt's screenless platform: Qt's table view over a
// model that reads the core's table when Qt asks, so that a paint of a table
// of 10,000 rows asks for the texts of the rows in view only, whether the
// rows were just shown, changed in place, changed in number or scrolled to;
// the cells' texts, colours and fills and the column heads (titles, filter
// line, sort marks) are the table's; a new publication keeps the column
// widths, the selected rows and the current cell as the table has them.

#include "kit.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "ui_QtTable.h"

#include "ui_qt_application.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QTableView>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class KitTable : public VControl {
public:
    KitTable(const VFrame& frame, VWindow* parent)
    {
        setKind(ui::ControlKind::Table);
        create(parent, frame, ui::style::Visible | ui::style::TabStop);
    }
};

std::vector<std::vector<std::wstring>> numberedRows(int count, const std::wstring& prefix)
{
    std::vector<std::vector<std::wstring>> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        const std::wstring n = std::to_wstring(r);
        rows.push_back({prefix + n, L"B" + n, L"C" + n});
    }
    return rows;
}

class QtTableTest : public ::testing::Test {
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

    QTableView* grid() const { return qobject_cast<QTableView*>(presenter->widget(table->handle())); }
    void setRows(std::vector<std::vector<std::wstring>> rows)
    {
        core.setRows(table->handle(), {L"Name", L"Medium", L"Size"}, {90, 70, 60}, std::move(rows));
    }
    QString text(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }

    ui::Core& core = ui::Core::instance();
    std::unique_ptr<ui::QtPresenter> presenter;
    std::unique_ptr<VDialog> dialog;
    std::unique_ptr<KitTable> table;
};

// Each step publishes the table and lets the grid paint (the pending paint
// and one more): the texts asked for stay within two paints of the cells in
// view, where the table has 30,000.
TEST_F(QtTableTest, APaintAsksOnlyForTheCellsInView)
{
    constexpr int kRows = 10000;
    setRows(numberedRows(kRows, L"A"));
    dialog->show();
    QApplication::processEvents();
    QTableView* view = grid();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(ui::isTableWidget(view));
    ASSERT_EQ(view->model()->rowCount(), kRows);
    ASSERT_TRUE(view->isVisible());
    const int rowHeight = std::max(1, view->verticalHeader()->defaultSectionSize());
    const int inView = 3 * (view->viewport()->height() / rowHeight + 2);
    ASSERT_LT(inView, 200) << "the view shows a few rows of the table";

    struct Step {
        const char* what;
        std::function<void()> publish;
        int topRow;     // the first row in view afterwards
        QString shown;  // its name
    };
    const Step steps[] = {
        {"the same rows again", [&] { setRows(numberedRows(kRows, L"A")); }, 0, QStringLiteral("A0")},
        {"new texts in as many rows", [&] { setRows(numberedRows(kRows, L"N")); }, 0, QStringLiteral("N0")},
        {"fewer rows", [&] { setRows(numberedRows(kRows - 1000, L"F")); }, 0, QStringLiteral("F0")},
        {"the table's paint beside them",
         [&] {
             ui::TableCells cells;
             cells.textColours.assign(kRows - 1000, std::vector<std::int32_t>(3, 0x102030));
             cells.fills.assign(kRows - 1000, std::vector<std::int32_t>(3, 0xF0F0F0));
             cells.sortMarks = {1, 0, 0};
             core.setTableCells(table->handle(), cells);
         },
         0, QStringLiteral("F0")},
        {"the table scrolled far down",
         [&] {
             ui::TableCells cells;
             cells.firstRow = 5000;
             cells.currentRow = 5003;
             cells.currentColumn = 1;
             core.setTableCells(table->handle(), cells);
         },
         5000, QStringLiteral("F5000")},
    };
    for (const Step& step : steps) {
        const std::uint64_t before = ui::tableTextsAsked(view);
        step.publish();
        QApplication::processEvents();
        const QPixmap painted = view->grab();
        ASSERT_FALSE(painted.isNull()) << step.what;
        const std::uint64_t asked = ui::tableTextsAsked(view) - before;
        EXPECT_GT(asked, 0u) << step.what << ": the grid painted its cells";
        EXPECT_LE(asked, static_cast<std::uint64_t>(2 * inView)) << step.what;
        EXPECT_EQ(view->rowAt(0), step.topRow) << step.what;
        EXPECT_EQ(text(step.topRow, 0), step.shown) << step.what;
    }
}

// The model answers every role the grid paints from the table as it is now.
TEST_F(QtTableTest, CellsAndHeadsAreTheTables)
{
    setRows({{L"P-1", L"Oil", L"DN50"}, {L"P-2", L"Steam"}, {L"P-3", L"Water", L"DN80"}});
    ui::TableCells cells;
    cells.filterRow = true;
    cells.filterTexts = {L"", L"Oil"};
    cells.sortMarks = {0, 2, 1};
    cells.textColours = {{0x000000, 0x6E6E6E, 0xFF0000}, {0x00FF00}};
    cells.fills = {{-1, 0xD7D7D7, -1}, {0x0000FF, -1, -1}};
    cells.shade = true;
    core.setTableCells(table->handle(), cells);
    dialog->show();
    QApplication::processEvents();
    QTableView* view = grid();
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* model = view->model();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 3);

    struct Cell {
        int row;
        int column;
        QString text;
        QColor foreground;  // invalid: the grid's own
        QColor background;  // invalid: no fill of the table's
    };
    const Cell expected[] = {
        {0, 0, QStringLiteral("P-1"), QColor(0, 0, 0), QColor()},
        {0, 1, QStringLiteral("Oil"), QColor(110, 110, 110), QColor(215, 215, 215)},
        {0, 2, QStringLiteral("DN50"), QColor(255, 0, 0), QColor()},
        {1, 0, QStringLiteral("P-2"), QColor(0, 255, 0), QColor(0, 0, 255)},
        {1, 2, QString(), QColor(), QColor()},                // a row shorter than the columns
        {2, 1, QStringLiteral("Water"), QColor(), QColor()},  // past the paint's rows
    };
    for (const Cell& c : expected) {
        const QModelIndex at = model->index(c.row, c.column);
        EXPECT_EQ(at.data().toString(), c.text) << c.row << "," << c.column;
        const QVariant foreground = at.data(Qt::ForegroundRole);
        const QVariant background = at.data(Qt::BackgroundRole);
        EXPECT_EQ(foreground.isValid(), c.foreground.isValid()) << c.row << "," << c.column;
        EXPECT_EQ(background.isValid(), c.background.isValid()) << c.row << "," << c.column;
        if (c.foreground.isValid()) {
            EXPECT_EQ(foreground.value<QBrush>().color(), c.foreground) << c.row << "," << c.column;
        }
        if (c.background.isValid()) {
            EXPECT_EQ(background.value<QBrush>().color(), c.background) << c.row << "," << c.column;
        }
        EXPECT_EQ(at.flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    }
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name\n\u25BE "));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Medium\n\u25BE Oil  \u25BC"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Size\n\u25BE   \u25B2"));
    EXPECT_EQ(model->headerData(1, Qt::Vertical).toInt(), 2) << "rows are numbered from 1";
    EXPECT_FALSE(view->alternatingRowColors()) << "the table's paint takes the place of the shade";

    // Without filters, sort marks or paint: the bare titles and the shade.
    ui::TableCells plain;
    plain.shade = true;
    core.setTableCells(table->handle(), plain);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Medium"));
    EXPECT_FALSE(model->index(0, 1).data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(view->alternatingRowColors());
}

// A publication keeps the table's column widths, selected rows and current
// cell, whether it lays the grid out anew (another count of rows) or not.
TEST_F(QtTableTest, APublicationKeepsWidthsSelectionAndCurrentCell)
{
    setRows(numberedRows(50, L"A"));
    dialog->show();
    QApplication::processEvents();
    QTableView* view = grid();
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* what;
        int rows;
        const wchar_t* prefix;
    };
    const Case cases[] = {
        {"as many rows", 50, L"B"},
        {"fewer rows", 40, L"C"},
        {"more rows", 60, L"D"},
    };
    for (const Case& c : cases) {
        setRows(numberedRows(c.rows, c.prefix));
        ui::TableCells cells;
        cells.selectedRows = {2, 5};
        cells.currentRow = 5;
        cells.currentColumn = 2;
        cells.grid = false;
        cells.rowHeaderWidth = 33;
        core.setTableCells(table->handle(), cells);
        QApplication::processEvents();
        ASSERT_EQ(view->model()->rowCount(), c.rows) << c.what;
        EXPECT_EQ(text(c.rows - 1, 0), QString::fromStdWString(c.prefix) + QString::number(c.rows - 1)) << c.what;
        EXPECT_EQ(view->columnWidth(0), 90) << c.what;
        EXPECT_EQ(view->columnWidth(1), 70) << c.what;
        EXPECT_EQ(view->columnWidth(2), 60) << c.what;
        EXPECT_EQ(view->verticalHeader()->width(), 33) << c.what;
        EXPECT_FALSE(view->showGrid()) << c.what;
        QItemSelectionModel* selection = view->selectionModel();
        EXPECT_TRUE(selection->isRowSelected(2, QModelIndex())) << c.what;
        EXPECT_TRUE(selection->isRowSelected(5, QModelIndex())) << c.what;
        EXPECT_FALSE(selection->isRowSelected(3, QModelIndex())) << c.what;
        EXPECT_EQ(view->currentIndex().row(), 5) << c.what;
        EXPECT_EQ(view->currentIndex().column(), 2) << c.what;
    }
    // The window goes before its widget: the model, still reachable until
    // Qt deletes the widget, answers nothing.
    QAbstractItemModel* model = view->model();
    core.destroyWindow(table->handle());
    EXPECT_FALSE(model->index(0, 0).data().isValid());
    EXPECT_FALSE(model->headerData(0, Qt::Horizontal).isValid());
    QApplication::processEvents();
}

}  // namespace
