// The update of changed graphics on real databases and the simulated CAD
// host: what it needs before it starts, its deferral queue, the graphics that
// take part, the markers that came apart, the zero-length lines, the changed
// marks, the project database as the default while it runs, an update asked
// for while one runs, and a failure of the update as a whole.

#include "connection_test_world.h"

#include "ConnectUtil.h"
#include "ConnectionPointUtil.h"
#include "ow_CrossRefIndex.h"
#include "ow_Database.h"
#include "zel_EventListener.h"
#include "zel_GraphicKey.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"

#include <string>
#include <vector>

namespace connectiontest {
namespace {

class ConnectionUpdateTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        host.attach();
        drawing = make<zel_CadDrawing>();
        ow_GlobalContext::instance().setCurrentProject(project, false);
        ow_GlobalContext::instance().setCurrentDrawing(drawing);
    }

    // The graphic (and its markers) joins the drawing.
    template <class T>
    T* inDrawing(T* graphic)
    {
        drawing->addXCadObject(graphic);
        vc_Collection<zel_XConnectionMarker> markers;
        graphic->getConnectionMarkers(markers);
        for (std::uint32_t i = 0; i < markers.count(); ++i)
            drawing->addXCadObject(markers.at(i));
        return graphic;
    }
    std::string handleOf(zel_XCadObject* object) { return object->getHandles().asChar(); }
    int update(std::vector<zel_XCadObject*> graphics, int skipConnect = 0, int followFlow = 1)
    {
        vc_Collection<zel_XCadObject> collection;
        for (zel_XCadObject* g : graphics)
            collection.append(g);
        return utility().updateConnections(drawing, collection, skipConnect, followFlow);
    }
    static ConnectionPointUtil& utility() { return ConnectionPointUtil::instance(); }

    zel_CadDrawing* drawing = nullptr;
};

TEST_F(ConnectionUpdateTest, WithoutProjectOrHostNothingIsUpdatedNorQueued)
{
    zel_XConnection* shortLine = inDrawing(line(0.00005));
    auto take = [&](const std::string& missing, bool give) {
        if (missing == "project")
            ow_GlobalContext::instance().setCurrentProject(give ? project : nullptr, false);
        else if (missing == "CAD host")
            ow_UtilityContext::instance().setCadApplication(give ? &host : nullptr);
        else
            ow_UtilityContext::instance().setCadEntityInterface(give ? &host : nullptr);
    };
    for (const std::string missing : {"project", "CAD host", "entity interface"}) {
        SCOPED_TRACE(missing);
        take(missing, false);
        EXPECT_EQ(update({shortLine}), 0);
        utility().beginDeferral();
        EXPECT_EQ(update({shortLine}), 0);
        EXPECT_EQ(utility().count(), 0u);
        utility().endDeferral();
        take(missing, true);
        EXPECT_TRUE(isValid(shortLine));
    }
    EXPECT_EQ(update({shortLine}), 1);
    EXPECT_FALSE(isValid(shortLine));
}

