// The connection manager's checks: two markers about to be joined, the chain a run built and its
// class, the shared type tests, and the printout of a chain.

#include "typed_parts_support.h"

#include <algorithm>
#include <cmath>

namespace pipingtest {
namespace {

constexpr double kPi = 3.141592653589793;

class ChainChecksTest : public TypedPartsTest {
protected:
    void SetUp() override
    {
        TypedPartsTest::SetUp();
        clearRun();
    }
    void TearDown() override
    {
        clearRun();
        for (ConnectionChainNode* node : nodes)
            delete node;
        TypedPartsTest::TearDown();
    }
    void clearRun()
    {
        owu_ConnectionManager& m = manager();
        m.symbolMode = false;
        m.pStartCPX = m.pEndCPX = nullptr;
        m.startMarker = m.endMarker = nullptr;
    }

    // A marker standing at the origin and pointing along the angle (radians, in the drawing plane) on a
    // new part's point of that name and type.
    zel_XConnectionMarker* markerAt(double angle, const char* name = "1", const char* pointType = "VCS-CPX1",
                                    const char* partType = "ZEL-PFLG")
    {
        std::vector<zel_XConnectionMarker*> markers;
        const zel_Vector towards(std::cos(angle), std::sin(angle), 0);
        typedPartWithGraphic(partType, {{name, pointType, zel_Point(0, 0, 0), towards}}, &markers);
        return markers[0];
    }

    // A node of a new part with both ends, both markers and a graphic, as a run's inner node has them.
    ConnectionChainNode* fullNode(const char* type, const char* joint1 = "W", const char* joint2 = "W")
    {
        std::vector<zel_XConnectionMarker*> markers;
        zel_WorldObject* owner = nullptr;
        zel_XObjectGraphic* graphic = typedPartWithGraphic(type,
                                                           {{"1", "VCS-CPX1", zel_Point(0, 0, 0), zel_Vector(-1, 0, 0)},
                                                            {"2", "VCS-CPX2", zel_Point(1, 0, 0), zel_Vector(1, 0, 0)}},
                                                           &markers, &owner);
        auto* node = new ConnectionChainNode;
        nodes.push_back(node);
        node->part = owner;
        node->graphic = graphic;
        node->end1 = markers[0]->getConnectionPoint();
        node->marker1 = markers[0];
        node->end2 = markers[1]->getConnectionPoint();
        node->marker2 = markers[1];
        node->jointType1 = vc_String(joint1);
        node->jointType2 = vc_String(joint2);
        return node;
    }
    // The nodes linked in order; the run's members name the ends of the chain, as a run sets them.
    void chain(const std::vector<ConnectionChainNode*>& list)
    {
        for (std::size_t i = 0; i + 1 < list.size(); ++i) {
            list[i]->next = list[i + 1];
            list[i + 1]->prev = list[i];
        }
        owu_ConnectionManager& m = manager();
        m.pStartCPX = list.front();
        m.pEndCPX = list.back();
        m.startMarker = list.front()->marker2;
        m.endMarker = list.back()->marker1;
    }

