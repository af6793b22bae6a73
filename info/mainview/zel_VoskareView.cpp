// zel_VoskareView: the main view's side of the project tree windows and the
// frame (keys, save, the unsaved-changes question, quit). The project
// database is opened and closed in zel_VoskareView_database.cpp, the menus
// and tool bars are made in zel_VoskareView_menus.cpp.

#include "zel_VoskareView.h"
#include "zel_TreeView.h"
#include "zel_VoskareView_detail.h"

#include "CustomerErpInterface.h"
#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "SapMaterialExchange.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "ow_accessData.h"
#include "owu_DefaultObjectUtil.h"
#include "ui_Core.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_Text.h"
#include "zel_ChangeNotices.h"
#include "zel_ErrorManager.h"
#include "zel_Exception.h"
#include "zel_GraphicKey.h"
#include "zel_HelpFile.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectTable.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_QuickInsertDialog.h"
#include "zel_RootProject.h"
#include "zel_SelectionManager.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cwctype>
#include <optional>
#include <set>

V_CLASS_DEFINE(zel_VoskareView, zel_CmdInfoManager)

namespace zel_VoskareView_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

ow_KernelState& kernel()
{
    return ow_GlobalContext::instance().kernelState();
}

void showMessageKey(const wchar_t* key)
{
    zel_ReportScope scope;
    if (scope)
        scope->showMessage(text(key).c_str());
}

// The module word of the program file: whether the tree window's maximized
// state is kept.
std::wstring moduleWord()
{
    return zel_InfoManager::placementValueName().substr(4);
}

// The three-button question of unsaved changes: 1 save, 2 quit, else cancel.
int askSaveOrQuit(VWindow* owner)
{
    const std::wstring title = text(L"TITLE_QUIT");
    const std::wstring save = text(L"TEXT_SAVE");
    const std::wstring quit = text(L"TEXT_QUIT");
    const std::wstring cancel = text(L"TEXT_CANCEL");
    const std::wstring question = text(L"YESNO_SAVEDATA");
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view != nullptr && view->messageBoxes() != nullptr)
        return view->askWithButtons(true, title.c_str(), save.c_str(), quit.c_str(), cancel.c_str(), question.c_str(),
                                    zel_MessageArgs());
    // A main view without boxes answers 0 to every question, which would
    // cancel every exit and close for good: the kit asks instead.
    ui::Question box;
    box.caption = title;
    box.text = question;
    box.buttons = {save, quit, cancel};
    box.defaultButton = 1;
    return ui::Core::instance().ask(owner != nullptr ? owner->handle() : 0, box);
}

}  // namespace zel_VoskareView_cpp

zel_VoskareView::zel_VoskareView() : zel_CmdInfoManager(false)
{
    m_projectDatabaseOpen = false;
}

zel_VoskareView::zel_VoskareView(const VFrame& frame, const std::wstring& title) : zel_CmdInfoManager(true)
{
    // Made by code at a given place: the stored placement does not apply.
    setPlacement(false, frame);
    move(frame);
    setText(title);
    show();
}

zel_VoskareView::~zel_VoskareView()
{
    // The tree dialog kept for the next choice of an owner shows this view's
    // project and is a child of this view: it goes first, so that no later
    // choice (another view's, after the database was closed) shows objects
    // that are gone.
    zel_TreeView::setRegisteredTreeDialog(nullptr);
    // The children go with the window; they must not reach back into a
    // view that is going.
    std::vector<zel_MdiTreeDialog*> trees = m_trees;
    for (zel_MdiTreeDialog* tree : trees)
        delete tree;
    // The graphic keys of the view types go with the view that made them.
    vv::releaseMadeKeys();
}

