// The shared pools of a database: the graphic-entry manager, the article manager with its resort and merge,
// articles and their copy-on-write handles, on real databases.

#include "project_test_support.h"

#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Article.h"
#include "ow_ArticleManager.h"
#include "ow_ContextServices.h"
#include "ow_Database.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_KernelState.h"
#include "ow_Property.h"
#include "ow_PropertyDefinition.h"
#include "ow_PropertyManager.h"
#include "ow_accessData.h"
#include "vc_Collection.h"
#include "zel_Article.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

const auto kManagerEntries = SCHEMA_MEMBER(ow_GraphicEntryManager, pGraEntries);
const auto kGraphicType = SCHEMA_MEMBER(ow_GraphicEntry, pGraphicType);
const auto kScaleX = SCHEMA_MEMBER(ow_GraphicEntry, pDefaultScaleX);
const auto kArticles = SCHEMA_MEMBER(ow_ArticleManager, pArticles);
const auto kArticleLink = SCHEMA_MEMBER(zel_WorldObject, pArticle);

// --- graphic entries ----------------------------------------------------------------------------------------

class GraphicEntryManagerTest : public dbtest::SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        manager = new (PClassObject<ow_GraphicEntryManager>::Pointer()) ow_GraphicEntryManager;
    }

    static ow_GraphicEntry* stored(int type)
    {
        auto* entry = new (PClassObject<ow_GraphicEntry>::Pointer()) ow_GraphicEntry;
        entry->*kGraphicType = type;
        return entry;
    }
    std::vector<int> listedTypes() const
    {
        std::vector<int> types;
        const auto& links = manager->*kManagerEntries;
        for (std::size_t i = 0; i < links.size(); ++i)
            types.push_back(links[i].get()->getGraphicType());
        return types;
    }

    ow_GraphicEntryManager* manager = nullptr;
};

TEST_F(GraphicEntryManagerTest, AnEqualEntryIsSharedOnceAndTheGivenEntryStaysTheCallers)
{
    ow_GraphicEntry mine;
    mine.*kGraphicType = 3;
    ow_GraphicEntry* shared = manager->graphicEntryFor(&mine);
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, &mine);
    EXPECT_TRUE(shared->checkPersistent());
    EXPECT_EQ(theDatabase().databaseNameOf(shared), theDatabase().databaseNameOf(manager));

    ow_GraphicEntry again;
    again.*kGraphicType = 3;
    EXPECT_EQ(manager->graphicEntryFor(&again), shared);
    EXPECT_EQ((manager->*kManagerEntries).size(), 1u);
}

TEST_F(GraphicEntryManagerTest, EntriesAreListedInTheirOrder)
{
    for (int type : {3, 1, 2, 1}) {
        ow_GraphicEntry probe;
        probe.*kGraphicType = type;
        manager->graphicEntryFor(&probe);
    }
    EXPECT_THAT(listedTypes(), ElementsAre(1, 2, 3));
    // Scales come after the graphic type: a smaller scale than the default 1.0 goes first.
    ow_GraphicEntry scaled;
    scaled.*kGraphicType = 2;
    scaled.*kScaleX = 0.5;
    ow_GraphicEntry* listed = manager->graphicEntryFor(&scaled);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ((manager->*kManagerEntries)[1].get(), listed);
    EXPECT_THAT(listedTypes(), ElementsAre(1, 2, 2, 3));
}

TEST_F(GraphicEntryManagerTest, AnEntryOfAnotherDatabaseIsListedAsACopyMadeHere)
{
    ASSERT_TRUE(db->connectDatabase(vc_String(L"parts.art")));
    ow_GraphicEntry* foreign = nullptr;
    {
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"parts.art")));
        foreign = stored(7);
        ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"plant.def")));
    }
    const PLink foreignLink(foreign);
    ASSERT_TRUE(manager->insertEntry(foreign));
    ASSERT_EQ((manager->*kManagerEntries).size(), 1u);
    ow_GraphicEntry* listed = (manager->*kManagerEntries)[0].get();
    EXPECT_EQ(theDatabase().databaseNameOf(listed), theDatabase().databaseNameOf(manager));
    EXPECT_EQ(listed->getGraphicType(), 7);
    EXPECT_TRUE(foreignLink.is_deleted());
    // An equal entry is not listed twice.
    EXPECT_FALSE(manager->insertEntry(stored(7)));
}

