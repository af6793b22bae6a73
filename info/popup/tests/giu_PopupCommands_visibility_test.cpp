// The visibility, access and user-rights commands on a stored project: the
// access list written from the chooser, its preselection, the question about
// the sub objects, the users and groups of the system database for a
// project, the refusal without the right, and the rights table.

#include "popup_command_dialogs.h"
#include "popup_test_world.h"

#include "ow_Database.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace giu_PopupCommands_visibility_test_cpp {

class RecordingErrors : public zel_ErrorManager {
public:
    void report(const zel_UcString& text) override { reported.push_back(text.asWChar()); }
    void showText(const wchar_t* text) override { shown.push_back(text); }
    std::vector<std::wstring> reported;
    std::vector<std::wstring> shown;
};

class VisibilityTest : public popuptest::PopupWorld {
protected:
    void SetUp() override
    {
        PopupWorld::SetUp();
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SETVISIBILITY_DLG"), vc_String(L"1"));
        previousErrors = ow_GlobalContext::instance().errorManager();
        ow_GlobalContext::instance().setErrorManager(&errors);

        // The user and role links of the project, one of them without uid.
        designers = link("VCS-RLNK", L"Designers", nullptr);
        anna = link("VCS-ULNK", L"Anna", L"u-anna");
        bert = link("VCS-ULNK", L"Bert", L"u-bert");
        pump = world("ZEL-PUMP");
        motor = world("ZEL-MOTR");
        pump->addSubObject(motor, ow_LinkKind::COMPOSITE);
        shaft = world("ZEL-SHFT");
        motor->addSubObject(shaft, ow_LinkKind::STRUCTURE);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(previousErrors);
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SETVISIBILITY_DLG"), vc_String());
        PopupWorld::TearDown();
    }
    zel_WorldObject* link(const char* type, const wchar_t* name, const wchar_t* uid)
    {
        zel_WorldObject* made = world(type);
        made->setName(zel_UcString(name));
        if (uid != nullptr)
            set(made, "P_uid", uid);
        project->addSubObject(made, ow_LinkKind::STRUCTURE);
        return made;
    }
    static std::wstring acl(zel_PropertyObject* object) { return object->getPropertyValue(L"P_acl").wstr(); }
    // Chooses the entry of the object's popup.
    void chooseEntry(zel_PropertyObject* object, const wchar_t* key)
    {
        VPopupMenu menu;
        util.fillPopupMenu(window.get(), 0, 0, &menu, object);
        VMenuItem* item = menu.itemLabelled(key);
        ASSERT_NE(item, nullptr) << giu_menuDump(menu);
        item->choose();
    }

    popuptest::ScriptedCommandDialogs dialogs;
    RecordingErrors errors;
    zel_ErrorManager* previousErrors = nullptr;
    zel_WorldObject* designers = nullptr;
    zel_WorldObject* anna = nullptr;
    zel_WorldObject* bert = nullptr;
    zel_WorldObject* pump = nullptr;
    zel_WorldObject* motor = nullptr;
    zel_WorldObject* shaft = nullptr;
};

TEST_F(VisibilityTest, TheChosenUsersBecomeTheListAndGoToTheDirectSubObjects)
{
    // The old list names the role link by its name and someone unknown.
    set(pump, "P_acl", L"Designers;gone");
    dialogs.toChoose = {bert, designers};
    dialogs.button = 1;
    chooseEntry(pump, L"MENU_SETVISIBILITY");

    // Role links first, then user links; the preselection is the named link.
    EXPECT_EQ(dialogs.shownCandidates, (std::vector<zel_PropertyObject*>{designers, anna, bert}));
    EXPECT_EQ(dialogs.shownPreselection, (std::vector<zel_PropertyObject*>{designers}));
    EXPECT_EQ(dialogs.shownColumns, "P_name;P_type");
    EXPECT_EQ(acl(pump), L"u-bert;Designers");
    // Yes: the direct sub object takes the list, also without a list before;
    // deeper ones do not.
    EXPECT_EQ(acl(motor), L"u-bert;Designers");
    EXPECT_EQ(acl(shaft), L"");
    EXPECT_EQ(dialogs.calls, (std::vector<std::wstring>{L"choose TITLE_ASKWHICHUSERSTOSHOW",
                                                        L"ask ASK_HIDESUBOBJS TITLE_ASKHIDESUBOBJS"}));
}

