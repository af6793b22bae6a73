// Source unit owusrmgr: named rights by name, the queries on the project
// lists and the user directory, and the cache of the users' properties.

#include "ow_UserManager.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_User.h"
#include "ow_UserWalks.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <cwchar>

namespace {

// The position of the first word equal to text, from position from on; -1 when none.
int wordFrom(const vc_TokenString& entry, const vc_String& text, int from)
{
    for (int i = from; i < entry.wordNumber(); ++i)
        if (entry.word(i) == text)
            return i;
    return -1;
}

}  // namespace

bool ow_UserManager::hasRight(const wchar_t* name) const
{
    if (!name)
        return false;
    struct Named {
        const wchar_t* name;
        Right right;
        enum { Flag, ExactWord, Bit0, Never } rule;
    };
    static const Named kRights[] = {
        {L"ADMINISTRATOR", ADMINISTRATOR, Named::Flag},
        {L"ADDUSERS", ADDUSERS, Named::ExactWord},
        {L"CHECK_DOC", CHECK_DOC, Named::Bit0},
        {L"APPR_DOC", APPR_DOC, Named::Bit0},
        {L"CHANGE_STATE", CHANGE_STATE, Named::Bit0},
        {L"CHANGE_ISSUED", CHANGE_ISSUED, Named::Bit0},
        {L"CREATEACCOUNT", CREATEACCOUNT, Named::Never},
        {L"DELETEACCOUNT", DELETEACCOUNT, Named::Never},
        {L"LINKACCOUNT", RightCount, Named::Never},
        {L"CREATECSETS", CREATECSETS, Named::Flag},
        {L"DELETECSETS", DELETECSETS, Named::Flag},
        {L"CREATEPROJECTS", CREATEPROJECTS, Named::Flag},
        {L"DELETEPROJECTS", DELETEPROJECTS, Named::Flag},
        {L"CREATEDATABASE", CREATEDATABASE, Named::Flag},
        {L"DELETEDATABASE", DELETEDATABASE, Named::Flag},
        {L"EDITDICT", EDITDICT, Named::Flag},
        {L"CHANGE_FORMAT", CHANGE_FORMAT, Named::Flag},
        {L"DELETECONFIGS", DELETECONFIGS, Named::Flag},
        {L"FILLFILENAMES", FILLFILENAMES, Named::Flag},
        {L"REVISIONOBJECTS", REVISIONOBJECTS, Named::Flag},
        {L"RESETAUTOMERGE", RESETAUTOMERGE, Named::Flag},
        {L"SETVISIBILITY", SETVISIBILITY, Named::Flag},
        {L"DBARCHIVIMP", DBARCHIVIMP, Named::Flag},
        {L"DBARCHIVEXP", DBARCHIVEXP, Named::Flag},
        {L"SETPRJSTATE", SETPRJSTATE, Named::ExactWord},
        {L"RESETSTATEFIELDS", RESETSTATEFIELDS, Named::ExactWord},
        {L"REVPROJECT", REVPROJECT, Named::ExactWord},
        {L"PROTECTED_DATA", PROTECTED_DATA, Named::Flag},
        {L"ELECTCALCULATIONACCESS", ELECTCALCULATIONACCESS, Named::Flag},
        {L"MECHCALCULATIONACCESS", MECHCALCULATIONACCESS, Named::Flag},
        {L"MPADMINISTRATOR", MPADMINISTRATOR, Named::Flag},
        {L"USE_INPUTFORMS", USE_INPUTFORMS, Named::Flag},
        {L"REMOVECATALOG", REMOVECATALOG, Named::Flag},
        {L"SAVECONFIGS", SAVECONFIGS, Named::Flag},
        {L"TASKCONTAINERADMIN", TASKCONTAINERADMIN, Named::Flag},
    };
    for (const Named& entry : kRights) {
        if (std::wcscmp(entry.name, name) != 0)
            continue;
        switch (entry.rule) {
        case Named::Never:
            return false;
        case Named::ExactWord:
            return rightWord(entry.right) == 1;
        case Named::Bit0:
        case Named::Flag:
            // A word left to a role that has not decided (4) has bit 0 clear.
            return hasRight(entry.right) != 0;
        }
    }
    return false;
}

bool ow_UserManager::projectGroupsOfUser(const vc_String& member, vc_TokenString& groupUids) const
{
    bool added = false;
    for (std::uint32_t i = 0; i < m_projectGroupEntries.count(); ++i) {
        const vc_TokenString* entry = m_projectGroupEntries.at(i);
        if (entry && wordFrom(*entry, member, 2) >= 0) {
            groupUids.addWord(entry->word(1));
            added = true;
        }
    }
    return added;
}

int ow_UserManager::projectRoleOfUser(const vc_String& member, vc_String& role) const
{
    for (std::uint32_t i = 0; i < m_projectRoleEntries.count(); ++i) {
        const vc_TokenString* entry = m_projectRoleEntries.at(i);
        if (entry && wordFrom(*entry, member, 1) >= 0) {
            role = entry->word(0);
            return 1;
        }
    }
    return 0;
}

