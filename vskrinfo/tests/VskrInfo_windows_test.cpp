// The information program on Qt's screenless platform over a small demo
// database, in its main view: every language key its layouts, menus, tool
// bars and combo boxes show has a text in each shipped language file, and
// its tree windows share the screen (a new one leaves the first in sight;
// after tiling and cascading every window keeps its tool bar below the menu
// bar and its combo box and buttons inside the window). Pictures of the
// arrangements are kept beside the test program (artefacts/windows_*.png).

#include "VskrInfoDemo.h"
#include "VskrInfo_road.h"
#include "zel_TableView.h"

#include "kit_Layout.h"
#include "schema_registration.h"
#include "vc_Environment.h"
#include "vc_Split.h"
#include "win_path.h"
#include "zel_LangInterface.h"
#include "zel_TokenString.h"

#include <QRect>

#include <algorithm>
#include <cwctype>
#include <map>

namespace vskrinfo_windows_test {

using vskrinfo_test::InfoProgramTest;
using vskrinfo_test::openQuestion;
using vskrinfo_test::rowsOf;
using vskrinfo_test::treeViewOf;
using vskrinfo_test::widgetOf;

std::string narrow(const std::wstring& text)
{
    return vc_String(text).copyAsUTF8();
}

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

// Walks the start dialog down to the demo project and presses OK; once the
// main view shows its tree window on the project, runs atMainView on the
// program's own loop and ends the program. Whatever does not happen within
// 30 seconds ends it too (late).
class MainViewWalk {
public:
    explicit MainViewWalk(std::function<void(zel_VoskareView&)> atMainView) : m_atMainView(std::move(atMainView)) {}

    vskrinfo::Observer observer()
    {
        vskrinfo::Observer watch;
        watch.started = [this] { start(); };
        watch.mainViewShown = [this](zel_VoskareView& view) { m_view = &view; };
        return watch;
    }
    bool late = false;
    bool done = false;

private:
    void start()
    {
        m_started = std::chrono::steady_clock::now();
        auto* timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, [this] { step(); });
        timer->start(30);
    }

    void step()
    {
        if (!late && !done && vskrinfo_test::waitedTooLong(m_started)) {
            late = true;
            vskrinfo::requestQuit();
        }
        if (late || done) {
            // Whatever asks is answered so that the program ends.
            if (auto* box = openQuestion()) {
                QAbstractButton* quit = nullptr;
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == QString::fromStdWString(text(L"TEXT_QUIT")))
                        quit = button;
                if (quit != nullptr)
                    quit->click();
                else
                    box->reject();
            } else if (auto* modal = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop())) {
                modal->close();
            } else {
                vskrinfo::requestQuit();
            }
            return;
        }
        if (!m_okPressed) {
            answerStartDialog();
            return;
        }
        if (m_view == nullptr || m_view->treeWindows().empty())
            return;
        QTreeView* tree = treeViewOf(m_view->treeWindows().front()->treeView());
        if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
            return;
        // The user picks the project's row, as before opening a further
        // window on it.
        if (!m_picked) {
            tree->setCurrentIndex(tree->model()->index(0, 0));
            m_picked = true;
            return;
        }
        QApplication::processEvents();
        m_atMainView(*m_view);
        done = true;
        vskrinfo::requestQuit();
    }

    void answerStartDialog()
    {
        auto* dialog = dynamic_cast<gi_SelectStartObjectDialog*>(VNotifier::instance().modalTop());
        QTreeView* view = dialog != nullptr ? treeViewOf(dialog->tree()) : nullptr;
        if (view == nullptr || !view->isVisible())
            return;
        const std::vector<QModelIndex> rows = rowsOf(view);
        for (const QModelIndex& index : rows) {
            if (index.data().toString() != QStringLiteral("Demo"))
                continue;
            view->setCurrentIndex(index);
            QApplication::processEvents();
            QWidget* ok = widgetOf(dialog->okButton());
            if (ok == nullptr || !ok->isEnabled())
                return;
            m_okPressed = true;
            // After this step: OK runs the session's start on the loop.
            VWindow* okWindow = dialog->okButton();
            QTimer::singleShot(0, qApp, [ok, okWindow] {
                if (auto* button = qobject_cast<QAbstractButton*>(ok))
                    button->click();
                else
                    ui::Core::instance().click(okWindow->handle());
            });
            return;
        }
        for (const QModelIndex& index : rows)
            if (!view->isExpanded(index) && view->model()->hasChildren(index))
                view->expand(index);
    }

    std::function<void(zel_VoskareView&)> m_atMainView;
    zel_VoskareView* m_view = nullptr;
    bool m_okPressed = false;
    bool m_picked = false;
    std::chrono::steady_clock::time_point m_started;
};

