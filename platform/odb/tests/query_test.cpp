// Queries: every operator on every kind of attribute, paths through links
// and link vectors, any/every, patterns, AND/OR/NOT, class selection with and
// without subclasses, the session's own changes, path selections over a link
// vector, and the errors of unknown paths and values that do not fit.

#include "query_fixture.h"
#include "sharing_record.h"

#include "engine/query.h"
#include "engine/work_pool.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

const char* const kP4 = "tst_Root::p4";
const char* const kName = "tst_Root::pName.tst_String::pStr";
const char* const kNumbers = "tst_Root::pNumbers";
const char* const kOther = "tst_Root::pOther";
const char* const kList = "tst_Root::pList";

std::string path(std::initializer_list<const char*> steps)
{
    std::string s;
    for (const char* step : steps) {
        if (!s.empty())
            s += '\t';
        s += step;
    }
    return s;
}

PPredicate every(PPredTerm t)
{
    t.set_flags(1);
    return t;
}

// The text at the end of path p matches `text`.
PPredicate is(const std::string& p, const char* text)
{
    return PPredicate(PPredTerm(p.c_str(), O_MATCH, text));
}

// The text at the end of path p matches none of `texts`.
PPredicate noneOf(const std::string& p, std::initializer_list<const char*> texts)
{
    PPredicate out;
    for (const char* text : texts)
        out = out && !is(p, text);
    return out;
}

}  // namespace

// Four roots with one value of each kind, and a node two of them hang under:
//
//         pChar pU1 p2    pU2    p4       pD    pName     pNumbers pOther pList    pParent
//   r0    'a'   0   -5    0      -100000  -1.5  "Pump-1"  {}       r1     {}       -
//   r1    'b'   200 0     65535  0        0     "pump-2"  {1,2,3}  null   {r0,r2}  n
//   r2    'c'   255 7     10     42       2.25  "Valve"   {5}      r0     {r3}     n
//   r3    0     1   300   1      42       NaN   ""        {2,2}    r3     {r0}     -
class QueryDataTest : public QueryTest {
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        for (tst_Root*& r : m_roots)
            r = newPersistent<tst_Root>();
        const char chars[] = {'a', 'b', 'c', 0};
        const o_u1b u1[] = {0, 200, 255, 1};
        const o_2b s2[] = {-5, 0, 7, 300};
        const o_u2b u2[] = {0, 65535, 10, 1};
        const o_4b s4[] = {-100000, 0, 42, 42};
        const o_double d[] = {-1.5, 0, 2.25, std::numeric_limits<double>::quiet_NaN()};
        const char* names[] = {"Pump-1", "pump-2", "Valve", ""};
        for (int i = 0; i < 4; ++i) {
            tst_Root* r = m_roots[i];
            r->pChar = chars[i];
            r->pU1 = u1[i];
            r->p2 = s2[i];
            r->pU2 = u2[i];
            r->p4 = s4[i];
            r->pD = d[i];
            r->pName.set(names[i]);
        }
        m_roots[1]->pNumbers.add(1);
        m_roots[1]->pNumbers.add(2);
        m_roots[1]->pNumbers.add(3);
        m_roots[2]->pNumbers.add(5);
        m_roots[3]->pNumbers.add(2);
        m_roots[3]->pNumbers.add(2);
        m_roots[0]->pOther = m_roots[1];
        m_roots[2]->pOther = m_roots[0];
        m_roots[3]->pOther = m_roots[3];
        m_roots[1]->pList.add(m_roots[0]);
        m_roots[1]->pList.add(m_roots[2]);
        m_roots[2]->pList.add(m_roots[3]);
        m_roots[3]->pList.add(m_roots[0]);
        m_node = newPersistent<tst_Node>();
        m_node->pLabel.set("N1");
        m_roots[1]->pParent = m_node;
        m_roots[2]->pParent = m_node;
        m_roots[0]->pPeers.add(m_roots[1]);  // its own inverse: r1 holds r0
        for (int i = 0; i < 4; ++i)
            m_loids[i] = loidOf(m_roots[i]);
        m_dom->commit();
    }

    // The roots (by number) that a select finds.
    std::vector<int> found(const PPredicate& p)
    {
        std::vector<int> out;
        for (odb::Loid l : selectOf<tst_Root>(p, false))
            for (int i = 0; i < 4; ++i)
                if (m_loids[i] == l)
                    out.push_back(i);
        return out;
    }

    tst_Root* m_roots[4] = {};
    odb::Loid m_loids[4] = {};
    tst_Node* m_node = nullptr;
};

