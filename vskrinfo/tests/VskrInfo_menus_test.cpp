// The information program's menus as a user reaches them, on Qt's
// screenless platform over the small demo database: the tree window's
// menus are brought up to date when they open (Extra filled, File > Reports
// listing the report templates, Edit greyed by the user's rights), and the
// object popup menu opens by a right click and by the menu key on a row of
// the start dialog's tree, of the tree window's tree and of its table.
// Every popup is read and closed by a zero-timer, so a missing popup fails
// the test instead of waiting for a user.

#include "VskrInfo_road.h"

#include "giu_ReportUtil.h"
#include "zel_TableView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>

#include <filesystem>
#include <map>

namespace vskrinfo_menus_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::openQuestion;
using vskrinfo_test::rowsOf;
using vskrinfo_test::treeViewOf;
using vskrinfo_test::widgetOf;

// What a menu showed: its entries' texts ("-" a separator) and the texts of
// those that were greyed.
struct Shown {
    bool opened = false;
    QStringList entries;
    QStringList greyed;
};

Shown shownBy(const QMenu* menu)
{
    Shown shown;
    shown.opened = menu != nullptr;
    if (menu == nullptr)
        return shown;
    for (const QAction* action : menu->actions()) {
        const QString text = action->isSeparator() ? QStringLiteral("-") : action->text();
        shown.entries << text;
        if (!action->isSeparator() && !action->isEnabled())
            shown.greyed << text;
    }
    return shown;
}

QMenu* menuOfBar(QWidget* frame, const QString& title)
{
    QMenuBar* bar = frame != nullptr ? frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (bar == nullptr)
        return nullptr;
    for (QAction* menu : bar->actions())
        if (menu->text() == title)
            return menu->menu();
    return nullptr;
}

QMenu* submenuOf(const QMenu* menu, const QString& title)
{
    if (menu != nullptr)
        for (QAction* action : menu->actions())
            if (action->text() == title)
                return action->menu();
    return nullptr;
}

// Opens the menu as the bar opens it (aboutToShow first), reads and closes it.
Shown openMenu(QMenu* menu)
{
    if (menu == nullptr)
        return Shown{};
    menu->popup(QPoint(20, 20));
    QApplication::processEvents();
    Shown shown = shownBy(menu);
    menu->hide();
    QApplication::processEvents();
    return shown;
}

// Sends what asks for a popup menu and answers the popup that showed, read
// and closed by a zero-timer in the popup's own loop; nothing opened when
// no popup came.
Shown popupBy(const std::function<void()>& ask)
{
    Shown shown;
    QObject guard;
    QTimer::singleShot(0, &guard, [&shown] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        shown = shownBy(popup);
        if (popup != nullptr)
            popup->close();
    });
    ask();
    // The timer has not run when the request showed nothing.
    QApplication::processEvents();
    return shown;
}

void rightClick(QAbstractItemView* view, const QModelIndex& row)
{
    const QPoint at = view->visualRect(row).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
}

void shiftF10(QWidget* widget)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F10, Qt::ShiftModifier);
    QApplication::sendEvent(widget, &release);
}

