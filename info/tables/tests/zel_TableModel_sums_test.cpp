// Sum mode over interleaved rows: every row joins the group of the first
// row equal to it, the groups keep the order of their first rows.

#include "table_view_test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tableviewtest::TableViewWorld;

class TableModelSums : public TableViewWorld {};

TEST_F(TableModelSums, InterleavedTextsFormGroupsInFirstRowOrder)
{
    zel_TableView* view = newView();
    view->setObjects(&objects, 0, true);
    view->setColumnProperties(zel_TokenString("TV_MEDIUM", ";"));
    zel_TableModel* model = view->tableModel();
    // The rows of each medium before summing, in row order.
    std::vector<std::vector<zel_PropertyObject*>> expected(3);
    for (int row = 0; row < model->rowCount(); ++row) {
        const std::wstring medium = model->cellText(row, 0).asWChar();
        const int group = medium == L"Water" ? 0 : (medium == L"Oil" ? 1 : 2);
        expected[static_cast<std::size_t>(group)].push_back(model->rowObject(row));
    }
    model->sumByColumn(0);
    ASSERT_TRUE(model->isSumMode());
    ASSERT_EQ(model->rowCount(), 3);
    const wchar_t* media[] = {L"Water", L"Oil", L"Steam"};
    for (int group = 0; group < 3; ++group) {
        EXPECT_EQ(std::wstring(model->cellText(group, 1).asWChar()), media[group]);
        const std::vector<zel_PropertyObject*>& want = expected[static_cast<std::size_t>(group)];
        EXPECT_EQ(model->groupCount(group), static_cast<int>(want.size()));
        vc_Collection<zel_PropertyObject> members;
        model->groupMembers(group, members);
        // The members beside the group's first row, in row order.
        ASSERT_EQ(members.count() + 1, want.size());
        for (std::uint32_t i = 0; i < members.count(); ++i)
            EXPECT_EQ(members.at(i), want[i + 1]) << group << " " << i;
    }
}

TEST_F(TableModelSums, RowsDifferingInAnyOtherColumnStayApart)
{
    // Medium and size together repeat only after thirty rows: no two rows join.
    zel_TableView* view = newView();
    view->setObjects(&objects, 0, true);
    view->setColumnProperties(zel_TokenString("TV_MEDIUM;TV_SIZE", ";"));
    zel_TableModel* model = view->tableModel();
    const int rows = model->rowCount();
    model->sumByColumn(0);
    EXPECT_EQ(model->rowCount(), rows);
    EXPECT_EQ(model->groupCount(rows - 1), 1);
}

}  // namespace