namespace zel_VoskareView_cpp {

// The tree windows that take part in cascading and tiling.
std::vector<zel_MdiTreeDialog*> openWindows(const std::vector<zel_MdiTreeDialog*>& trees)
{
    std::vector<zel_MdiTreeDialog*> open;
    for (zel_MdiTreeDialog* tree : trees)
        if (!tree->isMinimized() && !tree->isHidden())
            open.push_back(tree);
    return open;
}

// The open windows in rows and columns over the area, in their order (the
// newest last): two side by side, four in two rows, and so on; none over
// another.
void tileInGrid(const std::vector<zel_MdiTreeDialog*>& open, const VFrame& area)
{
    if (open.empty())
        return;
    const int count = static_cast<int>(open.size());
    int columns = 1;
    while (columns * columns < count)
        ++columns;
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        const int column = i % columns;
        const int row = i / columns;
        const int left = area.width * column / columns;
        const int top = area.height * row / rows;
        const int right = area.width * (column + 1) / columns;
        const int bottom = area.height * (row + 1) / rows;
        open[static_cast<std::size_t>(i)]->move(
            VFrame{area.x + left, area.y + top, std::max(1, right - left), std::max(1, bottom - top)});
    }
}

}  // namespace zel_VoskareView_cpp

VFrame zel_VoskareView::childArea() const
{
    const auto size = clientSize();
    const int top = std::clamp(m_childAreaTop, 0, std::max(0, size.second - 1));
    // The status line, when shown, keeps the bottom edge for itself.
    const int bottom = m_statusBar != nullptr && !m_statusBar->isHidden() ? VStatusBar::kHeight : 0;
    return VFrame{0, top, std::max(1, size.first), std::max(1, size.second - top - bottom)};
}

void zel_VoskareView::setChildAreaTop(int top)
{
    top = std::max(0, top);
    if (top == m_childAreaTop)
        return;
    const VFrame before = childArea();
    m_childAreaTop = top;
    const VFrame area = childArea();
    // Each window keeps its place relative to the area's top; what would
    // reach past the area's bottom is cut there.
    for (zel_MdiTreeDialog* tree : m_trees) {
        if (tree->isMinimized())
            continue;
        const VFrame f = tree->frame();
        const int y = std::max(area.y, f.y - before.y + area.y);
        const int height = std::max(1, std::min(f.height, area.y + area.height - y));
        tree->move(VFrame{f.x, y, f.width, height});
    }
}

void zel_VoskareView::cascadeWindows()
{
    const std::vector<zel_MdiTreeDialog*> open = vv::openWindows(m_trees);
    if (open.empty())
        return;
    const VFrame area = childArea();
    // Each window one caption further down and right, the last on top;
    // all of them three quarters of the area.
    const int width = std::max(1, area.width * 3 / 4);
    const int height = std::max(1, area.height * 3 / 4);
    const int room = std::max(0, std::min(area.width - width, area.height - height));
    const int places = room / kCascadeStep + 1;
    for (std::size_t i = 0; i < open.size(); ++i) {
        const int offset = static_cast<int>(i % static_cast<std::size_t>(places)) * kCascadeStep;
        open[i]->move(VFrame{area.x + offset, area.y + offset, width, height});
        open[i]->raise();
    }
    activateChild(open.back());
}

void zel_VoskareView::tileWindows(bool horizontal)
{
    const std::vector<zel_MdiTreeDialog*> open = vv::openWindows(m_trees);
    if (open.empty())
        return;
    const VFrame area = childArea();
    const int count = static_cast<int>(open.size());
    const int length = horizontal ? area.height : area.width;
    for (int i = 0; i < count; ++i) {
        // The rest of an uneven division goes to the last window.
        const int start = length * i / count;
        const int extent = std::max(1, length * (i + 1) / count - start);
        open[static_cast<std::size_t>(i)]->move(horizontal ? VFrame{area.x, area.y + start, area.width, extent}
                                                           : VFrame{area.x + start, area.y, extent, area.height});
    }
}

void zel_VoskareView::arrangeIcons()
{
    constexpr int kIconWidth = 160;
    constexpr int kIconHeight = 24;
    const auto size = clientSize();
    const int perRow = std::max(1, size.first / kIconWidth);
    int placed = 0;
    for (zel_MdiTreeDialog* tree : m_trees) {
        if (!tree->isMinimized())
            continue;
        const int column = placed % perRow;
        const int row = placed / perRow;
        tree->move(
            VFrame{column * kIconWidth, std::max(0, size.second - (row + 1) * kIconHeight), kIconWidth, kIconHeight});
        ++placed;
    }
}

