// zel_MdiTreeDialog: the commands of the menus and tool buttons, the
// opening handlers of the menus, the window's keys, and the tree view's
// operations the window uses.

#include "zel_MdiTreeDialog.h"

#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "giu_PopupUtil.h"
#include "giu_ReportUtil.h"
#include "giu_UserManagement.h"
#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "ow_DbNetwork.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_User.h"
#include "ow_UserManager.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_ClipBoard.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_InspectorInfo.h"
#include "zel_LangInterface.h"
#include "zel_ListToRtf.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_TreeView.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_VoskareView.h"
#include "zel_XObjectGraphic.h"

#include <algorithm>
#include <string>
#include <typeinfo>

namespace zel_MdiTreeDialog_commands_cpp {

bool readOnly()
{
    return ow_GlobalContext::instance().kernelState().isReadOnly();
}

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

VMenuItem* itemOf(VMenu& menu, const wchar_t* key)
{
    return menu.itemLabelled(text(key));
}

void enableByKey(VMenu& menu, const wchar_t* key, bool on)
{
    if (VMenuItem* item = itemOf(menu, key))
        item->enable(on);
}

void checkByKey(VMenu& menu, const wchar_t* key, bool on)
{
    if (VMenuItem* item = itemOf(menu, key))
        item->check(on);
}

void repaint(VWindow* window)
{
    if (window != nullptr)
        window->invalidate();
}

}  // namespace zel_MdiTreeDialog_commands_cpp

namespace mtdc = zel_MdiTreeDialog_commands_cpp;

// ===== keys ========================================================================================

int zel_MdiTreeDialog::keyPress(int key)
{
    if (m_inTreeKey)
        return 0;
    return keyPressed(key, 0);
}

int zel_MdiTreeDialog::keyPressed(int key, int character)
{
    constexpr int kShift = 0x4000;
    switch (key) {
    case 114:  // F3: the search, and the tree's own handling of the key
        onSearchProject();
        break;
    case 116:  // F5
        refresh();
        return 1;
    case 0x2053:  // Ctrl+S
    case 0x204E:  // Ctrl+N
        return m_mainView != nullptr ? m_mainView->keyPress(key, character) : 0;
    case 9:
    case 9 | kShift: {
        const bool tableHasFocus = m_tableView != nullptr && m_tableView->hasFocus();
        if (tableHasFocus) {
            // The keys go to the tree's control.
            if (m_treeView != nullptr && m_treeView->treeControl() != nullptr)
                m_treeView->treeControl()->setFocus();
            else if (m_treeView != nullptr)
                m_treeView->setFocus();
        } else if (m_tableView != nullptr) {
            m_tableView->setFocus();
        }
        return 1;
    }
    case 0x2049: {  // Ctrl+I: the inspector, its first value cell in edit
        VWindow* focused = VNotifier::instance().focusedWindow();
        if (m_inspector == nullptr || m_inspector->isHidden())
            toggleInspector();
        if (m_inspector != nullptr)
            m_inspector->editFirstValue(focused);
        return 1;
    }
    case 0x2041:  // Ctrl+A: everything in the table
        if (m_tableView != nullptr) {
            m_tableView->keyPress(0x2041);
            m_tableView->setFocus();
        }
        return 1;
    default:
        break;
    }
    treeKeyPress(key, character);
    return 1;
}

// ===== refresh and modes ===========================================================================

int zel_MdiTreeDialog::refresh()
{
    giu_BusyPhase busy;
    zel_UpdateManagerInfo::instance()->flush(false);
    setStatus(mtdc::text(L"TEXT_BEGIN_ACTUAL"));
    zel_PropertyObject* before = nullptr;
    if (m_treeView != nullptr) {
        before = treeSelected();
        treeRefresh();
    }
    if (m_tableView != nullptr) {
        if (before != nullptr && treeSelected() != before) {
            onTreeSelection();
        } else {
            mtdc::repaint(m_tableView);
            mtdc::repaint(m_secondTableView);
        }
    }
    setStatus(L"");
    zel_UpdateManagerInfo::instance()->flushPendingWithHost();
    return 1;
}

