// Disconnecting markers: a pair taken apart with its connection points only
// when no other pair links them, the counts of the links between two points
// and two objects, the structure link of the two objects taken back the way
// connecting made it, a graphic's markers all taken apart, and the pseudo
// point of a connection to an outside system deleted once nothing is
// connected to it.

#include "connection_test_world.h"

#include "ConnectUtil.h"
#include "ow_DeletePool.h"
#include "ow_WasteBasket.h"
#include "zel_ObjectDeleter.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Property.h"

namespace connectiontest {
namespace {

class DisconnectTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        zel_ObjectManagerRules::install(&rules);
    }
    // A marker of a connection-point location ("VCS-CPLC").
    zel_XConnectionMarker* locationMarker()
    {
        zel_XConnectionMarker* location = symbolMarker("ZEL-CPOS", "1");
        location->getConnectionPoint()->setType("VCS-CPLC");
        return location;
    }
};

TEST_F(DisconnectTest, ThePointsGoApartWithTheLastMarkerPairThatLinksThem)
{
    ConnectUtil utility;
    zel_WorldObject* pump = nullptr;
    zel_WorldObject* valve = nullptr;
    zel_XObjectGraphic* pumpSymbol = symbol("ZEL-PUMP", &pump);
    zel_XObjectGraphic* valveSymbol = symbol("ZEL-VALV", &valve);
    // Two graphics of each object, each with a marker on point "1".
    zel_XConnectionMarker* a1 = marker(pumpSymbol, "1");
    zel_XConnectionMarker* b1 = marker(valveSymbol, "1");
    zel_XConnectionMarker* a2 = marker(symbol("ZEL-PUMP", &pump), "1");
    zel_XConnectionMarker* b2 = marker(symbol("ZEL-VALV", &valve), "1");
    ASSERT_EQ(a1->getConnectionPoint(), a2->getConnectionPoint());
    utility.connectMarkers(a1, b1, false);
    utility.connectMarkers(a2, b2, false);
    zel_ConnectionPoint* p = a1->getConnectionPoint();
    zel_ConnectionPoint* q = b1->getConnectionPoint();
    EXPECT_EQ(utility.countMarkerLinks(p, q), 2);
    EXPECT_EQ(utility.countPointLinks(pump, valve), 1);

    EXPECT_EQ(utility.unlinkMarkers(a1, b1), 1);
    EXPECT_FALSE(linked(a1, b1));
    EXPECT_FALSE(linked(b1, a1));
    EXPECT_TRUE(p->isConnectedTo(q));
    EXPECT_EQ(utility.countMarkerLinks(p, q), 1);

    EXPECT_EQ(utility.unlinkMarkers(a2, b2), 2);
    EXPECT_FALSE(p->isConnectedTo(q));
    EXPECT_FALSE(q->isConnectedTo(p));
    EXPECT_EQ(utility.countMarkerLinks(p, q), 0);
    EXPECT_EQ(utility.countPointLinks(pump, valve), 0);

    EXPECT_EQ(utility.unlinkMarkers(nullptr, b2), 0);
    EXPECT_EQ(utility.countMarkerLinks(nullptr, q), -1);
    EXPECT_EQ(utility.countPointLinks(pump, nullptr), -1);
}

TEST_F(DisconnectTest, MarkersThatAreNotLinkedStayAsTheyAre)
{
    ConnectUtil utility;
    zel_XConnectionMarker* a = symbolMarker();
    zel_XConnectionMarker* b = symbolMarker();
    // The points are connected, the markers are not.
    a->getConnectionPoint()->connect(b->getConnectionPoint());
    EXPECT_EQ(utility.disconnectMarkers(a, b, true), 1);
    EXPECT_TRUE(pointsJoined(a, b));
    EXPECT_EQ(utility.disconnectMarkers(a, nullptr, true), 0);
    EXPECT_EQ(utility.disconnectMarker(nullptr), 0);
    EXPECT_EQ(utility.disconnectGraphic(nullptr), 0);
}

