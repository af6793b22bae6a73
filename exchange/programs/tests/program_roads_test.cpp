// Every road by which the system starts an outside program, on a stored
// plant: what each hands the program of our environment (never a secret),
// and where the programs that settings name are found (an absolute path or
// a program folder, never the current folder or PATH).
//
// The programs are copies of the fake program under the names the settings
// give (see fake_program.cpp): each records its arguments and environment
// beside itself, so a test sees whether, how and with what it ran.

#include "../../reports/spreadsheets/tests/sheet_test_support.h"

#include "ErpWaitDisplay.h"
#include "ProcessRunner.h"
#include "SapBridge.h"
#include "ow_FileUtil.h"
#include "ow_GlobalContext.h"
#include "owu_ObjectExport.h"
#include "owu_Pdf.h"
#include "rtfDocumentEngine.h"
#include "vc_String.h"
#include "win_codepage.h"
#include "win_mail.h"
#include "win_test_support.h"
#include "zel_ErrorManager.h"
#include "zel_JetInterface.h"
#include "zel_LangInterface.h"
#include "zel_UcString.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace program_roads_test {

namespace fs = std::filesystem;
using wintest::ScopedEnv;

std::wstring wide(const std::string& text)
{
    return win::utf8ToWide(text);
}

// The warnings of the runs (the report run's).
class Messages : public zel_ErrorManager {
public:
    void reportWarning(const wchar_t* text) override { warnings.push_back(win::wideToUtf8(text)); }
    void showText(const wchar_t*) override {}
    void showMessage(const wchar_t*) override {}
    std::vector<std::string> warnings;
};

// Changes the current folder for its life.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::string& folder)
    {
        char before[4096] = "";
        if (::getcwd(before, sizeof before))
            m_before = before;
        m_changed = ::chdir(folder.c_str()) == 0;
    }
    ~CurrentFolder()
    {
        if (!m_before.empty() && ::chdir(m_before.c_str()) != 0)
            ADD_FAILURE() << "the current folder cannot be restored";
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    bool changed() const { return m_changed; }

private:
    std::string m_before;
    bool m_changed = false;
};

class ProgramRoads : public sheettest::SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        ow_GlobalContext::instance().setErrorManager(&messages);
        const fs::path texts = fs::path(__FILE__).parent_path() / "../../../app/lang/ENGLISH.lng";
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.wstring().c_str())));
        fs::create_directories(dir.file("docs"));
    }
    void TearDown() override
    {
        zel_JetInterface::jetInter()->closeDB();
        ow_GlobalContext::instance().setErrorManager(nullptr);
        SheetTest::TearDown();
    }

    // A copy of the fake program at the path (its folders made).
    static std::string standIn(const std::string& path)
    {
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(FAKE_PROGRAM, path, fs::copy_options::overwrite_existing);
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }
    // What the copy at the path recorded of its last run, waiting a few
    // seconds for it (a program not awaited records on its own time); empty
    // when it did not run. The record is taken away.
    static std::string record(const std::string& path)
    {
        const std::string file = path + ".ran";
        if (!wintest::appears(file, 5000))
            return {};
        const std::string text = readFile(file);
        fs::remove(file);
        return text;
    }

    // --- the roads ---

    // The workbook of the table export and the spreadsheet reports, as PDF.
    bool exportWorkbook()
    {
        zel_JetInterface* jet = zel_JetInterface::jetInter();
        const std::string pdf = out("book.pdf");
        fs::remove(pdf);
        const bool made = jet->createDB(wide(out("book.xlsx")).c_str()) == 0 && jet->newTable(L"Pipes") == 0 &&
                          jet->setCell(L"A1", L"PIPE-1") == 0 && jet->exportAsPDF(wide(pdf).c_str()) == 0;
        jet->closeDB();
        return made && fs::exists(pdf);
    }
    // A report document of the RTF engine, as PDF.
    bool exportRtfDocument()
    {
        const std::string document =
            writeFile(dir.file("docs/report.rtf"), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n"
                                                   "\\pard PIPE-1\\par}");
        const std::string pdf = out("report.pdf");
        fs::remove(pdf);
        rtfDocumentEngine engine;
        return engine.openRtfFile(wide(document), false, true) == 0 && engine.exportAsPDF(wide(pdf)) == 0 &&
               fs::exists(pdf);
    }
    // An office document of the PDF output, as PDF.
    bool exportOfficeDocument()
    {
        const std::string drawing = writeFile(dir.file("docs/Plan.vsd"), "visio");
        const std::string pdf = out("Plan.pdf");
        fs::remove(pdf);
        return OfficeConverter::libreOffice().exportPdf(OfficeConverter::Visio, wide(drawing), wide(pdf)) &&
               fs::exists(pdf);
    }
    // A report job: the job file and the report generator.
    bool runReportJob()
    {
        owu_ObjectExport report;
        report.reportJob = true;
        report.documentTemplate = vc_String(L"c:\\reports\\pipes\\start.tpl");
        report.documentExtension = vc_String(L"xlsx");
        return report.runReport(PL, P2, -1);
    }

    Messages messages;
};

