// The services of a project: its folder and paths on a real file system below the test's own project path,
// the built-in properties and the folder rename through "P_filepath", document numbering and file names,
// documents, groups and look-ups, the set-up of a new project and its repairs, and configuration sets.

#include "project_test_support.h"

#include "PClass.h"
#include "PDOM.h"
#include "PQuery.h"
#include "QBRDatabaseMgr.h"
#include "VirtualCmdSystem.h"
#include "engine/store.h"
#include "ow_ConfigSetEntry.h"
#include "ow_Database.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_TypeMaster.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_RootProject.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using projecttest::mastersOf;
using projecttest::objectsOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const auto kWholePathMember = SCHEMA_MEMBER(zel_Project, pUcWholePath);
const auto kFileName = SCHEMA_MEMBER(ow_Document, pUcFileName);
const auto kTypeMasters = SCHEMA_MEMBER(zel_Project, pTypeMasters);

std::wstring text(const zel_UcString& s)
{
    return s.asWChar();
}

class ProjectServicesTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        project->*kWholePathMember = zel_UcString(L"");
    }

    // The project path of the environment, with the separator the system puts after it.
    static std::wstring base() { return vc_Environment::prjPath().wstr() + L"\\"; }
    std::wstring databaseFolder() { return text(zel_Project::databaseFolderName(project->databaseName())); }

    // A stored document of the project with a file of that name (or without a file).
    ow_Document* document(zel_Project* owner, const wchar_t* fileName, bool withFile = true)
    {
        auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        made->setType("ZEL-RDOC");
        made->*kFileName = zel_UcString(fileName);
        if (!withFile)
            made->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);
        owner->addWorldObject(made);
        return made;
    }
    ow_Document* document(const wchar_t* fileName, bool withFile = true)
    {
        return document(project, fileName, withFile);
    }

    int write(zel_PropertyObject* object, const char* name, const wchar_t* value)
    {
        zel_Property property(name, value, object);
        return object->setProperty(&property, true);
    }
    std::wstring read(zel_PropertyObject* object, const wchar_t* name)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        const std::wstring result = value ? value->value().asWChar() : L"<none>";
        object->deleteProperty(value);
        return result;
    }
    // Another project of the database under a root project, with that folder name.
    zel_Project* neighbour(const wchar_t* folder)
    {
        if (!root)
            root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
        zel_Project* other = newProject();
        root->addProject(other);
        other->*kWholePathMember = zel_UcString(folder);
        return other;
    }
    static bool isDirectory(const std::wstring& path) { return win::DirectoryExists(path); }

    zel_RootProject* root = nullptr;
};

// --- folder and paths --------------------------------------------------------------------------------------

TEST_F(ProjectServicesTest, DatabaseFolderNames)
{
    const struct {
        const wchar_t* database;
        const wchar_t* folder;
    } cases[] = {
        {L"plant-a.prj", L"plant_a_prj"}, {L"Plant7", L"Plant7"}, {L"db.prj@node-1", L"db_prj_node_1"}, {L"", L""}};
    for (const auto& c : cases)
        EXPECT_EQ(text(zel_Project::databaseFolderName(vc_String(c.database))), c.folder)
            << vc_String(c.database).asChar();
}

TEST_F(ProjectServicesTest, ProjectPathFolderAndParent)
{
    EXPECT_EQ(text(project->getProjectPath()), base() + databaseFolder() + L"\\");
    EXPECT_EQ(text(project->getFolderName()), L"");
    EXPECT_EQ(text(project->getParentFolder()), base() + databaseFolder());

    project->*kWholePathMember = zel_UcString(L"C:\\old\\Unit_100");
    EXPECT_EQ(text(project->getProjectPath()), base() + databaseFolder() + L"\\Unit_100");
    EXPECT_EQ(text(project->*kWholePathMember), L"Unit_100");

    // A stored name from older data that would reach another folder is not followed.
    for (const wchar_t* stored : {L"..", L"x\\..", L"../../etc"}) {
        project->*kWholePathMember = zel_UcString(stored);
        EXPECT_EQ(text(project->getProjectPath()), base() + databaseFolder() + L"\\") << vc_String(stored).asChar();
    }
    project->*kWholePathMember = zel_UcString(L"Unit_100");

    auto* rootProject = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    rootProject->setPropertyText(vc_String(L"P_path"), vc_String(L"PLANT_A"), false);
    rootProject->addProject(project);
    EXPECT_EQ(project->getRootProject(), rootProject);
    EXPECT_EQ(text(project->getProjectPath()), base() + L"PLANT_A\\Unit_100");

    // A root path that would lead out of the project path is not followed.
    for (const wchar_t* outside : {L"..\\..", L"/etc", L"C:\\Windows", L"A\\..\\..\\B"}) {
        rootProject->setPropertyText(vc_String(L"P_path"), vc_String(outside), false);
        EXPECT_EQ(text(project->getProjectPath()), base() + databaseFolder() + L"\\Unit_100")
            << vc_String(outside).asChar();
    }
}

TEST_F(ProjectServicesTest, SetFolderNameMakesTheNameValidAndUnique)
{
    neighbour(L"UNIT_7");
    neighbour(L"unit_7_1");
    zel_Project* rootless = newProject();
    rootless->*kWholePathMember = zel_UcString(L"Free");
    const struct {
        const wchar_t* given;
        const wchar_t* stored;
    } cases[] = {
        {L"Unit 7.", L"Unit_7_2"},  // blanks and one end dot; taken in any case
        {L"Unit 7..", L"Unit_7."},  // only one dot goes
        {L"D:\\\\Projects\\plant_a\\Unit 8", L"Unit_8"},
        {L"Free", L"Free"},  // projects without root project do not count
        {L"Anlage Süd", L"Anlage_Süd"},
    };
    for (const auto& c : cases) {
        project->setFolderName(zel_UcString(c.given));
        EXPECT_EQ(text(project->*kWholePathMember), c.stored) << vc_String(c.given).asChar();
    }
}

TEST_F(ProjectServicesTest, FolderNamesThatLeaveTheProjectsFolderAreRefused)
{
    project->setFolderName(zel_UcString(L"Unit"));
    for (const wchar_t* outside : {L"..", L"a\\..", L"../../etc", L"/tmp/x", L"..."}) {
        project->setFolderName(zel_UcString(outside));
        EXPECT_EQ(text(project->*kWholePathMember), L"Unit") << vc_String(outside).asChar();
    }
    EXPECT_THAT(errorFile(), HasSubstr("would leave the project's folder"));
    // One end dot goes, as from any name: "." leaves the empty name, the folder of the database, which is
    // never created or moved for the project (see below).
    project->setFolderName(zel_UcString(L"."));
    EXPECT_EQ(text(project->*kWholePathMember), L"");
    EXPECT_FALSE(project->createProjectFolder(true));
}

TEST_F(ProjectServicesTest, CreateProjectFolderMakesItOnDiskWithSpacesAndNonAsciiNames)
{
    project->setFolderName(zel_UcString(L"Anlage Süd 1"));
    EXPECT_TRUE(project->createProjectFolder(true));
    const std::wstring path = text(project->getProjectPath());
    EXPECT_EQ(path, base() + databaseFolder() + L"\\Anlage_Süd_1");
    EXPECT_TRUE(isDirectory(path));
    EXPECT_EQ(read(project, L"P_oldfilepath"), path);
    // A second creation finds the folder and keeps it.
    EXPECT_TRUE(project->createProjectFolder(true));
    EXPECT_EQ(text(project->getProjectPath()), path);
}

