// The visibility, access and user-rights commands of the popup menus: who
// may see an object (its access list "P_acl"), the access rights of the
// other user interface, the table of the current user's evaluated rights and
// the project's standards.
//
// The access list only decides what the user manager's access filter lets
// the windows show; an object stays reachable by its identity.
#include "QBRDatabaseMgr.h"
#include "giu_PopupCommandDialogs.h"
#include "giu_PopupUtil.h"

#include "PClass.h"
#include "PError.h"
#include "giu_GuiContext.h"
#include "giu_PopupRules.h"
#include "kit_Menu.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Split.h"
#include "vc_TokenString.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectSorter.h"
#include "zel_ObjectViewer.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_TableLine.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_UcTokenString.h"
#include "zel_WorldObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace giu_PopupCommands_visibility_cpp {

using giu_PopupUtil_sections_cpp::isExactly;
using giu_PopupUtil_sections_cpp::isKind;

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

bool typeIn(zel_PropertyObject* object, std::initializer_list<const char*> codes)
{
    for (const char* code : codes)
        if (object->type() == code)
            return true;
    return false;
}

// The word that stands for a user, group or link in an access list: its uid,
// or its name when it has none.
std::wstring aclWord(zel_PropertyObject* candidate)
{
    const std::wstring uid = candidate->getPropertyValue(L"P_uid").wstr();
    return uid.empty() ? std::wstring(candidate->name().asWChar()) : uid;
}

// The object's "P_acl" value, the property made empty first when it has none.
zel_Property* accessListProperty(zel_PropertyObject* object)
{
    zel_Property* acl = object->getProperty(zel_UcString(L"P_acl"));
    if (acl == nullptr) {
        object->setPropertyText(vc_String(L"P_acl"), vc_String(), false);
        acl = object->getProperty(zel_UcString(L"P_acl"));
    }
    return acl;
}

void storeAccessList(zel_PropertyObject* object, zel_Property* acl, const std::wstring& list)
{
    acl->setValue(zel_UcString(list.c_str()));
    object->setProperty(acl, true);
    object->deleteProperty(acl);
}

// Whether the session may change who sees objects: not read-only, and the
// user is an administrator or holds the visibility right.
bool maySetVisibility()
{
    ow_UserManager& users = *ow_UserManager::instance();
    return !ow_GlobalContext::instance().kernelState().isReadOnly() &&
           (users.isAdministrator() != 0 || users.maySetVisibility() != 0);
}

// The no-rights notice in the error file and on the console.
void reportNoRights()
{
    zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager();
    if (errors == nullptr)
        return;
    // The text of the key may itself be a key.
    std::wstring notice = zel_LangInterface::langStr(zel_LangInterface::langStr(vc_String(L"P_no_rights"))).wstr();
    if (notice.size() > 511)
        notice.resize(511);
    errors->report(zel_UcString(notice.c_str()));
    errors->showText(notice.c_str());
}

// The candidates of the chooser from the system database's user manager;
// whether the database was connected here.
bool appendSystemUsers(vc_Collection<zel_PropertyObject>& candidates)
{
    ow_Database& db = theDatabase();
    const vc_String system = db.systemDbName();
    bool connectedHere = false;
    if (!db.isConnected(system))
        connectedHere = db.connectDatabase(system);
    const vc_String key(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB");
    // A link that cannot be read is reported and the walk goes on.
    const auto guarded = [&key](int line, const std::function<void()>& work) {
        try {
            work();
        } catch (const PError& error) {
            reportObjectDatabaseError(key, error, nullptr, 2, "giu_PopupUtil", line);
        } catch (...) {
            reportObjectError(key, nullptr, 2, "giu_PopupUtil", line);
        }
    };
    vc_Collection<zel_PropertyObject> linked;
    guarded(__LINE__, [&] {
        if (zel_WorldObject* manager = db.userManagerObject())
            manager->collectSubObjectsBySpec(linked, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                             zel_TokenString("", ";"), zel_TokenString("", ";"));
    });
    for (std::uint32_t i = 0; i < linked.count(); ++i)
        guarded(__LINE__, [&] {
            zel_PropertyObject* object = linked.at(i);
            if (isKind<zel_WorldObject>(object) && typeIn(object, {"VCS-UGRP", "VCS-USER"}))
                candidates.append(object);
        });
    return connectedHere;
}

// The evaluated rights of the current user: the user manager's list, each
// word the right's text, "," and its value.
std::wstring evaluatedRights()
{
    return ow_UserManager::instance()->rightDisplayList().wstr();
}

// A right's value as the user reads it: its stored numbers (0 no, 1 yes,
// 2 as the groups, 3 as the role) in words; any other value as it is.
std::wstring rightValueText(const std::wstring& value)
{
    static const wchar_t* const keys[] = {L"TEXT_NO", L"TEXT_YES", L"TEXT_RIGHT_FROMGROUPS", L"TEXT_RIGHT_FROMROLE"};
    if (value.size() == 1 && value[0] >= L'0' && value[0] <= L'3')
        return text(keys[value[0] - L'0']);
    return value;
}

// A notice in the main view's box (none without a main view): the
// language text of the key, with the title's.
void notice(const wchar_t* textKey, const wchar_t* titleKey)
{
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    const std::wstring message = text(textKey);
    const std::wstring title = text(titleKey);
    giu_GuiContext::instance().endBusy();
    view->infoBox(title.c_str(), message.c_str(), zel_MessageArgs());
}

}  // namespace giu_PopupCommands_visibility_cpp

