#pragma once
// A user at the information program: its own start-up over a small demo
// project, the start dialog answered as the road answers it, then one
// action after the other as a user takes it (an entry of the Qt menu bar
// chosen by its shown text, a tool bar button clicked, a key pressed in the
// tree, a right click on a tree row or a table row), each followed by what
// the user then sees: the dialog that opens (its layout's name), the
// question or notice (its text and the answer given), the file chooser, the
// popup menu's entries. Whatever opens is answered or closed by the walk's
// timer, so that an action that shows the wrong thing, or nothing, ends the
// case instead of the test.

#include "VskrInfo_road.h"

#include "kit.h"
#include "zel_CatalogueSelector.h"
#include "zel_InfoObject.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_Table.h"
#include "zel_TableView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vskrinfo_user {

using Clock = std::chrono::steady_clock;

// The language text of a key, as the program shows it.
inline QString shown(const wchar_t* key)
{
    return QString::fromStdWString(zel_LangInterface::langStr(vc_String(key)).wstr());
}

// A menu's text without its mnemonic marks.
inline QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// How the user takes the action.
enum class Via {
    Menu,          // the menu bar: path of language keys, menu title first
    Tool,          // the tool bar: the button whose tool tip is the key's text
    Key,           // a key pressed in the tree
    TreeContext,   // a right click on the picked tree row
    TableContext,  // a right click on the first table row
    Run,           // code of the case (asking the running program something)
};

