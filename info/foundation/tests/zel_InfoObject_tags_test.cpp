// Control tags: what each item of a tag text does to its window, and the
// items that do nothing.

#include "info_test_support.h"

#include "giu_Environment.h"
#include "zel_EditLines.h"
#include "zel_SldView.h"
#include "zel_StepLine.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"

#include <gtest/gtest.h>

namespace {

using infotest::InfoTest;
using infotest::RecordingInfoObject;

class TagTest : public InfoTest {
protected:
    void SetUp() override
    {
        InfoTest::SetUp();
        dialog = std::make_unique<RecordingInfoObject>();
        dialog->loadDialog(L"test.vrf", L"Tags");
        ASSERT_NE(dialog->loadedDialog(), nullptr);
    }
    void TearDown() override
    {
        dialog.reset();
        InfoTest::TearDown();
    }

    VWindow* control(const wchar_t* name)
    {
        VWindow* found = dialog->findControl(name);
        EXPECT_NE(found, nullptr) << std::string(name, name + std::wcslen(name));
        return found;
    }

    std::unique_ptr<RecordingInfoObject> dialog;
};

TEST_F(TagTest, TheFirstWordNamesTheControlAndTheOthersConfigureIt)
{
    VWindow* ok = control(L"okbutton");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), L"OK");
    EXPECT_TRUE(zel_InfoObject::isOnSheet(ok, 0));
    EXPECT_TRUE(zel_InfoObject::isOnSheet(ok, 39));
    ASSERT_NE(ok->font(), nullptr);
    EXPECT_EQ(ok->font()->face(), giu_uiFont().wstr());
    EXPECT_EQ(ok->font()->size(), 8) << "text without a font tag gets the UI font at size 8";
    const auto& tabs = dialog->tabControls();
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0], control(L"named")) << "tab:5 before tab:10";
    EXPECT_EQ(tabs[1], ok);
    EXPECT_EQ(dialog->tabOrders(), (std::vector<int32_t>{5, 10}));
}

TEST_F(TagTest, FontsFollowTheOrderOfTheItems)
{
    struct Case {
        const wchar_t* control;
        std::wstring face;
        int size;
        bool bold;
    };
    const Case cases[] = {
        {L"fontfirst", giu_uiFont().wstr(), 10, false},  // Helv: the environment's font, no second font
        {L"textfirst", L"Arial", 9, false},              // first the size-8 font, then Arial 9
        {L"bold", giu_uiBoldFont().wstr(), 12, true},
    };
    for (const Case& c : cases) {
        VWindow* window = control(c.control);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->font(), nullptr);
        EXPECT_EQ(window->font()->face(), c.face);
        EXPECT_EQ(window->font()->size(), c.size);
        EXPECT_EQ(window->font()->bold(), c.bold);
    }
    EXPECT_EQ(control(L"fontfirst")->text(), L"OK");
}

TEST_F(TagTest, ColoursAndBrushes)
{
    EXPECT_EQ(control(L"orange")->textColour(), VColor::Black) << "an unknown colour is black";
    EXPECT_EQ(control(L"red")->textColour(), VColor::Red);
    VBrush* hatched = control(L"red")->background();
    // findControl gives plain controls the button face; the tag's brush was
    // set before and is among the dialog's objects.
    EXPECT_EQ(hatched, giu_faceBrush);

    struct Case {
        const wchar_t* name;
        int number;
    };
    for (const Case& c :
         {Case{L"red", 13}, Case{L"white", 16}, Case{L"blue", 10}, Case{L"green", 11}, Case{L"cyan", 12},
          Case{L"yellow", 15}, Case{L"magenta", 14}, Case{L"Red", 0}, Case{L"orange", 0}})
        EXPECT_EQ(zel_InfoObject::colourOf(c.name), c.number);
    for (const Case& c :
         {Case{L"BackgroundPat", 0}, Case{L"DarkGreyPat", 2}, Case{L"LightGreyPat", 3}, Case{L"GreyPat", 4},
          Case{L"HorizontalPat", 5}, Case{L"VerticalPat", 6}, Case{L"ForeDiagPat", 7}, Case{L"BackDiagPat", 8},
          Case{L"CrossHatchPat", 9}, Case{L"DiagHatchPat", 10}, Case{L"Plain", 1}})
        EXPECT_EQ(zel_InfoObject::patternOf(c.name), c.number);
}

