#include "zel_ErrorManager.h"

#include "app_test_support.h"

#include "PError.h"
#include "ow_GlobalContext.h"
#include "zel_ErrorReport.h"
#include "zel_LangInterface.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cstdarg>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using apptest::kStamp;
using apptest::ScopedEnv;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class ErrorManagerTest : public apptest::AppWorld {
protected:
    void SetUp() override
    {
        AppWorld::SetUp();
        ow_GlobalContext::instance().setErrorManager(nullptr);
        clearCallStackText();
    }
    void TearDown() override
    {
        ow_GlobalContext::instance().setErrorManager(nullptr);
        AppWorld::TearDown();
    }

    // Runs the report with the console captured; returns what it printed.
    std::string console(const std::function<void()>& report)
    {
        CaptureStdout();
        report();
        return GetCapturedStdout();
    }

    zel_ErrorManager manager;
};

// ---- the catch-site convention ------------------------------------------------------------

TEST_F(ErrorManagerTest, CaughtExceptionGoesToErrorFileAndConsoleThroughATemporaryManager)
{
    const std::string out = console([] { reportCaughtException("OUPDTMGR", 2889); });
    const std::string text = "Caught an error  ( OUPDTMGR / 2889 )";
    EXPECT_EQ(errorFile(), text + kStamp + "\r\n");
    EXPECT_EQ(out, text + "\r\n");
    EXPECT_EQ(ow_GlobalContext::instance().errorManager(), nullptr);
}

TEST_F(ErrorManagerTest, CaughtDatabaseErrorPlacesTheDescriptionWhereTheLanguageTextSays)
{
    const PError error(PError::LockConflict, "object locked by another session");
    console([&] { reportCaughtDatabaseError(error, "OCALCMGR", 77); });
    EXPECT_EQ(errorFile(), "Database error: object locked by another session  ( OCALCMGR / 77 )" + kStamp + "\r\n");
}

// With the texts the program ships, a database error in voskare.err carries
// the error's description, and the other catch report has a text of its own.
TEST_F(ErrorManagerTest, ShippedEnglishTextsPlaceTheDatabaseErrorsDescription)
{
    ScopedEnv folder{"VOSKARE_LANG_DIR", std::string(VOSKARE_LANG_SOURCE_DIR)};
    vc_String why;
    ASSERT_TRUE(zel_LangInterface::loadInstalled(vc_String(L"ENGLISH"), &why)) << why.asChar();
    const PError error(PError::LockConflict, "object locked by another session");
    console([&] { reportCaughtDatabaseError(error, "ODBASE", 88); });
    console([] { reportCaughtException("OUPDTMGR", 2889); });
    const std::string file = errorFile();
    EXPECT_THAT(file, testing::HasSubstr("object locked by another session  ( ODBASE / 88 )"));
    EXPECT_THAT(file, testing::Not(testing::HasSubstr("ERROR_IN_CATCH")));
}

TEST_F(ErrorManagerTest, CatchSitesUseARegisteredManagerAndLeaveItRegistered)
{
    struct Recorder : zel_ErrorManager {
        void reportFormatted(const wchar_t* format, ...) override
        {
            va_list args;
            va_start(args, format);
            vc_String text;
            text.formatV(format, args);
            va_end(args);
            seen.push_back(apptest::ascii(text));
        }
        std::vector<std::string> seen;
    } recorder;
    ow_GlobalContext::instance().setErrorManager(&recorder);
    reportCaughtException("OSTRING", 12);
    reportCaughtDatabaseError(vc_String(L"dirty_PERROR_CODE: 2901"), "OPERSOBJ", 779);
    EXPECT_THAT(recorder.seen, testing::ElementsAre("Caught an error  ( OSTRING / 12 )",
                                                    "Database error: dirty_PERROR_CODE: 2901  ( OPERSOBJ / 779 )"));
    EXPECT_EQ(ow_GlobalContext::instance().errorManager(), &recorder);
    EXPECT_EQ(errorFile(), "");
}

