// What the object dialog of a plant object shows on its sheet line and in
// its property table, as a user meets it in the running information program
// (its own start-up, real clicks and keys): a property's definition viewed
// from its row and the dialog cancelled leave every sheet and row as they
// were, in the same session and after a restart; a property that names a
// sheet does not take the others out of the dialog; a sheet the user's role
// may not read is left out with its rows.

#include "VskrInfoUser_walk.h"
#include "VskrInfo_cells.h"
#include "VskrInfo_road.h"

#include "PClass.h"
#include "PQuery.h"
#include "ow_GlobalElements.h"
#include "ow_User.h"
#include "zel_Project.h"
#include "zel_PropertyFormat.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"

#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vskrinfo_user_sheets_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::propertyRow;
using vskrinfo_test::RoadWalker;
using vskrinfo_test::widgetOf;
using vskrinfo_user::rightClickPropertyRow;
using vskrinfo_user::shown;

// What the object dialog showed: the sheet line's tabs and the names of
// the property rows of the sheet it opened on.
struct Shown {
    std::vector<std::wstring> sheets;
    std::vector<std::wstring> rows;
    std::string text() const
    {
        std::string all = "sheets:";
        for (const std::wstring& sheet : sheets)
            all += " " + vc_String(sheet.c_str()).copyAsUTF8();
        all += "; " + std::to_string(rows.size()) + " rows:";
        for (const std::wstring& row : rows)
            all += " " + vc_String(row.c_str()).copyAsUTF8();
        return all;
    }
};

Shown shownIn(zel_InfoObject& dialog)
{
    Shown seen;
    if (VWindow* line = dialog.findControl(vc_String(L"sheetline")))
        for (VWindow* tab : line->childWindows())
            if (!tab->isHidden() && !tab->text().empty())
                seen.sheets.push_back(tab->text());
    auto* table = kit_cast<zel_TableView>(dialog.findControl(vc_String(L"maintableview")));
    auto* grid = table != nullptr ? qobject_cast<QTableView*>(widgetOf(table->table())) : nullptr;
    for (int row = 0; grid != nullptr && grid->model() != nullptr && row < grid->model()->rowCount(); ++row)
        seen.rows.push_back(grid->model()->index(row, 0).data().toString().toStdWString());
    return seen;
}

