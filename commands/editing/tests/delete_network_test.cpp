// The delete command on the database network: database entries (their
// question, the removal of the database only once the step goes through,
// the projects' folders confined to the projects' folder of the settings),
// host, group and project entries, the administrator guard and the guards
// of the current project and drawing and of other session users.

#include "delete_world.h"

#include "giu_GuiContext.h"
#include "ui_Core.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DbNetwork.h"
#include "win_path.h"
#include "zel_CadDrawing.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace delete_network_test_cpp {

namespace fs = std::filesystem;
using deletetest::DeleteWorld;

class NetworkDeleteTest : public DeleteWorld {
protected:
    void SetUp() override
    {
        DeleteWorld::SetUp();
        makeProject();
        outside = dir.file("outside");
        file(outside + "/keep.txt", "keep");
        file(projects + "/notes.txt", "notes");
    }
    // A plain object of the system database (the project database stays
    // unconnected, so that it can be removed).
    zel_PropertyObject* systemObject(const wchar_t* objectName)
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(db->systemDbName());
        auto* made = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        db->setDefaultDatabase(previous);
        made->setType("QBR-NOTE");
        made->setName(zel_UcString(objectName));
        db->commit();
        return made;
    }
    // Projects of the project database with these folder names; their
    // folders as the projects name them.
    std::vector<std::string> projectsWithFolders(std::initializer_list<const wchar_t*> folders)
    {
        std::vector<std::string> paths;
        inDatabase(full, [&] {
            for (const wchar_t* folder : folders) {
                auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project();
                project->setName(zel_UcString(folder));
                project->setFolderName(zel_UcString(folder));
                paths.push_back(narrow(win::ToNativePath(project->getProjectPath().asWChar())));
            }
        });
        return paths;
    }
    static std::string narrow(const std::wstring& text) { return deletetest::narrow(text); }
    std::string state()
    {
        return networkDump() + "--- projects\n" + listing(projects) + "--- outside\n" + listing(outside);
    }

    std::string outside;
};

TEST_F(NetworkDeleteTest, ADatabaseEntryAnsweredNoStaysAndTheOthersAreDeleted)
{
    zel_PropertyObject* note = systemObject(L"N-1");
    vc_Collection<zel_PropertyObject> list;
    list.append(databaseEntry);
    list.append(note);
    ask().buttonAnswers = {2};
    {
        zel_DeleteCmd command(list, false, false, false);
        EXPECT_EQ(command.objects().count(), 1u) << "only the note";
        EXPECT_EQ(command.run(), 1);
    }
    EXPECT_FALSE(db->isValidObject(note, true));
    EXPECT_EQ(ask().asked.front(), "buttons|Delete the database?|Question|Yes|No|-|Delete the project folders too");
    golden("database_answered_no.txt", state());
}

// The database goes only when the step goes through: a refusal after the
// question (here an object without the delete right) leaves it and its
// entries in place.
TEST_F(NetworkDeleteTest, ARefusedStepLeavesTheDatabaseItAskedAbout)
{
    zel_PropertyObject* locked = systemObject(L"N-2");
    locked->setWriteProtected(true);
    vc_Collection<zel_PropertyObject> list;
    list.append(databaseEntry);
    list.append(locked);
    for (int answer : {1, 11}) {
        ask().buttonAnswers = {answer};
        {
            zel_DeleteCmd command(list, false, false, false);
            EXPECT_TRUE(command.isSilent()) << "the entries below go silently";
            EXPECT_EQ(command.run(), 4);
        }
        EXPECT_TRUE(exists("plant.prj")) << answer;
        EXPECT_TRUE(db->isValidObject(databaseEntry, true)) << answer;
        EXPECT_TRUE(db->isValidObject(projectEntry, true)) << answer;
    }
    golden("database_refused_step.txt", state());
}

