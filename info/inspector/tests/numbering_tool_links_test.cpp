// Quick-link properties in the numbering tool: the candidates offered
// below the project, and OK linking every object to the chosen one or,
// for the "none" line, taking it out of its current structure.

#include "numbering_tool_world.h"

#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace numbering_tool_links_test_cpp {

class NumberingToolLinksTest : public numberingtooltest::NumberingToolTest {
protected:
    void SetUp() override
    {
        NumberingToolTest::SetUp();
        plant = makeIn<zel_Project>(project());
        areaB = world("ZEL-AREA", L"B-2");
        areaA = world("ZEL-AREA", L"A-1");
        define("NF_AREA", "ZEL-PUMP", ow_PropertyDataType::TEXT, ow_PropertyAccessType::QUICKLINK)
            ->setUcFormula(zel_UcString(L"ZEL-AREA.P_name"));
        for (int i = 0; i < 3; ++i) {
            zel_WorldObject* pump = world("ZEL-PUMP", i == 0 ? L"P-1" : i == 1 ? L"P-2" : L"P-3");
            pump->setPropertyText(vc_String(L"NF_AREA"), vc_String(L""), false);
            table.objects.push_back(pump);
        }
    }
    zel_WorldObject* world(const char* type, const wchar_t* name)
    {
        zel_WorldObject* made = makeIn<zel_WorldObject>(project(), zel_String(type), 2);
        made->setName(zel_UcString(name));
        plant->addWorldObject(made);
        return made;
    }
    // The names of the structure major objects of a pump that are areas.
    static std::vector<std::wstring> areasOf(zel_PropertyObject* object)
    {
        vc_Collection<zel_PropertyObject> found;
        object->collectMajorObjectsBySpec(found, ow_LinkKind::STRUCTURE, zel_TokenString("ZEL-AREA", ":"),
                                          zel_TokenString("ZEL-AREA", ":"));
        std::vector<std::wstring> names;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            names.push_back(found.at(i)->name().asWChar());
        std::sort(names.begin(), names.end());
        return names;
    }
    void fill(int line)
    {
        zel_NumberingToolInfo tool;
        tool.prepare(&table);
        ASSERT_NE(tool.loadedDialog(), nullptr);
        ASSERT_TRUE(tool.linkMode());
        ASSERT_NE(tool.valueList(), nullptr);
        tool.valueList()->setSelection(line);
        tool.addEntry();
        tool.storeValues();
    }
    zel_Project* plant = nullptr;
    zel_WorldObject* areaA = nullptr;
    zel_WorldObject* areaB = nullptr;
    numberingtooltest::ObjectTable table{"NF_AREA", 0};
};

TEST_F(NumberingToolLinksTest, CandidatesFollowTheNoneLineInViewOrder)
{
    zel_NumberingToolInfo tool;
    tool.prepare(&table);
    ASSERT_NE(tool.loadedDialog(), nullptr);
    ASSERT_TRUE(tool.linkMode());
    ASSERT_NE(tool.valueList(), nullptr);
    const std::vector<std::wstring>& lines = tool.valueList()->entries();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], zel_LangInterface::langStr(L"TEXT_NONE").wstr());
    ASSERT_EQ(tool.linkCandidates().count(), 3u);
    EXPECT_EQ(tool.linkCandidates().at(0), nullptr);
    EXPECT_EQ(tool.linkCandidates().at(1), areaA) << "sorted by view string";
    EXPECT_EQ(tool.linkCandidates().at(2), areaB);
    // An entry naming an object closes the add button.
    tool.valueList()->setSelection(2);
    tool.addEntry();
    EXPECT_EQ(tool.chosenObject(), areaB);
    EXPECT_FALSE(tool.findControl(L"itemtolistbutton")->isEnabled());
    tool.deleteEntry();
    EXPECT_TRUE(tool.findControl(L"itemtolistbutton")->isEnabled());
}

TEST_F(NumberingToolLinksTest, OkLinksToTheChosenObjectAndNoneUnlinks)
{
    fill(1);
    for (zel_PropertyObject* pump : table.objects)
        EXPECT_EQ(areasOf(pump), std::vector<std::wstring>{L"A-1"});
    fill(0);
    for (zel_PropertyObject* pump : table.objects)
        EXPECT_TRUE(areasOf(pump).empty());
}

// A link formula's condition compares each candidate's property with the edited object's property by the
// operator, as lists and reports compare: "LIKE" takes the edited object's text as a filter, a candidate
// without the compared property stays, and a missing edited-object property reads the word as a value.
TEST_F(NumberingToolLinksTest, TheLinkConditionComparesTheCandidatesAsListsDo)
{
    zel_WorldObject* areaC = world("ZEL-AREA", L"C-3");
    define("SIZE", "ZEL-AREA", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE);
    define("NF_FILTER", "ZEL-PUMP", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE);
    areaA->setPropertyText(vc_String(L"SIZE"), vc_String(L"10"), false);
    areaB->setPropertyText(vc_String(L"SIZE"), vc_String(L"20"), false);
    (void)areaC;  // no SIZE: it takes no part in the comparison
    for (zel_PropertyObject* pump : table.objects)
        pump->setPropertyText(vc_String(L"NF_FILTER"), vc_String(L"1*"), false);
    const auto candidates = [&](const wchar_t* formula) {
        table.objects[0]
            ->propertyManager()
            ->definition("NF_AREA", zel_String("ZEL-PUMP"))
            ->setUcFormula(zel_UcString(formula));
        zel_NumberingToolInfo tool;
        tool.prepare(&table);
        std::vector<std::wstring> names;
        if (!tool.loadedDialog() || !tool.linkMode())
            return names;
        for (std::uint32_t i = 1; i < tool.linkCandidates().count(); ++i)
            names.push_back(tool.linkCandidates().at(i)->name().asWChar());
        // Which candidates stay is the point here; their order is the view strings' (above).
        std::sort(names.begin(), names.end());
        return names;
    };
    const struct {
        const wchar_t* formula;
        std::vector<std::wstring> names;
    } cases[] = {
        {L"ZEL-AREA.P_name,SIZE,LIKE,NF_FILTER", {L"A-1", L"C-3"}},
        {L"ZEL-AREA.P_name,SIZE,NOTLIKE,NF_FILTER", {L"B-2", L"C-3"}},
        {L"ZEL-AREA.P_name,SIZE,>,15", {L"B-2", L"C-3"}},
        {L"ZEL-AREA.P_name,SIZE,<=,10", {L"A-1", L"C-3"}},
        {L"ZEL-AREA.P_name,SIZE,SAME,NF_FILTER", {L"C-3"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(candidates(c.formula), c.names) << std::wstring(c.formula);
}

}  // namespace numbering_tool_links_test_cpp
