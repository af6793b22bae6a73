// The dialogs of the information program as a user meets them (its own
// start-up, real keys and clicks): Esc closes the tree dialog that picks an
// additional owner and changes nothing; the editor of a value on one object
// says in its title which property of which object it edits; the search
// window comes back with the focus in its line and the last text chosen, so
// that a new text replaces it; the quick insert dialog opens with the focus
// in its id field, and the object it makes becomes the tree's current row;
// the property check's findings show every column title and cell whole.

#include "VskrInfoUser_run.h"

#include "ITABVIEW_replace_dialog.h"
#include "PClass.h"
#include "VskrInfoDemo.h"
#include "VskrInfoDemoFiles.h"
#include "gi_CheckOut.h"
#include "giu_GuiContext.h"
#include "giu_PropertyDialogs_kit.h"
#include "ow_GlobalElements.h"
#include "zel_InspectorInfo.h"
#include "zel_MdiTreeDialog.h"
#include "zel_PropertyCheckDialog.h"
#include "zel_PropertyObject.h"
#include "zel_QuickInsertDialog.h"
#include "zel_TableLabel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_TreeDialog.h"
#include "zel_ViewerInfo.h"
#include "zel_VoskareView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace vskrinfo_user_dialoguse_test {

using namespace vskrinfo_user;

// ===== Esc in the tree dialog =====

// What the Esc cases saw: whether Esc was given, and whether the dialog
// was still there a while after it.
struct EscSeen {
    bool given = false;
    bool stayed = false;
    Clock::time_point at;
    int ownersBefore = -1;
    zel_PropertyObject* object = nullptr;
};
EscSeen g_esc;

int ownerCount(zel_PropertyObject* object)
{
    vc_Collection<zel_PropertyObject> owners;
    if (object != nullptr)
        object->collectMajorObjects(owners, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    return int(owners.count());
}

// The user presses Esc where the tree dialog put the keyboard focus (its
// tree); a dialog still open well after that stayed.
bool pressEscape(World&, zel_InfoObject& dialog)
{
    if (dynamic_cast<zel_TreeDialog*>(&dialog) == nullptr)
        return false;
    if (g_esc.given) {
        if (Clock::now() - g_esc.at < std::chrono::milliseconds(1500))
            return false;
        g_esc.stayed = true;
        return true;
    }
    QWidget* target = QApplication::focusWidget();
    QWidget* shownDialog = vskrinfo_test::widgetOf(&dialog);
    if (target == nullptr || shownDialog == nullptr || target->window() != shownDialog->window())
        target = vskrinfo_test::treeViewOf(static_cast<zel_TreeDialog&>(dialog).treeView());
    if (target == nullptr)
        return false;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    g_esc.given = true;
    g_esc.at = Clock::now();
    return false;
}

Case escapeCloses(const char* name, Via via, std::function<zel_PropertyObject*(World&)> object)
{
    Case c;
    c.name = name;
    c.via = via;
    c.popupChoice = L"MENU_ASSIGNOWNERBYTREE";
    c.expected = [] { return std::string("dialog:Treedialog"); };
    c.before = [object](World& world) {
        g_esc = EscSeen{};
        g_esc.object = object(world);
        g_esc.ownersBefore = ownerCount(g_esc.object);
    };
    c.inDialog = pressEscape;
    c.effect = [](World&) {
        if (!g_esc.given)
            return std::string("Esc was never given");
        if (g_esc.stayed)
            return std::string("the tree dialog stayed open after Esc");
        return ownerCount(g_esc.object) == g_esc.ownersBefore ? std::string() : std::string("Esc added an owner");
    };
    return c;
}

// ===== the title of the value editor =====

struct TitleSeen {
    std::wstring property;  // the row's or the column's shown name
    std::wstring object;    // the object's name
    std::string title;      // the editor's title as shown; "" when it never opened
};
TitleSeen g_title;

// Notes the value editor's title when it is the dialog looked at.
std::string noteTitle(zel_InfoObject& dialog)
{
    if (dynamic_cast<giu_ObjectPropertyDialog*>(&dialog) == nullptr)
        return "";
    QWidget* shownDialog = vskrinfo_test::widgetOf(dialog.loadedDialog());
    if (shownDialog == nullptr)
        shownDialog = vskrinfo_test::widgetOf(&dialog);
    if (shownDialog != nullptr)
        g_title.title = utf8(shownDialog->window()->windowTitle());
    return "";
}

std::string titleNames()
{
    if (g_title.title.empty())
        return "the value editor was not seen";
    const QString title = QString::fromStdString(g_title.title);
    if (title == shown(L"TITLE_PROPERTYEDIT"))
        return "the editor is titled as the definition editor: " + g_title.title;
    if (g_title.property.empty() || !title.contains(QString::fromStdWString(g_title.property)))
        return "the title '" + g_title.title + "' does not name the property '" +
               utf8(QString::fromStdWString(g_title.property)) + "'";
    if (g_title.object.empty() || !title.contains(QString::fromStdWString(g_title.object)))
        return "the title '" + g_title.title + "' does not name the object '" +
               utf8(QString::fromStdWString(g_title.object)) + "'";
    return "";
}

// The object dialog of the picked tree row: a right click on its first
// property row, Edit value on this object only.
Case objectDialogValueEditor()
{
    Case c;
    c.name = "Object dialog: row popup > Edit value on this object only: its title names the row and the object";
    c.via = Via::Menu;
    c.path = {L"MENU_TREE", L"MENU_OBJECTEDIT"};
    c.before = [](World& world) {
        g_title = TitleSeen{};
        if (zel_PropertyObject* object = world.tree() != nullptr ? world.tree()->currentObject() : nullptr)
            g_title.object = object->name().asWChar();
    };
    c.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* table = kit_cast<zel_TableView>(dialog.findControl(vc_String(L"maintableview")));
        auto* grid = table != nullptr ? qobject_cast<QTableView*>(vskrinfo_test::widgetOf(table->table())) : nullptr;
        if (grid == nullptr || grid->model() == nullptr || grid->model()->rowCount() == 0)
            return false;
        g_title.property = grid->model()->index(0, 0).data().toString().toStdWString();
        return rightClickPropertyRow(dialog, 0);
    };
    c.dialogPopupPaths = {{L"MENU_EDITONLYOBJECTPROPERTY"}};
    c.stepShows = {{utf8(plain(shown(L"MENU_EDITONLYOBJECTPROPERTY"))), "dialog:Objectpropertyedit"}};
    c.expected = [] { return std::string("dialog:Objectpropertyedit"); };
    c.inside = noteTitle;
    c.effect = [](World&) { return titleNames(); };
    return c;
}

