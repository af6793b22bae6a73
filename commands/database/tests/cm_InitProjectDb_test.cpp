// The project-database initialisation on the tests' stored project: a small
// folder of definition files read into a project database of its own (made
// by the test) or the project's database, on the three roads (the main
// view's menu, the tree view's project, the command system).
#include "cm_InitProjectDb.h"

#include "CmdSystem.h"
#include "QBRDatabaseMgr.h"
#include "giu_SuiteDialogs.h"
#include "info_test_support.h"
#include "kit_Window.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_UserManager.h"
#include "ow_accessData.h"
#include "ui_Script.h"
#include "vc_Environment.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_SelectDbInfo.h"
#include "zel_TableLine.h"
#include "zel_TableView.h"
#include "zel_UpdateManager.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace cm_InitProjectDb_test {

std::string fixture(const std::string& name)
{
    return std::string(COMMANDS_FIXTURES) + "/database/tests/fixtures/" + name;
}

std::string utf8(const std::wstring& text)
{
    return vc_String(text.c_str()).asChar();
}

// The error manager of the tests: keeps what it is told, one entry per call.
class Recorder : public zel_ErrorManager {
public:
    Recorder() { ow_GlobalContext::instance().setErrorManager(this); }
    ~Recorder() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void showMessage(const wchar_t* text) override { said.push_back(L"message: " + std::wstring(text)); }
    void reportWarning(const wchar_t* text) override { said.push_back(L"warning: " + std::wstring(text)); }
    void reportFormatted(const wchar_t* format, ...) override { said.push_back(L"report: " + std::wstring(format)); }
    std::vector<std::wstring> said;
};

// The suite's folder dialog of the tests: records each call, answers the
// folder given (empty: cancelled).
class ScriptedFolders : public giu_SuiteDialogs {
public:
    ScriptedFolders() { giu_SuiteDialogs::install(this); }
    ~ScriptedFolders() override { giu_SuiteDialogs::install(nullptr); }
    int selectDirectory(const vc_String& title, const vc_String&, vc_String& result) override
    {
        asked.push_back(title.wstr());
        if (answer.empty())
            return 0;
        result = vc_String(answer.c_str());
        return 1;
    }
    std::wstring answer;
    std::vector<std::wstring> asked;
};

std::wstring lang(const wchar_t* key)
{
    return zel_LangInterface::langStr(vc_String(key)).wstr();
}

class InitProjectDbTest : public infotest::InfoProjectTest {
protected:
    void SetUp() override
    {
        InfoProjectTest::SetUp();
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        manager = new (PClassObject<zel_ObjectManager>::Pointer()) zel_ObjectManager;
        ow_GlobalContext::instance().setObjectManager(manager);
        setAdministrator(true);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setObjectManager(nullptr);
        InfoProjectTest::TearDown();
    }

    static void setAdministrator(bool on)
    {
        ow_UserManager::instance()->setBasicRights(on, false, false, false, false, false, false, false, false, false,
                                                   false, false, false);
    }

    // A project database of the test's own, not connected.
    vc_String projectDatabase()
    {
        makeDatabase("initdb.prj");
        return vc_String("initdb.prj");
    }

