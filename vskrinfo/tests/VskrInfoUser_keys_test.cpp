// The keys and the mouse as the user uses them in the information program:
// its own start-up over the demo project, then keys pressed on the widget
// that has the focus (the tree, the table of the tree window, the
// inspector's table, the main frame), moves of the mouse over the tree
// with the button held, and right clicks in the table, each followed by
// what the user then sees. Every case waits for its effect, bounded.

#include "PLink.h"
#include "PObject.h"
#include "QBRDatabaseMgr.h"
#include "VskrInfoUser_walk.h"
#include "kit_Notifier.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ui_Core.h"
#include "zel_ChangeNotices.h"
#include "zel_InspectorInfo.h"
#include "zel_MdiTreeDialog.h"
#include "zel_PropertyObject.h"
#include "zel_Table.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"
#include "zel_UpdateManagerInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace vskrinfo_user_keys_test_cpp {

using namespace vskrinfo_user;
using vskrinfo_test::widgetOf;

// The panes a key is pressed in.
enum class Pane { Tree, Table, Inspector, Frame };

const char* nameOf(Pane pane)
{
    switch (pane) {
    case Pane::Tree:
        return "tree";
    case Pane::Table:
        return "table";
    case Pane::Inspector:
        return "inspector";
    case Pane::Frame:
        return "main frame";
    }
    return "";
}

QTableView* gridOf(VWindow* tableView)
{
    QWidget* widget = widgetOf(tableView);
    if (widget == nullptr)
        return nullptr;
    if (auto* grid = qobject_cast<QTableView*>(widget))
        return grid;
    return widget->findChild<QTableView*>();
}

zel_InspectorInfo* inspectorOf(World& world)
{
    return world.tree() != nullptr ? world.tree()->inspector() : nullptr;
}

QTableView* inspectorGrid(World& world)
{
    zel_InspectorInfo* inspector = inspectorOf(world);
    return inspector != nullptr && !inspector->isHidden() ? gridOf(inspector->table()) : nullptr;
}

QWidget* paneWidget(World& world, Pane pane)
{
    switch (pane) {
    case Pane::Tree:
        return world.treeView();
    case Pane::Table:
        return tableGrid(world);
    case Pane::Inspector:
        return inspectorGrid(world);
    case Pane::Frame:
        return world.frame();
    }
    return nullptr;
}

// What went wrong before the key could be pressed (the pane missing, the
// focus elsewhere); the effects report it.
std::string g_pressProblem;
// The current cell of the tree window's table when the (first) key was
// pressed: the keys that move the cell move it from there.
QPoint g_cellAtPress;

QPoint kitCellOf(World& world);

// Gives the pane the focus as the user's click would, waits (bounded) until
// Qt has it there, then presses the key on the focused widget.
void pressIn(World& world, Pane pane, int key, Qt::KeyboardModifiers modifiers)
{
    g_pressProblem.clear();
    QWidget* target = paneWidget(world, pane);
    if (target == nullptr) {
        g_pressProblem = std::string("no ") + nameOf(pane) + " to press the key in";
        return;
    }
    target->activateWindow();
    target->setFocus(Qt::MouseFocusReason);
    const auto begun = Clock::now();
    // The table's cell is read when the key goes (the world lives as long
    // as the walk).
    World* in = &world;
    const std::function<QPoint()> cellNow = [in] { return kitCellOf(*in); };
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, target, key, modifiers, begun, pane, cellNow] {
        QWidget* focused = QApplication::focusWidget();
        if (focused != target && Clock::now() - begun < std::chrono::seconds(2)) {
            target->setFocus(Qt::MouseFocusReason);
            return;
        }
        poll->stop();
        poll->deleteLater();
        if (focused != target) {
            g_pressProblem = std::string("the ") + nameOf(pane) + " never had the focus";
            return;
        }
        g_cellAtPress = cellNow ? cellNow() : QPoint();
        QTest::keyClick(focused, Qt::Key(key), modifiers);
    });
    poll->start(10);
}

// A key and its modifiers.
using Stroke = std::pair<int, Qt::KeyboardModifiers>;

// The focus has gone from the pane to a cell's editor (a line, or a box of
// values).
bool inAnEditor(QWidget* focused, QWidget* pane)
{
    return focused != nullptr && focused != pane &&
           (qobject_cast<QLineEdit*>(focused) != nullptr || qobject_cast<QComboBox*>(focused) != nullptr);
}

