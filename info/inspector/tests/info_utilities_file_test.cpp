// The information layer's file utility on real folders and a stored project:
// making folder paths, copying over regular files only, rebasing and
// mirroring paths, the project folder of an object, and the file questions
// answered by the user-interface script.

#include "world_object_test_world.h"

#include "giu_FileUtil.h"
#include "giu_SuiteDialogs.h"
#include "ow_UtilityContext.h"
#include "vc_Environment.h"
#include "win_file.h"
#include "win_path.h"
#include "zel_XCadEvent.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace info_utilities_file_test_cpp {

std::wstring toWide(const std::string& text)
{
    return vc_String(text.c_str()).wstr();
}

bool isDir(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class FileUtilTest : public objtest::WorldObjectInfoTest {
protected:
    void SetUp() override
    {
        WorldObjectInfoTest::SetUp();
        root = dir.file("files");
        ::mkdir(root.c_str(), 0755);
        win::SetDriveFolder(L'Q', toWide(root));
    }
    void TearDown() override
    {
        win::SetDriveFolder(L'Q', L"");
        WorldObjectInfoTest::TearDown();
    }
    vc_String at(const std::string& relative) const { return vc_String(toWide(root + "/" + relative)); }
    void write(const std::string& relative, const std::string& bytes)
    {
        dbtest::writeBytes(root + "/" + relative, bytes);
    }
    std::string read(const std::string& relative) const { return dbtest::readBytes(root + "/" + relative); }
    ui::Core& core() { return ui::Core::instance(); }

    std::string root;
    giu_FileUtil util;
};

TEST_F(FileUtilTest, MakePathBuildsEveryFolderBelowTheDriveAndStopsAtTheFirstFailure)
{
    EXPECT_EQ(util.makePath(vc_String(L"Q:\\a\\b")), 1);
    EXPECT_TRUE(isDir(root + "/a"));
    EXPECT_TRUE(isDir(root + "/a/b"));
    // Existing folders are fine, the last part is a folder too.
    EXPECT_EQ(util.makePath(vc_String(L"Q:\\a\\b\\c.d")), 1);
    EXPECT_TRUE(isDir(root + "/a/b/c.d"));
    // A file in the way: the folders before it stay, nothing after is made.
    write("a/plain", "x");
    EXPECT_EQ(util.makePath(vc_String(L"Q:\\a\\plain\\deeper")), 0);
    EXPECT_FALSE(isDir(root + "/a/plain/deeper"));
    // Native paths work as well.
    EXPECT_EQ(util.makePath(at("n1/n2")), 1);
    EXPECT_TRUE(isDir(root + "/n1/n2"));
}

TEST_F(FileUtilTest, CopyReplacesOnlyRegularFilesWholeAndLeavesTheCopyWritable)
{
    write("src.txt", "new content");
    // Into a folder that does not exist yet.
    EXPECT_EQ(util.copyFile(at("src.txt"), vc_String(L"Q:\\out\\deep\\copy.txt"), true), 1);
    EXPECT_EQ(read("out/deep/copy.txt"), "new content");

    // The fail flag keeps an existing file.
    write("old.txt", "old");
    EXPECT_EQ(util.copyFile(at("src.txt"), at("old.txt"), true), 0);
    EXPECT_EQ(read("old.txt"), "old");

    // A write-protected source and target: replaced, and the copy writable.
    ::chmod((root + "/src.txt").c_str(), 0444);
    ::chmod((root + "/old.txt").c_str(), 0444);
    EXPECT_EQ(util.copyFile(at("src.txt"), at("old.txt"), false), 1);
    EXPECT_EQ(read("old.txt"), "new content");
    EXPECT_FALSE(win::IsFileReadOnly(at("old.txt").wstr()));
    ::chmod((root + "/src.txt").c_str(), 0644);

    // Never through a link: the file it leads to stays as it was.
    write("victim.txt", "keep");
    ASSERT_EQ(::symlink((root + "/victim.txt").c_str(), (root + "/link.txt").c_str()), 0);
    EXPECT_EQ(util.copyFile(at("src.txt"), at("link.txt"), false), 0);
    EXPECT_EQ(util.copyFile(at("src.txt"), at("link.txt"), true), 0);
    EXPECT_EQ(read("victim.txt"), "keep");

    // A folder is no target, a missing source copies nothing.
    ::mkdir((root + "/folder").c_str(), 0755);
    EXPECT_EQ(util.copyFile(at("src.txt"), at("folder"), false), 0);
    EXPECT_EQ(util.copyFile(at("missing.txt"), at("new.txt"), false), 0);
    EXPECT_FALSE(win::PathExists(at("new.txt").wstr()));
}

TEST_F(FileUtilTest, RebaseAndMirrorMovePathsBetweenFolders)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* first;   // old base (rebase) / target (mirror)
        const wchar_t* second;  // new base (rebase) / base (mirror)
        const wchar_t* rebased;
        const wchar_t* mirrored;
    };
    const Case cases[] = {
        // Below the old base's parent, in other capitals.
        {L"c:\\DATA\\x\\a.dwg", L"C:\\data\\old", L"D:\\new", L"D:\\new\\x\\a.dwg", L"C:\\data\\c_\\DATA\\x\\a.dwg"},
        // Elsewhere: the parent and the file name.
        {L"E:\\other\\b.dwg", L"C:\\data\\old", L"D:\\new", L"C:\\data\\b.dwg", L"C:\\data\\E_\\other\\b.dwg"},
        // Only the same letters, not below the folder.
        {L"C:\\database\\c.dwg", L"C:\\data\\old", L"D:\\new", L"C:\\data\\c.dwg", L"C:\\data\\C_\\database\\c.dwg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vc_String(c.path).asChar());
        EXPECT_EQ(util.rebasePath(vc_String(c.path), vc_String(c.first), vc_String(c.second)).wstr(), c.rebased);
        EXPECT_EQ(util.mirrorPath(vc_String(c.path), vc_String(c.first), vc_String(c.second)).wstr(), c.mirrored);
    }
    // Mirroring below the base, in other capitals.
    EXPECT_EQ(
        util.mirrorPath(vc_String(L"c:\\PROJ\\sub\\d.dwg"), vc_String(L"T:\\out\\target.db"), vc_String(L"C:\\proj"))
            .wstr(),
        L"T:\\out\\sub\\d.dwg");
}

