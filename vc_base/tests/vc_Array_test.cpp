// Tests of the value array.

#include "vc_Array.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "vc_test_support.h"

using ::testing::ElementsAre;
using vc_test::HeapWatch;
using vc_test::isThrow;
using vc_test::RefuseHeapRequest;
using vc_test::thrownBy;

namespace {

template <class T>
std::vector<T> elements(vc_Array<T>& a)
{
    std::vector<T> out;
    for (std::uint32_t i = 0; i < a.count(); ++i)
        out.push_back(a[i]);
    return out;
}

// Counts what the array does to its slots.
struct Life {
    static inline int constructed = 0;
    static inline int destroyed = 0;
    static inline int assigned = 0;
    static inline int constructionsBeforeFailure = -1;  // < 0: never fails

    static void reset()
    {
        constructed = destroyed = assigned = 0;
        constructionsBeforeFailure = -1;
    }

    Life()
    {
        if (constructionsBeforeFailure == 0)
            throw std::runtime_error("no room for a life");
        if (constructionsBeforeFailure > 0)
            --constructionsBeforeFailure;
        ++constructed;
    }
    Life(const Life& other) : text(other.text) { ++constructed; }
    Life& operator=(const Life& other)
    {
        text = other.text;
        ++assigned;
        return *this;
    }
    ~Life() { ++destroyed; }

