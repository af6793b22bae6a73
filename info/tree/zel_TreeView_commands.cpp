// The tree view's commands: delete, cut, copy and paste, removing an object
// from one of its major objects, insert mode and the data-transfer modes,
// the search with its per-view list, showing and selecting objects,
// expanding and collapsing, the database-network structure file, and the
// resynchronisation after an object notice.

#include "zel_TreeView.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "cm_ExportDBStructure.h"
#include "giu_DocumentUtil.h"
#include "giu_GuiContext.h"
#include "giu_WorldObjectUtil.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "owu_DefaultObjectUtil.h"
#include "vc_Environment.h"
#include "zel_CadDrawing.h"
#include "zel_ClipBoard.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_TreeControl.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManagerInfo.h"

#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace zel_TreeView_commands_cpp {

const char kUnit[] = "ITREVIEW";

bool readOnly()
{
    return ow_KernelState::instance().isReadOnly();
}

vc_String text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key));
}

void printMessage(const vc_String& message)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(message.asWChar());
}

void printKey(const wchar_t* key)
{
    printMessage(text(key));
}

// Insert mode waits for the user's click on the owner: the user is told so,
// as the data transfer tells its pick.
void tellInsertPick()
{
    if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
        view->infoBox(text(L"TITLE_INSERT_PICK").asWChar(), text(L"INFO_INSERT_PICK").asWChar(), zel_MessageArgs());
}

// A read-only session changes nothing; the user is told why.
bool readOnlyTold()
{
    if (!readOnly())
        return false;
    printKey(L"INFO_SESSION_READONLY");
    return true;
}

// Exactly of the class, not of one derived from it (the copy and cut rules
// tell projects and drawings apart from what derives from them).
template <class T>
bool isExactly(zel_PropertyObject* object)
{
    return typeid(*object) == typeid(T);
}

bool isNetworkEntry(zel_PropertyObject* object)
{
    return dynamic_cast<ow_DbNetwork*>(object) != nullptr;
}

// A tree definition as the words that steer the object walks.
zel_TokenString walkOf(const zel_UcTokenString& definition)
{
    return zel_TokenString(vc_String(definition.asWChar()).asChar(), ";");
}

zel_UcString userName()
{
    return zel_UcString(vc_Environment::userName().asWChar());
}

class Busy {
public:
    Busy() { giu_GuiContext::instance().beginBusy(); }
    ~Busy() { end(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    void end()
    {
        if (m_on)
            giu_GuiContext::instance().endBusy();
        m_on = false;
    }
    void resume()
    {
        if (!m_on)
            giu_GuiContext::instance().beginBusy();
        m_on = true;
    }

private:
    bool m_on = true;
};

// Whether the current user may delete every object of the list; the
// refusal is shown for the first type refused.
bool mayDeleteAll(const vc_Collection<zel_PropertyObject>& objects)
{
    const ow_UserManager* users = ow_UserManager::instance();
    if (users == nullptr)
        return true;
    for (std::uint32_t i = 0; i < objects.count(); ++i) {
        zel_PropertyObject* object = objects.at(i);
        if (users->mayDelete(object->type()) == 0 || object->isReadOnly()) {
            printMessage(vc_String(
                (text(L"SYSWARNING_NO_DELETE_RIGHT").wstr() + L" " + vc_String(object->type().asChar()).wstr())
                    .c_str()));
            return false;
        }
    }
    return true;
}

// The file selection of the structure file, in open or save mode.
bool chooseStructureFile(bool open, vc_String& path)
{
    return giu_GuiContext::instance().chooseFile(
        open, text(L"TEXT_OPENEXPORTDATEI"), zel_TreeView::structureFileDefault(),
        vc_String(open ? L"Importfile (*.txt)|*.txt|*.*|*.*||" : L"Exportfile (*.txt)|*.txt|*.*|*.*||"), path);
}

}  // namespace zel_TreeView_commands_cpp

namespace ztc = zel_TreeView_commands_cpp;

void zel_TreeView::useSystemClipBoard()
{
    try {
        if (zel_ClipBoardManager* manager = getDatabaseMgr()->getDatabase()->systemClipBoardManager())
            ow_GlobalContext::instance().setClipBoardManager(manager);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, ztc::kUnit, __LINE__);
    }
}

// ===== selection =====

