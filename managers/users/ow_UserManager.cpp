// Source unit owusrmgr: the user manager record, the current user and the
// user directory of the database network.

#include "ow_UserManager.h"

#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_User.h"
#include "ow_UserWalks.h"
#include "vc_Environment.h"
#include "zel_ErrorReport.h"
#include "zel_Property.h"
#include "zel_PropertyObject.h"

namespace {

bool isApplicationHalvard()
{
    return ow_GlobalContext::instance().applicationName() == "Halvard";
}

vc_String nameOf(zel_PropertyObject* object)
{
    return vc_String(object->name().asWChar());
}

vc_TokenString* newEntry(const vc_String& firstWord)
{
    auto* entry = new vc_TokenString();
    entry->addWord(firstWord);
    return entry;
}

}  // namespace

ow_UserManager* ow_UserManager::instance()
{
    static ow_UserManager* manager = new ow_UserManager();
    return manager;
}

ow_UserManager::ow_UserManager()
{
    m_rights[USE_INPUTFORMS] = 1;
}

ow_UserManager::~ow_UserManager()
{
    m_cachedStates.clearAndDestroy();
    m_rightNames.clearAndDestroy();
    m_rightValues.clearAndDestroy();
    m_roleEntries.clearAndDestroy();
    m_groupEntries.clearAndDestroy();
    m_projectGroupEntries.clearAndDestroy();
    m_projectRoleEntries.clearAndDestroy();
}

// --- the current user --------------------------------------------------------------------------------------

void ow_UserManager::setCurrentUser(const zel_String& loid, const zel_UcString& name, const wchar_t* uid)
{
    m_currentUserLoid = loid;
    m_currentUserName = name;
    m_currentUserUid = vc_String(uid ? uid : L"");
    loadCurrentUserGroups();
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_USERID"), m_currentUserUid);
    loadUserDirectory();
    if (isApplicationHalvard())
        loadNetworkProjectLists();
}

void ow_UserManager::forgetCurrentUser()
{
    m_userPropertiesLoaded = false;
    m_userProperties.clear();
    m_autosaveInterval = 0;
    for (uint32_t& word : m_rights)
        word = 0;
    m_rights[USE_INPUTFORMS] = 1;
    m_userAddUsers = 0;
    m_projectMember = 0;
    clearProjectStateCache();
    for (vc_TokenString* list : {&m_groupNames, &m_projectRoleNames, &m_groupUids, &m_rightDisplay, &m_allUserNames,
                                 &m_allUserUids, &m_projectUserNames, &m_projectUserUids})
        list->assign(vc_String());
    m_currentUserLoid = zel_String();
    m_currentUserName = zel_UcString();
    m_currentUserUid = vc_String();
    m_groupRestricted = 0;
    m_evaluatedProject = zel_String();
    for (vc_Collection<vc_String>* list : {&m_rightNames, &m_rightValues})
        list->clearAndDestroy();
    for (vc_Collection<vc_TokenString>* list :
         {&m_roleEntries, &m_groupEntries, &m_projectGroupEntries, &m_projectRoleEntries})
        list->clearAndDestroy();
    resetAccounts();
    m_savedDefaultRights = m_defaultRights;
}

void ow_UserManager::loadCurrentUserGroups()
{
    zel_PersistentObject* object = theDatabase().objectFromLoid(m_currentUserLoid);
    auto* user = dynamic_cast<ow_User*>(object);
    if (!user)
        return;
    for (zel_PropertyObject* group : owusr::majorObjects(user, "VCS-UGRP")) {
        try {
            m_groupNames.addWord(nameOf(group));
            m_groupUids.addWord(owusr::uidOf(group));
        } catch (const PError& e) {
            owusr::reportAccessFailure(e, group, __LINE__);
        }
    }
}

