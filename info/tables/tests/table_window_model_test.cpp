// The table model's column widths and its filter buttons: a new width moves
// the heads, so the buttons hide until the heads are painted again.

#include "table_view_test_world.h"

#include "zel_SelectListButton.h"

#include <gtest/gtest.h>

namespace table_window_model_test_cpp {

using tableviewtest::TableViewWorld;

TEST_F(TableViewWorld, ANewColumnWidthHidesTheFilterButtonsUntilTheHeadsArePainted)
{
    zel_TableView* view = newView();
    view->setObjects(&objects, 1, true);
    zel_TableModel* model = view->tableModel();
    ASSERT_FALSE(view->filterButtons().empty());
    const struct {
        int width;
        int stored;
        int answer;
        int column;
    } cases[] = {
        {90, 90, 1, 0},
        {0, 160, 1, 0},  // no width: the default
        {-5, 160, 1, 0},
        {70, 160, 0, 99},  // no such column: nothing stored, the buttons stay
    };
    for (const auto& c : cases) {
        for (zel_SelectListButton* button : view->filterButtons())
            button->show();
        EXPECT_EQ(model->setColumnWidth(c.column, c.width), c.answer) << c.width;
        EXPECT_EQ(model->columnWidth(c.column), c.stored) << c.width;
        for (zel_SelectListButton* button : view->filterButtons())
            EXPECT_EQ(button->isHidden(), c.answer == 1) << c.width;
    }
}

}  // namespace table_window_model_test_cpp