TEST_F(NetworkDeleteTest, ARemovedDatabaseTakesOnlyTheRealProjectFoldersInsideTheProjectsFolder)
{
    const std::vector<std::string> folders = projectsWithFolders({L"unit1", L"unit2", L"linked"});
    ASSERT_EQ(folders.size(), 3u);
    for (const std::string& folder : folders)
        ASSERT_EQ(folder.rfind(projects + "/", 0), 0u) << folder;
    file(folders[0] + "/a.dwg");
    file(folders[0] + "/sub/b.dwg");
    file(folders[1] + "/c.dwg");
    // A project folder that is a link elsewhere: what it leads to stays.
    fs::create_directory_symlink(outside, folders[2]);

    ask().buttonAnswers = {11};
    {
        zel_DeleteCmd command(databaseEntry, false);
        EXPECT_TRUE(command.withStructureSubs());
        EXPECT_TRUE(command.deletesImmediately());
        EXPECT_EQ(command.run(), 1);
    }
    EXPECT_FALSE(exists("plant.prj"));
    EXPECT_FALSE(db->isValidObject(databaseEntry, true));
    EXPECT_FALSE(db->isValidObject(projectEntry, true)) << "the entries below went with it";
    EXPECT_EQ(ask().asked.back(), "info|The project database was deleted.");
    golden("database_removed_with_folders.txt", state());
}

// A database the client does not remove stays with its entry, and the user
// is told why: in use (here connected by this session) is a plain refusal,
// though the database has an administrator; files the user may not delete
// are the want of the right, answered with the administrator's name when it
// can be read (a plain user's database folder that may not change cannot be
// opened for the list of its users: the plain refusal then).
TEST_F(NetworkDeleteTest, ADatabaseNotRemovedStaysAndTheUserIsToldWhy)
{
    const std::string refused = "info|The project database could not be deleted.";
    vc_String administrator;
    ASSERT_TRUE(db->findDbaUser(full, administrator));
    ASSERT_FALSE(administrator.isEmpty());
    for (const bool inUse : {true, false}) {
        SCOPED_TRACE(inUse ? "in use" : "no right to delete its files");
        std::optional<dbtest::DatabaseKeptFromDeletion> keep;
        std::string told = refused;
        if (inUse) {
            ASSERT_TRUE(db->connectDatabase(full));
        } else {
            keep.emplace(dir.file("db/plant.prj"));
            if (!keep->held())
                GTEST_SKIP() << "nothing here keeps a database's files from being deleted";
            if (db->findDbaUser(full, administrator) && !administrator.isEmpty())
                told = "info|The project database could not be deleted; ask " +
                       deletetest::narrow(administrator.wstr()) + ".";
        }
        ask().buttonAnswers = {1};
        zel_DeleteCmd(databaseEntry, false).run();
        EXPECT_TRUE(exists("plant.prj"));
        EXPECT_TRUE(db->isValidObject(databaseEntry, true)) << "the entry stays with its database";
        ASSERT_FALSE(ask().asked.empty());
        EXPECT_EQ(ask().asked.back(), told);
        if (inUse)
            ASSERT_TRUE(db->disconnectDatabase(full));
    }
}

TEST_F(NetworkDeleteTest, ARemovedDatabaseWithoutFoldersLeavesThemAll)
{
    const std::vector<std::string> folders = projectsWithFolders({L"unit1"});
    file(folders[0] + "/a.dwg");
    ask().buttonAnswers = {1};
    EXPECT_EQ(zel_DeleteCmd(databaseEntry, false).run(), 1);
    EXPECT_FALSE(exists("plant.prj"));
    golden("database_removed_without_folders.txt", state());
}

// The program's own boxes (the kit's question with a check box under Yes and
// No): the folders go only when the user ticked them.
TEST_F(NetworkDeleteTest, TheQuestionOffersTheFoldersAsACheckBoxUnderYesAndNo)
{
    const std::vector<std::string> folders = projectsWithFolders({L"unit1"});
    file(folders[0] + "/a.dwg");
    giu_GuiContext::instance().setMainView(&view->view());
    ui::Core& core = ui::Core::instance();
    core.script().answerChecked(1).answer(1);
    EXPECT_EQ(zel_DeleteCmd(databaseEntry, false).run(), 1);
    ASSERT_FALSE(core.messageBoxes().empty());
    EXPECT_EQ(core.messageBoxes().back().text, L"The project database was deleted.");
    ASSERT_FALSE(core.questions().empty());
    const ui::QuestionRecord& asked = core.questions().front();
    EXPECT_EQ(asked.question.text, L"Delete the database?");
    EXPECT_EQ(asked.question.buttons, (std::vector<std::wstring>{L"Yes", L"No"}));
    EXPECT_EQ(asked.question.checkText, L"Delete the project folders too");
    EXPECT_TRUE(asked.checked);
    EXPECT_FALSE(exists("plant.prj"));
    EXPECT_FALSE(fs::exists(folders[0])) << "ticked: the project's folder went with the database";
    EXPECT_TRUE(fs::exists(projects + "/notes.txt")) << "the projects' folder itself stays";
    EXPECT_TRUE(core.script().empty());
}

