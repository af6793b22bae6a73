// The project's information object: its life cycle, its popup and the
// popup's commands (new order, search, document values, paste containers).
#include "zel_ProjectInfo.h"

#include "PError.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "giu_PopupRules.h"
#include "kit_Menu.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_ModelGuards.h"
#include "ow_NamedContainer.h"
#include "ow_UserManager.h"
#include "vc_Action.h"
#include "vc_Environment.h"
#include "vc_Settings.h"
#include "zel_DocuManager.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_TableDialog.h"
#include "zel_UpdateManagerInfo.h"
#include "zel_WorldObject.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

V_CLASS_DEFINE(zel_ProjectInfo, zel_WorldObjectInfo)

namespace zel_ProjectInfo_cpp {

constexpr const char* kUnit = "IPROJECT";

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

// The layer's rule for texts given to the error manager: 40 characters or
// more are a text, shorter ones a language key.
std::wstring managerText(const std::wstring& keyOrText)
{
    if (keyOrText.size() >= 40)
        return keyOrText;
    return zel_LangInterface::langStr(keyOrText.c_str()).wstr();
}

bool readOnly()
{
    return ow_KernelState::instance().isReadOnly();
}

void accessFailure(int line)
{
    reportCaughtDatabaseError(zel_LangInterface::langStr(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), kUnit, line);
}

}  // namespace zel_ProjectInfo_cpp

namespace zpi = zel_ProjectInfo_cpp;

zel_ProjectInfo::zel_ProjectInfo()
{
    init();
}

zel_ProjectInfo::zel_ProjectInfo(VWindow* owner) : zel_WorldObjectInfo(owner)
{
    init();
}

void zel_ProjectInfo::init()
{
    m_project = nullptr;
    m_currentAddOn = nullptr;
    zel_UpdateManagerInfo::instance()->addObserver(this, &zel_ProjectInfo::notifyObjectsChanged, nullptr, nullptr,
                                                   nullptr, nullptr);
}

zel_ProjectInfo::~zel_ProjectInfo() noexcept
{
    zel_UpdateManagerInfo::instance()->removeObserver(this);
}

zel_ProjectInfo* zel_ProjectInfo::create()
{
    return new zel_ProjectInfo();
}

int zel_ProjectInfo::release()
{
    delete this;
    return 1;
}

void zel_ProjectInfo::setProject(zel_Project* project)
{
    m_project = project;
    setPopupObject(project);
}

zel_Project* zel_ProjectInfo::showProject(zel_Project* project)
{
    m_project = project;
    if (project == nullptr)
        return nullptr;
    // The plant-object dialog in the project's form: the same controls with
    // the project's own (name, folder, number, status, members, token).
    loadDialog(L"igendlgc.vrf", L"ZElProject");
    runLoadedObjectDialog(project);
    return project;
}

void zel_ProjectInfo::okPressed()
{
    zel_WorldObjectInfo::okPressed();
}

bool zel_ProjectInfo::notifyObjectsChanged(void* context, const vc_Collection<vc_LinkAction>& links,
                                           const vc_Collection<vc_ChangeAction>& changes,
                                           const vc_Collection<vc_Action>& created,
                                           const vc_Collection<vc_DeleteAction>& deletes)
{
    if (context == nullptr)
        return false;
    return static_cast<zel_ProjectInfo*>(context)->objectsChanged(links, changes, created, deletes);
}

bool zel_ProjectInfo::objectsChanged(const vc_Collection<vc_LinkAction>&, const vc_Collection<vc_ChangeAction>&,
                                     const vc_Collection<vc_Action>&, const vc_Collection<vc_DeleteAction>& deletes)
{
    if (m_project == nullptr)
        return true;
    for (std::uint32_t i = 0; i < deletes.count(); ++i) {
        const vc_DeleteAction* gone = deletes.at(i);
        if (gone == nullptr || gone->object() != m_project)
            continue;
        if (auto* dialog = dynamic_cast<VDialog*>(loadedDialog()))
            dialog->endModal(0);
        else if (loadedDialog() != nullptr)
            loadedDialog()->hide();
    }
    return true;
}

// ===== the popup ==================================================================================