// A language text is data: its "%" signs are written as they are and never
// read arguments that are not there.
class PercentTexts : public ErrorManagerTest {
    std::string languageTexts() const override
    {
        return "ERROR_IN_CATCH=100% failed %d %n %s %x\n"
               "ERROR_IN_CATCH2=%d %n error %s then %s %%\n";
    }
};

TEST_F(PercentTexts, LanguageTextsWithPercentSignsAreWrittenAsTheyAre)
{
    const std::string out = console([] {
        reportCaughtException("OUNIT", 1);
        reportCaughtDatabaseError(vc_String(L"desc 50%"), "OUNIT", 2);
    });
    EXPECT_EQ(errorFile(), "100% failed %d %n %s %x  ( OUNIT / 1 )" + kStamp +
                               "\r\n"
                               "%d %n error desc 50% then %s %%  ( OUNIT / 2 )" +
                               kStamp + "\r\n");
    EXPECT_EQ(out, "100% failed %d %n %s %x  ( OUNIT / 1 )\r\n"
                   "%d %n error desc 50% then %s %%  ( OUNIT / 2 )\r\n");
}

// ---- error-file lines ----------------------------------------------------------------------

TEST_F(ErrorManagerTest, WriteErrorFileAddsUserMarkAndStampInParentheses)
{
    const std::string out = console([&] { manager.writeErrorFile(L"SYSWARNING_MULTIPECADDRAWING"); });
    EXPECT_EQ(errorFile(), "SYSWARNING_MULTIPECADDRAWING" + mark() + "  (" + kStamp + ")\r\n");
    EXPECT_EQ(out, "");
}

TEST_F(ErrorManagerTest, MissingComputerNameLeavesNothingBetweenAtAndBracket)
{
    ScopedEnv noComputer("COMPUTERNAME", std::nullopt);
    manager.writeErrorFile(L"W");
    EXPECT_EQ(errorFile(), "W [" + apptest::ascii(vc_Environment::userName()) + "@]  (" + kStamp + ")\r\n");
}

struct LineCase {
    const char* name;
    std::function<void(zel_ErrorManager&)> report;
    std::string fileLine;  // without the line end; empty: no line
    std::string console;
};

class ErrorLines : public ErrorManagerTest, public testing::WithParamInterface<LineCase> {};

