// The dialogs of the information program as a user meets them (its own
// start-up, real keys and clicks): Esc closes the tree dialog that picks an
// additional owner and changes nothing; the editor of a value on one object
// says in its title which property of which object it edits.

#include "VskrInfoUser_run.h"

#include "giu_PropertyDialogs_kit.h"
#include "zel_MdiTreeDialog.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"
#include "zel_TreeDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QTreeView>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace vskrinfo_user_dialog_escape_test {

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
        return ownerCount(g_esc.object) == g_esc.ownersBefore ? std::string()
                                                               : std::string("Esc added an owner");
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
    };
}

class InfoDialogsTest : public InfoUserRun {};

TEST_F(InfoDialogsTest, EscClosesTheTreeDialogsAndTheValueEditorNamesWhatItEdits)
{
    makeDemo(12);
    const std::vector<Case> cases = dialogCases();
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_dialog_escape_test