VMenu* zel_ProjectInfo::showPopupMenu(int x, int y, VMenu* menu, int show)
{
    VMenu* filled = zel_WorldObjectInfo::showPopupMenu(x, y, menu, show);
    if (filled == nullptr)
        return filled;
    auto entry = [this, filled](const wchar_t* key, void (zel_ProjectInfo::*handler)(VMenuItem&), bool enabled,
                                VMenu* into = nullptr) {
        VMenu* target = into != nullptr ? into : filled;
        VMenuItem* made =
            target->addItem(zpi::text(key), [this, handler](VMenuItem& chosen) { (this->*handler)(chosen); });
        made->enable(enabled);
        return made;
    };
    const bool readOnly = zpi::readOnly();
    ow_UserManager* users = ow_UserManager::instance();
    if (!readOnly) {
        // A greyed entry says which right the user lacks, as the popup
        // builder's entries do.
        namespace rules = giu_PopupUtil_sections_cpp;
        auto withRights = [](VMenuItem* made, std::initializer_list<ow_UserManager::Right> rights) {
            rules::clearRefusal();
            if (!rules::hasAnyRight(rights))
                made->setWhyGreyed(rules::refusal().wstr());
        };
        const bool mayAdd = users->mayAddUsers() != 0;
        for (auto [key, handler] : {std::pair{L"MENU_ADDUSER", &zel_ProjectInfo::onAddUser},
                                    std::pair{L"MENU_ADDUGRP", &zel_ProjectInfo::onAddUserGroup},
                                    std::pair{L"MENU_ADDROLE", &zel_ProjectInfo::onAddRole}})
            withRights(entry(key, handler, mayAdd), {ow_UserManager::ADMINISTRATOR, ow_UserManager::ADDUSERS});
        withRights(entry(L"MENU_ADDORDER", &zel_ProjectInfo::onAddOrder, users->mayCreateProjects() != 0),
                   {ow_UserManager::CREATEPROJECTS});
    }
    if (zel_DocuManager::docuManager()->initSystem(giu_GuiContext::instance().mainView()) != 0) {
        VPopupMenu* docs = filled->addSubmenu(zpi::text(L"MENU_DOCUMGR"));
        entry(L"MENU_READVALUES", &zel_ProjectInfo::onReadDocumentValues, !readOnly, docs);
    }
    entry(L"MENU_SEARCHOBJS", &zel_ProjectInfo::onSearchObjects, true);

    if (settings::PasteContainer.on() && ow_GlobalContext::instance().currentProject() != nullptr) {
        vc_Collection<ow_NamedContainer> containers = userPasteContainers();
        if (containers.count() > 0) {
            auto sub = VMenuItem::makeSubmenu(zpi::text(L"MENU_CONTAINER"), zpi::text(L"MENUHELP_CONTAINER"));
            VPopupMenu* list = sub->submenu();
            for (std::uint32_t k = 0; k < containers.count(); ++k) {
                try {
                    const std::wstring name = containers.at(k)->name().asWChar();
                    list->addItem(
                        name, [this](VMenuItem& chosen) { onPasteContainer(chosen); }, static_cast<int>(k));
                } catch (const PError&) {
                    zpi::accessFailure(__LINE__);
                }
            }
            filled->append(std::move(sub));
        }
    }
    return filled;
}

vc_Collection<ow_NamedContainer> zel_ProjectInfo::userPasteContainers()
{
    vc_Collection<ow_NamedContainer> result;
    zel_PropertyObject* current = ow_GlobalContext::instance().currentProject();
    if (current == nullptr)
        return result;
    try {
        ow_DirtyHelper guard;
        // The user name is a bound value of the predicate, never part of a
        // query text.
        const std::string user = vc_Environment::userName().asAsciiChar();
        const PPredicate ofUser((PAttribute("zel_PropertyObject::pType.zel_String::pStr") == PBuffer("CTN-PASTE")) &&
                                (PAttribute("zel_PropertyObject::pName.zel_String::pStr") == PBuffer(user.c_str())));
        const PLinkVstr found =
            PClassObject<ow_NamedContainer>::Pointer()->select(current->databaseName().asAsciiChar(), 1, ofUser);
        for (std::size_t i = 0; i < found.size(); ++i)
            if (auto* container = static_cast<ow_NamedContainer*>(found[i].get()))
                result.append(container);
    } catch (const PError&) {
        zpi::accessFailure(__LINE__);
        result.clear();
    }
    return result;
}

// ===== the commands ==============================================================================

