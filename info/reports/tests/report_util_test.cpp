// The report utility's small operations, viewing and attaching files, on a
// stored project with real files; outside programs are fakes that record
// the arguments they got.

#include "report_util_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "win_path.h"
#include "win_profile.h"
#include "zel_CadDrawing.h"
#include "zel_LangInterface.h"
#include "zel_Project.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace reportutiltest {
namespace {

using Lines = std::vector<std::string>;

TEST_F(ReportUtilTest, TheFirstFreeCounterFileName)
{
    const struct {
        const char* what;
        std::vector<std::string> present;  // a trailing "/" makes a folder
        const wchar_t* extension;
        const wchar_t* prefix;
        std::string expected;
    } cases[] = {
        {"an empty folder", {}, L"rtf", L"", "vskr0001.rtf"},
        {"a folder of the plain name counts", {"vskr0001/"}, L"rtf", L"", "vskr0002.rtf"},
        {"a file with the extension counts", {"vskr0001.rtf"}, L"rtf", L"", "vskr0002.rtf"},
        {"another extension does not", {"vskr0001.xls"}, L"rtf", L"", "vskr0001.rtf"},
        {"the prefix is the stem", {"Pumps0001.rtf", "Pumps0002"}, L"rtf", L"Pumps", "Pumps0003.rtf"},
        {"a prefix with a dot gets no extension", {}, L"rtf", L"A.B", "A.B0001"},
    };
    int round = 0;
    for (const auto& c : cases) {
        const std::string folder = dir.file("counter" + std::to_string(++round));
        std::filesystem::create_directories(folder);
        for (const std::string& entry : c.present) {
            if (entry.back() == '/')
                std::filesystem::create_directories(folder + "/" + entry);
            else
                writeFile(folder + "/" + entry, "x");
        }
        giu_ReportUtil util;
        EXPECT_EQ(util.nextCounterFileName(vc_String(folder.c_str()), vc_String(c.extension), vc_String(c.prefix))
                      .copyAsUTF8(),
                  c.expected)
            << c.what;
    }
}

TEST_F(ReportUtilTest, FileExistsSearchesWithWildcards)
{
    writeFile(dir.file("found/report.rtf"), "x");
    const struct {
        std::string path;
        bool exists;
    } cases[] = {
        {dir.file("found/report.rtf"), true},
        {dir.file("found/*.rtf"), true},
        {dir.file("found/rep?rt.rtf"), true},
        {dir.file("found/*.xls"), false},
        {dir.file("found"), true},
        {dir.file("missing/*.rtf"), false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(giu_ReportUtil::fileExists(vc_String(c.path.c_str())), c.exists) << c.path;
}

TEST_F(ReportUtilTest, AReportWithTemplateIsAReportDocumentWithAViewType)
{
    ow_Document* report = document("ZEL-REPO", L"a.rtf", nullptr);
    ow_Document* bare = document("ZEL-REPO", L"b.rtf", nullptr);
    ow_Document* temporary = document("ZEL-RDOC", L"c.rtf", nullptr);
    report->setPropertyText(vc_String(L"VIEWTYPE"), vc_String(L"\\Pumps\\start.tpl"), false);
    temporary->setPropertyText(vc_String(L"VIEWTYPE"), vc_String(L"\\Pumps\\start.tpl"), false);
    bare->setPropertyText(vc_String(L"VIEWTYPE"), vc_String(L""), false);
    giu_ReportUtil util;
    EXPECT_TRUE(util.isReportWithTemplate(report));
    EXPECT_FALSE(util.isReportWithTemplate(bare));
    EXPECT_FALSE(util.isReportWithTemplate(temporary));
    EXPECT_FALSE(util.isReportWithTemplate(nullptr));
}

// --- printing ------------------------------------------------------------------------------------------------

class PrintTest : public ReportUtilTest {
protected:
    void SetUp() override
    {
        ReportUtilTest::SetUp();
        record = dir.file("printed.txt");
        printer = std::make_unique<wintest::ScopedEnv>("REPORT_PRINT_PROGRAM", fakeProgram("print", record));
    }
    void TearDown() override
    {
        printer.reset();
        ReportUtilTest::TearDown();
    }
    std::string record;
    std::unique_ptr<wintest::ScopedEnv> printer;
};

TEST_F(PrintTest, OnlyReportDocumentsWithAFileArePrinted)
{
    ow_Document* plain = document("ZEL-RDOC", L"plain.rtf", "plain");
    ow_Document* noName = document("ZEL-REPO", L"none.rtf", "none");
    noName->setPropertyText(vc_String(L"P_filename"), vc_String(L""), false);
    giu_ReportUtil util;
    util.printReport(plain);
    util.printReport(noName);
    util.printReport(nullptr);
    EXPECT_TRUE(recorded(record, false).empty());
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_TRUE(core.messageBoxes().empty());
    EXPECT_FALSE(core.isBusy()) << "the busy phase ends on every way out";
}

TEST_F(PrintTest, AReportGoesToThePrintProgramAsOneArgument)
{
    ow_Document* report = document("ZEL-REPO", L"pump list.rtf", "report");
    vc_Collection<zel_PropertyObject> list;
    list.append(document("ZEL-RDOC", L"skipped.rtf", "x"));
    list.append(report);
    giu_ReportUtil util;
    EXPECT_EQ(util.printReports(list), 2);
    const std::string path = win::ToOsPath(win::ToNativePath(report->filePath().asWChar()));
    EXPECT_EQ(recorded(record), Lines{"[" + path + "]"});
    EXPECT_FALSE(core.isBusy());
}

// --- viewing -------------------------------------------------------------------------------------------------

class ViewTest : public ReportUtilTest {
protected:
    void SetUp() override
    {
        ReportUtilTest::SetUp();
        // No desktop association is found for any file.
        noAssociations = std::make_unique<wintest::ScopedEnv>("XDG_DATA_DIRS", dir.file("nodata"));
        noMimeTypes = std::make_unique<wintest::ScopedEnv>("XDG_CONFIG_DIRS", dir.file("noconfig"));
        std::filesystem::create_directories(dir.file("bin"));
        const char* old = std::getenv("PATH");
        path = std::make_unique<wintest::ScopedEnv>("PATH", dir.file("bin") + ":" + (old ? old : "/usr/bin:/bin"));
    }
    void TearDown() override
    {
        viewer.reset();
        path.reset();
        noMimeTypes.reset();
        noAssociations.reset();
        ReportUtilTest::TearDown();
    }
    void useRtfViewer(const std::string& program)
    {
        viewer = std::make_unique<wintest::ScopedEnv>("RTF_VIEWER", program);
    }
    std::unique_ptr<wintest::ScopedEnv> noAssociations, noMimeTypes, path, viewer;
};

TEST_F(ViewTest, TheDocumentsConfiguredApplicationWinsOverTheRtfViewer)
{
    const std::string app = fakeProgram("words", dir.file("app.txt"));
    rewriteIni("[WORDS]\nAPP=" + app + "\n");
    useRtfViewer(fakeProgram("rtfview", dir.file("viewer.txt")));
    ow_Document* report = document("ZEL-REPO", L"list.rtf", "{\\rtf1}");
    report->setPropertyText(vc_String(L"APPLICATION_CD"), vc_String(L"WORDS"), false);
    const vc_String file(report->filePath().asWChar());
    EXPECT_TRUE(giu_ReportUtil::viewFile(file, report));
    EXPECT_EQ(recorded(dir.file("app.txt")), Lines{"[" + win::ToOsPath(win::ToNativePath(file.wstr())) + "]"});
    EXPECT_TRUE(recorded(dir.file("viewer.txt"), false).empty());
}

// A program file named by the stored value itself is data choosing what
// runs: it is never started, nor is another program put in its place; the
// user is told why.
TEST_F(ViewTest, AnApplicationValueNamingAProgramFileIsNotRun)
{
    const std::string named = fakeProgram("named", dir.file("named.txt"));
    useRtfViewer(fakeProgram("rtfview", dir.file("viewer.txt")));
    ow_Document* report = document("ZEL-REPO", L"list.rtf", "{\\rtf1}");
    report->setPropertyText(vc_String(L"APPLICATION_CD"), vc_String(named.c_str()), false);
    core.script().answer(1);
    EXPECT_FALSE(giu_ReportUtil::viewFile(vc_String(report->filePath().asWChar()), report));
    EXPECT_TRUE(recorded(dir.file("viewer.txt"), false).empty());
    EXPECT_TRUE(recorded(dir.file("named.txt"), false).empty());
    ASSERT_FALSE(core.messageBoxes().empty());
    EXPECT_NE(core.messageBoxes().back().text.find(L"is a path"), std::wstring::npos);
}

TEST_F(ViewTest, WithoutAProgramTheRtfViewerThenWinwordOpensTheFile)
{
    const std::string file = dir.file("my reports/pump list.rtf");
    writeFile(file, "{\\rtf1}");
    // Without a configured viewer the last resort is "winword" from PATH; a
    // path with blanks stays one argument.
    fakeProgram("bin/winword", dir.file("winword.txt"));
    EXPECT_TRUE(giu_ReportUtil::viewFile(vc_String(file.c_str())));
    EXPECT_EQ(recorded(dir.file("winword.txt")), Lines{"[" + file + "]"});

    useRtfViewer(fakeProgram("rtfview", dir.file("viewer.txt")));
    EXPECT_TRUE(giu_ReportUtil::viewFile(vc_String(file.c_str()), nullptr));
    EXPECT_EQ(recorded(dir.file("viewer.txt")), Lines{"[" + file + "]"});
    EXPECT_TRUE(core.messageBoxes().empty());
}

// The file was written: the box is a notice naming it, not an error.
TEST_F(ViewTest, AProgramThatCannotStartIsReportedInANoticeNamingTheFile)
{
    const std::string file = dir.file("list.rtf");
    writeFile(file, "{\\rtf1}");
    useRtfViewer(dir.file("no-such-viewer"));
    core.script().answer(1);
    EXPECT_FALSE(giu_ReportUtil::viewFile(vc_String(file.c_str())));
    ASSERT_EQ(core.messageBoxes().size(), 1u);
    EXPECT_EQ(core.messageBoxes().back().caption, zel_LangInterface::langStr(vc_String(L"lt1431")).wstr());
    const std::wstring text = core.messageBoxes().back().text;
    EXPECT_EQ(text.rfind(zel_LangInterface::langStr(vc_String(L"ERROR_NOVIEWER")).wstr(), 0), 0u) << text;
    EXPECT_NE(text.find(std::filesystem::path(file).wstring()), std::wstring::npos) << "the file is named: " << text;
}

// --- drawing data files and attaching files ------------------------------------------------------------------

TEST_F(ReportUtilTest, ADrawingDataFileIsKeptOnlyForAnExistingDrawingOfTheSameDatabase)
{
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    ow_Document* existing = document("CadDrawing", L"plan.dwg", "dwg");
    const vc_String dbName = database.databaseNameOf(existing);
    const vc_String loid(database.loidText(existing).asChar());
    const std::wstring drawing = win::ToNativePath(existing->filePath().asWChar());
    const std::wstring ddf = drawing + L".ddf";
    const auto writeDdf = [&](const std::wstring& l, const std::wstring& d) {
        win::WritePrivateProfileString(L"VSKR", L"LOID", l, ddf);
        win::WritePrivateProfileString(L"VSKR", L"DB", d, ddf);
    };
    const auto keys = [&] {
        return win::GetPrivateProfileString(L"VSKR", L"LOID", L"", ddf) + L"@" +
               win::GetPrivateProfileString(L"VSKR", L"DB", L"", ddf);
    };
    const vc_String newLoid(L"1.2.3");
    const std::wstring rewritten = newLoid.wstr() + L"@" + dbName.wstr();

    // No data file yet: written for the given object.
    EXPECT_EQ(giu_ReportUtil::registerDrawingFile(vc_String(drawing), dbName, newLoid), 2);
    EXPECT_EQ(keys(), rewritten);
    // One that names an existing drawing of the same database stays.
    writeDdf(loid.wstr(), dbName.wstr());
    EXPECT_EQ(giu_ReportUtil::registerDrawingFile(vc_String(drawing), dbName, newLoid), 0);
    EXPECT_EQ(keys(), loid.wstr() + L"@" + dbName.wstr());
    // Another database, or a drawing that is gone: written anew.
    writeDdf(loid.wstr(), L"other.prj@host");
    EXPECT_EQ(giu_ReportUtil::registerDrawingFile(vc_String(drawing), dbName, newLoid), 2);
    EXPECT_EQ(keys(), rewritten);
    writeDdf(L"9.9.999999", dbName.wstr());
    EXPECT_EQ(giu_ReportUtil::registerDrawingFile(vc_String(drawing), dbName, newLoid), 2);
    EXPECT_EQ(keys(), rewritten);
}

class AttachTest : public ReportUtilTest {
protected:
    zel_CadDrawing* drawing(const wchar_t* name)
    {
        auto* made = new (PClassObject<zel_CadDrawing>::Pointer()) zel_CadDrawing;
        made->setType("CadDrawing");
        project->addWorldObject(made);
        made->setName(zel_UcString(name));
        made->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);
        made->setPropertyText(vc_String(L"INT_DRAWINGNO"), vc_String(L"D-17"), false);
        return made;
    }
    std::string chosen(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.file("outside/" + name);
        writeFile(path, bytes);
        core.script().answerText(1, vc_String(path.c_str()).wstr());
        return path;
    }
    static std::string diskPath(ow_Document* document)
    {
        return win::ToOsPath(win::ToNativePath(document->filePath().asWChar()));
    }
};

TEST_F(AttachTest, ADrawingGetsTheChosenFileUnderItsNameWithTheFilesExtension)
{
    zel_CadDrawing* plan = drawing(L"Plan");
    chosen("plan.dwg", "drawing bytes");
    errors.answers.push_back(false);
    EXPECT_TRUE(giu_ReportUtil::attachFileToDocument(plan));
    EXPECT_EQ(std::wstring(plan->getFileName().asWChar()), L"Plan.dwg");
    EXPECT_EQ(valueOf(plan, L"DOC_HASNOFILE"), "0");
    EXPECT_EQ(dbtest::readBytes(diskPath(plan)), "drawing bytes");
    // The drawing data file ties the file to the drawing.
    ow_Database& database = *getDatabaseMgr()->getDatabase();
    const std::wstring ddf = vc_String(diskPath(plan).c_str()).wstr() + L".ddf";
    EXPECT_EQ(win::GetPrivateProfileString(L"VSKR", L"LOID", L"", ddf),
              vc_String(database.loidText(plan).asChar()).wstr());
    EXPECT_EQ(errors.asked.size(), 1u);
}

TEST_F(AttachTest, NothingIsAttachedToADocumentWithAFileOrWhenNothingIsChosen)
{
    zel_CadDrawing* has = drawing(L"Has");
    has->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"0"), false);
    EXPECT_FALSE(giu_ReportUtil::attachFileToDocument(has));
    EXPECT_FALSE(giu_ReportUtil::attachFileToDocument(nullptr));
    zel_CadDrawing* waiting = drawing(L"Waiting");
    core.script().answer(0);
    EXPECT_FALSE(giu_ReportUtil::attachFileToDocument(waiting));
    EXPECT_EQ(valueOf(waiting, L"DOC_HASNOFILE"), "1");
    EXPECT_TRUE(errors.asked.empty());
}

