// What a user of the information program reaches: the program's own
// start-up over a small demo project on Qt's screenless platform, then every
// entry of the tree window's menus and tool bar, its keys, a right click on
// a tree row and on a table row, and the main view's own menus and tool bar
// once no tree window is open; each with what the user then sees. The
// entries whose work is not built yet say what the user sees today
// (leftOut): they are walked and printed, and skipped.

#include "QBRDatabaseMgr.h"
#include "VskrInfoDemo.h"
#include "VskrInfoUser_walk.h"
#include "gi_CheckOut.h"
#include "giu_ReportUtil.h"
#include "installed_services.h"
#include "kit_Notifier.h"
#include "ow_DatabaseServices.h"
#include "ow_DirtyHelper.h"
#include "ui_Core.h"
#include "ui_Tree.h"
#include "vc_Environment.h"
#include "zel_ClipBoardManager.h"
#include "zel_InspectorInfo.h"
#include "zel_MdiTreeDialog.h"
#include "zel_PropertyObject.h"
#include "zel_PropertyValueBox.h"
#include "zel_QuickInsertDialog.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_ViewerInfo.h"

#include <QHeaderView>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vskrinfo_user_test {

using vskrinfo_test::InfoProgramTest;
using namespace vskrinfo_user;

// What the user sees today of an entry whose work is not built yet.
constexpr char kNothingHappens[] = "nothing opens and nothing is said";
constexpr char kGreyed[] = "the entry is greyed out";

std::function<std::string()> dialog(const char* layout)
{
    return [layout] { return std::string("dialog:") + layout; };
}
// A box with the text of the language key (a few keys take arguments: then
// the text up to the first one).
std::function<std::string()> boxOf(const wchar_t* key, bool prefix = false)
{
    return [key, prefix] {
        std::string text = utf8(shown(key));
        if (prefix)
            text = text.substr(0, text.find('%')) + "*";
        return "box:" + text;
    };
}
std::function<std::string()> event(const char* what)
{
    return [what] { return std::string(what); };
}
std::function<std::string()> nothing()
{
    return [] { return std::string(); };
}

std::string treeWindowsMore(World& world)
{
    return world.treeWindows() == world.treeWindowsBefore + 1
               ? ""
               : "tree windows " + std::to_string(world.treeWindowsBefore) + " -> " +
                     std::to_string(world.treeWindows());
}
// A further tree window opened and shown: the windows to arrange are all
// on screen before the arranging begins (a window shown after the arranging
// would be placed anew, over the others).
std::string treeWindowShown(World& world)
{
    const std::string more = treeWindowsMore(world);
    if (!more.empty())
        return more;
    for (zel_MdiTreeDialog* window : world.view->treeWindows()) {
        QWidget* widget = vskrinfo_test::widgetOf(window);
        if (widget == nullptr || !widget->isVisible())
            return "a tree window is not shown yet";
    }
    return "";
}
// The tree windows cascaded: each lies over the one before, a step lower
// and further right.
std::string cascaded(World& world)
{
    QWidget* frame = world.frame();
    std::vector<QRect> shown;
    std::string where;  // the windows as the user sees them, for the message
    for (zel_MdiTreeDialog* window : world.view->treeWindows())
        if (QWidget* widget = vskrinfo_test::widgetOf(window); widget != nullptr && widget->isVisible()) {
            shown.push_back(QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size()));
            const QRect& r = shown.back();
            const VFrame kit = window->frame();
            where += " [" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
                     "x" + std::to_string(r.height()) + "; kit " + std::to_string(kit.x) + "," + std::to_string(kit.y) +
                     " " + std::to_string(kit.width) + "x" + std::to_string(kit.height) + "]";
        }
    if (shown.size() < 2)
        return "fewer than two tree windows shown";
    std::sort(shown.begin(), shown.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
    for (std::size_t i = 1; i < shown.size(); ++i)
        if (shown[i].top() <= shown[i - 1].top() || shown[i].left() <= shown[i - 1].left() ||
            !shown[i].intersects(shown[i - 1]))
            return "the tree windows are not cascaded:" + where + " in a frame of " + std::to_string(frame->width()) +
                   "x" + std::to_string(frame->height());
    return "";
}
// The tree windows after tiling, as the user sees them: side by side (or
// one above the other), none over another nor over the bars above them.
std::string tiled(World& world, bool horizontal)
{
    QWidget* frame = world.frame();
    if (frame == nullptr || world.treeWindows() < 2)
        return "fewer than two tree windows to tile";
    int barsBottom = 0;
    if (auto* bar = frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly))
        barsBottom = bar->geometry().bottom() + 1;
    // A tree window's tool bar is its own, at its top: only a bar of the
    // frame itself lies above the windows.
    QWidget* tools = vskrinfo_test::widgetOf(world.view->installedToolBar());
    for (zel_MdiTreeDialog* window : world.view->treeWindows()) {
        QWidget* widget = vskrinfo_test::widgetOf(window);
        if (tools != nullptr && widget != nullptr && widget->isAncestorOf(tools))
            tools = nullptr;
    }
    if (tools != nullptr && tools->isVisible())
        barsBottom = std::max(barsBottom, tools->mapTo(frame, QPoint(0, tools->height())).y());
    std::vector<QRect> shown;
    std::string where;  // the windows as the user sees them, for the message
    for (zel_MdiTreeDialog* window : world.view->treeWindows()) {
        QWidget* widget = vskrinfo_test::widgetOf(window);
        if (widget == nullptr || !widget->isVisible())
            continue;
        shown.push_back(QRect(widget->mapTo(frame, QPoint(0, 0)), widget->size()));
        const QRect& r = shown.back();
        const VFrame kit = window->frame();
        where += " [" + std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                 std::to_string(r.height()) + ", at least " + std::to_string(widget->minimumHeight()) + " high; kit " +
                 std::to_string(kit.x) + "," + std::to_string(kit.y) + " " + std::to_string(kit.width) + "x" +
                 std::to_string(kit.height) + "]";
    }
    if (shown.size() < 2)
        return "fewer than two tree windows shown";
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].top() < barsBottom)
            return "a tiled window lies under the bars (top " + std::to_string(shown[i].top()) + " < " +
                   std::to_string(barsBottom) + ")";
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i].intersects(shown[j]))
                return "two tiled windows lie over each other:" + where;
        const bool across = horizontal ? shown[i].width() >= shown[0].width() && shown[i].left() == shown[0].left()
                                       : shown[i].height() >= shown[0].height() && shown[i].top() == shown[0].top();
        if (!across)
            return horizontal ? "the windows are not one above the other" : "the windows are not side by side";
    }
    return "";
}

// The project's row becomes the current one: a paste goes below the
// project, which takes copies without link rules (the demo's definition
// database has none, so a plant object takes none).
void pickTheProject(World& world)
{
    QTreeView* view = world.treeView();
    if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
        return;
    view->setCurrentIndex(view->model()->index(0, 0));
    view->setFocus();
}

// Ctrl+V after Ctrl+C on the picked row: a copy of it is in the tree.
std::string pastedACopy(World& world)
{
    const std::vector<QModelIndex> rows = vskrinfo_test::rowsOf(world.treeView());
    int same = 0;
    for (const QModelIndex& row : rows)
        same += row.data().toString() == world.pickedBefore ? 1 : 0;
    return same >= 2 ? "" : "no copy of '" + utf8(world.pickedBefore) + "' in the tree";
}

// The rows the user sees in the tree: those below expanded rows.
int shownRows(QTreeView* view, const QModelIndex& parent = QModelIndex())
{
    if (view == nullptr || view->model() == nullptr)
        return 0;
    int rows = 0;
    for (int row = 0; row < view->model()->rowCount(parent); ++row) {
        const QModelIndex index = view->model()->index(row, 0, parent);
        rows += 1 + (view->isExpanded(index) ? shownRows(view, index) : 0);
    }
    return rows;
}

// A layer command on the project's row, picked by the user: previous
// closes it (fewer rows shown); next and all open it again once the user
// has closed it (more rows shown).
Case layer(Case c, int direction)
{
    c.before = [direction](World& world) {
        QTreeView* view = world.treeView();
        if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
            return;
        const QModelIndex project = view->model()->index(0, 0);
        view->setCurrentIndex(project);
        if (direction > 0)
            view->collapse(project);
        world.numberBefore = shownRows(view);
    };
    c.effect = [direction](World& world) {
        const int now = shownRows(world.treeView());
        const bool right = direction > 0 ? now > world.numberBefore : now < world.numberBefore;
        return right ? std::string()
                     : "rows shown " + std::to_string(world.numberBefore) + " -> " + std::to_string(now);
    };
    return c;
}

