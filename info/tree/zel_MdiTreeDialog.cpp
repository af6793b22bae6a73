// zel_MdiTreeDialog: construction, panes, the inspector and the viewer,
// followers, the title, the update notices and closing. The tree
// definitions are chosen in zel_MdiTreeDialog_definitions.cpp, the table is
// filled and the selection passed on in zel_MdiTreeDialog_table.cpp.

#include "zel_MdiTreeDialog.h"
#include "zel_MdiTreeDialog_detail.h"

#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "giu_ReportUtil.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ui_Core.h"
#include "vc_Action.h"
#include "vc_Environment.h"
#include "zel_ClipBoard.h"
#include "zel_InspectorInfo.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_Table.h"
#include "zel_TableModel.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_UpdateManager.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_ViewerInfo.h"
#include "zel_VoskareView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

V_CLASS_DEFINE(zel_DefinitionBox, VComboBox)
V_CLASS_DEFINE(zel_MdiTreeDialog, VView)

namespace zel_MdiTreeDialog_cpp {

// Shared by every tree window of the process.
zel_PropertyObject* g_wireMoveWire = nullptr;
zel_PropertyObject* g_wireMoveOldPoint = nullptr;
zel_PropertyObject* g_wireMoveWirePoint = nullptr;
zel_PropertyObject* g_lastTreeSelection = nullptr;
bool g_treeDrivesTable = true;
bool g_inDataFrom = false;
bool g_inDataTo = false;
bool g_inEndTransfer = false;

// The tree windows that exist, for the links between them.
std::vector<zel_MdiTreeDialog*>& liveWindows()
{
    static std::vector<zel_MdiTreeDialog*> windows;
    return windows;
}

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

std::wstring lang(const zel_UcString& key)
{
    return zel_LangInterface::langStr(vc_String(key.asWChar())).wstr();
}

std::wstring typeCodeOf(zel_PropertyObject* object)
{
    return object != nullptr ? std::wstring(vc_String(object->type().asChar()).wstr()) : std::wstring();
}

}  // namespace zel_MdiTreeDialog_cpp

const std::vector<zel_MdiTreeDialog*>& zel_MdiTreeDialog::openWindows()
{
    return zel_MdiTreeDialog_cpp::liveWindows();
}

// ===== construction ================================================================================

zel_MdiTreeDialog::zel_MdiTreeDialog()
{
    initMembers();
}

zel_MdiTreeDialog::zel_MdiTreeDialog(const VFrame& frame, zel_VoskareView* mainView, zel_PropertyObject* root,
                                     bool maximized, bool quintarTree)
    : VView(frame, mainView, ui::style::Visible | ui::style::ClipChildren)
{
    initMembers();
    m_quintarTree = quintarTree;
    m_rootObject = root;
    m_mainView = mainView;
    construct(maximized);
}

void zel_MdiTreeDialog::initMembers()
{
    mtd::liveWindows().push_back(this);
    // The face of the user-interface font of the system (no setting names one here).
    m_uiFont = std::make_unique<VFont>(L"Sans", 8);
    m_lastTree = false;
    mtd::g_wireMoveWire = mtd::g_wireMoveOldPoint = mtd::g_wireMoveWirePoint = nullptr;
    m_currentDefinitionIndex = 0;
    m_onlySub = true;
    m_allLevels = m_quintarTree = m_userAdministration = false;
    zel_UpdateManagerInfo::instance()->addObserver(this, &zel_MdiTreeDialog::updateCallback, nullptr, nullptr, nullptr,
                                                   nullptr);
    m_observing = true;
    fillDefinitions(true);
    m_tablePaneFocus = false;
    m_objectToOpen = nullptr;
}