// Records the rights the folders get.
class RecordedRights : public ow_FolderRightsClient {
public:
    int initialize() override { return 0; }
    int changeVisibility(const std::wstring& folder, const std::vector<std::wstring>& sids) override
    {
        calls.push_back(L"visible " + folder + L" " + joined(sids));
        return 0;
    }
    int changeReadOnly(const std::wstring& folder, const std::vector<std::wstring>& sids) override
    {
        calls.push_back(L"readonly " + folder + L" " + joined(sids));
        return 0;
    }
    static std::wstring joined(const std::vector<std::wstring>& words)
    {
        std::wstring out;
        for (const auto& w : words)
            out += (out.empty() ? L"" : L",") + w;
        return out;
    }
    std::vector<std::wstring> calls;
};

// The folder's visibility and read-only rights: the project's stored security ids where it has them, else
// those of the users its lists name (a user without one is left out).
TEST_F(ProjectServicesTest, TheProjectFolderTakesItsSecurityIdsElseThoseOfItsUsers)
{
    RecordedRights rights;
    ow_FolderRightsClient::install(&rights);
    ow_GlobalContext::instance().setUserWindowsId(zel_UcString(L"anna"), zel_UcString(L"S-1-5-21-1"));
    ow_KernelState::instance().resetHandledFiles();
    project->setFolderName(zel_UcString(L"Unit"));
    project->setPropertyText(vc_String(L"P_acl"), vc_String(L"anna;nobody"), false);
    project->setPropertyText(vc_String(L"P_access"), vc_String(L"anna"), false);
    project->setPropertyText(vc_String(L"P_accessid"), vc_String(L"S-7;S-8"), false);
    EXPECT_TRUE(project->createProjectFolder(true));
    ow_FolderRightsClient::install(nullptr);
    const std::wstring path = text(project->getProjectPath());
    EXPECT_THAT(rights.calls, ElementsAre(L"visible " + path + L" S-1-5-21-1", L"readonly " + path + L" S-7,S-8"));
}

TEST_F(ProjectServicesTest, ASilentFolderCheckRenamesPastAFileAndUsesAFolder)
{
    project->setFolderName(zel_UcString(L"Unit"));
    const std::wstring parent = base() + databaseFolder();
    ASSERT_TRUE(win::CreateDirectories(parent));
    ASSERT_TRUE(win::WriteFileAtomically(parent + L"\\Unit", "a file, not a folder"));
    EXPECT_EQ(project->checkProjectFolder(true), 1);
    EXPECT_EQ(text(project->getFolderName()), L"Unit_=");
    EXPECT_TRUE(win::FileExists(parent + L"\\Unit"));  // the file stays where it was

    ASSERT_TRUE(win::CreateDirectories(text(project->getProjectPath())));
    EXPECT_EQ(project->checkProjectFolder(true), 1);
    EXPECT_EQ(text(project->getFolderName()), L"Unit_=");
}

// An error manager that answers the folder questions as scripted.
class ScriptedAnswers : public zel_ErrorManager {
public:
    bool askYesNo(zel_UcString) override
    {
        ++questions;
        return yes;
    }
    bool askText(const vc_String&, vc_String& answer, int32_t) override
    {
        ++questions;
        if (answers.empty())
            return false;
        answer = vc_String(answers.front());
        answers.erase(answers.begin());
        return true;
    }
    bool yes = false;
    int questions = 0;
    std::vector<std::wstring> answers;
};

TEST_F(ProjectServicesTest, AnInteractiveFolderCheckAsksForAnotherName)
{
    ScriptedAnswers answers;
    ow_GlobalContext::instance().setErrorManager(&answers);
    project->setFolderName(zel_UcString(L"Unit"));
    ASSERT_TRUE(win::CreateDirectories(text(project->getProjectPath())));

    answers.answers = {L"Unit two"};
    EXPECT_EQ(project->checkProjectFolder(false), 1);
    EXPECT_EQ(text(project->getFolderName()), L"Unit_two");
    // What stood at the path is not the project's: it stays where it was.
    EXPECT_TRUE(isDirectory(base() + databaseFolder() + L"\\Unit"));
    EXPECT_FALSE(win::PathExists(text(project->getProjectPath())));

    // Cancelled, or answered with the same name: no folder.
    ASSERT_TRUE(win::CreateDirectories(text(project->getProjectPath())));
    EXPECT_EQ(project->checkProjectFolder(false), 0);
    answers.answers = {L"Unit_two"};
    EXPECT_EQ(project->checkProjectFolder(false), 0);
    answers.yes = true;
    EXPECT_EQ(project->checkProjectFolder(false), 1);
    ow_GlobalContext::instance().setErrorManager(nullptr);
}

// --- "P_filepath" and the other built-ins ------------------------------------------------------------------

TEST_F(ProjectServicesTest, WritingTheFolderNameMovesTheFolderInsideTheProjectsFolder)
{
    project->setFolderName(zel_UcString(L"Unit 1"));
    ASSERT_TRUE(project->createProjectFolder(true));
    const std::wstring old = text(project->getProjectPath());
    ASSERT_TRUE(win::WriteFileAtomically(old + L"\\plan.txt", "kept"));

    EXPECT_EQ(write(project, "P_filepath", L"Nord Süd"), 2);
    const std::wstring moved = text(project->getProjectPath());
    EXPECT_EQ(moved, base() + databaseFolder() + L"\\Nord_Süd");
    EXPECT_FALSE(win::PathExists(old));
    std::string bytes;
    ASSERT_TRUE(win::ReadFileBytes(moved + L"\\plan.txt", bytes));
    EXPECT_EQ(bytes, "kept");
    EXPECT_EQ(read(project, L"P_filepath"), L"Nord_Süd");
    EXPECT_EQ(write(project, "P_filepath", L"Nord_Süd"), 3);
}

TEST_F(ProjectServicesTest, FolderNamesThatAreNotOneFolderAreRefusedAndNothingMoves)
{
    project->setFolderName(zel_UcString(L"Unit"));
    ASSERT_TRUE(project->createProjectFolder(true));
    const std::wstring path = text(project->getProjectPath());
    for (const wchar_t* value : {L"..", L".", L"../escape", L"/tmp/escape", L"C:\\escape", L"a\\b", L"ends ", L""}) {
        EXPECT_EQ(write(project, "P_filepath", value), 3) << vc_String(value).asChar();
        EXPECT_EQ(text(project->getProjectPath()), path);
        EXPECT_TRUE(isDirectory(path));
    }
    EXPECT_FALSE(win::PathExists(base() + L"escape"));
}

