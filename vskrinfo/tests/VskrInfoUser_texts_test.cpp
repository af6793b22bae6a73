// What the running information program shows of codes the data store: the
// user's rights, a property's access type, data type and sheet, a property
// row's help line, a flag in a tree label, a catalogue article's date. The
// user reads each as its language text, not the stored code. Started as
// its main starts it over the demo; the user's clicks are real input events.

#include "VskrInfoUser_run.h"
#include "VskrInfoUser_waits.h"
#include "VskrInfo_cells.h"

#include "PClass.h"
#include "PQuery.h"
#include "giu_PropertyDialogs_kit.h"
#include "ow_GlobalElements.h"
#include "zel_PropertyValueBox.h"
#include "zel_TableDialog.h"
#include "zel_TableLabel.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vskrinfo_user_texts_test {

using namespace vskrinfo_user;
using vskrinfo_test::cellText;
using vskrinfo_test::propertyRow;

class InfoTextsTest : public InfoUserRun {};

// The entry that opens the object's dialog: "Edit" and the type's text.
std::wstring editEntry(const wchar_t* type)
{
    return QString(plain(shown(L"TEXT_EDIT"))).replace(QStringLiteral("%s"), plain(shown(type))).toStdWString();
}

// The names of the rights as the user data store them.
const std::set<std::wstring>& rightNames()
{
    static const std::set<std::wstring> names = {L"ADMINISTRATOR",
                                                 L"CREATEACCOUNT",
                                                 L"DELETEACCOUNT",
                                                 L"CREATECSETS",
                                                 L"DELETECSETS",
                                                 L"CREATEPROJECTS",
                                                 L"DELETEPROJECTS",
                                                 L"CREATEDATABASE",
                                                 L"DELETEDATABASE",
                                                 L"APPR_DOC",
                                                 L"CHECK_DOC",
                                                 L"CHANGE_STATE",
                                                 L"CHANGE_ISSUED",
                                                 L"EDITDICT",
                                                 L"CHANGE_FORMAT",
                                                 L"DELETECONFIGS",
                                                 L"ADDUSERS",
                                                 L"FILLFILENAMES",
                                                 L"REVISIONOBJECTS",
                                                 L"RESETAUTOMERGE",
                                                 L"SETVISIBILITY",
                                                 L"DBARCHIVIMP",
                                                 L"DBARCHIVEXP",
                                                 L"SETPRJSTATE",
                                                 L"RESETSTATEFIELDS",
                                                 L"REVPROJECT",
                                                 L"PROTECTED_DATA",
                                                 L"ELECTCALCULATIONACCESS",
                                                 L"MECHCALCULATIONACCESS",
                                                 L"MPADMINISTRATOR",
                                                 L"USE_INPUTFORMS",
                                                 L"REMOVECATALOG",
                                                 L"SAVECONFIGS",
                                                 L"TASKCONTAINERADMIN"};
    return names;
}

std::string narrow(const std::wstring& text)
{
    return QString::fromStdWString(text).toStdString();
}

// The project's popup > View user rights: each right by its text, each
// value in words; the demo's engineer may check documents.
Case userRights()
{
    Case c;
    c.name = "project row: View user rights";
    c.via = Via::TreeContext;
    c.popupPath = {L"MENU_VIEWUSERRIGHTS"};
    c.before = [](World& world) { pickTreeRowOfType(world, "Project"); };
    c.expected = [] { return std::string("dialog:Tabelleallgemein"); };
    c.inside = [](zel_InfoObject& dialog) -> std::string {
        auto* table = dynamic_cast<zel_TableDialog*>(&dialog);
        zel_TableView* view = table != nullptr ? table->tableView() : nullptr;
        if (view == nullptr || view->rowCount() == 0)
            return "no rights are listed";
        bool checking = false;
        for (int row = 0; row < view->rowCount(); ++row) {
            const std::wstring right = cellText(*view, row, 0);
            const std::wstring value = cellText(*view, row, 1);
            if (rightNames().count(right) != 0)
                return "a right by its stored name: " + narrow(right);
            if (value == L"0" || value == L"1" || value == L"2" || value == L"3")
                return "a value by its stored number: " + narrow(right) + " " + narrow(value);
            checking =
                checking || (right == shown(L"CHECK_DOC").toStdWString() && value == shown(L"TEXT_YES").toStdWString());
        }
        return checking ? std::string() : "the right to check documents is not listed as granted";
    };
    c.effect = [](World& world) { return world.inside; };
    return c;
}