zel_PropertyObject* zel_TreeView::selectedObject()
{
    if (m_treeControl == nullptr)
        return nullptr;
    try {
        return m_treeControl->selectedObject();
    } catch (...) {
        return nullptr;
    }
}

bool zel_TreeView::majorTreeRefuses()
{
    if (!m_majorTree)
        return false;
    ztc::printKey(L"TEXT_NOTUSEDFORMAJORTREE");
    return true;
}

// ===== delete, cut, copy, paste =====

void zel_TreeView::deleteSelected()
{
    if (ztc::readOnlyTold() || majorTreeRefuses())
        return;
    zel_PropertyObject* object = selectedObject();
    if (object == nullptr || object == m_rootObject) {
        ztc::printKey(L"INFO_CANNOTCUTROOT");
        return;
    }
    if (typeIs(object, "VCS-SACC")) {
        // A system account is never deleted from here.
        ztc::printMessage(vc_String(
            (ztc::text(L"SYSWARNING_NO_DELETE_RIGHT").wstr() + L" " + vc_String(object->type().asChar()).wstr())
                .c_str()));
        return;
    }
    draggedObject = nullptr;
    dragStateOfViews = Idle;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    if (!ztc::mayDeleteAll(objects))
        return;
    // The delete command asks its question first (with or without the
    // composite sub objects) and deletes only on yes, as every other delete
    // entry does.
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (commands == nullptr || !commands->runCommand("zel_DeleteCmd", object, nullptr))
        ztc::printKey(L"INFO_NODELETECOMMAND");
    if (m_treeControl != nullptr)
        m_treeControl->setFocus();
}

void zel_TreeView::cutSelected()
{
    if (ztc::readOnlyTold() || majorTreeRefuses())
        return;
    zel_PropertyObject* object = selectedObject();
    if (object == nullptr || ztc::isExactly<zel_CadDrawing>(object) || ztc::isExactly<zel_Project>(object))
        return;
    if (ztc::isNetworkEntry(object)) {
        if (typeIs(object, "CadDrawing") || typeIs(object, "Project"))
            return;
        zel_TreeView::useSystemClipBoard();
    }
    if (ow_GlobalContext::instance().clipBoardManager() == nullptr)
        return;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    // The rights before the clipboard: the delete command of a cut refuses
    // without a word, so a refused cut is told here and leaves both as they
    // were.
    if (!ztc::mayDeleteAll(objects))
        return;
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (commands == nullptr) {
        ztc::printKey(L"INFO_NOCOPYCOMMAND");
        return;
    }
    commands->cutInteractive(objects);
}

bool zel_TreeView::copySelected(bool allowDrawings)
{
    if (ztc::readOnlyTold() || majorTreeRefuses())
        return false;
    zel_PropertyObject* object = selectedObject();
    if (object == nullptr)
        return false;
    if (!allowDrawings && ztc::isExactly<zel_CadDrawing>(object))
        return false;
    if (giu_GuiContext::instance().appMode() == 1 && ztc::isExactly<zel_Project>(object))
        return false;
    if (ztc::isNetworkEntry(object)) {
        if (typeIs(object, "Project") || (!allowDrawings && typeIs(object, "CadDrawing")))
            return false;
        zel_TreeView::useSystemClipBoard();
    }
    if (ow_GlobalContext::instance().clipBoardManager() == nullptr)
        return false;
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (commands == nullptr) {
        ztc::printKey(L"INFO_NOCOPYCOMMAND");
        return false;
    }
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    return commands->copyInteractive(objects) == VirtualCmdSystem::COPY_DONE;
}

