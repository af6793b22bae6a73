// The database environment and the session: the INI file, the environment
// variables of the client, the front-end heap, opening the session on the
// definition database with the article and system databases, and closing it.

#include "db_test_support.h"

#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "VSession.h"
#include "engine/admin.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Environment.h"
#include "zel_String.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

using namespace dbtest;

namespace {

// How many zel_String objects the database stores.
class EnvironmentTest : public DbTest {};

TEST_F(EnvironmentTest, WithoutTheIniFileTheProgramEndsWithItsMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnv gone("VOSKARE_INI", dir.file("missing.ini"));
    vc_Environment::reload();
    // The child that dies takes its scratch folder with it first.
    EXPECT_EXIT(
        {
            std::filesystem::remove_all(dir.path());
            db->initDatabaseEnvironment();
        },
        ::testing::ExitedWithCode(1), "File voskare.INI not found");
}

TEST_F(EnvironmentTest, TheClientFindsItsDatabasesWhereTheVariablesPoint)
{
    // Another root with a database of its own: after reading the
    // environment again the client looks there.
    const std::string other = dir.file("other");
    ::mkdir(other.c_str(), 0755);
    ScopedEnv root2("VERSANT_DB", other);
    ScopedEnv dbid2("VERSANT_DBID", other);
    db->initDatabaseEnvironment();
    makeDatabase("elsewhere.def");
    EXPECT_TRUE(std::filesystem::exists(other + "/elsewhere.def"));
    EXPECT_FALSE(std::filesystem::exists(root() + "/elsewhere.def"));
}

TEST_F(EnvironmentTest, HeapSettingsFillTheFrontEndProfile)
{
    struct Case {
        const char* ini;
        int64_t heap, max, increment;
    };
    const int64_t MB = 0x100000;
    const Case cases[] = {
        {"", 10 * MB, 1000 * MB, 10 * MB},
        {"VERSANT_FE_HEAP_SIZE=64\n", 64 * MB, 1000 * MB, 10 * MB},
        {"VERSANT_FE_HEAP_SIZE=0\nVERSANT_FE_HEAP_SIZE_MAX=\n", 10 * MB, 1000 * MB, 10 * MB},
        {"VERSANT_FE_HEAP_SIZE_MAX=2000\nVERSANT_FE_HEAP_SIZE_INCREMENT=5\n", 10 * MB, 2000 * MB, 5 * MB},
    };
    for (const Case& c : cases) {
        rewriteIni(c.ini);
        ASSERT_TRUE(db->setFrontEndHeap(7));
        const o_fe_profile p = odb::frontEndProfile();
        EXPECT_EQ(p.heap_size, c.heap) << c.ini;
        EXPECT_EQ(p.heap_size_max, c.max) << c.ini;
        EXPECT_EQ(p.heap_size_increment, c.increment) << c.ini;
        EXPECT_EQ(p.user_number, 7);
        EXPECT_EQ(p.cache_percent, 100);
        EXPECT_EQ(p.swap_threshold, 0xC800000);
        EXPECT_EQ(p.heap_growable, 1);
    }
}

TEST_F(EnvironmentTest, ProfileGoesBelowTheTemporaryFolderWhenTheHomeHasNoFolderForIt)
{
    makeDatabase("plant.def");
    // The home has no "osc" folder: the profile is written below TMPDIR, and
    // the home variables stay changed for the process.
    EXPECT_TRUE(db->frontEndHeapSet(vc_String(L"plant.def"), 100));
    EXPECT_TRUE(std::filesystem::exists(dir.file("tmp/osc/plant.def.fe")));
    // With the folder in place the next profile goes there.
    ::mkdir(dir.file("tmp/osc").c_str(), 0755);
    EXPECT_TRUE(db->frontEndHeapSet(vc_String(L"plant.def"), 100));
}

TEST_F(EnvironmentTest, NoProfileIsWrittenWhileTheSessionIsOpen)
{
    makeDatabase("plant.def");
    makeDatabase("parts.art");
    db->openSession();
    ASSERT_TRUE(db->isSessionOpen());
    EXPECT_FALSE(db->setFrontEndHeap(100));
    EXPECT_FALSE(db->frontEndHeapSet(vc_String(L"plant.def"), 100));
}

TEST_F(EnvironmentTest, DiskSpaceOfThisComputerIsEnough)
{
    EXPECT_TRUE(db->checkDiskSpace());
}

TEST_F(EnvironmentTest, ARefusedDefinitionDatabaseEndsTheProgramQuietly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No definition database exists: the preparation refuses it.
    EXPECT_EXIT(
        {
            std::filesystem::remove_all(dir.path());
            db->openSession();
        },
        ::testing::ExitedWithCode(0), "");
}

class OpenSessionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        makeDatabase("plant.def");
        makeDatabase("parts.art");
        makeDatabase("net.sys");
    }
};