// What the user sees, as the walk notes it.
//   dialog:<layout>   a dialog of the kit, by the name of its layout
//   box:<text>        a question or notice box, by its text
//   file:<title>      a file chooser, by its title
//   popup:<e1>|<e2>   a popup menu, by its entries
//   submenu:<e1>|<e2> the entries of a menu bar's submenu the user opens
//   dialog-qt:<title> another Qt dialog
//   modal:<class>     another modal window of the kit
// An expectation ending in '*' is met by any event that begins so, one
// ending in '+' by one that begins so and lists something after it; "*"
// alone by anything shown at all.
struct Seen {
    std::vector<std::string> events;
    std::string text() const
    {
        std::string all;
        for (const std::string& event : events)
            all += (all.empty() ? "" : "; ") + event;
        return all.empty() ? "nothing" : all;
    }
    bool has(const std::string& event) const
    {
        for (const std::string& e : events)
            if (e == event)
                return true;
        return false;
    }
    bool hasPrefix(const std::string& prefix) const
    {
        for (const std::string& e : events)
            if (e.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};

struct World;

// One user action and what the user must see.
struct Case {
    const char* name = "";
    Via via = Via::Run;
    std::vector<const wchar_t*> path;  // menu keys, or the tool tip key
    int key = 0;                       // Via::Key
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // The observation that must come (see Seen), "" when none must.
    std::function<std::string()> expected;
    // The button of a box pressed (language key); null: the box is closed.
    const wchar_t* answer = nullptr;
    // The button pressed in a box that has no `answer` button: a case that
    // meets two questions (the last window's, then the unsaved changes').
    const wchar_t* otherAnswer = nullptr;
    // Checked once the case has ended and everything is closed; "" when right.
    std::function<std::string(World&)> effect;
    // The change whose behaviour this case waits for; "" when it works today.
    const char* waitsFor = "";
    // What the user sees today where the entry's work is not built yet;
    // such a case is walked and printed, and its test is skipped with this.
    const char* leftOut = "";
    // A kit dialog is answered by its OK button instead of its cancel button.
    bool confirm = false;
    // A kit dialog is answered by its control of this name instead of its
    // cancel button.
    const wchar_t* dialogButton = nullptr;
    // Buttons of the case's dialog (control names) pressed one after the
    // other, each noted as "pressed:<name>"; what a press opens is noted and
    // closed before the next; after the last the dialog is closed.
    std::vector<const wchar_t*> dialogButtons;
    // What the user does in the case's dialog when it is first seen, instead
    // of closing it (a right click on a row of its tree, say); what that
    // opens is noted and answered as the case says, then the dialog closed.
    // Called on each sight of the dialog until it answers true (the user's
    // steps there may wait for the dialog, its tree filled, say).
    std::function<bool(World&, zel_InfoObject&)> inDialog;
    // With inDialog: the popup paths taken one after the other, each in the
    // popup inDialog opens anew (each step noted as "step:<path>"); what an
    // entry opens is noted and closed before the next step.
    std::vector<std::vector<std::wstring>> dialogPopupPaths;
    // What a step is to show, by the step's name as noted ("Work copy >
    // Check out"): a noted event, or its beginning with '*' at the end. The
    // walk takes the next step once the last one showed it (bounded); a step
    // not named here, which is to open nothing, is given a moment.
    std::vector<std::pair<std::string, std::string>> stepShows;
    // A greyed entry is what the user must see: it is noted as "greyed".
    bool greyed = false;
    // With greyed: the user rests the pointer on the greyed entry and reads
    // its tool tip, noted as "why:<text>" ("why:" when none comes).
    bool greyedWhy = false;
    // Picks a popup menu's entry (language key) instead of closing it.
    const wchar_t* popupChoice = nullptr;
    // Picks the entries one after the other, in the popup and then in the
    // submenu each opens: a language key, or the text as shown (the
    // entries the program makes of names, such as report templates).
    std::vector<std::wstring> popupPath;
    // Hears the entries of the first popup the case shows, its submenus'
    // included (see menuEntries), before the walk answers it.
    std::function<void(World&, const std::vector<std::string>&)> inspectPopup;
    // Accepts a file chooser with this file of the test's folder.
    const char* fileName = nullptr;
    // Accepts a text question with the text it proposes (noted as
    // "text:<label>") instead of cancelling it.
    bool acceptText = false;
    // Types this answer into a text question (over what it proposes) and
    // accepts it (noted as "text:<label>").
    const wchar_t* textAnswer = nullptr;
    std::function<void(World&)> run;  // Via::Run
    // Notes what the effect compares with, just before the action.
    std::function<void(World&)> before;
    // What the user does once the case has ended and its result is taken:
    // ends what the case began (Esc after a data transfer was begun, the
    // sums switched off again), so that the next case starts as the others.
    std::function<void(World&)> after;
    // Looks at a kit dialog while it is open, before the walk closes it: ""
    // when it shows what it must, else what is wrong (kept for the effect).
    std::function<std::string(zel_InfoObject&)> inside;
};

// The tables of cases that tests walk, by the name of the test that walks
// them (a table whose cases are tests of their own names each case's test
// through `testOf`). The walk of every entry finds here the case that takes
// an entry it leaves to another test, so that a row naming a test that is
// gone, or a test that no longer takes the entry, fails.
struct WalkedTable {
    std::string test;
    std::vector<Case> (*cases)() = nullptr;
    // Each case is a test of its own, named `test` + "_" + the words of the
    // case's name (see caseWords).
    bool casePerTest = false;
    std::string testOf(const char* caseName) const;
};
// The words of a case's name joined by '_', as a test's name may hold them.
inline std::string caseWords(const char* caseName)
{
    std::string name;
    bool gap = false;
    for (const char* at = caseName; *at != 0; ++at) {
        const char ch = *at;
        const bool word = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
        if (word && gap && !name.empty())
            name += '_';
        if (word)
            name += ch;
        gap = !word;
    }
    return name;
}
inline std::string WalkedTable::testOf(const char* caseName) const
{
    return casePerTest ? test + "_" + caseWords(caseName) : test;
}
inline std::vector<WalkedTable>& walkedTables()
{
    static std::vector<WalkedTable> tables;
    return tables;
}
struct WalkedTableRegistration {
    explicit WalkedTableRegistration(WalkedTable table) { walkedTables().push_back(std::move(table)); }
};

// The running program as the walk sees it.
struct World {
    zel_VoskareView* view = nullptr;
    std::string folder;  // where chosen files go
    int treeWindowsBefore = 0;
    QString pickedBefore;        // the text of the row picked before the action
    int numberBefore = 0;        // what the case's before noted
    std::string inside;          // what the case's inside found in its dialog
    const Seen* seen = nullptr;  // what the case has seen so far

    QWidget* frame() const { return vskrinfo_test::widgetOf(view); }
    zel_MdiTreeDialog* tree() const
    {
        return view != nullptr && !view->treeWindows().empty() ? view->treeWindows().front() : nullptr;
    }
    QTreeView* treeView() const { return tree() != nullptr ? vskrinfo_test::treeViewOf(tree()->treeView()) : nullptr; }
    int treeWindows() const { return view != nullptr ? int(view->treeWindows().size()) : 0; }
    // The texts of the rows below the project.
    QStringList projectRowTexts() const
    {
        QStringList texts;
        QTreeView* view = treeView();
        if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
            return texts;
        const QModelIndex project = view->model()->index(0, 0);
        for (int row = 0; row < view->model()->rowCount(project); ++row)
            texts << view->model()->index(row, 0, project).data().toString();
        return texts;
    }
};

struct Result {
    bool passed = false;
    std::string seen;
    std::string why;
};

// A case that takes the menu bar entry at the path of language keys.
inline Case menu(const char* name, std::vector<const wchar_t*> path, std::function<std::string()> expected)
{
    Case c;
    c.name = name;
    c.via = Via::Menu;
    c.path = std::move(path);
    c.expected = std::move(expected);
    return c;
}

// Picks the first row of the tree window's tree (all of it opened) whose
// object answers true; false when none does.
inline bool pickTreeRow(World& world, const std::function<bool(zel_PropertyObject*)>& wanted)
{
    QTreeView* view = world.treeView();
    if (view == nullptr || world.tree() == nullptr)
        return false;
    view->expandAll();
    for (const QModelIndex& row : vskrinfo_test::rowsOf(view)) {
        view->setCurrentIndex(row);
        if (wanted(world.tree()->currentObject()))
            return true;
    }
    return false;
}

// The menu bar entry at the path of language keys; null when there is none.
inline QAction* menuAction(QWidget* frame, const std::vector<const wchar_t*>& path)
{
    QMenuBar* bar = frame != nullptr ? frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (bar == nullptr || path.empty())
        return nullptr;
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const wchar_t* key : path) {
        found = nullptr;
        for (QAction* action : actions)
            if (!action->isSeparator() && plain(action->text()) == plain(shown(key))) {
                found = action;
                break;
            }
        if (found == nullptr)
            return nullptr;
        // The user opens the menu: the program fills it as it is about to
        // show, so its entries are read after that.
        if (QMenu* menu = found->menu()) {
            if (found->isEnabled())
                emit menu->aboutToShow();
            actions = menu->actions();
        } else {
            actions = QList<QAction*>();
        }
    }
    return found;
}

// The visible button below the widget whose tool tip (or text) is the key's text.
inline QAbstractButton* toolButton(QWidget* frame, const wchar_t* key)
{
    if (frame == nullptr)
        return nullptr;
    for (QAbstractButton* button : frame->findChildren<QAbstractButton*>())
        if (button->isVisible() && (button->toolTip() == shown(key) || button->text() == shown(key)))
            return button;
    return nullptr;
}

inline std::string utf8(const QString& text)
{
    return text.toStdString();
}

// The entries of a menu and of its submenus, as paths of shown texts
// joined by " > ". A submenu is opened as the user opens it (the program
// fills some as they are about to show); a greyed one is not opened.
inline void menuEntries(QMenu* menu, const std::string& prefix, std::vector<std::string>& into)
{
    if (menu == nullptr)
        return;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const std::string path = prefix + utf8(plain(action->text()));
        into.push_back(path);
        if (action->menu() != nullptr && action->isEnabled()) {
            emit action->menu()->aboutToShow();
            menuEntries(action->menu(), path + " > ", into);
        }
    }
}

// An object's type code ("?" for none).
inline std::string typeOf(zel_PropertyObject* object)
{
    return object != nullptr ? std::string(object->type().asChar()) : std::string("?");
}