int zel_MdiTreeDialog::toggleOnlySub()
{
    m_onlySub = !m_onlySub;
    if (m_allLevelsButton != nullptr) {
        m_onlySub ? m_allLevelsButton->enable() : m_allLevelsButton->disable();
        mtdc::repaint(m_allLevelsButton);
    }
    if (m_onlySubButton != nullptr) {
        m_onlySubButton->setPressedState(m_onlySub);
        mtdc::repaint(m_onlySubButton);
    }
    giu_BusyPhase busy;
    fillTable(true);
    if (m_tableView != nullptr && m_tableView->currentObject() == nullptr)
        m_tableView->setCurrentRow(0);
    return 1;
}

int zel_MdiTreeDialog::onTableShowOnlyLeaf(VMenuItem* entry)
{
    toggleOnlySub();
    if (entry != nullptr)
        entry->check(m_onlySub);
    return 1;
}

int zel_MdiTreeDialog::toggleAllLevels()
{
    m_allLevels = !m_allLevels;
    if (m_allLevelsButton != nullptr) {
        m_allLevelsButton->setPressedState(m_allLevels);
        mtdc::repaint(m_allLevelsButton);
    }
    giu_BusyPhase busy;
    fillTable(true);
    if (m_tableView != nullptr)
        m_tableView->setCurrentRow(0);
    return 1;
}

int zel_MdiTreeDialog::toggleTreeSorted()
{
    if (m_treeView == nullptr)
        return 0;
    const bool sorted = !treeIsSorted();
    treeSetSorted(sorted);
    if (m_treeSortedMenuItem != nullptr)
        m_treeSortedMenuItem->check(sorted);
    if (m_treeSortedButton != nullptr) {
        m_treeSortedButton->setPressedState(sorted);
        mtdc::repaint(m_treeSortedButton);
    }
    treeBuild();
    return 1;
}

int zel_MdiTreeDialog::onUpDown(VMenuItem* entry)
{
    zel_UcTokenString* stored = m_definitions.at(static_cast<std::uint32_t>(m_currentDefinitionIndex));
    if (stored == nullptr)
        return 1;
    // Only the tree changes direction: the table keeps the stored definition.
    zel_UcTokenString copy(*stored);
    const bool major = entry == nullptr || !entry->isChecked();
    copy.delWord(1);
    copy.insWord(1, zel_UcString(major ? L"MAJOR" : L"SUB"));
    if (entry != nullptr)
        entry->check(major);
    if (m_treeView != nullptr) {
        treeSetDefinition(copy);
        treeBuild();
    }
    return 1;
}

// ===== commands handed on ==========================================================================

namespace zel_MdiTreeDialog_commands_cpp {

// Why an entry did not do its work, told to the user (the program's error
// manager shows it in a box).
void tell(const wchar_t* key)
{
    zel_ReportScope scope;
    if (scope)
        scope->showMessage(text(key).c_str());
}

// Commands that change data do nothing in a read-only session, whatever the
// menu showed; the user is told so.
bool refused()
{
    if (!readOnly())
        return false;
    tell(L"INFO_SESSION_READONLY");
    return true;
}

// The command system runs the commands of the upper layers; without it an
// entry says that its command is not there.
VirtualCmdSystem* commandsOrTell()
{
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (commands == nullptr)
        tell(L"INFO_COMMAND_NOT_AVAILABLE");
    return commands;
}

// The tree's selection for an entry that works on one object; without one the
// user is asked to choose it first.
zel_PropertyObject* chosenOrTell(zel_PropertyObject* object)
{
    if (object == nullptr)
        tell(L"INFO_CHOOSE_OBJECT_FIRST");
    return object;
}

}  // namespace zel_MdiTreeDialog_commands_cpp

int zel_MdiTreeDialog::onDelete()
{
    if (mtdc::refused() || m_treeView == nullptr)
        return 1;
    return treeCommand("MENU_DELETE");
}

int zel_MdiTreeDialog::onCut()
{
    if (mtdc::refused() || m_treeView == nullptr)
        return 1;
    return treeCommand("MENU_CUT");
}

int zel_MdiTreeDialog::onCopy()
{
    return m_treeView != nullptr ? treeCommand("MENU_COPY") : 1;
}

int zel_MdiTreeDialog::onPaste()
{
    if (mtdc::refused() || m_treeView == nullptr)
        return 1;
    return treeCommand("MENU_PASTE");
}

int zel_MdiTreeDialog::onPasteMulti()
{
    if (mtdc::refused() || m_treeView == nullptr)
        return 1;
    return treeCommand("MENU_PASTEMULTI");
}

