// The visibility, access and user-rights commands on a stored project: the
// access list written from the chooser, its preselection, the question about
// the sub objects, the users and groups of the system database for a
// project, the refusal without the right, and the rights table.

#include "popup_command_dialogs.h"
#include "popup_test_world.h"

#include "giu_GuiContext.h"
#include "giu_PopupUtil.h"
#include "ow_Database.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_Environment.h"
#include "zel_ErrorManager.h"
#include "zel_InfoManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectViewer.h"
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

// A main view that gives a visibility dialog (recording what it is handed,
// or running the util's own chooser) and an object viewer, and notes its
// notices.
class GivingView : public zel_InfoManager {
public:
    struct Dialog : giu_VisibilityDialog {
        void show(giu_PopupUtil& util, zel_TreeView* source, zel_PropertyObject* target, ow_DbNetwork* entry) override
        {
            shownTargets.push_back(target);
            sources.push_back(source);
            entries.push_back(entry);
            if (runsChooser)
                util.chooseVisibility(target, entry);
        }
        bool runsChooser = false;
        std::vector<zel_PropertyObject*> shownTargets;
        std::vector<zel_TreeView*> sources;
        std::vector<ow_DbNetwork*> entries;
    };
    struct Viewer : zel_ObjectViewer {
        void showObject(zel_PropertyObject* object) override { shown.push_back(object); }
        std::wstring standards() override { return L""; }
        std::vector<zel_PropertyObject*> shown;
    };
    GivingView() : zel_InfoManager(true) {}
    void* setVisibilityDialog() override { return gives ? static_cast<giu_VisibilityDialog*>(&dialog) : nullptr; }
    void* findOpenVisibilityDialog() override { return open; }
    void closeFoundVisibilityDialog(void* found) override
    {
        closed.push_back(found);
        open = nullptr;
    }
    zel_ObjectViewer* newObjectViewer() override { return hasViewer ? &viewer : nullptr; }
    int infoBox(const wchar_t* caption, const wchar_t* format, const zel_MessageArgs&) override
    {
        notices.push_back(std::wstring(caption) + L": " + format);
        return 1;
    }
    bool gives = true;
    bool hasViewer = false;
    void* open = nullptr;
    std::vector<void*> closed;
    Dialog dialog;
    Viewer viewer;
    std::vector<std::wstring> notices;
};

TEST_F(VisibilityTest, TheDefaultSettingHandsTheObjectToTheMainViewsVisibilityDialog)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_SETVISIBILITY_DLG"), vc_String());
    GivingView view;
    struct Case {
        const char* what;
        bool mainView;
        bool gives;
        bool runsChooser;
        const wchar_t* aclAfter;
        std::size_t shown;
    };
    const Case cases[] = {
        {"no main view: nothing", false, true, false, L"old", 0},
        {"a main view that gives no dialog: nothing", true, false, false, L"old", 0},
        {"the dialog is handed the object and does the rest", true, true, false, L"old", 1},
        {"a dialog that runs the util's own chooser writes the list", true, true, true, L"u-anna", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set(pump, "P_acl", L"old");
        view.gives = c.gives;
        view.dialog = GivingView::Dialog();
        view.dialog.runsChooser = c.runsChooser;
        dialogs.calls.clear();
        dialogs.toChoose = {anna};
        dialogs.button = 2;
        giu_GuiContext::instance().setMainView(c.mainView ? &view : nullptr);
        chooseEntry(pump, L"MENU_SETVISIBILITY");
        giu_GuiContext::instance().setMainView(nullptr);
        EXPECT_EQ(acl(pump), c.aclAfter);
        ASSERT_EQ(view.dialog.shownTargets.size(), c.shown);
        if (c.shown > 0) {
            EXPECT_EQ(view.dialog.shownTargets[0], pump);
            EXPECT_EQ(view.dialog.entries[0], nullptr) << "no network entry was opened";
        }
        EXPECT_EQ(dialogs.calls.empty(), !c.runsChooser) << "the own chooser runs only through the dialog";
    }
    // A visibility dialog still open is closed before the next is asked for.
    int open = 0;
    view.open = &open;
    view.gives = true;
    giu_GuiContext::instance().setMainView(&view);
    chooseEntry(pump, L"MENU_SETVISIBILITY");
    giu_GuiContext::instance().setMainView(nullptr);
    EXPECT_EQ(view.closed, (std::vector<void*>{&open}));
}