void zel_MdiTreeDialog::construct(bool maximized)
{
    if (m_mainView != nullptr)
        m_mainView->activateChild(this);
    else
        buildMenuBarAndToolBar(true);
    if (maximized && m_mainView != nullptr)
        move(m_mainView->childArea());
    setBackground(giu_faceBrush);
    zel_UcTokenString* entry = m_definitions.at(static_cast<std::uint32_t>(m_currentDefinitionIndex));
    m_currentDefinition = entry != nullptr ? *entry : zel_UcTokenString(L"Default", L";");

    m_tableView = new zel_TableView(VFrame{}, this, 0, nullptr);
    m_secondTableView = new zel_TableView(VFrame{}, this, 0, m_tableView);
    m_tableView->setMultiSelect(1);
    m_tableView->setCellHandler([this](int row) { onTableSelection(row); });
    m_secondTableView->setCellHandler([this](int row) { onTableSelection(row); });
    m_tableView->setConfigEnabled(true);
    m_tableView->setObjects(&m_tableObjects, 1, true);
    m_tableView->refresh(false, false);

    zel_UcTokenString treeDefinition = entry != nullptr ? *entry : zel_UcTokenString(L"", L";");
    if (dynamic_cast<ow_DbNetwork*>(m_rootObject) != nullptr) {
        const std::wstring types = L"VCS-NODE,VCS-DBGP,VCS-DB,Project,CadDrawing,ZEL-RDOC,ZEL-REPO,VCS-DGRP,\t\t\t"
                                   L"VCS-REVI,VCS-TITL,VCS-IPTD,VCS-IAMD,VCS-IPND,VCS-IDWD";
        treeDefinition =
            zel_UcTokenString((L"Document;SUB;STRUCTURE,COMPOSITE;;" + types + L";" + types).c_str(), L";");
    }
    createTreeView(treeDefinition);
    updateTitle();
    checkDefinitionMenu();
    fillTable(true);
    applyLabel();
    m_tableView->invalidate();
    m_secondTableView->invalidate();
    buildPanes();
    m_tableView->setConfigEnabled(true);
    m_tableView->refresh(false, false);
    m_tableView->setCurrentRow(0);
    if (m_treeView != nullptr)
        onTableSelection(0);
    if (m_mainView != nullptr) {
        VPopupMenu* windows = m_mainView->windowMenu();
        for (std::size_t i = 0; i < windows->count(); ++i)
            windows->itemAt(i)->check(false);
        zel_MdiTreeDialog* self = this;
        m_windowMenuItem = windows->addItem(m_title, [self](VMenuItem&) {
            if (self->m_mainView != nullptr)
                self->m_mainView->activateChild(self);
        });
        m_windowMenuItem->setHelp(mtd::lang(L"MENUHELP_ACTIVATE"));
        m_windowMenuItem->check(true);
    }
    m_tableView->setFocus();
}

// The panes: the tree above the horizontal sash, the main table right of
// the vertical sash and the second table left of it (no width at first).
void zel_MdiTreeDialog::buildPanes()
{
    // The user drags either sash; the panes are laid out round it where it
    // was let go, and the window keeps the new proportions.
    auto* horizontal = new VSash();
    horizontal->create(this, VFrame{0, 0, 10, 4}, ui::style::Visible);
    horizontal->setOnMoved([this](int, int y) { dragHorizontalSash(y); });
    m_horizontalSash = horizontal;
    auto* vertical = new VSash();
    vertical->create(this, VFrame{0, 0, 4, 10}, ui::style::Visible);
    vertical->setOnMoved([this](int x, int) { dragVerticalSash(x); });
    m_verticalSash = vertical;
    m_horizontalSash->setBackground(giu_faceBrush);
    m_verticalSash->setBackground(giu_faceBrush);
    const auto size = clientSize();
    sizeChanged(size.first, size.second);
}

namespace zel_MdiTreeDialog_cpp {

// Pressing and releasing a tool button: its pressed state, repainted.
void press(VButton* button, bool on)
{
    if (button == nullptr)
        return;
    button->setPressedState(on);
    button->invalidate();
}

}  // namespace zel_MdiTreeDialog_cpp

// The viewer's close comes back to its window.
class zel_MdiTreeDialog_viewerCloser : public zel_ViewerCloseListener {
public:
    explicit zel_MdiTreeDialog_viewerCloser(zel_MdiTreeDialog& window) : m_window(window) {}
    void viewerClosed() override { m_window.viewerClosed(); }

private:
    zel_MdiTreeDialog& m_window;
};

