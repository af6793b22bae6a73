// The tree view's command launchers on the stored tree world: what each
// hands to the command system for the selected object, and what its guard
// keeps from it.

#include "tree_commands_support.h"
#include "tree_definition_files.h"

#include "VirtualCmdSystem.h"
#include "giu_GuiContext.h"
#include "giu_ReportUtil.h"
#include "kit_Menu.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Environment.h"
#include "zel_TreeDialog.h"
#include "zel_TreeView.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The report folder of the whole test program: the report menus read one
// tree per process, so a popup menu built here must read the same one.
namespace reportmenustest {
const std::string& reportFolder();
}

namespace zel_TreeView_launchers_test_cpp {

// The command system of the test: records each command it is asked to run
// as "class object [collection]" (object names, "-" for none) and runs it
// when it knows it.
class RecordingCommands : public VirtualCmdSystem {
public:
    bool runCommand(const char* className, zel_PropertyObject* object,
                    vc_Collection<zel_PropertyObject>* objects) override
    {
        std::string line = std::string(className) + " " + nameOf(object);
        if (objects != nullptr) {
            line += " [";
            for (std::uint32_t i = 0; i < objects->count(); ++i)
                line += (i ? "," : "") + nameOf(objects->at(i));
            line += "]";
        }
        runs.push_back(line);
        return knows;
    }
    static std::string nameOf(zel_PropertyObject* object)
    {
        return object != nullptr ? treetest::narrow(object->name()) : std::string("-");
    }
    std::vector<std::string> runs;
    bool knows = true;
};

class LaunchersTest : public treecmds::TreeCommandWorld {
protected:
    void SetUp() override
    {
        TreeCommandWorld::SetUp();
        room = under(area1, "ZEL-ROOM", L"Room 1");
        rollPlan = under(area1, "WUB-RPLN", L"Rolls 1");
        ow_GlobalContext::instance().setCmdSystem(&commands);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCmdSystem(nullptr);
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        vc_Environment::CvcActive(false);
        TreeCommandWorld::TearDown();
    }
    // A view with the object selected (none: a view not built yet, where
    // nothing is selected).
    zel_TreeView* viewOn(zel_PropertyObject* object)
    {
        if (object != nullptr)
            return selecting(object);
        zel_TreeView* view = makeView();
        EXPECT_EQ(view->selectedObject(), nullptr);
        return view;
    }

