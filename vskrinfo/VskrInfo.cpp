#include "VskrInfo.h"

#include "ITABVIEW_replace_dialog.h"
#include "InstallationCatalogue.h"
#include "InstalledCatalogue.h"
#include "QBRDatabaseMgr.h"
#include "VskrInfoDialogs.h"
#include "VskrInfoTreeFormats.h"
#include "cm_CopyDialog.h"
#include "cm_StartUp.h"
#include "gi_SelectStartObjectDialog.h"
#include "giu_GuiContext.h"
#include "giu_StartUp.h"
#include "kit.h"
#include "mi_KitMessageBoxes.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_UndoManager.h"
#include "ow_UserManager.h"
#include "owu_ExchangeStartUp.h"
#include "qbr_AucotecInterfaceManager.h"
#include "schema_registration.h"
#include "ui_Core.h"
#include "ui_QtFileDrop.h"
#include "ui_QtMenuBar.h"
#include "ui_QtPresenter.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Split.h"
#include "vc_String.h"
#include "zel_InfoErrorManager.h"
#include "zel_InfoObject.h"
#include "zel_InfoSystemManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectManager.h"
#include "zel_SelectProjectDbCmd.h"
#include "zel_StepLine.h"
#include "zel_String.h"
#include "zel_TablePrint.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_VoskareView.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace VskrInfo_cpp {

volatile std::sig_atomic_t g_quitRequested = 0;

void onQuitSignal(int)
{
    g_quitRequested = 1;
}