// A checked entry: its check mark turns over.
Case toggles(Case c, std::vector<const wchar_t*> entry)
{
    c.before = [entry](World& world) {
        QAction* action = menuAction(world.frame(), entry);
        world.numberBefore = action != nullptr && action->isChecked() ? 1 : 0;
    };
    c.effect = [entry](World& world) {
        QAction* action = menuAction(world.frame(), entry);
        if (action == nullptr)
            return std::string("the entry went");
        return (action->isChecked() ? 1 : 0) != world.numberBefore ? std::string() : "the check mark stayed";
    };
    return c;
}

std::string fileText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The help viewer was started with the help the program ships: the
// recording viewer of the test's folder (the desktop's viewer program, set
// through the program's own setting for it) wrote down its arguments, one,
// the program's own help file as the build placed it beside the programs.
// The viewer runs on its own: its record is awaited, the walk asks again
// until the case's time is up.
std::string viewerStartedWithTheShippedHelp(World& world)
{
    const std::filesystem::path record = std::filesystem::path(world.folder) / "viewer.txt";
    if (!std::filesystem::exists(record))
        return "the viewer was not started";
    std::string text = fileText(record);
    if (text.empty() || text.back() != '\n' || text.find('\n') != text.size() - 1)
        return "the viewer was not given one argument (it got: '" + text + "')";
    text.pop_back();
    const std::filesystem::path given(text);
    if (given.filename() != "voskare.html" || !std::filesystem::is_regular_file(given))
        return "the viewer was not given the program's help file (it got: '" + text + "')";
    const std::string shipped = fileText(std::filesystem::path(VSKR_SOURCE_DIR) / "app" / "help" / "voskare.html");
    if (shipped.empty() || fileText(given) != shipped)
        return "the file the viewer got is not the help the program ships: " + text;
    return "";
}

// The project database is closed: no tree window is left, and the File
// menu offers neither a new tree window nor closing the database.
std::string databaseClosed(World& world)
{
    if (world.treeWindows() != 0)
        return std::to_string(world.treeWindows()) + " tree windows are still open";
    for (const wchar_t* entry : {L"MENU_OPENTREE", L"MENU_CLOSEPROJECTDATABASE"}) {
        QAction* action = menuAction(world.frame(), {L"MENU_FILE", entry});
        if (action == nullptr)
            return "no File entry '" + utf8(shown(entry)) + "'";
        if (action->isEnabled())
            return "File > " + utf8(plain(shown(entry))) + " is enabled";
    }
    return "";
}

// The demo opened again: one tree window, on its project.
std::string aTreeWindowOnTheDemoAgain(World& world)
{
    if (world.treeWindows() != 1)
        return std::to_string(world.treeWindows()) + " tree windows";
    QTreeView* view = world.treeView();
    return view != nullptr && view->model() != nullptr && view->model()->rowCount() > 0 &&
                   view->model()->index(0, 0).data().toString().contains(QStringLiteral("Demo"))
               ? ""
               : "the tree window does not show the demo project";
}

// The check-out dialog offers a target database: while it is open, its
// database list has an entry, and choosing the first enables Start. The
// dialog is looked at by a timer of its own (at most three seconds), before
// the walk closes it.
Case offersACheckOutTarget(Case c)
{
    c.before = [](World& world) {
        world.numberBefore = -1;
        auto* timer = new QTimer;
        auto ticks = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, ticks, &world] {
            auto* dialog = dynamic_cast<gi_CheckOut*>(VNotifier::instance().modalTop());
            auto* list = dialog != nullptr && dialog->loadedDialog() != nullptr
                             ? kit_cast<zel_PropertyValueBox>(dialog->findControl(vc_String(L"dblist")))
                             : nullptr;
            if (list == nullptr && ++*ticks < 300)
                return;
            timer->stop();
            timer->deleteLater();
            if (list == nullptr || list->entries().empty()) {
                world.numberBefore = 0;
                return;
            }
            list->setSelection(0);
            dialog->onDatabaseSelected();
            VWindow* start = dialog->findControl(vc_String(L"startcheck"));
            world.numberBefore = start != nullptr && start->isEnabled() ? 2 : 1;
        });
        timer->start(10);
    };
    c.effect = [](World& world) {
        switch (world.numberBefore) {
        case 2:
            return std::string();
        case 1:
            return std::string("a target is listed, but choosing it leaves Start disabled");
        case 0:
            return std::string("the dialog lists no target database");
        default:
            return std::string("the check-out dialog was not looked at");
        }
    };
    return c;
}

// The case acts on the project's row (the entry is offered for a project).
Case onTheProject(Case c)
{
    c.before = [](World& world) {
        QTreeView* view = world.treeView();
        if (view != nullptr && view->model() != nullptr && view->model()->rowCount() != 0)
            view->setCurrentIndex(view->model()->index(0, 0));
    };
    return c;
}

std::string fileWritten(World& world, const char* name)
{
    const std::filesystem::path file = std::filesystem::path(world.folder) / name;
    std::error_code error;
    return std::filesystem::file_size(file, error) > 0 && !error ? "" : "no file " + file.string();
}

// One walk of the program: its results, one per case, and how it ended.
struct Walked {
    int exitCode = -1;
    bool reachedMainView = false;
    bool late = false;
    std::vector<Result> results;
};

class InfoUserTest : public InfoProgramTest {
protected:
    // What a real installation has and the walk's entries need: report
    // templates in folders for File > Reports, and a viewer for the help
    // the program ships (here one that writes down what it was given).
    void SetUp() override
    {
        InfoProgramTest::SetUp();
        const std::filesystem::path out = dir.file("out");
        std::filesystem::create_directories(out);
        const std::filesystem::path reportFolder = dir.file("reports");
        for (const char* file : {"Pipes/PipeList/start.tpl", "Valves/start.tpl"}) {
            const std::filesystem::path path = reportFolder / file;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << "NAME=x\n";
        }
        reports = std::make_unique<wintest::ScopedEnv>("REPORT_PATH", reportFolder.string());
        giu_ReportUtil::forgetTemplateFolders();
        const std::filesystem::path record = out / "viewer.txt";
        const std::filesystem::path viewer = out / "viewer.sh";
        std::ofstream(viewer) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << record.string()
                              << ".part'\nmv '" << record.string() << ".part' '" << record.string() << "'\n";
        std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
        helpViewer = std::make_unique<wintest::ScopedEnv>("VOSKARE_OPEN_PROGRAM", viewer.string());
        // The exports' viewer cannot start on any machine (xdg-open, the
        // default, is installed on some).
        tableViewer = std::make_unique<wintest::ScopedEnv>("CSV_VIEWER", (out / "no viewer").string());
        // The Edit menu offers the clipboards' windows.
        showClipboard = std::make_unique<wintest::ScopedEnv>("SF_SHOWCLIPBOARD", "ON");
        // The Aucotec exchange's definitions: one type out and one in.
        const std::filesystem::path config = dir.file("config");
        std::ofstream(config / "standard.aif") << "AUCOEXPOZEL-AUCO;NAME;export.txt\n"
                                                  "AUCOIMPOZEL-AUCO;P_loid.160:NAME;import.txt\n";
        globalConfig = std::make_unique<wintest::ScopedEnv>("GLOBAL_CFG_PATH", config.string());
    }
    void TearDown() override
    {
        giu_ReportUtil::forgetTemplateFolders();
        globalConfig.reset();
        showClipboard.reset();
        helpViewer.reset();
        tableViewer.reset();
        reports.reset();
        InfoProgramTest::TearDown();
    }
    std::unique_ptr<wintest::ScopedEnv> reports;
    std::unique_ptr<wintest::ScopedEnv> helpViewer;
    std::unique_ptr<wintest::ScopedEnv> tableViewer;
    std::unique_ptr<wintest::ScopedEnv> showClipboard;
    std::unique_ptr<wintest::ScopedEnv> globalConfig;