TEST_F(ProjectServicesTest, AFolderRenameNeverOverwritesWhatExists)
{
    project->setFolderName(zel_UcString(L"Unit"));
    ASSERT_TRUE(project->createProjectFolder(true));
    const std::wstring path = text(project->getProjectPath());
    const std::wstring taken = base() + databaseFolder() + L"\\Taken";
    ASSERT_TRUE(win::CreateDirectories(taken));
    ASSERT_TRUE(win::WriteFileAtomically(taken + L"\\other.txt", "other"));

    EXPECT_EQ(write(project, "P_filepath", L"Taken"), 3);
    EXPECT_EQ(text(project->getProjectPath()), path);
    EXPECT_TRUE(isDirectory(path));
    std::string bytes;
    ASSERT_TRUE(win::ReadFileBytes(taken + L"\\other.txt", bytes));
    EXPECT_EQ(bytes, "other");
    EXPECT_THAT(errorFile(), HasSubstr("was not moved"));
}

TEST_F(ProjectServicesTest, TheFolderStaysWhileADocumentHasAFile)
{
    project->setFolderName(zel_UcString(L"Unit"));
    document(L"a.dwg", false);
    EXPECT_EQ(write(project, "P_filepath", L"Other"), 2);  // documents without a file do not hold it
    document(L"b.dwg", true);
    EXPECT_EQ(write(project, "P_filepath", L"Third"), 3);
    EXPECT_EQ(text(project->getFolderName()), L"Other");
}

TEST_F(ProjectServicesTest, AProjectWithoutFolderNameNeverMovesTheDatabasesFolder)
{
    const std::wstring databaseDir = base() + databaseFolder();
    ASSERT_TRUE(win::CreateDirectories(databaseDir + L"\\someone_else"));
    EXPECT_EQ(write(project, "P_filepath", L"Mine"), 2);
    EXPECT_TRUE(isDirectory(databaseDir + L"\\someone_else"));
    EXPECT_EQ(text(project->getFolderName()), L"Mine");
}

TEST_F(ProjectServicesTest, BuiltInProperties)
{
    EXPECT_EQ(write(project, "P_prjnumber", L"42"), 2);
    EXPECT_EQ(write(project, "P_prjnumber", L"42"), 3);
    EXPECT_EQ(read(project, L"P_prjnumber"), L"42");
    EXPECT_EQ(read(project, L"P_project.P_prjnumber"), L"42");
    EXPECT_EQ(read(project, L"P_project.P_project.P_prjnumber"), L"42");
    EXPECT_EQ(write(project, "P_prjnumber", L"not a number"), 2);
    EXPECT_EQ(read(project, L"P_prjnumber"), L"0");
    EXPECT_EQ(write(project, "P_prjstate", L"Released"), 2);
    EXPECT_EQ(write(project, "P_prjstate", L"Released"), 3);
    EXPECT_EQ(read(project, L"P_prjstate"), L"Released");

    document(L"a.rtf");
    document(L"b.rtf");
    EXPECT_EQ(read(project, L"P_documentcount"), read(project, L"P_drawingcounter"));
    EXPECT_EQ(read(project, L"P_documentcount"), L"2");
    EXPECT_EQ(read(project, L"P_dbname"), L"");

    zel_Property* list = project->getProperty(zel_UcString(L"P_objects.all"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->objects(), nullptr);
    EXPECT_EQ(list->objects()->count(), 2u);
    project->deleteProperty(list);

    vc_Collection<zel_Property> plain;
    vc_Collection<zel_Property> withBuiltIns;
    project->getProperties(plain, 8);
    project->getProperties(withBuiltIns, 8 | 4);
    std::vector<std::string> added;
    for (std::uint32_t i = plain.count(); i < withBuiltIns.count(); ++i)
        added.push_back(withBuiltIns.at(i)->name().asChar());
    EXPECT_THAT(std::vector<std::string>(added.end() - 5, added.end()),
                ElementsAre("P_prjnumber", "P_prjstate", "P_filepath", "P_wholepath", "P_documentcount"));
    project->deletePropertyList(plain);
    project->deletePropertyList(withBuiltIns);
}

TEST_F(ProjectServicesTest, WritingTheLanguageSetsTheContextsLanguageForAnyProject)
{
    EXPECT_EQ(ow_GlobalContext::instance().currentProject(), nullptr);
    project->setPropertyText(vc_String(L"LANGUAGE"), vc_String(L"EN"), false);
    write(project, "LANGUAGE", L"FR");
    EXPECT_EQ(ow_GlobalContext::instance().language().wstr(), L"FR");
}

// --- document numbering --------------------------------------------------------------------------------------

TEST_F(ProjectServicesTest, NewDocumentFileNamesCountPerPrefix)
{
    document(L"Report0001.rtf");
    document(L"REPORT_1.RTF");
    const struct {
        const wchar_t* prefix;
        int style;
        const wchar_t* expected;
        const wchar_t* counter;
    } cases[] = {
        {L"Report", 0, L"Report0002.rtf", L"2"},
        {L"Report", 1, L"Report_2.rtf", L"2"},
        {L"Report", 2, L"Report1.rtf", L"1"},
        {L"", 0, L"vskr0001.rtf", L"1"},
    };
    for (const auto& c : cases) {
        project->setPropertyText(vc_String(L"COUNTER_DOCUMENT_Report"), vc_String(L"1"), false);
        EXPECT_EQ(
            project->newDocumentFileName(vc_String(L"rtf"), vc_String(c.prefix), c.style, false, false, nullptr).wstr(),
            c.expected);
        const std::wstring counter = std::wstring(L"COUNTER_DOCUMENT_") + c.prefix;
        EXPECT_EQ(read(project, counter.c_str()), c.counter);
    }
    // A counter below 1 counts from 1; style 0 from 1000 on gives the bare number.
    project->setPropertyText(vc_String(L"COUNTER_DOCUMENT_Report"), vc_String(L"-4"), false);
    EXPECT_EQ(project->newDocumentFileName(vc_String(L"rtf"), vc_String(L"Report"), 0, false, false, nullptr).wstr(),
              L"Report0002.rtf");
    project->setPropertyText(vc_String(L"COUNTER_DOCUMENT_Report"), vc_String(L"1000"), false);
    EXPECT_EQ(project->newDocumentFileName(vc_String(L"rtf"), vc_String(L"Report"), 0, false, false, nullptr).wstr(),
              L"Report1000.rtf");
    // The plain name first, when asked and free.
    EXPECT_EQ(project->newDocumentFileName(vc_String(L"rtf"), vc_String(L"Plan"), 0, true, false, nullptr).wstr(),
              L"Plan.rtf");
}

TEST_F(ProjectServicesTest, FileNamesAreComparedWithoutCaseAndFolderAndSkipTheirOwnDocument)
{
    ow_Document* pump = document(L"C:\\elsewhere\\Pump.dwg");
    EXPECT_TRUE(project->isDocumentFileNameUsed(vc_String(L"D:\\x\\PUMP.DWG"), nullptr));
    EXPECT_FALSE(project->isDocumentFileNameUsed(vc_String(L"D:\\x\\PUMP.DWG"), pump));
    EXPECT_EQ(project->makeUniqueDocumentFileName(vc_String(L"C:\\Plant\\Docs\\Pump.dwg"), pump).wstr(),
              L"C:\\Plant\\Docs\\Pump.dwg");
    EXPECT_EQ(project->makeUniqueDocumentFileName(vc_String(L"C:\\Plant\\Docs\\Pump.dwg"), nullptr).wstr(),
              L"C:\\Plant\\Docs\\Pump_1.dwg");
}

TEST_F(ProjectServicesTest, TheDatabaseWideGeneratorFillsItsPattern)
{
    ow_Database& database = theDatabase();
    const vc_String system = database.systemDbName();
    ASSERT_TRUE(database.connectDatabase(system));
    zel_WorldObject* domain = nullptr;
    {
        const vc_String previous = database.defaultDatabaseName();
        ASSERT_TRUE(database.setDefaultDatabase(system));
        domain = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("VCS-DOM"), 2);
        database.setDefaultDatabase(previous);
    }
    // Missing settings are written, and the generator stays off.
    EXPECT_TRUE(project->generateDocumentFileName(vc_String(L"dwg"), vc_String(L"Pump")).isEmpty());
    EXPECT_EQ(read(domain, L"DOCNUMFORMAT"), L"###-###-###");
    EXPECT_EQ(read(domain, L"DOCNUMGENERATOR"), L"0");

    write(domain, "DOCNUMGENERATOR", L"1");
    document(L"pump000-000-005.DWG");
    const struct {
        const wchar_t* pattern;
        const wchar_t* counter;
        const wchar_t* prefix;
        const wchar_t* name;
        const wchar_t* next;
    } cases[] = {
        {L"###-###-###", L"1", L"Pump", L"Pump000-000-001.dwg", L"2"},
        {L"###-###-###", L"5", L"Pump", L"Pump000-000-006.dwg", L"6"},
        {L"DOC-####", L"12345", L"Pump", L"PumpDOC-2345.dwg", L"12346"},
        {L"###", L"1000", L"", L"vskr000.dwg", L"1001"},
        // A pattern with path separators gives a name, never a path.
        {L"##/##", L"7", L"Pump", L"Pump00_07.dwg", L"8"},
        {L"..\\##", L"7", L"Pump", L"Pump.._07.dwg", L"8"},
    };
    for (const auto& c : cases) {
        write(domain, "DOCNUMFORMAT", c.pattern);
        write(domain, "DOCNUMCOUNTER", c.counter);
        EXPECT_EQ(project->generateDocumentFileName(vc_String(L"dwg"), vc_String(c.prefix)).wstr(), c.name)
            << vc_String(c.pattern).asChar();
        EXPECT_EQ(read(domain, L"DOCNUMCOUNTER").substr(0, std::wcslen(c.next)), c.next);
    }
    // Without a counter every call starts at 0, and no counter is stored.
    zel_Property* counter = domain->getProperty(zel_UcString(L"DOCNUMCOUNTER"));
    ASSERT_NE(counter, nullptr);
    domain->resetProperty(counter);
    domain->deleteProperty(counter);
    write(domain, "DOCNUMFORMAT", L"###");
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(project->generateDocumentFileName(vc_String(L"dwg"), vc_String(L"P")).wstr(), L"P000.dwg");
    EXPECT_EQ(read(domain, L"DOCNUMCOUNTER"), L"<none>");

    // With the generator on, new names come from it.
    domain->setPropertyText(vc_String(L"DOCNUMCOUNTER"), vc_String(L"1"), true);
    write(domain, "DOCNUMFORMAT", L"###");
    write(domain, "DOCNUMCOUNTER", L"17");
    EXPECT_EQ(project->makeUniqueDocumentFileName(vc_String(L"C:\\Docs\\pump000-000-005.dwg"), nullptr).wstr(),
              L"C:\\Docs\\pump000-000-005017.dwg");
    write(domain, "DOCNUMGENERATOR", L"0");
}

