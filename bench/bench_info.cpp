// bench_info: the information program vskr_info at scale, run through its
// own main function (vskrinfo::programMain, what vskr_info's main calls) on
// Qt's screenless platform, on the demo database as scripts/run-info makes
// it, and walked as a user walks it:
//   1. the start dialog shown (from the call of the program's main);
//   2. the database network opened row by row down to the demo project;
//   3. OK pressed: the main view with its tree window on the project;
//   4. the project's row expanded in the tree;
//   5. the node "Big" picked in the tree (its table shows its 100 units);
//   6. "All depths" pressed (the tool button): the table of the 10,000
//      objects below the node;
//   7. the table sorted by the names, 8. filtered through the comment
//      column's filter button, every kind of choice of its list in turn
//      from the table of all rows: "Unit 7", "(All)" again, "(Empty)", "(Not
//      empty)" and "(User-defined...)" with "= Unit 7" given in its dialog,
//      each timed from the list's opening; 9. summed by the comments (the
//      column head's context menu, "Sort up", "Sum");
//  10. Tree > Edit object... on the node: the object dialog shown;
//  11. the sums switched off again (not timed), the project's row picked
//      with All depths still on: the table of every object below the
//      project, the demo's own objects with their empty comments and "last
//      changed by" among them (about as many rows as the demo's size), then
//  12. sorted by the names, 13. filtered by every kind of choice and 14.
//      summed by the comments, as on the node's table.
// Each step is delivered as the user's input comes: Qt's own widgets for the
// start dialog's rows and buttons, the tree's rows, the tool button and the
// menu bar; the kit's input call for the column head's right button (what
// the presenter hands on), and the context menu's entry chosen in the Qt
// menu that shows. The filter buttons take no input on Qt (hidden kit
// windows behind the filter row of the column heads): their own calls are
// made (openList, chooseEntry). Each step is timed from its input until what
// it shows is there and the posted work is done, with the store's reads of
// the step (objects faulted in one by one and objects brought by group
// reads) and the objects it shows (tree rows and table rows).
// BENCH_INFO_FAULTS=<step key> (start, network, mainview, expand, pick,
// alldepths, sort, filter, filterall, filterempty, filternotempty,
// filteruser, sum, dialog, projectdepths, projectsort, projectfilter and
// its choices as the node's, projectsum) prints the classes of the objects
// that step faulted in one by one. BENCH_INFO_MARKS=1 prints each step's
// span on the monotonic clock (to cut a perf profile into the steps).
//
// The reference of each step, in the same run after the program ended: a
// fresh session reading the same objects in one group read (by their LOIDs,
// as the step recorded them), then the values of the table's columns
// straight from their stored values. Sorting, filtering and summing work on the table's
// rows: their reference is the read of those rows. Each step with a table
// has a second reference, SQLite's full scan of as many rows of the same
// file (the LOID, class and stored bytes of each), in the same run.
//
// The demo: vskr_demodb makes the project "Demo" of <size> world objects in
// "demo.prj", then this bench files the plant "Big" at the project's top
// level with 100 units ("U-<u>", areas) of 99 objects each ("B-<i>": pipes,
// pumps and valves with a description, a line tag and a comment "Unit
// <i % 20>"), 10,000 objects below it; then vskr_infodemo makes the database
// one the start dialog lists and records the account as its user (as
// scripts/run-info does). Kept in the data folder between runs, one folder
// per size; --rebuild makes it again.
//
// Usage: bench_info [--sizes=100000] [--data=<folder>] [--rebuild]
// Exit 1 when a step fails (or the program does), 2 for a usage error.
//
// Each size runs in a process of its own (the program's start-up is once per
// process): this one starts itself with --make=<size> and --measure=<size>.

#include "bench_clock.h"
#include "bench_demo_environment.h"
#include "bench_machine.h"
#include "bench_sqlite_scan.h"

#include "PClass.h"
#include "PDOM.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VskrInfo.h"
#include "VskrInfoDemo.h"
#include "engine/session.h"
#include "gi_SelectStartObjectDialog.h"
#include "kit.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "schema_registration.h"
#include "ui_Core.h"
#include "ui_QtPresenter.h"
#include "ui_Tree.h"
#include "vc_String.h"
#include "zel_AutoFilterDialog.h"
#include "zel_InfoObject.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_PersistentObject.h"
#include "zel_Project.h"
#include "zel_PropertyFormat.h"
#include "zel_PropertyObject.h"
#include "zel_PropertyValueBox.h"
#include "zel_SelectListButton.h"
#include "zel_String.h"
#include "zel_Table.h"
#include "zel_TableLabel.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_TreeItem.h"
#include "zel_TreeView.h"
#include "zel_UcString.h"
#include "zel_VoskareView.h"
#include "zel_WorldObject.h"

#include <sqlite3.h>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::msSince;

constexpr int kUnits = 100;
constexpr int kPerUnit = 99;
constexpr long kBelowBig = long(kUnits) * (1 + kPerUnit);  // 10,000
constexpr const wchar_t* kBig = L"Big";
constexpr const wchar_t* kFilterChoice = L"Unit 7";
constexpr const char* kDatabase = "demo.prj";
constexpr const char* kProject = "Demo";
// The whole walk of one size may take this long; then it counts as failed.
constexpr auto kWalkLimit = std::chrono::minutes(10);

// ===== the store's reads ========================================================================

struct Reads {
    std::uint64_t faults = 0;
    std::uint64_t groups = 0;
    std::uint64_t objects = 0;
    std::uint64_t total() const { return faults + objects; }
};

Reads readsNow()
{
    const odb::Session* session = odb::Session::current();
    if (session == nullptr)
        return {};
    const odb::Session::ReadCounts& c = session->readCounts();
    return {c.faults, c.groupReads, c.groupObjects};
}

Reads minus(const Reads& now, const Reads& before)
{
    return {now.faults - before.faults, now.groups - before.groups, now.objects - before.objects};
}