TEST_P(ErrorLines, WriteTheirLinesByteForByte)
{
    const LineCase& c = GetParam();
    std::string fileLine = c.fileLine;
    for (std::size_t at; (at = fileLine.find("<mark>")) != std::string::npos;)
        fileLine.replace(at, 6, mark());
    for (std::size_t at; (at = fileLine.find("<stamp>")) != std::string::npos;)
        fileLine.replace(at, 7, kStamp);
    const std::string out = console([&] { c.report(manager); });
    EXPECT_EQ(errorFile(), fileLine.empty() ? "" : fileLine + "\r\n");
    EXPECT_EQ(out, c.console);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, ErrorLines,
    testing::Values(
        LineCase{"report", [](zel_ErrorManager& m) { m.report(zel_UcString(L"R1")); }, "R1<stamp>", ""},
        LineCase{"reportAndShow", [](zel_ErrorManager& m) { m.reportAndShow(zel_UcString(L"R2")); }, "R2<stamp>",
                 "R2\n"},
        LineCase{"reportDetail", [](zel_ErrorManager& m) { m.reportDetail(zel_UcString(L"R3"), L" detail"); },
                 "R3 detail<stamp>", "R3 detail\n"},
        LineCase{"reportWithUser", [](zel_ErrorManager& m) { m.reportWithUser(L"R4"); }, "R4<mark> (<stamp>)", "R4\n"},
        LineCase{"reportFormatted", [](zel_ErrorManager& m) { m.reportFormatted(L"%s=%d", L"count", 42); },
                 "count=42<stamp>", "count=42\r\n"},
        LineCase{"messageFormatted", [](zel_ErrorManager& m) { m.messageFormatted(1, 2, L"[%s]", L"msg"); },
                 "[msg]<stamp>", ""},
        LineCase{"showMessage", [](zel_ErrorManager& m) { m.showMessage(L"S1"); }, "", "S1\n"},
        LineCase{"showText", [](zel_ErrorManager& m) { m.showText(L"S2"); }, "", "S2\n"},
        LineCase{"showNarrowText", [](zel_ErrorManager& m) { m.showNarrowText("S3"); }, "", "S3\n"},
        LineCase{"showFormatted", [](zel_ErrorManager& m) { m.showFormatted(L"%d%%", 5); }, "", "5%\n"},
        LineCase{"waitProgress", [](zel_ErrorManager& m) { m.waitProgress(L"objects", 17); }, "", "17  objects\n"},
        LineCase{"beginWait", [](zel_ErrorManager& m) { m.beginWait(L"Title"); }, "", "Title\n"},
        LineCase{"confirm", [](zel_ErrorManager& m) { EXPECT_TRUE(m.confirm(zel_UcString(L"Sure?"), 0)); }, "",
                 "Sure?\n"},
        LineCase{"messageBox", [](zel_ErrorManager& m) { m.messageBox(L"Box", L"T", 0); }, "", "Box\n"},
        LineCase{"messageBoxWithoutText", [](zel_ErrorManager& m) { m.messageBox(nullptr, L"T", 0); }, "", ""},
        LineCase{"quietOperations",
                 [](zel_ErrorManager& m) {
                     m.showLockWait(L"x");
                     m.endLockWait();
                     m.showHintList();
                     m.clearErrorList();
                     EXPECT_EQ(m.hintText(), nullptr);
                 },
                 "", ""}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST_F(ErrorManagerTest, NonAsciiTextIsWrittenInTheAnsiCodePage)
{
    manager.report(zel_UcString(L"Pr\u00fcfung \u00e9"));
    EXPECT_EQ(errorFile(), "Pr\xC3\xBC"
                           "fung \xC3\xA9" +
                               kStamp + "\r\n");
}

TEST_F(ErrorManagerTest, LinesAreAppendedToAnExistingFile)
{
    apptest::writeBytes(prjFile("voskare.err"), "old\r\n");
    manager.report(zel_UcString(L"new"));
    EXPECT_EQ(errorFile(), "old\r\nnew" + kStamp + "\r\n");
}

TEST_F(ErrorManagerTest, FormattedReportsAreCutAtTheirLimits)
{
    const std::wstring longText(500, L'a');
    const std::string out = console([&] { manager.reportFormatted(L"%s", longText.c_str()); });
    EXPECT_EQ(errorFile(), std::string(199, 'a') + kStamp + "\r\n");
    EXPECT_EQ(out, std::string(199, 'a') + "\r\n");

    const std::wstring longer(3000, L'b');
    EXPECT_EQ(console([&] { manager.showFormatted(L"%s", longer.c_str()); }), std::string(1999, 'b') + "\n");
    manager.messageFormatted(0, 0, L"%s", longText.c_str());
    EXPECT_EQ(errorFile().size(), 2 * (199 + kStamp.size() + 2));
}

TEST_F(ErrorManagerTest, LogWritesOnlyWhileLoggingIsOn)
{
    manager.log(zel_String("quiet"));
    EXPECT_EQ(logFile(), "");
    EXPECT_EQ(manager.logging(), 0);
    manager.setLogging(1);
    manager.log(zel_String("loud"));
    EXPECT_EQ(logFile(), "loud\t(" + kStamp + ")\r\n");
    EXPECT_EQ(errorFile(), "");
}

TEST_F(ErrorManagerTest, AnUnwritableProjectFolderSkipsTheFileButNotTheConsole)
{
    // The project path names a file, so no error file can be made inside it.
    ScopedEnv badIni("VOSKARE_INI", dir.file("bad.ini"));
    apptest::writeBytes(dir.file("bad.ini"), "[GLOBAL]\nPRJ_PATH=" + dir.file("voskare.ini") + "\n");
    vc_Environment::reload();
    const std::string out = console([&] {
        manager.reportAndShow(zel_UcString(L"still shown"));
        reportCaughtException("OUNIT", 3);
    });
    EXPECT_EQ(out, "still shown\nCaught an error  ( OUNIT / 3 )\r\n");
}

// ---- questions ------------------------------------------------------------------------------

// Standard input read from a prepared text for the life of the object.
class ScopedStdin {
public:
    explicit ScopedStdin(const std::string& path)
    {
        std::fflush(stdin);
        m_saved = ::dup(0);
        const int fd = ::open(path.c_str(), O_RDONLY);
        ::dup2(fd, 0);
        ::close(fd);
        std::clearerr(stdin);
    }
    ~ScopedStdin()
    {
        ::dup2(m_saved, 0);
        ::close(m_saved);
        std::clearerr(stdin);
    }

private:
    int m_saved;
};

TEST_F(ErrorManagerTest, QuestionsGetFixedAnswersAndAskTextReadsOneLine)
{
    const std::string longLine(300, 'x');
    apptest::writeBytes(dir.file("input"), "my answer\r\n" + longLine + "\nrest\n");
    ScopedStdin input(dir.file("input"));
    EXPECT_FALSE(manager.askYesNo(zel_UcString(L"Delete?")));
    EXPECT_EQ(manager.askYesNoCancel(zel_UcString(L"Save?")), 0);
    vc_String answer;
    const std::string out = console([&] { EXPECT_TRUE(manager.askText(vc_String(L"Name?"), answer, 0)); });
    EXPECT_EQ(out, "Name?\n");
    EXPECT_EQ(answer, vc_String(L"my answer"));  // the questions before read nothing
    console([&] { manager.askText(vc_String(L"Long?"), answer, 0); });
    EXPECT_EQ(answer.length(), 256);
    console([&] { manager.askText(vc_String(L"Next?"), answer, 0); });
    EXPECT_EQ(answer, vc_String(L"rest"));
}

// ---- call stacks ------------------------------------------------------------------------------

std::vector<std::string> crlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the file ends with a whole line";
    return lines;
}

TEST_F(ErrorManagerTest, ReportWithCallStackWritesTheTextThenAFreshStack)
{
    const std::string out = console([&] { manager.reportWithCallStack(zel_UcString(L"OUNIT (line 5) failed")); });
    EXPECT_EQ(out, "OUNIT (line 5) failed\n");
    const std::vector<std::string> lines = crlfLines(errorFile());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "OUNIT (line 5) failed" + kStamp);
    EXPECT_THAT(lines[1], testing::MatchesRegex("Call stack info\\(thread=0x[0-9A-F]+\\) : "));
    EXPECT_THAT(lines.back(), testing::MatchesRegex("Call stack info\\(thread=0x[0-9A-F]+\\) finished"));
    EXPECT_TRUE(callStackText().isEmpty());
}