void zel_MdiTreeDialog::showInspectorAt(int x, int y, int width, int height)
{
    if (m_inspector != nullptr) {
        toggleInspector();
        return;
    }
    m_inspector = std::make_unique<zel_InspectorInfo>(this);
    if (m_treeView == nullptr)
        return;
    // A placement the user left replaces the rectangle.
    m_inspector->open(currentObject());
    if (!m_inspector->placedFromStore())
        m_inspector->move(VFrame{x, y, width, height});
    m_inspector->show();
    mtd::press(m_inspectorButton, true);
    if (m_inspectorMenuItem != nullptr)
        m_inspectorMenuItem->check(true);
}

void zel_MdiTreeDialog::inspectorClosed()
{
    m_inspector.reset();
    mtd::press(m_inspectorButton, false);
    if (m_inspectorMenuItem != nullptr)
        m_inspectorMenuItem->check(false);
}

VFrame zel_MdiTreeDialog::freeAreaOnScreen() const
{
    // A dialog over the tool bar would hide the buttons that close it, one
    // over the table its scroll bar and columns: the free part of the window
    // is the tree pane right of the tree's rows, which start at its left.
    // The tree's own scroll bar keeps its room at the pane's right edge. A
    // tree pane the user made too low for a dialog gives the height below
    // the tool bar instead.
    constexpr int kScrollBarRoom = 20;
    constexpr int kLowestPane = 150;
    const auto size = clientSize();
    const int top = m_toolBar != nullptr && m_toolBar->parentWindow() == this ? m_toolBar->frame().height : 0;
    VFrame pane{0, top, size.first, std::max(1, size.second - top)};
    const VWindow* paneWindow = this;
    if (m_treeView != nullptr && m_treeView->frame().height >= kLowestPane) {
        pane = VFrame{0, 0, m_treeView->frame().width, m_treeView->frame().height};
        paneWindow = m_treeView;
    }
    const int left = pane.width * 6 / 10;
    const int right = std::max(left + 1, pane.width - kScrollBarRoom);
    const auto origin = ui::Core::instance().clientToScreen(paneWindow->handle(), pane.x + left, pane.y);
    return VFrame{origin.first, origin.second, right - left, std::max(1, pane.height)};
}

void zel_MdiTreeDialog::placeBesideTheTree(VWindow& dialog, VWindow* other)
{
    const VFrame side = freeAreaOnScreen();
    // A dialog keeps its layout's width where the area has room for it, at
    // the area's right edge.
    const auto placeIn = [](VWindow& placed, const VFrame& area) {
        const VFrame laidOut = placed.frame();
        const int width = laidOut.width > 0 && laidOut.width < area.width ? laidOut.width : area.width;
        placed.move(VFrame{area.x + area.width - width, area.y, width, area.height});
    };
    // Opened over the other one, it would hide it whole: the two share the area.
    if (other != nullptr && !other->isHidden()) {
        const VFrame at = other->frame();
        const bool over = at.x < side.x + side.width && side.x < at.x + at.width && at.y < side.y + side.height &&
                          side.y < at.y + at.height;
        if (over) {
            const int upper = std::max(1, side.height / 2);
            placeIn(*other, VFrame{side.x, side.y, side.width, upper});
            placeIn(dialog, VFrame{side.x, side.y + upper, side.width, std::max(1, side.height - upper)});
            return;
        }
    }
    placeIn(dialog, side);
}

void zel_MdiTreeDialog::toggleInspector()
{
    bool shown = false;
    if (m_inspector != nullptr && m_inspector->isHidden()) {
        m_inspector->refresh(currentObject(), true, true, false);
        m_inspector->show();
        shown = true;
    } else if (m_inspector != nullptr) {
        m_inspector->hide();
    } else {
        m_inspector = std::make_unique<zel_InspectorInfo>(this);
        if (m_treeView == nullptr)
            return;
        // open places it where the user left it last; else it opens beside
        // the tree.
        m_inspector->open(currentObject());
        if (!m_inspector->placedFromStore())
            placeBesideTheTree(*m_inspector, m_viewer.get());
        m_inspector->show();
        shown = true;
    }
    mtd::press(m_inspectorButton, shown);
    if (m_inspectorMenuItem != nullptr)
        m_inspectorMenuItem->check(shown);
}