    RecordingCommands commands;
    zel_WorldObject* room = nullptr;
    zel_WorldObject* rollPlan = nullptr;
};

using Handler = void (zel_TreeView::*)();

TEST_F(LaunchersTest, EachLauncherHandsItsCommandTheSelectionUnlessItsGuardRefuses)
{
    enum Selected { Nothing, Pump, Room, RollPlan, TheProject };
    struct Case {
        const char* what;
        Handler handler;
        Selected selected;
        bool readOnly;
        bool currentProject;
        const char* expected;  // empty: nothing runs
    };
    const Case cases[] = {
        {"property check", &zel_TreeView::checkProperties, Pump, true, false, "zel_CheckPropertyCmd Pump 1"},
        {"property check without selection", &zel_TreeView::checkProperties, Nothing, false, false,
         "zel_CheckPropertyCmd -"},
        {"light of a room", &zel_TreeView::calculateLight, Room, false, false, "zel_CalculateLightCmd Room 1"},
        {"light read-only", &zel_TreeView::calculateLight, Room, true, false, ""},
        {"light of no room", &zel_TreeView::calculateLight, Pump, false, false, ""},
        {"rolls of a roll plan", &zel_TreeView::importRolls, RollPlan, false, false, "zel_RollImportCmd Rolls 1"},
        {"rolls read-only", &zel_TreeView::importRolls, RollPlan, true, false, ""},
        {"rolls of a room", &zel_TreeView::importRolls, Room, false, false, ""},
        {"propagation in a collection", &zel_TreeView::propagateConnectionPoint, Pump, false, false,
         "cm_PropagateConnection - [Pump 1]"},
        {"propagation without selection", &zel_TreeView::propagateConnectionPoint, Nothing, false, false, ""},
        {"translation", &zel_TreeView::translateObjects, Pump, true, false, "zel_ProjectTranslator Pump 1"},
        {"translation without selection", &zel_TreeView::translateObjects, Nothing, false, false, ""},
        {"project database", &zel_TreeView::reinitProjectDatabase, TheProject, false, false, "cm_InitProjectDb Plant"},
        {"project database of no project", &zel_TreeView::reinitProjectDatabase, Pump, false, false, ""},
        {"unused graphics", &zel_TreeView::removeUnusedGraphics, TheProject, false, true, "zel_DelXCadCmd Plant"},
        {"unused graphics without current project", &zel_TreeView::removeUnusedGraphics, TheProject, false, false, ""},
        {"unused graphics of no project", &zel_TreeView::removeUnusedGraphics, Pump, false, true, ""},
        {"fonts", &zel_TreeView::editFonts, Nothing, true, false, "CSetFonts -"},
        {"PDF settings", &zel_TreeView::editPdfSettings, Pump, false, false, "CPdfConfig -"},
        {"context settings", &zel_TreeView::editContextSettings, Nothing, false, false, "CContextConfig -"},
        {"catalogue check", &zel_TreeView::startCatalogueCheck, Pump, false, false, "qbr_CvcCmd Pump 1"},
        {"catalogue check without selection", &zel_TreeView::startCatalogueCheck, Nothing, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_PropertyObject* const objects[] = {nullptr, pump, room, rollPlan, project};
        zel_TreeView* view = viewOn(objects[c.selected]);
        ow_GlobalContext::instance().setCurrentProject(c.currentProject ? project : nullptr, false);
        ow_KernelState::instance().setReadOnly(c.readOnly);
        commands.runs.clear();
        (view->*c.handler)();
        ow_KernelState::instance().setReadOnly(false);
        if (*c.expected == '\0')
            EXPECT_TRUE(commands.runs.empty()) << commands.runs.front();
        else
            EXPECT_EQ(commands.runs, std::vector<std::string>{c.expected});
    }
}

TEST_F(LaunchersTest, WithoutACommandSystemNothingRunsAndTheAnswerSaysSo)
{
    EXPECT_TRUE(zel_TreeView::runCommand("zel_CheckPropertyCmd", pump));
    commands.knows = false;
    EXPECT_FALSE(zel_TreeView::runCommand("zel_NoSuchCmd", pump)) << "a command the system does not know";

    ow_GlobalContext::instance().setCmdSystem(nullptr);
    EXPECT_FALSE(zel_TreeView::runCommand("zel_CheckPropertyCmd", pump));
    zel_TreeView* view = viewOn(room);
    for (Handler handler : {&zel_TreeView::checkProperties, &zel_TreeView::calculateLight,
                            &zel_TreeView::propagateConnectionPoint, &zel_TreeView::editFonts})
        (view->*handler)();
    EXPECT_EQ(commands.runs.size(), 2u);

    VirtualCmdSystem none;
    vc_Collection<zel_PropertyObject> objects;
    EXPECT_FALSE(none.runCommand("zel_CheckPropertyCmd", pump, &objects))
        << "a command system that cannot run commands says so";
}

TEST_F(LaunchersTest, TheMenusEntriesRunTheirLaunchers)
{
    vc_Environment::CvcActive(true);
    ow_GlobalContext::instance().setCurrentProject(project, false);
    zel_TreeView* view = selecting(project);
    VPopupMenu bar;
    VPopupMenu extra;
    zel_TreeView::fillExtraMenu(view, &bar, &extra, project, true, nullptr);
    const auto choose = [&](const VMenu& menu, const wchar_t* key) {
        VMenuItem* item = menu.itemLabelled(text(key));
        ASSERT_NE(item, nullptr) << treetest::narrow(zel_UcString(key));
        item->choose();
    };
    VMenuItem* settings = extra.itemLabelled(text(L"MENU_SETTINGS"));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->submenu(), nullptr);
    VMenuItem* cleaning = extra.itemLabelled(text(L"MENU_CLEANDB"));
    ASSERT_NE(cleaning, nullptr);
    ASSERT_NE(cleaning->submenu(), nullptr);
    choose(*settings->submenu(), L"MENU_FONTS");
    choose(*settings->submenu(), L"MENU_PDFCONFIG");
    choose(*settings->submenu(), L"MENU_CONTEXTCONFIG");
    choose(*cleaning->submenu(), L"MENU_REMUNUSEDGRAPHICS");
    choose(extra, L"MENU_STARTCCC");
    choose(extra, L"MENU_PROPERTYCHECK");
    choose(extra, L"MENU_PROPAGATECONNECTIONPOINT");
    choose(extra, L"MENU_TRANSLATEOBJECTS");
    // "MENU_REINITPROJECTDATABASE" is an administrator's entry, greyed or not
    // by the login the tests before left; its handler's own case is in the
    // launcher table.
    ASSERT_NE(extra.itemLabelled(text(L"MENU_REINITPROJECTDATABASE")), nullptr);
    EXPECT_EQ(commands.runs,
              (std::vector<std::string>{"CSetFonts -", "CPdfConfig -", "CContextConfig -", "zel_DelXCadCmd Plant",
                                        "qbr_CvcCmd Plant", "zel_CheckPropertyCmd Plant",
                                        "cm_PropagateConnection - [Plant]", "zel_ProjectTranslator Plant"}));

    commands.runs.clear();
    wintest::ScopedEnv reports("REPORT_PATH", reportmenustest::reportFolder());
    VPopupMenu popup;
    zel_TreeView* roomView = selecting(room);
    roomView->fillPopupMenu(&popup, room);
    choose(popup, L"MENU_CALCULATELIGHT");
    VPopupMenu rollMenu;
    zel_TreeView* rollView = selecting(rollPlan);
    rollView->fillPopupMenu(&rollMenu, rollPlan);
    choose(rollMenu, L"MENU_IMPORTROLLS");
    choose(rollMenu, L"MENU_UPDATEROLLS");
    EXPECT_EQ(commands.runs, (std::vector<std::string>{"zel_CalculateLightCmd Room 1", "zel_RollImportCmd Rolls 1"}))
        << "updating the rolls runs nothing";
}

// The tree dialog's import runs the CSV import command and builds the tree
// again; its definition button opens the tree-definition editor on the
// dialog's definition; cancelled, it reads nothing again.
TEST_F(LaunchersTest, TheTreeDialogsImportAndDefinitionEditingRunTheirCommands)
{
    giu_GuiContext::instance().clearTreeDefinitions();
    giu_GuiContext::instance().addTreeDefinition(new zel_UcTokenString(L"KEEP;SUB;STRUCTURE;;;", L";"));
    infotest::TreeFormatFolder files;
    files.file("keep.tdf", {"KEEP", "STRUCTURE", "", ""});
    auto dialog = std::make_unique<zel_TreeDialog>();
    ASSERT_TRUE(dialog->prepare(area1));

    dialog->onImport();
    ASSERT_NE(dialog->treeView(), nullptr);
    EXPECT_EQ(treetest::narrow(dialog->treeView()->treeName()), "KEEP") << "the tree is built again";

    std::wstring shown;
    // The world's main view is no window a dialog could be owned by.
    giu_GuiContext::instance().setMainView(nullptr);
    infotest::whenEditorShows(
        core, [&](mfc_TreeDefinitionDialog& editor) { shown = editor.field(0)->text(); }, false);
    dialog->onEditDefinitions();
    EXPECT_TRUE(core.script().empty()) << "the editor opened";
    EXPECT_EQ(shown, L"KEEP");
    EXPECT_EQ(commands.runs, (std::vector<std::string>{"zel_CSVImport -"}))
        << "cancelled: the definitions in use stay, nothing is read again";
    ASSERT_EQ(giu_GuiContext::instance().treeDefinitions().count(), 1u);
    EXPECT_EQ(treetest::narrow(giu_GuiContext::instance().treeDefinitions().at(0)->word(0)), "KEEP");
    EXPECT_EQ(files.read("keep.tdf"), L"KEEP;SUB;STRUCTURE;;") << "cancelled: the file as it was";
    dialog.reset();
    giu_GuiContext::instance().clearTreeDefinitions();
}

}  // namespace zel_TreeView_launchers_test_cpp