void zel_TreeView::paste(bool askCount)
{
    if (ztc::readOnlyTold() || majorTreeRefuses())
        return;
    ztc::Busy busy;
    zel_PropertyObject* target = selectedObject();
    if (target == nullptr)
        target = ow_GlobalContext::instance().currentProject();
    if (target == nullptr)
        return;
    if (ztc::isNetworkEntry(target))
        zel_TreeView::useSystemClipBoard();
    zel_ClipBoardManager* clipBoards = ow_GlobalContext::instance().clipBoardManager();
    if (clipBoards == nullptr)
        return;
    const zel_UcString user = ztc::userName();
    if (clipBoards->isEmpty(user)) {
        busy.end();
        ztc::printKey(L"INFO_CLIPBOARD_EMPTY");
        return;
    }
    int count = 1;
    if (askCount) {
        busy.end();
        zel_InfoManager* view = giu_GuiContext::instance().mainView();
        if (view == nullptr)
            return;  // nobody to ask how many
        bool confirmed = false;
        const zel_UcString answer = view->askText(confirmed, L"", L"1", ztc::text(L"ASK_OBJNUMBER").asWChar());
        if (!confirmed)
            return;
        count = parseCount(answer);
        busy.resume();
    }
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (count > 0 && commands == nullptr) {
        busy.end();
        ztc::printKey(L"INFO_NOPASTECOMMAND");
        return;
    }
    // The link rules decide where the copies may go: the session's object
    // manager is looked up when none is registered yet, as the owner
    // commands do, so that a paste below a plant object is not refused for
    // want of rules that the definition database holds.
    owu_DefaultObjectUtil::ensureObjectManager();
    // Copies of the project clipboard merge by the project copy's rules,
    // those of another database's clipboard by the database copy's.
    vc_String rules(L"\\DBCOPY.MRG");
    try {
        ow_Database& db = *getDatabaseMgr()->getDatabase();
        if (db.sameDatabase(db.clipboardDbName(), clipBoards->databaseName()))
            rules = vc_String(L"\\PRJCOPY.MRG");
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, ztc::kUnit, __LINE__);
    }
    vc_Collection<zel_PropertyObject> pasted;
    // A paste fails when the clipboard's objects may not go below the target
    // (no link rule allows it, or no right): the user is told that nothing
    // was added, as for a refused drop, unless the clipboard said why.
    if (count > 0 && commands->pasteClipboard(target, count, rules, this, pasted) == 0 &&
        !zel_ClipBoard::failureTold()) {
        busy.end();
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView())
            view->errorBoxCaption(ztc::text(L"ERROR_PASTE").asWChar(), ztc::text(L"ERROR_OBJNOTADDED").asWChar());
        else
            ztc::printKey(L"ERROR_OBJNOTADDED");
    }
    invalidate();
}

// ===== remove from a major object =====

void zel_TreeView::removeFromMajor(int entry)
{
    if (ztc::readOnly() || entry < 0 || entry >= static_cast<int>(m_ownerObjects.count()))
        return;
    zel_PropertyObject* object = selectedObject();
    zel_PropertyObject* major = m_ownerObjects.at(static_cast<std::uint32_t>(entry));
    if (object == nullptr || major == nullptr)
        return;
    if (typeIs(major, "VCS-DGRP") && !giu_DocumentUtil().checkDocumentsReadIn(object, false, true))
        return;
    // Each link on its own: a link that is not there stops none of the others.
    const auto remove = [major](zel_PropertyObject* sub, int kind) {
        try {
            major->removeSubObject(sub, kind);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, ztc::kUnit, __LINE__);
        }
    };
    // The parts are read before the links change: the object's own walk
    // answers after the major object has let go of it.
    vc_Collection<zel_PropertyObject> parts;
    try {
        object->collectSubObjectsBySpec(parts, ow_LinkKind::COMPOSITE, zel_TokenString(), zel_TokenString());
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, ztc::kUnit, __LINE__);
    }
    remove(object, ow_LinkKind::STRUCTURE);
    remove(object, ow_LinkKind::COMPOSITE);
    for (std::uint32_t i = 0; i < parts.count(); ++i)
        remove(parts.at(i), ow_LinkKind::STRUCTURE);
}

// ===== insert mode and data transfer =====

void zel_TreeView::insertUnderProject(int mode)
{
    setAskCount(false);
    pickObjectsToInsert(vc_String(), mode);
}

void zel_TreeView::insertUnderStructure(int mode)
{
    setAskCount(true);
    pickObjectsToInsert(vc_String(), mode);
}

void zel_TreeView::pickObjectsToInsert(const vc_String& choice, int mode)
{
    if (ztc::readOnly())
        return;
    if (std::wstring(m_definition.asWChar()).find(L"MAJOR") != std::wstring::npos) {
        ztc::printKey(L"TEXT_NOTUSEDFORMAJORTREE");
        return;
    }
    zel_InfoManager* mainView = giu_GuiContext::instance().mainView();
    if (mainView == nullptr)
        return;  // no object manager to choose from
    clearInsertObjects();
    mainView->objectManager(&m_insertList, choice, zel_UcTokenString(), mode != 0, nullptr, false);
    if (m_insertList.count() > 0) {
        m_insertIndex = 0;
        beginObjectDrag(m_insertList.at(0), m_askCount);
        ztc::tellInsertPick();
    }
}