void zel_MdiTreeDialog::toggleViewer()
{
    bool shown = false;
    if (m_viewer != nullptr && m_viewer->isHidden()) {
        m_viewer->showObject(currentObject());
        m_viewer->show();
        shown = true;
    } else if (m_viewer != nullptr) {
        m_viewer->hide();
    } else {
        if (m_viewerCloser == nullptr)
            m_viewerCloser = std::make_unique<zel_MdiTreeDialog_viewerCloser>(*this);
        m_viewer = std::make_unique<zel_ViewerInfo>(this);
        m_viewer->setCloseListener(m_viewerCloser.get());
        if (m_treeView == nullptr)
            return;
        // open places it where the user left it last; else it opens beside
        // the tree.
        m_viewer->open(currentObject());
        if (!m_viewer->placedFromStore())
            placeBesideTheTree(*m_viewer, m_inspector.get());
        m_viewer->show();
        shown = true;
    }
    mtd::press(m_viewerButton, shown);
}

void zel_MdiTreeDialog::viewerClosed()
{
    // The viewer is inside its own close here: it is kept (hidden) and goes
    // with the window.
    if (m_viewer == nullptr)
        return;
    m_viewer->hide();
    mtd::press(m_viewerButton, false);
}

void zel_MdiTreeDialog::closeViewer()
{
    if (m_viewer == nullptr)
        return;
    m_viewer->setCloseListener(nullptr);
    m_viewer->closeAndUnload();
    m_viewer.reset();
    mtd::press(m_viewerButton, false);
}

zel_MdiTreeDialog::~zel_MdiTreeDialog() noexcept
{
    removeReportFile();
    closeViewer();
    // Every window that lists this one as a follower forgets it, and every
    // window that has it as its leader, whichever way they were linked.
    auto& windows = mtd::liveWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    for (zel_MdiTreeDialog* other : windows) {
        while (other->m_followers.find(this) != nullptr)
            other->removeFollower(this);
        if (other->m_leader == this)
            other->clearLeader();
    }
    if (m_observing)
        zel_UpdateManagerInfo::instance()->removeObserver(this);
    if (mtd::g_lastTreeSelection != nullptr && currentObject() == mtd::g_lastTreeSelection)
        mtd::g_lastTreeSelection = nullptr;
    if (m_windowMenuItem != nullptr && m_mainView != nullptr) {
        VPopupMenu* windows = m_mainView->windowMenu();
        for (std::size_t i = 0; i < windows->count(); ++i)
            if (windows->itemAt(i) == m_windowMenuItem) {
                windows->remove(i);
                break;
            }
    }
    if (m_mainView != nullptr && m_mainView->installedMenu() == m_menuBar.get())
        m_mainView->installMdiMenu(nullptr);
    if (m_mainView != nullptr && m_mainView->installedToolBar() == m_toolBar)
        m_mainView->installToolBar(nullptr);
    // The partner view does not own the model: it goes first.
    delete m_secondTableView;
    m_secondTableView = nullptr;
    delete m_tableView;
    m_tableView = nullptr;
}

// ===== followers ===================================================================================

void zel_MdiTreeDialog::addFollower(zel_MdiTreeDialog* window)
{
    if (window != nullptr)
        m_followers.append(window);
}

void zel_MdiTreeDialog::removeFollower(zel_MdiTreeDialog* window)
{
    for (std::uint32_t i = 0; i < m_followers.count(); ++i)
        if (m_followers.at(i) == window) {
            m_followers.removeAt(i);
            return;
        }
}

zel_PropertyObject* zel_MdiTreeDialog::currentObject() const
{
    return treeSelected();
}

// ===== title and labels ============================================================================

