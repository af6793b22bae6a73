// The check-in's failure road in the information program, started as its
// main starts it: the demo checked out to the work copy (Edit > Work copy >
// Check out, Start), the work copy opened (File > Open project database),
// then Edit > Work copy > Check in while the server's project database
// that the work copy's session names cannot be connected (its files gone
// from the database root). The run stops with the reason in its protocol
// and in a box, before it offers a choice to apply. A check-in that runs
// through offers to delete the work copy; taken, the work copy goes, and
// declined, it is deleted later from the start dialog's project popup.

#include "VskrInfoUser_walk.h"

#include "gi_CheckIn.h"
#include "gi_CheckOut.h"
#include "gi_SelectStartObjectDialog.h"
#include "ow_Database.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "zel_LangInterface.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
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

// The start dialog's row of the work copy's project (Demo in work.prj):
// false while the dialog's tree is not shown; an invalid row when the
// rows opened so far do not hold it.
bool workCopyRow(gi_SelectStartObjectDialog* start, QModelIndex& found)
{
    QTreeView* view = start != nullptr ? vskrinfo_test::treeViewOf(start->tree()) : nullptr;
    if (view == nullptr || !view->isVisible())
        return false;
    found = QModelIndex();
    for (const QModelIndex& row : vskrinfo_test::rowsOf(view)) {
        if (row.data().toString() != QStringLiteral("Demo"))
            continue;
        for (QModelIndex up = row.parent(); up.isValid(); up = up.parent())
            if (up.data().toString().startsWith(QStringLiteral("work.prj")))
                found = row;
    }
    return true;
}

// Opens every row of the start dialog not open yet; whether one was.
bool expandAll(gi_SelectStartObjectDialog* start)
{
    QTreeView* view = vskrinfo_test::treeViewOf(start->tree());
    bool opened = false;
    for (const QModelIndex& row : vskrinfo_test::rowsOf(view))
        if (!view->isExpanded(row) && view->model()->hasChildren(row)) {
            view->expand(row);
            opened = true;
        }
    return opened;
}

