// What the item run does around the exchange: the "Send to Movex" marks, the
// list of objects that ended in error, and the returned item numbers given
// to the catalogue articles and reported per catalogue.

#include "movex_test_world.h"

#include "ow_Article.h"
#include "win_codepage.h"
#include "zel_WorldObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace movextest {
namespace {

class MovexResultsTest : public MovexTest {
protected:
    // A result record of pairs of value and field; <A>... stand for LOIDs.
    void addRecord(ErpRecordList& records, std::initializer_list<std::pair<std::string, std::string>> pairs)
    {
        auto* record = new ErpRecord();
        for (const auto& [value, field] : pairs)
            record->append(new ErpPair(vc_String(withLoids(value).c_str()), vc_String(field.c_str())));
        records.append(record);
    }
    // A pump of catalogue catalogId linked to an article whose item number
    // is articleNumber (no such property when null); its own item number and
    // state as the results left them.
    zel_WorldObject* pump(const wchar_t* name, const wchar_t* catalogId, const wchar_t* articleNumber,
                          const wchar_t* ownNumber, const wchar_t* state)
    {
        Values values;
        if (articleNumber)
            values.push_back({"KMST_ITEMID", articleNumber});
        values.push_back({"ARTICLE_TEXT", name});
        zel_WorldObject* object = withArticle("ZEL-PUMP", name, values);
        if (catalogId)
            set(object, "CATALOG_ID", catalogId);
        set(object, "CATALOG_GUID", (std::wstring(L"g-") + name).c_str());
        set(object, "KMST_ITEMID", ownNumber);
        if (state)
            set(object, "KMST_STATE", state);
        mark(narrow(name), object);
        return object;
    }
    NumberRecorder library;
    InstalledLibrary installed{&library};
};

TEST_F(MovexResultsTest, SentObjectsWithAStateAreMarked)
{
    zel_WorldObject* A = make("ZEL-PUMP", L"A");
    zel_WorldObject* B = make("ZEL-PUMP", L"B");
    set(A, "KMST_STATE", L"ERR 12");
    vc_Collection<zel_PropertyObject> sent = listOf({A, nullptr, B});
    movex.markSentObjects(sent);
    EXPECT_EQ(value(A, "KMST_STATE"), "Send to Movex");
    // Without the property nothing is marked, and none is made.
    EXPECT_EQ(B->getProperty(zel_UcString(L"KMST_STATE")), nullptr);
}

TEST_F(MovexResultsTest, ErrorListKeepsObjectsWithAStateAndAddsThoseTheResultsName)
{
    zel_WorldObject* A = make("ZEL-PUMP", L"A");  // still a state: stays
    zel_WorldObject* B = make("ZEL-PUMP", L"B");  // answered without error: leaves
    zel_WorldObject* C = make("ZEL-PUMP", L"C");  // no state property: leaves
    zel_WorldObject* D = make("ZEL-PUMP", L"D");  // not sent, named with a state twice
    zel_WorldObject* E = make("ZEL-PUMP", L"E");  // named without a state
    set(A, "KMST_STATE", L"Send to Movex");
    set(B, "KMST_STATE", L"");
    for (auto [name, object] : {std::pair{"A", A}, {"B", B}, {"C", C}, {"D", D}, {"E", E}})
        mark(name, object);

    ErpOwnedRecords results;
    addRecord(results, {{"<D>", "P_loid"}, {"E7", "kmst_state"}});
    addRecord(results, {{"x", "KMST_STATE"}});  // a state without a LOID adds nothing
    addRecord(results, {{"<A>", "P_loid"}, {"E1", "KMST_STATE"}});
    addRecord(results, {{"<D>", "P_loid"}, {"E8", "KMST_STATE"}});
    addRecord(results, {{"<E>", "P_loid"}, {"", "KMST_STATE"}});
    addRecord(results, {{"0:0:0:0", "P_loid"}, {"E9", "KMST_STATE"}});  // no object has that LOID

    vc_Collection<zel_PropertyObject> errors = listOf({A, B, nullptr, C});
    movex.collectErrorObjects(results, errors);
    EXPECT_EQ(namesOf(errors), (std::vector<std::string>{"A", "-", "D"}));
}

TEST_F(MovexResultsTest, ReturnedNumbersGoIntoArticleCopiesAndToTheCatalogue)
{
    // Answered without error, new number: a new article, reported.
    zel_WorldObject* A = pump(L"A", L"K1", L"old-A", L"N1", L"");
    // The article already has the number: nothing changes, not reported.
    zel_WorldObject* B = pump(L"B", L"K1", L"N2", L"N2", L"");
    // Answered with an error: a new article, but the catalogue hears nothing.
    zel_WorldObject* C = pump(L"C", L"K2", L"old-C", L"N3", L"ERR");
    // No catalogue, or an article without item number: left alone.
    zel_WorldObject* D = pump(L"D", nullptr, L"old-D", L"N4", L"");
    zel_WorldObject* E = pump(L"E", L"K1", nullptr, L"N5", L"");
    // No number came back: the article keeps the one it has.
    zel_WorldObject* F = pump(L"F", L"K1", L"old-F", L"", L"");
    // A second object of K1, and one without a state property.
    zel_WorldObject* G = pump(L"G", L"K1", L"old-G", L"N7", L"");
    zel_WorldObject* H = pump(L"H", L"K1", L"old-H", L"N8", nullptr);
    // Not linked to an article at all.
    zel_WorldObject* J = make("ZEL-PUMP", L"J");
    set(J, "CATALOG_ID", L"K1");
    mark("J", J);

    ErpOwnedRecords results;
    addRecord(results, {{"<A>", "P_loid"}, {"N1", "KMST_ITEMID"}});
    addRecord(results, {{"<B>", "P_loid"}, {"N2", "KMST_ITEMID"}});
    addRecord(results, {{"<C>", "P_loid"}, {"N3", "KMST_ITEMID"}, {"ERR", "KMST_STATE"}});
    addRecord(results, {{"<D>", "P_loid"}, {"N4", "KMST_ITEMID"}});
    addRecord(results, {{"<E>", "P_loid"}, {"N5", "KMST_ITEMID"}});
    addRecord(results, {{"<F>", "P_loid"}, {"", "KMST_ITEMID"}});
    // An empty number in an earlier line does not hide a later one.
    addRecord(results, {{"<G>", "P_loid"}, {"", "kmst_itemid"}});
    addRecord(results, {{"<G>", "P_loid"}, {"N7", "KMST_ITEMID"}});
    addRecord(results, {{"<H>", "P_loid"}, {"N8", "KMST_ITEMID"}});
    addRecord(results, {{"<J>", "P_loid"}, {"N9", "KMST_ITEMID"}});

    std::vector<ow_Article*> before;
    const std::vector<zel_WorldObject*> objects = {A, B, C, D, E, F, G, H};
    for (zel_WorldObject* o : objects)
        before.push_back(articleOf(o));

    vc_Collection<zel_PropertyObject> sent = listOf({A, B, C, D, E, F, G, H, J, nullptr});
    movex.updateItemArticles(sent, results);

    struct Expected {
        zel_WorldObject* object;
        bool newArticle;
        const char* number;  // the linked article's item number
    };
    const std::vector<Expected> expected = {
        {A, true, "N1"}, {B, false, "N2"},    {C, true, "N3"}, {D, false, "old-D"},
        {E, false, ""},  {F, false, "old-F"}, {G, true, "N7"}, {H, true, "N8"},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(nameOfObject(expected[i].object));
        ow_Article* now = articleOf(expected[i].object);
        EXPECT_EQ(now != before[i], expected[i].newArticle);
        const std::string number = articleValue(expected[i].object, "KMST_ITEMID");
        EXPECT_EQ(number, expected[i].number);
        // The copy carries the old article's other values; the old article is unchanged.
        EXPECT_EQ(articleValue(expected[i].object, "ARTICLE_TEXT"), nameOfObject(expected[i].object));
        if (expected[i].newArticle) {
            EXPECT_EQ(narrow(valueOf(before[i], "KMST_ITEMID")), "old-" + nameOfObject(expected[i].object));
        }
    }

    // One call per catalogue in the order met; K2's only object still has a state.
    ASSERT_EQ(library.calls.size(), 2u);
    EXPECT_EQ(library.calls[0].catalogId, "K1");
    EXPECT_EQ(library.calls[0].ids, (std::vector<std::string>{"g-A", "g-G"}));
    EXPECT_EQ(library.calls[0].types, (std::vector<std::string>{"ZEL-PUMP", "ZEL-PUMP"}));
    EXPECT_EQ(library.numbers[0], (std::vector<std::string>{"N1", "N7"}));
    EXPECT_EQ(library.calls[0].user, "anna");
    EXPECT_EQ(library.calls[1].catalogId, "K2");
    EXPECT_TRUE(library.calls[1].ids.empty());
    EXPECT_TRUE(library.numbers[1].empty());
}

TEST_F(MovexResultsTest, ObjectsGivenTheSameNumberShareOneNewArticle)
{
    zel_WorldObject* A = pump(L"A", L"K1", L"old", L"N1", L"");
    zel_WorldObject* B = make("ZEL-PUMP", L"B");
    set(B, "CATALOG_ID", L"K1");
    set(B, "CATALOG_GUID", L"g-B");
    set(B, "KMST_ITEMID", L"N1");
    set(B, "KMST_STATE", L"");
    mark("B", B);
    ow_Article* old = articleOf(A);
    B->setArticle(zel_Article(old, B->getArticleManager()), false);
    ASSERT_EQ(articleOf(B), old);

    ErpOwnedRecords results;
    addRecord(results, {{"<A>", "P_loid"}, {"N1", "KMST_ITEMID"}});
    addRecord(results, {{"<B>", "P_loid"}, {"N1", "KMST_ITEMID"}});
    vc_Collection<zel_PropertyObject> sent = listOf({A, B});
    movex.updateItemArticles(sent, results);

    EXPECT_NE(articleOf(A), old);
    EXPECT_EQ(articleOf(A), articleOf(B));
    EXPECT_EQ(articleValue(A, "KMST_ITEMID"), "N1");
    EXPECT_EQ(narrow(valueOf(old, "KMST_ITEMID")), "old");
}

TEST_F(MovexResultsTest, ReturnedNumberPassesThroughTheAnsiCodePage)
{
    struct CodePage {
        unsigned saved = win::ansiCodePage();
        ~CodePage() { win::setAnsiCodePage(saved); }
    } restore;
    ASSERT_TRUE(win::setAnsiCodePage(1252));
    zel_WorldObject* A = pump(L"A", L"K1", L"old", L"N-\u20AC\u03A9", L"");
    ErpOwnedRecords results;
    addRecord(results, {{"<A>", "P_loid"}});
    results.at(0)->append(new ErpPair(vc_String(L"N-\u20AC\u03A9"), vc_String(L"KMST_ITEMID")));
    vc_Collection<zel_PropertyObject> sent = listOf({A});
    movex.updateItemArticles(sent, results);
    // The euro sign is in Windows-1252, the omega is not.
    EXPECT_EQ(valueOf(articleOf(A), "KMST_ITEMID"), L"N-\u20AC?");
}

}  // namespace
}  // namespace movextest
