// The connect mode of the project tree window on the tree world: a wire or
// cable waits with the connect cursor for the next click into the tree,
// which connects it with the clicked object (a wire at the point the user
// chooses, a cable at the target's point "99") and ends the mode, whatever
// it hits; outside a project tree window the commands do nothing.

#include "tree_commands_support.h"

#include "giu_WiringHelper.h"
#include "mdi_tree_test_support.h"
#include "ui_TreeDrag.h"
#include "zel_ConnectionPoint.h"
#include "zel_MdiTreeDialog.h"
#include "zel_VoskareView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zel_TreeView_wires_connect_test_cpp {

class ConnectMode : public treecmds::TreeCommandWorld {
protected:
    void SetUp() override
    {
        TreeCommandWorld::SetUp();
        // The point choice opens on the main view: one with a window.
        frame = std::make_unique<zel_InfoManager>(true);
        giu_GuiContext::instance().setMainView(frame.get());
        mditreetest::useDefinitions({treetest::kStructureTree});
        wire = under(unit1, "ZEL-WIRE", L"W1");
        cable = under(unit1, "ZEL-ECAB", L"K1");
        target = under(unit1, "ZEL-TERM", L"X1");
        newPoint(target, "A");
        newPoint(target, "B");
    }
    void TearDown() override
    {
        window = nullptr;
        main.reset();
        giu_GuiContext::instance().setMainView(nullptr);
        frame.reset();
        mditreetest::forgetDefinitions();
        TreeCommandWorld::TearDown();
    }
    // The project tree window on the project, its tree open to the depth
    // that shows unit 1's objects.
    zel_TreeView* openWindow()
    {
        main = std::make_unique<zel_VoskareView>(VFrame{0, 0, 1280, 800}, L"main");
        main->show();
        window = main->openTreeWindow(project);
        zel_TreeView* view = window->treeView();
        view->buildTree(4);
        return view;
    }
    static void select(zel_TreeView* view, zel_PropertyObject* object)
    {
        ASSERT_NE(view->treeControl()->selectObject(object), 0u) << treetest::narrow(object->name());
    }
    // A click (press and release) on the object's node.
    void click(zel_TreeView* view, zel_PropertyObject* object)
    {
        press(view, object);
        release(view, object);
    }
    static std::vector<std::string> connections(zel_WorldObject* object) { return treetest::connectionTexts(object); }
    // The next point choice takes the target's point of that name (none: cancel).
    void choosePoint(const char* name)
    {
        answerTable(name != nullptr, [this, name](zel_TableDialog& dialog) {
            if (name == nullptr)
                return;
            for (zel_PropertyObject* row : listed)
                if (treetest::narrow(row->name()) == name)
                    dialog.tableView()->selectObject(row, false, true);
        });
    }
    std::wstring cursor() const { return ui::windowCursor(window->handle()); }

    std::unique_ptr<zel_InfoManager> frame;
    std::unique_ptr<zel_VoskareView> main;
    zel_MdiTreeDialog* window = nullptr;  // a child of main
    zel_WorldObject* wire = nullptr;
    zel_WorldObject* cable = nullptr;
    zel_WorldObject* target = nullptr;
};

TEST_F(ConnectMode, AClickConnectsTheWireAtTheChosenPointAndEndsTheMode)
{
    zel_TreeView* view = openWindow();
    select(view, wire);
    view->connectWire();
    EXPECT_EQ(window->connectObject(), wire);
    EXPECT_EQ(cursor(), zel_MdiTreeDialog::connectCursorName());

    choosePoint("B");
    click(view, target);
    EXPECT_EQ(shownTitle, text(L"TITLE_SELECT_CONNECTIONPOINT"));
    EXPECT_EQ(listed.size(), 2u) << "the target's points are offered";
    EXPECT_EQ(connections(wire), (std::vector<std::string>{"1>X1.B"}));
    EXPECT_EQ(window->connectObject(), nullptr);
    EXPECT_EQ(cursor(), L"");

    // The wire's point "1" is taken now: the next connection uses "2".
    select(view, wire);
    view->connectWire();
    choosePoint("A");
    click(view, target);
    EXPECT_EQ(connections(wire), (std::vector<std::string>{"1>X1.B", "2>X1.A"}));
}

