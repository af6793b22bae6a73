// zel_MdiTreeDialog: the menu bar (File, Edit, Tree and Extra, then the main
// view's Window and Help) and the tool bar with the definition box, built
// once per window and handed to the main view on every activation.

#include "zel_MdiTreeDialog.h"

#include "giu_GuiContext.h"
#include "giu_PopupUtil.h"
#include "giu_ReportUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "ow_WasteBasket.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_Text.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"
#include "zel_TreeView.h"
#include "zel_VoskareView.h"

#include <algorithm>
#include <cwctype>
#include <functional>
#include <string>
#include <typeinfo>

namespace zel_MdiTreeDialog_menu_cpp {

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

using Handler = std::function<void(VMenuItem&)>;

// An entry: the texts of its keys, disabled when asked.
VMenuItem* entry(VMenu& menu, const wchar_t* label, const wchar_t* help, Handler handler, bool disabled = false)
{
    VMenuItem* item = menu.addItem(text(label), std::move(handler), -1);
    if (help != nullptr)
        item->setHelp(text(help));
    if (disabled)
        item->enable(false);
    return item;
}

VPopupMenu* submenu(VMenu& menu, const wchar_t* label, const wchar_t* help)
{
    return menu.addSubmenu(text(label), help != nullptr ? text(help) : std::wstring());
}

}  // namespace zel_MdiTreeDialog_menu_cpp

namespace mtdm = zel_MdiTreeDialog_menu_cpp;

void zel_MdiTreeDialog::buildMenuBarAndToolBar(bool)
{
    const bool wasteBasket = m_rootObject != nullptr && typeid(*m_rootObject) == typeid(ow_WasteBasket);
    const bool projectManager = giu_GuiContext::instance().appMode() == 1;
    if (m_menuBar == nullptr)
        buildMenuBar(wasteBasket, projectManager);
    if (m_mainView != nullptr)
        m_mainView->installMdiMenu(m_menuBar.get());
    if (m_toolBar == nullptr)
        buildToolBar(wasteBasket, projectManager);
    if (m_mainView != nullptr)
        m_mainView->installToolBar(m_toolBar);
    if (m_windowMenuItem != nullptr && m_mainView != nullptr) {
        VPopupMenu* windows = m_mainView->windowMenu();
        for (std::size_t i = 0; i < windows->count(); ++i)
            windows->itemAt(i)->check(false);
        m_windowMenuItem->check(true);
    }
}

void zel_MdiTreeDialog::setOpeningHandler(VMenu* menu, std::function<int(VMenu&)> handler)
{
    menu->uponOpening([handler = std::move(handler)](VMenu& opened) { handler(opened); });
}

namespace zel_MdiTreeDialog_menu_cpp {

// The handlers of the menu bar's entries: a command of the main view (none
// without a main view) or of the dialog.
template <class Command>
Handler onView(zel_VoskareView* view, Command command)
{
    return [view, command](VMenuItem&) {
        if (view != nullptr)
            (view->*command)();
    };
}

Handler onDialog(zel_MdiTreeDialog* dialog, int (zel_MdiTreeDialog::*command)())
{
    // A menu of a tree window closed meanwhile (its entry still queued) does nothing.
    return [dialog, command](VMenuItem&) {
        if (VWindow::isLive(dialog))
            (dialog->*command)();
    };
}

}  // namespace zel_MdiTreeDialog_menu_cpp

void zel_MdiTreeDialog::buildMenuBar(bool wasteBasket, bool projectManager)
{
    const bool readOnly = ow_GlobalContext::instance().kernelState().isReadOnly();
    m_menuBar = std::make_unique<VMenu>();
    if (!wasteBasket) {
        buildFileMenu(projectManager);
        buildEditMenu(projectManager, readOnly);
        buildTreeMenu(projectManager);
    }
    if (!projectManager) {
        VPopupMenu* extra = mtdm::submenu(*m_menuBar, L"MENU_EXTRA", L"MENUHELP_EXTRA");
        setOpeningHandler(extra, [this](VMenu& menu) { return onExtraMenu(menu); });
    }
    // The main view's shared menus: their entries in this bar stand for
    // them; the main view shows its own menus there.
    m_menuBar->addItem(mtdm::text(L"MENU_WINDOW"), nullptr, -1);
    m_menuBar->addItem(mtdm::text(L"MENU_HELP"), nullptr, -1);
}