// The process's resident memory, in MiB.
double residentMiB()
{
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// ===== the steps ================================================================================

// The steps in their order: the key written between the processes, the
// line printed, and the step whose reference serves (itself, or the table's).
struct StepName {
    const char* key;
    const char* title;
    const char* reference;
};

const StepName kSteps[] = {
    {"start", "start dialog shown", "start"},
    {"network", "network opened to the project", "network"},
    {"mainview", "OK: main view on the project", "mainview"},
    {"expand", "project row expanded", "expand"},
    {"pick", "node Big picked (its table)", "pick"},
    {"alldepths", "All depths: table of 10,000", "alldepths"},
    {"sort", "sort by name (context menu)", "alldepths"},
    {"filter", "filter by a comment (button)", "alldepths"},
    {"filterall", "filter: (All) again", "alldepths"},
    {"filterempty", "filter: (Empty)", "alldepths"},
    {"filternotempty", "filter: (Not empty)", "alldepths"},
    {"filteruser", "filter: (User-defined) = a comment", "alldepths"},
    {"sum", "sum by comment (context menu)", "alldepths"},
    {"dialog", "Edit object: its dialog shown", "dialog"},
    {"projectdepths", "All depths: the project's table", "projectdepths"},
    {"projectsort", "the project's: sort by name", "projectdepths"},
    {"projectfilter", "the project's: filter (comment)", "projectdepths"},
    {"projectfilterall", "the project's: filter (All) again", "projectdepths"},
    {"projectfilterempty", "the project's: filter (Empty)", "projectdepths"},
    {"projectfilternotempty", "the project's: filter (Not empty)", "projectdepths"},
    {"projectfilteruser", "the project's: filter (User-def.)", "projectdepths"},
    {"projectsum", "the project's: sum by comment", "projectdepths"},
};

struct StepFigures {
    bool done = false;
    double ms = 0;
    Reads reads;
    long shown = 0;    // objects shown (tree rows and table rows, each object once)
    long rows = 0;     // table rows shown, where there is a table
    std::string note;  // what was wrong, when the step failed
    double refMs = 0;  // the reference's time
    std::uint64_t refReads = 0;
    long refObjects = 0;
    double scanMs = 0;  // SQLite's full scan of as many rows of the same file (steps with a table)
    double rssMiB = 0;  // the process's resident memory when the step ended
};

struct SizeFigures {
    long size = 0;
    long worldObjects = 0;
    bool programOk = false;
    int programResult = -1;
    std::map<std::string, StepFigures> steps;
};

// ===== what the program shows ===================================================================

ui::QtPresenter* presenter()
{
    return dynamic_cast<ui::QtPresenter*>(ui::Core::instance().presenter());
}

QWidget* widgetOf(VWindow* window)
{
    return window != nullptr && presenter() != nullptr ? presenter()->widget(window->handle()) : nullptr;
}

QTreeView* treeViewOf(zel_TreeView* tree)
{
    QWidget* widget = tree != nullptr ? widgetOf(tree->treeControl()) : nullptr;
    if (widget == nullptr)
        return nullptr;
    if (auto* view = qobject_cast<QTreeView*>(widget))
        return view;
    return widget->findChild<QTreeView*>();
}

void collectRows(const QAbstractItemModel& model, const QModelIndex& parent, std::vector<QModelIndex>& rows,
                 const QTreeView* view)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        rows.push_back(index);
        if (view == nullptr || view->isExpanded(index))
            collectRows(model, index, rows, view);
    }
}

// Every row of the view, depth first (only below expanded rows with
// onlyShown).
std::vector<QModelIndex> rowsOf(QTreeView* view, bool onlyShown = false)
{
    std::vector<QModelIndex> rows;
    if (view != nullptr && view->model() != nullptr)
        collectRows(*view->model(), QModelIndex(), rows, onlyShown ? view : nullptr);
    return rows;
}

QAction* menuEntry(QWidget* frame, const QString& menuTitle, const QString& entry)
{
    QMenuBar* bar = frame != nullptr ? frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (bar == nullptr)
        return nullptr;
    for (QAction* menu : bar->actions()) {
        if (menu->text() != menuTitle || menu->menu() == nullptr)
            continue;
        for (QAction* action : menu->menu()->actions())
            if (action->text() == entry)
                return action;
    }
    return nullptr;
}

QMessageBox* openQuestion()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box != nullptr && box->isVisible())
            return box;
    return nullptr;
}

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// A menu's text without its accelerator mark.
QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

std::uint64_t loidOf(zel_PropertyObject* object)
{
    return object != nullptr ? std::uint64_t(PLink(object).loid()) : 0;
}

// The objects the tree shows: every row below expanded rows.
void addTreeObjects(zel_TreeView* tree, std::vector<std::uint64_t>& loids)
{
    if (tree == nullptr || tree->treeControl() == nullptr)
        return;
    zel_TreeControl& control = *tree->treeControl();
    std::vector<ui::TreeNode> todo;
    for (ui::TreeNode top = control.nodes().firstTopLevel(); top != 0; top = 0)
        todo.push_back(top);
    for (ui::TreeNode top : control.nodes().children(0))
        if (std::find(todo.begin(), todo.end(), top) == todo.end())
            todo.push_back(top);
    while (!todo.empty()) {
        const ui::TreeNode node = todo.back();
        todo.pop_back();
        if (zel_TreeItem* item = control.itemOfHandle(node); item != nullptr && item->object != nullptr)
            loids.push_back(loidOf(item->object));
        const ui::TreeNodes::Node* shown = control.nodes().node(node);
        if (shown != nullptr && shown->expanded)
            for (ui::TreeNode child : shown->children)
                todo.push_back(child);
    }
}

void addTableObjects(zel_TableView* table, std::vector<std::uint64_t>& loids)
{
    if (table == nullptr)
        return;
    for (int row = 0; row < table->rowCount(); ++row)
        if (zel_PropertyObject* object = table->rowObject(row))
            loids.push_back(loidOf(object));
}

std::vector<std::uint64_t> distinct(std::vector<std::uint64_t> loids)
{
    std::sort(loids.begin(), loids.end());
    loids.erase(std::unique(loids.begin(), loids.end()), loids.end());
    loids.erase(std::remove(loids.begin(), loids.end(), 0u), loids.end());
    return loids;
}

// ===== the walk =================================================================================

// Walks the program as the user does, on the program's own loop: a timer
// that runs whenever the loop has nothing else to do, so that the end of a
// step is seen as soon as its work and the work it posted are done.
class Walker {
public:
    explicit Walker(Clock::time_point programStart) : m_programStart(programStart) {}

    vskrinfo::Observer observer()
    {
        vskrinfo::Observer watch;
        watch.started = [this] { start(); };
        watch.mainViewShown = [this](zel_VoskareView& view) { m_view = &view; };
        return watch;
    }

    std::map<std::string, StepFigures> steps;
    // The objects each step showed, for the references.
    std::map<std::string, std::vector<std::uint64_t>> shownObjects;
    bool failed = false;
    std::string failure;

private:
    enum class Phase {
        StartDialog,
        Network,
        PressOk,
        MainView,
        Expand,
        Pick,
        AllDepths,
        Sort,
        Filter,
        Sum,
        Dialog,
        CloseDialog,
        SumOff,
        ProjectDepths,
        ProjectSort,
        ProjectFilter,
        ProjectSum,
        Exit,
        Question,
        Over
    };