vc_String ow_UserManager::userNameOfUid(const vc_String& uid) const
{
    const int position = m_allUserUids.findWord(uid);
    return position < 0 ? vc_String() : m_allUserNames.word(position);
}

vc_String ow_UserManager::groupNameOfUid(const vc_String& uid) const
{
    for (std::uint32_t i = 0; i < m_groupEntries.count(); ++i) {
        const vc_TokenString* entry = m_groupEntries.at(i);
        if (entry && entry->word(1) == uid)
            return entry->word(0);
    }
    return uid;
}

int ow_UserManager::projectUsers(vc_TokenString& list) const
{
    list.assign(vc_String());
    const int count = m_projectUserNames.wordNumber();
    for (int i = 0; i < count; ++i) {
        list.addWord(m_projectUserNames.word(i));
        list.addWord(m_projectUserUids.word(i));
    }
    return count;
}

int ow_UserManager::projectGroups(vc_TokenString& list) const
{
    list.assign(vc_String());
    for (std::uint32_t i = 0; i < m_projectGroupEntries.count(); ++i)
        if (const vc_TokenString* entry = m_projectGroupEntries.at(i)) {
            list.addWord(entry->word(0));
            list.addWord(entry->word(1));
        }
    return int(m_projectGroupEntries.count());
}

int ow_UserManager::projectRoles(vc_TokenString& list) const
{
    list.assign(vc_String());
    for (std::uint32_t i = 0; i < m_projectRoleEntries.count(); ++i)
        if (const vc_TokenString* entry = m_projectRoleEntries.at(i))
            list.addWord(entry->word(0));
    return int(m_projectRoleEntries.count());
}

int ow_UserManager::projectGroupMembers(const vc_String& groupUid, vc_TokenString& members) const
{
    members.assign(vc_String());
    for (std::uint32_t i = 0; i < m_projectGroupEntries.count(); ++i) {
        const vc_TokenString* entry = m_projectGroupEntries.at(i);
        if (!entry || entry->word(1) != groupUid)
            continue;
        for (int w = 2; w < entry->wordNumber(); ++w)
            members.addWord(entry->word(w));
        return entry->wordNumber();
    }
    return int(m_projectGroupEntries.count());
}

int ow_UserManager::projectRoleMembers(const vc_String& roleName, vc_TokenString& members) const
{
    members.assign(vc_String());
    for (std::uint32_t i = 0; i < m_projectRoleEntries.count(); ++i) {
        const vc_TokenString* entry = m_projectRoleEntries.at(i);
        if (!entry || entry->word(0) != roleName)
            continue;
        for (int w = 1; w < entry->wordNumber(); ++w)
            members.addWord(entry->word(w));
        return entry->wordNumber();
    }
    return int(m_projectRoleEntries.count());
}

void ow_UserManager::loadUserProperties()
{
    ow_Database& db = theDatabase();
    const vc_String system = db.systemDbName();
    bool connected = false;
    if (!db.isConnected(system))
        connected = db.connectDatabase(system);
    if (zel_WorldObject* manager = db.userManagerObject()) {
        for (zel_PropertyObject* object : owusr::subObjects(manager, nullptr)) {
            try {
                auto* user = dynamic_cast<ow_User*>(object);
                if (!user || user->name().length() == 0)
                    continue;
                const std::wstring userName = user->name().asWChar();
                if (m_userProperties.count(userName))
                    continue;  // the first user of a name stays
                std::map<std::wstring, std::wstring> values;
                vc_Collection<zel_Property> listed;
                user->getProperties(listed, 255);
                for (std::uint32_t i = 0; i < listed.count(); ++i) {
                    zel_Property* property = listed.at(i);
                    if (!property)
                        continue;
                    const zel_String name = property->name();
                    // Only a value the user stores itself: no standard value, no built-in.
                    long position = 0;
                    if (!user->findPropertyIndex(name.asChar(), position))
                        continue;
                    zel_UcString text;
                    property->formattedValueTo(text);
                    values.emplace(vc_String(name.asChar()).wstr(), text.asWChar());
                }
                user->deletePropertyList(listed);
                m_userProperties.emplace(userName, std::move(values));
            } catch (const PError& error) {
                owusr::reportAccessFailure(error, object, __LINE__);
            }
        }
    }
    if (connected)
        db.disconnectDatabase(system);
}

bool ow_UserManager::userPropertyValue(const wchar_t* userName, const wchar_t* propertyName, zel_UcString& value)
{
    if (!m_userPropertiesLoaded) {
        m_userPropertiesLoaded = true;
        loadUserProperties();
    }
    if (!propertyName)
        return false;
    const std::wstring user = userName ? std::wstring(userName) : std::wstring(m_currentUserName.asWChar());
    const auto found = m_userProperties.find(user);
    if (found == m_userProperties.end())
        return false;
    const auto property = found->second.find(propertyName);
    if (property == found->second.end())
        return false;
    value = zel_UcString(property->second.c_str());
    return true;
}
