// The project's members: the users, user groups and roles of the database
// network linked under the project ("VCS-ULNK", "VCS-RLNK"), offered in a
// selection table and linked on the user's choice.
#include "zel_ProjectInfo.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "giu_GuiContext.h"
#include "giu_PopupCommands_frame.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GlobalElements.h"
#include "ow_ModelGuards.h"
#include "ow_User.h"
#include "ow_UserManager.h"
#include "ow_accessData.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TableDialog.h"
#include "zel_TableLabel.h"
#include "zel_TableLine.h"
#include "zel_WorldObject.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace zel_ProjectInfo_members_cpp {

constexpr const char* kUnit = "IPROJECT";

std::wstring text(const wchar_t* key)
{
    return zel_LangInterface::langStr(key).wstr();
}

void accessFailure(int line)
{
    reportCaughtDatabaseError(zel_LangInterface::langStr(L"WARNING_ACCESSFAILURESUBOBJECT_IN_DB"), kUnit, line);
}

// The system database stays connected for the command and is disconnected
// at its end only when the command connected it.
class SystemConnection {
public:
    SystemConnection()
    {
        ow_Database& db = theDatabase();
        m_name = db.systemDbName();
        if (!m_name.isEmpty() && !db.isConnected(m_name))
            m_connected = db.connectDatabase(m_name);
    }
    ~SystemConnection()
    {
        if (m_connected)
            theDatabase().disconnectDatabase(m_name);
    }
    SystemConnection(const SystemConnection&) = delete;
    SystemConnection& operator=(const SystemConnection&) = delete;

private:
    vc_String m_name;
    bool m_connected = false;
};

}  // namespace zel_ProjectInfo_members_cpp

namespace zpm = zel_ProjectInfo_members_cpp;

void zel_ProjectInfo::tableColumnsForType(const char* type, zel_UcTokenString& properties, zel_UcTokenString& titles)
{
    properties.assign(L"");
    properties.setSeparator(L":");
    titles.assign(L"");
    titles.setSeparator(L":");
    ow_Database& db = theDatabase();
    const zel_TableLabel* found = nullptr;
    vc_Collection<zel_TableLabel> labels;
    if (ow_accessData* access = db.accessData(db.defaultDatabaseName()))
        if (access->globalElements != nullptr) {
            access->globalElements->tableLabels(labels);
            for (std::uint32_t i = 0; i < labels.count() && found == nullptr; ++i)
                if (labels.at(i) != nullptr && labels.at(i)->name() == zel_UcString(type))
                    found = labels.at(i);
        }
    if (found == nullptr) {
        properties.addWord(zel_UcString(L"P_name"));
        titles.addWord(zel_UcString(zpm::text(L"P_name").c_str()));
        return;
    }
    const zel_TokenString& columns = found->getTableProperties();
    const std::wstring suffix = L"_" + std::wstring(zel_UcString(type).asWChar());
    for (int i = 0; i < columns.wordNumber(); ++i) {
        const std::wstring name = zel_UcString(columns.word(i).asChar()).asWChar();
        properties.addWord(zel_UcString(name.c_str()));
        const std::wstring key = name + suffix;
        const std::wstring title = zpm::text(key.c_str());
        titles.addWord(zel_UcString(title != key ? title.c_str() : name.c_str()));
    }
}

void zel_ProjectInfo::onAddUser(VMenuItem&)
{
    addMembers(MemberKind::User);
}
void zel_ProjectInfo::onAddUserGroup(VMenuItem&)
{
    addMembers(MemberKind::Group);
}
void zel_ProjectInfo::onAddRole(VMenuItem&)
{
    addMembers(MemberKind::Role);
}

// What the choice of new members is made from: the link type, the members
// linked already and the candidates offered.
struct zel_ProjectInfo::MemberChoice {
    const char* linkType = nullptr;
    // The identities of the members linked already, looked up in one set.
    std::set<std::wstring> linked;
    zel_WorldObject* userManager = nullptr;
    // The candidates, each line remembering the member it was made for.
    std::vector<std::unique_ptr<zel_TableLine>> lines;
    std::vector<zel_WorldObject*> lineMember;
    vc_Collection<zel_PropertyObject> offered;
};