    void start()
    {
        m_walkStart = Clock::now();
        auto* timer = new QTimer(qApp);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            if (m_phase == Phase::Over) {
                timer->stop();
                return;
            }
            if (Clock::now() - m_walkStart > kWalkLimit && !failed)
                fail("the walk took longer than its limit");
            tick();
        });
        timer->start();
    }

    void fail(const std::string& why)
    {
        failed = true;
        failure = why;
        if (!m_stepKey.empty() && !steps[m_stepKey].done)
            steps[m_stepKey].note = why;
        std::fprintf(stderr, "bench_info: %s\n", why.c_str());
        m_phase = Phase::Exit;
        vskrinfo::requestQuit();
    }

    // A step begins: its input is about to be given.
    void begin(const char* key)
    {
        m_stepKey = key;
        m_stepStart = Clock::now();
        m_stepReads = readsNow();
        watchFaults();
    }

    // BENCH_INFO_FAULTS=<step>: the classes of the objects that step faulted
    // in one by one, on stderr (to find what a step reads).
    void watchFaults()
    {
        const char* wanted = std::getenv("BENCH_INFO_FAULTS");
        if (wanted != nullptr && m_stepKey == wanted && odb::Session::current() != nullptr) {
            m_faultLog.clear();
            const_cast<odb::Session*>(odb::Session::current())->logFaults(&m_faultLog);
        }
    }

    void reportFaults()
    {
        const char* wanted = std::getenv("BENCH_INFO_FAULTS");
        if (wanted == nullptr || m_stepKey != wanted || odb::Session::current() == nullptr)
            return;
        const_cast<odb::Session*>(odb::Session::current())->logFaults(nullptr);
        std::map<std::string, long> classes;
        for (odb::Loid loid : m_faultLog) {
            std::string name = "(gone)";
            try {
                PObject* object = PLink::fromLoid(loid).get();
                name = object != nullptr ? object->class_name() : "?";
                if (auto* value = PLink::fromLoid(loid).as<ow_Property>())
                    if (const ow_PropertyDefinition* definition = value->definitionInMemory())
                        name += std::string(" ") + definition->name().asChar();
            } catch (const PError&) {
            }
            ++classes[name];
        }
        std::fprintf(stderr, "faults of the step %s: %zu\n", wanted, m_faultLog.size());
        for (const auto& [name, count] : classes)
            std::fprintf(stderr, "  %-40s %ld\n", name.c_str(), count);
    }

    // The step is over: its time, reads and the objects it shows.
    void end(std::vector<std::uint64_t> loids, long rows = -1, Clock::time_point from = {})
    {
        end([&loids] { return std::move(loids); }, rows, from);
    }

    // The same with the objects it shows gathered after its time is taken
    // (the bench's own look at a million rows is not the step's work).
    void end(const std::function<std::vector<std::uint64_t>()>& gather, long rows = -1, Clock::time_point from = {})
    {
        const Clock::time_point start = from == Clock::time_point{} ? m_stepStart : from;
        const Clock::time_point stop = Clock::now();
        StepFigures& f = steps[m_stepKey];
        f.ms = std::chrono::duration<double, std::milli>(stop - start).count();
        reportFaults();
        // BENCH_INFO_MARKS=1: each step's span on the monotonic clock, in
        // seconds, as `perf record -k CLOCK_MONOTONIC` stamps its samples
        // (for `perf report --time=<from>,<to>`).
        if (std::getenv("BENCH_INFO_MARKS") != nullptr)
            std::fprintf(stderr, "step %s: %.6f,%.6f\n", m_stepKey.c_str(),
                         std::chrono::duration<double>(start.time_since_epoch()).count(),
                         std::chrono::duration<double>(stop.time_since_epoch()).count());
        f.reads = minus(readsNow(), m_stepReads);
        std::vector<std::uint64_t> loids = distinct(gather());
        f.shown = long(loids.size());
        f.rows = rows;
        f.rssMiB = residentMiB();
        f.done = true;
        shownObjects[m_stepKey] = std::move(loids);
        m_stepKey.clear();
    }

    zel_MdiTreeDialog* window() const
    {
        return m_view != nullptr && !m_view->treeWindows().empty() ? m_view->treeWindows().front() : nullptr;
    }

    QTreeView* mainTree() const
    {
        zel_MdiTreeDialog* w = window();
        return w != nullptr ? treeViewOf(w->treeView()) : nullptr;
    }

    zel_TableView* table() const
    {
        zel_MdiTreeDialog* w = window();
        return w != nullptr ? w->tableView() : nullptr;
    }

    // What the window shows: the tree's rows and the table's.
    std::vector<std::uint64_t> windowObjects() const
    {
        std::vector<std::uint64_t> loids;
        if (zel_MdiTreeDialog* w = window()) {
            addTreeObjects(w->treeView(), loids);
            addTableObjects(w->tableView(), loids);
        }
        return loids;
    }

    std::vector<std::uint64_t> tableObjects() const
    {
        std::vector<std::uint64_t> loids;
        addTableObjects(table(), loids);
        return loids;
    }

    // The table's rows are with the presenter.
    bool tableSettled() const
    {
        zel_TableView* t = table();
        return t != nullptr && (t->table() == nullptr || !t->table()->publishPending());
    }

    // Runs the input after this turn of the loop: a menu or a dialog it
    // opens runs a loop of its own, in which the walk goes on.
    void deliver(std::function<void()> input)
    {
        m_delivered = false;
        QTimer::singleShot(0, qApp, [this, input = std::move(input)] {
            m_stepStart = Clock::now();
            m_stepReads = readsNow();
            watchFaults();
            input();
            m_delivered = true;
        });
    }

    void tick()
    {
        switch (m_phase) {
        case Phase::StartDialog:
            return startDialog();
        case Phase::Network:
            return network();
        case Phase::PressOk:
            return;
        case Phase::MainView:
            return mainView();
        case Phase::Expand:
            return expand();
        case Phase::Pick:
            return pick();
        case Phase::AllDepths:
            return allDepths();
        case Phase::Sort:
            return contextMenuStep("sort", 0, L"MENU_SORTUP", Phase::Filter);
        case Phase::Filter:
            return filter("filter", kBelowBig, Phase::Sum);
        case Phase::Sum:
            return contextMenuStep("sum", 1, L"MENU_SUM", Phase::Dialog);
        case Phase::Dialog:
            return dialog();
        case Phase::CloseDialog:
            return closeDialog();
        case Phase::SumOff:
            return contextMenuStep("sumoff", 1, L"MENU_SUM", Phase::ProjectDepths);
        case Phase::ProjectDepths:
            return projectDepths();
        case Phase::ProjectSort:
            return contextMenuStep("projectsort", 0, L"MENU_SORTUP", Phase::ProjectFilter);
        case Phase::ProjectFilter:
            return filter("projectfilter", m_projectRows, Phase::ProjectSum);
        case Phase::ProjectSum:
            return contextMenuStep("projectsum", 1, L"MENU_SUM", Phase::Exit);
        case Phase::Exit:
            return exitProgram();
        case Phase::Question:
            return answerQuestion();
        case Phase::Over:
            return;
        }
    }

    gi_SelectStartObjectDialog* startDialogShown() const
    {
        return dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
    }

    void startDialog()
    {
        gi_SelectStartObjectDialog* dialog = startDialogShown();
        QTreeView* view = dialog != nullptr ? treeViewOf(dialog->tree()) : nullptr;
        QWidget* shown = dialog != nullptr ? widgetOf(dialog->loadedDialog()) : nullptr;
        if (view == nullptr || !view->isVisible() || shown == nullptr || !shown->isVisible() ||
            view->model() == nullptr || view->model()->rowCount() == 0)
            return;
        m_stepKey = "start";
        m_stepReads = Reads{};  // the session's reads since it opened
        std::vector<std::uint64_t> loids;
        addTreeObjects(dialog->tree(), loids);
        end(loids, -1, m_programStart);
        m_phase = Phase::Network;
        begin("network");
    }

    // The network's rows opened level by level until the project shows; the
    // project's row picked.
    void network()
    {
        gi_SelectStartObjectDialog* dialog = startDialogShown();
        QTreeView* view = dialog != nullptr ? treeViewOf(dialog->tree()) : nullptr;
        if (view == nullptr)
            return fail("the start dialog went away");
        const std::vector<QModelIndex> rows = rowsOf(view);
        for (const QModelIndex& index : rows) {
            if (index.data().toString() != QString::fromLatin1(kProject))
                continue;
            if (view->currentIndex() != index)
                view->setCurrentIndex(index);
            QWidget* ok = widgetOf(dialog->okButton());
            if (ok == nullptr || !ok->isEnabled())
                return;
            std::vector<std::uint64_t> loids;
            addTreeObjects(dialog->tree(), loids);
            end(loids);
            m_phase = Phase::PressOk;
            m_stepKey = "mainview";
            auto* button = qobject_cast<QAbstractButton*>(ok);
            VWindow* okWindow = dialog->okButton();
            deliver([button, okWindow] {
                if (button != nullptr)
                    button->click();
                else
                    ui::Core::instance().click(okWindow->handle());
            });
            m_phase = Phase::MainView;
            return;
        }
        for (const QModelIndex& index : rows)
            if (!view->isExpanded(index) && view->model()->hasChildren(index))
                view->expand(index);
    }

    void mainView()
    {
        if (!m_delivered || m_view == nullptr)
            return;
        QTreeView* view = mainTree();
        if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0 || !tableSettled())
            return;
        QWidget* frame = widgetOf(m_view);
        if (frame == nullptr || !frame->isVisible())
            return;
        end([this] { return windowObjects(); }, table() != nullptr ? table()->rowCount() : -1);
        m_phase = Phase::Expand;
    }

    void expand()
    {
        QTreeView* view = mainTree();
        const QModelIndex project = view->model()->index(0, 0);
        if (m_stepKey.empty()) {
            begin("expand");
            view->expand(project);
            QApplication::processEvents();
        }
        if (view->model()->rowCount(project) == 0 || !view->isExpanded(project))
            return;
        end([this] { return windowObjects(); }, table() != nullptr ? table()->rowCount() : -1);
        m_phase = Phase::Pick;
    }

    void pick()
    {
        QTreeView* view = mainTree();
        zel_MdiTreeDialog* w = window();
        if (m_stepKey.empty()) {
            const QModelIndex project = view->model()->index(0, 0);
            QModelIndex big;
            for (int row = 0; row < view->model()->rowCount(project) && !big.isValid(); ++row)
                if (view->model()->index(row, 0, project).data().toString() == QString::fromWCharArray(kBig))
                    big = view->model()->index(row, 0, project);
            if (!big.isValid())
                return fail("the project's row shows no node Big");
            begin("pick");
            view->setCurrentIndex(big);
            QApplication::processEvents();
        }
        zel_PropertyObject* current = w->currentObject();
        if (current == nullptr || std::wstring(current->name().asWChar()) != kBig || !tableSettled() ||
            table()->rowCount() != kUnits)
            return;
        m_big = current;
        end([this] { return windowObjects(); }, table()->rowCount());
        m_phase = Phase::AllDepths;
    }

    void allDepths()
    {
        zel_MdiTreeDialog* w = window();
        if (m_stepKey.empty()) {
            VButton* button = w->toolButton(L"SUBN");
            if (button == nullptr || !w->onlySub())
                return fail("the tree window has no All depths button, or its table shows more than the node's");
            begin("alldepths");
            // A click on the tool button, as the window system gives it.
            if (auto* qt = qobject_cast<QAbstractButton*>(widgetOf(button)))
                qt->click();
            else
                ui::Core::instance().click(button->handle());
            QApplication::processEvents();
        }
        if (!w->allLevels() || !tableSettled() || table()->rowCount() != kBelowBig)
            return;
        end([this] { return tableObjects(); }, table()->rowCount());
        m_phase = Phase::Sort;
    }

    // A right click on the head of the column, the entry of the context
    // menu chosen when the menu shows, and the step's end once the menu is
    // gone and the table is settled.
    void contextMenuStep(const char* key, int column, const wchar_t* entry, Phase next)
    {
        zel_TableView* t = table();
        if (m_stepKey.empty()) {
            zel_Table* grid = t->table();
            const VFrame head = grid->headRect(column);
            if (head.width <= 0)
                return fail(std::string("no head of column ") + std::to_string(column));
            m_stepKey = key;
            m_menuChosen = false;
            const ui::Handle handle = grid->handle();
            const int x = head.x + std::min(8, head.width / 2);
            const int y = head.y + head.height / 2;
            deliver([handle, x, y] { ui::Core::instance().rightButtonDown(handle, x, y); });
            return;
        }
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            if (m_menuChosen)
                return;
            const QString wanted = plain(QString::fromStdWString(lang(entry)));
            for (QAction* action : menu->actions()) {
                if (plain(action->text()) != wanted)
                    continue;
                m_menuChosen = true;
                menu->setActiveAction(action);
                QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
                return;
            }
            return fail("the column's context menu has no entry " +
                        plain(QString::fromStdWString(lang(entry))).toStdString());
        }
        if (!m_delivered || !tableSettled())
            return;
        if (!m_menuChosen)
            return fail(std::string("the right click on the column head showed no context menu (") + key + ")");
        const bool sum = std::strstr(key, "sum") != nullptr;
        const bool off = std::strcmp(key, "sumoff") == 0;
        if (sum && t->tableModel()->hasSums() == off)
            return fail(off ? "the sums are still shown" : "the table shows no sums");
        if (!sum && t->tableModel()->sortPosition(0) != 0)
            return fail("the table is not sorted by the names");
        end([this] { return tableObjects(); }, t->rowCount());
        if (!sum) {
            for (int row = 1; row < t->rowCount(); ++row) {
                zel_PropertyObject* a = t->rowObject(row - 1);
                zel_PropertyObject* b = t->rowObject(row);
                // The table's order: case-insensitive and natural.
                if (a != nullptr && b != nullptr && a->name() > b->name())
                    return fail("the sorted table has rows out of order at row " + std::to_string(row));
            }
        }
        m_phase = next;
    }

    zel_SelectListButton* commentButton() const
    {
        for (zel_SelectListButton* b : table()->filterButtons())
            if (b != nullptr && b->propertyName() == zel_String("P_comment"))
                return b;
        return nullptr;
    }

    // The comments' filter button, every kind of choice of its list in
    // turn, each from the table of all rows (as a user comes to it): the list
    // opened and "Unit 7" chosen, then "(All)" again, "(Empty)", "(Not
    // empty)" and "(User-defined...)" with the condition "= Unit 7" given in
    // its dialog, each timed from the list's opening until the table shows
    // the chosen rows; "(All)" again after each (timed after the first).
    enum class Choice { Text, All, Empty, NotEmpty, User };
    struct FilterChoice {
        const char* suffix;  // of the step's key; null: not timed
        Choice choice;
    };
    static constexpr FilterChoice kFilterChoices[] = {
        {"", Choice::Text},     {"all", Choice::All},           {"empty", Choice::Empty},
        {nullptr, Choice::All}, {"notempty", Choice::NotEmpty}, {nullptr, Choice::All},
        {"user", Choice::User}, {nullptr, Choice::All},
    };

    std::wstring entryOf(Choice choice) const
    {
        switch (choice) {
        case Choice::Text:
            return kFilterChoice;
        case Choice::All:
            return lang(L"TEXT_ALL");
        case Choice::Empty:
            return lang(L"TEXT_EMPTY");
        case Choice::NotEmpty:
            return lang(L"TEXT_NOTEMPTY");
        case Choice::User:
            return lang(L"TEXT_USERDEFINED");
        }
        return {};
    }

    void filter(const char* key, long all, Phase next)
    {
        zel_TableView* t = table();
        zel_SelectListButton* button = commentButton();
        if (button == nullptr)
            return fail("the table has no filter button over the comments");
        const FilterChoice& at = kFilterChoices[m_filterStep];
        const bool timed = at.suffix != nullptr;
        if (!m_filterStarted) {
            m_filterStarted = true;
            m_dialogAnswered = false;
            m_stepKey = timed ? std::string(key) + at.suffix : std::string("filteruntimed");
            const std::wstring wanted = entryOf(at.choice);
            // The button's own press and the list's choice: on Qt the
            // filter row shows the buttons' choices in the column heads, but
            // the buttons are hidden kit windows that take no input there, so
            // the calls the button makes are made here. The user-defined
            // entry runs its dialog modally: delivered after this turn, the
            // walk answers the dialog in its loop.
            deliver([this, button, wanted] {
                button->openList();
                const std::vector<std::wstring>& entries = button->entries();
                const auto found = std::find(entries.begin(), entries.end(), wanted);
                if (found == entries.end()) {
                    std::string listed;
                    for (std::size_t i = 0; i < entries.size() && i < 8; ++i)
                        listed += (i ? "|" : "") + vc_String(entries[i].c_str()).copyAsUTF8();
                    return fail("the comments' filter list has no entry \"" + vc_String(wanted.c_str()).copyAsUTF8() +
                                "\": " + listed);
                }
                button->chooseEntry(int(found - entries.begin()));
            });
            return;
        }
        if (auto* dialog = dynamic_cast<zel_AutoFilterDialog*>(VNotifier::instance().modalTop())) {
            // The condition typed into the dialog's first comparison ("="
            // stands first), then OK.
            if (m_dialogAnswered)
                return;
            QWidget* shown = widgetOf(dialog->loadedDialog());
            auto* ok = qobject_cast<QAbstractButton*>(widgetOf(dialog->okButton()));
            if (shown == nullptr || !shown->isVisible() || ok == nullptr || dialog->firstText() == nullptr)
                return;
            m_dialogAnswered = true;
            dialog->firstText()->setShownText(kFilterChoice);
            QTimer::singleShot(0, ok, [ok] { ok->click(); });
            return;
        }
        if (!m_delivered || !tableSettled())
            return;
        const bool filtering = at.choice != Choice::All;
        if ((button->isFiltering() != 0) != filtering)
            return fail(std::string("the filter's choice did not take (") + key + (timed ? at.suffix : " all") + ")");
        const long rows = t->rowCount();
        if (timed)
            end([this] { return tableObjects(); }, rows);
        else
            m_stepKey.clear();
        const long commented = kUnits * kPerUnit;
        switch (at.choice) {
        case Choice::Text:
        case Choice::User:
            if (rows != commented / 20)
                return fail("the filter shows " + std::to_string(rows) + " rows");
            break;
        case Choice::All:
            if (rows != all)
                return fail("all rows chosen again, the table shows " + std::to_string(rows));
            break;
        case Choice::Empty:
            if (rows + commented > all)
                return fail("(Empty) shows " + std::to_string(rows) + " rows of " + std::to_string(all));
            break;
        case Choice::NotEmpty:
            if (rows != commented)
                return fail("(Not empty) shows " + std::to_string(rows) + " rows");
            break;
        }
        m_filterStarted = false;
        if (++m_filterStep == std::size(kFilterChoices)) {
            m_filterStep = 0;
            m_phase = next;
        }
    }

    // The project's row picked while All depths is on: the table of every
    // object below the project.
    void projectDepths()
    {
        QTreeView* view = mainTree();
        zel_MdiTreeDialog* w = window();
        const QModelIndex project = view->model()->index(0, 0);
        if (m_stepKey.empty()) {
            if (!w->allLevels())
                return fail("All depths is no longer on");
            begin("projectdepths");
            view->setCurrentIndex(project);
            QApplication::processEvents();
        }
        zel_PropertyObject* current = w->currentObject();
        if (current == nullptr || current == m_big || !tableSettled() || table()->rowCount() <= kBelowBig)
            return;
        m_projectRows = table()->rowCount();
        end([this] { return tableObjects(); }, table()->rowCount());
        m_phase = Phase::ProjectSort;
    }

    void dialog()
    {
        if (m_stepKey.empty()) {
            QAction* edit = menuEntry(widgetOf(m_view), QStringLiteral("Tree"),
                                      plain(QString::fromStdWString(lang(L"MENU_OBJECTEDIT"))));
            if (edit == nullptr)
                edit = menuEntry(widgetOf(m_view), QStringLiteral("Tree"), QStringLiteral("Edit object..."));
            if (edit == nullptr || !edit->isEnabled())
                return fail("no enabled Tree > Edit object... entry");
            if (window()->currentObject() != m_big)
                return fail("the tree's pick is no longer the node Big");
            m_stepKey = "dialog";
            deliver([edit] { edit->trigger(); });
            return;
        }
        auto* shown = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
        QWidget* widget = shown != nullptr ? widgetOf(shown->loadedDialog()) : nullptr;
        if (widget == nullptr || !widget->isVisible())
            return;
        QApplication::processEvents();
        std::vector<std::uint64_t> loids{loidOf(m_big)};
        end(loids);
        m_phase = Phase::CloseDialog;
        // A plant object's dialog, not a box that came instead.
        if (std::string(typeid(*shown).name()).find("WorldObjectInfo") == std::string::npos)
            fail(std::string("Edit object showed ") + typeid(*shown).name() + ", no plant object's dialog");
    }

    void closeDialog()
    {
        auto* shown = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
        if (shown == nullptr) {
            m_phase = Phase::SumOff;
            return;
        }
        if (m_closing)
            return;
        m_closing = true;
        VWindow* cancel = shown->cancelButton();
        QTimer::singleShot(0, qApp, [shown, cancel] {
            if (cancel != nullptr)
                ui::Core::instance().click(cancel->handle());
            else
                shown->close();
        });
    }

    void exitProgram()
    {
        if (VNotifier::instance().modalTop() != nullptr) {
            if (auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop());
                modal != nullptr && failed)
                modal->close();
            return;
        }
        QAction* exit = m_view != nullptr ? menuEntry(widgetOf(m_view), QStringLiteral("File"),
                                                      plain(QString::fromStdWString(lang(L"MENU_EXIT"))))
                                          : nullptr;
        if (exit == nullptr && m_view != nullptr)
            exit = menuEntry(widgetOf(m_view), QStringLiteral("File"), QStringLiteral("Exit"));
        m_phase = Phase::Question;
        if (exit != nullptr)
            QTimer::singleShot(0, exit, [exit] { exit->trigger(); });
        else
            vskrinfo::requestQuit();
    }

    // A question on the way out is answered without saving: the demo stays
    // as it was made.
    void answerQuestion()
    {
        QMessageBox* box = openQuestion();
        if (box == nullptr)
            return;
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            const QString text = plain(button->text());
            if (text == QStringLiteral("Quit") || text == QStringLiteral("No") ||
                text == plain(QString::fromStdWString(lang(L"TEXT_NO"))) || text.startsWith(QStringLiteral("Don")) ||
                text == QStringLiteral("Discard"))
                chosen = button;
        }
        if (chosen != nullptr)
            chosen->click();
        else
            box->reject();
    }

    Clock::time_point m_programStart;
    Clock::time_point m_walkStart;
    Clock::time_point m_stepStart;
    Reads m_stepReads;
    std::string m_stepKey;
    Phase m_phase = Phase::StartDialog;
    bool m_delivered = false;
    bool m_menuChosen = false;
    bool m_closing = false;
    zel_VoskareView* m_view = nullptr;
    zel_PropertyObject* m_big = nullptr;
    long m_projectRows = 0;
    std::size_t m_filterStep = 0;
    bool m_filterStarted = false;
    bool m_dialogAnswered = false;
    std::vector<odb::Loid> m_faultLog;
};

