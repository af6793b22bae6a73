// Drawings and documents opened in their outside programs: the programs are fakes that write the arguments
// they got into a file, so every file name is seen as the program received it. The start-up hand-over to the
// CAD program lies in a private folder of its own.

#include "ow_FileUtil.h"

#include "ProcessRunner.h"

#include "db_test_support.h"
#include "win_test_support.h"

#include "PClass.h"
#include "ow_Document.h"
#include "vc_Collection.h"
#include "vc_Environment.h"
#include "vc_TokenString.h"
#include "zel_Property.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Waits for the fake program to write its record (it runs on its own).
std::string recorded(const std::string& file)
{
    for (int i = 0; i < 500; ++i) {
        const std::string text = dbtest::readBytes(file);
        if (!text.empty())
            return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::string();
}

std::string lines(std::initializer_list<std::string> args)
{
    std::string text;
    for (const std::string& arg : args)
        text += "[" + arg + "]\r\n";
    return text;
}

class DocumentOpenTest : public dbtest::SessionTest {
protected:
    std::string extraIni() const override
    {
        const std::string fake = FAKE_PROGRAM;
        return "VOSKARE_OPEN_PROGRAM=" + fake + " args-to " + dir.file("opened.txt") + "\n" + "DWG_EDITOR=" + fake +
               " args-to " + dir.file("cad.txt") + "\n" + "DWG_EDITOR_ARGUMENT=-b \"start up\"\n" +
               "REPORT_PATH=" + dir.file("reports") + "\n" +
               "APPLICATIONS=WORDS;SHEETS\n"
               "[WORDS]\n"
               "APP=" +
               fake + " args-to " + dir.file("words.txt") + "\n" + "APP_VIEWER=" + fake + " args-to " +
               dir.file("viewer.txt") + "\n" +
               "APP_PREARGUMENT=/edit\n"
               "APP_POSTARGUMENT=-x;y\n"
               "APP_EXTENSION=DOCX\n"
               "[SHEETS]\n"
               "APP_EXTENTION=.xls\n"
               "[SEEN]\n"
               "APP=" +
               fake + " env-to " + dir.file("seen.txt") + " DBA_PASSWORD VOSKARE_INI VOSKARE_DRIVE_P\n";
    }

    std::string file(const std::string& name)
    {
        const std::string path = dir.file(name);
        dbtest::writeBytes(path, "content");
        return path;
    }
    static zel_UcString wide(const std::string& path) { return zel_UcString(vc_String(path.c_str()).asWChar()); }
};

TEST_F(DocumentOpenTest, FileNamesReachTheProgramAsOneArgumentWhateverTheyHold)
{
    const std::string fake = FAKE_PROGRAM;
    for (const std::string name : {"plain.txt", "with blanks.txt", "quote\"d.txt", "semi;colon.txt",
                                   "$(touch pwned).txt", "back`tick`.txt", "-dash first.txt"}) {
        const std::string path = file(name);
        ::unlink(dir.file("opened.txt").c_str());
        EXPECT_FALSE(ow_FileUtil().openWithEnvironmentLink(wide(path), false)) << name;
        EXPECT_EQ(recorded(dir.file("opened.txt")), lines({path})) << name;
    }
    EXPECT_FALSE(dbtest::readBytes(dir.file("pwned")).size() > 0);
    struct stat st {};
    EXPECT_NE(::stat("pwned", &st), 0);
}

TEST_F(DocumentOpenTest, ApplicationsGetTheirArgumentsAroundTheFile)
{
    const std::string path = file("report; rm -rf x.docx");
    EXPECT_TRUE(ow_FileUtil().startApplication(zel_UcString(L"WORDS"), wide(path), false));
    EXPECT_EQ(recorded(dir.file("words.txt")), lines({"/edit", path, "-x;y"}));
    // The viewer gets the file alone.
    EXPECT_TRUE(ow_FileUtil().startApplication(zel_UcString(L"WORDS"), wide(path), true));
    EXPECT_EQ(recorded(dir.file("viewer.txt")), lines({path}));
    // An application without program, and a missing file, start nothing.
    EXPECT_FALSE(ow_FileUtil().startApplication(zel_UcString(L"SHEETS"), wide(path), false));
    EXPECT_FALSE(ow_FileUtil().startApplication(zel_UcString(L"WORDS"), wide(dir.file("missing.docx")), false));
}

TEST_F(DocumentOpenTest, DrawingsOpenInTheCadProgramWithItsArguments)
{
    const std::string path = file("Plan \"A\" ; 1.DWG");
    EXPECT_TRUE(ow_FileUtil().openWithEnvironmentLink(wide(path), false));
    EXPECT_EQ(recorded(dir.file("cad.txt")), lines({path, "-b", "start up"}));
}

TEST_F(DocumentOpenTest, ApplicationsAreFoundByExtension)
{
    const struct {
        const wchar_t* file;
        const wchar_t* application;
    } cases[] = {{L"a.docx", L"WORDS"}, {L"b.DocX", L"WORDS"}, {L"c.XLS", L"SHEETS"}, {L"d.pdf", L""}, {L"noext", L""}};
    for (const auto& c : cases)
        EXPECT_EQ(std::wstring(ow_FileUtil().applicationForExtension(zel_UcString(c.file)).asWChar()), c.application)
            << vc_String(c.file).asChar();
}

TEST_F(DocumentOpenTest, ADocumentOpensInItsApplicationAndWaitsForIt)
{
    auto* document = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-RDOC"), 2);
    const std::string path = file("notes 'x'.docx");
    document->setName(wide(path));
    document->setPropertyText(vc_String(L"APPLICATION_CD"), vc_String(L"WORDS"), false);
    // A database that nobody holds: the program can open it.
    makeDatabase("docs.prj");
    EXPECT_TRUE(ow_FileUtil().openDocument(document, vc_String(L"docs.prj"), false, true));
    // With wait, the program has ended and its record is complete when the call returns.
    EXPECT_EQ(dbtest::readBytes(dir.file("words.txt")), lines({"/edit", path, "-x;y"}));
}

// The program of a document or drawing gets what finds the installation, the databases and the start-up
// hand-over, never a secret of this process.
TEST_F(DocumentOpenTest, DocumentProgramsGetNoSecretOfOurs)
{
    wintest::ScopedEnv password("DBA_PASSWORD", std::string("s3cret"));
    wintest::ScopedEnv drive("VOSKARE_DRIVE_P", std::string("/srv/plant"));
    const char* ini = std::getenv("VOSKARE_INI");
    ASSERT_NE(ini, nullptr);
    // The fake program reports the variables it is given as names, then the file (a name it does not have).
    const std::string path = file("notes.docx");
    const std::string expected =
        "DBA_PASSWORD unset\nVOSKARE_INI=" + std::string(ini) + "\nVOSKARE_DRIVE_P=/srv/plant\n" + path + " unset\n";

    auto* document = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-RDOC"), 2);
    document->setName(wide(path));
    document->setPropertyText(vc_String(L"APPLICATION_CD"), vc_String(L"SEEN"), false);
    makeDatabase("docs.prj");
    ASSERT_TRUE(ow_FileUtil().openDocument(document, vc_String(L"docs.prj"), false, true));
    EXPECT_EQ(dbtest::readBytes(dir.file("seen.txt")), expected);

    ::unlink(dir.file("seen.txt").c_str());
    EXPECT_TRUE(ow_FileUtil().startApplication(zel_UcString(L"SEEN"), wide(path), false));
    EXPECT_EQ(recorded(dir.file("seen.txt")), expected);

    // The hand-over folder reaches the CAD program once there is one.
    ASSERT_TRUE(
        ow_FileUtil().writeStartUpFile(vc_String(L"docs.prj"), vc_String(L"1.0.9"), vc_String(L"open"), nullptr));
    const char* startUp = std::getenv("VOSKARE_STARTUP_DIR");
    ASSERT_NE(startUp, nullptr);
    const std::vector<std::wstring> passed = ow_FileUtil::programEnvironment();
    EXPECT_NE(std::find(passed.begin(), passed.end(), L"VOSKARE_STARTUP_DIR=" + vc_String(startUp).wstr()),
              passed.end());
}

TEST_F(DocumentOpenTest, TheStartUpHandOverIsPrivateAndWholeAndKeepsOnlyTheLatest)
{
    const vc_String path = ow_FileUtil::startUpFilePath();
    ASSERT_FALSE(path.isEmpty());
    const std::string folder = std::string(path.asChar()).substr(0, std::string(path.asChar()).rfind('/'));
    // Not a fixed name in the shared temporary folder: a folder of random name that only this user enters.
    EXPECT_NE(folder, std::string(vc_Environment::tempPath().asChar()));
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_EQ(std::string(::getenv("VOSKARE_STARTUP_DIR")), folder);

    auto* drawing = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("CadDrawing"), 2);
    vc_Collection<zel_PropertyObject> further;
    for (int i = 0; i < 3; ++i)
        further.append(new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("VCS-PUMP"), 2));
    ow_FileUtil util;
    ASSERT_TRUE(util.writeStartUpFile(vc_String(L"first@host"), vc_String(L"1.0.1"), vc_String(L"open"), nullptr));
    ASSERT_TRUE(util.writeStartUpFile(drawing, vc_String(L"highlight"), &further));
    const std::string text = dbtest::readBytes(path.asChar());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);
    ASSERT_EQ(::lstat(path.asChar(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);

    vc_String database, loid, command;
    vc_Collection<vc_String> loids;
    ASSERT_TRUE(util.readStartUpFile(database, loid, command, loids, true));
    EXPECT_EQ(std::wstring(database.asWChar()), drawing->databaseName().wstr());
    EXPECT_EQ(std::wstring(loid.asWChar()), drawing->loidText().wstr());
    EXPECT_EQ(std::wstring(command.asWChar()), L"highlight");
    ASSERT_EQ(loids.count(), 3u);
    EXPECT_EQ(std::wstring(loids.at(2)->asWChar()), further.at(2)->loidText().wstr());
    loids.clearAndDestroy();
    // Read with delete: the hand-over is gone.
    EXPECT_FALSE(util.readStartUpFile(database, loid));

    // A file whose second line is empty is refused.
    dbtest::writeBytes(path.asChar(), "db@host\r\n\r\nopen\r\n");
    EXPECT_FALSE(util.readStartUpFile(database, loid));

    // The CAD side may write it as UTF-16 with a byte-order mark.
    std::string wide("\xff\xfe");
    for (char c : std::string("db@host\r\n1.0.7\r\nzoom\r\n1.0.8\r\n")) {
        wide += c;
        wide += '\0';
    }
    dbtest::writeBytes(path.asChar(), wide);
    ASSERT_TRUE(util.readStartUpFile(database, loid, command, loids, false));
    EXPECT_EQ(std::wstring(database.asWChar()), L"db@host");
    EXPECT_EQ(std::wstring(loid.asWChar()), L"1.0.7");
    EXPECT_EQ(std::wstring(command.asWChar()), L"zoom");
    ASSERT_EQ(loids.count(), 1u);
    EXPECT_EQ(std::wstring(loids.at(0)->asWChar()), L"1.0.8");
    loids.clearAndDestroy();
}

TEST_F(DocumentOpenTest, ADrawingIsHandedOverThroughTheStartUpFileUnlessOnlyViewed)
{
    auto* drawing = new (PClassObject<ow_Document>::Pointer()) ow_Document;
    drawing->setType("CadDrawing");
    const std::string path = file("plan; x.DWG");
    drawing->setName(wide(path));
    drawing->setFileName(zel_UcString(L"plan; x.DWG"));
    ow_FileUtil util;
    util.deleteStartUpFile();
    makeDatabase("docs.prj");

    // The answer says whether the CAD program was started on it.
    EXPECT_TRUE(util.openDrawing(drawing, vc_String(L"docs.prj"), vc_String(L"1.0.9"), false, true));
    vc_String database, loid;
    EXPECT_FALSE(util.readStartUpFile(database, loid));  // only viewed: no hand-over
    EXPECT_EQ(recorded(dir.file("cad.txt")), lines({path, "-b", "start up"}));
    EXPECT_EQ(std::wstring(vc_Environment::getRegUserVar(vc_String(), vc_String(L"LAST_DRAWING_ACAD")).asWChar()),
              L"1.0.9");

    ::unlink(dir.file("cad.txt").c_str());
    EXPECT_TRUE(util.openDrawing(drawing, vc_String(L"docs.prj"), vc_String(L"1.0.9"), false, false));
    ASSERT_TRUE(util.readStartUpFile(database, loid));
    EXPECT_EQ(std::wstring(database.asWChar()), L"docs.prj");
    EXPECT_EQ(std::wstring(loid.asWChar()), L"1.0.9");
    EXPECT_EQ(recorded(dir.file("cad.txt")), lines({path, "-b", "start up"}));

    // A drawing whose file is gone starts nothing, and says so.
    ::unlink(dir.file("cad.txt").c_str());
    drawing->setName(wide(dir.file("gone.DWG")));
    EXPECT_FALSE(util.openDrawing(drawing, vc_String(L"docs.prj"), vc_String(L"1.0.9"), false, true));
    EXPECT_FALSE(std::filesystem::exists(dir.file("cad.txt")));
}

TEST_F(DocumentOpenTest, DocumentTypesComeFromTheFirstTemplateThatDeclaresTheExtension)
{
    ::mkdir(dir.file("reports").c_str(), 0700);
    ::mkdir(dir.file("reports/a").c_str(), 0700);
    ::mkdir(dir.file("reports/b").c_str(), 0700);
    dbtest::writeBytes(dir.file("reports/a/start.tpl"),
                       "APP_EXTENTION=PDF\r\nAPP=VIEWER\r\nAPP_OBJECT=QBR-SPDF\r\nAPP_VIEWTYPE=pdf\r\n"
                       "APP_PROPERTY=TITLE:from:pdf\r\nAPP_OBJECT=QBR-SPDF2\r\n");
    dbtest::writeBytes(dir.file("reports/b/start.tpl"), "APP_EXTENTION=pdf\r\nAPP_OBJECT=LATER\r\n");
    // A template saved as UTF-16 with its mark counts as well.
    ::mkdir(dir.file("reports/c").c_str(), 0700);
    std::string wide("\xff\xfe");
    for (char c : std::string("APP_EXTENTION=docx\r\nAPP_OBJECT=WIDE-DOC\r\n")) {
        wide += c;
        wide += '\0';
    }
    dbtest::writeBytes(dir.file("reports/c/start.tpl"), wide);
    vc_String application, viewType;
    vc_Collection<vc_TokenString> properties;
    EXPECT_EQ(ow_FileUtil().documentTypeForExtension(vc_String(L"pdf"), application, properties, viewType).wstr(),
              L"QBR-SPDF2");
    EXPECT_EQ(application.wstr(), L"VIEWER");
    EXPECT_EQ(viewType.wstr(), L"pdf");
    ASSERT_EQ(properties.count(), 1u);
    EXPECT_EQ(properties.at(0)->word(2).wstr(), L"pdf");
    properties.clearAndDestroy();
    EXPECT_EQ(ow_FileUtil().documentTypeForExtension(vc_String(L"docx"), application, properties, viewType).wstr(),
              L"WIDE-DOC");
    properties.clearAndDestroy();
    EXPECT_EQ(ow_FileUtil().documentTypeForExtension(vc_String(L"xyz"), application, properties, viewType).wstr(),
              L"ZEL-RDOC");
}

// The program of a document chosen by its stored application code: the code
// only picks a section of the configuration, whose "APP" names the program;
// what the database holds never names the file that runs.
class DocumentApplicationTest : public DocumentOpenTest {
protected:
    std::string extraIni() const override
    {
        return DocumentOpenTest::extraIni() + "[EDITOR]\nAPP=" + dir.file("apps/editor") +
               "\n[WINDOWS]\nAPP=" + dir.file("apps/editor.exe") + "\n[GONE]\nAPP=" + dir.file("apps/gone") +
               "\n[RELATIVE]\nAPP=apps/editor\n[EMPTY]\nAPP=\n";
    }
    void SetUp() override
    {
        DocumentOpenTest::SetUp();
        for (const char* folder : {"apps", "bin", "data/mime", "data/applications"})
            std::filesystem::create_directories(dir.file(folder));
        std::filesystem::copy_file(FAKE_PROGRAM, dir.file("apps/editor"));
        // The document's association, for a document without an application.
        dbtest::writeBytes(dir.file("data/mime/globs2"), "50:image/vnd.dwg:*.dwg\n");
        dbtest::writeBytes(dir.file("data/applications/viewer.desktop"), "[Desktop Entry]\nExec=viewer %f\n");
        dbtest::writeBytes(dir.file("config/mimeapps.list"), "[Default Applications]\nimage/vnd.dwg=viewer.desktop\n");
        dbtest::writeBytes(dir.file("bin/viewer"), "");
        ::chmod(dir.file("bin/viewer").c_str(), 0755);
    }

    wintest::ScopedEnv dataDirs{"XDG_DATA_DIRS", dir.file("none")};
    wintest::ScopedEnv configDirs{"XDG_CONFIG_DIRS", dir.file("none")};
    wintest::ScopedEnv path{"PATH", dir.file("bin")};
};

TEST_F(DocumentApplicationTest, TheStoredApplicationOnlyChoosesAConfiguredProgram)
{
    const std::string plan = file("plan.dwg");
    const std::string editor = dir.file("apps/editor");
    const struct {
        const wchar_t* application;
        bool found;
        bool explicitProgram;
        std::string program;
        const char* refusal;  // a part of the refusal's text; null: none
    } cases[] = {
        {L"EDITOR", true, true, editor, nullptr},
        {L"editor", true, true, editor, nullptr},   // section names in any case
        {L"WINDOWS", true, true, editor, nullptr},  // the Windows form "editor.exe"
        {L"", true, false, dir.file("bin/viewer"), nullptr},
        // A path is never run, not even one of a program that is there.
        {L"/bin/sh", false, false, "", "is a path"},
        {L"apps/editor", false, false, "", "is a path"},
        {L"..\\apps\\editor", false, false, "", "is a path"},
        {L"C:editor", false, false, "", "is a path"},
        {L"..", false, false, "", "is a path"},
        {L"NOSUCH", false, false, "", "is not configured"},
        {L"EMPTY", false, false, "", "is not configured"},
        {L"GONE", false, false, "", "was not found"},
        {L"RELATIVE", false, false, "", "relative path"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vc_String(c.application).asChar());
        auto* document = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-RDOC"), 2);
        document->setName(wide(plan));
        document->setPropertyText(vc_String(L"APPLICATION_CD"), vc_String(c.application), false);
        vc_String program(L"before");
        bool explicitProgram = !c.explicitProgram;
        std::wstring refusal = L"before";
        EXPECT_EQ(ProcessRunner().findProgramForDocument(vc_String(plan.c_str()), program, document, explicitProgram,
                                                         &refusal),
                  c.found);
        EXPECT_EQ(std::string(program.asChar()), c.program);
        EXPECT_EQ(explicitProgram, c.explicitProgram);
        if (c.refusal)
            EXPECT_NE(vc_String(refusal).wstr().find(vc_String(c.refusal).wstr()), std::wstring::npos)
                << vc_String(refusal).asChar();
        else
            EXPECT_EQ(refusal, L"");
    }

    // The program found runs by argument vector: the document's name, blanks
    // and quotes and all, is one argument of its own.
    const std::string odd = file("odd \"name\" $(x).dwg");
    auto* document = new (PClassObject<zel_WorldObject>::Pointer()) zel_WorldObject(zel_String("ZEL-RDOC"), 2);
    document->setPropertyText(vc_String(L"APPLICATION_CD"), vc_String(L"EDITOR"), false);
    vc_String program;
    bool explicitProgram = false;
    ASSERT_TRUE(ProcessRunner().findProgramForDocument(vc_String(odd.c_str()), program, document, explicitProgram));
    ASSERT_TRUE(ProcessRunner().runExternalProgramAndWait({program.wstr(), vc_String(odd.c_str()).wstr()}));
    EXPECT_EQ(dbtest::readBytes(editor + ".ran").find("[" + odd + "]\n"), 0u) << dbtest::readBytes(editor + ".ran");
}

}  // namespace
