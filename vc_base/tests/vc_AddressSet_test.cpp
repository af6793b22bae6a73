// The address set answers like a set of pointers through its growth, keeps
// null out, and is empty again after clear.

#include "vc_AddressSet.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

TEST(AddressSetTest, AnswersAsASetThroughItsGrowth)
{
    // Addresses that share their low bits, as objects of one size do.
    std::vector<long long> block(6000);
    vc_AddressSet set;
    std::set<const void*> reference;
    for (std::size_t i = 0; i < block.size(); i += 3) {
        const void* p = &block[i];
        EXPECT_EQ(set.insert(p), reference.insert(p).second);
        EXPECT_FALSE(set.insert(p)) << "a second insert adds nothing";
    }
    EXPECT_EQ(set.size(), reference.size());
    for (std::size_t i = 0; i < block.size(); ++i)
        EXPECT_EQ(set.contains(&block[i]), reference.count(&block[i]) == 1) << i;
}

TEST(AddressSetTest, NullIsNeverHeld)
{
    vc_AddressSet set;
    EXPECT_FALSE(set.contains(nullptr));
    EXPECT_FALSE(set.insert(nullptr));
    int x = 0;
    set.insert(&x);
    EXPECT_FALSE(set.contains(nullptr));
    EXPECT_EQ(set.size(), 1u);
}

TEST(AddressSetTest, ClearEmptiesTheSetForTheNextWalk)
{
    std::vector<int> block(3000);
    vc_AddressSet set;
    for (int& x : block)
        set.insert(&x);
    set.clear();
    EXPECT_EQ(set.size(), 0u);
    for (int& x : block)
        EXPECT_FALSE(set.contains(&x));
    EXPECT_TRUE(set.insert(&block[7]));
    EXPECT_TRUE(set.contains(&block[7]));
}

}  // namespace