    std::string text;
};

TEST(ArrayTest, NewArrayIsEmptyWith256Slots)
{
    HeapWatch watch;
    vc_Array<double> a;
    EXPECT_EQ(watch.requests(), 1u);
    EXPECT_EQ(watch.lastBytes(), 256 * sizeof(double));
    EXPECT_EQ(a.count(), 0u);
}

TEST(ArrayTest, PositionsOutsideTheElementsThrowOutOfRange)
{
    struct Access {
        const char* name;
        std::function<void(vc_Array<double>&, std::uint32_t)> run;
    };
    const Access accesses[] = {
        {"operator[]", [](vc_Array<double>& a, std::uint32_t i) { a[i]; }},
        {"const operator[]", [](vc_Array<double>& a, std::uint32_t i) { std::as_const(a)[i]; }},
        {"at", [](vc_Array<double>& a, std::uint32_t i) { a.at(i); }},
        {"const at", [](vc_Array<double>& a, std::uint32_t i) { std::as_const(a).at(i); }},
        {"setAt", [](vc_Array<double>& a, std::uint32_t i) { a.setAt(i, 9.0); }},
        {"removeAt", [](vc_Array<double>& a, std::uint32_t i) { a.removeAt(i); }},
    };
    for (const Access& k : accesses) {
        vc_Array<double> a;
        EXPECT_TRUE(isThrow(thrownBy([&] { k.run(a, 0); }), vc_Exception::OutOfRange, "vc_Array.h")) << k.name;
        a.append(1.0);
        a.append(2.0);
        EXPECT_TRUE(isThrow(thrownBy([&] { k.run(a, 2); }), vc_Exception::OutOfRange, "vc_Array.h")) << k.name;
        EXPECT_THAT(elements(a), ElementsAre(1.0, 2.0)) << k.name;
    }
}

TEST(ArrayTest, SubscriptGivesAWritableReference)
{
    vc_Array<double> a;
    a.append(1.5);
    double& slot = a[0];
    EXPECT_EQ(slot, 1.5);
    slot = 2.5;
    EXPECT_EQ(a.at(0), 2.5);
    a.at(0) = 3.5;
    EXPECT_EQ(a[0], 3.5);
}

TEST(ArrayTest, GrowsBy256KeepingTheElements)
{
    vc_Array<int> a;
    HeapWatch watch;
    for (int i = 0; i < 256; ++i)
        a.append(i);
    EXPECT_EQ(watch.requests(), 0u);
    a.append(256);
    EXPECT_EQ(watch.requests(), 1u);
    EXPECT_EQ(watch.lastBytes(), 512 * sizeof(int));
    ASSERT_EQ(a.count(), 257u);
    for (std::uint32_t i = 0; i < 257; ++i)
        ASSERT_EQ(a[i], int(i));
}

TEST(ArrayTest, SetAtReplacesAnElement)
{
    vc_Array<int> a;
    for (int v : {1, 2, 3})
        a.append(v);
    a.setAt(2, 30);
    a.setAt(0, 10);
    EXPECT_THAT(elements(a), ElementsAre(10, 2, 30));
}

TEST(ArrayTest, RemoveAtMovesTheLaterElementsDown)
{
    vc_Array<int> numbers;
    for (int v : {1, 2, 3})
        numbers.append(v);
    EXPECT_TRUE(numbers.removeAt(0));
    EXPECT_THAT(elements(numbers), ElementsAre(2, 3));
    EXPECT_TRUE(numbers.removeAt(1));  // the last: nothing moves
    EXPECT_THAT(elements(numbers), ElementsAre(2));

    vc_Array<std::string> texts;
    for (const char* t : {"a", "b", "c", "d"})
        texts.append(t);
    EXPECT_TRUE(texts.removeAt(1));
    EXPECT_THAT(elements(texts), ElementsAre("a", "c", "d"));
}

TEST(ArrayTest, ClearForgetsTheElementsButKeepsTheStorage)
{
    vc_Array<int> a;
    for (int i = 0; i < 300; ++i)
        a.append(i);
    a.clear();
    EXPECT_EQ(a.count(), 0u);
    HeapWatch watch;
    a.append(42);
    EXPECT_EQ(a[0], 42);
    EXPECT_EQ(a.count(), 1u);
    for (int i = 1; i < 512; ++i)
        a.append(i);
    EXPECT_EQ(watch.requests(), 0u);
}

TEST(ArrayTest, EverySlotIsAConstructedValue)
{
    Life::reset();
    {
        vc_Array<Life> a;
        EXPECT_EQ(Life::constructed, 256);
        EXPECT_EQ(Life::destroyed, 0);
    }
    EXPECT_EQ(Life::destroyed, 256);

    Life::reset();
    {
        vc_Array<Life> a;
        Life one;
        for (int i = 0; i < 257; ++i)
            a.append(one);
        // A second block of 512 constructed; the 256 elements assigned across, then
        // 257 appends; the old block destroyed.
        EXPECT_EQ(Life::constructed, 1 + 256 + 512);
        EXPECT_EQ(Life::assigned, 256 + 257);
        EXPECT_EQ(Life::destroyed, 256);
    }
    EXPECT_EQ(Life::constructed, Life::destroyed);
}

TEST(ArrayTest, AFailingElementConstructorLeavesNothingBehind)
{
    Life::reset();
    Life::constructionsBeforeFailure = 100;
    EXPECT_THROW(vc_Array<Life> a, std::runtime_error);
    EXPECT_EQ(Life::constructed, 100);
    EXPECT_EQ(Life::destroyed, 100);
    Life::reset();
}

TEST(ArrayTest, AppendingOneOfItsOwnElementsWhileGrowingCopiesItSafely)
{
    vc_Array<std::string> a;
    for (int i = 0; i < 256; ++i)
        a.append(std::string(40, char('a' + i % 26)));
    a.append(a[1]);  // the old block goes away during this append
    EXPECT_EQ(a[256], std::string(40, 'b'));
}

TEST(ArrayTest, AssignmentCopiesElementsAndCapacity)
{
    vc_Array<int> big;
    for (int i = 0; i < 300; ++i)
        big.append(i);
    vc_Array<int> small;
    for (int v : {7, 8})
        small.append(v);

    HeapWatch watch;
    big = small;
    EXPECT_EQ(watch.lastBytes(), 256 * sizeof(int));
    EXPECT_THAT(elements(big), ElementsAre(7, 8));
    small.setAt(0, 70);
    EXPECT_EQ(big[0], 7);
    for (int i = 2; i < 256; ++i)
        big.append(i);
    const unsigned long before = watch.requests();
    big.append(0);
    EXPECT_EQ(watch.requests(), before + 1);

    vc_Array<int>& alias = big;
    const unsigned long beforeSelf = watch.requests();
    big = alias;
    EXPECT_EQ(watch.requests(), beforeSelf);
    EXPECT_EQ(big.count(), 257u);
}

TEST(ArrayTest, AssignmentReplacesTheOldSlots)
{
    Life::reset();
    {
        vc_Array<Life> a;
        vc_Array<Life> b;
        a = b;
        EXPECT_EQ(Life::constructed, 3 * 256);
        EXPECT_EQ(Life::destroyed, 256);
    }
    EXPECT_EQ(Life::constructed, Life::destroyed);
}

TEST(ArrayTest, CopyConstructionCopiesElementsAndCapacity)
{
    vc_Array<std::string> source;
    for (int i = 0; i < 300; ++i)
        source.append(std::to_string(i));
    HeapWatch watch;
    vc_Array<std::string> copy(source);
    EXPECT_EQ(watch.lastBytes(), 512 * sizeof(std::string));
    ASSERT_EQ(copy.count(), 300u);
    EXPECT_EQ(copy[299], "299");
    copy.setAt(0, "x");
    EXPECT_EQ(source[0], "0");
}

TEST(ArrayTest, ConstructorThrowsNoMemoryWhenTheBlockIsRefused)
{
    vc_Array<double> source;
    {
        RefuseHeapRequest refuse;
        EXPECT_TRUE(isThrow(thrownBy([] { vc_Array<double> a; }), vc_Exception::NoMemory, "vc_Array.h"));
    }
    {
        RefuseHeapRequest refuse;
        EXPECT_TRUE(isThrow(thrownBy([&] { vc_Array<double> a(source); }), vc_Exception::NoMemory, "vc_Array.h"));
    }
}

TEST(ArrayTest, FailedGrowthThrowsNoMemoryAndKeepsTheElements)
{
    vc_Array<std::string> a;
    for (int i = 0; i < 256; ++i)
        a.append(std::to_string(i));
    {
        RefuseHeapRequest refuse;
        EXPECT_TRUE(isThrow(thrownBy([&] { a.append("new"); }), vc_Exception::NoMemory, "vc_Array.h"));
    }
    ASSERT_EQ(a.count(), 256u);
    for (std::uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(a[i], std::to_string(i));
    HeapWatch watch;
    a.append("new");
    EXPECT_EQ(watch.lastBytes(), 512 * sizeof(std::string));
    EXPECT_EQ(a[256], "new");
}

TEST(ArrayTest, FailedAssignmentLeavesTheTargetUnchanged)
{
    vc_Array<int> source;
    source.append(1);
    vc_Array<int> target;
    target.append(5);
    target.append(6);
    {
        RefuseHeapRequest refuse;
        EXPECT_TRUE(isThrow(thrownBy([&] { target = source; }), vc_Exception::NoMemory, "vc_Array.h"));
    }
    EXPECT_THAT(elements(target), ElementsAre(5, 6));
}

}  // namespace