// Each case is judged twice: on the stored blobs (nothing in memory) and on
// the objects in memory; both must agree.
TEST_F(QueryDataTest, QueryTermsOnEveryKindOfAttribute)
{
    auto r = [&](int i) { return PBuffer(PLink::fromLoid(m_loids[i])); };
    struct Case {
        const char* what;
        std::function<PPredicate()> predicate;
        std::vector<int> expected;
    };
    const std::string otherP4 = path({kOther, kP4});
    const std::string listName = path({kList, kName});
    const std::string otherListP4 = path({kOther, kList, kP4});
    const std::string parentLabel = path({"tst_Root::pParent.PBiLink::ulink", "tst_Node::pLabel.tst_String::pStr"});
    const std::vector<Case> cases = {
        // o_4b
        {"p4 == 42", [] { return PAttribute(kP4) == 42; }, {2, 3}},
        {"p4 != 42", [] { return PAttribute(kP4) != 42; }, {0, 1}},
        {"p4 < 0", [] { return PAttribute(kP4) < 0; }, {0}},
        {"p4 <= 0", [] { return PAttribute(kP4) <= 0; }, {0, 1}},
        {"p4 > 0", [] { return PAttribute(kP4) > 0; }, {2, 3}},
        {"p4 >= 42", [] { return PAttribute(kP4) >= 42; }, {2, 3}},
        {"p4 == 42.0 (double)", [] { return PAttribute(kP4) == 42.0; }, {2, 3}},
        {"p4 > -1e5 (long long)", [] { return PAttribute(kP4) > -100000LL; }, {1, 2, 3}},
        // o_2b, o_u1b, o_u2b: signed and unsigned as stored
        {"p2 == -5", [] { return PAttribute("tst_Root::p2") == -5; }, {0}},
        {"p2 > 7", [] { return PAttribute("tst_Root::p2") > 7; }, {3}},
        {"pU1 > 199", [] { return PAttribute("tst_Root::pU1") > 199; }, {1, 2}},
        {"pU2 == 65535", [] { return PAttribute("tst_Root::pU2") == 65535; }, {1}},
        {"pU2 >= 10u", [] { return PAttribute("tst_Root::pU2") >= 10u; }, {1, 2}},
        // char: a number, or a text of one character
        {"pChar == 'b'", [] { return PAttribute("tst_Root::pChar") == 'b'; }, {1}},
        {"pChar == \"c\"", [] { return PAttribute("tst_Root::pChar") == "c"; }, {2}},
        {"pChar == \"\"", [] { return PAttribute("tst_Root::pChar") == ""; }, {3}},
        {"pChar > \"a\"", [] { return PAttribute("tst_Root::pChar") > "a"; }, {1, 2}},
        // o_double, with a NaN that equals nothing and is in no order
        {"pD < 0", [] { return PAttribute("tst_Root::pD") < 0.0; }, {0}},
        {"pD == 2.25", [] { return PAttribute("tst_Root::pD") == 2.25; }, {2}},
        {"pD != 2.25", [] { return PAttribute("tst_Root::pD") != 2.25; }, {0, 1, 3}},
        {"pD >= 0", [] { return PAttribute("tst_Root::pD") >= 0.0; }, {1, 2}},
        {"pD > 2 (int)", [] { return PAttribute("tst_Root::pD") > 2; }, {2}},
        // inherited
        {"pMark == 0", [] { return PAttribute("tst_Persistent::pMark") == 0; }, {0, 1, 2, 3}},
        // narrow text, byte order ("" < "Pump-1" < "Valve" < "pump-2")
        {"name == Valve", [] { return PAttribute(kName) == "Valve"; }, {2}},
        {"name != \"\"", [] { return PAttribute(kName) != ""; }, {0, 1, 2}},
        {"name < Valve", [] { return PAttribute(kName) < "Valve"; }, {0, 3}},
        {"name <= Valve", [] { return PAttribute(kName) <= "Valve"; }, {0, 2, 3}},
        {"name > Valve", [] { return PAttribute(kName) > "Valve"; }, {1}},
        {"name >= Pump-1", [] { return PAttribute(kName) >= "Pump-1"; }, {0, 1, 2}},
        // patterns
        {"name ~ P*", [] { return PPredTerm(kName, O_MATCH, "P*"); }, {0}},
        {"name ~ ?ump-?", [] { return PPredTerm(kName, O_MATCH, "?ump-?"); }, {0, 1}},
        {"name ~ [Pp]ump-*", [] { return PPredTerm(kName, O_MATCH, "[Pp]ump-*"); }, {0, 1}},
        {"name ~ [!P]*", [] { return PPredTerm(kName, O_MATCH, "[!P]*"); }, {1, 2}},
        {"name ~ [a-z]ump*", [] { return PPredTerm(kName, 6, "[a-z]ump*"); }, {1}},
        {"name ~ *", [] { return PPredTerm(kName, O_MATCH, "*"); }, {0, 1, 2, 3}},
        {"name ~ Valve (exact)", [] { return PPredTerm(kName, O_MATCH, "Valve"); }, {2}},
        {"name ~ Val (no run)", [] { return PPredTerm(kName, O_MATCH, "Val"); }, {}},
        {"name !~ *-[12]", [] { return PPredTerm(kName, 7, "*-[12]"); }, {2, 3}},
        // a vector of numbers: any element, or every element (flag 1)
        {"numbers == 2", [] { return PAttribute(kNumbers) == 2; }, {1, 3}},
        {"every number == 2", [] { return every(PAttribute(kNumbers) == 2); }, {0, 3}},
        {"numbers != 2", [] { return PAttribute(kNumbers) != 2; }, {1, 2}},
        {"no number == 2", [] { return every(PAttribute(kNumbers) != 2); }, {0, 2}},
        {"numbers > 4", [] { return PAttribute(kNumbers) > 4; }, {2}},
        {"every number < 4", [] { return every(PAttribute(kNumbers) < 4); }, {0, 1, 3}},
        // links and link vectors against objects and the null link
        {"other == r0", [&] { return PAttribute(kOther) == r(0); }, {2}},
        {"other == 0", [] { return PAttribute(kOther) == 0; }, {1}},
        {"other == nullptr", [] { return PAttribute(kOther) == nullptr; }, {1}},
        {"other != 0", [] { return PAttribute(kOther) != 0; }, {0, 2, 3}},
        {"other == r3 (object)", [&] { return PAttribute(kOther) == PBuffer(PLink::fromLoid(m_loids[3]).get()); }, {3}},
        {"list == r0", [&] { return PAttribute(kList) == r(0); }, {1, 3}},
        {"list holds no r0", [&] { return every(PAttribute(kList) != r(0)); }, {0, 2}},
        {"list == null", [] { return PAttribute(kList) == 0; }, {}},
        {"two-way link == null", [] { return PAttribute("tst_Root::pParent.PBiLink::ulink") == 0; }, {0, 3}},
        {"two-way vector == r1", [&] { return PAttribute("tst_Root::pPeers.PBiLinkVstr::uvstr") == r(1); }, {0}},
        {"two-way vector == r0", [&] { return PAttribute("tst_Root::pPeers.PBiLinkVstr::uvstr") == r(0); }, {1}},
        // paths through a link (a null link reaches nothing)
        {"other.p4 == 42", [&] { return PAttribute(otherP4) == 42; }, {3}},
        {"other.p4 != 42", [&] { return PAttribute(otherP4) != 42; }, {0, 2}},
        {"every other.p4 != 42", [&] { return every(PAttribute(otherP4) != 42); }, {0, 1, 2}},
        {"parent.label == N1", [&] { return PAttribute(parentLabel) == "N1"; }, {1, 2}},
        // through a link vector: any linked object, or every one
        {"list.name == Valve", [&] { return PAttribute(listName) == "Valve"; }, {1}},
        {"list.name ~ Pump*", [&] { return PPredTerm(listName, O_MATCH, "Pump*"); }, {1, 3}},
        {"every list.name ~ *ump*", [&] { return every(PPredTerm(listName, O_MATCH, "*ump*")); }, {0, 3}},
        {"other.list.p4 == 42", [&] { return PAttribute(otherListP4) == 42; }, {0}},
        // a name without "::" is no attribute: no object has it
        {"XXXX == YYYY", [] { return PAttribute("XXXX") == "YYYY"; }, {}},
        {"!(XXXX == YYYY)", [] { return !(PAttribute("XXXX") == "YYYY"); }, {0, 1, 2, 3}},
    };

    auto runAll = [&](const char* where) {
        for (const Case& c : cases)
            EXPECT_EQ(found(c.predicate()), c.expected) << c.what << " (" << where << ")";
    };
    reopen();
    runAll("stored");
    PLinkVstr all = PClassObject<tst_Root>::Pointer()->select("alpha", 0, PPredicate());
    m_dom->greadobjs(all, "alpha", RLOCK);
    m_dom->greadobjs(PClassObject<tst_Node>::Pointer()->select("alpha", 0, PPredicate()), "alpha", RLOCK);
    ASSERT_TRUE(all[0].is_pinned());
    runAll("in memory");
}

