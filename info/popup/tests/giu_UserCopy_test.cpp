// Users, groups and roles in a project: the keys that match them, the links
// made for them below a project and a role link, and the hand-over of users
// to the catalogue selector.

#include "giu_UserCopy.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_User.h"
#include "schema_fixture.h"
#include "user_copy_test_world.h"
#include "zel_ErrorManager.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_TokenString.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace giu_UserCopy_test {

class UserCopyTest : public usercopytest::UserCopyWorld {
protected:
    void SetUp() override
    {
        UserCopyWorld::SetUp();
        database = theDatabase().defaultDatabaseName();
    }
    void TearDown() override
    {
        giu_UserCatalog::install(nullptr);
        UserCopyWorld::TearDown();
    }

    // A user with values of names the link type has and has not.
    ow_User* user(const wchar_t* name, const wchar_t* uid)
    {
        ow_User* made = UserCopyWorld::user(name, uid);
        made->setPropertyText(vc_String(L"DEPARTMENT"), vc_String(L"pipes"), false);
        made->setPropertyText(vc_String(L"PHONE"), vc_String(L"123"), false);
        return made;
    }
    std::vector<zel_PropertyObject*> linksOf(zel_PropertyObject* holder, const char* type)
    {
        Objects subs;
        holder->collectSubObjectsBySpec(subs, ow_LinkKind::STRUCTURE, zel_TokenString(type, ";"),
                                        zel_TokenString("", ";"));
        std::vector<zel_PropertyObject*> found;
        for (std::uint32_t i = 0; i < subs.count(); ++i)
            found.push_back(subs.at(i));
        return found;
    }
    static std::wstring value(zel_PropertyObject* object, const wchar_t* name)
    {
        return object->getPropertyValue(name).wstr();
    }

    vc_String database;
};

TEST_F(UserCopyTest, KeysMatchUsersByUidAndRolesByName)
{
    ow_User* withUid = user(L"anna", L"{A}");
    ow_User* withoutUid = user(L"bert", nullptr);
    zel_WorldObject* linkWithout = named("VCS-ULNK", L"carl");
    zel_WorldObject* group = named("VCS-UGRP", L"pipers", L"{G}");
    zel_WorldObject* role = named("VCS-ROLE", L"designer", L"{R}");
    EXPECT_EQ(giu_UserCopy::userKey(withUid).wstr(), L"{A}");
    EXPECT_EQ(giu_UserCopy::userKey(withoutUid).wstr(), L"bert");
    EXPECT_EQ(value(withoutUid, L"P_uid"), L"bert");
    EXPECT_EQ(giu_UserCopy::userKey(linkWithout).wstr(), L"carl");
    EXPECT_EQ(value(linkWithout, L"P_uid"), L"carl");  // given to the link for the next match
    EXPECT_EQ(giu_UserCopy::userKey(group).wstr(), L"{G}");
    EXPECT_EQ(giu_UserCopy::userKey(role).wstr(), L"designer");
    EXPECT_EQ(giu_UserCopy::userKey(nullptr).wstr(), L"");
}

