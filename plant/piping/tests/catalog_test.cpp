// Parts from the catalogue: the clone cache (a repeated request is a copy of the prototype, no selection; a
// stale prototype gives a fresh selection), the selection-type criterion of the pipe specification, the
// retries with standard aliases and alternative pressure ratings, quiet failures, the standard alias file,
// and query words and cache keys that hostile values cannot bend.

#include "catalog_world.h"

#include "SqliteCatalog.h"

#include "ow_Database.h"
#include "ow_DeletePool.h"
#include "ow_WasteBasket.h"

namespace pipingtest {
namespace {

class CloneFromCatalogTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        // Every query matches; the part remembers the query it came from.
        catalog.answer = [](zel_PropertyObject& part, const vc_TokenString& query, const vc_String&) {
            setText(&part, "FROM_QUERY", textOf(query).c_str());
            return true;
        };
    }
    zel_PropertyObject* clone(const char* type, const char* spec, const char* text,
                              const vc_TokenString* alternatives = nullptr, bool quiet = false)
    {
        manager().pipeSpecName = vc_String(spec);
        vc_TokenString q = query(text);
        return manager().cloneFromCatalog(vc_String(type), q, alternatives, quiet);
    }
};

TEST_F(CloneFromCatalogTest, TheSecondRequestWithTheSameKeyIsACopyOfThePrototypeWithoutSelection)
{
    struct Request {
        const char* type;
        const char* spec;
        const char* query;
        bool selects;  // false: served from the cache
    };
    const Request requests[] = {
        {"ZEL-PFLG", "P1", "0;1;DN;=;DN50", true},  {"ZEL-PFLG", "P1", "0;1;DN;=;DN50", false},
        {"ZEL-PFLG", "P1", "0;1;DN;=;DN80", true},  {"ZEL-PGSK", "P1", "0;1;DN;=;DN50", true},
        {"ZEL-PFLG", "P2", "0;1;DN;=;DN50", true},  {"ZEL-PFLG", "P2", "0;1;DN;=;DN50", false},
        {"ZEL-PFLG", "P1", "0;1;DN;=;DN80", false},
    };
    std::vector<zel_PropertyObject*> made;
    for (const Request& r : requests) {
        SCOPED_TRACE(std::string(r.type) + "@" + r.spec + "#" + r.query);
        const std::size_t before = catalog.asked.size();
        zel_PropertyObject* part = clone(r.type, r.spec, r.query);
        ASSERT_TRUE(isValid(part));
        EXPECT_EQ(catalog.asked.size() - before, r.selects ? 1u : 0u);
        if (r.selects) {
            EXPECT_EQ(catalog.asked.back(), r.query);
            EXPECT_EQ(catalog.specs.back(), r.spec);
        }
        EXPECT_EQ(std::string(part->type().asChar()), r.type);
        EXPECT_EQ(valueOf(part, "FROM_QUERY"), r.query);
        EXPECT_EQ(valueOf(part, "MADE_BY"), "CCM");
        EXPECT_FALSE(part->isDeleted());
        for (zel_PropertyObject* earlier : made)
            EXPECT_NE(part, earlier) << "every request gets a new part";
        made.push_back(part);
    }
    EXPECT_EQ(manager().cloneKeys.count(), 4u);
    ASSERT_EQ(manager().clonePrototypes.count(), 4u);
    for (uint32_t i = 0; i < manager().clonePrototypes.count(); ++i)
        EXPECT_TRUE(manager().isPrototypeUsable(i));

    manager().clearCloneCache();
    EXPECT_EQ(manager().cloneKeys.count(), 0u);
    EXPECT_EQ(manager().pipeSpec, nullptr);
    const std::size_t before = catalog.asked.size();
    EXPECT_TRUE(isValid(clone("ZEL-PFLG", "P1", "0;1;DN;=;DN50")));
    EXPECT_EQ(catalog.asked.size(), before + 1) << "after clearing the cache the catalogue is asked again";
}

