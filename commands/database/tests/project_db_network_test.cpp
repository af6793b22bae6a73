// The database commands on a database network: the project-database choice
// through the start dialog when "INVOKE_OLD_HLV_DIALOG" is "1"; the change
// of the article database; the update of several project databases. The
// dialogs run headless, driven by the core's script.

#include "start_dialog_world.h"

#include "admin_test_support.h"
#include "info_test_support.h"

#include "kit.h"
#include "kit_Window.h"
#include "ow_UserManager.h"
#include "win_test_support.h"
#include "zel_ChangeArticleDb.h"
#include "zel_LangInterface.h"
#include "zel_SelectDbInfo.h"
#include "zel_SelectProjectDbCmd.h"
#include "zel_TableLine.h"
#include "zel_TableView.h"
#include "zel_TreeControl.h"
#include "zel_UpdateProjectDBs.h"
#include "zel_VoskareView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace project_db_network_test {

// ===== the start dialog ============================================================================

class StartDialogChoiceTest : public start_dialog_test::StartDialogTest {
protected:
    void TearDown() override
    {
        ow_Database& database = theDatabase();
        const vc_String project = database.projectDbName();
        if (!project.isEmpty() && database.isConnected(project))
            database.disconnectDatabase(project);
        database.setProjectDbName(vc_String());
        StartDialogTest::TearDown();
    }
};

TEST_F(StartDialogChoiceTest, WithTheSwitchOnTheStartDialogChoosesTheDatabaseThatIsThenConnected)
{
    makeDatabase("plantdb.prj");
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_HLV_DIALOG"), vc_String(L"1"));
    // The tree opens at the last project, so the projects are on show.
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"LAST_PROJECT"), vc_String(loidOf(other)));
    bool shown = false;
    core.script().then([&] {
        auto* dialog = dynamic_cast<gi_SelectStartObjectDialog*>(VWindow::fromHandle(core.topModal()));
        ASSERT_NE(dialog, nullptr) << "the start dialog runs";
        ASSERT_NE(dialog->tree(), nullptr);
        dialog->tree()->treeControl()->selectHandle(dialog->tree()->treeControl()->handleOfObject(project));
        ASSERT_EQ(dialog->tree()->selectedObject(), project);
        shown = true;
        // The base OK: opening the entry's own database is the command's.
        dialog->zel_InfoObject::okPressed();
    });
    core.script().answer(ui::kAnswerOk);
    zel_SelectProjectDbCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(shown);
    EXPECT_EQ(command.databaseName().wstr(), L"plantdb");
    EXPECT_STREQ(command.objectLoid().asChar(), "1.0.100");
    EXPECT_EQ(theDatabase().projectDbName().wstr(), L"plantdb.prj");
    EXPECT_TRUE(theDatabase().isConnected(vc_String(L"plantdb.prj")));
    EXPECT_TRUE(theDatabase().isDefaultDatabase(vc_String(L"plantdb.prj")));
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), nullptr) << "the LOID names nothing in plantdb";
}

TEST_F(StartDialogChoiceTest, ACancelledStartDialogNamesNoDatabase)
{
    vc_Environment::setRegUserVar(vc_String(), vc_String(L"INVOKE_OLD_HLV_DIALOG"), vc_String(L"1"));
    theDatabase().setProjectDbName(vc_String(L"old"));
    core.script().then([&] {
        auto* dialog = dynamic_cast<gi_SelectStartObjectDialog*>(VWindow::fromHandle(core.topModal()));
        ASSERT_NE(dialog, nullptr);
        core.click(dialog->cancelButton()->handle());
    });
    zel_SelectProjectDbCmd command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(theDatabase().projectDbName().isEmpty());
}

// ===== article database and project database update ============================================

