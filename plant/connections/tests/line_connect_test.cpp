// Connecting markers on real databases: two markers joined both ways with their connection points and the
// structure membership of their plant objects, the ends of a connection line joined to a symbol's marker and
// to the markers that marker is joined to, and the ends taken apart again, with and without their objects'
// structure link.

#include "project_test_support.h"

#include "FakeCadHost.h"

#include "ConnectUtil.h"
#include "PClass.h"
#include "ow_GlobalContext.h"
#include "vc_Collection.h"
#include "zel_ConnectionPoint.h"
#include "zel_ErrorManager.h"
#include "zel_LangInterface.h"
#include "zel_ObjectManagerRules.h"
#include "zel_ObjectWithGraphic.h"
#include "zel_PropertyObject.h"
#include "zel_WorldObject.h"
#include "zel_XConnection.h"
#include "zel_XConnectionMarker.h"
#include "zel_XObjectGraphic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace projecttest {
namespace {
namespace line_connect_test {

template <class T, class... Args>
T* make(Args&&... args)
{
    return new (PClassObject<T>::Pointer()) T(std::forward<Args>(args)...);
}

// The object manager's assignment rule as a test sets it: every object may go under a structure object with
// the kind given.
class AssignRules : public zel_ObjectManagerRules {
public:
    bool hasObjectManager() const override { return true; }
    int mayAssign(zel_PropertyObject* major, zel_PropertyObject*) override { return major->kindCode() == 1 ? kind : 0; }
    int kind = 8;
};

class Warnings : public zel_ErrorManager {
public:
    void reportAndShow(const zel_UcString& text) override { shown.push_back(cadtest::narrow(text)); }
    std::vector<std::string> shown;
};

bool linked(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    vc_Collection<zel_XConnectionMarker> partners;
    a->getIndependentMarkers(partners);
    return partners.indexOf(b) >= 0;
}

bool pointsJoined(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    zel_ConnectionPoint* p = a->getConnectionPoint();
    zel_ConnectionPoint* q = b->getConnectionPoint();
    return p && q && p->isConnectedTo(q) && q->isConnectedTo(p);
}

bool isUnder(zel_PropertyObject* major, zel_PropertyObject* sub)
{
    vc_Collection<zel_PropertyObject> subs;
    major->collectSubObjects(subs, 8, zel_TypeNumberList(), zel_TypeNumberList());
    return subs.indexOf(sub) >= 0;
}

class LineConnectTest : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        m_previousErrors = ow_GlobalContext::instance().errorManager();
        m_previousRules = zel_ObjectManagerRules::installed();
        ow_GlobalContext::instance().setErrorManager(&warnings);
    }
    void TearDown() override
    {
        zel_ObjectManagerRules::install(m_previousRules);
        ow_GlobalContext::instance().setErrorManager(m_previousErrors);
        ProjectTest::TearDown();
    }

    // A symbol graphic of a new object of the type, with a marker on its point of that name.
    zel_XConnectionMarker* symbolMarker(const char* type = "ZEL-PUMP", const char* point = "1",
                                        zel_WorldObject** object = nullptr)
    {
        zel_WorldObject* owner = world(type);
        auto* graphic = make<zel_XObjectGraphic>();
        owner->addObjectGraphic(graphic);
        auto* marker = make<zel_XConnectionMarker>();
        graphic->addConnectionMarker(marker, zel_String(point));
        if (object)
            *object = owner;
        return marker;
    }
    // A line of a new pipe with start and end markers on the pipe's points "1" and "2".
    zel_XConnection* line(zel_WorldObject** object = nullptr)
    {
        zel_WorldObject* owner = world("ZEL-PIPE");
        auto* l = make<zel_XConnection>();
        owner->addObjectGraphic(l);
        for (int end : {1, 2}) {
            auto* marker = make<zel_XConnectionMarker>();
            marker->setLineEnd(end);
            l->addConnectionMarker(marker, zel_String(end == 1 ? "1" : "2"));
        }
        if (object)
            *object = owner;
        return l;
    }

    Warnings warnings;
    AssignRules rules;

private:
    zel_ErrorManager* m_previousErrors = nullptr;
    zel_ObjectManagerRules* m_previousRules = nullptr;
};

