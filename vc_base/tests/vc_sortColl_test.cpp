// Tests of the sorted collection: which operator decides each step, placement of
// equal elements, searches, and element types whose equality and order disagree.

#include "vc_sortColl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "vc_test_support.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using vc_test::HeapWatch;
using vc_test::isThrow;
using vc_test::NaturalText;
using vc_test::RefuseHeapRequest;
using vc_test::thrownBy;

namespace {

// An element whose comparisons are written down, left operand first.
struct Traced {
    int value;
};

std::vector<std::string> g_trace;

bool note(const Traced& left, const char* op, const Traced& right, bool result)
{
    g_trace.push_back(std::to_string(left.value) + op + std::to_string(right.value));
    return result;
}

bool operator==(const Traced& l, const Traced& r)
{
    return note(l, "==", r, l.value == r.value);
}
bool operator<(const Traced& l, const Traced& r)
{
    return note(l, "<", r, l.value < r.value);
}
bool operator<=(const Traced& l, const Traced& r)
{
    return note(l, "<=", r, l.value <= r.value);
}
bool operator>(const Traced& l, const Traced& r)
{
    return note(l, ">", r, l.value > r.value);
}
bool operator>=(const Traced& l, const Traced& r)
{
    return note(l, ">=", r, l.value >= r.value);
}

class TracedSortTest : public ::testing::Test {
protected:
    Traced* make(int value)
    {
        m_pool.push_back(Traced{value});
        return &m_pool.back();
    }

    void load(vc_SortCollection<Traced>& c, const std::vector<int>& values)
    {
        for (int v : values)
            c.append(make(v));  // append compares nothing
        g_trace.clear();
    }

    static std::vector<int> values(const vc_SortCollection<Traced>& c)
    {
        std::vector<int> out;
        for (std::uint32_t i = 0; i < c.count(); ++i)
            out.push_back(c.at(i)->value);
        return out;
    }