TEST_F(UserCopyTest, ListsAreFilteredAndThinnedByKey)
{
    ow_User* anna = user(L"anna", L"{A}");
    ow_User* bert = user(L"bert", L"{B}");
    zel_WorldObject* group = named("VCS-UGRP", L"pipers", L"{G}");
    zel_WorldObject* role = named("VCS-ROLE", L"designer");
    const Objects selection = list({role, anna, group, bert});

    const Objects users = giu_UserCopy::filterByType(selection, "VCS-USER");
    ASSERT_EQ(users.count(), 2u);
    EXPECT_EQ(users.at(0), anna);
    EXPECT_EQ(users.at(1), bert);
    EXPECT_EQ(giu_UserCopy::indexOfType(selection, "VCS-USER", 2), 3);
    EXPECT_EQ(giu_UserCopy::indexOfType(selection, "VCS-STAT", 0), -1);

    zel_WorldObject* annasLink = named("VCS-ULNK", L"anna", L"{A}");
    zel_WorldObject* roleLink = named("VCS-RLNK", L"designer");
    EXPECT_EQ(giu_UserCopy::findByKey(list({roleLink, annasLink}), anna), annasLink);
    EXPECT_EQ(giu_UserCopy::findByKey(list({roleLink, annasLink}), bert), nullptr);
    EXPECT_EQ(giu_UserCopy::findByName(list({annasLink, roleLink}), vc_String(L"designer")), roleLink);

    Objects present = users;
    giu_UserCopy::removePresent(present, list({annasLink}));
    ASSERT_EQ(present.count(), 1u);
    EXPECT_EQ(present.at(0), bert);

    Objects linked = users;
    giu_UserCopy::removeLinked(linked, list({annasLink, roleLink}));
    ASSERT_EQ(linked.count(), 1u);
    EXPECT_EQ(linked.at(0), bert);
}

TEST_F(UserCopyTest, LinksCarryTheUidAndTheValuesTheirTypeKnows)
{
    ow_User* anna = user(L"anna", L"{A}");
    zel_WorldObject* group = named("VCS-UGRP", L"pipers", L"{G}");
    zel_WorldObject* role = named("VCS-ROLE", L"designer");

    zel_PropertyObject* userLink = giu_UserCopy::createReference(anna, database, "VCS-ULNK");
    ASSERT_NE(userLink, nullptr);
    EXPECT_EQ(std::string(userLink->type().asChar()), "VCS-ULNK");
    EXPECT_EQ(value(userLink, L"P_name"), L"anna");
    EXPECT_EQ(value(userLink, L"P_uid"), L"{A}");
    EXPECT_EQ(value(userLink, L"DEPARTMENT"), L"pipes");  // a name of the link type
    EXPECT_EQ(value(userLink, L"PHONE"), L"");            // not one of the link type
    EXPECT_EQ(value(userLink, L"P_isgroupref"), L"");

    zel_PropertyObject* groupLink = giu_UserCopy::createReference(group, database, "VCS-ULNK");
    ASSERT_NE(groupLink, nullptr);
    EXPECT_EQ(value(groupLink, L"P_isgroupref"), L"1");
    vc_String groupUid;
    ow_GlobalContext::instance().uidOf(group, groupUid);
    EXPECT_EQ(value(groupLink, L"P_uid"), groupUid.wstr());

    zel_PropertyObject* roleLink = giu_UserCopy::createReference(role, database, "VCS-RLNK");
    ASSERT_NE(roleLink, nullptr);
    EXPECT_EQ(value(roleLink, L"P_name"), L"designer");
}

TEST_F(UserCopyTest, AUserWithALinkInTheProjectGetsThatLinkUnderTheRole)
{
    ow_User* anna = user(L"anna", L"{A}");
    ow_User* bert = user(L"bert", L"{B}");
    zel_WorldObject* annasLink = named("VCS-ULNK", L"anna", L"{A}");
    ASSERT_EQ(project->addSubObject(annasLink, ow_LinkKind::STRUCTURE), 1);
    zel_WorldObject* roleLink = named("VCS-RLNK", L"designer");
    ASSERT_EQ(project->addSubObject(roleLink, ow_LinkKind::STRUCTURE), 1);

    giu_UserCopy::addReferences(list({anna, bert}), roleLink, project, database, "VCS-ULNK");
    const std::vector<zel_PropertyObject*> underRole = linksOf(roleLink, "VCS-ULNK");
    ASSERT_EQ(underRole.size(), 2u);
    EXPECT_EQ(underRole[0], annasLink);
    EXPECT_EQ(value(underRole[1], L"P_uid"), L"{B}");
    int annas = 0;  // no second link of anna's anywhere in the project
    for (zel_PropertyObject* link : linksOf(project, "VCS-ULNK"))
        annas += value(link, L"P_uid") == L"{A}" ? 1 : 0;
    EXPECT_EQ(annas, 1);

    // Role links are always new.
    zel_WorldObject* role = named("VCS-ROLE", L"designer");
    giu_UserCopy::addReferences(list({role}), project, project, database, "VCS-RLNK");
    const std::vector<zel_PropertyObject*> roleLinks = linksOf(project, "VCS-RLNK");
    ASSERT_EQ(roleLinks.size(), 2u);
    EXPECT_NE(roleLinks[1], roleLink);
}