// The right button on the table's cell: its press asks for the popup.
void rightPress(QWidget* viewport, QPoint at)
{
    const QPointF local(at);
    const QPointF global(viewport->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
}

// The menu key: the platform sends a context-menu event from the keyboard
// to the widget that has the focus.
void menuKey(QWidget* widget)
{
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(1, 1), widget->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(widget, &event);
}

struct MenusReport {
    std::map<std::string, Shown> seen;
    bool late = false;
    std::vector<std::string> trace;
};

// The walk on the program's own loop, a step every 30 ms: the start dialog
// (the project's popup, then OK), the main view (the tree window's menus,
// the tree's and the table's popups), then File > Exit.
class MenuWalker {
public:
    vskrinfo::Observer observer()
    {
        vskrinfo::Observer watch;
        watch.started = [this] { start(); };
        watch.mainViewShown = [this](zel_VoskareView& view) { m_view = &view; };
        return watch;
    }
    MenusReport report;

private:
    void start()
    {
        m_started = std::chrono::steady_clock::now();
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            if (!report.late && vskrinfo_test::waitedTooLong(m_started)) {
                report.late = true;
                report.trace.push_back("late");
            }
            if (report.late) {
                // Whatever is open goes, until the program has ended.
                if (auto* box = openQuestion())
                    box->reject();
                if (auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                    modal->close();
                vskrinfo::requestQuit();
                return;
            }
            if (!step())
                timer->stop();
        });
        timer->start(30);
    }

    bool step()
    {
        switch (m_phase) {
        case 0:
            return startDialog();
        case 1:
            return mainView();
        case 2:
            return exitProgram();
        default:
            return false;
        }
    }

    bool startDialog()
    {
        auto* dialog = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
        if (m_okPressed) {
            if (dialog == nullptr)
                m_phase = 1;
            return true;
        }
        QTreeView* view = dialog != nullptr ? treeViewOf(dialog->tree()) : nullptr;
        if (view == nullptr || !view->isVisible())
            return true;
        const std::vector<QModelIndex> rows = rowsOf(view);
        for (const QModelIndex& index : rows) {
            if (index.data().toString() != QStringLiteral("Demo"))
                continue;
            report.seen["start: right click"] = popupBy([&] { rightClick(view, index); });
            view->setCurrentIndex(index);
            report.seen["start: menu key"] = popupBy([&] { menuKey(view); });
            QApplication::processEvents();
            QWidget* ok = widgetOf(dialog->okButton());
            if (ok == nullptr || !ok->isEnabled())
                return true;
            report.trace.push_back("start dialog answered");
            m_okPressed = true;
            VWindow* okWindow = dialog->okButton();
            QTimer::singleShot(0, qApp, [ok, okWindow] {
                if (auto* button = qobject_cast<QAbstractButton*>(ok))
                    button->click();
                else
                    ui::Core::instance().click(okWindow->handle());
            });
            return true;
        }
        for (const QModelIndex& index : rows)
            if (!view->isExpanded(index) && view->model()->hasChildren(index))
                view->expand(index);
        return true;
    }

    bool mainView()
    {
        if (m_view == nullptr || m_view->treeWindows().empty())
            return true;
        zel_MdiTreeDialog* window = m_view->treeWindows().front();
        QTreeView* tree = treeViewOf(window->treeView());
        if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
            return true;
        const QModelIndex project = tree->model()->index(0, 0);
        if (!tree->isExpanded(project)) {
            tree->expand(project);
            return true;
        }
        if (tree->model()->rowCount(project) == 0)
            return true;
        // The project selected: the table lists what the tree definition
        // shows below it.
        tree->setCurrentIndex(project);
        QApplication::processEvents();
        QWidget* shownTable = widgetOf(window->tableView());
        auto* table = shownTable != nullptr ? shownTable->findChild<QTableView*>(QStringLiteral("kitTable")) : nullptr;
        if (table == nullptr || table->model()->rowCount() == 0)
            return true;
        report.trace.push_back("tree window shown");

        QWidget* frame = widgetOf(m_view);
        const QModelIndex object = tree->model()->index(0, 0, project);
        tree->setCurrentIndex(object);
        QApplication::processEvents();
        report.seen["Extra"] = openMenu(menuOfBar(frame, QStringLiteral("Extra")));
        QMenu* file = menuOfBar(frame, QStringLiteral("File"));
        openMenu(file);
        report.seen["File > Reports"] = openMenu(submenuOf(file, QStringLiteral("Reports")));
        QMenu* edit = menuOfBar(frame, QStringLiteral("Edit"));
        report.seen["Edit"] = openMenu(edit);
        report.seen["Edit > Work copy"] = openMenu(submenuOf(edit, QStringLiteral("Work copy")));
        // A user whose rights on the objects are read only.
        ow_UserManager::instance()->setDefaultRightsReadOnly();
        report.seen["Edit, read-only rights"] = openMenu(edit);
        ow_UserManager::instance()->restoreDefaultRights();

        report.seen["tree: right click"] = popupBy([&] { rightClick(tree, object); });
        tree->setCurrentIndex(object);
        report.seen["tree: menu key"] = popupBy([&] { menuKey(tree); });
        report.seen["tree: Shift+F10"] = popupBy([&] { shiftF10(tree); });

        const QModelIndex cell = table->model()->index(0, 0);
        const QPoint at = table->visualRect(cell).center();
        report.seen["table: right click"] = popupBy([&] { rightPress(table->viewport(), at); });
        report.seen["table: menu key"] = popupBy([&] { menuKey(table); });
        m_phase = 2;
        return true;
    }

    bool exitProgram()
    {
        if (VNotifier::instance().modalTop() != nullptr)
            return true;
        if (auto* box = openQuestion()) {
            // Nothing of the walk is to be kept.
            for (QAbstractButton* button : box->buttons())
                if (button->text() == QStringLiteral("Quit") || button->text() == QStringLiteral("Discard"))
                    button->click();
            return true;
        }
        if (m_exitChosen)
            return true;
        QAction* exit = vskrinfo_test::menuEntry(widgetOf(m_view), QStringLiteral("File"), QStringLiteral("Exit"));
        if (exit == nullptr)
            return true;
        m_exitChosen = true;
        report.trace.push_back("exit chosen");
        exit->trigger();
        return true;
    }

    int m_phase = 0;
    bool m_okPressed = false;
    bool m_exitChosen = false;
    zel_VoskareView* m_view = nullptr;
    std::chrono::steady_clock::time_point m_started;
};