// --- two markers ------------------------------------------------------------------------------------------------

TEST_F(LineConnectTest, ConnectingTwoMarkersJoinsThemAndTheirPointsBothWays)
{
    zel_ObjectManagerRules::install(&rules);
    ConnectUtil utility;

    zel_XConnectionMarker* a = symbolMarker();
    zel_XConnectionMarker* b = symbolMarker();
    EXPECT_EQ(utility.areMarkersConnected(a, b), 0);
    EXPECT_EQ(utility.connectMarkers(a, b, true), 1);
    EXPECT_TRUE(linked(a, b));
    EXPECT_TRUE(linked(b, a));
    EXPECT_TRUE(pointsJoined(a, b));
    EXPECT_EQ(utility.areMarkersConnected(a, b), 1);
    EXPECT_EQ(utility.areMarkersConnected(b, a), 1);
    // Once more: nothing new, one entry on each side.
    EXPECT_EQ(utility.connectMarkers(a, b, true), 1);
    EXPECT_EQ(a->getIndependentMarkerCount(), 1);
    EXPECT_EQ(b->getIndependentMarkerCount(), 1);

    // Markers connected already stay as they are, even while their points are not connected.
    zel_XConnectionMarker* c = symbolMarker();
    zel_XConnectionMarker* d = symbolMarker();
    c->addIndependentMarker(d);
    EXPECT_EQ(utility.connectMarkers(c, d, true), 1);
    EXPECT_FALSE(pointsJoined(c, d));
    EXPECT_FALSE(linked(d, c));

    // Missing markers, a marker without graphic, one marker twice: 0 and nothing joined.
    auto* loose = make<zel_XConnectionMarker>();
    zel_XConnectionMarker* e = symbolMarker();
    EXPECT_EQ(utility.connectMarkers(nullptr, e, true), 0);
    EXPECT_EQ(utility.connectMarkers(e, nullptr, true), 0);
    EXPECT_EQ(utility.connectMarkers(e, loose, true), 0);
    EXPECT_EQ(utility.connectMarkers(e, e, true), 0);
    EXPECT_EQ(e->getIndependentMarkerCount(), 0);
    EXPECT_EQ(loose->getIndependentMarkerCount(), 0);
    EXPECT_EQ(utility.areMarkersConnected(nullptr, e), 0);
}

TEST_F(LineConnectTest, WithoutAnObjectManagerTheMarkersAndPointsAreJoinedButTheAnswerIsZero)
{
    ConnectUtil utility;
    zel_XConnectionMarker* a = symbolMarker();
    zel_XConnectionMarker* b = symbolMarker();
    EXPECT_EQ(utility.connectMarkers(a, b, false), 0);
    EXPECT_TRUE(linked(a, b));
    EXPECT_TRUE(linked(b, a));
    EXPECT_TRUE(pointsJoined(a, b));
}

// Which object goes under which: only a plant object that is no structure object joins one that is, and never
// a construction set's.
TEST_F(LineConnectTest, TheObjectThatIsNoStructureObjectJoinsTheStructureObject)
{
    struct Case {
        const char* title;
        int kindA;
        int kindB;
        const char* typeA;
        int ruleKind;
        bool bUnderA;
        bool aUnderB;
    } cases[] = {
        {"structure and plain", 1, 0, "ZEL-PLIN", 8, true, false},
        {"plain and structure", 0, 1, "ZEL-PUMP", 8, false, true},
        {"two structure objects", 1, 1, "ZEL-PLIN", 8, false, false},
        {"two plain objects", 0, 0, "ZEL-PUMP", 8, false, false},
        {"a construction set on the structure side", 1, 0, "ZEL-CSET", 8, false, false},
        {"the rule refuses", 1, 0, "ZEL-PLIN", 0, false, false},
    };
    zel_ObjectManagerRules::install(&rules);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        rules.kind = c.ruleKind;
        zel_WorldObject* objectA = nullptr;
        zel_WorldObject* objectB = nullptr;
        zel_XConnectionMarker* a = symbolMarker(c.typeA, "1", &objectA);
        zel_XConnectionMarker* b = symbolMarker("ZEL-PUMP", "1", &objectB);
        objectA->setKindCode(c.kindA);
        objectB->setKindCode(c.kindB);
        ConnectUtil utility;
        EXPECT_EQ(utility.connectMarkers(a, b, false), 1);
        EXPECT_EQ(isUnder(objectA, objectB), c.bUnderA);
        EXPECT_EQ(isUnder(objectB, objectA), c.aUnderB);
        EXPECT_TRUE(pointsJoined(a, b));
    }
}

