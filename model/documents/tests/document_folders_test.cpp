// Folders on a real file system: document groups renaming and moving their folders, unique folder paths and
// the folders with access rights; the root path of a database unique over the network; the file utilities.

#include "project_test_support.h"

#include "PClass.h"
#include "PError.h"
#include "QBRDatabaseMgr.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "ow_DocuGroup.h"
#include "ow_Document.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_Text.h"
#include "vc_TokenString.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_AddOnData.h"
#include "zel_ErrorManager.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_RootProject.h"

#include "zel_TableLine.h"
#include "zel_WorldObject.h"
#include <cstdarg>

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace documentfolderstest {

const auto kWholePath = SCHEMA_MEMBER(zel_Project, pUcWholePath);

std::wstring text(const zel_UcString& s)
{
    return s.asWChar();
}

// Records what the error manager is asked to show.
class RecordingErrors : public zel_ErrorManager {
public:
    void showFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        zel_UcString text;
        formatShort(format, args, text);
        va_end(args);
        shown.push_back(text.asWChar());
    }
    void showMessage(const wchar_t* text) override { shown.push_back(text); }
    std::vector<std::wstring> shown;
};

// Records the rights the folders get.
class RecordingRights : public ow_FolderRightsClient {
public:
    int initialize() override { return 0; }
    int changeVisibility(const std::wstring& folder, const std::vector<std::wstring>& sids) override
    {
        calls.push_back(L"visible " + folder + L" " + join(sids));
        return 0;
    }
    int changeReadOnly(const std::wstring& folder, const std::vector<std::wstring>& sids) override
    {
        calls.push_back(L"readonly " + folder + L" " + join(sids));
        return 0;
    }
    static std::wstring join(const std::vector<std::wstring>& words)
    {
        std::wstring out;
        for (const auto& w : words)
            out += (out.empty() ? L"" : L",") + w;
        return out;
    }
    std::vector<std::wstring> calls;
};

class DocumentFoldersTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        project->*kWholePath = zel_UcString(L"Unit");
        folder = text(project->getProjectPath());
        while (!folder.empty() && win::IsPathSeparator(folder.back()))
            folder.pop_back();
        win::CreateDirectories(folder);
        ow_GlobalContext::instance().setCurrentProject(project, false);
        ow_GlobalContext::instance().setErrorManager(&errors);
        ow_KernelState::instance().resetHandledFiles();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        ow_FolderRightsClient::install(nullptr);
        ProjectTest::TearDown();
    }

    ow_DocuGroup* group(const wchar_t* folderName, zel_WorldObject* above = nullptr)
    {
        auto* made = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
        project->addWorldObject(made);
        (above ? above : static_cast<zel_WorldObject*>(project))->addSubObject(made, ow_LinkKind::STRUCTURE);
        if (folderName)
            made->setPropertyText(vc_String(L"FOLDER"), vc_String(folderName), false);
        return made;
    }
    // A group that has its folder name before it is filed, as a pasted or moved one has.
    ow_DocuGroup* namedGroup(const wchar_t* folderName)
    {
        auto* made = new (PClassObject<ow_DocuGroup>::Pointer()) ow_DocuGroup;
        project->addWorldObject(made);
        made->setPropertyText(vc_String(L"FOLDER"), vc_String(folderName), false);
        return made;
    }
    ow_Document* documentIn(ow_DocuGroup* owner, const wchar_t* fileName)
    {
        auto* made = new (PClassObject<ow_Document>::Pointer()) ow_Document;
        made->setType("ZEL-RDOC");
        project->addWorldObject(made);
        owner->addSubObject(made, ow_LinkKind::STRUCTURE);
        made->setFileName(zel_UcString(fileName));
        return made;
    }
    int setFolder(ow_DocuGroup* g, const wchar_t* value)
    {
        zel_Property p("FOLDER", value, g);
        return g->setProperty(&p, true);
    }
    static std::wstring folderOf(ow_DocuGroup* g) { return g->getPropertyValue(L"FOLDER").wstr(); }

    RecordingErrors errors;
    std::wstring folder;
};

// --- group folders -----------------------------------------------------------------------------------------