TEST_F(QueryDataTest, QueryAndOrNotCombineTerms)
{
    const PPredicate answer = PAttribute(kP4) == 42;
    const PPredicate c = PAttribute("tst_Root::pChar") == 'c';
    const PPredicate m5 = PAttribute("tst_Root::p2") == -5;
    struct Case {
        const char* what;
        PPredicate predicate;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"A && B", answer && c, {2}},
        {"A || B", answer || m5, {0, 2, 3}},
        {"!A", !answer, {0, 1}},
        {"!(A || B) && !c", !(answer || m5) && !c, {1}},
        {"A && (B || C)", answer && (c || m5), {2}},
        {"terms joined directly", (PAttribute(kP4) == 42) && (PAttribute("tst_Root::pChar") == 'c'), {2}},
        {"empty", PPredicate(), {0, 1, 2, 3}},
        {"empty && A", PPredicate() && answer, {2, 3}},
        {"A || empty", answer || PPredicate(), {2, 3}},
        {"!empty", !PPredicate(), {}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(found(k.predicate), k.expected) << k.what;
    EXPECT_TRUE(PPredicate().is_empty());
    EXPECT_FALSE(answer.is_empty());
}

// Many text terms over the same link paths, as a query for objects with no
// major object of any of a list of types builds them (one term per type and
// path): each object's texts along a path are read once, and every term
// still gets its own answer, also beside an every-term on the same path.
//   texts along pList.pName:  r0 {}   r1 {"Pump-1", "Valve"}   r2 {""}        r3 {"Pump-1"}
//   texts along pOther.pName: r0 {"pump-2"}   r1 {} (null)     r2 {"Pump-1"}  r3 {""}
TEST_F(QueryDataTest, QueryManyTextTermsOnSharedPaths)
{
    const std::string listNames = path({kList, kName});
    const std::string otherName = path({kOther, kName});
    auto has = [](const std::string& p, const char* pattern) {
        return PPredicate(PPredTerm(p.c_str(), O_MATCH, pattern));
    };
    auto noneOf = [&](std::initializer_list<const char*> patterns, std::initializer_list<const std::string*> paths) {
        PPredicate p;
        for (const char* pattern : patterns)
            for (const std::string* onPath : paths)
                p = p && !has(*onPath, pattern);
        return p;
    };
    struct Case {
        const char* what;
        PPredicate predicate;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"no list text of three patterns", noneOf({"Pump*", "Valve", "X*"}, {&listNames}), {0, 2}},
        {"no text on either path", noneOf({"Pump*", "Valve"}, {&listNames, &otherName}), {0}},
        {"no list entry at all", noneOf({"*"}, {&listNames}), {0}},
        {"no linked object", noneOf({"*"}, {&otherName}), {1}},
        {"either path", has(listNames, "Valve") || has(otherName, "pump*"), {0, 1}},
        {"one path, two patterns", has(listNames, "Pump*") && !has(listNames, "Valve"), {3}},
        {"some list text other than one", PPredicate(PPredTerm(listNames.c_str(), O_NOT_MATCH, "Valve")), {1, 2, 3}},
        {"or-chain of codes", has(otherName, "Valve") || has(otherName, "X") || has(otherName, "Pump-1"), {2}},
        {"every entry beside any entry",
         every(PPredTerm(listNames.c_str(), O_MATCH, "Pump*")) && has(listNames, "*"),
         {3}},
        // Chains of texts without wildcards are tested as one set per path.
        {"no list text among literals", noneOf({"Valve", "Pump-1", "X"}, {&listNames}), {0, 2}},
        {"no text among literals on either path", noneOf({"Pump-1", "pump-2"}, {&listNames, &otherName}), {}},
        {"literals and a pattern in one chain",
         !has(listNames, "Valve") && !has(listNames, "P*") && !has(listNames, "Pump-1"),
         {0, 2}},
        {"the empty text is a text", has(listNames, "") || has(otherName, ""), {2, 3}},
        {"equality in an or-chain",
         PPredicate(PPredTerm(otherName.c_str(), O_EQ, "Pump-1")) ||
             PPredicate(PPredTerm(otherName.c_str(), O_EQ, "pump-2")),
         {0, 2}},
        {"a set beside a number",
         noneOf({"Valve", "Pump-1"}, {&listNames}) && PPredicate(PPredTerm(kP4, O_GT, 0)),
         {2}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(found(k.predicate), k.expected) << k.what;
}

TEST_F(QueryDataTest, QueryAttributeMissingOnAClassMakesTheTermFalse)
{
    // A derived object in r2's list: "pExtra" exists only on it.
    tst_Derived* d = newPersistent<tst_Derived>();
    d->pExtra = 5;
    m_roots[2]->dirty();
    m_roots[2]->pList.add(d);
    m_roots[1]->dirty();
    m_roots[1]->pList.add(d);  // r1: {r0, r2, d}
    m_dom->commit();
    const std::string listExtra = path({kList, "tst_Derived::pExtra"});
    EXPECT_THAT(found(PAttribute(listExtra) == 5), ElementsAre(1, 2));
    EXPECT_THAT(found(every(PAttribute(listExtra) == 5)), ElementsAre(0)) << "only the empty list";
    // The first step missing on the object's own class: false, its negation true.
    const std::vector<odb::Loid> extra = selectOf<tst_Root>(PAttribute("tst_Derived::pExtra") == 5);
    EXPECT_THAT(extra, ElementsAre(loidOf(d)));
    const std::vector<odb::Loid> notExtra = selectOf<tst_Root>(!(PAttribute("tst_Derived::pExtra") == 5));
    EXPECT_EQ(notExtra.size(), 4u);
}

TEST_F(QueryTest, QueryWideTextsNumbersAndListsOfAnItem)
{
    tst_Root* root = newPersistent<tst_Root>();
    root->p4 = 42;
    qry_Item* a = newPersistent<qry_Item>();
    qry_Item* b = newPersistent<qry_Item>();
    a->setWide(u"Gr\u00FC\u00DFe");
    b->setWide(u"x\U0001F600y");
    a->pBig = o_8b(1) << 40;
    b->pBig = -7;
    a->pValues.add(1.5);
    a->pValues.add(3.0);
    b->pValues.add(-1.0);
    a->pCodes.add(3);
    a->pCodes.insert(0, 4);
    b->pRefs.add(0.5);
    a->pRoot = root;
    b->pItems.add(a);
    a->pLabel.set("A");
    const odb::Loid la = loidOf(a), lb = loidOf(b);
    m_dom->commit();
    reopen();

    struct Case {
        const char* what;
        PPredicate predicate;
        std::vector<odb::Loid> expected;
    };
    const char* wide = "qry_Item::pWide";
    const Case cases[] = {
        {"wide == UTF-8",
         PAttribute(wide) == "Gr\xC3\xBC\xC3\x9F"
                             "e",
         {la}},
        {"wide ~ one character for one code point", PPredTerm(wide, O_MATCH, "Gr?\xC3\x9F?"), {la}},
        {"wide ~ a surrogate pair is one character", PPredTerm(wide, O_MATCH, "x?y"), {lb}},
        {"wide < H", PAttribute(wide) < "H", {la}},
        {"wide != x", PAttribute(wide) != "x", {la, lb}},
        {"o_8b == 2^40", PAttribute("qry_Item::pBig") == (1LL << 40), {la}},
        {"o_8b < 0", PAttribute("qry_Item::pBig") < 0, {lb}},
        {"doubles == 3", PAttribute("qry_Item::pValues") == 3.0, {la}},
        {"every double > 0", every(PAttribute("qry_Item::pValues") > 0), {la}},
        {"embedded list elements == 3", PAttribute("qry_Item::pCodes.VEList<o_2b>::elements") == 3, {la}},
        {"every list element > 0 (empty list too)",
         every(PAttribute("qry_Item::pCodes.VEList<o_2b>::elements") > 0),
         {la, lb}},
        {"list of doubles", PAttribute("qry_Item::pRefs.VEList<o_double>::elements") == 0.5, {lb}},
        {"link to another class", PAttribute(path({"qry_Item::pRoot", kP4})) == 42, {la}},
        {"link vector to items", PAttribute(path({"qry_Item::pItems", "qry_Item::pBig"})) > 10, {lb}},
        {"items' label", PAttribute(path({"qry_Item::pItems", "qry_Item::pLabel.tst_String::pStr"})) == "A", {lb}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectOf<qry_Item>(c.predicate), c.expected) << c.what;
}

TEST_F(QueryTest, QueryUnknownPathsAndValuesThatDoNotFitRaise)
{
    tst_Root* r = newPersistent<tst_Root>();
    m_dom->commit();
    struct Case {
        const char* what;
        std::function<PPredicate()> predicate;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"unknown attribute", [] { return PAttribute("tst_Root::pNope") == 1; }, "tst_Root::pNope"},
        {"unknown class", [] { return PAttribute("tst_Nope::pX") == 1; }, "tst_Nope::pX"},
        {"unknown second step",
         [] {
             return PAttribute(path({kOther, "tst_Root::pNope"})) == 1;
         },
         "tst_Root::pOther\\ttst_Root::pNope"},
        {"step after a number",
         [] {
             return PAttribute(path({kP4, "tst_Root::p2"})) == 1;
         },
         "not a link"},
        {"transient member", [] { return PAttribute("tst_Root::pPtr") == 0; }, "transient"},
        {"text against a number", [] { return PAttribute(kP4) == "42"; }, "tst_Root::p4"},
        {"number against a text", [] { return PAttribute(kName) == 42; }, "is a number"},
        {"pattern against a number", [] { return PPredTerm(kP4, O_MATCH, 4); }, "pattern"},
        {"order on links", [&] { return PAttribute(kOther) < PBuffer(r); }, "equality"},
        {"text against a link", [] { return PAttribute(kList) == "r0"; }, "link"},
        {"object against a number", [&] { return PAttribute(kP4) == PBuffer(r); }, "object"},
        {"empty path", [] { return PAttribute("") == 1; }, "empty"},
    };
    for (const Case& c : cases) {
        std::string text;
        try {
            (void)selectOf<tst_Root>(c.predicate());
        } catch (const PError& e) {
            EXPECT_EQ(e.get_error_number(), PError::BadArgument) << c.what;
            text = e.description();
        }
        EXPECT_THAT(text, HasSubstr(c.text)) << c.what;
        // Checked before any object is looked at: a class without objects raises too.
        EXPECT_EQ(errorOf([&] { (void)selectOf<tst_Holder>(c.predicate()); }), PError::BadArgument) << c.what;
    }
    EXPECT_EQ(errorOf([] { PPredTerm(kP4, 8, 1); }), PError::BadArgument);
    tst_Root transient;
    EXPECT_EQ(errorOf([&] { (void)PBuffer(static_cast<const PObject*>(&transient)); }), PError::BadArgument)
        << "a transient object has no identity to compare";
}

// --- class selection ------------------------------------------------------------------------------

class SelectTest : public QueryTest {};

TEST_F(SelectTest, SelectDeepTakesSubclassesAndExactDoesNot)
{
    tst_Root* r = newPersistent<tst_Root>();
    tst_Derived* d = newPersistent<tst_Derived>();
    tst_Node* n = newPersistent<tst_Node>();
    r->p4 = 1;
    d->p4 = 1;
    m_dom->commit();
    const PPredicate one = PAttribute(kP4) == 1;
    EXPECT_THAT(selectOf<tst_Root>(one, true), ElementsAre(loidOf(r), loidOf(d)));
    EXPECT_THAT(selectOf<tst_Root>(one, false), ElementsAre(loidOf(r)));
    EXPECT_THAT(selectOf<tst_Derived>(one, false), ElementsAre(loidOf(d)));
    EXPECT_THAT(selectOf<tst_Persistent>(PPredicate(), true), ElementsAre(loidOf(r), loidOf(d), loidOf(n)));
    EXPECT_THAT(selectOf<tst_Persistent>(PPredicate(), false), IsEmpty());
}

TEST_F(SelectTest, SelectSeesTheSessionsNewChangedAndDeletedObjects)
{
    tst_Root* kept = newPersistent<tst_Root>();
    tst_Root* changedIn = newPersistent<tst_Root>();
    tst_Root* changedOut = newPersistent<tst_Root>();
    tst_Root* deleted = newPersistent<tst_Root>();
    tst_Root* freed = newPersistent<tst_Root>();
    kept->p4 = 7;
    changedOut->p4 = 7;
    deleted->p4 = 7;
    freed->p4 = 7;
    m_dom->commit();

    tst_Root* fresh = newPersistent<tst_Root>();
    fresh->p4 = 7;
    tst_Derived* freshDerived = newPersistent<tst_Derived>();
    freshDerived->p4 = 7;
    changedIn->dirty();
    changedIn->p4 = 7;
    changedOut->dirty();
    changedOut->p4 = 8;
    deleted->deleteobj();
    const odb::Loid freedLoid = loidOf(freed);
    delete freed;

    const std::vector<odb::Loid> got = selectOf<tst_Root>(PAttribute(kP4) == 7);
    std::vector<odb::Loid> want = {loidOf(kept), loidOf(changedIn), loidOf(fresh), loidOf(freshDerived)};
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << "in LOID order, new objects merged in";
    EXPECT_EQ(std::count(got.begin(), got.end(), freedLoid), 0);
    m_dom->rollback();
    EXPECT_THAT(selectOf<tst_Root>(PAttribute(kP4) == 7),
                ElementsAre(loidOf(kept), loidOf(changedOut), loidOf(deleted), freedLoid));
}

TEST_F(SelectTest, SelectWorksPerDatabaseAndOnTheDefaultOne)
{
    m_dom->connectdb("beta");
    tst_Root* inAlpha = newPersistent<tst_Root>();
    m_dom->set_default_db("beta");
    tst_Root* inBeta = newPersistent<tst_Root>();
    m_dom->commit();
    EXPECT_THAT(select(PClassObject<tst_Root>::Pointer(), PPredicate(), true, "alpha"), ElementsAre(loidOf(inAlpha)));
    EXPECT_THAT(select(PClassObject<tst_Root>::Pointer(), PPredicate(), true, "beta"), ElementsAre(loidOf(inBeta)));
    EXPECT_THAT(select(PClassObject<tst_Root>::Pointer(), PPredicate(), true, nullptr), ElementsAre(loidOf(inBeta)));
    EXPECT_EQ(errorOf([] { (void)PClassObject<tst_Root>::Pointer()->select("gamma", 1, PPredicate()); }),
              PError::NotConnected);
}

TEST_F(SelectTest, SelectResultsIterateAndCastToTheirClasses)
{
    tst_Root* r = newPersistent<tst_Root>();
    tst_Derived* d = newPersistent<tst_Derived>();
    r->p4 = 11;
    d->p4 = 12;
    d->pExtra = 13;
    m_dom->commit();
    reopen();
    PLinkVstr found = PClassObject<tst_Root>::Pointer()->select("alpha", 1, PPredicate());
    ASSERT_EQ(found.size(), 2u);
    // The PObject part does not start the object: the casts must adjust.
    tst_Root* first = found[0].as<tst_Root>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->p4, 11);
    tst_Derived* second = static_cast<tst_Derived*>(found[1].get());
    EXPECT_EQ(second->pExtra, 13);
    EXPECT_EQ(found[0].as<tst_Derived>(), nullptr);
    Link<tst_Root> typed(found[1]);
    EXPECT_EQ(typed->p4, 12);
}

TEST_F(SelectTest, SelectFullFormMatchesTheShortOne)
{
    tst_Root* r = newPersistent<tst_Root>();
    newPersistent<tst_Root>();
    r->p4 = 3;
    m_dom->commit();
    PClass* cls = PClassObject<tst_Root>::Pointer();
    const PPredicate three = PAttribute(kP4) == 3;
    const PLinkVstr noTypes;
    EXPECT_EQ(loids(cls->select("alpha", 1, 0, three, 0, 0x20, 0, noTypes)), loids(cls->select("alpha", 1, three)));
    PLinkVstr types;
    types.add(r);
    EXPECT_EQ(errorOf([&] { (void)cls->select("alpha", 1, 0, three, 0, 0x20, 0, types); }), PError::NotSupported);
}

TEST_F(SelectTest, SelectRaisesWhenALinkLeadsIntoADatabaseNotConnected)
{
    m_dom->connectdb("beta");
    m_dom->set_default_db("beta");
    tst_Root* far = newPersistent<tst_Root>();
    far->p4 = 5;
    m_dom->set_default_db("alpha");
    tst_Root* near = newPersistent<tst_Root>();
    near->pOther = far;
    m_dom->commit();
    const PPredicate farFive = PAttribute(path({kOther, kP4})) == 5;
    EXPECT_THAT(selectOf<tst_Root>(farFive), ElementsAre(loidOf(near)));
    reopen();  // beta is not connected now
    EXPECT_EQ(errorOf([&] { (void)selectOf<tst_Root>(farFive); }), PError::NotConnected);
}

// --- selection through a link vector ----------------------------------------------------------------

class SelectPathTest : public QueryTest {
protected:
    PLinkVstr selectChildren(tst_Node* node, const PPredicate& p, const char* db = "alpha")
    {
        const PLinkVstr noTypes;
        return m_dom->select_with_vstr(db, 0, noTypes, 64, 0, 0, p, node, "tst_Node::pChildren.PBiLinkVstr::uvstr");
    }
};

TEST_F(SelectPathTest, SelectWithVstrKeepsTheVectorsOrderAndTheSessionsChanges)
{
    tst_Root* r[5];
    for (tst_Root*& x : r)
        x = newPersistent<tst_Root>();
    tst_Node* node = newPersistent<tst_Node>();
    // Children in an order that is not the LOID order.
    for (int i : {3, 0, 4, 1, 2}) {
        r[i]->p4 = i % 2;
        node->pChildren.add(r[i]);
    }
    m_dom->commit();

    EXPECT_THAT(loids(selectChildren(node, PPredicate())),
                ElementsAre(loidOf(r[3]), loidOf(r[0]), loidOf(r[4]), loidOf(r[1]), loidOf(r[2])));
    EXPECT_THAT(loids(selectChildren(node, PAttribute(kP4) == 1)), ElementsAre(loidOf(r[3]), loidOf(r[1])));
    // The object may come as a link.
    const PLinkVstr noTypes;
    const Link<tst_Node> link(node);
    EXPECT_EQ(loids(m_dom->select_with_vstr("alpha", 0, noTypes, 0xC0, 0, 0, PAttribute(kP4) == 1, link,
                                            "tst_Node::pChildren.PBiLinkVstr::uvstr")),
              loids(selectChildren(node, PAttribute(kP4) == 1)));

    reopen();
    node = static_cast<tst_Node*>(PClassObject<tst_Node>::Pointer()->select("alpha", 0, PPredicate())[0].get());
    tst_Root* changed = static_cast<tst_Root*>(PLink(node->pChildren[1]).get());  // r0, now in memory
    changed->dirty();
    changed->p4 = 1;
    tst_Root* fresh = newPersistent<tst_Root>();
    fresh->p4 = 1;
    node->pChildren.add(fresh);
    EXPECT_THAT(loids(selectChildren(node, PAttribute(kP4) == 1)),
                ElementsAre(loidOf(node->pChildren.relative(0)), loidOf(changed), loidOf(node->pChildren.relative(3)),
                            loidOf(fresh)));
}

// One predicate asked of many lists, as the top-level selection asks it of
// every type master: each list gets its own answer, the session's changes
// between the calls count, and a predicate made afterwards is its own.
TEST_F(SelectPathTest, SelectWithVstrAsksOnePredicateOfManyListsAndSeesChangesBetween)
{
    tst_Node* nodes[2];
    tst_Root* r[6];
    for (tst_Root*& x : r)
        x = newPersistent<tst_Root>();
    for (int n = 0; n < 2; ++n) {
        nodes[n] = newPersistent<tst_Node>();
        for (int i = 0; i < 3; ++i) {
            r[3 * n + i]->p4 = i;
            nodes[n]->pChildren.add(r[3 * n + i]);
        }
    }
    m_dom->commit();

    const PPredicate one = PAttribute(kP4) == 1;
    EXPECT_THAT(loids(selectChildren(nodes[0], one)), ElementsAre(loidOf(r[1])));
    EXPECT_THAT(loids(selectChildren(nodes[1], one)), ElementsAre(loidOf(r[4])));
    r[5]->dirty();
    r[5]->p4 = 1;
    EXPECT_THAT(loids(selectChildren(nodes[1], one)), ElementsAre(loidOf(r[4]), loidOf(r[5])));
    EXPECT_THAT(loids(selectChildren(nodes[0], one)), ElementsAre(loidOf(r[1])));
    // A copy is the same predicate.
    const PPredicate copy = one;
    EXPECT_THAT(loids(selectChildren(nodes[0], copy)), ElementsAre(loidOf(r[1])));
    // Predicates made and dropped one after the other, each with its own terms.
    for (int value : {0, 2, 1}) {
        SCOPED_TRACE(value);
        const PPredicate made = PAttribute(kP4) == value;
        EXPECT_THAT(loids(selectChildren(nodes[0], made)), ElementsAre(loidOf(r[value])));
    }
    // A predicate that cannot be checked raises each time it is asked.
    const PPredicate bad = PAttribute("tst_Root::noSuchAttribute") == 1;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(errorOf([&] { (void)selectChildren(nodes[0], bad); }), PError::BadArgument);
    EXPECT_THAT(loids(selectChildren(nodes[0], one)), ElementsAre(loidOf(r[1])));
    m_dom->rollback();
}

TEST_F(SelectPathTest, SelectWithVstrTakesOnlyObjectsOfTheNamedDatabase)
{
    m_dom->connectdb("beta");
    tst_Root* a = newPersistent<tst_Root>();
    m_dom->set_default_db("beta");
    tst_Root* b = newPersistent<tst_Root>();
    m_dom->set_default_db("alpha");
    tst_Holder* h = newPersistent<tst_Holder>();
    tst_Root* holderChild = h->pChild;
    tst_Root* owner = newPersistent<tst_Root>();
    owner->pList.add(b);
    owner->pList.add(a);
    owner->pList.add(a);  // a plain link vector may repeat: each object once
    owner->pList.add(static_cast<tst_Root*>(nullptr));
    tst_Root* gone = newPersistent<tst_Root>();
    owner->pList.add(gone);
    m_dom->commit();
    const PLinkVstr noTypes;
    auto through = [&](const char* db) {
        return loids(m_dom->select_with_vstr(db, 0, noTypes, 64, 0, 0, PPredicate(), owner, kList));
    };
    EXPECT_THAT(through("beta"), ElementsAre(loidOf(b)));
    EXPECT_THAT(through("alpha"), ElementsAre(loidOf(a), loidOf(gone)));
    delete gone;  // deleted in this session, then gone from the store: passed over
    EXPECT_THAT(through("alpha"), ElementsAre(loidOf(a)));
    m_dom->commit();
    EXPECT_THAT(through("alpha"), ElementsAre(loidOf(a)));
    // A path that goes on through a link first.
    EXPECT_THAT(loids(m_dom->select_with_vstr("alpha", 0, noTypes, 64, 0, 0, PPredicate(), h,
                                              path({"tst_Holder::pChild", kOther}).c_str())),
                IsEmpty());
    holderChild->pOther = a;
    EXPECT_THAT(loids(m_dom->select_with_vstr("alpha", 0, noTypes, 64, 0, 0, PPredicate(), h,
                                              path({"tst_Holder::pChild", kOther}).c_str())),
                ElementsAre(loidOf(a)));
}

// With locks the objects of the list are not read into memory to be judged:
// those in memory are judged there (the session's changes count), the
// others on their stored form. Either way the answer keeps the list's order
// and takes each object once, whether the list is in rising LOID order or
// not, repeats objects or names one that no longer exists.
TEST_F(SelectPathTest, SelectWithVstrWithLocksJudgesStoredAndCachedObjectsInListOrder)
{
    tst_Root* r[6];
    for (tst_Root*& x : r)
        x = newPersistent<tst_Root>();
    for (int i = 0; i < 6; ++i)
        r[i]->p4 = i % 2;  // r1, r3, r5 pass "p4 == 1"
    tst_Root* gone = newPersistent<tst_Root>();
    gone->p4 = 1;
    tst_Root* owner = newPersistent<tst_Root>();
    tst_Root* rising = newPersistent<tst_Root>();
    for (int i : {5, 0, 3, 1, 3, 4, 2, 5})
        owner->pList.add(r[i]);
    owner->pList.add(gone);
    for (int i = 0; i < 6; ++i)
        rising->pList.add(r[i]);
    m_dom->commit();
    odb::Loid loid[6];
    PLinkVstr roots;
    for (int i = 0; i < 6; ++i) {
        loid[i] = loidOf(r[i]);
        roots.add(r[i]);
    }
    const PLink goneLink(gone);
    delete gone;
    m_dom->commit();
    // r2 in memory and changed so that it passes, the others stored only.
    m_dom->releaseobjs(roots);
    tst_Root* two = static_cast<tst_Root*>(PLink(roots[2]).get());
    two->dirty();
    two->p4 = 1;

    m_dom->set_default_lock(RLOCK);
    const PLinkVstr noTypes;
    auto through = [&](tst_Root* list, const PPredicate& p) {
        std::vector<int> got;
        for (odb::Loid l : loids(m_dom->select_with_vstr("alpha", 0, noTypes, 64, 0, 0, p, list, kList)))
            got.push_back(int(std::find(loid, loid + 6, l) - loid));
        return got;
    };
    struct Case {
        const char* what;
        tst_Root* list;
        PPredicate predicate;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"out of order with repeats, p4 == 1", owner, PAttribute(kP4) == 1, {5, 3, 1, 2}},
        {"out of order with repeats, everything", owner, PPredicate(), {5, 0, 3, 1, 4, 2}},
        {"rising order, p4 == 1", rising, PAttribute(kP4) == 1, {1, 2, 3, 5}},
        {"rising order, p4 == 0", rising, PAttribute(kP4) == 0, {0, 4}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(through(k.list, k.predicate), k.expected) << k.what;
    // Judged on their stored form: none of the stored ones was read into memory.
    for (int i : {0, 1, 3, 4, 5})
        EXPECT_FALSE(roots[std::size_t(i)].is_pinned()) << i;
    m_dom->set_default_lock(NOLOCK);
    m_dom->rollback();
}

// A long list is judged with what each object needs fetched ahead of time;
// the answers are those of the objects judged one at a time (a list of
// one), also with null links, empty lists, objects reached through two
// links, and majors or listed objects deleted or not in memory.
TEST_F(SelectPathTest, SelectWithVstrOverALongListAnswersAsEachObjectAlone)
{
    const char* const names[] = {"Pump", "Valve", "Tank", "Pump-2", ""};
    tst_Root* major[5];
    for (int i = 0; i < 5; ++i) {
        major[i] = newPersistent<tst_Root>();
        major[i]->pName.set(names[i]);
    }
    for (int i = 0; i < 5; i += 2)
        major[i]->pOther = major[(i + 1) % 5];
    constexpr int kChildren = 150;
    tst_Root* owner = newPersistent<tst_Root>();
    tst_Root* alone = newPersistent<tst_Root>();
    std::vector<PLink> children;
    for (int k = 0; k < kChildren; ++k) {
        tst_Root* c = newPersistent<tst_Root>();
        c->p4 = k;
        if (k % 6 != 0)
            c->pOther = major[k % 5];
        for (int j = 0; j < k % 4; ++j)
            c->pList.add(major[(k + j) % 5]);
        owner->pList.add(c);
        children.emplace_back(c);
    }
    m_dom->commit();
    const PLink ownerLink(owner), aloneLink(alone);

    auto noneOf = [](const std::string& p) {
        return !PPredicate(PPredTerm(p.c_str(), O_MATCH, "Pump")) &&
               !PPredicate(PPredTerm(p.c_str(), O_MATCH, "Valve"));
    };
    const PPredicate predicate = noneOf(path({kOther, kName})) && noneOf(path({kList, kName})) &&
                                 noneOf(path({kOther, kOther, kName})) && (PAttribute(kP4) != 3);
    const PLinkVstr noTypes;
    auto through = [&](const PLink& list) {
        return loids(m_dom->select_with_vstr("alpha", 0, noTypes, 64, 0, 0, predicate, list, kList));
    };
    auto oneAtATime = [&] {
        std::vector<odb::Loid> out;
        for (const PLink& c : children) {
            tst_Root* single = static_cast<tst_Root*>(aloneLink.get());
            single->dirty();
            single->pList.set_size_bytes(0);
            single->pList.add(c);
            const std::vector<odb::Loid> got = through(aloneLink);
            out.insert(out.end(), got.begin(), got.end());
        }
        return out;
    };
    const std::vector<odb::Loid> passing = oneAtATime();
    EXPECT_FALSE(passing.empty());
    EXPECT_LT(passing.size(), children.size());
    EXPECT_EQ(through(ownerLink), passing);

    // Some listed objects and a major deleted, some listed objects only stored.
    delete static_cast<tst_Root*>(children[7].get());
    delete static_cast<tst_Root*>(children[50].get());
    delete major[1];
    PLinkVstr released;
    for (int k = 80; k < 120; ++k)
        released.add(children[std::size_t(k)]);
    m_dom->releaseobjs(released);
    const std::vector<odb::Loid> passingAfter = oneAtATime();
    EXPECT_NE(passingAfter, passing);
    EXPECT_EQ(through(ownerLink), passingAfter);

    // This session's changes, not committed: a major renamed to a name the
    // predicate refuses, one renamed away from it, a listed object's own
    // attribute and its link changed.
    major[2]->dirty();
    major[2]->pName.set("Valve");
    major[0]->dirty();
    major[0]->pName.set("Pipe");
    auto* changed = static_cast<tst_Root*>(children[13].get());
    changed->dirty();
    changed->p4 = 3;
    auto* relinked = static_cast<tst_Root*>(children[12].get());
    relinked->dirty();
    relinked->pOther = major[4];
    const std::vector<odb::Loid> passingChanged = oneAtATime();
    EXPECT_NE(passingChanged, passingAfter);
    EXPECT_EQ(through(ownerLink), passingChanged);
    m_dom->rollback();
}

// A predicate made only of texts tested against literal texts (as the
// top-level selection builds it) is judged over the whole list at once, a
// text that objects share in memory compared once: the answers stay those of
// each object judged alone (by the class selection), with majors that share
// one text, majors not in memory, deleted or renamed in this session, and
// listed objects deleted.
TEST_F(SelectPathTest, SelectWithVstrJudgesTextSetsOverTheListAsEachObjectAlone)
{
    const char* const names[] = {"Pump", "Valve", "Pump", "Tank", "Valve", ""};
    constexpr int kMajors = 6;
    tst_Root* major[kMajors];
    for (int i = 0; i < kMajors; ++i) {
        major[i] = newPersistent<tst_Root>();
        major[i]->pName.set(names[i]);
    }
    major[0]->pOther = major[3];
    major[3]->pOther = major[1];
    major[5]->pOther = major[2];
    constexpr int kChildren = 150;
    tst_Root* owner = newPersistent<tst_Root>();
    std::vector<PLink> children;
    for (int k = 0; k < kChildren; ++k) {
        tst_Root* c = newPersistent<tst_Root>();
        if (k % 7 != 0)
            c->pOther = major[k % kMajors];
        for (int j = 0; j < k % 4; ++j)
            c->pList.add(major[(k + 2 * j) % kMajors]);
        owner->pList.add(c);
        children.emplace_back(c);
    }
    m_dom->commit();
    const PLink ownerLink(owner);
    PLinkVstr majors;
    for (tst_Root* m : major)
        majors.add(m);

    const std::string other = path({kOther, kName});
    const std::string listed = path({kList, kName});
    const std::string twoLinks = path({kOther, kOther, kName});
    struct Case {
        const char* what;
        PPredicate predicate;
    };
    const Case cases[] = {
        {"no major of two texts on three paths",
         noneOf(other, {"Pump", "Valve"}) && noneOf(listed, {"Pump", "Valve"}) && noneOf(twoLinks, {"Pump", "Valve"})},
        {"some text among literals", is(listed, "Tank") || is(listed, "Pump") || is(twoLinks, "Valve")},
        {"a negated set", !noneOf(other, {"Valve", "Tank"})},
        {"the empty text", noneOf(other, {""}) && noneOf(listed, {"", "Tank"})},
    };
    const PLinkVstr noTypes;
    auto check = [&](const char* when) {
        for (const Case& k : cases) {
            // Each object alone: the class selection judges object by object.
            const std::vector<odb::Loid> alone = selectOf<tst_Root>(k.predicate);
            std::vector<odb::Loid> expected;
            for (const odb::Loid l : loids(static_cast<tst_Root*>(ownerLink.get())->pList))
                if (std::find(alone.begin(), alone.end(), l) != alone.end() &&
                    std::find(expected.begin(), expected.end(), l) == expected.end())
                    expected.push_back(l);
            EXPECT_EQ(
                loids(m_dom->select_with_vstr("alpha", 0, noTypes, 64, 0, 0, k.predicate, ownerLink.get(), kList)),
                expected)
                << when << ": " << k.what;
        }
    };
    check("made in this session");
    // Majors only stored: each object is judged on its own then.
    m_dom->releaseobjs(majors);
    check("majors not in memory");
    // Read back: equal texts are one block in memory.
    m_dom->greadobjs(majors, "alpha", NOLOCK);
    ASSERT_TRUE(majors.all_cached());
    check("majors read back");
    // This session's changes: one of two majors sharing "Pump" renamed, a
    // major deleted, a listed object deleted and one relinked.
    auto majorAt = [&](int i) { return static_cast<tst_Root*>(PLink(majors[std::size_t(i)]).get()); };
    majorAt(2)->dirty();
    majorAt(2)->pName.set("Tank");
    delete majorAt(4);
    delete static_cast<tst_Root*>(children[9].get());
    auto* relinked = static_cast<tst_Root*>(children[10].get());
    relinked->dirty();
    relinked->pOther = majorAt(1);
    check("changed in this session");
    m_dom->rollback();
}

// Objects a caller holds in memory, judged as one list: the answers of the
// path selection over the same objects, for a predicate of text sets and for
// one with other terms, the session's changes included; an object of
// another database or no persistent object at all passes not, nor does a
// null entry.
TEST_F(SelectPathTest, SelectResidentAnswersAsThePathSelection)
{
    m_dom->connectdb("beta");
    const char* const names[] = {"Pump", "Valve", "Tank"};
    tst_Root* major[3];
    for (int i = 0; i < 3; ++i) {
        major[i] = newPersistent<tst_Root>();
        major[i]->pName.set(names[i]);
    }
    tst_Root* owner = newPersistent<tst_Root>();
    std::vector<tst_Root*> children;
    for (int k = 0; k < 40; ++k) {
        tst_Root* c = newPersistent<tst_Root>();
        c->p4 = k % 3;
        if (k % 5 != 0)
            c->pOther = major[k % 3];
        if (k % 2)
            c->pList.add(major[(k + 1) % 3]);
        owner->pList.add(c);
        children.push_back(c);
    }
    m_dom->set_default_db("beta");
    tst_Root* elsewhere = newPersistent<tst_Root>();
    tst_Root* majorElsewhere = newPersistent<tst_Root>();
    majorElsewhere->pName.set("Valve");
    m_dom->set_default_db("alpha");
    children[7]->pOther = majorElsewhere;
    m_dom->commit();
    VIList<tst_Root> transient;
    PLinkVstr majors;
    for (tst_Root* m : major)
        majors.add(m);
    majors.add(majorElsewhere);

    auto noneOf = [](const std::string& p, std::initializer_list<const char*> texts) {
        PPredicate out;
        for (const char* text : texts)
            out = out && !PPredicate(PPredTerm(p.c_str(), O_MATCH, text));
        return out;
    };
    const PPredicate sets = noneOf(path({kOther, kName}), {"Pump", "Valve"}) && noneOf(path({kList, kName}), {"Tank"});
    const PPredicate mixed = sets || PAttribute(kP4) == 2;
    const PLinkVstr noTypes;
    auto check = [&](const char* when, bool readTargets = false) {
        for (const PPredicate* p : {&sets, &mixed}) {
            const std::vector<odb::Loid> selected =
                loids(m_dom->select_with_vstr("alpha", 0, noTypes, 64, 0, 0, *p, owner, kList));
            std::vector<PObject*> objects(children.begin(), children.end());
            objects.push_back(nullptr);
            objects.push_back(elsewhere);
            objects.push_back(&transient);
            std::vector<char> passes(objects.size(), 7);
            m_dom->select_resident("alpha", *p, objects.data(), objects.size(), passes.data(), readTargets);
            std::vector<odb::Loid> passed;
            for (std::size_t i = 0; i < children.size(); ++i)
                if (passes[i])
                    passed.push_back(loidOf(children[i]));
            EXPECT_EQ(passed, selected) << when << (p == &sets ? ", text sets" : ", mixed");
            EXPECT_THAT(std::vector<char>(passes.begin() + std::ptrdiff_t(children.size()), passes.end()),
                        ElementsAre(0, 0, 0))
                << when;
        }
    };
    check("stored");
    // The majors only stored (one in the other database): judged one object at a time, reading nothing into
    // memory; or, reading the targets, read in while the list is judged, with the same answers.
    m_dom->releaseobjs(majors);
    check("majors not in memory");
    for (std::size_t i = 0; i < majors.size(); ++i) {
        PLinkVstr one;
        one.add(PLink(majors[i]));
        EXPECT_FALSE(one.all_cached()) << "major " << i << " read by judging one object at a time";
    }
    check("majors read while judging", true);
    ASSERT_TRUE(majors.all_cached());
    for (int i = 0; i < 3; ++i)
        major[i] = static_cast<tst_Root*>(PLink(majors[std::size_t(i)]).get());
    major[0]->dirty();
    major[0]->pName.set("Pipe");
    children[3]->dirty();
    children[3]->pOther = major[1];
    children[4]->dirty();
    children[4]->p4 = 2;
    delete major[2];
    check("changed in this session");
    m_dom->rollback();
}

// A list long enough to be cut in pieces, judged by one thread and by several:
// the answers of each object judged alone (the class selection), for chains
// and trees of text sets over paths of one and two links, with the majors in
// memory, read in while the list is judged (several reads in a row, as the
// pieces meet them), missing and not read, and after this session's changes.
TEST_F(SelectPathTest, SelectResidentOverALongListOnSeveralThreadsAnswersAsEachObjectAlone)
{
    struct Threads {
        ~Threads() { odb::setWorkerThreads(0); }
    } restore;
    // Many alike names: what the codec learns of them stays with this test.
    FreshSharingRecord fresh;
    const char* const names[] = {"Pump", "Valve", "Pump", "Tank", "Valve", "", "Nozzle"};
    constexpr int kMajors = 7;
    tst_Root* major[kMajors];
    for (int i = 0; i < kMajors; ++i) {
        major[i] = newPersistent<tst_Root>();
        major[i]->pName.set(names[i]);
    }
    major[0]->pOther = major[3];
    major[3]->pOther = major[1];
    major[5]->pOther = major[2];
    major[6]->pOther = major[6];
    constexpr int kChildren = 1500;
    std::vector<tst_Root*> children;
    for (int k = 0; k < kChildren; ++k) {
        tst_Root* c = newPersistent<tst_Root>();
        if (k % 7 != 0)
            c->pOther = major[(k * 5) % kMajors];
        for (int j = 0; j < k % 4; ++j)
            c->pList.add(major[(k + 3 * j) % kMajors]);
        children.push_back(c);
    }
    // A major only one child links to: the piece of the list that holds the child meets it alone.
    tst_Root* lone = newPersistent<tst_Root>();
    lone->pName.set("Valve");
    children[300]->pOther = lone;
    m_dom->commit();
    PLinkVstr majors;
    for (tst_Root* m : major)
        majors.add(m);
    PLinkVstr loneLink;
    loneLink.add(lone);
    PLinkVstr childLinks;
    std::vector<odb::Loid> childLoids;
    for (tst_Root* c : children) {
        childLinks.add(c);
        childLoids.push_back(loidOf(c));
    }

    const std::string other = path({kOther, kName});
    const std::string listed = path({kList, kName});
    const std::string twoLinks = path({kOther, kOther, kName});
    struct Case {
        const char* what;
        PPredicate predicate;
    };
    const Case cases[] = {
        {"a chain of sets on three paths",
         noneOf(other, {"Pump", "Valve"}) && noneOf(listed, {"Tank", ""}) && noneOf(twoLinks, {"Valve"})},
        {"an Or chain", is(listed, "Tank") || is(twoLinks, "Valve") || is(other, "Nozzle")},
        {"a tree of sets",
         !noneOf(other, {"Valve", "Tank"}) || (noneOf(listed, {"Pump"}) && !noneOf(twoLinks, {"Pump", "Tank"}))},
    };
    auto check = [&](const char* when, bool readTargets) {
        for (const Case& k : cases) {
            std::vector<char> expected(children.size(), 0);
            {
                const std::vector<odb::Loid> alone = selectOf<tst_Root>(k.predicate);
                for (std::size_t i = 0; i < children.size(); ++i)
                    expected[i] = std::find(alone.begin(), alone.end(), childLoids[i]) != alone.end() ? 1 : 0;
            }
            for (std::size_t threads : {std::size_t(1), std::size_t(4)}) {
                odb::setWorkerThreads(threads);
                if (readTargets)
                    m_dom->releaseobjs(majors);
                std::vector<PObject*> objects;
                for (std::size_t i = 0; i < children.size(); ++i)
                    objects.push_back(PLink(childLinks[i]).get());
                std::vector<char> passes(objects.size(), 7);
                m_dom->select_resident("alpha", k.predicate, objects.data(), objects.size(), passes.data(),
                                       readTargets);
                EXPECT_EQ(passes, expected) << when << ": " << k.what << ", threads " << threads;
                if (readTargets) {
                    EXPECT_TRUE(majors.all_cached()) << when << ": " << k.what << ", threads " << threads;
                }
            }
        }
    };
    check("in memory", false);
    // One piece judged one object at a time, the others as lists.
    m_dom->releaseobjs(loneLink);
    check("one major not in memory", false);
    EXPECT_FALSE(loneLink.all_cached());
    check("majors read while judging", true);
    // Majors only stored and not read: each object judged alone, reading nothing in.
    m_dom->releaseobjs(majors);
    check("majors not in memory", false);
    for (std::size_t i = 0; i < majors.size(); ++i) {
        PLinkVstr one;
        one.add(PLink(majors[i]));
        EXPECT_FALSE(one.all_cached()) << "major " << i;
    }
    m_dom->greadobjs(majors, "alpha", NOLOCK);
    ASSERT_TRUE(majors.all_cached());
    // This session's changes: a major renamed, one deleted, children relinked.
    auto majorAt = [&](int i) { return static_cast<tst_Root*>(PLink(majors[std::size_t(i)]).get()); };
    majorAt(2)->dirty();
    majorAt(2)->pName.set("Tank");
    delete majorAt(4);
    for (int k : {3, 700, 1499}) {
        auto* child = static_cast<tst_Root*>(PLink(childLinks[std::size_t(k)]).get());
        child->dirty();
        child->pOther = majorAt(6);
    }
    check("changed in this session", false);
    m_dom->rollback();
}

TEST_F(SelectPathTest, SelectWithVstrOverATransientListOfLinks)
{
    tst_Root* r[3];
    for (tst_Root*& x : r)
        x = newPersistent<tst_Root>();
    r[0]->p4 = 1;
    r[1]->p4 = 2;
    r[2]->p4 = 1;
    m_dom->commit();
    VIList<tst_Root> list;
    list.add(r[0]);
    list.add(r[1]);
    list.insert(0, r[2]);  // logical order r2, r0, r1; "elements" holds r0, r1, r2
    const PLinkVstr noTypes;
    const PLinkVstr got = m_dom->select_with_vstr("alpha", 0, noTypes, 64, 0, 0, PAttribute(kP4) == 1, &list,
                                                  "VEList<Link<PObject>>::elements");
    EXPECT_THAT(loids(got), ElementsAre(loidOf(r[0]), loidOf(r[2])));
    const PLinkVstr all =
        m_dom->select_with_vstr("alpha", 0, noTypes, 64, 0, 0, PPredicate(), &list, "VEList<Link<PObject>>::elements");
    EXPECT_THAT(loids(all), ElementsAre(loidOf(r[0]), loidOf(r[1]), loidOf(r[2])))
        << "the order of the \"elements\" vector itself";
}

TEST_F(SelectPathTest, SelectWithVstrRefusesWhatItCannotDo)
{
    tst_Node* node = newPersistent<tst_Node>();
    const PLinkVstr noTypes;
    PLinkVstr types;
    types.add(node);
    EXPECT_EQ(errorOf([&] {
                  (void)m_dom->select_with_vstr("alpha", 0, types, 64, 0, 0, PPredicate(), node,
                                                "tst_Node::pChildren.PBiLinkVstr::uvstr");
              }),
              PError::NotSupported);
    EXPECT_EQ(errorOf([&] {
                  (void)m_dom->select_with_vstr("alpha", 0, noTypes, 64, 0, 0, PPredicate(), node,
                                                "tst_Node::pLabel.tst_String::pStr");
              }),
              PError::BadArgument);
    EXPECT_EQ(errorOf([&] {
                  (void)m_dom->select_with_vstr("alpha", 0, noTypes, 64, 0, 0, PPredicate(), nullptr,
                                                "tst_Node::pChildren.PBiLinkVstr::uvstr");
              }),
              PError::BadArgument);
    EXPECT_TRUE(m_dom->select_with_vstr("alpha", 0, noTypes, 64, 0, 0, PPredicate(), node, "XXXX").is_empty());
}

// --- patterns -------------------------------------------------------------------------------------------

TEST(QueryPattern, MatchesCharactersRunsAndSets)
{
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    const Case cases[] = {
        {"", "", true},
        {"", "a", false},
        {"*", "", true},
        {"a*b*c", "aXbYbc", true},
        {"a*b*c", "aXbYbd", false},
        {"*a", "banana", true},
        {"?", "\xC3\xBC", true},  // one character of two bytes
        {"??", "\xC3\xBC", false},
        {"[abc]x", "bx", true},
        {"[a-c]", "d", false},
        {"[^a-c]", "d", true},
        {"[]]", "]", true},
        {"[", "[", true},
        {"a[", "a[", true},
        {"C:\\*", "C:\\Temp", true},  // no escape character: backslashes stay
        {"*.DWG", "x.dwg", false},    // case counts
        // Patterns without "*", "?" or "[" and patterns of stars only.
        {"ZEL-PUMP", "ZEL-PUMP", true},
        {"ZEL-PUMP", "ZEL-PUMPS", false},
        {"ZEL-PUMPS", "ZEL-PUMP", false},
        {"Pump", "pump", false},
        {"\xC3\xBC", "\xC3\xBC", true},
        {"\xFF", "\xFF", true},  // a byte that starts no character
        {"\xFF", "\xFE", false},
        {"***", "", true},
        {"**", "any text", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(odb::matchPattern(c.pattern, c.text), c.match) << c.pattern << " on " << c.text;
}

TEST(QueryPattern, WideTextBecomesUtf8)
{
    const unsigned char units[] = {'A', 0, 0xFC, 0, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xD8, 'z', 0, 0, 0, 'q', 0};
    EXPECT_EQ(odb::utf16leToUtf8(units, sizeof units), "A\xC3\xBC\xF0\x9F\x98\x80\xEF\xBF\xBDz");
}