// Presses a first key in the pane (F2, which opens the cell's editor, or
// Tab, which moves the focus), waits (bounded) until the focus is where the
// key sends it, then presses the further keys on the widget that has the
// focus, as the user types on.
void pressThen(World& world, Pane pane, Stroke first, std::vector<Stroke> next,
               std::function<bool(QWidget* focused, QWidget* pane)> ready = inAnEditor)
{
    pressIn(world, pane, first.first, first.second);
    QWidget* target = paneWidget(world, pane);
    const auto begun = Clock::now();
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, target, next, ready, begun] {
        QWidget* focused = QApplication::focusWidget();
        const bool there = ready(focused, target);
        if (!there && Clock::now() - begun < std::chrono::seconds(3))
            return;
        poll->stop();
        poll->deleteLater();
        if (!there) {
            g_pressProblem = std::string("after the first key the focus is in ") +
                             (focused != nullptr ? focused->metaObject()->className() : "nothing");
            return;
        }
        for (const Stroke& stroke : next)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(stroke.first), stroke.second);
    });
    poll->start(10);
}

Case press(const char* name, Pane pane, int key, Qt::KeyboardModifiers modifiers, std::function<std::string()> expected,
           std::function<std::string(World&)> effect = nullptr)
{
    Case c;
    c.name = name;
    c.via = Via::Run;
    c.run = [pane, key, modifiers](World& world) { pressIn(world, pane, key, modifiers); };
    c.expected = std::move(expected);
    c.effect = [effect](World& world) {
        if (!g_pressProblem.empty())
            return g_pressProblem;
        return effect ? effect(world) : std::string();
    };
    return c;
}

std::function<std::string()> dialog(const char* layout)
{
    return [layout] { return std::string("dialog:") + layout; };
}
std::function<std::string()> nothing()
{
    return [] { return std::string(); };
}
std::function<std::string()> boxOf(const wchar_t* key)
{
    return [key] { return "box:" + utf8(shown(key)); };
}

// The project (the one open, else the one last open: the frame's cases come
// after its windows are closed) changed, as an edit in the object dialog
// leaves it written back and waiting for the user's commit; false when there
// is none to change.
bool changeTheProject()
{
    static odb::Loid project = 0;
    static vc_String database;
    ow_Database& db = *getDatabaseMgr()->getDatabase();
    if (zel_PropertyObject* open = ow_GlobalContext::instance().currentProject()) {
        project = PLink(open).loid();
        database = db.projectDbName();
    }
    try {
        // With its windows closed the project's database is let go: the
        // change needs it connected again.
        if (project != 0 && !database.isEmpty() && !db.isConnected(database))
            db.connectDatabase(database);
        if (project != 0)
            if (PObject* object = PLink::fromLoid(project).get()) {
                object->dirty();
                zel_ChangeNotices::noteChangeBegins();
                return true;
            }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the project could not be changed before the key: %s\n", e.what());
    }
    return false;
}

// A case that must save: the project is changed before the key, and no
// change is left in the session after it.
template <class C>
C withSaveCounted(C c)
{
    c.before = [](World& world) { world.numberBefore = changeTheProject() ? 1 : 0; };
    const auto effect = c.effect;
    c.effect = [effect](World& world) {
        const std::string first = effect(world);
        if (!first.empty())
            return first;
        if (world.numberBefore == 0)
            return std::string("no project was open to change");
        return !getDatabaseMgr()->getDatabase()->hasChangedObjects() ? std::string() : "the session was not saved";
    };
    return c;
}

// Opening a project database with a change unsaved: the question about it
// comes first (answered Cancel), and the windows stay as they are (without
// one, the opening closes the open project database before it offers the
// others).
Case savingFirst(Case c)
{
    c.before = [](World& world) {
        // What the cases before left pending (the save's own records) is
        // committed moments after them: the user's change waits for the
        // question only once that is done.
        const bool settled = QTest::qWaitFor([] { return !zel_UpdateManagerInfo::instance()->isPending(); }, 5000);
        world.numberBefore = !settled ? -1 : changeTheProject() ? 1 : 0;
    };
    c.answer = L"TEXT_CANCEL";
    c.expected = [] { return std::string("*"); };
    const auto effect = c.effect;
    c.effect = [effect](World& world) {
        if (world.numberBefore < 0)
            return std::string("what the cases before left pending was not committed within 5 s");
        if (world.numberBefore == 0)
            return std::string("no project was open to change");
        const std::string first = effect(world);
        if (!first.empty())
            return first;
        return world.treeWindows() == world.treeWindowsBefore ? std::string() : "the tree windows changed";
    };
    return c;
}

