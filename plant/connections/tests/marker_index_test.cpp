// The connection-marker index on real databases: which markers it takes, the order it sorts them in (markers
// that agree within the tolerance stand together even where coordinates carry rounding noise or chain into
// each other), the searches by point and by marker, removal, growth, and filling it from collections and
// drawings, with the runs of changed markers.

#include "project_test_support.h"

#include "ConnectionPointUtil.h"
#include "PClass.h"
#include "vc_Collection.h"
#include "zel_CadDrawing.h"
#include "zel_GraphicKey.h"
#include "zel_String.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace projecttest {
namespace {
namespace marker_index_test {

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

struct KeyFields : zel_GraphicKey {
    using zel_GraphicKey::pReal;
};

class MarkerIndexTest : public ProjectTest {
protected:
    // A marker at the point on a graphic of a new valve (or on the graphic given).
    zel_XConnectionMarker* marker(double x, double y, double z = 0, zel_XObjectGraphic* on = nullptr)
    {
        zel_XObjectGraphic* graphic = on ? on : symbol();
        auto* m = make<zel_XConnectionMarker>();
        graphic->addConnectionMarker(m, zel_String(std::to_string(++m_names).c_str()));
        m->setOrigin(zel_Point(x, y, z));
        return m;
    }
    zel_XObjectGraphic* symbol(zel_WorldObject** object = nullptr)
    {
        zel_WorldObject* owner = world("ZEL-VALV");
        auto* graphic = make<zel_XObjectGraphic>();
        owner->addObjectGraphic(graphic);
        if (object)
            *object = owner;
        return graphic;
    }
    // The index in its order.
    std::vector<zel_XConnectionMarker*> entries() const
    {
        std::vector<zel_XConnectionMarker*> list;
        for (int32_t i = 0; i < index.markerCount(); ++i)
            list.push_back(index.markerAt(i));
        return list;
    }
    // The index cut into runs: each run the markers whose origin equals the run's first one.
    std::vector<std::vector<zel_XConnectionMarker*>> runs() const
    {
        std::vector<std::vector<zel_XConnectionMarker*>> result;
        for (zel_XConnectionMarker* m : entries()) {
            if (result.empty() || result.back().front()->compareOrigin(m) != 0)
                result.push_back({});
            result.back().push_back(m);
        }
        return result;
    }
    static zel_CadDrawing* drawing(bool threeD)
    {
        auto* d = make<zel_CadDrawing>();
        if (threeD) {
            zel_GraphicKey key;
            key.*(&KeyFields::pReal) = zel_GraphicKey::Real3D;
            vc_Collection<zel_GraphicKey> keys;
            keys.append(&key);
            d->setGraphicKeys(keys);
        }
        return d;
    }

