// vskr_menudump: prints the popup menus the system builds for the objects of
// a project, as a user sees them.
//
//   vskr_menudump [-user <name>] [-readonly] [-type <code>]... <database> <project>
//
// Reads the environment as the benchmark does (VOSKARE_INI, VERSANT_DB,
// VERSANT_DBID), connects the database, finds the project by its name and
// prints, each under a line "== <type code> <name>", the popup menu of the
// database's root projects, of the project, of the objects below it
// (project, structure and composite links, each object once, depth first;
// only those of the -type codes when any are given), of the database's waste
// baskets and delete pools, and of the entries of the database network. The
// menus are built as the popup dialog builds them and printed with their
// language keys: one line per entry, " (greyed)" after a disabled one,
// " (checked)" after a checked one, "--" for a separator, the entries of a
// submenu indented by two blanks.
//
// -user logs the user of that name (from the system database) in: its named
// rights, then its rights in the project as its project role gives them
// (class accounts included); without it the rights are those of an
// administrator login. -readonly makes the session read-only. Nothing is
// written into the database.

#include "PClass.h"
#include "PError.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "giu_MenuDump.h"
#include "giu_PopupUtil.h"
#include "kit.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_DeletePool.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_User.h"
#include "ow_UserManager.h"
#include "ow_WasteBasket.h"
#include "schema_registration.h"
#include "tool_common.h"
#include "tool_session.h"
#include "vc_Collection.h"
#include "vc_String.h"
#include "zel_Dialog.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_RootProject.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t* text)
{
    return std::string(vc_String(text).asChar());
}

template <class T>
std::vector<zel_PropertyObject*> objectsOfClass(const vc_String& database)
{
    std::vector<zel_PropertyObject*> found;
    PLinkVstr objects = PClassObject<T>::Pointer()->select(database.asChar(), 1, PPredicate());
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (auto* object = static_cast<T*>(objects[i].get()))
            found.push_back(object);
    return found;
}

ow_User* userNamed(const vc_String& systemDb, const vc_String& name)
{
    for (zel_PropertyObject* object : objectsOfClass<ow_User>(systemDb))
        if (vc_String(object->name().asWChar()).compare(name, 0) == 0)
            return static_cast<ow_User*>(object);
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    zel_startUp();
    return tools::run("vskr_menudump", "[-user <name>] [-readonly] [-type <code>]... <database> <project>", [&] {
        const std::vector<std::string> a = tools::argumentsOf(argc, argv);
        std::string userName;
        bool readOnly = false;
        std::vector<std::string> types;
        std::size_t i = 0;
        for (; i < a.size(); ++i) {
            if (a[i] == "-readonly") {
                readOnly = true;
            } else if ((a[i] == "-user" || a[i] == "-type") && i + 1 < a.size()) {
                const std::string value = tools::plainArgument(a[i + 1], a[i] == "-user" ? "the user" : "the type");
                if (a[i] == "-user")
                    userName = value;
                else
                    types.push_back(value);
                ++i;
            } else {
                break;
            }
        }
        if (a.size() != i + 2)
            throw tools::UsageError{"the arguments are the options, the database and the project"};
        const vc_String dbName(tools::databaseArgument(a[i]).c_str());
        const vc_String projectName(tools::plainArgument(a[i + 1], "the project name").c_str());

        ow_Database& database = *getDatabaseMgr()->getDatabase();
        database.initDatabaseEnvironment();
        database.openSession();
        // The session ends here on every way out, without a commit.
        tools::SessionEnd sessionEnd{database};
        zel_Project* project = tools::connectedProject(database, dbName, projectName);
        database.setDefaultDatabase(dbName);
        const vc_String systemDb = database.systemDbName();
        const bool network = !systemDb.isEmpty() && database.connectDatabase(systemDb);

        ow_UserManager& users = *ow_UserManager::instance();
        users.evaluateRights(nullptr, nullptr);
        if (!userName.empty()) {
            ow_User* user = network ? userNamed(systemDb, vc_String(userName.c_str())) : nullptr;
            if (user == nullptr)
                throw PError(PError::BadArgument, "no user " + userName);
            users.setCurrentUser(database.loidText(user), user->name(), user->uid().asWChar());
            users.evaluateRights(user, nullptr);
        }
        ow_GlobalContext::instance().setCurrentProject(project, true);
        ow_KernelState::instance().setReadOnly(readOnly);
        // The menus show their keys.
        zel_LangInterface::clear();

        std::vector<zel_PropertyObject*> shown = objectsOfClass<zel_RootProject>(dbName);
        shown.push_back(project);
        vc_Collection<zel_PropertyObject> below;
        project->collectSubObjectsDeep(below, ow_LinkKind::PROJECT | ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE,
                                       zel_TypeNumberList(), zel_TypeNumberList(), -1);
        for (std::uint32_t k = 0; k < below.count(); ++k) {
            zel_PropertyObject* object = below.at(k);
            bool wanted = types.empty();
            for (const std::string& type : types)
                wanted = wanted || object->type() == type.c_str();
            if (wanted && object != project)
                shown.push_back(object);
        }
        for (zel_PropertyObject* object : objectsOfClass<ow_WasteBasket>(dbName))
            shown.push_back(object);
        for (zel_PropertyObject* object : objectsOfClass<ow_DeletePool>(dbName))
            shown.push_back(object);
        if (network)
            for (zel_PropertyObject* object : objectsOfClass<ow_DbNetwork>(systemDb))
                shown.push_back(object);

        zel_PopupDialog window(nullptr);
        giu_PopupUtil util;
        std::string text;
        for (zel_PropertyObject* object : shown) {
            VPopupMenu menu;
            util.fillPopupMenu(&window, 0, 0, &menu, object);
            text += "== " + std::string(object->type().asChar()) + " " + utf8(object->name().asWChar()) + "\n";
            text += giu_menuDump(menu);
        }
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);

        ow_KernelState::instance().setReadOnly(false);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        database.closeSession(false);
    });
}
