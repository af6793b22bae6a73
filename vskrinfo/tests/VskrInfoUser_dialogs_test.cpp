// The tree window's dialogs as a new user meets them in the information
// program: its own start-up over the demo project, then the inspector and
// the viewer opened from the tree window, the column filters of the table
// beside the tree, and the texts the windows show for the objects' types
// and properties. Every case waits for its effect, bounded.

#include "VskrInfoUser_run.h"
#include "VskrInfo_cells.h"

#include "PClass.h"
#include "gi_SelectStartObjectDialog.h"
#include "ui_Core.h"
#include "zel_CatalogueSelector.h"
#include "zel_InspectorInfo.h"
#include "zel_MdiTreeDialog.h"
#include "zel_Project.h"
#include "zel_ProjectInfo.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_SelectListButton.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TreeView.h"
#include "zel_ViewerInfo.h"
#include "zel_VoskareView.h"
#include "zel_WorldObject.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace vskrinfo_user_dialogs_test_cpp {

using namespace vskrinfo_user;
using vskrinfo_test::widgetOf;

std::function<std::string()> nothing()
{
    return [] { return std::string(); };
}

std::string rectText(const QRect& r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

QRect globalRect(QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

// A type code or a stored property name as the program keeps them, where a
// text for the user belongs: "ZEL-PLNT", "P_updateuser", "DEFAULTOBJBIB".
std::string rawNameIn(const QString& text)
{
    static const std::regex code(
        R"((^|[^A-Za-z0-9])([A-Z]{3}-[A-Z0-9]{2,4}|P_[A-Za-z_]+|[A-Z]{6,}[A-Z_]*)($|[^A-Za-z0-9]))");
    // A file path in the text (the folder of the test's run, say) holds folder names, no stored names: a
    // folder of capitals made up at random would read as one.
    static const std::regex path(R"([^\s]*/[^\s]*)");
    std::smatch found;
    const std::string s = std::regex_replace(text.toStdString(), path, " ");
    return std::regex_search(s, found, code) ? found[2].str() : std::string();
}

// The tree window's own modeless dialog lies in the main view's area,
// below the menu bar, inside the tree window, on the side: the tree's rows
// (its left half), the window's tool bar and its table stay in sight.
std::string placedBesideTheTree(World& world, zel_InfoObject* dialog, const char* what)
{
    if (dialog == nullptr || dialog->isHidden())
        return std::string("no ") + what + " is shown";
    QWidget* shown = widgetOf(dialog);
    QWidget* frame = world.frame();
    QTreeView* tree = world.treeView();
    if (shown == nullptr || !shown->isVisible() || frame == nullptr || tree == nullptr)
        return std::string("the ") + what + " is not drawn";
    const QRect at = globalRect(shown->window());
    QMenuBar* bar = frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    const int below = bar != nullptr ? globalRect(bar).bottom() : globalRect(frame).top();
    if (at.top() <= below)
        return std::string("the ") + what + " lies over the menu bar at " + rectText(at);
    if (!globalRect(frame).contains(at.center()))
        return std::string("the ") + what + " lies outside the main view at " + rectText(at) + " (main view " +
               rectText(globalRect(frame)) + ")";
    // Beside the tree's start: the tree's first rows stay in sight.
    const QRect treeStart(globalRect(tree).topLeft(), QSize(globalRect(tree).width() / 2, globalRect(tree).height()));
    if (at.intersects(treeStart))
        return std::string("the ") + what + " covers the tree's rows at " + rectText(at) + " (tree " +
               rectText(globalRect(tree)) + ")";
    // The tool bar holds the buttons that close the dialogs; the table and
    // its scroll bar are the window's other pane.
    QWidget* tools = world.tree()->toolBar() != nullptr ? widgetOf(world.tree()->toolBar()) : nullptr;
    if (tools == nullptr || !tools->isVisible())
        return "the tree window shows no tool bar";
    if (at.intersects(globalRect(tools)))
        return std::string("the ") + what + " covers the tree window's tool bar at " + rectText(at) + " (tool bar " +
               rectText(globalRect(tools)) + ")";
    for (QTableView* grid : widgetOf(world.tree())->findChildren<QTableView*>())
        if (grid->isVisible() && grid->window() == widgetOf(world.tree())->window() && at.intersects(globalRect(grid)))
            return std::string("the ") + what + " covers the table at " + rectText(at) + " (table " +
                   rectText(globalRect(grid)) + ")";
    if (!globalRect(widgetOf(world.tree())).contains(at))
        return std::string("the ") + what + " reaches out of the tree window at " + rectText(at) + " (window " +
               rectText(globalRect(widgetOf(world.tree()))) + ")";
    return "";
}

zel_InspectorInfo* inspectorOf(World& world)
{
    return world.tree() != nullptr ? world.tree()->inspector() : nullptr;
}

void hideInspector(World& world)
{
    if (zel_InspectorInfo* inspector = inspectorOf(world); inspector != nullptr && !inspector->isHidden())
        world.tree()->toggleInspector();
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

// The inspector: beside the tree, titled with the type's text, with the
// picked object's properties as its lines, none named by its stored name.
std::string inspectorShowsTheObject(World& world)
{
    zel_InspectorInfo* inspector = inspectorOf(world);
    const std::string placed = placedBesideTheTree(world, inspector, "inspector");
    if (!placed.empty())
        return placed;
    zel_PropertyObject* object = world.tree()->currentObject();
    if (object == nullptr || inspector->shownObject() != object)
        return "the inspector shows another object";
    const QString title = widgetOf(inspector)->window()->windowTitle();
    const std::string type = object->type().asChar();
    if (title.contains(QString::fromStdString(type)))
        return "the title shows the type code: " + utf8(title);
    QTableView* grid = gridOf(inspector->table());
    if (grid == nullptr || grid->model() == nullptr || grid->model()->rowCount() < 3)
        return "the inspector shows " +
               std::to_string(grid != nullptr && grid->model() != nullptr ? grid->model()->rowCount() : 0) + " lines";
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QString label = grid->model()->index(row, 0).data().toString();
        if (const std::string raw = rawNameIn(label); !raw.empty())
            return "a line is labelled by its stored name: " + raw;
    }
    return "";
}

// The viewer: beside the tree, and for a plant object without a file it
// says so in a sentence.
std::string viewerSaysWhy(World& world)
{
    zel_MdiTreeDialog* tree = world.tree();
    zel_ViewerInfo* viewer = tree != nullptr ? tree->viewer() : nullptr;
    const std::string placed = placedBesideTheTree(world, viewer, "viewer");
    if (!placed.empty())
        return placed;
    const QRect window = globalRect(widgetOf(viewer));
    for (QLabel* label : widgetOf(viewer)->findChildren<QLabel*>())
        if (label->isVisible() && label->text().size() > 10) {
            // The sentence whole in sight: within the window, its wrapped
            // lines within the line's height.
            const QRect line = globalRect(label);
            if (!window.contains(line))
                return "the viewer's sentence runs past its edge: line " + rectText(line) + ", window " +
                       rectText(window);
            if (label->heightForWidth(line.width()) > line.height())
                return "the viewer's sentence needs " + std::to_string(label->heightForWidth(line.width())) +
                       " pixels of its line's " + std::to_string(line.height());
            return "";
        }
    return "the viewer is empty and says nothing";
}

void hideViewer(World& world)
{
    zel_MdiTreeDialog* tree = world.tree();
    if (tree != nullptr && tree->viewer() != nullptr && !tree->viewer()->isHidden())
        tree->toggleViewer();
}

// ===== the column filters ==========================================================================

zel_TableView* tableOf(World& world)
{
    return world.tree() != nullptr ? world.tree()->tableView() : nullptr;
}

// The filter button in the head of the table's column (0: the first
// column of the label).
zel_SelectListButton* filterButtonOf(World& world, int column)
{
    zel_TableView* table = tableOf(world);
    zel_TableModel* model = table != nullptr ? table->tableModel() : nullptr;
    if (model == nullptr)
        return nullptr;
    std::vector<zel_SelectListButton*>& buttons = model->filterButtons(false);
    const int at = column + (model->hasTypeFilter() != 0 ? 1 : 0);
    return at >= 0 && at < int(buttons.size()) ? buttons[std::size_t(at)] : nullptr;
}

QAbstractItemView* listOf(zel_SelectListButton* button)
{
    QWidget* widget = button != nullptr ? widgetOf(button->listBox()) : nullptr;
    if (widget == nullptr)
        return nullptr;
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        return view;
    return widget->findChild<QAbstractItemView*>();
}

QStringList listTexts(QAbstractItemView* list)
{
    QStringList texts;
    if (list == nullptr || list->model() == nullptr)
        return texts;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        texts << list->model()->index(row, 0).data().toString();
    return texts;
}

// The grid column whose head shows the text, -1 when none does.
int columnTitled(QTableView* grid, const QString& title)
{
    for (int c = 0; grid != nullptr && grid->model() != nullptr && c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString().section(QLatin1Char('\n'), 0, 0).trimmed() == title)
            return c;
    return -1;
}

// A click on the filter line of a column's head (its lower half).
void clickFilterLine(World& world, int column)
{
    QTableView* grid = gridOf(tableOf(world));
    if (grid == nullptr || column < 0)
        return;
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() * 3 / 4);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

void clickFilterButton(World& world, int labelColumn)
{
    QTableView* grid = gridOf(tableOf(world));
    const int column = columnTitled(grid, shown(L"P_name"));
    clickFilterLine(world, column >= 0 ? column : labelColumn);
}

// The list of the Name column is open: the four fixed choices, then the
// names of the rows, each once; tall enough to show several of them.
std::string nameListOffersTheNames(World& world)
{
    zel_SelectListButton* button = filterButtonOf(world, 0);
    if (button == nullptr)
        return "the Name column has no filter button";
    QAbstractItemView* list = listOf(button);
    if (list == nullptr || !list->isVisible())
        return std::string("the filter list is not shown (button ") +
               (widgetOf(button) == nullptr     ? "not drawn"
                : widgetOf(button)->isVisible() ? "visible"
                                                : "hidden") +
               ", list " +
               (widgetOf(button->listBox()) == nullptr ? "not drawn"
                                                       : widgetOf(button->listBox())->metaObject()->className()) +
               (button->isListVisible() ? ", open" : ", closed") + ")";
    const QStringList texts = listTexts(list);
    if (texts.size() <= 4)
        return "the list holds only " + utf8(texts.join(QStringLiteral("|")));
    QTableView* grid = gridOf(tableOf(world));
    const int column = columnTitled(grid, shown(L"P_name"));
    for (int row = 0; grid != nullptr && column >= 0 && row < grid->model()->rowCount(); ++row) {
        const QString name = grid->model()->index(row, column).data().toString();
        if (!name.isEmpty() && texts.count(name) != 1)
            return "the name " + utf8(name) + " is listed " + std::to_string(texts.count(name)) +
                   " times: " + utf8(texts.join(QStringLiteral("|")));
    }
    const int lineHeight = list->sizeHintForRow(0) > 0 ? list->sizeHintForRow(0) : 16;
    const int rowsInSight = list->viewport()->height() / lineHeight;
    if (rowsInSight < std::min(int(texts.size()), 6))
        return "the list shows " + std::to_string(rowsInSight) + " rows of " + std::to_string(texts.size());
    return "";
}

// The list of the Comment column (no row has a comment) shows its four
// fixed choices whole.
std::string commentListShowsItsChoices(World& world)
{
    QTableView* grid = gridOf(tableOf(world));
    const int column = columnTitled(grid, shown(L"P_comment"));
    zel_TableView* table = tableOf(world);
    zel_SelectListButton* button =
        table != nullptr && column >= 0 ? table->buttonOfColumn(table->filterButtons(), column) : nullptr;
    QAbstractItemView* list = listOf(button);
    if (list == nullptr || !list->isVisible())
        return "the Comment column's filter list is not shown";
    const QStringList texts = listTexts(list);
    if (texts.size() < 4)
        return "the list holds " + utf8(texts.join(QStringLiteral("|")));
    for (int row = 0; row < texts.size(); ++row) {
        const QRect line = list->visualRect(list->model()->index(row, 0));
        if (line.top() < 0 || line.bottom() > list->viewport()->rect().bottom())
            return "the choice " + utf8(texts[row]) + " is not in sight (list " + rectText(list->viewport()->rect()) +
                   ", line " + rectText(line) + ")";
    }
    return "";
}

// The user opens the Name column's list and clicks its first value.
void chooseFirstName(World& world)
{
    QTableView* grid = gridOf(tableOf(world));
    const int column = columnTitled(grid, shown(L"P_name"));
    clickFilterLine(world, column);
    zel_TableView* table = tableOf(world);
    zel_SelectListButton* button =
        table != nullptr && column >= 0 ? table->buttonOfColumn(table->filterButtons(), column) : nullptr;
    QAbstractItemView* list = listOf(button);
    if (list == nullptr || !list->isVisible() || list->model()->rowCount() <= 4)
        return;
    world.pickedBefore = list->model()->index(4, 0).data().toString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(4, 0)).center());
}

