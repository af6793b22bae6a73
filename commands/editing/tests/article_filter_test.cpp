// The article filter on stored articles of the article database: the filter
// files and the lines of a type, the terms of each data type, the modes, the
// favourites and the pruning by the "<" and ">" terms.
#include "article_way_world.h"

#include "owu_ArticleFilter.h"
#include "zel_Property.h"

#include <gtest/gtest.h>

namespace article_filter_test_cpp {

using articletest::ArtfWorld;
using Names = std::vector<std::string>;

class ArticleFilterTest : public ArtfWorld {
protected:
    // The articles the filter lets through for the object.
    Names select(zel_PropertyObject* object, int limit, bool* result = nullptr)
    {
        owu_ArticleFilter filter;
        vc_Collection<ow_Article> accepted;
        const bool answer = filter.articleFilterSelect(object, accepted, limit);
        if (result != nullptr)
            *result = answer;
        return names(accepted);
    }
    static std::vector<std::string> lines(vc_Collection<vc_TokenString>& list)
    {
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < list.count(); ++i)
            out.push_back(list.at(i)->asChar());
        list.clearAndDestroy();
        return out;
    }
};

TEST_F(ArticleFilterTest, TheLinesOfATypeComeFromEveryFilterFileInNameOrder)
{
    writeFile("b.flt", "; the valves\r\nZEL-VALV;0;1;DN;=;DN\r\n\r\nZEL-PIPE;1;;3;;DN;<;DN\r\n");
    writeFile("a.flt", "# pipes first\nZEL-PIPE;0;2;PN;>=;PN\n   ; an indented comment\n");
    writeFile("c.txt", "ZEL-PIPE;0;0;SPEC;=;SPEC\n");
    owu_ArticleFilter filter;
    EXPECT_EQ(filter.lineCount(), 3);
    vc_Collection<vc_TokenString> found;
    filter.filtersForType(zel_String("ZEL-PIPE"), found);
    // Empty words are gone; the type code is not part of the line.
    EXPECT_EQ(lines(found), (Names{"0;2;PN;>=;PN", "1;3;DN;<;DN"}));
    filter.filtersForType(zel_String("ZEL-POLT"), found);
    EXPECT_EQ(lines(found), (Names{"0;2;PN;>=;PN", "1;3;DN;<;DN"})) << "a pole is looked up as a pipe";
    filter.filtersForType(zel_String("ZEL-VALV"), found);
    EXPECT_EQ(lines(found), (Names{"0;1;DN;=;DN"}));
    filter.filtersForType(zel_String("ZEL-PIP"), found);
    EXPECT_TRUE(found.count() == 0) << "type codes compare whole";
}