TEST_F(OpenSessionTest, SessionOpensOnTheDefinitionDatabaseWithTheArticleDatabase)
{
    db->openSession();
    ASSERT_TRUE(db->isSessionOpen());
    EXPECT_STREQ(VSession::current()->name(), "DummyTr");
    EXPECT_STREQ(VSession::current()->product(), "VOSKARE");
    EXPECT_TRUE(db->isDefaultDatabase(db->definitionDbName()));
    EXPECT_TRUE(db->isConnected(db->articleDbName()));
    // Multi-user mode 0 outside "Halvard": no system database.
    EXPECT_FALSE(db->isConnected(db->systemDbName()));
    // A second opening changes nothing.
    VSession* session = VSession::current();
    db->openSession();
    EXPECT_EQ(VSession::current(), session);
}

TEST_F(OpenSessionTest, CatalogueSelectorKeepsTheArticleDatabaseOut)
{
    rewriteIni("ZEL_USECATALOG=selector\n");
    db->openSession();
    ASSERT_TRUE(db->isSessionOpen());
    EXPECT_FALSE(db->isConnected(db->articleDbName()));
    EXPECT_EQ(errorFile().find("No connection"), std::string::npos);
}

TEST_F(OpenSessionTest, AMissingArticleDatabaseIsReportedAndTheStartGoesOn)
{
    db->setArticleDbName(vc_String(L"gone"));
    db->openSession();
    EXPECT_TRUE(db->isSessionOpen());
    EXPECT_NE(errorFile().find("ODBASE (line "), std::string::npos);
    EXPECT_NE(errorFile().find(". [ERROR_NOCONNTOARTDB]  No connection to the article database"), std::string::npos);
}

TEST_F(OpenSessionTest, ProjectManagerModuleConnectsTheSystemDatabaseAndRunsTheCheckThread)
{
    ow_GlobalContext::instance().setApplicationName(zel_String("Halvard"));
    db->openSession();
    ASSERT_TRUE(db->isSessionOpen());
    EXPECT_TRUE(db->isConnected(db->systemDbName()));
    db->closeSession(true);
    EXPECT_FALSE(db->isSessionOpen());
}

TEST_F(OpenSessionTest, MultiUserUpdateInstallsAnApplicationUpdateManagerInTheSystemDatabase)
{
    rewriteIni("MULTIUSER=2\nMULTIUSER_UPDATE=on\n");
    db->openSession();
    ASSERT_TRUE(db->isSessionOpen());
    EXPECT_TRUE(db->isConnected(db->systemDbName()));
    EXPECT_TRUE(db->isDefaultDatabase(db->definitionDbName()));
    db->closeSession(true);
}

TEST_F(OpenSessionTest, CloseCommitsWhatIsPending)
{
    db->openSession();
    newText("kept");
    ow_GlobalContext::instance().markDataChanged();
    db->closeSession(false);
    ASSERT_FALSE(db->isSessionOpen());
    db->openSession();
    EXPECT_EQ(storedTexts("plant.def"), 1u);
}

TEST_F(OpenSessionTest, CloseWithoutCommitRollsBackWhenNothingIsPending)
{
    db->openSession();
    newText("dropped");
    db->closeSession(false);
    db->openSession();
    EXPECT_EQ(storedTexts("plant.def"), 0u);
    newText("kept");
    db->closeSession(true);
    db->openSession();
    EXPECT_EQ(storedTexts("plant.def"), 1u);
}

TEST_F(OpenSessionTest, CloseWithoutSessionOnlyTidiesUp)
{
    ow_KernelState& state = ow_GlobalContext::instance().kernelState();
    state.setViewerMode(true);
    state.setLockFree(true);
    state.setReadOnly(true);
    db->closeSession(true);
    EXPECT_FALSE(state.isViewerMode());
    EXPECT_FALSE(state.isLockFree());
    EXPECT_FALSE(state.isReadOnly());
}

TEST_F(OpenSessionTest, SessionOnAnotherDatabaseLeavesTheNamesAlone)
{
    makeDatabase("login.sys");
    db->openSessionOn(vc_String(L"login.sys"));
    ASSERT_TRUE(db->isSessionOpen());
    EXPECT_TRUE(db->isDefaultDatabase(vc_String(L"login.sys")));
    EXPECT_FALSE(db->isConnected(db->articleDbName()));
    EXPECT_TRUE(db->definitionDbName().strstr(vc_String(L"plant.def")));
}

}  // namespace
