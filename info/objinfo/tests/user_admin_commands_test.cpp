// The user-administration commands of the plant-object information object
// on a stored system database: new users, groups, roles and states with the
// object editor's OK and cancel, the links they get, the standard state,
// class access records, removing users from roles and groups, and the
// password change that never shows the stored value.

#include "user_admin_world.h"

#include "mfc_infoDialog.h"
#include "ow_User.h"
#include "zel_Project.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_WorldObjectInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace user_admin_commands_test_cpp {

using useradmintest::UserAdminTest;
using Self = zel_WorldObjectInfo;
using Objects = std::vector<zel_PropertyObject*>;

TEST_F(UserAdminTest, NewObjectsOfTheUserStructure)
{
    const struct {
        const char* what;
        const char* shownType;
        bool roleHasParent;
        void (Self::*handler)(VMenuItem&);
        const char* madeType;
        bool uid;
    } cases[] = {
        {"a user under the user management", "VCS-UMGR", false, &Self::addUser, "VCS-USER", true},
        {"a user under a role without parent", "VCS-ROLE", false, &Self::addUser, "VCS-USER", true},
        {"a user under a role with a parent: linked under both", "VCS-ROLE", true, &Self::addUser, "VCS-USER", true},
        {"a role", "VCS-UMGR", false, &Self::addRole, "VCS-ROLE", false},
        {"a user group, with a uid", "VCS-UMGR", false, &Self::addUserGroup, "VCS-UGRP", true},
    };
    const std::regex guid("\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}");
    for (const auto& c : cases) {
        zel_WorldObject* top = systemObject("VCS-UMGR");
        zel_WorldObject* shown = std::string(c.shownType) == "VCS-UMGR" ? top : systemObject(c.shownType);
        if (c.roleHasParent)
            top->addSubObject(shown, ow_LinkKind::STRUCTURE);
        const vc_String before = db->defaultDatabaseName();
        const std::size_t count = stored(c.madeType).size();

        view->editorAnswer = true;
        run(shown, c.handler);
        ASSERT_EQ(stored(c.madeType).size(), count + 1) << c.what << ": made in the system database";
        EXPECT_EQ(db->defaultDatabaseName(), before) << c.what << ": the default database is set back";
        ASSERT_EQ(view->edited.size(), 1u) << c.what;
        auto* made = static_cast<zel_WorldObject*>(view->edited.back());
        EXPECT_EQ(made->type(), zel_String(c.madeType)) << c.what;
        Objects expectedParents{shown};
        if (c.roleHasParent)
            expectedParents.push_back(top);
        EXPECT_EQ(parents(made), expectedParents) << c.what;
        if (c.uid) {
            const std::string uid = vc_String(value(made, L"P_uid")).asChar();
            EXPECT_TRUE(std::regex_match(uid, guid)) << c.what << ": " << uid;
        }
        if (std::string(c.madeType) == "VCS-USER") {
            EXPECT_NE(dynamic_cast<ow_User*>(made), nullptr) << c.what;
        }

        view->edited.clear();
        view->editorAnswer = false;
        const std::size_t links = children(shown).size();
        run(shown, c.handler);
        EXPECT_EQ(stored(c.madeType).size(), count + 1) << c.what << ": cancelled, deleted again";
        EXPECT_EQ(children(shown).size(), links) << c.what << ": cancelled, nothing linked";
        EXPECT_EQ(db->defaultDatabaseName(), before) << c.what << ": cancelled, the default database is set back";
        view->edited.clear();
    }
}

TEST_F(UserAdminTest, RefusedOrWithoutManagerMakesNothing)
{
    zel_WorldObject* top = systemObject("VCS-UMGR");
    {
        infotest::NoObjectManagerScope none;
        run(top, &Self::addUser);
        run(top, &Self::addRole);
    }
    EXPECT_TRUE(children(top).empty());
    EXPECT_TRUE(view->edited.empty());
    ow_GlobalContext::instance().setObjectManager(manager);
    giu_GuiContext::instance().setMainView(nullptr);
    const std::size_t users = stored("VCS-USER").size();
    run(top, &Self::addUser);
    EXPECT_EQ(stored("VCS-USER").size(), users) << "without an object editor nobody kept the new user";
    EXPECT_TRUE(children(top).empty());
}

