// The table view's keys, cell events, data transfer, edit line and the
// clipboard of one column, on the shared world.

#include "table_view_test_world.h"
#include "zel_TableView_values_test_support.h"

#include "giu_GuiContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ui_Core.h"
#include "zel_PropertyEditLine.h"

#include <string>
#include <vector>

namespace {

using tableviewtest::narrow;
using tableviewtest::TableViewWorld;

// The window the view lies in: records the keys handed to it.
class RecordingParent : public VDialog {
public:
    RecordingParent() : VDialog(VFrame{0, 0, 1100, 700}, nullptr, 0) {}
    int keyPress(int key) override
    {
        keys.push_back(key);
        return 1;
    }
    std::vector<int> keys;
};

class TableViewKeys : public TableViewWorld {
protected:
    void SetUp() override
    {
        TableViewWorld::SetUp();
        parent = std::make_unique<RecordingParent>();
        view = new zel_TableView(VFrame{0, 0, 1040, 220}, parent.get(), 0, nullptr);
        view->setObjects(&objects, 0, false);
        view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM;TV_SIZE", ";"));
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setTransferSource(nullptr);
        zel_setTableTransferMode(0);
        parent.reset();
        TableViewWorld::TearDown();
    }
    std::string medium(int position)
    {
        return narrow(zel_UcString(all[position]->getPropertyValue(L"TV_MEDIUM").asWChar()));
    }
    void selectRows(const std::vector<int>& rows, int column) { tableviewtest::selectRows(*view, rows, column); }