TEST_F(GraphicEntryManagerTest, CleanRebuildsABrokenOrderWithoutDuplicatesAlsoWithoutRepair)
{
    ow_GraphicEntry* two = stored(2);
    ow_GraphicEntry* one = stored(1);
    ow_GraphicEntry* oneAgain = stored(1);
    for (ow_GraphicEntry* entry : {two, one, oneAgain})
        (manager->*kManagerEntries).add(entry);
    EXPECT_TRUE(manager->clean(false, 0));
    EXPECT_THAT(listedTypes(), ElementsAre(1, 2));
    // The duplicate leaves the list but is not deleted.
    EXPECT_FALSE(PLink(oneAgain).is_deleted());
    EXPECT_FALSE(manager->clean(true, 0));
}

TEST_F(GraphicEntryManagerTest, ADeletedEntryMetByASearchIsDroppedAndTheOthersStay)
{
    for (int type : {1, 2, 3}) {
        ow_GraphicEntry probe;
        probe.*kGraphicType = type;
        manager->graphicEntryFor(&probe);
    }
    delete (manager->*kManagerEntries)[1].get();
    ow_GraphicEntry probe;
    probe.*kGraphicType = 3;
    ow_GraphicEntry* three = manager->graphicEntryFor(&probe);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->getGraphicType(), 3);
    EXPECT_THAT(listedTypes(), ElementsAre(1, 3));
}

TEST_F(GraphicEntryManagerTest, PropertyAssignmentsTellEntriesApartAndGoWithTheCopy)
{
    const auto kAssignments = SCHEMA_MEMBER(ow_GraphicEntry, pPropertyAssignment);
    auto withAssignment = [&](const char* assignment) {
        ow_GraphicEntry* entry = stored(4);
        (entry->*kAssignments).add(new (PClassObject<zel_TokenString>::Pointer()) zel_TokenString(assignment, "="));
        return entry;
    };
    ow_GraphicEntry* mine = withAssignment("TAG=P_name");
    ow_GraphicEntry* shared = manager->graphicEntryFor(mine);
    ASSERT_NE(shared, nullptr);
    ASSERT_EQ((shared->*kAssignments).size(), 1u);
    EXPECT_NE((shared->*kAssignments)[0].get(), (mine->*kAssignments)[0].get());
    EXPECT_STREQ((shared->*kAssignments)[0].get()->asChar(), "TAG=P_name");
    EXPECT_EQ(shared->compare(mine), 0);
    EXPECT_EQ(manager->graphicEntryFor(withAssignment("TAG=P_name")), shared);
    EXPECT_NE(manager->graphicEntryFor(withAssignment("TAG=P_type")), shared);
    EXPECT_EQ((manager->*kManagerEntries).size(), 2u);
}

TEST_F(GraphicEntryManagerTest, ATransientManagerCannotShareAndTheCallerKeepsItsEntry)
{
    ow_GraphicEntryManager outside;
    ow_GraphicEntry mine;
    mine.*kGraphicType = 2;
    EXPECT_EQ(outside.graphicEntryFor(&mine), nullptr);
    EXPECT_EQ((outside.*kManagerEntries).size(), 0u);
}

// --- articles -----------------------------------------------------------------------------------------------

// The object deleter's layer lies above this one: its deletion as these
// tests see it, each object destroyed and the run's choices noted.
class NotingDeleter : public ow_ManagerServices {
public:
    bool deleteObjects(vc_Collection<zel_PropertyObject>& objects, bool atOnce, bool withFiles) override
    {
        runs.push_back(std::string(atOnce ? "at once" : "waste basket") + (withFiles ? ", files" : ""));
        for (std::uint32_t i = 0; i < objects.count(); ++i)
            delete objects.at(i);
        return objects.count() != 0;
    }
    std::vector<std::string> runs;
};

class ArticleTest : public projecttest::ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        previous = &ow_ManagerServices::current();
        ow_ManagerServices::install(&deleter);
    }
    void TearDown() override
    {
        while (ow_ArticleManager::resortHolds() > 0)
            manager()->resortArticles(-1);
        ow_KernelState::instance().setMaintenanceRun(false);
        ow_ManagerServices::install(previous);
        ProjectTest::TearDown();
    }
    NotingDeleter deleter;
    ow_ManagerServices* previous = nullptr;

    ow_ArticleManager* manager() { return project->accessData()->articleManager; }

    // A stored article of the default database with "name=text" values.
    static ow_Article* article(const wchar_t* name, const char* type,
                               std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> values = {})
    {
        auto* made = new (PClassObject<ow_Article>::Pointer()) ow_Article(zel_UcString(name), zel_String(type));
        for (const auto& [key, text] : values)
            made->setPropertyText(vc_String(key), vc_String(text), false);
        return made;
    }
    std::vector<std::wstring> listedNames()
    {
        std::vector<std::wstring> names;
        const auto& links = manager()->*kArticles;
        for (std::size_t i = 0; i < links.size(); ++i)
            names.push_back(links[i].get()->name().asWChar());
        return names;
    }
    static std::wstring valueOf(zel_PropertyObject* object, const wchar_t* name)
    {
        zel_Property* value = object->getProperty(zel_UcString(name));
        std::wstring text = value ? value->value().asWChar() : L"<none>";
        object->deleteProperty(value);
        return text;
    }
};

