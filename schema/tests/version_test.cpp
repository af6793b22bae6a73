// The data version of a database and the schema update: the version record's
// cases, a database that needs the schema of this release first, and the
// schema tool's command line.

#include "admin_test_support.h"

#include "PClass.h"
#include "PDOM.h"
#include "PQuery.h"
#include "VSession.h"
#include "ow_Database.h"
#include "ow_DbVersion.h"
#include "ow_GlobalContext.h"
#include "ow_KernelState.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <exception>
#include <memory>
#include <optional>
#include <string>

using namespace dbtest;

namespace {

struct VersionFields : ow_DbVersion {
    static constexpr auto current = &VersionFields::m_currentVersion;
    static constexpr auto demanded = &VersionFields::m_needMinVersion;
};

struct Versions {
    double current;
    double demanded;
};

class VersionTest : public AdminTest {
protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        makeAdministeredDatabase("data.prj");
        database = local("data.prj");
    }

    // A session of the tests on the database, as the connection has one
    // when it checks the version.
    void begin()
    {
        session = std::make_unique<VSession>("tests", database.c_str(), "tests", 0, 0, &std::set_terminate);
    }
    void end()
    {
        db->dropAccessData(name(database));
        session.reset();
    }

    void writeRecord(const Versions& versions)
    {
        begin();
        auto* record = new (PClassObject<ow_DbVersion>::Pointer()) ow_DbVersion();
        record->*VersionFields::current = versions.current;
        record->*VersionFields::demanded = versions.demanded;
        dom->commit();
        end();
    }

    // The version records as the database holds them after a commit.
    std::vector<Versions> stored()
    {
        begin();
        std::vector<Versions> result;
        const PLinkVstr found = PClassObject<ow_DbVersion>::Pointer()->select(database.c_str(), 0, PPredicate());
        for (std::size_t i = 0; i < found.size(); ++i) {
            auto* record = static_cast<ow_DbVersion*>(found[i].get());
            result.push_back({record->*VersionFields::current, record->*VersionFields::demanded});
        }
        end();
        return result;
    }

    // The check inside a session of the tests; what it changed is committed.
    int check(unsigned char& newer)
    {
        begin();
        newer = 7;
        const int answer = db->checkDatabaseVersion(name(database), newer);
        dom->commit();
        end();
        return answer;
    }

    std::string database;
    std::unique_ptr<VSession> session;
};

