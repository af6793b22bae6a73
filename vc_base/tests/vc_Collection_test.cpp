// Tests of the pointer collection, the owning collection and the address-sorted set.

#include "vc_Collection.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <type_traits>
#include <vector>

#include "vc_test_support.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using vc_test::HeapWatch;
using vc_test::isThrow;
using vc_test::RefuseHeapRequest;
using vc_test::thrownBy;
using vc_test::Tracked;

namespace {

constexpr std::size_t kSlot = sizeof(void*);

template <class T>
std::vector<T*> contents(const vc_Collection<T>& c)
{
    std::vector<T*> out;
    for (std::uint32_t i = 0; i < c.count(); ++i)
        out.push_back(c.at(i));
    return out;
}

// Elements with known, ascending addresses: p(0) < p(1) < ...
class CollectionTest : public ::testing::Test {
protected:
    int* p(int i) { return &m_values[i]; }

    void fill(vc_Collection<int>& c, int n)
    {
        for (int i = 0; i < n; ++i)
            c.append(p(i % 8));
    }

    int m_values[8] = {};
    int m_outsider = 0;  // never stored by fill
};

// ---------------------------------------------------------------- construction and growth

TEST_F(CollectionTest, NewCollectionIsEmptyAndAccessesPastItsEndFail)
{
    {
        vc_Collection<int> c;
        EXPECT_EQ(c.count(), 0u);
        EXPECT_TRUE(c.noError());
    }
    struct Access {
        const char* name;
        std::function<int*(vc_Collection<int>&)> run;
    };
    const Access accesses[] = {
        {"first", [](vc_Collection<int>& c) { return c.first(); }},
        {"last", [](vc_Collection<int>& c) { return c.last(); }},
        {"next", [](vc_Collection<int>& c) { return c.next(); }},
        {"prev", [](vc_Collection<int>& c) { return c.prev(); }},
        {"at", [](vc_Collection<int>& c) { return c.at(0); }},
        {"elementAt", [](vc_Collection<int>& c) { return c.elementAt(0); }},
        {"operator[]", [](vc_Collection<int>& c) { return c[0]; }},
        {"removeAt", [](vc_Collection<int>& c) { return c.removeAt(0); }},
        {"replaceAt", [this](vc_Collection<int>& c) { return c.replaceAt(0, p(0)); }},
    };
    for (const Access& a : accesses) {
        vc_Collection<int> c;
        EXPECT_EQ(a.run(c), nullptr) << a.name;
        EXPECT_FALSE(c.noError()) << a.name;
        EXPECT_EQ(c.count(), 0u) << a.name;
    }
}

TEST_F(CollectionTest, LastOnAnEmptyCollectionLeavesTheCursorWhereItWas)
{
    vc_Collection<int> c;
    fill(c, 3);
    c.first();
    c.next();  // cursor 1
    c.clear();
    EXPECT_EQ(c.last(), nullptr);
    EXPECT_FALSE(c.noError());
    fill(c, 3);
    EXPECT_EQ(c.next(), p(2));  // went on from cursor 1
    c.clear();
    EXPECT_EQ(c.first(), nullptr);  // first resets the cursor even when it fails
    fill(c, 3);
    EXPECT_EQ(c.next(), p(1));
}

TEST_F(CollectionTest, SlotArrayStartsAt256AndGrowsBy256)
{
    HeapWatch watch;
    vc_Collection<int> c;
    EXPECT_EQ(watch.requests(), 1u);
    EXPECT_EQ(watch.lastBytes(), 256 * kSlot);

    fill(c, 256);
    EXPECT_EQ(watch.requests(), 1u);
    c.append(p(0));  // 257th
    EXPECT_EQ(watch.requests(), 2u);
    EXPECT_EQ(watch.lastBytes(), 512 * kSlot);
    fill(c, 255);
    EXPECT_EQ(watch.requests(), 2u);
    c.append(p(1));  // 513th
    EXPECT_EQ(watch.requests(), 3u);
    EXPECT_EQ(watch.lastBytes(), 768 * kSlot);
    EXPECT_EQ(c.count(), 513u);
    EXPECT_EQ(c.at(256), p(0));
    EXPECT_EQ(c.at(512), p(1));
}

TEST_F(CollectionTest, GivenCapacityIsUsedAndZeroMeans256)
{
    {
        HeapWatch watch;
        vc_Collection<int> c(10);
        EXPECT_EQ(watch.lastBytes(), 10 * kSlot);
        fill(c, 10);
        EXPECT_EQ(watch.requests(), 1u);
        c.append(p(0));  // 11th
        EXPECT_EQ(watch.requests(), 2u);
        EXPECT_EQ(watch.lastBytes(), 266 * kSlot);
    }
    HeapWatch watch;
    vc_Collection<int> c(0);
    EXPECT_EQ(watch.lastBytes(), 256 * kSlot);
}

TEST_F(CollectionTest, ReserveOnlyEverGrows)
{
    vc_Collection<int> c;
    fill(c, 3);
    c.at(99);
    HeapWatch watch;
    c.reserve(0);
    c.reserve(256);
    EXPECT_EQ(watch.requests(), 0u);
    EXPECT_FALSE(c.noError());  // nothing done, flag untouched

    c.reserve(1000);
    EXPECT_EQ(watch.requests(), 1u);
    EXPECT_EQ(watch.lastBytes(), 1000 * kSlot);
    EXPECT_TRUE(c.noError());
    EXPECT_THAT(contents(c), ElementsAre(p(0), p(1), p(2)));
    fill(c, 997);
    EXPECT_EQ(watch.requests(), 1u);
}

// ---------------------------------------------------------------- failed allocations

struct FailingGrowth {
    const char* name;
    std::function<void(vc_Collection<int>&, int*)> run;
};

void PrintTo(const FailingGrowth& k, std::ostream* os)
{
    *os << k.name;
}

class CollectionGrowthFailure : public CollectionTest, public ::testing::WithParamInterface<FailingGrowth> {};

TEST_P(CollectionGrowthFailure, ThrowsNoMemoryAndLeavesTheCollectionUnchanged)
{
    vc_Collection<int> c;
    fill(c, 256);  // full
    c.at(999);     // flag set, must survive
    c.first();
    c.next();  // cursor 1
    const std::vector<int*> before = contents(c);
    c.at(999);

    std::unique_ptr<vc_Exception> e;
    {
        RefuseHeapRequest refuse;
        e = thrownBy([&] { GetParam().run(c, &m_outsider); });
        EXPECT_TRUE(refuse.refused());
    }
    EXPECT_TRUE(isThrow(e, vc_Exception::NoMemory, "vc_Collection.h"));
    EXPECT_FALSE(c.noError());
    EXPECT_EQ(contents(c), before);
    EXPECT_EQ(c.next(), before[2]);  // cursor untouched

    // The old array and capacity were kept: the next growth asks for 512 slots.
    HeapWatch watch;
    c.append(&m_outsider);
    EXPECT_EQ(watch.lastBytes(), 512 * kSlot);
    EXPECT_EQ(c.at(256), &m_outsider);
}

INSTANTIATE_TEST_SUITE_P(
    Members, CollectionGrowthFailure,
    ::testing::Values(FailingGrowth{"append", [](vc_Collection<int>& c, int* x) { c.append(x); }},
                      FailingGrowth{"appendIfAbsent", [](vc_Collection<int>& c, int* x) { c.appendIfAbsent(x); }},
                      FailingGrowth{"insertAtFront", [](vc_Collection<int>& c, int* x) { c.insertAt(0, x); }},
                      FailingGrowth{"insertAtEnd", [](vc_Collection<int>& c, int* x) { c.insertAt(256, x); }},
                      FailingGrowth{"reserve", [](vc_Collection<int>& c, int*) { c.reserve(300); }},
                      FailingGrowth{"reverse", [](vc_Collection<int>& c, int*) { c.reverse(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CollectionTest, ConstructorsThrowNoMemoryWhenTheArrayIsRefused)
{
    vc_Collection<int> source;
    fill(source, 3);
    struct Construction {
        const char* name;
        long grantsFirst;
        std::function<void()> run;
    };
    const Construction constructions[] = {
        {"default", 0, [] { vc_Collection<int> c; }},
        {"with capacity", 0, [] { vc_Collection<int> c(10); }},
        {"copy, its one slot", 0, [&] { vc_Collection<int> c(source); }},
        {"copy, its resize", 1, [&] { vc_Collection<int> c(source); }},  // the one slot is freed again
    };
    for (const Construction& k : constructions) {
        RefuseHeapRequest refuse(k.grantsFirst);
        EXPECT_TRUE(isThrow(thrownBy(k.run), vc_Exception::NoMemory, "vc_Collection.h")) << k.name;
    }
}

TEST_F(CollectionTest, FailedAssignmentLeavesTheTargetEmptyWithItsOldArray)
{
    vc_Collection<int> source;
    source.reserve(1024);
    fill(source, 5);
    vc_Collection<int> target;
    fill(target, 3);

    {
        RefuseHeapRequest refuse;
        EXPECT_TRUE(isThrow(thrownBy([&] { target = source; }), vc_Exception::NoMemory, "vc_Collection.h"));
    }
    EXPECT_EQ(target.count(), 0u);
    HeapWatch watch;
    fill(target, 256);  // the old 256 slots are still there
    EXPECT_EQ(watch.requests(), 0u);
    target.append(p(0));
    EXPECT_EQ(watch.lastBytes(), 512 * kSlot);
}

// ---------------------------------------------------------------- access and iteration

TEST_F(CollectionTest, AccessByPosition)
{
    vc_Collection<int> c;
    fill(c, 3);
    struct Case {
        std::int64_t position;
        int* expected;
    };
    const Case cases[] = {{0, p(0)}, {2, p(2)}, {3, nullptr}, {-1, nullptr}, {1000, nullptr}};
    for (const Case& k : cases) {
        const bool inRange = k.expected != nullptr;
        if (k.position >= 0) {
            EXPECT_EQ(c.at(static_cast<std::uint32_t>(k.position)), k.expected) << k.position;
            EXPECT_EQ(c.noError(), inRange) << k.position;
            EXPECT_EQ(c.elementAt(static_cast<std::uint32_t>(k.position)), k.expected) << k.position;
            EXPECT_EQ(c.noError(), inRange) << k.position;
        }
        EXPECT_EQ(c[static_cast<std::int32_t>(k.position)], k.expected) << k.position;
        EXPECT_EQ(c.noError(), inRange) << k.position;
    }
}

TEST_F(CollectionTest, AStoredNullIsReadAsNullWithTheFlagCleared)
{
    vc_Collection<int> c;
    c.append(nullptr);
    c.at(5);
    EXPECT_EQ(c.at(0), nullptr);
    EXPECT_TRUE(c.noError());
}

TEST_F(CollectionTest, ForwardIterationStopsAtTheEndAndStaysThere)
{
    vc_Collection<int> c;
    fill(c, 3);
    std::vector<int*> seen;
    for (int* x = c.first(); c.noError(); x = c.next())
        seen.push_back(x);
    EXPECT_THAT(seen, ElementsAre(p(0), p(1), p(2)));
    EXPECT_EQ(c.next(), nullptr);
    EXPECT_FALSE(c.noError());
}

TEST_F(CollectionTest, BackwardIterationAndPrevAtTheFront)
{
    vc_Collection<int> c;
    fill(c, 3);
    std::vector<int*> seen;
    for (int* x = c.last(); c.noError(); x = c.prev())
        seen.push_back(x);
    EXPECT_THAT(seen, ElementsAre(p(2), p(1), p(0)));

    c.first();
    EXPECT_EQ(c.prev(), nullptr);  // cursor wraps out of range
    EXPECT_FALSE(c.noError());
    EXPECT_EQ(c.next(), p(0));  // and wraps back to 0
    EXPECT_TRUE(c.noError());
}

TEST_F(CollectionTest, TwoIterationsShareTheOneCursor)
{
    vc_Collection<int> c;
    fill(c, 4);
    c.first();
    c.next();
    c.first();  // an inner loop restarts the outer one
    EXPECT_EQ(c.next(), p(1));
}

TEST_F(CollectionTest, ConstCollectionCanBeReadAndIterated)
{
    vc_Collection<int> c;
    fill(c, 2);
    const vc_Collection<int>& view = c;
    EXPECT_EQ(view.first(), p(0));
    EXPECT_EQ(view.next(), p(1));
    EXPECT_EQ(view.next(), nullptr);
    EXPECT_FALSE(view.noError());
    EXPECT_EQ(view.indexOf(p(1)), 1);
}

// ---------------------------------------------------------------- adding and removing

TEST_F(CollectionTest, AppendKeepsDuplicatesAndClearsTheFlag)
{
    vc_Collection<int> c;
    c.at(3);
    EXPECT_EQ(c.append(p(1)), p(1));
    EXPECT_TRUE(c.noError());
    c.append(p(1));
    EXPECT_THAT(contents(c), ElementsAre(p(1), p(1)));
}

TEST_F(CollectionTest, AppendIfAbsentRefusesAPointerAlreadyHeld)
{
    vc_Collection<int> c;
    c.append(p(1));
    EXPECT_EQ(c.appendIfAbsent(p(1)), nullptr);
    EXPECT_EQ(c.appendIfAbsent(p(2)), p(2));
    EXPECT_THAT(contents(c), ElementsAre(p(1), p(2)));
}

TEST_F(CollectionTest, AppendAllAppendsInOrderAndReturnsTheOthersCount)
{
    vc_Collection<int> a;
    fill(a, 2);
    vc_Collection<int> b;
    b.append(p(5));
    b.append(p(0));
    b.at(9);
    EXPECT_EQ(a.appendAll(b), 2);
    EXPECT_THAT(contents(a), ElementsAre(p(0), p(1), p(5), p(0)));
    EXPECT_TRUE(b.noError());  // read through its elementAt
}

TEST_F(CollectionTest, AppendAllOfItselfDoublesOnce)
{
    vc_Collection<int> c;
    fill(c, 200);  // crosses a growth while appending
    EXPECT_EQ(c.appendAll(c), 200);
    ASSERT_EQ(c.count(), 400u);
    for (std::uint32_t i = 0; i < 200; ++i)
        ASSERT_EQ(c.at(i + 200), c.at(i)) << i;
}

TEST_F(CollectionTest, AppendAllIfAbsentSkipsPointersHeld)
{
    vc_Collection<int> a;
    fill(a, 2);
    vc_Collection<int> b;
    b.append(p(1));
    b.append(p(3));
    b.append(p(3));
    a.appendAllIfAbsent(b);
    EXPECT_THAT(contents(a), ElementsAre(p(0), p(1), p(3)));
    a.appendAllIfAbsent(a);
    EXPECT_EQ(a.count(), 3u);
}

TEST_F(CollectionTest, InsertAtShiftsTheLaterElementsAndLeavesTheFlag)
{
    vc_Collection<int> c;
    fill(c, 3);
    EXPECT_EQ(c.insertAt(1, p(7)), p(7));
    EXPECT_THAT(contents(c), ElementsAre(p(0), p(7), p(1), p(2)));
    EXPECT_EQ(c.insertAt(0, p(6)), p(6));
    EXPECT_EQ(c.insertAt(5, p(5)), p(5));  // position count appends
    EXPECT_THAT(contents(c), ElementsAre(p(6), p(0), p(7), p(1), p(2), p(5)));

    c.at(99);
    EXPECT_EQ(c.insertAt(2, p(4)), p(4));
    EXPECT_FALSE(c.noError());  // a successful insertAt leaves the flag set
    c.at(0);
    EXPECT_EQ(c.insertAt(c.count(), p(4)), p(4));
    EXPECT_TRUE(c.noError());  // and leaves it clear
}

TEST_F(CollectionTest, InsertAtPastCountChangesNothing)
{
    vc_Collection<int> c;
    fill(c, 2);
    EXPECT_EQ(c.insertAt(3, p(7)), nullptr);
    EXPECT_FALSE(c.noError());
    EXPECT_THAT(contents(c), ElementsAre(p(0), p(1)));
}

TEST_F(CollectionTest, InsertAtTheFrontOfAFullCollectionGrowsAndShifts)
{
    vc_Collection<int> c;
    fill(c, 256);
    c.insertAt(0, p(7));
    ASSERT_EQ(c.count(), 257u);
    EXPECT_EQ(c.at(0), p(7));
    for (std::uint32_t i = 1; i < 257; ++i)
        ASSERT_EQ(c.at(i), p((i - 1) % 8)) << i;
}

TEST_F(CollectionTest, ReplaceAtReturnsTheFormerElement)
{
    vc_Collection<int> c;
    fill(c, 2);
    c.at(9);
    EXPECT_EQ(c.replaceAt(1, p(6)), p(1));
    EXPECT_TRUE(c.noError());
    EXPECT_EQ(c.replaceAt(2, p(6)), nullptr);
    EXPECT_FALSE(c.noError());
    EXPECT_THAT(contents(c), ElementsAre(p(0), p(6)));
}

TEST_F(CollectionTest, RemoveAtClosesTheGap)
{
    vc_Collection<int> c;
    fill(c, 4);
    c.at(9);
    EXPECT_EQ(c.removeAt(1), p(1));
    EXPECT_TRUE(c.noError());
    EXPECT_EQ(c.removeAt(2), p(3));  // the last: nothing behind it
    EXPECT_THAT(contents(c), ElementsAre(p(0), p(2)));
    EXPECT_EQ(c.removeAt(2), nullptr);
    EXPECT_FALSE(c.noError());
}

TEST_F(CollectionTest, RemoveTakesTheFirstSlotHoldingThePointer)
{
    vc_Collection<int> c;
    c.append(p(1));
    c.append(p(2));
    c.append(p(1));
    c.remove(p(1));
    EXPECT_THAT(contents(c), ElementsAre(p(2), p(1)));
    c.remove(p(5));  // absent
    EXPECT_THAT(contents(c), ElementsAre(p(2), p(1)));
}

TEST_F(CollectionTest, SearchesComparePointersAndFindNulls)
{
    vc_Collection<int> c;
    c.append(p(1));
    c.append(nullptr);
    c.append(p(1));
    c.append(nullptr);
    EXPECT_EQ(c.indexOf(p(1)), 0);
    EXPECT_EQ(c.indexOf(nullptr), 1);
    EXPECT_EQ(c.indexOf(p(2)), -1);
    EXPECT_EQ(c.find(p(1)), p(1));
    EXPECT_EQ(c.find(p(2)), nullptr);
    EXPECT_EQ(c.find(nullptr), nullptr);

    int equalValue = m_values[1];
    EXPECT_EQ(c.indexOf(&equalValue), -1);  // an equal value elsewhere is another element
}

TEST_F(CollectionTest, ClearKeepsTheSlotsAndTheElements)
{
    vc_Collection<Tracked> c;
    Tracked a(1);
    c.append(&a);
    c.clear();
    EXPECT_EQ(c.count(), 0u);
    EXPECT_EQ(Tracked::live, 1);
    HeapWatch watch;
    for (int i = 0; i < 256; ++i)
        c.append(&a);
    EXPECT_EQ(watch.requests(), 0u);
}

// ---------------------------------------------------------------- deleting elements

TEST(CollectionDestroyTest, ClearAndDestroyDeletesNonNullElementsAndResets)
{
    const int liveBefore = Tracked::live;
    vc_Collection<Tracked> c;
    c.append(new Tracked(1));
    c.append(nullptr);
    c.append(new vc_test::DerivedTracked(2));
    const int derivedBefore = vc_test::DerivedTracked::destroyed;
    c.first();
    c.next();
    c.at(50);

    HeapWatch watch;
    c.clearAndDestroy();
    EXPECT_EQ(Tracked::live, liveBefore);
    EXPECT_EQ(vc_test::DerivedTracked::destroyed, derivedBefore + 1);  // through the virtual destructor
    EXPECT_EQ(c.count(), 0u);
    EXPECT_TRUE(c.noError());
    Tracked a, b, d;
    c.append(&a);
    c.append(&b);
    c.append(&d);
    EXPECT_EQ(c.next(), &b);  // the cursor was reset to 0
    for (int i = 3; i < 256; ++i)
        c.append(&a);
    EXPECT_EQ(watch.requests(), 0u);  // capacity kept
}

TEST(CollectionDestroyTest, DestroyingACollectionLeavesItsElements)
{
    Tracked a;
    const int liveBefore = Tracked::live;
    {
        vc_Collection<Tracked> c;
        c.append(&a);
    }
    EXPECT_EQ(Tracked::live, liveBefore);
}

TEST(CollectionDestroyTest, ClearAndDestroyDeletesPlainValuesHeldByPointer)
{
    vc_Collection<double> numbers;
    numbers.append(new double(1.5));
    numbers.append(new double(2.5));
    numbers.clearAndDestroy();  // the leak checker of the sanitizer build sees a miss
    EXPECT_EQ(numbers.count(), 0u);
}

// ---------------------------------------------------------------- copies

TEST_F(CollectionTest, CopyConstructionSharesTheElementsAndTakesTheCapacity)
{
    vc_Collection<int> source;
    source.reserve(600);
    fill(source, 3);
    source.at(9);

    HeapWatch watch;
    vc_Collection<int> copy(source);
    EXPECT_EQ(watch.requests(), 2u);  // one slot, then resized to the source's capacity
    EXPECT_EQ(watch.lastBytes(), 600 * kSlot);
    EXPECT_THAT(contents(copy), ElementsAre(p(0), p(1), p(2)));
    EXPECT_FALSE(source.noError());

    copy.append(p(5));
    EXPECT_EQ(source.count(), 3u);
}

TEST_F(CollectionTest, AssignmentCopiesPointersAndCapacityButNotFlagOrCursor)
{
    vc_Collection<int> small;
    fill(small, 2);
    small.at(9);
    vc_Collection<int> big(1024);
    fill(big, 700);
    big.first();
    big.next();

    HeapWatch watch;
    big = small;
    EXPECT_EQ(watch.lastBytes(), 256 * kSlot);  // shrunk to the source's capacity
    EXPECT_TRUE(big.noError());                 // the source's flag was not copied
    EXPECT_FALSE(small.noError());
    EXPECT_THAT(contents(big), ElementsAre(p(0), p(1)));

    fill(big, 254);
    const unsigned long before = watch.requests();
    big.append(p(0));  // 257th
    EXPECT_EQ(watch.requests(), before + 1);
    EXPECT_EQ(watch.lastBytes(), 512 * kSlot);
}

TEST_F(CollectionTest, AssignmentKeepsTheTargetsCursor)
{
    vc_Collection<int> source;
    fill(source, 4);
    vc_Collection<int> target;
    fill(target, 4);
    target.first();
    target.next();  // cursor 1
    source.first();
    target = source;
    EXPECT_EQ(target.next(), p(2));
}

TEST_F(CollectionTest, SelfAssignmentChangesNothing)
{
    vc_Collection<int> c;
    fill(c, 3);
    HeapWatch watch;
    vc_Collection<int>& alias = c;
    c = alias;
    EXPECT_EQ(watch.requests(), 0u);
    EXPECT_THAT(contents(c), ElementsAre(p(0), p(1), p(2)));
}

// ---------------------------------------------------------------- sort and reverse

struct SortCase {
    const char* name;
    std::vector<int> input;  // index into the address-ordered pool, -1 for null
    bool ascending, unique, dropNulls;
    std::vector<int> expected;
};

void PrintTo(const SortCase& k, std::ostream* os)
{
    *os << k.name;
}

class CollectionSort : public CollectionTest, public ::testing::WithParamInterface<SortCase> {
protected:
    int* at(int i) { return i < 0 ? nullptr : p(i); }
};

TEST_P(CollectionSort, OrdersByAddress)
{
    const SortCase& k = GetParam();
    vc_Collection<int> c;
    for (int i : k.input)
        c.append(at(i));
    HeapWatch watch;
    c.sort(k.ascending, k.unique, k.dropNulls);
    EXPECT_EQ(watch.requests(), 0u);  // in place
    std::vector<int*> expected;
    for (int i : k.expected)
        expected.push_back(at(i));
    EXPECT_EQ(contents(c), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollectionSort,
    ::testing::Values(SortCase{"AllFlagsGiveASetOfObjects", {3, -1, 1, 3, 2}, true, true, true, {1, 2, 3}},
                      SortCase{"NoFlagsSortDescending", {1, 3, 2}, false, false, false, {3, 2, 1}},
                      SortCase{"Empty", {}, true, true, true, {}},
                      SortCase{"OnlyNullsDropped", {-1, -1, -1}, true, true, true, {}},
                      SortCase{"NullsKeptSortFirst", {2, -1, 1, -1}, true, false, false, {-1, -1, 1, 2}},
                      SortCase{"DuplicatesKeptWithoutUnique", {2, 1, 2, 1}, true, false, true, {1, 1, 2, 2}},
                      SortCase{"UniqueKeepsOneNull", {-1, 2, -1}, true, true, false, {-1, 2}},
                      SortCase{"DescendingUnique", {0, 4, 0, 7, 4}, false, true, true, {7, 4, 0}},
                      SortCase{"OneElement", {5}, true, true, true, {5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CollectionSortLarge, ShuffledPointersComeOutInAddressOrder)
{
    std::vector<int> pool(1500);
    std::vector<int*> pointers;
    for (int& v : pool)
        pointers.push_back(&v);
    std::mt19937 random(7);
    std::shuffle(pointers.begin(), pointers.end(), random);

    vc_Collection<int> c;
    for (int* x : pointers)
        c.append(x);
    c.sort(true, true, true);
    ASSERT_EQ(c.count(), 1500u);
    for (std::uint32_t i = 0; i < c.count(); ++i)
        ASSERT_EQ(c.at(i), &pool[i]) << i;
    c.sort(false, false, false);
    for (std::uint32_t i = 0; i < c.count(); ++i)
        ASSERT_EQ(c.at(i), &pool[1499 - i]) << i;
}

TEST_F(CollectionTest, ReverseReversesAndLeavesFlagAndCursor)
{
    vc_Collection<int> c;
    fill(c, 4);
    c.first();
    c.at(99);
    c.reverse();
    EXPECT_FALSE(c.noError());
    EXPECT_THAT(contents(c), ElementsAre(p(3), p(2), p(1), p(0)));
    EXPECT_EQ(c.next(), p(2));  // cursor stayed at 0

    vc_Collection<int> one;
    one.append(p(1));
    one.reverse();
    EXPECT_THAT(contents(one), ElementsAre(p(1)));
    vc_Collection<int> none;
    none.reverse();
    EXPECT_EQ(none.count(), 0u);
}

// ---------------------------------------------------------------- owning collection

TEST(ObjectCollectionTest, DestructionDeletesTheElements)
{
    const int liveBefore = Tracked::live;
    {
        vc_ObjectCollection<Tracked> c;
        c.append(new Tracked(1));
        c.append(nullptr);  // skipped
        c.append(new Tracked(2));
        c.append(new Tracked(3));
        EXPECT_EQ(Tracked::live, liveBefore + 3);
    }
    EXPECT_EQ(Tracked::live, liveBefore);
}

TEST(ObjectCollectionTest, OwnerFlagDecidesDestructionOnly)
{
    struct Case {
        std::vector<unsigned char> flags;  // set in this order
        bool deletes;
    };
    const Case cases[] = {{{}, true}, {{0}, false}, {{0, 1}, true}, {{2}, false}, {{1, 0}, false}};
    for (const Case& k : cases) {
        Tracked* element = new Tracked;
        const int liveBefore = Tracked::live;
        {
            vc_ObjectCollection<Tracked> c;
            c.append(element);
            for (unsigned char f : k.flags)
                c.setOwner(f);
        }
        EXPECT_EQ(Tracked::live, k.deletes ? liveBefore - 1 : liveBefore);
        if (!k.deletes)
            delete element;
    }
}

TEST(ObjectCollectionTest, ClearAndDestroyDeletesWhateverTheOwnerFlag)
{
    const int liveBefore = Tracked::live;
    {
        vc_ObjectCollection<Tracked> c;
        c.setOwner(0);
        c.append(new Tracked);
        c.append(new Tracked);
        c.clearAndDestroy();
        EXPECT_EQ(Tracked::live, liveBefore);
        EXPECT_EQ(c.count(), 0u);
        c.setOwner(1);
    }  // nothing more to delete
    EXPECT_EQ(Tracked::live, liveBefore);
}

TEST(ObjectCollectionTest, RemovedOrClearedElementsAreNotDeleted)
{
    Tracked* kept = new Tracked;
    Tracked* forgotten = new Tracked;
    const int liveBefore = Tracked::live;
    {
        vc_ObjectCollection<Tracked> c;
        c.append(kept);
        c.append(new Tracked);
        EXPECT_EQ(c.removeAt(0), kept);
        c.append(forgotten);
        c.remove(forgotten);
    }
    EXPECT_EQ(Tracked::live, liveBefore);
    delete kept;
    delete forgotten;
}

TEST(ObjectCollectionTest, NestedCollectionsAreDeletedWithTheirElements)
{
    const int liveBefore = Tracked::live;
    {
        vc_ObjectCollection<vc_ObjectCollection<Tracked>> outer;
        for (int i = 0; i < 3; ++i) {
            auto* inner = new vc_ObjectCollection<Tracked>;
            inner->append(new Tracked(i));
            inner->append(new Tracked(i));
            outer.append(inner);
        }
        EXPECT_EQ(Tracked::live, liveBefore + 6);
    }
    EXPECT_EQ(Tracked::live, liveBefore);
}

TEST(ObjectCollectionTest, CannotBeCopied)
{
    static_assert(!std::is_copy_constructible_v<vc_ObjectCollection<Tracked>>);
    static_assert(!std::is_copy_assignable_v<vc_ObjectCollection<Tracked>>);
    static_assert(std::is_copy_constructible_v<vc_Collection<Tracked>>);
}

TEST(ObjectCollectionTest, ConstructorThrowsNoMemoryFromTheCollectionHeader)
{
    RefuseHeapRequest refuse;
    EXPECT_TRUE(isThrow(thrownBy([] { vc_ObjectCollection<Tracked> c; }), vc_Exception::NoMemory, "vc_Collection.h"));
}

// ---------------------------------------------------------------- address-sorted set

class SSPCollectionTest : public ::testing::Test {
protected:
    int* p(int i) { return &m_pool[i]; }
    std::vector<int*> contents(const vc_SSPCollection<int>& s) { return ::contents(s.collection()); }

    int m_pool[8] = {};
};

TEST_F(SSPCollectionTest, EmptySetFindsNothing)
{
    vc_SSPCollection<int> s;
    std::uint32_t position = 99;
    EXPECT_FALSE(s.find(p(1), position));
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(s.indexOf(p(1)), -1);
    EXPECT_EQ(s.contains(p(1)), nullptr);
    EXPECT_EQ(s.count(), 0u);
}

TEST_F(SSPCollectionTest, InsertKeepsAddressOrderAndFindReportsInsertionPoints)
{
    vc_SSPCollection<int> s;
    EXPECT_EQ(s.insert(p(3)), p(3));
    EXPECT_EQ(s.insert(p(5)), p(5));
    EXPECT_EQ(s.insert(p(1)), p(1));
    EXPECT_THAT(contents(s), ElementsAre(p(1), p(3), p(5)));

    struct Case {
        int element;
        bool found;
        std::uint32_t position;
    };
    const Case cases[] = {{0, false, 0}, {1, true, 0}, {2, false, 1}, {3, true, 1},
                          {4, false, 2}, {5, true, 2}, {7, false, 3}};
    for (const Case& k : cases) {
        std::uint32_t position = 99;
        EXPECT_EQ(s.find(p(k.element), position), k.found) << k.element;
        EXPECT_EQ(position, k.position) << k.element;
        EXPECT_EQ(s.indexOf(p(k.element)), k.found ? std::int32_t(k.position) : -1) << k.element;
        EXPECT_EQ(s.contains(p(k.element)), k.found ? p(k.element) : nullptr) << k.element;
    }
}

TEST_F(SSPCollectionTest, APointerHeldAlreadyIsRefused)
{
    vc_SSPCollection<int> s;
    s.insert(p(2));
    s.insert(p(4));
    EXPECT_EQ(s.insert(p(2)), nullptr);
    EXPECT_EQ(s.add(p(4)), nullptr);
    EXPECT_EQ(s.add(p(3)), p(3));
    EXPECT_THAT(contents(s), ElementsAre(p(2), p(3), p(4)));
}

TEST_F(SSPCollectionTest, NullSortsFirstAndIsHeldOnce)
{
    vc_SSPCollection<int> s;
    s.insert(p(2));
    EXPECT_EQ(s.insert(nullptr), nullptr);  // inserted: insertAt returns the element
    EXPECT_EQ(s.count(), 2u);
    EXPECT_EQ(s.at(0), nullptr);
    EXPECT_EQ(s.insert(nullptr), nullptr);
    EXPECT_EQ(s.count(), 2u);
    EXPECT_EQ(s.indexOf(nullptr), 0);
}

TEST_F(SSPCollectionTest, RemoveAtKeepsTheOrderAndOutOfRangeSetsTheFlag)
{
    vc_SSPCollection<int> s;
    for (int i : {5, 1, 3})
        s.insert(p(i));
    EXPECT_EQ(s.removeAt(1), p(3));
    EXPECT_THAT(contents(s), ElementsAre(p(1), p(5)));
    EXPECT_EQ(s.removeAt(2), nullptr);
    EXPECT_FALSE(s.noError());
    EXPECT_EQ(s.at(2), nullptr);
    EXPECT_FALSE(s.noError());
    EXPECT_EQ(s.at(1), p(5));
    EXPECT_TRUE(s.noError());
}

TEST_F(SSPCollectionTest, IteratesInAddressOrder)
{
    vc_SSPCollection<int> s;
    for (int i : {6, 0, 4, 2})
        s.insert(p(i));
    std::vector<int*> seen;
    for (int* x = s.first(); s.noError(); x = s.next())
        seen.push_back(x);
    EXPECT_THAT(seen, ElementsAre(p(0), p(2), p(4), p(6)));
    s.clear();
    EXPECT_EQ(s.count(), 0u);
}

TEST(SSPCollectionLarge, ManyShuffledInsertsStayOrderedAndFindable)
{
    std::vector<int> pool(2000);
    std::vector<int*> pointers;
    for (int& v : pool)
        pointers.push_back(&v);
    std::mt19937 random(11);
    std::shuffle(pointers.begin(), pointers.end(), random);

    vc_SSPCollection<int> s;
    for (int* x : pointers)
        ASSERT_EQ(s.insert(x), x);
    for (int* x : pointers)
        ASSERT_EQ(s.insert(x), nullptr);
    ASSERT_EQ(s.count(), 2000u);
    for (std::uint32_t i = 0; i < 2000; ++i) {
        ASSERT_EQ(s.at(i), &pool[i]);
        ASSERT_EQ(s.indexOf(&pool[i]), std::int32_t(i));
    }
}

TEST(SSPCollectionDestroyTest, ClearAndDestroyDeletesButDestructionDoesNot)
{
    const int liveBefore = Tracked::live;
    Tracked* a = new Tracked;
    Tracked* b = new Tracked;
    {
        vc_SSPCollection<Tracked> s;
        s.insert(a);
        s.insert(b);
    }
    EXPECT_EQ(Tracked::live, liveBefore + 2);

    vc_SSPCollection<Tracked> s;
    s.insert(a);
    s.insert(b);
    s.clearAndDestroy();
    EXPECT_EQ(Tracked::live, liveBefore);
    EXPECT_EQ(s.count(), 0u);
}

TEST_F(SSPCollectionTest, CopiesShareElementsButNotMembership)
{
    vc_SSPCollection<int> s;
    s.insert(p(1));
    s.insert(p(3));
    vc_SSPCollection<int> copy(s);
    EXPECT_THAT(contents(copy), ElementsAre(p(1), p(3)));
    copy.insert(p(2));
    EXPECT_THAT(contents(s), ElementsAre(p(1), p(3)));

    vc_SSPCollection<int> assigned;
    assigned.insert(p(7));
    assigned = s;
    s.insert(p(0));
    EXPECT_THAT(contents(assigned), ElementsAre(p(1), p(3)));
    // Assigned to itself, through a second name for the object.
    const auto& itself = assigned;
    assigned = itself;
    EXPECT_THAT(contents(assigned), ElementsAre(p(1), p(3)));
}

TEST_F(SSPCollectionTest, FailedInsertThrowsAndLeavesTheSetUnchanged)
{
    std::vector<int> pool(300);
    vc_SSPCollection<int> s;
    for (int i = 0; i < 256; ++i)
        s.insert(&pool[i + 1]);
    {
        RefuseHeapRequest refuse;
        EXPECT_TRUE(isThrow(thrownBy([&] { s.insert(&pool[0]); }), vc_Exception::NoMemory, "vc_Collection.h"));
    }
    EXPECT_EQ(s.count(), 256u);
    EXPECT_EQ(s.at(0), &pool[1]);
    EXPECT_EQ(s.insert(&pool[0]), &pool[0]);
    EXPECT_EQ(s.at(0), &pool[0]);
}

TEST_F(SSPCollectionTest, ConstructorsThrowNoMemory)
{
    vc_SSPCollection<int> s;
    s.insert(p(1));
    {
        RefuseHeapRequest refuse;
        EXPECT_TRUE(isThrow(thrownBy([] { vc_SSPCollection<int> t; }), vc_Exception::NoMemory, "vc_Collection.h"));
    }
    {
        RefuseHeapRequest refuse(1);  // the embedded collection is built, its assignment refused
        EXPECT_TRUE(isThrow(thrownBy([&] { vc_SSPCollection<int> t(s); }), vc_Exception::NoMemory, "vc_Collection.h"));
    }
}

}  // namespace
