// The presence index answers like a search of its collection, whatever the
// length, while the collection grows under it: below the switch to the
// address set, across it, and after elements were appended between questions.

#include "vc_PresenceIndex.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Item {
    int value = 0;
};

TEST(PresenceIndexTest, AnswersAsASearchWhileTheCollectionGrows)
{
    for (int size : {0, 1, 15, 16, 17, 100}) {
        SCOPED_TRACE(size);
        std::vector<std::unique_ptr<Item>> items;
        for (int i = 0; i < 2 * size + 2; ++i)
            items.push_back(std::make_unique<Item>());
        vc_Collection<Item> list;
        vc_PresenceIndex<Item> index(list);
        for (int i = 0; i < size; ++i) {
            // Asked before and after each append, as a walk asks.
            EXPECT_FALSE(index.holds(items[i].get()));
            list.append(items[i].get());
            EXPECT_TRUE(index.holds(items[i].get()));
        }
        for (int i = 0; i < size; ++i)
            EXPECT_TRUE(index.holds(items[i].get()));
        for (int i = size; i < 2 * size + 2; ++i)
            EXPECT_FALSE(index.holds(items[i].get()));
        EXPECT_FALSE(index.holds(nullptr));
    }
}

TEST(PresenceIndexTest, AnIndexMadeForALongCollectionSeesItsFirstElements)
{
    std::vector<Item> items(40);
    vc_Collection<Item> list;
    for (Item& item : items)
        list.append(&item);
    vc_PresenceIndex<Item> index(list);
    EXPECT_TRUE(index.holds(&items.front()));
    EXPECT_TRUE(index.holds(&items.back()));
    Item other;
    EXPECT_FALSE(index.holds(&other));
}

TEST(PresenceIndexTest, AShortenedCollectionIsIndexedAfresh)
{
    std::vector<Item> items(40);
    vc_Collection<Item> list;
    for (Item& item : items)
        list.append(&item);
    vc_PresenceIndex<Item> index(list);
    ASSERT_TRUE(index.holds(&items[39]));
    // The collection loses its tail and gets other elements in its place.
    list.clear();
    for (int i = 0; i < 30; ++i)
        list.append(&items[i]);
    EXPECT_FALSE(index.holds(&items[39])) << "an element that left is no longer held";
    EXPECT_TRUE(index.holds(&items[29]));
    list.append(&items[39]);
    EXPECT_TRUE(index.holds(&items[39]));
}

}  // namespace