namespace gpv = giu_PopupCommands_visibility_cpp;

void giu_PopupUtil::onSetVisibility(VMenuItem&)
{
    zel_PropertyObject* target = m_currentObject;
    if (target == nullptr)
        return;
    ow_DbNetwork* entry = nullptr;
    if (m_objectKind == NetworkEntry &&
        !gpv::typeIn(target, {"VCS-NODE", "VCS-DB", "VCS-DBGP", "VCS-DOM", "CTN-TASK"})) {
        auto* network = dynamic_cast<ow_DbNetwork*>(target);
        if (zel_PropertyObject* project = openNetworkObject(network)) {
            target = project;
            entry = network;
        }
    }
    giu_GuiContext& gui = giu_GuiContext::instance();
    if (!gpv::maySetVisibility()) {
        gpv::reportNoRights();
        if (entry != nullptr)
            closeNetworkObject(entry);
        gui.endBusy();
        return;
    }
    const vc_String old = vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SETVISIBILITY_DLG"));
    if (old.wstr().empty() || old.wstr() == L"0") {
        // The main view's visibility dialog does the rest; without a main
        // view, or one that gives none, nothing happens.
        zel_InfoManager* view = gui.mainView();
        if (view != nullptr)
            if (void* open = view->findOpenVisibilityDialog())
                view->closeFoundVisibilityDialog(open);
        void* given = view != nullptr ? view->setVisibilityDialog() : nullptr;
        if (given == nullptr) {
            if (entry != nullptr)
                closeNetworkObject(entry);
            gui.endBusy();
            return;
        }
        static_cast<giu_VisibilityDialog*>(given)->show(*this, m_sourceTreeView, target, entry);
        return;
    }
    chooseVisibility(target, entry);
}

