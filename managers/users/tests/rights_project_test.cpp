// The rights of the user's role in the project's state, and the evaluation
// that runs when a project becomes current.

#include "users_test_support.h"

#include "ow_GlobalContext.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>

using namespace userstest;

namespace {

using R = ow_UserManager;

class ProjectRightsTest : public UsersDbTest {
protected:
    // A project stand-in of the project database: a plant object holding its links.
    zel_WorldObject* project(const wchar_t* name, const wchar_t* state)
    {
        zel_WorldObject* object = world("Project", name, "plant.prj");
        set(object, "P_prjstate", state);
        return object;
    }
    zel_WorldObject* roleLink(zel_PropertyObject* into, const wchar_t* role)
    {
        zel_WorldObject* link = world("VCS-RLNK", role, "plant.prj");
        hold(into, link);
        return link;
    }
    zel_WorldObject* userLink(zel_PropertyObject* into, const wchar_t* name, const wchar_t* uid,
                              bool groupReference = false)
    {
        zel_WorldObject* link = world("VCS-ULNK", name, "plant.prj");
        if (uid)
            set(link, "P_uid", uid);
        if (groupReference)
            set(link, "P_isgroupref", L"1");
        hold(into, link);
        return link;
    }
    std::string nameOf(zel_PropertyObject* object) { return zel_String(object->name().asWChar()).asChar(); }
    std::vector<std::string> states(zel_PropertyObject* project)
    {
        vc_Collection<zel_UcString> found;
        um().permittedProjectStates(project, found);
        std::vector<std::string> result;
        for (std::uint32_t i = 0; i < found.count(); ++i)
            result.push_back(zel_String(found.at(i)->asWChar()).asChar());
        found.clearAndDestroy();
        return result;
    }
};

// A user's own APPR_DOC and the value the role stores for it.
struct RoleCase {
    const char* label;
    const wchar_t* userValue;
    const wchar_t* roleValue;  // null: the role stores none
    int granted;
};

const RoleCase kRoleCases[] = {
    {"role grants what the user left to it", L"3", L"1", 1},
    {"role refuses", L"3", L"0", 0},
    {"role stores nothing", L"3", nullptr, 0},
    {"role value 9: its bit 0 grants", L"3", L"9", 1},
    {"role value -1 (true as stored) grants", L"3", L"-1", 1},
    {"role value 4: its bit 0 refuses", L"3", L"4", 0},
    {"user's own grant stays", L"1", L"0", 1},
    {"user's own refusal stays", L"0", L"1", 0},
};

TEST_F(ProjectRightsTest, RoleDecidesOnlyWhatTheUserLeftToIt)
{
    int round = 0;
    for (const RoleCase& c : kRoleCases) {
        SCOPED_TRACE(c.label);
        ow_UserManagerTestAccess::reset();
        ow_User* anna = user(L"anna", L"u-anna");
        set(anna, "APPR_DOC", c.userValue);
        // Each round its own role: the roles of earlier rounds stay in the network.
        const std::wstring roleName = L"checker" + std::to_wstring(++round);
        zel_WorldObject* checker = role(roleName.c_str());
        hold(checker, anna);
        if (c.roleValue)
            set(checker, "APPR_DOC", c.roleValue);
        roleState(checker, L"B", {{"GACCOUNT", L"3"}});
        um().evaluateRights(anna, nullptr);
        um().applyRoleRights(true, zel_UcString(roleName.c_str()), zel_UcString(L"B"));
        EXPECT_EQ(um().mayApproveDocuments(), c.granted);
    }
}

TEST_F(ProjectRightsTest, RoleAddUsersOpensTheLinkTypesAndKeepsTheUsersWord)
{
    ow_User* anna = user(L"anna", L"u-anna");
    set(anna, "ADDUSERS", L"3");
    zel_WorldObject* checker = role(L"checker");
    set(checker, "ADDUSERS", L"1");
    roleState(checker, L"B", {{"GACCOUNT", L"1"}});
    um().evaluateRights(anna, nullptr);
    um().applyRoleRights(true, zel_UcString(L"checker"), zel_UcString(L"B"));
    EXPECT_EQ(um().rightWord(R::ADDUSERS), 1u);
    EXPECT_EQ(um().userAddUsersWord(), 4u);
    EXPECT_EQ(um().mayCreate(zel_String("VCS-ULNK")), 4);
    EXPECT_EQ(um().mayDelete(zel_String("VCS-RLNK")), 8);
}

TEST_F(ProjectRightsTest, TheStateContainerSetsTheDefaultsAndLoadsItsAccounts)
{
    user(L"anna", L"u-anna");
    zel_WorldObject* checker = role(L"checker");
    zel_WorldObject* accounts = roleState(checker, L"B", {{"GACCOUNT", L"1"}, {"CREATEACCOUNT", L"1"}});
    zel_WorldObject* pipe = world("VCS-CACC", L"pipe");
    set(pipe, "OBJECTTYPE", L"ZEL-PIPE");
    set(pipe, "GACCOUNT", L"3");
    hold(accounts, pipe);
    um().applyRoleRights(true, zel_UcString(L"checker"), zel_UcString(L"B"));
    EXPECT_EQ(um().defaultRights(), 5);
    EXPECT_EQ(um().mayWriteGroup(zel_String("ZEL-PIPE"), zel_String("X")), 2);
    EXPECT_EQ(um().mayDelete(zel_String("ZEL-VALVE")), 0);
}

TEST_F(ProjectRightsTest, AStateWithoutObjectLeavesReadOnlyRightsExceptForAnAdministrator)
{
    ow_User* anna = user(L"anna", L"u-anna");
    zel_WorldObject* checker = role(L"checker");
    hold(checker, anna);
    roleState(checker, L"B", {{"GACCOUNT", L"3"}});

    // The message goes to a registered error manager only.
    zel_ErrorManager console_manager;
    ow_GlobalContext::instance().setErrorManager(&console_manager);
    testing::internal::CaptureStdout();
    um().applyRoleRights(false, zel_UcString(L"anna"), zel_UcString(L"C"));
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(um().defaultRights(), 1);
    EXPECT_NE(console.find("INFO_PRJSTATE_NOTIN_ROLE"), std::string::npos) << console;

    set(anna, "ADMINISTRATOR", L"1");
    um().evaluateRights(anna, nullptr);
    testing::internal::CaptureStdout();
    um().applyRoleRights(false, zel_UcString(L"anna"), zel_UcString(L"C"));
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("INFO_PRJSTATE_NOTIN_ROLE"), std::string::npos);
    ow_GlobalContext::instance().setErrorManager(nullptr);
    EXPECT_EQ(um().defaultRights(), 31);
}

