// A table of more rows than it hands over at once, on the Qt grid, on Qt's
// screenless platform: after a sort chosen in the column head's context
// menu, the grid shows every row it scrolls to (the mouse wheel) with the
// texts and colours the model gives that row, though the table handed over
// only the rows about its view when it sorted.

#include "table_view_test_world.h"

#include "info_qt_application.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"

#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <cstdlib>
#include <memory>
#include <string>

namespace zel_Table_rowsOnDemand_qt_test_cpp {

// More rows than a table hands over in one publication.
constexpr int kLines = zel_Table::kRowsHandedOver + 470;

class TableRowsOnDemandQtTest : public tableviewtest::TableViewWorld {
protected:
    static void SetUpTestSuite() { ::setenv("QT_QPA_PLATFORM", "offscreen", 1); }

    void SetUp() override
    {
        TableViewWorld::SetUp();
        // Lines numbered against the order of their making: the sort by
        // name turns the table upside down.
        const wchar_t* media[] = {L"Water", L"Oil", L"Steam", L"Air"};
        for (int i = 0; i < kLines; ++i) {
            zel_WorldObject* object = world("ZEL-PIPE");
            const std::wstring name = L"Line " + std::to_wstring(kLines - i);
            object->setName(zel_UcString(name.c_str()));
            object->setPropertyText(vc_String(L"TV_MEDIUM"), vc_String(media[i % 4]), false);
            object->setPropertyText(vc_String(L"TV_SIZE"), vc_String(std::to_wstring(i % 7).c_str()), false);
            objects.append(object);
        }
        infotest::qtApplication();
        presenter = std::make_unique<ui::QtPresenter>(core);
        core.setPresenter(presenter.get());
        host = std::make_unique<VDialog>(VFrame{0, 0, 1100, 700}, nullptr, std::wstring(L"Pipes"));
        host->show();
        view = newView(600, 12);
        view->setFlags(2);
        view->setObjects(&objects, 0, true);
        view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;TV_SIZE", ";"));
        view->table()->redraw();
        settle();
        grid = qobject_cast<QTableView*>(presenter->widget(view->table()->handle()));
    }
    void TearDown() override
    {
        host.reset();
        core.setPresenter(nullptr);
        presenter.reset();
        TableViewWorld::TearDown();
    }

    void settle() const
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // The right button on the column's head, and the menu's first entry
    // ("Sort up") clicked in the menu that shows.
    void sortUpByTheHead(int column)
    {
        QObject guard;
        bool chosen = false;
        QTimer::singleShot(0, &guard, [&chosen] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (popup == nullptr)
                return;
            for (QAction* action : popup->actions())
                if (!action->isSeparator()) {
                    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
                    chosen = true;
                    return;
                }
        });
        QHeaderView* head = grid->horizontalHeader();
        const QPoint at(head->sectionViewportPosition(column) + head->sectionSize(column) / 2, head->height() / 4);
        QTest::mouseClick(head->viewport(), Qt::RightButton, {}, at);
        settle();
        ASSERT_TRUE(chosen) << "the head's context menu showed";
    }
    // The grid scrolls at once; the table hears of it in the work it posts
    // (handled at settle), and the grid paints what it scrolled to before.
    void wheelDown(int notches)
    {
        const QPoint at = grid->viewport()->rect().center();
        QWheelEvent wheel(at, grid->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(grid->viewport(), &wheel);
    }
    // Every cell of the rows the grid shows has the model's text and colour.
    void expectRowsInViewAsModelled(const std::string& step)
    {
        zel_TableModel* model = view->tableModel();
        const int top = grid->rowAt(0);
        int bottom = grid->rowAt(grid->viewport()->height() - 1);
        if (bottom < 0)
            bottom = grid->model()->rowCount() - 1;
        ASSERT_GE(top, 0) << step;
        // The grid paints what it shows; the paint asks for the cells.
        grid->viewport()->grab();
        for (int r = top; r <= bottom; ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex cell = grid->model()->index(r, c);
                const zel_TableModel::CellPaint paint = model->paintCell(view->table(), r, c);
                ASSERT_EQ(cell.data().toString().toStdWString(), std::wstring(paint.text.asWChar()))
                    << step << " row " << r << " column " << c;
                const QVariant colour = cell.data(Qt::ForegroundRole);
                ASSERT_TRUE(colour.canConvert<QBrush>()) << step << " row " << r << " column " << c;
                ASSERT_EQ(static_cast<std::int32_t>(colour.value<QBrush>().color().rgb() & 0xFFFFFF), paint.textColour)
                    << step << " row " << r << " column " << c;
            }
    }

    std::unique_ptr<ui::QtPresenter> presenter;
    zel_TableView* view = nullptr;
    QTableView* grid = nullptr;
};

TEST_F(TableRowsOnDemandQtTest, RowsScrolledToAfterASortShowTheirSortedTexts)
{
    ASSERT_NE(grid, nullptr);
    const int rows = tableviewtest::kObjectCount - 1 + kLines;  // the deleted one hidden
    ASSERT_EQ(grid->model()->rowCount(), view->rowCount());
    ASSERT_GE(view->rowCount(), rows);
    expectRowsInViewAsModelled("shown");

    sortUpByTheHead(0);
    ASSERT_EQ(tableviewtest::narrow(view->rowObject(0)->name()), "Line 1") << "sorted by the names";
    ASSERT_EQ(tableviewtest::narrow(view->rowObject(1)->name()), "Line 2");
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), QStringLiteral("Line 1"));
    expectRowsInViewAsModelled("sorted");

    // Far below the rows the table handed over with the sort.
    const ui::WindowInfo* info = core.info(view->table()->handle());
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->rowsPending.size(), static_cast<std::size_t>(view->rowCount()));
    EXPECT_NE(info->rowsPending[700], 0) << "the sort handed over the rows about the view only";
    EXPECT_EQ(info->rowsPending[1], 0);
    for (int turn = 0; turn < 200 && grid->rowAt(0) < 600; ++turn)
        wheelDown(3);
    const int top = grid->rowAt(0);
    ASSERT_GT(top, zel_Table::kRowsAboutView + view->table()->visibleRowCount()) << "the grid scrolled far down";
    EXPECT_EQ(grid->model()->index(top, 0).data().toString().toStdWString(),
              std::wstring(view->rowObject(top)->name().asWChar()));
    expectRowsInViewAsModelled("scrolled down after the sort");
    settle();
    expectRowsInViewAsModelled("scrolled down, the table told");

    // To the end: the last rows are the pumps and valves ("Pump", "Valve").
    grid->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    settle();
    expectRowsInViewAsModelled("at the end");
    const int last = grid->model()->rowCount() - 1;
    EXPECT_EQ(grid->model()->index(last, 0).data().toString(), QStringLiteral("Valve 10"));
}

}  // namespace zel_Table_rowsOnDemand_qt_test_cpp