// --- documents, groups and look-ups -------------------------------------------------------------------------

TEST_F(ProjectServicesTest, DocumentsByPath)
{
    vc_Collection<zel_PropertyObject> none;
    EXPECT_TRUE(project->getDocuments(none));
    EXPECT_EQ(none.count(), 0u);
    project->setFolderName(zel_UcString(L"Unit"));
    ow_Document* a = document(L"a.dwg");
    const std::wstring doubled = base() + databaseFolder() + L"\\\\Unit\\A.DWG";
    EXPECT_EQ(project->findDocumentByPath(vc_String(doubled), false), a);
    EXPECT_EQ(project->findDocumentByPath(vc_String(L"A.DWG"), true), a);
    EXPECT_EQ(project->findDocumentByPath(vc_String(L"b.dwg"), true), nullptr);
}

TEST_F(ProjectServicesTest, DocumentGroupFolders)
{
    EXPECT_EQ(text(project->newDocumentGroupFolder(zel_UcString(L""), 0)), L"dgrp0001");
    zel_WorldObject* one = world("VCS-DGRP");
    one->setPropertyText(vc_String(L"FOLDER"), vc_String(L"DGRP0001"), false);
    zel_WorldObject* two = world("VCS-DGRP");
    two->setPropertyText(vc_String(L"FOLDER"), vc_String(L"dgrp0002"), false);
    EXPECT_EQ(text(project->newDocumentGroupFolder(zel_UcString(L""), 0)), L"dgrp0003");
    EXPECT_EQ(text(project->newDocumentGroupFolder(zel_UcString(L"Sheets"), 1)), L"sheets_1");
    EXPECT_TRUE(project->isDocumentGroupFolderUsed(zel_UcString(L"Dgrp0002"), nullptr));
    EXPECT_FALSE(project->isDocumentGroupFolderUsed(zel_UcString(L"Dgrp0002"), two));
}

TEST_F(ProjectServicesTest, ObjectsOfTypeCodesComeCodeByCode)
{
    zel_WorldObject* cabinet = world("ZEL-CABI");
    zel_WorldObject* pipe1 = world("ZEL-PIPE");
    zel_WorldObject* pipe2 = world("ZEL-PIPE");
    vc_Collection<zel_PropertyObject> single;
    project->collectObjectsOfTypes(zel_TokenString("ZEL-PIPE", ""), single);
    EXPECT_THAT(objectsOf(single), ElementsAre(pipe1, pipe2));
    vc_Collection<zel_PropertyObject> listed;
    project->collectObjectsOfTypes(zel_TokenString("ZEL-PIPE,ZEL-CABI", ","), listed);
    EXPECT_THAT(objectsOf(listed), ElementsAre(pipe1, pipe2, cabinet));
}

TEST_F(ProjectServicesTest, ObjectsMadeBeforeTheirTypeAreFiledUnderItWhenItIsSet)
{
    // Made while the project is current, the objects join it before they have a type code.
    ow_GlobalContext::instance().setCurrentProject(project, false);
    auto* doc = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    auto* pump = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject;
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    ASSERT_EQ(doc->project(), project);
    ASSERT_EQ(pump->project(), project);
    doc->setType("ZEL-RDOC");
    pump->setType("ZEL-PUMP");

    EXPECT_EQ(doc->project(), project);
    EXPECT_EQ(pump->project(), project);
    vc_Collection<zel_PropertyObject> documents;
    EXPECT_TRUE(project->getDocuments(documents));
    EXPECT_THAT(objectsOf(documents), ElementsAre(doc));
    vc_Collection<zel_PropertyObject> pumps;
    project->collectObjectsOfTypes(zel_TokenString("ZEL-PUMP", ""), pumps);
    EXPECT_THAT(objectsOf(pumps), ElementsAre(pump));
    // Each is held once, by the master of its own type.
    vc_Collection<zel_PropertyObject> all;
    project->getWorldObjects(all);
    EXPECT_THAT(objectsOf(all), ::testing::UnorderedElementsAre(doc, pump));
    for (ow_TypeMaster* master : mastersOf(project))
        if (master->type().length() == 0) {
            EXPECT_EQ(master->worldObjectCount(), 0);
        }
    // A type set again goes on by the ordinary type change.
    pump->setType("ZEL-VALV");
    vc_Collection<zel_PropertyObject> valves;
    project->collectObjectsOfTypes(zel_TokenString("ZEL-VALV", ""), valves);
    EXPECT_THAT(objectsOf(valves), ElementsAre(pump));
}