// The road of a plain check-in that runs through, step by step: the
// project's row, Edit > Work copy > Check out, Start; the work copy opened
// (File > Open project database); Edit > Work copy > Check in, its run with
// every box accepted and the choice applied, until the dialog offers to
// delete the work copy. step() answers whether the walk goes on; offered()
// whether the road has ended at that offer.
class CheckedInWorkCopy {
public:
    bool step(zel_VoskareView& main, zel_MdiTreeDialog& window)
    {
        auto* checkOut = dynamic_cast<gi_CheckOut*>(VNotifier::instance().modalTop());
        auto* checkIn = dynamic_cast<gi_CheckIn*>(VNotifier::instance().modalTop());
        switch (m_state) {
        case 0: {
            QTreeView* tree = vskrinfo_test::treeViewOf(window.treeView());
            if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
                return true;
            tree->setCurrentIndex(tree->model()->index(0, 0));
            return trigger(main, {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_OUT"}, 1);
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
            checkedOut = change != nullptr && change->isEnabled();
            if (!checkedOut)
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
            return trigger(main, {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"}, 4);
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
            workCopyOpened = true;
            QTreeView* tree = vskrinfo_test::treeViewOf(main.treeWindows().front()->treeView());
            if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
                return true;
            tree->setCurrentIndex(tree->model()->index(0, 0));
            return trigger(main, {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_IN"}, 6);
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
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                boxes += "'" + box->text().toStdString() + "' ";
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
            if (clean == nullptr || !clean->isVisible() || !clean->isEnabled())
                return !waited(30);
            next(8);
            return true;
        }
        }
        return true;
    }

    bool offered() const { return m_state == 8; }

    bool checkedOut = false;
    bool workCopyOpened = false;
    std::string boxes;

private:
    bool waited(int seconds) const
    {
        return std::chrono::steady_clock::now() - m_started > std::chrono::seconds(seconds);
    }
    void next(int to)
    {
        m_state = to;
        m_started = std::chrono::steady_clock::now();
    }
    bool trigger(zel_VoskareView& main, const std::vector<const wchar_t*>& path, int to)
    {
        QAction* entry = menuAction(widgetOf(&main), path);
        if (entry == nullptr || !entry->isEnabled())
            return false;
        next(to);
        QTimer::singleShot(0, entry, [entry] { entry->trigger(); });
        return true;
    }

    int m_state = 0;
    std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
};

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
        bool cleanOffered = false;
        std::string boxes;
        bool listedAfter = true;  // the start dialog lists the work copy after the deletion
        bool startDialogSeen = false;
    } seen;
    CheckedInWorkCopy road;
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
        if (!road.offered())
            return road.step(main, window);
        auto* checkIn = dynamic_cast<gi_CheckIn*>(VNotifier::instance().modalTop());
        switch (state) {
        case 0: {
            QAbstractButton* clean = checkIn != nullptr ? buttonOf(*checkIn, L"cleanbutton") : nullptr;
            seen.cleanOffered = clean != nullptr && clean->isVisible() && clean->isEnabled();
            if (!seen.cleanOffered)
                return false;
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
            QModelIndex row;
            if (!workCopyRow(start, row))
                return !waited(10);
            if (expandAll(start) && !waited(5))
                return true;
            seen.startDialogSeen = true;
            seen.listedAfter = row.isValid();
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
    SCOPED_TRACE(traceOf(walker.report) + " boxes: " + road.boxes + seen.boxes);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    ASSERT_TRUE(road.checkedOut) << "the check-out did not end";
    ASSERT_TRUE(road.workCopyOpened) << "the work copy did not open";
    ASSERT_TRUE(seen.cleanOffered) << "the check-in did not offer to delete the work copy";
    EXPECT_NE(seen.boxes.find(text(L"YESNO_NOWCLEANDB")), std::string::npos) << "the deletion is asked first";
    vc_String deleted;
    deleted.format(zel_LangInterface::langStr(vc_String(L"INFO_WORKCOPY_DELETED")).wstr().c_str(), L"Demo");
    EXPECT_NE(seen.boxes.find(deleted.copyAsUTF8()), std::string::npos) << "the deletion is told";
    EXPECT_TRUE(seen.startDialogSeen) << "the start dialog was not opened again";
    EXPECT_FALSE(seen.listedAfter) << "the start dialog still lists the deleted work copy";
}

// A plain check-in whose offer to delete the work copy the user declines
// (Close, "Delete the work copy now?" answered No): the work copy is deleted
// later from the start dialog by a user who may delete projects, its
// project row's popup > Delete Project, the list of what goes confirmed;
// the start dialog lists it no more.
TEST_F(InfoCheckInTest, ADeclinedWorkCopyIsDeletedLaterFromTheStartDialog)
{
    makeDemo(6);
    struct Seen {
        bool declined = false;
        std::string boxes;
        std::string popup;
        bool deleteChosen = false;
        bool confirmed = false;
        bool listedAfter = true;
        bool startDialogSeen = false;
    } seen;
    CheckedInWorkCopy road;
    int state = 0;
    auto started = std::chrono::steady_clock::now();
    const auto waited = [&](int seconds) {
        return std::chrono::steady_clock::now() - started > std::chrono::seconds(seconds);
    };
    const auto next = [&](int to) {
        state = to;
        started = std::chrono::steady_clock::now();
    };
    const std::wstring remove =
        QString(plain(shown(L"TEXT_DELETE"))).replace(QStringLiteral("%s"), QStringLiteral("Project")).toStdWString();
    vskrinfo_test::RoadWalker walker("checkin_declined");
    walker.afterPick = [&](zel_VoskareView& main, zel_MdiTreeDialog& window) {
        if (!road.offered())
            return road.step(main, window);
        auto* checkIn = dynamic_cast<gi_CheckIn*>(VNotifier::instance().modalTop());
        auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
        switch (state) {
        case 0: {
            // Not now: the dialog closed, its question answered No.
            QAbstractButton* close = checkIn != nullptr ? buttonOf(*checkIn, L"cancelbutton") : nullptr;
            if (close == nullptr || !close->isEnabled())
                return false;
            next(1);
            clickLater(close);
            return true;
        }
        case 1:
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                seen.boxes += "'" + box->text().toStdString() + "' ";
                seen.declined = box->text().toStdString().find(text(L"YESNO_NOWCLEANDB")) != std::string::npos;
                QAbstractButton* no = nullptr;
                for (QAbstractButton* button : box->buttons())
                    if (plain(button->text()) == plain(shown(L"TEXT_NO")))
                        no = button;
                if (no != nullptr)
                    no->click();
                else
                    box->reject();
                return true;
            }
            if (VNotifier::instance().modalTop() != nullptr)
                return !waited(20);
            // A user who may delete projects, as deleting one asks.
            ow_UserManager::instance()->setBasicRights(false, false, false, false, false, false, true, false, false,
                                                       false, false, false, false);
            if (QAction* open = menuAction(widgetOf(&main), {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"});
                open != nullptr && open->isEnabled()) {
                next(2);
                QTimer::singleShot(0, open, [open] { open->trigger(); });
                return true;
            }
            return false;
        case 2: {
            // The work copy's project row, right clicked.
            QModelIndex row;
            if (!workCopyRow(start, row))
                return !waited(10);
            if (!row.isValid()) {
                expandAll(start);
                return !waited(10);
            }
            QTreeView* view = vskrinfo_test::treeViewOf(start->tree());
            view->setCurrentIndex(row);
            const QPoint at = view->visualRect(row).center();
            QCoreApplication::postEvent(view->viewport(), new QContextMenuEvent(QContextMenuEvent::Mouse, at,
                                                                                view->viewport()->mapToGlobal(at)));
            next(3);
            return true;
        }
        case 3: {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return !waited(10);
            QAction* chosen = nullptr;
            for (QAction* action : menu->actions()) {
                seen.popup += utf8(plain(action->text())) + (action->isEnabled() ? "" : " (grey)") + "|";
                if (plain(action->text()) == QString::fromStdWString(remove))
                    chosen = action;
            }
            seen.deleteChosen = chosen != nullptr && chosen->isEnabled();
            if (!seen.deleteChosen) {
                menu->close();
                next(6);
                return true;
            }
            next(4);
            menu->setActiveAction(chosen);
            QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            return true;
        }
        case 4:
            // The delete question's list of what goes, confirmed; a box
            // that follows noted and taken.
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                seen.boxes += "'" + box->text().toStdString() + "' ";
                box->accept();
                return true;
            }
            if (auto* question = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
                question != nullptr && question != start && question->okButton() != nullptr) {
                seen.confirmed = true;
                ui::Core::instance().click(question->okButton()->handle());
                return true;
            }
            if (start != nullptr && waited(3)) {
                next(5);
                return true;
            }
            return !waited(30);
        case 5: {
            QModelIndex row;
            if (!workCopyRow(start, row))
                return !waited(10);
            if (expandAll(start) && !waited(5))
                return true;
            seen.startDialogSeen = true;
            seen.listedAfter = row.isValid();
            next(6);
            return true;
        }
        case 6:
            if (QMessageBox* box = vskrinfo_test::openQuestion()) {
                box->accept();
                return true;
            }
            if (start != nullptr)
                start->close();
            return VNotifier::instance().modalTop() != nullptr && !waited(10);
        }
        return false;
    };
    const int result = runOn("offscreen", walker);
    SCOPED_TRACE(traceOf(walker.report) + " boxes: " + road.boxes + seen.boxes + " popup: " + seen.popup);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    ASSERT_TRUE(road.checkedOut) << "the check-out did not end";
    ASSERT_TRUE(road.workCopyOpened) << "the work copy did not open";
    ASSERT_TRUE(seen.declined) << "the deletion was not asked when the check-in dialog closed";
    ASSERT_TRUE(seen.deleteChosen) << "the start dialog offers no deletion of the work copy";
    EXPECT_TRUE(seen.confirmed) << "the deletion did not ask what goes";
    EXPECT_TRUE(seen.startDialogSeen) << "the start dialog did not come back after the deletion";
    EXPECT_FALSE(seen.listedAfter) << "the start dialog still lists the work copy";
}

}  // namespace vskrinfo_user_checkin_test