// File: the databases, the tree window, the article database, export,
// import, reports, save and exit.
void zel_MdiTreeDialog::buildFileMenu(bool projectManager)
{
    zel_VoskareView* view = m_mainView;
    VPopupMenu* file = mtdm::submenu(*m_menuBar, L"MENU_FILE", L"MENUHELP_FILE");
    setOpeningHandler(file, [view](VMenu& menu) {
        if (view != nullptr)
            view->updateFileMenu(menu);
        return 1;
    });
    mtdm::entry(*file, L"MENU_OPENPROJECTDATABASE", L"MENUHELP_OPENPROJECTDATABASE",
                mtdm::onView(view, &zel_VoskareView::openProjectDatabase), projectManager);
    mtdm::entry(*file, L"MENU_CLOSEPROJECTDATABASE", L"MENUHELP_CLOSEPROJECTDATABASE",
                mtdm::onView(view, &zel_VoskareView::closeProjectDatabase), projectManager);
    file->addSeparator();
    mtdm::entry(*file, L"MENU_OPENTREE", L"MENUHELP_OPENTREE", [view](VMenuItem&) {
        if (view != nullptr)
            view->openTreeWindow();
    });
    file->addSeparator();
    const std::wstring catalogue = vc_upper(settings::ZelUseCatalog.text().wstr());
    if (catalogue != L"SELEKTOR" && catalogue != L"SELECTOR") {
        mtdm::entry(*file, L"MENU_CHANGEARTICLEDATABASE", L"MENUHELP_CHANGEARTICLEDATABASE",
                    mtdm::onView(view, &zel_VoskareView::changeArticleDatabase));
        file->addSeparator();
    }
    VPopupMenu* exportMenu = mtdm::submenu(*file, L"MENU_EXPORTMENU", L"MENUHELP_EXPORTMENU");
    mtdm::entry(*exportMenu, L"MENU_RTFPRINT", L"MENUHELP_RTFPRINT",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onRtfPrint));
    mtdm::entry(*exportMenu, L"MENU_CSVPRINT", L"MENUHELP_CSVPRINT",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onCsvPrint));
    mtdm::entry(*exportMenu, L"MENU_EXCELXMLPRINT", L"MENUHELP_EXCELXMLPRINT",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onExcelXmlPrint));
    mtdm::entry(*exportMenu, L"MENU_AUCOEXPORT", L"MENUHELP_AUCOEXPORT",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onAucotecExport));
    VPopupMenu* importMenu = mtdm::submenu(*file, L"MENU_IMPORTMENU", L"MENUHELP_IMPORTMENU");
    setOpeningHandler(importMenu, [this](VMenu& menu) { return updateImportMenu(menu); });
    mtdm::entry(*importMenu, L"MENU_CSVIMPORT", L"MENUHELP_CSVIMPORT",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onCsvImport));
    mtdm::entry(*importMenu, L"MENU_EXCELXMLIMPORT", L"MENUHELP_EXCELXMLIMPORT",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onExcelXmlImport));
    mtdm::entry(*importMenu, L"MENU_ACCESSIMPORT", L"MENUHELP_ACCESSIMPORT",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onAccessImport));
    mtdm::entry(*importMenu, L"MENU_AUCOIMPORT", L"MENUHELP_AUCOIMPORT",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onAucotecImport));
    if (settings::Vor.on())
        mtdm::entry(*importMenu, L"MENU_VORMAKIMPORT", L"MENUHELP_VORMAKIMPORT",
                    mtdm::onDialog(this, &zel_MdiTreeDialog::onVormakImport));
    // The report templates are read when the menu first opens: the
    // report utility keeps the folder it read first for the whole run.
    VPopupMenu* reports = mtdm::submenu(*file, L"MENU_REPORTS", L"MENUHELP_REPORTS");
    zel_PropertyObject* reportRoot = projectManager ? nullptr : m_rootObject;
    setOpeningHandler(reports, [this, reportRoot](VMenu& menu) {
        if (menu.count() != 0)
            return 1;
        if (m_reportUtil == nullptr)
            m_reportUtil = std::make_unique<giu_ReportUtil>();
        m_reportUtil->setTreeWindow(this);
        m_reportUtil->fillReportMenu(reportRoot, &menu);
        return 1;
    });
    file->addSeparator();
    mtdm::entry(*file, L"MENU_SAVE", L"MENUHELP_SAVE", mtdm::onView(view, &zel_VoskareView::save), projectManager);
    // Exit ends the program as the main view's own Exit does: the placement
    // stored, the unsaved-changes question, then the end (a cancel keeps all).
    mtdm::entry(*file, L"MENU_EXIT", L"MENUHELP_EXIT", mtdm::onView(view, &zel_VoskareView::quit));
}

