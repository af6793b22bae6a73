// The project-database choice: the drawing open in the CAD application can
// rule it out (a revision, a recorded database that is gone); the per-user
// switch picks the dialog; a chosen database is named with ".prj",
// connected and made the default; the chosen object's project becomes
// current, and with a CAD application the chosen drawing too.

#include "project_db_world.h"

#include "CmdSystem.h"
#include "ow_GlobalContext.h"
#include "zel_ChangeArticleDb.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_UpdateProjectDBs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace select_project_db_test {

using namespace selectiontest;

class SelectProjectDbTest : public ProjectDbTest {};

TEST_F(SelectProjectDbTest, ARevisionDrawingShowsTheBoxAndLeavesNoProjectDatabaseWhateverTheDialogSetting)
{
    for (const wchar_t* setting : {L"1", L"0"}) {
        AttachedCad attached;
        attached.cad.recordedDatabase = L"REVISION";
        setUserValue(L"INVOKE_OLD_HLV_DIALOG", setting);
        theDatabase().setProjectDbName(vc_String(L"old"));
        view().calls.clear();
        zel_SelectProjectDbCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(view().calls, std::vector<std::string>{"infoBox " + langText(L"ERROR_ATTENTIONE") + " " +
                                                         langText(L"INFO_DRAWINGISREVISION")})
            << "no dialog follows";
        EXPECT_EQ(projectDbName(), L"");
    }
}

TEST_F(SelectProjectDbTest, ARecordedDatabaseThatIsGoneOffersToCleanTheDrawingAndNoDialogFollows)
{
    for (bool clean : {false, true}) {
        AttachedCad attached;
        attached.cad.recordedDatabase = L"gone.prj";
        view().calls.clear();
        view().yesNoAnswers = {clean};
        zel_SelectProjectDbCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(view().calls, (std::vector<std::string>{"errorBoxCaption " + langText(L"ERROR_ATTENTIONE") + " " +
                                                              langText(L"ERROR_DBINDRAWINGDOESNTEXIST") + " <gone.prj>",
                                                          "askYesNo no " + langText(L"TITLE_DRAWINGCLEAN") + " " +
                                                              langText(L"YESNO_ISDRAWINGTOCLEAN")}));
        EXPECT_EQ(attached.cad.calls, clean ? std::vector<std::string>{"cleanDrawing 0"} : std::vector<std::string>{})
            << clean;
        EXPECT_EQ(projectDbName(), L"");
    }
}

TEST_F(SelectProjectDbTest, EveryOtherSettingUsesTheAlternativeDialogAndWithoutOneNothingIsChosen)
{
    // The first round finds no value at all.
    for (const wchar_t* setting : {L"absent", L"0", L"2", L""}) {
        if (std::wstring(setting) != L"absent")
            setUserValue(L"INVOKE_OLD_HLV_DIALOG", setting);
        theDatabase().setProjectDbName(vc_String(L"old"));
        view().calls.clear();
        zel_SelectProjectDbCmd command;
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(view().calls, std::vector<std::string>{"newSelectProjectDbDialog"}) << narrow(setting);
        EXPECT_EQ(projectDbName(), L"");
        EXPECT_EQ(ow_GlobalContext::instance().currentProject(), nullptr);
    }
}

TEST_F(SelectProjectDbTest, AChosenProjectConnectsItsDatabaseWithTheSuffixAndBecomesCurrent)
{
    chooseEachTime({{L"alpha", alphaLoid}});
    zel_SelectProjectDbCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(released, 1) << "the command releases the dialog";
    EXPECT_EQ(command.databaseName().wstr(), L"alpha");
    EXPECT_STREQ(command.objectLoid().asChar(), alphaLoid.c_str());
    EXPECT_EQ(projectDbName(), L"alpha.prj");
    EXPECT_TRUE(theDatabase().isConnected(vc_String(L"alpha.prj")));
    EXPECT_TRUE(theDatabase().isDefaultDatabase(vc_String(L"alpha.prj")));
    zel_PropertyObject* project = ow_GlobalContext::instance().currentProject();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project, stored(alphaLoid));
    EXPECT_EQ(project->getPropertyValue(L"DBFILEPATH").wstr(), L"/srv/db/alpha");
    EXPECT_EQ(ow_GlobalContext::instance().currentDrawing(), nullptr) << "no CAD application";
    EXPECT_STREQ(ow_GlobalContext::instance().drawingLoidText(), "");
}

TEST_F(SelectProjectDbTest, AnUnknownObjectConnectsTheDatabaseButMakesNoProjectCurrent)
{
    chooseEachTime({{L"alpha.prj", "9.9.9"}});
    zel_SelectProjectDbCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(projectDbName(), L"alpha.prj");
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), nullptr);
}

