// The current user, the user's groups and the user directory of the network.

#include "users_test_support.h"

#include "ow_GlobalContext.h"
#include "vc_Environment.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

using namespace userstest;

namespace {

class UserDirectoryTest : public UsersDbTest {};

std::vector<std::string> entries(const vc_Collection<vc_TokenString>& list)
{
    std::vector<std::string> result;
    for (std::uint32_t i = 0; i < list.count(); ++i)
        result.push_back(text(*list.at(i)));
    return result;
}

TEST_F(UserDirectoryTest, BeforeAnyLoginTheRecordHasNoIdentityAndOnlyInputForms)
{
    EXPECT_STREQ(um().currentUserUid(), L"");
    EXPECT_EQ(um().autosaveInterval(), 0);
    for (int right = 0; right < ow_UserManager::RightCount; ++right)
        EXPECT_EQ(um().rightWord(ow_UserManager::Right(right)), right == ow_UserManager::USE_INPUTFORMS ? 1u : 0u)
            << "right " << right;
    EXPECT_EQ(um().isProjectMember(), 0);
}

TEST_F(UserDirectoryTest, LoginTakesIdentityGroupsAndDirectory)
{
    ow_User* anna = user(L"anna", L"u-anna");
    ow_User* bert = user(L"bert", L"u-bert");
    zel_WorldObject* design = group(L"design", L"g-design");
    zel_WorldObject* review = group(L"review");  // no uid yet: its name becomes its uid
    zel_WorldObject* empty = group(L"idle", L"g-idle");
    zel_WorldObject* checker = role(L"checker");
    hold(design, anna);
    hold(design, bert);
    hold(review, anna);
    hold(checker, bert);
    (void)empty;

    login(anna);

    EXPECT_EQ(std::string(zel_String(um().currentUserName().asWChar()).asChar()), "anna");
    EXPECT_STREQ(um().currentUserUid(), L"u-anna");
    EXPECT_EQ(words(um().groupNames()), (std::vector<std::string>{"design", "review"}));
    EXPECT_EQ(words(um().selectorTokens()), (std::vector<std::string>{"g-design", "review"}));
    EXPECT_EQ(value(review, L"P_uid"), "review") << "the made uid is stored on the group";
    EXPECT_EQ(std::string(vc_Environment::getRegUserVar(vc_String(), vc_String(L"LAST_USERID")).asChar()), "u-anna");

    EXPECT_EQ(words(um().allUserNames()), (std::vector<std::string>{"anna", "bert"}));
    EXPECT_EQ(words(um().allUserUids()), (std::vector<std::string>{"u-anna", "u-bert"}));
    EXPECT_EQ(entries(um().groupEntries()), (std::vector<std::string>{"design;g-design;anna;u-anna;bert;u-bert",
                                                                      "review;review;anna;u-anna", "idle;g-idle"}));
    EXPECT_EQ(entries(um().roleEntries()), (std::vector<std::string>{"checker;bert;u-bert"}));
    // Outside "Halvard" the project lists wait for a project.
    EXPECT_EQ(um().projectGroupEntries().count(), 0u);
    EXPECT_EQ(um().projectUserNames().wordNumber(), 0);
}

TEST_F(UserDirectoryTest, AUserWithoutGroupsHasEmptyGroupListsAndAUidMadeFromTheName)
{
    ow_User* carl = user(L"carl");
    login(carl);
    EXPECT_EQ(um().groupNames().wordNumber(), 0);
    EXPECT_EQ(um().selectorTokens().wordNumber(), 0);
    EXPECT_STREQ(um().currentUserUid(), L"carl");
    EXPECT_EQ(value(carl, L"P_uid"), "carl");
}

TEST_F(UserDirectoryTest, GroupEntryByUidComparesTheUidWordOnly)
{
    ow_User* anna = user(L"anna", L"u-anna");
    hold(group(L"design", L"g-design"), anna);
    hold(group(L"g-other", L"x-7"), anna);
    login(anna);

    vc_TokenString entry(vc_String(L"left;as;it;was"));
    um().groupEntryByUid(vc_String(L"g-other"), entry);
    EXPECT_EQ(text(entry), "left;as;it;was") << "a group's name is never taken for its uid";
    um().groupEntryByUid(vc_String(L"x-7"), entry);
    EXPECT_EQ(text(entry), "g-other;x-7;anna;u-anna");
    um().groupEntryByUid(vc_String(L"g-design"), entry);
    EXPECT_EQ(text(entry), "design;g-design;anna;u-anna");
}

TEST_F(UserDirectoryTest, InHalvardTheProjectListsHoldTheWholeNetworkAtLogin)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    const zel_String previous = context.applicationName();
    context.setApplicationName(zel_String("Halvard"));
    ow_User* anna = user(L"anna", L"u-anna");
    ow_User* bert = user(L"bert", L"u-bert");
    zel_WorldObject* design = group(L"design", L"g-design");
    hold(design, anna);
    hold(design, bert);
    hold(role(L"checker"), bert);

    login(anna);
    context.setApplicationName(previous);

    EXPECT_EQ(words(um().projectUserNames()), (std::vector<std::string>{"anna", "bert"}));
    EXPECT_EQ(words(um().projectUserUids()), (std::vector<std::string>{"u-anna", "u-bert"}));
    EXPECT_EQ(entries(um().projectGroupEntries()),
              (std::vector<std::string>{"design;g-design;anna;u-anna;bert;u-bert"}));
    EXPECT_EQ(entries(um().projectRoleEntries()), (std::vector<std::string>{"checker;bert;u-bert"}));
}

}  // namespace
