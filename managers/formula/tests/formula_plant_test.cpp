// The formula engine over a stored plant: sums and counts over sub objects,
// filters, properties of sub and major objects, link walks, the calculate
// entry with its recursion guard, and the calculated built-in properties.
//
//   PLANT1 ZEL-PLNT
//     A1   ZEL-AREA      (structure)
//       C1 ZEL-CABI      (structure)
//         T1, T2, T3 ZEL-TERM (structure)
//         K1 ZEL-CABL    (connected to C1)
//     L1   ZEL-PLIN      (structure)
//       R1, R2 ZEL-PIPE  (structure), F1 ZEL-PFIT (composite)
//         R3 ZEL-PIPE    under R2 (structure)

#include "formula_test_support.h"

#include "PClass.h"
#include "ow_Article.h"
#include "ow_PropertyManager.h"
#include "ow_UserManager.h"

#include <cwctype>

#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_CalculationManager.h"
#include "zel_FormulaEngine.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_TableLine.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <pthread.h>

using namespace formulatest;

namespace {

class FormulaPlantTest;

// A formula on one object of the plant and its result.
struct PlantCase {
    zel_WorldObject* FormulaPlantTest::*object;
    const wchar_t* formula;
    int type;
    const wchar_t* expected;
};

class FormulaPlantTest : public FormulaTest {
protected:
    void SetUp() override
    {
        FormulaTest::SetUp();
        plant = make("ZEL-PLNT", L"PLANT1");
        area = make("ZEL-AREA", L"A1");
        cabinet = make("ZEL-CABI", L"C1");
        t1 = make("ZEL-TERM", L"T1");
        t2 = make("ZEL-TERM", L"T2");
        t3 = make("ZEL-TERM", L"T3");
        cable = make("ZEL-CABL", L"K1");
        line = make("ZEL-PLIN", L"L1");
        r1 = make("ZEL-PIPE", L"R1");
        r2 = make("ZEL-PIPE", L"R2");
        r3 = make("ZEL-PIPE", L"R3");
        f1 = make("ZEL-PFIT", L"F1");
        link(plant, area, ow_LinkKind::STRUCTURE);
        link(area, cabinet, ow_LinkKind::STRUCTURE);
        link(cabinet, t1, ow_LinkKind::STRUCTURE);
        link(cabinet, t2, ow_LinkKind::STRUCTURE);
        link(cabinet, t3, ow_LinkKind::STRUCTURE);
        link(cabinet, cable, ow_LinkKind::CONNECTED);
        link(plant, line, ow_LinkKind::STRUCTURE);
        link(line, r1, ow_LinkKind::STRUCTURE);
        link(line, r2, ow_LinkKind::STRUCTURE);
        link(line, f1, ow_LinkKind::COMPOSITE);
        link(r2, r3, ow_LinkKind::STRUCTURE);

        set(r1, "LENGTH", L"1.5", REAL);
        set(r2, "LENGTH", L"2.5", REAL);
        set(r3, "LENGTH", L"4", REAL);
        set(f1, "LENGTH", L"0.25", REAL);
        set(r1, "POS", L"A");
        set(r2, "POS", L"B");
        set(r3, "POS", L"B");
        set(r1, "WEIGHT", L"10", REAL);
        set(r2, "WEIGHT", L"20", REAL);
        set(f1, "WEIGHT", L"5", REAL);
        set(line, "QUANTITY", L"2", REAL);
        set(line, "COUNT", L"3", INTEGER);
        set(r1, "PIECES", L"4", INTEGER);
        set(r2, "PIECES", L"6", INTEGER);
        set(t1, "SIGNAL", L"AI");
        set(t2, "SIGNAL", L"DI");
        set(t3, "SIGNAL", L"AI");
        set(t1, "LEVEL", L"1", INTEGER);
        set(t2, "LEVEL", L"1", INTEGER);
        set(t3, "LEVEL", L"2", INTEGER);
        set(cable, "CROSSSECTION", L"2.5");
        commit();
    }

public:
    // Numbers compared as numbers, everything else as text.
    static void expectResult(const std::wstring& got, int type, const wchar_t* expected, const wchar_t* what)
    {
        if (type != TEXT && std::iswdigit(expected[0]))
            EXPECT_NEAR(number(got), number(expected), 1e-9) << what << " gave " << got;
        else
            EXPECT_EQ(got, expected) << what;
    }

    void link(zel_WorldObject* major, zel_WorldObject* sub, int kind)
    {
        ASSERT_NE(major->addSubObject(sub, kind), 0) << "link " << kind;
    }

