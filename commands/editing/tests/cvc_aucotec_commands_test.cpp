// The catalogue check command's three ends (nothing to check with, nothing
// to check, a table of objects: the layer's own check table or the main
// view's table dialog) and the Aucotec exchange command's modes, on a stored
// project with scripted dialogs.
#include "article_way_world.h"

#include "CmdSystem.h"
#include "giu_GuiContext.h"
#include "owu_FileDialogs.h"
#include "qbr_AucotecDialogs.h"
#include "qbr_AucotecInterfaceCmd.h"
#include "qbr_AucotecInterfaceManager.h"
#include "qbr_CvcCmd.h"
#include "ui_Core.h"
#include "vc_Environment.h"
#include "zel_CvcTableDialog.h"
#include "zel_InfoManager.h"
#include "zel_Project.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"
#include "zel_TokenString.h"
#include "zel_UcTokenString.h"

#include <gtest/gtest.h>

namespace cvc_aucotec_commands_test_cpp {

using articletest::ArtfWorld;
using articletest::lang;

// A main view that hands out a table dialog of our own as the outside one,
// and records its release.
class TableView : public zel_InfoManager {
public:
    void* newTableDialog() override
    {
        ++handedOut;
        return new zel_TableDialog(nullptr);
    }
    void deleteTableDialog(void* dialog) override
    {
        ++handedBack;
        delete static_cast<zel_TableDialog*>(dialog);
    }
    int handedOut = 0;
    int handedBack = 0;
};

class CvcCommandTest : public ArtfWorld {
protected:
    void SetUp() override
    {
        ArtfWorld::SetUp();
        setVariable("VRF_PATH", infotest::layerLayouts());
        plant = makeIn<zel_Project>(project());
        plant->setName(zel_UcString(L"Plant"));
        for (const char* name : {"CVC_CONFIGFILE"})
            newDefinition(project(), name, plant->type().asChar());
        newDefinition(project(), "CATALOG_ID", "ZEL-PIPE");
        newDefinition(project(), "CATALOG_ID", "ZEL-VALV");
        top = pipe({{"SPEC", L"top"}});
        below = pipe({{"SPEC", L"below"}});
        valve = object("ZEL-VALV");
        top->addSubObject(below, ow_LinkKind::STRUCTURE);
        top->addSubObject(valve, ow_LinkKind::STRUCTURE);
        for (zel_WorldObject* o : {top, below, valve})
            plant->addWorldObject(o);
        previousOld = vc_Environment::getRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_TABLE_DIALOG"));
    }
    void TearDown() override
    {
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_TABLE_DIALOG"), previousOld);
        giu_GuiContext::instance().setMainView(nullptr);
        ArtfWorld::TearDown();
    }
    void configure()
    {
        plant->setPropertyText(vc_String(L"CVC_CONFIGFILE"), vc_String(L"plant"), false);
        writeFile("plant.CCC", "; checked types\r\nZEL-PIPE;ZEL-VALV\r\n");
    }
    // Counts the rows of the table dialog that opens (of the class wanted) and closes it.
    template <class Dialog>
    void closeTable(int& rows)
    {
        core.script().then([this, &rows] {
            auto* dialog = dynamic_cast<Dialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(dialog, nullptr);
            vc_Collection<zel_PropertyObject> shown;
            if (dialog->tableView() != nullptr)
                dialog->tableView()->shownObjects(shown);
            rows = static_cast<int>(shown.count());
            core.click(dialog->cancelButton()->handle());
        });
    }

