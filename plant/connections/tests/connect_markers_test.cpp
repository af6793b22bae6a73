// Connecting objects at connection points: the check of points connected
// already as the configuration sets it, a connection that fails half-way
// taken back whole, a marker joined to a marker's group, structure majors
// taken over and compared, one connection line taken into another, and the
// handles of a graphic given up.

#include "connection_test_world.h"

#include "ConnectUtil.h"
#include "vc_EnvironmentScope.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_Project.h"

namespace connectiontest {
namespace {

class ConnectMarkersTest : public ConnectionTest {};

TEST_F(ConnectMarkersTest, TheCheckOfConnectedPointsIsOffOnlyWhenTheSettingSaysOff)
{
    const struct {
        const wchar_t* value;  // null: the setting is not set by the test
        bool on;
    } cases[] = {{nullptr, true}, {L"OFF", false}, {L"ON", true}, {L"off", true},
                 {L"", true},     {L"0", true},    {L"x", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? cadtest::narrow(std::wstring(c.value)) : "unset");
        if (c.value) {
            vc_EnvironmentScope setting(vc_String(L"CHECK_IF_ALREADY_CONNECTED"), vc_String(c.value));
            EXPECT_EQ(ConnectUtil().checkIfAlreadyConnected, c.on);
        } else {
            EXPECT_EQ(ConnectUtil().checkIfAlreadyConnected, c.on);
        }
    }
}

// Points connected before the markers meet: with the check on, neither the points nor the structure are
// touched; with it off the structure assignment is made all the same.
TEST_F(ConnectMarkersTest, PointsConnectedAlreadyAreAskedOnlyWhileTheCheckIsOn)
{
    zel_ObjectManagerRules::install(&rules);
    for (bool check : {true, false}) {
        SCOPED_TRACE(check ? "check on" : "check off");
        zel_WorldObject* structure = nullptr;
        zel_WorldObject* plain = nullptr;
        zel_XConnectionMarker* a = symbolMarker("ZEL-PLIN", "1", &structure);
        zel_XConnectionMarker* b = symbolMarker("ZEL-PUMP", "1", &plain);
        structure->setKindCode(1);
        a->getConnectionPoint()->connect(b->getConnectionPoint());
        ConnectUtil utility;
        utility.checkIfAlreadyConnected = check;
        EXPECT_EQ(utility.connectMarkers(a, b, false), 1);
        EXPECT_TRUE(linked(a, b));
        EXPECT_TRUE(linked(b, a));
        EXPECT_TRUE(pointsJoined(a, b));
        EXPECT_EQ(isUnder(structure, plain), !check);
    }
}

// A failure after the markers were linked takes back what this connection wrote, so that 0 means "not
// connected": markers, points and the structure membership, but never what was there before.
TEST_F(ConnectMarkersTest, AConnectionThatFailsHalfWayIsTakenBackWhole)
{
    zel_ObjectManagerRules::install(&rules);
    rules.failing = true;
    for (bool pointsBefore : {false, true}) {
        SCOPED_TRACE(pointsBefore ? "points connected before" : "points not connected before");
        reports.clear();
        zel_WorldObject* structure = nullptr;
        zel_WorldObject* plain = nullptr;
        zel_XConnectionMarker* a = symbolMarker("ZEL-PLIN", "1", &structure);
        zel_XConnectionMarker* b = symbolMarker("ZEL-PUMP", "1", &plain);
        structure->setKindCode(1);
        if (pointsBefore)
            a->getConnectionPoint()->connect(b->getConnectionPoint());
        ConnectUtil utility;
        utility.checkIfAlreadyConnected = false;
        EXPECT_EQ(utility.connectMarkers(a, b, true), 0);
        EXPECT_FALSE(linked(a, b));
        EXPECT_FALSE(linked(b, a));
        EXPECT_EQ(pointsJoined(a, b), pointsBefore);
        EXPECT_FALSE(isUnder(structure, plain));
        ASSERT_EQ(reports.stacked.size(), 1u);
        EXPECT_NE(reports.stacked[0].find("UCONNECT (line 523)"), std::string::npos) << reports.stacked[0];
    }
    // A partner that listed the marker already keeps its entry: only what the connection wrote goes.
    zel_WorldObject* structure = nullptr;
    zel_XConnectionMarker* a = symbolMarker("ZEL-PLIN", "1", &structure);
    zel_XConnectionMarker* b = symbolMarker();
    structure->setKindCode(1);
    b->addIndependentMarker(a);
    EXPECT_EQ(ConnectUtil().connectMarkers(a, b, false), 0);
    EXPECT_FALSE(linked(a, b));
    EXPECT_TRUE(linked(b, a));
}

TEST_F(ConnectMarkersTest, AMarkerJoinsTheGroupOfAnotherButNotTheOtherItself)
{
    zel_ObjectManagerRules::install(&rules);
    ConnectUtil utility;
    zel_XConnectionMarker* a = symbolMarker();
    zel_XConnectionMarker* b = symbolMarker();
    zel_XConnectionMarker* m1 = symbolMarker();
    zel_XConnectionMarker* m2 = symbolMarker();
    utility.connectMarkers(b, m1, false);
    utility.connectMarkers(b, m2, false);
    EXPECT_EQ(utility.connectToMarkerGroup(a, b), 1);
    EXPECT_TRUE(linked(a, m1) && linked(m1, a));
    EXPECT_TRUE(linked(a, m2) && linked(m2, a));
    EXPECT_FALSE(linked(a, b));
    EXPECT_FALSE(linked(b, a));

    // A marker without partners gives no group: nothing joined, and done.
    zel_XConnectionMarker* c = symbolMarker();
    zel_XConnectionMarker* lonely = symbolMarker();
    EXPECT_EQ(utility.connectToMarkerGroup(c, lonely), 1);
    EXPECT_EQ(c->getIndependentMarkerCount(), 0);

    // Joined already: done without looking further.
    EXPECT_EQ(utility.connectToMarkerGroup(m1, b), 1);
    EXPECT_TRUE(reports.warnings.empty());

    // A marker without connection point is warned about.
    auto* pointless = make<zel_XConnectionMarker>();
    make<zel_XObjectGraphic>()->addConnectionMarker(pointless, zel_String("1"));
    ASSERT_EQ(pointless->getConnectionPoint(), nullptr);
    EXPECT_EQ(utility.connectToMarkerGroup(pointless, b), 0);
    ASSERT_EQ(reports.warnings.size(), 1u);
    EXPECT_EQ(reports.warnings[0], language("WARNING_CONNECTION"));
    EXPECT_EQ(pointless->getIndependentMarkerCount(), 0);
    EXPECT_EQ(utility.connectToMarkerGroup(nullptr, b), 0);
}

TEST_F(ConnectMarkersTest, AnObjectTakesOverTheStructureMajorsOfAnother)
{
    zel_ObjectManagerRules::install(&rules);
    rules.majorTypes = {"ZEL-AREA", "ZEL-PLIN", "ZEL-CSET"};
    ConnectUtil utility;
    zel_WorldObject* y = world("ZEL-PUMP");
    zel_WorldObject* area = world("ZEL-AREA");
    zel_WorldObject* pipeLine = world("ZEL-PLIN");
    zel_WorldObject* set = world("ZEL-CSET");
    for (zel_WorldObject* major : {area, pipeLine, set})
        ASSERT_EQ(major->addSubObject(y, 8), 1);

    // The construction set is no structure to take over; the pipe line is not for a part of a fitting.
    zel_WorldObject* x = world("ZEL-VALV");
    zel_WorldObject* fitting = world("ZEL-PFIT");
    ASSERT_EQ(fitting->addSubObject(x, 4), 1);
    EXPECT_EQ(utility.adoptStructureOwners(x, true, y), 1);
    EXPECT_TRUE(isUnder(area, x));
    EXPECT_FALSE(isUnder(pipeLine, x));
    EXPECT_FALSE(isUnder(set, x));

    // A locked object stays where it is.
    zel_WorldObject* locked = world("ZEL-VALV");
    locked->setPropertyText(vc_String(L"P_cplock"), vc_String(L"1"), false);
    EXPECT_EQ(utility.adoptStructureOwners(locked, false, y), 1);
    EXPECT_FALSE(isUnder(area, locked));

    // Nothing to do, and nothing allowed.
    EXPECT_EQ(utility.adoptStructureOwners(y, false, y), 1);
    EXPECT_EQ(utility.adoptStructureOwners(nullptr, false, y), 0);
    zel_ObjectManagerRules::install(nullptr);
    zel_WorldObject* other = world("ZEL-VALV");
    EXPECT_EQ(utility.adoptStructureOwners(other, false, y), 0);
    EXPECT_FALSE(isUnder(area, other));
}

TEST_F(ConnectMarkersTest, TwoObjectsHaveTheSameStructureOwnersWhenTheirFilteredListsAgree)
{
    zel_ObjectManagerRules::install(&rules);
    zel_WorldObject* s1 = world("ZEL-AREA");
    zel_WorldObject* s2 = world("ZEL-PLIN");
    zel_WorldObject* set = world("ZEL-CSET");
    auto objectUnder = [&](std::vector<zel_WorldObject*> majors) {
        zel_WorldObject* object = world("ZEL-PUMP");
        for (zel_WorldObject* major : majors)
            major->addSubObject(object, 8);
        return object;
    };
    const struct {
        const char* title;
        std::vector<zel_WorldObject*> x;
        std::vector<zel_WorldObject*> y;
        int same;
    } cases[] = {
        {"the same owners", {s1, s2}, {s2, s1}, 1},
        {"none on one side", {}, {s1}, 1},
        {"only a construction set counts as none", {set}, {s1, s2}, 1},
        {"lists of different length", {s1}, {s1, s2}, 0},
        {"other owners", {s1}, {s2}, 0},
    };
    ConnectUtil utility;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(utility.haveSameStructureOwners(objectUnder(c.x), objectUnder(c.y)), c.same);
    }
    zel_WorldObject* x = objectUnder({s1});
    EXPECT_EQ(utility.haveSameStructureOwners(x, x), 1);
    EXPECT_EQ(utility.haveSameStructureOwners(x, nullptr), 0);
    zel_ObjectManagerRules::install(nullptr);
    EXPECT_EQ(utility.haveSameStructureOwners(x, objectUnder({s2})), 0);
}

// Line B's start meets line A's end: A's end marker joins the group at B's far end, A's object takes over B's
// structure, and B goes (with its object when B was its last graphic), its entity left to A.
TEST_F(ConnectMarkersTest, ALineIsTakenIntoAnotherAtTheEndsWhereTheyMeet)
{
    zel_ObjectManagerRules::install(&rules);
    rules.majorTypes = {"ZEL-AREA"};
    host.attach();
    for (bool secondGraphic : {false, true}) {
        SCOPED_TRACE(secondGraphic ? "B's object has a symbol too" : "B is its object's last graphic");
        zel_WorldObject* objectA = nullptr;
        zel_WorldObject* objectB = nullptr;
        zel_XConnection* a = line(5, &objectA);
        zel_XConnection* b = line(3, &objectB);
        if (secondGraphic)
            symbol("ZEL-PIPE", &objectB);
        zel_WorldObject* area = world("ZEL-AREA");
        area->addSubObject(objectB, 8);
        zel_XConnectionMarker* pump = symbolMarker();
        ConnectUtil utility;
        utility.connectMarkers(b->getEndMarker(), pump, false);
        ow_UtilityContext::instance().setOperationMode(1);

        EXPECT_EQ(utility.mergeConnectionLines(a, 2, b, 1), 1);
        EXPECT_TRUE(linked(a->getEndMarker(), pump));
        EXPECT_TRUE(isUnder(area, objectA));
        EXPECT_FALSE(isValid(b));
        EXPECT_EQ(isValid(objectB) && !objectB->isDeleted(), secondGraphic);
        EXPECT_EQ(ow_UtilityContext::instance().operationMode(), 1);
    }
    // The first line has no object: the marker connections are made, then the merge is refused.
    zel_XConnection* b = line(3);
    zel_XConnectionMarker* pump = symbolMarker();
    ConnectUtil().connectMarkers(b->getEndMarker(), pump, false);
    auto* orphan = make<zel_XConnection>();
    auto* end = make<zel_XConnectionMarker>();
    end->setLineEnd(2);
    orphan->addConnectionMarker(end, zel_String("2"));
    reports.clear();
    EXPECT_EQ(ConnectUtil().mergeConnectionLines(orphan, 2, b, 1), 0);
    ASSERT_EQ(reports.warnings.size(), 2u);
    EXPECT_EQ(reports.warnings[0], language("WARNING_CONNECTION"));
    EXPECT_EQ(reports.warnings[1], language("WARNING_CONNECTION_WITHOUT_WO"));
    EXPECT_TRUE(isValid(b));
    EXPECT_EQ(ConnectUtil().mergeConnectionLines(b, 1, b, 2), 1);
}

TEST_F(ConnectMarkersTest, AGraphicGivesUpItsHandlesOnlyWithAHost)
{
    zel_WorldObject* owner = nullptr;
    zel_XObjectGraphic* graphic = symbol("ZEL-PUMP", &owner);
    const std::string handles = graphic->getHandles().asChar();
    ASSERT_FALSE(handles.empty());
    ConnectUtil utility;
    EXPECT_EQ(utility.releaseGraphicHandles(owner, graphic), 0);
    EXPECT_EQ(std::string(graphic->getHandles().asChar()), handles);
    host.attach();
    EXPECT_EQ(utility.releaseGraphicHandles(owner, nullptr), 0);
    EXPECT_EQ(utility.releaseGraphicHandles(owner, graphic), 1);
    EXPECT_EQ(std::string(graphic->getHandles().asChar()), "");
    EXPECT_TRUE(cadtest::exists(host, handles)) << "the entity itself stays";
}

}  // namespace
}  // namespace connectiontest