TEST_F(ArticleTest, TheArticleOrder)
{
    struct Case {
        const char* what;
        ow_Article* a;
        ow_Article* b;
        int sign;
    };
    const Case cases[] = {
        {"name first", article(L"A", "Z"), article(L"B", "A"), -1},
        {"then type", article(L"A", "X"), article(L"A", "Y"), -1},
        {"more values sort after", article(L"A", "X", {{L"K", L"a"}}), article(L"A", "X"), 1},
        {"the first differing value text", article(L"A", "X", {{L"K", L"b"}, {L"L", L"a"}}),
         article(L"A", "X", {{L"K", L"b"}, {L"L", L"c"}}), -1},
        {"equal", article(L"A", "X", {{L"K", L"b"}}), article(L"A", "X", {{L"K", L"b"}}), 0},
    };
    for (const Case& c : cases) {
        const int r = c.a->compare(c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.what;
        const int back = c.b->compare(c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.what;
    }
}

TEST_F(ArticleTest, SharedArticlesAreCopiesListedOnceInOrder)
{
    ow_Article* given = article(L"Valve", "ZEL-VALV", {{L"DN", L"50"}});
    int position = -1;
    EXPECT_FALSE(manager()->findArticle(given, position));
    EXPECT_EQ(position, 0);
    ow_Article* shared = manager()->getSharedArticle(given);
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(shared, given);
    EXPECT_EQ(manager()->getSharedArticle(article(L"Valve", "ZEL-VALV", {{L"DN", L"50"}})), shared);
    manager()->getSharedArticle(article(L"Pump", "ZEL-PUMP"));
    manager()->getSharedArticle(article(L"Cable", "ZEL-CABL"));
    EXPECT_THAT(listedNames(), ElementsAre(L"Cable", L"Pump", L"Valve"));
    // The given article stays the caller's, unlisted and not deleted.
    EXPECT_FALSE(PLink(given).is_deleted());
    EXPECT_FALSE((manager()->*kArticles).contains(given));
}

TEST_F(ArticleTest, AnArticleOfAnotherDatabaseIsListedAsACopyWithLocalValues)
{
    ASSERT_TRUE(db->connectDatabase(vc_String(L"parts.art")));
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"parts.art")));
    ow_Article* foreign = article(L"Valve", "ZEL-VALV", {{L"DN", L"80"}});
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"plant.def")));
    const PLink foreignLink(foreign);
    ASSERT_TRUE(manager()->insertArticle(foreign));
    EXPECT_TRUE(foreignLink.is_deleted());
    ASSERT_EQ(manager()->articleCount(), 1);
    ow_Article* listed = (manager()->*kArticles)[0].get();
    EXPECT_EQ(theDatabase().databaseNameOf(listed), theDatabase().databaseNameOf(manager()));
    EXPECT_EQ(valueOf(listed, L"DN"), L"80");
    // Its values are value objects of this database: nothing of the list depends on the other one.
    const auto& values = listed->*SCHEMA_MEMBER(zel_PropertyObject, pProperties);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(theDatabase().databaseNameOf(values[0].get()), theDatabase().databaseNameOf(manager()));
}

