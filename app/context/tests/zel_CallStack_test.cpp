#include "zel_CallStackLines.h"
#include "zel_ErrorReport.h"

#include "vc_StringPrint.h"

#include "win_thread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

namespace {

std::string utf8(const vc_String& text)
{
    return text.copyAsUTF8();
}

// A stack area whose words 1 and 2 lie where the first two parameters of a
// frame at `frame` are read.
struct FakeFrame {
    uint32_t words[8] = {0xAAAAAAAA, 0xBBBBBBBB, 1, 2, 0xDEADBEEF, 7, 8, 9};
    uintptr_t frame() const { return reinterpret_cast<uintptr_t>(&words[0]); }
};

struct FunctionCase {
    const char* name;
    const char* text;
};

class FunctionText : public testing::TestWithParam<FunctionCase> {};

TEST_P(FunctionText, ShowsParameterValuesFromTheStack)
{
    FakeFrame stack;
    EXPECT_EQ(utf8(callStackFunctionText(GetParam().name, stack.frame())), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FunctionText,
    testing::Values(FunctionCase{"f(int, int)", "f(int=0x00000001, int=0x00000002)"},
                    FunctionCase{"ns::g(char const*)", "ns::g(char const*=0x00000001)"},
                    FunctionCase{"h(void)", "h(void)"}, FunctionCase{"k()", "k()"},
                    FunctionCase{"Cls::run() const", "Cls::run() const"}, FunctionCase{"_start", "_start"},
                    FunctionCase{"(anonymous namespace)::m(int)", "(anonymous namespace)::m(int=0x00000001)"},
                    FunctionCase{"n(std::map<int, int>, long) const",
                                 "n(std::map<int, int>=0x00000001, long=0x00000002) const"},
                    FunctionCase{"p(int, int, int)", "p(int=0x00000001, int=0x00000002, int=0xDEADBEEF)"}),
    [](const testing::TestParamInfo<FunctionCase>& info) { return "Name" + std::to_string(info.index); });

TEST(CallStackLines, FunctionTextIsCutAt511Characters)
{
    FakeFrame stack;
    const std::string name = "f" + std::string(600, 'x');
    EXPECT_EQ(callStackFunctionText(name, stack.frame()).length(), 511);
}

TEST(CallStackLines, ParameterWordsOutsideTheStackReadAsZero)
{
    // No frame lies at address 0: the words cannot be read, and nothing is
    // read from there.
    EXPECT_EQ(utf8(callStackFunctionText("f(int)", 0)), "f(int=0x00000000)");
}

TEST(CallStackLines, LocationWithoutModuleIsTheAddress)
{
    EXPECT_EQ(utf8(callStackLocationText(0x10)), "0x00000010");
    EXPECT_EQ(utf8(callStackLocationText(0x1234567890ABCDEFull)), "0x90ABCDEF");
}

__attribute__((noinline)) void dumpFromNamedFunction(int first, int second)
{
    dumpCallStack();
    asm volatile("" ::"r"(first), "r"(second) : "memory");
}

TEST(CallStackDump, LinesFollowTheLayoutAndNameTheCaller)
{
    dumpFromNamedFunction(1, 2);
    const std::string text = utf8(callStackText());
    char first[64];
    std::snprintf(first, sizeof first, "Call stack info(thread=0x%X) : \r\n", win::GetCurrentThreadId());
    char last[64];
    std::snprintf(last, sizeof last, "Call stack info(thread=0x%X) finished", win::GetCurrentThreadId());
    ASSERT_EQ(text.rfind(first, 0), 0u) << text;
    ASSERT_GE(text.size(), std::strlen(last));
    EXPECT_EQ(text.substr(text.size() - std::strlen(last)), last);

    // The first frame is the caller of dumpCallStack, with its source line.
    const std::size_t lineStart = std::strlen(first);
    const std::string frame = text.substr(lineStart, text.find("\r\n", lineStart) - lineStart);
    EXPECT_THAT(
        frame,
        testing::MatchesRegex(
            "     .*zel_CallStack_test\\.cpp\\([0-9]+\\) : .*dumpFromNamedFunction\\(int=0x[0-9A-F]{8}, int=0x[0-9A-F]{8}\\)"));
    EXPECT_EQ(text.find("dumpCallStack"), std::string::npos) << "the dump leaves itself out";
}

TEST(CallStackDump, PendingTextBelongsToItsThread)
{
    dumpCallStack();
    ASSERT_FALSE(callStackText().isEmpty());
    bool otherEmpty = false;
    std::thread other([&] { otherEmpty = callStackText().isEmpty(); });
    other.join();
    EXPECT_TRUE(otherEmpty);
    clearCallStackText();
    EXPECT_TRUE(callStackText().isEmpty());
}

TEST(CallStackDump, SymbolsLoadAgainAfterRelease)
{
    dumpCallStack();
    releaseSymbols();
    dumpCallStack();
    EXPECT_NE(utf8(callStackText()).find("LoadAgainAfterRelease"), std::string::npos);
    clearCallStackText();
}

}  // namespace