TEST_F(UserCopyTest, ALinkThatCannotBeMadeIsReportedAndTheNextOneMade)
{
    ow_User* anna = user(L"anna", L"{A}");
    infotest::NoObjectManagerScope none;
    EXPECT_EQ(giu_UserCopy::createReference(anna, database, "VCS-ULNK"), nullptr);
    giu_UserCopy::addReferences(list({anna}), project, project, database, "VCS-ULNK");
    EXPECT_TRUE(linksOf(project, "VCS-ULNK").empty());
    EXPECT_NE(errorFile().find("ERROR_CANNOTCREATEUSERREF"), std::string::npos) << errorFile();
}

// The catalogue selector of the tests: records what it was handed.
class RecordingCatalog : public giu_UserCatalog {
public:
    int selector_AddUser(const vc_Collection<vc_String>& keys, const wchar_t* userName, const wchar_t* userUid,
                         const vc_TokenString& tokens, vc_Collection<vc_String>* rights1,
                         vc_Collection<vc_String>* rights2) override
    {
        ++calls;
        for (std::uint32_t i = 0; i < keys.count(); ++i)
            handed.push_back(keys.at(i)->wstr());
        name = userName;
        uid = userUid;
        tokenText = tokens.wstr();
        first = rights1;
        second = rights2;
        return 7;
    }
    int calls = 0;
    std::vector<std::wstring> handed;
    std::wstring name, uid, tokenText;
    vc_Collection<vc_String>* first = nullptr;
    vc_Collection<vc_String>* second = nullptr;
};

TEST_F(UserCopyTest, TheUsersOfTheSelectionGoToTheCatalogueSelector)
{
    ow_User* anna = user(L"anna", L"{A}");
    ow_User* bert = user(L"bert", nullptr);
    zel_WorldObject* group = named("VCS-UGRP", L"pipers", L"{G}");
    {
        // No selector installed: the user is told that no catalogue keeps users.
        struct Shown : zel_ErrorManager {
            void showText(const wchar_t* text) override { texts.push_back(text); }
            std::vector<std::wstring> texts;
        } shown;
        zel_ErrorManager* before = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&shown);
        EXPECT_EQ(giu_UserCopy::copyUsersToCatalog(list({anna})), 1);
        ow_GlobalContext::instance().setErrorManager(before);
        EXPECT_EQ(shown.texts,
                  (std::vector<std::wstring>{zel_LangInterface::langStr(vc_String(L"INFO_NO_USER_CATALOGUE")).wstr()}));
    }

    RecordingCatalog catalog;
    giu_UserCatalog::install(&catalog);
    EXPECT_EQ(giu_UserCopy::copyUsersToCatalog(list({anna, group, bert})), 1);
    ASSERT_EQ(catalog.calls, 1);
    EXPECT_EQ(catalog.handed, (std::vector<std::wstring>{L"{A}", L"bert"}));
    ow_GlobalContext& context = ow_GlobalContext::instance();
    EXPECT_EQ(catalog.name, std::wstring(context.currentUserName().asWChar()));
    EXPECT_EQ(catalog.uid, std::wstring(context.currentUserUid()));
    EXPECT_EQ(catalog.tokenText, context.selectorTokens().wstr());
    vc_Collection<vc_String>* first = nullptr;
    vc_Collection<vc_String>* second = nullptr;
    context.rightLists(first, second);
    EXPECT_EQ(catalog.first, first);
    EXPECT_EQ(catalog.second, second);
}

}  // namespace giu_UserCopy_test