// Edit: the clipboard, the object search and the work-copy commands.
void zel_MdiTreeDialog::buildEditMenu(bool projectManager, bool readOnly)
{
    VPopupMenu* edit = mtdm::submenu(*m_menuBar, L"MENU_EDIT", L"MENUHELP_EDIT");
    setOpeningHandler(edit, [this](VMenu& menu) { return updateEditMenu(menu); });
    mtdm::entry(*edit, L"MENU_CUT", L"MENUHELP_CUT", mtdm::onDialog(this, &zel_MdiTreeDialog::onCut));
    mtdm::entry(*edit, L"MENU_COPY", L"MENUHELP_COPY", mtdm::onDialog(this, &zel_MdiTreeDialog::onCopy));
    mtdm::entry(*edit, L"MENU_PASTE", L"MENUHELP_PASTE", mtdm::onDialog(this, &zel_MdiTreeDialog::onPaste));
    mtdm::entry(*edit, L"MENU_PASTEMULTI", L"MENUHELP_PASTEMULTI",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onPasteMulti));
    mtdm::entry(*edit, L"MENU_DELETE", L"MENUHELP_DELETE", mtdm::onDialog(this, &zel_MdiTreeDialog::onDelete));
    edit->addSeparator();
    mtdm::entry(*edit, L"MENU_SYSTEMCOPY", L"MENUHELP_SYSTEMCOPY",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onSystemCopy));
    mtdm::entry(*edit, L"MENU_SYSTEMPASTE", L"MENUHELP_SYSTEMPASTE",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onSystemPaste));
    if (settings::SfShowClipboard.on() && !projectManager) {
        VPopupMenu* clip = mtdm::submenu(*edit, L"MENU_SHOWCLIPBOARD", L"MENU_SHOWCLIPBOARD_HELP");
        mtdm::entry(*clip, L"MENU_SHOWDBCLIPBOARD", L"MENUHELP_SHOWDBCLIPBOARD",
                    mtdm::onDialog(this, &zel_MdiTreeDialog::onShowDbClipboard));
        mtdm::entry(*clip, L"MENU_SHOWPRJCLIPBOARD", L"MENUHELP_SHOWPRJCLIPBOARD",
                    mtdm::onDialog(this, &zel_MdiTreeDialog::onShowProjectClipboard));
    } else {
        edit->addSeparator();
    }
    // What was deleted in this session lies in the project database's waste
    // basket until the database closes: its window recovers it.
    if (!projectManager)
        mtdm::entry(*edit, L"MENU_SHOWWASTEBASKET", L"MENUHELP_SHOWWASTEBASKET",
                    mtdm::onView(m_mainView, &zel_VoskareView::openWasteBasket));
    edit->addSeparator();
    mtdm::entry(*edit, L"MENU_SEARCHOBJS", L"MENUHELP_SEARCHOBJS",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onSearchObjects));
    if (!projectManager) {
        edit->addSeparator();
        VPopupMenu* work = mtdm::submenu(*edit, L"MENU_WORK_COPY", L"MENU_WORK_COPY_HELP");
        setOpeningHandler(work, [this](VMenu& menu) { return updateWorkCopyMenu(menu); });
        const struct {
            const wchar_t* key;
            int (giu_PopupUtil::*command)(zel_PropertyObject*);
            bool busy;
        } workCopy[] = {{L"MENU_CHECK_OUT", &giu_PopupUtil::checkOut, false},
                        {L"MENU_CHECK_IN", &giu_PopupUtil::checkIn, false},
                        {L"MENU_CHECK_SYNC", &giu_PopupUtil::checkSync, false},
                        {L"MENU_CHECK_IN_DWG", &giu_PopupUtil::checkInDrawing, false},
                        {L"MENU_CHECK_COPY", &giu_PopupUtil::checkCopy, false},
                        {L"MENU_DEL_LOCKS", &giu_PopupUtil::deleteLocks, true},
                        {L"MENU_SET_LOCKS", &giu_PopupUtil::setLocks, true},
                        {L"MENU_DEL_ACTIVECHECKOUT", &giu_PopupUtil::deleteActiveCheckOut, false}};
        for (const auto& w : workCopy) {
            const bool activeCheckOut = std::wstring(w.key) == L"MENU_DEL_ACTIVECHECKOUT";
            if (activeCheckOut && !settings::Quintar.on())
                continue;
            auto command = w.command;
            const bool busy = w.busy;
            work->addItem(
                    mtdm::text(w.key), [this, command, busy](VMenuItem&) { runWorkCopy(command, busy); }, 0)
                ->enable(!(activeCheckOut && readOnly));
        }
    }
}