class InfoSheetsTest : public InfoProgramTest {
protected:
    // The object dialog of the plant object the road picks, through Tree >
    // Edit object...; with viewDescription the user first views the
    // definition of the row "Description" (right click, View property,
    // Escape), cancels the dialog and opens it once more. What the dialog
    // showed each time it opened.
    // With typed, the user types it over the row of the property instead
    // (Enter), presses OK and opens the dialog once more.
    std::vector<Shown> walk(const char* name, bool viewDescription, const wchar_t* typedInto = nullptr,
                            const QString& typed = QString())
    {
        std::vector<Shown> seen;
        RoadWalker walker(name);
        enum State { Open, Opened, Popup, Viewed, Closing, Reopen, Done };
        State state = Open;
        auto began = std::chrono::steady_clock::now();
        std::string stopped;
        const auto objectDialog = [] { return dynamic_cast<zel_WorldObjectInfo*>(VNotifier::instance().modalTop()); };
        const auto shownDialog = [&](zel_WorldObjectInfo* info) {
            auto* table = info != nullptr ? kit_cast<zel_TableView>(info->findControl(L"maintableview")) : nullptr;
            return table != nullptr && widgetOf(table->table()) != nullptr && widgetOf(table->table())->isVisible() &&
                   table->rowCount() > 0;
        };
        walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog& window) {
            if (!stopped.empty() || vskrinfo_test::waitedTooLong(began, std::chrono::seconds(60))) {
                // Whatever is open goes, then the program ends.
                if (stopped.empty())
                    stopped = "the walk stopped in state " + std::to_string(int(state));
                if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                    menu->close();
                auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
                if (modal != nullptr)
                    modal->close();
                return modal != nullptr;
            }
            const auto next = [&](State to) {
                state = to;
                began = std::chrono::steady_clock::now();
            };
            switch (state) {
            case Open:
            case Reopen: {
                if (VNotifier::instance().modalTop() != nullptr)
                    return true;
                if (dynamic_cast<zel_WorldObject*>(window.currentObject()) == nullptr) {
                    vskrinfo_user::World world;
                    world.view = &main;
                    vskrinfo_user::pickTreeRow(world, [](zel_PropertyObject* object) {
                        return dynamic_cast<zel_WorldObject*>(object) != nullptr;
                    });
                    return true;
                }
                QAction* edit =
                    vskrinfo_test::menuEntry(widgetOf(&main), QStringLiteral("Tree"), QStringLiteral("Edit object..."));
                if (edit == nullptr || !edit->isEnabled())
                    return true;
                next(state == Open ? Opened : Done);
                QTimer::singleShot(0, qApp, [edit] { edit->trigger(); });
                return true;
            }
            case Opened:
            case Done: {
                zel_WorldObjectInfo* info = objectDialog();
                if (!shownDialog(info))
                    return true;
                seen.push_back(shownIn(*info));
                auto* table = kit_cast<zel_TableView>(info->findControl(L"maintableview"));
                if (state == Opened && typedInto != nullptr) {
                    const int row = propertyRow(*table, typedInto);
                    if (row < 0 || !vskrinfo_test::typeIntoCell(*table, row, 1, typed)) {
                        stopped = "the value could not be typed";
                        return true;
                    }
                    ui::Core::instance().click(info->okButton()->handle());
                    next(Reopen);
                    return true;
                }
                if (state == Done || !viewDescription) {
                    ui::Core::instance().click(info->cancelButton()->handle());
                    return false;
                }
                const int row = propertyRow(*table, L"P_DESCRIPTION");
                if (row < 0) {
                    stopped = "the dialog has no row Description";
                    return true;
                }
                rightClickPropertyRow(table, row);
                next(Popup);
                return true;
            }
            case Popup: {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (menu == nullptr)
                    return true;
                QAction* view = nullptr;
                for (QAction* action : menu->actions())
                    if (vskrinfo_user::isEntry(action, L"MENU_VIEWPROPERTY"))
                        view = action;
                if (view == nullptr) {
                    stopped = "the row's popup has no View property";
                    return true;
                }
                menu->setActiveAction(view);
                QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
                next(Viewed);
                return true;
            }
            case Viewed: {
                auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
                if (modal == nullptr || modal == objectDialog() || modal->loadedDialog() == nullptr ||
                    widgetOf(modal->loadedDialog()) == nullptr || !widgetOf(modal->loadedDialog())->isVisible())
                    return true;
                // Escape where the dialog's keys go: its field with the focus.
                QWidget* shownDialog = widgetOf(modal->loadedDialog());
                QWidget* focused = shownDialog->focusWidget();
                QTest::keyClick(focused != nullptr ? focused : shownDialog, Qt::Key_Escape);
                next(Closing);
                return true;
            }
            case Closing: {
                zel_WorldObjectInfo* info = objectDialog();
                if (info == nullptr)
                    return true;
                ui::Core::instance().click(info->cancelButton()->handle());
                next(Reopen);
                return true;
            }
            }
            return false;
        };
        const int result = runOn("offscreen", walker);
        SCOPED_TRACE(traceOf(walker.report));
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(walker.report.late);
        EXPECT_EQ(stopped, "");
        return seen;
    }

    // The demo's display format of the description of the objects' type,
    // on the general sheet, as one the definition editor stored.
    void giveTheDescriptionASheet()
    {
        db->openSession();
        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
        PLinkVstr objects = PClassObject<zel_WorldObject>::Pointer()->select("demo.prj", 1, PPredicate());
        std::vector<std::string> types;
        for (std::size_t i = 0; i < objects.size(); ++i)
            types.emplace_back(static_cast<zel_WorldObject*>(objects[i].get())->type().asChar());
        std::sort(types.begin(), types.end());
        types.erase(std::unique(types.begin(), types.end()), types.end());
        ow_GlobalElements* elements = static_cast<zel_WorldObject*>(objects[0].get())->globalElements();
        ASSERT_NE(elements, nullptr);
        for (const std::string& type : types) {
            auto* format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat;
            format->setName(zel_UcString(("P_DESCRIPTION_" + type).c_str()));
            format->setMetricFormat(zel_String("@"));
            format->setSheets(zel_TokenString("PGR_GENERAL", ":"));
            ASSERT_TRUE(elements->addFormat(format)) << type;
        }
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(true);
    }

    // The account's role in every project of the demo: "Reader", whose
    // account container for the project's state grants everything but
    // reading the general sheet (a group account of "PGR_GENERAL" with
    // access 0). The login evaluates it when the project becomes current.
    void letTheAccountsRoleHideTheGeneralSheet()
    {
        db->openSession();
        const vc_String system = db->systemDbName();
        ASSERT_TRUE(db->isConnected(system) || db->connectDatabase(system));
        ASSERT_TRUE(db->setDefaultDatabase(system));
        zel_WorldObject* directory = db->userManagerObject();
        if (directory == nullptr)
            directory = db->findUserManagerObject();
        ASSERT_NE(directory, nullptr);
        const auto below = [](zel_PropertyObject* object) {
            vc_Collection<zel_PropertyObject> found;
            object->collectSubObjects(found, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
            std::vector<zel_PropertyObject*> list;
            for (std::uint32_t i = 0; i < found.count(); ++i)
                list.push_back(found.at(i));
            return list;
        };
        const auto made = [](const char* type, const wchar_t* name) {
            auto* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject();
            object->setType(type);
            object->setName(zel_UcString(name));
            return object;
        };
        vc_String uid;
        for (zel_PropertyObject* object : below(directory))
            if (auto* user = dynamic_cast<ow_User*>(object);
                user != nullptr && uid.isEmpty() && user->getPropertyValue(L"NTSECURITY").wstr() == L"1")
                uid = user->uid();
        ASSERT_FALSE(uid.isEmpty()) << "the demo records the account as a user bound to it";

        ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
        ASSERT_GT(projects.size(), 0u);
        std::vector<std::wstring> states;
        for (std::size_t i = 0; i < projects.size(); ++i) {
            auto* project = static_cast<zel_Project*>(projects[i].get());
            const std::wstring state = project->getPropertyValue(L"P_prjstate").wstr();
            if (std::find(states.begin(), states.end(), state) == states.end())
                states.push_back(state);
            ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
            zel_WorldObject* roleLink = made("VCS-RLNK", L"Reader");
            zel_WorldObject* member = made("VCS-ULNK", L"member");
            member->setPropertyText(vc_String(L"P_uid"), uid, false);
            roleLink->addSubObject(member, ow_LinkKind::STRUCTURE);
            project->addSubObject(roleLink, ow_LinkKind::STRUCTURE);
        }
        ASSERT_TRUE(db->setDefaultDatabase(system));
        zel_WorldObject* role = made("VCS-ROLE", L"Reader");
        for (const std::wstring& state : states) {
            zel_WorldObject* stateObject = made("VCS-STAT", state.c_str());
            zel_WorldObject* container = made("VCS-ACON", L"accounts");
            container->setPropertyText(vc_String(L"GACCOUNT"), vc_String(L"3"), false);
            zel_WorldObject* hidden = made("VCS-GACC", L"general");
            hidden->setPropertyText(vc_String(L"GACCOUNT"), vc_String(L"0"), false);
            hidden->setPropertyText(vc_String(L"PROPERTYGROUP"), vc_String(L"PGR_GENERAL"), false);
            container->addSubObject(hidden, ow_LinkKind::STRUCTURE);
            stateObject->addSubObject(container, ow_LinkKind::STRUCTURE);
            role->addSubObject(stateObject, ow_LinkKind::STRUCTURE);
        }
        directory->addSubObject(role, ow_LinkKind::STRUCTURE);
        db->commit();
        ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
        db->closeSession(true);
    }
};