TEST_F(VisibilityTest, AnswersAndCancelsOfTheChooserAndTheQuestion)
{
    struct Case {
        const char* what;
        bool accept;
        std::vector<zel_PropertyObject*> chosen;
        int button;
        const wchar_t* pumpAfter;
        const wchar_t* motorAfter;
    };
    const std::vector<Case> cases = {
        {"no to the sub objects", true, {anna}, 2, L"u-anna", L"old"},
        {"cancel keeps the target's new list", true, {anna, bert}, 3, L"u-anna;u-bert", L"old"},
        {"a cancelled chooser changes nothing", false, {anna}, 1, L"old", L"old"},
        {"nobody chosen: visible to everybody", true, {}, 1, L"", L""},
    };
    for (const Case& c : cases) {
        set(pump, "P_acl", L"old");
        set(motor, "P_acl", L"old");
        dialogs.accept = c.accept;
        dialogs.toChoose = c.chosen;
        dialogs.button = c.button;
        chooseEntry(pump, L"MENU_SETVISIBILITY");
        EXPECT_EQ(acl(pump), c.pumpAfter) << c.what;
        EXPECT_EQ(acl(motor), c.motorAfter) << c.what;
    }
}

TEST_F(VisibilityTest, NoQuestionWithoutDirectSubObjects)
{
    dialogs.toChoose = {anna};
    chooseEntry(shaft, L"MENU_SETVISIBILITY");
    EXPECT_EQ(acl(shaft), L"u-anna");
    EXPECT_EQ(dialogs.calls, (std::vector<std::wstring>{L"choose TITLE_ASKWHICHUSERSTOSHOW"}));
}

TEST_F(VisibilityTest, AProjectChoosesAmongTheUsersAndGroupsOfTheSystemDatabase)
{
    zel_WorldObject* group = systemObject("VCS-UGRP", L"Piping");
    set(group, "P_uid", L"g-piping");
    hold(userManager, group);
    hold(userManager, systemObject("VCS-USER", L"Carl"));
    // A role of the user manager is no candidate.
    hold(userManager, systemObject("VCS-ROLE", L"Checkers"));
    db->commit();
    const vc_String system = db->systemDbName();
    util.setObject(project);
    VMenuItem item(L"x", nullptr);
    dialogs.button = 2;

    // The group's uid and the name of the user without uid make the list.
    dialogs.toChooseNames = {L"Piping", L"Carl"};
    util.onSetVisibility(item);
    EXPECT_EQ(dialogs.shownNames, (std::vector<std::wstring>{L"Administrator", L"Piping", L"Carl"}));
    EXPECT_EQ(acl(project), L"g-piping;Carl");
    EXPECT_TRUE(db->isConnected(system)) << "connected before, connected after";

    // Not connected before: connected for the chooser and disconnected
    // again, also when the chooser is cancelled; the list preselects both.
    for (bool accept : {false, true}) {
        ASSERT_TRUE(db->disconnectDatabase(system));
        dialogs.accept = accept;
        dialogs.toChooseNames = {L"Administrator"};
        util.onSetVisibility(item);
        EXPECT_EQ(dialogs.shownNames, (std::vector<std::wstring>{L"Administrator", L"Piping", L"Carl"}));
        ASSERT_EQ(dialogs.shownPreselection.size(), 2u);
        EXPECT_FALSE(db->isConnected(system));
        EXPECT_EQ(acl(project), accept ? L"Administrator" : L"g-piping;Carl");
        ASSERT_TRUE(db->connectDatabase(system));
        // The disconnect let the system database's objects go: the world's
        // user manager is read anew.
        userManager = db->userManagerObject();
        ASSERT_NE(userManager, nullptr);
    }
}