int zel_MdiTreeDialog::onLayerNext()
{
    return m_treeView != nullptr ? treeCommand("MENU_LAYERNEXT") : 1;
}

int zel_MdiTreeDialog::onLayerPrevious()
{
    return m_treeView != nullptr ? treeCommand("MENU_LAYERPREV") : 1;
}

int zel_MdiTreeDialog::onLayerAll()
{
    return m_treeView != nullptr ? treeCommand("MENU_LAYERALL") : 1;
}

int zel_MdiTreeDialog::onObjectManagerSingle()
{
    if (mtdc::refused() || m_treeView == nullptr)
        return 1;
    return treeCommand("MENU_OBJECTMANAGERSINGLE");
}

int zel_MdiTreeDialog::onObjectManagerMulti()
{
    if (mtdc::refused() || m_treeView == nullptr)
        return 1;
    return treeCommand("MENU_OBJECTMANAGERMULTI");
}

int zel_MdiTreeDialog::onSelectorSingle()
{
    if (mtdc::refused() || m_treeView == nullptr)
        return 1;
    return treeCommand("MENU_SELECTORSINGLE");
}

int zel_MdiTreeDialog::onShowDbClipboard()
{
    zel_ClipBoardManager* manager = ow_GlobalContext::instance().clipBoardManager();
    if (manager == nullptr || m_mainView == nullptr) {
        mtdc::tell(L"INFO_COMMAND_NOT_AVAILABLE");
        return 0;
    }
    zel_ClipBoard* clipboard = manager->clipBoardFor(zel_UcString(vc_Environment::userName().asWChar()));
    if (clipboard == nullptr) {
        mtdc::tell(L"INFO_NOCLIPBOARD");
        return 0;
    }
    return openWindowOn(clipboard);
}

int zel_MdiTreeDialog::openWindowOn(zel_PropertyObject* root)
{
    // The main view opens the window on what this one names.
    m_objectToOpen = root;
    m_mainView->activateChild(this);
    m_mainView->openTreeWindow();
    m_objectToOpen = nullptr;
    return 1;
}

int zel_MdiTreeDialog::onShowProjectClipboard()
{
    ow_Database& db = theDatabase();
    const vc_String name = db.clipboardDbName();
    if (name.isEmpty() || m_mainView == nullptr) {
        mtdc::tell(L"INFO_COMMAND_NOT_AVAILABLE");
        return 0;
    }
    bool connectedHere = false;
    if (!db.isConnected(name)) {
        if (!db.connectDatabase(name)) {
            mtdc::tell(L"INFO_COMMAND_NOT_AVAILABLE");
            return 0;
        }
        connectedHere = true;
    }
    zel_ClipBoardManager* manager = nullptr;
    {
        ow_DirtyHelper guard;
        // The stored one, or a new one made there.
        manager = ow_DatabaseManagers::current().clipBoardManager(db, name);
    }
    zel_ClipBoard* clipboard =
        manager != nullptr ? manager->clipBoardFor(zel_UcString(vc_Environment::userName().asWChar())) : nullptr;
    if (clipboard == nullptr) {
        if (connectedHere)
            db.disconnectDatabase(name);
        mtdc::tell(L"INFO_NOCLIPBOARD");
        return 0;
    }
    // The database stays connected: the new window shows its objects.
    return openWindowOn(clipboard);
}

int zel_MdiTreeDialog::onSystemCopy()
{
    // What cannot be copied the tree view tells (or refuses silently, as its
    // own copy does).
    if (m_treeView != nullptr && mtdc::chosenOrTell(treeSelected()) != nullptr)
        m_treeView->systemCopy();
    return 1;
}

int zel_MdiTreeDialog::onSystemPaste()
{
    if (mtdc::refused() || m_treeView == nullptr)
        return 1;
    m_treeView->systemPaste();
    // The tree does not learn of the copies from the shared clipboard's
    // notices: it is read again, so that they show.
    return refresh();
}

namespace zel_MdiTreeDialog_commands_cpp {

// The selected object's drawing command (zoom, pan or preview) of the
// command system; the command tells the user itself what it cannot show
// (no drawing, no CAD program, no viewer).
int showInDrawing(zel_PropertyObject* selected, VirtualCmdSystem::DrawingView view)
{
    if (selected == nullptr)
        return 1;
    VirtualCmdSystem* commands = commandsOrTell();
    if (commands != nullptr)
        commands->showInDrawing(view, selected, false);
    return 1;
}

}  // namespace zel_MdiTreeDialog_commands_cpp