// The refresh: the tree shows its root picked again (and the table its rows).
std::string treeRefreshed(World& world)
{
    QTreeView* view = world.treeView();
    if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
        return "no tree";
    return view->currentIndex() == view->model()->index(0, 0) ? ""
                                                              : "the tree was not refreshed: its current row is '" +
                                                                    utf8(view->currentIndex().data().toString()) + "'";
}

std::string inspectorOnTheObject(World& world)
{
    if (world.tree() == nullptr)
        return "no tree window";
    zel_InspectorInfo* inspector = inspectorOf(world);
    if (inspector == nullptr || inspector->isHidden() || widgetOf(inspector) == nullptr ||
        !widgetOf(inspector)->isVisible())
        return "no inspector is shown";
    return inspector->shownObject() == world.tree()->currentObject() ? "" : "the inspector shows another object";
}

// The table's current cell is being edited and what the user types goes
// into its editor: the keyboard focus is in the edit field over the cell.
std::string editorTakesTheKeys(World& world)
{
    zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
    if (table == nullptr || !table->isEditing())
        return "no cell of the table is being edited";
    QWidget* focused = QApplication::focusWidget();
    QWidget* shown = widgetOf(table);
    if (focused == nullptr || shown == nullptr || !shown->isAncestorOf(focused) ||
        (qobject_cast<QLineEdit*>(focused) == nullptr && qobject_cast<QComboBox*>(focused) == nullptr))
        return std::string("the keyboard focus is not in the cell's editor but in ") +
               (focused != nullptr ? focused->metaObject()->className() : "nothing");
    return "";
}

void showInspector(World& world)
{
    if (zel_MdiTreeDialog* tree = world.tree();
        tree != nullptr && (tree->inspector() == nullptr || tree->inspector()->isHidden()))
        tree->toggleInspector();
}
void hideInspector(World& world)
{
    if (zel_MdiTreeDialog* tree = world.tree();
        tree != nullptr && tree->inspector() != nullptr && !tree->inspector()->isHidden())
        tree->toggleInspector();
}

// ===== the mouse over the tree =====================================================================

QPoint rowPoint(QTreeView* view, const QModelIndex& index)
{
    return view->visualRect(index).center();
}

// The user presses the button on the picked object's row and moves the
// mouse, holding it, over the project's row.
void dragOverTheProject(World& world)
{
    QTreeView* view = world.treeView();
    if (view == nullptr || view->model() == nullptr || !view->currentIndex().isValid())
        return;
    QWidget* viewport = view->viewport();
    const QPoint from = rowPoint(view, view->currentIndex());
    const QPoint to = rowPoint(view, view->model()->index(0, 0));
    postMouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    postMouse(viewport, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    postMouse(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
}

// The drag shows itself while the mouse moves: a drag cursor on the tree,
// the dragged object's name beside the pointer.
std::string dragShown(World& world)
{
    if (world.tree() == nullptr)
        return "no tree window";
    if (zel_TreeView::dragState() != zel_TreeView::MoveDrag)
        return "no drag began";
    QTreeView* view = world.treeView();
    const Qt::CursorShape shape = view != nullptr ? view->cursor().shape() : Qt::ArrowCursor;
    QWidget* treeControl = widgetOf(world.tree()->treeView()->treeControl());
    const Qt::CursorShape controlShape = treeControl != nullptr ? treeControl->cursor().shape() : Qt::ArrowCursor;
    const auto isDrag = [](Qt::CursorShape s) {
        return s == Qt::DragMoveCursor || s == Qt::DragCopyCursor || s == Qt::ForbiddenCursor ||
               s == Qt::DragLinkCursor;
    };
    if (!isDrag(shape) && !isDrag(controlShape))
        return "the tree shows no drag cursor";
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && (top->windowFlags() & Qt::ToolTip) == Qt::ToolTip)
            return "";
    return "no info line beside the pointer";
}

// The mouse goes back to the row it came from and the button is released
// there: no drop, the drag ends.
void releaseWhereItBegan(World& world)
{
    QTreeView* view = world.treeView();
    if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
        return;
    const QModelIndex project = view->model()->index(0, 0);
    if (view->model()->rowCount(project) == 0)
        return;
    QWidget* viewport = view->viewport();
    const QPoint back = rowPoint(view, view->model()->index(0, 0, project));
    postMouse(viewport, QEvent::MouseMove, back, Qt::NoButton, Qt::LeftButton);
    postMouse(viewport, QEvent::MouseButtonRelease, back, Qt::LeftButton, Qt::NoButton);
    postMouse(viewport, QEvent::MouseMove, back + QPoint(2, 0), Qt::NoButton, Qt::NoButton);
}

std::string dragEnded(World& world)
{
    if (world.tree() == nullptr)
        return "no tree window";
    if (zel_TreeView::dragState() != zel_TreeView::Idle)
        return "the drag goes on";
    QWidget* treeControl = widgetOf(world.tree()->treeView()->treeControl());
    if (treeControl != nullptr && treeControl->cursor().shape() != Qt::ArrowCursor)
        return "the drag cursor stayed";
    return "";
}

// ===== the table's menus at the pointer ============================================================

// Where the last menu showed, and where the user clicked.
struct MenuPlace : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* menu = qobject_cast<QMenu*>(watched))
                shown = menu->geometry();
        return false;
    }
    QRect shown;
    QPoint clicked;
};
MenuPlace* g_menuPlace = nullptr;

