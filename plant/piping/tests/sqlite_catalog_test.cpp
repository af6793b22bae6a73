// The SQLite catalogue: the first entry by ordinal of the pipe specification and the part's type that meets
// every criterion ("=" and "<>" with "||" alternatives, a missing value as the empty one), queries tried in
// order, malformed queries matching nothing, values and names bound (never SQL text), the part filled with
// the entry's values and points, and a file that cannot be opened.

#include "catalog_world.h"

#include "SqliteCatalog.h"

#include <cwchar>
#include <fstream>

namespace pipingtest {
namespace {

class SqliteCatalogTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        path = dir.file("parts.cat");
        SqliteCatalog builder(path, SqliteCatalog::Mode::Create);
        ASSERT_TRUE(builder.isOpen()) << builder.openError();
        first = builder.addEntry(
            L"P1", L"ZEL-PFLG", {{L"DN", L"DN50"}, {L"PNFLANGE2", L"PN16"}, {L"STANDARD2", L"EN"}, {L"NAME", L"F1"}},
            {{L"1", L"VCS-CPX1", {{L"DN", L"DN50"}, {L"JOINTYPE", L"FLT"}}}, {L"3", L"VCS-CP03", {{L"DN", L"DN50"}}}});
        second = builder.addEntry(L"P1", L"ZEL-PFLG", {{L"DN", L"DN50"}, {L"PNFLANGE2", L"PN40"}, {L"NAME", L"F2"}});
        third = builder.addEntry(L"P1", L"ZEL-PFLG", {{L"DN", L"DN80"}, {L"NAME", L"F3"}, {L"TYPE", L""}});
        otherSpec = builder.addEntry(L"P2", L"ZEL-PFLG", {{L"DN", L"DN50"}, {L"NAME", L"F4"}});
        otherType = builder.addEntry(L"P1", L"ZEL-PGSK", {{L"DN", L"DN50"}, {L"NAME", L"G1"}});
        ASSERT_TRUE(first && second && third && otherSpec && otherType);
    }

public:
    std::string path;
    long long first = 0, second = 0, third = 0, otherSpec = 0, otherType = 0;
};

