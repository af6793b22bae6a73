// The drawing reference list on stored graphics and drawings: a record's
// placement and areas read from a CAD host (a stand-in host: the system has
// none), the list's queries, which records it keeps and deletes, and the
// CAD-side objects a drawing hands out.

#include "db_test_support.h"
#include "schema_fixture.h"

#include "PLink.h"

#include "CadEntityInterface.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_UtilityContext.h"
#include "vc_Collection.h"
#include "vskr_XRefData.h"
#include "zel_Angle.h"
#include "zel_CadDrawing.h"
#include "zel_Line.h"
#include "zel_Point.h"
#include "zel_PolyLine.h"
#include "zel_UcString.h"
#include "zel_XAssignArea.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include "vc_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using schematest::newPersistent;
using ::testing::ElementsAre;

const auto kHandles = SCHEMA_MEMBER(zel_XCadObject, pHandles);
const auto kOrigin = SCHEMA_MEMBER(zel_XCadObject, pOrigin);
const auto kDrawingObjects = SCHEMA_MEMBER(zel_CadDrawing, pXCadObjects);
const auto kOptions = SCHEMA_MEMBER(zel_PropertyObject, pOptions);

// A square polyline with the given side, lower left corner at the origin.
zel_PolyLine* square(double side)
{
    auto* outline = new zel_PolyLine;
    const double corners[5][2] = {{0, 0}, {side, 0}, {side, side}, {0, side}, {0, 0}};
    for (int i = 0; i < 4; ++i)
        outline->append(new zel_Line(zel_Point(corners[i][0], corners[i][1], 0),
                                     zel_Point(corners[i + 1][0], corners[i + 1][1], 0)));
    return outline;
}

// The CAD host's entity interface as a host would answer, by handle.
class HostEntities : public CadEntityInterface {
public:
    struct Placement {
        double scale[3] = {1, 1, 1};
        double rotation = 0;
        double insertion[3] = {0, 0, 0};
        bool scaleAnswers = true;
        bool rotationAnswers = true;
        bool insertionAnswers = true;
    };
    struct Area {
        zel_XAssignArea* area;
        double side;
    };

    int getScaleFactors(const zel_UcString& handle, double& x, double& y, double& z) override
    {
        asked.push_back("scale " + text(handle));
        const Placement& p = placement;
        x = p.scale[0];
        y = p.scale[1];
        z = p.scale[2];
        return p.scaleAnswers;
    }
    int getRotation(const zel_UcString& handle, zel_Angle& angle) override
    {
        asked.push_back("rotation " + text(handle));
        angle = placement.rotation;
        return placement.rotationAnswers;
    }
    int getInsertionPoint(const zel_UcString& handle, zel_Point& point) override
    {
        asked.push_back("insertion " + text(handle));
        point = zel_Point(placement.insertion[0], placement.insertion[1], placement.insertion[2]);
        return placement.insertionAnswers;
    }
    int getAssignAreas(const zel_UcString& handle, vc_Collection<zel_PolyLine>& boundaries,
                       vc_Collection<zel_XAssignArea>& found) override
    {
        asked.push_back("areas " + text(handle));
        for (const Area& a : areas) {
            found.append(a.area);
            boundaries.append(square(a.side));
        }
        for (int i = 0; i < extraBoundaries; ++i)
            boundaries.append(square(1));
        return areasAnswer;
    }

    static std::string text(const zel_UcString& handle)
    {
        std::string out;
        for (const wchar_t* c = handle.asWChar(); *c; ++c)
            out += char(*c);
        return out;
    }

    Placement placement;
    std::vector<Area> areas;
    int extraBoundaries = 0;
    int areasAnswer = 1;
    std::vector<std::string> asked;
};

class XRefListTest : public dbtest::SessionTest {
protected:
    void TearDown() override
    {
        ow_UtilityContext::instance().setCadEntityInterface(nullptr);
        SessionTest::TearDown();
    }

    void attachHost() { ow_UtilityContext::instance().setCadEntityInterface(&host); }