TEST_F(LineConnectTest, PointsConnectedAlreadyLeaveTheStructureAloneWhileTheCheckIsOn)
{
    zel_ObjectManagerRules::install(&rules);
    zel_WorldObject* structure = nullptr;
    zel_WorldObject* plain = nullptr;
    zel_XConnectionMarker* a = symbolMarker("ZEL-PLIN", "1", &structure);
    zel_XConnectionMarker* b = symbolMarker("ZEL-PUMP", "1", &plain);
    structure->setKindCode(1);
    a->getConnectionPoint()->connect(b->getConnectionPoint());
    ConnectUtil utility;
    ASSERT_TRUE(utility.checkIfAlreadyConnected);
    EXPECT_EQ(utility.connectMarkers(a, b, true), 1);
    EXPECT_TRUE(linked(a, b));
    EXPECT_TRUE(linked(b, a));
    EXPECT_FALSE(isUnder(structure, plain));
}

// --- the ends of a line -------------------------------------------------------------------------------------

TEST_F(LineConnectTest, ALineEndJoinsTheMarkerAndTheMarkersItIsJoinedTo)
{
    zel_ObjectManagerRules::install(&rules);
    struct Case {
        const char* title;
        bool startEnd;
        bool propagateOnly;
        bool joinedToOther;
    } cases[] = {
        {"start", true, false, true},
        {"end", false, false, true},
        {"start, propagating only", true, true, false},
        {"end, propagating only", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_XConnection* l = line();
        zel_XConnectionMarker* mine = c.startEnd ? l->getStartMarker() : l->getEndMarker();
        zel_XConnectionMarker* farEnd = c.startEnd ? l->getEndMarker() : l->getStartMarker();
        // The symbol's marker is joined to another symbol's marker and to the line's other end already.
        zel_XConnectionMarker* other = symbolMarker();
        zel_XConnectionMarker* third = symbolMarker();
        ConnectUtil utility;
        utility.connectMarkers(other, third, false);
        utility.connectMarkers(other, farEnd, false);

        const int result =
            c.startEnd ? l->connectStartMarker(other, c.propagateOnly) : l->connectEndMarker(other, c.propagateOnly);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(linked(mine, other), c.joinedToOther);
        EXPECT_EQ(linked(other, mine), c.joinedToOther);
        EXPECT_TRUE(linked(mine, third));
        EXPECT_TRUE(linked(third, mine));
        EXPECT_FALSE(linked(mine, farEnd));
        EXPECT_FALSE(linked(mine, mine));
    }
}

TEST_F(LineConnectTest, ALineEndThatCannotBeJoinedSaysSo)
{
    zel_XConnection* l = line();
    zel_XConnectionMarker* other = symbolMarker();
    // No marker to join to, or no marker at that end.
    EXPECT_EQ(l->connectStartMarker(nullptr, false), 0);
    auto* bare = make<zel_XConnection>();
    world("ZEL-PIPE")->addObjectGraphic(bare);
    EXPECT_EQ(bare->connectStartMarker(other, false), 0);
    EXPECT_EQ(bare->connectEndMarker(other, false), 0);
    EXPECT_TRUE(warnings.shown.empty());

    // Joined already: 1 and nothing else.
    ConnectUtil utility;
    utility.connectMarkers(l->getStartMarker(), other, false);
    EXPECT_EQ(l->connectStartMarker(other, false), 1);
    EXPECT_TRUE(warnings.shown.empty());

    // An end marker without connection point (a line without owner gives its markers none) is warned about.
    auto* pointless = make<zel_XConnection>();
    auto* end = make<zel_XConnectionMarker>();
    end->setLineEnd(2);
    pointless->addConnectionMarker(end, zel_String("2"));
    ASSERT_EQ(end->getConnectionPoint(), nullptr);
    EXPECT_EQ(pointless->connectEndMarker(other, false), 0);
    ASSERT_EQ(warnings.shown.size(), 1u);
    EXPECT_EQ(warnings.shown[0],
              cadtest::narrow(zel_UcString(zel_LangInterface::langStr(vc_String("WARNING_CONNECTION")).asWChar())));
    EXPECT_FALSE(linked(end, other));
}

TEST_F(LineConnectTest, TakingALineEndApartKeepsOrDropsTheStructureLinkByTheFlag)
{
    struct Case {
        const char* title;
        bool full;
        bool secondPair;  // another marker pair joins the two objects' points too
        bool stillUnder;
    } cases[] = {
        {"markers only", false, false, true},
        {"with the objects", true, false, false},
        {"with the objects, another pair still joins them", true, true, true},
    };
    zel_ObjectManagerRules::install(&rules);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        zel_WorldObject* pipe = nullptr;
        zel_XConnection* l = line(&pipe);
        zel_WorldObject* pump = nullptr;
        zel_XConnectionMarker* other = symbolMarker("ZEL-PUMP", "1", &pump);
        pipe->setKindCode(1);
        ConnectUtil utility;
        EXPECT_EQ(l->connectStartMarker(other, false), 1);
        ASSERT_TRUE(isUnder(pipe, pump));
        if (c.secondPair) {
            // The pump's point "2" is joined to the line's end.
            auto* second = make<zel_XConnectionMarker>();
            other->objectGraphic()->addConnectionMarker(second, zel_String("2"));
            utility.connectMarkers(second, l->getEndMarker(), false);
        }
        EXPECT_EQ(l->disconnectStartMarker(c.full), 1);
        EXPECT_FALSE(linked(l->getStartMarker(), other));
        EXPECT_FALSE(linked(other, l->getStartMarker()));
        EXPECT_FALSE(pointsJoined(l->getStartMarker(), other));
        EXPECT_EQ(isUnder(pipe, pump), c.stillUnder);
    }
    // No marker at that end: 0.
    auto* bare = make<zel_XConnection>();
    EXPECT_EQ(bare->disconnectStartMarker(true), 0);
    EXPECT_EQ(bare->disconnectEndMarker(false), 0);
}