TEST_F(FileUtilTest, ObjectFolderLiesInTheProjectPathAndIsMade)
{
    zel_PropertyObject* plant = newObject(project(), "ZEL-AREA");
    ASSERT_NE(plant, nullptr);
    plant->setName(zel_UcString(L"Unit1"));
    vc_String path;
    ASSERT_EQ(util.objectFolder(plant, path), 1);
    const std::wstring expected = vc_Environment::prjPath().wstr() + L"\\work\\Unit1";
    EXPECT_EQ(path.wstr(), expected);
    EXPECT_TRUE(win::DirectoryExists(expected));

    // A folder value that leads out of the project path is refused.
    plant->setPropertyText(vc_String(L"FOLDER"), vc_String(L"..\\..\\..\\escaped"), false);
    if (plant->getPropertyValue(L"FOLDER").wstr() == L"..\\..\\..\\escaped") {
        EXPECT_EQ(util.objectFolder(plant, path), 0);
        EXPECT_TRUE(path.isEmpty());
        plant->setPropertyText(vc_String(L"FOLDER"), vc_String(L"Chosen"), false);
        ASSERT_EQ(util.objectFolder(plant, path), 1);
        EXPECT_EQ(path.wstr(), vc_Environment::prjPath().wstr() + L"\\work\\Chosen");
    }
    EXPECT_EQ(util.objectFolder(nullptr, path), 0);
}