TEST_F(TagTest, BrushesFromTagsBeforeTheControlIsFound)
{
    // Without findControl (which sets the button face) the tag's brush shows.
    RecordingInfoObject fresh;
    fresh.loadDialog(L"test.vrf", L"Tags");
    VWindow* red = fresh.loadedDialog()->findWindow(L"red");
    ASSERT_NE(red, nullptr);
    ASSERT_NE(red->background(), nullptr);
    EXPECT_EQ(red->background()->pattern(), VPattern::CrossHatch);
    EXPECT_EQ(red->background()->patternRgb(), 0xFF0000);
    EXPECT_EQ(red->background()->backgroundRgb(), 0xFFFFFF);
    VWindow* plain = fresh.loadedDialog()->findWindow(L"plainbrush");
    ASSERT_NE(plain->background(), nullptr);
    EXPECT_EQ(plain->background()->pattern(), VPattern::Solid);
    EXPECT_EQ(plain->background()->fillRgb(), 0xFF0000) << "solid in the pattern colour";
}

TEST_F(TagTest, SheetKeysAndWordsWithoutMeaning)
{
    VWindow* first = control(L"first");
    EXPECT_EQ(first->sheetMask(0), 1u);
    EXPECT_EQ(first->sheetMask(1), 0u);
    VWindow* fortieth = control(L"fortieth");
    EXPECT_EQ(fortieth->sheetMask(0), 0u);
    EXPECT_EQ(fortieth->sheetMask(1), 1u << 7) << "sheet 39 is bit 7 of the second mask";
    VWindow* zero = control(L"zero");
    EXPECT_EQ(zero->sheetMask(0), 0u) << "G0 and Gx are no sheet keys";
    EXPECT_EQ(zero->sheetMask(1), 0u);
    EXPECT_NE(control(L"named"), nullptr) << "a second name is ignored";
}

TEST_F(TagTest, HelpTooltipAndTheSpecialControls)
{
    VWindow* help = control(L"help");
    ASSERT_NE(help->statusText(), nullptr);
    EXPECT_EQ(*help->statusText(), L"The name of the object");
    EXPECT_EQ(help->tipText(), L"Name");

    auto* step = kit_cast<zel_StepLine>(control(L"step"));
    ASSERT_NE(step, nullptr);
    EXPECT_DOUBLE_EQ(step->step(), 0.5);
    EXPECT_EQ(step->unit(), vc_String(L"mm"));
    EXPECT_EQ(step->decimals(), 2);
    EXPECT_DOUBLE_EQ(step->minimum(), 1);
    EXPECT_DOUBLE_EQ(step->maximum(), 9);
    EXPECT_EQ(step->valueText(), vc_String(L"4")) << "the step line shows the text the layout gave it";
    EXPECT_EQ(step->background(), giu_whiteBrush);

    auto* list = kit_cast<zel_StepLine>(control(L"list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->valueList(), vc_String(L"10:20:50"));
    EXPECT_EQ(list->valueText(), vc_String(L"10")) << "the first allowed value is shown";

    auto* edit = kit_cast<zel_PropertyEditLine>(control(L"edit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->propertyName(), vc_String(L"P_name"));

    auto* slides = kit_cast<zel_SldView>(control(L"slides"));
    ASSERT_NE(slides, nullptr);
    EXPECT_EQ(slides->slides(), vc_String(L"a:b:c"));
    EXPECT_EQ(slides->background(), giu_whiteBrush);

    EXPECT_EQ(control(L"combo")->frame().height, 100) << "a combo box's drop-down height";
    EXPECT_EQ(control(L"box")->background(), giu_faceBrush) << "a read-only edit box";
    EXPECT_EQ(control(L"list2")->background(), giu_whiteBrush);

    auto* table = kit_cast<zel_TableView>(control(L"table"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->tableModel(), nullptr);
    EXPECT_EQ(std::string(table->tableModel()->columnProperties().asChar()), "P_name:P_type");
    EXPECT_EQ(table->tableModel()->columnCount(), 2);
}

TEST_F(TagTest, ApplyingOneItemAtATime)
{
    VWindow* window = control(L"orange");
    struct Case {
        const wchar_t* item;
        std::function<bool(VWindow*)> check;
    };
    const Case cases[] = {
        {L"G12", [](VWindow* w) { return zel_InfoObject::isOnSheet(w, 11) && !zel_InfoObject::isOnSheet(w, 12); }},
        {L"G7abc", [](VWindow* w) { return zel_InfoObject::isOnSheet(w, 6); }},
        {L"text:BUTTON_CANCEL", [](VWindow* w) { return w->text() == L"Cancel"; }},
        {L"text", [](VWindow* w) { return w->text() == L"Cancel"; }},  // wrong part count: ignored
        {L"tooltip:TIP_NAME:extra", [](VWindow* w) { return w->tipText().empty(); }},
        {L"unknown:1", [](VWindow* w) { return w->text() == L"Cancel"; }},
    };
    for (const Case& c : cases) {
        dialog->applyTag(window, c.item);
        EXPECT_TRUE(c.check(window)) << std::string(c.item, c.item + std::wcslen(c.item));
    }
}

}  // namespace