TEST_F(ArticleFilterTest, ModesLimitsAndFavouritesDecideWhichFittingArticlesCome)
{
    article(L"P40", "ZEL-PIPE", {{"DN", L"40"}, {"PN", L"10"}, {"P_FAVOR", L"*"}});
    article(L"P65", "ZEL-PIPE", {{"DN", L"65"}, {"PN", L"16"}});
    article(L"P80", "ZEL-PIPE", {{"DN", L"80"}, {"PN", L"16"}, {"P_FAVOR", L"*"}});
    article(L"P65b", "ZEL-PIPE", {{"DN", L"65"}, {"PN", L"40"}});
    article(L"P100", "ZEL-PIPE", {{"DN", L"100"}, {"P_FAVOR", L""}});
    article(L"V50", "ZEL-VALV", {{"DN", L"50"}});
    zel_WorldObject* dn50 = pipe({{"DN", L"50"}, {"PN", L"16"}});
    struct Case {
        const char* what;
        const char* lines;
        int limit;
        Names expected;
    };
    const Case cases[] = {
        {"no line for the type: nothing fits", "ZEL-VALV;0;0;DN;=;DN\n", 200000, {}},
        {"mode 0 up to the limit", "ZEL-PIPE;0;0;DN;<;DN\n", 200000, {"P65", "P80", "P65b", "P100"}},
        {"mode 0 with limit 0 stops after the first", "ZEL-PIPE;0;0;DN;<;DN\n", 0, {"P65"}},
        {"mode 0 with limit 1 stops after the second", "ZEL-PIPE;0;0;DN;<;DN\n", 1, {"P65", "P80"}},
        {"mode 1: the first fitting alone", "ZEL-PIPE;0;1;DN;<;DN\n", 200000, {"P65"}},
        {"mode 2 with '<': the smallest above, equal ones all stay", "ZEL-PIPE;0;2;DN;<;DN\n", 200000, {"P65", "P65b"}},
        {"mode 3: the first of the best", "ZEL-PIPE;0;3;DN;<;DN\n", 200000, {"P65"}},
        {"mode 2 with '>': the largest below", "ZEL-PIPE;0;2;DN;>;DN\n", 200000, {"P40"}},
        {"mode 2 with '>=' on the pressure: the largest up to 16", "ZEL-PIPE;0;2;PN;>=;PN\n", 200000, {"P65", "P80"}},
        {"two terms on one line: both must hold", "ZEL-PIPE;0;0;DN;<;DN;PN;=;PN\n", 200000, {"P65", "P80"}},
        {"favourites: only articles marked '*'", "ZEL-PIPE;1;0;DN;<>;DN\n", 200000, {"P40", "P80"}},
        {"a favourites switch on any line counts for all",
         "ZEL-PIPE;0;0;DN;<;DN\nZEL-PIPE;1;0;PN;=;PN\n",
         200000,
         {"P80", "P80"}},
        {"an article without the article property is passed over",
         "ZEL-PIPE;0;0;DN;>;PN\n",
         200000,
         {"P40", "P65", "P80", "P65b"}},
        {"a term whose object property is missing is left out",
         "ZEL-PIPE;0;0;NOTHERE;=;DN;DN;<;DN\n",
         200000,
         {"P65", "P80", "P65b", "P100"}},
        {"a left-out last term does not shut the line",
         "ZEL-PIPE;0;0;DN;<;DN;NOTHERE;=;DN\n",
         200000,
         {"P65", "P80", "P65b", "P100"}},
        {"a term cut short is no term", "ZEL-PIPE;0;0;DN;<;DN;PN;=\n", 200000, {"P65", "P80", "P65b", "P100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile("pipes.flt", c.lines);
        bool result = false;
        EXPECT_EQ(select(dn50, c.limit, &result), c.expected);
        EXPECT_TRUE(result);
    }
}

TEST_F(ArticleFilterTest, ATypeWithoutArticlesGivesFalse)
{
    writeFile("pipes.flt", "ZEL-PIPE;0;0;DN;=;DN\n");
    bool result = true;
    EXPECT_EQ(select(pipe({{"DN", L"50"}}), 10, &result), Names{});
    EXPECT_FALSE(result);
    vc_Collection<ow_Article> none;
    EXPECT_FALSE(owu_ArticleFilter().articleFilterSelect(nullptr, none, 1));
}

TEST_F(ArticleFilterTest, ADatabaseErrorIsReportedAndGivesNoArticles)
{
    article(L"P40", "ZEL-PIPE", {{"DN", L"40"}});
    writeFile("pipes.flt", "ZEL-PIPE;0;0;DN;>;DN\n");
    zel_WorldObject* dn50 = pipe({{"DN", L"50"}});
    db->commit();
    ASSERT_TRUE(db->disconnectDatabase(db->articleDbName()));
    errors.events.clear();
    bool result = true;
    EXPECT_EQ(select(dn50, 10, &result), Names{});
    EXPECT_FALSE(result);
    ASSERT_EQ(errors.events.size(), 1u);
    EXPECT_NE(errors.events[0].find("   UARTFILT(589)caught database exception: "), std::string::npos)
        << errors.events[0];
}

TEST_F(ArticleFilterTest, RealValuesAreEqualWithinTheTolerance)
{
    article(L"exact", "ZEL-PIPE", {{"DN", L"1.0"}});
    article(L"close", "ZEL-PIPE", {{"DN", L"1.00000000001"}});
    article(L"off", "ZEL-PIPE", {{"DN", L"1.001"}});
    article(L"unit", "ZEL-PIPE", {{"DN", L"1 mm"}});
    writeFile("pipes.flt", "ZEL-PIPE;0;0;DN;=;DN\n");
    EXPECT_EQ(select(pipe({{"DN", L"1.0"}}), 100), (Names{"exact", "close", "unit"}));
}

// The terms by data type and operator, on value texts.
TEST(ArticleFilterTerms, TermsHoldByDataTypeAndOperator)
{
    struct Case {
        int dataType;
        const wchar_t* filter;
        const char* op;
        const wchar_t* article;
        bool holds;
    };
    const Case cases[] = {
        {2, L"50", "<", L"65 mm", true},
        {2, L"50", "<", L"50", false},
        {2, L"50", ">=", L"50", true},
        {2, L"50", "<>", L"50.5", true},
        {3, L"2.5", "<=", L"2.5", true},
        {2, L"1", "=", L"1.0000000001", true},
        {1, L"16", "=", L"16", true},
        {1, L"16", ">", L"10", true},
        {1, L"16", "<>", L"16", false},
        {0, L"B", "=", L"B", true},
        {0, L"B", "=", L"b", false},
        {0, L"a9", "<", L"A10", true},
        {0, L"A10", ">", L"a9", true},
        {0, L"", ">", L"x", true},
        {0, L"x", "<=", L"", true},
        {0, L"", "<", L"x", true},
        {0, L"x", "<", L"", false},
        {0, L"x", "<>", L"y", true},
        {5, L"1.1.2020", "=", L"1.1.2020", true},
        {7, L"memo", ">=", L"MEMO", true},
        {4, L"1", "=", L"1", false},
        {6, L"10:00", "=", L"10:00", false},
        {0, L"x", "~", L"x", false},
    };
    for (const Case& c : cases) {
        owu_ArticleFilter::Term term;
        term.dataType = c.dataType;
        term.textValue = zel_UcString(c.filter);
        term.intValue = zel_UcString(c.filter).asInt();
        term.doubleValue = zel_UcString(c.filter).asDouble();
        term.op = c.op;
        EXPECT_EQ(owu_ArticleFilter::matchTerm(term, zel_UcString(c.article)), c.holds)
            << c.dataType << " '" << vc_String(c.filter).asChar() << "' " << c.op << " '"
            << vc_String(c.article).asChar() << "'";
    }
}

// Which of two articles (a the later, b the earlier) a term keeps: "<"
// keeps the smaller value, ">" the larger; equal texts keep both.
TEST(ArticleFilterTerms, PreferTermKeepsTheSmallestBelowAndTheLargestAbove)
{
    struct Case {
        int dataType;
        const char* op;
        const wchar_t* a;
        const wchar_t* b;
        int answer;
    };
    const Case cases[] = {
        {2, "<", L"80", L"65", 1},
        {2, "<", L"65", L"80", 2},
        {2, "<=", L"65", L"65", 0},
        {2, ">", L"80", L"65", 2},
        {2, ">=", L"65", L"80", 1},
        {1, "<", L"10", L"9", 1},
        {1, ">", L"10", L"9", 2},
        {3, "<", L"2 m", L"3 m", 2},
        {0, "<", L"A10", L"a9", 1},
        {0, ">", L"A10", L"a9", 2},
        {5, "<", L"2.1.2020", L"1.1.2020", 1},
        {2, "=", L"1", L"2", 0},
        {2, "<>", L"1", L"2", 0},
        {4, "<", L"1", L"0", 0},
        {1, "<", L"05", L"5", 2},
    };
    for (const Case& c : cases) {
        owu_ArticleFilter::Term term;
        term.dataType = c.dataType;
        term.op = c.op;
        EXPECT_EQ(owu_ArticleFilter::preferTerm(term, zel_UcString(c.a), zel_UcString(c.b)), c.answer)
            << c.dataType << " " << c.op << " '" << vc_String(c.a).asChar() << "' '" << vc_String(c.b).asChar() << "'";
    }
}

}  // namespace article_filter_test_cpp