// The line's marker attach goes through the object graphic's: one entry, the owner's point, and a marker with an
// entity of its own names its symbol's file at an end without symbol text.
TEST_F(LineConnectTest, AttachingAMarkerToALineUsesTheGraphicsAttachAndTakesTheSymbolFile)
{
    cadtest::FakeCadHost host;
    host.attach();
    zel_WorldObject* pipe = world("ZEL-PIPE");
    auto* l = make<zel_XConnection>();
    pipe->addObjectGraphic(l);
    // The arrow symbol inserted from its file.
    zel_UcString inserted;
    ASSERT_EQ(host.insertBlock(zel_UcString(L""), zel_UcString(L"c:\\arrows\\arrowode.dwg"), zel_Point(0, 0, 0), 1.0,
                               0.0, inserted),
              1);
    const std::string handle = cadtest::narrow(inserted);
    auto* end = make<zel_XConnectionMarker>();
    end->setLineEnd(2);
    end->setSubGraphic(false);
    end->appendHandle(zel_UcString(handle.c_str()));
    l->addConnectionMarker(end, zel_String("2"));
    l->addConnectionMarker(end, zel_String("2"));
    vc_Collection<zel_XConnectionMarker> markers;
    l->getConnectionMarkers(markers);
    EXPECT_EQ(markers.count(), 1u);
    ASSERT_NE(end->getConnectionPoint(), nullptr);
    EXPECT_EQ(end->getConnectionPoint()->getGraphicObject(), pipe);
    EXPECT_EQ(std::string(l->endSymbolText().asChar()), "C:\\ARROWS\\ARROWODE.DWG");
    EXPECT_EQ(std::string(l->startSymbolText().asChar()), "");
    host.detach();
}

}  // namespace line_connect_test
}  // namespace
}  // namespace projecttest
