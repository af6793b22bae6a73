// The search command's road: the dialog forms the command runs for what it
// was started on, the selections it completes, the list callbacks, the hits
// shown in the table dialog, the command system's class registry, and our
// own dialog driven as a user would.
#include "search_world.h"

#include "CmdSystem.h"
#include "info_test_support.h"
#include "network_test_support.h"

#include "giu_GuiContext.h"
#include "giu_WiringHelper.h"
#include "kit.h"
#include "ow_DbNetwork.h"
#include "ui_Core.h"
#include "win_test_support.h"
#include "zel_TableDialog.h"
#include "zel_TableView.h"

#include <memory>

namespace searchtest {
namespace {

using Names = mfc_SearchDialog::Names;

class SearchCommandTest : public SearchWorld {
protected:
    void SetUp() override
    {
        SearchWorld::SetUp();
        ui::Core::instance().reset();
        layouts = std::make_unique<wintest::ScopedEnv>("VRF_PATH", infotest::layerLayouts());
        // The network entries live in the system database.
        ASSERT_TRUE(db->connectDatabase(db->systemDbName()));
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCurrentProject(nullptr, false);
        layouts.reset();
        ui::Core::instance().reset();
        SearchWorld::TearDown();
    }

    // Answers the next table dialog with OK, keeping its title and rows.
    void expectTable()
    {
        core.script().then([this] {
            auto* table = dynamic_cast<zel_TableDialog*>(VWindow::fromHandle(core.topModal()));
            ASSERT_NE(table, nullptr) << "no table dialog";
            vc_Collection<zel_PropertyObject> rows;
            table->tableView()->shownObjects(rows);
            shownRows = sortedNames(rows);
            tableTitle = utf8(table->text().c_str());
            ++tables;
            core.click(table->okButton()->handle());
        });
    }
    static vc_TokenString token(const wchar_t* text) { return vc_TokenString(vc_String(text), vc_String(L";")); }