// ===== the search window =====

struct SearchSeen {
    std::string first;   // "" when the first opening was as it must be, else what was wrong
    std::string second;  // the same for the second opening
};
SearchSeen g_search;

QLineEdit* lineOf(zel_InfoObject& dialog, const wchar_t* name)
{
    QWidget* widget = vskrinfo_test::widgetOf(dialog.findControl(vc_String(name)));
    auto* line = qobject_cast<QLineEdit*>(widget);
    return line != nullptr || widget == nullptr ? line : widget->findChild<QLineEdit*>();
}

// The search button of the tree window's tool bar; in the window, the user
// types where the focus is. The first time "D-1"; the second time the line
// must hold "D-1" chosen whole, and "D-2" typed over it must be all it holds.
Case searchWindow(const char* name, bool again)
{
    Case c;
    c.name = name;
    c.via = Via::Tool;
    c.path = {L"MDI_TOOLTIP_SEARCHPROJECT"};
    c.expected = [] { return std::string("dialog:SearchReplace"); };
    c.inDialog = [again](World&, zel_InfoObject& dialog) {
        if (dynamic_cast<giu_SearchReplaceDialog*>(&dialog) == nullptr)
            return false;
        QLineEdit* find = lineOf(dialog, L"findtext");
        if (find == nullptr || !find->isVisible())
            return false;
        std::string& wrong = again ? g_search.second : g_search.first;
        QWidget* focus = QApplication::focusWidget();
        if (focus != find) {
            wrong = "the focus is not in the find line";
            return true;
        }
        if (again && (find->text() != QStringLiteral("D-1") || find->selectedText() != find->text())) {
            wrong = "the line holds '" + utf8(find->text()) + "', chosen '" + utf8(find->selectedText()) + "'";
            return true;
        }
        QTest::keyClicks(focus, again ? QStringLiteral("D-2") : QStringLiteral("D-1"));
        const QString want = again ? QStringLiteral("D-2") : QStringLiteral("D-1");
        wrong = find->text() == want ? "" : "typed, the line holds '" + utf8(find->text()) + "'";
        return true;
    };
    c.before = [again](World&) { (again ? g_search.second : g_search.first) = "the window was not looked at"; };
    c.effect = [again](World&) { return again ? g_search.second : g_search.first; };
    return c;
}