// Picks the first tree row (all opened) whose object is of the type; false
// when there is none.
inline bool pickTreeRowOfType(World& world, const std::string& type)
{
    return pickTreeRow(world, [&type](zel_PropertyObject* object) { return typeOf(object) == type; });
}

// The grid of the tree window's table.
inline QTableView* tableGrid(World& world)
{
    QWidget* widget = world.tree() != nullptr ? vskrinfo_test::widgetOf(world.tree()->tableView()) : nullptr;
    auto* table = qobject_cast<QTableView*>(widget);
    if (table == nullptr && widget != nullptr)
        table = widget->findChild<QTableView*>();
    return table;
}

// The first row of the tree window's table whose object answers true, -1
// when none does.
inline int tableRowWhere(World& world, const std::function<bool(zel_PropertyObject*)>& wanted)
{
    zel_TableView* table = world.tree() != nullptr ? world.tree()->tableView() : nullptr;
    QTableView* grid = tableGrid(world);
    if (table == nullptr || grid == nullptr || grid->model() == nullptr)
        return -1;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        if (wanted(table->rowObject(row)))
            return row;
    return -1;
}

// The first table row whose object is of the type, -1 when none.
inline int tableRowOfType(World& world, const std::string& type)
{
    return tableRowWhere(world, [&type](zel_PropertyObject* object) { return typeOf(object) == type; });
}

inline void postMouse(QWidget* viewport, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QCoreApplication::postEvent(
        viewport, new QMouseEvent(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, held, modifiers));
}

