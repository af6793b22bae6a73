// The numbering tool's dialog on the headless core: its start values, the
// mode of the text sheet, the fill list and its preview, Enter and the
// table preview.

#include "numbering_tool_world.h"

#include "giu_SuiteDialogs.h"
#include "kit_Window.h"
#include "ow_GlobalElements.h"
#include "zel_NumberingToolInfo_memo.h"
#include "zel_StepLine.h"
#include "zel_UnitElement.h"

#include <gtest/gtest.h>

#include <fstream>

namespace numbering_tool_dialog_test_cpp {

using numberingtooltest::NumberingToolTest;
using numberingtooltest::ObjectTable;

class NumberingToolDialogTest : public NumberingToolTest {
protected:
    void objects(ObjectTable& table, const char* type, const char* property, int count)
    {
        for (int i = 0; i < count; ++i) {
            zel_WorldObject* made = object(type);
            setValue(made, property, L"-");
            table.objects.push_back(made);
        }
    }
    static std::wstring text(zel_NumberingToolInfo& tool, const wchar_t* name)
    {
        VWindow* control = tool.findControl(name);
        return control != nullptr ? control->text() : L"<none>";
    }
    static zel_StepLine* step(zel_NumberingToolInfo& tool, const wchar_t* name)
    {
        return kit_cast<zel_StepLine>(tool.findControl(name));
    }
    static zel_PropertyValueBox* box(zel_NumberingToolInfo& tool, const wchar_t* name)
    {
        return kit_cast<zel_PropertyValueBox>(tool.findControl(name));
    }
    static void addText(zel_NumberingToolInfo& tool, const wchar_t* text)
    {
        tool.selectSheet0();
        tool.textLine()->setText(text);
        tool.addEntry();
    }
    static void addNumber(zel_NumberingToolInfo& tool, double begin, double end, bool zeros, int pattern)
    {
        tool.selectSheet1();
        step(tool, L"beginvaluestepline")->setValue(begin);
        step(tool, L"endvaluestepline")->setValue(end);
        tool.onIncrementValueChosen();
        tool.onEndValueChanged();
        kit_cast<VCheckBox>(tool.findControl(L"addnulltonumber"))->setChecked(zeros);
        tool.rebuildZeroList();
        if (zeros)
            box(tool, L"nulllistforadding")->setSelection(pattern);
        tool.addEntry();
    }
};

TEST_F(NumberingToolDialogTest, StartValuesFollowTheFillableObjects)
{
    define("NF_TAG", "ZEL-PUMP", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE);
    define("NF_TAG", "ZEL-VALV", ow_PropertyDataType::TEXT, ow_PropertyAccessType::READONLY);
    struct Case {
        int pumps, valves;
        const wchar_t* count;
        double end;
    };
    for (const Case& c : {Case{3, 2, L"3", 3}, Case{0, 2, L"0", 0}}) {
        ObjectTable table("NF_TAG", 0);
        objects(table, "ZEL-PUMP", "NF_TAG", c.pumps);
        objects(table, "ZEL-VALV", "NF_TAG", c.valves);
        zel_NumberingToolInfo tool;
        tool.prepare(&table);
        ASSERT_NE(tool.loadedDialog(), nullptr);
        EXPECT_EQ(text(tool, L"numberofobjects"), c.count);
        EXPECT_EQ(text(tool, L"propertyname"), L"NF_TAG");
        EXPECT_DOUBLE_EQ(double(step(tool, L"endvaluestepline")->getValue()), c.end);
        EXPECT_DOUBLE_EQ(double(step(tool, L"beginvaluestepline")->getValue()), 1);
        EXPECT_FALSE(tool.findControl(L"beginvaluestepline")->isEnabled()) << "the begin value is derived";
        EXPECT_EQ(box(tool, L"firstletterlist")->count(), 702);
        EXPECT_EQ(box(tool, L"endletterlist")->selection(), c.pumps - 1);
        EXPECT_FALSE(tool.linkMode());
        EXPECT_FALSE(tool.unitMode());
        EXPECT_NE(tool.textLine(), nullptr) << "text mode keeps the text line";
    }
}

TEST_F(NumberingToolDialogTest, ModeOfTheTextSheetFollowsTheProperty)
{
    struct Case {
        const char* name;
        int dataType;
        int access;
        const char* steps;
        bool list, unit, link;
    };
    const Case cases[] = {
        {"NF_TEXT", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE, "", false, false, false},
        {"NF_LIST", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE, "red;green;blue", true, false, false},
        {"NF_MAGLIST", ow_PropertyDataType::MAGNITUDE, ow_PropertyAccessType::EDITABLE, "1;2", true, false, false},
        {"NF_MAG", ow_PropertyDataType::MAGNITUDE, ow_PropertyAccessType::EDITABLE, "", false, true, false},
        {"NF_QMAG", ow_PropertyDataType::MAGNITUDE, ow_PropertyAccessType::QUICKLINK, "", false, true, false},
        {"NF_LINK", ow_PropertyDataType::TEXT, ow_PropertyAccessType::QUICKLINK, "", false, false, true},
    };
    for (const Case& c : cases) {
        ow_PropertyDefinition* definition = define(c.name, "ZEL-PUMP", c.dataType, c.access);
        definition->setStep(zel_TokenString(c.steps, ";"));
        definition->setUcUnit(zel_UcString("m"));
        ObjectTable table(c.name, 0);
        objects(table, "ZEL-PUMP", c.name, 2);
        zel_NumberingToolInfo tool;
        tool.prepare(&table);
        ASSERT_NE(tool.loadedDialog(), nullptr);
        EXPECT_EQ(tool.unitMode(), c.unit) << c.name;
        EXPECT_EQ(tool.linkMode(), c.link) << c.name;
        EXPECT_EQ(tool.valueList() != nullptr, c.list || c.unit || c.link) << c.name;
        EXPECT_EQ(tool.textLine() != nullptr, !c.list && !c.link) << c.name;
        const bool sheetsOpen = !c.unit && !c.link;
        EXPECT_EQ(tool.findControl(L"sheetbutton2")->isEnabled(), sheetsOpen) << c.name;
        if (c.list) {
            ASSERT_NE(tool.valueList(), nullptr);
            EXPECT_EQ(tool.valueList()->count(), zel_TokenString(c.steps, ";").wordNumber()) << c.name;
            // A quick filter line, not a plain list: its drop-down opens as
            // wide as itself, not as the dialog.
            EXPECT_FALSE(tool.valueList()->isPlain()) << c.name;
            EXPECT_EQ(tool.valueList()->notification(zel_QuickEditLine::kDropDownOpen), 1) << c.name;
            EXPECT_EQ(zel_QuickEditLine::dropDownWidth(), tool.valueList()->frame().width) << c.name;
        }
        if (c.link) {
            ASSERT_NE(tool.valueList(), nullptr);
            EXPECT_EQ(tool.valueList()->entries().front(), zel_LangInterface::langStr(L"TEXT_NONE").wstr());
        }
    }
}

TEST_F(NumberingToolDialogTest, PreviewComposesTheFirstAndTheLastText)
{
    define("NF_TAG", "ZEL-PUMP", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE);
    ObjectTable table("NF_TAG", 0);
    objects(table, "ZEL-PUMP", "NF_TAG", 12);
    zel_NumberingToolInfo tool;
    tool.prepare(&table);
    ASSERT_NE(tool.loadedDialog(), nullptr);
    addText(tool, L"R-");
    addNumber(tool, 1, 12, true, 0);
    addText(tool, L"/A");
    EXPECT_EQ(text(tool, L"firstentrypreview"), L"R-01/A");
    EXPECT_EQ(text(tool, L"lastentrypreview"), L"R-12/A");

    // Moving, reversing and deleting keep list and entries together.
    tool.onEntrySelected(2);
    tool.moveEntryDown();
    EXPECT_EQ(tool.entryLines(), (std::vector<std::wstring>{L"R-", L"1.00", L"/A"})) << "the last line stays";
    tool.moveEntryUp();
    EXPECT_EQ(tool.entryLines(), (std::vector<std::wstring>{L"R-", L"/A", L"1.00"}));
    EXPECT_EQ(text(tool, L"firstentrypreview"), L"R-/A01");
    tool.reverseEntries();
    EXPECT_EQ(tool.entryLines(), (std::vector<std::wstring>{L"1.00", L"/A", L"R-"}));
    EXPECT_EQ(text(tool, L"lastentrypreview"), L"12/AR-");
    EXPECT_EQ(tool.currentKind(), zel_NumberingToolInfo::NumberKind) << "the first entry is shown on its sheet";
    tool.onEntrySelected(0);
    tool.deleteEntry();
    EXPECT_EQ(tool.entryLines(), (std::vector<std::wstring>{L"/A", L"R-"}));
    EXPECT_EQ(tool.entryCount(), 2);
    EXPECT_EQ(text(tool, L"firstentrypreview"), L"/AR-");
    tool.deleteEntry();
    tool.deleteEntry();
    EXPECT_EQ(tool.entryCount(), 0);
    EXPECT_EQ(text(tool, L"firstentrypreview"), L"");
    EXPECT_TRUE(tool.findControl(L"itemtolistbutton")->isEnabled());
}

// A number entry keeps the base it was made with in the preview too, so
// that the preview shows what OK writes.
TEST_F(NumberingToolDialogTest, PreviewUsesTheEntrysBaseAndLettersCount)
{
    define("NF_TAG", "ZEL-PUMP", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE);
    ObjectTable table("NF_TAG", 0);
    objects(table, "ZEL-PUMP", "NF_TAG", 5);
    zel_NumberingToolInfo tool;
    tool.prepare(&table);
    ASSERT_NE(tool.loadedDialog(), nullptr);
    addNumber(tool, 10, 15, false, 0);
    box(tool, L"baseString")->setSelection(3);
    tool.onBaseChosen();
    EXPECT_EQ(text(tool, L"lastentrypreview"), L"15");
    tool.refreshPreview();
    EXPECT_EQ(text(tool, L"firstentrypreview"), L"10") << "made in base 10, previewed in base 10";
    tool.deleteEntry();

    // Letters: first "A", increment 2, five objects: "A" to "I".
    tool.selectSheet2();
    tool.onEndLetterChosen();
    step(tool, L"incrementletterstepline")->setInt(2);
    tool.onFirstLetterChanged();
    EXPECT_EQ(box(tool, L"endletterlist")->selection(), 8);
    tool.addEntry();
    EXPECT_EQ(text(tool, L"firstentrypreview"), L"A");
    EXPECT_EQ(text(tool, L"lastentrypreview"), L"I");
    // An end beyond "ZZZ" is refused and the last letters come back.
    step(tool, L"incrementletterstepline")->setInt(5000);
    tool.onFirstLetterChanged();
    EXPECT_EQ(box(tool, L"endletterlist")->selection(), 8);
    EXPECT_EQ(step(tool, L"incrementletterstepline")->getInt(), 2);
    const std::vector<std::wstring> told = {zel_LangInterface::langStr(L"ERROR_INVVAL").wstr()};
    EXPECT_EQ(messages->messages, told) << "the user whose choice jumps back is told why";
}

// The letter sheet keeps first letter, increment and end consistent for four
// objects whichever of the three is derived; a choice that does not fit is
// refused, told, and the last accepted letters come back.
TEST_F(NumberingToolDialogTest, LetterChoicesAreDerivedOrRefused)
{
    define("NF_TAG", "ZEL-PUMP", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE);
    ObjectTable table("NF_TAG", 0);
    objects(table, "ZEL-PUMP", "NF_TAG", 4);
    struct Case {
        const char* what;
        char derived;  // 'f' first, 'i' increment, 'e' end
        char changed;  // the control the user changes
        int first, increment, end;
        int wantFirst, wantIncrement, wantEnd;
        bool refused;
    };
    const Case cases[] = {
        {"end G with the increment derived", 'i', 'e', 0, 1, 6, 0, 2, 6, false},
        {"end H is no multiple of three steps", 'i', 'e', 0, 1, 7, 0, 1, 3, true},
        {"first C with the end derived", 'e', 'f', 2, 3, 0, 2, 3, 11, false},
        {"end B with the first derived would lie before A", 'f', 'e', 0, 1, 1, 0, 1, 3, true},
        {"an increment keeps the end J and moves the first letter, though the end is derived", 'e', 'i', 0, 2, 9, 3, 2,
         9, false},
        {"an increment of 300 puts the end beyond the list but within ZZZ", 'e', 'i', 0, 300, 3, 0, 300, 900, false},
        {"an increment of 7000 puts the end beyond ZZZ", 'e', 'i', 0, 7000, 3, 0, 1, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages->messages.clear();
        zel_NumberingToolInfo tool;
        tool.prepare(&table);
        ASSERT_NE(tool.loadedDialog(), nullptr);
        tool.selectSheet2();
        ASSERT_EQ(box(tool, L"endletterlist")->selection(), 3) << "four objects start from A to D";
        if (c.derived == 'f')
            tool.onFirstLetterChosen();
        else if (c.derived == 'i')
            tool.onIncrementLetterChosen();
        else
            tool.onEndLetterChosen();
        if (c.changed == 'e') {
            box(tool, L"endletterlist")->setSelection(c.end);
            tool.onEndLetterChanged();
        } else if (c.changed == 'f') {
            step(tool, L"incrementletterstepline")->setInt(c.increment);
            box(tool, L"firstletterlist")->setSelection(c.first);
            tool.onFirstLetterChanged();
        } else {
            box(tool, L"firstletterlist")->setSelection(c.first);
            box(tool, L"endletterlist")->setSelection(c.end);
            step(tool, L"incrementletterstepline")->setInt(c.increment);
            tool.onLetterIncrementChanged();
        }
        EXPECT_EQ(tool.lastLetters(), (std::array<long long, 3>{c.wantFirst, c.wantIncrement, c.wantEnd}));
        EXPECT_EQ(step(tool, L"incrementletterstepline")->getInt(), c.wantIncrement);
        EXPECT_EQ(box(tool, L"firstletterlist")->selection(), c.wantFirst);
        if (c.wantEnd < 702) {
            EXPECT_EQ(box(tool, L"endletterlist")->selection(), c.wantEnd);
        }
        EXPECT_EQ(messages->messages.size(), c.refused ? 1u : 0u);
    }
}

// A step value with a display part is listed in the words the language gives
// it for the type and property; the value written is the part before "%". A
// value without display part is listed as it stands.
TEST_F(NumberingToolDialogTest, AStepValueWithADisplayPartIsListedInItsWords)
{
    wintest::TempDir texts;
    std::ofstream(texts.file("ENGLISH.lng"), std::ios::binary) << "ZEL-PUMP_NF_STATE_on=switched on\n";
    ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.wfile("ENGLISH.lng").c_str())));
    ow_PropertyDefinition* definition =
        define("NF_STATE", "ZEL-PUMP", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE);
    definition->setStep(zel_TokenString("on%Switched;off", ";"));
    ObjectTable table("NF_STATE", 0);
    objects(table, "ZEL-PUMP", "NF_STATE", 2);
    zel_NumberingToolInfo tool;
    tool.prepare(&table);
    ASSERT_NE(tool.loadedDialog(), nullptr);
    ASSERT_NE(tool.valueList(), nullptr);
    const std::vector<std::wstring> listed = {L"switched on", L"off"};
    EXPECT_EQ(tool.valueList()->entries(), listed);
    tool.valueList()->setSelection(0);
    tool.addEntry();
    tool.storeValues();
    zel_LangInterface::clear();
    for (zel_PropertyObject* object : table.objects)
        EXPECT_EQ(valueOf(object, "NF_STATE"), L"on");
}