zel_MdiTreeDialog* zel_VoskareView::activeTreeWindow() const
{
    return m_active;
}

void zel_VoskareView::activateChild(zel_MdiTreeDialog* window)
{
    if (window == nullptr)
        return;
    m_active = window;
    window->raise();
    window->buildMenuBarAndToolBar(true);
}

zel_MdiTreeDialog* zel_VoskareView::openTreeWindow(zel_PropertyObject* object, bool follow)
{
    if (!hasProjectDatabase())
        return nullptr;
    // Shift held as the window is asked for: it follows the active one.
    follow = follow || ui::Core::instance().keyDown(ui::kKeyShift);
    zel_MdiTreeDialog* active = m_active;
    if (object == nullptr && active != nullptr)
        object = active->objectToOpen() != nullptr ? active->objectToOpen() : active->currentObject();
    if (active == nullptr || object == nullptr)
        return openFirstWindows(object, true);
    // A further window: thirty open after the first, then the request is
    // refused.
    if (m_treeWindowCount > kMaxTreeWindows) {
        vv::showMessageKey(L"NO_MORE_CADVIEWS");
        return nullptr;
    }
    // The new window starts with the recent definitions of the active one.
    giu_GuiContext& context = giu_GuiContext::instance();
    vc_Collection<zel_UcTokenString>& recent = context.preferredTreeDefinitions();
    recent.clearAndDestroy();
    if (active->hasRecentSeparator())
        for (int i = 0; i < active->separatorIndex() && i < 9; ++i)
            recent.append(new zel_UcTokenString(*active->definitions().at(static_cast<std::uint32_t>(i))));
    const VFrame area = childArea();
    const int width = area.width;
    // A following window takes the right 40 per cent; another one the
    // active window's size one cascade step further down and right. The
    // tree windows have no caption of their own to show beside another:
    // where the step would leave the active window mostly covered (it
    // fills most of the area, or the step leaves too little of it), the
    // windows are laid out in rows and columns once the new one is open,
    // so that every one of them is in sight.
    VFrame frame = follow ? VFrame{area.x + width * 6 / 10, area.y, std::max(1, width - width * 6 / 10), area.height}
                          : active->frame();
    bool tile = false;
    if (frame.width <= 0 || frame.height <= 0) {
        frame = area;
    } else if (!follow && !active->isMaximized()) {
        const bool fillsArea = frame.width > area.width * 3 / 4 && frame.height > area.height * 3 / 4;
        frame.x += kCascadeStep;
        frame.y += kCascadeStep;
        frame.width = std::min(frame.width, area.x + area.width - frame.x);
        frame.height = std::min(frame.height, area.y + area.height - frame.y);
        tile = fillsArea || frame.width < area.width / 2 || frame.height < area.height / 2;
        if (tile)
            frame = area;
    }
    ++m_treeWindowCount;
    zel_MdiTreeDialog* window = addTreeWindow(frame, object, !follow && active->isMaximized());
    recent.clearAndDestroy();
    if (tile)
        vv::tileInGrid(vv::openWindows(m_trees), area);
    if (follow) {
        active->addFollower(window);
        window->setLeader(active);
    }
    // A following window lies where the side is: its inspector goes into
    // the window's free area, clear of its tool bar and table.
    if (settings::Mhlv.on())
        placeInspector(window, follow ? window->freeAreaOnScreen() : sideFrameOnScreen());
    return window;
}

VFrame zel_VoskareView::sideFrameOnScreen() const
{
    // The area of a window at 0.6, 0, 0.4, 1 of the client area, in screen
    // pixels: reckoned, not measured with a window made and deleted for it.
    const VFrame area = childArea();
    const int left = area.width * 6 / 10;
    const auto origin = ui::Core::instance().clientToScreen(handle(), area.x + left, area.y);
    return VFrame{origin.first, origin.second, std::max(1, area.width - left), std::max(1, area.height)};
}

void zel_VoskareView::placeInspector(zel_MdiTreeDialog* window, const VFrame& side)
{
    window->showInspectorAt(side.x, side.y, side.width, side.height);
    window->setFocus();
}