bool zel_ProjectInfo::isMemberKind(MemberKind kind, zel_WorldObject* o)
{
    if (o == nullptr)
        return false;
    switch (kind) {
    case MemberKind::User:
        return o->is_instance_of(PClassObject<ow_User>::Pointer(), 0) != 0;
    case MemberKind::Group:
        return typeIs(o, "VCS-UGRP");
    case MemberKind::Role:
        return o->is_instance_of(PClassObject<zel_WorldObject>::Pointer(), 0) != 0 && typeIs(o, "VCS-ROLE");
    }
    return false;
}

// A member's identity: its "P_uid" (made from its name when missing) for
// users and groups, its name for roles.
std::wstring zel_ProjectInfo::memberIdentity(MemberKind kind, zel_WorldObject* o)
{
    if (kind == MemberKind::Role)
        return o->name().asWChar();
    if (kind == MemberKind::User)
        return static_cast<ow_User*>(o)->uid().wstr();
    vc_String uid;
    ow_GlobalContext::instance().uidOf(o, uid);
    return uid.wstr();
}

void zel_ProjectInfo::addMembers(MemberKind kind)
{
    if (m_project == nullptr)
        return;
    const bool role = kind == MemberKind::Role;
    MemberChoice choice;
    choice.linkType = role ? "VCS-RLNK" : "VCS-ULNK";

    std::unique_ptr<giu_BusyPhase> busy = std::make_unique<giu_BusyPhase>();
    zel_UcTokenString properties;
    zel_UcTokenString titles;
    tableColumnsForType(choice.linkType, properties, titles);
    zpm::SystemConnection connection;

    collectLinkedMembers(kind, choice);
    if (choice.userManager != nullptr)
        offerMembers(kind, properties, choice);
    busy.reset();
    if (choice.lines.empty()) {
        // The warning is the command's whole answer: the user is told, not
        // only the error file.
        if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager()) {
            const std::wstring warning = zpm::text(role ? L"SYSWARNING_NO_MORE_ROLES" : L"SYSWARNING_NO_MORE_USERS");
            errors->reportWarning(warning.c_str());
            errors->showMessage(warning.c_str());
        }
        return;
    }

    const std::wstring title = zpm::text(role ? L"TITLE_SELROLE" : L"TITLE_SELUSER");
    vc_Collection<zel_PropertyObject> chosen;
    const bool accepted =
        zel_TableDialog::runShared(giu_GuiContext::instance().dialogParent(), [&](zel_TableDialog& dialog) {
            dialog.runSelectionWithLabel(chosen, title.c_str(), choice.offered, titles, properties, 1, -1, false,
                                         false);
        });
    if (!accepted || chosen.count() == 0)
        return;

    giu_BusyPhase linking;
    zel_ObjectManager* objects = giu_sessionObjectManager();
    if (objects == nullptr)
        return;
    bool matched = false;
    bool linked = false;
    // Each chosen line links the member it was made for, not every member
    // that shares its name.
    for (std::size_t l = 0; l < choice.lines.size(); ++l) {
        if (chosen.indexOf(choice.lines[l].get()) < 0)
            continue;
        matched = true;
        linked = linkMember(kind, choice.linkType, choice.lineMember[l], objects) || linked;
    }
    if (matched)
        ow_UserManager::instance()->evaluateProjectRights(ow_GlobalContext::instance().currentProject());
    // A refused creation is told by the object manager; without a default
    // object of the link type it says nothing, and the user chose members
    // that were not linked.
    if (matched && !linked && objects->defaultObjectOfType(choice.linkType) == nullptr)
        if (zel_InfoManager* view = giu_GuiContext::instance().mainView()) {
            const wchar_t* entry = kind == MemberKind::User    ? L"MENU_ADDUSER"
                                   : kind == MemberKind::Group ? L"MENU_ADDUGRP"
                                                               : L"MENU_ADDROLE";
            view->infoBox(zpm::text(entry).c_str(),
                          zpm::text(role ? L"INFO_NO_ROLELINK_DEFINITION" : L"INFO_NO_USERLINK_DEFINITION").c_str());
        }
}

