#include "win_callstack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

__attribute__((noinline)) std::vector<win::StackFrame> captureHere()
{
    auto frames = win::CaptureStackFrames(0, 64);
    asm volatile("" ::: "memory");  // keeps the call from becoming a jump
    return frames;
}

TEST(CallStack, WalksFromTheCallerOutwardsWithNamesAndModules)
{
    ASSERT_TRUE(win::SymInitialize());
    const auto frames = captureHere();
    ASSERT_GE(frames.size(), 2u);
    std::string name;
    ASSERT_TRUE(win::SymFromAddr(frames[0].address, name));
    EXPECT_NE(name.find("captureHere"), std::string::npos) << name;
    // Frame addresses grow outwards on this machine's downward stack.
    EXPECT_LT(frames[0].frame, frames[1].frame);
    std::string module;
    EXPECT_TRUE(win::SymGetModuleName(frames[0].address, module));
    EXPECT_EQ(module.find('/'), std::string::npos);
}

TEST(CallStack, ReadsOnlyTheCallingThreadsStack)
{
    uint32_t local = 0x12345678;
    uint32_t word = 1;
    EXPECT_TRUE(win::ReadStackWord(reinterpret_cast<uintptr_t>(&local), word));
    EXPECT_EQ(word, 0x12345678u);
    auto heap = std::make_unique<uint32_t>(7);
    EXPECT_FALSE(win::ReadStackWord(reinterpret_cast<uintptr_t>(heap.get()), word));
    EXPECT_EQ(word, 0u);
    EXPECT_FALSE(win::ReadStackWord(0, word));
}

TEST(CallStack, LookupsFindNothingAfterCleanup)
{
    ASSERT_TRUE(win::SymInitialize());
    const auto frames = captureHere();
    ASSERT_FALSE(frames.empty());
    win::SymCleanup();
    std::string name = "x";
    EXPECT_FALSE(win::SymFromAddr(frames[0].address, name));
    EXPECT_TRUE(name.empty());
    EXPECT_TRUE(win::SymInitialize());
}

}  // namespace
