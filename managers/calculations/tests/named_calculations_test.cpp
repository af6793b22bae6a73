// The named calculations over a stored plant: the keyword dispatcher (its
// special branches, the group letter of a keyword, the fall-through to the
// groups and the second language), and the piping, price, layer, count,
// power-factor and specification calculations.
//
//   L1  ZEL-PLIN   PIPE_NO P-100, P_name L1, PNAME_INT Line one, LAYER PIPES
//     C1 ZEL-3DCL  (structure)           F1 ZEL-PFIT --connected--> C1
//     R1 ZEL-PRUN  (structure)           F2 ZEL-PFIT --composite--> G1 ZEL-PFLG --connected--> C1
//                                        F3 ZEL-PFIT --composite--> G2 ZEL-PFLG --connected--> R1
//                                        F4 ZEL-PFIT --connected--> X1 ZEL-PRUN (no pipeline),
//                                                    --composite--> G3 ZEL-PFLG --connected--> C1
// (objects are connected through a connection point on each)

#include "formula_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "zel_CalculationManager.h"
#include "zel_ConnectionPoint.h"
#include "zel_LangInterface.h"
#include "zel_ObjectTable.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_String.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

using namespace formulatest;

namespace {

class NamedCalcTest : public FormulaTest {
protected:
    void SetUp() override
    {
        FormulaTest::SetUp();
        line = make("ZEL-PLIN", L"L1");
        c1 = make("ZEL-3DCL", L"C1");
        r1 = make("ZEL-PRUN", L"R1");
        x1 = make("ZEL-PRUN", L"X1");
        f1 = make("ZEL-PFIT", L"F1");
        f2 = make("ZEL-PFIT", L"F2");
        f3 = make("ZEL-PFIT", L"F3");
        f4 = make("ZEL-PFIT", L"F4");
        g1 = make("ZEL-PFLG", L"G1");
        g2 = make("ZEL-PFLG", L"G2");
        g3 = make("ZEL-PFLG", L"G3");
        link(line, c1, ow_LinkKind::STRUCTURE);
        link(line, r1, ow_LinkKind::STRUCTURE);
        link(f1, c1, ow_LinkKind::CONNECTED);
        link(f2, g1, ow_LinkKind::COMPOSITE);
        link(g1, c1, ow_LinkKind::CONNECTED);
        link(f3, g2, ow_LinkKind::COMPOSITE);
        link(g2, r1, ow_LinkKind::CONNECTED);
        link(f4, x1, ow_LinkKind::CONNECTED);
        link(f4, g3, ow_LinkKind::COMPOSITE);
        link(g3, c1, ow_LinkKind::CONNECTED);
        set(line, "PIPE_NO", L"P-100");
        set(line, "PNAME_INT", L"Line one");
        commit();
    }

    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ow_GlobalContext::instance().setChangeOrderNumber(zel_UcString(L""));
        FormulaTest::TearDown();
    }

    void link(zel_WorldObject* major, zel_WorldObject* sub, int kind)
    {
        if (kind == ow_LinkKind::CONNECTED) {
            connect(major, sub);
            return;
        }
        ASSERT_NE(major->addSubObject(sub, kind), 0) << "link " << kind;
    }

    // Objects are connected through connection points: one new point on
    // each, joined.
    void connect(zel_WorldObject* a, zel_WorldObject* b)
    {
        const auto point = [&](zel_WorldObject* owner) {
            m_dom->set_default_db("plant.prj");
            auto* made = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
            m_dom->set_default_db("plant.sys");
            made->setName(zel_UcString(L"1"));
            owner->addConnectionPoint(made);
            return made;
        };
        point(a)->connect(point(b));
    }

    // The keyword calculated on the object into a transient value of the
    // data type that holds "unset" before: "<null>:" and the value's text
    // when the dispatcher gave no result, else the text.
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

public:
    zel_WorldObject *line = nullptr, *c1 = nullptr, *r1 = nullptr, *x1 = nullptr, *f1 = nullptr, *f2 = nullptr,
                    *f3 = nullptr, *f4 = nullptr, *g1 = nullptr, *g2 = nullptr, *g3 = nullptr;
};

std::wstring twentyDecimals(double number)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.20lf", number);
    return std::wstring(text, text + std::char_traits<char>::length(text));
}

