// The electrical test world as the other electrical tests rely on it.

#include "electric_test_world.h"

#include "zel_ConnectionPoint.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

namespace electrictest {
namespace world_test {

class ElectricWorldTest : public ElectricTest {};

TEST_F(ElectricWorldTest, CabinetPlantIsWiredAsDrawn)
{
    const CabinetPlant p = buildCabinetPlant();
    vc_Collection<zel_PropertyObject> wires;
    p.K1->collectSubObjectsBySpec(wires, 4, zel_TokenString("ZEL-WIRE", ","), zel_TokenString("", ","));
    EXPECT_EQ(namesOf(wires), L"K1.1,K1.2,SCREEN");

    vc_Collection<zel_ConnectionPoint> partners;
    point(p.K1_1, L"1")->getConnectedPoints(partners);
    ASSERT_EQ(partners.count(), 1u);
    EXPECT_EQ(partners.at(0)->getGraphicObject(), p.T1);

    vc_Collection<zel_PropertyObject> terminals;
    p.R1->collectSubObjectsBySpec(terminals, 8, zel_TokenString("ZEL-TERM", ","), zel_TokenString("", ","));
    EXPECT_EQ(namesOf(terminals), L"001,002,003,004");
    EXPECT_EQ(valueOf(p.T2, "BRIDGE_ID"), L"B1");
    EXPECT_EQ(valueOf(p.KC, "CONNECTION_B"), L"14");
    EXPECT_EQ(valueOf(p.T1, "MISSING"), L"");
}

}  // namespace world_test
}  // namespace electrictest