    // An index of its own: the application's one is left alone.
    ConnectionPointUtil index;

private:
    int m_names = 0;
};

// --- what is entered ----------------------------------------------------------------------------------------

TEST_F(MarkerIndexTest, OnlyMarkersWithAValidOriginAndAPlantObjectAreEntered)
{
    auto* loose = make<zel_XConnectionMarker>();
    loose->setOrigin(zel_Point(1, 0, 0));
    auto* graphicWithoutObject = make<zel_XObjectGraphic>();
    auto* orphan = make<zel_XConnectionMarker>();
    graphicWithoutObject->addConnectionMarker(orphan, zel_String("1"));
    orphan->setOrigin(zel_Point(2, 0, 0));
    zel_XConnectionMarker* unread = marker(3, 0);
    unread->setOriginValid(false);  // and no host to read it from
    zel_XConnectionMarker* good = marker(4, 0);

    struct Case {
        const char* title;
        zel_XConnectionMarker* marker;
        int expected;
    } cases[] = {
        {"no marker", nullptr, 0},
        {"a marker of no graphic", loose, 0},
        {"a marker of a graphic without plant object", orphan, 0},
        {"a marker whose origin cannot be read", unread, 0},
        {"a marker with origin and plant object", good, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(index.addMarker(c.marker), c.expected);
    }
    EXPECT_EQ(entries(), std::vector<zel_XConnectionMarker*>{good});
    EXPECT_FALSE(index.isMarkerIndexSorted()) << "an entry clears the sorted flag";
}

TEST_F(MarkerIndexTest, WithoutArrayNothingSortsOrIsFoundAndEmptyingKeepsTheArray)
{
    int32_t position = 7;
    EXPECT_EQ(index.sortMarkerIndex(), 0);
    EXPECT_EQ(index.findMarkerAt(zel_Point(0, 0, 0), position, 0), 0);

    ASSERT_EQ(index.addMarker(marker(1, 1)), 1);
    EXPECT_EQ(index.findMarkerAt(zel_Point(1, 1, 0), position, 0), 0) << "not sorted yet";
    EXPECT_EQ(index.sortMarkerIndex(), 1);
    EXPECT_TRUE(index.isMarkerIndexSorted());
    EXPECT_EQ(index.findMarkerAt(zel_Point(1, 1, 0), position, 0), 1);
    EXPECT_EQ(position, 0);

    index.clearMarkerIndex();
    EXPECT_EQ(index.markerCount(), 0);
    EXPECT_FALSE(index.isMarkerIndexSorted());
    EXPECT_EQ(index.sortMarkerIndex(), 1) << "the array stays allocated";
    EXPECT_EQ(index.findMarkerAt(zel_Point(1, 1, 0), position, 0), 0) << "start 0 is at the count";
}

TEST_F(MarkerIndexTest, TheIndexGrowsInStepsAndKeepsEveryEntry)
{
    std::vector<zel_XConnectionMarker*> added;
    for (int i = 0; i < 1100; ++i) {
        added.push_back(marker(double(i % 37), double(i / 37), 0));
        ASSERT_EQ(index.addMarker(added.back()), 1) << i;
    }
    EXPECT_EQ(index.growMarkerIndex(), 1);
    ASSERT_EQ(index.sortMarkerIndex(), 1);
    std::vector<zel_XConnectionMarker*> sorted = entries();
    std::sort(sorted.begin(), sorted.end());
    std::sort(added.begin(), added.end());
    EXPECT_EQ(sorted, added);
}

// --- the order ----------------------------------------------------------------------------------------------

TEST_F(MarkerIndexTest, SortingDropsMarkersWithoutGraphicAndRepeatedEntries)
{
    zel_XConnectionMarker* a = marker(1, 0);
    zel_XConnectionMarker* b = marker(2, 0);
    zel_XConnectionMarker* c = marker(3, 0);
    for (zel_XConnectionMarker* m : {c, a, b, a, c})
        ASSERT_EQ(index.addMarker(m), 1);
    b->objectGraphic()->removeSubObject(b, 0x400);
    ASSERT_EQ(b->objectGraphic(), nullptr);
    ASSERT_EQ(index.markerCount(), 5);
    ASSERT_EQ(index.sortMarkerIndex(), 1);
    EXPECT_EQ(entries(), (std::vector<zel_XConnectionMarker*>{a, c}));
}

TEST_F(MarkerIndexTest, MarkersAreOrderedByXThenYThenZ)
{
    zel_XConnectionMarker* low = marker(1, 9, 9);
    zel_XConnectionMarker* middle = marker(2, 1, 5);
    zel_XConnectionMarker* middleHigher = marker(2, 1, 6);
    zel_XConnectionMarker* middleAbove = marker(2, 3, 0);
    zel_XConnectionMarker* high = marker(5, -4, 0);
    for (zel_XConnectionMarker* m : {high, middleAbove, low, middleHigher, middle})
        index.addMarker(m);
    ASSERT_EQ(index.sortMarkerIndex(), 1);
    EXPECT_EQ(entries(), (std::vector<zel_XConnectionMarker*>{low, middle, middleHigher, middleAbove, high}));
}

// Symbols stacked in a column share their x coordinate up to rounding noise; sorted by the exact coordinates
// a marker of the next row would come between two markers that meet, and they would not be found together.
TEST_F(MarkerIndexTest, MarkersThatAgreeWithinTheToleranceStandTogetherDespiteRoundingNoise)
{
    zel_XConnectionMarker* a = marker(100.0, 5.0);
    zel_XConnectionMarker* other = marker(100.0, 10.0);
    zel_XConnectionMarker* b = marker(100.00000001, 5.0);
    zel_XConnectionMarker* c = marker(99.99995, 5.00003);
    for (zel_XConnectionMarker* m : {a, other, b, c})
        index.addMarker(m);
    ASSERT_EQ(index.sortMarkerIndex(), 1);
    const auto found = runs();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(std::set<zel_XConnectionMarker*>(found[0].begin(), found[0].end()),
              (std::set<zel_XConnectionMarker*>{a, b, c}));
    EXPECT_EQ(found[1], std::vector<zel_XConnectionMarker*>{other});
}

// Many meeting points on a grid of columns and rows, each with a few markers jittered within the tolerance,
// entered in a random order: every point is one run of the sorted index, found by its position and by each
// of its markers.
TEST_F(MarkerIndexTest, EveryMeetingPointIsOneRunFoundByPointAndByMarker)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> jitter(-3e-5, 3e-5);
    std::uniform_int_distribution<int> members(1, 4);
    struct Point {
        double x, y, z;
        std::vector<zel_XConnectionMarker*> markers;
    };
    std::vector<Point> points;
    std::vector<zel_XConnectionMarker*> all;
    for (int column = 0; column < 12; ++column)
        for (int row = 0; row < 12; ++row) {
            if ((column * 7 + row * 3) % 5 == 0)
                continue;
            Point p{column * 25.0, row * 12.5, (row % 3) * 2.0, {}};
            for (int k = members(random); k > 0; --k) {
                p.markers.push_back(marker(p.x + jitter(random), p.y + jitter(random), p.z + jitter(random)));
                all.push_back(p.markers.back());
            }
            points.push_back(p);
        }
    std::shuffle(all.begin(), all.end(), random);
    for (zel_XConnectionMarker* m : all)
        ASSERT_EQ(index.addMarker(m), 1);
    ASSERT_EQ(index.sortMarkerIndex(), 1);
    ASSERT_EQ(index.markerCount(), int32_t(all.size()));
    EXPECT_EQ(runs().size(), points.size());

    for (const Point& p : points) {
        int32_t first = -1;
        ASSERT_EQ(index.findMarkerAt(zel_Point(p.x, p.y, p.z), first, 0), 1);
        std::set<zel_XConnectionMarker*> run;
        for (int32_t i = first; i < first + int32_t(p.markers.size()); ++i)
            run.insert(index.markerAt(i));
        EXPECT_EQ(run, std::set<zel_XConnectionMarker*>(p.markers.begin(), p.markers.end()))
            << "the point's markers follow its first position";
        if (first > 0) {
            EXPECT_NE(index.markerAt(first - 1)->compareOriginToPoint(zel_Point(p.x, p.y, p.z)), 0)
                << "the first of them is found";
        }
        for (zel_XConnectionMarker* m : p.markers) {
            int32_t at = -1;
            ASSERT_EQ(index.indexOfMarker(m, at, 0), 1);
            EXPECT_EQ(index.markerAt(at), m);
        }
    }
    // Between the points: nothing there, and the place where it would go.
    int32_t place = -1;
    EXPECT_EQ(index.findMarkerAt(zel_Point(12.5, 6.0, 0), place, 0), 2);
    EXPECT_GE(place, 0);
    EXPECT_LE(place, index.markerCount());
}

// Coordinates 0.00005 apart chain into each other: no two of them sort as equal in one comparison and apart
// in another. The sort keeps every marker and each one is still found at its own point.
TEST_F(MarkerIndexTest, ChainedAndUnreadableCoordinatesSortWithoutLosingAMarker)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> row(0, 20);
    std::vector<zel_XConnectionMarker*> all;
    for (int i = 0; i < 400; ++i)
        all.push_back(marker(i * 0.00005, row(random) * 0.00007, (i % 3) * 0.00004));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    all.push_back(marker(nan, 1, 0));
    all.push_back(marker(3, nan, 0));
    std::shuffle(all.begin(), all.end(), random);
    for (zel_XConnectionMarker* m : all)
        ASSERT_EQ(index.addMarker(m), 1);
    ASSERT_EQ(index.sortMarkerIndex(), 1);

