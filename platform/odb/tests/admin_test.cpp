// Database administration through PDOM: the database list, making, creating
// and removing databases, the tools' options, users and the login, profiles,
// volumes and free space, front-end profiles and the environment record.

#include "NameValueList.h"
#include "PDOM.h"
#include "PError.h"
#include "VSession.h"
#include "engine/admin.h"
#include "engine/dbid_registry.h"
#include "engine/profile.h"
#include "engine/schema_file.h"
#include "engine/store.h"
#include "odb_admin.h"
#include "odb_fixture.h"
#include "store_test_support.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using odbtest::errorOf;

std::string descriptionOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const PError& e) {
        return e.description();
    }
    return std::string();
}

std::string osUser()
{
    const passwd* pw = ::getpwuid(::getuid());
    return pw && pw->pw_name ? pw->pw_name : std::to_string(::getuid());
}

o_userInfo loginOf(const std::string& user, const std::string& password)
{
    o_userInfo info = {};
    std::strncpy(info.user, user.c_str(), sizeof info.user - 1);
    std::strncpy(info.password, password.c_str(), sizeof info.password - 1);
    return info;
}

class AdminTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "odb_admin_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
        m_dom = std::make_unique<PDOM>(0, nullptr);
        m_dom->setdbpath(m_root.c_str());
        m_dom->setdbidpath(m_root.c_str());
    }
    void TearDown() override
    {
        const o_userInfo none = {};
        o_setuserlogin(&none);
        m_session.reset();
        m_dom.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }

    // Makes and creates a database as the system does.
    void make(const std::string& name, bool create = true)
    {
        m_dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", name.c_str());
        if (create)
            m_dom->utility(O_UTIL_CREATEDB, "", name.c_str());
    }
    void remove(const std::string& name)
    {
        m_dom->utility(O_UTIL_STOPDB, "", name.c_str());
        m_dom->utility(O_UTIL_REMOVEDB, "-rmdir", name.c_str());
    }
    void open(const std::string& name)
    {
        m_session = std::make_unique<VSession>("DummyTr", name.c_str(), "VOSKARE", 0x800000, 0, nullptr);
    }
    void close() { m_session.reset(); }

    std::vector<o_dblistdesc> list(const char* db, const char* options)
    {
        o_dblistdesc* records = reinterpret_cast<o_dblistdesc*>(1);
        const o_4b n = m_dom->dblist(db, options, &records, nullptr);
        std::vector<o_dblistdesc> out;
        if (n == 0) {
            EXPECT_EQ(records, nullptr);
        }
        for (o_4b i = 0; i < n; ++i)
            out.push_back(records[i]);
        std::free(records);
        return out;
    }
    std::vector<std::string> names(const std::vector<o_dblistdesc>& records)
    {
        std::vector<std::string> out;
        for (const o_dblistdesc& r : records)
            out.push_back(r.dbname);
        return out;
    }

    // Every byte the installation keeps on disk.
    std::string allFileBytes() const
    {
        std::string bytes;
        for (const auto& e : std::filesystem::recursive_directory_iterator(m_root)) {
            if (!e.is_regular_file())
                continue;
            std::ifstream in(e.path(), std::ios::binary);
            bytes.append(std::istreambuf_iterator<char>(in), {});
        }
        return bytes;
    }

    std::string m_root;
    std::unique_ptr<PDOM> m_dom;
    std::unique_ptr<VSession> m_session;
};

}  // namespace

// --- databases --------------------------------------------------------------------------------------

TEST_F(AdminTest, DatabaseIsListedFromMakingUntilRemoval)
{
    const std::string host = odb::localHostName();
    EXPECT_TRUE(list("sys", "-all").empty());

    make("plant.prj");
    std::vector<o_dblistdesc> one = list(nullptr, "-d plant.prj");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(std::string(one[0].dbname), "plant.prj@" + host);
    EXPECT_GT(one[0].dbid, 0);
    EXPECT_EQ(one[0].dbtype, O_DB_GROUP);
    EXPECT_EQ(std::string(one[0].owner), odb::currentUserName());
    EXPECT_STREQ(one[0].version, m_dom->sysvers());
    EXPECT_GT(std::strlen(one[0].created), 10u);
    EXPECT_EQ(names(list("sys", "-all")), std::vector<std::string>{"plant.prj@" + host});

    // The id is the registry's, and the database file carries it.
    odb::DbidRegistry reg(m_root);
    ASSERT_TRUE(reg.lookup("plant.prj"));
    EXPECT_EQ(reg.lookup("plant.prj")->dbid, one[0].dbid);
    EXPECT_EQ(odb::Store::open(m_root, "plant.prj")->dbid(), one[0].dbid);

    remove("plant.prj");
    EXPECT_TRUE(list(nullptr, "-d plant.prj").empty());
    EXPECT_TRUE(list("sys", "-all").empty());
    EXPECT_FALSE(reg.lookup("plant.prj"));
    EXPECT_FALSE(std::filesystem::exists(m_root + "/plant.prj"));
    EXPECT_EQ(errorOf([&] { remove("plant.prj"); }), PError::NoSuchDatabase);
}