    static zel_XObjectGraphic* graphic(const char* handles)
    {
        auto* g = newPersistent<zel_XObjectGraphic>();
        (g->*kHandles).assign(handles);
        return g;
    }
    // A record the cross-reference services added for a new reference graphic of a new drawing.
    static vskr_XRefData* record(unsigned char inUse = 1, const char* handles = "R1")
    {
        auto* r = new vskr_XRefData;
        r->m_graphic = graphic(handles);
        r->m_drawing = newPersistent<zel_CadDrawing>();
        r->m_inUse = inUse;
        return r;
    }
    // Moved into a delete pool: no longer a usable object for the database object.
    static void discard(zel_PropertyObject* object) { object->*kOptions |= 0x10000; }

    HostEntities host;
};

// --- one record ------------------------------------------------------------------------------------------

TEST_F(XRefListTest, NewRecordIsEmptyAndUntransformedAndResetClearsIt)
{
    vskr_XRefData r;
    EXPECT_EQ(r.m_graphic, nullptr);
    EXPECT_EQ(r.m_drawing, nullptr);
    EXPECT_EQ(r.m_areas, nullptr);
    EXPECT_EQ(r.m_areaCount, 0);
    EXPECT_EQ(r.m_inUse, 0);
    EXPECT_EQ(r.m_untransformed, 1);
    EXPECT_FALSE(r.isValid());
    EXPECT_FALSE(r.isUntransformed());

    std::unique_ptr<vskr_XRefData> made(record());
    attachHost();
    host.areas = {{newPersistent<zel_XAssignArea>(), 2}};
    ASSERT_EQ(made->compute(), 2);
    made->reset();
    EXPECT_EQ(made->m_graphic, nullptr);
    EXPECT_EQ(made->m_drawing, nullptr);
    EXPECT_EQ(made->m_areas, nullptr);
    EXPECT_EQ(made->m_areaCount, 0);
    EXPECT_EQ(made->m_inUse, 0);
    EXPECT_EQ(made->m_untransformed, 0);
}

TEST_F(XRefListTest, ARecordIsValidWhileBothItsObjectsCanBeRead)
{
    std::unique_ptr<vskr_XRefData> r(record());
    EXPECT_TRUE(r->isValid());
    EXPECT_TRUE(r->isUntransformed());
    discard(r->m_drawing);
    EXPECT_FALSE(r->isValid());
    EXPECT_FALSE(r->isUntransformed());
    std::unique_ptr<vskr_XRefData> other(record());
    discard(other->m_graphic);
    EXPECT_FALSE(other->isValid());
}

TEST_F(XRefListTest, WithoutHostComputeReadsNothingAndKeepsTheAreas)
{
    std::unique_ptr<vskr_XRefData> r(record());
    attachHost();
    zel_XAssignArea* area = newPersistent<zel_XAssignArea>();
    host.areas = {{area, 3}};
    ASSERT_EQ(r->compute(), 2);
    ow_UtilityContext::instance().setCadEntityInterface(nullptr);
    r->m_untransformed = 1;

    EXPECT_EQ(r->compute(), 0);
    EXPECT_EQ(r->m_untransformed, 0);
    ASSERT_EQ(r->m_areaCount, 1);
    EXPECT_EQ(r->m_areas[0].m_area, area);
    EXPECT_DOUBLE_EQ(r->m_areas[0].m_size, 9.0);
}

TEST_F(XRefListTest, AnInvalidRecordAsksTheHostNothing)
{
    std::unique_ptr<vskr_XRefData> r(record());
    discard(r->m_graphic);
    attachHost();
    EXPECT_EQ(r->compute(), 0);
    EXPECT_EQ(r->m_untransformed, 0);
    EXPECT_TRUE(host.asked.empty());
}

struct PlacementCase {
    const char* name;
    HostEntities::Placement placement;
    unsigned char untransformed;
    std::vector<std::string> asked;
};

class XRefPlacementTest : public XRefListTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(XRefPlacementTest, OnlyScaleOneNoRotationAndTheOriginAreUntransformed)
{
    const PlacementCase& c = GetParam();
    std::unique_ptr<vskr_XRefData> r(record(1, "5F;60"));
    attachHost();
    host.placement = c.placement;
    r->m_untransformed = c.untransformed ? 0 : 1;
    // The areas are read whatever the placement gave.
    EXPECT_EQ(r->compute(), 2);
    EXPECT_EQ(r->m_untransformed, c.untransformed);
    EXPECT_EQ(r->isUntransformed(), c.untransformed == 1);
    EXPECT_EQ(host.asked, c.asked);
}

