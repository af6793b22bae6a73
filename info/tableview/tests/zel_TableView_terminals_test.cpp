// The table view's terminal commands on strips of a stored project:
// deleting and moving terminals with their numbering, bridges and wires.

#include "table_view_test_world.h"

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectWithGraphic.h"

#include <map>
#include <string>
#include <vector>

namespace {

using tableviewtest::narrow;
using tableviewtest::TableViewWorld;

// The delete command as the command system runs it without its question:
// the objects deleted, or (refusing) kept as the command keeps what an open
// drawing or a lock holds. The command itself lies above this layer.
class DeleteCommands : public VirtualCmdSystem {
public:
    int deleteWithoutQuestion(const vc_Collection<zel_PropertyObject>& objects) override
    {
        asked.push_back(objects.count());
        if (refuse)
            return 4;
        vc_Collection<zel_PropertyObject> list;
        list.appendAll(objects);
        zel_ObjectDeleter().deleteObjects(list, 0, true, false, false);
        return 1;
    }
    bool refuse = false;
    std::vector<std::uint32_t> asked;
};

// The messages the user is shown.
class ToldMessages : public zel_ErrorManager {
public:
    ToldMessages() { ow_GlobalContext::instance().setErrorManager(this); }
    ~ToldMessages() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showMessage(const wchar_t* text) override { shown.emplace_back(text); }
    std::vector<std::wstring> shown;
};

std::wstring told(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

class TableViewTerminals : public TableViewWorld {
protected:
    void SetUp() override
    {
        TableViewWorld::SetUp();
        s1 = strip(L"S1", L"X1", 10, 2);
        s2 = strip(L"S2", L"X2", 5, 1);
        pe = strip(L"PE1", L"PE", 3, 1);
        view = newView();
        previousCommands = ow_GlobalContext::instance().cmdSystem();
        ow_GlobalContext::instance().setCmdSystem(&commands);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCmdSystem(previousCommands);
        TableViewWorld::TearDown();
    }
    // A strip with count terminals numbered from 1 with digits digits.
    zel_WorldObject* strip(const wchar_t* name, const wchar_t* device, int count, int digits)
    {
        zel_WorldObject* row = world("ZEL-TROW");
        row->setName(zel_UcString(name));
        row->setPropertyText(vc_String(L"DEVICE"), vc_String(device), false);
        for (int i = 1; i <= count; ++i) {
            zel_WorldObject* terminal = world("ZEL-TERM");
            std::wstring id = std::to_wstring(i);
            if (static_cast<int>(id.size()) < digits)
                id.insert(0, digits - id.size(), L'0');
            terminal->setName(zel_UcString((std::wstring(name) + L"-" + id).c_str()));
            terminal->setPropertyText(vc_String(L"TERM_ID"), vc_String(id.c_str()), false);
            terminal->setPropertyText(vc_String(L"BRIDGE_ID"), vc_String(L""), false);
            EXPECT_EQ(row->addSubObject(terminal, 8), 1);
            terminals[row].push_back(terminal);
            madeOrder.push_back(terminal);
        }
        return row;
    }
    static std::string value(zel_PropertyObject* object, const wchar_t* name)
    {
        return narrow(zel_UcString(object->getPropertyValue(name).asWChar()));
    }
    // The numbers of the strip's present terminals, in their order of making.
    std::vector<std::string> numbers(zel_WorldObject* row)
    {
        vc_Collection<zel_PropertyObject> subs;
        row->collectSubObjects(subs, 8, zel_TypeNumberList(), zel_TypeNumberList());
        std::vector<std::string> result;
        for (zel_WorldObject* terminal : madeOrder)
            if (subs.indexOf(terminal) >= 0)
                result.push_back(value(terminal, L"TERM_ID"));
        return result;
    }
    // Shows the objects and selects them all.
    void show(std::initializer_list<zel_PropertyObject*> objects)
    {
        shown.clear();
        for (zel_PropertyObject* object : objects)
            shown.append(object);
        view->setObjects(&shown, 0, false);
        view->setColumnProperties(zel_TokenString("P_name;TERM_ID;A_WIRE;E_WIRE", ";"));
        view->setMultiSelect(1);
        int* selection = new int[objects.size() + 1];
        for (std::size_t i = 0; i < objects.size(); ++i)
            selection[i] = static_cast<int>(i);
        selection[objects.size()] = -1;
        view->tableModel()->setSelection(selection);
        view->setCurrentCell(0, 1, false);
    }
    zel_WorldObject* at(zel_WorldObject* row, int number) { return terminals[row][number - 1]; }

    std::map<zel_WorldObject*, std::vector<zel_WorldObject*>> terminals;
    std::vector<zel_WorldObject*> madeOrder;
    zel_WorldObject* s1 = nullptr;
    zel_WorldObject* s2 = nullptr;
    zel_WorldObject* pe = nullptr;
    zel_TableView* view = nullptr;
    vc_Collection<zel_PropertyObject> shown;
    DeleteCommands commands;
    VirtualCmdSystem* previousCommands = nullptr;
};

TEST_F(TableViewTerminals, DeletingATerminalClosesTheGapKeepingTheDigits)
{
    zel_WorldObject* five = at(s1, 5);
    show({five});
    infotest::MainViewScope mainView;
    core.script().answer(6);  // yes
    view->onDeleteTerminals();
    EXPECT_EQ(numbers(s1), (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07", "08", "09"}));
    EXPECT_EQ(commands.asked, (std::vector<std::uint32_t>{1}))
        << "the delete command deletes, once, for the whole selection";
}

TEST_F(TableViewTerminals, ATerminalTheDeleteCommandKeepsKeepsItsStripsNumbers)
{
    infotest::MainViewScope mainView;
    ToldMessages messages;
    commands.refuse = true;
    show({at(s1, 3), at(s1, 7)});
    core.script().answer(6);  // yes
    view->onDeleteTerminals();
    EXPECT_EQ(commands.asked, (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(numbers(s1), (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}))
        << "the numbers the deletion made room for are given back";
    EXPECT_EQ(messages.shown, std::vector<std::wstring>{told(L"INFO_TERMINALSNOTDELETED")});

    // Without a delete command nothing is renumbered and the user is told.
    ow_GlobalContext::instance().setCmdSystem(nullptr);
    show({at(s1, 3)});
    core.script().answer(6);
    view->onDeleteTerminals();
    EXPECT_EQ(numbers(s1).size(), 10u);
    EXPECT_EQ(value(at(s1, 4), L"TERM_ID"), "04");
    EXPECT_EQ(messages.shown.back(), told(L"INFO_NODELETECOMMAND"));
}

TEST_F(TableViewTerminals, NoIsNoAndAProtectiveStripIsNotRenumbered)
{
    infotest::MainViewScope mainView;
    show({at(s1, 2)});
    core.script().answer(7);  // no
    view->onDeleteTerminals();
    EXPECT_EQ(numbers(s1).size(), 10u);

    show({at(pe, 1)});
    core.script().answer(6);
    view->onDeleteTerminals();
    EXPECT_EQ(numbers(pe), (std::vector<std::string>{"2", "3"}));
}

TEST_F(TableViewTerminals, MovedTerminalsCloseTheirGapAndOpenOneInTheTargetStrip)
{
    zel_WorldObject* three = at(s1, 3);
    zel_WorldObject* four = at(s1, 4);
    show({three, four});
    view->onMoveTerminals();
    ASSERT_EQ(zel_TableView::pendingTerminals().count(), 2u);

    show({at(s2, 2)});
    view->onLeftPress(0, 1);
    EXPECT_EQ(zel_TableView::pendingTerminals().count(), 0u);
    EXPECT_EQ(numbers(s1), (std::vector<std::string>{"01", "02", "03", "04", "05", "06", "07", "08"}));
    // In the order of making: the moved terminals (made with S1) first.
    EXPECT_EQ(numbers(s2), (std::vector<std::string>{"02", "03", "1", "4", "5", "6", "7"}));
    vc_Collection<zel_PropertyObject> oldSubs;
    s1->collectSubObjects(oldSubs, 8, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_LT(oldSubs.indexOf(three), 0) << "the moved terminal left its old strip";
}

TEST_F(TableViewTerminals, AProtectiveStripTakesNoMovedTerminals)
{
    show({at(s1, 1)});
    view->onMoveTerminals();
    show({at(pe, 2)});
    view->completeTerminalMove();
    EXPECT_EQ(zel_TableView::pendingTerminals().count(), 0u) << "the move ended";
    EXPECT_EQ(numbers(s1).size(), 10u);
    EXPECT_EQ(numbers(pe), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(TableViewTerminals, ABridgeTakesTheFirstNumberOrTheExistingBridge)
{
    struct Case {
        const char* what;
        std::vector<const wchar_t*> before;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"no bridge yet", {L"", L"", L""}, {"6", "6", "6"}},
        {"joining a bridge", {L"", L"B7", L"B7"}, {"B7", "B7", "B7"}},
        {"two bridges", {L"B1", L"B2", L""}, {"B1", "B2", ""}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i)
            at(s1, 6 + i)->setPropertyText(vc_String(L"BRIDGE_ID"), vc_String(c.before[i]), false);
        at(s1, 6)->setPropertyText(vc_String(L"TERM_ID"), vc_String(L"6"), false);
        show({at(s1, 6), at(s1, 7), at(s1, 8)});
        view->onAddBridge();
        std::vector<std::string> after;
        for (int i = 0; i < 3; ++i)
            after.push_back(value(at(s1, 6 + i), L"BRIDGE_ID"));
        EXPECT_EQ(after, c.after) << c.what;
    }
    view->onDeleteBridge();
    EXPECT_EQ(value(at(s1, 7), L"BRIDGE_ID"), "");
}

TEST_F(TableViewTerminals, TheWireColumnsDisconnectOnlyAConnectedSide)
{
    zel_WorldObject* wire = world("ZEL-WIRE");
    auto* terminal = dynamic_cast<zel_ObjectWithGraphic*>(at(s1, 1));
    auto* wireEnd = dynamic_cast<zel_ObjectWithGraphic*>(wire);
    ASSERT_NE(terminal, nullptr);
    zel_ConnectionPoint* a = terminal->createConnectionPoint(zel_String("A"), zel_String(""));
    zel_ConnectionPoint* one = wireEnd->createConnectionPoint(zel_String("1"), zel_String(""));
    ASSERT_NE(a, nullptr);
    a->connect(one);
    show({terminal});
    VMenuItem eColumn(L"e", nullptr, 3);
    view->onDisconnectWire(eColumn);
    EXPECT_TRUE(a->isConnectedTo(one)) << "side E is not connected";
    VMenuItem aColumn(L"a", nullptr, 2);
    view->onDisconnectWire(aColumn);
    EXPECT_FALSE(a->isConnectedTo(one));

    // Outside a project tree window a wire move never begins.
    a->connect(one);
    view->onMoveWire(aColumn);
    EXPECT_EQ(zel_MdiTreeDialog::wireMoveWire(), nullptr);
}

}  // namespace
