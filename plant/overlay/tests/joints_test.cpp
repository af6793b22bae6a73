// The joints of a generated part: which marker pairs go to the piping
// connection manager for each kind of part, and when a connection part is
// replaced by what the manager makes towards a neighbour of another size.
//
// Each joint run of the manager reads its four host switches first, so the
// number of "getVariable 0 ZEL_CONNECTIONCHECK" calls is the number of runs
// asked for (the bolting passes read no switches once they are read).

#include "overlay_nodes_support.h"

#include "ow_Database.h"

namespace overlaytest {
namespace joints_test {

using nodes_support::handRecord;
using nodes_support::join;

class JointsTest : public OverlayTest {
protected:
    void SetUp() override
    {
        OverlayTest::SetUp();
        config.definition = vc_String(L"ZEL-3DCL");
        config.elementType[ML_ARC] = vc_String(L"ZEL-PELB");
        config.elementType[ML_CONNECTION] = vc_String(L"ZEL-PIPE");
        config.elementType[ML_T_ELEMENT] = vc_String(L"ZEL-PTEE");
        config.elementType[ML_X_ELEMENT] = vc_String(L"ZEL-PCRS");
        record = handRecord({{0, 0, 0}, {10, 0, 0}}, &config);
        record->catalog = vc_String(kCatalog);
        manager().readSettings();
        host.clearCalls();
    }
    // A part of the type with markers "1" to "count" (on points of size 100), all in the drawing.
    zel_XObjectGraphic* partOf(const char* type, int count, std::vector<zel_XConnectionMarker*>& markers)
    {
        static const char* const names[] = {"1", "2", "3", "4"};
        static const char* const types[] = {"VCS-CPX1", "VCS-CPX2", "VCS-CPX3", "VCS-CPX4"};
        std::vector<pipingtest::Port> ports;
        for (int i = 0; i < count; ++i)
            ports.push_back({names[i], types[i], {double(i), 0, 0}, {1, 0, 0}});
        zel_WorldObject* owner = nullptr;
        zel_XObjectGraphic* graphic = partWithGraphic(type, ports, &markers, &owner);
        drawing->addXCadObject(graphic);
        for (int i = 0; i < count; ++i) {
            zel_ConnectionPoint* point = pointOf(owner, names[i]);
            point->setType(types[i]);
            setText(point, "DN", "100");
        }
        return graphic;
    }
    // A neighbour's marker on a point of the size.
    zel_XConnectionMarker* neighbour(const char* dn)
    {
        zel_WorldObject* owner = nullptr;
        zel_XObjectGraphic* graphic = inlinePart("ZEL-PVLV", {20, 0, 0}, {1, 0, 0}, 0.5, dn, &owner);
        return graphic->findConnectionMarker(zel_String("1"));
    }
    std::size_t runs() const { return callsStartingWith("getVariable 0 ZEL_CONNECTIONCHECK").size(); }