zel_MdiTreeDialog* zel_VoskareView::addTreeWindow(const VFrame& frame, zel_PropertyObject* root, bool maximized)
{
    auto* window = new zel_MdiTreeDialog(frame, this, root, maximized, false);
    m_trees.push_back(window);
    ++m_openTrees;
    activateChild(window);
    return window;
}

zel_MdiTreeDialog* zel_VoskareView::openFirstWindows(zel_PropertyObject* root, bool readMaximized)
{
    if (root == nullptr)
        root = ow_GlobalContext::instance().currentProject();
    if (root == nullptr)
        root = m_storeObject;
    if (root == nullptr)
        return nullptr;
    m_treeWindowCount = 1;
    return openLayoutWindows(root, readMaximized);
}

zel_MdiTreeDialog* zel_VoskareView::openLayoutWindows(zel_PropertyObject* root, bool readMaximized)
{
    const VFrame area = childArea();
    const int width = area.width;
    const int height = area.height;
    zel_MdiTreeDialog* first = nullptr;
    if (settings::Quintar.on()) {
        // Two windows side by side: the main one (30 per cent) on the
        // objects not worked on yet, the other on the rest.
        const int left = width * 3 / 10;
        first = addTreeWindow(VFrame{area.x, area.y, std::max(1, left), height}, root, false);
        first->setLastTree(true);
        first->selectDefinition("Nicht Bearbeitet");
        addTreeWindow(VFrame{area.x + left, area.y, std::max(1, width - left), height}, root, false);
        return first;
    }
    if (settings::Mhlv.on()) {
        // The main window on the left 60 per cent, its inspector beside it.
        first = addTreeWindow(VFrame{area.x, area.y, std::max(1, width * 6 / 10), height}, root, false);
        first->setLastTree(true);
        first->update();
        placeInspector(first, sideFrameOnScreen());
        return first;
    }
    const bool maximized =
        readMaximized && vc_Environment::getRegUserVar(vc_String(), vc_String(L"TREEWNDMAX")).wstr() == L"1";
    first = addTreeWindow(area, root, maximized);
    // The first window is the main tree window: closing it asks first.
    first->setLastTree(true);
    return first;
}

int zel_VoskareView::openUserAdministration()
{
    zel_WorldObject* users = theDatabase().userManagerObject();
    if (users == nullptr) {
        vv::showMessageKey(L"INFO_NO_USERDIRECTORY");
        return 1;
    }
    const ow_UserManager* rights = ow_UserManager::instance();
    if (rights == nullptr || rights->isAdministrator() == 0)
        vv::showMessageKey(L"INFO_USERMENU_NOADMINRIGHTS");
    vv::kernel().setUserAdministration(true);
    addTreeWindow(childArea(), users, false);
    return 1;
}

int zel_VoskareView::openWasteBasket()
{
    if (m_storeObject == nullptr) {
        vv::showMessageKey(L"INFO_NO_WASTEBASKET");
        return 1;
    }
    ow_Database& database = theDatabase();
    ow_WasteBasket* basket = database.wasteBasket(database.projectDbName());
    if (basket == nullptr) {
        vv::showMessageKey(L"INFO_NO_WASTEBASKET");
        return 1;
    }
    addTreeWindow(childArea(), basket, false);
    return 1;
}

int zel_VoskareView::openTreeWindowsFor(const vc_String& loid)
{
    if (!hasProjectDatabase())
        return 1;
    zel_PropertyObject* object = nullptr;
    try {
        object = dynamic_cast<zel_PropertyObject*>(theDatabase().objectFromLoid(zel_String(loid.asChar())));
    } catch (const PError&) {
        object = nullptr;
    }
    zel_PropertyObject* project = object != nullptr ? object->project() : nullptr;
    if (project == nullptr) {
        // A stale or mistyped object reference must not end the program:
        // it is reported and nothing opens.
        zel_ReportScope scope;
        if (scope)
            scope->showMessage(
                vc_String(placeArgument(zel_LangInterface::langStr(vc_String(L"MAINVIEW_NOOBJECTFORLOID")), loid))
                    .wstr()
                    .c_str());
        return 1;
    }
    ow_GlobalContext::instance().setCurrentProject(project, true);
    // The object's own windows; the count of windows stays as it is.
    openLayoutWindows(object, false);
    return 1;
}

