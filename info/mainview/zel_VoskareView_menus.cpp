// zel_VoskareView: the main menu bar, the Window and Help menus, the tool
// bars with their buttons, and the quick insert.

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
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_TypeManager.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "ow_WasteBasket.h"
#include "ow_accessData.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Collection.h"
#include "vc_Settings.h"
#include "vc_String.h"
#include "vc_Text.h"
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
#include "zel_TreeView.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_VoskareView.h"
#include "zel_VoskareView_detail.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <cwctype>
#include <optional>
#include <set>

namespace zel_VoskareView_cpp {}  // namespace zel_VoskareView_cpp

namespace zel_VoskareView_cpp {

VMenuItem* entry(VMenu& menu, const wchar_t* label, const wchar_t* help, std::function<void()> handler)
{
    VMenuItem* item = menu.addItem(
        text(label), [handler = std::move(handler)](VMenuItem&) { handler(); }, -1);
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

// ===== menus and tool bars =====

namespace zel_VoskareView_cpp {

bool sapOn()
{
    return settings::SapOn.on();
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
    vv::entry(*file, L"MENU_CLOSEPROJECTDATABASE", L"MENUHELP_CLOSEPROJECTDATABASE",
              [this] { closeProjectDatabase(); });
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
            addToolButton(this, bar, L"", L"", L"", L"");
    };
    auto button = [this, bar](const wchar_t* name, std::function<void()> handler) {
        const std::wstring key(name);
        VButton* made = addToolButton(this, bar, L"MDI", key, vv::text((L"MDI_BUTTON_" + key).c_str()),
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
        // Shown where the user left it, ready for the id to be typed.
        m_quickInsert->restorePlacement(true);
        m_quickInsert->focusObjectId();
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
    // The user is told once for the request, not once for each object
    // asked for.
    bool told = false;
    zel_WorldObject* last = nullptr;
    for (unsigned i = 0; i < count; ++i) {
        zel_WorldObject* made = nullptr;
        try {
            made = objects->createObject(objectId.c_str());
        } catch (const PError&) {
            reportCaughtException(vv::kUnit, __LINE__);
            break;
        }
        if (made == nullptr || parent == nullptr) {
            if (!told)
                vv::showMessageKey(L"I1000_CANNOTFINDDEFOBJ");
            told = true;
            // A name that gave no object gives none the next time either.
            if (made == nullptr)
                break;
            continue;
        }
        if (assignable && commands != nullptr)
            commands->assignAll(parent, made);
        last = made;
    }
    update();
    // The user sees what was made: the tree follows the new links, then
    // shows the last new object and makes it its current row.
    if (last != nullptr && active->treeView() != nullptr && theDatabase().isValidObject(last, false)) {
        zel_UpdateManagerInfo::instance()->flush(false);
        active->treeView()->showObject(last);
    }
    return 1;
}

VButton* zel_VoskareView::addToolButton(zel_VoskareView*, VToolBar* toolBar, const std::wstring& prefix,
                                        const std::wstring& picture, const std::wstring& text,
                                        const std::wstring& toolTip)
{
    if (toolBar == nullptr)
        return nullptr;
    const bool gap = prefix.empty() && picture.empty();
    // Without the bitmaps the text is shown: the button is as wide as it.
    const int width = gap ? 2 : std::max(24, static_cast<int>(text.size()) * 6 + 8);
    // A gap only keeps the groups apart: it takes its place unseen.
    auto* button = new VButton(VFrame{0, 0, width, 24}, toolBar, gap ? 0u : ui::style::Visible);
    if (!gap) {
        button->setName(picture);
        button->setText(text);
        button->setTipText(toolTip);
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