// ===== quick insert =====

int demoObjectsOf(zel_PropertyObject* project)
{
    vc_Collection<zel_PropertyObject> subs;
    if (project != nullptr)
        project->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    int found = 0;
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        found += std::wstring(subs.at(i)->name().asWChar()) == vskrinfo::kDemoDefaultObject ? 1 : 0;
    return found;
}

QLineEdit* quickInsertField(World& world)
{
    zel_QuickInsertDialog* dialog = world.view != nullptr ? world.view->quickInsertDialog() : nullptr;
    return dialog != nullptr ? lineOf(*dialog, L"objectid") : nullptr;
}

std::vector<Case> quickInsertCases()
{
    Case open = menu("Tree > Quick object insert: the id field has the focus",
                     {L"MENU_TREE", L"MENU_QUICKOBJECTINSERT"}, [] { return std::string(); });
    open.effect = [](World& world) {
        QLineEdit* field = quickInsertField(world);
        if (field == nullptr || !field->isVisible())
            return std::string("the quick insert dialog is not shown");
        return QApplication::focusWidget() == field ? std::string() : std::string("the id field has no focus");
    };
    // The user picks the project's row, clicks into the id field, types the
    // demo's default object and presses Enter.
    Case insert;
    insert.name = "Quick insert: Enter makes the object, and the tree shows it as its current row";
    insert.via = Via::Run;
    insert.before = [](World& world) {
        world.numberBefore = demoObjectsOf(world.tree() != nullptr ? world.tree()->rootObject() : nullptr);
    };
    insert.run = [](World& world) {
        QTreeView* view = world.treeView();
        QLineEdit* field = quickInsertField(world);
        if (view == nullptr || field == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
            return;
        view->setCurrentIndex(view->model()->index(0, 0));
        QTest::mouseClick(field, Qt::LeftButton);
        field->selectAll();
        QTest::keyClicks(field, QString::fromWCharArray(vskrinfo::kDemoDefaultObject));
        QTest::keyClick(field, Qt::Key_Return);
    };
    insert.effect = [](World& world) {
        zel_PropertyObject* project = world.tree() != nullptr ? world.tree()->rootObject() : nullptr;
        const int now = demoObjectsOf(project);
        if (now != world.numberBefore + 1)
            return "objects of the default object below the project " + std::to_string(world.numberBefore) + " -> " +
                   std::to_string(now);
        zel_PropertyObject* current = world.tree()->currentObject();
        if (current == nullptr || std::wstring(current->name().asWChar()) != vskrinfo::kDemoDefaultObject)
            return std::string("the tree's current row is not the new object");
        QTreeView* view = world.treeView();
        return view != nullptr &&
                       view->currentIndex().data().toString() == QString::fromWCharArray(vskrinfo::kDemoDefaultObject)
                   ? std::string()
                   : std::string("the tree does not show the new object as its current row");
    };
    return {open, insert};
}

// ===== the inspector and the viewer =====

QRect shownRect(VWindow* dialog)
{
    QWidget* widget = dialog != nullptr && !dialog->isHidden() ? vskrinfo_test::widgetOf(dialog) : nullptr;
    if (widget == nullptr || !widget->window()->isVisible())
        return QRect();
    return widget->window()->frameGeometry();
}

std::vector<Case> inspectorAndViewerCases()
{
    Case inspector = menu("Tree > Inspector", {L"MENU_TREE", L"MENU_INSPECTOR"}, [] { return std::string(); });
    inspector.effect = [](World& world) {
        return shownRect(world.tree() != nullptr ? world.tree()->inspector() : nullptr).isEmpty()
                   ? std::string("no inspector is shown")
                   : std::string();
    };
    Case viewer;
    viewer.name = "Tool bar: the viewer opens beside the inspector, not over it";
    viewer.via = Via::Tool;
    viewer.path = {L"MDI_TOOLTIP_VIEWER"};
    viewer.expected = [] { return std::string(); };
    viewer.effect = [](World& world) {
        const QRect shownInspector = shownRect(world.tree() != nullptr ? world.tree()->inspector() : nullptr);
        const QRect shownViewer = shownRect(world.tree() != nullptr ? world.tree()->viewer() : nullptr);
        if (shownInspector.isEmpty() || shownViewer.isEmpty())
            return std::string("the inspector and the viewer are not both shown");
        const QRect both = shownInspector.intersected(shownViewer);
        return both.isEmpty() ? std::string()
                              : "the viewer covers " + std::to_string(both.width()) + "x" +
                                    std::to_string(both.height()) + " of the inspector";
    };
    return {inspector, viewer};
}

// ===== the check-out dialog =====

std::string g_checkOutTitle;

// Edit > Work copy > Check out on the tree's current object: the dialog's
// title names it.
Case checkOutNamesTheObject()
{
    Case c = menu("Edit > Work copy > Check out: the title names the object",
                  {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_OUT"}, [] { return std::string("dialog:CheckOut"); });
    c.before = [](World& world) {
        g_checkOutTitle.clear();
        g_title = TitleSeen{};
        if (zel_PropertyObject* object = world.tree() != nullptr ? world.tree()->currentObject() : nullptr)
            g_title.object = object->name().asWChar();
    };
    c.inside = [](zel_InfoObject& dialog) {
        if (dynamic_cast<gi_CheckOut*>(&dialog) != nullptr)
            if (QWidget* shownDialog = vskrinfo_test::widgetOf(dialog.loadedDialog()))
                g_checkOutTitle = utf8(shownDialog->window()->windowTitle());
        return std::string();
    };
    c.effect = [](World&) {
        if (g_title.object.empty())
            return std::string("no object was picked");
        return QString::fromStdString(g_checkOutTitle).contains(QString::fromStdWString(g_title.object))
                   ? std::string()
                   : "the title '" + g_checkOutTitle + "' does not name " +
                         utf8(QString::fromStdWString(g_title.object));
    };
    return c;
}

std::vector<Case> dialogCases()
{
    return {
        escapeCloses("Tree popup > Add owner from tree: Esc closes the dialog", Via::TreeContext,
                     [](World& world) {
                         pickTreeRowOfType(world, "DEMO-NOTE");
                         return world.tree() != nullptr ? world.tree()->currentObject() : nullptr;
                     }),
        escapeCloses("Table popup > Add owner from tree: Esc closes the dialog", Via::TableContext,
                     [](World& world) {
                         zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
                         return table != nullptr ? table->rowObject(0) : nullptr;
                     }),
        objectDialogValueEditor(),
        searchWindow("Tool bar: search in project, D-1 typed", false),
        searchWindow("Tool bar: search in project again: D-1 chosen whole, D-2 typed over it", true),
        checkOutNamesTheObject(),
    };
}

// ===== Ctrl+I in the tree dialog =====

// What the user saw after Ctrl+I: whether the inspector took the keys with
// its first value in edit.
struct InspectorKeysSeen {
    int stage = 0;
    Clock::time_point at;
    bool inspectorTookKeys = false;
    bool editing = false;
    bool editEndedByEsc = false;  // Esc in the edit line ended the edit
    bool focusBack = false;       // and gave the focus back to the tree
};
InspectorKeysSeen g_inspectorKeys;

// In the tree dialog's tree the user presses Ctrl+I.
bool pressCtrlI(World&, zel_InfoObject& dialog)
{
    auto* tree = dynamic_cast<zel_TreeDialog*>(&dialog);
    QWidget* treeWidget = tree != nullptr ? vskrinfo_test::treeViewOf(tree->treeView()) : nullptr;
    if (treeWidget == nullptr || tree->selectedObject() == nullptr)
        return false;
    InspectorKeysSeen& seen = g_inspectorKeys;
    if (seen.stage == 0) {
        treeWidget->activateWindow();
        treeWidget->setFocus(Qt::MouseFocusReason);
        if (QApplication::focusWidget() != treeWidget)
            return false;
        QTimer::singleShot(0, treeWidget,
                           [treeWidget] { QTest::keyClick(treeWidget, Qt::Key_I, Qt::ControlModifier); });
        seen.stage = 1;
        seen.at = Clock::now();
        return false;
    }
    auto* inspector = dynamic_cast<zel_InspectorInfo*>(tree->inspector());
    QWidget* shownInspector = vskrinfo_test::widgetOf(inspector);
    QWidget* focused = QApplication::focusWidget();
    const bool late = Clock::now() - seen.at > std::chrono::milliseconds(3000);
    if (seen.stage == 1) {
        seen.inspectorTookKeys = shownInspector != nullptr && shownInspector->isVisible() && focused != nullptr &&
                                 focused->window() == shownInspector->window();
        seen.editing = inspector != nullptr && inspector->isEditing();
        if (!(seen.inspectorTookKeys && seen.editing))
            return late;
        // Esc in the edit line, where the keys now go.
        QTimer::singleShot(0, focused, [focused] { QTest::keyClick(focused, Qt::Key_Escape); });
        seen.stage = 2;
        seen.at = Clock::now();
        return false;
    }
    seen.editEndedByEsc = inspector != nullptr && !inspector->isEditing();
    seen.focusBack = focused == treeWidget;
    return (seen.editEndedByEsc && seen.focusBack) || late;
}

Case ctrlIInTheTreeDialog()
{
    Case c;
    c.name = "Tree popup > Add owner from tree: Ctrl+I in its tree edits the first value in the inspector, Esc ends "
             "the edit";
    c.via = Via::TreeContext;
    c.popupChoice = L"MENU_ASSIGNOWNERBYTREE";
    c.expected = [] { return std::string("dialog:Treedialog"); };
    c.before = [](World& world) {
        g_inspectorKeys = InspectorKeysSeen{};
        pickTreeRowOfType(world, "DEMO-NOTE");
    };
    c.inDialog = pressCtrlI;
    c.effect = [](World&) -> std::string {
        if (!g_inspectorKeys.inspectorTookKeys)
            return "the inspector did not take the keys after Ctrl+I";
        if (!g_inspectorKeys.editing)
            return "the inspector took the keys but edits no value";
        if (!g_inspectorKeys.editEndedByEsc)
            return "Esc in the edit line did not end the edit";
        return g_inspectorKeys.focusBack ? std::string() : "after Esc the focus is not back in the tree";
    };
    return c;
}

// ===== the property check's columns =====

// The columns of a grid that show a text cut: a title or a cell wider, in
// the font the grid and its head draw with, than its column leaves room for
// (the style's margins on either side).
std::string cutColumns(QTableView& grid)
{
    QAbstractItemModel* model = grid.model();
    if (model == nullptr || model->columnCount() == 0 || model->rowCount() == 0)
        return "the grid shows no findings";
    const int cellMargin = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    const int headMargin = 2 * grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid.horizontalHeader());
    const QFontMetrics cellFont(grid.font());
    const QFontMetrics headFont(grid.horizontalHeader()->font());
    std::string cut;
    for (int c = 0; c < model->columnCount(); ++c) {
        const int width = grid.columnWidth(c);
        const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (headFont.horizontalAdvance(title) + headMargin > width)
            cut += " title '" + utf8(title) + "' in " + std::to_string(width) + " px;";
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString text = model->data(model->index(r, c), Qt::DisplayRole).toString();
            if (cellFont.horizontalAdvance(text) + cellMargin > width) {
                cut += " cell '" + utf8(text) + "' (" + std::to_string(cellFont.horizontalAdvance(text)) + " px) in " +
                       std::to_string(width) + " px;";
                break;
            }
        }
    }
    return cut;
}

std::string g_cutColumns;

// Extra > Check properties with the demo's rules, every file chosen: the
// findings' grid shows its titles and texts whole.
Case propertyCheckColumns()
{
    Case check = menu("Extra > Check properties: the findings' columns show their texts whole",
                      {L"MENU_EXTRA", L"MENU_PROPERTYCHECK"}, [] { return std::string("dialog:Tabelleallgemein"); });
    check.confirm = true;
    check.before = [](World&) { g_cutColumns = "the findings were not shown"; };
    check.inside = [](zel_InfoObject& dialog) {
        if (dynamic_cast<zel_PropertyCheckDialog*>(&dialog) == nullptr) {
            // The choice of the rule files: every file is marked, then OK.
            if (VWindow* all = dialog.findControl(vc_String(L"allbutton")))
                ui::Core::instance().click(all->handle());
            return std::string();
        }
        auto* table = kit_cast<zel_TableView>(dialog.findControl(vc_String(L"tableview")));
        auto* grid = table != nullptr ? qobject_cast<QTableView*>(vskrinfo_test::widgetOf(table->table())) : nullptr;
        g_cutColumns = grid != nullptr ? cutColumns(*grid) : std::string("the findings have no grid");
        return std::string();
    };
    check.effect = [](World&) { return g_cutColumns.empty() ? std::string() : "cut:" + g_cutColumns; };
    return check;
}

// ===== the tree dialog's list =====

struct ListSeen {
    std::string columns;  // what the list showed once it had rows; "" when it never had any
    std::string label;    // the name of the definition the dialog used
};
ListSeen g_list;

// Tree popup > Add owner from tree: the tree dialog's list shows the column
// set (table label) named by the tree definition in use. The project's
// elements get a label of each definition's name (the demo has none), with
// two columns of their own.
Case treeDialogListColumns()
{
    Case c;
    c.name = "Tree popup > Add owner from tree: the list shows the column set its definition names";
    c.via = Via::TreeContext;
    c.popupChoice = L"MENU_ASSIGNOWNERBYTREE";
    c.expected = [] { return std::string("dialog:Treedialog"); };
    c.before = [](World& world) {
        g_list = ListSeen{};
        pickTreeRowOfType(world, "DEMO-NOTE");
        zel_PropertyObject* project = world.tree() != nullptr ? world.tree()->rootObject() : nullptr;
        ow_GlobalElements* elements = project != nullptr ? project->globalElements() : nullptr;
        if (elements == nullptr)
            return;
        vc_Collection<zel_UcTokenString>& definitions = giu_GuiContext::instance().treeDefinitions();
        for (std::uint32_t i = 0; i < definitions.count(); ++i) {
            const zel_UcString name = definitions.at(i)->word(0);
            if (elements->tableLabel(name) != nullptr)
                continue;
            auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
            label->setName(name);
            label->setTableProperties(zel_TokenString("P_name:P_DESCRIPTION", ":"));
            elements->addTableLabel(label);
        }
    };
    c.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* tree = dynamic_cast<zel_TreeDialog*>(&dialog);
        zel_TableView* list = tree != nullptr ? tree->listView() : nullptr;
        if (list == nullptr || list->rowCount() == 0)
            return false;
        const char* columns = list->columnProperties().asChar();
        g_list.columns = columns != nullptr ? columns : "";
        if (tree->currentDefinition() >= 0 && std::uint32_t(tree->currentDefinition()) < tree->definitions().count())
            g_list.label =
                vc_String(tree->definitions().at(std::uint32_t(tree->currentDefinition()))->word(0).asWChar())
                    .copyAsUTF8();
        return true;
    };
    c.effect = [](World&) -> std::string {
        if (g_list.columns.empty())
            return "the tree dialog's list never showed rows";
        return g_list.columns == "P_name:P_DESCRIPTION"
                   ? std::string()
                   : "the list of definition '" + g_list.label + "' shows '" + g_list.columns + "'";
    };
    return c;
}