int zel_VoskareView::closeActiveWindow()
{
    zel_MdiTreeDialog* active = m_active;
    if (active == nullptr)
        return 1;
    if (active->isLastTree()) {
        if (!closingTheMainTreeConfirmed())
            return 1;
        active->setLastTree(false);
    }
    closeChild(active);
    return 1;
}

bool zel_VoskareView::closingTheMainTreeConfirmed()
{
    // Closing the main tree window closes the project database: the user is
    // asked first. The error manager's yes/no answers no without an outside
    // user interface, and the window could never close: the kit asks.
    const int answer = ui::Core::instance().messageBox(
        handle(), vv::text(L"Q1004_CLOSELASTTREE"), vv::text(L"VOSKARE_TREE"),
        ui::kMessageBoxYesNo | ui::kMessageBoxIconQuestion | ui::kMessageBoxDefaultButton2);
    return answer == ui::kAnswerYes;
}

int zel_VoskareView::closeAllWindowsAsked()
{
    // The main tree window goes with the others: it asks as its own close
    // does, and No leaves every window, and an edit open in one, as it is.
    const bool main =
        std::any_of(m_trees.begin(), m_trees.end(), [](zel_MdiTreeDialog* window) { return window->isLastTree(); });
    if (main && !closingTheMainTreeConfirmed())
        return 1;
    return closeAllWindows();
}

int zel_VoskareView::closeAllWindows()
{
    destroyChildWindows();
    installToolBar(mainToolBar());
    if (giu_GuiContext::instance().appMode() == 1) {
        // The project-manager program ends with its windows: the frame is
        // asked to close until its own close handling lets it go.
        closeView();
        postClose(this);
    }
    return 1;
}

void zel_VoskareView::destroyChildWindows()
{
    while (!m_trees.empty())
        closeChild(m_trees.back());
}

void zel_VoskareView::treeWindowClosed()
{
    if (m_openTrees > 0)
        --m_openTrees;
}

void zel_VoskareView::closeChild(zel_MdiTreeDialog* window)
{
    auto at = std::find(m_trees.begin(), m_trees.end(), window);
    if (at == m_trees.end())
        return;
    m_trees.erase(at);
    treeWindowClosed();
    if (m_active == window)
        m_active = m_trees.empty() ? nullptr : m_trees.back();
    delete window;
    if (m_active != nullptr)
        activateChild(m_active);
    else if (m_trees.empty())
        lastChildClosed();
}

zel_VoskareView* zel_VoskareView::lastChildClosed()
{
    installToolBar(mainToolBar());
    showMainMenuBar();
    if (m_storeObject == nullptr)
        return this;
    // Closing the last tree window closes the project database without the
    // unsaved-changes question.
    theDatabase().commit();
    releaseProjectDatabase();
    setStoreObject(nullptr);
    return this;
}

void zel_VoskareView::setStoreObject(zel_PropertyObject* object)
{
    m_storeObject = object;
    m_projectDatabaseOpen = object != nullptr;
}

void zel_VoskareView::closeView()
{
    m_closing = true;
}

// ===== the frame: keys, save, the unsaved-changes question, quit =====

int zel_VoskareView::onKey(int key)
{
    if (key == kCtrlS || key == kCtrlN)
        return keyPress(key, 0);
    return m_active != nullptr ? m_active->keyPressed(key, 0) : 0;
}

int zel_VoskareView::keyPress(int key)
{
    return onKey(key);
}

int zel_VoskareView::keyPress(int key, int)
{
    if (key == kCtrlS) {
        save();
        return 1;
    }
    if (key == kCtrlN) {
        openProjectDatabase();
        return 1;
    }
    return 0;
}

bool zel_VoskareView::save()
{
    if (vv::kernel().isReadOnly())
        return false;
    giu_BusyPhase busy;
    ow_Database& database = theDatabase();
    database.commit();
    database.updateNetworkEntries();
    return true;
}

