// The three databases a session test starts with: whether the engine's
// administration made them for the test or they were copied from the ones
// made for an earlier test in the same environment, they are registered
// with the ids, kinds, owner and a creation time of a make done just now,
// and the session opens on them.

#include "db_test_support.h"

#include "engine/dbid_registry.h"
#include "ow_Database.h"
#include "vc_String.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

using namespace dbtest;

namespace {

class SessionDatabasesTest : public SessionTest {
protected:
    // The registration of a database, "id kind owner".
    std::string registration(const char* name) const
    {
        const std::optional<odb::DbidRecord> record = odb::DbidRegistry::recordIn(root(), name);
        if (!record)
            return "none";
        return std::to_string(record->dbid) + " " + record->kind + " " + record->owner;
    }
    void expectMadeNowBy(const std::string& owner)
    {
        const std::time_t now = std::time(nullptr);
        const struct {
            const char* name;
            int id;
        } cases[] = {{"plant.def", 1}, {"parts.art", 2}, {"net.sys", 3}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(registration(c.name), std::to_string(c.id) + " group " + owner);
            const std::optional<odb::DbidRecord> record = odb::DbidRegistry::recordIn(root(), c.name);
            ASSERT_TRUE(record.has_value());
            // Made within the last minute (and a second for the clock's step).
            EXPECT_LE(record->created, now);
            EXPECT_GE(record->created, now - 61);
            EXPECT_TRUE(db->connectDatabase(vc_String(c.name)));
        }
        EXPECT_TRUE(db->isSessionOpen());
        EXPECT_EQ(registration("work.prj"), "none") << "only the three";
        // The next make takes the next id, as after three makes.
        makeDatabase("work.prj");
        EXPECT_EQ(registration("work.prj"), "4 group " + owner);
    }
};

// Two tests in a row: the second one's databases are the copy when both
// run in one process.
TEST_F(SessionDatabasesTest, TheFirstTestsDatabasesAreTheEnginesOwn)
{
    expectMadeNowBy(odb::currentUserName());
}

TEST_F(SessionDatabasesTest, TheNextTestsDatabasesAreTheSame)
{
    expectMadeNowBy(odb::currentUserName());
}

// A make records the user of the environment: a test whose environment
// names another user gets databases made for it, not the others' copy.
class OtherUserSessionTest : public SessionDatabasesTest {
protected:
    ScopedEnv user{"USER", std::string("someone-else")};
};

TEST_F(OtherUserSessionTest, TheDatabasesAreMadeInItsEnvironment)
{
    expectMadeNowBy("someone-else");
}

}  // namespace
