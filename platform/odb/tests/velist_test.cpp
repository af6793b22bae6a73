// Embedded lists: the stored logical order, the list operations against a
// plain model, the descriptors and class objects, and lists inside
// persistent objects (store, reload, dirty marks, rollback, savepoints).

#include "query_fixture.h"

#include "engine/cod.h"
#include "engine/registry.h"

#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

template <class E>
std::vector<E> logical(const VEList<E>& l)
{
    return std::vector<E>(l.begin(), l.end());
}

template <class E>
std::vector<o_4b> linksOf(const VEList<E>& l)
{
    return std::vector<o_4b>(l.links().data(), l.links().data() + l.links().size());
}

template <class E>
std::vector<E> physical(const VEList<E>& l)
{
    return std::vector<E>(l.elements().data(), l.elements().data() + l.elements().size());
}

// Gives the tests a hand on the stored vectors, to damage them.
struct OpenList : VEList<o_2b> {
    using VEList<o_2b>::m_elements;
    using VEList<o_2b>::m_links;
};

using odbtest::errorOf;

// Every pair of a well-formed order: the chain forward from the header
// visits each element once and the previous indexes mirror it.
template <class E>
void expectConsistent(const VEList<E>& l)
{
    const std::vector<o_4b> k = linksOf(l);
    const std::size_t n = l.size();
    if (n == 0) {
        EXPECT_TRUE(k.empty());
        return;
    }
    ASSERT_EQ(k.size(), 2 * n + 2);
    auto next = [&](o_4b i) { return k[std::size_t(2 * (i + 1))]; };
    auto prev = [&](o_4b i) { return k[std::size_t(2 * (i + 1) + 1)]; };
    o_4b node = -1;
    for (std::size_t step = 0; step <= n; ++step) {
        const o_4b nx = next(node);
        ASSERT_GE(nx, -1);
        ASSERT_LT(nx, o_4b(n));
        EXPECT_EQ(prev(nx), node);
        node = nx;
    }
    EXPECT_EQ(node, -1) << "the chain has n elements";
}

}  // namespace

// --- the logical order -----------------------------------------------------------------------

TEST(VEListOrder, OneValueIntoAnEmptyListMakesHeaderAndOwnPair)
{
    VEList<o_2b> l;
    EXPECT_TRUE(l.is_empty());
    EXPECT_TRUE(linksOf(l).empty());
    l.add(7);
    EXPECT_THAT(linksOf(l), ElementsAre(0, 0, -1, -1));
    EXPECT_THAT(physical(l), ElementsAre(7));
}

TEST(VEListOrder, InsertingAtTheFrontOfOneElementAppendsPhysicallyAndLinksFirst)
{
    VEList<o_2b> l;
    l.add(10);
    l.insert(0, 20);
    EXPECT_THAT(physical(l), ElementsAre(10, 20));
    EXPECT_THAT(linksOf(l), ElementsAre(1, 0, -1, 1, 0, -1));
    EXPECT_THAT(logical(l), ElementsAre(20, 10));
    EXPECT_EQ(l.at(0), 20);
    EXPECT_EQ(l[1], 10);
}

TEST(VEListOrder, RemovingRenumbersAndAnEmptiedListHoldsNoOrder)
{
    VEList<o_2b> l;
    l.add(1);
    l.insert(0, 2);  // physical [1, 2], logical 2, 1
    l.add(3);        // logical 2, 1, 3
    l.remove_at(1);  // takes out physical 0: the others move down one
    EXPECT_THAT(physical(l), ElementsAre(2, 3));
    EXPECT_THAT(linksOf(l), ElementsAre(0, 1, 1, -1, -1, 0));
    EXPECT_THAT(logical(l), ElementsAre(2, 3));
    l.remove_at(0);
    l.remove_at(0);
    EXPECT_TRUE(l.is_empty());
    EXPECT_TRUE(linksOf(l).empty());
    EXPECT_TRUE(physical(l).empty());
    l.add(9);
    EXPECT_THAT(linksOf(l), ElementsAre(0, 0, -1, -1));
}

// Random inserts and removals against a plain vector: the order, every
// position (walked from either end) and the pairs stay right.
TEST(VEListOrder, FollowsAPlainModelThroughRandomChanges)
{
    std::mt19937 rng(4711);
    VEList<o_double> l;
    std::vector<o_double> model;
    for (int round = 0; round < 600; ++round) {
        const bool grow = model.size() < 3 || rng() % 5 < 3;
        if (grow) {
            const std::size_t pos = rng() % (model.size() + 1);
            const o_double v = double(round) + 0.5;
            l.insert(pos, v);
            model.insert(model.begin() + long(pos), v);
        } else {
            const std::size_t pos = rng() % model.size();
            l.remove_at(pos);
            model.erase(model.begin() + long(pos));
        }
        if (round % 25 == 0 || model.size() < 4) {
            ASSERT_EQ(l.size(), model.size());
            ASSERT_EQ(logical(l), model) << "round " << round;
            for (std::size_t i = 0; i < model.size(); ++i)
                ASSERT_EQ(l.at(i), model[i]) << "position " << i << " in round " << round;
            expectConsistent(l);
        }
    }
}