// ===== the references ===========================================================================

// A fresh session on the demo's database (the heap of the last one given back).
bool freshSession()
{
    ow_Database& database = theDatabase();
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    if (database.isSessionOpen())
        database.closeSession(false);
    ::malloc_trim(0);
    database.openSession();
    // The network's entries of the start dialog are the system database's.
    const vc_String system = database.systemDbName();
    if (database.isSessionOpen() && !system.isEmpty() && !database.isConnected(system))
        database.connectDatabase(system);
    return database.isSessionOpen() && database.connectDatabase(vc_String(kDatabase)) &&
           database.setDefaultDatabase(vc_String(kDatabase));
}

// The stored values of an object, reached as a derived class may.
struct StoredValues : zel_PropertyObject {
    static constexpr auto list = &StoredValues::pProperties;
};

// The plain read of the objects: all of them in one group read by their
// LOIDs (the store's bulk road, what a hand-written reader of the rows
// would do), then each one's name and the values of the table's other
// columns straight from its stored values (the binary search of the sorted
// list reads the values it looks at).
void plainRead(const std::vector<std::uint64_t>& loids, StepFigures& f)
{
    if (!freshSession()) {
        f.note = "the reference's session could not be opened";
        return;
    }
    static const char* const columns[] = {"P_comment", "P_updateuser"};
    const Reads before = readsNow();
    const auto start = Clock::now();
    std::size_t characters = 0;
    long read = 0;
    try {
        std::vector<odb::Loid> all;
        all.reserve(loids.size());
        for (std::uint64_t loid : loids)
            all.push_back(odb::Loid(loid));
        PLinkVstr links;
        links.set_bytes(all.data(), all.size() * sizeof(odb::Loid));
        dom->greadobjs(links, kDatabase, NOLOCK);
    } catch (const PError& e) {
        f.note = std::string("the reference's group read failed: ") + e.what();
        return;
    }
    for (std::uint64_t loid : loids) {
        try {
            auto* object = PLink::fromLoid(odb::Loid(loid)).as<zel_PropertyObject>();
            if (object == nullptr)
                continue;
            ++read;
            characters += object->name().length();
            for (const char* column : columns) {
                long position = 0;
                if (object->findPropertyIndex(column, position))
                    if (const ow_Property* value = (object->*StoredValues::list)[std::size_t(position)].get())
                        characters += value->ucValue().length();
            }
        } catch (const PError& e) {
            f.note = std::string("the reference could not read an object: ") + e.what();
        }
    }
    f.refMs = msSince(start);
    f.refReads = minus(readsNow(), before).total();
    f.refObjects = read;
    if (characters == 0 && !loids.empty())
        f.note = "the reference read no names";
}

