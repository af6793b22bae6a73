// The shared piping world sets up: a part with two connection points and a graphic with markers.

#include "piping_test_world.h"

namespace pipingtest {
namespace {

class PipingWorldTest : public PipingTest {};

TEST_F(PipingWorldTest, PartsCarryTheirPointsAndMarkers)
{
    zel_WorldObject* flange = part("ZEL-PFLG", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    ASSERT_NE(pointOf(flange, "1"), nullptr);
    ASSERT_NE(pointOf(flange, "2"), nullptr);
    std::vector<zel_XConnectionMarker*> markers;
    partWithGraphic("ZEL-PIPE",
                    {{"1", "VCS-CPX1", zel_Point(0, 0, 0), zel_Vector(-1, 0, 0)},
                     {"2", "VCS-CPX2", zel_Point(1, 0, 0), zel_Vector(1, 0, 0)}},
                    &markers);
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_NE(markers[0]->getConnectionPoint(), nullptr);
    setText(flange, "DN", "100");
    EXPECT_EQ(valueOf(flange, "DN"), "100");
}

}  // namespace
}  // namespace pipingtest
