// zel_VoskareView: the main view's side of the project tree windows.

#include "zel_VoskareView.h"

#include "CustomerErpInterface.h"
#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "SapMaterialExchange.h"
#include "vc_Text.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_KernelState.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_TypeManager.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "zel_ErrorManager.h"
#include "zel_Exception.h"
#include "zel_GraphicKey.h"
#include "zel_HelpFile.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "owu_DefaultObjectUtil.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectTable.h"
#include "zel_Project.h"
#include "zel_QuickInsertDialog.h"
#include "zel_PropertyObject.h"
#include "zel_RootProject.h"
#include "zel_SelectionManager.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"
#include "ow_WasteBasket.h"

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

constexpr const char* kUnit = "ICADVIEW";

// The graphic keys this view put into the application's list: the list
// holds others' keys too, and only these are the view's to delete.
std::set<zel_GraphicKey*>& madeKeys()
{
    static std::set<zel_GraphicKey*> keys;
    return keys;
}

// Takes the keys this view made out of the application's list and deletes
// them.
void releaseMadeKeys()
{
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    std::set<zel_GraphicKey*>& made = madeKeys();
    for (std::uint32_t i = keys != nullptr ? keys->count() : 0; i-- > 0;) {
        zel_GraphicKey* key = keys->at(i);
        if (made.erase(key) != 0) {
            keys->removeAt(i);
            delete key;
        }
    }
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
        return view->askWithButtons(true, title.c_str(), save.c_str(), quit.c_str(), cancel.c_str(),
                                    question.c_str(), zel_MessageArgs());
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

namespace vv = zel_VoskareView_cpp;

namespace zel_VoskareView_cpp {

// The classes of what reading objects makes on its way (definitions,
// pooled values, the managers' lists of them).
const std::vector<PClass*>& recordsOfReads()
{
    static const std::vector<PClass*> classes = {
        PClassObject<ow_PropertyDefinition>::Pointer(), PClassObject<ow_Property>::Pointer(),
        PClassObject<ow_PropertyManager>::Pointer(), PClassObject<ow_TypeManager>::Pointer(),
        PClassObject<zel_String>::Pointer()};
    return classes;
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
    // The children go with the window; they must not reach back into a
    // view that is going.
    std::vector<zel_MdiTreeDialog*> trees = m_trees;
    for (zel_MdiTreeDialog* tree : trees)
        delete tree;
    // The graphic keys of the view types go with the view that made them.
    vv::releaseMadeKeys();
}

namespace zel_VoskareView_cpp {

VMenuItem* entry(VMenu& menu, const wchar_t* label, const wchar_t* help, std::function<void()> handler)
{
    VMenuItem* item = menu.addItem(text(label), [handler = std::move(handler)](VMenuItem&) { handler(); }, -1);
    item->setHelp(text(help));
    return item;
}

}  // namespace zel_VoskareView_cpp

VPopupMenu* zel_VoskareView::windowMenu()
{
    if (m_windowMenu == nullptr) {
        m_windowMenu = VMenuItem::makeSubmenu(vv::text(L"MENU_WINDOW"));
        m_windowMenu->setHelp(vv::text(L"MENUHELP_WINDOW"));
        VPopupMenu& menu = *m_windowMenu->submenu();
        vv::entry(menu, L"MENU_CASCADE", L"MENUHELP_CASCADE", [this] { cascadeWindows(); });
        vv::entry(menu, L"MENU_TILEHORI", L"MENUHELP_TILEHORI", [this] { tileWindows(true); });
        vv::entry(menu, L"MENU_TILEVERT", L"MENUHELP_TILEVERT", [this] { tileWindows(false); });
        vv::entry(menu, L"MENU_ARRANGE", L"MENUHELP_ARRANGE", [this] { arrangeIcons(); });
        menu.addSeparator();
        vv::entry(menu, L"MENU_CLOSE", L"MENUHELP_CLOSE", [this] { closeActiveWindow(); });
        vv::entry(menu, L"MENU_CLOSEALL", L"MENUHELP_CLOSE", [this] { closeAllWindowsAsked(); });
        // The open windows list themselves below this one.
        menu.addSeparator();
    }
    return m_windowMenu->submenu();
}

VPopupMenu* zel_VoskareView::helpMenu()
{
    if (m_helpMenu == nullptr) {
        m_helpMenu = VMenuItem::makeSubmenu(vv::text(L"MENU_HELP"));
        m_helpMenu->setHelp(vv::text(L"MENUHELP_HELP"));
        vv::entry(*m_helpMenu->submenu(), L"MENU_CONTENTS", L"MENUHELP_CONTENTS", [this] { showHelpContents(); });
    }
    return m_helpMenu->submenu();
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
    return VFrame{0, top, std::max(1, size.first), std::max(1, size.second - top)};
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
        tree->move(VFrame{column * kIconWidth, std::max(0, size.second - (row + 1) * kIconHeight), kIconWidth,
                          kIconHeight});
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
    if (settings::Mhlv.on())
        placeInspector(window);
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

void zel_VoskareView::placeInspector(zel_MdiTreeDialog* window)
{
    const VFrame side = sideFrameOnScreen();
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
        placeInspector(first);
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
            scope->showMessage(vc_String(placeArgument(zel_LangInterface::langStr(vc_String(L"MAINVIEW_NOOBJECTFORLOID")),
                                                       loid)).wstr().c_str());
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
    const bool main = std::any_of(m_trees.begin(), m_trees.end(),
                                  [](zel_MdiTreeDialog* window) { return window->isLastTree(); });
    if (main && !closingTheMainTreeConfirmed())
        return 1;
    return closeAllWindows();
}

int zel_VoskareView::closeAllWindows()
{
    destroyChildWindows();
    installToolBar(mainToolBar());
    if (giu_GuiContext::instance().appMode() == 1)
        closeView();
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
    // first time is pooled. Those are no changes of the user's: stored
    // without a question.
    if (!database.hasChangedObjectsBesides(vv::recordsOfReads())) {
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
    // Without a domain name the title ends with the program's name: no
    // separator before an empty domain.
    const std::wstring name = settings::Domain.text().wstr();
    const std::wstring domain = name.empty() ? std::wstring() : L" - " + vv::text(L"TEXT_DOMAIN") + L" " + name;
    if (readOnly)
        m_title = vv::text(vv::kernel().isLockFree() ? L"VOSKARE_VELTRIN" : L"VOSKARE_KOVEL") + L" (" +
                  vv::text(L"TEXT_READONLY") + L")" + domain;
    else
        m_title = vv::text(L"VOSKARE_KOVEL") + domain;
    setText(m_title);
    showMainMenuBar();
    installToolBar(mainToolBar());
    return 1;
}

// ===== the project database =====

void zel_VoskareView::releaseProjectDatabase()
{
    ow_Database& database = theDatabase();
    const vc_String name = database.projectDbName();
    if (name.isEmpty())
        return;
    try {
        database.commit();
        database.disconnectDatabase(name);
        database.setProjectDbName(vc_String());
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, vv::kUnit, __LINE__);
        throw zel_Exception(error.get_error_number(), vv::kUnit, __LINE__);
    }
}

bool zel_VoskareView::closeProjectDatabase()
{
    if (!settleUnsavedChanges())
        return false;
    vv::kernel().setDataChanged(false);
    closeAllWindows();
    m_quickInsert.reset();
    releaseProjectDatabase();
    setStoreObject(nullptr);
    return true;
}

void zel_VoskareView::fillViewTypes()
{
    vc_Collection<zel_GraphicKey>* keys = ow_UtilityContext::instance().entryCollection();
    ow_Database& database = theDatabase();
    if (keys == nullptr || keys->count() >= 6 || !database.isSessionOpen())
        return;
    const bool clean = !database.hasChangedObjectsBesides(vv::recordsOfReads());
    vv::releaseMadeKeys();
    keys->clear();
    std::set<zel_GraphicKey*>& made = vv::madeKeys();
    const vc_String previous = database.defaultDatabaseName();
    database.setDefaultDatabase(database.definitionDbName());
    try {
        ow_accessData* data = database.accessData(database.definitionDbName());
        ow_GlobalElements* elements = data != nullptr ? data->globalElements : nullptr;
        const zel_String name("viewtypes");
        zel_ObjectTable* table = elements != nullptr ? elements->objectTable(name) : nullptr;
        if (table == nullptr && elements != nullptr) {
            auto* created = new (PClassObject<zel_ObjectTable>::Pointer()) zel_ObjectTable(name);
            if (!elements->addObjectTable(created, false))
                created->deleteObject();
        }
        if (table != nullptr) {
            static const wchar_t* const kOrder[9][2] = {
                {L"\u00D6NORM", L"3D"}, {L"\u00D6NORM", L"2D"}, {L"\u00D6NORM", L"SYMBOL"},
                {L"DIN", L"2D"},        {L"DIN", L"3D"},        {L"DIN", L"SYMBOL"},
                {L"ANSI", L"2D"},       {L"ANSI", L"3D"},       {L"ANSI", L"SYMBOL"}};
            vc_Collection<zel_TokenString> lines;
            table->getLines(lines);
            for (std::uint32_t i = 0; i < lines.count(); ++i) {
                const zel_TokenString* line = lines.at(i);
                if (line == nullptr)
                    continue;
                // A stored line names its type in its second field
                // ("DRAWING;<type>;..."); a line of one word is the type.
                const zel_String type = line->wordNumber() > 1 ? line->word(1) : line->word(0);
                for (const auto& pair : kOrder) {
                    auto* key = new zel_GraphicKey(zel_UcString(pair[0]), zel_UcString(pair[1]), type);
                    made.insert(key);
                    keys->append(key);
                }
            }
        }
    } catch (const PError&) {
        reportCaughtException(vv::kUnit, __LINE__);
    }
    // The project database is the default again; without one the default
    // the session had (an empty name is refused).
    database.setDefaultDatabase(database.projectDbName().isEmpty() ? previous : database.projectDbName());
    // The empty list made for a definition database without one is stored
    // at once when the session held nothing unsaved: opening leaves no
    // change behind. Otherwise it waits with the user's changes.
    if (clean && !vv::kernel().isReadOnly() && database.hasChangedObjects())
        database.commit();
}

void zel_VoskareView::openProjectDatabase()
{
    std::optional<giu_BusyPhase> busy;
    busy.emplace();
    fillViewTypes();
    if (!closeProjectDatabase())
        return;
    // What the opening itself writes (the project's "DBFILEPATH", a project
    // made for a database without one) is stored with it: the user starts
    // with nothing unsaved.
    const bool clean = !theDatabase().hasChangedObjectsBesides(vv::recordsOfReads());
    busy.reset();
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("zel_SelectProjectDbCmd", nullptr, nullptr);
    busy.emplace();
    zel_RootProject* store = nullptr;
    if (!theDatabase().projectDbName().isEmpty()) {
        store = zel_SelectionManager::instance().storeObject();
        if (store != nullptr && !vv::kernel().isReadOnly())
            offerNewProject(store);
    }
    setStoreObject(store);
    if (store != nullptr)
        installToolBar(projectToolBar());
    showMainMenuBar();
    openTreeWindow();
    if (clean && !vv::kernel().isReadOnly() && theDatabase().hasChangedObjects())
        theDatabase().commit();
    // The SAP updates the configuration asks for at opening time.
    auto sap = [](const wchar_t* key) {
        return vc_Environment::getEntry(vc_String(L"SAP-INITIALISIERUNG"), vc_String(key)).wstr();
    };
    if (sap(L"SAP") == L"ON" && sap(L"SAP_UPDTATOPEN") == L"ON") {
        // Each run gets the current project alone (all of its orders, notes
        // and revisions) in a collection of its own: a run may change the
        // collection it is given.
        using Run = bool (CustomerErpInterface::*)(const vc_String&, vc_Collection<zel_PropertyObject>&);
        auto update = [](Run run, const wchar_t* key) {
            vc_Collection<zel_PropertyObject> objects;
            if (zel_PropertyObject* current = ow_GlobalContext::instance().currentProject())
                objects.append(current);
            CustomerErpInterface erp;
            (erp.*run)(vc_String(key), objects);
        };
        const std::wstring system = sap(L"SAP_SYSTEM");
        if (system == L"YOK_TBS")
            update(&CustomerErpInterface::updateOrders, L"SAP_BEST_UPDT");
        else if (system == L"KQD-SAP") {
            update(&CustomerErpInterface::updateOrders, L"MENU_SAP_CMD_KQD_BESTUP");
            update(&CustomerErpInterface::updateShippingNotes, L"MENU_SAP_CMD_KQD_SHIPUP");
            update(&CustomerErpInterface::confirmRevisions, L"MENU_SAP_CMD_KQD_REVICN");
        }
    }
}

void zel_VoskareView::offerNewProject(zel_RootProject* store)
{
    vc_Collection<zel_PropertyObject> projects;
    const zel_TokenString noCodes("", ";");
    store->collectSubObjectsBySpec(projects, 1, noCodes, noCodes);
    if (projects.count() != 0)
        return;
    zel_Project* made = nullptr;
    try {
        made = new (PClassObject<zel_Project>::Pointer()) zel_Project(store);
    } catch (const PError& error) {
        reportCaughtDatabaseError(error, vv::kUnit, __LINE__);
        return;
    }
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view != nullptr && view->editObject(made, 0, 0))
        return;
    // The user cancelled the new project's edit: it goes again.
    try {
        made->deleteObject();
    } catch (const PError&) {
        reportCaughtException(vv::kUnit, __LINE__);
    }
}

void zel_VoskareView::openProjectDatabaseByName(const vc_String& name, const vc_String& loid)
{
    giu_BusyPhase busy;
    ow_Database& database = theDatabase();
    database.setProjectDbName(name);
    const vc_String named = database.projectDbName();
    if (!database.connectDatabase(named)) {
        zel_ReportScope scope;
        if (scope)
            scope->reportFormatted(L"%s %s  ( %s / %d )", vv::text(L"ERROR_PDBNOTCONNECT").c_str(), named.asWChar(),
                                   L"ICADVIEW", __LINE__);
        database.setProjectDbName(vc_String());
        return;
    }
    database.setDefaultDatabase(named);
    zel_PropertyObject* store = zel_SelectionManager::instance().storeObject();
    setStoreObject(store);
    if (store != nullptr && !vv::kernel().isReadOnly()) {
        installToolBar(projectToolBar());
        showMainMenuBar();
        openTreeWindowsFor(loid);
    }
}

void zel_VoskareView::changeArticleDatabase()
{
    if (vv::kernel().isReadOnly()) {
        vv::showMessageKey(L"INFO_SESSION_READONLY");
        return;
    }
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("zel_ChangeArticleDb", nullptr, nullptr);
    else
        vv::showMessageKey(L"INFO_COMMAND_NOT_AVAILABLE");
}

void zel_VoskareView::updateProjectDatabases()
{
    if (vv::kernel().isReadOnly()) {
        vv::showMessageKey(L"INFO_SESSION_READONLY");
        return;
    }
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("zel_UpdateProjectDBs", nullptr, nullptr);
    else
        vv::showMessageKey(L"INFO_COMMAND_NOT_AVAILABLE");
}

void zel_VoskareView::reinitProjectDatabase()
{
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("cm_InitProjectDb", nullptr, nullptr);
    else
        vv::showMessageKey(L"INFO_COMMAND_NOT_AVAILABLE");
}

void zel_VoskareView::importFromSap()
{
    giu_BusyPhase busy;
    SapMaterialExchange().importMaterialsFromSapViaErrorManager();
}

void zel_VoskareView::showHelpContents()
{
    const zel_HelpFile help(zel_UcString(L"voskare"));
}

// ===== menus and tool bars =====

namespace zel_VoskareView_cpp {

bool sapOn()
{
    return vc_Environment::getEntry(vc_String(L"SAP-INITIALISIERUNG"), vc_String(L"SAP")).wstr() == L"ON";
}

}  // namespace zel_VoskareView_cpp

VMenu* zel_VoskareView::mainMenuBar()
{
    if (m_mainMenuBar != nullptr)
        return m_mainMenuBar.get();
    m_mainMenuBar = std::make_unique<VMenu>();
    VPopupMenu* file = m_mainMenuBar->addSubmenu(vv::text(L"MENU_FILE"), vv::text(L"MENUHELP_FILE"));
    m_fileMenu = file;
    file->uponOpening([this](VMenu& menu) { updateFileMenu(menu); });
    vv::entry(*file, L"MENU_OPENPROJECTDATABASE", L"MENUHELP_OPENPROJECTDATABASE", [this] { openProjectDatabase(); });
    vv::entry(*file, L"MENU_CLOSEPROJECTDATABASE", L"MENUHELP_CLOSEPROJECTDATABASE", [this] { closeProjectDatabase(); });
    file->addSeparator();
    vv::entry(*file, L"MENU_OPENTREE", L"MENUHELP_OPENTREE", [this] { openTreeWindow(); });
    file->addSeparator();
    const std::wstring catalogue = vc_upper(settings::ZelUseCatalog.text().wstr());
    if (catalogue != L"SELEKTOR" && catalogue != L"SELECTOR")
        vv::entry(*file, L"MENU_CHANGEARTICLEDATABASE", L"MENUHELP_CHANGEARTICLEDATABASE",
                  [this] { changeArticleDatabase(); });
    vv::entry(*file, L"MENU_UPDATEPROJECTDATABASE", L"MENUHELP_UPDATEPROJECTDATABASE",
              [this] { updateProjectDatabases(); });
    vv::entry(*file, L"MENU_REINITPROJECTDATABASE", L"MENUHELP_REINITPROJECTDATABASE",
              [this] { reinitProjectDatabase(); });
    file->addSeparator();
    vv::entry(*file, L"MENU_SAVE", L"MENUHELP_SAVE", [this] { save(); });
    vv::entry(*file, L"MENU_EXIT", L"MENUHELP_EXIT", [this] { exitApplication(); });
    if (vv::sapOn()) {
        file->addSeparator();
        vv::entry(*file, L"MENU_IMPORT_FROM_SAP", L"MENUHELP_IMPORT_FROM_SAP", [this] { importFromSap(); });
    }
    VPopupMenu* help = m_mainMenuBar->addSubmenu(vv::text(L"MENU_HELP"), vv::text(L"MENUHELP_HELP"));
    vv::entry(*help, L"MENU_CONTENTS", L"MENUHELP_CONTENTS", [this] { showHelpContents(); });
    return m_mainMenuBar.get();
}

void zel_VoskareView::showMainMenuBar()
{
    installMdiMenu(mainMenuBar());
}

void zel_VoskareView::updateFileMenu(VMenu& menu)
{
    // The entries are found by their texts: the positions the handler was
    // written for move when an entry is left out (the catalogue entry) and
    // differ in the tree windows' File menus, and enabling by position then
    // switched the wrong entries (Exit disabled in a read-only session).
    auto enable = [&menu](const wchar_t* key, bool on) {
        VMenuItem* item = menu.itemLabelled(vv::text(key));
        if (item != nullptr && !item->isSeparator() && item->submenu() == nullptr)
            item->enable(on);
    };
    const bool readOnly = vv::kernel().isReadOnly();
    const ow_UserManager* users = ow_UserManager::instance();
    enable(L"MENU_OPENPROJECTDATABASE", giu_GuiContext::instance().appMode() != 1);
    if (hasProjectDatabase()) {
        enable(L"MENU_CLOSEPROJECTDATABASE", true);
        enable(L"MENU_OPENTREE", true);
        enable(L"MENU_UPDATEPROJECTDATABASE", users != nullptr && users->mayCreate(zel_String("")) != 0);
        enable(L"MENU_SAVE", !readOnly);
    } else {
        enable(L"MENU_CLOSEPROJECTDATABASE", false);
        enable(L"MENU_OPENTREE", false);
        enable(L"MENU_UPDATEPROJECTDATABASE", users != nullptr && users->isAdministrator() != 0);
    }
}

VToolBar* zel_VoskareView::makeToolBar(bool project)
{
    auto* bar = new VToolBar();
    bar->create(this, VFrame{0, 0, std::max(1, clientSize().first), 40}, ui::style::Visible);
    auto blanks = [this, bar](int count) {
        for (int i = 0; i < count; ++i)
            addToolBarButton(this, bar, L"", L"", L"", L"");
    };
    auto button = [this, bar](const wchar_t* name, std::function<void()> handler) {
        const std::wstring key(name);
        VButton* made = addToolBarButton(this, bar, L"MDI", key, vv::text((L"MDI_BUTTON_" + key).c_str()),
                                         vv::text((L"MDI_TOOLTIP_" + key).c_str()));
        if (made != nullptr)
            made->uponClick(std::move(handler));
        return made;
    };
    if (project) {
        button(L"OPENDATABASE", [this] { openProjectDatabase(); });
        button(L"OPENTREE", [this] { openTreeWindow(); });
        button(L"HELP", [this] { showHelpContents(); });
        layoutToolBarButtons(bar);
        return bar;
    }
    blanks(8);
    button(L"OPENDATABASE", [this] { openProjectDatabase(); });
    VButton* save = button(L"SAVE", [this] { this->save(); });
    if (save != nullptr && vv::kernel().isReadOnly())
        save->disable();
    blanks(9);
    button(L"HELP", [this] { showHelpContents(); });
    layoutToolBarButtons(bar);
    return bar;
}

VToolBar* zel_VoskareView::mainToolBar()
{
    if (m_mainToolBar == nullptr)
        m_mainToolBar = makeToolBar(false);
    return m_mainToolBar;
}

VToolBar* zel_VoskareView::projectToolBar()
{
    if (m_projectToolBar == nullptr)
        m_projectToolBar = makeToolBar(true);
    return m_projectToolBar;
}

int zel_VoskareView::toggleQuickInsert()
{
    const bool made = m_quickInsert == nullptr;
    if (made) {
        m_quickInsert = std::make_unique<zel_QuickInsertDialog>(this);
        m_quickInsert->setInsertHandler(
            std::make_unique<zel_QuickInsertFunction>([this](const std::wstring& objectId, unsigned count) {
                // From the session's object manager: the definition
                // database's when none is registered yet.
                owu_DefaultObjectUtil::ensureObjectManager();
                insertDefaultObjects(objectId, count);
            }));
    }
    if (made || m_quickInsert->isHidden()) {
        // Shown where the user left it.
        m_quickInsert->restorePlacement(true);
    } else {
        m_quickInsert->hide();
    }
    return 1;
}

bool zel_VoskareView::isQuickInsertShown() const
{
    return m_quickInsert != nullptr && !m_quickInsert->isHidden();
}

int zel_VoskareView::insertDefaultObjects(const std::wstring& objectId, unsigned count)
{
    zel_MdiTreeDialog* active = m_active;
    zel_ObjectManager* objects = ow_GlobalContext::instance().objectManager();
    if (active == nullptr || objects == nullptr)
        return 0;
    zel_PropertyObject* parent = active->currentObject();
    if (parent == nullptr)
        vv::showMessageKey(L"I1001_NOMAJOROBJDEFINED");
    // Only a project and a major object (kind 1) take the new objects.
    const bool assignable =
        parent != nullptr && (parent->kindCode() == 1 || dynamic_cast<zel_Project*>(parent) != nullptr);
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    for (unsigned i = 0; i < count; ++i) {
        zel_WorldObject* made = nullptr;
        try {
            made = objects->createObject(objectId.c_str());
        } catch (const PError&) {
            reportCaughtException(vv::kUnit, __LINE__);
            break;
        }
        if (made == nullptr || parent == nullptr) {
            vv::showMessageKey(L"I1000_CANNOTFINDDEFOBJ");
            continue;
        }
        if (assignable && commands != nullptr)
            commands->assignAll(parent, made);
    }
    update();
    return 1;
}

VButton* addToolBarButton(zel_VoskareView*, VToolBar* toolBar, const std::wstring& module,
                          const std::wstring& bitmap, const std::wstring& label, const std::wstring& tooltip)
{
    if (toolBar == nullptr)
        return nullptr;
    const bool gap = module.empty() && bitmap.empty();
    // Without the bitmaps the label is shown: the button is as wide as it.
    const int width = gap ? 2 : std::max(24, static_cast<int>(label.size()) * 6 + 8);
    // A gap only keeps the groups apart: it takes its place unseen.
    auto* button = new VButton(VFrame{0, 0, width, 24}, toolBar, gap ? 0u : ui::style::Visible);
    if (!gap) {
        button->setName(bitmap);
        button->setText(label);
        button->setTipText(tooltip);
    }
    return button;
}

void layoutToolBarButtons(VToolBar* toolBar)
{
    if (toolBar == nullptr)
        return;
    const int height = toolBar->frame().height;
    int x = 0;
    for (VWindow* child : toolBar->childWindows()) {
        const VFrame f = child->frame();
        child->move(VFrame{x, (height - f.height) / 2, f.width, f.height});
        x += f.width + 1;
    }
}
