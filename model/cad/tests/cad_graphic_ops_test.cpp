// Object graphics and their markers at work on real databases: unnamed markers and the numbers of their
// external points, property transfer between plant object and drawing by the entry's assignments, copies
// through a pair map, the delete-pool step and the restore from its link actions, the consistency checks
// (which write nothing without repair), the sub-object walk and the markers by direction.

#include "project_test_support.h"

#include "FakeCadHost.h"
#include "RecordingConnections.h"

#include "ObjectPairMap.h"
#include "PClass.h"
#include "QBRDatabaseMgr.h"
#include "ow_Database.h"
#include "ow_DeletedSet.h"
#include "ow_GlobalContext.h"
#include "ow_GraphicEntry.h"
#include "ow_GraphicEntryManager.h"
#include "ow_KernelState.h"
#include "ow_UtilityContext.h"
#include "vc_Action.h"
#include "vc_Collection.h"
#include "vc_ValueCollection.h"
#include "zel_CadDrawing.h"
#include "zel_ConnectionPoint.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"
#include "zel_Property.h"
#include "zel_TokenString.h"
#include "zel_WorldObject.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace projecttest {
namespace {

struct EntryFields : ow_GraphicEntry {
    using ow_GraphicEntry::m_sAutoGraphicExchangePropName;
    using ow_GraphicEntry::pGraphicKey;
    using ow_GraphicEntry::pGraphicType;
};
struct KeyFields : zel_GraphicKey {
    using zel_GraphicKey::pReal;
    using zel_GraphicKey::pViewType;
};
struct MarkerLists : zel_XConnectionMarker {
    using zel_XConnectionMarker::pIndepConMark;
    static constexpr auto options = &MarkerLists::pOptions;
};

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

std::string valueOf(zel_PropertyObject* object, const wchar_t* name)
{
    zel_Property* value = object->getProperty(zel_UcString(name));
    if (!value)
        return "<none>";
    const std::string text = cadtest::narrow(value->value());
    object->deleteProperty(value);
    return text;
}

std::string nameOf(zel_PropertyObject* object)
{
    return object ? cadtest::narrow(object->name()) : "<none>";
}

std::vector<zel_XConnectionMarker*> markersOf(zel_XObjectGraphic* graphic)
{
    vc_Collection<zel_XConnectionMarker> markers;
    graphic->getConnectionMarkers(markers);
    std::vector<zel_XConnectionMarker*> list;
    for (std::uint32_t i = 0; i < markers.count(); ++i)
        list.push_back(markers.at(i));
    return list;
}

std::vector<zel_XObjectGraphic*> graphicsOf(zel_ObjectWithGraphic* owner)
{
    vc_Collection<zel_XObjectGraphic> graphics;
    owner->getObjectGraphics(graphics);
    std::vector<zel_XObjectGraphic*> list;
    for (std::uint32_t i = 0; i < graphics.count(); ++i)
        list.push_back(graphics.at(i));
    return list;
}

std::vector<zel_XConnectionMarker*> partnersOf(zel_XConnectionMarker* marker)
{
    vc_Collection<zel_XConnectionMarker> partners;
    marker->getIndependentMarkers(partners);
    std::vector<zel_XConnectionMarker*> list;
    for (std::uint32_t i = 0; i < partners.count(); ++i)
        list.push_back(partners.at(i));
    return list;
}

std::vector<std::string> pointNamesOf(zel_ObjectWithGraphic* owner)
{
    vc_Collection<zel_ConnectionPoint> points;
    owner->getConnectionPoints(points);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < points.count(); ++i)
        names.push_back(nameOf(points.at(i)));
    return names;
}

class GraphicOpsTest : public ProjectTest {
protected:
    void TearDown() override
    {
        host.detach();
        ow_UtilityContext::instance().setOperationMode(0);
        ProjectTest::TearDown();
    }

