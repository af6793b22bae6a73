// The database environment and the session: the INI file, the environment
// variables of the client, the front-end heap, opening the session on the
// definition database with the article and system databases, and closing it.

#include "db_test_support.h"

#include "PDOM.h"
#include "PError.h"
#include "PQuery.h"
#include "VSession.h"
#include "engine/admin.h"
#include "engine/profile.h"
#include "forked_child.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"
#include "vc_Environment.h"
#include "win_system.h"
#include "zel_String.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <optional>

using namespace dbtest;

namespace {

// How many zel_String objects the database stores.
class EnvironmentTest : public DbTest {};

// The message names the file looked for: the one VOSKARE_INI names, else
// voskare.ini in the configuration folder. (The child of the threadsafe
// death test runs the test again in a scratch folder of its own: the path
// is matched from that folder on.)
TEST_F(EnvironmentTest, WithoutTheIniFileTheProgramEndsWithItsMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct Case {
        std::optional<std::string> variable;
        std::string lookedFor;
    } cases[] = {{dir.file("missing.ini"), "/missing\\.ini"}, {std::nullopt, "/config/voskare/voskare\\.ini"}};
    for (const Case& c : cases) {
        ScopedEnv gone("VOSKARE_INI", c.variable);
        ScopedEnv configFolder("XDG_CONFIG_HOME", dir.file("config"));
        vc_Environment::reload();
        // The child that dies takes its scratch folder with it first.
        EXPECT_EXIT(
            {
                std::filesystem::remove_all(dir.path());
                db->initDatabaseEnvironment();
            },
            ::testing::ExitedWithCode(1), "File voskare\\.INI not found: /.*" + c.lookedFor)
            << c.lookedFor;
    }
    vc_Environment::reload();
}

// A file that is there but cannot be read is not reported as missing: the
// message says what is wrong with it.
TEST_F(EnvironmentTest, AnIniFileThatCannotBeReadIsSaidSoNotNotFound)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string large = dir.file("large.ini");
    writeBytes(large, "[GLOBAL]\n");
    ASSERT_EQ(::truncate(large.c_str(), (16 << 20) + 1), 0);
    const std::string folder = dir.file("folder.ini");
    ::mkdir(folder.c_str(), 0755);
    const std::string closed = dir.file("closed.ini");
    writeBytes(closed, "[GLOBAL]\n");
    ::chmod(closed.c_str(), 0);
    struct Case {
        std::string file;
        std::string said;
    };
    std::vector<Case> cases = {{large, "large\\.ini is larger than 16777216 bytes"},
                               {folder, "folder\\.ini is a folder"}};
    // The super-user reads any file: the case needs another user.
    if (::geteuid() != 0)
        cases.push_back({closed, "closed\\.ini cannot be opened: Permission denied"});
    for (const Case& c : cases) {
        ScopedEnv named("VOSKARE_INI", c.file);
        vc_Environment::reload();
        EXPECT_TRUE(vc_Environment::voskareInitFile().isEmpty());
        EXPECT_FALSE(vc_Environment::voskareInitFileProblem().isEmpty());
        EXPECT_EXIT(db->initDatabaseEnvironment(), ::testing::ExitedWithCode(1),
                    "File voskare\\.INI cannot be read: /.*" + c.said)
            << c.file;
    }
    vc_Environment::reload();
    EXPECT_TRUE(vc_Environment::voskareInitFileProblem().isEmpty()) << "the test's own INI file is read";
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

// What a user of the machine has: a home without profile folder, the
// machine's shared temporary folder, and nothing else that names one.
struct UserEnvironment {
    explicit UserEnvironment(const std::string& home, const std::string& sharedTmp)
        : home("HOME", home), tmpdir("TMPDIR", sharedTmp)
    {}
    ScopedEnv home;
    ScopedEnv tmpdir;
    ScopedEnv homeDrive{"HOMEDRIVE", std::nullopt};
    ScopedEnv homePath{"HOMEPATH", std::nullopt};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", std::nullopt};
    ScopedEnv cache{"XDG_CACHE_HOME", std::nullopt};
};

// The profile a user's fallback leaves in the user's own temporary folder.
std::string ownProfile(const std::string& home)
{
    return home + "/.cache/voskare/tmp/osc/plant.def.fe";
}

int64_t heapOf(const std::string& profileFile)
{
    o_fe_profile p = {};
    return odb::decodeFeProfile(readBytes(profileFile), p) ? p.heap_size : -1;
}

// The machine's temporary folder (world-writable, sticky) with the profile
// folder an earlier user's run left in it: a file nobody else may replace.
std::string sharedTmpWithAnEarlierProfile(const TempDir& dir)
{
    const std::string shared = dir.file("shared");
    ::mkdir(shared.c_str(), 0700);
    ::chmod(shared.c_str(), 01777);
    ::mkdir((shared + "/osc").c_str(), 0755);
    writeBytes(shared + "/osc/plant.def.fe", "earlier");
    ::chmod((shared + "/osc/plant.def.fe").c_str(), 0444);
    return shared;
}

// Two users in turn, each with a home of its own and the same shared TMPDIR:
// neither falls back into the shared folder, where the earlier file would
// refuse them, and the second never touches the first one's profile.
TEST_F(EnvironmentTest, TwoUsersOfOneMachineEachKeepTheirOwnProfile)
{
    const std::string shared = sharedTmpWithAnEarlierProfile(dir);
    const int64_t MB = 0x100000;
    const struct {
        const char* name;
        int heapMb;
    } users[] = {{"alice", 16}, {"bob", 48}};
    for (const auto& u : users) {
        SCOPED_TRACE(u.name);
        const std::string home = dir.file(u.name);
        ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
        UserEnvironment as(home, shared);
        rewriteIni("VERSANT_FE_HEAP_SIZE=" + std::to_string(u.heapMb) + "\n");
        const std::size_t errorsBefore = errorFile().size();
        EXPECT_TRUE(db->frontEndHeapSet(vc_String(L"plant.def"), 100));
        EXPECT_EQ(errorFile().substr(errorsBefore).find("Database error"), std::string::npos) << errorFile();
        EXPECT_EQ(heapOf(ownProfile(home)), u.heapMb * MB);
        // The process goes on with its home in the user's temporary folder.
        std::wstring homePath;
        EXPECT_TRUE(win::GetEnvironmentVariable(L"HOMEPATH", homePath));
        EXPECT_EQ(homePath, wintest::TempDir::widen(home + "/.cache/voskare/tmp/"));
    }
    // Bob's run left Alice's profile alone, and the shared folder untouched.
    EXPECT_EQ(heapOf(ownProfile(dir.file("alice"))), 16 * MB);
    EXPECT_EQ(readBytes(shared + "/osc/plant.def.fe"), "earlier");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared + "/osc"), {}), 1);
}