// View property on the row "Description", Escape, Cancel: the dialog opens
// again with the sheets and rows it had; a restart shows them too.
TEST_F(InfoSheetsTest, ViewingAPropertysDefinitionLeavesTheDialogsSheetsAndRows)
{
    makeDemo(10);
    const std::vector<Shown> first = walk("sheets_view", true);
    ASSERT_EQ(first.size(), 2u);
    SCOPED_TRACE("before: " + first[0].text());
    EXPECT_GT(first[0].rows.size(), 10u);
    EXPECT_EQ(std::count(first[0].sheets.begin(), first[0].sheets.end(), shown(L"PGR_GENERAL").toStdWString()), 0)
        << "no property of the demo names a sheet";
    EXPECT_EQ(first[1].text(), first[0].text()) << "the dialog opened again after the view";
    const std::vector<Shown> restarted = walk("sheets_restart", false);
    ASSERT_EQ(restarted.size(), 1u);
    EXPECT_EQ(restarted[0].text(), first[0].text()) << "the dialog after a restart";
}

// A value typed into a row that holds none yet and stored with OK: the
// dialog opens again with its rows in the order they had.
TEST_F(InfoSheetsTest, StoringAValueKeepsTheRowsInTheirOrder)
{
    makeDemo(10);
    const std::vector<Shown> seen = walk("rows_order", false, L"P_comment", QStringLiteral("Checked"));
    ASSERT_EQ(seen.size(), 2u);
    SCOPED_TRACE("before: " + seen[0].text() + " -- after: " + seen[1].text());
    EXPECT_EQ(seen[1].rows, seen[0].rows);
}