// A session on the server's system database with the layer's main view;
// the server holds the project databases "alpha.prj" and "beta.prj" and
// the article database "stock.art" beside the session's own.
class NetworkCommandTest : public dbtest::AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        foundRights = ow_UserManager::instance()->saveRightsState();
        openSession();
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(infotest::englishLanguageFile().c_str())));
        core().reset();
        view = std::make_unique<infotest::MainViewScope>();
        ow_UserManager::instance()->evaluateRights(nullptr, nullptr);
        layoutFolder = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        for (const char* database : {"alpha.prj", "beta.prj", "stock.art"})
            makeDatabase(database);
    }
    void TearDown() override
    {
        layoutFolder.reset();
        view.reset();
        ow_UserManager::instance()->restoreRightsState(*foundRights);
        core().reset();
        AdminTest::TearDown();
    }
    static ui::Core& core() { return ui::Core::instance(); }
    // The rows the user picks (the first one current) in the running
    // database choice, then OK; an empty list cancels.
    void pickRows(std::vector<std::string> names)
    {
        core().script().then([this, names] {
            auto* dialog = dynamic_cast<zel_SelectDbInfo*>(VWindow::fromHandle(core().topModal()));
            ASSERT_NE(dialog, nullptr);
            ASSERT_NE(dialog->tableView(), nullptr);
            if (names.empty()) {
                core().click(dialog->cancelButton()->handle());
                return;
            }
            for (std::size_t i = 0; i < names.size(); ++i) {
                int row = -1;
                for (std::uint32_t r = 0; r < dialog->entries().count(); ++r)
                    if (vc_String(dialog->entries().at(r)->name().asWChar()).asChar() == local(names[i]))
                        row = static_cast<int>(r);
                ASSERT_GE(row, 0) << names[i];
                if (i == 0)
                    dialog->tableView()->setCurrentRow(row);
                else
                    dialog->tableView()->selectObject(dialog->entries().at(static_cast<std::uint32_t>(row)), true,
                                                      false);
            }
            core().click(dialog->okButton()->handle());
        });
    }
    bool connected(const std::string& database) { return db->isConnected(vc_String(local(database).c_str())); }
    std::wstring articleDb() const { return db->articleDbName().wstr(); }

    std::unique_ptr<wintest::ScopedEnv> layoutFolder;
    std::unique_ptr<infotest::MainViewScope> view;
    std::shared_ptr<const ow_UserManager::RightsState> foundRights;
};

TEST_F(NetworkCommandTest, TheChosenArticleDatabaseReplacesTheConnectedOne)
{
    const vc_String old = db->articleDbName();
    ASSERT_FALSE(old.isEmpty());
    ASSERT_TRUE(db->connectDatabase(old));
    pickRows({"stock.art"});
    zel_ChangeArticleDb command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(articleDb(), vc_String(local("stock.art").c_str()).wstr());
    EXPECT_TRUE(connected("stock.art"));
    EXPECT_FALSE(db->isConnected(old)) << "the old one is disconnected";
}

TEST_F(NetworkCommandTest, WithoutAnArticleDatabaseTheChoiceIsConnectedWithoutDisconnecting)
{
    db->setArticleDbName(vc_String());
    pickRows({"stock.art"});
    zel_ChangeArticleDb command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(articleDb(), vc_String(local("stock.art").c_str()).wstr());
    EXPECT_TRUE(connected("stock.art"));
    EXPECT_EQ(errorFile().find("CHGARTDB"), std::string::npos) << errorFile();
}

TEST_F(NetworkCommandTest, ACancelledArticleChoiceChangesNothing)
{
    const std::wstring old = articleDb();
    pickRows({});
    zel_ChangeArticleDb command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(articleDb(), old);
    EXPECT_FALSE(connected("stock.art"));
}

TEST_F(NetworkCommandTest, TheChosenProjectDatabasesAreEachConnectedUpdatedAndDisconnected)
{
    ASSERT_TRUE(db->connectDatabase(vc_String(local("beta.prj").c_str())));
    pickRows({"alpha.prj", "beta.prj"});
    zel_UpdateProjectDBs command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(command.stepCount(), 5) << "all four steps ran";
    ASSERT_EQ(command.databaseNames().count(), 2u);
    EXPECT_EQ(command.databaseNames().at(0)->asChar(), local("alpha.prj"));
    EXPECT_FALSE(connected("alpha.prj"));
    EXPECT_TRUE(connected("beta.prj")) << "one the session had open stays open";
}

TEST_F(NetworkCommandTest, NothingChosenEndsTheUpdateAfterTheChoice)
{
    pickRows({});
    zel_UpdateProjectDBs command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(command.stepCount(), 2) << "only the choice ran";
    EXPECT_EQ(command.databaseNames().count(), 0u);
    EXPECT_FALSE(connected("alpha.prj"));
}

// The main view's menu items reach the commands through the command system.
TEST_F(NetworkCommandTest, TheMainViewsMenuItemsRunTheArticleChangeAndTheUpdate)
{
    auto main = std::make_unique<zel_VoskareView>(VFrame{10, 20, 1200, 760}, L"main");
    pickRows({"stock.art"});
    main->changeArticleDatabase();
    EXPECT_EQ(articleDb(), vc_String(local("stock.art").c_str()).wstr());
    EXPECT_TRUE(connected("stock.art"));

    pickRows({"alpha.prj"});
    main->updateProjectDatabases();
    EXPECT_TRUE(core().script().empty()) << "the database choice ran";
    EXPECT_FALSE(connected("alpha.prj"));
}

}  // namespace project_db_network_test