// The table shows the rows of the chosen name, and only those.
std::string onlyTheChosenName(World& world)
{
    QTableView* grid = gridOf(tableOf(world));
    const int column = columnTitled(grid, shown(L"P_name"));
    if (grid == nullptr || column < 0)
        return "the table has no Name column";
    if (world.pickedBefore.isEmpty())
        return "the Name column's list offered no name";
    const int rows = grid->model()->rowCount();
    if (rows == 0)
        return "the table is empty after choosing " + utf8(world.pickedBefore);
    for (int row = 0; row < rows; ++row) {
        const QString name = grid->model()->index(row, column).data().toString();
        if (name != world.pickedBefore)
            return "the table shows " + utf8(name) + " after choosing " + utf8(world.pickedBefore);
    }
    return "";
}

// The user chooses "(All)" in the Name column's list: every row again.
void showAllNames(World& world)
{
    QTableView* grid = gridOf(tableOf(world));
    const int column = columnTitled(grid, shown(L"P_name"));
    clickFilterLine(world, column);
    zel_TableView* table = tableOf(world);
    QAbstractItemView* list =
        table != nullptr && column >= 0 ? listOf(table->buttonOfColumn(table->filterButtons(), column)) : nullptr;
    if (list != nullptr && list->isVisible() && list->model()->rowCount() > 0)
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(0, 0)).center());
}