void giu_PopupUtil::chooseVisibility(zel_PropertyObject* target, ow_DbNetwork* entry)
{
    giu_GuiContext& gui = giu_GuiContext::instance();
    bool connectedHere = false;
    const auto close = [&] {
        if (connectedHere)
            theDatabase().disconnectDatabase(theDatabase().systemDbName());
        if (entry != nullptr)
            closeNetworkObject(entry);
        gui.endBusy();
    };
    if (target == nullptr) {
        close();
        return;
    }
    zel_Property* acl = gpv::accessListProperty(target);
    const std::vector<std::wstring> words =
        vc_split(acl != nullptr ? std::wstring(acl->value().asWChar()) : std::wstring(), L';', vc_Pieces::allOrNone);

    vc_Collection<zel_PropertyObject> candidates;
    if (gpv::typeIn(target, {"VCS-NODE", "VCS-DB", "VCS-DBGP", "Project"})) {
        connectedHere = gpv::appendSystemUsers(candidates);
    } else {
        zel_PropertyObject* project = target->project();
        if (project == nullptr)
            project = ow_GlobalContext::instance().currentProject();
        if (project == nullptr) {
            if (acl != nullptr)
                target->deleteProperty(acl);
            close();
            return;
        }
        for (const char* code : {"VCS-RLNK", "VCS-ULNK"})
            project->collectSubObjectsBySpec(candidates, ow_LinkKind::STRUCTURE, zel_TokenString(code, ";"),
                                             zel_TokenString(code, ";"));
    }

    vc_Collection<zel_PropertyObject> preselected;
    for (const std::wstring& word : words)
        for (std::uint32_t i = 0; i < candidates.count(); ++i)
            if (gpv::aclWord(candidates.at(i)) == word) {
                preselected.append(candidates.at(i));
                break;
            }

    gui.endBusy();
    vc_Collection<zel_PropertyObject> chosen;
    const bool accepted =
        giu_PopupCommandDialogs::current().chooseObjects(gpv::text(L"TITLE_ASKWHICHUSERSTOSHOW"), candidates,
                                                         zel_TokenString("P_name;P_type", ";"), preselected, chosen);
    if (!accepted) {
        if (acl != nullptr)
            target->deleteProperty(acl);
        close();
        return;
    }
    gui.beginBusy();
    std::wstring list;
    for (std::uint32_t i = 0; i < chosen.count(); ++i) {
        if (i > 0)
            list += L';';
        list += gpv::aclWord(chosen.at(i));
    }
    if (acl != nullptr)
        gpv::storeAccessList(target, acl, list);

    if (!gpv::typeIn(target, {"VCS-NODE", "VCS-DB", "VCS-DBGP"})) {
        vc_Collection<zel_PropertyObject> below;
        target->collectSubObjectsBySpec(below, ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                        zel_TokenString("", ";"), zel_TokenString("", ";"));
        if (below.count() > 0 &&
            giu_PopupCommandDialogs::current().askYesNoCancel(L"ASK_HIDESUBOBJS", L"TITLE_ASKHIDESUBOBJS") == 1) {
            below.append(target);
            for (std::uint32_t i = 0; i < below.count(); ++i) {
                zel_PropertyObject* object = below.at(i);
                if (zel_Property* own = gpv::accessListProperty(object))
                    gpv::storeAccessList(object, own, list);
            }
        }
    }
    close();
}

void giu_PopupUtil::onSetAccess(VMenuItem&)
{
    if (!gpv::maySetVisibility()) {
        gpv::reportNoRights();
        return;
    }
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    if (view == nullptr)
        return;
    if (void* open = view->findOpenRightsDialog())
        view->closeFoundRightsDialog(open);
    // The access rights are a dialog of the other user interface only; the
    // system has none of its own, so the user is told.
    if (view->rightsHelperCheck() == 0)
        gpv::notice(L"INFO_NO_RIGHTS_DIALOG", L"MENU_SETACCESS");
}

void giu_PopupUtil::onViewUserRights(VMenuItem&)
{
    std::vector<std::unique_ptr<zel_TableLine>> owned;
    vc_Collection<zel_PropertyObject> lines;
    for (const std::wstring& word : vc_split(gpv::evaluatedRights(), L';', vc_Pieces::allOrNone)) {
        const std::size_t comma = word.find(L',');
        auto line = std::make_unique<zel_TableLine>();
        giu_addTextValue(line.get(), "Label", vc_String(word.substr(0, comma)));
        giu_addTextValue(
            line.get(), "P_value",
            vc_String(gpv::rightValueText(comma == std::wstring::npos ? std::wstring() : word.substr(comma + 1))));
        lines.append(line.get());
        owned.push_back(std::move(line));
    }
    // The values keep their texts without definitions: they sort as texts.
    zel_ObjectSorter sorter(zel_TokenString("Label", ";"));
    sorter.sortByText(lines);
    const zel_UcTokenString columns(L"Label;P_value", L";");
    giu_PopupCommandDialogs::current().showTable(gpv::text(L"MENU_VIEWUSERRIGHTS"), lines, columns, columns);
}

void giu_PopupUtil::onChangeStandards(VMenuItem&)
{
    // The standards are shown by the main view's object viewer of the other
    // user interface; without one the user is told, as the network entry's
    // command tells it.
    zel_InfoManager* view = giu_GuiContext::instance().mainView();
    zel_ObjectViewer* viewer = view != nullptr ? view->newObjectViewer() : nullptr;
    if (viewer == nullptr) {
        gpv::notice(L"INFO_NO_OBJECT_VIEWER", L"MENU_CHANGE_STANDARDS");
        return;
    }
    viewer->showObject(dynamic_cast<zel_WorldObject*>(m_currentObject));
}