    // Walks the cases on the demo as it is now (a second run is a restart
    // of the program on what the first stored).
    Walked run(const std::vector<Case>& cases)
    {
        const std::string folder = dir.file("out");
        std::filesystem::create_directories(folder);
        UserWalk walker(cases, folder);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int argc = 1;
        char name[] = "vskr_info";
        char* argv[] = {name, nullptr};
        Walked walked;
        walked.exitCode = vskrinfo::runProgram(argc, argv, walker.observer());
        ui::Core::instance().reset();
        walked.reachedMainView = walker.reachedMainView;
        walked.late = walker.late;
        walked.results = walker.results;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            const Result& r = walked.results[i];
            std::printf("[ case     ] %-4s %s -- saw: %s%s%s%s%s%s%s\n", r.passed ? "ok" : "FAIL", c.name,
                        r.seen.c_str(), r.why.empty() ? "" : " -- ", r.why.c_str(),
                        *c.waitsFor ? " -- waits for: " : "", c.waitsFor, *c.leftOut ? " -- left out: " : "",
                        c.leftOut);
        }
        return walked;
    }
    // The program ended as File > Exit ends it, the walk in time.
    static void expectWalked(const Walked& walked)
    {
        EXPECT_EQ(walked.exitCode, 0);
        EXPECT_TRUE(walked.reachedMainView) << "the main view with its tree window on the project never showed";
        EXPECT_FALSE(walked.late) << "the walk did not end in time";
    }
    static void expectCase(const Case& c, const Result& r)
    {
        if (*c.leftOut)
            GTEST_SKIP() << c.name << ": its work is not built yet; today " << c.leftOut << " (saw: " << r.seen
                         << (r.why.empty() ? "" : "; " + r.why) << ")";
        EXPECT_TRUE(r.passed) << c.name << ": " << (r.why.empty() ? "not walked" : r.why) << " (saw: " << r.seen << ")"
                              << (*c.waitsFor ? std::string(" -- waits for: ") + c.waitsFor : std::string());
    }
};

Case menu(const char* name, std::vector<const wchar_t*> path, std::function<std::string()> expected,
          const char* waitsFor = "")
{
    Case c;
    c.name = name;
    c.via = Via::Menu;
    c.path = std::move(path);
    c.expected = std::move(expected);
    c.waitsFor = waitsFor;
    return c;
}
Case tool(const char* name, const wchar_t* tip, std::function<std::string()> expected, const char* waitsFor = "")
{
    Case c;
    c.name = name;
    c.via = Via::Tool;
    c.path = {tip};
    c.expected = std::move(expected);
    c.waitsFor = waitsFor;
    return c;
}
Case key(const char* name, int code, Qt::KeyboardModifiers modifiers, std::function<std::string()> expected,
         const char* waitsFor = "")
{
    Case c;
    c.name = name;
    c.via = Via::Key;
    c.key = code;
    c.modifiers = modifiers;
    c.expected = std::move(expected);
    c.waitsFor = waitsFor;
    return c;
}
// A right click: the object popup with its entries.
Case rightClick(const char* name, Via via)
{
    Case c;
    c.name = name;
    c.via = via;
    c.expected = event("popup:+");
    return c;
}
template <class Change>
Case with(Case c, Change change)
{
    change(c);
    return c;
}
// An entry of the tree window whose work is not built yet: what the user
// sees today.
Case leftOut(Case c, const char* today)
{
    c.leftOut = today;
    return c;
}
// The user's clipboard in the clipboard database (shared by every client)
// holds something.
std::string onTheSharedClipboard(World&)
{
    ow_Database& db = theDatabase();
    const vc_String shared = db.clipboardDbName();
    if (shared.isEmpty() || !db.isConnected(shared))
        return "the clipboard database is not connected";
    zel_ClipBoardManager* manager = nullptr;
    {
        ow_DirtyHelper guard;
        manager = ow_DatabaseManagers::current().clipBoardManager(db, shared);
    }
    if (manager == nullptr)
        return "no clipboard manager in the clipboard database";
    return manager->isEmpty(zel_UcString(vc_Environment::userName().asWChar())) ? "the shared clipboard is empty" : "";
}
// A right click on the first column title of the tree window's table: the
// table's own menu (sorting, sums, exports, printing).
void rightClickOnTheTableTitle(World& world)
{
    zel_MdiTreeDialog* tree = world.tree();
    QWidget* widget = tree != nullptr ? vskrinfo_test::widgetOf(tree->tableView()) : nullptr;
    auto* table = qobject_cast<QTableView*>(widget);
    if (table == nullptr && widget != nullptr)
        table = widget->findChild<QTableView*>();
    if (table == nullptr || table->horizontalHeader() == nullptr || table->model() == nullptr ||
        table->model()->columnCount() == 0)
        return;
    QHeaderView* header = table->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(0) + header->sectionSize(0) / 2, header->height() / 2);
    QWidget* viewport = header->viewport();
    const QPointF local(at);
    const QPointF global(viewport->mapToGlobal(at));
    QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::RightButton,
                                                          Qt::RightButton, Qt::NoModifier));
    QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::RightButton,
                                                          Qt::NoButton, Qt::NoModifier));
}

// The tree window's own modeless dialog (the inspector, the viewer) on
// screen: loaded from its layout and drawn by the presenter.
std::string drawnBeside(zel_InfoObject* dialog, const char* layout, const char* what)
{
    if (dialog == nullptr || dialog->isHidden())
        return std::string("no ") + what + " is shown";
    VWindow* loaded = dialog->loadedDialog();
    const std::wstring tag = loaded != nullptr ? vc_String(loaded->name()).wstr() : std::wstring();
    const std::string name = vc_String(tag.substr(0, tag.find(L';')).c_str()).copyAsUTF8();
    if (name != layout)
        return std::string("the ") + what + " has the layout '" + name + "'";
    QWidget* widget = vskrinfo_test::widgetOf(dialog);
    if (widget == nullptr || !widget->isVisible())
        return std::string("the ") + what + " is not drawn";
    return "";
}
// The inspector of the tree window shows (hidden before the action) on
// the picked object.
Case inspector(Case c)
{
    c.before = [](World& w) {
        if (zel_MdiTreeDialog* tree = w.tree();
            tree != nullptr && tree->inspector() != nullptr && !tree->inspector()->isHidden())
            tree->toggleInspector();
    };
    c.effect = [](World& w) {
        zel_MdiTreeDialog* tree = w.tree();
        zel_InspectorInfo* shown = tree != nullptr ? tree->inspector() : nullptr;
        const std::string drawn = drawnBeside(shown, "ObjectEditTable", "inspector");
        if (!drawn.empty())
            return drawn;
        return shown->shownObject() == tree->currentObject() ? std::string() : "the inspector shows another object";
    };
    return c;
}
Case greyed(Case c)
{
    c.greyed = true;
    return c;
}
// Help: the viewer started with the help file.
Case help(Case c)
{
    // The record of an earlier start goes first: the effect, which the walk
    // may ask more than once, reads the record this case makes.
    c.before = [](World& world) {
        std::error_code error;
        std::filesystem::remove(std::filesystem::path(world.folder) / "viewer.txt", error);
    };
    c.effect = viewerStartedWithTheShippedHelp;
    return c;
}