// Tree: the tree definition, its layers, the object editors, the view,
// the tree types and the quick insert.
void zel_MdiTreeDialog::buildTreeMenu(bool projectManager)
{
    VPopupMenu* tree = mtdm::submenu(*m_menuBar, L"MENU_TREE", L"MENUHELP_TREE");
    setOpeningHandler(tree, [this](VMenu& menu) { return updateTreeMenu(menu); });
    mtdm::entry(*tree, L"MENU_EDITTREEDEF", L"MENUHELP_EDITTREEDEF",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onEditTreeDefinitions), projectManager);
    tree->addSeparator();
    mtdm::entry(*tree, L"MENU_LAYERNEXT", L"MENUHELP_LAYERNEXT", mtdm::onDialog(this, &zel_MdiTreeDialog::onLayerNext));
    mtdm::entry(*tree, L"MENU_LAYERPREV", L"MENUHELP_LAYERPREV",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onLayerPrevious));
    mtdm::entry(*tree, L"MENU_LAYERALL", L"MENUHELP_LAYERALL", mtdm::onDialog(this, &zel_MdiTreeDialog::onLayerAll));
    tree->addSeparator();
    mtdm::entry(*tree, L"MENU_OBJECTEDIT", L"MENUHELP_OBJECTEDIT",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onObjectEdit), projectManager);
    mtdm::entry(*tree, L"MENU_OBJECTMANAGERSINGLE", L"MENUHELP_OBJECTMANAGERSINGLE",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onObjectManagerSingle), projectManager);
    mtdm::entry(*tree, L"MENU_OBJECTMANAGERMULTI", L"MENUHELP_OBJECTMANAGERMULTI",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onObjectManagerMulti), projectManager);
    if (!projectManager)
        mtdm::entry(*tree, L"MENU_SELECTORSINGLE", L"MENUHELP_SELECTORSINGLE",
                    mtdm::onDialog(this, &zel_MdiTreeDialog::onSelectorSingle));
    tree->addSeparator();
    mtdm::entry(*tree, L"MENU_ZOOM", L"MENUHELP_ZOOM", mtdm::onDialog(this, &zel_MdiTreeDialog::onZoom));
    mtdm::entry(*tree, L"MENU_PAN", L"MENUHELP_PAN", mtdm::onDialog(this, &zel_MdiTreeDialog::onPan));
    mtdm::entry(*tree, L"MENU_PREVIEW", L"MENUHELP_PREVIEW", mtdm::onDialog(this, &zel_MdiTreeDialog::onPreview));
    tree->addSeparator();
    mtdm::entry(
        *tree, L"MENU_UPDOWN", L"MENUHELP_UPDOWN", [this](VMenuItem& item) { onUpDown(&item); }, projectManager);
    tree->addSeparator();
    m_treeSortedMenuItem =
        tree->addItem(mtdm::text(L"MENU_TREESORTED"), mtdm::onDialog(this, &zel_MdiTreeDialog::toggleTreeSorted), 0);
    m_treeSortedMenuItem->check(true);
    tree->addSeparator();
    VMenuItem* inspector = mtdm::entry(
        *tree, L"MENU_INSPECTOR", L"MENUHELP_INSPECTOR", [this](VMenuItem&) { toggleInspector(); }, projectManager);
    if (!projectManager)
        m_inspectorMenuItem = inspector;
    if (!projectManager) {
        tree->addSeparator();
        VPopupMenu* types = mtdm::submenu(*tree, L"MENU_TREETYPE", L"MENUHELP_TREETYPE");
        buildDefinitionMenu(*types);
        m_definitionMenu = types;
    } else {
        // Made disabled and empty, placed nowhere.
        m_unplacedDefinitionMenu =
            VMenuItem::makeSubmenu(mtdm::text(L"MENU_TREETYPE"), mtdm::text(L"MENUHELP_TREETYPE"));
        m_unplacedDefinitionMenu->enable(false);
        m_definitionMenu = m_unplacedDefinitionMenu->submenu();
    }
    tree->addSeparator();
    mtdm::entry(*tree, L"MENU_QUICKOBJECTINSERT", L"MENUHELP_QUICKOBJECTINSERT",
                mtdm::onDialog(this, &zel_MdiTreeDialog::onQuickObjectInsert), projectManager);
    mtdm::entry(*tree, L"MENU_TABLESHOWONLYLEAF", L"MENUHELP_TABLESHOWONLYLEAF",
                [this](VMenuItem& item) { onTableShowOnlyLeaf(&item); });
    tree->addSeparator();
    mtdm::entry(*tree, L"MENU_ACTUAL", L"MENUHELP_ACTUAL", mtdm::onDialog(this, &zel_MdiTreeDialog::refresh));
}

