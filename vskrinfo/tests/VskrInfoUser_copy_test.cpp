// Copy and cut as a user of the information program takes them, in the
// tree and in the table beside it: the copy dialog comes up for an object
// with an owner (the project), its cancel button copies and deletes
// nothing, its OK button puts the object into the user's clipboard (a cut
// takes it out of the project as well), and a paste brings it back.

#include "VskrInfoUser_run.h"

#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_ClipBoardManager.h"
#include "zel_MdiTreeDialog.h"
#include "zel_UcString.h"

#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vskrinfo_user_copy_test {

using namespace vskrinfo_user;

bool clipboardEmpty()
{
    zel_ClipBoardManager* clipBoards = ow_GlobalContext::instance().clipBoardManager();
    return clipBoards == nullptr || clipBoards->isEmpty(zel_UcString(vc_Environment::userName().asWChar()));
}

void clearClipboard(World&)
{
    if (zel_ClipBoardManager* clipBoards = ow_GlobalContext::instance().clipBoardManager())
        clipBoards->clear(zel_UcString(vc_Environment::userName().asWChar()));
}

QTableView* tableOf(World& world)
{
    zel_MdiTreeDialog* tree = world.tree();
    QWidget* widget = tree != nullptr ? vskrinfo_test::widgetOf(tree->tableView()) : nullptr;
    auto* table = qobject_cast<QTableView*>(widget);
    if (table == nullptr && widget != nullptr)
        table = widget->findChild<QTableView*>();
    return table;
}

// The texts of the table's first column.
QStringList tableTexts(World& world)
{
    QStringList texts;
    QTableView* table = tableOf(world);
    if (table == nullptr || table->model() == nullptr)
        return texts;
    for (int row = 0; row < table->model()->rowCount(); ++row)
        texts << table->model()->index(row, 0).data().toString();
    return texts;
}

class InfoUserCopyTest : public vskrinfo_user::InfoUserRun {};

Case treeCase(const char* name, std::vector<const wchar_t*> path, bool confirm)
{
    Case c;
    c.name = name;
    c.via = Via::Menu;
    c.path = std::move(path);
    c.expected = [] { return std::string("dialog:CopyDialog"); };
    c.confirm = confirm;
    return c;
}

// The tree: Copy and Cut cancelled in the copy dialog leave clipboard and
// project alone; Cut confirmed takes the object out of the project into
// the clipboard; Paste on the project brings it back.
TEST_F(InfoUserCopyTest, TheTreesCopyAndCutGoThroughTheCopyDialog)
{
    makeDemo(6);
    auto cut = std::make_shared<QString>();
    std::vector<Case> cases;
    {
        Case c = treeCase("Edit > Copy, cancelled in the copy dialog", {L"MENU_EDIT", L"MENU_COPY"}, false);
        c.before = clearClipboard;
        c.effect = [](World&) { return clipboardEmpty() ? std::string() : "the clipboard got the object"; };
        cases.push_back(c);
    }
    {
        Case c = treeCase("Edit > Copy, confirmed", {L"MENU_EDIT", L"MENU_COPY"}, true);
        c.before = clearClipboard;
        c.effect = [](World& world) {
            if (clipboardEmpty())
                return std::string("the clipboard is empty");
            return world.projectRowTexts().contains(world.pickedBefore) ? std::string() : "the copied object went";
        };
        cases.push_back(c);
    }
    {
        Case c = treeCase("Edit > Cut, cancelled in the copy dialog", {L"MENU_EDIT", L"MENU_CUT"}, false);
        c.before = clearClipboard;
        c.effect = [](World& world) {
            if (!world.projectRowTexts().contains(world.pickedBefore))
                return std::string("the object was deleted although the copy dialog was cancelled");
            return clipboardEmpty() ? std::string() : "the clipboard got the object";
        };
        cases.push_back(c);
    }
    {
        Case c = treeCase("Edit > Cut, confirmed", {L"MENU_EDIT", L"MENU_CUT"}, true);
        c.before = [cut](World& world) {
            clearClipboard(world);
            *cut = world.pickedBefore;
        };
        c.effect = [](World& world) {
            if (world.projectRowTexts().contains(world.pickedBefore))
                return std::string("the object is still below the project");
            return clipboardEmpty() ? "the clipboard is empty" : std::string();
        };
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "Edit > Paste on the project";
        c.via = Via::Menu;
        c.path = {L"MENU_EDIT", L"MENU_PASTE"};
        c.expected = [] { return std::string(); };
        c.before = [](World& world) {
            QTreeView* view = world.treeView();
            if (view != nullptr && view->model() != nullptr && view->model()->rowCount() != 0)
                view->setCurrentIndex(view->model()->index(0, 0));
        };
        c.effect = [cut](World& world) {
            return world.projectRowTexts().contains(*cut) ? std::string() : "the cut object did not come back";
        };
        cases.push_back(c);
    }
    const Walked walked = run(cases);
    expectWalked(walked, cases);
    EXPECT_FALSE(cut->isEmpty());
}

// The table beside the tree: its popup's Copy and Cut on a row show the
// copy dialog; Cut confirmed takes the row's object away, into the
// clipboard.
TEST_F(InfoUserCopyTest, TheTablesCopyAndCutGoThroughTheCopyDialog)
{
    makeDemo(6);
    auto rowText = std::make_shared<QString>();
    std::vector<Case> cases;
    const auto tableCase = [](const char* name, const wchar_t* entry, bool confirm) {
        Case c;
        c.name = name;
        c.via = Via::TableContext;
        c.popupChoice = entry;
        c.confirm = confirm;
        c.expected = [] { return std::string("dialog:CopyDialog"); };
        return c;
    };
    {
        Case c = tableCase("Table: Copy, confirmed", L"MENU_COPY", true);
        c.before = clearClipboard;
        c.effect = [](World&) { return clipboardEmpty() ? "the clipboard is empty" : std::string(); };
        cases.push_back(c);
    }
    {
        Case c = tableCase("Table: Cut, cancelled", L"MENU_CUT", false);
        c.before = [rowText](World& world) {
            clearClipboard(world);
            const QStringList rows = tableTexts(world);
            *rowText = rows.isEmpty() ? QString() : rows.front();
        };
        c.effect = [rowText](World& world) {
            if (!tableTexts(world).contains(*rowText))
                return std::string("the row's object went although the copy dialog was cancelled");
            return clipboardEmpty() ? std::string() : "the clipboard got the object";
        };
        cases.push_back(c);
    }
    {
        Case c = tableCase("Table: Cut, confirmed", L"MENU_CUT", true);
        c.before = [rowText](World& world) {
            clearClipboard(world);
            const QStringList rows = tableTexts(world);
            *rowText = rows.isEmpty() ? QString() : rows.front();
            world.numberBefore = int(rows.size());
        };
        c.effect = [](World& world) {
            if (int(tableTexts(world).size()) != world.numberBefore - 1)
                return "table rows " + std::to_string(world.numberBefore) + " -> " +
                       std::to_string(tableTexts(world).size());
            return clipboardEmpty() ? "the clipboard is empty" : std::string();
        };
        cases.push_back(c);
    }
    const Walked walked = run(cases);
    expectWalked(walked, cases);
    EXPECT_FALSE(rowText->isEmpty()) << "the table showed no row";
}

}  // namespace vskrinfo_user_copy_test
