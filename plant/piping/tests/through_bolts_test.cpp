// Through bolts: which graphics are handled (widening, progress), the checks before a bolt is made, the parts
// a through-bolt passes, the depth it reaches on each side, and finding or making the bolt.

#include "bolt_test_world.h"

#include <tuple>

namespace pipingtest {
namespace {

void join(zel_XConnectionMarker* a, zel_XConnectionMarker* b)
{
    a->addIndependentMarker(b);
    b->addIndependentMarker(a);
}

class ThroughBoltsTest : public BoltTest {
protected:
    // A graphic of a part with markers "1" and "2" (the through-bolt count given, when not null).
    zel_XObjectGraphic* graphic(double x, std::vector<zel_XConnectionMarker*>* markers = nullptr,
                                const char* count = nullptr, zel_WorldObject** object = nullptr,
                                const char* type = "ZEL-PVLV")
    {
        zel_WorldObject* owner = nullptr;
        zel_XObjectGraphic* g = partWithGraphic(type,
                                                {{"1", "VCS-CPX1", zel_Point(x, 0, 0), zel_Vector(-1, 0, 0)},
                                                 {"2", "VCS-CPX2", zel_Point(x + 1, 0, 0), zel_Vector(1, 0, 0)}},
                                                markers, &owner);
        // The kinds of the ends, where no template point gave them.
        for (const char* end : {"1", "2"})
            if (zel_ConnectionPoint* point = pointOf(owner, end); point && point->type().length() == 0)
                point->setType(end[0] == '1' ? "VCS-CPX1" : "VCS-CPX2");
        if (count)
            setText(owner, "SCREW_THROUGH", count);
        if (object)
            *object = owner;
        return g;
    }
    // count graphics joined to the marker.
    void neighbours(zel_XConnectionMarker* at, int count)
    {
        for (int i = 0; i < count; ++i) {
            std::vector<zel_XConnectionMarker*> m;
            graphic(100 + 10 * i, &m);
            join(at, m[0]);
        }
    }
    bool progressShown() const
    {
        for (const std::string& event : host.events())
            if (event.rfind("progressStart", 0) == 0)
                return true;
        return false;
    }
    int handled(vc_Collection<zel_XCadObject>& graphics)
    {
        host.clearEvents();
        return manager().generateThroughBolts(graphics, 0);
    }
};

TEST_F(ThroughBoltsTest, SettingsAndSwitchesComeFirst)
{
    vc_Collection<zel_XCadObject> graphics;
    manager().settingsRead = false;
    EXPECT_EQ(manager().generateThroughBolts(graphics, 0), 0) << "no host: the settings cannot be read";
    EXPECT_EQ(manager().generateThroughBoltAt(nullptr, false), 0);

    host.attach();
    manager().settingsRead = true;
    std::vector<zel_XConnectionMarker*> m;
    graphics.append(graphic(0, &m, "8"));
    for (auto [screw, connection] : {std::pair{false, true}, {true, false}}) {
        manager().screwCheck = screw;
        manager().connectionCheck = connection;
        host.clearCalls();
        EXPECT_EQ(manager().generateThroughBolts(graphics, 0), 1);
        EXPECT_EQ(manager().generateThroughBoltAt(static_cast<zel_XObjectGraphic*>(graphics.at(0)), false), 1);
        EXPECT_TRUE(host.calls().empty()) << "switched off: nothing is looked at";
    }
    // Forced, the switches are not asked: the missing pipe specification is reported.
    EXPECT_EQ(manager().generateThroughBoltAt(static_cast<zel_XObjectGraphic*>(graphics.at(0)), true), 0);
    EXPECT_TRUE(hostSaid("showError " + connectiontest::language("E2400_NO_CATALOG")));
}

TEST_F(ThroughBoltsTest, FewGraphicsAreWidenedByTheirNeighbours)
{
    host.attach();
    // 3 graphics with 8 neighbours each: 27 graphics, so progress is shown.
    vc_Collection<zel_XCadObject> few;
    for (int i = 0; i < 3; ++i) {
        std::vector<zel_XConnectionMarker*> m;
        few.append(graphic(10 * i, &m));
        neighbours(m[1], 8);
    }
    EXPECT_EQ(handled(few), 1);
    EXPECT_TRUE(progressShown());

    // 12 graphics with the same neighbours: not widened, and 12 show no progress.
    vc_Collection<zel_XCadObject> many;
    for (int i = 0; i < 12; ++i) {
        std::vector<zel_XConnectionMarker*> m;
        many.append(graphic(1000 + 10 * i, &m));
        neighbours(m[1], 2);
    }
    EXPECT_EQ(handled(many), 1);
    EXPECT_FALSE(progressShown());
}

TEST_F(ThroughBoltsTest, SecondWideningStartsAtTheLastGivenGraphic)
{
    host.attach();
    // A - B, and B has 20 neighbours: the first widening brings B, the second B's neighbours.
    std::vector<zel_XConnectionMarker*> a;
    std::vector<zel_XConnectionMarker*> b;
    vc_Collection<zel_XCadObject> given;
    given.append(graphic(0, &a));
    graphic(10, &b);
    join(a[1], b[0]);
    neighbours(b[1], 20);
    EXPECT_EQ(handled(given), 1);
    EXPECT_TRUE(progressShown());
}

TEST_F(ThroughBoltsTest, ProgressIsShownAboveTwentyGraphics)
{
    host.attach();
    const std::string start = "progressStart " + connectiontest::language("INFO_THROUGH_SCREW_PROGRESS") + " 0 100";
    for (int count : {20, 21}) {
        vc_Collection<zel_XCadObject> graphics;
        for (int i = 0; i < count; ++i)
            graphics.append(graphic(10 * i));
        // A graphic that is no object graphic is left out.
        graphics.append(make<zel_XConnectionMarker>());
        EXPECT_EQ(handled(graphics), 1);
        EXPECT_EQ(hostEvent(start), count == 21) << count;
        EXPECT_EQ(hostEvent("progressSet 0"), count == 21) << count;
        EXPECT_EQ(hostEvent("progressSet 95"), count == 21) << "20 / 21 of the way";
        EXPECT_EQ(hostEvent("progressEnd"), count == 21) << count;
    }
}

TEST_F(ThroughBoltsTest, ObjectsWithoutThroughBoltsOrMarkersAreLeftAlone)
{
    host.attach();
    manager().pipeSpecName = vc_String("PS1");
    EXPECT_EQ(manager().generateThroughBoltAt(graphic(0), false), 1) << "no through-bolts";
    EXPECT_EQ(manager().generateThroughBoltAt(graphic(0, nullptr, "0"), false), 1);
    zel_WorldObject* lone = nullptr;
    zel_XObjectGraphic* one =
        partWithGraphic("ZEL-PVLV", {{"1", "VCS-CPX1", zel_Point(0, 0, 0), zel_Vector(-1, 0, 0)}}, nullptr, &lone);
    setText(lone, "SCREW_THROUGH", "8");
    EXPECT_EQ(manager().generateThroughBoltAt(one, false), 0) << "one marker";
    zel_WorldObject* other = nullptr;
    zel_XObjectGraphic* noSecond = partWithGraphic("ZEL-PVLV",
                                                   {{"1", "VCS-CPX1", zel_Point(0, 0, 0), zel_Vector(-1, 0, 0)},
                                                    {"3", "VCS-CP03", zel_Point(1, 0, 0), zel_Vector(1, 0, 0)}},
                                                   nullptr, &other);
    setText(other, "SCREW_THROUGH", "8");
    EXPECT_EQ(manager().generateThroughBoltAt(noSecond, false), 0) << "no marker \"2\"";
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(ThroughBoltsTest, MissingBoltTypeIsReported)
{
    host.attach();
    manager().pipeSpecName = vc_String("PS1");
    zel_WorldObject* valve = nullptr;
    zel_XObjectGraphic* g = graphic(0, nullptr, "8", &valve);
    EXPECT_EQ(manager().generateThroughBoltAt(g, false), 0);
    ASSERT_FALSE(hostSaid("showError " + connectiontest::language("E2400_NO_CATALOG")));
    EXPECT_TRUE(hostSaid("showError " + connectiontest::language("W2400_NO_SCREW_TYPE")));
}

TEST_F(ThroughBoltsTest, PassableParts)
{
    struct Case {
        const char* type;
        std::vector<std::pair<const char*, const char*>> values;
        bool passable;
    };
    const std::vector<Case> cases = {
        {"ZEL-PGSK", {}, true},
        {"ZEL-PWLD", {}, true},
        {"ZEL-PVLV", {{"SCREW_TROUGH", "4"}}, true},
        {"ZEL-PVLV", {{"SCREW_TROUGH", "0"}, {"SCREW_THROUGH", "8"}}, false},
        {"ZEL-PVLV", {{"SCREW_THROUGH", "8"}}, true},
        {"ZEL-PVLV", {{"SCREW_THROUGH", "999999999"}}, false},
        {"ZEL-PFLG", {}, false},
    };
    for (const Case& c : cases) {
        zel_WorldObject* p = world(c.type);
        for (const auto& [name, value] : c.values)
            setText(p, name, value);
        EXPECT_EQ(manager().isThroughPassable(p), c.passable) << c.type;
    }
    EXPECT_FALSE(manager().isThroughPassable(nullptr));
}

TEST_F(ThroughBoltsTest, HoleDepthSumsThePassedPartsAndTheLastHole)
{
    EXPECT_EQ(manager().throughChainHoleDepth(nullptr), 0.0);
    zel_WorldObject* gasket = world("ZEL-PGSK");
    setText(gasket, "THICKNESS", "0.003");
    zel_WorldObject* weld = world("ZEL-PWLD");
    setText(weld, "LENGTH", "0.001");
    zel_WorldObject* flange = part("ZEL-PFLG", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
    zel_ConnectionPoint* face = pointOf(flange, "2");
    if (face->type().length() == 0)
        face->setType("VCS-CPX2");
    setEnd(flange, face, "HOLE_DEPTH2", "0.02");
    setText(flange, "LENGTH", "0.5");  // the last part is not passed
    ConnectionChainNode* first = chain({node(gasket), node(weld), node(flange, "", "", face)});
    ASSERT_TRUE(endPropertiesBuilt(face, "HOLE_DEPTH"));
    const double hole = 0.02;
    EXPECT_NEAR(manager().throughChainHoleDepth(first), 0.004 + hole, 1e-12);
    EXPECT_NEAR(manager().throughChainHoleDepth(node(flange)), 0.0, 1e-12) << "a last node without end";
}

TEST_F(ThroughBoltsTest, ExistingThroughBoltIsFoundAtTheObjectOrAlongTheChains)
{
    zel_WorldObject* valve = world("ZEL-PVLV");
    zel_WorldObject* gasket = world("ZEL-PGSK");
    EXPECT_EQ(manager().findOrCreateThroughBolt(nullptr, nullptr, nullptr, vc_String("M16"), vc_String()), nullptr);
    EXPECT_EQ(manager().findOrCreateThroughBolt(valve, nullptr, nullptr, vc_String(), vc_String()), nullptr);

    zel_WorldObject* through = bolt({{"THROUGH", "YES"}, {"SCREW_TYPE", "M16"}});
    zel_WorldObject* flangeBolt = bolt({{"SCREW_TYPE", "M16"}});
    valve->addSubObject(flangeBolt, ow_LinkKind::COMPOSITE);
    gasket->addSubObject(through, ow_LinkKind::COMPOSITE);
    ConnectionChainNode* side1 = chain({node(world("ZEL-PGSK")), node(world("ZEL-PFLG"))});
    ConnectionChainNode* side2 = chain({node(gasket), node(world("ZEL-PFLG"))});
    EXPECT_EQ(manager().findOrCreateThroughBolt(valve, side1, side2, vc_String("M16"), vc_String("BOLT")), through);
}

TEST_F(ThroughBoltsTest, NewThroughBoltHangsUnderTheObject)
{
    host.attach();  // parts come from the catalogue only while a CAD host is attached
    catalog.answer = [](zel_PropertyObject& made, const vc_TokenString&, const vc_String&) {
        setText(&made, "CONNECTED_TO", "");
        return true;
    };
    zel_WorldObject* valve = world("ZEL-PVLV");
    // A through-bolt of another type goes, and a new one is asked for.
    zel_WorldObject* old = bolt({{"THROUGH", "YES"}, {"SCREW_TYPE", "M20"}});
    valve->addSubObject(old, ow_LinkKind::COMPOSITE);
    zel_PropertyObject* made =
        manager().findOrCreateThroughBolt(valve, nullptr, nullptr, vc_String("M16"), vc_String());
    ASSERT_FALSE(catalog.asked.empty());
    EXPECT_EQ(catalog.asked[0], "0;1;SCREW_TYPE;=;M16");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, old);
    EXPECT_TRUE(connectiontest::isUnder(valve, made, ow_LinkKind::COMPOSITE));
    EXPECT_EQ(valueOf(made, "THROUGH"), "YES") << "added when the type lacks it";
    EXPECT_EQ(valueOf(made, "CONNECTED_TO"), "1");

    catalog.asked.clear();
    manager().findOrCreateThroughBolt(world("ZEL-PVLV"), nullptr, nullptr, vc_String("M16"), vc_String("BOLT"));
    ASSERT_EQ(catalog.asked.size(), 1u);
    EXPECT_EQ(catalog.asked[0], "0;1;SCREW_TYPE;=;M16;SCREW_TYPE_DEF;=;BOLT");
}

// A wafer valve between two flanges, a gasket without graphic on each side (connected through the points
// alone): one bolt for all its through-bolts, over the valve, both gaskets and both flanges' holes.
TEST_F(ThroughBoltsTest, WaferValveBetweenTwoFlanges)
{
    host.attach();
    manager().pipeSpecName = vc_String("PS1");
    std::vector<zel_XConnectionMarker*> vm, am, bm;
    zel_WorldObject* valve = nullptr;
    zel_WorldObject* fa = nullptr;
    zel_WorldObject* fb = nullptr;
    zel_XObjectGraphic* g = graphic(0, &vm, "8", &valve);
    graphic(-1, &am, nullptr, &fa, "ZEL-PFLG");
    graphic(1, &bm, nullptr, &fb, "ZEL-PFLG");
    setText(valve, "SCREW_TYPE", "M16");
    setText(valve, "LENGTH", "0.05");
    catalog.answer = [](zel_PropertyObject& made, const vc_TokenString&, const vc_String&) {
        for (const char* name : {"SCREW_LENGTH_CALC", "SCREW_LENGTH", "QUANTITY", "QUANTITY_NUT", "QUANTITY_WASHER",
                                 "INSU_QUANTITY", "CONNECTED_TO"})
            setText(&made, name, "");
        return true;
    };
    for (auto [flangeObject, flangeMarker, valveMarker, gasketThickness] :
         {std::tuple{fa, am[1], vm[0], "0.003"}, std::tuple{fb, bm[0], vm[1], "0.002"}}) {
        zel_WorldObject* gasket = part("ZEL-PGSK", {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        setText(gasket, "THICKNESS", gasketThickness);
        zel_ConnectionPoint* face = flangeMarker->getConnectionPoint();
        setEnd(flangeObject, face,
               (std::string("HOLE_DEPTH") + (face == pointOf(flangeObject, "2") ? "2" : "1")).c_str(), "0.02");
        join(flangeMarker, valveMarker);
        pointOf(gasket, "1")->connect(face);
        pointOf(gasket, "2")->connect(valveMarker->getConnectionPoint());
    }
    ConnectionChainNode* probe = manager().buildThroughChain(vm[0]);
    ASSERT_NE(probe, nullptr);
    manager().deleteChain(probe);

    ASSERT_EQ(manager().generateThroughBoltAt(g, false), 1);
    vc_Collection<zel_PropertyObject> bolts;
    valve->collectSubObjects(bolts, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_EQ(bolts.count(), 1u);
    zel_PropertyObject* b = bolts.at(0);
    EXPECT_EQ(valueOf(b, "THROUGH"), "YES");
    EXPECT_EQ(valueOf(b, "QUANTITY"), "8");
    // valve + gaskets + holes, and one extra length (no nuts, no kind)
    EXPECT_NEAR(number(b, "SCREW_LENGTH_CALC"), 0.05 + 0.003 + 0.002 + 0.04 + 0.005, 1e-12);
    bool said = false;
    for (const std::string& call : host.calls())
        said = said || call.rfind("showInfo " + connectiontest::language("I2403_THROUGHSCREW") + " M16x", 0) == 0;
    EXPECT_TRUE(said);

    // Once per run: a second pass leaves it as it is.
    setText(b, "SCREW_LENGTH", "1");
    EXPECT_EQ(manager().generateThroughBoltAt(g, false), 1);
    EXPECT_EQ(valueOf(b, "SCREW_LENGTH"), "1");
}

// Passable parts joined in a ring never reach a part the bolt does not pass: the walk ends instead of going
// round for ever.
TEST_F(ThroughBoltsTest, RingOfPassablePartsGivesNoChain)
{
    std::vector<zel_XConnectionMarker*> vm, g1, g2;
    graphic(0, &vm, "8");
    graphic(1, &g1, nullptr, nullptr, "ZEL-PGSK");
    graphic(2, &g2, nullptr, nullptr, "ZEL-PGSK");
    join(vm[0], g1[0]);
    join(g1[1], g2[0]);
    join(g2[1], g1[0]);
    ConnectionChainNode* probe = manager().nextChainNode(vm[0]);
    ASSERT_NE(probe, nullptr);
    delete probe;
    EXPECT_EQ(manager().buildThroughChain(vm[0]), nullptr);
}

}  // namespace
}  // namespace pipingtest
