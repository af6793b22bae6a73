// The object inspector of a tree window when the object it shows is
// deleted: the inspector goes, and the window's tool button and the Tree
// menu's check mark no longer say it is shown; the next Tree > Inspector
// opens a new one on the selection. With all sheets shown, it shows the
// object's own sheets and marks the favourites tab.

#include "VskrInfoUser_run.h"

#include "vc_Environment.h"
#include "zel_InspectorInfo.h"
#include "zel_MdiTreeDialog.h"
#include "zel_PropertyObject.h"
#include "zel_SheetButton.h"
#include "zel_SheetTabLine.h"

#include <QAbstractButton>
#include <QAction>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vskrinfo_user_inspector_test {

using namespace vskrinfo_user;

class InfoUserInspectorTest : public InfoUserRun {};

bool inspectorShown(World& world)
{
    zel_MdiTreeDialog* tree = world.tree();
    return tree != nullptr && tree->inspector() != nullptr && !tree->inspector()->isHidden();
}

// What the window says of its inspector: "" when the tool button and the
// check mark say shown as expected.
std::string marks(World& world, bool shown)
{
    QWidget* bar = vskrinfo_test::widgetOf(world.view->installedToolBar());
    QAbstractButton* button = toolButton(bar != nullptr ? bar : world.frame(), L"MDI_TOOLTIP_INSPECTOR");
    if (button == nullptr)
        return "no inspector button";
    if (button->isChecked() != shown)
        return std::string("the inspector button is ") + (button->isChecked() ? "pressed" : "released");
    QAction* entry = menuAction(world.frame(), {L"MENU_TREE", L"MENU_INSPECTOR"});
    if (entry == nullptr)
        return "no Tree > Inspector entry";
    if (entry->isChecked() != shown)
        return std::string("Tree > Inspector is ") + (entry->isChecked() ? "checked" : "unchecked");
    return "";
}

TEST_F(InfoUserInspectorTest, DeletingTheShownObjectDeletesTheInspectorAndReleasesItsMarks)
{
    makeDemo(6);
    std::vector<Case> cases;
    {
        Case c;
        c.name = "Tree > Inspector";
        c.via = Via::Menu;
        c.path = {L"MENU_TREE", L"MENU_INSPECTOR"};
        c.expected = [] { return std::string(); };
        c.effect = [](World& world) {
            if (!inspectorShown(world))
                return std::string("no inspector shown");
            return marks(world, true);
        };
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "Edit > Delete of the object the inspector shows, confirmed";
        c.via = Via::Menu;
        c.path = {L"MENU_EDIT", L"MENU_DELETE"};
        c.expected = [] { return std::string("dialog:DeleteQuestion"); };
        c.confirm = true;
        c.before = [](World& world) {
            zel_MdiTreeDialog* tree = world.tree();
            world.numberBefore = tree != nullptr && tree->inspector() != nullptr &&
                                         tree->inspector()->shownObject() == tree->currentObject()
                                     ? 1
                                     : 0;
        };
        c.effect = [](World& world) {
            if (world.numberBefore != 1)
                return std::string("the inspector did not show the picked object");
            if (world.projectRowTexts().contains(world.pickedBefore))
                return std::string("the object is still there");
            if (world.tree() == nullptr || world.tree()->inspector() != nullptr)
                return std::string("the inspector is still there");
            return marks(world, false);
        };
        cases.push_back(c);
    }
    {
        Case c;
        c.name = "Tree > Inspector again";
        c.via = Via::Menu;
        c.path = {L"MENU_TREE", L"MENU_INSPECTOR"};
        c.expected = [] { return std::string(); };
        c.effect = [](World& world) {
            if (!inspectorShown(world))
                return std::string("no inspector shown");
            if (world.tree()->inspector()->shownObject() != world.tree()->currentObject())
                return std::string("the inspector shows another object");
            return marks(world, true);
        };
        cases.push_back(c);
    }
    const Walked walked = run(cases);
    expectWalked(walked, cases);
}

// With all sheets shown (the user's stored mode), Tree > Inspector shows the
// picked object's own sheets, a counter without a sheet on the counters'
// sheet, and marks the favourites tab.
TEST_F(InfoUserInspectorTest, AllSheetsShowTheObjectsOwnSheetsAndMarkTheFavourites)
{
    makeDemo(6);
    std::vector<Case> cases;
    Case c;
    c.name = "Tree > Inspector, all sheets, a counter on the picked object";
    c.via = Via::Menu;
    c.path = {L"MENU_TREE", L"MENU_INSPECTOR"};
    c.expected = [] { return std::string(); };
    c.before = [](World& world) {
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"zel_InspectorInfo_Allinone"), vc_String(L"0"));
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"zel_InspectorInfo_Allinsheet"), vc_String(L"1"));
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"zel_InspectorInfo_AllSheets"), vc_String(L"1"));
        if (zel_MdiTreeDialog* tree = world.tree(); tree != nullptr && tree->currentObject() != nullptr)
            tree->currentObject()->setPropertyText(vc_String(L"COUNTER_WALK"), vc_String(L"3"), false);
    };
    c.effect = [](World& world) {
        if (!inspectorShown(world))
            return std::string("no inspector shown");
        zel_InspectorInfo* inspector = world.tree()->inspector();
        bool counters = false;
        for (const auto* group : inspector->groups())
            counters = counters || group->name().copyAsUTF8() == "PGR_COUNTER";
        if (!counters)
            return std::string("no counters' sheet");
        gi_SheetLine* line = inspector->sheetLine();
        if (line == nullptr || line->sheetCount() == 0)
            return std::string("no sheet line");
        if (line->sheetButton(0)->isHighlighted() != 1)
            return std::string("the favourites tab is not marked");
        return std::string();
    };
    cases.push_back(c);
    const Walked walked = run(cases);
    expectWalked(walked, cases);
}

}  // namespace vskrinfo_user_inspector_test
