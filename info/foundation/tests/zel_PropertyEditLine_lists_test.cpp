// The property edit line's lists on a real stored object: the allowed
// values of a property (entries, the one selected, what a choice stores),
// and a magnitude's step line with its unit list (geometry, the units of
// one base unit, changing only the unit, limits in another unit, and a line
// left as shown).

#include "property_edit_line_world.h"

#include "zel_PropertyEditLine.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyValueBox.h"
#include "zel_StepLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel_PropertyEditLine_lists_test {

using Entries = std::vector<std::wstring>;

class PropertyEditLineListsTest : public propedittest::PropertyEditLineWorld {
protected:
    ow_PropertyDefinition* listed(const char* name, int dataType, const char* values, int access = 0,
                                  const wchar_t* unit = L"")
    {
        ow_PropertyDefinition* definition = define(name, dataType, access, unit);
        definition->setStep(zel_TokenString(values, ";"));
        return definition;
    }
    void numberFormat(const char* name, const char* pattern, const wchar_t* unit = L"")
    {
        auto* format = makeIn<zel_PropertyFormat>(project());
        format->setName(zel_UcString(name));
        format->setFormat(zel_String(pattern));
        if (*unit != 0)
            format->setUnit(zel_UcString(unit));
        ASSERT_TRUE(elementsOf(project())->addFormat(format));
    }
    double storedIn(const wchar_t* property, const wchar_t* unit)
    {
        zel_Property* value = pipe->getProperty(zel_UcString(property));
        double number = -1;
        EXPECT_NE(value, nullptr);
        if (value != nullptr) {
            EXPECT_TRUE(value->valueInUnit(zel_UcString(unit), number));
            pipe->deleteProperty(value);
        }
        return number;
    }
    // A length in mm shown with two decimals, holding the value.
    zel_PropertyEditLine* lengthLine(const wchar_t* value)
    {
        define("LENGTH", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
        numberFormat("LENGTH", "@.@@");
        setStored(L"LENGTH", value);
        return editLine(L"LENGTH");
    }
    std::wstring storedViewUnit(const wchar_t* property)
    {
        zel_Property* value = pipe->getProperty(zel_UcString(property));
        std::wstring unit = value != nullptr ? value->viewUnit().asWChar() : L"<none>";
        if (value != nullptr)
            pipe->deleteProperty(value);
        return unit;
    }
};

TEST_F(PropertyEditLineListsTest, AllowedValuesAreListedAndTheCurrentOneSelected)
{
    ow_PropertyDefinition* grade = define("GRADE", ow_PropertyDataType::REAL);
    numberFormat("GRADE", "@.@@");
    ow_PropertyDefinition* size = define("SIZE", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    ow_PropertyDefinition* kind = define("KIND", ow_PropertyDataType::TEXT);
    ow_PropertyDefinition* free = define("FREE", ow_PropertyDataType::TEXT, ow_PropertyAccessType::QUICKEDIT);
    struct Case {
        ow_PropertyDefinition* definition;
        const char* values;
        const wchar_t* stored;  // before the list was set, so that any value can be
        Entries entries;
        int selected;
        const wchar_t* shown;
        bool open;
    };
    const Case cases[] = {
        // The part before "%" formatted as a value of the property.
        {grade, "1%Low;2%High", L"2", {L"1.00", L"2.00"}, 1, L"2.00", true},
        // Words without "%" get the view unit.
        {size, "10;20;50", L"20", {L"10 mm", L"20 mm", L"50 mm"}, 1, L"20 mm", true},
        {size, "10;20;50", L"35", {L"10 mm", L"20 mm", L"50 mm"}, -1, L"35.00000000000000000000 mm", true},
        {kind, "steel;cast iron", L"cast iron", {L"steel", L"cast iron"}, 1, L"cast iron", true},
        {kind, "steel;cast iron", L"brass", {L"steel", L"cast iron"}, -1, L"brass", true},
        // A list the user may also type into does not open by itself.
        {free, "steel;cast iron", L"steel", {L"steel", L"cast iron"}, 0, L"steel", false},
    };
    for (const Case& c : cases) {
        const std::wstring property = zel_UcString(c.definition->name().asChar()).asWChar();
        SCOPED_TRACE(testing::Message() << c.definition->name().asChar() << " " << c.values);
        c.definition->setStep(zel_TokenString("", ";"));
        setStored(property.c_str(), c.stored);
        c.definition->setStep(zel_TokenString(c.values, ";"));
        zel_PropertyEditLine* line = editLine(property.c_str());
        ASSERT_NE(line->valueBox(), nullptr);
        EXPECT_EQ(line->stepLine(), nullptr) << "a listed number is chosen, not stepped";
        EXPECT_EQ(line->valueBox()->entries(), c.entries);
        EXPECT_EQ(core.info(line->valueBox()->handle())->items, c.entries) << "what the presenter draws";
        EXPECT_EQ(line->valueBox()->selection(), c.selected);
        EXPECT_EQ(line->valueBox()->text(), c.shown);
        EXPECT_EQ(line->isListOpen(), c.open);
        EXPECT_EQ(line->valueBox()->frame(), (VFrame{0, 0, 301, 20}));
        EXPECT_EQ(line->valueBox()->listHeight(), 300);
        delete line;
    }
}

TEST_F(PropertyEditLineListsTest, ChoosingAnAllowedValueStoresIt)
{
    listed("GRADE", ow_PropertyDataType::TEXT, "1%Low;2%High");
    listed("SIZE", ow_PropertyDataType::MAGNITUDE, "10;20;50", 0, L"mm");
    numberFormat("SIZE", "@.@@", L"mm");
    listed("FREE", ow_PropertyDataType::TEXT, "steel;cast iron", ow_PropertyAccessType::QUICKEDIT);
    listed("FIXEDLIST", ow_PropertyDataType::TEXT, "steel;cast iron");

    // Only the part before "%" is stored.
    setStored(L"GRADE", L"2");
    zel_PropertyEditLine* grade = editLine(L"GRADE");
    grade->valueBox()->choose(0);
    EXPECT_FALSE(grade->isListOpen());
    EXPECT_TRUE(grade->commitValue());
    EXPECT_EQ(valueOf(L"GRADE"), L"1");
    EXPECT_FALSE(grade->commitValue()) << "the same choice again stores nothing";

    // A listed magnitude: number and unit of the entry.
    setStored(L"SIZE", L"20");
    zel_PropertyEditLine* size = editLine(L"SIZE");
    size->valueBox()->choose(2);
    EXPECT_TRUE(size->commitValue());
    EXPECT_DOUBLE_EQ(storedIn(L"SIZE", L"mm"), 50);

    // Typed text that is no entry is stored as typed, where typing is allowed.
    setStored(L"FREE", L"steel");
    zel_PropertyEditLine* free = editLine(L"FREE");
    EXPECT_TRUE(free->editableList());
    EXPECT_TRUE(free->valueBox()->typeText(L"bronze"));
    EXPECT_TRUE(free->commitValue());
    EXPECT_EQ(valueOf(L"FREE"), L"bronze");
    // Typed text that names an entry chooses it.
    EXPECT_TRUE(free->valueBox()->typeText(L"cast iron"));
    EXPECT_TRUE(free->commitValue());
    EXPECT_EQ(free->valueBox()->selection(), 1);
    EXPECT_EQ(valueOf(L"FREE"), L"cast iron");

    setStored(L"FIXEDLIST", L"steel");
    zel_PropertyEditLine* fixed = editLine(L"FIXEDLIST");
    EXPECT_FALSE(fixed->editableList());
    EXPECT_FALSE(fixed->valueBox()->typeText(L"bronze"));
    EXPECT_FALSE(fixed->commitValue());
    EXPECT_EQ(valueOf(L"FIXEDLIST"), L"steel");
}

TEST_F(PropertyEditLineListsTest, AMagnitudeHasAStepLineAndTheUnitsOfItsBaseUnit)
{
    define("LENGTH", ow_PropertyDataType::MAGNITUDE, 0, L"mm")->setStep(zel_TokenString("0.5", ";"));
    numberFormat("LENGTH", "@.@@");
    define("ODD", ow_PropertyDataType::MAGNITUDE, 0, L"parsec");
    setStored(L"LENGTH", L"1500");
    setStored(L"ODD", L"3");
    VFont font(L"Segoe UI", 8);
    top->setFont(&font);
    zel_PropertyEditLine* line = editLine(L"LENGTH");
    line->setFont(&font);
    line->loadValue();
    ASSERT_NE(line->stepLine(), nullptr);
    ASSERT_NE(line->valueBox(), nullptr);
    // Two thirds of 301 for the number, the rest (one pixel over) for the unit.
    EXPECT_EQ(line->stepLine()->frame(), (VFrame{0, 0, 200, 20}));
    EXPECT_EQ(line->valueBox()->frame(), (VFrame{199, 0, 102, 20}));
    EXPECT_EQ(line->stepLine()->step(), 0.5);
    EXPECT_EQ(line->stepLine()->unit().wstr(), L"mm");
    EXPECT_EQ(line->stepLine()->valueText().wstr(), L"1500.00");
    EXPECT_EQ(line->valueBox()->entries(), (Entries{L"mm", L"cm", L"ft", L"in", L"m"}));
    EXPECT_EQ(line->valueBox()->selection(), 0);
    // The widest entry (5 pixels a character in that font), plus 10.
    EXPECT_EQ(line->valueBox()->dropDownWidth(), 2 * 5 + 10);

    // A unit the database does not know: no units to choose from.
    zel_PropertyEditLine* odd = editLine(L"ODD");
    ASSERT_NE(odd->valueBox(), nullptr);
    EXPECT_TRUE(odd->valueBox()->entries().empty());
}

TEST_F(PropertyEditLineListsTest, AMagnitudeLeftAsShownStoresNothing)
{
    zel_PropertyEditLine* line = lengthLine(L"12.3456");
    ASSERT_NE(line->stepLine(), nullptr);
    EXPECT_EQ(line->stepLine()->valueText().wstr(), L"12.35") << "shown with the property's decimals";
    line->setCommitOnLeave(true);
    EXPECT_FALSE(line->commitValue());
    line->focusLost();
    EXPECT_EQ(valueOf(L"LENGTH"), L"12.3456") << "never rounded by a leave";
    EXPECT_FALSE(line->stored());
}

TEST_F(PropertyEditLineListsTest, ChangingOnlyTheUnitStoresTheValueWithTheNewViewUnit)
{
    zel_PropertyEditLine* line = lengthLine(L"1500");
    ASSERT_NE(line->valueBox(), nullptr);
    const int metres = line->valueBox()->find(L"m");
    ASSERT_GE(metres, 0);
    // Chosen by the user in the drawn list.
    ASSERT_TRUE(core.chooseItem(line->valueBox()->handle(), metres));
    EXPECT_EQ(line->stepLine()->unit().wstr(), L"m");
    EXPECT_EQ(line->stepLine()->valueText().wstr(), L"1.50") << "the same length in metres";
    EXPECT_TRUE(line->commitValue());
    EXPECT_DOUBLE_EQ(storedIn(L"LENGTH", L"mm"), 1500);
    EXPECT_EQ(storedViewUnit(L"LENGTH"), L"m");
}

TEST_F(PropertyEditLineListsTest, AUnitChangeAloneIsAChange)
{
    // Nothing long is the same number in every unit: only the unit tells.
    zel_PropertyEditLine* line = lengthLine(L"0");
    EXPECT_FALSE(line->commitValue()) << "as shown";
    ASSERT_TRUE(core.chooseItem(line->valueBox()->handle(), line->valueBox()->find(L"cm")));
    EXPECT_EQ(line->stepLine()->valueText().wstr(), L"0.00");
    EXPECT_TRUE(line->commitValue());
    EXPECT_EQ(storedViewUnit(L"LENGTH"), L"cm");
    EXPECT_DOUBLE_EQ(storedIn(L"LENGTH", L"mm"), 0);
}

TEST_F(PropertyEditLineListsTest, ALinkedPropertyTakesTypedTextWhenItsLinkedDefinitionDoes)
{
    ow_PropertyDefinition* typed = newDefinition(project(), "LABEL", "ZEL-AREA");
    typed->setAccessType(ow_PropertyAccessType::QUICKEDIT);
    newDefinition(project(), "CODE", "ZEL-AREA")->setAccessType(ow_PropertyAccessType::EDITABLE);
    struct Case {
        const char* property;
        const wchar_t* formula;
        bool editable;
    };
    const Case cases[] = {
        {"AREALABEL", L"LINKEDPROP(ZEL-AREA,STRUCTURE,LABEL)", true},
        {"AREACODE", L"LINKEDPROP(ZEL-AREA,STRUCTURE,CODE)", false},
        {"NOFORMULA", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        ow_PropertyDefinition* linked =
            listed(c.property, ow_PropertyDataType::TEXT, "north;south", ow_PropertyAccessType::LINKSUBPROP);
        linked->setUcFormula(zel_UcString(c.formula));
        const std::wstring name = zel_UcString(c.property).asWChar();
        pipe->setPropertyText(vc_String(name.c_str()), vc_String(L""), false);
        zel_PropertyEditLine* line = editLine(name.c_str());
        ASSERT_NE(line->valueBox(), nullptr);
        EXPECT_EQ(line->editableList(), c.editable);
        EXPECT_EQ(line->valueBox()->isEditable(), c.editable);
        EXPECT_EQ(line->isListOpen(), !c.editable);
        delete line;
    }
}

TEST_F(PropertyEditLineListsTest, MagnitudeLimitsHoldInAnyUnit)
{
    ow_PropertyDefinition* length = define("LENGTH", ow_PropertyDataType::MAGNITUDE, 0, L"mm");
    length->setMinimum(10);
    length->setMaximum(100);
    struct Case {
        const wchar_t* unit;
        const wchar_t* entry;
        double storedMm;
        const wchar_t* hint;
    };
    const Case cases[] = {
        {L"mm", L"50", 50, nullptr},
        {L"mm", L"5", 10, L"Below the minimum"},
        {L"cm", L"0.5", 10, L"Below the minimum"},
        {L"m", L"0.5", 100, L"Above the maximum"},
        {L"cm", L"9", 90, nullptr},
        {L"mm", L"100", 100, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedMm << " mm expected from the case in unit "
                                        << (c.unit[0] == L'm' ? (c.unit[1] == L'm' ? "mm" : "m") : "cm"));
        setStored(L"LENGTH", L"40");
        hints.hints.clear();
        zel_PropertyEditLine* line = editLine(L"LENGTH");
        line->valueBox()->choose(line->valueBox()->find(c.unit));
        line->stepLine()->setValueText(vc_String(c.entry));
        EXPECT_TRUE(line->commitValue());
        EXPECT_NEAR(storedIn(L"LENGTH", L"mm"), c.storedMm, 1e-9);
        EXPECT_EQ(hints.hints, c.hint != nullptr ? Entries{c.hint} : Entries{});
        delete line;
    }
}

}  // namespace zel_PropertyEditLine_lists_test