// A plant's dialog from its row's popup; a right click on its comment row,
// View property: the access type, the data type and the sheet read as
// texts, and the name cannot be changed.
Case viewProperty()
{
    Case c;
    c.name = "plant row: Edit, the comment row's View property";
    c.via = Via::TreeContext;
    c.popupPath = {editEntry(L"ZEL-PLNT")};
    c.before = [](World& world) { pickTreeRowOfType(world, "ZEL-PLNT"); };
    c.inDialog = [](World&, zel_InfoObject& dialog) {
        auto* table = kit_cast<zel_TableView>(dialog.findControl(vc_String(L"maintableview")));
        const int row = table != nullptr ? propertyRow(*table, L"P_comment") : -1;
        return row >= 0 && rightClickPropertyRow(table, row);
    };
    c.dialogPopupPaths = {{L"MENU_VIEWPROPERTY"}};
    c.expected = [] { return std::string("dialog:Propertyedit"); };
    c.inside = [](zel_InfoObject& dialog) -> std::string {
        static std::string seen;
        if (dynamic_cast<giu_PropertyDialog*>(&dialog) == nullptr)
            return seen.empty() ? "the property's dialog was not seen" : seen == "ok" ? std::string() : seen;
        seen = "ok";
        const auto shownIn = [&dialog](const wchar_t* control) {
            auto* box = dynamic_cast<zel_PropertyValueBox*>(dialog.findControl(vc_String(control)));
            return box != nullptr ? box->selectedText() : std::wstring(L"(none)");
        };
        const std::wstring access = shownIn(L"accesstype");
        const std::wstring type = shownIn(L"datatype");
        const std::wstring sheet = shownIn(L"sheet");
        for (const std::wstring& code : {access, type, sheet})
            if (code == L"EDITABLE" || code == L"TEXT" || code.rfind(L"PGR_", 0) == 0 || code.empty())
                seen = "a code is shown: '" + narrow(access) + "' '" + narrow(type) + "' '" + narrow(sheet) + "'";
        auto* name = qobject_cast<QLineEdit*>(vskrinfo_test::widgetOf(dialog.findControl(vc_String(L"propname"))));
        if (name == nullptr || !name->isReadOnly())
            seen = "the property's name can be typed over";
        return seen == "ok" ? std::string() : seen;
    };
    c.effect = [](World& world) { return world.inside; };
    return c;
}

// A plant's dialog; the pointer over its comment row: the help line says
// what the property is.
Case helpLine()
{
    static std::string help;
    Case c;
    c.name = "plant row: Edit, the pointer over the comment row";
    c.via = Via::TreeContext;
    c.popupPath = {editEntry(L"ZEL-PLNT")};
    c.before = [](World& world) {
        help.clear();
        pickTreeRowOfType(world, "ZEL-PLNT");
    };
    c.expected = [] { return std::string("dialog:ZElHTObject"); };
    c.inDialog = [](World&, zel_InfoObject& dialog) {
        static bool clicked = false;
        auto* table = kit_cast<zel_TableView>(dialog.findControl(vc_String(L"maintableview")));
        auto* grid = table != nullptr ? qobject_cast<QTableView*>(vskrinfo_test::widgetOf(table->table())) : nullptr;
        const int row = table != nullptr ? propertyRow(*table, L"P_comment") : -1;
        if (grid == nullptr || row < 0)
            return false;
        if (!clicked) {
            clicked = true;
            const QModelIndex cell = grid->model()->index(row, 0);
            grid->scrollTo(cell);
            // The pointer comes over the row, as the window system moves it.
            postMouse(grid->viewport(), QEvent::MouseMove, grid->visualRect(cell).center() - QPoint(0, 2), Qt::NoButton,
                      Qt::NoButton);
            postMouse(grid->viewport(), QEvent::MouseMove, grid->visualRect(cell).center(), Qt::NoButton, Qt::NoButton);
            return false;
        }
        clicked = false;
        help = textShown(vskrinfo_test::widgetOf(dialog.findControl(vc_String(L"help"))));
        return true;
    };
    c.effect = [](World&) -> std::string {
        const std::string wanted = utf8(shown(L"P_comment_HELP"));
        return help.find(wanted) != std::string::npos ? std::string()
                                                      : "the help line shows '" + help + "', not '" + wanted + "'";
    };
    return c;
}

TEST_F(InfoTextsTest, TheRightsThePropertysDefinitionAndItsHelpReadAsTexts)
{
    makeDemo(12);
    const std::vector<Case> cases = {userRights(), viewProperty(), helpLine()};
    expectWalked(run(cases), cases);
}

// The plants' tree label names their name and whether they may carry an
// article, a flag the object computes: the tree shows the flag's text, not
// "1" or "0".
TEST_F(InfoTextsTest, AFlagInATreeLabelReadsAsItsText)
{
    makeDemo(12);
    db->openSession();
    ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
    PLinkVstr elements = PClassObject<ow_GlobalElements>::Pointer()->select("demo.prj", 1, PPredicate());
    ASSERT_GT(elements.size(), 0u);
    auto* label = new (PClassObject<zel_TableLabel>::Pointer()) zel_TableLabel();
    label->setName(zel_UcString(L"TREEZEL-PLNT"));
    label->setTableProperties(zel_TokenString("P_name:P_canarticle", ":"));
    static_cast<ow_GlobalElements*>(elements[0].get())->addTableLabel(label);
    db->commit();
    ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
    db->closeSession(true);

    Case look;
    look.name = "the plants' rows in the tree";
    look.via = Via::Run;
    look.run = [](World& world) { pickTreeRowOfType(world, "ZEL-PLNT"); };
    look.effect = [](World& world) -> std::string {
        QTreeView* tree = world.treeView();
        const QString row = tree != nullptr ? tree->currentIndex().data().toString() : QString();
        if (!row.contains(QStringLiteral("[ ")))
            return "the plant's row shows no label: " + row.toStdString();
        const bool asText = row.contains(QStringLiteral("[ ") + shown(L"P_canarticle_1") + QStringLiteral(" ]")) ||
                            row.contains(QStringLiteral("[ ") + shown(L"P_canarticle_0") + QStringLiteral(" ]"));
        return asText ? std::string() : "the plant's row reads " + row.toStdString();
    };
    const std::vector<Case> cases = {look};
    expectWalked(run(cases), cases);
}

}  // namespace vskrinfo_user_texts_test