// Folders handed to the folder deletion are removed only when they are real
// folders inside the projects' folder: never that folder itself, never a
// way out by "..", never through a link.
TEST_F(NetworkDeleteTest, FolderDeletionStaysInsideTheProjectsFolder)
{
    file(projects + "/real/x.dwg");
    file(projects + "/inner/y.dwg");
    fs::create_directory_symlink(outside, projects + "/link");
    fs::create_directory_symlink(projects + "/inner", projects + "/inner-link");
    vc_Collection<zel_UcString> folders;
    const std::vector<std::string> given = {
        projects,           projects + "/",           projects + "/../outside",   projects + "/real/../../outside",
        projects + "/link", projects + "/inner-link", projects + "\\..\\outside", outside,
        projects + "/real"};
    std::vector<std::unique_ptr<zel_UcString>> held;
    for (const std::string& path : given) {
        held.push_back(std::make_unique<zel_UcString>(vc_String(path.c_str()).wstr().c_str()));
        folders.append(held.back().get());
    }
    zel_DeleteCmd command;
    command.deleteFolders(folders);
    golden("folder_confinement.txt", state());
}

TEST_F(NetworkDeleteTest, HostAndGroupEntriesGoAtOnceOnlyWhenEmpty)
{
    ow_DbNetwork* fullGroup = entry("VCS-DBGP", L"full group", hostEntry);
    entry("VCS-DBGP", L"inner", fullGroup);
    ow_DbNetwork* emptyGroup = entry("VCS-DBGP", L"empty group", hostEntry);
    ow_DbNetwork* plainFull = entry("", L"plain", hostEntry);
    entry("VCS-DBGP", L"below plain", plainFull);
    ow_DbNetwork* plainEmpty = entry("", L"plain empty", hostEntry);
    db->commit();
    vc_Collection<zel_PropertyObject> list;
    for (ow_DbNetwork* e : {fullGroup, emptyGroup, plainFull, plainEmpty})
        list.append(e);
    zel_DeleteCmd command(list, false, false, false);
    // Gone during construction, before any question of the step.
    EXPECT_FALSE(db->isValidObject(emptyGroup, true));
    EXPECT_FALSE(db->isValidObject(plainEmpty, true));
    EXPECT_TRUE(db->isValidObject(fullGroup, true));
    EXPECT_TRUE(db->isValidObject(plainFull, true));
    EXPECT_TRUE(ask().asked.empty());
    EXPECT_EQ(console.lines, (std::vector<std::string>{"show|The entry is not empty."}))
        << "only the group says why it stays";
    EXPECT_EQ(command.run(), 4) << "nothing left to delete";
    golden("host_and_group_entries.txt", state());
}

TEST_F(NetworkDeleteTest, AProjectEntryOfTheRootProjectIsRefusedAndStays)
{
    {
        zel_DeleteCmd command(projectEntry, false);
        EXPECT_EQ(command.networkEntries().count(), 1u);
        EXPECT_EQ(command.run(), 4);
        EXPECT_EQ(command.networkEntries().count(), 0u) << "a refusal empties the queue";
    }
    EXPECT_TRUE(db->isValidObject(projectEntry, true));
    EXPECT_EQ(console.lines, (std::vector<std::string>{"show|The root project cannot be deleted."}));
}

TEST_F(NetworkDeleteTest, AQueuedProjectEntryGoesOnlyAfterTheProjectWasDeleted)
{
    std::string loid;
    inDatabase(full, [&] {
        auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project();
        project->setName(zel_UcString(L"Unit 3"));
        loid = db->loidText(project).asChar();
    });
    ow_DbNetwork* unitEntry = objectEntry("Project", L"Unit 3", loid, databaseEntry);
    ask().useOwnDialogs = true;
    answerOwnDialog(true);
    {
        zel_DeleteCmd command(unitEntry, false);
        ASSERT_EQ(command.networkEntries().count(), 1u);
        ASSERT_EQ(command.objects().count(), 1u);
        zel_PropertyObject* project = command.objects().at(0);
        EXPECT_EQ(project, ow_GlobalContext::instance().currentProject())
            << "the current project, deleted because its entry is queued";
        EXPECT_EQ(command.run(), 1);
        EXPECT_FALSE(db->isValidObject(project, true));
        EXPECT_TRUE(db->isValidObject(unitEntry, true)) << "the entry waits for the end of the command";
    }
    EXPECT_FALSE(db->isValidObject(unitEntry, true));
    EXPECT_EQ(ownDialogs, (std::vector<std::string>{"Delete the document?"})) << "one: the singular";
}

