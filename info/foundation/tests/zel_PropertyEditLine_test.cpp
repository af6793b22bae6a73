// The property edit line over a real stored object: which editor a load
// chooses, and what a commit stores (limits with their hints, the empty
// marker, typed numbers, a yes/no box, unchanged entries, fixed and TIME
// properties), each commit one "EDIT_PROP" command.

#include "property_edit_line_world.h"

#include "kit.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "zel_CheckBox.h"
#include "zel_EditLine.h"
#include "zel_ErrorManager.h"
#include "zel_Property.h"
#include "zel_PropertyEditLine.h"
#include "zel_PropertyValueBox.h"
#include "zel_StepLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zel_PropertyEditLine_test {

class PropertyEditLineTest : public propedittest::PropertyEditLineWorld {
protected:
    void SetUp() override
    {
        PropertyEditLineWorld::SetUp();
        define("COUNT", ow_PropertyDataType::INTEGER);
        ow_PropertyDefinition* limited = define("LIMITED", ow_PropertyDataType::INTEGER);
        limited->setMinimum(1);
        limited->setMaximum(10);
        ow_PropertyDefinition* ratio = define("RATIO", ow_PropertyDataType::REAL);
        ratio->setMinimum(0.5);
        ratio->setMaximum(2.5);
        define("NAME", ow_PropertyDataType::TEXT);
        define("FLAG", ow_PropertyDataType::BOOL);
        define("AT", ow_PropertyDataType::TIME);
        define("CALC", ow_PropertyDataType::TEXT, ow_PropertyAccessType::CALCULATE);
        define("FIXED", ow_PropertyDataType::TEXT, ow_PropertyAccessType::READONLY);
        define("ONCE", ow_PropertyDataType::TEXT, ow_PropertyAccessType::EDITABLEONETIME);
        for (const wchar_t* name :
             {L"COUNT", L"LIMITED", L"RATIO", L"NAME", L"FLAG", L"AT", L"CALC", L"FIXED", L"ONCE"})
            setStored(name, L"");
    }
};

TEST_F(PropertyEditLineTest, TheLoadChoosesTheEditorByType)
{
    setStored(L"COUNT", L"4");
    setStored(L"FLAG", L"1");
    zel_PropertyEditLine* count = editLine(L"COUNT");
    ASSERT_NE(count->stepLine(), nullptr);
    EXPECT_EQ(count->stepLine()->valueText().wstr(), L"4");
    EXPECT_EQ(count->stepLine()->frame(), (VFrame{0, 0, 301, 20}));
    EXPECT_EQ(count->checkBox(), nullptr);
    EXPECT_EQ(count->textLimit(), 255);

    zel_PropertyEditLine* flag = editLine(L"FLAG");
    ASSERT_NE(flag->checkBox(), nullptr);
    EXPECT_EQ(flag->checkBox()->isChecked(), 1);

    zel_PropertyEditLine* limited = editLine(L"LIMITED");
    ASSERT_NE(limited->stepLine(), nullptr);
    EXPECT_EQ(limited->stepLine()->minimum(), 1);
    EXPECT_EQ(limited->stepLine()->maximum(), 10);

    // A step list of one word is the step size.
    define("STEPPED", ow_PropertyDataType::REAL)->setStep(zel_TokenString("0.5", ";"));
    setStored(L"STEPPED", L"1");
    zel_PropertyEditLine* stepped = editLine(L"STEPPED");
    ASSERT_NE(stepped->stepLine(), nullptr);
    EXPECT_EQ(stepped->stepLine()->step(), 0.5);

    // Without the property the line is read-only.
    zel_PropertyEditLine* missing = editLine(L"NO_SUCH_PROPERTY");
    EXPECT_TRUE(missing->isReadOnly());
    EXPECT_EQ(missing->stepLine(), nullptr);
}