void zel_MdiTreeDialog::updateTitle()
{
    std::wstring title = mtd::lang(L"VOSKARE_TREE");
    const std::wstring definitionName = mtd::lang(m_currentDefinition.word(0));
    if (m_rootObject != nullptr && typeid(*m_rootObject) == typeid(zel_ClipBoard)) {
        title += L" - " + mtd::lang(L"TEXT_CLIPBOARD") + L" " + m_rootObject->databaseName().wstr() + L" / " +
                 vc_Environment::userName().wstr() + L" - " + definitionName;
    } else {
        title += L" - " + mtd::lang(L"TEXT_DATABASE") + L" " + theDatabase().projectDbName().wstr() + L" / ";
        if (m_rootObject != nullptr)
            title += m_rootObject->name().asWChar();
        title += L" - " + definitionName;
    }
    m_title = title;
    if (exists())
        setText(title);
    if (m_windowMenuItem != nullptr)
        m_windowMenuItem->setLabel(title);
}

void zel_MdiTreeDialog::applyLabel()
{
    if (m_tableView == nullptr)
        return;
    zel_UcString name = m_currentDefinition.word(0);
    name.toUpper();
    m_tableView->setLabelByName(name, true);
}

void zel_MdiTreeDialog::setStatus(const std::wstring& text)
{
    m_status = text;
    if (exists())
        showStatus(text);
}

// ===== update notices ==============================================================================

bool zel_MdiTreeDialog::updateCallback(void* context, const vc_Collection<vc_LinkAction>& links,
                                       const vc_Collection<vc_ChangeAction>& changes,
                                       const vc_Collection<vc_Action>& actions,
                                       const vc_Collection<vc_DeleteAction>& deletes)
{
    if (context == nullptr)
        return false;
    return static_cast<zel_MdiTreeDialog*>(context)->onDatabaseChange(links, changes, actions, deletes);
}

void zel_MdiTreeDialog::deferClose()
{
    // The update manager is still walking its observers: the window stops
    // observing now and goes once the notice has been handled.
    if (m_closePending)
        return;
    m_closePending = true;
    if (m_observing) {
        zel_UpdateManagerInfo::instance()->removeObserver(this);
        m_observing = false;
    }
    VWindow* self = this;
    ui::Core::instance().post([self] {
        if (!VWindow::isLive(self))
            return;
        auto* window = static_cast<zel_MdiTreeDialog*>(self);
        if (window->m_mainView != nullptr)
            window->m_mainView->closeChild(window);
        else
            delete window;
    });
}