// The user manager of the database network and the identities of the
// members the project links already; an access failure leaves no user
// manager, so that nothing is offered.
void zel_ProjectInfo::collectLinkedMembers(MemberKind kind, MemberChoice& choice)
{
    const char* linkType = choice.linkType;
    try {
        choice.userManager = theDatabase().userManagerObject();
        vc_Collection<zel_PropertyObject> links;
        m_project->collectSubObjectsBySpec(links, ow_LinkKind::STRUCTURE, zel_TokenString(linkType, ";"),
                                           zel_TokenString("", ";"));
        for (std::uint32_t i = 0; i < links.count(); ++i) {
            zel_PropertyObject* link = links.at(i);
            if (link == nullptr || !typeIs(link, linkType))
                continue;
            if (kind == MemberKind::Group && link->getPropertyValue(L"P_isgroupref") != vc_String(L"1"))
                continue;
            choice.linked.insert(kind == MemberKind::Role ? std::wstring(link->name().asWChar())
                                                          : link->getPropertyValue(L"P_uid").wstr());
        }
    } catch (const PError&) {
        zpm::accessFailure(__LINE__);
        choice.userManager = nullptr;
    }
}

// The members of the kind below the user manager that are not linked yet,
// each as a table line with the link type's columns.
void zel_ProjectInfo::offerMembers(MemberKind kind, const zel_UcTokenString& properties, MemberChoice& choice)
{
    vc_Collection<zel_PropertyObject> below;
    try {
        choice.userManager->collectSubObjects(below, ow_LinkKind::STRUCTURE, zel_TypeNumberList(),
                                              zel_TypeNumberList());
    } catch (const PError&) {
        zpm::accessFailure(__LINE__);
    }
    for (std::uint32_t i = 0; i < below.count(); ++i) {
        try {
            auto* o = dynamic_cast<zel_WorldObject*>(below.at(i));
            if (!isMemberKind(kind, o) || choice.linked.count(memberIdentity(kind, o)) != 0)
                continue;
            auto line = std::make_unique<zel_TableLine>(o->name());
            for (int c = 0; c < properties.wordNumber(); ++c) {
                const zel_UcString name = properties.word(c);
                const vc_String value = o->getPropertyValue(name.asWChar());
                line->setPropertyText(vc_String(name.asWChar()), value, true);
            }
            line->setType(o->type().asChar());
            choice.offered.append(line.get());
            choice.lineMember.push_back(o);
            choice.lines.push_back(std::move(line));
        } catch (const PError&) {
            zpm::accessFailure(__LINE__);
        }
    }
}

// The link of one chosen member, stored with the project: its name, the
// member's values the link type has, and for users and groups the member's
// "P_uid".
bool zel_ProjectInfo::linkMember(MemberKind kind, const char* linkType, zel_WorldObject* member,
                                 zel_ObjectManager* objects)
{
    const bool role = kind == MemberKind::Role;
    try {
        zel_WorldObject* link = nullptr;
        {
            // The link is stored with the project, whatever the
            // session's default database is.
            ow_model::DefaultDatabaseSwitch nearProject(m_project);
            link = objects->createObjectOfType(zel_UcString(linkType).asWChar());
        }
        if (link == nullptr)
            return false;
        link->setName(member->name());
        if (kind == MemberKind::Group)
            link->setPropertyText(vc_String(L"P_isgroupref"), vc_String(L"1"), true);
        const std::wstring uid = role ? std::wstring() : memberIdentity(kind, member);
        vc_Collection<zel_Property> values;
        member->getProperties(values, 8);
        bool uidGiven = false;
        for (std::uint32_t v = 0; v < values.count(); ++v) {
            zel_Property* value = values.at(v);
            if (value == nullptr)
                continue;
            const zel_UcString name(value->name().asChar());
            if (zel_OwnedProperty own{link, name}) {
                own->setValue(value->storedUcValue());
                link->setProperty(own.get(), true);
                own.reset();
                if (name == zel_UcString(L"P_uid"))
                    uidGiven = true;
            } else if (!role && name == zel_UcString(L"P_uid")) {
                zel_Property made("P_uid", zel_UcString(uid.c_str()), link);
                link->setPropertyFrom(&made);
                if (zel_OwnedProperty attached{link, zel_UcString(L"P_uid")}) {
                    ow_GlobalContext::instance().ensurePropertyFormat(attached.get());
                }
                uidGiven = true;
            }
        }
        member->deletePropertyList(values);
        // A member whose identity was only just made has no stored
        // "P_uid" among its values: the link still gets it.
        if (!role && !uidGiven)
            link->setPropertyText(vc_String(L"P_uid"), vc_String(uid.c_str()), true);
        m_project->addSubObject(link, ow_LinkKind::STRUCTURE);
        return true;
    } catch (const PError&) {
        zpm::accessFailure(__LINE__);
    }
    return false;
}
