// The commands on a plant object's place and values: editing another
// selected object, recalculating a project's subtree (per calculation
// setting), clearing change marks, and the guards of the MK list exchange.

#include "object_commands_world.h"

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "info_test_support.h"
#include "kit_Menu.h"
#include "zel_InfoManager.h"
#include "zel_Project.h"
#include "zel_TableLine.h"
#include "zel_WorldObject.h"

#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_UtilityContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace object_parent_commands_test_cpp {

using objectcommandstest::ObjectCommandsWorld;

// A main view whose object editor records what it was asked to edit.
class EditingView : public zel_InfoManager {
public:
    bool editObject(zel_PropertyObject* object, int mode, int flags) override
    {
        edited.push_back(object);
        modes.push_back(mode * 10 + flags);
        return accept;
    }
    std::vector<zel_PropertyObject*> edited;
    std::vector<int> modes;
    bool accept = true;
};

// A command system whose property check finds as many failures as told and
// which records the commands it is asked to run.
class RecordingCommands : public VirtualCmdSystem {
public:
    int checkObjectTree(zel_PropertyObject* object, const vc_String& rulePath) override
    {
        checkedPath = rulePath.wstr();
        checkedObject = object;
        return checks ? failures : -1;
    }
    bool runCommand(const char* className, zel_PropertyObject* object, vc_Collection<zel_PropertyObject>*) override
    {
        ran.push_back(className);
        ranOn.push_back(object);
        return true;
    }
    int failures = 0;
    bool checks = true;
    std::wstring checkedPath;
    zel_PropertyObject* checkedObject = nullptr;
    std::vector<std::string> ran;
    std::vector<zel_PropertyObject*> ranOn;
};