// The deferral as callers nest it: each step, then the counter, the queue and whether the queued lines of no
// length were updated (and so removed).
TEST_F(ConnectionUpdateTest, DeferredUpdatesRunOnceWhenTheOutermostDeferralEnds)
{
    const struct {
        const char* title;
        std::vector<std::string> steps;  // "begin", "end", "flush", "queue A", "queue B"
        int counter;
        unsigned queued;
        bool updated;
    } cases[] = {
        {"one deferral", {"begin", "queue A", "queue B", "end"}, 0, 0, true},
        {"nested, the inner one ended", {"begin", "begin", "queue A", "queue B", "end"}, 1, 2, false},
        {"nested, both ended", {"begin", "begin", "queue A", "end", "queue B", "end"}, 0, 0, true},
        {"a graphic queued twice is queued once", {"begin", "queue A", "queue A", "queue B"}, 1, 2, false},
        {"flushed whatever the counter", {"begin", "begin", "queue A", "queue B", "flush"}, 0, 0, true},
        {"an end without a begin", {"end"}, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        zel_XConnection* a = inDrawing(line(0.00005));
        zel_XConnection* b = inDrawing(line(0.00002));
        int counter = 0;
        for (const std::string& step : c.steps) {
            if (step == "begin")
                EXPECT_EQ(utility().beginDeferral(), ++counter);
            else if (step == "end")
                EXPECT_EQ(utility().endDeferral(), counter = counter > 1 ? counter - 1 : 0);
            else if (step == "flush")
                EXPECT_EQ(utility().flushDeferred(), counter = 0);
            else
                EXPECT_EQ(update({step == "queue A" ? a : b}), 1);
        }
        EXPECT_EQ(utility().deferralCount(), c.counter);
        EXPECT_EQ(utility().count(), c.queued);
        EXPECT_EQ(!isValid(a) && !isValid(b), c.updated);
        if (!c.steps.empty() && c.steps.back() != "end" && c.steps.back() != "flush") {
            EXPECT_TRUE(isValid(a) && isValid(b));
        }
        utility().flushDeferred();
    }
}

TEST_F(ConnectionUpdateTest, AGraphicQueuedTwiceIsUpdatedOnce)
{
    zel_XObjectGraphic* pump = inDrawing(symbol("ZEL-PUMP"));
    utility().beginDeferral();
    update({pump});
    update({pump, pump});
    host.clearCalls();
    utility().endDeferral();
    EXPECT_EQ(host.callsOf("entityExists " + handleOf(pump)), 1) << host.transcript();
}

TEST_F(ConnectionUpdateTest, AnEmptyCollectionIsDoneAtOnceAndNoDrawingIsRefused)
{
    const vc_String before = theDatabase().defaultDatabaseName();
    host.clearCalls();
    EXPECT_EQ(update({}), 1);
    EXPECT_TRUE(host.calls().empty()) << host.transcript();
    EXPECT_TRUE(theDatabase().defaultDatabaseName() == before);

    zel_XConnection* shortLine = inDrawing(line(0.00005));
    vc_Collection<zel_XCadObject> graphics;
    graphics.append(shortLine);
    EXPECT_EQ(utility().updateConnections(nullptr, graphics, 0, 1), 0);
    EXPECT_TRUE(isValid(shortLine));
    EXPECT_FALSE(utility().isUpdating());
}

TEST_F(ConnectionUpdateTest, ALineOfNoLengthGoesWithItsObject)
{
    const struct {
        double length;
        bool gone;
    } cases[] = {{0.00005, true}, {0.0, true}, {0.0001, false}, {2.0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        zel_WorldObject* owner = nullptr;
        zel_XConnection* l = inDrawing(line(c.length, &owner));
        const std::string entity = handleOf(l);
        EXPECT_EQ(update({l}), 1);
        EXPECT_EQ(isValid(l), !c.gone);
        EXPECT_EQ(isValid(owner) && !owner->isDeleted(), !c.gone);
    }
}

// Markers that met and came apart (a symbol moved away) are released; with skipConnect nothing is released.
TEST_F(ConnectionUpdateTest, MarkersThatCameApartAreReleased)
{
    zel_ObjectManagerRules::install(&rules);
    for (int skipConnect : {0, 1}) {
        SCOPED_TRACE(skipConnect ? "skipConnect" : "connecting");
        zel_XObjectGraphic* pump = inDrawing(symbol("ZEL-PUMP"));
        zel_XObjectGraphic* valve = inDrawing(symbol("ZEL-VALV"));
        zel_XConnectionMarker* out = marker(pump, "2", 5, 0);
        zel_XConnectionMarker* in = marker(valve, "1", 5, 0);
        zel_XConnectionMarker* still = marker(valve, "2", 8, 0);
        zel_XConnectionMarker* other = marker(inDrawing(symbol("ZEL-VALV")), "1", 8, 0);
        ConnectUtil().connectMarkers(out, in, false);
        ConnectUtil().connectMarkers(still, other, false);
        in->setOrigin(zel_Point(6, 0, 0));
        EXPECT_EQ(update({valve}, skipConnect), 1);
        EXPECT_EQ(linked(out, in), skipConnect == 1);
        EXPECT_EQ(linked(in, out), skipConnect == 1);
        EXPECT_EQ(pointsJoined(out, in), skipConnect == 1);
        EXPECT_TRUE(linked(still, other));
    }
}

TEST_F(ConnectionUpdateTest, TheChangedMarksOfTheDrawingsMarkersAreCleared)
{
    zel_XObjectGraphic* pump = inDrawing(symbol("ZEL-PUMP"));
    zel_XConnectionMarker* own = marker(pump, "1");
    // A marker of another graphic of the drawing, not among the updated graphics.
    zel_XConnectionMarker* elsewhere = marker(inDrawing(symbol("ZEL-VALV")), "1");
    inDrawing(pump);
    drawing->addXCadObject(elsewhere);
    // A marker outside the drawing keeps its mark (CAD-side objects join the current drawing when they are made).
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    zel_XConnectionMarker* outside = marker(symbol("ZEL-VALV"), "1");
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    ASSERT_EQ(outside->getDrawing(), nullptr);
    for (zel_XConnectionMarker* m : {own, elsewhere, outside})
        m->setConnectionChanged(true);
    EXPECT_EQ(update({pump}), 1);
    EXPECT_FALSE(own->isConnectionChanged());
    EXPECT_FALSE(elsewhere->isConnectionChanged());
    EXPECT_TRUE(outside->isConnectionChanged());
}

// The graphics that take part: object graphics whose entity exists and, in a 3D drawing, whose object is not
// 3D-locked; with markers each is followed by its markers.
TEST_F(ConnectionUpdateTest, TheUpdateTakesTheObjectGraphicsWhoseEntitiesExist)
{
    zel_WorldObject* lockedObject = nullptr;
    zel_XObjectGraphic* pump = symbol("ZEL-PUMP");
    zel_XConnectionMarker* pumpMarker = marker(pump, "1");
    zel_XObjectGraphic* locked = symbol("ZEL-VALV", &lockedObject);
    lockedObject->set3dLocked(true);
    zel_XObjectGraphic* erased = symbol("ZEL-VALV");
    host.drawing().erase(std::wstring(zel_UcString(erased->getHandles().asChar()).asWChar()));
    zel_XConnection* l = line(3);
    auto names = [&](const vc_Collection<zel_XCadObject>& kept) {
        std::string text;
        for (std::uint32_t i = 0; i < kept.count(); ++i) {
            zel_XCadObject* o = kept.at(i);
            text += o == pump                  ? "pump "
                    : o == pumpMarker          ? "marker "
                    : o == locked              ? "locked "
                    : o == l                   ? "line "
                    : o == l->getStartMarker() ? "start "
                    : o == l->getEndMarker()   ? "end "
                                               : "? ";
        }
        return text;
    };
    for (bool drawing3d : {false, true}) {
        SCOPED_TRACE(drawing3d ? "3D drawing" : "2D drawing");
        vc_Collection<zel_GraphicKey> keys;
        zel_GraphicKey key;
        key.setReality(drawing3d ? zel_GraphicKey::Real3D : zel_GraphicKey::Real2D);
        keys.append(&key);
        drawing->setGraphicKeys(keys);
        for (bool withMarkers : {false, true}) {
            vc_Collection<zel_XCadObject> graphics;
            for (zel_XCadObject* o : {static_cast<zel_XCadObject*>(pump), static_cast<zel_XCadObject*>(pumpMarker),
                                      static_cast<zel_XCadObject*>(locked), static_cast<zel_XCadObject*>(erased),
                                      static_cast<zel_XCadObject*>(nullptr), static_cast<zel_XCadObject*>(l)})
                graphics.append(o);
            utility().filterGraphics(graphics, withMarkers);
            const std::string lockedPart = drawing3d ? "" : "locked ";
            EXPECT_EQ(names(graphics),
                      withMarkers ? "pump marker " + lockedPart + "line start end " : "pump " + lockedPart + "line ");
        }
    }
    // Without a host the collection stays as it is.
    host.detach();
    vc_Collection<zel_XCadObject> graphics;
    graphics.append(erased);
    graphics.append(pumpMarker);
    utility().filterGraphics(graphics, true);
    EXPECT_EQ(graphics.count(), 2u);
}

TEST_F(ConnectionUpdateTest, TheStructureStepTakesTheWholeDrawingWhenManyGraphicsChanged)
{
    std::vector<zel_XCadObject*> objects;
    for (int i = 0; i < 100; ++i)
        objects.push_back(inDrawing(symbol("ZEL-PUMP")));
    for (std::uint32_t changed : {26u, 25u}) {
        SCOPED_TRACE(changed);
        vc_Collection<zel_XCadObject> graphics;
        for (std::uint32_t i = 0; i < changed; ++i)
            graphics.append(objects[i]);
        vc_Collection<zel_XCadObject> set;
        const bool whole = utility().collectStructureSet(drawing, graphics, set);
        EXPECT_EQ(whole, changed == 26u);
        EXPECT_EQ(set.count(), changed == 26u ? 100u : 25u);
        for (std::uint32_t i = 0; i < changed; ++i)
            EXPECT_GE(set.indexOf(objects[i]), 0);
    }
    vc_Collection<zel_XCadObject> none;
    EXPECT_EQ(utility().assignStructures(nullptr, none), 0);
}

TEST_F(ConnectionUpdateTest, TheProjectDatabaseIsTheDefaultWhileTheUpdateRuns)
{
    makeDatabase("work.prj");
    ASSERT_TRUE(db->connectDatabase(vc_String(L"work.prj")));
    const vc_String previousProject = theDatabase().projectDbName();
    theDatabase().setProjectDbName(vc_String(L"work.prj"));
    const vc_String before = theDatabase().defaultDatabaseName();
    ASSERT_FALSE(before == vc_String(L"work.prj"));
    zel_XObjectGraphic* pump = inDrawing(symbol("ZEL-PUMP"));
    std::vector<std::string> seen;
    host.beforeExists = [&](const std::string&) {
        seen.push_back(cadtest::narrow(zel_UcString(theDatabase().defaultDatabaseName().asWChar())));
    };
    EXPECT_EQ(update({pump}), 1);
    host.beforeExists = nullptr;
    theDatabase().setProjectDbName(previousProject);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], "work.prj");
    EXPECT_TRUE(theDatabase().defaultDatabaseName() == before);
}