    std::vector<ConnectionChainNode*> nodes;
};

TEST_F(ChainChecksTest, MarkersMustBeCompleteAndOfAnAcceptedKind)
{
    host.attach();
    owu_ConnectionManager& m = manager();
    zel_XConnectionMarker* good = markerAt(0);
    zel_XConnectionMarker* facing = markerAt(kPi);
    EXPECT_TRUE(m.checkMarkers(good, facing, false));
    EXPECT_TRUE(m.checkMarkers(good, facing, true));

    EXPECT_FALSE(m.checkMarkers(nullptr, facing, false));
    EXPECT_FALSE(m.checkMarkers(good, nullptr, true));

    // A marker of no connection point, and one of a point but of no graphic.
    zel_XConnectionMarker* loose = make<zel_XConnectionMarker>();
    EXPECT_FALSE(m.checkMarkers(good, loose, false));
    zel_WorldObject* owner = typedPart("ZEL-PFLG", {{"1", "VCS-CPX1"}});
    zel_XConnectionMarker* withoutGraphic = make<zel_XConnectionMarker>();
    withoutGraphic->setConnectionPoint(pointOf(owner, "1"));
    ASSERT_NE(withoutGraphic->getConnectionPoint(), nullptr);
    EXPECT_FALSE(m.checkMarkers(withoutGraphic, good, false));

    // A symbol's point counts only in symbol mode; an unknown kind never.
    zel_XConnectionMarker* symbolEnd = markerAt(kPi, "1", "VCS-CPSY");
    EXPECT_FALSE(m.checkMarkers(good, symbolEnd, true));
    m.symbolMode = true;
    EXPECT_TRUE(m.checkMarkers(good, symbolEnd, true));
    m.symbolMode = false;
    EXPECT_FALSE(m.checkMarkers(markerAt(kPi, "1", "VCS-CPXX"), good, false));
    EXPECT_TRUE(m.checkMarkers(markerAt(kPi, "7", "VCS-CP07"), good, true));
}

TEST_F(ChainChecksTest, GeometryCheckRefusesOneMarkerOrOnePointTwice)
{
    host.attach();
    owu_ConnectionManager& m = manager();
    std::vector<zel_XConnectionMarker*> markers;
    typedPartWithGraphic("ZEL-PFLG",
                         {{"1", "VCS-CPX1", zel_Point(0, 0, 0), zel_Vector(1, 0, 0)},
                          {"1", "VCS-CPX1", zel_Point(0, 0, 0), zel_Vector(-1, 0, 0)}},
                         &markers);
    ASSERT_EQ(markers[0]->getConnectionPoint(), markers[1]->getConnectionPoint());
    EXPECT_FALSE(m.checkMarkers(markers[0], markers[1], true));
    EXPECT_TRUE(m.checkMarkers(markers[0], markers[1], false));
    EXPECT_FALSE(m.checkMarkers(markers[0], markers[0], true));
    EXPECT_TRUE(m.checkMarkers(markers[0], markers[0], false));

    // A marker without a direction.
    std::vector<zel_XConnectionMarker*> still;
    typedPartWithGraphic("ZEL-PFLG", {{"1", "VCS-CPX1", zel_Point(0, 0, 0), zel_Vector(0, 0, 0)}}, &still);
    EXPECT_FALSE(m.checkMarkers(still[0], markerAt(0), true));
}

TEST_F(ChainChecksTest, MarkersMustFaceEachOtherUnlessOneIsAnExternalEnd)
{
    host.attach();
    owu_ConnectionManager& m = manager();
    struct Case {
        const char* name;
        const char* pointType;
        double angle;
        bool passes;
    };
    const Case cases[] = {
        {"1", "VCS-CPX1", kPi, true},
        {"1", "VCS-CPX1", kPi - 0.05, true},
        {"1", "VCS-CPX1", kPi + 0.05, true},
        {"1", "VCS-CPX1", kPi - 0.06, false},
        {"1", "VCS-CPX1", 0.05, false},
        {"1", "VCS-CPX1", kPi / 2, false},
        {"EXTERNAL_1", "VCS-CPLC", 0.05, true},
        {"EXTERNAL_1", "VCS-CPLC", 0, true},
        {"EXTERNAL_1", "VCS-CPLC", kPi - 0.05, true},
        {"EXTERNAL_1", "VCS-CPLC", 0.06, false},
        {"EXTERNAL_1", "VCS-CPLC", kPi / 2, false},
        {"external_1", "VCS-CPLC", 0.05, false},
        {"EXTERNAL_1", "VCS-CPX1", 0.05, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.pointType + " " + std::to_string(c.angle));
        zel_XConnectionMarker* fixed = markerAt(0);
        zel_XConnectionMarker* other = markerAt(c.angle, c.name, c.pointType);
        EXPECT_EQ(m.checkMarkers(fixed, other, true), c.passes);
        EXPECT_EQ(m.checkMarkers(other, fixed, true), c.passes);
    }
}

TEST_F(ChainChecksTest, ExternalLocationMarkers)
{
    EXPECT_TRUE(owu_ConnectionManager::isExternalLocationMarker(markerAt(0, "EXTERNAL_3", "VCS-CPLC")));
    EXPECT_TRUE(owu_ConnectionManager::isExternalLocationMarker(markerAt(0, "EXTERNAL_", "VCS-CPLC")));
    EXPECT_FALSE(owu_ConnectionManager::isExternalLocationMarker(markerAt(0, "external_3", "VCS-CPLC")));
    EXPECT_FALSE(owu_ConnectionManager::isExternalLocationMarker(markerAt(0, "EXTERNAL3", "VCS-CPLC")));
    EXPECT_FALSE(owu_ConnectionManager::isExternalLocationMarker(markerAt(0, "EXTERNAL_3", "VCS-CPX1")));
    EXPECT_FALSE(owu_ConnectionManager::isExternalLocationMarker(make<zel_XConnectionMarker>()));
    EXPECT_FALSE(owu_ConnectionManager::isExternalLocationMarker(nullptr));
}

TEST_F(ChainChecksTest, TypeTests)
{
    owu_ConnectionManager& m = manager();
    struct Case {
        const char* pointType;
        bool plain;
        bool inSymbolMode;
    };
    const Case kinds[] = {
        {"VCS-CPX1", true, true},   {"VCS-CPX2", true, true},  {"VCS-CP07", true, true},
        {"vcs-cp42", true, true},   {"VCS-CPLC", true, true},  {"VCS-CPSY", false, true},
        {"VCS-CPCL", false, false}, {"VCS-CP7", false, false}, {"VCS-CPX3", false, false},
    };
    zel_WorldObject* owner = world("ZEL-VALV");
    for (const Case& c : kinds) {
        SCOPED_TRACE(c.pointType);
        zel_ConnectionPoint* point = owner->createConnectionPoint(zel_String(c.pointType), zel_String(c.pointType));
        point->setType(c.pointType);
        m.symbolMode = false;
        EXPECT_EQ(m.isConnectionPointType(point), c.plain);
        m.symbolMode = true;
        EXPECT_EQ(m.isConnectionPointType(point), c.inSymbolMode);
    }
    m.symbolMode = false;
    EXPECT_FALSE(m.isConnectionPointType(nullptr));

    for (const char* type : {"VCS-IMSG", "VCS-IGAP", "VCS-IOBJ", "VCS-ITAP", "VCS-IDIM", "VCS-IREF", "VCS-ISPT"})
        EXPECT_TRUE(owu_ConnectionManager::isInfoObject(world(type))) << type;
    for (const char* type : {"VCS-IMSX", "ZEL-PIPE", "VCS-I"})
        EXPECT_FALSE(owu_ConnectionManager::isInfoObject(world(type))) << type;
    EXPECT_FALSE(owu_ConnectionManager::isInfoObject(nullptr));

    for (const char* type : {"ZEL-PGSK", "ZEL-PWLD", "ZEL-PSCR"})
        EXPECT_TRUE(owu_ConnectionManager::isComponentType(vc_String(type))) << type;
    for (const char* type : {"ZEL-PFLG", "ZEL-PGS", "zel-pgsk", ""})
        EXPECT_FALSE(owu_ConnectionManager::isComponentType(vc_String(type))) << type;

    for (const char* size : {"100", "DN5", "DN100", "1/2'"})
        EXPECT_TRUE(owu_ConnectionManager::isNominalSizeGiven(vc_String(size))) << size;
    for (const char* size : {"DN", "10", "", "5"})
        EXPECT_FALSE(owu_ConnectionManager::isNominalSizeGiven(vc_String(size))) << size;
}

TEST_F(ChainChecksTest, ChainClasses)
{
    owu_ConnectionManager& m = manager();
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> joints;  // jointType1, jointType2 per node
        int expected;
    };
    const std::vector<Case> cases = {
        {"two nodes", {{"", "FLT"}, {"FLT", ""}}, 1},
        {"insert end", {{"", "IF"}, {"IM", ""}}, 3},
        {"clamp on the far side", {{"", "W"}, {"CLP", ""}}, 3},
        {"insert on an outer end", {{"IM", "W"}, {"W", ""}}, 3},
        {"three nodes", {{"", "IF"}, {"IM", "CLP"}, {"CLP", ""}}, 2},
        {"five nodes", {{"", "W"}, {"W", "FLT"}, {"FLT", "FLT"}, {"FLT", "W"}, {"W", ""}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ConnectionChainNode*> list;
        for (const auto& [joint1, joint2] : c.joints)
            list.push_back(fullNode("ZEL-PFLG", joint1, joint2));
        chain(list);
        EXPECT_EQ(m.validateChain(), c.expected);
    }
}

TEST_F(ChainChecksTest, BrokenChainsAreInvalid)
{
    owu_ConnectionManager& m = manager();
    struct Case {
        const char* name;
        std::function<void(std::vector<ConnectionChainNode*>&)> spoil;
        int expected;
    };
    const std::vector<Case> cases = {
        {"sound", [](auto&) {}, 2},
        {"no start marker", [&](auto&) { m.startMarker = nullptr; }, 0},
        {"no end marker", [&](auto&) { m.endMarker = nullptr; }, 0},
        {"no start node", [&](auto&) { m.pStartCPX = nullptr; }, 0},
        {"no end node", [&](auto&) { m.pEndCPX = nullptr; }, 0},
        {"wrong back link", [](auto& l) { l[2]->prev = l[0]; }, 0},
        {"end node not last", [&](auto& l) { m.pEndCPX = l[1]; }, 0},
        {"node without part", [](auto& l) { l[1]->part = nullptr; }, 0},
        {"start without marker", [](auto& l) { l[0]->marker2 = nullptr; }, 0},
        {"start without end", [](auto& l) { l[0]->end2 = nullptr; }, 0},
        {"end without marker", [](auto& l) { l[2]->marker1 = nullptr; }, 0},
        {"end without end", [](auto& l) { l[2]->end1 = nullptr; }, 0},
        {"inner without right end", [](auto& l) { l[1]->end2 = nullptr; }, 0},
        {"inner without left end", [](auto& l) { l[1]->end1 = nullptr; }, 0},
        // A part with graphic whose markers are not known yet is worth a line, not a refusal.
        {"inner graphic with one marker", [](auto& l) { l[1]->marker2 = nullptr; }, 2},
        {"inner graphic without markers", [](auto& l) { l[1]->marker1 = l[1]->marker2 = nullptr; }, 2},
        {"inner marker without graphic", [](auto& l) { l[1]->graphic = nullptr; }, 0},
        {"inner without graphic or markers",
         [](auto& l) {
             l[1]->graphic = nullptr;
             l[1]->marker1 = l[1]->marker2 = nullptr;
         },
         2},
        {"one node",
         [&](auto& l) {
             m.pStartCPX = m.pEndCPX = l[2];
             l[2]->marker2 = l[2]->marker1;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ConnectionChainNode*> list = {fullNode("ZEL-PIPE"), fullNode("ZEL-PGSK"), fullNode("ZEL-PIPE")};
        chain(list);
        c.spoil(list);
        EXPECT_EQ(m.validateChain(), c.expected);
    }
}

TEST_F(ChainChecksTest, PrintChainShowsEachPartBetweenItsJointTypes)
{
    host.attach();
    owu_ConnectionManager& m = manager();
    std::vector<ConnectionChainNode*> list = {fullNode("ZEL-PIPE", "W", "W"), fullNode("ZEL-PFLG", "W", "FLT"),
                                              fullNode("ZEL-PGSK", "FLT", "FLT"), fullNode("ZEL-PFLG", "FLT", "W"),
                                              fullNode("ZEL-PIPE", "W", "W")};
    // The outer nodes face only their inner neighbour.
    list.front()->end1 = nullptr;
    list.back()->end2 = nullptr;
    chain(list);

    const std::string whole =
        "message \n (ZEL-PIPE)W-><-W(ZEL-PFLG)FLT-><-FLT(ZEL-PGSK)FLT-><-FLT(ZEL-PFLG)W-><-W(ZEL-PIPE)";
    EXPECT_EQ(m.printChain(), 1);
    EXPECT_EQ(host.callsOf(whole), 1);
    EXPECT_EQ(m.printChain(list[2]), 1);
    EXPECT_EQ(host.callsOf("message \n <-FLT(ZEL-PGSK)FLT-><-FLT(ZEL-PFLG)W-><-W(ZEL-PIPE)"), 1);

    // Without a host there is nowhere to write, and the answer is still 1.
    host.detach();
    const std::size_t before = host.calls().size();
    EXPECT_EQ(m.printChain(), 1);
    EXPECT_EQ(host.calls().size(), before);
}

}  // namespace
}  // namespace pipingtest