// A project's objects are stored together, whatever order they were made in, and an object filed under another
// project moves to that project's objects at the next commit; every object is still found.
TEST_F(ProjectServicesTest, AProjectsObjectsAreStoredTogetherAndFollowAMoveToAnotherProject)
{
    zel_Project* other = neighbour(L"other");
    std::vector<zel_WorldObject*> objects;
    std::map<odb::Loid, zel_Project*> ownerOf;
    for (int i = 0; i < 24; ++i) {
        zel_Project* owner = i % 3 == 0 ? other : project;
        objects.push_back(worldIn(owner, i % 2 ? "ZEL-PUMP" : "ZEL-VALV"));
        ownerOf[objects.back()->getloid()] = owner;
    }
    // Stored in groups of one project each, in the order they were made inside a group.
    auto checkGrouped = [&](const char* what) {
        SCOPED_TRACE(what);
        dom->commit();
        std::vector<odb::Loid> order;
        auto store = odb::Store::open(dir.file("db"), std::string(project->databaseName().asChar()));
        store->rawReadAll([&](odb::Loid l, int32_t, const void*, size_t) {
            if (ownerOf.count(l))
                order.push_back(l);
        });
        ASSERT_EQ(order.size(), ownerOf.size());
        int groups = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i == 0 || ownerOf[order[i]] != ownerOf[order[i - 1]])
                ++groups;
            else
                EXPECT_LT(order[i - 1], order[i]);
        }
        EXPECT_EQ(groups, 2);
    };
    checkGrouped("made");

    for (std::size_t i : {1u, 2u, 7u, 20u}) {
        other->addWorldObject(objects[i]);
        ownerOf[objects[i]->getloid()] = other;
    }
    checkGrouped("moved");
    for (zel_WorldObject* object : objects)
        EXPECT_EQ(object->project(), ownerOf[object->getloid()]);
    vc_Collection<zel_PropertyObject> found;
    other->getWorldObjects(found);
    EXPECT_EQ(found.count(), 12u);
}

TEST_F(ProjectServicesTest, ObjectsByPropertyValueAndPattern)
{
    zel_WorldObject* top = world("ZEL-AREA");
    zel_WorldObject* empty = world("ZEL-PUMP");
    zel_WorldObject* pump = world("ZEL-PUMP");
    top->addSubObject(empty, ow_LinkKind::STRUCTURE);
    top->addSubObject(pump, ow_LinkKind::STRUCTURE);
    empty->setPropertyText(vc_String(L"TAG"), vc_String(L""), false);
    pump->setPropertyText(vc_String(L"TAG"), vc_String(L"P-101"), false);

    zel_PropertyObject* found = nullptr;
    EXPECT_TRUE(project->findObjectByPropertyValue(zel_String("TAG"), zel_String("P-101"), found));
    EXPECT_EQ(found, pump);
    EXPECT_FALSE(project->findObjectByPropertyValue(zel_String("TAG"), zel_String(""), found));
    EXPECT_FALSE(project->findObjectByPropertyValue(zel_String("TAG"), zel_String("p-101"), found));

    vc_Collection<zel_PropertyObject> matches;
    matches.append(top);
    EXPECT_FALSE(project->collectObjectsByPropertyPattern(zel_String("TAG"), zel_String("Q*"), matches));
    EXPECT_THAT(objectsOf(matches), ElementsAre(top));
    EXPECT_TRUE(project->collectObjectsByPropertyPattern(zel_String("TAG"), zel_String("P-###"), matches));
    EXPECT_THAT(objectsOf(matches), ElementsAre(pump));
}

TEST_F(ProjectServicesTest, TranslationFilesStayInTheConfigurationFolder)
{
    const std::wstring config = vc_Environment::globalCfgPath().wstr() + L"\\";
    EXPECT_EQ(project->dictionaryFilePath().wstr(), L"");
    const struct {
        const wchar_t* value;
        const wchar_t* path;
    } cases[] = {
        {L"german", L"german.dic"},           {L"german.DIC", L"german.DIC"},    {L"", L".dic"},
        {L"sub\\german", L"sub\\german.dic"}, {L"..\\..\\etc\\passwd", nullptr}, {L"/etc/passwd", nullptr},
        {L"C:\\dict\\german", nullptr},       {L"sub/../../german", nullptr},
    };
    for (const auto& c : cases) {
        project->setPropertyText(vc_String(L"DICTIONARYFILE"), vc_String(c.value), false);
        EXPECT_EQ(project->dictionaryFilePath().wstr(), c.path ? config + c.path : L"") << vc_String(c.value).asChar();
    }
    project->setPropertyText(vc_String(L"CTSFILE"), vc_String(L"rules"), false);
    EXPECT_EQ(project->translatorConfigPath().wstr(), config + L"rules.cts");
}

// --- set-up, repairs and world objects by identity ----------------------------------------------------------

TEST_F(ProjectServicesTest, MergeDuplicateTypeMasters)
{
    zel_WorldObject* pump1 = world("ZEL-PUMP");
    ow_TypeMaster* master = mastersOf(project).front();
    // A second type master of the same code, and the first listed twice.
    auto* duplicate = new (PClassObject<ow_TypeMaster>::Pointer()) ow_TypeMaster(zel_String("ZEL-PUMP"));
    project->addTypeMaster(duplicate);
    zel_WorldObject* pump2 = worldIn(nullptr, "ZEL-PUMP");
    duplicate->addWorldObject(pump2);
    (project->*kTypeMasters).add(master);
    ASSERT_EQ(mastersOf(project).size(), 2u);  // a two-way vector keeps one link per object
    EXPECT_TRUE(project->mergeDuplicateTypeMasters());
    ASSERT_EQ(mastersOf(project).size(), 1u);
    vc_Collection<zel_PropertyObject> objects;
    project->getWorldObjects(objects);
    EXPECT_THAT(objectsOf(objects), ElementsAre(pump1, pump2));
    EXPECT_EQ(pump2->project(), project);
}

TEST_F(ProjectServicesTest, TheDeletionSetTakesTheTypeMastersAndCutsTheRootProjectUnlessItGoesToo)
{
    world("ZEL-PUMP");
    world("ZEL-PIPE");
    auto* rootProject = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    rootProject->addProject(project);
    for (bool rootGoesToo : {true, false}) {
        vc_Collection<zel_PersistentObject> objects;
        vc_Collection<vc_LinkAction> actions;
        objects.append(project);
        if (rootGoesToo)
            objects.append(rootProject);
        project->collectGraphics(objects, actions);
        for (ow_TypeMaster* master : mastersOf(project))
            EXPECT_GE(objects.indexOf(master), 0);
        EXPECT_EQ(project->getRootProject() == rootProject, rootGoesToo);
        bool cut = false;
        for (std::uint32_t i = 0; i < actions.count(); ++i)
            cut = cut || (actions.at(i)->linkedObject() == project && actions.at(i)->removed() == 1 &&
                          actions.at(i)->linkKind() == ow_LinkKind::STRUCTURE);
        EXPECT_EQ(cut, !rootGoesToo);
        actions.clearAndDestroy();
    }
}