    std::vector<zel_XConnectionMarker*> kept = entries();
    std::sort(kept.begin(), kept.end());
    std::vector<zel_XConnectionMarker*> expected = all;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected);
    for (zel_XConnectionMarker* m : all) {
        const zel_Point& at = m->storedOrigin();
        if (std::isnan(at.x()) || std::isnan(at.y()))
            continue;
        int32_t position = -1;
        ASSERT_EQ(index.findMarkerAt(at, position, 0), 1);
        EXPECT_EQ(index.markerAt(position)->compareOriginToPoint(at), 0);
    }
}

// --- searching ----------------------------------------------------------------------------------------------

TEST_F(MarkerIndexTest, TheSearchByPointStartsWhereItIsToldAndGivesTheFirstMarkerThere)
{
    zel_XConnectionMarker* before = marker(1, 0);
    zel_XConnectionMarker* first = marker(2, 0);
    zel_XConnectionMarker* second = marker(2.00003, 0);
    zel_XConnectionMarker* after = marker(3, 0);
    for (zel_XConnectionMarker* m : {after, second, before, first})
        index.addMarker(m);
    ASSERT_EQ(index.sortMarkerIndex(), 1);
    ASSERT_EQ(entries(), (std::vector<zel_XConnectionMarker*>{before, first, second, after}));

    struct Case {
        const char* title;
        zel_Point point;
        int32_t start;
        int result;
        int32_t position;
    } cases[] = {
        {"the first of two at the point", zel_Point(2.00001, 0, 0), 0, 1, 1},
        {"a negative start counts as 0", zel_Point(2, 0, 0), -5, 1, 1},
        {"starting at the second", zel_Point(2, 0, 0), 2, 1, 2},
        {"starting behind them", zel_Point(2, 0, 0), 3, 2, 3},
        {"nothing there: the insertion place", zel_Point(2.5, 0, 0), 0, 2, 3},
        {"below everything", zel_Point(-1, 0, 0), 0, 2, 0},
        {"above everything", zel_Point(9, 0, 0), 0, 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        int32_t position = -7;
        EXPECT_EQ(index.findMarkerAt(c.point, position, c.start), c.result);
        EXPECT_EQ(position, c.position);
    }
    int32_t untouched = -7;
    EXPECT_EQ(index.findMarkerAt(zel_Point(2, 0, 0), untouched, 4), 0) << "start at the count";
    EXPECT_EQ(untouched, -7);
}

TEST_F(MarkerIndexTest, TheSearchByMarkerLooksFromTheStartOnward)
{
    zel_XConnectionMarker* a = marker(1, 0);
    zel_XConnectionMarker* b = marker(2, 0);
    zel_XConnectionMarker* absent = marker(3, 0);
    index.addMarker(a);
    index.addMarker(b);
    for (bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "as entered");
        if (sorted) {
            ASSERT_EQ(index.sortMarkerIndex(), 1);
        }
        int32_t position = 9;
        EXPECT_EQ(index.indexOfMarker(b, position, 0), 1);
        EXPECT_EQ(position, 1);
        EXPECT_EQ(index.indexOfMarker(b, position, -3), 1);
        EXPECT_EQ(position, 1);
        EXPECT_EQ(index.indexOfMarker(a, position, 1), 0);
        EXPECT_EQ(position, -1);
        EXPECT_EQ(index.indexOfMarker(absent, position, 0), 0);
        EXPECT_EQ(position, -1);
        EXPECT_EQ(index.indexOfMarker(nullptr, position, 0), 0);
    }
}