// What the user types into the auto-filter dialog.
QString g_typed;

// The user opens the Name column's list and clicks "(User-defined...)";
// the name of the table's second row is what the user will type.
void chooseUserDefined(World& world)
{
    QTableView* grid = gridOf(tableOf(world));
    const int column = columnTitled(grid, shown(L"P_name"));
    if (grid == nullptr || column < 0 || grid->model()->rowCount() < 2)
        return;
    world.pickedBefore = grid->model()->index(1, column).data().toString();
    g_typed = world.pickedBefore;
    clickFilterLine(world, column);
    zel_TableView* table = tableOf(world);
    QAbstractItemView* list = listOf(table->buttonOfColumn(table->filterButtons(), column));
    if (list == nullptr || !list->isVisible() || list->model()->rowCount() < 2)
        return;
    // Posted: the dialog runs a loop of its own.
    const QPointF at(list->visualRect(list->model()->index(1, 0)).center());
    const QPointF global(list->viewport()->mapToGlobal(at));
    QCoreApplication::postEvent(list->viewport(), new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                                  Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(list->viewport(), new QMouseEvent(QEvent::MouseButtonRelease, at, global,
                                                                  Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

// In the auto-filter dialog the user types the name into the first text.
std::string typeTheName(zel_InfoObject& dialog)
{
    auto* box = qobject_cast<QComboBox*>(widgetOf(dialog.findControl(vc_String(L"operatorstring1"))));
    if (box == nullptr || !box->isVisible())
        return "the dialog shows no first comparison text";
    if (!box->isEditable() || box->lineEdit() == nullptr)
        return "the first comparison text takes no typing";
    box->lineEdit()->setFocus();
    QTest::keyClicks(box->lineEdit(), g_typed);
    const std::wstring held = dialog.findControl(vc_String(L"operatorstring1"))->text();
    return held == g_typed.toStdWString()
               ? ""
               : "the typed text did not reach the dialog: '" + vc_String(held.c_str()).copyAsUTF8() + "'";
}

Case filterCase(const char* name, int column, std::function<std::string(World&)> effect)
{
    Case c;
    c.name = name;
    c.via = Via::Run;
    c.run = [column](World& world) { clickFilterButton(world, column); };
    c.expected = nothing();
    c.effect = std::move(effect);
    return c;
}

// ===== texts of types and properties ===============================================================

// The entries of the menus shown, as the user saw them.
struct MenuTexts : QObject {
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* menu = qobject_cast<QMenu*>(watched))
                for (QAction* action : menu->actions())
                    if (!action->isSeparator())
                        texts << action->text().remove(QLatin1Char('&'));
            // What a question asking for a text offers to begin with.
            if (auto* dialog = qobject_cast<QDialog*>(watched))
                for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
                    edits << edit->text();
        }
        return false;
    }
    QStringList texts;
    QStringList edits;
};
MenuTexts* g_menus = nullptr;

std::string noRawNameIn(const QStringList& texts, const char* where)
{
    std::string found;
    for (const QString& text : texts)
        if (const std::string raw = rawNameIn(text); !raw.empty() && found.find(raw) == std::string::npos)
            found += (found.empty() ? "" : ", ") + raw;
    return found.empty() ? "" : std::string(where) + " shows the stored names " + found;
}

// The object dialog names the type and the properties by their texts.
std::string objectDialogTexts(zel_InfoObject& dialog)
{
    QStringList texts;
    if (VWindow* type = dialog.findControl(vc_String(L"objectlabel")))
        texts << QString::fromStdWString(type->text());
    // The sheets' tabs name the property groups.
    if (VWindow* sheets = dialog.findControl(vc_String(L"sheetline")))
        for (VWindow* tab : sheets->childWindows())
            if (!tab->isHidden())
                texts << QString::fromStdWString(tab->text());
    QTableView* grid = gridOf(kit_cast<zel_TableView>(dialog.findControl(vc_String(L"maintableview"))));
    if (grid == nullptr || grid->model() == nullptr || grid->model()->rowCount() == 0)
        return "the object dialog shows no property rows";
    QStringList values;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        texts << grid->model()->index(row, 0).data().toString();
        for (int column = 1; column < grid->model()->columnCount(); ++column)
            values << grid->model()->index(row, column).data().toString();
    }
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        texts << grid->model()->headerData(column, Qt::Horizontal).toString();
    if (values.filter(QStringLiteral("$empty$")).size() > 0)
        return "the object dialog shows the stored marker $empty$";
    return noRawNameIn(texts, "the object dialog");
}

