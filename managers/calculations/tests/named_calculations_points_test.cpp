// The named calculations of schematic symbols on a stored project: what lies
// at a connection point (the walk through lines, nodes and cross references
// and the point families built on it), the end texts of wires, the plant
// designations of wire targets and the sheet positions and cross references.

#include "formula_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_CrossRefIndex.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_PropertyDefinition.h"
#include "owu_ElectricUtil.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_CalculationManager.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_Point.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XObjectGraphic.h"

#include <string>
#include <vector>

using namespace formulatest;

namespace {

class PointCalcTest : public FormulaTest {
protected:
    zel_ConnectionPoint* point(zel_WorldObject* owner, const wchar_t* name)
    {
        if (zel_ConnectionPoint* known = owner->findConnectionPoint(zel_String(name)))
            return known;
        m_dom->set_default_db("plant.prj");
        auto* made = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
        m_dom->set_default_db("plant.sys");
        made->setName(zel_UcString(name));
        owner->addConnectionPoint(made);
        return made;
    }

    void join(zel_WorldObject* a, const wchar_t* pa, zel_WorldObject* b, const wchar_t* pb)
    {
        point(a, pa)->connect(point(b, pb));
    }

    // A two-point line from a's point pa to b's point pb.
    zel_WorldObject* line(zel_WorldObject* a, const wchar_t* pa, zel_WorldObject* b, const wchar_t* pb,
                          const char* type = "ZEL-LINE")
    {
        zel_WorldObject* made = make(type, (L"L" + std::to_wstring(++m_lines)).c_str());
        point(made, L"1");
        point(made, L"2");
        if (a)
            join(made, L"1", a, pa);
        if (b)
            join(made, L"2", b, pb);
        return made;
    }

    zel_WorldObject* node(const wchar_t* name, const wchar_t* nodeType)
    {
        zel_WorldObject* made = make("ZEL-NODE", name);
        for (const wchar_t* p : {L"A", L"B", L"C", L"D"})
            point(made, p);
        if (nodeType)
            set(made, "NODE_TYPE", nodeType);
        return made;
    }

    void link(zel_WorldObject* major, zel_WorldObject* sub, int kind = ow_LinkKind::STRUCTURE)
    {
        ASSERT_NE(major->addSubObject(sub, kind), 0) << "link " << kind;
    }

    // The object names of a list, with the point names where given.
    static std::wstring names(vc_Collection<zel_PropertyObject>& objects, vc_Collection<zel_ConnectionPoint>* points)
    {
        std::wstring text;
        for (uint32_t i = 0; i < objects.count(); ++i) {
            text += (i ? L" " : L"") + std::wstring(objects.at(i)->name().asWChar());
            if (points)
                text += L"." + std::wstring(points->at(i)->name().asWChar());
        }
        return text;
    }

    // "near | far" as collectPointTargets gives them.
    std::wstring targets(zel_PropertyObject* object, const char* pointName)
    {
        vc_Collection<zel_ConnectionPoint> nearPoints;
        vc_Collection<zel_PropertyObject> nearObjects;
        vc_Collection<zel_ConnectionPoint> farPoints;
        vc_Collection<zel_PropertyObject> farObjects;
        zel_CalculationManager::collectPointTargets(object, zel_String(pointName), nearPoints, nearObjects, farPoints,
                                                    farObjects);
        EXPECT_EQ(nearPoints.count(), nearObjects.count());
        EXPECT_EQ(farPoints.count(), farObjects.count());
        return names(nearObjects, nullptr) + L" | " + names(farObjects, &farPoints);
    }

    // The object-type calculation of the keyword into a value of the data
    // type that reads "unset" before.
    std::wstring typed(zel_PropertyObject* object, const char* name, int type = TEXT)
    {
        define(object, name, type);
        auto* value = new zel_Property(name, L"unset", object);
        zel_Property* result = engine().calculateByObjectType(object, zel_String(name), value);
        std::wstring text = result ? std::wstring(result->value().asWChar()) : L"<null>";
        object->deleteProperty(value);
        return text;
    }

    // A calculated property without formula: reading it runs the named
    // calculations.
    void calculated(zel_PropertyObject* object, const char* name)
    {
        set(object, name, L"", TEXT, ow_PropertyAccessType::CALCULATE);
    }