bool zel_VoskareView::settleUnsavedChanges()
{
    ow_Database& database = theDatabase();
    if (!database.hasChangedObjects())
        return true;
    ow_KernelState& kernel = vv::kernel();
    if (kernel.isReadOnly()) {
        database.undoToSavepoint();
        return true;
    }
    // Showing objects keeps the databases' records up to date: the first
    // read of a property of a type makes its definition, a value read the
    // first time is pooled, a type's number is kept in the object, the
    // tree's text is made. Those are no changes of the user's: stored
    // without a question.
    if (!zel_ChangeNotices::userChangeWaiting()) {
        database.commit();
        return true;
    }
    const int mode = static_cast<int>(vc_Environment::multiUser());
    if (database.projectDbName().isEmpty() || (mode != 0 && mode != 1) || (mode == 1 && kernel.isDataChanged())) {
        database.commit();
        return true;
    }
    switch (vv::askSaveOrQuit(this)) {
    case 1:
        database.commit();
        return true;
    case 2:
        database.undoToSavepoint();
        return true;
    default:
        return false;
    }
}

bool zel_VoskareView::exitApplication()
{
    if (!settleUnsavedChanges())
        return false;
    destroyChildWindows();
    m_quitting = true;
    return true;
}

std::wstring zel_VoskareView::programPath()
{
    return programFile();
}

void zel_VoskareView::setProgramPath(const std::wstring& path)
{
    setProgramFile(path);
}

bool zel_VoskareView::quit()
{
    if (ow_UtilityContext::instance().cadApplication() == nullptr) {
        const std::wstring word = vv::moduleWord();
        if ((word == L"KOVEL" || word == L"VELTRIN") && m_active != nullptr)
            vc_Environment::setRegUserVar(vc_String(), vc_String(L"TREEWNDMAX"),
                                          vc_String(m_active->isMaximized() ? L"1" : L"0"));
        // Under the name the next frame reads it from.
        savePlacement();
    }
    return exitApplication();
}

int zel_VoskareView::setUpFrame()
{
    const bool readOnly = vv::kernel().isReadOnly();
    // The domain is the node the database tools name ("oscp -n"), the one the
    // start dialog lists its domain entry under. Without a domain name the
    // title ends with the program's name: no separator before an empty domain.
    const std::wstring name = vc_String(theDatabase().dbidNodeName().asChar()).wstr();
    const std::wstring domain = name.empty() ? std::wstring() : L" - " + vv::text(L"TEXT_DOMAIN") + L" " + name;
    if (readOnly)
        m_title = vv::text(vv::kernel().isLockFree() ? L"VOSKARE_VELTRIN" : L"VOSKARE_KOVEL") + L" (" +
                  vv::text(L"TEXT_READONLY") + L")" + domain;
    else
        m_title = vv::text(L"VOSKARE_KOVEL") + domain;
    setText(m_title);
    showMainMenuBar();
    installToolBar(mainToolBar());
    // The status line is the frame's own child window, made once: the tree
    // windows come and go above it.
    if (m_statusBar == nullptr) {
        m_statusBar = new VStatusBar();
        m_statusBar->create(this, VFrame{0, 0, 1, VStatusBar::kHeight}, 0);
    }
    placeStatusBar();
    m_statusBar->show();
    return 1;
}

int zel_VoskareView::showStatus(const std::wstring& text)
{
    if (m_statusBar == nullptr)
        return 0;
    if (m_statusBar->text() != text)
        m_statusBar->setText(text);
    return 1;
}

void zel_VoskareView::placeStatusBar()
{
    if (m_statusBar == nullptr)
        return;
    const auto size = clientSize();
    const VFrame at{0, std::max(0, size.second - VStatusBar::kHeight), std::max(1, size.first), VStatusBar::kHeight};
    const VFrame now = m_statusBar->frame();
    if (now.x != at.x || now.y != at.y || now.width != at.width || now.height != at.height)
        m_statusBar->move(at);
    // The tree windows are children of the frame as the line is: one the
    // user drags down, or one made after the line, would cover it. The line
    // stays above them, as the tree windows' area ends above it.
    const ui::WindowInfo* frame = ui::Core::instance().info(handle());
    if (frame != nullptr && !frame->stacking.empty() && frame->stacking.back() != m_statusBar->handle())
        m_statusBar->raise();
}