TEST_F(AdminTest, MadeDatabaseCanBeConnectedOnlyOnceCreated)
{
    make("half", false);
    EXPECT_EQ(list(nullptr, "-d half").size(), 1u);
    EXPECT_EQ(errorOf([&] { open("half"); }), PError::NoSuchDatabase);
    EXPECT_EQ(errorOf([&] { m_dom->utility(O_UTIL_MAKEDB, "-g", "half"); }), PError::BadArgument);

    m_dom->utility(O_UTIL_CREATEDB, "", "half");
    // Created already: nothing left to do (another process making the same
    // database may have been first).
    m_dom->utility(O_UTIL_CREATEDB, "", "half");
    open("half");
    EXPECT_STREQ(m_dom->get_default_db(), "half");
}

// A make killed on its way leaves its registration unfinished; the next make
// or creation settles it, whichever step the kill came after, and the
// database can be made (or is there) as if the kill had not happened.
TEST_F(AdminTest, AMakeInterruptedAtAnyStepIsSettledByTheNextOne)
{
    enum class Left { Registration, FileWithoutState, WholeDatabase };
    struct Case {
        const char* what;
        Left left;
        bool stillThere;  // the killed make's database is finished and kept
    };
    const Case cases[] = {
        {"killed after taking the id", Left::Registration, false},
        {"killed after making the file", Left::FileWithoutState, true},
        {"killed before registering the whole database", Left::WholeDatabase, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "killed" + std::to_string(int(c.left));
        uint16_t id = 0;
        {
            odb::DbidRegistry reg(m_root);
            id = reg.reserve(name, "group", 1, "", m_root);
            if (c.left != Left::Registration)
                odb::Store::createAt(m_root, name, id, "");
            if (c.left == Left::WholeDatabase)
                odb::Store::openAt(m_root, name, "")->writeMeta("adm_state", "made");
            // Unfinished: the name is not registered yet.
            EXPECT_FALSE(reg.lookup(name));
            EXPECT_FALSE(reg.lookup(id));
            EXPECT_EQ(reg.unfinished().size(), 1u);
        }
        // The next program makes another database first.
        make("other" + std::to_string(int(c.left)));
        odb::DbidRegistry reg(m_root);
        EXPECT_TRUE(reg.unfinished().empty());
        EXPECT_EQ(bool(reg.lookup(name)), c.stillThere);
        EXPECT_EQ(odb::databaseExists(m_root, name), c.stillThere);
        if (c.stillThere) {
            EXPECT_EQ(reg.lookup(name)->dbid, id);
            EXPECT_EQ(errorOf([&] { make(name, false); }), PError::BadArgument);
            // Made, not created yet; the make the kill cut short is finished
            // with its default profile.
            EXPECT_EQ(errorOf([&] { open(name); }), PError::NoSuchDatabase);
            if (c.left == Left::FileWithoutState) {
                EXPECT_FALSE(odb::Store::open(m_root, name)->profile(O_BACKEND_PROFILE).empty());
            }
            m_dom->utility(O_UTIL_CREATEDB, "", name.c_str());
        } else {
            make(name);
        }
        open(name);
        close();
    }
}

// Creating a database settles an interrupted make of it as well: the
// generators make a database only when its file is missing, then create it,
// so a file the kill left without its state must become a whole database.
TEST_F(AdminTest, CreatingADatabaseWhoseMakeWasInterruptedFinishesIt)
{
    for (const bool withState : {false, true}) {
        const std::string name = withState ? "late1" : "late0";
        SCOPED_TRACE(name);
        {
            odb::DbidRegistry reg(m_root);
            const uint16_t id = reg.reserve(name, "group", 1, "", m_root);
            odb::Store::createAt(m_root, name, id, "");
            if (withState)
                odb::Store::openAt(m_root, name, "")->writeMeta("adm_state", "made");
        }
        m_dom->utility(O_UTIL_CREATEDB, "", name.c_str());
        EXPECT_EQ(list(nullptr, ("-d " + name).c_str()).size(), 1u);
        open(name);
        close();
    }
}

// A registration that outlived its file (removed by hand, or left by an older
// release) names the repair; removing the database clears it.
TEST_F(AdminTest, ARegistrationWithoutItsFileNamesTheRepair)
{
    make("lost");
    std::filesystem::remove_all(m_root + "/lost");
    const std::string said = descriptionOf([&] { open("lost"); });
    EXPECT_NE(said.find("is registered"), std::string::npos) << said;
    EXPECT_NE(said.find("removedb"), std::string::npos) << said;
    EXPECT_EQ(errorOf([&] { open("lost"); }), PError::NoSuchDatabase);
    m_dom->utility(O_UTIL_REMOVEDB, "", "lost");
    make("lost");
    open("lost");
}

// Several programs starting at once each make and create the databases they
// miss (the demo generator and the benchmark do so): every one of them
// succeeds, and each database is made once.
TEST_F(AdminTest, ProcessesMakingTheSameDatabasesAtOnceAllSucceed)
{
    std::vector<std::string> databases;
    for (int round = 0; round < 3; ++round)
        for (const char* name : {"plant.def", "parts.art", "net.sys"})
            databases.push_back(std::to_string(round) + name);
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < 8; ++i) {
        children.push_back(odb::test::forkChild([&] {
            ::close(go[1]);
            char c;
            (void)!::read(go[0], &c, 1);  // all start when the pipe closes
            for (const std::string& db : databases) {
                if (!odb::findDatabase(db)) {
                    try {
                        m_dom->utility(O_UTIL_MAKEDB, "-g -nofeprofile", db.c_str());
                    } catch (const PError& e) {
                        // Another program was first: fine, once the database is there.
                        if (!odb::databaseExists(m_root, db)) {
                            std::fprintf(stderr, "making %s: %s\n", db.c_str(), e.description());
                            return 1;
                        }
                    }
                }
                try {
                    m_dom->utility(O_UTIL_CREATEDB, "", db.c_str());
                } catch (const PError& e) {
                    std::fprintf(stderr, "creating %s: %s\n", db.c_str(), e.description());
                    return 2;
                }
            }
            return 0;
        }));
    }
    ::close(go[0]);
    ::close(go[1]);
    for (pid_t child : children)
        EXPECT_EQ(odb::test::waitChild(child), 0);
    odb::DbidRegistry reg(m_root);
    EXPECT_EQ(reg.list().size(), databases.size());
    for (const std::string& db : databases) {
        open(db);  // made and created
        close();
    }
}