TEST_F(SqliteCatalogTest, TheFirstEntryByOrdinalThatMeetsEveryCriterion)
{
    SqliteCatalog cat(path);
    ASSERT_TRUE(cat.isOpen()) << cat.openError();
    struct Case {
        const wchar_t* spec;
        const wchar_t* type;
        const char* query;
        long long SqliteCatalogTest::*expected;  // null: none
    };
    const Case cases[] = {
        {L"P1", L"ZEL-PFLG", "0;1;DN;=;DN50", &SqliteCatalogTest::first},
        {L"P1", L"ZEL-PFLG", "0;1;DN;=;DN50;PNFLANGE2;<>;PN16", &SqliteCatalogTest::second},
        {L"P1", L"ZEL-PFLG", "0;1;DN;=;DN50;PNFLANGE2;=;PN25||PN40", &SqliteCatalogTest::second},
        {L"P1", L"ZEL-PFLG", "0;1;DN;=;DN50;PNFLANGE2;<>;PN16||PN40", nullptr},
        {L"P1", L"ZEL-PFLG", "0;1;DN;=;DN80", &SqliteCatalogTest::third},
        {L"P1", L"ZEL-PFLG", "0;1;STANDARD2;=;", &SqliteCatalogTest::second},
        {L"P1", L"ZEL-PFLG", "0;1;STANDARD2;<>;", &SqliteCatalogTest::first},
        {L"P1", L"ZEL-PFLG", "0;1;TYPE;=;;DN;=;DN80", &SqliteCatalogTest::third},
        {L"P1", L"ZEL-PFLG", "0;1;DN;=;DN50||", &SqliteCatalogTest::first},
        {L"P1", L"ZEL-PFLG", "0;1;DN;=;dn50", nullptr},
        {L"P1", L"ZEL-PFLG", "0;1", &SqliteCatalogTest::first},
        {L"P2", L"ZEL-PFLG", "0;1;DN;=;DN50", &SqliteCatalogTest::otherSpec},
        {L"P1", L"ZEL-PGSK", "0;1;DN;=;DN50", &SqliteCatalogTest::otherType},
        {L"P3", L"ZEL-PFLG", "0;1", nullptr},
        // Malformed queries match nothing.
        {L"P1", L"ZEL-PFLG", "", nullptr},
        {L"P1", L"ZEL-PFLG", "1;0;DN;=;DN50", nullptr},
        {L"P1", L"ZEL-PFLG", "0;1;DN;=", nullptr},
        {L"P1", L"ZEL-PFLG", "0;1;DN;LIKE;DN%", nullptr},
        {L"P1", L"ZEL-PFLG", "0;1;DN;==;DN50", nullptr},
        // The empty name has only the empty value: the criterion of a hostile value meets nothing.
        {L"P1", L"ZEL-PFLG", "0;1;DN;=;;;<>;", nullptr},
        {L"P1", L"ZEL-PFLG", "0;1;;=;", &SqliteCatalogTest::first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(cat.findEntry(c.spec, c.type, query(c.query)), c.expected ? this->*c.expected : 0);
    }
}

TEST_F(SqliteCatalogTest, ValuesAndNamesAreBoundNotSqlText)
{
    SqliteCatalog cat(path);
    const char* hostile[] = {
        "0;1;DN;=;x' OR '1'='1",
        "0;1;DN;<>;x') OR 1=1 --",
        "0;1;DN' OR '1'='1;=;DN50",
        "0;1;DN;=;DN50'; DROP TABLE entries; --",
        "0;1;NAME;=;%",
        "0;1;NAME;=;F_",
    };
    for (const char* text : hostile) {
        SCOPED_TRACE(text);
        const long long found = cat.findEntry(L"P1", L"ZEL-PFLG", query(text));
        // "<>" with a value no entry has holds for the first entry, as it should; nothing else matches.
        const std::string t(text);
        EXPECT_EQ(found, t.find(";<>;x')") != std::string::npos ? first : 0);
    }
    EXPECT_EQ(cat.findEntry(L"P1' OR '1'='1", L"ZEL-PFLG", query("0;1")), 0);
    EXPECT_EQ(cat.findEntry(L"P1", L"ZEL-PFLG' OR type_code <> '", query("0;1")), 0);
    EXPECT_EQ(cat.findEntry(L"P1", L"ZEL-PFLG", query("0;1;DN;=;DN80")), third) << "the tables are all there";

    // A stored value with SQL in it is only a value.
    SqliteCatalog builder(path, SqliteCatalog::Mode::Create);
    const long long odd = builder.addEntry(L"P9", L"ZEL-PFLG", {{L"DN", L"a') OR 1=1 --"}, {L"x' OR '1'='1", L"v"}});
    ASSERT_NE(odd, 0);
    EXPECT_EQ(builder.findEntry(L"P9", L"ZEL-PFLG", query("0;1;DN;=;a') OR 1=1 --;x' OR '1'='1;=;v")), odd);
    EXPECT_EQ(builder.findEntry(L"P1", L"ZEL-PFLG", query("0;1")), first);
}

TEST_F(SqliteCatalogTest, SelectionFillsThePartWithTheEntrysValuesAndPoints)
{
    SqliteCatalog cat(path);
    zel_WorldObject* flange = part("ZEL-PFLG", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    vc_Collection<vc_TokenString> queries;
    vc_TokenString none = query("0;1;DN;=;DN999");
    vc_TokenString some = query("0;1;DN;=;DN50;PNFLANGE2;=;PN16");
    queries.append(&none);
    queries.append(&some);
    ASSERT_TRUE(cat.select(*flange, queries, vc_String("P1")));
    EXPECT_EQ(valueOf(flange, "NAME"), "F1");
    EXPECT_EQ(valueOf(flange, "PNFLANGE2"), "PN16");
    EXPECT_EQ(valueOf(flange, "STANDARD2"), "EN");
    zel_ConnectionPoint* one = pointOf(flange, "1");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(valueOf(one, "JOINTYPE"), "FLT");
    EXPECT_EQ(valueOf(one, "DN"), "DN50");
    ASSERT_NE(pointOf(flange, "2"), nullptr) << "the part's own points stay";
    zel_ConnectionPoint* three = pointOf(flange, "3");
    ASSERT_NE(three, nullptr) << "a point of the entry the part lacked is made";
    EXPECT_EQ(valueOf(three, "DN"), "DN50");

    zel_WorldObject* gasket = part("ZEL-PGSK", {});
    vc_Collection<vc_TokenString> flangeOnly;
    vc_TokenString byPn = query("0;1;PNFLANGE2;=;PN16");
    flangeOnly.append(&byPn);
    EXPECT_FALSE(cat.select(*gasket, flangeOnly, vc_String("P1"))) << "the part's type chooses the entries";
    EXPECT_EQ(valueOf(gasket, "NAME"), "") << "nothing changed";
}

class WarningLog : public zel_ErrorManager {
public:
    void reportWarning(const wchar_t* text) override { warnings.push_back(cadtest::narrow(zel_UcString(text))); }
    std::vector<std::string> warnings;
};

TEST_F(SqliteCatalogTest, AFileThatCannotBeOpenedSelectsNothingAndSaysWhyOnce)
{
    const std::string notACatalogue = dir.file("text.cat");
    {
        std::ofstream out(notACatalogue);
        out << "this is no database";
    }
    for (const std::string& file : {dir.file("missing.cat"), notACatalogue}) {
        SCOPED_TRACE(file);
        WarningLog log;
        ow_GlobalContext::instance().setErrorManager(&log);
        SqliteCatalog cat(file);
        EXPECT_FALSE(cat.isOpen());
        EXPECT_FALSE(cat.openError().empty());
        zel_WorldObject* flange = part("ZEL-PFLG", {});
        vc_Collection<vc_TokenString> queries;
        vc_TokenString q = query("0;1");
        queries.append(&q);
        EXPECT_FALSE(cat.select(*flange, queries, vc_String("P1")));
        EXPECT_FALSE(cat.select(*flange, queries, vc_String("P1")));
        EXPECT_EQ(cat.addEntry(L"P1", L"ZEL-PFLG", {}), 0);
        ow_GlobalContext::instance().setErrorManager(&pipingReports);
        ASSERT_EQ(log.warnings.size(), 1u);
        EXPECT_NE(log.warnings[0].find(file), std::string::npos);
    }
}

// The words of every listed entry, each token string as its text.
std::vector<std::vector<std::string>> listed(SqliteCatalog& cat, const wchar_t* spec, const wchar_t* type,
                                             std::vector<const char*> queries, const char* columns)
{
    std::vector<vc_TokenString> texts;
    for (const char* q : queries)
        texts.emplace_back(vc_String(q));
    vc_Collection<vc_TokenString> list;
    for (vc_TokenString& t : texts)
        list.append(&t);
    std::vector<std::vector<vc_TokenString>> result;
    cat.query(zel_String(cadtest::narrow(std::wstring(type)).c_str()), vc_String(spec), list,
              vc_TokenString(vc_String(columns)), result);
    std::vector<std::vector<std::string>> out;
    for (const auto& row : result) {
        out.emplace_back();
        for (const vc_TokenString& cell : row)
            out.back().push_back(textOf(cell));
    }
    return out;
}

TEST_F(SqliteCatalogTest, ListingGivesTheRequestedColumnsOfEverySelectedEntryInEntryOrder)
{
    SqliteCatalog cat(path);
    using Rows = std::vector<std::vector<std::string>>;
    struct Case {
        const char* what;
        const wchar_t* spec;
        const wchar_t* type;
        std::vector<const char*> queries;
        const char* columns;
        Rows expected;
    };
    const Case cases[] = {
        {"one query, two entries",
         L"P1",
         L"ZEL-PFLG",
         {"0;1;DN;=;DN50"},
         "NAME;PNFLANGE2;STANDARD2",
         {{"F1;NAME", "PN16;PNFLANGE2", "EN;STANDARD2"}, {"F2;NAME", "PN40;PNFLANGE2"}}},
        {"each entry once, in entry order",
         L"P1",
         L"ZEL-PFLG",
         {"0;1;DN;=;DN80", "0;1;NAME;=;F1", "0;1"},
         "NAME",
         {{"F1;NAME"}, {"F2;NAME"}, {"F3;NAME"}}},
        {"an empty value is a value", L"P1", L"ZEL-PFLG", {"0;1;DN;=;DN80"}, "TYPE;PNFLANGE2", {{";TYPE"}}},
        {"an entry without the columns lists nothing", L"P1", L"ZEL-PFLG", {"0;1;DN;=;DN80"}, "STANDARD2", {{}}},
        {"no columns", L"P1", L"ZEL-PFLG", {"0;1;NAME;=;F2"}, "", {{}}},
        {"the type chooses", L"P1", L"ZEL-PGSK", {"0;1"}, "NAME", {{"G1;NAME"}}},
        {"the catalogue chooses", L"P2", L"ZEL-PFLG", {"0;1"}, "NAME", {{"F4;NAME"}}},
        {"none selected", L"P1", L"ZEL-PFLG", {"0;1;DN;=;DN999"}, "NAME", {}},
        {"no queries", L"P1", L"ZEL-PFLG", {}, "NAME", {}},
        {"a malformed query", L"P1", L"ZEL-PFLG", {"1;0;DN;=;DN50", "0;1;DN;="}, "NAME", {}},
        // Names and values are bound, never SQL text.
        {"a hostile catalogue", L"P1' OR '1'='1", L"ZEL-PFLG", {"0;1"}, "NAME", {}},
        {"a hostile type", L"P1", L"ZEL-PFLG' OR type_code <> '", {"0;1"}, "NAME", {}},
        {"a hostile value", L"P1", L"ZEL-PFLG", {"0;1;DN;=;x' OR '1'='1"}, "NAME", {}},
        {"a hostile column", L"P1", L"ZEL-PFLG", {"0;1;NAME;=;F2"}, "NAME' OR '1'='1;x') OR 1=1 --", {{}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(listed(cat, c.spec, c.type, c.queries, c.columns), c.expected);
    }
    EXPECT_EQ(listed(cat, L"P1", L"ZEL-PFLG", {"0;1;DN;=;DN80"}, "NAME"), (Rows{{"F3;NAME"}})) << "tables intact";

    // The listing through the error manager of a host with a catalogue.
    CatalogErrorManager errors(&cat);
    vc_TokenString q(vc_String("0;1;NAME;=;F3"));
    vc_Collection<vc_TokenString> queries;
    queries.append(&q);
    std::vector<std::vector<vc_TokenString>> result;
    const vc_Collection<vc_String> none;
    errors.queryCatalog(zel_String("ZEL-PFLG"), vc_String("P1"), queries, result, none, none, zel_UcString(L""),
                        vc_String(), vc_TokenString(), vc_String(), vc_TokenString(vc_String("NAME;DN")));
    ASSERT_EQ(result.size(), 1u);
    ASSERT_EQ(result[0].size(), 2u);
    EXPECT_EQ(result[0][0].word(0), vc_String(L"F3"));
    EXPECT_EQ(result[0][0].word(1), vc_String(L"NAME"));
    EXPECT_EQ(textOf(result[0][1]), "DN80;DN");
}

// The selector's list: by piping class, type and ordinal; the search text
// found in the type, the class or any value, without case, literally (a
// "%" or "_" of the text is no wildcard); the limit cuts the list.
TEST_F(SqliteCatalogTest, ArticlesAreTheEntriesThatHoldTheSearchText)
{
    {
        SqliteCatalog builder(path, SqliteCatalog::Mode::Update);
        ASSERT_NE(builder.addEntry(L"P2", L"ZEL-PUMP", {{L"DESCRIPTION", L"Pump 50%_x"}}), 0);
    }
    SqliteCatalog cat(path);
    ASSERT_TRUE(cat.isOpen()) << cat.openError();
    const long long pump = cat.findEntryByValue(L"P2", L"ZEL-PUMP", L"DESCRIPTION", L"Pump 50%_x");
    struct Case {
        const wchar_t* text;
        std::size_t limit;
        std::vector<long long> expected;
    };
    const std::vector<Case> cases = {
        {L"", 100, {first, second, third, otherType, otherSpec, pump}},
        {L"", 2, {first, second}},
        {L"pgsk", 100, {otherType}},
        {L"p2", 100, {otherSpec, pump}},
        {L"f3", 100, {third}},
        {L"dn80", 100, {third}},
        {L"50%", 100, {pump}},
        {L"5_%", 100, {}},
        {L"%", 100, {pump}},
        {L"nothing like it", 100, {}},
        {L"", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::wcslen(c.text)));
        std::vector<long long> ids;
        for (const SqliteCatalog::Article& article : cat.articles(c.text, c.limit))
            ids.push_back(article.id);
        EXPECT_EQ(ids, c.expected);
    }
    const std::vector<SqliteCatalog::Article> pumps = cat.articles(L"PUMP", 10);
    ASSERT_EQ(pumps.size(), 1u);
    EXPECT_EQ(pumps[0].pipeSpec, L"P2");
    EXPECT_EQ(pumps[0].typeCode, L"ZEL-PUMP");
    EXPECT_EQ(pumps[0].description, L"Pump 50%_x");
}

TEST_F(SqliteCatalogTest, AFileThatCannotBeOpenedListsNothing)
{
    WarningLog log;
    ow_GlobalContext::instance().setErrorManager(&log);
    SqliteCatalog cat(dir.file("missing.cat"));
    EXPECT_TRUE(listed(cat, L"P1", L"ZEL-PFLG", {"0;1"}, "NAME").empty());
    ow_GlobalContext::instance().setErrorManager(&pipingReports);
    EXPECT_EQ(log.warnings.size(), 1u);
}

TEST_F(SqliteCatalogTest, TheManagerTakesItsPartsFromTheCatalogueFile)
{
    SqliteCatalog cat(path);
    RecordingSelector recorder(&cat);
    pipingReports.catalog = &recorder;
    manager().pipeSpecName = vc_String("P1");
    vc_TokenString q = query("0;1;DN;=;DN50;PNFLANGE2;=;PN10");
    const vc_TokenString alternatives(vc_String("PN25,PN16,PN40"), vc_String(L","));
    zel_PropertyObject* flange = manager().cloneFromCatalog(vc_String("ZEL-PFLG"), q, &alternatives, false);
    ASSERT_TRUE(isValid(flange));
    EXPECT_EQ(valueOf(flange, "NAME"), "F1");
    EXPECT_EQ(valueOf(flange, "MADE_BY"), "CCM");
    EXPECT_EQ(recorder.asked,
              (std::vector<std::string>{"0;1;DN;=;DN50;PNFLANGE2;=;PN10", "0;1;DN;=;DN50;PNFLANGE2;=;PN25",
                                        "0;1;DN;=;DN50;PNFLANGE2;=;PN16"}));
    ASSERT_NE(pointOf(flange, "3"), nullptr) << "the entry's points come with the copy";
    EXPECT_EQ(valueOf(pointOf(flange, "3"), "DN"), "DN50");

    // The same request again: a copy of the prototype, the catalogue not asked.
    vc_TokenString again = query("0;1;DN;=;DN50;PNFLANGE2;=;PN10");
    zel_PropertyObject* copy = manager().cloneFromCatalog(vc_String("ZEL-PFLG"), again, &alternatives, false);
    ASSERT_TRUE(isValid(copy));
    EXPECT_NE(copy, flange);
    EXPECT_EQ(valueOf(copy, "NAME"), "F1");
    ASSERT_NE(pointOf(copy, "3"), nullptr);
    EXPECT_NE(pointOf(copy, "3"), pointOf(flange, "3"));
    EXPECT_EQ(recorder.asked.size(), 3u);
}

}  // namespace
}  // namespace pipingtest
