// The check-in's failure road in the information program, started as its
// main starts it: the demo checked out to the work copy (Edit > Work copy >
// Check out, Start), the work copy opened (File > Open project database),
// then Edit > Work copy > Check in while the server's project database
// that the work copy's session names cannot be connected (its files gone
// from the database root). The run stops with the reason in its protocol
// and in a box, before it offers a choice to apply.

#include "VskrInfoUser_walk.h"

#include "gi_CheckIn.h"
#include "gi_CheckOut.h"
#include "gi_SelectStartObjectDialog.h"
#include "ow_Database.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vskrinfo_user_checkin_test {

using vskrinfo_test::widgetOf;
using namespace vskrinfo_user;

class InfoCheckInTest : public vskrinfo_test::InfoProgramTest {};

// The start dialog's row of the work copy's project (Demo in work.prj),
// picked: its OK button, null while it cannot be pressed yet.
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

QAbstractButton* buttonOf(zel_InfoObject& dialog, const wchar_t* name)
{
    return qobject_cast<QAbstractButton*>(widgetOf(dialog.findControl(vc_String(name))));
}

void clickLater(QAbstractButton* button)
{
    QTimer::singleShot(0, button, [button] { button->click(); });
}

std::string text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).copyAsUTF8();
}

TEST_F(InfoCheckInTest, ACheckInWhoseServerCannotBeConnectedStopsWithTheReasonInTheProtocolAndABox)
{
    makeDemo(6);
    struct Seen {
        bool checkedOut = false;
        bool workCopyOpened = false;
        bool ended = false;
        std::string protocol;
        std::string boxes;
        bool applyOffered = false;  // the run offered to apply a choice
        std::string trace;
    } seen;
    int state = 0;
    auto started = std::chrono::steady_clock::now();
    const auto waited = [&](int seconds) {
        return std::chrono::steady_clock::now() - started > std::chrono::seconds(seconds);
    };
    std::error_code moved;
    vskrinfo_test::RoadWalker walker("checkin_noserver");
    walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog& window) {
        auto* checkOut = dynamic_cast<gi_CheckOut*>(VNotifier::instance().modalTop());
        auto* checkIn = dynamic_cast<gi_CheckIn*>(VNotifier::instance().modalTop());
        switch (state) {
        case 0: {
            // The project's row, Edit > Work copy > Check out.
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
            QAbstractButton* start = checkOut != nullptr ? buttonOf(*checkOut, L"startcheck") : nullptr;
            if (start == nullptr || !start->isVisible() || !start->isEnabled())
                return true;
            started = std::chrono::steady_clock::now();
            state = 2;
            clickLater(start);
            return true;
        }
        case 2: {
            if (checkOut == nullptr)
                return true;
            QAbstractButton* change = buttonOf(*checkOut, L"changework");
            seen.checkedOut = change != nullptr && change->isEnabled();
            if (!seen.checkedOut && !waited(25))
                return true;
            if (!seen.checkedOut) {
                seen.trace += "check-out: " + checkOut->protocol().copyAsUTF8() + "; ";
                return false;
            }
            state = 3;
            return true;
        }
        case 3:
            // The check-out dialog closed, then File > Open project database.
            if (checkOut != nullptr) {
                if (QAbstractButton* cancel = buttonOf(*checkOut, L"cancelbutton");
                    cancel != nullptr && cancel->isEnabled())
                    clickLater(cancel);
                else
                    checkOut->close();
                return true;
            }
            if (QAction* open = menuAction(widgetOf(&main), {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"});
                open != nullptr && open->isEnabled()) {
                state = 4;
                started = std::chrono::steady_clock::now();
                QTimer::singleShot(0, open, [open] { open->trigger(); });
                return true;
            }
            return false;
        case 4: {
            auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
            if (start == nullptr)
                return !waited(10);
            if (QAbstractButton* ok = pickTheWorkCopy(start)) {
                state = 5;
                clickLater(ok);
            }
            return true;
        }
        case 5: {
            // The work copy's tree window; its project, then the check-in
            // while the server that its session names is out of reach.
            if (VNotifier::instance().modalTop() != nullptr || main.treeWindows().empty() ||
                !std::string(theDatabase().projectDbName().copyAsUTF8()).starts_with("work.prj"))
                return !waited(20);
            seen.workCopyOpened = true;
            QTreeView* tree = vskrinfo_test::treeViewOf(main.treeWindows().front()->treeView());
            if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
                return true;
            tree->setCurrentIndex(tree->model()->index(0, 0));
            QAction* entry = menuAction(widgetOf(&main), {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_IN"});
            if (entry == nullptr || !entry->isEnabled())
                return false;
            // The server's project database is out of reach: its files are
            // not where the database root says.
            std::filesystem::rename(std::filesystem::path(root()) / "demo.prj",
                                    std::filesystem::path(root()) / "demo.prj.away", moved);
            state = 6;
            QTimer::singleShot(0, entry, [entry] { entry->trigger(); });
            return true;
        }
        case 6: {
            QAbstractButton* start = checkIn != nullptr ? buttonOf(*checkIn, L"startconflikt") : nullptr;
            if (start == nullptr || !start->isVisible() || !start->isEnabled())
                return true;
            state = 7;
            started = std::chrono::steady_clock::now();
            clickLater(start);
            return true;
        }
        case 7: {
            // The run: its boxes noted and closed; a choice it offers is
            // applied, as the user would go on.
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                seen.boxes += "'" + box->text().toStdString() + "' ";
                box->accept();
                return true;
            }
            if (checkIn == nullptr)
                return true;
            const std::string now = checkIn->protocol().copyAsUTF8();
            QAbstractButton* apply = buttonOf(*checkIn, L"startcheckin");
            if (apply != nullptr && apply->isEnabled() && !seen.applyOffered) {
                seen.applyOffered = true;
                clickLater(apply);
                return true;
            }
            QAbstractButton* close = buttonOf(*checkIn, L"cancelbutton");
            seen.ended = close != nullptr && close->isEnabled();
            if (!seen.ended && !waited(20))
                return true;
            seen.protocol = now;
            state = 8;
            return true;
        }
        case 8:
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                box->reject();
                return true;
            }
            if (checkIn == nullptr)
                return false;
            if (QAbstractButton* close = buttonOf(*checkIn, L"cancelbutton"); close != nullptr && close->isEnabled())
                clickLater(close);
            else
                checkIn->close();
            return true;
        }
        return false;
    };
    const int result = runOn("offscreen", walker);
    ASSERT_FALSE(moved) << moved.message();
    SCOPED_TRACE(traceOf(walker.report) + seen.trace + " protocol: " + seen.protocol + " boxes: " + seen.boxes);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    ASSERT_TRUE(seen.checkedOut) << "the check-out did not end";
    ASSERT_TRUE(seen.workCopyOpened) << "the work copy did not open";
    EXPECT_TRUE(seen.ended) << "the check-in run did not end";
    const std::string reason = text(L"W1001_CANNOTCONNECT2PRJDB");
    EXPECT_NE(seen.protocol.find(reason), std::string::npos) << "the reason in the protocol";
    EXPECT_NE(seen.protocol.find("demo.prj"), std::string::npos) << "the server's database named in the protocol";
    EXPECT_NE(seen.boxes.find(reason), std::string::npos) << "the reason in a box";
    EXPECT_EQ(seen.protocol.find(text(L"CHECK_CHEK_INOK")), std::string::npos) << "no check-in is reported done";
    EXPECT_FALSE(seen.applyOffered) << "the run offers no choice to apply without its server";
}

// A plain check-in that runs through offers to delete the work copy: the
// button asks first, the deletion is told in a box, and the start dialog
// then lists the work copy's project no more.
TEST_F(InfoCheckInTest, DeleteWorkCopyAsksThenDeletesItAndTheStartDialogNoLongerListsIt)
{
    makeDemo(6);
    struct Seen {
        bool checkedOut = false;
        bool workCopyOpened = false;
        bool cleanOffered = false;
        std::string boxes;
        bool listedAfter = true;  // the start dialog lists the work copy after the deletion
        bool startDialogSeen = false;
        std::string trace;
    } seen;
    int state = 0;
    auto started = std::chrono::steady_clock::now();
    const auto waited = [&](int seconds) {
        return std::chrono::steady_clock::now() - started > std::chrono::seconds(seconds);
    };
    const auto next = [&](int to) {
        state = to;
        started = std::chrono::steady_clock::now();
    };
    vskrinfo_test::RoadWalker walker("checkin_clean");
    walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog& window) {
        auto* checkOut = dynamic_cast<gi_CheckOut*>(VNotifier::instance().modalTop());
        auto* checkIn = dynamic_cast<gi_CheckIn*>(VNotifier::instance().modalTop());
        switch (state) {
        case 0: {
            QTreeView* tree = vskrinfo_test::treeViewOf(window.treeView());
            if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
                return true;
            tree->setCurrentIndex(tree->model()->index(0, 0));
            QAction* entry = menuAction(widgetOf(&main), {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_OUT"});
            if (entry == nullptr || !entry->isEnabled())
                return false;
            next(1);
            QTimer::singleShot(0, entry, [entry] { entry->trigger(); });
            return true;
        }
        case 1: {
            QAbstractButton* start = checkOut != nullptr ? buttonOf(*checkOut, L"startcheck") : nullptr;
            if (start == nullptr || !start->isVisible() || !start->isEnabled())
                return !waited(20);
            next(2);
            clickLater(start);
            return true;
        }
        case 2: {
            QAbstractButton* change = checkOut != nullptr ? buttonOf(*checkOut, L"changework") : nullptr;
            seen.checkedOut = change != nullptr && change->isEnabled();
            if (!seen.checkedOut)
                return !waited(25);
            if (QAbstractButton* cancel = buttonOf(*checkOut, L"cancelbutton");
                cancel != nullptr && cancel->isEnabled())
                clickLater(cancel);
            else
                checkOut->close();
            next(3);
            return true;
        }
        case 3:
            if (VNotifier::instance().modalTop() != nullptr)
                return !waited(10);
            if (QAction* open = menuAction(widgetOf(&main), {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"});
                open != nullptr && open->isEnabled()) {
                next(4);
                QTimer::singleShot(0, open, [open] { open->trigger(); });
                return true;
            }
            return false;
        case 4: {
            auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
            if (start == nullptr)
                return !waited(10);
            if (QAbstractButton* ok = pickTheWorkCopy(start)) {
                next(5);
                clickLater(ok);
            }
            return true;
        }
        case 5: {
            if (VNotifier::instance().modalTop() != nullptr || main.treeWindows().empty() ||
                !std::string(theDatabase().projectDbName().copyAsUTF8()).starts_with("work.prj"))
                return !waited(20);
            seen.workCopyOpened = true;
            QTreeView* tree = vskrinfo_test::treeViewOf(main.treeWindows().front()->treeView());
            if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
                return true;
            tree->setCurrentIndex(tree->model()->index(0, 0));
            QAction* entry = menuAction(widgetOf(&main), {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_IN"});
            if (entry == nullptr || !entry->isEnabled())
                return false;
            next(6);
            QTimer::singleShot(0, entry, [entry] { entry->trigger(); });
            return true;
        }
        case 6: {
            QAbstractButton* start = checkIn != nullptr ? buttonOf(*checkIn, L"startconflikt") : nullptr;
            if (start == nullptr || !start->isVisible() || !start->isEnabled())
                return !waited(20);
            next(7);
            clickLater(start);
            return true;
        }
        case 7: {
            // The run: its boxes noted and closed, the choice applied, until
            // the work copy's deletion is offered.
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                seen.boxes += "'" + box->text().toStdString() + "' ";
                box->accept();
                return true;
            }
            if (checkIn == nullptr)
                return !waited(20);
            if (QAbstractButton* apply = buttonOf(*checkIn, L"startcheckin"); apply != nullptr && apply->isEnabled()) {
                clickLater(apply);
                return true;
            }
            QAbstractButton* clean = buttonOf(*checkIn, L"cleanbutton");
            seen.cleanOffered = clean != nullptr && clean->isVisible() && clean->isEnabled();
            if (!seen.cleanOffered)
                return !waited(30);
            next(8);
            clickLater(clean);
            return true;
        }
        case 8:
            // The question, answered Yes; then the notice of the deletion.
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                seen.boxes += "'" + box->text().toStdString() + "' ";
                QAbstractButton* yes = nullptr;
                for (QAbstractButton* button : box->buttons())
                    if (plain(button->text()) == plain(shown(L"TEXT_YES")))
                        yes = button;
                if (yes != nullptr)
                    yes->click();
                else
                    box->accept();
                return true;
            }
            if (VNotifier::instance().modalTop() != nullptr)
                return !waited(20);
            if (QAction* open = menuAction(widgetOf(&main), {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"});
                open != nullptr && open->isEnabled()) {
                next(9);
                QTimer::singleShot(0, open, [open] { open->trigger(); });
                return true;
            }
            return false;
        case 9: {
            // The start dialog, every row opened: the work copy's project
            // is not among them.
            auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
            if (start == nullptr)
                return !waited(10);
            QTreeView* view = vskrinfo_test::treeViewOf(start->tree());
            if (view == nullptr || !view->isVisible())
                return true;
            bool opened = false;
            for (const QModelIndex& row : vskrinfo_test::rowsOf(view))
                if (!view->isExpanded(row) && view->model()->hasChildren(row)) {
                    view->expand(row);
                    opened = true;
                }
            if (opened && !waited(5))
                return true;
            seen.startDialogSeen = true;
            seen.listedAfter = false;
            for (const QModelIndex& row : vskrinfo_test::rowsOf(view)) {
                if (row.data().toString() != QStringLiteral("Demo"))
                    continue;
                for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
                    seen.listedAfter = seen.listedAfter || up.data().toString().startsWith(QStringLiteral("work.prj"));
            }
            start->close();
            next(10);
            return true;
        }
        case 10:
            return VNotifier::instance().modalTop() != nullptr && !waited(10);
        }
        return false;
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report) + seen.trace + " boxes: " + seen.boxes);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    ASSERT_TRUE(seen.checkedOut) << "the check-out did not end";
    ASSERT_TRUE(seen.workCopyOpened) << "the work copy did not open";
    ASSERT_TRUE(seen.cleanOffered) << "the check-in did not offer to delete the work copy";
    EXPECT_NE(seen.boxes.find(text(L"YESNO_NOWCLEANDB")), std::string::npos) << "the deletion is asked first";
    vc_String deleted;
    deleted.format(zel_LangInterface::langStr(vc_String(L"INFO_WORKCOPY_DELETED")).wstr().c_str(), L"Demo");
    EXPECT_NE(seen.boxes.find(deleted.copyAsUTF8()), std::string::npos) << "the deletion is told";
    EXPECT_TRUE(seen.startDialogSeen) << "the start dialog was not opened again";
    EXPECT_FALSE(seen.listedAfter) << "the start dialog still lists the deleted work copy";
}

}  // namespace vskrinfo_user_checkin_test
