// The P&ID and 3-D comparison properties of piping objects: the eight
// calculated properties put on an object, their values through the pipe-line
// search in each model, and the verdict whether both models agree.

#include "pipe_line_test_world.h"

#include "PipeLineComparison.h"
#include "ow_GlobalElements.h"
#include "ow_PropertyManager.h"
#include "zel_UnitElement.h"

#include <cstring>
#include <string>
#include <utility>

using namespace pipelinetest;

namespace {

class PipeLineComparisonTest : public PipeLineWorld {
protected:
    ow_PropertyDefinition* definitionOf(zel_PropertyObject* object, const char* name)
    {
        return object->propertyManager()->definition(name, object->type());
    }
    bool stored(zel_PropertyObject* object, const char* name)
    {
        long position = 0;
        return object->findPropertyIndex(name, position);
    }

    wintest::ScopedEnv targets{"NOMSIZEMAPPING_TARGET_OBJECTS", std::string("ZEL-VALV")};
};

// A pipe X between two valves, drawn alike in both models, and a pipe Y
// whose point "2" leads to a valve in the P&ID only.
TEST_F(PipeLineComparisonTest, BothModelsAreSearchedAndCompared)
{
    zel_CadDrawing* scheme = drawingOf("ZELEPID");
    zel_CadDrawing* model = drawingOf("ZODIDOZO");
    zel_WorldObject* line = make("ZEL-PLIN", L"PL");
    const auto both = [&](const char* type, const wchar_t* name, const wchar_t* size) {
        zel_WorldObject* made = member(line, type, name, size, scheme);
        symbol(made, model);
        return made;
    };
    const auto joinBoth = [&](zel_WorldObject* a, const wchar_t* pa, zel_WorldObject* b, const wchar_t* pb) {
        join(a, pa, b, pb, scheme);
        shown(at(a, pa), model);
        shown(at(b, pb), model);
    };
    zel_WorldObject* x = both("ZEL-PIPE", L"X", L"100");
    zel_WorldObject* v1 = both("ZEL-VALV", L"V1", L"80");
    set(v1, "PLANT_BMK", L"V-1");
    zel_WorldObject* v2 = both("ZEL-VALV", L"V2", L"100");
    set(v2, "PLANT_BMK", L"V-2");
    joinBoth(x, L"1", v1, L"in");
    joinBoth(x, L"2", v2, L"in");
    zel_WorldObject* y = both("ZEL-PIPE", L"Y", L"50");
    joinBoth(y, L"1", v1, L"out");
    join(y, L"2", v2, L"out", scheme);
    commit();

    addComparisonProperties(x);
    addComparisonProperties(y);
    addComparisonProperties(nullptr);
    for (const PipeLineComparisonProperty& property : kPipeLineComparisonProperties) {
        EXPECT_TRUE(stored(x, property.name)) << property.name;
        ow_PropertyDefinition* definition = definitionOf(x, property.name);
        ASSERT_NE(definition, nullptr) << property.name;
        EXPECT_EQ(std::wstring(definition->ucFormula().asWChar()), property.formula) << property.name;
        EXPECT_STREQ(definition->accessTypeName().asChar(), "CALCALWAYS") << property.name;
    }

    const struct {
        zel_WorldObject* object;
        const wchar_t* name;
        std::wstring expected;
    } values[] = {
        {x, L"P_connectedinpid_cp1", L"V-1/in"},  {x, L"P_nominalsizeinpid_cp1", L"100 - 80"},
        {x, L"P_connectedinpid_cp2", L"V-2/in"},  {x, L"P_nominalsizeinpid_cp2", L"100"},
        {x, L"P_connectedin3d_cp1", L"V-1/in"},   {x, L"P_nominalsizein3d_cp1", L"100 - 80"},
        {x, L"P_connectedin3d_cp2", L"V-2/in"},   {x, L"P_nominalsizein3d_cp2", L"100"},
        {y, L"P_connectedinpid_cp2", L"V-2/out"}, {y, L"P_nominalsizeinpid_cp2", L"50 - 100"},
        {y, L"P_connectedin3d_cp2", L""},         {y, L"P_nominalsizein3d_cp2", L""},
        {y, L"P_connectedin3d_cp1", L"V-1/out"},
    };
    for (const auto& c : values)
        EXPECT_EQ(property(c.object, c.name), c.expected) << std::string(vc_String(c.name).asChar());

    EXPECT_TRUE(comparisonAgrees(x));
    EXPECT_FALSE(comparisonAgrees(y));
    EXPECT_FALSE(comparisonAgrees(nullptr));
}

TEST_F(PipeLineComparisonTest, AnExistingPropertyKeepsItsFormulaAndOnlyTheMissingOnesAreAdded)
{
    zel_WorldObject* flange = make("ZEL-FLAN", L"F");
    define(flange, "P_connectedinpid_cp1", formulatest::TEXT, ow_PropertyAccessType::CALCULATE,
           L"PLINECONNECTION=ZEL-NONE,ZELEPID,1");
    set(flange, "P_connectedinpid_cp1", L"kept");
    ASSERT_TRUE(stored(flange, "P_connectedinpid_cp1"));

    addComparisonProperties(flange);
    ow_PropertyDefinition* kept = definitionOf(flange, "P_connectedinpid_cp1");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::wstring(kept->ucFormula().asWChar()), L"PLINECONNECTION=ZEL-NONE,ZELEPID,1");
    EXPECT_STRNE(kept->accessTypeName().asChar(), "CALCALWAYS");
    for (const PipeLineComparisonProperty& property : kPipeLineComparisonProperties) {
        EXPECT_TRUE(stored(flange, property.name)) << property.name;
        if (std::strcmp(property.name, "P_connectedinpid_cp1") == 0)
            continue;
        ow_PropertyDefinition* added = definitionOf(flange, property.name);
        ASSERT_NE(added, nullptr) << property.name;
        EXPECT_EQ(std::wstring(added->ucFormula().asWChar()), property.formula) << property.name;
    }