TEST_F(NetworkDeleteTest, TheCurrentProjectAndDrawingAreNeverDeletedDirectly)
{
    ASSERT_TRUE(db->connectDatabase(full));
    zel_Project* project = nullptr;
    zel_CadDrawing* drawing = nullptr;
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(full);
        project = new (PClassObject<zel_Project>::Pointer()) zel_Project();
        drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        db->setDefaultDatabase(previous);
    }
    ow_GlobalContext::instance().setCurrentProject(project, false);
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    zel_DeleteCmd command;
    EXPECT_FALSE(command.checkProject(project));
    EXPECT_FALSE(command.checkDrawing(drawing));
    EXPECT_FALSE(command.checkDrawing(nullptr));
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    EXPECT_TRUE(command.checkDrawing(drawing));
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    EXPECT_TRUE(command.checkProject(project)) << "alone in its database";
    EXPECT_EQ(ask().asked, (std::vector<std::string>{"error|Delete project|The current project cannot be deleted.",
                                                     "error|Delete drawing|The current drawing cannot be deleted."}));
}

// A write-protected drawing file stops the deletion unless write-protected
// files are to be deleted too.
TEST_F(NetworkDeleteTest, AWriteProtectedDrawingFileIsDeletedOnlyWhenAllowed)
{
    ASSERT_TRUE(db->connectDatabase(full));
    zel_CadDrawing* drawing = nullptr;
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(full);
        auto* project = new (PClassObject<zel_Project>::Pointer()) zel_Project();
        project->setFolderName(zel_UcString(L"unit9"));
        drawing = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing();
        project->addWorldObject(drawing);
        db->setDefaultDatabase(previous);
    }
    drawing->setFileName(zel_UcString(L"d1.dwg"));
    zel_UcString stored;
    drawing->getFilePath(stored);
    const std::string path = narrow(win::ToNativePath(stored.asWChar()));
    ASSERT_EQ(path.rfind(projects + "/", 0), 0u) << path;
    file(path, "drawing");
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    zel_DeleteCmd command;
    EXPECT_FALSE(command.checkDrawing(drawing));
    command.setDeleterOptions(true, false, true, false, true);
    EXPECT_TRUE(command.checkDrawing(drawing));
    EXPECT_EQ(ask().asked, (std::vector<std::string>{"error|Delete drawing|The drawing file is write-protected."}));
}

TEST_F(NetworkDeleteTest, AProjectThatOtherSessionsUseIsNotDeleted)
{
    std::string loid;
    inDatabase(full, [&] { loid = db->loidText(new (PClassObject<zel_Project>::Pointer()) zel_Project()).asChar(); });
    ASSERT_TRUE(db->connectDatabase(full));
    auto* project = static_cast<zel_Project*>(db->objectFromLoid(zel_String(loid.c_str())));
    ASSERT_NE(project, nullptr);
    zel_DeleteCmd command;
    EXPECT_TRUE(command.checkProject(project));
    dbtest::OtherClient other(local("plant.prj"), 1, dir.file("stop"));
    ASSERT_EQ(other.registered(), std::optional<bool>(true));
    EXPECT_FALSE(command.checkProject(project));
    EXPECT_EQ(ask().asked, (std::vector<std::string>{"error|Delete project|Other users work in the project."}));
}

}  // namespace delete_network_test_cpp

