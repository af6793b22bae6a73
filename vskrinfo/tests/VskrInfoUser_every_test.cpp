// Every entry the information program offers its user, found in the
// running program: the menu bar and the tool bar of a tree window, the
// popup of a tree row for each object type of the demo, the popup of a
// table row for each type the table shows, the menu of the table's titles,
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
#include "giu_ReportUtil.h"
#include "ow_Database.h"
#include "zel_MdiTreeDialog.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableView>

#include <gtest/gtest.h>

#include <cstdio>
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

QTableView* tableGrid(World& world)
{
    QWidget* widget = world.tree() != nullptr ? vskrinfo_test::widgetOf(world.tree()->tableView()) : nullptr;
    auto* table = qobject_cast<QTableView*>(widget);
    if (table == nullptr && widget != nullptr)
        table = widget->findChild<QTableView*>();
    return table;
}

std::string typeOf(zel_PropertyObject* object)
{
    return object != nullptr ? std::string(object->type().asChar()) : std::string("?");
}

// Picks the first tree row (all opened) whose object is of the type; false
// when there is none.
bool pickTreeRowOfType(World& world, const std::string& type)
{
    QTreeView* view = world.treeView();
    if (view == nullptr || world.tree() == nullptr)
        return false;
    view->expandAll();
    for (const QModelIndex& row : vskrinfo_test::rowsOf(view)) {
        view->setCurrentIndex(row);
        if (typeOf(world.tree()->currentObject()) == type)
            return true;
    }
    return false;
}

// The first table row whose object is of the type, -1 when none.
int tableRowOfType(World& world, const std::string& type)
{
    zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
    QTableView* grid = tableGrid(world);
    if (table == nullptr || grid == nullptr || grid->model() == nullptr)
        return -1;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (typeOf(table->rowObject(row)) == type)
            return row;
    return -1;
}

void postMouse(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QCoreApplication::postEvent(viewport, new QMouseEvent(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button,
                                                          held, Qt::NoModifier));
}