class ProgramWindowsTest : public InfoProgramTest {
protected:
    // Runs the program until its main view shows the demo project; then
    // atMainView.
    void runToMainView(const std::function<void(zel_VoskareView&)>& atMainView)
    {
        makeDemo(20);
        MainViewWalk walk(atMainView);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        int argc = 1;
        char name[] = "vskr_info";
        char* argv[] = {name, nullptr};
        EXPECT_EQ(vskrinfo::runProgram(argc, argv, walk.observer()), 0);
        ui::Core::instance().reset();
        EXPECT_FALSE(walk.late) << "the main view did not show the project in time";
        EXPECT_TRUE(walk.done);
    }
};

// ===== language keys ===============================================================================

// Where each key was seen, for the failure's message.
using SeenKeys = std::map<std::wstring, std::string>;

// A language key by its form: capitals, digits and underscores, with at
// least one underscore. With no texts loaded every label of a menu is its
// key; what else stands there (the titles of open windows, object names,
// type codes with their hyphens) has another form.
bool looksLikeKey(const std::wstring& label)
{
    if (label.empty() || label.find(L'_') == std::wstring::npos || !std::iswupper(label.front()))
        return false;
    return std::all_of(label.begin(), label.end(),
                       [](wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_'; });
}

void note(SeenKeys& keys, const std::wstring& key, const std::string& where)
{
    if (looksLikeKey(key))
        keys.emplace(key, where);
}

// Every label and help text of the menu and its submenus; a tree window
// fills the submenus it fills when they open.
void collectMenu(const VMenu& menu, const std::string& where, SeenKeys& keys, zel_MdiTreeDialog* window = nullptr)
{
    for (std::size_t i = 0; i < menu.count(); ++i) {
        VMenuItem* item = menu.itemAt(i);
        if (item == nullptr || item->isSeparator())
            continue;
        const std::string at = where + " > " + narrow(item->label());
        note(keys, item->label(), at);
        note(keys, item->help(), at + " (help)");
        if (VPopupMenu* submenu = item->submenu()) {
            if (window != nullptr)
                submenu->open();
            collectMenu(*submenu, at, keys, window);
        }
    }
}

// The texts and tips of a tool bar's buttons and combo boxes.
void collectToolBar(VToolBar* bar, const std::string& where, SeenKeys& keys)
{
    if (bar == nullptr)
        return;
    for (VWindow* child : bar->childWindows()) {
        note(keys, child->text(), where + " button");
        note(keys, child->tipText(), where + " tooltip");
        if (auto* box = kit_cast<zel_DefinitionBox>(child))
            for (std::wstring row : box->rows()) {
                if (!row.empty() && row.front() == L'>')
                    row.erase(0, 1);
                note(keys, row, where + " tree-type combo");
            }
    }
}

// The keys the tags of every layout in the folder name: the values of
// text, help and tooltip, and the column names of tableproperty.
void collectLayouts(const std::filesystem::path& folder, SeenKeys& keys)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".vrf")
            continue;
        LayoutFile file;
        std::wstring problem;
        ASSERT_TRUE(file.load(entry.path().wstring(), problem)) << narrow(problem);
        const std::string name = entry.path().filename().string();
        for (const LayoutDialog& dialog : file.layouts()) {
            std::vector<std::wstring> tags{dialog.tag};
            for (const LayoutControl& control : dialog.controls)
                tags.push_back(control.tag);
            for (const std::wstring& tag : tags)
                for (const std::wstring& item : vc_split(tag, L';')) {
                    const std::vector<std::wstring> parts = vc_split(item, L':');
                    const std::string where = name + " " + narrow(dialog.name) + ": " + narrow(item);
                    if (parts.size() == 2 && (parts[0] == L"text" || parts[0] == L"help" || parts[0] == L"tooltip") &&
                        !parts[1].empty())
                        keys.emplace(parts[1], where);
                    else if (parts.size() > 1 && parts[0] == L"tableproperty")
                        for (std::size_t i = 1; i < parts.size(); ++i)
                            if (!parts[i].empty())
                                keys.emplace(parts[i], where);
                }
        }
    }
}

