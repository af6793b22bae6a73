// Editing commands on an object: the session, the object's own state and the
// user's named rights for the command's mask; access-controlled objects and
// the user's names.

#include "users_test_support.h"

#include "ow_KernelState.h"
#include "zel_WorldObject.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace userstest;

namespace {

using R = ow_UserManager;

class EditingRightsTest : public UsersDbTest {
protected:
    // Only the right (none when administrator is false and right is
    // ADMINISTRATOR) is granted.
    void grantOnly(bool administrator, bool createProjects, bool deleteProjects, bool checkDocuments, bool changeFormat)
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

// A caller that names its rights (the popup's entries) builds the mask from
// their bits: every right a mask can name has one bit of its own, and a mask
// so built asks exactly those rights.
TEST_F(EditingRightsTest, AMaskBuiltFromNamedRightsAsksThoseRights)
{
    int seen = 0;
    int named = 0;
    for (int r = 0; r < R::RightCount; ++r) {
        const int bit = R::rightBit(R::Right(r));
        if (bit == 0)
            continue;
        SCOPED_TRACE(R::rightName(R::Right(r)));
        EXPECT_EQ(bit & (bit - 1), 0) << "one bit";
        EXPECT_EQ(seen & bit, 0) << "a bit of its own";
        seen |= bit;
        ++named;
    }
    EXPECT_EQ(named, 12);
    EXPECT_EQ(R::rightBit(R::RESETSTATEFIELDS), 0);

    zel_WorldObject* object = world("ZEL-PUMP", L"P-103");
    grantOnly(false, false, false, true, false);
    EXPECT_TRUE(object->mayEdit(R::rightBit(R::ADMINISTRATOR) | R::rightBit(R::CHECK_DOC)));
    EXPECT_FALSE(object->mayEdit(R::rightBit(R::ADMINISTRATOR) | R::rightBit(R::APPR_DOC)));
    grantOnly(false, true, false, false, false);
    EXPECT_TRUE(object->mayEdit(R::rightBit(R::CREATEPROJECTS)));
    EXPECT_FALSE(object->mayEdit(R::rightBit(R::DELETEPROJECTS)));
}

// An access-controlled object (option 0x100000) is read-only for a user whom
// its "P_access" list does not name, through the user's uid, a group or a role;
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
        {"the user's uid, other case", L"ops;U-1", nullptr, false, false},
        {"the user's name is no entry", L"ops;anna", nullptr, false, true},
        {"nobody of the user's", L"ops;maint", nullptr, false, true},
        {"a group of the user", L"ops;maint", L"Maint", false, false},
        {"an administrator", L"ops", nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The list is changed as an administrator: a refused user could not.
        grantOnly(true, false, false, false, false);
        set(object, "P_access", c.access);
        um().groupNames().assign(vc_String(c.group ? c.group : L""));
        grantOnly(c.administrator, false, false, false, false);
        EXPECT_EQ(object->isAccessDenied(), c.refused);
        EXPECT_EQ(object->isReadOnly(), c.refused);
        EXPECT_EQ(object->mayEdit(0), !c.refused);
    }
}

// Two users see and may change different objects: the visibility list
// ("P_acl") filters lists, the access list ("P_access") refuses changes;
// entries name uids, group names and project role names, never user names.
TEST_F(EditingRightsTest, TwoUsersSeeAndChangeWhatTheirListsAdmit)
{
    ow_User* anna = user(L"anna", L"u-1");
    ow_User* ben = user(L"ben", L"u-2");
    zel_WorldObject* open = world("ZEL-PUMP", L"open");
    zel_WorldObject* annas = world("ZEL-PUMP", L"annas");
    zel_WorldObject* bens = world("ZEL-PUMP", L"bens");
    zel_WorldObject* byName = world("ZEL-PUMP", L"by name");
    zel_WorldObject* crew = world("ZEL-PUMP", L"crew");
    set(annas, "P_acl", L"U-1");
    set(bens, "P_acl", L"u-2;nobody");
    set(byName, "P_acl", L"anna;ben");
    set(crew, "P_acl", L"other;Crew");
    for (zel_WorldObject* o : {open, annas, bens, byName, crew}) {
        o->setOption(0x100000, true);
        set(o, "P_access", o == open ? L"" : o->getPropertyValue(L"P_acl").asWChar());
    }

    struct Case {
        ow_User* who;
        const wchar_t* groups;
        bool administrator;
        std::vector<zel_WorldObject*> seen;
    };
    const Case cases[] = {
        {anna, L"", false, {open, annas}},
        {ben, L"", false, {open, bens}},
        {ben, L"CREW", false, {open, bens, crew}},
        {anna, L"", true, {open, annas, bens, byName, crew}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(vc_String(c.who->name().asWChar()).asChar()) +
                     (c.administrator ? " (administrator)" : ""));
        login(c.who);
        um().groupNames().assign(vc_String(c.groups));
        grantOnly(c.administrator, false, false, false, false);
        vc_Collection<zel_PropertyObject> list;
        for (zel_WorldObject* o : {open, annas, bens, byName, crew})
            list.append(o);
        um().filterByAcl(list);
        std::vector<zel_WorldObject*> seen;
        for (std::uint32_t i = 0; i < list.count(); ++i)
            seen.push_back(static_cast<zel_WorldObject*>(list.at(i)));
        EXPECT_EQ(seen, c.seen);
        int round = 0;
        for (zel_WorldObject* o : {open, annas, bens, byName, crew}) {
            const bool admitted = std::find(c.seen.begin(), c.seen.end(), o) != c.seen.end();
            SCOPED_TRACE(vc_String(o->name().asWChar()).asChar());
            EXPECT_EQ(o->isAccessDenied(), !admitted);
            EXPECT_EQ(o->mayEdit(0), admitted);
            // Every path that changes the object asks first: values, links, deletion.
            const std::wstring before = o->getPropertyValue(L"NOTE").wstr();
            const std::wstring wanted = L"note " + std::to_wstring(++round) + L" " + std::to_wstring(c.administrator);
            o->setPropertyText(vc_String(L"NOTE"), vc_String(wanted.c_str()), false);
            EXPECT_EQ(o->getPropertyValue(L"NOTE").wstr(), admitted ? wanted : before);
            zel_WorldObject* part = world("ZEL-PART", L"part");
            EXPECT_EQ(o->addSubObject(part, ow_LinkKind::STRUCTURE) == 1, admitted);
            EXPECT_EQ(o->prepareChange(), admitted);
        }
    }
    // Filtering is a read: an object without a visibility list gets none.
    EXPECT_EQ(open->getPropertyValue(L"P_acl").wstr(), L"");
    long position = 0;
    EXPECT_FALSE(open->findPropertyIndex("P_acl", position));
}