// The values of an article of another database bring the definitions they need here: one this database
// has already serves (its own data type stays), one it lacks is copied from the value's own definition, so
// the value keeps its data type and unit instead of becoming a bare text.
TEST_F(ArticleTest, ValuesOfAnotherDatabaseBringTheDefinitionsThisOneLacks)
{
    ASSERT_TRUE(db->connectDatabase(vc_String(L"parts.art")));
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"parts.art")));
    ow_Article* foreign = article(L"Valve", "ZEL-VALV", {{L"DN", L"80"}, {L"LEN", L"120"}});
    const auto& foreignValues = foreign->*SCHEMA_MEMBER(zel_PropertyObject, pProperties);
    ASSERT_EQ(foreignValues.size(), 2u);
    for (std::size_t i = 0; i < foreignValues.size(); ++i) {
        ow_PropertyDefinition* definition = foreignValues[i].get()->definition();
        ASSERT_NE(definition, nullptr);
        definition->setDataType(2);  // REAL
        definition->setUcUnit(zel_UcString(L"mm"));
    }
    ASSERT_TRUE(db->setDefaultDatabase(vc_String(L"plant.def")));
    ow_PropertyManager* here = project->propertyManager();
    ASSERT_NE(here, nullptr);
    ow_Property* own = here->makeProperty("DN", "ZEL-VALV", zel_UcString(L"1"));
    ASSERT_NE(own, nullptr);
    ow_PropertyDefinition* ownDn = own->definition();
    ownDn->setDataType(1);  // INTEGER
    ASSERT_EQ(here->definition("LEN", zel_String("ZEL-VALV")), nullptr);

    ow_Article* listed = article(L"Valve", "ZEL-VALV");
    EXPECT_EQ(listed->copyPropertiesFrom(foreign), 2);
    EXPECT_EQ(valueOf(listed, L"DN"), L"80");
    EXPECT_EQ(valueOf(listed, L"LEN"), L"120");
    const auto& values = listed->*SCHEMA_MEMBER(zel_PropertyObject, pProperties);
    ASSERT_EQ(values.size(), 2u);
    ow_PropertyDefinition* dn = nullptr;
    ow_PropertyDefinition* len = nullptr;
    for (std::size_t i = 0; i < values.size(); ++i) {
        ow_Property* value = values[i].get();
        EXPECT_EQ(theDatabase().databaseNameOf(value), theDatabase().databaseNameOf(manager()));
        (std::string(value->name().asChar()) == "DN" ? dn : len) = value->definition();
    }
    EXPECT_EQ(dn, ownDn);
    EXPECT_EQ(dn->dataType(), 1);
    ASSERT_NE(len, nullptr);
    EXPECT_EQ(len, here->definition("LEN", zel_String("ZEL-VALV")));
    EXPECT_EQ(theDatabase().databaseNameOf(len), theDatabase().databaseNameOf(manager()));
    EXPECT_EQ(len->dataType(), 2);
    EXPECT_EQ(std::wstring(len->ucUnit().asWChar()), L"mm");
}

TEST_F(ArticleTest, ResortHoldsNestAndAnUnmatchedCloseIsReportedAndResorts)
{
    manager()->getSharedArticle(article(L"B", "T"));
    ow_Article* a = manager()->getSharedArticle(article(L"C", "T"));
    manager()->resortArticles(5);
    EXPECT_EQ(ow_ArticleManager::resortHolds(), 1);
    a->setName(zel_UcString(L"A"));
    manager()->resortArticles(0);
    EXPECT_THAT(listedNames(), ElementsAre(L"B", L"A"));  // held
    manager()->resortArticles(-1);
    EXPECT_EQ(ow_ArticleManager::resortHolds(), 0);
    EXPECT_THAT(listedNames(), ElementsAre(L"A", L"B"));

    a->setName(zel_UcString(L"Z"));
    manager()->resortArticles(-1);
    EXPECT_EQ(ow_ArticleManager::resortHolds(), 0);
    EXPECT_THAT(listedNames(), ElementsAre(L"B", L"Z"));
}