HostEntities::Placement placed(double sx, double sy, double sz, double rotation, double x, double y, double z)
{
    HostEntities::Placement p;
    p.scale[0] = sx;
    p.scale[1] = sy;
    p.scale[2] = sz;
    p.rotation = rotation;
    p.insertion[0] = x;
    p.insertion[1] = y;
    p.insertion[2] = z;
    return p;
}

HostEntities::Placement refusing(bool scale, bool rotation, bool insertion)
{
    HostEntities::Placement p;
    p.scaleAnswers = scale;
    p.rotationAnswers = rotation;
    p.insertionAnswers = insertion;
    return p;
}

const std::vector<std::string> kAllAsked = {"scale 5F", "rotation 5F", "insertion 5F", "areas 5F"};

INSTANTIATE_TEST_SUITE_P(
    Placements, XRefPlacementTest,
    ::testing::Values(
        PlacementCase{"AsIs", placed(1, 1, 1, 0, 0, 0, 0), 1, kAllAsked},
        PlacementCase{"WithinTolerance", placed(1 + 1e-11, 1, 1 - 1e-11, 1e-11, 1e-11, 0, 0), 1, kAllAsked},
        PlacementCase{"ScaledX", placed(1.0000001, 1, 1, 0, 0, 0, 0), 0, kAllAsked},
        PlacementCase{"ScaledZ", placed(1, 1, 2, 0, 0, 0, 0), 0, kAllAsked},
        PlacementCase{"Rotated", placed(1, 1, 1, 1e-9, 0, 0, 0), 0, kAllAsked},
        PlacementCase{"InsertedAbove", placed(1, 1, 1, 0, 0, 0, 1e-9), 0, kAllAsked},
        PlacementCase{"InsertedAside", placed(1, 1, 1, 0, -5, 0, 0), 0, kAllAsked},
        PlacementCase{"NoScale", refusing(false, true, true), 0, {"scale 5F", "areas 5F"}},
        PlacementCase{"NoRotation", refusing(true, false, true), 0, {"scale 5F", "rotation 5F", "areas 5F"}},
        PlacementCase{"NoInsertion", refusing(true, true, false), 0, kAllAsked}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST_F(XRefListTest, ComputeTakesTheAreasWithTheirBoundariesAndSizes)
{
    std::unique_ptr<vskr_XRefData> r(record());
    attachHost();
    zel_XAssignArea* first = newPersistent<zel_XAssignArea>();
    zel_XAssignArea* second = newPersistent<zel_XAssignArea>();
    host.areas = {{first, 2}, {second, 3}};
    ASSERT_EQ(r->compute(), 2);
    ASSERT_EQ(r->m_areaCount, 2);
    EXPECT_EQ(r->m_areas[0].m_area, first);
    EXPECT_EQ(r->m_areas[1].m_area, second);
    EXPECT_DOUBLE_EQ(r->m_areas[0].m_size, 4.0);
    EXPECT_DOUBLE_EQ(r->m_areas[1].m_size, 9.0);
    EXPECT_EQ(r->m_areas[0].m_owner, r.get());
    EXPECT_EQ(r->m_areas[1].m_owner, r.get());
    ASSERT_NE(r->m_areas[0].m_boundary, nullptr);
    EXPECT_EQ(r->m_areas[0].m_boundary->segmentCount(), 4);

    // Read anew: the old boundaries go, the new ones come (the sanitizer sees any leak or double delete).
    host.areas = {{second, 1}};
    ASSERT_EQ(r->compute(), 2);
    ASSERT_EQ(r->m_areaCount, 1);
    EXPECT_EQ(r->m_areas[0].m_area, second);
    EXPECT_DOUBLE_EQ(r->m_areas[0].m_size, 1.0);

    // None: no array at all.
    host.areas.clear();
    ASSERT_EQ(r->compute(), 2);
    EXPECT_EQ(r->m_areaCount, 0);
    EXPECT_EQ(r->m_areas, nullptr);
}

TEST_F(XRefListTest, AFailedAreaQueryOrAllocationKeepsTheOldAreas)
{
    std::unique_ptr<vskr_XRefData> r(record());
    attachHost();
    zel_XAssignArea* kept = newPersistent<zel_XAssignArea>();
    host.areas = {{kept, 2}};
    ASSERT_EQ(r->compute(), 2);
    const vskr_XRefArea* before = r->m_areas;

    // The host answers no, after handing over boundaries: they are released.
    host.areas = {{newPersistent<zel_XAssignArea>(), 5}};
    host.areasAnswer = 0;
    EXPECT_EQ(r->compute(), 0);
    EXPECT_EQ(r->m_areas, before);
    ASSERT_EQ(r->m_areaCount, 1);
    EXPECT_EQ(r->m_areas[0].m_area, kept);
    EXPECT_DOUBLE_EQ(r->m_areas[0].m_size, 4.0);

    // The array for the new areas cannot be had. It is the last heap request
    // of a compute that reads areas: count them once, then refuse that one.
    host.areasAnswer = 1;
    host.areas = {{kept, 2}};
    unsigned long requests = 0;
    {
        vc_test::HeapWatch watch;
        ASSERT_EQ(r->compute(), 2);
        requests = watch.requests();
    }
    ASSERT_GT(requests, 0u);
    host.areas = {{newPersistent<zel_XAssignArea>(), 7}};
    {
        vc_test::RefuseHeapRequest refuse(long(requests) - 1);
        EXPECT_EQ(r->compute(), 0);
        EXPECT_TRUE(refuse.refused());
    }
    ASSERT_EQ(r->m_areaCount, 1);
    EXPECT_EQ(r->m_areas[0].m_area, kept);
    EXPECT_DOUBLE_EQ(r->m_areas[0].m_size, 4.0);

    // A boundary the host gave without an area is released too.
    host.extraBoundaries = 2;
    EXPECT_EQ(r->compute(), 2);
    EXPECT_EQ(r->m_areaCount, 1);
}

// --- the list --------------------------------------------------------------------------------------------

TEST_F(XRefListTest, PurgeDropsNullSlotsAndDeletesRecordsThatAreNoLongerValid)
{
    vskr_XRefList list;
    vskr_XRefData* kept1 = list.append(record());
    list.append(nullptr);
    vskr_XRefData* gone1 = list.append(record());
    vskr_XRefData* kept2 = list.append(record(0));
    vskr_XRefData* gone2 = list.append(record());
    discard(gone1->m_drawing);
    discard(gone2->m_graphic);
    list.purge();
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.at(0), kept1);
    EXPECT_EQ(list.at(1), kept2);
}

TEST_F(XRefListTest, RecomputeComputesTheRecordsOfTheGivenGraphicsOnly)
{
    vskr_XRefList list;
    vskr_XRefData* a = list.append(record(1, "A"));
    vskr_XRefData* b = list.append(record(1, "B"));
    vskr_XRefData* invalid = list.append(record(1, "C"));
    discard(invalid->m_drawing);
    attachHost();
    host.areas = {{newPersistent<zel_XAssignArea>(), 2}};

    vc_Collection<zel_XCadObject> unrelated;
    unrelated.append(graphic("Z"));
    EXPECT_EQ(list.recompute(unrelated), 1);
    EXPECT_TRUE(host.asked.empty());
    EXPECT_EQ(list.count(), 2u);  // purged all the same

    vc_Collection<zel_XCadObject> graphics;
    graphics.append(b->m_graphic);
    EXPECT_EQ(list.recompute(graphics), 2);
    EXPECT_EQ(b->m_areaCount, 1);
    EXPECT_EQ(a->m_areaCount, 0);
    EXPECT_THAT(host.asked, ElementsAre("scale B", "rotation B", "insertion B", "areas B"));

    // A host that reads no areas: every compute gave 0.
    host.areasAnswer = 0;
    EXPECT_EQ(list.recompute(graphics), 1);
}

TEST_F(XRefListTest, AreasOfRecordsInUseAreCountedAndCopiedInListOrder)
{
    vskr_XRefList list;
    EXPECT_EQ(list.areaCount(), 0);
    vskr_XRefArea none[1] = {};
    EXPECT_EQ(list.copyAreas(none), 0);

    attachHost();
    zel_XAssignArea* areas[4] = {newPersistent<zel_XAssignArea>(), newPersistent<zel_XAssignArea>(),
                                 newPersistent<zel_XAssignArea>(), newPersistent<zel_XAssignArea>()};
    vskr_XRefData* first = list.append(record());
    host.areas = {{areas[0], 1}, {areas[1], 2}};
    ASSERT_EQ(first->compute(), 2);
    vskr_XRefData* unused = list.append(record(0));
    host.areas = {{areas[2], 3}};
    ASSERT_EQ(unused->compute(), 2);
    vskr_XRefData* last = list.append(record());
    host.areas = {{areas[3], 4}};
    ASSERT_EQ(last->compute(), 2);

    ASSERT_EQ(list.areaCount(), 3);
    std::vector<vskr_XRefArea> copied(3);
    EXPECT_EQ(list.copyAreas(copied.data()), 3);
    EXPECT_EQ(copied[0].m_area, areas[0]);
    EXPECT_EQ(copied[1].m_area, areas[1]);
    EXPECT_EQ(copied[2].m_area, areas[3]);
    EXPECT_EQ(copied[2].m_owner, last);
    EXPECT_EQ(copied[2].m_boundary, last->m_areas[0].m_boundary);  // shared, still the record's
}

TEST_F(XRefListTest, LookupsByDrawing)
{
    vskr_XRefList list;
    vskr_XRefData* unused = list.append(record(0, "U1"));
    vskr_XRefData* first = list.append(record(1, "H1;H2"));
    vskr_XRefData* invalid = list.append(record(1, "I1"));
    discard(invalid->m_graphic);
    auto* elsewhere = newPersistent<zel_CadDrawing>();

    zel_UcString handle(L"stale");
    EXPECT_EQ(list.referenceHandle(first->m_drawing, handle), 1);
    EXPECT_EQ(std::wstring(handle.asWChar()), L"H1");
    // Neither use nor readability is asked.
    EXPECT_EQ(list.referenceHandle(unused->m_drawing, handle), 1);
    EXPECT_EQ(std::wstring(handle.asWChar()), L"U1");
    EXPECT_EQ(list.referenceHandle(elsewhere, handle), 0);
    EXPECT_EQ(handle.length(), 0);

    EXPECT_TRUE(list.containsDrawing(unused->m_drawing));
    EXPECT_TRUE(list.containsDrawing(invalid->m_drawing));
    EXPECT_FALSE(list.containsDrawing(elsewhere));
    EXPECT_FALSE(list.containsDrawing(nullptr));

    EXPECT_EQ(list.findValid(first->m_drawing), first);
    EXPECT_EQ(list.findValid(unused->m_drawing), nullptr);
    EXPECT_EQ(list.findValid(invalid->m_drawing), nullptr);
    EXPECT_EQ(list.findValid(elsewhere), nullptr);
}

TEST_F(XRefListTest, ValidReferencesAreListedButStayTheSourcesRecords)
{
    vskr_XRefList list;
    list.append(record(0));
    vskr_XRefData* a = list.append(record());
    vskr_XRefData* invalid = list.append(record());
    vskr_XRefData* b = list.append(record());
    discard(invalid->m_drawing);

    vc_Collection<vskr_XRefData> target;
    target.append(invalid);  // emptied first, not deleted
    EXPECT_EQ(list.validReferences(target), 4u);
    ASSERT_EQ(target.count(), 2u);
    EXPECT_EQ(target.at(0), a);
    EXPECT_EQ(target.at(1), b);
    EXPECT_EQ(list.count(), 4u);
}

TEST_F(XRefListTest, RemoveDrawingDeletesTheFirstRecordOfTheDrawingOnly)
{
    vskr_XRefList list;
    vskr_XRefData* a = list.append(record());
    vskr_XRefData* b = list.append(record());
    vskr_XRefData* twin = list.append(new vskr_XRefData);
    twin->m_drawing = b->m_drawing;

    EXPECT_EQ(list.removeDrawing(newPersistent<zel_CadDrawing>()), 0);
    EXPECT_EQ(list.count(), 3u);
    EXPECT_EQ(list.removeDrawing(b->m_drawing), 1);
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list.at(0), a);
    EXPECT_EQ(list.at(1), twin);
    EXPECT_EQ(list.removeDrawing(twin->m_drawing), 1);
    EXPECT_EQ(list.count(), 1u);
}

