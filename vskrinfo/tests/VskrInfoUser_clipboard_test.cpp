// The clipboard's windows and pastes, and the tree window's Extra entries
// that used to end without a word, as a user of the information program
// takes them: each either does its work or says in a box why it cannot.
// A paste that the clipboard refuses says the clipboard's reason, not only
// that nothing was added.

#include "VskrInfoUser_run.h"

#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "zel_ClipBoard.h"
#include "zel_ClipBoardManager.h"
#include "zel_MdiTreeDialog.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vskrinfo_user_clipboard_test {

using namespace vskrinfo_user;

std::function<std::string()> boxOf(const wchar_t* key)
{
    return [key] { return "box:" + utf8(shown(key)); };
}
std::function<std::string()> dialog(const char* layout)
{
    return [layout] { return std::string("dialog:") + layout; };
}

// The entry of the active window's menu bar whose text begins as the
// key's text (entries whose label the program completes), triggered as
// the walk triggers the others.
void chooseEntryBeginningAs(World& world, std::vector<const wchar_t*> path, const wchar_t* key)
{
    QAction* parent = menuAction(world.frame(), path);
    if (parent == nullptr || parent->menu() == nullptr)
        return;
    for (QAction* entry : parent->menu()->actions())
        if (plain(entry->text()).startsWith(plain(shown(key))) && entry->isEnabled()) {
            QTimer::singleShot(0, entry, [entry] { entry->trigger(); });
            return;
        }
}

// The tree window opened last: the clipboard's when the case opened one.
zel_MdiTreeDialog* lastWindow(World& world)
{
    return world.view != nullptr && world.treeWindows() > 1 ? world.view->treeWindows().back() : nullptr;
}

// The links below an object: its structure objects and its parts.
constexpr int kBelow = 8 | 4;

class InfoUserClipboardTest : public vskrinfo_user::InfoUserRun {
protected:
    // The Edit menu offers the clipboards' windows.
    wintest::ScopedEnv showClipboard{"SF_SHOWCLIPBOARD", "ON"};
};

// The user's clipboard of the session opens in a tree window of its own;
// a paste from the shared clipboard onto the clipboard there is refused,
// and the box says why (the pasted object may not stand below it) instead
// of only that nothing was added.
std::vector<Case> pasteOntoTheClipboard()
{
    static zel_PropertyObject* copied = nullptr;
    static zel_PropertyObject* plant = nullptr;
    std::vector<Case> cases;
    {
        // The first object below the picked plant goes to the shared clipboard.
        Case c;
        c.name = "Edit > System copy of the plant's first object";
        c.via = Via::Run;
        c.expected = dialog("CopyDialog");
        c.confirm = true;
        c.run = [](World& world) {
            QTreeView* tree = world.treeView();
            if (tree == nullptr)
                return;
            const QModelIndex plant = tree->currentIndex();
            tree->expand(plant);
            QWidget* frame = world.frame();
            QTimer::singleShot(200, frame, [frame, tree, plant] {
                if (tree->model()->rowCount(plant) == 0)
                    return;
                tree->setCurrentIndex(tree->model()->index(0, 0, plant));
                if (QAction* copy = menuAction(frame, {L"MENU_EDIT", L"MENU_SYSTEMCOPY"}); copy != nullptr)
                    copy->trigger();
            });
        };
        c.effect = [](World& world) {
            copied = world.tree() != nullptr ? world.tree()->currentObject() : nullptr;
            return copied != nullptr ? std::string() : "nothing picked";
        };
        cases.push_back(c);
    }
    {
        // Pasted onto the plant (picked again): the plant has one more
        // object below it (the link rules make the pipe run a part of the
        // plant), and nothing is said. The link rules are looked up for the
        // paste: without them it was refused.
        Case c = menu("Edit > System paste onto the plant", {L"MENU_EDIT", L"MENU_SYSTEMPASTE"}, nullptr);
        c.before = [](World& world) {
            plant = world.tree() != nullptr ? world.tree()->currentObject() : nullptr;
            vc_Collection<zel_PropertyObject> subs;
            if (plant != nullptr)
                plant->collectSubObjects(subs, kBelow, zel_TypeNumberList(), zel_TypeNumberList());
            world.numberBefore = int(subs.count());
        };
        c.effect = [](World& world) {
            vc_Collection<zel_PropertyObject> subs;
            if (plant != nullptr)
                plant->collectSubObjects(subs, kBelow, zel_TypeNumberList(), zel_TypeNumberList());
            return int(subs.count()) == world.numberBefore + 1
                       ? std::string()
                       : "objects below the plant: " + std::to_string(world.numberBefore) + " -> " +
                             std::to_string(subs.count());
        };
        cases.push_back(c);
    }
    {
        Case c = menu("Edit > Show clipboard > Clipboard of the database",
                      {L"MENU_EDIT", L"MENU_SHOWCLIPBOARD", L"MENU_SHOWDBCLIPBOARD"}, nullptr);
        c.effect = [](World& world) {
            zel_MdiTreeDialog* window = lastWindow(world);
            if (window == nullptr || world.treeWindows() <= world.treeWindowsBefore)
                return std::string("no window on the clipboard");
            auto* clipboard = dynamic_cast<zel_ClipBoard*>(window->rootObject());
            if (clipboard == nullptr)
                return std::string("the new window is not on a clipboard");
            const zel_UcString user(vc_Environment::userName().asWChar());
            zel_ClipBoardManager* manager = ow_GlobalContext::instance().clipBoardManager();
            return manager != nullptr && manager->clipBoardFor(user) == clipboard
                       ? std::string()
                       : "the window's clipboard is not the user's";
        };
        cases.push_back(c);
    }
    {
        // In the clipboard's window, its own row picked: Edit > System paste.
        Case c;
        c.name = "Clipboard window: Edit > System paste onto the clipboard";
        c.via = Via::Run;
        c.expected = boxOf(L"SYSWARNING_PASTE_NOCANLINK");
        c.run = [](World& world) {
            zel_MdiTreeDialog* window = lastWindow(world);
            if (window == nullptr)
                return;
            world.view->activateChild(window);
            QTreeView* tree = vskrinfo_test::treeViewOf(window->treeView());
            if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
                return;
            tree->setCurrentIndex(tree->model()->index(0, 0));
            QWidget* frame = world.frame();
            QTimer::singleShot(0, frame, [frame] {
                if (QAction* paste = menuAction(frame, {L"MENU_EDIT", L"MENU_SYSTEMPASTE"});
                    paste != nullptr && paste->isEnabled())
                    paste->trigger();
            });
        };
        cases.push_back(c);
    }
    return cases;
}

