// The object-pair map of the group copies: pairs in order with their flags,
// look-ups of either side by bisection, removal in place, reset, the source
// and skip sets, and that a failed growth leaves the map as it was.

#include "ObjectPairMap.h"

#include "values_test_support.h"
#include "vc_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using valuestest::tst_Value;
using vc_test::RefuseHeapRequest;
using vc_test::thrownBy;
using Object = zel_PersistentObject;

// Transient objects at ascending addresses: o(0) < o(1) < ... The map only
// compares their addresses.
class ObjectPairMapTest : public ::testing::Test {
protected:
    Object* o(int i) { return &m_objects[static_cast<std::size_t>(i)]; }

    std::vector<Object*> firsts(const ObjectPairMap& map) const
    {
        std::vector<Object*> out;
        for (std::uint32_t i = 0; i < map.count(); ++i)
            out.push_back(map.firstAt(i));
        return out;
    }
    std::vector<Object*> seconds(const ObjectPairMap& map) const
    {
        std::vector<Object*> out;
        for (std::uint32_t i = 0; i < map.count(); ++i)
            out.push_back(map.secondAt(i));
        return out;
    }

    std::vector<tst_Value> m_objects = std::vector<tst_Value>(600);
};

// --- a new map ----------------------------------------------------------------------------------------------

TEST_F(ObjectPairMapTest, NewMapFindsNothingAndChangesNothing)
{
    ObjectPairMap map;
    struct Ask {
        const char* what;
        std::function<bool(ObjectPairMap&)> answersNothing;
    };
    const Ask asks[] = {
        {"secondOf", [&](ObjectPairMap& m) { return m.secondOf(o(0)) == nullptr; }},
        {"firstOf", [&](ObjectPairMap& m) { return m.firstOf(o(0)) == nullptr; }},
        {"secondOf null", [&](ObjectPairMap& m) { return m.secondOf(nullptr) == nullptr; }},
        {"flagOfSecond", [&](ObjectPairMap& m) { return !m.flagOfSecond(o(0)); }},
        {"firstAt", [&](ObjectPairMap& m) { return m.firstAt(0) == nullptr && !m.firsts().noError(); }},
        {"secondAt", [&](ObjectPairMap& m) { return m.secondAt(0) == nullptr && !m.seconds().noError(); }},
        {"isSource", [&](ObjectPairMap& m) { return !m.isSource(o(0)); }},
        {"isSkipped", [&](ObjectPairMap& m) { return !m.isSkipped(o(0)); }},
        {"removeByFirst",
         [&](ObjectPairMap& m) {
             m.removeByFirst(o(0));
             return true;
         }},
        {"removeBySecond",
         [&](ObjectPairMap& m) {
             m.removeBySecond(o(0));
             return true;
         }},
        {"setFlagOfSecond",
         [&](ObjectPairMap& m) {
             m.setFlagOfSecond(o(0), true);
             return !m.flagOfSecond(o(0));
         }},
    };
    for (const Ask& a : asks) {
        EXPECT_TRUE(a.answersNothing(map)) << a.what;
        EXPECT_EQ(map.count(), 0u) << a.what;
    }
}

// --- pairs and duplicates -----------------------------------------------------------------------------------

TEST_F(ObjectPairMapTest, APointerAddedTwiceStaysIndexedToItsEarliestPair)
{
    ObjectPairMap map;
    map.add(o(1), o(2), false);
    map.add(o(1), o(3), true);
    EXPECT_EQ(map.count(), 2u);
    EXPECT_EQ(map.secondOf(o(1)), o(2));
    EXPECT_EQ(map.firstOf(o(3)), o(1));
    EXPECT_EQ(map.firstOf(o(2)), o(1));
    EXPECT_TRUE(map.flagOfSecond(o(3)));
    EXPECT_FALSE(map.flagOfSecond(o(2)));
    EXPECT_EQ(map.secondAt(1), o(3));
    EXPECT_THAT(firsts(map), ::testing::ElementsAre(o(1), o(1)));

    // The same on the second side: a later pair with a known second is found by position only.
    map.add(o(4), o(2), true);
    EXPECT_EQ(map.firstOf(o(2)), o(1));
    EXPECT_FALSE(map.flagOfSecond(o(2)));
    EXPECT_EQ(map.secondOf(o(4)), o(2));
}