TEST(NamedCalcLetters, KeywordsAreOfferedToTheGroupOfTheirLetter)
{
    const struct {
        const char* keyword;
        char letter;
    } cases[] = {
        {"OJM_FUNCTION", 'A'}, {"OJM_", 'A'},    {"OJ", 'O'},      {"KQD_SAP_ORDERTEXT", 'G'},
        {"KQDX", 'K'},         {"pipe_no", 'P'}, {"Density", 'D'}, {"1ABC", '\0'},
        {"_X", '\0'},          {"", '\0'},       {"-A", '\0'},     {"zeta", 'Z'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zel_CalculationManager::keywordGroupLetter(zel_String(c.keyword)), c.letter) << c.keyword;
}

TEST_F(NamedCalcTest, TheDispatcherPresetsTriesItsBranchesAndFallsThroughToTheGroups)
{
    zel_WorldObject* room = make("ZEL-ROOM", L"RM1");
    zel_WorldObject* relay = make("ZEL-RLAY", L"K1");
    zel_WorldObject* roll = make("WUB-ROLL", L"ROLL1");
    set(roll, "PIPE_NO", L"R-1");
    set(f1, "ORDER_TEXT1", L"first");
    set(f1, "ORDER_TEXT2", L"second");
    set(f1, "KQD_ORDER_TEXT3", L"third");
    struct Case {
        zel_WorldObject* NamedCalcTest::*object;
        const char* keyword;
        int type;
        const wchar_t* expected;
    };
    const Case cases[] = {
        // Nothing takes the keyword: the preset stays, no result.
        {&NamedCalcTest::f1, "NO_SUCH_KEYWORD", INTEGER, L"<null>:0"},
        {&NamedCalcTest::f1, "NO_SUCH_KEYWORD", REAL, L"<null>:0"},
        {&NamedCalcTest::f1, "NO_SUCH_KEYWORD", MAGNITUDE, L"<null>:0"},
        {&NamedCalcTest::f1, "NO_SUCH_KEYWORD", TEXT, L"<null>:"},
        {&NamedCalcTest::f1, "1ST_VALUE", INTEGER, L"<null>:0"},
        {&NamedCalcTest::f1, "_HIDDEN", TEXT, L"<null>:"},
        // Keyword tests are exact: a lower-case keyword reaches no branch.
        {&NamedCalcTest::f1, "pipe_no", TEXT, L"<null>:"},
        // A branch with a type test takes only its types.
        {&NamedCalcTest::f1, "PIPE_NO", TEXT, L"P-100"},
        {&NamedCalcTest::g1, "PIPE_NO", TEXT, L"<null>:"},
        // Without QUINTAR, a room's SCREENPARAMETER passes the branches and
        // the S group does not take it.
        {&NamedCalcTest::f1, "SCREENPARAMETER", TEXT, L"<null>:"},
        // Any other object takes the general plant-number rule: without a
        // circuit its (empty) function plant number.
        {&NamedCalcTest::f1, "OJM_CALCPLANTNO", TEXT, L""},
        // "KQD_" keywords are offered to G, which has their calculation.
        {&NamedCalcTest::f1, "KQD_SAP_ORDERTEXT", TEXT, L"first\nsecond\nthird"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyword(this->*c.object, c.keyword, c.type), c.expected) << c.keyword << " type " << c.type;
    EXPECT_EQ(keyword(room, "SCREENPARAMETER"), L"<null>:");
    EXPECT_EQ(keyword(relay, "OJM_CALCPLANTNO"), L"<null>:");
    // Objects of a roll plan never reach a keyword branch: their own
    // calculations keep the preset for names they do not know.
    EXPECT_EQ(keyword(roll, "PIPE_NO"), L"");
    EXPECT_EQ(keyword(roll, "SUB_COUNT", INTEGER), L"0");

    // With calculation off nothing is computed and the value is untouched.
    ow_KernelState& kernel = ow_KernelState::instance();
    const bool off = (kernel.options() & ow_KernelState::CalculationOff) != 0;
    kernel.setCalculationOff(true);
    EXPECT_EQ(keyword(f1, "PIPE_NO"), L"<null>:unset");
    kernel.setCalculationOff(off);
}

TEST_F(NamedCalcTest, PipeValuesComeFromThePipelineOfTheFitting)
{
    const struct {
        zel_WorldObject* NamedCalcTest::*fitting;
        const wchar_t* number;
        const wchar_t* name;
        const wchar_t* nameInt;
    } cases[] = {
        // Connected to a connection line of the pipeline.
        {&NamedCalcTest::f1, L"P-100", L"L1", L"Line one"},
        // Nothing connected: through the flange part's connection line.
        {&NamedCalcTest::f2, L"P-100", L"L1", L"Line one"},
        // The flange is connected to a pipe run only: that path looks for lines.
        {&NamedCalcTest::f3, L"", L"", L""},
        // Connected to a run outside any pipeline: the flange path is not tried.
        {&NamedCalcTest::f4, L"", L"", L""},
    };
    int n = 0;
    for (const auto& c : cases) {
        zel_WorldObject* fitting = this->*c.fitting;
        ++n;
        EXPECT_EQ(keyword(fitting, "PIPE_NO"), c.number) << "fitting F" << n;
        EXPECT_EQ(keyword(fitting, "PIPE_NAME"), c.name) << "fitting F" << n;
        EXPECT_EQ(keyword(fitting, "PIPE_NAME_INT"), c.nameInt) << "fitting F" << n;
    }
    // Read as a calculated property of the fitting, through the calculate entry.
    define(f2, "PIPE_NO", TEXT, ow_PropertyAccessType::CALCULATE);
    set(f2, "PIPE_NO", L"stale");
    EXPECT_EQ(property(f2, L"PIPE_NO"), L"P-100");
}

TEST_F(NamedCalcTest, TagsDescriptionsCountsAndTheOrderNumber)
{
    set(f1, "PIPE_NO", L"F-1");
    set(f1, "TEXT_SHORT", L"Tee");
    // Without a current project there is no tag property.
    EXPECT_EQ(keyword(f1, "VODUZU-TAG"), L"");
    ow_GlobalContext::instance().setCurrentProject(project, false);
    EXPECT_EQ(keyword(f1, "VODUZU-TAG"), L"");
    set(project, "TAG-PROPERTY", L"PIPE_NO");
    EXPECT_EQ(keyword(f1, "VODUZU-TAG"), L"F-1");
    EXPECT_EQ(keyword(f1, "VODUZU-PIPELINE-REFERENCE"), L"F-1");
    EXPECT_EQ(keyword(f2, "VODUZU-TAG"), L"");

    EXPECT_EQ(keyword(f1, "VODUZU-DESCRIPTION"), L"Tee");
    EXPECT_EQ(keyword(f2, "VODUZU-DESCRIPTION"), L"F2");

    // Everything below through structure and composite links, each once; a
    // connected object is not below.
    EXPECT_EQ(keyword(line, "SUB_COUNT", INTEGER), L"2");
    link(c1, g2, ow_LinkKind::STRUCTURE);
    link(r1, g2, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(keyword(line, "SUB_COUNT", INTEGER), L"3");
    EXPECT_EQ(keyword(f2, "SUB_COUNT", INTEGER), L"1");
    EXPECT_EQ(keyword(f1, "SUB_COUNT", INTEGER), L"0");

    // The change order selected, only for the project object.
    EXPECT_EQ(keyword(project, "ORDER_NO"), L"");
    ow_GlobalContext::instance().setChangeOrderNumber(zel_UcString(L"CO-17"));
    EXPECT_EQ(keyword(project, "ORDER_NO"), L"CO-17");
    EXPECT_EQ(keyword(f1, "ORDER_NO"), L"<null>:");
}

TEST_F(NamedCalcTest, NominalSizesPressureRatingsAndStandardsAreGathered)
{
    zel_WorldObject* sizes = make("ZEL-PFIT", L"S1");
    set(sizes, "DN", L"50");
    set(sizes, "DN1", L"50");
    set(sizes, "DN2", L"80");
    set(sizes, "DN_WOP", L"999");
    EXPECT_EQ(keyword(sizes, "DNCALC"), L"50 / 80");

    // The numbered pass skips the stored empty number; the pass over all
    // properties takes it as it stands, but never a name with "WOP".
    zel_WorldObject* empty = make("ZEL-PFIT", L"S2");
    set(empty, "DN1", L"999999999");
    set(empty, "DN_WOP", L"15");
    EXPECT_EQ(keyword(empty, "DNCALC"), L"999999999");
    EXPECT_EQ(keyword(f1, "DNCALC"), L"");

    zel_WorldObject* ratings = make("ZEL-PFIT", L"S3");
    set(ratings, "PN", L"PN16");
    set(ratings, "PN2", L"pn10");
    set(ratings, "PN3", L"PN16");
    set(ratings, "PN_CHECK", L"X");
    set(ratings, "PNAME_INT", L"Y");
    set(ratings, "PNWOP", L"Z");
    EXPECT_EQ(keyword(ratings, "PNCALC"), L"pn10 / PN16");
    set(ratings, "PN4", L"PN2");
    EXPECT_EQ(keyword(ratings, "PNCALC"), L"PN2 / pn10 / PN16");
    EXPECT_EQ(keyword(f1, "PNCALC"), L"");

    zel_WorldObject* norms = make("ZEL-PFIT", L"S4");
    set(norms, "STANDARD", L"EN");
    set(norms, "STANDARD1", L"DIN");
    set(norms, "STANDARD2", L"EN");
    set(norms, "STANDARD_INT", L"DE");
    EXPECT_EQ(keyword(norms, "STANDARDCALC"), L"EN / DIN");
    EXPECT_EQ(keyword(norms, "STANDARDCALC_INT"), L"DE / DIN / EN");
    // Nothing gathered: the plain value, whatever it holds.
    zel_WorldObject* plain = make("ZEL-PFIT", L"S5");
    set(plain, "STANDARD", L"999999999");
    EXPECT_EQ(keyword(plain, "STANDARDCALC"), L"999999999");
    EXPECT_EQ(keyword(plain, "STANDARDCALC_INT"), L"");
}

TEST_F(NamedCalcTest, PricesLayersAndTheObjectCount)
{
    struct PriceCase {
        const wchar_t* selected;  // nullptr: the property is absent
        const wchar_t* erp;
        const wchar_t* fixed;
        const wchar_t* purchase;
        const wchar_t* expected;
    };
    const PriceCase cases[] = {
        {L"1", L"120", L"100", L"80", L"120"},
        // ERP selected but no ERP price: the fixed price is not looked at.
        {L"1", nullptr, L"100", L"80", L"<null>:0"},
        {L"0", L"120", L"100", L"80", L"100"},
        {L"0", L"120", L"0", L"80", L"80"},
        {nullptr, nullptr, L"-5", L"80", L"80"},
        {nullptr, nullptr, L"100", nullptr, L"100"},
        {nullptr, nullptr, L"0", nullptr, L"<null>:0"},
        {nullptr, nullptr, nullptr, nullptr, L"<null>:0"},
    };
    int n = 0;
    for (const PriceCase& c : cases) {
        zel_WorldObject* part = make("ZEL-PIPE", (L"P" + std::to_wstring(++n)).c_str());
        const auto put = [&](const char* name, const wchar_t* text, int type) {
            if (text)
                set(part, name, text, type);
        };
        put("SEL_PRICE", c.selected, INTEGER);
        put("ERP_PRICE", c.erp, REAL);
        put("FIX_PRICE", c.fixed, REAL);
        put("PURCH_PRICE", c.purchase, REAL);
        const std::wstring expected = c.expected;
        const bool expectNull = expected.rfind(L"<null>:", 0) == 0;
        for (const char* name : {"MAT_PRICE", "INSTE_COST", "INSTM_COST", "COMM_COST", "ENG_COST"}) {
            const std::wstring got = keyword(part, name, REAL);
            const bool null = got.rfind(L"<null>:", 0) == 0;
            EXPECT_EQ(null, expectNull) << "case " << n << " " << name;
            EXPECT_NEAR(number(got.substr(null ? 7 : 0)), number(expected.substr(expectNull ? 7 : 0)), 1e-9)
                << "case " << n << " " << name;
        }
    }

    // The layer of another object above wins over the pipe line's.
    zel_WorldObject* zone = make("ZEL-AREA", L"Z1");
    zel_WorldObject* part = make("ZEL-PIPE", L"LAYERED");
    link(line, part, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(keyword(part, "LAYER"), L"");
    set(line, "LAYER", L"PIPES");
    EXPECT_EQ(keyword(part, "LAYER"), L"PIPES");
    link(zone, part, ow_LinkKind::COMPOSITE);
    set(zone, "LAYER", L"");
    EXPECT_EQ(keyword(part, "LAYER"), L"PIPES");
    set(zone, "LAYER", L"ZONE");
    EXPECT_EQ(keyword(part, "LAYER"), L"ZONE");

    // Plant objects of the project; a plant object is no project.
    const int objects = int(project->worldObjects().count());
    EXPECT_GT(objects, 10);
    EXPECT_EQ(keyword(project, "OBJECTCOUNTER", INTEGER), std::to_wstring(objects));
    EXPECT_EQ(keyword(part, "OBJECTCOUNTER", INTEGER), L"<null>:0");
}

TEST_F(NamedCalcTest, PowerFactorsOfCircuits)
{
    struct Case {
        const char* type;
        const wchar_t* effective;
        const wchar_t* apparent;   // FICT_PWR, nullptr: absent
        const wchar_t* apparent2;  // FICT_PWR2, nullptr: absent
        const wchar_t* expected;
    };
    // Hand-worked: cos phi = P / S.
    const std::wstring p8s10 = twentyDecimals(8.0 / 10.0);  // 0.8
    const std::wstring p15s3 = twentyDecimals(1.5 / 3.0);   // 0.5
    const std::wstring p55s64 = twentyDecimals(5.5 / 6.4);  // 0.859375
    const Case cases[] = {
        {"ZEL-PCIR", L"8", L"10", nullptr, p8s10.c_str()},
        {"ZEL-FICR", L"5.5", L"6.4", nullptr, p55s64.c_str()},
        {"ZEL-MCIR", L"8", L"0", nullptr, L"0.00000000000000000000"},
        {"ZEL-GCIR", L"8", nullptr, L"10", L"<null>:0"},
        {"ZEL-PCIR", L"8", L"999999999", nullptr, L"<null>:0"},
        {"ZEL-PCIR", L"999999999", L"10", nullptr, L"<null>:0"},
        {"ZEL-SCIR", L"1.5", L"10", L"3", p15s3.c_str()},
        {"ZEL-SCIR", L"1.5", L"10", nullptr, L"<null>:0"},
        // Not a circuit: no branch, no group of C.
        {"ZEL-ECAB", L"8", L"10", nullptr, L"<null>:0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        zel_WorldObject* circuit = make(c.type, (L"CIR" + std::to_wstring(++n)).c_str());
        set(circuit, "EFF_PWR", c.effective, REAL);
        if (c.apparent)
            set(circuit, "FICT_PWR", c.apparent, REAL);
        if (c.apparent2)
            set(circuit, "FICT_PWR2", c.apparent2, REAL);
        EXPECT_EQ(keyword(circuit, "COS_PHI", REAL), c.expected) << "case " << n << " " << c.type;
    }
}

TEST_F(NamedCalcTest, SpecificationTextsOfCablesAndBusbars)
{
    zel_WorldObject* cable = make("ZEL-ECAB", L"W1");
    set(cable, "TYPE", L"NYY");
    set(cable, "OJM_WIRE_GROUPS", L"1 x");
    set(cable, "OJM_WIRE_GROUPNUM", L"4x");
    set(cable, "OJM_WIRE_AREA", L"2.5");
    set(cable, "OJM_WIRE_KAREA", L"1.5");
    // One of the six missing: not taken.
    EXPECT_EQ(keyword(cable, "OJM_SPECTEXT"), L"<null>:");
    set(cable, "OJM_WIRE_SPEC", L"RE");
    EXPECT_EQ(keyword(cable, "OJM_SPECTEXT"), L"NYY4x2.5/1.5RE");
    set(cable, "OJM_WIRE_GROUPS", L"3 x");
    EXPECT_EQ(keyword(cable, "OJM_SPECTEXT"), L"NYY3 x4x2.5/1.5RE");
    set(cable, "OJM_WIRE_KAREA", L"");
    EXPECT_EQ(keyword(cable, "OJM_SPECTEXT"), L"NYY3 x4x2.5RE");

    set(cable, "WIRE_NUM", L"4");
    set(cable, "WIRE_AREA", L"2.5");
    set(cable, "WIRE_PENAREA", L"1.5");
    EXPECT_EQ(keyword(cable, "SPECTEXT"), L"<null>:");
    set(cable, "WIRE_SPEC", L"RE");
    EXPECT_EQ(keyword(cable, "SPECTEXT"), L"NYY 4 2.5 + 1.5 RE");

    zel_WorldObject* bar = make("ZEL-COLL", L"B1");
    const char* names[] = {"COLL_NUM", "COLL_PAR1", "COLL_HEIGHT", "COLL_WIDTH", "PEN_NUM", "PEN_HEIGHT", "PEN_WIDTH"};
    const wchar_t* values[] = {L"3", L"2", L"60", L"10", L"1", L"40", L"5"};
    for (int i = 0; i < 7; ++i)
        set(bar, names[i], values[i]);
    EXPECT_EQ(keyword(bar, "SPECTEXT"), L"<null>:");
    set(bar, "MATERIAL", L"CU");
    EXPECT_EQ(keyword(bar, "SPECTEXT"), L"3 2 60 x 10 + 1 40 x 5 CU");
    // A busbar is no cable.
    EXPECT_EQ(keyword(bar, "OJM_SPECTEXT"), L"<null>:");
}

}  // namespace

namespace {

// One object of its own type code per case, so that a property absent here
// has no definition (and no standard value) from another case.
struct ElectricalCase {
    const char* type;
    const char* keyword;
    std::vector<std::pair<const char*, const wchar_t*>> values;  // numbers REAL, supply kinds TEXT
    double expected;                                             // NaN: not taken, preset "0" stays
};

class NamedCalcElectricalTest : public NamedCalcTest {
protected:
    void check(const std::vector<ElectricalCase>& cases)
    {
        int n = 0;
        for (const ElectricalCase& c : cases) {
            zel_WorldObject* object = make(c.type, (L"E" + std::to_wstring(++n)).c_str());
            for (const auto& [name, text] : c.values) {
                const std::string property = name;
                const bool kind = property.find("AC_DC") != std::string::npos;
                set(object, name, text, kind ? TEXT : REAL);
            }
            const std::wstring got = keyword(object, c.keyword, REAL);
            if (std::isnan(c.expected)) {
                EXPECT_EQ(got, L"<null>:0") << "case " << n << " " << c.type << " " << c.keyword;
            } else {
                ASSERT_EQ(got.rfind(L"<null>", 0), std::wstring::npos) << "case " << n << " " << c.keyword;
                EXPECT_NEAR(number(got), c.expected, 1e-9 * std::max(1.0, std::fabs(c.expected)))
                    << "case " << n << " " << c.type << " " << c.keyword << " gave "
                    << std::string(got.begin(), got.end());
            }
        }
    }
};

const double kNotTaken = std::nan("");

TEST_F(NamedCalcElectricalTest, CurrentsArePowerOverVoltageAndOverRootThreeOnThreePhases)
{
    const double root3 = std::sqrt(3.0);
    check({
        // A heater uses its active power: 3000 W / 230 V = 13.0435 A.
        {"ZEL-HEAT", "CURRENT", {{"EFF_PWR", L"3000"}, {"VOLTAGE", L"230"}, {"NOMAC_DC", L"WS"}}, 3000.0 / 230.0},
        // Three-phase: 3000 VA / 400 V / 1.7321 = 4.3301 A.
        {"ZEL-MOTR", "CURRENT", {{"FICT_PWR", L"3000"}, {"VOLTAGE", L"400"}, {"NOMAC_DC", L"DS4"}}, 7.5 / root3},
        {"ZEL-MTR2", "MOT_CURR", {{"FICT_PWR", L"3000"}, {"VOLTAGE", L"400"}, {"NOMAC_DC", L"DS7"}}, 7.5 / root3},
        {"ZEL-MTR3", "CURRENT", {{"FICT_PWR", L"3000"}, {"VOLTAGE", L"400"}, {"NOMAC_DC", L"DS8"}}, 7.5},
        // AC_DC only when NOMAC_DC is missing altogether.
        {"ZEL-MTR4", "CURRENT", {{"FICT_PWR", L"3000"}, {"VOLTAGE", L"400"}, {"AC_DC", L"DS3"}}, 7.5 / root3},
        {"ZEL-MTR5",
         "CURRENT",
         {{"FICT_PWR", L"3000"}, {"VOLTAGE", L"400"}, {"NOMAC_DC", L"X"}, {"AC_DC", L"DS3"}},
         7.5},
        // The nominal current divides by the nominal voltage: 3000 / 500 = 6 A.
        {"ZEL-MTR6",
         "NOMCURR",
         {{"FICT_PWR", L"3000"}, {"VOLTAGE", L"400"}, {"NOMVOLT", L"500"}, {"NOMAC_DC", L"WS"}},
         6.0},
        // A voltage not given, a missing power or supply kind: not taken.
        {"ZEL-MTR7", "CURRENT", {{"FICT_PWR", L"3000"}, {"VOLTAGE", L"999999999"}, {"NOMAC_DC", L"WS"}}, kNotTaken},
        {"ZEL-MTR8", "CURRENT", {{"EFF_PWR", L"3000"}, {"VOLTAGE", L"400"}, {"NOMAC_DC", L"WS"}}, kNotTaken},
        {"ZEL-MTR9", "CURRENT", {{"FICT_PWR", L"3000"}, {"VOLTAGE", L"400"}}, kNotTaken},
        // Rectifier primary: 1000 VA / 250 V = 4 A; transformer primary:
        // 630 kVA / 10 kV / 1.7321 = 36.373 A.
        {"ZEL-RECT", "PR_CURRENT", {{"FICT_PWR", L"1000"}, {"PR_VOLTAGE", L"250"}, {"PR_NOMAC_DC", L"WS"}}, 4.0},
        {"ZEL-TRNS",
         "PR_CURRENT",
         {{"FICT_PWRT", L"630000"}, {"PR_NOMVOLT", L"10000"}, {"PR_NOMAC_DC", L"DS3"}},
         63.0 / root3},
        {"ZEL-MOTR", "PR_CURRENT", {{"FICT_PWR", L"1000"}, {"PR_VOLTAGE", L"250"}, {"PR_NOMAC_DC", L"WS"}}, kNotTaken},
        // Secondary sides: 1000 VA / 24 V = 41.667 A.
        {"ZEL-RECT", "SE_CURRENT", {{"FICT_PWR", L"1000"}, {"SE_NOMVOLT", L"24"}, {"SE_NOMAC_DC", L"GS"}}, 1000.0 / 24},
        {"ZEL-TRNS", "SE_CURRENT", {{"FICT_PWR", L"1000"}, {"SE_NOMVOLT", L"24"}, {"SE_NOMAC_DC", L"GS"}}, kNotTaken},
        {"ZEL-UPSB", "SE_NOMCURR", {{"FICT_PWR", L"1000"}, {"SE_NOMVOLT", L"24"}, {"SE_NOMAC_DC", L"GS"}}, 1000.0 / 24},
    });
}

TEST_F(NamedCalcElectricalTest, ApparentAndReactivePowers)
{
    check({
        // Motor: 10 kW / (0.8 x 0.9) = 13.889; without efficiency 10 / 0.8 = 12.5;
        // direct current or a power factor of 0: the active power itself.
        {"ZEL-MOTR",
         "FICT_PWR",
         {{"EFF_PWR", L"10"}, {"COS_PHI", L"0.8"}, {"EL_EFFICIENCE", L"0.9"}, {"NOMAC_DC", L"DS3"}},
         10.0 / 0.72},
        {"ZEL-DRIV",
         "FICT_PWR",
         {{"EFF_PWR", L"10"}, {"COS_PHI", L"0.8"}, {"EL_EFFICIENCE", L"999999999"}, {"NOMAC_DC", L"DS3"}},
         12.5},
        {"ZEL-DRV2", "FICT_PWR", {{"EFF_PWR", L"10"}, {"COS_PHI", L"0.8"}, {"NOMAC_DC", L"DS3"}}, 12.5},
        // Efficiency counts for motors and drives only.
        {"ZEL-PUMP",
         "FICT_PWR",
         {{"EFF_PWR", L"10"}, {"COS_PHI", L"0.8"}, {"EL_EFFICIENCE", L"0.9"}, {"NOMAC_DC", L"WS"}},
         12.5},
        {"ZEL-MTR2",
         "FICT_PWR",
         {{"EFF_PWR", L"10"}, {"COS_PHI", L"0.8"}, {"EL_EFFICIENCE", L"0.9"}, {"NOMAC_DC", L"GS"}},
         10.0},
        {"ZEL-MTR3", "FICT_PWR", {{"EFF_PWR", L"10"}, {"COS_PHI", L"0"}, {"NOMAC_DC", L"WS"}}, 10.0},
        {"ZEL-MTR4", "FICT_PWR", {{"EFF_PWR", L"10"}, {"NOMAC_DC", L"WS"}}, kNotTaken},
        // Circuits: sqrt(3^2 + 4^2) = 5, whatever their power factor; no
        // fall-back to the consumer rule.
        {"ZEL-MCIR",
         "FICT_PWR",
         {{"EFF_PWR", L"3"}, {"REACT_PWR", L"4"}, {"COS_PHI", L"0.5"}, {"NOMAC_DC", L"WS"}},
         5.0},
        {"ZEL-PCIR", "FICT_PWR", {{"EFF_PWR", L"3"}, {"COS_PHI", L"0.5"}, {"NOMAC_DC", L"WS"}}, kNotTaken},
        {"ZEL-SCIR", "FICT_PWR2", {{"EFF_PWR2", L"6"}, {"REACT_PWR2", L"8"}}, 10.0},
        {"ZEL-FICR", "FICT_PWR2", {{"EFF_PWR2", L"6"}, {"REACT_PWR2", L"8"}}, kNotTaken},
        // A capacitor without its capacity does not fall back to the others' rule.
        {"ZEL-CAPA",
         "REACT_PWR",
         {{"VOLTAGE", L"400"}, {"FREQUENCY", L"50"}, {"EFF_PWR", L"3"}, {"FICT_PWR", L"5"}},
         kNotTaken},
        // Capacitor: -2 pi U^2 f C = -6.283185 x 400^2 x 50 x 0.0001 = -5026.548.
        {"ZEL-CAPA",
         "REACT_PWR",
         {{"VOLTAGE", L"400"}, {"FREQUENCY", L"50"}, {"CAPACITY", L"0.0001"}},
         -6.283185 * 160000.0 * 50.0 * 0.0001},
        // Inductor: U^2 / (2 pi f L) = 160000 / (6.283185 x 50 x 0.1) = 5092.958.
        {"ZEL-INDU",
         "REACT_PWR",
         {{"VOLTAGE", L"400"}, {"FREQUENCY", L"50"}, {"INDUCTIVITY", L"0.1"}},
         160000.0 / (6.283185 * 5.0)},
        // Others: sqrt(5^2 - 3^2) = 4.
        {"ZEL-MTR5", "REACT_PWR", {{"EFF_PWR", L"3"}, {"FICT_PWR", L"5"}}, 4.0},
    });
}

}  // namespace

namespace {

TEST_F(NamedCalcTest, CompensationUnitsReadTheLoadOfTheirCircuitOrDistributor)
{
    // C1 feeds a motor: the unit U1 below it compensates C1's own load.
    zel_WorldObject* circuit = make("ZEL-PCIR", L"C1");
    zel_WorldObject* motor = make("ZEL-MOTR", L"M1");
    zel_WorldObject* unit = make("ZEL-COMP", L"U1");
    link(circuit, motor, ow_LinkKind::STRUCTURE);
    link(circuit, unit, ow_LinkKind::STRUCTURE);
    set(circuit, "EFF_PWR", L"30", REAL);
    set(circuit, "REACT_PWRC", L"40", REAL);
    set(unit, "COMP_COSPHI", L"0.8", REAL);
    // P / sqrt(P^2 + Q^2) = 30 / 50 = 0.6.
    EXPECT_EQ(keyword(unit, "COS_PHI", REAL), twentyDecimals(30.0 / 50.0));
    // The power to supply so that 30 kW run at 0.8: 40 - 30 x tan(arccos 0.8)
    // = 40 - 30 x 0.75 = 17.5 kvar.
    EXPECT_NEAR(number(keyword(unit, "COMP_REACT", REAL)), 17.5, 1e-12);
    set(unit, "COMP_COSPHI", L"1", REAL);
    EXPECT_NEAR(number(keyword(unit, "COMP_REACT", REAL)), 40.0, 1e-12);
    // No power factor of 0 or beyond 1 can be reached: no value.
    set(unit, "COMP_COSPHI", L"0", REAL);
    EXPECT_EQ(keyword(unit, "COMP_REACT", REAL), L"<null>:0");
    set(unit, "COMP_COSPHI", L"1.2", REAL);
    EXPECT_EQ(keyword(unit, "COMP_REACT", REAL), L"<null>:0");
    set(circuit, "EFF_PWR", L"0", REAL);
    set(circuit, "REACT_PWRC", L"0", REAL);
    EXPECT_EQ(keyword(unit, "COS_PHI", REAL), L"0.00000000000000000000");

    // C2 feeds nothing: the load of the distributor above it; a sub-circuit
    // carries its power as EFF_PWR2.
    zel_WorldObject* board = make("ZEL-DIST", L"D1");
    zel_WorldObject* feeder = make("ZEL-SCIR", L"C2");
    zel_WorldObject* unit2 = make("ZEL-COMP", L"U2");
    link(board, feeder, ow_LinkKind::STRUCTURE);
    link(feeder, unit2, ow_LinkKind::STRUCTURE);
    set(board, "EFF_PWR2", L"30", REAL);
    set(board, "REACT_PWRC", L"40", REAL);
    set(unit2, "COMP_COSPHI", L"0.8", REAL);
    EXPECT_EQ(keyword(unit2, "COS_PHI", REAL), twentyDecimals(0.6));
    EXPECT_NEAR(number(keyword(unit2, "COMP_REACT", REAL)), 17.5, 1e-12);

    // Below a fictitious circuit: the power factor from its EFF_PWR; the
    // compensation power knows no such distributor.
    zel_WorldObject* fictitious = make("ZEL-FICR", L"FC");
    zel_WorldObject* feeder3 = make("ZEL-MCIR", L"C3");
    zel_WorldObject* unit3 = make("ZEL-COMP", L"U3");
    link(fictitious, feeder3, ow_LinkKind::STRUCTURE);
    link(feeder3, unit3, ow_LinkKind::STRUCTURE);
    set(fictitious, "EFF_PWR", L"30", REAL);
    set(fictitious, "REACT_PWRC", L"40", REAL);
    set(unit3, "COMP_COSPHI", L"0.8", REAL);
    EXPECT_EQ(keyword(unit3, "COS_PHI", REAL), twentyDecimals(0.6));
    EXPECT_EQ(keyword(unit3, "COMP_REACT", REAL), L"<null>:0");

    // Two majors above the unit: no circuit, no value.
    link(feeder3, unit, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(keyword(unit, "COS_PHI", REAL), L"<null>:0");
    EXPECT_EQ(keyword(unit, "COMP_REACT", REAL), L"<null>:0");
}

}  // namespace

namespace {

TEST_F(NamedCalcTest, TrayFillSplitsTheCablesByTheirCircuitsAndWeightsAddUp)
{
    zel_WorldObject* tray = make("ZEL-TRAY", L"TR1");
    zel_WorldObject* lc1 = make("ZEL-LCIR", L"LC1");
    zel_WorldObject* lc2 = make("ZEL-LCIR", L"LC2");
    zel_WorldObject* pc1 = make("ZEL-PCIR", L"PC1");
    const auto cable = [&](const char* type, const wchar_t* name, const wchar_t* diameter, int kind) {
        zel_WorldObject* made = make(type, name);
        set(made, "DIAMETER", diameter, REAL);
        link(tray, made, kind);
        return made;
    };
    zel_WorldObject* k1 = cable("ZEL-ECAB", L"K1", L"10", ow_LinkKind::COMPOSITE);  // one LCIR
    zel_WorldObject* k2 = cable("ZEL-SCAB", L"K2", L"10", ow_LinkKind::COMPOSITE);  // none, 3 of them
    zel_WorldObject* k3 = cable("ZEL-ECAB", L"K3", L"20", ow_LinkKind::COMPOSITE);  // LCIR and PCIR
    zel_WorldObject* k4 = cable("ZEL-MCAB", L"K4", L"5", ow_LinkKind::COMPOSITE);   // two LCIR
    zel_WorldObject* k5 = cable("ZEL-ECAB", L"K5", L"4", ow_LinkKind::COMPOSITE);   // PCIR only
    cable("ZEL-ECAB", L"K6", L"2", ow_LinkKind::STRUCTURE);                         // not a part
    set(k2, "CABL_NUM", L"3", INTEGER);
    link(lc1, k1, ow_LinkKind::STRUCTURE);
    link(lc1, k3, ow_LinkKind::STRUCTURE);
    link(pc1, k3, ow_LinkKind::STRUCTURE);
    link(lc1, k4, ow_LinkKind::STRUCTURE);
    link(lc2, k4, ow_LinkKind::STRUCTURE);
    link(pc1, k5, ow_LinkKind::STRUCTURE);

    // A carrier property missing: "0", and the keyword goes on.
    EXPECT_EQ(keyword(tray, "CAPACITY_L", REAL), L"<null>:0");
    set(tray, "WIDTH", L"100", REAL);
    set(tray, "HEIGHT", L"50", REAL);
    set(tray, "LOW_AREA", L"0.4", REAL);
    set(tray, "RESERVE", L"0.2", REAL);
    set(tray, "FILL_FACT", L"0.5", REAL);
    set(tray, "COUNTER", L"2", REAL);
    set(tray, "OJM_RESERVE", L"0.5", REAL);
    set(tray, "OJM_FILL_FACT", L"0.4", REAL);
    // Lower part: K1 and K3, (10^2 + 20^2) / (100 x 50 x 0.4 x 0.8 x 0.5) = 500 / 800.
    EXPECT_NEAR(number(keyword(tray, "CAPACITY_L", REAL)), 0.625, 1e-12);
    // Upper part: 3 x K2 and K5, (3 x 10^2 + 4^2) / (100 x 50 x 0.6 x 0.8 x 0.5) = 316 / 1200.
    EXPECT_NEAR(number(keyword(tray, "CAPACITY_H", REAL)), 316.0 / 1200.0, 1e-12);
    // Every ECAB part or structure sub, once each:
    // (10^2 + 20^2 + 4^2 + 2^2) / (100 x 50 x 2 x 0.5 x 0.4) = 520 / 2000.
    EXPECT_NEAR(number(keyword(tray, "OJM_CAPACITY", REAL)), 0.26, 1e-12);
    EXPECT_EQ(keyword(tray, "CAPACITY_L", REAL).size(), std::wstring(L"0.62500000000000000000").size());
    // An empty count adds nothing.
    set(k2, "CABL_NUM", L"", INTEGER);
    EXPECT_NEAR(number(keyword(tray, "CAPACITY_H", REAL)), 16.0 / 1200.0, 1e-12);
    // No usable area: "0" stays, taken.
    set(tray, "RESERVE", L"1", REAL);
    EXPECT_EQ(keyword(tray, "CAPACITY_L", REAL), L"0");

    // An empty carrier with a usable area: 0 with 20 decimals.
    zel_WorldObject* empty = make("ZEL-TRAY", L"TR2");
    for (const char* name : {"WIDTH", "HEIGHT", "LOW_AREA", "FILL_FACT"})
        set(empty, name, L"1", REAL);
    set(empty, "RESERVE", L"0", REAL);
    EXPECT_EQ(keyword(empty, "CAPACITY_L", REAL), L"0.00000000000000000000");

    set(k1, "SPECMASS", L"1.5", REAL);
    set(k3, "SPECMASS", L"2.5", REAL);
    EXPECT_NEAR(number(keyword(tray, "WEIGHT_SP", REAL)), 4.0, 1e-12);
    EXPECT_EQ(keyword(empty, "WEIGHT_SP", REAL), L"0");
}

}  // namespace

namespace {

TEST_F(NamedCalcTest, CableLengthsTakeTheFirstKnownLengthThenAdditionThenFactor)
{
    struct Case {
        const char* type;
        std::vector<std::pair<const char*, const wchar_t*>> values;
        const wchar_t* expected;
    };
    const Case cases[] = {
        // 0 + 12 entered, + 3 added = 15; then + 15 x 0.1 = 16.5.
        {"ZEL-ECAB", {{"LENGTH_CAL", L"0"}, {"OJM_LENGTH", L"12"}, {"ADD_LENGTH", L"3"}}, L"15"},
        {"ZEL-ECAB",
         {{"LENGTH_CAL", L"0"}, {"OJM_LENGTH", L"12"}, {"ADD_LENGTH", L"3"}, {"L_FACTOR", L"0.1"}},
         L"16.5"},
        {"ZEL-ROUT", {{"LENGTH_CAL", L"20"}, {"OJM_LENGTH", L"12"}}, L"20"},
        // A negative calculated length is not taken; the end distance comes last.
        {"ZEL-ECAB", {{"LENGTH_CAL", L"-4"}, {"OJM_DXDYDZLENGTH", L"7"}}, L"7"},
        {"ZEL-ECAB", {{"ADD_LENGTH", L"-2"}}, L"-2"},
        {"ZEL-ECAB", {}, L"0"},
        // Another type: not this branch.
        {"ZEL-PIPE", {{"OJM_LENGTH", L"12"}}, L"<null>:0"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A value one cable lacks reads as empty where another cable defined it: 0 all the same.
        zel_WorldObject* cable = make(c.type, (L"LEN" + std::to_wstring(++n)).c_str());
        for (const auto& [name, text] : c.values)
            set(cable, name, text);
        const std::wstring got = keyword(cable, "LENGTH", REAL);
        if (c.expected[0] == L'<')
            EXPECT_EQ(got, c.expected) << "case " << n;
        else
            EXPECT_NEAR(number(got), number(c.expected), 1e-12) << "case " << n;
    }
}

TEST_F(NamedCalcTest, EndAnglesOfPipesAndBeams)
{
    const double pi = 3.14159265358979323846;
    struct Case {
        const char* type;
        const char* keyword;
        std::vector<std::pair<const char*, double>> values;
        double expected;  // NaN: not taken by the branch (no value, null)
    };
    const double none = std::nan("");
    const std::vector<Case> cases = {
        {"ZEL-PIPE", "PARAMETER_WA", {{"PARAMETER_WXYA", 0.0}, {"PARAMETER_WXZA", 0.0}}, 0.0},
        // Direction (1, 0, tan -0.5): the angle to the X axis is 0.5.
        {"ZEL-PIPE", "PARAMETER_WA", {{"PARAMETER_WXYA", 0.0}, {"PARAMETER_WXZA", 0.5}}, 0.5},
        // (1, tan -0.3, tan -0.4): arccos(1 / sqrt(1 + 0.30934^2 + 0.42279^2)) = 0.48896.
        {"ZEL-BEAM",
         "PARAMETER_WE",
         {{"PARAMETER_WXYE", 0.3}, {"PARAMETER_WXZE", 0.4}},
         std::acos(1.0 / std::sqrt(1.0 + std::tan(0.3) * std::tan(0.3) + std::tan(0.4) * std::tan(0.4)))},
        {"ZEL-PIPE", "PARAMETER_WA", {{"PARAMETER_WXYA", pi / 2}, {"PARAMETER_WXZA", 0.0}}, 0.0},
        // Start (0.3, 0) against end (0.3, 0): parallel; (0, 0.3): a right
        // angle; (-0.3, 0): opposite, which counts as parallel.
        {"ZEL-PIPE",
         "PARAMETER_RW",
         {{"PARAMETER_WXYA", 0.3}, {"PARAMETER_WXZA", 0.0}, {"PARAMETER_WXYE", 0.3}, {"PARAMETER_WXZE", 0.0}},
         0.0},
        {"ZEL-PIPE",
         "PARAMETER_RW",
         {{"PARAMETER_WXYA", 0.3}, {"PARAMETER_WXZA", 0.0}, {"PARAMETER_WXYE", 0.0}, {"PARAMETER_WXZE", 0.3}},
         pi / 2},
        {"ZEL-PIPE",
         "PARAMETER_RW",
         {{"PARAMETER_WXYA", 0.3}, {"PARAMETER_WXZA", 0.0}, {"PARAMETER_WXYE", -0.3}, {"PARAMETER_WXZE", 0.0}},
         0.0},
        {"ZEL-PIPE",
         "PARAMETER_RW",
         {{"PARAMETER_WXYA", 0.0}, {"PARAMETER_WXZA", 0.0}, {"PARAMETER_WXYE", 0.0}, {"PARAMETER_WXZE", 0.3}},
         0.0},
        {"ZEL-BEAM",
         "PARAMETER_RW",
         {{"PARAMETER_WXYA", 0.3}, {"PARAMETER_WXZA", 0.0}, {"PARAMETER_WXYE", 0.0}, {"PARAMETER_WXZE", 0.3}},
         none},
        // D / 2 x tan(alpha): 100 / 2 x tan(pi / 4) = 50, for -pi / 4 as well.
        {"ZEL-PIPE", "PARAMETER_LA", {{"DIAMETER_O", 100.0}, {"PARAMETER_WA", pi / 4}}, 50.0},
        {"ZEL-BEAM", "PARAMETER_LE", {{"DIAMETER_O", 100.0}, {"PARAMETER_WE", -pi / 4}}, 50.0},
        {"ZEL-PIPE", "PARAMETER_LA", {{"DIAMETER_O", -100.0}, {"PARAMETER_WA", pi / 4}}, 0.0},
    };
    int n = 0;
    for (const Case& c : cases) {
        zel_WorldObject* object = make(c.type, (L"ANG" + std::to_wstring(++n)).c_str());
        for (const auto& [name, amount] : c.values)
            set(object, name, twentyDecimals(amount).c_str(), REAL);
        const std::wstring got = keyword(object, c.keyword, REAL);
        if (std::isnan(c.expected))
            EXPECT_EQ(got, L"<null>:0") << "case " << n;
        else
            EXPECT_NEAR(number(got), c.expected, 1e-9) << "case " << n << " " << c.keyword;
    }
    // A missing input ends the branch with the preset.
    zel_WorldObject* bare = make("ZEL-PIPE", L"BARE");
    set(bare, "PARAMETER_WXYA", L"0.3", REAL);
    EXPECT_EQ(keyword(bare, "PARAMETER_WA", REAL), L"0");
}

}  // namespace

namespace {

TEST(NamedCalcIntervals, IntervalCellsByTheirBrackets)
{
    const struct {
        double value;
        const wchar_t* cell;
        int expected;  // 1 inside, 0 outside, -1 no interval
    } cases[] = {
        {10, L"[10:20]", 1},  {20, L"[10:20]", 1},   {10, L"]10:20]", 0},    {10.5, L"]10:20]", 1},
        {20, L"[10:20[", 0},  {19.9, L"[10:20[", 1}, {20, L"]10:20[", 0},    {15, L"]10:20[", 1},
        {9.9, L"[10:20]", 0}, {15, L"10:20", 0},     {15, L"x10:20]", 0},    {15, L"[10:20", -1},
        {15, L"[10", -1},     {15, L"[1:2:3]", -1},  {15, L"[1[0:2]0]", -1}, {15, L"[10:2]0]", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zel_CalculationManager::matchInterval(c.value, c.cell), c.expected)
            << c.value << " in " << std::string(c.cell, c.cell + std::wcslen(c.cell));
}

TEST_F(NamedCalcTest, TableLookUpsTakeTheFirstMatchingLine)
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    ow_GlobalElements* elements = db->accessData(db->defaultDatabaseName())->globalElements;
    ASSERT_NE(elements, nullptr);
    auto* table = new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable();
    table->setName(zel_UcString(L"CABLES"));
    table->setHeaderLine(zel_TokenString("TYPE;AREA;SIZE;RESULT", ";"));
    for (const char* line :
         {"NYY;[0:2.5];*;small", "NYY;]2.5:10[;*;medium", "NYY;10:20;*;never", "NYCY;*;*;screened", "*;*;M16;gland"}) {
        auto* stored = new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(line, ";");
        table->addLine(stored);
    }
    ASSERT_TRUE(elements->addObjectTable(table, true));

    const auto lookUp = [&](zel_WorldObject* object, const wchar_t* formula) {
        define(object, "LOOKED_UP", TEXT, ow_PropertyAccessType::CALCULATE, formula);
        auto* value = new zel_Property("LOOKED_UP", L"unset", object);
        zel_Property* result = engine().calculate(object, zel_String("LOOKED_UP"), value);
        std::wstring text = result ? L"" : L"<null>:";
        text += value->value().asWChar() ? value->value().asWChar() : L"";
        object->deleteProperty(value);
        return text;
    };
    const struct {
        const wchar_t* type;
        const wchar_t* area;  // REAL; nullptr: absent
        const wchar_t* size;
        const wchar_t* formula;
        const wchar_t* expected;
    } cases[] = {
        {L"NYY", L"1.5", L"M20", L"FROMTABLE=CABLES,TYPE:AREA,RESULT", L"small"},
        {L"NYY", L"2.5", L"M20", L"FROMTABLE=CABLES,TYPE:AREA,RESULT", L"small"},
        {L"NYY", L"4", L"M20", L"FROMTABLE=CABLES,TYPE:AREA,RESULT", L"medium"},
        // 15 lies between the numbers of "10:20", which is no bracketed
        // interval: the line of stars after it.
        {L"NYY", L"15", L"M20", L"FROMTABLE=CABLES,TYPE:AREA,RESULT", L"gland"},
        {L"NYY", L"15", L"M20", L"FROMTABLE=CABLES,TYPE:AREA:SIZE,RESULT", L"<null>:"},
        {L"NYY", L"15", L"M16", L"FROMTABLE=CABLES,AREA:SIZE:TYPE:AREA,RESULT", L"gland"},
        {L"NYCY", L"15", L"M20", L"FROMTABLE=CABLES,TYPE:AREA,RESULT", L"screened"},
        // No keys: the first line.
        {L"XX", L"15", L"M20", L"FROMTABLE=CABLES,,RESULT", L"small"},
        // A key the object lacks matches no line, "*" or not.
        {L"NYCY", nullptr, L"M20", L"FROMTABLE=CABLES,TYPE:AREA,RESULT", L"<null>:"},
        // A result column the table lacks, too few arguments, no such table.
        {L"NYY", L"1.5", L"M20", L"FROMTABLE=CABLES,TYPE:AREA,PRICE", L"<null>:"},
        {L"NYY", L"1.5", L"M20", L"FROMTABLE=CABLES", L"<null>:unset"},
        {L"NYY", L"1.5", L"M20", L"FROMTABLE=NOTABLE,TYPE,RESULT", L"<null>:unset"},
        // The table's name from a property of the object ("|" marks the reference).
        {L"NYY", L"1.5", L"M20", L"FROMTABLE=|TABLE,TYPE:AREA,RESULT", L"small"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each object its own type, so that an absent value has no standard value.
        const std::string type = "ZEL-TB" + std::to_string(++n);
        zel_WorldObject* object = make(type.c_str(), (L"TB" + std::to_wstring(n)).c_str());
        set(object, "TYPE", c.type);
        if (c.area)
            set(object, "AREA", c.area, REAL);
        set(object, "SIZE", c.size);
        set(object, "TABLE", L"CABLES");
        EXPECT_EQ(lookUp(object, c.formula), c.expected) << "case " << n;
    }

    // A calculated property with a value list and a display format gets the
    // cell's language text; without the list, or without the format, the cell itself.
    wintest::writeBytes(dir.file("lookup.lng"), "LOOKED_UP_small=klein\nZEL-TBL_LOOKED_UP_medium=mittel\n");
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(dir.file("lookup.lng").c_str())));
    zel_WorldObject* listed = make("ZEL-TBL", L"TBL");
    set(listed, "TYPE", L"NYY");
    set(listed, "AREA", L"1.5", REAL);
    define(listed, "LOOKED_UP", TEXT, ow_PropertyAccessType::CALCULATE, L"FROMTABLE=CABLES,TYPE:AREA,RESULT");
    ow_PropertyDefinition* definition = listed->propertyManager()->definition("LOOKED_UP", listed->type());
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(lookUp(listed, L"FROMTABLE=CABLES,TYPE:AREA,RESULT"), L"small") << "no value list";
    definition->setStep(zel_TokenString("small;medium;screened", ";"));
    EXPECT_EQ(lookUp(listed, L"FROMTABLE=CABLES,TYPE:AREA,RESULT"), L"small") << "no display format";
    ow_GlobalElements* definitionElements = db->accessData(db->databaseNameOf(definition))->globalElements;
    auto* format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat();
    format->setName(zel_UcString(L"LOOKED_UP_ZEL-TBL"));
    ASSERT_TRUE(definitionElements->addFormat(format));
    EXPECT_EQ(lookUp(listed, L"FROMTABLE=CABLES,TYPE:AREA,RESULT"), L"klein");
    set(listed, "AREA", L"4", REAL);
    EXPECT_EQ(lookUp(listed, L"FROMTABLE=CABLES,TYPE:AREA,RESULT"), L"mittel");
    // A cell without a language text stays as it is.
    set(listed, "TYPE", L"NYCY");
    EXPECT_EQ(lookUp(listed, L"FROMTABLE=CABLES,TYPE:AREA,RESULT"), L"screened");
}

}  // namespace

namespace {

TEST_F(NamedCalcTest, EquipmentDesignationsAndDrives)
{
    zel_WorldObject* tank = make("ZEL-TANK", L"T1");
    zel_WorldObject* nozzle = make("ZEL-NOZZ", L"N1");
    zel_WorldObject* exchanger = make("ZEL-HEXC", L"E1");
    zel_WorldObject* inner = make("ZEL-NOZZ", L"N2");
    zel_WorldObject* loose = make("ZEL-NOZZ", L"N3");
    link(tank, nozzle, ow_LinkKind::COMPOSITE);
    link(tank, exchanger, ow_LinkKind::STRUCTURE);
    link(exchanger, inner, ow_LinkKind::COMPOSITE);
    set(exchanger, "FULLDIN_BMK", L"=A1+E1");
    set(tank, "FULLDIN_BMK", L"=A1+T1");
    set(tank, "FULLCODE", L"T1");
    set(nozzle, "CODE", L"N1");
    set(inner, "CODE", L"N2");
    set(loose, "CODE", L"N3");
    set(loose, "DIN_BMK", L"+N3");
    const struct {
        zel_WorldObject* object;
        const char* keyword;
        const wchar_t* expected;
    } cases[] = {
        {nozzle, "FULLDIN_BMK", L"=A1+T1-N1"},
        {nozzle, "FULLCODE", L"T1-N1"},
        // Inside a heat exchanger inside the tank: the vessels above come in
        // the order of their identity, the tank (made first) before the
        // exchanger.
        {inner, "FULLDIN_BMK", L"=A1+T1-N2"},
        {loose, "FULLDIN_BMK", L"+N3"},
        {loose, "FULLCODE", L"-N3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected) << c.keyword;

    zel_WorldObject* pump = make("ZEL-PUMP", L"P1");
    EXPECT_EQ(keyword(pump, "DRIVE"), L"");
    for (const wchar_t* name : {L"M2", L"M1", L"M2"}) {
        zel_WorldObject* drive = make("ZEL-DRIV", name);
        link(pump, drive, ow_LinkKind::COMPOSITE);
        if (std::wstring(name) == L"M1")
            set(drive, "PNAME_INT", L"Motor one");
    }
    EXPECT_EQ(keyword(pump, "DRIVE"), L"M1;M2");
    EXPECT_EQ(keyword(pump, "DRIVE_INT"), L"Motor one");

    // A pipe run with nothing on either side.
    EXPECT_EQ(keyword(r1, "DEV_FROM"), L"");
    EXPECT_EQ(keyword(r1, "DEV_TO"), L"");
    EXPECT_EQ(keyword(nozzle, "DEV_FROM"), L"<null>:");
}

// The equipment of a pipe run is found through its points' flow: a point
// whose marker is the start of a line (1) answers the DEV_FROM side, the
// end (2) the DEV_TO side. Across a pair of cross references the object
// beyond the partner is taken, and from there the first object on the same
// side, however many there are.
TEST_F(NamedCalcTest, PipeRunEquipmentFollowsTheFlowAcrossCrossReferences)
{
    // A point of the owner whose marker gives it the flow of that line end
    // (0: no marker), joined to a new point of the other object.
    const auto join = [&](zel_WorldObject* owner, zel_WorldObject* other, int lineEnd) {
        m_dom->set_default_db("plant.prj");
        auto* own = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
        auto* far = new (PClassObject<zel_ConnectionPoint>::Pointer()) zel_ConnectionPoint();
        zel_XConnectionMarker* marker =
            lineEnd != 0 ? new (PClassObject<zel_XConnectionMarker>::Pointer()) zel_XConnectionMarker : nullptr;
        m_dom->set_default_db("plant.sys");
        own->setName(zel_UcString(L"1"));
        far->setName(zel_UcString(L"1"));
        owner->addConnectionPoint(own);
        other->addConnectionPoint(far);
        if (marker != nullptr) {
            marker->setLineEnd(lineEnd);
            ASSERT_NE(own->addSubObject(marker, 0x400), 0);
        }
        own->connect(far);
    };
    const auto equipment = [&](const wchar_t* name) {
        zel_WorldObject* made = make("ZEL-PUMP", name);
        set(made, "FULLDIN_BMK", (std::wstring(L"=") + name).c_str());
        return made;
    };
    zel_WorldObject* run = make("ZEL-PRUN", L"R2");
    zel_WorldObject* reference = make("ZEL-CREF", L"X1");
    zel_WorldObject* partner = make("ZEL-CREF", L"X2");
    zel_WorldObject* further = make("ZEL-PRUN", L"R3");
    set(reference, "FULLDIN_BMK", L"=X1");
    set(further, "FULLDIN_BMK", L"=R3");
    zel_WorldObject* pump = equipment(L"P1");
    zel_WorldObject* spare = equipment(L"P2");
    zel_WorldObject* tank = equipment(L"T1");
    join(run, reference, 1);
    join(run, tank, 2);
    commit();
    // A cross reference connected to the pipe run only: it is the result.
    EXPECT_EQ(keyword(run, "DEV_FROM"), L"=X1");
    EXPECT_EQ(keyword(run, "DEV_TO"), L"=T1");

    join(reference, partner, 0);
    join(partner, further, 0);
    join(further, pump, 1);
    join(further, spare, 1);
    commit();
    // Two objects on the further run's side: the first of them.
    EXPECT_EQ(keyword(run, "DEV_FROM"), L"=P1");
}

}  // namespace

namespace {

TEST_F(NamedCalcTest, RouteAndWayEndPoints)
{
    std::vector<zel_WorldObject*> points;
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) {
        zel_WorldObject* point = make("ZEL-NPNT", name);
        set(point, "OJM_PLANTNO", (std::wstring(L"NP-") + name).c_str());
        points.push_back(point);
    }
    zel_WorldObject *a = points[0], *b = points[1], *c = points[2], *d = points[3];
    const auto route = [&](const wchar_t* name, zel_WorldObject* from, zel_WorldObject* to) {
        zel_WorldObject* made = make("ZEL-ROUT", name);
        link(made, from, ow_LinkKind::STRUCTURE);
        link(made, to, ow_LinkKind::STRUCTURE);
        return made;
    };
    zel_WorldObject* ab = route(L"AB", a, b);
    zel_WorldObject* bc = route(L"BC", b, c);
    zel_WorldObject* cd = route(L"CD", c, d);
    zel_WorldObject* da = route(L"DA", d, a);
    zel_WorldObject* bd = route(L"BD", b, d);
    const auto way = [&](const wchar_t* name, std::initializer_list<zel_WorldObject*> routes) {
        zel_WorldObject* made = make("ZEL-WAY", name);
        for (zel_WorldObject* r : routes)
            link(made, r, ow_LinkKind::STRUCTURE);
        return made;
    };
    zel_WorldObject* chain = way(L"W1", {ab, bc, cd});
    zel_WorldObject* ring = way(L"W2", {ab, bc, cd, da});
    zel_WorldObject* branched = way(L"W3", {ab, bc, bd});

    const struct {
        zel_WorldObject* object;
        const char* keyword;
        const wchar_t* expected;
    } cases[] = {
        {ab, "OJM_ROUT_FROM", L"NP-A"}, {ab, "OJM_ROUT_TO", L"NP-B"},
        {bd, "OJM_ROUT_TO", L"NP-D"},   {chain, "WAY_FROM", L"NP-A"},
        {chain, "WAY_TO", L"NP-D"},     {ring, "WAY_FROM", L""},
        {ring, "WAY_TO", L""},          {branched, "WAY_FROM", L"NP-A"},
        {branched, "WAY_TO", L""},      {chain, "USEDNPNT", L"NP-A  NP-B  NP-C  NP-D"},
        {a, "OJM_ROUT_FROM", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyword(c.object, c.keyword), c.expected) << c.keyword;
    // A point linked twice to a route (connected, then structure) counts
    // once: the walk meets B, A, B, whose two distinct points end in A.
    connect(ab, b);
    EXPECT_EQ(keyword(ab, "OJM_ROUT_TO"), L"NP-A");
    // Three points on one route: no far end.
    link(ab, c, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(keyword(ab, "OJM_ROUT_TO"), L"");
}

}  // namespace