TEST_F(VisibilityTest, WithoutTheRightTheEntryIsGreyedAndTheCommandRefused)
{
    set(pump, "P_acl", L"old");
    asUser({}, L"31", {});
    VPopupMenu menu;
    util.fillPopupMenu(window.get(), 0, 0, &menu, pump);
    for (const wchar_t* key : {L"MENU_SETVISIBILITY", L"MENU_SETACCESS"}) {
        VMenuItem* item = menu.itemLabelled(key);
        ASSERT_NE(item, nullptr) << giu_menuDump(menu);
        EXPECT_FALSE(item->isEnabled());
        item->choose();
    }
    EXPECT_TRUE(dialogs.calls.empty());
    // Called anyway, the command writes the no-rights notice and changes
    // nothing.
    util.setObject(pump);
    VMenuItem item(L"x", nullptr);
    util.onSetVisibility(item);
    util.onSetAccess(item);
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(acl(pump), L"old");
    EXPECT_EQ(errors.reported, (std::vector<std::wstring>{L"P_no_rights", L"P_no_rights"}));
    EXPECT_EQ(errors.shown, errors.reported);

    // The visibility right alone is enough; a read-only session refuses it.
    asUser({"SETVISIBILITY"}, L"31", {});
    dialogs.toChoose = {anna};
    dialogs.button = 2;
    util.onSetVisibility(item);
    EXPECT_EQ(acl(pump), L"u-anna");
    ow_KernelState::instance().setReadOnly(true);
    dialogs.toChoose = {bert};
    util.onSetVisibility(item);
    EXPECT_EQ(acl(pump), L"u-anna");
}

TEST_F(VisibilityTest, TheOtherInterfacesDialogIsNotThereSoTheDefaultSettingDoesNothing)
{
    set(pump, "P_acl", L"old");
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SETVISIBILITY_DLG"), vc_String());
    dialogs.toChoose = {anna};
    chooseEntry(pump, L"MENU_SETVISIBILITY");
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(acl(pump), L"old");
}

TEST_F(VisibilityTest, TheRightsTableListsEveryEvaluatedRightByLabel)
{
    asUser({"SETVISIBILITY", "EDITDICT"}, L"31", {});
    util.setObject(project);
    VMenuItem item(L"x", nullptr);
    util.onViewUserRights(item);
    ASSERT_EQ(dialogs.calls, (std::vector<std::wstring>{L"table MENU_VIEWUSERRIGHTS Label;P_value"}));
    ASSERT_EQ(dialogs.shownLines.size(), std::size_t(ow_UserManager::RightCount));
    std::vector<std::wstring> labels;
    for (const std::wstring& line : dialogs.shownLines)
        labels.push_back(line.substr(0, line.find(L'=')));
    EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end())) << testing::PrintToString(labels);
    const auto has = [&](const wchar_t* line) {
        return std::find(dialogs.shownLines.begin(), dialogs.shownLines.end(), line) != dialogs.shownLines.end();
    };
    EXPECT_TRUE(has(L"SETVISIBILITY=1"));
    EXPECT_TRUE(has(L"EDITDICT=1"));
    EXPECT_TRUE(has(L"ADMINISTRATOR=0"));
    // The table's lines enter no definitions of their labels.
    ow_PropertyManager* manager = db->accessData(db->definitionDbName())->propertyManager;
    for (const char* type : {"", "ZEL-PUMP"})
        EXPECT_EQ(manager->definition("Label", zel_String(type)), nullptr) << type;
}

}  // namespace giu_PopupCommands_visibility_test_cpp