TEST_F(VersionTest, TheRecordDecidesWhetherTheDatabaseIsUsable)
{
    struct Case {
        const char* what;
        Versions before;
        int answer;
        unsigned char newer;
        Versions after;
    };
    const Case cases[] = {
        {"current", {18.0, 9.001}, 1, 0, {18.0, 9.001}},
        {"beyond this release's data", {18.5, 18.0}, 1, 0, {18.5, 18.0}},
        // Older data go to the update chain, whose first step without the
        // schema marker asks for the schema update before it changes anything.
        {"older data ask for the schema first", {17.001, 9.001}, -1, 0, {17.001, 9.001}},
        {"demands a newer program", {18.0, 18.2}, 0, 1, {18.0, 18.2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeAdministeredDatabase(std::string("case") + std::to_string(&c - cases) + ".prj");
        database = local(std::string("case") + std::to_string(&c - cases) + ".prj");
        writeRecord(c.before);
        unsigned char newer = 0;
        EXPECT_EQ(check(newer), c.answer);
        EXPECT_EQ(newer, c.newer);
        const std::vector<Versions> after = stored();
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after[0].current, c.after.current);
        EXPECT_EQ(after[0].demanded, c.after.demanded);
    }
}

TEST_F(VersionTest, ADatabaseWithoutRecordGetsOneAndItsDataAreBroughtUp)
{
    unsigned char newer = 0;
    EXPECT_EQ(check(newer), 1);
    EXPECT_EQ(newer, 0);
    const std::vector<Versions> after = stored();
    ASSERT_EQ(after.size(), 1u);
    // A new record demands 9.001 and starts at the current data version: the
    // databases without one are made by this program with current data.
    EXPECT_EQ(after[0].demanded, 9.001);
    EXPECT_EQ(after[0].current, 18.0);
}

TEST_F(VersionTest, WithoutLocksOlderDataAreNotUpdated)
{
    writeRecord({17.001, 9.001});
    ow_GlobalContext::instance().kernelState().setLockFree(true);
    unsigned char newer = 0;
    EXPECT_EQ(check(newer), 0);
    ow_GlobalContext::instance().kernelState().setLockFree(false);
    EXPECT_EQ(stored()[0].current, 17.001);
}

// A database that stores the version record's class in another layout than
// this release needs the schema first: the check answers -1 and creates
// nothing, the schema tool evolves the database, and the next check passes.
TEST_F(VersionTest, ADatabaseOfAnotherSchemaIsUpdatedByTheSchemaTool)
{
    // The schema of an older release: the version record without its demanded version.
    std::string older = readBytes(schemaFile());
    const std::size_t block = older.find("class ow_DbVersion\n");
    ASSERT_NE(block, std::string::npos);
    const std::size_t attribute = older.find("ow_DbVersion::m_needMinVersion", block);
    ASSERT_NE(attribute, std::string::npos);
    const std::size_t lineStart = older.rfind('\n', attribute) + 1;
    older.erase(lineStart, older.find('\n', attribute) + 1 - lineStart);
    writeBytes(dir.file("older.sch"), older);
    setSchemaSetting(dir.file("older.sch"));
    ASSERT_TRUE(db->updateSchema(name(database), false));

    setSchemaSetting(schemaFile());
    unsigned char newer = 0;
    EXPECT_EQ(check(newer), -1);
    EXPECT_EQ(check(newer), -1);
    EXPECT_EQ(newer, 0);

    ASSERT_TRUE(db->updateSchema(name(database), true));
    EXPECT_EQ(check(newer), 1);
    ASSERT_EQ(stored().size(), 1u);
}

TEST_F(VersionTest, TheSchemaToolGetsTheDatabaseAndTheFileAsArgumentsOfTheirOwn)
{
    useFakeTools();
    EXPECT_TRUE(db->updateSchema(name(database), true));
    EXPECT_TRUE(db->updateSchema(name(database), false));
    // A name that looks like an option stays the argument after -D.
    EXPECT_TRUE(db->updateSchema(name("-y x.prj"), true));
    const std::string file = schemaFile();
    EXPECT_EQ(toolCalls(), "sch2db\n-y\n-e\n-D\n" + database + "\n" + file + "\n--\n" + "sch2db\n-y\n-f\n-D\n" +
                               database + "\n" + file + "\n--\n" + "sch2db\n-y\n-e\n-D\n-y x.prj\n" + file + "\n--\n");
}

TEST_F(VersionTest, WithoutASchemaFileTheToolIsNotStarted)
{
    useFakeTools();
    // Without a setting the schema file is the one in the installation root.
    const std::string root = dir.file("root");
    ::mkdir(root.c_str(), 0755);
    setSettings("ROOT_PATH=" + root + "\n");
    for (const std::string& setting : {dir.file("missing.sch"), std::string()}) {
        SCOPED_TRACE(setting);
        setSchemaSetting(setting);
        EXPECT_FALSE(db->hasSchemaFile());
        bool started = true;
        const std::string out = shown([&] { started = db->updateSchema(name(database), true); });
        EXPECT_FALSE(started);
        EXPECT_NE(out.find("No valid schema file"), std::string::npos);
    }
    EXPECT_EQ(toolCalls(), "");
}

// The tool that ran but reports an error in its output has not loaded the
// schema: no success, and its line reaches the error file.
TEST_F(VersionTest, ASchemaToolThatReportsAnErrorFails)
{
    useFakeTools();
    const std::string tool = dir.file("fake/sch2db");
    writeBytes(tool, "#!/bin/sh\necho 'sch2db: error: the schema file is damaged'\nexit 1\n");
    ::chmod(tool.c_str(), 0755);
    EXPECT_FALSE(db->updateSchema(name(database), false));
    EXPECT_NE(errorFile().find("sch2db: error: the schema file is damaged"), std::string::npos) << errorFile();
}

TEST_F(VersionTest, ASchemaToolThatCannotBeStartedFails)
{
    const std::string empty = dir.file("notools");
    ::mkdir(empty.c_str(), 0755);
    setToolsFolder(empty);
    EXPECT_FALSE(db->updateSchema(name(database), true));
}

}  // namespace