    int m_lines = 0;
};

struct Case {
    const char* what;
    zel_PropertyObject* object;
    const char* keyword;
    std::wstring expected;
};

TEST_F(PointCalcTest, TheWalkFollowsLinesNodesAndCrossReferencesAndEndsOnRings)
{
    zel_WorldObject* s = make("ZEL-SYMB", L"S");
    const auto motor = [&](const wchar_t* name) { return make("ZEL-MOTR", name); };

    // A: one line to a motor's point U.
    zel_WorldObject* m1 = motor(L"M1");
    line(s, L"A", m1, L"U");
    // B: a line into node N1 "ACBC" at A; only C leads on (to M2), the line
    // at B (to M3) is never walked.
    zel_WorldObject* n1 = node(L"N1", L"ACBC");
    line(s, L"B", n1, L"A");
    line(n1, L"C", motor(L"M2"), L"V");
    line(n1, L"B", motor(L"M3"), L"W");
    // C: a line into cross reference R1 whose one partner R2 goes on to M4.
    zel_WorldObject* r1 = make("ZEL-CREF", L"R1");
    zel_WorldObject* r2 = make("ZEL-CREF", L"R2");
    line(s, L"C", r1, L"OUT");
    join(r1, L"OUT", r2, L"IN");
    line(r2, L"IN", motor(L"M4"), L"X");
    // D: a cross reference with two partners stops the walk.
    zel_WorldObject* r3 = make("ZEL-CREF", L"R3");
    line(s, L"D", r3, L"OUT");
    zel_WorldObject* r4 = make("ZEL-CREF", L"R4");
    zel_WorldObject* r5 = make("ZEL-CREF", L"R5");
    join(r3, L"OUT", r4, L"IN");
    join(r3, L"OUT", r5, L"IN");
    line(r4, L"IN", motor(L"M9"), L"X");
    // E: a ring of lines through two nodes; N2 "ABACAD" entered at A leads
    // to B, C and D; N3 "ACAB" entered at A to B and C; N3.B closes the ring
    // at N2.C.
    zel_WorldObject* n2 = node(L"N2", L"ABACAD");
    zel_WorldObject* n3 = node(L"N3", L"ACAB");
    line(s, L"E", n2, L"A");
    line(n2, L"B", n3, L"A");
    line(n3, L"B", n2, L"C");
    line(n3, L"C", motor(L"M5"), L"Y");
    line(n2, L"D", motor(L"M6"), L"Z");
    // F: a terminal row directly at the point is neither near nor walked.
    zel_WorldObject* row = make("ZEL-TROW", L"T1");
    join(s, L"F", row, L"A");
    // H: a device of three points directly at the point: near, no end.
    zel_WorldObject* three = motor(L"M7");
    point(three, L"1");
    point(three, L"2");
    join(s, L"H", three, L"3");
    // G: nothing connected.
    point(s, L"G");
    // S2.A: a ring over two pairs of cross references back to R6, with a
    // branch at R9 to M8.
    zel_WorldObject* s2 = make("ZEL-SYMB", L"S2");
    zel_WorldObject* r6 = make("ZEL-CREF", L"R6");
    zel_WorldObject* r7 = make("ZEL-CREF", L"R7");
    zel_WorldObject* r8 = make("ZEL-CREF", L"R8");
    zel_WorldObject* r9 = make("ZEL-CREF", L"R9");
    line(s2, L"A", r6, L"OUT");
    join(r6, L"OUT", r7, L"IN");
    line(r7, L"IN", r8, L"OUT");
    join(r8, L"OUT", r9, L"IN");
    line(r9, L"IN", r6, L"OUT");
    line(r9, L"IN", motor(L"M8"), L"Q");
    // S2.B: a node without a type, S2.C: a node of an unknown type.
    line(s2, L"B", node(L"N4", nullptr), L"A");
    line(s2, L"C", node(L"N5", L"XYZ"), L"A");
    // S2.D: a line whose far end meets a second line directly: that line is
    // the far object, not walked through.
    zel_WorldObject* first = line(s2, L"D", nullptr, nullptr);
    zel_WorldObject* second = line(nullptr, nullptr, motor(L"M10"), L"R");
    join(first, L"2", second, L"1");
    commit();

    const struct {
        const char* what;
        zel_PropertyObject* object;
        const char* point;
        std::wstring expected;
    } cases[] = {
        {"a line to a motor", s, "A", L"L1 | M1.U"},
        {"a node gives only its joins", s, "B", L"L2 | M2.V"},
        {"on through the one partner of a cross reference", s, "C", L"L5 | M4.X"},
        {"two partners stop the walk", s, "D", L"L7 | "},
        {"a ring of lines and nodes ends", s, "E", L"L9 | M5.Y M6.Z"},
        {"a terminal row at the point", s, "F", L" | "},
        {"nothing connected", s, "G", L" | "},
        {"a device of three points", s, "H", L"M7 | "},
        {"no such point", s, "Z", L" | "},
        {"point names are case-sensitive", s, "a", L" | "},
        {"a ring over cross references ends", s2, "A", L"L14 | M8.Q"},
        {"a node without NODE_TYPE", s2, "B", L"L18 | "},
        {"a node of an unknown type", s2, "C", L"L19 | "},
        {"a line meeting a line", s2, "D", L"L20 | L21.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(targets(c.object, c.point), c.expected) << c.what;

    // The walk itself, entered from the motor M1 side: the far end of L1.
    vc_Collection<zel_ConnectionPoint> ends;
    zel_CalculationManager::walkConnection(nullptr, point(s, L"A"), ends);
    EXPECT_EQ(ends.count(), 0u) << "no object";
}

TEST_F(PointCalcTest, EveryNodeTypeLeadsFromEachEntryToItsJoins)
{
    // For each node type and entry point, the motors reached: each of the
    // node's points A to D has a line to a motor named after it.
    const struct {
        const wchar_t* type;
        const wchar_t* exits[4];  // entry A, B, C, D
    } table[] = {
        {L"ACBC", {L"C", L"C", L"A B", L""}},      {L"ACAB", {L"B C", L"A", L"A", L""}},
        {L"ABBC", {L"B", L"A C", L"B", L""}},      {L"ABACAD", {L"B C D", L"A", L"A", L"A"}},
        {L"CACBCD", {L"C", L"C", L"A B D", L"C"}}, {L"ABACDC", {L"B C", L"A", L"A D", L"C"}},
        {L"ACABDC", {L"B C", L"A", L"A D", L"C"}}, {L"ACADBC", {L"C D", L"C", L"A B", L"A"}},
    };
    const wchar_t* const letters[] = {L"A", L"B", L"C", L"D"};
    std::vector<zel_WorldObject*> nodes;
    for (const auto& row : table) {
        nodes.push_back(node(row.type, row.type));
        for (const wchar_t* letter : letters)
            line(nodes.back(), letter, make("ZEL-MOTR", letter), L"P");
    }
    commit();
    for (std::size_t t = 0; t < nodes.size(); ++t)
        for (int e = 0; e < 4; ++e) {
            // Enter the node at the entry letter as a line arriving there would.
            vc_Collection<zel_ConnectionPoint> ends;
            zel_CalculationManager::walkConnection(nodes[t], point(nodes[t], letters[e]), ends);
            std::wstring reached;
            for (uint32_t i = 0; i < ends.count(); ++i) {
                // An end point is a line's far point; its motor names the letter.
                vc_Collection<zel_ConnectionPoint> at;
                ends.at(i)->getConnectedPoints(at);
                reached += (i ? L" " : L"") + std::wstring(at.at(0)->getGraphicObject()->name().asWChar());
            }
            EXPECT_EQ(reached, table[t].exits[e])
                << "type " << vc_String(table[t].type).asChar() << " entry " << vc_String(letters[e]).asChar();
        }
}

TEST_F(PointCalcTest, ALongLineOfNodesIsWalkedToItsEnd)
{
    // 1,500 lines joined by nodes "ACBC" (in at A, out at C): every node is
    // passed and the motor at the far end is the one target.
    zel_WorldObject* s = make("ZEL-SYMB", L"S");
    zel_WorldObject* previous = s;
    const wchar_t* out = L"A";
    for (int i = 0; i < 1500; ++i) {
        zel_WorldObject* n = node((L"N" + std::to_wstring(i)).c_str(), L"ACBC");
        line(previous, out, n, L"A");
        previous = n;
        out = L"C";
    }
    line(previous, out, make("ZEL-MOTR", L"END"), L"U");
    commit();
    EXPECT_EQ(targets(s, "A"), L"L1 | END.U");
}

TEST_F(PointCalcTest, PointFamiliesJoinWhatIsFoundAtTheirPoint)
{
    zel_WorldObject* s = make("ZEL-SYMB", L"S");
    // A: a signal and a motor behind one line each.
    zel_WorldObject* signal = make("ZEL-PSIG", L"SIG");
    set(signal, "SIGNAL_NAME", L"S1");
    set(signal, "USAGE", L"U1");
    zel_WorldObject* m1 = make("ZEL-MOTR", L"M1");
    set(m1, "USAGE", L"M1-use");
    set(m1, "DEVICE", L"D1");
    zel_WorldObject* w1 = line(s, L"A", signal, L"1", "ZEL-WIRE");
    zel_WorldObject* w2 = line(s, L"A", m1, L"2", "ZEL-WIRE");
    set(w1, "WIRE_NUM", L"W1");
    set(w2, "WIRE_NUM", L"W2");
    set(w1, "COLOUR", L"BK");
    set(w2, "PLANT_BMK", L"C7");
    set(w1, "SPECTEXT", L"NYY");
    set(w2, "OJM_SPECTEXT", L"3x1.5");
    set(m1, "CONNECTION_2", L"14");
    set(m1, "PLANT_BMK", L"K1");
    // B: an external terminal with DIN_BMK and TERM_ID.
    zel_WorldObject* terminal = make("ZEL-TERM", L"X");
    set(terminal, "DIN_BMK", L"X1");
    set(terminal, "TERM_ID", L"5");
    line(s, L"B", terminal, L"1", "ZEL-WIRE");
    set(s, "DIR_CON_B", L"EXTERNAL");
    // C: the same terminal, not external: DEVICE is missing, so PLANT_BMK.
    line(s, L"C", terminal, L"2", "ZEL-WIRE");
    // D: the first far object is a screen: the far objects give the wires.
    zel_WorldObject* screen = make("ZEL-WIRE", L"SCREEN");
    set(screen, "WIRE_NUM", L"SH");
    zel_WorldObject* other = make("ZEL-MOTR", L"M2");
    set(other, "WIRE_NUM", L"M2W");
    zel_WorldObject* toScreen = line(s, L"D", screen, L"1", "ZEL-WIRE");
    set(toScreen, "WIRE_NUM", L"W9");
    join(toScreen, L"2", other, L"1");
    // E: an external terminal without DIN_BMK.
    zel_WorldObject* bare = make("ZEL-TERM", L"Y");
    set(bare, "TERM_ID", L"6");
    line(s, L"E", bare, L"1", "ZEL-WIRE");
    set(s, "DIR_CON_E", L"EXTERNAL");
    point(s, L"F");
    commit();

    const std::vector<Case> cases = {
        {"usage: a signal's name, a motor's usage", s, "A_USAGE", L"S1;M1-use"},
        {"device: no fallback", s, "A_DEVICE", L"D1"},
        {"target: DEVICE, else the point's designation alone", s, "A_TARGET", L":1;D1:14"},
        {"wires of the lines", s, "A_WIRE", L"W1;W2"},
        {"colours: a line without one adds nothing", s, "A_COLOUR", L"BK"},
        {"cable numbers", s, "A_CABLE_NO", L"C7"},
        {"cable types", s, "A_CABLE_TYPE", L"NYY"},
        {"own cable types", s, "A_OJM_CABLE_TYPE", L"3x1.5"},
        {"terminals: CONNECTION_ of the far point", s, "A_TERMINAL", L"1;14"},
        {"external target: DIN_BMK and TERM_ID", s, "B_TARGET", L"X1:5"},
        {"target of a terminal", s, "C_TARGET", L"PLANT:5"},
        {"terminal: TERM_ID", s, "B_TERMINAL", L"5"},
        {"a screen first: far objects' wire numbers", s, "D_WIRE", L"SH;M2W"},
        {"external without DIN_BMK", s, "E_TARGET", L":6"},
        {"nothing connected: usage", s, "F_USAGE", L""},
        {"nothing connected: wires", s, "F_WIRE", L""},
        {"nothing connected: target keeps the preset", s, "F_TARGET", L""},
        {"no such point", s, "G_DEVICE", L""},
        {"a letter beyond H is no family", s, "I_USAGE", L""},
    };
    // C's terminal has no DEVICE but a PLANT_BMK.
    set(terminal, "PLANT_BMK", L"PLANT");
    commit();
    for (const Case& c : cases)
        EXPECT_EQ(typed(c.object, c.keyword), c.expected) << c.what;
    // A numeric result of the target family takes the number added to 0.
    zel_WorldObject* numbered = make("ZEL-SYMB", L"S3");
    zel_WorldObject* t = make("ZEL-TERM", L"Z");
    set(t, "DEVICE", L"42");
    line(numbered, L"A", t, L"U", "ZEL-WIRE");
    commit();
    EXPECT_EQ(typed(numbered, "A_TARGET", INTEGER), L"42");
    EXPECT_EQ(typed(numbered, "B_TARGET", INTEGER), L"0") << "nothing found keeps the preset";
    EXPECT_EQ(typed(project, "A_WIRE"), L"") << "an object without graphics has no points";
}

TEST_F(PointCalcTest, WireEndsNameWhatSitsAtEitherEnd)
{
    zel_WorldObject* motor = make("ZEL-MOTR", L"MOTOR");
    set(motor, "DEVICE", L"M1");
    set(motor, "AREA_NO", L"A7");
    set(motor, "OJM_CALCPLANTNO", L"=M1");
    set(motor, "CONNECTION_3", L"U1");
    zel_WorldObject* cableWire = make("ZEL-WIRE", L"CW");
    set(cableWire, "CABLE_NO", L"C1");
    zel_WorldObject* relay = make("ZEL-RLAY", L"K");
    set(relay, "OJM_CALCPLANTNO", L"=K1");
    zel_WorldObject* both = make("ZEL-TERM", L"T-both");
    set(both, "TERM_ID", L"7");
    link(cableWire, both, ow_LinkKind::COMPOSITE);
    link(relay, both, ow_LinkKind::STRUCTURE);
    zel_WorldObject* ofRelay = make("ZEL-TERM", L"T-relay");
    link(relay, ofRelay, ow_LinkKind::COMPOSITE);
    zel_WorldObject* plain = make("ZEL-DEVI", L"PLAIN");
    set(plain, "DIN_BMK", L"-Q1");

    // W1: motor (point 1 side, its point 3) to the cable wire's terminal.
    zel_WorldObject* w1 = line(motor, L"3", both, L"A", "ZEL-WIRE");
    set(w1, "PLANT_BMK", L"W1");
    zel_WorldObject* w1r = line(motor, L"3", both, L"A", "ZEL-WIRE");
    set(w1r, "DIRECTION", L"1");
    zel_WorldObject* w1z = line(motor, L"3", both, L"A", "ZEL-WIRE");
    set(w1z, "DIRECTION", L"0");
    // W2: a device without plant numbers to a relay's terminal.
    zel_WorldObject* w2 = line(make("ZEL-DEVI", L"NONE"), L"1", ofRelay, L"A", "ZEL-WIRE");
    // W3: through a node; two devices at the far end.
    zel_WorldObject* n = node(L"N", L"ACBC");
    zel_WorldObject* w3 = line(plain, L"1", n, L"A", "ZEL-WIRE");
    line(n, L"C", motor, L"4");
    zel_WorldObject* beyond = make("ZEL-DEVI", L"ALSO");
    set(beyond, "DEVICE", L"M2");
    line(n, L"C", beyond, L"5");

    // Chains: W4 has points "A" and "1"; at "A" hang a wire named WIRE that
    // starts at W4 (its SHORT_DEV_FROM is W4's PLANT_BMK) and the motor.
    zel_WorldObject* w4 = make("ZEL-WIRE", L"W4");
    set(w4, "PLANT_BMK", L"P4");
    set(w4, "WIRE_NUM", L"4");
    point(w4, L"A");
    join(w4, L"1", plain, L"2");
    zel_WorldObject* next = make("ZEL-WIRE", L"WIRE");
    set(next, "SHORT_DEV_FROM", L"P4");
    set(next, "SHORT_DEV_TO", L"FAR");
    set(next, "TERM_FROM", L"4");
    set(next, "TERM_TO", L"T9");
    join(w4, L"A", next, L"X");
    join(w4, L"A", motor, L"6");
    // W5: points "A" and "2": the entry at "1" uses A but never chains.
    zel_WorldObject* w5 = make("ZEL-WIRE", L"W5");
    set(w5, "PLANT_BMK", L"P4");
    point(w5, L"A");
    join(w5, L"2", plain, L"3");
    join(w5, L"A", next, L"Y");
    join(w5, L"A", motor, L"7");
    set(motor, "CONNECTION_7", L"U7");
    commit();

    const std::vector<Case> cases = {
        {"device at 1", w1, "SHORT_DEV_FROM", L"M1"},
        {"cable number at 2", w1, "SHORT_DEV_TO", L"C1"},
        {"reversed: from is at 2", w1r, "SHORT_DEV_FROM", L"C1"},
        {"reversed: to is at 1", w1r, "SHORT_DEV_TO", L"M1"},
        {"DIRECTION 0 is not reversed", w1z, "SHORT_DEV_FROM", L"M1"},
        {"area of the device", w1, "LOC_FROM", L"A7"},
        {"area pair: cable number at a terminal", w1, "LOC_TO", L"C1"},
        {"plant number of the device", w1, "DEV_FROM", L"=M1"},
        {"relay and cable wire: the cable number", w1, "DEV_TO", L"C1"},
        {"terminal: its TERM_ID", w1, "TERM_TO", L"7"},
        {"device: CONNECTION_ of its point", w1, "TERM_FROM", L"U1"},
        {"no plant numbers", w2, "DEV_FROM", L""},
        {"a relay's terminal: the relay's plant number", w2, "DEV_TO", L"=K1"},
        {"DIN_BMK when no OJM_CALCPLANTNO", w3, "DEV_FROM", L"-Q1"},
        {"through a node: both devices", w3, "SHORT_DEV_TO", L"M1;M2"},
        {"no point 2: chained at A, the next wire's TO, and the motor", w4, "SHORT_DEV_FROM", L"FAR;M1"},
        {"chained terms compare WIRE_NUM", w4, "TERM_FROM", L"T9;6"},
        {"point 1 walks on to A, unchained: the wire adds nothing", w4, "SHORT_DEV_TO", L"M1"},
        {"no point 1: A, never chained", w5, "SHORT_DEV_TO", L"M1"},
        {"terms have no A at the entry at 1", w5, "TERM_TO", L""},
        {"point 2 walks on to A", w5, "TERM_FROM", L"U7"},
        {"not a wire: the keyword is no wire end", motor, "SHORT_DEV_FROM", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typed(c.object, c.keyword), c.expected) << c.what;
}

TEST_F(PointCalcTest, ChainedWiresReadEachOthersCalculatedEnds)
{
    // Two wires named WIRE hanging at each other's "A": reading one end
    // calculates the other's, which asks back; the guard ends the circle.
    zel_WorldObject* a = make("ZEL-WIRE", L"WIRE");
    zel_WorldObject* b = make("ZEL-WIRE", L"WIRE");
    set(a, "PLANT_BMK", L"PA");
    set(b, "PLANT_BMK", L"PB");
    join(a, L"A", b, L"A");
    for (zel_WorldObject* wire : {a, b})
        for (const char* name : {"SHORT_DEV_FROM", "SHORT_DEV_TO"})
            calculated(wire, name);
    commit();
    const std::wstring text = typed(a, "SHORT_DEV_FROM");
    EXPECT_NE(text, L"unset");
    EXPECT_NE(text.find(L"<RECURSIVE>"), std::wstring::npos) << vc_String(text.c_str()).asChar();
}

TEST_F(PointCalcTest, WireTargetsAreDesignatedByTheirPlantNumbers)
{
    zel_WorldObject* s = make("ZEL-SYMB", L"S");
    // A: a motor whose point is designated U1.
    zel_WorldObject* motor = make("ZEL-MOTR", L"M");
    set(motor, "OJM_CALCPLANTNO", L"M1");
    set(motor, "CONNECTION_1", L"U1");
    line(s, L"A", motor, L"1", "ZEL-WIRE");
    // B: a motor without a plant number.
    line(s, L"B", make("ZEL-PUMP", L"BARE"), L"1", "ZEL-WIRE");
    // C, D: terminal 5 of a relay K1.
    zel_WorldObject* relay = make("ZEL-RLAY", L"K");
    set(relay, "OJM_CALCPLANTNO", L"K1");
    zel_WorldObject* same = make("ZEL-TERM", L"T1");
    set(same, "OJM_CALCPLANTNO", L"K1");
    set(same, "TERM_ID", L"5");
    link(relay, same);
    zel_WorldObject* differs = make("ZEL-TERM", L"T2");
    set(differs, "OJM_CALCPLANTNO", L"X1");
    set(differs, "TERM_ID", L"5");
    link(relay, differs, ow_LinkKind::COMPOSITE);
    line(s, L"C", same, L"1", "ZEL-WIRE");
    line(s, L"D", differs, L"1", "ZEL-WIRE");
    // E: a terminal of cable wire W10/3.
    zel_WorldObject* cableWire = make("ZEL-WIRE", L"CW");
    set(cableWire, "CABLE_NO", L"W10");
    set(cableWire, "WIRE_NUM", L"3");
    zel_WorldObject* ofWire = make("ZEL-TERM", L"T3");
    set(ofWire, "OJM_CALCPLANTNO", L"=X");
    set(ofWire, "TERM_ID", L"8");
    link(cableWire, ofWire, ow_LinkKind::COMPOSITE);
    line(s, L"E", ofWire, L"1", "ZEL-WIRE");
    // F: a cabinet.
    zel_WorldObject* cabinet = make("ZEL-CABI", L"CAB");
    set(cabinet, "OJM_PLANTNO", L"CAB1");
    line(s, L"F", cabinet, L"1", "ZEL-WIRE");
    // G: a node with two targets beyond it.
    zel_WorldObject* n = node(L"N", L"ACBC");
    line(s, L"G", n, L"A", "ZEL-WIRE");
    zel_WorldObject* far = make("ZEL-MOTR", L"FAR");
    set(far, "OJM_CALCPLANTNO", L"M9");
    set(far, "CONNECTION_2", L"V");
    line(n, L"C", far, L"2");
    // H: nothing connected.
    point(s, L"H");
    commit();

    const std::vector<Case> cases = {
        {"a device with its point", s, "A_OJM_TARGET", L"M1:U1"},
        {"no plant number keeps the preset", s, "B_OJM_TARGET", L""},
        {"relay terminal of the same number", s, "C_OJM_TARGET", L"K1:5"},
        {"relay terminal of another number", s, "D_OJM_TARGET", L"K1X1:5"},
        {"cable wire terminal: no TERM_ID", s, "E_OJM_TARGET", L"W10:3=X"},
        {"a cabinet", s, "F_OJM_TARGET", L"CAB1"},
        {"through a node: the designations beyond", s, "G_OJM_TARGET", L"M9:V"},
        {"nothing connected", s, "H_OJM_TARGET", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typed(c.object, c.keyword), c.expected) << c.what;
}

TEST_F(PointCalcTest, TerminalsBehindACabinetRowShowItsNextArea)
{
    // The asking terminal sits in row R1 whose cabinet plant is "=A"; the
    // target terminal's row R2 has NEXTAREA "B2" and a cabinet marked "J".
    zel_WorldObject* ownRow = make("ZEL-TROW", L"R1");
    set(ownRow, "CABIPLANT", L"=A");
    zel_WorldObject* asking = make("ZEL-TERM", L"ASK");
    link(ownRow, asking);
    zel_WorldObject* farRow = make("ZEL-TROW", L"R2");
    set(farRow, "NEXTAREA", L"B2");
    zel_WorldObject* cabinet = make("ZEL-CABI", L"K");
    set(cabinet, "OJM_ISCVC", L"J");
    link(cabinet, farRow);
    zel_WorldObject* target = make("ZEL-TERM", L"TGT");
    set(target, "OJM_CALCPLANTNO", L"=A.X1");
    set(target, "DEVICE", L"DV");
    set(target, "TERM_ID", L"4");
    link(farRow, target);
    line(asking, L"A", target, L"1", "ZEL-WIRE");
    // Unmarked: the cabinet of the second row says "N".
    zel_WorldObject* plainRow = make("ZEL-TROW", L"R3");
    set(plainRow, "NEXTAREA", L"B3");
    zel_WorldObject* plainCabinet = make("ZEL-CABI", L"K2");
    set(plainCabinet, "OJM_ISCVC", L"N");
    link(plainCabinet, plainRow);
    zel_WorldObject* unmarked = make("ZEL-TERM", L"TGT2");
    set(unmarked, "OJM_CALCPLANTNO", L"=A.X2");
    set(unmarked, "TERM_ID", L"2");
    link(plainRow, unmarked);
    line(asking, L"B", unmarked, L"1", "ZEL-WIRE");
    commit();

    EXPECT_EQ(typed(asking, "A_OJM_TARGET"), L"[B2]DV:4");
    EXPECT_EQ(typed(asking, "B_OJM_TARGET"), L"=A.X2:2");
}

TEST_F(PointCalcTest, WireEndsFallBackToTheCableOfTheWire)
{
    // A cable from cabinet K (its point 1) to motor M (its point 2); its
    // wire ends at a terminal in K's row on one side only.
    zel_WorldObject* cabinet = make("ZEL-CABI", L"K");
    zel_WorldObject* row = make("ZEL-TROW", L"R");
    link(cabinet, row);
    zel_WorldObject* terminal = make("ZEL-TERM", L"X");
    link(row, terminal);
    set(terminal, "CONNECTION_A", L"11");
    zel_WorldObject* motor = make("ZEL-MOTR", L"M");
    zel_WorldObject* cable = make("ZEL-ECAB", L"C");
    join(cable, L"1", cabinet, L"P");
    join(cable, L"2", motor, L"P");
    zel_WorldObject* wire = line(terminal, L"A", nullptr, nullptr, "ZEL-WIRE");
    link(cable, wire, ow_LinkKind::COMPOSITE);
    zel_WorldObject* loose = make("ZEL-WIRE", L"LOOSE");
    point(loose, L"1");
    link(cable, loose, ow_LinkKind::COMPOSITE);
    commit();

    zel_PropertyObject* end1 = nullptr;
    zel_PropertyObject* end2 = nullptr;
    zel_String text1("?");
    zel_String text2("?");
    owu_ElectricUtil util;
    util.wireEnds(wire, end1, end2, text1, text2);
    EXPECT_EQ(end1, terminal);
    EXPECT_EQ(std::string(text1.asChar()), "11");
    EXPECT_EQ(end2, motor) << "the cabinet above the terminal is dropped";
    // An end taken from the cable's points has no label of the wire's: its
    // label is left as it was, not cleared.
    EXPECT_EQ(std::string(text2.asChar()), "?");
    text1 = zel_String("?");
    util.wireEnds(loose, end1, end2, text1, text2);
    EXPECT_EQ(end1, cabinet);
    EXPECT_EQ(end2, motor);
    EXPECT_EQ(std::string(text1.asChar()) + text2.asChar(), "??");
}

TEST_F(PointCalcTest, SheetPositionsCrossReferencesAndTheDrawingCounter)
{
    const auto drawing = [&](const wchar_t* sheet, const wchar_t* number) {
        m_dom->set_default_db("plant.prj");
        auto* made = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        m_dom->set_default_db("plant.sys");
        project->addWorldObject(made);
        set(made, "SHEET", sheet);
        if (number)
            set(made, "INT_DRAWINGNO", number);
        return made;
    };
    // A graphic of the object at the raster field, in the drawing (or none).
    const auto graphic = [&](zel_WorldObject* object, const wchar_t* reality, const wchar_t* raster,
                             zel_CadDrawing* in) {
        m_dom->set_default_db("plant.prj");
        auto* entry = new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry;
        entry->setGraphicKey(zel_GraphicKey(zel_UcString(L"ONORM"), zel_UcString(reality), zel_String("ZELEPID")));
        auto* made = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic(entry);
        m_dom->set_default_db("plant.sys");
        object->addObjectGraphic(made);
        set(made, "P_rasterpos", raster);
        if (in)
            in->addXCadObject(made);
    };
    zel_CadDrawing* sheet3 = drawing(L"3", L"D-100");
    zel_CadDrawing* sheet7 = drawing(L"7", nullptr);
    zel_CadDrawing* sheet12 = drawing(L"12", L"D-300");
    zel_CadDrawing* sheet2 = drawing(L"2", L"D-200");

    zel_WorldObject* symbol = make("ZEL-MOTR", L"M");
    graphic(symbol, L"SYMBOL", L"C4", sheet3);
    graphic(symbol, L"TEXT", L"D1", sheet3);
    zel_WorldObject* twice = make("ZEL-MOTR", L"M2");
    graphic(twice, L"SYMBOL", L"C4", sheet3);
    graphic(twice, L"SYMBOL", L"F2", sheet7);
    zel_WorldObject* terminal = make("ZEL-TERM", L"X");
    graphic(terminal, L"SYMBOL", L"C4", sheet12);
    graphic(terminal, L"SYMBOL", L"E1", nullptr);
    zel_WorldObject* contact = make("ZEL-CONT", L"K");
    graphic(contact, L"SYMBOL", L"A1", sheet3);
    graphic(contact, L"SYMBOL", L"A2", sheet7);

    // Contacts under one coil: the ZEL-CON2 with the same stored values
    // matches, the one that differs in one value does not.
    zel_WorldObject* coil = make("ZEL-RLAY", L"COIL");
    link(coil, contact, ow_LinkKind::COMPOSITE);
    set(contact, "CONTACT", L"13-14");
    // The other kind's sheet and field are calculated from its graphics.
    zel_CadDrawing* sheet5 = drawing(L"5", nullptr);
    zel_WorldObject* twin = make("ZEL-CON2", L"K");
    set(twin, "CONTACT", L"13-14");
    graphic(twin, L"SYMBOL", L"B2", sheet5);
    link(coil, twin, ow_LinkKind::STRUCTURE);
    zel_WorldObject* differs = make("ZEL-CON2", L"K");
    set(differs, "CONTACT", L"21-22");
    graphic(differs, L"SYMBOL", L"B3", sheet5);
    link(coil, differs, ow_LinkKind::COMPOSITE);
    calculated(twin, "PAGE");
    calculated(twin, "RASTER");

    // Cross references: R1 with its partner R2 on sheet 12; R3 alone.
    zel_WorldObject* r1 = make("ZEL-CREF", L"R1");
    zel_WorldObject* r2 = make("ZEL-CREF", L"R2");
    join(r1, L"OUT", r2, L"IN");
    set(r2, "DESCRIPTION_1", L"to pump");
    graphic(r2, L"SYMBOL", L"A1", sheet2);
    graphic(r1, L"SYMBOL", L"H8", sheet7);
    calculated(r2, "PAGE");
    calculated(r2, "RASTER");
    zel_WorldObject* r3 = make("ZEL-CREF", L"R3");
    commit();

    const std::vector<Case> cases = {
        {"raster: text graphics left out", symbol, "RASTER", L"C4"},
        {"raster of two symbols", twice, "RASTER", L"C4;F2"},
        {"position: sheet and field, a graphic in no drawing left out", terminal, "POSITION", L"12.C4"},
        {"position is for terminals", symbol, "POSITION", L""},
        {"page of a contact on two sheets", contact, "PAGE", L"3;7"},
        {"page is for contacts and cross references", symbol, "PAGE", L""},
        {"matching contact of the other kind", contact, "CROSS_REF", L"5.B2"},
        {"partner's page and raster", r1, "CROSS_REF", L"2.A1"},
        {"no partner", r3, "CROSS_REF", L""},
        {"partner's drawing number", r1, "DRAWING_NO", L"D-200"},
        {"partner's description", r1, "DESCRIPTION_1_REF", L"to pump"},
        {"partner without the value", r1, "DOC_REV_REF", L""},
        {"another type keeps the preset", symbol, "CROSS_REF", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typed(c.object, c.keyword), c.expected) << c.what;
    EXPECT_EQ(typed(r2, "DRAWING_NO"), L"") << "R1's drawing has no number";
    EXPECT_EQ(property(twin, L"PAGE"), L"5");
    EXPECT_EQ(property(twin, L"RASTER"), L"B2");
    EXPECT_EQ(typed(symbol, "CROSS_REF", INTEGER), L"0") << "a numeric preset stays";

    // The drawing counter: the drawings and reports of the drawing's project.
    EXPECT_EQ(typed(sheet3, "P_drawingcounter"), std::to_wstring(project->countDocuments()));
    EXPECT_GE(project->countDocuments(), 5);
    m_dom->set_default_db("plant.prj");
    auto* loose = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    m_dom->set_default_db("plant.sys");
    commit();
    EXPECT_EQ(typed(loose, "P_drawingcounter", INTEGER), L"0") << "without a project the preset stays";
    EXPECT_EQ(typed(symbol, "P_drawingcounter", INTEGER), L"0") << "only drawings count";
}

// Markers that the cross-reference index paired carry a line on to another
// sheet: the point families and the wire targets see through them.
class PointCalcSheetsTest : public PointCalcTest {
protected:
    void SetUp() override
    {
        PointCalcTest::SetUp();
        ow_GlobalContext::instance().setCurrentProject(project, false);
    }
    void TearDown() override
    {
        index.reset();
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        PointCalcTest::TearDown();
    }

    zel_CadDrawing* sheet(int number)
    {
        m_dom->set_default_db("plant.prj");
        auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        m_dom->set_default_db("plant.sys");
        set(drawing, "SHEET", std::to_wstring(number).c_str());
        set(drawing, "INT_DRAWINGNO", L"D-1");
        return drawing;
    }
    zel_WorldObject* marker(const wchar_t* label, const char* direction, zel_CadDrawing* drawing)
    {
        zel_WorldObject* object = make("ZEL-CREF", label);
        set(object, "MARKERNAME", L"LINE-7");
        object->createConnectionPoint(zel_String(direction), zel_String(""));
        m_dom->set_default_db("plant.prj");
        auto* entry = new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry;
        entry->setGraphicKey(zel_GraphicKey(zel_UcString(L"ONORM"), zel_UcString(L"SYMBOL"), zel_String("ZELEPID")));
        auto* graphic = new (PClassObject<zel_XObjectGraphic>::Pointer()) zel_XObjectGraphic(entry);
        m_dom->set_default_db("plant.sys");
        object->addObjectGraphic(graphic);
        drawing->addXCadObject(graphic);
        graphic->setOrigin(zel_Point(0, 0, 0));
        return object;
    }

    ow_CrossRefIndex index;
};

TEST_F(PointCalcSheetsTest, PairedMarkersCarryTheLineToTheOtherSheet)
{
    zel_WorldObject* out = marker(L"OUT1", "OUT", sheet(1));
    zel_WorldObject* in = marker(L"IN2", "IN", sheet(2));
    zel_WorldObject* s = make("ZEL-SYMB", L"S");
    zel_WorldObject* motor = make("ZEL-MOTR", L"M");
    set(motor, "DEVICE", L"M1");
    set(motor, "OJM_CALCPLANTNO", L"=M1");
    set(motor, "CONNECTION_1", L"U1");
    zel_WorldObject* first = line(s, L"A", out, L"OUT", "ZEL-WIRE");
    set(first, "WIRE_NUM", L"7");
    line(in, L"IN", motor, L"1", "ZEL-WIRE");
    commit();

    // Before the index pairs them the line ends at the OUT marker.
    EXPECT_EQ(typed(s, "A_DEVICE"), L"");
    vc_Collection<zel_ObjectWithGraphic> group;
    index.groupByKey(vc_String(L"LINE-7"), group);
    ASSERT_EQ(group.count(), 2u);
    ASSERT_TRUE(index.connectGroup(group));
    commit();

    const std::vector<Case> cases = {
        {"the device beyond the pair", s, "A_DEVICE", L"M1"},
        {"its designation", s, "A_TARGET", L"M1:U1"},
        {"the wire at the point", s, "A_WIRE", L"7"},
        {"the wire ends in a cross reference: the designations beyond", s, "A_OJM_TARGET", L"=M1:U1"},
        {"the partner's drawing number", out, "DRAWING_NO", L"D-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typed(c.object, c.keyword), c.expected) << c.what;
    (void)in;
}

}  // namespace
