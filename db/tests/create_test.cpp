// Creating databases with their profile, administrator account and system
// volumes; the administrator account of every database; the administrator a
// user is told about; the free space of a database.

#include "admin_test_support.h"

#include "NameValueList.h"
#include "PDOM.h"
#include "VSession.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "vc_Environment.h"
#include "zel_String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <utility>
#include <vector>

using namespace dbtest;

namespace {

using Users = std::vector<std::pair<std::string, bool>>;  // name, DBA

class CreateTest : public AdminTest {
protected:
    Users users(const std::string& database)
    {
        NameValueList options;
        options.add("-list", "");
        o_userdesc* list = nullptr;
        o_4b count = 0;
        dom->dbuser(database.c_str(), &options, &list, &count);
        Users result;
        for (o_4b i = 0; i < count; ++i)
            result.emplace_back(list[i].name, list[i].role == O_ROLE_DBA);
        std::free(list);
        return result;
    }
    void addUser(const std::string& database, const std::string& user, bool dba)
    {
        if (dba) {
            addDbaUser(database, user, "pw-" + user);
            return;
        }
        NameValueList options;
        options.add("-add", "");
        options.add("-n", user.c_str());
        options.add("-passwd", ("pw-" + user).c_str());
        o_userdesc* none = nullptr;
        o_4b count = 0;
        dom->dbuser(database.c_str(), &options, &none, &count);
    }
    std::vector<std::string> dataVolumes(const std::string& database)
    {
        NameValueList profile;
        db->readBackendProfile(name(database), &profile);
        std::vector<std::string> volumes;
        for (std::size_t i = 0; i < profile.size(); ++i)
            if (profile.name_at(i) == "datavol")
                volumes.push_back(profile.value_at(i));
        return volumes;
    }
    std::string osUser() const { return vc_Environment::userName().asChar(); }
};

TEST_F(CreateTest, ANewDatabaseHasItsProfileTheAdministratorAndTheOwner)
{
    const std::string database = local("made.prj");
    ASSERT_TRUE(db->createDatabase(name(database), nullptr, 0));
    EXPECT_TRUE(listed("made.prj"));

    NameValueList profile;
    db->readBackendProfile(name(database), &profile);
    EXPECT_STREQ(profile.find("sysvol"), "2047M\tsystem");
    EXPECT_STREQ(profile.find("transaction"), "200");
    EXPECT_TRUE(dataVolumes(database).empty());

    const Users expected = {{osUser(), true}, {"voskare", true}};
    EXPECT_EQ(users("made.prj"), expected);
    // The administrator logs in with the configured password.
    db->setDbaLogin();
    EXPECT_NO_THROW(VSession("tests", "made.prj", "tests", 0, 0, &std::set_terminate));
}

TEST_F(CreateTest, SystemVolumesCoverTheNeedBeyondTheFirstVolume)
{
    struct Case {
        uint32_t need;
        std::vector<std::string> volumes;
    };
    const Case cases[] = {
        {0, {}},
        {2047, {}},
        {2048, {"2047M\tsystem2"}},
        {5000, {"2047M\tsystem2", "2047M\tsystem3"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.need);
        const std::string database = "need" + std::to_string(n++) + ".prj";
        ASSERT_TRUE(db->createDatabase(name(database), nullptr, c.need));
        EXPECT_EQ(dataVolumes(database), c.volumes);
    }
}

TEST_F(CreateTest, GivenProfileSettingsAreWrittenAtCreation)
{
    NameValueList settings;
    settings.add("max_page_buffs", "4000");
    ASSERT_TRUE(db->createDatabase(name("tuned.prj"), &settings, 0));
    NameValueList profile;
    db->readBackendProfile(name("tuned.prj"), &profile);
    EXPECT_STREQ(profile.find("max_page_buffs"), "4000");
    EXPECT_STREQ(profile.find("sysvol"), "2047M\tsystem");
}

TEST_F(CreateTest, WithoutSchemaFileNothingIsCreated)
{
    setSchemaSetting(dir.file("missing.sch"));
    bool created = true;
    const std::string out = shown([&] { created = db->createDatabase(name("never.prj"), nullptr, 5000); });
    EXPECT_FALSE(created);
    EXPECT_NE(out.find("No valid schema file"), std::string::npos);
    EXPECT_FALSE(listed("never.prj"));
}

TEST_F(CreateTest, CreatingADatabaseTwiceFails)
{
    ASSERT_TRUE(db->createDatabase(name("twice.prj"), nullptr, 0));
    EXPECT_FALSE(db->createDatabase(name("twice.prj"), nullptr, 0));
    EXPECT_NE(errorFile().find("Database error"), std::string::npos);
}

TEST_F(CreateTest, TheAdministratorAccountIsAddedOnlyWhereItIsMissing)
{
    makeDatabase("plain.prj");
    EXPECT_TRUE(db->ensureDbaAccount(zel_String("plain.prj")));
    EXPECT_EQ(users("plain.prj"), (Users{{"voskare", true}}));
    EXPECT_TRUE(db->ensureDbaAccount(zel_String("plain.prj")));
    EXPECT_EQ(users("plain.prj").size(), 1u);

    // Listed under another role: left as it is.
    makeDatabase("other.prj");
    addUser("other.prj", "voskare", false);
    EXPECT_TRUE(db->ensureDbaAccount(zel_String("other.prj")));
    EXPECT_EQ(users("other.prj"), (Users{{"voskare", false}}));

    // A database that cannot be listed cannot take the account either.
    EXPECT_FALSE(db->ensureDbaAccount(zel_String("nothere.prj")));
}

TEST_F(CreateTest, WithoutAConfiguredPasswordNoAccountIsMadeAndNothingReported)
{
    makeDatabase("plain.prj");
    ::unsetenv("DBA_PASSWORD");
    EXPECT_FALSE(db->ensureDbaAccount(zel_String("plain.prj")));
    EXPECT_TRUE(users("plain.prj").empty());
    EXPECT_EQ(errorFile(), "");
    ::setenv("DBA_PASSWORD", kDbaPassword, 1);
}

TEST_F(CreateTest, ThePasswordNeverReachesAReport)
{
    // Adding fails (the database does not exist); the report says why, but
    // never with the password.
    db->ensureDbaAccount(zel_String("nothere.prj"));
    EXPECT_NE(errorFile().find("Database error"), std::string::npos);
    EXPECT_EQ(errorFile().find(kDbaPassword), std::string::npos);
}

TEST_F(CreateTest, TheAdministratorToNameIsOneOtherThanTheAccount)
{
    struct Case {
        const char* what;
        Users users;
        bool found;
        const char* name;
    };
    const Case cases[] = {
        {"only the account", {{"voskare", true}}, true, "voskare"},
        {"another after the account", {{"voskare", true}, {"anna", true}}, true, "anna"},
        {"another before the account", {{"bert", true}, {"voskare", true}}, true, "bert"},
        {"no administrator", {{"carl", false}}, false, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string database = "admins" + std::to_string(n++) + ".prj";
        makeDatabase(database);
        for (const auto& [user, dba] : c.users)
            addUser(database, user, dba);
        vc_String found(L"stale");
        EXPECT_EQ(db->findDbaUser(name(database), found), c.found);
        EXPECT_EQ(std::string(found.asChar()), c.name);
    }
    vc_String found(L"stale");
    EXPECT_FALSE(db->findDbaUser(name("nothere.prj"), found));
    EXPECT_EQ(std::string(found.asChar()), "");
}

TEST_F(CreateTest, FreeSpaceIsWhatTheVolumesLeave)
{
    ASSERT_TRUE(db->createDatabase(name("roomy.prj"), nullptr, 0));
    EXPECT_TRUE(db->hasDiskSpace(zel_String("roomy.prj")));
    NameValueList tiny;
    tiny.add("sysvol", "1M\tsystem");
    ASSERT_TRUE(db->createDatabase(name("tiny.prj"), &tiny, 0));
    EXPECT_FALSE(db->hasDiskSpace(zel_String("tiny.prj")));
}

}  // namespace