bool isSet(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

// The frame's rectangle from the per-user value "left;top;width;height"
// (negative sizes: maximized); false when there is none or it is not
// usable on the present screens.
bool storedPlacement(const std::wstring& text, VFrame& frame, bool& maximized)
{
    const std::vector<std::wstring> pieces = vc_split(text, L';');
    long words[4] = {0, 0, 0, 0};
    std::size_t read = 0;
    for (; read < 4 && read < pieces.size(); ++read) {
        wchar_t* end = nullptr;
        words[read] = std::wcstol(pieces[read].c_str(), &end, 10);
        if (end == pieces[read].c_str())
            return false;
    }
    if (read != 4 || words[2] == 0 || words[3] == 0)
        return false;
    maximized = words[2] < 0 || words[3] < 0;
    frame = VFrame{int(words[0]), int(words[1]), int(std::labs(words[2])), int(std::labs(words[3]))};
    for (const ui::Rect& screen : ui::Core::instance().screens())
        if (frame.x >= screen.x && frame.y >= screen.y && frame.x < screen.x + screen.width &&
            frame.y < screen.y + screen.height)
            return true;
    return false;
}

// The frame's rectangle: its stored place, else centred on the first
// screen at a size that suits 1280 x 800.
VFrame initialFrame(bool& maximized)
{
    const std::wstring name = zel_VoskareView::placementValueName(zel_VoskareView::programPath());
    const std::wstring stored = vc_Environment::getRegUserVar(vc_String(), vc_String(name.c_str())).wstr();
    VFrame frame{};
    maximized = false;
    if (storedPlacement(stored, frame, maximized))
        return frame;
    maximized = false;
    ui::Rect screen{0, 0, 1280, 800};
    if (!ui::Core::instance().screens().empty())
        screen = ui::Core::instance().screens().front();
    const int width = std::min(1240, screen.width);
    const int height = std::min(760, screen.height);
    return VFrame{screen.x + (screen.width - width) / 2, screen.y + (screen.height - height) / 2, width, height};
}

// The main view's frame on the Qt presenter: its menu bar with entries that
// do what the kit's entries do, its tool bar and tree windows below the
// bar, its status line along the bottom, and the ways out (Exit, the close box, a quit signal).
class Shell {
public:
    Shell(zel_VoskareView& view, ui::QtPresenter* presenter) : m_view(view), m_presenter(presenter)
    {
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(50);
    }

    void sync()
    {
        showMenuBar();
        layOut();
    }

private:
    // The labels from the bar down to an entry.
    using Path = std::vector<std::wstring>;

    std::vector<ui::MenuNode> nodesOf(const VMenu& menu, const Path& above)
    {
        std::vector<ui::MenuNode> nodes;
        for (std::size_t i = 0; i < menu.count(); ++i) {
            VMenuItem* item = menu.itemAt(i);
            ui::MenuNode node;
            node.text = item->label();
            node.separator = item->isSeparator();
            node.enabled = item->isEnabled();
            node.help = item->help();
            node.checked = item->isChecked();
            Path path = above;
            path.push_back(item->label());
            if (item->submenu() != nullptr)
                showsMenu(node, *item->submenu(), path);
            else if (!node.separator)
                node.chosen = [this, item, path, generation = m_generation] {
                    // After the signal: the entry may rebuild the bar that holds it.
                    QTimer::singleShot(0, qApp, [this, item, path, generation] {
                        if (generation == m_generation) {
                            choose(*item);
                            return;
                        }
                        // The bar was made anew between the click and now (a
                        // window became the active one, say): the entry of the
                        // same labels in the bar shown now is the one the user
                        // chose; the item of the old bar may be gone.
                        if (VMenuItem* now = entryAt(path); now != nullptr && now->isEnabled())
                            choose(*now);
                    });
                };
            nodes.push_back(std::move(node));
        }
        return nodes;
    }

    // The menu's entries, refilled from the kit's menu when it opens, after
    // its opening handler brought them up to date.
    void showsMenu(ui::MenuNode& node, VMenu& menu, const Path& path)
    {
        node.chosen = nullptr;
        node.children = nodesOf(menu, path);
        node.opening = [this, &menu, path, generation = m_generation] {
            if (generation != m_generation)
                return std::vector<ui::MenuNode>();
            menu.open();
            return nodesOf(menu, path);
        };
    }

    // The kit's menu that the bar shows as its entry of that position: a
    // tree window's bar ends with the main view's shared Window and Help
    // menus.
    VMenu* shownSubmenu(VMenu& installed, std::size_t at)
    {
        if (&installed != m_view.mainMenuBar() && installed.count() >= 2) {
            if (at == installed.count() - 2)
                return m_view.windowMenu();
            if (at == installed.count() - 1)
                return m_view.helpMenu();
        }
        VMenuItem* item = installed.itemAt(at);
        return item != nullptr ? item->submenu() : nullptr;
    }

    // The plain entry of the bar shown now reached through the labels, else
    // null.
    VMenuItem* entryAt(const Path& path)
    {
        VMenu* installed = m_view.installedMenu();
        if (installed == nullptr || path.empty())
            return nullptr;
        VMenu* menu = nullptr;
        for (std::size_t i = 0; i < installed->count() && menu == nullptr; ++i)
            if (VMenuItem* item = installed->itemAt(i); item != nullptr && item->label() == path.front())
                menu = shownSubmenu(*installed, i);
        for (std::size_t depth = 1; menu != nullptr && depth < path.size(); ++depth) {
            VMenuItem* found = nullptr;
            for (std::size_t i = 0; i < menu->count() && found == nullptr; ++i)
                if (VMenuItem* item = menu->itemAt(i); item != nullptr && item->label() == path[depth])
                    found = item;
            if (found == nullptr)
                return nullptr;
            if (depth + 1 == path.size())
                return found->submenu() == nullptr && !found->isSeparator() ? found : nullptr;
            menu = found->submenu();
        }
        return nullptr;
    }

    void showMenuBar()
    {
        QWidget* frame = m_presenter != nullptr ? m_presenter->widget(m_view.handle()) : nullptr;
        VMenu* installed = m_view.installedMenu();
        if (frame == nullptr || installed == nullptr)
            return;
        ++m_generation;
        std::vector<ui::MenuNode> bar = nodesOf(*installed, Path());
        // A tree window's bar ends with the entries that stand for the main
        // view's shared Window and Help menus.
        if (installed != m_view.mainMenuBar() && bar.size() >= 2) {
            showsMenu(bar[bar.size() - 2], *m_view.windowMenu(), Path{bar[bar.size() - 2].text});
            showsMenu(bar[bar.size() - 1], *m_view.helpMenu(), Path{bar[bar.size() - 1].text});
        }
        // The entry under the pointer tells what it does in the frame's
        // status line.
        m_bar = ui::showMenuBar(frame, bar, [this](const std::wstring& help) { m_view.showStatus(help); });
        m_shownMenu = installed;
    }

    void layOut()
    {
        const auto size = m_view.clientSize();
        int top = m_bar != nullptr ? m_bar->sizeHint().height() : 0;
        if (m_bar != nullptr)
            m_bar->setGeometry(0, 0, size.first, top);
        VToolBar* installed = m_view.installedToolBar();
        // The frame's own bars stay where they were made when another one
        // takes their place: only the installed one shows, below the menu
        // bar, while no tree window is open. A tree window's bar is its
        // own: the window lays it out at its top.
        for (VToolBar* own : {m_view.mainToolBar(), m_view.projectToolBar()})
            if (own != nullptr && own != installed)
                own->hide();
        if (installed != nullptr && (installed == m_view.mainToolBar() || installed == m_view.projectToolBar())) {
            installed->move(VFrame{0, top, size.first, 40});
            installed->show();
        }
        // The tree windows share what is below the menu bar and above the
        // status line.
        m_view.placeStatusBar();
        m_view.setChildAreaTop(top);
        m_clientSize = size;
    }

    void choose(VMenuItem& item)
    {
        if (item.label() == zel_LangInterface::langStr(L"MENU_EXIT").wstr())
            quit();
        else
            item.choose();
        if (!m_view.isQuitting())
            sync();
    }

    // exit, not quit: Qt's quit first asks every window to close, and the
    // frame's window, whose close box the view handles, would cancel it.
    void quit()
    {
        if (m_view.quit())
            QCoreApplication::exit(0);
        else if (m_view.isHidden())
            m_view.show();
    }

    void poll()
    {
        if (m_view.isQuitting()) {
            QCoreApplication::exit(0);
            return;
        }
        if (g_quitRequested != 0) {
            g_quitRequested = 0;
            quit();
            return;
        }
        // The close box hides the frame: the program quits as by Exit.
        if (m_view.isHidden()) {
            quit();
            return;
        }
        if (m_view.installedMenu() != m_shownMenu)
            showMenuBar();
        if (m_view.clientSize() != m_clientSize)
            for (zel_MdiTreeDialog* window : m_view.treeWindows())
                if (window != nullptr && window->isMaximized())
                    window->move(m_view.childArea());
        layOut();
    }

    zel_VoskareView& m_view;
    ui::QtPresenter* m_presenter;
    QTimer m_poll;
    QPointer<QMenuBar> m_bar;
    VMenu* m_shownMenu = nullptr;
    unsigned m_generation = 0;
    std::pair<int, int> m_clientSize{0, 0};
};

// Ends the start dialog as its cancel button does when a quit signal comes
// while it shows.
class StartDialogWatch {
public:
    StartDialogWatch()
    {
        QObject::connect(&m_poll, &QTimer::timeout, [] {
            if (g_quitRequested == 0)
                return;
            if (auto* dialog = dynamic_cast<zel_InfoObject*>(VNotifier::instance().modalTop()))
                dialog->close();
        });
        m_poll.start(50);
    }

private:
    QTimer m_poll;
};

// The project-database choice the main view lends the selection command
// (File > Open project database..., the Open button, Ctrl+N): the start
// dialog again, on the window dialogs are opened on.
class StartDialogChoice : public zel_ProjectDbChoice {
public:
    void select(vc_String& databaseName, zel_String& loidText) override
    {
        const StartDialogWatch watch;
        gi_SelectStartObjectDialog dialog(giu_GuiContext::instance().dialogParent());
        if (!dialog.run(databaseName, loidText) || g_quitRequested != 0)
            databaseName = vc_String();
        m_filePath = vc_String(dialog.dbFilePath().asWChar());
    }
    vc_String filePath() override { return m_filePath; }

private:
    vc_String m_filePath;
};

// The information system of the session: the layer's with the program's
// own dialogs, and the project database choice above.
class SessionInformation : public vskrinfo::OwnDialogsInformation {
public:
    void* newSelectProjectDbDialog() override
    {
        zel_ProjectDbChoice* choice = new StartDialogChoice;
        return choice;
    }

    // The interactive copy's dialog (Copy, Cut and Ctrl+C of the trees and
    // tables): the owners and sub objects to take along, the reset options.
    void* newCopyDialog() override
    {
        mi_CopyDialog* dialog = new cm_CopyDialog(giu_GuiContext::instance().dialogParent());
        return dialog;
    }
    void deleteCopyDialog(void* dialog) override
    {
        delete static_cast<cm_CopyDialog*>(static_cast<mi_CopyDialog*>(dialog));
    }
};

// The dialogs' layouts: the configured folder, else the installation's;
// a program run from its build, with neither, takes the source tree's.
void chooseLayoutFolder()
{
    if (!settings::VrfPath.text().isEmpty())
        return;
    std::error_code error;
    const std::filesystem::path installed = std::filesystem::path(vc_Environment::rootPath().wstr()) / "vrf";
    if (!vc_Environment::rootPath().isEmpty() && std::filesystem::is_directory(installed, error))
        return;
#ifdef VSKR_LAYOUTS
    ::setenv("VRF_PATH", VSKR_LAYOUTS, 1);
#endif
}

// The session of the program: the main view after the start dialog.
int runSession(const vskrinfo::Observer& observer)
{
    ow_Database& database = theDatabase();
    database.initDatabaseEnvironment();
    database.openSession();
    if (!database.isSessionOpen()) {
        std::fprintf(stderr, "vskr_info: the database session could not be opened\n");
        return 1;
    }
    // The user is the account the program runs under, as a user of the
    // system database bound to it; anyone else has no rights, and the start
    // dialog refuses the projects they are no member of.
    const vc_String account = ow_OsAccount::current().processAccountName();
    if (account.isEmpty() || login(account, vc_String(), false) != 1)
        std::fprintf(stderr, "vskr_info: the account '%s' is no user of the system database\n",
                     account.copyAsUTF8().c_str());
    vskrinfo::readTreeDefinitions();
    SessionInformation information;
    // The message boxes and questions of the whole session as the kit's, in
    // real dialogs: the start dialog's refusals, then every question and
    // notice of the main view and its windows. No outside implementation is
    // installed: the object dialogs stay the layer's own.
    information.setMessageBoxes(new mi_KitMessageBoxes(nullptr));
    giu_GuiContext& context = giu_GuiContext::instance();
    context.setMainView(&information);
    // What the commands tell the user (why one did nothing, "nothing
    // found") comes up in the main view's boxes, not on the console. The
    // installation's catalogue answers the catalogue selector library and,
    // through the error manager, the piping joints and the overlay.
    const InstalledCatalogue catalogue;
    CatalogErrorHooks<zel_InfoErrorManager> errors(&InstallationCatalogue::instance());
    ow_GlobalContext::instance().setErrorManager(&errors);
    const std::unique_ptr<zel_ErrorManager, void (*)(zel_ErrorManager*)> registered(
        &errors, [](zel_ErrorManager*) { ow_GlobalContext::instance().setErrorManager(nullptr); });
    if (observer.started)
        observer.started();

    vc_String databaseName;
    zel_String loid;
    bool chosen = false;
    {
        const StartDialogWatch watch;
        gi_SelectStartObjectDialog start;
        chosen = start.run(databaseName, loid) && g_quitRequested == 0;
    }
    if (chosen) {
        auto* presenter = dynamic_cast<ui::QtPresenter*>(ui::Core::instance().presenter());
        // The class table's creator makes a view without a window: the
        // program's view is made with its frame.
        bool maximized = false;
        const VFrame frame = initialFrame(maximized);
        zel_VoskareView view(frame, L"VOSKARE");
        view.setProjectDatabaseOpen(false);
        view.setStoreObject(nullptr);
        if (maximized)
            view.setPlacement(true, frame);
        // The search window of the trees and tables (F3, the search button).
        giu_SearchReplaceDialog search(&view);
        context.setSearchDialog(&search);
        // The tables' Print: the print dialog, the table drawn as a PDF by
        // the Qt presenter, to a file or a print queue.
        zel_TablePrintService printer(&ui::writeTablePdfPages);
        zel_TableView::setTablePrinter(&printer);
        // Files and folders dropped from the desktop onto a tree become
        // documents and document groups of the object under the point.
        if (presenter != nullptr)
            zel_TreeView::fileDropInstaller() = [presenter](zel_TreeView& tree) {
                if (zel_TreeControl* control = tree.treeControl())
                    ui::acceptFileDrops(*presenter, control->handle(),
                                        [&tree](int x, int y, const std::vector<std::wstring>& entries) {
                                            tree.dropFilesAt(x, y, entries);
                                        });
            };
        // A value a step line refuses is told by the window system's beep.
        zel_StepLine::setBeep([] { QApplication::beep(); });
        view.show();
        view.setUpFrame();
        view.showMainMenuBar();
        Shell shell(view, presenter);
        shell.sync();
        // The undo manager starts recording when a project opens: made
        // before the first one, it records the user's commands from the
        // start and not only after the next project is opened.
        ow_UndoManager::instance();
        view.openProjectDatabaseByName(databaseName, vc_String(loid.asChar()));
        shell.sync();
        if (observer.mainViewShown)
            observer.mainViewShown(view);
        if (!view.isQuitting())
            QApplication::exec();
        view.destroyChildWindows();
        zel_TreeView::fileDropInstaller() = nullptr;
        zel_StepLine::setBeep(nullptr);
        zel_TableView::setTablePrinter(nullptr);
        context.setSearchDialog(nullptr);
        ow_UndoManager::release();
    }
    context.setMainView(nullptr);
    database.closeSession(false);
    // The rule tables built from the session's object manager go with it,
    // and so does the Aucotec exchange set up for its project.
    zel_ObjectManager::discardSessionTables();
    qbr_AucotecInterfaceManager::deleteInstance();
    return 0;
}

}  // namespace VskrInfo_cpp