// With one object there is no step: a derived increment keeps its value
// instead of a division by a tiny number.
TEST_F(NumberingToolDialogTest, OneObjectKeepsTheIncrement)
{
    define("NF_TAG", "ZEL-PUMP", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE);
    ObjectTable table("NF_TAG", 0);
    objects(table, "ZEL-PUMP", "NF_TAG", 1);
    zel_NumberingToolInfo tool;
    tool.prepare(&table);
    ASSERT_NE(tool.loadedDialog(), nullptr);
    tool.onIncrementValueChosen();
    step(tool, L"incrementstepline")->setValue(3);
    step(tool, L"endvaluestepline")->setValue(7);
    tool.onEndValueChanged();
    EXPECT_DOUBLE_EQ(double(step(tool, L"incrementstepline")->getValue()), 3);
}

TEST_F(NumberingToolDialogTest, EnterAddsAnEntryAndTheTablePreviewEndsTheRun)
{
    define("NF_TAG", "ZEL-PUMP", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLE);
    ObjectTable table("NF_TAG", 0);
    objects(table, "ZEL-PUMP", "NF_TAG", 2);
    zel_NumberingToolInfo tool;
    tool.prepare(&table);
    ASSERT_NE(tool.loadedDialog(), nullptr);
    tool.textLine()->setText(L"X");
    EXPECT_EQ(tool.defaultAction(), 1);
    EXPECT_EQ(tool.entryLines(), std::vector<std::wstring>{L"X"});
    EXPECT_EQ(tool.wasCancelled(), 0) << "the dialog was not closed";
    tool.onTablePreview();
    EXPECT_EQ(tool.isPreviewRequested(), 1);
    tool.clearPreviewRequest();
    EXPECT_EQ(tool.isPreviewRequested(), 0);
    EXPECT_EQ(tool.entryCount(), 1) << "the entries stay for the next run";
}