TEST_F(ErrorManagerTest, APendingStackIsWrittenOnceAndANewOneCollectedForTheNextReport)
{
    dumpCallStack();
    const vc_String pending = callStackText();
    ASSERT_FALSE(pending.isEmpty());
    manager.reportWithCallStackNarrow(zel_String("first"));
    manager.reportWithCallStackNarrow(zel_String("second"));
    const std::string text = errorFile();
    const std::string firstBlock = "first" + kStamp + "\r\n" + apptest::ascii(pending) + "\r\n";
    ASSERT_EQ(text.substr(0, firstBlock.size()), firstBlock);
    const std::string rest = text.substr(firstBlock.size());
    EXPECT_EQ(rest.rfind("second" + kStamp + "\r\nCall stack info(thread=0x", 0), 0u);
    EXPECT_NE(rest.find("finished\r\n"), std::string::npos);
}

TEST_F(ErrorManagerTest, APendingStackStaysWhenTheFileCannotBeOpened)
{
    ScopedEnv badIni("VOSKARE_INI", dir.file("bad.ini"));
    apptest::writeBytes(dir.file("bad.ini"), "[GLOBAL]\nPRJ_PATH=" + dir.file("voskare.ini") + "\n");
    vc_Environment::reload();
    console([&] { manager.reportWithCallStack(zel_UcString(L"no file")); });
    EXPECT_TRUE(callStackText().isEmpty()) << "a stack taken for the failed report is dropped";
    dumpCallStack();
    const vc_String pending = callStackText();
    console([&] { manager.reportWithCallStack(zel_UcString(L"no file")); });
    EXPECT_EQ(callStackText(), pending);
}