TEST_F(AdminTest, RemovalIsRefusedWhileTheDatabaseIsInUse)
{
    make("busy");
    open("busy");
    EXPECT_EQ(errorOf([&] { m_dom->utility(O_UTIL_STOPDB, "", "busy"); }), PError::DatabaseInUse);
    EXPECT_EQ(errorOf([&] { m_dom->utility(O_UTIL_REMOVEDB, "-rmdir", "busy"); }), PError::DatabaseInUse);
    EXPECT_EQ(list(nullptr, "-d busy").size(), 1u);
    EXPECT_TRUE(odb::databaseExists(m_root, "busy"));

    close();
    remove("busy");
    EXPECT_TRUE(list(nullptr, "-d busy").empty());
}

TEST_F(AdminTest, ListAnswersEachOption)
{
    make("a.prj");
    make("b.def");
    m_dom->utility(O_UTIL_MAKEDB, "-p -nofeprofile", "c.prj");  // made only, personal
    odb::Store::create(m_root, "legacy", 777);                  // a database the registry does not know
    const std::string host = odb::localHostName();

    // The names come back with the node the caller asked for.
    const std::vector<o_dblistdesc> all = list("sys@localhost", "-all");
    EXPECT_EQ(names(all),
              (std::vector<std::string>{"a.prj@localhost", "b.def@localhost", "c.prj@localhost", "legacy@localhost"}));
    EXPECT_EQ(all[2].dbtype, O_DB_PERSONAL);
    EXPECT_EQ(all[3].dbid, 777);
    for (const o_dblistdesc& r : all)
        EXPECT_GT(r.dbid, 0) << r.dbname;

    EXPECT_EQ(names(list("sys", " -all ")),
              (std::vector<std::string>{"a.prj@" + host, "b.def@" + host, "c.prj@" + host, "legacy@" + host}));
    const std::vector<o_dblistdesc> dir = list(("@" + host).c_str(), "-dir");
    EXPECT_EQ(names(dir), names(list("sys", "-all")));
    for (const o_dblistdesc& r : dir)
        EXPECT_EQ(r.dbid, -1) << r.dbname;

    EXPECT_EQ(names(list(nullptr, "-d a.prj@127.0.0.1")), std::vector<std::string>{"a.prj@127.0.0.1"});
    // This machine's databases are never listed as another machine's.
    EXPECT_EQ(errorOf([&] { list("sys@srv1", "-all"); }), PError::NoSuchDatabase);
    EXPECT_EQ(errorOf([&] { list(nullptr, "-d a.prj@srv2"); }), PError::NoSuchDatabase);
    EXPECT_EQ(list(nullptr, "-d legacy")[0].dbid, 777);
    EXPECT_TRUE(list(nullptr, "-d nothere").empty());

    for (const char* bad : {"", "-x", "-d", "-d  ", "-all -dir", "-alll"})
        EXPECT_EQ(errorOf([&] { list("sys", bad); }), PError::BadArgument) << "\"" << bad << "\"";
    EXPECT_EQ(errorOf([&] { list(nullptr, "-d -rf"); }), PError::BadArgument);

    // The records come in one block from the caller's allocator.
    static int calls = 0;
    o_dblistdesc* records = nullptr;
    ASSERT_EQ(m_dom->dblist("sys", "-all", &records,
                            [](std::size_t n) {
                                ++calls;
                                return std::malloc(n);
                            }),
              4);
    EXPECT_EQ(calls, 1);
    std::free(records);
}