    ui::Core& core = ui::Core::instance();
    std::unique_ptr<wintest::ScopedEnv> layouts;
    Lines shownRows;
    std::string tableTitle;
    int tables = 0;
};

TEST_F(SearchCommandTest, TheListFormSearchesWhatTheDialogChoseAndShowsTheHits)
{
    dialog.reply.databases = {project()};
    dialog.reply.projects = {token(L"Plant;work.prj")};
    dialog.reply.types = {vc_String(L"PUMP")};
    dialog.reply.conditions = conditions({L"SIZE;=;DN50"});
    expectTable();
    cm_SearchInDatabases command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_EQ(dialog.form, "list");
    EXPECT_EQ(dialog.title, "Search");
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(tableTitle, "Search result");
    EXPECT_EQ(shownRows, (Lines{"Pump 1", "P\xc3\xbcmpe 3"}));
    // The hits stay with the command after the table.
    vc_Collection<zel_PropertyObject> hits;
    command.getResults(hits);
    EXPECT_EQ(sortedNames(hits), shownRows);
}

// An empty result table once looked like a search that had not run.
TEST_F(SearchCommandTest, ASearchWithoutHitsSaysNothingWasFoundInsteadOfAnEmptyTable)
{
    dialog.reply.databases = {project()};
    dialog.reply.projects = {token(L"Plant;work.prj")};
    dialog.reply.types = {vc_String(L"PUMP")};
    dialog.reply.conditions = conditions({L"SIZE;=;nothing"});
    texts.shown.clear();
    cm_SearchInDatabases command;
    command.run();
    EXPECT_EQ(tables, 0) << "no table dialog";
    EXPECT_EQ(core.topModal(), 0u);
    EXPECT_EQ(texts.shown, Lines{"Nothing found"});
}

TEST_F(SearchCommandTest, CancelSearchesNothing)
{
    dialog.confirm = 0;
    dialog.reply.databases = {project()};
    cm_SearchInDatabases command;
    EXPECT_EQ(command.run(), 1);
    EXPECT_TRUE(texts.shown.empty());
    EXPECT_EQ(tables, 0);
}

TEST_F(SearchCommandTest, OnADatabaseTheDatabaseIsPresetButAProjectIsStillNeeded)
{
    dialog.reply.types = {vc_String(L"PUMP")};
    dialog.reply.conditions = conditions({L"SIZE;=;DN50"});
    cm_SearchInDatabases command(project());
    command.run();
    EXPECT_EQ(dialog.form, "database work.prj 1 0 []");
    EXPECT_EQ(texts.shown, Lines{"No project"});
    EXPECT_EQ(tables, 0);
}

TEST_F(SearchCommandTest, OnAProjectTheProjectOfThePresetNamesIsSearched)
{
    dialog.reply.types = {vc_String(L"PUMP")};
    dialog.reply.conditions = conditions({L"RATING;=;7"});
    expectTable();
    cm_SearchInDatabases command(project(), vc_String(L"Plant"));
    command.run();
    EXPECT_EQ(dialog.form, "project work.prj Plant 1");
    EXPECT_EQ(shownRows, Lines{"Pump 2"});
}

TEST_F(SearchCommandTest, LibraryModeHandsTheLibraryNameToTheDialogAndShowsNoTable)
{
    dialog.reply.types = {vc_String(L"PUMP")};
    dialog.reply.conditions = conditions({L"RATING;=;7"});
    cm_SearchInDatabases command(project());
    command.setLibraryMode(true, zel_UcString(L"Standard"));
    command.run();
    EXPECT_EQ(dialog.form, "database work.prj 1 1 [Standard]");
    EXPECT_TRUE(texts.shown.empty());
    EXPECT_EQ(tables, 0);
}

TEST_F(SearchCommandTest, TheCommandSystemBuildsTheCommandForWhatItIsStartedOn)
{
    CmdSystem& commands = CmdSystem::instance();
    ASSERT_NE(CmdSystem::commandClass("cm_SearchInDatabases"), nullptr);
    const std::string named = utf8(db->databaseNameOf(plant).asWChar());

    dialog.confirm = 0;
    EXPECT_TRUE(commands.runCommand("cm_SearchInDatabases", nullptr, nullptr));
    EXPECT_EQ(dialog.form, "list");
    EXPECT_TRUE(commands.runCommand("cm_SearchInDatabases", plant, nullptr));
    EXPECT_EQ(dialog.form, "project " + named + " Plant 1");

    // The entries of the network: a database entry and a project below it.
    ow_DbNetwork* database = infotest::networkEntry("VCS-DB", L"work.prj", nullptr);
    ow_DbNetwork* entry = infotest::networkEntry("Project", L"Plant", database);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(commands.runCommand("cm_SearchInDatabases", database, nullptr));
    EXPECT_EQ(dialog.form, "database work.prj 1 0 []");
    EXPECT_TRUE(commands.runCommand("cm_SearchInDatabases", entry, nullptr));
    EXPECT_EQ(dialog.form, "project work.prj Plant 1");

    // Started on a project by its full database name, the open project
    // database is searched and stays connected.
    dialog.confirm = 1;
    dialog.reply.types = {vc_String(L"VALVE")};
    dialog.reply.conditions = conditions({L"SIZE;=;DN50"});
    expectTable();
    EXPECT_TRUE(commands.runCommand("cm_SearchInDatabases", plant, nullptr));
    EXPECT_EQ(shownRows, Lines{"Valve 1"});
    EXPECT_TRUE(db->isConnected(project()));
}

TEST_F(SearchCommandTest, TheListCallbacksAnswerFromTheNetworkAndTheProject)
{
    ow_DbNetwork* database = infotest::networkEntry("VCS-DB", L"work.prj", nullptr);
    infotest::networkEntry("Project", L"Plant", database);
    infotest::networkEntry("Project", L"Other Plant", database);
    ow_DbNetwork* elsewhere = infotest::networkEntry("VCS-DB", L"other.prj", nullptr);
    infotest::networkEntry("Project", L"Yard", elsewhere);
    Names projects;
    cm_SearchInDatabases::collectProjects(project(), projects);
    Lines names;
    for (const vc_String& n : projects)
        names.push_back(utf8(n.asWChar()));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (Lines{"Other Plant", "Plant"}));

    ow_GlobalContext::instance().setCurrentProject(plant, false);
    Names types;
    cm_SearchInDatabases::collectTypes(project(), vc_String(L"Plant"), types);
    Lines typeNames;
    for (const vc_String& t : types)
        typeNames.push_back(utf8(t.asWChar()));
    std::sort(typeNames.begin(), typeNames.end());
    EXPECT_EQ(typeNames, (Lines{"PUMP", "VALVE"}));

    Names properties;
    cm_SearchInDatabases::collectProperties(project(), vc_String(L"Plant"), vc_String(L"PUMP"), properties);
    Lines propertyNames;
    for (const vc_String& p : properties)
        propertyNames.push_back(utf8(p.asWChar()));
    // The definitions of the type, those the objects made on their own among them.
    for (const char* name : {"COLOUR", "LENGTH", "P_name", "P_type", "RATING", "SIZE", "STATE"})
        EXPECT_NE(std::find(propertyNames.begin(), propertyNames.end(), name), propertyNames.end()) << name;
    EXPECT_EQ(std::find(propertyNames.begin(), propertyNames.end(), "NOSUCH"), propertyNames.end());
    EXPECT_EQ(propertyNames.size(), properties.size());

    // The database named with its node is the same database.
    Names byFullName;
    cm_SearchInDatabases::collectTypes(db->databaseNameOf(plant), vc_String(L"Plant"), byFullName);
    EXPECT_EQ(byFullName.size(), 2u);
    Names projectsByFullName;
    cm_SearchInDatabases::collectProjects(db->databaseNameOf(plant), projectsByFullName);
    EXPECT_EQ(projectsByFullName.size(), 2u);