// A step of the update that asks for another update (the flow direction turning a symbol, a deletion updating
// what it touched) gets it after the running one: the second never runs inside the first.
TEST_F(ConnectionUpdateTest, AnUpdateAskedForWhileOneRunsRunsAfterIt)
{
    zel_XObjectGraphic* pump = inDrawing(symbol("ZEL-PUMP"));
    zel_XConnection* turned = inDrawing(line(0.00005));
    const std::string pumpEntity = handleOf(pump);
    int asked = 0;
    bool heldWhileRunning = false;
    host.beforeExists = [&](const std::string& handle) {
        if (handle != pumpEntity || asked++ > 0)
            return;
        EXPECT_TRUE(utility().isUpdating());
        EXPECT_EQ(update({turned}, 0, 0), 1);
        heldWhileRunning = isValid(turned) && utility().count() == 1;
    };
    EXPECT_EQ(update({pump}), 1);
    EXPECT_TRUE(heldWhileRunning);
    EXPECT_FALSE(isValid(turned)) << "the held update ran after the first";
    EXPECT_EQ(utility().count(), 0u);
    EXPECT_FALSE(utility().isUpdating());
}

// A step that asks again every time it runs does not keep the update going: after a bounded number of rounds the
// last request stays queued for the next update.
TEST_F(ConnectionUpdateTest, AnUpdateThatKeepsAskingForMoreEnds)
{
    zel_XObjectGraphic* pump = inDrawing(symbol("ZEL-PUMP"));
    const std::string pumpEntity = handleOf(pump);
    int asked = 0;
    host.beforeExists = [&](const std::string& handle) {
        if (handle == pumpEntity && asked++ < 1000)
            update({pump});
    };
    EXPECT_EQ(update({pump}), 1);
    EXPECT_LT(asked, 20);
    EXPECT_EQ(utility().count(), 1u);
    host.beforeExists = nullptr;
    utility().flushDeferred();
    EXPECT_EQ(utility().count(), 0u);
}