    zel_WorldObject *plant = nullptr, *area = nullptr, *cabinet = nullptr, *t1 = nullptr, *t2 = nullptr, *t3 = nullptr,
                    *cable = nullptr, *line = nullptr, *r1 = nullptr, *r2 = nullptr, *r3 = nullptr, *f1 = nullptr;
};

TEST_F(FormulaPlantTest, ObjectsHiddenByTheirVisibilityListGiveNoValues)
{
    set(r2, "P_acl", L"u-someone-else");
    ow_UserManager::instance()->setBasicRights(false, false, false, false, false, false, false, false, false, false,
                                               false, false, false);
    EXPECT_EQ(property(line, L"P_subobj.*.POS"), L"A");
    EXPECT_EQ(property(r1, L"P_majobj.ZEL-PLIN.P_name"), L"L1");
    // An administrator sees every object.
    ow_UserManager::instance()->setBasicRights(true, false, false, false, false, false, false, false, false, false,
                                               false, false, false);
    EXPECT_EQ(property(line, L"P_subobj.*.POS"), L"A;B");
    ow_UserManager::instance()->setBasicRights(false, false, false, false, false, false, false, false, false, false,
                                               false, false, false);
}

TEST_F(FormulaPlantTest, SumsOverSubObjects)
{
    const PlantCase cases[] = {
        {&FormulaPlantTest::line, L"SUM=ZEL-PIPE.LENGTH", REAL, L"4"},
        {&FormulaPlantTest::line, L"SUM=*.LENGTH", REAL, L"4.25"},
        {&FormulaPlantTest::line, L"SUM=*.WEIGHT,QUANTITY", REAL, L"70"},
        {&FormulaPlantTest::line, L"SUM=ZEL-PIPE;ZEL-PFIT.WEIGHT", REAL, L"35"},
        {&FormulaPlantTest::cabinet, L"SUM=ZEL-PIPE.LENGTH", REAL, L"0"},
        {&FormulaPlantTest::cabinet, L"SUM=ZEL-PIPE.LENGTH", TEXT, L""},
        {&FormulaPlantTest::line, L"SUM=ZEL-PIPE.P_name,,;:ZEL-PFIT.P_name,,;", TEXT, L"F1;R1;R2"},
        {&FormulaPlantTest::line, L"SUM=*.POS,,;", TEXT, L"A;B"},
        {&FormulaPlantTest::line, L"SUM=ZEL-PIPE.P_name,,\\t", TEXT, L"R1\tR2"},
        {&FormulaPlantTest::line, L"SUM=ZEL-PIPE.P_name,,\\n,DSC", TEXT, L"R2\nR1"},
        {&FormulaPlantTest::cabinet, L"SUMUNIQUE=*.SIGNAL,,;", TEXT, L"AI;DI"},
        {&FormulaPlantTest::cabinet, L"SUMUNIQUE=*.SIGNAL,,;:*.SIGNAL,,;", TEXT, L"AI;DI"},
        {&FormulaPlantTest::cabinet, L"SUMUNIQUE=*.SIGNAL,,;,DSC", TEXT, L"DI;AI"},
        {&FormulaPlantTest::line, L"SUM=ZEL-PIPE", REAL, L"0"},
        {&FormulaPlantTest::line, L"SUM=ZEL-PIPE.PIECES,COUNT", INTEGER, L"30"},
        // The entry gives the type error, which the running total "0" then
        // reads as the number 0.
        {&FormulaPlantTest::line, L"SUM=ZEL-PIPE.LENGTH,COUNT", REAL, L"0"},
        {&FormulaPlantTest::line, L"COUNTOBJECTS=ZEL-PIPE;ZEL-PFIT", INTEGER, L"3"},
        {&FormulaPlantTest::line, L"COUNTOBJECTS=ZEL-PIPE", TEXT, L"2"},
        {&FormulaPlantTest::line, L"COUNTOBJECTS=", TEXT, L"3"},
        {&FormulaPlantTest::cabinet, L"COUNTOBJECTS=ZEL-TERM", TEXT, L"3"},
    };
    for (const auto& c : cases)
        expectResult(formula(this->*c.object, c.formula, c.type), c.type, c.expected, c.formula);
}

TEST_F(FormulaPlantTest, CalcInfoMultipliesByTheFactorOfItsType)
{
    const auto sum = [&](const char* factor, int type) {
        auto* value = new zel_Property("RESULT", L"", line);
        value->definition()->setDataType(type);
        value->setValueText(L"0");
        engine().calcInfo(line, zel_UcTokenString(L"ZEL-PIPE", L";"), value,
                          zel_UcString(type == INTEGER ? L"PIECES" : L"LENGTH"), zel_UcString(factor), 0,
                          zel_UcString(L""));
        std::wstring text = value->value().asWChar();
        line->deleteProperty(value);
        return text;
    };
    EXPECT_NEAR(number(sum("QUANTITY", REAL)), 8.0, 1e-9);
    EXPECT_NEAR(number(sum("COUNT", INTEGER)), 30.0, 1e-9);
    EXPECT_EQ(sum("COUNT", REAL), zel_LangInterface::langStr(vc_String(L"ERROR_DIFFERENTTYPES")).wstr());
    EXPECT_NEAR(number(sum("", REAL)), 4.0, 1e-9);
}

TEST_F(FormulaPlantTest, OptionAndCurrencySumsFollowCalcInfo)
{
    set(r1, "OPTION", L"0");
    set(r2, "OPTION", L"0");
    set(r2, "CALCINFO", L"0");
    set(f1, "OPTION", L"1");
    EXPECT_NEAR(number(formula(line, L"SUMOPTION=*.WEIGHT", REAL)), 10.0, 1e-9);
    // A TEXT property still starts each entry from "0".
    EXPECT_EQ(formula(line, L"SUMOPTION=*.POS", TEXT), L"0A");
    // The object's own CALCINFO other than "1" keeps the factor away.
    set(line, "CALCINFO", L"0");
    EXPECT_NEAR(number(formula(line, L"SUM=*.WEIGHT,QUANTITY", REAL)), 35.0, 1e-9);
}

TEST_F(FormulaPlantTest, FilteredPropertiesAndCounts)
{
    const PlantCase cases[] = {
        // No condition: every object is removed.
        {&FormulaPlantTest::line, L"SUBPROPERTYFILTER(ZEL-PIPE,P_name)", TEXT, L""},
        {&FormulaPlantTest::line, L"SUBPROPERTYFILTER(ZEL-PIPE,P_name,POS:=:B)", TEXT, L"R2"},
        {&FormulaPlantTest::line, L"SUBPROPERTYFILTER(ZEL-PIPE:ALL,P_name,POS:=:B)", TEXT, L"R2;R3"},
        {&FormulaPlantTest::line, L"SUBPROPERTYFILTER(ZEL-PIPE:ALL,POS,LENGTH:>:value.1)", TEXT, L"A;B"},
        {&FormulaPlantTest::line, L"SUBPROPERTYFILTER(ZEL-PIPE:ALL,LENGTH,POS:=:B)", REAL, L"6.5"},
        {&FormulaPlantTest::line, L"SUBPROPERTYFILTER(ZEL-PIPE,P_name,POS:=:A,POS:=:B)", TEXT, L"R1;R2"},
        {&FormulaPlantTest::r3, L"SUBOBJECTCOUNTWITHFILTER(ZEL-PLIN,ZEL-PIPE:ALL,LENGTH:>:value.2)", TEXT, L"2"},
        {&FormulaPlantTest::r3, L"SUBOBJECTCOUNTWITHFILTER(ZEL-PLIN,ZEL-PIPE,LENGTH:>:value.2)", TEXT, L"1"},
        {&FormulaPlantTest::t1, L"SUBOBJECTCOUNTWITHFILTER(ZEL-PLIN,ZEL-PIPE,LENGTH:>:0)", TEXT, L"0"},
        {&FormulaPlantTest::line, L"SUBPROPERTY(ZEL-PIPE,0,LENGTH)", REAL, L"1.5"},
        {&FormulaPlantTest::line, L"SUBPROPERTY(ZEL-PIPE,-1:POS:B,LENGTH)", REAL, L"2.5"},
        {&FormulaPlantTest::line, L"SUBPROPERTY(ZEL-PIPE,-1:POS:C,LENGTH)", TEXT, L""},
        {&FormulaPlantTest::line, L"SUBPROPERTY(ZEL-PIPE,0,MISSING)", TEXT, L""},
        {&FormulaPlantTest::line, L"SUBPROPERTYSORT(ZEL-PIPE,0,P_name,LENGTH,DSC)", TEXT, L"R3"},
        {&FormulaPlantTest::line, L"SUBPROPERTYSORT(ZEL-PIPE,0,P_name,LENGTH,ASC)", TEXT, L"R1"},
        {&FormulaPlantTest::line, L"SUBPROPERTYSORT(ZEL-PIPE,5,P_name,LENGTH,ASC)", TEXT, L""},
        {&FormulaPlantTest::line, L"SUBPROPERTYSORT(ZEL-PIPE,0,P_name,LENGTH)", TEXT, L"<null>"},
        {&FormulaPlantTest::r1, L"MAJPROPERTY(ZEL-PLIN.P_name)", TEXT, L"L1"},
        {&FormulaPlantTest::r1, L"MAJPROPERTY(ZEL-PLIN.MISSING)", TEXT, L""},
        {&FormulaPlantTest::r1, L"MAJPROPERTY(ZEL-AREA.P_name)", TEXT, L""},
        {&FormulaPlantTest::r1, L"MAJPROPERTY(ZEL-PLIN.P_name)+`/`+P_name", TEXT, L"L1/R1"},
        // A dotted reference to the one major object of the types.
        {&FormulaPlantTest::r1, L"IF(ZEL-PLIN.QUANTITY=2)THEN(ZEL-PLIN.P_name)ELSE(no)", TEXT, L"L1"},
        {&FormulaPlantTest::r3, L"IF(ZEL-PLIN,ZEL-PIPE.P_name=R2)THEN(yes)ELSE(no)", TEXT, L"yes"},
    };
    for (const auto& c : cases)
        expectResult(formula(this->*c.object, c.formula, c.type), c.type, c.expected, c.formula);
}

TEST_F(FormulaPlantTest, ObjectConditions)
{
    set(r1, "TYPE", L"PIPE");
    set(r2, "TYPE", L"PIPE");
    set(r1, "HEIGHT", L"12", REAL);
    set(r2, "HEIGHT", L"8", REAL);
    const struct {
        const wchar_t* condition;
        bool r1, r2;
    } cases[] = {
        {L"HEIGHT:>=:value.10&TYPE:=:PIPE", true, false},
        {L"HEIGHT:GREATEROREQUAL:value.10", true, false},
        {L"HEIGHT:less:value.10", false, false},
        {L"HEIGHT:LESS:value.10", false, true},
        {L"HEIGHT:<=:value.8.9", false, true},
        {L"MISSING:NOTEQUAL:x", false, false},
        {L"POS:NOTEQUAL:A", false, true},
        {L"POS:!=:A", false, true},
        {L"P_name:LIKE:R*", true, true},
        {L"P_name:NOTLIKE:R1", false, true},
        {L"POS:=:P_treeobject.POS", false, false},
        {L"", false, false},
        {L"HEIGHT:>:value.100,POS:=:A", true, false},
        {L"HEIGHT:>:value.100,,", true, true},
    };
    for (const auto& c : cases) {
        const zel_UcTokenString condition(c.condition, L",");
        EXPECT_EQ(engine().matchesCondition(r1, condition), c.r1) << c.condition;
        EXPECT_EQ(engine().matchesCondition(r2, condition), c.r2) << c.condition;
    }
    // Two alternatives that both hold add 1 only; a reference object is read by P_treeobject.
    int counter = 0;
    engine().testObjectCondition(r2, r3, zel_UcTokenString(L"POS:=:B,POS:=:P_treeobject.POS", L","), &counter);
    EXPECT_EQ(counter, 1);
    vc_Collection<zel_PropertyObject> pipes;
    pipes.append(r1);
    pipes.append(r2);
    pipes.append(r3);
    engine().filterByCondition(r2, pipes, zel_UcTokenString(L"POS:=:P_treeobject.POS", L","));
    ASSERT_EQ(pipes.count(), 2u);
    EXPECT_EQ(pipes.at(0), r2);
    EXPECT_EQ(pipes.at(1), r3);
}

TEST_F(FormulaPlantTest, NumericNamesSortAndUnnumberedOnesGo)
{
    zel_WorldObject* a = make("ZEL-TERM", L"10");
    zel_WorldObject* b = make("ZEL-TERM", L"2");
    zel_WorldObject* c = make("ZEL-TERM", L"1");
    zel_WorldObject* d = make("ZEL-TERM", L"A");
    zel_WorldObject* e = make("ZEL-TERM", L"2b");
    vc_Collection<zel_PropertyObject> objects;
    for (zel_WorldObject* o : {a, b, c, d, e})
        objects.append(o);
    engine().sortByNumericName(objects);
    ASSERT_EQ(objects.count(), 4u);
    EXPECT_EQ(objects.at(0), c);
    EXPECT_EQ(objects.at(1), b);
    EXPECT_EQ(objects.at(2), e);
    EXPECT_EQ(objects.at(3), a);
}

TEST_F(FormulaPlantTest, CalculatedPropertiesOfPlantObjects)
{
    define(r1, "TOTAL", TEXT, ow_PropertyAccessType::CALCULATE, L"LENGTH+`m`");
    set(r1, "TOTAL", L"stale");
    EXPECT_EQ(property(r1, L"TOTAL"), L"1.5m");
    // A value with a formula of its own is calculated whatever its access type.
    r2->setPropertyText(vc_String(L"OWN"), vc_String(L"$FORMULA=POS+`!`$"), false);
    EXPECT_EQ(property(r2, L"OWN"), L"B!");
    // A CALCONDEMAND property only during an on-demand recalculation.
    define(r1, "LATER", TEXT, ow_PropertyAccessType::CALCONDEMAND, L"POS");
    set(r1, "LATER", L"old");
    EXPECT_EQ(property(r1, L"LATER"), L"old");
    const bool before = ow_KernelState::instance().setOnDemandCalc(true);
    EXPECT_EQ(property(r1, L"LATER"), L"A");
    ow_KernelState::instance().setOnDemandCalc(before);
    // The same property name on another object is no recursion.
    define(r2, "DEPTH", TEXT, ow_PropertyAccessType::CALCULATE, L"SUBPROPERTY(ZEL-PIPE,0,DEPTH)");
    set(r2, "DEPTH", L"x");
    set(r3, "DEPTH", L"deep");
    EXPECT_EQ(property(r2, L"DEPTH"), L"deep");
    EXPECT_FALSE(ow_KernelState::instance().isCalculating());
}

TEST_F(FormulaPlantTest, MutualRecursionIsMarkedAndTheChainIsClearedAfterwards)
{
    define(r1, "AA", TEXT, ow_PropertyAccessType::CALCULATE, L"BB+`x`");
    define(r1, "BB", TEXT, ow_PropertyAccessType::CALCULATE, L"AA+`y`");
    set(r1, "AA", L"a");
    set(r1, "BB", L"b");
    EXPECT_EQ(property(r1, L"AA"), L"<RECURSIVE>yx");
    EXPECT_FALSE(ow_KernelState::instance().isCalculating());
    // BB was calculated and kept inside AA's calculation: recalculated, it starts the chain itself.
    vc_SSPCollection<zel_PropertyObject> done;
    r1->recalculate(done, false, false, false);
    EXPECT_EQ(property(r1, L"BB"), L"<RECURSIVE>xy");
    // A term that names its own property.
    define(r1, "SELF", TEXT, ow_PropertyAccessType::CALCULATE, L"SELF");
    set(r1, "SELF", L"s");
    EXPECT_EQ(property(r1, L"SELF"), L"ERROR:WRONG FORMULA");
    EXPECT_FALSE(ow_KernelState::instance().isCalculating());
}

TEST_F(FormulaPlantTest, ALongChainOfCalculationsEndsAtTheDepthLimit)
{
    // Each property asks the next one: deeper than the calculation limit.
    const int chain = zel_CalculationManager::kMaxCalculationDepth + 10;
    for (int i = 0; i < chain; ++i) {
        const std::string name = "C" + std::to_string(i);
        const std::wstring next = L"C" + std::to_wstring(i + 1) + L"+`.`";
        define(r1, name.c_str(), TEXT, ow_PropertyAccessType::CALCULATE, next.c_str());
        set(r1, name.c_str(), L"v");
    }
    const std::wstring value = property(r1, L"C0");
    EXPECT_NE(value.find(L"<RECURSIVE>"), std::wstring::npos) << value.substr(0, 80);
    EXPECT_FALSE(ow_KernelState::instance().isCalculating());
}

TEST_F(FormulaPlantTest, DispatchByKeywordAndAccessType)
{
    const auto calculate = [&](int access, const wchar_t* ownFormula, const wchar_t* definitionFormula) {
        define(r1, "PROBE", TEXT, access, definitionFormula);
        auto* value = new zel_Property("PROBE", L"before", r1);
        if (ownFormula)
            value->setValue((std::wstring(L"$FORMULA=") + ownFormula + L"$").c_str());
        zel_Property* result = engine().calculate(r1, zel_String("PROBE"), value);
        std::wstring text = result ? std::wstring(result->value().asWChar()) : L"<null>";
        r1->deleteProperty(value);
        return text;
    };
    EXPECT_EQ(calculate(ow_PropertyAccessType::EDITABLE, nullptr, L"POS"), L"<null>");
    EXPECT_EQ(calculate(ow_PropertyAccessType::CALCULATE, nullptr, L"POS"), L"A");
    EXPECT_EQ(calculate(ow_PropertyAccessType::CALCALWAYS, nullptr, L"POS"), L"A");
    EXPECT_EQ(calculate(ow_PropertyAccessType::CALCONDEMAND, nullptr, L"POS"), L"<null>");
    EXPECT_EQ(calculate(ow_PropertyAccessType::EDITABLE, L"POS", L""), L"A");
    // "LINKABLE" without "=" has no keyword: an ordinary formula, a name.
    EXPECT_EQ(calculate(ow_PropertyAccessType::CALCULATE, nullptr, L"LINKABLE"), L"");
    EXPECT_EQ(calculate(ow_PropertyAccessType::EDITABLE, nullptr, L"LINKABLE=ZEL-PLIN.P_name"), L"L1");
    EXPECT_EQ(calculate(ow_PropertyAccessType::LINKSUBPROP, nullptr, L"POS"), L"<null>");
    EXPECT_EQ(calculate(ow_PropertyAccessType::LINKMAJPROP, nullptr, L"MAJPROPERTY(ZEL-PLIN.P_name)"), L"L1");
    // An empty formula goes to the named calculations, which know no keyword
    // PROBE: the object-type stage still answers, with the preset value.
    EXPECT_EQ(calculate(ow_PropertyAccessType::CALCULATE, nullptr, L""), L"");
    EXPECT_FALSE(ow_KernelState::instance().isCalculating());
}

TEST_F(FormulaPlantTest, LinkWalks)
{
    link(area, t1, ow_LinkKind::STRUCTURE);
    const auto linked = [&](zel_WorldObject* object, int access, const wchar_t* formula) {
        define(object, "LINKED", TEXT, access, formula);
        set(object, "LINKED", L"stale");
        return property(object, L"LINKED");
    };
    const int LINKABLE = ow_PropertyAccessType::LINKABLE;
    EXPECT_EQ(linked(r1, LINKABLE, L"ZEL-PLIN.P_name"), L"L1");
    EXPECT_EQ(linked(t1, LINKABLE, L"ZEL-CABI:ZEL-AREA.P_name"), L"A1;C1");
    EXPECT_EQ(linked(t1, LINKABLE, L"ZEL-CABI:ZEL-AREA.P_name.,"), L"A1,C1");
    EXPECT_EQ(linked(t1, ow_PropertyAccessType::FIRSTLINK, L"ZEL-AREA:ZEL-CABI.P_name"), L"A1");
    EXPECT_EQ(linked(t1, ow_PropertyAccessType::FIRSTLINK, L"ZEL-PLIN:ZEL-CABI.P_name"), L"C1");
    EXPECT_EQ(linked(t1, ow_PropertyAccessType::FIRSTLINK, L"*.P_name"), L"");
    // The nearest owners only: the area owns the cabinet, so it goes.
    EXPECT_EQ(linked(t1, ow_PropertyAccessType::DIRECTMAJOR, L"P_name"), L"C1");
    // No composite owner: the project stands in, as for every kind.
    EXPECT_EQ(linked(t1, ow_PropertyAccessType::QUICKCOMPLINK, L"*.P_name"), L"PRJ");
    // No owner of the types: the project, when its type passes.
    const std::wstring projectType = vc_String(project->type().asChar()).wstr();
    EXPECT_EQ(linked(plant, LINKABLE, (projectType + L".P_name").c_str()), L"PRJ");
    EXPECT_EQ(linked(plant, LINKABLE, L"ZEL-AREA.P_name"), L"");
    // CONNECTED= walks the connected objects; the area has none.
    EXPECT_EQ(linked(area, ow_PropertyAccessType::CALCULATE, L"CONNECTED=*.CROSSSECTION"), L"");
}

TEST_F(FormulaPlantTest, CalculatedBuiltInProperties)
{
    define(line, "LENGTH", REAL);
    const struct {
        zel_WorldObject* FormulaPlantTest::*object;
        const wchar_t* name;
        const wchar_t* expected;
    } cases[] = {
        // P_formula values are texts; numbers come as magnitudes.
        {&FormulaPlantTest::line, L"P_formula.SUM=ZEL-PIPE.P_name,,;", L"R1;R2"},
        {&FormulaPlantTest::line, L"P_formula_magnitude.m.0_00.SUM=ZEL-PIPE.LENGTH", L"4"},
        {&FormulaPlantTest::r1, L"P_formula_magnitude.m.0_00.LENGTH*WEIGHT", L"15"},
        {&FormulaPlantTest::r1, L"P_formula.POS+`-`+P_name", L"A-R1"},
        {&FormulaPlantTest::line, L"P_subobj.ZEL-PIPE.LENGTH", L"4"},
        {&FormulaPlantTest::line, L"P_subobj.*.POS", L"A;B"},
        {&FormulaPlantTest::line, L"P_subobj.ZEL-TERM.POS", L""},
        {&FormulaPlantTest::r1, L"P_majobj.ZEL-PLIN.P_name", L"L1"},
        {&FormulaPlantTest::cabinet, L"P_subcnt.ZEL-TERM.SIGNAL:LEVEL", L"3"},
        {&FormulaPlantTest::cabinet, L"P_subcnt.ZEL-TERM.SIGNAL", L"2"},
        {&FormulaPlantTest::cabinet, L"P_subcnt.ZEL-PIPE.SIGNAL", L"0"},
        {&FormulaPlantTest::line, L"P_singlesubobj.ZEL-PIPE:POS:=:B.P_name", L"R2"},
        {&FormulaPlantTest::line, L"P_singlesubobj.ZEL-PIPE.P_name", L""},
        {&FormulaPlantTest::cabinet, L"P_connected.*.CROSSSECTION", L""},
    };
    for (const auto& c : cases) {
        const std::wstring got = property(this->*c.object, c.name);
        if (std::iswdigit(c.expected[0]) && c.expected[1] != L'.')
            EXPECT_NEAR(number(got), number(c.expected), 1e-9) << c.name << " gave " << got;
        else
            EXPECT_EQ(got, c.expected) << c.name;
    }
    // Groups of sub objects with equal key values, one line each.
    zel_Property* groups = cabinet->getProperty(zel_UcString(L"P_subgrp.ZEL-TERM.SIGNAL"));
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(std::wstring(groups->value().asWChar()), L"2");
    vc_Collection<zel_PropertyObject>* lines = groups->valueList();
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->count(), 2u);
    const auto lineValues = [](zel_PropertyObject* line) {
        std::wstring text;
        vc_Collection<zel_Property> values;  // the line's own, not copies
        dynamic_cast<zel_TableLine&>(*line).getProperties(values, 0);
        for (std::uint32_t i = 0; i < values.count(); ++i) {
            const std::wstring name = vc_String(values.at(i)->name().asChar()).wstr();
            const std::wstring shown = values.at(i)->value().asWChar();
            text += name + L"=" +
                    (name == L"SUMLOIDS" ? std::to_wstring(std::count(shown.begin(), shown.end(), L',') + 1) : shown) +
                    L";";
        }
        return text;
    };
    // SUMLOIDS shown as the number of LOIDs it lists; each line carries the
    // group's key values.
    EXPECT_EQ(lineValues(lines->at(0)).rfind(L"SUM=2;SUMLOIDS=2;SIGNAL=", 0), 0u) << lineValues(lines->at(0));
    EXPECT_EQ(lineValues(lines->at(1)).rfind(L"SUM=1;SUMLOIDS=1;SIGNAL=", 0), 0u) << lineValues(lines->at(1));
    cabinet->deleteProperty(groups);
    EXPECT_EQ(property(cabinet, L"P_subgrp.ZEL-PIPE.SIGNAL"), L"");