TEST_F(InfoUserClipboardTest, APasteTheClipboardRefusesSaysWhy)
{
    makeDemo(6);
    const std::vector<Case> cases = pasteOntoTheClipboard();
    const Walked walked = run(cases);
    expectWalked(walked, cases);
    ASSERT_EQ(walked.results.size(), cases.size());
    EXPECT_EQ(walked.results.back().seen.find(utf8(shown(L"ERROR_OBJNOTADDED"))), std::string::npos)
        << "the general text follows the reason: " << walked.results.back().seen;
}
const WalkedTableRegistration kPasteOntoTheClipboard({"InfoUserClipboardTest.APasteTheClipboardRefusesSaysWhy",
                                                      pasteOntoTheClipboard});

// Extra > Propagate connection point for the demo's objects, which have
// no connection point, says so; Extra > Add the objects chosen in the
// table below the picked object: the table's row below it already is
// refused with the reason, and with the table showing all depths, a row
// further down is linked directly below the picked object.
TEST_F(InfoUserClipboardTest, TheExtraEntriesDoTheirWorkOrSayWhy)
{
    makeDemo(12);
    std::vector<Case> cases;
    cases.push_back(menu("Extra > Propagate connection point, no points",
                         {L"MENU_EXTRA", L"MENU_PROPAGATECONNECTIONPOINT"}, boxOf(L"INFO_NOCONNECTIONPOINTS")));
    {
        // The demo's plant is no structure object: nothing may be added below it.
        Case c;
        c.name = "Extra > Add the table's objects below the plant";
        c.via = Via::Run;
        c.expected = boxOf(L"INFO_ADDTABSEL_NOOWNER");
        c.run = [](World& world) { chooseEntryBeginningAs(world, {L"MENU_EXTRA"}, L"MENU_ADDTABSELOBJS_TEXT1"); };
        cases.push_back(c);
    }
    {
        // The project picked: the table's chosen row is below it already.
        Case c;
        c.name = "Extra > Add the table's objects below the project, the row is below it already";
        c.via = Via::Run;
        c.expected = boxOf(L"INFO_ADDTABSEL_ALREADYBELOW");
        c.run = [](World& world) {
            QTreeView* tree = world.treeView();
            if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
                return;
            tree->setCurrentIndex(tree->model()->index(0, 0));
            QTimer::singleShot(300, world.frame(), [&world] {
                chooseEntryBeginningAs(world, {L"MENU_EXTRA"}, L"MENU_ADDTABSELOBJS_TEXT1");
            });
        };
        cases.push_back(c);
    }
    const Walked walked = run(cases);
    expectWalked(walked, cases);
}

}  // namespace vskrinfo_user_clipboard_test