// An event listener that fails when the deletion of a line asks about interface objects: the failure of a step
// of the update as a whole.
class FailingListener : public zel_EventListener {
public:
    bool isInterfaceObject(zel_PropertyObject*) override { throw std::runtime_error("the interface is gone"); }
};

TEST_F(ConnectionUpdateTest, AFailedUpdateIsReportedAndSaysSo)
{
    FailingListener listener;
    ow_GlobalContext::instance().setEventListener(&listener);
    makeDatabase("work.prj");
    ASSERT_TRUE(db->connectDatabase(vc_String(L"work.prj")));
    const vc_String previousProject = theDatabase().projectDbName();
    theDatabase().setProjectDbName(vc_String(L"work.prj"));
    const vc_String before = theDatabase().defaultDatabaseName();

    zel_XConnection* shortLine = inDrawing(line(0.00005));
    zel_XConnectionMarker* changed = shortLine->getStartMarker();
    changed->setConnectionChanged(true);
    const int result = update({shortLine});
    ow_GlobalContext::instance().setEventListener(nullptr);
    theDatabase().setProjectDbName(previousProject);

    EXPECT_EQ(result, 0);
    EXPECT_FALSE(utility().isUpdating());
    EXPECT_TRUE(theDatabase().defaultDatabaseName() == before);
    ASSERT_EQ(reports.caught.size(), 1u);
    EXPECT_EQ(reports.caught[0].rfind(language("ERROR_IN_CATCH") + "  ( UCONNMGR / ", 0), 0u) << reports.caught[0];
    // The steps after the failure did not run.
    EXPECT_TRUE(changed->isConnectionChanged());
}

