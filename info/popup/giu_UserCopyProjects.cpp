// The copy of users, groups and roles into the projects of chosen project
// databases.
#include "giu_UserCopy.h"

#include "PClass.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DirtyHelper.h"
#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_TokenString.h"

#include <string>
#include <vector>

namespace giu_UserCopyProjects_cpp {

using Objects = vc_Collection<zel_PropertyObject>;

void report(const wchar_t* key, const vc_String& database)
{
    if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
        errors->reportFormatted(L"%s %s", zel_LangInterface::langStr(vc_String(key)).asWChar(), database.asWChar());
}

Objects projectsOf(const vc_String& database)
{
    Objects projects;
    PLinkVstr found;
    {
        ow_DirtyHelper keepDirty;
        found = PClassObject<zel_Project>::Pointer()->select(std::string(database.asChar()).c_str(), 0, PPredicate());
    }
    for (std::size_t i = 0; i < found.size(); ++i)
        if (auto* project = static_cast<zel_Project*>(found[i].get()))
            projects.append(project);
    return projects;
}

Objects structureSubObjects(zel_PropertyObject* holder, const char* types)
{
    Objects result;
    holder->collectSubObjectsBySpec(result, ow_LinkKind::STRUCTURE, zel_TokenString(types, ";"),
                                    zel_TokenString("", ";"));
    return result;
}

// Our database engine keeps no server processes per database, so nothing is
// left to stop once a database the copy connected is disconnected again.
void stopServerProcesses(const vc_String&) {}

// One copy: the selection's lists and the answers that hold for the rest of it.
class Copy {
public:
    Copy(const Objects& selection, giu_UserCopyDialogs& dialogs)
        : m_users(giu_UserCopy::filterByType(selection, "VCS-USER")),
          m_roles(giu_UserCopy::filterByType(selection, "VCS-ROLE")),
          m_groups(giu_UserCopy::filterByType(selection, "VCS-UGRP")), m_dialogs(dialogs)
    {}

    int run();

private:
    // false when the user cancelled.
    bool copyInto(zel_Project* project, const vc_String& database);
    void linkWithoutRoles(zel_Project* project, const vc_String& database, Objects& users, Objects& roles,
                          Objects& groups);
    bool several() const { return m_databaseCount > 1 || m_projectCount > 1; }