class InfoDialogUseTest : public InfoUserRun {};

TEST_F(InfoDialogUseTest, TheTreeDialogsListShowsTheColumnSetItsDefinitionNames)
{
    makeDemo(12);
    const std::vector<Case> cases{treeDialogListColumns()};
    expectWalked(run(cases), cases);
}

TEST_F(InfoDialogUseTest, EscClosesTheTreeDialogsAndTheValueEditorNamesWhatItEdits)
{
    makeDemo(12);
    const std::vector<Case> cases = dialogCases();
    expectWalked(run(cases), cases);
}

TEST_F(InfoDialogUseTest, CtrlIInTheTreeDialogEditsTheFirstValueInTheInspector)
{
    makeDemo(12);
    const std::vector<Case> cases{ctrlIInTheTreeDialog()};
    expectWalked(run(cases), cases);
}

TEST_F(InfoDialogUseTest, TheViewerOpensBesideTheInspector)
{
    makeDemo(12);
    const std::vector<Case> cases = inspectorAndViewerCases();
    expectWalked(run(cases), cases);
}

TEST_F(InfoDialogUseTest, QuickInsertTakesTheTypedIdAndShowsWhatItMade)
{
    makeDemo(12);
    const std::vector<Case> cases = quickInsertCases();
    expectWalked(run(cases), cases);
}

TEST_F(InfoDialogUseTest, ThePropertyCheckShowsItsColumnsWhole)
{
    ASSERT_EQ(vskrinfo::provideDemoCheckRules(), 1);
    makeDemo(12);
    const std::vector<Case> cases = {propertyCheckColumns()};
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_dialoguse_test
