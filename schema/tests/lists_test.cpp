// The databases the server knows: project database lists, existence, and the
// information lines of the database dialogs.

#include "admin_test_support.h"

#include "ow_Database.h"
#include "ow_DatabaseServices.h"
#include "vc_Collection.h"
#include "zel_Property.h"
#include "zel_String.h"
#include "zel_TableLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace dbtest;

namespace {

using Properties = std::vector<std::pair<std::string, std::string>>;

class ListTest : public AdminTest {
protected:
    void makeServer()
    {
        for (const char* database : {"zeta.prj", "alpha.prj", "plant.def", "odd.prjx"})
            makeDatabase(database);
    }
    static Properties properties(const zel_TableLine* given)
    {
        // Reading a line's values changes nothing of it.
        auto* line = const_cast<zel_TableLine*>(given);
        Properties result;
        vc_Collection<zel_Property> values;
        line->getProperties(values, 0);
        for (uint32_t i = 0; i < values.count(); ++i) {
            zel_Property* p = values.at(i);
            EXPECT_TRUE(p->isReadOnly()) << p->name().asChar();
            result.emplace_back(p->name().asChar(), vc_String(p->value().asWChar()).asChar());
        }
        line->deletePropertyList(values);
        return result;
    }
    std::vector<std::string> cachedNames() const
    {
        std::vector<std::string> names;
        for (uint32_t i = 0; i < db->databaseListCache.names.count(); ++i)
            names.emplace_back(db->databaseListCache.names.at(i)->asChar());
        return names;
    }
};

TEST_F(ListTest, TheProjectDatabasesOfTheServerAreSortedAndRefillTheCache)
{
    makeServer();
    // Whatever the cache held goes.
    db->databaseListCache.names.append(new zel_String("stale.def@x"));
    db->databaseListCache.ids.append(new int(1));
    db->databaseListCache.types.append(new int(2));
    db->databaseListCache.owners.append(new zel_String(""));
    db->databaseListCache.created.append(new zel_String(""));
    db->databaseListCache.versions.append(new zel_String(""));

    // ".prj" anywhere in the name passes the filter of the server's list.
    const std::vector<std::string> expected = {local("alpha.prj"), local("odd.prjx"), local("zeta.prj")};
    EXPECT_EQ(std::string(db->projectDatabaseNames().asChar()), expected[0] + ";" + expected[1] + ";" + expected[2]);
    EXPECT_EQ(cachedNames(), expected);
    EXPECT_EQ(*db->databaseListCache.types.at(0), 2);
    EXPECT_EQ(std::string(db->databaseListCache.versions.at(0)->asChar()), "1.0.0");

    vc_Collection<zel_String> names, owners, created, versions;
    vc_Collection<int> ids, types;
    EXPECT_TRUE(db->projectDatabaseList(names, ids, types, owners, created, versions));
    ASSERT_EQ(names.count(), 3u);
    EXPECT_EQ(std::string(names.at(2)->asChar()), expected[2]);
    EXPECT_EQ(ids.count(), 3u);
    EXPECT_EQ(versions.count(), 3u);
    for (auto* list : {&names, &owners, &created, &versions})
        list->clearAndDestroy();
    ids.clearAndDestroy();
    types.clearAndDestroy();
}

TEST_F(ListTest, TheNodeListTakesOnlyNamesEndingInPrj)
{
    makeServer();
    EXPECT_EQ(std::string(db->projectDatabasesOnNode(name(host())).asChar()),
              local("alpha.prj") + ";" + local("zeta.prj"));
}

TEST_F(ListTest, WithoutProjectDatabasesEveryListIsEmpty)
{
    makeDatabase("plant.def");
    EXPECT_EQ(std::string(db->projectDatabaseNames().asChar()), "");
    EXPECT_TRUE(cachedNames().empty());
    EXPECT_EQ(std::string(db->projectDatabasesOnNode(name(host())).asChar()), "");
    EXPECT_EQ(std::string(db->localProjectDatabases().asChar()), "");
}

TEST_F(ListTest, TheLocalProjectDatabasesAreTheFoldersOfThisComputer)
{
    makeServer();
    // In the order the client lists the folders; each once.
    const std::string found = db->localProjectDatabases().asChar();
    for (const char* database : {"alpha.prj", "zeta.prj"})
        EXPECT_NE(found.find(local(database)), std::string::npos) << found;
    EXPECT_EQ(found.find("plant.def"), std::string::npos);
    EXPECT_EQ(found.find("odd.prjx"), std::string::npos);
    EXPECT_EQ(std::count(found.begin(), found.end(), ';'), 1);
}

TEST_F(ListTest, ADatabaseExistsWithOrWithoutItsNode)
{
    makeServer();
    EXPECT_TRUE(db->databaseExists(name("alpha.prj")));
    EXPECT_TRUE(db->databaseExists(name(local("alpha.prj"))));
    EXPECT_FALSE(db->databaseExists(name("nothere.prj")));
    EXPECT_FALSE(db->databaseExists(name(local("nothere.prj"))));
}

TEST_F(ListTest, TheDatabaseIdNodeIsLocalWhenTheSettingNamesIt)
{
    useFakeTools("node7\n");
    vc_String reported, configured;
    EXPECT_FALSE(db->isDbidNodeLocal(reported, configured));
    EXPECT_EQ(std::string(reported.asChar()), "node7");
    EXPECT_EQ(std::string(configured.asChar()), "");
    setSettings("VERSANT_DBID_NODE=node7\n");
    EXPECT_TRUE(db->isDbidNodeLocal(reported, configured));
    setSettings("VERSANT_DBID_NODE=node8\n");
    EXPECT_FALSE(db->isDbidNodeLocal(reported, configured));
}

TEST_F(ListTest, EveryDatabaseOfTheServerGetsAnInformationLine)
{
    makeServer();
    vc_Collection<zel_TableLine> lines;
    db->listDatabases(lines);
    ASSERT_EQ(lines.count(), 4u);
    const zel_TableLine* alpha = nullptr;
    for (uint32_t i = 0; i < lines.count(); ++i)
        if (std::string(vc_String((lines.at(i))->name().asWChar()).asChar()) == local("alpha.prj"))
            alpha = lines.at(i);
    ASSERT_NE(alpha, nullptr);
    const Properties got = properties(alpha);
    ASSERT_EQ(got.size(), 6u);
    const std::vector<std::string> order = {"P_dbname",  "P_dbid",           "P_dbtype",
                                            "P_dbowner", "P_dbcreationtime", "P_dbversion"};
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(got[i].first, order[i]);
    EXPECT_EQ(got[0].second, local("alpha.prj"));
    EXPECT_EQ(got[2].second, "Group DB");
    EXPECT_EQ(got[5].second, "1.0.0");
    for (uint32_t i = 0; i < lines.count(); ++i)
        delete lines.at(i);
}

TEST_F(ListTest, AServerWithoutDatabasesGivesNoLine)
{
    vc_Collection<zel_TableLine> lines;
    db->listDatabases(lines);
    EXPECT_EQ(lines.count(), 0u);
}

TEST_F(ListTest, ALineOfOneDatabaseComesFromTheInputsOrFromTheServer)
{
    makeServer();
    // All five given: the server is not asked (it does not know the database).
    const int id = 9, kind = 7;
    const zel_String owner("ann"), created("today"), version("9.9.9");
    zel_TableLine* given = db->databaseInfoLine(name("ghost.prj@far"), &id, &kind, &owner, &created, &version);
    ASSERT_NE(given, nullptr);
    // A kind other than personal, group or universal has no type.
    EXPECT_EQ(properties(given), (Properties{{"P_dbname", "ghost.prj@far"},
                                             {"P_dbid", "9"},
                                             {"P_dbowner", "ann"},
                                             {"P_dbcreationtime", "today"},
                                             {"P_dbversion", "9.9.9"}}));
    delete given;

    // Incomplete inputs: the server's description decides.
    zel_TableLine* read = db->databaseInfoLine(name(local("zeta.prj")), &id);
    ASSERT_NE(read, nullptr);
    const Properties got = properties(read);
    EXPECT_EQ(got[0].second, local("zeta.prj"));
    EXPECT_NE(got[1].second, "9");
    EXPECT_EQ(got[2].second, "Group DB");
    delete read;

    EXPECT_EQ(db->databaseInfoLine(name(local("nothere.prj"))), nullptr);
}

}  // namespace