TEST_F(ProgramWindowsTest, EveryKeyALayoutAMenuOrAComboShowsHasATextInEachShippedLanguageFile)
{
    SeenKeys keys;
    std::vector<std::filesystem::path> languages;
    runToMainView([&](zel_VoskareView& view) {
        // The files the program loaded its texts from.
        const std::filesystem::path folder(win::ToNativePath(zel_LangInterface::installedFolder().wstr()));
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            if (entry.path().extension() == ".lng")
                languages.push_back(entry.path());
        collectLayouts(win::ToNativePath(vc_Environment::getEnvironment(vc_String(L"VRF_PATH")).wstr()), keys);

        // Without texts the menus, bars and boxes made now show their keys:
        // a further tree window on the project, as File > Open tree makes
        // it, and a frame's own menus and bars.
        zel_LangInterface::clear();
        zel_MdiTreeDialog* window = view.openTreeWindow();
        if (window != nullptr) {
            collectMenu(*window->menuBar(), "tree window", keys, window);
            collectToolBar(window->toolBar(), "tree window", keys);
            note(keys, window->definitionBox()->tipText(), "tree-type combo tooltip");
            zel_PropertyObject* root = window->currentObject();
            VPopupMenu onObject;
            window->treeView()->fillPopupMenu(&onObject, root);
            collectMenu(onObject, "tree popup", keys);
            // And on a plant object below the project.
            vc_Collection<zel_PropertyObject> below;
            const zel_TokenString anyType("", ";");
            if (root != nullptr)
                root->collectSubObjectsBySpec(below, 8, anyType, anyType);
            if (below.count() != 0) {
                VPopupMenu onPlantObject;
                window->treeView()->fillPopupMenu(&onPlantObject, below.at(0));
                collectMenu(onPlantObject, "tree popup of " + std::string(below.at(0)->type().asChar()), keys);
            }
            EXPECT_NE(below.count(), 0u) << "objects below the project";
            VPopupMenu onSpace;
            window->treeView()->fillSpaceMenu(&onSpace);
            collectMenu(onSpace, "tree space popup", keys);
        }
        {
            zel_VoskareView frame(VFrame{0, 0, 800, 600}, L"probe");
            collectMenu(*frame.mainMenuBar(), "main view", keys);
            collectMenu(*frame.windowMenu(), "Window menu", keys);
            collectMenu(*frame.helpMenu(), "Help menu", keys);
            collectToolBar(frame.mainToolBar(), "main tool bar", keys);
            collectToolBar(frame.projectToolBar(), "project tool bar", keys);
        }
        EXPECT_NE(window, nullptr);
        EXPECT_TRUE(zel_loadLanguageTexts());
    });
    ASSERT_FALSE(languages.empty()) << "no language file shipped";
    ASSERT_GT(keys.size(), 100u) << "the layouts and menus were read";
    EXPECT_EQ(keys.count(L"TREE_STRUCTURE"), 1u) << "the program's tree definitions are seen";
    for (const std::filesystem::path& language : languages) {
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(language.wstring().c_str())));
        std::string missing;
        for (const auto& [key, where] : keys)
            if (zel_LangInterface::langStr(vc_String(key)).wstr() == key)
                missing += "\n  " + narrow(key) + " (" + where + ")";
        EXPECT_TRUE(missing.empty()) << language.filename().string() << " has no text for:" << missing;
    }
    EXPECT_TRUE(zel_loadLanguageTexts());
}

// ===== windows that share the screen ===============================================================

// Lets the program's loop run a while: the frame's shell follows the view
// on a timer of its own (the active window's menu bar, the layout).
void settle()
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150);
    while (std::chrono::steady_clock::now() < until)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

QRect globalRect(QWidget* widget)
{
    return widget != nullptr ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()) : QRect();
}

// What is wrong with the window's bars after an arrangement; empty when
// nothing is.
std::string barFaults(zel_MdiTreeDialog* window, QWidget* menuBar)
{
    QWidget* shown = widgetOf(window);
    QWidget* bar = widgetOf(window->toolBar());
    if (shown == nullptr || bar == nullptr)
        return "no window or tool bar widget";
    std::string faults;
    const QRect area = globalRect(shown);
    if (globalRect(bar).top() < globalRect(menuBar).bottom() + 1)
        faults += " tool bar under the menu bar;";
    QWidget* combo = widgetOf(window->definitionBox());
    if (combo == nullptr || !combo->isVisible() || !area.contains(globalRect(combo)))
        faults += " combo box outside the window;";
    int buttons = 0;
    for (VWindow* child : window->toolBar()->childWindows()) {
        QWidget* control = widgetOf(child);
        if (child == window->definitionBox() || control == nullptr || !control->isVisible())
            continue;
        ++buttons;
        if (!area.contains(globalRect(control)))
            faults += " button '" + narrow(child->text()) + "' outside the window;";
    }
    if (buttons < 10)
        faults += " only " + std::to_string(buttons) + " buttons shown;";
    return faults;
}

