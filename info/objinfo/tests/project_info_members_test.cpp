// Linking the users, user groups and roles of the database network to a
// project: what is offered, what a chosen line links, and the system
// database's connection around the command.
#include "project_info_world.h"

#include "mi_KitMessageBoxes.h"
#include "ow_Database.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace projectinfotest {
namespace {

class ProjectMembersTest : public ProjectInfoTest {
protected:
    void SetUp() override
    {
        ProjectInfoTest::SetUp();
        // The user manager of the network holds its administrator, who is a
        // member of the project already.
        umgr = systemObject("VCS-UMGR");
        member("VCS-USER", L"admin", L"u-admin");
        link("VCS-ULNK", L"admin", L"u-admin");
        ASSERT_EQ(db->userManagerObject(), umgr);
    }
    zel_WorldObject* member(const char* type, const wchar_t* name, const wchar_t* uid = nullptr)
    {
        zel_WorldObject* made = systemObject(type, umgr);
        made->setName(zel_UcString(name));
        if (uid != nullptr)
            made->setPropertyText(vc_String(L"P_uid"), vc_String(uid), false);
        return made;
    }
    zel_WorldObject* link(const char* type, const wchar_t* name, const wchar_t* uid, bool group = false)
    {
        zel_WorldObject* made = object(type);
        made->setName(zel_UcString(name));
        if (uid != nullptr)
            made->setPropertyText(vc_String(L"P_uid"), vc_String(uid), true);
        if (group)
            made->setPropertyText(vc_String(L"P_isgroupref"), vc_String(L"1"), true);
        prj->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    // Runs the command; the selection table answers by choosing the rows
    // at the positions given (none: cancel). The names offered.
    // A box the command shows afterwards is answered when told.
    std::vector<std::wstring> offer(void (zel_ProjectInfo::*handler)(VMenuItem&), std::vector<int> choose,
                                    bool boxAfter = false)
    {
        std::vector<std::wstring> offered;
        core.script().then([&, choose] {
            auto* dialog = dynamic_cast<zel_TableDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            zel_TableView* table = dialog->tableView();
            for (int i = 0; i < table->rowCount(); ++i)
                offered.emplace_back(table->rowObject(i)->name().asWChar());
            bool extend = false;
            for (int row : choose) {
                table->selectObject(table->rowObject(row), extend, true);
                extend = true;
            }
            core.click(choose.empty() ? dialog->cancelButton()->handle() : dialog->okButton()->handle());
        });
        if (boxAfter)
            core.script().answer(1);
        runOnProject(handler);
        return offered;
    }
    // name|P_uid|P_isgroupref of the project's links of the type, sorted.
    std::vector<std::wstring> links(const char* type)
    {
        std::vector<std::wstring> made;
        for (zel_PropertyObject* l : children(prj, type))
            made.push_back(std::wstring(l->name().asWChar()) + L"|" + value(l, L"P_uid") + L"|" +
                           value(l, L"P_isgroupref"));
        std::sort(made.begin(), made.end());
        return made;
    }

    zel_WorldObject* umgr = nullptr;
};

TEST_F(ProjectMembersTest, UsersLinkedByUidAreNotOfferedAgain)
{
    member("VCS-USER", L"ann", L"u-ann");
    member("VCS-USER", L"bob", L"u-bob");
    member("VCS-USER", L"carl", L"u-carl");
    member("VCS-ROLE", L"engineer");
    link("VCS-ULNK", L"Robert", L"u-bob");
    EXPECT_EQ(offer(&zel_ProjectInfo::onAddUser, {1}), (std::vector<std::wstring>{L"ann", L"carl"}))
        << "bob is linked under another name";
    EXPECT_EQ(links("VCS-ULNK"), (std::vector<std::wstring>{L"Robert|u-bob|", L"admin|u-admin|", L"carl|u-carl|"}));
}

TEST_F(ProjectMembersTest, LinkingReevaluatesTheProjectRights)
{
    member("VCS-USER", L"carl", L"u-carl");
    ow_GlobalContext::instance().setCurrentProject(prj, false);
    ow_UserManager* users = ow_UserManager::instance();
    users->evaluateProjectRights(prj);
    EXPECT_FALSE(users->projectUserUids().hasWord(vc_String(L"u-carl")));
    offer(&zel_ProjectInfo::onAddUser, {0});
    EXPECT_TRUE(users->projectUserUids().hasWord(vc_String(L"u-carl"))) << "the rights are evaluated again";
    for (zel_PropertyObject* l : children(prj, "VCS-ULNK"))
        EXPECT_EQ(l->databaseName(), prj->databaseName()) << "links are stored with the project";
}

TEST_F(ProjectMembersTest, ChoosingOneOfTwoSameNamedUsersLinksOnlyThatOne)
{
    member("VCS-USER", L"dup", L"first");
    member("VCS-USER", L"dup", L"second");
    EXPECT_EQ(offer(&zel_ProjectInfo::onAddUser, {1}).size(), 2u);
    EXPECT_EQ(links("VCS-ULNK"), (std::vector<std::wstring>{L"admin|u-admin|", L"dup|second|"}));
    // The other one is still offered.
    EXPECT_EQ(offer(&zel_ProjectInfo::onAddUser, {}), std::vector<std::wstring>{L"dup"});
}

TEST_F(ProjectMembersTest, GroupsConsiderOnlyGroupLinks)
{
    member("VCS-UGRP", L"ops", L"g-ops");
    member("VCS-UGRP", L"qa", L"g-qa");
    link("VCS-ULNK", L"someone", L"g-ops");       // a user link with the group's uid
    link("VCS-ULNK", L"quality", L"g-qa", true);  // the group linked already
    EXPECT_EQ(offer(&zel_ProjectInfo::onAddUserGroup, {0}), std::vector<std::wstring>{L"ops"});
    EXPECT_EQ(links("VCS-ULNK"),
              (std::vector<std::wstring>{L"admin|u-admin|", L"ops|g-ops|1", L"quality|g-qa|1", L"someone|g-ops|"}));
}

TEST_F(ProjectMembersTest, RolesAreKnownByName)
{
    member("VCS-ROLE", L"engineer");
    member("VCS-ROLE", L"engineer");
    member("VCS-ROLE", L"designer");
    member("VCS-USER", L"ann", L"u-ann");
    link("VCS-RLNK", L"designer", nullptr);
    EXPECT_EQ(offer(&zel_ProjectInfo::onAddRole, {0}), (std::vector<std::wstring>{L"engineer", L"engineer"}));
    EXPECT_EQ(links("VCS-RLNK"), (std::vector<std::wstring>{L"designer||", L"engineer||"}));
}

TEST_F(ProjectMembersTest, CancellingLinksNothing)
{
    member("VCS-USER", L"ann", L"u-ann");
    EXPECT_EQ(offer(&zel_ProjectInfo::onAddUser, {}).size(), 1u);
    EXPECT_EQ(links("VCS-ULNK"), std::vector<std::wstring>{L"admin|u-admin|"});
}

TEST_F(ProjectMembersTest, NothingToOfferWarnsAndRestoresTheConnection)
{
    const struct {
        const char* what;
        void (zel_ProjectInfo::*handler)(VMenuItem&);
        const wchar_t* warning;
    } cases[] = {
        {"users", &zel_ProjectInfo::onAddUser, L"SYSWARNING_NO_MORE_USERS"},
        {"groups", &zel_ProjectInfo::onAddUserGroup, L"SYSWARNING_NO_MORE_USERS"},
        {"roles", &zel_ProjectInfo::onAddRole, L"SYSWARNING_NO_MORE_ROLES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        console.warnings.clear();
        console.messages.clear();
        runOnProject(c.handler);
        EXPECT_EQ(console.warnings, std::vector<std::wstring>{c.warning});
        EXPECT_EQ(console.messages, std::vector<std::wstring>{c.warning}) << "the user is told";
        EXPECT_TRUE(db->isConnected(db->systemDbName())) << "it was connected before";
    }
    ASSERT_TRUE(db->disconnectDatabase(db->systemDbName()));
    runOnProject(&zel_ProjectInfo::onAddUser);
    EXPECT_FALSE(db->isConnected(db->systemDbName())) << "connected for the command only";
    ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
}

// Without a default object of the link type nothing can be linked: the user
// who chose members is told so instead of seeing nothing happen; the rights
// are still evaluated again.
TEST_F(ProjectMembersTest, ChosenMembersWithoutALinkDefinitionAreToldNotLinked)
{
    const struct {
        const char* what;
        void (zel_ProjectInfo::*handler)(VMenuItem&);
        const char* linkType;
        const wchar_t* told;
    } cases[] = {
        {"users", &zel_ProjectInfo::onAddUser, "VCS-ULNK", L"INFO_NO_USERLINK_DEFINITION"},
        {"roles", &zel_ProjectInfo::onAddRole, "VCS-RLNK", L"INFO_NO_ROLELINK_DEFINITION"},
    };
    // The program's own boxes, on the kit's core.
    view->setMessageBoxes(new mi_KitMessageBoxes(nullptr));
    member("VCS-USER", L"ann", L"u-ann");
    member("VCS-ROLE", L"engineer");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* definition = manager->defaultObjectOfType(c.linkType);
        ASSERT_NE(definition, nullptr);
        manager->removeDefaultObject(definition);
        const std::size_t before = core.messageBoxes().size();
        EXPECT_EQ(offer(c.handler, {0}, true).size(), 1u);
        ASSERT_EQ(core.messageBoxes().size(), before + 1) << "one box for the command";
        EXPECT_EQ(core.messageBoxes().back().text, c.told);
        EXPECT_TRUE(core.script().empty());
        EXPECT_TRUE(children(prj, c.linkType).size() == (std::string(c.linkType) == "VCS-ULNK" ? 1u : 0u))
            << "only the administrator's link";
        manager->addDefaultObject(definition);
    }
    // With the definition the same choice links and tells nothing.
    const std::size_t before = core.messageBoxes().size();
    offer(&zel_ProjectInfo::onAddRole, {0});
    EXPECT_EQ(core.messageBoxes().size(), before);
    EXPECT_EQ(links("VCS-RLNK"), std::vector<std::wstring>{L"engineer||"});
}

TEST_F(ProjectMembersTest, ColumnsWithoutATableLabelAreTheName)
{
    zel_UcTokenString properties;
    zel_UcTokenString titles;
    zel_ProjectInfo::tableColumnsForType("VCS-ULNK", properties, titles);
    EXPECT_EQ(std::wstring(properties.asWChar()), L"P_name");
    EXPECT_EQ(std::wstring(titles.asWChar()), L"P_name");
    EXPECT_EQ(std::wstring(properties.separator().asWChar()), L":");
}

}  // namespace
}  // namespace projectinfotest