void rightClickOnTheSecondRow(World& world)
{
    QTableView* grid = tableGrid(world);
    if (grid == nullptr || grid->model() == nullptr || grid->model()->rowCount() < 2)
        return;
    const QModelIndex cell = grid->model()->index(1, 0);
    const QPoint at = grid->visualRect(cell).center();
    QWidget* viewport = grid->viewport();
    g_menuPlace->shown = QRect();
    g_menuPlace->clicked = viewport->mapToGlobal(at);
    postMouse(viewport, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    postMouse(viewport, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
}

void rightClickOnTheTitle(World& world)
{
    QTableView* grid = tableGrid(world);
    if (grid == nullptr || grid->model() == nullptr || grid->model()->columnCount() == 0)
        return;
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
    g_menuPlace->shown = QRect();
    g_menuPlace->clicked = header->viewport()->mapToGlobal(at);
    postMouse(header->viewport(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    postMouse(header->viewport(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
}

std::string menuAtThePointer(World&)
{
    const QRect menu = g_menuPlace->shown;
    const QPoint at = g_menuPlace->clicked;
    if (menu.isNull())
        return "no menu was shown";
    // The menu's corner at the point; Qt moves a menu that would leave the
    // screen only as far as it must, so then it still covers the point.
    const bool across = std::abs(menu.left() - at.x()) <= 4 || std::abs(menu.right() - at.x()) <= 4;
    const bool down = menu.top() <= at.y() + 4 && menu.bottom() >= at.y() - 4;
    if (across && down)
        return "";
    return "the menu opened at " + std::to_string(menu.x()) + "," + std::to_string(menu.y()) + " for a click at " +
           std::to_string(at.x()) + "," + std::to_string(at.y());
}

// ===== a second tree window ========================================================================

// Each tree window shows the most of itself: none lies over another.
std::string bothWindowsInSight(World& world)
{
    if (world.treeWindows() != world.treeWindowsBefore + 1)
        return "no new tree window";
    QWidget* frame = world.frame();
    std::vector<QRect> shown;
    for (zel_MdiTreeDialog* window : world.view->treeWindows())
        if (QWidget* widget = widgetOf(window); widget != nullptr && widget->isVisible())
            shown.push_back(QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size()));
    if (shown.size() < 2)
        return "fewer than two tree windows shown";
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i].intersects(shown[j]))
                return "a tree window lies over another";
    return "";
}

// ===== the keys of the key tables: the tree's, the table's, the inspector's =====================

// The rows of the tree (all opened) with the picked row's text.
int rowsLikeThePick(World& world)
{
    QTreeView* view = world.treeView();
    if (view == nullptr)
        return 0;
    view->expandAll();
    int count = 0;
    for (const QModelIndex& row : vskrinfo_test::rowsOf(view))
        count += row.data().toString() == world.pickedBefore ? 1 : 0;
    return count;
}
// A question answered Cancel: the picked object is still shown.
Case treeRowStays(Case c)
{
    c.before = [](World& world) { world.numberBefore = rowsLikeThePick(world); };
    const auto effect = c.effect;
    c.effect = [effect](World& world) {
        const std::string first = effect(world);
        if (!first.empty())
            return first;
        return world.numberBefore > 0 && rowsLikeThePick(world) == world.numberBefore
                   ? std::string()
                   : "the row '" + utf8(world.pickedBefore) + "' went";
    };
    return c;
}
int tableRows(World& world)
{
    QTableView* grid = tableGrid(world);
    return grid != nullptr && grid->model() != nullptr ? grid->model()->rowCount() : -1;
}
// A question answered Cancel: the table keeps its rows.
Case tableRowsStay(Case c)
{
    const auto before = c.before;
    c.before = [before](World& world) {
        if (before)
            before(world);
        world.numberBefore = tableRows(world);
    };
    const auto effect = c.effect;
    c.effect = [effect](World& world) {
        const std::string first = effect(world);
        if (!first.empty())
            return first;
        return tableRows(world) == world.numberBefore ? std::string() : "the table lost rows";
    };
    return c;
}
// The object manager was closed without a choice: no insert mode began.
std::string noInsertMode(World&)
{
    return zel_TreeView::dragState() == zel_TreeView::Idle ? "" : "insert mode began without objects";
}
// The clipboard holds a mark before the key: a key that copies nothing
// leaves it.
constexpr char kClipboardMark[] = "the clipboard before the key";
void markTheClipboard(World&)
{
    QGuiApplication::clipboard()->setText(QString::fromLatin1(kClipboardMark));
}
std::string clipboardKept(World&)
{
    return QGuiApplication::clipboard()->text() == QString::fromLatin1(kClipboardMark)
               ? ""
               : "the clipboard changed to '" + utf8(QGuiApplication::clipboard()->text()) + "'";
}
// The current cell of the tree window's table (column x, row y), as its
// table window keeps it; -1, -1 without a table.
QPoint kitCellOf(World& world)
{
    zel_TableView* view = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
    zel_Table* table = view != nullptr ? view->table() : nullptr;
    return table != nullptr ? QPoint(table->currentColumn(), table->currentRow()) : QPoint(-1, -1);
}
// The current cell of the table, as the user sees it picked.
QModelIndex currentCell(World& world)
{
    QTableView* grid = tableGrid(world);
    const QPoint cell = kitCellOf(world);
    return grid != nullptr && grid->model() != nullptr ? grid->model()->index(cell.y(), cell.x()) : QModelIndex();
}
// The editor moved on by the key: a cell further down (or right) is being
// edited, the keys going into its editor.
std::function<std::string(World&)> editorMovedBy(int rows, int columns)
{
    return [rows, columns](World& world) -> std::string {
        const std::string editing = editorTakesTheKeys(world);
        if (!editing.empty())
            return editing;
        const QModelIndex now = currentCell(world);
        const int row = g_cellAtPress.y();
        const int column = g_cellAtPress.x();
        if (now.row() != row + rows || now.column() != column + columns)
            return "the editor is on the cell " + std::to_string(now.row()) + "," + std::to_string(now.column()) +
                   ", not on " + std::to_string(row + rows) + "," + std::to_string(column + columns);
        return "";
    };
}
// The editor the case opened is closed again: Esc in it.
void closeTheEditor(World& world)
{
    zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr && table != nullptr && table->isEditing())
        QTest::keyClick(focused, Qt::Key_Escape);
}
// The user clicks the table's first cell (its first row's name), then
// types the keys in the cell's editor that F2 opens.
Case typeOn(const char* name, std::vector<Stroke> keys, std::function<std::string(World&)> effect)
{
    Case c;
    c.name = name;
    c.via = Via::Run;
    c.before = [](World& world) {
        if (QTableView* grid = tableGrid(world);
            grid != nullptr && grid->model() != nullptr && grid->model()->rowCount() > 1) {
            const QPoint at = grid->visualRect(grid->model()->index(0, 0)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        }
    };
    c.run = [keys](World& world) { pressThen(world, Pane::Table, {Qt::Key_F2, Qt::NoModifier}, keys); };
    c.effect = [effect](World& world) {
        if (!g_pressProblem.empty())
            return g_pressProblem;
        return effect(world);
    };
    c.after = closeTheEditor;
    return c;
}
// F5 in the inspector: the object is unchanged, the table stays as it is
// (the same rows, the same current row) and the key goes no further (the
// tree window's own F5 would pick the tree's root).
Case inspectorF5()
{
    Case c = press("inspector: F5 on an unchanged object leaves its table as it is", Pane::Inspector, Qt::Key_F5,
                   Qt::NoModifier, nothing(), [](World& world) -> std::string {
                       QTableView* grid = inspectorGrid(world);
                       if (grid == nullptr || grid->model() == nullptr)
                           return "no inspector table";
                       const int rows = grid->model()->rowCount();
                       if (rows * 1000 + std::max(0, grid->currentIndex().row()) != world.numberBefore)
                           return "the inspector's table changed: " + std::to_string(rows) + " rows";
                       QTreeView* view = world.treeView();
                       if (view != nullptr && view->currentIndex().data().toString() != world.pickedBefore)
                           return "the key went on to the tree window: its tree picked '" +
                                  utf8(view->currentIndex().data().toString()) + "'";
                       return "";
                   });
    c.before = [](World& world) {
        showInspector(world);
        QTableView* grid = inspectorGrid(world);
        world.numberBefore = grid != nullptr && grid->model() != nullptr
                                 ? grid->model()->rowCount() * 1000 + std::max(0, grid->currentIndex().row())
                                 : -1;
    };
    c.after = hideInspector;
    return c;
}

std::vector<Case> keyTableCases()
{
    using Qt::ControlModifier;
    using Qt::NoModifier;
    using Qt::ShiftModifier;
    Case tableCtrlC = press("table: Ctrl+C without an editor or a range of cells copies nothing", Pane::Table,
                            Qt::Key_C, ControlModifier, nothing(), clipboardKept);
    tableCtrlC.before = markTheClipboard;
    Case tableCtrlV = press("table: Ctrl+V without a range of cells pastes nothing", Pane::Table, Qt::Key_V,
                            ControlModifier, nothing(), [](World& world) {
                                return currentCell(world).data().toString() == world.pickedBefore
                                           ? std::string()
                                           : "the cell changed to '" + utf8(currentCell(world).data().toString()) + "'";
                            });
    tableCtrlV.before = [](World& world) {
        markTheClipboard(world);
        world.pickedBefore = currentCell(world).data().toString();
    };
    Case editorCopy =
        typeOn("table: Ctrl+A, Ctrl+C in the cell's editor copy its text",
               {{Qt::Key_A, ControlModifier}, {Qt::Key_C, ControlModifier}}, [](World&) -> std::string {
                   const QString text = QGuiApplication::clipboard()->text();
                   auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
                   if (editor == nullptr)
                       return "no editor has the focus";
                   return !text.isEmpty() && text == editor->text()
                              ? std::string()
                              : "the clipboard holds '" + utf8(text) + "', the editor '" + utf8(editor->text()) + "'";
               });
    const auto mark = editorCopy.before;
    editorCopy.before = [mark](World& world) {
        markTheClipboard(world);
        mark(world);
    };
    // Tab in the tree: the table takes the keys, the arrows move its
    // current cell.
    Case tabToTheTable;
    tabToTheTable.name = "tree: Tab gives the table the keys (Down then moves its current row)";
    tabToTheTable.via = Via::Run;
    tabToTheTable.run = [](World& world) {
        QWidget* table = world.tree() != nullptr ? widgetOf(world.tree()->tableView()) : nullptr;
        pressThen(world, Pane::Tree, {Qt::Key_Tab, NoModifier}, {{Qt::Key_Down, NoModifier}},
                  [table](QWidget* focused, QWidget*) {
                      return table != nullptr && focused != nullptr &&
                             (focused == table || table->isAncestorOf(focused));
                  });
    };
    tabToTheTable.effect = [](World& world) -> std::string {
        if (!g_pressProblem.empty())
            return g_pressProblem;
        const QModelIndex now = currentCell(world);
        return now.row() == g_cellAtPress.y() + 1 ? std::string()
                                                  : "the table's current row is " + std::to_string(now.row()) +
                                                        ", not " + std::to_string(g_cellAtPress.y() + 1);
    };
    // Tab in the table's grid: the next cell of the row becomes current.
    Case tableTab =
        press("table: Tab goes on to the next cell of the row", Pane::Table, Qt::Key_Tab, NoModifier, nothing(),
              [](World& world) -> std::string {
                  const QModelIndex now = currentCell(world);
                  const int row = g_cellAtPress.y();
                  const int column = g_cellAtPress.x();
                  return now.row() == row && now.column() == column + 1
                             ? std::string()
                             : "the current cell is " + std::to_string(now.row()) + "," + std::to_string(now.column());
              });
    return {
        // The tree.
        treeRowStays(press("tree: Ctrl+X offers the cut's copy dialog", Pane::Tree, Qt::Key_X, ControlModifier,
                           dialog("CopyDialog"))),
        press("tree: Insert offers the objects to insert", Pane::Tree, Qt::Key_Insert, NoModifier,
              dialog("Object-Manager"), noInsertMode),
        press("tree: Shift+Insert offers the objects to insert (the count asked on the click)", Pane::Tree,
              Qt::Key_Insert, ShiftModifier, dialog("Object-Manager"), noInsertMode),
        press("tree: Ctrl+Enter opens the picked object's dialog", Pane::Tree, Qt::Key_Return, ControlModifier,
              [] { return std::string("dialog:+"); }),
        tabToTheTable,
        // The table.
        tableRowsStay(press("table: Ctrl+X offers the cut's copy dialog", Pane::Table, Qt::Key_X, ControlModifier,
                            dialog("CopyDialog"))),
        tableCtrlC,
        editorCopy,
        tableCtrlV,
        tableRowsStay(press("table: Delete asks before the row's object goes", Pane::Table, Qt::Key_Delete, NoModifier,
                            dialog("DeleteQuestion"))),
        press("table: Insert offers the objects to insert", Pane::Table, Qt::Key_Insert, NoModifier,
              dialog("Object-Manager"), noInsertMode),
        tableTab,
        typeOn("table: Enter in the cell's editor goes on to the cell below", {{Qt::Key_Return, NoModifier}},
               editorMovedBy(1, 0)),
        typeOn("table: Ctrl+Down in the cell's editor goes on to the cell below", {{Qt::Key_Down, ControlModifier}},
               editorMovedBy(1, 0)),
        // The name's right neighbour may take no editing: the cell moves on
        // all the same.
        typeOn("table: Ctrl+Right in the cell's editor goes on to the next cell", {{Qt::Key_Right, ControlModifier}},
               [](World& world) -> std::string {
                   const QModelIndex now = currentCell(world);
                   return now.row() == g_cellAtPress.y() && now.column() == g_cellAtPress.x() + 1
                              ? std::string()
                              : "the current cell is " + std::to_string(now.row()) + "," + std::to_string(now.column());
               }),
        typeOn("table: Ctrl+Down, Ctrl+Up in the cell's editor come back to the cell",
               {{Qt::Key_Down, ControlModifier}, {Qt::Key_Up, ControlModifier}}, editorMovedBy(0, 0)),
        // The inspector.
        inspectorF5(),
    };
}

std::vector<Case> cases()
{
    using Qt::ControlModifier;
    using Qt::NoModifier;
    Case dragCase;
    dragCase.name = "tree: the mouse moves with the button held over another row";
    dragCase.via = Via::Run;
    dragCase.run = dragOverTheProject;
    dragCase.effect = dragShown;
    Case dropCase;
    dropCase.name = "tree: released on the row it began on";
    dropCase.via = Via::Run;
    dropCase.run = releaseWhereItBegan;
    dropCase.effect = dragEnded;
    Case rowMenu;
    rowMenu.name = "table: a right click on a row opens its menu at the pointer";
    rowMenu.via = Via::Run;
    rowMenu.run = rightClickOnTheSecondRow;
    rowMenu.expected = [] { return std::string("popup:+"); };
    rowMenu.effect = menuAtThePointer;
    Case titleMenu = rowMenu;
    titleMenu.name = "table: a right click on a title opens the table's menu at the pointer";
    titleMenu.run = rightClickOnTheTitle;
    Case openTree = [] {
        Case c;
        c.name = "File > Open tree: both windows in sight";
        c.via = Via::Menu;
        c.path = {L"MENU_FILE", L"MENU_OPENTREE"};
        c.expected = nothing();
        c.effect = bothWindowsInSight;
        return c;
    }();
    Case closeAll;
    closeAll.name = "Window > Close all";
    closeAll.via = Via::Menu;
    closeAll.path = {L"MENU_WINDOW", L"MENU_CLOSEALL"};
    // The main tree window is among them: the question whether to end is
    // answered Yes.
    closeAll.expected = boxOf(L"Q1004_CLOSELASTTREE");
    closeAll.answer = L"TEXT_YES";
    closeAll.effect = [](World& world) { return world.treeWindows() == 0 ? "" : "a tree window stayed"; };

    Case tableCtrlI = press("table: Ctrl+I shows the inspector on the object", Pane::Table, Qt::Key_I, ControlModifier,
                            nothing(), inspectorOnTheObject);
    tableCtrlI.before = hideInspector;
    Case tableF2 = press("table: F2 opens the cell's editor, ready for typing", Pane::Table, Qt::Key_F2, NoModifier,
                         nothing(), editorTakesTheKeys);
    Case frameCtrlN = press("main frame: Ctrl+N opens a project database", Pane::Frame, Qt::Key_N, ControlModifier,
                            dialog("SelectStartObject"), [](World& world) {
                                return world.treeWindows() == 1 ? "" : "the project's tree window did not open";
                            });
    frameCtrlN.confirm = true;

    std::vector<Case> all = keyTableCases();
    const std::vector<Case> first = {
        // (window, key): what the user sees.
        withSaveCounted(press("tree: Ctrl+S saves", Pane::Tree, Qt::Key_S, ControlModifier, nothing())),
        savingFirst(press("tree: Ctrl+N offers the project databases", Pane::Tree, Qt::Key_N, ControlModifier,
                          dialog("SelectStartObject"))),
        press("tree: F5 refreshes the window", Pane::Tree, Qt::Key_F5, NoModifier, nothing(), treeRefreshed),
        press("tree: Ctrl+A picks every row of the table", Pane::Tree, Qt::Key_A, ControlModifier, nothing(),
              [](World& world) {
                  QWidget* table = world.tree() != nullptr ? widgetOf(world.tree()->tableView()) : nullptr;
                  QWidget* focused = QApplication::focusWidget();
                  return table != nullptr && focused != nullptr && (focused == table || table->isAncestorOf(focused))
                             ? std::string()
                             : std::string("the table did not take the focus: ") +
                                   (focused != nullptr ? focused->metaObject()->className() : "nothing");
              }),
        withSaveCounted(press("table: Ctrl+S saves", Pane::Table, Qt::Key_S, ControlModifier, nothing())),
        savingFirst(press("table: Ctrl+N offers the project databases", Pane::Table, Qt::Key_N, ControlModifier,
                          dialog("SelectStartObject"))),
        press("table: F5 refreshes the window", Pane::Table, Qt::Key_F5, NoModifier, nothing(), treeRefreshed),
        press("table: F3 tells that the table has no search", Pane::Table, Qt::Key_F3, NoModifier,
              boxOf(L"INFO_NOSEARCH")),
        tableCtrlI,
        tableF2,
        press("table: Escape closes the editor", Pane::Table, Qt::Key_Escape, NoModifier, nothing(),
              [](World& world) {
                  if (world.tree() == nullptr)
                      return "no tree window";
                  return world.tree()->tableView()->isEditing() ? "the editor stayed open" : "";
              }),
        dragCase,
        dropCase,
        rowMenu,
        titleMenu,
        openTree,
        closeAll,
        withSaveCounted(press("main frame: Ctrl+S saves", Pane::Frame, Qt::Key_S, ControlModifier, nothing())),
        frameCtrlN,
    };
    // The keys of the key tables come before the second tree window and
    // the closing of all.
    all.insert(all.begin(), first.begin(), first.begin() + 15);
    all.insert(all.end(), first.begin() + 15, first.end());
    return all;
}

class InfoUserKeysTest : public vskrinfo_test::InfoProgramTest {};

TEST_F(InfoUserKeysTest, EveryKeyAndMoveReachesTheWindowWithTheFocus)
{
    makeDemo(30);
    const std::vector<Case> walked = cases();
    const std::string folder = dir.file("out");
    std::filesystem::create_directories(folder);
    MenuPlace place;
    g_menuPlace = &place;
    UserWalk walker(walked, folder);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "vskr_info";
    char* argv[] = {name, nullptr};
    // The menus are watched from the moment the program's application exists.
    vskrinfo::Observer watch = walker.observer();
    const auto started = watch.started;
    watch.started = [started, &place] {
        qApp->installEventFilter(&place);
        started();
    };
    const int exitCode = vskrinfo::runProgram(argc, argv, watch);
    ui::Core::instance().reset();
    g_menuPlace = nullptr;
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(walker.reachedMainView);
    EXPECT_FALSE(walker.late);
    for (std::size_t i = 0; i < walked.size(); ++i) {
        const Result& r = walker.results[i];
        std::printf("[ case     ] %-4s %s -- saw: %s%s%s\n", r.passed ? "ok" : "FAIL", walked[i].name, r.seen.c_str(),
                    r.why.empty() ? "" : " -- ", r.why.c_str());
        EXPECT_TRUE(r.passed) << walked[i].name << ": " << (r.why.empty() ? "not walked" : r.why) << " (saw: " << r.seen
                              << ")";
    }
}

}  // namespace vskrinfo_user_keys_test_cpp
