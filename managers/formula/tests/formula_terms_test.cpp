// Terms, IF chains, conditions and the numeric and text functions of the
// formula language, as tables of formulas on one stored plant object.

#include "formula_test_support.h"

#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "vc_EnvironmentScope.h"
#include "zel_CalculationManager.h"
#include "zel_FormulaEngine.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

using namespace formulatest;

namespace {

struct Case {
    const wchar_t* formula;
    int type;
    const wchar_t* expected;  // a text, or a number when the type is numeric
};

class FormulaTermsTest : public FormulaTest {
protected:
    void SetUp() override
    {
        FormulaTest::SetUp();
        pipe = make("ZEL-PIPE", L"P-100");
        set(pipe, "A", L"6", REAL);
        set(pipe, "B", L"2", REAL);
        set(pipe, "C", L"3", REAL);
        set(pipe, "I", L"7", INTEGER);
        set(pipe, "J", L"2", INTEGER);
        set(pipe, "H", L"7", REAL);
        set(pipe, "X", L"fromX");
        set(pipe, "NAME", L"ABCDE");
        set(pipe, "CODE", L"AB-12 C3");
        set(pipe, "EMPTYNUM", L"999999999", REAL);
        set(pipe, "EMPTYTEXT", L"999999999");
        set(pipe, "LENGTH", L"2.125", REAL);
        set(pipe, "NEG", L"-2.125", REAL);
        set(pipe, "BIG", L"1235", REAL);
        set(pipe, "HALF", L"0.5", REAL);
        set(pipe, "AREA", L"16", REAL);
        set(pipe, "VOLUME", L"8", REAL);
        set(pipe, "THREE", L"3", REAL);
        set(pipe, "ZERO", L"0", REAL);
        set(pipe, "POS", L"B");
        set(pipe, "LANGUAGE", L"DE");
    }

    void check(const Case& c)
    {
        const std::wstring got = formula(pipe, c.formula, c.type);
        if (c.type == INTEGER || c.type == REAL) {
            if (std::wstring(c.expected).empty() || got.empty())
                EXPECT_EQ(got, c.expected) << c.formula;
            else
                EXPECT_NEAR(number(got), number(c.expected), 1e-9) << c.formula << " gave " << got;
        } else {
            EXPECT_EQ(got, c.expected) << c.formula;
        }
    }