TEST_F(PropertyEditLineTest, ACommitStoresTheEntryAsTheTypeWantsIt)
{
    struct Case {
        const char* what;
        const wchar_t* property;
        const wchar_t* entry;
        bool stores;
        const wchar_t* stored;
        const wchar_t* hint;  // null: none
    };
    const Case cases[] = {
        {"integer within the limits", L"LIMITED", L"5", true, L"5", nullptr},
        {"integer below the minimum", L"LIMITED", L"0", true, L"1", L"Below the minimum"},
        {"integer above the maximum", L"LIMITED", L"11", true, L"10", L"Above the maximum"},
        {"integer at the limit", L"LIMITED", L"10", true, L"10", nullptr},
        {"the empty marker is not held against the limits", L"LIMITED", L"999999999", true, L"999999999", nullptr},
        {"real below the minimum", L"RATIO", L"0.25", true, L"0.50000000000000000000", L"Below the minimum"},
        {"real above the maximum", L"RATIO", L"3", true, L"2.50000000000000000000", L"Above the maximum"},
        {"an integer that is no number is refused", L"COUNT", L"abc", false, L"7", L"Not a whole number"},
        {"an integer with letters after it is refused", L"COUNT", L"12abc", false, L"7", L"Not a whole number"},
        {"an emptied integer is refused", L"COUNT", L"", false, L"7", L"Not a whole number"},
        {"an integer with blanks around it", L"COUNT", L" 12 ", true, L"12", nullptr},
        {"a real within the limits", L"RATIO", L"1.5", true, L"1.50000000000000000000", nullptr},
        {"a real that is no number is refused", L"RATIO", L"abc", false, L"1", L"Not a number"},
        {"a real with letters after it is refused", L"RATIO", L"1.5abc", false, L"1", L"Not a number"},
        {"an emptied real is refused", L"RATIO", L"", false, L"1", L"Not a number"},
        {"text", L"NAME", L"P-101", true, L"P-101", nullptr},
        {"calculated values are never stored", L"CALC", L"x", false, L"", nullptr},
        {"the same text as shown stores nothing", L"NAME", L"old", false, L"old", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setStored(L"NAME", L"old");
        setStored(L"LIMITED", L"3");
        setStored(L"RATIO", L"1");
        setStored(L"COUNT", L"7");
        hints.hints.clear();
        zel_PropertyEditLine* line = editLine(c.property);
        endedCommands();
        if (line->stepLine() != nullptr)
            line->stepLine()->setValueText(vc_String(c.entry));
        else
            line->setText(c.entry);
        EXPECT_EQ(line->commitValue(), c.stores);
        EXPECT_EQ(line->stored(), c.stores);
        EXPECT_EQ(valueOf(c.property), c.stored);
        if (c.hint == nullptr) {
            EXPECT_TRUE(hints.hints.empty());
        } else {
            ASSERT_EQ(hints.hints.size(), 1u);
            EXPECT_EQ(hints.hints[0], c.hint);
        }
        EXPECT_EQ(endedCommands(), std::vector<std::wstring>{L"EDIT_PROP"}) << "one command per commit";
        delete line;
    }
}

TEST_F(PropertyEditLineTest, TheSameEntryTwiceStoresOnce)
{
    setStored(L"NAME", L"old");
    zel_PropertyEditLine* line = editLine(L"NAME");
    line->setText(L"new");
    EXPECT_TRUE(line->commitValue());
    setStored(L"NAME", L"changed elsewhere");
    EXPECT_FALSE(line->commitValue());
    EXPECT_EQ(valueOf(L"NAME"), L"changed elsewhere");
}

TEST_F(PropertyEditLineTest, TheCheckBoxStateIsStored)
{
    setStored(L"FLAG", L"0");
    zel_PropertyEditLine* line = editLine(L"FLAG");
    ASSERT_NE(line->checkBox(), nullptr);
    EXPECT_FALSE(line->commitValue()) << "unchanged";
    core.leftButtonDown(line->checkBox()->handle(), 2, 2);
    core.leftButtonUp(line->checkBox()->handle(), 2, 2);
    EXPECT_TRUE(line->commitValue());
    auto* flag = pipe->getProperty(zel_UcString(L"FLAG"));
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(flag->boolValue());
    pipe->deleteProperty(flag);
}

TEST_F(PropertyEditLineTest, ATimeIsNeverChanged)
{
    setStored(L"AT", L"12:00");
    zel_PropertyEditLine* line = editLine(L"AT");
    EXPECT_FALSE(line->isEnabled());
    line->setText(L"13:00");
    EXPECT_FALSE(line->commitValue());
    EXPECT_EQ(valueOf(L"AT"), L"12:00");
}

// A text the user may change is typed into the line itself; one that is
// only shown (calculated, read-only, set once and already set) leaves the
// line disabled. A line loaded again follows the new property either way.
TEST_F(PropertyEditLineTest, OnlyAnEditableTextLeavesTheLineEnabled)
{
    struct Case {
        const wchar_t* property;
        const wchar_t* stored;
        bool enabled;
    };
    const Case cases[] = {
        {L"NAME", L"Pump house", true},
        {L"NAME", L"", true},
        {L"ONCE", L"", true},
        {L"ONCE", L"first", false},
        {L"CALC", L"worked out", false},
        {L"FIXED", L"as delivered", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::string(vc_String(c.property).asChar()) << " = '"
                                          << std::string(vc_String(c.stored).asChar()) << "'");
        setStored(c.property, c.stored);
        zel_PropertyEditLine* line = editLine(c.property);
        EXPECT_EQ(line->isEnabled(), c.enabled);
        EXPECT_EQ(line->text(), std::wstring(c.stored));
        // Typed keys reach an enabled line only.
        EXPECT_EQ(core.type(line->handle(), L"typed"), c.enabled);
    }

    setStored(L"CALC", L"worked out");
    setStored(L"NAME", L"Pump house");
    zel_PropertyEditLine* line = editLine(L"CALC");
    ASSERT_FALSE(line->isEnabled());
    line->bind(pipe, vc_String(L"NAME"));
    EXPECT_TRUE(line->isEnabled());
    EXPECT_EQ(line->text(), L"Pump house");
    line->bind(pipe, vc_String(L"CALC"));
    EXPECT_FALSE(line->isEnabled());
}

TEST_F(PropertyEditLineTest, LeavingOrDestroyingTheLineCommitsWhenAsked)
{
    setStored(L"NAME", L"old");
    zel_PropertyEditLine* line = editLine(L"NAME");
    line->setCommitOnLeave(true);
    line->setText(L"on destruction");
    delete line;
    EXPECT_EQ(valueOf(L"NAME"), L"on destruction");

    line = editLine(L"NAME");
    line->setCommitOnLeave(true);
    line->setText(L"on focus loss");
    EXPECT_EQ(line->focusLost(), 0);
    EXPECT_EQ(valueOf(L"NAME"), L"on focus loss");
    EXPECT_TRUE(line->isHidden()) << "an auto-loaded line ends the edit";
}

// The table view moves between cells with these keys; the others stay.
class CellParent : public VView {
public:
    explicit CellParent(VWindow* owner) : VView(VFrame{0, 0, 400, 300}, owner) {}
    int keyPress(int key) override
    {
        keys.push_back(key);
        return 1;
    }
    std::vector<int> keys;
};

TEST_F(PropertyEditLineTest, CellKeysGoToTheTableAndEnterCommitsAndMovesDown)
{
    auto* table = new CellParent(top);
    setStored(L"NAME", L"old");
    auto* line = new zel_PropertyEditLine(pipe, vc_String(L"NAME"), VFrame{0, 0, 200, 20}, table, ui::style::Visible);
    line->loadValue();
    for (int key : {9, 0x4009, 13, 27, 38, 40, 0x2025, 0x2028})
        line->keyPress(key);
    for (int key : {37, 39, 65, 0x4025})
        line->keyPress(key);
    EXPECT_EQ(table->keys, (std::vector<int>{9, 0x4009, 13, 27, 38, 40, 0x2025, 0x2028}));
    table->keys.clear();
    line->setText(L"next row");
    line->enter();
    EXPECT_EQ(valueOf(L"NAME"), L"next row");
    EXPECT_EQ(table->keys, std::vector<int>{40});
}

TEST_F(PropertyEditLineTest, OneEntryReachesEveryObjectOfTheRow)
{
    zel_PropertyObject* second = newObject(project(), "ZEL-PIPE");
    zel_PropertyObject* third = newObject(project(), "ZEL-PIPE");
    setStored(L"NAME", L"old");
    setStored(L"NAME", L"other", second);
    setStored(L"NAME", L"new", third);
    setStored(L"LIMITED", L"3");
    setStored(L"LIMITED", L"8", second);
    vc_Collection<zel_PropertyObject> further;
    further.append(second);
    further.append(third);

    zel_PropertyEditLine* line = editLine(L"NAME");
    line->setCommitOnLeave(true);
    line->setText(L"new");
    endedCommands();
    zel_PropertyEditLine::endCellEdit(line, further);
    EXPECT_EQ(valueOf(L"NAME"), L"new");
    EXPECT_EQ(valueOf(L"NAME", second), L"new");
    EXPECT_EQ(valueOf(L"NAME", third), L"new");
    // One command per commit, the third object's included (it stores nothing).
    EXPECT_EQ(endedCommands(), (std::vector<std::wstring>{L"EDIT_PROP", L"EDIT_PROP", L"EDIT_PROP"}));

    // The limits hold for every object.
    line = editLine(L"LIMITED");
    line->stepLine()->setValueText(vc_String(L"12"));
    further.clear();
    further.append(second);
    zel_PropertyEditLine::endCellEdit(line, further);
    EXPECT_EQ(valueOf(L"LIMITED"), L"10");
    EXPECT_EQ(valueOf(L"LIMITED", second), L"10");
}

TEST_F(PropertyEditLineTest, F2OpensTheLanguageTextsUnlessTheTableDoes)
{
    define("GRADE", ow_PropertyDataType::TEXT)->setStep(zel_TokenString("a;b", ";"));
    setStored(L"NAME", L"old");
    setStored(L"GRADE", L"a");
    std::vector<std::wstring> chosen;
    zel_PropertyEditLine::setLanguageHooks(
        {[&](zel_PropertyEditLine& line) { chosen.push_back(line.propertyName().wstr()); }, nullptr, nullptr});
    zel_PropertyEditLine* name = editLine(L"NAME");
    name->keyPress(zel_PropertyEditLine::kKeyF2);
    EXPECT_EQ(chosen, std::vector<std::wstring>{L"NAME"});

    // While the dialog is open, its taking the focus ends nothing.
    name->setCommitOnLeave(true);
    name->setText(L"typed");
    name->setPendingKey(zel_PropertyEditLine::kKeyF2);
    name->focusLost();
    EXPECT_FALSE(name->isHidden());
    EXPECT_EQ(valueOf(L"NAME"), L"old");
    name->setPendingKey(0);
    name->focusLost();
    EXPECT_EQ(valueOf(L"NAME"), L"typed");

    // With a list of values the table view passes F2 on itself.
    chosen.clear();
    zel_PropertyEditLine* grade = editLine(L"GRADE");
    grade->keyPress(zel_PropertyEditLine::kKeyF2);
    EXPECT_TRUE(chosen.empty());
    zel_PropertyEditLine::installLanguageHooks();
}

TEST_F(PropertyEditLineTest, ThePartnerKeepsTheFocus)
{
    setStored(L"COUNT", L"4");
    setStored(L"NAME", L"old");
    zel_PropertyEditLine* count = editLine(L"COUNT");
    EXPECT_FALSE(count->takeFocus());
    EXPECT_FALSE(count->autoLoad()) << "a later loss of focus does not end the edit";
    EXPECT_EQ(core.focus(), count->stepLine()->editField()->handle());
    count->focusLost();
    EXPECT_FALSE(count->isHidden());

    zel_PropertyEditLine* name = editLine(L"NAME");
    EXPECT_TRUE(name->takeFocus());
    EXPECT_TRUE(name->autoLoad());
    EXPECT_EQ(core.focus(), name->handle());
}

TEST_F(PropertyEditLineTest, TheClipboardGoesThroughTheEditingPartner)
{
    define("GRADE", ow_PropertyDataType::TEXT)->setStep(zel_TokenString("a;b", ";"));
    setStored(L"NAME", L"pipe one");
    setStored(L"COUNT", L"42");
    setStored(L"GRADE", L"a");
    zel_PropertyEditLine* name = editLine(L"NAME");
    core.clearClipboard();
    core.setSelection(name->handle(), 5, 8, false);
    name->copyToClipboard(0);
    std::wstring clip;
    EXPECT_FALSE(core.clipboardText(clip)) << "a zero argument does nothing";
    name->copyToClipboard(1);
    ASSERT_TRUE(core.clipboardText(clip));
    EXPECT_EQ(clip, L"one");

    // Into the step line's field, over its selection.
    zel_PropertyEditLine* count = editLine(L"COUNT");
    core.setClipboardText(L"7");
    core.setSelection(count->stepLine()->editField()->handle(), 1, 2, false);
    count->pasteFromClipboard(1);
    EXPECT_EQ(count->stepLine()->valueText().wstr(), L"47");
    EXPECT_TRUE(count->commitValue());
    EXPECT_EQ(valueOf(L"COUNT"), L"47");

    // A list of values takes nothing.
    zel_PropertyEditLine* grade = editLine(L"GRADE");
    core.setClipboardText(L"pasted");
    grade->pasteFromClipboard(1);
    EXPECT_EQ(grade->valueBox()->text(), L"a");
    EXPECT_EQ(grade->text(), L"");
}

}  // namespace zel_PropertyEditLine_test