namespace zel_MdiTreeDialog_commands_cpp {

// Zoom and pan go to a graphic itself or to the graphics of an object that
// has them; anything else has nothing to go to.
zel_PropertyObject* zoomable(zel_PropertyObject* selected)
{
    if (selected != nullptr && typeid(*selected) == typeid(zel_XObjectGraphic))
        return selected;
    return dynamic_cast<zel_ObjectWithGraphic*>(selected);
}

}  // namespace zel_MdiTreeDialog_commands_cpp

int zel_MdiTreeDialog::onZoom()
{
    return mtdc::showInDrawing(mtdc::zoomable(treeSelected()), VirtualCmdSystem::DrawingView::Zoom);
}

int zel_MdiTreeDialog::onPan()
{
    return mtdc::showInDrawing(mtdc::zoomable(treeSelected()), VirtualCmdSystem::DrawingView::Pan);
}

int zel_MdiTreeDialog::onPreview()
{
    return mtdc::showInDrawing(treeSelected(), VirtualCmdSystem::DrawingView::Preview);
}

int zel_MdiTreeDialog::onSearchProject()
{
    giu_SearchDialog* search = giu_GuiContext::instance().searchDialog();
    if (search == nullptr) {
        mtdc::tell(L"INFO_COMMAND_NOT_AVAILABLE");
        return 1;
    }
    search->setFindHandler(this, &zel_MdiTreeDialog::findInTree);
    search->run();
    return 1;
}

void zel_MdiTreeDialog::findInTree(VWindow* window)
{
    // The search window's find button: the tree's search for its text.
    if (auto* self = kit_cast<zel_MdiTreeDialog>(window); self != nullptr && self->m_treeView != nullptr)
        self->m_treeView->searchFromWindow();
}

int zel_MdiTreeDialog::onObjectEdit()
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    zel_PropertyObject* object = mtdc::chosenOrTell(treeSelected());
    if (view == nullptr || object == nullptr || !view->editObject(object, 0, 0))
        return 1;
    // The dialog may have moved the object (a link chosen for it): the tree
    // follows the dialog's changes first, then shows the object where it
    // now is.
    if (m_treeView != nullptr && theDatabase().isValidObject(object, false)) {
        zel_UpdateManagerInfo::instance()->flush(false);
        m_treeView->showObject(object);
    }
    return 1;
}

int zel_MdiTreeDialog::onQuickObjectInsert()
{
    if (!mtdc::refused() && m_mainView != nullptr)
        m_mainView->toggleQuickInsert();
    return 1;
}

int zel_MdiTreeDialog::onCsvPrint()
{
    if (m_tableView != nullptr)
        m_tableView->exportCsv();
    else
        mtdc::tell(L"INFO_NO_TABLE_TO_EXPORT");
    return 1;
}

int zel_MdiTreeDialog::onExcelXmlPrint()
{
    if (m_tableView != nullptr)
        m_tableView->exportSpreadsheetXml();
    else
        mtdc::tell(L"INFO_NO_TABLE_TO_EXPORT");
    return 1;
}

int zel_MdiTreeDialog::runWorkCopy(int (giu_PopupUtil::*command)(zel_PropertyObject*), bool busy)
{
    if (mtdc::refused())
        return 1;
    zel_PropertyObject* object = mtdc::chosenOrTell(treeSelected());
    if (object == nullptr)
        return 1;
    giu_PopupUtil popup;
    if (busy) {
        giu_BusyPhase phase;
        (popup.*command)(object);
    } else {
        (popup.*command)(object);
    }
    // The lock commands say what they changed.
    if (command == &giu_PopupUtil::deleteLocks || command == &giu_PopupUtil::setLocks)
        popup.tellLockChanges(command == &giu_PopupUtil::setLocks);
    return 1;
}

void zel_MdiTreeDialog::removeReportFile()
{
    if (!m_reportFile.empty())
        win::DeleteFile(win::ToNativePath(m_reportFile));
    m_reportFile.clear();
}