    zel_WorldObject* pipe = nullptr;
};

TEST_F(FormulaTermsTest, TermsAndArithmetic)
{
    const Case cases[] = {
        {L"`a+b`", TEXT, L"a+b"},
        {L"`a`+`b`", TEXT, L"ab"},
        {L"`a+b`+`c-d`+`e`", TEXT, L"a+bc-de"},  // an operator between backquotes splits nothing
        {L"\"quoted text\"", TEXT, L"quoted text"},
        {L"'apostrophes'", TEXT, L"apostrophes"},
        {L"\u00B4acute\u00B4", TEXT, L"acute"},
        {L"A+B*C", REAL, L"12"},
        {L"A-B-C", REAL, L"1"},
        {L"A/B*C", REAL, L"9"},
        {L"A/0", REAL, L"0"},
        {L"A/ZERO+1", REAL, L"1"},
        {L"I+J", INTEGER, L"9"},
        {L"I*J", INTEGER, L"14"},
        {L"PI", REAL, L"3.141592654"},
        {L"pi", TEXT, L"3.141592654"},
        {L"Pi", TEXT, L"3.141592654"},
        {L"pI", TEXT, L""},
        {L"12.5", REAL, L"12.5"},
        {L"12.5", TEXT, L"12.5"},
        {L"0", TEXT, L""},
        {L"RESULT", TEXT, L"ERROR:WRONG FORMULA"},
        {L"MISSING", TEXT, L""},
        {L"X", TEXT, L"fromX"},
        {L"EMPTYNUM", REAL, L"0"},
        {L"EMPTYNUM+A", REAL, L"6"},
        {L"EMPTYTEXT", TEXT, L""},
        {L"`a`+X", TEXT, L"afromX"},
        {L"`line\\none`", TEXT, L"line\none"},
        {L"`tab\\tstop`", TEXT, L"tab\tstop"},
        // Parentheses do not group: the call F(B+C) is split at "+".
        {L"A+F(B+C)", REAL, L"6"},
    };
    for (const Case& c : cases)
        check(c);
}

TEST_F(FormulaTermsTest, LanguageTextOfAValue)
{
    // Without a text for the key "ZEL-PIPE POS_B" the language text is the key.
    const std::wstring got = formula(pipe, L"#POS", TEXT);
    EXPECT_EQ(got, L"ZEL-PIPE POS_B");
    // A "#" name the object lacks leaves the value as it was: reset to empty.
    EXPECT_EQ(formula(pipe, L"#MISSING", TEXT), L"");
    EXPECT_EQ(formula(pipe, L"#EMPTYNUM", REAL), L"0");
}

TEST_F(FormulaTermsTest, IfChainsAndConditions)
{
    const Case cases[] = {
        {L"IF(H>5)THEN(X)ELSE(Y)", TEXT, L"fromX"},
        {L"IF(H<5)THEN(X)ELSE(Y)", TEXT, L"Y"},
        {L"IF(H>5)THEN(LITERAL)ELSE(Y)", TEXT, L"LITERAL"},
        {L"IF(H=1)THEN(X)ELSEIF(H=7)THEN(SEVEN)ELSE(Z)", TEXT, L"SEVEN"},
        {L"IF(H=1)THEN(X)ELSEIF(H=2)THEN(Y)", TEXT, L""},
        {L"IF(A=6||A=2&&B=2)THEN(yes)ELSE(no)", TEXT, L"yes"},
        {L"IF(A=1||A=2&&B=2)THEN(yes)ELSE(no)", TEXT, L"no"},
        {L"IF(A=6||A=2&&B=3)THEN(yes)ELSE(no)", TEXT, L"no"},
        {L"IF(NAME=\"ABCDE\")THEN(yes)ELSE(no)", TEXT, L"yes"},
        {L"IF(NAME=\"a<b\")THEN(yes)ELSE(no)", TEXT, L"no"},
        {L"IF(H>=7)THEN(yes)ELSE(no)", TEXT, L"yes"},
        {L"IF(H<=6)THEN(yes)ELSE(no)", TEXT, L"no"},
        {L"IF(H<>7)THEN(yes)ELSE(no)", TEXT, L"no"},
        {L"IF(A>B)THEN(yes)ELSE(no)", TEXT, L"yes"},
        {L"IF(EXISTS NAME)THEN(yes)ELSE(no)", TEXT, L"yes"},
        {L"IF(EXISTS NOPE)THEN(yes)ELSE(no)", TEXT, L"no"},
        {L"IF(NOTEXISTS NOPE)THEN(yes)ELSE(no)", TEXT, L"yes"},
        {L"IF(EXISTSNAME)THEN(yes)ELSE(no)", TEXT, L"no"},
        {L"IF()THEN(V)ELSE(W)", TEXT, L"V"},
        {L"IF(NOOPERATOR)THEN(V)ELSE(W)", TEXT, L"W"},
        // Five pieces: no chain; the term evaluator reads it as a name.
        {L"IF(A)THEN(B)", TEXT, L""},
        // A function inside a chain makes it a ROUND( formula with one argument.
        {L"IF(A)THEN(ROUND(B,2))ELSE(0)", TEXT, L""},
    };
    for (const Case& c : cases)
        check(c);
}

TEST_F(FormulaTermsTest, ComparisonOfLiteralsIsTypedByTheCalculatedProperty)
{
    // 5 and 3 are no properties: the literal 5, typed like the result, against the text 3.
    EXPECT_EQ(formula(pipe, L"IF(5>3)THEN(yes)ELSE(no)", REAL), L"yes");
    EXPECT_EQ(formula(pipe, L"IF(10>9)THEN(yes)ELSE(no)", REAL), L"yes");
    EXPECT_EQ(formula(pipe, L"IF(3>5)THEN(yes)ELSE(no)", REAL), L"no");
}

TEST_F(FormulaTermsTest, NumericFunctions)
{
    const Case cases[] = {
        {L"RT(AREA)", REAL, L"4"},
        {L"RT(VOLUME,3)", REAL, L"2"},
        {L"RT(AREA,)", REAL, L"4"},
        {L"POW(THREE)", REAL, L"9"},
        {L"POW(AREA,0.5)", REAL, L"4"},
        {L"POW(THREE,2)+1", REAL, L"9"},
        {L"LN(MISSING)", REAL, L""},
        {L"LN(HALF)", REAL, L"-0.69314718055994530942"},
        {L"ROUND(LENGTH,2)", REAL, L"2.13"},
        {L"ROUND(NEG,2)", REAL, L"-2.13"},
        {L"ROUND(BIG,-1)", REAL, L"1240"},
        {L"ROUND(HALF,0)", REAL, L"1"},
        {L"ROUND(EMPTYNUM,2)", REAL, L""},
        {L"ROUND(LENGTH)", REAL, L""},
        {L"ROUND(A*2,1)", REAL, L"12"},
        {L"ROUND(LENGTH*2,1)", REAL, L"4.3"},
        // The operator lies outside ROUND(: the whole formula is a term whose
        // first part is the call ROUND(LENGTH,2).
        {L"ROUND(LENGTH,2)+1", REAL, L"3.13"},
        {L"X(ROUND(A,2))", TEXT, L""},
    };
    for (const Case& c : cases)
        check(c);
}

TEST_F(FormulaTermsTest, RoundingBeyondThirtyTwoBitsKeepsTheNumber)
{
    set(pipe, "HUGE", L"12345678901.25", REAL);
    EXPECT_NEAR(number(formula(pipe, L"ROUND(HUGE,1)", REAL)), 12345678901.3, 1e-3);
    set(pipe, "VAST", L"1e300", REAL);
    EXPECT_NEAR(number(formula(pipe, L"ROUND(VAST,2)", REAL)) / 1e300, 1.0, 1e-9);
}

TEST_F(FormulaTermsTest, TextFunctions)
{
    const Case cases[] = {
        {L"LEFT(NAME,3)", TEXT, L"ABC"},
        {L"STRLEFT(NAME,3)", TEXT, L"ABC"},
        {L"LEFT(NAME,10)", TEXT, L"ABCDE"},
        {L"LEFT(NAME,-2)", TEXT, L""},
        {L"LEFT(NAME)", TEXT, L""},
        {L"MID(NAME,2,3)", TEXT, L"BCD"},
        {L"STRMID(NAME,2)", TEXT, L"BCDE"},
        {L"MID(NAME,9,2)", TEXT, L""},
        {L"MID(NAME,0,2)", TEXT, L"AB"},
        {L"RIGHT(NAME,2)", TEXT, L"DE"},
        {L"STRRIGHT(NAME,9)", TEXT, L"ABCDE"},
        {L"RIGHT(NAME,-1)", TEXT, L""},
        {L"DELCHAR=CODE", TEXT, L"-12 3"},
        {L"CONCAT=\"No\":NAME", TEXT, L"NoABCDE"},
        {L"CONCAT=NAME:POS", TEXT, L"ABCDEB"},
        {L"CONCAT=NAME:POS:5", TEXT, L"ABCDE"},
        {L"CONCAT=POS:NAME:3", TEXT, L"BAB"},
        {L"CONCAT=NAME:MISSING", TEXT, L"ABCDE"},
        {L"PUREVALUE(NAME)", TEXT, L"ABCDE"},
        {L"PUREVALUE(MISSING)", TEXT, L""},
        // "+" sends each call to the evaluator on its own.
        {L"LEFT(NAME,3)+MID(CODE,2,2)", TEXT, L"ABCB-"},
        {L"PUREVALUE(NAME)+X", TEXT, L"ABCDEfromX"},
        {L"LANGPROP=DESC@LANGUAGE", TEXT, L""},
        {L"LANGPROP=DESC@NOLANGUAGE", TEXT, L""},
    };
    for (const Case& c : cases)
        check(c);
}

TEST_F(FormulaTermsTest, LanguagePropertiesByTheLanguageOfAnotherProperty)
{
    set(pipe, "DESC@_de", L"Rohr");
    EXPECT_EQ(formula(pipe, L"LANGPROP=DESC@LANGUAGE", TEXT), L"Rohr");
    // A plain value under "@" is no article value: the "@_" one is taken.
    set(pipe, "DESC@de", L"Artikel");
    EXPECT_EQ(formula(pipe, L"LANGPROP=DESC@LANGUAGE", TEXT), L"Rohr");
}

TEST_F(FormulaTermsTest, CalculationOffGivesNoResultAndKeepsTheValue)
{
    auto* value = new zel_Property("RESULT", L"kept", pipe);
    const uint32_t before = ow_KernelState::instance().options();
    ow_KernelState::instance().setCalculationOff(true);
    EXPECT_EQ(engine().evaluateFormula(pipe, zel_UcString(L"A+B"), value, false), nullptr);
    EXPECT_EQ(engine().evaluateTerm(pipe, value, zel_UcString(L"A+B"), true), nullptr);
    EXPECT_EQ(engine().calculate(pipe, zel_String("RESULT"), value), nullptr);
    ow_KernelState::instance().setCalculationOff((before & ow_KernelState::CalculationOff) != 0);
    EXPECT_EQ(std::wstring(value->value().asWChar()), L"kept");
    pipe->deleteProperty(value);
}

TEST_F(FormulaTermsTest, EvaluationIsBounded)
{
    // A formula beyond the length limit is refused, not evaluated.
    std::wstring longFormula;
    while (longFormula.size() <= zel_CalculationManager::kMaxFormulaLength)
        longFormula += L"A+";
    longFormula += L"A";
    EXPECT_EQ(formula(pipe, longFormula.c_str(), REAL), L"ERROR:WRONG FORMULA");
    // A long but admitted sum is evaluated.
    std::wstring sum = L"A";
    for (int i = 0; i < 999; ++i)
        sum += L"+A";
    EXPECT_NEAR(number(formula(pipe, sum.c_str(), REAL)), 6000.0, 1e-6);
}

// A property object whose property BOOM cannot be read.
class FailingObject : public zel_PropertyObject {
public:
    zel_Property* getProperty(const zel_UcString& name) override
    {
        if (std::wstring(name.asWChar()) == L"BOOM")
            throw std::runtime_error("unreadable");
        return zel_PropertyObject::getProperty(name);
    }
};

TEST_F(FormulaTermsTest, AnExceptionOfAFormulaLeavesTheRecursionGuardClean)
{
    FailingObject failing;
    // The values take their definition from the stored pipe; the formula
    // runs on the failing object.
    auto* value = new zel_Property("X", L"", pipe);
    value->setValue(L"$FORMULA=A+BOOM$");
    EXPECT_THROW(engine().calculate(&failing, zel_String("X"), value), std::runtime_error);
    pipe->deleteProperty(value);
    EXPECT_FALSE(ow_KernelState::instance().isCalculating());
    // The next calculation of the same property of the same object is no
    // recursion.
    auto* again = new zel_Property("X", L"", pipe);
    again->setValue(L"$FORMULA=`ok`$");
    EXPECT_EQ(engine().calculate(&failing, zel_String("X"), again), again);
    EXPECT_EQ(std::wstring(again->value().asWChar()), L"ok");
    pipe->deleteProperty(again);
}

// Runs the work with about levels * 64 KiB of the stack in use above it.
__attribute__((noinline)) void onDeepStack(int levels, const std::function<void()>& work)
{
    volatile char pad[64 * 1024];
    pad[0] = char(levels);
    if (levels > 0)
        onDeepStack(levels - 1, work);
    else
        work();
    pad[1] = pad[0];
}

// A property object that reads its values from the pipe and notes the
// thread each read runs on.
class ThreadNotingObject : public zel_PropertyObject {
public:
    explicit ThreadNotingObject(zel_PropertyObject* values) : m_values(values) {}
    zel_Property* getProperty(const zel_UcString& name) override
    {
        readOn = std::this_thread::get_id();
        if (std::wstring(name.asWChar()) == L"BOOM")
            throw std::runtime_error("unreadable");
        return m_values->getProperty(name);
    }
    std::thread::id readOn;

private:
    zel_PropertyObject* m_values;
};

// With the stack check on, a calculation asked on a stack already deep runs
// on a thread of its own, which gives its result back; what the calculation
// raises there reaches the caller as on the caller's own stack. On a shallow
// stack, or with the check off, it runs where it is asked.
TEST_F(FormulaTermsTest, ACalculationOnADeepStackRunsOnItsOwnThread)
{
    const struct {
        bool check;
        int levels;
        bool ownThread;
    } cases[] = {{true, 24, true}, {true, 0, false}, {false, 24, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "check " << c.check << ", levels " << c.levels);
        const vc_EnvironmentScope setting(vc_String(L"USE_CALCMGR_STACKOVERFLOW_CHECK"),
                                          vc_String(c.check ? L"ON" : L"OFF"));
        zel_FormulaEngine engine;
        ASSERT_EQ(engine.stackCheck(), c.check);
        ThreadNotingObject object(pipe);
        define(pipe, "X", REAL);
        auto* value = new zel_Property("X", L"", pipe);
        value->setValue(L"$FORMULA=A+B$");
        zel_Property* result = nullptr;
        onDeepStack(c.levels, [&] { result = engine.calculate(&object, zel_String("X"), value); });
        EXPECT_EQ(result, value);
        EXPECT_NEAR(number(value->value().asWChar()), 8.0, 1e-9);
        EXPECT_EQ(object.readOn != std::this_thread::get_id(), c.ownThread);
        pipe->deleteProperty(value);

        auto* failing = new zel_Property("Y", L"", pipe);
        failing->setValue(L"$FORMULA=A+BOOM$");
        bool raised = false;
        onDeepStack(c.levels, [&] {
            try {
                engine.calculate(&object, zel_String("Y"), failing);
            } catch (const std::runtime_error&) {
                raised = true;
            }
        });
        EXPECT_TRUE(raised);
        EXPECT_FALSE(ow_KernelState::instance().isCalculating());
        pipe->deleteProperty(failing);
    }
}

TEST(FormulaHelpers, LetterIndices)
{
    const struct {
        const wchar_t* index;
        const wchar_t* next;
    } cases[] = {{L"", L"A"},    {L"A", L"B"},    {L"AB", L"AC"},   {L"Y", L"Z"},    {L"Z", L"AA"},
                 {L"AZ", L"BA"}, {L"ZZ", L"AAA"}, {L"AZZ", L"BAA"}, {L"ABZ", L"ACA"}};
    for (const auto& c : cases)
        EXPECT_EQ(zel_CalculationManager::nextRevision(vc_String(c.index)).wstr(), c.next) << c.index;
}

TEST(FormulaHelpers, SizesInMillimetres)
{
    const struct {
        const wchar_t* size;
        double millimetres;
    } cases[] = {{L"50", 50},      {L"DN 50", 50},     {L"2.5", 2.5},    {L"2\"", 50.8},
                 {L"1/2\"", 12.7}, {L"1 1/2\"", 38.1}, {L"3/0\"", 76.2}, {L"3/4", 19.05},
                 {L"2''", 50.8},   {L"DN", 0},         {L"", 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(zel_CalculationManager::sizeInMillimetres(c.size), c.millimetres, 1e-9) << c.size;
}

}  // namespace
