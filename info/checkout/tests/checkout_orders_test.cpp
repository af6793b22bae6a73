// The change orders of the project that a check-out takes along: the open
// ones only. Deciding that reads each order's "FINISHED" value, and every
// value read goes back to its order (the leak check of the test run sees
// any that does not).

#include "checkout_world.h"

#include "gi_CheckOut.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace checkout_orders_test {

using Names = std::set<std::string>;

class CheckOutOrdersTest : public cotest::CheckOutWorldTest {
protected:
    void SetUp() override
    {
        CheckOutWorldTest::SetUp();
        buildPlant();
    }
    zel_WorldObject* order(const wchar_t* name, const wchar_t* finished)
    {
        zel_WorldObject* made = named("VCS-ORDR", name);
        if (finished)
            made->setPropertyText(vc_String(L"FINISHED"), vc_String(finished), false);
        project->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
};

TEST_F(CheckOutOrdersTest, OnlyOpenOrdersGoAlong)
{
    order(L"CO-OPEN", L"NO");
    order(L"CO-DONE", L"YES");
    order(L"CO-NONE", nullptr);
    gi_CheckOut dialog;
    dialog.project = project;
    dialog.objects.append(pump);
    dialog.options = gi_CheckOutOption::MajorObjects;
    dialog.clientDbName = vc_String(cotest::kWorkDb);
    dialog.selectObjects();
    const Names chosen = names(dialog.checkOutObjects());
    EXPECT_EQ(chosen.count("CO-OPEN"), 1U);
    EXPECT_EQ(chosen.count("CO-DONE"), 0U);
    EXPECT_EQ(chosen.count("CO-NONE"), 0U);
}

}  // namespace checkout_orders_test