// The memo editor's lines become text entries joined by "||".
class ScriptedMemo : public giu_SuiteDialogs {
public:
    void editMemo(vc_String& text, vc_String&, vc_String&, vc_String&, vc_String&, int&) override { text = answer; }
    vc_String answer;
};

TEST_F(NumberingToolDialogTest, MemoLinesBecomeTextEntries)
{
    define("NF_MEMO", "ZEL-PUMP", ow_PropertyDataType::MEMO, ow_PropertyAccessType::EDITABLE);
    ObjectTable table("NF_MEMO", 0);
    objects(table, "ZEL-PUMP", "NF_MEMO", 1);
    zel_NumberingToolInfo tool;
    tool.prepare(&table);
    ASSERT_NE(tool.loadedDialog(), nullptr);
    EXPECT_TRUE(tool.findControl(L"editmemo")->isEnabled());
    // The start-up installs the kit's dialogs, and whether an earlier test
    // took them out again depends on the order the tests run in.
    giu_SuiteDialogs::install(nullptr);
    tool.onEditMemo();
    EXPECT_EQ(tool.entryCount(), 0) << "the built-in editor is cancelled";
    ScriptedMemo memo;
    giu_SuiteDialogs::install(&memo);
    memo.answer = vc_String(L"one\r\ntwo\r\nthree");
    tool.onEditMemo();
    memo.answer = vc_String(L"alone");
    tool.onEditMemo();
    giu_SuiteDialogs::install(nullptr);
    EXPECT_EQ(tool.entryLines(), (std::vector<std::wstring>{L"one||", L"two||", L"three", L"alone"}));
    EXPECT_EQ(tool.textLine()->text(), L"");
    tool.storeValues();
    EXPECT_EQ(valueOf(table.objects[0], "NF_MEMO"), L"one\r\ntwo\r\nthreealone");
}