TEST_F(CloneFromCatalogTest, AStalePrototypeIsDroppedAndTheCatalogueAskedAgain)
{
    struct Case {
        const char* what;
        std::function<void(zel_PropertyObject*)> spoil;
    };
    const Case cases[] = {
        {"the waste basket was emptied",
         [](zel_PropertyObject* prototype) {
             ow_Database& db = theDatabase();
             ASSERT_TRUE(db.emptyWasteBasket(db.databaseNameOf(prototype)));
         }},
        {"the prototype was taken out of the basket",
         [](zel_PropertyObject* prototype) {
             ow_Database& db = theDatabase();
             ow_WasteBasket* basket = db.wasteBasket(db.databaseNameOf(prototype));
             ASSERT_NE(basket, nullptr);
             ASSERT_TRUE(basket->takeObjectOut(prototype));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetManager();
        catalog.asked.clear();
        ASSERT_TRUE(isValid(clone("ZEL-PFLG", "P1", "0;1;DN;=;DN50")));
        ASSERT_EQ(manager().clonePrototypes.count(), 1u);
        zel_PropertyObject* prototype = manager().clonePrototypes.at(0);
        c.spoil(prototype);
        EXPECT_FALSE(manager().isPrototypeUsable(0));

        zel_PropertyObject* fresh = clone("ZEL-PFLG", "P1", "0;1;DN;=;DN50");
        ASSERT_TRUE(isValid(fresh));
        EXPECT_EQ(valueOf(fresh, "FROM_QUERY"), "0;1;DN;=;DN50");
        EXPECT_EQ(catalog.asked.size(), 2u) << "a fresh selection";
        EXPECT_EQ(manager().cloneKeys.count(), 1u) << "the stale entry left both lists";
        ASSERT_EQ(manager().clonePrototypes.count(), 1u);
        EXPECT_NE(manager().clonePrototypes.at(0), prototype);
        EXPECT_TRUE(manager().isPrototypeUsable(0));

        EXPECT_TRUE(isValid(clone("ZEL-PFLG", "P1", "0;1;DN;=;DN50")));
        EXPECT_EQ(catalog.asked.size(), 2u) << "the new prototype serves";
    }
}

TEST_F(CloneFromCatalogTest, ThePipeSpecificationsSelectionTypeJoinsTheQueryBeforeTheKey)
{
    struct Case {
        const char* type;
        const char* property;  // null: the pipe specification has none
        const char* value;
        const char* selTypeProperty;
        const char* asked;
    };
    const Case cases[] = {
        {"ZEL-PFLG", "SELTYPE_ZEL_PFLG", "X", "TYPE", "0;1;DN;=;DN50;TYPE;=;X"},
        {"ZEL-PFLG", "SELTYPE_ZEL_PFLG", "X", "SELTYPE", "0;1;DN;=;DN50;SELTYPE;=;X"},
        {"ZEL-PFLG", "SELTYPE_ZEL_PFLG", "", "TYPE", "0;1;DN;=;DN50"},
        {"ZEL-PFLG", nullptr, nullptr, "TYPE", "0;1;DN;=;DN50"},
        {"ZEL-PGSK", "SELTYPE_ZEL_PFLG", "X", "TYPE", "0;1;DN;=;DN50"},
        {"ZEL-PGSK", "SELTYPE_ZEL_PGSK", "G;1", "TYPE", "0;1;DN;=;DN50;TYPE;=;;;<>;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + (c.property ? c.property : "-") + "=" + (c.value ? c.value : ""));
        resetManager();
        zel_WorldObject* spec = world("ZEL-PSPC");
        if (c.property)
            setText(spec, c.property, c.value);
        manager().pipeSpec = spec;
        manager().selTypeProperty = vc_String(c.selTypeProperty);
        manager().pipeSpecName = vc_String("P1");
        vc_TokenString q = query("0;1;DN;=;DN50");
        ASSERT_TRUE(isValid(manager().cloneFromCatalog(vc_String(c.type), q, nullptr, false)));
        EXPECT_EQ(textOf(q), c.asked) << "the query is changed in place";
        EXPECT_EQ(catalog.asked.back(), c.asked);
        ASSERT_EQ(manager().cloneKeys.count(), 1u);
        EXPECT_EQ(*manager().cloneKeys.at(0),
                  owu_ConnectionManager::cloneCacheKey(vc_String(c.type), vc_String("P1"), vc_String(c.asked)));
    }
}

TEST_F(CloneFromCatalogTest, EveryQueryAskedIsAsBuiltWithAliasesAndAlternativePressureRatings)
{
    writeConfig("StandardAlias.cfg", "[S1]\nALIAS=S2||S3\n[S4]\nOTHER=x\n");
    struct Case {
        const char* query;
        const char* alternatives;  // null: none given
        const char* matching;      // the query that finds a part; null: none
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"0;1;STANDARD2;=;S1", nullptr, nullptr, {"0;1;STANDARD2;=;S1", "0;1;STANDARD2;=;S2||S3||S1"}},
        {"0;1;STANDARD2;=;S1", nullptr, "0;1;STANDARD2;=;S1", {"0;1;STANDARD2;=;S1"}},
        {"0;1;STANDARD2;=;S9", nullptr, nullptr, {"0;1;STANDARD2;=;S9"}},
        {"0;1;STANDARD2;=;S4", nullptr, nullptr, {"0;1;STANDARD2;=;S4", "0;1;STANDARD2;=;S4"}},
        {"0;1;STANDARD2;=;", nullptr, nullptr, {"0;1;STANDARD2;=;"}},
        {"0;1;DN;=;DN50;PNFLANGE2;=;PN16",
         "PN10,PN25,PN40",
         "0;1;DN;=;DN50;PNFLANGE2;=;PN25",
         {"0;1;DN;=;DN50;PNFLANGE2;=;PN16", "0;1;DN;=;DN50;PNFLANGE2;=;PN10", "0;1;DN;=;DN50;PNFLANGE2;=;PN25"}},
        {"0;1;DN;=;DN50;PNFLANGE2;=;PN16",
         "PN10,PN25",
         nullptr,
         {"0;1;DN;=;DN50;PNFLANGE2;=;PN16", "0;1;DN;=;DN50;PNFLANGE2;=;PN10", "0;1;DN;=;DN50;PNFLANGE2;=;PN25"}},
        {"0;1;DN;=;DN50;PNFLANGE2;=;PN16", "", nullptr, {"0;1;DN;=;DN50;PNFLANGE2;=;PN16"}},
        {"0;1;DN;=;DN50", "PN10", nullptr, {"0;1;DN;=;DN50"}},
        {"0;1;PNFLANGE2;=;PN16;STANDARD2;=;S1",
         "PN10",
         nullptr,
         {"0;1;PNFLANGE2;=;PN16;STANDARD2;=;S1", "0;1;PNFLANGE2;=;PN16;STANDARD2;=;S2||S3||S1",
          "0;1;PNFLANGE2;=;PN10;STANDARD2;=;S2||S3||S1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " / " + (c.alternatives ? c.alternatives : "-"));
        resetManager();
        catalog.asked.clear();
        const std::string matching = c.matching ? c.matching : "";
        catalog.answer = [&](zel_PropertyObject&, const vc_TokenString& q, const vc_String&) {
            return textOf(q) == matching;
        };
        const vc_TokenString alternatives(vc_String(c.alternatives ? c.alternatives : ""), vc_String(L","));
        zel_PropertyObject* part = clone("ZEL-PFLG", "P1", c.query, c.alternatives ? &alternatives : nullptr, false);
        EXPECT_EQ(catalog.asked, c.asked);
        EXPECT_EQ(part != nullptr, c.matching != nullptr);
    }
}

TEST_F(CloneFromCatalogTest, AFailedSelectionDeletesTheNewPartQuietOrNot)
{
    for (bool quiet : {true, false}) {
        SCOPED_TRACE(quiet ? "quiet" : "not quiet");
        resetManager();
        zel_PropertyObject* offered = nullptr;
        catalog.answer = [&](zel_PropertyObject& part, const vc_TokenString&, const vc_String&) {
            offered = &part;
            return false;
        };
        EXPECT_EQ(clone("ZEL-PFLG", "P1", "0;1;DN;=;DN50", nullptr, quiet), nullptr);
        ASSERT_NE(offered, nullptr);
        EXPECT_FALSE(isValid(offered)) << "the new part was deleted";
        EXPECT_EQ(manager().cloneKeys.count(), 0u);
    }
}

TEST_F(CloneFromCatalogTest, NothingIsAskedWithoutHostObjectManagerOrCreatableType)
{
    EXPECT_EQ(clone("ZEL-NONE", "P1", "0;1;DN;=;DN50"), nullptr) << "no object of the type can be made";
    ow_GlobalContext::instance().setObjectManager(nullptr);
    EXPECT_EQ(clone("ZEL-PFLG", "P1", "0;1;DN;=;DN50"), nullptr);
    ow_GlobalContext::instance().setObjectManager(objectManager);
    host.detach();
    EXPECT_EQ(clone("ZEL-PFLG", "P1", "0;1;DN;=;DN50"), nullptr);
    EXPECT_TRUE(catalog.asked.empty());
}

// ===== the standard alias file ======================================================================

TEST_F(CatalogTest, StandardAliasesListTheAliasesThenTheStandardItself)
{
    writeConfig("StandardAlias.cfg", "[S1]\nALIAS=S2||S3\n[S4]\nOTHER=x\n[S5]\nALIAS=\n[s6]\nALIAS=T;U||V\n");
    struct Case {
        const char* name;
        bool found;
        const char* list;
    };
    const Case cases[] = {
        {"S1", true, "S2||S3||S1"}, {"S4", true, "S4"}, {"S5", true, "S5"},
        {"s6", true, "T;U||V||s6"}, {"S9", false, ""},  {"s1", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vc_TokenString aliases;
        EXPECT_EQ(manager().getStandardAliases(vc_String(c.name), aliases), c.found);
        if (c.found) {
            EXPECT_EQ(textOf(aliases), c.list);
        }
    }
    EXPECT_TRUE(manager().aliasesLoaded);

    // Read once: a changed file is not seen.
    writeConfig("StandardAlias.cfg", "[S9]\nALIAS=S1\n");
    vc_TokenString aliases;
    EXPECT_FALSE(manager().getStandardAliases(vc_String("S9"), aliases));
}

TEST_F(CatalogTest, WithoutAnAliasFileNoStandardHasAliases)
{
    vc_TokenString aliases;
    EXPECT_FALSE(manager().getStandardAliases(vc_String("S1"), aliases));
    EXPECT_TRUE(manager().aliasesLoaded);
}

TEST_F(CatalogTest, AnAliasHoldingTheQuerySeparatorIsLeftOutOfTheRetry)
{
    writeConfig("StandardAlias.cfg", "[S1]\nALIAS=S2||X;DN;=;DN99||S3\n");
    catalog.answer = [](zel_PropertyObject&, const vc_TokenString&, const vc_String&) { return false; };
    manager().pipeSpecName = vc_String("P1");
    vc_TokenString q = query("0;1;STANDARD2;=;S1");
    EXPECT_EQ(manager().cloneFromCatalog(vc_String("ZEL-PFLG"), q, nullptr, true), nullptr);
    EXPECT_EQ(catalog.asked, (std::vector<std::string>{"0;1;STANDARD2;=;S1", "0;1;STANDARD2;=;S2||S3||S1"}));
}

// ===== hostile values ===============================================================================

TEST(QueryWords, ACriterionAddsItsValueAsOneWordOrMatchesNothing)
{
    struct Case {
        const char* name;
        const char* value;
        const char* query;  // after "0;1"
        int words;          // words added
    };
    const Case cases[] = {
        {"DN", "DN50", "0;1;DN;=;DN50", 3},
        {"DN", "", "0;1;DN;=;", 3},
        {"DN", "a#b", "0;1;DN;=;a#b", 3},
        {"DN", "#", "0;1;DN;=;#", 3},
        {"DN", "DN50;PNFLANGE2;=;PN16", "0;1;DN;=;;;<>;", 6},
        {"DN", ";", "0;1;DN;=;;;<>;", 6},
        {"DN", "x||y", "0;1;DN;=;;;<>;", 6},
        {"DN", "x' OR '1'='1", "0;1;DN;=;x' OR '1'='1", 3},
        {"A;B", "1", "0;1;;<>;", 3},
        {"A||B", "1", "0;1;;<>;", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " = " + c.value);
        vc_TokenString q(vc_String(L"0;1"), vc_String(L";"));
        owu_ConnectionManager::addCriterion(q, vc_String(c.name), vc_String(L"="), vc_String(c.value));
        EXPECT_EQ(textOf(q), c.query);
        EXPECT_EQ(q.wordNumber(), 2 + c.words);
    }
}

TEST(QueryWords, CacheKeysOfDifferentRequestsNeverCollide)
{
    struct Request {
        const char* type;
        const char* spec;
        const char* query;
    };
    // Pairs whose plain "type@spec#query" texts are equal.
    const std::pair<Request, Request> pairs[] = {
        {{"ZEL-PFLG", "P#0;1", "DN;=;DN50"}, {"ZEL-PFLG", "P", "0;1#DN;=;DN50"}},
        {{"ZEL-PFLG@P", "Q", "0;1"}, {"ZEL-PFLG", "P@Q", "0;1"}},
        {{"A", "B#C", "D"}, {"A", "B", "C#D"}},
        {{"A@", "", "x"}, {"A", "@", "x"}},
    };
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(std::string(a.type) + "@" + a.spec + "#" + a.query);
        ASSERT_EQ(std::string(a.type) + "@" + a.spec + "#" + a.query,
                  std::string(b.type) + "@" + b.spec + "#" + b.query);
        EXPECT_FALSE(owu_ConnectionManager::cloneCacheKey(vc_String(a.type), vc_String(a.spec), vc_String(a.query)) ==
                     owu_ConnectionManager::cloneCacheKey(vc_String(b.type), vc_String(b.spec), vc_String(b.query)));
    }
    EXPECT_EQ(cadtest::narrow(zel_UcString(owu_ConnectionManager::cloneCacheKey(vc_String("ZEL-PFLG"), vc_String("P1"),
                                                                                vc_String("0;1;DN;=;DN50"))
                                               .asWChar())),
              "8:ZEL-PFLG@2:P1#13:0;1;DN;=;DN50");
}

TEST_F(CloneFromCatalogTest, RequestsWhoseNaiveKeysCollideAreSelectedEachOnTheirOwn)
{
    ASSERT_TRUE(isValid(clone("ZEL-PFLG", "P#0;1", "DN;=;DN50")));
    ASSERT_TRUE(isValid(clone("ZEL-PFLG", "P", "0;1#DN;=;DN50")));
    EXPECT_EQ(catalog.asked.size(), 2u);
    EXPECT_EQ(catalog.specs, (std::vector<std::string>{"P#0;1", "P"}));
}

// A catalogue file whose entry 50/PN16 hostile values must not reach.
class HostileValuesTest : public CloneFromCatalogTest {
protected:
    void SetUp() override
    {
        CloneFromCatalogTest::SetUp();
        file = dir.file("catalogue.db");
        {
            SqliteCatalog builder(file, SqliteCatalog::Mode::Create);
            ASSERT_TRUE(builder.isOpen()) << builder.openError();
            ASSERT_NE(builder.addEntry(L"P1", L"ZEL-PFLG", {{L"DN", L"DN50"}, {L"PNFLANGE2", L"PN16"}}), 0);
            ASSERT_NE(builder.addEntry(L"P1", L"ZEL-PFLG", {{L"DN", L"DN80"}, {L"PNFLANGE2", L"PN16"}}), 0);
        }
        sqlite = std::make_unique<SqliteCatalog>(file);
        recorder.inner = sqlite.get();
        pipingReports.catalog = &recorder;
    }
    std::string file;
    std::unique_ptr<SqliteCatalog> sqlite;
    RecordingSelector recorder;
};

TEST_F(HostileValuesTest, AHostileValueChangesNoCriterionAndMatchesNothing)
{
    struct Case {
        const char* dn;
        bool found;
        const char* asked;
    };
    const Case cases[] = {
        {"DN50", true, "0;1;DN;=;DN50;PNFLANGE2;=;PN16"},
        {"DN80||DN50", false, "0;1;DN;=;;;<>;;PNFLANGE2;=;PN16"},
        {"DN99;DN;<>;DN50", false, "0;1;DN;=;;;<>;;PNFLANGE2;=;PN16"},
        {"DN50#", false, "0;1;DN;=;DN50#;PNFLANGE2;=;PN16"},
        {"x' OR '1'='1", false, "0;1;DN;=;x' OR '1'='1;PNFLANGE2;=;PN16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dn);
        resetManager();
        recorder.asked.clear();
        manager().pipeSpecName = vc_String("P1");
        vc_TokenString q(vc_String(L"0;1"), vc_String(L";"));
        owu_ConnectionManager::addCriterion(q, vc_String("DN"), vc_String("="), vc_String(c.dn));
        owu_ConnectionManager::addCriterion(q, vc_String("PNFLANGE2"), vc_String("="), vc_String("PN16"));
        const vc_TokenString alternatives(vc_String("PN10;x,PN16||PN25,PN40"), vc_String(L","));
        zel_PropertyObject* part = manager().cloneFromCatalog(vc_String("ZEL-PFLG"), q, &alternatives, true);
        EXPECT_EQ(part != nullptr, c.found);
        ASSERT_FALSE(recorder.asked.empty());
        EXPECT_EQ(recorder.asked.front(), c.asked);
        // Alternatives that are no single word are not tried; the one that is cannot revive the criterion.
        EXPECT_EQ(recorder.asked.size(), c.found ? 1u : 2u);
        if (!c.found) {
            EXPECT_EQ(recorder.asked.back().substr(recorder.asked.back().size() - 4), "PN40");
        }
        if (part) {
            EXPECT_EQ(valueOf(part, "DN"), "DN50");
        }
    }
}

}  // namespace
}  // namespace pipingtest