void zel_ProjectInfo::onAddOrder(VMenuItem&)
{
    if (m_project == nullptr || zpi::readOnly())
        return;
    zel_ObjectManager* objects = giu_sessionObjectManager();
    if (objects == nullptr)
        return;
    zel_WorldObject* order = nullptr;
    {
        giu_BusyPhase busy;
        // The order is stored with the project, whatever the session's
        // default database is.
        ow_model::DefaultDatabaseSwitch nearProject(m_project);
        order = objects->createObjectOfType(L"VCS-ORDR");
    }
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (order == nullptr) {
        // The object manager has nothing to make an order of: the user is
        // told instead of seeing nothing happen.
        if (view != nullptr)
            view->infoBox(zpi::text(L"MENU_ADDORDER").c_str(), zpi::text(L"INFO_NO_ORDER_DEFINITION").c_str());
        return;
    }
    // Without an object editor nobody confirmed the new order.
    const bool kept = view != nullptr && view->editObject(order, 0, 0);
    {
        giu_BusyPhase busy;
        if (kept) {
            m_project->addSubObject(order, ow_LinkKind::STRUCTURE);
        } else {
            zel_ObjectDeleter deleter(true);
            deleter.deleteObject(order, 0, false, false, true);
        }
    }
    zel_UpdateManagerInfo::instance()->flush(false);
}

void zel_ProjectInfo::onSearchObjects(VMenuItem&)
{
    if (m_project == nullptr || m_project->getRootProject() == nullptr)
        return;
    if (VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem())
        commands->runCommand("cm_SearchInDatabases", m_project, nullptr);
}

void zel_ProjectInfo::onReadDocumentValues(VMenuItem&)
{
    if (m_project == nullptr)
        return;
    bool failed = false;
    {
        giu_BusyPhase busy;
        vc_Collection<zel_PropertyObject> documents;
        m_project->collectObjectsBySpec(
            documents,
            zel_TokenString(
                "DOCUMGR;SUB;STRUCTURE,COMPOSITE;;CadDrawing,ZEL-RDOC,ZEL-REPO;CadDrawing,ZEL-RDOC,ZEL-REPO;", ";"),
            0);
        zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
        const int n = static_cast<int>(documents.count());
        // Without documents nothing is read and the progress stays at 0.
        const int step = n > 0 ? 14 / n : 0;
        double value = 0;
        if (errors != nullptr)
            errors->beginWait(zpi::managerText(L"").c_str());
        zel_DocuManager* docs = zel_DocuManager::docuManager();
        for (int i = 1; i <= n; ++i) {
            zel_PropertyObject* document = documents.at(static_cast<std::uint32_t>(i - 1));
            if (errors != nullptr) {
                const std::wstring line =
                    zpi::managerText(L"WAIT_DOCUMGR_READ_DATA") + L" " + std::to_wstring(i) + L"/" + std::to_wstring(n);
                errors->waitProgress(line.c_str(), static_cast<int32_t>(value));
            }
            if (docs->status(document) != 0 && docs->readValues(document) == 0)
                failed = true;
            value += step;
        }
        if (errors != nullptr)
            errors->waitText(zpi::managerText(L"WAIT_READY").c_str());
    }
    if (failed)
        giu_consoleNotice(L"INFO_ERRORON_READVALUES");
}

void zel_ProjectInfo::onPasteContainer(VMenuItem& item)
{
    const int k = item.itemData();
    if (k < 0)
        return;
    vc_Collection<ow_NamedContainer> containers = userPasteContainers();
    if (static_cast<std::uint32_t>(k) >= containers.count())
        return;
    try {
        zel_TableDialog table(giu_GuiContext::instance().dialogParent());
        vc_Collection<zel_PropertyObject> objects;
        containers.at(static_cast<std::uint32_t>(k))->collectObjects(objects);
        ow_Database& db = theDatabase();
        for (std::uint32_t i = objects.count(); i-- > 0;) {
            zel_PropertyObject* o = objects.at(i);
            const bool keep = o != nullptr && dynamic_cast<zel_WorldObject*>(o) != nullptr && db.isValidObject(o, true);
            if (!keep)
                objects.removeAt(i);
        }
        vc_Collection<zel_PropertyObject> chosen;
        table.runSelection(chosen, objects, L"Default", 1);
    } catch (const PError&) {
        zpi::accessFailure(__LINE__);
    }
}
