// Writing the fill values: the composed texts per object, the counter that
// passes over objects left alone, limits, units and memo lines, and the
// base a number entry was made with.

#include "numbering_tool_world.h"

#include "zel_StepLine.h"

#include <gtest/gtest.h>

namespace numbering_tool_apply_test_cpp {

using numberingtooltest::NumberingToolTest;
using numberingtooltest::ObjectTable;

class NumberingToolApplyTest : public NumberingToolTest {
protected:
    // The values of the property of every object, as "name=value" lines.
    static std::vector<std::wstring> written(const ObjectTable& table, const char* property)
    {
        std::vector<std::wstring> lines;
        for (zel_PropertyObject* object : table.objects)
            lines.push_back(std::wstring(object->name().asWChar()) + L"=" + valueOf(object, property));
        return lines;
    }
    zel_WorldObject* named(const char* type, const wchar_t* name)
    {
        zel_WorldObject* made = object(type);
        made->setName(zel_UcString(name));
        return made;
    }
    static void addText(zel_NumberingToolInfo& tool, const wchar_t* text)
    {
        tool.selectSheet0();
        ASSERT_NE(tool.textLine(), nullptr);
        tool.textLine()->setText(text);
        tool.addEntry();
    }
    static void addNumber(zel_NumberingToolInfo& tool, double begin, double increment)
    {
        tool.selectSheet1();
        auto* b = kit_cast<zel_StepLine>(tool.findControl(L"beginvaluestepline"));
        auto* i = kit_cast<zel_StepLine>(tool.findControl(L"incrementstepline"));
        ASSERT_NE(b, nullptr);
        ASSERT_NE(i, nullptr);
        b->setValue(begin);
        i->setValue(increment);
        tool.onEndValueChosen();
        tool.onBeginValueChanged();
        tool.addEntry();
    }
};

// Five objects, one read-only and one whose number lies above its
// maximum: both keep their values, the others are numbered on without a
// gap, and the maximum is reported once.
TEST_F(NumberingToolApplyTest, ApplyPassOverFiveObjectsSkipsReadOnlyAndOverMaximum)
{
    define("NF_NO", "ZEL-PUMP", ow_PropertyDataType::INTEGER, ow_PropertyAccessType::EDITABLE)->setMaximum(100);
    define("NF_NO", "ZEL-VALV", ow_PropertyDataType::INTEGER, ow_PropertyAccessType::READONLY);
    define("NF_NO", "ZEL-TANK", ow_PropertyDataType::INTEGER, ow_PropertyAccessType::EDITABLE)->setMaximum(1);
    ObjectTable table("P_name;NF_NO", 1);
    table.objects = {named("ZEL-PUMP", L"P1"), named("ZEL-VALV", L"V1"), named("ZEL-TANK", L"T1"),
                     named("ZEL-PUMP", L"P2"), named("ZEL-PUMP", L"P3")};
    const wchar_t* before[] = {L"0", L"5", L"0", L"2", L"0"};
    for (std::size_t i = 0; i < table.objects.size(); ++i)
        setValue(table.objects[i], "NF_NO", before[i]);

    zel_NumberingToolInfo tool;
    tool.prepare(&table);
    ASSERT_NE(tool.loadedDialog(), nullptr);
    EXPECT_EQ(tool.objectCount(), 4) << "the read-only object is not counted";
    addNumber(tool, 1, 1);
    tool.storeValues();

    const std::vector<std::wstring> golden = {L"P1=1", L"V1=5", L"T1=0", L"P2=2", L"P3=3"};
    EXPECT_EQ(written(table, "NF_NO"), golden);
    const std::vector<std::wstring> shown = {zel_LangInterface::langStr(L"HINT_VALUEHIGHERMAX_NOCHANGE").wstr()};
    EXPECT_EQ(messages->messages, shown);
}

TEST_F(NumberingToolApplyTest, TextAndNumberEntriesComposeInListOrder)
{
    define("NF_TAG", "ZEL-PUMP", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE);
    define("NF_TAG", "ZEL-VALV", ow_PropertyDataType::TEXT, ow_PropertyAccessType::READONLY);
    ObjectTable table("NF_TAG", 0);
    table.objects = {named("ZEL-PUMP", L"A"), named("ZEL-VALV", L"B"), named("ZEL-PUMP", L"C"), named("ZEL-PUMP", L"D"),
                     named("ZEL-PUMP", L"E")};
    for (zel_PropertyObject* o : table.objects)
        setValue(o, "NF_TAG", L"old");
    zel_NumberingToolInfo tool;
    tool.prepare(&table);
    ASSERT_NE(tool.loadedDialog(), nullptr);
    addText(tool, L"P-");
    addNumber(tool, 1, 1);
    addText(tool, L"");
    EXPECT_EQ(tool.entryLines(), (std::vector<std::wstring>{L"P-", L"1.00", L"$EMPTY$"}));
    tool.storeValues();
    const std::vector<std::wstring> golden = {L"A=P-1", L"B=old", L"C=P-2", L"D=P-3", L"E=P-4"};
    EXPECT_EQ(written(table, "NF_TAG"), golden);
}

// An object that already holds its text is not written but counts; an
// entry made in base 8 writes octal digits whatever base is chosen later.
TEST_F(NumberingToolApplyTest, EqualValuesCountAndEntriesKeepTheirBase)
{
    define("NF_TAG", "ZEL-PUMP", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE);
    ObjectTable table("NF_TAG", 0);
    table.objects = {named("ZEL-PUMP", L"A"), named("ZEL-PUMP", L"B"), named("ZEL-PUMP", L"C")};
    for (zel_PropertyObject* o : table.objects)
        setValue(o, "NF_TAG", L"7");
    zel_NumberingToolInfo tool;
    tool.prepare(&table);
    ASSERT_NE(tool.loadedDialog(), nullptr);
    auto* base = kit_cast<zel_PropertyValueBox>(tool.findControl(L"baseString"));
    ASSERT_NE(base, nullptr);
    base->setSelection(2);
    tool.onBaseChosen();
    addNumber(tool, 7, 1);
    base->setSelection(3);
    tool.onBaseChosen();
    EXPECT_EQ(tool.numberBase(), 16);
    tool.storeValues();
    EXPECT_EQ(written(table, "NF_TAG"), (std::vector<std::wstring>{L"A=7", L"B=10", L"C=11"}));
}

TEST_F(NumberingToolApplyTest, LettersCountPastZz)
{
    define("NF_TAG", "ZEL-PUMP", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE);
    ObjectTable table("NF_TAG", 0);
    table.objects = {named("ZEL-PUMP", L"A"), named("ZEL-PUMP", L"B")};
    for (zel_PropertyObject* o : table.objects)
        setValue(o, "NF_TAG", L"-");
    zel_NumberingToolInfo tool;
    tool.prepare(&table);
    ASSERT_NE(tool.loadedDialog(), nullptr);
    auto* first = kit_cast<zel_PropertyValueBox>(tool.findControl(L"firstletterlist"));
    ASSERT_NE(first, nullptr);
    tool.selectSheet2();
    tool.onEndLetterChosen();
    first->setSelection(701);
    tool.onFirstLetterChanged();
    tool.addEntry();
    tool.storeValues();
    EXPECT_EQ(written(table, "NF_TAG"), (std::vector<std::wstring>{L"A=ZZ", L"B=AAA"}));
}

TEST_F(NumberingToolApplyTest, MemoLinesAndMagnitudeUnits)
{
    define("NF_MEMO", "ZEL-PUMP", ow_PropertyDataType::MEMO, ow_PropertyAccessType::EDITABLE);
    ObjectTable table("NF_MEMO", 0);
    table.objects = {named("ZEL-PUMP", L"A")};
    setValue(table.objects[0], "NF_MEMO", L"-");
    zel_NumberingToolInfo tool;
    tool.prepare(&table);
    ASSERT_NE(tool.loadedDialog(), nullptr);
    addText(tool, L"one||");
    addText(tool, L"two");
    tool.storeValues();
    EXPECT_EQ(valueOf(table.objects[0], "NF_MEMO"), L"one\r\ntwo");
}

}  // namespace numbering_tool_apply_test_cpp