TEST_F(MarkerIndexTest, RemovingKeepsTheOrderOfTheRest)
{
    std::vector<zel_XConnectionMarker*> list;
    for (int i = 0; i < 5; ++i) {
        list.push_back(marker(i, 0));
        index.addMarker(list.back());
    }
    ASSERT_EQ(index.sortMarkerIndex(), 1);
    EXPECT_EQ(index.removeMarkerAt(-1), 0);
    EXPECT_EQ(index.removeMarkerAt(5), 0);
    EXPECT_EQ(index.removeMarkerAt(1), 1);
    EXPECT_EQ(index.removeMarker(list[3]), 1);
    EXPECT_EQ(index.removeMarker(list[3]), 0) << "gone already";
    EXPECT_EQ(entries(), (std::vector<zel_XConnectionMarker*>{list[0], list[2], list[4]}));
    EXPECT_TRUE(index.isMarkerIndexSorted());
    // The searches still answer from the shortened index.
    int32_t position = -1;
    EXPECT_EQ(index.findMarkerAt(zel_Point(4, 0, 0), position, 0), 1);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(index.indexOfMarker(list[4], position, 0), 1);
    EXPECT_EQ(position, 2);
}

// The search by marker answers from where each marker stands, through any mix of removals and entries.
TEST_F(MarkerIndexTest, TheSearchByMarkerFollowsRemovalsAndEntries)
{
    std::vector<zel_XConnectionMarker*> all;
    for (int i = 0; i < 300; ++i) {
        all.push_back(marker(i % 17, i / 17));
        index.addMarker(all.back());
    }
    ASSERT_EQ(index.sortMarkerIndex(), 1);
    std::set<zel_XConnectionMarker*> removed;
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<zel_XConnectionMarker*> now = entries();
        for (zel_XConnectionMarker* m : all) {
            int32_t position = -1;
            const auto at = std::find(now.begin(), now.end(), m);
            if (at == now.end()) {
                EXPECT_EQ(index.indexOfMarker(m, position, 0), 0);
                continue;
            }
            ASSERT_EQ(index.indexOfMarker(m, position, 0), 1);
            EXPECT_EQ(position, int32_t(at - now.begin()));
        }
    };
    for (int round = 0; round < 120; ++round) {
        zel_XConnectionMarker* victim = all[std::size_t(round * 7 % 300)];
        if (round % 2) {
            int32_t position = -1;
            if (index.indexOfMarker(victim, position, 0))
                index.removeMarkerAt(position);
        } else {
            index.removeMarker(victim);
        }
        removed.insert(victim);
        if (round % 10 == 0) {
            all.push_back(marker(99, round));
            index.addMarker(all.back());
        }
        if (round == 3 || round == 119)
            check(round == 3 ? "after a few changes" : "after many changes");
    }
    EXPECT_EQ(index.markerCount(), int32_t(all.size() - removed.size()));
}

