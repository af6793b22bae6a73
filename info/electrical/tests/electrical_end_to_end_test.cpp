// The electrical utilities together: a terminal row assigned to a row of a
// cabinet through the special links, and what the wiring utility and the
// built-in lists answer about the moved terminals and their cable before and
// after.

#include "special_link_test_world.h"

#include "giu_SpecialLink.h"
#include "owu_ElectricUtil.h"
#include "zel_Property.h"

#include <gtest/gtest.h>

namespace electrictest {
namespace electrical_end_to_end_test {

using Table = std::vector<std::wstring>;

class ElectricalEndToEndTest : public SpecialLinkTest {
protected:
    // The names of a list built-in's objects, "<none>" without an answer.
    std::wstring listOf(zel_PropertyObject* object, const wchar_t* name)
    {
        zel_Property* answer = object->getProperty(zel_UcString(name));
        if (!answer)
            return L"<none>";
        std::wstring names = answer->objects() ? namesOf(*answer->objects()) : L"";
        object->deleteProperty(answer);
        return names;
    }
};

TEST_F(ElectricalEndToEndTest, ARowJoinedToACabinetRowTakesItsTerminalsBridgesAndCableAlong)
{
    // A terminal sits in one row: a row that takes it takes it from its old one.
    rule("ZEL-TROW;ZEL-TERM;1:n;STRUCTURE;");
    const CabinetPlant p = buildCabinetPlant();
    // A row of another device outside any cabinet, its two terminals bridged,
    // and a cable from the first to a motor, filed under a plant.
    zel_WorldObject* outside = make("ZEL-TROW", L"X9");
    set(outside, "DEVICE", L"X9");
    zel_WorldObject* n1 = terminal(outside, L"001", L"001");
    n1->setName(zel_UcString(L"n1"));
    zel_WorldObject* n2 = terminal(outside, L"002", L"001");
    n2->setName(zel_UcString(L"n2"));
    zel_WorldObject* motor = make("ZEL-MOTR", L"M9");
    zel_WorldObject* cable = make("ZEL-ECAB", L"K9");
    set(cable, "OJM_CALCCABLENO", L"W9.1");
    set(cable, "COUNTABLEFLAG", L"1");
    set(cable, "OJM_PCIRCCOUNTER", L"");
    wire(cable, L"K9.1", n1, L"E", motor, L"U");
    // A structure object, as plants are: the cable's wires are filed under it too.
    zel_WorldObject* plantObject = make("ZEL-PLNT", L"P1");
    plantObject->setKindCode(1);
    link(plantObject, cable);

    owu_ElectricUtil wiring;
    zel_PropertyObject* aEnd = nullptr;
    zel_PropertyObject* eEnd = nullptr;
    wiring.cableEnds(cable, aEnd, eEnd);
    EXPECT_EQ(nameOf(aEnd) + L"-" + nameOf(eEnd), L"X9-M9");
    EXPECT_EQ(listOf(plantObject, L"P_usedcvcobjects"), L"") << "the row lies in no cabinet yet";

    giu_SpecialLink().linkSpecial(p.R1, outside);

    // The moved terminals are numbered after the row's own and keep one bridge.
    EXPECT_EQ(numbering(p.R1),
              (Table{L"001 001 -", L"002 002 B1", L"003 003 B1", L"004 004 -", L"n1 005 005", L"n2 006 005"}));
    vc_Collection<zel_PropertyObject> bridged;
    wiring.bridgedTerminals(n1, bridged);
    EXPECT_EQ(namesOf(bridged), L"n2");
    EXPECT_TRUE(subs(outside, 8, "ZEL-TERM").empty());
    bridged.clear();
    wiring.bridgedTerminals(p.T4, bridged);
    EXPECT_EQ(namesOf(bridged), L"") << "the bridges of the row and of the moved terminals stay apart";

    // The cable now ends at the cabinet's row: the cabinet is used, and the
    // cable is no cabinet-internal one, so it keeps its circuit counter.
    wiring.cableEnds(cable, aEnd, eEnd);
    EXPECT_EQ(nameOf(aEnd) + L"-" + nameOf(eEnd), L"X1-M9");
    EXPECT_EQ(listOf(plantObject, L"P_usedcvcobjects"), L"C1");
    EXPECT_FALSE(wiring.fileCabinetInternalCable(cable));
    wiring.refreshCableNumbering(plantObject);
    EXPECT_EQ(valueOf(cable, "OJM_PCIRCCOUNTER"), L"1");
}

}  // namespace electrical_end_to_end_test
}  // namespace electrictest
