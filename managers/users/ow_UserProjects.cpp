// Source unit owusrmgr: the rights of the user's role in the project's state,
// and the project-level evaluation when a project becomes current.

#include "ow_UserManager.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_User.h"
#include "ow_UserWalks.h"
#include "zel_ErrorManager.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <cwchar>
#include <string>

namespace {

// Connects the system database for the life of the scope when it is not
// connected in this client; what it connected it disconnects again.
class SystemDbScope {
public:
    explicit SystemDbScope(bool wanted = true)
    {
        ow_Database* db = &theDatabase();
        m_name = db->systemDbName();
        if (wanted && !m_name.isEmpty() && !db->isConnected(m_name))
            m_connected = db->connectDatabase(m_name);
    }
    ~SystemDbScope()
    {
        if (m_connected)
            theDatabase().disconnectDatabase(m_name);
    }
    SystemDbScope(const SystemDbScope&) = delete;
    SystemDbScope& operator=(const SystemDbScope&) = delete;

private:
    vc_String m_name;
    bool m_connected = false;
};

vc_String nameOf(zel_PropertyObject* object)
{
    return vc_String(object->name().asWChar());
}

bool isRole(zel_PropertyObject* object)
{
    return object->type() == "VCS-ROLE";
}

// Whether the object holds a user of that name.
bool holdsUserNamed(zel_PropertyObject* object, const zel_UcString& name)
{
    for (zel_PropertyObject* sub : owusr::subObjects(object, nullptr))
        if (dynamic_cast<ow_User*>(sub) && sub->name() == name)
            return true;
    return false;
}

// The role under the user-manager object: by its name, or the first that
// holds the user of that name.
zel_PropertyObject* findRole(zel_PropertyObject* manager, bool byRoleName, const zel_UcString& name)
{
    for (zel_PropertyObject* object : owusr::subObjects(manager, nullptr)) {
        try {
            if (!dynamic_cast<zel_WorldObject*>(object) || !isRole(object))
                continue;
            if (byRoleName ? object->name() == name : holdsUserNamed(object, name))
                return object;
        } catch (const PError& e) {
            owusr::reportAccessFailure(e, object, __LINE__);
        }
    }
    return nullptr;
}

zel_PropertyObject* findStateObject(zel_PropertyObject* role, const zel_UcString& state)
{
    for (zel_PropertyObject* object : owusr::subObjects(role, nullptr)) {
        try {
            if (dynamic_cast<zel_WorldObject*>(object) && object->name() == state)
                return object;
        } catch (const PError& e) {
            owusr::reportAccessFailure(e, object, __LINE__);
        }
    }
    return nullptr;
}

vc_String accountLabel(const char* name)
{
    return zel_LangInterface::langStr(vc_String(name) + vc_String(L"_VCS-CACC"));
}

constexpr ow_UserManager::Right kRoleRights[] = {
    ow_UserManager::ADDUSERS,         ow_UserManager::CHECK_DOC,     ow_UserManager::APPR_DOC,
    ow_UserManager::CHANGE_STATE,     ow_UserManager::CHANGE_ISSUED, ow_UserManager::SETPRJSTATE,
    ow_UserManager::RESETSTATEFIELDS, ow_UserManager::REVPROJECT,
};

constexpr uint32_t kRoleDecides = 4;

}  // namespace

// --- role and project-state rights -------------------------------------------------------------------------

void ow_UserManager::applyRoleValue(zel_PropertyObject* role, Right right)
{
    if (!(m_rights[right] & kRoleDecides))
        return;
    const char* name = rightName(right);
    zel_OwnedProperty value(role, zel_UcString(name));
    if (!value)
        return;
    const int number = owusr::intValue(value.get());
    // The role's value becomes the word: its bit 0 grants the right.
    const uint32_t word = static_cast<uint32_t>(number);
    m_rights[right] = word;
    if (right == ADDUSERS)
        grantLinkTypeRights((word & 1u) != 0);
    setRightDisplayValue(owusr::rightLabel(name), owusr::formattedValue(value.get()));
}