// The objects made from the demo catalogue's default object that the
// project (the tree window's root) holds.
int demoPumpsOfProject(World& world)
{
    zel_PropertyObject* project = world.tree() != nullptr ? world.tree()->rootObject() : nullptr;
    if (project == nullptr)
        return -1;
    vc_Collection<zel_PropertyObject> subs;
    project->collectSubObjects(subs, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    int made = 0;
    for (std::uint32_t i = 0; i < subs.count(); ++i)
        made += std::wstring(subs.at(i)->name().asWChar()) == vskrinfo::kDemoDefaultObject ? 1 : 0;
    return made;
}
// The rows below the project that show them.
int demoPumpRows(World& world)
{
    int rows = 0;
    for (const QString& text : world.projectRowTexts())
        rows += text.contains(QString::fromWCharArray(vskrinfo::kDemoDefaultObject)) ? 1 : 0;
    return rows;
}
// One more of them in the project than before, and the tree shows them.
std::string oneMoreDemoPump(World& world)
{
    const int now = demoPumpsOfProject(world);
    if (now != world.numberBefore + 1)
        return "objects of the default object in the project " + std::to_string(world.numberBefore) + " -> " +
               std::to_string(now) + " (current object: " +
               (world.tree() != nullptr && world.tree()->currentObject() != nullptr
                    ? vc_String(world.tree()->currentObject()->name().asWChar()).copyAsUTF8()
                    : std::string("none")) +
               ")";
    const int rows = demoPumpRows(world);
    return rows == now ? ""
                       : "the tree shows " + std::to_string(rows) + " of the " + std::to_string(now) +
                             " below the project: " + utf8(world.projectRowTexts().join(QStringLiteral("|")));
}

// The object manager's pick started insert mode with the picked object.
std::string insertModeWithThePick(World&)
{
    if (zel_TreeView::dragState() != zel_TreeView::Insert)
        return "insert mode did not start";
    zel_PropertyObject* picked = zel_TreeView::draggedObject;
    if (picked == nullptr || std::wstring(picked->name().asWChar()) != vskrinfo::kDemoDefaultObject)
        return "the object to insert is not the demo's default object";
    return "";
}

// The catalogue's first article (a pump) is the object insert mode places.
std::string insertModeWithTheArticle(World&)
{
    if (zel_TreeView::dragState() != zel_TreeView::Insert)
        return "insert mode did not start";
    zel_PropertyObject* picked = zel_TreeView::draggedObject;
    if (picked == nullptr || std::string(picked->type().asChar()) != "ZEL-PUMP")
        return "the object to insert is not made from the chosen article";
    return "";
}

// In insert mode, the user clicks the project's row, then ends insert mode
// with Esc.
Case clickInInsertMode(const char* name)
{
    Case c;
    c.name = name;
    c.via = Via::Run;
    c.before = [](World& world) { world.numberBefore = demoPumpsOfProject(world); };
    c.run = [](World& world) {
        QTreeView* view = world.treeView();
        if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
            return;
        const QModelIndex project = view->model()->index(0, 0);
        const QPointF at(view->visualRect(project).center());
        QWidget* viewport = view->viewport();
        const QPointF global(viewport->mapToGlobal(at));
        QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                              Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                              Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    };
    c.effect = [](World& world) {
        const std::string wrong = oneMoreDemoPump(world);
        if (!wrong.empty())
            return wrong;
        return zel_TreeView::dragState() == zel_TreeView::Idle ? std::string() : std::string("insert mode stayed");
    };
    return c;
}

// The picked object's dialog: its name, its type and a property table
// with rows, as the user sees them while it is open.
std::string objectShown(zel_InfoObject& dialog)
{
    VWindow* name = dialog.findControl(vc_String(L"name"));
    VWindow* type = dialog.findControl(vc_String(L"objectlabel"));
    auto* table = kit_cast<zel_TableView>(dialog.findControl(vc_String(L"maintableview")));
    if (name == nullptr || name->text().empty())
        return "no name shown";
    if (type == nullptr || type->text().empty())
        return "no type shown";
    if (table == nullptr || table->rowCount() == 0)
        return "no property rows shown";
    return "";
}
Case objectDialog(Case c)
{
    c.inside = objectShown;
    c.effect = [](World& world) { return world.inside; };
    return c;
}

// The quick insert dialog shows.
std::string quickInsertShown(World& world)
{
    zel_QuickInsertDialog* dialog = world.view->quickInsertDialog();
    QWidget* widget = dialog != nullptr ? vskrinfo_test::widgetOf(dialog->loadedDialog()) : nullptr;
    if (widget == nullptr)
        widget = dialog != nullptr ? vskrinfo_test::widgetOf(dialog) : nullptr;
    return world.view->isQuickInsertShown() && widget != nullptr && widget->isVisible()
               ? ""
               : "the quick insert dialog is not shown";
}

// In the quick insert dialog the user types the demo's default object,
// picks the project's row and presses Insert; then closes the dialog.
Case quickInsert(const char* name)
{
    Case c;
    c.name = name;
    c.via = Via::Run;
    c.before = [](World& world) { world.numberBefore = demoPumpsOfProject(world); };
    c.run = [](World& world) {
        zel_QuickInsertDialog* dialog = world.view->quickInsertDialog();
        QTreeView* view = world.treeView();
        if (dialog == nullptr || view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
            return;
        view->setCurrentIndex(view->model()->index(0, 0));
        VWindow* id = dialog->findControl(vc_String(L"objectid"));
        VWindow* insert = dialog->findControl(vc_String(L"insertbutton"));
        auto* button = qobject_cast<QAbstractButton*>(vskrinfo_test::widgetOf(insert));
        if (id == nullptr || button == nullptr)
            return;
        id->setText(vskrinfo::kDemoDefaultObject);
        button->click();
        dialog->close();
    };
    c.effect = oneMoreDemoPump;
    return c;
}

// The tree window's menu bar, entry by entry.
std::vector<Case> treeWindowMenus()
{
    return {
        // Opening the demo left nothing unsaved: the start dialog comes
        // without a question; the demo project is chosen again.
        with(menu("File > Open project database...", {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"},
                  dialog("SelectStartObject")),
             [](Case& c) {
                 c.confirm = true;
                 c.effect = aTreeWindowOnTheDemoAgain;
             }),
        menu("File > Change article database...", {L"MENU_FILE", L"MENU_CHANGEARTICLEDATABASE"}, event("dialog:*")),
        with(menu("File > Open tree", {L"MENU_FILE", L"MENU_OPENTREE"}, nothing()),
             [](Case& c) { c.effect = treeWindowsMore; }),
        // The demo has no report template: the user is asked for one.
        menu("File > Export > RTF", {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_RTFPRINT"},
             event("file:Choose the report template")),
        // The table goes to a file for the viewer of the setting; the test
        // world has none, so the user is told where the file was written.
        menu("File > Export > CSV", {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_CSVPRINT"},
             event("box:No viewer could be started for the table*")),
        menu("File > Export > Excel XML", {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_EXCELXMLPRINT"},
             event("box:No viewer could be started for the table*")),
        // The exchange asks for the project's Aucotec folder first (here:
        // cancelled, nothing is written).
        menu("File > Export > Aucotec", {L"MENU_FILE", L"MENU_EXPORTMENU", L"MENU_AUCOEXPORT"}, dialog("SelectFolder")),
        menu("File > Import > CSV", {L"MENU_FILE", L"MENU_IMPORTMENU", L"MENU_CSVIMPORT"}, event("file:*")),
        menu("File > Import > Excel XML", {L"MENU_FILE", L"MENU_IMPORTMENU", L"MENU_EXCELXMLIMPORT"}, event("file:*")),
        menu("File > Import > Access", {L"MENU_FILE", L"MENU_IMPORTMENU", L"MENU_ACCESSIMPORT"},
             event("file:Access database")),
        // The folder chosen for the export was none: the import asks again.
        menu("File > Import > Aucotec", {L"MENU_FILE", L"MENU_IMPORTMENU", L"MENU_AUCOIMPORT"}, dialog("SelectFolder")),
        // The report template folders are the entries of the submenu.
        menu("File > Reports", {L"MENU_FILE", L"MENU_REPORTS"}, event("submenu:Pipes|Valves")),
        menu("File > Save", {L"MENU_FILE", L"MENU_SAVE"}, nothing()),
        // The copy dialog offers the project as the object's owner: OK
        // copies (the paste entries below take the copy); a cut the walk
        // cancels cuts nothing.
        with(menu("Edit > Copy", {L"MENU_EDIT", L"MENU_COPY"}, dialog("CopyDialog")),
             [](Case& c) { c.confirm = true; }),
        menu("Edit > Cut", {L"MENU_EDIT", L"MENU_CUT"}, dialog("CopyDialog")),
        menu("Edit > Paste", {L"MENU_EDIT", L"MENU_PASTE"}, nothing()),
        // How many copies: the user is asked for the number (here: the
        // question is cancelled, nothing is pasted).
        menu("Edit > Paste multiple", {L"MENU_EDIT", L"MENU_PASTEMULTI"}, event("dialog-qt:*")),
        menu("Edit > Delete", {L"MENU_EDIT", L"MENU_DELETE"}, dialog("DeleteQuestion")),
        // The picked row goes to the clipboard shared by every client, and
        // comes back from there as a copy beside it.
        with(menu("Edit > System copy", {L"MENU_EDIT", L"MENU_SYSTEMCOPY"}, dialog("CopyDialog")),
             [](Case& c) {
                 c.confirm = true;
                 c.effect = onTheSharedClipboard;
             }),
        with(menu("Edit > System paste", {L"MENU_EDIT", L"MENU_SYSTEMPASTE"}, nothing()),
             [](Case& c) {
                 // Into the project, beside the copied row.
                 c.before = [](World& w) {
                     w.numberBefore = int(w.projectRowTexts().size());
                     if (QTreeView* view = w.treeView(); view != nullptr && view->model() != nullptr)
                         view->setCurrentIndex(view->model()->index(0, 0));
                 };
                 c.effect = [](World& w) {
                     const QStringList rows = w.projectRowTexts();
                     return int(rows.size()) > w.numberBefore
                                ? std::string()
                                : "no new row below the project: " + utf8(rows.join(QLatin1Char('|')));
                 };
             }),
        menu("Edit > Search objects...", {L"MENU_EDIT", L"MENU_SEARCHOBJS"}, event("dialog:*")),
        // The user's clipboard in the clipboard database, in a tree window of its own.
        with(menu("Edit > Show clipboard > Project clipboard",
                  {L"MENU_EDIT", L"MENU_SHOWCLIPBOARD", L"MENU_SHOWPRJCLIPBOARD"}, nothing()),
             [](Case& c) { c.effect = treeWindowsMore; }),
        menu("Edit > Work copy", {L"MENU_EDIT", L"MENU_WORK_COPY"}, event("submenu:+")),
        // The demo's network has a second project database to check out to.
        offersACheckOutTarget(menu("Edit > Work copy > Check out", {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_OUT"},
                                   dialog("CheckOut"))),
        // The demo project is no work copy: nothing to check in, and no run.
        onTheProject(menu("Edit > Work copy > Check in", {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_IN"},
                          boxOf(L"INFO_NOTHINGCHECKEDOUT"))),
        onTheProject(menu("Edit > Work copy > Synchronise", {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_SYNC"},
                          boxOf(L"INFO_NOTHINGCHECKEDOUT"))),
        menu("Edit > Work copy > Check copy", {L"MENU_EDIT", L"MENU_WORK_COPY", L"MENU_CHECK_COPY"},
             dialog("CheckCopy")),
        menu("Tree > Edit tree definition", {L"MENU_TREE", L"MENU_EDITTREEDEF"}, dialog("TreeDefinitions")),
        layer(menu("Tree > Next layer", {L"MENU_TREE", L"MENU_LAYERNEXT"}, nothing()), +1),
        layer(menu("Tree > Previous layer", {L"MENU_TREE", L"MENU_LAYERPREV"}, nothing()), -1),
        layer(menu("Tree > All layers", {L"MENU_TREE", L"MENU_LAYERALL"}, nothing()), +1),
        objectDialog(menu("Tree > Edit object...", {L"MENU_TREE", L"MENU_OBJECTEDIT"}, dialog("ZElHTObject"))),
        // Before Up/down turns the tree upwards, so that the new objects show
        // below the project; and before the object manager's window, so that
        // nothing has registered the session's object manager yet.
        with(menu("Tree > Quick object insert", {L"MENU_TREE", L"MENU_QUICKOBJECTINSERT"}, nothing()),
             [](Case& c) { c.effect = quickInsertShown; }),
        quickInsert("Quick object insert: Insert makes the typed object below the picked row"),
        // The user picks the demo's default object (Insert), then clicks a row.
        with(menu("Tree > Object manager (single)", {L"MENU_TREE", L"MENU_OBJECTMANAGERSINGLE"},
                  dialog("Object-Manager")),
             [](Case& c) {
                 c.dialogButton = L"insertonlysymbol";
                 c.effect = insertModeWithThePick;
             }),
        clickInInsertMode("Tree: a click in insert mode makes the picked object below the row"),
        menu("Tree > Object manager (multi)", {L"MENU_TREE", L"MENU_OBJECTMANAGERMULTI"}, dialog("Object-Manager")),
        // The objects inserted are stored: the later entries find nothing unsaved.
        menu("File > Save, the inserted objects", {L"MENU_FILE", L"MENU_SAVE"}, nothing()),
        menu("Tree > Selector", {L"MENU_TREE", L"MENU_SELECTORSINGLE"}, dialog("CatalogueSelector")),
        // The object manager the entries above registered makes the chosen
        // article an object, which insert mode then places.
        with(menu("Tree > Selector, an article chosen", {L"MENU_TREE", L"MENU_SELECTORSINGLE"},
                  dialog("CatalogueSelector")),
             [](Case& c) {
                 c.confirm = true;
                 c.effect = insertModeWithTheArticle;
             }),
        with(key("Tree: Esc ends insert mode", Qt::Key_Escape, Qt::NoModifier, nothing()),
             [](Case& c) {
                 c.effect = [](World&) {
                     return zel_TreeView::dragState() == zel_TreeView::Idle ? std::string() : "insert mode goes on";
                 };
             }),
        // The picked object has no graphics: nothing to zoom to, pan to or
        // preview (a drawing or an object with graphics enables them).
        greyed(menu("Tree > Zoom", {L"MENU_TREE", L"MENU_ZOOM"}, event("greyed"))),
        greyed(menu("Tree > Pan", {L"MENU_TREE", L"MENU_PAN"}, event("greyed"))),
        greyed(menu("Tree > Preview", {L"MENU_TREE", L"MENU_PREVIEW"}, event("greyed"))),
        menu("Tree > Up/down", {L"MENU_TREE", L"MENU_UPDOWN"}, nothing()),
        toggles(menu("Tree > Sorted", {L"MENU_TREE", L"MENU_TREESORTED"}, nothing()),
                {L"MENU_TREE", L"MENU_TREESORTED"}),
        inspector(menu("Tree > Inspector", {L"MENU_TREE", L"MENU_INSPECTOR"}, nothing())),
        menu("Tree > Tree type", {L"MENU_TREE", L"MENU_TREETYPE"}, event("submenu:+")),
        menu("Tree > Table shows only leaves", {L"MENU_TREE", L"MENU_TABLESHOWONLYLEAF"}, nothing()),
        menu("Tree > Refresh", {L"MENU_TREE", L"MENU_ACTUAL"}, nothing()),
        menu("Extra", {L"MENU_EXTRA"}, event("submenu:+")),
        // A second window to arrange.
        with(menu("File > Open tree, to arrange two", {L"MENU_FILE", L"MENU_OPENTREE"}, nothing()),
             [](Case& c) { c.effect = treeWindowShown; }),
        with(menu("Window > Cascade", {L"MENU_WINDOW", L"MENU_CASCADE"}, nothing()),
             [](Case& c) { c.effect = cascaded; }),
        with(menu("Window > Tile horizontally", {L"MENU_WINDOW", L"MENU_TILEHORI"}, nothing()),
             [](Case& c) { c.effect = [](World& w) { return tiled(w, true); }; }),
        with(menu("Window > Tile vertically", {L"MENU_WINDOW", L"MENU_TILEVERT"}, nothing()),
             [](Case& c) { c.effect = [](World& w) { return tiled(w, false); }; }),
        menu("Window > Arrange icons", {L"MENU_WINDOW", L"MENU_ARRANGE"}, nothing()),
        // The main tree window closes only after the user agreed: No keeps it.
        with(menu("Window > Close, the main tree window, answered No", {L"MENU_WINDOW", L"MENU_CLOSE"}, event("box:*")),
             [](Case& c) {
                 c.answer = L"TEXT_NO";
                 c.effect = [](World& w) {
                     return w.treeWindows() == w.treeWindowsBefore ? std::string() : "the window closed";
                 };
             }),
        help(menu("Help > Contents", {L"MENU_HELP", L"MENU_CONTENTS"}, nothing())),
        // Everything was saved: the database closes without a question.
        with(menu("File > Close project database", {L"MENU_FILE", L"MENU_CLOSEPROJECTDATABASE"}, nothing()),
             [](Case& c) { c.effect = databaseClosed; }),
    };
}

// The tree window's tool bar, its keys and right clicks.
std::vector<Case> treeWindowToolBarKeysAndRightClicks()
{
    return {
        with(tool("Tool bar: open project database", L"MDI_TOOLTIP_OPENDATABASE", dialog("SelectStartObject")),
             [](Case& c) {
                 c.confirm = true;
                 c.effect = aTreeWindowOnTheDemoAgain;
             }),
        tool("Tool bar: save", L"MDI_TOOLTIP_SAVE", nothing()),
        with(tool("Tool bar: open tree", L"MDI_TOOLTIP_OPENTREE", nothing()),
             [](Case& c) { c.effect = treeWindowsMore; }),
        layer(tool("Tool bar: next layer", L"MDI_TOOLTIP_NEXTLAYER", nothing()), +1),
        layer(tool("Tool bar: previous layer", L"MDI_TOOLTIP_PREVLAYER", nothing()), -1),
        layer(tool("Tool bar: all layers", L"MDI_TOOLTIP_ALLLAYER", nothing()), +1),
        objectDialog(tool("Tool bar: edit object", L"MDI_TOOLTIP_OBJECTEDIT", dialog("ZElHTObject"))),
        tool("Tool bar: object manager (single)", L"MDI_TOOLTIP_OBJECTMANAGERSINGLE", dialog("Object-Manager")),
        tool("Tool bar: object manager (multi)", L"MDI_TOOLTIP_OBJECTMANAGERMULTI", dialog("Object-Manager")),
        tool("Tool bar: selector", L"MDI_TOOLTIP_SELECTORSINGLE", dialog("CatalogueSelector")),
        tool("Tool bar: only sub-objects", L"MDI_TOOLTIP_ONLYSUB", nothing()),
        inspector(tool("Tool bar: inspector", L"MDI_TOOLTIP_INSPECTOR", nothing())),
        with(tool("Tool bar: viewer", L"MDI_TOOLTIP_VIEWER", nothing()),
             [](Case& c) {
                 c.before = [](World& w) {
                     if (zel_MdiTreeDialog* tree = w.tree();
                         tree != nullptr && tree->viewer() != nullptr && !tree->viewer()->isHidden())
                         tree->toggleViewer();
                 };
                 c.effect = [](World& w) {
                     return drawnBeside(w.tree() != nullptr ? w.tree()->viewer() : nullptr, "HLV_Viewer", "viewer");
                 };
             }),
        // The menu's check mark follows the button: the menu is prepared when it opens.
        toggles(tool("Tool bar: sorted", L"MDI_TOOLTIP_TREESORTED", nothing()), {L"MENU_TREE", L"MENU_TREESORTED"}),
        tool("Tool bar: search in project", L"MDI_TOOLTIP_SEARCHPROJECT", dialog("SearchReplace")),
        help(tool("Tool bar: help", L"MDI_TOOLTIP_HELP", nothing())),
        objectDialog(key("Tree: Enter", Qt::Key_Return, Qt::NoModifier, dialog("ZElHTObject"))),
        key("Tree: F3", Qt::Key_F3, Qt::NoModifier, dialog("SearchReplace")),
        inspector(key("Tree: Ctrl+I", Qt::Key_I, Qt::ControlModifier, nothing())),
        // The picked row has no owner to offer: no copy dialog (one would be confirmed).
        with(key("Tree: Ctrl+C", Qt::Key_C, Qt::ControlModifier, nothing()), [](Case& c) { c.confirm = true; }),
        with(key("Tree: Ctrl+V", Qt::Key_V, Qt::ControlModifier, nothing()),
             [](Case& c) {
                 c.before = pickTheProject;
                 c.effect = pastedACopy;
             }),
        key("Tree: menu key", Qt::Key_Menu, Qt::NoModifier, event("popup:+")),
        rightClick("Tree: right click on a row", Via::TreeContext),
        rightClick("Table: right click on a row", Via::TableContext),
        // The table's own menu, Print: the print dialog (cancelled here).
        with(rightClick("Table: title menu > Print", Via::Run),
             [](Case& c) {
                 c.run = rightClickOnTheTableTitle;
                 c.popupChoice = L"MENU_PRINT";
                 c.expected = dialog("TablePrint");
             }),
        key("Tree: Delete", Qt::Key_Delete, Qt::NoModifier, dialog("DeleteQuestion")),
    };
}

// The main view's own menus and tool bar, once every tree window is closed.
std::vector<Case> mainViewMenusAndToolBar()
{
    return {
        // Close all takes the main tree window too: it asks first (here:
        // Yes); the last tree window takes the project database with it
        // (what was changed is stored).
        with(menu("Window > Close all", {L"MENU_WINDOW", L"MENU_CLOSEALL"}, boxOf(L"Q1004_CLOSELASTTREE")),
             [](Case& c) {
                 c.answer = L"TEXT_YES";
                 c.effect = databaseClosed;
             }),
        // The demo's user is no administrator: the initialisation is refused
        // with a warning (an administrator chooses the definition folder).
        menu("Main: File > Re-initialise project database", {L"MENU_FILE", L"MENU_REINITPROJECTDATABASE"},
             boxOf(L"SYSWARNING_NOADMINRIGHTS")),
        menu("Main: File > Change article database", {L"MENU_FILE", L"MENU_CHANGEARTICLEDATABASE"},
             dialog("Databaseselection")),
        menu("Main: File > Save", {L"MENU_FILE", L"MENU_SAVE"}, nothing()),
        tool("Main tool bar: save", L"MDI_TOOLTIP_SAVE", nothing()),
        help(menu("Main: Help > Contents", {L"MENU_HELP", L"MENU_CONTENTS"}, nothing())),
        help(tool("Main tool bar: help", L"MDI_TOOLTIP_HELP", nothing())),
        // The start dialog, cancelled: the database stays closed.
        with(tool("Main tool bar: open project database", L"MDI_TOOLTIP_OPENDATABASE", dialog("SelectStartObject")),
             [](Case& c) { c.effect = databaseClosed; }),
        // The start dialog on the demo project, confirmed: a tree window on it.
        with(menu("Main: File > Open project database", {L"MENU_FILE", L"MENU_OPENPROJECTDATABASE"},
                  dialog("SelectStartObject")),
             [](Case& c) {
                 c.confirm = true;
                 c.effect = treeWindowsMore;
             }),
        with(menu("Main: File > New tree window", {L"MENU_FILE", L"MENU_OPENTREE"}, nothing()),
             [](Case& c) { c.effect = treeWindowsMore; }),
        with(menu("Main: Window > Close all again", {L"MENU_WINDOW", L"MENU_CLOSEALL"}, boxOf(L"Q1004_CLOSELASTTREE")),
             [](Case& c) {
                 c.answer = L"TEXT_YES";
                 c.effect = databaseClosed;
             }),
        with(tool("Main tool bar: open project database, confirmed", L"MDI_TOOLTIP_OPENDATABASE",
                  dialog("SelectStartObject")),
             [](Case& c) {
                 c.confirm = true;
                 c.effect = treeWindowsMore;
             }),
        // Opening the demo leaves nothing unsaved: the database closes
        // without a question (one that came would be cancelled, and the
        // database would stay open).
        with(menu("Main: File > Close project database", {L"MENU_FILE", L"MENU_CLOSEPROJECTDATABASE"}, nothing()),
             [](Case& c) { c.effect = databaseClosed; }),
    };
}

// The tables, each walked in one run of the program (the cases of a table
// follow each other as a user's actions do); every case is a test of its
// own, the first of a table to run walks the table.
struct Table {
    const char* name;
    std::vector<Case> (*cases)();
};
const Table kTables[] = {
    {"TreeWindowMenus", treeWindowMenus},
    {"TreeWindowToolBarKeysAndRightClicks", treeWindowToolBarKeysAndRightClicks},
    {"MainViewMenusAndToolBar", mainViewMenusAndToolBar},
};

struct Action {
    std::size_t table;
    std::size_t index;
};

void PrintTo(const Action& action, std::ostream* out)
{
    *out << kTables[action.table].name << " #" << action.index;
}

std::vector<Action> everyAction()
{
    std::vector<Action> actions;
    for (std::size_t t = 0; t < std::size(kTables); ++t)
        for (std::size_t i = 0; i < kTables[t].cases().size(); ++i)
            actions.push_back({t, i});
    return actions;
}

std::string testNameOf(const testing::TestParamInfo<Action>& info)
{
    return std::string(kTables[info.param.table].name) + "_" +
           caseWords(kTables[info.param.table].cases()[info.param.index].name);
}

// The walk of every entry finds here the cases that take the entries it
// leaves to these tables.
const WalkedTableRegistration kWalkedTables[] = {
    WalkedTableRegistration({"EveryEntry/InfoUserAction.ShowsTheUserItsEffect/TreeWindowMenus", treeWindowMenus, true}),
    WalkedTableRegistration({"EveryEntry/InfoUserAction.ShowsTheUserItsEffect/TreeWindowToolBarKeysAndRightClicks",
                             treeWindowToolBarKeysAndRightClicks, true}),
    WalkedTableRegistration(
        {"EveryEntry/InfoUserAction.ShowsTheUserItsEffect/MainViewMenusAndToolBar", mainViewMenusAndToolBar, true}),
};

class InfoUserAction : public InfoUserTest, public testing::WithParamInterface<Action> {
protected:
    static std::map<std::size_t, Walked>& walkedTables()
    {
        static std::map<std::size_t, Walked> walked;
        return walked;
    }
};

TEST_P(InfoUserAction, ShowsTheUserItsEffect)
{
    const Action action = GetParam();
    std::map<std::size_t, Walked>& walked = walkedTables();
    if (walked.count(action.table) == 0) {
        makeDemo(12);
        walked[action.table] = run(kTables[action.table].cases());
    }
    const Walked& table = walked[action.table];
    expectWalked(table);
    const std::vector<Case> cases = kTables[action.table].cases();
    ASSERT_LT(action.index, table.results.size());
    expectCase(cases[action.index], table.results[action.index]);
}

INSTANTIATE_TEST_SUITE_P(EveryEntry, InfoUserAction, testing::ValuesIn(everyAction()), testNameOf);

// Edit > Delete on the picked object: the delete question, its cancel
// button keeps it; OK takes it from the tree; File > Save stores that, and the program started again
// shows the project without it.
TEST_F(InfoUserTest, AnObjectDeletedAndSavedIsGoneAfterARestart)
{
    auto kept = [](World& world) {
        return world.projectRowTexts().contains(world.pickedBefore)
                   ? std::string()
                   : "the object was deleted although the question was cancelled";
    };
    auto gone = [](World& world) {
        return world.projectRowTexts().contains(world.pickedBefore) ? "the object is still in the tree" : std::string();
    };
    QString deleted;
    makeDemo(12);
    const std::vector<Case> first = {
        with(menu("Edit > Delete, cancelled", {L"MENU_EDIT", L"MENU_DELETE"}, dialog("DeleteQuestion")),
             [&](Case& c) { c.effect = kept; }),
        with(menu("Edit > Delete, confirmed", {L"MENU_EDIT", L"MENU_DELETE"}, dialog("DeleteQuestion")),
             [&](Case& c) {
                 c.confirm = true;
                 c.effect = [&deleted, gone](World& world) {
                     deleted = world.pickedBefore;
                     return gone(world);
                 };
             }),
        menu("File > Save", {L"MENU_FILE", L"MENU_SAVE"}, nothing()),
    };
    const Walked walked = run(first);
    expectWalked(walked);
    for (std::size_t i = 0; i < first.size(); ++i)
        expectCase(first[i], walked.results[i]);
    ASSERT_FALSE(deleted.isEmpty());
    Case again;
    again.name = "after a restart: the deleted object is not in the project";
    again.via = Via::Run;
    again.expected = nothing();
    again.effect = [&deleted](World& world) {
        return world.projectRowTexts().contains(deleted) ? "still stored: " + utf8(deleted) : std::string();
    };
    const Walked restarted = run({again});
    expectWalked(restarted);
    expectCase(again, restarted.results.front());
}

// Edit > Copy on a plant object of the project, then Edit > Paste with the
// project's row current: the copy is a second row of that name below the
// project, and Ctrl+V pastes another one.
TEST_F(InfoUserTest, AnObjectCopiedAndPastedUnderTheProjectIsThere)
{
    auto copies = std::make_shared<QString>();
    const auto countOf = [copies](World& world) { return static_cast<int>(world.projectRowTexts().count(*copies)); };
    makeDemo(12);
    const std::vector<Case> cases = {
        // An object the project holds by no structure link has no owner to
        // offer: it is copied without the copy dialog (one would be confirmed).
        with(menu("Edit > Copy, the project's last object", {L"MENU_EDIT", L"MENU_COPY"}, nothing()),
             [copies](Case& c) {
                 c.confirm = true;
                 c.before = [copies](World& world) {
                     QTreeView* view = world.treeView();
                     if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
                         return;
                     const QModelIndex project = view->model()->index(0, 0);
                     const int rows = view->model()->rowCount(project);
                     if (rows == 0)
                         return;
                     view->setCurrentIndex(view->model()->index(rows - 1, 0, project));
                     *copies = view->currentIndex().data().toString();
                 };
             }),
        with(menu("Edit > Paste, below the project", {L"MENU_EDIT", L"MENU_PASTE"}, nothing()),
             [countOf](Case& c) {
                 c.before = pickTheProject;
                 c.effect = [countOf](World& world) {
                     const int n = countOf(world);
                     return n == 2 ? std::string() : std::to_string(n) + " rows of that name below the project";
                 };
             }),
        with(key("Ctrl+V, below the project", Qt::Key_V, Qt::ControlModifier, nothing()),
             [countOf](Case& c) {
                 c.before = pickTheProject;
                 c.effect = [countOf](World& world) {
                     const int n = countOf(world);
                     return n == 3 ? std::string() : std::to_string(n) + " rows of that name below the project";
                 };
             }),
    };
    const Walked walked = run(cases);
    expectWalked(walked);
    ASSERT_FALSE(copies->isEmpty()) << "no object below the project to copy";
    for (std::size_t i = 0; i < cases.size(); ++i)
        expectCase(cases[i], walked.results[i]);
}

// A plant object of the project dragged with Ctrl held onto the project's
// row: a copy of it is below the project, as the user sees the tree.
TEST_F(InfoUserTest, AnObjectDraggedWithCtrlOntoTheProjectIsCopiedThere)
{
    auto copied = std::make_shared<QString>();
    makeDemo(12);
    Case drag;
    drag.name = "Ctrl+drag of the project's last object onto the project";
    drag.via = Via::Run;
    drag.expected = nothing();
    drag.run = [copied](World& world) {
        QTreeView* rows = world.treeView();
        zel_TreeView* view = world.tree() != nullptr ? world.tree()->treeView() : nullptr;
        if (rows == nullptr || rows->model() == nullptr || view == nullptr || view->treeControl() == nullptr)
            return;
        const QModelIndex projectRow = rows->model()->index(0, 0);
        const int count = rows->model()->rowCount(projectRow);
        if (count == 0)
            return;
        rows->setCurrentIndex(rows->model()->index(count - 1, 0, projectRow));
        *copied = rows->currentIndex().data().toString();
        zel_PropertyObject* object = view->selectedObject();
        rows->setCurrentIndex(projectRow);
        zel_PropertyObject* project = view->selectedObject();
        zel_TreeControl* control = view->treeControl();
        const auto pointOf = [control](zel_PropertyObject* shown) {
            const zel_TreeHandle handle = control->handleOfObject(shown);
            ui::TreeNodes& nodes = control->nodes();
            nodes.ensureVisible(handle);
            const ui::TreeMetrics& m = nodes.metrics();
            return std::pair<int, int>{(nodes.depth(handle) + 1) * m.indent + 1,
                                       nodes.rowInView(handle) * m.rowHeight + m.rowHeight / 2};
        };
        if (object == nullptr || project == nullptr)
            return;
        const auto from = pointOf(object);
        const auto to = pointOf(project);
        ui::Core& core = ui::Core::instance();
        core.setKeyDown(ui::kKeyControl, true);
        core.setKeyDown(1, true);  // the left button
        core.leftButtonDown(control->handle(), from.first, from.second);
        core.mouseMove(control->handle(), to.first, to.second);
        core.setKeyDown(1, false);
        core.leftButtonUp(control->handle(), to.first, to.second);
        core.setKeyDown(ui::kKeyControl, false);
    };
    drag.effect = [copied](World& world) {
        const int n = static_cast<int>(world.projectRowTexts().count(*copied));
        return n == 2 ? std::string() : std::to_string(n) + " rows of that name below the project";
    };
    const Walked walked = run({drag});
    expectWalked(walked);
    ASSERT_FALSE(copied->isEmpty()) << "no object below the project to drag";
    expectCase(drag, walked.results.front());
}

// ===== what tests install, and what the program's start-up installs =====

// After the program's own start-up, with its main view shown: every row
// that says its service is installed and can be asked is; every row that
// says it is not is not (else the row is outdated); a row that cannot be
// asked says how it is known.
TEST_F(InfoUserTest, TheStartUpInstallsWhatTheListSays)
{
    std::map<std::string, bool> answers;
    Case probe;
    probe.name = "the services asked with the main view shown";
    probe.via = Via::Run;
    probe.expected = nothing();
    probe.run = [&answers](World&) {
        for (const vskrinfo_services::Service& service : vskrinfo_services::services())
            if (service.installed)
                answers[service.name] = service.installed();
    };
    makeDemo(12);
    expectWalked(run({probe}));
    for (const vskrinfo_services::Service& service : vskrinfo_services::services()) {
        SCOPED_TRACE(service.name);
        const std::string why = service.why;
        EXPECT_FALSE(why.empty());
        // A row that says its service is installed is asked.
        if (service.installedByStartUp) {
            EXPECT_TRUE(service.installed) << "a row that says the start-up installs it needs a probe";
        }
        if (service.installed) {
            ASSERT_EQ(answers.count(service.name), 1u) << "not asked";
            EXPECT_EQ(answers[service.name], service.installedByStartUp)
                << (service.installedByStartUp ? "the row says the start-up installs it; it is not installed"
                                               : "installed now: the row is outdated, say so in the list");
        }
        if (!service.installedByStartUp) {
            EXPECT_TRUE(why.rfind(vskrinfo_services::kNotYet, 0) == 0 ||
                        why.rfind(vskrinfo_services::kBuiltIn, 0) == 0 ||
                        why.rfind(vskrinfo_services::kNotOnLinux, 0) == 0 || why.rfind("not a service", 0) == 0)
                << "a service not installed says \"" << vskrinfo_services::kNotYet << "<what the user sees>\"";
        }
    }
}

// The installs made in tests, found in the source tree now: each has a row.
TEST(InstalledServicesList, HasARowForEveryInstallMadeInATest)
{
    const std::filesystem::path source = VSKR_SOURCE_DIR;
    ASSERT_TRUE(std::filesystem::is_directory(source / "vskrinfo")) << source;
    const std::regex qualified(R"(\b([A-Za-z_]\w*)::(install|set\w*(Hook|Dialogs?|Factory)|register\w*)\s*\()");
    const std::regex hook(R"((^|[^\w:.>])(set\w*Hook)\s*\()");
    // Setters of a context's services called on its instance ("Class::
    // instance().setter", "Class::current()->setter"), and on an object of
    // any other name (found as "*::setter", the row of any class with that
    // setter); a call without arguments asks. Read by hand: regular
    // expressions over every such line took seconds.
    const auto servicesOnObjects = [](const std::string& window, std::map<std::string, std::string>& into,
                                      const std::string& file) {
        static const char* const kSuffixes[] = {"Hook",      "Dialog",      "Dialogs",     "Factory", "Listener",
                                                "Interface", "HostCommand", "Application", "Services"};
        const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
        for (std::size_t at = window.find("set"); at != std::string::npos; at = window.find("set", at + 3)) {
            // What stands before: "." or "->", after optional blanks.
            std::size_t before = at;
            while (before > 0 && std::isspace(static_cast<unsigned char>(window[before - 1])))
                --before;
            std::size_t objectEnd = 0;
            if (before >= 1 && window[before - 1] == '.')
                objectEnd = before - 1;
            else if (before >= 2 && window[before - 1] == '>' && window[before - 2] == '-')
                objectEnd = before - 2;
            else
                continue;
            std::size_t nameEnd = at + 3;
            while (nameEnd < window.size() && word(window[nameEnd]))
                ++nameEnd;
            const std::string name = window.substr(at, nameEnd - at);
            if (std::none_of(std::begin(kSuffixes), std::end(kSuffixes), [&name](const char* suffix) {
                    const std::size_t n = std::strlen(suffix);
                    return name.size() > 3 + n - 1 && name.compare(name.size() - n, n, suffix) == 0;
                }))
                continue;
            std::size_t open = nameEnd;
            while (open < window.size() && std::isspace(static_cast<unsigned char>(window[open])))
                ++open;
            if (open >= window.size() || window[open] != '(')
                continue;
            std::size_t argument = open + 1;
            while (argument < window.size() && std::isspace(static_cast<unsigned char>(window[argument])))
                ++argument;
            if (argument >= window.size() || window[argument] == ')')
                continue;
            while (objectEnd > 0 && std::isspace(static_cast<unsigned char>(window[objectEnd - 1])))
                --objectEnd;
            // "Class::instance()" or "Class::current()", else a plain name.
            std::string object;
            for (const char* accessor : {"::instance()", "::current()"}) {
                const std::size_t n = std::strlen(accessor);
                if (objectEnd >= n && window.compare(objectEnd - n, n, accessor) == 0) {
                    std::size_t classBegin = objectEnd - n;
                    while (classBegin > 0 && word(window[classBegin - 1]))
                        --classBegin;
                    object = window.substr(classBegin, objectEnd - n - classBegin);
                }
            }
            if (!object.empty()) {
                into.emplace(object + "::" + name, file);
                continue;
            }
            std::size_t objectBegin = objectEnd;
            while (objectBegin > 0 && word(window[objectBegin - 1]))
                --objectBegin;
            if (objectBegin < objectEnd && (objectBegin == 0 || window[objectBegin - 1] != ':'))
                into.emplace("*::" + name, file);
        }
    };
    std::map<std::string, std::string> found;  // name -> a file that has it
    // The rows without a probe whose service is not installed: calls of
    // them outside tests, which would make the row wrong.
    std::map<std::string, std::string> calledOutsideTests;
    std::vector<std::string> unprobed;
    for (const vskrinfo_services::Service& service : vskrinfo_services::services())
        if (!service.installed && !service.installedByStartUp &&
            std::string(service.why).rfind("not a service", 0) != 0)
            unprobed.push_back(service.name);
    std::size_t files = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(source);
         it != std::filesystem::recursive_directory_iterator(); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.rfind("build", 0) == 0 || name == ".git" || name == "artefacts")) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string relative = std::filesystem::relative(it->path(), source).generic_string();
        if (relative.find("/tests/") == std::string::npos && relative.rfind("tests/", 0) != 0) {
            if (relative.rfind("fuzz/", 0) == 0 || relative.rfind("tools/", 0) == 0 || relative.rfind("bench", 0) == 0)
                continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::string text(static_cast<std::size_t>(it->file_size()), '\0');
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            // A call, not the definition (which has its result type before it).
            for (const std::string& name : unprobed)
                for (std::size_t at = text.find(name + "("); at != std::string::npos;
                     at = text.find(name + "(", at + 1)) {
                    std::size_t before = at;
                    while (before > 0 && std::isspace(static_cast<unsigned char>(text[before - 1])))
                        --before;
                    if (before == 0 ||
                        !(std::isalnum(static_cast<unsigned char>(text[before - 1])) || text[before - 1] == '_'))
                        calledOutsideTests.emplace(name, relative);
                }
            continue;
        }
        ++files;
        std::ifstream in(it->path());
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(std::move(line));
        // The patterns run only where a line names a candidate (a name is
        // never split over lines; its opening parenthesis may be on the
        // next line, so that line is searched with it): the regular
        // expressions over whole files took most of this test's time.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const bool qualifiedCandidate =
                line.find("::install") != std::string::npos || line.find("::set") != std::string::npos ||
                line.find("::register") != std::string::npos || line.find("Hook") != std::string::npos;
            const bool objectCandidate =
                line.find(".set") != std::string::npos || line.find("->set") != std::string::npos;
            if (!qualifiedCandidate && !objectCandidate)
                continue;
            const std::string window = i + 1 < lines.size() ? line + "\n" + lines[i + 1] : line;
            if (objectCandidate)
                servicesOnObjects(window, found, relative);
            if (!qualifiedCandidate)
                continue;
            for (std::sregex_iterator m(window.begin(), window.end(), qualified), end; m != end; ++m)
                if ((*m)[2].str().rfind("registered", 0) != 0)
                    found.emplace((*m)[1].str() + "::" + (*m)[2].str(), relative);
            for (std::sregex_iterator m(window.begin(), window.end(), hook), end; m != end; ++m)
                found.emplace((*m)[2].str(), relative);
        }
    }
    for (const auto& [name, file] : calledOutsideTests)
        ADD_FAILURE() << name << " is called in " << file
                      << ": the row says it is not installed; give it a probe or settle it";
    EXPECT_GT(files, 100u) << "the tests of the tree were read";
    std::set<std::string> rows;
    for (const vskrinfo_services::Service& service : vskrinfo_services::services())
        EXPECT_TRUE(rows.insert(service.name).second) << "two rows for " << service.name;
    // A setter found on an object of unknown class is any row's of that name.
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    for (const auto& [name, file] : found) {
        std::size_t matching = rows.count(name);
        if (name.rfind("*::", 0) == 0)
            for (const std::string& row : rows)
                matching += endsWith(row, name.substr(1)) ? 1 : 0;
        EXPECT_GE(matching, 1u) << name << " (installed in " << file
                                << ") has no row in vskrinfo/tests/installed_services.h";
    }
    for (const std::string& row : rows) {
        const std::size_t colons = row.rfind("::");
        const bool byObject = colons != std::string::npos && found.count("*" + row.substr(colons)) > 0;
        EXPECT_TRUE(found.count(row) == 1 || byObject) << row << ": no test installs it any more; the row goes";
    }
}

}  // namespace vskrinfo_user_test