// A right click at a point of the viewport as the window system gives it:
// the press, the release and the context menu's request.
inline void rightClickAt(QWidget* viewport, QPoint at)
{
    postMouse(viewport, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    postMouse(viewport, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    QCoreApplication::postEvent(viewport,
                                new QContextMenuEvent(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at)));
}

// A right click on a table row as the window system gives it.
inline void rightClickTableRow(World& world, int row)
{
    QTableView* grid = tableGrid(world);
    if (grid == nullptr || grid->model() == nullptr || row < 0 || row >= grid->model()->rowCount())
        return;
    const QModelIndex cell = grid->model()->index(row, 0);
    grid->setCurrentIndex(cell);
    rightClickAt(grid->viewport(), grid->visualRect(cell).center());
}

// A right click on a row of a property table (the object dialog's, the
// inspector's), as the window system gives it; false while the table or the
// row is not there yet.
inline bool rightClickPropertyRow(zel_TableView* table, int row)
{
    auto* grid = table != nullptr ? qobject_cast<QTableView*>(vskrinfo_test::widgetOf(table->table())) : nullptr;
    if (grid == nullptr || grid->model() == nullptr || row >= grid->model()->rowCount())
        return false;
    const QModelIndex cell = grid->model()->index(row, 0);
    grid->setCurrentIndex(cell);
    rightClickAt(grid->viewport(), grid->visualRect(cell).center());
    return true;
}
inline bool rightClickPropertyRow(zel_InfoObject& dialog, int row)
{
    return rightClickPropertyRow(kit_cast<zel_TableView>(dialog.findControl(vc_String(L"maintableview"))), row);
}

// The entry of a popup path's step: a language key's text, or the text.
inline bool isEntry(QAction* action, const std::wstring& step)
{
    const QString text = plain(action->text());
    return text == plain(shown(step.c_str())) || text == QString::fromStdWString(step);
}

// In the catalogue selector: the user clicks the catalogue's gate valve
// ("ZEL-VALV"); "" once clicked, else why not.
inline std::string clickTheCatalogueValve(zel_InfoObject& dialog)
{
    auto* selector = dynamic_cast<zel_CatalogueSelectorDialog*>(&dialog);
    if (selector == nullptr)
        return "not the catalogue selector";
    QWidget* shownList = vskrinfo_test::widgetOf(selector->articleList());
    auto* list = qobject_cast<QAbstractItemView*>(shownList);
    if (list == nullptr && shownList != nullptr)
        list = shownList->findChild<QAbstractItemView*>();
    const auto& listed = selector->listed();
    for (std::size_t row = 0; list != nullptr && row < listed.size(); ++row)
        if (listed[row].typeCode == L"ZEL-VALV") {
            const QModelIndex at = list->model()->index(int(row), 0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(at).center());
            return "";
        }
    return "the catalogue lists no valve";
}

// Walks the cases on the running program's loop, a step every 20 ms.
class UserWalk {
public:
    UserWalk(std::vector<Case> cases, std::string folder) : m_cases(std::move(cases))
    {
        m_world.folder = std::move(folder);
        results.resize(m_cases.size());
    }

    vskrinfo::Observer observer()
    {
        vskrinfo::Observer watch;
        watch.started = [this] { start(); };
        watch.mainViewShown = [this](zel_VoskareView& view) { m_world.view = &view; };
        return watch;
    }

    // Opens the start dialog's tree a level further down to the demo
    // project and picks its row; the dialog's OK button once the row is
    // picked and OK can be pressed, else null (a step further is needed).
    static QAbstractButton* pickTheDemo(gi_SelectStartObjectDialog* dialog) { return pickDemo(dialog); }

    std::vector<Result> results;
    bool reachedMainView = false;
    bool late = false;
    std::vector<std::string> trace;

private:
    enum class Phase { StartDialog, MainView, Prepare, Watch, Settle, Exit, Done };

    void start()
    {
        m_begun = Clock::now();
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            m_inTick = true;
            m_tickBegun = Clock::now();
            const bool goOn = tick();
            m_inTick = false;
            if (!goOn) {
                timer->stop();
                m_guard->stop();
            }
        });
        timer->start(20);
        // A step that ran into a loop of its own (a dialog opened within it)
        // holds the walk's timer: this one closes what is open until the
        // step has ended.
        m_guard = new QTimer(qApp);
        QObject::connect(m_guard, &QTimer::timeout, [this] {
            if (m_inTick && Clock::now() - m_tickBegun > std::chrono::seconds(10)) {
                m_seen.events.push_back("(held within a step)");
                closeWhatIsOpen(nullptr);
            }
        });
        m_guard->start(100);
    }

    bool tick()
    {
        // The whole walk is bounded: a case that leaves the program stuck
        // ends the run, and the cases not walked fail. The bound is wide (a
        // loaded machine runs the sanitized program many times slower); the
        // walk ends as soon as its cases have, so a passing walk never waits
        // for it.
        // A case that presses buttons in its dialogs is given more, as its
        // own watch gives it (each press opens a dialog of its own).
        std::size_t presses = 0;
        for (const Case& c : m_cases)
            presses += c.dialogButtons.size() + c.dialogPopupPaths.size();
        const auto limit = std::chrono::milliseconds(30000 + 4000 * int(m_cases.size()) + 2000 * int(presses));
        if (!late && Clock::now() - m_begun > limit) {
            late = true;
            trace.push_back("late in phase " + std::to_string(int(m_phase)));
            if (m_index < results.size()) {
                VWindow* modal = VNotifier::instance().modalTop();
                results[m_index].seen = m_seen.text();
                results[m_index].why = std::string("the walk was late here; open: ") +
                                       (modal != nullptr ? typeid(*modal).name() : "no modal window");
            }
            m_phase = Phase::Exit;
        }
        switch (m_phase) {
        case Phase::StartDialog:
            startDialog();
            return true;
        case Phase::MainView:
            mainView();
            return true;
        case Phase::Prepare:
            prepare();
            return true;
        case Phase::Watch:
            watch();
            return true;
        case Phase::Settle:
            settle();
            return true;
        case Phase::Exit:
            return exitProgram();
        case Phase::Done:
            return false;
        }
        return false;
    }

    // The start dialog: opened down to the demo project, picked, OK.
    void startDialog()
    {
        auto* dialog = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
        if (m_okPressed) {
            if (dialog == nullptr)
                m_phase = Phase::MainView;
            return;
        }
        if (QAbstractButton* ok = pickDemo(dialog)) {
            m_okPressed = true;
            QTimer::singleShot(0, ok, [ok] { ok->click(); });
        }
    }

    // Opens the start dialog's tree down to the demo project and picks it;
    // its OK button once that can be pressed, else null (a step further).
    static QAbstractButton* pickDemo(gi_SelectStartObjectDialog* dialog)
    {
        QTreeView* view = dialog != nullptr ? vskrinfo_test::treeViewOf(dialog->tree()) : nullptr;
        if (view == nullptr || !view->isVisible())
            return nullptr;
        const std::vector<QModelIndex> rows = vskrinfo_test::rowsOf(view);
        for (const QModelIndex& index : rows) {
            if (index.data().toString() != QStringLiteral("Demo"))
                continue;
            view->setCurrentIndex(index);
            auto* ok = qobject_cast<QAbstractButton*>(vskrinfo_test::widgetOf(dialog->okButton()));
            return ok != nullptr && ok->isEnabled() ? ok : nullptr;
        }
        for (const QModelIndex& index : rows)
            if (!view->isExpanded(index) && view->model()->hasChildren(index))
                view->expand(index);
        return nullptr;
    }

    // The main view with its tree window on the project, expanded.
    void mainView()
    {
        if (m_world.view == nullptr || pickObject() < 0)
            return;
        reachedMainView = true;
        trace.push_back("main view");
        m_phase = Phase::Prepare;
    }

    // Expands the project's row and picks its first object; the number of
    // rows below the project, -1 while there is no tree to pick in.
    int pickObject()
    {
        QTreeView* view = m_world.treeView();
        if (view == nullptr || view->model() == nullptr || view->model()->rowCount() == 0)
            return -1;
        const QModelIndex project = view->model()->index(0, 0);
        if (!view->isExpanded(project))
            view->expand(project);
        const int rows = view->model()->rowCount(project);
        if (rows > 0 && !m_world.view->treeWindows().empty()) {
            if (m_world.view->activeTreeWindow() != m_world.tree())
                m_world.view->activateChild(m_world.tree());
            view->setCurrentIndex(view->model()->index(0, 0, project));
            view->setFocus();
        }
        return rows;
    }

    // Before a case: a tree window with an object picked (unless the last
    // case closed them all), then the action.
    void prepare()
    {
        if (m_index >= m_cases.size()) {
            m_phase = Phase::Exit;
            return;
        }
        if (anythingOpen()) {
            closeWhatIsOpen(nullptr);
            return;
        }
        const Case& c = m_cases[m_index];
        if (!m_world.view->treeWindows().empty())
            pickObject();
        m_world.treeWindowsBefore = m_world.treeWindows();
        m_world.pickedBefore =
            m_world.treeView() != nullptr ? m_world.treeView()->currentIndex().data().toString() : QString();
        m_world.inside = "the dialog was not looked at";
        if (c.before)
            c.before(m_world);
        m_seen = Seen{};
        m_fileGiven = false;
        m_confirmed = false;
        m_popupStep = 0;
        m_popupInspected = false;
        m_buttonStep = 0;
        m_stepDialog = nullptr;
        m_stepDone = false;
        m_dialogPopupIndex = 0;
        m_activePopupPath = nullptr;
        m_world.seen = &m_seen;
        m_caseBegun = Clock::now();
        m_phase = Phase::Watch;
        std::string missing = act(c);
        if (!missing.empty()) {
            results[m_index].why = missing;
            m_phase = Phase::Settle;
        }
    }

    // The click of an entry or a button, on the next turn of the loop: while
    // its bar is made anew (a window activated by the case before) the entry
    // is not there, and the click comes again a little later, as a user
    // clicks again once the bar shows. A click that never found its entry is
    // noted, for the case's report.
    void clickOnceThere(QWidget* frame, std::function<bool()> click, int tries = 250)
    {
        QTimer::singleShot(tries == 250 ? 0 : 20, frame, [this, frame, click, tries] {
            if (click())
                return;
            if (tries > 1)
                clickOnceThere(frame, click, tries - 1);
            else
                note("the entry was never there to click");
        });
    }

    // Takes the case's action after this step, as a user's event comes:
    // a dialog it opens runs a loop of its own.
    std::string act(const Case& c)
    {
        QWidget* frame = m_world.frame();
        switch (c.via) {
        case Via::Menu: {
            QAction* action = menuAction(frame, c.path);
            if (action == nullptr)
                return "no such entry in the menu bar: " + vskrinfo_test::menuBarText(frame);
            if (!action->isEnabled()) {
                if (!c.greyed)
                    return "the entry is disabled";
                m_seen.events.push_back("greyed");
                return "";
            }
            if (action->menu() != nullptr) {
                // A submenu: what it lists is what the user sees.
                std::string entries;
                for (QAction* entry : action->menu()->actions())
                    if (!entry->isSeparator())
                        entries += (entries.empty() ? "" : "|") + utf8(plain(entry->text()));
                m_seen.events.push_back("submenu:" + entries);
                return "";
            }
            // The entry is found again when the click comes: a window opened
            // by the case before may have the frame's menu bar made anew in
            // between (its old entries deleted, which would drop the click).
            const std::vector<const wchar_t*> path = c.path;
            clickOnceThere(frame, [frame, path] {
                QAction* now = menuAction(frame, path);
                if (now == nullptr || !now->isEnabled())
                    return false;
                now->trigger();
                return true;
            });
            return "";
        }
        case Via::Tool: {
            // The bar the main view shows now: that of the active window.
            QWidget* bar = vskrinfo_test::widgetOf(m_world.view->installedToolBar());
            QAbstractButton* button = toolButton(bar != nullptr ? bar : frame, c.path.front());
            if (button == nullptr)
                return "no visible tool bar button '" + utf8(shown(c.path.front())) + "'";
            if (!button->isEnabled())
                return "the button is disabled";
            // Found again when the click comes, as a menu entry is.
            zel_VoskareView* view = m_world.view;
            const wchar_t* key = c.path.front();
            clickOnceThere(frame, [frame, view, key] {
                QWidget* now = vskrinfo_test::widgetOf(view->installedToolBar());
                QAbstractButton* b = toolButton(now != nullptr ? now : frame, key);
                if (b == nullptr || !b->isEnabled())
                    return false;
                b->click();
                return true;
            });
            return "";
        }
        case Via::Key: {
            QTreeView* view = m_world.treeView();
            if (view == nullptr)
                return "no tree";
            if (c.key == Qt::Key_Menu) {
                // The menu key reaches the widget with the focus as the
                // window system's context-menu event from the keyboard.
                QCoreApplication::postEvent(view, new QContextMenuEvent(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                                                        view->mapToGlobal(QPoint(1, 1))));
                return "";
            }
            QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyPress, c.key, c.modifiers));
            QCoreApplication::postEvent(view, new QKeyEvent(QEvent::KeyRelease, c.key, c.modifiers));
            return "";
        }
        case Via::TreeContext: {
            QTreeView* view = m_world.treeView();
            if (view == nullptr || !view->currentIndex().isValid())
                return "no picked tree row";
            const QPoint at = view->visualRect(view->currentIndex()).center();
            QCoreApplication::postEvent(view->viewport(), new QContextMenuEvent(QContextMenuEvent::Mouse, at,
                                                                                view->viewport()->mapToGlobal(at)));
            return "";
        }
        case Via::TableContext: {
            zel_MdiTreeDialog* tree = m_world.tree();
            QWidget* widget = tree != nullptr ? vskrinfo_test::widgetOf(tree->tableView()) : nullptr;
            auto* table = qobject_cast<QTableView*>(widget);
            if (table == nullptr && widget != nullptr)
                table = widget->findChild<QTableView*>();
            if (table == nullptr || table->model() == nullptr || table->model()->rowCount() == 0)
                return "no table rows";
            const QModelIndex first = table->model()->index(0, 0);
            table->setCurrentIndex(first);
            // The row in sight first: a case before may have left the table
            // scrolled, and a click above the rows reaches none.
            table->scrollTo(first);
            const QPoint at = table->visualRect(first).center();
            // A right click as the window system gives it: the button's press
            // and release, then the context-menu event.
            QWidget* viewport = table->viewport();
            const QPointF local(at);
            const QPointF global(viewport->mapToGlobal(at));
            QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonPress, local, global,
                                                                  Qt::RightButton, Qt::RightButton, Qt::NoModifier));
            QCoreApplication::postEvent(viewport, new QMouseEvent(QEvent::MouseButtonRelease, local, global,
                                                                  Qt::RightButton, Qt::NoButton, Qt::NoModifier));
            QCoreApplication::postEvent(viewport,
                                        new QContextMenuEvent(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at)));
            return "";
        }
        case Via::Run:
            if (c.run)
                c.run(m_world);
            return "";
        }
        return "";
    }

    // Whether what the last step of a dialog's popup is to show came since
    // the step was noted; a step that is to show nothing is given 300 ms,
    // and one whose sight does not come ends the wait after 10 s (the case's
    // effect then says what is missing).
    bool lastStepShown() const
    {
        const auto since = Clock::now() - m_stepTaken;
        if (m_stepShows.empty())
            return since >= std::chrono::milliseconds(300);
        if (since > std::chrono::seconds(10))
            return true;
        const std::vector<std::string>& events = m_seen.events;
        for (auto e = events.rbegin(); e != events.rend() && e->rfind("step:", 0) != 0; ++e)
            if (m_stepShows.back() == '*' ? e->rfind(m_stepShows.substr(0, m_stepShows.size() - 1), 0) == 0
                                          : *e == m_stepShows)
                return true;
        return false;
    }

    static QMessageBox* box() { return vskrinfo_test::openQuestion(); }
    static QDialog* otherDialog()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(top); dialog != nullptr && dialog->isVisible() &&
                                                            qobject_cast<QMessageBox*>(top) == nullptr &&
                                                            qobject_cast<QFileDialog*>(top) == nullptr)
                return dialog;
        return nullptr;
    }
    static QInputDialog* textQuestion()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* question = qobject_cast<QInputDialog*>(top); question != nullptr && question->isVisible())
                return question;
        return nullptr;
    }
    static zel_InfoObject* kitDialog() { return dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()); }
    static QMenu* popup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    static bool matches(const Seen& seen, const std::string& expected)
    {
        // '+': an event that begins so and lists something after it.
        if (!expected.empty() && expected.back() == '+') {
            const std::string prefix = expected.substr(0, expected.size() - 1);
            for (const std::string& e : seen.events)
                if (e.rfind(prefix, 0) == 0 && e.size() > prefix.size())
                    return true;
            return false;
        }
        if (!expected.empty() && expected.back() == '*')
            return seen.hasPrefix(expected.substr(0, expected.size() - 1));
        return seen.has(expected);
    }

    // The first entry or text of the event that is a language key (upper
    // case words joined by '_'), "" when there is none.
    static std::string rawKeyIn(const std::string& event)
    {
        const QString text = QString::fromStdString(event);
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        static const QRegularExpression key(QStringLiteral("^[A-Z0-9]+(_[A-Z0-9]+)+$"));
        for (const QString& word : text.mid(colon + 1).split(QLatin1Char('|')))
            if (key.match(word).hasMatch())
                return word.toStdString();
        return "";
    }

    static bool anythingOpen()
    {
        return box() != nullptr || vskrinfo_test::openFileChooser() != nullptr || kitDialog() != nullptr ||
               popup() != nullptr || otherDialog() != nullptr || VNotifier::instance().modalTop() != nullptr;
    }

    // The name of the layout a kit dialog was loaded from: the first word
    // of its tag.
    static std::string layoutOf(zel_InfoObject& dialog)
    {
        VWindow* loaded = dialog.loadedDialog();
        if (loaded == nullptr)
            return "(no layout)";
        const std::wstring tag = vc_String(loaded->name()).wstr();
        return vc_String(tag.substr(0, tag.find(L';')).c_str()).copyAsUTF8();
    }

    // Notes what is open and answers or closes it as the case says; with no
    // case, closes whatever is open.
    void closeWhatIsOpen(const Case* c)
    {
        if (QMenu* menu = popup()) {
            // The pointer rests on a greyed entry: its tip is waited for
            // (the pointer moved again now and then), then read.
            if (m_hoverEntry != nullptr || m_hoverMenu != nullptr) {
                const bool tip = QToolTip::isVisible() && !QToolTip::text().isEmpty();
                if (!tip && menu == m_hoverMenu && m_hoverEntry != nullptr && ++m_hoverTicks < 200) {
                    if (m_hoverTicks % 50 == 0)
                        restPointerOn(menu, m_hoverEntry);
                    return;
                }
                note("why:" + (tip ? utf8(QToolTip::text()) : std::string()));
                QToolTip::hideText();
                m_hoverEntry = nullptr;
                m_hoverMenu = nullptr;
                menu->close();
                return;
            }
            std::string entries;
            QAction* choice = nullptr;
            const std::vector<std::wstring>* steps = m_activePopupPath != nullptr ? m_activePopupPath
                                                     : c != nullptr               ? &c->popupPath
                                                                                  : nullptr;
            const bool pathStep = steps != nullptr && m_popupStep < steps->size();
            for (QAction* entry : menu->actions()) {
                if (entry->isSeparator())
                    continue;
                entries += (entries.empty() ? "" : "|") + utf8(plain(entry->text()));
                if (c != nullptr && c->popupChoice != nullptr &&
                    entryMatches(plain(entry->text()), plain(shown(c->popupChoice))))
                    choice = entry;
                if (pathStep && choice == nullptr && isEntry(entry, (*steps)[m_popupStep]))
                    choice = entry;
            }
            if (c != nullptr && c->inspectPopup && !m_popupInspected) {
                m_popupInspected = true;
                std::vector<std::string> all;
                menuEntries(menu, "", all);
                c->inspectPopup(m_world, all);
            }
            if (pathStep) {
                ++m_popupStep;
                if (choice == nullptr)
                    note("no entry '" + vc_String((*steps)[m_popupStep - 1].c_str()).copyAsUTF8() + "'");
            }
            note("popup:" + entries);
            if (choice != nullptr && !choice->isEnabled()) {
                // A greyed entry takes no choice: the user sees it greyed
                // and closes the menu.
                note("greyed");
                if (c != nullptr && c->greyedWhy) {
                    m_hoverMenu = menu;
                    m_hoverEntry = choice;
                    m_hoverTicks = 0;
                    restPointerOn(menu, choice);
                    return;
                }
                menu->close();
            } else if (choice != nullptr) {
                menu->setActiveAction(choice);
                QCoreApplication::postEvent(menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
            } else {
                menu->close();
            }
            return;
        }
        if (QMessageBox* question = box()) {
            note("box:" + utf8(question->text()));
            QAbstractButton* chosen = nullptr;
            for (const wchar_t* key : {c != nullptr ? c->answer : nullptr, c != nullptr ? c->otherAnswer : nullptr})
                if (key != nullptr && chosen == nullptr)
                    for (QAbstractButton* button : question->buttons())
                        if (plain(button->text()) == plain(shown(key)))
                            chosen = button;
            if (chosen != nullptr)
                chosen->click();
            else
                question->reject();
            return;
        }
        // A text question to accept stands above the dialog that asked it
        // (the others are cancelled as other dialogs are, below).
        if (QInputDialog* question =
                c != nullptr && (c->acceptText || c->textAnswer != nullptr) ? textQuestion() : nullptr) {
            note("text:" + utf8(question->labelText()));
            if (auto* line = c->textAnswer != nullptr ? question->findChild<QLineEdit*>() : nullptr) {
                line->setFocus();
                QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(line, QString::fromWCharArray(c->textAnswer));
            }
            QMetaObject::invokeMethod(question, "accept", Qt::QueuedConnection);
            return;
        }
        if (QFileDialog* chooser = vskrinfo_test::openFileChooser()) {
            note("file:" + utf8(chooser->windowTitle()));
            // The file is given once: a chooser that comes again is cancelled.
            if (c != nullptr && c->fileName != nullptr && !m_fileGiven) {
                // Accepted once it shows the file (else looked at again).
                if (!vskrinfo_test::fileChooserTakes(*chooser,
                                                     QString::fromStdString(m_world.folder + "/" + c->fileName)))
                    return;
                m_fileGiven = true;
                QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
            } else {
                chooser->reject();
            }
            return;
        }
        if (zel_InfoObject* dialog = kitDialog()) {
            QWidget* shownDialog = vskrinfo_test::widgetOf(dialog->loadedDialog());
            // A dialog not drawn yet is given a moment.
            if (shownDialog != nullptr && !shownDialog->isVisible() && ++m_hiddenTicks < 10)
                return;
            m_hiddenTicks = 0;
            note("dialog:" + layoutOf(*dialog) +
                 (shownDialog != nullptr && !shownDialog->isVisible() ? " (not shown)" : ""));
            if (c != nullptr && c->inside)
                m_world.inside = c->inside(*dialog);
            if (c != nullptr && c->inDialog && !c->dialogPopupPaths.empty()) {
                if (m_stepDialog == nullptr)
                    m_stepDialog = dialog;
                if (dialog == m_stepDialog) {
                    // What the last step opens is waited for.
                    if (m_dialogPopupIndex > 0 && !lastStepShown())
                        return;
                    if (m_dialogPopupIndex < c->dialogPopupPaths.size()) {
                        if (c->inDialog(m_world, *dialog)) {
                            m_activePopupPath = &c->dialogPopupPaths[m_dialogPopupIndex++];
                            m_popupStep = 0;
                            std::string path;
                            for (const std::wstring& step : *m_activePopupPath)
                                path += (path.empty() ? "" : " > ") + utf8(plain(shown(step.c_str())));
                            note("step:" + path);
                            m_stepShows.clear();
                            for (const auto& [step, sight] : c->stepShows)
                                if (step == path)
                                    m_stepShows = sight;
                            m_stepTaken = Clock::now();
                        }
                        return;
                    }
                    m_activePopupPath = nullptr;
                }
            } else if (c != nullptr && c->inDialog) {
                if (m_stepDialog == nullptr || (dialog == m_stepDialog && !m_stepDone)) {
                    m_stepDialog = dialog;
                    m_stepTaken = Clock::now();
                    m_stepDone = c->inDialog(m_world, *dialog);
                    return;
                }
                // What the user did there is given a moment to show.
                if (dialog == m_stepDialog && Clock::now() - m_stepTaken < std::chrono::milliseconds(400))
                    return;
            }
            if (c != nullptr && !c->dialogButtons.empty()) {
                if (m_stepDialog == nullptr)
                    m_stepDialog = dialog;
                if (dialog == m_stepDialog && m_buttonStep < c->dialogButtons.size()) {
                    press(*dialog, c->dialogButtons[m_buttonStep++]);
                    return;
                }
            }
            if (c != nullptr && c->dialogButton != nullptr && !m_confirmed) {
                m_confirmed = true;
                if (press(*dialog, c->dialogButton))
                    return;
            }
            if (c != nullptr && c->confirm && dialog->okButton() != nullptr && !m_confirmed) {
                // The start dialog is confirmed on the demo project, as the
                // user picks it.
                auto* start = dynamic_cast<gi_SelectStartObjectDialog*>(dialog);
                QAbstractButton* ok = start != nullptr ? pickDemo(start) : nullptr;
                if (start != nullptr && ok == nullptr)
                    return;
                m_confirmed = true;
                if (ok != nullptr)
                    QTimer::singleShot(0, ok, [ok] { ok->click(); });
                else
                    ui::Core::instance().click(dialog->okButton()->handle());
            } else if (QWidget* cancel = dialog->cancelButton() != nullptr
                                             ? vskrinfo_test::widgetOf(dialog->cancelButton())
                                             : nullptr;
                       cancel != nullptr && cancel->isVisible() && cancel->isEnabled()) {
                ui::Core::instance().click(dialog->cancelButton()->handle());
            } else if (shownDialog != nullptr && shownDialog->isVisible()) {
                // No cancel button shown (a tree dialog choosing an owner
                // shows its own end buttons instead): the window's close
                // box, as the user closes it.
                shownDialog->window()->close();
            } else {
                dialog->close();
            }
            return;
        }
        if (QDialog* other = otherDialog()) {
            note("dialog-qt:" + utf8(other->windowTitle()));
            other->reject();
            return;
        }
        if (VWindow* modal = VNotifier::instance().modalTop()) {
            note("modal:" + std::string(typeid(*modal).name()));
            modal->close();
        }
    }

    // The user's click on a button of the dialog, after this step (what it
    // opens runs a loop of its own), noted as "pressed:<name>", with
    // " (greyed)" when the button takes no click; false when the dialog has
    // no such control.
    bool press(zel_InfoObject& dialog, const wchar_t* name)
    {
        const std::string control = vc_String(name).copyAsUTF8();
        VWindow* button = dialog.findControl(vc_String(name));
        if (button == nullptr) {
            note("no control " + control);
            return false;
        }
        QWidget* shownButton = vskrinfo_test::widgetOf(button);
        if (shownButton != nullptr && shownButton->isVisible()) {
            note("pressed:" + control + (shownButton->isEnabled() ? "" : " (greyed)"));
            QPointer<QWidget> target(shownButton);
            QTimer::singleShot(0, shownButton, [target] {
                if (target != nullptr && target->isVisible())
                    QTest::mouseClick(target, Qt::LeftButton);
            });
        } else {
            note("pressed:" + control + " (not shown)");
            ui::Core::instance().click(button->handle());
        }
        return true;
    }

    // An entry's text is the language text, or, when that is a format with
    // "%s" (as "Delete %s"), the format filled in.
    static bool entryMatches(const QString& text, const QString& language)
    {
        const qsizetype slot = language.indexOf(QStringLiteral("%s"));
        if (slot < 0)
            return text == language;
        const QString before = language.left(slot);
        const QString after = language.mid(slot + 2);
        return text.size() > before.size() + after.size() && text.startsWith(before) && text.endsWith(after);
    }

    void note(const std::string& event)
    {
        if (m_seen.events.empty() || m_seen.events.back() != event)
            m_seen.events.push_back(event);
    }

    // While the case runs: what opens is noted and answered; the case ends
    // once what it waits for came and nothing is open, or after its time.
    void watch()
    {
        const Case& c = m_cases[m_index];
        const std::string expected = c.expected ? c.expected() : std::string();
        const auto spent = Clock::now() - m_caseBegun;
        if (anythingOpen()) {
            // A case that shows one thing after the other without end is
            // ended: whatever comes is closed from now on.
            // A case that presses buttons in its dialog is given more.
            const std::size_t buttons = c.dialogButtons.size() + c.dialogPopupPaths.size();
            if (m_seen.events.size() > 12 + 4 * buttons || spent > std::chrono::seconds(4 + buttons)) {
                closeWhatIsOpen(nullptr);
                return;
            }
            if (spent > std::chrono::milliseconds(150) || popup() != nullptr || box() != nullptr)
                closeWhatIsOpen(&c);
            return;
        }
        // What the case changes may follow what it shows by a few steps
        // (the tree follows a deletion's notice): the effect is waited for.
        const bool came = (expected.empty() ? spent > std::chrono::milliseconds(300) : matches(m_seen, expected)) &&
                          (!c.effect || c.effect(m_world).empty());
        // What a case waits for may come late on a loaded machine: a case
        // that expects something waits for it up to 20 s (it ends as soon as
        // it comes); one whose work is not built is given the short time.
        const auto patience = (!expected.empty() || c.effect) && !*c.leftOut ? std::chrono::milliseconds(20000)
                                                                             : std::chrono::milliseconds(700);
        if (came || spent > patience)
            m_phase = Phase::Settle;
    }

    // After a case: everything closed, then its result.
    void settle()
    {
        if (anythingOpen()) {
            closeWhatIsOpen(nullptr);
            return;
        }
        const Case& c = m_cases[m_index];
        Result& result = results[m_index];
        result.seen = m_seen.text();
        if (result.why.empty()) {
            const std::string expected = c.expected ? c.expected() : std::string();
            if (!expected.empty() && !matches(m_seen, expected))
                result.why = "expected " + expected;
            // A language key on screen instead of its text.
            if (result.why.empty())
                for (const std::string& e : m_seen.events)
                    if (const std::string key = rawKeyIn(e); !key.empty())
                        result.why = "a raw language key is shown: " + key;
            // The effect is asked also when the case saw the wrong thing:
            // what it says is part of the report.
            if (c.effect)
                if (const std::string wrong = c.effect(m_world); !wrong.empty())
                    result.why += (result.why.empty() ? "" : "; ") + wrong;
        }
        result.passed = result.why.empty();
        if (c.after)
            c.after(m_world);
        ++m_index;
        m_phase = m_world.view->isQuitting() ? Phase::Exit : Phase::Prepare;
    }

    // The end: the program asked to quit; a question about unsaved changes
    // is answered Quit.
    bool exitProgram()
    {
        if (auto* question = box()) {
            for (QAbstractButton* button : question->buttons())
                if (plain(button->text()) == plain(shown(L"TEXT_QUIT")))
                    button->click();
            if (box() == question)
                question->reject();
            return true;
        }
        if (anythingOpen()) {
            closeWhatIsOpen(nullptr);
            return true;
        }
        if (!m_quitAsked) {
            m_quitAsked = true;
            m_exitBegun = Clock::now();
            vskrinfo::requestQuit();
        } else if (Clock::now() - m_exitBegun > std::chrono::seconds(10)) {
            // The quit did not end the loop: the loop ends here.
            QCoreApplication::exit(0);
            return false;
        }
        return true;
    }

    std::vector<Case> m_cases;
    World m_world;
    Phase m_phase = Phase::StartDialog;
    std::size_t m_index = 0;
    bool m_okPressed = false;
    bool m_quitAsked = false;
    bool m_inTick = false;
    int m_hiddenTicks = 0;
    bool m_fileGiven = false;
    bool m_confirmed = false;
    std::size_t m_popupStep = 0;
    bool m_popupInspected = false;
    QPointer<QMenu> m_hoverMenu;
    QPointer<QAction> m_hoverEntry;
    int m_hoverTicks = 0;

    // The pointer comes over the entry, as the window system moves it (a
    // tool tip follows only the window system's moves): the cursor is set,
    // with no button held whatever an earlier click of QTest left noted.
    static void restPointerOn(QMenu* menu, QAction* entry)
    {
        const QPoint at = menu->actionGeometry(entry).center();
        QCursor::setPos(menu->mapToGlobal(at - QPoint(1, 0)));
        QCursor::setPos(menu->mapToGlobal(at));
        QCoreApplication::processEvents();
    }
    std::size_t m_buttonStep = 0;
    zel_InfoObject* m_stepDialog = nullptr;  // the dialog the case's buttons are pressed in
    Clock::time_point m_stepTaken;
    std::string m_stepShows;  // what the step taken last is to show ("": nothing)
    bool m_stepDone = false;
    std::size_t m_dialogPopupIndex = 0;
    const std::vector<std::wstring>* m_activePopupPath = nullptr;
    Clock::time_point m_tickBegun;
    QTimer* m_guard = nullptr;
    Seen m_seen;
    Clock::time_point m_begun;
    Clock::time_point m_caseBegun;
    Clock::time_point m_exitBegun;
};

}  // namespace vskrinfo_user
