// The table of a project tree window on a stored project: the window learns
// when the table pane takes the focus; a wire move completed in the table
// takes the clicked terminal side for the wire end (asking before a second
// wire), a refusal puts the old connection back, and a cell without a point
// of its own lets the user choose the row object's point.

#include "../../tree/tests/tree_commands_support.h"

#include "../../tree/tests/mdi_tree_test_support.h"
#include "kit_Menu.h"
#include "ui_Core.h"
#include "zel_ConnectionPoint.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Table.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_VoskareView.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace zel_TableView_treewindow_test_cpp {

// The main view with a window (the point choice opens on it), its yes/no
// questions kept and answered in turn (no when none is left).
class AnsweringView : public zel_InfoManager {
public:
    AnsweringView() : zel_InfoManager(true) {}
    bool askYesNo(bool, const wchar_t*, const wchar_t* format, const zel_MessageArgs&) override
    {
        asked.push_back(format);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool askYesNoDefaultNo(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs& args) override
    {
        return askYesNo(false, caption, format, args);
    }
    std::deque<bool> answers;
    std::vector<std::wstring> asked;
};

class TableInTreeWindow : public treecmds::TreeCommandWorld {
protected:
    // The columns of the terminal table: the wire columns are 2 and 3.
    static constexpr int kNameColumn = 0;
    static constexpr int kAColumn = 2;
    static constexpr int kEColumn = 3;

    void SetUp() override
    {
        TreeCommandWorld::SetUp();
        frame = std::make_unique<AnsweringView>();
        giu_GuiContext::instance().setMainView(frame.get());
        mditreetest::useDefinitions({treetest::kStructureTree});
        x1 = under(unit1, "ZEL-TERM", L"X1");
        x2 = under(unit1, "ZEL-TERM", L"X2");
        wire = under(unit1, "ZEL-WIRE", L"W1");
        connect(x1, wire, "A", "1");
        main = std::make_unique<zel_VoskareView>(VFrame{0, 0, 1280, 800}, L"main");
        main->show();
        window = main->openTreeWindow(project);
        ASSERT_NE(window, nullptr);
        table = window->tableView();
        ASSERT_NE(table, nullptr);
        shown.append(x1);
        shown.append(x2);
    }
    // The terminals in the table (the window fills it anew from its tree
    // when the database changes).
    void showTerminals()
    {
        table->setObjects(&shown, 0, false);
        table->setColumnProperties(zel_TokenString("P_name;TERM_ID;A_WIRE;E_WIRE", ";"));
    }
    void TearDown() override
    {
        zel_MdiTreeDialog::setWireMove(window, nullptr, nullptr, nullptr);
        table = nullptr;
        window = nullptr;
        main.reset();
        giu_GuiContext::instance().setMainView(nullptr);
        frame.reset();
        mditreetest::forgetDefinitions();
        TreeCommandWorld::TearDown();
    }
    // The wire's end at X1's side A is picked up.
    void beginMove()
    {
        showTerminals();
        table->setCurrentCell(0, kAColumn, false);
        VMenuItem aColumn(L"a", nullptr, kAColumn);
        table->onMoveWire(aColumn);
        ASSERT_EQ(zel_MdiTreeDialog::wireMoveWire(), wire);
    }
    std::vector<std::string> connections(zel_WorldObject* object) { return treetest::connectionTexts(object); }

    std::unique_ptr<AnsweringView> frame;
    std::unique_ptr<zel_VoskareView> main;
    zel_MdiTreeDialog* window = nullptr;  // a child of main
    zel_TableView* table = nullptr;       // the window's
    zel_WorldObject* x1 = nullptr;
    zel_WorldObject* x2 = nullptr;
    zel_WorldObject* wire = nullptr;
    vc_Collection<zel_PropertyObject> shown;
};

// A right press in the window's tree drops the wire end the table picked
// up, and the tree's menus offer Reload, as the window's do.
TEST_F(TableInTreeWindow, ARightPressInTheTreeDropsThePickedUpWireAndItsMenusOfferReload)
{
    beginMove();
    zel_TreeView* tree = window->treeView();
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->treeControl(), nullptr);
    const auto press = [&](int x, int y) {
        ui::Core::instance().script().answer(0);
        tree->treeControl()->rightButtonDown(x, y);
    };
    const auto offersReload = [&] {
        VMenu* menu = tree->popupMenu();
        const auto shown = [](const wchar_t* key) { return zel_LangInterface::langStr(vc_String(key)).wstr(); };
        return menu != nullptr && menu->itemLabelled(shown(L"MENU_RELOAD")) != nullptr &&
               menu->itemLabelled(shown(L"MENU_ACTUAL")) == nullptr;
    };
    bool pressed = false;
    for (int y = 5; y < 400 && !pressed; y += 6) {
        std::uint32_t flags = 0;
        if (tree->treeControl()->objectAt(40, y, flags) != nullptr) {
            press(40, y);
            pressed = true;
        }
    }
    ASSERT_TRUE(pressed) << "the tree shows no object";
    EXPECT_EQ(zel_MdiTreeDialog::wireMoveWire(), nullptr) << "the move ends";
    EXPECT_TRUE(offersReload()) << "the object's menu";
    beginMove();
    press(5, 595);
    EXPECT_EQ(zel_MdiTreeDialog::wireMoveWire(), nullptr);
    EXPECT_TRUE(offersReload()) << "the empty space's menu";
}

TEST_F(TableInTreeWindow, TheWindowLearnsThatItsTablePaneHasTheFocus)
{
    showTerminals();
    window->setTablePaneFocus(false);
    ASSERT_NE(table->table(), nullptr);
    ASSERT_TRUE(table->table()->setFocus());
    EXPECT_TRUE(window->tablePaneFocus()) << "the focus went to the pane's table window";
    window->setTablePaneFocus(false);
    ASSERT_TRUE(table->setFocus());
    EXPECT_TRUE(window->tablePaneFocus()) << "the focus went to the pane itself";
}