TEST_F(ObjectPairMapTest, EveryPairIsFoundWhateverTheOrderOfAdding)
{
    const int n = 60;
    std::vector<int> ascending(n);
    for (int i = 0; i < n; ++i)
        ascending[static_cast<std::size_t>(i)] = i;
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    std::vector<int> interleaved;
    for (int i = 0; i < n / 2; ++i) {
        interleaved.push_back(i);
        interleaved.push_back(n - 1 - i);
    }
    std::vector<int> shuffled = ascending;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(21));
    struct Order {
        const char* name;
        std::vector<int> firsts;
    };
    const Order orders[] = {{"ascending", ascending},
                            {"descending", descending},
                            {"interleaved", interleaved},
                            {"shuffled", shuffled},
                            {"three", {2, 0, 1}}};
    for (const Order& order : orders) {
        ObjectPairMap map;
        // Copies lie in another address range and run the other way.
        for (int i : order.firsts)
            map.add(o(i), o(599 - i), i % 3 == 0);
        ASSERT_EQ(map.count(), order.firsts.size()) << order.name;
        for (int i : order.firsts) {
            EXPECT_EQ(map.secondOf(o(i)), o(599 - i)) << order.name << " " << i;
            EXPECT_EQ(map.firstOf(o(599 - i)), o(i)) << order.name << " " << i;
            EXPECT_EQ(map.flagOfSecond(o(599 - i)), i % 3 == 0) << order.name << " " << i;
        }
        EXPECT_EQ(map.secondOf(o(300)), nullptr) << order.name;
        EXPECT_EQ(map.firstOf(o(300)), nullptr) << order.name;
        // Pair order is the order of adding.
        for (std::size_t k = 0; k < order.firsts.size(); ++k)
            EXPECT_EQ(map.firstAt(static_cast<std::uint32_t>(k)), o(order.firsts[k])) << order.name;
    }
}

TEST_F(ObjectPairMapTest, NullIsIndexedLikeAnyAddress)
{
    ObjectPairMap map;
    map.add(o(5), nullptr, false);
    map.add(nullptr, o(6), false);
    map.add(o(7), nullptr, true);
    EXPECT_EQ(map.firstOf(nullptr), o(5));
    EXPECT_EQ(map.secondOf(nullptr), o(6));
    EXPECT_EQ(map.secondOf(o(7)), nullptr);
    EXPECT_FALSE(map.flagOfSecond(nullptr));
}

TEST_F(ObjectPairMapTest, FlagsAreSetThroughTheSecondSideOnly)
{
    ObjectPairMap map;
    map.add(o(1), o(11), false);
    map.add(o(2), o(12), false);
    map.setFlagOfSecond(o(12), true);
    map.setFlagOfSecond(o(1), true);  // a first side: not indexed on the second side
    EXPECT_FALSE(map.flagOfSecond(o(11)));
    EXPECT_TRUE(map.flagOfSecond(o(12)));
    map.setFlagOfSecond(o(12), false);
    EXPECT_FALSE(map.flagOfSecond(o(12)));
    map.setFlag(o(11), true);
    EXPECT_TRUE(map.flagOf(o(11)));
}

// --- removal ------------------------------------------------------------------------------------------------

TEST_F(ObjectPairMapTest, RemovalEmptiesThePairInPlaceAndDropsBothIndexEntries)
{
    struct Case {
        const char* name;
        std::function<void(ObjectPairMap&)> remove;
    };
    const Case cases[] = {
        {"by first", [this](ObjectPairMap& m) { m.removeByFirst(o(2)); }},
        {"by second", [this](ObjectPairMap& m) { m.removeBySecond(o(12)); }},
    };
    for (const Case& c : cases) {
        ObjectPairMap map;
        map.add(o(3), o(13), true);
        map.add(o(2), o(12), true);
        map.add(o(1), o(11), true);
        c.remove(map);
        EXPECT_EQ(map.count(), 3u) << c.name;
        EXPECT_EQ(map.firstAt(1), nullptr) << c.name;
        EXPECT_EQ(map.secondAt(1), nullptr) << c.name;
        EXPECT_TRUE(map.firsts().noError()) << c.name;  // an emptied slot, not a miss
        EXPECT_EQ(map.secondOf(o(2)), nullptr) << c.name;
        EXPECT_EQ(map.firstOf(o(12)), nullptr) << c.name;
        EXPECT_FALSE(map.flagOfSecond(o(12))) << c.name;
        EXPECT_EQ(map.secondOf(o(1)), o(11)) << c.name;
        EXPECT_EQ(map.secondOf(o(3)), o(13)) << c.name;
        EXPECT_EQ(map.firstOf(o(11)), o(1)) << c.name;
        EXPECT_TRUE(map.flagOfSecond(o(13))) << c.name;
        // A second removal of the same pointer finds nothing.
        c.remove(map);
        EXPECT_THAT(firsts(map), ::testing::ElementsAre(o(3), nullptr, o(1))) << c.name;
        // New pairs go after the emptied one and may reuse its objects.
        map.add(o(2), o(12), false);
        EXPECT_EQ(map.count(), 4u) << c.name;
        EXPECT_EQ(map.secondOf(o(2)), o(12)) << c.name;
        EXPECT_EQ(map.firstOf(o(12)), o(2)) << c.name;
    }
}