// ---- registration -----------------------------------------------------------------------------

TEST_F(ErrorManagerTest, OnlyATemporaryManagerUnregistersAndOnlyItself)
{
    ow_GlobalContext& context = ow_GlobalContext::instance();
    {
        zel_ErrorManager lasting(false);
        context.setErrorManager(&lasting);
    }
    EXPECT_NE(context.errorManager(), nullptr) << "a lasting manager leaves the registration alone";
    context.setErrorManager(nullptr);

    zel_ErrorManager registered(false);
    context.setErrorManager(&registered);
    delete new zel_ErrorManager(true);
    EXPECT_EQ(context.errorManager(), &registered);

    auto* temporary = new zel_ErrorManager(true);
    context.setErrorManager(temporary);
    delete temporary;
    EXPECT_EQ(context.errorManager(), nullptr);
}

TEST_F(ErrorManagerTest, ScopeWithoutCreationFindsNoManager)
{
    zel_ReportScope scope(false);
    EXPECT_FALSE(scope);
    EXPECT_EQ(scope.manager(), nullptr);
}

// ---- formatShort ---------------------------------------------------------------------------------

void shortText(zel_UcString& result, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    zel_ErrorManager::formatShort(format, args, result);
    va_end(args);
}

TEST_F(ErrorManagerTest, FormatShortKnowsOnlyIntegersAndTexts)
{
    zel_UcString result;
    shortText(result, L"n=%d s=%s %x%5d end%", -12, L"abc", 7);
    EXPECT_EQ(std::wstring(result.asWChar()), L"n=-12 s=abc d end");

    const std::wstring longPath = L"/" + std::wstring(29, L'a') + L"MIDDLE" + std::wstring(30, L'z');  // 66
    shortText(result, L"<%s>", longPath.c_str());
    EXPECT_EQ(std::wstring(result.asWChar()), L"</" + std::wstring(29, L'a') + L"..." + std::wstring(30, L'z') + L">");
    const std::wstring justShort = L"/" + std::wstring(62, L'q');
    shortText(result, L"%s", justShort.c_str());
    EXPECT_EQ(std::wstring(result.asWChar()), justShort);
}

// Only a file path is shortened, at its middle: a language text or a list
// of files (one to a line) placed in a message keeps what it says.
TEST_F(ErrorManagerTest, AMessageShortensOnlyALongFilePath)
{
    const std::wstring folder = L"/home/user/plant/projects/demo_prj_vm/demo01";
    const std::wstring sentence =
        L"The properties SUMOBJECT_QUANTITY and SUMOBJECT_TYPE of the sum object are not set.";
    const std::wstring files = L"\r\n" + folder + L"/Sheet 1.dwg\r\n" + folder + L"/Sheet 2.dwg";
    struct Case {
        const char* what;
        std::wstring argument;
        std::wstring shown;
    };
    const auto middle = [](const std::wstring& path) {
        return path.substr(0, 30) + L"..." + path.substr(path.size() - 30);
    };
    const std::wstring longPath = folder + L"/Sheet 1 of the flow.dwg";
    const std::wstring windowsPath = L"C:\\plant\\projects\\demo_prj_vm\\demo01\\drawings\\Sheet 1 of the flow.dwg";
    const std::wstring relativePath = L"projects/demo_prj_vm/demo01/drawings/flow_sheets/Sheet_1_of_the_flow.dwg";
    const Case cases[] = {
        {"a long path: 30, dots, 30", longPath, middle(longPath)},
        {"a long path of the other separator", windowsPath, middle(windowsPath)},
        {"a relative path without blanks", relativePath, middle(relativePath)},
        {"a language text, whole", sentence, sentence},
        {"a sentence naming a folder, whole", L"The folder of " + folder + L" could not be moved.",
         L"The folder of " + folder + L" could not be moved."},
        {"a list of files, whole", files, files},
        {"a short path, whole", L"/tmp/a.dwg", L"/tmp/a.dwg"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.argument.size() >= 64 || c.argument == L"/tmp/a.dwg") << c.what;
        EXPECT_EQ(shownMessageArgument(c.argument), c.shown) << c.what;
        zel_UcString result;
        shortText(result, L"[%s]", c.argument.c_str());
        EXPECT_EQ(std::wstring(result.asWChar()), L"[" + c.shown + L"]") << c.what;
    }
}

