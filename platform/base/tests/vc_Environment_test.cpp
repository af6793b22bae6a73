#include "vc_Environment.h"
#include "vc_EnvironmentScope.h"

#include "vc_StringPrint.h"
#include "vc_TokenString.h"
#include "win_system.h"
#include "win_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

using wintest::ScopedEnv;
using wintest::TempDir;
using wintest::writeBytes;

vc_String w(const std::string& ascii)
{
    return vc_String(ascii.c_str());
}

// Every test runs against its own folders: the real home and configuration
// are never read or written, and the environment is read afresh.
class Environment : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        ::mkdir(dir.file("config").c_str(), 0755);
        ::mkdir(dir.file("config/voskare").c_str(), 0755);
        ::mkdir(dir.file("suite").c_str(), 0755);
        vc_Environment::reload();
    }
    void TearDown() override { vc_Environment::reload(); }

    // Writes the suite INI file and points VOSKARE_INI at it.
    void useIni(const std::string& text, mode_t mode = 0644)
    {
        writeBytes(iniPath(), text);
        ::chmod(iniPath().c_str(), mode);
        iniVar.emplace("VOSKARE_INI", iniPath());
        vc_Environment::reload();
    }
    std::string iniPath() const { return dir.file("suite/voskare.ini"); }

    TempDir dir;
    ScopedEnv home{"HOME", dir.file("home")};
    ScopedEnv config{"XDG_CONFIG_HOME", dir.file("config")};
    ScopedEnv data{"XDG_DATA_HOME", dir.file("data")};
    ScopedEnv tmp{"TMPDIR", dir.path()};
    ScopedEnv noIni{"VOSKARE_INI", std::nullopt};
    // The caller's administrator password, wherever it comes from, is not ours.
    ScopedEnv noPassword{"DBA_PASSWORD", std::nullopt};
    ScopedEnv noPasswordFile{"DBA_PASSWORD_FILE", std::nullopt};
    std::optional<ScopedEnv> iniVar;
};

const char* const kIni = "; the suite's configuration\r\n"
                         "[GLOBAL]\r\n"
                         "DEFAULT_DOMAIN=Plant\r\n"
                         "LANGUAGE=GERMAN\r\n"
                         "SYS_DB=voskare.sys\r\n"
                         "ONLY_GLOBAL=from global\r\n"
                         "BOTH=global value\r\n"
                         "EMPTY_IN_SECTION=global value\r\n"
                         "MULTIUSER=1\r\n"
                         "\r\n"
                         "[Plant]\r\n"
                         "BOTH=plant value\r\n"
                         "EMPTY_IN_SECTION=\r\n"
                         "PRJ_PATH=/projects/plant\\\r\n"
                         "FAST_RELEASE_OBJECT_COUNT=250\r\n"
                         "RELEASE_OBJECTS_DURING_REPORT=ON\r\n"
                         "\r\n"
                         "[Piping]\r\n"
                         "BOTH=piping value\r\n"
                         "MULTIUSER=2\r\n"
                         "UNIT_SYSTEM=IMPERIAL\r\n"
                         "RELEASE_SYS_OBJECTS=ON\r\n"
                         "FAST_RELEASE_OBJECT_COUNT=-1\r\n";

TEST_F(Environment, TheIniFileIsNamedByVoskareIni)
{
    useIni(kIni);
    EXPECT_EQ(vc_Environment::voskareInitFile(), w(iniPath()));
}

TEST_F(Environment, WithoutVoskareIniTheUsersConfigurationFolderServes)
{
    EXPECT_EQ(vc_Environment::voskareInitFile(), vc_String()) << "no file anywhere";
    writeBytes(dir.file("config/voskare/voskare.ini"), "[GLOBAL]\nLANGUAGE=FRENCH\n");
    vc_Environment::reload();
    EXPECT_EQ(vc_Environment::voskareInitFile(), w(dir.file("config/voskare/voskare.ini")));
    EXPECT_EQ(vc_Environment::language(), L"FRENCH");
}

TEST_F(Environment, AMissingNamedFileIsNotReplacedByAnother)
{
    writeBytes(dir.file("config/voskare/voskare.ini"), "[GLOBAL]\n");
    ScopedEnv named("VOSKARE_INI", dir.file("suite/missing.ini"));
    vc_Environment::reload();
    EXPECT_EQ(vc_Environment::voskareInitFile(), vc_String()) << "the caller must stop, not use another file";
}