std::string textOf(const Shown& shown)
{
    std::string text = shown.opened ? "" : "(not opened) ";
    for (const QString& entry : shown.entries)
        text += "'" + entry.toStdString() + (shown.greyed.contains(entry) ? "' (greyed) " : "' ");
    return text;
}

int realEntries(const Shown& shown)
{
    int count = 0;
    for (const QString& entry : shown.entries)
        count += entry != QStringLiteral("-") ? 1 : 0;
    return count;
}

class InfoProgramMenus : public InfoProgramTest {
protected:
    void SetUp() override
    {
        InfoProgramTest::SetUp();
        // Report templates in folders: the Reports menu lists the folders.
        std::string pattern = (std::filesystem::temp_directory_path() / "voskare-menu-reports-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        reportFolder = pattern;
        for (const char* file : {"Pipes/PipeList/start.tpl", "Valves/start.tpl"}) {
            const std::filesystem::path path = reportFolder / file;
            std::filesystem::create_directories(path.parent_path());
            dbtest::writeBytes(path.string(), "NAME=x\n");
        }
        reports = std::make_unique<wintest::ScopedEnv>("REPORT_PATH", reportFolder.string());
        giu_ReportUtil::forgetTemplateFolders();
    }
    void TearDown() override
    {
        giu_ReportUtil::forgetTemplateFolders();
        reports.reset();
        std::error_code error;
        std::filesystem::remove_all(reportFolder, error);
        InfoProgramTest::TearDown();
    }
    std::filesystem::path reportFolder;
    std::unique_ptr<wintest::ScopedEnv> reports;
};

TEST_F(InfoProgramMenus, MenusFillWhenTheyOpenAndEveryRowHasItsPopup)
{
    makeDemo(20);
    MenuWalker walker;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "vskr_info";
    char* argv[] = {name, nullptr};
    const int result = vskrinfo::runProgram(argc, argv, walker.observer());
    ui::Core::instance().reset();
    std::string trace;
    for (const std::string& line : walker.report.trace)
        trace += line + "; ";
    SCOPED_TRACE(trace);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(walker.report.late);
    std::map<std::string, Shown>& seen = walker.report.seen;
    EXPECT_GT(realEntries(seen["Extra"]), 0) << "Extra: " << textOf(seen["Extra"]);
    EXPECT_TRUE(seen["File > Reports"].entries.contains(QStringLiteral("Pipes")))
        << "File > Reports: " << textOf(seen["File > Reports"]);
    EXPECT_TRUE(seen["File > Reports"].entries.contains(QStringLiteral("Valves")));
    // The rights and the session grey Edit's entries: with nothing on the
    // clipboard there is nothing to paste; read-only rights on the objects
    // take cutting and deleting away; locks are the administrator's.
    EXPECT_EQ(seen["Edit"].greyed, (QStringList{QStringLiteral("Paste"), QStringLiteral("Paste several times")}))
        << "Edit: " << textOf(seen["Edit"]);
    const QStringList readOnly = seen["Edit, read-only rights"].greyed;
    for (const char* entry : {"Cut", "Delete", "Paste from the system clipboard"})
        EXPECT_TRUE(readOnly.contains(QString::fromUtf8(entry)))
            << entry << ": " << textOf(seen["Edit, read-only rights"]);
    EXPECT_FALSE(readOnly.contains(QStringLiteral("Copy")));
    const Shown& workCopy = seen["Edit > Work copy"];
    EXPECT_TRUE(workCopy.greyed.contains(QStringLiteral("Delete locks"))) << textOf(workCopy);
    EXPECT_TRUE(workCopy.greyed.contains(QStringLiteral("Set locks")));
    EXPECT_FALSE(workCopy.greyed.contains(QStringLiteral("Check out")));
    for (const char* popup : {"start: right click", "start: menu key", "tree: right click", "tree: menu key",
                              "tree: Shift+F10", "table: right click", "table: menu key"}) {
        SCOPED_TRACE(popup);
        EXPECT_TRUE(seen[popup].opened);
        EXPECT_GT(realEntries(seen[popup]), 0) << textOf(seen[popup]);
    }
    EXPECT_EQ(seen["tree: menu key"].entries, seen["tree: right click"].entries) << "the same object's popup";
}

}  // namespace vskrinfo_menus_test