    static ow_GraphicEntry* entry(int reality, int type = 0)
    {
        auto* e = make<ow_GraphicEntry>();
        zel_GraphicKey& key = e->*(&EntryFields::pGraphicKey);
        key.*(&KeyFields::pReal) = reality;
        key.*(&KeyFields::pViewType) = zel_String("PID");
        e->*(&EntryFields::pGraphicType) = type;
        return e;
    }
    // A symbol graphic of the owner with an entity at (10, 20, 0) as its origin.
    zel_XObjectGraphic* placedGraphic(zel_ObjectWithGraphic* owner, int reality = zel_GraphicKey::Symbol)
    {
        auto* g = make<zel_XObjectGraphic>(entry(reality));
        if (owner)
            owner->addObjectGraphic(g);
        const std::string handle = cadtest::entityAt(host, 10, 20, 0);
        g->getHandles().assign(handle.c_str());
        g->setOrigin(zel_Point(10, 20, 0));
        return g;
    }
    // A marker of the graphic standing for the owner's point of that name (made when missing).
    static zel_XConnectionMarker* marker(zel_XObjectGraphic* graphic, const char* pointName)
    {
        auto* m = make<zel_XConnectionMarker>();
        graphic->addConnectionMarker(m, zel_String(pointName));
        return m;
    }
    static void connect(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
    {
        a->addSubObject(b, 0x20);
        a->getConnectionPoint()->connect(b->getConnectionPoint());
    }

    cadtest::FakeCadHost host;
};

// --- unnamed markers and their external points -------------------------------------------------------------------

TEST_F(GraphicOpsTest, AnUnnamedMarkerNeverBindsToAPointAnotherMarkerStandsFor)
{
    struct Case {
        const char* what;
        std::vector<const char*> markers;  // existing markers (point names)
        std::vector<const char*> points;   // further points of the plant object
        const char* removeMarker;          // one marker deleted again before the new one comes
        std::string expectedName;
        int expectedIndex;
    };
    const Case cases[] = {
        {"first marker", {}, {}, nullptr, "EXTERNAL_0", 0},
        {"after two named markers", {"P1", "P2"}, {}, nullptr, "EXTERNAL_2", 2},
        // Two external markers, the first deleted: the count (1) names the point the second stands for.
        {"count hits a marker's point", {"EXTERNAL_0", "EXTERNAL_1"}, {}, "EXTERNAL_0", "EXTERNAL_2", 1},
        {"count hits a point without marker", {}, {"EXTERNAL_0", "EXTERNAL_1"}, nullptr, "EXTERNAL_2", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.attach();
        zel_WorldObject* owner = world("ZEL-PUMP");
        zel_XObjectGraphic* g = placedGraphic(owner);
        for (const char* name : c.markers)
            marker(g, name);
        for (const char* name : c.points)
            owner->createConnectionPoint(zel_String(name), zel_String(""));
        if (c.removeMarker)
            delete g->findConnectionMarker(zel_String(c.removeMarker));
        const std::vector<zel_XConnectionMarker*> before = markersOf(g);
        const std::size_t pointsBefore = pointNamesOf(owner).size();

        zel_XConnectionMarker* made = g->createConnectionMarker(
            zel_String(""), zel_Point(15, 20, 0), zel_Point(16, 20, 0), zel_Point(15, 21, 0), false, 0, 0, 0);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(nameOf(made), c.expectedName);
        EXPECT_EQ(made->getPositionIndex(), c.expectedIndex);
        ASSERT_NE(made->getConnectionPoint(), nullptr);
        EXPECT_EQ(nameOf(made->getConnectionPoint()), c.expectedName);
        // A point of its own, which no other marker of the graphic stands for.
        for (zel_XConnectionMarker* other : before)
            EXPECT_NE(other->getConnectionPoint(), made->getConnectionPoint());
        EXPECT_EQ(pointNamesOf(owner).size(), pointsBefore + 1);
        EXPECT_EQ(markersOf(g).size(), before.size() + 1);
        host.detach();
    }
}

TEST_F(GraphicOpsTest, TheReferenceMarkerTextAndTheNamedPointFollowTheName)
{
    host.attach();
    host.setKind(1);
    zel_WorldObject* owner = world("ZEL-PUMP");
    zel_XObjectGraphic* g = placedGraphic(owner);
    marker(g, "P1");
    marker(g, "P2");
    host.clearCalls();

    zel_XConnectionMarker* unnamed = g->createConnectionMarker(
        zel_String(""), zel_Point(15, 20, 0), zel_Point(16, 20, 0), zel_Point(15, 21, 0), false, 0, 0, 0);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(host.calls().at(0), "insertReferenceMarker E1 (15,20,0) 'EXTERNAL_2'");
    EXPECT_EQ(unnamed->getPositionIndex(), 2);
    EXPECT_FALSE(unnamed->isSubGraphic());
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(unnamed->getBasisVector(x, y, z));
    EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({5, 0, 0}));

    host.clearCalls();
    zel_XConnectionMarker* typed = g->createConnectionMarker(
        zel_String("IN;VCS-CPLC"), zel_Point(10, 25, 0), zel_Point(10, 26, 0), zel_Point(11, 25, 0), false, 0, 0, 0);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(host.calls().at(0), "insertReferenceMarker E1 (10,25,0) ''");
    ASSERT_NE(typed->getConnectionPoint(), nullptr);
    EXPECT_EQ(nameOf(typed->getConnectionPoint()), "IN");
}

TEST_F(GraphicOpsTest, AFailedHostStepLeavesNoMarkerAndNoEntityBehind)
{
    for (const char* step : {"insertMarker", "updateEntity", "toEntityCoordinates"}) {
        SCOPED_TRACE(step);
        host.attach();
        zel_WorldObject* owner = world("ZEL-PUMP");
        zel_XObjectGraphic* g = placedGraphic(owner);
        const std::size_t entities = host.drawing().entityCount();
        host.failing = {step};
        EXPECT_EQ(g->createConnectionMarker(zel_String("P1"), zel_Point(1, 1, 0), zel_Point(2, 1, 0),
                                            zel_Point(1, 2, 0), false, 0, 0, 0),
                  nullptr);
        EXPECT_EQ(host.drawing().entityCount(), entities);
        EXPECT_TRUE(markersOf(g).empty());
        EXPECT_TRUE(pointNamesOf(owner).empty());
        host.failing.clear();
        host.detach();
    }
    // Without a host nothing is made at all.
    zel_XObjectGraphic* g = placedGraphic(world("ZEL-PUMP"));
    EXPECT_EQ(g->createConnectionMarker(zel_String(""), zel_Point(1, 1, 0), zel_Point(2, 1, 0), zel_Point(1, 2, 0),
                                        false, 0, 0, 0),
              nullptr);
}

TEST_F(GraphicOpsTest, ADirectionOfNoLengthIsKeptNotDividedBy)
{
    host.attach();
    zel_XObjectGraphic* g = placedGraphic(world("ZEL-PUMP"));
    // Both direction points lie on the position.
    zel_XConnectionMarker* m = g->createConnectionMarker(zel_String("P1"), zel_Point(3, 4, 0), zel_Point(3, 4, 0),
                                                         zel_Point(3, 4, 0), false, 0, 0, 0);
    ASSERT_NE(m, nullptr);
    const zel_Vector& v = m->connVector();
    for (double c : {v.x(), v.y(), v.z()}) {
        EXPECT_TRUE(std::isfinite(c));
        EXPECT_EQ(c, 0.0);
    }
    EXPECT_EQ(host.calls().back().rfind("placeConnectionMarker", 0), std::string::npos);
}

TEST_F(GraphicOpsTest, PlacingANamedMarkerMakesItOnceThenMovesIt)
{
    // Without a host nothing is placed.
    zel_XObjectGraphic* idle = placedGraphic(world("ZEL-PUMP"));
    zel_Point where(1, 1, 0);
    EXPECT_EQ(
        idle->placeNamedConnectionMarker(zel_String("IN"), where, zel_Point(2, 1, 0), zel_Point(1, 2, 0), 0, 0, 0), 0);
    EXPECT_TRUE(markersOf(idle).empty());

    host.attach();
    zel_WorldObject* owner = world("ZEL-PUMP");
    zel_XObjectGraphic* g = placedGraphic(owner);
    zel_Point position(15, 20, 0);
    EXPECT_EQ(g->placeNamedConnectionMarker(zel_String("IN;VCS-CPLC"), position, zel_Point(16, 20, 0),
                                            zel_Point(15, 21, 0), 0, 0, 0),
              1);
    ASSERT_EQ(markersOf(g).size(), 1u);
    zel_XConnectionMarker* made = markersOf(g).front();
    EXPECT_EQ(pointNamesOf(owner), std::vector<std::string>({"IN"}));

    // The marker of that name is placed, not made again: the position is its basis vector.
    made->setSubGraphic(true);
    zel_Point moved(2, 3, 0);
    EXPECT_EQ(g->placeNamedConnectionMarker(zel_String("IN"), moved, zel_Point(3, 3, 0), zel_Point(2, 4, 0), 0, 0, 0),
              1);
    EXPECT_EQ(markersOf(g).size(), 1u);
    EXPECT_FALSE(made->isSubGraphic());
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(made->getBasisVector(x, y, z));
    EXPECT_EQ(std::vector<double>({x, y, z}), std::vector<double>({2, 3, 0}));
    EXPECT_EQ(made->connVector().x(), 1.0);
    host.detach();
}

TEST_F(GraphicOpsTest, BasisVectorsFollowTheMarkersButNotTheSubGraphics)
{
    zel_XObjectGraphic* idle = placedGraphic(world("ZEL-PUMP"));
    EXPECT_EQ(idle->updateMarkerBasisVectors(), 0);

    host.attach();
    zel_XObjectGraphic* g = placedGraphic(world("ZEL-PUMP"));
    zel_XConnectionMarker* free = g->createConnectionMarker(zel_String("P1"), zel_Point(15, 20, 0),
                                                            zel_Point(16, 20, 0), zel_Point(15, 21, 0), false, 0, 0, 0);
    zel_XConnectionMarker* sub = g->createConnectionMarker(zel_String("P2"), zel_Point(15, 20, 0), zel_Point(16, 20, 0),
                                                           zel_Point(15, 21, 0), false, 0, 0, 0);
    ASSERT_NE(free, nullptr);
    ASSERT_NE(sub, nullptr);
    free->moveTo(zel_Point(12, 22, 0));
    sub->moveTo(zel_Point(12, 22, 0));
    sub->setSubGraphic(true);
    EXPECT_EQ(g->updateMarkerBasisVectors(), 1);
    const auto basis = [](zel_XConnectionMarker* m) {
        double x = 0, y = 0, z = 0;
        m->getBasisVector(x, y, z);
        return std::vector<double>({x, y, z});
    };
    EXPECT_EQ(basis(free), std::vector<double>({2, 2, 0}));
    EXPECT_EQ(basis(sub), std::vector<double>({5, 0, 0}));
    host.detach();
}

TEST_F(GraphicOpsTest, OnlyConnectionsToMarkersWhoseEntityIsGoneAreDropped)
{
    cadtest::RecordingConnections upkeep;
    EXPECT_EQ(placedGraphic(world("ZEL-PUMP"))->removeConnectionsToErasedMarkers(), 0);

    host.attach();
    zel_XObjectGraphic* pump = placedGraphic(world("ZEL-PUMP"));
    zel_XObjectGraphic* valve = placedGraphic(world("ZEL-VALV"));
    const auto make = [](zel_XObjectGraphic* g, const char* name) {
        return g->createConnectionMarker(zel_String(name), zel_Point(15, 20, 0), zel_Point(16, 20, 0),
                                         zel_Point(15, 21, 0), false, 0, 0, 0);
    };
    zel_XConnectionMarker* out = make(pump, "OUT");
    zel_XConnectionMarker* in = make(valve, "IN");
    zel_XConnectionMarker* drain = make(valve, "DRAIN");
    ASSERT_TRUE(out && in && drain);
    upkeep.name(out, "out");
    upkeep.name(in, "in");
    upkeep.name(drain, "drain");
    (out->*(&MarkerLists::pIndepConMark)).add(in);
    (out->*(&MarkerLists::pIndepConMark)).add(drain);

    EXPECT_EQ(pump->removeConnectionsToErasedMarkers(), 1);
    EXPECT_TRUE(upkeep.calls.empty());

    zel_UcString handle;
    in->getHandle(handle);
    host.drawing().erase(std::wstring(handle.asWChar()));
    EXPECT_EQ(pump->removeConnectionsToErasedMarkers(), 1);
    EXPECT_EQ(upkeep.calls, std::vector<std::string>({"disconnectMarkers out in 1"}));
    host.detach();
}

TEST_F(GraphicOpsTest, AddingAMarkerLinksItToThePointOfItsNameOnlyOnce)
{
    zel_WorldObject* owner = world("ZEL-PUMP");
    zel_XObjectGraphic* g = placedGraphic(owner);
    zel_XConnectionMarker* first = marker(g, "P1");
    zel_ConnectionPoint* point = first->getConnectionPoint();
    ASSERT_NE(point, nullptr);
    // A second marker of the same name shares the point; a marker with a point keeps it.
    zel_XConnectionMarker* second = marker(g, "P1");
    EXPECT_EQ(second->getConnectionPoint(), point);
    g->addConnectionMarker(second, zel_String("P2"));
    EXPECT_EQ(second->getConnectionPoint(), point);
    EXPECT_EQ(pointNamesOf(owner), std::vector<std::string>({"P1"}));
    // A graphic without plant object only links the marker.
    zel_XObjectGraphic* loose = placedGraphic(nullptr);
    zel_XConnectionMarker* m = marker(loose, "P9");
    EXPECT_EQ(m->getConnectionPoint(), nullptr);
    EXPECT_EQ(m->objectGraphic(), loose);
}

// --- property transfer ---------------------------------------------------------------------------------------------

TEST_F(GraphicOpsTest, AssignmentsTransferByModeAndDirection)
{
    struct Case {
        const char* mode;
        bool write;  // writeProperties, else readProperties
        const char* graphicAfter;
        const char* objectAfter;
    };
    const Case cases[] = {
        {"1", true, "object", "object"},  {"2", true, "graphic", "graphic"},  {"3", true, "object", "object"},
        {"1", false, "object", "object"}, {"2", false, "graphic", "graphic"}, {"3", false, "graphic", "graphic"},
    };
    std::string transcript;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("mode ") + c.mode + (c.write ? " write" : " read"));
        host.attach();
        zel_WorldObject* owner = world("ZEL-PUMP");
        zel_XObjectGraphic* g = placedGraphic(owner);
        const std::string assignment = std::string("GTAG;OTAG;") + c.mode;
        g->graphicEntry()->addPropertyAssignment(new zel_TokenString(zel_String(assignment.c_str()), ";"));
        owner->setPropertyText(vc_String("OTAG"), vc_String("object"), false);
        g->setPropertyText(vc_String("GTAG"), vc_String("graphic"), false);
        host.clearCalls();