// SQLite's own full scan of the demo's file, as many rows as the step's
// table holds (the filter's: the rows it looks at), in the same run.
void sqliteScan(long rows, StepFigures& f)
{
    const char* root = std::getenv("VERSANT_DB");
    if (root == nullptr || rows <= 0)
        return;
    const bench::SqliteScan scan = bench::sqliteScan(fs::path(root) / kDatabase / "db.sqlite", rows);
    f.scanMs = scan.ms;
    if (!scan.ok)
        f.note = "the full scan read " + std::to_string(scan.rows) + " rows of " + std::to_string(rows);
}

// ===== the demo =================================================================================

fs::path folderFor(const fs::path& data, long size)
{
    return data / ("demo" + std::to_string(size));
}

fs::path madeMark(const fs::path& folder)
{
    return folder / "demo.made";
}

// The environment of scripts/run-info, in the size's folder.
void environmentFor(const fs::path& folder)
{
    bench_demo::setUpEnvironment(folder);
    fs::create_directories(folder / "data");
    ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
    ::setenv("DB_TOOLS_PATH", VSKR_DB_TOOLS, 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

int runTool(const std::vector<std::string>& arguments)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        std::perror(argv[0]);
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// The node of 10,000 objects at the project's top level.
long fileTheBigNode()
{
    ow_Database& database = theDatabase();
    database.initDatabaseEnvironment();
    database.openSession();
    if (!database.connectDatabase(vc_String(kDatabase)) || !database.setDefaultDatabase(vc_String(kDatabase)))
        return -1;
    zel_Project* demo = nullptr;
    {
        PLinkVstr projects = PClassObject<zel_Project>::Pointer()->select(kDatabase, 1, PPredicate());
        for (std::size_t i = 0; i < projects.size(); ++i)
            if (auto* project = static_cast<zel_Project*>(projects[i].get());
                project != nullptr && vc_String(project->name().asWChar()) == vc_String(kProject))
                demo = project;
    }
    if (demo == nullptr)
        return -1;
    ow_GlobalContext::instance().setCurrentProject(demo, false);
    using NewObject = zel_WorldObject::NewObject;
    const char* types[] = {"ZEL-PIPE", "ZEL-PUMP", "ZEL-VALV"};
    std::vector<NewObject> part;
    part.emplace_back();
    part.back().type = "ZEL-PLNT";
    part.back().name = kBig;
    long k = 0;
    for (int u = 0; u < kUnits; ++u) {
        const std::int64_t unit = std::int64_t(part.size());
        part.emplace_back();
        part.back().type = "ZEL-AREA";
        part.back().name = L"U-" + std::to_wstring(u);
        part.back().filings.push_back({nullptr, 0, ow_LinkKind::STRUCTURE});
        for (int j = 0; j < kPerUnit; ++j, ++k) {
            part.emplace_back();
            NewObject& one = part.back();
            one.type = types[k % 3];
            one.name = L"B-" + std::to_wstring(k);
            one.texts = {{L"P_DESCRIPTION", L"Demo unit " + std::to_wstring(k % 20)},
                         {L"P_TAG", L"Line " + std::to_wstring(k % 50)},
                         {L"P_comment", L"Unit " + std::to_wstring(k % 20)}};
            one.filings.push_back({nullptr, unit, ow_LinkKind::STRUCTURE});
        }
    }
    std::vector<zel_WorldObject*> made;
    zel_WorldObject::makeWorldObjects(part, made);
    database.commit();
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    database.disconnectDatabase(vc_String(kDatabase));
    database.closeSession(true);
    return long(made.size());
}

// --make=<size>: the demo of that size made afresh in its folder.
int makeDemo(const fs::path& data, long size)
{
    const fs::path folder = folderFor(data, size);
    fs::remove_all(folder);
    fs::create_directories(folder);
    environmentFor(folder);
    const auto start = Clock::now();
    if (runTool({VSKR_DEMODB, "-objects", std::to_string(size), kDatabase, kProject}) != 0) {
        std::fprintf(stderr, "bench_info: vskr_demodb failed\n");
        return 1;
    }
    zel_startUp();
    const long big = fileTheBigNode();
    if (big != 1 + kBelowBig) {
        std::fprintf(stderr, "bench_info: the node Big could not be filed in the demo\n");
        return 1;
    }
    if (runTool({VSKR_INFODEMO, kDatabase}) != 0) {
        std::fprintf(stderr, "bench_info: vskr_infodemo failed\n");
        return 1;
    }
    std::ofstream(madeMark(folder)) << size + big << "\n";
    std::fprintf(stderr, "bench_info: the demo of %ld objects and the node Big made in %.1f s\n", size,
                 msSince(start) / 1000);
    return 0;
}

// --measure=<size> --out=<file>: the program walked, then the references.
int measure(const fs::path& data, long size, const fs::path& out)
{
    const fs::path folder = folderFor(data, size);
    environmentFor(folder);
    const auto programStart = Clock::now();
    Walker walker(programStart);
    int argc = 1;
    char name[] = "vskr_info";
    char* argv[] = {name, nullptr};
    const int result = vskrinfo::programMain(argc, argv, walker.observer());

    std::map<std::string, StepFigures> steps = walker.steps;
    for (const StepName& s : kSteps) {
        StepFigures& f = steps[s.key];
        if (!f.done)
            continue;
        const auto shown = walker.shownObjects.find(s.reference);
        if (shown != walker.shownObjects.end())
            plainRead(shown->second, f);
        // The file as the program left it, in the same run: as many rows as
        // the table the step works on (a filter looks at every row of it to
        // show a few).
        const auto table = steps.find(s.reference);
        sqliteScan(
            table != steps.end() && table->second.done && table->second.rows > f.rows ? table->second.rows : f.rows, f);
    }
    if (theDatabase().isSessionOpen())
        theDatabase().closeSession(false);

    std::ofstream file(out);
    file << "result " << result << " " << (walker.failed ? 0 : 1) << "\n";
    for (const StepName& s : kSteps) {
        const StepFigures& f = steps[s.key];
        file << "step " << s.key << " " << int(f.done) << " " << f.ms << " " << f.reads.faults << " " << f.reads.groups
             << " " << f.reads.objects << " " << f.shown << " " << f.rows << " " << f.refMs << " " << f.refReads << " "
             << f.refObjects << " " << f.scanMs << " " << f.rssMiB << " " << (f.note.empty() ? "-" : f.note) << "\n";
    }
    return 0;
}

// ===== the report ===============================================================================

bool readFigures(const fs::path& file, SizeFigures& figures)
{
    std::ifstream in(file);
    std::string line;
    bool any = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "result") {
            int ok = 0;
            words >> figures.programResult >> ok;
            figures.programOk = figures.programResult == 0 && ok == 1;
            any = true;
        } else if (kind == "step") {
            std::string key;
            int done = 0;
            StepFigures f;
            words >> key >> done >> f.ms >> f.reads.faults >> f.reads.groups >> f.reads.objects >> f.shown >> f.rows >>
                f.refMs >> f.refReads >> f.refObjects >> f.scanMs >> f.rssMiB;
            std::getline(words, f.note);
            if (!f.note.empty() && f.note[0] == ' ')
                f.note.erase(0, 1);
            if (f.note == "-")
                f.note.clear();
            f.done = done != 0;
            figures.steps[key] = f;
        }
    }
    return any;
}