// One property on the general sheet: the dialog shows that sheet with every
// row it showed before, the description among them.
TEST_F(InfoSheetsTest, APropertyOnASheetTakesNoOtherRowOutOfTheDialog)
{
    makeDemo(10);
    const std::vector<Shown> before = walk("sheets_none", false);
    ASSERT_EQ(before.size(), 1u);
    giveTheDescriptionASheet();
    const std::vector<Shown> after = walk("sheets_general", false);
    ASSERT_EQ(after.size(), 1u);
    SCOPED_TRACE("before: " + before[0].text() + " -- after: " + after[0].text());
    ASSERT_FALSE(after[0].sheets.empty());
    EXPECT_EQ(after[0].sheets.front(), shown(L"PGR_GENERAL").toStdWString()) << "the dialog opens on the sheet";
    std::string missing;
    for (const std::wstring& row : before[0].rows)
        if (std::find(after[0].rows.begin(), after[0].rows.end(), row) == after[0].rows.end())
            missing += " " + vc_String(row.c_str()).copyAsUTF8();
    EXPECT_EQ(missing, "") << "rows on no sheet the dialog opens on";
}

// The user's role may not read the general sheet: after the login has
// evaluated the role for the project, the object dialog shows neither that
// sheet nor the description it holds; every other row stays.
TEST_F(InfoSheetsTest, ASheetTheRoleMayNotReadIsLeftOutWithItsRows)
{
    makeDemo(10);
    giveTheDescriptionASheet();
    const std::vector<Shown> readable = walk("sheets_readable", false);
    ASSERT_EQ(readable.size(), 1u);
    letTheAccountsRoleHideTheGeneralSheet();
    const std::vector<Shown> hidden = walk("sheets_hidden", false);
    ASSERT_EQ(hidden.size(), 1u);
    SCOPED_TRACE("readable: " + readable[0].text() + " -- hidden: " + hidden[0].text());
    const std::wstring general = shown(L"PGR_GENERAL").toStdWString();
    ASSERT_EQ(std::count(readable[0].sheets.begin(), readable[0].sheets.end(), general), 1);
    EXPECT_EQ(std::count(hidden[0].sheets.begin(), hidden[0].sheets.end(), general), 0) << "the sheet is left out";
    std::vector<std::wstring> missing;
    for (const std::wstring& row : readable[0].rows)
        if (std::find(hidden[0].rows.begin(), hidden[0].rows.end(), row) == hidden[0].rows.end())
            missing.push_back(row);
    EXPECT_EQ(missing, std::vector<std::wstring>{shown(L"P_DESCRIPTION").toStdWString()})
        << "only the description, the general sheet's one row, is left out";
}

}  // namespace vskrinfo_user_sheets_test
