// The report run on a stored plant: report jobs in the job file and the
// generator started for them, client mode without a working folder, the
// usage log, the spreadsheet filled table by table and the choice between
// spreadsheet and word-processor output.

#include "../../spreadsheets/tests/sheet_test_support.h"

#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "ow_UserManager.h"
#include "owu_ObjectExport.h"
#include "vc_DateTime.h"
#include "vc_Environment.h"
#include "vc_String.h"
#include "vc_TokenString.h"
#include "win_codepage.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_PropertyObject.h"
#include "zel_UcString.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace report_run_test {

namespace fs = std::filesystem;

std::string narrow(const std::wstring& text)
{
    return win::wideToUtf8(text);
}

vc_String wide(const std::string& path)
{
    return vc_String(fs::path(path).wstring().c_str());
}

void replaceAll(std::string& text, const std::string& mark, const std::string& value)
{
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Keeps the warnings and the console messages of the run.
const char* const kPipeRows = "Name,Weight\nPIPE-1,12.5\nPIPE-2,7.25\n";

// A file of this folder's fixtures folder.
std::string golden(const std::string& name)
{
    std::ifstream in(fs::path(__FILE__).parent_path() / "fixtures" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Messages : public zel_ErrorManager {
public:
    Messages() { ow_GlobalContext::instance().setErrorManager(this); }
    ~Messages() override { ow_GlobalContext::instance().setErrorManager(nullptr); }
    void reportWarning(const wchar_t* text) override { warnings.emplace_back(text); }
    void showText(const wchar_t* text) override { console.emplace_back(text); }
    std::vector<std::wstring> warnings;
    std::vector<std::wstring> console;
};

class ReportRun : public sheettest::SheetTest {
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        fs::create_directories(dir.file("tmp"));
        fs::create_directories(dir.file("bin"));
        fs::create_directories(dir.file("prj"));
        // The fake generator appends one line per start: "started" and each
        // argument in brackets.
        generator = dir.file("bin/report-generator");
        std::ofstream(generator) << "#!/bin/sh\nline=started\nfor a in \"$@\"; do line=\"$line [$a]\"; done\n"
                                 << "printf '%s\\n' \"$line\" >> \"" << record() << "\"\n";
        fs::permissions(generator, fs::perms::owner_all);
        useSettings("");
        set(P2, "DOC_HASNOFILE", L"0");
        // The messages as the user reads them.
        const fs::path texts = fs::path(__FILE__).parent_path() / "../../../../app/lang/ENGLISH.lng";
        ASSERT_TRUE(zel_LangInterface::loadFile(vc_String(texts.wstring().c_str())));
    }
    void TearDown() override
    {
        vc_DateTime::clearTestTime();
        SheetTest::TearDown();
    }
    // The INI file again, with the generator and these further entries.
    void useSettings(const std::string& more) { rewriteIni("REPORT_GENERATOR=" + generator + "\n" + more); }
    std::string record() const { return dir.file("generator-arguments.txt"); }
    std::string jobFile() const { return dir.file("tmp/voskarereports.tdl"); }
    // The record of the generator's starts, once it has the lines expected
    // (or after a few seconds).
    std::string generatorStarts(std::size_t lines) const
    {
        for (int i = 0; i < 500 && countOf(readFile(record()), "\n") < lines; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return readFile(record());
    }
    static std::string loid(zel_PropertyObject* object) { return theDatabase().loidText(object).asChar(); }
    // The golden job file with the values of this world in place of its marks.
    std::string expectedJobFile(const std::string& name)
    {
        std::string text = golden(name);
        replaceAll(text, "@DOCUMENT@", narrow(P2->treeText().asWChar()));
        replaceAll(text, "@DOCUMENT_LOID@", loid(P2));
        replaceAll(text, "@DATABASE@", narrow(P2->databaseName().wstr()));
        replaceAll(text, "@PROJECT@", narrow(project->name().asWChar()));
        replaceAll(text, "@PROJECT_LOID@", loid(project));
        replaceAll(text, "@PLANT_LOID@", loid(PL));
        replaceAll(text, "@PIPE1_LOID@", loid(P1));
        replaceAll(text, "@PIPE2_LOID@", loid(P2));
        replaceAll(text, "@DOMAIN@", narrow(vc_Environment::actualSection().wstr()));
        replaceAll(text, "@USER_LOID@", ow_UserManager::instance()->currentUserLoid().asChar());
        return text;
    }
    // A report job about the plant, P2 standing in as its document.
    bool runJob(owu_ObjectExport& report)
    {
        report.reportJob = true;
        report.documentTemplate = vc_String(L"c:\\reports\\pipes\\start.tpl");
        report.documentExtension = vc_String(L"xlsx");
        return report.runReport(PL, P2, -1);
    }
    // The spreadsheet settings of three tables over the plant's pipes.
    void defineTables(owu_ObjectExport& report, bool withFurtherTables)
    {
        report.outputFile = wide(out("report.xlsx"));
        report.documentExtension = vc_String(L"xlsx");
        report.query = vc_String(listtest::kChildren);
        report.tableName = vc_String(L"Pipes");
        report.header = vc_TokenString(vc_String(L"Name;Weight"), vc_String(L";"));
        report.columnSetNames = {vc_String(L"STANDARD")};
        report.columnSets = {vc_TokenString(vc_String(L"P_name;WEIGHT"), vc_String(L";"))};
        const std::wstring children = vc_String(listtest::kChildren).wstr();
        std::vector<std::pair<std::wstring, std::wstring>> keys = {{L"QUERY", children}, {L"TABLE", L"Pipes"}};
        if (withFurtherTables)
            keys.insert(
                keys.end(),
                {{L"QUERY_1", children}, {L"TABLE_1", L"Weights"}, {L"QUERY_2", children}, {L"TABLE_2", L"Counts"}});
        for (const auto& [key, value] : keys) {
            report.definitionKeys.emplace_back(key.c_str());
            report.definitionValues.emplace_back(value.c_str());
        }
    }
    static std::vector<std::wstring> sheetNames(const std::string& file)
    {
        std::vector<std::wstring> names;
        for (const auto& sheet : sheettest::book(file))
            names.push_back(sheet.name);
        return names;
    }

    std::string generator;
    wintest::ScopedEnv host{"COMPUTERNAME", "WS-17"};
};

TEST_F(ReportRun, AReportJobIsAddedToTheJobFileAndTheGeneratorStarted)
{
    owu_ObjectExport first;
    first.tempDoc = true;
    ASSERT_TRUE(runJob(first));
    EXPECT_EQ(readFile(jobFile()), expectedJobFile("run_one_job.tdl"));
    EXPECT_EQ(valueOf(P2, "DOC_HASNOFILE"), L"1") << "the generator makes the file";
    EXPECT_EQ(generatorStarts(1), "started\n") << "started without arguments";

    // A second job, of selected objects, as PDF: the file has both.
    owu_ObjectExport second;
    second.selectedObjects.append(P2);
    second.selectedObjects.append(P1);
    second.pdfOutput = true;
    second.exportDoc = true;
    second.revisionNumber = vc_String(L"B");
    second.revisionLoid = vc_String(L"7.0.77");
    ASSERT_TRUE(runJob(second));
    EXPECT_EQ(readFile(jobFile()), expectedJobFile("run_two_jobs.tdl"));
    EXPECT_EQ(countOf(readFile(jobFile()), "<Report "), 2u);
    EXPECT_EQ(generatorStarts(2), "started\nstarted\n");
}

TEST_F(ReportRun, ClientModeWritesIntoTheGeneratorsWorkingFolder)
{
    fs::create_directories(dir.file("server"));
    useSettings("[REPORTGENERATOR]\nWORKING_PATH=" + dir.file("server") + "\n");
    owu_ObjectExport report;
    report.clientMode = true;
    report.documentTemplate = vc_String(L"c:\\reports\\pipes\\start.tpl");
    ASSERT_TRUE(report.runReport(PL, P2, -1));
    const std::string written = readFile(dir.file("server/voskarereports.tdl"));
    EXPECT_EQ(countOf(written, "<Report "), 1u);
    EXPECT_EQ(countOf(written, "<Object "), 1u);
    EXPECT_NE(written.find("<Object LOID=\"" + loid(PL) + "\"/>"), std::string::npos) << written;
    EXPECT_FALSE(fs::exists(jobFile())) << "nothing in the temporary folder";
    EXPECT_EQ(generatorStarts(1), "started [CLIENTMODE]\n");
}

TEST_F(ReportRun, ClientModeWithoutAWorkingFolderWritesNoJob)
{
    const std::string missing = dir.file("no-such-folder");
    const struct {
        const char* what;
        std::string settings;
        std::wstring message;
    } cases[] = {
        {"no section", "", L"The working folder of the report generator is not set"},
        {"empty entry", "[REPORTGENERATOR]\nWORKING_PATH=\n", L"The working folder of the report generator is not set"},
        {"missing folder", "[REPORTGENERATOR]\nWORKING_PATH=" + missing + "\n",
         L"The working folder of the report generator " + fs::path(missing).wstring() + L" cannot be reached."},
    };
    for (const auto& c : cases) {
        useSettings(c.settings);
        Messages messages;
        owu_ObjectExport report;
        report.clientMode = true;
        EXPECT_FALSE(report.runReport(PL, P2, -1)) << c.what;
        ASSERT_EQ(messages.warnings.size(), 1u) << c.what;
        EXPECT_EQ(messages.warnings[0].rfind(c.message, 0), 0u) << narrow(messages.warnings[0]);
        EXPECT_FALSE(fs::exists(jobFile())) << c.what;
        EXPECT_FALSE(fs::exists(missing)) << c.what;
    }
    // A job that is handed over starts the generator; the refused ones did not.
    fs::create_directories(dir.file("server"));
    useSettings("[REPORTGENERATOR]\nWORKING_PATH=" + dir.file("server") + "\n");
    owu_ObjectExport report;
    report.clientMode = true;
    EXPECT_TRUE(report.runReport(PL, P2, -1));
    EXPECT_EQ(generatorStarts(1), "started [CLIENTMODE]\n");
}

TEST_F(ReportRun, AJobFileThatCannotBeReadIsKeptAndTheJobFails)
{
    std::ofstream(jobFile()) << "not a job file";
    Messages messages;
    owu_ObjectExport report;
    EXPECT_FALSE(runJob(report));
    EXPECT_EQ(readFile(jobFile()), "not a job file");
    EXPECT_EQ(messages.console,
              std::vector<std::wstring>{L"The report job could not be added to the job file of the report generator."});
}

TEST_F(ReportRun, TheUsageLogHasALineForEachReportWrittenDirectly)
{
    vc_DateTime::setTestTime(1709629622);  // 2024-03-05, whatever the time zone
    vc_Environment::setUserName(vc_String(L"tester"));
    const std::string log = dir.file("prj/REPORTS.LOG");
    const struct {
        const char* setting;
        bool logged;
    } cases[] = {{"LOG_REPORT_USAGE=ON\n", true}, {"LOG_REPORT_USAGE=OFF\n", false}, {"", false}};
    for (const auto& c : cases) {
        fs::remove(log);
        useSettings(c.setting);
        vc_Environment::setUserName(vc_String(L"tester"));
        owu_ObjectExport report;
        report.templateFile = vc_String(L"c:\\Reports\\Pipes\\START.tpl");
        report.documentTemplate = wide(writeFile(reportFolder() + "/list.txt", "$P_name$"));
        report.outputFile = wide(out("list.txt"));
        report.documentExtension = vc_String(L"txt");
        EXPECT_TRUE(report.runReport(PL, P2, 0)) << c.setting;
        EXPECT_EQ(readFile(out("list.txt")), "PLANT-1\n") << c.setting;
        EXPECT_EQ(readFile(log), c.logged ? "c:\\reports\\pipes\\start.tpl;txt;tester;2024-03-05\r\n" : "")
            << c.setting;
    }
    // Each report adds its line; without a definition file the document
    // template stands in, lower-cased too.
    useSettings("LOG_REPORT_USAGE=ON\n");
    vc_Environment::setUserName(vc_String(L"tester"));
    for (const wchar_t* definition : {L"c:\\R\\A.tpl", L""}) {
        owu_ObjectExport report;
        report.templateFile = vc_String(definition);
        report.documentTemplate = wide(writeFile(reportFolder() + "/List.TXT", "$P_name$"));
        report.outputFile = wide(out("list.txt"));
        report.documentExtension = vc_String(L"TXT");
        EXPECT_TRUE(report.runReport(PL, P2, 0));
    }
    std::string folder = reportFolder();
    std::transform(folder.begin(), folder.end(), folder.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(readFile(log), "c:\\r\\a.tpl;TXT;tester;2024-03-05\r\n" + folder + "/list.txt;TXT;tester;2024-03-05\r\n");

    // A report job writes no line.
    fs::remove(log);
    owu_ObjectExport job;
    EXPECT_TRUE(runJob(job));
    EXPECT_FALSE(fs::exists(log));
}

TEST_F(ReportRun, ASpreadsheetIsFilledTableByTable)
{
    for (bool furtherTables : {true, false}) {
        fs::remove(out("report.xlsx"));
        owu_ObjectExport report;
        defineTables(report, furtherTables);
        EXPECT_TRUE(report.runReport(PL, PL, 0));
        const std::vector<std::wstring> expected =
            furtherTables ? std::vector<std::wstring>{L"VOSKARE_SYS", L"Pipes", L"Weights", L"Counts"}
                          : std::vector<std::wstring>{L"VOSKARE_SYS", L"Pipes"};
        std::vector<std::wstring> names = sheetNames(out("report.xlsx"));
        std::sort(names.begin(), names.end());
        std::vector<std::wstring> sorted = expected;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(names, sorted) << furtherTables;
        for (const wchar_t* sheet : {L"Pipes", L"Weights", L"Counts"}) {
            if (!furtherTables && std::wstring(sheet) != L"Pipes")
                continue;
            EXPECT_EQ(sheettest::sheetCsv(out("report.xlsx"), sheet), kPipeRows) << narrow(sheet);
        }
        EXPECT_FALSE(ow_KernelState::instance().isWritingReportJob()) << "the report is over";
        EXPECT_EQ(ow_GlobalContext::instance().reportContainer(), nullptr);
    }
}

TEST_F(ReportRun, TheExtensionChoosesSpreadsheetOrWordOutput)
{
    const struct {
        const wchar_t* extension;
        bool spreadsheet;
    } cases[] = {{L"xls", true},   {L"XLSX", true}, {L"Xlsm", true}, {L"rtf", false},
                 {L"docx", false}, {L"txt", false}, {L"xl", false},  {L"", false}};
    for (const auto& c : cases) {
        const std::string what = narrow(c.extension);
        fs::remove(out("report.xlsx"));
        fs::remove(out("list.txt"));
        owu_ObjectExport report;
        defineTables(report, false);
        report.documentExtension = vc_String(c.extension);
        report.documentTemplate = wide(writeFile(reportFolder() + "/list.txt", "$P_name$"));
        // Each output writes its own file: the word-processor output the
        // filled template, the spreadsheet its workbook.
        report.outputFile = wide(out(c.spreadsheet ? "report.xlsx" : "list.txt"));
        if (c.spreadsheet)
            report.documentTemplate = vc_String();
        EXPECT_TRUE(report.runReport(PL, PL, 0)) << what;
        if (c.spreadsheet)
            EXPECT_EQ(sheettest::sheetCsv(out("report.xlsx"), L"Pipes"), kPipeRows) << what;
        else
            EXPECT_EQ(readFile(out("list.txt")), "PLANT-1\n") << what;
    }
}

TEST_F(ReportRun, AReportQueryReadsTheReportDocumentsListOnlyWithADocument)
{
    // The pipe E has no sub objects: the rows come from the document PL.
    owu_ObjectExport report;
    defineTables(report, false);
    report.query = vc_String(std::wstring(L"REPORT.") + vc_String(listtest::kChildren).wstr());
    EXPECT_TRUE(report.runReport(E, PL, 0));
    EXPECT_EQ(sheettest::sheetCsv(out("report.xlsx"), L"Pipes"), kPipeRows);

    // Without a document the whole text names a list of the object, which
    // the plant does not have: no table, no file.
    fs::remove(out("report.xlsx"));
    owu_ObjectExport without;
    defineTables(without, false);
    without.query = report.query;
    EXPECT_TRUE(without.runReport(PL, nullptr, 0));
    EXPECT_FALSE(fs::exists(out("report.xlsx")));
}

TEST_F(ReportRun, NoObjectNoReport)
{
    owu_ObjectExport report;
    report.reportJob = true;
    EXPECT_FALSE(report.runReport(nullptr, P2, -1));
    EXPECT_FALSE(fs::exists(jobFile()));
    EXPECT_EQ(valueOf(P2, "DOC_HASNOFILE"), L"0");
}

}  // namespace report_run_test
