// Whole objects of the table's rows: cut, copy (also into the clipboard of
// the article or system database), delete, add copies below the rows, show
// the rows' sub-objects, link the rows to an additional owner chosen in a
// tree, begin a data transfer, give or take articles and graphic entries.
#include "ITABVIEW_popup.h"
#include "zel_TableView.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_PopupRules.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_StoredInstances.h"
#include "ow_UserManager.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "vc_ValueCollection.h"
#include "zel_ClipBoardManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_MdiTreeDialog.h"
#include "zel_ObjectManager.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TableDialog.h"
#include "zel_TableLine.h"
#include "zel_TableModel.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"
#include "zel_UpdateManager.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

namespace ITABVIEW_objects_cpp {

namespace gps = giu_PopupUtil_sections_cpp;
namespace tvp = ITABVIEW_popup_h;

const char kUnit[] = "ITABVIEW";

class Busy {
public:
    Busy() { giu_GuiContext::instance().beginBusy(); }
    ~Busy() { giu_GuiContext::instance().endBusy(); }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

void flushUpdates()
{
    if (zel_UpdateManagerInfo* updates = zel_UpdateManagerInfo::instance())
        updates->flushPending();
}

// The first object of the list the user may not delete (by its type's
// delete right, or a read-only object); null when the user may delete all.
zel_PropertyObject* refusedForDeletion(const vc_Collection<zel_PropertyObject>& objects)
{
    const ow_UserManager* users = ow_UserManager::instance();
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (objects.at(i)->isReadOnly() || (users != nullptr && users->mayDelete(objects.at(i)->type()) == 0))
            return objects.at(i);
    return nullptr;
}

// Tells the user that the first of the objects may not be deleted, naming
// its type; true when one was refused.
bool tellDeleteRefused(const vc_Collection<zel_PropertyObject>& objects)
{
    zel_PropertyObject* refused = refusedForDeletion(objects);
    if (refused == nullptr)
        return false;
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage((zel_LangInterface::langStr(vc_String(L"SYSWARNING_NO_DELETE_RIGHT")).wstr() + L" " +
                             vc_String(refused->type().asChar()).wstr())
                                .c_str());
    return true;
}

void tellKey(const wchar_t* key)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->showMessage(zel_LangInterface::langStr(vc_String(key)).wstr().c_str());
}

bool anyDrawing(const vc_Collection<zel_PropertyObject>& objects)
{
    for (std::uint32_t i = 0; i < objects.count(); ++i)
        if (typeIs(objects.at(i), "CadDrawing"))
            return true;
    return false;
}

// Copies into the current clipboard manager's clipboard of the user through
// the interactive copy (its dialog offers the owners and sub objects).
void copyObjects(zel_TableView& view)
{
    zel_ClipBoardManager* clipBoards = ow_GlobalContext::instance().clipBoardManager();
    if (clipBoards == nullptr || !view.copyEnabled() || tvp::readOnly())
        return;
    vc_Collection<zel_PropertyObject> objects;
    view.selectedObjects(objects);
    if (objects.count() == 0 || anyDrawing(objects))
        return;
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (commands == nullptr) {
        tellKey(L"INFO_NOCOPYCOMMAND");
        return;
    }
    commands->copyInteractive(objects);
}

// Whether the object manager lets every chosen object be linked under the
// target.
bool mayLinkAll(zel_ObjectManager* manager, zel_PropertyObject* target, const vc_Collection<zel_PropertyObject>& chosen)
{
    if (manager == nullptr)
        return false;
    for (std::uint32_t i = 0; i < chosen.count(); ++i)
        if (manager->mayLink(target, chosen.at(i)) == 0)
            return false;
    return true;
}

}  // namespace ITABVIEW_objects_cpp

namespace itvo = ITABVIEW_objects_cpp;