class ObjectParentCommandsTest : public ObjectCommandsWorld {
protected:
    void SetUp() override
    {
        ObjectCommandsWorld::SetUp();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
    }
    void TearDown() override
    {
        giu_GuiContext::instance().setMainView(nullptr);
        ow_GlobalContext::instance().setCmdSystem(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        ObjectCommandsWorld::TearDown();
        layouts.reset();
    }
    std::unique_ptr<wintest::ScopedEnv> layouts;
};

TEST_F(ObjectParentCommandsTest, EditingOneOfTheSelectedObjects)
{
    EditingView view;
    giu_GuiContext::instance().setMainView(&view);
    zel_WorldObject* a = object("ZEL-PUMP");
    zel_WorldObject* b = object("ZEL-PUMP");
    zel_WorldObjectInfo info;
    info.setPopupObject(a);
    VPopupMenu menu;
    vc_Collection<zel_PropertyObject> selection;
    selection.append(a);
    selection.append(b);
    info.showPopupMenuForSeveral(0, 0, &menu, 0, selection);

    // The link flag the copy-link submenu reads is dropped by an edit, and
    // only by one.
    for (const auto& [datum, flagAfter] : {std::pair{-1, 1}, {1, 0}, {0, 0}, {2, 1}}) {
        ow_UtilityContext::instance().setLinkMode(1);
        VMenuItem item(L"", nullptr, datum);
        info.editSelectedObject(item);
        EXPECT_EQ(ow_UtilityContext::instance().linkMode(), flagAfter) << "position " << datum;
    }
    ow_UtilityContext::instance().setLinkMode(0);
    EXPECT_EQ(view.edited, (std::vector<zel_PropertyObject*>{b, a})) << "positions outside the list do nothing";
    EXPECT_EQ(view.modes, (std::vector<int>{0, 0}));
}

TEST_F(ObjectParentCommandsTest, RecalculatingAProjectPerCalculationSetting)
{
    const struct {
        const char* what;
        const char* ini;
        bool recalculated;
    } cases[] = {
        {"calculated here", "CALC_ALWAYS=0\n", true},
        {"the environment calculates always: nothing but the wait dialog", "CALC_ALWAYS=1\nCALC_ON_DEMAND=0\n", false},
        {"calculation on demand as well", "CALC_ALWAYS=0\nCALC_ON_DEMAND=1\n", true},
    };
    for (const auto& c : cases) {
        rewriteIni(c.ini);
        auto* project_ = makeIn<zel_Project>(project());
        ow_GlobalContext::instance().setCurrentProject(project_, false);
        zel_WorldObject* plant = object("ZEL-PLNT");
        project_->addSubObject(plant, ow_LinkKind::STRUCTURE);
        zel_WorldObject* pump = object("ZEL-PUMP", plant);
        zel_WorldObject* part = object("ZEL-MOTR");
        pump->addSubObject(part, ow_LinkKind::COMPOSITE);
        zel_WorldObject* outside = object("ZEL-PUMP");
        // A recalculation takes the stale mark off: the mark set beforehand
        // shows which objects were recalculated.
        for (zel_WorldObject* o : {static_cast<zel_WorldObject*>(project_), plant, pump, part, outside})
            o->setOptionBits(4, true);

        zel_WorldObjectInfo info;
        info.setObject(project_);
        VMenuItem item;
        info.recalculateAll(item);
        for (zel_WorldObject* o : {static_cast<zel_WorldObject*>(project_), plant, pump, part})
            EXPECT_EQ(o->hasOptionBits(4), !c.recalculated) << c.what << " " << o->type().asChar();
        EXPECT_EQ(outside->hasOptionBits(4), !c.recalculated) << c.what << ": in the project too";
        EXPECT_FALSE(ow_KernelState::instance().isCalculating()) << c.what;
        EXPECT_FALSE(ui::Core::instance().isBusy()) << c.what;
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    }

    rewriteIni("CALC_ALWAYS=0\n");
    auto* project_ = makeIn<zel_Project>(project());
    zel_WorldObject* plant = object("ZEL-PLNT");
    project_->addSubObject(plant, ow_LinkKind::STRUCTURE);
    zel_WorldObject* pump = object("ZEL-PUMP", plant);
    zel_WorldObject* part = object("ZEL-MOTR");
    pump->addSubObject(part, ow_LinkKind::COMPOSITE);
    for (zel_WorldObject* o : {plant, pump, part})
        o->setOptionBits(4, true);
    zel_WorldObjectInfo info;
    info.setObject(pump);
    VMenuItem item;
    info.recalculateAll(item);
    EXPECT_TRUE(pump->hasOptionBits(4)) << "no current project: nothing";

    ow_GlobalContext::instance().setCurrentProject(project_, false);
    info.recalculateAll(item);
    EXPECT_FALSE(pump->hasOptionBits(4));
    EXPECT_FALSE(part->hasOptionBits(4)) << "below by a composite link";
}

// With calculation on demand the recalculation reads every value calculated
// on demand once, which calculates and stores it (only while the run lasts:
// a read afterwards leaves the stored value).
TEST_F(ObjectParentCommandsTest, RecalculatingCalculatesTheValuesCalculatedOnDemand)
{
    ASSERT_NE(ow_GlobalContext::instance().calculationManager(), nullptr);
    rewriteIni("CALC_ALWAYS=1\nCALC_ON_DEMAND=1\n");
    auto* project_ = makeIn<zel_Project>(project());
    ow_GlobalContext::instance().setCurrentProject(project_, false);
    zel_WorldObject* pump = object("ZEL-PUMP");
    project_->addSubObject(pump, ow_LinkKind::STRUCTURE);
    set(pump, "POS", L"A");
    set(pump, "LATER", L"old");
    ow_PropertyDefinition* later = pump->propertyManager()->definition("LATER", pump->type());
    ASSERT_NE(later, nullptr);
    later->setAccessType(ow_PropertyAccessType::CALCONDEMAND);
    later->setUcFormula(zel_UcString(L"POS+`?`"));
    EXPECT_EQ(text(pump, "LATER"), L"old") << "outside a run: the stored value";

    zel_WorldObjectInfo info;
    info.setObject(project_);
    VMenuItem item;
    info.recalculateAll(item);
    EXPECT_EQ(text(pump, "LATER"), L"A?");
    set(pump, "POS", L"B");
    EXPECT_EQ(text(pump, "LATER"), L"A?") << "after the run: stored, not calculated again";
    EXPECT_FALSE(ow_KernelState::instance().isOnDemandCalc());
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
}

TEST_F(ObjectParentCommandsTest, ClearingChangeMarksOfASubtree)
{
    zel_WorldObject* top = object("ZEL-AREA");
    zel_WorldObject* row = object("ZEL-TROW", top);
    zel_WorldObject* terminal = object("ZEL-TERM", row);
    zel_WorldObject* part = object("ZEL-MOTR");
    top->addSubObject(part, ow_LinkKind::COMPOSITE);
    zel_WorldObject* outside = object("ZEL-AREA");
    for (zel_WorldObject* o : {top, row, terminal, part, outside})
        set(o, "OJM_MODIFY", L"1");
    set(terminal, "OJM_MODIFY_A", L"1");
    set(terminal, "OJM_MODIFY_E", L"1");

    zel_WorldObjectInfo info;
    info.setObject(top);
    VMenuItem item;
    info.clearModifyMarks(item);
    for (zel_WorldObject* o : {top, row, terminal, part})
        EXPECT_EQ(text(o, "OJM_MODIFY"), L"") << o->type().asChar();
    EXPECT_EQ(text(terminal, "OJM_MODIFY_A"), L"");
    EXPECT_EQ(text(terminal, "OJM_MODIFY_E"), L"");
    EXPECT_EQ(text(outside, "OJM_MODIFY"), L"1");
}

TEST_F(ObjectParentCommandsTest, MkExchangeGuards)
{
    RecordingCommands commands;
    ow_GlobalContext::instance().setCmdSystem(&commands);
    zel_WorldObject* shown = object("ZEL-AREA");
    zel_WorldObjectInfo info;
    info.setObject(shown);
    VMenuItem item;

    const struct {
        const char* what;
        int failures;
        bool checks;
        bool exported;
    } cases[] = {
        {"a clean check exports", 0, true, true},
        {"one failure stops the export", 1, true, false},
        {"a check that could not run stops it too", 0, false, false},
    };
    for (const auto& c : cases) {
        commands.ran.clear();
        console.messages.clear();
        commands.failures = c.failures;
        commands.checks = c.checks;
        info.exportMk(item);
        EXPECT_NE(commands.checkedPath.find(L"zel-et"), std::wstring::npos) << c.what;
        EXPECT_EQ(commands.checkedObject, shown) << "the shown object and its subtree are checked";
        EXPECT_EQ(commands.ran, c.exported ? std::vector<std::string>{"zel_MKExportCmd"} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(console.messages,
                  c.exported ? std::vector<std::wstring>{} : std::vector<std::wstring>{L"SYSWARNING_NO_MKL_EXPORT"})
            << c.what;
    }

    commands.ran.clear();
    console.messages.clear();
    info.importMk(item);
    EXPECT_EQ(commands.ran, std::vector<std::string>{"zel_MKImportCmd"});
    object("ZEL-MCLI", shown);
    commands.ran.clear();
    info.importMk(item);
    EXPECT_TRUE(commands.ran.empty()) << "an object with MK rows reads none";
    EXPECT_EQ(console.messages, std::vector<std::wstring>{L"SYSWARNING_NO_MKL_IMPORT"});
}

}  // namespace object_parent_commands_test_cpp

namespace object_parent_commands_test_cpp {

// A main view whose editor changes the object it edits, or leaves it.
class ChangingView : public zel_InfoManager {
public:
    bool editObject(zel_PropertyObject* object, int, int) override
    {
        edited.push_back(object);
        if (change)
            object->setPropertyText(vc_String(L"P_comment"), vc_String(L"edited"), false);
        return true;
    }
    std::vector<zel_PropertyObject*> edited;
    bool change = false;
};

// The entry of the popup's parent submenu at the position.
VMenuItem* parentEntry(VPopupMenu& menu, std::size_t position)
{
    for (std::size_t i = 0; i < menu.count(); ++i) {
        VMenuItem* item = menu.itemAt(i);
        if (item->submenu() != nullptr && item->help() == L"MENUHELP_EDITMAJOR")
            return item->submenu()->itemAt(position);
    }
    return nullptr;
}

TEST_F(ObjectParentCommandsTest, AParentIsRecalculatedBelowOnlyWhenTheEditChangedIt)
{
    ChangingView view;
    giu_GuiContext::instance().setMainView(&view);
    zel_WorldObject* plant = object("ZEL-PLNT");
    define(plant, "P_comment");
    zel_WorldObject* pump = object("ZEL-PUMP", plant);
    zel_WorldObject* sibling = object("ZEL-PUMP", plant);

    for (bool change : {false, true}) {
        view.change = change;
        view.edited.clear();
        sibling->setOptionBits(4, true);
        // Stored: a change marks the parent anew.
        db->commit();
        zel_WorldObjectInfo info;
        info.setPopupObject(pump);
        VPopupMenu menu;
        info.showPopupMenu(0, 0, &menu, 0);
        VMenuItem* entry = parentEntry(menu, 0);
        ASSERT_NE(entry, nullptr);
        entry->choose();
        EXPECT_EQ(view.edited, std::vector<zel_PropertyObject*>{plant}) << change;
        EXPECT_EQ(sibling->hasOptionBits(4), !change) << (change ? "changed: recalculated" : "unchanged: left alone");
    }
}

}  // namespace object_parent_commands_test_cpp
