#include "win_registry.h"

#include "win_profile.h"
#include "win_test_support.h"
#include "win_thread.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

using wintest::readBytes;

// Every test gets its own configuration folder; the real home is never touched.
class Registry : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(dir.path().empty()); }
    std::string registryFile() const { return dir.file("config/voskare/registry.ini"); }

    wintest::TempDir dir;
    wintest::ScopedEnv home{"HOME", dir.file("home")};
    wintest::ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
};

TEST_F(Registry, LivesInTheUsersConfigurationFolder)
{
    EXPECT_EQ(win::UserConfigDirectory(), dir.wfile("config/voskare"));
    EXPECT_EQ(win::RegistryFilePath(), dir.wfile("config/voskare/registry.ini"));
}

TEST_F(Registry, FallsBackToDotConfigUnderHome)
{
    wintest::ScopedEnv unset("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(win::UserConfigDirectory(), dir.wfile("home/.config/voskare"));
    wintest::ScopedEnv relative("XDG_CONFIG_HOME", std::string("relative/dir"));
    EXPECT_EQ(win::UserConfigDirectory(), dir.wfile("home/.config/voskare")) << "relative paths are ignored";
}

TEST_F(Registry, ValuesSurviveARestart)
{
    ASSERT_TRUE(win::RegSetString(L"VSKRBench", L"DBNAME", L"plant.prj@host"));
    ASSERT_TRUE(win::RegSetString(L"VSKRBench", L"PRJNAME", L"Refinery \u00C4"));
    ASSERT_TRUE(win::RegSetString(L"", L"LAST_DOMAIN", L"Plant"));

    // A later program run sees only the file: read it with a fresh reader.
    win::Profile fresh;
    ASSERT_TRUE(fresh.Load(win::RegistryFilePath()));
    EXPECT_EQ(fresh.GetString(L"VSKRBench", L"DBNAME", L""), L"plant.prj@host");
    EXPECT_EQ(fresh.GetString(L"VSKRBench", L"PRJNAME", L""), L"Refinery \u00C4");
    EXPECT_EQ(fresh.GetString(L"", L"LAST_DOMAIN", L""), L"Plant");

    std::wstring value;
    EXPECT_TRUE(win::RegQueryString(L"vskrbench", L"dbname", value));
    EXPECT_EQ(value, L"plant.prj@host");
    EXPECT_EQ(readBytes(registryFile()),
              "LAST_DOMAIN=Plant\n[VSKRBench]\nDBNAME=plant.prj@host\nPRJNAME=Refinery \xC3\x84\n");
}

TEST_F(Registry, MissingValuesReadAsMissing)
{
    std::wstring value = L"stale";
    EXPECT_FALSE(win::RegQueryString(L"VSKRBench", L"LOOP", value)) << "no file yet";
    EXPECT_EQ(value, L"");
    ASSERT_TRUE(win::RegSetString(L"Other", L"x", L"1"));
    EXPECT_FALSE(win::RegQueryString(L"VSKRBench", L"LOOP", value));
    EXPECT_FALSE(win::RegDeleteValue(L"VSKRBench", L"LOOP"));
}

TEST_F(Registry, IntegersAreDecimalText)
{
    ASSERT_TRUE(win::RegSetInt(L"VSKRBench", L"LOOP", 15));
    int loop = 0;
    EXPECT_TRUE(win::RegQueryInt(L"VSKRBench", L"LOOP", loop));
    EXPECT_EQ(loop, 15);
    ASSERT_TRUE(win::RegSetInt(L"VSKRBench", L"NEG", -3));
    EXPECT_TRUE(win::RegQueryInt(L"VSKRBench", L"NEG", loop));
    EXPECT_EQ(loop, -3);

    for (const wchar_t* bad : {L"abc", L"12x", L"", L"99999999999"}) {
        ASSERT_TRUE(win::RegSetString(L"VSKRBench", L"LOOP", bad));
        loop = 77;
        EXPECT_FALSE(win::RegQueryInt(L"VSKRBench", L"LOOP", loop));
        EXPECT_EQ(loop, 77) << "a failed read leaves the variable";
    }
}

TEST_F(Registry, DeletedValuesAreGone)
{
    ASSERT_TRUE(win::RegSetString(L"S", L"a", L"1"));
    ASSERT_TRUE(win::RegSetString(L"S", L"b", L"2"));
    EXPECT_TRUE(win::RegDeleteValue(L"S", L"A"));
    std::wstring value;
    EXPECT_FALSE(win::RegQueryString(L"S", L"a", value));
    EXPECT_TRUE(win::RegQueryString(L"S", L"b", value));
}

TEST_F(Registry, TheFileIsPrivateToTheUser)
{
    ASSERT_TRUE(win::RegSetString(L"S", L"k", L"v"));
    struct stat st {};
    ASSERT_EQ(::stat(registryFile().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(Registry, RefusesNamesTheFileCannotHold)
{
    EXPECT_FALSE(win::RegSetString(L"S", L"k=v", L"x"));
    EXPECT_FALSE(win::RegSetString(L"S", L"k", L"line\nbreak"));
    std::wstring value;
    EXPECT_FALSE(win::RegQueryString(L"S", L"k", value));
}

TEST_F(Registry, ConcurrentWritersLoseNothing)
{
    const int perThread = 40;
    std::vector<std::unique_ptr<win::Thread>> writers;
    for (int t = 0; t < 3; ++t) {
        writers.push_back(std::make_unique<win::Thread>());
        writers.back()->Start([t]() -> uint32_t {
            for (int i = 0; i < perThread; ++i)
                if (!win::RegSetInt(L"W" + std::to_wstring(t), L"k" + std::to_wstring(i), i))
                    return 1;
            return 0;
        });
    }
    for (auto& writer : writers) {
        writer->Wait(0xFFFFFFFFu);
        EXPECT_EQ(writer->ExitCode(), 0u);
        writer->Join();
    }
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < perThread; ++i) {
            int value = -1;
            EXPECT_TRUE(win::RegQueryInt(L"W" + std::to_wstring(t), L"k" + std::to_wstring(i), value));
            EXPECT_EQ(value, i);
        }
}

}  // namespace