void zel_TableView::cutCurrentObject()
{
    zel_ClipBoardManager* clipBoards = ow_GlobalContext::instance().clipBoardManager();
    zel_PropertyObject* object = currentObject();
    if (!m_cutEnabled || itvo::tvp::readOnly() || clipBoards == nullptr || object == nullptr)
        return;
    if (typeIs(object, "CadDrawing"))
        return;
    vc_Collection<zel_PropertyObject> objects;
    objects.append(object);
    // The rights before the clipboard: the delete command of a cut refuses
    // without a word, so a refused cut is shown here and leaves both as
    // they were.
    if (itvo::tellDeleteRefused(objects))
        return;
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (commands == nullptr) {
        itvo::tellKey(L"INFO_NOCOPYCOMMAND");
        return;
    }
    commands->cutInteractive(objects);
}

void zel_TableView::copySelectedObjects()
{
    itvo::copyObjects(*this);
}

void zel_TableView::onSystemCopy()
{
    if (itvo::tvp::readOnly() || itvo::tvp::userAdministration())
        return;
    zel_TreeView::throughSharedClipboard([this] {
        itvo::copyObjects(*this);
        return true;
    });
}

void zel_TableView::deleteSelectedObjects()
{
    if (itvo::tvp::readOnly() || m_model == nullptr || m_model->hasSums() || m_deleteLocked)
        return;
    vc_Collection<zel_PropertyObject> selected;
    selectedObjects(selected);
    vc_Collection<zel_PropertyObject> objects;
    for (std::uint32_t i = 0; i < selected.count(); ++i)
        if (!itvo::gps::isKind<zel_TableLine>(selected.at(i)))
            objects.append(selected.at(i));
    if (objects.count() == 0)
        return;
    itvo::flushUpdates();
    // The delete command tests the rights, asks its questions and deletes
    // only on yes, as every other delete entry does.
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    if (commands == nullptr || !commands->runCommand("zel_DeleteCmd", nullptr, &objects))
        itvo::tellKey(L"INFO_NODELETECOMMAND");
}

void zel_TableView::onAddSubObjects()
{
    zel_InfoManager* mainView = giu_GuiContext::instance().mainView();
    if (itvo::tvp::readOnly() || m_model == nullptr || m_model->hasSums() || mainView == nullptr)
        return;
    vc_Collection<zel_PropertyObject> targets;
    selectedObjects(targets);
    if (targets.count() == 0)
        return;
    // The main view's object manager chooses the objects.
    vc_Collection<zel_PropertyObject> chosen;
    mainView->objectManager(&chosen, vc_String(), zel_UcTokenString(), false, nullptr, false);
    if (chosen.count() == 0)
        return;
    addStructureObjects(chosen);
    ow_GlobalContext& context = ow_GlobalContext::instance();
    bool failed = false;
    {
        itvo::Busy busy;
        // The targets the rules let take every chosen object; the others get
        // nothing.
        vc_Collection<zel_PropertyObject> allowed;
        for (std::uint32_t i = 0; i < targets.count(); ++i) {
            if (context.clipBoardManager() != nullptr &&
                itvo::mayLinkAll(context.objectManager(), targets.at(i), chosen))
                allowed.append(targets.at(i));
            else
                failed = true;
        }
        // One paste command for all of them: the user's paste container
        // holds every copy.
        VirtualCmdSystem* commands = context.cmdSystem();
        int done = 0;
        if (allowed.count() > 0 && commands != nullptr) {
            vc_Collection<zel_PropertyObject> pasted;
            try {
                done = commands->pasteObjects(chosen, allowed, vc_String(L"resetCounter"), pasted);
            } catch (const PError& e) {
                reportCaughtDatabaseError(e, itvo::kUnit, __LINE__);
            }
        }
        // A refused right was told by the paste command.
        if (done < 0)
            failed = false;
        else if (done < static_cast<int>(allowed.count()))
            failed = true;
        if (failed)
            mainView->errorBoxCaption(itvo::tvp::text(L"TITLE_ERROR_ADDOBJ").c_str(),
                                      itvo::tvp::text(L"ERROR_SOMEOBJNOTADDED").c_str(), zel_MessageArgs());
        itvo::flushUpdates();
    }
}