    std::unique_ptr<RecordingParent> parent;
    zel_TableView* view = nullptr;
};

TEST_F(TableViewKeys, PastedLinesRepeatOverTheSelectedRows)
{
    struct Case {
        const wchar_t* clipboard;
        std::vector<int> rows;
        std::vector<std::string> media;
    };
    const Case cases[] = {
        {L"a\r\nb\r\n", {0, 1, 2, 4, 5}, {"a", "b", "a", "b", "a"}},
        {L"whole", {6, 7, 8}, {"whole", "whole", "whole"}},
        // The text after the last line end is no line.
        {L"x\r\ny", {10, 11}, {"x", "x"}},
    };
    for (const Case& c : cases) {
        selectRows(c.rows, 1);
        core.setClipboardText(c.clipboard);
        view->tableModel()->setSelectionSum(1);
        EXPECT_EQ(view->keyPress(ui::kKeyFlagControl | 'V'), 1);
        std::vector<std::string> media;
        for (int row : c.rows)
            media.push_back(medium(row));
        EXPECT_EQ(media, c.media) << narrow(zel_UcString(c.clipboard));
    }
}

TEST_F(TableViewKeys, PasteWritesNothingInAReadOnlySessionOrWithoutACellRange)
{
    selectRows({0, 1}, 1);
    core.setClipboardText(L"new\r\n");
    view->keyPress(ui::kKeyFlagControl | 'V');
    EXPECT_EQ(medium(0), "Water") << "no range of cells selected";

    view->tableModel()->setSelectionSum(1);
    ow_KernelState::instance().setReadOnly(true);
    view->pasteCells();
    ow_KernelState::instance().setReadOnly(false);
    EXPECT_EQ(medium(0), "Water");
    EXPECT_EQ(medium(1), "Oil");
}

TEST_F(TableViewKeys, CopiedCellsAreOneLinePerObjectThatHasTheProperty)
{
    zel_WorldObject* tank = world("ZEL-TANK");
    vc_Collection<zel_PropertyObject> three;
    three.append(all[0]);
    three.append(tank);
    three.append(all[2]);
    view->setObjects(&three, 0, false);
    view->setColumnProperties(zel_TokenString("P_name;TV_MEDIUM", ";"));
    selectRows({0, 1, 2}, 1);
    view->tableModel()->setSelectionSum(1);
    core.clearClipboard();
    EXPECT_EQ(view->keyPress(ui::kKeyFlagControl | 'C'), 1);
    std::wstring text;
    ASSERT_TRUE(core.clipboardText(text));
    EXPECT_EQ(narrow(zel_UcString(text.c_str())), "Water\r\nSteam\r\n");
}

// F2 in a cell being edited opens the language texts of its property, also
// on a cell with a list of values, whose line leaves the key to the table.
TEST_F(TableViewKeys, F2InAnEditedCellOpensTheLanguageTexts)
{
    ow_PropertyDefinition* medium =
        all[0]->propertyManager()->definition(zel_String("TV_MEDIUM"), zel_String("ZEL-PIPE"));
    ASSERT_NE(medium, nullptr);
    std::vector<std::wstring> chosen;
    zel_PropertyEditLine::setLanguageHooks(
        {[&](zel_PropertyEditLine& line) { chosen.push_back(line.propertyName().wstr()); }, nullptr, nullptr});
    view->setFlags(3);
    const struct {
        const char* what;
        const char* values;  // the list of values of TV_MEDIUM, null: none
        bool listed;
    } cases[] = {{"a text cell", nullptr, false}, {"a cell with a list of values", "Water;Oil;Steam", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        medium->setStep(zel_TokenString(c.values != nullptr ? c.values : "", ";"));
        chosen.clear();
        view->table()->setCurrentCell(0, 1);
        ASSERT_EQ(view->keyPress(113), 1);
        ASSERT_TRUE(view->isEditing());
        ASSERT_EQ(view->editLine()->valueBox() != nullptr, c.listed);
        EXPECT_EQ(view->keyPress(113), 1);
        EXPECT_EQ(chosen, std::vector<std::wstring>{L"TV_MEDIUM"});
        view->endCellEdit(false);
    }
    medium->setStep(zel_TokenString("", ";"));
    zel_PropertyEditLine::installLanguageHooks();
}

TEST_F(TableViewKeys, F2OpensTheEditLineOnlyWhenEditingIsSwitchedOn)
{
    for (int flags : {3, 1}) {
        view->setFlags(flags);
        view->table()->setCurrentCell(1, 1);
        EXPECT_EQ(view->keyPress(113), 1);
        EXPECT_EQ(view->isEditing(), flags == 3) << flags;
        if (view->isEditing()) {
            EXPECT_EQ(view->editRow(), 1);
            EXPECT_EQ(view->editColumn(), 1);
            EXPECT_EQ(view->editLine()->object(), all[1]);
            EXPECT_TRUE(view->table()->isEditing());
        }
        view->endCellEdit(true);
        EXPECT_FALSE(view->isEditing());
        EXPECT_FALSE(view->table()->isEditing());
    }
    // Nor in a read-only session.
    ow_KernelState::instance().setReadOnly(true);
    EXPECT_EQ(view->beginCellEdit(), 0);
    ow_KernelState::instance().setReadOnly(false);
}

TEST_F(TableViewKeys, AnEditedCellIsCommittedWhenTheLineCloses)
{
    view->table()->setCurrentCell(2, 1);
    ASSERT_EQ(view->beginCellEdit(), 1);
    view->editLine()->setText(L"Gas");
    view->keyPress(ui::kKeyEscape);
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(medium(2), "Gas");
    EXPECT_TRUE(parent->keys.empty()) << "an Esc that closed the line is not passed on";

    // A right press closes it too (and opens the object popup, left
    // unchosen); a line is never open twice.
    view->table()->setCurrentCell(5, 1);
    view->beginCellEdit();
    view->editLine()->setText(L"Air");
    core.script().answer(0);
    view->onRightPress(5, 1);
    EXPECT_EQ(medium(5), "Air");
    EXPECT_FALSE(view->isEditing());

    // A refresh of the view (its rows or columns may have moved under the
    // line) commits and closes it as well.
    view->table()->setCurrentCell(3, 1);
    view->beginCellEdit();
    view->editLine()->setText(L"Ice");
    view->refresh(true, false);
    EXPECT_EQ(medium(3), "Ice");
    EXPECT_FALSE(view->isEditing());

    // So does spreading the columns over the width: the line's cell moves.
    view->table()->setCurrentCell(4, 1);
    view->beginCellEdit();
    view->editLine()->setText(L"Oil");
    view->fitColumnWidths(true);
    EXPECT_EQ(medium(4), "Oil");
    EXPECT_FALSE(view->isEditing());
}

// The user's own road: F2 opens the line, the text is typed, and the focus
// goes elsewhere without Enter or Esc: to a button of the window, or to the
// view's rows refilled under the line; a view that goes with its line open
// drops it, as its rows may already be gone.
TEST_F(TableViewKeys, TextTypedIntoACellIsStoredWhenTheFocusOrTheRowsGo)
{
    auto* button = new VPushButton(VFrame{0, 240, 80, 24}, parent.get());
    parent->show();
    view->show();
    auto typeInto = [&](int row, const wchar_t* text) {
        view->table()->setCurrentCell(row, 1);
        // Back in the table, the user presses F2.
        core.setFocus(view->handle());
        ASSERT_TRUE(core.pressKey(view->handle(), 113));
        ASSERT_TRUE(view->isEditing());
        ASSERT_TRUE(core.type(view->editLine()->handle(), text));
    };

    typeInto(2, L"Gas");
    ASSERT_TRUE(core.click(button->handle()));
    EXPECT_EQ(medium(2), "Gas") << "stored as the line lost the focus";
    core.processMessages();
    EXPECT_FALSE(view->isEditing()) << "the cell edit ended after the focus went";

    // Refilled rows: the line's object is committed before the rows change.
    typeInto(5, L"Air");
    vc_Collection<zel_PropertyObject> fewer;
    pick(fewer, {0, 1});
    view->setObjects(&fewer, 0, false);
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(medium(5), "Air");
    core.processMessages();

    // A view deleted with its line open: nothing is committed, nothing
    // crashes, and a posted end finds no view.
    view->setObjects(&objects, 0, false);
    typeInto(7, L"Mud");
    delete view;
    view = nullptr;
    core.processMessages();
    EXPECT_EQ(medium(7), "Oil");
}

TEST_F(TableViewKeys, KeysTheViewDoesNotHandleGoToItsParent)
{
    struct Case {
        const char* what;
        const char* columns;
        int key;
        bool reachesParent;
    };
    const Case cases[] = {
        {"Esc with nothing pending", "P_name;TV_MEDIUM", ui::kKeyEscape, true},
        {"Delete in a table of objects", "P_name;TV_MEDIUM", 46, false},
        {"Delete in a sums table", "P_sum;TV_MEDIUM", 46, true},
        {"Ctrl+I", "P_name;TV_MEDIUM", ui::kKeyFlagControl | 'I', true},
        {"F5", "P_name;TV_MEDIUM", 116, true},
        {"Tab", "P_name;TV_MEDIUM", ui::kKeyTab, true},
    };
    for (const Case& c : cases) {
        view->setColumnProperties(zel_TokenString(c.columns, ";"));
        parent->keys.clear();
        view->keyPress(c.key);
        EXPECT_EQ(!parent->keys.empty(), c.reachesParent) << c.what;
        if (!parent->keys.empty()) {
            EXPECT_EQ(parent->keys[0], c.key) << c.what;
        }
    }
}

TEST_F(TableViewKeys, F5RecalculatesTheRowsAndTheOwnersAboveThem)
{
    // An owner outside the table whose tree text was built before: the
    // recalculation of its part marks it to be built again.
    zel_WorldObject* owner = world("ZEL-AREA");
    owner->setName(zel_UcString(L"north"));
    owner->addSubObject(all[0], ow_LinkKind::STRUCTURE);
    owner->setPropertyText(vc_String(L"P_viewstring"), vc_String(L"north (old)"), false);
    all[1]->setPropertyText(vc_String(L"P_viewstring"), vc_String(L"Pipe 02 (old)"), false);
    const auto storedTreeText = [](zel_PropertyObject* object) {
        zel_OwnedProperty value(object, object->getStoredProperty(zel_String("P_viewstring")));
        return value ? narrow(value->value()) : std::string("(none)");
    };
    ASSERT_EQ(storedTreeText(owner), "north (old)");
    view->keyPress(116);
    EXPECT_EQ(storedTreeText(all[1]), "$empty$") << "a row";
    EXPECT_EQ(storedTreeText(owner), "$empty$") << "the owner of a row";
    EXPECT_EQ(parent->keys, std::vector<int>{116});
}

TEST_F(TableViewKeys, EscEndsAPendingTerminalMoveAndTheTransfer)
{
    zel_TableView::pendingTerminals().append(all[0]);
    giu_GuiContext::instance().setTransferSource(all[1]);
    zel_setTableTransferMode(2);
    view->setCursorName(L"DATATOOK");
    EXPECT_EQ(ui::windowCursor(view->handle()), L"DATATOOK");
    EXPECT_EQ(view->keyPress(ui::kKeyEscape), 1);
    EXPECT_EQ(zel_TableView::pendingTerminals().count(), 0u);
    EXPECT_EQ(giu_GuiContext::instance().transferSource(), nullptr);
    EXPECT_EQ(zel_tableTransferMode(), 0);
    EXPECT_TRUE(ui::windowCursor(view->handle()).empty());
    EXPECT_TRUE(parent->keys.empty());
}

TEST_F(TableViewKeys, ATransferToObjectsStaysForFurtherRowsAFromTransferEndsAfterOne)
{
    giu_GuiContext::instance().setTransferSource(all[0]);  // Water
    zel_setTableTransferMode(2);
    for (int row : {1, 2, 4})
        EXPECT_EQ(view->onLeftPress(row, 1), 1);
    EXPECT_EQ(medium(1), "Water");
    EXPECT_EQ(medium(2), "Water");
    EXPECT_EQ(medium(4), "Water");
    EXPECT_EQ(zel_tableTransferMode(), 2);

    giu_GuiContext::instance().setTransferSource(all[7]);  // Oil takes the row's values
    zel_setTableTransferMode(1);
    view->onLeftPress(8, 1);  // Steam
    EXPECT_EQ(medium(7), "Steam");
    EXPECT_EQ(zel_tableTransferMode(), 0);
    EXPECT_EQ(giu_GuiContext::instance().transferSource(), nullptr);
    all[8]->setPropertyText(vc_String(L"TV_MEDIUM"), vc_String(L"Gas"), false);
    view->onLeftPress(8, 1);
    EXPECT_EQ(medium(7), "Steam") << "the transfer ended after one object";
}

TEST_F(TableViewKeys, ATransferToAnotherTypeWaitsForYes)
{
    giu_GuiContext::instance().setTransferSource(all[0]);  // a pipe
    zel_setTableTransferMode(2);
    // No main view and an error manager whose question answers no.
    EXPECT_EQ(view->onLeftPress(10, 1), 0);  // a pump
    EXPECT_EQ(medium(10), "Oil");
    EXPECT_EQ(zel_tableTransferMode(), 2) << "the transfer stays pending";

    infotest::MainViewScope mainView;
    core.script().answer(6);  // yes
    EXPECT_EQ(view->onLeftPress(10, 1), 1);
    EXPECT_EQ(medium(10), "Water") << "the main view asked and the user said yes";

    // A press on a row without an object cancels the transfer.
    view->onLeftPress(500, 1);
    EXPECT_EQ(zel_tableTransferMode(), 0);
}

TEST_F(TableViewKeys, TheMouseShowsThePendingTransfer)
{
    struct Case {
        bool source;
        int mode;
        const wchar_t* cursor;
    };
    const Case cases[] = {{true, 2, L"DATATOOK"}, {true, 1, L"DATAFROMOK"}, {false, 2, L""}, {true, 0, L""}};
    for (const Case& c : cases) {
        giu_GuiContext::instance().setTransferSource(c.source ? all[0] : nullptr);
        zel_setTableTransferMode(c.mode);
        EXPECT_EQ(view->onMouseMove(), 1);
        EXPECT_EQ(ui::windowCursor(view->handle()), c.cursor) << c.mode;
        EXPECT_EQ(narrow(zel_UcString(view->cursorName().asWChar())), narrow(zel_UcString(c.cursor)));
    }
}

TEST_F(TableViewKeys, AValueEditedInASumsRowReachesEveryWritableMemberOfTheRow)
{
    vc_Collection<zel_PropertyObject> pipes;
    pick(pipes, {0, 6, 9});  // all three carry Water
    view->setObjects(&pipes, 0, false);
    view->setColumnProperties(zel_TokenString("TV_MEDIUM;TV_MEDIUM", ";"));
    view->tableModel()->sumByColumn(1);
    ASSERT_TRUE(view->tableModel()->hasSums());
    vc_Collection<zel_PropertyObject> members;
    view->tableModel()->groupMembers(0, members);
    ASSERT_EQ(members.count(), 2u) << "the rows the first row of the sums gathers";
    view->table()->setCurrentCell(0, 1);
    ASSERT_EQ(view->beginCellEdit(), 1);
    view->editLine()->setText(L"Gas");
    view->endCellEdit(true);
    for (std::uint32_t i = 0; i < members.count(); ++i)
        EXPECT_EQ(narrow(zel_UcString(members.at(i)->getPropertyValue(L"TV_MEDIUM").asWChar())), "Gas") << i;
    EXPECT_EQ(medium(0), "Gas");
}

}  // namespace