TEST_F(ObjectPairMapTest, RemovingAPointerThatIsNotIndexedChangesNothing)
{
    ObjectPairMap map;
    map.add(o(1), o(11), true);
    map.removeByFirst(o(11));  // a second side
    map.removeBySecond(o(1));  // a first side
    map.removeByFirst(o(4));
    EXPECT_EQ(map.secondOf(o(1)), o(11));
    EXPECT_EQ(map.firstOf(o(11)), o(1));
    EXPECT_TRUE(map.flagOfSecond(o(11)));
}

// Two pairs share a second side; removing the later pair must not take the
// earlier pair's index entry with it.
TEST_F(ObjectPairMapTest, RemovingAPairKeepsTheIndexEntryOfAnotherPairWithTheSamePartner)
{
    ObjectPairMap map;
    map.add(o(1), o(10), true);
    map.add(o(2), o(10), false);
    map.removeByFirst(o(2));
    EXPECT_EQ(map.firstOf(o(10)), o(1));
    EXPECT_TRUE(map.flagOfSecond(o(10)));
    EXPECT_EQ(map.secondOf(o(1)), o(10));

    // The mirror: pairs sharing a first side, the later one removed by its second.
    map.add(o(3), o(20), false);
    map.add(o(3), o(21), false);
    map.removeBySecond(o(21));
    EXPECT_EQ(map.secondOf(o(3)), o(20));
    EXPECT_EQ(map.firstOf(o(20)), o(3));

    // Removing the pair the entry names does drop it.
    map.removeByFirst(o(1));
    EXPECT_EQ(map.firstOf(o(10)), nullptr);
}

// --- reset and the sets -------------------------------------------------------------------------------------

TEST_F(ObjectPairMapTest, ResetForgetsThePairsButKeepsBothSets)
{
    vc_Collection<Object> sources;
    sources.append(o(1));
    sources.append(o(2));
    vc_Collection<Object> copies;
    copies.append(o(11));
    copies.append(o(12));
    ObjectPairMap map(sources, copies);
    vc_SSPCollection<Object> skipped;
    skipped.insert(o(5));
    map.setSkipSet(skipped);

    map.reset();
    EXPECT_EQ(map.count(), 0u);
    EXPECT_EQ(map.secondOf(o(1)), nullptr);
    EXPECT_EQ(map.firstOf(o(12)), nullptr);
    EXPECT_TRUE(map.isSource(o(1)));
    EXPECT_TRUE(map.isSource(o(2)));
    EXPECT_TRUE(map.isSkipped(o(5)));

    map.add(o(3), o(13), false);
    EXPECT_EQ(map.secondOf(o(3)), o(13));
    EXPECT_EQ(map.firstAt(0), o(3));
}

TEST_F(ObjectPairMapTest, AddAllPairsByPositionAndFillsTheSourceSet)
{
    vc_Collection<Object> sources;
    for (int i : {4, 2, 6, 8})
        sources.append(o(i));
    vc_Collection<Object> copies;
    copies.append(o(14));
    copies.append(o(12));  // shorter: the last two sources get null
    ObjectPairMap map(sources, copies);

    EXPECT_EQ(map.count(), 4u);
    EXPECT_THAT(seconds(map), ::testing::ElementsAre(o(14), o(12), nullptr, nullptr));
    EXPECT_EQ(map.secondOf(o(2)), o(12));
    EXPECT_EQ(map.firstOf(nullptr), o(6));  // the earliest source paired with null
    EXPECT_FALSE(map.flagOfSecond(o(14)));
    for (int i : {4, 2, 6, 8})
        EXPECT_TRUE(map.isSource(o(i))) << i;
    EXPECT_FALSE(map.isSource(o(14)));
    EXPECT_TRUE(map.inFirstSet(o(8)));
    EXPECT_FALSE(map.isSource(nullptr));

    // A second addAll adds to what is there; a source given twice enters the set once.
    vc_Collection<Object> more;
    more.append(o(4));
    map.addAll(more, copies);
    EXPECT_EQ(map.count(), 5u);
    EXPECT_EQ(map.secondOf(o(4)), o(14));
}