TEST_F(AdminTest, ToolsRefuseOptionsTheyDoNotTake)
{
    make("db");
    const struct {
        o_4b kind;
        const char* options;
        const char* db;
        int error;
    } cases[] = {
        {O_UTIL_MAKEDB, "-g -p", "x", PError::BadArgument},
        {O_UTIL_MAKEDB, "-g -g", "x", PError::BadArgument},
        {O_UTIL_MAKEDB, "-x", "x", PError::BadArgument},
        {O_UTIL_MAKEDB, "-g", "-x", PError::BadArgument},  // a name read as an option
        {O_UTIL_MAKEDB, "-g", "", PError::BadArgument},
        {O_UTIL_CREATEDB, "-i", "db", PError::BadArgument},
        {O_UTIL_CREATEDB, "", "nothere", PError::NoSuchDatabase},
        {O_UTIL_REMOVEDB, "-f", "db", PError::BadArgument},
        {O_UTIL_STOPDB, "now", "db", PError::BadArgument},
        {O_UTIL_STOPDB, "", "nothere", PError::NoSuchDatabase},
        {O_UTIL_ADDVOL, "-n v -p .\\v", "db", PError::BadArgument},
        {O_UTIL_ADDVOL, "-n v -p .\\v -s 12X", "db", PError::BadArgument},
        {O_UTIL_ADDVOL, "-n v -p .\\v -s 0M", "db", PError::BadArgument},
        {O_UTIL_ADDVOL, "-n v -n w -p .\\v -s 1M", "db", PError::BadArgument},
        {O_UTIL_ADDVOL, "-n -v -p .\\v -s 1M", "db", PError::BadArgument},
        {O_UTIL_DBUSER, "-frobnicate", "db", PError::BadArgument},
        {O_UTIL_DBUSER, "", "db", PError::BadArgument},
        {5, "", "db", PError::NotSupported},
        {99, "", "db", PError::NotSupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { m_dom->utility(c.kind, c.options, c.db); }), c.error)
            << "kind " << c.kind << " \"" << c.options << "\" on \"" << c.db << "\"";
    // Nothing was made on the way.
    EXPECT_EQ(names(list("sys", "-all")), std::vector<std::string>{"db@" + odb::localHostName()});
}

// --- users and the login -------------------------------------------------------------------------------