TEST_F(DocumentFoldersTest, ANewFolderNameMovesTheFolderAndTheDocumentsFollow)
{
    ow_DocuGroup* sheets = group(L"Sheets");
    ow_Document* doc = documentIn(sheets, L"a.txt");
    win::CreateDirectories(folder + L"\\Sheets");
    dbtest::writeBytes(win::ToOsPath(folder + L"\\Sheets\\a.txt"), "a");
    ASSERT_TRUE(doc->storeFileInDatabase());

    EXPECT_EQ(setFolder(sheets, L"Drawings"), 2);
    EXPECT_TRUE(win::DirectoryExists(folder + L"\\Drawings"));
    EXPECT_FALSE(win::DirectoryExists(folder + L"\\Sheets"));
    EXPECT_EQ(text(doc->filePath()), folder + L"\\Drawings\\a.txt");
    EXPECT_TRUE(win::FileExists(doc->filePath().asWChar()));
}

TEST_F(DocumentFoldersTest, AFolderThatCannotMoveKeepsItsNameAndTheFailureIsReported)
{
    ow_DocuGroup* sheets = group(L"Sheets");
    win::CreateDirectories(folder + L"\\Sheets");
    // Something else than a group already stands at the new place.
    win::CreateDirectories(folder + L"\\Drawings");
    dbtest::writeBytes(win::ToOsPath(folder + L"\\Drawings\\keep.txt"), "keep");

    EXPECT_EQ(setFolder(sheets, L"Drawings"), 3);
    EXPECT_EQ(folderOf(sheets), L"Sheets");
    EXPECT_TRUE(win::DirectoryExists(folder + L"\\Sheets"));
    EXPECT_EQ(dbtest::readBytes(win::ToOsPath(folder + L"\\Drawings\\keep.txt")), "keep");
    ASSERT_EQ(errors.shown.size(), 1u);
    EXPECT_NE(errors.shown[0].find(L"NOTMOVED"), std::wstring::npos);

    // A folder not made yet takes the new name at once; createFolder makes it later.
    ow_DocuGroup* fresh = group(L"Later");
    EXPECT_EQ(setFolder(fresh, L"Sooner"), 2);
    EXPECT_TRUE(fresh->createFolder(false, true));
    EXPECT_TRUE(win::DirectoryExists(folder + L"\\Sooner"));
}