void zel_TableView::addStructureObjects(vc_Collection<zel_PropertyObject>& chosen)
{
    if (chosen.count() == 0 || m_model == nullptr)
        return;
    bool structure = false;
    for (std::uint32_t i = 0; i < chosen.count() && !structure; ++i)
        structure = chosen.at(i)->kindCode() == 1 || itvo::gps::isKind<zel_Project>(chosen.at(i));
    if (!structure)
        return;
    // Sets, not list searches: a big table and a big structure stay linear.
    std::unordered_set<zel_PropertyObject*> rows;
    if (vc_Collection<zel_PropertyObject>* objects = m_model->objects())
        for (std::uint32_t i = 0; i < objects->count(); ++i)
            rows.insert(objects->at(i));
    std::unordered_set<zel_PropertyObject*> taken;
    for (std::uint32_t i = 0; i < chosen.count(); ++i)
        taken.insert(chosen.at(i));
    vc_Collection<zel_PropertyObject> found;
    const zel_TokenString walk("name;SUB;STRUCTURE;;", ";");
    for (std::uint32_t i = 0; i < chosen.count(); ++i) {
        vc_Collection<zel_PropertyObject> reached;
        chosen.at(i)->collectObjectsBySpec(reached, walk, 0);
        for (std::uint32_t r = 0; r < reached.count(); ++r)
            if (rows.count(reached.at(r)) != 0 && taken.insert(reached.at(r)).second)
                found.append(reached.at(r));
    }
    zel_InfoManager* mainView = giu_GuiContext::instance().mainView();
    if (found.count() == 0 || mainView == nullptr)
        return;
    if (!mainView->askYesNo(true, itvo::tvp::text(L"YESNO_STRUCTCPY").c_str(),
                            itvo::tvp::text(L"YESNO_COPYOBJSQUEST").c_str(), zel_MessageArgs()))
        return;
    for (std::uint32_t i = 0; i < found.count(); ++i)
        chosen.append(found.at(i));
}

void zel_TableView::onEditSubObjects()
{
    if (!m_cutEnabled || itvo::tvp::readOnly() || m_model == nullptr || m_model->hasSums())
        return;
    vc_Collection<zel_PropertyObject> selected;
    selectedObjects(selected);
    if (selected.count() == 0)
        return;
    vc_Collection<zel_PropertyObject> subs;
    {
        itvo::Busy busy;
        std::unordered_set<zel_PropertyObject*> seen;
        for (std::uint32_t i = 0; i < selected.count(); ++i) {
            vc_Collection<zel_PropertyObject> found;
            selected.at(i)->collectSubObjectsDeep(found, ow_LinkKind::COMPOSITE | ow_LinkKind::STRUCTURE,
                                                  zel_TypeNumberList(), zel_TypeNumberList(), 0);
            for (std::uint32_t f = 0; f < found.count(); ++f)
                if (seen.insert(found.at(f)).second)
                    subs.append(found.at(f));
        }
    }
    if (subs.count() == 0) {
        itvo::tellKey(L"INFO_NOSUBOBJECTS");
        return;
    }
    // The main view's table dialog when it hands one out, else one of the
    // view's own; the user edits the objects there, a choice is not used.
    zel_TableDialog::runShared(this, [&](zel_TableDialog& dialog) {
        vc_Collection<zel_PropertyObject> result;
        dialog.runSelection(result, nullptr, subs, zel_UcTokenString(), zel_TokenString(), 1, 0, false, false);
    });
}

