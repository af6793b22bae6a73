// Tests of the value collection.

#include "vc_ValueCollection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "vc_test_support.h"

using ::testing::ElementsAre;
using vc_test::HeapWatch;
using vc_test::isThrow;
using vc_test::RefuseHeapRequest;
using vc_test::thrownBy;

namespace {

template <class T>
std::vector<T> values(const vc_ValueCollection<T>& c)
{
    std::vector<T> out;
    for (std::uint32_t i = 0; i < c.count(); ++i)
        out.push_back(c.at(i));
    return out;
}

void fill(vc_ValueCollection<int>& c, int n, int start = 0)
{
    for (int i = 0; i < n; ++i)
        c.append(start + i);
}

TEST(ValueCollectionTest, NewCollectionIsEmptyWith256Slots)
{
    HeapWatch watch;
    vc_ValueCollection<double> c;
    EXPECT_EQ(watch.lastBytes(), 256 * sizeof(double));
    EXPECT_EQ(c.count(), 0u);
    EXPECT_TRUE(c.noError());
    EXPECT_EQ(c.first(), 0.0);
    EXPECT_FALSE(c.noError());

    vc_ValueCollection<short> zero(0);
    EXPECT_EQ(watch.lastBytes(), 256 * sizeof(short));
    vc_ValueCollection<short> ten(10);
    EXPECT_EQ(watch.lastBytes(), 10 * sizeof(short));
}

TEST(ValueCollectionTest, GrowsBy256KeepingTheValues)
{
    vc_ValueCollection<int> c;
    HeapWatch watch;
    fill(c, 256);
    EXPECT_EQ(watch.requests(), 0u);
    c.append(256);
    EXPECT_EQ(watch.requests(), 1u);
    EXPECT_EQ(watch.lastBytes(), 512 * sizeof(int));
    ASSERT_EQ(c.count(), 257u);
    for (std::uint32_t i = 0; i < 257; ++i)
        ASSERT_EQ(c.at(i), int(i));

    vc_ValueCollection<int> small(10);
    fill(small, 11);
    EXPECT_EQ(watch.lastBytes(), 266 * sizeof(int));
}

TEST(ValueCollectionTest, OutOfRangeAccessesYieldTheZeroValueAndSetTheFlag)
{
    struct Access {
        const char* name;
        std::function<int(vc_ValueCollection<int>&)> run;
    };
    const Access accesses[] = {
        {"at", [](vc_ValueCollection<int>& c) { return c.at(2); }},
        {"removeAt", [](vc_ValueCollection<int>& c) { return c.removeAt(2); }},
        {"replaceAt", [](vc_ValueCollection<int>& c) { return c.replaceAt(2, 9); }},
        {"insertAt", [](vc_ValueCollection<int>& c) { return c.insertAt(3, 9); }},
    };
    for (const Access& a : accesses) {
        vc_ValueCollection<int> c;
        c.append(5);
        c.append(6);
        EXPECT_EQ(a.run(c), 0) << a.name;
        EXPECT_FALSE(c.noError()) << a.name;
        EXPECT_THAT(values(c), ElementsAre(5, 6)) << a.name;
    }
}

TEST(ValueCollectionTest, InsertAtShiftsAndKeepsTheFlagAndAppendClearsIt)
{
    vc_ValueCollection<int> c;
    fill(c, 3, 1);  // 1 2 3
    c.at(7);
    EXPECT_EQ(c.insertAt(1, 9), 9);
    EXPECT_FALSE(c.noError());
    EXPECT_EQ(c.insertAt(4, 8), 8);  // position count appends
    EXPECT_EQ(c.insertAt(0, 7), 7);
    EXPECT_THAT(values(c), ElementsAre(7, 1, 9, 2, 3, 8));
    c.at(70);
    c.append(4);
    EXPECT_TRUE(c.noError());
}

TEST(ValueCollectionTest, RemoveAtAndReplaceAt)
{
    vc_ValueCollection<int> c;
    c.append(42);
    c.at(5);
    EXPECT_EQ(c.removeAt(0), 42);
    EXPECT_EQ(c.count(), 0u);
    EXPECT_TRUE(c.noError());
    EXPECT_EQ(c.removeAt(0), 0);
    EXPECT_FALSE(c.noError());

    fill(c, 4, 1);  // 1 2 3 4
    EXPECT_EQ(c.removeAt(1), 2);
    EXPECT_EQ(c.removeAt(2), 4);
    c.at(5);
    EXPECT_EQ(c.replaceAt(1, 30), 3);
    EXPECT_TRUE(c.noError());
    EXPECT_THAT(values(c), ElementsAre(1, 30));
}

TEST(ValueCollectionTest, SubscriptOutOfRangeRefersToTheFirstSlot)
{
    vc_ValueCollection<int> c;
    int& slot = c[3];
    EXPECT_FALSE(c.noError());
    EXPECT_EQ(slot, 0);  // a new block's first slot reads as the zero value
    slot = 11;
    EXPECT_EQ(c.count(), 0u);
    c.append(5);
    EXPECT_EQ(&c[0], &slot);
    EXPECT_TRUE(c.noError());
    EXPECT_EQ(c[0], 5);
    c[0] = 6;
    EXPECT_EQ(c.at(0), 6);
    EXPECT_EQ(&c[1], &slot);
    EXPECT_FALSE(c.noError());
}

TEST(ValueCollectionTest, IndexOfFindsTheLowestEqualValue)
{
    vc_ValueCollection<int> c;
    for (int v : {4, 7, 4})
        c.append(v);
    c.at(9);
    EXPECT_EQ(c.indexOf(4), 0);
    EXPECT_EQ(c.indexOf(7), 1);
    EXPECT_EQ(c.indexOf(5), -1);
    EXPECT_FALSE(c.noError());  // untouched

    vc_ValueCollection<double> d;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    d.append(1.0);
    d.append(nan);
    EXPECT_EQ(d.indexOf(nan), -1);
    EXPECT_EQ(d.indexOf(1.0), 0);
}

TEST(ValueCollectionTest, IterationRunsOffTheEndAndStaysOff)
{
    vc_ValueCollection<int> c;
    fill(c, 3, 10);
    std::vector<int> seen;
    for (int v = c.first(); c.noError(); v = c.next())
        seen.push_back(v);
    EXPECT_THAT(seen, ElementsAre(10, 11, 12));
    EXPECT_EQ(c.next(), 0);
    EXPECT_FALSE(c.noError());
    c.append(13);  // the cursor has moved past position 3 already
    EXPECT_EQ(c.next(), 0);
    EXPECT_FALSE(c.noError());
}

TEST(ValueCollectionTest, ClearKeepsTheCapacityAndResets)
{
    vc_ValueCollection<int> c;
    fill(c, 300);
    c.first();
    c.next();
    c.at(999);
    c.clear();
    EXPECT_EQ(c.count(), 0u);
    EXPECT_TRUE(c.noError());
    HeapWatch watch;
    fill(c, 512, 100);
    EXPECT_EQ(watch.requests(), 0u);
    EXPECT_EQ(c.first(), 100);

    c.clearAndDestroy();  // the same as clear
    EXPECT_EQ(c.count(), 0u);
}

TEST(ValueCollectionTest, AssignmentTakesTheOthersCapacityAndValues)
{
    vc_ValueCollection<int> big;
    fill(big, 1000);
    vc_ValueCollection<int> empty;
    HeapWatch watch;
    big = empty;
    EXPECT_EQ(watch.lastBytes(), 256 * sizeof(int));
    EXPECT_EQ(big.count(), 0u);
    fill(big, 256);
    const unsigned long before = watch.requests();
    big.append(1);
    EXPECT_EQ(watch.requests(), before + 1);

    vc_ValueCollection<int> source;
    fill(source, 3, 7);
    vc_ValueCollection<int> target;
    target.append(1);
    target.at(9);
    target = source;
    EXPECT_TRUE(target.noError());
    EXPECT_THAT(values(target), ElementsAre(7, 8, 9));
    source.replaceAt(0, 70);
    EXPECT_EQ(target.at(0), 7);

    vc_ValueCollection<int>& alias = target;
    target = alias;
    EXPECT_THAT(values(target), ElementsAre(7, 8, 9));
}

TEST(ValueCollectionTest, CopyConstructionCopiesValuesAndCapacity)
{
    vc_ValueCollection<int> source(600);
    fill(source, 3, 1);
    HeapWatch watch;
    vc_ValueCollection<int> copy(source);
    EXPECT_EQ(watch.lastBytes(), 600 * sizeof(int));
    EXPECT_THAT(values(copy), ElementsAre(1, 2, 3));
    copy.append(4);
    EXPECT_EQ(source.count(), 3u);
}

struct FailingValueGrowth {
    const char* name;
    std::function<void(vc_ValueCollection<int>&)> run;
};

void PrintTo(const FailingValueGrowth& k, std::ostream* os)
{
    *os << k.name;
}

class ValueCollectionGrowthFailure : public ::testing::TestWithParam<FailingValueGrowth> {};

TEST_P(ValueCollectionGrowthFailure, ThrowsNoMemoryAndChangesNothing)
{
    vc_ValueCollection<int> c;
    fill(c, 256);
    c.at(999);
    {
        RefuseHeapRequest refuse;
        EXPECT_TRUE(isThrow(thrownBy([&] { GetParam().run(c); }), vc_Exception::NoMemory, "vc_ValueCollection.h"));
    }
    EXPECT_FALSE(c.noError());
    ASSERT_EQ(c.count(), 256u);
    for (std::uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(c.at(i), int(i));
    HeapWatch watch;
    c.append(-1);
    EXPECT_EQ(watch.lastBytes(), 512 * sizeof(int));
}

INSTANTIATE_TEST_SUITE_P(
    Members, ValueCollectionGrowthFailure,
    ::testing::Values(FailingValueGrowth{"append", [](vc_ValueCollection<int>& c) { c.append(-1); }},
                      FailingValueGrowth{"insertAtFront", [](vc_ValueCollection<int>& c) { c.insertAt(0, -1); }},
                      FailingValueGrowth{"insertAtEnd", [](vc_ValueCollection<int>& c) { c.insertAt(256, -1); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueCollectionTest, ConstructorsThrowNoMemory)
{
    vc_ValueCollection<int> source;
    const std::vector<std::function<void()>> constructions = {
        [] { vc_ValueCollection<int> c; },
        [] { vc_ValueCollection<int> c(5); },
        [&] { vc_ValueCollection<int> c(source); },
    };
    for (std::size_t i = 0; i < constructions.size(); ++i) {
        RefuseHeapRequest refuse;
        EXPECT_TRUE(isThrow(thrownBy(constructions[i]), vc_Exception::NoMemory, "vc_ValueCollection.h")) << i;
    }
}

TEST(ValueCollectionTest, FailedAssignmentLeavesTheTargetEmptyWithItsOldBlock)
{
    vc_ValueCollection<int> source(1024);
    fill(source, 5);
    vc_ValueCollection<int> target;
    fill(target, 3);
    {
        RefuseHeapRequest refuse;
        EXPECT_TRUE(isThrow(thrownBy([&] { target = source; }), vc_Exception::NoMemory, "vc_ValueCollection.h"));
    }
    EXPECT_EQ(target.count(), 0u);
    HeapWatch watch;
    fill(target, 256);
    EXPECT_EQ(watch.requests(), 0u);
}

// The change-notification hub keeps parallel lists of contexts and callbacks.
bool countCall(void* context)
{
    ++*static_cast<int*>(context);
    return true;
}

TEST(ValueCollectionTest, HoldsUntypedAndFunctionPointersInParallelLists)
{
    using Callback = bool (*)(void*);
    vc_ValueCollection<void*> contexts;
    vc_ValueCollection<Callback> callbacks;
    vc_ValueCollection<bool> flags;
    int calls[2] = {0, 0};
    for (int& c : calls) {
        contexts.append(&c);
        callbacks.append(&countCall);
        flags.append(false);
    }
    const std::int32_t i = contexts.indexOf(&calls[1]);
    ASSERT_EQ(i, 1);
    callbacks.at(std::uint32_t(i))(contexts.at(std::uint32_t(i)));
    flags.replaceAt(std::uint32_t(i), true);
    contexts.removeAt(0);
    callbacks.removeAt(0);
    flags.removeAt(0);
    EXPECT_EQ(calls[1], 1);
    EXPECT_EQ(calls[0], 0);
    EXPECT_EQ(contexts.at(0), &calls[1]);
    EXPECT_TRUE(flags.at(0));
    EXPECT_EQ(callbacks.at(5), nullptr);
}

}  // namespace