void zel_TreeView::insertNewObject()
{
    if (ztc::readOnly())
        return;
    setAskCount(false);
    if (std::wstring(m_definition.asWChar()).find(L"MAJOR") != std::wstring::npos) {
        ztc::printKey(L"TEXT_NOTUSEDFORMAJORTREE");
        return;
    }
    if (giu_GuiContext::instance().mainView() == nullptr)
        return;
    clearInsertObjects();
    // The new object is the view's own until the insert list is cleared:
    // the clicks of insert mode place copies of it.
    // The session's object manager, the definition database's when none is
    // registered yet (as the object manager window takes it).
    if (!owu_DefaultObjectUtil::ensureObjectManager() || ow_GlobalContext::instance().objectManager() == nullptr) {
        ztc::printKey(L"INFO_CATALOGUE_NOOBJECTMANAGER");
        return;
    }
    zel_WorldObject* made = giu_WorldObjectUtil().createObjectFromCatalog();
    if (made == nullptr)
        return;
    m_pickedObject = made;
    m_insertList.append(made);
    m_insertIndex = 0;
    beginObjectDrag(made, false);
    ztc::tellInsertPick();
}

bool zel_TreeView::beginDataTransfer(bool from)
{
    if (ztc::readOnly())
        return false;
    giu_GuiContext::instance().setTransferSource(selectedObject());
    dragStateOfViews = from ? DataFrom : DataTo;
    setDragCursor(vc_String(from ? L"DATAFROMOK" : L"DATATOOK"));
    return m_transferBegun ? m_transferBegun(this, from) : false;
}

bool zel_TreeView::beginDataFrom()
{
    return beginDataTransfer(true);
}
bool zel_TreeView::beginDataTo()
{
    return beginDataTransfer(false);
}

// ===== search =====

vc_String zel_TreeView::searchPattern(const vc_String& searchText)
{
    std::wstring pattern = searchText.wstr();
    const auto wild = [](wchar_t c) { return c == L'*' || c == L'?'; };
    if (pattern.empty() || !wild(pattern.front()))
        pattern.insert(pattern.begin(), L'*');
    if (!wild(pattern.back()) || pattern.size() == 1)
        pattern.push_back(L'*');
    return vc_String(pattern.c_str());
}

void zel_TreeView::search(const vc_String& searchText, bool matchOption)
{
    zel_PropertyObject* remembered = selectedObject();
    auto list = searchLists().find(this);
    auto position = searchPositions().find(this);
    if (list == searchLists().end() || position == searchPositions().end() || list->second == nullptr ||
        m_rootObject == nullptr)
        return;
    vc_Collection<zel_PropertyObject>& found = *list->second;
    int& at = position->second;
    zel_PropertyObject* hit = nullptr;
    {
        ztc::Busy busy;
        if (found.count() == 0) {
            try {
                m_rootObject->collectObjectsBySpec(found, ztc::walkOf(m_definition), 0);
            } catch (const PError& e) {
                reportCaughtDatabaseError(e, ztc::kUnit, __LINE__);
            }
            found.insertAt(0, m_rootObject);
        }
        const zel_UcString pattern(searchPattern(searchText).asWChar());
        if (at >= static_cast<int>(found.count()) - 1)
            at = 0;
        for (; at < static_cast<int>(found.count()); ++at) {
            zel_PropertyObject* candidate = found.at(static_cast<std::uint32_t>(at));
            if (candidate != nullptr && candidate != remembered &&
                candidate->treeText().wildCardCheck(pattern, matchOption)) {
                hit = candidate;
                break;
            }
        }
    }
    if (hit == nullptr) {
        at = 0;
        ztc::printKey(L"INFO_NOTHINGFOUND");
        return;
    }
    showFound(hit, remembered);
}