int zel_MdiTreeDialog::onRtfPrint()
{
    zel_PropertyObject* object = mtdc::chosenOrTell(treeSelected());
    if (object == nullptr)
        return 1;
    setStatus(mtdc::text(L"TEXT_EXPORT_REPORT"));
    // The template is chosen in the folder of the object templates; the
    // working folder stays as it is.
    const std::wstring folder = vc_Environment::objectRtfPath().wstr();
    const std::wstring defaultName = vc_String(object->type().asChar()).wstr() + L".rtf";
    vc_String chosen;
    if (!giu_GuiContext::instance().chooseFile(true, vc_String(mtdc::text(L"TEXT_SELECTRTFFILE")),
                                               vc_String(win::ToNativePath(win::JoinPath(folder, defaultName))),
                                               vc_String(L"*.rtf|*.rtf|*.*|*.*||"), chosen) ||
        !win::FileExists(win::ToNativePath(chosen.wstr())))
        return 1;
    giu_ReportUtil::offerLogicAnalyser(object, [this](const vc_String& question) {
        return ui::Core::instance().messageBox(handle(), question.wstr(), mtdc::text(L"VOSKARE_TREE"),
                                               ui::kMessageBoxYesNo | ui::kMessageBoxIconQuestion) == ui::kAnswerYes;
    });
    {
        giu_BusyPhase busy;
        // One report file per window: the previous one goes when the next is made.
        removeReportFile();
        const vc_String output = vc_Environment::tempRTFFile(vc_String(L".rtf"));
        if (!output.isEmpty()) {
            m_reportFile = output.wstr();
            const win::PathParts parts = win::SplitPath(chosen.wstr());
            bool written = false;
            {
                zel_ListToRtf list;
                list.generate(object, zel_UcString((parts.name + parts.ext).c_str()),
                              zel_UcString((parts.drive + parts.dir).c_str()), zel_UcString(output.asWChar()));
                written = list.getStatus() == zel_ListToRtf::Ready;
            }
            // A template the generator refused leaves no file behind, and
            // the user is told. The viewer comes from the settings and gets the file as
            // one argument; it reports a failure to start itself.
            if (!written) {
                removeReportFile();
                vc_String why;
                why.format(mtdc::text(L"ERROR_REPORT_TEMPLATE_UNREADABLE").c_str(),
                           win::ToNativePath(chosen.wstr()).c_str());
                ui::Core::instance().messageBox(handle(), why.wstr(), mtdc::text(L"VOSKARE_TREE"),
                                                ui::kMessageBoxIconError);
            } else {
                giu_ReportUtil::viewFile(output, nullptr);
            }
        }
    }
    setStatus(L"");
    return 1;
}

int zel_MdiTreeDialog::onAccessImport()
{
    VirtualCmdSystem* commands = mtdc::commandsOrTell();
    if (commands == nullptr)
        return 1;
    commands->runCommand("zel_ImportAccessCmd", nullptr, nullptr);
    // The import may close this window (a refresh of the windows, the session ended).
    if (!VWindow::isLive(this))
        return 1;
    // The imported values show at once.
    return refresh();
}

int zel_MdiTreeDialog::onAucotecExport()
{
    zel_TreeView::runCommand("qbr_AucotecExport", nullptr);
    return 1;
}

int zel_MdiTreeDialog::onAucotecImport()
{
    // An import may have made, changed and deleted objects: the tree is read
    // again (unless the import closed this window).
    if (zel_TreeView::runCommand("qbr_AucotecImport", nullptr) && VWindow::isLive(this))
        treeRefresh();
    return 1;
}

int zel_MdiTreeDialog::onVormakImport()
{
    zel_PropertyObject* selected = treeSelected();
    auto* project = selected != nullptr ? dynamic_cast<zel_Project*>(selected->project()) : nullptr;
    if (project != nullptr && project->getRootProject() != nullptr)
        zel_TreeView::runCommand("zel_VORMAKImport", project);
    return 1;
}

int zel_MdiTreeDialog::onCsvImport()
{
    VirtualCmdSystem* commands = mtdc::commandsOrTell();
    if (commands == nullptr)
        return 1;
    commands->runCommand("zel_CSVImport", nullptr, nullptr);
    if (!VWindow::isLive(this))
        return 1;
    return refresh();
}

int zel_MdiTreeDialog::onExcelXmlImport()
{
    VirtualCmdSystem* commands = mtdc::commandsOrTell();
    if (commands == nullptr)
        return 1;
    commands->runCommand("cmd_ExcelXmlImport", nullptr, nullptr);
    if (!VWindow::isLive(this))
        return 1;
    return refresh();
}