void ow_UserManager::applyStateAccounts(zel_PropertyObject* container)
{
    if (zel_OwnedProperty access{container, zel_UcString(L"GACCOUNT")}) {
        m_defaultRights = owusr::accessBits(owusr::intValue(access.get()));
        setRightDisplayValue(accountLabel("GACCOUNT"), owusr::formattedValue(access.get()));
    }
    static const struct {
        const char* name;
        int bit;
    } kSwitches[] = {{"CREATEACCOUNT", 4}, {"DELETEACCOUNT", 8}, {"LINKACCOUNT", 16}};
    for (const auto& entry : kSwitches) {
        zel_OwnedProperty value(container, zel_UcString(entry.name));
        if (!value)
            continue;
        if (owusr::switchOn(owusr::intValue(value.get())))
            m_defaultRights |= entry.bit;
        setRightDisplayValue(accountLabel(entry.name), owusr::formattedValue(value.get()));
    }
    loadClassAccounts(container);
    loadGroupAccounts(container);
}

void ow_UserManager::applyRoleRights(bool byRoleName, const zel_UcString& name, const zel_UcString& state)
{
    resetAccounts();
    SystemDbScope connection;
    zel_PropertyObject* manager = theDatabase().userManagerObject();
    if (!manager)
        return;
    bool stateApplied = false;
    try {
        if (zel_PropertyObject* role = findRole(manager, byRoleName, name)) {
            for (Right right : kRoleRights)
                applyRoleValue(role, right);
            if (zel_PropertyObject* stateObject = findStateObject(role, state)) {
                if (zel_PropertyObject* container = owusr::firstSubObject(stateObject)) {
                    stateApplied = true;
                    applyStateAccounts(container);
                }
            }
        }
    } catch (const PError& e) {
        owusr::reportAccessFailure(e, manager, __LINE__);
    }
    if (stateApplied || isAdministrator())
        return;
    setDefaultRightsReadOnly();
    zel_ReportScope scope(false);
    if (scope)
        scope->showText(zel_LangInterface::langStr(vc_String(L"INFO_PRJSTATE_NOTIN_ROLE")).asWChar());
}

// --- the project-level evaluation --------------------------------------------------------------------------

namespace {

// A uid matches the current user only when the user has one: the empty
// identity of a process without login is nobody's.
bool isCurrentUid(const vc_String& uid, const vc_String& current)
{
    return !current.isEmpty() && uid == current;
}

vc_TokenString* newEntry(const vc_String& firstWord)
{
    auto* entry = new vc_TokenString();
    entry->addWord(firstWord);
    return entry;
}

void renameTo(zel_PropertyObject* link, const zel_UcString& name)
{
    if (link->name() != name)
        link->setName(name);
}

}  // namespace