        const int result = c.write ? g->writeProperties() : g->readProperties();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(valueOf(g, L"GTAG"), c.graphicAfter);
        EXPECT_EQ(valueOf(owner, L"OTAG"), c.objectAfter);
        transcript += std::string("-- mode ") + c.mode + (c.write ? " write\n" : " read\n");
        for (const std::string& line : host.calls())
            if (line.rfind("writeEntityAttributes", 0) == 0)
                transcript += line + "\n";
        host.detach();
    }
    cadtest::expectGolden("graphic_property_transfer.txt", transcript);
}

// For one object property only one graphic of the object carries an assignment that reads the drawing back: a
// graphic whose object has another graphic with a reading assignment for the same property (mode other than "1")
// does not write that property back (mode "2"), and does not transfer it on reading; an assignment that only
// shows the value (mode "1") is never passed over.
TEST_F(GraphicOpsTest, AnotherGraphicReadingThePropertyBackSkipsTheAssignment)
{
    struct Case {
        const char* label;
        const char* mode;       // this graphic's assignment
        const char* otherMode;  // the other graphic's for the same property; null: no other graphic
        bool write;             // writeProperties, else readProperties
        const char* graphicAfter;
        const char* objectAfter;
    };
    const Case cases[] = {
        {"alone, drawing to object", "2", nullptr, true, "graphic", "graphic"},
        {"another reads back: not written back", "2", "2", true, "graphic", "object"},
        {"another reads back, this one shows the value", "3", "2", true, "object", "object"},
        {"another only shows the value", "2", "1", true, "graphic", "graphic"},
        {"alone, read", "3", nullptr, false, "graphic", "graphic"},
        {"another reads back: not read", "3", "2", false, "graphic", "object"},
        {"this one only shows the value: shown whatever the other", "1", "3", false, "object", "object"},
        {"another only shows the value: read", "2", "1", false, "graphic", "graphic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        host.attach();
        zel_WorldObject* owner = world("ZEL-PUMP");
        zel_XObjectGraphic* g = placedGraphic(owner);
        const std::string assignment = std::string("GTAG;OTAG;") + c.mode;
        g->graphicEntry()->addPropertyAssignment(new zel_TokenString(zel_String(assignment.c_str()), ";"));
        if (c.otherMode) {
            zel_XObjectGraphic* other = placedGraphic(owner);
            const std::string its = std::string("OTHER;OTAG;") + c.otherMode;
            other->graphicEntry()->addPropertyAssignment(new zel_TokenString(zel_String(its.c_str()), ";"));
        }
        owner->setPropertyText(vc_String("OTAG"), vc_String("object"), false);
        g->setPropertyText(vc_String("GTAG"), vc_String("graphic"), false);

        c.write ? g->writeProperties() : g->readProperties();
        EXPECT_EQ(valueOf(g, L"GTAG"), c.graphicAfter);
        EXPECT_EQ(valueOf(owner, L"OTAG"), c.objectAfter);
        host.detach();
    }
}

TEST_F(GraphicOpsTest, WithoutHostValuesTransferAndNothingIsWritten)
{
    zel_WorldObject* owner = world("ZEL-PUMP");
    zel_XObjectGraphic* g = placedGraphic(owner);
    g->graphicEntry()->addPropertyAssignment(new zel_TokenString(zel_String("GTAG;OTAG;1"), ";"));
    owner->setPropertyText(vc_String("OTAG"), vc_String("object"), false);
    g->setPropertyText(vc_String("GTAG"), vc_String("graphic"), false);
    EXPECT_EQ(g->writeProperties(), 0);  // there was something to write, but no entity interface
    EXPECT_EQ(valueOf(g, L"GTAG"), "object");
    EXPECT_EQ(g->writeProperties(), 1);  // equal now: nothing to write
    EXPECT_EQ(host.calls().size(), 0u);

    // No handle, no plant object: nothing.
    zel_XObjectGraphic* loose = make<zel_XObjectGraphic>(entry(zel_GraphicKey::Symbol));
    EXPECT_EQ(loose->writeProperties(), 0);
    EXPECT_EQ(loose->readProperties(), 0);
}

TEST_F(GraphicOpsTest, AnExchangePropertyMarksTheGraphicInsteadOfStoringIt)
{
    host.attach();
    zel_WorldObject* owner = world("ZEL-PUMP");
    zel_XObjectGraphic* g = placedGraphic(owner);
    ow_GraphicEntry* e = g->graphicEntry();
    e->addPropertyAssignment(new zel_TokenString(zel_String("GSIZE;OSIZE;1"), ";"));
    e->*(&EntryFields::m_sAutoGraphicExchangePropName) = zel_UcString(L"OSIZE");
    owner->setPropertyText(vc_String("OSIZE"), vc_String("DN50"), false);
    g->setPropertyText(vc_String("GSIZE"), vc_String("DN25"), false);
    host.clearCalls();
    EXPECT_EQ(g->writeProperties(), 1);
    EXPECT_TRUE(g->isEntityUpdateNeeded());
    EXPECT_EQ(valueOf(g, L"GSIZE"), "DN25");
    std::vector<std::string> written;
    for (const std::string& line : host.calls())
        if (line.rfind("writeEntityAttributes", 0) == 0)
            written.push_back(line);
    EXPECT_EQ(written, std::vector<std::string>({"writeEntityAttributes E1 GSIZE=DN50"}));
}

// --- copies ----------------------------------------------------------------------------------------------------------

// Runs the hooks of every copy in map order up to the map's end, pairs added on the way included.
void relink(ObjectPairMap& pairs)
{
    for (std::uint32_t i = 0; i < pairs.count(); ++i)
        if (zel_PersistentObject* copy = pairs.secondAt(i))
            copy->changeHook(pairs);
}

TEST_F(GraphicOpsTest, ACopyOfObjectAndGraphicHasTheShapeOfItsSource)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* valve = world("ZEL-VALV");
    zel_XObjectGraphic* g = placedGraphic(pump);
    zel_XObjectGraphic* h = placedGraphic(valve);
    zel_XConnectionMarker* in = marker(g, "IN");
    zel_XConnectionMarker* out = marker(g, "OUT");
    zel_XConnectionMarker* valveIn = marker(h, "IN");
    connect(out, valveIn);

    // The copier pairs the objects and graphics it copied; the markers come with the relinking.
    ObjectPairMap pairs;
    for (zel_PropertyObject* source : std::vector<zel_PropertyObject*>{pump, g, valve, h})
        pairs.add(source, static_cast<const zel_PersistentObject*>(source)->copyPersistent(), false);
    relink(pairs);

    auto* pumpCopy = dynamic_cast<zel_WorldObject*>(pairs.secondOf(pump));
    auto* gCopy = dynamic_cast<zel_XObjectGraphic*>(pairs.secondOf(g));
    auto* hCopy = dynamic_cast<zel_XObjectGraphic*>(pairs.secondOf(h));
    ASSERT_TRUE(pumpCopy && gCopy && hCopy);
    EXPECT_EQ(graphicsOf(pumpCopy), std::vector<zel_XObjectGraphic*>({gCopy}));
    // One database: the entry its manager shares.
    EXPECT_EQ(gCopy->graphicEntry(), g->graphicEntryManager()->graphicEntryFor(g->graphicEntry()));
    const std::vector<zel_XConnectionMarker*> copies = markersOf(gCopy);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0], pairs.secondOf(in));
    EXPECT_EQ(copies[1], pairs.secondOf(out));
    for (zel_XConnectionMarker* m : copies) {
        ASSERT_NE(m->getConnectionPoint(), nullptr);
        EXPECT_EQ(m->getConnectionPoint()->getGraphicObject(), pumpCopy);
    }
    EXPECT_EQ(pointNamesOf(pumpCopy), pointNamesOf(pump));
    // The connection is copied between the copies, on both sides; the sources keep theirs.
    auto* valveInCopy = dynamic_cast<zel_XConnectionMarker*>(pairs.secondOf(valveIn));
    ASSERT_NE(valveInCopy, nullptr);
    EXPECT_EQ(partnersOf(copies[1]), std::vector<zel_XConnectionMarker*>({valveInCopy}));
    EXPECT_EQ(partnersOf(valveInCopy), std::vector<zel_XConnectionMarker*>({copies[1]}));
    EXPECT_EQ(partnersOf(out), std::vector<zel_XConnectionMarker*>({valveIn}));
    EXPECT_TRUE(partnersOf(copies[0]).empty());
}

