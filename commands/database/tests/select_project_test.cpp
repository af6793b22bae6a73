// The project selection: a drawing with a project gives it at once; else
// project databases are chosen until a project is open or the user gives up
// (result 3); with a drawing open the choice goes to the CAD application
// (drawing variable, the start-up file, the document check-out) and the
// former state comes back; without one a new drawing becomes current.

#include "project_db_world.h"

#include "CmdSystem.h"
#include "ow_FileUtil.h"
#include "ow_UserManager.h"
#include "win_path.h"
#include "win_test_support.h"
#include "zel_CmdInterpreter.h"
#include "zel_ObjectManager.h"
#include "zel_SelectNotPlacedCmd.h"
#include "zel_SelectProjectCmd.h"
#include "zel_SelectSpecialObjectCmd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace select_project_test {

using namespace selectiontest;

class SelectProjectTest : public ProjectDbTest {
protected:
    void SetUp() override
    {
        ProjectDbTest::SetUp();
        ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
        objects = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(objects);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        ProjectDbTest::TearDown();
    }
    std::string askedToChooseAgain() const { return "askYesNo yes  " + langText(L"ERROR_NOPROJECTSELECT"); }
    // A drawing open in the CAD application that belongs to no project.
    zel_CadDrawing* looseDrawing()
    {
        auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        drawing->setType("CadDrawing");
        drawing->setName(zel_UcString(L"loose"));
        return drawing;
    }
    static std::string startUpFile() { return dbtest::readBytes(win::ToOsPath(ow_FileUtil::startUpFilePath().wstr())); }

    zel_ObjectManager* objects = nullptr;
};

TEST_F(SelectProjectTest, ADrawingWithAProjectGivesThatProjectAndNothingIsAsked)
{
    auto* drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
    project->addWorldObject(drawing);
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    zel_SelectProjectCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), project);
    EXPECT_TRUE(view().calls.empty());
}

TEST_F(SelectProjectTest, TheChoiceRepeatsUntilAProjectIsOpenAndThenANewDrawingIsCurrentUnderIt)
{
    chooseEachTime({{L"", ""}, {L"alpha.prj", "9.9.9"}, {L"alpha", alphaLoid}});
    view().yesNoAnswers = {true, true};
    zel_SelectProjectCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(view().calls,
              (std::vector<std::string>{"newSelectProjectDbDialog", askedToChooseAgain(), "newSelectProjectDbDialog",
                                        askedToChooseAgain(), "newSelectProjectDbDialog"}));
    ow_GlobalContext& context = ow_GlobalContext::instance();
    EXPECT_EQ(context.currentProject(), stored(alphaLoid));
    zel_CadDrawing* drawing = context.currentDrawing();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->project(), stored(alphaLoid)) << "added to the chosen project";
    EXPECT_NE(static_cast<zel_PropertyObject*>(drawing), stored(planLoid)) << "a new drawing";
    EXPECT_EQ(projectDbName(), L"alpha.prj");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(alphaFolder)) << "the process works there";
}

TEST_F(SelectProjectTest, AProjectDatabaseOpenBeforeIsCommittedAndClosedFirst)
{
    ASSERT_TRUE(theDatabase().connectDatabase(vc_String(L"alpha.prj")));
    theDatabase().setProjectDbName(vc_String(L"alpha.prj"));
    zel_SelectProjectCmd command;
    EXPECT_EQ(command.run(), 3);
    EXPECT_FALSE(theDatabase().isConnected(vc_String(L"alpha.prj")));
    EXPECT_EQ(projectDbName(), L"");
}

TEST_F(SelectProjectTest, DecliningToChooseAgainEndsWithThreeAndNoProject)
{
    view().yesNoAnswers = {false};
    zel_SelectProjectCmd command;
    EXPECT_EQ(command.run(), 3);
    EXPECT_EQ(view().calls, (std::vector<std::string>{"newSelectProjectDbDialog", askedToChooseAgain()}));
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), nullptr);
}

TEST_F(SelectProjectTest, WithoutAMainViewNobodyCanChooseAndTheSelectionGivesUpAtOnce)
{
    viewScope.reset();
    zel_SelectProjectCmd command;
    EXPECT_EQ(command.run(), 3);
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), nullptr);
}

TEST_F(SelectProjectTest, ARevisionDrawingEndsQuietlyWithOne)
{
    AttachedCad attached;
    attached.cad.recordedDatabase = L"REVISION";
    zel_SelectProjectCmd command;
    EXPECT_EQ(command.run(), 1);
    ASSERT_EQ(view().calls.size(), 1u);
    EXPECT_EQ(view().calls[0].rfind("infoBox ", 0), 0u) << "only the revision box";
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), nullptr);
}