TEST_F(UserAdminTest, StatesOfARole)
{
    zel_WorldObject* role = systemObject("VCS-ROLE");
    run(role, &Self::addState);
    run(role, &Self::addState);
    const Objects states = children(role, "VCS-STAT");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(value(states[0], L"DEFAULT"), L"1") << "the first state is the standard state";
    EXPECT_EQ(value(states[1], L"DEFAULT"), L"0") << "a second keeps its default object's value";
    for (zel_PropertyObject* state : states)
        EXPECT_EQ(children(state, "VCS-SACC").size(), 1u) << "each state has its access record";

    const std::size_t madeStates = stored("VCS-STAT").size();
    const std::size_t madeAccess = stored("VCS-SACC").size();
    view->editorAnswer = false;
    run(role, &Self::addState);
    EXPECT_EQ(stored("VCS-STAT").size(), madeStates) << "cancelled: the state is deleted";
    EXPECT_EQ(stored("VCS-SACC").size(), madeAccess) << "cancelled: its access record too";
    EXPECT_EQ(children(role, "VCS-STAT").size(), 2u);

    run(states[0], &Self::addStateAccess);
    EXPECT_EQ(children(states[0], "VCS-SACC").size(), 2u) << "a state access record, not edited";
}

TEST_F(UserAdminTest, StandardState)
{
    zel_WorldObject* role = systemObject("VCS-ROLE");
    std::vector<zel_WorldObject*> states;
    for (const wchar_t* flag : {L"1", L"0", L"1"}) {
        states.push_back(systemObject("VCS-STAT", role));
        states.back()->setPropertyText(vc_String(L"DEFAULT"), vc_String(flag), false);
    }
    zel_WorldObject* bare = systemObject("VCS-STAT", role);
    run(states[1], &Self::setStandardState);
    EXPECT_EQ(value(states[0], L"DEFAULT"), L"0");
    EXPECT_EQ(value(states[1], L"DEFAULT"), L"1");
    EXPECT_EQ(value(states[2], L"DEFAULT"), L"0");
    EXPECT_EQ(value(bare, L"DEFAULT"), L"") << "a state without the property is skipped";
    run(bare, &Self::setStandardState);
    EXPECT_EQ(value(states[1], L"DEFAULT"), L"1") << "a state without DEFAULT changes nothing";
}

TEST_F(UserAdminTest, RemovingFromRolesAndGroups)
{
    zel_WorldObject* user = systemObject("VCS-USER");
    std::vector<zel_WorldObject*> roles;
    for (int i = 0; i < 3; ++i)
        roles.push_back(systemObject("VCS-ROLE"));
    zel_WorldObject* group = systemObject("VCS-UGRP");
    roles[0]->addSubObject(user, ow_LinkKind::STRUCTURE);
    group->addSubObject(user, ow_LinkKind::STRUCTURE);
    roles[1]->addSubObject(user, ow_LinkKind::STRUCTURE);
    roles[2]->addSubObject(user, ow_LinkKind::STRUCTURE);
    run(user, &Self::removeFromRoles);
    EXPECT_EQ(parents(user), Objects{group}) << "every role visited";
    roles[0]->addSubObject(user, ow_LinkKind::STRUCTURE);
    run(user, &Self::removeFromUserGroups);
    EXPECT_EQ(parents(user), Objects{roles[0]});
}