TEST_F(GraphicOpsTest, AGraphicCopiedWithoutItsObjectJoinsTheRightObject)
{
    struct Case {
        const char* what;
        int reality;
        bool withSymbolCopy;  // a symbol graphic of the same object is copied too
        int checkMode;
        const char* expected;  // "source", "copy", "none"
    };
    const Case cases[] = {
        {"symbol alone gets a copy of its object", zel_GraphicKey::Symbol, false, 0, "copy"},
        {"text alone stays with its object", zel_GraphicKey::Text, false, 0, "source"},
        {"text alone while pasting joins none", zel_GraphicKey::Text, false, 1, "none"},
        {"text with a symbol copy follows it", zel_GraphicKey::Text, true, 0, "copy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* pump = world("ZEL-PUMP");
        zel_XObjectGraphic* symbol = placedGraphic(pump);
        zel_XObjectGraphic* text =
            c.reality == zel_GraphicKey::Text ? placedGraphic(pump, zel_GraphicKey::Text) : symbol;
        ow_GlobalContext::instance().kernelState().setCheckMode(c.checkMode);
        ObjectPairMap pairs;
        if (c.withSymbolCopy)
            pairs.add(symbol, symbol->copyPersistent(), false);
        pairs.add(text, text->copyPersistent(), false);
        relink(pairs);
        ow_GlobalContext::instance().kernelState().setCheckMode(0);
        auto* copy = dynamic_cast<zel_XObjectGraphic*>(pairs.secondOf(text));
        ASSERT_NE(copy, nullptr);
        zel_ObjectWithGraphic* owner = copy->graphicObject();
        const std::string got = !owner ? "none" : owner == pump ? "source" : "copy";
        EXPECT_EQ(got, c.expected);
        if (owner && owner != pump) {
            EXPECT_EQ(pairs.secondOf(pump), owner);
        }
    }
}

// A graphic copied into another database without its object: no copy of the object is made there for
// nothing; while the check-in or the check-out copies between the databases, the graphic joins the object of
// its own database that carries its object's logical id: the one the object's id words name (a check-in),
// or the one whose own id words are the object's (a check-out: the object's earlier work copy); never the
// object itself in the other database.
TEST_F(GraphicOpsTest, ACopyInAnotherDatabaseLeavesNoOrphanCopyOfItsObject)
{
    ow_Database& database = theDatabase();
    const vc_String system = database.systemDbName();
    ASSERT_TRUE(database.connectDatabase(system));
    // Whose logical id the pump and the object of the other database (the twin) carry.
    enum Ids { NoIds, PumpNamesTwin, BothCarryThePumps, PumpNamesItself };
    const struct {
        const char* what;
        bool checkIn;
        Ids ids;
        bool joinsTwin;
    } cases[] = {
        {"a plain copy", false, PumpNamesTwin, false},
        {"a check-in copy", true, PumpNamesTwin, true},
        {"a check-in copy of an object that names none", true, NoIds, false},
        {"a check-out copy of an object taken out before", true, BothCarryThePumps, true},
        {"a check-out copy of an object not taken out before", true, PumpNamesItself, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* pump = world("ZEL-PUMP");
        zel_XObjectGraphic* g = placedGraphic(pump);
        zel_PersistentObject* copy = nullptr;
        zel_WorldObject* twin = nullptr;
        {
            const vc_String previous = database.defaultDatabaseName();
            ASSERT_TRUE(database.setDefaultDatabase(system));
            copy = static_cast<const zel_PersistentObject*>(g)->copyPersistent();
            twin = world("ZEL-PUMP");
            database.setDefaultDatabase(previous);
        }
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(database.databaseNameOf(copy), database.databaseNameOf(pump));
        if (c.ids == PumpNamesTwin)
            pump->setLoidFromObject(twin);
        if (c.ids == BothCarryThePumps || c.ids == PumpNamesItself)
            pump->setLoidFromObject(pump);
        if (c.ids == BothCarryThePumps)
            twin->setLoidFromObject(pump);
        ObjectPairMap pairs;
        pairs.add(g, copy, false);
        ow_GlobalContext::instance().kernelState().setLoidCopy(c.checkIn);
        relink(pairs);
        ow_GlobalContext::instance().kernelState().setLoidCopy(false);
        auto* copied = static_cast<zel_XObjectGraphic*>(copy);
        EXPECT_EQ(copied->graphicObject(), c.joinsTwin ? twin : nullptr);
        EXPECT_EQ(graphicsOf(twin),
                  c.joinsTwin ? std::vector<zel_XObjectGraphic*>({copied}) : std::vector<zel_XObjectGraphic*>());
        EXPECT_EQ(pairs.count(), 1u);
        EXPECT_EQ(graphicsOf(pump), std::vector<zel_XObjectGraphic*>({g}));
    }
}

TEST_F(GraphicOpsTest, ACopyStartsWithoutTextsMarkersAndObject)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_XObjectGraphic* g = placedGraphic(pump);
    marker(g, "IN");
    g->setPropertyText(vc_String("GTAG"), vc_String("P-101"), false);
    zel_XObjectGraphic* copy = g->copyPersistent();
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->type().asChar(), "ObjectGraphic");
    EXPECT_EQ(valueOf(copy, L"GTAG"), "P-101");
    ASSERT_NE(copy->graphicEntry(), nullptr);
    EXPECT_EQ(copy->graphicEntry(), g->graphicEntryManager()->graphicEntryFor(g->graphicEntry()));
    EXPECT_TRUE(copy->graphicEntry()->getGraphicKey() == g->graphicEntry()->getGraphicKey());
    EXPECT_TRUE(markersOf(copy).empty());
    EXPECT_EQ(copy->graphicObject(), nullptr);

    zel_XConnectionMarker* m = markersOf(g).at(0);
    m->setPositionIndex(4);
    m->setConnVector(zel_Vector(0, 1, 0));
    zel_XConnectionMarker* markerCopy = m->copyPersistent();
    ASSERT_NE(markerCopy, nullptr);
    EXPECT_EQ(markerCopy->getPositionIndex(), 4);
    EXPECT_EQ(markerCopy->connVector().y(), 1.0);
    EXPECT_TRUE(markerCopy->isConnectionChanged());
    EXPECT_EQ(markerCopy->objectGraphic(), nullptr);
    EXPECT_EQ(markerCopy->getConnectionPoint(), nullptr);
    EXPECT_TRUE(partnersOf(markerCopy).empty());
}