void zel_MdiTreeDialog::buildDefinitionMenu(VPopupMenu& menu)
{
    m_separatorIndex = -1;
    bool skipping = m_hasRecentSeparator;
    int counter = 0;
    for (std::uint32_t i = 0; i < m_definitions.count(); ++i) {
        const zel_UcString name = m_definitions.at(i)->word(0);
        if (skipping) {
            if (name.contains(L"----------")) {
                skipping = false;
                m_separatorIndex = static_cast<int>(i);
            }
            continue;
        }
        menu.addItem(
                zel_LangInterface::langStr(vc_String(name.asWChar())).wstr(),
                [this](VMenuItem& item) { onDefinitionMenu(&item); }, counter++)
            ->setHelp(mtdm::text(L"MENUHELP_TREESELECTION"));
    }
    if (m_currentDefinitionIndex > m_separatorIndex) {
        VMenuItem* item = menu.itemAt(static_cast<std::size_t>(m_currentDefinitionIndex - m_separatorIndex - 1));
        if (item != nullptr)
            item->check(true);
    }
}

// ===== tool bar ====================================================================================

VButton* zel_MdiTreeDialog::toolButton(const std::wstring& bitmap) const
{
    for (const auto& button : m_buttons)
        if (button.first == bitmap)
            return button.second;
    return nullptr;
}

