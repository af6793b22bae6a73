// A work copy of the demo made as a user makes it in the information
// program, started as its main starts it in the environment the demo's
// script makes (no VERSANT_DBID_NODE of the user's): Edit > Work copy >
// Check out on the project, the target the dialog shows, Start; the run
// checks the objects out (and back in) with an estimate of the right order, and
// "Switch to work copy" either opens the copy or says what is missing and
// leaves the main frame shown.

#include "VskrInfoUser_walk.h"

#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "gi_CheckIn.h"
#include "gi_CheckOut.h"
#include "gi_SelectStartObjectDialog.h"
#include "ow_Database.h"
#include "vc_Environment.h"
#include "zel_Project.h"
#include "zel_WorldObject.h"

#include "zel_LangInterface.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>

namespace vskrinfo_user_workcopy_test {

using vskrinfo_test::widgetOf;
using namespace vskrinfo_user;

class InfoWorkCopyTest : public vskrinfo_test::InfoProgramTest {};

// What the walk saw of the check-out.
struct CheckOutSeen {
    std::string target;         // the target the dialog shows
    bool startEnabled = false;  // Start could be pressed with that target
    bool ran = false;           // the run ended in time
    std::string protocol;
    bool switchEnabled = false;
    std::string afterSwitch;  // the box shown after "Switch to work copy"
    bool frameShown = false;  // the main frame shown after that
    bool programGoesOn = false;
    // The check-in from the work copy, opened in the program afterwards.
    bool workCopyOpened = false;
    bool checkInRan = false;
    std::string serverShown;  // the dialog's "Server database"
    std::string checkInProtocol;
    std::string checkInBoxes;
    std::string trace;
};

// The start dialog opened down to the work copy's project (the project
// named Demo in the database work.prj) and picked: its OK button, null
// while it cannot be pressed yet.
QAbstractButton* pickTheWorkCopy(gi_SelectStartObjectDialog* dialog)
{
    QTreeView* view = dialog != nullptr ? vskrinfo_test::treeViewOf(dialog->tree()) : nullptr;
    if (view == nullptr || !view->isVisible())
        return nullptr;
    const std::vector<QModelIndex> rows = vskrinfo_test::rowsOf(view);
    for (const QModelIndex& row : rows) {
        if (row.data().toString() != QStringLiteral("Demo"))
            continue;
        bool inWork = false;
        for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
            inWork = inWork || up.data().toString().startsWith(QStringLiteral("work.prj"));
        if (!inWork)
            continue;
        view->setCurrentIndex(row);
        auto* ok = qobject_cast<QAbstractButton*>(widgetOf(dialog->okButton()));
        return ok != nullptr && ok->isEnabled() ? ok : nullptr;
    }
    for (const QModelIndex& row : rows)
        if (!view->isExpanded(row) && view->model()->hasChildren(row))
            view->expand(row);
    return nullptr;
}

std::string withoutCarriageReturns(std::string text)
{
    for (char& ch : text)
        if (ch == '\r')
            ch = ' ';
    return text;
}

QAbstractButton* buttonOf(zel_InfoObject& dialog, const wchar_t* name)
{
    return qobject_cast<QAbstractButton*>(widgetOf(dialog.findControl(vc_String(name))));
}

TEST_F(InfoWorkCopyTest, TheDemoIsCheckedOutToTheTargetTheDialogShows)
{
    makeDemo(12);
    // One object of the project has no type: the check-out tells the user.
    db->openSession();
    ASSERT_TRUE(db->connectDatabase(vc_String(L"demo.prj")));
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"demo.prj")));
    {
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select("demo.prj", 1, PPredicate());
        zel_Project* demo = nullptr;
        for (std::size_t i = 0; i < projects.size(); ++i)
            if (auto* p = static_cast<zel_Project*>(projects[i].get()); std::wstring(p->name().asWChar()) == L"Demo")
                demo = p;
        ASSERT_NE(demo, nullptr);
        auto* untyped = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(""), 2);
        untyped->setName(zel_UcString(L"untyped"));
        ASSERT_NE(demo->addSubObject(untyped, ow_LinkKind::STRUCTURE), 0);
        db->commit();
    }
    ASSERT_TRUE(db->disconnectDatabase(vc_String(L"demo.prj")));
    db->closeSession(true);
    CheckOutSeen seen;
    int state = 0;
    std::chrono::steady_clock::time_point started;
    vskrinfo_test::RoadWalker walker("workcopy");
    walker.limit = vskrinfo_test::kWalkLimit;
    walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog& window) {
        auto* dialog = dynamic_cast<gi_CheckOut*>(VNotifier::instance().modalTop());
        switch (state) {
        case 0: {
            // The project's row, then the entry of the menu bar.
            QTreeView* tree = vskrinfo_test::treeViewOf(window.treeView());
            if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
                return true;
            tree->setCurrentIndex(tree->model()->index(0, 0));
            QAction* entry = menuAction(widgetOf(&main), {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_OUT"});
            if (entry == nullptr || !entry->isEnabled()) {
                seen.trace += "no check-out entry; ";
                return false;
            }
            state = 1;
            QTimer::singleShot(0, entry, [entry] { entry->trigger(); });
            return true;
        }
        case 1: {
            QAbstractButton* start = dialog != nullptr ? buttonOf(*dialog, L"startcheck") : nullptr;
            auto* list = dialog != nullptr
                             ? qobject_cast<QComboBox*>(widgetOf(dialog->findControl(vc_String(L"dblist"))))
                             : nullptr;
            if (start == nullptr || list == nullptr || !start->isVisible())
                return true;
            seen.target = list->currentText().toStdString();
            seen.startEnabled = start->isEnabled();
            if (!seen.startEnabled) {
                seen.trace += "Start stays disabled; ";
                state = 3;
                return true;
            }
            // The objects below the project go with it.
            if (auto* below = qobject_cast<QAbstractButton*>(widgetOf(dialog->findControl(vc_String(L"subobj"))));
                below != nullptr && !below->isChecked())
                QTest::mouseClick(below, Qt::LeftButton);
            started = std::chrono::steady_clock::now();
            state = 2;
            QTimer::singleShot(0, start, [start] { start->click(); });
            return true;
        }
        case 2: {
            if (dialog == nullptr)
                return true;
            // The run ends with the switch to the work copy enabled, or
            // with the protocol's error line.
            QAbstractButton* change = buttonOf(*dialog, L"changework");
            const std::string now = dialog->protocol().copyAsUTF8();
            const bool ended = (change != nullptr && change->isEnabled()) ||
                               now.find(zel_LangInterface::langStr(L"ERROR_CHECK").copyAsUTF8()) != std::string::npos;
            if (!ended && std::chrono::steady_clock::now() - started < std::chrono::seconds(25))
                return true;
            seen.ran = ended;
            seen.protocol = withoutCarriageReturns(dialog->protocol().copyAsUTF8());
            seen.switchEnabled = change != nullptr && change->isEnabled();
            if (!seen.switchEnabled) {
                state = 3;
                return true;
            }
            state = 4;
            QTimer::singleShot(0, change, [change] { change->click(); });
            return true;
        }
        case 3:
            // The dialog is closed.
            if (dialog != nullptr) {
                if (QAbstractButton* cancel = buttonOf(*dialog, L"cancelbutton");
                    cancel != nullptr && cancel->isEnabled())
                    QTimer::singleShot(0, cancel, [cancel] { cancel->click(); });
                else
                    dialog->close();
                return true;
            }
            if (!seen.switchEnabled)
                return false;
            state = 5;
            return true;
        case 5: {
            // File > Open project database: the work copy, from the start dialog.
            QAction* open = menuAction(widgetOf(&main), {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"});
            if (open == nullptr || !open->isEnabled())
                return false;
            state = 6;
            started = std::chrono::steady_clock::now();
            QTimer::singleShot(0, open, [open] { open->trigger(); });
            return true;
        }
        case 6: {
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                seen.trace += "asked on opening: " + box->text().toStdString() + "; ";
                box->reject();
                return false;
            }
            auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
            if (start == nullptr)
                return std::chrono::steady_clock::now() - started < std::chrono::seconds(5);
            if (QAbstractButton* ok = pickTheWorkCopy(start)) {
                state = 7;
                QTimer::singleShot(0, ok, [ok] { ok->click(); });
            }
            return true;
        }
        case 7: {
            // The tree window on the work copy; its project, Edit > Work copy > Check in.
            if (VNotifier::instance().modalTop() != nullptr || main.treeWindows().empty() ||
                !std::string(theDatabase().projectDbName().copyAsUTF8()).starts_with("work.prj"))
                return std::chrono::steady_clock::now() - started < std::chrono::seconds(10);
            seen.workCopyOpened = true;
            QTreeView* tree = vskrinfo_test::treeViewOf(main.treeWindows().front()->treeView());
            if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
                return true;
            tree->setCurrentIndex(tree->model()->index(0, 0));
            QAction* entry = menuAction(widgetOf(&main), {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_IN"});
            if (entry == nullptr || !entry->isEnabled())
                return false;
            state = 8;
            QTimer::singleShot(0, entry, [entry] { entry->trigger(); });
            return true;
        }
        case 8: {
            auto* checkIn = dynamic_cast<gi_CheckIn*>(VNotifier::instance().modalTop());
            QAbstractButton* start = checkIn != nullptr ? buttonOf(*checkIn, L"startconflikt") : nullptr;
            if (start == nullptr || !start->isVisible() || !start->isEnabled())
                return true;
            state = 9;
            started = std::chrono::steady_clock::now();
            QTimer::singleShot(0, start, [start] { start->click(); });
            return true;
        }
        case 9:
        case 10: {
            // The analysis, then the transfer once it waits for the choice;
            // the run's boxes are noted and closed.
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                seen.checkInBoxes += "'" + box->text().toStdString() + "' ";
                box->reject();
                return true;
            }
            auto* checkIn = dynamic_cast<gi_CheckIn*>(VNotifier::instance().modalTop());
            if (checkIn == nullptr)
                return true;
            const std::string now = checkIn->protocol().copyAsUTF8();
            const bool failed =
                now.find(zel_LangInterface::langStr(L"ERROR_CHECK_IN").copyAsUTF8()) != std::string::npos ||
                now.find("....") != std::string::npos;
            const bool complete =
                now.find(zel_LangInterface::langStr(L"CHECK_CHEK_INOK").copyAsUTF8()) != std::string::npos;
            QAbstractButton* apply = buttonOf(*checkIn, L"startcheckin");
            if (state == 9 && !failed && apply != nullptr && apply->isEnabled()) {
                state = 10;
                QTimer::singleShot(0, apply, [apply] { apply->click(); });
                return true;
            }
            if (!failed && !complete && std::chrono::steady_clock::now() - started < std::chrono::seconds(20))
                return true;
            seen.checkInRan = complete;
            seen.checkInProtocol = withoutCarriageReturns(now);
            if (VWindow* server = checkIn->findControl(vc_String(L"G01")))
                seen.serverShown = vc_String(server->text().c_str()).copyAsUTF8();
            state = 11;
            return true;
        }
        case 11: {
            // Closed; the clean-up question it asks is answered No.
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                box->reject();
                return true;
            }
            auto* checkIn = dynamic_cast<gi_CheckIn*>(VNotifier::instance().modalTop());
            if (checkIn == nullptr)
                return false;
            if (QAbstractButton* close = buttonOf(*checkIn, L"cancelbutton"); close != nullptr && close->isEnabled())
                QTimer::singleShot(0, close, [close] { close->click(); });
            else
                checkIn->close();
            return true;
        }
        case 4:
            // The switch: a box that says what is missing, noted and closed.
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                seen.afterSwitch = box->text().toStdString();
                box->accept();
                return true;
            }
            if (dialog != nullptr && seen.afterSwitch.empty() &&
                std::chrono::steady_clock::now() - started < std::chrono::seconds(25))
                return true;
            seen.frameShown = widgetOf(&main) != nullptr && widgetOf(&main)->isVisible();
            seen.programGoesOn = !main.isQuitting();
            state = 3;
            return true;
        }
        return false;
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report) + seen.trace + " protocol: " + seen.protocol);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    EXPECT_EQ(seen.target.rfind("work.prj", 0), 0u) << "the target the dialog shows: " << seen.target;
    EXPECT_TRUE(seen.startEnabled) << "Start is disabled although the dialog shows a target";
    ASSERT_TRUE(seen.ran) << "the run did not end";
    EXPECT_EQ(seen.protocol.find(zel_LangInterface::langStr(L"ERROR_DOMAINERROR").copyAsUTF8()), std::string::npos)
        << "the domain check refused the run";
    EXPECT_EQ(seen.protocol.find(zel_LangInterface::langStr(L"ERROR_CHECK").copyAsUTF8()), std::string::npos)
        << "the run failed";
    // The estimate: the objects of the demo take seconds, not minutes.
    const std::string estimate = zel_LangInterface::langStr(L"CHECK_OBJ_SEARCH1").copyAsUTF8();
    const std::size_t at = seen.protocol.find(estimate);
    ASSERT_NE(at, std::string::npos) << "no estimate";
    const int seconds = std::atoi(seen.protocol.c_str() + at + estimate.size());
    EXPECT_GE(seconds, 1);
    EXPECT_LE(seconds, 10) << "the estimate for a dozen objects, which take a second or two";
    EXPECT_NE(seen.protocol.find(" objects are checked out"), std::string::npos) << "the project and its objects";
    EXPECT_NE(
        seen.protocol.find(zel_LangInterface::langStr(L"WARNING_ADD_OBJECT_WITHOUT_TYPE_TO_PROJECT").copyAsUTF8() +
                           " (untyped)"),
        std::string::npos)
        << "the object without a type is not named in the protocol";
    EXPECT_TRUE(seen.switchEnabled) << "no switch to the work copy after the run";
    // The demo names no engineering module: the user is told so, and the
    // main frame stays.
    EXPECT_NE(seen.afterSwitch.find("KOVEL_PROGRAM"), std::string::npos)
        << "after the switch: '" << seen.afterSwitch << "'";
    EXPECT_TRUE(seen.frameShown) << "the main frame is hidden after the switch";
    EXPECT_TRUE(seen.programGoesOn) << "the program ends after the switch";
    // The work copy, opened through the start dialog, is checked in.
    ASSERT_TRUE(seen.workCopyOpened) << "the work copy did not open";
    EXPECT_EQ(seen.serverShown.rfind("demo.prj", 0), 0u)
        << "the dialog's server database: '" << seen.serverShown << "'";
    EXPECT_TRUE(seen.checkInRan) << "the check-in did not complete; protocol: " << seen.checkInProtocol
                                 << "; boxes: " << seen.checkInBoxes;
    // The check-in's estimate is of the same order: seconds, a few.
    const std::size_t back = seen.checkInProtocol.find(estimate);
    ASSERT_NE(back, std::string::npos) << "no estimate in the check-in";
    const int checkInSeconds = std::atoi(seen.checkInProtocol.c_str() + back + estimate.size());
    EXPECT_GE(checkInSeconds, 1);
    EXPECT_LE(checkInSeconds, 10) << "the check-in's estimate for a dozen objects";
}

}  // namespace vskrinfo_user_workcopy_test