TEST_F(NumberingToolDialogTest, MemoEditorShowsTheTextAndCancelKeepsIt)
{
    giu_MemoEditor editor;
    ASSERT_TRUE(editor.prepare(vc_String(L"a\r\nb")));
    EXPECT_EQ(editor.findControl(L"memotext")->text(), L"a\nb");
    editor.findControl(L"memotext")->setText(L"x\ny\nz");
    EXPECT_EQ(editor.editedText().wstr(), L"x\r\ny\r\nz");
    editor.cancelPressed();
    EXPECT_EQ(editor.wasAccepted(), 0);
}

}  // namespace numbering_tool_dialog_test_cpp

namespace numbering_tool_dialog_test_cpp {

// Unit mode: the units of the magnitude's base unit beside the number, and
// changing the unit rewrites the number in it.
TEST_F(NumberingToolDialogTest, UnitListConvertsTheTypedNumber)
{
    ow_GlobalElements* elements = elementsOf(definitions());
    for (const auto& u : {std::pair{L"m", 1.0}, std::pair{L"mm", 0.001}, std::pair{L"cm", 0.01}})
        ASSERT_TRUE(elements->addUnitElement(
            makeIn<zel_UnitElement>(definitions(), zel_UcString(L"m"), zel_UcString(u.first), u.second, 0.0)));
    define("NF_LEN", "ZEL-PUMP", ow_PropertyDataType::MAGNITUDE, ow_PropertyAccessType::EDITABLE)
        ->setUcUnit(zel_UcString("m"));
    ObjectTable table("NF_LEN", 0);
    objects(table, "ZEL-PUMP", "NF_LEN", 2);
    zel_NumberingToolInfo tool;
    tool.prepare(&table);
    ASSERT_NE(tool.loadedDialog(), nullptr);
    ASSERT_TRUE(tool.unitMode());
    ASSERT_NE(tool.valueList(), nullptr);
    // The unit first, then the others of its base unit in the order the
    // elements give them.
    EXPECT_EQ(tool.valueList()->entries(), (std::vector<std::wstring>{L"m", L"cm", L"mm"}));
    // The unit list is a plain choice list: the user's choice of a unit on
    // screen reaches the tool, which converts the typed number.
    EXPECT_TRUE(tool.valueList()->isPlain());
    ui::Core& core = ui::Core::instance();
    tool.loadedDialog()->show();
    tool.textLine()->setText(L"2");
    ASSERT_TRUE(core.chooseItem(tool.valueList()->handle(), 1));
    EXPECT_EQ(tool.textLine()->text(), L"200.000000");
    tool.textLine()->setText(L"---");
    ASSERT_TRUE(core.chooseItem(tool.valueList()->handle(), 2));
    EXPECT_EQ(tool.textLine()->text(), L"---") << "an empty magnitude is never converted";
    tool.textLine()->setText(L"15");
    tool.addEntry();
    EXPECT_EQ(tool.entryLines(), std::vector<std::wstring>{L"15 mm"});
}

}  // namespace numbering_tool_dialog_test_cpp