// addAll asks the installed look-up for the owner of every source.
TEST_F(ObjectPairMapTest, OwnersOfObjectGraphicsAmongTheSourcesJoinTheSourceSet)
{
    static Object* graphic = nullptr;
    static Object* owner = nullptr;
    static std::vector<Object*> asked;
    graphic = o(3);
    owner = o(40);
    asked.clear();
    const ObjectPairMap::GraphicOwnerLookup previous = ObjectPairMap::graphicOwnerLookup();
    ObjectPairMap::setGraphicOwnerLookup([](Object* object) -> Object* {
        asked.push_back(object);
        return object == graphic ? owner : nullptr;
    });

    vc_Collection<Object> sources;
    sources.append(o(1));
    sources.append(o(3));
    vc_Collection<Object> copies;
    copies.append(o(21));
    copies.append(o(23));
    ObjectPairMap map(sources, copies);
    map.add(o(5), o(25), false);  // add alone does not fill the source set
    ObjectPairMap::setGraphicOwnerLookup(previous);

    EXPECT_THAT(asked, ::testing::ElementsAre(o(1), o(3)));
    EXPECT_TRUE(map.isSource(o(40)));
    EXPECT_EQ(map.secondOf(o(40)), nullptr);  // a source, but not copied
    EXPECT_FALSE(map.isSource(o(5)));
}

TEST_F(ObjectPairMapTest, TheSkipSetIsTheMapsOwnCopy)
{
    vc_SSPCollection<Object> skipped;
    skipped.insert(o(7));
    skipped.insert(o(3));
    ObjectPairMap map;
    map.setSkipSet(skipped);
    skipped.insert(o(9));
    skipped.clear();
    EXPECT_TRUE(map.isSkipped(o(3)));
    EXPECT_TRUE(map.inSecondSet(o(7)));
    EXPECT_FALSE(map.isSkipped(o(9)));
    EXPECT_FALSE(map.isSource(o(3)));
}

// --- growth ---------------------------------------------------------------------------------------------------

// With 256 pairs every list of the map is full: the next add grows seven
// lists one after the other. Whichever growth fails, the map is as before.
TEST_F(ObjectPairMapTest, AFailedGrowthLeavesTheMapAsItWas)
{
    for (long refused = 0; refused < 7; ++refused) {
        ObjectPairMap map;
        for (int i = 0; i < 256; ++i)
            map.add(o(2 * i + 1), o(2 * i), i % 2 == 0);
        {
            RefuseHeapRequest refuse(refused);
            const auto thrown = thrownBy([&] { map.add(o(550), o(551), true); });
            ASSERT_TRUE(thrown) << refused;
            EXPECT_EQ(thrown->code(), vc_Exception::NoMemory) << refused;
        }
        ASSERT_EQ(map.count(), 256u) << refused;
        EXPECT_EQ(map.secondOf(o(550)), nullptr) << refused;
        EXPECT_EQ(map.firstOf(o(551)), nullptr) << refused;
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(map.secondOf(o(2 * i + 1)), o(2 * i)) << refused << " " << i;
            ASSERT_EQ(map.firstOf(o(2 * i)), o(2 * i + 1)) << refused << " " << i;
            ASSERT_EQ(map.flagOfSecond(o(2 * i)), i % 2 == 0) << refused << " " << i;
        }
        map.add(o(550), o(551), true);
        EXPECT_EQ(map.count(), 257u) << refused;
        EXPECT_EQ(map.secondAt(256), o(551)) << refused;
        EXPECT_EQ(map.firstOf(o(551)), o(550)) << refused;
        EXPECT_TRUE(map.flagOfSecond(o(551))) << refused;
    }
}

}  // namespace
