// Editing commands on an object: the session, the object's own state and the
// user's named rights for the command's mask; access-controlled objects and
// the user's names.

#include "users_test_support.h"

#include "ow_KernelState.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

using namespace userstest;

namespace {

using R = ow_UserManager;

class EditingRightsTest : public UsersDbTest {
protected:
    // Only the right (none when administrator is false and right is
    // ADMINISTRATOR) is granted.
    void grantOnly(bool administrator, bool createProjects, bool deleteProjects, bool checkDocuments,
                   bool changeFormat)
    {
        um().setBasicRights(administrator, false, false, false, false, createProjects, deleteProjects, false,
                            checkDocuments, false, changeFormat, false, false);
    }
};

struct MaskCase {
    const char* label;
    bool administrator, createProjects, deleteProjects, checkDocuments, changeFormat;
    int mask;
    bool expected;
};

const MaskCase kMaskCases[] = {
    {"no right needed", false, false, false, false, false, 0, true},
    {"administrator, mask 0x20", true, false, false, false, false, 0x20, true},
    {"no administrator, mask 0x20", false, false, false, false, false, 0x20, false},
    {"administrator alone is not CREATEPROJECTS", true, false, false, false, false, 0x80, false},
    {"CREATEPROJECTS, mask 0x80", false, true, false, false, false, 0x80, true},
    {"CREATEPROJECTS, mask 0x40", false, true, false, false, false, 0x40, false},
    {"one right of several bits", false, false, true, false, false, 0x20 | 0x40 | 0x80, true},
    {"CHECK_DOC, mask 0x100", false, false, false, true, false, 0x100, true},
    {"CHANGE_FORMAT, mask 0x800", false, false, false, false, true, 0x800, true},
    {"CHANGE_FORMAT, mask 0x1000", false, false, false, false, true, 0x1000, false},
};

}  // namespace

TEST_F(EditingRightsTest, TheMaskAsksTheUsersNamedRights)
{
    zel_WorldObject* object = world("ZEL-PUMP", L"P-101");
    for (const MaskCase& c : kMaskCases) {
        SCOPED_TRACE(c.label);
        grantOnly(c.administrator, c.createProjects, c.deleteProjects, c.checkDocuments, c.changeFormat);
        EXPECT_EQ(object->mayEdit(c.mask), c.expected);
    }
}

TEST_F(EditingRightsTest, ASessionOrAnObjectThatMayNotChangeRefusesEveryMask)
{
    zel_WorldObject* object = world("ZEL-PUMP", L"P-102");
    grantOnly(true, true, true, true, true);
    object->setCheckOutMark(true);
    EXPECT_FALSE(object->mayEdit(0));
    EXPECT_FALSE(object->mayEdit(0x20));
    object->setCheckOutMark(false);
    object->setWriteProtected(true);
    EXPECT_FALSE(object->mayEdit(0x20));
    object->setWriteProtected(false);
    EXPECT_TRUE(object->mayEdit(0x20));
}

// An access-controlled object (option 0x100000) is read-only for a user whom
// its "P_access" list does not name, through the user, a group or a role;
// an administrator is never refused.
TEST_F(EditingRightsTest, AccessListsNameTheUserItsGroupsOrItsRoles)
{
    ow_User* anna = user(L"anna", L"u-1");
    login(anna);
    zel_WorldObject* object = world("ZEL-PUMP", L"P-103");
    object->setOption(0x100000, true);

    struct Case {
        const char* label;
        const wchar_t* access;
        const wchar_t* group;  // a group name of the user, or null
        bool administrator;
        bool refused;
    };
    const Case cases[] = {
        {"empty list", L"", nullptr, false, false},
        {"the user's name, other case", L"ops;ANNA", nullptr, false, false},
        {"nobody of the user's", L"ops;maint", nullptr, false, true},
        {"a group of the user", L"ops;maint", L"Maint", false, false},
        {"an administrator", L"ops", nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        set(object, "P_access", c.access);
        um().groupNames().assign(vc_String(c.group ? c.group : L""));
        grantOnly(c.administrator, false, false, false, false);
        EXPECT_EQ(object->isAccessDenied(), c.refused);
        EXPECT_EQ(object->isReadOnly(), c.refused);
        EXPECT_EQ(object->mayEdit(0), !c.refused);
    }
}