void zel_MdiTreeDialog::buildToolBar(bool wasteBasket, bool projectManager)
{
    const bool readOnly = ow_GlobalContext::instance().kernelState().isReadOnly();
    zel_VoskareView* view = m_mainView;
    m_toolBar = new VToolBar();
    m_toolBar->create(this, VFrame{0, 0, std::max(1, clientSize().first), 40}, ui::style::Visible);
    m_objectManagerSingleButton = m_objectManagerMultiButton = nullptr;
    auto gap = [this, view](int count) {
        for (int i = 0; i < count; ++i)
            zel_VoskareView::addToolButton(view, m_toolBar, L"", L"", L"", L"");
    };
    auto button = [this, view](const wchar_t* bitmap, const wchar_t* suffix, std::function<void()> handler) {
        const std::wstring key(suffix);
        VButton* made =
            zel_VoskareView::addToolButton(view, m_toolBar, L"MDI", bitmap, mtdm::text((L"MDI_BUTTON_" + key).c_str()),
                                           mtdm::text((L"MDI_TOOLTIP_" + key).c_str()));
        if (made != nullptr) {
            made->uponClick(std::move(handler));
            m_buttons.emplace_back(bitmap, made);
        }
        return made;
    };
    auto onView = [view](auto command) {
        return [view, command] {
            if (view != nullptr)
                (view->*command)();
        };
    };
    auto on = [this](int (zel_MdiTreeDialog::*command)()) { return [this, command] { (this->*command)(); }; };
    auto disableIf = [](VButton* b, bool off) {
        if (b != nullptr && off)
            b->disable();
    };
    const std::wstring rootType =
        m_rootObject != nullptr ? std::wstring(vc_String(m_rootObject->type().asChar()).wstr()) : std::wstring();

    gap(8);
    if (!wasteBasket) {
        disableIf(button(L"OPENDATABASE", L"OPENDATABASE", onView(&zel_VoskareView::openProjectDatabase)),
                  projectManager);
        disableIf(button(L"SAVE", L"SAVE", onView(&zel_VoskareView::save)), readOnly || projectManager);
        gap(8);
        disableIf(button(L"OPENTREE", L"OPENTREE",
                         [view] {
                             if (view != nullptr)
                                 view->openTreeWindow();
                         }),
                  projectManager);
        gap(8);
    }
    button(L"PREVLAYER", L"PREVLAYER", on(&zel_MdiTreeDialog::onLayerPrevious));
    button(L"NEXTLAYER", L"NEXTLAYER", on(&zel_MdiTreeDialog::onLayerNext));
    button(L"ALLLAYER", L"ALLLAYER", on(&zel_MdiTreeDialog::onLayerAll));
    gap(8);
    if (!wasteBasket) {
        disableIf(button(L"OBJECTEDIT", L"OBJECTEDIT", on(&zel_MdiTreeDialog::onObjectEdit)), projectManager);
        if (!projectManager) {
            m_objectManagerSingleButton =
                button(L"OBJECTMANAGERSINGLE", L"OBJECTMANAGERSINGLE", on(&zel_MdiTreeDialog::onObjectManagerSingle));
            m_objectManagerMultiButton =
                button(L"OBJECTMANAGERMULTI", L"OBJECTMANAGERMULTI", on(&zel_MdiTreeDialog::onObjectManagerMulti));
            button(L"SELECTORSINGLE", L"SELECTORSINGLE", on(&zel_MdiTreeDialog::onSelectorSingle));
        }
        gap(8);
    }
    buildDefinitionBox(projectManager);
    gap(8);
    if (projectManager) {
        VButton* user = button(L"USER", L"USER", nullptr);
        if (user != nullptr) {
            ow_UserManager* users = ow_UserManager::instance();
            const bool admin = users != nullptr && users->isAdministrator();
            if (rootType == L"VCS-UMGR") {
                if (users != nullptr && !admin)
                    users->setDefaultRightsReadOnly();
                user->setPressedState(true);
                m_userAdministration = true;
                user->uponClick(on(&zel_MdiTreeDialog::onCloseUserAdministration));
                // Copy and paste among users, groups and roles go through
                // the system database's clipboard.
                zel_TreeView::useSystemClipBoard();
            } else if (admin) {
                user->uponClick(onView(&zel_VoskareView::openUserAdministration));
            } else {
                user->disable();
            }
        }
        button(L"CHGPWD", L"CHGPW", on(&zel_MdiTreeDialog::onChangePassword));
    }
    m_onlySubButton = button(L"ONLYSUB", L"ONLYSUB", on(&zel_MdiTreeDialog::toggleOnlySub));
    if (m_onlySubButton != nullptr)
        m_onlySubButton->setPressedState(m_onlySub);
    m_allLevelsButton = button(L"SUBN", L"SUBN", on(&zel_MdiTreeDialog::toggleAllLevels));
    if (m_allLevelsButton != nullptr) {
        m_allLevelsButton->setPressedState(m_allLevels);
        if (!m_onlySub)
            m_allLevelsButton->disable();
    }
    if (!wasteBasket) {
        m_inspectorButton = button(L"INSPECTOR", L"INSPECTOR", [this] { toggleInspector(); });
        disableIf(m_inspectorButton, projectManager && rootType != L"VCS-UMGR");
        m_viewerButton = button(L"VIEWER", L"VIEWER", [this] { toggleViewer(); });
        disableIf(m_viewerButton, projectManager && rootType == L"VCS-UMGR");
        m_treeSortedButton = button(L"TREESORTED", L"TREESORTED", on(&zel_MdiTreeDialog::toggleTreeSorted));
        if (m_treeSortedButton != nullptr)
            m_treeSortedButton->setPressedState(true);
        if (!projectManager)
            m_searchProjectButton = button(L"SEARCHPROJECT", L"SEARCHPROJECT", on(&zel_MdiTreeDialog::onSearchProject));
        gap(1);
        button(L"HELP", L"HELP", onView(&zel_VoskareView::showHelpContents));
    }
    layoutToolBar();
    updateObjectManagerButtons();
}