    const Objects m_users;
    const Objects m_roles;
    const Objects m_groups;
    giu_UserCopyDialogs& m_dialogs;
    std::vector<vc_String> m_rememberedRoles;
    bool m_forAll = false;
    bool m_askedForAll = false;
    bool m_noRoleQuestion = false;
    std::size_t m_databaseCount = 0;
    std::uint32_t m_projectCount = 0;
};

int Copy::run()
{
    const std::vector<vc_String> databases = m_dialogs.chooseDatabases();
    m_databaseCount = databases.size();
    m_dialogs.openProgress();
    const std::size_t stride = databases.size() / 16;
    std::size_t step = 1;
    std::size_t done = 0;
    ow_Database& db = theDatabase();
    for (const vc_String& database : databases) {
        bool connectedHere = false;
        if (!db.isConnected(database)) {
            if (!db.connectDatabase(database)) {
                report(L"ERROR_PDBNOTCONNECT", database);
                continue;
            }
            connectedHere = true;
        }
        // A database this copy connected is given back as it was found,
        // also when the user cancels on its way.
        const auto release = [&] {
            if (!connectedHere)
                return;
            db.disconnectDatabase(database);
            stopServerProcesses(database);
        };
        const Objects projects = projectsOf(database);
        ++done;
        if (stride * step < done)
            ++step;
        m_dialogs.progress(static_cast<int>(step), database);
        if (projects.count() == 0) {
            report(L"ERROR_PDBHASNOPROJECT", database);
            release();
            continue;
        }
        Objects chosen;
        bool counts = true;
        if (m_forAll || projects.count() == 1)
            chosen = projects;
        else
            counts = m_dialogs.chooseObjects(L"TITLE_SELECTPROJECTS", projects, chosen);
        m_projectCount = chosen.count();
        if (m_forAll || (counts && chosen.count() > 0)) {
            for (std::uint32_t i = 0; i < chosen.count(); ++i) {
                auto* project = static_cast<zel_Project*>(
                    giu_UserCopy::findByName(projects, chosen.at(i)->getPropertyValue(L"P_name")));
                if (project == nullptr)
                    continue;
                if (!copyInto(project, database)) {
                    m_dialogs.closeProgress();
                    release();
                    return 0;
                }
            }
        }
        release();
    }
    m_dialogs.progress(100, zel_LangInterface::langStr(vc_String(L"HINT_READY")));
    m_dialogs.closeProgress();
    return 1;
}

bool Copy::copyInto(zel_Project* project, const vc_String& database)
{
    Objects users = m_users;
    Objects roles = m_roles;
    Objects groups = m_groups;
    int answer = 0;
    Objects roleLinks;
    if (users.count() > 0) {
        // A "no" holds for the rest of the copy: the question is not asked again.
        if (!m_forAll && !m_noRoleQuestion)
            answer = m_dialogs.ask(L"ASK_ROLESELECTION", L"TITLE_ASKROLESELECTION");
        if ((answer == 1 || m_forAll) && !m_noRoleQuestion) {
            const zel_TokenString roleLinkType("VCS-RLNK", ";");
            if (roles.count() > 0) {
                Objects present;
                project->collectObjectsOfTypes(roleLinkType, present);
                giu_UserCopy::removePresent(roles, present);
                giu_UserCopy::addReferences(roles, project, project, database, "VCS-RLNK");
            }
            project->collectObjectsOfTypes(roleLinkType, roleLinks);
            if (m_roles.count() == 0 && roleLinks.count() == 0) {
                if (zel_ErrorManager* errors = ow_GlobalContext::instance().errorManager())
                    errors->showText(zel_LangInterface::langStr(vc_String(L"INFO_NOROLEEXISTS")).asWChar());
            }
        }
        if (answer == 2)
            m_noRoleQuestion = true;
        if (answer == 3)
            return false;
    }

    if (m_askedForAll || roleLinks.count() == 0 || (!m_forAll && answer != 1)) {
        linkWithoutRoles(project, database, users, roles, groups);
        return true;
    }

    Objects chosen;
    bool counts = false;
    if (!m_forAll) {
        counts = m_dialogs.chooseObjects(L"TITLE_SELECTROLS", roleLinks, chosen);
        if (counts)
            for (std::uint32_t i = 0; i < chosen.count(); ++i)
                m_rememberedRoles.push_back(chosen.at(i)->getPropertyValue(L"P_name"));
    }
    if (!(counts && chosen.count() > 0) && !m_forAll)
        return true;
    if (!m_forAll && several()) {
        const int all = m_dialogs.ask(L"ASK_ASKFORALLROLESANDUSERS", L"TITLE_ASKFORALLROLESANDUSERS");
        if (all == 1)
            m_forAll = true;
        if (all == 3)
            return false;
    }
    std::vector<zel_PropertyObject*> targets;
    if (m_forAll) {
        for (const vc_String& name : m_rememberedRoles)
            targets.push_back(giu_UserCopy::findByName(roleLinks, name));
    } else {
        for (std::uint32_t i = 0; i < chosen.count(); ++i)
            targets.push_back(giu_UserCopy::findByKey(roleLinks, chosen.at(i)));
    }
    for (zel_PropertyObject* roleLink : targets) {
        if (roleLink == nullptr)
            continue;
        // Each role gets the users not under it yet, whatever the roles
        // before it already held.
        Objects missing = users;
        Objects under;
        const zel_TypeNumberList none;
        roleLink->collectSubObjects(under, ow_LinkKind::STRUCTURE, none, none);
        giu_UserCopy::removeLinked(missing, under);
        giu_UserCopy::addReferences(missing, roleLink, project, database, "VCS-ULNK");
    }
    return true;
}

void Copy::linkWithoutRoles(zel_Project* project, const vc_String& database, Objects& users, Objects& roles,
                            Objects& groups)
{
    if (!m_askedForAll && several()) {
        if (m_dialogs.ask(L"ASK_ASKFORALLROLESANDUSERS", L"TITLE_ASKFORALLROLESANDUSERS") == 1) {
            m_forAll = true;
            m_askedForAll = true;
        }
    }
    const char* linkTypes = "VCS-ULNK;VCS-RLNK";
    giu_UserCopy::removeLinked(users, structureSubObjects(project, linkTypes));
    giu_UserCopy::addReferences(users, project, project, database, "VCS-ULNK");
    giu_UserCopy::removeLinked(roles, structureSubObjects(project, linkTypes));
    giu_UserCopy::addReferences(roles, project, project, database, "VCS-RLNK");
    const Objects links = structureSubObjects(project, linkTypes);
    Objects groupLinks;
    for (std::uint32_t i = 0; i < links.count(); ++i)
        if (links.at(i)->getPropertyValue(L"P_isgroupref").wstr() == L"1")
            groupLinks.append(links.at(i));
    giu_UserCopy::removeLinked(groups, groupLinks);
    giu_UserCopy::addReferences(groups, project, project, database, "VCS-ULNK");
}

}  // namespace giu_UserCopyProjects_cpp

int giu_UserCopy::copyToProjects(const Objects& selection, giu_UserCopyDialogs& dialogs)
{
    giu_UserCopyProjects_cpp::Copy copy(selection, dialogs);
    return copy.run();
}