    const uint32_t before = ow_KernelState::instance().options();
    ow_KernelState::instance().setCalculationOff(true);
    EXPECT_EQ(property(r1, L"P_formula.POS"), L"<none>");
    ow_KernelState::instance().setCalculationOff((before & ow_KernelState::CalculationOff) != 0);
}

TEST_F(FormulaPlantTest, KeywordGroupsAndTheSecondLanguage)
{
    zel_WorldObject* gas = make("ZEL-MEDI", L"AIR");
    set(gas, "STATE", L"GAS");
    set(gas, "NORMDENS", L"2", REAL);
    set(gas, "PRESSURE", L"101300", REAL);
    set(gas, "TEMPERATURE", L"0", REAL);
    EXPECT_EQ(keyword(gas, "DENSITY", REAL), L"2.00000000000000000000");
    set(gas, "TEMPERATURE", L"273.15", REAL);
    EXPECT_EQ(keyword(gas, "DENSITY", REAL), L"4.00000000000000000000");
    set(gas, "STATE", L"gas");
    EXPECT_NEAR(number(keyword(gas, "DENSITY", REAL)), 2.0, 1e-12);
    zel_WorldObject* steam = make("ZEL-MEDI", L"STEAM");
    set(steam, "STATE", L"GAS");
    set(steam, "NORMDENS", L"3", REAL);
    // A gas without TEMPERATURE keeps the reset value.
    EXPECT_EQ(number(keyword(steam, "DENSITY", REAL)), 0.0);
    // A pipeline takes the medium's density at its own pressure and temperature.
    set(gas, "STATE", L"GAS");
    link(gas, line, ow_LinkKind::STRUCTURE);
    set(line, "PRESSURE", L"202600", REAL);
    set(line, "TEMPERATURE", L"0", REAL);
    EXPECT_EQ(keyword(line, "DENSITY", REAL), L"4.00000000000000000000");
    link(steam, line, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(keyword(line, "DENSITY", REAL), L"<null>");
    // Wire cross-sections from the cable the wire is a core of.
    zel_WorldObject* nyy = make("ZEL-ECAB", L"NYY 4x2.5");
    set(nyy, "TYPE", L"NYY");
    set(nyy, "OJM_WIRE_AREA", L"2,5");
    set(nyy, "OJM_WIRE_KAREA", L"1,5");
    zel_WorldObject* nycy = make("ZEL-ECAB", L"NYCY");
    set(nycy, "TYPE", L"NYCY");
    set(nycy, "OJM_WIRE_GROUPNUM", L"4");
    set(nycy, "OJM_WIRE_AREA", L"16");
    set(nycy, "OJM_WIRE_KAREA", L"10");
    const auto core = [&](zel_WorldObject* cable, const wchar_t* name, const wchar_t* number) {
        zel_WorldObject* wire = make("ZEL-WIRE", name);
        set(wire, "WIRE_NUM", number);
        if (cable)
            link(cable, wire, ow_LinkKind::COMPOSITE);
        ow_PropertyDefinition* area = wire->propertyManager()->definition("WIRE_AREA", wire->type());
        if (!area) {
            define(wire, "WIRE_AREA", MAGNITUDE);
            area = wire->propertyManager()->definition("WIRE_AREA", wire->type());
        }
        area->setDataType(MAGNITUDE);
        area->setUcUnit(zel_UcString(L"mm2"));
        return wire;
    };
    const struct {
        const wchar_t* group;
        zel_WorldObject* cable;
        const wchar_t* name;
        const wchar_t* number;
        double expected;
    } wires[] = {
        {L"4", nyy, L"W1", L"00", 1.5},   {L"5", nyy, L"W2", L"00", 2.5},   {L"3", nyy, L"W3", L"01", 1.5},
        {L"4", nyy, L"W4", L"01", 2.5},   {L"4", nycy, L"W5", L"00", 10},   {L"4", nycy, L"W6", L"02", 16},
        {L"4", nullptr, L"W7", L"00", 0}, {L"4", nyy, L"SCREEN", L"00", 0},
    };
    for (const auto& w : wires) {
        set(nyy, "OJM_WIRE_GROUPNUM", w.group);
        const std::wstring got = keyword(core(w.cable, w.name, w.number), "WIRE_AREA", MAGNITUDE);
        EXPECT_NEAR(number(got), w.expected, 1e-9) << w.name << " gave " << got;
    }

    // Signal counts and the next group.
    const auto signal = [&](const wchar_t* name, const wchar_t* type) {
        zel_WorldObject* made = make("ZEL-PSIG", name);
        set(made, "ELEC_TYPE", type);
        link(cabinet, made, ow_LinkKind::STRUCTURE);
    };
    signal(L"S1", L"DI");
    signal(L"S2", L"DI");
    signal(L"S3", L"di");
    signal(L"S4", L"COUNTER");
    EXPECT_EQ(keyword(cabinet, "NUMSIG_DI", INTEGER), L"2");
    EXPECT_EQ(keyword(cabinet, "NUMSIG_CNT", INTEGER), L"1");
    EXPECT_EQ(keyword(cabinet, "NUMSIG_AO", INTEGER), L"0");
    EXPECT_EQ(keyword(area, "NUMSIG_DI", INTEGER), L"0");
    zel_WorldObject* group = make("ZEL-GSGP", L"G1");
    EXPECT_EQ(keyword(group, "NEXTGROUP", TEXT), L"");
    set(cabinet, "OJM_PLANTNO", L"A1");
    link(cabinet, group, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(keyword(group, "NEXTGROUP", TEXT), L"A1");
    EXPECT_EQ(keyword(r1, "NEXTGROUP", TEXT), L"<null>");

    // Supply and used cabinets, SAP order texts.
    zel_WorldObject* circuit = make("ZEL-PCIR", L"CIR1");
    zel_WorldObject* device = make("ZEL-DEVI", L"D1");
    link(cabinet, circuit, ow_LinkKind::STRUCTURE);
    link(circuit, device, ow_LinkKind::STRUCTURE);
    set(device, "ORDER_TEXT1", L"one");
    set(device, "ORDER_TEXT2", L"two");
    EXPECT_EQ(keyword(circuit, "SUPP_CABI", TEXT), L"A1");
    EXPECT_EQ(keyword(circuit, "USEDCABI", TEXT), L"A1");
    set(circuit, "SUPP_CABI", L"=K1");
    EXPECT_EQ(keyword(device, "SUPP_CABI", TEXT), L"=K1");
    EXPECT_EQ(keyword(device, "USEDCABI", TEXT), L"=K1");
    set(device, "USERUSEDCABI", L"=K9");
    EXPECT_EQ(keyword(device, "USEDCABI", TEXT), L"=K9");
    // An area lists the cabinets its terminal rows use: none here.
    EXPECT_EQ(keyword(area, "USEDCABI", TEXT), L"");
    EXPECT_EQ(keyword(r1, "SUPP_CABI", TEXT), L"");
    EXPECT_EQ(keyword(device, "SAP_ORDERTEXT", TEXT), L"one\n\t\t\ttwo");
    set(device, "ORDER_TEXTALT", L"alt");
    EXPECT_EQ(keyword(device, "SAP_ORDERTEXT", TEXT), L"alt\ntwo");

    // Group designations, drawing numbers, identifications, KKS groups.
    zel_WorldObject* gsgp = make("ZEL-GSGP", L"GS");
    set(gsgp, "GS_GROUP", L"G1");
    zel_WorldObject* aksa = make("VCS-AKSA", L"AK");
    set(aksa, "OJM_FUNCTION", L"F");
    set(aksa, "OJM_AGGREGATE", L"7");
    EXPECT_EQ(keyword(r3, "GS_GROUP", TEXT), L"");
    link(gsgp, r3, ow_LinkKind::STRUCTURE);
    link(aksa, r3, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(keyword(r3, "GS_GROUP", TEXT), L"F7");
    EXPECT_EQ(keyword(line, "INT_DRAWINGNO", TEXT), L"");
    for (const wchar_t* number : {L"B", L"A", L"", L"B"}) {
        zel_WorldObject* run = make("ZEL-PRUN", L"RUN");
        set(run, "INT_DRAWINGNO", number);
        link(line, run, ow_LinkKind::STRUCTURE);
    }
    EXPECT_EQ(keyword(line, "INT_DRAWINGNO", TEXT), L"A\nB");
    EXPECT_EQ(keyword(r1, "INT_DRAWINGNO", TEXT), L"<null>");
    zel_WorldObject* weld = make("ZEL-PWLD", L"W");
    set(weld, "VODUZU-REPEAT-WELD-IDENTIFIER", L"W-1");
    set(weld, "VODUZU-REPEAT-PART-NUMBER", L"P-1");
    EXPECT_EQ(keyword(weld, "IDENT_NO", TEXT), L"W-1");
    set(r1, "VODUZU-REPEAT-PART-NUMBER", L"P-2");
    EXPECT_EQ(keyword(r1, "IDENT_NO", TEXT), L"P-2");
    zel_WorldObject* kks = make("ZEL-KKSG", L"KKS");
    set(kks, "KKS_GROUP", L"K-1");
    set(line, "NEXTGROUP", L"N-1");
    EXPECT_EQ(keyword(r1, "KKS_GROUP", TEXT), L"N-1");
    link(kks, r1, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(keyword(r1, "KKS_GROUP", TEXT), L"K-1");
    EXPECT_EQ(keyword(plant, "KKS_GROUP", TEXT), L"");
    EXPECT_EQ(keyword(t1, "KQD_SAP_ORDERTEXT", TEXT), L"\n\n");
    set(t1, "ORDER_TEXT1", L"1");
    set(t1, "ORDER_TEXT2", L"2");
    set(t1, "KQD_ORDER_TEXT3", L"3");
    EXPECT_EQ(keyword(t1, "KQD_SAP_ORDERTEXT", TEXT), L"1\n2\n3");
    set(t1, "ORDER_TEXTALT", L"alt");
    EXPECT_EQ(keyword(t1, "KQD_SAP_ORDERTEXT", TEXT), L"1\nalt\n3");

    // Areas, terminal rows and terminals; calculated designations of the
    // owners are read through their own calculation.
    set(area, "OJM_PLANTNO", L"P1");
    set(area, "OJM_AREA_NO", L"07");
    EXPECT_EQ(keyword(area, "AREA_NO", TEXT), L"P107");
    EXPECT_EQ(keyword(area, "OJM_AREA_INS", TEXT), L"+P107");
    EXPECT_EQ(keyword(r1, "AREA_NO", TEXT), L"<null>");
    zel_WorldObject* marked = make("ZEL-CABI", L"CX");
    set(marked, "OJM_ISCVC", L"J");
    zel_WorldObject* inner = make("ZEL-AREA", L"A2");
    zel_WorldObject* between = make("ZEL-AREA", L"A3");
    link(marked, between, ow_LinkKind::STRUCTURE);
    link(between, inner, ow_LinkKind::STRUCTURE);
    set(inner, "OJM_PLANTNO", L"P2");
    set(inner, "OJM_AREA_NO", L"3");
    EXPECT_EQ(keyword(inner, "AREA_NO", TEXT), L"P2[3]");
    zel_WorldObject* row = make("ZEL-TROW", L"X1");
    zel_WorldObject* terminal = make("ZEL-TERM", L"5");
    link(area, row, ow_LinkKind::STRUCTURE);
    link(row, terminal, ow_LinkKind::STRUCTURE);
    set(row, "DEVICE", L"X1");
    set(terminal, "TERM_ID", L"5");
    define(area, "OJM_AREA_INS", TEXT, ow_PropertyAccessType::CALCULATE);
    set(area, "OJM_AREA_INS", L"stale");
    define(row, "OJM_AREA_INS", TEXT, ow_PropertyAccessType::CALCULATE);
    set(row, "OJM_AREA_INS", L"stale");
    EXPECT_EQ(keyword(row, "OJM_AREA_INS", TEXT), L"+P107-X1");
    EXPECT_EQ(keyword(terminal, "OJM_AREA_INS", TEXT), L"+P107-X1:5");
    set(r1, "OJM_AREANO", L"C9");
    EXPECT_EQ(keyword(r1, "OJM_AREA_INS", TEXT), L"+C9");
    EXPECT_EQ(keyword(r2, "OJM_AREA_INS", TEXT), L"");
    // Functions and aggregates.
    link(aksa, r2, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(keyword(r2, "OJM_FUNCTION", TEXT), L"F");
    set(aksa, "AKSAGGRNO", L"123");
    set(aksa, "NEXTAKSAGGR", L"9");
    EXPECT_EQ(keyword(aksa, "OJM_AGGREGATE", TEXT), L"9123");
    set(aksa, "AKSAGGRNO", L"12");
    EXPECT_EQ(keyword(aksa, "OJM_AGGREGATE", TEXT), L"12");
    set(r1, "OJM_FUNCTION", L"F");
    set(r1, "OJM_AGGREGATE", L"1");
    EXPECT_EQ(keyword(r1, "OJM_CALCPLANTNOFUNC", TEXT), L"=F1");
    set(r1, "OJM_TCODE", L"T");
    set(r1, "DEVICE", L"-M1");
    EXPECT_EQ(keyword(r1, "OJM_CALCPLANTNOFUNC", TEXT), L"=F1-M1");
    set(r1, "DEVICE", L"M2");
    EXPECT_EQ(keyword(r1, "OJM_CALCPLANTNOFUNC", TEXT), L"=F1-M2");
    set(r1, "OJM_AKS_PREFIX", L"#");
    EXPECT_EQ(keyword(r1, "OJM_CALCPLANTNOFUNC", TEXT), L"=F1#M2");
    set(r1, "OJM_AKS_BMK", L"B");
    EXPECT_EQ(keyword(r1, "OJM_CALCPLANTNOFUNC", TEXT), L"=F1B");

    // Edge points: where the start line meets the line of index 1, and so on.
    zel_WorldObject* bend = make("QBR-BNDP", L"B1");
    const auto point = [&](const char* stem, double x, double y, double z) {
        const std::pair<const char*, double> coordinates[] = {{"X", x}, {"Y", y}, {"Z", z}};
        for (const auto& [axis, number] : coordinates) {
            std::string name = stem;
            const std::size_t at = name.find('#');
            name.replace(at, 1, axis);
            define(bend, name.c_str(), MAGNITUDE);
            bend->propertyManager()->definition(name.c_str(), bend->type())->setUcUnit(zel_UcString(L"m"));
            set(bend, name.c_str(), std::to_wstring(number).c_str());
        }
    };
    point("STARTPOINT1_#", 0, 0, 0);
    point("STARTPOINT2_#", 1, 0, 0);
    point("ENDPOINT1_#1", 5, 2, 0);
    point("ENDPOINT2_#1", 5, 3, 0);
    point("ENDPOINT1_#2", 0, 7, 1);
    point("ENDPOINT2_#2", 1, 7, 1);
    define(bend, "EDGEPOINT_X1", MAGNITUDE);
    bend->propertyManager()->definition("EDGEPOINT_X1", bend->type())->setUcUnit(zel_UcString(L"m"));
    EXPECT_NEAR(number(keyword(bend, "EDGEPOINT_X1", MAGNITUDE)), 5.0, 1e-9);
    define(bend, "EDGEPOINT_Y1", MAGNITUDE);
    bend->propertyManager()->definition("EDGEPOINT_Y1", bend->type())->setUcUnit(zel_UcString(L"m"));
    EXPECT_NEAR(number(keyword(bend, "EDGEPOINT_Y1", MAGNITUDE)), 0.0, 1e-9);
    // The line of index 1 and the line of index 2 pass each other: no value.
    EXPECT_EQ(keyword(bend, "EDGEPOINT_Y2", MAGNITUDE), L"<null>");
    point("ENDPOINT1_#2", 0, 7, 0);
    point("ENDPOINT2_#2", 1, 7, 0);
    define(bend, "EDGEPOINT_Y2", MAGNITUDE);
    bend->propertyManager()->definition("EDGEPOINT_Y2", bend->type())->setUcUnit(zel_UcString(L"m"));
    EXPECT_NEAR(number(keyword(bend, "EDGEPOINT_Y2", MAGNITUDE)), 7.0, 1e-9);
    // Lines that pass each other closer than the line intersection's tolerance (0.1 mm) meet.
    point("ENDPOINT1_#2", 0, 7, 0.00005);
    point("ENDPOINT2_#2", 1, 7, 0.00005);
    EXPECT_NEAR(number(keyword(bend, "EDGEPOINT_Y2", MAGNITUDE)), 7.0, 1e-9);
    // Parallel lines, a missing point, and a keyword of the wrong form.
    point("ENDPOINT1_#3", 0, 9, 0);
    point("ENDPOINT2_#3", 1, 9, 0);
    EXPECT_EQ(keyword(bend, "EDGEPOINT_X3", MAGNITUDE), L"<null>");
    EXPECT_EQ(keyword(bend, "EDGEPOINT_X4", MAGNITUDE), L"<null>");
    EXPECT_EQ(keyword(bend, "EDGEPOINT_X12", MAGNITUDE), L"<null>");
    EXPECT_EQ(keyword(r1, "EDGEPOINT_X1", MAGNITUDE), L"<null>");

    // Pipe specifications, measuring points, connection points.
    for (const wchar_t* spec : {L"B1", L"A1", L"B1"}) {
        zel_WorldObject* made = make("ZEL-PSPC", spec);
        set(made, "PIPE_SPEC", spec);
        link(r1, made, ow_LinkKind::STRUCTURE);
    }
    EXPECT_EQ(keyword(r1, "PIPE_SPEC", TEXT), L"A1/B1");
    EXPECT_EQ(keyword(r2, "PIPE_SPEC", TEXT), L"");
    // The order is the token list's, by UTF-16 unit: a letter beyond the
    // basic plane (its first unit 0xD835) comes before the full-width A
    // (0xFF21), which its code point would follow.
    for (const wchar_t* spec : {L"\uFF21", L"\U0001D400"}) {
        zel_WorldObject* made = make("ZEL-PSPC", spec);
        set(made, "PIPE_SPEC", spec);
        link(r2, made, ow_LinkKind::STRUCTURE);
    }
    EXPECT_EQ(keyword(r2, "PIPE_SPEC", TEXT), L"\U0001D400/\uFF21");
    zel_WorldObject* measuring = make("ZEL-MEAS", L"M");
    zel_WorldObject* instrument = make("ZEL-INST", L"I");
    set(measuring, "PLANT_BMK", L"FT100");
    set(instrument, "CODE", L"01");
    set(instrument, "PLANT_NO", L"4711");
    EXPECT_EQ(keyword(instrument, "PLANT_BMK", TEXT), L"471101");
    link(measuring, instrument, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(keyword(instrument, "PLANT_BMK", TEXT), L"FT100-01");
    EXPECT_EQ(keyword(f1, "parameter_dcp1X", TEXT), L"0.0");
    EXPECT_EQ(keyword(f1, "PARAMETER_DCP1x", TEXT), L"<null>");
    EXPECT_EQ(keyword(f1, "PARAMETER_DCP0X", TEXT), L"<null>");
    EXPECT_EQ(keyword(f1, "PARAMETER_DCPX", TEXT), L"<null>");
    EXPECT_EQ(keyword(f1, "PARAMETER_REFX", TEXT), L"<null>");

    // Joint types: standards and joint types of the numbered joints, each once.
    zel_WorldObject* valve = make("ZEL-PVLV", L"V1");
    EXPECT_EQ(keyword(valve, "JOINTYPECALC", TEXT), L"");
    set(valve, "STANDARD1", L"DIN");
    set(valve, "JOINTYPE1", L"Flange");
    set(valve, "STANDARD2", L"DIN");
    set(valve, "JOINTYPE2", L"Flange");
    EXPECT_EQ(keyword(valve, "JOINTYPECALC", TEXT), L"DIN Flange");
    set(valve, "JOINTYPE3", L"Weld");
    set(valve, "STANDARD4", L"ISO");
    set(valve, "JOINTYPE_EX5", L"Ext");
    set(valve, "JOINTYPE6", L"999999999");
    EXPECT_EQ(keyword(valve, "JOINTYPECALC", TEXT), L"DIN Flange/ Weld/ISO");
    set(valve, "JOINTYPE_EX2", L"Special");
    EXPECT_EQ(keyword(valve, "JOINTYPECALC", TEXT), L"DIN Flange/DIN Special/ Weld/ISO");
    // The second-language forms: the standard is read without "_INT".
    set(valve, "JOINTYPE1_INT", L"Flansch");
    EXPECT_EQ(keyword(valve, "JOINTYPECALC_INT", TEXT), L"DIN Flansch/DIN/ISO");
    EXPECT_EQ(keyword(valve, "JOINTYPE_EX3_INT", TEXT), L"<null>");
    EXPECT_EQ(keyword(valve, "JOINTYPE_EXTRA_INT", TEXT), L"<null>");
    EXPECT_EQ(keyword(valve, "JOINTYPE3_INT", TEXT), L"Weld");

    // Groups without keywords, and keywords reaching no group.
    EXPECT_EQ(keyword(r1, "b_anything", TEXT), L"<null>");
    EXPECT_EQ(keyword(r1, "_LEADING", TEXT), L"<null>");

    // The second language: the project's LANGUAGE2 names it.
    project->setPropertyText(vc_String(L"LANGUAGE2"), vc_String(L"EN"), false);
    set(r1, "DESCRIPTION@_en", L"pipe");
    EXPECT_EQ(keyword(r1, "DESCRIPTION_INT", TEXT), L"pipe");
    EXPECT_EQ(keyword(r1, "DESCRIPTION_INTERN", TEXT), L"<null>");
    // A plain value without a value list gives nothing.
    set(r2, "DESCRIPTION", L"Rohr");
    EXPECT_EQ(keyword(r2, "DESCRIPTION_INT", TEXT), L"<null>");
    // AUTOTRANSLATE asks the same rule with the property's own name.
    EXPECT_EQ(formula(r1, L"AUTOTRANSLATE", TEXT, "DESCRIPTION_INT"), L"pipe");
    EXPECT_EQ(formula(r1, L"AUTOTRANSLATE", TEXT, "OTHER"), L"");
}

// A calculation manager that notes the thread of every calculate call.
class ThreadNotingManager : public zel_FormulaEngine {
public:
    zel_Property* calculate(zel_PropertyObject* object, const zel_String& name, zel_Property* value) override
    {
        threads.push_back(pthread_self());
        return zel_FormulaEngine::calculate(object, name, value);
    }
    std::vector<pthread_t> threads;
};

class StackCheckTest : public FormulaPlantTest {
protected:
    std::string extraIni() const override { return "USE_CALCMGR_STACKOVERFLOW_CHECK=ON\n"; }
};

// Uses about depth x 32 KB of the stack, then runs the job.
template <class Job>
__attribute__((noinline)) void onDeepStack(int depth, Job& job)
{
    volatile char frame[32768];
    frame[0] = char(depth);
    frame[sizeof(frame) - 1] = frame[0];
    if (depth > 0)
        onDeepStack(depth - 1, job);
    else
        job();
    // Read after the call, so that an optimizing build cannot turn the
    // recursion into a loop that keeps one frame.
    frame[1] = frame[sizeof(frame) - 1];
}

TEST_F(StackCheckTest, ADeepCalculationContinuesOnAFreshThreadWithTheSameResult)
{
    ThreadNotingManager manager;
    ASSERT_TRUE(manager.stackCheck());
    define(r1, "TOTAL", TEXT, ow_PropertyAccessType::CALCULATE, L"P_name+`:`+POS");
    set(r1, "TOTAL", L"stale");
    std::wstring shallow;
    std::wstring deep;
    const auto run = [&](std::wstring& out) {
        auto* value = new zel_Property("TOTAL", L"", r1);
        zel_Property* result = manager.calculate(r1, zel_String("TOTAL"), value);
        out = result ? std::wstring(result->value().asWChar()) : L"<null>";
        r1->deleteProperty(value);
    };
    run(shallow);
    ASSERT_EQ(manager.threads.size(), 1u);
    EXPECT_EQ(shallow, L"R1:A");

    struct Job {
        std::function<void()> body;
        void operator()() { body(); }
    } job{[&] { run(deep); }};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 32u << 20);
    pthread_t thread;
    auto entry = [](void* argument) -> void* {
        onDeepStack(40, *static_cast<Job*>(argument));
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, entry, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(deep, L"R1:A");
    // The deep call and the one on the fresh thread.
    ASSERT_EQ(manager.threads.size(), 3u);
    EXPECT_FALSE(pthread_equal(manager.threads[1], manager.threads[2]));
    EXPECT_FALSE(ow_KernelState::instance().isCalculating());
}

class CounterTest : public FormulaPlantTest {
protected:
    void SetUp() override
    {
        FormulaPlantTest::SetUp();
        ow_GlobalContext::instance().setCurrentProject(project, false);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        FormulaPlantTest::TearDown();
    }
    ow_PropertyDefinition* counted(zel_PropertyObject* object, const char* name, int access, const wchar_t* formula)
    {
        define(object, name, INTEGER, access, formula);
        set(object, name, L"");
        return object->propertyManager()->definition(name, object->type());
    }
};

TEST_F(CounterTest, CountablePropertiesDrawTheNextNumberOfTheirOwnersCounter)
{
    counted(t1, "NUMBER", ow_PropertyAccessType::COUNTABLE, L"ZEL-CABI,CNT");
    for (zel_WorldObject* t : {t2, t3})
        set(t, "NUMBER", L"");
    // With the project database as the default one the new counter gets a
    // display format on the counter sheet.
    m_dom->set_default_db("plant.prj");
    EXPECT_EQ(property(t1, L"NUMBER"), L"1");
    m_dom->set_default_db("plant.sys");
    EXPECT_EQ(property(cabinet, L"CNT"), L"1");
    zel_Property* counter = cabinet->getProperty(zel_UcString(L"CNT"));
    ASSERT_NE(counter, nullptr);
    zel_PropertyFormat* format = counter->propertyFormat();
    ASSERT_NE(format, nullptr);
    EXPECT_EQ(std::wstring(format->name().asWChar()), L"CNT_ZEL-CABI");
    EXPECT_STREQ(format->sheets().asChar(), "PGR_COUNTER");
    cabinet->deleteProperty(counter);
    EXPECT_EQ(property(t2, L"NUMBER"), L"2");
    // A value that got its number keeps it.
    EXPECT_EQ(property(t1, L"NUMBER"), L"1");
    EXPECT_EQ(property(cabinet, L"CNT"), L"2");
    // An object that does not count draws nothing.
    set(t3, "COUNTABLEFLAG", L"0");
    EXPECT_EQ(property(t3, L"NUMBER"), L"");
    EXPECT_EQ(property(cabinet, L"CNT"), L"2");

    // NOINCREMENT copies the counter without advancing it.
    counted(t3, "COPY", ow_PropertyAccessType::COUNTABLE, L"ZEL-CABI,CNT,NOINCREMENT");
    EXPECT_EQ(property(t3, L"COPY"), L"2");
    EXPECT_EQ(property(cabinet, L"CNT"), L"2");
    // The counter's name takes the values of the key properties, last first.
    set(r1, "SYSTEM", L"S1");
    set(r1, "AREA", L"A2");
    counted(r1, "KEYED", ow_PropertyAccessType::COUNTABLE, L"ZEL-PLIN,CNT,SYSTEM,AREA");
    EXPECT_EQ(property(r1, L"KEYED"), L"1");
    EXPECT_EQ(property(line, L"CNTA2S1"), L"1");
    // Without an owner of the types a plant object draws from its project.
    counted(plant, "PLANTNO", ow_PropertyAccessType::COUNTABLE, L"ZEL-NONE,PCNT");
    EXPECT_EQ(property(plant, L"PLANTNO"), L"1");
    EXPECT_EQ(property(project, L"PCNT"), L"1");
}

// The counter's owner is found without drawing a number; the counter's name
// only once the owner has the counter.
TEST_F(CounterTest, TheCounterOwnerIsFoundWithoutDrawingANumber)
{
    counted(t1, "NUMBER", ow_PropertyAccessType::COUNTABLE, L"ZEL-CABI,CNT");
    counted(plant, "PLANTNO", ow_PropertyAccessType::COUNTABLE, L"ZEL-NONE,PCNT,NOINCREMENT");
    define(t1, "PLAIN", INTEGER, ow_PropertyAccessType::EDITABLE, L"");
    struct Case {
        const char* what;
        zel_WorldObject* object;
        const char* name;
        zel_PropertyObject* owner;
        const char* counterName;
    };
    const Case cases[] = {
        {"before the first number", t1, "NUMBER", cabinet, ""},
        {"no countable value", t1, "PLAIN", nullptr, ""},
        {"the project, the switch a name word", plant, "PLANTNO", project, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* value = new zel_Property(c.name, L"", c.object);
        int step = -7;
        vc_String counterName(L"stale");
        EXPECT_EQ(engine().findCounterOwner(c.object, value, step, counterName), c.owner);
        EXPECT_STREQ(counterName.asChar(), c.counterName);
        c.object->deleteProperty(value);
    }
    EXPECT_EQ(property(cabinet, L"CNT"), L"<none>") << "no number was drawn";
    EXPECT_EQ(property(project, L"PCNT"), L"<none>");
    EXPECT_EQ(property(t1, L"NUMBER"), L"1");
    auto* value = new zel_Property("NUMBER", L"", t2);
    int step = 0;
    vc_String counterName;
    EXPECT_EQ(engine().findCounterOwner(t2, value, step, counterName), cabinet);
    EXPECT_STREQ(counterName.asChar(), "CNT");
    t2->deleteProperty(value);
}

TEST_F(CounterTest, StepsAndLimitsAndNoNumberTwiceOutOfRange)
{
    ow_PropertyDefinition* definition = counted(t1, "TAG", ow_PropertyAccessType::COUNTABLE, L"ZEL-CABI,TAGS");
    definition->setStep(zel_TokenString("10", ";"));
    definition->setMinimum(100);
    definition->setMaximum(115);
    for (zel_WorldObject* t : {t2, t3})
        set(t, "TAG", L"");
    ASSERT_TRUE(definition->hasMinimum());
    EXPECT_EQ(property(t1, L"TAG"), L"100");
    EXPECT_EQ(property(t2, L"TAG"), L"110");
    // Out of range the last number is not handed out again: no number.
    EXPECT_EQ(property(t3, L"TAG"), L"");
    EXPECT_EQ(property(cabinet, L"TAGS"), L"110");
}

// A valve filed into the project (through its type master) draws the numbers
// of its countable values there: the project's type stands for every
// counting scope. While a check session replays its changes (check mode 2)
// the filing draws none.
TEST_F(CounterTest, AnObjectFiledIntoTheProjectDrawsItsCountersExceptInCheckMode2)
{
    const auto unfiled = [&](const wchar_t* name) {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        m_dom->set_default_db("plant.prj");
        auto* valve = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-VALV"), 2);
        valve->setName(zel_UcString(name));
        m_dom->set_default_db("plant.sys");
        ow_GlobalContext::instance().setCurrentProject(project, false);
        counted(valve, "VNO", ow_PropertyAccessType::COUNTABLE, L"ZEL-NONE,VCNT");
        return valve;
    };
    zel_WorldObject* first = unfiled(L"V1");
    ASSERT_EQ(property(project, L"VCNT"), L"<none>");
    project->addWorldObject(first);
    EXPECT_EQ(first->project(), project);
    EXPECT_EQ(property(project, L"VCNT"), L"1") << "the filing drew the number";
    EXPECT_EQ(property(first, L"VNO"), L"1");

    zel_WorldObject* replayed = unfiled(L"V2");
    ow_KernelState::instance().setCheckMode(2);
    project->addWorldObject(replayed);
    ow_KernelState::instance().setCheckMode(0);
    EXPECT_EQ(replayed->project(), project);
    EXPECT_EQ(property(project, L"VCNT"), L"1") << "no number drawn in check mode 2";
}

// An engine that notes the counters it is asked to fill.
class CounterNotingEngine : public zel_FormulaEngine {
public:
    zel_Property* calcCountable(zel_PropertyObject* object, zel_Property* value) override
    {
        asked.push_back("countable " + std::string(value->name().asChar()));
        return zel_FormulaEngine::calcCountable(object, value);
    }
    zel_Property* calcCountAndFill(zel_PropertyObject* object, const zel_String& name, zel_Property* value) override
    {
        asked.push_back("count and fill " + std::string(name.asChar()));
        return zel_FormulaEngine::calcCountAndFill(object, name, value);
    }
    std::vector<std::string> asked;
};

// An article's empty counter values, read as the article or as a world object linking it sees them, are
// handed to the engine to fill (an article has no owner to draw from: they stay empty); a value with its
// text is not.
TEST_F(CounterTest, EmptyCountersOfAnArticleAreHandedToTheEngineWhenRead)
{
    CounterNotingEngine counters;
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_CalculationManager* installed = context.calculationManager();
    context.setCalculationManager(&counters);
    m_dom->set_default_db("plant.prj");
    auto* article = new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(L"A"), zel_String("ZEL-ACNT"));
    m_dom->set_default_db("plant.sys");
    for (const auto& [name, access] :
         {std::pair{"NO", ow_PropertyAccessType::COUNTABLE}, std::pair{"POS", ow_PropertyAccessType::COUNTANDFILL},
          std::pair{"TAG", ow_PropertyAccessType::COUNTABLE}}) {
        define(article, name, INTEGER, access, L"ZEL-NONE,ACNT");
        set(article, name, std::string(name) == "TAG" ? L"7" : L"");
    }
    counters.asked.clear();
    EXPECT_EQ(property(article, L"NO"), L"");
    zel_Property* pos = article->getArticleProperty(zel_UcString(L"POS"), true);
    ASSERT_NE(pos, nullptr);
    article->deleteProperty(pos);
    EXPECT_EQ(property(article, L"TAG"), L"7");
    context.setCalculationManager(installed);
    EXPECT_EQ(counters.asked, (std::vector<std::string>{"countable NO", "count and fill POS"}));
}

TEST_F(CounterTest, FillInNumbersTakeTheSmallestFreeOneAmongMatchingSiblings)
{
    const auto fillIn = [&](std::initializer_list<const wchar_t*> taken, int step) {
        zel_WorldObject* owner = make("ZEL-PLIN", L"LX");
        for (const wchar_t* number : taken) {
            zel_WorldObject* sibling = make("ZEL-PIPE", L"S");
            link(owner, sibling, ow_LinkKind::STRUCTURE);
            set(sibling, "POSNO", number);
        }
        zel_WorldObject* fresh = make("ZEL-PIPE", L"NEW");
        link(owner, fresh, ow_LinkKind::STRUCTURE);
        ow_PropertyDefinition* definition = counted(fresh, "POSNO", ow_PropertyAccessType::COUNTANDFILL, L"ZEL-PLIN");
        definition->setStep(zel_TokenString(std::to_string(step).c_str(), ";"));
        return property(fresh, L"POSNO");
    };
    EXPECT_EQ(fillIn({L"1", L"2", L"4"}, 1), L"3");
    EXPECT_EQ(fillIn({L"1", L"2", L"3"}, 1), L"4");
    EXPECT_EQ(fillIn({L"2", L"5"}, 1), L"1");
    EXPECT_EQ(fillIn({}, 1), L"1");
    EXPECT_EQ(fillIn({L"30", L"50"}, 10), L"10");
    EXPECT_EQ(fillIn({L"10", L"20"}, 10), L"30");

    // Key properties: only siblings that agree count.
    zel_WorldObject* owner = make("ZEL-PLIN", L"LK");
    for (const auto& [system, number] : {std::pair{L"A", L"1"}, std::pair{L"B", L"2"}}) {
        zel_WorldObject* sibling = make("ZEL-PIPE", L"K");
        link(owner, sibling, ow_LinkKind::STRUCTURE);
        set(sibling, "SYSTEM", system);
        set(sibling, "KEYNO", number);
    }
    zel_WorldObject* fresh = make("ZEL-PIPE", L"NEW");
    link(owner, fresh, ow_LinkKind::STRUCTURE);
    set(fresh, "SYSTEM", L"B");
    counted(fresh, "KEYNO", ow_PropertyAccessType::COUNTANDFILL, L"ZEL-PLIN,,SYSTEM");
    EXPECT_EQ(property(fresh, L"KEYNO"), L"1");

    // Two owners of the types: the value is stored empty.
    zel_WorldObject* second = make("ZEL-PLIN", L"L2");
    link(second, fresh, ow_LinkKind::STRUCTURE);
    counted(fresh, "TWICE", ow_PropertyAccessType::COUNTANDFILL, L"ZEL-PLIN");
    EXPECT_EQ(property(fresh, L"TWICE"), L"");
    EXPECT_FALSE(ow_KernelState::instance().isCalculating());
}

}  // namespace