TEST_F(SelectProjectTest, WithADrawingOpenTheChosenDrawingIsHandedToTheCadApplicationAndTheFormerStateReturns)
{
    AttachedCad attached;
    zel_CadDrawing* open = looseDrawing();
    ow_GlobalContext::instance().setCurrentDrawing(open);
    chooseEachTime({{L"alpha", planLoid}});
    view().yesNoAnswers = {true};
    zel_SelectProjectCmd command;
    EXPECT_EQ(command.run(), 1);

    // The drawing's name is its path in the project's folder.
    const std::string plan = narrowText(stored(planLoid)->name());
    EXPECT_NE(plan.find("plan"), std::string::npos);
    EXPECT_EQ(attached.cad.calls, std::vector<std::string>{"setDrawingVariable 0 ZEL_FILE_2_OPEN " + plan});
    const std::string expected =
        dbtest::readBytes(std::string(COMMANDS_FIXTURES) + "/database/tests/fixtures/select_project_startup_open.txt");
    ASSERT_FALSE(expected.empty());
    std::string golden = expected;
    // The drawing's LOID is the database's: the fixture names its place.
    golden.replace(golden.find("@PLAN@"), 6, planLoid);
    EXPECT_EQ(startUpFile(), golden) << "ANSI, CRLF, database, LOID, verb";

    EXPECT_EQ(view().calls.back(),
              "askYesNo no " + langText(L"TITLE_DOCUMGR") + " " + langText(L"YESNO_CHECKOUTQUEST"));
    EXPECT_EQ(docs.calls, (std::vector<std::string>{"checkOut " + plan, "readValues " + plan}));
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), nullptr) << "the former state comes back";
    EXPECT_EQ(ow_GlobalContext::instance().currentDrawing(), open);
}

TEST_F(SelectProjectTest, TheCheckOutIsOfferedOnlyForACheckedInDrawingAndAFailedOneReadsNothing)
{
    struct Case {
        int status;
        bool agree;
        bool works;
        std::vector<std::string> docsCalls;
    };
    const std::vector<Case> cases = {
        {0, true, true, {}},
        {2, true, true, {}},
        {1, false, true, {}},
        {1, true, false, {"checkOut"}},
    };
    for (const Case& c : cases) {
        AttachedCad attached;
        ow_GlobalContext::instance().setCurrentDrawing(looseDrawing());
        docs.calls.clear();
        docs.drawingStatus = c.status;
        docs.checkOutWorks = c.works;
        view().calls.clear();
        view().yesNoAnswers = {c.agree};
        chooseEachTime({{L"alpha", planLoid}});
        zel_SelectProjectCmd command;
        EXPECT_EQ(command.run(), 1);
        std::vector<std::string> expected;
        for (const std::string& call : c.docsCalls)
            expected.push_back(call + " " + narrowText(stored(planLoid)->name()));
        EXPECT_EQ(docs.calls, expected) << c.status << c.agree << c.works;
        const bool asked = view().calls.back().rfind("askYesNo", 0) == 0;
        EXPECT_EQ(asked, c.status == 1) << c.status;
        theDatabase().setDefaultDatabase(definition);
        theDatabase().disconnectDatabase(vc_String(L"alpha.prj"));
        theDatabase().setProjectDbName(vc_String());
    }
}

TEST_F(SelectProjectTest, TheInterpreterKnowsTheSelectionMessages)
{
    zel_CmdInterpreter& interpreter = CmdSystem::interpreter();
    auto build = [&](const char* name) {
        zel_CmdInterpreter::Factory factory = zel_CmdInterpreter::messageFactory(name);
        return std::unique_ptr<zel_Command>(factory != nullptr ? factory(&interpreter) : nullptr);
    };
    EXPECT_NE(dynamic_cast<zel_SelectProjectCmd*>(build("SelectProjectCmd").get()), nullptr);
    EXPECT_NE(dynamic_cast<zel_ProjectTreeCmd*>(build("ProjectTreeCmd").get()), nullptr);
    EXPECT_NE(dynamic_cast<zel_OpenTreeCmd*>(build("OpenTree").get()), nullptr);
    EXPECT_NE(dynamic_cast<zel_NonplacedCmd*>(build("NonplacedCmd").get()), nullptr);
    EXPECT_NE(dynamic_cast<zel_SelectSpecialObjectCmd*>(build("SelectSpecialCmd").get()), nullptr);
}

}  // namespace select_project_test