// A stored path joined to a folder of this machine ("/srv/prj" + "\demo01\Sheet 1") is shown in the one form of
// the machine; a path of one form, or a text that is no path, stays as it is.
TEST_F(ErrorManagerTest, AMessageShowsAMixedPathInOneForm)
{
    const vc_String text(L"The file \"%s\" is not on disk.");
    struct Case {
        const char* what;
        std::wstring argument;
        std::wstring shown;
    };
    const Case cases[] = {
        {"mixed, with a blank", L"/tmp/prj\\demo_prj_vm\\demo01\\Sheet 1", L"/tmp/prj/demo_prj_vm/demo01/Sheet 1"},
        {"mixed, without a blank", L"prj/demo01\\a.dwg", L"prj/demo01/a.dwg"},
        {"the machine's form", L"/tmp/prj/demo01/Sheet 1", L"/tmp/prj/demo01/Sheet 1"},
        {"the stored form alone", L"C:\\prj\\demo01\\a.dwg", L"C:\\prj\\demo01\\a.dwg"},
        {"a sentence with both signs", L"kg/m or a\\b in words", L"kg/m or a\\b in words"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownPathArgument(c.argument), c.shown) << c.what;
        EXPECT_EQ(placeArgument(text, vc_String(c.argument)).wstr(), L"The file \"" + c.shown + L"\" is not on disk.")
            << c.what;
        zel_UcString result;
        shortText(result, L"[%s]", c.argument.c_str());
        EXPECT_EQ(std::wstring(result.asWChar()), L"[" + c.shown + L"]") << c.what;
    }
}

TEST_F(ErrorManagerTest, FormatShortSkipsAnUnreadableTextAndReportsIt)
{
    zel_UcString result;
    const std::string out = console([&] { shortText(result, L"a%sb%d", static_cast<const wchar_t*>(nullptr), 3); });
    EXPECT_EQ(std::wstring(result.asWChar()), L"ab3");
    EXPECT_EQ(errorFile(), "Caught an error  ( OERRMGR / 1489 )" + kStamp + "\r\n");
}

// ---- threads ------------------------------------------------------------------------------------

// The benchmark worker and the user-interface thread report at the same time:
// every report arrives, each line whole.
TEST_F(ErrorManagerTest, ReportsFromSeveralThreadsAreNeitherLostNorSplit)
{
    constexpr int kThreads = 6;
    constexpr int kReports = 40;
    CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kReports; ++i) {
                if (i % 2 == 0) {
                    reportCaughtException("OTHREAD", t * 1000 + i);
                } else {
                    zel_ReportScope scope;
                    scope->writeErrorFile(std::wstring(100 + t, L'a' + t).c_str());
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(ow_GlobalContext::instance().errorManager(), nullptr);

    const std::vector<std::string> lines = crlfLines(errorFile());
    ASSERT_EQ(lines.size(), std::size_t(kThreads * kReports));
    int caught = 0;
    for (const std::string& line : lines) {
        if (line.rfind("Caught an error  ( OTHREAD / ", 0) == 0) {
            EXPECT_THAT(line, testing::MatchesRegex("Caught an error  \\( OTHREAD / [0-9]+ \\)5\\.3\\.2024 9:7:2"));
            ++caught;
        } else {
            const char letter = line[0];
            EXPECT_EQ(line, std::string(100 + (letter - 'a'), letter) + mark() + "  (" + kStamp + ")");
        }
    }
    EXPECT_EQ(caught, kThreads * kReports / 2);
    std::istringstream consoleLines(out);
    int consoleCount = 0;
    for (std::string line; std::getline(consoleLines, line); ++consoleCount)
        EXPECT_THAT(line, testing::MatchesRegex("Caught an error  \\( OTHREAD / [0-9]+ \\)\r"));
    EXPECT_EQ(consoleCount, kThreads * kReports / 2);
}

}  // namespace
