// The reference point of a part graphic: where its connections meet (the corner of an elbow or a branch,
// the middle of a straight part), or what the CAD side says for a graphic its markers cannot place.

#include "overlay_records_support.h"

#include "ow_UtilityContext.h"

#include <cmath>

namespace overlaytest {
namespace reference_point_test {

using pipingtest::Port;

class ReferencePoint : public LineRecordTest {
protected:
    // The point the controller gives the graphic, with its answer.
    std::pair<bool, zel_Point> referenceOf(zel_XObjectGraphic* graphic)
    {
        zel_Point point(7, 7, 7);
        const bool answered = controller().graphicReferencePoint(graphic, point);
        return {answered, point};
    }
    static std::string text(const zel_Point& p)
    {
        auto round = [](double v) { return std::to_string(std::round(v * 1e6) / 1e6 + 0.0); };
        return "(" + round(p.x()) + ", " + round(p.y()) + ", " + round(p.z()) + ")";
    }
};

struct PointCase {
    const char* name;
    std::vector<Port> ports;
    zel_Point expected;
};

TEST_F(ReferencePoint, FromTheMarkers)
{
    const std::vector<PointCase> cases = {
        {"straight part: facing opposite ways, the midpoint",
         {Port{"1", "VCS-CPX1", {2, 1, 0}, {-1, 0, 0}}, Port{"2", "VCS-CPX2", {4, 1, 0}, {1, 0, 0}}},
         {3, 1, 0}},
        {"elbow: the corner where the legs cross",
         {Port{"1", "VCS-CPX1", {1, 0, 0}, {1, 0, 0}}, Port{"2", "VCS-CPX2", {0, 1, 0}, {0, 1, 0}}},
         {0, 0, 0}},
        {"elbow of 45 degrees",
         {Port{"1", "VCS-CPX1", {5, 3, 0}, {-1, 0, 0}}, Port{"2", "VCS-CPX2", {7, 5, 0}, {1, 1, 0}}},
         {5, 3, 0}},
        {"skew in space: the midpoint",
         {Port{"1", "VCS-CPX1", {0, 0, 0}, {1, 0, 0}}, Port{"2", "VCS-CPX2", {0, 1, 1}, {0, 1, 0}}},
         {0, 0.5, 0.5}},
        {"nearly opposite (within 0.1 of pi): the midpoint",
         {Port{"1", "VCS-CPX1", {0, 0, 0}, {-1, 0, 0}}, Port{"2", "VCS-CPX2", {2, 0, 0}, {1, 0.05, 0}}},
         {1, 0, 0}},
        // The second marker would make the midpoint (0, 0); the third crosses the first's line at x 0.5.
        {"T element: the first and the third marker",
         {Port{"1", "VCS-CPX1", {-1, 0, 0}, {-1, 0, 0}}, Port{"2", "VCS-CPX2", {1, 0, 0}, {1, 0, 0}},
          Port{"3", "VCS-CPX3", {0.5, 1, 0}, {0, 1, 0}}},
         {0.5, 0, 0}},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [answered, point] = referenceOf(standingPart("ZEL-PVLV", c.ports));
        EXPECT_TRUE(answered);
        EXPECT_EQ(text(point), text(c.expected));
    }
    EXPECT_TRUE(callsStartingWith("entityReferencePoint").empty());
}

TEST_F(ReferencePoint, TheCadSideWhereTheMarkersCannotTell)
{
    zel_XObjectGraphic* oneMarker = standingPart("ZEL-POLT", {Port{"1", "VCS-CPX1", {3, 4, 0}, {0, 1, 0}}});
    zel_XObjectGraphic* located = standingPart(
        "ZEL-PVLV", {Port{"1", "VCS-CPX1", {3, 4, 0}, {-1, 0, 0}}, Port{"2", "VCS-CPLC", {5, 4, 0}, {1, 0, 0}}});
    for (zel_XObjectGraphic* graphic : {oneMarker, located}) {
        zel_UcString handle;
        graphic->getHandle(handle);
        const std::size_t before = callsStartingWith("entityReferencePoint").size();
        zel_Point fromHost;
        const bool known = host.entityReferencePoint(handle, fromHost) != 0;
        const auto [answered, point] = referenceOf(graphic);
        EXPECT_TRUE(answered) << "whatever the CAD side answers";
        const std::vector<std::string> asked = callsStartingWith("entityReferencePoint");
        ASSERT_EQ(asked.size(), before + 2);
        EXPECT_EQ(asked.back(), "entityReferencePoint " + cadtest::narrow(handle));
        if (known) {
            EXPECT_EQ(text(point), text(fromHost));
        }
    }

    // Without the CAD side's entity interface there is no answer, and the point stays at the origin.
    ow_UtilityContext& context = ow_UtilityContext::instance();
    CadEntityInterface* entities = context.cadEntityInterface();
    context.setCadEntityInterface(nullptr);
    const auto [answered, point] = referenceOf(oneMarker);
    context.setCadEntityInterface(entities);
    EXPECT_FALSE(answered);
    EXPECT_EQ(text(point), text(zel_Point(0, 0, 0)));
}

TEST_F(ReferencePoint, NoMarkersNoPoint)
{
    const auto [answered, point] = referenceOf(symbol("ZEL-PVLV"));
    EXPECT_FALSE(answered);
    EXPECT_EQ(text(point), text(zel_Point(0, 0, 0)));
    const auto [none, origin] = referenceOf(nullptr);
    EXPECT_FALSE(none);
    EXPECT_EQ(text(origin), text(zel_Point(0, 0, 0)));
}

}  // namespace reference_point_test
}  // namespace overlaytest