std::string tableHeadTexts(World& world)
{
    QTableView* grid = gridOf(tableOf(world));
    if (grid == nullptr || grid->model() == nullptr)
        return "no table";
    QStringList heads;
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        heads << grid->model()->headerData(column, Qt::Horizontal).toString().section(QLatin1Char('\n'), 0, 0);
    return noRawNameIn(heads, "the table's heads");
}

Case menuTexts(Case c)
{
    c.before = [](World&) { g_menus->texts.clear(); };
    c.effect = [](World&) {
        if (g_menus->texts.isEmpty())
            return std::string("no menu was shown");
        return noRawNameIn(g_menus->texts, "the menu");
    };
    return c;
}

std::vector<Case> cases()
{
    Case inspector;
    inspector.name = "Tree > Inspector: beside the tree, with the object's properties";
    inspector.via = Via::Menu;
    inspector.path = {L"MENU_TREE", L"MENU_INSPECTOR"};
    inspector.expected = nothing();
    inspector.before = hideInspector;
    inspector.effect = inspectorShowsTheObject;

    Case viewer;
    viewer.name = "Tool bar: viewer beside the tree, saying why it shows nothing";
    viewer.via = Via::Tool;
    viewer.path = {L"MDI_TOOLTIP_VIEWER"};
    viewer.expected = nothing();
    viewer.before = hideViewer;
    viewer.effect = viewerSaysWhy;

    Case rowMenu;
    rowMenu.name = "Tree: a row's menu names the object's type by its text";
    rowMenu.via = Via::TreeContext;
    rowMenu.expected = [] { return std::string("popup:+"); };
    Case editObject;
    editObject.name = "Tree > Edit object: the type and the properties by their texts";
    editObject.via = Via::Menu;
    editObject.path = {L"MENU_TREE", L"MENU_OBJECTEDIT"};
    editObject.expected = [] { return std::string("dialog:ZElHTObject"); };
    editObject.inside = objectDialogTexts;
    editObject.effect = [](World& world) { return world.inside; };
    Case heads;
    heads.name = "Table: the heads are the properties' texts";
    heads.via = Via::Run;
    heads.run = [](World&) {};
    heads.expected = nothing();
    heads.effect = tableHeadTexts;

    Case copy;
    copy.name = "Edit > Copy";
    copy.via = Via::Menu;
    copy.path = {L"MENU_EDIT", L"MENU_COPY"};
    // An object with owners or sub-objects offers them in the copy dialog
    // first: its OK copies, so the clipboard holds the object for the paste.
    copy.expected = nothing();
    copy.confirm = true;
    Case pasteSeveral;
    pasteSeveral.name = "Edit > Paste several times: the number of copies starts at 1";
    pasteSeveral.via = Via::Menu;
    pasteSeveral.path = {L"MENU_EDIT", L"MENU_PASTEMULTI"};
    pasteSeveral.expected = [] { return std::string("dialog-qt:*"); };
    pasteSeveral.before = [](World&) { g_menus->edits.clear(); };
    pasteSeveral.effect = [](World&) {
        return g_menus->edits == QStringList{QStringLiteral("1")}
                   ? std::string()
                   : "the question offers '" + utf8(g_menus->edits.join(QStringLiteral("|"))) + "'";
    };

    Case articleDb;
    articleDb.name = "File > Change article database: the databases' creation times as time stamps";
    articleDb.via = Via::Menu;
    articleDb.path = {L"MENU_FILE", L"MENU_CHANGEARTICLEDATABASE"};
    articleDb.expected = [] { return std::string("dialog:Databaseselection"); };
    articleDb.inside = [](zel_InfoObject& dialog) {
        QTableView* grid = gridOf(kit_cast<zel_TableView>(dialog.findControl(vc_String(L"tableview"))));
        if (grid == nullptr || grid->model() == nullptr || grid->model()->rowCount() == 0)
            return std::string("the dialog lists no databases");
        static const std::regex stamp(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            const std::string created = utf8(grid->model()->index(row, 1).data().toString());
            if (!std::regex_match(created, stamp))
                return "a creation time reads '" + created + "'";
        }
        return std::string();
    };
    articleDb.effect = [](World& world) { return world.inside; };

    Case valve;
    valve.name = "Tree > Selector: the gate valve chosen is made and placed in insert mode";
    valve.via = Via::Menu;
    valve.path = {L"MENU_TREE", L"MENU_SELECTORSINGLE"};
    valve.expected = [] { return std::string("dialog:CatalogueSelector"); };
    valve.confirm = true;
    valve.inside = [](zel_InfoObject& dialog) {
        auto* selector = dynamic_cast<zel_CatalogueSelectorDialog*>(&dialog);
        if (selector == nullptr)
            return std::string("not the catalogue selector");
        const auto& listed = selector->listed();
        auto* list = qobject_cast<QAbstractItemView*>(widgetOf(selector->articleList()));
        if (list == nullptr)
            list = widgetOf(selector->articleList()) != nullptr
                       ? widgetOf(selector->articleList())->findChild<QAbstractItemView*>()
                       : nullptr;
        // The Type column names each article's type by its text.
        for (std::size_t row = 0; list != nullptr && row < listed.size(); ++row) {
            const QString type = list->model()->index(int(row), 0).data().toString();
            if (type != shown(listed[row].typeCode.c_str()) || rawNameIn(type) != "")
                return "the Type column shows '" + utf8(type) + "' for the type " +
                       vc_String(listed[row].typeCode.c_str()).copyAsUTF8();
        }
        for (std::size_t row = 0; list != nullptr && row < listed.size(); ++row)
            if (listed[row].typeCode == L"ZEL-VALV") {
                const QModelIndex at = list->model()->index(int(row), 0);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(at).center());
                return std::string();
            }
        return std::string("the catalogue lists no valve");
    };
    valve.effect = [](World& world) {
        if (!world.inside.empty())
            return world.inside;
        if (zel_TreeView::dragState() != zel_TreeView::Insert)
            return std::string("insert mode did not start");
        zel_PropertyObject* picked = zel_TreeView::draggedObject;
        if (picked == nullptr || std::string(picked->type().asChar()) != "ZEL-VALV")
            return std::string("the object to insert is not the chosen valve");
        // The values it took from the catalogue are named by their texts, as
        // its dialog and the inspector will show them.
        vc_Collection<zel_Property> values;
        picked->getProperties(values, 255);
        QStringList labels;
        for (std::uint32_t i = 0; i < values.count(); ++i)
            labels << QString::fromWCharArray(values.at(i)->label().asWChar());
        picked->deletePropertyList(values);
        for (const char* name : {"Catalogue article", "Catalogue date", "Description"})
            if (!labels.contains(QString::fromUtf8(name)))
                return "the valve has no value labelled " + std::string(name) + ": " + utf8(labels.join("|"));
        return noRawNameIn(labels, "the valve's values");
    };
    Case escape;
    escape.name = "Tree: Esc ends insert mode";
    escape.via = Via::Key;
    escape.key = Qt::Key_Escape;
    escape.expected = nothing();
    escape.effect = [](World&) {
        return zel_TreeView::dragState() == zel_TreeView::Idle ? std::string() : std::string("insert mode goes on");
    };

    Case network;
    network.name = "Start dialog: a database's menu offers the database's commands";
    network.via = Via::Menu;
    network.path = {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"};
    network.answer = L"TEXT_QUIT";
    network.expected = [] { return std::string("dialog:SelectStartObject"); };
    network.before = [](World&) { g_menus->texts.clear(); };
    network.inside = [](zel_InfoObject& dialog) {
        // A right click on the database's row of the network.
        auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(&dialog);
        // On a slow machine the hosts' check goes on once the dialog shows,
        // the tree shows a host's databases when its check ends, and the
        // rows' texts come a moment after the rows.
        if (start != nullptr && !QTest::qWaitFor([start] { return !start->hostCheckRunning(); }, 60000))
            return std::string("the hosts' check did not end");
        QTreeView* view = start != nullptr ? vskrinfo_test::treeViewOf(start->tree()) : nullptr;
        if (view == nullptr)
            return std::string("the start dialog shows no network");
        QModelIndex database;
        const auto demoShown = [view, &database] {
            for (const QModelIndex& index : vskrinfo_test::rowsOf(view))
                if (index.data().toString() == QStringLiteral("Demo") && index.parent().isValid()) {
                    database = index.parent();
                    return true;
                }
            return false;
        };
        if (QTest::qWaitFor(demoShown, 20000)) {
            view->setCurrentIndex(database);
            const QPoint at = view->visualRect(database).center();
            // The menu runs its own loop: it is closed once it is shown (its
            // entries are noted as it shows).
            auto* closer = new QTimer(qApp);
            QObject::connect(closer, &QTimer::timeout, closer, [closer] {
                if (QWidget* menu = QApplication::activePopupWidget()) {
                    menu->close();
                    closer->stop();
                    closer->deleteLater();
                }
            });
            closer->start(50);
            QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(view->viewport(), &click);
            return std::string();
        }
        return std::string("the network shows no database of the demo project");
    };
    network.effect = [](World& world) {
        if (!world.inside.empty())
            return world.inside;
        for (const wchar_t* key :
             {L"MENU_ADDPROJECT", L"MENU_EXPORTDB", L"MENU_COPYDB", L"MENU_SEARCHOBJS", L"MENU_RELOAD"})
            if (!g_menus->texts.contains(plain(shown(key))))
                return "the database's menu lacks '" + utf8(shown(key)) +
                       "': " + utf8(g_menus->texts.join(QStringLiteral("|")));
        return std::string();
    };

    return {
        valve,
        escape,
        articleDb,
        copy,
        pasteSeveral,
        inspector,
        viewer,
        menuTexts(rowMenu),
        editObject,
        heads,
        filterCase("Table: the Name column's filter lists the names", 0, nameListOffersTheNames),
        [] {
            Case c;
            c.name = "Table: the Comment column's filter shows its four choices";
            c.via = Via::Run;
            c.run = [](World& world) {
                clickFilterLine(world, columnTitled(gridOf(tableOf(world)), shown(L"P_comment")));
            };
            c.expected = nothing();
            c.effect = commentListShowsItsChoices;
            return c;
        }(),
        [] {
            Case c;
            c.name = "Table: (User-defined...) with a typed name filters by it";
            c.via = Via::Run;
            c.run = chooseUserDefined;
            c.expected = [] { return std::string("dialog:Autofilter-BenSelektion"); };
            c.confirm = true;
            c.inside = typeTheName;
            c.effect = [](World& world) {
                if (world.inside != "")
                    return world.inside;
                return onlyTheChosenName(world);
            };
            return c;
        }(),
        [] {
            Case c;
            c.name = "Table menu > Sum: the sums column comes first";
            c.before = showAllNames;
            c.via = Via::Run;
            c.run = [](World& world) {
                // A right click on the first title opens the table's menu.
                QTableView* grid = gridOf(tableOf(world));
                if (grid == nullptr)
                    return;
                QHeaderView* header = grid->horizontalHeader();
                const QPointF at(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 4);
                const QPointF global(header->viewport()->mapToGlobal(at));
                QCoreApplication::postEvent(header->viewport(),
                                            new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::RightButton,
                                                            Qt::RightButton, Qt::NoModifier));
                QCoreApplication::postEvent(header->viewport(),
                                            new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::RightButton,
                                                            Qt::NoButton, Qt::NoModifier));
            };
            c.popupChoice = L"MENU_SUM";
            c.expected = [] { return std::string("popup:+"); };
            c.effect = [](World& world) {
                QTableView* grid = gridOf(tableOf(world));
                return columnTitled(grid, shown(L"P_sum")) == 0 ? std::string()
                                                                : std::string("no sums column in front");
            };
            return c;
        }(),
        [] {
            Case c;
            c.name = "With sums: a name chosen in the Name column's list filters by the name";
            c.via = Via::Run;
            c.run = chooseFirstName;
            c.expected = nothing();
            c.effect = onlyTheChosenName;
            return c;
        }(),
        // Last: the walk leaves the project database for the start dialog.
        network,
    };
}