void ow_UserManager::evaluateProjectRights(zel_PropertyObject* project)
{
    m_projectMember = 0;
    m_projectUserNames.assign(vc_String());
    m_projectUserUids.assign(vc_String());
    m_projectGroupEntries.clearAndDestroy();
    m_projectRoleEntries.clearAndDestroy();
    // The access lists read these as the user's roles now: a role of a
    // project opened before must admit nothing in this one.
    m_projectRoleNames.assign(vc_String());
    if (!project)
        return;

    clearProjectStateCache();
    const vc_String stateText = project->getPropertyValue(L"P_prjstate");
    const zel_UcString state(stateText.asWChar());

    // The roles the project gives its users.
    const owusr::ObjectList roleLinks = owusr::subObjects(project, "VCS-RLNK");
    for (zel_PropertyObject* roleLink : roleLinks) {
        const vc_String roleName = nameOf(roleLink);
        vc_TokenString* entry = m_projectRoleEntries.append(newEntry(roleName));
        for (zel_PropertyObject* link : owusr::subObjects(roleLink, "VCS-ULNK")) {
            const vc_String uid = owusr::uidOf(link);
            if (isCurrentUid(uid, m_currentUserUid)) {
                renameTo(link, m_currentUserName);
                entry->addWord(nameOf(link));
                entry->addWord(uid);
                applyRoleRights(true, roleLink->name(), state);
                if (!m_projectRoleNames.hasWord(roleName))
                    m_projectRoleNames.addWord(roleName);
                m_projectMember = 1;
                if (zel_Property* saveTime = link->getStoredProperty(zel_String("SAVETIME"))) {
                    setAutosaveInterval(owusr::intValue(saveTime));
                    link->deleteProperty(saveTime);
                }
            } else {
                entry->addWord(nameOf(link));
                entry->addWord(uid);
            }
        }
    }

    // Users and groups linked to the project directly.
    const owusr::ObjectList links = owusr::subObjects(project, "VCS-ULNK");
    int matchedGroup = -1;
    vc_TokenString matchedGroups;
    auto matched = [&](zel_PropertyObject* link) {
        m_projectMember = 1;
        if (zel_Property* saveTime = link->getStoredProperty(zel_String("SAVETIME"))) {
            setAutosaveInterval(owusr::intValue(saveTime));
            link->deleteProperty(saveTime);
        }
        // A project without roles states the rights on its links.
        if (roleLinks.empty()) {
            resetAccounts();
            m_rightDisplay.assign(vc_String());
            evaluateRights(link, matchedGroup != -1 ? &matchedGroups : nullptr);
        }
    };
    for (zel_PropertyObject* link : links) {
        if (!link->getPropertyValue(L"P_isgroupref").isEmpty())
            continue;
        const vc_String uid = owusr::uidOf(link);
        m_projectUserNames.addWord(nameOf(link));
        m_projectUserUids.addWord(uid);
        if (isCurrentUid(uid, m_currentUserUid)) {
            renameTo(link, m_currentUserName);
            matched(link);
        }
    }
    for (zel_PropertyObject* link : links) {
        if (link->getPropertyValue(L"P_isgroupref").isEmpty())
            continue;
        const vc_String uid = owusr::uidOf(link);
        vc_TokenString* entry = m_projectGroupEntries.append(newEntry(nameOf(link)));
        entry->addWord(uid);
        groupEntryByUid(uid, *entry);
        const int index = uid.isEmpty() ? -1 : m_groupUids.findWord(uid);
        if (index < 0)
            continue;
        matchedGroup = index;
        matchedGroups.addWord(uid);
        renameTo(link, zel_UcString(m_groupNames.word(index).asWChar()));
        matched(link);
    }

    ow_Database* db = &theDatabase();
    const zel_String loid = db->loidText(project);

    // Restricted to the groups the project names, or no longer restricted.
    if ((matchedGroup != -1 || m_groupRestricted) && m_groupUids.wordNumber() > 1) {
        SystemDbScope connection(!(loid == m_evaluatedProject));
        try {
            if (auto* user = dynamic_cast<ow_User*>(db->objectFromLoid(m_currentUserLoid))) {
                m_rightDisplay.assign(vc_String());
                if (matchedGroup != -1) {
                    evaluateRights(user, &matchedGroups);
                    m_groupRestricted = 1;
                } else {
                    evaluateRights(user, nullptr);
                    m_groupRestricted = 0;
                }
            }
        } catch (const PError& e) {
            owusr::reportAccessFailure(e, project, __LINE__);
        }
    }
    m_evaluatedProject = loid;

    if (isAdministrator()) {
        applyRoleRights(false, m_currentUserName, state);
        m_projectMember = 1;
    }
}

