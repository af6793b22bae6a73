// The menu dump of a whole project, as the menu-dump tool prints it: the
// root project, the project, its plant objects, the waste basket, the delete
// pool and the entries of the database network, for an administrator and
// for a user without named rights whose rights on pipes come from the class
// accounts of the role the project gives her.

#include "popup_test_world.h"

#include "giu_MenuDump.h"
#include "ow_DbNetwork.h"
#include "ow_DeletePool.h"
#include "ow_User.h"
#include "ow_WasteBasket.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"
#include "zel_RootProject.h"

#include <gtest/gtest.h>

#include <string>

namespace giu_MenuDump_test_cpp {

const wchar_t kUid[] = L"u-anna";

class MenuDumpTest : public popuptest::PopupWorld {
protected:
    void SetUp() override
    {
        PopupWorld::SetUp();
        view = std::make_unique<infotest::MainViewScope>();
        database = db->defaultDatabaseName();
        auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
        root->setName(zel_UcString(L"plant"));
        project->setName(zel_UcString(L"P-100"));
        world("ZEL-PIPE")->setName(zel_UcString(L"pipe 1"));
        world("ZEL-TANK")->setName(zel_UcString(L"tank 1"));
        new (PClassObject<ow_WasteBasket>::Pointer()) ow_WasteBasket;
        new (PClassObject<ow_DeletePool>::Pointer()) ow_DeletePool;
        ow_DbNetwork* domain = ow_DbNetwork::createEntry(zel_String("VCS-DOM"), zel_UcString(L"plant"));
        ow_DbNetwork* host = ow_DbNetwork::createEntry(zel_String("VCS-NODE"), zel_UcString(L"srv1"));
        domain->addSubObject(host, ow_LinkKind::STRUCTURE);

        // anna, a designer in the project: the designer's state "S" lets
        // her read and change pipes only.
        auto* anna = inSystem<ow_User>();
        anna->setName(zel_UcString(L"anna"));
        set(anna, "P_uid", kUid);
        for (const char* right : {"ADMINISTRATOR", "CREATEDATABASE", "CHANGE_FORMAT", "SETVISIBILITY"})
            set(anna, right, L"0");
        hold(userManager, anna);
        loadAccounts(L"31", {{"ZEL-PIPE", L"3"}});
        zel_WorldObject* designer = systemObject("VCS-ROLE", L"designer");
        hold(userManager, designer);
        zel_WorldObject* state = systemObject("VCS-STAT", L"S");
        zel_WorldObject* accounts = systemObject("VCS-ACON", L"accounts");
        set(accounts, "GACCOUNT", L"31");
        zel_WorldObject* pipes = systemObject("VCS-CACC", L"pipes");
        set(pipes, "OBJECTTYPE", L"ZEL-PIPE");
        set(pipes, "GACCOUNT", L"3");
        hold(accounts, pipes);
        hold(state, accounts);
        hold(designer, state);
        set(project, "P_prjstate", L"S");
        zel_WorldObject* roleLink = world("VCS-RLNK");
        roleLink->setName(zel_UcString(L"designer"));
        zel_WorldObject* userLink = world("VCS-ULNK");
        userLink->setName(zel_UcString(L"anna"));
        set(userLink, "P_uid", kUid);
        hold(roleLink, userLink);
        asAdministrator();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        view.reset();
        PopupWorld::TearDown();
    }
    // As the tool does: the user logged in, then the project made current.
    std::string dump(const wchar_t* user)
    {
        if (user != nullptr) {
            EXPECT_TRUE(giu_logInMenuUser(db->systemDbName(), vc_String(user)));
        }
        ow_GlobalContext::instance().setCurrentProject(project, true);
        zel_LangInterface::clear();
        const std::string text = giu_dumpProjectMenus(database, project, {"ZEL-PIPE", "ZEL-TANK"}, db->systemDbName());
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        return text;
    }

    std::unique_ptr<infotest::MainViewScope> view;
    vc_String database;
};

TEST_F(MenuDumpTest, AProjectsMenusPerUser)
{
    popuptest::expectGolden("projectmenus_administrator.txt", dump(nullptr));
    popuptest::expectGolden("projectmenus_designer.txt", dump(L"ANNA"));
    EXPECT_FALSE(giu_logInMenuUser(db->systemDbName(), vc_String(L"nobody")));
    // The role the project gives her decides her rights on pipes.
    ow_GlobalContext::instance().setCurrentProject(project, true);
    const ow_UserManager& users = *ow_UserManager::instance();
    EXPECT_EQ(users.mayDelete(zel_String("ZEL-PIPE")), 0);
    EXPECT_NE(users.mayDelete(zel_String("ZEL-TANK")), 0);
}

}  // namespace giu_MenuDump_test_cpp
