// Flange bolts: the joint rules (bolted ends, pairs, modes, clamp lengths), the helpers bolt generation
// shares, and the generation for a chain.

#include "bolt_test_world.h"

#include <tuple>

namespace pipingtest {
namespace {

using owu_bolts::BoltMode;
using owu_bolts::TappedSide;

class FlangeBoltsTest : public BoltTest {
protected:
    // A part with a first and a second end (the kinds set on the points when no template gave them).
    zel_WorldObject* flange(const char* type = "ZEL-PFLG")
    {
        zel_WorldObject* f = part(type, {{"1", "VCS-CPX1"}, {"2", "VCS-CPX2"}});
        for (const char* end : {"1", "2"})
            if (zel_ConnectionPoint* point = pointOf(f, end); point->type().length() == 0)
                point->setType(end[0] == '1' ? "VCS-CPX1" : "VCS-CPX2");
        return f;
    }
};

TEST_F(FlangeBoltsTest, ModeOfEachPairOfEndTypes)
{
    struct Case {
        const char* p;
        const char* q;
        BoltMode mode;
    };
    const std::vector<Case> cases = {
        {"FLT", "FLT", BoltMode::Through}, {"FLLT", "FLLT", BoltMode::Through},
        {"IFL", "IFL", BoltMode::Through}, {"BND", "FLT", BoltMode::Through},
        {"NCK", "IFL", BoltMode::Through}, {"BND", "FLLT", BoltMode::Through},
        {"FLT", "NCK", BoltMode::Through}, {"FLLT", "BND", BoltMode::Through},
        {"FLB", "IFL", BoltMode::Blind},   {"IFL", "FLB", BoltMode::Blind},
        {"FLB", "FLT", BoltMode::Blind},   {"FLT", "FLB", BoltMode::Blind},
        {"BND", "FLB", BoltMode::Blind},   {"FLB", "NCK", BoltMode::Blind},
        {"FLT", "IFL", BoltMode::None},    {"FLT", "FLLT", BoltMode::None},
        {"FLLT", "FLB", BoltMode::None},   {"FLB", "FLLT", BoltMode::None},
        {"FLD", "FLT", BoltMode::None},    {"FLB", "FLB", BoltMode::None},
        {"BND", "NCK", BoltMode::None},    {"WLD", "FLT", BoltMode::None},
        {"", "", BoltMode::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(owu_bolts::boltModeOf(vc_String(c.p), vc_String(c.q)), c.mode) << c.p << " / " << c.q;
}

TEST_F(FlangeBoltsTest, CollarEndsCarryBoltsOnlyWithHoles)
{
    int asked = 0;
    auto holes = [&](int n) {
        return [&asked, n] {
            ++asked;
            return n;
        };
    };
    for (const char* code : {"FLT", "FLLT", "IFL", "FLB", "FLD"})
        EXPECT_TRUE(owu_bolts::isBoltedEnd(vc_String(code), holes(0))) << code;
    EXPECT_EQ(asked, 0) << "flanged ends are bolted without asking for holes";
    EXPECT_FALSE(owu_bolts::isBoltedEnd(vc_String("BND"), holes(0)));
    EXPECT_TRUE(owu_bolts::isBoltedEnd(vc_String("NCK"), holes(4)));
    EXPECT_FALSE(owu_bolts::isBoltedEnd(vc_String("WLD"), holes(4)));
    EXPECT_FALSE(owu_bolts::isBoltedEnd(vc_String("flt"), holes(4)));
}

TEST_F(FlangeBoltsTest, PairIsTheFirstBoltedSecondEndAndTheNextBoltedFirstEnd)
{
    zel_WorldObject* pipe = world("ZEL-PIPE");
    zel_WorldObject* f1 = flange();
    zel_WorldObject* gasket = world("ZEL-PGSK");
    zel_WorldObject* f2 = flange();
    ConnectionChainNode* n0 = node(pipe, "", "WLD");
    // A flange whose first end is flanged too: it is P and never its own partner.
    ConnectionChainNode* n1 = node(f1, "FLT", "FLT");
    ConnectionChainNode* n2 = node(gasket, "", "");
    ConnectionChainNode* n3 = node(f2, "FLT", "WLD");
    ConnectionChainNode* n4 = node(world("ZEL-PIPE"), "FLB", "");
    ConnectionChainNode* p = nullptr;
    ConnectionChainNode* q = nullptr;
    ASSERT_TRUE(owu_bolts::findBoltedPair(manager(), chain({n0, n1, n2, n3, n4}), p, q));
    EXPECT_EQ(p, n1);
    EXPECT_EQ(q, n3);

    // Only one bolted end: no pair.
    ConnectionChainNode* lone = chain({node(pipe, "", "FLT"), node(gasket, "", ""), node(pipe, "WLD", "")});
    EXPECT_FALSE(owu_bolts::findBoltedPair(manager(), lone, p, q));
    EXPECT_EQ(q, nullptr);

    // A chain that comes back to its start ends the walk.
    ConnectionChainNode* a = node(pipe, "", "");
    ConnectionChainNode* b = node(gasket, "", "");
    chain({a, b});
    b->next = a;
    EXPECT_FALSE(owu_bolts::findBoltedPair(manager(), a, p, q));
}

TEST_F(FlangeBoltsTest, ClampLengthsOfThroughAndBlindBolts)
{
    owu_bolts::JointDepths d;
    d.holeP = 0.02;
    d.holeQ = 0.025;
    d.tappedP = 0.015;
    d.tappedQ = 0.012;
    d.between = 0.003;
    const vc_String flt("FLT");
    const vc_String flb("FLB");

    d.tapped = TappedSide::P;
    auto c = owu_bolts::clampLengths(BoltMode::Through, d, flt, flt, true);
    EXPECT_DOUBLE_EQ(c.first, 0.003 + 0.02 + 0.025);
    EXPECT_DOUBLE_EQ(c.second, 0.003 + 0.015 + 0.025) << "into P's tapped holes from Q's flange";
    d.tapped = TappedSide::Q;
    c = owu_bolts::clampLengths(BoltMode::Through, d, flt, flt, true);
    EXPECT_DOUBLE_EQ(c.second, 0.003 + 0.012 + 0.02) << "into Q's tapped holes from P's flange";

    // Blind: an "FLB" end without hole depth takes its tapped-hole depth.
    d.tapped = TappedSide::None;
    d.holeP = 0;
    c = owu_bolts::clampLengths(BoltMode::Blind, d, flb, flt, false);
    EXPECT_DOUBLE_EQ(c.first, 0.003 + 0.015 + 0.025);
    c = owu_bolts::clampLengths(BoltMode::Blind, d, flt, flb, false);
    EXPECT_DOUBLE_EQ(c.first, 0.003 + 0 + 0.025) << "Q has a hole depth";
    d.holeQ = 0;
    c = owu_bolts::clampLengths(BoltMode::Blind, d, flt, flb, false);
    EXPECT_DOUBLE_EQ(c.first, 0.003 + 0.012);
    // ... not when the tapped holes are counted on that side, nor when extra tapped bolts exist.
    d.tapped = TappedSide::P;
    c = owu_bolts::clampLengths(BoltMode::Blind, d, flb, flt, false);
    EXPECT_DOUBLE_EQ(c.first, 0.003);
    d.tapped = TappedSide::None;
    c = owu_bolts::clampLengths(BoltMode::Blind, d, flb, flt, true);
    EXPECT_DOUBLE_EQ(c.first, 0.003);
}

TEST_F(FlangeBoltsTest, ThroughBoltCountPrefersTheFirstSpelling)
{
    struct Case {
        std::vector<std::pair<const char*, const char*>> values;
        int count;
    };
    const std::vector<Case> cases = {
        {{{"SCREW_TROUGH", "4"}, {"SCREW_THROUGH", "8"}}, 4},
        {{{"SCREW_THROUGH", "8"}}, 8},
        {{{"SCREW_TROUGH", "999999999"}, {"SCREW_THROUGH", "8"}}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        zel_WorldObject* valve = world("ZEL-PVLV");
        for (const auto& [name, value] : c.values)
            setText(valve, name, value);
        EXPECT_EQ(manager().throughBoltCount(valve), c.count);
    }
    EXPECT_EQ(manager().throughBoltCount(nullptr), 0);
}

TEST_F(FlangeBoltsTest, ClampThicknessByPartType)
{
    host.attach();
    struct Case {
        const char* type;
        const char* property;
    };
    for (const Case& c : std::vector<Case>{{"ZEL-PGSK", "THICKNESS"},
                                           {"ZEL-PBRD", "FLG_DISTANCE"},
                                           {"ZEL-PBND", "FLG_DISTANCE"},
                                           {"ZEL-PVLV", "LENGTH"}}) {
        zel_WorldObject* p = world(c.type);
        for (const char* name : {"THICKNESS", "FLG_DISTANCE", "LENGTH"})
            setText(p, name, "0.5");
        setText(p, c.property, "0.003");
        EXPECT_DOUBLE_EQ(manager().partClampThickness(p), 0.003) << c.type;
    }
    EXPECT_FALSE(hostSaid("showError " + connectiontest::language("CATALOGOBJECT_NO_LENGTH")));

    for (const char* value : std::vector<const char*>{nullptr, "999999999"}) {
        host.clearCalls();
        zel_WorldObject* gasket = world("ZEL-PGSK");
        setText(gasket, "LENGTH", "0.5");
        if (value)
            setText(gasket, "THICKNESS", value);
        EXPECT_EQ(manager().partClampThickness(gasket), 0.0);
        EXPECT_TRUE(hostSaid("showError " + connectiontest::language("CATALOGOBJECT_NO_LENGTH")));
    }
    EXPECT_EQ(manager().partClampThickness(nullptr), 0.0);
}

TEST_F(FlangeBoltsTest, ReuseKeepsTheFirstMatchingBolt)
{
    vc_Collection<zel_PropertyObject> none;
    EXPECT_EQ(manager().reuseBolt(none, vc_String("M16"), vc_String("BOLT")), nullptr);

    struct Case {
        const char* what;
        const char* boltType;  // null: the bolt has no such property
        const char* boltKind;
        const char* wantedType;
        const char* wantedKind;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"same type and kind", "M16", "BOLT", "M16", "BOLT", true},
        {"other type", "M20", "BOLT", "M16", "BOLT", false},
        {"other kind", "M16", "SCREW", "M16", "BOLT", false},
        {"no type asked", "M20", "BOLT", "", "BOLT", true},
        {"no kind asked", "M16", "SCREW", "M16", "", true},
        {"bolt without type and kind", nullptr, nullptr, "M16", "BOLT", true},
    };
    for (const Case& c : cases) {
        zel_WorldObject* first = bolt();
        if (c.boltType)
            setText(first, "SCREW_TYPE", c.boltType);
        if (c.boltKind)
            setText(first, "SCREW_TYPE_DEF", c.boltKind);
        vc_Collection<zel_PropertyObject> bolts;
        bolts.append(first);
        bolts.append(bolt());
        bolts.append(bolt());
        zel_PropertyObject* kept = manager().reuseBolt(bolts, vc_String(c.wantedType), vc_String(c.wantedKind));
        EXPECT_EQ(kept, c.kept ? first : nullptr) << c.what;
        EXPECT_EQ(bolts.count(), 0u) << c.what;
    }
}

// Surplus and mismatching bolts existed before the run: they go through deleteExistingObject, which outside a
// run deletes at once. Enable once that deletion is in the tree.
TEST_F(FlangeBoltsTest, ReuseDeletesSurplusAndMismatchingBolts)
{
    zel_WorldObject* first = bolt();
    zel_WorldObject* surplus = bolt();
    vc_Collection<zel_PropertyObject> bolts;
    bolts.append(first);
    bolts.append(surplus);
    EXPECT_EQ(manager().reuseBolt(bolts, vc_String("M16"), vc_String()), first);
    EXPECT_TRUE(isValid(first));
    EXPECT_FALSE(isValid(surplus));

    zel_WorldObject* other = bolt();
    setText(other, "SCREW_TYPE", "M20");
    bolts.append(other);
    EXPECT_EQ(manager().reuseBolt(bolts, vc_String("M16"), vc_String()), nullptr);
    EXPECT_FALSE(isValid(other));
}

TEST_F(FlangeBoltsTest, AttachingConnectsThePartAtThePoint)
{
    zel_WorldObject* f = flange();
    zel_WorldObject* b = bolt();
    ASSERT_EQ(manager().attachToConnectionPoint(b, pointOf(f, "2")), 1);
    zel_ConnectionPoint* own = pointOf(b, "1");
    ASSERT_NE(own, nullptr) << "a point \"1\" is made for a part without points";
    EXPECT_TRUE(own->isConnectedTo(pointOf(f, "2")));
    EXPECT_EQ(valueOf(b, "CONNECTED_TO"), "2");

    // A part with points is attached at its first one.
    zel_WorldObject* g = part("ZEL-PGSK", {{"7", ""}, {"8", ""}});
    setText(g, "CONNECTED_TO", "");
    ASSERT_EQ(manager().attachToConnectionPoint(g, pointOf(f, "1")), 1);
    EXPECT_TRUE(pointOf(g, "7")->isConnectedTo(pointOf(f, "1")));
    EXPECT_EQ(valueOf(g, "CONNECTED_TO"), "1");

    EXPECT_EQ(manager().attachToConnectionPoint(b, nullptr), 0);
    EXPECT_EQ(manager().attachToConnectionPoint(nullptr, pointOf(f, "1")), 0);
}

TEST_F(FlangeBoltsTest, NodePartsHangUnderTheirOwnerAtTheFacingEnd)
{
    zel_WorldObject* f = flange();
    ConnectionChainNode* owner = node(f, "", "", pointOf(f, "1"), pointOf(f, "2"));
    zel_WorldObject* after = bolt();
    zel_WorldObject* before = bolt();
    zel_WorldObject* apart = bolt();
    ConnectionChainNode* afterNode = node(after);
    ConnectionChainNode* beforeNode = node(before);
    chain({beforeNode, owner, afterNode});

    EXPECT_EQ(manager().attachNodePart(owner, afterNode), 1);
    EXPECT_TRUE(connectiontest::isUnder(f, after, ow_LinkKind::COMPOSITE));
    EXPECT_TRUE(pointOf(after, "1")->isConnectedTo(pointOf(f, "2")));
    EXPECT_EQ(manager().attachNodePart(owner, beforeNode), 1);
    EXPECT_TRUE(pointOf(before, "1")->isConnectedTo(pointOf(f, "1")));

    // Not a neighbour: linked, not attached.
    EXPECT_EQ(manager().attachNodePart(owner, node(apart)), 0);
    EXPECT_TRUE(connectiontest::isUnder(f, apart, ow_LinkKind::COMPOSITE));
    EXPECT_EQ(pointOf(apart, "1"), nullptr);

    // The run's own ends are left alone.
    zel_WorldObject* end = bolt();
    ConnectionChainNode* endNode = node(end);
    manager().pEndCPX = endNode;
    EXPECT_EQ(manager().attachNodePart(owner, endNode), 1);
    EXPECT_FALSE(connectiontest::isUnder(f, end, ow_LinkKind::COMPOSITE));

    EXPECT_EQ(manager().attachNodePart(nullptr, afterNode), 0);
    EXPECT_EQ(manager().attachNodePart(owner, node(nullptr)), 0);
}

TEST_F(FlangeBoltsTest, GenerationStopsEarlyWithoutCheckCatalogueOrPair)
{
    host.attach();
    ConnectionChainNode* lone =
        chain({node(world("ZEL-PIPE"), "", "FLT"), node(world("ZEL-PGSK")), node(world("ZEL-PIPE"), "WLD", "")});
    manager().pStartCPX = lone;

    manager().screwCheck = false;
    EXPECT_EQ(manager().generateFlangeBolts(), 1);
    EXPECT_TRUE(host.calls().empty());

    manager().screwCheck = true;
    EXPECT_EQ(manager().generateFlangeBolts(), 0);
    EXPECT_TRUE(hostSaid("showError " + connectiontest::language("E2400_NO_CATALOG")));

    manager().pipeSpecName = vc_String("PS1");
    host.clearCalls();
    EXPECT_EQ(manager().generateFlangeBolts(), 1) << "no bolted pair";
    EXPECT_TRUE(host.calls().empty());
}

TEST_F(FlangeBoltsTest, TappedHolesOnBothEndsAreRefused)
{
    host.attach();
    manager().pipeSpecName = vc_String("PS1");
    zel_WorldObject* f1 = flange();
    zel_WorldObject* f2 = flange();
    manager().pStartCPX = chain({node(f1, "", "FLB", pointOf(f1, "1"), pointOf(f1, "2")),
                                 node(f2, "FLB", "", pointOf(f2, "1"), pointOf(f2, "2"))});
    EXPECT_EQ(manager().generateFlangeBolts(), 0);
    EXPECT_TRUE(hostSaid("showError " + connectiontest::language("E2401_BOTH_SIDES_BLIND_HOLES")));

    // A pair without its connection points cannot be bolted.
    manager().pStartCPX = chain({node(f1, "", "FLT", nullptr, nullptr), node(f2, "FLT", "", pointOf(f2, "1"))});
    EXPECT_EQ(manager().generateFlangeBolts(), 0);
}

// --- the whole generation: needs the end properties, the parts between nodes and the catalogue clone ----------

class FlangeJointTest : public FlangeBoltsTest {
protected:
    void SetUp() override
    {
        FlangeBoltsTest::SetUp();
        host.attach();
        manager().pipeSpecName = vc_String("PS1");
        f1 = flange();
        gasket = flange("ZEL-PGSK");
        f2 = flange();
        setText(gasket, "THICKNESS", "0.003");
        p = node(f1, "", "FLT", pointOf(f1, "1"), pointOf(f1, "2"));
        q = node(f2, "FLT", "", pointOf(f2, "1"), pointOf(f2, "2"));
        manager().pStartCPX = chain({p, node(gasket, "", "", pointOf(gasket, "1"), pointOf(gasket, "2")), q});
        catalog.answer = [](zel_PropertyObject& made, const vc_TokenString&, const vc_String&) {
            for (const char* name : {"SCREW_LENGTH_CALC", "SCREW_LENGTH", "QUANTITY", "QUANTITY_NUT", "QUANTITY_WASHER",
                                     "INSU_QUANTITY", "CONNECTED_TO", "SCREW_TYPE"})
                setText(&made, name, "");
            setText(&made, "NUT_PERSCREW", "1");
            setText(&made, "NUT_THICK", "0.016");
            return true;
        };
    }
    void ends(const std::vector<std::pair<const char*, const char*>>& atP,
              const std::vector<std::pair<const char*, const char*>>& atQ)
    {
        for (const auto& [name, value] : atP)
            setEnd(f1, pointOf(f1, "2"), (std::string(name) + "2").c_str(), value);
        for (const auto& [name, value] : atQ)
            setEnd(f2, pointOf(f2, "1"), (std::string(name) + "1").c_str(), value);
    }
    zel_PropertyObject* boltUnder(zel_PropertyObject* owner, const char* quantity)
    {
        vc_Collection<zel_PropertyObject> subs;
        owner->collectSubObjects(subs, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
        for (uint32_t i = 0; i < subs.count(); ++i)
            if (subs.at(i)->type() == "ZEL-PSCR" && valueOf(subs.at(i), "QUANTITY") == quantity)
                return subs.at(i);
        return nullptr;
    }
    zel_WorldObject* f1 = nullptr;
    zel_WorldObject* gasket = nullptr;
    zel_WorldObject* f2 = nullptr;
    ConnectionChainNode* p = nullptr;
    ConnectionChainNode* q = nullptr;
};

TEST_F(FlangeJointTest, FewerHolesDecideTheCountAndTappedHolesGetACopy)
{
    ends({{"SCREW_NUM", "8"},
          {"BHOLE_QUANTITY", "2"},
          {"SCREW_TYPE", "M16"},
          {"HOLE_DEPTH", "0.02"},
          {"BHOLE_DEPTH", "0.015"}},
         {{"SCREW_NUM", "8"}, {"HOLE_DEPTH", "0.025"}});
    ASSERT_TRUE(endPropertiesBuilt(pointOf(f1, "2"), "SCREW_NUM"));
    ASSERT_EQ(manager().generateFlangeBolts(), 1);
    ASSERT_FALSE(catalog.asked.empty());
    EXPECT_EQ(catalog.asked.front(), "0;1;SCREW_TYPE;=;M16");
    zel_PropertyObject* through = boltUnder(f1, "6");
    zel_PropertyObject* tapped = boltUnder(f1, "2");
    ASSERT_NE(through, nullptr);
    ASSERT_NE(tapped, nullptr);
    // 1 nut + gasket + both holes + 2 extra lengths (other kind with 1 nut: one) = 0.016 + 0.048 + 0.005
    EXPECT_NEAR(number(through, "SCREW_LENGTH_CALC"), 0.069, 1e-12);
    // blind: no nut, no extra; gasket + tapped-hole depth + Q's hole depth
    EXPECT_NEAR(number(tapped, "SCREW_LENGTH_CALC"), 0.003 + 0.015 + 0.025, 1e-12);
    const std::string tappedInfo = "showInfo " + connectiontest::language("I2402_NEWBHSCREW") + " M16x";
    bool said = false;
    for (const std::string& call : host.calls())
        said = said || call.rfind(tappedInfo, 0) == 0;
    EXPECT_TRUE(said);

    // A second call in the same run finds the bolt handled.
    setText(through, "SCREW_LENGTH", "1");
    EXPECT_EQ(manager().generateFlangeBolts(), 1);
    EXPECT_EQ(valueOf(through, "SCREW_LENGTH"), "1");
}

TEST_F(FlangeJointTest, CountIsTheSmallerNumberOfHoles)
{
    ends({{"SCREW_NUM", "8"}, {"SCREW_TYPE", "M16"}}, {{"SCREW_NUM", "4"}});
    ASSERT_TRUE(endPropertiesBuilt(pointOf(f1, "2"), "SCREW_NUM"));
    ASSERT_EQ(manager().generateFlangeBolts(), 1);
    EXPECT_NE(boltUnder(f1, "4"), nullptr);
}

TEST_F(FlangeJointTest, BlindFlangeWithoutHoleDepthTakesItsTappedDepth)
{
    p->jointType2 = vc_String("FLB");
    ends({{"SCREW_NUM", "4"}, {"SCREW_TYPE", "M16"}, {"BHOLE_DEPTH", "0.018"}},
         {{"SCREW_NUM", "4"}, {"HOLE_DEPTH", "0.025"}});
    ASSERT_TRUE(endPropertiesBuilt(pointOf(f1, "2"), "SCREW_NUM"));
    ASSERT_EQ(manager().generateFlangeBolts(), 1);
    zel_PropertyObject* b = boltUnder(f1, "4");
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(number(b, "SCREW_LENGTH_CALC"), 0.003 + 0.018 + 0.025, 1e-12);
}

TEST_F(FlangeJointTest, DrawnFlangeGetsABoltWithoutLength)
{
    p->jointType2 = vc_String("FLD");
    ends({{"SCREW_NUM", "4"}, {"SCREW_TYPE", "M16"}}, {{"SCREW_NUM", "4"}});
    ASSERT_TRUE(endPropertiesBuilt(pointOf(f1, "2"), "SCREW_NUM"));
    EXPECT_EQ(manager().generateFlangeBolts(), 0);
    vc_Collection<zel_PropertyObject> subs;
    f1->collectSubObjects(subs, ow_LinkKind::COMPOSITE, zel_TypeNumberList(), zel_TypeNumberList());
    ASSERT_EQ(subs.count(), 1u);
    EXPECT_EQ(valueOf(subs.at(0), "SCREW_LENGTH"), "");
}

TEST_F(FlangeJointTest, QueryAsksForTheTypeAndTheResolvedKind)
{
    ends({{"SCREW_NUM", "4"}, {"SCREW_TYPE", "M16"}, {"SCREW_TYPE_DEF", "PRJ"}}, {{"SCREW_NUM", "4"}});
    ASSERT_TRUE(endPropertiesBuilt(pointOf(f1, "2"), "SCREW_NUM"));
    ASSERT_EQ(manager().generateFlangeBolts(), 1);
    ASSERT_EQ(catalog.asked.size(), 1u);
    EXPECT_EQ(catalog.asked[0], "0;1;SCREW_TYPE;=;M16") << "no project default: no kind words";

    setText(project, "SCREW_TYPE_DEF", "BOLT");
    manager().boltDoneObjects.clear();
    catalog.asked.clear();
    zel_WorldObject* f3 = flange();
    zel_WorldObject* f4 = flange();
    manager().pStartCPX = chain({node(f3, "", "FLT", pointOf(f3, "1"), pointOf(f3, "2")),
                                 node(f4, "FLT", "", pointOf(f4, "1"), pointOf(f4, "2"))});
    for (const auto& [part, end, name] : {std::tuple{f3, "2", "2"}, std::tuple{f4, "1", "1"}}) {
        setEnd(part, pointOf(part, end), (std::string("SCREW_NUM") + name).c_str(), "4");
        setEnd(part, pointOf(part, end), (std::string("SCREW_TYPE") + name).c_str(), "M16");
        setEnd(part, pointOf(part, end), (std::string("SCREW_TYPE_DEF") + name).c_str(), "PRJ");
    }
    ASSERT_EQ(manager().generateFlangeBolts(), 1);
    ASSERT_EQ(catalog.asked.size(), 1u);
    EXPECT_EQ(catalog.asked[0], "0;1;SCREW_TYPE;=;M16;SCREW_TYPE_DEF;=;BOLT");
}

TEST_F(FlangeJointTest, UndefinedTypeIsWarnedAndLeftOutOfTheQuery)
{
    ends({{"SCREW_NUM", "4"}}, {{"SCREW_NUM", "4"}});  // no type at the end
    ASSERT_TRUE(endPropertiesBuilt(pointOf(f1, "2"), "SCREW_NUM"));
    ASSERT_EQ(manager().generateFlangeBolts(), 1);
    EXPECT_TRUE(hostSaid("showWarning W2400_NO_SCREW_TYPE"));
    ASSERT_EQ(catalog.asked.size(), 1u);
    EXPECT_EQ(catalog.asked[0], "0;1");
}

TEST_F(FlangeJointTest, FailedCloneIsReported)
{
    ends({{"SCREW_NUM", "4"}, {"SCREW_TYPE", "M16"}}, {{"SCREW_NUM", "4"}});
    ASSERT_TRUE(endPropertiesBuilt(pointOf(f1, "2"), "SCREW_NUM"));
    catalog.answer = nullptr;
    EXPECT_EQ(manager().generateFlangeBolts(), 0);
    EXPECT_TRUE(hostSaid("showError " + connectiontest::language("E2402_CREATEERROR_SCREW")));
}

TEST_F(FlangeJointTest, BoltsHangUnderTheFlangeSide)
{
    struct Case {
        const char* what;
        bool screwToFlange;
        bool pInLine;
        bool qInLine;
        const char* pType;
        bool underQ;
    };
    const std::vector<Case> cases = {
        {"neither in a line", false, false, false, "ZEL-PFLG", false},
        {"only Q in a line", false, false, true, "ZEL-PFLG", true},
        {"only P in a line", true, true, false, "ZEL-PVLV", false},
        {"both, off", false, true, true, "ZEL-PVLV", false},
        {"both, on, P a flange", true, true, true, "ZEL-PFLG", false},
        {"both, on, P a collar", true, true, true, "ZEL-PBND", false},
        {"both, on, P a valve", true, true, true, "ZEL-PVLV", true},
    };
    ends({{"SCREW_NUM", "1"}}, {});
    ASSERT_TRUE(endPropertiesBuilt(pointOf(f1, "2"), "SCREW_NUM"));
    for (const Case& c : cases) {
        manager().screwToFlange = c.screwToFlange;
        manager().boltDoneObjects.clear();
        zel_WorldObject* a = flange(c.pType);
        zel_WorldObject* b = flange();
        setEnd(a, pointOf(a, "2"), "SCREW_NUM2", "4");
        setEnd(a, pointOf(a, "2"), "SCREW_TYPE2", "M16");
        setEnd(b, pointOf(b, "1"), "SCREW_NUM1", "4");
        if (c.pInLine)
            world("ZEL-PLIN")->addSubObject(a, ow_LinkKind::STRUCTURE);
        if (c.qInLine)
            world("ZEL-PLIN")->addSubObject(b, ow_LinkKind::STRUCTURE);
        manager().pStartCPX = chain({node(a, "", "FLT", pointOf(a, "1"), pointOf(a, "2")),
                                     node(b, "FLT", "", pointOf(b, "1"), pointOf(b, "2"))});
        ASSERT_EQ(manager().generateFlangeBolts(), 1) << c.what;
        EXPECT_EQ(boltUnder(c.underQ ? b : a, "4") != nullptr, true) << c.what;
        EXPECT_EQ(boltUnder(c.underQ ? a : b, "4"), nullptr) << c.what;
    }
}

}  // namespace
}  // namespace pipingtest