TEST_F(AdminTest, UsersAreAddedCheckedAtConnectionAndRemoved)
{
    make("plant");
    m_dom->utility(O_UTIL_DBUSER, "-add -P", "plant");
    m_dom->utility(O_UTIL_DBUSER, "-add -n voskare -passwd s3cret pw -role DBA", "plant");  // a blank inside
    NameValueList reader;
    reader.add("-add", "");
    reader.add("-n", "reader");
    reader.add("-passwd", "r3ad");
    m_dom->dbuser("plant", &reader, nullptr, nullptr);

    NameValueList listing;
    listing.add("-list", "");
    o_userdesc* users = nullptr;
    o_4b count = 0;
    m_dom->dbuser("plant", &listing, &users, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::string(users[0].name), osUser());
    EXPECT_EQ(users[0].role, O_ROLE_DBA);
    EXPECT_STREQ(users[1].name, "voskare");
    EXPECT_EQ(users[1].role, O_ROLE_DBA);
    EXPECT_STREQ(users[2].name, "reader");
    EXPECT_EQ(users[2].role, O_ROLE_USER);
    std::free(users);

    const struct {
        const char* user;
        const char* password;
        int error;
    } logins[] = {
        {"voskare", "s3cret pw", 0},
        {"voskare", "s3cret", PError::LoginRefused},
        {"voskare", "s3cret pw ", PError::LoginRefused},
        {"Voskare", "s3cret pw", PError::LoginRefused},
        {"reader", "r3ad", 0},
        {"reader", "s3cret pw", PError::LoginRefused},
        {"nobody", "r3ad", PError::LoginRefused},
    };
    for (const auto& l : logins) {
        const o_userInfo info = loginOf(l.user, l.password);
        ASSERT_EQ(o_setuserlogin(&info), 0);
        EXPECT_EQ(errorOf([&] { open("plant"); }), l.error) << l.user << " / " << l.password;
        close();
    }
    // The owner is vouched for by the operating system, whatever password the login holds.
    const o_userInfo owner = loginOf(osUser(), "anything");
    ASSERT_EQ(o_setuserlogin(&owner), 0);
    open("plant");
    close();

    m_dom->utility(O_UTIL_DBUSER, "-delete -n reader", "plant");
    const o_userInfo gone = loginOf("reader", "r3ad");
    ASSERT_EQ(o_setuserlogin(&gone), 0);
    EXPECT_EQ(errorOf([&] { open("plant"); }), PError::LoginRefused);
    EXPECT_EQ(errorOf([&] { m_dom->utility(O_UTIL_DBUSER, "-delete -n reader", "plant"); }), PError::BadArgument);

    // Without a login the operating system's user connects.
    const o_userInfo none = {};
    ASSERT_EQ(o_setuserlogin(&none), 0);
    open("plant");
}

TEST_F(AdminTest, UserToolRefusesBadRequests)
{
    make("plant");
    m_dom->utility(O_UTIL_DBUSER, "-add -n voskare -passwd first -role DBA", "plant");
    const struct {
        const char* options;
        int error;
    } cases[] = {
        {"-add -n voskare -passwd again", PError::BadArgument},                             // exists
        {"-add -n other -passwd", PError::BadArgument},                                     // empty password
        {"-add -n other", PError::BadArgument},                                             // no password
        {"-add -n other -passwd 0123456789012345678901234567890123", PError::BadArgument},  // too long
        {"-add -n 0123456789012345678901234567890123 -passwd x", PError::BadArgument},
        {"-add -n other -passwd x -role KING", PError::BadArgument},
        {"-add -P -n other", PError::BadArgument},
        {"-add -delete -n other", PError::BadArgument},
        {"-list -n other", PError::BadArgument},
        {"-delete", PError::BadArgument},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf([&] { m_dom->utility(O_UTIL_DBUSER, c.options, "plant"); }), c.error) << c.options;
    EXPECT_EQ(odb::listUsers("plant").size(), 1u);

    // A login needs its terminators and, with a user, a password.
    o_userInfo unterminated;
    std::memset(&unterminated, 'x', sizeof unterminated);
    EXPECT_EQ(o_setuserlogin(&unterminated), PError::BadArgument);
    const o_userInfo noPassword = loginOf("voskare", "");
    EXPECT_EQ(o_setuserlogin(&noPassword), PError::BadArgument);
    EXPECT_EQ(o_setuserlogin(nullptr), PError::BadArgument);
    EXPECT_EQ(odb::loginUser(), "");
}