// --- delete pool and restore --------------------------------------------------------------------------------------

// The links that the delete-pool step cuts, as text.
std::string linksOf(zel_WorldObject* owner, zel_XObjectGraphic* g, zel_XConnectionMarker* in,
                    zel_XConnectionMarker* out, zel_XConnectionMarker* partner)
{
    std::string text;
    text += "graphics=" + std::to_string(graphicsOf(owner).size());
    text += " graphicOf=" + std::string(g->graphicObject() == owner ? "owner" : "none");
    text += " markers=" + std::to_string(markersOf(g).size());
    text += " in.point=" + nameOf(in->getConnectionPoint());
    text += " out.point=" + nameOf(out->getConnectionPoint());
    text += " out.partners=" + std::to_string(partnersOf(out).size());
    text += " partner.partners=" + std::to_string(partnersOf(partner).size());
    return text;
}

// What the delete pool does with its list: every object's step, the list growing as it goes.
void takeIntoPool(vc_Collection<zel_PersistentObject>& work, vc_Collection<vc_LinkAction>& actions)
{
    ow_model::DeletedSetIndex index(work);
    for (std::uint32_t i = 0; i < work.count(); ++i)
        if (auto* object = dynamic_cast<zel_PropertyObject*>(work.at(i)))
            object->collectGraphics(work, actions);
}

TEST_F(GraphicOpsTest, DeletingAGraphicThenRestoringFromTheLinkActionsGivesBackItsLinks)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* valve = world("ZEL-VALV");
    zel_XObjectGraphic* g = placedGraphic(pump);
    zel_XObjectGraphic* h = placedGraphic(valve);
    zel_XConnectionMarker* in = marker(g, "IN");
    zel_XConnectionMarker* out = marker(g, "OUT");
    zel_XConnectionMarker* partner = marker(h, "IN");
    connect(out, partner);
    const std::string before = linksOf(pump, g, in, out, partner);
    EXPECT_EQ(before,
              "graphics=1 graphicOf=owner markers=2 in.point=IN out.point=OUT out.partners=1 partner.partners=1");

    vc_Collection<zel_PersistentObject> work;
    work.append(g);
    vc_Collection<vc_LinkAction> actions;
    takeIntoPool(work, actions);
    // The graphic took its markers along and let go of everything that stays.
    EXPECT_EQ(work.count(), 3u);
    EXPECT_EQ(linksOf(pump, g, in, out, partner),
              "graphics=0 graphicOf=none markers=2 in.point=<none> out.point=<none> out.partners=0 "
              "partner.partners=0");
    std::vector<int> kinds;
    for (std::uint32_t i = 0; i < actions.count(); ++i)
        kinds.push_back(actions.at(i)->linkKind());
    EXPECT_EQ(kinds, std::vector<int>({0x400, 0x400, 16, 0x20}));

    // The pool's restore: the last cut first, each through the major object's sub-object link.
    for (std::uint32_t i = actions.count(); i-- > 0;) {
        vc_LinkAction* action = actions.at(i);
        action->object()->addSubObject(action->linkedObject(), action->linkKind());
    }
    EXPECT_EQ(linksOf(pump, g, in, out, partner), before);
    actions.clearAndDestroy();
}

