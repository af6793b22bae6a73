// The electrical list built-ins: cabinets told apart by their plant number,
// the cabinets that an object's wiring and cables use, aggregates, the cables
// of an object with the switch "QUINTAR" off and on, and the table lines of
// the lowest areas.

#include "builtins_electric_support.h"

#include "zel_ListProperty.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

namespace electrictest {
namespace builtins_electric_test {

using builtins_electric::ElectricListTest;

using BuiltinsElectric = ElectricListTest;

// Cabinets under one plant: the plant number decides, "CVC" at its start
// with case ignored; one without a plant number is in both lists.
TEST_F(BuiltinsElectric, CabinetsAreToldApartByPlantNumber)
{
    zel_WorldObject* plant = make("ZEL-PLNT", L"P");
    zel_WorldObject* upper = make("ZEL-CABI", L"CVC-upper", "OJM_PLANTNO", L"CVC1");
    zel_WorldObject* lower = make("ZEL-CABI", L"cvc-lower", "OJM_PLANTNO", L"cvc7");
    zel_WorldObject* inside = make("ZEL-CABI", L"inside", "OJM_PLANTNO", L"XCVC");
    zel_WorldObject* none = make("ZEL-CABI", L"unnumbered");
    zel_WorldObject* low = make("ZEL-CABI", L"low", "OJM_PLANTNO", L"LV1");
    zel_WorldObject* bare = make("ZEL-CABI", L"bare");
    for (zel_WorldObject* cabinet : {upper, lower, inside, none, low})
        link(plant, cabinet);
    // Not a cabinet, and a cabinet below it: neither is a direct cabinet.
    zel_WorldObject* area = under(plant, "ZEL-AREA", L"area");
    under(area, "ZEL-CABI", L"deep");

    expectLists({
        {L"P_lvobjects", plant, L"inside,unnumbered,low"},
        {L"P_cvcobjects", plant, L"CVC-upper,cvc-lower,unnumbered"},
        // Words after the first are not read.
        {L"P_lvobjects.anything.else", plant, L"inside,unnumbered,low"},
        {L"P_cvcobjects.x", plant, L"CVC-upper,cvc-lower,unnumbered"},
        // No cabinets: an empty list, still a list.
        {L"P_lvobjects", bare, L""},
        {L"P_cvcobjects", bare, L""},
        {L"P_lvobjects", area, L"deep"},
    });
}

TEST_F(BuiltinsElectric, AggregatesNeedFiveCharacters)
{
    zel_WorldObject* root = make("ZEL-PLNT", L"root");
    zel_WorldObject* four = make("VCS-AKSA", L"four", "OJM_AGGREGATE", L"ABCD");
    zel_WorldObject* five = make("VCS-AKSA", L"five", "OJM_AGGREGATE", L"ABCDE");
    zel_WorldObject* missing = make("VCS-AKSA", L"missing");
    for (zel_WorldObject* aggregate : {four, five, missing})
        link(root, aggregate);
    // Below an aggregate the walk goes on; below anything else it does not.
    under(five, "VCS-AKSA", L"nested")->setPropertyText(vc_String("OJM_AGGREGATE"), vc_String(L"123456"), false);
    zel_WorldObject* other = make("ZEL-AREA", L"other", "OJM_AGGREGATE", L"LONGTEXT");
    link(root, other);
    under(other, "VCS-AKSA", L"hidden")->setPropertyText(vc_String("OJM_AGGREGATE"), vc_String(L"123456"), false);

    expectLists({
        {L"P_aksaobjects", root, L"five,nested"},
        {L"P_aksaobjects", five, L"nested"},
        {L"P_aksaobjects", missing, L""},
    });
}

// Switch off: the cables of the tree whose "OJM_FROM" or "OJM_TO" holds the
// plant number, case-sensitive, anywhere in the text.
TEST_F(BuiltinsElectric, DirectCablesByPlantNumberWithSwitchOff)
{
    zel_WorldObject* cabinet = make("ZEL-CABI", L"C", "OJM_PLANTNO", L"=A1");
    zel_WorldObject* from = cable(cabinet, L"from");
    set(from, "OJM_FROM", L"x=A1y");
    zel_WorldObject* to = cable(cabinet, L"to");
    set(to, "OJM_FROM", L"=B2");
    set(to, "OJM_TO", L"=A1");
    set(cable(cabinet, L"case"), "OJM_FROM", L"=a1");
    cable(cabinet, L"plain");
    // Not a cable, though its text holds the number.
    zel_WorldObject* area = under(cabinet, "ZEL-AREA", L"area");
    set(area, "OJM_FROM", L"=A1");
    set(cable(area, L"deep"), "OJM_TO", L"+=A1+");
    zel_WorldObject* unnumbered = make("ZEL-CABI", L"U");
    zel_WorldObject* any = cable(unnumbered, L"any");
    set(any, "OJM_FROM", L"whatever");
    cable(unnumbered, L"empty");
    under(unnumbered, "ZEL-AREA", L"noCable");

    const auto off = quintar(false);
    expectLists({
        {L"P_directcables", cabinet, L"from,to,deep"},
        {L"P_directcables.more", cabinet, L"from,to,deep"},
        // The empty plant number is in every text.
        {L"P_directcables", unnumbered, L"any,empty"},
        {L"P_directcables", from, L""},
    });
}

// Switch on: the cables of the tree connected to the object or to something
// from which the walk up over cabinets and areas reaches it, then the cables
// of their circuits, then those of the object's "VCE-AKSG" groups.
TEST_F(BuiltinsElectric, DirectCablesByConnectionWithSwitchOn)
{
    zel_WorldObject* cabinet = make("ZEL-CABI", L"C", "OJM_PLANTNO", L"=A1");
    zel_WorldObject* area = under(cabinet, "ZEL-AREA", L"A");
    zel_WorldObject* row = under(area, "ZEL-TROW", L"X1");
    zel_WorldObject* motor = make("ZEL-MOTR", L"M");
    zel_WorldObject* direct = cable(cabinet, L"direct");
    connect(direct, L"1", cabinet, L"P1");
    zel_WorldObject* viaArea = cable(area, L"viaArea");
    connect(viaArea, L"2", area, L"P1");
    // The walk up collects only cabinets and areas: from a row it goes on
    // through the area, from a terminal it stops at once.
    zel_WorldObject* viaRow = cable(cabinet, L"viaRow");
    connect(viaRow, L"1", row, L"P1");
    zel_WorldObject* viaTerminal = cable(cabinet, L"viaTerminal");
    connect(viaTerminal, L"2", terminal(row, L"001"), L"E");
    zel_WorldObject* outside = cable(cabinet, L"outside");
    connect(outside, L"1", motor, L"P1");
    // A circuit of a kept cable brings its other cables, once each.
    zel_WorldObject* circuit = make("ZEL-PCIR", L"circuit");
    link(circuit, direct);
    link(circuit, viaArea);
    cable(circuit, L"fromCircuit");
    zel_WorldObject* group = under(circuit, "VCE-SGRP", L"signals");
    cable(group, L"inSignals");
    // A circuit of a dropped cable brings nothing.
    zel_WorldObject* dropped = make("ZEL-LCIR", L"dropped");
    link(dropped, outside);
    cable(dropped, L"notFromDropped");
    // Groups of the object: their cables come last, the kept ones once.
    zel_WorldObject* groups = under(cabinet, "VCE-AKSG", L"G");
    cable(groups, L"grouped");
    link(groups, direct);
    zel_WorldObject* lonely = make("ZEL-CABI", L"lonely");

    const auto on = quintar(true);
    expectLists({
        {L"P_directcables", cabinet, L"direct,viaArea,viaRow,fromCircuit,inSignals,grouped"},
        // From the area: its own cable, then the rest of that cable's circuit.
        {L"P_directcables", area, L"viaArea,direct,fromCircuit,inSignals"},
        {L"P_directcables", lonely, L""},
    });
}

// The cabinets above the wires at the terminals of the tree, in the order
// found, less the CVC cabinets.
TEST_F(BuiltinsElectric, UsedLowVoltageCabinetsThroughWires)
{
    zel_WorldObject* cabinet = make("ZEL-CABI", L"C", "OJM_PLANTNO", L"LV0");
    zel_WorldObject* area = under(cabinet, "ZEL-AREA", L"A");
    zel_WorldObject* row = under(area, "ZEL-TROW", L"X1");
    zel_WorldObject* t1 = terminal(row, L"001");
    zel_WorldObject* t2 = terminal(row, L"002");
    zel_WorldObject* t3 = terminal(row, L"003");

    // A wire of a cable in a circuit of another cabinet.
    zel_WorldObject* far = make("ZEL-CABI", L"far", "OJM_PLANTNO", L"=LV2");
    zel_WorldObject* circuit = under(far, "ZEL-PCIR", L"circuit");
    wire(cable(circuit, L"K1"), L"K1.1", t1, L"E", nullptr, nullptr);
    // One of a CVC cabinet: dropped.
    zel_WorldObject* cvc = make("ZEL-CABI", L"cvc", "OJM_PLANTNO", L"CVC3");
    wire(cable(cvc, L"K2"), L"K2.1", t1, L"A", nullptr, nullptr);
    // One of a cabinet without a plant number; and the cabinet's own
    // internal cable, met from both its terminals.
    zel_WorldObject* unnumbered = make("ZEL-CABI", L"unnumbered");
    wire(cable(unnumbered, L"K3"), L"K3.1", t2, L"E", nullptr, nullptr);
    wire(cable(cabinet, L"K4"), L"K4.1", t2, L"A", t3, L"A");
    // Found again through another wire: listed once.
    wire(cable(circuit, L"K5"), L"K5.1", t3, L"E", nullptr, nullptr);
    // A wire that no cable holds has no cabinet above it.
    zel_WorldObject* loose = make("ZEL-WIRE", L"loose");
    connect(loose, L"1", t3, L"E");

    expectLists({
        // A terminal's wires come point by point: t1's "A" (K2.1) before its "E" (K1.1).
        {L"P_usedlvobjects", cabinet, L"far,C,unnumbered"},
        {L"P_usedlvobjects", row, L"far,C,unnumbered"},
        {L"P_usedlvobjects.x", area, L"far,C,unnumbered"},
        // Terminals themselves are not walked from; only those below.
        {L"P_usedlvobjects", t1, L""},
        {L"P_usedlvobjects", far, L""},
    });
}

// The lowest areas of the tree give one line for each of their terminal
// rows and relays, or one area line when they have none; an area with a sub
// area gives none of its own.
TEST_F(BuiltinsElectric, AreaLinesWithSwitchOff)
{
    zel_WorldObject* cabinet = make("ZEL-CABI", L"C");
    zel_WorldObject* upper = under(cabinet, "ZEL-AREA", L"upper");
    set(upper, "SUBAREA", L"U");
    set(under(upper, "ZEL-TROW", L"notListed"), "DEVICE", L"-X0");
    zel_WorldObject* lowest = under(upper, "ZEL-AREA", L"lowest");
    set(lowest, "SUBAREA", L"L");
    zel_WorldObject* ra = under(lowest, "ZEL-TROW", L"RA");
    set(ra, "NEXTAREA", L"+L");
    set(ra, "USEDCABI", L"C");
    set(ra, "DEVICE", L"-XA");
    set(ra, "KLL_FROM_TO", L"a/b");
    set(ra, "OJM_COMMENT", L"first");
    under(lowest, "ZEL-MOTR", L"motor")->setPropertyText(vc_String("OJM_AREA_INS_NEXT"), vc_String(L"+M"), false);
    zel_WorldObject* rb = under(lowest, "ZEL-TROW", L"RB");
    set(rb, "DEVICE", L"-XB");
    zel_WorldObject* relay = under(lowest, "ZEL-RLAY", L"K10");
    set(relay, "NEXTAREA", L"+R");
    set(relay, "USEDCABI", L"C");
    set(relay, "OJM_CALCPLANTNO", L"-K10");
    set(relay, "DEVICE", L"not read");
    zel_WorldObject* empty = under(cabinet, "ZEL-AREA", L"empty");
    set(empty, "SUBAREA", L"E");
    zel_WorldObject* terminals = under(cabinet, "ZEL-AREA", L"terminals");
    set(terminals, "SUBAREA", L"T");
    terminal(terminals, L"001");

    const auto off = quintar(false);
    const std::wstring lowestLines = L"AREA=+L|USEDCABI=C|NAME=RA|DEVICE=-XA|KLL_FROM_TO=a/b|OJM_COMMENT=first;"
                                     L"AREA=|USEDCABI=|NAME=RB|DEVICE=-XB|KLL_FROM_TO=|OJM_COMMENT=;"
                                     L"AREA=+R|USEDCABI=C|NAME=-K10|DEVICE=|KLL_FROM_TO=";
    const std::wstring emptyLine = L"AREA=E|USEDCABI=|NAME=|DEVICE=|KLL_FROM_TO=";
    const std::wstring terminalsLine = L"AREA=T|USEDCABI=|NAME=|DEVICE=|KLL_FROM_TO=";
    EXPECT_EQ(linesOf(cabinet, L"P_areaobjects"), lowestLines + L";" + emptyLine + L";" + terminalsLine);
    EXPECT_EQ(linesOf(upper, L"P_areaobjects.more"), lowestLines);
    // The asked area itself is not in its walk.
    EXPECT_EQ(linesOf(lowest, L"P_areaobjects"), L"");
    EXPECT_EQ(linesOf(ra, L"P_areaobjects"), L"");
}

// With the switch on, rows and relays come in the reverse order of the
// direct walk, then a line for every other object under the area.
TEST_F(BuiltinsElectric, AreaLinesWithSwitchOn)
{
    zel_WorldObject* cabinet = make("ZEL-CABI", L"C");
    zel_WorldObject* lowest = under(cabinet, "ZEL-AREA", L"lowest");
    set(lowest, "SUBAREA", L"L");
    set(under(lowest, "ZEL-TROW", L"RA"), "NEXTAREA", L"+A");
    zel_WorldObject* motor = under(lowest, "ZEL-MOTR", L"motor");
    set(motor, "OJM_AREA_INS_NEXT", L"+M");
    set(motor, "NEXTAREA", L"not read");
    set(motor, "OJM_CALCPLANTNO", L"-M1");
    set(under(lowest, "ZEL-TROW", L"RB"), "NEXTAREA", L"+B");
    set(under(lowest, "ZEL-RLAY", L"K1"), "OJM_CALCPLANTNO", L"-K1");
    set(under(lowest, "ZEL-RLAY", L"K2"), "OJM_CALCPLANTNO", L"-K2");
    set(under(lowest, "ZEL-CONT", L"contact"), "USEDCABI", L"C");
    zel_WorldObject* terminals = under(cabinet, "ZEL-AREA", L"terminals");
    set(terminals, "SUBAREA", L"T");
    set(terminal(terminals, L"001"), "OJM_AREA_INS_NEXT", L"+T1");
    terminal(terminals, L"002");
    zel_WorldObject* empty = under(cabinet, "ZEL-AREA", L"empty");
    set(empty, "SUBAREA", L"E");

    const auto on = quintar(true);
    EXPECT_EQ(linesOf(cabinet, L"P_areaobjects"), L"AREA=+B|USEDCABI=|NAME=RB|DEVICE=|KLL_FROM_TO=|OJM_COMMENT=;"
                                                  L"AREA=+A|USEDCABI=|NAME=RA|DEVICE=|KLL_FROM_TO=|OJM_COMMENT=;"
                                                  L"AREA=|USEDCABI=|NAME=-K2|DEVICE=|KLL_FROM_TO=;"
                                                  L"AREA=|USEDCABI=|NAME=-K1|DEVICE=|KLL_FROM_TO=;"
                                                  L"AREA=+M|USEDCABI=|NAME=-M1|DEVICE=|KLL_FROM_TO=;"
                                                  L"AREA=|USEDCABI=C|NAME=|DEVICE=|KLL_FROM_TO=;"
                                                  L"AREA=+T1|USEDCABI=|NAME=|DEVICE=|KLL_FROM_TO=;"
                                                  L"AREA=|USEDCABI=|NAME=|DEVICE=|KLL_FROM_TO=;"
                                                  L"AREA=E|USEDCABI=|NAME=|DEVICE=|KLL_FROM_TO=");
}

// The table lines are new and the list's own: it deletes them with itself,
// and they are readable while the caller holds it.
TEST_F(BuiltinsElectric, AreaLinesBelongToTheList)
{
    zel_WorldObject* cabinet = make("ZEL-CABI", L"C");
    set(under(cabinet, "ZEL-AREA", L"A"), "SUBAREA", L"S");
    zel_Property* value = cabinet->getProperty(zel_UcString(L"P_areaobjects"));
    auto* list = dynamic_cast<zel_ListProperty*>(value);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->ownsElements());
    ASSERT_NE(list->valueList(), nullptr);
    ASSERT_EQ(list->valueList()->count(), 1u);
    EXPECT_EQ(valueOf(list->valueList()->at(0), "AREA"), L"S");
    cabinet->deleteProperty(value);
    EXPECT_EQ(value, nullptr);
}

// The cabinet plant: its cabinet's area lines and lists.
TEST_F(BuiltinsElectric, CabinetPlantLists)
{
    const CabinetPlant p = buildCabinetPlant();
    const auto off = quintar(false);
    EXPECT_EQ(linesOf(p.C, L"P_areaobjects"), L"AREA=|USEDCABI=C1|NAME=X1|DEVICE=X1|KLL_FROM_TO=|OJM_COMMENT=;"
                                              L"AREA=|USEDCABI=|NAME=X2|DEVICE=X2|KLL_FROM_TO=|OJM_COMMENT=;"
                                              L"AREA=|USEDCABI=|NAME=|DEVICE=|KLL_FROM_TO=");
    expectLists({
        {L"P_lvobjects", p.C, L""},
        {L"P_usedlvobjects", p.C, L""},
    });
}

}  // namespace builtins_electric_test
}  // namespace electrictest