int zel_MdiTreeDialog::onSearchObjects()
{
    VirtualCmdSystem* commands = mtdc::commandsOrTell();
    zel_PropertyObject* selected = commands != nullptr ? mtdc::chosenOrTell(treeSelected()) : nullptr;
    if (commands == nullptr || selected == nullptr)
        return 0;
    // A network entry presets what it names itself (the search command reads
    // the entry); any other object its project, when that is a project of a
    // root project.
    if (dynamic_cast<ow_DbNetwork*>(selected) != nullptr)
        return commands->runCommand("cm_SearchInDatabases", selected, nullptr) ? 1 : 0;
    auto* project = dynamic_cast<zel_Project*>(selected->project());
    if (project == nullptr || project->getRootProject() == nullptr) {
        mtdc::tell(L"INFO_SEARCH_NEEDS_PROJECT");
        return 0;
    }
    return commands->runCommand("cm_SearchInDatabases", project, nullptr) ? 1 : 0;
}

int zel_MdiTreeDialog::onChangePassword()
{
    ow_UserManager* users = ow_UserManager::instance();
    if (users == nullptr)
        return 1;
    auto* user = dynamic_cast<ow_User*>(theDatabase().objectFromLoid(users->currentUserLoid()));
    if (user == nullptr)
        return 1;
    const std::wstring title = mtdc::text(L"TITLE_PASSWD") + L" " + user->name().asWChar();
    zel_UpdateManagerInfo::instance()->flushPending();
    // The stored password never leaves the user object: the old one typed
    // is checked there, and the new one is asked twice.
    auto ask = [this, &title](const wchar_t* key, std::wstring& answer) {
        ui::Question question;
        question.caption = title;
        question.text = mtdc::text(key);
        question.textInput = true;
        return ui::Core::instance().ask(handle(), question, &answer) == 1;
    };
    std::wstring old;
    std::wstring fresh;
    std::wstring again;
    if (!ask(L"PASSWD_OLD", old))
        return 1;
    if (!user->checkPassword(vc_String(old))) {
        ui::Core::instance().messageBox(handle(), mtdc::text(L"PASSWD_WRONG"), title, ui::kMessageBoxIconError);
        return 1;
    }
    if (!ask(L"PASSWD_NEW", fresh) || !ask(L"PASSWD_REPEAT", again))
        return 1;
    if (fresh != again) {
        ui::Core::instance().messageBox(handle(), mtdc::text(L"PASSWD_MISMATCH"), title, ui::kMessageBoxIconError);
        return 1;
    }
    user->setPassword(vc_String(fresh));
    return 1;
}

int zel_MdiTreeDialog::onUserAdministrationElsewhere()
{
    ui::Core::instance().messageBox(handle(), mtdc::text(L"INFO_USERADMIN_IN_PROJECTMANAGER"),
                                    mtdc::text(L"MDI_TOOLTIP_USER"), ui::kMessageBoxIconInformation);
    return 1;
}

int zel_MdiTreeDialog::onCloseUserAdministration()
{
    if (giu_GuiContext::instance().appMode() == 1) {
        ow_GlobalContext::instance().kernelState().setUserAdministration(false);
        ow_UserManager* users = ow_UserManager::instance();
        if (users != nullptr && !users->isAdministrator())
            users->restoreDefaultRights();
    }
    if (m_mainView != nullptr)
        m_mainView->closeChild(this);
    else
        delete this;
    return 1;
}

// ===== opening handlers ============================================================================

int zel_MdiTreeDialog::onExtraMenu(VMenu& menu)
{
    // The entries depend on the object selected when the menu opens: the
    // menu is filled afresh each time.
    while (menu.count() != 0)
        menu.remove(0);
    treeFillExtraMenu(menu);
    // Where a user looks for the user administration, which is the
    // project-manager program's: the entry says where it is.
    if (giu_GuiContext::instance().appMode() != 1 && !m_userAdministration) {
        if (menu.count() != 0)
            menu.addSeparator();
        menu.addItem(
            mtdc::text(L"MENU_USERADMINISTRATION"), [this](VMenuItem&) { onUserAdministrationElsewhere(); }, 0);
    }
    return 1;
}