TEST_F(AdminTest, PasswordsAreNeverKeptOrShownInClear)
{
    const std::string secret = "Zq7-unique-pw";
    make("plant");
    Vstr<char> output;
    m_dom->utility(O_UTIL_DBUSER, ("-add -n voskare -passwd " + secret + " -role DBA").c_str(), "plant", &output);
    m_dom->utility(O_UTIL_DBUSER, "-list", "plant", &output);
    EXPECT_EQ(std::string(output.data(), output.size()).find(secret), std::string::npos);

    // Requests that fail never quote the password.
    for (const std::string& bad : {"-add -passwd " + secret + " -role BOSS -n x", "-list -passwd " + secret,
                                   "-add -n x -n y -passwd " + secret, "-delete -passwd " + secret + " -n voskare"}) {
        const std::string text = descriptionOf([&] { m_dom->utility(O_UTIL_DBUSER, bad.c_str(), "plant"); });
        EXPECT_FALSE(text.empty()) << bad;
        EXPECT_EQ(text.find(secret), std::string::npos) << text;
    }
    const o_userInfo wrong = loginOf("voskare", secret + "x");
    ASSERT_EQ(o_setuserlogin(&wrong), 0);
    const std::string refused = descriptionOf([&] { open("plant"); });
    EXPECT_NE(refused.find("voskare"), std::string::npos);
    EXPECT_EQ(refused.find(secret), std::string::npos);

    const o_userInfo right = loginOf("voskare", secret);
    ASSERT_EQ(o_setuserlogin(&right), 0);
    open("plant");
    close();

    // Neither the database nor the registry holds it, in any file.
    const std::string bytes = allFileBytes();
    ASSERT_NE(bytes.find("voskare"), std::string::npos);  // the files were read
    EXPECT_EQ(bytes.find(secret), std::string::npos);
}

// --- profiles, volumes, space ------------------------------------------------------------------------

TEST_F(AdminTest, BackendProfileIsReadAndWrittenWhole)
{
    make("plant", false);  // the profile is written between making and creating
    NameValueList profile;
    m_dom->readprofile(O_BACKEND_PROFILE, "plant", &profile);
    EXPECT_EQ(profile, odb::defaultBackendProfile());

    NameValueList mine;
    mine.add("sysvol", "4096M\tsystem");
    mine.add("datavol", "10M\tdata1");
    mine.add("datavol", "20M\tdata2");
    mine.add("be_syslog_level", "0");
    mine.add("unset", nullptr);
    mine.add("empty", "");
    m_dom->writeprofile(O_BACKEND_PROFILE, "plant", &mine);
    NameValueList back;
    m_dom->readprofile(O_BACKEND_PROFILE, "plant", &back);
    EXPECT_EQ(back, mine);

    o_be_profile* record = m_dom->readprofile(O_BACKEND_PROFILE, "plant");
    ASSERT_EQ(record->count, 6);
    EXPECT_STREQ(record->entries[2].name, "datavol");
    EXPECT_STREQ(record->entries[2].value, "20M\tdata2");
    EXPECT_EQ(record->entries[4].value, nullptr);
    m_dom->freebeprofile(record);

    EXPECT_EQ(errorOf([&] { m_dom->readprofile(1, "plant", &back); }), PError::NotSupported);
    EXPECT_EQ(errorOf([&] { m_dom->writeprofile(O_BACKEND_PROFILE, "plant", nullptr); }), PError::BadArgument);
    EXPECT_EQ(errorOf([&] { m_dom->readprofile(O_BACKEND_PROFILE, "nothere", &back); }), PError::NoSuchDatabase);
}

TEST_F(AdminTest, VolumesGiveTheDatabaseItsRoomToGrow)
{
    make("plant");
    NameValueList small;
    small.add("sysvol", "1M\tsystem");
    m_dom->writeprofile(O_BACKEND_PROFILE, "plant", &small);

    o_8b before = -1;
    EXPECT_EQ(m_dom->diskfree("plant", &before), 0);
    EXPECT_GE(before, 0);
    EXPECT_LT(before, 1024);  // the files take part of the one MB

    m_dom->utility(O_UTIL_ADDVOL, "-n system2 -p .\\system2 -s 1M", "plant");
    o_8b after = -1;
    m_dom->diskfree("plant", &after);
    EXPECT_GT(after, before + 900);  // one more MB, less what the profile's write took
    EXPECT_LE(after, 2048);

    NameValueList profile;
    m_dom->readprofile(O_BACKEND_PROFILE, "plant", &profile);
    ASSERT_EQ(profile.size(), 2u);
    EXPECT_EQ(profile.name_at(1), "datavol");
    EXPECT_STREQ(profile.value_at(1), "1M\tsystem2");
    EXPECT_EQ(odb::listVolumes("plant").size(), 2u);

    EXPECT_EQ(errorOf([&] { m_dom->utility(O_UTIL_ADDVOL, "-n system2 -p x -s 5", "plant"); }), PError::BadArgument);
    EXPECT_EQ(errorOf([&] { m_dom->utility(O_UTIL_ADDVOL, "-n system -p x -s 5", "plant"); }), PError::BadArgument);
    EXPECT_EQ(errorOf([&] { m_dom->diskfree("nothere", &after); }), PError::NoSuchDatabase);
}