TEST(VEListOrder, SetFindAndRemoveByValueUseTheLogicalOrder)
{
    VEList<o_2b> l;
    l.add(5);
    l.insert(0, 6);
    l.add(5);  // logical 6, 5, 5
    EXPECT_EQ(l.index_of(5), 1);
    EXPECT_EQ(l.index_of(4), -1);
    l.set(0, 4);
    EXPECT_THAT(logical(l), ElementsAre(4, 5, 5));
    EXPECT_TRUE(l.remove(5));
    EXPECT_THAT(logical(l), ElementsAre(4, 5));
    EXPECT_FALSE(l.remove(8));
    l.clear();
    EXPECT_TRUE(l.is_empty());
    EXPECT_TRUE(linksOf(l).empty());
}

TEST(VEListOrder, PositionsOutsideTheListAreRefused)
{
    VEList<o_2b> l;
    l.add(1);
    EXPECT_EQ(errorOf([&] { (void)l.at(1); }), PError::BadArgument);
    EXPECT_EQ(errorOf([&] { l.insert(2, 3); }), PError::BadArgument);
    EXPECT_EQ(errorOf([&] { l.remove_at(1); }), PError::BadArgument);
    EXPECT_EQ(errorOf([&] { l.set(5, 1); }), PError::BadArgument);
    EXPECT_THAT(logical(l), ElementsAre(1));
}

TEST(VEListOrder, ADamagedOrderRaisesInsteadOfReadingAstray)
{
    struct Case {
        const char* what;
        std::vector<o_4b> links;
    };
    const Case cases[] = {
        {"too short", {0, 1, 1, -1}},
        {"index past the end", {0, 1, 7, -1, -1, 0}},
        {"a circle", {0, 1, 1, 1, 0, 0}},
        {"an element left out", {0, 0, -1, -1, -1, 0}},
    };
    for (const Case& c : cases) {
        OpenList l;
        const o_2b values[] = {1, 2};
        l.m_elements.set(values, 2);
        l.m_links.set(c.links.data(), c.links.size());
        EXPECT_EQ(errorOf([&] { (void)logical<o_2b>(l); }), PError::CorruptDatabase) << c.what;
        // Positions walk at most to the element asked for: they answer or
        // raise, and never read outside the list (the sanitizer build checks).
        for (std::size_t i = 0; i < 2; ++i) {
            const int e = errorOf([&] { (void)l.at(i); });
            EXPECT_TRUE(e == 0 || e == PError::CorruptDatabase) << c.what;
        }
    }
    // A change checks the size and the neighbours it links between, and a
    // refused change leaves the elements as they were.
    for (const Case& c : {cases[0], cases[2]}) {
        OpenList l;
        const o_2b values[] = {1, 2};
        l.m_elements.set(values, 2);
        l.m_links.set(c.links.data(), c.links.size());
        EXPECT_EQ(errorOf([&] { l.add(3); }), PError::CorruptDatabase) << c.what;
        EXPECT_EQ(l.size(), 2u) << c.what;
    }
}

TEST(VEListOrder, HashFollowsTheLogicalOrderNotTheStoredOne)
{
    VEList<o_2b> a;
    a.add(1);
    a.add(2);
    VEList<o_2b> b;
    b.add(2);
    b.insert(0, 1);  // the same logical order, another physical one
    VEList<o_2b> c;
    c.add(2);
    c.add(1);
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_NE(a.hash(), c.hash());
    VEList<o_2b> empty;
    VEList<o_2b> zero;
    zero.add(0);
    EXPECT_NE(empty.hash(), zero.hash()) << "the number of elements counts";
}

TEST(VEListOrder, CompareIsNotSupported)
{
    VEList<o_double> a;
    VEList<o_double> b;
    const PVirtual& va = a;
    std::string text;
    EXPECT_EQ(errorOf([&] { (void)va.compare(b); }, &text), PError::NotSupported);
    EXPECT_EQ(text, "VEList<>::compare()");
}