TEST_F(ProgramWindowsTest, ANewTreeWindowLeavesTheFirstInSightAndArrangedWindowsKeepTheirBars)
{
    std::vector<std::string> faults;
    runToMainView([&](zel_VoskareView& view) {
        QWidget* frame = widgetOf(&view);
        // The frame shows the active window's menu bar: a new one each time
        // another window becomes the active one.
        auto menuBar = [frame] {
            return frame != nullptr ? frame->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        };
        if (menuBar() == nullptr) {
            faults.push_back("no menu bar");
            return;
        }
        zel_MdiTreeDialog* first = view.treeWindows().front();
        if (!barFaults(first, menuBar()).empty())
            faults.push_back("first window:" + barFaults(first, menuBar()));

        // A second window, as File > Open tree opens it: the first one's
        // top left corner (its tool bar's start) stays uncovered.
        zel_MdiTreeDialog* second = view.openTreeWindow();
        settle();
        if (second == nullptr) {
            faults.push_back("no second window");
            return;
        }
        const QRect firstRect = globalRect(widgetOf(first));
        const QRect secondRect = globalRect(widgetOf(second));
        if (secondRect.contains(firstRect.topLeft() + QPoint(4, 4)))
            faults.push_back("the second window covers the first one's corner");
        if (!globalRect(frame).contains(secondRect))
            faults.push_back("the second window reaches out of the frame");
        view.openTreeWindow();

        // Three windows arranged as the Window menu arranges them; tiled
        // side by side each is narrow.
        for (const wchar_t* arrangement : {L"MENU_TILEHORI", L"MENU_TILEVERT", L"MENU_CASCADE"}) {
            VMenuItem* entry = view.windowMenu()->itemLabelled(text(arrangement));
            if (entry == nullptr) {
                faults.push_back("no entry " + narrow(arrangement));
                continue;
            }
            entry->choose();
            settle();
            // A picture of each arrangement beside the test program.
            const std::filesystem::path picture =
                vskrinfo_test::artefactFolder() / ("windows_" + narrow(arrangement) + ".png");
            if (!vskrinfo_test::presenter()->savePicture(view.handle(), picture.wstring()))
                faults.push_back("no picture of " + narrow(arrangement));
            for (std::size_t i = 0; i < view.treeWindows().size(); ++i) {
                QWidget* bar = menuBar();
                const std::string fault = bar != nullptr ? barFaults(view.treeWindows()[i], bar) : "no menu bar";
                if (!fault.empty())
                    faults.push_back(narrow(arrangement) + ", window " + std::to_string(i) + ":" + fault);
            }
        }
        if (view.treeWindows().size() != 3)
            faults.push_back(std::to_string(view.treeWindows().size()) + " windows instead of three");
    });
    std::string all;
    for (const std::string& fault : faults)
        all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << all;
}

// The table beside the tree shows the columns the project's standard table
// label names, each under the title of its property, once the user picks an
// object in the tree.
TEST_F(ProgramWindowsTest, TheTableBesideTheTreeShowsTheColumnsOfTheProjectsTableLabel)
{
    std::string columns;
    int count = 0;
    runToMainView([&](zel_VoskareView& view) {
        zel_MdiTreeDialog* window = view.treeWindows().front();
        QTreeView* tree = vskrinfo_test::treeViewOf(window->treeView());
        if (tree == nullptr || tree->model() == nullptr || tree->model()->rowCount() == 0)
            return;
        const QModelIndex project = tree->model()->index(0, 0);
        tree->expand(project);
        settle();
        const QModelIndex first = tree->model()->rowCount(project) > 0 ? tree->model()->index(0, 0, project) : project;
        tree->setCurrentIndex(first);
        settle();
        zel_TableView* table = window->tableView();
        if (table == nullptr)
            return;
        columns = table->columnProperties().asChar() != nullptr ? table->columnProperties().asChar() : "";
        count = table->columnCount();
    });
    EXPECT_EQ(columns, vskrinfo::kDemoTableColumns);
    EXPECT_EQ(count, 3);
}

}  // namespace vskrinfo_windows_test