TEST_F(ArticleTest, ArticlesThatBecameEqualAreMergedIntoTheOneWithMoreObjects)
{
    struct Case {
        int linkingFirst;
        int linkingSecond;
        bool firstStays;
    };
    for (const Case& c : {Case{3, 3, false}, Case{4, 2, true}, Case{1, 2, false}}) {
        ow_Article* first = manager()->getSharedArticle(article(L"P", "T", {{L"K", L"1"}}));
        ow_Article* second = manager()->getSharedArticle(article(L"P", "T", {{L"K", L"2"}}));
        ASSERT_NE(first, second);
        const PLink firstLink(first);
        const PLink secondLink(second);
        std::vector<zel_WorldObject*> objects;
        for (int i = 0; i < c.linkingFirst + c.linkingSecond; ++i) {
            zel_WorldObject* w = world("ZEL-PUMP");
            w->*kArticleLink = i < c.linkingFirst ? first : second;
            w->setPropertyText(vc_String(L"P_articlegraphicentries"), vc_String(L"old"), false);
            objects.push_back(w);
        }
        manager()->resortArticles(1);
        first->setPropertyText(vc_String(L"K"), vc_String(L"2"), false);
        manager()->resortArticles(-1);

        ow_Article* kept = c.firstStays ? first : second;
        const PLink& gone = c.firstStays ? secondLink : firstLink;
        ASSERT_EQ(manager()->articleCount(), 1);
        EXPECT_EQ((manager()->*kArticles)[0].get(), kept);
        EXPECT_TRUE(gone.is_deleted());
        EXPECT_EQ(deleter.runs, std::vector<std::string>{"waste basket"}) << "the surplus of a resort";
        deleter.runs.clear();
        for (std::size_t i = 0; i < objects.size(); ++i) {
            EXPECT_EQ((objects[i]->*kArticleLink).get(), kept);
            // The relinked objects lose their article's graphic entries; the others keep theirs.
            const bool relinked = (int(i) < c.linkingFirst) != c.firstStays;
            EXPECT_EQ(valueOf(objects[i], L"P_articlegraphicentries"), relinked ? L"" : L"old");
        }
        for (zel_WorldObject* w : objects)
            delete w;
        delete kept;
        (manager()->*kArticles).set_size_bytes(0);
    }
}

TEST_F(ArticleTest, CleanRebuildsTheOrderAndMergesEqualArticlesAtOnce)
{
    ow_Article* b = article(L"B", "T");
    ow_Article* a = article(L"A", "T");
    ow_Article* again = article(L"A", "T");
    for (ow_Article* listed : {b, a, again})
        (manager()->*kArticles).add(listed);
    const PLink againLink(again);
    zel_WorldObject* one = world("ZEL-PUMP");
    one->*kArticleLink = again;
    for (int i = 0; i < 2; ++i)
        world("ZEL-PUMP")->*kArticleLink = a;
    EXPECT_TRUE(manager()->clean(false, 0));
    EXPECT_THAT(listedNames(), ElementsAre(L"A", L"B"));
    EXPECT_EQ((one->*kArticleLink).get(), a);
    EXPECT_TRUE(againLink.is_deleted());
    EXPECT_EQ(deleter.runs, std::vector<std::string>{"at once"}) << "the surplus of the check";
    EXPECT_FALSE(manager()->clean(true, 0));
}

TEST_F(ArticleTest, AnUnreadableValueIsAComparisonFailureOnlyInAMaintenanceRun)
{
    ow_Article* a = article(L"A", "T", {{L"K", L"1"}});
    ow_Article* b = article(L"A", "T", {{L"K", L"2"}});
    auto& values = a->*SCHEMA_MEMBER(zel_PropertyObject, pProperties);
    delete values[0].get();
    EXPECT_EQ(a->compare(b), 0);
    ow_KernelState::instance().setMaintenanceRun(true);
    EXPECT_EQ(a->compare(b), -100);
    int position = 0;
    manager()->getSharedArticle(b);
    EXPECT_FALSE(manager()->findArticle(a, position));
    EXPECT_EQ(position, -100);
    EXPECT_FALSE(manager()->insertArticle(a));
}

TEST_F(ArticleTest, TheSameArticleListedTwiceIsListedOnceAfterAResort)
{
    ow_Article* one = manager()->getSharedArticle(article(L"A", "T"));
    (manager()->*kArticles).add(one);
    manager()->resortArticles(0);
    EXPECT_EQ(manager()->articleCount(), 1);
    EXPECT_FALSE(PLink(one).is_deleted());
}

TEST_F(ArticleTest, RemoveArticlesDeletesTheMatchingOnesAndNothingForAnEmptyList)
{
    const PLink pump(manager()->getSharedArticle(article(L"Pump", "ZEL-PUMP")));
    const PLink valve(manager()->getSharedArticle(article(L"Valve", "ZEL-VALV")));
    vc_Collection<zel_Property> none;
    manager()->removeArticles(none);
    EXPECT_EQ(manager()->articleCount(), 2);

    vc_Collection<zel_Property> pumps;
    pumps.append(new zel_Property("P_type", "ZEL-PUMP", project));
    manager()->removeArticles(pumps);
    EXPECT_THAT(listedNames(), ElementsAre(L"Valve"));
    EXPECT_TRUE(pump.is_deleted());
    EXPECT_FALSE(valve.is_deleted());
    pumps.clearAndDestroy();
}