void zel_TreeView::showFound(zel_PropertyObject* object, zel_PropertyObject* previous)
{
    if (m_treeControl == nullptr)
        return;
    if (m_treeControl->selectObject(object) == 0) {
        zel_UcTokenString upwards(m_definition);
        if (upwards.delWord(1))
            upwards.insWord(1, zel_UcString(L"MAJOR"));
        vc_Collection<zel_PropertyObject> majors;
        try {
            object->collectObjectsBySpec(majors, ztc::walkOf(upwards), 0);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, ztc::kUnit, __LINE__);
        }
        for (std::uint32_t i = 0; i < majors.count(); ++i) {
            if (m_treeControl->selectObject(majors.at(i)) == 0)
                continue;
            m_treeControl->expandSelectedOnUpdate();
            if (m_treeControl->selectObject(object) != 0)
                break;
        }
    }
    if (object != previous && selectedObject() == object)
        notifySelectionChanged();
}

void zel_TreeView::searchAgain()
{
    giu_SearchDialog* window = giu_GuiContext::instance().searchDialog();
    if (window == nullptr) {
        ztc::printKey(L"INFO_COMMAND_NOT_AVAILABLE");
        return;
    }
    const wchar_t* current = window->searchText();
    if (current == nullptr || *current == 0) {
        openSearchWindow();
        return;
    }
    searchFromWindow();
}

void zel_TreeView::searchFromWindow()
{
    giu_SearchDialog* window = giu_GuiContext::instance().searchDialog();
    if (window == nullptr) {
        ztc::printKey(L"INFO_COMMAND_NOT_AVAILABLE");
        return;
    }
    const wchar_t* current = window->searchText();
    // The search walks the tree's whole definition: database-network entries
    // give what they hold instead of connecting every database below them.
    ow_KernelState& kernel = ow_KernelState::instance();
    const bool skipped = kernel.setSkipNetworkRefresh(true);
    try {
        search(vc_String(current != nullptr ? current : L""), window->searchOption());
    } catch (...) {
        kernel.setSkipNetworkRefresh(skipped);
        throw;
    }
    kernel.setSkipNetworkRefresh(skipped);
}

void zel_TreeView::openSearchWindow()
{
    giu_SearchDialog* window = giu_GuiContext::instance().searchDialog();
    if (window == nullptr) {
        ztc::printKey(L"INFO_COMMAND_NOT_AVAILABLE");
        return;
    }
    window->setFindHandler(this, [](VWindow* target) {
        if (auto* view = dynamic_cast<zel_TreeView*>(target))
            view->runTreeSearch();
    });
    window->run();
}

void zel_TreeView::toggleBackwardSearch()
{
    const bool on = vc_Environment::getRegUserVar(vc_String(), vc_String(L"DT_BACKSEARCH")).wstr() == L"ON";
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"DT_BACKSEARCH"), vc_String(on ? L"OFF" : L"ON"));
}

// ===== showing and selecting =====

void zel_TreeView::showObject(zel_PropertyObject* object)
{
    if (object == nullptr || m_treeControl == nullptr)
        return;
    zel_PropertyObject* previous = selectedObject();
    if (m_treeControl->selectObject(object) == 0) {
        vc_Collection<zel_PropertyObject> majors;
        try {
            object->collectMajorObjectsDeep(majors, 12 | ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE,
                                            zel_TypeNumberList(), zel_TypeNumberList(), 0);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, ztc::kUnit, __LINE__);
        }
        for (std::uint32_t i = majors.count(); i-- > 0;) {
            if (m_treeControl->selectObject(majors.at(i)) == 0)
                continue;
            m_treeControl->expandSelectedOnUpdate();
            if (m_treeControl->selectObject(object) != 0)
                break;
        }
    }
    if (selectedObject() == object && object != previous)
        notifySelectionChanged();
}

void zel_TreeView::selectObject(zel_PropertyObject* object)
{
    if (m_treeControl != nullptr && object != nullptr)
        m_treeControl->selectObject(object);
}

void zel_TreeView::selectPath(const vc_Collection<zel_PropertyObject>& path)
{
    // A path of one object leads nowhere: nothing is selected.
    if (m_treeControl == nullptr || path.count() < 2)
        return;
    zel_TreeHandle current = m_treeControl->handleOfObject(path.at(0));
    if (current == 0)
        return;
    for (std::uint32_t i = 1; i < path.count(); ++i) {
        m_treeControl->expandOnUpdate(current);
        vc_Collection<zel_TreeItem> children;
        m_treeControl->collectDescendantItems(current, children, false);
        zel_TreeHandle next = 0;
        for (std::uint32_t c = 0; c < children.count() && next == 0; ++c)
            if (children.at(c)->object == path.at(i))
                next = children.at(c)->handle;
        if (next == 0)
            return;
        current = next;
    }
    m_treeControl->selectHandle(current);
}