void ow_UserManager::permittedProjectStates(zel_PropertyObject* project, vc_Collection<zel_UcString>& states,
                                            const zel_String*)
{
    if (!project)
        return;
    const vc_String projectName = nameOf(project);
    if (!projectName.isEmpty() && projectName == m_cachedProjectName) {
        for (std::uint32_t i = 0; i < m_cachedStates.count(); ++i)
            states.append(new zel_UcString(*m_cachedStates.at(i)));
        return;
    }
    const owusr::ObjectList roleLinks = owusr::subObjects(project, "VCS-RLNK");
    if (roleLinks.empty())
        return;
    SystemDbScope connection;
    const vc_String current = project->getPropertyValue(L"P_prjstate");
    zel_PropertyObject* manager = theDatabase().userManagerObject();
    if (manager) {
        for (zel_PropertyObject* object : owusr::subObjects(manager, nullptr)) {
            try {
                if (!dynamic_cast<zel_WorldObject*>(object))
                    continue;
                for (zel_PropertyObject* roleLink : roleLinks) {
                    if (roleLink->name() != object->name())
                        continue;
                    for (zel_PropertyObject* stateObject : owusr::subObjects(object, "VCS-STAT")) {
                        const zel_UcString& name = stateObject->name();
                        if (vc_String(name.asWChar()) == current)
                            continue;
                        bool listed = false;
                        for (std::uint32_t i = 0; i < states.count() && !listed; ++i)
                            listed = *states.at(i) == name;
                        if (!listed)
                            states.append(new zel_UcString(name));
                    }
                }
            } catch (const PError& e) {
                owusr::reportAccessFailure(e, object, __LINE__);
            }
        }
    }
    m_cachedStates.clearAndDestroy();
    for (std::uint32_t i = 0; i < states.count(); ++i)
        m_cachedStates.append(new zel_UcString(*states.at(i)));
    m_cachedProjectName = projectName;
}

void ow_UserManager::clearProjectStateCache()
{
    m_cachedProjectName = vc_String();
    m_cachedStates.clearAndDestroy();
}

namespace user_read_rights {

// The read bit of a role state's account container: the first class account
// ("VCS-CACC") of the type, else the container's own access value, else
// every right.
bool containerGrantsRead(zel_PropertyObject* container, const std::string& type)
{
    int bits = 31;
    std::wstring text;
    if (propertyText(container, L"GACCOUNT", text))
        bits = owusr::accessBits(int(std::wcstol(text.c_str(), nullptr, 10)));
    for (zel_PropertyObject* account : owusr::subObjects(container, "VCS-CACC")) {
        std::wstring accountType;
        if (!propertyText(account, L"OBJECTTYPE", accountType) || vc_String(accountType.c_str()).asChar() != type)
            continue;
        bits = 0;
        if (zel_OwnedProperty access{account, zel_UcString(L"GACCOUNT")}) {
            bits = owusr::accessBits(owusr::intValue(access.get()));
        }
        break;
    }
    return (bits & 1) != 0;
}

// The name of the role the project gives the user (by the user link's name
// or uid); empty when it gives none.
std::wstring projectRoleOf(zel_PropertyObject* project, const std::wstring& user, const std::wstring& uid)
{
    for (zel_PropertyObject* roleLink : owusr::subObjects(project, "VCS-RLNK")) {
        for (zel_PropertyObject* link : owusr::subObjects(roleLink, "VCS-ULNK")) {
            std::wstring linkUid;
            propertyText(link, L"P_uid", linkUid);
            if (link->name().asWChar() == user || (!uid.empty() && linkUid == uid))
                return roleLink->name().asWChar();
        }
    }
    return std::wstring();
}

}  // namespace user_read_rights

bool ow_UserManager::mayUserReadType(zel_PropertyObject* userManagerObject, zel_PropertyObject* project,
                                     const std::wstring& user, const std::wstring& uid, const std::string& type)
{
    if (!project || !userManagerObject)
        return true;
    const std::wstring role = user_read_rights::projectRoleOf(project, user, uid);
    if (role.empty())
        return true;
    std::wstring state;
    propertyText(project, L"P_prjstate", state);
    for (zel_PropertyObject* roleObject : owusr::subObjects(userManagerObject, "VCS-ROLE")) {
        if (roleObject->name().asWChar() != role)
            continue;
        for (zel_PropertyObject* stateObject : owusr::subObjects(roleObject, nullptr)) {
            if (!dynamic_cast<zel_WorldObject*>(stateObject) || stateObject->name().asWChar() != state)
                continue;
            zel_PropertyObject* container = owusr::firstSubObject(stateObject);
            return !container || user_read_rights::containerGrantsRead(container, type);
        }
        return true;
    }
    return true;
}