void zel_TableView::onAssignOwnerByTree()
{
    if (itvo::tvp::readOnly())
        return;
    vc_Collection<zel_PropertyObject> plant = ITABVIEW_popup_h::plantObjects(*this);
    // Without an object manager no rule says what may be linked: nothing is.
    if (plant.count() == 0 || plant.at(0)->project() == nullptr ||
        ow_GlobalContext::instance().objectManager() == nullptr)
        return;
    // The owner the user picks in the tree dialog, as the tree view's command picks it (none when the dialog
    // is closed without a choice).
    zel_PropertyObject* owner = nullptr;
    try {
        owner = zel_TreeView::pickOwnerInTreeDialog(
            plant.at(0)->project(), zel_LangInterface::langStr(vc_String(L"TITLE_SELECT_ADDITIONAL_OWNER")), nullptr);
    } catch (const PError& e) {
        reportCaughtDatabaseError(e, itvo::kUnit, __LINE__);
        return;
    }
    if (owner == nullptr)
        return;
    itvo::Busy busy;
    for (std::uint32_t i = 0; i < plant.count(); ++i) {
        zel_PropertyObject* object = plant.at(i);
        // Each object as the tree view links one below an owner it chose: by the special link when one applies,
        // else as the object manager allows, in an undoable link action of its own. A failed link is reported
        // and the others are still made.
        try {
            zel_TreeView::linkBelowOwner(owner, object, nullptr);
        } catch (const PError& e) {
            reportCaughtDatabaseError(e, itvo::kUnit, __LINE__);
        } catch (...) {
            reportCaughtException(itvo::kUnit, __LINE__);
        }
    }
}

void zel_TableView::beginDataFrom()
{
    beginDataTransfer(1);
}

void zel_TableView::beginDataTo()
{
    beginDataTransfer(2);
}

void zel_TableView::beginDataTransfer(int mode)
{
    if (itvo::tvp::readOnly())
        return;
    giu_GuiContext::instance().setTransferSource(currentObject());
    zel_setTableTransferMode(mode);
    setCursorName(mode == 1 ? L"DATAFROMOK" : L"DATATOOK");
    // The window around the table starts the transfer in its other panes
    // too; each keeps the transfer object it found.
    VWindow* parent = parentWindow();
    if (auto* window = dynamic_cast<zel_MdiTreeDialog*>(parent)) {
        if (mode == 1)
            window->beginDataFrom(this);
        else
            window->beginDataTo(this);
    } else if (auto* dialog = dynamic_cast<zel_TreeDialog*>(parent)) {
        if (mode == 1)
            dialog->onDataSourceMarked(this);
        else
            dialog->onDataTargetMarked(this);
    }
}

void zel_TableView::onAddArticle()
{
    if (itvo::tvp::readOnly())
        return;
    vc_Collection<zel_PropertyObject> plant = ITABVIEW_popup_h::plantObjects(*this);
    vc_String catalogue = settings::ZelUseCatalog.text();
    catalogue.toUpper();
    zel_TableObjectServices& services = zel_TableObjectServices::current();
    if (catalogue.wstr() == L"SELEKTOR" || catalogue.wstr() == L"SELECTOR")
        services.chooseArticleBySelector(plant);
    else
        services.chooseArticle(plant, *this);
    invalidate();
}

void zel_TableView::onRemoveArticle()
{
    if (itvo::tvp::readOnly())
        return;
    const ow_UserManager* users = ow_UserManager::instance();
    if (users == nullptr || (users->isAdministrator() == 0 && users->mayRemoveCatalog() == 0))
        return;
    vc_Collection<zel_PropertyObject> plant = ITABVIEW_popup_h::plantObjects(*this);
    zel_TableObjectServices::current().removeArticles(plant);
    invalidate();
}

void zel_TableView::onAddGraphic()
{
    if (itvo::tvp::readOnly() || m_model == nullptr || m_model->hasSums())
        return;
    vc_Collection<zel_PropertyObject> selected;
    selectedObjects(selected);
    vc_Collection<zel_PropertyObject> withGraphics;
    for (std::uint32_t i = 0; i < selected.count(); ++i)
        if (itvo::gps::isKind<zel_ObjectWithGraphic>(selected.at(i)))
            withGraphics.append(selected.at(i));
    if (withGraphics.count() == 0)
        return;
    zel_TableObjectServices::current().addGraphicEntry(withGraphics, *this);
}
