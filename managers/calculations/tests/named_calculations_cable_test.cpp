// The named calculations of a small stored electrical network: the location
// values and the calculated number of cables, the plant-number and list
// texts, and the wiring walk they use.
//
//   AREA A1 ─structure─ T1 ZEL-TROW (terminals X1 TERM_ID 07, X2 TERM_ID 10)
//   K1 ZEL-CABI =A9      K2 ZEL-CABI =A10      M1 ZEL-MOTR (device)
//   cables are ZEL-ECAB with one wire each; the wire's point "1" is joined to
//   the object at end 1, its point "2" to the object at end 2.

#include "formula_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_GraphicEntry.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "owu_ElectricUtil.h"
#include "zel_CadDrawing.h"
#include "zel_CalculationManager.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectTable.h"
#include "zel_Point.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_UnitElement.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace formulatest;

namespace {

class NamedCableTest : public FormulaTest {
protected:
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        FormulaTest::TearDown();
    }

    // The value the engine calculates for name (defined as a calculated value
    // of the type, with the formula when one is given), starting from "unset";
    // "<null>:" in front when the engine answered no value.
    std::wstring calculatedText(zel_PropertyObject* object, const char* name, int type, const wchar_t* formula)
    {
        define(object, name, type, ow_PropertyAccessType::CALCULATE, formula);
        auto* value = new zel_Property(name, L"unset", object);
        zel_Property* result = engine().calculate(object, zel_String(name), value);
        std::wstring text = result ? L"" : L"<null>:";
        text += value->value().asWChar() ? value->value().asWChar() : L"";
        object->deleteProperty(value);
        return text;
    }

    zel_ConnectionPoint* point(zel_WorldObject* owner, const wchar_t* name)
    {
        m_dom->set_default_db("plant.prj");
        auto* made = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
        m_dom->set_default_db("plant.sys");
        made->setName(zel_UcString(name));
        owner->addConnectionPoint(made);
        return made;
    }

    void link(zel_WorldObject* major, zel_WorldObject* sub, int kind = ow_LinkKind::STRUCTURE)
    {
        ASSERT_NE(major->addSubObject(sub, kind), 0) << "link " << kind;
    }

    // A drawing whose graphic key has the view type.
    zel_CadDrawing* drawingOf(const char* viewType)
    {
        m_dom->set_default_db("plant.prj");
        auto* made = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        m_dom->set_default_db("plant.sys");
        project->addWorldObject(made);
        zel_GraphicKey key(zel_UcString(L"n"), zel_UcString(L"r"), zel_String(viewType));
        vc_Collection<zel_GraphicKey> keys;
        keys.append(&key);
        made->setGraphicKeys(keys);
        return made;
    }
    // A marker of the point in the drawing.
    void shown(zel_ConnectionPoint* at, zel_CadDrawing* in)
    {
        m_dom->set_default_db("plant.prj");
        auto* marker = new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker;
        m_dom->set_default_db("plant.sys");
        in->addXCadObject(marker);
        ASSERT_NE(at->addSubObject(marker, 0x400), 0);
    }
    // Joins a's point pa to b's point pb, both shown in the drawing.
    void join(zel_WorldObject* a, const wchar_t* pa, zel_WorldObject* b, const wchar_t* pb, zel_CadDrawing* in)
    {
        zel_ConnectionPoint* from = point(a, pa);
        zel_ConnectionPoint* to = point(b, pb);
        from->connect(to);
        shown(from, in);
        shown(to, in);
    }

    // A cable with one wire from end1 to end2 (either may be null).
    zel_WorldObject* cable(const wchar_t* name, zel_WorldObject* end1, zel_WorldObject* end2)
    {
        zel_WorldObject* made = make("ZEL-ECAB", name);
        zel_WorldObject* wire = make("ZEL-WIRE", (std::wstring(name) + L".1").c_str());
        link(made, wire, ow_LinkKind::COMPOSITE);
        if (end1)
            point(wire, L"1")->connect(point(end1, L"A"));
        if (end2)
            point(wire, L"2")->connect(point(end2, L"A"));
        return made;
    }

    // "<null>:" and the value when the dispatcher gave nothing, else the value.
    std::wstring keyword(zel_PropertyObject* object, const char* name, int type = TEXT)
    {
        define(object, name, type);
        auto* value = new zel_Property(name, L"unset", object);
        zel_Property* result = engine().calculateByKeyword(object, zel_String(name), value);
        std::wstring text = result ? L"" : L"<null>:";
        text += value->value().asWChar() ? value->value().asWChar() : L"";
        object->deleteProperty(value);
        return text;
    }
};

struct Case {
    const char* what;
    zel_PropertyObject* object;
    const char* keyword;
    std::wstring expected;
};