TEST_F(AttachTest, AFailedCopyLeavesTheDocumentWithoutAFile)
{
    zel_CadDrawing* plan = drawing(L"Blocked.dwg");
    chosen("blocked.dwg", "new bytes");
    // A folder stands where the file would go.
    std::filesystem::create_directories(projectFolder() + "/Blocked.dwg");
    EXPECT_FALSE(giu_ReportUtil::attachFileToDocument(plan));
    EXPECT_EQ(valueOf(plan, L"DOC_HASNOFILE"), "1");
    EXPECT_TRUE(std::filesystem::is_directory(projectFolder() + "/Blocked.dwg"));
    EXPECT_TRUE(errors.asked.empty());
}

// A document whose path is a link to elsewhere has no file path of its own:
// nothing is written, through the link or beside it.
TEST_F(AttachTest, ADocumentWhosePathIsALinkGetsNoFile)
{
    ow_Document* sheet = document("ZEL-RDOC", L"sheet.xls", nullptr);
    sheet->setPropertyText(vc_String(L"DOC_HASNOFILE"), vc_String(L"1"), false);
    const std::string elsewhere = dir.file("elsewhere.xls");
    writeFile(elsewhere, "keep");
    std::filesystem::create_symlink(elsewhere, projectFolder() + "/sheet.xls");
    chosen("new.xls", "attached");
    EXPECT_FALSE(giu_ReportUtil::attachFileToDocument(sheet));
    EXPECT_EQ(dbtest::readBytes(elsewhere), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(projectFolder() + "/sheet.xls"));
    EXPECT_EQ(valueOf(sheet, L"DOC_HASNOFILE"), "1");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(projectFolder()), {}), 1);
}