TEST_F(ArticleTest, FindArticlesByValuesAndByTokens)
{
    manager()->getSharedArticle(article(L"P1", "ZEL-PUMP", {{L"DN", L"50"}}));
    manager()->getSharedArticle(article(L"P2", "ZEL-PUMP", {{L"DN", L"80"}}));
    manager()->getSharedArticle(article(L"V1", "ZEL-VALV", {{L"DN", L"50"}}));
    vc_Collection<zel_TokenString> pairs;
    pairs.append(new zel_TokenString("P_type;ZEL-PUMP", ";"));
    pairs.append(new zel_TokenString("DN;50", ";"));
    vc_Collection<zel_Article> found;
    manager()->findArticlesByTokens(pairs, found);
    ASSERT_EQ(found.count(), 1u);
    EXPECT_EQ(std::wstring(found.at(0)->article()->name().asWChar()), L"P1");
    EXPECT_EQ(found.at(0)->manager(), manager());
    vc_Collection<zel_Property> none;
    vc_Collection<zel_Article> all;
    manager()->findArticles(none, all);
    EXPECT_EQ(all.count(), 3u);
    pairs.clearAndDestroy();
    found.clearAndDestroy();
    all.clearAndDestroy();
}

TEST_F(ArticleTest, SwitchLanguageTakesTheVariantsWhateverTheCase)
{
    ow_Article* a = manager()->getSharedArticle(
        article(L"A", "T", {{L"DESC", L"Ventil"}, {L"DESC@EN", L"valve"}, {L"NOTE@EN", L"orphan"}, {L"PLAIN", L"p"}}));
    manager()->switchLanguage(vc_String(L"en"));
    ow_Article* now = (manager()->*kArticles)[0].get();
    EXPECT_EQ(valueOf(now, L"DESC"), L"valve");
    EXPECT_EQ(valueOf(now, L"PLAIN"), L"p");
    EXPECT_EQ(valueOf(now, L"NOTE"), L"<none>");
    EXPECT_EQ(ow_ArticleManager::resortHolds(), 0);
    (void)a;
}

TEST_F(ArticleTest, AProjectsLanguageSwitchesTheArticlesOfItsDatabase)
{
    manager()->getSharedArticle(article(L"A", "T", {{L"DESC", L"valve"}, {L"DESC@DE", L"Ventil"}}));
    zel_Property language("LANGUAGE", L"de", project);
    project->setProperty(&language, true);
    EXPECT_EQ(valueOf((manager()->*kArticles)[0].get(), L"DESC"), L"Ventil");
}

TEST_F(ArticleTest, DeletingAStoredArticleLeavesATraceWhenAsked)
{
    rewriteIni("STACKDUMP_KERNEL_DESTRUCTORS=ON\n");
    delete article(L"A", "T");
    EXPECT_THAT(errorFile(), ::testing::HasSubstr("DEL_PERSISTENT_OW_ARTICLE"));
    EXPECT_THAT(errorFile(), ::testing::HasSubstr("ow_Article::~ow_Article()"));
    rewriteIni("");
}

TEST_F(ArticleTest, SetPropertyResults)
{
    ow_Article* a = article(L"A", "T", {{L"K", L"1"}});
    zel_Property* same = a->getProperty(zel_UcString(L"K"));
    EXPECT_EQ(a->setProperty(same, true), 3);
    a->deleteProperty(same);

    struct Case {
        const char* name;
        const wchar_t* text;
        int result;
        const wchar_t* nameAfter;
    };
    const Case cases[] = {
        {"UNKNOWN", L"x", 0, L"A"}, {"P_name", L"A", 2, L"A"},
        {"P_name", L"B", 2, L"B"},  {"P_activecheckout", L"maybe", 2, L"B"},
        {"K", L"2", 2, L"B"},
    };
    for (const Case& c : cases) {
        zel_Property value(c.name, c.text, a);
        EXPECT_EQ(a->setProperty(&value, false), c.result) << c.name;
        EXPECT_EQ(std::wstring(a->name().asWChar()), c.nameAfter) << c.name;
    }
    EXPECT_FALSE(a->isActiveCheckOut());
    EXPECT_EQ(valueOf(a, L"K"), L"2");
}