TEST_F(ConnectionUpdateTest, OneGraphicOrTheWholeDrawing)
{
    zel_XConnection* first = inDrawing(line(0.00005));
    zel_XConnection* second = inDrawing(line(0.00005));
    EXPECT_EQ(utility().updateGraphicConnections(nullptr, first, 0), 0);
    EXPECT_EQ(utility().updateGraphicConnections(drawing, nullptr, 0), 0);
    EXPECT_TRUE(isValid(first));
    EXPECT_EQ(utility().updateGraphicConnections(drawing, first, 0), 1);
    EXPECT_FALSE(isValid(first));
    EXPECT_TRUE(isValid(second));

    zel_XConnection* third = inDrawing(line(0.00002));
    ow_GlobalContext::instance().setCurrentDrawing(nullptr);
    EXPECT_EQ(utility().updateAllConnections(0), 0);
    EXPECT_TRUE(isValid(second));
    ow_GlobalContext::instance().setCurrentDrawing(drawing);
    EXPECT_EQ(utility().updateAllConnections(0), 1);
    EXPECT_FALSE(isValid(second));
    EXPECT_FALSE(isValid(third));
}

// A line no longer than the allowed length stays whole: the final update runs on the line alone, inside one
// command of the host.
TEST_F(ConnectionUpdateTest, ALineWithinTheAllowedLengthIsNotSplit)
{
    zel_XConnection* l = inDrawing(line(10));
    EXPECT_EQ(utility().splitLineByLength(nullptr, 4, zel_Point()), 0);
    EXPECT_EQ(utility().splitLineByLength(l, 0.00005, zel_Point()), 0);
    for (double allowed : {10.0, 12.0}) {
        SCOPED_TRACE(allowed);
        utility().beginDeferral();
        host.clearCalls();
        host.clearEvents();
        EXPECT_EQ(utility().splitLineByLength(l, allowed, zel_Point(10, 0, 0)), 1);
        ASSERT_EQ(utility().count(), 1u);
        EXPECT_EQ(utility().at(0), l);
        EXPECT_EQ(host.eventsOf("beginBatch"), 1) << host.transcript();
        EXPECT_EQ(host.eventsOf("endBatch"), 1) << host.transcript();
        utility().flushDeferred();
    }
    host.detach();
    EXPECT_EQ(utility().splitLineByLength(l, 4, zel_Point()), 0);
}

TEST_F(ConnectionUpdateTest, AMarkerThatMeetsNoOtherGetsNoJoint)
{
    zel_XObjectGraphic* pump = inDrawing(symbol("ZEL-PUMP"));
    marker(pump, "1");
    vc_Collection<zel_XCadObject> graphics;
    graphics.append(pump);
    EXPECT_EQ(utility().generateAtNodes(graphics), 1);
    EXPECT_EQ(utility().markerCount(), 0);
}

// The last step of the update: the cross-reference markers that own an updated graphic find their partners
// (here on another sheet, outside the update), and only their groups are joined.
TEST_F(ConnectionUpdateTest, TheUpdatedCrossReferenceMarkersAreJoinedToTheirPartners)
{
    zel_CadDrawing* otherSheet = make<zel_CadDrawing>();
    auto crossReference = [&](const wchar_t* name, const char* point, zel_CadDrawing* on) {
        zel_WorldObject* object = nullptr;
        zel_XObjectGraphic* graphic = symbol("ZEL-CREF", &object);
        object->setPropertyText(vc_String("MARKERNAME"), vc_String(name), false);
        object->createConnectionPoint(zel_String(point), zel_String(""));
        on->addXCadObject(graphic);
        return std::make_pair(object, graphic);
    };
    auto joined = [](zel_WorldObject* a, zel_WorldObject* b) {
        zel_ConnectionPoint* p = nullptr;
        zel_ConnectionPoint* q = nullptr;
        ow_CrossRefIndex::markerDirection(a, p);
        ow_CrossRefIndex::markerDirection(b, q);
        return p && q && p->isConnectedTo(q);
    };
    const auto out = crossReference(L"A", "OUT", drawing);
    const auto in = crossReference(L"A", "IN", otherSheet);
    const auto outB = crossReference(L"B", "OUT", drawing);
    const auto inB = crossReference(L"B", "IN", otherSheet);
    ow_CrossRefIndex::instance()->reset();

    EXPECT_EQ(update({out.second}), 1);
    EXPECT_TRUE(joined(out.first, in.first));
    EXPECT_FALSE(joined(outB.first, inB.first)) << "a group without an updated graphic is left alone";
    ow_CrossRefIndex::instance()->reset();
}

}  // namespace
}  // namespace connectiontest