namespace zel_MdiTreeDialog_menu_cpp {

// The definition box's width where the bar has room for it.
constexpr int kDefinitionBoxWidth = 250;

}  // namespace zel_MdiTreeDialog_menu_cpp

// Left to right, 1 pixel apart, each centred in its row; what does not fit
// in the bar's width starts a new row below, and the bar grows to hold its
// rows, so that a narrow window keeps every control within reach. A control
// wider than the bar is narrowed to it. The help button keeps to the right
// edge of its row. The bar lies at the window's top.
void zel_MdiTreeDialog::layoutToolBar(int width)
{
    if (m_toolBar == nullptr)
        return;
    constexpr int kRow = 30;
    constexpr int kMargin = 5;
    if (width < 0)
        width = m_toolBar->frame().width;
    width = std::max(1, width);
    int x = 0;
    int row = 0;
    for (VWindow* child : m_toolBar->childWindows()) {
        VFrame f = child->frame();
        const int natural = child == m_definitionBox ? mtdm::kDefinitionBoxWidth : f.width;
        f.width = std::min(natural, std::max(1, width - 2 * kMargin));
        if (x > 0 && x + f.width > width) {
            x = 0;
            ++row;
        }
        child->move(VFrame{x, kMargin + row * kRow + (kRow - f.height) / 2, f.width, f.height});
        x += f.width + 1;
    }
    if (VButton* help = toolButton(L"HELP")) {
        const VFrame f = help->frame();
        help->move(VFrame{std::max(f.x, width - f.width - kMargin), f.y, f.width, f.height});
    }
    m_toolBar->move(VFrame{0, 0, width, 2 * kMargin + (row + 1) * kRow});
}

void zel_MdiTreeDialog::buildDefinitionBox(bool projectManager)
{
    m_definitionBox = new zel_DefinitionBox();
    m_definitionBox->create(m_toolBar, VFrame{100, 5, mtdm::kDefinitionBoxWidth, 24},
                            ui::style::Visible | ui::style::TabStop);
    m_definitionBox->setFont(m_uiFont.get());
    std::vector<std::wstring> rows;
    bool grouped = m_hasRecentSeparator;
    for (std::uint32_t i = 0; i < m_definitions.count(); ++i) {
        const std::wstring name = zel_LangInterface::langStr(vc_String(m_definitions.at(i)->word(0).asWChar())).wstr();
        if (grouped) {
            if (name.find(L"----------") != std::wstring::npos) {
                grouped = false;
                rows.push_back(name);
            } else {
                rows.push_back(L">" + name);
            }
        } else {
            rows.push_back(name);
        }
    }
    m_definitionBox->setRows(std::move(rows));
    m_definitionBox->uponChoice([this](int row) { onDefinitionChosen(row); });
    if (m_rootObject != nullptr) {
        const zel_UcString rootType(m_rootObject->type().asChar());
        m_currentDefinitionIndex = 0;
        for (std::uint32_t i = 0; i < m_definitions.count(); ++i)
            if (m_definitions.at(i)->word(3).contains(rootType.asWChar())) {
                m_currentDefinitionIndex = static_cast<int>(i);
                break;
            }
        m_definitionBox->selectRow(m_currentDefinitionIndex);
    }
    m_definitionBox->setTipText(mtdm::text(L"MDI_TOOL_TREEDEFINITION"));
    if (projectManager)
        m_definitionBox->disable();
}