TEST_F(MarkerIndexTest, PointsInABoxAndPointComparison)
{
    const zel_Point low(0.99, 0.5, 0);
    const zel_Point high(1.01, 1.5, 0);
    std::vector<zel_XConnectionMarker*> column;
    for (double y : {0.0, 1.0, 2.0}) {
        column.push_back(marker(1, y));
        index.addMarker(column.back());
    }
    ASSERT_EQ(index.sortMarkerIndex(), 1);
    std::vector<zel_XConnectionMarker*> inside;
    for (zel_XConnectionMarker* m : entries())
        if (ConnectionPointUtil::pointInBox(low, high, m->storedOrigin()))
            inside.push_back(m);
    EXPECT_EQ(inside, std::vector<zel_XConnectionMarker*>{column[1]});
    EXPECT_TRUE(ConnectionPointUtil::pointInBox(low, high, zel_Point(1.01009, 1.50009, 7))) << "z is not asked";
    EXPECT_FALSE(ConnectionPointUtil::pointInBox(low, high, zel_Point(1.0102, 1, 0)));

    EXPECT_EQ(ConnectionPointUtil::comparePoints(zel_Point(1, 2, 3), zel_Point(1.00009, 1.99991, 3.00009)), 0);
    EXPECT_EQ(ConnectionPointUtil::comparePoints(zel_Point(1, 2, 3), zel_Point(1.0002, 0, 0)), -1);
    EXPECT_EQ(ConnectionPointUtil::comparePoints(zel_Point(1, 2, 3), zel_Point(1, 2, 2.9)), 1);
}

// --- filling the index --------------------------------------------------------------------------------------

