// Tests of the dictionary: keys in order, values paired with them, ownership.

#include "vc_Dictionary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "vc_test_support.h"

using ::testing::ElementsAre;
using vc_test::isThrow;
using vc_test::NaturalText;
using vc_test::RefuseHeapRequest;
using vc_test::thrownBy;
using vc_test::Tracked;

namespace {

// A key that counts how many of its kind are alive.
struct Key {
    static inline int live = 0;
    std::string text;
    explicit Key(std::string t) : text(std::move(t)) { ++live; }
    Key(const Key& other) : text(other.text) { ++live; }
    ~Key() { --live; }
};

bool operator==(const Key& l, const Key& r)
{
    return l.text == r.text;
}
bool operator<(const Key& l, const Key& r)
{
    return l.text < r.text;
}
bool operator<=(const Key& l, const Key& r)
{
    return l.text <= r.text;
}
bool operator>(const Key& l, const Key& r)
{
    return l.text > r.text;
}
bool operator>=(const Key& l, const Key& r)
{
    return l.text >= r.text;
}

using Dict = vc_Dictionary<Key, Tracked>;

std::vector<std::string> keys(const Dict& d)
{
    std::vector<std::string> out;
    for (std::uint32_t i = 0; i < d.count(); ++i)
        out.push_back(d.keyAt(i)->text);
    return out;
}

std::vector<int> ids(const Dict& d)
{
    std::vector<int> out;
    for (std::uint32_t i = 0; i < d.count(); ++i)
        out.push_back(d.valueAt(i)->id);
    return out;
}

TEST(DictionaryTest, KeysStandInOrderWithTheirValuesBeside)
{
    Dict d;
    Tracked* two = new Tracked(2);
    EXPECT_EQ(d.insert(new Key("b"), two), two);
    d.insert(new Key("a"), new Tracked(1));
    d.insert(new Key("c"), new Tracked(3));
    EXPECT_EQ(d.count(), 3u);
    EXPECT_THAT(keys(d), ElementsAre("a", "b", "c"));
    EXPECT_THAT(ids(d), ElementsAre(1, 2, 3));
    d.clearAndDestroy();
}

TEST(DictionaryTest, AKeyPresentAlreadyIsRefusedAndLeftWithTheCaller)
{
    const int keysBefore = Key::live;
    const int valuesBefore = Tracked::live;
    {
        Dict d;
        d.insert(new Key("a"), new Tracked(1));
        d.insert(new Key("b"), new Tracked(2));
        Key refusedKey("a");
        Tracked refusedValue(9);
        EXPECT_EQ(d.insert(&refusedKey, &refusedValue), nullptr);
        EXPECT_THAT(keys(d), ElementsAre("a", "b"));
        EXPECT_THAT(ids(d), ElementsAre(1, 2));
        d.clearAndDestroy();
        EXPECT_EQ(refusedKey.text, "a");  // still the caller's
    }
    EXPECT_EQ(Key::live, keysBefore);
    EXPECT_EQ(Tracked::live, valuesBefore);
}

TEST(DictionaryTest, FindLooksUpByEqualKey)
{
    Dict d;
    Key probe("b");
    EXPECT_EQ(d.find(&probe), nullptr);  // empty
    Tracked* value = new Tracked(2);
    d.insert(new Key("a"), new Tracked(1));
    d.insert(new Key("b"), value);
    EXPECT_EQ(d.find(&probe), value);
    Key absent("x");
    EXPECT_EQ(d.find(&absent), nullptr);
    d.clearAndDestroy();
}

TEST(DictionaryTest, PositionsPastTheEndYieldNull)
{
    Dict d;
    EXPECT_EQ(d.keyAt(0), nullptr);
    d.insert(new Key("a"), new Tracked(1));
    EXPECT_EQ(d.keyAt(1), nullptr);
    EXPECT_EQ(d.valueAt(1), nullptr);
    EXPECT_NE(d.valueAt(0), nullptr);
    d.clearAndDestroy();
}

TEST(DictionaryTest, ClearAndDestroyDeletesKeysAndValuesButDestructionDoesNot)
{
    const int keysBefore = Key::live;
    const int valuesBefore = Tracked::live;
    Key* k = new Key("k");
    Tracked* v = new Tracked(1);
    {
        Dict d;
        d.insert(k, v);
    }
    EXPECT_EQ(Key::live, keysBefore + 1);
    EXPECT_EQ(Tracked::live, valuesBefore + 1);

    Dict d;
    d.insert(k, v);
    d.insert(new Key("j"), new Tracked(2));
    d.clearAndDestroy();
    EXPECT_EQ(d.count(), 0u);
    EXPECT_EQ(Key::live, keysBefore);
    EXPECT_EQ(Tracked::live, valuesBefore);
}

TEST(DictionaryTest, DeletingAnInnerDictionaryLeavesItsContents)
{
    using Inner = vc_Dictionary<Key, Tracked>;
    vc_Dictionary<Key, Inner> outer;
    Inner* lines = new Inner;
    Key* lineKey = new Key("line");
    Tracked* line = new Tracked(1);
    lines->insert(lineKey, line);
    outer.insert(new Key("recipient"), lines);
    ASSERT_EQ(outer.valueAt(0)->valueAt(0), line);

    const int keysBefore = Key::live;
    const int valuesBefore = Tracked::live;
    outer.clearAndDestroy();
    EXPECT_EQ(Key::live, keysBefore - 1);    // only the outer key
    EXPECT_EQ(Tracked::live, valuesBefore);  // the inner line survives
    delete lineKey;
    delete line;
}

TEST(DictionaryTest, FailedGrowthThrowsAndKeepsKeysAndValuesPaired)
{
    struct Case {
        const char* name;
        long grantsFirst;  // 0: the key list refuses; 1: the value list refuses
        const char* header;
    };
    const Case cases[] = {{"keys", 0, "vc_sortColl.h"}, {"values", 1, "vc_Collection.h"}};
    for (const Case& k : cases) {
        Dict d;
        for (int i = 0; i < 256; ++i)
            d.insert(new Key("k" + std::to_string(1000 + i)), new Tracked(1000 + i));
        Key* key = new Key("k0");  // would go to the front
        Tracked* value = new Tracked(0);
        {
            RefuseHeapRequest refuse(k.grantsFirst);
            EXPECT_TRUE(isThrow(thrownBy([&] { d.insert(key, value); }), vc_Exception::NoMemory, k.header)) << k.name;
        }
        ASSERT_EQ(d.count(), 256u) << k.name;
        EXPECT_EQ(d.find(key), nullptr) << k.name;
        for (std::uint32_t i = 0; i < 256; ++i) {
            ASSERT_EQ(d.keyAt(i)->text, "k" + std::to_string(1000 + i)) << k.name;
            ASSERT_EQ(d.valueAt(i)->id, 1000 + int(i)) << k.name;
        }
        EXPECT_EQ(d.insert(key, value), value) << k.name;
        EXPECT_EQ(d.valueAt(0), value) << k.name;
        EXPECT_EQ(d.valueAt(1)->id, 1000) << k.name;
        d.clearAndDestroy();
    }
}

TEST(DictionaryTest, ManyKeysInAnyOrderStayPaired)
{
    std::vector<int> numbers(700);
    for (int i = 0; i < 700; ++i)
        numbers[i] = i;
    std::mt19937 random(5);
    std::shuffle(numbers.begin(), numbers.end(), random);

    Dict d;
    for (int n : numbers)
        d.insert(new Key(std::to_string(n)), new Tracked(n));
    ASSERT_EQ(d.count(), 700u);
    for (std::uint32_t i = 0; i < d.count(); ++i) {
        ASSERT_EQ(d.keyAt(i)->text, std::to_string(d.valueAt(i)->id)) << i;
        if (i > 0) {
            ASSERT_LT(d.keyAt(i - 1)->text, d.keyAt(i)->text);
        }
    }
    Key probe("421");
    ASSERT_NE(d.find(&probe), nullptr);
    EXPECT_EQ(d.find(&probe)->id, 421);
    d.clearAndDestroy();
}

// With texts whose equality and order disagree, the bisection of the key list can
// miss a key; the value must still land beside its own key.
TEST(DictionaryTest, ValuesStayWithTheirKeysWhenTheKeyOrderIsAmbiguous)
{
    vc_Dictionary<NaturalText, Tracked> d;
    std::vector<NaturalText*> keyObjects;
    std::vector<Tracked*> valueObjects;
    auto insert = [&](const char* text, int id) {
        keyObjects.push_back(new NaturalText{text});
        valueObjects.push_back(new Tracked(id));
        return d.insert(keyObjects.back(), valueObjects.back());
    };
    insert("a7", 1);
    insert("a07", 2);
    insert("b", 3);
    // The key list's search does not see the stored "a7", so a second one is taken.
    EXPECT_NE(insert("a7", 4), nullptr);
    ASSERT_EQ(d.count(), 4u);
    for (std::size_t i = 0; i < keyObjects.size(); ++i) {
        std::uint32_t position = 0;
        while (position < d.count() && d.keyAt(position) != keyObjects[i])
            ++position;
        ASSERT_LT(position, d.count()) << i;
        EXPECT_EQ(d.valueAt(position), valueObjects[i]) << "key " << i << " at " << position;
    }
    d.clearAndDestroy();
}

}  // namespace