    // The definitions of the "DBI-" types the database holds (connected for
    // the dump when it is not): one line each, sorted.
    std::string dump(const vc_String& database)
    {
        const bool wasConnected = db->isConnected(database);
        if (!wasConnected) {
            EXPECT_TRUE(db->connectDatabase(database));
        }
        std::vector<std::string> lines;
        vc_Collection<ow_PropertyDefinition> definitions;
        ow_accessData* data = db->accessData(database);
        if (data != nullptr && data->propertyManager != nullptr)
            data->propertyManager->collectDefinitions(definitions);
        for (std::uint32_t i = 0; i < definitions.count(); ++i) {
            ow_PropertyDefinition* d = definitions.at(i);
            const std::string type = d->objectType().asChar();
            if (type.rfind("DBI-", 0) != 0)
                continue;
            std::string line = type + "." + d->name().asChar() + " type=" + d->dataTypeName().asChar();
            if (ow_Property* standard = d->standardProperty())
                line += " standard='" + utf8(zel_Property(nullptr, standard).storedUcValue().asWChar()) + "'";
            lines.push_back(line);
        }
        if (!wasConnected)
            db->disconnectDatabase(database);
        std::sort(lines.begin(), lines.end());
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    static std::string golden(const std::string& name)
    {
        std::ifstream in(fixture(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    zel_ObjectManager* manager = nullptr;
};

TEST_F(InitProjectDbTest, TheProgramRoadReadsTheFolderInListingOrderAndAsksNothing)
{
    const vc_String database = projectDatabase();
    Recorder recorder;
    {
        cm_InitProjectDb command;
        EXPECT_EQ(command.initProjectDb(database, vc_String(fixture("initdb").c_str()), 0), 1);
        EXPECT_TRUE(command.succeeded());
        EXPECT_FALSE(command.resetFlag());
        ASSERT_EQ(command.definitionFiles().count(), 2u) << "only the .obj files are read";
        EXPECT_EQ(utf8(command.definitionFiles().at(0)->wstr()), fixture("initdb") + "/a_pumps.obj");
        EXPECT_EQ(utf8(command.definitionFiles().at(1)->wstr()), fixture("initdb") + "/b_valves.obj");
    }
    EXPECT_TRUE(core.questions().empty());
    EXPECT_TRUE(recorder.said.empty()) << "no final message on the program's road";
    EXPECT_FALSE(db->isConnected(database)) << "a database connected for the run is disconnected again";
    EXPECT_EQ(dump(database), golden("initdb.dump"));
}

TEST_F(InitProjectDbTest, TheCommandSystemRoadRunsTheInitialisation)
{
    const vc_String database = projectDatabase();
    ow_GlobalContext::instance().cmdSystem()->initProjectDb(database, vc_String(fixture("initdb").c_str()), false);
    EXPECT_EQ(dump(database), golden("initdb.dump"));
}

// Every road refuses a user without the administrator right, the command
// system's too: rewriting definitions is no plain user's work.
TEST_F(InitProjectDbTest, APlainUserIsRefusedOnEveryRoad)
{
    const vc_String database = projectDatabase();
    setAdministrator(false);
    struct Road {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Road> roads{
        {"command system",
         [&] {
             ow_GlobalContext::instance().cmdSystem()->initProjectDb(database, vc_String(fixture("initdb").c_str()),
                                                                     true);
         }},
        {"main view menu",
         [&] {
             EXPECT_TRUE(ow_GlobalContext::instance().cmdSystem()->runCommand("cm_InitProjectDb", nullptr, nullptr));
         }},
        {"tree view project",
         [&] {
             EXPECT_TRUE(ow_GlobalContext::instance().cmdSystem()->runCommand("cm_InitProjectDb", project, nullptr));
         }},
        {"program call",
         [&] {
             cm_InitProjectDb command;
             EXPECT_EQ(command.initProjectDb(database, vc_String(fixture("initdb").c_str()), 0), 1);
             EXPECT_FALSE(command.succeeded());
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        Recorder recorder;
        road.run();
        // Written to the error file and told to the user.
        EXPECT_EQ(recorder.said, (std::vector<std::wstring>{L"warning: " + lang(L"SYSWARNING_NOADMINRIGHTS"),
                                                            L"message: " + lang(L"SYSWARNING_NOADMINRIGHTS")}));
        EXPECT_TRUE(core.questions().empty());
    }
    EXPECT_EQ(dump(database), "") << "nothing was read";
}

// The tree view's road on the project: its own database, no database
// choice; the reset question is asked through the kit's box when no main
// view can ask, and through the main view's box when one can. Either way a
// user answers: the question must not end the command unasked.
TEST_F(InitProjectDbTest, TheResetQuestionDecides)
{
    struct Case {
        const char* name;
        std::vector<int> answers;
        size_t questions;
        bool initialised;
        bool reset;
    };
    const std::vector<Case> cases{
        {"second button: no reset, no second question", {2}, 1, true, false},
        {"first button and Yes: reset", {1, 1}, 2, true, true},
        {"first button and No: ends", {1, 2}, 2, false, true},
        {"cancel: ends", {3}, 1, false, false},
        {"box closed: ends", {0}, 1, false, false},
    };
    for (const bool withMainView : {false, true}) {
        std::unique_ptr<infotest::MainViewScope> view;
        if (withMainView)
            view = std::make_unique<infotest::MainViewScope>();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (withMainView ? " (main view)" : " (kit)"));
            core.reset();
            Recorder recorder;
            for (int answer : c.answers)
                core.script().answer(answer);
            cm_InitProjectDb command(project);
            command.setFolder(vc_String(fixture("initdb").c_str()));
            const int result = command.run();
            EXPECT_EQ(result, 1);
            ASSERT_EQ(core.questions().size(), c.questions);
            const ui::Question& first = core.questions()[0].question;
            EXPECT_EQ(utf8(first.text), utf8(lang(L"YESNO_RESETTODEFAULT")));
            EXPECT_EQ(first.buttons,
                      (std::vector<std::wstring>{lang(L"TEXT_YES"), lang(L"TEXT_NO"), lang(L"TEXT_CANCEL")}));
            if (c.questions == 2) {
                const ui::Question& second = core.questions()[1].question;
                EXPECT_EQ(utf8(second.text), utf8(lang(L"YESNO_RESETTODEFAULT2")));
                EXPECT_EQ(second.buttons, (std::vector<std::wstring>{lang(L"TEXT_YES"), lang(L"TEXT_NO")}));
            }
            EXPECT_EQ(command.resetFlag(), c.reset);
            EXPECT_EQ(command.succeeded(), c.initialised);
            ASSERT_EQ(command.databaseNames().count(), 1u);
            EXPECT_EQ(utf8(command.databaseNames().at(0)->wstr()), utf8(project->databaseName().wstr()));
            if (c.initialised) {
                ASSERT_EQ(recorder.said.size(), 1u);
                EXPECT_EQ(recorder.said[0], L"message: " + lang(L"INFO_INITIALIZEREADY"));
            } else {
                EXPECT_TRUE(recorder.said.empty());
            }
        }
    }
}

// The main view's road: folder, databases and reset are all asked; the
// databases chosen in the database dialog are initialised.
TEST_F(InitProjectDbTest, TheMainMenuRoadInitialisesTheChosenDatabases)
{
    const vc_String database = projectDatabase();
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    ScriptedFolders folders;
    folders.answer = vc_String(fixture("initdb").c_str()).wstr();
    std::vector<std::string> offered;
    core.script().then([&] {
        auto* dialog = dynamic_cast<zel_SelectDbInfo*>(VWindow::fromHandle(core.topModal()));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->tableView(), nullptr);
        EXPECT_TRUE(dialog->multipleSelection());
        EXPECT_EQ(std::string(dialog->kind().asChar()), "");
        dialog->tableView()->clearSelection(false);
        for (std::uint32_t i = 0; i < dialog->entries().count(); ++i) {
            zel_TableLine* line = dialog->entries().at(i);
            offered.push_back(vc_String(line->name().asWChar()).asChar());
            if (offered.back().rfind("initdb.prj", 0) == 0)
                dialog->tableView()->setCurrentObject(line);
        }
        core.click(dialog->okButton()->handle());
    });
    core.script().answer(2);
    Recorder recorder;
    EXPECT_TRUE(ow_GlobalContext::instance().cmdSystem()->runCommand("cm_InitProjectDb", nullptr, nullptr));
    EXPECT_TRUE(core.script().empty());
    EXPECT_EQ(dump(db->definitionDbName()), "") << "only the chosen database is initialised";
    EXPECT_NE(std::find_if(offered.begin(), offered.end(),
                           [](const std::string& name) { return name.rfind("initdb.prj", 0) == 0; }),
              offered.end());
    ASSERT_EQ(recorder.said.size(), 1u);
    EXPECT_EQ(recorder.said[0], L"message: " + lang(L"INFO_INITIALIZEREADY"));
    EXPECT_EQ(dump(database), golden("initdb.dump"));
}

// Without a folder the user chooses one in the suite's folder dialog; a
// cancelled choice ends the command before anything is asked or read.
TEST_F(InitProjectDbTest, TheFolderIsChosenInTheSuiteFolderDialog)
{
    ScriptedFolders folders;
    Recorder recorder;
    {
        cm_InitProjectDb command(project);
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(command.definitionFiles().count(), 0u);
    }
    ASSERT_EQ(folders.asked.size(), 1u);
    EXPECT_EQ(utf8(folders.asked[0]), utf8(lang(L"TEXT_PATHSELECT")));
    EXPECT_TRUE(core.questions().empty());
    EXPECT_TRUE(recorder.said.empty());

    folders.answer = vc_String(fixture("initdb").c_str()).wstr();
    core.script().answer(2);
    cm_InitProjectDb command(project);
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(command.succeeded());
    EXPECT_EQ(command.definitionFiles().count(), 2u);
    EXPECT_EQ(dump(db->definitionDbName()), golden("initdb.dump"));
}

// The reset flag reaches every reader: with it, the standard values are
// written again into the objects that exist already; without it they keep
// their own. (The project's database is the definition database here, so
// the readers are told to treat it like a project database.)
TEST_F(InitProjectDbTest, ResetWritesTheStandardValuesIntoExistingObjects)
{
    wintest::ScopedEnv likeProject("DEFEXTINITLIKEPRJDBINIT", "1");
    Recorder recorder;
    {
        cm_InitProjectDb first;
        ASSERT_EQ(first.initProjectDb(db->definitionDbName(), vc_String(fixture("initdb").c_str()), 0), 1);
    }
    zel_WorldObject* pump = world("DBI-PUMP");
    struct Case {
        int reset;
        const char* expected;
    };
    for (const Case& c : {Case{0, "OTHER"}, Case{1, "ACME"}}) {
        SCOPED_TRACE(c.reset);
        pump->setPropertyValue(vc_String(L"P_maker"), L"OTHER");
        cm_InitProjectDb command;
        EXPECT_EQ(command.initProjectDb(db->definitionDbName(), vc_String(fixture("initdb").c_str()), c.reset), 1);
        EXPECT_EQ(command.resetFlag(), c.reset != 0);
        EXPECT_EQ(utf8(pump->getPropertyValue(L"P_maker").wstr()), c.expected);
    }
}

TEST_F(InitProjectDbTest, AFailedFileIsReportedAndTheOthersAreStillRead)
{
    const vc_String database = projectDatabase();
    Recorder recorder;
    cm_InitProjectDb command;
    EXPECT_EQ(command.initProjectDb(database, vc_String(fixture("initdb_bad").c_str()), 0), 2);
    EXPECT_FALSE(command.succeeded());
    for (const std::wstring& said : recorder.said)
        EXPECT_EQ(said.find(lang(L"INFO_INITIALIZEREADY")), std::wstring::npos);
    EXPECT_EQ(dump(database), golden("initdb_bad.dump"));
}

// A folder without definition files ends the command at its first step:
// no database dialog (which would need a script), no question, no message.
// The user is told which folder held nothing to read; the program's road
// ends as quietly.
TEST_F(InitProjectDbTest, AFolderWithoutDefinitionFilesEndsBeforeTheDatabaseChoice)
{
    const std::string empty = fixture("initdb_empty");
    {
        Recorder recorder;
        cm_InitProjectDb command;
        command.setFolder(vc_String(empty.c_str()));
        EXPECT_EQ(command.run(), 1);
        EXPECT_EQ(command.databaseNames().count(), 0u);
        EXPECT_TRUE(core.questions().empty());
        ASSERT_EQ(recorder.said.size(), 1u);
        EXPECT_EQ(recorder.said[0],
                  L"message: " + placeArgument(zel_LangInterface::langStr(vc_String(L"INFO_NO_DEFINITION_FILES")),
                                               vc_String(empty.c_str()))
                                     .wstr());
    }
    Recorder recorder;
    cm_InitProjectDb command;
    EXPECT_EQ(command.initProjectDb(db->projectDbName(), vc_String(empty.c_str()), 0), 1);
    EXPECT_TRUE(recorder.said.empty()) << "the program's road reports nothing";
}

TEST_F(InitProjectDbTest, AConnectedDatabaseStaysConnectedAndTheSessionIsGivenBack)
{
    const vc_String database = projectDatabase();
    ASSERT_TRUE(db->connectDatabase(database));
    ow_GlobalContext::instance().setCurrentProject(project, false);
    const vc_String defaultBefore = db->defaultDatabaseName();
    {
        cm_InitProjectDb command;
        EXPECT_EQ(command.initProjectDb(database, vc_String(fixture("initdb").c_str()), 0), 1);
    }
    EXPECT_TRUE(db->isConnected(database));
    EXPECT_EQ(utf8(db->defaultDatabaseName().wstr()), utf8(defaultBefore.wstr()));
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), project);
    EXPECT_EQ(dump(database), golden("initdb.dump"));
}

// A database that does not exist cannot be read: the run fails without the
// final message and the session's default database is given back.
TEST_F(InitProjectDbTest, AMissingDatabaseFailsTheRun)
{
    Recorder recorder;
    cm_InitProjectDb command;
    const vc_String defaultBefore = db->defaultDatabaseName();
    EXPECT_EQ(command.initProjectDb(vc_String("missing.prj"), vc_String(fixture("initdb").c_str()), 0), 2);
    EXPECT_FALSE(command.succeeded());
    EXPECT_EQ(utf8(db->defaultDatabaseName().wstr()), utf8(defaultBefore.wstr()));
    EXPECT_FALSE(db->isConnected(vc_String("missing.prj")));
    for (const std::wstring& said : recorder.said)
        EXPECT_EQ(said.find(lang(L"INFO_INITIALIZEREADY")), std::wstring::npos);
}

// An exception while one database is read is reported; everything the
// initialisation changed in the session is given back, the next database is
// still initialised, and the run does not claim success.
TEST_F(InitProjectDbTest, AnExceptionInOneDatabaseLeavesTheSessionAsItWasAndGoesOn)
{
    makeDatabase("initdb_a.prj");
    makeDatabase("initdb_b.prj");
    wintest::ScopedEnv layouts("VRF_PATH", infotest::layerLayouts());
    // The reader's message about the old file throws, the first time only.
    struct Throwing : Recorder {
        void showMessage(const wchar_t* text) override
        {
            Recorder::showMessage(text);
            if (!thrown && std::wstring(text).find(L"a_old.obj") != std::wstring::npos) {
                thrown = true;
                readInto = utf8(theDatabase().defaultDatabaseName().wstr());
                throw std::runtime_error("broken");
            }
        }
        bool thrown = false;
        std::string readInto;
    } recorder;
    core.script().then([&] {
        auto* dialog = dynamic_cast<zel_SelectDbInfo*>(VWindow::fromHandle(core.topModal()));
        ASSERT_NE(dialog, nullptr);
        dialog->tableView()->clearSelection(false);
        for (std::uint32_t i = 0; i < dialog->entries().count(); ++i) {
            zel_TableLine* line = dialog->entries().at(i);
            if (std::string(vc_String(line->name().asWChar()).asChar()).rfind("initdb_a", 0) == 0)
                dialog->tableView()->setCurrentObject(line);
            if (std::string(vc_String(line->name().asWChar()).asChar()).rfind("initdb_b", 0) == 0)
                dialog->tableView()->selectObject(line, true, false);
        }
        core.click(dialog->okButton()->handle());
    });
    core.script().answer(2);
    ow_GlobalContext::instance().setCurrentProject(project, false);
    const std::string defaultBefore = utf8(db->defaultDatabaseName().wstr());
    cm_InitProjectDb command;
    command.setFolder(vc_String(fixture("initdb_bad").c_str()));
    EXPECT_EQ(command.run(), 2);
    EXPECT_FALSE(command.succeeded());
    ASSERT_EQ(command.databaseNames().count(), 2u);
    ASSERT_TRUE(recorder.thrown);
    const std::string first = utf8(command.databaseNames().at(0)->wstr());
    const std::string second = utf8(command.databaseNames().at(1)->wstr());
    // The dialog names the databases with their host.
    EXPECT_EQ(recorder.readInto, first.substr(0, first.find('@'))) << "the database read is the default one";
    EXPECT_NE(std::find_if(recorder.said.begin(), recorder.said.end(),
                           [](const std::wstring& said) { return said.rfind(L"report: ", 0) == 0; }),
              recorder.said.end())
        << "the exception is reported";
    for (const std::wstring& said : recorder.said)
        EXPECT_EQ(said.find(lang(L"INFO_INITIALIZEREADY")), std::wstring::npos);
    EXPECT_EQ(utf8(db->defaultDatabaseName().wstr()), defaultBefore);
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), project);
    EXPECT_FALSE(ow_KernelState::instance().isCalculationOff());
    EXPECT_EQ(zel_UpdateManager::instance()->mode(), 1);
    EXPECT_FALSE(db->isConnected(vc_String(first.c_str())));
    EXPECT_FALSE(db->isConnected(vc_String(second.c_str())));
    EXPECT_EQ(dump(vc_String(first.c_str())), "") << "the first database stopped at the broken file";
    EXPECT_EQ(dump(vc_String(second.c_str())), golden("initdb_bad.dump")) << "the second one was read";
}

TEST_F(InitProjectDbTest, TheEnvironmentWorksSingleUserWhileTheCommandLives)
{
    const vc_MultiUserType before = vc_Environment::setMultiUser(vc_MultiUserUpdate);
    {
        cm_InitProjectDb command;
        EXPECT_EQ(vc_Environment::multiUser(), vc_NoMultiUser);
    }
    EXPECT_EQ(vc_Environment::multiUser(), vc_MultiUserUpdate);
    vc_Environment::setMultiUser(before);
}

}  // namespace cm_InitProjectDb_test