TEST_F(AdminTest, FrontEndProfileNeedsTheUsersOscFolder)
{
    const std::string home = m_root + "/home";
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    const char* oldPath = std::getenv("HOMEPATH");
    const std::string keptPath = oldPath ? oldPath : "";
    ::setenv("HOMEPATH", home.c_str(), 1);
    ::unsetenv("HOMEDRIVE");

    o_fe_profile p = {};
    p.heap_size = 64LL * 0x100000;
    p.user_number = 100;
    const int missing = errorOf([&] { m_dom->writefeprofile("plant", &p); });
    ASSERT_EQ(::mkdir((home + "/osc").c_str(), 0700), 0);
    const int written = errorOf([&] { m_dom->writefeprofile("plant", &p); });
    std::ifstream in(home + "/osc/plant.fe");
    const std::string text((std::istreambuf_iterator<char>(in)), {});

    if (oldPath)
        ::setenv("HOMEPATH", keptPath.c_str(), 1);
    else
        ::unsetenv("HOMEPATH");
    EXPECT_EQ(missing, PError::ProfileNotWritten);
    EXPECT_EQ(written, 0);
    o_fe_profile back;
    ASSERT_TRUE(odb::decodeFeProfile(text, back));
    EXPECT_EQ(back.heap_size, p.heap_size);
    EXPECT_EQ(back.user_number, 100);

    m_dom->setfeprofile(&p);
    EXPECT_EQ(odb::frontEndProfile().heap_size, p.heap_size);
    EXPECT_EQ(errorOf([&] { m_dom->writefeprofile("-x", &p); }), PError::BadArgument);
}

// The profile folder must be the user's own: a folder that others share or
// may write into (the machine's /tmp/osc, made by whoever ran first) is
// refused before anything is written, whoever owns the file inside.
TEST_F(AdminTest, FrontEndProfileIsWrittenOnlyIntoAFolderOfTheUsersOwn)
{
    const char* oldPath = std::getenv("HOMEPATH");
    const std::string keptPath = oldPath ? oldPath : "";
    ::unsetenv("HOMEDRIVE");
    const struct {
        const char* home;
        mode_t mode;
        bool foreign;  // the folder belongs to another user
        bool written;
    } cases[] = {
        {"private", 0700, false, true},        {"readable", 0755, false, true},
        {"group-writable", 0770, false, true}, {"other-writable", 0707, false, false},
        {"shared-tmp", 01777, false, false},   {"foreign", 0755, true, false},
    };
    o_fe_profile p = {};
    p.heap_size = 32LL * 0x100000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.home);
        if (c.foreign && ::geteuid() != 0)
            continue;  // only root can hand a folder to another user
        const std::string home = m_root + "/" + c.home;
        const std::string osc = home + "/osc";
        ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(osc.c_str(), 0700), 0);
        // A profile left by an earlier user.
        std::ofstream(osc + "/plant.fe") << "earlier";
        ASSERT_EQ(::chmod(osc.c_str(), c.mode), 0);
        if (c.foreign) {
            ASSERT_EQ(::chown(osc.c_str(), 65534, 65534), 0);
        }
        ::setenv("HOMEPATH", home.c_str(), 1);
        std::string why;
        const int error = errorOf([&] { m_dom->writefeprofile("plant", &p); }, &why);
        std::ifstream in(osc + "/plant.fe");
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (c.written) {
            EXPECT_EQ(error, 0) << why;
            o_fe_profile back;
            ASSERT_TRUE(odb::decodeFeProfile(text, back));
            EXPECT_EQ(back.heap_size, p.heap_size);
        } else {
            EXPECT_EQ(error, PError::ProfileNotWritten);
            EXPECT_NE(why.find("belongs to another user or others may write into it"), std::string::npos) << why;
            EXPECT_EQ(text, "earlier");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(osc), {}), 1) << "no temporary file left";
        }
    }
    if (oldPath)
        ::setenv("HOMEPATH", keptPath.c_str(), 1);
    else
        ::unsetenv("HOMEPATH");
}