TEST_F(GraphicOpsTest, WhatIsDeletedTogetherKeepsItsLinks)
{
    struct Case {
        const char* what;
        bool withObject;
        std::vector<int> kinds;
        bool markerKeepsPoint;
    };
    const Case cases[] = {
        {"the graphic alone", false, {0x400, 16}, false},
        {"the graphic with its object", true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zel_WorldObject* pump = world("ZEL-PUMP");
        zel_XObjectGraphic* g = placedGraphic(pump);
        zel_XConnectionMarker* in = marker(g, "IN");
        vc_Collection<zel_PersistentObject> work;
        work.append(g);
        if (c.withObject)
            work.append(pump);
        vc_Collection<vc_LinkAction> actions;
        takeIntoPool(work, actions);
        std::vector<int> kinds;
        for (std::uint32_t i = 0; i < actions.count(); ++i)
            if (actions.at(i)->linkKind() != 8)
                kinds.push_back(actions.at(i)->linkKind());
        EXPECT_EQ(kinds, c.kinds);
        EXPECT_EQ(in->getConnectionPoint() != nullptr, c.markerKeepsPoint);
        // The marker is deleted with its graphic: it keeps it.
        EXPECT_EQ(in->objectGraphic(), g);
        EXPECT_TRUE(ow_model::inDeletedSet(work, in));
        actions.clearAndDestroy();
    }
}

TEST_F(GraphicOpsTest, AMarkerThatMayNotChangeStillLeavesWhatStays)
{
    zel_XObjectGraphic* g = placedGraphic(world("ZEL-PUMP"));
    zel_XObjectGraphic* h = placedGraphic(world("ZEL-VALV"));
    zel_XConnectionMarker* out = marker(g, "OUT");
    zel_XConnectionMarker* partner = marker(h, "IN");
    connect(out, partner);
    zel_ConnectionPoint* point = out->getConnectionPoint();
    // An access list that names nobody the current user is.
    out->setPropertyText(vc_String("P_access"), vc_String("somebody-else"), false);
    out->*MarkerLists::options |= 0x100000;
    if (out->prepareChange()) {
        out->noteChangeDone();
        GTEST_SKIP() << "no access check without a user manager";
    }
    vc_Collection<zel_PersistentObject> work;
    work.append(out);
    vc_Collection<vc_LinkAction> actions;
    takeIntoPool(work, actions);
    // The objects that stay no longer name the marker the pool will delete.
    EXPECT_TRUE(partnersOf(partner).empty());
    vc_Collection<zel_PropertyObject> held;
    point->collectSubObjects(held, 0x400, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_EQ(held.count(), 0u);
    EXPECT_TRUE(markersOf(g).empty());
    EXPECT_GE(actions.count(), 3u);
    actions.clearAndDestroy();
}

TEST_F(GraphicOpsTest, TheOperationModeDecidesWhetherMarkersAreSeparated)
{
    const struct {
        int mode;
        std::vector<std::string> asked;  // of the connection upkeep
    } cases[] = {
        {0, {}},
        {1,
         {"closeLinesAtRemovedGraphic g 0 0", "collectMarkerConnectedGraphics g", "disconnectMarker out",
          "updateConnections 0 1"}},
        {2, {"closeLinesAtRemovedGraphic g 0 0", "collectMarkerConnectedGraphics g", "disconnectMarker out"}},
        {16, {"closeLinesAtRemovedGraphic g 0 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        cadtest::RecordingConnections upkeep;
        ow_UtilityContext::instance().setOperationMode(c.mode);
        zel_XObjectGraphic* g = placedGraphic(world("ZEL-PUMP"));
        zel_XObjectGraphic* h = placedGraphic(world("ZEL-VALV"));
        zel_XConnectionMarker* out = marker(g, "OUT");
        zel_XConnectionMarker* partner = marker(h, "IN");
        upkeep.name(g, "g");
        upkeep.name(out, "out");
        connect(out, partner);
        zel_ConnectionPoint* mine = out->getConnectionPoint();
        zel_ConnectionPoint* theirs = partner->getConnectionPoint();
        vc_Collection<zel_PersistentObject> work;
        work.append(g);
        vc_Collection<vc_LinkAction> actions;
        takeIntoPool(work, actions);
        // Modes 1 and 2 ask the connection utilities to take the markers apart (and with them the two points,
        // which this test's recorder leaves alone); the markers leave each other in every mode, and the pool
        // still takes the markers in (no delete mark).
        EXPECT_EQ(upkeep.calls, c.asked);
        EXPECT_TRUE(mine->isConnectedTo(theirs));
        EXPECT_TRUE(partnersOf(partner).empty());
        EXPECT_FALSE(out->isDeleted());
        EXPECT_EQ(work.count(), 2u);
        actions.clearAndDestroy();
    }
}

TEST_F(GraphicOpsTest, DeletingAGraphicDeletesItsMarkersAndLeavesItsObject)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* valve = world("ZEL-VALV");
    zel_XObjectGraphic* g = placedGraphic(pump);
    zel_XObjectGraphic* h = placedGraphic(valve);
    zel_XConnectionMarker* out = marker(g, "OUT");
    zel_XConnectionMarker* partner = marker(h, "IN");
    connect(out, partner);
    zel_ConnectionPoint* point = out->getConnectionPoint();
    delete g;
    EXPECT_TRUE(graphicsOf(pump).empty());
    EXPECT_TRUE(partnersOf(partner).empty());
    vc_Collection<zel_PropertyObject> held;
    point->collectSubObjects(held, 0x400, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_EQ(held.count(), 0u);
}

// --- consistency checks -------------------------------------------------------------------------------------------

TEST_F(GraphicOpsTest, ACheckWithoutRepairWritesNothing)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_WorldObject* valve = world("ZEL-VALV");
    zel_XConnectionMarker* a = marker(placedGraphic(pump), "OUT");
    zel_XConnectionMarker* b = marker(placedGraphic(valve), "IN");
    // a lists b, b does not list a.
    (a->*(&MarkerLists::pIndepConMark)).add(b);
    b->setConnectionChanged(false);

    struct Case {
        bool repair;
        int mode;
        bool bListsA;
    };
    const Case cases[] = {{false, 0, false}, {false, 1, false}, {false, 2, false}, {true, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.repair) + "/" + std::to_string(c.mode));
        EXPECT_TRUE(a->clean(c.repair, c.mode));
        EXPECT_EQ(partnersOf(b).size() == 1, c.bListsA);
        EXPECT_EQ(b->isConnectionChanged(), c.bListsA);
    }
    // Both sides agree now: nothing found.
    EXPECT_FALSE(a->clean(false, 2));
    EXPECT_FALSE(b->clean(false, 2));
}

TEST_F(GraphicOpsTest, ASoundGraphicChecksCleanInEveryMode)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_XObjectGraphic* g = placedGraphic(pump);
    marker(g, "IN");
    for (int mode : {0, 1, 2})
        for (bool repair : {false, true}) {
            EXPECT_FALSE(g->clean(repair, mode)) << mode << repair;
            EXPECT_EQ(markersOf(g).size(), 1u);
            EXPECT_EQ(g->graphicObject(), pump);
        }
}

// --- sub-objects and directions -------------------------------------------------------------------------------------

TEST_F(GraphicOpsTest, TheWalkGivesMarkersForGraphicLinksOnly)
{
    zel_XObjectGraphic* g = placedGraphic(world("ZEL-PUMP"));
    zel_XConnectionMarker* in = marker(g, "IN");
    zel_XConnectionMarker* out = marker(g, "OUT");
    struct Case {
        int kinds;
        bool filterOther;
        std::vector<zel_PropertyObject*> expected;
    };
    const Case cases[] = {
        {0x1 | 0x4 | 0x8, false, {}},
        {0x10, false, {in, out}},
        {0x10, true, {}},
    };
    for (const Case& c : cases) {
        vc_Collection<zel_PropertyObject> result;
        zel_TypeNumberList filter;
        if (c.filterOther)
            filter.append(in->typeNumber() + 1000);
        g->collectSubObjects(result, c.kinds, zel_TypeNumberList(), filter);
        std::vector<zel_PropertyObject*> got;
        for (std::uint32_t i = 0; i < result.count(); ++i)
            got.push_back(result.at(i));
        EXPECT_EQ(got, c.expected) << c.kinds;
    }
    // An object in the result already is appended again.
    vc_Collection<zel_PropertyObject> result;
    result.append(in);
    g->collectSubObjects(result, 0x10, zel_TypeNumberList(), zel_TypeNumberList());
    EXPECT_EQ(result.count(), 3u);
}

TEST_F(GraphicOpsTest, MarkersGoToTheListsOfTheAxesTheyLieWithin)
{
    zel_XObjectGraphic* g = placedGraphic(world("ZEL-PUMP"));
    struct Case {
        double x, y;
        const char* lists;  // of -X, +X, +Y, -Y
    };
    const Case cases[] = {{1, 1, "+X +Y"}, {0, 1, "+Y"}, {-1, 0, "-X"}, {1, -0.2, "+X -Y"}};
    std::vector<zel_XConnectionMarker*> made;
    for (const Case& c : cases) {
        zel_XConnectionMarker* m = marker(g, ("M" + std::to_string(made.size())).c_str());
        m->setParametricMarker(true);
        m->setConnVector(zel_Vector(c.x, c.y, 0));
        made.push_back(m);
    }
    vc_Collection<zel_XConnectionMarker> minusX, plusX, plusY, minusY;
    EXPECT_EQ(g->sortMarkersByDirection(minusX, plusX, plusY, minusY), 1);
    for (std::size_t i = 0; i < made.size(); ++i) {
        std::string lists;
        auto add = [&](vc_Collection<zel_XConnectionMarker>& list, const char* name) {
            if (list.indexOf(made[i]) >= 0)
                lists += lists.empty() ? name : std::string(" ") + name;
        };
        add(minusX, "-X");
        add(plusX, "+X");
        add(plusY, "+Y");
        add(minusY, "-Y");
        EXPECT_EQ(lists, cases[i].lists) << i;
    }
}

// --- the graphic's CAD operations ---------------------------------------------------------------------------------

TEST_F(GraphicOpsTest, MovingAGraphicCarriesOnlyMarkersThatKnowWhereTheyAre)
{
    host.attach();
    zel_XObjectGraphic* g = placedGraphic(world("ZEL-PUMP"));
    zel_XConnectionMarker* placed = marker(g, "IN");
    const std::string placedEntity = cadtest::entityAt(host, 12, 20, 0);
    placed->appendHandle(zel_UcString(placedEntity.c_str()));
    placed->setOrigin(zel_Point(12, 20, 0));
    zel_XConnectionMarker* lost = marker(g, "OUT");
    const std::string lostEntity = cadtest::entityAt(host, 50, 50, 0);
    lost->appendHandle(zel_UcString(lostEntity.c_str()));
    lost->setOriginValid(false);

    EXPECT_EQ(g->moveTo(zel_Point(100, 100, 0)), 1);
    EXPECT_EQ(cadtest::pointOf(host, g->getHandles().asChar()), "(100,100,0)");
    EXPECT_EQ(cadtest::pointOf(host, placedEntity), "(102,100,0)");
    // The marker without a valid origin stays where it is (it does not take the offset of the one before).
    EXPECT_EQ(cadtest::pointOf(host, lostEntity), "(50,50,0)");

    host.detach();
    EXPECT_EQ(g->moveTo(zel_Point(0, 0, 0)), 0);
}

TEST_F(GraphicOpsTest, TheCopyForNewEntitiesGivesTheSwitchBackAsItFoundIt)
{
    host.attach();
    zel_XObjectGraphic* g = placedGraphic(world("ZEL-PUMP"));
    g->setPropertyText(vc_String("Layer"), vc_String("PUMPS"), false);
    ow_UtilityContext& context = ow_UtilityContext::instance();
    vc_Collection<zel_UcString> handles;
    for (int before : {0, 1}) {
        context.setCopyEntitiesWithObjects(before);
        auto* copy = dynamic_cast<zel_XObjectGraphic*>(g->copyForHandles(7, handles));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(context.copyEntitiesWithObjects(), before);
        EXPECT_EQ(copy->getHandles().wordNumber(), 0);
        EXPECT_EQ(valueOf(copy, L"Layer"), "PUMPS");
        EXPECT_EQ(copy->graphicObject(), nullptr);
    }
    context.setCopyEntitiesWithObjects(1);
    // Refused by the host: no copy is left.
    host.failing = {"copyGraphic"};
    EXPECT_EQ(g->copyForHandles(7, handles), nullptr);
}

TEST_F(GraphicOpsTest, AMarkersCopyForNewEntitiesTakesItsDataAndTheFirstHandle)
{
    host.attach();
    zel_XObjectGraphic* g = placedGraphic(world("ZEL-PUMP"));
    zel_XConnectionMarker* m = marker(g, "IN");
    m->setPositionIndex(3);
    m->setConnVector(zel_Vector(0, -1, 0));
    vc_Collection<zel_UcString> none;
    auto* bare = dynamic_cast<zel_XConnectionMarker*>(m->copyForHandles(0, none));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getHandles().wordNumber(), 0);
    EXPECT_EQ(bare->getPositionIndex(), 3);
    EXPECT_EQ(bare->connVector().y(), -1.0);
    EXPECT_TRUE(bare->isConnectionChanged());
    EXPECT_EQ(bare->objectGraphic(), nullptr);

    zel_UcString handle(cadtest::entityAt(host, 1, 1, 0).c_str());
    vc_Collection<zel_UcString> one;
    one.append(&handle);
    auto* withHandle = dynamic_cast<zel_XConnectionMarker*>(m->copyForHandles(0, one));
    ASSERT_NE(withHandle, nullptr);
    EXPECT_EQ(std::string(withHandle->getHandles().asChar()), cadtest::narrow(handle));
    // The first handle resets the vector (the host gives no direction here).
    EXPECT_EQ(withHandle->connVector().x(), 1.0);
    EXPECT_EQ(withHandle->connVector().y(), 0.0);
}