// Connecting put the plain object under the structure object, whichever marker came first, by the kind the
// rule gave; with the structure flag the last connection between the two takes that link back, whichever
// marker is named first.
TEST_F(DisconnectTest, TheStructureLinkGoesTheWayConnectingMadeIt)
{
    const struct {
        const char* title;
        bool firstIsStructure;
        int kind;
        bool structureFlag;
        bool secondPair;
        bool stillUnder;
    } cases[] = {
        {"the first marker's object is the structure object", true, 8, true, false, false},
        {"the second marker's object is the structure object", false, 8, true, false, false},
        {"a composite link", false, 4, true, false, false},
        {"without the structure flag", false, 8, false, false, true},
        {"another pair still links the objects", false, 8, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        rules.kind = c.kind;
        zel_WorldObject* first = nullptr;
        zel_WorldObject* second = nullptr;
        zel_XConnectionMarker* a = symbolMarker("ZEL-PUMP", "1", &first);
        zel_XConnectionMarker* b = symbolMarker("ZEL-PLIN", "1", &second);
        (c.firstIsStructure ? first : second)->setKindCode(1);
        zel_WorldObject* structure = c.firstIsStructure ? first : second;
        zel_WorldObject* plain = c.firstIsStructure ? second : first;
        ConnectUtil utility;
        ASSERT_EQ(utility.connectMarkers(a, b, false), 1);
        ASSERT_TRUE(isUnder(structure, plain, c.kind));
        if (c.secondPair)
            utility.connectMarkers(marker(a->objectGraphic(), "2"), marker(b->objectGraphic(), "2"), false);

        EXPECT_EQ(utility.disconnectMarkers(a, b, c.structureFlag), 1);
        EXPECT_FALSE(linked(a, b));
        EXPECT_FALSE(linked(b, a));
        EXPECT_FALSE(pointsJoined(a, b));
        EXPECT_EQ(isUnder(structure, plain, c.kind), c.stillUnder);
    }
}

TEST_F(DisconnectTest, AGraphicsMarkersAreAllTakenApart)
{
    ConnectUtil utility;
    zel_XObjectGraphic* valve = symbol("ZEL-VALV");
    zel_XConnectionMarker* in = marker(valve, "1");
    zel_XConnectionMarker* out = marker(valve, "2");
    zel_XConnectionMarker* left = symbolMarker();
    zel_XConnectionMarker* right = symbolMarker();
    zel_XConnectionMarker* branch = symbolMarker();
    utility.connectMarkers(in, left, false);
    utility.connectMarkers(out, right, false);
    utility.connectMarkers(out, branch, false);
    EXPECT_EQ(utility.disconnectGraphic(valve), 1);
    for (zel_XConnectionMarker* m : {in, out})
        EXPECT_EQ(m->getIndependentMarkerCount(), 0);
    for (zel_XConnectionMarker* m : {left, right, branch})
        EXPECT_EQ(m->getIndependentMarkerCount(), 0);
    EXPECT_FALSE(pointsJoined(in, left));
    EXPECT_FALSE(pointsJoined(out, right));
}

// The object model deletes a graphic with its markers; in the operation modes 1 and 2 it asks the connection
// utilities to take the markers apart first, and the connection points go apart with them.
TEST_F(DisconnectTest, ADeletedGraphicLeavesItsPartnersInTheModesThatAskForIt)
{
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        ow_UtilityContext::instance().setOperationMode(mode);
        zel_XObjectGraphic* pump = symbol("ZEL-PUMP");
        zel_XConnectionMarker* out = marker(pump, "2");
        zel_XConnectionMarker* in = symbolMarker("ZEL-VALV", "1");
        ConnectUtil().connectMarkers(out, in, false);
        zel_ConnectionPoint* mine = out->getConnectionPoint();
        zel_ConnectionPoint* theirs = in->getConnectionPoint();
        delete pump;
        EXPECT_EQ(in->getIndependentMarkerCount(), 0);
        EXPECT_EQ(mine->isConnectedTo(theirs), mode == 0);
        EXPECT_EQ(theirs->isConnectedTo(mine), mode == 0);
        ow_UtilityContext::instance().setOperationMode(0);
    }
}