// The error file keeps the report; the user who chose the database is told
// too, with its name.
TEST_F(SelectProjectDbTest, ADatabaseThatDoesNotConnectIsReportedAndNotNamed)
{
    struct Told : zel_ErrorManager {
        void showMessage(const wchar_t* text) override { shown.emplace_back(text); }
        std::vector<std::wstring> shown;
    } told;
    ow_GlobalContext::instance().setErrorManager(&told);
    chooseEachTime({{L"nowhere", "9.9.9"}});
    zel_SelectProjectDbCmd command;
    EXPECT_EQ(command.run(), 1);
    ow_GlobalContext::instance().setErrorManager(nullptr);
    ASSERT_EQ(told.shown.size(), 1u);
    EXPECT_EQ(told.shown[0], zel_LangInterface::langStr(vc_String(L"ERROR_PDBNOTCONNECT")).wstr() + L" nowhere.prj");
    EXPECT_EQ(projectDbName(), L"");
    EXPECT_NE(errorFile().find("CSELPDB (line "), std::string::npos) << errorFile();
    EXPECT_NE(errorFile().find("[ERROR_PDBNOTCONNECT]"), std::string::npos);
    EXPECT_NE(errorFile().find("nowhere.prj"), std::string::npos);
}

TEST_F(SelectProjectDbTest, WithACadApplicationAChosenDrawingBecomesCurrentAndIsKeptInTheContext)
{
    AttachedCad attached;
    chooseEachTime({{L"alpha", planLoid}});
    zel_SelectProjectDbCmd command;
    EXPECT_EQ(command.run(), 1);
    ow_GlobalContext& context = ow_GlobalContext::instance();
    zel_CadDrawing* drawing = context.currentDrawing();
    ASSERT_NE(drawing, nullptr) << errorFile();
    EXPECT_EQ(static_cast<zel_PropertyObject*>(drawing), stored(planLoid));
    EXPECT_EQ(context.currentProject(), stored(alphaLoid));
    EXPECT_STREQ(context.drawingLoidText(), planLoid.c_str());
    EXPECT_EQ(std::wstring(context.drawingDatabaseName()), L"alpha");
    EXPECT_EQ(context.currentProject()->getPropertyValue(L"DBFILEPATH").wstr(), L"/srv/db/alpha");
}

TEST_F(SelectProjectDbTest, ADrawingThatCannotBeReadOutLeavesNeitherDrawingNorProject)
{
    AttachedCad attached;
    chooseEachTime({{L"alpha", vaultLoid}});
    zel_SelectProjectDbCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(ow_GlobalContext::instance().currentDrawing(), nullptr);
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), nullptr);
    EXPECT_STREQ(ow_GlobalContext::instance().drawingLoidText(), "");
    EXPECT_EQ(projectDbName(), L"alpha.prj") << "the database stays connected";
}

TEST_F(SelectProjectDbTest, WithoutACadApplicationAChosenDrawingOnlyGivesItsProject)
{
    chooseEachTime({{L"alpha", planLoid}});
    zel_SelectProjectDbCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(ow_GlobalContext::instance().currentDrawing(), nullptr);
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), stored(alphaLoid));
}

// The menus of the main view reach the three commands by their class names.
TEST_F(SelectProjectDbTest, TheMainViewsClassNamesBuildTheCommands)
{
    auto build = [](const char* name) -> zel_Command* {
        CmdSystem::CommandFactory factory = CmdSystem::commandClass(name);
        return factory != nullptr ? factory(nullptr, nullptr) : nullptr;
    };
    std::unique_ptr<zel_Command> select(build("zel_SelectProjectDbCmd"));
    std::unique_ptr<zel_Command> article(build("zel_ChangeArticleDb"));
    std::unique_ptr<zel_Command> update(build("zel_UpdateProjectDBs"));
    EXPECT_NE(dynamic_cast<zel_SelectProjectDbCmd*>(select.get()), nullptr);
    EXPECT_NE(dynamic_cast<zel_ChangeArticleDb*>(article.get()), nullptr);
    EXPECT_NE(dynamic_cast<zel_UpdateProjectDBs*>(update.get()), nullptr);

    // Through the interface the layers below hold: the choice runs.
    chooseEachTime({{L"alpha", alphaLoid}});
    VirtualCmdSystem* commands = ow_GlobalContext::instance().cmdSystem();
    ASSERT_NE(commands, nullptr);
    EXPECT_TRUE(commands->runCommand("zel_SelectProjectDbCmd", nullptr, nullptr));
    EXPECT_EQ(projectDbName(), L"alpha.prj");
}

}  // namespace select_project_db_test
