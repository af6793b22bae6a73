// Preparing a database: the administrator account, the version gate against
// the client's version, the database-list cache, and opening or connecting a
// database with this client's registration.

#include "admin_test_support.h"

#include "NameValueList.h"
#include "PDOM.h"
#include "odb_admin.h"
#include "ow_Database.h"
#include "zel_String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace dbtest;

namespace {

class PrepareTest : public AdminTest {
protected:
    // A row of the database-list cache, as a lookup of the database leaves it.
    void cacheRow(const std::string& database, const std::string& version)
    {
        db->databaseListCache.names.append(new zel_String(database.c_str()));
        db->databaseListCache.ids.append(new int(7));
        db->databaseListCache.types.append(new int(O_DB_GROUP));
        db->databaseListCache.owners.append(new zel_String("ann"));
        db->databaseListCache.created.append(new zel_String("Mon Jan  1 00:00:00 2024"));
        db->databaseListCache.versions.append(new zel_String(version.c_str()));
    }
    std::vector<std::string> cachedNames() const
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < db->databaseListCache.names.count(); ++i)
            names.emplace_back(db->databaseListCache.names.at(i)->asChar());
        return names;
    }
    int lookup(const std::string& database, std::string* version = nullptr)
    {
        o_dblistdesc* record = nullptr;
        const int count = db->databaseListEntry(database.c_str(), zel_String(("-d " + database).c_str()), record);
        if (record && version)
            *version = record->version;
        std::free(record);
        return count;
    }
};

TEST_F(PrepareTest, ADatabaseOlderThanTheClientIsRefusedWithAMessage)
{
    const std::string client = dom->sysvers();
    ASSERT_EQ(client, "1.0.0");
    struct Case {
        std::string database;
        const char* version;
        bool usable;
        std::string message;
    };
    const Case cases[] = {
        {local("same.prj"), "1.0.0", true, ""},
        // Only the first five characters count.
        {local("patched.prj"), "1.0.0.7", true, ""},
        {local("newer.prj"), "2.0.0", true, ""},
        // Texts, not numbers: "10" sorts before "1.", "1.0" (ended) before "1.0.0".
        {local("ten.prj"), "10.0", true, ""},
        {local("short.prj"), "1.0", false, "Database " + local("short.prj") + " must be converted"},
        {local("old.prj"), "0.9.3", false, "Database " + local("old.prj") + " must be converted"},
        {"old.prj@farnode", "0.9.3", false, "cannot be converted here"},
        // A name without node is not on this computer.
        {"old.prj", "0.9.3", false, "cannot be converted here"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.database + " " + c.version);
        cacheRow(c.database, c.version);
        bool usable = !c.usable;
        const std::string out = shown([&] { usable = db->prepareDatabase(name(c.database)); });
        EXPECT_EQ(usable, c.usable);
        if (c.message.empty())
            EXPECT_EQ(out.find("convert"), std::string::npos) << out;
        else
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST_F(PrepareTest, ADatabaseTheListDoesNotKnowIsRefusedSilently)
{
    bool usable = true;
    const std::string out = shown([&] { usable = db->prepareDatabase(name(local("nothere.prj"))); });
    EXPECT_EQ(out.find("convert"), std::string::npos) << out;
    EXPECT_FALSE(usable);
    EXPECT_TRUE(cachedNames().empty());
}

TEST_F(PrepareTest, PreparationAddsTheAdministratorAccount)
{
    makeDatabase("plain.prj");
    EXPECT_TRUE(db->prepareDatabase(name(local("plain.prj"))));
    NameValueList options;
    options.add("-list", "");
    o_userdesc* users = nullptr;
    o_4b count = 0;
    dom->dbuser("plain.prj", &options, &users, &count);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(users[0].name, "voskare");
    std::free(users);
}

TEST_F(PrepareTest, TheCacheAnswersUntilTheDatabaseIsRemoved)
{
    makeAdministeredDatabase("kept.prj");
    makeAdministeredDatabase("alpha.prj");
    const std::string kept = local("kept.prj");
    std::string version;
    EXPECT_EQ(lookup(kept, &version), 1);
    EXPECT_EQ(version, "1.0.0");
    EXPECT_EQ(lookup(local("alpha.prj")), 1);
    // The rows stand sorted by name.
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{local("alpha.prj"), kept}));

    // Gone behind the layer's back: the cache still answers.
    dom->utility(O_UTIL_REMOVEDB, "-rmdir", "kept.prj");
    EXPECT_EQ(lookup(kept), 1);
    EXPECT_EQ(lookup(local("nothere.prj")), 0);

    // Removed through the layer: the row goes and the client is asked again.
    makeAdministeredDatabase("kept.prj");
    EXPECT_EQ(db->deleteDatabase(name(kept)), 1);
    EXPECT_EQ(cachedNames(), (std::vector<std::string>{local("alpha.prj")}));
    EXPECT_EQ(lookup(kept), 0);
}

TEST_F(PrepareTest, AttachingOpensTheSessionOnThePreparedDatabase)
{
    makeDatabase("own.prj");
    EXPECT_FALSE(db->attachDatabase(name(local("nothere.prj"))));
    EXPECT_FALSE(db->isSessionOpen());

    ASSERT_TRUE(db->attachDatabase(name(local("own.prj"))));
    EXPECT_TRUE(db->isSessionOpen());
    EXPECT_TRUE(db->isConnected(name(local("own.prj"))));
    EXPECT_TRUE(db->isShared(name(local("own.prj"))));
}

TEST_F(PrepareTest, ConnectingAndRegisteringNeedsAnOpenSession)
{
    makeDatabase("first.prj");
    makeDatabase("second.prj");
    EXPECT_TRUE(db->connectAndRegister(name(local("second.prj"))));
    EXPECT_FALSE(db->isConnected(name(local("second.prj"))));
    EXPECT_EQ(db->registrationList.count(), 0u);

    ASSERT_TRUE(db->attachDatabase(name(local("first.prj"))));
    EXPECT_TRUE(db->connectAndRegister(name(local("second.prj"))));
    EXPECT_TRUE(db->isConnected(name(local("second.prj"))));
    EXPECT_TRUE(db->isShared(name(local("second.prj"))));
    // Connected already: nothing more to do.
    EXPECT_TRUE(db->connectAndRegister(name(local("second.prj"))));
    EXPECT_EQ(db->registrationList.count(), 2u);
    EXPECT_FALSE(db->connectAndRegister(name(local("nothere.prj"))));
}

}  // namespace