// The object deleter keeps mode 0 (the information program's, which has no CAD host) and turns any other mode
// into 2. In mode 0 the delete pool takes the deleted object's markers out of their connections and records
// each cut, so that taking the object back out of the waste basket connects it again; in mode 2 the connection
// utilities take the markers and points apart first, which the pool does not record.
TEST_F(DisconnectTest, AnObjectTakenBackFromTheWasteBasketIsConnectedAgainOnlyAfterADeletionInModeZero)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ow_UtilityContext::instance().setOperationMode(mode);
        zel_WorldObject* pump = nullptr;
        zel_XConnectionMarker* out = marker(symbol("ZEL-PUMP", &pump), "2");
        zel_XConnectionMarker* in = symbolMarker("ZEL-VALV", "1");
        ASSERT_EQ(ConnectUtil().connectMarkers(out, in, false), 1);
        ASSERT_TRUE(pointsJoined(out, in));

        ow_Database& db = *getDatabaseMgr()->getDatabase();
        ow_WasteBasket* basket = db.wasteBasket(db.databaseNameOf(pump));
        ASSERT_NE(basket, nullptr);
        const std::size_t poolsBefore = basket->poolCount();
        vc_Collection<zel_PropertyObject> doomed;
        doomed.append(pump);
        ASSERT_EQ(zel_ObjectDeleter(false).deleteObjects(doomed, 0, false, false, false), 1);
        EXPECT_EQ(ow_UtilityContext::instance().operationMode(), mode);
        EXPECT_FALSE(linked(in, out));
        EXPECT_FALSE(in->getConnectionPoint()->isConnectedTo(out->getConnectionPoint()));

        ASSERT_EQ(basket->poolCount(), poolsBefore + 1);
        ow_DeletePool* pool = basket->poolAt(basket->poolCount() - 1);
        ASSERT_TRUE(pool->holds(pump));
        EXPECT_TRUE(pool->recover());
        basket->removePool(pool);
        EXPECT_EQ(linked(in, out), mode == 0);
        EXPECT_EQ(linked(out, in), mode == 0);
        EXPECT_EQ(pointsJoined(out, in), mode == 0);
        ow_UtilityContext::instance().setOperationMode(0);
    }
}

// An object's point "EXTERNAL_2" stands for its connection to an outside system at a connection-point location.
TEST_F(DisconnectTest, TheExternalPointGoesWithItsLastPartner)
{
    const struct {
        const char* title;
        bool locationFirst;
        bool secondPartner;
        bool gone;
    } cases[] = {
        {"the external marker named second", true, false, true},
        {"the external marker named first", false, false, true},
        {"the external marker keeps another partner", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ConnectUtil utility;
        zel_WorldObject* tank = nullptr;
        zel_XConnectionMarker* external = marker(symbol("ZEL-TANK", &tank), "EXTERNAL_2");
        tank->setPropertyText(vc_String(L"CONNECTION_EXTERNAL_2"), vc_String(L"outside"), false);
        zel_XConnectionMarker* location = locationMarker();
        zel_ConnectionPoint* point = external->getConnectionPoint();
        utility.connectMarkers(location, external, false);
        if (c.secondPartner)
            utility.connectMarkers(external, locationMarker(), false);

        EXPECT_EQ(utility.disconnectMarkers(c.locationFirst ? location : external,
                                            c.locationFirst ? external : location, false),
                  1);
        EXPECT_EQ(tank->findConnectionPoint(zel_String("EXTERNAL_2")) == nullptr, c.gone);
        EXPECT_EQ(isValid(point), !c.gone);
        EXPECT_EQ(isValid(external), !c.gone);
        if (c.gone) {
            EXPECT_EQ(std::string(tank->getPropertyValue(L"CONNECTION_EXTERNAL_2").asChar()), "");
        }
    }
    // Two plain points: no external point to remove.
    ConnectUtil utility;
    EXPECT_EQ(utility.removeExternalConnectionPoint(symbolMarker(), symbolMarker()), 0);
    EXPECT_EQ(utility.removeExternalConnectionPoint(nullptr, symbolMarker()), 0);
}

}  // namespace
}  // namespace connectiontest