TEST_F(DocumentFoldersTest, FolderNamesThatAreRefused)
{
    ow_DocuGroup* g = group(L"Keep");
    const struct {
        const wchar_t* value;
        int result;
        const wchar_t* stored;
    } cases[] = {
        {L"Trailing..", 2, L"Trailing"},  // dots at the end are dropped one by one
        {L".", 3, L"Trailing"},          {L"..", 3, L"Trailing"},           {L"", 3, L"Trailing"},
        {L"a/b", 3, L"Trailing"},        {L"a\\..\\..\\x", 3, L"Trailing"}, {L"blank ", 3, L"Trailing"},
        {L"c:x", 3, L"Trailing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(setFolder(g, c.value), c.result) << vc_String(c.value).asChar();
        EXPECT_EQ(folderOf(g), c.stored) << vc_String(c.value).asChar();
    }

    // A document below (also in a sub-group) with its file on disk blocks any new name.
    ow_DocuGroup* inner = group(L"Inner", g);
    ow_Document* doc = documentIn(inner, L"d.txt");
    (void)doc;
    errors.shown.clear();
    EXPECT_EQ(setFolder(g, L"Other"), 3);
    EXPECT_EQ(folderOf(g), L"Trailing");
    EXPECT_EQ(errors.shown.size(), 1u) << "the user hears why";

    // In a silent run that refusal says nothing; a name that is no folder name is told all the same.
    ow_KernelState::instance().countRefresh(true);
    errors.shown.clear();
    EXPECT_EQ(setFolder(g, L"Other"), 3);
    EXPECT_TRUE(errors.shown.empty());
    ow_DocuGroup* free = group(L"Free");
    EXPECT_EQ(setFolder(free, L"a/b"), 3);
    EXPECT_EQ(errors.shown.size(), 1u);
    ow_KernelState::instance().countRefresh(false);

    // Another group's path, differing only in letter case, is refused without a message.
    ow_DocuGroup* a = group(L"Alpha");
    group(L"Beta");
    errors.shown.clear();
    EXPECT_EQ(setFolder(a, L"BETA"), 3);
    EXPECT_TRUE(errors.shown.empty());
}

TEST_F(DocumentFoldersTest, FolderPathsAreMadeUniqueFromTheFirstName)
{
    group(L"Docs");
    ow_DocuGroup* second = group(L"Docs");
    ow_DocuGroup* third = group(L"Docs");
    EXPECT_TRUE(second->isPathShared());
    EXPECT_TRUE(second->makeFolderUnique());
    EXPECT_EQ(folderOf(second), L"Docs_1");
    EXPECT_TRUE(third->makeFolderUnique());
    EXPECT_EQ(folderOf(third), L"Docs_2");
    EXPECT_FALSE(third->isPathShared());
}

// Each group filed under an object gets a folder path of its own, numbered from the name it came with. A
// group below a plant object (no group) has its folder in the project's folder.
TEST_F(DocumentFoldersTest, FiledGroupsGetFoldersOfTheirOwn)
{
    zel_WorldObject* plant = world("ZEL-PLNT");
    std::vector<ow_DocuGroup*> docs;
    for (int i = 0; i < 3; ++i) {
        docs.push_back(namedGroup(L"Docs"));
        EXPECT_NE(plant->addSubObject(docs.back(), ow_LinkKind::STRUCTURE), 0);
    }
    EXPECT_EQ(text(docs[2]->getFilePath()), folder + L"\\Docs_2");
    EXPECT_EQ(folderOf(docs[0]), L"Docs");
    EXPECT_EQ(folderOf(docs[1]), L"Docs_1");
    EXPECT_EQ(folderOf(docs[2]), L"Docs_2");
    for (ow_DocuGroup* g : docs)
        EXPECT_FALSE(g->isPathShared());

    // Below another group the same name is another path: it stays.
    ow_DocuGroup* outer = group(L"Outer");
    ow_DocuGroup* inner = namedGroup(L"Docs");
    outer->addSubObject(inner, ow_LinkKind::STRUCTURE);
    EXPECT_EQ(folderOf(inner), L"Docs");
    EXPECT_EQ(text(inner->getFilePath()), folder + L"\\Outer\\Docs");

    // A sub-group taken out of its group lands beside groups of the same name and is numbered then.
    EXPECT_NE(outer->removeSubObject(inner, ow_LinkKind::STRUCTURE), 0);
    EXPECT_EQ(text(inner->getFilePath()), folder + L"\\Docs_3");
    EXPECT_FALSE(win::PathExists(folder + L"\\Docs_3"));  // nothing is made on disk until createFolder
}

// Groups filed straight under the project come to lie in the project's folder side by side: each gets a
// folder of its own there, as below any other object.
TEST_F(DocumentFoldersTest, GroupsFiledUnderTheProjectGetFoldersOfTheirOwn)
{
    std::vector<ow_DocuGroup*> docs;
    for (int i = 0; i < 3; ++i) {
        docs.push_back(namedGroup(L"Docs"));
        EXPECT_NE(project->addSubObject(docs.back(), ow_LinkKind::STRUCTURE), 0);
    }
    const std::vector<std::wstring> expected = {L"Docs", L"Docs_1", L"Docs_2"};
    for (std::size_t i = 0; i < docs.size(); ++i) {
        EXPECT_EQ(folderOf(docs[i]), expected[i]) << i;
        EXPECT_EQ(text(docs[i]->getFilePath()), folder + L"\\" + expected[i]) << i;
        EXPECT_FALSE(docs[i]->isPathShared()) << i;
    }
}

// A group whose documents still have their files on disk cannot be renamed: numbering it stops at once,
// leaving the path shared, instead of trying every number.
TEST_F(DocumentFoldersTest, AGroupThatCannotBeRenamedKeepsItsSharedPath)
{
    group(L"Docs");
    ow_DocuGroup* held = namedGroup(L"Docs");
    auto* doc = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    doc->setType("ZEL-RDOC");
    project->addWorldObject(doc);
    held->addSubObject(doc, ow_LinkKind::STRUCTURE);
    doc->setFileName(zel_UcString(L"on-disk.txt"));
    errors.shown.clear();

    EXPECT_NE(world("ZEL-PLNT")->addSubObject(held, ow_LinkKind::STRUCTURE), 0);
    EXPECT_EQ(folderOf(held), L"Docs");
    EXPECT_TRUE(held->isPathShared());
    EXPECT_LE(errors.shown.size(), 1u);
    EXPECT_TRUE(held->makeFolderUnique());
    EXPECT_EQ(folderOf(held), L"Docs");
}

TEST_F(DocumentFoldersTest, FoldersAreCreatedWithTheirRightsOnce)
{
    RecordingRights rights;
    ow_FolderRightsClient::install(&rights);
    ow_GlobalContext::instance().setUserWindowsId(zel_UcString(L"anna"), zel_UcString(L"S-1-5-21-1"));
    project->setPropertyText(vc_String(L"P_acl"), vc_String(L"anna;nobody"), false);
    ow_DocuGroup* outer = group(L"Outer");
    outer->setPropertyText(vc_String(L"P_aclsid"), vc_String(L"S-9"), false);
    ow_DocuGroup* inner = group(L"Inner", outer);
    inner->setPropertyText(vc_String(L"P_accessid"), vc_String(L"S-7;S-8"), false);

    vc_TokenString folders(vc_String(), vc_String(L"|"));
    vc_TokenString visible(vc_String(), vc_String(L"|"));
    vc_TokenString readOnly(vc_String(), vc_String(L"|"));
    inner->collectFolderAccessLists(folders, visible, readOnly);
    ASSERT_EQ(folders.wordNumber(), 3);
    EXPECT_EQ(visible.wordNumber(), 3);
    EXPECT_EQ(readOnly.wordNumber(), 3);
    // The folders as they lie on disk: the project folder ("...\\Unit") keeps its letter case.
    EXPECT_EQ(folders.word(0).wstr(), folder);
    EXPECT_EQ(folders.word(1).wstr(), folder + L"\\Outer");
    EXPECT_EQ(folders.word(2).wstr(), folder + L"\\Outer\\Inner");
    EXPECT_EQ(visible.word(0).wstr(), L"S-1-5-21-1");
    EXPECT_EQ(visible.word(1).wstr(), L"S-9");
    EXPECT_EQ(readOnly.word(2).wstr(), L"S-7;S-8");

    // The scratch folder's name has upper-case letters (the project folder's name does): a tree made under
    // the lower-cased path would lie outside it.
    std::wstring lowered = folder;
    for (wchar_t& c : lowered)
        c = wchar_t(std::towlower(wint_t(c)));
    ASSERT_NE(lowered, folder);
    const std::wstring scratch = dir.wpath();
    std::wstring loweredScratch = scratch;
    for (wchar_t& c : loweredScratch)
        c = wchar_t(std::towlower(wint_t(c)));
    const bool loweredScratchWasThere = loweredScratch == scratch || win::PathExists(loweredScratch);

    EXPECT_TRUE(outer->createFolder(true, true));
    EXPECT_TRUE(win::DirectoryExists(folder + L"\\Outer\\Inner"));
    EXPECT_FALSE(win::PathExists(lowered));
    const size_t calls = rights.calls.size();
    EXPECT_TRUE(outer->createFolder(true, true));
    EXPECT_EQ(rights.calls.size(), calls);  // once per folder in a run
    // The run's folders are the kernel state's handled files: the next operation, which resets them, gives
    // the rights again.
    EXPECT_TRUE(ow_KernelState::instance().isHandledFile(vc_String(vc_lower(folder + L"\\Outer"))));
    ow_KernelState::instance().resetHandledFiles();
    EXPECT_TRUE(outer->createFolder(true, true));
    EXPECT_EQ(rights.calls.size(), 2 * calls);
    // The rights go to the folders that were made, under their own names.
    const std::wstring innerRights = L"readonly " + folder + L"\\Outer\\Inner S-7,S-8";
    const std::wstring projectRights = L"visible " + folder + L" S-1-5-21-1";
    EXPECT_NE(std::find(rights.calls.begin(), rights.calls.end(), innerRights), rights.calls.end());
    EXPECT_NE(std::find(rights.calls.begin(), rights.calls.end(), projectRights), rights.calls.end());
    // What a faulty run made outside the scratch folder goes with the test.
    if (!loweredScratchWasThere && win::PathExists(loweredScratch)) {
        std::error_code ignored;
        std::filesystem::remove_all(win::ToOsPath(loweredScratch), ignored);
    }

    // A file where a folder should be gets neither a folder nor rights; the answer says so.
    dbtest::writeBytes(win::ToOsPath(folder + L"\\plainfile"), "x");
    rights.calls.clear();
    EXPECT_FALSE(ow_FileUtil::createFoldersWithRights(
        vc_TokenString(vc_String(folder + L"\\plainfile"), vc_String(L"|")),
        vc_TokenString(vc_String(L"S-1"), vc_String(L"|")), vc_TokenString(vc_String(L""), vc_String(L"|"))));
    EXPECT_TRUE(rights.calls.empty());
}

// --- root path -------------------------------------------------------------------------------------------

std::vector<std::wstring> g_networkPaths;
std::vector<std::wstring> networkPaths()
{
    return g_networkPaths;
}

TEST_F(DocumentFoldersTest, RootPathsAreNumberedAgainstTheNetwork)
{
    zel_RootProject::installUsedRootPaths(&networkPaths);
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    const std::wstring base = text(zel_Project::databaseFolderName(root->databaseName()));
    ASSERT_FALSE(base.empty());
    auto upper = [](std::wstring s) {
        for (auto& c : s)
            c = wchar_t(std::towupper(wint_t(c)));
        return s;
    };
    const struct {
        std::vector<std::wstring> used;
        std::wstring path;
    } cases[] = {
        {{}, base},
        {{upper(base)}, base + L"_1"},
        {{base, upper(base) + L"_1"}, base + L"_2"},
        {{L"other"}, base},
    };
    for (const auto& c : cases) {
        g_networkPaths = c.used;
        zel_UcString path(base.c_str());
        root->makeRootPathUnique(path);
        EXPECT_EQ(text(path), c.path);
    }
    // Switched off, the plain name stays.
    g_networkPaths = {base};
    rewriteIni("UNIQUE_ROOT_PATH=OFF\n");
    zel_UcString path(base.c_str());
    root->makeRootPathUnique(path);
    EXPECT_EQ(text(path), base);
    rewriteIni("");

    // The first getPath stores the numbered path.
    g_networkPaths = {base};
    EXPECT_EQ(text(root->getPath()), base + L"_1");
    EXPECT_EQ(root->getPropertyValue(L"P_path").wstr(), base + L"_1");
    zel_RootProject::installUsedRootPaths(nullptr);
}

TEST_F(DocumentFoldersTest, ARootProjectTakesOverItsDatabasesInformation)
{
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    EXPECT_EQ(std::string(root->type().asChar()), "RootProject");
    EXPECT_EQ(root->kindCode(), 6);
    // The values of the database's information line, as the database layer describes the database, are
    // stored values of the root project.
    zel_TableLine* line = getDatabaseMgr()->getDatabase()->databaseInfoLine(root->databaseName());
    ASSERT_NE(line, nullptr);
    vc_Collection<zel_Property> expected;
    line->getProperties(expected, 8);
    ASSERT_GE(expected.count(), 5u);
    for (std::uint32_t i = 0; i < expected.count(); ++i) {
        const std::string name = expected.at(i)->name().asChar();
        zel_Property* stored = root->zel_PropertyObject::getProperty(zel_UcString(vc_String(name.c_str()).asWChar()));
        ASSERT_NE(stored, nullptr) << name;
        EXPECT_EQ(std::wstring(stored->value().asWChar()), std::wstring(expected.at(i)->value().asWChar())) << name;
        EXPECT_NE(stored->storedProperty(), nullptr) << name;
        root->deleteProperty(stored);
    }
    EXPECT_EQ(root->getPropertyValue(L"P_dbname").wstr(), root->databaseName().wstr());
    line->deletePropertyList(expected);
    delete line;

    // A copy is a root project with the values, and without a database name of its own.
    ASSERT_TRUE(root->setPath(zel_UcString(L"PLANT")));
    zel_RootProject* copy = root->copyPersistent();
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->is_instance_of(PClassObject<zel_RootProject>::Pointer()));
    EXPECT_EQ(std::string(copy->type().asChar()), "RootProject");
    EXPECT_EQ(copy->kindCode(), 6);
    EXPECT_EQ(std::string(copy->getDBName().asChar()), "");
    EXPECT_EQ(copy->getPropertyValue(L"P_path").wstr(), L"PLANT");
    EXPECT_EQ(copy->getPropertyValue(L"P_dbname").wstr(), root->databaseName().wstr());
}