bool zel_MdiTreeDialog::onDatabaseChange(const vc_Collection<vc_LinkAction>& links,
                                         const vc_Collection<vc_ChangeAction>& changes, const vc_Collection<vc_Action>&,
                                         const vc_Collection<vc_DeleteAction>& deletes)
{
    if (m_closePending)
        return true;
    setStatus(mtd::lang(L"TEXT_BEGIN_UPDATE"));
    // A root that is gone (deleted with its structure, its notice in an
    // earlier flush or none at all) counts as deleted here.
    const bool rootGone = m_rootObject != nullptr && !theDatabase().isValidObject(m_rootObject, false);
    for (std::uint32_t i = 0; i < deletes.count() || (rootGone && i == 0); ++i) {
        const vc_DeleteAction* action = i < deletes.count() ? deletes.at(i) : nullptr;
        // A deleted object is gone from the session by now: its record is
        // compared by the address it kept.
        if (!rootGone && (action == nullptr || m_rootObject == nullptr || action->keptAddress() != m_rootObject))
            continue;
        m_rootObject = nullptr;
        if (m_userAdministration) {
            m_rootObject = theDatabase().userManagerObject();
            m_tableObjects.clear();
            m_tableObjectSet.clear();
            if (m_tableView != nullptr)
                m_tableView->setObjects(&m_tableObjects, 0, false);
            if (m_rootObject != nullptr)
                treeSetRoot(m_rootObject);
            return true;
        }
        deferClose();
        return true;
    }
    for (std::uint32_t i = 0; i < deletes.count(); ++i) {
        const vc_DeleteAction* action = deletes.at(i);
        if (action != nullptr && isTableObject(action->object())) {
            fillTable(false);
            setStatus(L"");
            return true;
        }
    }
    if (m_treeView != nullptr) {
        zel_PropertyObject* selected = treeSelected();
        for (std::uint32_t i = 0; selected != nullptr && i < links.count(); ++i) {
            const vc_LinkAction* action = links.at(i);
            if (action == nullptr || action->object() != selected)
                continue;
            zel_PropertyObject* linked = action->linkedObject();
            if (linked == nullptr || mtd::typeCodeOf(linked) != L"VCS-MODI") {
                fillTable(false);
                setStatus(L"");
                return true;
            }
        }
    }
    if (m_tableView != nullptr && (changes.count() != 0 || links.count() != 0)) {
        const zel_TokenString& columns = m_tableView->columnProperties();
        std::unordered_set<std::string> columnNames;
        for (int w = 0; w < columns.wordNumber(); ++w)
            columnNames.insert(columns.word(w).asChar());
        // Every change of an object moves its stamps: with a stamp column
        // each changed row is drawn again, whatever value changed.
        const bool stamps = m_tableView->showsChangeStamps();
        std::unordered_set<const zel_PropertyObject*> changed;
        for (std::uint32_t i = 0; i < changes.count(); ++i) {
            const vc_ChangeAction* action = changes.at(i);
            if (action != nullptr && (stamps || columnNames.count(action->propertyName().asChar()) != 0) &&
                isTableObject(action->object()))
                changed.insert(action->object());
        }
        // A link made or undone changes the linked values of both ends.
        for (std::uint32_t i = 0; i < links.count(); ++i)
            if (const vc_LinkAction* action = links.at(i))
                for (zel_PropertyObject* end : {action->object(), action->linkedObject()})
                    if (isTableObject(end))
                        changed.insert(end);
        m_tableView->updateObjects(changed);
    }
    setStatus(L"");
    updateObjectManagerButtons();
    return true;
}

// ===== closing =====================================================================================

void (*zel_MdiTreeDialog::endProgram)(int) = &std::exit;

int zel_MdiTreeDialog::close()
{
    giu_GuiContext& context = giu_GuiContext::instance();
    if (!m_userAdministration && context.appMode() == 1) {
        // The project-manager program ends with its last tree window; the
        // session is closed by the main view's close.
        if (m_mainView != nullptr) {
            m_mainView->closeView();
            zel_CmdInfoManager::postClose(m_mainView);
            return 0;
        }
        // No main view to close: the session and the program end here.
        {
            giu_BusyPhase busy;
            theDatabase().closeSession(true);
        }
        endProgram(0);
        return 0;
    }
    if (m_lastTree) {
        // A real question: the error manager's yes/no would always answer no.
        const int answer = ui::Core::instance().messageBox(
            handle(), mtd::lang(L"Q1004_CLOSELASTTREE"), mtd::lang(L"VOSKARE_TREE"),
            ui::kMessageBoxYesNo | ui::kMessageBoxIconQuestion | ui::kMessageBoxDefaultButton2);
        if (answer != ui::kAnswerYes)
            return 1;
        // Yes closes the window, and with it the project database; the
        // program goes on (it ends with its windows in the project
        // manager's mode only, above).
        m_lastTree = false;
        if (m_mainView != nullptr) {
            m_mainView->closeChild(this);
            return 0;
        }
        return VView::close();
    }
    if (m_mainView != nullptr) {
        m_mainView->closeChild(this);
        return 0;
    }
    return VView::close();
}

// ===== panes =======================================================================================

int zel_MdiTreeDialog::focusGained()
{
    // The focus moving into a pane reaches here from it: only the window's
    // own taking of the focus is handed on.
    if (!hasFocus())
        return VView::focusGained();
    if (m_tablePaneFocus && m_tableView != nullptr && !m_tableView->isHidden())
        m_tableView->setFocus();
    else if (m_treeView != nullptr)
        m_treeView->takeFocus();
    return 1;
}

int zel_MdiTreeDialog::sizeChanged(int width, int height)
{
    layoutChildren(width, height, 0);
    return 1;
}