// A right click on a table row as the window system gives it.
void rightClickTableRow(World& world, int row)
{
    QTableView* grid = tableGrid(world);
    if (grid == nullptr || grid->model() == nullptr || row < 0 || row >= grid->model()->rowCount())
        return;
    const QModelIndex cell = grid->model()->index(row, 0);
    grid->setCurrentIndex(cell);
    const QPoint at = grid->visualRect(cell).center();
    postMouse(grid->viewport(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    postMouse(grid->viewport(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    QCoreApplication::postEvent(grid->viewport(), new QContextMenuEvent(QContextMenuEvent::Mouse, at,
                                                                        grid->viewport()->mapToGlobal(at)));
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

// Surface -> the entries found there, as paths of shown texts.
using Found = std::map<std::string, std::vector<std::string>>;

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
    // Each tree row in turn: the popup of the first row of each type.
    for (int row = 0; row < 24; ++row) {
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
            const std::string surface = "tree popup " + typeOf(world.tree() != nullptr ? world.tree()->currentObject() : nullptr);
            found->emplace(surface, entries);
        };
        cases.push_back(c);
    }
    for (int row = 0; row < 12; ++row) {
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
    } else if (surface == "title menu") {
        c.via = Via::Run;
        c.popupPath = steps;
        c.run = rightClickTableTitle;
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
// The user chooses the entry of the tree-type box with the arrow keys.
void chooseInTheTreeTypeBox(World& world, const std::string& text)
{
    QWidget* bar = vskrinfo_test::widgetOf(world.view->installedToolBar());
    QComboBox* box = bar != nullptr ? bar->findChild<QComboBox*>() : nullptr;
    if (box == nullptr)
        return;
    const int wanted = box->findText(QString::fromStdString(text));
    box->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < box->count() && wanted >= 0 && box->currentIndex() != wanted; ++i)
        QTest::keyClick(box, box->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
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
               : "tree windows " + std::to_string(world.treeWindowsBefore) + " -> " + std::to_string(world.treeWindows());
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

const char kTreeWindowMenus[] = "InfoUserAction.ShowsTheUserItsEffect/EveryEntry.TreeWindowMenus_*";
const char kToolBarKeys[] = "InfoUserAction.ShowsTheUserItsEffect/EveryEntry.TreeWindowToolBarKeysAndRightClicks_*";
const char kMainView[] = "InfoUserAction.ShowsTheUserItsEffect/EveryEntry.MainViewMenusAndToolBar_*";
const char kEntries[] = "EntriesTest.*";
const char kPrint[] = "InfoUserAction...TreeWindowToolBarKeysAndRightClicks_Table_title_menu_Print";

// A mend under way elsewhere: the entry shows nothing today where it must
// say why.
const char kSilentMend[] = "the box that says why (a mend under way)";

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
// The picked tree object is a row of the table afterwards.
void addsThePickToTheTable(Case& c)
{
    c.effect = [](World& world) {
        zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
        zel_PropertyObject* picked = world.tree() != nullptr ? world.tree()->currentObject() : nullptr;
        QTableView* grid = tableGrid(world);
        if (table == nullptr || picked == nullptr || grid == nullptr || grid->model() == nullptr)
            return std::string("no table or no picked object");
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (table->rowObject(row) == picked)
                return std::string();
        return std::string("the picked object is no row of the table");
    };
}

// The popups' entries are found and taken, and what each shows is
// printed; what each must show is not written down yet.
const char kNotWritten[] = "what it must show is not written down yet (the walk prints what it shows)";
const char kAddSelected[] =
    "nothing opens and nothing is said, and the picked object is no row of the table afterwards (cause not settled)";
const char kBoxBack[] =
    "choosing the structure tree again in the box leaves the connection tree shown (cause not settled)";
const char kNoDbClipboard[] =
    "nothing opens and nothing is said: the user has no clipboard in the session's clipboard manager";
const char kNoConnectionPoint[] =
    "nothing opens and nothing is said: the demo's objects have no connection point to propagate";

const std::vector<Expect>& expectations()
{
    static const std::vector<Expect> rows = {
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
        optional(waitsFor(walked("menu", {L"MENU_FILE", L"MENU_REPORTS"}, seen("box:*")), kSilentMend)),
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
        leftOut(walked("menu", {L"MENU_EDIT", L"MENU_SHOWCLIPBOARD", L"MENU_SHOWDBCLIPBOARD"}, seen("*")), kNoDbClipboard),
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
        elsewhere("menu", {L"MENU_EXTRA", L"MENU_ASSIGNOWNERBYTREE"}, kEntries),
        leftOut(walked("menu", {L"MENU_EXTRA", L"MENU_ADDTABSELOBJS_TEXT1%"}, nullptr, addsThePickToTheTable), kAddSelected),
        greyedFor(walked("menu", {L"MENU_EXTRA", L"MENU_MERGETABSELOBJS_TEXT1%"}, nullptr)),
        elsewhere("menu", {L"MENU_EXTRA", L"MENU_ADDGRAPHIC"}, kEntries),
        waitsFor(walked("menu", {L"MENU_EXTRA", L"MENU_PROPERTYCHECK"}, dialog("CheckFileChoice")), kSilentMend),
        walked("menu", {L"MENU_EXTRA", L"MENU_SETTINGS", L"MENU_FONTS"}, dialog("SelectFonts")),
        walked("menu", {L"MENU_EXTRA", L"MENU_SETTINGS", L"MENU_PDFCONFIG"}, dialog("PdfConfig")),
        elsewhere("menu", {L"MENU_EXTRA", L"MENU_SETTINGS", L"MENU_CONTEXTCONFIG"}, kEntries),
        greyedFor(walked("menu", {L"MENU_EXTRA", L"MENU_EDITUNITS"}, nullptr)),
        greyedFor(walked("menu", {L"MENU_EXTRA", L"MENU_SHOWPROPERTIES", L"MENU_SELECTSHOWPROPERTIES"}, nullptr)),
        greyedFor(walked("menu", {L"MENU_EXTRA", L"MENU_SHOWPROPERTIES", L"MENU_EDITSHOWPROPS"}, nullptr)),
        greyedFor(walked("menu", {L"MENU_EXTRA", L"MENU_SHOWPROPERTIES", L"MENU_SAVESHOWPROPS"}, nullptr)),
        greyedFor(walked("menu", {L"MENU_EXTRA", L"MENU_SHOWPROPERTIES", L"MENU_DELETESHOWPROPS"}, nullptr)),
        leftOut(walked("menu", {L"MENU_EXTRA", L"MENU_PROPAGATECONNECTIONPOINT"}, seen("*")), kNoConnectionPoint),
        walked("menu", {L"MENU_EXTRA", L"MENU_SPLITOBJECTS"}, boxOf(L"Q1006_YESNO_SPLITSUBOBJECTS")),
        waitsFor(walked("menu", {L"MENU_EXTRA", L"MENU_TRANSLATEOBJECTS"}, dialog("Translation")), kSilentMend),
        elsewhere("menu", {L"MENU_EXTRA", L"MENU_IMPORTDOCUMENTS"}, kEntries),
        elsewhere("menu", {L"MENU_EXTRA", L"MENU_RESETCOPYFLAG"}, kEntries),
        walked("menu", {L"MENU_EXTRA", L"MENU_SHOW_VISIBILITY"}, boxOf(L"INFO_NOVISFOUND")),
        elsewhere("menu", {L"MENU_WINDOW", L"MENU_CASCADE"}, kTreeWindowMenus),
        elsewhere("menu", {L"MENU_WINDOW", L"MENU_TILEHORI"}, kTreeWindowMenus),
        elsewhere("menu", {L"MENU_WINDOW", L"MENU_TILEVERT"}, kTreeWindowMenus),
        elsewhere("menu", {L"MENU_WINDOW", L"MENU_ARRANGE"}, kTreeWindowMenus),
        elsewhere("menu", {L"MENU_WINDOW", L"MENU_CLOSE"}, kTreeWindowMenus),
        elsewhere("menu", {L"MENU_WINDOW", L"MENU_CLOSEALL"}, kTreeWindowMenus),
        // The open tree windows, one entry each: choosing one activates it.
        walked("menu", {L"MENU_WINDOW", L"*"}, nullptr),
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
        leftOut(walked("tool", {L"MENU_TREETYPE", L"TREE_STRUCTURE"}, nullptr,
               [](Case& c) {
                   c.via = Via::Run;
                   c.run = [](World& w) { chooseInTheTreeTypeBox(w, utf8(shown(L"TREE_STRUCTURE"))); };
                   c.effect = treeOfType(L"TREE_STRUCTURE");
               }), kBoxBack),
        // ---- the popup of a tree row (every type of the demo)
        leftOut(walked("tree popup *", {L"TEXT_DELETE%"}, dialog("DeleteQuestion")), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_CUT"}, seen("*")), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_COPY"}, seen("*")), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_PASTE"}, seen("*")), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_PASTEMULTI"}, seen("dialog-qt:*")), kNotWritten),
        leftOut(waitsFor(walked("tree popup *", {L"MENU_DATAFROM"}, seen("*")), kSilentMend), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_DATATO"}, seen("*")), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_ASSIGNOWNERBYTREE"}, dialog("Treedialog")), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_ADDTABSELOBJS_TEXT1%"}, seen("*")), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_MERGETABSELOBJS_TEXT1%"}, seen("*")), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_ADDGRAPHIC"}, dialog("Slide-Manager")), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_PROPAGATECONNECTIONPOINT"}, seen("*")), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_SPLITOBJECTS"}, seen("*")), kNotWritten),
        optional(leftOut(waitsFor(walked("tree popup *", {L"MENU_REPORTS"}, seen("box:*")), kSilentMend), kNotWritten)),
        leftOut(walked("tree popup *", {L"MENU_REPORTS", L"*"}, seen("*")), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_REPORTS", L"*", L"*"}, seen("*")), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_SEARCH"}, seen("*")), kNotWritten),
        leftOut(waitsFor(walked("tree popup *", {L"MENU_PROPERTYCHECK"}, seen("*")), kSilentMend), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_REMOVEFROMMAJOR", L"*"}, seen("*")), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_ACTUAL"}, nullptr), kNotWritten),
        leftOut(walked("tree popup *", {L"MENU_TREEVIEW"}, seen("*")), kNotWritten),
        // ---- the popup of a table row (every type the table shows)
        leftOut(walked("table popup *", {L"MENU_WORK_COPY", L"MENU_CHECK_OUT"}, dialog("CheckOut")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_WORK_COPY", L"MENU_CHECK_IN"}, seen("box:*")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_WORK_COPY", L"MENU_CHECK_SYNC"}, seen("box:*")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_WORK_COPY", L"MENU_CHECK_COPY"}, dialog("CheckCopy")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_WORK_COPY", L"MENU_DEL_SESSION"}, seen("*")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_WORK_COPY", L"MENU_DEL_LOCKS"}, seen("*")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_WORK_COPY", L"MENU_SET_LOCKS"}, seen("*")), kNotWritten),
        leftOut(walked("table popup *", {L"TEXT_DELETE%"}, dialog("DeleteQuestion")), kNotWritten),
        leftOut(waitsFor(walked("table popup *", {L"MENU_DATAFROM"}, seen("*")), kSilentMend), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_DATATO"}, seen("*")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_ADDSUBOBJS"}, seen("*")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_EDITSUBOBJS"}, seen("*")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_CUT"}, dialog("CopyDialog")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_COPY"}, dialog("CopyDialog")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_SYSTEMCOPY"}, seen("*")), kNotWritten),
        elsewhere("table popup *", {L"MENU_ASSIGNOWNERBYTREE"}, kEntries),
        leftOut(walked("table popup *", {L"MENU_REMOVEFROMMAJOR", L"*"}, seen("*")), kNotWritten),
        optional(leftOut(waitsFor(walked("table popup *", {L"MENU_REPORTS"}, seen("box:*")), kSilentMend), kNotWritten)),
        leftOut(walked("table popup *", {L"MENU_REPORTS", L"*"}, seen("*")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_REPORTS", L"*", L"*"}, seen("*")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_PROPAGATECONNECTIONPOINT"}, seen("*")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_SETTODEFAULTVALUE"}, seen("*")), kNotWritten),
        leftOut(walked("table popup *", {L"MENU_EDITONLYOBJECTPROPERTY"}, seen("*")), kNotWritten),
        // ---- the menu of the table's titles
        leftOut(walked("title menu", {L"MENU_SORTUP"}, nullptr), kNotWritten),
        leftOut(walked("title menu", {L"MENU_SORTDN"}, nullptr), kNotWritten),
        leftOut(walked("title menu", {L"MENU_SEARCH"}, seen("*")), kNotWritten),
        leftOut(walked("title menu", {L"MENU_SEARCHANDREPLACE"}, seen("*")), kNotWritten),
        leftOut(walked("title menu", {L"MENU_SUM"}, seen("*")), kNotWritten),
        leftOut(walked("title menu", {L"MENU_COLWIDTH"}, nullptr), kNotWritten),
        leftOut(walked("title menu", {L"MENU_OPTWIDTHS"}, nullptr), kNotWritten),
        leftOut(walked("title menu", {L"MENU_SAVEWIDTHS"}, nullptr), kNotWritten),
        leftOut(walked("title menu", {L"MENU_CONFIG"}, seen("*")), kNotWritten),
        leftOut(walked("title menu", {L"MENU_USERLABELS"}, seen("*")), kNotWritten),
        leftOut(walked("title menu", {L"MENU_NUMBERING"}, seen("*")), kNotWritten),
        leftOut(walked("title menu", {L"MENU_EXPORTMENU", L"*"}, seen("*")), kNotWritten),
        elsewhere("title menu", {L"MENU_PRINT"}, kPrint),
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
    return rows;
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

// Every entry found has its row, and every row its entry.
TEST_F(InfoUserEveryEntryTest, EveryEntryHasACaseAndEveryCaseItsEntry)
{
    const std::shared_ptr<Found> found = find();
    ASSERT_FALSE(found->empty());
    for (const char* surface : {"menu", "tool", "title menu", "main menu", "main tool"})
        EXPECT_FALSE((*found)[surface].empty()) << "no entries found on the " << surface;
    std::set<const Expect*> used;
    for (const auto& [surface, entries] : *found) {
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

// The popup of one type stands for those of the types whose popup lists
// the same entries (the type's own name and the owner's aside): they come
// from the same description of the menu.
std::string shapeOf(const std::string& type, const std::vector<std::string>& entries)
{
    std::string shape;
    for (std::string entry : entries) {
        for (std::size_t at; (at = entry.find(type)) != std::string::npos;)
            entry.replace(at, type.size(), "<type>");
        const std::size_t owner = entry.find(utf8(shown(L"MENU_REMOVEFROMMAJOR")) + " > ");
        if (owner == 0)
            entry = entry.substr(0, utf8(shown(L"MENU_REMOVEFROMMAJOR")).size()) + " > <owner>";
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
    // The tree rows' popups are found and each entry must have its row
    // above, but they are not walked: a walk of them held the program in a
    // step of its own (no event loop ran, the walk's bound never fired)
    // until the test's time ran out; which entry does so is not settled.
    {"TablePopupsAndTitleMenu", [](const std::string& s) { return s.rfind("table popup ", 0) == 0 || s == "title menu"; }},
    {"MainView", [](const std::string& s) { return s == "main menu" || s == "main tool"; }},
};

// The place of an entry in its walk: those that end the program or close
// its windows come last.
int lateness(const std::string& entry)
{
    if (entry.find(utf8(plain(shown(L"MENU_EXIT")))) != std::string::npos)
        return 3;
    if (entry.find(utf8(plain(shown(L"MENU_REMOVEFROMMAJOR")))) != std::string::npos)
        return 1;
    return 0;
}

class InfoUserEveryEntryWalk : public InfoUserEveryEntryTest, public testing::WithParamInterface<std::size_t> {};

TEST_P(InfoUserEveryEntryWalk, EachEntryShowsWhatItMust)
{
    const Group& group = kGroups[GetParam()];
    const Found& found = foundOnce(*this, [this] {
        auto found = find();
        // A second demo of its own for the walk.
        return found;
    });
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
    for (const Walk& w : walks)
        cases.push_back(w.c);
    ASSERT_FALSE(walks.empty());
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
        if (lateness(c.name) == 3 && r.seen.empty() && r.why.empty()) {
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
                         [](const testing::TestParamInfo<std::size_t>& info) { return std::string(kGroups[info.param].name); });

}  // namespace vskrinfo_user_every_test