TEST_F(Environment, LookupGoesSectionThenGlobalThenProcessThenBuiltIn)
{
    useIni(kIni);
    ScopedEnv processBoth("BOTH", std::string("process value"));
    ScopedEnv processOnly("ONLY_PROCESS", std::string("from process"));
    vc_Environment::setEnvSection(L"Plant");

    struct Case {
        const char* name;
        const wchar_t* value;
    } cases[] = {
        {"BOTH", L"plant value"},          {"both", L"plant value"},     // names compare without case in the file
        {"ONLY_GLOBAL", L"from global"},   {"EMPTY_IN_SECTION", L""},    // an empty entry still counts
        {"ONLY_PROCESS", L"from process"}, {"DBA_ACCOUNT", L"voskare"},  // built-in default
        {"NOWHERE_AT_ALL", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vc_Environment::getEnvironment(c.name), c.value) << c.name;
}

TEST_F(Environment, TheChosenSectionDecides)
{
    useIni(kIni);
    vc_Environment::setEnvSection(L"piping");
    EXPECT_EQ(vc_Environment::actualSection(), L"piping");
    EXPECT_EQ(vc_Environment::getEnvironment(L"BOTH"), L"piping value");
    EXPECT_EQ(vc_Environment::multiUser(), vc_MultiUserUpdate);
    EXPECT_EQ(vc_Environment::getUnitSystem(), 1);
    EXPECT_EQ(vc_Environment::releaseSysObjects(), 1);
    EXPECT_EQ(vc_Environment::fastReleaseObjectCount(), -1);
    EXPECT_FALSE(vc_Environment::releaseObjectsDuringReport());

    vc_Environment::setEnvSection(L"Plant");
    EXPECT_EQ(vc_Environment::multiUser(), vc_MultiUser) << "from [GLOBAL]";
    EXPECT_EQ(vc_Environment::getUnitSystem(), 0);
    EXPECT_EQ(vc_Environment::releaseSysObjects(), 0);
    EXPECT_EQ(vc_Environment::fastReleaseObjectCount(), 250);
    EXPECT_TRUE(vc_Environment::releaseObjectsDuringReport());

    vc_Environment::setEnvSection(L"Unknown");
    EXPECT_EQ(vc_Environment::getEnvironment(L"BOTH"), L"global value") << "a missing section leaves [GLOBAL]";
}

TEST_F(Environment, NoSectionChosenMeansTheDefaultDomain)
{
    useIni(kIni);
    vc_Environment::setEnvSection(L"");
    EXPECT_EQ(vc_Environment::actualSection(), L"Plant");
    EXPECT_EQ(vc_Environment::getEnvironment(L"BOTH"), L"plant value");

    useIni("[GLOBAL]\nBOTH=global\n[DEFAULT]\nBOTH=default section\n");
    EXPECT_EQ(vc_Environment::actualSection(), L"DEFAULT");
    EXPECT_EQ(vc_Environment::getEnvironment(L"BOTH"), L"default section");
}

TEST_F(Environment, SwitchesAndModesReadForgivingly)
{
    struct Case {
        const char* text;
        int multiUser;
        int release;
    } cases[] = {
        {"0", 0, 0},   {"1", 1, 1},   {"2", 2, 2},   {"3", 0, 3}, {"on", 1, 1},
        {"OFF", 0, 0}, {" 2 ", 2, 2}, {"two", 0, 0}, {"", 0, 0},
    };
    for (const Case& c : cases) {
        useIni(std::string("[GLOBAL]\nMULTIUSER=") + c.text + "\nRELEASE_SYS_OBJECTS=" + c.text + "\n");
        EXPECT_EQ(vc_Environment::multiUser(), c.multiUser) << "'" << c.text << "'";
        EXPECT_EQ(vc_Environment::releaseSysObjects(), c.release) << "'" << c.text << "'";
    }
}

TEST_F(Environment, UnitSystemIsImperialOnlyForImperial)
{
    for (auto [text, expected] : {std::pair{"IMPERIAL", 1}, {"METRIC", 0}, {"imperial", 0}, {"", 0}}) {
        useIni(std::string("[GLOBAL]\nUNIT_SYSTEM=") + text + "\n");
        EXPECT_EQ(vc_Environment::getUnitSystem(), expected) << text;
    }
}

TEST_F(Environment, PathsComeWithoutTrailingSeparator)
{
    useIni(kIni);
    vc_Environment::setEnvSection(L"Plant");
    EXPECT_EQ(vc_Environment::prjPath(), L"/projects/plant");
    EXPECT_EQ(vc_Environment::rootPath(), w(dir.file("suite"))) << "the INI file's folder";
    EXPECT_EQ(vc_Environment::globalCfgPath(), w(dir.file("suite/config")));
    EXPECT_EQ(vc_Environment::configPath(), w(dir.file("suite/config")));
    EXPECT_EQ(vc_Environment::defaultPath(), w(dir.file("suite/config"))) << "the global configuration";
    EXPECT_EQ(vc_Environment::tempPath(), w(dir.path()));
    EXPECT_EQ(vc_Environment::schemaFile(), w(dir.file("suite/voskare.sch")));

    useIni("[GLOBAL]\nROOT_PATH=/opt/voskare/\nGLOBAL_CFG_PATH=/etc/voskare\nCONFIG_PATH=/etc/voskare/plant\n"
           "TEMP_PATH=/var/tmp/voskare\nSCHEMA_FILE=/opt/voskare/schema/v5.sch\nDEFAULT_PATH=/srv/voskare/defaults/\n");
    EXPECT_EQ(vc_Environment::defaultPath(), L"/srv/voskare/defaults");
    EXPECT_EQ(vc_Environment::rootPath(), L"/opt/voskare");
    EXPECT_EQ(vc_Environment::globalCfgPath(), L"/etc/voskare");
    EXPECT_EQ(vc_Environment::configPath(), L"/etc/voskare/plant");
    EXPECT_EQ(vc_Environment::tempPath(), L"/var/tmp/voskare");
    EXPECT_EQ(vc_Environment::schemaFile(), L"/opt/voskare/schema/v5.sch");
}

// Files of fixed or chosen names go into the temporary folder only when it
// is the user's own and writable; else into the user's own temporary folder
// (TMPDIR here, the test's own folder).
TEST_F(Environment, FilesOfChosenNamesGoIntoATemporaryFolderOfTheUsersOwn)
{
    const struct {
        const char* folder;
        mode_t mode;
        bool taken;  // TEMP_PATH itself is the answer
    } cases[] = {
        {"own", 0700, true},
        {"shared", 01777, false},
        {"group", 0770, false},
        {"shut", 0500, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string folder = dir.file(c.folder);
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
        useIni("[GLOBAL]\nTEMP_PATH=" + folder + "/\n");
        EXPECT_EQ(vc_Environment::ownTempPath(), c.taken ? w(folder) : w(dir.path()));
    }
}

TEST_F(Environment, WithoutAProjectPathTheUsersDataFolderIsMadeAndUsed)
{
    useIni("[GLOBAL]\n");
    const vc_String path = vc_Environment::prjPath();
    EXPECT_EQ(path, w(dir.file("data/voskare")));
    struct stat st {};
    EXPECT_EQ(::stat(dir.file("data/voskare").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode)) << "so that error and result files are not lost";
}

TEST_F(Environment, NamesAndDatabases)
{
    useIni(kIni);
    EXPECT_EQ(vc_Environment::language(), L"GERMAN");
    EXPECT_EQ(vc_Environment::sysdbName(), L"voskare.sys");
    EXPECT_EQ(vc_Environment::articledbName(), L"");
    EXPECT_FALSE(vc_Environment::defaultHost().isEmpty()) << "the host name when none is configured";
    EXPECT_FALSE(vc_Environment::userName().isEmpty());
    {
        ScopedEnv computer("COMPUTERNAME", std::string("PLANT-PC"));
        EXPECT_EQ(vc_Environment::computerName(), L"PLANT-PC");
    }
    useIni("[GLOBAL]\n");
    EXPECT_EQ(vc_Environment::language(), L"ENGLISH");
}

TEST_F(Environment, TheUserNameTheProgramSetsLastsUntilAReload)
{
    useIni(kIni);
    const vc_String account = win::GetUserName();
    EXPECT_EQ(vc_Environment::userName(), account);
    vc_Environment::setUserName(vc_String(L"anna"));
    EXPECT_EQ(vc_Environment::userName(), L"anna");
    vc_Environment::setUserName(vc_String());
    EXPECT_EQ(vc_Environment::userName(), L"") << "set empty, the name is empty";
    vc_Environment::reload();
    EXPECT_EQ(vc_Environment::userName(), account);
}

TEST_F(Environment, PerUserValuesSurviveAReload)
{
    useIni(kIni);
    EXPECT_EQ(vc_Environment::getRegUserVar(L"VSKRBench", L"DBNAME"), L"") << "missing reads as empty";
    ASSERT_TRUE(vc_Environment::setRegUserVar(L"VSKRBench", L"DBNAME", L"plant.prj@node"));
    ASSERT_TRUE(vc_Environment::setRegUserVar(L"", L"LAST_DOMAIN", L"Piping"));
    vc_Environment::reload();
    EXPECT_EQ(vc_Environment::getRegUserVar(L"VSKRBench", L"DBNAME"), L"plant.prj@node");

    // The start-up selects the section the user worked in last.
    vc_Environment::setEnvSection(vc_Environment::getRegUserVar(L"", L"LAST_DOMAIN"));
    EXPECT_EQ(vc_Environment::getEnvironment(L"BOTH"), L"piping value");
    struct stat st {};
    EXPECT_EQ(::stat(dir.file("config/voskare/registry.ini").c_str(), &st), 0);
}

TEST_F(Environment, FavouriteTypesAreTheUsersOwnList)
{
    EXPECT_EQ(vc_Environment::getFavoritTypes().wordNumber(), 0) << "none at first";
    EXPECT_FALSE(vc_Environment::isFavoritType(L"ZEL-PUMP"));

    // Stored as a "," list whatever the caller's separator; empty words are dropped.
    ASSERT_TRUE(vc_Environment::setFavoritTypes(vc_TokenString(L"ZEL-PUMP;;ZEL-VALV", L";")));
    EXPECT_EQ(vc_Environment::getRegUserVar(L"ObjectManager", L"FAVORITTYPES"), L"ZEL-PUMP,ZEL-VALV");
    vc_Environment::reload();
    const vc_TokenString favourites = vc_Environment::getFavoritTypes();
    EXPECT_EQ(favourites.token(), L",");
    EXPECT_EQ(favourites, L"ZEL-PUMP,ZEL-VALV");

    struct Case {
        const wchar_t* type;
        bool favourite;
    };
    const Case cases[] = {
        {L"ZEL-PUMP", true},  {L"ZEL-VALV", true},
        {L"ZEL-PIPE", false}, {L"zel-pump", false},  // type codes compare exactly
        {L"ZEL-PUM", false},                         // a whole word, not a part of one
        {L"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vc_Environment::isFavoritType(c.type), c.favourite) << vc_String(c.type).copyAsUTF8();

    // A list written by another program counts at the next question.
    ASSERT_TRUE(vc_Environment::setRegUserVar(L"ObjectManager", L"FAVORITTYPES", L"ZEL-PIPE"));
    EXPECT_TRUE(vc_Environment::isFavoritType(L"ZEL-PIPE"));
    EXPECT_FALSE(vc_Environment::isFavoritType(L"ZEL-PUMP"));
    ASSERT_TRUE(vc_Environment::setFavoritTypes(vc_TokenString(L"", L",")));
    EXPECT_FALSE(vc_Environment::isFavoritType(L"ZEL-PIPE"));
}

class DbaPassword : public Environment {};

TEST_F(DbaPassword, IsNotTakenFromASharedIniFile)
{
    useIni("[GLOBAL]\nDBA_ACCOUNT=dba\nDBA_PASSWORD=secret\n", 0644);
    EXPECT_EQ(vc_Environment::dbaAccount(), L"dba");
    EXPECT_EQ(vc_Environment::dbaPassword(), L"");
    EXPECT_EQ(vc_Environment::getEnvironment(L"DBA_PASSWORD"), L"");
}

TEST_F(DbaPassword, IsTakenFromAPrivateIniFile)
{
    useIni("[GLOBAL]\nDBA_PASSWORD=secret\n", 0600);
    EXPECT_EQ(vc_Environment::dbaPassword(), L"secret");
    EXPECT_EQ(vc_Environment::getEnvironment(L"DBA_PASSWORD"), L"secret");
}

TEST_F(DbaPassword, ComesFromTheProcessEnvironment)
{
    useIni("[GLOBAL]\n");
    ScopedEnv password("DBA_PASSWORD", std::string("from env"));
    EXPECT_EQ(vc_Environment::dbaPassword(), L"from env");
}

TEST_F(DbaPassword, ComesFromAPrivatePasswordFileOnly)
{
    writeBytes(dir.file("pw"), "file secret\r\nsecond line\r\n");
    ::chmod(dir.file("pw").c_str(), 0600);
    useIni("[GLOBAL]\nDBA_PASSWORD_FILE=" + dir.file("pw") + "\n");
    EXPECT_EQ(vc_Environment::dbaPassword(), L"file secret");

    ::chmod(dir.file("pw").c_str(), 0644);
    EXPECT_EQ(vc_Environment::dbaPassword(), L"") << "others could read it";
}

TEST_F(Environment, FilesWithAnExtension)
{
    const std::string sets = dir.file("suite/ConfigSets");
    ::mkdir(sets.c_str(), 0755);
    for (const char* name : {"b.cons", "A.CONS", "c.cons.bak", "cons", "d.txt"})
        writeBytes(sets + "/" + name, "");
    ::mkdir((sets + "/folder.cons").c_str(), 0755);

    const vc_String folder = w(sets);
    std::vector<vc_String> files = vc_Environment::getFilesWithExtension(folder, L"cons");
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], folder + L"\\A.CONS");
    EXPECT_EQ(files[1], folder + L"\\b.cons");
    EXPECT_EQ(vc_Environment::getFilesWithExtension(folder, L".CONS").size(), 2u);
    EXPECT_TRUE(vc_Environment::getFilesWithExtension(w(dir.file("missing")), L"cons").empty());
    EXPECT_TRUE(vc_Environment::getFilesWithExtension(L"", L"cons").empty());
    EXPECT_TRUE(vc_Environment::isModuleActive(files[0]));
}

TEST_F(Environment, ReloadReadsAChangedFile)
{
    useIni("[GLOBAL]\nLANGUAGE=GERMAN\n");
    EXPECT_EQ(vc_Environment::language(), L"GERMAN");
    writeBytes(iniPath(), "[GLOBAL]\nLANGUAGE=ENGLISH\n");
    EXPECT_EQ(vc_Environment::language(), L"GERMAN") << "read once until reloaded";
    vc_Environment::reload();
    EXPECT_EQ(vc_Environment::language(), L"ENGLISH");
}

TEST_F(Environment, ManyThreadsReadWhileTheSectionChanges)
{
    useIni(kIni);
    std::atomic<bool> wrong{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                vc_String both = vc_Environment::getEnvironment(L"BOTH");
                if (both != L"plant value" && both != L"piping value")
                    wrong = true;
            }
        });
    for (int i = 0; i < 200; ++i)
        vc_Environment::setEnvSection(i % 2 ? L"Plant" : L"Piping");
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_FALSE(wrong.load());
}

}  // namespace

TEST_F(Environment, AValueSetForAScopeComesFirstAndGoesWithIt)
{
    useIni(kIni);
    ScopedEnv process{"SCOPED_ONLY", std::string("from process")};
    const auto get = [](const wchar_t* name) { return std::string(vc_Environment::getEnvironment(name).asChar()); };
    {
        vc_EnvironmentScope outer(vc_String(L"BOTH"), vc_String(L"-1"));
        EXPECT_EQ(get(L"BOTH"), "-1") << "before the INI file";
        {
            vc_EnvironmentScope inner(vc_String(L"BOTH"), vc_String(L"inner"));
            EXPECT_EQ(get(L"BOTH"), "inner");
        }
        EXPECT_EQ(get(L"BOTH"), "-1");
        vc_EnvironmentScope process2(vc_String(L"SCOPED_ONLY"), vc_String(L""));
        EXPECT_EQ(get(L"SCOPED_ONLY"), "") << "before the process environment, also when empty";
    }
    EXPECT_EQ(get(L"BOTH"), "plant value");
    EXPECT_EQ(get(L"SCOPED_ONLY"), "from process");
}