// The question's text is the language text with the file and the number in
// its places; a result shorter than 40 characters is itself a key.
TEST_F(AttachTest, TheQuestionAfterAttaching)
{
    const struct {
        const char* texts;
        const char* file;
        std::wstring asked;
    } cases[] = {
        {"YESNO_SHOW_FILE_ATTACHED_TO_DOC=Attached %s to drawing %s, which is now complete. Open it?\n", "a%sb.dwg",
         L"Attached a%sb.dwg to drawing D-17, which is now complete. Open it?"},
        {"YESNO_SHOW_FILE_ATTACHED_TO_DOC=Q_%s_%s\nQ_p.dwg_D-17=Short question looked up\n", "p.dwg",
         L"Short question looked up"},
    };
    int round = 0;
    for (const auto& c : cases) {
        const std::string file = dir.file("question" + std::to_string(++round) + ".lng");
        dbtest::writeBytes(file, c.texts);
        zel_LangInterface::clear();
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(file.c_str())));
        zel_CadDrawing* plan = drawing(vc_String(L"Plan" + std::to_wstring(round)).wstr().c_str());
        chosen(c.file, "dwg");
        errors.asked.clear();
        EXPECT_TRUE(giu_ReportUtil::attachFileToDocument(plan));
        ASSERT_EQ(errors.asked.size(), 1u);
        EXPECT_EQ(errors.asked[0], c.asked);
    }
}

}  // namespace
}  // namespace reportutiltest
