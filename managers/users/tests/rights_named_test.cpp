// The named rights: the user's own values, the groups' values, the role's
// share, the basic rights of a login without user object, the list-valued
// rights and the display list.

#include "users_test_support.h"

#include "PClass.h"
#include "PDOM.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalElements.h"
#include "ow_accessData.h"
#include "zel_PropertyFormat.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace userstest;

namespace {

using R = ow_UserManager;

class NamedRightsTest : public UsersDbTest {
protected:
    std::vector<std::string> listed()
    {
        vc_Collection<vc_String>* names = nullptr;
        vc_Collection<vc_String>* values = nullptr;
        um().rightLists(names, values);
        std::vector<std::string> result;
        for (std::uint32_t i = 0; i < names->count(); ++i)
            result.push_back(std::string(names->at(i)->asChar()) + "=" + values->at(i)->asChar());
        return result;
    }
};

// One right stored on the user with the values of the user's two groups.
struct Case {
    const char* label;
    R::Right right;
    const char* name;
    const wchar_t* userValue;
    const wchar_t* firstGroup;  // null: the group does not store the right
    const wchar_t* secondGroup;
    bool onlyFirstGroup;  // restrict value 2 to the first group's uid
    uint32_t word;        // the evaluated flag or word
    const char* shown;    // the value shown in the display list
};

const Case kCases[] = {
    {"word 0", R::APPR_DOC, "APPR_DOC", L"0", nullptr, nullptr, false, 0, "0"},
    {"word 1", R::APPR_DOC, "APPR_DOC", L"1", nullptr, nullptr, false, 1, "1"},
    {"word 3 leaves it to the role", R::APPR_DOC, "APPR_DOC", L"3", L"1", L"1", false, 4, "3"},
    {"word 2, second group grants", R::APPR_DOC, "APPR_DOC", L"2", L"0", L"1", false, 1, "1"},
    {"word 2, no group grants", R::APPR_DOC, "APPR_DOC", L"2", L"0", L"0", false, 0, "0"},
    {"word 2, no group stores it", R::APPR_DOC, "APPR_DOC", L"2", nullptr, nullptr, false, 0, "2"},
    {"word 2, granting group outside the list", R::APPR_DOC, "APPR_DOC", L"2", L"0", L"1", true, 0, "0"},
    {"word -1 (true as stored) grants; bit 2 leaves the role its share", R::APPR_DOC, "APPR_DOC", L"-1", L"0", L"0",
     false, 5, "-1"},
    {"word 5 leaves it to the role, groups not asked", R::APPR_DOC, "APPR_DOC", L"5", L"1", L"1", false, 4, "5"},
    {"word 7 leaves it to the role", R::CHECK_DOC, "CHECK_DOC", L"7", L"1", L"1", false, 4, "7"},
    {"byte 1", R::CREATEPROJECTS, "CREATEPROJECTS", L"1", nullptr, nullptr, false, 1, "1"},
    {"byte 3 is not granted", R::CREATEPROJECTS, "CREATEPROJECTS", L"3", L"1", L"1", false, 0, "3"},
    {"byte 2, first group grants", R::DELETEPROJECTS, "DELETEPROJECTS", L"2", L"1", L"0", true, 1, "1"},
    {"byte 2, a group's non-zero value grants", R::DELETEPROJECTS, "DELETEPROJECTS", L"2", L"9", L"0", false, 1, "9"},
    {"byte 2, a group's negative value grants", R::DELETEPROJECTS, "DELETEPROJECTS", L"2", L"0", L"-1", false, 1, "-1"},
    {"byte -3 grants", R::CREATEDATABASE, "CREATEDATABASE", L"-3", nullptr, nullptr, false, 1, "-3"},
    {"byte 4 is not granted", R::CREATEDATABASE, "CREATEDATABASE", L"4", L"1", L"1", false, 0, "4"},
    {"byte not a number", R::CREATEDATABASE, "CREATEDATABASE", L"yes", nullptr, nullptr, false, 0, "yes"},
    {"truth 2 is granted without groups", R::ADMINISTRATOR, "ADMINISTRATOR", L"2", L"0", L"0", false, 1, "2"},
    {"truth 0", R::ADMINISTRATOR, "ADMINISTRATOR", L"0", nullptr, nullptr, false, 0, "0"},
    {"truth -1 (true as stored) grants", R::ADMINISTRATOR, "ADMINISTRATOR", L"-1", nullptr, nullptr, false, 1, "-1"},
    {"truth 0 switches input forms off", R::USE_INPUTFORMS, "USE_INPUTFORMS", L"0", nullptr, nullptr, false, 0, "0"},
};

TEST_F(NamedRightsTest, EvaluationFromUserAndGroups)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        ow_UserManagerTestAccess::reset();
        ow_User* anna = user(L"anna", L"u-anna");
        zel_WorldObject* first = group(L"first", L"g-1");
        zel_WorldObject* second = group(L"second", L"g-2");
        hold(first, anna);
        hold(second, anna);
        set(anna, c.name, c.userValue);
        if (c.firstGroup)
            set(first, c.name, c.firstGroup);
        if (c.secondGroup)
            set(second, c.name, c.secondGroup);