// A stored change of an editable article value whose formula is
// "COUNTRESET:" and a name empties the article's value of that name, when the
// article counts in the current project and no check run is on.
TEST_F(ArticleTest, ACountResetFormulaEmptiesTheNamedValueOfACountingArticle)
{
    struct Case {
        const char* label;
        int access;
        bool withProject;
        bool checkRun;
        const wchar_t* countableFlag;  // null: none
        const wchar_t* counterAfter;
    };
    const Case cases[] = {
        {"editable", 0, true, false, nullptr, L""},   {"editable one time", 15, true, false, nullptr, L""},
        {"read-only", 1, true, false, nullptr, L"7"}, {"no current project", 0, false, false, nullptr, L"7"},
        {"check run", 0, true, true, nullptr, L"7"},  {"does not count", 0, true, false, L"0", L"7"},
    };
    ow_GlobalContext& context = ow_GlobalContext::instance();
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string type = "ZEL-ACR" + std::to_string(round++);
        ow_PropertyManager* properties = project->propertyManager();
        auto* tag = new (PClassObject<ow_PropertyDefinition>::Pointer())
            ow_PropertyDefinition(zel_String("TAG"), zel_String(type.c_str()));
        ASSERT_TRUE(properties->addDefinition(tag));
        tag->setAccessType(c.access);
        tag->setUcFormula(zel_UcString(L"COUNTRESET:COUNTER_A"));
        ow_Article* a = article(L"A", type.c_str(), {{L"COUNTER_A", L"7"}, {L"TAG", L"old"}});
        if (c.countableFlag)
            a->setPropertyText(vc_String(L"COUNTABLEFLAG"), vc_String(c.countableFlag), false);
        context.setCurrentProject(c.withProject ? project : nullptr, false);
        ow_KernelState::instance().setCheckRun(c.checkRun);
        zel_Property* value = a->getProperty(zel_UcString(L"TAG"));
        ASSERT_NE(value, nullptr);
        value->setValue(L"new");
        EXPECT_EQ(a->setProperty(value, false), 2);
        a->deleteProperty(value);
        ow_KernelState::instance().setCheckRun(false);
        context.setCurrentProject(nullptr, false);
        EXPECT_EQ(valueOf(a, L"TAG"), L"new");
        EXPECT_EQ(valueOf(a, L"COUNTER_A"), c.counterAfter);
    }
}

TEST_F(ArticleTest, BuiltInPropertiesAndTheWorldObjectsView)
{
    ow_Article* a = article(L"A", "ZEL-PUMP", {{L"K", L"1"}});
    struct Case {
        const wchar_t* name;
        bool readOnly;
    };
    for (const Case& c :
         {Case{L"P_name", false}, Case{L"P_type", true}, Case{L"P_translatedtype", true}, Case{L"P_loid", true}}) {
        zel_Property* value = a->getProperty(zel_UcString(c.name));
        ASSERT_NE(value, nullptr) << std::string(vc_String(c.name).asChar());
        EXPECT_EQ(value->isReadOnly(), c.readOnly);
        a->deleteProperty(value);
    }
    EXPECT_EQ(valueOf(a, L"P_type"), L"ZEL-PUMP");
    EXPECT_EQ(a->getProperty(zel_UcString(L"OTHER")), nullptr);
    EXPECT_EQ(a->getArticleProperty(zel_UcString(L"P_type"), true), nullptr);
    zel_Property* k = a->getArticleProperty(zel_UcString(L"K"), true);
    ASSERT_NE(k, nullptr);
    a->deleteProperty(k);

    vc_Collection<zel_Property> values;
    a->getProperties(values, 0);
    ASSERT_EQ(values.count(), 1u);
    EXPECT_TRUE(values.at(0)->isReadOnly());
    a->deletePropertyList(values);
    a->getProperties(values, 4);
    EXPECT_EQ(values.count(), 5u);
    a->deletePropertyList(values);
}

TEST_F(ArticleTest, CopyingValuesWithinOneDatabaseSharesTheValueObjects)
{
    ow_Article* source = article(L"A", "T", {{L"K", L"1"}, {L"L", L"2"}});
    ow_Article* target = article(L"B", "T");
    EXPECT_EQ(target->copyPropertiesFrom(source), 0);
    const auto kValues = SCHEMA_MEMBER(zel_PropertyObject, pProperties);
    ASSERT_EQ((target->*kValues).size(), 2u);
    EXPECT_EQ((target->*kValues)[0], (source->*kValues)[0]);
    EXPECT_EQ((target->*kValues)[1], (source->*kValues)[1]);
}