TEST(VEListOrder, CopiesAreValues)
{
    VEList<o_2b> a;
    a.add(1);
    a.insert(0, 2);
    VEList<o_2b> b = a;
    b.add(3);
    EXPECT_THAT(logical(a), ElementsAre(2, 1));
    EXPECT_THAT(logical(b), ElementsAre(2, 1, 3));
    a = b;
    EXPECT_THAT(logical(a), ElementsAre(2, 1, 3));
    EXPECT_EQ(linksOf(a), linksOf(b));
}

// --- descriptors and class objects ------------------------------------------------------------

TEST(VEListRegistration, ListTypesRegisterTheirTwoVectorsAndAncestors)
{
    struct Case {
        PClass* cls;
        const char* elements;
        const char* elementType;
        std::vector<std::string> supers;
    };
    const Case cases[] = {
        {PClassObject<VEList<o_2b>>::Pointer(),
         "VEList<o_2b>::elements",
         "o_2b",
         {"PObject", "PVirtual", "VCollection"}},
        {PClassObject<VEList<o_double>>::Pointer(),
         "VEList<o_double>::elements",
         "o_double",
         {"PObject", "PVirtual", "VCollection"}},
        {PClassObject<VEList<Link<PObject>>>::Pointer(),
         "VEList<Link<PObject>>::elements",
         "PObject",
         {"PObject", "PVirtual", "VCollection"}},
        {PClassObject<VIList<tst_Root>>::Pointer(),
         "VEList<Link<PObject>>::elements",
         "PObject",
         {"PObject", "PVirtual", "VCollection", "VEList<Link<PObject>>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls->name());
        const odb::ClassInfo& info = odb::classInfo(c.cls);
        EXPECT_EQ(info.attrCount, 3);
        ASSERT_EQ(info.attrs.size(), 2u);
        EXPECT_EQ(info.attrs[0].qname, c.elements);
        EXPECT_EQ(info.attrs[0].typeName, c.elementType);
        EXPECT_EQ(info.attrs[0].width, 8);
        EXPECT_EQ(info.attrs[0].count, -1);
        const std::string linksName = std::string(c.elements).replace(std::strlen(c.elements) - 8, 8, "links");
        EXPECT_EQ(info.attrs[1].qname, linksName);
        EXPECT_EQ(info.attrs[1].typeName, "o_4b");
        EXPECT_EQ(info.attrs[1].count, -1);
        std::vector<std::string> supers;
        for (const odb::SuperEntry& s : info.supers)
            supers.push_back(s.cls->name());
        EXPECT_EQ(supers, c.supers);
        // The PObject part follows the table of virtual operations.
        ASSERT_FALSE(info.supers.empty());
        EXPECT_EQ(info.supers[0].position, int(sizeof(void*)));
        EXPECT_EQ(info.ownPObject, sizeof(void*));
    }
}

TEST(VEListRegistration, AnEmbeddedListAddsItsVectorsUnderTheOwnersAttribute)
{
    const odb::ClassInfo& info = odb::classInfo(PClassObject<qry_Item>::Pointer());
    EXPECT_EQ(info.attrCount, 16);
    const int codes = memberOffset(&qry_Item::pCodes);
    bool elements = false, links = false;
    for (const odb::AttrInfo& a : info.attrs) {
        if (a.qname == "qry_Item::pCodes.VEList<o_2b>::elements") {
            elements = true;
            EXPECT_EQ(a.typeName, "o_2b");
            EXPECT_EQ(a.kind, odb::AttrKind::Vector);
        }
        if (a.qname == "qry_Item::pCodes.VEList<o_2b>::links") {
            links = true;
            EXPECT_EQ(a.kind, odb::AttrKind::Vector);
        }
    }
    EXPECT_TRUE(elements);
    EXPECT_TRUE(links);
    // The list's PObject part is an embedded value of the owner.
    EXPECT_EQ(info.embeddedClassAt(uint32_t(codes) + sizeof(void*)), PClassObject<VEList<o_2b>>::Pointer());
}

TEST(VEListRegistration, TheBindingRegistersItsOwnLinkListAndDestroysThroughIt)
{
    PClass* cls = PClassObject<VEList<Link<PObject>>>::Pointer();
    EXPECT_EQ(odb::findClass("VEList<Link<PObject>>"), cls);
    ASSERT_NE(cls->destroyFn(), nullptr);
    cls->destroyFn()(nullptr);  // nothing to do
    auto* l = new VEList<Link<PObject>>;
    l->add(Link<PObject>());
    cls->destroyFn()(l);  // frees the list and its vectors (checked by the sanitizer build)
}

// --- lists in persistent objects ------------------------------------------------------------------

class VEListStoreTest : public QueryTest {};

TEST_F(VEListStoreTest, ListsKeepElementsAndOrderThroughTheStore)
{
    qry_Item* item = newPersistent<qry_Item>();
    item->pCodes.add(3);
    item->pCodes.insert(0, -2);
    item->pCodes.add(1000);
    // A packed identity whose bit pattern is a NaN keeps every bit.
    const uint64_t pattern = 0x7FF8DEADBEEF0001ull;
    double packed;
    std::memcpy(&packed, &pattern, sizeof packed);
    item->pRefs.add(1.25);
    item->pRefs.insert(0, packed);
    const std::vector<o_4b> codesLinks = linksOf(item->pCodes);
    const odb::Loid loid = loidOf(item);
    m_dom->commit();
    reopen();

    auto* back = static_cast<qry_Item*>(PLink::fromLoid(loid).get());
    ASSERT_NE(back, nullptr);
    EXPECT_THAT(logical(back->pCodes), ElementsAre(-2, 3, 1000));
    EXPECT_EQ(linksOf(back->pCodes), codesLinks);
    ASSERT_EQ(back->pRefs.size(), 2u);
    uint64_t bits;
    const double first = back->pRefs.at(0);
    std::memcpy(&bits, &first, sizeof bits);
    EXPECT_EQ(bits, pattern);
    EXPECT_EQ(back->pRefs.at(1), 1.25);
    // The activated list is an embedded value of its owner.
    const uintptr_t h = back->pCodes._v_header();
    EXPECT_TRUE(odb::headerIsEmbedded(h));
    EXPECT_EQ(odb::headerOwner(h), static_cast<PObject*>(back));
    EXPECT_EQ(back->pCodes.hash(), [] {
        VEList<o_2b> l;
        l.add(-2);
        l.add(3);
        l.add(1000);
        return l.hash();
    }());
}

TEST_F(VEListStoreTest, ChangingAListOfAReloadedObjectMarksItAndIsStored)
{
    qry_Item* item = newPersistent<qry_Item>();
    item->pCodes.add(1);
    const odb::Loid loid = loidOf(item);
    EXPECT_TRUE(odb::headerIsEmbedded(item->pCodes._v_header())) << "a new object's list is embedded too";
    m_dom->commit();
    reopen();

    auto* back = static_cast<qry_Item*>(PLink::fromLoid(loid).get());
    EXPECT_FALSE(back->is_dirty());
    back->pCodes.insert(0, 5);
    EXPECT_TRUE(back->is_dirty()) << "changing the list marks its owner";
    m_dom->commit();
    back->pCodes.remove_at(1);
    EXPECT_TRUE(back->is_dirty());
    m_dom->commit();
    back->pRefs.add(2.5);
    EXPECT_TRUE(back->is_dirty());
    m_dom->commit();
    reopen();

    back = static_cast<qry_Item*>(PLink::fromLoid(loid).get());
    EXPECT_THAT(logical(back->pCodes), ElementsAre(5));
    EXPECT_THAT(logical(back->pRefs), ElementsAre(2.5));
}

TEST_F(VEListStoreTest, RollbackAndSavepointsRestoreTheListInPlace)
{
    qry_Item* item = newPersistent<qry_Item>();
    item->pCodes.add(1);
    item->pCodes.add(2);
    m_dom->commit();

    item->pCodes.insert(0, 9);
    m_dom->rollback();
    EXPECT_THAT(logical(item->pCodes), ElementsAre(1, 2));

    m_dom->savepoint();
    item->pCodes.remove_at(0);  // the first change after the savepoint: the image comes first
    item->pCodes.add(7);
    m_dom->undosavepoint();
    EXPECT_THAT(logical(item->pCodes), ElementsAre(1, 2));
    EXPECT_THAT(linksOf(item->pCodes), ElementsAre(0, 1, 1, -1, -1, 0));
}

TEST_F(VEListStoreTest, ATransientListOfLinksReachesItsObjects)
{
    tst_Root* a = newPersistent<tst_Root>();
    tst_Root* b = newPersistent<tst_Root>();
    a->p4 = 1;
    b->p4 = 2;
    VIList<tst_Root> list;
    list.add(a);
    list.insert(0, b);
    list.add(static_cast<const tst_Root*>(nullptr));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.get(0), b);
    EXPECT_EQ(list(1)->p4, 1);
    EXPECT_EQ(list.get(2), nullptr);
    EXPECT_EQ(list.index_of(a), 1);
    EXPECT_TRUE(list.remove(b));
    EXPECT_FALSE(list.contains(b));
    EXPECT_EQ(list._v_header(), 0u) << "a transient list stays transient";
}
