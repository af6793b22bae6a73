// The world-object information object on stored objects: the popup of the
// objects of the user structure per type, selection and rights (snapshots
// of the menu rows), the group-account submenu with its nested sheets, and
// the shown object.

#include "info_test_support.h"
#include "property_store_fixture.h"

#include "ow_UserManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyFormat.h"
#include "zel_WorldObject.h"
#include "zel_WorldObjectInfo.h"

#include "ui_Core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "world_object_test_world.h"

namespace {

using objtest::Lines;
using objtest::WorldObjectInfoTest;

TEST_F(WorldObjectInfoTest, UserStructurePopups)
{
    zel_WorldObject* manager = object("VCS-UMGR");
    zel_WorldObject* role = object("VCS-ROLE", manager);
    zel_WorldObject* user = object("VCS-USER", manager);
    zel_WorldObject* member = object("VCS-USER", manager);
    role->addSubObject(member, ow_LinkKind::STRUCTURE);
    zel_WorldObject* group = object("VCS-UGRP", manager);
    zel_WorldObject* sharedGroup = object("VCS-UGRP", manager);
    role->addSubObject(sharedGroup, ow_LinkKind::STRUCTURE);
    zel_WorldObject* groupAccount = object("VCS-GACC");

    const struct {
        const char* what;
        bool administrator;
        zel_WorldObject* shown;
        std::vector<zel_PropertyObject*> several;
        Lines rows;
    } cases[] = {
        {"the user management",
         true,
         manager,
         {},
         {"MENU_ADDUSER", "MENU_ADDUGRP", "MENU_ADDROLE", "MENU_WRITE_USR_DATA", "MENU_READ_USR_DATA"}},
        {"the user management for a plain user: the general entries",
         false,
         manager,
         {},
         {"MENU_ADDARTICLE", "MENU_REMOVEARTICLE (off)", "MENU_ADDSPECSHEET", "MENU_SEARCHSAMEARTICLE",
          "MENU_ADDTODEFAULT"}},
        {"a role", true, role, {}, {"MENU_ADDUSER", "MENU_ADDSTAT", "MENU_COPYROLE"}},
        {"a role among several: the general entries",
         true,
         role,
         {role, manager},
         {"MENU_EDITMAJOR", "  VCS-UMGR: ", "  --", "  VCS-UMGR: ", "MENU_ADDTODEFAULT"}},
        {"a user under the user management only",
         true,
         user,
         {},
         {"MENU_CHGPWD", "MENU_COPYUSER", "MENU_COPYUSER_CATALOG"}},
        {"a user under a role too",
         true,
         member,
         {},
         {"MENU_CHGPWD", "MENU_DELUSERROLE", "MENU_DELUSERGRP", "MENU_COPYUSER", "MENU_COPYUSER_CATALOG"}},
        {"a user among several: the general entries",
         true,
         member,
         {member, user},
         {"MENU_EDITMAJOR", "  VCS-UMGR: ", "  VCS-ROLE: ", "  --", "  VCS-USER: ", "MENU_ADDTODEFAULT"}},
        {"a user group", true, group, {}, {"MENU_COPYUSER"}},
        {"a user group among several, one parent: nothing at all", true, group, {group, sharedGroup}, {}},
        {"a user group among several, two parents", true, sharedGroup, {sharedGroup, group}, {"MENU_DELUSERROLE"}},
        {"a group account: nothing, for administrators too", true, groupAccount, {}, {}},
    };
    for (const auto& c : cases) {
        if (c.administrator)
            asAdministrator();
        else
            asPlainUser();
        EXPECT_EQ(popup(c.shown, c.several), c.rows) << c.what;
    }
}

TEST_F(WorldObjectInfoTest, EntriesCarryTheirHelpAndHandlerDatum)
{
    zel_WorldObject* manager = object("VCS-UMGR");
    zel_WorldObjectInfo info;
    info.setPopupObject(manager);
    VMenu* menu = info.showPopupMenu(0, 0, nullptr, 0);
    ASSERT_NE(menu, nullptr) << "a popup of its own without a menu";
    ASSERT_EQ(menu->count(), 5u);
    EXPECT_EQ(menu->itemAt(0)->help(), L"MENUHELP_ADDUSER");
    EXPECT_EQ(menu->itemAt(0)->itemData(), -1);
    EXPECT_TRUE(menu->itemAt(0)->isEnabled());
    // The world's definition database holds no object manager to make the
    // user with: the user is told, and nothing is made.
    ui::Core& core = ui::Core::instance();
    core.script().answer(1);
    menu->itemAt(0)->choose();
    EXPECT_TRUE(core.script().empty()) << "the box was shown";
    vc_Collection<zel_PropertyObject> users;
    manager->collectSubObjects(users, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_EQ(users.count(), 0u);
}

TEST_F(WorldObjectInfoTest, TheStandardStateIsCheckedForDefaultOne)
{
    const struct {
        const wchar_t* value;  // null: no property
        bool checked;
    } cases[] = {{L"1", true}, {L"0", false}, {L"", false}, {nullptr, false}};
    for (const auto& c : cases) {
        zel_WorldObject* state = object("VCS-STAT");
        if (c.value != nullptr)
            state->setPropertyText(vc_String(L"DEFAULT"), vc_String(c.value), false);
        EXPECT_EQ(popup(state), (Lines{c.checked ? "MENU_STDSTAT (on)" : "MENU_STDSTAT"}))
            << (c.value ? vc_String(c.value).asChar() : "none");
    }
    asPlainUser();
    EXPECT_EQ(popup(object("VCS-STAT")), (Lines{"MENU_ADDARTICLE", "MENU_REMOVEARTICLE (off)", "MENU_ADDSPECSHEET",
                                                "MENU_SEARCHSAMEARTICLE", "MENU_ADDTODEFAULT"}))
        << "administrators only: the general entries for others";
}

TEST_F(WorldObjectInfoTest, GroupAccountsInNestedSheetsOfForty)
{
    for (int i = 1; i <= 85; ++i)
        format(("P_F" + std::to_string(i) + "_ZEL-PUMP").c_str(), ("G" + std::to_string(i)).c_str());
    format("P_OTHER_ZEL-MOTR", "MOTOR");
    zel_WorldObject* stateAccount = object("VCS-SACC");
    const Lines lines = popup(stateAccount);
    ASSERT_EQ(lines.size(), 1u + 1u + 40u + 1u + 40u + 1u + 6u);
    EXPECT_EQ(lines[0], "MENU_ADDCACC");
    EXPECT_EQ(lines[1], "MENU_ADDGACC");
    EXPECT_EQ(lines[2], "  G1");
    EXPECT_EQ(lines[3], "  G2") << "natural order: G2 before G10";
    EXPECT_EQ(lines[41], "  G40");
    EXPECT_EQ(lines[42], "  OTHER_SHEETS");
    EXPECT_EQ(lines[43], "    G41");
    EXPECT_EQ(lines[83], "    OTHER_SHEETS");
    EXPECT_EQ(lines[84], "      G81");
    EXPECT_EQ(lines.back(), "      MOTOR");
    EXPECT_EQ(zel_WorldObjectInfo::keptGroupNames().size(), 86u);

    // A class account lists the groups of its object type's formats only.
    zel_WorldObject* classAccount = object("VCS-CACC");
    classAccount->setPropertyText(vc_String(L"OBJECTTYPE"), vc_String(L"ZEL-MOTR"), false);
    EXPECT_EQ(popup(classAccount), (Lines{"MENU_ADDGACC", "  MOTOR"}));
    classAccount->setPropertyText(vc_String(L"OBJECTTYPE"), vc_String(L"ZEL-NONE"), false);
    EXPECT_EQ(popup(classAccount), (Lines{"MENU_ADDGACC"})) << "no format matches: the submenu stays, empty";
    EXPECT_EQ(popup(object("VCS-CACC")), (Lines{"MENU_ADDGACC"})) << "no OBJECTTYPE";
    EXPECT_TRUE(zel_WorldObjectInfo::keptGroupNames().empty());
}

TEST_F(WorldObjectInfoTest, TheShownObject)
{
    zel_WorldObject* pump = object("ZEL-PUMP");
    zel_WorldObjectInfo info;
    info.setObject(pump);
    EXPECT_EQ(info.worldObject(), pump);
    zel_PropertyObject* plain = newObject(project(), "ZEL-NOTE");
    info.setObject(plain);
    EXPECT_EQ(info.worldObject(), pump) << "not a world object: the previous one stays";
    EXPECT_EQ(info.object(), plain) << "the base still takes it";
}

}  // namespace