namespace electrictest {
namespace builtins_electric_test {

// The cabinets at the ends of the cables of the tree: an end cabinet
// itself, or the cabinets above an end terminal row; then the cabinets with
// a plant number that is no CVC number go.
TEST_F(BuiltinsElectric, UsedCvcCabinetsAtCableEnds)
{
    const CabinetPlant p = buildCabinetPlant();
    zel_WorldObject* plant = make("ZEL-PLNT", L"P");
    // K1 runs from the row X1 of C1 to the motor, K2 inside C1.
    link(plant, p.K1);
    link(plant, p.K2);
    // A cable to a low-voltage cabinet's row: that cabinet goes.
    zel_WorldObject* low = make("ZEL-CABI", L"low", "OJM_PLANTNO", L"=LV");
    zel_WorldObject* lowRow = under(under(low, "ZEL-AREA", L"lowArea"), "ZEL-TROW", L"XL");
    wire(cable(plant, L"K3"), L"K3.1", terminal(lowRow, L"001"), L"E", p.M, L"W");
    // Cables without wires end where their own points are connected; one in
    // a circuit is found through it.
    zel_WorldObject* circuit = under(plant, "ZEL-PCIR", L"circuit");
    zel_WorldObject* unnumbered = make("ZEL-CABI", L"unnumbered");
    zel_WorldObject* k4 = cable(circuit, L"K4");
    connect(k4, L"1", unnumbered, L"P1");
    connect(k4, L"2", p.C, L"P1");
    zel_WorldObject* lower = make("ZEL-CABI", L"lower", "OJM_PLANTNO", L"cvc9");
    zel_WorldObject* k5 = cable(plant, L"K5");
    connect(k5, L"1", lower, L"P1");
    connect(k5, L"2", p.M, L"P2");
    // A cable without ends adds nothing.
    cable(plant, L"K6");

    expectLists({
        {L"P_usedcvcobjects", plant, L"C1,unnumbered,lower"},
        {L"P_usedcvcobjects.x", circuit, L"unnumbered,C1"},
        // The cabinet holds no cables of its own.
        {L"P_usedcvcobjects", p.C, L""},
        {L"P_usedcvcobjects", p.K1, L""},
    });
}

}  // namespace builtins_electric_test
}  // namespace electrictest