TEST_F(ProjectServicesTest, FindObjectByLoidAndWorldObjects)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    const auto kLoid1 = SCHEMA_MEMBER(zel_PropertyObject, pLoid1);
    const auto kLoid2 = SCHEMA_MEMBER(zel_PropertyObject, pLoid2);
    pump->*kLoid1 = 7;
    pump->*kLoid2 = 9;
    EXPECT_EQ(project->findObjectByLoid(zel_String("ZEL-PUMP"), 7, 9), pump);
    // Another project's object is found through the database.
    zel_Project* other = newProject();
    zel_WorldObject* foreign = worldIn(other, "ZEL-VALV");
    foreign->*kLoid1 = 1;
    foreign->*kLoid2 = 2;
    EXPECT_EQ(project->findObjectByLoid(zel_String("ZEL-VALV"), 1, 2), foreign);
    EXPECT_EQ(project->findObjectByLoid(zel_String("ZEL-VALV"), 1, 3), nullptr);
    EXPECT_THAT(objectsOf(project->worldObjects()), ElementsAre(pump));
}

TEST_F(ProjectServicesTest, ANewProjectIsNumberedAfterItsDatabase)
{
    makeDatabase("Plant.prj");
    ow_Database& database = theDatabase();
    ASSERT_TRUE(database.connectDatabase(vc_String(L"Plant.prj")));
    database.setProjectDbName(vc_String(L"Plant.prj"));
    ASSERT_TRUE(database.setDefaultDatabase(vc_String(L"Plant.prj")));
    zel_Project* first = newProject();
    EXPECT_EQ(text(first->name()), L"Plant01");
    EXPECT_EQ(text(first->*kWholePathMember), L"Plant01");
    first->setName(zel_UcString(L"Plant09"));
    newProject()->setName(zel_UcString(L"Test"));
    newProject()->setName(zel_UcString(L"Plant100"));
    EXPECT_EQ(text(newProject()->name()), L"Plant10");
    EXPECT_TRUE(project->convertWholePathToWide());

    // More dots: the first word decides which projects count, the name keeps all but the last word.
    makeDatabase("A.B.prj");
    ASSERT_TRUE(database.connectDatabase(vc_String(L"A.B.prj")));
    database.setProjectDbName(vc_String(L"A.B.prj"));
    ASSERT_TRUE(database.setDefaultDatabase(vc_String(L"A.B.prj")));
    newProject()->setName(zel_UcString(L"xA04"));
    newProject()->setName(zel_UcString(L"B07"));
    EXPECT_EQ(text(newProject()->name()), L"A.B05");
}

// --- configuration sets ----------------------------------------------------------------------------------------

TEST_F(ProjectServicesTest, ConfigurationSetsByModuleSubTypeAndName)
{
    const struct {
        const wchar_t* module;
        const wchar_t* subType;
        const wchar_t* name;
    } sets[] = {
        {L"PIPING", L"LADDER", L"Standard"}, {L"piping", L"HANDRAIL", L"Standard"}, {nullptr, nullptr, L"Bare"}};
    std::vector<zel_WorldObject*> made;
    for (const auto& s : sets) {
        zel_WorldObject* set = world("QBR-CONS");
        set->setName(zel_UcString(s.name));
        if (s.module) {
            set->setPropertyText(vc_String(L"MODULE_ID"), vc_String(s.module), false);
            set->setPropertyText(vc_String(L"SUB_TYPE"), vc_String(s.subType), false);
        }
        made.push_back(set);
    }
    vc_Collection<zel_PropertyObject> all;
    project->getConfigSets(all, nullptr, nullptr);
    EXPECT_EQ(all.count(), 3u);
    vc_Collection<zel_PropertyObject> piping;
    project->getConfigSets(piping, L"Piping", nullptr);
    EXPECT_EQ(piping.count(), 3u);  // the bare set has no module and stays
    vc_Collection<zel_PropertyObject> ladders;
    project->getConfigSets(ladders, L"PIPING", L"ladder");
    EXPECT_EQ(ladders.count(), 2u);
    EXPECT_EQ(project->findConfigSet(L"piping", L"ladder", L"Standard"), made[0]);
    EXPECT_EQ(project->findConfigSet(L"piping", L"ladder", L"STANDARD"), nullptr);

    // Names that would leave the configuration folder give no file and no new set.
    EXPECT_EQ(zel_Project::configSetFileName(L"PIPING", L"LADDER", L"Standard").wstr(),
              vc_Environment::globalCfgPath().wstr() + L"\\ConfigSets\\PIPING_LADDER_Standard.cons");
    for (const wchar_t* name : {L"a/b", L"..\\..\\x", L"c:x"}) {
        EXPECT_EQ(zel_Project::configSetFileName(L"PIPING", L"LADDER", name).wstr(), L"");
        EXPECT_EQ(project->createConfigSet(L"PIPING", L"LADDER", name), nullptr);
    }
    EXPECT_EQ(zel_Project::configSetFileName(L"..", L"LADDER", L"x").wstr(), L"");
}

// The default-object reader as the tests give it: a file of NAME=VALUE lines becomes an object of the type
// "QBR-CONS" with those values (P_name its name) and "P_timestamp" the file's last write. Only a persistent
// object holds stored values, so a read that is not to be kept gives a copy in the database that nothing
// links to, as the reader may.
class ConfigSetFiles : public VirtualCmdSystem {
public:
    zel_PropertyObject* readDefaultObject(const vc_String& path, bool persistent) override
    {
        reads.push_back({path.wstr(), persistent});
        std::string bytes;
        if (!win::ReadFileBytes(path.wstr(), bytes))
            return nullptr;
        zel_PropertyObject* object = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
        object->setType("QBR-CONS");
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            if (end == std::string::npos)
                end = bytes.size();
            const std::string line = bytes.substr(start, end - start);
            start = end + 1;
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            const vc_String name(line.substr(0, eq).c_str());
            const vc_String value(line.substr(eq + 1).c_str());
            if (name.wstr() == L"P_name")
                object->setName(zel_UcString(value.asWChar()));
            else
                object->setPropertyText(name, value, false);
        }
        struct stat st {};
        if (::stat(win::ToOsPath(path.wstr()).c_str(), &st) == 0)
            object->setPropertyText(vc_String(L"P_timestamp"), vc_DateTime::getTimeStampString(st.st_mtime), false);
        return object;
    }
    struct Read {
        std::wstring path;
        bool persistent;
    };
    std::vector<Read> reads;
};