// Two real users: this process and a child that runs as "nobody". Only root
// can be two users; elsewhere the test above stands for it.
TEST_F(EnvironmentTest, ASecondUserIsNotStoppedByTheFirstUsersProfile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can run a second user";
    const uid_t nobody = 65534;
    // The second user must reach its own folders below the scratch folder.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);
    const std::string shared = sharedTmpWithAnEarlierProfile(dir);
    const std::string firstHome = dir.file("first");
    const std::string secondHome = dir.file("second");
    ASSERT_EQ(::mkdir(firstHome.c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(secondHome.c_str(), 0700), 0);
    ASSERT_EQ(::chown(secondHome.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(dir.file("voskare.ini").c_str(), 0644), 0);

    {
        UserEnvironment as(firstHome, shared);
        ASSERT_TRUE(db->frontEndHeapSet(vc_String(L"plant.def"), 100));
    }
    const std::string firstProfile = readBytes(ownProfile(firstHome));
    ASSERT_FALSE(firstProfile.empty());

    // Exit codes: 0 written, 1 refused, 3 the first user's profile was readable.
    testsupport::Child second([&](testsupport::Child&) {
        UserEnvironment as(secondHome, shared);
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(4);
        if (::access(ownProfile(firstHome).c_str(), R_OK) == 0)
            ::_exit(3);
        ::_exit(db->frontEndHeapSet(vc_String(L"plant.def"), 100) ? 0 : 1);
    });
    ASSERT_TRUE(second.started());
    EXPECT_EQ(second.join(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(ownProfile(secondHome).c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(readBytes(ownProfile(firstHome)), firstProfile);
    EXPECT_EQ(readBytes(shared + "/osc/plant.def.fe"), "earlier");
}

// Where the user has no temporary folder of their own, or its profile folder
// is open to others, the fallback is refused: reported once, the home
// variables put back, nothing written.
TEST_F(EnvironmentTest, AFallbackFolderOthersMayWriteIntoIsRefused)
{
    const struct {
        const char* cache;
        const char* loose;  // below the cache folder, made writable by all
        const char* said;
    } cases[] = {
        {"cache-tmp", "voskare/tmp", "no temporary folder of their own"},
        {"cache-osc", "voskare/tmp/osc", "others may write into it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loose);
        const std::string cache = dir.file(c.cache);
        ASSERT_TRUE(std::filesystem::create_directories(cache + "/" + c.loose));
        ASSERT_EQ(::chmod((cache + "/" + c.loose).c_str(), 0777), 0);
        UserEnvironment as(dir.file("home"), dir.file("nothere"));
        ScopedEnv cacheHome("XDG_CACHE_HOME", cache);
        ScopedEnv homePath("HOMEPATH", dir.file("home"));
        const std::size_t errorsBefore = errorFile().size();
        EXPECT_FALSE(db->frontEndHeapSet(vc_String(L"plant.def"), 100));
        const std::string errors = errorFile().substr(errorsBefore);
        EXPECT_NE(errors.find("Database error"), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.said), std::string::npos) << errors;
        std::wstring drive, path;
        EXPECT_FALSE(win::GetEnvironmentVariable(L"HOMEDRIVE", drive));
        EXPECT_TRUE(win::GetEnvironmentVariable(L"HOMEPATH", path));
        EXPECT_EQ(path, wintest::TempDir::widen(dir.file("home")));
        EXPECT_FALSE(std::filesystem::exists(cache + "/voskare/tmp/osc/plant.def.fe"));
    }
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

// The preparation refuses a definition database that does not exist or has
// no name (an INI file with an empty DEF_DB): the program ends, and with a
// failure, so that a script or program that started it does not go on as
// though it had done its work.
TEST_F(EnvironmentTest, ARefusedDefinitionDatabaseEndsTheProgramWithAFailure)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::filesystem::remove_all(dir.path());
            db->openSession();
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            db->setDefinitionDbName(vc_String());
            db->openSession();
        },
        ::testing::ExitedWithCode(1), "");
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