    std::deque<Traced> m_pool;  // stable addresses
};

// ---------------------------------------------------------------- insert

struct InsertCase {
    const char* name;
    std::vector<int> before;
    int x;
    std::vector<int> after;
    std::uint32_t position;  // where the new element must stand
    std::vector<std::string> comparisons;
};

void PrintTo(const InsertCase& k, std::ostream* os)
{
    *os << k.name;
}

class SortInsert : public TracedSortTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(SortInsert, PlacesTheElementWithTheGivenComparisons)
{
    const InsertCase& k = GetParam();
    vc_SortCollection<Traced> c;
    load(c, k.before);
    Traced* x = make(k.x);
    EXPECT_EQ(c.insert(x), x);
    EXPECT_EQ(values(c), k.after);
    EXPECT_EQ(c.at(k.position), x);
    EXPECT_EQ(g_trace, k.comparisons);
}

const std::vector<int> kFive = {10, 20, 30, 40, 50};

INSTANTIATE_TEST_SUITE_P(
    Cases, SortInsert,
    ::testing::Values(
        InsertCase{"IntoEmpty", {}, 5, {5}, 0, {}}, InsertCase{"SmallerBeforeTheOnly", {2}, 1, {1, 2}, 0, {"2>1"}},
        InsertCase{"EqualBehindTheOnly", {2}, 2, {2, 2}, 1, {"2>2"}},
        InsertCase{"EqualToTheFirstGoesInFront", {1, 3}, 1, {1, 1, 3}, 0, {"1<=1"}},
        InsertCase{"EqualToTheLastGoesBehind", {1, 3}, 3, {1, 3, 3}, 2, {"3<=1", "3>=3"}},
        InsertCase{"BetweenTwo", {1, 3}, 2, {1, 2, 3}, 1, {"2<=1", "2>=3", "2==1", "2<1", "3>=2"}},
        InsertCase{"SmallerThanAll", kFive, 5, {5, 10, 20, 30, 40, 50}, 0, {"5<=10"}},
        InsertCase{"LargerThanAll", kFive, 60, {10, 20, 30, 40, 50, 60}, 5, {"60<=10", "60>=50"}},
        InsertCase{"EqualAtMidGoesInFront", kFive, 30, {10, 20, 30, 30, 40, 50}, 2, {"30<=10", "30>=50", "30==30"}},
        InsertCase{
            "AboveMid", kFive, 35, {10, 20, 30, 35, 40, 50}, 3, {"35<=10", "35>=50", "35==30", "35<30", "40>=35"}},
        InsertCase{"BelowMidAfterNarrowing",
                   kFive,
                   15,
                   {10, 15, 20, 30, 40, 50},
                   1,
                   {"15<=10", "15>=50", "15==30", "15<30", "20<=15", "15==10", "15<10", "20>=15"}},
        InsertCase{"AboveMidAfterNarrowing",
                   kFive,
                   45,
                   {10, 20, 30, 40, 45, 50},
                   4,
                   {"45<=10", "45>=50", "45==30", "45<30", "40>=45", "45==40", "45<40", "50>=45"}},
        InsertCase{"EqualToTheLeftNeighbourGoesBehindIt",
                   kFive,
                   20,
                   {10, 20, 20, 30, 40, 50},
                   2,
                   {"20<=10", "20>=50", "20==30", "20<30", "20<=20"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TracedSortTest, AscendingInsertionCostsTwoComparisonsAndGrowsBy256)
{
    vc_SortCollection<Traced> c;
    HeapWatch watch;
    for (int v = 1; v <= 600; ++v) {
        g_trace.clear();
        c.insert(make(v));
        ASSERT_EQ(g_trace.size(), v == 1 ? 0u : v == 2 ? 1u : 2u) << v;
    }
    EXPECT_EQ(watch.requests(), 2u);
    EXPECT_EQ(watch.lastBytes(), 768 * sizeof(void*));
    ASSERT_EQ(c.count(), 600u);
    for (std::uint32_t i = 0; i < 600; ++i)
        ASSERT_EQ(c.at(i)->value, int(i) + 1);
}

TEST_F(TracedSortTest, DescendingInsertionCostsOneComparison)
{
    vc_SortCollection<Traced> c;
    for (int v = 300; v >= 1; --v) {
        g_trace.clear();
        c.insert(make(v));
        if (v <= 298) {
            ASSERT_EQ(g_trace.size(), 1u) << v;
        }
    }
    for (std::uint32_t i = 0; i < 300; ++i)
        ASSERT_EQ(c.at(i)->value, int(i) + 1);
}

// ---------------------------------------------------------------- find and indexOf

struct FindCase {
    const char* name;
    std::vector<int> elements;
    int x;
    std::int32_t position;
    std::vector<std::string> comparisons;
};

void PrintTo(const FindCase& k, std::ostream* os)
{
    *os << k.name;
}

class SortFind : public TracedSortTest, public ::testing::WithParamInterface<FindCase> {};

TEST_P(SortFind, BisectsWithTheGivenComparisons)
{
    const FindCase& k = GetParam();
    vc_SortCollection<Traced> c;
    load(c, k.elements);
    Traced x{k.x};
    EXPECT_EQ(c.indexOf(&x), k.position);
    EXPECT_EQ(g_trace, k.comparisons);
    EXPECT_EQ(c.find(&x), k.position == -1 ? nullptr : c.at(std::uint32_t(k.position)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortFind,
    ::testing::Values(
        FindCase{"Empty", {}, 5, -1, {}}, FindCase{"OneElementMissing", {7}, 5, -1, {"7==5"}},
        FindCase{"OneElementFound", {7}, 7, 0, {"7==7"}},
        FindCase{"AboveAllStopsAtTheLast", kFive, 60, -1, {"30==60", "60<30", "40==60", "60<40", "50==60", "60<50"}},
        FindCase{"BelowAllStopsAtTheFirst", kFive, 5, -1, {"30==5", "5<30", "10==5", "5<10"}},
        FindCase{"FoundAtMid", kFive, 30, 2, {"30==30", "30==30"}},
        FindCase{"FoundAfterAStep", kFive, 40, 3, {"30==40", "40<30", "40==40", "40==40"}},
        FindCase{"MissingInside", kFive, 25, -1, {"30==25", "25<30", "10==25", "25<10", "20==25", "25<20", "20==25"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- flags, removal, failures

class IntSortTest : public ::testing::Test {
protected:
    int* make(int v)
    {
        m_pool.push_back(v);
        return &m_pool.back();
    }

    void insertAll(vc_SortCollection<int>& c, std::initializer_list<int> values)
    {
        for (int v : values)
            c.insert(make(v));
    }

    static std::vector<int> values(const vc_SortCollection<int>& c)
    {
        std::vector<int> out;
        for (std::uint32_t i = 0; i < c.count(); ++i)
            out.push_back(*c.at(i));
        return out;
    }

    std::deque<int> m_pool;
};

TEST_F(IntSortTest, InsertIfAbsentComparesValuesNotPointers)
{
    vc_SortCollection<int> c;
    insertAll(c, {3, 1});
    EXPECT_EQ(c.insertIfAbsent(make(3)), nullptr);
    EXPECT_EQ(c.count(), 2u);
    int* two = make(2);
    EXPECT_EQ(c.insertIfAbsent(two), two);
    EXPECT_THAT(values(c), ElementsAre(1, 2, 3));
}

TEST_F(IntSortTest, FindReturnsTheStoredElement)
{
    vc_SortCollection<int> c;
    int* stored = make(4);
    c.insert(stored);
    int probe = 4;
    EXPECT_EQ(c.find(&probe), stored);
}

TEST_F(IntSortTest, RemoveTakesOutAnEqualElement)
{
    vc_SortCollection<int> c;
    insertAll(c, {1, 2, 3});
    int absent = 7;
    EXPECT_EQ(c.remove(&absent), nullptr);
    EXPECT_EQ(c.count(), 3u);

    int three = 3;
    int* last = c.at(2);
    EXPECT_EQ(c.remove(&three), last);  // the last: nothing moves
    int one = 1;
    int* first = c.at(0);
    EXPECT_EQ(c.remove(&one), first);
    EXPECT_THAT(values(c), ElementsAre(2));
}

TEST_F(IntSortTest, SearchesAndRemoveLeaveFlagAndCursorAndInsertClearsTheFlag)
{
    vc_SortCollection<int> c;
    insertAll(c, {1, 2, 3, 4});
    c.first();  // cursor 0
    c.at(99);
    int two = 2;
    int nine = 9;
    c.find(&two);
    c.indexOf(&nine);
    c.remove(&two);
    EXPECT_FALSE(c.noError());
    EXPECT_EQ(*c.next(), 3);  // cursor went on from 0 to 1

    c.at(99);
    c.insert(make(5));
    EXPECT_TRUE(c.noError());
    c.at(99);
    EXPECT_EQ(c.insertIfAbsent(make(5)), nullptr);
    EXPECT_FALSE(c.noError());  // nothing inserted, flag untouched
}

TEST_F(IntSortTest, FailedGrowthThrowsFromTheSortedHeaderAndChangesNothing)
{
    vc_SortCollection<int> c;
    for (int v = 0; v < 256; ++v)
        c.insert(make(v * 2));
    c.at(999);
    {
        RefuseHeapRequest refuse;
        EXPECT_TRUE(isThrow(thrownBy([&] { c.insert(make(3)); }), vc_Exception::NoMemory, "vc_sortColl.h"));
    }
    EXPECT_FALSE(c.noError());
    ASSERT_EQ(c.count(), 256u);
    for (std::uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(*c.at(i), int(i) * 2);
    c.insert(make(3));
    EXPECT_EQ(*c.at(2), 3);
}

TEST_F(IntSortTest, RandomInsertionsStaySortedAndFindable)
{
    std::mt19937 random(3);
    std::uniform_int_distribution<int> pick(0, 199);
    vc_SortCollection<int> c;
    std::vector<int> inserted;
    for (int i = 0; i < 1500; ++i) {
        const int v = pick(random);
        inserted.push_back(v);
        c.insert(make(v));
    }
    std::vector<int> expected = inserted;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(values(c), expected);
    for (int v = -1; v <= 200; ++v) {
        const bool present = std::find(inserted.begin(), inserted.end(), v) != inserted.end();
        const std::int32_t position = c.indexOf(&v);
        ASSERT_EQ(position != -1, present) << v;
        if (present) {
            ASSERT_EQ(*c.at(std::uint32_t(position)), v);
        }
    }
}

TEST(SortCollectionDestroyTest, ClearAndDestroyDeletesNumbersGivenToIt)
{
    vc_SortCollection<int> c;
    c.insert(new int(2));
    c.insert(new int(1));
    c.clearAndDestroy();  // the leak checker of the sanitizer build sees a miss
    EXPECT_EQ(c.count(), 0u);
}

// ---------------------------------------------------------------- disagreeing operators

TEST(DoubleSortTest, NotANumberGoesToTheEndAndIsNeverFound)
{
    std::deque<double> pool;
    auto make = [&](double v) {
        pool.push_back(v);
        return &pool.back();
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    vc_SortCollection<double> c;
    for (double v : {2.0, 1.0, 3.0})
        c.insert(make(v));
    double* n = make(nan);
    EXPECT_EQ(c.insert(n), n);
    EXPECT_EQ(c.at(3), n);

    c.insert(make(2.5));  // still placed among the numbers
    c.insert(make(4.0));  // no number stands above the NaN: behind it
    ASSERT_EQ(c.count(), 6u);
    EXPECT_EQ(*c.at(2), 2.5);
    EXPECT_TRUE(std::isnan(*c.at(4)));
    EXPECT_EQ(*c.at(5), 4.0);
    EXPECT_EQ(c.find(&nan), nullptr);
    EXPECT_EQ(c.indexOf(&nan), -1);
}

class NaturalTextSortTest : public ::testing::Test {
protected:
    NaturalText* make(const char* text)
    {
        m_pool.push_back(NaturalText{text});
        return &m_pool.back();
    }

    static std::vector<std::string> texts(const vc_SortCollection<NaturalText>& c)
    {
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < c.count(); ++i)
            out.push_back(c.at(i)->text);
        return out;
    }

    std::deque<NaturalText> m_pool;
};

TEST_F(NaturalTextSortTest, NumbersCompareByValue)
{
    vc_SortCollection<NaturalText> c;
    for (const char* t : {"p10", "p9", "p100", "a"})
        c.insert(make(t));
    EXPECT_THAT(texts(c), ElementsAre("a", "p9", "p10", "p100"));
}

TEST_F(NaturalTextSortTest, TextsDifferingOnlyInHowANumberIsWrittenAreBothKept)
{
    vc_SortCollection<NaturalText> c;
    EXPECT_NE(c.insertIfAbsent(make("a7")), nullptr);
    EXPECT_NE(c.insertIfAbsent(make("a07")), nullptr);
    EXPECT_EQ(c.count(), 2u);
    EXPECT_EQ(c.insertIfAbsent(make("a07")), nullptr);
}

TEST_F(NaturalTextSortTest, AnEquivalentTextCanHideAnEqualOneStoredBeforeIt)
{
    vc_SortCollection<NaturalText> c;
    for (const char* t : {"a7", "a07", "b"})
        c.insert(make(t));
    ASSERT_THAT(texts(c), ElementsAre("a7", "a07", "b"));

    // The bisection moves up past "a07" and never meets "a7" at position 0.
    NaturalText wanted{"a7"};
    EXPECT_EQ(c.indexOf(&wanted), -1);
    EXPECT_EQ(c.find(&wanted), nullptr);

    // So insertIfAbsent adds a second "a7"; it goes to the front (x <= e[0]).
    NaturalText* second = make("a7");
    EXPECT_EQ(c.insertIfAbsent(second), second);
    EXPECT_EQ(c.at(0), second);
    EXPECT_THAT(texts(c), ElementsAre("a7", "a7", "a07", "b"));
}

}  // namespace
