// The database-network information object on a system database of real
// network entries: the popup rows per type, rights and status, the name
// rules of new databases, and database creation end to end on the engine,
// with the main view's questions answered by a script.

#include "admin_test_support.h"
#include "info_test_support.h"

#include "NameValueList.h"
#include "PClass.h"
#include "PDOM.h"
#include "PLink.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "zel_DbNetworkInfo.h"
#include "zel_LangInterface.h"
#include "zel_RootProject.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "network_test_world.h"

namespace {

using nettest::Lines;
using nettest::NetworkTest;

TEST_F(NetworkTest, PopupRowsPerTypeRightsAndStatus)
{
    ow_DbNetwork* group = entry("VCS-DBGP", L"engineering", hostEntry);
    ow_DbNetwork* database = entry("VCS-DB", L"plant.prj", group);
    ow_DbNetwork* project = entry("Project", L"P-100", database);
    project->setLoid(zel_String("1.0.5"));
    ow_DbNetwork* documents = entry("VCS-DGRP", L"docs", database);
    ow_DbNetwork* task = entry("CTN-TASK", L"task", project);
    ow_DbNetwork* session = entry("VCS-SESS", L"session", database);
    ow_DbNetwork* emptyGroup = entry("VCS-DBGP", L"empty", hostEntry);

    const struct {
        const char* what;
        std::function<void()> before;
        ow_DbNetwork* shown;
        std::vector<ow_DbNetwork*> several;
        Lines rows;
    } cases[] = {
        {"a domain, administrator",
         [&] { asAdministrator(); },
         domain,
         {},
         {"MENU_ADDNODE", "MENU_SEARCHOBJS", "MENU_RELOAD"}},
        {"a host, administrator",
         [&] { asAdministrator(); },
         hostEntry,
         {},
         {"Delete host", "MENU_CREATEDBGP", "MENU_CREATEDB", "MENU_IMPORTDB", "MENU_RELOAD"}},
        {"a host, plain user",
         [&] { asUser({}); },
         hostEntry,
         {},
         {"Delete host (off)", "MENU_CREATEDBGP (off)", "MENU_CREATEDB (off)", "MENU_IMPORTDB (off)", "MENU_RELOAD"}},
        {"a host, user who may create databases",
         [&] { asUser({"CREATEDATABASE"}); },
         hostEntry,
         {},
         {"Delete host (off)", "MENU_CREATEDBGP", "MENU_CREATEDB", "MENU_IMPORTDB", "MENU_RELOAD"}},
        {"a database, administrator",
         [&] { asAdministrator(); },
         database,
         {},
         {"Delete database", "MENU_ADDPROJECT", "MENU_EXPORTDB", "MENU_COPYDB", "MENU_CHANGEDBPATH", "MENU_SEARCHOBJS",
          "MENU_PASTE", "MENU_RELOAD"}},
        {"a database, user who may create projects",
         [&] { asUser({"CREATEPROJECTS"}); },
         database,
         {},
         {"Delete database (off)", "MENU_ADDPROJECT", "MENU_EXPORTDB (off)", "MENU_COPYDB (off)",
          "MENU_CHANGEDBPATH (off)", "MENU_SEARCHOBJS", "MENU_PASTE", "MENU_RELOAD"}},
        {"a project, administrator",
         [&] { asAdministrator(); },
         project,
         {},
         {"Delete project",
          "MENU_STARTKOVEL",
          "MENU_CHANGE_STANDARDS",
          "--",
          "MENU_CATALOG_SELECTION",
          "  MENU_ORMELUN",
          "  MENU_REVISION_ORMELUN",
          "--",
          "MENU_SEARCHOBJS",
          "MENU_ADD_DOCU_GRP",
          "MENU_CREATEDRAWING",
          "  MENU_SELECTFILE",
          "MENU_WORK_COPY",
          "  MENU_CHECK_OUT (off)",
          "  MENU_CHECK_IN (off)",
          "  MENU_CHECK_SYNC (off)",
          "  MENU_CHECK_IN_DWG (off)",
          "  MENU_CHECK_COPY",
          "MENU_CUT",
          "MENU_PASTE",
          "MENU_RELOAD"}},
        {"a project, plain user",
         [&] { asUser({}); },
         project,
         {},
         {"Delete project (off)", "MENU_STARTKOVEL", "MENU_CHANGE_STANDARDS (off)", "MENU_SEARCHOBJS",
          "MENU_ADD_DOCU_GRP", "MENU_CREATEDRAWING", "  MENU_SELECTFILE", "MENU_WORK_COPY", "  MENU_CHECK_OUT (off)",
          "  MENU_CHECK_IN (off)", "  MENU_CHECK_SYNC (off)", "  MENU_CHECK_IN_DWG (off)", "  MENU_CHECK_COPY",
          "MENU_CUT", "MENU_PASTE", "MENU_RELOAD"}},
        {"a document group below a database",
         [&] { asAdministrator(); },
         documents,
         {},
         {"Delete document group", "MENU_ADD_DOCU_GRP", "MENU_CREATEDRAWING", "  MENU_SELECTFILE",
          "Unlink from database!", "MENU_RELOAD"}},
        {"a task: only the engineering module", [&] { asAdministrator(); }, task, {}, {"MENU_STARTKOVEL"}},
        {"a session is never available",
         [&] { asAdministrator(); },
         session,
         {},
         {"Delete VCS-SESS (off)", "MENU_RELOAD"}},
        {"several database groups",
         [&] { asAdministrator(); },
         group,
         {group, emptyGroup},
         {"MENU_CREATEDBGP", "MENU_CREATEDB", "MENU_IMPORTDB"}},
        {"several databases: nothing", [&] { asAdministrator(); }, database, {database, database}, {}},
    };
    // The project entry names no stored project: its rights are those of an
    // evaluation without object, where only the copy of a work copy is open.
    for (const auto& c : cases) {
        c.before();
        EXPECT_EQ(popup(c.shown, c.several), c.rows) << c.what;
    }
}

TEST_F(NetworkTest, AHostThatDoesNotAnswer)
{
    ow_DbNetwork* group = entry("VCS-DBGP", L"engineering", hostEntry);
    ow_DbNetwork* database = entry("VCS-DB", L"plant.prj", group);
    ow_DbNetwork* empty = entry("VCS-DBGP", L"empty", hostEntry);
    hostEntry->setStatus(2);
    EXPECT_EQ(database->status(), 2) << "the nearest host's status";
    EXPECT_EQ(domain->status(), 0);
    // Its rows are there, disabled where they need the host; an empty group
    // can still be deleted by an administrator.
    EXPECT_EQ(popup(group), (Lines{"Delete group (off)", "MENU_CREATEDBGP (off)", "MENU_CREATEDB (off)",
                                   "MENU_IMPORTDB (off)", "MENU_RELOAD"}));
    EXPECT_EQ(popup(empty), (Lines{"Delete group", "MENU_CREATEDBGP (off)", "MENU_CREATEDB (off)",
                                   "MENU_IMPORTDB (off)", "MENU_RELOAD"}));
    EXPECT_EQ(popup(database),
              (Lines{"Delete database (off)", "MENU_ADDPROJECT (off)", "MENU_EXPORTDB (off)", "MENU_COPYDB (off)",
                     "MENU_CHANGEDBPATH (off)", "MENU_SEARCHOBJS (off)", "MENU_RELOAD"}));
    // A read-only session changes nothing.
    hostEntry->setStatus(0);
    ow_KernelState::instance().setReadOnly(true);
    EXPECT_EQ(popup(empty), (Lines{"Delete group (off)", "MENU_CREATEDBGP (off)", "MENU_CREATEDB (off)",
                                   "MENU_IMPORTDB (off)", "MENU_RELOAD"}));
}

TEST_F(NetworkTest, SettingsThatAddRows)
{
    ow_DbNetwork* archive = entry("VCS-DBGP", L"zum archivieren", hostEntry);
    ow_DbNetwork* archived = entry("VCS-DB", L"old.prj", archive);
    ow_DbNetwork* group = entry("VCS-DBGP", L"engineering", hostEntry);
    ow_DbNetwork* database = entry("VCS-DB", L"plant.prj", group);
    const auto has = [](const Lines& lines, const std::string& row) {
        return std::find(lines.begin(), lines.end(), row) != lines.end();
    };
    EXPECT_FALSE(has(popup(group), "IMPORT_DB_FROM_XML"));
    {
        wintest::ScopedEnv creation("AUTO_DB_CREATION", "1");
        EXPECT_TRUE(has(popup(group), "IMPORT_DB_FROM_XML"));
    }
    {
        wintest::ScopedEnv creation("AUTO_DB_CREATION", "1");
        asUser({});
        EXPECT_TRUE(has(popup(group), "IMPORT_DB_FROM_XML (off)")) << "it creates a database";
        asAdministrator();
    }
    {
        wintest::ScopedEnv creation("AUTO_DB_CREATION", "maybe");
        EXPECT_FALSE(has(popup(group), "IMPORT_DB_FROM_XML")) << "no switch value";
    }
    {
        wintest::ScopedEnv creation("AUTO_DB_CREATION", "yes");
        EXPECT_FALSE(has(popup(group), "IMPORT_DB_FROM_XML")) << "only \"1\" offers it";
    }
    {
        wintest::ScopedEnv bin("RecycleBinFolder", "bin");
        EXPECT_TRUE(has(popup(database), "MENU_MOVEDBTORB"));
        asUser({"CREATEDATABASE"});
        EXPECT_TRUE(has(popup(database), "MENU_MOVEDBTORB (off)")) << "it takes the database from its users";
        asAdministrator();
    }
    // With an archive path: the archive entry for databases outside the
    // archive group (named without regard to case), the restore entry,
    // enabled only while a request waits.
    setSettings("[QBR_ARCHIVE]\nArchivPath=" + dir.file("archive") + "\n");
    EXPECT_TRUE(has(popup(database), "ARCHIV_DB_MENU"));
    EXPECT_FALSE(has(popup(archived), "ARCHIV_DB_MENU"));
    EXPECT_TRUE(has(popup(group), "RESTORE_FROM_ARCHIV (off)"));
    dbtest::writeBytes(dir.file("tmp") + "/RestoreFromArchiv.txt", "\r\nold.prj\r\n");
    EXPECT_TRUE(has(popup(group), "RESTORE_FROM_ARCHIV"));
    asUser({});
    EXPECT_TRUE(has(popup(group), "RESTORE_FROM_ARCHIV (off)")) << "neither administrator nor DBARCHIVIMP";
    EXPECT_TRUE(has(popup(database), "ARCHIV_DB_MENU (off)"));
}

TEST_F(NetworkTest, DatabaseNameRules)
{
    ow_DbNetwork* srv = entry("VCS-NODE", L"srv1", domain);
    ow_DbNetwork* group = entry("VCS-DBGP", L"g", srv);
    const struct {
        const wchar_t* typed;
        bool valid;
        const wchar_t* after;
        const wchar_t* shown;  // the information box, empty for none
    } cases[] = {
        {L"plant", true, L"plant.prj@srv1", L""},
        {L"plant.prj", true, L"plant.prj@srv1", L""},
        {L"abcdefghijklmnopqrstuvwxyz1", true, L"abcdefghijklmnopqrstuvwxyz1.prj@srv1", L""},
        {L"abcdefghijklmnopqrstuvwxyz12", false, L"abcdefghijklmnopqrstuvwxyz12.prj@srv1", L"The name is too long"},
        {L"plant@srv2", false, L"", L"plant@srv2 is no database name"},
        {L" plant", false, L"", L" plant is no database name"},
        {L"", false, L"", L" is no database name"},
        {L"my plant", false, L"my plant.prj@srv1", L"The name holds a character that is not allowed"},
        {L"a;b", false, L"a;b.prj@srv1", L"The name holds a character that is not allowed"},
    };
    for (const auto& c : cases) {
        zel_DbNetworkInfo info;
        info.setPopupEntry(group);
        vc_String name(c.typed);
        const std::size_t boxes = core().messageBoxes().size();
        if (*c.shown)
            core().script().answer(1);
        EXPECT_EQ(info.checkDatabaseName(name), c.valid) << vc_String(c.typed).asChar();
        EXPECT_EQ(name.wstr(), std::wstring(c.after)) << vc_String(c.typed).asChar();
        if (*c.shown) {
            ASSERT_EQ(core().messageBoxes().size(), boxes + 1);
            EXPECT_EQ(core().messageBoxes().back().text, c.shown);
        } else {
            EXPECT_EQ(core().messageBoxes().size(), boxes);
        }
    }
    zel_DbNetworkInfo above;
    above.setPopupEntry(domain);
    vc_String name(L"plant");
    EXPECT_FALSE(above.checkDatabaseName(name)) << "no host above a domain: refused without a message";
}

// ===== database creation =====

class CreateDatabaseTest : public NetworkTest {
protected:
    void SetUp() override
    {
        NetworkTest::SetUp();
        group = entry("VCS-DBGP", L"engineering", hostEntry);
        db->commit();
    }
    // Runs the creation from the menu's arguments on the group.
    vc_String create(bool initModel = true, bool createSchema = true)
    {
        zel_DbNetworkInfo info;
        info.setPopupEntry(group);
        const vc_String result = info.createDatabase(initModel, createSchema, nullptr, nullptr, 0);
        EXPECT_TRUE(core().script().empty()) << "every scripted answer was asked for";
        core().script().clear();
        return result;
    }
    std::vector<std::string> databasesBelow(ow_DbNetwork* parent)
    {
        vc_Collection<zel_PropertyObject> below;
        parent->subEntries(below);
        std::vector<std::string> names;
        for (std::uint32_t i = 0; i < below.count(); ++i)
            if (below.at(i)->type() == zel_String("VCS-DB"))
                names.push_back(vc_String(below.at(i)->name().asWChar()).asChar());
        return names;
    }
    std::vector<std::wstring> shownTexts()
    {
        std::vector<std::wstring> texts;
        for (const auto& box : core().messageBoxes())
            texts.push_back(box.text);
        return texts;
    }
    // The root projects stored in a database.
    std::size_t rootProjects(const std::string& database)
    {
        const vc_String name(local(database).c_str());
        const bool connected = db->isConnected(name);
        if (!connected && !db->connectDatabase(name))
            return 0;
        PLinkVstr roots = PClassObject<zel_RootProject>::Pointer()->select(name.asChar(), 0, PPredicate());
        if (!connected)
            db->disconnectDatabase(name);
        return roots.size();
    }
    // Whether the database has the administrator account with the DBA role.
    bool hasAdministrator(const std::string& database)
    {
        NameValueList options;
        options.add("-list", "");
        o_userdesc* list = nullptr;
        o_4b count = 0;
        dom->dbuser(database.c_str(), &options, &list, &count);
        bool found = false;
        for (o_4b i = 0; i < count; ++i)
            found = found || (std::string(list[i].name) == "voskare" && list[i].role == O_ROLE_DBA);
        std::free(list);
        return found;
    }
    // Tools of the build, but a schema tool that fails as the real one
    // reports a failure.
    void useFailingSchemaTool()
    {
        const std::string folder = dir.file("failing");
        ::mkdir(folder.c_str(), 0755);
        for (const char* tool : {"dropinst", "vstats", "oscp", "vstream", "vcopydb"})
            ::symlink(std::string(ODB_TOOL_DIR).append("/").append(tool).c_str(), (folder + "/" + tool).c_str());
        dbtest::writeBytes(folder + "/sch2db", "#!/bin/sh\necho 'sch2db: error: the schema file is damaged'\nexit 1\n");
        ::chmod((folder + "/sch2db").c_str(), 0755);
        setToolsFolder(folder);
    }