TEST_F(MarkerIndexTest, FillingTakesTheCollectionsMarkersOnly)
{
    zel_XConnectionMarker* a = marker(2, 0);
    zel_XConnectionMarker* b = marker(1, 0);
    zel_XObjectGraphic* graphic = symbol();
    auto* line = make<zel_XConnection>();
    vc_Collection<zel_XCadObject> objects;
    for (zel_XCadObject* o : std::initializer_list<zel_XCadObject*>{a, graphic, nullptr, line, b})
        objects.append(o);
    index.addMarker(marker(5, 5));  // emptied first
    EXPECT_EQ(index.fillMarkerIndex(objects, true), 1);
    EXPECT_TRUE(index.isMarkerIndexSorted());
    EXPECT_EQ(entries(), (std::vector<zel_XConnectionMarker*>{b, a}));
}

TEST_F(MarkerIndexTest, ADrawingsMarkersAreIndexedAndA3dDrawingLeavesLockedObjectsOut)
{
    for (bool threeD : {false, true}) {
        SCOPED_TRACE(threeD ? "3D drawing" : "2D drawing");
        zel_CadDrawing* d = drawing(threeD);
        zel_WorldObject* locked = nullptr;
        zel_XObjectGraphic* lockedGraphic = symbol(&locked);
        locked->set3dLocked(true);
        zel_XConnectionMarker* free = marker(1, 0);
        zel_XConnectionMarker* ofLocked = marker(2, 0, 0, lockedGraphic);
        zel_XObjectGraphic* graphic = symbol();
        for (zel_XCadObject* o : std::initializer_list<zel_XCadObject*>{ofLocked, free, graphic})
            d->addXCadObject(o);
        index.addMarker(marker(9, 9));
        EXPECT_EQ(index.indexDrawingMarkers(d, true), 1);
        EXPECT_TRUE(index.isMarkerIndexSorted());
        if (threeD)
            EXPECT_EQ(entries(), std::vector<zel_XConnectionMarker*>{free});
        else
            EXPECT_EQ(entries(), (std::vector<zel_XConnectionMarker*>{free, ofLocked}));
    }
    EXPECT_EQ(index.indexDrawingMarkers(nullptr, true), 0);
}

TEST_F(MarkerIndexTest, AChangedMarkerBringsEveryMarkerOfItsPointIntoTheGroups)
{
    zel_CadDrawing* d = drawing(false);
    zel_XConnectionMarker* changed = marker(1, 1);
    zel_XConnectionMarker* partner = marker(1.00002, 1);
    zel_XConnectionMarker* third = marker(1, 0.99999);
    zel_XConnectionMarker* quietA = marker(5, 5);
    zel_XConnectionMarker* quietB = marker(5, 5);
    zel_XConnectionMarker* alone = marker(8, 0);
    for (zel_XConnectionMarker* m : {changed, partner, third, quietA, quietB, alone}) {
        m->setConnectionChanged(false);
        d->addXCadObject(m);
    }
    changed->setConnectionChanged(true);
    alone->setConnectionChanged(true);

    vc_Collection<zel_XCadObject> graphics;
    vc_Collection<zel_XConnectionMarker> groups;
    groups.append(quietA);
    EXPECT_EQ(index.collectChangedMarkerGroups(d, graphics, groups), 1);
    EXPECT_EQ(groups.count(), 1u) << "an empty collection changes nothing";

    graphics.append(changed);
    EXPECT_EQ(index.collectChangedMarkerGroups(nullptr, graphics, groups), 0);
    EXPECT_EQ(index.collectChangedMarkerGroups(d, graphics, groups), 1);
    std::set<zel_XConnectionMarker*> found;
    for (uint32_t i = 0; i < groups.count(); ++i)
        found.insert(groups.at(i));
    EXPECT_EQ(found, (std::set<zel_XConnectionMarker*>{changed, partner, third, alone}));
    EXPECT_EQ(groups.count(), 4u);
    EXPECT_TRUE(partner->isConnectionChanged());
    EXPECT_TRUE(third->isConnectionChanged());
    EXPECT_FALSE(quietA->isConnectionChanged());
    EXPECT_FALSE(quietB->isConnectionChanged());
}

}  // namespace marker_index_test
}  // namespace
}  // namespace projecttest