TEST_F(DocumentFoldersTest, RootPathChangesAreCheckedAndBlockedByDocumentsOnDisk)
{
    // A root project stands above the projects: it is made while no project is current.
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    // It is named after its database; given another database name, it keeps its own name.
    EXPECT_EQ(std::string(root->getDBName().asChar()), std::string(root->databaseName().asChar()));
    EXPECT_EQ(root->name().asWChar(), root->databaseName().wstr());
    auto* renamed = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject(zel_String("copy@host"));
    EXPECT_EQ(std::string(renamed->getDBName().asChar()), "copy@host");
    EXPECT_EQ(renamed->name().asWChar(), root->databaseName().wstr());
    root->addProject(project);
    ow_GlobalContext::instance().setCurrentProject(project, false);
    ASSERT_EQ(project->getRootProject(), root);
    EXPECT_TRUE(root->setPath(zel_UcString(L"PLANT")));
    for (const wchar_t* bad : {L"a/b", L"a:b", L"a\\b", L"end "})
        EXPECT_FALSE(root->setPath(zel_UcString(bad))) << vc_String(bad).asChar();
    EXPECT_EQ(root->getPropertyValue(L"P_path").wstr(), L"PLANT");
    EXPECT_TRUE(root->setPath(zel_UcString(L"")));

    ow_DocuGroup* g = group(L"G");
    documentIn(g, L"on-disk.txt");
    ASSERT_EQ(project->getRootProject(), root);
    vc_Collection<zel_PropertyObject> docs;
    project->getDocuments(docs);
    ASSERT_EQ(docs.count(), 1u);
    EXPECT_FALSE(root->setPath(zel_UcString(L"OTHER")));
    zel_Property p("P_path", L"OTHER", root);
    EXPECT_EQ(root->setProperty(&p, true), 3);
    ow_KernelState::instance().setCalculationOff(true);
    EXPECT_TRUE(root->setPath(zel_UcString(L"OTHER")));
    ow_KernelState::instance().setCalculationOff(false);
}