// Every file the engine writes beside its databases replaces only a regular
// file it may write; its readers take only regular files, never without end.
TEST_F(AdminTest, FilesBesideTheDatabasesAreReplacedOnlyWhenRegular)
{
    const std::string home = m_root + "/home";
    ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((home + "/osc").c_str(), 0700), 0);
    const char* oldPath = std::getenv("HOMEPATH");
    const std::string keptPath = oldPath ? oldPath : "";
    ::setenv("HOMEPATH", home.c_str(), 1);
    ::unsetenv("HOMEDRIVE");
    const std::string fe = home + "/osc/plant.fe";
    const std::string schema = m_root + "/schema.sch";
    const std::string be = m_root + "/export.be";
    NameValueList profile;
    profile.add("logging", "on");
    o_fe_profile p = {};
    const struct {
        const char* what;
        std::string path;
        std::function<int()> write;
    } writers[] = {
        {"front-end profile", fe, [&] { return errorOf([&] { m_dom->writefeprofile("plant", &p); }); }},
        {"schema file", schema, [&] { return errorOf([&] { odb::writeSchemaFile(schema); }); }},
        {"profile file", be, [&] { return odb::saveBeProfileFile(m_root + "/export.db", profile) ? 0 : -1; }},
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.what);
        // A FIFO: replaced before; reading it would have blocked.
        ASSERT_EQ(::mkfifo(w.path.c_str(), 0600), 0);
        EXPECT_NE(w.write(), 0);
        struct stat st {};
        ASSERT_EQ(::lstat(w.path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        ::unlink(w.path.c_str());
        // A write-protected file, also for root.
        std::ofstream(w.path) << "keep";
        ASSERT_EQ(::chmod(w.path.c_str(), 0400), 0);
        EXPECT_NE(w.write(), 0);
        std::ifstream in(w.path);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "keep");
        ::unlink(w.path.c_str());
        // A regular file of ours is replaced.
        std::ofstream(w.path) << "old";
        EXPECT_EQ(w.write(), 0);
    }
    // The readers refuse what is no regular file.
    NameValueList read;
    ASSERT_EQ(::mkfifo((m_root + "/pipe.be").c_str(), 0600), 0);
    EXPECT_FALSE(odb::loadBeProfileFile(m_root + "/pipe.be", read));
    EXPECT_EQ(errorOf([&] { odb::readSchemaFile("/dev/zero"); }), PError::BadArgument);
    if (oldPath)
        ::setenv("HOMEPATH", keptPath.c_str(), 1);
    else
        ::unsetenv("HOMEPATH");
}

TEST_F(AdminTest, EnvironmentRecordNamesHostAndFolders)
{
    o_envinfo info;
    for (const char* option : {"-i", "-d", " -o"}) {
        std::memset(&info, 'x', sizeof info);
        m_dom->oscp(("plant@" + odb::localHostName()).c_str(), option, &info);
        EXPECT_EQ(std::string(info.host), odb::localHostName()) << option;
        EXPECT_EQ(std::string(info.dbroot), m_root);
        EXPECT_EQ(std::string(info.dbiddir), m_root);
        EXPECT_EQ(std::string(info.clientdir), odb::clientDirectory());
        EXPECT_FALSE(std::string(info.clientdir).empty());
    }
    m_dom->oscp("", "-i", &info);
    EXPECT_EQ(errorOf([&] { m_dom->oscp("plant@srv1", "-d", &info); }), PError::NoSuchDatabase);
    EXPECT_EQ(errorOf([&] { m_dom->oscp("@srv1", "-i", &info); }), PError::NoSuchDatabase);
    EXPECT_EQ(errorOf([&] { m_dom->oscp("", "-x", &info); }), PError::BadArgument);
    EXPECT_EQ(errorOf([&] { m_dom->oscp("-x", "-d", &info); }), PError::BadArgument);
    EXPECT_EQ(errorOf([&] { m_dom->oscp("", "-d", nullptr); }), PError::BadArgument);
}