class InfoUserDialogsTest : public vskrinfo_test::InfoProgramTest {};

TEST_F(InfoUserDialogsTest, TheTreeWindowsDialogsShowTheUserTheirWork)
{
    makeDemo(12);
    const std::vector<Case> walked = cases();
    const std::string folder = dir.file("out");
    std::filesystem::create_directories(folder);
    UserWalk walker(walked, folder);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "vskr_info";
    char* argv[] = {name, nullptr};
    MenuTexts menus;
    g_menus = &menus;
    vskrinfo::Observer watch = walker.observer();
    const auto started = watch.started;
    watch.started = [started, &menus] {
        qApp->installEventFilter(&menus);
        started();
    };
    const int exitCode = vskrinfo::runProgram(argc, argv, watch);
    g_menus = nullptr;
    ui::Core::instance().reset();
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

// ===== the stored names and values the dialogs show =====

// The text the object dialog's property table shows in the value column
// for a property; "(no row)" when it has no row of it.
std::string shownValueOf(zel_InfoObject& dialog, const wchar_t* property)
{
    auto* table = kit_cast<zel_TableView>(dialog.findControl(vc_String(L"maintableview")));
    const int row = table != nullptr ? vskrinfo_test::propertyRow(*table, property) : -1;
    return row >= 0 ? vc_String(vskrinfo_test::cellText(*table, row, 1).c_str()).copyAsUTF8() : "(no row)";
}

// The object dialog names its properties by their texts and shows the
// values as the wanted texts.
std::function<std::string(zel_InfoObject&)> namedAndShown(std::vector<std::pair<const wchar_t*, QString>> values)
{
    return [values](zel_InfoObject& dialog) {
        if (const std::string raw = objectDialogTexts(dialog); !raw.empty())
            return raw;
        // A wanted text "a|b" is met by either.
        for (const auto& [property, wanted] : values)
            if (const std::string value = shownValueOf(dialog, property);
                !wanted.split(QLatin1Char('|')).contains(QString::fromStdString(value)))
                return vc_String(property).copyAsUTF8() + " shows '" + value + "', not '" + utf8(wanted) + "'";
        return std::string();
    };
}

// The demo's project marked as a check-out marks it (its objects stamped
// when they are checked out) with its database file, as choosing its
// database writes it, and its plant objects of every trade.
void markAsACheckOutAndItsTradesDo()
{
    ow_Database* db = getDatabaseMgr()->getDatabase();
    db->openSession();
    ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
    PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
    ASSERT_GT(projects.size(), 0u);
    auto* demo = static_cast<zel_Project*>(projects[0].get());
    demo->setPropertyText(vc_String(L"PROTOCOLCHECKOUT"), vc_String(L"1"), false);
    // As choosing the project's database writes it.
    demo->setPropertyText(vc_String(L"DBFILEPATH"), vc_String(L"/srv/projects/demo.prj"), false);
    PLinkVstr objects = PClassObject<zel_WorldObject>::Pointer()->select("demo.prj", 1, PPredicate());
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (auto* object = static_cast<zel_WorldObject*>(objects[i].get());
            dynamic_cast<zel_Project*>(object) == nullptr)
            object->setPropertyText(vc_String(L"GEWERK"), vc_String(L"511"), false);
    db->commit();
    ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
    db->closeSession(true);
}

class InfoUserNamesTest : public InfoUserRun {};

// What the dialogs show of stored names and values: the project's dialog
// names the properties the program writes into it (its database file, its
// check-out stamps) by their texts and shows its flag as yes or no; a
// plant object's dialog shows its trades by their names and its flags as
// yes or no; the Aucotec export without its definitions says so in words.
TEST_F(InfoUserNamesTest, TheDialogsShowTextsWhereTheProgramStoresNames)
{
    makeDemo(12);
    markAsACheckOutAndItsTradesDo();
    const QString yes = shown(L"TEXT_YES");
    const QString no = shown(L"TEXT_NO");

    Case project;
    project.name = "Tree > Edit object on the project: its properties by their texts, its flag as yes";
    project.via = Via::Menu;
    project.path = {L"MENU_TREE", L"MENU_OBJECTEDIT"};
    project.before = [](World& world) {
        QTreeView* view = world.treeView();
        if (view != nullptr && view->model() != nullptr && view->model()->rowCount() > 0)
            view->setCurrentIndex(view->model()->index(0, 0));
    };
    project.expected = [] { return std::string("dialog:*"); };
    project.inside =
        namedAndShown({{L"PROTOCOLCHECKOUT", yes}, {L"DBFILEPATH", QStringLiteral("/srv/projects/demo.prj")}});
    project.effect = [](World& world) { return world.inside; };

    Case plant;
    plant.name = "Tree > Edit object on a plant object: its trades by their names, its flags as yes or no";
    plant.via = Via::Menu;
    plant.path = {L"MENU_TREE", L"MENU_OBJECTEDIT"};
    plant.expected = [] { return std::string("dialog:ZElHTObject"); };
    plant.inside = namedAndShown(
        {{L"GEWERK", shown(L"NAME_GEWERK_ALL")}, {L"P_activecheckout", no}, {L"P_canlink", yes + "|" + no}});
    plant.effect = [](World& world) { return world.inside; };

    Case aucotec;
    aucotec.name = "File > Export > Aucotec without its definitions: said in words";
    aucotec.via = Via::Menu;
    aucotec.path = {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_AUCOEXPORT"};
    aucotec.expected = [] {
        const std::string text = utf8(shown(L"INFO_AUCOTEC_NO_EXPORT_TYPES"));
        return "box:" + text.substr(0, text.find('%')) + "*";
    };
    aucotec.effect = [](World& world) {
        for (const std::string& event : world.seen->events)
            if (event.rfind("box:", 0) == 0)
                if (const std::string raw = rawNameIn(QString::fromStdString(event.substr(4))); !raw.empty())
                    return "the box shows the stored word " + raw;
        return std::string();
    };

    const std::vector<Case> cases = {project, plant, aucotec};
    expectWalked(run(cases), cases);
}

// Tree > Edit object... on the project opens the project's own dialog,
// titled as such, with every field of the project shown; a new name typed
// there, a status chosen, the number given automatically and OK store them
// on the project, and its folder follows the name (the first six and the
// last two characters).
TEST_F(InfoUserNamesTest, TheProjectsOwnDialogEditsItsNameStatusAndFolder)
{
    makeDemo(12);
    static zel_Project* project = nullptr;
    static std::string seen;
    project = nullptr;
    seen = "the dialog was not looked at";
    Case edit;
    edit.name = "Tree > Edit object on the project: a new name and status, OK";
    edit.via = Via::Menu;
    edit.path = {L"MENU_TREE", L"MENU_OBJECTEDIT"};
    edit.before = [](World& world) {
        QTreeView* view = world.treeView();
        if (view != nullptr && view->model() != nullptr && view->model()->rowCount() > 0)
            view->setCurrentIndex(view->model()->index(0, 0));
    };
    edit.expected = [] { return std::string("dialog:ZElProject"); };
    edit.confirm = true;
    edit.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* info = dynamic_cast<zel_ProjectInfo*>(&dialog);
        QWidget* window = widgetOf(dialog.loadedDialog());
        if (info == nullptr || window == nullptr || !window->isVisible())
            return false;
        project = info->project();
        seen.clear();
        if (window->windowTitle() != shown(L"TITLE_PROJECTDIALOG"))
            seen += "titled '" + utf8(window->windowTitle()) + "'; ";
        for (const wchar_t* name :
             {L"projectname", L"wholepath", L"filename", L"newpath", L"createproject", L"lastwork", L"autonum",
              L"number", L"projectstatus", L"projectmember", L"delprojectmember", L"addprojectmember", L"memberdata",
              L"projectsign", L"savetodatabase"}) {
            QWidget* control = widgetOf(dialog.findControl(name));
            if (control == nullptr || !control->isVisible())
                seen += "no " + vc_String(name).copyAsUTF8() + " shown; ";
        }
        auto* name = qobject_cast<QLineEdit*>(widgetOf(dialog.findControl(L"projectname")));
        auto* status = qobject_cast<QComboBox*>(widgetOf(dialog.findControl(L"projectstatus")));
        if (name == nullptr || status == nullptr || project == nullptr) {
            seen += "no name or status to edit";
            return true;
        }
        if (name->text() != QString::fromWCharArray(project->name().asWChar()))
            seen += "the name field shows '" + utf8(name->text()) + "'; ";
        if (status->count() != 5 || status->currentText() != shown(L"STATUS_UNDER_CONSTRUCTION"))
            seen += "the status shows '" + utf8(status->currentText()) + "' of " + std::to_string(status->count()) +
                    " entries; ";
        name->setFocus();
        QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(name, QStringLiteral("Pump station 7"));
        status->setFocus();
        QTest::keyClick(status, Qt::Key_Down);
        QTest::keyClick(status, Qt::Key_Down);
        // The number given automatically: one more than the other projects'
        // largest (the demo has none), and no longer typed.
        auto* automatic = qobject_cast<QAbstractButton*>(widgetOf(dialog.findControl(L"autonum")));
        QWidget* number = widgetOf(dialog.findControl(L"number"));
        if (automatic == nullptr || number == nullptr) {
            seen += "no automatic number";
            return true;
        }
        QTest::mouseClick(automatic, Qt::LeftButton, Qt::NoModifier, QPoint(6, automatic->height() / 2));
        QApplication::processEvents();
        if (!automatic->isChecked() || number->isEnabled())
            seen += "the automatic number left the number field open; ";
        return true;
    };
    edit.effect = [](World&) -> std::string {
        if (!seen.empty())
            return seen;
        if (project == nullptr)
            return "no project";
        const std::string name = vc_String(project->name().asWChar()).copyAsUTF8();
        const std::string state = project->getPropertyValue(L"P_prjstate").copyAsUTF8();
        const std::string folder = vc_String(project->getFolderName().asWChar()).copyAsUTF8();
        if (name != "Pump station 7")
            return "the project is named '" + name + "'";
        if (state != utf8(shown(L"STATUS_UNDER_CONROL")))
            return "the project's status is '" + state + "'";
        const std::string number = project->getPropertyValue(L"P_prjnumber").copyAsUTF8();
        if (number != "1")
            return "the project's number is '" + number + "'";
        return folder == "Pump_s_7" ? "" : "the project's folder is '" + folder + "'";
    };
    const std::vector<Case> cases = {edit};
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_dialogs_test_cpp