// The project is the root project's before its user links are made: a
// failure while the create rights of the links are granted, the links made
// or the rights withdrawn is reported, and the steps after it still run, so
// that no right granted for the links stays granted.
TEST_F(DocumentFoldersTest, AFailingStepOfTheUserLinksIsReportedAndTheRightsAreWithdrawn)
{
    struct RefusingRights : ow_ManagerServices {
        bool mayCreate(const char*) override { return false; }
        void setMayCreate(const char* type, bool on) override
        {
            calls.push_back(std::string(type) + (on ? " granted" : " withdrawn"));
            if (on && std::string(type) == "VCS-RLNK")
                throw PError(PError::NoSuchObject, "the right cannot be stored");
        }
        std::vector<std::string> calls;
    } rights;
    struct Reports : zel_ErrorManager {
        void reportFormatted(const wchar_t* format, ...) override
        {
            va_list args;
            va_start(args, format);
            zel_UcString text;
            formatShort(format, args, text);
            va_end(args);
            texts.push_back(text.asWChar());
        }
        std::vector<std::wstring> texts;
    } reports;
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    ow_ManagerServices* previous = &ow_ManagerServices::current();
    ow_ManagerServices::install(&rights);
    zel_ErrorManager* previousReports = ow_GlobalContext::instance().errorManager();
    ow_GlobalContext::instance().setErrorManager(&reports);
    EXPECT_NO_THROW(root->addProject(project));
    ow_GlobalContext::instance().setErrorManager(previousReports);
    ow_ManagerServices::install(previous);
    EXPECT_EQ(project->getRootProject(), root);
    EXPECT_EQ(rights.calls, (std::vector<std::string>{"VCS-ULNK granted", "VCS-RLNK granted", "VCS-ULNK withdrawn"}));
    ASSERT_EQ(reports.texts.size(), 1u);
    EXPECT_NE(reports.texts[0].find(L"OROOTPRJ"), std::wstring::npos) << vc_String(reports.texts[0].c_str()).asChar();
}

