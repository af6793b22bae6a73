// What the table model paints on a table view's window: text colours by the
// state of the value, striped rows and grid cells, the filter buttons and
// sort arrows placed in the column heads and hidden again.

#include "table_view_test_world.h"

#include "zel_SelectListButton.h"

#include <gtest/gtest.h>

namespace {

using tableviewtest::TableViewWorld;

class TableModelPaint : public TableViewWorld {
protected:
    // A view over the pipes 01..05 with the name and medium columns.
    zel_TableView* pipesView(int buildButtons = 0)
    {
        pick(rows, {0, 1, 2, 4, 5});
        zel_TableView* view = newView();
        view->setObjects(&rows, buildButtons, true);
        view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;NOTHERE", ";"));
        return view;
    }
    vc_Collection<zel_PropertyObject> rows;
};

TEST_F(TableModelPaint, ShadeAndGridFillAndFrameByRowParity)
{
    zel_TableView* view = pipesView();
    zel_Table* table = view->table();
    zel_TableModel* model = view->tableModel();
    struct Case {
        int shade;
        int grid;
        int row;
        std::int32_t fill;
        std::int32_t frame;
    };
    const Case cases[] = {
        {0, 0, 1, -1, -1},
        {0, 1, 1, -1, -1},
        {1, 0, 0, -1, -1},
        {1, 0, 1, 0xD7D7D7, -1},
        {1, 0, 3, 0xD7D7D7, -1},
        {1, 1, 0, 0xFFFFFF, 0x6E6E6E},
        {1, 1, 1, 0xD7D7D7, 0x6E6E6E},
        {1, 1, 2, 0xFFFFFF, 0x6E6E6E},
    };
    for (const Case& c : cases) {
        table->setShade(c.shade);
        table->setGrid(c.grid);
        const zel_TableModel::CellPaint paint = model->paintCell(table, c.row, 0);
        SCOPED_TRACE(testing::Message() << "shade " << c.shade << " grid " << c.grid << " row " << c.row);
        EXPECT_TRUE(paint.painted);
        EXPECT_EQ(paint.fill, c.fill);
        EXPECT_EQ(paint.frame, c.frame);
    }
}

TEST_F(TableModelPaint, TextRectangleIsTheCellInsetAndOneLower)
{
    zel_TableView* view = pipesView();
    zel_Table* table = view->table();
    const VFrame cell = table->cellRect(2, 1);
    EXPECT_EQ(cell.x, table->rowHeaderWidth() + view->tableModel()->columnWidth(0));
    EXPECT_EQ(cell.y, table->headerHeight() + 2 * view->tableModel()->rowHeight(2));
    const zel_TableModel::CellPaint paint = view->tableModel()->paintCell(table, 2, 1);
    EXPECT_EQ(paint.cell.x, cell.x);
    EXPECT_EQ(paint.textRect.x, cell.x + 2);
    EXPECT_EQ(paint.textRect.width, cell.width - 4);
    EXPECT_EQ(paint.textRect.y, cell.y + 2);
    EXPECT_EQ(paint.textRect.height, cell.height - 2);
    EXPECT_EQ(std::wstring(paint.text.asWChar()), L"Steam") << "pipe 03";
}

TEST_F(TableModelPaint, RowsPastTheCountPaintNothing)
{
    zel_TableView* view = pipesView();
    EXPECT_FALSE(view->tableModel()->paintCell(view->table(), 6, 0).painted);
    EXPECT_FALSE(view->tableModel()->paintCell(nullptr, 0, 0).painted);
    EXPECT_TRUE(view->tableModel()->paintCell(view->table(), 4, 0).painted);
}

TEST_F(TableModelPaint, TextColourTellsTheStateOfTheValue)
{
    zel_TableView* view = pipesView();
    zel_TableModel* model = view->tableModel();
    EXPECT_EQ(model->paintCell(view->table(), 0, 0).textColour, 0x000000) << "an editable name";
    const zel_TableModel::CellPaint missing = model->paintCell(view->table(), 0, 2);
    EXPECT_EQ(missing.textColour, 0x6E6E6E) << "a property the object has not";
    struct Case {
        int colourClass;
        std::int32_t colour;
    };
    for (const Case& c : {Case{1, 0x000000}, Case{2, 0x6E6E6E}, Case{3, 0x0000FF}, Case{4, 0x007F00}, Case{5, 0xBE3200},
                          Case{0, 0x000000}})
        EXPECT_EQ(zel_TableModel::colourOfClass(c.colourClass), c.colour) << c.colourClass;
}

TEST_F(TableModelPaint, CrossMarkIsRedWhateverTheClass)
{
    all[1]->setPropertyText(vc_String(L"TV_MEDIUM"), vc_String(L"hot [X] steam"), false);
    zel_TableView* view = pipesView();
    zel_TableModel* model = view->tableModel();
    EXPECT_EQ(model->paintCell(view->table(), 1, 1).textColour, 0x000000) << "highlighting off";
    model->setCrossMarkHighlight(1);
    EXPECT_EQ(model->paintCell(view->table(), 1, 1).textColour, 0xFF0000);
    EXPECT_EQ(model->paintCell(view->table(), 0, 1).textColour, 0x000000) << "no mark";
}

TEST_F(TableModelPaint, HeadsPlaceTheirButtonsAndHidingHidesThemAll)
{
    zel_TableView* view = pipesView(1);
    zel_TableModel* model = view->tableModel();
    std::vector<zel_SelectListButton*>& buttons = model->filterButtons(false);
    ASSERT_EQ(model->hasTypeFilter(), 1);
    ASSERT_GE(buttons.size(), 4u) << "the type button and one per column";
    const zel_TableModel::HeadPaint first = model->paintColumnHead(view->table(), 0);
    EXPECT_EQ(first.typeButton, buttons[0]);
    EXPECT_EQ(first.button, buttons[1]);
    EXPECT_EQ(buttons[0]->typeFilterMode(), 1);
    EXPECT_FALSE(buttons[1]->isHidden());
    const zel_TableModel::HeadPaint second = model->paintColumnHead(view->table(), 1);
    EXPECT_EQ(second.typeButton, nullptr);
    EXPECT_EQ(second.button, buttons[2]);
    // The button stands inside its head.
    const VFrame at = buttons[2]->frame();
    EXPECT_GE(at.x, second.head.x);
    EXPECT_LE(at.x + at.width, second.head.x + second.head.width);
    EXPECT_EQ(std::wstring(second.title.asWChar()), std::wstring(model->columnTitle(1).asWChar()));
    EXPECT_EQ(second.titleRect.y, second.head.y + 2);

    model->hideFilterButtons();
    for (zel_SelectListButton* button : buttons)
        EXPECT_TRUE(button->isHidden());
}

TEST_F(TableModelPaint, SumModeMovesTheTypeButtonAndLeavesTheCountColumnBare)
{
    zel_TableView* view = pipesView(1);
    zel_TableModel* model = view->tableModel();
    std::vector<zel_SelectListButton*>& buttons = model->filterButtons(false);
    ASSERT_GE(buttons.size(), 4u);
    model->sumByColumn(1);
    ASSERT_TRUE(model->isSumMode());
    const zel_TableModel::HeadPaint count = model->paintColumnHead(view->table(), 0);
    EXPECT_EQ(count.typeButton, nullptr);
    EXPECT_EQ(count.button, nullptr);
    const zel_TableModel::HeadPaint first = model->paintColumnHead(view->table(), 1);
    EXPECT_EQ(first.typeButton, buttons[0]);
    EXPECT_EQ(first.button, buttons[1]) << "label column 0";
    EXPECT_EQ(model->paintColumnHead(view->table(), 2).button, buttons[2]);
}

TEST_F(TableModelPaint, SortArrowsFollowTheSortList)
{
    zel_TableView* view = pipesView();
    zel_TableModel* model = view->tableModel();
    zel_Table* table = view->table();
    EXPECT_EQ(model->paintColumnHead(table, 0).arrow, nullptr) << "no sort";
    model->toggleSortColumn(1, true);
    model->toggleSortColumn(0, false);
    const zel_TableModel::HeadPaint name = model->paintColumnHead(table, 0);
    const zel_TableModel::HeadPaint medium = model->paintColumnHead(table, 1);
    ASSERT_EQ(model->sortArrows(false).size(), 2u);
    ASSERT_NE(name.arrow, nullptr);
    ASSERT_NE(medium.arrow, nullptr);
    EXPECT_FALSE(name.arrow->ascending);
    EXPECT_TRUE(medium.arrow->ascending);
    EXPECT_EQ(medium.arrow->frame.x, medium.head.x + medium.head.width - 28);
    EXPECT_EQ(medium.arrow->frame.y, medium.head.y + 6);
    EXPECT_EQ(medium.arrow->frame.width, 8);
    EXPECT_EQ(medium.arrow->frame.height, 7);
    EXPECT_TRUE(medium.arrow->shown);
    EXPECT_EQ(model->paintColumnHead(table, 2).arrow, nullptr) << "not sorted";

    model->hideSortArrows(view);
    for (const zel_TableModel::SortArrow& arrow : model->sortArrows(false))
        EXPECT_FALSE(arrow.shown);

    // Taking a column out drops every arrow; the rest come back when painted.
    model->toggleSortColumn(1, true);
    EXPECT_TRUE(model->sortArrows(false).empty());
    EXPECT_EQ(model->paintColumnHead(table, 1).arrow, nullptr);
    const zel_TableModel::HeadPaint again = model->paintColumnHead(table, 0);
    ASSERT_NE(again.arrow, nullptr);
    EXPECT_EQ(model->sortArrows(false).size(), 1u);

    model->clearSort();
    EXPECT_TRUE(model->sortArrows(false).empty());
}

TEST_F(TableModelPaint, PartnerViewsKeepTheirOwnArrowsAndButtons)
{
    pick(rows, {0, 1, 2});
    zel_TableView* first = newView();
    first->setObjects(&rows, 1, true);
    zel_TableView* second = newView(1000, 10, first);
    zel_TableModel* model = first->tableModel();
    ASSERT_EQ(second->tableModel(), model);
    ASSERT_TRUE(model->hasSecondView());
    EXPECT_FALSE(model->usesPartnerLists(first->table()));
    EXPECT_TRUE(model->usesPartnerLists(second->table()));
    EXPECT_EQ(second->table()->partnerTable(false), first->table());

    model->toggleSortColumn(0, true);
    model->paintColumnHead(second->table(), 0);
    ASSERT_EQ(model->sortArrows(false).size(), 1u);
    ASSERT_EQ(model->sortArrows(true).size(), 1u);
    EXPECT_EQ(model->sortArrows(false)[0].table, first->table());
    EXPECT_EQ(model->sortArrows(true)[0].table, second->table());
    EXPECT_TRUE(model->sortArrows(true)[0].shown);
    EXPECT_FALSE(model->sortArrows(false)[0].shown) << "painted on the second view only";

    // A busy partner is no partner, unless asked for always.
    first->table()->setForwarding(true);
    EXPECT_EQ(second->table()->partnerTable(false), nullptr);
    EXPECT_EQ(second->table()->partnerTable(true), first->table());
    first->table()->setForwarding(false);

    model->releaseHeadControls();
    EXPECT_TRUE(model->filterButtons(false).empty());
    EXPECT_TRUE(model->filterButtons(true).empty());
    EXPECT_TRUE(model->sortArrows(false).empty());
}

}  // namespace