    // The definitions belong to the type: another flange gets them as they are.
    zel_WorldObject* other = make("ZEL-FLAN", L"G");
    addCalculatedProperty(other, "P_connectedin3d_cp2", L"PLINECONNECTION=*,ZODIDOZO,2");
    EXPECT_TRUE(stored(other, "P_connectedin3d_cp2"));
    addCalculatedProperty(nullptr, "P_connectedin3d_cp2", L"PLINECONNECTION=*,ZODIDOZO,2");
}

TEST_F(PipeLineComparisonTest, TwoPropertiesAgreeByPresenceDataTypeOrFormattedText)
{
    // Lengths in m, mm and cm.
    ow_Database* db = getDatabaseMgr()->getDatabase();
    ow_GlobalElements* elements = db->accessData(db->projectDbName())->globalElements;
    ASSERT_NE(elements, nullptr);
    for (const auto& [unit, factor] : {std::pair<const wchar_t*, double>{L"m", 1.0}, {L"mm", 0.001}, {L"cm", 0.01}}) {
        m_dom->set_default_db("plant.prj");
        auto* made = new (PClassObject<zel_UnitElement>::Pointer())
            zel_UnitElement(zel_UcString(L"m"), zel_UcString(unit), factor, 0.0);
        m_dom->set_default_db("plant.sys");
        ASSERT_TRUE(elements->addUnitElement(made));
    }
    zel_WorldObject* object = make("ZEL-PIPE", L"Q");
    set(object, "EMPTY", L"");
    set(object, "TEXT_A", L"abc");
    set(object, "TEXT_B", L"abc");
    set(object, "TEXT_C", L"abd");
    set(object, "WHOLE", L"2", formulatest::INTEGER);
    set(object, "REAL", L"2.0", formulatest::REAL);
    set(object, "TWO", L"2", formulatest::TEXT);
    define(object, "IN_MM", formulatest::MAGNITUDE);
    definitionOf(object, "IN_MM")->setUcUnit(zel_UcString(L"mm"));
    define(object, "IN_CM", formulatest::MAGNITUDE);
    definitionOf(object, "IN_CM")->setUcUnit(zel_UcString(L"cm"));
    set(object, "IN_MM", L"30");
    set(object, "IN_CM", L"3");
    commit();

    const struct {
        const char* first;
        const char* second;
        bool agree;
    } cases[] = {
        {"NONE_A", "NONE_B", true},  {"EMPTY", "NONE_A", true},   {"NONE_A", "EMPTY", true},
        {"TEXT_A", "NONE_A", false}, {"NONE_A", "TEXT_A", false}, {"TEXT_A", "TEXT_B", true},
        {"TEXT_A", "TEXT_C", false}, {"WHOLE", "REAL", true},     {"IN_MM", "IN_CM", true},
        {"WHOLE", "TWO", true},      {"TWO", "TEXT_A", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(propertiesAgree(object, c.first, c.second), c.agree) << c.first << " " << c.second;
    EXPECT_FALSE(propertiesAgree(nullptr, "NONE_A", "NONE_B"));
}

TEST_F(PipeLineComparisonTest, TheVerdictComparesTheFourPairs)
{
    zel_WorldObject* object = make("ZEL-PIPE", L"Q");
    // No comparison property at all: every pair agrees.
    EXPECT_TRUE(comparisonAgrees(object));
    set(object, "P_nominalsizeinpid_cp1", L"100");
    set(object, "P_nominalsizein3d_cp1", L"100");
    set(object, "P_connectedinpid_cp2", L"V-1/in");
    EXPECT_FALSE(comparisonAgrees(object));
    set(object, "P_connectedin3d_cp2", L"V-1/in");
    EXPECT_TRUE(comparisonAgrees(object));
    set(object, "P_nominalsizein3d_cp2", L"80");
    EXPECT_FALSE(comparisonAgrees(object));
}

}  // namespace