namespace vskrinfo {

bool hasDisplay()
{
    using namespace VskrInfo_cpp;
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM");
}

std::string noDisplayMessage()
{
    return "vskr_info: no display (DISPLAY and WAYLAND_DISPLAY are unset, no QT_QPA_PLATFORM is chosen): "
           "the information program needs one to show its windows.";
}

void startUpLayers()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    zel_startUp();
    zel_startUpExchange();
    zel_startUpInfo();
    zel_startUpCommands();
}

void requestQuit()
{
    VskrInfo_cpp::g_quitRequested = 1;
}

int runProgram(int& argc, char** argv, const Observer& observer)
{
    if (!hasDisplay()) {
        std::fprintf(stderr, "%s\n", noDisplayMessage().c_str());
        return 2;
    }
    using namespace VskrInfo_cpp;
    chooseLayoutFolder();
    g_quitRequested = 0;
    auto* oldTerm = std::signal(SIGTERM, onQuitSignal);
    auto* oldInt = std::signal(SIGINT, onQuitSignal);
    const int result = ui::runWithQtPresenter(argc, argv, [&] { return runSession(observer); });
    std::signal(SIGTERM, oldTerm);
    std::signal(SIGINT, oldInt);
    return result;
}

int programMain(int& argc, char** argv, const Observer& observer)
{
    if (!hasDisplay()) {
        std::fprintf(stderr, "%s\n", noDisplayMessage().c_str());
        return 2;
    }
    startUpLayers();
    return runProgram(argc, argv, observer);
}

}  // namespace vskrinfo