TEST_F(NamedCableTest, CableLocationValuesComeFromTheDeviceEndAndTheRooms)
{
    zel_WorldObject* cabinet = make("ZEL-CABI", L"K1");
    zel_WorldObject* rowA = make("ZEL-TROW", L"T1");
    zel_WorldObject* rowB = make("ZEL-TROW", L"T2");
    zel_WorldObject* motor = make("ZEL-MOTR", L"M1");
    zel_WorldObject* pump = make("ZEL-MOTR", L"M2");
    zel_WorldObject* room = make("ZEL-ROOM", L"R1");
    zel_WorldObject* bare = make("ZEL-REGI", L"R2");
    zel_WorldObject* other = make("ZEL-ROOM", L"R3");
    set(motor, "OJM_COORD", L"B12");
    set(motor, "OJM_ROOM_NO", L"R-101");
    set(motor, "OJM_MEDUSE", L"Water");
    set(pump, "OJM_COORD", L"C4");
    set(room, "MAXCABAREA", L"240");
    set(room, "MAXVOLTAGE", L"690");
    set(room, "SCREENPARAMETER", L"S1");
    set(other, "MAXCABAREA", L"95");
    link(room, motor);
    link(bare, pump);
    link(other, pump);

    zel_WorldObject* toMotor = cable(L"W1", cabinet, motor);  // device end is end 2
    zel_WorldObject* fromMotor = cable(L"W2", motor, rowA);   // device end is end 1
    zel_WorldObject* rows = cable(L"W3", rowA, rowB);         // no device end
    zel_WorldObject* inRoom = cable(L"W4", cabinet, pump);    // under a room without MAXCABAREA
    zel_WorldObject* numbered = cable(L"W5", cabinet, motor);
    link(bare, inRoom);
    zel_WorldObject* inRegion = cable(L"W6", cabinet, motor);  // region without MAXCABAREA
    link(bare, inRegion);
    set(toMotor, "OJM_USERCABLENO", L"U-1");
    set(numbered, "OJM_USERCABLENO", L"");
    set(numbered, "OJM_CALCCABLENO", L"=A9.3");
    commit();

    const std::vector<Case> cases = {
        {"a user number wins", toMotor, "DEVICE", L"U-1"},
        {"an empty user number gives the calculated one", numbered, "DEVICE", L"=A9.3"},
        {"coordinates from end 2 when end 1 is a cabinet", toMotor, "OJM_COORD", L"B12"},
        {"coordinates from end 1", fromMotor, "OJM_COORD", L"B12"},
        {"both ends terminal rows: the preset", rows, "OJM_COORD", L""},
        {"room number of the device", toMotor, "OJM_ROOM_NO", L"R-101"},
        {"medium of the device", fromMotor, "OJM_MEDUSE", L"Water"},
        {"area from the device's one room", toMotor, "MAXCABAREA", L"240"},
        {"voltage from the device's one room", fromMotor, "MAXVOLTAGE", L"690"},
        {"own region lacks it: from the device's one room", inRegion, "MAXCABAREA", L"240"},
        {"own region lacks it, device held by two rooms", inRoom, "MAXCABAREA", L""},
        {"screen from the device's room", toMotor, "SCREENPARAMETER", L"S1"},
        {"a room without QUINTAR goes on to the groups", room, "SCREENPARAMETER", L"<null>:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected) << c.what;
}

TEST_F(NamedCableTest, ScreenParametersUnderQuintar)
{
    managerstest::ScopedEnv quintar("QUINTAR", std::string("ON"));
    zel_WorldObject* screen = make("VCS-SCRN", L"S");
    zel_WorldObject* cabinet = make("ZEL-CABI", L"K1");
    zel_WorldObject* shielded = make("ZEL-MOTR", L"M1");
    zel_WorldObject* open = make("ZEL-MOTR", L"M2");
    zel_WorldObject* screenedRoom = make("ZEL-ROOM", L"R1");
    zel_WorldObject* holder = make("ZEL-ROOM", L"R2");
    zel_WorldObject* plain = make("ZEL-REGI", L"R3");
    zel_WorldObject* inside = make("ZEL-MOTR", L"M3");
    link(screen, shielded);
    link(screen, screenedRoom);
    link(holder, inside);
    link(screen, inside);

    zel_WorldObject* own = cable(L"W1", cabinet, open);
    set(own, "CABLE_SCREENPARAMETER", L"L5");
    set(own, "AUXILARYSCREEN", L"1");
    zel_WorldObject* auxOff = cable(L"W2", cabinet, open);
    set(auxOff, "CABLE_SCREENPARAMETER", L"L5");
    set(auxOff, "AUXILARYSCREEN", L"0");
    zel_WorldObject* underScreen = cable(L"W3", cabinet, open);
    link(screen, underScreen);
    zel_WorldObject* toShielded = cable(L"W4", cabinet, shielded);
    zel_WorldObject* noDevice = cable(L"W5", cabinet, nullptr);
    commit();

    const std::vector<Case> cases = {
        {"own screen parameter with an auxiliary screen", own, "SCREENPARAMETER", L"L5"},
        {"auxiliary screen 0 ignores the own value", auxOff, "SCREENPARAMETER", L"2"},
        {"under a screen object", underScreen, "SCREENPARAMETER", L"L0"},
        {"device under a screen", toShielded, "SCREENPARAMETER", L"0"},
        {"no device end keeps the empty number", noDevice, "SCREENPARAMETER", L"999999999"},
        {"a room under a screen", screenedRoom, "SCREENPARAMETER", L"0"},
        {"a room holding a screened object", holder, "SCREENPARAMETER", L"1"},
        {"a region with neither", plain, "SCREENPARAMETER", L"2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected) << c.what;
}

TEST_F(NamedCableTest, PlantNumberTextsAndTerminalRanges)
{
    zel_WorldObject* long7 = make("ZEL-MOTR", L"M1");
    zel_WorldObject* short3 = make("ZEL-MOTR", L"M2");
    set(long7, "OJM_PLANTNO", L"ABCDEFG");
    set(short3, "OJM_PLANTNO", L"ABC");
    set(long7, "OJM_CIRCDEVICE", L"D1");
    set(long7, "SUPPLY", L"L2");
    set(short3, "OJM_CIRCDEVICE", L"D2");
    set(short3, "SUPPLY", L"EVU");
    zel_WorldObject* emptySupply = make("ZEL-MOTR", L"M3");
    set(emptySupply, "OJM_CIRCDEVICE", L"D3");

    zel_WorldObject* area = make("ZEL-AREA", L"A1");
    zel_WorldObject* rising = make("ZEL-TROW", L"T1");
    zel_WorldObject* falling = make("ZEL-TROW", L"T2");
    zel_WorldObject* empty = make("ZEL-TROW", L"T3");
    zel_WorldObject* firstWithout = make("ZEL-TROW", L"T4");
    const auto terminal = [&](zel_WorldObject* row, const wchar_t* name, const wchar_t* id) {
        zel_WorldObject* made = make("ZEL-TERM", name);
        if (id)
            set(made, "TERM_ID", id);
        link(row, made);
    };
    terminal(rising, L"X1", L"07");
    terminal(rising, L"X2", L"10");
    terminal(falling, L"X3", L"10");
    terminal(falling, L"X4", L"7");
    terminal(firstWithout, L"X5", nullptr);
    terminal(firstWithout, L"X6", L"12");
    link(area, rising);
    link(area, falling);
    set(rising, "DEVICE", L"X");
    set(falling, "DEVICE", L"Y");
    set(rising, "USEDCABI", L"=K1");
    set(falling, "USEDCABI", L"=K1");
    set(rising, "SUPPLY", L"L2");
    set(falling, "SUPPLY", L"L1");
    commit();
    // The area's range list reads the rows' stored ranges.
    set(rising, "KLL_FROM_TO", L"07 - 10");
    set(falling, "KLL_FROM_TO", L"7 - 10");
    commit();

    const std::vector<Case> cases = {
        {"first half of a long plant number", long7, "OJM_TEXT1", L"+ABCDE"},
        {"second half of a long plant number", long7, "OJM_TEXT2", L"FG"},
        {"first half of a short one: the preset", short3, "OJM_TEXT1", L""},
        {"second half of a short one", short3, "OJM_TEXT2", L"+ABC"},
        {"device and supply", long7, "OJM_BM_VS", L"D1-L2"},
        {"a public supply leaves the device alone", short3, "OJM_BM_VS", L"D2"},
        {"an empty supply still gets the dash", emptySupply, "OJM_BM_VS", L"D3-"},
        {"rising identifiers take the last width", rising, "KLL_FROM_TO", L"07 - 10"},
        {"falling identifiers take the last width", falling, "KLL_FROM_TO", L"7 - 10"},
        {"no terminals", empty, "KLL_FROM_TO", L"000 - 000"},
        {"a first terminal without identifier keeps 0", firstWithout, "KLL_FROM_TO", L"00 - 12"},
        {"the area lists its rows' ranges", area, "KLL_FROM_TO", L"X 07 - 10,Y 7 - 10"},
        {"used cabinets once", area, "USEDCABI", L"=K1"},
        {"supplies sorted", area, "SUPPLY", L"L1  L2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected) << c.what;
}

TEST_F(NamedCableTest, CalculatedPlantNumbersByTheirRules)
{
    zel_WorldObject* circuit = make("ZEL-PCIR", L"C1");
    set(circuit, "CIRCUIT", L"C7");
    set(circuit, "GROUP", L"G2");
    zel_WorldObject* own = make("ZEL-MOTR", L"M1");
    set(own, "OJM_PLANTNO", L"=P1");
    set(own, "OJM_CALCPLANTNOCIR", L"never");
    link(circuit, own);
    zel_WorldObject* withCircuit = make("ZEL-ILLU", L"M2");
    set(withCircuit, "DEVICE", L"M2");
    link(circuit, withCircuit);
    zel_WorldObject* circuitText = make("ZEL-MOTR", L"M3");
    set(circuitText, "OJM_CALCPLANTNOCIR", L"=CIR");
    link(circuit, circuitText);
    zel_WorldObject* row = make("ZEL-TROW", L"T1");
    set(row, "DEVICE", L"X1");
    set(row, "AREA_NO", L"+A");
    link(circuit, row);
    zel_WorldObject* priorityOff = make("ZEL-TROW", L"T2");
    set(priorityOff, "DEVICE", L"X2");
    set(priorityOff, "AREA_NO", L"+B");
    set(priorityOff, "OJM_AKS_PRIORITY", L"0");
    link(circuit, priorityOff);
    zel_WorldObject* loose = make("ZEL-MOTR", L"M4");
    set(loose, "OJM_CALCPLANTNOFUNC", L"=F4");
    zel_WorldObject* bareRelay = make("ZEL-RLAY", L"K2");
    set(bareRelay, "DEVICE", L"K2");
    link(circuit, bareRelay);
    commit();

    const std::vector<Case> cases = {
        {"own plant number wins over every rule", own, "OJM_CALCPLANTNO", L"=P1"},
        {"circuit and device", withCircuit, "OJM_CALCPLANTNO", L"C7-M2"},
        {"the circuit text of the object", circuitText, "OJM_CALCPLANTNO", L"=CIR"},
        {"terminal row: circuit, group and device", row, "OJM_CALCPLANTNO", L"C7G2X1"},
        {"priority off: area and device", priorityOff, "OJM_CALCPLANTNO", L"+BX2"},
        {"no circuit: the function plant number", loose, "OJM_CALCPLANTNO", L"=F4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected) << c.what;
    // A relay without a function plant number skips the general rule (which
    // would give "C7-K2") and reaches the group of its letter, which does
    // not take it; with one, that is its number.
    EXPECT_EQ(keyword(bareRelay, "OJM_CALCPLANTNO"), L"<null>:");
    set(bareRelay, "OJM_CALCPLANTNOFUNC", L"=R1");
    EXPECT_EQ(keyword(bareRelay, "OJM_CALCPLANTNO"), L"=R1");
}

TEST_F(NamedCableTest, UsedCabinetsOfACircuitAreThePlantNumbersAbove)
{
    zel_WorldObject* k9 = make("ZEL-CABI", L"K9");
    zel_WorldObject* k1 = make("ZEL-CABI", L"K1");
    zel_WorldObject* field = make("VCS-AKSF", L"F");
    zel_WorldObject* unnumbered = make("ZEL-LDST", L"D");
    zel_WorldObject* circuit = make("ZEL-LCIR", L"C");
    set(k9, "OJM_PLANTNO", L"=K9");
    set(k1, "OJM_PLANTNO", L"=K1");
    set(field, "OJM_PLANTNO", L"=F");
    link(k9, field);
    link(field, circuit);
    link(k1, circuit, ow_LinkKind::COMPOSITE);
    link(unnumbered, circuit);
    commit();
    EXPECT_EQ(keyword(circuit, "USEDCABI"), L"=K1  =K9");
}

TEST_F(NamedCableTest, CableNumbersFromTheirEndsAndSuperiors)
{
    zel_WorldObject* k9 = make("ZEL-CABI", L"K9");
    zel_WorldObject* k10 = make("ZEL-CABI", L"K10");
    zel_WorldObject* counted = make("ZEL-CABI", L"KC");
    set(k9, "OJM_PLANTNO", L"=A9");
    set(k10, "OJM_PLANTNO", L"=A10");
    set(counted, "OJM_PLANTNO", L"=C");
    set(counted, "OJM_ISCVC", L"N");
    set(k9, "OJM_ISCVC", L"Y");
    zel_WorldObject* motor = make("ZEL-MOTR", L"M1");
    set(motor, "CIRCUIT_NO", L"3");
    set(motor, "GROUP", L"G");
    set(motor, "DEVICE", L"M1");
    set(motor, "USEDCABI", L"=A9");
    zel_WorldObject* point = make("VCE-EPNT", L"E1");
    set(point, "CIRCUIT_NO", L"4");
    set(point, "GROUP", L"H");
    set(point, "DEVICE", L"E1");
    set(point, "USEDCABI", L"=X");

    zel_WorldObject* between = cable(L"W1", k10, k9);
    set(between, "CIRCUIT_NO", L"7");
    set(between, "OJM_PCIRCCOUNTER", L"2");
    zel_WorldObject* fromCounted = cable(L"W2", counted, motor);
    set(fromCounted, "OJM_PCIRCCOUNTER", L"5");
    zel_WorldObject* swapped = cable(L"W3", motor, counted);
    set(swapped, "OJM_PCIRCCOUNTER", L"6");
    zel_WorldObject* fromPlain = cable(L"W4", k9, motor);
    zel_WorldObject* toPoint = cable(L"W5", counted, point);
    zel_WorldObject* oneEnd = cable(L"W6", k9, nullptr);

    zel_WorldObject* group = make("VCE-AKSG", L"G");
    zel_WorldObject* rcab = make("VCE-RCAB", L"R");
    zel_WorldObject* rcab2 = make("VCE-RCAB", L"R2");
    set(rcab, "SUPP_CABI", L"=S");
    zel_WorldObject* underGroup = cable(L"W7", k9, motor);
    set(underGroup, "OJM_CALCPLANTNOFUNC", L"=GRP");
    link(group, underGroup);
    link(rcab, underGroup);
    zel_WorldObject* underRcab = cable(L"W8", nullptr, nullptr);
    set(underRcab, "OJM_RCABCOUNTER", L"12");
    set(underRcab, "SUPP_CIRC", L"L1");
    set(underRcab, "OJM_PCIRCCOUNTER", L"9");
    link(rcab, underRcab);
    zel_WorldObject* underTwo = cable(L"W9", k9, k10);
    link(rcab, underTwo);
    link(rcab2, underTwo);
    commit();

    const std::vector<Case> cases = {
        {"between cabinets: the smaller plant number, circuit and counter", between, "OJM_CALCCABLENO", L"=A97.2"},
        {"counted cabinet to a device", fromCounted, "OJM_CALCCABLENO", L"=C3.5-=A9"},
        {"the same with the ends swapped", swapped, "OJM_CALCCABLENO", L"=C3.6-=A9"},
        {"plain cabinet: group and device; the number begins with the used cabinet", fromPlain, "OJM_CALCCABLENO",
         L"=A93GM1"},
        {"an end point always takes group and device", toPoint, "OJM_CALCCABLENO", L"=C4HE1-=X"},
        {"one end only keeps the preset", oneEnd, "OJM_CALCCABLENO", L""},
        {"under a group: its own function number", underGroup, "OJM_CALCCABLENO", L"=GRP"},
        {"under one room cabinet", underRcab, "OJM_CALCCABLENO", L"=SINT.12-L1"},
        {"under two room cabinets: from its ends", underTwo, "OJM_CALCCABLENO", L"=A9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected) << c.what;
    // The counter of a cable under one room cabinet is kept at 0.
    EXPECT_EQ(property(underRcab, L"OJM_PCIRCCOUNTER"), L"0");
}

TEST_F(NamedCableTest, CableNumbersFromTheNetworkBeyondTheEnds)
{
    // M1 -W1- J1 ; J1 -W2- T1 (terminal row of cabinet K) ; and a ring
    // J1 -W3- J2 -W4- J1 that the walk must leave.
    zel_WorldObject* cabinet = make("ZEL-CABI", L"K");
    set(cabinet, "OJM_PLANTNO", L"=K");
    zel_WorldObject* row = make("ZEL-TROW", L"T1");
    link(cabinet, row);
    zel_WorldObject* motor = make("ZEL-MOTR", L"M1");
    set(motor, "CIRCUIT_NO", L"5");
    set(motor, "DEVICE", L"M1");
    zel_WorldObject* j1 = make("ZEL-JBOX", L"J1");
    zel_WorldObject* j2 = make("ZEL-JBOX", L"J2");
    zel_WorldObject* w1 = cable(L"W1", motor, j1);
    cable(L"W2", j1, row);
    cable(L"W3", j1, j2);
    cable(L"W4", j2, j1);
    zel_WorldObject* lonely = cable(L"W5", motor, j2);
    commit();

    // Found beyond end 2, so end 1 is the device end; no GROUP property.
    EXPECT_EQ(keyword(w1, "OJM_CALCCABLENO"), L"=K5M1");
    // J2 reaches the cabinet through the ring as well.
    EXPECT_EQ(keyword(lonely, "OJM_CALCCABLENO"), L"=K5M1");

    vc_Collection<zel_PropertyObject> cables;
    vc_Collection<zel_PropertyObject> reached;
    owu_ElectricUtil().collectCableNetwork(j1, cables, reached);
    EXPECT_EQ(cables.count(), 5u) << "every cable once, the ring included";
    std::vector<std::wstring> names;
    for (uint32_t i = 0; i < reached.count(); ++i)
        names.push_back(reached.at(i)->getPropertyValue(L"P_name").wstr());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"J1", L"J2", L"M1", L"T1"}));
}

// The names of the objects of a collection, in order.
std::vector<std::wstring> namesOf(vc_Collection<zel_PropertyObject>& objects)
{
    std::vector<std::wstring> names;
    for (uint32_t i = 0; i < objects.count(); ++i)
        names.push_back(objects.at(i)->getPropertyValue(L"P_name").wstr());
    return names;
}

TEST_F(NamedCableTest, ObjectsAtAPointAndTheNetOfWiresEndOnCycles)
{
    // Terminal X with wires A (point 1 there), B and C; C's point 2 comes back
    // to X. A ring of wires D -> E -> F -> D through junctions J1..J3 hangs on
    // B's far end at J1.
    zel_WorldObject* x = make("ZEL-TERM", L"X");
    zel_WorldObject* j1 = make("ZEL-JBOX", L"J1");
    zel_WorldObject* j2 = make("ZEL-JBOX", L"J2");
    zel_WorldObject* j3 = make("ZEL-JBOX", L"J3");
    const auto wire = [&](const wchar_t* name, zel_WorldObject* end1, zel_WorldObject* end2) {
        zel_WorldObject* made = make("ZEL-WIRE", name);
        if (end1)
            point(made, L"1")->connect(point(end1, L"P"));
        if (end2)
            point(made, L"2")->connect(point(end2, L"P"));
        return made;
    };
    zel_WorldObject* a = wire(L"A", x, nullptr);
    wire(L"B", x, j1);
    wire(L"C", x, x);
    wire(L"D", j1, j2);
    wire(L"E", j2, j3);
    wire(L"F", j3, j1);
    zel_WorldObject* lonely = wire(L"G", nullptr, nullptr);
    // Two points of one device joined to two points of the terminal row.
    zel_WorldObject* device = make("ZEL-MOTR", L"M");
    zel_WorldObject* row = make("ZEL-TROW", L"T");
    point(device, L"1")->connect(point(row, L"a"));
    point(device, L"2")->connect(point(row, L"b"));
    commit();

    const struct {
        const char* what;
        zel_PropertyObject* object;
        const char* point;
        std::vector<std::wstring> expected;
    } atPoint[] = {
        {"the wire's end 1", a, "1", {L"X"}},
        {"a name no point bears", a, "9", {}},
        {"all points, the row once", device, "", {L"T"}},
        {"the first point of that name", x, "P", {L"A"}},
        {"not an object with points", project, "", {}},
    };
    for (const auto& c : atPoint) {
        vc_Collection<zel_PropertyObject> found;
        zel_CalculationManager::collectObjectsAtPoint(c.object, zel_String(c.point), found);
        EXPECT_EQ(namesOf(found), c.expected) << c.what;
    }

    vc_Collection<zel_PropertyObject> net;
    zel_CalculationManager::collectWireNet(a, net);
    // B is entered from X before B's far end is looked at, so C (met at X
    // from B) comes before the ring behind B.
    EXPECT_EQ(namesOf(net), (std::vector<std::wstring>{L"A", L"B", L"C", L"D", L"F", L"E"}))
        << "depth first, each wire once, the ring and the wire back to X included";
    vc_Collection<zel_PropertyObject> alone;
    zel_CalculationManager::collectWireNet(lonely, alone);
    EXPECT_EQ(namesOf(alone), (std::vector<std::wstring>{L"G"}));
}

TEST_F(NamedCableTest, ConnectedValuesAreJoinedAndCounted)
{
    zel_WorldObject* hub = make("ZEL-JBOX", L"H");
    zel_WorldObject* bare = make("ZEL-JBOX", L"B");
    const wchar_t* values[] = {L"L1", L"", L"L3"};
    int n = 0;
    for (const wchar_t* v : values) {
        zel_WorldObject* other = make("ZEL-MOTR", (L"M" + std::to_wstring(++n)).c_str());
        set(other, "SUPPLY", v);
        point(hub, L"P")->connect(point(other, L"P"));
    }
    zel_WorldObject* noSupply = make("ZEL-CABI", L"K");
    point(hub, L"Q")->connect(point(noSupply, L"P"));
    commit();

    zel_UcTokenString list(L"", L"  ");
    EXPECT_EQ(zel_CalculationManager::collectConnectedValues(hub, zel_String("SUPPLY"), list), 4);
    EXPECT_EQ(std::wstring(list.asWChar()), L"L1  L3");
    zel_UcTokenString none(L"", L"  ");
    EXPECT_EQ(zel_CalculationManager::collectConnectedValues(bare, zel_String("SUPPLY"), none), 0);
    EXPECT_EQ(std::wstring(none.asWChar() ? none.asWChar() : L""), L"");
    EXPECT_EQ(zel_CalculationManager::collectConnectedValues(nullptr, zel_String("SUPPLY"), none), -1);
    // The guard is clear after every owning walk: the same walk again counts.
    EXPECT_EQ(zel_CalculationManager::collectConnectedValues(hub, zel_String("SUPPLY"), none), 4);
}

// A property object whose connected objects cannot be read the first time;
// later it answers the one object it was given.
class FailingHub : public zel_PropertyObject {
public:
    explicit FailingHub(zel_PropertyObject* connected) : m_connected(connected) {}
    void collectSubObjects(vc_Collection<zel_PropertyObject>& result, int, const zel_TypeNumberList&,
                           const zel_TypeNumberList&) override
    {
        if (m_failures++ == 0)
            throw std::runtime_error("unreadable");
        result.append(m_connected);
    }

private:
    zel_PropertyObject* m_connected;
    int m_failures = 0;
};

TEST_F(NamedCableTest, AnErrorInAWalkLeavesTheGuardOfConnectedValuesClear)
{
    zel_WorldObject* motor = make("ZEL-MOTR", L"M");
    set(motor, "SUPPLY", L"L1");
    commit();
    FailingHub hub(motor);
    zel_UcTokenString list(L"", L"  ");
    EXPECT_THROW(zel_CalculationManager::collectConnectedValues(&hub, zel_String("SUPPLY"), list), std::runtime_error);
    // Left in the guard, the hub would count as walked for good and answer 0.
    EXPECT_EQ(zel_CalculationManager::collectConnectedValues(&hub, zel_String("SUPPLY"), list), 1);
    EXPECT_EQ(std::wstring(list.asWChar()), L"L1");
}

TEST(NamedCalcTerms, TermsEndAtTheFirstOperatorOutsideBackquotes)
{
    const struct {
        const wchar_t* text;
        wchar_t op;
        int capacity;
        bool copied;
        const wchar_t* term;
    } cases[] = {
        {L"A+B", L'+', 8, true, L"A"},
        {L"`A+B`+C", L'+', 16, true, L"`A+B`"},
        {L"ABC", L'+', 8, true, L"ABC"},
        {L"", L'+', 1, true, L""},
        {L"ABCDEFGHIJKLMNOPQRST+1", L'+', 16, false, L"Term too long"},
        // Too small even for the message: as much of it as fits, never more.
        {L"ABCDEFGHIJKLMNOPQRST", L'+', 5, false, L"Term"},
        {L"AB", L'+', 2, false, L"T"},
        {L"A", L'+', 0, false, L"untouched"},
    };
    for (const auto& c : cases) {
        // The buffer is larger than the capacity given, so a write past the
        // capacity shows as a changed guard character.
        wchar_t buffer[40];
        std::wcscpy(buffer, L"untouched");
        buffer[30] = L'#';
        buffer[std::max(c.capacity, 10)] = L'#';
        const bool copied = zel_CalculationManager::copyTerm(c.text, c.op, buffer, c.capacity);
        EXPECT_EQ(copied, c.copied) << c.text << " / " << c.capacity;
        EXPECT_EQ(std::wstring(buffer), c.term) << c.text << " / " << c.capacity;
        EXPECT_EQ(buffer[std::max(c.capacity, 10)], L'#') << c.text << " / " << c.capacity;
    }
    const wchar_t* text = L"`a*b`*c";
    EXPECT_EQ(zel_CalculationManager::findOutsideBackquotes(text, L'*'), text + 5);
    EXPECT_EQ(zel_CalculationManager::findOutsideBackquotes(L"`a*b", L'*'), nullptr);
    EXPECT_EQ(zel_CalculationManager::findOutsideBackquotes(L"ab", L'*'), nullptr);
}

TEST_F(NamedCableTest, PointsAreReadInMetres)
{
    zel_WorldObject* line = make("ZEL-PIPE", L"P");
    const std::pair<const char*, const wchar_t*> coordinates[] = {
        {"PX", L"1.5"}, {"PY", L"-0.25"}, {"PZ", L"0"}, {"QX", L"1"}, {"QY", L"2"}};
    for (const auto& [name, text] : coordinates) {
        define(line, name, MAGNITUDE);
        line->propertyManager()->definition(name, line->type())->setUcUnit(zel_UcString(L"m"));
        set(line, name, text);
    }
    commit();
    zel_Point point(9, 9, 9);
    ASSERT_TRUE(zel_CalculationManager::readPointInMetres(point, line, L"PX", L"PY", L"PZ"));
    EXPECT_NEAR(point.x(), 1.5, 1e-12);
    EXPECT_NEAR(point.y(), -0.25, 1e-12);
    EXPECT_NEAR(point.z(), 0.0, 1e-12);
    zel_Point unchanged(9, 9, 9);
    EXPECT_FALSE(zel_CalculationManager::readPointInMetres(unchanged, line, L"QX", L"QY", L"QZ"));
    EXPECT_EQ(unchanged.x(), 9.0);
    EXPECT_EQ(unchanged.z(), 9.0);
}

TEST_F(NamedCableTest, CabinetUsageOfRowsTerminalsWiresAndCabinets)
{
    zel_WorldObject* k1 = make("ZEL-CABI", L"K1");
    zel_WorldObject* k2 = make("ZEL-CABI", L"K2");
    set(k1, "OJM_PLANTNO", L"K1");
    set(k1, "OJM_LOCANO", L"Hall 1");
    set(k2, "OJM_PLANTNO", L"K2");
    set(k2, "OJM_LOCANO", L"Hall 2");
    zel_WorldObject* area = make("ZEL-AREA", L"A");
    link(k1, area);

    // A row in a circuit takes the circuit's SUPP_CABI, even empty.
    zel_WorldObject* circuit = make("ZEL-PCIR", L"C");
    set(circuit, "SUPP_CABI", L"");
    zel_WorldObject* inCircuit = make("ZEL-TROW", L"T0");
    link(circuit, inCircuit);
    // Rows of the area: T1's terminals use K2 and K1; T2 has none that use one.
    zel_WorldObject* t1 = make("ZEL-TROW", L"T1");
    zel_WorldObject* t2 = make("ZEL-TROW", L"T2");
    link(area, t1);
    link(area, t2);
    const auto terminal = [&](zel_WorldObject* row, const wchar_t* name, const wchar_t* used) {
        zel_WorldObject* made = make("ZEL-TERM", name);
        if (used)
            set(made, "USEDCABI", used);
        link(row, made);
        return made;
    };
    terminal(t1, L"X1", L"K2");
    terminal(t1, L"X2", L"K1");
    terminal(t1, L"X3", L"K2");
    zel_WorldObject* plain = terminal(t2, L"X4", nullptr);
    set(t1, "USEDCABI", L"K2");
    set(t2, "USEDCABI", L"K1  K2");
    // A row of its own with an identifier only.
    zel_WorldObject* own = make("ZEL-TROW", L"T3");
    set(own, "OJM_ID3", L"K9");

    // Wires: W1 in cable C1 (which uses K1); W2 in cable C2, which uses
    // none, joined to W1 at terminal X4.
    zel_WorldObject* c1 = make("ZEL-ECAB", L"C1");
    zel_WorldObject* c2 = make("ZEL-ECAB", L"C2");
    set(c1, "USEDCABI", L"K1");
    set(c2, "USEDCABI", L"");
    zel_WorldObject* w1 = make("ZEL-WIRE", L"W1");
    zel_WorldObject* w2 = make("ZEL-WIRE", L"W2");
    link(c1, w1, ow_LinkKind::COMPOSITE);
    link(c2, w2, ow_LinkKind::COMPOSITE);
    point(w1, L"1")->connect(point(plain, L"P"));
    point(w2, L"1")->connect(point(plain, L"P"));
    set(w1, "USEDCABI", L"K7");

    zel_WorldObject* node = make("ZEL-RNOD", L"N");
    commit();

    const std::vector<Case> cases = {
        {"a row in a circuit: its SUPP_CABI even empty", inCircuit, "USEDCABI", L""},
        {"a row: its terminals' cabinets, sorted, once", t1, "USEDCABI", L"K1  K2"},
        {"a row without: the area's other rows", t2, "USEDCABI", L"K1  K2"},
        {"a row alone: its identifier", own, "USEDCABI", L"K9"},
        {"a terminal: its first wire that has one", plain, "USEDCABI", L"K7"},
        {"a wire in one cable", w1, "USEDCABI", L"K1"},
        {"a wire whose cable uses none: its wire net", w2, "USEDCABI", L"K1"},
        {"a cabinet's area number", k1, "OJM_AREANO", L"+K1"},
        {"a room node without a plant number", node, "OJM_AREANO", L"+"},
        // T1 uses K2; T2 uses "K1  K2", of which only "=K1" names a cabinet.
        {"the cabinets that feed a cabinet", k1, "OJM_CABIFROM", L"\t=K1\t\t\tHall 1\t\t\t=K2\t\t\tHall 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected) << c.what;
}

TEST_F(NamedCableTest, CabinetsOverCablesAndRelaysThatSwitchTogether)
{
    // M1 -W1- J -W2- T (terminal row in cabinet K); a ring J -W3- J2 -W4- J.
    zel_WorldObject* cabinet = make("ZEL-CABI", L"K");
    set(cabinet, "OJM_PLANTNO", L"=K");
    zel_WorldObject* row = make("ZEL-TROW", L"T");
    link(cabinet, row);
    zel_WorldObject* motor = make("ZEL-MOTR", L"M1");
    zel_WorldObject* j = make("ZEL-JBOX", L"J");
    zel_WorldObject* j2 = make("ZEL-JBOX", L"J2");
    zel_WorldObject* alone = make("ZEL-MOTR", L"M2");
    cable(L"W1", motor, j);
    cable(L"W3", j, j2);
    cable(L"W4", j2, j);
    cable(L"W2", j, row);
    cable(L"W5", alone, nullptr);

    zel_WorldObject* group = make("VCE-SGRP", L"S");
    zel_WorldObject* relays = make("ZEL-GSGP", L"G");
    const auto relay = [&](const wchar_t* name, const wchar_t* circGroup, zel_WorldObject* above) {
        zel_WorldObject* made = make("ZEL-RLAY", name);
        set(made, "CIRCGROUP", circGroup);
        link(above, made);
        return made;
    };
    zel_WorldObject* first = relay(L"R1", L"5B", group);
    relay(L"R2", L"3A", group);
    link(relays, first);
    relay(L"R3", L"7C", relays);
    relay(L"R4", L"3A", relays);
    zel_WorldObject* asking = make("ZEL-MOTR", L"Q");
    set(asking, "CIRCUIT_NO", L"5");
    set(asking, "GROUP", L"B");
    link(group, asking);
    commit();

    const std::vector<Case> cases = {
        {"over two cables and a ring to the row's cabinet", motor, "USEDRV", L"=K"},
        {"no cabinet reachable", alone, "USEDRV", L""},
        {"the other relays' groups, once, without its own", asking, "SWIT_CIRC", L"3A 7C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected) << c.what;
}

TEST_F(NamedCableTest, EndDistancesAndInnerLengths)
{
    const auto placed = [&](const wchar_t* name, double x, double y, double z) {
        zel_WorldObject* made = make("ZEL-MOTR", name);
        m_dom->set_default_db("plant.prj");
        auto* entry = new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry;
        entry->setGraphicKey(zel_GraphicKey(zel_UcString(L"n"), zel_UcString(L"r"), zel_String("ZODIDOZO")));
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic(entry);
        m_dom->set_default_db("plant.sys");
        made->addObjectGraphic(graphic);
        set(graphic, "XPos", std::to_wstring(x).c_str());
        set(graphic, "YPos", std::to_wstring(y).c_str());
        set(graphic, "ZPos", std::to_wstring(z).c_str());
        return made;
    };
    zel_WorldObject* origin = placed(L"A", 0, 0, 0);
    zel_WorldObject* far = placed(L"B", 3, 4, -12);
    zel_WorldObject* lonely = placed(L"C", 1, 2, 3);
    zel_WorldObject* both = cable(L"W1", origin, far);
    zel_WorldObject* one = cable(L"W2", lonely, nullptr);
    set(one, "OJM_LENGTH", L"0");
    commit();

    EXPECT_EQ(keyword(both, "OJM_DXDYDZLENGTH"), L"19.00000000000000000000") << "rectangular, not straight (13)";
    // One end is no distance: the origin's would pass for a length of 6.
    EXPECT_EQ(keyword(one, "OJM_DXDYDZLENGTH"), L"0.00000000000000000000");

    // Inner lengths of the points that meet a fitting; pipe runs' are left out.
    zel_WorldObject* fitting = make("ZEL-PFIT", L"F");
    zel_WorldObject* pipe = make("ZEL-PIPE", L"P");
    zel_WorldObject* run = make("ZEL-PRUN", L"R");
    zel_ConnectionPoint* atPipe = point(pipe, L"1");
    zel_ConnectionPoint* atRun = point(run, L"1");
    point(fitting, L"1")->connect(atPipe);
    point(fitting, L"2")->connect(atRun);
    for (zel_ConnectionPoint* p : {atPipe, atRun}) {
        define(p, "IN_LENGTH1", MAGNITUDE);
        define(p, "IN_LENGTH3", MAGNITUDE);
        p->propertyManager()->definition("IN_LENGTH1", p->type())->setUcUnit(zel_UcString(L"m"));
        p->propertyManager()->definition("IN_LENGTH3", p->type())->setUcUnit(zel_UcString(L"m"));
    }
    set(atPipe, "IN_LENGTH1", L"0.25");
    set(atPipe, "IN_LENGTH3", L"0.5");
    set(atRun, "IN_LENGTH1", L"9");
    commit();
    define(fitting, "Z_LENGTH", MAGNITUDE);
    fitting->propertyManager()->definition("Z_LENGTH", fitting->type())->setUcUnit(zel_UcString(L"m"));
    auto* value = new zel_Property("Z_LENGTH", L"", fitting);
    ASSERT_NE(engine().calculateByKeyword(fitting, zel_String("Z_LENGTH"), value), nullptr);
    EXPECT_NEAR(number(value->value().asWChar()), 0.75, 1e-9);
    fitting->deleteProperty(value);
    // An empty inner length makes the total empty.
    set(atPipe, "IN_LENGTH3", L"999999999");
    commit();
    value = new zel_Property("Z_LENGTH", L"", fitting);
    engine().calculateByKeyword(fitting, zel_String("Z_LENGTH"), value);
    EXPECT_EQ(number(value->value().asWChar()), 999999999.0);
    fitting->deleteProperty(value);
}

TEST_F(NamedCableTest, ConnectedPathsFindTheFirstTargetShownInTheViewType)
{
    // A connection counts when the point it reaches has a marker in a
    // drawing of the asked view type.
    zel_CadDrawing* scheme = drawingOf("ZELEPID");
    zel_CadDrawing* model = drawingOf("ZODIDOZO");
    int n = 0;
    const auto pump = [&](const wchar_t* tag) {
        zel_WorldObject* made = make("ZEL-PUMP", (L"P" + std::to_wstring(++n)).c_str());
        set(made, "TAG", tag);
        return made;
    };
    const auto line = [&]() { return make("ZEL-LINE", (L"L" + std::to_wstring(++n)).c_str()); };

    // S1 -> L -> L -> P-1
    zel_WorldObject* s1 = make("ZEL-ST1", L"S1");
    zel_WorldObject* l1 = line();
    zel_WorldObject* l2 = line();
    join(s1, L"1", l1, L"a", scheme);
    join(l1, L"b", l2, L"a", scheme);
    join(l2, L"b", pump(L"P-1"), L"x", scheme);
    // S2 -> loop of two lines, no target; shown in the model only beyond.
    zel_WorldObject* s2 = make("ZEL-ST2", L"S2");
    zel_WorldObject* l3 = line();
    zel_WorldObject* l4 = line();
    join(s2, L"1", l3, L"a", scheme);
    join(l3, L"b", l4, L"a", scheme);
    join(l4, L"b", l3, L"c", scheme);
    join(l4, L"d", pump(L"P-model"), L"x", model);
    // S3 -> branch point J: one way to a pump that fails the condition and
    // on to P-3, the other through a cross reference to P-4.
    zel_WorldObject* s3 = make("ZEL-ST3", L"S3");
    zel_WorldObject* j = line();
    join(s3, L"1", j, L"a", scheme);
    zel_WorldObject* small = pump(L"P-small");
    set(small, "SIZE", L"10");
    join(j, L"b", small, L"x", scheme);
    zel_WorldObject* big = pump(L"P-3");
    set(big, "SIZE", L"50");
    join(small, L"y", big, L"x", scheme);
    zel_WorldObject* reference = make("ZEL-CREF", L"R");
    zel_WorldObject* p4 = pump(L"P-4");
    // The cross reference has one point; the walk goes on from that same point.
    zel_ConnectionPoint* crefPoint = point(reference, L"r");
    zel_ConnectionPoint* atJ = point(j, L"c");
    atJ->connect(crefPoint);
    shown(atJ, scheme);
    shown(crefPoint, scheme);
    zel_ConnectionPoint* atP4 = point(p4, L"x");
    crefPoint->connect(atP4);
    shown(atP4, scheme);
    zel_WorldObject* bare = make("ZEL-ST4", L"S4");
    // S5's point is a branch: joined to two lines, one of which leads to P-5.
    zel_WorldObject* s5 = make("ZEL-ST5", L"S5");
    zel_ConnectionPoint* fork = point(s5, L"1");
    zel_WorldObject* l5 = line();
    zel_WorldObject* l6 = line();
    for (zel_WorldObject* branch : {l5, l6}) {
        zel_ConnectionPoint* end = point(branch, L"a");
        fork->connect(end);
        shown(end, scheme);
    }
    shown(fork, scheme);
    join(l5, L"b", pump(L"P-5"), L"x", scheme);
    commit();

    const auto path = [&](zel_WorldObject* object, const wchar_t* formula) {
        return calculatedText(object, "FOUND", TEXT, formula);
    };
    const struct {
        const char* what;
        zel_WorldObject* object;
        const wchar_t* formula;
        std::wstring expected;
    } cases[] = {
        {"along two lines", s1, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID,1", L"P-1"},
        {"every point", s1, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID,*", L"P-1"},
        {"two arguments: nothing, unchanged", s1, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID", L"<null>:unset"},
        {"a point the object lacks", s1, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID,9", L""},
        {"no points at all under *", bare, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID,*", L"<null>:unset"},
        {"lines stop the walk", s1, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID,1,ZEL-LINE", L""},
        {"a type both target and stop", s1, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID,1,ZEL-PUMP", L""},
        {"another view type", s1, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZODIDOZO,1", L""},
        {"a loop ends; the pump beyond is in the model", s2, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID,1", L""},
        {"the first target depth first", s3, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID,1", L"P-small"},
        {"a target failing its condition is walked through", s3,
         L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID,1,,SIZE:GREATER:20", L"P-3"},
        {"through the cross reference's own point", s3, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID,1,,TAG:EQUAL:value.P-4",
         L"P-4"},
        {"a property the target lacks", s1, L"CONNECTEDPATH=ZEL-PUMP.NOPE,ZELEPID,1", L""},
        {"a branch without a limit", s5, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID,1", L"P-5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path(c.object, c.formula), c.expected) << c.what;

    // With a limit of one every branch point ends its part of the walk.
    managerstest::ScopedEnv limit("WAYSEARCH_MAX_ITERATIONS", std::string("1"));
    EXPECT_EQ(path(s5, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID,1"), L"");
    EXPECT_EQ(path(s1, L"CONNECTEDPATH=ZEL-PUMP.TAG,ZELEPID,1"), L"P-1");
}

TEST_F(NamedCableTest, ObjectTypeCalculationsOfReducersAndPipeLines)
{
    const auto reducer = [&](const wchar_t* name, const wchar_t* symmetry, const wchar_t* o1, const wchar_t* o2) {
        zel_WorldObject* made = make("ZEL-PRED", name);
        set(made, "SYMMETRY", symmetry);
        set(made, "DIAMETER_O1", o1, REAL);
        set(made, "DIAMETER_O2", o2, REAL);
        return made;
    };
    zel_WorldObject* wide = reducer(L"R1", L"ASYMMETRICAL", L"100", L"60");
    zel_WorldObject* narrow = reducer(L"R2", L"ASYMMETRICAL", L"60", L"100");
    zel_WorldObject* lower = reducer(L"R3", L"asymmetrical", L"100", L"60");
    zel_WorldObject* notReducer = make("ZEL-PFIT", L"F");
    set(notReducer, "SYMMETRY", L"ASYMMETRICAL");

    const auto pipeLine = [&](const wchar_t* name, std::vector<const wchar_t*> sizes) {
        zel_WorldObject* made = make("ZEL-PLIN", name);
        int n = 0;
        for (const wchar_t* size : sizes) {
            zel_WorldObject* run = make("ZEL-PRUN", (std::wstring(name) + L"." + std::to_wstring(++n)).c_str());
            set(run, "DN", size);
            link(made, run);
        }
        return made;
    };
    zel_WorldObject* mixed = pipeLine(L"L1", {L"100", L"50", L"999999999", L"50"});
    zel_WorldObject* named = pipeLine(L"L2", {L"DN50", L"DN80", L"DN80"});
    zel_WorldObject* inches = pipeLine(L"L3", {L"1/2", L"20"});
    zel_WorldObject* empty = pipeLine(L"L4", {});
    zel_WorldObject* flowing = make("ZEL-PRUN", L"RUN");
    set(flowing, "FLOWRATE", L"1", REAL);
    set(flowing, "MAX_SPEED", L"1", REAL);
    zel_WorldObject* still = make("ZEL-PLIN", L"L5");
    set(still, "FLOWRATE", L"0", REAL);
    set(still, "MAX_SPEED", L"2", REAL);
    commit();
    // "999999999" is the stored empty number of DN on L1's third run.
    define(mixed, "DN", TEXT);

    const auto byType = [&](zel_PropertyObject* object, const char* keyword, int type) {
        return calculatedText(object, keyword, type, nullptr);
    };
    const struct {
        const char* what;
        zel_PropertyObject* object;
        const char* keyword;
        int type;
        std::wstring expected;
    } cases[] = {
        {"offset of an asymmetrical reducer", wide, "OFFSET", TEXT, L"20.00000000000000000000"},
        {"the same the other way round", narrow, "OFFSET", TEXT, L"20.00000000000000000000"},
        {"only the exact word counts", lower, "OFFSET", TEXT, L""},
        {"not a reducer: the numeric preset", notReducer, "OFFSET", REAL, L"0"},
        {"minimum diameter sqrt(4/pi)", flowing, "MIN_DIAM", TEXT, L"1.12837916709551255856"},
        {"no flow: 0", still, "MIN_DIAM", TEXT, L"0"},
        {"run sizes sorted naturally, once, empty as ---", mixed, "DN", TEXT, L"--- / 50 / 100"},
        {"no runs: empty", empty, "DN", TEXT, L""},
        {"the largest size, the first of equals", named, "DNMAX", TEXT, L"DN80"},
        {"inches against millimetres", inches, "DNMAX", TEXT, L"20"},
        {"a run has no line sizes", flowing, "DN", TEXT, L""},
        {"an unknown keyword: the text preset", wide, "NO_SUCH_KEYWORD", TEXT, L""},
        {"an unknown keyword: the numeric preset", wide, "NO_SUCH_NUMBER", INTEGER, L"0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(byType(c.object, c.keyword, c.type), c.expected) << c.what;
    // Called on its own with an empty keyword it leaves the value alone.
    auto* value = new zel_Property("ANY", L"unset", wide);
    EXPECT_EQ(engine().calculateByObjectType(wide, zel_String(""), value), value);
    EXPECT_EQ(std::wstring(value->value().asWChar()), L"unset");
    wide->deleteProperty(value);
}

TEST_F(NamedCableTest, CableSizingByDropCapacityAndStrength)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    ow_GlobalElements* elements = db->accessData(db->defaultDatabaseName())->globalElements;
    ASSERT_NE(elements, nullptr);
    const auto table = [&](const wchar_t* name, const char* header, std::vector<const char*> lines) {
        auto* made = new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable();
        made->setName(zel_UcString(name));
        made->setHeaderLine(zel_TokenString(header, ";"));
        for (const char* line : lines)
            made->addLine(new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(line, ";"));
        ASSERT_TRUE(elements->addObjectTable(made, true));
    };
    table(L"MINAREA2", "CAB_INST;COUNT;AREA;CURRENT",
          {"E;3;1.5;18", "E;3;2.50;25", "E;3;4;50", "E;3;6;52", "E;3;10;70", "E;2;1.5;20"});
    table(L"ACUFACT", "ACC;FACTOR", {"1;1.0", "3.0;0.7", "3;0.6"});

    zel_WorldObject* circuit = make("ZEL-PCIR", L"C");
    set(circuit, "COS_PHI", L"0.8", REAL);
    // Each cable its own type, so that a property it lacks has no standard value.
    int n = 0;
    const auto cableOf = [&](std::vector<std::pair<const char*, const wchar_t*>> values, bool inCircuit = false) {
        const std::string type = "ZEL-CS" + std::to_string(++n);
        zel_WorldObject* made = make(type.c_str(), (L"CS" + std::to_wstring(n)).c_str());
        for (const auto& [name, text] : values) {
            const bool number = std::wstring(text).find_first_not_of(L"0123456789.-") == std::wstring::npos;
            set(made, name, text, number ? REAL : TEXT);
        }
        if (inCircuit)
            link(circuit, made);
        return made;
    };
    zel_WorldObject* threePhase = cableOf(
        {{"AC_DC", L"DS4"}, {"CURRENT", L"100"}, {"LENGTH", L"200"}, {"ADMITTANCE", L"56"}, {"ABS_LOSS", L"12"}}, true);
    zel_WorldObject* direct = cableOf(
        {{"AC_DC", L"GS"}, {"CURRENT", L"100"}, {"LENGTH", L"200"}, {"ADMITTANCE", L"56"}, {"ABS_LOSS", L"12"}}, true);
    zel_WorldObject* noCircuit = cableOf({{"AC_DC", L"DS4"}, {"CURRENT", L"100"}});
    zel_WorldObject* loaded =
        cableOf({{"CAB_INST", L"E"}, {"AC_DC", L"DS4"}, {"CURRENT", L"40"}, {"ACCUFACT", L"0.8"}, {"TEMPFACT", L"1"}});
    zel_WorldObject* noFactor =
        cableOf({{"CAB_INST", L"E"}, {"AC_DC", L"DS4"}, {"CURRENT", L"40"}, {"ACCUFACT", L"0"}, {"TEMPFACT", L"1"}});
    zel_WorldObject* twoWire =
        cableOf({{"CAB_INST", L"E"}, {"AC_DC", L"2WS"}, {"CURRENT", L"40"}, {"ACCUFACT", L"1"}, {"TEMPFACT", L"1"}});
    zel_WorldObject* dropWins = cableOf({{"MIN_AREA1", L"4"}, {"MINAREA2", L"4"}, {"AREA_MECH", L"2.5"}});
    zel_WorldObject* mechWins = cableOf({{"MIN_AREA1", L"6"}, {"MINAREA2", L"4"}, {"AREA_MECH", L"6"}});
    zel_WorldObject* warm = cableOf({{"CAB_TEMP", L"70"}, {"AMBIENTTEMP", L"40"}});
    zel_WorldObject* atThirty = cableOf({{"CAB_TEMP", L"30"}, {"AMBIENTTEMP", L"20"}});
    zel_WorldObject* sized = cableOf({{"CAB_INST", L"E"}, {"AC_DC", L"DS4"}, {"MINAREA2", L"2.5"}});
    zel_WorldObject* ten = cableOf(
        {{"CAB_INST", L"E"}, {"AC_DC", L"DS4"}, {"WIRE_AREA", L"10"}, {"TEMPFACT", L"0.5"}, {"ACCUFACT", L"0.8"}});
    zel_WorldObject* stacked = cableOf({{"ACCUMULATION", L"3"}});
    zel_WorldObject* copper = cableOf({{"MATERIAL", L"CU"}});
    zel_WorldObject* aluminium = cableOf({{"MATERIAL", L"AL"}});
    zel_WorldObject* steel = cableOf({{"MATERIAL", L"FE"}});
    zel_WorldObject* coax = cableOf({{"COAX_ATTE", L"0.25"}, {"LENGTH", L"40"}});
    zel_WorldObject* protectedOne = make("ZEL-DIST", L"D");
    for (int i = 0; i < 3; ++i) {
        zel_WorldObject* fuse = make("ZEL-FUSE", (L"F" + std::to_wstring(i)).c_str());
        set(fuse, "FUSE_TYPE", i == 0 ? L"gG" : L"aM");
        set(fuse, "NOMCURR", i == 0 ? L"16" : L"63");
        link(protectedOne, fuse, ow_LinkKind::COMPOSITE);
    }
    commit();

    const struct {
        const char* what;
        zel_PropertyObject* object;
        const char* keyword;
        int type;
        double expected;  // the number the result reads as
    } numbers[] = {
        // 1.73205 * 100 A * 0.8 * 200 m / (56 * 12)
        {"voltage drop, three phases", threePhase, "MIN_AREA1", REAL, 1.73205 * 100 * 0.8 * 200 / (56.0 * 12.0)},
        // 2 * 100 A * 200 m / (56 * 12); the power factor is left out
        {"voltage drop, direct current", direct, "MIN_AREA1", REAL, 2.0 * 100 * 200 / (56.0 * 12.0)},
        {"temperature factor sqrt(30/40)", warm, "TEMPFACT", REAL, 0.8660254037844386},
        // 70 A * 0.5 * 0.8: the section 10 is found as 10, not as 1
        {"derated current of the own section", ten, "CURRMAX", REAL, 28.0},
        {"conductivity of copper", copper, "ADMITTANCE", REAL, 56000000.0},
        {"conductivity of aluminium", aluminium, "ADMITTANCE", REAL, 35000000.0},
        {"attenuation times length", coax, "ATTENUATION", REAL, 10.0},
    };
    for (const auto& c : numbers)
        EXPECT_NEAR(number(keyword(c.object, c.keyword, c.type)), c.expected, 1e-9) << c.what;

    const std::vector<Case> texts = {
        {"not in one circuit: taken with the preset", noCircuit, "MIN_AREA1", L""},
        // 40 A / 0.8 = 50 A: the 50 A line does not exceed it.
        {"capacity: the first line above the load", loaded, "MINAREA2", L"6"},
        {"a factor of 0 leaves the current undivided", noFactor, "MINAREA2", L"4"},
        {"two loaded conductors: no line carries it", twoWire, "MINAREA2", L"<null>:1.5"},
        {"the largest: capacity before drop on a tie", dropWins, "MINAREA3", L"4"},
        {"the largest: strength on a tie", mechWins, "MINAREA3", L"6"},
        {"a cable temperature of 30 has no factor", atThirty, "TEMPFACT", L"<null>:"},
        {"the section 2.5 finds the line written 2.50", sized, "CABMAXCURR", L"25"},
        {"accumulation 3 finds the line written 3.0 first", stacked, "ACCUFACT", L"0.7"},
        {"another material: taken with the preset", steel, "ADMITTANCE", L""},
        {"three fuses, the first described", protectedOne, "EQUIPMENT", L"3 x gG 16"},
    };
    for (const Case& c : texts)
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected) << c.what;
}

TEST_F(NamedCableTest, CableEndDesignationsFromConnectionsWiresAndWiring)
{
    zel_WorldObject* room = make("ZEL-ROOM", L"R");
    set(room, "AREA_BMK", L"+R1");
    set(room, "AREA_NO", L"R-1");
    zel_WorldObject* cabinet = make("ZEL-CABI", L"K");
    set(cabinet, "DEVICE", L"K1");
    set(cabinet, "OJM_PLANTNO", L"=K1");
    zel_WorldObject* outlet = make("ZEL-OUTL", L"O");
    zel_WorldObject* motor = make("ZEL-MOTR", L"M");
    set(motor, "OJM_CALCPLANTNO", L"=M1");

    // Connected through the cable's own points.
    zel_WorldObject* both = make("ZEL-ECAB", L"C1");
    point(both, L"1")->connect(point(room, L"P"));
    point(both, L"2")->connect(point(cabinet, L"P"));
    // One connection and a wire with its own end texts.
    zel_WorldObject* single = make("ZEL-ECAB", L"C2");
    point(single, L"1")->connect(point(room, L"Q"));
    zel_WorldObject* wire = make("ZEL-WIRE", L"C2.1");
    link(single, wire, ow_LinkKind::COMPOSITE);
    set(wire, "DEV_FROM", L"W-from");
    set(wire, "DEV_TO", L"W-to");
    set(wire, "LOC_TO", L"W-loc");
    // First connected to an outlet without DEVICE; its wire has DEV_FROM.
    zel_WorldObject* toOutlet = make("ZEL-ECAB", L"C3");
    point(toOutlet, L"1")->connect(point(outlet, L"P"));
    zel_WorldObject* wire3 = make("ZEL-WIRE", L"C3.1");
    link(toOutlet, wire3, ow_LinkKind::COMPOSITE);
    set(wire3, "DEV_FROM", L"never");
    // Wired from the motor to the cabinet.
    zel_WorldObject* wired = cable(L"C4", motor, cabinet);
    zel_WorldObject* bare = make("ZEL-ECAB", L"C5");
    commit();

    const std::vector<Case> cases = {
        {"from: the room's area designation", both, "FROM", L"+R1"},
        {"location from: the room's area number", both, "CABLE_LOC_FROM", L"R-1"},
        {"to: the cabinet's device", both, "TO", L"K1"},
        {"location to: the cabinet's device", both, "CABLE_LOC_TO", L"K1"},
        {"to with one connection: the wire's", single, "TO", L"W-to"},
        {"location to with one connection", single, "CABLE_LOC_TO", L"W-loc"},
        {"from with one connection: the room", single, "FROM", L"+R1"},
        {"an outlet without device is not taken", toOutlet, "FROM", L"<null>:"},
        {"wiring side 1: the calculated plant number", wired, "OJM_FROM", L"=M1"},
        {"wiring side 2: the cabinet's plant number", wired, "OJM_TO", L"=K1"},
        {"no wiring: taken with the preset", bare, "OJM_FROM", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected) << c.what;
    // The plant number is set as a user would type it: a number property
    // takes a decimal comma as its point, as the other end texts do.
    set(cabinet, "OJM_PLANTNO", L"2,5");
    set(room, "AREA_BMK", L"1,5");
    EXPECT_EQ(keyword(wired, "OJM_TO", REAL), L"2.5");
    EXPECT_EQ(keyword(both, "FROM", REAL), L"1.5");
}

TEST_F(NamedCableTest, CableEndsFromWiresAndTheCablesOwnPoints)
{
    zel_WorldObject* cabinet = make("ZEL-CABI", L"K");
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    link(cabinet, row);
    zel_WorldObject* motor = make("ZEL-MOTR", L"M");
    zel_WorldObject* room = make("ZEL-ROOM", L"R");
    int n = 0;
    const auto terminal = [&]() {
        zel_WorldObject* made = make("ZEL-TERM", (L"T" + std::to_wstring(++n)).c_str());
        link(row, made);
        return made;
    };
    // A cable with one conductor, or only a screen, to the wire ends given.
    const auto wired = [&](const wchar_t* name, zel_WorldObject* end1, zel_WorldObject* end2,
                           const wchar_t* wireName = nullptr) {
        zel_WorldObject* made = make("ZEL-ECAB", name);
        zel_WorldObject* wire = make("ZEL-WIRE", wireName ? wireName : (std::wstring(name) + L".1").c_str());
        link(made, wire, ow_LinkKind::COMPOSITE);
        if (end1)
            point(wire, L"1")->connect(point(end1, L"A"));
        if (end2)
            point(wire, L"2")->connect(point(end2, L"A"));
        return made;
    };
    const auto own = [&](zel_WorldObject* made, const wchar_t* side, zel_WorldObject* to) {
        point(made, side)->connect(point(to, L"Z"));
    };

    zel_WorldObject* plain = wired(L"C1", motor, cabinet);
    zel_WorldObject* toTerminal = wired(L"C2", terminal(), motor);
    // Side 1 at a terminal of the row under K; the cable's own point 2 at K
    // lies at that same end, so its point 1 at the room completes side 2.
    zel_WorldObject* halfInCabinet = wired(L"C3", terminal(), nullptr);
    own(halfInCabinet, L"1", room);
    own(halfInCabinet, L"2", cabinet);
    // Only side 1 wired, the cable's own point 1 at the room: that completes side 2.
    zel_WorldObject* halfOther = wired(L"C4", motor, nullptr);
    own(halfOther, L"1", room);
    // Only side 2 wired: side 1 from the cable's point 1.
    zel_WorldObject* halfTwo = wired(L"C5", nullptr, motor);
    own(halfTwo, L"1", cabinet);
    // The screen is no conductor.
    zel_WorldObject* screened = wired(L"C6", motor, cabinet, L"SCREEN");
    // A wire joined to a wire is taken when nothing else is there.
    zel_WorldObject* other = make("ZEL-WIRE", L"W");
    zel_WorldObject* toWire = wired(L"C7", other, motor);
    // An object at both sides counts for side 2.
    zel_WorldObject* loop = wired(L"C8", motor, motor);
    // Nothing wired: the cable's own points.
    zel_WorldObject* bare = make("ZEL-ECAB", L"C9");
    own(bare, L"1", room);
    own(bare, L"2", cabinet);
    commit();

    const auto nameOf = [](zel_PropertyObject* object) {
        return object ? std::wstring(object->name().asWChar()) : std::wstring(L"-");
    };
    const struct {
        const char* what;
        zel_PropertyObject* cable;
        std::wstring end1, end2;
    } cases[] = {
        {"one conductor end to end", plain, L"M", L"K"},
        {"a terminal stands for its row", toTerminal, L"X1", L"M"},
        {"an open side not completed from the same cabinet", halfInCabinet, L"X1", L"R"},
        {"an open side 2 from the cable's point 1", halfOther, L"M", L"R"},
        {"an open side 1 from the cable's point", halfTwo, L"K", L"M"},
        {"a screen only", screened, L"-", L"-"},
        {"a wire when nothing else", toWire, L"W", L"M"},
        {"the same object at both sides", loop, L"-", L"M"},
        {"no conductors: the cable's own points", bare, L"R", L"K"},
        {"no cable", nullptr, L"-", L"-"},
    };
    for (const auto& c : cases) {
        zel_PropertyObject* end1 = motor;
        zel_PropertyObject* end2 = motor;
        owu_ElectricUtil().cableEnds(c.cable, end1, end2);
        EXPECT_EQ(nameOf(end1), c.end1) << c.what;
        EXPECT_EQ(nameOf(end2), c.end2) << c.what;
    }
}

TEST_F(NamedCableTest, CableEndCabinetsAndTerminalCircuitLists)
{
    zel_WorldObject* row = make("ZEL-TROW", L"T");
    set(row, "CABIPLANT", L"=K7");
    zel_WorldObject* emptyRow = make("ZEL-TROW", L"TE");
    set(emptyRow, "CABIPLANT", L"");
    zel_WorldObject* cabinet = make("ZEL-CABI", L"K");
    set(cabinet, "OJM_PLANTNO", L"");
    zel_WorldObject* named = make("ZEL-CABI", L"KN");
    set(named, "OJM_PLANTNO", L"=KN");
    zel_WorldObject* motor = make("ZEL-MOTR", L"M");

    zel_WorldObject* viaWire = cable(L"C1", row, nullptr);
    zel_WorldObject* emptyEverywhere = cable(L"C2", emptyRow, nullptr);
    point(emptyEverywhere, L"1")->connect(point(cabinet, L"P"));
    zel_WorldObject* motorFirst = make("ZEL-ECAB", L"C3");
    zel_ConnectionPoint* own = point(motorFirst, L"1");
    own->connect(point(motor, L"P"));
    own->connect(point(named, L"P"));
    zel_WorldObject* notACable = make("ZEL-JBOX", L"J");
    point(notACable, L"2")->connect(point(named, L"Q"));

    // Terminal X1: two wires (B, then A, then B again) and its terminal row.
    zel_WorldObject* x1 = make("ZEL-TERM", L"X1");
    for (const wchar_t* circuit : {L"B", L"A", L"B"}) {
        zel_WorldObject* wire = make("ZEL-WIRE", (std::wstring(L"W") + circuit).c_str());
        set(wire, "SUPP_CIRC", circuit);
        point(x1, L"1")->connect(point(wire, L"1"));
    }
    point(x1, L"2")->connect(point(row, L"X"));
    zel_WorldObject* onlyTerminals = make("ZEL-TERM", L"X2");
    point(onlyTerminals, L"1")->connect(point(x1, L"9"));
    // A row whose first terminal has no circuit and whose second has one.
    zel_WorldObject* circuits = make("ZEL-TROW", L"TC");
    zel_WorldObject* t1 = make("ZEL-TERM", L"Y1");
    zel_WorldObject* t2 = make("ZEL-TERM", L"Y2");
    set(t1, "SUPP_CIRC", L"");
    set(t2, "SUPP_CIRC", L"C9");
    link(circuits, t1);
    link(circuits, t2);
    commit();

    const std::vector<Case> cases = {
        {"the terminal row at a wire's end", viaWire, "OJM_CABIFROM", L"=K7"},
        {"empty everywhere: the cabinet's empty plant number", emptyEverywhere, "OJM_CABIFROM", L""},
        {"a first object that is no cabinet", motorFirst, "OJM_CABIFROM", L""},
        {"OJM_CABITO of any object: its own point 2", notACable, "OJM_CABITO", L"=KN"},
        {"the wires' circuits sorted, once; the row left out", x1, "SUPP_CIRC", L"A  B"},
        {"only terminals connected", onlyTerminals, "SUPP_CIRC", L""},
        {"a row: its terminals' circuits", circuits, "SUPP_CIRC", L"C9"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected) << c.what;
}

TEST_F(NamedCableTest, CircuitNumbersOfTerminalsFollowBridgesAndEndOnCycles)
{
    // P1 and P2 are terminals connected to each other, each with a motor;
    // their CIRCUIT_NO is calculated, so each reading of the other's runs
    // the other's calculation, which comes back to the first.
    zel_WorldObject* p1 = make("ZEL-TERM", L"P1");
    zel_WorldObject* p2 = make("ZEL-TERM", L"P2");
    set(p1, "CIRCUIT_NO", L"", TEXT, ow_PropertyAccessType::CALCULATE);
    set(p2, "CIRCUIT_NO", L"", TEXT, ow_PropertyAccessType::CALCULATE);
    const auto motor = [&](const wchar_t* name, const wchar_t* circuit, const wchar_t* supply) {
        zel_WorldObject* made = make("ZEL-MOTR", name);
        set(made, "CIRCUIT_NO", circuit);
        set(made, "SUPPLY", supply);
        return made;
    };
    point(p1, L"1")->connect(point(motor(L"M7", L"7", L"L1"), L"P"));
    point(p1, L"2")->connect(point(p2, L"2"));
    point(p2, L"1")->connect(point(motor(L"M9", L"9", L"L1"), L"P"));
    // A bridge in row R: B1 and B2 have no connections, B3 has one.
    zel_WorldObject* row = make("ZEL-TROW", L"R");
    std::vector<zel_WorldObject*> bridged;
    for (int i = 1; i <= 3; ++i) {
        zel_WorldObject* terminal = make("ZEL-TERM", (L"B" + std::to_wstring(i)).c_str());
        set(terminal, "TERM_ID", std::to_wstring(i).c_str());
        set(terminal, "BRIDGE_ID", L"BR");
        link(row, terminal);
        bridged.push_back(terminal);
    }
    point(bridged[2], L"1")->connect(point(motor(L"M5", L"5", L"L3"), L"P"));
    zel_WorldObject* alone = make("ZEL-TERM", L"A");
    commit();

    EXPECT_EQ(keyword(p1, "CIRCUIT_NO"), L"7  9") << "the walk back to P1 gives nothing";
    EXPECT_EQ(keyword(p1, "SUPPLY"), L"L1") << "equal supplies once";
    EXPECT_EQ(keyword(bridged[0], "CIRCUIT_NO"), L"5") << "the first bridged terminal with connections";
    EXPECT_EQ(keyword(bridged[0], "SUPPLY"), L"L3");
    EXPECT_EQ(keyword(alone, "CIRCUIT_NO"), L"");
    // Every walk cleared its guard: a second reading gives the same.
    EXPECT_EQ(keyword(p1, "CIRCUIT_NO"), L"7  9");
}

TEST_F(NamedCableTest, BridgePartnersAndDeviceContacts)
{
    zel_WorldObject* terminal = make("ZEL-TERM", L"T");
    zel_WorldObject* far1 = make("ZEL-TERM", L"F1");
    zel_WorldObject* far2 = make("ZEL-TERM", L"F2");
    zel_WorldObject* far3 = make("ZEL-TERM", L"F3");
    set(far1, "TERM_ID", L"12");
    set(far2, "TERM_ID", L"3");
    set(far3, "TERM_ID", L"12");
    const auto wire = [&](const wchar_t* name, const wchar_t* at, zel_WorldObject* end) {
        zel_WorldObject* made = make("ZEL-WIRE", name);
        point(made, L"1")->connect(point(terminal, at));
        point(made, L"2")->connect(point(end, L"P"));
    };
    wire(L"W1", L"C", far1);
    wire(L"W2", L"G", far2);
    wire(L"W3", L"C", far1);
    wire(L"W4", L"G", far3);
    wire(L"W5", L"C", terminal);
    zel_WorldObject* bare = make("ZEL-TERM", L"B");

    zel_WorldObject* device = make("ZEL-RLAY", L"D");
    set(device, "ALL_CONTACTS", L"K1,13,14:K2,21,22:K1,13,14:");
    zel_WorldObject* contact = make("ZEL-CONT", L"K1");
    set(contact, "CONNECTION_A", L"13");
    set(contact, "CONNECTION_B", L"14");
    link(device, contact, ow_LinkKind::COMPOSITE);
    zel_WorldObject* open = make("ZEL-RLAY", L"E");
    set(open, "ALL_CONTACTS", L"K1,13,14:K2,21,22");
    zel_WorldObject* none = make("ZEL-DEVC", L"N");
    commit();

    const std::vector<Case> cases = {
        {"partners' identifiers sorted, once", terminal, "BRIDGE_INFO", L"12;3"},
        {"no wires at C and G", bare, "BRIDGE_INFO", L""},
        {"used, listed as often as listed", device, "USED_CONTACTS", L"K1,13,14:K1,13,14:"},
        {"free", device, "FREE_CONTACTS", L"K2,21,22:"},
        {"without the closing colon the last is no contact", open, "FREE_CONTACTS", L"K1,13,14:"},
        {"no contact list", none, "USED_CONTACTS", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected) << c.what;
}

class RollPlanTest : public NamedCableTest {
protected:
    // A calculated property of the object's type, present on the object.
    void calculated(zel_WorldObject* object, const char* name, int type)
    {
        set(object, name, L"", type, ow_PropertyAccessType::CALCULATE);
    }
    zel_WorldObject* in(zel_WorldObject* container, const char* type, const wchar_t* name)
    {
        zel_WorldObject* made = make(type, name);
        if (container)
            link(container, made);
        return made;
    }
    zel_WorldObject* roll(zel_WorldObject* container, const wchar_t* side, int place)
    {
        zel_WorldObject* made = in(container, "WUB-ROLL", (L"roll" + std::to_wstring(++m_rolls)).c_str());
        set(made, "ROLLTYPE", side);
        set(made, "ROLLSEGNR", std::to_wstring(place).c_str(), INTEGER);
        calculated(made, "ROLLNR", INTEGER);
        return made;
    }
    int m_rolls = 0;
};

TEST_F(RollPlanTest, RollNumbersCountTheRollsOfTheSameSideBefore)
{
    zel_WorldObject* plan = in(nullptr, "WUB-RPLN", L"plan");
    zel_WorldObject* kokr = in(plan, "WUB-KOKR", L"kokr");
    zel_WorldObject* kokg = in(plan, "WUB-KOKG", L"kokg");
    zel_WorldObject* vrak = in(plan, "WUB-VRAK", L"vrak");
    zel_WorldObject* bend = in(plan, "WUB-BEND", L"bend");
    zel_WorldObject* seg1 = in(bend, "WUB-SEGM", L"seg1");
    zel_WorldObject* seg2 = in(bend, "WUB-SEGM", L"seg2");
    set(seg1, "SEGNR", L"1", INTEGER);
    set(seg2, "SEGNR", L"2", INTEGER);
    for (zel_WorldObject* counted : {kokr, kokg, vrak, seg1, seg2}) {
        calculated(counted, "ROLLCOUNTIN", INTEGER);
        calculated(counted, "ROLLCOUNTOUT", INTEGER);
    }
    for (int i = 1; i <= 6; ++i)
        roll(kokr, L"O", i);
    for (int i = 1; i <= 2; ++i)
        roll(kokg, L"O", i);
    for (int i = 1; i <= 10; ++i)
        roll(vrak, L"O", i);
    for (int i = 1; i <= 4; ++i)
        roll(seg1, L"O", i);
    roll(seg1, L"I", 1);
    roll(seg2, L"O", 1);
    zel_WorldObject* inner = roll(seg2, L"I", 1);
    roll(seg2, L"O", 2);
    zel_WorldObject* third = roll(seg2, L"O", 3);
    zel_WorldObject* lower = roll(seg2, L"i", 4);
    zel_WorldObject* kokgRoll = in(kokg, "WUB-SEGM", L"kseg");
    zel_WorldObject* inKokg = roll(kokgRoll, L"O", 1);
    zel_WorldObject* direct = roll(vrak, L"O", 11);
    commit();

    const struct {
        const char* what;
        zel_PropertyObject* object;
        const char* keyword;
        std::wstring expected;
    } cases[] = {
        // 3 in its segment + 4 in segment 1 + 11 (VRAK) + 6 (KOKR) + 3 (KOKG)
        {"third outer roll of the second segment", third, "ROLLNR", L"27"},
        // 1 + 1 in segment 1; no inner rolls before
        {"the inner side counts on its own", inner, "ROLLNR", L"2"},
        {"a KOKG roll does not count the KOKR rolls", inKokg, "ROLLNR", L"1"},
        {"a roll directly in a section", direct, "ROLLNR", L"0"},
        {"outer rolls of the plan", plan, "ROLLCOUNTOUT", L"27"},
        {"inner rolls of the bend", bend, "ROLLCOUNTIN", L"2"},
        {"a lower-case side counts on neither", lower, "ROLLCOUNTIN", L"0"},
        {"a roll counts itself", third, "ROLLCOUNTOUT", L"1"},
        {"another name keeps the preset", third, "PIPE_NO", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyword(c.object, c.keyword, c.keyword == std::string("PIPE_NO") ? TEXT : INTEGER), c.expected)
            << c.what;
}

TEST_F(RollPlanTest, RollCentresFollowTheirNeighbours)
{
    zel_WorldObject* plan = in(nullptr, "WUB-RPLN", L"plan");
    set(plan, "BOGRAD", L"1000", REAL);
    set(plan, "NEUT_GD", L"100", REAL);
    zel_WorldObject* dirc = in(plan, "WUB-DIRC", L"dirc");
    zel_WorldObject* hori = in(plan, "WUB-HORI", L"hori");
    zel_WorldObject* bend = in(plan, "WUB-BEND", L"bend");
    // Rolls with their numbers given, so each finds its neighbour directly.
    const auto placed = [&](zel_WorldObject* section, const wchar_t* side, int number, double diameter) {
        zel_WorldObject* made = in(section, "WUB-ROLL", (L"r" + std::to_wstring(++m_rolls)).c_str());
        set(made, "ROLLTYPE", side);
        set(made, "ROLLNR", std::to_wstring(number).c_str(), INTEGER);
        set(made, "DIAMETER", std::to_wstring(diameter).c_str(), REAL);
        set(made, "PITCH", L"50", REAL);
        set(made, "DELTAARC", L"-0.1", REAL);
        calculated(made, "CALCPOSITION_X", REAL);
        calculated(made, "CALCPOSITION_Y", REAL);
        return made;
    };
    zel_WorldObject* anchorOuter = placed(dirc, L"O", 6, 220);
    set(anchorOuter, "POSITION_X", L"100", REAL);
    set(anchorOuter, "POSITION_Y", L"300", REAL);
    zel_WorldObject* anchorInner = placed(dirc, L"I", 6, 220);
    set(anchorInner, "POSITION_X", L"100", REAL);
    set(anchorInner, "POSITION_Y", L"300", REAL);
    zel_WorldObject* outer7 = placed(hori, L"O", 7, 200);
    zel_WorldObject* inner7 = placed(hori, L"I", 7, 200);
    zel_WorldObject* unplaced = placed(bend, L"X", 1, 100);
    commit();

    const auto at = [&](zel_PropertyObject* object, const char* name) { return number(keyword(object, name, REAL)); };
    EXPECT_EQ(keyword(anchorOuter, "CALCPOSITION_X", REAL), L"100.00000000000000000000");
    // X: 100 + 50 + 200/2; Y: 300 + 220/2 - 200/2 outside, 300 - 110 + 100 inside
    EXPECT_NEAR(at(outer7, "CALCPOSITION_X"), 250.0, 1e-9);
    EXPECT_NEAR(at(outer7, "CALCPOSITION_Y"), 310.0, 1e-9);
    EXPECT_NEAR(at(inner7, "CALCPOSITION_Y"), 290.0, 1e-9);
    EXPECT_NEAR(at(unplaced, "CALCPOSITION_X"), 0.0, 1e-12) << "a bend without a given position";
}

TEST_F(RollPlanTest, ALongChainOfRollsIsPlacedFromItsAnchor)
{
    // One outer roll given at the origin in a DIRC section, then 40 outer
    // rolls of diameter 100 and pitch 50 in a HORI section: each follows the
    // roll numbered one lower, the first the anchor, so roll j lies at 100 j.
    zel_WorldObject* plan = in(nullptr, "WUB-RPLN", L"plan");
    set(plan, "BOGRAD", L"1000", REAL);
    set(plan, "NEUT_GD", L"100", REAL);
    zel_WorldObject* dirc = in(plan, "WUB-DIRC", L"dirc");
    zel_WorldObject* hori = in(plan, "WUB-HORI", L"hori");
    calculated(dirc, "ROLLCOUNTOUT", INTEGER);
    zel_WorldObject* anchorSegment = in(dirc, "WUB-SEGM", L"s0");
    zel_WorldObject* chain = in(hori, "WUB-SEGM", L"s1");
    set(anchorSegment, "SEGNR", L"1", INTEGER);
    set(chain, "SEGNR", L"1", INTEGER);
    const auto chained = [&](zel_WorldObject* segment, int place) {
        zel_WorldObject* made = roll(segment, L"O", place);
        set(made, "DIAMETER", L"100", REAL);
        set(made, "PITCH", L"50", REAL);
        set(made, "DELTAARC", L"0", REAL);
        calculated(made, "CALCPOSITION_X", REAL);
        calculated(made, "CALCPOSITION_Y", REAL);
        return made;
    };
    zel_WorldObject* anchor = chained(anchorSegment, 1);
    set(anchor, "POSITION_X", L"0", REAL);
    set(anchor, "POSITION_Y", L"0", REAL);
    std::vector<zel_WorldObject*> rolls;
    for (int j = 1; j <= 40; ++j)
        rolls.push_back(chained(chain, j));
    commit();

    EXPECT_EQ(keyword(rolls.back(), "ROLLNR", INTEGER), L"41");
    EXPECT_NEAR(number(keyword(rolls.back(), "CALCPOSITION_X", REAL)), 4000.0, 1e-9);
    EXPECT_NEAR(number(keyword(rolls[9], "CALCPOSITION_X", REAL)), 1000.0, 1e-9);
    EXPECT_NEAR(number(keyword(rolls.back(), "CALCPOSITION_Y", REAL)), 0.0, 1e-9);
}

TEST_F(RollPlanTest, SegmentAnglesAndArcCentres)
{
    zel_WorldObject* plan = in(nullptr, "WUB-RPLN", L"plan");
    set(plan, "BOGRAD", L"1000", REAL);
    set(plan, "NEUT_GD", L"100", REAL);
    zel_WorldObject* garc = in(plan, "WUB-GARC", L"garc");
    zel_WorldObject* dirc = in(plan, "WUB-DIRC", L"dirc");
    zel_WorldObject* segment = in(garc, "WUB-SEGM", L"seg");
    zel_WorldObject* one = in(segment, "WUB-ROLL", L"r1");
    set(one, "POSITION_X", L"100", REAL);
    set(one, "POSITION_Y", L"-1000", REAL);
    set(one, "DIAMETER", L"200", REAL);
    zel_WorldObject* empty = in(garc, "WUB-SEGM", L"empty");

    // Roll 5 on the arc follows roll 6, given at x = 0 below the origin.
    const auto arcRoll = [&](zel_WorldObject* section, const wchar_t* name, int number) {
        zel_WorldObject* made = in(section, "WUB-ROLL", name);
        set(made, "ROLLTYPE", L"O");
        set(made, "ROLLNR", std::to_wstring(number).c_str(), INTEGER);
        set(made, "DIAMETER", L"200", REAL);
        set(made, "PITCH", L"0", REAL);
        set(made, "DELTAARC", L"-0.1", REAL);
        calculated(made, "CALCPOSITION_X", REAL);
        calculated(made, "CALCPOSITION_Y", REAL);
        return made;
    };
    zel_WorldObject* anchor = arcRoll(dirc, L"a6", 6);
    set(anchor, "POSITION_X", L"0", REAL);
    set(anchor, "POSITION_Y", L"-1100", REAL);
    zel_WorldObject* next = arcRoll(garc, L"a5", 5);
    commit();

    // One roll is first and last: only the two half angles, 2 atan(100/1100).
    EXPECT_NEAR(number(keyword(segment, "ANGLE_ABS", REAL)), 2 * std::atan(100.0 / 1100.0), 1e-12);
    EXPECT_EQ(keyword(empty, "ANGLE_ABS", REAL), L"0") << "no rolls: the preset";
    // r = 1000 + 100; the step 0.1 (its sign ignored) from the angle 0.
    EXPECT_NEAR(number(keyword(next, "CALCPOSITION_X", REAL)), -1100 * std::sin(0.1), 1e-9);
    EXPECT_NEAR(number(keyword(next, "CALCPOSITION_Y", REAL)), -1100 * std::cos(0.1), 1e-9);
}

TEST_F(NamedCableTest, InnerLengthsAndPointsAreBroughtIntoMetres)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    ow_GlobalElements* elements = db->accessData(db->projectDbName())->globalElements;
    ASSERT_NE(elements, nullptr);
    for (const auto& [calc, factor] : {std::pair<const wchar_t*, double>{L"m", 1.0}, {L"mm", 0.001}}) {
        m_dom->set_default_db("plant.prj");
        auto* unit = new (PClassObject<zel_UnitElement>::Pointer())
            zel_UnitElement(zel_UcString(L"m"), zel_UcString(calc), factor, 0.0);
        m_dom->set_default_db("plant.sys");
        ASSERT_TRUE(elements->addUnitElement(unit));
    }
    zel_WorldObject* fitting = make("ZEL-PFIT", L"F");
    zel_WorldObject* pipe = make("ZEL-PIPE", L"P");
    zel_WorldObject* valve = make("ZEL-VALV", L"V");
    zel_ConnectionPoint* inMillimetres = point(pipe, L"1");
    zel_ConnectionPoint* inMetres = point(valve, L"1");
    point(fitting, L"1")->connect(inMillimetres);
    point(fitting, L"2")->connect(inMetres);
    const auto length = [&](zel_ConnectionPoint* p, const wchar_t* unit, const wchar_t* text) {
        define(p, "IN_LENGTH2", MAGNITUDE);
        p->propertyManager()->definition("IN_LENGTH2", p->type())->setUcUnit(zel_UcString(unit));
        set(p, "IN_LENGTH2", text);
    };
    length(inMillimetres, L"mm", L"250");
    // Both points share one definition; the metre value is written in its unit.
    define(fitting, "PX", MAGNITUDE);
    fitting->propertyManager()->definition("PX", fitting->type())->setUcUnit(zel_UcString(L"mm"));
    define(fitting, "PY", MAGNITUDE);
    fitting->propertyManager()->definition("PY", fitting->type())->setUcUnit(zel_UcString(L"mm"));
    define(fitting, "PZ", MAGNITUDE);
    fitting->propertyManager()->definition("PZ", fitting->type())->setUcUnit(zel_UcString(L"mm"));
    set(fitting, "PX", L"1500");
    set(fitting, "PY", L"-250");
    set(fitting, "PZ", L"0");
    set(inMetres, "IN_LENGTH2", L"500");
    commit();

    // 250 mm and 500 mm: 0.75 m, not the 750 of the plain numbers.
    define(fitting, "Z_LENGTH", MAGNITUDE);
    fitting->propertyManager()->definition("Z_LENGTH", fitting->type())->setUcUnit(zel_UcString(L"m"));
    auto* value = new zel_Property("Z_LENGTH", L"", fitting);
    ASSERT_NE(engine().calculateByKeyword(fitting, zel_String("Z_LENGTH"), value), nullptr);
    EXPECT_NEAR(number(value->value().asWChar()), 0.75, 1e-9);
    fitting->deleteProperty(value);

    zel_Point at(9, 9, 9);
    ASSERT_TRUE(zel_CalculationManager::readPointInMetres(at, fitting, L"PX", L"PY", L"PZ"));
    EXPECT_NEAR(at.x(), 1.5, 1e-12);
    EXPECT_NEAR(at.y(), -0.25, 1e-12);
}

}  // namespace