// Whatever road starts it, a program gets what programs need of our environment and no secret of ours:
// neither DBA_PASSWORD nor any other variable the road was not told to pass.
TEST_F(ProgramRoads, NoRoadHandsOurSecretsToTheProgram)
{
    const std::string office = standIn(dir.file("programs/soffice"));
    const std::string generator = standIn(dir.file("programs/report-generator"));
    const std::string viewer = standIn(dir.file("programs/viewer"));
    const std::string mailer = standIn(dir.file("programs/sendmail"));
    const std::string sapBridge = standIn(dir.file("programs/sap-bridge"));
    const std::string erpBridge = standIn(dir.file("programs/erp-bridge"));
    rewriteIni("REPORT_GENERATOR=" + generator + "\nSAP_BRIDGE_PROGRAM=" + sapBridge +
               "\n[QBR_PDF]\nOFFICE_PROGRAM=" + office + "\n[VIEWER]\nAPP=" + viewer + "\n");
    const std::string document = writeFile(dir.file("docs/notes.txt"), "notes");
    const std::string bridgeFile = writeFile(dir.file("docs/bridge.par"), "NOTHING=1\n");

    ScopedEnv password("DBA_PASSWORD", std::string("s3cret-dba"));
    ScopedEnv token("VOSKARE_SERVICE_TOKEN", std::string("s3cret-token"));
    struct Road {
        const char* name;
        std::string program;
        std::function<bool()> run;
        // A system program finds the installation (VOSKARE_INI); the mail program gets only what any
        // program needs.
        bool systemProgram = true;
    };
    const std::vector<Road> roads = {
        {"the workbook's PDF export (zel_JetInterface)", office, [&] { return exportWorkbook(); }},
        {"the RTF document's PDF export (rtfDocumentEngine)", office, [&] { return exportRtfDocument(); }},
        {"the office document's PDF export (owu_Pdf)", office, [&] { return exportOfficeDocument(); }},
        {"the report generator (owu_ObjectExport)", generator, [&] { return runReportJob(); }},
        {"a document's program (ow_FileUtil)", viewer,
         [&] {
             return ow_FileUtil().startApplication(zel_UcString(L"VIEWER"), zel_UcString(wide(document).c_str()),
                                                   false);
         }},
        {"the process runner (viewers, editors, add-ins)", viewer,
         [&] {
             return ProcessRunner().runExternalProgram(std::vector<std::wstring>{wide(viewer), wide(document)});
         }},
        {"the mail program (win::SendMail)", mailer,
         [&] {
             win::MailMessage message;
             message.to = {L"anna@example.org"};
             message.subject = L"Check-out";
             message.body = L"Done.";
             win::MailSettings settings;
             settings.program = wide(mailer);
             std::string error;
             return win::SendMail(message, settings, error);
         },
         false},
        {"the SAP bridge (SapBridge)", sapBridge,
         [&] { return SapBridge::run({L"INIFILE=" + wide(bridgeFile)}, vc_String(L"erp-password")); }},
        {"the Movex and PDV-A bridges (ErpWaitDisplay)", erpBridge,
         [&] {
             return ErpWaitDisplay::runBridge({wide(erpBridge), L"INIFILE=" + wide(bridgeFile)}, 10000) ==
                    ProcessRunner::WaitEnd::Ended;
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        EXPECT_TRUE(road.run());
        const std::string seen = record(road.program);
        ASSERT_FALSE(seen.empty()) << "the program did not run";
        EXPECT_NE(seen.find("ENV HOME=" + dir.file("home") + "\n"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("ENV VOSKARE_INI=" + dir.file("voskare.ini") + "\n") != std::string::npos,
                  road.systemProgram)
            << seen;
        EXPECT_EQ(seen.find("s3cret"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("DBA_PASSWORD"), std::string::npos) << seen;
        EXPECT_EQ(seen.find("VOSKARE_SERVICE_TOKEN"), std::string::npos) << seen;
    }
}

// The office program and the report generator run only from where the settings say: an absolute path, or
// a bare name found in a program folder (PROGRAM_PATH). A program of that name in the current folder or in
// PATH never runs, nor one named by a relative path; the run fails and says why.
TEST_F(ProgramRoads, ProgramsNamedBySettingsComeOnlyFromWhereTheSettingsSay)
{
    struct Road {
        const char* name;
        const char* program;  // the file name of the program
        const char* setting;  // the settings' line up to the program's name
        bool warns;           // says why it did not run (the report run)
        std::function<bool()> run;
    };
    const char* const office = "[QBR_PDF]\nOFFICE_PROGRAM=";
    const std::vector<Road> roads = {
        {"workbook", "soffice", office, false, [&] { return exportWorkbook(); }},
        {"RTF document", "soffice", office, false, [&] { return exportRtfDocument(); }},
        {"office document", "soffice", office, false, [&] { return exportOfficeDocument(); }},
        {"report generator", "ReportGenerator", "REPORT_GENERATOR=", true, [&] { return runReportJob(); }},
        {"SAP bridge", "SapBridge", "SAP_BRIDGE_PROGRAM=", false,
         [&] { return SapBridge::run({L"USER=anna"}, vc_String(L"")); }},
    };
    // Where the program lies in the case's folders (bin is the program folder; cwd the current folder;
    // path is in PATH) and how the setting names it: "<abs>/" stands for the case's folder "abs".
    struct Case {
        const char* what;
        const char* lies;
        std::string setting;  // "NAME" stands for the program's file name
        bool runs;
        const char* warning;  // the report run's, when it does not run
    };
    const std::vector<Case> cases = {
        {"absolute path", "abs", "<abs>/NAME", true, nullptr},
        {"bare name in a program folder", "bin", "NAME", true, nullptr},
        {"the Windows form of a bare name in a program folder", "bin", "NAME.exe", true, nullptr},
        {"absolute path of nothing", "bin", "<abs>/NAME", false, "WARNING_RG_PROGRAM_NOT_FOUND"},
        {"bare name only in the current folder", "cwd", "NAME", false, "WARNING_RG_PROGRAM_NOT_FOUND"},
        {"bare name only in PATH", "path", "NAME", false, "WARNING_RG_PROGRAM_NOT_FOUND"},
        {"relative path", "cwd/sub", "sub/NAME", false, "WARNING_RG_PROGRAM_RELATIVE"},
        {"relative to the current folder", "cwd", "./NAME", false, "WARNING_RG_PROGRAM_RELATIVE"},
    };
    const char* const oldPath = std::getenv("PATH");
    std::vector<std::string> neverRun;
    int number = 0;
    for (const Road& road : roads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ": " + c.what);
            const std::string folder = dir.file("case-" + std::to_string(++number));
            for (const char* sub : {"abs", "bin", "cwd/sub", "path"})
                fs::create_directories(folder + "/" + sub);
            const std::string program = standIn(folder + "/" + c.lies + "/" + road.program);
            std::string setting = c.setting;
            setting.replace(setting.find("NAME"), 4, road.program);
            if (setting.rfind("<abs>", 0) == 0)
                setting.replace(0, 5, folder + "/abs");
            rewriteIni("PROGRAM_PATH=" + folder + "/bin\n" + road.setting + setting + "\n");
            ScopedEnv path("PATH", folder + "/path:" + (oldPath ? oldPath : "/usr/bin:/bin"));
            CurrentFolder current(folder + "/cwd");
            ASSERT_TRUE(current.changed());
            messages.warnings.clear();

            EXPECT_EQ(road.run(), c.runs);
            if (c.runs) {
                EXPECT_FALSE(record(program).empty()) << "the program did not run";
                continue;
            }
            neverRun.push_back(program);
            if (road.warns) {
                std::string expected = zel_LangInterface::langStr(vc_String(c.warning)).asChar();
                expected.replace(expected.find("%s"), 2, setting);
                EXPECT_EQ(messages.warnings, std::vector<std::string>{expected});
            }
        }
    }
    // Programs not awaited would have recorded their run by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const std::string& program : neverRun)
        EXPECT_FALSE(fs::exists(program + ".ran")) << program << " ran";
}

// The workbook export says why it makes no PDF: which setting names a program that is not there.
TEST_F(ProgramRoads, TheWorkbookExportNamesTheOfficeProgramItCannotRun)
{
    struct Case {
        std::string setting;
        std::string error;
    };
    const std::vector<Case> cases = {
        {dir.file("programs/no-such-office"), "The office program (OFFICE_PROGRAM of section QBR_PDF) was not found: " +
                                                  dir.file("programs/no-such-office")},
        {"office/soffice",
         "The office program (OFFICE_PROGRAM of section QBR_PDF) is named by a relative path, which is not accepted: "
         "office/soffice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        rewriteIni("[QBR_PDF]\nOFFICE_PROGRAM=" + c.setting + "\n");
        EXPECT_FALSE(exportWorkbook());
        EXPECT_EQ(zel_JetInterface::jetInter()->getLastErrorNumber(), 32);
        EXPECT_EQ(win::wideToUtf8(zel_JetInterface::jetInter()->getLastError()), c.error);
    }
    // An office program that is there but fails: the error says how it did.
    const std::string office = dir.file("programs/failing-office");
    writeFile(office, "#!/bin/sh\nexit 5\n");
    fs::permissions(office, fs::perms::owner_all);
    rewriteIni("[QBR_PDF]\nOFFICE_PROGRAM=" + office + "\n");
    EXPECT_FALSE(exportWorkbook());
    EXPECT_EQ(zel_JetInterface::jetInter()->getLastErrorNumber(), 34);
    EXPECT_EQ(win::wideToUtf8(zel_JetInterface::jetInter()->getLastError()),
              "The PDF file cannot be made: " + out("book.pdf") +
                  ". The office program ended with exit code 5: " + office);
}

}  // namespace program_roads_test