TEST_F(FileUtilTest, ExportNameIsAskedAgainOnAnEmptyChoiceOrARefusedOverwrite)
{
    infotest::MainViewScope view;
    write("taken.db", "x");
    core()
        .script()
        .answerText(1, L"")
        .answerText(1, at("taken.db").wstr())
        .answer(7)
        .answerText(1, at("taken.db").wstr())
        .answer(6);
    EXPECT_EQ(util.askExportDatabaseName(vc_String(L"proposal.db")).wstr(), at("taken.db").wstr());
    EXPECT_TRUE(core().script().empty());
    core().script().answer(0);
    EXPECT_TRUE(util.askExportDatabaseName(vc_String(L"proposal.db")).isEmpty());
}

TEST_F(FileUtilTest, DrawingImportNameIsKeptOnYesAndReplacedByTheChoiceOnNo)
{
    infotest::MainViewScope view;
    write("plan.dwg", "x");
    vc_String file = at("plan.dwg");
    core().script().answer(6);
    util.askDrawingImportName(file);
    EXPECT_EQ(file.wstr(), at("plan.dwg").wstr());

    core().script().answer(7).answerText(1, at("renamed.dwg").wstr());
    util.askDrawingImportName(file);
    EXPECT_EQ(file.wstr(), at("renamed.dwg").wstr());
    EXPECT_TRUE(core().script().empty());

    // A file that does not exist asks nothing.
    util.askDrawingImportName(file);
    EXPECT_EQ(file.wstr(), at("renamed.dwg").wstr());
}

class ScriptedFolders : public giu_SuiteDialogs {
public:
    int selectDirectory(const vc_String& title, const vc_String& start, vc_String& result) override
    {
        seenTitle = title;
        seenStart = start;
        seenResult = result;
        if (answer.isEmpty())
            return 0;
        result = answer;
        return 1;
    }
    vc_String answer, seenTitle, seenStart, seenResult;
};

TEST_F(FileUtilTest, NewProjectPathIsTheConfirmedFolder)
{
    ScriptedFolders folders;
    giu_SuiteDialogs::install(&folders);
    vc_String path(L"C:\\projects");
    EXPECT_EQ(util.askNewProjectPath(path), 0);
    EXPECT_EQ(path.wstr(), L"C:\\projects");
    EXPECT_EQ(folders.seenStart.wstr(), L"C:\\projects");
    EXPECT_EQ(folders.seenResult.wstr(), vc_Environment::tempPath().wstr());
    EXPECT_EQ(folders.seenTitle.wstr(), zel_LangInterface::langStr(L"TITLE_NEWPRJPATHNAME").wstr());
    folders.answer = vc_String(L"C:\\chosen");
    EXPECT_EQ(util.askNewProjectPath(path), 1);
    EXPECT_EQ(path.wstr(), L"C:\\chosen");
    giu_SuiteDialogs::install(nullptr);
}

class DrawingHost : public zel_XCadEvent {
public:
    double mapLength(double length) override { return length; }
    bool drawingModified() override { return modified; }
    bool modified = false;
};

TEST_F(FileUtilTest, ExportGoesOnOnlyWithSavedData)
{
    infotest::MainViewScope view;
    // Without a CAD host the user is asked whether to commit.
    core().script().answer(7);
    EXPECT_EQ(util.confirmDataSaved(), 0);
    zel_PropertyObject* plant = newObject(project(), "ZEL-AREA");
    ASSERT_NE(plant, nullptr);
    core().script().answer(6);
    EXPECT_EQ(util.confirmDataSaved(), 1);
    EXPECT_TRUE(core().script().empty());

    DrawingHost host;
    ow_UtilityContext::instance().setCadApplication(&host);
    const std::size_t asked = core().messageBoxes().size();
    EXPECT_EQ(util.confirmDataSaved(), 1);
    EXPECT_EQ(core().messageBoxes().size(), asked);
    host.modified = true;
    core().script().answer(1);
    EXPECT_EQ(util.confirmDataSaved(), 0);
    ow_UtilityContext::instance().setCadApplication(nullptr);
    ASSERT_EQ(core().messageBoxes().size(), asked + 1);
    EXPECT_EQ(core().messageBoxes().back().text, zel_LangInterface::langStr(L"INFO_MUSTSAVEDRW").wstr());
}

}  // namespace info_utilities_file_test_cpp