TEST_F(ConnectMode, ClicksThatConnectNothingStillEndTheMode)
{
    zel_TreeView* view = openWindow();
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"the wire itself", [&] { click(view, wire); }},
        {"a cancelled point choice",
         [&] {
             choosePoint(nullptr);
             click(view, target);
         }},
        {"a click beside the nodes",
         [&] {
             holdKeys({treeevents::kLeftButton});
             ui::Core::instance().leftButtonDown(view->treeControl()->handle(), 390, 590);
             holdKeys({treeevents::kLeftButton}, false);
             ui::Core::instance().leftButtonUp(view->treeControl()->handle(), 390, 590);
         }},
        // (during a drag, so that the press shows no menu)
        {"the right button",
         [&] {
             zel_TreeView::setDragState(zel_TreeView::MoveDrag);
             view->showPopupMenu(1, 1);
         }},
    };
    for (const Case& c : cases) {
        select(view, wire);
        view->connectWire();
        ASSERT_EQ(window->connectObject(), wire) << c.what;
        c.act();
        EXPECT_EQ(window->connectObject(), nullptr) << c.what;
        EXPECT_EQ(cursor(), L"") << c.what;
        EXPECT_TRUE(connections(wire).empty()) << c.what;
        zel_TreeView::setDragState(zel_TreeView::Idle);
    }
}

TEST_F(ConnectMode, ACableEndsAtTheTargetsPoint99)
{
    zel_TreeView* view = openWindow();
    select(view, cable);
    view->connectCable();
    EXPECT_EQ(window->connectObject(), cable);
    click(view, target);  // no choice is scripted: a dialog would fail the test
    EXPECT_EQ(connections(cable), (std::vector<std::string>{"1>X1.99"}));
    EXPECT_EQ(window->connectObject(), nullptr);
}

TEST_F(ConnectMode, OutsideTheProjectTreeWindowOrReadOnlyNothingWaits)
{
    // A tree view in a plain dialog: the command does nothing, a click
    // connects nothing.
    zel_TreeView* plain = selecting(wire);
    plain->connectWire();
    click(plain, target);
    EXPECT_TRUE(connections(wire).empty());

    zel_TreeView* view = openWindow();
    select(view, wire);
    ow_KernelState::instance().setReadOnly(true);
    view->connectWire();
    view->connectCable();
    EXPECT_EQ(window->connectObject(), nullptr);
    EXPECT_EQ(cursor(), L"");
}

TEST_F(ConnectMode, SettingTheConnectObjectAnswersWhetherItChanged)
{
    openWindow();
    EXPECT_FALSE(window->setConnectObject(nullptr));
    EXPECT_TRUE(window->setConnectObject(wire));
    EXPECT_FALSE(window->setConnectObject(wire));
    EXPECT_TRUE(window->setConnectObject(cable));
    EXPECT_EQ(cursor(), zel_MdiTreeDialog::connectCursorName()) << "still waiting";
    EXPECT_TRUE(window->setConnectObject(nullptr));
    EXPECT_EQ(cursor(), L"");
}

TEST_F(ConnectMode, TheConnectionHelpersRefuseWhatCannotBeConnected)
{
    zel_WorldObject* other = under(unit1, "ZEL-TERM", L"X2");
    // Both ends of the wire taken: nothing more is connected.
    EXPECT_TRUE(giu_WiringHelper().connectCableEnd(wire, nullptr, target, nullptr));
    EXPECT_TRUE(giu_WiringHelper().connectCableEnd(wire, nullptr, other, nullptr));
    EXPECT_FALSE(giu_WiringHelper().connectCableEnd(wire, nullptr, target, nullptr));
    EXPECT_EQ(connections(wire), (std::vector<std::string>{"1>X1.99", "2>X2.99"}));
    // A target without points offers nothing to choose.
    zel_WorldObject* bare = under(unit1, "ZEL-TERM", L"X3");
    EXPECT_FALSE(giu_WiringHelper().connectWireEnd(cable, nullptr, bare, nullptr));
    EXPECT_FALSE(giu_WiringHelper().connectWireEnd(cable, nullptr, cable, nullptr)) << "not with itself";
    EXPECT_FALSE(giu_WiringHelper().connectWireEnd(nullptr, nullptr, target, nullptr));
}

}  // namespace zel_TreeView_wires_connect_test_cpp
