// zel_VoskareView: the main view's side of the project tree windows.

#include "zel_VoskareView.h"

#include "giu_GuiContext.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_UcTokenString.h"

#include <algorithm>

V_CLASS_DEFINE(zel_VoskareView, VStdMdiAppView)

namespace zel_VoskareView_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

}  // namespace zel_VoskareView_cpp

namespace vv = zel_VoskareView_cpp;

zel_VoskareView::zel_VoskareView() = default;

zel_VoskareView::zel_VoskareView(const VFrame& frame, const std::wstring& title) : VStdMdiAppView(frame, title) {}

zel_VoskareView::~zel_VoskareView()
{
    // The children go with the window; they must not reach back into a
    // view that is going.
    std::vector<zel_MdiTreeDialog*> trees = m_trees;
    for (zel_MdiTreeDialog* tree : trees)
        delete tree;
}

VPopupMenu* zel_VoskareView::windowMenu()
{
    if (m_windowMenu == nullptr)
        m_windowMenu = VMenuItem::makeSubmenu(vv::text(L"MENU_WINDOW"));
    return m_windowMenu->submenu();
}

VPopupMenu* zel_VoskareView::helpMenu()
{
    if (m_helpMenu == nullptr) {
        m_helpMenu = VMenuItem::makeSubmenu(vv::text(L"MENU_HELP"));
        m_helpMenu->submenu()->addItem(vv::text(L"MENU_HELPCONTENTS"), [this](VMenuItem&) { showHelpContents(); });
    }
    return m_helpMenu->submenu();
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
    zel_MdiTreeDialog* active = m_active;
    if (object == nullptr && active != nullptr)
        object = active->objectToOpen() != nullptr ? active->objectToOpen() : active->currentObject();
    if (object == nullptr)
        return nullptr;
    if (m_openTrees >= kMaxTreeWindows) {
        reportError(vv::text(L"NO_MORE_CADVIEWS"));
        return nullptr;
    }
    // The new window starts with the recent definitions of the active one.
    giu_GuiContext& context = giu_GuiContext::instance();
    vc_Collection<zel_UcTokenString>& recent = context.preferredTreeDefinitions();
    recent.clearAndDestroy();
    if (active != nullptr && active->hasRecentSeparator())
        for (int i = 0; i < active->separatorIndex() && i < 9; ++i)
            recent.append(new zel_UcTokenString(*active->definitions().at(static_cast<std::uint32_t>(i))));
    const auto size = clientSize();
    auto* window = new zel_MdiTreeDialog(VFrame{0, 0, std::max(1, size.first), std::max(1, size.second)}, this, object,
                                         false, false);
    recent.clearAndDestroy();
    m_trees.push_back(window);
    if (m_openTrees == 0 && m_trees.size() == 1)
        window->setLastTree(true);
    ++m_openTrees;
    if (follow && active != nullptr) {
        active->addFollower(window);
        window->setLeader(active);
    }
    activateChild(window);
    return window;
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
}

void zel_VoskareView::closeView()
{
    m_log.emplace_back("closeView");
    m_closing = true;
}

void zel_VoskareView::openProjectDatabase()
{
    m_log.emplace_back("openProjectDatabase");
}

void zel_VoskareView::closeProjectDatabase()
{
    m_log.emplace_back("closeProjectDatabase");
}

void zel_VoskareView::save()
{
    if (ow_GlobalContext::instance().kernelState().isReadOnly())
        return;
    m_log.emplace_back("save");
}

void zel_VoskareView::changeArticleDatabase()
{
    if (ow_GlobalContext::instance().kernelState().isReadOnly())
        return;
    m_log.emplace_back("changeArticleDatabase");
}

void zel_VoskareView::showHelpContents()
{
    m_log.emplace_back("showHelpContents");
}

void zel_VoskareView::openUserAdministration()
{
    m_log.emplace_back("openUserAdministration");
}

void zel_VoskareView::updateFileMenu(VMenu& menu)
{
    auto enable = [&menu](std::size_t position, bool on) {
        VMenuItem* item = menu.itemAt(position);
        if (item != nullptr && !item->isSeparator() && item->submenu() == nullptr)
            item->enable(on);
    };
    const bool readOnly = ow_GlobalContext::instance().kernelState().isReadOnly();
    enable(0, giu_GuiContext::instance().appMode() != 1);
    if (m_projectDatabaseOpen) {
        enable(1, true);
        enable(3, true);
        enable(9, !readOnly);
    } else {
        enable(1, false);
        enable(3, false);
        enable(8, false);
    }
}

int zel_VoskareView::keyPress(int key, int)
{
    if (key == 0x2053) {
        save();
        return 1;
    }
    if (key == 0x204E) {
        m_log.emplace_back("new");
        return 1;
    }
    return 0;
}

void zel_VoskareView::toggleQuickInsert()
{
    m_quickInsertShown = !m_quickInsertShown;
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