int ow_UserManager::reloadCurrentUser(const zel_String& loid)
{
    m_currentUserLoid = loid;
    // Until the user is found, the environment knows the user by the LOID.
    vc_Environment::setUserName(vc_String(loid.asChar()));
    const vc_String domain = vc_Environment::getRegUserVar(vc_String(), vc_String(L"LAST_DOMAIN"));
    if (domain.isEmpty())
        return 0;
    vc_Environment::setEnvSection(domain);
    ow_Database* db = &theDatabase();
    db->initDatabaseEnvironment();
    if (!db->databaseExists(db->systemDbName()) || !db->databaseExists(db->definitionDbName()))
        return 0;
    db->openSession();
    db->connectDatabase(db->systemDbName());

    int result = 0;
    try {
        if (auto* user = dynamic_cast<ow_User*>(db->objectFromLoid(loid))) {
            vc_Environment::setUserName(vc_String(user->name().asWChar()));
            m_currentUserName = user->name();
            m_currentUserUid = user->uid();
            loadCurrentUserGroups();
            if (zel_Property* saveTime = user->getStoredProperty(zel_String("SAVETIME"))) {
                setAutosaveInterval(owusr::intValue(saveTime));
                user->deleteProperty(saveTime);
            }
            evaluateRights(user, nullptr);
            loadUserDirectory();
            result = 1;
        }
    } catch (const PError& e) {
        owusr::reportAccessFailure(e, nullptr, __LINE__);
    }
    db->disconnectDatabase(db->systemDbName());
    return result;
}

// --- the user directory ------------------------------------------------------------------------------------

void ow_UserManager::loadUserDirectory()
{
    zel_PropertyObject* manager = theDatabase().userManagerObject();
    if (!manager)
        return;
    for (zel_PropertyObject* object : owusr::subObjects(manager, nullptr)) {
        vc_TokenString* entry = nullptr;
        try {
            if (auto* user = dynamic_cast<ow_User*>(object)) {
                m_allUserNames.addWord(nameOf(user));
                m_allUserUids.addWord(user->uid());
                continue;
            }
            const zel_String& type = object->type();
            if (type == "VCS-UGRP") {
                entry = m_groupEntries.append(newEntry(nameOf(object)));
                entry->addWord(owusr::uidOf(object));
            } else if (type == "VCS-ROLE") {
                entry = m_roleEntries.append(newEntry(nameOf(object)));
            } else {
                continue;
            }
            for (zel_PropertyObject* member : owusr::subObjects(object, "VCS-USER")) {
                if (auto* user = dynamic_cast<ow_User*>(member)) {
                    entry->addWord(nameOf(user));
                    entry->addWord(user->uid());
                }
            }
        } catch (const PError& e) {
            // The entry begun for a group or role keeps the members read so far.
            owusr::reportAccessFailure(e, object, __LINE__);
        }
    }
}

void ow_UserManager::groupEntryByUid(const vc_String& uid, vc_TokenString& entry) const
{
    for (std::uint32_t i = 0; i < m_groupEntries.count(); ++i) {
        const vc_TokenString* group = m_groupEntries.at(i);
        if (group && group->word(1) == uid) {
            entry = *group;
            return;
        }
    }
}

void ow_UserManager::loadNetworkProjectLists()
{
    zel_PropertyObject* manager = theDatabase().userManagerObject();
    if (!manager)
        return;
    for (zel_PropertyObject* role : owusr::subObjects(manager, "VCS-ROLE")) {
        try {
            vc_TokenString* entry = m_projectRoleEntries.append(newEntry(nameOf(role)));
            for (zel_PropertyObject* member : owusr::subObjects(role, "VCS-USER")) {
                entry->addWord(nameOf(member));
                entry->addWord(owusr::uidOf(member));
            }
        } catch (const PError& e) {
            owusr::reportAccessFailure(e, role, __LINE__);
        }
    }
    const owusr::ObjectList members = owusr::subObjects(manager, nullptr);
    for (zel_PropertyObject* object : members) {
        if (object->type() != "VCS-USER")
            continue;
        m_projectUserNames.addWord(nameOf(object));
        m_projectUserUids.addWord(owusr::uidOf(object));
    }
    for (zel_PropertyObject* object : members) {
        if (object->type() != "VCS-UGRP")
            continue;
        const vc_String uid = owusr::uidOf(object);
        vc_TokenString* entry = m_projectGroupEntries.append(newEntry(nameOf(object)));
        entry->addWord(uid);
        groupEntryByUid(uid, *entry);
    }
}

// --- the rest of the record --------------------------------------------------------------------------------

void ow_UserManager::rightLists(vc_Collection<vc_String>*& names, vc_Collection<vc_String>*& values)
{
    names = &m_rightNames;
    values = &m_rightValues;
}