    ow_DbNetwork* group = nullptr;
};

TEST_F(CreateDatabaseTest, ANewDatabaseWithItsEntrySchemaAndRootProject)
{
    const std::string full = local("plant.prj");
    db->setProjectDbName(vc_String(L"work.prj"));
    core().script().answerText(1, L"plant");
    EXPECT_EQ(std::string(create().asChar()), full);
    EXPECT_TRUE(exists("plant.prj"));
    EXPECT_EQ(databasesBelow(group), (std::vector<std::string>{full}));
    EXPECT_TRUE(databasesBelow(hostEntry).empty()) << "below the shown group, not its host";
    EXPECT_EQ(std::string(db->projectDbName().asChar()), "work.prj") << "the project database is set back";
    EXPECT_FALSE(db->isConnected(vc_String(full.c_str()))) << "disconnected again";
    EXPECT_EQ(rootProjects("plant.prj"), 1u) << "the model's first object";
    EXPECT_TRUE(hasAdministrator(full)) << "created with the administrator account";

    vc_Collection<zel_PropertyObject> below;
    group->subEntries(below);
    ASSERT_EQ(below.count(), 1u);
    auto* made = static_cast<ow_DbNetwork*>(below.at(0));
    // The commit that ends the creation brings the entry up to date from the new database's root project (the
    // entry the root project names as its own), which leaves its contents to be read at the next expansion.
    EXPECT_FALSE(made->isContentRead());
    EXPECT_EQ(std::string(made->getPropertyValue(L"P_dbname").asChar()), full);
    EXPECT_EQ(std::string(made->getPropertyValue(L"P_dbtype").asChar()), "Group DB");
    EXPECT_FALSE(made->getPropertyValue(L"P_dbid").isEmpty());
    EXPECT_EQ(db->databaseNameOf(made), db->systemDbName()) << "the entry lives in the system database";

    // The question: no caption, the prompt, nothing proposed.
    ASSERT_FALSE(core().questions().empty());
    EXPECT_EQ(core().questions().front().question.text, L"Name of the new database");
    EXPECT_EQ(core().questions().front().question.initialText, L"");
}

TEST_F(CreateDatabaseTest, NamesAreAskedAgainUntilValidAndNew)
{
    makeAdministeredDatabase("taken.prj");
    // A refused name, an existing one (asked again), then a new one.
    core().script().answerText(1, L"bad name").answer(1).answerText(1, L"taken").answer(1).answerText(1, L"fresh.prj");
    EXPECT_EQ(std::string(create(false, true).asChar()), local("fresh.prj"));
    EXPECT_EQ(shownTexts(),
              (std::vector<std::wstring>{L"The name holds a character that is not allowed",
                                         vc_String((local("taken.prj") + " exists already").c_str()).wstr()}));
    EXPECT_EQ(rootProjects("fresh.prj"), 0u) << "no model initialisation asked";

    // Closing the box after an existing name gives up: nothing is made.
    core().script().answerText(1, L"taken").answer(0);
    EXPECT_TRUE(create().isEmpty());
    // Cancelling the question gives up at once.
    core().script().answerText(0, L"other");
    EXPECT_TRUE(create().isEmpty());
    EXPECT_FALSE(exists("other.prj"));
    EXPECT_EQ(databasesBelow(group), (std::vector<std::string>{local("fresh.prj")}));
}

TEST_F(CreateDatabaseTest, AFailingSchemaToolLeavesNothingHalfMade)
{
    useFailingSchemaTool();
    core().script().answerText(1, L"broken").answer(1);
    EXPECT_TRUE(create().isEmpty());
    EXPECT_EQ(shownTexts(), (std::vector<std::wstring>{L"The schema could not be loaded"}));
    EXPECT_NE(errorFile().find("sch2db: error: the schema file is damaged"), std::string::npos) << errorFile();
    EXPECT_FALSE(exists("broken.prj")) << "the database went again";
    EXPECT_TRUE(databasesBelow(group).empty()) << "and its entry";
    db->commit();
    EXPECT_TRUE(databasesBelow(group).empty());

    // A database the server refuses to create leaves no entry.
    setSchemaSetting(dir.file("missing.sch"));
    core().script().answerText(1, L"refused").answer(1);
    EXPECT_TRUE(create().isEmpty());
    EXPECT_EQ(shownTexts().back(), L"The database could not be created");
    EXPECT_FALSE(exists("refused.prj"));
    EXPECT_TRUE(databasesBelow(group).empty());
    setSchemaSetting(schemaFile());

    // Without the schema step the same tool is never asked.
    core().script().answerText(1, L"plain");
    EXPECT_EQ(std::string(create(false, false).asChar()), local("plain.prj"));
    EXPECT_TRUE(exists("plain.prj"));
}

}  // namespace