    // Another project than the current one: no object manager, no types.
    Names none;
    cm_SearchInDatabases::collectTypes(project(), vc_String(L"Other Plant"), none);
    EXPECT_TRUE(none.empty());
}

TEST_F(SearchCommandTest, OurDialogIsDrivenAsAUserWould)
{
    mfc_SearchDialog::installed() = nullptr;
    ow_GlobalContext::instance().setCurrentProject(plant, false);
    ow_DbNetwork* database = infotest::networkEntry("VCS-DB", L"work.prj", nullptr);
    infotest::networkEntry("Project", L"Plant", database);
    int rows[4] = {-1, -1, -1, -1};
    core.script().then([&] {
        auto* shown = dynamic_cast<cm_SearchDialog*>(VWindow::fromHandle(core.topModal()));
        ASSERT_NE(shown, nullptr) << "no search dialog";
        EXPECT_EQ(utf8(shown->text().c_str()), "Search");
        // Started on the project: database and project are chosen, the
        // types are listed.
        rows[0] = shown->list(L"databases")->rowCount();
        rows[1] = shown->list(L"projects")->rowCount();
        rows[2] = shown->list(L"types")->rowCount();
        ASSERT_EQ(rows[2], 2);
        ASSERT_TRUE(core.chooseRow(shown->list(L"types")->handle(), 0));
        rows[3] = shown->list(L"properties")->rowCount();
        // SIZE = DN50, then a second condition taken out again.
        VListBox* properties = shown->list(L"properties");
        int size = -1;
        for (int r = 0; r < properties->rowCount(); ++r)
            if (core.info(properties->handle())->rows[std::size_t(r)][0] == L"SIZE")
                size = r;
        ASSERT_GE(size, 0);
        ASSERT_TRUE(core.chooseRow(properties->handle(), size));
        ASSERT_TRUE(core.chooseRow(shown->list(L"operators")->handle(), 0));
        ASSERT_TRUE(core.type(shown->valueLine()->handle(), L"DN50"));
        shown->addCondition();
        shown->addCondition();
        EXPECT_EQ(shown->list(L"conditions")->rowCount(), 2);
        ASSERT_TRUE(core.chooseRow(shown->list(L"conditions")->handle(), 1));
        shown->removeCondition();
        EXPECT_EQ(shown->list(L"conditions")->rowCount(), 1);
        core.click(shown->okButton()->handle());
    });
    expectTable();
    Names pumpProperties;
    cm_SearchInDatabases::collectProperties(project(), vc_String(L"Plant"), vc_String(L"PUMP"), pumpProperties);
    cm_SearchInDatabases command(project(), vc_String(L"Plant"));
    command.run();
    EXPECT_EQ(rows[0], 1);
    EXPECT_EQ(rows[1], 1);
    EXPECT_EQ(rows[3], int(pumpProperties.size())) << "the pump definitions";
    EXPECT_EQ(tables, 1);
    // The first type listed is the pumps'.
    EXPECT_EQ(shownRows, (Lines{"Pump 1", "P\xc3\xbcmpe 3"}));
}

// Clearing the change marks of a project finds the marked objects with the
// search across databases (any of the three marks set, no table shown) and
// clears those of that project only.
TEST_F(SearchCommandTest, ClearingAProjectsMarksTakesTheMarkedObjectsFromTheSearch)
{
    for (const char* type : {"PUMP", "VALVE"})
        for (const char* mark : {"OJM_MODIFY", "OJM_MODIFY_A", "OJM_MODIFY_E"})
            ASSERT_NE(newDefinition(project(), mark, type), nullptr);
    pump1->setPropertyText(vc_String(L"OJM_MODIFY"), vc_String(L"A"), false);
    valve1->setPropertyText(vc_String(L"OJM_MODIFY"), vc_String(L"M"), false);
    vc_Collection<zel_PropertyObject> others;
    otherPlant->getWorldObjects(others);
    ASSERT_EQ(others.count(), 1u);
    zel_PropertyObject* pumpX = others.at(0);
    pumpX->setPropertyText(vc_String(L"OJM_MODIFY"), vc_String(L"A"), false);
    db->commit();
    infotest::rightsOfAdministrator();
    ASSERT_EQ(ow_GlobalContext::instance().cmdSystem(), &CmdSystem::instance()) << "as the program starts";
    EXPECT_TRUE(giu_WiringHelper().clearModificationMarks(plant));
    const auto mark = [](zel_PropertyObject* object) {
        return utf8(object->getPropertyValue(L"OJM_MODIFY").wstr().c_str());
    };
    EXPECT_EQ(mark(pump1), "");
    EXPECT_EQ(mark(valve1), "") << "every type of the project is searched";
    EXPECT_EQ(mark(pumpX), "A") << "another project's objects keep theirs";
    EXPECT_EQ(tables, 0) << "no table of hits is shown";
}

}  // namespace
}  // namespace searchtest