TEST_F(GraphicOpsTest, AMarkersLayerSettingsFallBackToTheDefaults)
{
    zel_XConnectionMarker* loose = make<zel_XConnectionMarker>();
    zel_UcString layer;
    int colour = 0;
    zel_UcString lineType;
    EXPECT_EQ(loose->getLayerSettings(layer, colour, lineType), 0);
    EXPECT_EQ(cadtest::narrow(layer), "NOT_DEFINED");
    EXPECT_EQ(colour, 256);
    EXPECT_EQ(cadtest::narrow(lineType), "CONTINUOUS");
    EXPECT_EQ(loose->applyLayerSettings(), 0);
    EXPECT_EQ(loose->getGraphicObject(), nullptr);

    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_XConnectionMarker* m = marker(placedGraphic(pump), "IN");
    EXPECT_EQ(m->getGraphicObject(), pump);
    // Without an entity interface nothing is applied.
    EXPECT_EQ(m->applyLayerSettings(), 0);
}

TEST_F(GraphicOpsTest, ParameterStepsGoToTheHostOnlyForRealStepsOfAParametricGraphic)
{
    host.attach();
    zel_WorldObject* pump = world("ZEL-PUMP");
    auto* g = make<zel_XObjectGraphic>(entry(zel_GraphicKey::Real3D, 20));
    pump->addObjectGraphic(g);
    g->getHandles().assign(cadtest::entityAt(host, 0, 0, 0).c_str());
    // Graphic values exist, the object's values are texts (no step): nothing to tell.
    g->graphicEntry()->addPropertyAssignment(new zel_TokenString(zel_String("GLEN;OLEN;1"), ";"));
    g->setPropertyText(vc_String("GLEN"), vc_String("1"), false);
    pump->setPropertyText(vc_String("OLEN"), vc_String("abc"), false);
    host.clearCalls();
    EXPECT_EQ(g->setParameterSteps(), 1);
    EXPECT_TRUE(host.calls().empty());
    // Not parametric: 1 at once; no entity interface: 0.
    zel_XObjectGraphic* symbol = placedGraphic(pump);
    EXPECT_EQ(symbol->setParameterSteps(), 1);
    host.detach();
    EXPECT_EQ(g->setParameterSteps(), 0);
}