// Below a root project stand the projects of its database, asked for by the
// project link kind alone; an object of another kind linked there is none of
// them, even when it carries the project's type code.
TEST_F(DocumentFoldersTest, ARootProjectGivesItsProjectsForTheProjectLinkKindOnly)
{
    ow_GlobalContext::instance().setCurrentProject(nullptr, false);
    auto* root = new (PClassObject<zel_RootProject>::Pointer()) zel_RootProject;
    root->addProject(project);
    auto* lookalike = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(false);
    lookalike->setType("Project");
    lookalike->setName(zel_UcString(L"lookalike"));
    root->addSubObject(lookalike, ow_LinkKind::STRUCTURE);
    ASSERT_NE(lookalike->kindCode(), 4);

    zel_TypeNumberList none, projects, groups;
    projects.append(project->typeNumber());
    ow_DocuGroup* g = group(L"G");
    groups.append(g->typeNumber());
    ASSERT_NE(project->typeNumber(), g->typeNumber());
    const struct {
        const char* what;
        int linkKinds;
        const zel_TypeNumberList& types;
        bool givesProject;
    } cases[] = {
        {"structure only", ow_LinkKind::STRUCTURE, none, false},
        {"structure and composite", ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, none, false},
        {"project", ow_LinkKind::PROJECT, none, true},
        {"project with the other kinds", ow_LinkKind::PROJECT | ow_LinkKind::STRUCTURE | ow_LinkKind::COMPOSITE, none,
         true},
        {"project, the project's type asked for", ow_LinkKind::PROJECT, projects, true},
        {"project, another type asked for", ow_LinkKind::PROJECT, groups, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vc_Collection<zel_PropertyObject> below;
        root->collectSubObjects(below, c.linkKinds, c.types, none);
        ASSERT_EQ(below.count(), c.givesProject ? 1u : 0u);
        if (c.givesProject)
            EXPECT_EQ(below.at(0), project);
    }
}

// --- file utilities --------------------------------------------------------------------------------------

TEST_F(DocumentFoldersTest, FileSizesNamesAndUniqueNames)
{
    const struct {
        std::size_t size;
        uint32_t blocks;
    } sizes[] = {{0, 1}, {1048575, 1}, {1048576, 2}};
    for (const auto& c : sizes) {
        const std::wstring path = folder + L"\\s" + std::to_wstring(c.size);
        dbtest::writeBytes(win::ToOsPath(path), std::string(c.size, 'x'));
        uint32_t blocks = 99;
        EXPECT_EQ(ow_FileUtil().fileSize(path.c_str(), blocks), int64_t(c.size));
        EXPECT_EQ(blocks, c.blocks) << c.size;
    }
    uint32_t blocks = 99;
    EXPECT_EQ(ow_FileUtil().fileSize((folder + L"\\none").c_str(), blocks), 0);
    EXPECT_EQ(blocks, 0u);

    const struct {
        const wchar_t* name;
        bool folderOk;
        bool fileOk;
    } names[] = {{L"", true, false},     {L"   ", false, false},  {L"a b", true, true},   {L"a ", false, true},
                 {L"a:b", false, false}, {L"a\\b", false, false}, {L"a|b", false, false}, {L"a?b", false, false}};
    for (const auto& c : names) {
        EXPECT_EQ(ow_FileUtil::isValidFolderName(vc_String(c.name)), c.folderOk) << vc_String(c.name).asChar();
        EXPECT_EQ(ow_FileUtil::isValidFileName(vc_String(c.name)), c.fileOk) << vc_String(c.name).asChar();
    }
    vc_String replaced(L"a<b>c");
    ow_FileUtil::replaceInvalidChars(replaced);
    EXPECT_EQ(replaced.wstr(), L"a_b_c");
    vc_String suffix(L"name.RTF");
    ow_FileUtil().appendSuffix(suffix, vc_String(L".rtf"));
    EXPECT_EQ(suffix.wstr(), L"name.RTF");

    for (const wchar_t* name : {L"report.txt", L"report_0.txt", L"a.b.c"})
        dbtest::writeBytes(win::ToOsPath(folder + L"\\" + name), "x");
    EXPECT_EQ(ow_FileUtil().uniqueFileName(vc_String(folder + L"\\free.txt")).wstr(), folder + L"\\free.txt");
    EXPECT_EQ(ow_FileUtil().uniqueFileName(vc_String(folder + L"\\report.txt")).wstr(), folder + L"\\report_1.txt");
    EXPECT_EQ(ow_FileUtil().uniqueFileName(vc_String(folder + L"\\a.b.c")).wstr(), folder + L"\\a_0");
}

TEST_F(DocumentFoldersTest, FoldersAreDeletedMovedAndSearchedWithoutFollowingLinks)
{
    const std::wstring tree = folder + L"\\tree";
    const std::wstring outside = folder + L"\\outside";
    win::CreateDirectories(tree + L"\\sub\\deeper");
    win::CreateDirectories(outside);
    dbtest::writeBytes(win::ToOsPath(tree + L"\\sub\\deeper\\find.me"), "1");
    dbtest::writeBytes(win::ToOsPath(tree + L"\\FIND.ME"), "2");
    dbtest::writeBytes(win::ToOsPath(outside + L"\\find.me"), "precious");
    ASSERT_EQ(::symlink(win::ToOsPath(outside).c_str(), win::ToOsPath(tree + L"\\link").c_str()), 0);

    char before[4096] = "";
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    vc_Collection<vc_String> found;
    ow_FileUtil::findFiles(vc_String(tree), found, vc_String(L"find.me"));
    char after[4096] = "";
    ASSERT_NE(::getcwd(after, sizeof after), nullptr);
    EXPECT_EQ(std::string(before), std::string(after));
    EXPECT_EQ(found.count(), 2u);  // the link's target is not searched
    found.clearAndDestroy();
    vc_Collection<vc_String> upper;
    ow_FileUtil::findFiles(vc_String(tree), upper, vc_String(L"FIND.ME"));
    EXPECT_EQ(upper.count(), 0u);

    const std::wstring moved = folder + L"\\moved";
    EXPECT_TRUE(ow_FileUtil::moveFolderContents(vc_String(tree), vc_String(moved), true));
    EXPECT_TRUE(win::FileExists(moved + L"\\sub\\deeper\\find.me"));

    EXPECT_TRUE(ow_FileUtil::deleteFolder(vc_String(moved)));
    EXPECT_FALSE(win::PathExists(moved));
    EXPECT_EQ(dbtest::readBytes(win::ToOsPath(outside + L"\\find.me")), "precious");

    // A folder that is itself a link goes as the link, with or without a separator at its end.
    for (const wchar_t* end : {L"", L"\\"}) {
        const std::wstring linked = folder + L"\\linked";
        ASSERT_EQ(::symlink(win::ToOsPath(outside).c_str(), win::ToOsPath(linked).c_str()), 0);
        EXPECT_TRUE(ow_FileUtil::deleteFolder(vc_String(linked + end)));
        EXPECT_FALSE(ow_FileUtil::isSymbolicLink(vc_String(linked)));
        EXPECT_EQ(dbtest::readBytes(win::ToOsPath(outside + L"\\find.me")), "precious");
    }
}

// A group whose folder is a link out of the project folder has no folder: it is never numbered to a
// unique one, nor made, moved or deleted through the link.
// The files found are named as the system names them: each path opens as it
// is, whatever form the folder was given in.
TEST_F(DocumentFoldersTest, FoundFilesHavePathsThatOpen)
{
    const std::wstring tree = folder + L"\\found";
    win::CreateDirectories(tree + L"\\sub");
    dbtest::writeBytes(win::ToOsPath(tree + L"\\sub\\libgs.so"), "lib");
    vc_Collection<vc_String> found;
    ow_FileUtil::findFiles(vc_String(tree), found, vc_String(L"libgs.so"));
    ASSERT_EQ(found.count(), 1u);
    const std::wstring path = found.at(0)->wstr();
    EXPECT_EQ(path.find(L'\\'), std::wstring::npos) << vc_String(path).asChar();
    EXPECT_EQ(dbtest::readBytes(vc_String(path).copyAsUTF8()), "lib");
    found.clearAndDestroy();
}

TEST_F(DocumentFoldersTest, AGroupFolderThatLeadsOutIsNoFolder)
{
    const std::wstring outside = folder + L"_elsewhere";
    win::CreateDirectories(outside);
    dbtest::writeBytes(win::ToOsPath(outside + L"\\keep.txt"), "precious");
    ASSERT_EQ(::symlink(win::ToOsPath(outside).c_str(), win::ToOsPath(folder + L"\\Linked").c_str()), 0);
    ow_DocuGroup* first = group(L"Linked");
    ow_DocuGroup* second = group(L"Linked");
    EXPECT_EQ(text(first->getFilePath()), L"");
    EXPECT_TRUE(second->makeFolderUnique());
    EXPECT_EQ(second->getPropertyValue(L"FOLDER").wstr(), L"Linked");
    EXPECT_FALSE(first->createFolder(false, true));
    EXPECT_EQ(dbtest::readBytes(win::ToOsPath(outside + L"\\keep.txt")), "precious");
}

TEST_F(DocumentFoldersTest, AddOnDataKeepsItsNameAndNote)
{
    auto* record = new (PClassObject<zel_AddOnData>::Pointer()) zel_AddOnData(zel_String("notes"), zel_String("first"));
    record->setPropertyText(vc_String(L"EXTRA"), vc_String(L"x"), false);
    record->setDataNote(zel_String("second"));
    auto* copy = new (PClassObject<zel_AddOnData>::Pointer()) zel_AddOnData;
    copy->copyFrom(*record);
    EXPECT_EQ(std::string(copy->dataName().asChar()), "notes");
    EXPECT_EQ(std::string(copy->dataNote().asChar()), "second");
    EXPECT_EQ(copy->getPropertyValue(L"EXTRA").wstr(), L"x");
    copy->copyFrom(*copy);
    EXPECT_EQ(std::string(copy->dataName().asChar()), "notes");
}

}  // namespace documentfolderstest
