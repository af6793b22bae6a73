// The error manager's listener of a run: what it keeps, that every call still
// goes where it went before, and the lines a kept text makes in the log pane.

#include "VskrBench_test_support.h"

#include "VskrBenchErrors.h"
#include "ow_GlobalContext.h"
#include "zel_String.h"
#include "zel_UcString.h"

#include <cstdarg>
#include <regex>
#include <thread>

namespace benchtest {
namespace {

std::vector<std::wstring> wide(const std::vector<vc_String>& texts)
{
    std::vector<std::wstring> out;
    for (const vc_String& text : texts)
        out.push_back(text.wstr());
    return out;
}

// A manager of another kind, registered before the listener.
class RecordingManager : public zel_ErrorManager {
public:
    void reportFormatted(const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        vc_String text;
        text.formatV(format, args);
        va_end(args);
        calls.push_back(L"reportFormatted " + text.wstr());
    }
    void showText(const wchar_t* text) override { calls.push_back(std::wstring(L"showText ") + text); }
    bool askYesNo(zel_UcString question) override
    {
        calls.push_back(std::wstring(L"askYesNo ") + question.asWChar());
        return true;
    }
    void log(const zel_String& text) override
    {
        const std::string narrow = text.asChar();
        calls.push_back(L"log " + std::wstring(narrow.begin(), narrow.end()));
    }

    std::vector<std::wstring> calls;
};

class ErrorListenerTest : public BenchWorld {
protected:
    std::string errorFile() const { return readBytes(dir.file("prj/voskare.err")); }
    static std::string timeless(const std::string& errors)
    {
        return std::regex_replace(errors, std::regex(R"(\d{1,2}\.\d{1,2}\.\d{4} \d{1,2}:\d{1,2}:\d{1,2})"), "<time>");
    }

    // Reports and messages of every kind, and calls that are neither.
    static void reportSome()
    {
        zel_ReportScope manager;
        manager->reportFormatted(L"%s failed: %d", L"connect", 7);
        manager->messageFormatted(0, 0, L"message %d", 2);
        manager->reportDetail(zel_UcString(L"detail: "), L"the cause");
        manager->showNarrowText("narrow text");
        manager->askYesNo(zel_UcString(L"a question"));
        manager->waitText(L"progress");
        manager->reportWithUser(L"with user");
    }
};

// Without a manager before: each report or message kept once, in order;
// questions and progress not; the error file and the console as without
// the listener.
TEST_F(ErrorListenerTest, KeepsReportsAndWritesWhatThePlainManagerWrites)
{
    ::testing::internal::CaptureStdout();
    reportSome();
    const std::string consoleAlone = ::testing::internal::GetCapturedStdout();
    const std::string errorsAlone = errorFile();
    ::unlink(dir.file("prj/voskare.err").c_str());

    std::vector<vc_String> kept;
    ::testing::internal::CaptureStdout();
    {
        VskrBenchErrorListener listener;
        EXPECT_EQ(ow_GlobalContext::instance().errorManager(), &listener);
        reportSome();
        kept = listener.texts();
    }
    const std::string console = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(wide(kept), (std::vector<std::wstring>{L"connect failed: 7", L"message 2", L"detail: the cause",
                                                     L"narrow text", L"with user"}));
    ASSERT_NE(errorsAlone, "");
    EXPECT_EQ(timeless(errorFile()), timeless(errorsAlone));
    EXPECT_EQ(console, consoleAlone);
    EXPECT_EQ(ow_GlobalContext::instance().errorManager(), nullptr);
}

// A manager registered before gets every call, answers included, and is
// registered again when the listener ends.
TEST_F(ErrorListenerTest, ManagerRegisteredBeforeGetsEveryCall)
{
    RecordingManager before;
    ow_GlobalContext::instance().setErrorManager(&before);
    std::vector<vc_String> kept;
    bool answer = false;
    {
        VskrBenchErrorListener listener;
        zel_ReportScope manager;
        manager->reportFormatted(L"%s: %d", L"code", 12);
        manager->showText(L"shown");
        answer = manager->askYesNo(zel_UcString(L"go on?"));
        manager->log(zel_String("a log line"));
        kept = listener.texts();
    }
    EXPECT_EQ(ow_GlobalContext::instance().errorManager(), &before);
    ow_GlobalContext::instance().setErrorManager(nullptr);
    EXPECT_EQ(before.calls, (std::vector<std::wstring>{L"reportFormatted code: 12", L"showText shown",
                                                       L"askYesNo go on?", L"log a log line"}));
    EXPECT_TRUE(answer) << "the answer of the manager before";
    EXPECT_EQ(wide(kept), (std::vector<std::wstring>{L"code: 12", L"shown"}));
    EXPECT_EQ(errorFile(), "") << "the manager before decides what is written";
}

// Another thread's report reaches the manager before but is not the run's
// reason.
TEST_F(ErrorListenerTest, OtherThreadsReportsPassThroughUnkept)
{
    RecordingManager before;
    ow_GlobalContext::instance().setErrorManager(&before);
    std::vector<vc_String> kept;
    {
        VskrBenchErrorListener listener;
        std::thread other([] { zel_ReportScope()->showText(L"from elsewhere"); });
        other.join();
        zel_ReportScope()->showText(L"from here");
        kept = listener.texts();
    }
    ow_GlobalContext::instance().setErrorManager(nullptr);
    EXPECT_EQ(before.calls, (std::vector<std::wstring>{L"showText from elsewhere", L"showText from here"}));
    EXPECT_EQ(wide(kept), (std::vector<std::wstring>{L"from here"}));
}

TEST(LogLines, TextIsSplitAtItsLineBreaksWithoutEmptyLines)
{
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {L"", {}},
        {L"one line", {L"one line"}},
        {L"first\r\nsecond", {L"first", L"second"}},
        {L"first\n\nsecond\n", {L"first", L"second"}},
        {L"\r\n  indented\r", {L"  indented"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(wide(logLinesOf(vc_String(c.text))), c.lines);
    }
}

}  // namespace
}  // namespace benchtest