TEST_F(GraphicOpsTest, AnUpdateInTheDrawingClearsThePendingMarkOnlyWhenDone)
{
    zel_CadDrawing* drawing = make<zel_CadDrawing>();
    zel_XObjectGraphic* g = placedGraphic(world("ZEL-PUMP"));
    drawing->addXCadObject(g);
    struct Case {
        const char* what;
        bool current;  // the graphic's drawing is the current one
        bool pending;
        bool entitiesInOrder;
        bool pendingAfter;
    };
    const Case cases[] = {
        {"not pending", true, false, true, false},
        {"pending in the current drawing", true, true, true, false},
        {"pending, entities not in order", true, true, false, true},
        {"another drawing without host", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.attach();
        if (!c.entitiesInOrder)
            host.drawing().erase(std::wstring(zel_UcString(g->getHandles().asChar()).asWChar()));
        ow_GlobalContext::instance().setCurrentDrawing(c.current ? drawing : make<zel_CadDrawing>());
        if (!c.current)
            host.detach();
        g->setUpdatePending(c.pending);
        host.clearCalls();
        g->updateInDrawing();
        EXPECT_EQ(g->isUpdatePending(), c.pendingAfter);
        host.failing.clear();
        host.detach();
    }
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
}

TEST_F(GraphicOpsTest, AnEntityThatRefusesItsValuesOpensItsDrawingOnce)
{
    host.attach();
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_XObjectGraphic* g = placedGraphic(pump);
    make<zel_CadDrawing>()->addXCadObject(g);
    g->graphicEntry()->addPropertyAssignment(new zel_TokenString(zel_String("GTAG;OTAG;1"), ";"));
    pump->setPropertyText(vc_String("OTAG"), vc_String("object"), false);
    g->setPropertyText(vc_String("GTAG"), vc_String("graphic"), false);
    g->setUpdatePending(true);
    // Entities to be written again: every write tries the entity, which refuses every time.
    g->setEntityUpdateNeeded(true);
    ow_GlobalContext::instance().setCurrentDrawing(make<zel_CadDrawing>());
    host.failing = {"writeEntityAttributes"};
    host.clearCalls();
    g->updateInDrawing();
    int opened = 0;
    for (const std::string& line : host.calls())
        opened += line.rfind("openDrawing", 0) == 0;
    EXPECT_EQ(opened, 1) << host.transcript();
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
}

// Two values of one name, as a host's entity can hold them (the simulated drawing's attributes have unique
// names, so this host hands them over itself).
class TwiceNamedAttributesHost : public cadtest::FakeCadHost {
public:
    void readEntityAttributes(const zel_UcString& handle, vc_Collection<zel_Property>& values,
                              zel_XObjectGraphic* graphic) override
    {
        FakeCadHost::readEntityAttributes(handle, values, graphic);
        for (const auto& [name, value] : {std::pair{"TAG", L"P-1"}, std::pair{"TAG", L"P-2"}})
            values.append(new zel_Property(name, value, nullptr));
    }
};

TEST_F(GraphicOpsTest, TakingOverAnEntityStoresItsAttributesFirstOneWinning)
{
    TwiceNamedAttributesHost host;
    host.attach();
    struct Case {
        int reality;  // -1: no entry
        bool imported;
    };
    for (const Case& c : {Case{-1, true}, Case{zel_GraphicKey::Symbol, true}, Case{zel_GraphicKey::Text, false},
                          Case{zel_GraphicKey::Layout, false}}) {
        SCOPED_TRACE(c.reality);
        auto* g = make<zel_XObjectGraphic>(c.reality >= 0 ? entry(c.reality) : nullptr);
        const std::string entity = cadtest::entityAt(host, 0, 0, 0);
        cadtest::setAttribute(host, entity, "DN", "50");
        g->appendHandle(zel_UcString(entity.c_str()));
        EXPECT_EQ(g->getHandles().wordNumber(), 1);
        EXPECT_EQ(valueOf(g, L"TAG"), c.imported ? "P-1" : "<none>");
        EXPECT_EQ(valueOf(g, L"DN"), c.imported ? "50" : "<none>");
    }
}

TEST_F(GraphicOpsTest, MarkersOfAParametricGraphicTakeTheReportedPoints)
{
    host.attach();
    zel_WorldObject* pump = world("ZEL-PUMP");
    auto* g = make<zel_XObjectGraphic>(entry(zel_GraphicKey::Real3D, 100));
    pump->addObjectGraphic(g);
    const std::wstring entity = host.addEntity({0, 0, 0});
    g->getHandles().assign(cadtest::narrow(entity).c_str());
    // The entity's connection points are its markers.
    const std::wstring first = host.drawing().insert(cad::marker({1, 0, 0}, {1, 0, 0}, L"CONNECT", 1, entity)).handle();
    const std::wstring second =
        host.drawing().insert(cad::marker({0, 2, 0}, {0, 1, 0}, L"CONNECT", 2, entity)).handle();
    struct Case {
        const char* name;
        int index;
        bool originValid;
        double origin[3];
        double expectedOrigin[3];
        double expectedVector[3];
        bool changed;
    };
    const Case cases[] = {
        {"NONE", -1, true, {5, 5, 0}, {5, 5, 0}, {7, 7, 0}, false},
        {"PAST", 2, true, {5, 5, 0}, {5, 5, 0}, {7, 7, 0}, false},
        {"MOVED", 0, true, {5, 5, 0}, {1, 0, 0}, {1, 0, 0}, true},
        {"THERE", 1, true, {0, 2, 0}, {0, 2, 0}, {0, 1, 0}, false},
        {"UNKNOWN", 1, false, {0, 2, 0}, {0, 2, 0}, {0, 1, 0}, true},
    };
    std::vector<zel_XConnectionMarker*> markers;
    for (const Case& c : cases) {
        zel_XConnectionMarker* m = marker(g, c.name);
        m->setPositionIndex(c.index);
        m->setConnVector(zel_Vector(7, 7, 0));
        m->setOrigin(zel_Point(c.origin[0], c.origin[1], c.origin[2]));
        m->setOriginValid(c.originValid);
        m->setConnectionChanged(false);
        markers.push_back(m);
    }
    EXPECT_EQ(g->placeMarkersAtConnectionPoints(), 1);
    for (std::size_t i = 0; i < markers.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const zel_Point& o = markers[i]->storedOrigin();
        EXPECT_EQ(std::vector<double>({o.x(), o.y(), o.z()}),
                  std::vector<double>(c.expectedOrigin, c.expectedOrigin + 3));
        const zel_Vector& v = markers[i]->connVector();
        EXPECT_EQ(std::vector<double>({v.x(), v.y(), v.z()}),
                  std::vector<double>(c.expectedVector, c.expectedVector + 3));
        EXPECT_EQ(markers[i]->isConnectionChanged(), c.changed);
    }
    // A graphic that is not parametric: 1 without asking; no reported points: 0.
    EXPECT_EQ(placedGraphic(pump)->placeMarkersAtConnectionPoints(), 1);
    host.drawing().erase(first);
    host.drawing().erase(second);
    EXPECT_EQ(g->placeMarkersAtConnectionPoints(), 0);
}

TEST_F(GraphicOpsTest, SwappingEntitiesKeepsTheMarkersOfASharedPointInPlace)
{
    host.attach();
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_XObjectGraphic* g = placedGraphic(pump);
    zel_XObjectGraphic* h = placedGraphic(pump, zel_GraphicKey::Real2D);
    const std::string gHandles = g->getHandles().asChar();
    const std::string hHandles = h->getHandles().asChar();
    zel_XConnectionMarker* a = marker(g, "IN");
    zel_XConnectionMarker* b = marker(h, "IN");
    ASSERT_EQ(a->getConnectionPoint(), b->getConnectionPoint());
    const std::string aEntity = cadtest::entityAt(host, 1, 1, 0);
    const std::string bEntity = cadtest::entityAt(host, 9, 9, 0);
    a->appendHandle(zel_UcString(aEntity.c_str()));
    b->appendHandle(zel_UcString(bEntity.c_str()));
    a->setOrigin(zel_Point(1, 1, 0));
    b->setOrigin(zel_Point(9, 9, 0));

    EXPECT_EQ(g->swapHandles(h), 1);
    EXPECT_EQ(std::string(g->getHandles().asChar()), hHandles);
    EXPECT_EQ(std::string(h->getHandles().asChar()), gHandles);
    EXPECT_EQ(cadtest::pointOf(host, aEntity), "(9,9,0)");
    EXPECT_EQ(cadtest::pointOf(host, bEntity), "(1,1,0)");

    // Not an object graphic: the base exchange alone.
    zel_XConnectionMarker* loose = make<zel_XConnectionMarker>();
    loose->appendHandle(zel_UcString(cadtest::entityAt(host, 3, 3, 0).c_str()));
    host.clearCalls();
    g->swapHandles(loose);
    for (const std::string& line : host.calls())
        EXPECT_EQ(line.rfind("setInsertionPoint", 0), std::string::npos) << line;
}

// --- the entry's property assignments -----------------------------------------------------------------------------

TEST_F(GraphicOpsTest, ANewAssignmentListRelinksOnlyThisGraphicAndItsLoidWords)
{
    zel_WorldObject* pump = world("ZEL-PUMP");
    zel_XObjectGraphic* g = placedGraphic(pump);
    zel_XObjectGraphic* other = placedGraphic(world("ZEL-PUMP"));
    ow_GraphicEntry* shared = g->graphicEntryManager()->graphicEntryFor(g->graphicEntry());
    ASSERT_NE(shared, nullptr);
    for (zel_XObjectGraphic* graphic : {g, other}) {
        graphic->setGraphicEntry(shared);
    }
    const std::string oldLoid = theDatabase().loidText(shared).asChar();
    // The old LOID, and a longer one that begins with it.
    const std::string entries = oldLoid + ";" + oldLoid + "9;" + oldLoid;
    pump->setPropertyText(vc_String("P_articlegraphicentries"), vc_String(entries.c_str()), false);

    vc_Collection<zel_TokenString> assignments;
    zel_TokenString one(zel_String("GTAG;OTAG;1"), ";");
    assignments.append(&one);
    g->setPropertyAssignment(assignments);

    ow_GraphicEntry* now = g->graphicEntry();
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now, shared);
    EXPECT_EQ(other->graphicEntry(), shared);
    vc_Collection<zel_TokenString> got;
    now->getPropertyAssignments(got);
    ASSERT_EQ(got.count(), 1u);
    EXPECT_STREQ(got.at(0)->asChar(), "GTAG;OTAG;1");
    const std::string newLoid = theDatabase().loidText(now).asChar();
    EXPECT_EQ(valueOf(pump, L"P_articlegraphicentries"), newLoid + ";" + oldLoid + "9;" + newLoid);

    // The added assignment is made in the graphic's database; the session's default comes back.
    ASSERT_TRUE(theDatabase().connectDatabase(theDatabase().systemDbName()));
    const vc_String previous = theDatabase().defaultDatabaseName();
    ASSERT_TRUE(theDatabase().setDefaultDatabase(theDatabase().systemDbName()));
    const std::string systemDefault = theDatabase().defaultDatabaseName().asChar();
    zel_TokenString added(zel_String("GDN;ODN;2"), ";");
    g->addPropertyAssignment(added);
    EXPECT_EQ(std::string(theDatabase().defaultDatabaseName().asChar()), systemDefault);
    theDatabase().setDefaultDatabase(previous);
    got.clear();
    g->graphicEntry()->getPropertyAssignments(got);
    EXPECT_EQ(got.count(), 2u);
    EXPECT_EQ(other->graphicEntry(), shared);
}

// --- services of the object operations ----------------------------------------------------------------------------

// Stands in the global context for the object operations' area manager and records what it is asked.
struct AreaRequests {
    struct Request {
        zel_CadDrawing* drawing;
        zel_XObjectGraphic* graphic;
        int flag;
    };
    AreaRequests() { ow_GlobalContext::instance().setGraphicAreasHook(&record); }
    ~AreaRequests() { ow_GlobalContext::instance().setGraphicAreasHook(nullptr); }
    static int record(zel_CadDrawing* drawing, zel_XObjectGraphic* graphic, int flag)
    {
        requests().push_back({drawing, graphic, flag});
        return 1;
    }
    static std::vector<Request>& requests()
    {
        static std::vector<Request> list;
        return list;
    }
};

TEST_F(GraphicOpsTest, AFullRefreshAsksForTheAreasOfANonTextGraphicWithAHostOnly)
{
    struct Case {
        const char* what;
        bool withHost;
        bool alsoAreas;
        int reality;
        bool areasAsked;
    };
    const Case cases[] = {
        {"symbol with host and areas", true, true, zel_GraphicKey::Symbol, true},
        {"no host", false, true, zel_GraphicKey::Symbol, false},
        {"areas not asked for", true, false, zel_GraphicKey::Symbol, false},
        {"text graphic", true, true, zel_GraphicKey::Text, false},
    };
    auto* drawing = make<zel_CadDrawing>();
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AreaRequests recorder;
        AreaRequests::requests().clear();
        zel_XObjectGraphic* g = placedGraphic(world("ZEL-PUMP"), c.reality);
        if (c.withHost)
            host.attach();
        g->refreshAllFromDrawing(c.alsoAreas);
        host.detach();
        if (c.areasAsked) {
            ASSERT_EQ(AreaRequests::requests().size(), 1u);
            EXPECT_EQ(AreaRequests::requests()[0].drawing, drawing);
            EXPECT_EQ(AreaRequests::requests()[0].graphic, g);
            EXPECT_EQ(AreaRequests::requests()[0].flag, 1);
        } else {
            EXPECT_TRUE(AreaRequests::requests().empty());
        }
    }
    // Without an installed area manager the refresh asks nobody and still reaches the host.
    AreaRequests::requests().clear();
    host.attach();
    zel_XObjectGraphic* alone = placedGraphic(world("ZEL-PUMP"));
    host.clearCalls();
    alone->refreshAllFromDrawing(true);
    EXPECT_TRUE(AreaRequests::requests().empty());
    EXPECT_FALSE(host.calls().empty());
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
}

}  // namespace
}  // namespace projecttest