        const vc_TokenString onlyFirst(vc_String(L"g-1"));
        um().evaluateRights(anna, c.onlyFirstGroup ? &onlyFirst : nullptr);

        EXPECT_EQ(um().rightWord(c.right), c.word);
        EXPECT_EQ(um().hasRight(c.right), int(c.word & 1u));
        EXPECT_EQ(text(um().rightDisplayList()), std::string(c.name) + "_VCS-USER," + c.shown);
    }
}

TEST_F(NamedRightsTest, AUserStoringNoRightsKeepsEveryFlag)
{
    ow_User* anna = user(L"anna", L"u-anna");
    um().evaluateRights(anna, nullptr);
    for (int right = 0; right < R::RightCount; ++right)
        EXPECT_EQ(um().rightWord(R::Right(right)), right == R::USE_INPUTFORMS ? 1u : 0u) << "right " << right;
    EXPECT_EQ(um().rightDisplayList().wordNumber(), 0);
    EXPECT_TRUE(listed().empty());
}

TEST_F(NamedRightsTest, WithoutUserObjectTheBasicRightsAreSetAndTheOthersKept)
{
    ow_User* anna = user(L"anna", L"u-anna");
    set(anna, "FILLFILENAMES", L"1");
    set(anna, "PROTECTED_DATA", L"1");
    set(anna, "SAVECONFIGS", L"1");
    set(anna, "EDITDICT", L"1");
    um().evaluateRights(anna, nullptr);
    ASSERT_FALSE(listed().empty());

    um().evaluateRights(nullptr, nullptr);

    const R::Right granted[] = {R::ADMINISTRATOR,  R::CREATEACCOUNT,  R::DELETEACCOUNT,  R::CREATEDATABASE,
                                R::DELETEDATABASE, R::CREATEPROJECTS, R::DELETEPROJECTS, R::APPR_DOC,
                                R::CHECK_DOC,      R::CHANGE_STATE,   R::CHANGE_ISSUED,  R::EDITDICT,
                                R::CHANGE_FORMAT,  R::USE_INPUTFORMS, R::FILLFILENAMES};
    for (int right = 0; right < R::RightCount; ++right) {
        const bool expected = std::find(std::begin(granted), std::end(granted), R::Right(right)) != std::end(granted);
        EXPECT_EQ(um().rightWord(R::Right(right)), expected ? 1u : 0u) << "right " << right;
    }
    EXPECT_TRUE(listed().empty());
}