namespace delete_network_test_cpp {

// Users of the user manager object of the system database.
class AdministratorGuardTest : public NetworkDeleteTest {
protected:
    void SetUp() override
    {
        NetworkDeleteTest::SetUp();
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(db->systemDbName());
        auto* made = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        db->setDefaultDatabase(previous);
        made->setType("VCS-UMGR");
        made->setName(zel_UcString(L"User manager"));
        manager = made;
        builtIn = user(L"Administrator", L"1");
        ASSERT_EQ(db->userManagerObject(), made) << "found as the system's user manager";
    }
    zel_PropertyObject* user(const wchar_t* userName, const wchar_t* administrator)
    {
        const vc_String previous = db->defaultDatabaseName();
        db->setDefaultDatabase(db->systemDbName());
        auto* made = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        db->setDefaultDatabase(previous);
        made->setType("VCS-USER");
        made->setName(zel_UcString(userName));
        if (administrator != nullptr)
            made->setPropertyText(vc_String(L"ADMINISTRATOR"), vc_String(administrator), false);
        manager->addSubObject(made, ow_LinkKind::STRUCTURE);
        db->commit();
        return made;
    }
    // The administrators below the manager by name, as stored now.
    std::string administrators()
    {
        vc_Collection<zel_PropertyObject> users;
        manager->collectSubObjects(users, ow_LinkKind::STRUCTURE, zel_TypeNumberList(), zel_TypeNumberList());
        std::string out;
        for (std::uint32_t i = 0; i < users.count(); ++i) {
            zel_PropertyObject* u = users.at(i);
            if (!db->isValidObject(u, true) || std::string(u->type().asChar()) != "VCS-USER")
                continue;
            out += narrow(u->name().asWChar());
            zel_Property* flag = u->getProperty(zel_UcString(L"ADMINISTRATOR"));
            if (flag != nullptr) {
                out += flag->intValue() == 1 ? " (admin)" : "";
                u->deleteProperty(flag);
            }
            out += "\n";
        }
        return out;
    }
    // The users of the list deleted with confirmation; the caller's list
    // afterwards by name.
    std::string deleteUsers(std::vector<zel_PropertyObject*> chosen)
    {
        vc_Collection<zel_PropertyObject> list;
        for (zel_PropertyObject* u : chosen)
            list.append(u);
        zel_DeleteCmd(list, false, false, false).run();
        std::string left;
        for (std::uint32_t i = 0; i < list.count(); ++i)
            left += narrow(list.at(i)->name().asWChar()) + ";";
        return left;
    }

    zel_WorldObject* manager = nullptr;
    zel_PropertyObject* builtIn = nullptr;
};

TEST_F(AdministratorGuardTest, OneAdministratorAlwaysRemains)
{
    zel_PropertyObject* eva = user(L"eva", L"1");
    zel_PropertyObject* otto = user(L"otto", L"0");
    zel_PropertyObject* karl = user(L"karl", nullptr);

    // Two administrators chosen together: one goes, the other leaves the
    // caller's list; the user after it is handled like any other.
    EXPECT_EQ(deleteUsers({builtIn, eva, otto}), "Administrator;otto;");
    golden("administrators_two_chosen.txt", administrators());

    // The single administrator left stays, and nothing else is asked.
    ask().question.given = 0;
    EXPECT_EQ(deleteUsers({eva}), "");
    EXPECT_EQ(ask().question.given, 0u) << "nothing left to ask about";
    // A user without the property is no administrator.
    EXPECT_EQ(deleteUsers({karl, eva}), "karl;");
    golden("administrators_last_kept.txt", administrators());
}

TEST_F(AdministratorGuardTest, AUserWithoutTheDatabaseRightDeletesNothingAtAll)
{
    zel_PropertyObject* otto = user(L"otto", L"0");
    zel_PropertyObject* note = systemObject(L"N-3");
    asUser({});
    vc_Collection<zel_PropertyObject> list;
    list.append(note);
    list.append(otto);
    list.append(databaseEntry);
    ask().buttonAnswers = {1};
    {
        zel_DeleteCmd command(list, false, false, false);
        ASSERT_EQ(command.noRightObjects().count(), 1u);
        EXPECT_EQ(command.noRightObjects().at(0), databaseEntry) << "no right to delete databases";
        EXPECT_EQ(command.run(), 4);
    }
    EXPECT_TRUE(ask().asked.empty()) << "not even the database question";
    EXPECT_TRUE(db->isValidObject(note, true));
    EXPECT_TRUE(db->isValidObject(otto, true));
    EXPECT_EQ(console.lines, (std::vector<std::string>{"report|You have no right to delete objects of the type"}));
    golden("no_rights.txt", state() + "--- users\n" + administrators());
}

// An administrator that the question dialog adds meets the guard too.
TEST_F(AdministratorGuardTest, AnAdministratorAddedByTheDialogIsGuardedToo)
{
    zel_PropertyObject* otto = user(L"otto", L"0");
    ask().question.added = {builtIn};
    vc_Collection<zel_PropertyObject> list;
    list.append(otto);
    EXPECT_EQ(zel_DeleteCmd(list, false, false, false).run(), 1);
    EXPECT_FALSE(db->isValidObject(otto, true));
    golden("administrators_added_by_dialog.txt", administrators());
}

}  // namespace delete_network_test_cpp