    ui::Core& core = ui::Core::instance();
    zel_Project* plant = nullptr;
    zel_WorldObject* top = nullptr;
    zel_WorldObject* below = nullptr;
    zel_WorldObject* valve = nullptr;
    vc_String previousOld;
};

TEST_F(CvcCommandTest, WithoutACheckConfigurationTheCommandEndsSilently)
{
    qbr_CvcCmd command(top);
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(errors.events.empty());
    EXPECT_EQ(core.topModal(), ui::Handle{}) << "no dialog";
}

TEST_F(CvcCommandTest, ObjectsWithoutCatalogueIdsAreNothingToCheck)
{
    configure();
    qbr_CvcCmd command(top);
    EXPECT_EQ(command.run(), 1);
    ASSERT_EQ(errors.events.size(), 1u);
    EXPECT_EQ(errors.events[0], "text " + lang(L"CCC_NOTHING_TO_CHECK"));
}

TEST_F(CvcCommandTest, TheResultsGoToTheOwnCheckTableOrTheMainViewsTable)
{
    configure();
    for (zel_WorldObject* o : {top, below})
        o->setPropertyText(vc_String(L"CATALOG_ID"), vc_String(L"CAT1"), false);
    TableView view;
    giu_GuiContext::instance().setMainView(&view);
    {
        SCOPED_TRACE("\"INVOKE_OLD_TABLE_DIALOG\" 1: the layer's check table");
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_TABLE_DIALOG"), vc_String(L"1"));
        int rows = -1;
        closeTable<zel_CvcTableDialog>(rows);
        qbr_CvcCmd command(top);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(rows, 2) << "the two pipes with a catalogue id";
        EXPECT_EQ(view.handedOut, 0);
    }
    for (const wchar_t* value : {L"", L"0"}) {
        SCOPED_TRACE(value[0] == 0 ? "unset: the main view's table" : "0: the main view's table");
        vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_TABLE_DIALOG"), vc_String(value));
        int rows = -1;
        closeTable<zel_TableDialog>(rows);
        // A given list is checked as it is: the valve has no id, the lower pipe is not listed.
        vc_Collection<zel_PropertyObject> list;
        list.append(top);
        list.append(valve);
        qbr_CvcCmd command(list);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(view.handedOut, view.handedBack);
    }
    EXPECT_EQ(view.handedOut, 2);
    // Without a main view nothing is shown (a dialog would find no script).
    giu_GuiContext::instance().setMainView(nullptr);
    qbr_CvcCmd command(top);
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(errors.events.empty());
}

TEST_F(CvcCommandTest, TheTreeViewsClassNameRunsTheCheck)
{
    configure();
    ASSERT_NE(CmdSystem::commandClass("qbr_CvcCmd"), nullptr);
    EXPECT_TRUE(CmdSystem::instance().runCommand("qbr_CvcCmd", top, nullptr));
    EXPECT_EQ(errors.events, (std::vector<std::string>{"text " + lang(L"CCC_NOTHING_TO_CHECK")}));
}

// ===== the Aucotec exchange =========================================================================

// Declines every table and records its title; answers the folder dialog.
class RecordingAucotec : public qbr_AucotecDialogs, public owu_FileDialogs {
public:
    bool runSelection(const vc_String& title, Objects&, const zel_UcTokenString&, const zel_TokenString&, int, Objects&,
                      Objects&) override
    {
        titles.push_back(title.asChar());
        return false;
    }
    void beginBusy() override { ++busy; }
    int getDirectory(const vc_String&, const vc_String&, vc_String& chosen) override
    {
        ++folderAsked;
        chosen = vc_String(folder.c_str());
        return 1;
    }
    std::string folder;
    std::vector<std::string> titles;
    int busy = 0;
    int folderAsked = 0;
};

class AucotecCommandTest : public ArtfWorld {
protected:
    void SetUp() override
    {
        ArtfWorld::SetUp();
        plant = makeIn<zel_Project>(project());
        plant->addWorldObject(pipe({{"SPEC", L"S1"}}));
        previousProject = ow_GlobalContext::instance().currentProject();
        ow_GlobalContext::instance().setCurrentProject(plant, false);
        writeFile("standard.aif", "AUCOEXPOZEL-PIPE;SPEC;pipes.txt\nAUCOIMPOZEL-PIPE;P_loid.160:SPEC;pipes_in.txt\n");
        std::filesystem::create_directories(folder + "/exchange");
        // A readable import file without lines: every pipe of the project is offered for deletion.
        writeFile("exchange/pipes_in.txt", "");
        dialogs.folder = folder + "/exchange";
        qbr_AucotecDialogs::install(&dialogs);
        owu_FileDialogs::install(&dialogs);
        qbr_AucotecInterfaceManager::deleteInstance();
    }
    void TearDown() override
    {
        qbr_AucotecInterfaceManager::deleteInstance();
        qbr_AucotecDialogs::install(nullptr);
        owu_FileDialogs::install(nullptr);
        ow_GlobalContext::instance().setCurrentProject(previousProject, false);
        ArtfWorld::TearDown();
    }
    zel_Project* plant = nullptr;
    zel_PropertyObject* previousProject = nullptr;
    RecordingAucotec dialogs;
};

TEST_F(AucotecCommandTest, TheModeChoosesImportExportOrNothing)
{
    const std::string exportTitle = lang(L"TITLE_SELECT_OBJECTS_AUCOEXPORT") + "ZEL-PIPE";
    const std::string deleteTitle = lang(L"TITLE_SELECT_OBJECTS_DEL_AUCOIMPORT") + "ZEL-PIPE";
    struct Case {
        const char* what;
        int mode;
        bool ran;
        const std::string* title;
    };
    const Case cases[] = {
        {"1 exports", 1, true, &exportTitle},
        {"0 imports", 0, true, &deleteTitle},
        {"another mode does nothing", 2, false, nullptr},
        {"no mode does nothing", -1, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.titles.clear();
        dialogs.busy = 0;
        qbr_AucotecInterfaceManager::deleteInstance();
        qbr_AucotecInterfaceCmd command(c.mode);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(command.stepCount(), 2) << "one step";
        EXPECT_EQ(dialogs.busy > 0, c.ran) << "the session's busy phases";
        if (c.title == nullptr) {
            EXPECT_TRUE(dialogs.titles.empty());
        } else {
            EXPECT_NE(std::find(dialogs.titles.begin(), dialogs.titles.end(), *c.title), dialogs.titles.end());
            for (const std::string& t : dialogs.titles)
                EXPECT_EQ(t.find(c.mode == 1 ? "import" : "export"), std::string::npos) << t;
        }
    }
}

TEST_F(AucotecCommandTest, ADefaultBuiltCommandHasNoDirectionAndDoesNothing)
{
    qbr_AucotecInterfaceCmd command;
    EXPECT_EQ(command.exchangeMode, -1);
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(dialogs.busy, 0);
    EXPECT_EQ(dialogs.folderAsked, 0);
    for (const char* name : {"qbr_AucotecImport", "qbr_AucotecExport"})
        EXPECT_NE(CmdSystem::commandClass(name), nullptr) << name;
}

}  // namespace cvc_aucotec_commands_test_cpp