TEST_F(XRefListTest, DeleteAllAndTheListsEndReleaseRecordsAndBoundaries)
{
    attachHost();
    host.areas = {{newPersistent<zel_XAssignArea>(), 2}};
    {
        vskr_XRefList list;
        ASSERT_EQ(list.append(record())->compute(), 2);
        list.deleteAll();
        EXPECT_EQ(list.count(), 0u);
        ASSERT_EQ(list.append(record())->compute(), 2);
    }  // the sanitizer reports what the end of the list left behind

    vskr_XRefList* shared = ow_UtilityContext::instance().crossRefRecords();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, ow_UtilityContext::instance().crossRefRecords());
}

TEST_F(XRefListTest, ConnectionMarkersOfTheReferencedDrawingsThatCanBeRead)
{
    vskr_XRefList list;
    vskr_XRefData* shown = list.append(record());
    auto* drawing = static_cast<zel_CadDrawing*>(shown->m_drawing);
    auto* marker1 = newPersistent<zel_XConnectionMarker>();
    auto* marker2 = newPersistent<zel_XConnectionMarker>();
    auto* gone = newPersistent<zel_XConnectionMarker>();
    discard(gone);
    (drawing->*kDrawingObjects).add(marker1);
    (drawing->*kDrawingObjects).add(graphic("G"));
    (drawing->*kDrawingObjects).add(gone);
    (drawing->*kDrawingObjects).add(marker2);
    // A record not in use and a record whose drawing cannot be read give nothing.
    vskr_XRefData* unused = list.append(record(0));
    (static_cast<zel_CadDrawing*>(unused->m_drawing)->*kDrawingObjects).add(newPersistent<zel_XConnectionMarker>());
    vskr_XRefData* unreadable = list.append(record());
    (static_cast<zel_CadDrawing*>(unreadable->m_drawing)->*kDrawingObjects).add(newPersistent<zel_XConnectionMarker>());
    discard(unreadable->m_drawing);

    vc_Collection<zel_XConnectionMarker> markers;
    EXPECT_EQ(list.collectConnectionMarkers(markers), 1);
    // The drawing gives its objects from the last to the first.
    EXPECT_THAT(std::vector<zel_XConnectionMarker*>({markers.at(0), markers.at(1)}), ElementsAre(marker2, marker1));
    EXPECT_EQ(markers.count(), 2u);
}

