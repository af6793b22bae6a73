// Every entry the information program offers its user, found in the
// running program: the menu bar and the tool bar of a tree window, the
// popup of a tree row for each object type of the demo, the popup of a
// table row for each type the table shows, the menu of the table's titles,
// the popups of a property row in the object dialog and in the inspector,
// and the main view's menu bar and tool bar once no tree window is open.
// Each entry must have a row in the table of expectations below (by its
// surface and its path of language keys): an entry without a row fails, so
// a new entry cannot go unwalked; a row without an entry fails too. The
// entries are then walked as the user takes them (real Qt input events: a
// menu bar entry triggered, a tool button clicked, a right click and the
// popup's entry chosen with the keyboard), each with what the user must see.
// A row may name the walk of another test that takes the entry with a
// closer look at its effect; such entries are not walked twice.

#include "VskrInfoUser_run.h"

#include "QBRDatabaseMgr.h"
#include "gi_SelectStartObjectDialog.h"
#include "giu_ReportUtil.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "zel_InspectorInfo.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectManager.h"
#include "zel_PropertyObject.h"
#include "zel_SelectListButton.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"

#include <QComboBox>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vskrinfo_user_every_test {

using namespace vskrinfo_user;

// ===== finding the entries ====================================================================

std::vector<std::string> menuBarEntries(QWidget* frame)
{
    std::vector<std::string> entries;
    QMenuBar* bar = frame != nullptr ? frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (bar == nullptr)
        return entries;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const std::string path = utf8(plain(action->text()));
        entries.push_back(path);
        if (action->menu() != nullptr && action->isEnabled()) {
            emit action->menu()->aboutToShow();
            menuEntries(action->menu(), path + " > ", entries);
        }
    }
    return entries;
}

std::vector<std::string> toolBarEntries(World& world)
{
    std::vector<std::string> entries;
    QWidget* bar = vskrinfo_test::widgetOf(world.view->installedToolBar());
    if (bar == nullptr)
        return entries;
    for (QAbstractButton* button : bar->findChildren<QAbstractButton*>())
        if (button->isVisible())
            entries.push_back(utf8(button->toolTip().isEmpty() ? button->text() : button->toolTip()));
    // The tree-type box: each of its entries.
    for (QComboBox* box : bar->findChildren<QComboBox*>())
        if (box->isVisible())
            for (int i = 0; i < box->count(); ++i)
                entries.push_back(utf8(shown(L"MENU_TREETYPE")) + " > " + utf8(box->itemText(i)));
    return entries;
}

