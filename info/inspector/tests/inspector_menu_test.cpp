// The object inspector's table menu and column configuration on the headless
// core: the entries per object and user, their enabled states and check
// marks, and the inspector label edited in the label dialog, for the shown
// type alone or, for those who may, for every inspector label.

#include "inspector_test_world.h"

#include "kit_Window.h"
#include "ui_Core.h"
#include "zel_LabelDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace inspector_menu_test_cpp {

using Lines = std::vector<std::string>;

class InspectorMenuTest : public inspectortest::InspectorTest {
protected:
    // Runs the configuration: reverses the chosen columns, ticks "changeall"
    // when asked (whether or not the dialog offers it) and presses OK.
    void configure(zel_InspectorInfo& inspector, bool changeAll)
    {
        ui::Core& core = ui::Core::instance();
        core.script().then([&inspector, &core, changeAll] {
            ASSERT_NE(inspector.labelDialog(), nullptr);
            inspector.labelDialog()->reverseColumns();
            if (changeAll)
                if (auto* box = kit_cast<VCheckBox>(inspector.labelDialog()->findControl(vc_String(L"changeall"))))
                    box->setChecked(true);
            core.click(inspector.labelDialog()->okButton()->handle());
        });
        inspector.editTableLabel();
    }
    static std::string columnsOf(zel_TableLabel* label)
    {
        return label != nullptr ? std::string(label->getTableProperties().asChar()) : "(none)";
    }
};

TEST_F(InspectorMenuTest, TheEntriesFollowTheObjectTheUserAndTheModes)
{
    const Lines modes = {"MENU_ALLINONE (on)", "MENU_ALLSHEETS", "MENU_ALLINSHEET (off) (on)"};
    auto with = [&modes](Lines head) {
        head.insert(head.end(), modes.begin(), modes.end());
        return head;
    };
    zel_PropertyObject* user = newObject(project(), "VCS-USER");
    zel_WorldObject* checkedOut = object("ZEL-PUMP");
    checkedOut->setCheckOutMark(true);
    struct Case {
        const char* what;
        zel_PropertyObject* shown;
        bool plainUser;
        Lines lines;
    };
    const Case cases[] = {
        {"a plant object", pump, false,
         with({"MENU_CONFIG", "--", "MENU_ADDARTICLE", "MENU_REMOVEARTICLE", "MENU_ADDSPECSHEET", "--"})},
        {"a user: no article entries", user, false, with({"MENU_CONFIG", "--"})},
        {"checked out: the article entries off, the spec sheet on", checkedOut, false,
         with({"MENU_CONFIG", "--", "MENU_ADDARTICLE (off)", "MENU_REMOVEARTICLE (off)", "MENU_ADDSPECSHEET", "--"})},
        {"a user without REMOVECATALOG", pump, true,
         with({"MENU_CONFIG", "--", "MENU_ADDARTICLE", "MENU_REMOVEARTICLE (off)", "MENU_ADDSPECSHEET", "--"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.plainUser)
            asPlainUser();
        else
            asAdministrator();
        zel_InspectorInfo inspector;
        inspector.open(c.shown);
        EXPECT_EQ(infotest::menuLines(*inspector.buildTableMenu()), c.lines);
    }
    asAdministrator();
    zel_InspectorInfo inspector;
    inspector.open(pump);
    inspector.onAllSheets();
    const Lines menu = infotest::menuLines(*inspector.buildTableMenu());
    EXPECT_EQ(Lines(menu.end() - 3, menu.end()),
              (Lines{"MENU_ALLINONE", "MENU_ALLSHEETS (on)", "MENU_ALLINSHEET (off) (on)"}));
    inspector.onAllInOne();
    inspector.onAllInSheet();
    const Lines off = infotest::menuLines(*inspector.buildTableMenu());
    EXPECT_EQ(off.back(), "MENU_ALLINSHEET (off)") << "marked only while all in sheet is on";
    checkedOut->setCheckOutMark(false);
}

TEST_F(InspectorMenuTest, TheConfigurationWritesTheLabelOfTheShownTypeAndMakesItWhenMissing)
{
    zel_TableLabel* valve = label("INSPECTORZEL-VALVE", "P_name");
    label("ZEL-PUMP", "PUMP_HEAD:PUMP_POWER");
    zel_InspectorInfo inspector;
    inspector.open(pump);
    configure(inspector, false);
    EXPECT_EQ(columnsOf(pump->globalElements()->tableLabel(zel_UcString(L"INSPECTORZEL-PUMP"))), "PUMP_POWER:PUMP_HEAD")
        << "made from the type's label";
    EXPECT_EQ(columnsOf(valve), "P_name");
    EXPECT_EQ(lineNames(inspector), (std::vector<std::string>{"PUMP_POWER", "PUMP_HEAD"})) << "shown at once";
    EXPECT_EQ(inspector.labelDialog(), nullptr);
}

TEST_F(InspectorMenuTest, ChangeAllRewritesEveryInspectorLabelOnlyForThoseWhoMay)
{
    struct Case {
        const char* what;
        bool plainUser;
        const char* valveAfter;
    };
    const Case cases[] = {
        {"an administrator", false, "PUMP_POWER:PUMP_HEAD"},
        {"a user without CHANGE_FORMAT", true, "P_name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_TableLabel* valve = label("INSPECTORZEL-VALVE", "P_name", true);
        zel_TableLabel* tree = label("TREEZEL-PUMP", "P_name", true);
        label("INSPECTORZEL-PUMP", "PUMP_HEAD:PUMP_POWER");
        if (c.plainUser) {
            zel_PropertyObject* user = newObject(project(), "VCS-USER");
            user->setPropertyText(vc_String(L"ADMINISTRATOR"), vc_String(L"0"), false);
            user->setPropertyText(vc_String(L"CHANGE_FORMAT"), vc_String(L"0"), false);
            ow_UserManager::instance()->evaluateRights(user, nullptr);
        } else {
            asAdministrator();
        }
        EXPECT_EQ(zel_InspectorInfo::mayChangeAllLabels(), !c.plainUser);
        zel_InspectorInfo inspector;
        inspector.open(pump);
        configure(inspector, true);
        EXPECT_EQ(columnsOf(pump->globalElements()->tableLabel(zel_UcString(L"INSPECTORZEL-PUMP"))),
                  "PUMP_POWER:PUMP_HEAD");
        EXPECT_EQ(columnsOf(valve), c.valveAfter);
        EXPECT_EQ(columnsOf(tree), "P_name") << "other labels stay";
    }
}

}  // namespace inspector_menu_test_cpp