TEST_F(ArticleTest, HandlesChangeCopiesAndTakeTheSharedEqualArticle)
{
    ow_Article* one = manager()->getSharedArticle(article(L"A", "T", {{L"K", L"1"}}));
    ow_Article* two = manager()->getSharedArticle(article(L"A", "T", {{L"K", L"2"}}));
    zel_Article handle(one, manager());
    zel_Property value("K", L"2", one);
    EXPECT_TRUE(handle.setProperty(&value, true));
    EXPECT_EQ(handle.article(), two);
    EXPECT_EQ(valueOf(one, L"K"), L"1");  // the old article is not changed
    EXPECT_EQ(manager()->articleCount(), 2);

    zel_Property fresh("K", L"3", one);
    EXPECT_TRUE(handle.setProperty(&fresh, true));
    EXPECT_EQ(valueOf(handle.article(), L"K"), L"3");
    EXPECT_EQ(manager()->articleCount(), 3);

    zel_Article unmanaged(one, nullptr);
    EXPECT_FALSE(unmanaged.setProperty(&fresh, true));
    EXPECT_EQ(unmanaged.article(), one);
    zel_Article empty;
    EXPECT_EQ(empty.article(), nullptr);
    EXPECT_EQ(empty.getProperty(zel_UcString(L"K")), nullptr);

    // A handle by name and type holds the manager's shared article without values.
    zel_Article named(zel_UcString(L"N"), zel_String("T"), manager());
    ASSERT_NE(named.article(), nullptr);
    EXPECT_TRUE(named.article()->checkPersistent());
    EXPECT_EQ(manager()->articleCount(), 4);
}

// A world object's stored values: the article's first, then copies of its own whose names the article does
// not give; without an article (or with one that stores nothing), its own alone.
TEST_F(ArticleTest, AWorldObjectsStoredValuesPutTheArticlesFirst)
{
    // "name=value", and " (article)" for a value the article owns.
    auto storedOf = [](zel_PropertyObject* object) {
        vc_Collection<zel_Property> values;
        object->getStoredProperties(values);
        std::vector<std::string> texts;
        for (std::uint32_t i = 0; i < values.count(); ++i) {
            zel_Property* value = values.at(i);
            texts.push_back(std::string(value->name().asChar()) + "=" + vc_String(value->value().asWChar()).asChar() +
                            (value->owner() == object ? "" : " (article)"));
        }
        object->deletePropertyList(values);
        return texts;
    };
    auto has = [](const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    for (const bool articleValues : {true, false}) {
        SCOPED_TRACE(articleValues ? "an article with values" : "an article without values");
        zel_WorldObject* pump = world("ZEL-PUMP");
        pump->setPropertyText(vc_String(L"DN"), vc_String(L"80"), false);
        pump->setPropertyText(vc_String(L"TAG"), vc_String(L"P-1"), false);
        const std::vector<std::string> own = storedOf(pump);
        EXPECT_TRUE(has(own, "DN=80") && has(own, "TAG=P-1"));

        ow_Article* given = articleValues ? article(L"Pump", "ZEL-PUMP", {{L"DN", L"50"}, {L"MAKER", L"Acme"}})
                                          : article(L"Bare", "ZEL-PUMP");
        pump->setArticle(zel_Article(given, manager()), false);
        const std::vector<std::string> listed = storedOf(pump);
        if (!articleValues) {
            EXPECT_TRUE(has(listed, "DN=80") && has(listed, "TAG=P-1"));
            EXPECT_FALSE(std::any_of(listed.begin(), listed.end(),
                                     [](const std::string& t) { return t.find("(article)") != std::string::npos; }));
            continue;
        }
        ASSERT_GE(listed.size(), 3u);
        EXPECT_EQ(listed[0], "DN=50 (article)");
        EXPECT_EQ(listed[1], "MAKER=Acme (article)");
        const std::vector<std::string> rest(listed.begin() + 2, listed.end());
        EXPECT_TRUE(has(rest, "TAG=P-1"));
        EXPECT_FALSE(has(rest, "DN=80"));
        EXPECT_FALSE(std::any_of(rest.begin(), rest.end(),
                                 [](const std::string& t) { return t.find("(article)") != std::string::npos; }));
    }
}

TEST_F(ArticleTest, AWorldObjectLinksTheSharedArticleOfItsDatabase)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    ow_Article* given = article(L"Pump", "ZEL-PUMP", {{L"DN", L"50"}});
    pump->setArticle(zel_Article(given, manager()), false);
    ow_Article* linked = (pump->*kArticleLink).get();
    ASSERT_NE(linked, nullptr);
    EXPECT_NE(linked, given);
    EXPECT_TRUE((manager()->*kArticles).contains(linked));
    zel_Article* handle = pump->getArticle();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->article(), linked);
    delete handle;
}

}  // namespace