// The growth of a step's time from one size to the next against the
// objects it shows: the same objects shown, the time should stay; more,
// it should grow linearly or as n log n in them.
std::string growthVerdict(const StepFigures& a, const StepFigures& b)
{
    const double time = b.ms / std::max(a.ms, 1e-3);
    const double s0 = std::max<double>(1, double(a.shown));
    const double s1 = std::max<double>(1, double(b.shown));
    const double shown = s1 / s0;
    char text[160];
    if (shown < 1.2) {
        std::snprintf(text, sizeof text, "x%.2f time, shows the same (x%.2f): %s", time, shown,
                      time <= 1.5 ? "independent of the project's size" : "WORSE: grows with what it does not show");
        return text;
    }
    const double nLogN = shown * std::log2(std::max(s1, 2.0)) / std::log2(std::max(s0, 2.0));
    const char* verdict = time <= 1.25 * shown  ? "linear or better"
                          : time <= 1.5 * nLogN ? "n log n"
                                                : "WORSE than n log n";
    std::snprintf(text, sizeof text, "x%.2f time, shows x%.2f: %s", time, shown, verdict);
    return text;
}

int usage()
{
    std::fprintf(stderr, "usage: bench_info [--sizes=a,b,...] [--data=<folder>] [--rebuild]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<long> sizes{100000};
    fs::path data = fs::path(argv[0]).parent_path() / "bench_info_program_data";
    bool rebuild = false;
    long makeSize = 0;
    long measureSize = 0;
    fs::path out;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--sizes=", 0) == 0) {
            sizes.clear();
            std::stringstream list(a.substr(8));
            std::string item;
            while (std::getline(list, item, ',')) {
                const long n = std::atol(item.c_str());
                if (n < 1 || n > 5000000)
                    return usage();
                sizes.push_back(n);
            }
            if (sizes.empty())
                return usage();
        } else if (a.rfind("--data=", 0) == 0) {
            data = a.substr(7);
        } else if (a == "--rebuild") {
            rebuild = true;
        } else if (a.rfind("--make=", 0) == 0) {
            makeSize = std::atol(a.c_str() + 7);
        } else if (a.rfind("--measure=", 0) == 0) {
            measureSize = std::atol(a.c_str() + 10);
        } else if (a.rfind("--out=", 0) == 0) {
            out = a.substr(6);
        } else {
            return usage();
        }
    }
    data = fs::absolute(data);
    if (makeSize > 0)
        return makeDemo(data, makeSize);
    if (measureSize > 0)
        return measure(data, measureSize, out);

    std::printf("bench_info (%s build): the information program vskr_info on Qt offscreen, walked as a user does\n",
                BENCH_BUILD_TYPE);
    bench::printMachine();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<SizeFigures> all;
    bool ok = true;
    for (long size : sizes) {
        const fs::path folder = folderFor(data, size);
        if (rebuild || !fs::exists(madeMark(folder))) {
            if (runTool({self, "--make=" + std::to_string(size), "--data=" + data.string()}) != 0) {
                std::fprintf(stderr, "bench_info: the demo of %ld objects could not be made\n", size);
                return 1;
            }
        }
        SizeFigures figures;
        figures.size = size;
        std::ifstream(madeMark(folder)) >> figures.worldObjects;
        const fs::path file = folder / "figures.txt";
        fs::remove(file);
        const int status =
            runTool({self, "--measure=" + std::to_string(size), "--data=" + data.string(), "--out=" + file.string()});
        if (status != 0 || !readFigures(file, figures)) {
            std::fprintf(stderr, "bench_info: the run on the demo of %ld objects ended with %d and no figures\n", size,
                         status);
            ok = false;
            continue;
        }
        ok = ok && figures.programOk;
        all.push_back(figures);
    }

    for (const SizeFigures& figures : all) {
        std::printf("\ndemo of %ld objects (%ld world objects with the node Big), the program ended with %d\n",
                    figures.size, figures.worldObjects, figures.programResult);
        std::printf("  %-32s %10s %9s %8s %7s %7s %10s %9s %8s %10s %8s %8s %s\n", "step", "ms", "reads", "groups",
                    "shown", "rows", "ref ms", "ref reads", "ratio", "scan ms", "x scan", "RSS MiB", "reads/shown");
        for (const StepName& s : kSteps) {
            const auto found = figures.steps.find(s.key);
            const StepFigures f = found != figures.steps.end() ? found->second : StepFigures{};
            if (!f.done) {
                std::printf("  %-32s FAILED: %s\n", s.title, f.note.empty() ? "not reached" : f.note.c_str());
                ok = false;
                continue;
            }
            const bool ownReference = std::strcmp(s.key, s.reference) == 0;
            char scan[2][16] = {"-", "-"};
            if (f.scanMs > 0) {
                std::snprintf(scan[0], sizeof scan[0], "%.1f", f.scanMs);
                std::snprintf(scan[1], sizeof scan[1], "%.1fx", f.ms / f.scanMs);
            }
            std::printf("  %-32s %10.1f %9llu %8llu %7ld %7ld %10.1f %9llu %7.1fx %10s %8s %8.0f %8.2f%s\n", s.title,
                        f.ms, static_cast<unsigned long long>(f.reads.total()),
                        static_cast<unsigned long long>(f.reads.groups), f.shown, f.rows, f.refMs,
                        static_cast<unsigned long long>(f.refReads), f.ms / std::max(f.refMs, 1e-3), scan[0], scan[1],
                        f.rssMiB, double(f.reads.total()) / double(std::max(1L, f.shown)),
                        ownReference ? "" : "  (ref: the table's rows)");
            if (!f.note.empty())
                std::printf("      note: %s\n", f.note.c_str());
        }
    }
    // A step that reads far more objects than it shows: more than ten per
    // object shown, over a thousand in all.
    for (const SizeFigures& figures : all)
        for (const StepName& s : kSteps) {
            const auto found = figures.steps.find(s.key);
            if (found == figures.steps.end() || !found->second.done)
                continue;
            const StepFigures& f = found->second;
            if (f.reads.total() > 1000 && f.reads.total() > 10 * std::uint64_t(std::max(1L, f.shown)))
                std::printf("\nREADS FAR MORE THAN IT SHOWS at %ld: %s read %llu objects to show %ld\n", figures.size,
                            s.title, static_cast<unsigned long long>(f.reads.total()), f.shown);
        }
    if (all.size() >= 2) {
        for (std::size_t i = 1; i < all.size(); ++i) {
            const SizeFigures& a = all[i - 1];
            const SizeFigures& b = all[i];
            std::printf("\ngrowth from the demo of %ld to %ld objects, in the objects each step shows\n", a.size,
                        b.size);
            for (const StepName& s : kSteps) {
                const auto fa = a.steps.find(s.key);
                const auto fb = b.steps.find(s.key);
                if (fa == a.steps.end() || fb == b.steps.end() || !fa->second.done || !fb->second.done)
                    continue;
                std::printf("  %-32s %s\n", s.title, growthVerdict(fa->second, fb->second).c_str());
            }
        }
    }
    std::printf("\nat the end: ");
    bench::printMachine();
    if (!ok)
        std::fprintf(stderr, "bench_info: a step failed\n");
    return ok ? 0 : 1;
}