void zel_TreeView::expandAllItems()
{
    if (m_treeControl != nullptr)
        m_treeControl->expandAll();
}

void zel_TreeView::expandSelected()
{
    if (m_treeControl != nullptr)
        m_treeControl->expandSelectedOnUpdate();
}

void zel_TreeView::collapseSelected()
{
    if (m_treeControl != nullptr)
        m_treeControl->collapseSelected();
}

// ===== the database-network structure file =====

vc_String zel_TreeView::structureFileDefault()
{
    return vc_String((vc_Environment::rootPath().wstr() + L"/voskare_dbstruct.txt").c_str());
}

void zel_TreeView::exportDatabaseStructure()
{
    vc_String path;
    if (!ztc::chooseStructureFile(false, path))
        return;
    if (!cm_ExportDBStructure::exportStructure(path))
        ztc::printKey(L"TEXT_DBSTRUCT_NOTWRITTEN");
}

void zel_TreeView::importDatabaseStructure()
{
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
    // The import replaces the whole database network: an administrator's work.
    const ow_UserManager* users = ow_UserManager::instance();
    if (ztc::readOnly() || users == nullptr || users->isAdministrator() == 0) {
        ztc::printKey(L"TEXT_DBSTRUCT_NORIGHT");
        return;
    }
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr || !view->askYesNoDefaultNo(L"", ztc::text(L"YESNO_DB_STRUCTIMPORT").asWChar()))
        return;
    vc_String path;
    if (!ztc::chooseStructureFile(true, path))
        return;
    if (!cm_ExportDBStructure::importStructure(path))
        ztc::printKey(L"TEXT_DBSTRUCT_NOTREAD");
}

// ===== resynchronisation and deep deletion =====

void zel_TreeView::resyncKeepSelection()
{
    ztc::Busy busy;
    bool rootRead = m_rootObject != nullptr;
    if (rootRead) {
        try {
            vc_SSPCollection<zel_PersistentObject> refreshed;
            m_rootObject->refresh(refreshed);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, ztc::kUnit, __LINE__);
            rootRead = false;
        }
    }
    if (!rootRead || m_treeControl == nullptr)
        return;
    keptSelection() = m_treeControl->selectedHandle();
    zel_PropertyObject* noted = selectedObject();
    zel_TreeItem* rootItem = m_treeControl->firstItemOf(m_rootObject);
    if (rootItem == nullptr)
        return;
    vc_Collection<zel_PropertyObject> work;
    syncChildren(work, rootItem);
    // The selection comes back only while its object is still shown.
    if (noted != nullptr && m_treeControl->handleOfObject(noted) != 0 &&
        m_treeControl->itemOfHandle(keptSelection()) != nullptr)
        m_treeControl->selectHandle(keptSelection());
    keptSelection() = 0;
}

void zel_TreeView::deleteStructureSubObjects(zel_PropertyObject* object)
{
    if (ztc::readOnly() || object == nullptr)
        return;
    // Depth first with a list of its own, each object once: a structure
    // loop must not run forever, and deep trees must not use up the stack.
    struct Step {
        zel_PropertyObject* object;
        bool expanded;
    };
    std::vector<Step> work{{object, false}};
    std::set<zel_PropertyObject*> seen{object};
    while (!work.empty()) {
        Step& step = work.back();
        if (!step.expanded) {
            step.expanded = true;
            zel_PropertyObject* at = step.object;
            vc_Collection<zel_PropertyObject> subs;
            try {
                at->collectSubObjectsBySpec(subs, ow_LinkKind::STRUCTURE, zel_TokenString(), zel_TokenString());
            } catch (const PError& e) {
                reportCaughtDatabaseError(e, ztc::kUnit, __LINE__);
                if (at == object)
                    return;
                continue;
            }
            // The last sub-object first, as a stack takes them in reverse.
            for (std::uint32_t i = 0; i < subs.count(); ++i)
                if (seen.insert(subs.at(i)).second)
                    work.push_back({subs.at(i), false});
            continue;
        }
        zel_PropertyObject* done = step.object;
        work.pop_back();
        if (done == object)
            break;
        try {
            if (done->prepareChange())
                done->deleteObject();
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, ztc::kUnit, __LINE__);
        }
    }
}