TEST_F(UserAdminTest, ClassAccessRecords)
{
    zel_WorldObject* access = systemObject("VCS-SACC");
    auto runPick = [&](bool ok, std::vector<const char*> pick) {
        core.script().then([&, ok, pick] {
            auto* dialog = dynamic_cast<zel_TableDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            vc_Collection<zel_WorldObject> defaults;
            manager->defaultObjects(defaults);
            bool extend = false;
            for (const char* type : pick)
                for (std::uint32_t i = 0; i < defaults.count(); ++i)
                    if (defaults.at(i)->type() == zel_String(type)) {
                        dialog->tableView()->selectObject(defaults.at(i), extend, true);
                        extend = true;
                    }
            core.click(ok ? dialog->okButton()->handle() : dialog->cancelButton()->handle());
        });
        run(access, &Self::addClassAccess);
    };
    runPick(false, {"ZEL-PUMP"});
    EXPECT_TRUE(children(access).empty()) << "cancelled: no record";
    const vc_String before = db->defaultDatabaseName();
    runPick(true, {"ZEL-VALV", "ZEL-PUMP"});
    EXPECT_EQ(db->defaultDatabaseName(), before);
    const Objects records = children(access, "VCS-CACC");
    std::vector<std::wstring> made;
    for (zel_PropertyObject* record : records)
        made.push_back(std::wstring(record->name().asWChar()) + L"|" + value(record, L"OBJECTTYPE"));
    std::sort(made.begin(), made.end());
    // Without language texts a type's translated name is its code.
    EXPECT_EQ(made, (std::vector<std::wstring>{L"ZEL-PUMP|ZEL-PUMP", L"ZEL-VALV|ZEL-VALV"}));
    EXPECT_TRUE(view->edited.empty()) << "the records are not edited";
}

TEST_F(UserAdminTest, PasswordChangeNeverShowsTheStoredValue)
{
    auto* user = static_cast<ow_User*>(systemObject("VCS-USER"));
    user->setName(zel_UcString(L"jo"));
    user->setPassword(vc_String(L"old-secret"));
    const struct {
        const char* what;
        std::vector<std::wstring> typed;
        bool changed;
    } cases[] = {
        {"the new one twice", {L"fresh-1", L"fresh-1"}, true},
        {"two different new ones", {L"fresh-2", L"other"}, false},
    };
    for (const auto& c : cases) {
        const std::size_t asked = core.questions().size();
        for (const std::wstring& t : c.typed)
            core.script().answerText(1, t);
        if (!c.changed)
            core.script().answer(1);
        run(user, &Self::changePassword);
        EXPECT_EQ(user->checkPassword(vc_String(c.typed[0])), c.changed) << c.what;
        for (std::size_t i = asked; i < core.questions().size(); ++i) {
            const ui::Question& q = core.questions()[i].question;
            EXPECT_EQ(q.caption, L"TITLE_PASSWD jo") << c.what;
            EXPECT_TRUE(q.initialText.empty()) << c.what << ": no stored value in the dialog";
        }
        if (c.changed)
            user->setPassword(vc_String(L"old-secret"));
    }
    EXPECT_TRUE(user->checkPassword(vc_String(L"old-secret")));

    // A user who is not administrator must know the old password first.
    asPlainUser();
    core.script().answerText(1, L"wrong").answer(1);
    run(user, &Self::changePassword);
    EXPECT_TRUE(user->checkPassword(vc_String(L"old-secret")));
    core.script().answerText(1, L"old-secret").answerText(1, L"mine").answerText(1, L"mine");
    run(user, &Self::changePassword);
    EXPECT_TRUE(user->checkPassword(vc_String(L"mine")));
}

}  // namespace user_admin_commands_test_cpp

namespace user_admin_commands_test_cpp {

TEST_F(UserAdminTest, ActivatingAChangeOrder)
{
    zel_WorldObject* order = object("VCS-ORDR");
    order->setPropertyText(vc_String(L"ORDER_NO"), vc_String(L"CO-17"), false);
    ow_GlobalContext& context = ow_GlobalContext::instance();
    context.setChangeOrderNumber(zel_UcString(L""));
    run(order, &Self::activateOrder);
    EXPECT_EQ(std::wstring(context.changeOrderNumber().asWChar()), L"") << "no current project: nothing";

    auto* current = makeIn<zel_Project>(project());
    context.setCurrentProject(current, false);
    const std::size_t asked = core.questions().size();
    core.script().answer(mfc_info::kFirstButton);
    run(order, &Self::activateOrder);
    context.setCurrentProject(nullptr, false);
    EXPECT_EQ(std::wstring(context.changeOrderNumber().asWChar()), L"CO-17");
    ASSERT_EQ(core.questions().size(), asked + 1);
    EXPECT_EQ(core.questions().back().question.text, L"TEXT_INFOSHEET\n\nI1005_SETACTORDER");
    context.setChangeOrderNumber(zel_UcString(L""));
}

}  // namespace user_admin_commands_test_cpp