class ConfigSetFilesTest : public ProjectServicesTest {
protected:
    void SetUp() override
    {
        ProjectServicesTest::SetUp();
        rewriteIni("GLOBAL_CFG_PATH=" + dir.file("cfg") + "\n");
        win::CreateDirectories(sets());
        ow_GlobalContext::instance().setCmdSystem(&files);
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setCmdSystem(nullptr);
        ProjectServicesTest::TearDown();
    }
    std::wstring sets() const { return dir.wfile("cfg") + L"/ConfigSets"; }
    // Writes a set file with a last-write time of the given seconds since 1970.
    void writeSet(const std::wstring& file, const std::string& lines, std::int64_t written)
    {
        const std::string path = win::ToOsPath(sets() + L"/" + file);
        dbtest::writeBytes(path, lines);
        const struct timespec times[2] = {{written, 0}, {written, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    zel_WorldObject* heldSet(const wchar_t* module, const wchar_t* subType, const wchar_t* name)
    {
        zel_WorldObject* set = world("QBR-CONS");
        set->setName(zel_UcString(name));
        set->setPropertyText(vc_String(L"MODULE_ID"), vc_String(module), false);
        set->setPropertyText(vc_String(L"SUB_TYPE"), vc_String(subType), false);
        return set;
    }
    static std::wstring stampOf(std::int64_t seconds) { return vc_DateTime::getTimeStampString(seconds).wstr(); }
    // The configuration-set objects the project's database holds, whether linked to anything or not.
    std::size_t storedSets()
    {
        theDatabase().commit();
        const PLinkVstr all = PClassObject<zel_WorldObject>::Pointer()->select(
            vc_String(project->databaseName()).asChar(), 1, PPredicate());
        std::size_t count = 0;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (const auto* object = static_cast<zel_WorldObject*>(all[i].get()))
                count += std::string(const_cast<zel_WorldObject*>(object)->type().asChar()) == "QBR-CONS";
        return count;
    }

    ConfigSetFiles files;
};

// A set is brought up to date from a file written after it was last read: it gains the settings it does not
// have, keeps the values it has, and takes the file's time stamp; a file not newer is not read again.
TEST_F(ConfigSetFilesTest, ASetTakesTheNewSettingsOfANewerFile)
{
    zel_WorldObject* set = heldSet(L"PIPING", L"LADDER", L"Standard");
    set->setPropertyText(vc_String(L"LD_HEIGHT"), vc_String(L"900"), false);
    const std::int64_t first = 1700000000;
    writeSet(L"PIPING_LADDER_Standard.cons", "P_name=Standard\nLD_HEIGHT=1000\nLD_WIDTH=600\nREVISION=3\n", first);

    // An empty stamp comes before the file's: read.
    ASSERT_EQ(project->findConfigSet(L"PIPING", L"LADDER", L"Standard"), set);
    ASSERT_EQ(files.reads.size(), 1u);
    EXPECT_FALSE(files.reads[0].persistent);
    EXPECT_EQ(read(set, L"LD_HEIGHT"), L"900");
    EXPECT_EQ(read(set, L"LD_WIDTH"), L"600");
    EXPECT_EQ(read(set, L"REVISION"), L"3");
    EXPECT_EQ(read(set, L"P_timestamp"), stampOf(first));

    // The same stamp: not read again. Module and sub type are found in any letter case, as the file is.
    EXPECT_EQ(project->findConfigSet(L"piping", L"ladder", L"Standard"), set);
    EXPECT_EQ(files.reads.size(), 1u);

    // A newer file brings what it adds; an older one is not read.
    writeSet(L"PIPING_LADDER_Standard.cons", "LD_HEIGHT=1100\nLD_WIDTH=700\nLD_STEPS=12\n", first + 60);
    EXPECT_EQ(project->findConfigSet(L"PIPING", L"LADDER", L"Standard"), set);
    EXPECT_EQ(files.reads.size(), 2u);
    EXPECT_EQ(read(set, L"LD_STEPS"), L"12");
    EXPECT_EQ(read(set, L"LD_WIDTH"), L"600");
    EXPECT_EQ(read(set, L"P_timestamp"), stampOf(first + 60));
    writeSet(L"PIPING_LADDER_Standard.cons", "LD_RUNGS=9\n", first - 60);
    EXPECT_EQ(project->findConfigSet(L"PIPING", L"LADDER", L"Standard"), set);
    EXPECT_EQ(files.reads.size(), 2u);
    EXPECT_EQ(read(set, L"LD_RUNGS"), L"<none>");

    // The name is compared exactly; a set without a file stays as it is.
    EXPECT_EQ(project->findConfigSet(L"PIPING", L"LADDER", L"STANDARD"), nullptr);
    zel_WorldObject* alone = heldSet(L"PIPING", L"HANDRAIL", L"Alone");
    EXPECT_EQ(project->findConfigSet(L"PIPING", L"HANDRAIL", L"Alone"), alone);
    EXPECT_EQ(files.reads.size(), 2u);
    // The objects read only carried the files' values: the database holds the two sets and nothing more.
    EXPECT_EQ(storedSets(), 2u);
}

// A set the project does not hold is read from its file into the database, not linked to the project.
TEST_F(ConfigSetFilesTest, ASetTheProjectLacksComesFromItsFile)
{
    zel_WorldObject* held = heldSet(L"PIPING", L"LADDER", L"Standard");
    writeSet(L"PIPING_LADDER_Standard.cons", "LD_WIDTH=600\n", 1700000000);
    writeSet(L"PIPING_STAIRCASE_Wide.cons", "P_name=Wide\nSC_WIDTH=1200\n", 1700000000);
    EXPECT_EQ(project->getConfigSet(L"PIPING", L"LADDER", L"Standard"), held);

    zel_PropertyObject* wide = project->getConfigSet(L"PIPING", L"STAIRCASE", L"Wide");
    ASSERT_NE(wide, nullptr);
    ASSERT_FALSE(files.reads.empty());
    EXPECT_TRUE(files.reads.back().persistent);
    EXPECT_EQ(read(wide, L"SC_WIDTH"), L"1200");
    vc_Collection<zel_PropertyObject> sets;
    project->getConfigSets(sets, nullptr, nullptr);
    EXPECT_EQ(sets.indexOf(wide), -1);

    EXPECT_EQ(project->getConfigSet(L"PIPING", L"STAIRCASE", L"Narrow"), nullptr);
    EXPECT_EQ(project->getConfigSet(nullptr, L"STAIRCASE", L"Wide"), nullptr);
    ow_GlobalContext::instance().setCmdSystem(nullptr);
    EXPECT_EQ(project->getConfigSet(L"PIPING", L"STAIRCASE", L"Wide"), nullptr);
}

// The sets that can be added: those of the files, sorted, filtered and, with compare, without the ones the
// current project holds.
TEST_F(ConfigSetFilesTest, TheSetsThatCanBeAddedComeFromTheFiles)
{
    writeSet(L"PIPING_LADDER_Standard.cons", "MODULE_ID=PIPING\nSUB_TYPE=LADDER\nP_name=Standard\nREVISION=2\n",
             1700000000);
    writeSet(L"PIPING_HANDRAIL_Low.cons", "MODULE_ID=PIPING\nSUB_TYPE=HANDRAIL\nP_name=Low\nREVISION=1\n", 1700000100);
    writeSet(L"STEEL_LADDER_Cage.cons", "MODULE_ID=STEEL\nSUB_TYPE=LADDER\nP_name=Cage\n", 1700000200);
    writeSet(L"notes.txt", "MODULE_ID=PIPING\nSUB_TYPE=LADDER\nP_name=Text\n", 1700000300);
    heldSet(L"PIPING", L"LADDER", L"Standard");
    ow_GlobalContext::instance().setCurrentProject(project, false);

    auto list = [&](bool compare, const wchar_t* module, const wchar_t* subType) {
        vc_Collection<ow_ConfigSetEntry> entries;
        entries.append(new ow_ConfigSetEntry);  // what was there before goes
        ow_GlobalContext::instance().listConfigSets(entries, compare, vc_String(module), vc_String(subType));
        std::vector<std::wstring> texts;
        for (std::uint32_t i = 0; i < entries.count(); ++i) {
            const ow_ConfigSetEntry* e = entries.at(i);
            texts.push_back(e->moduleId.wstr() + L"/" + e->subType.wstr() + L"/" + e->name.wstr() + L"/" +
                            e->revision.wstr() + L"/" + e->timestamp.wstr());
        }
        entries.clearAndDestroy();
        return texts;
    };
    const std::wstring standard = L"PIPING/LADDER/Standard/2/" + stampOf(1700000000);
    const std::wstring low = L"PIPING/HANDRAIL/Low/1/" + stampOf(1700000100);
    const std::wstring cage = L"STEEL/LADDER/Cage//" + stampOf(1700000200);
    EXPECT_EQ(list(false, L"", L""), (std::vector<std::wstring>{low, standard, cage}));
    EXPECT_EQ(list(true, L"", L""), (std::vector<std::wstring>{low, cage}));
    EXPECT_EQ(list(false, L"PIPING", L""), (std::vector<std::wstring>{low, standard}));
    EXPECT_EQ(list(false, L"", L"LADDER"), (std::vector<std::wstring>{standard, cage}));
    EXPECT_EQ(list(true, L"PIPING", L"LADDER"), (std::vector<std::wstring>{}));
    // The objects read from the files are gone again: the held set is the only one stored.
    EXPECT_EQ(storedSets(), 1u);

    // Without a command system nothing is read.
    ow_GlobalContext::instance().setCmdSystem(nullptr);
    EXPECT_EQ(list(false, L"", L""), (std::vector<std::wstring>{}));
}

}  // namespace

// --- the type master a new world object is filed under ------------------------------------------------------------

namespace {

// The master the scan over the project's list finds for a type number: the last whose number it is.
ow_TypeMaster* lastMasterOfNumber(zel_Project* owner, o_2b number)
{
    const std::vector<ow_TypeMaster*> masters = mastersOf(owner);
    for (auto it = masters.rbegin(); it != masters.rend(); ++it)
        if (*it && (*it)->typeNumber() == number)
            return *it;
    return nullptr;
}

ow_TypeMaster* masterHolding(zel_Project* owner, zel_PropertyObject* object)
{
    for (ow_TypeMaster* master : mastersOf(owner)) {
        vc_Collection<zel_PropertyObject> objects;
        master->collectWorldObjects(objects);
        if (objects.indexOf(object) >= 0)
            return master;
    }
    return nullptr;
}

}  // namespace

// A new object goes to the last master of its type in the project's list, or to a new master of its type when
// there is none, however the list changed since the last object was filed: masters added behind or in front,
// removed, moved to the end, objects filed in another project in between, and a rollback that takes a master
// made in the rolled-back work out of the list again.
TEST_F(ProjectServicesTest, ANewObjectGoesToTheLastMasterOfItsTypeAsTheListChanges)
{
    auto fileAndCheck = [&](zel_Project* owner, const char* type, const char* step) -> ow_TypeMaster* {
        SCOPED_TRACE(step);
        const std::size_t before = mastersOf(owner).size();
        zel_WorldObject* made = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String(type), 2);
        ow_TypeMaster* expected = lastMasterOfNumber(owner, made->typeNumber());
        owner->addWorldObject(made);
        ow_TypeMaster* holder = masterHolding(owner, made);
        EXPECT_NE(holder, nullptr);
        if (!holder)
            return nullptr;
        if (expected) {
            EXPECT_EQ(holder, expected);
            EXPECT_EQ(mastersOf(owner).size(), before);
        } else {
            EXPECT_EQ(mastersOf(owner).size(), before + 1);
            EXPECT_EQ(mastersOf(owner).back(), holder);
            EXPECT_STREQ(holder->type().asChar(), type);
        }
        return holder;
    };
    auto newMaster = [](const char* type) {
        return new (PClassObject<ow_TypeMaster>::Pointer()) ow_TypeMaster(zel_String(type));
    };

    ow_TypeMaster* pumps = fileAndCheck(project, "ZEL-PUMP", "first of its type: a new master");
    ow_TypeMaster* pipes = fileAndCheck(project, "ZEL-PIPE", "another type: a new master");
    EXPECT_EQ(fileAndCheck(project, "ZEL-PUMP", "again"), pumps);

    // The list keeps its length: the pipes' master out, a second master of pumps in behind.
    ow_TypeMaster* later = newMaster("ZEL-PUMP");
    project->removeTypeMaster(pipes);
    project->addTypeMaster(later);
    EXPECT_EQ(fileAndCheck(project, "ZEL-PUMP", "a second master in another's place"), later);
    project->addTypeMaster(pipes);
    EXPECT_EQ(fileAndCheck(project, "ZEL-PUMP", "a master of another type behind"), later);

    project->removeTypeMaster(later);
    EXPECT_EQ(fileAndCheck(project, "ZEL-PUMP", "the second master removed"), pumps);

    // Masters moved: the one at the end takes the object.
    ow_TypeMaster* second = newMaster("ZEL-PUMP");
    project->addTypeMaster(second);
    EXPECT_EQ(fileAndCheck(project, "ZEL-PUMP", "a second master behind again"), second);
    project->removeTypeMaster(pumps);
    project->addTypeMaster(pumps);
    EXPECT_EQ(fileAndCheck(project, "ZEL-PUMP", "the first master moved behind the second"), pumps);
    project->removeTypeMaster(pumps);
    EXPECT_EQ(fileAndCheck(project, "ZEL-PUMP", "only the second left"), second);
    project->addTypeMaster(pumps);

    // Another project's list between two objects of this one.
    zel_Project* other = newProject();
    ow_TypeMaster* otherPumps = fileAndCheck(other, "ZEL-PUMP", "the other project's first");
    EXPECT_NE(otherPumps, pumps);
    EXPECT_EQ(fileAndCheck(project, "ZEL-PUMP", "back in this project"), pumps);

    // A master made in work that is rolled back is no longer in the list: the next object of its type makes
    // its own.
    PLink kept(project);
    db->commit();
    ow_TypeMaster* valves = fileAndCheck(project, "ZEL-VALV", "a type without master, then rolled back");
    ASSERT_NE(valves, nullptr);
    dom->rollback();
    project = static_cast<zel_Project*>(kept.get());
    ASSERT_NE(project, nullptr);
    for (ow_TypeMaster* master : mastersOf(project))
        EXPECT_STRNE(master->type().asChar(), "ZEL-VALV");
    fileAndCheck(project, "ZEL-VALV", "after the rollback");
    fileAndCheck(project, "ZEL-PUMP", "a known type after the rollback");
}