TEST_F(NamedRightsTest, ListValuedRightsAreEnteredOnlyWhenStored)
{
    ow_User* anna = user(L"anna", L"u-anna");
    set(anna, "EDITDICT", L"1");
    set(anna, "SAVECONFIGS", L"0");
    um().evaluateRights(anna, nullptr);
    EXPECT_EQ(listed(), (std::vector<std::string>{"EDITDICT=1", "SAVECONFIGS=0"}));

    // A new evaluation starts the lists afresh.
    set(anna, "EDITDICT", L"7");
    um().evaluateRights(anna, nullptr);
    EXPECT_EQ(listed(), (std::vector<std::string>{"EDITDICT=0", "SAVECONFIGS=0"}));
}

struct ElementsFields : ow_GlobalElements {
    static constexpr auto formats = &ElementsFields::pFormats;
};
struct FormatFields : zel_PropertyFormat {
    static constexpr auto sheets = &FormatFields::pSheets;
};

class PermissionGroupTest : public NamedRightsTest {
protected:
    void SetUp() override
    {
        NamedRightsTest::SetUp();
        ow_Database* db = getDatabaseMgr()->getDatabase();
        ow_GlobalElements* elements = db->accessData(db->systemDbName())->globalElements;
        ASSERT_NE(elements, nullptr);
        addFormat(elements, L"MP_PIPES_VCS-USER", "PGR_MPPERMISSION");
        addFormat(elements, L"MP_VALVES", "PGR_MPPERMISSION:2:x");
        addFormat(elements, L"MP_DUCTS", "PGR_MPPERMISSIONS");
    }
    void addFormat(ow_GlobalElements* elements, const wchar_t* name, const char* sheets)
    {
        auto* format = new (PClassObject<zel_PropertyFormat>::Pointer()) zel_PropertyFormat();
        format->setName(zel_UcString(name));
        (format->*FormatFields::sheets).assign(sheets);
        (elements->*ElementsFields::formats).add(format);
    }
};

TEST_F(PermissionGroupTest, PropertiesOfThePermissionGroupBecomeListValuedRights)
{
    ow_User* anna = user(L"anna", L"u-anna");
    set(anna, "EDITDICT", L"1");
    set(anna, "MP_PIPES", L"edit");
    set(anna, "MP_VALVES", L"read");
    set(anna, "MP_DUCTS", L"none");  // a group that merely begins with the name
    set(anna, "SAVECONFIGS", L"1");
    um().evaluateRights(anna, nullptr);
    EXPECT_EQ(listed(), (std::vector<std::string>{"EDITDICT=1", "MP_PIPES=edit", "MP_VALVES=read", "SAVECONFIGS=1"}));
}

TEST_F(NamedRightsTest, AddUsersGivesTheProjectLinkTypesTheirRights)
{
    ow_User* anna = user(L"anna", L"u-anna");
    set(anna, "ADDUSERS", L"1");
    um().evaluateRights(anna, nullptr);
    EXPECT_EQ(um().userMayAddUsers(), 1);
    EXPECT_EQ(um().rightWord(R::ADDUSERS), 1u);
    ASSERT_EQ(um().classAccounts().size(), 2u);
    EXPECT_EQ(um().classAccounts()[0].type, "VCS-ULNK");
    EXPECT_EQ(um().classAccounts()[0].bits, 31);
    EXPECT_EQ(um().classAccounts()[1].type, "VCS-RLNK");
    EXPECT_EQ(um().classAccounts()[1].bits, 31);
}

TEST_F(NamedRightsTest, ADisplayValueReplacesTheWordOfItsLabelInPlace)
{
    um().setRightDisplayValue(vc_String(L"first"), vc_String(L"1"));
    um().setRightDisplayValue(vc_String(L"second"), vc_String(L"0"));
    um().setRightDisplayValue(vc_String(L"first"), vc_String(L"3"));
    EXPECT_EQ(text(um().rightDisplayList()), "first,3;second,0");
}

}  // namespace
