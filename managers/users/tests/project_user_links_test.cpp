// A project links the logged-in user and the user's role below itself and takes the role's default state,
// with the link objects made by the object manager from its default objects.

#include "users_test_support.h"

#include "PClass.h"
#include "ow_GlobalContext.h"
#include "ow_PropertyDefinition.h"
#include "schema_fixture.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_ValueCollection.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_PropertyFormat.h"
#include "zel_RootProject.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <string>

using namespace userstest;

namespace {

class ProjectUserLinksTest : public UsersDbTest {
protected:
    void SetUp() override
    {
        UsersDbTest::SetUp();
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        for (const char* type : {"VCS-ULNK", "VCS-RLNK"}) {
            zel_WorldObject* model = world(type, L"default");
            // The links take over the values of the names their type has.
            set(model, "DEPARTMENT", L"none");
            (objects->*SCHEMA_MEMBER(zel_ObjectManager, pDefaultObjects)).add(model);
            // Links are made by type code: from the definition object of the type.
            (objects->*SCHEMA_MEMBER(zel_ObjectManager, pDefinitionObjects)).add(model);
        }
        ow_GlobalContext::instance().setObjectManager(objects);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        UsersDbTest::TearDown();
    }

    // The project's structure sub objects of a type.
    std::vector<zel_PropertyObject*> linksOf(zel_PropertyObject* holder, const char* type)
    {
        vc_Collection<zel_PropertyObject> subs;
        const zel_TypeNumberList none;
        holder->collectSubObjects(subs, ow_LinkKind::STRUCTURE, none, none);
        std::vector<zel_PropertyObject*> found;
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            if (std::string(subs.at(i)->type().asChar()) == type)
                found.push_back(subs.at(i));
        return found;
    }

    zel_ObjectManager* objects = nullptr;
};

TEST_F(ProjectUserLinksTest, TheUserAndTheRoleAreLinkedAndTheLastDefaultStateIsTaken)
{
    // The login name in another case is the same user.
    std::wstring login = vc_Environment::userName().wstr();
    for (auto& c : login)
        c = std::towupper(c);
    ow_User* me = user(login.c_str(), L"uid-1");
    set(me, "DEPARTMENT", L"piping");
    set(me, "PHONE", L"123");
    zel_WorldObject* engineers = role(L"Engineers");
    hold(engineers, me);
    for (const wchar_t* state : {L"Draft", L"Review", L"Released"}) {
        zel_WorldObject* object = world("VCS-STAT", state);
        set(object, "DEFAULT", state[0] == L'R' ? L"1" : L"0");
        hold(engineers, object);
    }

    zel_Project* project = newProject();
    project->linkCurrentUser();
    // The user link hangs below the role link, which is the project's top-level link.
    const auto roles = linksOf(project, "VCS-RLNK");
    ASSERT_EQ(roles.size(), 1u);
    EXPECT_EQ(std::wstring(roles[0]->name().asWChar()), L"Engineers");
    const auto users = linksOf(roles[0], "VCS-ULNK");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(std::wstring(users[0]->name().asWChar()), login);
    EXPECT_EQ(users[0]->project(), project);
    EXPECT_EQ(value(users[0], L"DEPARTMENT"), "piping");
    EXPECT_EQ(value(users[0], L"PHONE"), "");
    EXPECT_EQ(value(users[0], L"P_uid"), "uid-1");
    EXPECT_EQ(value(project, L"P_prjstate"), "Released");
    // The link's identifier is a read-only text on the general sheet.
    zel_OwnedProperty uid(users[0], zel_UcString(L"P_uid"));
    ASSERT_TRUE(uid);
    ASSERT_NE(uid->definition(), nullptr);
    EXPECT_EQ(uid->accessType(), ow_PropertyAccessType::READONLY);
    ASSERT_NE(uid->propertyFormat(), nullptr);
    EXPECT_STREQ(uid->propertyFormat()->sheets().asChar(), "PGR_GENERAL");
}

// A user without an identifier gets one made from the user's name, stored on
// the user, and the link carries it too.
TEST_F(ProjectUserLinksTest, AUserWithoutAnIdentifierGetsOneAndTheLinkCarriesIt)
{
    ow_User* me = user(vc_Environment::userName().asWChar());
    ASSERT_EQ(value(me, L"P_uid"), "");
    zel_Project* project = newProject();
    project->linkCurrentUser();
    const auto users = linksOf(project, "VCS-ULNK");
    ASSERT_EQ(users.size(), 1u);
    const std::string name = vc_String(vc_Environment::userName().wstr().c_str()).asChar();
    EXPECT_EQ(value(me, L"P_uid"), name);
    EXPECT_EQ(value(users[0], L"P_uid"), name);
}

TEST_F(ProjectUserLinksTest, AUserWithoutRoleGetsAUserLinkOnly)
{
    user(vc_Environment::userName().asWChar());
    zel_Project* project = newProject();
    project->linkCurrentUser();
    // Linking again adds no second link.
    project->linkCurrentUser();
    EXPECT_EQ(linksOf(project, "VCS-ULNK").size(), 1u);
    EXPECT_TRUE(linksOf(project, "VCS-RLNK").empty());
    EXPECT_EQ(value(project, L"P_prjstate"), "");
}

TEST_F(ProjectUserLinksTest, NoUserOfThatNameNoLinks)
{
    user(L"somebody else");
    zel_Project* project = newProject();
    project->linkCurrentUser();
    EXPECT_TRUE(linksOf(project, "VCS-ULNK").empty());
}

// A project added to a root project links the user and the role even when the user may not create link
// objects: the create rights of the link types hold for the set-up alone, and a right the user had stays.
TEST_F(ProjectUserLinksTest, AddingAProjectLinksTheUserWhateverTheCreateRightsAndLeavesThemAsTheyWere)
{
    ow_User* me = user(vc_Environment::userName().asWChar(), L"uid-1");
    hold(role(L"Engineers"), me);
    zel_WorldObject* accounts = world("VCS-ACON", L"accounts");
    for (const wchar_t* type : {L"VCS-ULNK", L"VCS-RLNK"}) {
        zel_WorldObject* account = world("VCS-CACC", L"class");
        set(account, "OBJECTTYPE", type);
        set(account, "GACCOUNT", L"1");
        hold(accounts, account);
    }
    um().loadClassAccounts(accounts);
    um().setMayCreate("VCS-ULNK", false);
    um().setMayCreate("VCS-RLNK", true);
    ASSERT_EQ(um().mayCreate(zel_String("VCS-ULNK")), 0);
    // Without the set-up's rights the user cannot make the link.
    EXPECT_EQ(objects->createObject(zel_UcString(L"VCS-ULNK")), nullptr);

    m_dom->set_default_db("plant.prj");
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject();
    m_dom->set_default_db("plant.sys");
    zel_Project* project = newProject();
    root->addProject(project);

    EXPECT_EQ(project->getRootProject(), root);
    const auto roles = linksOf(project, "VCS-RLNK");
    ASSERT_EQ(roles.size(), 1u);
    EXPECT_EQ(linksOf(roles[0], "VCS-ULNK").size(), 1u);
    EXPECT_EQ(um().mayCreate(zel_String("VCS-ULNK")), 0) << "the right given for the set-up is taken back";
    EXPECT_NE(um().mayCreate(zel_String("VCS-RLNK")), 0) << "a right the user had stays";
    EXPECT_FALSE(root->getPropertyValue(L"P_path").isEmpty()) << "the root path is made with the first project";
}

}  // namespace