// The access rights have no dialog in this system, and a project's
// standards none without the main view's object viewer: the main view
// tells the user so.
TEST_F(VisibilityTest, AccessAndStandardsWithoutTheirDialogsSaySo)
{
    GivingView view;
    giu_GuiContext::instance().setMainView(&view);
    const std::wstring access = zel_LangInterface::langStr(vc_String(L"MENU_SETACCESS")).wstr() + L": " +
                                zel_LangInterface::langStr(vc_String(L"INFO_NO_RIGHTS_DIALOG")).wstr();
    const std::wstring standards = zel_LangInterface::langStr(vc_String(L"MENU_CHANGE_STANDARDS")).wstr() + L": " +
                                   zel_LangInterface::langStr(vc_String(L"INFO_NO_OBJECT_VIEWER")).wstr();
    VMenuItem item(L"x", nullptr);
    util.setObject(pump);
    util.onSetAccess(item);
    util.setObject(project);
    util.onChangeStandards(item);
    EXPECT_EQ(view.notices, (std::vector<std::wstring>{access, standards}));
    // With an object viewer the project goes to it, and nothing is said.
    view.hasViewer = true;
    view.notices.clear();
    util.onChangeStandards(item);
    giu_GuiContext::instance().setMainView(nullptr);
    EXPECT_TRUE(view.notices.empty());
    EXPECT_EQ(view.viewer.shown, (std::vector<zel_PropertyObject*>{
                                     dynamic_cast<zel_WorldObject*>(static_cast<zel_PropertyObject*>(project))}));
}

TEST_F(VisibilityTest, TheRightsTableListsEveryEvaluatedRightByLabel)
{
    asUser({"SETVISIBILITY", "EDITDICT"}, L"31", {});
    util.setObject(project);
    VMenuItem item(L"x", nullptr);
    util.onViewUserRights(item);
    ASSERT_EQ(dialogs.calls, (std::vector<std::wstring>{L"table MENU_VIEWUSERRIGHTS Label;P_value"}));
    // The user manager's display list: each right by its label, the
    // language text of its name and "_VCS-USER", its value in words; the
    // rights the user has stored values of.
    ASSERT_FALSE(dialogs.shownLines.empty());
    std::vector<std::wstring> labels;
    for (const std::wstring& line : dialogs.shownLines)
        labels.push_back(line.substr(0, line.find(L'=')));
    EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end())) << testing::PrintToString(labels);
    const auto has = [&](const wchar_t* right, const wchar_t* valueKey) {
        const std::wstring line = zel_LangInterface::langStr(vc_String(right) + vc_String(L"_VCS-USER")).wstr() + L"=" +
                                  zel_LangInterface::langStr(vc_String(valueKey)).wstr();
        return std::find(dialogs.shownLines.begin(), dialogs.shownLines.end(), line) != dialogs.shownLines.end();
    };
    EXPECT_TRUE(has(L"SETVISIBILITY", L"TEXT_YES")) << testing::PrintToString(dialogs.shownLines);
    EXPECT_TRUE(has(L"EDITDICT", L"TEXT_YES"));
    EXPECT_TRUE(has(L"ADMINISTRATOR", L"TEXT_NO"));
    for (const std::wstring& label : labels)
        EXPECT_NE(label, L"SETVISIBILITY");
    // The table's lines enter no definitions of their labels.
    ow_PropertyManager* manager = db->accessData(db->definitionDbName())->propertyManager;
    for (const char* type : {"", "ZEL-PUMP"})
        EXPECT_EQ(manager->definition("Label", zel_String(type)), nullptr) << type;
}

}  // namespace giu_PopupCommands_visibility_test_cpp
