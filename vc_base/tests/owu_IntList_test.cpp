// Tests of the integer list and its shared spare integer.

#include "owu_IntList.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

owu_IntList listOf(std::initializer_list<int> values)
{
    owu_IntList list;
    for (int v : values)
        list.append(v);
    return list;
}

std::vector<int> values(const owu_IntList& list)
{
    std::vector<int> out;
    for (int i = 0; i < list.count(); ++i)
        out.push_back(list.at(i));
    return out;
}

// The only test that writes the spare integer, so it can see it start at 0.
TEST(IntListTest, InvalidPositionsShareOneSpareInteger)
{
    owu_IntList empty;
    EXPECT_EQ(empty.at(0), 0);

    owu_IntList three = listOf({1, 2, 3});
    three.at(5) = 7;
    EXPECT_THAT(values(three), ::testing::ElementsAre(1, 2, 3));
    EXPECT_EQ(empty.at(-1), 7);
    const owu_IntList& view = three;
    EXPECT_EQ(view.at(3), 7);
    EXPECT_EQ(&empty.at(100), &three.at(-5));
    empty.at(0) = 0;
}

TEST(IntListTest, ValidIndexesAreZeroToCountMinusOne)
{
    const owu_IntList list = listOf({4, 5, 6});
    struct Case {
        int position;
        bool valid;
    };
    for (const Case& k : {Case{-1, false}, Case{0, true}, Case{2, true}, Case{3, false}, Case{-2147483647 - 1, false}})
        EXPECT_EQ(list.isValidIndex(k.position), k.valid) << k.position;
    EXPECT_FALSE(owu_IntList().isValidIndex(0));
}

TEST(IntListTest, AtReadsAndWritesTheValueInRange)
{
    owu_IntList list = listOf({4, 5, 6});
    list.at(1) = 50;
    EXPECT_THAT(values(list), ::testing::ElementsAre(4, 50, 6));
}

TEST(IntListTest, RemoveAtIgnoresInvalidPositions)
{
    owu_IntList list = listOf({4, 5, 6});
    list.removeAt(-1);
    list.removeAt(3);
    EXPECT_THAT(values(list), ::testing::ElementsAre(4, 5, 6));
    list.removeAt(0);
    EXPECT_THAT(values(list), ::testing::ElementsAre(5, 6));
    list.removeAt(1);
    EXPECT_THAT(values(list), ::testing::ElementsAre(5));
}

TEST(IntListTest, CopiesAreIndependentAndClearEmpties)
{
    owu_IntList a = listOf({1, 2});
    owu_IntList b;
    b = a;
    b.append(3);
    owu_IntList c(a);
    c.at(0) = 10;
    EXPECT_THAT(values(a), ::testing::ElementsAre(1, 2));
    EXPECT_THAT(values(b), ::testing::ElementsAre(1, 2, 3));
    EXPECT_THAT(values(c), ::testing::ElementsAre(10, 2));
    b.clear();
    EXPECT_EQ(b.count(), 0);
}

}  // namespace