int zel_MdiTreeDialog::layoutChildren(int width, int height, int)
{
    constexpr int kMargin = 10;
    constexpr int kSash = 4;
    // The tool bar first: in a narrow window its rows grow in number.
    if (m_toolBar != nullptr && m_toolBar->parentWindow() == this)
        layoutToolBar(width);
    const int top = m_toolBar != nullptr && m_toolBar->parentWindow() == this ? m_toolBar->frame().height : 0;
    if (m_horizontalSash == nullptr)
        return 1;
    const int paneHeight = std::max(0, height - top);
    const int sashY = top + static_cast<int>(m_treeTableRatio * paneHeight / (1 + m_treeTableRatio));
    const int sashX = static_cast<int>(m_tableSplitRatio * (width - 2 * kMargin) / (1 + m_tableSplitRatio));
    m_horizontalSash->move(VFrame{0, sashY, width, kSash});
    if (m_treeView != nullptr) {
        const VFrame treeFrame{kMargin, top + kMargin, std::max(0, width - 2 * kMargin),
                               std::max(0, sashY - top - 2 * kMargin)};
        m_treeView->move(treeFrame);
        // The tree view does not size its control itself: it fills the view.
        if (m_treeView->treeControl() != nullptr)
            m_treeView->treeControl()->move(VFrame{0, 0, treeFrame.width, treeFrame.height});
    }
    const int tableTop = sashY + kSash + kMargin;
    const int tableHeight = std::max(0, height - tableTop - kMargin);
    m_verticalSash->move(VFrame{sashX, sashY + kSash, kSash, std::max(0, height - sashY - kSash)});
    if (m_secondTableView != nullptr)
        m_secondTableView->move(VFrame{kMargin, tableTop, std::max(0, sashX - kMargin - 6 + kSash), tableHeight});
    if (m_tableView != nullptr)
        m_tableView->move(
            VFrame{sashX + kSash + 6, tableTop, std::max(0, width - sashX - kSash - 6 - kMargin), tableHeight});
    return 1;
}

void zel_MdiTreeDialog::onHorizontalSash()
{
    const double tree = m_treeView != nullptr ? m_treeView->frame().height : 0;
    const double table = m_tableView != nullptr ? m_tableView->frame().height : 0;
    m_treeTableRatio = table == 0 ? 100000.0 : tree / table;
}

void zel_MdiTreeDialog::onVerticalSash()
{
    const double second = m_secondTableView != nullptr ? m_secondTableView->frame().width : 0;
    const double table = m_tableView != nullptr ? m_tableView->frame().width : 0;
    m_tableSplitRatio = table == 0 ? 100000.0 : second / table;
}

void zel_MdiTreeDialog::dragHorizontalSash(int y)
{
    if (m_horizontalSash == nullptr)
        return;
    // Lay the panes out round the sash where the user left it.
    const auto size = clientSize();
    const int top = m_toolBar != nullptr && m_toolBar->parentWindow() == this ? m_toolBar->frame().height : 0;
    const int paneHeight = std::max(1, size.second - top);
    const int at = std::clamp(y - top, 0, paneHeight);
    const double saved = m_treeTableRatio;
    m_treeTableRatio = at >= paneHeight ? 100000.0 : static_cast<double>(at) / (paneHeight - at);
    layoutChildren(size.first, size.second, 0);
    m_treeTableRatio = saved;
    onHorizontalSash();
}

void zel_MdiTreeDialog::dragVerticalSash(int x)
{
    if (m_verticalSash == nullptr)
        return;
    const auto size = clientSize();
    const int usable = std::max(1, size.first - 20);
    const int at = std::clamp(x, 0, usable);
    const double saved = m_tableSplitRatio;
    m_tableSplitRatio = at >= usable ? 100000.0 : static_cast<double>(at) / (usable - at);
    layoutChildren(size.first, size.second, 0);
    m_tableSplitRatio = saved;
    onVerticalSash();
}

int zel_MdiTreeDialog::paint()
{
    if (m_tableView != nullptr)
        m_tableView->setRedraw(false);
    const int result = VView::paint();
    if (m_tableView != nullptr)
        m_tableView->setRedraw(true);
    return result;
}