int zel_MdiTreeDialog::updateEditMenu(VMenu& menu)
{
    giu_UserManagement rights(treeSelected());
    for (const wchar_t* key : {L"MENU_CUT", L"MENU_COPY", L"MENU_PASTE", L"MENU_PASTEMULTI", L"MENU_DELETE",
                               L"MENU_SYSTEMCOPY", L"MENU_SYSTEMPASTE"})
        mtdc::enableByKey(menu, key, rights.isMenuAllowed(key));
    if (giu_GuiContext::instance().appMode() == 1 && !mtdc::readOnly())
        for (const wchar_t* key :
             {L"MENU_CUT", L"MENU_COPY", L"MENU_PASTE", L"MENU_PASTEMULTI", L"MENU_SYSTEMCOPY", L"MENU_SYSTEMPASTE"})
            mtdc::enableByKey(menu, key, false);
    return 1;
}

int zel_MdiTreeDialog::updateWorkCopyMenu(VMenu& menu)
{
    giu_UserManagement rights(treeSelected());
    for (const wchar_t* key : {L"MENU_CHECK_OUT", L"MENU_CHECK_IN", L"MENU_CHECK_SYNC", L"MENU_CHECK_IN_DWG",
                               L"MENU_CHECK_COPY", L"MENU_DEL_LOCKS", L"MENU_SET_LOCKS", L"MENU_DEL_ACTIVECHECKOUT"})
        mtdc::enableByKey(menu, key, rights.isMenuAllowed(key));
    return 1;
}

int zel_MdiTreeDialog::updateImportMenu(VMenu& menu)
{
    giu_UserManagement rights(treeSelected());
    for (const wchar_t* key : {L"MENU_CSVIMPORT", L"MENU_EXCELXMLIMPORT", L"MENU_ACCESSIMPORT", L"MENU_VORMAKIMPORT"})
        mtdc::enableByKey(menu, key, rights.isMenuAllowed(key));
    return 1;
}

int zel_MdiTreeDialog::updateTreeMenu(VMenu& menu)
{
    zel_PropertyObject* object = treeSelected();
    // A drawing is shown whole; an object with graphics is previewed, and
    // zoomed or panned to where one of its graphics lies in the current
    // drawing (to any without a current drawing); anything else is not.
    bool preview = false;
    bool zoom = false;
    if (dynamic_cast<zel_CadDrawing*>(object) != nullptr) {
        preview = zoom = true;
    } else if (auto* owner = dynamic_cast<zel_ObjectWithGraphic*>(object)) {
        vc_Collection<zel_XObjectGraphic> graphics;
        owner->getObjectGraphics(graphics);
        if (graphics.count() != 0) {
            preview = true;
            zel_CadDrawing* current = ow_GlobalContext::instance().currentDrawing();
            zoom = current == nullptr;
            for (std::uint32_t i = 0; current != nullptr && i < graphics.count(); ++i) {
                zoom = graphics.at(i) != nullptr && graphics.at(i)->getDrawing() == current;
                if (zoom)
                    break;
            }
        }
    }
    mtdc::enableByKey(menu, L"MENU_ZOOM", zoom);
    mtdc::enableByKey(menu, L"MENU_PAN", zoom);
    mtdc::enableByKey(menu, L"MENU_PREVIEW", preview);
    mtdc::checkByKey(menu, L"MENU_QUICKOBJECTINSERT", m_mainView != nullptr && m_mainView->isQuickInsertShown());
    mtdc::checkByKey(menu, L"MENU_TABLESHOWONLYLEAF", m_onlySub);
    return 1;
}

// ===== the tree view's operations ==================================================================

void zel_MdiTreeDialog::createTreeView(const zel_UcTokenString& definition)
{
    const auto size = clientSize();
    m_treeView = new zel_TreeView(VFrame{10, 10, std::max(1, size.first - 20), std::max(1, size.second / 2)}, this,
                                  m_rootObject, &definition);
    if (m_treeView == nullptr)
        return;
    m_treeView->setTreeDefinition(definition);
    if (m_quintarTree)
        m_treeView->setQuintarMode();
    m_treeView->setSelectionHandler(this, [this](VObject*) { onTreeSelection(); });
    m_treeView->setDoubleClickHandler(this, [this](VObject*) { return onTreeDoubleClick(); });
    // A data transfer begun or ended in the tree is begun or ended in the
    // table as well (the view is the window's: the hooks end with it).
    m_treeView->uponDataTransferBegun(
        [this](zel_TreeView* view, bool from) { return (from ? beginDataFrom(view) : beginDataTo(view)) != nullptr; });
    m_treeView->uponDataTransferEnded([this](zel_TreeView* view) { endDataTransfer(view); });
    // A right press in the tree drops the wire or cable the table was moving
    // (the view then counts as this window's: its menus offer Reload).
    m_treeView->uponPopupMenu([this](zel_TreeView*) { setWireMove(this, nullptr, nullptr, nullptr); });
    m_treeView->setSorted(1);
    m_treeView->setMenuContext(m_tableView);
    m_treeView->buildTree(1);
}

