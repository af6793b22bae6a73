// The database search on real databases: predicate and post-filter
// conditions, AND and OR, standard values and complements, name and type
// patterns, magnitudes in two units, typed values that try to reach the
// query, several databases, library mode and the missing selections.
#include "search_world.h"

#include "PClass.h"
#include "PQuery.h"
#include "ow_Article.h"
#include "ow_PropertyManager.h"
#include "win_codepage.h"
#include "zel_ObjectManager.h"

namespace searchtest {
namespace {

using Names = cm_SearchInDatabases::Names;

class SearchTest : public SearchWorld {};

struct Case {
    const char* what;
    std::vector<const wchar_t*> conditions;
    bool matchAny;
    Lines expected;
};

TEST_F(SearchTest, ConditionsFindTheObjectsOfTheChosenProjectAndType)
{
    const std::vector<Case> cases = {
        {"text equality ignores case", {L"SIZE;=;dn50"}, false, {"Pump 1", "P\xc3\xbcmpe 3"}},
        {"text wildcard", {L"SIZE;=;DN*"}, false, {"Pump 1", "Pump 2", "P\xc3\xbcmpe 3"}},
        {"text inequality", {L"SIZE;<>;DN50"}, false, {"Pump 2"}},
        {"text order", {L"SIZE;<;DN60"}, false, {"Pump 1", "P\xc3\xbcmpe 3"}},
        {"integer order", {L"RATING;>=;7"}, false, {"Pump 2", "P\xc3\xbcmpe 3"}},
        {"integer equality", {L"RATING;=;5"}, false, {"Pump 1"}},
        {"AND of two", {L"SIZE;=;DN50", L"RATING;>;5"}, false, {"P\xc3\xbcmpe 3"}},
        {"OR of two", {L"SIZE;=;DN80", L"RATING;=;5"}, true, {"Pump 1", "Pump 2"}},
        {"AND with a value nobody has", {L"SIZE;=;DN50", L"RATING;=;99"}, false, {}},
        {"OR leaves a value nobody has out", {L"SIZE;=;DN80", L"RATING;=;99"}, true, {"Pump 2"}},
        {"name pattern", {L"P_name;=;Pump*"}, false, {"Pump 1", "Pump 2"}},
        {"name order finds nothing", {L"P_name;<;Z"}, false, {}},
        {"type pattern", {L"P_type;=;PU*"}, false, {"Pump 1", "Pump 2", "P\xc3\xbcmpe 3"}},
        {"type negated", {L"P_type;<>;PUMP"}, false, {}},
        {"a property without definition is dropped", {L"NOSUCH;=;x"}, false, {}},
        {"magnitude equality needs the same unit", {L"LENGTH;=;100 mm"}, false, {"Pump 1"}},
        {"magnitude equality in another unit", {L"LENGTH;=;0.1 m"}, false, {}},
        {"magnitude order converts", {L"LENGTH;>;15 cm"}, false, {"Pump 2"}},
        {"magnitude order converts the other way", {L"LENGTH;<;0.15 m"}, false, {"Pump 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cm_SearchInDatabases::Tokens chosen;
        for (const wchar_t* text : c.conditions)
            chosen.emplace_back(vc_String(text), vc_String(L";"));
        cm_SearchInDatabases command;
        command.setMatchAny(c.matchAny);
        EXPECT_EQ(found(command, {project()}, {L"Plant;work.prj"}, {vc_String(L"PUMP")}, chosen), c.expected);
    }
}

TEST_F(SearchTest, AStandardValueThatSatisfiesTheConditionTakesTheObjectsWithoutAValue)
{
    // Only Pump 1 stores a colour; the others carry the standard "grey".
    EXPECT_EQ(found({L"COLOUR;=;grey"}), (Lines{"Pump 2", "P\xc3\xbcmpe 3"}));
    EXPECT_EQ(found({L"COLOUR;<>;red"}), (Lines{"Pump 2", "P\xc3\xbcmpe 3"}));
    EXPECT_EQ(found({L"COLOUR;=;red"}), (Lines{"Pump 1"}));
    // Satisfied by every stored value and the standard value: with OR every
    // object of the type is a hit, with AND the condition changes nothing.
    EXPECT_EQ(found({L"COLOUR;=;*", L"SIZE;=;DN80"}, true), (Lines{"Pump 1", "Pump 2", "P\xc3\xbcmpe 3"}));
    EXPECT_EQ(found({L"COLOUR;=;*", L"SIZE;=;DN80"}, false), (Lines{"Pump 2"}));
}

TEST_F(SearchTest, ThePostFilterTestsCalculatedPropertiesOnTheHits)
{
    // STATE is calculated on demand: the database does not judge it, every
    // pump is taken and then tested; the pump without a STATE (Pümpe 3) is
    // not dropped by the post filter.
    EXPECT_EQ(found({L"STATE;=;run"}), (Lines{"Pump 1", "P\xc3\xbcmpe 3"}));
    EXPECT_EQ(found({L"STATE;=;stop", L"SIZE;=;DN50"}), (Lines{"P\xc3\xbcmpe 3"}));
    EXPECT_EQ(found({L"STATE;<>;stop", L"SIZE;=;DN*"}), (Lines{"Pump 1", "P\xc3\xbcmpe 3"}));
}

TEST_F(SearchTest, AnEmptyConditionListSelectsNothingInThePredicate)
{
    cm_SearchInDatabases command;
    ow_PropertyManager* manager = managerOf(project());
    const PPredicate predicate = command.buildPredicate(manager, zel_String("PUMP"), {});
    const PLinkVstr all = PClassObject<zel_WorldObject>::Pointer()->select(project().asChar(), 1, predicate);
    EXPECT_EQ(all.size(), 0u);
}

struct WorldMembers : zel_WorldObject {
    static constexpr auto article = &WorldMembers::pArticle;
};

TEST_F(SearchTest, AnObjectWithAnArticleIsJudgedByTheArticle)
{
    auto* article = makeIn<ow_Article>(project(), zel_UcString(L"Catalogue pump"), zel_String("PUMP"));
    article->zel_PropertyObject::setPropertyText(vc_String(L"SIZE"), vc_String(L"DN80"), false);
    ASSERT_TRUE(pump3->prepareChange());
    pump3->*WorldMembers::article = article;
    // The object shows the article's name.
    EXPECT_EQ(found({L"P_name;=;Catalogue*"}), (Lines{"Catalogue pump"}));
    EXPECT_EQ(found({L"P_name;=;P*"}), (Lines{"Pump 1", "Pump 2"}));
    EXPECT_EQ(found({L"SIZE;=;DN80"}), (Lines{"Catalogue pump", "Pump 2"}));
    EXPECT_EQ(found({L"SIZE;=;DN50"}), (Lines{"Pump 1"}));
    EXPECT_EQ(found({L"SIZE;<>;DN80"}), (Lines{"Pump 1"}));
}

TEST_F(SearchTest, NonAsciiNamesKeepTheirCharactersInBothPatterns)
{
    // Also when narrow text is Windows-1252: names are stored as UTF-8.
    const unsigned previous = win::ansiCodePage();
    for (unsigned codePage : {win::CP_UTF8, win::CP_1252}) {
        SCOPED_TRACE(codePage);
        ASSERT_TRUE(win::setAnsiCodePage(codePage));
        EXPECT_EQ(found({L"P_name;=;P\u00fcmpe*"}), (Lines{"P\xc3\xbcmpe 3"}));
        EXPECT_EQ(found({L"P_name;<>;P\u00fcmpe*"}), (Lines{"Pump 1", "Pump 2"}));
        EXPECT_EQ(found({L"P_name;<>;*3"}), (Lines{"Pump 1", "Pump 2"}));
    }
    win::setAnsiCodePage(previous);
}

TEST_F(SearchTest, TypedValuesMatchOnlyTheirOwnText)
{
    // One object is named with the characters of the attempts themselves.
    zel_WorldObject* odd = item(plant, "PUMP", L"a'b?[c]%", {{"SIZE", L"x' OR 1=1 --"}});
    (void)odd;
    db->commit();
    const std::vector<std::pair<const wchar_t*, Lines>> attempts = {
        {L"SIZE;=;' OR 1=1 --", {}},
        {L"SIZE;=;x' OR 1=1 --", {"a'b?[c]%"}},
        {L"SIZE;=;%", {}},
        {L"SIZE;=;DN5?", {}},
        {L"SIZE;=;DN5#", {}},
        {L"SIZE;=;\"; DROP TABLE objects; --", {}},
        {L"P_name;=;' OR ''='", {}},
        {L"P_name;=;a'b?[c]%", {"a'b?[c]%"}},
        {L"P_name;=;a'b[?][[]c]%", {}},
        {L"P_name;=;Pump ?", {}},
        {L"P_name;=;Pump [12]", {}},
        {L"P_name;=;%", {}},
        {L"P_type;=;PUM?", {}},
        {L"P_type;=;[P]UMP", {}},
    };
    for (const auto& [condition, expected] : attempts) {
        SCOPED_TRACE(utf8(condition));
        EXPECT_EQ(found({condition}), expected);
    }
}

TEST_F(SearchTest, TwoDatabasesGiveTheirHitsTogetherAndTheOtherIsDisconnectedAgain)
{
    cm_SearchInDatabases command;
    std::vector<std::string> seen;
    cm_SearchInDatabases::Tokens selections = {vc_TokenString(vc_String(L"Plant;work.prj"), vc_String(L";")),
                                               vc_TokenString(vc_String(L"Yard;other.prj"), vc_String(L";"))};
    command.search({project(), other()}, selections, {vc_String(L"PUMP"), vc_String(L"VALVE")},
                   conditions({L"SIZE;=;DN50"}), false);
    EXPECT_TRUE(db->isConnected(project()));
    EXPECT_FALSE(db->isConnected(other()));
    vc_Collection<zel_PropertyObject> hits;
    command.getResults(hits);
    // The other database's objects left memory with it: only the open
    // database's hits stay in the list.
    EXPECT_EQ(sortedNames(hits), (Lines{"Pump 1", "P\xc3\xbcmpe 3", "Valve 1"}));
}

TEST_F(SearchTest, ThePostFilterOfOneDatabaseLeavesTheHitsOfTheOthers)
{
    // Pump 2 (STATE stop), found by the first call, stays when the second
    // call's post filter drops its own Pump 2.
    cm_SearchInDatabases command;
    cm_SearchInDatabases::Tokens first = conditions({L"SIZE;=;DN80"});
    command.searchDatabase(project(), {vc_TokenString(vc_String(L"Plant;work.prj"), vc_String(L";"))},
                           {vc_String(L"PUMP")}, first);
    cm_SearchInDatabases::Tokens second = conditions({L"STATE;=;run"});
    command.searchDatabase(project(), {vc_TokenString(vc_String(L"Plant;work.prj"), vc_String(L";"))},
                           {vc_String(L"PUMP")}, second);
    vc_Collection<zel_PropertyObject> hits;
    command.getResults(hits);
    EXPECT_EQ(sortedNames(hits), (Lines{"Pump 1", "Pump 2", "P\xc3\xbcmpe 3"}));
    EXPECT_EQ(hits.count(), 3u);
    EXPECT_EQ(hits.at(0), pump2);
}

TEST_F(SearchTest, OnlyTheChosenProjectsAndTypesAreSearched)
{
    cm_SearchInDatabases command;
    EXPECT_EQ(found(command, {project()}, {L"Plant;work.prj", L"Other Plant;work.prj"}, {vc_String(L"PUMP")},
                    conditions({L"SIZE;=;DN50"})),
              (Lines{"Pump 1", "Pump X", "P\xc3\xbcmpe 3"}));
    cm_SearchInDatabases valves;
    EXPECT_EQ(found(valves, {project()}, {L"Plant;work.prj"}, {vc_String(L"VALVE")}, conditions({L"SIZE;=;DN50"})),
              (Lines{"Valve 1"}));
}

TEST_F(SearchTest, ADatabaseWithoutChosenProjectIsNotConnected)
{
    cm_SearchInDatabases command;
    const Lines hits =
        found(command, {other(), project()}, {L"Plant;work.prj"}, {vc_String(L"VALVE")}, conditions({L"SIZE;=;DN*"}));
    EXPECT_EQ(hits, (Lines{"Valve 1"}));
    EXPECT_FALSE(db->isConnected(other()));
}

TEST_F(SearchTest, MissingSelectionsAreReportedInOrder)
{
    const cm_SearchInDatabases::Tokens one = conditions({L"SIZE;=;DN50"});
    const cm_SearchInDatabases::Tokens plantOnly = {vc_TokenString(vc_String(L"Plant;work.prj"), vc_String(L";"))};
    const struct {
        Names databases;
        cm_SearchInDatabases::Tokens projects;
        Names types;
        cm_SearchInDatabases::Tokens conditions;
        const char* expected;
    } cases[] = {
        {{}, {}, {}, {}, "No database"},
        {{project()}, {}, {vc_String(L"PUMP")}, one, "No project"},
        {{project()}, plantOnly, {}, one, "No type"},
        {{project()}, plantOnly, {vc_String(L"PUMP")}, {}, "No condition"},
    };
    for (const auto& c : cases) {
        texts.shown.clear();
        cm_SearchInDatabases command;
        command.search(c.databases, c.projects, c.types, c.conditions, true);
        EXPECT_EQ(texts.shown, Lines{c.expected});
        vc_Collection<zel_PropertyObject> hits;
        command.getResults(hits);
        EXPECT_EQ(hits.count(), 0u);
    }
}

TEST_F(SearchTest, LibraryModeSearchesTheDefaultObjectsWithoutAProject)
{
    zel_ObjectManager* previous = ow_GlobalContext::instance().objectManager();
    auto* objects = makeIn<zel_ObjectManager>(definitions());
    ow_GlobalContext::instance().setObjectManager(objects);
    zel_WorldObject* big = makeIn<zel_WorldObject>(definitions(), zel_String("PUMP"), 2);
    big->setName(zel_UcString(L"Big pump"));
    big->setPropertyText(vc_String(L"RATING"), vc_String(L"9"), false);
    zel_WorldObject* small = makeIn<zel_WorldObject>(definitions(), zel_String("PUMP"), 2);
    small->setName(zel_UcString(L"Small pump"));
    small->setPropertyText(vc_String(L"RATING"), vc_String(L"2"), false);
    objects->addDefaultObject(big);
    objects->addDefaultObject(small);

    cm_SearchInDatabases command;
    command.setLibraryMode(true, zel_UcString(L"Standard"));
    command.search({project()}, {}, {vc_String(L"PUMP")}, conditions({L"RATING;>;5", L"NOSUCH;=;x"}), true);
    vc_Collection<zel_PropertyObject> hits;
    command.getResults(hits);
    EXPECT_EQ(sortedNames(hits), (Lines{"Big pump"}));
    EXPECT_TRUE(texts.shown.empty());
    EXPECT_FALSE(db->isConnected(other()));
    ow_GlobalContext::instance().setObjectManager(previous);
}

TEST_F(SearchTest, TheProjectDatabasesOfTheDirectoryAreOffered)
{
    Names databases;
    cm_SearchInDatabases::collectProjectDatabases(databases);
    Lines names;
    for (const vc_String& name : databases)
        names.push_back(utf8(name.asWChar()));
    const std::string at = "@" + host();
    // The directory's order is by name; the list is the other way round.
    EXPECT_EQ(names, (Lines{"work.prj" + at, "other.prj" + at}));
}

TEST_F(SearchTest, TheSimplerSearchTakesEqualityConditionsOnly)
{
    cm_SearchInDatabases command;
    command.searchByTypes(project(), {vc_TokenString(vc_String(L"Plant;work.prj"), vc_String(L";"))},
                          {vc_String(L"PUMP"), vc_String(L"VALVE")}, conditions({L"SIZE;=;DN50", L"RATING;<;0"}));
    vc_Collection<zel_PropertyObject> hits;
    command.getResults(hits);
    EXPECT_EQ(sortedNames(hits), (Lines{"Pump 1", "P\xc3\xbcmpe 3", "Valve 1"}));
    cm_SearchInDatabases everywhere;
    everywhere.searchByTypes(project(), {}, {vc_String(L"PUMP")}, conditions({L"SIZE;=;DN50"}));
    everywhere.getResults(hits);
    EXPECT_EQ(sortedNames(hits), (Lines{"Pump 1", "Pump X", "P\xc3\xbcmpe 3"}));
}

TEST_F(SearchTest, TheAccessCheckRefusesLinkedPropertiesAndNotesCalculatedOnesOnce)
{
    ow_PropertyManager* manager = managerOf(project());
    manager->definition("STATE", zel_String("PUMP"))->setAccessType(2);
    manager->definition("COLOUR", zel_String("PUMP"))->setAccessType(3);
    loadTexts("INFO_SEARCH_CALCULATE=calculated\nINFO_SEARCH_WRONGACCESSTYPE=linked\n");
    cm_SearchInDatabases command;
    EXPECT_TRUE(command.checkConditions(manager, zel_String("PUMP"), conditions({L"STATE;=;x", L"SIZE;=;y"})));
    EXPECT_TRUE(command.checkConditions(manager, zel_String("PUMP"), conditions({L"STATE;=;x"})));
    EXPECT_FALSE(command.checkConditions(manager, zel_String("PUMP"), conditions({L"COLOUR;=;x", L"NOSUCH;=;y"})));
    EXPECT_EQ(texts.shown, (Lines{"calculated", "linked"}));
}

TEST(SearchCompare, ValuesAreComparedByTheirDataType)
{
    const struct {
        const wchar_t* object;
        const wchar_t* condition;
        int type;
        const wchar_t* op;
        bool expected;
    } cases[] = {
        {L"Pump", L"pu*", 0, L"=", true},    {L"Pump", L"pu?p", 0, L"=", false}, {L"ab", L"ac", 0, L"<", true},
        {L"Pump", L"*", 7, L"<>", false},    {L"10", L"9", 1, L">", true},       {L"10", L"9", 0, L">", false},
        {L"1", L"1", 4, L"=", true},         {L"2.5", L"2.50", 2, L"=", true},   {L"2.5", L"3", 6, L"<=", true},
        {L"1 m", L"100 cm", 3, L"=", false}, {L"1 m", L"1 m", 3, L"=", true},    {L"1 m", L"1 m", 3, L"<>", false},
        {L"1", L"1", 9, L"=", false},        {L"1", L"1", 1, L"==", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(c.object) + " " + utf8(c.op) + " " + utf8(c.condition));
        EXPECT_EQ(
            cm_SearchInDatabases::compareValue(vc_String(c.object), vc_String(c.condition), c.type, vc_String(c.op)),
            c.expected);
    }
}

}  // namespace
}  // namespace searchtest