TEST_F(TableInTreeWindow, TheClickedSideTakesTheWireEndAndARefusalPutsTheOldOneBack)
{
    // X2's side A holds another wire: moving there asks first.
    zel_WorldObject* other = under(unit1, "ZEL-WIRE", L"W2");
    connect(x2, other, "A", "1");
    struct Case {
        const char* what;
        int column;
        std::deque<bool> answers;
        std::vector<std::string> wireEnds;
        std::size_t questions;
    };
    const Case cases[] = {
        {"to a free side", kEColumn, {}, {"1>X2.E"}, 0},
        {"to a side with a wire, refused", kAColumn, {false}, {"1>X1.A"}, 1},
        {"to a side with a wire, confirmed", kAColumn, {true}, {"1>X2.A"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wire starts at X1's side A each time.
        for (zel_WorldObject* end : {x1, x2}) {
            vc_Collection<zel_ConnectionPoint> points;
            end->getConnectionPoints(points);
            for (std::uint32_t i = 0; i < points.count(); ++i)
                if (zel_ConnectionPoint* wireEnd = wire->findConnectionPoint(zel_String("1")))
                    points.at(i)->disconnect(wireEnd);
        }
        x1->findConnectionPoint(zel_String("A"))->connect(wire->findConnectionPoint(zel_String("1")));
        frame->asked.clear();
        frame->answers = c.answers;
        beginMove();
        table->completeWireMove(1, c.column);
        EXPECT_EQ(connections(wire), c.wireEnds);
        ASSERT_EQ(frame->asked.size(), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(frame->asked[0], text(L"Q1000_YESNO_ADDWIRETOTERM"));
        }
        EXPECT_EQ(zel_MdiTreeDialog::wireMoveWire(), nullptr) << "the move ends";
    }
}

TEST_F(TableInTreeWindow, ACellWithoutAPointLetsTheUserChooseAndKeepsTheOldEnd)
{
    newPoint(x2, "A");
    newPoint(x2, "B");
    // Cancelled: nothing more is connected, and the move ends all the same.
    beginMove();
    answerTable(false);
    table->completeWireMove(1, kNameColumn);
    EXPECT_EQ(shownTitle, text(L"TITLE_SELECT_CONNECTIONPOINT"));
    EXPECT_EQ(listed.size(), 2u) << "X2's points are offered";
    EXPECT_EQ(connections(wire), (std::vector<std::string>{"1>X1.A"}));
    EXPECT_EQ(zel_MdiTreeDialog::wireMoveWire(), nullptr);

    beginMove();
    answerTable(true, [this](zel_TableDialog& dialog) {
        for (zel_PropertyObject* row : listed)
            if (treetest::narrow(row->name()) == "B")
                dialog.tableView()->selectObject(row, false, true);
    });
    table->completeWireMove(1, kNameColumn);
    EXPECT_EQ(connections(wire), (std::vector<std::string>{"1>X1.A", "2>X2.B"})) << "the old end stays";
    EXPECT_EQ(zel_MdiTreeDialog::wireMoveWire(), nullptr);
}

// A press in one of the window's two tables is repeated in the other at its
// first column; the pending wire move is for the cell the user pressed.
TEST_F(TableInTreeWindow, AWireMoveEndsAtThePressedCellNotAtThePartnersFirstColumn)
{
    zel_TableView* partner = window->secondTableView();
    ASSERT_NE(partner, nullptr);
    ASSERT_EQ(partner->tableModel(), table->tableModel());
    newPoint(x2, "A");
    newPoint(x2, "B");
    beginMove();
    // Were the partner's first column to take the move, the user would be
    // asked for a point: that answer is cancel.
    answerTable(false);
    zel_Table* grid = table->table();
    ASSERT_NE(grid, nullptr);
    const VFrame cell = grid->cellRect(1, kEColumn);
    ui::Core& core = ui::Core::instance();
    core.leftButtonDown(grid->handle(), cell.x + 5, cell.y + 5);
    core.leftButtonUp(grid->handle(), cell.x + 5, cell.y + 5);
    EXPECT_TRUE(shownTitle.empty()) << "no point was asked for: " << vc_String(shownTitle.c_str()).copyAsUTF8();
    EXPECT_EQ(connections(wire), (std::vector<std::string>{"1>X2.E"}));
    EXPECT_EQ(zel_MdiTreeDialog::wireMoveWire(), nullptr) << "the move ends";
}

// The partner's repetition of a press carries no pending data transfer of
// its own: a transfer to an object of another type asks its question once.
TEST_F(TableInTreeWindow, ADataTransferOfAPressAsksItsQuestionOnce)
{
    showTerminals();
    giu_GuiContext::instance().setTransferSource(wire);
    zel_setTableTransferMode(2);
    frame->asked.clear();
    frame->answers = {true};
    zel_Table* grid = table->table();
    ASSERT_NE(grid, nullptr);
    const VFrame cell = grid->cellRect(0, kNameColumn);
    ui::Core& core = ui::Core::instance();
    core.leftButtonDown(grid->handle(), cell.x + 5, cell.y + 5);
    core.leftButtonUp(grid->handle(), cell.x + 5, cell.y + 5);
    EXPECT_EQ(frame->asked.size(), 1u);
    EXPECT_EQ(zel_tableTransferMode(), 2) << "a transfer to objects stays for further rows";
    zel_setTableTransferMode(0);
    giu_GuiContext::instance().setTransferSource(nullptr);
}

}  // namespace zel_TableView_treewindow_test_cpp
