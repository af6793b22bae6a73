// The table view's labels, filters, sorting and sums on the shared world.

#include "table_view_test_world.h"

namespace {

using tableviewtest::TableViewWorld;

class TableViewCore : public TableViewWorld {};

TEST_F(TableViewCore, TheWorldHoldsThirtyObjectsAndItsLabels)
{
    EXPECT_EQ(objects.count(), 30u);
    EXPECT_TRUE(all[tableviewtest::kDeletedPosition]->isDeleted());
    ASSERT_NE(storedLabel("USER_A"), nullptr);
    EXPECT_EQ(std::string(storedLabel("ZEL-PIPE")->getTableProperties().asChar()), "P_name:TV_MEDIUM:TV_SIZE");
}

}  // namespace