TEST_F(ProjectRightsTest, AGroupHoldingTheUserIsNeverTakenForTheRole)
{
    ow_User* anna = user(L"anna", L"u-anna");
    set(anna, "APPR_DOC", L"3");
    zel_WorldObject* design = group(L"design", L"g-design");
    hold(design, anna);
    set(design, "APPR_DOC", L"1");
    zel_WorldObject* checker = role(L"checker");
    hold(checker, anna);
    set(checker, "APPR_DOC", L"0");
    roleState(checker, L"B", {{"GACCOUNT", L"3"}});
    um().evaluateRights(anna, nullptr);
    um().applyRoleRights(false, zel_UcString(L"anna"), zel_UcString(L"B"));
    EXPECT_EQ(um().mayApproveDocuments(), 0);
    EXPECT_EQ(um().defaultRights(), 3);
}

TEST_F(ProjectRightsTest, ANullProjectEmptiesTheProjectListsOnly)
{
    ow_User* anna = user(L"anna", L"u-anna");
    login(anna);
    zel_WorldObject* plant = project(L"plant", L"B");
    userLink(plant, L"anna", L"u-anna");
    um().evaluateProjectRights(plant);
    ASSERT_EQ(um().isProjectMember(), 1);
    const zel_String evaluated = um().evaluatedProject();

    um().evaluateProjectRights(nullptr);
    EXPECT_EQ(um().isProjectMember(), 0);
    EXPECT_EQ(um().projectUserNames().wordNumber(), 0);
    EXPECT_EQ(um().projectUserUids().wordNumber(), 0);
    EXPECT_EQ(um().projectGroupEntries().count(), 0u);
    EXPECT_TRUE(um().evaluatedProject() == evaluated);
}

TEST_F(ProjectRightsTest, ARoleLinkAppliesTheRoleAndMakesTheUserAMember)
{
    ow_User* anna = user(L"anna", L"u-anna");
    set(anna, "APPR_DOC", L"3");
    zel_WorldObject* checker = role(L"checker");
    set(checker, "APPR_DOC", L"1");
    roleState(checker, L"B", {{"GACCOUNT", L"1"}});
    login(anna);
    um().evaluateRights(anna, nullptr);

    zel_WorldObject* plant = project(L"plant", L"B");
    zel_WorldObject* link = roleLink(plant, L"checker");
    zel_WorldObject* annaLink = userLink(link, L"anna-old", L"u-anna");
    set(annaLink, "SAVETIME", L"300");
    userLink(link, L"bert", L"u-bert");

    um().evaluateProjectRights(plant);
    um().evaluateProjectRights(plant);

    EXPECT_EQ(um().isProjectMember(), 1);
    EXPECT_EQ(text(um().projectRoleNames()), "checker");
    EXPECT_EQ(nameOf(annaLink), "anna") << "the link takes the user's current name";
    ASSERT_EQ(um().projectRoleEntries().count(), 1u);
    EXPECT_EQ(text(*um().projectRoleEntries().at(0)), "checker;anna;u-anna;bert;u-bert");
    EXPECT_EQ(um().mayApproveDocuments(), 1);
    EXPECT_EQ(um().defaultRights(), 1);
    EXPECT_EQ(um().autosaveInterval(), 300);
}

