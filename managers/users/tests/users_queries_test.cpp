// The user manager's queries: rights by name and the accessors that read a
// word as a whole, the project lists and the directory, and the cache of the
// users' stored properties.

#include "users_test_support.h"

#include "ow_GlobalContext.h"
#include "zel_WorldObject.h"

#include <string>
#include <vector>

namespace userstest {
namespace {

using R = ow_UserManager;

class UserQueriesTest : public UsersDbTest {};

TEST_F(UserQueriesTest, RightsByNameAndTheWordAccessors)
{
    ow_User* anna = user(L"anna", L"u-anna");
    set(anna, "CREATEACCOUNT", L"1");
    set(anna, "SETPRJSTATE", L"3");  // left to a role; none has decided
    set(anna, "REVPROJECT", L"1");
    set(anna, "CHECK_DOC", L"1");
    set(anna, "FILLFILENAMES", L"-1");
    set(anna, "ADDUSERS", L"0");
    login(anna);
    um().evaluateRights(anna, nullptr);

    const struct {
        const wchar_t* name;
        bool expected;
    } cases[] = {
        {L"CREATEACCOUNT", false},  // asked per type, never by name
        {L"SETPRJSTATE", false},   {L"REVPROJECT", true}, {L"CHECK_DOC", true},
        {L"FILLFILENAMES", true},  {L"ADDUSERS", false},  {L"ADMINISTRATOR", false},
        {L"NOSUCHRIGHT", false},   {L"check_doc", false},  // names are exact
        {nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? vc_String(c.name).asChar() : "null");
        EXPECT_EQ(um().hasRight(c.name), c.expected);
    }
    EXPECT_EQ(um().maySetProjectState(), 1);  // the word as a whole
    EXPECT_EQ(um().mayReviseProject(), 1);
    EXPECT_EQ(um().mayResetStateFields(), 0);
    EXPECT_EQ(um().mayFillFileNames(), 1);
    EXPECT_EQ(um().mayAddUsers(), 0);

    // An administrator may add users whatever the word says.
    set(anna, "ADMINISTRATOR", L"1");
    um().evaluateRights(anna, nullptr);
    EXPECT_EQ(um().mayAddUsers(), 1);
    EXPECT_TRUE(um().hasRight(L"ADMINISTRATOR"));
    um().setUseInputForms(0);
    EXPECT_EQ(um().useInputForms(), 0);
    EXPECT_FALSE(um().hasRight(L"USE_INPUTFORMS"));
}

TEST_F(UserQueriesTest, ProjectListsAndTheDirectoryAnswerByUidAndName)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    const zel_String previous = context.applicationName();
    context.setApplicationName(zel_String("Halvard"));
    ow_User* anna = user(L"anna", L"u-anna");
    ow_User* bert = user(L"bert", L"u-bert");
    zel_WorldObject* design = group(L"design", L"g-design");
    zel_WorldObject* ops = group(L"ops", L"g-ops");
    hold(design, anna);
    hold(design, bert);
    hold(ops, bert);
    hold(role(L"checker"), bert);
    login(anna);
    context.setApplicationName(previous);

    vc_TokenString list;
    EXPECT_EQ(um().projectUsers(list), 2);
    EXPECT_EQ(text(list), "anna;u-anna;bert;u-bert");
    EXPECT_EQ(um().projectGroups(list), 2);
    EXPECT_EQ(text(list), "design;g-design;ops;g-ops");
    EXPECT_EQ(um().projectRoles(list), 1);
    EXPECT_EQ(text(list), "checker");

    vc_TokenString groups;
    EXPECT_TRUE(um().projectGroupsOfUser(vc_String(L"u-bert"), groups));
    EXPECT_EQ(text(groups), "g-design;g-ops");
    vc_TokenString none;
    EXPECT_FALSE(um().projectGroupsOfUser(vc_String(L"g-design"), none));  // only members count

    vc_String roleName(L"unchanged");
    EXPECT_EQ(um().projectRoleOfUser(vc_String(L"anna"), roleName), 0);
    EXPECT_EQ(std::string(roleName.asChar()), "unchanged");
    EXPECT_EQ(um().projectRoleOfUser(vc_String(L"bert"), roleName), 1);
    EXPECT_EQ(std::string(roleName.asChar()), "checker");

    vc_TokenString members(vc_String(L"old"));
    EXPECT_EQ(um().projectGroupMembers(vc_String(L"g-design"), members), 6);
    EXPECT_EQ(text(members), "anna;u-anna;bert;u-bert");
    EXPECT_EQ(um().projectRoleMembers(vc_String(L"checker"), members), 3);
    EXPECT_EQ(text(members), "bert;u-bert");
    EXPECT_EQ(um().projectRoleMembers(vc_String(L"nobody"), members), 1);
    EXPECT_EQ(text(members), "");

    EXPECT_EQ(std::string(um().userNameOfUid(vc_String(L"u-bert")).asChar()), "bert");
    EXPECT_EQ(std::string(um().userNameOfUid(vc_String(L"u-none")).asChar()), "");
    EXPECT_EQ(std::string(um().groupNameOfUid(vc_String(L"g-ops")).asChar()), "ops");
    EXPECT_EQ(std::string(um().groupNameOfUid(vc_String(L"g-none")).asChar()), "g-none");
}

TEST_F(UserQueriesTest, UserPropertiesAreReadOnceAndOnlyWhatAUserStores)
{
    ow_User* anna = user(L"anna", L"u-anna");
    set(anna, "DEPARTMENT", L"piping");
    ow_User* bert = user(L"bert", L"u-bert");
    set(bert, "DEPARTMENT", L"electrical");
    zel_UcString value(L"unchanged");
    // Before any login there is no current user.
    EXPECT_FALSE(um().userPropertyValue(nullptr, L"DEPARTMENT", value));
    EXPECT_EQ(std::wstring(value.asWChar()), L"unchanged");

    EXPECT_TRUE(um().userPropertyValue(L"bert", L"DEPARTMENT", value));
    EXPECT_EQ(std::wstring(value.asWChar()), L"electrical");
    login(anna);
    EXPECT_TRUE(um().userPropertyValue(nullptr, L"DEPARTMENT", value));
    EXPECT_EQ(std::wstring(value.asWChar()), L"piping");
    EXPECT_FALSE(um().userPropertyValue(L"anna", L"P_name", value));  // built-ins are never stored
    EXPECT_FALSE(um().userPropertyValue(L"nobody", L"DEPARTMENT", value));
    // Given after the cache was filled: not seen.
    set(anna, "PHONE", L"123");
    EXPECT_FALSE(um().userPropertyValue(L"anna", L"PHONE", value));
}

}  // namespace
}  // namespace userstest