void rightClickTableTitle(World& world)
{
    QTableView* grid = tableGrid(world);
    if (grid == nullptr || grid->model() == nullptr || grid->model()->columnCount() == 0)
        return;
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
    postMouse(header->viewport(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    postMouse(header->viewport(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
}

// A right click on the empty space below the tree's rows (the tree shows its
// root alone for it) and below the table's rows, as the window system gives
// them.
void rightClickBelowTheTreeRows(World& world)
{
    QTreeView* view = world.treeView();
    if (view == nullptr)
        return;
    view->collapseAll();
    rightClickAt(view->viewport(), QPoint(40, view->viewport()->height() - 6));
}
void rightClickBelowTheTableRows(World& world)
{
    QTableView* grid = tableGrid(world);
    if (grid == nullptr)
        return;
    rightClickAt(grid->viewport(), QPoint(40, grid->viewport()->height() - 6));
}

zel_TableView* inspectorTable(World& world)
{
    zel_InspectorInfo* inspector = world.tree() != nullptr ? world.tree()->inspector() : nullptr;
    return inspector != nullptr && !inspector->isHidden() ? inspector->table() : nullptr;
}

// Surface -> the entries found there, as paths of shown texts.
using Found = std::map<std::string, std::vector<std::string>>;

// The rows whose popups the finding reads (the demo's whole tree, all
// depths expanded, and its whole table; checked below).
constexpr int kTreeRowsRead = 24;
constexpr int kTableRowsRead = 12;

// The cases that find the entries, in one run of the program.
std::vector<Case> finding(const std::shared_ptr<Found>& found)
{
    std::vector<Case> cases;
    {
        Case c;
        c.name = "finds the tree window's menu bar and tool bar";
        c.via = Via::Run;
        c.run = [found](World& world) {
            (*found)["menu"] = menuBarEntries(world.frame());
            (*found)["tool"] = toolBarEntries(world);
        };
        cases.push_back(c);
    }
    {
        // The object dialog of the picked row: the popup of its first property row.
        Case c;
        c.name = "finds the object dialog's property-row popup";
        c.via = Via::Menu;
        c.path = {L"MENU_TREE", L"MENU_OBJECTEDIT"};
        c.inDialog = [](World&, zel_InfoObject& dialog) { return rightClickPropertyRow(dialog, 0); };
        c.inspectPopup = [found](World&, const std::vector<std::string>& entries) {
            (*found)["object dialog popup"] = entries;
        };
        cases.push_back(c);
    }
    {
        // The inspector on the picked row: the popup of its first property
        // row; then the inspector is closed again.
        Case open;
        open.name = "opens the inspector";
        open.via = Via::Menu;
        open.path = {L"MENU_TREE", L"MENU_INSPECTOR"};
        open.effect = [](World& world) { return inspectorTable(world) != nullptr ? "" : "no inspector"; };
        cases.push_back(open);
        Case c;
        c.name = "finds the inspector's property-row popup";
        c.via = Via::Run;
        c.run = [](World& world) { rightClickPropertyRow(inspectorTable(world), 0); };
        c.inspectPopup = [found](World&, const std::vector<std::string>& entries) {
            (*found)["inspector popup"] = entries;
        };
        cases.push_back(c);
        Case close = open;
        close.name = "closes the inspector";
        close.effect = [](World& world) { return inspectorTable(world) == nullptr ? "" : "the inspector stayed"; };
        cases.push_back(close);
    }
    // Each tree row in turn: the popup of the first row of each type.
    for (int row = 0; row < kTreeRowsRead; ++row) {
        Case c;
        c.name = "finds a tree row's popup";
        c.via = Via::TreeContext;
        c.before = [row](World& world) {
            QTreeView* view = world.treeView();
            if (view == nullptr)
                return;
            view->expandAll();
            const std::vector<QModelIndex> rows = vskrinfo_test::rowsOf(view);
            view->setCurrentIndex(rows[std::size_t(std::min<int>(row, int(rows.size()) - 1))]);
        };
        c.inspectPopup = [found](World& world, const std::vector<std::string>& entries) {
            const std::string surface =
                "tree popup " + typeOf(world.tree() != nullptr ? world.tree()->currentObject() : nullptr);
            found->emplace(surface, entries);
        };
        cases.push_back(c);
    }
    for (int row = 0; row < kTableRowsRead; ++row) {
        Case c;
        c.name = "finds a table row's popup";
        c.via = Via::Run;
        c.run = [row](World& world) { rightClickTableRow(world, row); };
        c.inspectPopup = [found, row](World& world, const std::vector<std::string>& entries) {
            zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
            found->emplace("table popup " + typeOf(table != nullptr ? table->rowObject(row) : nullptr), entries);
        };
        cases.push_back(c);
    }
    {
        // Every row was read: a demo that grew past what the cases above
        // read would leave the popups of its further rows unfound.
        Case c;
        c.name = "has read every tree row and table row";
        c.via = Via::Run;
        c.run = [](World&) {};
        c.effect = [](World& world) -> std::string {
            QTreeView* view = world.treeView();
            zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
            const int treeRows = view != nullptr ? int(vskrinfo_test::rowsOf(view).size()) : 0;
            const int tableRows =
                table != nullptr && table->tableModel() != nullptr ? table->tableModel()->rowCount() : 0;
            if (treeRows > kTreeRowsRead)
                return "the tree has " + std::to_string(treeRows) + " rows, the walk reads " +
                       std::to_string(kTreeRowsRead);
            if (tableRows > kTableRowsRead)
                return "the table has " + std::to_string(tableRows) + " rows, the walk reads " +
                       std::to_string(kTableRowsRead);
            return "";
        };
        cases.push_back(c);
    }
    const struct {
        const char* surface;
        const char* name;
        void (*click)(World&);
    } spaces[] = {
        {"tree space popup", "finds the popup below the tree's rows", rightClickBelowTheTreeRows},
        {"table space popup", "finds the popup below the table's rows", rightClickBelowTheTableRows},
    };
    for (const auto& space : spaces) {
        Case c;
        c.name = space.name;
        c.via = Via::Run;
        c.run = space.click;
        const std::string surface = space.surface;
        c.inspectPopup = [found, surface](World&, const std::vector<std::string>& entries) {
            (*found)[surface] = entries;
        };
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "finds the table's title menu";
        c.via = Via::Run;
        c.run = rightClickTableTitle;
        c.inspectPopup = [found](World&, const std::vector<std::string>& entries) { (*found)["title menu"] = entries; };
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "closes every tree window";
        c.via = Via::Menu;
        c.path = {L"MENU_WINDOW", L"MENU_CLOSEALL"};
        // Whether to close the last tree window: Yes; unsaved changes, if any: Quit.
        c.answer = L"TEXT_YES";
        c.otherAnswer = L"TEXT_QUIT";
        c.effect = [](World& world) { return world.treeWindows() == 0 ? "" : "a tree window stayed"; };
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "finds the main view's menu bar and tool bar";
        c.via = Via::Run;
        c.run = [found](World& world) {
            (*found)["main menu"] = menuBarEntries(world.frame());
            (*found)["main tool"] = toolBarEntries(world);
        };
        cases.push_back(c);
    }
    return cases;
}

// ===== the table of expectations ==============================================================

std::function<std::string()> dialog(const char* layout)
{
    return [layout] { return std::string("dialog:") + layout; };
}
std::function<std::string()> seen(const char* what)
{
    return [what] { return std::string(what); };
}
std::function<std::string()> boxOf(const wchar_t* key, bool prefix = false)
{
    return [key, prefix] {
        std::string text = utf8(shown(key));
        if (prefix)
            text = text.substr(0, text.find('%')) + "*";
        return "box:" + text;
    };
}

// One row: the entry (its surface, "*" at the end for every type, and its
// path of language keys, "*" for an entry the program names), what the
// user sees, and how the case is taken.
struct Expect {
    const char* surface;
    std::vector<const wchar_t*> keys;
    std::function<std::string()> sees;  // null: nothing must open
    // The walk of another test that takes this entry (not walked here).
    const char* elsewhere = "";
    // An entry whose work is not built or that ends silently today.
    const char* leftOut = "";
    // The mend it waits for: walked, and skipped while what it sees is not yet there.
    const char* waitsFor = "";
    std::function<void(Case&)> tune = nullptr;
    // An entry that shows only in some installations (Reports without a
    // template is a plain entry, with templates a submenu).
    bool optional = false;
};
Expect optional(Expect e)
{
    e.optional = true;
    return e;
}

Expect walked(const char* surface, std::vector<const wchar_t*> keys, std::function<std::string()> sees,
              std::function<void(Case&)> tune = nullptr)
{
    Expect e{surface, std::move(keys), std::move(sees)};
    e.tune = std::move(tune);
    return e;
}
Expect elsewhere(const char* surface, std::vector<const wchar_t*> keys, const char* test)
{
    Expect e{surface, std::move(keys), nullptr};
    e.elsewhere = test;
    return e;
}
Expect leftOut(Expect e, const char* why)
{
    e.leftOut = why;
    return e;
}
Expect waitsFor(Expect e, const char* mend)
{
    e.waitsFor = mend;
    return e;
}

const std::vector<Expect>& expectations();

// ===== matching entries and rows ==============================================================

bool matchesPattern(const std::string& text, const std::string& pattern)
{
    if (!pattern.empty() && pattern.back() == '*')
        return text.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0;
    return text == pattern;
}

std::vector<std::string> split(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t at = 0;
    for (std::size_t next; (next = path.find(" > ", at)) != std::string::npos; at = next + 3)
        parts.push_back(path.substr(at, next - at));
    parts.push_back(path.substr(at));
    return parts;
}

bool rowMatches(const Expect& e, const std::string& surface, const std::string& path)
{
    if (!matchesPattern(surface, e.surface))
        return false;
    const std::vector<std::string> parts = split(path);
    if (parts.size() != e.keys.size())
        return false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::wstring key = e.keys[i];
        if (key == L"*")
            continue;
        // A key that ends in '%': the entry begins as its text does, up to
        // the text's first argument (entries that name a type).
        if (key.back() == L'%') {
            key.pop_back();
            const std::string text = utf8(plain(shown(key.c_str())));
            if (parts[i].rfind(text.substr(0, text.find('%')), 0) != 0)
                return false;
        } else if (parts[i] != utf8(plain(shown(key.c_str())))) {
            return false;
        }
    }
    return true;
}

// The entries that open a submenu are taken with their entries.
bool opensASubmenu(const std::vector<std::string>& entries, const std::string& path)
{
    for (const std::string& other : entries)
        if (other.rfind(path + " > ", 0) == 0)
            return true;
    return false;
}

// ===== the cases of the entries ===============================================================

std::deque<std::wstring>& texts()
{
    static std::deque<std::wstring> kept;
    return kept;
}
const wchar_t* keep(const std::string& text)
{
    texts().push_back(QString::fromStdString(text).toStdWString());
    return texts().back().c_str();
}

struct Walk {
    Case c;
    const Expect* row = nullptr;
    std::string entry;
};

Walk caseOf(const std::string& surface, const std::string& path, const Expect& row)
{
    static std::deque<std::string> names;
    names.push_back(surface + ": " + path);
    Walk w;
    w.entry = names.back();
    w.row = &row;
    Case& c = w.c;
    c.name = names.back().c_str();
    c.expected = row.sees ? row.sees : [] { return std::string(); };
    c.leftOut = row.leftOut;
    c.waitsFor = row.waitsFor;
    std::vector<std::wstring> steps;
    for (const std::string& part : split(path))
        steps.push_back(QString::fromStdString(part).toStdWString());
    std::function<void(World&)> pick;
    if (surface == "menu" || surface == "main menu") {
        c.via = Via::Menu;
        for (const std::wstring& step : steps)
            c.path.push_back(keep(QString::fromStdWString(step).toStdString()));
    } else if (surface == "tool" || surface == "main tool") {
        c.via = Via::Tool;
        c.path = {keep(path)};
    } else if (surface.rfind("tree popup ", 0) == 0) {
        const std::string type = surface.substr(11);
        c.via = Via::TreeContext;
        c.popupPath = steps;
        pick = [type](World& world) { pickTreeRowOfType(world, type); };
    } else if (surface.rfind("table popup ", 0) == 0) {
        const std::string type = surface.substr(12);
        c.via = Via::Run;
        c.popupPath = steps;
        c.run = [type](World& world) { rightClickTableRow(world, tableRowOfType(world, type)); };
    } else if (surface == "inspector popup") {
        c.via = Via::Run;
        c.popupPath = steps;
        c.run = [](World& world) { rightClickPropertyRow(inspectorTable(world), 0); };
    } else if (surface == "title menu") {
        c.via = Via::Run;
        c.popupPath = steps;
        c.run = rightClickTableTitle;
    } else if (surface == "tree space popup" || surface == "table space popup") {
        c.via = Via::Run;
        c.popupPath = steps;
        c.run = surface == "tree space popup" ? rightClickBelowTheTreeRows : rightClickBelowTheTableRows;
    }
    if (row.tune)
        row.tune(c);
    if (pick) {
        const auto own = c.before;
        c.before = [pick, own](World& world) {
            pick(world);
            if (own)
                own(world);
        };
    }
    return w;
}

// ===== effects ================================================================================

std::string titleOfTree(World& world)
{
    return world.tree() != nullptr ? vc_String(world.tree()->title().c_str()).copyAsUTF8() : std::string();
}
// The tree window shows the tree of the type: its title names it.
std::function<std::string(World&)> treeOfType(const wchar_t* type)
{
    return [type](World& world) {
        const std::string title = titleOfTree(world);
        const std::string name = utf8(shown(type));
        return title.size() >= name.size() && title.compare(title.size() - name.size(), name.size(), name) == 0
                   ? std::string()
                   : "the tree window's title is '" + title + "'";
    };
}
// The user chooses the entry of the tree-type box: opens its list (Alt+Down),
// moves to the entry with the arrow keys and takes it with Enter. (With the
// list closed, each arrow key would choose the entry it reaches, and the box
// puts each chosen entry among its recent ones at its top.)
void chooseInTheTreeTypeBox(World& world, const std::string& text)
{
    QWidget* bar = vskrinfo_test::widgetOf(world.view->installedToolBar());
    QComboBox* box = bar != nullptr ? bar->findChild<QComboBox*>() : nullptr;
    if (box == nullptr)
        return;
    const int wanted = box->findText(QString::fromStdString(text));
    if (wanted < 0)
        return;
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* list = box->view();
    if (list == nullptr || !list->isVisible())
        return;
    for (int i = 0; i < box->count() && list->currentIndex().row() != wanted; ++i)
        QTest::keyClick(list, list->currentIndex().row() < wanted ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
}
// The Window menu's entry of an open tree window (its title) makes that
// window the active one.
std::function<std::string(World&)> windowOfTheEntryActive(const Case& c)
{
    const std::string entry = c.path.empty() ? std::string() : utf8(QString::fromWCharArray(c.path.back()));
    return [entry](World& world) -> std::string {
        for (zel_MdiTreeDialog* window : world.view->treeWindows()) {
            const std::string title = vc_String(window->title().c_str()).copyAsUTF8();
            if (title.empty() || entry.size() < title.size() ||
                entry.compare(entry.size() - title.size(), title.size(), title) != 0)
                continue;
            return world.view->activeTreeWindow() == window ? "" : "the window '" + title + "' is not the active one";
        }
        return "'" + entry + "' names no open tree window";
    };
}
std::string programQuits(World& world)
{
    return world.view->isQuitting() ? "" : "the program goes on";
}
std::string dataModeBegun(World&)
{
    const int state = zel_TreeView::dragState();
    return state == zel_TreeView::DataFrom || state == zel_TreeView::DataTo ? "" : "no data transfer began";
}
std::string treeWindowsMore(World& world)
{
    return world.treeWindows() == world.treeWindowsBefore + 1
               ? ""
               : "tree windows " + std::to_string(world.treeWindowsBefore) + " -> " +
                     std::to_string(world.treeWindows());
}
std::string noChangeLeft(World&)
{
    return getDatabaseMgr()->getDatabase()->hasChangedObjects() ? "the session holds changes" : "";
}
// The table's button of all depths is pressed after the click, released
// after the next.
Case allDepths(Case c)
{
    c.before = [](World& world) {
        QWidget* bar = vskrinfo_test::widgetOf(world.view->installedToolBar());
        QAbstractButton* button = toolButton(bar, L"MDI_TOOLTIP_SUBN");
        world.numberBefore = button != nullptr && button->isChecked() ? 1 : 0;
    };
    c.effect = [](World& world) {
        QWidget* bar = vskrinfo_test::widgetOf(world.view->installedToolBar());
        QAbstractButton* button = toolButton(bar, L"MDI_TOOLTIP_SUBN");
        if (button == nullptr)
            return std::string("the button went");
        return (button->isChecked() ? 1 : 0) != world.numberBefore ? std::string() : "the button's state stayed";
    };
    return c;
}

// ===== the rows ===============================================================================

// The tests that take an entry with a closer look at its effect (each
// walks a table of cases, see walkedTables).
const char kTreeWindowMenus[] = "EveryEntry/InfoUserAction.ShowsTheUserItsEffect/TreeWindowMenus";
const char kToolBarKeys[] = "EveryEntry/InfoUserAction.ShowsTheUserItsEffect/TreeWindowToolBarKeysAndRightClicks";
const char kMainView[] = "EveryEntry/InfoUserAction.ShowsTheUserItsEffect/MainViewMenusAndToolBar";
const char kEntryDialogs[] = "EntriesTest.TheEntriesThatAskTheMainViewForADialogOpenOne";
const char kEntriesSay[] = "EntriesTest.EntriesSayWhatTheyDidOrWhyNot";
const char kClipboardWindows[] = "InfoUserClipboardTest.APasteTheClipboardRefusesSaysWhy";
const char kWasteBasket[] = "InfoWasteBasketTest.ADeletedObjectIsRecoveredFromTheWasteBasketWindow";

// What the user sees of an entry greyed for the demo's objects: it is
// greyed (its rule asks what the demo does not give: a checked-out work
// copy, drawings, unit or show-property definitions, a selection in the
// table).
Expect greyedFor(Expect e)
{
    e.sees = seen("greyed");
    const auto tune = e.tune;
    e.tune = [tune](Case& c) {
        c.greyed = true;
        if (tune)
            tune(c);
    };
    return e;
}
// A box whose text begins as the key's (the program adds to it: the
// folders it looked in, say).
std::function<std::string()> boxBeginning(const wchar_t* key)
{
    return [key] { return "box:" + utf8(shown(key)) + "*"; };
}
// A file chooser with the key's text as its title.
std::function<std::string()> fileOf(const wchar_t* key)
{
    return [key] { return "file:" + utf8(shown(key)); };
}

// The rows of the tree (all opened) whose text is the text.
int treeRowsWithText(World& world, const QString& text)
{
    QTreeView* view = world.treeView();
    if (view == nullptr)
        return 0;
    view->expandAll();
    int count = 0;
    for (const QModelIndex& row : vskrinfo_test::rowsOf(view))
        count += row.data().toString() == text ? 1 : 0;
    return count;
}
// Notes the picked row's text and how many rows show it.
void notePickedRow(World& world)
{
    QTreeView* view = world.treeView();
    world.pickedBefore = view != nullptr ? view->currentIndex().data().toString() : QString();
    world.numberBefore = treeRowsWithText(world, world.pickedBefore);
}
// A question answered Cancel (or closed): the picked object is still shown.
std::string treeRowStays(World& world)
{
    return treeRowsWithText(world, world.pickedBefore) == world.numberBefore && world.numberBefore > 0
               ? ""
               : "the row '" + utf8(world.pickedBefore) + "' went";
}
// The object went into the clipboard, its row out of the tree (the rows
// of its text are fewer).
std::string treeRowGone(World& world)
{
    const int now = treeRowsWithText(world, world.pickedBefore);
    return world.numberBefore > 0 && now < world.numberBefore
               ? ""
               : "rows '" + utf8(world.pickedBefore) + "': " + std::to_string(world.numberBefore) + " -> " +
                     std::to_string(now);
}
// A paste: the tree shows one row more of the pasted object's text.
std::string treeRowMore(World& world)
{
    const int now = treeRowsWithText(world, world.pickedBefore);
    return now == world.numberBefore + 1
               ? ""
               : "rows '" + utf8(world.pickedBefore) + "': " + std::to_string(world.numberBefore) + " -> " +
                     std::to_string(now);
}
// The owners' rows above each row of the picked object's text.
std::string ownersOfThePick(World& world, const QString& text)
{
    QTreeView* view = world.treeView();
    if (view == nullptr)
        return "";
    view->expandAll();
    std::string owners;
    for (const QModelIndex& row : vskrinfo_test::rowsOf(view))
        if (row.data().toString() == text)
            owners += utf8(row.parent().data().toString()) + ";";
    return owners;
}
void noteTheRowsOfThePick(World& world)
{
    notePickedRow(world);
    world.inside = ownersOfThePick(world, world.pickedBefore);
}
// Removed from its owner: the tree shows the object below other rows.
std::string thePickMoved(World& world)
{
    const std::string now = ownersOfThePick(world, world.pickedBefore);
    return now != world.inside ? "" : "the object is still shown below " + now;
}
// The refresh: the tree shows its root picked again.
std::string treeRefreshed(World& world)
{
    QTreeView* view = world.treeView();
    if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
        return "no tree";
    return view->currentIndex() == view->model()->index(0, 0) ? ""
                                                              : "the tree was not refreshed: its current row is '" +
                                                                    utf8(view->currentIndex().data().toString()) + "'";
}
// A data transfer begun in the tree waits for the user's click on the
// other object; the user ends it with Esc, as the box says.
void treeTransfer(Case& c)
{
    c.effect = dataModeBegun;
    c.after = [](World& world) {
        if (QTreeView* view = world.treeView())
            QTest::keyClick(view, Qt::Key_Escape);
    };
}
int tableRows(World& world)
{
    QTableView* grid = tableGrid(world);
    return grid != nullptr && grid->model() != nullptr ? grid->model()->rowCount() : -1;
}
void noteTheTableRows(World& world)
{
    world.numberBefore = tableRows(world);
}
std::string tableRowsFewer(World& world)
{
    return tableRows(world) < world.numberBefore
               ? ""
               : "table rows " + std::to_string(world.numberBefore) + " -> " + std::to_string(tableRows(world));
}
// A question answered Cancel (or closed): the table keeps its rows.
void tableRowsStay(Case& c)
{
    c.before = noteTheTableRows;
    c.effect = [](World& world) {
        return tableRows(world) == world.numberBefore
                   ? ""
                   : "table rows " + std::to_string(world.numberBefore) + " -> " + std::to_string(tableRows(world));
    };
}
// A data transfer begun in the table (1 from, 2 to the chosen object) waits
// for the user's click; the user ends it with Esc.
std::function<void(Case&)> tableTransfer(int mode)
{
    return [mode](Case& c) {
        c.effect = [mode](World&) {
            return zel_tableTransferMode() == mode ? std::string()
                                                   : "transfer mode " + std::to_string(zel_tableTransferMode());
        };
        c.after = [](World& world) {
            if (QTableView* grid = tableGrid(world))
                QTest::keyClick(grid, Qt::Key_Escape);
        };
    };
}
// The object manager's default objects.
int defaultObjectCount()
{
    zel_ObjectManager* manager = ow_GlobalContext::instance().objectManager();
    vc_Collection<zel_WorldObject> defaults;
    if (manager != nullptr)
        manager->defaultObjects(defaults);
    return manager != nullptr ? int(defaults.count()) : -1;
}
// The picked object became a default object of the object manager.
void oneDefaultObjectMore(Case& c)
{
    c.before = [](World& world) { world.numberBefore = defaultObjectCount(); };
    c.effect = [](World& world) {
        const int now = defaultObjectCount();
        return now == world.numberBefore + 1
                   ? std::string()
                   : "default objects " + std::to_string(world.numberBefore) + " -> " + std::to_string(now);
    };
}
// The current column's texts, top down, in the order of the sort.
std::function<std::string(World&)> firstColumnSorted(bool ascending)
{
    return [ascending](World& world) -> std::string {
        QTableView* grid = tableGrid(world);
        if (grid == nullptr || grid->model() == nullptr || grid->model()->rowCount() < 2)
            return "no table rows to sort";
        const int column = std::max(0, grid->currentIndex().column());
        for (int row = 0; row + 1 < grid->model()->rowCount(); ++row) {
            const QString a = grid->model()->index(row, column).data().toString();
            const QString b = grid->model()->index(row + 1, column).data().toString();
            const int order = QString::compare(a, b);
            if (ascending ? order > 0 : order < 0)
                return "rows " + std::to_string(row) + " and " + std::to_string(row + 1) + " of column " +
                       std::to_string(column) + " are out of order: '" + utf8(a) + "', '" + utf8(b) + "'";
        }
        return "";
    };
}
std::string tableShowsSums(World& world)
{
    zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
    return table != nullptr && table->tableModel() != nullptr && table->tableModel()->hasSums()
               ? ""
               : "the table shows no sums";
}
// The optimal widths: every column shows its whole title.
std::string columnsShowTheirTitles(World& world)
{
    QTableView* grid = tableGrid(world);
    if (grid == nullptr || grid->model() == nullptr)
        return "no table";
    QHeaderView* header = grid->horizontalHeader();
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
        if (header->sectionSize(column) < header->fontMetrics().horizontalAdvance(title))
            return "column '" + utf8(title) + "' is " + std::to_string(header->sectionSize(column)) +
                   " pixels wide, narrower than its title";
    }
    return "";
}

// The object's own entries of the popups of the tree and the table, from
// the main view's popup builder (walked for each window).
std::vector<Expect> objectOwnEntries(const char* surface)
{
    return {
        walked(surface, {L"TEXT_EDIT%"}, dialog("ZElHTObject")),
        walked(surface, {L"MENU_EDITMAJOR", L"*"}, dialog("ZElHTObject")),
        // The demo has no calculated properties: the values stay as they are.
        walked(surface, {L"MENU_RECALC"}, nullptr),
        walked(surface, {L"MENU_SELECTFILE"}, seen("file:*")),
        // The demo's article database holds no article of the objects' types.
        walked(surface, {L"MENU_ADDARTICLE"}, boxOf(L"INFO_NO_ARTICLE_OF_TYPE", true)),
        // The demo's objects have no article.
        greyedFor(walked(surface, {L"MENU_REMOVEARTICLE"}, nullptr)),
        walked(surface, {L"MENU_ADDSPECSHEET"}, dialog("CatalogueSelector")),
        walked(surface, {L"MENU_SEARCHSAMEARTICLE"}, boxOf(L"INFO_NOARTICLE_NOSAME")),
        // The object and what is below it become a default object of the
        // object manager.
        walked(surface, {L"MENU_ADDTODEFAULT"}, nullptr, oneDefaultObjectMore),
        // The demo's engineer may revise objects and set their visibility
        // and access, but is no administrator: the status check stays greyed.
        walked(surface, {L"MENU_WORKFLOW", L"MENU_CHECK_REV"}, dialog("CheckRevision")),
        greyedFor(walked(surface, {L"MENU_WORKFLOW", L"MENU_CHECK_STAT"}, nullptr)),
        walked(surface, {L"MENU_SETVISIBILITY"}, nullptr),
        walked(surface, {L"MENU_SETACCESS"}, nullptr),
    };
}

const std::vector<Expect>& expectations()
{
    static const std::vector<Expect> rows = [] {
        std::vector<Expect> all = {
            // ---- the tree window's menu bar
            elsewhere("menu", {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_FILE", L"MENU_CLOSEPROJECTDATABASE"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_FILE", L"MENU_OPENTREE"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_FILE", L"MENU_CHANGEARTICLEDATABASE"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_RTFPRINT"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_CSVPRINT"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_EXCELXMLPRINT"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_AUCOEXPORT"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_FILE", L"MENU_IMPORTMENU", L"MENU_CSVIMPORT"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_FILE", L"MENU_IMPORTMENU", L"MENU_EXCELXMLIMPORT"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_FILE", L"MENU_IMPORTMENU", L"MENU_ACCESSIMPORT"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_FILE", L"MENU_IMPORTMENU", L"MENU_AUCOIMPORT"}, kTreeWindowMenus),
            // Reports without a template: the user must be told why.
            optional(walked("menu", {L"MENU_FILE", L"MENU_REPORTS"}, boxBeginning(L"INFO_NO_REPORT_TEMPLATES"))),
            walked("menu", {L"MENU_FILE", L"MENU_REPORTS", L"*"}, dialog("ReportFile")),
            walked("menu", {L"MENU_FILE", L"MENU_REPORTS", L"*", L"*"}, dialog("ReportFile")),
            elsewhere("menu", {L"MENU_FILE", L"MENU_SAVE"}, kTreeWindowMenus),
            walked("menu", {L"MENU_FILE", L"MENU_EXIT"}, nullptr, [](Case& c) { c.effect = programQuits; }),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_CUT"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_COPY"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_PASTE"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_PASTEMULTI"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_DELETE"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_SYSTEMCOPY"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_SYSTEMPASTE"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_SEARCHOBJS"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_SHOWCLIPBOARD", L"MENU_SHOWPRJCLIPBOARD"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_SHOWCLIPBOARD", L"MENU_SHOWDBCLIPBOARD"}, kClipboardWindows),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_SHOWWASTEBASKET"}, kWasteBasket),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_OUT"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_IN"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_SYNC"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_COPY"}, kTreeWindowMenus),
            greyedFor(walked("menu", {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_IN_DWG"}, nullptr)),
            greyedFor(walked("menu", {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_DEL_LOCKS"}, nullptr)),
            greyedFor(walked("menu", {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_SET_LOCKS"}, nullptr)),
            elsewhere("menu", {L"MENU_TREE", L"MENU_EDITTREEDEF"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_LAYERNEXT"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_LAYERPREV"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_LAYERALL"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_OBJECTEDIT"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_OBJECTMANAGERSINGLE"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_OBJECTMANAGERMULTI"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_SELECTORSINGLE"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_ZOOM"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_PAN"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_PREVIEW"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_UPDOWN"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_TREESORTED"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_INSPECTOR"}, kTreeWindowMenus),
            walked("menu", {L"MENU_TREE", L"MENU_TREETYPE", L"TREE_CONNECTED"}, nullptr,
                   [](Case& c) { c.effect = treeOfType(L"TREE_CONNECTED"); }),
            walked("menu", {L"MENU_TREE", L"MENU_TREETYPE", L"TREE_STRUCTURE"}, nullptr,
                   [](Case& c) { c.effect = treeOfType(L"TREE_STRUCTURE"); }),
            elsewhere("menu", {L"MENU_TREE", L"MENU_QUICKOBJECTINSERT"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_TABLESHOWONLYLEAF"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_TREE", L"MENU_ACTUAL"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_EXTRA", L"MENU_ASSIGNOWNERBYTREE"}, kEntryDialogs),
            walked("menu", {L"MENU_EXTRA", L"MENU_ADDTABSELOBJS_TEXT1%"}, seen("box:*")),
            greyedFor(walked("menu", {L"MENU_EXTRA", L"MENU_MERGETABSELOBJS_TEXT1%"}, nullptr)),
            elsewhere("menu", {L"MENU_EXTRA", L"MENU_ADDGRAPHIC"}, kEntriesSay),
            walked("menu", {L"MENU_EXTRA", L"MENU_PROPERTYCHECK"}, boxBeginning(L"INFO_PROPERTYCHECK_NORULEFILES")),
            walked("menu", {L"MENU_EXTRA", L"MENU_SETTINGS", L"MENU_FONTS"}, dialog("SelectFonts")),
            walked("menu", {L"MENU_EXTRA", L"MENU_SETTINGS", L"MENU_PDFCONFIG"}, dialog("PdfConfig")),
            elsewhere("menu", {L"MENU_EXTRA", L"MENU_SETTINGS", L"MENU_CONTEXTCONFIG"}, kEntriesSay),
            greyedFor(walked("menu", {L"MENU_EXTRA", L"MENU_EDITUNITS"}, nullptr)),
            greyedFor(walked("menu", {L"MENU_EXTRA", L"MENU_SHOWPROPERTIES", L"MENU_SELECTSHOWPROPERTIES"}, nullptr)),
            greyedFor(walked("menu", {L"MENU_EXTRA", L"MENU_SHOWPROPERTIES", L"MENU_EDITSHOWPROPS"}, nullptr)),
            greyedFor(walked("menu", {L"MENU_EXTRA", L"MENU_SHOWPROPERTIES", L"MENU_SAVESHOWPROPS"}, nullptr)),
            greyedFor(walked("menu", {L"MENU_EXTRA", L"MENU_SHOWPROPERTIES", L"MENU_DELETESHOWPROPS"}, nullptr)),
            walked("menu", {L"MENU_EXTRA", L"MENU_PROPAGATECONNECTIONPOINT"}, boxOf(L"INFO_NOCONNECTIONPOINTS")),
            walked("menu", {L"MENU_EXTRA", L"MENU_SPLITOBJECTS"}, boxOf(L"Q1006_YESNO_SPLITSUBOBJECTS")),
            walked("menu", {L"MENU_EXTRA", L"MENU_TRANSLATEOBJECTS"}, dialog("Translation")),
            elsewhere("menu", {L"MENU_EXTRA", L"MENU_IMPORTDOCUMENTS"}, kEntriesSay),
            elsewhere("menu", {L"MENU_EXTRA", L"MENU_RESETCOPYFLAG"}, kEntriesSay),
            walked("menu", {L"MENU_EXTRA", L"MENU_SHOW_VISIBILITY"}, boxOf(L"INFO_NOVISFOUND")),
            // The user administration is the project-manager program's: the
            // entry says where it is.
            walked("menu", {L"MENU_EXTRA", L"MENU_USERADMINISTRATION"}, boxOf(L"INFO_USERADMIN_IN_PROJECTMANAGER")),
            elsewhere("menu", {L"MENU_WINDOW", L"MENU_CASCADE"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_WINDOW", L"MENU_TILEHORI"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_WINDOW", L"MENU_TILEVERT"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_WINDOW", L"MENU_ARRANGE"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_WINDOW", L"MENU_CLOSE"}, kTreeWindowMenus),
            elsewhere("menu", {L"MENU_WINDOW", L"MENU_CLOSEALL"}, kMainView),
            // The open tree windows, one entry each: choosing one activates it
            // (an entry that names no open window is none of them).
            walked("menu", {L"MENU_WINDOW", L"*"}, nullptr, [](Case& c) { c.effect = windowOfTheEntryActive(c); }),
            elsewhere("menu", {L"MENU_HELP", L"MENU_CONTENTS"}, kTreeWindowMenus),
            // ---- the tree window's tool bar
            elsewhere("tool", {L"MDI_TOOLTIP_OPENDATABASE"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_SAVE"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_OPENTREE"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_PREVLAYER"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_NEXTLAYER"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_ALLLAYER"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_OBJECTEDIT"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_OBJECTMANAGERSINGLE"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_OBJECTMANAGERMULTI"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_SELECTORSINGLE"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_ONLYSUB"}, kToolBarKeys),
            walked("tool", {L"MDI_TOOLTIP_SUBN"}, nullptr, [](Case& c) { c = allDepths(c); }),
            elsewhere("tool", {L"MDI_TOOLTIP_INSPECTOR"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_VIEWER"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_TREESORTED"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_SEARCHPROJECT"}, kToolBarKeys),
            elsewhere("tool", {L"MDI_TOOLTIP_HELP"}, kToolBarKeys),
            walked("tool", {L"MENU_TREETYPE", L"TREE_CONNECTED"}, nullptr,
                   [](Case& c) {
                       c.via = Via::Run;
                       c.run = [](World& w) { chooseInTheTreeTypeBox(w, utf8(shown(L"TREE_CONNECTED"))); };
                       c.effect = treeOfType(L"TREE_CONNECTED");
                   }),
            // Back to the structure tree, now below the recent entries at the box's top.
            walked("tool", {L"MENU_TREETYPE", L"TREE_STRUCTURE"}, nullptr,
                   [](Case& c) {
                       c.via = Via::Run;
                       c.run = [](World& w) { chooseInTheTreeTypeBox(w, utf8(shown(L"TREE_STRUCTURE"))); };
                       c.effect = treeOfType(L"TREE_STRUCTURE");
                   }),
            // ---- the popup of a tree row (every type of the demo)
            // The project's own: a new document group opens its dialog; the
            // demo's user may not add users, groups or roles; the project
            // has no documents on disk. Its edit entry opens the project's
            // own dialog.
            walked("tree popup Project", {L"TEXT_EDIT%"}, dialog("ZElProject")),
            walked("tree popup Project", {L"MENU_ADDDOCUGROUP"}, dialog("ZElHTObject")),
            walked("tree popup Project", {L"MENU_CREATEDRAWING", L"MENU_SELECTFILE"}, seen("file:*")),
            greyedFor(walked("tree popup Project", {L"MENU_ADDUSER"}, nullptr)),
            greyedFor(walked("tree popup Project", {L"MENU_ADDUGRP"}, nullptr)),
            greyedFor(walked("tree popup Project", {L"MENU_ADDROLE"}, nullptr)),
            // The demo's definitions have no order to make one of.
            walked("tree popup Project", {L"MENU_ADDORDER"}, boxOf(L"INFO_NO_ORDER_DEFINITION")),
            walked("tree popup Project", {L"MENU_SEARCHOBJS"}, dialog("SearchDialog")),
            walked("tree popup Project", {L"MENU_VIEWUSERRIGHTS"}, dialog("Tabelleallgemein")),
            walked("tree popup Project", {L"MENU_CHANGE_STANDARDS"}, boxOf(L"INFO_NO_OBJECT_VIEWER")),
            // The engineer may revise the project: the states to give the
            // revision are offered; the demo's project has no roles, so no
            // state is offered to change to and that submenu stays greyed.
            walked("tree popup Project", {L"MENU_WORKFLOW", L"MENU_PROJECTREVISION"}, dialog("Tabelleallgemein")),
            greyedFor(walked("tree popup Project", {L"MENU_WORKFLOW", L"MENU_CHANGE_STAT"}, nullptr)),
            walked("tree popup Project", {L"MENU_WRITEFILE"}, boxOf(L"INFO_NO_DOCUMENT_FILES")),
            walked("tree popup Project", {L"MENU_WRITEFILEREADONLY"}, boxOf(L"INFO_NO_DOCUMENT_FILES")),
            greyedFor(walked("tree popup Project", {L"MENU_CANCELWRITEFILE"}, nullptr)),
            walked("tree popup Project", {L"MENU_READFILE"}, boxOf(L"INFO_NO_DOCUMENT_FILES")),
            greyedFor(walked("tree popup Project", {L"MENU_CANCELREADFILE"}, nullptr)),
            greyedFor(walked("tree popup Project", {L"MENU_PURGEDOCUMENTS"}, nullptr)),
            walked("tree popup *", {L"TEXT_DELETE%"}, dialog("DeleteQuestion"),
                   [](Case& c) {
                       c.before = notePickedRow;
                       c.effect = treeRowStays;
                   }),
            // A project member has nothing below it to choose: its copy goes
            // into the clipboard at once (no copy dialog), the paste then puts
            // it below the picked member, a paste of several asks how many
            // (cancelled), and its cut goes into the clipboard at once, its row
            // out of the tree.
            walked("tree popup VCS-ULNK", {L"MENU_COPY"}, nullptr),
            walked("tree popup VCS-ULNK", {L"MENU_PASTE"}, nullptr,
                   [](Case& c) {
                       c.before = notePickedRow;
                       c.effect = treeRowMore;
                   }),
            walked("tree popup VCS-ULNK", {L"MENU_PASTEMULTI"}, seen("dialog-qt:*")),
            walked("tree popup VCS-ULNK", {L"MENU_CUT"}, nullptr,
                   [](Case& c) {
                       c.before = notePickedRow;
                       c.effect = treeRowGone;
                   }),
            // The table holds members: they may be merged into the picked one.
            walked("tree popup VCS-ULNK", {L"MENU_MERGETABSELOBJS_TEXT1%"}, dialog("MergeDialog")),
            walked("tree popup *", {L"MENU_CUT"}, dialog("CopyDialog"),
                   [](Case& c) {
                       c.before = notePickedRow;
                       c.effect = treeRowStays;
                   }),
            walked("tree popup *", {L"MENU_COPY"}, dialog("CopyDialog")),
            // The copies were cancelled: the clipboard holds nothing to paste.
            greyedFor(walked("tree popup *", {L"MENU_PASTE"}, nullptr)),
            greyedFor(walked("tree popup *", {L"MENU_PASTEMULTI"}, nullptr)),
            walked("tree popup *", {L"MENU_DATAFROM"}, boxOf(L"INFO_DATAFROM_PICK"), treeTransfer),
            walked("tree popup *", {L"MENU_DATATO"}, boxOf(L"INFO_DATATO_PICK"), treeTransfer),
            walked("tree popup *", {L"MENU_ASSIGNOWNERBYTREE"}, dialog("Treedialog")),
            walked("tree popup *", {L"MENU_ADDTABSELOBJS_TEXT1%"}, seen("box:*")),
            greyedFor(walked("tree popup *", {L"MENU_MERGETABSELOBJS_TEXT1%"}, nullptr)),
            // No default object of the demo's types has a graphic.
            walked("tree popup *", {L"MENU_ADDGRAPHIC"}, boxOf(L"INFO_NO_GRAPHIC_OF_TYPE", true)),
            walked("tree popup *", {L"MENU_PROPAGATECONNECTIONPOINT"}, boxOf(L"INFO_NOCONNECTIONPOINTS")),
            walked("tree popup *", {L"MENU_SPLITOBJECTS"}, boxOf(L"Q1006_YESNO_SPLITSUBOBJECTS")),
            optional(walked("tree popup *", {L"MENU_REPORTS"}, boxBeginning(L"INFO_NO_REPORT_TEMPLATES"))),
            walked("tree popup *", {L"MENU_REPORTS", L"*"}, dialog("ReportFile")),
            walked("tree popup *", {L"MENU_REPORTS", L"*", L"*"}, dialog("ReportFile")),
            walked("tree popup *", {L"MENU_SEARCH"}, dialog("SearchReplace")),
            walked("tree popup *", {L"MENU_PROPERTYCHECK"}, boxBeginning(L"INFO_PROPERTYCHECK_NORULEFILES")),
            walked("tree popup *", {L"MENU_REMOVEFROMMAJOR", L"*"}, nullptr,
                   [](Case& c) {
                       c.before = noteTheRowsOfThePick;
                       c.effect = thePickMoved;
                   }),
            // The view lies in the project tree window: its refresh is "Reload".
            walked("tree popup *", {L"MENU_RELOAD"}, nullptr, [](Case& c) { c.effect = treeRefreshed; }),
            walked("tree popup *", {L"MENU_TREEVIEW"}, dialog("Tabellenlabel")),
            // ---- the popup of a table row (every type the table shows)
            walked("table popup *", {L"MENU_WORK_COPY", L"MENU_CHECK_OUT"}, dialog("CheckOut")),
            // The demo's objects are no project and no check session, and the
            // user no administrator: the other work copy entries are greyed.
            greyedFor(walked("table popup *", {L"MENU_WORK_COPY", L"MENU_CHECK_IN"}, nullptr)),
            greyedFor(walked("table popup *", {L"MENU_WORK_COPY", L"MENU_CHECK_SYNC"}, nullptr)),
            walked("table popup *", {L"MENU_WORK_COPY", L"MENU_CHECK_COPY"}, dialog("CheckCopy")),
            greyedFor(walked("table popup *", {L"MENU_WORK_COPY", L"MENU_DEL_SESSION"}, nullptr)),
            greyedFor(walked("table popup *", {L"MENU_WORK_COPY", L"MENU_DEL_LOCKS"}, nullptr)),
            greyedFor(walked("table popup *", {L"MENU_WORK_COPY", L"MENU_SET_LOCKS"}, nullptr)),
            walked("table popup *", {L"TEXT_DELETE%"}, dialog("DeleteQuestion"), tableRowsStay),
            walked("table popup *", {L"MENU_DATAFROM"}, boxOf(L"INFO_DATAFROM_PICK"), tableTransfer(1)),
            walked("table popup *", {L"MENU_DATATO"}, boxOf(L"INFO_DATATO_PICK"), tableTransfer(2)),
            walked("table popup *", {L"MENU_ADDSUBOBJS"}, dialog("Object-Manager")),
            walked("table popup *", {L"MENU_EDITSUBOBJS"}, dialog("Tabelleallgemein")),
            walked("table popup *", {L"MENU_CUT"}, dialog("CopyDialog"), tableRowsStay),
            walked("table popup *", {L"MENU_COPY"}, dialog("CopyDialog")),
            walked("table popup *", {L"MENU_SYSTEMCOPY"}, dialog("CopyDialog")),
            elsewhere("table popup *", {L"MENU_ASSIGNOWNERBYTREE"}, kEntryDialogs),
            walked("table popup *", {L"MENU_REMOVEFROMMAJOR", L"*"}, nullptr,
                   [](Case& c) {
                       c.before = noteTheTableRows;
                       c.effect = tableRowsFewer;
                   }),
            optional(walked("table popup *", {L"MENU_REPORTS"}, boxBeginning(L"INFO_NO_REPORT_TEMPLATES"))),
            walked("table popup *", {L"MENU_REPORTS", L"*"}, dialog("ReportFile")),
            walked("table popup *", {L"MENU_REPORTS", L"*", L"*"}, dialog("ReportFile")),
            walked("table popup *", {L"MENU_PROPAGATECONNECTIONPOINT"}, boxOf(L"INFO_NOCONNECTIONPOINTS")),
            // The current column is the name, which has no standard value and no dialog of its own.
            walked("table popup *", {L"MENU_SETTODEFAULTVALUE"}, boxOf(L"INFO_NOSTANDARDVALUE")),
            walked("table popup *", {L"MENU_EDITONLYOBJECTPROPERTY"}, boxOf(L"INFO_NOVALUEDIALOG")),
            // ---- the popups of the empty space below the tree's and the table's
            // rows: the tree's own entries and the main view's (the activities,
            // undo and redo of the popup builder)
            walked("tree space popup", {L"MENU_SEARCH"}, dialog("SearchReplace")),
            walked("tree space popup", {L"MENU_LAYERNEXT"}, nullptr),
            walked("tree space popup", {L"MENU_LAYERPREV"}, nullptr),
            walked("tree space popup", {L"MENU_LAYERALL"}, nullptr),
            walked("tree space popup", {L"MENU_OBJECTMANAGERSINGLE"}, dialog("Object-Manager")),
            walked("tree space popup", {L"MENU_OBJECTMANAGERMULTI"}, dialog("Object-Manager")),
            walked("tree space popup", {L"MENU_SELECTORSINGLE"}, dialog("CatalogueSelector")),
            walked("tree space popup", {L"MENU_RELOAD"}, nullptr),
            // The demo has no activity files: the choice is empty, nothing to
            // delete; an activity is saved under a name the user gives; nothing
            // was changed yet to undo or redo.
            walked("tree space popup", {L"MENU_SELECTACTIVITY"}, nullptr),
            walked("tree space popup", {L"MENU_SAVEACTIVITY"}, seen("dialog-qt:Input")),
            walked("tree space popup", {L"MENU_SAVETABLECONFIGS"}, seen("dialog-qt:Input")),
            greyedFor(walked("tree space popup", {L"MENU_DELETEACTIVITY"}, nullptr)),
            greyedFor(walked("tree space popup", {L"MENU_UNDO"}, nullptr)),
            greyedFor(walked("tree space popup", {L"MENU_REDO"}, nullptr)),
            // The demo has no activity files: the choice is empty, nothing to
            // delete; an activity is saved under a name the user gives; nothing
            // was changed yet to undo or redo.
            walked("table space popup", {L"MENU_SELECTACTIVITY"}, nullptr),
            walked("table space popup", {L"MENU_SAVEACTIVITY"}, seen("dialog-qt:Input")),
            walked("table space popup", {L"MENU_SAVETABLECONFIGS"}, seen("dialog-qt:Input")),
            greyedFor(walked("table space popup", {L"MENU_DELETEACTIVITY"}, nullptr)),
            greyedFor(walked("table space popup", {L"MENU_UNDO"}, nullptr)),
            greyedFor(walked("table space popup", {L"MENU_REDO"}, nullptr)),
            // ---- the menu of the table's titles
            walked("title menu", {L"MENU_SORTUP"}, nullptr, [](Case& c) { c.effect = firstColumnSorted(true); }),
            walked("title menu", {L"MENU_SORTDN"}, nullptr, [](Case& c) { c.effect = firstColumnSorted(false); }),
            walked("title menu", {L"MENU_SEARCH"}, dialog("SearchReplace")),
            walked("title menu", {L"MENU_SEARCHANDREPLACE"}, dialog("SearchReplace")),
            walked("title menu", {L"MENU_SUM"}, nullptr, [](Case& c) { c.effect = tableShowsSums; }),
            walked("title menu", {L"MENU_COLWIDTH"}, nullptr),
            walked("title menu", {L"MENU_OPTWIDTHS"}, nullptr, [](Case& c) { c.effect = columnsShowTheirTitles; }),
            walked("title menu", {L"MENU_SAVEWIDTHS"}, nullptr),
            walked("title menu", {L"MENU_CONFIG"}, dialog("Tabellenlabel")),
            // The demo's labels have no user labels ("USER_..."): the submenu is greyed.
            greyedFor(walked("title menu", {L"MENU_USERLABELS"}, nullptr)),
            walked("title menu", {L"MENU_NUMBERING"}, dialog("Numandfilltool")),
            walked("title menu", {L"MENU_EXPORTMENU", L"MENU_EXPORTTOCSV"}, boxOf(L"INFO_EXPORT_NOVIEWER", true)),
            walked("title menu", {L"MENU_EXPORTMENU", L"MENU_EXPORTTOEXCELXML"}, boxOf(L"INFO_EXPORT_NOVIEWER", true)),
            walked("title menu", {L"MENU_EXPORTMENU", L"MENU_EXPORTTOXLS"}, fileOf(L"Q1009_EXCELTABELLE")),
            walked("title menu", {L"MENU_EXPORTMENU", L"MENU_EXPORTTOMDB"}, fileOf(L"ASK_ACCESSDBNAME")),
            elsewhere("title menu", {L"MENU_PRINT"}, kToolBarKeys),
            // ---- the popup of a property row in the object dialog (objectDialogPopup)
            // The demo's engineer may change the property's definition.
            walked("object dialog popup", {L"MENU_EDITPROPERTY"}, dialog("Propertyedit")),
            walked("object dialog popup", {L"MENU_VIEWPROPERTY"}, dialog("Propertyedit")),
            walked("object dialog popup", {L"MENU_EDITONLYOBJECTPROPERTY"}, dialog("Objectpropertyedit")),
            walked("object dialog popup", {L"MENU_SETTODEFAULTVALUE"}, nullptr),
            // ---- the popup of a property row in the inspector
            walked("inspector popup", {L"MENU_CONFIG"}, dialog("Tabellenlabel")),
            // The article and its data sheets are chosen in the catalogue.
            walked("inspector popup", {L"MENU_ADDARTICLE"}, dialog("CatalogueSelector")),
            walked("inspector popup", {L"MENU_ADDSPECSHEET"}, dialog("CatalogueSelector")),
            // The picked object has no article to remove.
            greyedFor(walked("inspector popup", {L"MENU_REMOVEARTICLE"}, nullptr)),
            // How the sheets show: all in one, each of its own (the properties
            // of one sheet need a sheet row picked).
            walked("inspector popup", {L"MENU_ALLINONE"}, nullptr),
            walked("inspector popup", {L"MENU_ALLSHEETS"}, nullptr),
            greyedFor(walked("inspector popup", {L"MENU_ALLINSHEET"}, nullptr)),
            // ---- the main view, no tree window open
            elsewhere("main menu", {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"}, kMainView),
            elsewhere("main menu", {L"MENU_FILE", L"MENU_CLOSEPROJECTDATABASE"}, kMainView),
            elsewhere("main menu", {L"MENU_FILE", L"MENU_OPENTREE"}, kMainView),
            elsewhere("main menu", {L"MENU_FILE", L"MENU_CHANGEARTICLEDATABASE"}, kMainView),
            greyedFor(walked("main menu", {L"MENU_FILE", L"MENU_UPDATEPROJECTDATABASE"}, nullptr)),
            elsewhere("main menu", {L"MENU_FILE", L"MENU_REINITPROJECTDATABASE"}, kMainView),
            elsewhere("main menu", {L"MENU_FILE", L"MENU_SAVE"}, kMainView),
            walked("main menu", {L"MENU_FILE", L"MENU_EXIT"}, nullptr, [](Case& c) { c.effect = programQuits; }),
            elsewhere("main menu", {L"MENU_HELP", L"MENU_CONTENTS"}, kMainView),
            elsewhere("main tool", {L"MDI_TOOLTIP_OPENDATABASE"}, kMainView),
            elsewhere("main tool", {L"MDI_TOOLTIP_SAVE"}, kMainView),
            elsewhere("main tool", {L"MDI_TOOLTIP_HELP"}, kMainView),
        };
        // After the windows' own rows: the table's "Edit value on this
        // object only" is not the object's edit entry.
        for (const char* surface : {"tree popup *", "table popup *"})
            for (Expect& e : objectOwnEntries(surface))
                all.push_back(std::move(e));
        return all;
    }();
    return rows;
}

// ===== the tree dialog's buttons and the start dialog's popup =================================

// What each step of a case that takes several in one dialog shows: for
// each marker (the "pressed:<button>" or "step:<path>" the walk notes), the
// events after it up to the next marker, the dialog's own sight and the
// popups aside, must hold one that the pattern meets ("" when none may
// come; a '*' at the end: one that begins so).
using StepShows = std::vector<std::pair<std::string, std::string>>;
std::function<std::string(World&)> eachStepShows(const char* markerPrefix, std::string ownDialog, StepShows shows)
{
    return [markerPrefix, ownDialog, shows](World& world) -> std::string {
        if (world.seen == nullptr)
            return "nothing seen";
        std::map<std::string, std::vector<std::string>> after;
        std::string marker;
        for (const std::string& e : world.seen->events) {
            if (e.rfind(markerPrefix, 0) == 0) {
                marker = e.substr(std::strlen(markerPrefix));
                after[marker];
            } else if (!marker.empty() && e != "dialog:" + ownDialog && e.rfind("popup:", 0) != 0) {
                after[marker].push_back(e);
            }
        }
        for (const auto& [step, pattern] : shows) {
            const auto found = after.find(step);
            if (found == after.end())
                return "the step '" + step + "' was not taken";
            const std::vector<std::string>& events = found->second;
            if (pattern.empty()) {
                if (!events.empty())
                    return "'" + step + "' showed " + events.front() + " where nothing must open";
                continue;
            }
            bool met = false;
            for (const std::string& e : events)
                met = met || matchesPattern(e, pattern);
            if (!met)
                return "'" + step + "' did not show " + pattern;
        }
        return "";
    };
}

// The tree dialog that chooses an owner, opened from a note's row as the
// user opens it: its buttons pressed one after the other, what each opens
// closed again; the dialog ended with its Quit button. The demo has no CAD
// host and no drawing: the drawing's buttons are greyed.
std::vector<Case> treeDialogButtons()
{
    const std::string csvBox =
        "box:" + utf8(shown(L"INFO_EXPORT_NOVIEWER")).substr(0, utf8(shown(L"INFO_EXPORT_NOVIEWER")).find('%')) + "*";
    const std::string majorTree = "box:" + utf8(shown(L"TEXT_NOTUSEDFORMAJORTREE"));
    const StepShows shows = {
        {"sheetbutton2", ""},
        {"sheetbutton3", ""},
        {"sheetbutton1", ""},
        {"treedownviewbutton", ""},
        {"treeupviewbutton", ""},
        {"searchword", "dialog:SearchReplace"},
        {"treesortdown", ""},
        {"onlysub", ""},
        {"opentreebutton", ""},
        {"closetreebutton", ""},
        {"openalltreebutton", ""},
        {"treebutton", ""},
        {"inspector", ""},
        // The owner tree lists the objects above: nothing is inserted there.
        {"objectmanagersingle", majorTree},
        {"objectmanagermulti", majorTree},
        {"exporttocsv", csvBox},
        {"import", "file:" + utf8(shown(L"TITLE_SELECTCSVFILE"))},
        {"edittreedef", "dialog:TreeDefinitions"},
        {"highlightobjects (greyed)", ""},
        {"zoomobject (greyed)", ""},
        {"panobject (greyed)", ""},
        {"viewobjectindrawing (greyed)", ""},
        {"printrtftree (greyed)", ""},
        {"helpbutton", ""},
        {"quitbutton", ""},
    };
    Case c;
    c.name = "tree dialog (Add owner from tree...): each button";
    c.via = Via::TreeContext;
    c.popupPath = {L"MENU_ASSIGNOWNERBYTREE"};
    c.before = [](World& world) { pickTreeRowOfType(world, "DEMO-NOTE"); };
    c.dialogButtons = {L"sheetbutton2",     L"sheetbutton3",        L"sheetbutton1",       L"treedownviewbutton",
                       L"treeupviewbutton", L"searchword",          L"treesortdown",       L"onlysub",
                       L"opentreebutton",   L"closetreebutton",     L"openalltreebutton",  L"treebutton",
                       L"inspector",        L"objectmanagersingle", L"objectmanagermulti", L"exporttocsv",
                       L"import",           L"edittreedef",         L"highlightobjects",   L"zoomobject",
                       L"panobject",        L"viewobjectindrawing", L"printrtftree",       L"helpbutton",
                       L"quitbutton"};
    c.expected = seen("pressed:quitbutton");
    c.effect = eachStepShows("pressed:", "Treedialog", shows);
    // End takes the row the dialog's tree shows picked as a further owner
    // and ends the dialog (which row that is follows what the dialog
    // remembers of its last opening: the owner taken is not asserted).
    Case end;
    end.name = "tree dialog (Add owner from tree...): End";
    end.via = Via::TreeContext;
    end.popupPath = {L"MENU_ASSIGNOWNERBYTREE"};
    end.before = [](World& world) { pickTreeRowOfType(world, "DEMO-NOTE"); };
    end.dialogButtons = {L"endbutton"};
    end.expected = seen("pressed:endbutton");
    end.effect = eachStepShows("pressed:", "Treedialog", {{"endbutton", ""}});
    return {c, end};
}

// The object dialog of the picked row: a right click on its first
// property row, each entry of the popup in turn (the rows of the table of
// expectations for the "object dialog popup"), each with what it shows.
std::vector<Case> objectDialogPopup()
{
    Case c;
    c.name = "object dialog: the popup of a property row, each entry";
    c.via = Via::Menu;
    c.path = {L"MENU_TREE", L"MENU_OBJECTEDIT"};
    c.inDialog = [](World&, zel_InfoObject& dialog) { return rightClickPropertyRow(dialog, 0); };
    StepShows shows;
    for (const Expect& e : expectations()) {
        if (std::string(e.surface) != "object dialog popup")
            continue;
        std::vector<std::wstring> path;
        std::string step;
        for (const wchar_t* key : e.keys) {
            path.emplace_back(key);
            step += (step.empty() ? "" : " > ") + utf8(plain(shown(key)));
        }
        c.dialogPopupPaths.push_back(path);
        shows.emplace_back(step, e.sees ? e.sees() : std::string());
    }
    c.expected = seen("step:*");
    c.stepShows = shows;
    c.effect = eachStepShows("step:", "ZElHTObject", shows);
    return {c};
}

// The start dialog from the main view's File menu: a right click on the
// demo project's row, each entry of the popup in turn (those that take
// the project away last). Start engineering module says that no module is
// set up. Walked, with what they show printed, but asserted by
// SilentEntriesTest.TheStartDialogsEntriesOnTheDemoProjectDoTheirWorkOrSayWhy:
// New document group, Paste (an empty clipboard), Write file to disk, Write
// read-only copy to disk, Read file into the database and Cut.
const std::vector<Case>& startDialogPopup()
{
    static const std::vector<Case> cases = [] {
        Case c;
        c.name = "start dialog: the popup of the project's row, each entry";
        c.via = Via::Menu;
        c.path = {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"};
        c.inDialog = [](World&, zel_InfoObject& dialog) {
            auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(&dialog);
            if (start == nullptr || UserWalk::pickTheDemo(start) == nullptr)
                return false;
            QTreeView* view = vskrinfo_test::treeViewOf(start->tree());
            const QPoint at = view->visualRect(view->currentIndex()).center();
            QCoreApplication::postEvent(view->viewport(), new QContextMenuEvent(QContextMenuEvent::Mouse, at,
                                                                                view->viewport()->mapToGlobal(at)));
            return true;
        };
        const std::wstring edit =
            QString(plain(shown(L"TEXT_EDIT"))).replace(QStringLiteral("%s"), QStringLiteral("Project")).toStdWString();
        const std::wstring remove = QString(plain(shown(L"TEXT_DELETE")))
                                        .replace(QStringLiteral("%s"), QStringLiteral("Project"))
                                        .toStdWString();
        c.dialogPopupPaths = {
            {edit},
            {L"MENU_STARTKOVEL"},
            {L"MENU_CHANGE_STANDARDS"},
            {L"MENU_SEARCHOBJS"},
            {L"MENU_ADD_DOCU_GRP"},
            {L"MENU_CREATEDRAWING", L"MENU_SELECTFILE"},
            {L"MENU_WORK_COPY", L"MENU_CHECK_OUT"},
            {L"MENU_WORK_COPY", L"MENU_CHECK_IN"},
            {L"MENU_WORK_COPY", L"MENU_CHECK_SYNC"},
            {L"MENU_WORK_COPY", L"MENU_CHECK_IN_DWG"},
            {L"MENU_WORK_COPY", L"MENU_CHECK_COPY"},
            {L"MENU_PASTE"},
            {L"MENU_RELOAD"},
            {L"MENU_WORKFLOW", L"MENU_CHECK_REV"},
            {L"MENU_WORKFLOW", L"MENU_CHECK_STAT"},
            {L"MENU_WORKFLOW", L"MENU_PROJECTREVISION"},
            {L"MENU_WORKFLOW", L"MENU_CHANGE_STAT"},
            {L"MENU_SETVISIBILITY"},
            {L"MENU_WRITEFILE"},
            {L"MENU_WRITEFILEREADONLY"},
            {L"MENU_CANCELWRITEFILE"},
            {L"MENU_READFILE"},
            {L"MENU_CANCELREADFILE"},
            {L"MENU_PURGEDOCUMENTS"},
            {L"MENU_TREEVIEW"},
            {remove},
            {L"MENU_CUT"},
        };
        // What each entry shows. The demo's project is no work copy, has no
        // drawings, no roles (no state to change to) and no documents on
        // disk; the engineer may check its revision, revise it and choose who
        // sees it (each asked and cancelled), but neither check its status
        // nor delete it (an administrator's); its standards would be edited
        // in an object viewer, which the program has not.
        const std::string nothingOut = "box:" + utf8(shown(L"INFO_NOTHINGCHECKEDOUT"));
        const StepShows shows = {
            {utf8(QString::fromStdWString(edit)), "dialog:ZElProject"},
            {utf8(plain(shown(L"MENU_STARTKOVEL"))), "box:" + utf8(shown(L"INFO_NO_ENGINEERING_PROGRAM"))},
            {utf8(plain(shown(L"MENU_CHANGE_STANDARDS"))), "box:" + utf8(shown(L"INFO_NO_OBJECT_VIEWER"))},
            {utf8(plain(shown(L"MENU_SEARCHOBJS"))), "dialog:SearchDialog"},
            {utf8(plain(shown(L"MENU_CREATEDRAWING"))) + " > " + utf8(plain(shown(L"MENU_SELECTFILE"))), "file:*"},
            {utf8(plain(shown(L"MENU_WORK_COPY"))) + " > " + utf8(plain(shown(L"MENU_CHECK_OUT"))), "dialog:CheckOut"},
            {utf8(plain(shown(L"MENU_WORK_COPY"))) + " > " + utf8(plain(shown(L"MENU_CHECK_IN"))), nothingOut},
            {utf8(plain(shown(L"MENU_WORK_COPY"))) + " > " + utf8(plain(shown(L"MENU_CHECK_SYNC"))), nothingOut},
            {utf8(plain(shown(L"MENU_WORK_COPY"))) + " > " + utf8(plain(shown(L"MENU_CHECK_IN_DWG"))), "greyed"},
            {utf8(plain(shown(L"MENU_WORK_COPY"))) + " > " + utf8(plain(shown(L"MENU_CHECK_COPY"))),
             "dialog:CheckCopy"},
            {utf8(plain(shown(L"MENU_RELOAD"))), ""},
            {utf8(plain(shown(L"MENU_WORKFLOW"))) + " > " + utf8(plain(shown(L"MENU_CHECK_REV"))),
             "dialog:CheckRevision"},
            {utf8(plain(shown(L"MENU_WORKFLOW"))) + " > " + utf8(plain(shown(L"MENU_CHECK_STAT"))), "greyed"},
            {utf8(plain(shown(L"MENU_WORKFLOW"))) + " > " + utf8(plain(shown(L"MENU_PROJECTREVISION"))),
             "dialog:Tabelleallgemein"},
            {utf8(plain(shown(L"MENU_WORKFLOW"))) + " > " + utf8(plain(shown(L"MENU_CHANGE_STAT"))), "greyed"},
            {utf8(plain(shown(L"MENU_SETVISIBILITY"))), "dialog:Tabelleallgemein"},
            {utf8(plain(shown(L"MENU_CANCELWRITEFILE"))), "greyed"},
            {utf8(plain(shown(L"MENU_CANCELREADFILE"))), "greyed"},
            {utf8(plain(shown(L"MENU_PURGEDOCUMENTS"))), "greyed"},
            {utf8(plain(shown(L"MENU_TREEVIEW"))), "dialog:Tabellenlabel"},
            {utf8(QString::fromStdWString(remove)), "greyed"},
        };
        c.expected = seen("step:*");
        c.stepShows = shows;
        c.effect = eachStepShows("step:", "SelectStartObject", shows);
        return std::vector<Case>{c};
    }();
    return cases;
}

// ===== the tests ==============================================================================

class InfoUserEveryEntryTest : public InfoUserRun {
protected:
    // What a real installation has and the entries need: report templates
    // in folders for Reports, the clipboards' windows offered in the Edit
    // menu, the Aucotec exchange's definitions, a recording viewer as the
    // desktop's program for the help the program ships.
    void SetUp() override
    {
        InfoUserRun::SetUp();
        const std::filesystem::path reportFolder = dir.file("reports");
        for (const char* file : {"Pipes/PipeList/start.tpl", "Valves/start.tpl"}) {
            const std::filesystem::path path = reportFolder / file;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << "NAME=x\n";
        }
        env.push_back(std::make_unique<wintest::ScopedEnv>("REPORT_PATH", reportFolder.string()));
        env.push_back(std::make_unique<wintest::ScopedEnv>("SF_SHOWCLIPBOARD", "ON"));
        // The desktop's viewer program (for the help the program ships):
        // one that writes down what it was given, no window of its own.
        const std::filesystem::path out = dir.file("out");
        std::filesystem::create_directories(out);
        const std::filesystem::path viewer = out / "viewer.sh";
        std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (out / "viewer.txt").string() << "'\n";
        std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
        env.push_back(std::make_unique<wintest::ScopedEnv>("VOSKARE_OPEN_PROGRAM", viewer.string()));
        // The table's exports are shown by a viewer that cannot start, on
        // every machine (xdg-open, the default, is installed on some).
        env.push_back(std::make_unique<wintest::ScopedEnv>("CSV_VIEWER", (out / "no viewer").string()));
        giu_ReportUtil::forgetTemplateFolders();
        makeDemo(12);
    }
    void TearDown() override
    {
        giu_ReportUtil::forgetTemplateFolders();
        env.clear();
        InfoUserRun::TearDown();
    }
    std::shared_ptr<Found> find()
    {
        auto found = std::make_shared<Found>();
        const std::vector<Case> cases = finding(found);
        const Walked walked = run(cases);
        expectWalked(walked, cases);
        return found;
    }
    std::vector<std::unique_ptr<wintest::ScopedEnv>> env;
};

// The entries found, cached for the process: they are the program's, not
// the run's (each walk below starts on a demo of its own).
const Found& foundOnce(InfoUserRun& test, const std::function<std::shared_ptr<Found>()>& find)
{
    static std::shared_ptr<Found> found;
    if (!found)
        found = find();
    (void)test;
    return *found;
}

// Every entry found has its row, and every row its entry.
TEST_F(InfoUserEveryEntryTest, EveryEntryHasACaseAndEveryCaseItsEntry)
{
    const Found& found = foundOnce(*this, [this] { return find(); });
    ASSERT_FALSE(found.empty());
    for (const char* surface :
         {"menu", "tool", "title menu", "main menu", "main tool", "object dialog popup", "inspector popup"})
        EXPECT_TRUE(found.count(surface) != 0 && !found.at(surface).empty()) << "no entries found on the " << surface;
    std::set<const Expect*> used;
    for (const auto& [surface, entries] : found) {
        std::printf("== %s\n", surface.c_str());
        for (const std::string& path : entries) {
            std::printf("   %s\n", path.c_str());
            if (opensASubmenu(entries, path))
                continue;
            const Expect* row = nullptr;
            for (const Expect& e : expectations())
                if (rowMatches(e, surface, path)) {
                    row = &e;
                    break;
                }
            if (row == nullptr)
                ADD_FAILURE() << surface << ": " << path << " has no case in the table of expectations";
            else
                used.insert(row);
        }
    }
    for (const Expect& e : expectations())
        if (used.count(&e) == 0 && !e.optional) {
            std::string keys;
            for (const wchar_t* key : e.keys)
                keys += (keys.empty() ? "" : " > ") + vc_String(key).copyAsUTF8();
            ADD_FAILURE() << e.surface << ": " << keys << " has a case but no entry of that path was found";
        }
}

// The popup of one type stands for those of the types whose popup lists
// the same entries (the type's own name and the owner's aside): they come
// from the same description of the menu.
std::string shapeOf(const std::string& type, const std::vector<std::string>& entries)
{
    std::string shape;
    for (std::string entry : entries) {
        for (std::size_t at; (at = entry.find(type)) != std::string::npos;)
            entry.replace(at, type.size(), "<type>");
        // The owners the submenus name; whether the object has an owner to
        // edit changes nothing of the description (the topmost plant has none).
        if (entry.rfind(utf8(shown(L"MENU_EDITMAJOR")), 0) == 0)
            continue;
        if (entry.find(utf8(shown(L"MENU_REMOVEFROMMAJOR")) + " > ") == 0)
            entry = utf8(shown(L"MENU_REMOVEFROMMAJOR")) + " > <owner>";
        // The entries that name the type ("Delete Note", "Delete Switch").
        for (const wchar_t* key :
             {L"TEXT_DELETE", L"TEXT_EDIT", L"MENU_ADDTABSELOBJS_TEXT1", L"MENU_MERGETABSELOBJS_TEXT1"}) {
            const std::string text = utf8(plain(shown(key)));
            const std::string before = text.substr(0, text.find('%'));
            if (!before.empty() && entry.rfind(before, 0) == 0 && entry.find(" > ") == std::string::npos)
                entry = before + "<name>";
        }
        shape += entry + "\n";
    }
    return shape;
}

// The surfaces a walk takes.
struct Group {
    const char* name;
    bool (*takes)(const std::string& surface);
};
const Group kGroups[] = {
    {"TreeWindowMenuBar", [](const std::string& s) { return s == "menu"; }},
    {"TreeWindowToolBar", [](const std::string& s) { return s == "tool"; }},
    {"TreeRowPopups", [](const std::string& s) { return s.rfind("tree popup ", 0) == 0; }},
    {"TablePopupsAndTitleMenu",
     [](const std::string& s) { return s.rfind("table popup ", 0) == 0 || s == "title menu"; }},
    {"MainView", [](const std::string& s) { return s == "main menu" || s == "main tool"; }},
    {"SpacePopups", [](const std::string& s) { return s == "tree space popup" || s == "table space popup"; }},
    {"InspectorPopup", [](const std::string& s) { return s == "inspector popup"; }},
    // Walked in one case that opens the dialog (objectDialogPopup).
    {"ObjectDialogPopup", [](const std::string&) { return false; }},
};

// The place of an entry in its walk: those that end the program or close
// its windows come last, those that take objects away (a cut without a
// question, a removal from the owner) after those that look for them, and
// the table's sums (which show sum rows instead of the objects, and grey the
// column entries) after the entries of the objects' rows.
constexpr int kEndsTheProgram = 9;
int lateness(const std::string& entry)
{
    const auto endsWith = [&entry](const std::string& tail) {
        return entry.size() >= tail.size() && entry.compare(entry.size() - tail.size(), tail.size(), tail) == 0;
    };
    const auto entryIs = [&endsWith](const wchar_t* key) { return endsWith(": " + utf8(plain(shown(key)))); };
    const bool tree = entry.rfind("tree popup ", 0) == 0;
    if (entry.find(utf8(plain(shown(L"MENU_EXIT")))) != std::string::npos)
        return kEndsTheProgram;
    if (entry == "title menu: " + utf8(plain(shown(L"MENU_SUM"))))
        return 4;
    // A new default object (the tree that offered it lists it where it
    // lists objects of its type) and a new document group below the
    // project: rows more in the tree.
    if ((tree && entryIs(L"MENU_ADDTODEFAULT")) || entryIs(L"MENU_ADDDOCUGROUP"))
        return 4;
    // The project member's copy goes into the clipboard at once and its
    // paste puts one member below the other (which the table entries then
    // find): after the other types' popups, which find the clipboard empty;
    // its cut last, when nothing needs the member's row any more.
    if (entry.rfind("tree popup VCS-ULNK: ", 0) == 0) {
        if (entryIs(L"MENU_CUT"))
            return 5;
        for (const wchar_t* key : {L"MENU_COPY", L"MENU_PASTE", L"MENU_PASTEMULTI"})
            if (entryIs(key))
                return 2;
        const std::string text = utf8(plain(shown(L"MENU_ADDTABSELOBJS_TEXT1")));
        const std::string merge = utf8(plain(shown(L"MENU_MERGETABSELOBJS_TEXT1")));
        for (const std::string& begins : {text.substr(0, text.find('%')), merge.substr(0, merge.find('%'))})
            if (entry.find(": " + begins) != std::string::npos)
                return 2;
    }
    if (entry.find(utf8(plain(shown(L"MENU_REMOVEFROMMAJOR")))) != std::string::npos)
        return 1;
    if (tree && entryIs(L"MENU_CUT"))
        return 1;
    return 0;
}

// The title menu's Columns... entry: the label dialog offers the columns
// after the fixed ones; reversed and accepted, the fixed ones stay in front,
// each moved column keeps its width, and the heads' filter buttons are made
// anew for the new order (the grid's heads show the new titles).
TEST_F(InfoUserEveryEntryTest, ColumnsEntryReordersTheColumnsWithTheirWidthsAndButtons)
{
    struct Before {
        std::vector<std::string> names;
        std::vector<int> widths;
        int fixed = 0;
    };
    auto before = std::make_shared<Before>();
    const auto tableOf = [](World& world) { return world.tree() != nullptr ? world.tree()->tableView() : nullptr; };
    Case c;
    c.name = "title menu: Columns..., reversed and accepted";
    c.via = Via::Run;
    c.popupPath = {L"MENU_CONFIG"};
    c.run = rightClickTableTitle;
    c.expected = dialog("Tabellenlabel");
    c.dialogButtons = {L"reverse"};
    c.confirm = true;
    c.before = [before, tableOf](World& world) {
        zel_TableView* table = tableOf(world);
        if (table == nullptr || table->tableModel() == nullptr)
            return;
        zel_TableModel* model = table->tableModel();
        before->fixed = model->fixedColumnCount();
        for (int column = 0; column < model->columnCount(); ++column) {
            before->names.emplace_back(model->columnProperties().word(column).asChar());
            before->widths.push_back(model->columnWidth(column));
        }
    };
    c.effect = [before, tableOf](World& world) -> std::string {
        zel_TableView* table = tableOf(world);
        if (table == nullptr || table->tableModel() == nullptr)
            return "no table";
        zel_TableModel* model = table->tableModel();
        const int fixed = std::min<int>(before->fixed, int(before->names.size()));
        if (int(before->names.size()) - fixed < 2)
            return "the demo's label has fewer than two free columns";
        std::vector<std::string> names(before->names.begin(), before->names.begin() + fixed);
        std::vector<int> widths(before->widths.begin(), before->widths.begin() + fixed);
        names.insert(names.end(), before->names.rbegin(), before->names.rend() - fixed);
        widths.insert(widths.end(), before->widths.rbegin(), before->widths.rend() - fixed);
        std::string shownNames;
        std::vector<int> shownWidths;
        for (int column = 0; column < model->columnCount(); ++column) {
            shownNames += std::string(column == 0 ? "" : ";") + model->columnProperties().word(column).asChar();
            shownWidths.push_back(model->columnWidth(column));
        }
        std::string wanted;
        for (const std::string& name : names)
            wanted += (wanted.empty() ? "" : ";") + name;
        if (shownNames != wanted)
            return "columns " + shownNames + ", wanted " + wanted;
        if (shownWidths != widths)
            return "the widths did not go with their columns";
        const std::vector<zel_SelectListButton*>& buttons = model->filterButtons(false);
        const std::size_t offset = model->hasTypeFilter() != 0 ? 1 : 0;
        if (buttons.size() != offset + names.size())
            return std::to_string(buttons.size()) + " filter buttons for " + std::to_string(names.size()) + " columns";
        for (std::size_t at = offset; at < buttons.size(); ++at)
            if (buttons[at] == nullptr || names[at - offset] != buttons[at]->propertyName().asChar())
                return "the filter button at " + std::to_string(at) + " is not its column's";
        QTableView* grid = tableGrid(world);
        if (grid == nullptr || grid->model() == nullptr)
            return "no grid";
        const QString last = grid->model()->headerData(grid->model()->columnCount() - 1, Qt::Horizontal).toString();
        const QString wantedTitle = QString::fromStdWString(model->columnTitle(model->columnCount() - 1).asWChar());
        if (!last.startsWith(wantedTitle))
            return "the last head shows '" + utf8(last) + "', not '" + utf8(wantedTitle) + "'";
        return "";
    };
    const std::vector<Case> cases{c};
    expectWalked(run(cases), cases);
}

// ===== the entries left to other tests =======================================================

// The case takes the row's entry: the same path of the menu bar, the same
// tool button, or the same entry of the popup the case opens.
bool takesTheEntry(const Case& c, const Expect& e)
{
    const std::string surface = e.surface;
    std::vector<std::wstring> keys;
    for (const wchar_t* key : e.keys)
        keys.emplace_back(key);
    std::vector<std::wstring> path;
    for (const wchar_t* key : c.path)
        path.emplace_back(key);
    if (surface == "menu" || surface == "main menu")
        return c.via == Via::Menu && path == keys;
    if (surface == "tool" || surface == "main tool")
        return c.via == Via::Tool && path == keys;
    std::vector<std::wstring> chosen = c.popupPath;
    if (c.popupChoice != nullptr)
        chosen = {c.popupChoice};
    if (chosen != keys)
        return false;
    if (surface.rfind("tree popup ", 0) == 0)
        return c.via == Via::TreeContext;
    if (surface.rfind("table popup ", 0) == 0)
        return c.via == Via::TableContext || c.via == Via::Run;
    return surface == "title menu" && c.via == Via::Run;
}

bool isATestOfThisProgram(const std::string& name)
{
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j)
            if (std::string(suite.name()) + "." + suite.GetTestInfo(j)->name() == name)
                return true;
    }
    return false;
}

// Each entry the walk leaves to another test is taken there: the row names
// the test, the test's table holds a case that takes the entry, and that
// case's test is one of this program's. A row whose test is gone, or whose
// test no longer takes the entry, fails here instead of leaving the entry
// unwalked.
TEST(InfoUserEveryEntryRows, EachEntryLeftToAnotherTestIsTakenThere)
{
    int rows = 0;
    for (const Expect& e : expectations()) {
        if (!*e.elsewhere)
            continue;
        ++rows;
        std::string entry = std::string(e.surface) + ":";
        for (const wchar_t* key : e.keys)
            entry += " " + vc_String(key).copyAsUTF8();
        const WalkedTable* table = nullptr;
        for (const WalkedTable& t : walkedTables())
            if (t.test == e.elsewhere)
                table = &t;
        if (table == nullptr) {
            ADD_FAILURE() << entry << " is left to " << e.elsewhere << ", which walks no table of cases";
            continue;
        }
        const std::vector<Case> cases = table->cases();
        const Case* taking = nullptr;
        for (const Case& c : cases)
            if (taking == nullptr && takesTheEntry(c, e))
                taking = &c;
        if (taking == nullptr) {
            ADD_FAILURE() << entry << " is left to " << e.elsewhere << ", but no case there takes it";
            continue;
        }
        const std::string test = table->testOf(taking->name);
        EXPECT_TRUE(isATestOfThisProgram(test)) << entry << " is taken by " << test << ", which is no test here";
    }
    EXPECT_GT(rows, 0);
}

class InfoUserEveryEntryWalk : public InfoUserEveryEntryTest, public testing::WithParamInterface<std::size_t> {};

TEST_P(InfoUserEveryEntryWalk, EachEntryShowsWhatItMust)
{
    const Group& group = kGroups[GetParam()];
    const Found& found = foundOnce(*this, [this] { return find(); });
    std::vector<Walk> walks;
    std::set<std::string> shapes;
    for (const auto& [surface, entries] : found) {
        if (!group.takes(surface))
            continue;
        if (surface.rfind("popup ") != std::string::npos) {
            const std::string type = surface.substr(surface.rfind(' ') + 1);
            if (!shapes.insert(shapeOf(type, entries)).second)
                continue;
        }
        for (const std::string& path : entries) {
            if (opensASubmenu(entries, path))
                continue;
            for (const Expect& e : expectations())
                if (rowMatches(e, surface, path)) {
                    if (!*e.elsewhere)
                        walks.push_back(caseOf(surface, path, e));
                    break;
                }
        }
    }
    std::stable_sort(walks.begin(), walks.end(),
                     [](const Walk& a, const Walk& b) { return lateness(a.entry) < lateness(b.entry); });
    std::vector<Case> cases;
    if (std::string(group.name) == "MainView") {
        Case close;
        close.name = "Window > Close all (to reach the main view's own menus)";
        close.via = Via::Menu;
        close.path = {L"MENU_WINDOW", L"MENU_CLOSEALL"};
        close.answer = L"TEXT_YES";
        close.otherAnswer = L"TEXT_QUIT";
        close.effect = [](World& world) { return world.treeWindows() == 0 ? "" : "a tree window stayed"; };
        cases.push_back(close);
    }
    if (std::string(group.name) == "InspectorPopup") {
        Case open;
        open.name = "Tree > Inspector (to reach the inspector's popup)";
        open.via = Via::Menu;
        open.path = {L"MENU_TREE", L"MENU_INSPECTOR"};
        open.effect = [](World& world) { return inspectorTable(world) != nullptr ? "" : "no inspector"; };
        cases.push_back(open);
    }
    for (const Walk& w : walks)
        cases.push_back(w.c);
    if (std::string(group.name) == "TreeRowPopups")
        for (const Case& c : treeDialogButtons())
            cases.push_back(c);
    if (std::string(group.name) == "ObjectDialogPopup")
        for (const Case& c : objectDialogPopup())
            cases.push_back(c);
    if (std::string(group.name) == "MainView")
        cases.insert(cases.end() - 1, startDialogPopup().begin(), startDialogPopup().end());
    ASSERT_FALSE(walks.empty() && cases.empty());
    const Walked walked = run(cases);
    EXPECT_EQ(walked.exitCode, 0);
    EXPECT_TRUE(walked.reachedMainView);
    EXPECT_FALSE(walked.late);
    ASSERT_EQ(walked.results.size(), cases.size());
    std::vector<std::string> skipped;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        Result r = walked.results[i];
        // File > Exit ends the program within its case: the loop ended
        // with every case before it settled (a settled case always notes
        // what it saw) and this one not, and the program said 0.
        if (lateness(c.name) == kEndsTheProgram && r.seen.empty() && r.why.empty()) {
            bool before = i + 1 == cases.size();
            for (std::size_t j = 0; j < i; ++j)
                before = before && !walked.results[j].seen.empty();
            r.passed = before && walked.exitCode == 0;
            r.seen = "the program ended";
            r.why = r.passed ? "" : "the program ended before the entry was taken";
        }
        if (*c.leftOut) {
            skipped.push_back(std::string(c.name) + ": left out: " + c.leftOut + " (saw: " + r.seen + ")");
            continue;
        }
        if (!r.passed && *c.waitsFor) {
            skipped.push_back(std::string(c.name) + ": waits for " + c.waitsFor + " (saw: " + r.seen + ")");
            continue;
        }
        EXPECT_TRUE(r.passed) << c.name << ": " << (r.why.empty() ? "not walked" : r.why) << " (saw: " << r.seen << ")";
    }
    for (const std::string& s : skipped)
        std::printf("[ left out ] %s\n", s.c_str());
}

INSTANTIATE_TEST_SUITE_P(Every, InfoUserEveryEntryWalk, testing::Range<std::size_t>(0, std::size(kGroups)),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return std::string(kGroups[info.param].name);
                         });

}  // namespace vskrinfo_user_every_test