TEST_F(ProjectRightsTest, ARoleOfAProjectOpenedBeforeAdmitsNothingInTheNext)
{
    ow_User* anna = user(L"anna", L"u-anna");
    zel_WorldObject* checker = role(L"checker");
    roleState(checker, L"B", {{"GACCOUNT", L"1"}});
    login(anna);
    um().evaluateRights(anna, nullptr);
    // In the plant anna is a checker; in the yard she is a plain member.
    zel_WorldObject* plant = project(L"plant", L"B");
    userLink(roleLink(plant, L"checker"), L"anna", L"u-anna");
    zel_WorldObject* yard = project(L"yard", L"B");
    userLink(yard, L"anna", L"u-anna");
    // An object the checkers alone may see and change.
    zel_WorldObject* report = world("ZEL-PUMP", L"report", "plant.prj");
    set(report, "P_acl", L"Checker");
    set(report, "P_access", L"checker");
    const auto seen = [&] {
        vc_Collection<zel_PropertyObject> list;
        list.append(report);
        um().filterByAcl(list);
        return list.count() == 1;
    };
    const auto refused = [&] { return um().isAccessDenied(report, report->getPropertyValue(L"P_access")); };

    const struct {
        zel_WorldObject* opened;
        const char* roles;
        bool seen;
    } cases[] = {{plant, "checker", true}, {yard, "", false}, {plant, "checker", true}, {nullptr, "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opened ? nameOf(c.opened) : std::string("no project"));
        um().evaluateProjectRights(c.opened);
        EXPECT_EQ(text(um().projectRoleNames()), c.roles);
        EXPECT_EQ(seen(), c.seen);
        EXPECT_EQ(refused(), !c.seen);
    }
}

TEST_F(ProjectRightsTest, DirectLinksListUsersAndGroupsAndMatchByUid)
{
    ow_User* anna = user(L"anna");  // no uid: it becomes "anna"
    zel_WorldObject* design = group(L"design", L"g-design");
    hold(design, anna);
    login(anna);

    zel_WorldObject* plant = project(L"plant", L"B");
    userLink(plant, L"anna", nullptr);  // created without uid: its name becomes its uid
    zel_WorldObject* reference = userLink(plant, L"design-old", L"g-design", true);
    userLink(plant, L"bert", L"u-bert");

    um().evaluateProjectRights(plant);

    EXPECT_EQ(um().isProjectMember(), 1);
    EXPECT_EQ(words(um().projectUserNames()), (std::vector<std::string>{"anna", "bert"}));
    EXPECT_EQ(words(um().projectUserUids()), (std::vector<std::string>{"anna", "u-bert"}));
    ASSERT_EQ(um().projectGroupEntries().count(), 1u);
    EXPECT_EQ(text(*um().projectGroupEntries().at(0)), "design;g-design;anna;anna");
    EXPECT_EQ(nameOf(reference), "design");
}

TEST_F(ProjectRightsTest, AnEmptyIdentityMatchesNoLink)
{
    zel_WorldObject* plant = project(L"plant", L"B");
    userLink(plant, L"", nullptr);  // neither name nor uid
    zel_WorldObject* link = roleLink(plant, L"checker");
    userLink(link, L"", L"");
    role(L"checker");

    um().evaluateProjectRights(plant);

    EXPECT_EQ(um().isProjectMember(), 0);
    EXPECT_EQ(um().projectRoleNames().wordNumber(), 0);
    EXPECT_EQ(um().defaultRights(), 31);
    EXPECT_EQ(um().rightWord(R::USE_INPUTFORMS), 1u);
    EXPECT_EQ(um().isAdministrator(), 0);
}

TEST_F(ProjectRightsTest, GroupsNamedByTheProjectRestrictTheGroupRights)
{
    ow_User* anna = user(L"anna", L"u-anna");
    set(anna, "APPR_DOC", L"2");
    zel_WorldObject* design = group(L"design", L"g-design");
    zel_WorldObject* review = group(L"review", L"g-review");
    hold(design, anna);
    hold(review, anna);
    set(design, "APPR_DOC", L"1");
    set(review, "APPR_DOC", L"0");
    login(anna);
    um().evaluateRights(anna, nullptr);
    ASSERT_EQ(um().mayApproveDocuments(), 1);

    zel_WorldObject* restricted = project(L"restricted", L"B");
    userLink(restricted, L"review", L"g-review", true);
    um().evaluateProjectRights(restricted);
    EXPECT_EQ(um().isGroupRestricted(), 1);
    EXPECT_EQ(um().mayApproveDocuments(), 0);

    zel_WorldObject* open = project(L"open", L"B");
    userLink(open, L"bert", L"u-bert");
    um().evaluateProjectRights(open);
    EXPECT_EQ(um().isGroupRestricted(), 0);
    EXPECT_EQ(um().mayApproveDocuments(), 1);
}

TEST_F(ProjectRightsTest, AUserOfOneGroupIsNeverRestricted)
{
    ow_User* anna = user(L"anna", L"u-anna");
    set(anna, "APPR_DOC", L"2");
    zel_WorldObject* review = group(L"review", L"g-review");
    hold(review, anna);
    set(review, "APPR_DOC", L"1");
    login(anna);
    um().evaluateRights(anna, nullptr);
    zel_WorldObject* plant = project(L"plant", L"B");
    userLink(plant, L"review", L"g-review", true);
    zel_WorldObject* other = role(L"other");  // a role link elsewhere keeps the link-based evaluation away
    (void)other;
    roleLink(plant, L"other");
    um().evaluateProjectRights(plant);
    EXPECT_EQ(um().isGroupRestricted(), 0);
    EXPECT_EQ(um().mayApproveDocuments(), 1);
}

TEST_F(ProjectRightsTest, AnAdministratorIsAMemberAndGetsTheRoleByName)
{
    ow_User* anna = user(L"anna", L"u-anna");
    set(anna, "ADMINISTRATOR", L"1");
    zel_WorldObject* checker = role(L"checker");
    hold(checker, anna);
    roleState(checker, L"B", {{"GACCOUNT", L"1"}});
    login(anna);
    um().evaluateRights(anna, nullptr);

    um().evaluateProjectRights(project(L"plant", L"B"));
    EXPECT_EQ(um().isProjectMember(), 1);
    EXPECT_EQ(um().defaultRights(), 1) << "the state of the administrator's role applies";
}

TEST_F(ProjectRightsTest, PermittedStatesComeFromTheRolesAndTheCache)
{
    user(L"anna", L"u-anna");  // the network's user-manager object is the one that holds users
    zel_WorldObject* checker = role(L"checker");
    for (const wchar_t* state : {L"A", L"B", L"C"}) {
        zel_WorldObject* stateObject = world("VCS-STAT", state);
        hold(checker, stateObject);
    }
    zel_WorldObject* plant = project(L"plant", L"B");
    roleLink(plant, L"checker");

    EXPECT_EQ(states(plant), (std::vector<std::string>{"A", "C"}));
    checker->setName(zel_UcString(L"renamed"));  // the walk would find nothing now
    EXPECT_EQ(states(plant), (std::vector<std::string>{"A", "C"}));

    zel_WorldObject* bare = project(L"bare", L"B");
    EXPECT_TRUE(states(bare).empty());
    EXPECT_EQ(states(plant), (std::vector<std::string>{"A", "C"})) << "the cache was left as it was";
    um().clearProjectStateCache();
    EXPECT_TRUE(states(plant).empty());
}

// The benchmark's step: a real project made current with notification,
// without any login.
TEST_F(ProjectRightsTest, MakingAProjectCurrentWithoutLoginKeepsTheEmptyIdentitysDefaults)
{
    zel_Project* plant = newProject();
    plant->setName(zel_UcString(L"plant"));
    set(plant, "P_prjstate", L"B");
    ow_GlobalContext& context = ow_GlobalContext::instance();
    context.setCurrentProject(plant, true);
    EXPECT_EQ(um().isProjectMember(), 0);
    EXPECT_FALSE(std::string(um().evaluatedProject().asChar()).empty());
    EXPECT_EQ(um().mayCreate(zel_String("ZEL-PIPE")), 4);
    EXPECT_EQ(um().rightWord(R::USE_INPUTFORMS), 1u);
    context.setCurrentProject(nullptr, true);
    EXPECT_EQ(um().projectUserNames().wordNumber(), 0);
}

}  // namespace