    sMLConfigData config;
    std::unique_ptr<sMLData> record;
};

TEST_F(JointsTest, EachKindOfPartAsksForTheJointsOfItsFreeMarkers)
{
    struct Case {
        const char* name;
        const char* type;
        int markers;
        std::vector<int> connected;  // positions of markers already joined to a neighbour
        std::size_t runs;
    };
    const Case cases[] = {
        // A connection part: (1, 2) only.
        {"straight, free ends", "ZEL-PIPE", 2, {}, 1},
        {"straight, end 2 joined", "ZEL-PIPE", 2, {1}, 0},
        // Any other part: (1, 2) and (2, 1).
        {"arc, free ends", "ZEL-PELB", 2, {}, 2},
        {"unmatched part, free ends", "ZEL-PVLV", 2, {}, 2},
        {"unmatched part, end 1 joined", "ZEL-PVLV", 2, {0}, 1},
        // A T element: and (1, 3) while 3 is free.
        {"tee, 3 free", "ZEL-PTEE", 3, {}, 3},
        {"tee, 3 joined", "ZEL-PTEE", 3, {2}, 2},
        // An X element: and (3, 4), (4, 3) for the free ones of them.
        {"cross, 3 and 4 free", "ZEL-PCRS", 4, {}, 4},
        {"cross, 3 joined", "ZEL-PCRS", 4, {2}, 3},
        {"cross with three markers", "ZEL-PCRS", 3, {}, 2},
    };
    for (const Case& c : cases) {
        host.clearCalls();
        std::vector<zel_XConnectionMarker*> markers;
        zel_XObjectGraphic* part = partOf(c.type, c.markers, markers);
        for (int position : c.connected)
            join(markers.at(std::size_t(position)), neighbour("100"));
        EXPECT_FALSE(controller().connectGeneratedPart(part, record.get(), false)) << c.name;
        EXPECT_EQ(runs(), c.runs) << c.name;
        EXPECT_TRUE(isValid(part)) << c.name;
    }
}

TEST_F(JointsTest, APartWithoutObjectOrMarkersOneAndTwoIsNotJoined)
{
    std::vector<zel_XConnectionMarker*> markers;
    zel_XObjectGraphic* oneMarker = partOf("ZEL-PVLV", 1, markers);
    EXPECT_FALSE(controller().connectGeneratedPart(oneMarker, record.get(), true));
    auto* loose = connectiontest::make<zel_XObjectGraphic>();
    EXPECT_FALSE(controller().connectGeneratedPart(loose, record.get(), true));
    EXPECT_FALSE(controller().connectGeneratedPart(nullptr, record.get(), true));
    EXPECT_EQ(runs(), 0u);
}

TEST_F(JointsTest, WithoutAHostNoJointIsMade)
{
    host.detach();
    std::vector<zel_XConnectionMarker*> markers;
    zel_XObjectGraphic* part = partOf("ZEL-PTEE", 3, markers);
    EXPECT_FALSE(controller().connectGeneratedPart(part, record.get(), true));
    EXPECT_TRUE(isValid(part));
}

TEST_F(JointsTest, NoReplacementWithEqualSizesOrTwoNeighbours)
{
    struct Case {
        const char* name;
        std::vector<const char*> neighbours;  // at marker 1
    };
    const Case cases[] = {
        {"equal sizes", {"100"}},
        {"two neighbours", {"50", "50"}},
    };
    for (const Case& c : cases) {
        host.clearCalls();
        std::vector<zel_XConnectionMarker*> markers;
        zel_XObjectGraphic* part = partOf("ZEL-PIPE", 2, markers);
        for (const char* dn : c.neighbours)
            join(markers.at(0), neighbour(dn));
        EXPECT_FALSE(controller().replaceByTransition(part, record.get(), markers.at(0))) << c.name;
        EXPECT_EQ(runs(), 0u) << c.name;
        // The part is joined as usual: (1, 2) only.
        EXPECT_FALSE(controller().connectGeneratedPart(part, record.get(), true)) << c.name;
        EXPECT_EQ(runs(), 1u) << c.name;
        EXPECT_TRUE(isValid(part)) << c.name;
        EXPECT_EQ(controller().m_placedGraphics.count(), 0u) << c.name;
    }
}

TEST_F(JointsTest, ANeighbourOfAnotherSizeAsksForTheTransitionButKeepsThePartWhenNothingIsMade)
{
    std::vector<zel_XConnectionMarker*> markers;
    zel_XObjectGraphic* part = partOf("ZEL-PIPE", 2, markers);
    join(markers.at(0), neighbour("50"));
    EXPECT_FALSE(controller().replaceByTransition(part, record.get(), markers.at(0)));
    // One run between the part's end and its neighbour; the manager's catalogue has no reducer.
    EXPECT_EQ(runs(), 1u);
    EXPECT_TRUE(isValid(part));
    EXPECT_EQ(controller().m_placedGraphics.count(), 0u);
}

}  // namespace joints_test
}  // namespace overlaytest