zel_PropertyObject* zel_MdiTreeDialog::treeSelected() const
{
    if (m_treeView == nullptr || m_treeView->treeControl() == nullptr)
        return nullptr;
    return m_treeView->treeControl()->selectedObject();
}

void zel_MdiTreeDialog::treeSetDefinition(const zel_UcTokenString& definition)
{
    if (m_treeView != nullptr)
        m_treeView->setTreeDefinition(definition);
}

void zel_MdiTreeDialog::treeBuild()
{
    if (m_treeView != nullptr)
        m_treeView->buildTree(1);
}

void zel_MdiTreeDialog::treeSetRoot(zel_PropertyObject* root)
{
    if (m_treeView != nullptr)
        m_treeView->setRootObject(root);
}

void zel_MdiTreeDialog::treeSelectObject(zel_PropertyObject* object)
{
    if (m_treeView != nullptr && m_treeView->treeControl() != nullptr)
        m_treeView->treeControl()->selectObject(object);
}

void zel_MdiTreeDialog::treeHideModificationTypes(vc_Collection<zel_PropertyObject>& objects)
{
    if (m_treeView != nullptr)
        m_treeView->hideModificationTypes(objects);
}

zel_UcString zel_MdiTreeDialog::treeName() const
{
    return m_treeView != nullptr ? m_treeView->treeName() : zel_UcString();
}

void zel_MdiTreeDialog::treeRefresh()
{
    if (m_treeView != nullptr)
        m_treeView->refreshTree();
}

bool zel_MdiTreeDialog::treeIsSorted() const
{
    return m_treeView != nullptr && m_treeView->isSorted() != 0;
}

void zel_MdiTreeDialog::treeSetSorted(bool on)
{
    if (m_treeView != nullptr)
        m_treeView->setSorted(on ? 1 : 0);
}

void zel_MdiTreeDialog::treeKeyPress(int key, int)
{
    // A key the tree does not handle comes back up to the window: it ends
    // there.
    if (m_inTreeKey || m_treeView == nullptr || m_treeView->treeControl() == nullptr)
        return;
    m_inTreeKey = true;
    m_treeView->treeControl()->keyPress(key);
    m_inTreeKey = false;
}

// The tree's own commands behind the window's entries and tool buttons.
int zel_MdiTreeDialog::treeCommand(const char* key)
{
    zel_TreeControl* control = m_treeView != nullptr ? m_treeView->treeControl() : nullptr;
    const std::string command = key != nullptr ? key : "";
    if (m_treeView == nullptr)
        return 0;
    if (command == "MENU_DELETE")
        m_treeView->deleteSelected();
    else if (command == "MENU_CUT")
        m_treeView->cutSelected();
    else if (command == "MENU_COPY")
        m_treeView->copySelected(false);
    else if (command == "MENU_PASTE")
        m_treeView->paste(false);
    else if (command == "MENU_PASTEMULTI")
        m_treeView->paste(true);
    else if (command == "MENU_OBJECTMANAGERSINGLE")
        m_treeView->insertUnderProject(0);
    else if (command == "MENU_OBJECTMANAGERMULTI")
        m_treeView->insertUnderStructure(0);
    else if (command == "MENU_SELECTORSINGLE")
        m_treeView->insertNewObject();
    else if (control != nullptr && command == "MENU_LAYERNEXT")
        control->expandSelectedAndChildren();
    else if (control != nullptr && command == "MENU_LAYERPREV")
        control->collapseSelected();
    else if (control != nullptr && command == "MENU_LAYERALL")
        control->expandAll();
    else
        return 0;  // no entry hands on another key
    return 1;
}

void zel_MdiTreeDialog::treeFillExtraMenu(VMenu& menu)
{
    if (m_treeView == nullptr)
        return;
    zel_TreeView::fillExtraMenu(m_treeView, m_menuBar.get(), &menu, m_treeView->selectedObject(), true, m_tableView);
}