// --- what the CAD-side objects give ----------------------------------------------------------------------

TEST_F(XRefListTest, TheFirstHandleIsTheTextBeforeTheFirstSeparator)
{
    struct Case {
        const char* handles;
        const wchar_t* first;
    };
    for (const Case& c : {Case{"", L""}, Case{"1A2", L"1A2"}, Case{"1A2;3B4;5C6", L"1A2"}, Case{";3B4", L""}}) {
        zel_XObjectGraphic* g = graphic(c.handles);
        zel_UcString handle(L"old");
        EXPECT_EQ(&g->getHandle(handle), &handle) << c.handles;
        EXPECT_EQ(std::wstring(handle.asWChar()), c.first) << c.handles;
    }
}

TEST_F(XRefListTest, TheStoredOriginIsReturnedAsItIs)
{
    zel_XObjectGraphic* g = graphic("H");
    g->*kOrigin = zel_Point(1.5, -2, 7);
    zel_Point& origin = g->storedOrigin();
    EXPECT_EQ(&origin, &(g->*kOrigin));
    EXPECT_TRUE(origin == zel_Point(1.5, -2, 7));
}

TEST_F(XRefListTest, ADrawingGivesItsObjectsLastFirstAndSkipsUnreadableEntries)
{
    auto* drawing = newPersistent<zel_CadDrawing>();
    zel_XObjectGraphic* a = graphic("A");
    zel_XObjectGraphic* b = graphic("B");
    (drawing->*kDrawingObjects).add(a);
    (drawing->*kDrawingObjects).add(b);
    // An entry whose object does not exist, as a broken store would hold it.
    const odb::Loid missing = PLink(b).loid() | 0xfffff;
    const_cast<PLinkVstr&>((drawing->*kDrawingObjects).links()).add(PLink::fromLoid(missing));

    vc_Collection<zel_XCadObject> objects;
    zel_XObjectGraphic* already = graphic("X");
    objects.append(already);
    drawing->getXCadObjects(objects);
    ASSERT_EQ(objects.count(), 3u);
    EXPECT_EQ(objects.at(0), already);
    EXPECT_EQ(objects.at(1), b);
    EXPECT_EQ(objects.at(2), a);
    EXPECT_THAT(errorFile(), ::testing::HasSubstr("( OCADDOC / "));
}

}  // namespace
